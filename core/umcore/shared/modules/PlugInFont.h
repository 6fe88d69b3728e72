// CPlugInFont: the GDI font a plug-in's text request is measured with, made from the face, point
// size and style the plug-in gave, at the job's resolution. The character set is settled from the
// font's own character map so that far-east faces keep their encoding.
#pragma once

#include <cstddef>

#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"

// GDI character set for a code page; DEFAULT_CHARSET for one it does not know.
BYTE CodePageToCharset(UINT codePage);
// The ANSI code page when it is one that needs its own character set, 0 otherwise.
UINT SystemCodePage();
bool IsFarEastCodePage();
// The code page that the first Windows-platform (3) record of a 'cmap' table stands for when
// it leads to a format-4 subtable (encoding 2 932, 3 936, 4 950, 5 949, 6 1361); 0 for any
// other encoding or format, no such record, or a table too short for what it says.
UINT CodePageFromCmapTable(const BYTE* table, std::size_t size);
// The same for the font selected into hdc (its 'cmap' read through GetFontData).
UINT CodePageFromFontCmap(HDC hdc);

class CPlugInFont {
 public:
  CPlugInFont(const DEVMODEW* pDevMode, const char* pszFace, double dPointSize, LONG nStyle);
  virtual ~CPlugInFont();
  CPlugInFont(const CPlugInFont&) = delete;
  CPlugInFont& operator=(const CPlugInFont&) = delete;

  // Creates the font and selects it into the DC; bWin9x takes the character set from the text
  // metrics instead of the font's character map.
  void Select(HDC hdc, bool bWin9x = false);
  bool MakeLogFont(LOGFONTA* pLogFont);
  // Selects the previous font back and deletes the one made here.
  void Release();

 private:
  bool CreateAndSelect(const LOGFONTA& lf);

  const DEVMODEW* m_pDevMode;
  char m_szFace[LF_FACESIZE] = {};
  double m_dPointSize;
  LONG m_nStyle;
  HDC m_hdc = nullptr;
  HGDIOBJ m_hPrevious = nullptr;
  HFONT m_hFont = nullptr;
};
