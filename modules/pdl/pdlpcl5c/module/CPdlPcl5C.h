// CPdlPcl5C: the colour PCL5 output object. The print job drives it through CApiPDL; it frames
// the job in the PJL and BRAXOL commands of its CPDLInit part and writes PCL5 and HP-GL/2
// through its encoder. This object keeps the document and page flow: the job preamble on the
// first page start, the page set-up (sent only when paper, orientation, source, media or the
// rotated flag change), sheets that span several page starts, colour page counting and the
// job end.
//
// CPdlPcl5e is the same object for monochrome printers: a CPcl5ePrinter encoder, no colour
// mode, the instruction page once per object, and a manual-duplex job split into two PJL jobs.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "CApiPDL.h"
#include "LentDigests.h"
#include "CApiPrintJob.h"
#include "CApiRender.h"
#include "CFontSubList.h"
#include "CPDLInit.h"
#include "CPcl5cPrinter.h"
#include "Pcl5GlyphMeasures.h"
#include "Pcl5Raster.h"
#include "Pcl5SoftFont.h"
#include "CApiObjects.h"
#include "draw_records.h"

#include <string>

struct MAIN_PRIVATE_DATA;

// Bits of the state word.
inline constexpr DWORD PCL5_STATE_PREAMBLE_PENDING = 1u << 0;
inline constexpr DWORD PCL5_STATE_COLOR_MODE_SHIFT = 1;
inline constexpr DWORD PCL5_STATE_COLOR_MODE = 0xFFu << PCL5_STATE_COLOR_MODE_SHIFT;

// Text output kinds beyond the DEVMODE's TrueType options 1 to 4.
inline constexpr int PCL5_TEXT_IMAGE = 5;     // every glyph a one-bit image
inline constexpr int PCL5_TEXT_RENDERED = 7;  // the whole run one image drawn by the font manager
inline constexpr int PCL5_TEXT_NONE = 255;    // nothing visible
// The foreground mix that marks text a watermark module or a wrapped plug-in drew.
inline constexpr UINT PCL5_OVERLAY_MIX = 0x00A803A9;

// What a colour or grey image sender keeps for CompressImageRow.
struct RASTER_ROW_STATE {
  LONG firstPixel = 0;          // first source pixel of the row to convert
  LONG lastPixel = 0;           // last source pixel
  LONG sourceLength = 0;        // source row length in bytes
  const BYTE* pSource = nullptr;
  BYTE* pOutput = nullptr;      // the converted row, outputLength bytes
  BYTE* pSeed = nullptr;        // the previous row as sent, outputLength bytes
  WORD outputLength = 0;
  BYTE bitsPerIndex = 8;        // indexed images: 1, 4 or 8
  BYTE encoding = 3;            // 1 indexed, 3 direct
  const RGBQUAD* pPalette = nullptr;
  LONG rowsRemaining = 0;       // 1 on the last row
  BOOL newBlock = TRUE;         // raised for the first row of an image; blocks split by themselves
  DWORD pending = 0;            // duplicate rows not yet written
  BYTE sourceBitsPerPixel = 24; // direct images: 16, 24 (blue, green, red) or 32
  BYTE rgbLayout = 0;           // 16 bits: 1 = 5-5-5, 2 = 5-6-5; 32 bits: 3 = B, G, R, x, 4 = R, G, B, x
};

class CPdlPcl5C : public CApiPDL, public CPDLInit {
 public:
  CPdlPcl5C();
  ~CPdlPcl5C() override;

  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override {}
  void SetIndex(int n) override { m_nPdlIndex = n; }
  int GetIndex() override { return m_nPdlIndex; }
  int EmitStartDoc(int phase) override;
  int EmitStartPage(int phase, int pageIndex, UINT pageFlags) override;
  int EmitEndPage(int phase, BYTE replayed) override;
  int EmitEndDoc(int phase) override;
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
  bool Capability22() override { return false; }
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
  bool IsColorPage() override { return !m_bPcl5e && m_bPageUsedColor != 0; }

