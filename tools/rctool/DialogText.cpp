/*
 * Reads dialog templates from a line-based text form and writes them back in it. ParseDialogText
 * walks the lines, Tokenize cuts each into words, quoted strings and bars, and a Line consumes
 * those tokens front to back, leaving its reason in a string shared with the parser when a read
 * fails. A few flags carry the state from one line to the next. PrintDialogText uses the same
 * class table and the same special ids as the parser, so a change in one direction has to be
 * matched in the other.
 */
#include "DialogText.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <map>

#include "StyleNames.h"
#include "platform/text.h"

namespace rctool {
namespace {

using qv::platform::DialogField;
using qv::platform::DialogItem;
using qv::platform::DialogTemplate;
using qv::platform::ResourceId;

constexpr DWORD kNoId = 0xFFFFFFFFu;
// The plain layout's stored form of id -1, as kNoId is the extended one's. In an extended template
// 65535 is therefore an ordinary id.
constexpr WORD kNoPlainId = 0xFFFF;

// Words and bars carry their characters in word, a quoted string only in text. The kind keeps a
// quoted "end" or "|" from passing for a keyword or a separator.
struct Token {
  enum Kind { kWord, kString, kBar } kind = kWord;
  std::string word;
  std::u16string text;
};

struct ClassName {
  const char* name;
  WORD atom;
};
// Class goes from name to atom and ClassText from atom to name, both taking the first match, so a
// name or atom must not be listed twice.
constexpr ClassName kClasses[] = {{"Button", kDialogClassButton},       {"Edit", kDialogClassEdit},
                                  {"Static", kDialogClassStatic},       {"ListBox", kDialogClassListBox},
                                  {"ScrollBar", kDialogClassScrollBar}, {"ComboBox", kDialogClassComboBox}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits the line in one pass and stops at the first fault. A bar or a quote ends a word even
// without a space, so WS_CHILD|WS_VISIBLE gives three tokens.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '|') {
      out.push_back({Token::kBar, "|", {}});
      ++i;
    } else if (c == '"') {
      // Ordinary characters gather here as UTF-8 bytes and are converted in runs, because a
      // multi-byte character must be whole when it is converted.
      std::string bytes;
      std::u16string text;
      ++i;
      bool closed = false;
      auto flush = [&] {
        text += qv::U16FromUtf8(bytes);
        bytes.clear();
      };
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          bytes.push_back(d);
          continue;
        }
        // A backslash as the last character leaves the loop with closed still false, so it is
        // reported as a missing quote.
        if (i >= line.size()) break;
        const char e = line[i++];
        switch (e) {
          case '"': bytes.push_back('"'); break;
          case '\\': bytes.push_back('\\'); break;
          case 'r': bytes.push_back('\r'); break;
          case 'n': bytes.push_back('\n'); break;
          case 't': bytes.push_back('\t'); break;
          case 'u': {
            unsigned v = 0;
            for (int k = 0; k < 4; ++k) {
              const int h = i < line.size() ? HexDigit(line[i]) : -1;
              if (h < 0) {
                why = "\\u needs four hexadecimal digits";
                return false;
              }
              v = v * 16 + static_cast<unsigned>(h);
              ++i;
            }
            flush();
            text.push_back(static_cast<char16_t>(v));
            break;
          }
          default:
            why = std::string("unknown escape \\") + e;
            return false;
        }
      }
      if (!closed) {
        why = "a text without its closing quote";
        return false;
      }
      flush();
      out.push_back({Token::kString, {}, std::move(text)});
    } else {
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '|' && line[j] != '"') ++j;
      out.push_back({Token::kWord, std::string(line.substr(i, j - i)), {}});
      i = j;
    }
  }
  return true;
}

// Reads the tokens of one line front to back.
class Line {
 public:
  // Keeps references to both arguments: the tokens and the reason must outlive the Line, and the
  // tokens must not change while it reads.
  Line(const std::vector<Token>& tokens, std::string& why) : t_(tokens), why_(why) {}

  bool AtEnd() const { return at_ >= t_.size(); }
  bool Fail(std::string reason) {
    why_ = std::move(reason);
    return false;
  }
  bool PeekWord(std::string_view w) const { return at_ < t_.size() && t_[at_].kind == Token::kWord && t_[at_].word == w; }

