/*
 * Compiles text tables from UTF-8 source to stored bytes and reads stored bytes back, with one
 * scanner serving both directions. CompileTable decodes the source, makes its line ends CR LF,
 * scans the result and writes UTF-16LE or 8-bit bytes; ReadTable decodes the bytes, scans them and
 * tries the 8-bit encoding again as a check. The section found by the scan picks the code page, so
 * scanning has to come before encoding. Failures return false and leave a reason if the caller
 * passed a place for it.
 */
#include "TextTables.h"

#include <cstdio>

#include "platform/basics.h"
#include "platform/locale.h"
#include "platform/text.h"

namespace rctool {
namespace {

// Counted in UTF-16 units after the pieces are joined; a line break stored as CR LF inside a text
// counts as two.
constexpr std::size_t kMaxText = 400;

bool Blank(char16_t c) { return c == u' ' || c == u'\t'; }
bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool LowerHex(char16_t c) { return Digit(c) || (c >= u'a' && c <= u'f'); }

std::string CharText(char16_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  std::string out = buf;
  // Characters below U+0020, U+007F and surrogate halves are shown by code alone; the others get
  // both forms, as 'Ł' (U+0141).
  if (c >= 0x20 && c != 0x7F && (c < 0xD800 || c > 0xDFFF)) out = "'" + qv::Utf8FromU16(std::u16string(1, c)) + "' (" + out + ")";
  return out;
}

// The ANSI code page of a language, or of its primary language when the platform does not know
// the language itself (a primary language stands for its first locale); 0 when neither.
UINT AnsiCodePageOf(WORD language) {
  // For 3081 (0x0C09) the second try is language 9. A language that is known but reports code page
  // 0 ends the search with 0 at once.
  for (WORD lang : {language, PRIMARYLANGID(language)}) {
    DWORD cp = 0;
    // LOCALE_RETURN_NUMBER stores a binary DWORD where text would go, so the buffer is cast and
    // its size given in WCHARs.
    if (GetLocaleInfoW(MAKELCID(lang, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&cp), sizeof cp / sizeof(WCHAR)) != 0)
      return cp;
  }
  return 0;
}

// 8-bit tables: the character must have a byte in the code page, and that byte must be the
// character's own value, since the reader takes every byte as the character of that value.
bool EncodeAnsi(std::u16string_view text, WORD language, int firstLine, std::vector<BYTE>& out, std::string* why) {
  const UINT cp = AnsiCodePageOf(language);
  if (cp == 0) {
    if (why) *why = "language " + std::to_string(language) + " has no ANSI code page; write the table as utf-16";
    return false;
  }
  int line = firstLine;
  out.clear();
  for (char16_t c : text) {
    if (c == u'\n') ++line;
    // U+0080 to U+009F are refused outright, like everything above U+00FF. The euro sign has byte
    // 0x80 in code page 1252, but the reader would take that byte as U+0080.
    bool ok = c < 0x80 || (c >= 0xA0 && c <= 0xFF);
    if (ok && c >= 0x80) {
      bool usedDefault = false;
      const std::string b = qv::CodePageFromU16(cp, std::u16string(1, c), &usedDefault);
      // Having a byte is not enough. In code page 1257, U+00D8 is byte 0xA8, which the reader
      // would show as U+00A8.
      ok = !usedDefault && b.size() == 1 && static_cast<BYTE>(b[0]) == c;
    }
    if (!ok) {
      if (why)
        *why = "line " + std::to_string(line) + ": " + CharText(c) + " cannot stand in an 8-bit table of code page " +
               std::to_string(cp) + " (the reader takes each byte as the character of that value); write the table as utf-16";
      return false;
    }
    out.push_back(static_cast<BYTE>(c));
  }
  return true;
}

// Past blanks, the rest of a line must be a comment with an even number of quotes, or nothing.
bool LineTail(std::u16string_view t, std::size_t& i, int line, std::string& why) {
  while (i < t.size() && (Blank(t[i]) || t[i] == u'\r')) ++i;
  // On success i stays on the line break, not after it; the entry loop of ScanTable starts each
  // round by stepping over that break.
  if (i >= t.size() || t[i] == u'\n') return true;
  if (t.substr(i).starts_with(u"//")) {
    int quotes = 0;
    while (i < t.size() && t[i] != u'\n') quotes += t[i++] == u'"';
    if (quotes % 2) {
      why = "line " + std::to_string(line) +
            ": a comment with an odd number of double quotes would hide the texts after it from the reader";
      return false;
    }
    return true;
  }
  why = "line " + std::to_string(line) + ": neither an entry nor a comment";
  return false;
}

}  // namespace

bool ScanTable(std::u16string_view t, TableContents& out, std::string* why, int firstLine) {
  out = TableContents{};
  std::string reason;
  auto fail = [&](std::string r) {
    if (why) *why = std::move(r);
    return false;
  };
  // The section: the first "[" that begins a line; before it only comments and blank lines.
  std::size_t header = std::u16string_view::npos;
  int line = firstLine;
  for (std::size_t s = 0;;) {
    std::size_t i = s;
    while (i < t.size() && Blank(t[i])) ++i;
    // Tested at s, the first character of the line, and not after the blanks: an indented bracket
    // is no section line.
    if (s < t.size() && t[s] == u'[') {
      header = s;
      break;
    }
    if (i < t.size() && t[i] != u'\r' && t[i] != u'\n' && !t.substr(i).starts_with(u"//")) {
      // The same stray line is fine in a plain text and wrong in a table; a bracket right after
      // some line break decides which of the two this is.
      if (t.find(u"\n[") == std::u16string_view::npos) break;  // no section: a plain text
      return fail("line " + std::to_string(line) + ": text before the section line");
    }
    const std::size_t nl = t.find(u'\n', s);
    if (nl == std::u16string_view::npos) break;
    s = nl + 1;
    ++line;
  }
  if (header == std::u16string_view::npos) {
    out.plain = std::u16string(t);
    return true;
  }
  if (header == 0)
    return fail("line " + std::to_string(line) +
                ": the section line opens the table, where the reader does not see it (it looks right after a "
                "line break): put the comment block first");
  // A section such as [0009] takes six characters. The length is tested first, so the indexed
  // reads stay inside the text.
  if (t.size() - header < 6 || t[header + 5] != u']' || !LowerHex(t[header + 1]) || !LowerHex(t[header + 2]) ||
      !LowerHex(t[header + 3]) || !LowerHex(t[header + 4]))
    return fail("line " + std::to_string(line) + ": the section line is not [ and four lower-case hexadecimal digits ]");
  WORD section = 0;
  for (int k = 1; k <= 4; ++k) {
    const char16_t c = t[header + k];
    section = static_cast<WORD>(section * 16 + (Digit(c) ? c - u'0' : c - u'a' + 10));
  }
  out.hasSection = true;
  out.section = section;
  std::size_t i = header + 6;
  if (!LineTail(t, i, line, reason)) return fail(reason);

  // Here i is at the end or on a line break, as LineTail left it, so the first step inside needs
  // no test.
  while (i < t.size()) {
    // At a line break: the next line.
    ++i;
    ++line;
    while (i < t.size() && Blank(t[i])) ++i;
    if (i >= t.size()) break;
    if (t[i] == u'\r' || t[i] == u'\n' || t.substr(i).starts_with(u"//")) {
      if (!LineTail(t, i, line, reason)) return fail(reason);
      continue;
    }
    if (t[i] == u'[') return fail("line " + std::to_string(line) + ": a second section; a table holds one");
    if (!Digit(t[i])) return fail("line " + std::to_string(line) + ": neither an entry nor a comment");
    unsigned long id = 0;
    while (i < t.size() && Digit(t[i])) {
      id = id * 10 + (t[i++] - u'0');
      // Tested after each digit, so id never passes 655359 however long the number is. Leading
      // zeros do no harm: 0420 is 420.
      if (id > 0xFFFF) return fail("line " + std::to_string(line) + ": a text id above 65535");
    }
    while (i < t.size() && Blank(t[i])) ++i;
    if (i >= t.size() || t[i] != u'"')
      return fail("line " + std::to_string(line) + ": text id " + std::to_string(id) + " without a quoted text");
    TableText entry;
    entry.id = static_cast<WORD>(id);
    // Where the entry begins. The running count moves on with breaks inside the text, so messages
    // about the text as a whole use this value.
    entry.line = line;
    for (;;) {
      const std::size_t close = t.find(u'"', i + 1);
      if (close == std::u16string_view::npos)
        return fail("line " + std::to_string(entry.line) + ": the text of id " + std::to_string(id) + " has no closing quote");
      for (std::size_t k = i + 1; k < close; ++k) line += t[k] == u'\n';
      entry.text.append(t.substr(i + 1, close - i - 1));
      i = close + 1;
      // Another piece follows when only blanks and line breaks stand between.
      std::size_t j = i;
      int breaks = 0;
      while (j < t.size() && (Blank(t[j]) || t[j] == u'\r' || t[j] == u'\n')) breaks += t[j++] == u'\n';
      // The look ahead is taken over if a quote follows. Otherwise i stays just behind the closing
      // quote, where LineTail can still see a comment or line break. A comment between two pieces
      // ends the entry, and the second piece then fails as no entry.
      if (j < t.size() && t[j] == u'"') {
        i = j;
        line += breaks;
        continue;
      }
      break;
    }
    if (entry.text.size() > kMaxText)
      return fail("line " + std::to_string(entry.line) + ": the text of id " + std::to_string(id) + " has " +
                  std::to_string(entry.text.size()) + " characters; the reader keeps " + std::to_string(kMaxText));
    out.texts.push_back(std::move(entry));
    if (!LineTail(t, i, line, reason)) return fail(reason);
  }
  return true;
}

bool CompileTable(std::string_view source, WORD resourceLanguage, std::vector<BYTE>& out, std::string* why) {
  const std::size_t eol = source.find('\n');
  // Without a line break eol is npos: the whole source is the directive and the body is empty.
  std::string_view directive = source.substr(0, eol);
  if (directive.ends_with('\r')) directive.remove_suffix(1);
  bool wide;
  if (directive == "#encoding ansi") {
    wide = false;
  } else if (directive == "#encoding utf-16") {
    wide = true;
  } else {
    if (why) *why = "line 1: a table starts with \"#encoding ansi\" or \"#encoding utf-16\"";
    return false;
  }
  const std::string_view body = eol == std::string_view::npos ? std::string_view() : source.substr(eol + 1);
  const std::u16string decoded = qv::U16FromUtf8(body);
  // Malformed bytes are found by encoding the decoded text again and comparing it with the source.
  if (qv::Utf8FromU16(decoded) != body) {
    if (why) *why = "the table is not UTF-8";
    return false;
  }
  std::u16string text;
  text.reserve(decoded.size() + decoded.size() / 16);
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i] == u'\r' && (i + 1 >= decoded.size() || decoded[i + 1] != u'\n')) {
      if (why) *why = "a CR without its LF";
      return false;
    }
    // Adds a CR before a bare LF and leaves CR LF as it is, so both kinds of source give the same
    // bytes.
    if (decoded[i] == u'\n' && (i == 0 || decoded[i - 1] != u'\r')) text.push_back(u'\r');
    text.push_back(decoded[i]);
  }
  // The directive is line 1 of the source.
  TableContents contents;
  if (!ScanTable(text, contents, why, 2)) return false;
  if (wide) {
    // The mark first, then each unit with its low byte in front: U+0141 becomes 41 01.
    out = {0xFF, 0xFE};
    for (char16_t c : text) out.insert(out.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
    return true;
  }
  // A table with section [0009] is encoded for language 9 whatever resourceLanguage says; the
  // parameter counts for a plain text.
  return EncodeAnsi(text, contents.hasSection ? contents.section : resourceLanguage, 2, out, why);
}

