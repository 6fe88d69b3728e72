// CPcl5cPrinter: the PCL5 escape-sequence and HP-GL/2 writer of the colour PCL5 output. Every
// PCL command remembers the value it last sent and writes nothing when the printer already
// holds it; consecutive commands of one group share one escape sequence (lower-case parameter
// letters, the upper-case letter of the last one held until something else follows); HP-GL/2
// instructions are framed so that an instruction with parameters needs no ";" and consecutive
// PE instructions merge. Bytes collect in a 128-byte buffer that goes to the sink when a
// command is complete or more than 64 bytes are pending; bulk data (rows, pattern, font and
// glyph data, text) goes to the sink directly after the command that announces it.
//
// CPcl5ePrinter is the monochrome variant: no colour commands, resolution-specified
// monochrome patterns, and its own pattern, pen-width and cursor bookkeeping (a switch inside
// this class, set by the derived class's constructor).
#pragma once

#include <climits>

#include "CApiPrintJob.h"
#include "CBasePrinter.h"

// Group characters of a PCL command: first in the low byte, second (or 0) in the high byte.
constexpr WORD Pcl5Group(char a, char b = 0) {
  return static_cast<WORD>(static_cast<BYTE>(a) | (static_cast<BYTE>(b) << 8));
}
// Two-letter HP-GL/2 mnemonic, first letter in the low byte.
constexpr WORD Hpgl2(const char (&m)[3]) {
  return static_cast<WORD>(static_cast<BYTE>(m[0]) | (static_cast<BYTE>(m[1]) << 8));
}

class CPcl5cPrinter : public CBasePrinter {
 public:
  static constexpr LONG INVALID = INT_MIN;
  static constexpr FLOAT REAL_INVALID = -3.4e38f;

  // The sink (not owned) may be given here or later with SetSink. The job (SetPrintJob) gives
  // the model record, the DEVMODE and the device-font table, and becomes the output.
  explicit CPcl5cPrinter(CByteSink* pSink = nullptr);
  ~CPcl5cPrinter() override;
  bool IsMonochrome() const { return m_mono; }

  // ---- core ----
  BOOL FlushOutput();
  void BeginEscape(WORD group);
  int EndEscape();
  void PutEscape(WORD group);
  void PutNumber(WORD value);
  void PutSignedNumber(LONG value);
  void PutByte(BYTE value);
  void PutReal(double value);
  void EnterHpgl2();
  void LeaveHpgl2();
  void BeginHpgl2Command(WORD mnemonic);
  void PutMnemonic(WORD mnemonic);
  int EndHpgl2Command();
  int WriteReset();
  void ResetState();
  void ForgetJobSettings();
  void InitPageState();
  // The section is the DEVMODE's main private section (its flag word at byte 64 matters to the
  // monochrome variant only); may be null.
  int ClosePendingCommands(const BYTE* pMainPrivate = nullptr, DWORD cbMainPrivate = 0);
  WORD ResolvePatternId(WORD patternNumber);

