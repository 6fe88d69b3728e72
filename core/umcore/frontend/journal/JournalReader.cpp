/*
 * Parses a captured journal back into records and turns each record into one line of text, with
 * any inconsistency shown in that line. ReadJournalPieceFile splits the file into pieces and feeds
 * them to CJournalReader::AddPiece, which joins records that span pieces; Finish must follow the
 * last piece, as only it notices a record left open. Framing errors stop the reader for good,
 * whereas milder ones are just listed as problems. DescribeJournalRecord works on one record at a
 * time and shares no state with the reader.
 */
#include "journal/JournalReader.h"

#include <cinttypes>
#include <cstdio>
#include <cstdarg>
#include <cstring>

namespace {

// The stream's own constants, spelled out here rather than taken from the writer.
constexpr uint32_t kTag = 0x4A774864;  // bytes 'd' 'H' 'w' 'J'
constexpr size_t kHeader = 12;
constexpr size_t kBitsHeader = 20;
constexpr uint8_t kTypeBitmapBits = 4;
constexpr size_t kMaxPiece = 0x20000;

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  // Longer results are cut at 511 characters, which is why document text and names are joined on
  // outside this function.
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  return buf;
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

uint32_t JournalU32(const std::vector<uint8_t>& rec, size_t offset) {
  // The second test catches an offset so large that adding 4 wraps round. A read outside the
  // record yields 0, the same as a stored zero, so callers check the length first where the
  // difference matters.
  if (offset + 4 > rec.size() || offset + 4 < offset) return 0;
  return Le32(rec.data() + offset);
}

int32_t JournalI32(const std::vector<uint8_t>& rec, size_t offset) {
  return static_cast<int32_t>(JournalU32(rec, offset));
}

uint16_t JournalU16(const std::vector<uint8_t>& rec, size_t offset) {
  if (offset + 2 > rec.size() || offset + 2 < offset) return 0;
  return static_cast<uint16_t>(rec[offset] | rec[offset + 1] << 8);
}

float JournalF32(const std::vector<uint8_t>& rec, size_t offset) {
  const uint32_t u = JournalU32(rec, offset);
  float f;
  std::memcpy(&f, &u, sizeof(f));
  return f;
}

void CJournalReader::Problem(const std::string& what) { m_problems.push_back(what); }

// Takes the next piece in order: first it completes the record left open by earlier pieces, then
// it reads records from the rest. It returns false once the framing is lost, and every later call
// then fails at once, since record starts can no longer be found. Problems that leave the framing
// intact, such as a nonzero padding byte, still return true.
bool CJournalReader::AddPiece(const uint8_t* data, size_t size) {
  if (m_failed) return false;
  const size_t piece = m_piece++;
  // An oversized piece is reported but still parsed.
  if (size > kMaxPiece) Problem(Format("piece %zu: %zu bytes, more than a buffer", piece, size));
  if (!data) size = 0;
  size_t pos = 0;

  if (m_haveOpen) {
    // A record of 100 bytes with 60 already held needs 40: a piece of 30 is taken whole and the
    // record stays open, while a piece of 50 gives 40 and parsing goes on at position 40.
    const size_t need = m_open.cbSize - m_open.bytes.size();
    const size_t take = need < size ? need : size;
    m_open.bytes.insert(m_open.bytes.end(), data, data + take);
    ++m_open.pieces;
    pos = take;
    if (m_open.bytes.size() < m_open.cbSize) return true;
    m_records.push_back(std::move(m_open));
    // The moved-from record is replaced by a fresh one, so no old sizes or counts remain.
    m_open = JOURNAL_READ_RECORD{};
    m_haveOpen = false;
  }

  while (pos < size) {
    // Padding is counted from the start of the piece, matching a writer that aligns within its
    // buffer: after a record ending at 13, bytes 13 to 15 must be zero and the next header is at
    // 16.
    const size_t aligned = (pos + 3) & ~static_cast<size_t>(3);
    for (size_t i = pos; i < aligned && i < size; ++i) {
      if (data[i] != 0) {
        Problem(Format("piece %zu offset %zu: padding byte 0x%02x is not zero", piece, i, data[i]));
        // One report per gap is enough; the rest of the padding is not looked at.
        break;
      }
    }
    pos = aligned;
    if (pos >= size) break;
    const size_t remaining = size - pos;
    // A header may not be split between pieces; only the bytes after it may continue in the next
    // one.
    if (remaining < kHeader) {
      Problem(Format("piece %zu offset %zu: %zu bytes left, too few for a record header", piece, pos, remaining));
      m_failed = true;
      return false;
    }
    const uint8_t* h = data + pos;
    if (Le32(h) != kTag) {
      Problem(Format("piece %zu offset %zu: no record tag (0x%08" PRIx32 ")", piece, pos, Le32(h)));
      m_failed = true;
      return false;
    }
    JOURNAL_READ_RECORD rec;
    rec.cbSize = Le32(h + 4);
    rec.bType = h[8];
    rec.bFlags = h[9];
    rec.wReserved = static_cast<uint16_t>(h[10] | h[11] << 8);
    rec.piece = piece;
    rec.offset = static_cast<uint32_t>(pos);
    // A size below 12 could not even cover the header, and a size of 0 would keep pos from moving
    // on.
    if (rec.cbSize < kHeader) {
      Problem(Format("piece %zu offset %zu: record size %" PRIu32 " below its header", piece, pos, rec.cbSize));
      m_failed = true;
      return false;
    }
    // For this type the whole 20-byte fixed part, with the id and the bit count, must lie in the
    // first piece. Both the piece's remainder and the record's own size are tested.
    if (rec.bType == kTypeBitmapBits && (remaining < kBitsHeader || rec.cbSize < kBitsHeader)) {
      Problem(Format("piece %zu offset %zu: bitmap bits header split or short", piece, pos));
      m_failed = true;
      return false;
    }
    if (rec.wReserved != 0) Problem(Format("piece %zu offset %zu: reserved header word not zero", piece, pos));
    const size_t take = rec.cbSize < remaining ? rec.cbSize : remaining;
    rec.bytes.assign(h, h + take);
    pos += take;
    // The record goes on in the next piece, so this one is used up and the partial record waits in
    // m_open.
    if (take < rec.cbSize) {
      m_open = std::move(rec);
      m_haveOpen = true;
      break;
    }
    m_records.push_back(std::move(rec));
  }
  return true;
}

// Ends the stream. An open record is reported once and marks the reader as failed, so a second
// call still returns false without repeating the report.
bool CJournalReader::Finish() {
  if (m_haveOpen) {
    Problem(Format("record at piece %zu offset %" PRIu32 " incomplete: %zu of %" PRIu32 " bytes", m_open.piece,
                   m_open.offset, m_open.bytes.size(), m_open.cbSize));
    m_haveOpen = false;
    m_failed = true;
  }
  return !m_failed;
}

// Each piece is stored as a little-endian u32 byte count followed by its bytes. The return value
// speaks only for this outer layout: AddPiece's result is not looked at, so the caller has to ask
// the reader, through Finish, whether the records themselves were sound.
bool ReadJournalPieceFile(const std::vector<uint8_t>& file, CJournalReader& reader, std::string* error) {
  size_t pos = 0;
  while (pos < file.size()) {
    if (file.size() - pos < 4) {
      if (error) *error = Format("piece file: %zu stray bytes at the end", file.size() - pos);
      return false;
    }
    const uint32_t n = Le32(file.data() + pos);
    pos += 4;
    // The count is compared with what is left, not added to pos, so a huge count cannot wrap
    // round.
    if (n > file.size() - pos) {
      if (error) *error = Format("piece file: piece of %" PRIu32 " bytes runs past the end", n);
      return false;
    }
    reader.AddPiece(file.data() + pos, n);
    pos += n;
  }
  return true;
}

// ---- Record descriptions ----

namespace {

// Collects the text of one record: fields go to m_s, complaints to m_bad, and Done joins the two.
// It holds a reference to the record's bytes, so the record must outlive it. The offsets passed in
// count from the start of the record, header included.
class Line {
 public:
  explicit Line(const JOURNAL_READ_RECORD& r) : m_r(r.bytes) {}
  void Add(const std::string& s) {
    m_s += ' ';
    m_s += s;
  }
  void U(const char* name, size_t off) { Add(Format("%s=%" PRIu32, name, JournalU32(m_r, off))); }
  void I(const char* name, size_t off) { Add(Format("%s=%" PRId32, name, JournalI32(m_r, off))); }
  void X(const char* name, size_t off) { Add(Format("%s=0x%" PRIx32, name, JournalU32(m_r, off))); }
  void F(const char* name, size_t off) { Add(Format("%s=%g", name, static_cast<double>(JournalF32(m_r, off)))); }
  void Rect(const char* name, size_t off) {
    Add(Format("%s=(%" PRId32 ",%" PRId32 ",%" PRId32 ",%" PRId32 ")", name, JournalI32(m_r, off),
               JournalI32(m_r, off + 4), JournalI32(m_r, off + 8), JournalI32(m_r, off + 12)));
  }
  void Point(const char* name, size_t off) {
    Add(Format("%s=(%" PRId32 ",%" PRId32 ")", name, JournalI32(m_r, off), JournalI32(m_r, off + 4)));
  }
  // Complaints pile up instead of replacing each other, so one line can show several faults.
  void Bad(const std::string& why) {
    if (!m_bad.empty()) m_bad += "; ";
    m_bad += why;
  }
  // A UTF-16 string of at most maxUnits units (stopping at NUL), ASCII kept, others as \uXXXX.
  std::string Text(size_t off, size_t maxUnits) const {
    std::string out;
    // The bound on the record's size stops the loop even when maxUnits reaches past the end; an
    // odd last byte is ignored.
    for (size_t i = 0; i < maxUnits && off + 2 * i + 2 <= m_r.size(); ++i) {
      const uint16_t c = JournalU16(m_r, off + 2 * i);
      if (c == 0) break;
      // Quotes and backslashes are escaped as well, so the text cannot end its own quotation or be
      // mistaken for an escape.
      if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
        out += static_cast<char>(c);
      } else {
        out += Format("\\u%04x", c);
      }
    }
    return out;
  }
  std::string Done() const { return m_bad.empty() ? m_s : m_s + " BAD(" + m_bad + ")"; }