  // ---- vector drawing ----
  // Source and pattern opaque, then the logical operation of a ternary code (ROP3 in bits
  // 16-23), of a ROP2, or of a ternary code applied only where the source is set or clear.
  void SetRop(DWORD rop);
  void SetRopFromMix(UINT mix);
  void SetRopWhereSourceSet(DWORD rop);
  void SetRopWhereSourceClear(DWORD rop);
  // HP-GL/2 transparency off and the merge control of a ROP2.
  void SetMixMode(UINT mix);
  // PCL rectangular area fill, edges inclusive.
  void FillRectangle(LONG left, LONG top, LONG right, LONG bottom, BYTE fillType);
  // The rectangle (inclusive edges) as an HP-GL/2 polygon of the current fill, under the PCL
  // fill's logical operation.
  void FillRectangleInHpgl2(LONG left, LONG top, LONG right, LONG bottom);
  // The rectangle (inclusive edges) filled with the current fill, cut against the clip.
  void FillRectangleClipped(const RECT* pRect, int count, CApiObjRegion* pClip);
  // Every four-point figure of the path (a span rectangle) filled; 0 without path data.
  int FillRectanglePath(CApiObjPath* pPath, CApiObjRegion* pClip);
  // The brush becomes the current fill (colour mode: solid colours as an all-ink pattern in
  // the foreground colour, hatches on white as cross-hatch); other brushes keep the fill.
  void UseBrush(CApiObjBrush* pBrush);
  void UsePenColor(CApiObjPen* pPen);
  // A packed DIB as the current fill under `id` (0: a new pattern id); false, the fill kept,
  // for a DIB that cannot be read. A pattern whose cell no pattern command carries at its size
  // on paper becomes the tiled brush below, with its mean colour as the fill of other shapes.
  bool UsePatternDib(const void* pDib, WORD id);
  // False when the cell does not fit one pattern command.
  bool SendColourPattern(const void* pDib, WORD id);
  bool SendMonoPattern(const void* pDib, WORD id);
  // The current fill is a brush's picture (or the printer's own hatch) whose cells,
  // `cellWidth` x `cellHeight` device dots, start at the brush's origin (m_tiledOrigin), as GDI
  // lays them: where the first cell of the page starts, in 0..cell-1.
  void PhasePattern(LONG cellWidth, LONG cellHeight);
  // PCL's pattern reference point, or HP-GL/2's anchor corner, moved to where the current
  // fill's cells start; nothing for a fill whose cells may start anywhere.
  void AnchorPclPattern();
  void AnchorHpglPattern();
  // The rectangle (inclusive edges) filled with the tiled brush, as images of a band of rows
  // at a time; the brush's pixels are the multiplier's size and tile from the brush's origin.
  // rop3: the logical operation of the images (the brush as their source).
  void FillRectangleWithTiles(LONG left, LONG top, LONG right, LONG bottom, const std::vector<BYTE>& dib, BYTE rop3,
                              CApiObjRegion* pClip = nullptr);
  // The brush's tiles as images over a box of the page, in bands; with a mask (one bit a box
  // pixel, rows bottom-up, 1 = the brush shows) only where it shows, cut to the clip.
  void DrawTiles(LONG left, LONG top, LONG width, LONG height, const std::vector<BYTE>& dib, CApiObjBitmap* pMask,
                 CApiObjRegion* pClip, BYTE rop3 = 0xCC);
  // A raster operation of brush and page as the same operation of an image and page, for a
  // brush drawn as images of its tiles: the image takes the brush's part.
  static BYTE PatternRopAsSource(BYTE rop3);
  // Device pixels per pattern pixel, from the pattern-scaling setting and the resolution.
  WORD PatternMultiplier() const;
  WORD NewPatternId();
  void ApplyPatternNumber();
  // Black-and-white output: the grey level of a colour, the job's brightness and contrast
  // applied to a level, and the 16 x 16 dither cell of a level (32 bytes, 1 = ink).
  static int GreyLevel(COLORREF color);
  int AdjustGrey(int level) const;
  static void MakeGreyCell(int level, BYTE cell[32]);
  // GDI hatch style to the PCL and HP-GL/2 cross-hatch number.
  static WORD HatchPatternNumber(DWORD style);
  BYTE FillKind() const { return m_nFillKind; }
  DWORD FillValue() const { return m_nFillValue; }
  BYTE LineTypeNumber() const { return m_nLineType; }

