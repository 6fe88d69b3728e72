// CCOLORADVDLG2's bands and pages: the geometry and markers, painting the hue band with its
// brackets and the balance bands with their markers, dragging a balance marker, showing one page
// at a time, the preview, and the values' place in the main private section.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CCOLORADVDLG2.h"
#include "platform/controls.h"
#include "platform/input.h"

using namespace coloradj;
using namespace coloradv_id;

namespace {

// Cuts towards zero instead of rounding, so 12.9 becomes 12. Band edges, markers and invalidated
// areas all go through it, which keeps them on the same pixels.
int Int(float v) { return static_cast<int>(v); }

POINT TopLeft(HWND hDlg, int id, int* width = nullptr) {
  RECT r{};
  DialogUtil::GetControlRect(hDlg, id, &r);
  if (width != nullptr) *width = r.right - r.left;
  return {r.left, r.top};
}

// Columns of colour into a new bitmap of cx by cy for dc; null when it cannot be made.
HBITMAP ColumnsBitmap(HDC dc, const std::vector<COLORREF>& columns, int cx, int cy) {
  // The caller owns the bitmap that comes back. An empty size is refused before GDI is asked.
  if (cx <= 0 || cy <= 0) return nullptr;
  BITMAPINFO bmi{};
  // The negative height puts row 0 at the top, and 32 bits a pixel leave no padding between rows,
  // so a pixel is found at y * cx + x.
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  auto* px = static_cast<DWORD*>(bits);
  for (int x = 0; x < cx; ++x) {
    const COLORREF c = x < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(x)] : 0;
    // COLORREF keeps red in its low byte while the bitmap wants blue there: RGB(255, 128, 0) is
    // 0x0080FF as a COLORREF and is stored as 0xFF8000. Columns beyond the list come out black.
    const DWORD bgr = (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
    for (int y = 0; y < cy; ++y) px[static_cast<size_t>(y) * cx + x] = bgr;
  }
  return bitmap;
}

// Needs at least one point. LineTo leaves out the last pixel of a stroke, so the final point has
// to lie one past the intended end.
void Line(HDC dc, std::initializer_list<POINT> points) {
  auto it = points.begin();
  MoveToEx(dc, it->x, it->y, nullptr);
  for (++it; it != points.end(); ++it) LineTo(dc, it->x, it->y);
}

}  // namespace

// ---- geometry and markers ----

void CCOLORADVDLG2::SetupBandGeometry() {
  // Takes its measurements from the dialog's controls, so they must exist and stand in their final
  // places. It also sets the values back to zero and centres the markers; values read from the
  // section have to be loaded afterwards.
  const POINT hue = TopLeft(m_hDlg, kHueFrame);
  int balanceWidth = 0;
  const POINT balance = TopLeft(m_hDlg, kBalanceFrame, &balanceWidth);
  // The distance from one balance row to the next is taken from the first two number fields.
  const int pitch = TopLeft(m_hDlg, kRowField[1]).y - TopLeft(m_hDlg, kRowField[0]).y;
  m_geometry = BandGeometry::Compute(hue.x, hue.y, balance.x, balance.y, balanceWidth, pitch, RightToLeft());
  m_values = m_accepted = COLOR_ADJUST_VALUES{};
  m_limits.Reset();
  for (POINT& p : m_hueMarkers) p = {Int(m_geometry.hueCentre), m_geometry.HueMarkerY()};
  for (int row = 0; row < 3; ++row) m_balanceMarkers[row] = {Int(m_geometry.balCentre), m_geometry.BalanceMarkerY(row)};
  BuildHueGradients();
  DialogUtil::GetControlRect(m_hDlg, kHslPage, &m_rcHslPage);
  DialogUtil::GetControlRect(m_hDlg, kBalancePage, &m_rcBalancePage);
  if (DialogUtil::GetControlRect(m_hDlg, kPreview, &m_rcPreview)) InflateRect(&m_rcPreview, -2, -2);
}

// Channel 0 is the master hue; colour channels 1 to 6 sit one lower in the array, so channel 3
// reads values[2]. The master call also passes m_masterOffset, which DrawBand uses for the
// segments, so the marker has to be placed before the band is repainted.
void CCOLORADVDLG2::PlaceHueMarker(int channel) {
  if (channel < 0 || channel > 6) return;
  m_hueMarkers[channel].x = channel == 0 ? m_geometry.MasterMarkerX(m_values.masterHue, &m_masterOffset)
                                         : m_geometry.ColorMarkerX(m_values.values[channel - 1]);
}

