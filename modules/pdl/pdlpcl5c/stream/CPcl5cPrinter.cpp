/*
 * Turns printer settings and drawing calls into PCL5 escape sequences and HP-GL/2 instructions,
 * gathered in m_buffer and handed to the byte sink. Most setters compare the new value with the
 * one last sent, kept in m_s or a job-level field, and write nothing when they match. Command
 * leaves its final letter pending so that the next command of the same group can join the
 * sequence. Anything written raw must therefore close the open sequence first, through EndEscape,
 * EndHpgl2Command or LeaveHpgl2. A reset or page end marks the remembered values it invalidates,
 * so that later calls send them again.
 */
#include "CPcl5cPrinter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CApiDeviceFonts.h"
#include "CApiPrinterData.h"
#include "model_record.h"
#include "platform/devmode.h"
#include "platform/text.h"

namespace {

// PutEscape writes the low byte of a group right after ESC and the high byte after that. Commands
// can be joined only when this whole value matches.
constexpr WORD G_AMP_L = Pcl5Group('&', 'l');
constexpr WORD G_AMP_A = Pcl5Group('&', 'a');
constexpr WORD G_AMP_U = Pcl5Group('&', 'u');
constexpr WORD G_AMP_K = Pcl5Group('&', 'k');
constexpr WORD G_AMP_T = Pcl5Group('&', 't');
constexpr WORD G_AMP_C = Pcl5Group('&', 'c');
constexpr WORD G_AMP_P = Pcl5Group('&', 'p');
constexpr WORD G_AMP_B = Pcl5Group('&', 'b');
constexpr WORD G_STAR_P = Pcl5Group('*', 'p');
constexpr WORD G_STAR_T = Pcl5Group('*', 't');
constexpr WORD G_STAR_R = Pcl5Group('*', 'r');
constexpr WORD G_STAR_B = Pcl5Group('*', 'b');
constexpr WORD G_STAR_C = Pcl5Group('*', 'c');
constexpr WORD G_STAR_V = Pcl5Group('*', 'v');
constexpr WORD G_STAR_L = Pcl5Group('*', 'l');
constexpr WORD G_STAR_O = Pcl5Group('*', 'o');
constexpr WORD G_FONT = Pcl5Group('(', 's');

// PE has its own constant because BeginHpgl2Command can carry on an open PE without repeating the
// mnemonic.
constexpr WORD PE = Hpgl2("PE");


// Low byte first, whatever the host's byte order: the bytes 34 12 (hex) read as 0x1234.
WORD Get16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
void Set16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}



}  // namespace

CPcl5cPrinter::CPcl5cPrinter(CByteSink* pSink) : CPcl5cPrinter(pSink, false) {}

// The monochrome flag selects different rules below for pattern state, the cursor after a raster,
// and page ends. With a null pSink no sink is set here.
CPcl5cPrinter::CPcl5cPrinter(CByteSink* pSink, bool monochrome) : m_mono(monochrome) {
  if (pSink != nullptr) SetSink(pSink);
}

CPcl5cPrinter::~CPcl5cPrinter() = default;

// ---------------------------------------------------------------------------------------------
// Core

void CPcl5cPrinter::Append(const void* p, DWORD cb) {
  // The flush limit leaves room for any one command; parameters that are not (several huge
  // reals) hand the buffer over early rather than run past it.
  if (m_pos + cb > sizeof m_buffer) FlushOutput();
  std::memcpy(m_buffer + m_pos, p, cb);
  m_pos += cb;
}

void CPcl5cPrinter::AppendText(const char* s) { Append(s, static_cast<DWORD>(std::strlen(s))); }

// The buffer counts as empty even when the sink reports failure, so the bytes are not sent again
// by a later flush; the result is the only sign of the loss.
BOOL CPcl5cPrinter::FlushOutput() {
  if (m_pos == 0) return TRUE;
  const BOOL ok = Sink().Write(m_buffer, m_pos) ? TRUE : FALSE;
  m_pos = 0;
  return ok;
}

// Buffered bytes go out first so that the block lands after the command announcing it. The result
// covers the block alone, not that earlier flush, and an empty block still flushes.
BOOL CPcl5cPrinter::Direct(const void* p, DWORD cb) {
  FlushOutput();
  if (cb == 0) return TRUE;
  return Sink().Write(p, cb) ? TRUE : FALSE;
}

// Joins commands of one group. After "&l1X" the buffer holds ESC "&l1" with X pending; a following
// "&l101A" adds "x101" and leaves A pending, so closing gives ESC "&l1x101A". Another group closes
// the open sequence and starts a new one.
void CPcl5cPrinter::BeginEscape(WORD group) {
  LeaveHpgl2();
  FlushIfFull();
  if (m_pendingLetter != 0 && group == m_pendingGroup) {
    // Setting bit 0x20 makes the letter lower case, which tells the printer that the sequence goes
    // on.
    AppendChar(static_cast<char>(m_pendingLetter | 0x20));
    m_pendingLetter = 0;
    return;
  }
  EndEscape();
  PutEscape(group);
  m_pendingGroup = group;
}

