// The font device context of a printer-data object: a memory DC into which fonts are selected
// only through SelectFont, so that a font can always be released before it is deleted.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

class CFontDC {
 public:
  // platform: 1 Windows NT 4, 2 Windows 2000 and later, 3 Windows 9x.
  explicit CFontDC(DWORD platform = 2);
  virtual ~CFontDC();
  CFontDC(const CFontDC&) = delete;
  CFontDC& operator=(const CFontDC&) = delete;

  // release false: selects the font (at once when it is current) and answers the DC, NULL on
  // failure. release true: deselects the font when it is current; answers NULL.
  HDC SelectFont(HFONT font, bool release);
  // Selects the DC's own font back and forgets the selection, so a page's fonts can go.
  void ReleaseFontSelection();
  DWORD GetPlatform() const { return platform_; }
  void SetPlatform(DWORD platform) { platform_ = platform; }
  HDC GetDC() const { return dc_; }
  // The dmYResolution of the job's DEVMODE (0 when unknown): above 1000 dpi, characters that
  // TextToBitmap renders are drawn thickened by a pixel.
  SHORT GetYResolution() const { return yResolution_; }
  void SetYResolution(SHORT dpi) { yResolution_ = dpi; }
  HFONT GetCurrentFont() const { return current_; }

 private:
  HDC dc_ = nullptr;
  HFONT current_ = nullptr;
  HGDIOBJ displaced_ = nullptr;
  HGDIOBJ original_ = nullptr;
  DWORD platform_;
  SHORT yResolution_ = 0;
};
