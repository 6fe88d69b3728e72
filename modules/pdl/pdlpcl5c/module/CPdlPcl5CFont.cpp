// TrueType font headers and component glyphs of the PCL5 output object, read from the font
// manager's font with the shared bounds-checked readers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CApiFontManager.h"
#include "CPdlPcl5C.h"
#include "SfntReader.h"

namespace {

constexpr DWORD kDownloadTables[] = {SfntTag('c', 'v', 't', ' '), SfntTag('f', 'p', 'g', 'm'), SfntTag('h', 'e', 'a', 'd'),
                                     SfntTag('h', 'h', 'e', 'a'), SfntTag('m', 'a', 'x', 'p'), SfntTag('p', 'r', 'e', 'p'),
                                     SfntTag('h', 'm', 't', 'x'), SfntTag('g', 'd', 'i', 'r')};
constexpr DWORD kGdir = SfntTag('g', 'd', 'i', 'r');
constexpr DWORD kDirectoryEntries = 8;
constexpr DWORD kSegmentBase = 12 + 16 * kDirectoryEntries;  // offset table and directory

void PutBe16(BYTE* p, DWORD v) { p[0] = static_cast<BYTE>(v >> 8), p[1] = static_cast<BYTE>(v); }
void PutBe32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 24), p[1] = static_cast<BYTE>(v >> 16), p[2] = static_cast<BYTE>(v >> 8),
  p[3] = static_cast<BYTE>(v);
}
DWORD Padded(DWORD n) { return (n + 3) & ~DWORD{3}; }

// The tables a header carries, in the font's own order; "gdir" goes last on its own.
std::vector<SfntTableEntry> Listed(const SfntDirectory& dir) {
  std::vector<SfntTableEntry> out;
  for (const SfntTableEntry& t : dir.tables) {
    if (t.tag != kGdir && CPdlPcl5C::IsDownloadTable(t.tag) && out.size() + 1 < kDirectoryEntries) out.push_back(t);
  }
  return out;
}

std::vector<BYTE> Table(CApiFontManager* m, DWORD tag) {
  const DWORD n = m->GetFontData(FontDataTag(tag), 0, nullptr, 0);
  if (n == 0 || n == GDI_ERROR || n > (1u << 24)) return {};
  std::vector<BYTE> out(n);
  if (m->GetFontData(FontDataTag(tag), 0, out.data(), n) != n) return {};
  return out;
}

std::vector<BYTE> GlyphBytes(CApiFontManager* m, WORD glyph) {
  const DWORD n = m->GetTrueTypeGlyphByIndex(glyph, nullptr);
  if (n == 0 || n > 0xFFF0) return {};
  std::vector<BYTE> out(n);
  if (m->GetTrueTypeGlyphByIndex(glyph, out.data()) != n) return {};
  return out;
}

// Composite glyphs nest rarely and shallowly; a deeper chain is a damaged or hostile font.
constexpr int kMaxCompositeDepth = 8;

}  // namespace

bool CPdlPcl5C::IsDownloadTable(DWORD tag) {
  return std::find(std::begin(kDownloadTables), std::end(kDownloadTables), tag) != std::end(kDownloadTables);
}

bool CPdlPcl5C::HasDownloadTables(CApiFontManager* pManager) {
  SfntDirectory dir;
  if (!ReadFontDirectory(pManager, dir)) return false;
  return std::count_if(dir.tables.begin(), dir.tables.end(), [](const SfntTableEntry& t) { return IsDownloadTable(t.tag); }) > 6;
}

DWORD CPdlPcl5C::GetGlobalTrueTypeSegmentSize(CApiFontManager* pManager) {
  SfntDirectory dir;
  DWORD size = kSegmentBase;
  if (!ReadFontDirectory(pManager, dir)) return size;
  for (const SfntTableEntry& t : Listed(dir)) size += Padded(t.length);
  return size;
}

DWORD CPdlPcl5C::GetDownloadHeaderSize(CApiFontManager* pManager) {
  return GetGlobalTrueTypeSegmentSize(pManager) + kPcl5TrueTypeHeaderFixed;
}

void CPdlPcl5C::GetFontBBoxSize(CApiFontManager* pManager, WORD& width, WORD& height) {
  width = height = 0;
  if (pManager == nullptr) return;
  const std::vector<BYTE> head = Table(pManager, SfntTag('h', 'e', 'a', 'd'));
  ReadHeadCellSize(head.data(), static_cast<DWORD>(head.size()), width, height);
}

WORD CPdlPcl5C::GetFontUnitsPerEm(CApiFontManager* pManager) {
  if (pManager == nullptr) return 0;
  const std::vector<BYTE> head = Table(pManager, SfntTag('h', 'e', 'a', 'd'));
  return ReadHeadUnitsPerEm(head.data(), static_cast<DWORD>(head.size()));
}