// The capital letter ends the sequence. Until this runs the printer would take the next bytes as
// part of the command, so raw text and binary data must wait for it. Returns 0 when nothing was
// open.
int CPcl5cPrinter::EndEscape() {
  if (m_pendingLetter == 0) return 0;
  AppendChar(m_pendingLetter);
  m_pendingLetter = 0;
  FlushOutput();
  return 1;
}

void CPcl5cPrinter::PutEscape(WORD group) {
  AppendChar('\033');
  AppendChar(static_cast<char>(group & 0xFF));
  // A zero high byte means a group of a single character.
  if (group >> 8) AppendChar(static_cast<char>(group >> 8));
}

void CPcl5cPrinter::PutNumber(WORD value) { PutSignedNumber(value); }
void CPcl5cPrinter::PutByte(BYTE value) { PutSignedNumber(value); }

void CPcl5cPrinter::PutSignedNumber(LONG value) {
  // The digits as "%d" writes them, without the formatter's cost: every command has a number.
  char t[16];
  const auto r = std::to_chars(t, t + sizeof t, static_cast<int>(value));
  Append(t, static_cast<DWORD>(r.ptr - t));
}

void CPcl5cPrinter::PutReal(double value) {
  char t[64];
  int n;
  if (value >= -2147483648.0 && value < 2147483648.0 && value == std::trunc(value)) {
    n = static_cast<int>(std::to_chars(t, t + sizeof t, static_cast<int>(value)).ptr - t);
  } else {
    n = std::snprintf(t, sizeof t, "%f", value);
  }
  // "%f" of a huge value is long: keep within the room the flush limit leaves.
  if (n < 0 || n >= 60) n = std::snprintf(t, sizeof t, "%.0f", value > 0 ? 2147483647.0 : -2147483648.0);
  Append(t, static_cast<DWORD>(n));
}

// The letter is held back rather than written, so a caller that follows with data bytes must call
// EndEscape before them.
void CPcl5cPrinter::Command(WORD group, LONG value, char letter) {
  BeginEscape(group);
  PutSignedNumber(value);
  m_pendingLetter = letter;
}

void CPcl5cPrinter::CommandReal(WORD group, double value, char letter) {
  BeginEscape(group);
  PutReal(value);
  m_pendingLetter = letter;
}

// Rounds to the nearest quarter and prints no more decimals than needed: 12.3 becomes 49 quarters
// and "12.25", 50 quarters give "12.5", and 48 give "12". Infinite values and NaN become 0, and
// the clamp keeps the integer conversion in range.
void CPcl5cPrinter::CommandQuarters(WORD group, double value, char letter) {
  const double q = std::isfinite(value) ? std::clamp(std::round(value * 4), -8.0e9, 8.0e9) : 0.0;
  const long long n = static_cast<long long>(q);
  BeginEscape(group);
  char t[32];
  const int len = n % 4 == 0   ? std::snprintf(t, sizeof t, "%lld", n / 4)
                  : n % 2 == 0 ? std::snprintf(t, sizeof t, "%.1f", static_cast<double>(n) / 4)
                               : std::snprintf(t, sizeof t, "%.2f", static_cast<double>(n) / 4);
  Append(t, static_cast<DWORD>(len));
  m_pendingLetter = letter;
}

// Returns 1 only when a command was written. Some setters use that to drop remembered values which
// the command has made stale.
int CPcl5cPrinter::Narrow(LONG& slot, LONG reduced, WORD group, char letter) {
  if (slot == reduced) return 0;
  slot = reduced;
  Command(group, reduced, letter);
  return 1;
}

// Unlike Narrow, this treats INVALID as "unknown": it is recorded but not sent, so the next real
// value is written whatever the printer had before.
int CPcl5cPrinter::Wide(LONG& slot, LONG value, WORD group, char letter) {
  if (slot == value) return 0;
  slot = value;
  if (value == INVALID) return 0;
  Command(group, value, letter);
  return 1;
}

void CPcl5cPrinter::ForgetPatternState() {
  m_patternNumber = 0;  // a 16-bit slot: its invalid value reads as 0
  m_s.patternId = INVALID;
  m_s.currentPatternId = INVALID;
}

// The pending PCL letter has to go out before the mode switch, or the switch would land inside an
// unfinished sequence. The pen flags restart from zero on each entry.
void CPcl5cPrinter::EnterHpgl2() {
  if (m_hpgl2) return;
  EndEscape();
  AppendText("\033%1B");
  m_hpgl2 = true;
  m_pe = false;
  m_instr = 0;
  m_s.penState = 0;
  m_s.pdDown = 0;
  // In monochrome, both directions of the mode switch drop the pattern, so it has to be chosen
  // again afterwards.
  if (m_mono) ForgetPatternState();
}

// The open instruction gets its semicolon before the switch back to PCL. Does nothing outside
// HP-GL/2, which lets BeginEscape call it before each command.
void CPcl5cPrinter::LeaveHpgl2() {
  if (!m_hpgl2) return;
  EndHpgl2Command();
  AppendText("\033%1A");
  m_hpgl2 = false;
  m_pendingLetter = 0;
  if (m_mono) ForgetPatternState();
}

