/*
 * Turns big-endian font bytes into host-order values. ReadFontDirectory fetches the 12-byte
 * header, then the header and directory together, from a font manager and passes that copy to
 * ReadSfntDirectory, which fills the caller's structure only on success. On the glyph side,
 * ReadGlyfComponents walks the composite records, and ClearUseMyMetrics edits the same bytes in
 * place at the positions it returns.
 */
#include "SfntReader.h"

#include "CApiFontManager.h"

namespace {

DWORD Be32(const BYTE* p) {
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}
WORD Be16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

}  // namespace

bool ReadSfntDirectory(const BYTE* data, DWORD size, DWORD fontSize, SfntDirectory& out) {
  if (data == nullptr || size < 12) return false;
  const DWORD n = Be16(data + 4);
  if (n == 0 || 12ull + 16ull * n > size) return false;
  SfntDirectory dir;
  dir.version = Be32(data);
  for (DWORD i = 0; i < n; ++i) {
    const BYTE* e = data + 12 + 16 * i;
    // The record holds tag, checksum, offset, length; the initializer follows the struct's order,
    // so the checksum at e + 4 comes last.
    SfntTableEntry t{Be32(e), Be32(e + 8), Be32(e + 12), Be32(e + 4)};
    // Summed in 64 bits because both values come from the font: in 32 bits 0xFFFFFFF0 + 0x20 would
    // wrap to 0x10 and pass.
    if (fontSize != 0 && static_cast<unsigned long long>(t.offset) + t.length > fontSize) return false;
    dir.tables.push_back(t);
  }
  out = std::move(dir);
  return true;
}

SHORT GlyfContours(const BYTE* glyph, DWORD size) {
  if (glyph == nullptr || size < 10) return 0;
  return static_cast<SHORT>(Be16(glyph));
}

std::vector<GlyfComponent> ReadGlyfComponents(const BYTE* glyph, DWORD size, size_t limit) {
  std::vector<GlyfComponent> out;
  if (glyph == nullptr || size < 10 || GlyfContours(glyph, size) >= 0) return out;
  DWORD at = 10;
  while (out.size() < limit && at + 4 <= size) {
    const WORD flags = Be16(glyph + at);
    const WORD id = Be16(glyph + at + 2);
    DWORD next = at + 4 + ((flags & GLYF_ARG_1_AND_2_ARE_WORDS) != 0 ? 4 : 2);
    if ((flags & GLYF_WE_HAVE_A_SCALE) != 0) {
      next += 2;
    } else if ((flags & GLYF_WE_HAVE_AN_X_AND_Y_SCALE) != 0) {
      next += 4;
    } else if ((flags & GLYF_WE_HAVE_A_TWO_BY_TWO) != 0) {
      next += 8;
    }
    if (next > size) break;
    out.push_back(GlyfComponent{flags, id, at});
    if ((flags & GLYF_MORE_COMPONENTS) == 0) break;
    at = next;
  }
  return out;
}

void ClearUseMyMetrics(BYTE* glyph, DWORD size) {
  // 0x0200 >> 8 is 0x02: the flags are big-endian, so the bit lies in the record's first byte.
  for (const GlyfComponent& c : ReadGlyfComponents(glyph, size)) glyph[c.at] &= static_cast<BYTE>(~(GLYF_USE_MY_METRICS >> 8));
}

bool ReadFontDirectory(CApiFontManager* m, SfntDirectory& out) {
  if (m == nullptr) return false;
  const DWORD fontSize = m->GetFontData(0, 0, nullptr, 0);
  BYTE head[12];
  if (m->GetFontData(0, 0, head, 12) != 12) return false;
  const DWORD n = static_cast<DWORD>((head[4] << 8) | head[5]);
  std::vector<BYTE> table(12 + 16 * static_cast<size_t>(n));
  if (m->GetFontData(0, 0, table.data(), static_cast<DWORD>(table.size())) != table.size()) return false;
  return ReadSfntDirectory(table.data(), static_cast<DWORD>(table.size()), fontSize, out);
}
