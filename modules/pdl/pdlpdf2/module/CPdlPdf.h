// CPdlPdf: the PDF output object. Unlike the printer languages it writes no commands while the
// pages arrive: its page writer CPdfPrinter builds the whole PDF in a temporary file, and at
// the end of the document the file is sent to the printer in a PJL frame (once per copy to
// send), copied to the target file of the settings, or both. The drawing operations turn the
// job's drawing records into page content, including the multi-call raster-operation
// sequences applications use for transparency.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiRender.h"
#include "CPDLInit.h"
#include "CPdfPrinter.h"
#include "PdfBlitCanvas.h"

// Bits of the raster-operation state.
inline constexpr DWORD PDF_ROP_PATH_CLIP = 0x10;
inline constexpr DWORD PDF_ROP_MASK_PENDING = 0x20;
inline constexpr DWORD PDF_ROP_XOR_SKIPPED = 0x40;
inline constexpr DWORD PDF_ROP_PATTERN_AND = 0x80;
inline constexpr DWORD PDF_ROP_XOR_FILL_ONE = 0x10000;  // unit of the skipped XOR fills count

// Raster operations the drawing recognises.
inline constexpr DWORD PDF_SRCCOPY = 0xCC0020;
inline constexpr DWORD PDF_SRCINVERT = 0x660046;
inline constexpr DWORD PDF_SRCAND = 0x8800C6;
inline constexpr DWORD PDF_SRCPAINT = 0xEE0086;
inline constexpr DWORD PDF_PATCOPY = 0xF00021;
inline constexpr DWORD PDF_PATINVERT = 0x5A0049;
inline constexpr DWORD PDF_BLACKNESS = 0x42;
inline constexpr DWORD PDF_WHITENESS = 0xFF0062;
inline constexpr DWORD PDF_NOTSRCCOPY = 0x330008;
inline constexpr DWORD PDF_MERGECOPY = 0xC000CA;
inline constexpr DWORD PDF_PATAND = 0xA000C9;
inline constexpr DWORD PDF_TRANSPARENT_PATTERN = 0xB8074A;
inline constexpr DWORD PDF_TRANSPARENT_STENCIL = 0xE20746;
inline constexpr DWORD PDF_WATERMARK_TEXT_MIX = 0xA803A9;
inline constexpr DWORD PDF_DSTINVERT = 0x550009;
inline constexpr DWORD PDF_DSTCOPY = 0xAA0029;  // leaves the page as it is
// The output-language number the watermark module knows this output by.
inline constexpr int PDF_WATERMARK_LANGUAGE = 7;