// m_instr 1 marks an instruction that must be closed before the next one, PE included, and closing
// also clears m_pe. The mnemonic is left out only for a PE that follows a PE still open in another
// m_instr state.
void CPcl5cPrinter::BeginHpgl2Command(WORD mnemonic) {
  EnterHpgl2();
  FlushIfFull();
  if (m_instr == 1) EndHpgl2Command();
  if (!(mnemonic == PE && m_pe)) {
    // A different instruction cannot follow inside PE data, so the open PE is terminated first.
    if (m_pe) EndHpgl2Command();
    PutMnemonic(mnemonic);
  }
  m_instr = 1;
  m_pe = mnemonic == PE;
}

void CPcl5cPrinter::PutMnemonic(WORD mnemonic) {
  AppendChar(static_cast<char>(mnemonic & 0xFF));
  AppendChar(static_cast<char>(mnemonic >> 8));
}

int CPcl5cPrinter::EndHpgl2Command() {
  if (m_instr == 0) return 0;
  AppendChar(';');
  m_instr = 0;
  m_pe = false;
  FlushOutput();
  return 1;
}

// From HP-GL/2 only the instruction is closed, with no mode switch, because ESC E itself returns
// the printer to PCL. That is why m_hpgl2 is cleared by hand. The remembered state is dropped
// after the reset is written, as the printer's own settings are then gone.
int CPcl5cPrinter::WriteReset() {
  if (m_hpgl2) {
    EndHpgl2Command();
  } else {
    EndEscape();
  }
  AppendText("\033E");
  FlushOutput();
  ResetState();
  m_hpgl2 = false;
  m_instr = 0;
  m_pe = false;
  m_pendingLetter = 0;
  return 1;
}

void CPcl5cPrinter::ResetState() {
  ForgetJobSettings();
  InitPageState();
}

// These settings outlast a page, so they are kept apart from m_s. Once INVALID, the next call of
// each setter writes its command even if the value is the one used before.
void CPcl5cPrinter::ForgetJobSettings() {
  m_copies = m_duplex = m_leftReg = m_topReg = m_duplexSide = m_outputBin = INVALID;
}

// Fields with a real value are taken as already in force, so setting that same value sends
// nothing: SetUnitOfMeasure(300) is silent after a reset while 600 is sent. Fields set to INVALID
// or REAL_INVALID are unknown and are sent on first use.
void CPcl5cPrinter::InitPageState() {
  State& s = m_s;
  s.unit = 300;
  s.mediaType = s.paperSource = s.pageSize = s.orientation = s.printDirection = INVALID;
  s.topMargin = s.textLength = s.leftMargin = s.rightMargin = s.hmi = s.vmi = INVALID;
  s.cursorX = s.cursorY = INVALID;
  s.fontSpacing = INVALID;
  s.fontHeight = s.fontPitch = REAL_INVALID;
  s.fontStyle = s.fontWeight = s.typeface = s.fontEscapement = s.textPath = INVALID;
  s.rasterResolution = s.rasterPresentation = s.compression = s.rasterHeight = s.rasterWidth = INVALID;
  s.destHeight = s.destWidth = s.scaleAlgorithm = INVALID;
  s.patternType = s.sourceTx = s.patternTx = s.logicalOp = s.rectWidth = s.rectHeight = INVALID;
  s.patternId = s.currentPatternId = s.patternRef = INVALID;
  s.plotH = s.plotV = s.frameWidth = s.frameHeight = s.pixelPlacement = INVALID;
  s.penState = s.plotMode = s.polygonMode = 0;
  s.polyStartX = s.polyStartY = INVALID;
  s.savedPenState = 0;
  s.pdDown = 0;
  s.lineType = 9;
  s.patternLength = 4.0f;
  s.lineTypeMode = 0;
  s.lineEnds = s.lineJoins = 1;
  s.miterLimit = 5;
  s.penWidth[0] = s.penWidth[1] = 0.35f;
  s.penWidthUnit = 0;
  s.pen = INVALID;
  s.fillType = 1;
  s.fillOption1 = s.fillOption2 = INVALID;
  s.svType = 0;
  s.svOption = INVALID;
  for (LONG& v : s.inputWindow) v = INVALID;
  s.anchor[0] = s.anchor[1] = INVALID;
  for (LONG& v : s.scaling) v = INVALID;
  s.transparencyMode = INVALID;
  s.charFillMode = s.charFillPen = s.lastResolvedPatternId = INVALID;
  s.paletteId = INVALID;
  s.imageForm = INVALID;
  std::memset(s.imageSix, 0, sizeof s.imageSix);
  std::memset(s.imageLong, 0, sizeof s.imageLong);
  for (LONG& v : s.driverConfig) v = INVALID;
  s.renderAlgorithm = s.foreground = s.monochromeMode = INVALID;
  s.colorRGB[0] = s.colorRGB[1] = s.colorRGB[2] = REAL_INVALID;
  s.colorIndex = INVALID;
  for (LONG& v : s.memo) v = INVALID;
  m_patternNumber = 0;
  // The qualified name calls the base version directly, even if SelectFont is overridden.
  CBasePrinter::SelectFont(nullptr);
  SetFontBeingSent(nullptr);
}

