// The address behind a WSD port: the search over Function Discovery's instances, on the seam and
// against the test responder.
#include <cstdlib>
#include <string>
#include <vector>

#include "CVSACT.h"
#include "printerdata/WSDDiscovery.h"
#include "platform/fundisc.h"
#include "platform/spooler.h"
#include "peers/wsd_responder.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using qv::platform::FunctionInstanceData;
using qv::platform::FunctionQueryAnswer;
using Property = FunctionInstanceData::Property;

// The same property id as the device name, 2, under another format id. A name is accepted by the
// id alone, and one row below relies on that.
const PROPERTYKEY kOtherPid2 = {{0xB725F130, 0x47EF, 0x101A, {0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC}}, 2};
// The address key's property id under another format id is some other property.
const PROPERTYKEY kLookalike = {{0x11111111, 0x2222, 0x3333, {0, 0, 0, 0, 0, 0, 0, 1}}, 12297};

// The flag at the end says whether the value is a list of strings. Names are single strings,
// addresses lists; one row below gives an address as a single string to cover both.
Property Name(const char16_t* n, const PROPERTYKEY& key = PKEY_Device_DeviceDesc) { return {key, {n}, false}; }
Property Address(const char16_t* a) { return {PKEY_PNPX_IpAddress, {a}, true}; }

class WsdSearchTest : public ::testing::Test {
 protected:
  // Only S_OK will do: S_FALSE would mean that COM was already started on this thread.
  void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
  void TearDown() override {
    // The source is set globally, so it is taken away again; the port tests below search through
    // the responder instead.
    qv::platform::SetFunctionDiscoverySource({});
    CoUninitialize();
  }
  // One search for "WSD-7655" with the instances given; the output starts as "unchanged".
  std::pair<HRESULT, std::u16string> Search(FunctionQueryAnswer answer, std::u16string* category = nullptr) {
    // The answer is copied into the source, which stays set after this function returns.
    // `category` is copied only as a pointer, so its string must live through the search.
    qv::platform::SetFunctionDiscoverySource([=](const std::u16string& c) {
      if (category) *category = c;
      return answer;
    });
    // The object counts its own references and starts with one. The Release below must bring it to
    // 0, which also shows that the search kept none.
    auto* d = new CWSDDiscovery();
    // Must come before the search: without it FindIpAddress answers E_UNEXPECTED.
    EXPECT_EQ(d->CreateDiscovery(), S_OK);
    WCHAR out[CWSDDiscovery::kAddressChars] = u"unchanged";
    const HRESULT hr = d->FindIpAddress(FCTN_CATEGORY_PNP, out, u"WSD-7655");
    EXPECT_EQ(d->Release(), 0u);
    return {hr, out};
  }
};