 private:
  const std::vector<uint8_t>& m_r;
  std::string m_s;
  std::string m_bad;
};

// Walks path blocks from off up to the block flagged last; returns the offset after it, or 0
// when the blocks run past end.
size_t WalkPath(const std::vector<uint8_t>& r, size_t off, size_t end, uint32_t* blocks, uint32_t* points) {
  *blocks = 0;
  *points = 0;
  // Each block has an 8-byte head, flags and point count, then 8 bytes per point.
  while (off + 8 <= end) {
    const uint32_t flags = JournalU32(r, off);
    const uint32_t n = JournalU32(r, off + 4);
    // Dividing the room left avoids overflow in n * 8: with 24 bytes left, (24 - 8) / 8 allows at
    // most two points.
    if (n > (end - off - 8) / 8) return 0;
    off += 8 + 8 * static_cast<size_t>(n);
    ++*blocks;
    *points += n;
    // Bit 0x100 marks the last block. A successful return is at least 8, so 0 is free to mean
    // failure, including a path that ends without this mark.
    if (flags & 0x100) return off;
  }
  return 0;
}

void DescribePath(Line& line, const std::vector<uint8_t>& r, size_t start, size_t end) {
  uint32_t blocks = 0;
  uint32_t points = 0;
  const size_t after = WalkPath(r, start, end, &blocks, &points);
  if (!after) {
    line.Bad("path blocks run past their end or have no last block");
    return;
  }
  line.Add(Format("blocks=%" PRIu32 " points=%" PRIu32, blocks, points));
  // Valid blocks may still stop short of the end; the leftover bytes are reported.
  if (after != end) line.Bad(Format("path ends at %zu, not %zu", after, end));
}

void Expect(Line& line, size_t size, size_t expected) {
  if (size != expected) line.Bad(Format("size %zu, fields give %zu", size, expected));
}

std::string EscapeFlags(uint32_t f) {
  static const struct {
    uint32_t bit;
    const char* name;
  } names[] = {{0x1, "PASSTHROUGH"},   {0x2, "PS_PASSTHROUGH"}, {0x4, "PS_DATA"},        {0x8, "EPS"},
               {0x10, "EPS_ON"},       {0x20, "FIRST"},         {0x40, "LAST"},          {0x80, "DOWNLOADHEADER"},
               {0x100, "CLIP_TO_PATH"}, {0x200, "BEGIN_PATH"},  {0x400, "END_PATH"},     {0x1000, "SPCLPASSTHROUGH2"},
               {0x4000, "INJECTION"}};
  std::string s;
  uint32_t known = 0;
  for (const auto& n : names) {
    known |= n.bit;
    if (f & n.bit) {
      if (!s.empty()) s += '|';
      s += n.name;
    }
  }
  // Bits without a name are shown together in hex, so nothing is lost: 0x801 gives
  // "PASSTHROUGH|0x800".
  if (f & ~known) s += Format("%s0x%" PRIx32, s.empty() ? "" : "|", f & ~known);
  return s.empty() ? "0" : s;
}

}  // namespace