  // ---- PCL commands ----
  int SetCopies(WORD n);
  int SetDuplex(BYTE n);
  // The printer already holds this duplex mode (the job header set it): cached, not written.
  void CacheDuplex(BYTE n) { m_duplex = n; }
  int SetLeftOffsetRegistration(LONG n);
  int SetTopOffsetRegistration(LONG n);
  int SelectDuplexPageSide(BYTE n);
  int SetOutputBin(BYTE n);
  int SetUnitOfMeasure(WORD n);
  int SetMediaType(BYTE n);
  int SetPaperSource(BYTE n);
  int SetPageSize(BYTE n);
  int SetOrientation(BYTE n);
  int SetPrintDirection(WORD n);
  int SetTopMargin(WORD n);
  int SetTextLength(WORD n);
  int SetLeftMargin(WORD n);
  int SetRightMargin(WORD n);
  int SetHorizontalMotionIndex(LONG n);
  int SetVerticalMotionIndex(LONG n);
  int SetCursorPosition(LONG x, LONG y);
  int SelectSymbolSet(WORD code);
  int SetFontSpacing(BYTE n);
  int SetFontHeight(FLOAT height);
  int SetFontPitch(FLOAT pitch);
  int SetTypeface(WORD n);
  int SetTextParsingMethod(const FONT_RECORD& record);
  int SetTextPathDirection(SHORT n);
  int SetRasterResolution(WORD n);
  int SetRasterPresentation(BYTE n);
  int StartRaster(BYTE n);
  int SetRasterYOffset(LONG n);
  int SetCompressionMode(BYTE n);
  int TransferRasterRow(WORD length, const BYTE* pRow);
  int EndRaster();
  int SetRasterHeight(LONG n);
  int SetRasterWidth(LONG n);
  int SetDestinationHeight(LONG n);
  int SetDestinationHeightReal(double n);
  int SetDestinationWidth(LONG n);
  int SetDestinationWidthReal(double n);
  int SetScaleAlgorithm(BYTE n);
  int SelectCurrentPattern(BYTE type);
  int SetSourceTransparency(BYTE n);
  int SetPatternTransparency(BYTE n);
  int SetLogicalOperation(BYTE n);
  // The logical operation last sent, or INVALID when the printer's is not known.
  LONG GetLogicalOperation() const { return m_s.logicalOp; }
  // The source transparency mode last sent (0 transparent, 1 opaque), or INVALID.
  LONG GetSourceTransparency() const { return m_s.sourceTx; }
  int SetRectangleWidth(LONG n);
  int SetRectangleHeight(LONG n);
  int FillRectangleArea(BYTE type);
  int SetPatternNumber(WORD n) {
    m_patternNumber = n;
    return 1;
  }
  int SetPatternReferencePoint(BYTE n);
  // ESC*p[n]R at the cursor, written whatever the cache holds: the point is the cursor's.
  int MovePatternReferencePoint(BYTE n);
  int SetPlotSizeHorizontal(LONG n);
  int SetPlotSizeVertical(LONG n);
  int SetPictureFrameAnchor();
  int SetPictureFrameWidth(LONG n);
  int SetPictureFrameHeight(LONG n);
  int SetPixelPlacement(BYTE n);
  int PaletteControl(BYTE operation, WORD id);
  int SelectPalette(LONG n);
  int PushPopPalette(LONG n);
  int SetSimpleColor(LONG n);
  int SetMonochromeMode(LONG n);
  int ConfigureImageData(BYTE colorSpace, BYTE encoding, BYTE bitsPerIndex, BYTE bits1, BYTE bits2, BYTE bits3);
  int ConfigureImageDataLong(const BYTE six[6], const WORD values[6]);
  int ConfigureImageDataExtended(const BYTE six[6], BYTE k, const BYTE* pData);
  // Functions 0, 1, 3, 4 (one argument) and 5 (two); 0 and nothing written for any other.
  int DriverConfiguration(BYTE function, SHORT a, SHORT b = 0);
  int SetRenderAlgorithm(BYTE n);
  int SetForegroundColor(LONG n);
  int AssignColorIndex(LONG index, double red, double green, double blue);
  // pPaperName: single-byte text, may be null.
  int EndPage(bool comment, LONG first, LONG second, const char* pPaperName);
  int EndPageWithRaster(bool comment, LONG first, LONG second, const char* pPaperName);