bool ReadTable(const std::vector<BYTE>& stored, WORD resourceLanguage, TableContents& out, std::string* why) {
  auto fail = [&](std::string r) {
    if (why) *why = std::move(r);
    return false;
  };
  std::u16string text;
  out = TableContents{};
  if (stored.size() >= 2 && stored[0] == 0xFE && stored[1] == 0xFF)
    return fail("the table starts with the big-endian byte-order mark FE FF, which the reader refuses");
  if (stored.size() >= 2 && stored[0] == 0xFF && stored[1] == 0xFE) {
    if (stored.size() % 2) return fail("the UTF-16 table has an odd number of bytes");
    for (std::size_t i = 2; i < stored.size(); i += 2) text.push_back(static_cast<char16_t>(stored[i] | stored[i + 1] << 8));
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        // Steps over the second half of a pair, which the next round would otherwise report as
        // lone.
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        return fail("the UTF-16 table holds a lone surrogate at character " + std::to_string(i));
      }
    }
  } else {
    int line = 1;
    for (BYTE b : stored) {
      if (b == '\n') ++line;
      // Bytes map straight to code points here, so these would become the control characters
      // U+0080 to U+009F.
      if (b >= 0x80 && b <= 0x9F)
        return fail("line " + std::to_string(line) + ": byte " + std::to_string(b) +
                    " of an 8-bit table, which the reader shows as a control character");
      text.push_back(static_cast<char16_t>(b));
    }
  }
  const bool wide = stored.size() >= 2 && stored[0] == 0xFF;
  if (!ScanTable(text, out, why, 1)) return false;
  // Set after the scan, since ScanTable starts by resetting out and would clear it.
  out.wide = wide;
  // The encoded bytes are thrown away; EncodeAnsi is called for its verdict on whether the code
  // page has each character at its own value.
  std::vector<BYTE> again;
  return wide || EncodeAnsi(text, out.hasSection ? out.section : resourceLanguage, 1, again, why);
}

}  // namespace rctool
