/*
 * Checks the string helpers: copying and comparing, case mapping, UTF-8 conversion and
 * printf-style formatting. Expected values are mostly literal tables, and the edge cases are null
 * pointers, zero counts, lone surrogates and output that is too long. Several calls work in place
 * or write into a buffer shared by the steps of a test, so the order of those steps matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "base/config_fixture.h"
#include "platform/text.h"

namespace {

using qv::platform::testing::ConfigTest;

class Strings : public ConfigTest {};

TEST_F(Strings, LstrFamily) {
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  WCHAR buf[8];
  // The destination pointer is the result, so this compares addresses. The next line appends to
  // the "ab" left here.
  EXPECT_EQ(lstrcpyW(buf, u"ab"), buf);
  EXPECT_EQ(std::u16string(lstrcatW(buf, u"cd")), u"abcd");
  // lstrcpyn keeps room for the terminator.
  EXPECT_EQ(std::u16string(lstrcpynW(buf, u"abcdef", 4)), u"abc");
  EXPECT_EQ(std::u16string(lstrcpynW(buf, u"ab", 8)), u"ab");
  // With a count of 0 there is no room even for a terminator, so the marker must survive.
  buf[0] = u'x';
  lstrcpynW(buf, u"abc", 0);
  EXPECT_EQ(buf[0], u'x');
  EXPECT_EQ(lstrcpyW(nullptr, u"a"), nullptr);
  char nbuf[4];
  EXPECT_EQ(std::string(lstrcpynA(nbuf, "hello", 4)), "hel");
}

TEST_F(Strings, Comparisons) {
  struct {
    const char16_t* a;
    const char16_t* b;
    // Compared exactly, so the functions must return -1, 0 or 1 and not just a value of the right
    // sign. The order is linguistic: "a" comes before "B", although its code 0x61 is greater than
    // 0x42.
    int cmp;   // lstrcmpW
    int cmpi;  // lstrcmpiW
    const char* why;
  } cases[] = {
      {u"abc", u"abc", 0, 0, "equal"},
      {u"abc", u"ABC", -1, 0, "lower case sorts first among equals"},
      {u"ABC", u"abc", 1, 0, "and upper case after"},
      {u"a", u"B", -1, -1, "letters before case"},
      {u"ab", u"abc", -1, -1, "a prefix sorts first"},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", -1, 0, "Latin-1 letters fold"},
      {u"\u0434\u043E\u043C", u"\u0414\u041E\u041C", -1, 0, "Cyrillic letters fold"},
      {u"", u"a", -1, -1, "empty first"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.cmp) << c.why;
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.cmpi) << c.why;
  }
  EXPECT_EQ(lstrcmpiW(nullptr, u""), 0);
  EXPECT_EQ(StrCmpIW(u"Printer", u"PRINTER"), 0);
  // Seven characters cover "Printer" and stop before the X and Y that differ.
  EXPECT_EQ(StrCmpNIW(u"PrinterX", u"PRINTERY", 7), 0);
  // The result points into the searched text, so it runs from the match to the end of that text.
  EXPECT_EQ(std::string(StrStrIA("QWWTen28.hlp", "EN")), "en28.hlp");
  EXPECT_EQ(StrStrIW(u"abc", u"X"), nullptr);
  EXPECT_TRUE(qv::EqualsIgnoreCase(u"C:\\Windows", u"c:\\WINDOWS"));
  EXPECT_TRUE(qv::EndsWithIgnoreCase(u"QWUC31RT.DLL", u".dll"));
  EXPECT_TRUE(qv::StartsWithIgnoreCase(u"\\\\.\\pipe\\x", u"\\\\.\\PIPE\\"));
}

TEST_F(Strings, CaseMapping) {
  // The distance between partners varies: 0x20 for most Latin-1 letters, 1 for 0x0101 and 0x0100,
  // and 0x00FF has its capital at 0x0178. One fixed offset would not do.
  struct {
    char16_t lower;
    char16_t upper;
  } pairs[] = {
      {u'a', u'A'}, {u'z', u'Z'}, {0x00E0, 0x00C0}, {0x00FE, 0x00DE}, {0x00FF, 0x0178},
      {0x0101, 0x0100}, {0x013A, 0x0139}, {0x017E, 0x017D}, {0x03B1, 0x0391}, {0x03AC, 0x0386},
      {0x03CE, 0x038F}, {0x0430, 0x0410}, {0x044F, 0x042F}, {0x0451, 0x0401},
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(qv::ToUpperChar(p.lower), p.upper) << std::hex << unsigned{p.lower};
    EXPECT_EQ(qv::ToLowerChar(p.upper), p.lower) << std::hex << unsigned{p.upper};
  }
  // Characters without a simple partner stay.
  for (char16_t c : {u'1', char16_t(0x00D7), char16_t(0x00F7), char16_t(0x00DF), char16_t(0x03C2), char16_t(0x4E00)}) {
    // 0x00D7 and 0x00F7 are signs that sit 0x20 apart among the Latin-1 letters, so a plain range
    // shift would swap them. Sharp s has no single-character capital in the simple mapping.
    EXPECT_EQ(qv::ToUpperChar(c), c);
    EXPECT_EQ(qv::ToLowerChar(c), c);
  }
  // An array and not a pointer to a literal, because CharUpperW changes the text in place.
  WCHAR s[] = u"Gr\u00FC\u00DFe";
  EXPECT_EQ(std::u16string(CharUpperW(s)), u"GR\u00DC\u00DFE");
  // A value below 0x10000 in place of a pointer is one character.
  auto one = reinterpret_cast<std::uintptr_t>(CharLowerW(reinterpret_cast<LPWSTR>(std::uintptr_t{u'Q'})));
  EXPECT_EQ(one, std::uintptr_t{u'q'});
  char n[] = "abc\xE9";
  EXPECT_EQ(std::string(CharUpperA(n)), "ABC\xE9");
}

TEST_F(Strings, Utf8Helpers) {
  EXPECT_EQ(qv::U16FromUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(qv::Utf8FromU16(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(qv::U16FromUtf8("\xFF" "a"), u"\uFFFD" "a");
  EXPECT_EQ(qv::Utf8FromU16(u"\xDC00"), "\xEF\xBF\xBD");
  EXPECT_EQ(qv::U16FromAscii("a\xE9"), u"a\u00E9");
  // Only the low byte is kept: U+0141 becomes 0x41, the letter A.
  EXPECT_EQ(qv::LowBytesFromU16(u"a\u0141"), "a\x41");
  EXPECT_EQ(qv::ToU16String(-42), u"-42");
  // The largest 64-bit value would come out as -1 if it passed through a signed type.
  EXPECT_EQ(qv::ToU16String(std::uint64_t{18446744073709551615u}), u"18446744073709551615");
  // The %s argument is UTF-8, so two bytes become one character in the result.
  EXPECT_EQ(qv::FormatU16("%s=%04d %x", "\xC3\xA9", 7, 255u), u"\u00E9=0007 ff");
  const std::string big(1000, 'x');
  // The length shows that a long result is neither cut nor limited to a small buffer.
  EXPECT_EQ(qv::FormatU16("%s!", big.c_str()).size(), 1001u);
}

TEST_F(Strings, Wsprintf) {
  WCHAR out[1100];
  struct {
    // Lambdas without captures convert to this plain function pointer. Each returns a copy of the
    // text, so the cases can share one output buffer.
    std::u16string (*run)(WCHAR*);
    std::u16string expect;
    const char* why;
  } cases[] = {
      {[](WCHAR* o) { wsprintfW(o, u"%s (*.*)", u"All files"); return std::u16string(o); }, u"All files (*.*)",
       "wide %s"},
      {[](WCHAR* o) { wsprintfW(o, u"%hs|%S", "narrow", "too"); return std::u16string(o); }, u"narrow|too",
       "narrow strings through %hs and %S"},
      {[](WCHAR* o) { wsprintfW(o, u"%d %u %x %X %05d %-4d|", -5, 7u, 255, 255, -42, 3); return std::u16string(o); },
       u"-5 7 ff FF -0042 3   |", "integers, zero padding after the sign, left alignment"},
      {[](WCHAR* o) { wsprintfW(o, u"%ld %lu %I64d", LONG{-1}, ULONG{4000000000u}, LONGLONG{-5000000000}); return std::u16string(o); },
       u"-1 4000000000 -5000000000", "long is 32 bits; I64 is 64"},
      {[](WCHAR* o) { wsprintfW(o, u"%x", -1); return std::u16string(o); }, u"ffffffff", "hex of a negative int"},
      {[](WCHAR* o) { wsprintfW(o, u"[%5s][%-5s][%.2s]", u"ab", u"ab", u"abcdef"); return std::u16string(o); },
       u"[   ab][ab   ][ab]", "string width and precision"},
      {[](WCHAR* o) { wsprintfW(o, u"%c%c 100%%", u'\u00E9', u'x'); return std::u16string(o); }, u"\u00E9x 100%",
       "characters and a percent sign"},
      {[](WCHAR* o) { wsprintfW(o, u"%s", static_cast<const WCHAR*>(nullptr)); return std::u16string(o); },
       u"(null)", "a NULL string"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(out), c.expect) << c.why;

  // Output stops at 1023 characters and a terminator.
  const std::u16string longText(2000, u'y');
  // The returned count leaves out the terminator, so 1024 of the 1100 units are written.
  EXPECT_EQ(wsprintfW(out, u"%s", longText.c_str()), 1023);
  EXPECT_EQ(lstrlenW(out), 1023);
  char narrow[64];
  // In the narrow form %s takes a narrow string and %S a wide one, the reverse of wsprintfW.
  wsprintfA(narrow, "%s-%d-%S", "a", 12, u"\u00E9");
  EXPECT_EQ(std::string(narrow), "a-12-\xE9");
}

}  // namespace