  // ---- text ----
  // Font substitution: the face a font asks for (a device font's own name; the style cut
  // off), and the first table entry that maps the face to a device font, applied to the font
  // record (device-font kind 3 only).
  std::u16string GetFontNames(const FONT_RECORD* f) const;
  int ApplyFontSubstitution(DRAW_TEXTOUT* p, int kind);
  // The run's output kind: a DEVMODE TrueType option (1 bitmap soft font, 2 or 4 TrueType soft
  // font, 3 device font) or one of PCL5_TEXT_*. May clear the font's device-font mark.
  int ClassifyTextOutput(DRAW_TEXTOUT* p);
  // True when the clip decides the kind (PCL5_TEXT_IMAGE for a cut run or one under a clip
  // path, PCL5_TEXT_NONE for one wholly outside).
  bool ClipTestRun(DRAW_TEXTOUT* p, int& kind);
  // The ESC(s#B and ESC(s#S values of a font, after the model's first device-font file.
  SHORT GetStrokeWeight(const FONT_RECORD* f) const;
  SHORT GetStyleValue(const FONT_RECORD* f) const;
  // The font record's pixel height, else the point size at the job's vertical resolution.
  WORD GetFontPixelHeight(const FONT_RECORD* f) const;
  // Horizontal stretch of the font transform; 1 for a uniform transform.
  double GetWidthRatio(const FONT_RECORD* f) const;
  DWORD GetGlyphBufferSize(DRAW_TEXTOUT* p, CApiFontManager* m) const;
  // The run's single clip rectangle or its box, clamped to the printable area; 0 when neither.
  int GetTextClipRect(DRAW_TEXTOUT* p, RECT* pOut);
  void FillTextOpaqueRectangle(DRAW_TEXTOUT* p);
  // ESC*c#G / ESC*v#T for the current fill.
  void SelectFillPattern();
  // The start of a run in a soft font: its characters, false when there is nothing to print;
  // the font is marked as a bitmap or a TrueType one.
  bool SoftFontTextStart(DRAW_TEXTOUT* p, bool bitmap, std::vector<WCHAR>& chars);
  // How many of the run's characters the printer does not hold yet in the run's font.
  int CountUnsentGlyphs(DRAW_TEXTOUT* p, const std::vector<WCHAR>& chars);
  void TextOutKind1(DRAW_TEXTOUT* p);
  void TextOutKind2(DRAW_TEXTOUT* p);
  void TextOutKind3(DRAW_TEXTOUT* p);
  void TextOutKind5(DRAW_TEXTOUT* p);
  void TextOutKind7(DRAW_TEXTOUT* p);
  // The characters inside the clip rectangle, each at its own position; those placed right of
  // PCL's logical page as their glyphs' images.
  void OutputTextRun(DRAW_TEXTOUT* p, const std::vector<WCHAR>& chars);
  void OutputDeviceTextRun(DRAW_TEXTOUT* p, const std::vector<WCHAR>& chars);
  // A glyph's one-bit rendering (format 1 of the font manager) as it prints: turned with the
  // font's escapement.
  DWORD GetGlyphImage(CApiFontManager* m, const FONT_RECORD* f, WCHAR c, BYTE* pBuffer, DWORD size,
                      GLYPHMETRICS* pMetrics);
  // A 1-bit bitmap (rows top-down, padded to 4 bytes, 1 = ink) with its top-left corner at
  // (x, y), cut to the clip region's rectangle or else to the text's clip rectangle, and to a
  // clip path's spans, which the caller sets up with the render module for the run.
  void SendTextBitmap(const BYTE* pBits, LONG x, LONG y, LONG width, LONG height, CApiObjRegion* pClip,
                      const RECT* pTextClip);
  // A character's glyph image with its origin at `at`, sent as SendTextBitmap sends it (the
  // buffer holds size bytes); nothing for a glyph that is blank or too large for the buffer.
  void SendGlyphImage(CApiFontManager* m, const FONT_RECORD* f, WCHAR c, POINT at, BYTE* pBuffer, DWORD size,
                      CApiObjRegion* pClip, const RECT* pTextClip);

  // ---- soft-font characters (Pcl5SoftFont.cpp builds the bytes) ----
  // A host-rendered glyph under `ch`, in pieces when long; false when the glyph is unusable.
  bool DownloadBitmapChar(WCHAR ch, const Pcl5BitmapGlyph& glyph);
  // A TrueType glyph as a class-15 character under `ch`; false when it does not fit.
  bool DownloadTrueTypeChar(WCHAR ch, WORD glyph, const BYTE* glyf, DWORD size);

