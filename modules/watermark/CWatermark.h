// CWatermark: the watermark module's print-time feature set. The print job loads it by the
// engine class of the module's record; it takes no part in the job's drawing hooks. At the start
// and end of every page the output module calls DrawOnPage, which reads the job's watermark
// section, decides whether this page and this moment get the watermark, picks the printer's
// watermark record and sends each copy of its text as an ordinary text call back into the
// output module (or to the render module in raster mode), so that it prints in every output
// language.
//
// The job, its printer data and the output module are borrowed for one call. The watermark
// list is read once per job (the print path never writes it); each call draws from a copy of
// the chosen record. One job, on the thread that plays its pages.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "CApiWatermark.h"
#include "draw_records.h"
#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "watermark_record.h"
#include "wmark/CWMarkLinkFromToReg.h"
#include "wmark_selection.h"

class CApiPrinterData;
struct MAIN_PRIVATE_DATA;

class CWatermark : public CApiWatermark {
 public:
  CWatermark();
  ~CWatermark() override;
  CWatermark(const CWatermark&) = delete;
  CWatermark& operator=(const CWatermark&) = delete;

  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override {}
  void SetIndex(int n) override { m_index = n; }
  int GetIndex() override { return m_index; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }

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

  bool DrawOnPage(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event, LONG left, LONG top, LONG right,
                  LONG bottom, FLOAT scale, LONG page, const PAGE_INFO_PAIR* pPageInfo) override;

  // Every copy of the chosen record on the current page. Always 1.
  int DrawCopies();
  // The text box of the chosen record in device units (its height less twice the internal
  // leading) and the internal leading; answers tmHeight of the watermark font, 0 when no font
  // could be made (then nothing is drawn).
  virtual LONG MeasureText(LONG* pInternalLeading, SIZE* pExtent);
  // One copy whose first glyph stands at (x, y). 1 when the copy was handled (sent, or nothing
  // to send), 0 when no font could be made.
  int WMarkTextOut2(LONG x, LONG y);

  // A UTF-16 text into a 40-character field, terminated; on the ANSI platform with the Western
  // code page only the low byte of each character is kept.
  void CopyText(WCHAR* pDest40, const WCHAR* pSource) const;
  bool IsDbcsCodePage() const;
  bool HasCodePage() const { return m_codePage != 0; }

  // The record the current call draws (a copy of the list's), or null.
  const WATERMARK_RECORD* GetSelected() const { return m_hasSelected ? &m_selected : nullptr; }

 protected:
  // The advance of one character of the selected text along its baseline, in device units,
  // measured in the context the copy's font is selected into.
  virtual LONG GlyphAdvance(HDC hdc, WCHAR ch);
  // The public DEVMODE as the watermark font reads it: its resolution a number of dots per inch
  // (a quality code of 0 or below stands for the resolution of the main section, else
  // dmYResolution).
  const DEVMODEW* FontDevMode();

 private:
  bool LoadSelection(WMARK_SELECTION* pSelection);
  bool IsPageChosen(const WMARK_SELECTION& selection, LONG page) const;
  bool ChooseRecord(const WMARK_SELECTION& selection);
  CWMarkLinkFromToReg* List(const WMARK_SELECTION& selection);
  COLORREF TextColor() const;
  bool IsRasterMode() const;
  void SendText(DRAW_TEXTOUT* pText);

  HDC m_hMemDC = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  WMARK_SELECTION* m_pSection = nullptr;
  CApiPrintJob* m_pJob = nullptr;
  CApiPDL* m_pPdl = nullptr;
  int m_index = 0;
  DEVMODEW* m_pDevMode = nullptr;
  WATERMARK_RECORD m_selected{};
  bool m_hasSelected = false;
  RECT m_page{};
  FLOAT m_scale = 1.0f;
  CApiPrinterData* m_pPrinterData = nullptr;
  LONG m_printableWidth = 0;
  LONG m_printableHeight = 0;
  LONG m_savedValue = 0;
  UINT m_savedFlags = 0;
  UINT m_codePage = 0;

  // Per job: the list as loaded for it and the advances measured in it.
  std::unique_ptr<CWMarkLinkFromToReg> m_list;
  CApiPrintJob* m_listJob = nullptr;
  bool m_listTemp = false;
  DEVMODEW m_fontDevMode{};
  using AdvanceKey = std::tuple<std::string, LONG, LONG, BYTE, WCHAR>;
  std::map<AdvanceKey, LONG> m_advances;
};
