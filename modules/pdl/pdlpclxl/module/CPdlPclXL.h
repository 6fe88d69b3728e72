// CPdlPclXL: the PCL XL output object. The print job drives it through CApiPDL; it frames the
// job in the job-control commands of its CPDLInit part and writes the pages through its
// CPclXLPrinter. This object keeps the page and document state: the job preamble on the first
// page, sheets that span several page starts, the page comments of colour page counting, the
// split of a manual-duplex job into two printer jobs, and the job trailer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CApiPDL.h"
#include "LentDigests.h"
#include "CApiPrintJob.h"
#include "CApiRender.h"
#include "CPDLInit.h"
#include "CPclXLPrinter.h"
#include "EncodedPictures.h"
#include "page_order.h"
#include "XlDrawState.h"

struct MAIN_PRIVATE_DATA;
struct PRINTER_SETUP_BLOCK;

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
  // Drawing: vector in XlDraw.cpp, raster in XlImage.cpp, text in XlText*.cpp.
  int EmitTextOut(int phase, DRAW_TEXTOUT* p) override;
  int EmitStretchBlt(int phase, DRAW_STRETCHBLT* p) override;
  int EmitBitBlt(int phase, DRAW_BITBLT* p) override;
  int EmitPatBlt(int phase, DRAW_PATBLT* p) override;
  int EmitLineTo(int phase, DRAW_LINETO* p) override;
  int EmitFillRect(int phase, DRAW_FILLRECT* p) override;
  int EmitFillPath(int phase, DRAW_FILLPATH* p) override;
  int EmitStrokePath(int phase, DRAW_STROKEPATH* p) override;
  int EmitStrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) override;
  int EmitPassThrough(int phase, DRAW_PASSTHROUGH* p) override;
  int DownloadVpdlFont(int, DRAW_FONTDOWNLOAD*) override { return 0; }
  int EmitScanLines(int phase, DRAW_SCANLINES* p) override;
  bool WatermarkPageEvent(int event, LONG left, LONG top, LONG right, LONG bottom, FLOAT scale, LONG pageNumber,
                          const PAGE_INFO_PAIR* pPageInfo) override;
  bool Capability22() override { return true; }
  bool Capability23() override { return false; }
  bool CanDrawPageFrame() override { return true; }
  void EndPageFrame() override {}
  bool CanDrawWatermark() override { return true; }
  void EndWatermark() override {}
  void SecurityWatermarkStartDoc() override;
  bool SecurityWatermarkPageEvent(int event, LONG left, LONG top, LONG right, LONG bottom, FLOAT scale,
                                  LONG pageNumber, const PAGE_INFO_PAIR* pPageInfo) override;
  bool CanDrawSecurityWatermark() override { return true; }
  void EndSecurityWatermark() override {}
  bool IsColorPage() override { return m_bPageUsedColor != 0; }

  // The job's main settings and setup block, null without them.
  static MAIN_PRIVATE_DATA* MainOf(CApiPrintJob* job);
  static PRINTER_SETUP_BLOCK* SetupOf(CApiPrintJob* job);
  // The MediaType name of a DEVMODE media-type code.
  static const char* GetMediaTypeName(int code, const BYTE* pBaseFeatures);
  // A printable offset coordinate as the page origin takes it: one or two pixels short of a
  // sixth of an inch at the resolution become that sixth.
  static LONG SnapPageOrigin(LONG v, LONG dpi);
  // The custom page size in tenths of a millimetre.
  void ComputeCustomSize();

  // For tests and the drawing code.
  CPclXLPrinter* Printer() { return m_pPrinter.get(); }
  DWORD PageState() const { return m_dwPageState; }
  int PageNumber() const { return m_nPageNumber; }
  BYTE ColorMode() const { return m_nColorMode; }
  void MarkColorUsed() { m_bPageUsedColor = 1; }
  void MarkDrawn() { m_bPageBlank = 0; }
  LONG CustomWidth() const { return m_nCustomWidth; }
  LONG CustomHeight() const { return m_nCustomHeight; }

  // ---- drawing state shared by the vector, raster and text entries (XlDraw.cpp) ----
  int SetRop(DWORD rop);
  bool SetRopFromMix(UINT mix);
  void SetColorSpace(BYTE space);
  void SetSolidColor(bool forPen, COLORREF color);
  void SelectBrush(CApiObjBrush* pBrush) { SendBrushSource(false, pBrush); }
  void SelectBrushAsPen(CApiObjBrush* pBrush) { SendBrushSource(true, pBrush); }
  void SelectPen(CApiObjPen* pPen);
  void SetLineCapFromStyle(DWORD style);
  void SetLineJoinFromStyle(DWORD style);
  void SetMiterLimit(FLOAT limit);
  void SetPenWidth(DWORD width);
  void SetLineDashFromPen(CApiObjPen* pPen);
  void SetClip(CApiObjRegion* pClip, BYTE clipRegion);
  void SetClipForArea(CApiObjRegion* pClip, BYTE clipRegion, LONG x, LONG y, LONG width, LONG height);
  // False for a malformed record; what was written before it stays.
  // dashedStroke: the path is stroked with a styled pen, whose closed figures go open with their
  // closing side drawn (see WritePath).
  bool WritePath(const PATH_RECORD* pRecords, bool dashedStroke = false);
  bool SendPath(CApiObjPath* pPath, bool dashedStroke = false);
  // A path of lines and Béziers with points past 16 bits, written cut to them.
  static bool HasFarLines(const PATH_RECORD* pRecords);
  bool WriteFarPath(const PATH_RECORD* pRecords, bool dashedStroke);
  void WritePolyline(const POINT* pPoints, LONG count);
  void PaintRectangles(const RECT* pRects, LONG count);
  BYTE AdjustGrey(int grey) const;
  bool ClampRectToPrintableArea(RECT* pRect);
  void FillPathByRender(DRAW_FILLPATH* p);
  void SendImageScanLine(CApiObjBitmap* pBitmap, LONG x, LONG y, LONG width, LONG height,
                         CApiObjRegion* pClip, DWORD rop, bool setBitsPaint);
  void FillTextBackground(DRAW_TEXTOUT* p);
  void ClipToTextBox(DRAW_TEXTOUT* p, BYTE clipRegion, bool vertical);
  // The printer's start and end points of an arc whose ray points the application gave.
  static void ArcEndPoints(const POINT box[2], const POINT rays[2], SHORT out[4]);

  // ---- images and patterns (XlImage.cpp) ----
  void SendImage(CApiObjBitmap* pBitmap, LONG srcX, LONG srcY, LONG srcWidth, LONG srcHeight,
                 LONG dstX, LONG dstY, LONG dstWidth, LONG dstHeight);
  int EmitJPEGBlt(DRAW_STRETCHBLT* p);
  int EmitJPEGBlt(DRAW_BITBLT* p);
  void SetColorSpaceWithPalette(BYTE space, const void* pTable, DWORD colorsUsed, int bpp, bool tableIsColorRef);
  // tableIsColorRef: the pattern's colour table holds COLORREF values (hatches the module made
  // into patterns), not the RGBQUAD table an application's pattern came with.
  void SendDIBPattern(bool forPen, WORD key, CApiObjBrush* pBrush, const void* pPackedDib, bool tableIsColorRef);
  // A hatch made into its pattern before, and used again: its table is the brush's foreground
  // and background as COLORREF values.
  static bool PatternTableIsColorRef(CApiObjBrush* pBrush, const void* pPackedDib);
  void SelectPattern(bool forPen, WORD key, LONG originX, LONG originY, LONG width, LONG height, bool scale);
  void SendLargeBitmapFont(const BYTE* pBits, LONG x, LONG baselineY, LONG width, LONG height);
  bool JpegAllowed() const;

  // ---- text (XlText.cpp, XlTextDownload.cpp, XlSoftFont.cpp) ----
  int ClassifyTextOutput(DRAW_TEXTOUT* p);
  void GetFontNames(const FONT_RECORD* pFont, std::u16string& face);
  int ApplyFontSubstitution(DRAW_TEXTOUT* p, int kind);
  void TextOutKind1(DRAW_TEXTOUT* p);
  void TextOutKind2(DRAW_TEXTOUT* p);
  void TextOutKind3(DRAW_TEXTOUT* p);
  void TextOutKind5(DRAW_TEXTOUT* p);
  void TextOutKind7(DRAW_TEXTOUT* p);
  void TextOutByWidth(DRAW_TEXTOUT* p, bool deviceFont);
  bool IsMixedWidthVerticalRun(DRAW_TEXTOUT* p);
  WORD GetFontPixelHeight(const FONT_RECORD* pFont) const;
  XlCharTransform GetCharTransform(DRAW_TEXTOUT* p, bool vertical) const;
  DWORD GetGlyphBufferSize(DRAW_TEXTOUT* p, CApiFontManager* pManager) const;
  // Soft-font segments, built from the font's own tables read with bounds checks.
  DWORD GetGlobalTrueTypeSegmentSize(CApiFontManager* pManager, int charClass);
  DWORD GetFontHeaderSize(CApiFontManager* pManager, int charClass) {
    return GetGlobalTrueTypeSegmentSize(pManager, charClass) + 38;
  }
  void WriteGlobalTrueTypeSegment(CApiFontManager* pManager, int charClass);
  static void MakeGalleySegment(BYTE out[18]);
  void DownloadCompositeGlyph(CApiFontManager* pManager, const BYTE* pGlyph, DWORD glyphSize, WORD glyph,
                              bool topLevel, int depth);
  // depth: how deep in a composite's components the glyph lies (a deeper chain is not followed).
  void DownloadComponentGlyph(CApiFontManager* pManager, WORD glyph, int depth = 0);
  void DownloadComponentGlyphWithMetrics(CApiFontManager* pManager, WORD glyph, WORD advance, WORD bearing);
  // Text settings read once per job (font substitution, the outline switch).
  XlTextJobState& TextJob();
  // How many times a clip path's identity was computed: once per clip, however many drawing
  // calls share it.
  DWORD GetClipIdentityCount() const { return m_nClipIdentities; }

 private:
  void SendBrushSource(bool forPen, CApiObjBrush* pBrush);
  static const void* HatchPattern(CApiObjBrush* pBrush);
  void SetClipPathOf(CApiObjRegion* pClip, BYTE clipRegion);
  static bool IsHatchedFill(CApiObjBrush* pBrush, UINT foreMix, UINT backMix, DWORD options);
  void FillPathWithHatch(DRAW_FILLPATH* p);
  void SendImageSource(XlImageSource& source, LONG dstX, LONG dstY, LONG dstWidth, LONG dstHeight);
  // The digest of an image's data as SendImageSource would make it; false when the image is
  // too small to be worth keeping.
  bool PictureKey(const XlImageSource& s, int form, int layout, bool jpeg, CEncodedPictures::Key& key);
  // The digest of the source rectangle's rows (bytes firstByte to endByte of each), read once
  // while a bitmap lends them.
  CEncodedPictures::Key RowsKey(const XlImageSource& s, size_t firstByte, size_t endByte);
  void SendImageClip(CApiObjBitmap* pBitmap, LONG srcX, LONG srcY, LONG srcWidth, LONG srcHeight, LONG dstX,
                     LONG dstY, LONG dstWidth, LONG dstHeight, const RECT& cut);
  std::vector<WORD> TextCommonStart(DRAW_TEXTOUT* p);
  void TextColourAndRop(DRAW_TEXTOUT* p, BYTE rop);
  void TextOverlayReset(DRAW_TEXTOUT* p, BYTE rop);
  void TextWithSpacing(DRAW_TEXTOUT* p, const std::vector<WORD>& codes, const POINT* positions);
  int Drawn() {
    m_bPageBlank = 0;
    return 0;
  }
  void SendJobPreamble(int value, UINT flags);
  // The extra page with the manual-duplex instructions, drawn as a bitmap.
  void SendInstructionPage();
  void SendSecondPassHeader();
  // One page begin: the custom-size form for size 266, else the media-size form.
  void BeginSheet(BYTE orientation, BYTE source, int size, const char* mediaType, int duplex, bool frontSide);
  // The media-type name as sent: none for "Auto" when automatic media-type switching is off.
  const char* AutoRule(const char* name) const;
  const char* DefaultMediaTypeName() const;
  const char* BackingMediaTypeName() const;
  // Cover decision and the special page begins; false when the page is an ordinary one.
  void DecideCover(UINT flags);
  bool BeginSpecialSheet(BYTE orientation, BYTE source, int size, int duplex);
  void BeginTransparencyPage(BYTE orientation, BYTE source, int size, int duplex);
  // A plain sheet before or after a transparency: begun, counted and ended here.
  void SendBackingSheet();
  void CoverBookkeeping();
  // The inserted-blank-page decisions of smart duplex; true when the call ends there.
  bool SmartDuplexSkipsStart(UINT flags);
  bool SmartDuplexSkipsEnd(BYTE endFlag);
  void ActivateSmartDuplex(UINT flags);
  void CheckSecurityBlock(WORD id);
  FEATURESET_LIST* FeatureSets() const;
  bool SkipsBlankPageMarks() const;
  void BeginSessionAndSource();
  void SetPageOrigin();
  void PageComments(bool skipBlank);
  bool SkipBlankPage() const;
  int CopyCount();
  void Comment(const char* text);
  std::string PaperSizeName();
  bool Level11() const { return Base16(178) == 11; }

  CApiPrintJob* Job() const { return m_pJob; }
  const BYTE* BaseFeatures() const;
  DWORD Base32(DWORD offset) const;
  WORD Base16(DWORD offset) const;
  DWORD JobOptions() const;

  CApiPrintJob* m_pJob = nullptr;
  CApiRender* m_pRender = nullptr;
  std::unique_ptr<CPclXLPrinter> m_pPrinter;
  // Images sent this job, within the printer-memory budget of the writer.
  CEncodedPictures m_pictures{PRINTER_MEMORY_BUDGET};
  // The rows' digest of each bitmap that lends its pixels.
  CLentDigests m_rowsKeys;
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
  std::vector<XlClipRecord> m_clipCache;  // m_nClipCacheCount valid entries
  // The clip path whose identity was computed last, as its records' bytes, and that identity.
  std::vector<BYTE> m_lastClipPath;
  LONG m_lastClipPathId = -1;
  DWORD m_nClipIdentities = 0;
  XlTextJobState m_textJob;
  XlHmtx m_hmtx;  // of the run being downloaded (class 1)
  LONG m_nTransparencyListIndex = 0;
  CApiCommonFeatureSet* m_pSecurityFeatureSet = nullptr;
  // The cover decision of the page being started.
  bool m_bCoverPage = false;
  const char* m_pCoverMediaType = nullptr;
  BYTE m_nCoverSource = 0;
};