  // TrueType font headers from the font manager's font; the size announced is that of the
  // whole header with its closing bytes.
  static bool IsDownloadTable(DWORD tag);
  static bool HasDownloadTables(CApiFontManager* pManager);
  static DWORD GetGlobalTrueTypeSegmentSize(CApiFontManager* pManager);
  static DWORD GetDownloadHeaderSize(CApiFontManager* pManager);
  static void GetFontBBoxSize(CApiFontManager* pManager, WORD& width, WORD& height);
  // Units per em of the font's "head" table; 0 without one.
  static WORD GetFontUnitsPerEm(CApiFontManager* pManager);
  void WriteGalleySegment();
  void WritePanoseSegment(CApiFontManager* pManager);
  void WriteGlobalTrueTypeSegment(CApiFontManager* pManager);
  void WriteNullSegment();
  // The whole TrueType font header after its download command: descriptor, segments, and the
  // reserved and checksum bytes that close it; GetDownloadHeaderSize bytes.
  void WriteTrueTypeHeader(const FONT_RECORD& f, CApiFontManager* pManager);
  // The component glyphs of a composite glyph, each a class-15 character under 0xFFFF.
  void DownloadCompositeGlyph(CApiFontManager* pManager, const BYTE* pGlyph, DWORD size, WORD glyph, bool topLevel,
                              int depth = 0);
  void DownloadComponentGlyph(CApiFontManager* pManager, WORD glyph);

  // ---- images ----
  // Configure Image Data for the encoding, the driver configuration and the render algorithm.
  bool ConfigureImageFormat(BYTE colorSpace, BYTE encoding, BYTE bitsPerIndex);
  // The palette of an indexed image under the object's palette id.
  void SendPalette(const RGBQUAD* pTable, DWORD count);
  // A whole source rectangle at the destination; the printer scales it when the sizes differ. A
  // negative destination width or height mirrors the image.
  int SendImageUnclipped(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, LONG dw,
                         LONG dh, DWORD rop);
  // By the clip: nothing when it hides the destination, the pieces inside its rectangles when it
  // cuts it, else the whole image (not under poster printing without GDI mode).
  int SendImage(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, LONG dw, LONG dh,
                CApiObjRegion* pClip, DWORD rop);
  // The image in each clip rectangle; with a 1-bit mask (1 = the source shows) only there.
  int SendImageClipped(CApiObjBitmap* pSource, CApiObjBitmap* pMask, LONG mx, LONG my, LONG sx, LONG sy, LONG sw,
                       LONG sh, LONG dx, LONG dy, LONG dw, LONG dh, CApiObjRegion* pClip, DWORD rop);
  // The destination's pixels inside one clip rectangle, scaled here (nearest neighbour) and sent
  // as direct colour at their own size; 1 when the rectangle was met or missed, 0 when the source
  // cannot be read.
  // `configured`: the image format and the raster operation are already set.
  int SendImageInBox(CApiObjBitmap* pSource, CApiObjBitmap* pMask, LONG mx, LONG my, LONG sx, LONG sy, LONG sw,
                     LONG sh, LONG dx, LONG dy, LONG dw, LONG dh, const RECT& clip, DWORD rop, bool configured = false);

  // ---- black-and-white images and rendered paths ----
  // The image slots of black-and-white output: 1-bit black-and-white sources at their own size
  // as they are, everything else scaled and dithered by the render module.
  int StretchBltMono(DRAW_STRETCHBLT* p);
  int BitBltMono(DRAW_BITBLT* p);
  // 0 for a colour table (black, white) or none, 1 for (white, black), 2 otherwise.
  static int ClassifyTwoColours(const RGBQUAD* pTable);
  // The source rectangle of a 1-bit bitmap at (dx, dy), its rows inverted to ink, cut to the
  // clip's rectangles.
  int SendOneBitImage(CApiObjBitmap* pBitmap, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy,
                      CApiObjRegion* pClip, DWORD rop);
  // The part of a scaled source inside one clip rectangle, dithered there; answers 1.
  int SendDitheredInClipRect(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, LONG dw,
                             LONG dh, const RECT* pClip);
  // The source scaled to the destination size and dithered into a 1-bit work bitmap, then sent.
  // The key of a picture's dithered raster, false for one not worth keeping (small, or cut by
  // more than one clip rectangle).
  bool DitheredPictureKey(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, LONG dw,
                          LONG dh, CApiObjRegion* pClip, CEncodedPictures::Key& key);
  int DitherToOneBit(CApiObjBitmap* pSource, CApiObjBitmap* pTarget, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx,
                     LONG dy, LONG dw, LONG dh, CApiObjRegion* pClip, DWORD rop);
  // Whether the target is a 1-bit bitmap large enough to be dithered into itself (its dots
  // stay there).
  static bool HoldsDitheredDots(CApiObjBitmap* pTarget, LONG width, LONG height);
  // A picture under no clip or one rectangle (pClipRect), dithered a band of rows at a time as
  // its raster takes them and kept under `key` when `keyed`: a work bitmap of the whole picture
  // would hold its dots all at once.
  int DitherInBands(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, LONG dw, LONG dh,
                    const RECT* pClipRect, DWORD rop, bool keyed, const CEncodedPictures::Key& key);
  // Pixels first..last of a 1-bit row into the two masks of a several-rectangle clip: the
  // first gathers the row's set bits, the second keeps only them.
  static void MergeRowIntoMasks(LONG first, LONG last, const BYTE* pRow, BYTE* pInk, BYTE* pPaper);
  // Paths rendered into a 1-bit work bitmap, every run of ink a one-row rectangle filled with
  // the current pattern; 1 when the render module drew.
  int FillPathByRender(DRAW_FILLPATH* p);
  int StrokePathByRender(DRAW_STROKEPATH* p);
  int StrokeAndFillPathByRender(DRAW_STROKEANDFILLPATH* p);
  // Polarity 0 sends the black pixels of the area, polarity 1 the white ones.
  void SendBitmapAsRectangles(CApiObjBitmap* pBitmap, LONG x, LONG y, LONG width, LONG height, CApiObjRegion* pClip,
                              DWORD rop, int polarity);
  void FillRowRuns(LONG x, LONG y, LONG count, const BYTE* pRow, LONG firstBit, int polarity);
  // Adaptive blocks for 1-bit rows, else delta row and PackBits.
  bool UsesAdaptiveCompression() const;