void CPdlPcl5C::WriteTrueTypeHeader(const FONT_RECORD& f, CApiFontManager* pManager) {
  Pcl5FontHeaderInfo info;
  GetFontBBoxSize(pManager, info.cellWidth, info.cellHeight);
  info.pitch = static_cast<WORD>(std::clamp<LONG>(f.lWeight, 0, 65535));
  info.charSet = f.bCharSet;
  info.faceName = f.pszFaceName;
  // The outlines are in the units of the font's own em: the font record may carry the em of
  // the logical font instead.
  info.unitsPerEm = GetFontUnitsPerEm(pManager);
  if (info.unitsPerEm == 0) info.unitsPerEm = static_cast<WORD>(std::clamp<LONG>(f.lUnitsPerEm, 0, 65535));
  BYTE descriptor[72];
  MakePcl5TrueTypeDescriptor(info, descriptor);
  if (m_bPcl5e) descriptor[14] = 0, descriptor[15] = f.bCharSet;
  m_headerSum = Pcl5HeaderSum{};
  WriteHeaderData(sizeof descriptor, descriptor);
  WriteGalleySegment();
  WritePanoseSegment(pManager);
  WriteGlobalTrueTypeSegment(pManager);
  WriteNullSegment();
  BYTE closing[2];
  m_headerSum.Closing(closing);
  WriteHeaderData(sizeof closing, closing);
}

void CPdlPcl5C::WriteHeaderData(DWORD length, const BYTE* bytes) {
  m_headerSum.Add(bytes, length);
  m_pPrinter->WriteFontData(length, bytes);
}

void CPdlPcl5C::WriteGalleySegment() {
  BYTE s[18];
  MakePcl5GalleySegment(s);
  WriteHeaderData(sizeof s, s);
}

void CPdlPcl5C::WritePanoseSegment(CApiFontManager* pManager) {
  const std::vector<BYTE> os2 = pManager != nullptr ? Table(pManager, SfntTag('O', 'S', '/', '2')) : std::vector<BYTE>{};
  BYTE s[16];
  MakePcl5PanoseSegment(os2.data(), static_cast<DWORD>(os2.size()), s);
  WriteHeaderData(sizeof s, s);
}

void CPdlPcl5C::WriteNullSegment() {
  BYTE s[6];
  MakePcl5NullSegment(s);
  WriteHeaderData(sizeof s, s);
}

void CPdlPcl5C::WriteGlobalTrueTypeSegment(CApiFontManager* pManager) {
  SfntDirectory dir;
  const bool read = ReadFontDirectory(pManager, dir);
  const std::vector<SfntTableEntry> listed = read ? Listed(dir) : std::vector<SfntTableEntry>{};
  BYTE head[6 + 12];
  head[0] = 'G', head[1] = 'T';
  PutBe32(head + 2, GetGlobalTrueTypeSegmentSize(pManager));
  PutBe32(head + 6, dir.version);
  PutBe16(head + 10, kDirectoryEntries);
  // Fixed search values whatever the number of tables: the printer does not search.
  PutBe16(head + 12, 64), PutBe16(head + 14, 2), PutBe16(head + 16, 32);
  WriteHeaderData(sizeof head, head);

  std::vector<BYTE> directory(16 * kDirectoryEntries, 0);
  DWORD offset = kSegmentBase;
  size_t i = 0;
  for (; i < listed.size(); ++i) {
    BYTE* e = directory.data() + 16 * i;
    PutBe32(e, listed[i].tag);
    // The checksum travels as the font's directory holds it.
    PutBe32(e + 4, listed[i].checksum);
    PutBe32(e + 8, offset);
    PutBe32(e + 12, listed[i].length);
    offset += Padded(listed[i].length);
  }
  PutBe32(directory.data() + 16 * i, kGdir);
  WriteHeaderData(static_cast<DWORD>(directory.size()), directory.data());

  std::vector<BYTE> data;
  for (const SfntTableEntry& t : listed) {
    if (t.length == 0) continue;
    data.assign(Padded(t.length), 0);
    // A table that reads short goes padded with zeros, so the directory's offsets hold.
    pManager->GetFontData(FontDataTag(t.tag), 0, data.data(), t.length);
    WriteHeaderData(static_cast<DWORD>(data.size()), data.data());
  }
}

void CPdlPcl5C::DownloadComponentGlyph(CApiFontManager* pManager, WORD glyph) {
  const std::vector<BYTE> g = GlyphBytes(pManager, glyph);
  if (!g.empty()) DownloadTrueTypeChar(0xFFFF, glyph, g.data(), static_cast<DWORD>(g.size()));
}

void CPdlPcl5C::DownloadCompositeGlyph(CApiFontManager* pManager, const BYTE* pGlyph, DWORD size, WORD glyph,
                                       bool topLevel, int depth) {
  if (pManager == nullptr || depth > kMaxCompositeDepth) return;
  // Below the top level every glyph goes itself; only composites go on to their components.
  if (!topLevel) DownloadComponentGlyph(pManager, glyph);
  if (GlyfContours(pGlyph, size) != -1) return;
  for (const GlyfComponent& c : ReadGlyfComponents(pGlyph, size)) {
    const std::vector<BYTE> component = GlyphBytes(pManager, c.glyph);
    // A component without glyph data is skipped; the walk goes on.
    if (component.empty()) continue;
    DownloadCompositeGlyph(pManager, component.data(), static_cast<DWORD>(component.size()), c.glyph, false, depth + 1);
  }
}
