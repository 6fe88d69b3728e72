// PCL XL soft-font data built from a TrueType font: the global TrueType segment with its table
// directory, the galley segment, and the component glyphs of composite characters.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CApiFontManager.h"
#include "CPdlPclXL.h"
#include "SfntReader.h"

namespace {

constexpr DWORD kClass0Tables[] = {SfntTag('c', 'v', 't', ' '), SfntTag('f', 'p', 'g', 'm'), SfntTag('h', 'e', 'a', 'd'),
                                   SfntTag('m', 'a', 'x', 'p'), SfntTag('p', 'r', 'e', 'p'), SfntTag('g', 'd', 'i', 'r'),
                                   SfntTag('h', 'h', 'e', 'a'), SfntTag('h', 'm', 't', 'x')};
constexpr DWORD kGdir = SfntTag('g', 'd', 'i', 'r');

DWORD ListSize(int charClass) { return charClass == 1 ? 6 : 8; }

bool IsDownloadTable(DWORD tag, int charClass) {
  const DWORD n = ListSize(charClass);
  return std::find(kClass0Tables, kClass0Tables + n, tag) != kClass0Tables + n;
}

void PutBe16(BYTE* p, DWORD v) { p[0] = static_cast<BYTE>(v >> 8), p[1] = static_cast<BYTE>(v); }
void PutBe32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 24), p[1] = static_cast<BYTE>(v >> 16), p[2] = static_cast<BYTE>(v >> 8), p[3] = static_cast<BYTE>(v);
}

// The listed tables of the font, in its own directory order (the fixed "gdir" entry apart).
bool ListedTables(CApiFontManager* m, int charClass, SfntDirectory& dir, std::vector<SfntTableEntry>& listed) {
  if (!ReadFontDirectory(m, dir)) return false;
  for (const SfntTableEntry& t : dir.tables) {
    if (t.tag != kGdir && IsDownloadTable(t.tag, charClass) && listed.size() + 1 < ListSize(charClass)) listed.push_back(t);
  }
  return true;
}

}  // namespace

DWORD CPdlPclXL::GetGlobalTrueTypeSegmentSize(CApiFontManager* pManager, int charClass) {
  SfntDirectory dir;
  std::vector<SfntTableEntry> listed;
  DWORD size = 12 + 16 * ListSize(charClass);
  if (!ListedTables(pManager, charClass, dir, listed)) return size;
  for (const SfntTableEntry& t : listed) size += t.length;
  return size;
}

void CPdlPclXL::WriteGlobalTrueTypeSegment(CApiFontManager* pManager, int charClass) {
  SfntDirectory dir;
  std::vector<SfntTableEntry> listed;
  ListedTables(pManager, charClass, dir, listed);
  const DWORD n = ListSize(charClass);
  BYTE offsetTable[12];
  PutBe32(offsetTable, dir.version);
  PutBe16(offsetTable + 4, n);
  // Fixed search values whatever the number of tables: the printer does not search.
  PutBe16(offsetTable + 6, 64), PutBe16(offsetTable + 8, 2), PutBe16(offsetTable + 10, 32);
  m_pPrinter->ReadFontHeader(12, offsetTable);
  std::vector<BYTE> directory(16 * static_cast<size_t>(n), 0);
  DWORD offset = 12 + 16 * n;
  size_t i = 0;
  for (; i < listed.size(); ++i) {
    BYTE* e = directory.data() + 16 * i;
    PutBe32(e, listed[i].tag);
    PutBe32(e + 8, offset);
    PutBe32(e + 12, listed[i].length);
    offset += listed[i].length;
  }
  PutBe32(directory.data() + 16 * i, kGdir);
  m_pPrinter->ReadFontHeader(static_cast<DWORD>(directory.size()), directory.data());
  std::vector<BYTE> data;
  for (const SfntTableEntry& t : listed) {
    if (t.length == 0) continue;
    data.assign(t.length, 0);
    // A table that reads short goes padded with zeros, so the directory's offsets hold.
    pManager->GetFontData(FontDataTag(t.tag), 0, data.data(), t.length);
    m_pPrinter->ReadFontHeader(t.length, data.data());
  }
}

void CPdlPclXL::MakeGalleySegment(BYTE out[18]) {
  static constexpr BYTE kGalley[18] = {'G', 'C', 0, 0, 0, 12, 0, 0, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0xFF, 0, 0x20};
  std::memcpy(out, kGalley, sizeof kGalley);
}