// Brings the stream back to plain PCL with nothing pending, and forgets the cursor and raster size
// so that later commands set them afresh.
int CPcl5cPrinter::ClosePendingCommands(const BYTE* pMainPrivate, DWORD cbMainPrivate) {
  LeaveHpgl2();
  EndEscape();
  m_s.cursorX = m_s.cursorY = INVALID;
  m_s.rasterHeight = m_s.rasterWidth = INVALID;
  // The flag word takes bytes 64 and 65, hence the minimum of 66 bytes. Bit 0x2 requests the dot,
  // in monochrome only.
  if (m_mono && pMainPrivate != nullptr && cbMainPrivate >= 66 && (Get16(pMainPrivate + 64) & 0x2)) {
    // A blank one-pixel raster keeps the page from being dropped as empty.
    AppendText("\033*p500x500Y\033*r1s1T\033*r1A\033*b1W");
    // The raster row is a single zero byte. AppendText stops at a zero, so the byte has to be
    // added separately.
    AppendChar('\0');
    AppendText("\033*rC");
    FlushOutput();
  }
  return 1;
}

// Numbers up to 100 are used as they are; from 101 on they are looked up.
WORD CPcl5cPrinter::ResolvePatternId(WORD patternNumber) {
  if (patternNumber <= 100) return patternNumber;
  return GetPatternCodeById(patternNumber);
}

// ---------------------------------------------------------------------------------------------
// PCL commands

int CPcl5cPrinter::SetCopies(WORD n) { return Narrow(m_copies, n, G_AMP_L, 'X'), 1; }
// The comma operator discards Narrow's result, so the setters written this way return 1 whether or
// not a command was needed.
int CPcl5cPrinter::SetDuplex(BYTE n) { return Narrow(m_duplex, n, G_AMP_L, 'S'), 1; }
int CPcl5cPrinter::SetLeftOffsetRegistration(LONG n) { return Wide(m_leftReg, n, G_AMP_L, 'U'), 1; }
int CPcl5cPrinter::SetTopOffsetRegistration(LONG n) { return Wide(m_topReg, n, G_AMP_L, 'Z'), 1; }
int CPcl5cPrinter::SelectDuplexPageSide(BYTE n) { return Narrow(m_duplexSide, n, G_AMP_A, 'G'), 1; }
int CPcl5cPrinter::SetOutputBin(BYTE n) { return Narrow(m_outputBin, n, G_AMP_L, 'G'), 1; }

int CPcl5cPrinter::SetUnitOfMeasure(WORD n) {
  // A remembered cursor is a count of units: 300 is one inch at 300 units per inch but half an
  // inch at 600. After a change both axes must be sent again.
  if (Narrow(m_s.unit, n, G_AMP_U, 'D')) m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}
int CPcl5cPrinter::SetMediaType(BYTE n) { return Narrow(m_s.mediaType, n, G_AMP_L, 'M'), 1; }
int CPcl5cPrinter::SetPaperSource(BYTE n) {
  // A new paper source, page size or orientation leaves the cursor position unknown, so it is
  // forgotten, but only when the command really went out.
  if (Narrow(m_s.paperSource, n, G_AMP_L, 'H')) m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}
int CPcl5cPrinter::SetPageSize(BYTE n) {
  if (Narrow(m_s.pageSize, n, G_AMP_L, 'A')) m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}
int CPcl5cPrinter::SetOrientation(BYTE n) {
  if (Narrow(m_s.orientation, n, G_AMP_L, 'O')) m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}
int CPcl5cPrinter::SetPrintDirection(WORD n) { return Narrow(m_s.printDirection, n, G_AMP_A, 'P'), 1; }
int CPcl5cPrinter::SetTopMargin(WORD n) { return Narrow(m_s.topMargin, n, G_AMP_L, 'E'), 1; }
int CPcl5cPrinter::SetTextLength(WORD n) { return Narrow(m_s.textLength, n, G_AMP_L, 'F'), 1; }
int CPcl5cPrinter::SetLeftMargin(WORD n) { return Narrow(m_s.leftMargin, n, G_AMP_A, 'L'), 1; }
int CPcl5cPrinter::SetRightMargin(WORD n) { return Narrow(m_s.rightMargin, n, G_AMP_A, 'M'), 1; }
int CPcl5cPrinter::SetHorizontalMotionIndex(LONG n) { return Wide(m_s.hmi, n, G_AMP_K, 'H'), 1; }
int CPcl5cPrinter::SetVerticalMotionIndex(LONG n) { return Wide(m_s.vmi, n, G_AMP_L, 'C'), 1; }

