// CApiFontManager: glyph, metric and font-table queries on the font DC of the printer-data
// object for one bound font. Owned by the font object that made it.
#pragma once

#include "gdi_fwd.h"
#include "platform/types.h"

// Gives callers one place to ask about a font's glyphs, widths and tables without handling a
// device context themselves. Attach names the font, and the queries that take no font argument
// depend on that binding. Glyphs can be addressed by character or by glyph index, and results come
// back through caller buffers, returned pointers or plain values.
class CApiObjFont;

class CApiFontManager {
 public:
  virtual ~CApiFontManager() = default;
  virtual void Attach(CApiObjFont* pFont) = 0;
  virtual void Reset() = 0;
  virtual const WCHAR* CollectChars(const WCHAR* pText, CApiObjFont* pFont) = 0;
  virtual DWORD GetGlyphOutlines(const WCHAR* pChars, DWORD count, UINT format) = 0;
  virtual DWORD GetGlyphOutline(const WCHAR* pText, const MAT2* pMatrix, UINT format) = 0;
  // Takes glyph indices in a WCHAR array, the same type as text, so the compiler cannot catch
  // characters passed here by mistake.
  virtual DWORD GetGlyphDataSizeByIndex(const WCHAR* pGlyphs, CApiObjFont* pFont) = 0;
  virtual DWORD GetGlyphDataSize(const WCHAR* pChars, DWORD count, bool bVertical) = 0;
  virtual DWORD GetGlyphData(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics,
                             UINT format) = 0;
  virtual DWORD GetGlyphDataXform(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics,
                                  const MAT2* pMatrix, UINT format) = 0;
  virtual DWORD TextToBitmap(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics) = 0;
  virtual DWORD GetTrueTypeGlyph(WCHAR ch, bool bVertical, void* pBuffer) = 0;
  virtual DWORD GetTrueTypeGlyphByIndex(WORD glyph, void* pBuffer) = 0;
  virtual WORD GetGlyphIndex(WCHAR ch) = 0;
  // Expects a glyph index, not a character; a character goes through GetGlyphIndex first.
  virtual WORD GetVerticalGlyph(WORD glyph) = 0;
  // In the GDI call of this name the table tag is in file byte order, so "cmap" is 0x70616D63 on a
  // little-endian machine.
  virtual DWORD GetFontData(DWORD table, DWORD offset, void* pBuffer, DWORD cb) = 0;
  virtual TEXTMETRICW* GetTextMetricW() = 0;
  virtual TEXTMETRICA* GetTextMetricA() = 0;
  virtual UINT GetTextAlign() = 0;
  // As in GDI, last is included, so the array needs last - first + 1 entries: 95 for 32 to 126.
  virtual bool GetCharABCWidths(UINT first, UINT last, ABC* pWidths) = 0;
  virtual bool GetCharWidth(UINT first, UINT last, LONG* pWidths) = 0;
  virtual bool GetCharWidthFloat(UINT first, UINT last, FLOAT* pWidths) = 0;
  virtual DWORD GetKerningPairs(DWORD count, KERNINGPAIR* pPairs) = 0;
  // Takes a byte count because the GDI structure varies in size: the font's name strings follow
  // its fixed part.
  virtual UINT GetOutlineTextMetricsW(UINT cb, void* pBuffer) = 0;
  virtual UINT GetOutlineTextMetricsA(UINT cb, void* pBuffer) = 0;
  virtual DWORD GetFontLanguageInfo() = 0;
  virtual int GetTextFaceW(int cch, WCHAR* pBuffer) = 0;
  virtual int GetTextFaceA(int cch, char* pBuffer) = 0;
  virtual WORD GetOs2CodePage() = 0;
  virtual UINT GetCodePage() = 0;
  virtual BYTE GetCharSet() = 0;
  virtual bool IsSimulatedBold() = 0;
  virtual bool IsSimulatedBoldRotated() = 0;
  // One GLYPHMETRICS serves the whole run, whereas TextToBitmap fills one for a single character.
  virtual DWORD TextRunToBitmap(const WCHAR* pText, DWORD count, void* pBuffer, DWORD cb,
                                GLYPHMETRICS* pMetrics) = 0;
};
