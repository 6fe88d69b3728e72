#include "fonts/TrueTypeTables.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi.h"

namespace qv::fonts {
namespace {

uint16_t Be16(const BYTE* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Be32(const BYTE* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// A table read whole into memory, with checked big-endian accessors.
class CTableBytes {
 public:
  bool Load(CTableSource& source, DWORD tag, DWORD limit) {
    const DWORD size = source.Read(tag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0) return false;
    bytes_.resize(std::min(size, limit));
    const DWORD got = source.Read(tag, 0, bytes_.data(), static_cast<DWORD>(bytes_.size()));
    if (got == GDI_ERROR) return false;
    bytes_.resize(std::min<size_t>(got, bytes_.size()));
    return true;
  }
  bool U16(size_t at, uint16_t& v) const {
    if (at > bytes_.size() || bytes_.size() - at < 2) return false;
    v = Be16(bytes_.data() + at);
    return true;
  }
  bool U32(size_t at, uint32_t& v) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    v = Be32(bytes_.data() + at);
    return true;
  }

 private:
  std::vector<BYTE> bytes_;
};

// Lookup tables are read whole only up to this size; larger ones are not fonts we serve.
constexpr DWORD kMaxLookupTable = 16u << 20;

}  // namespace

CSfntFile::CSfntFile(std::span<const BYTE> data) : data_(data) {
  if (data.size() < 12) return;
  const uint16_t count = Be16(data.data() + 4);
  if (data.size() < 12 + static_cast<size_t>(count) * 16) return;
  for (uint16_t i = 0; i < count; ++i) {
    const BYTE* rec = data.data() + 12 + static_cast<size_t>(i) * 16;
    Table t{static_cast<DWORD>(rec[0]) | (static_cast<DWORD>(rec[1]) << 8) |
                (static_cast<DWORD>(rec[2]) << 16) | (static_cast<DWORD>(rec[3]) << 24),
            Be32(rec + 8), Be32(rec + 12)};
    if (t.offset > data.size() || data.size() - t.offset < t.length) continue;
    tables_.push_back(t);
  }
  valid_ = true;
}

DWORD CSfntFile::Read(DWORD tag, DWORD offset, void* buffer, DWORD cb) {
  for (const Table& t : tables_) {
    if (t.tag != tag) continue;
    if (offset > t.length) return GDI_ERROR;
    const DWORD remaining = t.length - offset;
    if (!buffer || cb == 0) return remaining;
    const DWORD n = std::min(cb, remaining);
    std::memcpy(buffer, data_.data() + t.offset + offset, n);
    return n;
  }
  return GDI_ERROR;
}

bool CTrueTypeTables::ReadExact(DWORD tag, DWORD offset, void* buffer, DWORD cb) {
  return source_.Read(tag, offset, buffer, cb) == cb;
}

std::optional<int> CTrueTypeTables::IndexToLocFormat() {
  BYTE format[2];
  if (!ReadExact(kTagHead, 50, format, 2)) return std::nullopt;
  const uint16_t v = Be16(format);
  if (v > 1) return std::nullopt;
  return v;
}

std::optional<GlyphLocation> CTrueTypeTables::Locate(DWORD glyph) {
  const auto format = IndexToLocFormat();
  if (!format) return std::nullopt;
  GlyphLocation loc{};
  if (*format == 1) {
    BYTE entries[8];
    if (glyph > (UINT32_MAX - 8) / 4 || !ReadExact(kTagLoca, glyph * 4, entries, 8)) {
      return std::nullopt;
    }
    loc = {Be32(entries), Be32(entries + 4)};
  } else {
    BYTE entries[4];
    if (glyph > (UINT32_MAX - 4) / 2 || !ReadExact(kTagLoca, glyph * 2, entries, 4)) {
      return std::nullopt;
    }
    loc = {static_cast<DWORD>(Be16(entries)) * 2, static_cast<DWORD>(Be16(entries + 2)) * 2};
  }
  return loc;
}

DWORD CTrueTypeTables::ReadGlyph(DWORD glyph, void* buffer) {
  const auto loc = Locate(glyph);
  if (!loc || loc->end <= loc->start) return 0;
  const DWORD size = loc->end - loc->start;
  const DWORD glyfSize = source_.Read(kTagGlyf, 0, nullptr, 0);
  if (glyfSize == GDI_ERROR || loc->start > glyfSize || glyfSize - loc->start < size) return 0;
  if (!buffer) return size;
  const DWORD got = source_.Read(kTagGlyf, loc->start, buffer, size);
  return got == GDI_ERROR ? 0 : got;
}

WORD CTrueTypeTables::Os2CodePage() {
  BYTE range[4];
  if (!ReadExact(kTagOs2, 78, range, 4)) return 0;
  const uint32_t bits = Be32(range);
  if (bits & (1u << 17)) return 932;
  if (bits & (1u << 18)) return 936;
  if (bits & (1u << 19)) return 949;
  if (bits & (1u << 20)) return 950;
  if (bits & (1u << 21)) return 1361;
  return 1252;
}

WORD CTrueTypeTables::VerticalGlyph(WORD glyph) {
  CTableBytes mort;
  if (mort.Load(source_, kTagMort, kMaxLookupTable)) {
    uint16_t count = 0;
    if (!mort.U16(68, count)) return glyph;
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t horizontal = 0, vertical = 0;
      if (!mort.U16(76 + 4 * i, horizontal) || !mort.U16(78 + 4 * i, vertical)) break;
      if (horizontal == glyph) return vertical;
    }
    return glyph;
  }
  CTableBytes gsub;
  if (!gsub.Load(source_, kTagGsub, kMaxLookupTable)) return glyph;
  uint16_t lookupList = 0, lookupCount = 0, lookup = 0, type = 0, subCount = 0, sub = 0;
  if (!gsub.U16(8, lookupList) || !gsub.U16(lookupList, lookupCount) || lookupCount == 0 ||
      !gsub.U16(lookupList + 2, lookup)) {
    return glyph;
  }
  const size_t lookupAt = static_cast<size_t>(lookupList) + lookup;
  if (!gsub.U16(lookupAt, type) || type != 1 || !gsub.U16(lookupAt + 4, subCount) ||
      subCount != 1 || !gsub.U16(lookupAt + 6, sub)) {
    return glyph;
  }
  const size_t subAt = lookupAt + sub;
  uint16_t format = 0, coverage = 0, substitutes = 0;
  if (!gsub.U16(subAt, format) || format != 2 || !gsub.U16(subAt + 2, coverage) ||
      !gsub.U16(subAt + 4, substitutes)) {
    return glyph;
  }
  const size_t coverageAt = subAt + coverage;
  uint16_t coverageFormat = 0, glyphCount = 0;
  if (!gsub.U16(coverageAt, coverageFormat) || coverageFormat != 1 ||
      !gsub.U16(coverageAt + 2, glyphCount) || glyphCount != substitutes) {
    return glyph;
  }
  for (uint32_t i = 0; i < glyphCount; ++i) {
    uint16_t covered = 0;
    if (!gsub.U16(coverageAt + 4 + 2 * i, covered)) break;
    if (covered == glyph) {
      uint16_t substitute = 0;
      return gsub.U16(subAt + 6 + 2 * i, substitute) ? substitute : glyph;
    }
  }
  return glyph;
}

bool CTrueTypeTables::CompositeComponents(DWORD glyph, std::vector<WORD>& out) {
  out.clear();
  return Components(glyph, 0, out);
}

bool CTrueTypeTables::Components(DWORD glyph, int depth, std::vector<WORD>& out) {
  if (depth > kMaxCompositeDepth) return false;
  const DWORD size = ReadGlyph(glyph, nullptr);
  if (size == 0) return true;  // empty glyph
  if (size < 10) return false;
  std::vector<BYTE> data(size);
  if (ReadGlyph(glyph, data.data()) != size) return false;
  const auto contours = static_cast<int16_t>(Be16(data.data()));
  if (contours >= 0) return true;  // simple glyph
  constexpr uint16_t ARG_1_AND_2_ARE_WORDS = 0x1, WE_HAVE_A_SCALE = 0x8, MORE_COMPONENTS = 0x20,
                     WE_HAVE_AN_X_AND_Y_SCALE = 0x40, WE_HAVE_A_TWO_BY_TWO = 0x80;
  size_t at = 10;
  uint16_t flags = 0;
  do {
    if (at > size || size - at < 4) return false;
    flags = Be16(data.data() + at);
    const uint16_t component = Be16(data.data() + at + 2);
    at += 4;
    at += (flags & ARG_1_AND_2_ARE_WORDS) ? 4 : 2;
    if (flags & WE_HAVE_A_SCALE) at += 2;
    else if (flags & WE_HAVE_AN_X_AND_Y_SCALE) at += 4;
    else if (flags & WE_HAVE_A_TWO_BY_TWO) at += 8;
    if (at > size) return false;
    if (std::find(out.begin(), out.end(), component) == out.end()) {
      out.push_back(component);
      if (!Components(component, depth + 1, out)) return false;
    }
  } while (flags & MORE_COMPONENTS);
  return true;
}

}  // namespace qv::fonts