class CPdlPdf : public CApiPDL, public CPDLInit {
 public:
  CPdlPdf();
  ~CPdlPdf() override;

  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override {}
  void SetIndex(int n) override { m_nIndex = n; }
  int GetIndex() override { return m_nIndex; }
  int EmitStartDoc(int phase) override;
  int EmitStartPage(int phase, int value, UINT flags) override;
  int EmitEndPage(int phase, BYTE flag) override;
  int EmitEndDoc(int phase) override;
  int EmitTextOut(int phase, DRAW_TEXTOUT* p) override;
  int EmitStretchBlt(int phase, DRAW_STRETCHBLT* p) override;
  int EmitBitBlt(int phase, DRAW_BITBLT* p) override;
  // A paint: the clip's area filled through the blit of its mix's raster operation.
  int EmitPatBlt(int phase, DRAW_PATBLT* p) override;
  int EmitLineTo(int phase, DRAW_LINETO* p) override;
  int EmitFillRect(int phase, DRAW_FILLRECT* p) override;
  int EmitFillPath(int phase, DRAW_FILLPATH* p) override;
  int EmitStrokePath(int phase, DRAW_STROKEPATH* p) override;
  int EmitStrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) override;
  // Printer data passed through has no place in a PDF.
  int EmitPassThrough(int, DRAW_PASSTHROUGH*) override { return 0; }
  int DownloadVpdlFont(int, DRAW_FONTDOWNLOAD*) override { return 0; }
  int EmitScanLines(int, DRAW_SCANLINES*) override { return 0; }
  // Hands the page event to the job's watermark feature set, which draws through this object.
  bool WatermarkPageEvent(int event, LONG left, LONG top, LONG right, LONG bottom, FLOAT scale, LONG pageNumber,
                          const PAGE_INFO_PAIR* pPageInfo) override;
  bool Capability22() override { return true; }
  bool Capability23() override { return false; }
  bool CanDrawPageFrame() override { return true; }
  void EndPageFrame() override {}
  bool CanDrawWatermark() override { return true; }
  void EndWatermark() override {}
  void SecurityWatermarkStartDoc() override {}
  bool SecurityWatermarkPageEvent(int, LONG, LONG, LONG, LONG, FLOAT, LONG, const PAGE_INFO_PAIR*) override {
    return true;
  }
  bool CanDrawSecurityWatermark() override { return true; }
  void EndSecurityWatermark() override {}
  bool IsColorPage() override { return false; }

  // The PJL paper name of a Windows paper code ("LETTER" for every code without one).
  static const char* PaperName(int code);
  // The PJL duplex lines of a duplex mode (0 simplex, 1 long edge, 2 short edge).
  static std::string DuplexCommands(int mode);
  // The raster operation EmitBitBlt acts on for a record's operation.
  static DWORD MapRop(DWORD rop);

  // Writes a glyph outline in the native outline format (contours of line, quadratic and cubic
  // records in 16.16 fixed point, y up) as path operators placed at origin. The buffer comes
  // from the font layer: a record that does not fit in size bytes ends the outline.
  void SendGlyphOutline(const BYTE* outline, DWORD size, const POINT& origin);
  // The faces whose text goes out as glyph outlines: Japanese character set, an outline font
  // with character codes, and a face name of the full-width letters D F ending in W3 or W5.
  static bool IsOutlineFont(const FONT_RECORD& font);

  // For tests.
  CPdfPrinter* Printer() { return m_pPrinter.get(); }
  DWORD RopState() const { return m_dwRopState; }
  LONG PatternColor() const { return m_nPatternColor; }
  WORD PaperCode() const { return m_wPaper; }
  WORD DuplexMode() const { return m_wDuplex; }
  int CopiesToSend() const { return m_nCopies; }
  bool PagePending() const { return m_bPagePending != 0; }

 private:
  // ---- job (CPdlPdf.cpp) ----
  void GetJobSettings();
  void SendPdfJobHeader();
  void SendPdfJobTrailer();
  void SendFileSize();
  void SendPassword();
  void SendPaperName();
  void SendDuplex();
  void SendFinish();
  void SendColorPageCount();
  void ResetRopState() { m_dwRopState = 0; }
  void EndPdfPage();

  // ---- drawing (CPdlPdfDraw.cpp) ----
  void Open(bool keepText) { m_pPrinter->OpenContent(keepText); }
  void SetClip(CApiObjRegion* clip);
  void SendRectangles(const RECT* rects, LONG count);
  void SendPath(const PATH_RECORD* records);
  void SendPath(CApiObjPath* path);
  void SendTextMatrix(const FONT_RECORD& font, const POINT& origin);
  void SendTextRenderMode(const FONT_RECORD& font, COLORREF color);
  void SendLineCap(DWORD style);
  void SendLineJoin(DWORD style);
  void SendLineWidth(DWORD width);
  void SendLineDash(CApiObjPen* pen);
  // The pen's dash lengths in device pixels, an odd count as it stands (none: solid); the page
  // writes an odd count twice.
  std::vector<long long> LineDash(CApiObjPen* pen);
  void SendPolyline(const POINT* points, LONG count);
  // Text as filled glyph outlines (false, and nothing written, for a font without outlines);
  // a simulated bold is stroked as well. openAndClip false: the caller has opened the content
  // and set the run's clip.
  // anyFace: also a face without TrueType outlines (the font manager gives its outlines).
  bool DrawTextAsOutlines(DRAW_TEXTOUT* p, bool openAndClip = true, bool anyFace = false);
  // The run as text of its font: a text object, the font, its matrix and render mode, and the
  // codes as a literal or as glyphs at their origins. The content is open and clipped.
  void ShowTextRun(DRAW_TEXTOUT* p);
  // Each character's native outline from the font's manager at its origin; the font's
  // simulated bold is cleared meanwhile, so that the manager gives outlines, not bitmaps.
  void SendTextOutlines(DRAW_TEXTOUT* p);
  // The stroke colour set (-1: the pen gave none, the current one stays), with the pen's
  // dashes, caps, joins and width.
  LONG SetStrokeFromPen(CApiObjPen* pen);
  // 0 with the fill set (or nothing to set), 1 when the brush's pattern cannot be made.
  int SetFillFromBrush(CApiObjBrush* brush);
  void RememberPatternColor(CApiObjBrush* brush);
  CApiObjBitmap* RenderToBitmap(DRAW_BITBLT* p, CApiObjBitmap* image);
  // inRegister: the image must cover its own device pixels exactly (see ImageMatrix).
  void DrawImage(CApiObjBitmap* image, LONG x, LONG y, LONG cx, LONG cy, const IMAGE_PARAMS& params,
                 bool inRegister = false);

  // ---- blits composed in pixels (CPdlPdfDraw.cpp) ----
  // A blit whose raster operation reads the page: the brush, the source and where it goes.
  struct COMPOSED_BLIT {
    RECT dst{};                   // destination rectangle, may be mirrored
    RECT src{};                   // source rectangle in the source DIB
    std::vector<RECT> clip;       // empty: none
    PDF_CANVAS_PAINT brush;       // the brush's colour or tile
    bool hasBrush = false;
    CPdfPackedDib source;         // empty: no source
    DWORD rop = 0;
  };
  // True when a blit of this operation goes out composed (see EmitBitBlt).
  static bool ComposesRop(DWORD rop);
  COMPOSED_BLIT DescribeBlit(CApiObjBrush* brush, CApiObjRegion* clip, CApiObjBitmap* source, const RECT& dst,
                             const RECT& src, DWORD rop);
  // The part of the sheet the blit composes: its rectangle within its clip's bounds.
  RECT ComposedArea(const COMPOSED_BLIT& blit);
  // Composes the blit over what the canvas shows in its rectangle: area is the part on the sheet
  // and pixels its picture (empty, and true, when nothing of it is on the sheet).
  bool ComposeBlit(const COMPOSED_BLIT& blit, RECT& area, CPdfPackedDib& pixels);
  // Composes the blits one after another over what the canvas shows in area.
  bool ComposeBlits(const std::vector<COMPOSED_BLIT>& blits, const RECT& area, CPdfPackedDib& pixels);
  // The blit goes out composed, as an image: it waits in the batch of blits, which goes out at
  // the next call that draws anything else (FlushComposed). The PDF clip is the caller's. False
  // when it cannot be composed (too large), and then nothing waits.
  bool PlaceComposedBlit(const COMPOSED_BLIT& blit);
  // Whether the blit joins the waiting batch: it composes where the batch does, so that blits
  // laid one over another are composed together, once, instead of each over all before it.
  // Callers flush the batch before they write the blit's clip when it does not.
  bool JoinsComposed(const COMPOSED_BLIT& blit);
  // The waiting batch, composed and placed: one blit alone as it always was, under the clip
  // written for it; several in one image of their bounds, clipped to their areas.
  void FlushComposed();
  // Only the canvas takes the composed blit: the page has it drawn another way.
  void KeepComposedBlit(const COMPOSED_BLIT& blit);
  // Inverts what the page shows in the blit's rectangle, text and strokes included: white in
  // the difference blend mode gives one less each colour of what lies beneath.
  void InvertArea(const COMPOSED_BLIT& blit);
  // A blit that may begin a transparency sequence waits for the next call: an AND of a
  // one-bit mask continues the sequence (written as today's vectors), anything else composes it.
  void DeferBlit(COMPOSED_BLIT blit);
  // Every call that draws begins here: the waiting batch of composed blits goes out, then the
  // deferred blit unless the call continues its sequence.
  void FlushDeferredBlit(bool continuesSequence);
  // The same for the blits, which may join the batch: the batch waits, and a deferred blit that
  // goes out joins it or begins the next.
  void FlushDeferredOnly(bool continuesSequence);
  // The canvas's copies of what was drawn: fills with their paint, plain images, strokes (close:
  // each figure closed, as the fill-and-stroke operator strokes it) and text runs.
  std::vector<RECT> ClipRects(CApiObjRegion* clip);
  // The rows of the last clip path ClipRects was asked for, by its bounds and a sum of its
  // records: the drawings under one clip path ask for them one after another.
  struct CLIP_ROWS {
    RECT bounds{0, 0, 0, 0};
    std::uint64_t sum = 0;
    std::vector<RECT> rows;
    bool valid = false;
  };
  CLIP_ROWS m_clipRows;
  bool CanvasPaint(CApiObjBrush* brush, PDF_CANVAS_PAINT& paint);
  void KeepFill(CApiObjBrush* brush, CApiObjRegion* clip, const PATH_RECORD* path, const RECT* rects, LONG count,
                bool winding);
  void KeepImage(CApiObjBitmap* image, CApiObjRegion* clip, const RECT& dst, const RECT& src);
  void KeepStroke(CApiObjPen* pen, COLORREF color, CApiObjRegion* clip, const PATH_RECORD* path, bool close);
  void KeepText(DRAW_TEXTOUT* p);

  CApiPrintJob* m_pJob = nullptr;
  CApiRender* m_pRender = nullptr;
  std::unique_ptr<CPdfPrinter> m_pPrinter;
  int m_nIndex = 0;
  DWORD m_dwSettingsRead = 0;
  WORD m_wPaper = 0;
  WORD m_wDuplex = 0;
  int m_nCopies = 0;
  LONG m_nPatternColor = -1;
  DWORD m_dwRopState = 0;
  CPdfBlitCanvas m_canvas;
  std::unique_ptr<COMPOSED_BLIT> m_pDeferred;
  std::vector<COMPOSED_BLIT> m_batch;   // composed blits waiting, in order
  std::vector<RECT> m_batchAreas;       // their areas on the sheet
  RECT m_batchBounds{};                 // the areas' bounds
  std::size_t m_batchBytes = 0;         // bytes of their sources and tiles
  BYTE m_bPagePending = 0;
  bool m_bPageOpen = false;
};
