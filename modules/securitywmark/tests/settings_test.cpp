// CSWSettings: numbered fields, the values of a new entry, and the machine facts on fake
// adapters and names.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "CSWSettings.h"
#include "platform/config.h"
#include "platform/net.h"
#include "sw_test_support.h"

namespace {

using qv::platform::NetInterface;

TEST(SecurityWmarkSettings, SetFieldCopiesTheFieldsWholeWidth) {
  CSWSettings s;
  // The 0xEE fill is a marker: any byte that still holds it was not written by SetField.
  std::memset(&s.Entry(), 0xEE, sizeof(SECURITY_WMARK_RECORD));
  // The three 0x77 bytes behind the 1 would appear at offset 509 if a flag were copied as four
  // bytes.
  const BYTE one[4] = {1, 0x77, 0x77, 0x77};
  s.SetField(13, one);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&s.Entry());
  EXPECT_EQ(bytes[508], 1) << "bOutline";
  EXPECT_EQ(bytes[509], 0xEE) << "a flag copies one byte";

  WCHAR name[40] = {u'A', 0};
  // Puts 0x55 in the 76 bytes behind "A" and its terminator. The comparison below holds only if
  // these are copied too, so a string copy that stops at the terminator would fail it.
  std::memset(name + 2, 0x55, sizeof name - 4);
  s.SetField(0, name);
  EXPECT_EQ(std::memcmp(s.Entry().szName, name, 80), 0) << "a name copies its 80 bytes whatever its length";
  EXPECT_EQ(bytes[80], 0xEE);

  // Field ids don't follow the record's layout: 21 lies at 525 but 23 goes back to 468. There are
  // also gaps, 22 and 27, besides the ends at -1 and 35, so an offset can't be computed from an
  // id.
  struct Case {
    int id;
    ptrdiff_t offset;  // -1: no field
  } cases[] = {{0, 0}, {4, 320}, {7, 336}, {10, 380}, {13, 508}, {21, 525}, {22, -1}, {23, 468}, {27, -1},
               {28, 488}, {32, 500}, {33, 502}, {34, 528}, {35, -1}, {-1, -1}};
  for (const Case& c : cases) {
    void* field = s.GetField(c.id);
    if (c.offset < 0) {
      EXPECT_EQ(field, nullptr) << c.id;
      s.SetField(c.id, one);  // changes nothing
    } else {
      EXPECT_EQ(static_cast<BYTE*>(field) - bytes, c.offset) << c.id;
    }
  }
}