// Moves the markers alone; the stored hue values stay as they are.
void CCOLORADVDLG2::CenterColorMarkers() {
  for (int c = 1; c < 7; ++c) m_hueMarkers[c].x = Int(m_geometry.hueCentre);
}

void CCOLORADVDLG2::PlaceBalanceMarker(int row) {
  m_balanceMarkers[row].x = m_geometry.BalanceMarkerX(m_values.values[kBalanceIndex - 1 + row]);
}

// Does nothing while no row is active. The accepted copy follows at once, so both sets agree on
// the three balance values during a drag.
void CCOLORADVDLG2::BalanceValueFromMarker() {
  if (m_activeRow < 0) return;
  m_values.values[kBalanceIndex - 1 + m_activeRow] = m_geometry.BalanceValueAt(m_balanceMarkers[m_activeRow].x);
  for (int i = 9; i < 12; ++i) m_accepted.values[i] = m_values.values[i];
}

// The strips above and below hold the bracket lines, and old lines go away only by erasing. One
// request to erase makes BeginPaint erase the whole pending region, so the band is repainted
// without flicker when withStrips is false.
void CCOLORADVDLG2::InvalidateHueBand(bool withStrips) {
  const BandGeometry& g = m_geometry;
  const int top = g.hueTop + 2, bottom = Int(static_cast<float>(top) + g.hueBandHeight);
  const RECT band{Int(g.hueBandLeft), top, Int(g.hueBandRight), bottom};
  InvalidateRect(m_hDlg, &band, FALSE);
  if (withStrips) {
    const int right = g.hueLeft + Int(g.hueFrameWidth);
    const RECT above{g.hueLeft - 1, g.hueTop - 7, right, top};
    const RECT below{g.hueLeft - 1, bottom, right, g.hueTop + Int(g.rowHeight)};
    InvalidateRect(m_hDlg, &above, TRUE);
    InvalidateRect(m_hDlg, &below, TRUE);
  }
  UpdateWindow(m_hDlg);
}

// rowY is the top of the marker, and the band's top is worked back from it. With rowY 100,
// rowHeight 30, markerSize 6 and balanceGap 2, the marker strip covers 100 to 108 and the band
// starts at 100 - 23 + 2 + 3 = 82.
void CCOLORADVDLG2::InvalidateBalanceBand(int rowY) {
  const BandGeometry& g = m_geometry;
  const int m = Int(g.markerSize);
  const RECT strip{g.balanceLeft, rowY, g.balanceLeft + g.balanceWidth, rowY + m + 2};
  InvalidateRect(m_hDlg, &strip, TRUE);
  const int t = rowY - Int(g.rowHeight - g.markerSize - 1) + Int(g.balanceGap) + 3;
  const RECT band{Int(g.balBandLeft), t, g.balanceLeft + g.balanceWidth - m - 4, t + Int(g.balBandHeight)};
  InvalidateRect(m_hDlg, &band, FALSE);
  UpdateWindow(m_hDlg);
}

void CCOLORADVDLG2::InvalidateBalanceRow(int row) {
  const BandGeometry& g = m_geometry;
  // The whole row: its band from the top of the row down to below its marker.
  const int top = g.balanceTop + Int(static_cast<float>(row) * g.rowPitch);
  const RECT all{g.balanceLeft, top, g.balanceLeft + Int(g.balanceFrameWidth) + 2,
                 g.BalanceMarkerY(row) + Int(g.markerSize) + 3};
  // This area waits in the update region until InvalidateBalanceBand calls UpdateWindow, so the
  // row is painted once.
  InvalidateRect(m_hDlg, &all, TRUE);
  InvalidateBalanceBand(g.BalanceMarkerY(row));
}

// ---- painting ----

