/*
 * Turns password text into the bytes that the security handler hashes. EncodePdfPassword picks the
 * encoder by level: a one-byte table encoding, or SASLprep followed by UTF-8. Both encoders clear
 * the output first and leave it empty when they refuse a character, so a false result never comes
 * with partial bytes. The range tests share one binary search over sorted tables.
 */
#include "PdfPassword.h"

#include <algorithm>

#include "PdfSettings.h"
#include "platform/text.h"

namespace {

#include "PdfPasswordTables.inc"

// The ranges must be sorted by first value and must not overlap: upper_bound finds the first range
// that starts above c, so only the one before it can hold c. With {10,20} and {30,40}, 25 lands on
// the second range and then fails against the first one's end, 20.
template <std::size_t N>
bool InRanges(const char16_t (&ranges)[N][2], char16_t c) {
  const auto* end = ranges + N;
  const auto* at = std::upper_bound(ranges, end, c, [](char16_t v, const char16_t (&r)[2]) { return v < r[0]; });
  return at != ranges && c <= (*(at - 1))[1];
}

// PDFDocEncoding's characters other than their Unicode code point (ISO 32000-1 Table D.2).
constexpr struct {
  char16_t unicode;
  BYTE code;
} kPdfDoc[] = {
    {0x02D8, 0x18}, {0x02C7, 0x19}, {0x02C6, 0x1A}, {0x02D9, 0x1B}, {0x02DD, 0x1C}, {0x02DB, 0x1D}, {0x02DA, 0x1E},
    {0x02DC, 0x1F}, {0x2022, 0x80}, {0x2020, 0x81}, {0x2021, 0x82}, {0x2026, 0x83}, {0x2014, 0x84}, {0x2013, 0x85},
    {0x0192, 0x86}, {0x2044, 0x87}, {0x2039, 0x88}, {0x203A, 0x89}, {0x2212, 0x8A}, {0x2030, 0x8B}, {0x201E, 0x8C},
    {0x201C, 0x8D}, {0x201D, 0x8E}, {0x2018, 0x8F}, {0x2019, 0x90}, {0x201A, 0x91}, {0x2122, 0x92}, {0xFB01, 0x93},
    {0xFB02, 0x94}, {0x0141, 0x95}, {0x0152, 0x96}, {0x0160, 0x97}, {0x0178, 0x98}, {0x017D, 0x99}, {0x0131, 0x9A},
    {0x0142, 0x9B}, {0x0153, 0x9C}, {0x0161, 0x9D}, {0x017E, 0x9E}, {0x20AC, 0xA0},
};

// RFC 3454 C.1.2: non-ASCII spaces, mapped to U+0020.
bool NonAsciiSpace(char16_t c) {
  return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// RFC 3454 B.1: commonly mapped to nothing.
bool MappedToNothing(char16_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x1806 || (c >= 0x180B && c <= 0x180D) || (c >= 0x200B && c <= 0x200D) ||
         c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// A letter of a left-to-right script, as far as the text of an ANSI code page goes.
bool LeftToRightLetter(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  return c >= 0x00C0 && c != 0x00D7 && c != 0x00F7 && !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F) &&
         !(c >= 0xFF00 && c <= 0xFF0F) && !InRanges(kRightToLeft, c) && !InRanges(kUnstable, c);
}

}  // namespace

bool PdfDocEncodePassword(const std::u16string& text, std::string& out) {
  out.clear();
  for (char16_t c : text) {
    // In these spans the PDFDocEncoding byte equals the code point. U+00A0 is left out because
    // byte 0xA0 is the euro sign; like a control, it has no table entry and makes the call fail.
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const auto* e = std::find_if(std::begin(kPdfDoc), std::end(kPdfDoc), [c](const auto& d) { return d.unicode == c; });
    if (e == std::end(kPdfDoc)) {
      out.clear();
      return false;
    }
    out.push_back(static_cast<char>(e->code));
  }
  return true;
}

bool SaslPrepPassword(const std::u16string& text, std::string& out) {
  out.clear();
  std::u16string mapped;
  for (char16_t c : text) {
    // Tested before the space mapping because U+200B is in both sets: it is removed, not turned
    // into a space.
    if (MappedToNothing(c)) continue;
    mapped.push_back(NonAsciiSpace(c) ? u' ' : c);
  }
  bool rightToLeft = false, leftToRight = false;
  for (char16_t c : mapped) {
    // Prohibited (RFC 3454 C.2 to C.9, within the BMP), or changed by NFKC.
    if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFC || c == 0xFFFD || (c >= 0x2FF0 && c <= 0x2FFB) ||
        InRanges(kUnstable, c))
      return false;
    // This can become true only when mapped holds a character, so front() and back() below are
    // valid.
    rightToLeft = rightToLeft || InRanges(kRightToLeft, c);
    leftToRight = leftToRight || LeftToRightLetter(c);
  }
  // RFC 3454 6: right-to-left text holds no left-to-right letter and begins and ends with a
  // right-to-left character.
  if (rightToLeft && (leftToRight || !InRanges(kRightToLeft, mapped.front()) || !InRanges(kRightToLeft, mapped.back())))
    return false;
  out = qv::Utf8FromU16(mapped);
  if (out.size() > 127) {
    // out[n] is the first byte dropped. While it is a continuation byte the cut would split a
    // character, so n steps back: 126 ASCII letters and one two-byte character make 128 bytes, and
    // the cut moves from 127 to 126.
    std::size_t n = 127;
    while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80) --n;
    out.resize(n);
  }
  return true;
}

bool EncodePdfPassword(WORD level, const std::u16string& text, std::string& out) {
  return level == PdfSettings::kLevelAes256 ? SaslPrepPassword(text, out) : PdfDocEncodePassword(text, out);
}
