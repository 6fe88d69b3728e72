// CPosterFont: the label font of the poster marks, Arial at 11 points times the page zoom at the
// printer's resolution. It measures the band the marks need and draws the seam numbers. The
// face is made at the first Select and kept until the object goes (one per job).
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"

class CPosterFont {
 public:
  // resolution: the DEVMODE's dmPrintQuality; sizeFactor: the main section's zoom percentage
  // x 0.01. Both are kept as values: the job's DEVMODE may be replaced while the font lives.
  CPosterFont(int resolution, double sizeFactor);
  ~CPosterFont();
  CPosterFont(const CPosterFont&) = delete;
  CPosterFont& operator=(const CPosterFont&) = delete;

  void GetLogFont(LOGFONTA* pLogFont) const;
  // Creates the font and selects it into hdc; false when the font cannot be made.
  bool Select(HDC hdc);
  // Selects the previous font back; the face stays for the next Select.
  void Deselect();
  int resolution() const { return resolution_; }
  double sizeFactor() const { return sizeFactor_; }

 private:
  int resolution_;
  double sizeFactor_;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  HFONT font_ = nullptr;
};
