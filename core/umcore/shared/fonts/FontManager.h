// CFontManager: glyph, metric and TrueType-table services for one font, on the font DC of the
// printer-data object. Every request selects the font's HFONT first; a device font, a missing
// owner or a failed selection answers 0.
#pragma once

#include <bitset>
#include <memory>
#include <vector>

#include "CApiFontManager.h"
#include "CApiObjects.h"

class CFontDC;

class CFontManager final : public CApiFontManager {
 public:
  explicit CFontManager(CFontDC* pOwner);
  ~CFontManager() override;

  void Attach(CApiObjFont* pFont) override;
  void Reset() override;
  const WCHAR* CollectChars(const WCHAR* pText, CApiObjFont* pFont) override;
  DWORD GetGlyphOutlines(const WCHAR* pChars, DWORD count, UINT format) override;
  DWORD GetGlyphOutline(const WCHAR* pText, const MAT2* pMatrix, UINT format) override;
  DWORD GetGlyphDataSizeByIndex(const WCHAR* pGlyphs, CApiObjFont* pFont) override;
  DWORD GetGlyphDataSize(const WCHAR* pChars, DWORD count, bool bVertical) override;
  DWORD GetGlyphData(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics,
                     UINT format) override;
  DWORD GetGlyphDataXform(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics,
                          const MAT2* pMatrix, UINT format) override;
  DWORD TextToBitmap(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics) override;
  DWORD GetTrueTypeGlyph(WCHAR ch, bool bVertical, void* pBuffer) override;
  DWORD GetTrueTypeGlyphByIndex(WORD glyph, void* pBuffer) override;
  WORD GetGlyphIndex(WCHAR ch) override;
  WORD GetVerticalGlyph(WORD glyph) override;
  DWORD GetFontData(DWORD table, DWORD offset, void* pBuffer, DWORD cb) override;
  TEXTMETRICW* GetTextMetricW() override;
  TEXTMETRICA* GetTextMetricA() override;
  UINT GetTextAlign() override;
  bool GetCharABCWidths(UINT first, UINT last, ABC* pWidths) override;
  bool GetCharWidth(UINT first, UINT last, LONG* pWidths) override;
  bool GetCharWidthFloat(UINT first, UINT last, FLOAT* pWidths) override;
  DWORD GetKerningPairs(DWORD count, KERNINGPAIR* pPairs) override;
  UINT GetOutlineTextMetricsW(UINT cb, void* pBuffer) override;
  UINT GetOutlineTextMetricsA(UINT cb, void* pBuffer) override;
  DWORD GetFontLanguageInfo() override;
  int GetTextFaceW(int cch, WCHAR* pBuffer) override;
  int GetTextFaceA(int cch, char* pBuffer) override;
  WORD GetOs2CodePage() override;
  UINT GetCodePage() override;
  BYTE GetCharSet() override;
  bool IsSimulatedBold() override;
  bool IsSimulatedBoldRotated() override;
  DWORD TextRunToBitmap(const WCHAR* pText, DWORD count, void* pBuffer, DWORD cb,
                        GLYPHMETRICS* pMetrics) override;

  // Cuts a 1-bit bitmap (ink: bytes other than 0xFF) to its ink box in place; the result is
  // the size in bytes of the cropped bitmap.
  static DWORD CropGlyphBitmap(BYTE* pBits, DWORD bytesPerRow, DWORD rows, GLYPHMETRICS* pMetrics);
  // Shift-JIS codes of the characters with high byte 26, 27 or 28; 0 for any other.
  static WORD MapSpecialCharCode(BYTE high, BYTE low);
  BOOL DrawBoldTextW(HDC hdc, int x, int y, UINT options, const RECT* pRect, const WCHAR* pText,
                     UINT count, const INT* pSpacing);
  // The same through ExtTextOutA (Windows 9x): the characters go as bytes of the font's code
  // page, and a SHIFTJIS font on Windows 9x is never overstruck.
  BOOL DrawBoldTextA(HDC hdc, int x, int y, UINT options, const RECT* pRect, const WCHAR* pText,
                     UINT count, const INT* pSpacing);

  size_t CollectedCount() const { return collected_.size(); }

 private:
  HDC Dc();
  const FONT_RECORD* Record() const;
  bool IsTrueType() const;
  bool IsGlyphIndexText() const;
  // The minor version GetVersionExW reports; Windows 95 is 4.0.
  static DWORD MinorVersion();
  // The code-page bytes of a character for the A functions; answers their count (1 or 2).
  int AnsiCode(WCHAR ch, char out[2]);
  DWORD RenderBitmap(const WCHAR* text, UINT count, bool run, void* pBuffer, DWORD cb,
                     GLYPHMETRICS* pMetrics);

  CApiObjFont* font_ = nullptr;
  std::unique_ptr<TEXTMETRICA> metricsA_;
  std::unique_ptr<TEXTMETRICW> metricsW_;
  HFONT handle_ = nullptr;
  // The characters handed to CollectChars, in order, and a membership bit per code unit so that
  // a run is collected in linear time.
  std::vector<WCHAR> collected_;
  std::bitset<65536> seen_;
  CFontDC* owner_;
};