// In HP-GL/2 a change on either axis sends both, since PA takes a coordinate pair, and leaves the
// plot mode at 0. In PCL each axis is its own command, so moving only x sends only "*p#X". INVALID
// on either axis updates the record without moving the HP-GL/2 pen.
int CPcl5cPrinter::SetCursorPosition(LONG x, LONG y) {
  if (m_hpgl2) {
    const bool cx = m_s.cursorX != x, cy = m_s.cursorY != y;
    m_s.cursorX = x;
    m_s.cursorY = y;
    if ((cx || cy) && x != INVALID && y != INVALID) {
      PutHpgl2Parameters(Hpgl2("PA"), x, y);
      m_s.plotMode = 0;
    }
    return 1;
  }
  Wide(m_s.cursorX, x, G_STAR_P, 'X');
  Wide(m_s.cursorY, y, G_STAR_P, 'Y');
  return 1;
}

// Splits the code into a number and a letter: 277 gives 277 >> 5 = 8 and (277 & 31) + 64 = 85,
// 'U', so ESC "(8U" is sent. The sequence is written complete rather than through Command, so
// whatever is open must be closed first. It is not remembered and goes out on every call.
int CPcl5cPrinter::SelectSymbolSet(WORD code) {
  if (m_hpgl2) {
    EndHpgl2Command();
  } else {
    EndEscape();
  }
  LeaveHpgl2();
  char t[16];
  const int n = std::snprintf(t, sizeof t, "\033(%d%c", code >> 5, (code & 31) + 64);
  Append(t, static_cast<DWORD>(n));
  FlushOutput();
  return 1;
}

int CPcl5cPrinter::SetFontSpacing(BYTE n) { return Narrow(m_s.fontSpacing, n, G_FONT, 'P'), 1; }

int CPcl5cPrinter::SetFontHeight(FLOAT height) {
  const FLOAT t = std::trunc(height);
  if (t == m_s.fontHeight) return 1;
  m_s.fontHeight = t;
  CommandReal(G_FONT, height, 'V');
  return 1;
}

int CPcl5cPrinter::SetFontPitch(FLOAT pitch) {
  const FLOAT t = std::trunc(pitch);
  if (t == m_s.fontPitch) return 1;
  m_s.fontPitch = t;
  CommandReal(G_FONT, pitch, 'H');
  return 1;
}

int CPcl5cPrinter::SetTypeface(WORD n) { return Narrow(m_s.typeface, n, G_FONT, 'T'), 1; }

// The character set matters only for a device font that is not drawn by glyph index: set 129 then
// gives 21 and an unlisted set gives 0. Every other font gets 38. Sent on each call, as no slot
// remembers it.
int CPcl5cPrinter::SetTextParsingMethod(const FONT_RECORD& r) {
  LONG v = 38;
  if ((r.flFlags & FONT_RECORD_GLYPH_INDICES) == 0 && (r.flFlags & FONT_RECORD_DEVICE) != 0) {
    switch (r.bCharSet) {
      case 128: v = 31; break;
      case 129:
      case 134: v = 21; break;
      case 136: v = 38; break;
      default: v = 0; break;
    }
  }
  Command(G_AMP_T, v, 'P');
  return 1;
}

int CPcl5cPrinter::SetTextPathDirection(SHORT n) { return Narrow(m_s.textPath, n, G_AMP_C, 'T'), 1; }
int CPcl5cPrinter::SetRasterResolution(WORD n) { return Narrow(m_s.rasterResolution, n, G_STAR_T, 'R'), 1; }
int CPcl5cPrinter::SetRasterPresentation(BYTE n) { return Narrow(m_s.rasterPresentation, n, G_STAR_R, 'F'), 1; }
int CPcl5cPrinter::StartRaster(BYTE n) { return Command(G_STAR_R, n, 'A'), 1; }

// This is a relative move, so it is never skipped. A known cursor follows it, for example from 100
// to 120 for an offset of 20; an unknown one stays unknown.
int CPcl5cPrinter::SetRasterYOffset(LONG n) {
  Command(G_STAR_B, n, 'Y');
  if (m_s.cursorY != INVALID) m_s.cursorY += n;
  return 1;
}

int CPcl5cPrinter::SetCompressionMode(BYTE n) { return Narrow(m_s.compression, n, G_STAR_B, 'M'), 1; }

// The W must be written before the row, because the printer takes exactly the announced number of
// bytes after it as data.
int CPcl5cPrinter::TransferRasterRow(WORD length, const BYTE* pRow) {
  Command(G_STAR_B, length, 'W');
  EndEscape();
  Direct(pRow, length);
  return 1;
}

// The command has no number, so it sets the pending letter itself instead of going through
// Command. Ending a raster puts the printer back to compression mode 0, and the record follows.
int CPcl5cPrinter::EndRaster() {
  BeginEscape(G_STAR_R);
  m_pendingLetter = 'C';
  m_s.compression = 0;
  if (m_mono) {
    // Monochrome keeps the cursor and moves it down by the raster height when both are known.
    // Colour forgets the position, so the next move is sent in full.
    if (m_s.rasterHeight != INVALID && m_s.cursorY != INVALID) m_s.cursorY += m_s.rasterHeight;
  } else {
    m_s.cursorX = m_s.cursorY = INVALID;
  }
  return 1;
}

