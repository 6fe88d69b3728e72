/*
 * Turns big-endian font tables into host-order metrics, descriptor values scaled to thousandths of
 * an em, and a choice of outline kind. ReadFaceInfo drives the work, fetching tables through
 * ReadFontTable and picking fields out with bounded readers that yield 0 past the end. Order
 * matters: head supplies the unitsPerEm that scales OS/2, OS/2 supplies the weight and class
 * behind the flags, and hhea supplies the count that trims hmtx. GlyphWidth later works from that
 * trimmed hmtx.
 */
#include "PdfFontFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi.h"

namespace {

// Compares by subtraction once at is known to be in range, so a huge offset cannot wrap past the
// check. On failure v keeps the caller's value.
bool Be16(const std::vector<BYTE>& t, size_t at, WORD& v) {
  if (at > t.size() || t.size() - at < 2) return false;
  v = static_cast<WORD>((t[at] << 8) | t[at + 1]);
  return true;
}
bool Be32(const std::vector<BYTE>& t, size_t at, DWORD& v) {
  if (at > t.size() || t.size() - at < 4) return false;
  v = (static_cast<DWORD>(t[at]) << 24) | (static_cast<DWORD>(t[at + 1]) << 16) |
      (static_cast<DWORD>(t[at + 2]) << 8) | t[at + 3];
  return true;
}
SHORT S16(const std::vector<BYTE>& t, size_t at) {
  WORD v = 0;
  Be16(t, at, v);
  return static_cast<SHORT>(v);
}
WORD U16(const std::vector<BYTE>& t, size_t at) {
  WORD v = 0;
  Be16(t, at, v);
  return v;
}

// A name string taken as the low byte of each UTF-16 unit; stopAtSpace ends it at the first
// space (a PostScript or style name has none).
void CopyName(const std::vector<BYTE>& table, size_t at, WORD length, bool stopAtSpace, char* out, size_t size) {
  // Clearing the whole buffer and stopping one byte short of size keeps the result terminated. The
  // caller must have checked that at + length lies within the table.
  std::memset(out, 0, size);
  size_t n = 0;
  for (size_t k = 0; k + 1 < length && n + 1 < size; k += 2) {
    const char c = static_cast<char>(table[at + k + 1]);
    if (c == ' ' && stopAtSpace) break;
    if (c == 0) break;
    out[n++] = c;
  }
}

void ReadNames(qv::fonts::CTableSource& source, PDF_FACE_INFO& out) {
  const std::vector<BYTE> t = ReadFontTable(source, kTagName);
  const WORD count = U16(t, 2);
  const WORD storage = U16(t, 4);
  for (DWORD i = 0; i < count; ++i) {
    const size_t rec = 6 + static_cast<size_t>(i) * 12;
    if (rec + 12 > t.size()) break;
    // Takes Windows-platform (3), US English (0x0409) records. If an id occurs twice, the later
    // usable record overwrites the earlier one.
    if (U16(t, rec) != 3 || U16(t, rec + 4) != 0x0409) continue;
    const WORD id = U16(t, rec + 6);
    const WORD length = U16(t, rec + 8);
    const size_t at = static_cast<size_t>(storage) + U16(t, rec + 10);
    if (at > t.size() || t.size() - at < length) continue;
    if (id == 6) CopyName(t, at, length, true, out.desc.fontName, sizeof out.desc.fontName);
    else if (id == 1) CopyName(t, at, length, false, out.desc.fontFamily, sizeof out.desc.fontFamily);
    else if (id == 2) CopyName(t, at, length, true, out.metrics.styleName, sizeof out.metrics.styleName);
  }
}

// Metrics of a damaged face can fall outside the descriptor's 16-bit fields.
SHORT Clamp16(long v) { return static_cast<SHORT>(std::clamp<long>(v, -32768, 32767)); }

}  // namespace

std::vector<BYTE> ReadFontTable(qv::fonts::CTableSource& source, DWORD tag) {
  std::vector<BYTE> bytes;
  // A null buffer asks for the table's size; the second call fetches the bytes.
  const DWORD size = source.Read(tag, 0, nullptr, 0);
  if (size == GDI_ERROR || size == 0 || size > kMaxFontTable) return bytes;
  bytes.resize(size);
  const DWORD got = source.Read(tag, 0, bytes.data(), size);
  if (got == GDI_ERROR) bytes.clear();
  else if (got < size) bytes.resize(got);
  return bytes;
}

int ScaleToThousandths(long value, WORD unitsPerEm) {
  if (unitsPerEm == 0) return 0;
  // Working in double keeps the product from overflowing a 32-bit long. With 2048 units, 1536
  // gives 750; with 2000 units, -1 gives -0.5, which rounds to -1.
  const double v = static_cast<double>(value) * 1000.0 / unitsPerEm;
  return static_cast<int>(std::round(v));  // std::round is half away from zero
}

WORD GlyphWidth(const std::vector<BYTE>& hmtx, WORD unitsPerEm, WORD glyph) {
  const size_t metrics = hmtx.size() / 4;
  if (metrics == 0) return 0;
  // With two metrics, glyph 5 uses index 1 and so reads at byte 4.
  const size_t at = (glyph < metrics ? glyph : metrics - 1) * 4;
  const WORD advance = static_cast<WORD>((hmtx[at] << 8) | hmtx[at + 1]);
  const int w = ScaleToThousandths(advance, unitsPerEm);
  return static_cast<WORD>(w > 0xFFFF ? 0xFFFF : w);
}