  // ---- raster rows ----
  // Clamps the rectangle to the printable area of the page; 0 (rectangle unchanged) without
  // printer data, DEVMODE or output media record.
  int ClipToPrintableArea(RECT* pRect);
  // One source row through the current pixel reader, sent as SendRasterRow does.
  int SendConvertedRow(LONG pixelCount, int bitsPerPixel, const BYTE* pSource, const RGBQUAD* pPalette);
  // Converts the state's source row into its output row and adds it to the adaptive block;
  // the block goes out on the last row or when the next row would not fit. Answers 0.
  int CompressImageRow(RASTER_ROW_STATE* pState);
  // The pixel reader SendConvertedRow uses: 1 indexed, 3 direct; bits of indexed pixels.
  void SetPixelReader(BYTE encoding, BYTE bitsPerIndex) {
    m_nImageEncoding = encoding;
    m_nImageBitsPerIndex = bitsPerIndex;
  }
  // Converts pixels first..last of a source row into the output form: direct colour as RGB
  // bytes (16-bit pixels by the layout, 24 bits stored blue first, 32 bits by the layout),
  // indexed pixels as they stand.
  static void ConvertRow(const BYTE* pSource, LONG first, LONG last, int bitsPerPixel, BYTE encoding,
                         BYTE* pOutput, DWORD outputLength, BYTE rgbLayout = 0);

  // For the tests and the drawing code.
  CPcl5cPrinter* Printer() { return m_pPrinter.get(); }
  CPcl5RasterRows* Rows() { return &m_rows; }
  DWORD StateWord() const { return m_dwState; }
  BYTE ColorMode() const { return static_cast<BYTE>((m_dwState & PCL5_STATE_COLOR_MODE) >> PCL5_STATE_COLOR_MODE_SHIFT); }
  DWORD PageNumber() const { return m_nPageNumber; }
  bool SheetOpen() const { return m_bSheetOpen != 0; }
  bool CountsColor() const { return m_bCountColor != 0; }
  DWORD ColorPages() const { return m_nColorPages; }
  DWORD MonoPages() const { return m_nMonoPages; }
  WORD NextPatternId() const { return m_wNextPatternId; }
  LONG Brightness() const { return m_nBrightness; }
  LONG Contrast() const { return m_nContrast; }
  void SetGreyAdjustment(LONG brightness, LONG contrast) {
    m_nBrightness = brightness;
    m_nContrast = contrast;
  }
  void MarkColorUsed(BYTE r, BYTE g, BYTE b) {
    if (m_bCountColor && !(r == g && g == b)) m_bPageUsedColor = 1;
  }

 protected:
  // The monochrome object: a CPcl5ePrinter and the PCL5e flow.
  struct Monochrome {};
  explicit CPdlPcl5C(Monochrome);

  void SendJobPreamble(int pageIndex, UINT pageFlags);
  void SendInstructionPage();
  // Draws the manual-duplex instruction page into the bitmap; false when it could not be
  // drawn.
  virtual bool DrawInstructionImage(CApiObjBitmap* pBitmap);
  // The sheet's page end: counting, comments, form feed; `counting` false gives (0, 0, 1).
  void EndSheet(bool counting);

