// The reading rules of the model description text: sections, keys, numbers, fractions,
// strings with continuation lines and quote joining, and numbered texts.
#include <charconv>
#include <cmath>
#include <string>

#include "ModelData.h"

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
// Folds ASCII letters only, so matching doesn't depend on the locale.
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Compares without regard to ASCII case. The caller must make sure that pos + pattern.size() stays
// within the text; FindSection and FindKey do so in their loop conditions.
bool MatchAt(const std::u16string& text, size_t pos, const std::u16string& pattern) {
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (Upper(text[pos + k]) != Upper(pattern[k])) return false;
  }
  return true;
}

// Signed decimal as a 32-bit strtol does: optional sign, digits, held to the 32-bit range;
// *outOfRange tells that it had to be held.
bool ParseDecimal(const std::u16string& s, size_t i, LONG& value, bool* outOfRange = nullptr) {
  while (i < s.size() && (IsBlank(s[i]) || s[i] == u'\v' || s[i] == u'\f')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return false;
  long long v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    // Digits stop counting once v reaches 2^32. By then the value is past the 32-bit range anyway,
    // and v can't overflow however many digits follow.
    if (v < 0x100000000LL) v = v * 10 + (s[i] - u'0');
  }
  if (negative) v = -v;
  // 2147483648 is held to 2147483647 and reported, while -2147483648 still fits.
  const bool held = v > 0x7FFFFFFFLL || v < -0x80000000LL;
  if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
  if (v < -0x80000000LL) v = -0x80000000LL;
  if (outOfRange != nullptr) *outOfRange = held;
  value = static_cast<LONG>(v);
  return true;
}

// *outOfRange tells that the digits do not fit 32 bits (the value then holds their last 32).
bool ParseNumberText(const std::u16string& s, LONG& value, bool* outOfRange = nullptr) {
  if (outOfRange != nullptr) *outOfRange = false;
  if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    DWORD v = 0;
    bool lost = false;
    size_t i = 2;
    for (; i < s.size(); ++i) {
      const char16_t c = s[i];
      DWORD d;
      if (c >= u'0' && c <= u'9') {
        d = c - u'0';
      } else if (c >= u'a' && c <= u'f') {
        d = c - u'a' + 10;
      } else if (c >= u'A' && c <= u'F') {
        d = c - u'A' + 10;
      } else {
        break;
      }
      // The top four bits are about to be shifted out. 0xFFFFFFFF fits and reads as -1;
      // 0x1FFFFFFFF gives the same value but is reported as out of range.
      lost = lost || (v >> 28) != 0;
      v = (v << 4) | d;
    }
    // "0x" without a hex digit after it is no number.
    if (i == 2) return false;
    if (outOfRange != nullptr) *outOfRange = lost;
    value = static_cast<LONG>(v);
    return true;
  }
  if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'b' || s[1] == u'B')) {
    DWORD v = 0;
    bool lost = false;
    for (size_t i = 2; i < s.size() && (s[i] == u'0' || s[i] == u'1'); ++i) {
      lost = lost || (v >> 31) != 0;
      v = (v << 1) | (s[i] - u'0');
    }
    if (outOfRange != nullptr) *outOfRange = lost;
    value = static_cast<LONG>(v);
    return true;
  }
  return ParseDecimal(s, 0, value, outOfRange);
}