void CCOLORADVDLG2::PaintHueArea(HDC dc, const RECT& paint) {
  RECT common;
  if (!m_bHslShown || !IntersectRect(&common, &paint, &m_rcHslPage)) return;
  // A negative channel becomes the master hue here and stays so after the paint.
  if (m_channel < 0) m_channel = 0;
  // The band comes first: drawing it computes the segments from which DrawHueBrackets takes its
  // ends.
  DrawBand(dc, {m_geometry.hueLeft, m_geometry.hueTop});
  DrawHueBrackets(dc);
}

// With an active row that row alone is drawn, which keeps a drag cheap; with -1 all three are.
void CCOLORADVDLG2::PaintBalanceArea(HDC dc, const RECT& paint) {
  RECT common;
  if (!m_bBalanceShown || !IntersectRect(&common, &paint, &m_rcBalancePage)) return;
  const BandGeometry& g = m_geometry;
  const POINT origin{g.balanceLeft + 6, g.balanceTop + Int(g.balanceGap)};
  const int active = m_activeRow;
  for (int row = 0; row < 3; ++row) {
    if (active >= 0 && row != active) continue;
    // DrawBand learns from m_activeRow which row's colours to build, so the member is lent to the
    // loop and put back at the end. Without that, a plain repaint would leave the last row active.
    m_activeRow = row;
    DrawBand(dc, {origin.x, origin.y + Int(static_cast<float>(row) * g.rowPitch)});
    DrawBalanceMarker(dc, row);
  }
  m_activeRow = active;
}

