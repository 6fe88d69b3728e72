// The bytes a password is hashed as: PDFDocEncoding (ISO 32000-1 Table D.2) for RC4 and AES-128,
// SASLprep's output as UTF-8 for AES-256 (RFC 4013's examples, and RFC 3454's tables).
#include <gtest/gtest.h>

#include <string>

#include "PdfPassword.h"
#include "PdfSettings.h"

namespace {

// The output starts as "x" so that a refusal has to clear it: the refused cases expect an empty
// string. The euro's bytes are written as two literals because a 5 directly after \xA0 would be
// read as another hex digit.
TEST(PdfPasswordEncoding, PdfDocEncoding) {
  const struct {
    std::u16string text;
    bool ok;
    std::string bytes;
    const char* why;
  } cases[] = {
      {u"secret", true, "secret", "ASCII is itself"},
      {u"p\u00E4ss", true, "p\xE4ss", "Latin-1 letters are themselves"},
      {u"\u20AC5", true, "\xA0" "5", "the euro is 0xA0 (0x80 in code page 1252)"},
      {u"\u2022\u0141\u0153\u2122", true, "\x80\x95\x9C\x92", "the characters of 0x80 to 0x9E"},
      {u"\u02D8\u02DC", true, "\x18\x1F", "and of 0x18 to 0x1F"},
      {u"\u00AD", false, "", "0xAD is undefined"},
      {u"a\tb", false, "", "a control"},
      {u"\u0416", false, "", "Cyrillic has no byte"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    EXPECT_EQ(PdfDocEncodePassword(c.text, out), c.ok) << c.why;
    EXPECT_EQ(out, c.bytes) << c.why;
  }
}

// Text that NFKC would change is refused instead of being converted, and so is mixed-direction
// text. The soft hyphen and the non-ASCII space are the exceptions: the first is dropped, the
// second becomes a plain space.
TEST(PdfPasswordEncoding, SaslPrep) {
  const struct {
    std::u16string text;
    bool ok;
    std::string bytes;
    const char* why;
  } cases[] = {
      {u"I\u00ADX", true, "IX", "RFC 4013: soft hyphen mapped to nothing"},
      {u"user", true, "user", "RFC 4013: no transformation"},
      {u"USER", true, "USER", "RFC 4013: case preserved"},
      {u"a\u00A0b", true, "a b", "a non-ASCII space is a space"},
      {u"p\u00E4\u20AC", true, "p\xC3\xA4\xE2\x82\xAC", "UTF-8"},
      {u"\u00AA", false, "", "RFC 4013: ordinal a, changed by NFKC (refused: the reader would hash an a)"},
      {u"\u2168", false, "", "RFC 4013: Roman numeral IX, changed by NFKC"},
      {u"\u0007", false, "", "RFC 4013: a control is prohibited"},
      {u"a\u2026", false, "", "the ellipsis is three full stops under NFKC"},
      {u"e\u0301", false, "", "a combining mark, composed by NFKC"},
      {u"\u05D0\u05D1", true, "\xD7\x90\xD7\x91", "Hebrew alone"},
      {u"\u05D0a\u05D1", false, "", "right-to-left text with a Latin letter"},
      {u"1\u05D0", false, "", "right-to-left text that does not start with a right-to-left character"},
      {u"\u0416\u0438\u0437\u043D\u044C", true, "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C", "Cyrillic"},
      {u"\uE000", false, "", "private use"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    EXPECT_EQ(SaslPrepPassword(c.text, out), c.ok) << c.why;
    // After a refusal the output is not compared, so this test sets no rule for what is left in
    // it, unlike the PDFDocEncoding test above.
    if (c.ok) { EXPECT_EQ(out, c.bytes) << c.why; }
  }
  // At most 127 bytes, cut at a character's end.
  std::string out;
  // 64 letters of two bytes make 128. A plain cut at 127 would leave half a letter, so 63 letters,
  // 126 bytes, remain.
  ASSERT_TRUE(SaslPrepPassword(std::u16string(64, u'\u00E4'), out));
  EXPECT_EQ(out.size(), 126u);
}

// The euro tells the two encodings apart: three bytes as UTF-8 for AES-256, the single byte 0xA0
// for the three older levels.
TEST(PdfPasswordEncoding, EachLevelItsEncoding) {
  std::string out;
  ASSERT_TRUE(EncodePdfPassword(PdfSettings::kLevelAes256, u"\u20AC", out));
  EXPECT_EQ(out, "\xE2\x82\xAC");
  for (WORD level : {PdfSettings::kLevelRc4_40, PdfSettings::kLevelRc4_128, PdfSettings::kLevelAes128}) {
    ASSERT_TRUE(EncodePdfPassword(level, u"\u20AC", out));
    EXPECT_EQ(out, "\xA0");
  }
}

}  // namespace