TEST_F(WsdSearchTest, TheAddressOfTheNamedInstanceIsFoundInEitherOrder) {
  // A search without a match still returns S_OK and leaves the output alone, so only the text
  // tells found from not found. A pending query is followed to its result. An empty store ends the
  // search with E_INVALIDARG, even though the instance after it would match.
  struct Case {
    const char* what;
    FunctionQueryAnswer answer;
    HRESULT result;
    std::u16string address;
  } cases[] = {
      {"address before name", {S_OK, {{{Address(u"192.0.2.5"), Name(u"WSD-7655")}}}}, S_OK, u"192.0.2.5"},
      {"name before address", {S_OK, {{{Name(u"WSD-7655"), Address(u"192.0.2.6")}}}}, S_OK, u"192.0.2.6"},
      {"address as a single string", {S_OK, {{{Name(u"WSD-7655"), {PKEY_PNPX_IpAddress, {u"192.0.2.7"}, false}}}}},
       S_OK, u"192.0.2.7"},
      {"no instances", {S_OK, {}}, S_OK, u"unchanged"},
      {"execution still pending", {E_PENDING, {{{Name(u"WSD-7655"), Address(u"192.0.2.8")}}}}, S_OK, u"192.0.2.8"},
      {"another device only", {S_OK, {{{Name(u"WSD-3110"), Address(u"192.0.2.9")}}}}, S_OK, u"unchanged"},
      {"the name under any format id with id 2", {S_OK, {{{Name(u"WSD-7655", kOtherPid2), Address(u"192.0.2.10")}}}},
       S_OK, u"192.0.2.10"},
      {"an address key of another format id", {S_OK, {{{Name(u"WSD-7655"), {kLookalike, {u"192.0.2.11"}, true}}}}},
       S_OK, u"unchanged"},
      {"the name differs in case", {S_OK, {{{Name(u"wsd-7655"), Address(u"192.0.2.12")}}}}, S_OK, u"unchanged"},
      // Another device's address met first must not answer for this one.
      {"two devices", {S_OK, {{{Name(u"WSD-3110"), Address(u"192.0.2.13")}}, {{Name(u"WSD-7655"), Address(u"192.0.2.14")}}}},
       S_OK, u"192.0.2.14"},
      {"a store that comes back empty", {S_OK, {FunctionInstanceData{{}, true}, {{Name(u"WSD-7655"), Address(u"1.2.3.4")}}}},
       E_INVALIDARG, u"unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [hr, address] = Search(c.answer);
    EXPECT_EQ(hr, c.result);
    EXPECT_EQ(address, c.address);
  }
  std::u16string category;
  // No instances are needed here, as only the category asked for is checked.
  Search({S_OK, {}}, &category);
  EXPECT_EQ(category, u"Provider\\Microsoft.Base.PnP");
}

TEST_F(WsdSearchTest, TheSinkAnswersForItsInterfacesOnlyAndALongAddressIsCut) {
  auto* d = new CWSDDiscovery();
  IUnknown* unknown = nullptr;
  EXPECT_EQ(d->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  IFunctionDiscoveryNotification* sink = nullptr;
  EXPECT_EQ(d->QueryInterface(IID_IFunctionDiscoveryNotification, reinterpret_cast<void**>(&sink)), S_OK);
  EXPECT_EQ(sink->OnUpdate(QUA_ADD, 0, nullptr), S_OK);
  // Starts as non-null to show that a refused interface clears the pointer.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(d->QueryInterface(IID_IFunctionDiscovery, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // The count was 1, and the two successful queries made it 3; the refused one added nothing. So
  // the releases give 2, then 1, and the last one below 0.
  EXPECT_EQ(unknown->Release(), 2u);
  EXPECT_EQ(sink->Release(), 1u);
  WCHAR out[CWSDDiscovery::kAddressChars] = {};
  EXPECT_EQ(d->FindIpAddress(FCTN_CATEGORY_PNP, out, u"WSD-7655"), E_UNEXPECTED) << "no discovery object yet";
  EXPECT_EQ(d->Release(), 0u);

  const std::u16string longAddress(400, u'9');
  const auto [hr, address] = Search({S_OK, {{{Name(u"WSD-7655"), Address(longAddress.c_str())}}}});
  EXPECT_EQ(hr, S_OK);
  // One place is kept for the terminator, so the result is one character shorter than the buffer.
  EXPECT_EQ(address, longAddress.substr(0, CWSDDiscovery::kAddressChars - 1));
}

class WsdPortTest : public UiTest {
 protected:
  void TearDown() override {
    ::unsetenv("QV_WSD_PORT");
    ::unsetenv("QV_DISCOVERY_TARGETS");
    UiTest::TearDown();
  }
};

// Three ports, three outcomes: the address in the device's URL, the address the answer came from
// when the URL holds only a host name, and no answer at all.
TEST_F(WsdPortTest, TheResponderBehindAWsdPortGivesItsAddress) {
  const char* endpoint = "urn:uuid:6a1b6f5e-0c7e-4c5a-9d4e-7655c0000001";
  // This responder comes first because its port number is then used for the second one and for
  // QV_WSD_PORT; one port has to serve both.
  qv::testing::WsdResponder device(endpoint, {"http://127.0.0.7:5357/6a1b6f5e"});
  // Answers from its own address only: its transport address names a host.
  qv::testing::WsdResponder named("urn:uuid:6a1b6f5e-0c7e-4c5a-9d4e-7655c0000002", {"http://printer01:5357/x"},
                                  "127.0.0.2", device.port());
  ::setenv("QV_WSD_PORT", std::to_string(device.port()).c_str(), 1);
  ::setenv("QV_DISCOVERY_TARGETS", "127.0.0.1 127.0.0.2", 1);
  ASSERT_TRUE(qv::platform::AddWsdPort(u"WSD-7655", qv::U16FromUtf8(endpoint)));
  ASSERT_TRUE(qv::platform::AddWsdPort(u"WSD-NAMED", u"urn:uuid:6a1b6f5e-0c7e-4c5a-9d4e-7655c0000002"));
  ASSERT_TRUE(qv::platform::AddWsdPort(u"WSD-GONE", u"urn:uuid:6a1b6f5e-0c7e-4c5a-9d4e-7655c0000003"));
  CVSACT act(nullptr);
  struct Case {
    const char* port;
    std::u16string address;
  } cases[] = {{"WSD-7655", u"127.0.0.7"}, {"WSD-NAMED", u"127.0.0.2"}, {"WSD-GONE", u"none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // Filled beforehand, because the call returns TRUE even for WSD-GONE; the untouched "none" is
    // the only sign that nothing was found.
    WCHAR out[260] = u"none";
    EXPECT_TRUE(act.GetIPAddressFromWSDPort(out, c.port));
    EXPECT_EQ(std::u16string(out), c.address);
  }
  // This device is among the targets of every search, so three lookups mean three probes,
  // including those meant for other endpoints.
  EXPECT_EQ(device.probes(), 3);
  // The port list shows the WSD ports with their monitor.
  DWORD needed = 0, count = 0;
  // The first call has no buffer and only fetches the size needed. Its result is not checked, as
  // it is expected to fail.
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buf.data(), needed, &needed, &count));
  int wsd = 0;
  for (DWORD i = 0; i < count; ++i) {
    // The strings of each entry lie in `buf` as well, so it must live until the loop is done.
    const auto& p = reinterpret_cast<const PORT_INFO_2W*>(buf.data())[i];
    if (std::u16string(p.pDescription) == u"WSD Port") ++wsd;
  }
  EXPECT_EQ(wsd, 3);
}

}  // namespace
}  // namespace uitest