// Serves both pages and goes by m_bHslShown alone, so that flag must already be false when a
// balance band is painted.
void CCOLORADVDLG2::DrawBand(HDC dc, POINT origin) {
  const BandGeometry& g = m_geometry;
  const bool hue = m_bHslShown;
  const float right = hue ? g.hueBandRight : g.balBandRight;
  const float width = hue ? g.hueBandWidth : g.balBandWidth;
  const float height = hue ? g.hueBandHeight : g.balBandHeight;
  const float left = hue ? g.hueBandLeft : g.balBandLeft;
  RECT edge{origin.x, origin.y, Int(right + 2), Int(static_cast<float>(origin.y) + height + 4)};
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  // The bitmap stays in the member after the paint and is replaced by the next one, so it has to
  // be released here first.
  if (m_hBandBitmap != nullptr) DeleteObject(m_hBandBitmap);
  m_hBandBitmap = nullptr;
  const int fillRight = Int(width - 1);
  std::vector<COLORREF> columns;
  if (hue) {
    int markers[7];
    for (int i = 0; i < 7; ++i) markers[i] = m_hueMarkers[i].x;
    const HueSegments s = ComputeHueSegments(g, 0, fillRight, m_channel, markers, m_masterOffset);
    // Kept for DrawHueBrackets, which runs after this method and does not compute the segments
    // again.
    std::copy(std::begin(s.position), std::end(s.position), m_bands);
    std::copy(std::begin(s.undisplaced), std::end(s.undisplaced), m_undisplaced);
    columns = HueBandColumns(s, 0, fillRight, m_channel);
  } else {
    columns = BalanceBandColumns(g, m_activeRow);
  }
  HDC memory = CreateCompatibleDC(dc);
  m_hBandBitmap = memory != nullptr ? ColumnsBitmap(memory, columns, Int(width), Int(height)) : nullptr;
  if (m_hBandBitmap == nullptr) {
    if (memory != nullptr) DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, m_hBandBitmap);
  BitBlt(dc, Int(left), origin.y + 2, fillRight, Int(height), memory, 0, 0, SRCCOPY);
  // With the old bitmap back in the DC, the band's bitmap is free to be deleted at the next paint.
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CCOLORADVDLG2::DrawBalanceMarker(HDC dc, int row) {
  // A small upward triangle under the band, its apex at the marker.
  const POINT apex = m_balanceMarkers[row];
  const int m = Int(m_geometry.markerSize);
  // The corners are stored because BeginMarkerDrag tests a click against the apex; a marker can be
  // picked up where it was last painted.
  POINT* t = m_triangles[row];
  t[0] = apex;
  t[1] = {apex.x - m, apex.y + m};
  t[2] = {apex.x + m, apex.y + m};
  HBRUSH brush = CreateSolidBrush(RGB(0x28, 0x28, 0x28));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x28, 0x28, 0x28));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, t, 3);
  // The old pen and brush go back first, since a GDI object must not be deleted while a DC still
  // holds it.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void CCOLORADVDLG2::DrawHueBrackets(HDC dc) {
  const BandGeometry& g = m_geometry;
  HPEN pen = CreatePen(PS_SOLID, 1, 0x282828);
  HGDIOBJ old = SelectObject(dc, pen);
  const int top = g.hueTop;
  const int b1 = Int(static_cast<float>(top) + g.hueBandHeight + 5), b2 = Int(static_cast<float>(top) + g.hueBandHeight + 8);
  const int bandLeft = Int(g.hueBandLeft), bandRight = Int(g.hueBandRight);
  auto span = [&](int x0, int x1) {
    // The last leg aims one pixel further than the first one starts, because LineTo omits its end
    // point; both legs then reach the same height. The lower bracket does the same with b1 - 1.
    Line(dc, {{x0, top - 3}, {x0, top - 6}, {x1, top - 6}, {x1, top - 2}});
    Line(dc, {{x0, b1}, {x0, b2}, {x1, b2}, {x1, b1 - 1}});
  };
  if (m_channel <= 0 || m_channel > 6) {
    span(g.hueLeft + 1, bandRight);
  } else {
    HueSegments s;
    std::copy(m_bands, m_bands + 6, s.position);
    std::copy(std::begin(m_undisplaced), std::end(m_undisplaced), s.undisplaced);
    int left = 0, right = 0;
    HueBracketEnds(s, g, m_channel, &left, &right);
    // The hues form a ring, so a channel's range can run over the end of the band. With the band
    // from 10 to 210, left at 180 and right at 30, one half is drawn from 10 to 30 and the other
    // from 180 to 210.
    if (right > left) {
      span(left, right);
    } else {
      Line(dc, {{bandLeft, top - 6}, {right, top - 6}, {right, top - 2}});
      Line(dc, {{left, top - 3}, {left, top - 6}, {bandRight, top - 6}});
      Line(dc, {{bandLeft, b2}, {right, b2}, {right, b1 - 1}});
      Line(dc, {{left, b1}, {left, b2}, {bandRight, b2}});
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// ---- dragging a balance marker ----

bool CCOLORADVDLG2::BeginMarkerDrag(LPARAM point) {
  m_bHueMoving = false;
  SetCapture(m_hDlg);
  RECT client{};
  GetClientRect(m_hDlg, &client);
  POINT a{client.left, client.top}, b{client.right, client.bottom};
  ClientToScreen(m_hDlg, &a);
  ClientToScreen(m_hDlg, &b);
  const RECT confine{a.x, a.y, b.x + 1, b.y + 1};
  ClipCursor(&confine);
  // The casts to SHORT keep the sign: with the mouse captured, coordinates left of or above the
  // client area are negative.
  m_press = {static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point))};
  const int s = Int(m_geometry.markerSize);
  if (m_bBalanceShown)
    for (int row = 0; row < 3; ++row) {
      const POINT t = m_triangles[row][0];
      const int x = m_press.x, y = m_press.y;
      // The first two tests are the triangle's slanted sides, the third its base. For an apex at
      // (100, 50) and size 6, row 52 is hit from x 98 to 102 and the lowest row is 56.
      if (x + y >= t.x + t.y && x - y <= t.x - t.y && y <= t.y + s) {
        m_activeRow = row;
        m_bBalanceMoving = true;
        return true;
      }
    }
  m_bBalanceMoving = false;
  return false;
}

bool CCOLORADVDLG2::DragMarker(WPARAM keys, LPARAM point) {
  if (!m_bBalanceMoving || m_activeRow < 0) return false;
  if ((keys & MK_LBUTTON) == 0) return true;
  m_last = {static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point))};
  // A move that reports the point of the press is not a drag and changes no value.
  if (m_last.x == m_press.x && m_last.y == m_press.y) return false;
  const int row = m_activeRow;
  // The marker stops at the ends of the band even when the mouse goes further. The value is then
  // derived from the held position, and field and slider are written from that value.
  m_balanceMarkers[row].x = std::clamp(static_cast<int>(m_last.x), Int(m_geometry.balBandLeft), Int(m_geometry.balBandRight));
  BalanceValueFromMarker();
  WriteField(kRowField[row], kBalanceIndex + row);
  SetSlider(kRowSlider[row], kBalanceIndex + row);
  for (int i = 9; i < 12; ++i) m_accepted.values[i] = m_values.values[i];
  InvalidateBalanceRow(row);
  RepaintPreview();
  return true;
}

