// NtDll's address parsers against the C library's own readers (inet_pton, inet_aton), and its
// address texts.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/net.h"
#include "platform/text.h"

namespace {

// Widens byte by byte, which is correct for ASCII only; the address texts passed to it are ASCII.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(Ipv4Text, StrictParseAgreesWithInetPtonOnWholeTexts) {
  const char* cases[] = {
      "192.168.0.10", "0.0.0.0",   "255.255.255.255", "256.1.1.1", "1.2.3",  "1.2.3.4.5", "01.2.3.4",
      "1.2.3.04",     "0x7f.0.0.1", "1..2.3",         "",          "a.b.c.d", "1.2.3.",   ".1.2.3.4",
      "1234.1.1.1",   "10.0.0.1",  "127.0.0.1",       "1.2.3.-4",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const std::u16string w = Wide(c);
    in_addr ours{};
    PCWSTR end = nullptr;
    // The parser accepts an address at the start of a longer text, while inet_pton judges the
    // whole text. "1.2.3.4.5" parses here with end at ".5", so the check that end reached the
    // terminator turns it into the rejection inet_pton gives. That check reads end only after a
    // success.
    const bool parsed = RtlIpv4StringToAddressW(w.c_str(), TRUE, &end, &ours) == STATUS_SUCCESS && *end == 0;
    in_addr theirs{};
    // The expected verdict comes from the C library, so a new case needs nothing but its text.
    const bool expected = inet_pton(AF_INET, c, &theirs) == 1;
    EXPECT_EQ(parsed, expected);
    if (parsed && expected) {
      EXPECT_EQ(ours.s_addr, theirs.s_addr);
    }
  }
}

TEST(Ipv4Text, TheTerminatorStopsAtTheFirstCharacterAfterTheAddress) {
  struct Case {
    const char16_t* text;
    bool strict;
    NTSTATUS status;
    std::size_t consumed;
    const char* address;  // as inet_ntop writes it
  } cases[] = {
      {u"192.168.0.10x", TRUE, STATUS_SUCCESS, 12, "192.168.0.10"},    // trailing text not examined
      {u"10.1.2.3:9100", TRUE, STATUS_SUCCESS, 8, "10.1.2.3"},
      {u"1.2.3.4.5", TRUE, STATUS_SUCCESS, 7, "1.2.3.4"},
      {u"10.1.2", TRUE, STATUS_INVALID_PARAMETER, 6, nullptr},           // three parts
      {u"10.1.2", FALSE, STATUS_SUCCESS, 6, "10.1.0.2"},                 // the last part fills
      {u"0x7f.1", FALSE, STATUS_SUCCESS, 6, "127.0.0.1"},
      {u"017.0.0.1", FALSE, STATUS_SUCCESS, 9, "15.0.0.1"},              // octal
      {u"4294967295", FALSE, STATUS_SUCCESS, 10, "255.255.255.255"},
      {u"4294967296", FALSE, STATUS_INVALID_PARAMETER, 0, nullptr},
      {u"1.256.0", FALSE, STATUS_INVALID_PARAMETER, 0, nullptr},
      {u"1.2.65536", FALSE, STATUS_INVALID_PARAMETER, 0, nullptr},
      {u"printer01", TRUE, STATUS_INVALID_PARAMETER, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qv::Utf8FromU16(c.text));
    in_addr a{};
    PCWSTR end = nullptr;
    EXPECT_EQ(RtlIpv4StringToAddressW(c.text, c.strict, &end, &a), c.status);
    // A refused text has no address to compare, so only its status counts.
    if (c.status != STATUS_SUCCESS) continue;
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.consumed);
    char text[INET_ADDRSTRLEN] = {};
    // Printing through the C library also checks that the parsed address is in network byte order.
    inet_ntop(AF_INET, &a, text, sizeof text);
    EXPECT_STREQ(text, c.address);
  }
  in_addr a{};
  PCWSTR end = nullptr;
  // The terminator is a required output: leaving it out is refused even for a good address.
  EXPECT_EQ(RtlIpv4StringToAddressW(nullptr, TRUE, &end, &a), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(RtlIpv4StringToAddressW(u"1.2.3.4", TRUE, nullptr, &a), STATUS_INVALID_PARAMETER);
}