  // ---- HP-GL/2 parameter and list writers ----
  void PutHpgl2ByteParam(WORD mn, BYTE a);
  void PutHpgl2WordParam(WORD mn, WORD a);
  void PutHpgl2SignedParam(WORD mn, SHORT a);
  void PutHpgl2IntParam(WORD mn, LONG a);
  void PutHpgl2Parameters(WORD mn, LONG a, LONG b);
  void PutHpgl2IntParams3(WORD mn, LONG a, LONG b, LONG c);
  void PutHpgl2IntParams4(WORD mn, LONG a, LONG b, LONG c, LONG d);
  void PutHpgl2SignedParams2(WORD mn, SHORT a, SHORT b);
  void PutHpgl2TwoParams(WORD mn, WORD a, WORD b);
  void PutHpgl2ThreeParams(WORD mn, WORD a, WORD b, WORD c);
  void PutHpgl2FourParams(WORD mn, WORD a, WORD b, WORD c, WORD d);
  void PutHpgl2SixParams(WORD mn, const WORD v[6]);
  void PutHpgl2WordTwoReals(WORD mn, WORD a, double b, double c);
  void PutHpgl2ByteRealByte(WORD mn, BYTE a, double b, BYTE c);
  void PutHpgl2RealAndByte(WORD mn, double a, BYTE b);
  void PutHpgl2IntTwoReals(WORD mn, LONG a, double b, double c);
  void PutHpgl2ThreeReals(WORD mn, double a, double b, double c);
  void PutHpgl2FourReals(WORD mn, double a, double b, double c, double d);
  void PutHpgl2SixReals(WORD mn, const double v[6]);
  // Points are count (x, y) pairs.
  void PutPointList(WORD count, const LONG* pPoints);
  void PutIntList(WORD count, const LONG* pValues);
  void PutRealList(WORD count, const double* pValues);
  // Places in scaled units with two decimals at most (whole ones as integers).
  void PutPlaceList(WORD count, const double* pPoints);
  void PutEncodedPolyline(WORD count, const LONG* pPoints, bool penUp);
  void PutEncodedOffsets(WORD count, const LONG* pOffsets, bool penUp);
  void PutEncodedNumber(LONG v);

  // ---- HP-GL/2 instructions ----
  int PlotAbsolute(WORD count, const LONG* pPoints);
  int PlotRelative(WORD count, const LONG* pOffsets);
  int PenDown(WORD count, const LONG* pPoints);
  // Places drawn to with the pen down, as PD in absolute plotting: the reader keeps the line
  // type's phase along a PD of many short chords (a flattened curve), where along PE's it slips.
  int PenDownAbsolute(WORD count, const LONG* pPoints);
  // The same between places off the dot grid (to a hundredth of a dot): a short piece of a
  // line keeps its direction, which the pen's caps take.
  int PenDownAbsolute(WORD count, const double* pPoints);
  int PenUp(WORD count, const LONG* pPoints);
  // A pen-up move to a place off the dot grid, as PU in absolute plotting.
  int PenUpAbsolute(double x, double y);
  int PolygonMode(int kind);
  int FillPolygon(BYTE rule);
  int EdgePolygon();
  int Circle(WORD radius);
  int EdgeWedge(WORD radius, double start, double sweep);
  int FillWedge(WORD radius, double start, double sweep);
  int ArcAbsolute(LONG x, LONG y, double sweep);
  int BezierAbsolute(WORD count, const LONG* pPoints);
  int BezierRelative(WORD count, const LONG* pOffsets);
  int FillRectangleAbsolute(LONG x, LONG y);
  int FillRectangleRelative(LONG dx, LONG dy);
  int SetLineType(BYTE type, double patternLength, BYTE mode);
  int SetLineAttributes(BYTE ends, BYTE joins, WORD miterLimit);
  int PutUserLineType(BYTE index, BYTE count, const double* pGaps);
  int SetPenWidthParam(double width, BYTE pen);
  int SetPenWidthUnit(BYTE unit);
  int SelectPen(BYTE pen);
  int SetFillType(BYTE type, WORD option1, SHORT option2);
  int SetScreenedVectors(BYTE type, WORD option);
  int SetInputWindow(LONG left, LONG bottom, LONG right, LONG top);
  int ResetInputWindow();
  int SetAnchorCorner(LONG x, LONG y);
  int SetScalingPoint(LONG x, LONG y);
  int SetScalingPoints(LONG x1, LONG y1, LONG x2, LONG y2);
  int SetRelativeScalingPoint(LONG x, LONG y);
  int SetRelativeScalingPoints(LONG x1, LONG y1, LONG x2, LONG y2);
  int SetScale(double a, double b, double c, double d, BYTE type);
  int SetMergeControl(SHORT rop);
  int SetTransparencyMode(SHORT mode);
  int InitializeHpgl2();
  int SetPenColor(LONG pen, double red, double green, double blue);
  int SetNumberOfPens(LONG n);
  int SetColorRange(const double v[6]);

