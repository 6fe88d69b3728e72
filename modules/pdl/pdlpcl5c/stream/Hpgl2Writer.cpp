// The HP-GL/2 half of CPcl5cPrinter: parameter writers, the PE encoding, plotting with the pen
// position kept in the cursor slots, and the cached drawing-state instructions.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CPcl5cPrinter.h"

namespace {

// Turns drawing requests into HP-GL/2 text and PE-encoded coordinates, and keeps m_s in step with
// what was sent. The parameter writers open an instruction, write its values and mark it with
// EndParameters; the plotting and state methods are built on them. Plotting reads and moves the
// cursor slots, because PE sends offsets from the last position, and INVALID there means the
// position is unknown. State setters compare with their slot first and write only on a change. A
// polygon is bracketed by PolygonMode(0) and PolygonMode(2) before it is filled or edged.
constexpr WORD PE = Hpgl2("PE");

}  // namespace

// Puts the comma before every value but the first, so a list never ends in a stray comma. The
// caller's flag must start as true for each new list.
void CPcl5cPrinter::Separator(bool& first) {
  if (!first) AppendChar(',');
  first = false;
}

// The narrow forms widen to LONG without loss: a WORD of 65535 is written as 65535, and a SHORT of
// -1 as -1.
void CPcl5cPrinter::PutHpgl2ByteParam(WORD mn, BYTE a) { PutHpgl2IntParam(mn, a); }
void CPcl5cPrinter::PutHpgl2WordParam(WORD mn, WORD a) { PutHpgl2IntParam(mn, a); }
void CPcl5cPrinter::PutHpgl2SignedParam(WORD mn, SHORT a) { PutHpgl2IntParam(mn, a); }

// EndParameters has to follow the last value: it sets m_instr to 2, the mark that this instruction
// carried parameters, which the framing of the next instruction depends on.
void CPcl5cPrinter::PutHpgl2IntParam(WORD mn, LONG a) {
  BeginHpgl2Command(mn);
  PutSignedNumber(a);
  EndParameters();
}

// No EndParameters here, since PutIntList calls it after its last value. The same holds for the
// other forms that end in a list writer.
void CPcl5cPrinter::PutHpgl2Parameters(WORD mn, LONG a, LONG b) {
  const LONG v[2] = {a, b};
  BeginHpgl2Command(mn);
  PutIntList(2, v);
}

void CPcl5cPrinter::PutHpgl2IntParams3(WORD mn, LONG a, LONG b, LONG c) {
  const LONG v[3] = {a, b, c};
  BeginHpgl2Command(mn);
  PutIntList(3, v);
}

void CPcl5cPrinter::PutHpgl2IntParams4(WORD mn, LONG a, LONG b, LONG c, LONG d) {
  const LONG v[4] = {a, b, c, d};
  BeginHpgl2Command(mn);
  PutIntList(4, v);
}

void CPcl5cPrinter::PutHpgl2SignedParams2(WORD mn, SHORT a, SHORT b) { PutHpgl2Parameters(mn, a, b); }
void CPcl5cPrinter::PutHpgl2TwoParams(WORD mn, WORD a, WORD b) { PutHpgl2Parameters(mn, a, b); }
void CPcl5cPrinter::PutHpgl2ThreeParams(WORD mn, WORD a, WORD b, WORD c) { PutHpgl2IntParams3(mn, a, b, c); }
void CPcl5cPrinter::PutHpgl2FourParams(WORD mn, WORD a, WORD b, WORD c, WORD d) {
  PutHpgl2IntParams4(mn, a, b, c, d);
}