// Decimal fraction with optional sign, fraction and exponent, in the C locale. *tooLarge tells
// that it is past the single-precision range (the value is then held at its end).
bool ParseFloatText(const std::u16string& s, float& value, bool* tooLarge = nullptr) {
  if (tooLarge != nullptr) *tooLarge = false;
  size_t i = 0;
  while (i < s.size() && (IsBlank(s[i]) || s[i] == u'\v' || s[i] == u'\f')) ++i;
  std::string ascii;
  // from_chars accepts a minus sign but no plus, so a plus is skipped and only a minus is copied.
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    if (s[i] == u'-') ascii += '-';
    ++i;
  }
  for (; i < s.size() && s[i] < 0x80 && ascii.size() < 128; ++i) ascii += static_cast<char>(s[i]);
  float v = 0.f;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
  if (end == ascii.data()) return false;
  // from_chars gives the same error for values too large and too small and leaves v alone, so the
  // text is parsed again as a double to tell them apart: 1e39 is huge, 1e-60 is not.
  if (ec == std::errc::result_out_of_range) {
    // Past the single-precision range: the nearest representable end, as strtof gives it.
    const bool neg = !ascii.empty() && ascii[0] == '-';
    double wide = 0.0;
    const auto [wideEnd, wideEc] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), wide,
                                                   std::chars_format::general);
    bool huge = false;
    if (wideEc == std::errc()) {
      huge = std::fabs(wide) > 3.4028235e38;
    } else {
      // Past the range of double as well, the exponent's sign decides: 1e400 is held at the
      // largest float, 1e-400 becomes 0.
      for (const char* p = ascii.data() + (neg ? 1 : 0); p < wideEnd; ++p) {
        if (*p == 'e' || *p == 'E') {
          huge = p[1] != '-';
          break;
        }
      }
    }
    v = huge ? 3.4028235e38f : 0.f;
    if (tooLarge != nullptr) *tooLarge = huge;
    if (neg) v = -v;
  } else if (ec != std::errc()) {
    return false;
  }
  value = v;
  return true;
}

// A value as a message shows it: long ones by their start.
std::string Shortened(std::string text) {
  constexpr size_t kShown = 24;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

void TrimBlanks(std::u16string& s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  size_t e = s.size();
  while (e > b && IsBlank(s[e - 1])) --e;
  s = s.substr(b, e - b);
}

}  // namespace

// Clears the section range too, as the old offsets would point into the wrong text. Until
// FindSection succeeds, the range is empty and key lookups find nothing.
void CModelData::SetText(std::u16string text) {
  m_text = std::move(text);
  m_sectionStart = m_sectionEnd = 0;
}

// Decodes the bytes after the byte-order mark as little-endian pairs, so 41 00 becomes 'A'. A file
// with the mark alone is accepted as an empty text.
bool CModelData::LoadTextImage(std::span<const BYTE> file) {
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xFE) {
    return Fail("the model text does not start with the UTF-16LE byte-order mark");
  }
  const size_t units = (file.size() - 2) / 2;
  std::u16string text(units, u'\0');
  for (size_t i = 0; i < units; ++i) {
    text[i] = static_cast<char16_t>(file[2 + 2 * i] | (file[3 + 2 * i] << 8));
  }
  // Stored before the checks below because LineOf counts in m_text. A refused text therefore stays
  // loaded, and the caller must go by the result.
  SetText(std::move(text));
  // A text cut short would compile into a model that lacks whatever followed the cut: a
  // half character or a last line without its line end are refused, naming the line.
  if ((file.size() - 2) % 2 != 0) {
    return Fail("line " + std::to_string(LineOf(m_text.size())) +
                ": the model text ends in half a UTF-16 character (an odd number of bytes): it is cut short");
  }
  if (!m_text.empty() && m_text.back() != LF) {
    return Fail("line " + std::to_string(LineOf(m_text.size())) +
                ": the model text ends without a line end: it is cut short");
  }
  return true;
}

// Lines count from 1, and only LF advances the count, so CR LF is one line end.
size_t CModelData::LineOf(size_t pos) const {
  size_t line = 1;
  for (size_t i = 0; i < pos && i < m_text.size(); ++i) line += m_text[i] == LF ? 1 : 0;
  return line;
}

void CModelData::NoteOutOfRange(const std::u16string& key, size_t from) const {
  // The first error is kept; later ones don't replace it.
  if (!m_valueError.empty()) return;
  m_valueError = "line " + std::to_string(LineOf(from)) + ": the value of " + WideToAnsiBytes(key) +
                 " is out of range (" + Shortened(WideToAnsiBytes(ValueText(from))) + ")";
}