TEST(Ipv6Text, ParseAgreesWithInetPtonAndStopsAfterTheAddress) {
  const char* whole[] = {"::1", "fe80::1", "::", "2001:db8::ff00:42:8329", "::ffff:192.168.0.1", "1:2:3:4:5:6:7:8",
                         "1:2:3:4:5:6:7:8:9", ":::", "fe80::1::2", "g::1", "", "12345::1"};
  for (const char* c : whole) {
    SCOPED_TRACE(c);
    const std::u16string w = Wide(c);
    in6_addr ours{};
    PCWSTR end = nullptr;
    // For a text such as "fe80::1::2" it makes no difference whether the parser fails or stops
    // early: both count as not parsed, which is what inet_pton says of the whole text.
    const bool parsed = RtlIpv6StringToAddressW(w.c_str(), &end, &ours) == STATUS_SUCCESS && *end == 0;
    in6_addr theirs{};
    const bool expected = inet_pton(AF_INET6, c, &theirs) == 1;
    EXPECT_EQ(parsed, expected);
    if (parsed && expected) {
      EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0);
    }
  }
  in6_addr a{};
  PCWSTR end = nullptr;
  const char16_t* withPort = u"fe80::1 port";
  ASSERT_EQ(RtlIpv6StringToAddressW(withPort, &end, &a), STATUS_SUCCESS);
  // "fe80::1" has seven characters, so end must rest on the space.
  EXPECT_EQ(end - withPort, 7);
  EXPECT_EQ(RtlIpv6StringToAddressW(u"printer01", &end, &a), STATUS_INVALID_PARAMETER);
}

TEST(AddressText, BothFamiliesBackToTextAndTheTerminatorsPlace) {
  struct Case {
    int family;
    const char* parsed;
    const char16_t* text;  // the shortest form
  } cases[] = {
      {AF_INET, "127.0.0.4", u"127.0.0.4"},
      {AF_INET, "10.0.0.255", u"10.0.0.255"},
      {AF_INET6, "0:0:0:0:0:0:0:1", u"::1"},
      {AF_INET6, "2001:DB8:0:0:0:0:FF00:42", u"2001:db8::ff00:42"},
      {AF_INET6, "::ffff:192.168.0.1", u"::ffff:192.168.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parsed);
    // Room for 46 characters is the size of INET6_ADDRSTRLEN, enough for the longest IPv6 text and
    // its terminator.
    WCHAR out[46];
    // The filler exposes a missing terminator: the text read back would then run on into the #
    // characters.
    std::fill(std::begin(out), std::end(out), u'#');
    PWSTR end = nullptr;
    if (c.family == AF_INET) {
      in_addr a{};
      ASSERT_EQ(inet_pton(AF_INET, c.parsed, &a), 1);
      end = RtlIpv4AddressToStringW(&a, out);
    } else {
      in6_addr a{};
      ASSERT_EQ(inet_pton(AF_INET6, c.parsed, &a), 1);
      end = RtlIpv6AddressToStringW(&a, out);
    }
    EXPECT_EQ(std::u16string(out), c.text);
    EXPECT_EQ(end, out + std::u16string_view(c.text).size());
  }
}

TEST(AddressKind, LiteralsOnlyAsWholeTexts) {
  using qv::platform::AddressKind;
  struct Case {
    const char16_t* text;
    AddressKind kind;
  } cases[] = {
      {u"192.168.0.10", AddressKind::IPv4}, {u"fe80::1", AddressKind::IPv6},   {u"printer01", AddressKind::None},
      {u"", AddressKind::None},             {u"192.168.0.10x", AddressKind::None}, {u"10.1.2", AddressKind::None},
      {u"::1\u00e9", AddressKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qv::Utf8FromU16(c.text));
    EXPECT_EQ(qv::platform::ParseAddressLiteral(c.text), c.kind);
  }
}

}  // namespace
