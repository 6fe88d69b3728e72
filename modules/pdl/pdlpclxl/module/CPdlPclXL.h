// CPdlPclXL: the PCL XL output object. The print job drives it through CApiPDL; it frames the
// job in the job-control commands of its CPDLInit part and writes the pages through its
// CPclXLPrinter. This object keeps the page and document state: the job preamble on the first
// page, sheets that span several page starts, the page comments of colour page counting, the
// split of a manual-duplex job into two printer jobs, and the job trailer.
#pragma once

#include <memory>

#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiRender.h"
#include "CPDLInit.h"
#include "CPclXLPrinter.h"
#include "page_order.h"

// Bits of the page state word.
inline constexpr DWORD PS_SHEET_OPEN = 1u << 0;
inline constexpr DWORD PS_PRINT_ON_COVER = 1u << 1;
inline constexpr DWORD PS_PREAMBLE_PENDING = 1u << 2;
inline constexpr DWORD PS_COVER_BEGUN = 1u << 3;
inline constexpr DWORD PS_COVER_CONTINUES = 1u << 4;
inline constexpr DWORD PS_BACK_COVER = 1u << 5;
inline constexpr DWORD PS_COVER_SOURCE_SHIFT = 6;
inline constexpr DWORD PS_COVER_SOURCE = 0xFFu << PS_COVER_SOURCE_SHIFT;

class CPdlPclXL : public CApiPDL, public CPDLInit {
 public:
  CPdlPclXL();
  ~CPdlPclXL() override;

  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override {}
  void SetIndex(int n) override { m_nPdlIndex = n; }
  int GetIndex() override { return m_nPdlIndex; }
  int EmitStartDoc(int phase) override;
  int EmitStartPage(int phase, int value, UINT flags) override;
  int EmitEndPage(int phase, BYTE flag) override;
  int EmitEndDoc(int phase) override;
  // Drawing reaches this object through these slots; each marks the page as drawn on.
  int EmitTextOut(int, DRAW_TEXTOUT*) override { return Drawn(); }
  int EmitStretchBlt(int, DRAW_STRETCHBLT*) override { return Drawn(); }
  int EmitBitBlt(int, DRAW_BITBLT*) override { return Drawn(); }
  int EmitPatBlt(int, DRAW_PATBLT*) override { return Drawn(); }
  int EmitLineTo(int, DRAW_LINETO*) override { return Drawn(); }
  int EmitFillRect(int, DRAW_FILLRECT*) override { return Drawn(); }
  int EmitFillPath(int, DRAW_FILLPATH*) override { return Drawn(); }
  int EmitStrokePath(int, DRAW_STROKEPATH*) override { return Drawn(); }
  int EmitStrokeAndFillPath(int, DRAW_STROKEANDFILLPATH*) override { return Drawn(); }
  int EmitPassThrough(int phase, DRAW_PASSTHROUGH* p) override;
  int DownloadVpdlFont(int, DRAW_FONTDOWNLOAD*) override { return 0; }
  int EmitScanLines(int, DRAW_SCANLINES*) override { return Drawn(); }
  bool WatermarkPageEvent(int, LONG, LONG, LONG, LONG, FLOAT, LONG, const PAGE_INFO_PAIR*) override { return false; }
  bool Capability22() override { return true; }
  bool Capability23() override { return false; }
  bool CanDrawPageFrame() override { return true; }
  void EndPageFrame() override {}
  bool CanDrawWatermark() override { return true; }
  void EndWatermark() override {}
  void SecurityWatermarkStartDoc() override {}
  bool SecurityWatermarkPageEvent(int, LONG, LONG, LONG, LONG, FLOAT, LONG, const PAGE_INFO_PAIR*) override {
    return false;
  }
  bool CanDrawSecurityWatermark() override { return true; }
  void EndSecurityWatermark() override {}
  bool IsColorPage() override { return m_bPageUsedColor != 0; }

  // Raises a coordinate two units or less short of 1/6 inch to 1/6 inch; false without a pair.
  static bool SnapPageOrigin(LONG* pXY, int dpi);
  // The MediaType name of a DEVMODE media-type code.
  static const char* GetMediaTypeName(int code, const BYTE* pBaseFeatures);
  // The custom page size in tenths of a millimetre.
  void ComputeCustomSize();

  // For tests and the drawing code.
  CPclXLPrinter* Printer() { return m_pPrinter.get(); }
  DWORD PageState() const { return m_dwPageState; }
  int PageNumber() const { return m_nPageNumber; }
  BYTE ColorMode() const { return m_nColorMode; }
  void MarkColorUsed() { m_bPageUsedColor = 1; }
  LONG CustomWidth() const { return m_nCustomWidth; }
  LONG CustomHeight() const { return m_nCustomHeight; }

 private:
  int Drawn() {
    m_bPageBlank = 0;
    return 0;
  }
  void SendJobPreamble(int value, UINT flags);
  void SendSecondPassHeader();
  void BeginSessionAndSource();
  void SetPageOrigin();
  void PageComments(bool skipBlank);
  bool SkipBlankPage() const;
  int CopyCount();
  void Comment(const char* text);

  CApiPrintJob* Job() const { return m_pJob; }
  const BYTE* BaseFeatures() const;
  DWORD Base32(DWORD offset) const;
  WORD Base16(DWORD offset) const;
  DWORD JobOptions() const;

  CApiPrintJob* m_pJob = nullptr;
  CApiRender* m_pRender = nullptr;
  std::unique_ptr<CPclXLPrinter> m_pPrinter;
  WORD m_wDibPatternId = 0;
  LONG m_nBrightness = 0;
  LONG m_nContrast = 0;
  LONG m_nPageNumber = 0;
  LONG m_nPageListCursor = 0;
  LONG m_nPdlIndex = 0;
  DWORD m_dwPageState = 7u << PS_COVER_SOURCE_SHIFT;
  SHORT m_nCoverMediaType = 0;
  BYTE m_nColorMode = 1;
  LONG m_nCustomWidth = 0, m_nCustomHeight = 0;
  BYTE m_bSmartDuplex = 0;
  LONG m_nCountedPages = 0;
  BYTE m_bLastBlankSeen = 0, m_bKeepBlank = 0, m_bBlankZeroCopies = 0;
  BYTE m_bPageUsedColor = 0;
  BYTE m_bCountColor = 0;
  LONG m_nColorPages = 0, m_nMonoPages = 0;
  BYTE m_bPageBlank = 0;
  DWORD m_nClipCacheCount = 0;
  LONG m_nTransparencyListIndex = 0;
  CApiCommonFeatureSet* m_pSecurityFeatureSet = nullptr;
};