  bool Word(std::string& out, const char* what) {
    if (at_ >= t_.size() || t_[at_].kind != Token::kWord) return Fail(std::string("expected ") + what);
    out = t_[at_++].word;
    return true;
  }
  bool String(std::u16string& out, const char* what) {
    if (at_ >= t_.size() || t_[at_].kind != Token::kString) return Fail(std::string("expected ") + what + " in quotes");
    out = t_[at_++].text;
    return true;
  }
  // The range is tested on a long long before narrowing, so low and high must lie within what T
  // can hold. With a limit of 32767, 40000 is refused instead of wrapping to -25536.
  template <typename T>
  bool Number(T& out, const char* what, long long low, long long high) {
    std::string w;
    if (!Word(w, what)) return false;
    long long v = 0;
    if (!ParseNumber(w, v) || v < low || v > high)
      return Fail(std::string(what) + " " + w + " is not a number from " + std::to_string(low) + " to " +
                  std::to_string(high));
    out = static_cast<T>(v);
    return true;
  }
  // Starts from zero, so it replaces an earlier value instead of adding to it. It goes on only
  // while a bar follows, which is how a control's x can come straight after its style: 0x1 | 4 84
  // gives 5 and leaves 84 unread. After a bar another style is required.
  bool Style(DWORD& out) {
    out = 0;
    for (;;) {
      std::string w;
      if (!Word(w, "a style")) return false;
      long long v = 0;
      if (ParseNumber(w, v)) {
        if (v < 0 || v > 0xFFFFFFFFll) return Fail("style " + w + " is out of range");
        out |= static_cast<DWORD>(v);
      } else if (auto named = StyleValue(w)) {
        out |= *named;
      } else {
        return Fail("unknown style " + w);
      }
      if (at_ >= t_.size() || t_[at_].kind != Token::kBar) return true;
      ++at_;
    }
  }
  // A menu, class or text: "quoted" or #N.
  bool Field(DialogField& out, const char* what) {
    if (at_ < t_.size() && t_[at_].kind == Token::kString) {
      out = DialogField::Text(t_[at_++].text);
      return true;
    }
    std::string w;
    if (!Word(w, what)) return false;
    long long v = 0;
    // A bare # is refused for want of digits. The number may be decimal or hexadecimal, so #7 and
    // #0x7 are both ordinal 7.
    if (w.size() < 2 || w[0] != '#' || !ParseNumber(w.substr(1), v) || v < 0 || v > 0xFFFF)
      return Fail(std::string("expected ") + what + " in quotes or as #number");
    out = DialogField::Ordinal(static_cast<WORD>(v));
    return true;
  }
  // Only an unquoted word is looked up in the table: Edit or EDIT becomes an atom, while "Edit" in
  // quotes goes to Field and stays a name. A word starting with # is also left for Field.
  bool Class(DialogField& out) {
    if (at_ < t_.size() && t_[at_].kind == Token::kWord && !t_[at_].word.starts_with('#')) {
      const std::string& w = t_[at_++].word;
      for (const ClassName& c : kClasses)
        if (qv::EqualsIgnoreCase(qv::U16FromUtf8(w), qv::U16FromUtf8(c.name))) {
          out = DialogField::Ordinal(c.atom);
          return true;
        }
      out = DialogField::Text(qv::U16FromUtf8(w));
      return true;
    }
    return Field(out, "a window class");
  }
  // Takes the data as one word, high digit first: 0AFF gives 10 and 255. Refusing an odd length
  // before the loop is what allows it to read w[i + 1].
  bool Bytes(std::vector<BYTE>& out) {
    std::string w;
    if (!Word(w, "creation data in hexadecimal")) return false;
    if (w.size() % 2) return Fail("creation data needs two hexadecimal digits a byte");
    out.clear();
    for (std::size_t i = 0; i < w.size(); i += 2) {
      const int hi = HexDigit(w[i]), lo = HexDigit(w[i + 1]);
      if (hi < 0 || lo < 0) return Fail("creation data needs two hexadecimal digits a byte");
      out.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return true;
  }

  // Takes an optional minus, then decimal or 0x digits, and must use up the whole word. from_chars
  // accepts neither the 0x prefix nor a minus for an unsigned type, so both are removed first;
  // -0x10 gives -16.
  static bool ParseNumber(std::string_view w, long long& v) {
    int base = 10;
    std::string_view digits = w;
    bool negative = false;
    if (digits.starts_with('-')) {
      negative = true;
      digits.remove_prefix(1);
    }
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
      base = 16;
      digits.remove_prefix(2);
    }
    if (digits.empty()) return false;
    unsigned long long u = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), u, base);
    // The 32-bit limit keeps the negation below within long long. A larger number fails like a
    // word that is no number, so Style goes on to look up 0x100000000 as a name.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || u > 0xFFFFFFFFull) return false;
    v = negative ? -static_cast<long long>(u) : static_cast<long long>(u);
    return true;
  }

 private:
  const std::vector<Token>& t_;
  std::string& why_;
  std::size_t at_ = 0;
};