void CPcl5cPrinter::PutHpgl2SixParams(WORD mn, const WORD v[6]) {
  const LONG w[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
  BeginHpgl2Command(mn);
  PutIntList(6, w);
}

void CPcl5cPrinter::PutHpgl2WordTwoReals(WORD mn, WORD a, double b, double c) { PutHpgl2IntTwoReals(mn, a, b, c); }

// Values of mixed type cannot go through a list writer, so the commas are written by hand and
// EndParameters is called explicitly.
void CPcl5cPrinter::PutHpgl2ByteRealByte(WORD mn, BYTE a, double b, BYTE c) {
  BeginHpgl2Command(mn);
  PutSignedNumber(a);
  AppendChar(',');
  PutReal(b);
  AppendChar(',');
  PutSignedNumber(c);
  EndParameters();
}

void CPcl5cPrinter::PutHpgl2RealAndByte(WORD mn, double a, BYTE b) {
  BeginHpgl2Command(mn);
  PutReal(a);
  AppendChar(',');
  PutSignedNumber(b);
  EndParameters();
}

void CPcl5cPrinter::PutHpgl2IntTwoReals(WORD mn, LONG a, double b, double c) {
  BeginHpgl2Command(mn);
  PutSignedNumber(a);
  AppendChar(',');
  PutReal(b);
  AppendChar(',');
  PutReal(c);
  EndParameters();
}

void CPcl5cPrinter::PutHpgl2ThreeReals(WORD mn, double a, double b, double c) {
  const double v[3] = {a, b, c};
  BeginHpgl2Command(mn);
  PutRealList(3, v);
}

void CPcl5cPrinter::PutHpgl2FourReals(WORD mn, double a, double b, double c, double d) {
  const double v[4] = {a, b, c, d};
  BeginHpgl2Command(mn);
  PutRealList(4, v);
}

void CPcl5cPrinter::PutHpgl2SixReals(WORD mn, const double v[6]) {
  BeginHpgl2Command(mn);
  PutRealList(6, v);
}

// The doubled count is passed as a WORD, so a list can hold at most 32767 points.
void CPcl5cPrinter::PutPointList(WORD count, const LONG* p) { PutIntList(static_cast<WORD>(count * 2), p); }

void CPcl5cPrinter::PutIntList(WORD count, const LONG* v) {
  bool first = true;
  for (WORD i = 0; i < count; ++i) {
    Separator(first);
    PutSignedNumber(v[i]);
    // Checked after each value, so a long list leaves in pieces and does not pile up in the
    // 128-byte buffer.
    FlushIfFull();
  }
  EndParameters();
}

void CPcl5cPrinter::PutRealList(WORD count, const double* v) {
  bool first = true;
  for (WORD i = 0; i < count; ++i) {
    Separator(first);
    PutReal(v[i]);
    FlushIfFull();
  }
  EndParameters();
}

void CPcl5cPrinter::PutPlaceList(WORD count, const double* v) {
  bool first = true;
  for (WORD i = 0; i < 2 * count; ++i) {
    Separator(first);
    // Rounding to hundredths comes before the whole-number test, so 7.001 becomes 7 and takes the
    // short integer form, while 12.499 becomes 12.5. The range test keeps the cast to LONG
    // defined.
    const double r = std::round(v[i] * 100) / 100;
    if (r == std::trunc(r) && std::fabs(r) < 2147483648.0) {
      PutSignedNumber(static_cast<LONG>(r));
    } else {
      char t[32];
      int n = std::snprintf(t, sizeof t, "%.2f", r);
      while (n > 0 && t[n - 1] == '0') --n;
      if (n > 0) Append(t, static_cast<DWORD>(n));
    }
    FlushIfFull();
  }
  EndParameters();
}

// The sign moves into the lowest bit: v becomes 2v, or 2|v|+1 when negative. So -50 becomes 101,
// whose low six bits are 37, sent as byte 100, and the remaining 1 is sent as the terminator 192.
// Widening before the negation keeps the most negative LONG from overflowing.
void CPcl5cPrinter::PutEncodedNumber(LONG v) {
  // Base 64 with 8-bit terminators: digits 63..126, the last one 191..254.
  unsigned long long n = v < 0 ? 1ull + 2ull * static_cast<unsigned long long>(-static_cast<long long>(v))
                               : 2ull * static_cast<unsigned long long>(v);
  while (n >= 64) {
    AppendChar(static_cast<char>((n & 63) + 63));
    n >>= 6;
  }
  // Reached with n below 64, so there is always exactly one terminator; zero is the single byte
  // 191.
  AppendChar(static_cast<char>(n + 191));
}

// Takes absolute places but sends offsets, each from the point before it. With the cursor at
// (100,100), the points (110,95) and (110,100) go out as (10,-5) and (0,5). The cursor slots are
// only read here; PenPlot moves them afterwards.
void CPcl5cPrinter::PutEncodedPolyline(WORD count, const LONG* p, bool penUp) {
  WORD i = 0;
  LONG rx = m_s.cursorX, ry = m_s.cursorY;
  // Without a known position there is nothing to take an offset from, so the first point is sent
  // as an absolute place, marked by "=". A negative first coordinate takes the same route. The
  // remaining points are offsets again.
  if (count > 0 && (rx == INVALID || ry == INVALID || p[0] < 0 || p[1] < 0)) {
    if (penUp) AppendChar('<');
    AppendChar('=');
    PutEncodedNumber(p[0]);
    PutEncodedNumber(p[1]);
    rx = p[0];
    ry = p[1];
    i = 1;
    FlushIfFull();
  }
  for (; i < count; ++i) {
    // The pen-up flag holds for one coordinate pair only, so it is repeated before each point.
    if (penUp) AppendChar('<');
    PutEncodedNumber(p[2 * i] - rx);
    PutEncodedNumber(p[2 * i + 1] - ry);
    rx = p[2 * i];
    ry = p[2 * i + 1];
    FlushIfFull();
  }
  EndParameters();
}

// The caller's values are already offsets, so they are encoded as they stand and no known cursor
// is needed.
void CPcl5cPrinter::PutEncodedOffsets(WORD count, const LONG* p, bool penUp) {
  for (WORD i = 0; i < count; ++i) {
    if (penUp) AppendChar('<');
    PutEncodedNumber(p[2 * i]);
    PutEncodedNumber(p[2 * i + 1]);
    FlushIfFull();
  }
  EndParameters();
}

// Remembers the first point of the current subpolygon, which is where the pen returns when
// PolygonMode closes it. Does nothing outside polygon mode or once both coordinates are known, so
// later points do not overwrite the start.
void CPcl5cPrinter::CapturePolygonStart(WORD count, const LONG* p, bool relative) {
  if (m_s.polygonMode == 0 || (m_s.polyStartX != INVALID && m_s.polyStartY != INVALID)) return;
  if (count == 0 || p == nullptr) {
    m_s.polyStartX = m_s.cursorX;
    m_s.polyStartY = m_s.cursorY;
  } else if (!relative) {
    m_s.polyStartX = p[0];
    m_s.polyStartY = p[1];
  } else {
    // An offset from an unknown cursor gives no place, so that coordinate stays INVALID and the
    // next plotting call may try again.
    m_s.polyStartX = m_s.cursorX != INVALID ? m_s.cursorX + p[0] : INVALID;
    m_s.polyStartY = m_s.cursorY != INVALID ? m_s.cursorY + p[1] : INVALID;
  }
}

namespace {

// An unknown coordinate must stay unknown: adding an offset to INVALID would give a number that
// passes for a real position.
void Advance(LONG& c, LONG d) {
  if (c != CPcl5cPrinter::INVALID) c += d;
}

}  // namespace

// Without points this only switches the mode, writing PA when relative plotting was in force. With
// points the mode is set before PenPlot, which reads it to tell places from offsets, and the pen
// is up only if penState is 0.
int CPcl5cPrinter::PlotAbsolute(WORD count, const LONG* p) {
  if (count == 0 || p == nullptr) {
    if (m_s.plotMode == 1) {
      BeginHpgl2Command(Hpgl2("PA"));
      m_s.plotMode = 0;
    }
    return 1;
  }
  m_s.plotMode = 0;
  return PenPlot(count, p, m_s.penState == 0);
}

int CPcl5cPrinter::PlotRelative(WORD count, const LONG* p) {
  if (count == 0 || p == nullptr) {
    if (m_s.plotMode == 0) {
      BeginHpgl2Command(Hpgl2("PR"));
      m_s.plotMode = 1;
    }
    return 1;
  }
  m_s.plotMode = 1;
  return PenPlot(count, p, m_s.penState == 0);
}

// Plots in the current plot mode with the pen up or down; the pen state follows.
int CPcl5cPrinter::PenPlot(WORD count, const LONG* p, bool penUp) {
  // Must run before the cursor moves, since a relative start is computed from the position before
  // the first offset.
  CapturePolygonStart(count, p, m_s.plotMode == 1);
  BeginHpgl2Command(PE);
  if (m_s.plotMode == 1) {
    PutEncodedOffsets(count, p, penUp);
    for (WORD i = 0; i < count; ++i) {
      Advance(m_s.cursorX, p[2 * i]);
      Advance(m_s.cursorY, p[2 * i + 1]);
    }
  } else {
    PutEncodedPolyline(count, p, penUp);
    // Indexes the last point, so count must be at least 1; each caller handles an empty list
    // itself.
    m_s.cursorX = p[2 * (count - 1)];
    m_s.cursorY = p[2 * (count - 1) + 1];
  }
  m_s.penState = penUp ? 0 : 1;
  m_s.pdDown = 0;
  return 1;
}

int CPcl5cPrinter::PenDown(WORD count, const LONG* p) {
  if (count == 0 || p == nullptr) {
    CapturePolygonStart(0, nullptr, false);
    // After a PE whose last point drew, the pen is down only inside that PE: a curve or an
    // arc after it needs PD of its own, or it moves without drawing.
    if (m_s.penState == 0 || m_s.pdDown == 0) {
      BeginHpgl2Command(Hpgl2("PD"));
      m_s.penState = 1;
      m_s.pdDown = 1;
    }
    return 1;
  }
  return PenPlot(count, p, false);
}

int CPcl5cPrinter::PenDownAbsolute(WORD count, const LONG* p) {
  if (count == 0 || p == nullptr) return PenDown(0, nullptr);
  // PD reads its numbers in the plotting mode in force, so PA is sent first if the mode was
  // relative.
  PlotAbsolute(0, nullptr);
  CapturePolygonStart(count, p, false);
  BeginHpgl2Command(Hpgl2("PD"));
  PutPointList(count, p);
  m_s.cursorX = p[2 * (count - 1)];
  m_s.cursorY = p[2 * (count - 1) + 1];
  m_s.penState = 1;
  m_s.pdDown = 1;
  return 1;
}

int CPcl5cPrinter::PenDownAbsolute(WORD count, const double* p) {
  if (count == 0 || p == nullptr) return PenDown(0, nullptr);
  PlotAbsolute(0, nullptr);
  BeginHpgl2Command(Hpgl2("PD"));
  PutPlaceList(count, p);
  // The slots hold whole units, so the place is rounded to the nearest one, halves away from zero:
  // 12.5 is remembered as 13.
  m_s.cursorX = static_cast<LONG>(std::lround(p[2 * (count - 1)]));
  m_s.cursorY = static_cast<LONG>(std::lround(p[2 * (count - 1) + 1]));
  m_s.penState = 1;
  m_s.pdDown = 1;
  return 1;
}

int CPcl5cPrinter::PenUpAbsolute(double x, double y) {
  PlotAbsolute(0, nullptr);
  BeginHpgl2Command(Hpgl2("PU"));
  const double at[2] = {x, y};
  PutPlaceList(1, at);
  m_s.cursorX = static_cast<LONG>(std::lround(x));
  m_s.cursorY = static_cast<LONG>(std::lround(y));
  m_s.penState = 0;
  m_s.pdDown = 0;
  return 1;
}

int CPcl5cPrinter::PenUp(WORD count, const LONG* p) {
  if (count == 0 || p == nullptr) {
    if (m_s.penState == 1) {
      BeginHpgl2Command(PE);
      // A pen-up move by (0,0) lifts the pen without changing the position, so the cursor slots
      // stay as they are.
      const LONG zero[2] = {0, 0};
      PutEncodedOffsets(1, zero, true);
      m_s.penState = 0;
    }
    return 1;
  }
  return PenPlot(count, p, true);
}

int CPcl5cPrinter::PolygonMode(int kind) {
  switch (kind) {
    case 0:
      // The polygon starts at the current pen position. If that is unknown, the start stays
      // INVALID and CapturePolygonStart fills it in from the first plotting call.
      m_s.polyStartX = m_s.cursorX;
      m_s.polyStartY = m_s.cursorY;
      m_s.polygonMode = 1;
      BeginHpgl2Command(Hpgl2("PM"));
      m_s.savedPenState = m_s.penState;
      return 1;
    case 1:
    case 2:
      // Closing a subpolygon takes the pen back to its start. The start is then cleared so that
      // the next subpolygon records its own: after one begun at (10,10) is closed, an absolute
      // plot to (50,50) makes (50,50) the new start. Closing again with no plotting in between
      // leaves the cursor INVALID, and the next polyline then opens with an absolute place.
      m_s.cursorX = m_s.polyStartX;
      m_s.cursorY = m_s.polyStartY;
      m_s.polyStartX = m_s.polyStartY = INVALID;
      PutHpgl2IntParam(Hpgl2("PM"), kind);
      if (kind == 2) {
        m_s.polygonMode = 0;
        // Pen movements inside the polygon only define its outline, so the pen state from before
        // it is put back.
        m_s.penState = m_s.savedPenState;
      }
      return 1;
    default:
      return 0;
  }
}

// Filling does not use up the stored polygon, so EdgePolygon may follow for the same outline.
int CPcl5cPrinter::FillPolygon(BYTE rule) { return PutHpgl2ByteParam(Hpgl2("FP"), rule), 1; }
int CPcl5cPrinter::EdgePolygon() { return BeginHpgl2Command(Hpgl2("EP")), 1; }
// A circle ends with the pen back at its centre, so the cursor slots need no change.
int CPcl5cPrinter::Circle(WORD radius) { return PutHpgl2WordParam(Hpgl2("CI"), radius), 1; }
int CPcl5cPrinter::EdgeWedge(WORD r, double s, double w) { return PutHpgl2WordTwoReals(Hpgl2("EW"), r, s, w), 1; }
int CPcl5cPrinter::FillWedge(WORD r, double s, double w) { return PutHpgl2WordTwoReals(Hpgl2("WG"), r, s, w), 1; }

int CPcl5cPrinter::ArcAbsolute(LONG x, LONG y, double sweep) {
  BeginHpgl2Command(Hpgl2("AA"));
  PutSignedNumber(x);
  AppendChar(',');
  PutSignedNumber(y);
  AppendChar(',');
  PutReal(sweep);
  EndParameters();
  return 1;
}

int CPcl5cPrinter::BezierAbsolute(WORD count, const LONG* p) {
  // A curve starts at the current position, not at its first listed point, so that position is
  // captured as the subpolygon's start.
  CapturePolygonStart(0, nullptr, false);
  BeginHpgl2Command(Hpgl2("BZ"));
  PutPointList(count, p);
  if (count > 0) {
    m_s.cursorX = p[2 * (count - 1)];
    m_s.cursorY = p[2 * (count - 1) + 1];
  }
  return 1;
}

int CPcl5cPrinter::BezierRelative(WORD count, const LONG* p) {
  CapturePolygonStart(0, nullptr, false);
  BeginHpgl2Command(Hpgl2("BR"));
  PutPointList(count, p);
  // Each curve takes three points, all relative to that curve's own start, so only the third one
  // moves the pen. With six points, the cursor advances by those at index 2 and 5.
  for (WORD i = 2; i < count; i += 3) {
    Advance(m_s.cursorX, p[2 * i]);
    Advance(m_s.cursorY, p[2 * i + 1]);
  }
  return 1;
}

int CPcl5cPrinter::FillRectangleAbsolute(LONG x, LONG y) { return PutHpgl2Parameters(Hpgl2("RA"), x, y), 1; }
int CPcl5cPrinter::FillRectangleRelative(LONG dx, LONG dy) { return PutHpgl2Parameters(Hpgl2("RR"), dx, dy), 1; }

// Sends the shortest LT that carries the change: all three values for a new mode, type and length
// for a new length, the type alone otherwise. The parameters are positional, so a later one cannot
// go without those before it. Type 9 is sent as a bare LT and leaves the remembered length and
// mode alone.
int CPcl5cPrinter::SetLineType(BYTE type, double patternLength, BYTE mode) {
  const FLOAT length = static_cast<FLOAT>(patternLength);
  if (type == 9) {
    if (m_s.lineType != 9) {
      m_s.lineType = 9;
      BeginHpgl2Command(Hpgl2("LT"));
    }
    return 1;
  }
  if (m_s.lineTypeMode != mode) {
    m_s.lineTypeMode = mode;
    m_s.lineType = type;
    m_s.patternLength = length;
    PutHpgl2ByteRealByte(Hpgl2("LT"), type, patternLength, mode);
  } else if (m_s.patternLength != length) {
    m_s.patternLength = length;
    // REAL_INVALID makes the cache forget the length without sending anything.
    if (length != REAL_INVALID) {
      BeginHpgl2Command(Hpgl2("LT"));
      PutSignedNumber(type);
      AppendChar(',');
      PutReal(patternLength);
      EndParameters();
      m_s.lineType = type;
    }
  } else if (m_s.lineType != type) {
    m_s.lineType = type;
    PutHpgl2ByteParam(Hpgl2("LT"), type);
  }
  return 1;
}

// LA takes pairs of attribute number and value, so unchanged attributes can be left out. If only
// the joins change, to 2, the instruction is LA2,2.
int CPcl5cPrinter::SetLineAttributes(BYTE ends, BYTE joins, WORD miterLimit) {
  LONG pairs[6];
  WORD n = 0;
  const LONG values[3] = {ends, joins, miterLimit};
  LONG* slots[3] = {&m_s.lineEnds, &m_s.lineJoins, &m_s.miterLimit};
  for (int k = 0; k < 3; ++k) {
    if (*slots[k] != values[k]) {
      *slots[k] = values[k];
      pairs[n++] = k + 1;
      pairs[n++] = values[k];
    }
  }
  if (n == 0) return 1;
  BeginHpgl2Command(Hpgl2("LA"));
  PutIntList(n, pairs);
  return 1;
}

int CPcl5cPrinter::PutUserLineType(BYTE index, BYTE count, const double* pGaps) {
  BeginHpgl2Command(Hpgl2("UL"));
  PutSignedNumber(index);
  for (BYTE i = 0; i < count; ++i) {
    AppendChar(',');
    PutReal(pGaps[i]);
    FlushIfFull();
  }
  EndParameters();
  return 1;
}

int CPcl5cPrinter::SetPenWidthParam(double width, BYTE pen) {
  // Widths are remembered only for the monochrome variant and only for pens 0 and 1, the two slots
  // penWidth has; other cases are written on each call. A width of REAL_INVALID clears the slot
  // and writes nothing.
  if (m_mono && pen <= 1) {
    const FLOAT w = static_cast<FLOAT>(width);
    if (m_s.penWidth[pen] == w) return 1;
    m_s.penWidth[pen] = w;
    if (w == REAL_INVALID) return 1;
  }
  PutHpgl2RealAndByte(Hpgl2("PW"), width, pen);
  return 1;
}

int CPcl5cPrinter::SetPenWidthUnit(BYTE unit) {
  if (m_s.penWidthUnit == unit) return 1;
  m_s.penWidthUnit = unit;
  PutHpgl2ByteParam(Hpgl2("WU"), unit);
  return 1;
}

int CPcl5cPrinter::SelectPen(BYTE pen) {
  if (m_s.pen == pen) return 1;
  m_s.pen = pen;
  PutHpgl2ByteParam(Hpgl2("SP"), pen);
  return 1;
}

// fillOption1 is shared by all fill types, so a change of type always forces a write, even when
// the stored option happens to match.
int CPcl5cPrinter::SetFillType(BYTE type, WORD option1, SHORT option2) {
  const bool typeChanged = m_s.fillType != type;
  m_s.fillType = type;
  if (type == 22) {
    // The comparison uses the resolved id, which is what the printer is sent, not the caller's
    // pattern number.
    const LONG id = ResolvePatternId(option1);
    const bool idChanged = m_s.fillOption1 != id;
    m_s.fillOption1 = id;
    if (typeChanged || idChanged) PutHpgl2Parameters(Hpgl2("FT"), 22, id);
  } else if (type == 3 || type == 4) {
    // Going through WORD keeps the stored value non-negative: -1 is compared and sent as 65535.
    const LONG o2 = static_cast<WORD>(option2);
    const bool changed = m_s.fillOption1 != option1 || m_s.fillOption2 != o2;
    m_s.fillOption1 = option1;
    m_s.fillOption2 = o2;
    if (typeChanged || changed) PutHpgl2IntParams3(Hpgl2("FT"), type, option1, o2);
  } else {
    const bool changed = m_s.fillOption1 != option1;
    m_s.fillOption1 = option1;
    if (typeChanged || changed) PutHpgl2Parameters(Hpgl2("FT"), type, option1);
  }
  return 1;
}

int CPcl5cPrinter::SetScreenedVectors(BYTE type, WORD option) {
  const bool typeChanged = m_s.svType != type;
  m_s.svType = type;
  if (type == 0) {
    // Type 0 takes no option, so svOption is left alone; returning to another type counts as a
    // type change and writes the option again.
    if (typeChanged) PutHpgl2ByteParam(Hpgl2("SV"), 0);
    return 1;
  }
  const LONG o = type == 22 ? ResolvePatternId(option) : option;
  const bool changed = m_s.svOption != o;
  m_s.svOption = o;
  if (typeChanged || changed) PutHpgl2Parameters(Hpgl2("SV"), type, o);
  return 1;
}

// Passing INVALID for all four edges makes the cache forget the window without writing. One
// changed real edge sends all four.
int CPcl5cPrinter::SetInputWindow(LONG left, LONG bottom, LONG right, LONG top) {
  const LONG v[4] = {left, bottom, right, top};
  bool write = false;
  for (int i = 0; i < 4; ++i) {
    if (m_s.inputWindow[i] != v[i]) {
      m_s.inputWindow[i] = v[i];
      write = write || v[i] != INVALID;
    }
  }
  if (write) PutHpgl2IntParams4(Hpgl2("IW"), left, bottom, right, top);
  // Forgotten even when nothing was written, so the next PE polyline starts from an absolute
  // place.
  m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}

int CPcl5cPrinter::ResetInputWindow() {
  // 32768 in the first slot marks the window as reset. Setting the earlier window again then
  // differs in that slot and is written, although the other three slots still match.
  if (m_s.inputWindow[0] != 32768) {
    m_s.inputWindow[0] = 32768;
    BeginHpgl2Command(Hpgl2("IW"));
  }
  m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}

int CPcl5cPrinter::SetAnchorCorner(LONG x, LONG y) {
  if (m_s.anchor[0] == x && m_s.anchor[1] == y) return 1;
  m_s.anchor[0] = x;
  m_s.anchor[1] = y;
  PutHpgl2Parameters(Hpgl2("AC"), x, y);
  return 1;
}

int CPcl5cPrinter::SetScalingPoint(LONG x, LONG y) {
  if (m_s.scaling[0] == x && m_s.scaling[1] == y) return 1;
  m_s.scaling[0] = x;
  m_s.scaling[1] = y;
  PutHpgl2Parameters(Hpgl2("IP"), x, y);
  return 1;
}

int CPcl5cPrinter::SetScalingPoints(LONG x1, LONG y1, LONG x2, LONG y2) {
  const LONG v[4] = {x1, y1, x2, y2};
  if (std::equal(v, v + 4, m_s.scaling)) return 1;
  std::copy(v, v + 4, m_s.scaling);
  PutHpgl2IntParams4(Hpgl2("IP"), x1, y1, x2, y2);
  return 1;
}

int CPcl5cPrinter::SetRelativeScalingPoint(LONG x, LONG y) { return PutHpgl2Parameters(Hpgl2("IR"), x, y), 1; }

int CPcl5cPrinter::SetRelativeScalingPoints(LONG x1, LONG y1, LONG x2, LONG y2) {
  return PutHpgl2IntParams4(Hpgl2("IR"), x1, y1, x2, y2), 1;
}

int CPcl5cPrinter::SetScale(double a, double b, double c, double d, BYTE type) {
  BeginHpgl2Command(Hpgl2("SC"));
  const double v[4] = {a, b, c, d};
  PutRealList(4, v);
  // PutRealList puts commas only between its own values, so the one before the type is written
  // here.
  AppendChar(',');
  PutSignedNumber(type);
  return 1;
}

int CPcl5cPrinter::SetMergeControl(SHORT rop) {
  if (m_s.logicalOp == rop) return 1;
  // This is the slot GetLogicalOperation reports, so an operation set through MC is visible there
  // too.
  m_s.logicalOp = rop;
  PutHpgl2Parameters(Hpgl2("MC"), 1, rop);
  return 1;
}

int CPcl5cPrinter::SetTransparencyMode(SHORT mode) {
  if (m_s.transparencyMode == mode) return 1;
  m_s.transparencyMode = mode;
  PutHpgl2SignedParam(Hpgl2("TR"), mode);
  return 1;
}

int CPcl5cPrinter::InitializeHpgl2() {
  BeginHpgl2Command(Hpgl2("IN"));
  // IN returns the drawing state to its defaults, so the remembered values no longer hold and are
  // rebuilt. The job settings lie outside State.
  InitPageState();
  return 1;
}

int CPcl5cPrinter::SetPenColor(LONG pen, double red, double green, double blue) {
  BeginHpgl2Command(Hpgl2("PC"));
  PutSignedNumber(pen);
  const double v[3] = {red, green, blue};
  AppendChar(',');
  PutRealList(3, v);
  // The remembered colour index and foreground may no longer match the changed palette, so both
  // are forgotten and the next selection is not taken as already in force.
  ForgetColour();
  return 1;
}

int CPcl5cPrinter::SetNumberOfPens(LONG n) {
  PutHpgl2IntParam(Hpgl2("NP"), n);
  ForgetColour();
  return 1;
}

int CPcl5cPrinter::SetColorRange(const double v[6]) {
  PutHpgl2SixReals(Hpgl2("CR"), v);
  ForgetColour();
  return 1;
}

// Sends the shortest form: a bare CF for 0 and 0, both values when an edge pen is given and the
// mode is not 2, otherwise the mode alone. (1,0) gives CF1, and (2,5) gives CF2.
int CPcl5cPrinter::SetCharacterFill(SHORT mode, SHORT edgePen) {
  if (m_s.charFillMode == mode && m_s.charFillPen == edgePen) return 1;
  m_s.charFillMode = mode;
  m_s.charFillPen = edgePen;
  if (mode == 0 && edgePen == 0) {
    BeginHpgl2Command(Hpgl2("CF"));
  } else if (edgePen != 0 && mode != 2) {
    PutHpgl2SignedParams2(Hpgl2("CF"), mode, edgePen);
  } else {
    PutHpgl2SignedParam(Hpgl2("CF"), mode);
  }
  return 1;
}

// Carries the current PCL pattern selection over to the HP-GL/2 fill type, then makes characters
// use that fill through mode 2. Type 22 bypasses SetFillType, which would pass the already
// resolved id through ResolvePatternId a second time.
int CPcl5cPrinter::SelectLabelFill() {
  BYTE type = 1;
  WORD option = 0;
  const WORD last = static_cast<WORD>(m_s.lastResolvedPatternId);
  switch (m_s.patternType) {
    case 2: type = 10, option = last; break;
    case 3: type = 21, option = last; break;
    case 4: type = 22, option = last; break;
    default: break;
  }
  if (type == 22) {
    // The id is already the printer's: write it as it stands.
    const bool changed = m_s.fillType != 22 || m_s.fillOption1 != option;
    m_s.fillType = 22;
    m_s.fillOption1 = option;
    if (changed) PutHpgl2Parameters(Hpgl2("FT"), 22, option);
  } else {
    SetFillType(type, option, 0);
  }
  SetCharacterFill(2, 0);
  return 1;
}