int CPcl5cPrinter::SetRasterHeight(LONG n) { return Wide(m_s.rasterHeight, n, G_STAR_R, 'T'), 1; }
int CPcl5cPrinter::SetRasterWidth(LONG n) { return Wide(m_s.rasterWidth, n, G_STAR_R, 'S'), 1; }
int CPcl5cPrinter::SetDestinationHeight(LONG n) { return Wide(m_s.destHeight, n, G_STAR_T, 'V'), 1; }
int CPcl5cPrinter::SetDestinationWidth(LONG n) { return Wide(m_s.destWidth, n, G_STAR_T, 'H'), 1; }

// A fractional size does not fit the integer slot, so it is always sent and the slot is dropped; a
// later SetDestinationHeight then writes its value whatever was set before. The width works the
// same way.
int CPcl5cPrinter::SetDestinationHeightReal(double n) {
  CommandReal(G_STAR_T, n, 'V');
  m_s.destHeight = INVALID;
  return 1;
}

int CPcl5cPrinter::SetDestinationWidthReal(double n) {
  CommandReal(G_STAR_T, n, 'H');
  m_s.destWidth = INVALID;
  return 1;
}

int CPcl5cPrinter::SetScaleAlgorithm(BYTE n) { return Narrow(m_s.scaleAlgorithm, n, G_STAR_T, 'K'), 1; }

int CPcl5cPrinter::SelectCurrentPattern(BYTE type) {
  const LONG id = ResolvePatternId(m_patternNumber);
  if (m_mono) {
    // Monochrome uses two id slots: currentPatternId holds what this method last chose, while
    // patternId holds the last id sent, which FillRectangleArea can change too. An INVALID
    // patternId forces both commands out even when type and id are unchanged.
    m_s.lastResolvedPatternId = id;
    const bool typeChanged = m_s.patternType != type;
    const bool idChanged = m_s.currentPatternId != id;
    m_s.patternType = type;
    m_s.currentPatternId = id;
    if (!typeChanged && !idChanged && m_s.patternId != INVALID) return 1;
    m_s.patternId = id;
  } else {
    const bool typeChanged = m_s.patternType != type;
    const bool idChanged = m_s.patternId != id;
    m_s.patternType = type;
    m_s.patternId = id;
    if (!typeChanged && !idChanged) return 1;
  }
  // The id goes first because the type command that follows selects the pattern by it.
  Command(G_STAR_C, id, 'G');
  Command(G_STAR_V, type, 'T');
  return 1;
}

int CPcl5cPrinter::SetSourceTransparency(BYTE n) { return Narrow(m_s.sourceTx, n, G_STAR_V, 'N'), 1; }
int CPcl5cPrinter::SetPatternTransparency(BYTE n) { return Narrow(m_s.patternTx, n, G_STAR_V, 'O'), 1; }
int CPcl5cPrinter::SetLogicalOperation(BYTE n) { return Narrow(m_s.logicalOp, n, G_STAR_L, 'O'), 1; }
int CPcl5cPrinter::SetRectangleWidth(LONG n) { return Wide(m_s.rectWidth, n, G_STAR_C, 'A'), 1; }
int CPcl5cPrinter::SetRectangleHeight(LONG n) { return Wide(m_s.rectHeight, n, G_STAR_C, 'B'), 1; }

int CPcl5cPrinter::FillRectangleArea(BYTE type) {
  // Fill types 0 and 1 are plain fills that use no pattern id, so monochrome leaves it out for
  // them. Colour updates the id for any type, though only when it differs from the last one sent.
  if (!m_mono || type > 1) Narrow(m_s.patternId, ResolvePatternId(m_patternNumber), G_STAR_C, 'G');
  Command(G_STAR_C, type, 'P');
  return 1;
}

int CPcl5cPrinter::SetPatternReferencePoint(BYTE n) { return Narrow(m_s.patternRef, n, G_STAR_P, 'R'), 1; }
// Sent even for an unchanged value, since the command also moves the reference point. The value is
// recorded, so a following SetPatternReferencePoint with the same n is silent.
int CPcl5cPrinter::MovePatternReferencePoint(BYTE n) {
  m_s.patternRef = n;
  Command(G_STAR_P, n, 'R');
  return 1;
}
int CPcl5cPrinter::SetPlotSizeHorizontal(LONG n) { return Wide(m_s.plotH, n, G_STAR_C, 'K'), 1; }
int CPcl5cPrinter::SetPlotSizeVertical(LONG n) { return Wide(m_s.plotV, n, G_STAR_C, 'L'), 1; }

// The anchor is never skipped, because it depends on where the cursor is now. The scaling is
// forgotten with it, so it is set up again for the new frame.
int CPcl5cPrinter::SetPictureFrameAnchor() {
  Command(G_STAR_C, 0, 'T');
  for (LONG& v : m_s.scaling) v = INVALID;
  return 1;
}