void ReadFaceInfo(qv::fonts::CTableSource& source, bool trueTypeOutlines, bool singleByte, PDF_FACE_INFO& out) {
  out = PDF_FACE_INFO{};
  FONT_METRICS& m = out.metrics;
  PDF_FONT_DESC_VALUES& d = out.desc;
  ReadNames(source, out);

  int yMin = 0, yMax = 0;
  // Must precede OS/2: without head, unitsPerEm stays 0 and every scaled value becomes 0.
  if (const std::vector<BYTE> head = ReadFontTable(source, qv::fonts::kTagHead); !head.empty()) {
    m.unitsPerEm = U16(head, 18);
    m.indexToLocFormat = S16(head, 50);
    m.glyphDataFormat = U16(head, 52);
    d.bbox[0] = ScaleToThousandths(S16(head, 36), m.unitsPerEm);
    yMin = ScaleToThousandths(S16(head, 38), m.unitsPerEm);
    d.bbox[2] = ScaleToThousandths(S16(head, 40), m.unitsPerEm);
    yMax = ScaleToThousandths(S16(head, 42), m.unitsPerEm);
    d.bbox[1] = yMax;
    d.bbox[3] = yMin;
  }
  if (const std::vector<BYTE> os2 = ReadFontTable(source, qv::fonts::kTagOs2); !os2.empty()) {
    // These fields are copied raw, without a byte swap.
    if (os2.size() >= 42) std::memcpy(m.panose, os2.data() + 32, sizeof m.panose);
    if (os2.size() >= 32) std::memcpy(&m.sFamilyClass, os2.data() + 30, 2);
    if (os2.size() >= 64) std::memcpy(&m.fsSelection, os2.data() + 62, 2);
    d.fontWeight = U16(os2, 4);
    // The Windows ascent at 74 is unsigned, while the typographic descender at 70 is signed and
    // normally negative.
    d.ascent = Clamp16(ScaleToThousandths(U16(os2, 74), m.unitsPerEm));
    d.descent = Clamp16(ScaleToThousandths(S16(os2, 70), m.unitsPerEm));
    // Cap height and x-height exist from OS/2 version 2 on; older tables borrow the ascent as cap
    // height.
    if (U16(os2, 0) >= 2) {
      d.capHeight = Clamp16(ScaleToThousandths(S16(os2, 88), m.unitsPerEm));
      d.xHeight = Clamp16(ScaleToThousandths(S16(os2, 86), m.unitsPerEm));
    } else {
      d.capHeight = d.ascent;
      d.xHeight = 0;
    }
  } else {
    d.fontWeight = 400;
    d.ascent = Clamp16(yMax);
    d.descent = Clamp16(yMin);
    d.capHeight = Clamp16(yMax);
  }
  // Estimates stem width from weight: 400 gives 38 + 50 = 88, and 700 gives 116 + 50 = 166.
  const double stem = static_cast<double>(d.fontWeight) / 65.0;
  d.stemV = Clamp16(std::lround(stem * stem) + 50);

  if (const std::vector<BYTE> post = ReadFontTable(source, kTagPost); !post.empty()) {
    Be32(post, 12, m.isFixedPitch);
    // 16.16 fixed point: a signed whole part and an unsigned fraction.
    d.italicAngle = static_cast<float>(S16(post, 4) + U16(post, 6) / 65536.0);
    // PDF descriptor flag bits. A bold italic serif face in single-byte text gets 0x40000 + 0x40 +
    // 32 + 2 = 0x40062.
    int flags = 0;
    if (m.isFixedPitch != 0) flags |= 1;
    if (d.italicAngle != 0) flags |= 0x40;
    if (d.fontWeight > 400) flags |= 0x40000;
    // The stored order is big-endian, so the first byte in memory is the class and the second the
    // subclass.
    const BYTE familyClass = reinterpret_cast<const BYTE*>(&m.sFamilyClass)[0];
    if ((familyClass >= 1 && familyClass <= 5) || familyClass == 7) flags |= 2;
    else if (familyClass == 10) flags |= 8;
    flags |= singleByte ? 32 : 4;
    d.flags = flags;
  }
  if (const std::vector<BYTE> hhea = ReadFontTable(source, kTagHhea); !hhea.empty()) {
    m.numberOfHMetrics = U16(hhea, 34);
  }
  if (const std::vector<BYTE> maxp = ReadFontTable(source, qv::fonts::kTagMaxp); !maxp.empty()) {
    m.numGlyphs = U16(maxp, 4);
  }
  if (m.numberOfHMetrics != 0) {
    std::vector<BYTE> hmtx = ReadFontTable(source, kTagHmtx);
    // Cuts off the bare side bearings that may follow the long metrics. For three metrics want is
    // 12; a 10-byte table keeps 8.
    const size_t want = static_cast<size_t>(m.numberOfHMetrics) * 4;
    // A short table keeps only its whole long metrics.
    hmtx.resize(std::min(want, hmtx.size() / 4 * 4));
    out.hmtx = std::move(hmtx);
  }
  const DWORD cff = source.Read(kTagCff, 0, nullptr, 0);
  m.hasCff = cff != GDI_ERROR && cff != 0;
  // A face marked TrueType that carries CFF outlines and no glyf table is embedded as the
  // OpenType font it is: a TrueType program without glyphs would draw nothing.
  const bool glyf = source.Read(qv::fonts::kTagGlyf, 0, nullptr, 0) != GDI_ERROR;
  // The TrueType mark yields to CFF only when glyf is absent. An unmarked face without CFF becomes
  // OTHER even if it has glyf.
  if (trueTypeOutlines && (glyf || !m.hasCff)) out.kind = PDF_FONT_KIND_TRUETYPE;
  else if (m.hasCff) out.kind = PDF_FONT_KIND_CFF;
  else out.kind = PDF_FONT_KIND_OTHER;
}