// Size and typeface vary separately: 0x07, 0x19, 0x05 and 0x15 change only the size, while 0x11,
// 0x12 and 0x1E keep 72 and change only the face. The other defaults are the same for each
// language.
TEST(SecurityWmarkSettings, DefaultsOfANewEntryFollowTheLanguage) {
  swtest::UseTableTexts texts;
  struct Case {
    DWORD language;
    DWORD size;
    const char* face;
  } cases[] = {{0x09, 72, "ARIAL"}, {0x07, 120, "ARIAL"}, {0x19, 95, "ARIAL"}, {0x05, 95, "ARIAL"},
               {0x15, 100, "ARIAL"}, {0x11, 72, "MS PGothic"}, {0x12, 72, "Gulim"}, {0x1E, 72, "Microsoft Sans Serif"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    swtest::SwPrinterData pd;
    // The model's text contrast is 10, just above the accepted range, so the 4 expected below is
    // the fallback and not the model's value.
    pd.SetModelImage(swtest::Model(true, false, 10));
    pd.SetSetupBlock(swtest::Setup(c.language));
    CSWSettings s(&pd);
    s.SetDefaults(&pd);
    const SECURITY_WMARK_RECORD& r = s.Entry();
    EXPECT_EQ(r.dwSize, c.size);
    EXPECT_STREQ(r.szFaceName, c.face);
    EXPECT_EQ(std::u16string(r.szName), u"Undefined");
    EXPECT_EQ(std::u16string(r.szLine1Text), u"Undefined");
    EXPECT_EQ(r.dwLine1Item, 1u);
    EXPECT_EQ(std::u16string(r.szColorName), u"Black");
    // The id of the text that supplied "Black", stored beside the name itself.
    EXPECT_EQ(r.dwColorNameId, 1870u);
    EXPECT_EQ(r.dwContrast, 4u) << "a model contrast outside 1 to 9 gives 4";
    EXPECT_EQ(r.dwDecoration, 2u);
    EXPECT_EQ(r.dwAngle, 30u);
    EXPECT_EQ(r.dwPattern, 7u);
    EXPECT_EQ(r.bDefaultEntry, 0);
    EXPECT_EQ(r.bOutline, 1);
    EXPECT_EQ(r.bReserved502, 1);
  }
}

TEST(SecurityWmarkSettings, CopyTakesTheEntryAndThePrinterData) {
  swtest::SwPrinterData pd;
  CSWSettings a(&pd);
  swtest::SetWide(a.Entry().szName, 40, u"Copied");
  // b starts without printer data or a name, so what it holds afterwards came through the
  // assignment.
  CSWSettings b;
  b = a;
  EXPECT_EQ(std::u16string(b.Entry().szName), u"Copied");
}

std::uint32_t Address(const char* text) {
  in_addr a{};
  inet_pton(AF_INET, text, &a);
  return a.s_addr;
}

// Every adapter is up, and each address gets the mask 255.255.255.0. An empty address list gives
// an adapter without IPv4, and an empty mac one without a physical address.
NetInterface Adapter(const char* name, const char* description, DWORD type, std::vector<BYTE> mac,
                     std::vector<const char*> addresses) {
  NetInterface n;
  n.name = name;
  n.description = description;
  n.type = type;
  n.physical = std::move(mac);
  n.up = true;
  for (const char* a : addresses) n.ipv4.push_back({Address(a), Address("255.255.255.0")});
  return n;
}

// Replaces the process-wide interface source while it lives. The lambda holds its own copy of the
// list, so the argument may be a temporary. The destructor sets the source to null and does not
// bring back an earlier one, so two of these must not overlap.
struct Machine {
  explicit Machine(std::vector<NetInterface> interfaces) {
    qv::platform::SetInterfaceSource([interfaces] { return interfaces; });
  }
  ~Machine() { qv::platform::SetInterfaceSource(nullptr); }
};

const NetInterface kLoopback = Adapter("lo", "Loopback", MIB_IF_TYPE_LOOPBACK, {}, {"127.0.0.1"});

// The skipped adapters have addresses of their own that differ in the last byte, so a wrong pick
// shows in the text. Skipping goes by the start of the description, "PPP Adapter" or "WAN
// Miniport", whatever follows it; lower-case "ppp adapter" is not skipped.
TEST(SecurityWmarkSettings, MacAddressOfTheFirstQualifyingInterface) {
  struct Case {
    const char* why;
    std::vector<NetInterface> interfaces;
    const char16_t* mac;  // null: none found
  } cases[] = {
      {"dial-up and WAN adapters are skipped",
       {Adapter("ppp0", "PPP Adapter", MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 6}, {"10.0.0.1"}),
        Adapter("wan0", "WAN Miniport (IP)", MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 7}, {"10.0.0.2"}),
        Adapter("eth1", "Intel Ethernet", MIB_IF_TYPE_ETHERNET, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, {"10.0.0.3"})},
       u"00-1A-2B-3C-4D-5E"},
      {"only dial-up and WAN adapters: none",
       {Adapter("ppp0", "PPP Adapter #2", MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 6}, {"10.0.0.1"}),
        Adapter("wan0", "WAN Miniport", MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 7}, {"10.0.0.2"})},
       nullptr},
      {"the prefix compares with case",
       {Adapter("eth0", "ppp adapter", MIB_IF_TYPE_ETHERNET, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, {"10.0.0.1"})},
       u"AA-BB-CC-DD-EE-FF"},
      {"an address that is not six bytes is not formatted",
       {Adapter("ib0", "InfiniBand", MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 6, 7, 8}, {"10.0.0.1"}), kLoopback},
       nullptr},
      {"another type does not count",
       {Adapter("wl0", "Wireless", 71, {1, 2, 3, 4, 5, 6}, {"10.0.0.1"})}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Machine m(c.interfaces);
    CSWSettings s;
    // Starts out zeroed, so when nothing is found the empty text expected below means that nothing
    // was written.
    WCHAR text[260] = {};
    const bool found = s.ReadMacAddress(text);
    EXPECT_EQ(found, c.mac != nullptr);
    EXPECT_EQ(std::u16string(text), c.mac ? c.mac : u"");
  }
}

TEST(SecurityWmarkSettings, IpAddressSkipsLoopbackAndFallsBackToTheLastEthernetAdapter) {
  {
    Machine m({kLoopback, Adapter("eth0", "Ethernet", MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 6}, {"192.168.1.20"})});
    CSWSettings s;
    WCHAR text[260] = {};
    EXPECT_TRUE(s.ReadIpAddress(text));
    EXPECT_EQ(std::u16string(text), u"192.168.1.20");
  }
  {
    Machine m({kLoopback});
    CSWSettings s;
    // The "x" is there to show that a failed read leaves the caller's buffer as it was, without
    // even clearing it.
    WCHAR text[260] = {u'x', 0};
    EXPECT_FALSE(s.ReadIpAddress(text)) << "no adapter list to fall back on";
    EXPECT_EQ(std::u16string(text), u"x");
  }
  {
    // No table address counts (0.0.0.0 and 127.0.0.1 are skipped), so the adapter list answers.
    Machine m({kLoopback, Adapter("eth0", "First", MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 6}, {"0.0.0.0"}),
               Adapter("eth1", "Second", MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 7}, {"127.0.0.1"})});
    CSWSettings s;
    WCHAR text[260] = {};
    EXPECT_TRUE(s.ReadIpAddress(text));
    EXPECT_EQ(std::u16string(text), u"127.0.0.1") << "the last Ethernet adapter's text";
  }
}