  CApiPrintJob* m_pJob = nullptr;
  CApiRender* m_pRender = nullptr;
  std::unique_ptr<CPcl5cPrinter> m_pPrinter;
  CPcl5RasterRows m_rows;
  const bool m_bPcl5e;
  DWORD m_nPageNumber = 0;
  // Sides the printer has printed since the job's reset: an odd count puts the next page on the
  // back of a duplex sheet.
  DWORD m_nSidesPrinted = 0;
  int m_nPdlIndex = 0;
  WORD m_wNextPatternId = 101;
  WORD m_wPaletteId = 0;
  // The packed DIB of the current brush when it is too large for a pattern, else empty.
  std::vector<BYTE> m_tiledBrush;
  POINT m_tiledOrigin{0, 0};  // the tiled brush's origin: where its first cell starts
  // Where the current fill's pattern cells must start (a brush's picture or the printer's
  // hatch), and where PCL's pattern reference point and HP-GL/2's anchor corner lie now: both at
  // the page's corner after its set-up.
  bool m_bPatternPhased = false;
  POINT m_patternPhase{0, 0};
  POINT m_pclAnchor{0, 0};
  POINT m_hpglAnchor{0, 0};
  // The first device column right of PCL's logical page (set at each page start), where PCL's
  // rectangles stop printing; the largest value while the page's paper is not known.
  LONG m_nLogicalRight = 0x7FFFFFFF;
  BYTE m_nFillKind = 0;
  DWORD m_nFillValue = 0;
  // The TrueType header being written, summed for its checksum.
  Pcl5HeaderSum m_headerSum;
  BYTE m_nLineType = 0;
  // A user style no line type can carry (below, SetLineStyle): its dash and gap lengths in
  // dots, dash first, for the module to cut the figures itself; empty otherwise.
  std::vector<double> m_ownDashes;
  BYTE m_bPatternCurrent = 0;
  BYTE m_bSheetOpen = 0;
  DWORD m_dwState = 2u << PCL5_STATE_COLOR_MODE_SHIFT;
  LONG m_nBrightness = 0;
  LONG m_nContrast = 0;
  BYTE m_bPageUsedColor = 0;
  BYTE m_bCountColor = 0;
  DWORD m_nColorPages = 0;
  DWORD m_nMonoPages = 0;
  // Pixel reader of SendConvertedRow.
  BYTE m_nImageEncoding = 3;
  BYTE m_nImageBitsPerIndex = 8;
  // The remembered path of the vector drawing: one record of at most 256 points.
  DWORD m_dwRememberedFlags = 0;
  DWORD m_nRememberedPoints = 0;
  POINTL m_aRememberedPath[256] = {};
  LONG m_nRememberedPaths = 0;
  // The glyph measures of the text clip tests, read once a job.
  Pcl5GlyphMeasures m_glyphMeasures;
  // The names of the papers of the counting comments, by their text ids.
  std::map<WORD, std::string> m_paperNames;
  // The rasters of pictures dithered to one bit, kept for the job.
  CEncodedPictures m_pictures{PRINTER_MEMORY_BUDGET};
  // The digests of the pixels of bitmaps that lend them.
  CLentDigests m_lentBits;
  CEncodedPictures::Key PixelsDigest(CApiObjBitmap* pSource, const BYTE* bits, size_t size);
  // The substitution table, read once a document.
  bool m_bSubstitutesLoaded = false;
  std::vector<FONT_SUB_ENTRY> m_substitutes;
  // Monochrome object only.
  bool m_bInstructionPagePending = true;
  DWORD m_nPageListIndex = 0;