// Cursor and capture are released before the test for a drag, so that a press beside the markers
// is undone as well.
bool CCOLORADVDLG2::EndMarkerDrag() {
  ClipCursor(nullptr);
  if (GetCapture() == m_hDlg) ReleaseCapture();
  if (!m_bBalanceMoving) return false;
  m_bBalanceMoving = false;
  m_accepted = m_values;
  // Without an active row the next paint draws all three rows again.
  m_activeRow = -1;
  return true;
}

// ---- pages ----

void CCOLORADVDLG2::ShowAdjustPage(int previousMode) {
  if (m_mode != 1) m_mode = 3;
  const bool balance = m_mode == 1;
  CheckDlgButton(m_hDlg, kBalance, balance ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hDlg, kHsl, balance ? BST_UNCHECKED : BST_CHECKED);
  m_hRadioFocus = GetDlgItem(m_hDlg, balance ? kBalance : kHsl);
  if (previousMode != 0 && previousMode == m_mode) return;
  if (balance) {
    // The old page is hidden before the new one is shown, so that the two shown flags are not set
    // together while a paint runs.
    HideHslControls();
    HideHueControls();
    ShowBalancePage();
  } else {
    HideBalancePage();
    ShowHslControls();
    ShowHueControls();
  }
}

namespace {

constexpr int kBalanceControls[] = {1008, 1007, 1011, 1508, 1012, 1515, 1013, 1516, 5141, 5142, 5143, 1574, 1573, 1572};
constexpr int kHslControls[] = {1564, 1568, 1648, 1563, 1565, 1649, 1061, 1595, 1650};
constexpr int kHueControls[] = {1004, 1005, 1009, 1128, 1010, 1566, 1658};

template <size_t N>
void ShowAll(HWND hDlg, const int (&ids)[N], bool show) {
  for (int id : ids) ShowWindow(GetDlgItem(hDlg, id), show ? SW_SHOW : SW_HIDE);
}

}  // namespace

void CCOLORADVDLG2::HideBalancePage() {
  HideControl(m_hDlg, kBalancePage);
  ShowAll(m_hDlg, kBalanceControls, false);
  // Cleared before UpdateWindow, which paints at once and would otherwise draw the balance bands
  // again on the page being left.
  m_bBalanceShown = false;
  InvalidateRect(m_hDlg, &m_rcBalancePage, FALSE);
  UpdateWindow(m_hDlg);
}

void CCOLORADVDLG2::HideHslControls() {
  HideControl(m_hDlg, 1562);
  ShowAll(m_hDlg, kHslControls, false);
}

void CCOLORADVDLG2::HideHueControls() {
  HideControl(m_hDlg, kHslPage);
  ShowAll(m_hDlg, kHueControls, false);
  m_bHslShown = false;
  InvalidateRect(m_hDlg, &m_rcHslPage, FALSE);
  UpdateWindow(m_hDlg);
}

void CCOLORADVDLG2::ShowBalancePage() {
  ShowAll(m_hDlg, kBalanceControls, true);
  m_bBalanceShown = true;
  m_activeRow = -1;
  // It is the other page's area that is erased here, to clear away the band and brackets painted
  // there.
  InvalidateRect(m_hDlg, &m_rcHslPage, TRUE);
  UpdateWindow(m_hDlg);
}

void CCOLORADVDLG2::ShowHslControls() { ShowAll(m_hDlg, kHslControls, true); }

void CCOLORADVDLG2::ShowHueControls() {
  ShowAll(m_hDlg, kHueControls, true);
  m_bHslShown = true;
  InvalidateRect(m_hDlg, &m_rcBalancePage, TRUE);
  UpdateWindow(m_hDlg);
}

void CCOLORADVDLG2::StoreAdjustValues(MAIN_PRIVATE_DATA* section) const { WriteColorAdjustValues(m_values, section); }

// ---- the preview ----