// A leading digit is ruled out so that a name cannot be taken for a number. ClassText also relies
// on this to decide which names can stand without quotes.
bool IsIdentifier(std::string_view w) {
  if (w.empty() || (w[0] >= '0' && w[0] <= '9')) return false;
  for (char c : w)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool ParseName(const std::string& w, ResourceId& out) {
  long long v = 0;
  // Once the word reads as a number the matter is settled: 0 and 70000 are refused, not tried
  // again as names.
  if (Line::ParseNumber(w, v)) {
    if (v < 1 || v > 0xFFFF) return false;
    out = ResourceId::Number(static_cast<WORD>(v));
    return true;
  }
  if (!IsIdentifier(w)) return false;
  out = ResourceId::Name(qv::U16FromUtf8(w));
  return true;
}

// The first parts are positional; exstyle, help and data may then follow in whatever order. On
// success the whole line has been consumed.
bool ParseControl(Line& l, bool extended, DialogItem& item) {
  if (!l.Class(item.windowClass)) return false;
  long long id = 0;
  std::string w;
  if (!l.Word(w, "a control id")) return false;
  const long long most = extended ? 0xFFFFFFFFll : 0xFFFFll;
  if (!Line::ParseNumber(w, id) || id < -1 || id > most)
    return l.Fail("control id " + w + " is not -1 or a number up to " + std::to_string(most));
  // In the plain layout -1 and 65535 both end up as 0xFFFF, and IdText prints that value as -1.
  // The extended layout does the same with 0xFFFFFFFF.
  item.id = id == -1 ? (extended ? kNoId : kNoPlainId) : static_cast<DWORD>(id);
  if (!l.Field(item.text, "the control's text")) return false;
  if (!l.Style(item.style)) return false;
  if (!l.Number(item.x, "x", -32768, 32767) || !l.Number(item.y, "y", -32768, 32767) ||
      !l.Number(item.cx, "width", 0, 32767) || !l.Number(item.cy, "height", 0, 32767))
    return false;
  while (!l.AtEnd()) {
    std::string key;
    if (!l.Word(key, "exstyle, help or data")) return false;
    if (key == "exstyle") {
      if (!l.Style(item.exStyle)) return false;
    } else if (key == "help" && extended) {
      if (!l.Number(item.helpId, "help id", 0, 0xFFFFFFFFll)) return false;
    } else if (key == "data") {
      if (!l.Bytes(item.creationData)) return false;
    } else {
      return l.Fail("unexpected " + key + " after the control's rectangle");
    }
  }
  return true;
}

std::string Num(long long v) { return std::to_string(v); }

std::string FieldText(const DialogField& f) { return f.isOrdinal ? "#" + Num(f.ordinal) : QuoteText(f.text); }

std::string ClassText(const DialogField& f) {
  if (f.isOrdinal) {
    for (const ClassName& c : kClasses)
      if (c.atom == f.ordinal) return c.name;
    return "#" + Num(f.ordinal);
  }
  const std::string utf8 = qv::Utf8FromU16(f.text);
  // A class held as text under a name from the table has to be quoted. Written bare, Edit would be
  // read back as the atom.
  for (const ClassName& c : kClasses)
    if (qv::EqualsIgnoreCase(f.text, qv::U16FromUtf8(c.name))) return QuoteText(f.text);
  return IsIdentifier(utf8) ? utf8 : QuoteText(f.text);
}

std::string IdText(DWORD id, bool extended) {
  if (id == (extended ? kNoId : DWORD{kNoPlainId})) return "-1";
  return Num(id);
}

}  // namespace