  // ---- patterns, fonts and text ----
  int SelectCachedPattern(WORD patternNumber);
  int DefinePattern(BYTE format, BYTE bitsPerPixel, WORD width, WORD height, WORD xRes, WORD yRes,
                    WORD size, const BYTE* pData);
  static DWORD GetFontId(const FONT_CACHE_ENTRY& entry) { return entry.downloadNumber + 16384; }
  int SetFontKind(CApiObjFont* pFont, bool bitmap);
  int IsFontDownloaded(CApiObjFont* pFont);
  int ReserveMemory(DWORD bytes);
  int BeginFontHeader(CApiObjFont* pFont, DWORD headerSize);
  int WriteFontData(DWORD length, const BYTE* pBytes);
  int EndFontDownload();
  int EndCharDownload() { return EndFontDownload(); }
  int SelectFont(CApiObjFont* pFont);
  int CollectUnsentChars(CApiObjFont* pFont, WCHAR* pChars);
  WORD GetCurrentCharCode(WCHAR ch);
  int DownloadChar(WCHAR ch, WORD size, const BYTE* pData, bool continuation);
  int EndFontUse(CApiObjFont*) { return 1; }
  int WriteDeleteFont(const FONT_CACHE_ENTRY& entry);
  // The height is in points; a scalable font's is written to the quarter point a printer keeps.
  int SelectFontByAttributes(CApiObjFont* pFont, FLOAT height, WORD symbolSet, SHORT style, SHORT weight);
  int WriteText(WORD count, const WCHAR* pChars);
  // One position (x, y) per character; the first character goes at the current position.
  int WriteTextAt(WORD count, const WCHAR* pChars, const LONG* pPositions);
  int WriteOemText(WORD count, const WCHAR* pChars);

  // ---- the writer base's operations ----
  int ComparePattern(const PATTERN_CACHE_ENTRY* cached, const PATTERN_CACHE_ENTRY* fresh) override;
  int CompareFont(const FONT_CACHE_ENTRY* entry, DWORD hash, CApiObjFont* pFont) override;
  int DeleteFont(FONT_CACHE_ENTRY* entry) override;
  DWORD HashFont(CApiObjFont* pFont) override;
  DWORD HashPattern(const PATTERN_CACHE_ENTRY* pattern) override;
  int DownloadPattern(PATTERN_CACHE_ENTRY* pattern) override;

  // What the encoder believes the printer holds.
  LONG CursorX() const { return m_s.cursorX; }
  LONG CursorY() const { return m_s.cursorY; }
  bool InHpgl2() const { return m_hpgl2; }
  // The page set-up memo the page start keeps here: paper code, orientation key, paper source,
  // media type, private page flag, and the picture frame's width and length in decipoints
  // (custom sizes share one paper code: their size tells them apart).
  LONG* PageSetupMemo() { return m_s.memo; }

 protected:
  CPcl5cPrinter(CByteSink* pSink, bool monochrome);

  // The monochrome variant's own commands.
  int SetCharacterFill(SHORT mode, SHORT edgePen);
  int SelectLabelFill();

 private:
  // Every slot but the job group; rebuilt by InitPageState.
  struct State {
    LONG unit, mediaType, paperSource, pageSize, orientation, printDirection;
    LONG topMargin, textLength, leftMargin, rightMargin, hmi, vmi;
    LONG cursorX, cursorY;
    LONG fontSpacing;
    FLOAT fontHeight, fontPitch;
    LONG fontStyle, fontWeight, typeface, fontEscapement, textPath;
    LONG rasterResolution, rasterPresentation, compression, rasterHeight, rasterWidth;
    LONG destHeight, destWidth, scaleAlgorithm;
    LONG patternType, sourceTx, patternTx, logicalOp, rectWidth, rectHeight;
    LONG patternId, currentPatternId, patternRef;
    LONG plotH, plotV, frameWidth, frameHeight, pixelPlacement;
    // HP-GL/2
    LONG penState, plotMode, polygonMode, polyStartX, polyStartY, savedPenState;
    // 1 while PD is the last word on the pen: a PE instruction's own pen flags hold inside it
    // alone, and the readers take the pen as up after it, whatever its last point drew.
    LONG pdDown;
    LONG lineType;
    FLOAT patternLength;
    LONG lineTypeMode, lineEnds, lineJoins, miterLimit;
    FLOAT penWidth[2];
    LONG penWidthUnit, pen, fillType, fillOption1, fillOption2, svType, svOption;
    LONG inputWindow[4], anchor[2], scaling[4], transparencyMode;
    LONG charFillMode, charFillPen, lastResolvedPatternId;
    // colour
    LONG paletteId;
    LONG imageForm;
    BYTE imageSix[6];
    BYTE imageLong[116];
    LONG driverConfig[6];
    LONG renderAlgorithm, foreground, monochromeMode;
    FLOAT colorRGB[3];
    LONG colorIndex;
    LONG memo[7];
  };