int CPcl5cPrinter::SetPictureFrameWidth(LONG n) { return Wide(m_s.frameWidth, n, G_STAR_C, 'X'), 1; }
int CPcl5cPrinter::SetPictureFrameHeight(LONG n) { return Wide(m_s.frameHeight, n, G_STAR_C, 'Y'), 1; }
int CPcl5cPrinter::SetPixelPlacement(BYTE n) { return Narrow(m_s.pixelPlacement, n, G_STAR_L, 'R'), 1; }

int CPcl5cPrinter::PaletteControl(BYTE operation, WORD id) {
  // The palette id must be in place before the operation that acts on it. The remembered colour is
  // dropped, because a palette change can alter what is in force.
  Narrow(m_s.paletteId, id, G_AMP_P, 'I');
  Command(G_AMP_P, operation, 'C');
  ForgetColour();
  return 1;
}

int CPcl5cPrinter::SelectPalette(LONG n) {
  Command(G_AMP_P, n, 'S');
  ForgetColour();
  return 1;
}

int CPcl5cPrinter::PushPopPalette(LONG n) {
  Command(G_STAR_P, n, 'P');
  ForgetColour();
  return 1;
}

int CPcl5cPrinter::SetSimpleColor(LONG n) {
  Command(G_STAR_R, n, 'U');
  ForgetColour();
  return 1;
}

int CPcl5cPrinter::SetMonochromeMode(LONG n) {
  if (Wide(m_s.monochromeMode, n, G_AMP_B, 'M')) ForgetColour();
  return 1;
}

// Form 0 consists of the six header bytes alone; form 1 adds further data. A record equal to the
// last one is not sent again, which also spares the palette and colours that a new one would
// disturb.
int CPcl5cPrinter::ImageRecord(LONG form, const BYTE six[6], const BYTE* pLong, DWORD cbLong) {
  bool same = false;
  if (m_s.imageForm != INVALID && m_s.imageForm == form && std::memcmp(m_s.imageSix, six, 6) == 0) {
    if (form == 0) {
      same = true;
    } else {
      DWORD n;
      // The colour space in six[0] decides how many of the extra bytes are compared, for example
      // 12 for spaces 0 and 1 and 80 for space 2.
      switch (six[0]) {
        case 0:
        case 1: n = 12; break;
        case 2: n = 80; break;
        case 3: n = 24; break;
        case 4: n = 116; break;
        default: n = 0; break;
      }
      // Bytes beyond the ones given compare as zero, as the record holds them.
      BYTE fresh[116] = {};
      std::memcpy(fresh, pLong, std::min<DWORD>(cbLong, sizeof fresh));
      same = std::memcmp(m_s.imageLong, fresh, n) == 0;
      if (!same) std::memcpy(m_s.imageLong, fresh, n);
    }
  } else {
    m_s.imageForm = form;
    std::memcpy(m_s.imageSix, six, 6);
    std::memset(m_s.imageLong, 0, sizeof m_s.imageLong);
    if (pLong != nullptr) std::memcpy(m_s.imageLong, pLong, std::min<DWORD>(cbLong, sizeof m_s.imageLong));
  }
  if (same) return 1;
  // The announced length covers header and data: 6 for the short form, 18 when 12 data bytes
  // follow.
  Command(G_STAR_V, static_cast<LONG>(6 + cbLong), 'W');
  EndEscape();
  Direct(six, 6);
  if (cbLong != 0) Direct(pLong, cbLong);
  ForgetColour();
  return 1;
}

int CPcl5cPrinter::ConfigureImageData(BYTE colorSpace, BYTE encoding, BYTE bitsPerIndex, BYTE bits1, BYTE bits2, BYTE bits3) {
  const BYTE six[6] = {colorSpace, encoding, bitsPerIndex, bits1, bits2, bits3};
  return ImageRecord(0, six, nullptr, 0);
}

int CPcl5cPrinter::ConfigureImageDataLong(const BYTE six[6], const WORD values[6]) {
  BYTE data[12];
  for (int i = 0; i < 6; ++i) Set16(data + 2 * i, values[i]);
  return ImageRecord(1, six, data, sizeof data);
}

// k counts groups of four bytes, and pData must hold that many: k = 20 sends 80 bytes after the
// header.
int CPcl5cPrinter::ConfigureImageDataExtended(const BYTE six[6], BYTE k, const BYTE* pData) {
  if (k > 29) k = 29;  // 116 bytes at most
  return ImageRecord(1, six, pData, 4u * k);
}

