// CPclXLPrinter: the PCL XL stream encoder. It writes data types, attributes, operators and
// embedded data in the binary little-endian form, remembers the graphics state it has sent so
// that a setter writes nothing when the printer already holds the value, and fills in the
// writer base's hash, compare, delete and download operations for fonts and raster patterns.
// Bytes go to the base's sink (the job's output, or a sink given with SetSink); every operator
// is handed over as soon as it is complete, and array and embedded data go out in one write of
// their own. The encoder does not
// check the order of operators nor the range of values: values are narrowed to their data type.
#pragma once

#include <climits>

#include "CApiPrintJob.h"
#include "CBasePrinter.h"
#include "PclXlTable.h"

class CPclXLPrinter : public CBasePrinter {
 public:
  // The sink (not owned) may be given here or later with SetSink; SetPrintJob points the
  // output at the job.
  explicit CPclXLPrinter(CByteSink* pSink = nullptr);
  ~CPclXLPrinter() override;

  // The printer memory downloads may take, from the job's installed memory (the base's default
  // without a job or setup block).
  DWORD PrinterMemoryBudget();
  void ResetState();
  void Flush();

  // ---- value writers (append; the array and embedded-data writers flush their header and
  // hand the data over directly) ----
  void PutUByteAttr(XlAttr id, BYTE value);
  void PutUInt16Attr(XlAttr id, WORD value);
  void PutSInt16Attr(XlAttr id, SHORT value);
  void PutReal32Attr(XlAttr id, FLOAT value);
  void PutUInt16XYAttr(XlAttr id, WORD x, WORD y);
  void PutSInt16XYAttr(XlAttr id, SHORT x, SHORT y);
  void PutReal32XYAttr(XlAttr id, FLOAT x, FLOAT y);
  void PutSInt16BoxAttr(XlAttr id, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
  // The array writers write no attribute id: the caller appends it with PutAttrId.
  void PutUByteArray(WORD count, const BYTE* pBytes);
  void PutUInt16Array(WORD count, const WORD* pValues);
  void PutSInt16Array(WORD count, const SHORT* pValues);
  void PutAttrId(XlAttr id);
  void PutEmbeddedData(DWORD length, const void* pData);
  void PutCodeArray(XlAttr id, WORD count, const WORD* pValues);
  void PutSpacingArray(XlAttr id, WORD count, const SHORT* pValues);
  // Appends the operator byte and flushes.
  void PutOperator(XlOp op);

  // ---- session, page and pass-through ----
  int BeginSession(BYTE measure, WORD unitsX, WORD unitsY, BYTE errorReport);
  int EndSession();
  int OpenDataSource(BYTE sourceType, BYTE dataOrg);
  int CloseDataSource();
  // duplexMode -1 is simplex; pMediaType is a zero-terminated name or null.
  int BeginPage(BYTE orientation, BYTE mediaSource, BYTE mediaSize, const char* pMediaType,
                int duplexMode, bool frontSide);
  int BeginCustomPage(BYTE orientation, BYTE mediaSource, WORD width, WORD height, BYTE units,
                      int duplexMode, bool frontSide);
  int BeginCustomPageTyped(BYTE orientation, BYTE mediaSource, WORD width, WORD height,
                           BYTE units, const char* pMediaType, int duplexMode, bool frontSide);
  // PageCopies only when copies >= 0.
  int EndPage(int copies);
  int Comment(WORD length, const char* pText);
  int PassThrough(DWORD length, const BYTE* pBytes);
  int SetPageDefaultCTM();
  int SetPageOrigin(SHORT x, SHORT y);

  // ---- graphics state (cached) ----
  int SetROP(BYTE rop3);
  // The raster operation in effect: the last one set, 252 after the state is reset.
  BYTE CurrentROP() const { return m_rop; }
  int SetColorSpace(BYTE colorSpace);  // 0 forgets without writing
  // Space 1 (gray) with 2, 16 or 256 entries of one byte, space 2 (RGB) with 6, 48 or 768
  // bytes; 0 and nothing written for anything else.
  int SetPaletteColorSpace(BYTE colorSpace, WORD length, const BYTE* pPalette);
  int SetBrushGray(BYTE level);
  int SetPenGray(BYTE level);
  int SetBrushRGB(BYTE red, BYTE green, BYTE blue);
  int SetPenRGB(BYTE red, BYTE green, BYTE blue);
  int SetBrushNull();
  int SetPenNull();
  int SetBrushPattern(WORD patternId, SHORT originX, SHORT originY, WORD width, WORD height);
  int SetPenPattern(WORD patternId, SHORT originX, SHORT originY, WORD width, WORD height);
  int SetPaintTxMode(BYTE mode);
  int SetSourceTxMode(BYTE mode);
  int SetFillMode(BYTE mode);
  int SetClipMode(BYTE mode);
  int SetLineCap(BYTE style);
  int SetLineJoin(BYTE style);
  int SetMiterLimit(WORD length);
  int SetPenWidth(WORD width);
  int SetLineDash(WORD count, const WORD* pDashes, WORD offset);

  // ---- clipping ----
  int SetClipRectangle(BYTE clipRegion, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
  int SetClipReplace(LONG pathId, BYTE clipRegion);
  int SetClipIntersect(LONG pathId, BYTE clipRegion);
  int SetClipToPage();
  int IsClipPathCurrent(LONG pathId) const;
  bool IsPathClipActive() const { return m_clipState == ClipPath; }

  // ---- paths (session units) ----
  int NewPath();
  int SetCursor(SHORT x, SHORT y);
  // count points as (x, y) pairs.
  int LinePath(WORD count, const SHORT* pPoints);
  int BezierPath(SHORT c1x, SHORT c1y, SHORT c2x, SHORT c2y, SHORT ex, SHORT ey);
  int EllipsePath(SHORT x1, SHORT y1, SHORT x2, SHORT y2);
  int ArcPath(SHORT x1, SHORT y1, SHORT x2, SHORT y2, SHORT sx, SHORT sy, SHORT ex, SHORT ey);
  int PiePath(SHORT x1, SHORT y1, SHORT x2, SHORT y2, SHORT sx, SHORT sy, SHORT ex, SHORT ey);
  int ChordPath(SHORT x1, SHORT y1, SHORT x2, SHORT y2, SHORT sx, SHORT sy, SHORT ex, SHORT ey);
  int RectanglePath(SHORT x1, SHORT y1, SHORT x2, SHORT y2);
  int Rectangle(SHORT x1, SHORT y1, SHORT x2, SHORT y2);
  int CloseSubPath();
  int PaintPath();

  // ---- images and raster patterns ----
  int BeginImage(BYTE colorDepth, BYTE colorMapping, WORD sourceWidth, WORD sourceHeight,
                 WORD destWidth, WORD destHeight);
  int ReadImage(BYTE compressMode, WORD startLine, WORD blockHeight, DWORD length, const BYTE* pData);
  int EndImage();
  int BeginRasterPattern(BYTE colorDepth, BYTE colorMapping, WORD width, WORD height,
                         WORD destWidth, WORD destHeight, WORD patternId);
  int AddRasterPatternBlock(BYTE compressMode, WORD startLine, WORD blockHeight, DWORD length,
                            const BYTE* pData);
  int EndRasterPattern();

  // ---- fonts and text ----
  int ReserveMemory(DWORD bytes);
  int BeginFontHeader(CApiObjFont* pFont);  // 2 and nothing written when already complete
  int ReadFontHeader(DWORD length, const BYTE* pBytes);
  int EndFontHeader();
  int BeginChar(CApiObjFont* pFont);
  int ReadChar(WORD code, WORD dataSize, const BYTE* pData);
  int EndChar();
  int SetFont(CApiObjFont* pFont, WORD size, WORD symbolSet);
  int SetCharAngle(FLOAT angle);
  int SetCharScale(FLOAT x, FLOAT y);
  int SetCharShear(FLOAT x, FLOAT y);
  int SetCharBoldValue(FLOAT value);
  // Spacings may be null.
  int Text(WORD count, const WORD* pCodes, const SHORT* pXSpacings, const SHORT* pYSpacings);
  // Rewrites the zero-terminated list to the distinct codes not yet sent; their number.
  int CollectUnsentGlyphs(CApiObjFont* pFont, WORD* pCodes);
  bool IsGlyphSentInDownload(WORD code);
  int EndTextRun(CApiObjFont*) { return 1; }
  static WORD SymbolSetForCharset(BYTE charSet);
  // The FontName text, zero-terminated, at most 83 characters.
  void GetFontName(char out[84], const FONT_CACHE_ENTRY& entry);
  static const char* MediaSizeName(BYTE code);
  int SetFontKind(CApiObjFont* pFont, bool bitmap);
  int IsFontDownloaded(CApiObjFont* pFont);

  // ---- the writer base's operations ----
  int ComparePattern(const PATTERN_CACHE_ENTRY* cached, const PATTERN_CACHE_ENTRY* fresh) override;
  int CompareFont(const FONT_CACHE_ENTRY* entry, DWORD hash, CApiObjFont* pFont) override;
  int DeleteFont(FONT_CACHE_ENTRY* entry) override;
  DWORD HashFont(CApiObjFont* pFont) override;
  DWORD HashPattern(const PATTERN_CACHE_ENTRY* pattern) override;
  int DownloadPattern(PATTERN_CACHE_ENTRY* pattern) override;

  // What the encoder believes the printer holds; INT_MIN is unknown.
  static constexpr LONG UNKNOWN = INT_MIN;
  LONG CurrentX() const { return m_curX; }
  LONG CurrentY() const { return m_curY; }

 private:
  // A ubyte array of values that all fit a byte, narrowed in a small staging buffer.
  template <typename T>
  void PutNarrowedArray(WORD count, const T* pValues);

  enum ClipState { ClipNone, ClipRect, ClipPath };
  enum PaintKind { PaintUnknown, PaintGray, PaintRgb, PaintNull, PaintPattern };
  struct Paint {
    int kind = PaintUnknown;
    BYTE gray = 0;
    BYTE rgb[3] = {};
    SHORT code = 0;
    SHORT originX = 0, originY = 0;
    WORD width = 0, height = 0;
    bool operator==(const Paint&) const = default;
  };

  void Byte(BYTE b);
  void U16(WORD v);
  // A 16-bit array attribute value: its type, the count and the values little-endian.
  void PutWordArray(XlType type, WORD count, const WORD* pValues);
  void U32(DWORD v);
  void F32(FLOAT v);
  void Ensure(DWORD n);
  void Write(const void* p, DWORD cb);
  void Unknown() { m_curX = m_curY = UNKNOWN; }
  void Track(SHORT x, SHORT y) { m_curX = x, m_curY = y; }
  void PutFontName(const FONT_CACHE_ENTRY& entry);
  void PutNameArray(XlAttr id, const char* pName);
  void PutPageSides(int duplexMode, bool frontSide);
  int SetPaint(Paint& slot, const Paint& value, XlOp op);
  // A cached one-byte setter whose forget value writes nothing.
  int CachedUByte(BYTE& slot, BYTE value, BYTE forget, XlAttr id, XlOp op);
  int BoxOperator(XlOp op, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
  int ArcLike(XlOp op, SHORT x1, SHORT y1, SHORT x2, SHORT y2, SHORT sx, SHORT sy, SHORT ex, SHORT ey);
  int SetClipPath(XlOp op, LONG pathId, BYTE clipRegion);
  int TextPiece(WORD count, const WORD* pCodes, const SHORT* pX, const SHORT* pY);
  int EndDownload(XlOp op);
  bool MediaSizeByName();

  BYTE m_buffer[256];
  DWORD m_pos = 0;

  LONG m_curX = UNKNOWN, m_curY = UNKNOWN;
  int m_colorSpace = 0;
  WORD m_paletteLength = 0;
  BYTE m_palette[768];
  Paint m_brush, m_pen;
  BYTE m_fillMode = 0, m_clipMode = 0, m_lineCap = 0, m_lineJoin = 0;
  WORD m_miter = 10;
  WORD m_dashCount = 0;
  WORD m_dashes[32] = {};
  WORD m_dashOffset = 0;
  WORD m_penWidth = 1;
  BYTE m_paintTx = 0, m_sourceTx = 0;
  BYTE m_rop = 252;
  FLOAT m_charAngle = 0, m_charScaleX = 1, m_charScaleY = 1, m_charShearX = 0, m_charShearY = 0;
  FLOAT m_charBold = 0;
  DWORD m_symbolSet = 0x80000000;
  FLOAT m_fontSize = -3.4e38f;
  ClipState m_clipState = ClipNone;
  BYTE m_clipRegion = 0;
  LONG m_clipPathId = -1;
  SHORT m_clipRect[4] = {};
};