  void Append(const void* p, DWORD cb);
  void AppendChar(char c) {
    if (m_pos == sizeof m_buffer) FlushOutput();
    m_buffer[m_pos++] = static_cast<BYTE>(c);
  }
  void AppendText(const char* s);
  void FlushIfFull() {
    if (m_pos > 64) FlushOutput();
  }
  BOOL Direct(const void* p, DWORD cb);
  // One command: group, value, letter (pending).
  void Command(WORD group, LONG value, char letter);
  void CommandReal(WORD group, double value, char letter);
  // A value to the nearest quarter, with no more decimals than it needs ("9.5", "10").
  void CommandQuarters(WORD group, double value, char letter);
  int Narrow(LONG& slot, LONG reduced, WORD group, char letter);
  int Wide(LONG& slot, LONG value, WORD group, char letter);
  void ForgetColour() {
    m_s.colorIndex = INVALID;
    m_s.foreground = INVALID;
  }
  void Separator(bool& first);
  void EndParameters() { m_instr = 2; }
  void CapturePolygonStart(WORD count, const LONG* pPoints, bool relative);
  int PenPlot(WORD count, const LONG* pPoints, bool penUp);
  int ImageRecord(LONG form, const BYTE six[6], const BYTE* pLong, DWORD cbLong);
  int EndPageCommon(bool comment, LONG first, LONG second, const char* pPaperName, bool raster);
  void Comment(const char* fmt, LONG a, LONG b, const char* s);
  DWORD EncodeChars(WORD count, const WCHAR* pChars, BYTE* pOut);
  bool LabelFont(const FONT_CACHE_ENTRY* e) const;
  void ForgetPatternState();

 protected:
  const bool m_mono;

 private:
  BYTE m_buffer[128];
  DWORD m_pos = 0;
  char m_pendingLetter = 0;
  WORD m_pendingGroup = 0;
  BYTE m_instr = 0;
  bool m_hpgl2 = false;
  bool m_pe = false;

  // Job group.
  LONG m_copies = INVALID, m_duplex = INVALID, m_leftReg = INVALID, m_topReg = INVALID;
  LONG m_duplexSide = INVALID, m_outputBin = INVALID;
  WORD m_patternNumber = 0;
  State m_s{};
};

class CPcl5ePrinter : public CPcl5cPrinter {
 public:
  explicit CPcl5ePrinter(CByteSink* pSink = nullptr) : CPcl5cPrinter(pSink, true) {}

  using CPcl5cPrinter::SelectLabelFill;
  using CPcl5cPrinter::SetCharacterFill;

  // Colour commands the monochrome printer does not have.
  int PaletteControl(BYTE, WORD) = delete;
  int SelectPalette(LONG) = delete;
  int PushPopPalette(LONG) = delete;
  int SetSimpleColor(LONG) = delete;
  int SetMonochromeMode(LONG) = delete;
  int ConfigureImageData(BYTE, BYTE, BYTE, BYTE, BYTE, BYTE) = delete;
  int ConfigureImageDataLong(const BYTE*, const WORD*) = delete;
  int ConfigureImageDataExtended(const BYTE*, BYTE, const BYTE*) = delete;
  int DriverConfiguration(BYTE, SHORT, SHORT) = delete;
  int SetRenderAlgorithm(BYTE) = delete;
  int SetForegroundColor(LONG) = delete;
  int AssignColorIndex(LONG, double, double, double) = delete;
  int SetPenColor(LONG, double, double, double) = delete;
  int SetNumberOfPens(LONG) = delete;
  int SetColorRange(const double*) = delete;
  int SetDestinationHeightReal(double) = delete;
  int SetDestinationWidthReal(double) = delete;
  int EndCharDownload() = delete;
};
