// CSecurityWmark: the security watermark's print-time feature set as the print job loads it.
// The job calls none of its drawing hooks (no call priorities); the PCL XL module asks it at
// document start and per page event. Until the pattern pages are generated here it prepares
// nothing, so a job on a printer with the module installed prints without a watermark instead
// of being refused.
#pragma once

#include "CApiSecurityWmark.h"

class CSecurityWmark : public CApiSecurityWmark {
 public:
  void SetPrintJob(CApiPrintJob* pJob) override { m_pJob = pJob; }
  void ResetJob() override {}
  void SetIndex(int n) override { m_index = n; }
  int GetIndex() override { return m_index; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_SECURITYWMARK; }

  int StartDoc(int) override { return 0; }
  int StartPage(int, int, UINT) override { return 0; }
  int EndPage(int, BYTE) override { return 0; }
  int EndDoc(int) override { return 0; }
  int TextOut(int, DRAW_TEXTOUT*) override { return 0; }
  int StretchBlt(int, DRAW_STRETCHBLT*) override { return 0; }
  int BitBlt(int, DRAW_BITBLT*) override { return 0; }
  int PatBlt(int, DRAW_PATBLT*) override { return 0; }
  int LineTo(int, DRAW_LINETO*) override { return 0; }
  int FillRect(int, DRAW_FILLRECT*) override { return 0; }
  int FillPath(int, DRAW_FILLPATH*) override { return 0; }
  int StrokePath(int, DRAW_STROKEPATH*) override { return 0; }
  int StrokeAndFillPath(int, DRAW_STROKEANDFILLPATH*) override { return 0; }
  int PassThrough(int, DRAW_PASSTHROUGH*) override { return 0; }
  int DownloadVpdlFont(int, DRAW_FONTDOWNLOAD*) override { return 0; }
  int ScanLines(int, DRAW_SCANLINES*) override { return 0; }

  bool BeginJob() override { return true; }
  bool PrepareSelected(int, CApiPDL*, CApiPrintJob*, int) override { return false; }
  bool DrawOnPage(int, CApiPDL*, CApiPrintJob*, int, LONG, LONG, LONG, LONG, FLOAT, LONG,
                  const PAGE_INFO_PAIR*) override {
    return false;
  }

 private:
  CApiPrintJob* m_pJob = nullptr;
  int m_index = 0;
};
