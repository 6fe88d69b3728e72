/*
 * Checks the code-page conversions in both directions, against glibc's iconv for whole tables and
 * against fixed values for flags, error codes, size queries and settings. Wide and Narrow wrap the
 * two Win32 calls with a 64-unit buffer and turn a failed call into an empty string, so tests that
 * care about the reason read GetLastError afterwards. The table test walks byte sequences and then
 * characters, skipping what iconv cannot convert and counting the rest so that a run that skipped
 * nearly everything fails. The last test has several threads encode to one page at the same time
 * and compares their results with iconv's after joining them.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/config_fixture.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace {

using qv::platform::Config;
using qv::platform::testing::ConfigTest;

// glibc iconv used directly, as the reference the code-page tables must agree with.
class RefIconv {
 public:
  // iconv_open reports failure as -1 cast to iconv_t, so callers check ok() before Run.
  RefIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~RefIconv() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts on a fresh state; false unless the whole input converts.
  bool Run(const std::string& in, std::string* out) {
    // Null buffers put the descriptor back into its initial state, so a sequence left half read by
    // an earlier failed call cannot affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Callers pass one character or one short byte sequence at a time, so 64 bytes are ample.
    char buf[64];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft) return false;
    // A null input flushes what the converter holds back. The decoder for 1255, for example, keeps
    // a letter until it knows whether a point follows, and without this call that letter would be
    // missing from the output.
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    out->assign(buf, sizeof buf - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

// The explicit length keeps NULs inside the input and adds no terminator to the result. Failure
// and an empty result look the same here. More than 64 units of output would count as a failure
// too.
std::u16string Wide(UINT cp, const std::string& bytes, DWORD flags = 0) {
  WCHAR out[64] = {};
  int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out, 64);
  return std::u16string(out, static_cast<std::size_t>(n > 0 ? n : 0));
}

// A null `used` or `def` is handed on unchanged, which matters for CP_UTF8, where a non-null
// `used` is itself an error.
std::string Narrow(UINT cp, std::u16string_view text, BOOL* used = nullptr, DWORD flags = 0,
                   const char* def = nullptr) {
  char out[64] = {};
  int n = WideCharToMultiByte(cp, flags, text.data(), static_cast<int>(text.size()), out, 64, def, used);
  return std::string(out, static_cast<std::size_t>(n > 0 ? n : 0));
}

// dbcs turns on the two-byte sequences in the decode pass and allows two-byte results in the
// encode pass.
struct PageCase {
  UINT codePage;
  const char* iconvName;
  bool dbcs;
};

class CodePageAgainstIconv : public ::testing::TestWithParam<PageCase> {};

// Every byte sequence that iconv decodes to one BMP character must decode to it here, and every
// character iconv encodes must encode to the same bytes. Two-byte sequences count only for the
// double-byte pages: glibc composes and decomposes Hebrew points in 1255, which Windows does not.
TEST_P(CodePageAgainstIconv, TablesMatchIconv) {
  const PageCase pc = GetParam();
  RefIconv dec("UTF-16LE", pc.iconvName);
  RefIconv enc(pc.iconvName, "UTF-16LE");
  ASSERT_TRUE(dec.ok() && enc.ok()) << pc.iconvName;

  // ASSERT_EQ in here leaves only the lambda, not the test: a mismatch is recorded, the sequence
  // is not counted, and the loops go on.
  auto checkDecode = [&](const std::string& seq, int* matched) {
    std::string utf16;
    // Two bytes of UTF-16 are one unit. This drops sequences iconv rejects, such as a lone lead
    // byte, and pairs that are really two single-byte characters, which give four bytes.
    if (!dec.Run(seq, &utf16) || utf16.size() != 2) return;
    // The low byte comes first: 0x42 0x30 becomes U+3042.
    const char16_t expect = static_cast<char16_t>(static_cast<unsigned char>(utf16[0]) |
                                                  (static_cast<unsigned char>(utf16[1]) << 8));
    if (expect >= 0xD800 && expect <= 0xDFFF) return;
    ASSERT_EQ(Wide(pc.codePage, seq, MB_ERR_INVALID_CHARS), std::u16string(1, expect))
        << "cp " << pc.codePage << " bytes " << std::hex << (static_cast<unsigned char>(seq[0]) << 8 |
                                                             static_cast<unsigned char>(seq.back()));
    ++*matched;
  };
  int singles = 0, pairs = 0;
  for (unsigned b = 0; b < 256; ++b) checkDecode(std::string(1, static_cast<char>(b)), &singles);
  // The dbcs test sits in the loop condition, so single-byte pages skip the pairs entirely. Lead
  // bytes start at 0x80 because lower ones are characters of their own.
  for (unsigned l = 0x80; pc.dbcs && l < 256; ++l)
    for (unsigned t = 1; t < 256; ++t) checkDecode(std::string{static_cast<char>(l), static_cast<char>(t)}, &pairs);
  // Without a minimum count, a reference that rejected everything would let the test pass with
  // nothing compared.
  EXPECT_GT(singles, 120);

  int encoded = 0;
  for (unsigned u = 1; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    // The same little-endian order as on the decode side: U+3042 is passed as 0x42 0x30.
    const std::string in{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    std::string bytes;
    // A result longer than the page's characters can be is left out, as is a character iconv has
    // no bytes for.
    if (!enc.Run(in, &bytes) || bytes.empty() || bytes.size() > (pc.dbcs ? 2u : 1u)) continue;
    // Set to TRUE beforehand so that the check below proves the call cleared it.
    BOOL used = TRUE;
    const char16_t c = static_cast<char16_t>(u);
    ASSERT_EQ(Narrow(pc.codePage, std::u16string_view(&c, 1), &used), bytes) << "cp " << pc.codePage << " U+"
                                                                              << std::hex << u;
    EXPECT_FALSE(used);
    ++encoded;
  }
  EXPECT_GT(encoded, 120);
  if (pc.dbcs) {
    EXPECT_GT(pairs, 7000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageAgainstIconv,
    ::testing::Values(PageCase{932, "CP932", true}, PageCase{936, "CP936", true}, PageCase{949, "CP949", true},
                      PageCase{950, "CP950", true}, PageCase{1361, "JOHAB", true}, PageCase{1250, "CP1250", false},
                      PageCase{1251, "CP1251", false}, PageCase{1252, "CP1252", false}, PageCase{1253, "CP1253", false},
                      PageCase{1254, "CP1254", false}, PageCase{1255, "CP1255", false}, PageCase{1256, "CP1256", false},
                      PageCase{1257, "CP1257", false}, PageCase{437, "CP437", false}, PageCase{850, "CP850", false},
                      PageCase{866, "CP866", false}, PageCase{874, "CP874", false}),
    [](const auto& info) { return "cp" + std::to_string(info.param.codePage); });

class CodePages : public ConfigTest {};

// A null defaultChar leaves the choice of replacement to the conversion; `used` is the flag
// expected back.
struct EncodeCase {
  UINT cp;
  std::u16string text;
  const char* defaultChar;
  DWORD flags;
  std::string bytes;
  bool used;
  const char* why;
};

TEST_F(CodePages, DefaultCharacterAndFlag) {
  // Shift-JIS and Windows-125x byte values from the published JIS X 0208 / code page charts.
  const EncodeCase cases[] = {
      {1252, u"abc", nullptr, 0, "abc", false, "ASCII passes through"},
      {1252, u"\u00E9\u20AC", nullptr, 0, "\xE9\x80", false, "Latin-1 and the euro sign"},
      {1252, u"a\u4E00b", nullptr, 0, "a?b", true, "unmappable becomes '?'"},
      {1252, u"a\u4E00b", "*", 0, "a*b", true, "the caller's default character"},
      {1252, u"\u0081", nullptr, 0, "\x81", false, "a hole of 1252 keeps its C1 value"},
      {1251, u"\u041F\u0440\u0438", nullptr, 0, "\xCF\xF0\xE8", false, "Cyrillic"},
      {1253, u"\u0391\u03C9", nullptr, 0, "\xC1\xF9", false, "Greek"},
      {932, u"\u65E5\u672C", nullptr, 0, "\x93\xFA\x96\x7B", false, "kanji are two bytes"},
      {932, u"\uFF71", nullptr, 0, "\xB1", false, "half-width katakana is one byte"},
      {932, u"\u00E9", nullptr, 0, "?", true, "no e-acute in Shift-JIS"},
      {932, u"\u00E9", "\x81\x48", 0, "\x81\x48", true, "a double-byte default character"},
      {932, u"\U0001F600", nullptr, 0, "??", true, "each surrogate unit is one default character"},
      {932, u"\u00A5", nullptr, 0, "\x5C", false, "iconv's one-way yen mapping is used"},
      {932, u"\u00A5", nullptr, WC_NO_BEST_FIT_CHARS, "?", true, "but refused without best fit"},
      {CP_SYMBOL, u"\uF041\u0042", nullptr, 0, "AB", false, "symbol private-use and Latin-1"},
      {CP_SYMBOL, u"\u4E00", nullptr, 0, "?", true, "symbol has no CJK"},
  };
  for (const auto& c : cases) {
    // 2 is neither TRUE nor FALSE, so a call that leaves the flag untouched fails either way.
    BOOL used = 2;
    EXPECT_EQ(Narrow(c.cp, c.text, &used, c.flags, c.defaultChar), c.bytes) << c.why;
    EXPECT_EQ(used, c.used ? TRUE : FALSE) << c.why;
  }
}

struct DecodeCase {
  UINT cp;
  std::string bytes;
  DWORD flags;
  std::u16string text;  // empty: the call fails with `error`
  DWORD error;
  const char* why;
};

TEST_F(CodePages, DecodingTable) {
  const DecodeCase cases[] = {
      {932, "\x82\xA0", 0, u"\u3042", 0, "hiragana a"},
      {932, "a\x82", 0, u"a?", 0, "a lead byte at the end becomes '?'"},
      {932, "a\x82", MB_ERR_INVALID_CHARS, u"", ERROR_NO_UNICODE_TRANSLATION, "and fails when strict"},
      {932, "\x82\x20x", 0, u"? x", 0, "a byte that cannot trail stays its own character"},
      {932, "\xA0", 0, u"?", 0, "an undefined single byte"},
      {932, "\x80", 0, u"\u0080", 0, "undefined C1 bytes keep their value"},
      {1252, "\x80\x9F\xFF", 0, u"\u20AC\u0178\u00FF", 0, "1252 upper half"},
      {1251, "\xC0", 0, u"\u0410", 0, "Cyrillic A"},
      {949, "\xB0\xA1", 0, u"\uAC00", 0, "Hangul GA (KS X 1001)"},
      {936, "\xB0\xA1", 0, u"\u554A", 0, "GB2312 first hanzi"},
      {950, "\xA4\x40", 0, u"\u4E00", 0, "Big5 first hanzi"},
      {CP_SYMBOL, std::string("\x41\x00", 2), 0, std::u16string(u"\uF041\0", 2), 0, "symbol; NUL stays"},
      {CP_UTF8, "\xF0\x9F\x98\x80", 0, u"\U0001F600", 0, "four bytes become a surrogate pair"},
      {CP_UTF8, "\xC3(", 0, u"\uFFFD(", 0, "a cut sequence is one U+FFFD"},
      {CP_UTF8, "\xC0\xAF", 0, u"\uFFFD\uFFFD", 0, "overlong forms are refused byte by byte"},
      {CP_UTF8, "\xED\xA0\x80", 0, u"\uFFFD\uFFFD\uFFFD", 0, "encoded surrogates are refused"},
      {CP_UTF8, "a\xE2\x82", 0, u"a\uFFFD", 0, "a truncated end is one U+FFFD"},
      {CP_UTF8, "\xE2\x82", MB_ERR_INVALID_CHARS, u"", ERROR_NO_UNICODE_TRANSLATION, "strict"},
      {CP_UTF8, "a", MB_PRECOMPOSED, u"", ERROR_INVALID_FLAGS, "UTF-8 takes no composition flags"},
      {1252, "a", MB_PRECOMPOSED | MB_COMPOSITE, u"", ERROR_INVALID_FLAGS, "contradictory flags"},
      {12345, "a", 0, u"", ERROR_INVALID_PARAMETER, "unknown code page"},
  };
  for (const auto& c : cases) {
    // Cleared for each row so that an error left by an earlier row cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(Wide(c.cp, c.bytes, c.flags), c.text) << c.why;
    // The error is compared only for rows that expect failure; a successful row makes no claim
    // about the last error.
    if (c.text.empty()) {
      EXPECT_EQ(GetLastError(), c.error) << c.why;
    }
  }
}

TEST_F(CodePages, SizeQueriesAndShortBuffers) {
  // -1: the count includes the terminator.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", -1, nullptr, 0), 3);
  // With an explicit length there is no terminator to count: four bytes are two kanji, so 2
  // instead of 3.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", 4, nullptr, 0), 2);
  // Two kanji of two bytes each and the terminator make 5; the next line reaches 5 with one
  // four-byte character and its terminator.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\U0001F600", -1, nullptr, 0, nullptr, nullptr), 5);

  // "abc" with its terminator needs four units, so two are too few and the result is 0, not a
  // partial count.
  WCHAR w[2];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, w, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char b[3];
  SetLastError(0);
  // Two kanji need four bytes. Three would hold the first one and half of the second, and the call
  // must fail instead of reporting a split character.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", 2, b, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // The exact fit, three characters and the terminator, must be accepted, which guards against an
  // off-by-one in the size check.
  WCHAR exact[4];
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, exact, 4), 4);
  EXPECT_EQ(std::u16string(exact), u"abc");

  // The used-default flag is reported by a size query as well.
  BOOL used = FALSE;
  // The replacement '?' is one byte, and no buffer is needed to learn that it would be used.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u4E00", 1, nullptr, 0, nullptr, &used), 1);
  EXPECT_TRUE(used);
}

TEST_F(CodePages, ParameterErrors) {
  WCHAR w[4];
  char b[4];
  // Needs no value: for UTF-8, passing its address is already the error.
  BOOL used;
  struct {
    // The call is stored and run later, so that the last error can be cleared just before it.
    std::function<int()> call;
    DWORD error;
    const char* why;
  } cases[] = {
      {[&] { return MultiByteToWideChar(1252, 0, nullptr, 1, w, 4); }, ERROR_INVALID_PARAMETER, "no input"},
      {[&] { return MultiByteToWideChar(1252, 0, "a", 0, w, 4); }, ERROR_INVALID_PARAMETER, "empty input"},
      {[&] { return MultiByteToWideChar(1252, 0, "a", -2, w, 4); }, ERROR_INVALID_PARAMETER, "negative length"},
      {[&] { return MultiByteToWideChar(1252, 0, "a", 1, nullptr, 4); }, ERROR_INVALID_PARAMETER, "no output"},
      {[&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, b, 4, nullptr, &used); }, ERROR_INVALID_PARAMETER,
       "UTF-8 has no default character"},
      {[&] { return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, b, 4, nullptr, nullptr); },
       ERROR_INVALID_FLAGS, "WC_ERR_INVALID_CHARS is for UTF-8 only"},
      {[&] { return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, b, 4, nullptr, nullptr); },
       ERROR_NO_UNICODE_TRANSLATION, "lone surrogate, strict"},
      {[&] { return WideCharToMultiByte(CP_SYMBOL, WC_NO_BEST_FIT_CHARS, u"a", 1, b, 4, nullptr, nullptr); },
       ERROR_INVALID_FLAGS, "the symbol page takes no flags"},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.call(), 0) << c.why;
    EXPECT_EQ(GetLastError(), c.error) << c.why;
  }
}

TEST_F(CodePages, Utf8SurrogatesBothWays) {
  const std::u16string pair = u"x\U0001F600y";
  // U+1F600 is the two units D83D DE00 in UTF-16 and must come out as one four-byte sequence, not
  // as two encoded surrogates.
  EXPECT_EQ(Narrow(CP_UTF8, pair), "x\xF0\x9F\x98\x80y");
  EXPECT_EQ(Wide(CP_UTF8, "x\xF0\x9F\x98\x80y"), pair);
  // A lone surrogate becomes U+FFFD unless the caller asks for strictness.
  EXPECT_EQ(Narrow(CP_UTF8, u"a\xDC00"), "a\xEF\xBF\xBD");
  // The literals are split because b is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  EXPECT_EQ(Narrow(CP_UTF8, u"\xD800" u"b"), "\xEF\xBF\xBD" "b");
}

TEST_F(CodePages, AnsiAndOemFollowTheSettings) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_EQ(Wide(CP_ACP, "\xC0"), u"\u00C0");
  // The new setting must take effect on the next call: byte 0xC0, an accented Latin A a moment
  // ago, now reads as Cyrillic U+0410.
  Config().ansiCodePage = 1251;
  Config().oemCodePage = 866;
  EXPECT_EQ(GetACP(), 1251u);
  EXPECT_EQ(Wide(CP_ACP, "\xC0"), u"\u0410");
  // In 866 the same letter U+0410 sits at 0x80, so a mix-up of the ANSI and OEM settings would
  // show here.
  EXPECT_EQ(Wide(CP_OEMCP, "\x80"), u"\u0410");
  Config().ansiCodePage = 932;
  // IsDBCSLeadByte takes no page argument and follows the ANSI setting, which is why 932 is set
  // first.
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_EQ(qv::CodePageFromU16(CP_ACP, u"\u65E5"), "\x93\xFA");
}

TEST_F(CodePages, CodePageInfo) {
  struct {
    UINT cp;
    UINT maxCharSize;
    // Inclusive ranges written as pairs: for 932, 0x81 to 0x9F and 0xE0 to 0xFC. Empty means the
    // page has no lead bytes.
    std::vector<BYTE> leads;
  } cases[] = {
      {1252, 1, {}},
      {932, 2, {0x81, 0x9F, 0xE0, 0xFC}},
      {936, 2, {0x81, 0xFE}},
      {949, 2, {0x81, 0xFE}},
      {950, 2, {0x81, 0xFE}},
      {1361, 2, {0x84, 0xD3, 0xD8, 0xDE, 0xE0, 0xF9}},
      {CP_UTF8, 4, {}},
      {CP_SYMBOL, 1, {}},
  };
  for (const auto& c : cases) {
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(c.cp, &info)) << c.cp;
    EXPECT_EQ(info.MaxCharSize, c.maxCharSize) << c.cp;
    EXPECT_EQ(info.DefaultChar[0], '?') << c.cp;
    std::vector<BYTE> leads;
    // The ranges end at the first zero byte, or after 12 bytes if the array is full.
    for (int i = 0; i < 12 && info.LeadByte[i]; ++i) leads.push_back(info.LeadByte[i]);
    EXPECT_EQ(leads, c.leads) << c.cp;
  }
  CPINFO info;
  EXPECT_FALSE(GetCPInfo(12345, &info));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x81));
  // 0xB1 lies in the gap between the two ranges of 932, where half-width katakana take a single
  // byte.
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xB1));
  EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x81));
  EXPECT_TRUE(IsValidCodePage(932));
  EXPECT_TRUE(IsValidCodePage(CP_UTF8));
  // CP_ACP stands for whichever page is set and is not a page number itself, so it does not count
  // as valid.
  EXPECT_FALSE(IsValidCodePage(CP_ACP));
  EXPECT_FALSE(IsValidCodePage(12345));
}

TEST_F(CodePages, LongTextRoundTrip) {
  // Every character 932 maps both ways, in one string of some 7000 characters.
  std::u16string all;
  for (unsigned u = 0x20; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const char16_t c = static_cast<char16_t>(u);
    BOOL used = FALSE;
    char b[4];
    // Best fit is refused because one-way mappings would not survive the return trip: the yen sign
    // goes to 0x5C, which does not decode back to it.
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &c, 1, b, 4, nullptr, &used);
    if (n > 0 && !used) all.push_back(c);
  }
  ASSERT_GT(all.size(), 7000u);
  bool usedDefault = true;
  // With the characters joined, one misjudged lead byte would shift what follows it, which the
  // single-character tests cannot reveal.
  const std::string bytes = qv::CodePageFromU16(932, all, &usedDefault);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(qv::U16FromCodePage(932, bytes), all);
}

TEST_F(CodePages, FirstEncodingsFromSeveralThreadsAtOnce) {
  // 852 is used by no other test here, so its encoding is first filled by these threads, each
  // walking the character blocks in its own order; every answer must be iconv's.
  RefIconv enc("CP852", "UTF-16LE");
  ASSERT_TRUE(enc.ok());
  std::vector<char16_t> units;
  std::string expect;
  for (unsigned u = 1; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    units.push_back(static_cast<char16_t>(u));
    std::string bytes;
    // Code units 852 has no single byte for are expected as '?', the default character, so they
    // are checked as well.
    const bool one = enc.Run(std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)}, &bytes) &&
                     bytes.size() == 1;
    expect.push_back(one ? bytes[0] : '?');
  }
  constexpr int kThreads = 4;
  std::vector<std::string> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Filled with NUL so that a call that does not return 1 leaves a value matching no expected
      // byte.
      std::string out(units.size(), '\0');
      for (std::size_t k = 0; k < 256; ++k) {
        // 7 is odd, so k * 7 % 256 reaches each of the 256 blocks exactly once. Even threads visit
        // 0, 7, 14 and so on; odd ones start from 255 and visit 249, 242, 235.
        const std::size_t block = (t % 2 ? 255 - k : k) * 7 % 256;  // each thread its own order
        for (std::size_t i = 0; i < units.size(); ++i) {
          if (units[i] >> 8 != block) continue;
          char b[4];
          if (WideCharToMultiByte(852, 0, &units[i], 1, b, 4, nullptr, nullptr) == 1) out[i] = b[0];
        }
      }
      // Each thread writes only its own element of a vector sized beforehand, so no lock is
      // needed; the results are read after the joins.
      got[static_cast<std::size_t>(t)] = std::move(out);
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    const std::string& g = got[static_cast<std::size_t>(t)];
    ASSERT_EQ(g.size(), expect.size());
    for (std::size_t i = 0; i < g.size(); ++i)
      ASSERT_EQ(g[i], expect[i]) << "thread " << t << " U+" << std::hex << static_cast<unsigned>(units[i]);
  }
}

}  // namespace