// Escapes what Tokenize would take as syntax and collects the rest for conversion to UTF-8 in
// runs. The run must be flushed before each escape to keep the order.
std::string QuoteText(std::u16string_view text) {
  std::string out = "\"";
  std::u16string plain;
  auto flush = [&] {
    out += qv::Utf8FromU16(plain);
    plain.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const char* escape = nullptr;
    switch (c) {
      case u'"': escape = "\\\""; break;
      case u'\\': escape = "\\\\"; break;
      case u'\r': escape = "\\r"; break;
      case u'\n': escape = "\\n"; break;
      case u'\t': escape = "\\t"; break;
      default: break;
    }
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool pairs = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (escape) {
      flush();
      out += escape;
    } else if (pairs) {
      plain.push_back(c);
      plain.push_back(text[++i]);
    } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      // Controls and lone surrogates, which UTF-8 cannot carry.
      flush();
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    } else {
      plain.push_back(c);
    }
  }
  flush();
  return out + "\"";
}

// Outside a template only dialogex or dialog is accepted; inside one, its keywords up to end. A
// fault clears out, so templates already finished are dropped too and the caller gets all of them
// or none.
bool ParseDialogText(std::string_view text, std::vector<DialogSource>& out, std::string* why) {
  out.clear();
  std::string reason;
  int lineNo = 0;
  bool inDialog = false;
  bool controls = false;
  bool hasFont = false;
  DialogSource current;
  std::vector<Token> tokens;
  auto fail = [&](const std::string& r) {
    if (why) *why = "line " + std::to_string(lineNo) + ": " + r;
    out.clear();
    return false;
  };
  std::size_t at = 0;
  // Uses <= so that the piece after the last line break gets its pass even when empty. When no
  // break is left, at becomes size + 1, which ends the loop.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    std::size_t first = raw.find_first_not_of(" \t\r");
    // Skipped lines have already been counted, so reported numbers match the text. Two slashes
    // after other tokens do not start a comment.
    if (first == std::string_view::npos || raw.substr(first).starts_with("//")) continue;
    if (!Tokenize(raw, tokens, reason)) return fail(reason);
    Line l(tokens, reason);
    std::string key;
    if (!l.Word(key, "a keyword")) return fail(reason);
    if (!inDialog) {
      if (key != "dialogex" && key != "dialog") return fail("expected dialogex or dialog, found " + key);
      // The previous template was moved out at its end line, so each one starts from a fresh
      // object.
      current = DialogSource{};
      current.dialog.extended = key == "dialogex";
      current.line = lineNo;
      std::string name, word;
      if (!l.Word(name, "the template's id")) return fail(reason);
      if (!ParseName(name, current.name)) return fail(name + " is neither a number from 1 to 65535 nor a name");
      if (!l.Word(word, "language") || word != "language") return fail("expected language after the id");
      if (!l.Number(current.language, "language", 0, 0xFFFF)) return fail(reason);
      if (!l.AtEnd()) return fail("unexpected text after the language");
      inDialog = true;
      controls = false;
      hasFont = false;
      continue;
    }
    DialogTemplate& d = current.dialog;
    bool ok = true;
    if (key == "end") {
      if (!l.AtEnd()) return fail("unexpected text after end");
      // This can only be checked at the end, because the style and font lines may come in either
      // order.
      if ((d.style & DS_SETFONT) && !hasFont) return fail("the style has DS_SETFONT but there is no font line");
      out.push_back(std::move(current));
      inDialog = false;
      continue;
    }
    if (key == "control") {
      controls = true;
      DialogItem item;
      ok = ParseControl(l, d.extended, item);
      d.items.push_back(std::move(item));
    } else if (controls) {
      return fail(key + " after the first control: the dialog's lines come first");
    } else if (key == "style") {
      ok = l.Style(d.style);
      // Style has just overwritten the value, so the bit set by an earlier font line must be put
      // back.
      if (hasFont) d.style |= DS_SETFONT;
    } else if (key == "exstyle") {
      ok = l.Style(d.exStyle);
    } else if (key == "help" && d.extended) {
      ok = l.Number(d.helpId, "help id", 0, 0xFFFFFFFFll);
    } else if (key == "caption") {
      ok = l.String(d.title, "the caption");
    } else if (key == "menu") {
      ok = l.Field(d.menu, "the menu");
    } else if (key == "class") {
      ok = l.Field(d.windowClass, "the window class");
    } else if (key == "font") {
      ok = l.Number(d.pointSize, "point size", 1, 0xFFFF) && l.String(d.typeface, "the typeface");
      if (ok && d.extended) {
        // These values stand when nothing follows the typeface. If anything does, all three
        // numbers must be there, in this order.
        d.weight = 400;
        d.italic = 0;
        d.charset = 1;
        if (!l.AtEnd())
          ok = l.Number(d.weight, "weight", 0, 1000) && l.Number(d.italic, "italic", 0, 1) &&
               l.Number(d.charset, "charset", 0, 255);
      }
      d.style |= DS_SETFONT;
      hasFont = true;
    } else if (key == "rect") {
      ok = l.Number(d.x, "x", -32768, 32767) && l.Number(d.y, "y", -32768, 32767) &&
           l.Number(d.cx, "width", 0, 32767) && l.Number(d.cy, "height", 0, 32767);
    } else {
      return fail("unknown line " + key);
    }
    if (!ok) return fail(reason);
    // Catches what the branch left unread, such as a weight after the font of a plain dialog.
    if (!l.AtEnd()) return fail("unexpected text at the end of the " + key + " line");
  }
  if (inDialog) return fail("the template of line " + std::to_string(current.line) + " has no end");
  return true;
}