int CPcl5cPrinter::DriverConfiguration(BYTE function, SHORT a, SHORT b) {
  // Function numbers have a gap at 2, so they are mapped onto consecutive slots. Function 5 takes
  // two values and also uses slot 5; the others ignore b.
  int slot;
  switch (function) {
    case 0: slot = 0; break;
    case 1: slot = 1; break;
    case 3: slot = 2; break;
    case 4: slot = 3; break;
    case 5: slot = 4; break;
    default: return 0;  // no such function: nothing the printer would understand
  }
  LONG* s = m_s.driverConfig;
  if (function == 5) {
    const bool changed = s[4] != a || s[5] != b;
    s[4] = a;
    s[5] = b;
    if (!changed) return 1;
    Command(G_STAR_O, 4, 'W');
    EndEscape();
    const BYTE bytes[4] = {6, 5, static_cast<BYTE>(a), static_cast<BYTE>(b)};
    Direct(bytes, 4);
    return 1;
  }
  if (s[slot] == a) return 1;
  s[slot] = a;
  Command(G_STAR_O, 3, 'W');
  EndEscape();
  // The slot keeps the full value but one byte is sent, so -5 goes out as 251.
  const BYTE bytes[3] = {6, function, static_cast<BYTE>(a)};
  Direct(bytes, 3);
  return 1;
}

int CPcl5cPrinter::SetRenderAlgorithm(BYTE n) { return Narrow(m_s.renderAlgorithm, n, G_STAR_T, 'J'), 1; }
int CPcl5cPrinter::SetForegroundColor(LONG n) { return Wide(m_s.foreground, n, G_STAR_V, 'S'), 1; }

int CPcl5cPrinter::AssignColorIndex(LONG index, double red, double green, double blue) {
  // The components are narrowed before the comparison because the record holds FLOATs; a double
  // such as 0.1 would never equal its stored copy.
  const FLOAT r = static_cast<FLOAT>(red), g = static_cast<FLOAT>(green), b = static_cast<FLOAT>(blue);
  if (m_s.colorIndex != INVALID && m_s.colorIndex == index && m_s.colorRGB[0] == r && m_s.colorRGB[1] == g &&
      m_s.colorRGB[2] == b) {
    return 1;
  }
  m_s.colorIndex = index;
  m_s.colorRGB[0] = r;
  m_s.colorRGB[1] = g;
  m_s.colorRGB[2] = b;
  CommandReal(G_STAR_V, red, 'A');
  CommandReal(G_STAR_V, green, 'B');
  CommandReal(G_STAR_V, blue, 'C');
  Command(G_STAR_V, index, 'I');
  // The index may now mean another colour, so the next SetForegroundColor is sent even for the
  // same number.
  m_s.foreground = INVALID;
  return 1;
}

// A non-null s makes fmt take that one string; otherwise fmt takes the two numbers. The text
// bypasses the buffer, so callers must have closed any open sequence. Output is cut at 319
// characters.
void CPcl5cPrinter::Comment(const char* fmt, LONG a, LONG b, const char* s) {
  char t[320];
  int n = s != nullptr ? std::snprintf(t, sizeof t, fmt, s) : std::snprintf(t, sizeof t, fmt, a, b);
  if (n < 0) return;
  if (n >= static_cast<int>(sizeof t)) n = sizeof t - 1;
  Direct(t, static_cast<DWORD>(n));
}

int CPcl5cPrinter::EndPageCommon(bool comment, LONG first, LONG second, const char* pPaperName, bool raster) {
  LeaveHpgl2();
  EndEscape();
  if (raster) {
    AppendText("\033*r1s1T\033*r0A\033*b1W");
    AppendChar('\0');
    AppendText("\033*rC");
  }
  bool paperComment = comment;
  // In colour, the model record can ask for the paper comment even when the caller wants none. The
  // size is checked before the flag byte at offset 214 is read.
  if (!m_mono && !paperComment && GetPrintJob() != nullptr) {
    CApiPrinterData* pd = GetPrintJob()->GetPrinterData();
    MODEL_RECORD_HEADER* rec = pd != nullptr ? pd->GetModelRecord(1, 0) : nullptr;
    if (rec != nullptr && rec->dwSize >= 218) {
      const BYTE* p = reinterpret_cast<const BYTE*>(rec);
      paperComment = (p[214] & 1) != 0;
    }
  }
  // A missing name is passed as an empty string, not null, because Comment would otherwise fill
  // the %s with a number.
  if (paperComment) Comment("!R! CMNT PaperSize=%s; EXIT;", 0, 0, pPaperName != nullptr ? pPaperName : "");
  if (comment) Comment("!R! CMNT Page=%d,%d; EXIT;", first, second, nullptr);
  AppendChar('\f');
  FlushOutput();
  // The new page starts with an unknown cursor and pattern, so both are sent again when next
  // needed.
  m_s.cursorX = m_s.cursorY = INVALID;
  m_s.patternId = INVALID;
  if (m_mono) m_s.currentPatternId = INVALID;
  // The raster above was written as raw text and changed the printer's raster size without going
  // through the slots.
  if (raster) m_s.rasterHeight = m_s.rasterWidth = INVALID;
  return 1;
}

int CPcl5cPrinter::EndPage(bool comment, LONG first, LONG second, const char* pPaperName) {
  return EndPageCommon(comment, first, second, pPaperName, false);
}

int CPcl5cPrinter::EndPageWithRaster(bool comment, LONG first, LONG second, const char* pPaperName) {
  return EndPageCommon(comment, first, second, pPaperName, true);
}
