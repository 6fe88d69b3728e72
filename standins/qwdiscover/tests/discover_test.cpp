// The discovery stand-in against the test agent.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "discover_fixture.h"
#include "platform/commctrl.h"
#include "platform/window.h"
#include "testing/snmp_agent.h"

namespace qwdiscover_test {
namespace {

using qv::testing::SnmpAgent;
using qwdiscover::Value;
using Clock = std::chrono::steady_clock;

constexpr const char* kPrinterStatus = ".1.3.6.1.2.1.25.3.5.1.1.1";
constexpr const char* kModelName = ".1.3.6.1.4.1.2781.43.5.1.1.1.1";
constexpr const char* kSupplyType = ".1.3.6.1.2.1.43.11.1.1.5.1.3";

void Fill(SnmpAgent& agent) {
  agent.Set(kPrinterStatus, Value::Int(3));
  agent.Set(kModelName, Value::Text("QV 7655C"));
  agent.Set(kSupplyType, Value::Int(21));
}

TEST_F(DiscoverTest, GetSnmpRequestReadsTheAgentsValues) {
  SnmpAgent agent;
  Fill(agent);
  UsePort(agent.port());
  struct Case {
    const char* oid;
    int kind;
    std::string answer;
  } cases[] = {
      {kPrinterStatus, 2, "3"},
      {kModelName, 4, "QV 7655C"},
      {kSupplyType, 2, "21"},
      {"1.3.6.1.2.1.25.3.5.1.1.1", 2, "3"},  // without the leading dot
      {".1.3.6.1.2.1.1.1.0", 2, ""},          // an object the agent lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    EXPECT_EQ(Get("127.0.0.1", c.oid, c.kind), c.answer);
  }
  // Only the read community goes out, never the write community.
  EXPECT_EQ(Get("127.0.0.1", kPrinterStatus, 2, "public", "secret-write"), "3");
  for (const std::string& c : agent.communities()) EXPECT_EQ(c, "public");
}

TEST_F(DiscoverTest, AnswerIsCutInsideTheCallersBuffer) {
  SnmpAgent agent;
  agent.Set(kModelName, Value::Text(std::string(400, 'M')));
  UsePort(agent.port());
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  get_("127.0.0.1", kModelName, buffer, 8, 4, 5, 1, "public", "public");
  EXPECT_EQ(std::string(buffer), "MMMMMMM");
  EXPECT_EQ(buffer[8], 'x');
  // No buffer, no OID text, no address: nothing written, no crash.
  EXPECT_FALSE(get_("127.0.0.1", "not an oid", buffer, 8, 2, 5, 1, "public", "public"));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_FALSE(get_(nullptr, kModelName, buffer, 8, 2, 5, 1, "public", "public"));
  EXPECT_FALSE(get_("127.0.0.1", kModelName, nullptr, 8, 2, 5, 1, "public", "public"));
}

TEST_F(DiscoverTest, WrongCommunityOrNoAgentGivesAnEmptyBufferWithinTheTimeout) {
  SnmpAgent agent("127.0.0.1", 0, "private");
  Fill(agent);
  UsePort(agent.port());
  std::string wrong = "x", absent = "x";
  const auto start = Clock::now();
  std::thread a([&] { wrong = Get("127.0.0.1", kPrinterStatus, 2, "public"); });
  std::thread b([&] {
    // Nobody serves 127.0.0.2.
    char buffer[260] = {};
    get_("127.0.0.2", kPrinterStatus, buffer, sizeof buffer, 2, 5, 1, "private", "private");
    absent = buffer;
  });
  a.join();
  b.join();
  const auto took = Clock::now() - start;
  EXPECT_EQ(wrong, "");
  EXPECT_EQ(absent, "");
  // One try and one retry of a second each.
  EXPECT_LT(took, std::chrono::milliseconds(2600));
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_EQ(agent.answered(), 0);
  EXPECT_EQ(agent.dropped(), 2) << "the wrong community is tried twice";
  // The right community is answered.
  EXPECT_EQ(Get("127.0.0.1", kPrinterStatus, 2, "private"), "3");
}

// Records what DiscoverDevicesByOID reports to its window.
std::vector<std::string> g_found;
LRESULT FoundProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP + 7) {
    g_found.push_back(std::string(reinterpret_cast<const char*>(wParam)) + "=" +
                      reinterpret_cast<const char*>(lParam));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

using DiscoverFn = BOOL (*)(HWND, UINT, DWORD, BOOL, LPCWSTR, LPWSTR, LPCWSTR, LPCWSTR);
using StopFn = void (*)();

class SearchTest : public DiscoverTest {
 protected:
  void SetUp() override {
    DiscoverTest::SetUp();
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = FoundProc;
      wc.lpszClassName = u"QvDiscoverSink";
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    window_ = CreateWindowExW(0, u"QvDiscoverSink", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    search_ = LoadLibraryW(u"QwDiscover.dll");
    ASSERT_NE(search_, nullptr);
    discover_ = reinterpret_cast<DiscoverFn>(GetProcAddress(search_, "DiscoverDevicesByOID"));
    stop_ = reinterpret_cast<StopFn>(GetProcAddress(search_, "StopDiscoverSnmp"));
    ASSERT_NE(discover_, nullptr);
    ASSERT_NE(stop_, nullptr);
    g_found.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    FreeLibrary(search_);
    DiscoverTest::TearDown();
  }
  void Search(DWORD timeoutMs, BOOL ipv6 = FALSE) {
    WCHAR work[260] = {};
    discover_(window_, WM_APP + 7, timeoutMs, ipv6, u".1.3.6.1.4.1.2781.43.5.1.1.1.1", work, u"public", u"public");
  }
  HWND window_ = nullptr;
  HMODULE search_ = nullptr;
  DiscoverFn discover_ = nullptr;
  StopFn stop_ = nullptr;
};

TEST_F(SearchTest, EveryAnsweringTargetGivesOneMessage) {
  SnmpAgent first("127.0.0.1");
  SnmpAgent second("127.0.0.2", first.port());
  SnmpAgent third("127.0.0.3", first.port());
  SnmpAgent wrongCommunity("127.0.0.4", first.port(), "private");
  first.Set(kModelName, Value::Text("QV 7655C"));
  second.Set(kModelName, Value::Text("QV 5030"));
  third.Set(kModelName, Value::Text("QV 3110"));
  wrongCommunity.Set(kModelName, Value::Text("hidden"));
  UsePort(first.port());
  // Listed twice, and a host nobody serves: still one message per answering device.
  ::setenv("QV_DISCOVERY_TARGETS", "127.0.0.1 127.0.0.2,127.0.0.3 127.0.0.1 127.0.0.4 127.0.0.5 ::1", 1);
  const auto start = Clock::now();
  Search(1500);
  const auto took = Clock::now() - start;
  std::multiset<std::string> found(g_found.begin(), g_found.end());
  EXPECT_EQ(found, (std::multiset<std::string>{"127.0.0.1=QV 7655C", "127.0.0.2=QV 5030", "127.0.0.3=QV 3110"}));
  EXPECT_GE(took, std::chrono::milliseconds(1400)) << "silent targets are waited for until the time-out";
  EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST_F(SearchTest, ASearchWhoseTargetsAllAnswerEndsBeforeTheTimeout) {
  SnmpAgent agent("::1");
  agent.Set(kModelName, Value::Text("QV 7655C"));
  UsePort(agent.port());
  const auto start = Clock::now();
  Search(5000, TRUE);  // the default targets: ::1 for IPv6
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(g_found, (std::vector<std::string>{"::1=QV 7655C"}));
}

TEST_F(SearchTest, StopEndsARunningSearchWithinASecond) {
  // The agent never answers (another community) and stops the search once its request is in.
  SnmpAgent agent("127.0.0.1", 0, "private");
  UsePort(agent.port());
  ::setenv("QV_DISCOVERY_TARGETS", "127.0.0.1", 1);
  std::atomic<std::int64_t> stoppedAt{0};
  agent.OnRequest([&] {
    stoppedAt = Clock::now().time_since_epoch().count();
    stop_();
  });
  stop_();  // a stop before the search does not end it early
  Search(5000);
  const auto end = Clock::now().time_since_epoch().count();
  ASSERT_NE(stoppedAt.load(), 0);
  EXPECT_GE(end, stoppedAt.load());
  EXPECT_LT(std::chrono::nanoseconds(end - stoppedAt.load()), std::chrono::milliseconds(1000));
  EXPECT_TRUE(g_found.empty());
  // The agent counts the drop on its own thread after the callback that stopped the search.
  for (const auto until = Clock::now() + std::chrono::seconds(2); agent.dropped() == 0 && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(agent.dropped(), 1);
}

TEST_F(SearchTest, TheOtherEntryPointsAnswer) {
  using IsV6Fn = BOOL (*)();
  auto isV6 = reinterpret_cast<IsV6Fn>(GetProcAddress(search_, "IsIPv6Supported"));
  ASSERT_NE(isV6, nullptr);
  EXPECT_EQ(isV6() != FALSE, ::socket(AF_INET6, SOCK_DGRAM, 0) >= 0);
  DLLVERSIONINFO v{sizeof(DLLVERSIONINFO), 0, 0, 0, 0};
  using VersionFn = HRESULT (*)(DLLVERSIONINFO*);
  auto version = reinterpret_cast<VersionFn>(GetProcAddress(search_, "DllGetVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(&v), S_OK);
  EXPECT_EQ(v.dwMajorVersion, 2u);
  v.cbSize = 4;
  EXPECT_EQ(version(&v), E_INVALIDARG);
  // Both names are the same library: qwDiscover2 has the search as well.
  EXPECT_NE(GetProcAddress(module_, "DiscoverDevicesByOID"), nullptr);
}

}  // namespace
}  // namespace qwdiscover_test
