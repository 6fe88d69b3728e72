// CDevFonts: the device's device-font file as GDI sees it (DrvQueryFont, DrvQueryFontTree and
// the metric queries). The file is read once into memory and checked whole; a file that is
// missing, short, of another version or inconsistent leaves the device without device fonts,
// silently. Answers are served from memory: the IFIMETRICS copies and glyph sets handed to GDI
// stay valid until the object is destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fonts/CDeviceFontsFile.h"
#include "platform/ddi.h"

class CDevFonts {
 public:
  CDevFonts() = default;
  ~CDevFonts();
  CDevFonts(const CDevFonts&) = delete;
  CDevFonts& operator=(const CDevFonts&) = delete;

  // Loads the file (a Windows path, at most 260 characters kept); nothing happens while data
  // is held. Answers whether data is held afterwards.
  bool SetFontFileName(const WCHAR* pszPath);
  // Loads from bytes already in memory (the same checks as a file).
  bool LoadImage(std::vector<BYTE> bytes, const WCHAR* pszName);

  bool IsLoaded() const { return !data_.empty(); }
  // The lower-cased name given to the last load.
  const std::u16string& FileName() const { return name_; }
  // The header's font count (0 without data).
  WORD FontCount() const;
  // DrvQueryFont's answer for iFace 0: a file with the combined Japanese set, or any file in
  // non-Japanese use, offers its last font only to PCL5e and PCL5c.
  ULONG OfferedFontCount(BYTE outputLanguage, bool bNonJapaneseUse) const;

  // Font i (from 0); NULL or 0 for a font the file does not have.
  const BYTE* FontEntry(DWORD i) const;
  IFIMETRICS* FontMetrics(DWORD i);
  FD_GLYPHSET* GlyphSet(DWORD i);
  // Advance width of a glyph handle from the width table, in design units; false when the
  // handle lies outside the file.
  bool Width(DWORD i, HGLYPH hg, WORD* pWidth) const;
  // The face name GETFACENAME reports (entry offset 56).
  std::u16string FaceName(DWORD i) const;

 private:
  struct NativeGlyphSet {
    DWORD fileOffset = 0;
    std::vector<uint64_t> storage;  // FD_GLYPHSET, its runs, then their handle arrays
    FD_GLYPHSET* get() { return reinterpret_cast<FD_GLYPHSET*>(storage.data()); }
  };
  bool Build();
  bool BuildGlyphSets(const qv::fonts::CFdfImage& image);
  bool BuildMetrics(const qv::fonts::CFdfImage& image);
  void Drop();

  std::u16string name_;
  std::vector<BYTE> data_;
  std::vector<NativeGlyphSet> glyphSets_;
  // Per font: the glyph set it uses (index into glyphSets_, -1 for none).
  std::vector<int> fontGlyphSet_;
  // u32 offset per font from the start, then each IFIMETRICS copy (4-byte aligned).
  std::vector<DWORD> metrics_;
};
