/*
 * Cuts a PCL5 byte stream into tokens, one for each call of Next, and prints tokens as lines of
 * text. Next picks a helper from two pieces of state, an unfinished escape sequence or HP-GL/2
 * mode, and from the byte at the read position; the helper fills the token and moves the position
 * on. A combined sequence spans several calls: its group is remembered and Parameter resumes where
 * it stopped. The first fault stores a message and moves the position to the end, so later calls
 * return false.
 */
#include "Pcl5Reader.h"

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace pcl {

namespace {

constexpr uint8_t ESC = 27;
// Numbers longer than this are not a sane PCL value.
constexpr size_t kMaxValue = 64;
// Data counts beyond this are refused rather than trusted.
constexpr int64_t kMaxData = 1 << 24;

// Plain ASCII ranges, so bytes from 128 up are not letters whatever the locale.
bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsAlpha(uint8_t c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }

std::string At(size_t pos) { return " at offset " + std::to_string(pos); }

}  // namespace

// strtod takes the longest numeric start, so "1.2.3", which Parameter's scan lets through, gives
// 1.2 and a lone sign gives 0.
double Pcl5Token::Number() const { return value.empty() ? 0.0 : std::strtod(value.c_str(), nullptr); }

int32_t Pcl5Token::Int() const {
  const double v = Number();
  // Casting a double beyond the 32-bit range is undefined, so both ends are limited first; the
  // negated test also catches NaN. In between the cast cuts toward zero: -2.7 gives -2.
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (v > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// The bytes are not copied, so they must outlive the reader.
Pcl5Reader::Pcl5Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

bool Pcl5Reader::Fail(const std::string& what) {
  // Built before m_pos moves to the end, so the message carries the offset reached when the fault
  // was found.
  m_error = what + At(m_pos);
  m_pos = m_size;
  return false;
}

bool Pcl5Reader::Next(Pcl5Token& out) {
  if (!m_error.empty()) return false;
  out = Pcl5Token{};
  // Must come before the other tests: after a lower-case final letter the next bytes are another
  // parameter of the same group, not text or HP-GL/2.
  if (m_inSequence) return Parameter(out);
  if (m_hpgl) {
    // Separators between instructions.
    while (m_pos < m_size && (m_data[m_pos] == ';' || std::isspace(m_data[m_pos]) || m_data[m_pos] == ',')) ++m_pos;
    if (m_pos >= m_size) return false;
    // Escapes are still recognised in HP-GL/2 mode, since the command that leaves the mode is one
    // itself.
    if (m_data[m_pos] == ESC) return Escape(out);
    return HpglInstruction(out);
  }
  if (m_pos >= m_size) return false;
  const uint8_t c = m_data[m_pos];
  if (c == ESC) return Escape(out);
  out.offset = m_pos;
  if (c == '\f') {
    out.kind = Pcl5Token::FormFeed;
    ++m_pos;
    return true;
  }
  // The byte at m_pos is neither ESC nor a form feed here, so the run holds at least one byte.
  // Carriage returns and line feeds stay in it.
  out.kind = Pcl5Token::Text;
  while (m_pos < m_size && m_data[m_pos] != ESC && m_data[m_pos] != '\f') out.data.push_back(m_data[m_pos++]);
  return true;
}

bool Pcl5Reader::Escape(Pcl5Token& out) {
  out.offset = m_pos;
  if (m_pos + 1 >= m_size) return Fail("escape at the end of the stream");
  const uint8_t c = m_data[m_pos + 1];
  if (c >= 0x30 && c <= 0x7E) {
    // Two-character escape (ESC E is the printer reset).
    out.kind = Pcl5Token::Command;
    out.group = std::string(1, static_cast<char>(c));
    m_pos += 2;
    // Without this, the bytes after a reset would be read as HP-GL/2 instructions.
    if (c == 'E') m_hpgl = false;
    return true;
  }
  if (c < 0x21 || c > 0x2F) return Fail("escape followed by byte " + std::to_string(c));
  m_pos += 2;
  m_group = std::string(1, static_cast<char>(c));
  // The second group character is optional: ESC&l2A has the group "&l", while in ESC%0B the digit
  // is outside the range and is left for Parameter.
  if (m_pos < m_size && m_data[m_pos] >= 0x60 && m_data[m_pos] <= 0x7E) m_group += static_cast<char>(m_data[m_pos++]);
  m_inSequence = true;
  m_firstParameter = true;
  return Parameter(out);
}

bool Pcl5Reader::Parameter(Pcl5Token& out) {
  out.kind = Pcl5Token::Command;
  out.offset = m_pos;
  out.group = m_group;
  out.combined = !m_firstParameter;
  m_firstParameter = false;
  size_t start = m_pos;
  if (m_pos < m_size && (m_data[m_pos] == '+' || m_data[m_pos] == '-')) ++m_pos;
  while (m_pos < m_size && (std::isdigit(m_data[m_pos]) || m_data[m_pos] == '.')) ++m_pos;
  if (m_pos - start > kMaxValue) return Fail("value too long");
  out.value.assign(reinterpret_cast<const char*>(m_data + start), m_pos - start);
  if (m_pos >= m_size) return Fail("escape sequence without its final letter");
  const uint8_t l = m_data[m_pos++];
  // A lower-case final letter keeps the sequence open: "x" (0x78) is stored as "X" (0x58) and
  // m_inSequence stays set, so the next call of Next comes back here. An upper-case one closes it.
  if (l >= 0x60 && l <= 0x7E) {
    out.letter = static_cast<char>(l - 0x20);
  } else if (l >= 0x40 && l <= 0x5E) {
    out.letter = static_cast<char>(l);
    m_inSequence = false;
  } else {
    return Fail("byte " + std::to_string(l) + " inside an escape sequence");
  }
  // W carries data; so do the raster planes of *b V and the transparent-print X of &p.
  if (out.letter == 'W' || (out.group == "*b" && out.letter == 'V') || (out.group == "&p" && out.letter == 'X')) {
    // An empty value counts as no data, and "12.5" as 12 bytes because strtoll stops at the point.
    // A number too long for 64 bits saturates and so still fails the limit below.
    const int64_t n = out.value.empty() ? 0 : std::strtoll(out.value.c_str(), nullptr, 10);
    if (n < 0 || n > kMaxData) return Fail("data count " + out.value);
    if (static_cast<size_t>(n) > m_size - m_pos) return Fail("data of " + out.value + " bytes runs past the end");
    out.data.assign(m_data + m_pos, m_data + m_pos + n);
    // Kept because m_pos is past the data by the time the checksum is tested, and its message
    // should point at the data's first byte.
    const size_t at = m_pos;
    m_pos += static_cast<size_t>(n);
    if (!Checksummed(out, at)) return false;
  }
  // The mode changes only once the command is complete, so it takes effect from the next token.
  if (out.group == "%" && out.letter == 'B') m_hpgl = true;
  if (out.group == "%" && (out.letter == 'A' || out.letter == 'X')) m_hpgl = false;
  return true;
}

// Font headers of formats 15 and 16 end with a checksum byte that brings the bytes from offset
// 64 on to 0 modulo 256; a class-15 character's checksum does the same from its size field (byte
// 4) on. A printer drops a font or character whose sum fails.
bool Pcl5Reader::Checksummed(const Pcl5Token& t, size_t at) {
  const std::vector<uint8_t>& d = t.data;
  auto fail = [&](const std::string& what) {
    m_error = what + At(at);
    m_pos = m_size;
    return false;
  };
  // The checksum byte is part of the sum, so a good block gives 0. The total cannot overflow:
  // kMaxData bytes of 255 make 4278190080, which fits in 32 bits.
  auto sum = [&](size_t from, size_t to) {
    unsigned s = 0;
    for (size_t i = from; i < to; ++i) s += d[i];
    return s % 256;
  };
  if (t.group == ")s" && d.size() >= 3 && (d[2] == 15 || d[2] == 16)) {
    const std::string what = "font header of format " + std::to_string(d[2]);
    if (d.size() <= 64) return fail(what + " ends before its checksum");
    if (const unsigned s = sum(64, d.size()); s != 0) {
      return fail(what + ": checksum fails, bytes 64 to " + std::to_string(d.size() - 1) + " sum to " +
                  std::to_string(s) + " modulo 256");
    }
  }
  if (t.group == "(s" && d.size() >= 4 && d[0] == 15 && d[1] == 0) {
    // The size is big-endian. With a size of 10 the data must hold at least 16 bytes, and bytes 4
    // to 15 are summed; bytes after those are ignored.
    const size_t size = d.size() >= 6 ? static_cast<size_t>((d[4] << 8) | d[5]) : 0;
    if (d.size() < 6 || 6 + size > d.size()) return fail("TrueType character shorter than its size");
    if (const unsigned s = sum(4, 6 + size); s != 0) {
      return fail("TrueType character: checksum fails, bytes 4 to " + std::to_string(5 + size) + " sum to " +
                  std::to_string(s) + " modulo 256");
    }
  }
  return true;
}

bool Pcl5Reader::HpglInstruction(Pcl5Token& out) {
  out.kind = Pcl5Token::Hpgl;
  out.offset = m_pos;
  // Next calls this only with a byte left to read, so the message can name that byte even when the
  // second letter is missing.
  if (m_pos + 1 >= m_size || !IsAlpha(m_data[m_pos]) || !IsAlpha(m_data[m_pos + 1])) {
    return Fail("HP-GL/2 instruction expected, byte " + std::to_string(m_data[m_pos]));
  }
  out.mnemonic = {static_cast<char>(std::toupper(m_data[m_pos])), static_cast<char>(std::toupper(m_data[m_pos + 1]))};
  m_pos += 2;
  // PE data is not a list of decimal parameters, and PeData consumes its own ";".
  if (out.mnemonic == "PE") return PeData(out);
  // Label text may hold ";" or ESC, so only m_labelEnd stops it. The terminator is consumed but
  // not stored.
  if (out.mnemonic == "LB") {
    while (m_pos < m_size && m_data[m_pos] != m_labelEnd) out.data.push_back(m_data[m_pos++]);
    if (m_pos >= m_size) return Fail("label without its terminator");
    ++m_pos;
  } else if (out.mnemonic == "DT") {
    // The new terminator is stored as its decimal code: DT# gives the parameter "35". Without a
    // character the terminator goes back to 3.
    if (m_pos < m_size && m_data[m_pos] != ';' && m_data[m_pos] != ESC) {
      m_labelEnd = m_data[m_pos];
      out.params.push_back(std::to_string(m_data[m_pos]));
      ++m_pos;
    } else {
      m_labelEnd = 3;
    }
  } else {
    while (m_pos < m_size) {
      while (m_pos < m_size && (m_data[m_pos] == ',' || m_data[m_pos] == ' ')) ++m_pos;
      if (m_pos >= m_size) break;
      const uint8_t c = m_data[m_pos];
      // A sign also starts a new parameter, so "10-5" is read as "10" and "-5" without a
      // separator.
      if (!(std::isdigit(c) || c == '-' || c == '+' || c == '.')) break;
      size_t start = m_pos++;
      while (m_pos < m_size && (std::isdigit(m_data[m_pos]) || m_data[m_pos] == '.')) ++m_pos;
      if (m_pos - start > kMaxValue) return Fail("HP-GL/2 number too long");
      out.params.emplace_back(reinterpret_cast<const char*>(m_data + start), m_pos - start);
    }
  }
  if (out.mnemonic == "IN") m_labelEnd = 3;
  // The ";" may be left out before a letter, an ESC or the end of the input.
  if (m_pos < m_size && m_data[m_pos] == ';') {
    out.closed = true;
    ++m_pos;
  } else if (m_pos < m_size && m_data[m_pos] != ESC && !IsAlpha(m_data[m_pos])) {
    return Fail("byte " + std::to_string(m_data[m_pos]) + " in the parameters of " + out.mnemonic);
  }
  return true;
}

// Numbers come as six-bit digits, lowest first; a byte from 191 up is the last digit. The lowest
// bit of the result is the sign. Bytes 71 and 194 give 8 + 3 * 64 = 200, which is the coordinate
// 100. Flags met on the way collect in next and apply to the pair being read only.
bool Pcl5Reader::PeData(Pcl5Token& out) {
  PePoint next;
  int64_t value = 0;
  int shift = 0;
  bool haveX = false;
  int64_t x = 0;
  bool fraction = false;
  while (m_pos < m_size) {
    const uint8_t c = m_data[m_pos];
    if (c == ';') {
      out.closed = true;
      ++m_pos;
      break;
    }
    if (c == ESC) break;
    ++m_pos;
    if (c == '<') {
      next.penUp = true;
    } else if (c == '=') {
      next.absolute = true;
    } else if (c == '>') {
      fraction = true;
    } else if (c == '7') {
      return Fail("7-bit PE data is not read");
    } else if ((c >= 63 && c <= 126) || (c >= 191 && c <= 254)) {
      const bool last = c >= 191;
      // A digit at shift 54 still fits, as it fills bits 54 to 59; the limit keeps the shift
      // inside int64_t.
      if (shift > 54) return Fail("PE number too long");
      value |= static_cast<int64_t>(last ? c - 191 : c - 63) << shift;
      shift += 6;
      if (!last) continue;
      const int64_t v = (value & 1) ? -(value >> 1) : (value >> 1);
      value = 0;
      shift = 0;
      if (fraction) {
        fraction = false;  // the fractional-bits count is not a coordinate
      } else if (!haveX) {
        x = v;
        haveX = true;
      } else {
        next.x = x;
        next.y = v;
        out.points.push_back(next);
        next = PePoint{};
        haveX = false;
      }
    } else if (!std::isspace(c)) {
      return Fail("byte " + std::to_string(c) + " in PE data");
    }
  }
  // Tests shift rather than value, since a started number may hold only zero digits so far.
  // Running out of input without ";" is accepted between pairs.
  if (shift != 0 || haveX) return Fail("PE data ends inside a coordinate pair");
  return true;
}

// Tokens read before a fault are still returned, so a caller must look at error to tell a full
// list from a cut one.
std::vector<Pcl5Token> ReadAllPcl5(const std::vector<uint8_t>& bytes, std::string* error) {
  std::vector<Pcl5Token> out;
  Pcl5Reader r(bytes.data(), bytes.size());
  Pcl5Token t;
  while (r.Next(t)) out.push_back(t);
  if (error != nullptr) *error = r.Error();
  return out;
}

namespace {

std::string Printable(const std::vector<uint8_t>& d, size_t limit) {
  std::string s = "\"";
  char b[8];
  for (size_t i = 0; i < d.size() && i < limit; ++i) {
    // Quotes and backslashes go out as hex too, so the closing quote and the escapes stay
    // unambiguous. The limit counts input bytes, not printed characters.
    if (d[i] >= 0x20 && d[i] < 0x7F && d[i] != '"' && d[i] != '\\') {
      s += static_cast<char>(d[i]);
    } else {
      std::snprintf(b, sizeof b, "\\x%02X", d[i]);
      s += b;
    }
  }
  if (d.size() > limit) s += "...";
  return s + "\"";
}

}  // namespace

std::string DumpPcl5Token(const Pcl5Token& t) {
  switch (t.kind) {
    case Pcl5Token::Text: return "text " + Printable(t.data, 64);
    case Pcl5Token::FormFeed: return "FF";
    case Pcl5Token::Command: {
      std::string s = t.group;
      // The letter is 0 for a two-character escape, which then prints as its group alone.
      if (t.letter != 0) s += " " + t.value + " " + std::string(1, t.letter);
      if (!t.data.empty()) s += " [" + std::to_string(t.data.size()) + ": " + Printable(t.data, 32) + "]";
      return s;
    }
    case Pcl5Token::Hpgl: {
      std::string s = "HPGL " + t.mnemonic;
      for (size_t i = 0; i < t.params.size(); ++i) s += (i ? "," : " ") + t.params[i];
      for (const PePoint& p : t.points) {
        s += " ";
        if (p.penUp) s += "<";
        if (p.absolute) s += "=";
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
      }
      if (t.mnemonic == "LB") s += " " + Printable(t.data, 64);
      if (t.closed) s += ";";
      return s;
    }
  }
  return {};
}

std::string DumpPcl5(const std::vector<uint8_t>& bytes) {
  std::string out;
  Pcl5Reader r(bytes.data(), bytes.size());
  Pcl5Token t;
  while (r.Next(t)) out += DumpPcl5Token(t) + "\n";
  if (!r.Error().empty()) out += "error: " + r.Error() + "\n";
  return out;
}

}  // namespace pcl