// Optional lines with a zero or empty value are left out. The controls must come last, since
// ParseDialogText refuses the dialog's other lines after the first of them.
std::string PrintDialogText(const ResourceId& name, WORD language, const DialogTemplate& d) {
  std::string out = (d.extended ? "dialogex " : "dialog ") + qv::platform::ResourceNameText(name) + " language " +
                    Num(language) + "\n";
  out += "style " + DialogStyleText(d.style) + "\n";
  if (d.exStyle) out += "exstyle " + ExStyleText(d.exStyle) + "\n";
  if (d.extended && d.helpId) out += "help " + Num(d.helpId) + "\n";
  if (!d.title.empty()) out += "caption " + QuoteText(d.title) + "\n";
  if (!d.menu.Empty()) out += "menu " + FieldText(d.menu) + "\n";
  if (!d.windowClass.Empty()) out += "class " + FieldText(d.windowClass) + "\n";
  // The style bit decides, not the typeface: reading a font line would set the bit, and the bit
  // without a font line is refused.
  if (d.style & DS_SETFONT) {
    out += "font " + Num(d.pointSize) + " " + QuoteText(d.typeface);
    if (d.extended) out += " " + Num(d.weight) + " " + Num(d.italic) + " " + Num(d.charset);
    out += "\n";
  }
  out += "rect " + Num(d.x) + " " + Num(d.y) + " " + Num(d.cx) + " " + Num(d.cy) + "\n";
  for (const DialogItem& item : d.items) {
    out += "control " + ClassText(item.windowClass) + " " + IdText(item.id, d.extended) + " " + FieldText(item.text) +
           " " + ControlStyleText(item.style, item.windowClass) + " " + Num(item.x) + " " + Num(item.y) + " " +
           Num(item.cx) + " " + Num(item.cy);
    if (item.exStyle) out += " exstyle " + ExStyleText(item.exStyle);
    // Written for the extended layout only, as ParseControl rejects the keyword in a plain one.
    if (d.extended && item.helpId) out += " help " + Num(item.helpId);
    if (!item.creationData.empty()) {
      out += " data ";
      for (BYTE b : item.creationData) {
        // Room for two digits and the terminator. No spaces go between bytes, because Bytes reads
        // the data as a single word.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        out += hex;
      }
    }
    out += "\n";
  }
  return out + "end\n";
}

// Remembers the first item with each id and returns at the first repeat, so further clashes go
// unmentioned. Positions count from 0: ids 5, 7, 5 name items 0 and 2.
std::optional<std::string> DuplicateControlId(const DialogTemplate& d) {
  std::map<DWORD, std::size_t> seen;
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    const DWORD id = d.items[i].id;
    if (id == (d.extended ? kNoId : DWORD{kNoPlainId})) continue;
    auto [it, added] = seen.emplace(id, i);
    if (!added)
      return "control id " + Num(id) + " is used by items " + Num(static_cast<long long>(it->second)) + " and " +
             Num(static_cast<long long>(i));
  }
  return std::nullopt;
}

}  // namespace rctool