// Prints type, size and flags, then the fields of the record's type, and checks that lengths and
// offsets inside the record agree with its size. A case that cannot go on leaves the switch early,
// so what was gathered up to then is still returned together with its complaint.
std::string DescribeJournalRecord(const JOURNAL_READ_RECORD& rec) {
  const std::vector<uint8_t>& r = rec.bytes;
  const size_t size = r.size();
  static const char* const names[] = {
      nullptr,        "START_DOC",    nullptr,          "BITMAP",      "BITMAP_BITS",    "FONT",
      "CLIP",         "BRUSH",        "XLATE",          "ESCAPE",      "TRUETYPE_FILE",  nullptr,
      nullptr,        nullptr,        nullptr,          nullptr,       nullptr,          nullptr,
      nullptr,        nullptr,        "TEXTOUT",        "STRETCHBLT",  "BITBLT",         nullptr,
      "LINETO",       "FILLPATH",     "STROKEPATH",     "STROKEANDFILLPATH", "PAINT",    "STRETCHBLTROP"};
  // Both a type past the table and a null gap in it fall back to the number, for example "type2".
  const char* name = rec.bType < sizeof(names) / sizeof(names[0]) ? names[rec.bType] : nullptr;
  std::string head = name ? std::string("JREC_") + name : Format("type%u", rec.bType);
  head += Format(" size=%" PRIu32 " flags=0x%02x", rec.cbSize, rec.bFlags);
  Line line(rec);
  if (size != rec.cbSize) line.Bad(Format("only %zu bytes read", size));

  // The fixed part each type needs before its fields can be read.
  auto need = [&](size_t fixed) {
    // After a false result the case must break, because reads past the end would show as zeros
    // that look like real values.
    if (size < fixed) {
      line.Bad(Format("shorter than its %zu-byte fixed part", fixed));
      return false;
    }
    return true;
  };

  switch (rec.bType) {
    case 1:  // start of document
      if (!need(536)) break;
      line.Add("name=\"" + line.Text(12, 260) + "\"");
      {
        const size_t dm = size - 536;
        line.Add(Format("devmode=%zu", dm));
        // dmSize and dmDriverExtra are the 16-bit words at 68 and 70 of a DEVMODEW, so 72 bytes
        // are the least that let both be read.
        if (dm >= 72) {
          const uint32_t dmSize = JournalU16(r, 536 + 68);
          const uint32_t dmExtra = JournalU16(r, 536 + 70);
          line.Add(Format("dmSize=%" PRIu32 " dmDriverExtra=%" PRIu32, dmSize, dmExtra));
          if (dmSize + dmExtra != dm) line.Bad("DEVMODE sizes disagree with the record");
        } else if (dm != 0) {
          line.Bad("DEVMODE shorter than its public part");
        }
        // The name field has 260 units from offset 12, and its last unit, at 530, must be the NUL.
        if (JournalU16(r, 12 + 2 * 259) != 0) line.Bad("document name not terminated");
      }
      break;
    case 3:  // bitmap
      if (!need(36)) break;
      line.U("id", 12);
      line.I("cx", 16);
      line.I("cy", 20);
      {
        // Several values share this word: format in bits 0 to 7, surface type in 8 to 15, bitmap
        // flags in 16 to 25, and two marks in bits 26 and 27. For example, 0x04010006 prints
        // format=6 stype=0 fj=0x1 +getpalette.
        const uint32_t f = JournalU32(r, 24);
        line.Add(Format("format=%" PRIu32 " stype=%" PRIu32 " fj=0x%" PRIx32 "%s%s", f & 0xFF, (f >> 8) & 0xFF,
                        (f >> 16) & 0x03FF, (f & 0x04000000) ? " +getpalette" : "",
                        (f & 0x08000000) ? " +bitfields" : ""));
        const uint32_t ref = JournalU32(r, 28);
        const uint32_t cb = JournalU32(r, 32);
        line.I("palref", 28);
        line.U("palsize", 32);
        // A reference of 36 is the offset just behind the fixed part, so the palette is in this
        // record and its bytes count towards the size. With any other value the record must end at
        // 36.
        if (ref == 36) {
          if (cb == 0 || cb % 4) line.Bad("palette size not a non-zero multiple of 4");
          Expect(line, size, 36 + static_cast<size_t>(cb));
        } else {
          Expect(line, size, 36);
        }
      }
      break;
    case 4:  // bitmap bits
      if (!need(20)) break;
      line.U("id", 12);
      line.U("bits", 16);
      Expect(line, size, 20 + static_cast<size_t>(JournalU32(r, 16)));
      break;
    case 5:  // font
      if (!need(92)) break;
      line.X("text", 12);
      line.U("id", 16);
      line.U("devfont", 20);
      line.Add(Format("xform=(%g,%g,%g,%g,%g,%g)", static_cast<double>(JournalF32(r, 24)),
                      static_cast<double>(JournalF32(r, 28)), static_cast<double>(JournalF32(r, 32)),
                      static_cast<double>(JournalF32(r, 36)), static_cast<double>(JournalF32(r, 40)),
                      static_cast<double>(JournalF32(r, 44))));
      line.I("upem", 48);
      line.U("charset", 52);
      line.I("avgwidth", 56);
      line.X("pitch", 60);
      line.U("weight", 64);
      line.X("fontflags", 72);
      {
        static const char* const nameKeys[] = {"family", "style", "face", "unique"};
        for (int i = 0; i < 4; ++i) {
          const uint32_t off = JournalU32(r, 76 + 4 * i);
          // An offset of 0 means the font record has no such name, which is not an error.
          if (!off) continue;
          // Names start behind the 92-byte fixed part; this check also keeps size - off below from
          // going negative.
          if (off < 92 || off >= size) {
            line.Bad(Format("%s name offset %" PRIu32 " outside the names", nameKeys[i], off));
            continue;
          }
          line.Add(Format("%s=\"", nameKeys[i]) + line.Text(off, (size - off) / 2) + "\"");
        }
      }
      break;
    case 6:  // clip
      if (!need(48)) break;
      line.I("id", 12);
      line.Rect("bounds", 16);
      line.U("data", 32);
      line.U("curves", 36);
      line.X("pathfmt", 40);
      line.U("kind", 44);
      {
        const size_t data = JournalU32(r, 32);
        Expect(line, size, 48 + data);
        // Without matching sizes the rectangles or path blocks cannot be located reliably, so they
        // are not described.
        if (size != 48 + data) break;
        if (JournalU32(r, 44) == 1) {
          if (data % 16) line.Bad("rectangle data not a multiple of 16");
          line.Add(Format("rects=%zu", data / 16));
          // Only the first eight rectangles are printed, to keep the line short; the count above
          // covers them all.
          for (size_t i = 0; i < data / 16 && i < 8; ++i) line.Rect("r", 48 + 16 * i);
        } else if (JournalU32(r, 44) == 2) {
          DescribePath(line, r, 48, size);
        } else {
          line.Bad("unknown clip kind");
        }
      }
      break;
    case 7:  // brush
      if (!need(24)) break;
      line.X("id", 12);
      line.I("target", 16);
      line.U("kind", 20);
      // Kinds 0 to 5 carry just two colours and have a fixed 32 bytes; kind 6 carries a bitmap
      // with its own palette.
      if (JournalU32(r, 20) <= 5) {
        if (!need(32)) break;
        line.X("fore", 24);
        line.X("back", 28);
        Expect(line, size, 32);
      } else if (JournalU32(r, 20) == 6) {
        if (!need(52)) break;
        line.U("bpp", 24);
        line.U("table", 32);
        line.I("cx", 36);
        line.I("cy", 40);
        line.U("bits", 44);
        line.Add(Format("palsize=%u", JournalU16(r, 48)));
        // Palette and bits follow the 52-byte fixed part: a palette of 8 bytes and 32 bytes of
        // bits make 92.
        Expect(line, size, 52 + static_cast<size_t>(JournalU16(r, 48)) + JournalU32(r, 44));
      } else {
        line.Bad("unknown brush kind");
      }
      break;
    case 8:  // colour translation
      if (!need(24)) break;
      line.U("bitmap", 12);
      line.X("flxlate", 16);
      line.U("entries", 20);
      Expect(line, size, 24 + 4 * static_cast<size_t>(JournalU32(r, 20)));
      break;
    case 9:  // escape
      if (!need(36)) break;
      line.Add("escflags=" + EscapeFlags(JournalU32(r, 12)));
      line.U("point", 16);
      line.Add(Format("word=%u", JournalU16(r, 20)));
      line.U("total", 24);
      line.U("chunk", 28);
      line.U("at", 32);
      Expect(line, size, 36 + static_cast<size_t>(JournalU32(r, 28)));
      // The sum is formed in 64 bits so that it cannot wrap. With a total of 120, a chunk of 50 at
      // 100 is reported because it would end at 150.
      if (static_cast<uint64_t>(JournalU32(r, 32)) + JournalU32(r, 28) > JournalU32(r, 24))
        line.Bad("chunk runs past the escape's data");
      break;
    case 10:  // font file
      if (!need(20)) break;
      line.U("font", 12);
      line.U("file", 16);
      Expect(line, size, 20 + static_cast<size_t>(JournalU32(r, 16)));
      break;
    case 20:  // text
      if (!need(84)) break;
      {
        line.Rect("box", 12);
        line.X("textflags", 28);
        line.I("target", 32);
        line.U("font", 36);
        line.I("clip", 40);
        line.U("extra", 44);
        line.U("glyphs", 48);
        line.X("fore", 52);
        line.X("opaque", 56);
        line.Point("brushorg", 60);
        line.X("mix", 68);
        const size_t c = JournalU32(r, 48);
        const size_t extra = JournalU32(r, 44);
        const size_t dpPos = JournalU32(r, 72);
        const size_t dpExtra = JournalU32(r, 76);
        const size_t dpOpaque = JournalU32(r, 80);
        // An absurd count is refused here, before it is used in the offsets below.
        if (c > size) {
          line.Bad("glyph count beyond the record");
          break;
        }
        line.Add("text=\"" + line.Text(84, c) + "\"");
        if (dpPos != 84 + 2 * c) line.Bad("positions offset");
        // Each glyph takes 10 bytes, a 2-byte unit and an 8-byte position, with all units first.
        // Three glyphs put the positions at 90 and the end at 114; one extra rectangle moves the
        // end to 130.
        size_t expected = 84 + 10 * c;
        if (dpExtra) {
          if (dpExtra != expected) line.Bad("extra rectangles offset");
          expected += 16 * extra;
        } else if (extra) {
          line.Bad("extra rectangles counted but no offset");
        }
        // The opaque rectangle comes after the extra ones, so its expected offset is the running
        // total so far.
        if (dpOpaque) {
          if (dpOpaque != expected) line.Bad("opaque rectangle offset");
          expected += 16;
        }
        Expect(line, size, expected);
        // The size is tested again because a record with wrong lengths still gets here.
        if (c && size >= 84 + 10 * c) line.Point("first", 84 + 2 * c);
        if (dpOpaque && size >= dpOpaque + 16) line.Rect("opaquerect", dpOpaque);
      }
      break;
    case 21:  // stretch
    case 29:  // stretch with raster operation
      {
        // The raster-operation form adds two 4-byte fields, brush and rop4, and is otherwise laid
        // out alike.
        const size_t fixed = rec.bType == 21 ? 100 : 108;
        if (!need(fixed)) break;
        line.Rect("bounds", 12);
        line.I("target", 28);
        line.I("source", 32);
        line.I("mask", 36);
        line.I("clip", 40);
        line.Rect("src", 44);
        line.Rect("dest", 60);
        line.Point("htorg", 76);
        line.Point("maskorg", 84);
        line.U("mode", 92);
        line.U("ca", 96);
        if (rec.bType == 29) {
          line.X("brush", 100);
          line.X("rop4", 104);
        }
        const uint32_t ca = JournalU32(r, 96);
        // The 24-byte colour adjustment is optional; when present it must follow the fixed part
        // directly.
        if (ca && ca != fixed) line.Bad("colour adjustment offset");
        Expect(line, size, fixed + (ca ? 24 : 0));
      }
      break;
    case 22:  // bit-block transfer
      if (!need(92)) break;
      line.Rect("bounds", 12);
      line.I("target", 28);
      line.I("source", 32);
      line.I("mask", 36);
      line.X("brush", 40);
      line.I("clip", 44);
      line.Rect("dest", 48);
      line.Point("src", 64);
      line.Point("maskorg", 72);
      line.Point("brushorg", 80);
      line.X("rop4", 88);
      Expect(line, size, 92);
      break;
    case 24:  // line
      if (!need(60)) break;
      line.Rect("bounds", 12);
      line.I("target", 28);
      line.I("clip", 32);
      line.X("brush", 36);
      line.Add(Format("from=(%" PRId32 ",%" PRId32 ") to=(%" PRId32 ",%" PRId32 ")", JournalI32(r, 40),
                      JournalI32(r, 44), JournalI32(r, 48), JournalI32(r, 52)));
      line.X("mix", 56);
      Expect(line, size, 60);
      break;
    case 25:  // fill
      if (!need(60)) break;
      line.Rect("bounds", 12);
      line.I("target", 28);
      line.I("clip", 32);
      line.X("brush", 36);
      line.Point("brushorg", 40);
      line.U("curves", 48);
      line.X("pathfmt", 52);
      line.X("mix", 56);
      // There is no stored path length: the path must fill the record exactly from 60 on.
      DescribePath(line, r, 60, size);
      break;
    case 26:  // stroke
    case 27:  // stroke and fill
      {
        const bool both = rec.bType == 27;
        const size_t fixed = both ? 84 : 80;
        if (!need(fixed)) break;
        const size_t d = both ? 4 : 0;  // fields after the fill brush move by 4
        line.Rect("bounds", 12);
        line.I("target", 28);
        line.I("clip", 32);
        line.X(both ? "strokebrush" : "brush", 36);
        if (both) line.X("fillbrush", 40);
        line.Point("brushorg", 40 + d);
        line.U("curves", 48 + d);
        line.X("linestyle", 52 + d);
        line.F("width", 56 + d);
        line.F("scale", 60 + d);
        line.F("miter", 64 + d);
        line.X("pathfmt", 68 + d);
        line.X("mix", 72 + d);
        const size_t dpStyle = JournalU32(r, 76 + d);
        line.U("style", 76 + d);
        // A style array, if there is one, takes the end of the record in 4-byte entries, so its
        // offset is also where the path must end. In a 120-byte record with the array at 112, the
        // path stops at 112 and two styles follow.
        if (dpStyle) {
          if (dpStyle < fixed || dpStyle > size || (size - dpStyle) % 4) {
            line.Bad("style array offset");
            break;
          }
          DescribePath(line, r, fixed, dpStyle);
          line.Add(Format("styles=%zu", (size - dpStyle) / 4));
        } else {
          DescribePath(line, r, fixed, size);
        }
      }
      break;
    case 28:  // paint
      if (!need(52)) break;
      line.Rect("bounds", 12);
      line.I("target", 28);
      line.I("clip", 32);
      line.X("brush", 36);
      line.Point("brushorg", 40);
      line.X("mix", 48);
      Expect(line, size, 52);
      break;
    default:
      // An unknown type is not marked BAD, as its size field is enough to step over it.
      line.Add("(unknown type, skipped)");
      break;
  }
  return head + line.Done();
}