void CCOLORADVDLG2::PaintAdvancedPreview(HDC dc, const RECT& paint) {
  RECT common;
  if (!IntersectRect(&common, &paint, &m_rcPreview)) return;
  HWND frame = GetDlgItem(m_hDlg, kPreview);
  if (frame == nullptr) return;
  RECT rc{};
  GetWindowRect(frame, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  POINT corner{rc.left, rc.top};
  ScreenToClient(m_hDlg, &corner);
  m_bModeChanged = false;
  if (m_mode != 1 && m_mode != 3) return;
  HDC composition = CreateCompatibleDC(dc);
  if (composition == nullptr) return;
  // The previous composition can be deleted because each paint takes it out of its DC before
  // ending.
  if (m_hComposed != nullptr) DeleteObject(m_hComposed);
  m_hComposed = CreateCompatibleBitmap(dc, w, h);
  if (m_hComposed == nullptr) {
    DeleteDC(composition);
    return;
  }
  HGDIOBJ oldComposed = SelectObject(composition, m_hComposed);
  // Gives a black margin wherever the picture is smaller than the frame.
  PatBlt(composition, 0, 0, w, h, BLACKNESS);
  HDC memory = CreateCompatibleDC(dc);
  PreviewSettings s;
  s.mode = m_mode;
  s.channel = m_channel;
  s.values = m_values;
  s.colorSynk = m_bSynk;
  const qv::devmode::ModelFamily family = qv::devmode::FamilyOf(m_pBaseFeatures);
  s.vendor = family.vendor;
  s.group = family.group;
  const PreviewBitmap picture =
      memory != nullptr ? LoadPreviewBitmap(m_hResModule, PreviewPictureId(m_picture, m_bSynk), memory) : PreviewBitmap{};
  bool drawn = false;
  if (picture.bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, picture.bitmap);
    if (AdjustPreviewBitmap(memory, picture, s)) {
      const Placement px = PlaceShifted(w, picture.width), py = PlaceShifted(h, picture.height);
      BitBlt(composition, px.offset, py.offset, std::min(w, picture.width - px.source),
             std::min(h, picture.height - py.source), memory, px.source, py.source, SRCCOPY);
      drawn = true;
    }
    SelectObject(memory, old);
    DeleteObject(picture.bitmap);
  }
  if (memory != nullptr) DeleteDC(memory);
  if (drawn) BitBlt(dc, corner.x, corner.y, w, h, composition, 0, 0, SRCCOPY);
  SelectObject(composition, oldComposed);
  DeleteDC(composition);
}

void CCOLORADVDLG2::NextPreviewPicture() {
  // Goes round 0, 1, 2 and back to 0; a number outside that range is left unchanged.
  if (m_picture >= 0 && m_picture <= 2) m_picture = (m_picture + 1) % 3;
  RepaintPreview();
}

// Finds the dialog through the parent window's user data. Until that and the button's former
// procedure are both set, messages get the default handling.
LRESULT CCOLORADVDLG2::PictureButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CCOLORADVDLG2*>(GetWindowLongPtrW(GetParent(hWnd), GWLP_USERDATA));
  if (self == nullptr || self->m_pictureProc == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  switch (msg) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    // Claims the background as erased, so that it is not cleared before the picture is drawn over
    // it.
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT: {
      // The button shows its picture itself (the dialog's own drawing lies under it), drawn in
      // the dialog's coordinates.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hWnd, &ps);
      RECT r{};
      if (dc != nullptr && DialogUtil::GetControlRect(self->m_hDlg, kPicture, &r)) {
        // Moves the origin so that dialog coordinates fit the button's own DC: for a button at
        // (300, 40), drawing at that point lands on its top left corner.
        SetViewportOrgEx(dc, -r.left, -r.top, nullptr);
        self->DrawPngControl(self->m_hDlg, &ps, 50270, kPicture);
      }
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_HELP:
      self->m_bPictureClick = false;  // the button-up of a help click is not a click
      break;
    case WM_LBUTTONUP:
      if (self->m_bPictureClick) self->NextPreviewPicture();
      // Set again after each release, so a help click holds back one button-up and the next click
      // counts.
      self->m_bPictureClick = true;
      break;
    default:
      break;
  }
  // The button's former procedure still gets the message, so the button goes on behaving as one.
  return CallWindowProcW(self->m_pictureProc, hWnd, msg, wParam, lParam);
}