// On success the section's range runs from behind the "]" to the next "[" or the end of the text,
// and the key lookups work in that range. On failure the range of the previous section stays in
// place, so check the result before reading keys.
bool CModelData::FindSection(const std::u16string& name) {
  const std::u16string pattern = u"[" + name + u"]";
  const size_t n = m_text.size();
  const size_t m = pattern.size();
  size_t i = 0;
  while (i + m <= n) {
    // Skips the rest of the line after "//", so a commented-out header isn't found. The scan
    // resumes right behind the LF, where a header may start.
    if (m_text[i] == u'/' && i + 1 < n && m_text[i + 1] == u'/') {
      const size_t lf = m_text.find(LF, i);
      if (lf == std::u16string::npos) return false;
      i = lf + 1;
      continue;
    }
    if ((i == 0 || m_text[i - 1] == CR || m_text[i - 1] == LF) && MatchAt(m_text, i, pattern)) {
      m_sectionStart = i + m;
      const size_t bracket = m_text.find(u'[', m_sectionStart);
      m_sectionEnd = bracket == std::u16string::npos ? n : bracket;
      return true;
    }
    ++i;
  }
  return false;
}

// Returns the position of the "=" behind the key. 0 can stand for "not found" because a key must
// follow a line break and so never has its "=" at position 0.
size_t CModelData::FindKey(const std::u16string& key, size_t start, size_t end) const {
  const size_t k = key.size();
  if (k == 0 || end > m_text.size()) return 0;
  size_t i = start;
  while (i + k <= end) {
    if (m_text[i] == u'/' && i + 1 < end && m_text[i + 1] == u'/') {
      const size_t lf = m_text.find(LF, i);
      if (lf == std::u16string::npos || lf >= end) return 0;
      i = lf + 1;
      continue;
    }
    if (i > 0 && (m_text[i - 1] == CR || m_text[i - 1] == LF) && MatchAt(m_text, i, key)) {
      size_t p = i + k;
      // The key must end here, or "Max" would match the start of "MaxCopy=1". Without an "=" after
      // the blanks the search goes on.
      if (p < end && (IsBlank(m_text[p]) || m_text[p] == u'=')) {
        while (p < end && IsBlank(m_text[p])) ++p;
        if (p < end && m_text[p] == u'=') return p;
      }
    }
    ++i;
  }
  return 0;
}

// Copies from the given position to the line end, at most kMaxNumberText characters. Later list
// elements may be included; the number parsers stop at the comma.
std::u16string CModelData::ValueText(size_t from) const {
  while (from < m_sectionEnd && IsBlank(m_text[from])) ++from;
  std::u16string out;
  while (from < m_sectionEnd && out.size() < static_cast<size_t>(kMaxNumberText) && m_text[from] != CR &&
         m_text[from] != LF) {
    out += m_text[from++];
  }
  return out;
}

// Finds element 0, 1 and so on of a comma list by counting commas from the "=". Line breaks are
// passed over, so a list may go on over several lines. In "A=3,7" element 1 starts at the 7.
bool CModelData::LocateElement(const std::u16string& key, int element, size_t& from) const {
  const size_t eq = FindKey(key, m_sectionStart, m_sectionEnd);
  if (eq == 0) return false;
  size_t p = eq + 1;
  for (int passed = 0; passed < element; ++p) {
    // An "=" belongs to the next key, so the list ended before the wanted element.
    if (p >= m_sectionEnd || m_text[p] == u'=') return false;
    if (m_text[p] == u',') ++passed;
  }
  from = p;
  return true;
}

// True means that the element exists, not that it is a number: for text that doesn't parse, value
// keeps def and the result is still true. An out-of-range number is stored as held or cut and also
// noted in m_valueError.
bool CModelData::ReadNumber(const std::u16string& key, LONG& value, LONG def, int element) const {
  value = def;
  size_t from = 0;
  if (!LocateElement(key, element, from)) return false;
  LONG parsed;
  bool outOfRange = false;
  if (ParseNumberText(ValueText(from), parsed, &outOfRange)) value = parsed;
  if (outOfRange) NoteOutOfRange(key, from);
  return true;
}

// Follows the same rules as ReadNumber; a number too small for a float becomes 0 without an error.
bool CModelData::ReadFloat(const std::u16string& key, float& value, float def, int element) const {
  value = def;
  size_t from = 0;
  if (!LocateElement(key, element, from)) return false;
  float parsed;
  bool tooLarge = false;
  if (ParseFloatText(ValueText(from), parsed, &tooLarge)) value = parsed;
  if (tooLarge) NoteOutOfRange(key, from);
  return true;
}