void XlHmtx::Metrics(WORD glyph, BYTE advance[2], BYTE bearing[2]) const {
  advance[0] = advance[1] = bearing[0] = bearing[1] = 0;
  const size_t pairs = numberOfHMetrics;
  if (pairs == 0) return;
  if (glyph < pairs) {
    if (4 * static_cast<size_t>(glyph) + 4 <= hmtx.size()) {
      std::memcpy(advance, hmtx.data() + 4 * glyph, 2);
      std::memcpy(bearing, hmtx.data() + 4 * glyph + 2, 2);
    }
    return;
  }
  if (4 * pairs <= hmtx.size()) std::memcpy(advance, hmtx.data() + 4 * (pairs - 1), 2);
  const size_t at = 4 * pairs + 2 * (static_cast<size_t>(glyph) - pairs);
  if (at + 2 <= hmtx.size()) std::memcpy(bearing, hmtx.data() + at, 2);
}

namespace {

std::vector<BYTE> GlyphBytes(CApiFontManager* m, WORD glyph) {
  std::vector<BYTE> out;
  const DWORD n = m->GetTrueTypeGlyphByIndex(glyph, nullptr);
  if (n == 0 || n > 0xFFF0) return out;
  out.resize(n);
  if (m->GetTrueTypeGlyphByIndex(glyph, out.data()) != n) out.clear();
  return out;
}

// Composite glyphs nest rarely and shallowly; a deeper chain is a damaged or hostile font.
constexpr int kMaxCompositeDepth = 8;

}  // namespace

void CPdlPclXL::DownloadComponentGlyph(CApiFontManager* pManager, WORD glyph, int depth) {
  if (glyph == 0xFFFF || depth > kMaxCompositeDepth) return;
  const std::vector<BYTE> g = GlyphBytes(pManager, glyph);
  if (g.empty()) return;
  std::vector<BYTE> data(6 + g.size());
  data[0] = 1, data[1] = 0;
  PutBe16(data.data() + 2, static_cast<DWORD>(data.size() - 2));
  PutBe16(data.data() + 4, glyph);
  std::memcpy(data.data() + 6, g.data(), g.size());
  m_pPrinter->ReadChar(0xFFFF, static_cast<WORD>(data.size()), data.data());
  // A component that is itself a composite needs its own components (DejaVu's ё is the
  // Cyrillic е and a diaeresis, and that е is the Latin e): without them the letter printed as
  // its accent alone.
  if (GlyfContours(g.data(), static_cast<DWORD>(g.size())) == -1) {
    for (const GlyfComponent& c : ReadGlyfComponents(g.data(), static_cast<DWORD>(g.size())))
      DownloadComponentGlyph(pManager, c.glyph, depth + 1);
  }
}

void CPdlPclXL::DownloadComponentGlyphWithMetrics(CApiFontManager* pManager, WORD glyph, WORD advance, WORD bearing) {
  std::vector<BYTE> g = GlyphBytes(pManager, glyph);
  ClearUseMyMetrics(g.data(), static_cast<DWORD>(g.size()));
  if (g.empty()) return;
  std::vector<BYTE> data(10 + g.size());
  data[0] = 1, data[1] = 1;
  PutBe16(data.data() + 2, static_cast<DWORD>(data.size() - 2));
  std::memcpy(data.data() + 4, &bearing, 2);
  std::memcpy(data.data() + 6, &advance, 2);
  PutBe16(data.data() + 8, glyph);
  std::memcpy(data.data() + 10, g.data(), g.size());
  m_pPrinter->ReadChar(0xFFFF, static_cast<WORD>(data.size()), data.data());
}

void CPdlPclXL::DownloadCompositeGlyph(CApiFontManager* pManager, const BYTE* pGlyph, DWORD glyphSize, WORD glyph,
                                       bool topLevel, int depth) {
  if (glyph == 0xFFFF || depth > kMaxCompositeDepth) return;
  // Every component goes with its own bearing and advance from "hmtx", whatever its offsets:
  // a component's character stands for the glyph itself (the dotless i of í has a bearing of
  // its own, not the accented letter's), and is found by its glyph id by every composite.
  auto sendSelf = [&] {
    BYTE advance[2], bearing[2];
    m_hmtx.Metrics(glyph, advance, bearing);
    WORD a, b;
    std::memcpy(&a, advance, 2);
    std::memcpy(&b, bearing, 2);
    DownloadComponentGlyphWithMetrics(pManager, glyph, a, b);
  };
  if (GlyfContours(pGlyph, glyphSize) != -1) {
    sendSelf();
    return;
  }
  if (!topLevel) sendSelf();
  for (const GlyfComponent& c : ReadGlyfComponents(pGlyph, glyphSize)) {
    const std::vector<BYTE> component = GlyphBytes(pManager, c.glyph);
    if (component.empty()) continue;
    DownloadCompositeGlyph(pManager, component.data(), static_cast<DWORD>(component.size()), c.glyph, false, depth + 1);
  }
}