TEST(SecurityWmarkSettings, NamesComeFromThePlatform) {
  qv::platform::Config().computerName = u"OFFICE-PC";
  qv::platform::Config().userName = u"alice";
  CSWSettings s;
  WCHAR name[260] = {};
  s.ReadComputerName(name, 260, false);
  EXPECT_EQ(std::u16string(name), u"OFFICE-PC");
  WCHAR user[260] = {};
  s.ReadUserName(user, 260, true);
  EXPECT_EQ(std::u16string(user), u"alice");
  // The configuration is shared by the whole process, so the names must not stay behind for later
  // tests.
  qv::platform::ResetConfig();
}

TEST(SecurityWmarkSettings, AnsiToWideWidensBytesOrConvertsByCodePage) {
  // Code page 1252 would turn 0x80 into the euro sign U+20AC, so the U+0080 expected below shows
  // that no code page was used. Sign extension would turn 0xE9 into U+FFE9.
  const char text[] = "Caf\xE9 \x80";
  WCHAR out[16];
  qv::platform::Config().ansiCodePage = 1252;
  qv::swm::AnsiToWide(out, 16, text);
  EXPECT_EQ(std::u16string(out), std::u16string(u"Caf\u00E9 \u0080")) << "byte by byte, no sign extension";
  qv::platform::Config().ansiCodePage = 1251;
  qv::swm::AnsiToWide(out, 16, "\xC0\xC1");
  EXPECT_EQ(std::u16string(out), u"\u0410\u0411");
  qv::platform::Config().ansiCodePage = 1254;
  qv::swm::AnsiToWide(out, 16, "\xF0");
  // Widening byte by byte would give U+00F0 here.
  EXPECT_EQ(std::u16string(out), u"\u011F") << "Turkish converts through its code page";
  // The size counts the terminator: 3 leaves room for "ab" and the zero.
  qv::swm::AnsiToWide(out, 3, "abcdef");
  EXPECT_EQ(std::u16string(out), u"ab") << "never past the buffer";
  qv::platform::ResetConfig();
}

}  // namespace

namespace {

// The bool chooses between the two outputs, true for narrow, and the pointer of the other one may
// be null.
TEST(SecurityWmarkSettings, DateAndTimePicturesOfTheUser) {
  CSWSettings s;
  WCHAR wide[64] = {};
  char narrow[64] = {};
  s.GetShortDateFormat(wide, nullptr, false, 64);
  EXPECT_EQ(std::u16string(wide), u"M/d/yyyy");
  s.GetTimeFormatText(nullptr, narrow, true, 64);
  EXPECT_STREQ(narrow, "h:mm:ss tt");
  s.GetDateTimeFormat(wide, nullptr, false, 64);
  EXPECT_EQ(std::u16string(wide), u"M/d/yyyy h:mm:ss tt");
  // Of the 19 characters, 11 fit beside the terminator: 8 for the date, the space, "h" and ":".
  s.GetDateTimeFormat(nullptr, narrow, true, 12);
  EXPECT_STREQ(narrow, "M/d/yyyy h:") << "cut to the caller's size";
}

}  // namespace

namespace {

TEST(SecurityWmarkSettings, NewerSystemsAskTheAdapterListFirst) {
  // eth0 has no IPv4 address, so only the interface table lists it.
  Machine m({Adapter("eth0", "Onboard", MIB_IF_TYPE_ETHERNET, {0xA0, 0, 0, 0, 0, 1}, {}),
             Adapter("eth1", "Card", MIB_IF_TYPE_ETHERNET, {0xB0, 0, 0, 0, 0, 2}, {"10.1.1.1"})});
  // Both adapters qualify for a MAC address, so the result shows only which source was asked
  // first: the adapter list gives eth1, the interface table starts with eth0. The cases fix the
  // behaviour at 6.1 and 5.1, not the version at which it changes.
  struct Case {
    DWORD major, minor;
    const char16_t* mac;
  } cases[] = {{6, 1, u"B0-00-00-00-00-02"}, {5, 1, u"A0-00-00-00-00-01"}};
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    qv::platform::Config().version.minor = c.minor;
    CSWSettings s;
    WCHAR text[260] = {};
    EXPECT_TRUE(s.ReadMacAddress(text));
    EXPECT_EQ(std::u16string(text), c.mac) << c.major;
  }
  qv::platform::ResetConfig();
}

}  // namespace