// Collects the value with its quotes kept and returns its length, so 0 can mean a missing key or
// an empty value. Only the missing key gives def. A line break ends the value unless a quote is
// open, the last non-blank character was a comma, nothing but blanks has been read, or the next
// line goes on with a quoted piece.
size_t CModelData::ReadString(const std::u16string& key, std::u16string& value, int /*occurrence*/,
                              const std::u16string& def) const {
  const size_t eq = FindKey(key, m_sectionStart, m_sectionEnd);
  if (eq == 0) {
    value = def;
    return 0;
  }
  std::u16string out;
  bool inQuote = false;
  bool lastQuote = false;
  bool lastComma = true;  // an empty value continues on the next line
  size_t lastQuotePos = 0;
  size_t p = eq + 1;
  while (p < m_sectionEnd) {
    const char16_t c = m_text[p];
    if (c == CR || c == LF) {
      if (lastQuote) {
        size_t q = p;
        if (q < m_sectionEnd && m_text[q] == CR) ++q;
        if (q < m_sectionEnd && m_text[q] == LF) ++q;
        while (q < m_sectionEnd && IsBlank(m_text[q])) ++q;
        // A quoted piece is joined only from the very next line, after optional blanks; anything
        // else ends the value.
        if (q >= m_sectionEnd || m_text[q] != u'"') break;
        // "piece one"  CR LF  "piece two" join into one quoted text.
        out.resize(lastQuotePos);
        // The closing quote was cut off and the new opening one is skipped, so the text counts as
        // quoted again: "ab" and "cd" on two lines become "abcd".
        inQuote = !inQuote;
        lastQuote = false;
        lastComma = false;
        p = q + 1;
        continue;
      }
      // After a comma or inside quotes the break is dropped and reading goes on: "1," followed by
      // a line "2" gives "1,2".
      if (!inQuote && !lastComma) break;
      ++p;
      continue;
    }
    if (out.size() >= static_cast<size_t>(kMaxStringValue)) break;
    out += c;
    if (!IsBlank(c)) {
      if (c == u'"') {
        inQuote = !inQuote;
        lastQuote = true;
        lastQuotePos = out.size() - 1;
        lastComma = false;
      } else {
        lastQuote = false;
        // A comma inside quotes is text and doesn't continue the list.
        lastComma = c == u',' && !inQuote;
      }
    }
    ++p;
  }
  TrimBlanks(out);
  value = out;
  return out.size();
}

// Takes a leading decimal number off the list: "12,abc" gives 12 and leaves "abc", and "12" alone
// leaves an empty text. If the first element isn't a number, as in "abc,5", number gets def and
// text keeps only "abc".
bool CModelData::SplitListNumber(std::u16string& text, LONG& number, LONG def, bool* outOfRange) {
  if (outOfRange != nullptr) *outOfRange = false;
  const size_t comma = text.find(u',');
  std::u16string before = text.substr(0, comma);
  LONG v;
  if (ParseDecimal(before, 0, v, outOfRange)) {
    number = v;
    text = comma == std::u16string::npos ? std::u16string() : text.substr(comma + 1);
    return true;
  }
  number = def;
  text = std::move(before);
  return false;
}

// Gets the first item without changing the list. If a quote comes before any comma, the item is
// what the quotes enclose, so "a,b",c gives a,b; without a closing quote it runs to the end.
void CModelData::SplitListItem(const std::u16string& list, std::u16string& item) {
  std::u16string t = list;
  TrimBlanks(t);
  const size_t quote = t.find(u'"');
  const size_t comma = t.find(u',');
  if (quote == std::u16string::npos && comma == std::u16string::npos) {
    item = t;
  } else if (quote != std::u16string::npos && (comma == std::u16string::npos || quote < comma)) {
    const size_t close = t.find(u'"', quote + 1);
    item = t.substr(quote + 1, close == std::u16string::npos ? std::u16string::npos : close - quote - 1);
  } else {
    item = t.substr(0, comma);
  }
}

bool CModelData::ParseNumberValue(const std::u16string& text, LONG& value, bool* outOfRange) {
  return ParseNumberText(text, value, outOfRange);
}

// Keeps the low byte of each character, so the length stays the same and characters up to U+00FF
// keep their value.
std::string CModelData::WideToAnsiBytes(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += static_cast<char>(c & 0xFF);
  return out;
}