 private:
  // Font header bytes: written and summed for the header's checksum.
  void WriteHeaderData(DWORD length, const BYTE* bytes);
  const MAIN_PRIVATE_DATA* Main() const;
  DWORD Base32(DWORD offset) const;
  DWORD JobOptions() const;
  WORD PrintQuality() const;
  // Raster resolution and unit: 300 and 1200 kept, anything else 600.
  WORD SetupResolution() const;
  void SendPaperBlock();
  void ClosePending();
  bool PosterEndsWithRaster() const;
  void SplitJobAfterPage();
  void UseSolidColor(COLORREF color);
  // A grey level as the current fill: 100 % shading for black, else a grey pattern.
  void UseGrey(int grey);
  void SetForegroundFromColor(COLORREF color);
  void SetPenWidth(DWORD width);
  void SetLineAttributes(DWORD endStyle, DWORD joinStyle, FLOAT miterLimit);
  void SetScreenFromBrush();
  // The fill type of the current fill; a hatch's background opaque unless the background mix
  // keeps the page.
  void SetFillTypeFromBrush(DWORD fillMode, UINT backMix);
  // The pen's line type for stroking pPath; true when it is a dashed one. A pattern no line
  // type holds is kept in m_ownDashes instead, under the solid line type.
  bool SetLineStyle(CApiObjPen* pPen, CApiObjPath* pPath);
  // Keeps `lengths` (dots, dash first) in m_ownDashes under the solid line type, for a path of
  // lines and curves whose pattern has some length; false, and nothing kept, otherwise.
  bool CutsOwnDashes(std::vector<double>& lengths, CApiObjPath* pPath);
  // Whether the caps of a wide geometric pen close its dashes' gaps.
  static bool DashesClose(CApiObjPen* pPen);
  // Whether the path has a record of one of these kinds (PR_ flags).
  static bool HasRecordOf(CApiObjPath* pPath, DWORD kinds);
  // Whether the pen is geometric and wider than a dot: its caps and joins show.
  static bool IsWideGeometric(CApiObjPen* pPen);
  // Whether a wide geometric pen's joins are mitred or bevelled, which a figure shows only where
  // its lines and curves are one polyline.
  static bool JoinsShow(CApiObjPen* pPen);
  // Whether the path has an ellipse or an arc record (drawn as shapes of their own).
  static bool HasArcs(CApiObjPath* pPath);
  // Whether the pen is a thin geometric pen of user dashes whose short dashes the printer's
  // line type gets lengthened.
  bool LengthensDashes(CApiObjPen* pPen);
  void SetInputWindowFromClip(CApiObjRegion* pClip);
  void DrawPolyline(const POINT* pPoints, LONG count);
  void DrawPolylineClipped(const POINT* pPoints, LONG count, CApiObjRegion* pClip);
  void RememberPath(const PATH_RECORD* pRecord);
  bool IsRememberedPath(const PATH_RECORD* pRecord) const;
  // SC with the page's factor 1016 / dpi, the y (or x) axis stretched by the factor given.
  void SendScale(double yFactor, double xFactor);
  void DefineEllipse(const PATH_RECORD* pRecord);
  void DrawPieWedge(const PATH_RECORD* pRecord, bool edge, bool fill);
  void DrawArcOrChord(const PATH_RECORD* pRecord);
  // One record's figure start, lines or curves; `first` is cleared by the path's first figure.
  // With the pen's position `at` (kept up to date), curves go as polylines and every drawn
  // place as PD.
  void PenThroughRecord(const PATH_RECORD* pRecord, bool& first, bool polygon, POINT* at = nullptr);
  void DefinePolygon(const PATH_RECORD* pRecord);
  void FillPath(CApiObjPath* pPath, bool edge, bool fill);
  // With `onePolyline`, curves go as polylines that carry the line type and the joins on.
  void StrokePath(CApiObjPath* pPath, bool edge, bool fill, bool onePolyline);
  // Strokes the lines and curves of the path from pRecord on as the dashes of m_ownDashes,
  // each its own PD trail, the pattern starting afresh at each figure.
  void StrokeOwnDashes(const PATH_RECORD* pRecord);
  std::u16string DeviceFontFileName() const;
  const std::vector<FONT_SUB_ENTRY>& SubstitutionTable();
  bool IsCommandLanguageRun(const FONT_RECORD* f) const;
  std::vector<WCHAR> TextCommonStart(DRAW_TEXTOUT* p);
  void TextColour(DRAW_TEXTOUT* p);
  void TextOverlayReset(DRAW_TEXTOUT* p);
  void WriteKept(const std::vector<WCHAR>& chars, const std::vector<POINT>& at);
  // The characters to test against the clip rectangle (in `clip`); 0 when there are none, or
  // when there is no rectangle and every character has been written.
  LONG TextClipOrWriteAll(DRAW_TEXTOUT* p, const std::vector<WCHAR>& chars, RECT& clip);
  // The image sender over a bitmap's header, bits (rows padded to 32 bits) and colour table.
  int SendImageBits(const BITMAPINFOHEADER& h, const BYTE* bits, const RGBQUAD* pTable, LONG sx, LONG sy, LONG sw,
                    LONG sh, LONG dx, LONG dy, LONG dw, LONG dh, DWORD rop);
  // -1 when nothing is visible, 1 when the path is left to the render fall-back, else 0.
  int ClipTest(CApiObjRegion* pClip, const RECT& bounds, CApiObjPath* pPath, CApiObjBitmap* pBitmap);
  // The fall-back between the clip's span set-up and release, pixels placed on the grid.
  template <typename Record, typename Fallback>
  int DrawByRender(Record* p, Fallback fallback);
  bool PosterPrinting() const;
  // PCL prints no raster that starts right of its logical page; one sent from inside it
  // instead has pixels before the picture's, which must leave the page as it is under the
  // logical operation and source transparency in force: white ones where the operation keeps
  // the page under a white source (or the source is transparent), black ones where it keeps it
  // under a black one, else the same rows twice, each pass under an operation that keeps the
  // page under one value of a source bit and applies the picture's under the other (padded
  // white, then black): every bit of every pixel, and every bit of the padding, is drawn once.
  struct EdgePasses {
    int count = 1;
    BYTE rop[2] = {0, 0};            // each pass's logical operation, when there are two
    bool black[2] = {false, false};  // each pass's padding is black
  };
  EdgePasses PassesFromLogicalPageEdge() const;
  // Rows of `length` bytes, top first and already in ink form, as one raster at (x, y).
  void SendInkRaster(LONG x, LONG y, LONG width, LONG rows, DWORD length, const BYTE* pRows);
  // The same with row i (0 at the top) given by rowAt(i) as it is sent, valid until the next
  // call: an image's ink is made a row at a time, never held whole.
  template <typename RowAt>
  void SendInkRows(LONG x, LONG y, LONG width, LONG rows, DWORD length, RowAt rowAt);
  // The raster of SendInkRows where it stands.
  template <typename RowAt>
  void WriteInkRows(LONG x, LONG y, LONG width, LONG rows, DWORD length, RowAt rowAt);
  // `pixels` pixels of a 1-bit row of `rowBytes` bytes from `firstPixel` on, inverted to ink,
  // padding clear.
  static void CopyInkRow(const BYTE* pSource, DWORD rowBytes, LONG firstPixel, LONG pixels, BYTE* pOut);
  // A 1-bit row of `inBytes` bytes moved `blank` pixels right into `outBytes` bytes at pOut, the
  // pixels before it `pad`'s bits (0x00 or 0xFF), those after it clear.
  static void ShiftRowRight(const BYTE* pIn, DWORD inBytes, LONG blank, BYTE pad, BYTE* pOut, DWORD outBytes);
  // Where a raster right of the logical page starts instead: its last column.
  LONG EdgeRasterStart() const { return std::max<LONG>(m_nLogicalRight - 1, 0); }
  // The part of an image at (dx, dy) inside `box` and on the page, as one raster: the source
  // rectangle (sx, sy, sw, sh) of 1-bit rows of `rowBytes`, image row r (0 at the top) given by
  // imageRow(r), asked for top first.
  template <typename ImageRow>
  void SendInkBox(RECT box, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, DWORD rowBytes, ImageRow imageRow);
  void SendClippedRows(const BYTE* bits, const BITMAPINFOHEADER& h, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx,
                       LONG dy, const RECT* rects, int count);
  void SendClippedImage(const BYTE* bits, const BITMAPINFOHEADER& h, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx,
                        LONG dy, const RECT* rects, int count, DWORD rop);
  // A 1-bit bitmap of at least width x height to render into: the render module's widened one,
  // the target itself, or one of this object's own (`kind` says which, for the release).
  enum { kWorkTarget, kWorkWidened, kWorkOwn };
  CApiObjBitmap* OneBitWorkBitmap(CApiObjBitmap* pTarget, LONG width, LONG height, int& kind);
  void ReleaseWorkBitmap(CApiObjBitmap* pWork, int kind);
  // The path fall-backs' frame: a work bitmap of width x height at the record's bounds, the path
  // moved onto it; `draw` renders (through the render wrapper it is given) and sends the runs.
  template <typename Record, typename Draw>
  int RenderPathRuns(Record* p, LONG width, LONG height, Draw draw);
  // The tiled brush where a one-bit work bitmap of the box is black.
  void DrawTilesInInk(CApiObjBitmap* pInk, LONG left, LONG top, LONG width, LONG height, CApiObjRegion* pClip);
  void SelectRunFill();
};

class CPdlPcl5e : public CPdlPcl5C {
 public:
  CPdlPcl5e() : CPdlPcl5C(Monochrome{}) {}
  bool InstructionPagePending() const { return m_bInstructionPagePending; }
  DWORD PageListIndex() const { return m_nPageListIndex; }
};
