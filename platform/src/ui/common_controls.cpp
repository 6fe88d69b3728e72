// The common controls: tab strip, trackbar, up-down and progress bar, in the plain look of the
// standard controls.
#include <algorithm>
#include <chrono>
#include <string>

#include "platform/commctrl.h"
#include "platform/config.h"
#include "platform/time.h"
#include "ui/common_internal.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// ---- tab control ---------------------------------------------------------------------------

struct TabData : WindowData {
  // One entry of the strip. The image and param values are kept for the caller to read back
  // through TCM_GETITEMW; the drawing uses only the text.
  struct Tab {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
  };
  std::vector<Tab> tabs;
  // Index of the selected tab, or -1 when the strip is empty. The first insert moves it to 0, and
  // deleting the last remaining tab brings it back to -1.
  int cur = -1;
};

constexpr int kTabHeight = 20;

// Positions are not stored but measured afresh from the texts on each call, so painting, hit tests
// and TCM_GETITEMRECT agree as long as they come through here. With text widths of 30 and 40, tab
// 0 spans x 2 to 44 and tab 1 spans 44 to 96. An empty strip gives an empty rectangle.
RECT TabRect(HWND hwnd, const TabData& d, int i) {
  HDC dc = GetDC(hwnd);
  // The measuring has to use the font the control draws with, or the tabs would not fit their
  // texts. The former object goes back into the DC before the DC is released.
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  int x = 2;
  RECT r{0, 0, 0, 0};
  for (int k = 0; k <= i && k < static_cast<int>(d.tabs.size()); ++k) {
    SIZE sz{0, 0};
    const auto& t = d.tabs[static_cast<size_t>(k)].text;
    GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &sz);
    r = RECT{x, 2, x + sz.cx + 12, 2 + kTabHeight};
    x = r.right;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return r;
}

// The tabs stand on the page's frame. The selected one stands out as the desktop draws it:
// taller and wider than the others, drawn last over its neighbours, and open to the page
// below it (the frame's line under it is covered), so that one sees which page is open.
void DrawTabs(HWND hwnd, HDC dc, const RECT& c) {
  TabData* d = DataAs<TabData>(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  // The page frame starts right where the unselected tabs end, at 2 + kTabHeight = 22 below the
  // top.
  RECT body{c.left, c.top + 2 + kTabHeight, c.right, c.bottom};
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const int n = d ? static_cast<int>(d->tabs.size()) : 0;
  // Dereferences d without a check: it is called only for indexes below n, and n is 0 when the
  // window has no data.
  auto draw = [&](int i) {
    RECT r = TabRect(hwnd, *d, i);
    const bool selected = i == d->cur;
    if (selected) {
      // Widening by 2 on each side makes the selected tab overlap its neighbours, which is why it
      // must be painted after them.
      r.left -= 2, r.right += 2, r.top -= 2;
      RECT open{r.left, r.top, r.right, r.bottom + 2};
      FillRect(dc, &open, GetSysColorBrush(COLOR_BTNFACE));
    } else {
      r.top += 2;
    }
    // The selected tab's side edges run 2 pixels further down, over the frame line that the fill
    // above has just covered. No bottom edge is drawn, so the tab stays open to the page.
    RECT e{r.left, r.top, r.right, selected ? r.bottom + 2 : r.bottom};
    DrawEdge(dc, &e, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    const auto& t = d->tabs[static_cast<size_t>(i)].text;
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (selected && GetFocus() == hwnd) {
      InflateRect(&r, -3, -3);
      DrawFocusRect(dc, &r);
    }
  };
  for (int i = 0; i < n; ++i)
    if (i != d->cur) draw(i);
  if (d && d->cur >= 0 && d->cur < n) draw(d->cur);
}

// A user's move to tab i: the parent may refuse it.
void UserSelectTab(HWND hwnd, TabData& d, int i) {
  // Indexes out of range and the tab already selected are ignored without a notification. Callers
  // rely on this: the arrow keys pass cur - 1 and cur + 1 unchecked.
  if (i < 0 || i >= static_cast<int>(d.tabs.size()) || i == d.cur) return;
  NMHDR hdr{};
  // A nonzero answer to TCN_SELCHANGING refuses the move, and at this moment TCM_GETCURSEL still
  // gives the old tab.
  if (Notify(hwnd, TCN_SELCHANGING, &hdr)) return;
  // The index changes before TCN_SELCHANGE goes out, so a parent that asks for the selection in
  // its handler gets the new tab.
  d.cur = i;
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, TCN_SELCHANGE, &hdr);
}

// ---- trackbar ------------------------------------------------------------------------------

struct TrackData : WindowData {
  int min = 0, max = 100, pos = 0;
  int line = 1, page = 20;
  // Set once the program has chosen a page size itself; from then on a change of range no longer
  // recomputes page.
  bool pageSet = false;
};

void DrawTrack(HWND hwnd, HDC dc, const RECT& c) {
  TrackData* d = DataAs<TrackData>(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  const bool vert = (StyleOf(hwnd) & TBS_VERT) != 0;
  // The channel keeps 8 pixels free at both ends, and the mouse code in TrackbarProc subtracts the
  // same margins. Changing one without the other would make the thumb land beside the click.
  RECT channel = vert ? RECT{c.right / 2 - 2, c.top + 8, c.right / 2 + 2, c.bottom - 8}
                      : RECT{c.left + 8, c.bottom / 2 - 2, c.right - 8, c.bottom / 2 + 2};
  RECT e = channel;
  DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  if (!d) return;
  // At least 1, so that a range whose ends are equal does not divide by zero in MulDiv.
  const int span = std::max(1, d->max - d->min);
  const int length = vert ? channel.bottom - channel.top : channel.right - channel.left;
  // Scales the position to the channel. In a horizontal control 216 wide the channel runs from 8
  // to 208; with range 0 to 100 and position 25 this gives 8 + 25 * 200 / 100 = 58, and the thumb
  // covers 54 to 62.
  const int at = (vert ? channel.top : channel.left) + MulDiv(d->pos - d->min, length, span);
  RECT thumb = vert ? RECT{c.left + 2, at - 4, c.right - 2, at + 4} : RECT{at - 4, c.top + 2, at + 4, c.bottom - 2};
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  if (GetFocus() == hwnd) DrawFocusRect(dc, &c);
}

// The way for moves made by the user with key or mouse: it clamps, repaints and tells the parent.
// TBM_SETPOS does not come through here, so a position set by the program sends no scroll message.
void TrackTo(HWND hwnd, TrackData& d, int pos, WORD code) {
  // The position is stored before the messages go out, so TBM_GETPOS answers with the new value
  // inside the parent's handler. Callers may pass a value beyond the range, such as pos + page
  // near the end.
  d.pos = std::clamp(pos, d.min, std::max(d.min, d.max));
  InvalidateRect(hwnd, nullptr, TRUE);
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  const UINT msg = (StyleOf(hwnd) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // Only the two thumb codes carry the position, and only its low 16 bits fit in the message. For
  // other codes, or for larger ranges, the parent has to ask with TBM_GETPOS.
  const bool withPos = code == TB_THUMBPOSITION || code == TB_THUMBTRACK;
  SendMessageW(parent, msg, MAKEWPARAM(code, withPos ? static_cast<WORD>(d.pos) : 0), reinterpret_cast<LPARAM>(hwnd));
  // Each move is complete in itself, so the end of tracking follows at once, even when the
  // position did not change.
  SendMessageW(parent, msg, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(hwnd));
}

// ---- up-down -------------------------------------------------------------------------------

struct UpDownData : WindowData {
  // With lower above upper, a press on the up arrow makes the number smaller; Step turns the
  // direction round for this case, and SetPos sorts the two ends before it clamps.
  int lower = 100, upper = 0;  // the default range is inverted, as the control's is
  int pos = 0;
  HWND buddy = nullptr;
  // Pairs of seconds held and increment: steps of 1 at first, of 5 after two seconds, of 20 after
  // five. Step takes the last entry that applies, so the list has to be in rising order of time.
  std::vector<UDACCEL> accel{{0, 1}, {2, 5}, {5, 20}};
  int held = 0;  // +1 up, -1 down, 0 none
  // When the present press began; Step measures the holding time from here.
  std::chrono::system_clock::time_point since{};
};

constexpr UINT_PTR kRepeatTimer = 1;

std::u16string Number(int v, bool thousands) {
  // The sign is turned in 64 bits because the smallest int has no positive counterpart in an int.
  const std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : v);
  std::u16string out = v < 0 ? u"-" : u"";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the count of digits still to come is a multiple of three. For 1234567
    // that is before index 1 and index 4, giving 1,234,567; i > 0 keeps a comma from leading the
    // number.
    if (thousands && i > 0 && (digits.size() - i) % 3 == 0) out.push_back(u',');
    out.push_back(static_cast<char16_t>(digits[i]));
  }
  return out;
}

// The buddy's number, without thousands separators; false when it holds none.
bool BuddyValue(HWND buddy, int& value) {
  WCHAR buf[64];
  // At most 63 characters are read. An empty text gives n = 0, leaves any false, and so ends as
  // "no number".
  const int n = GetWindowTextW(buddy, buf, 64);
  long long v = 0;
  bool neg = false, any = false;
  for (int i = 0; i < n; ++i) {
    // A minus counts only as the first character, and commas are skipped wherever they stand, so
    // "-1,234" reads as -1234. Another character, a space included, makes the whole text fail.
    if (i == 0 && buf[i] == u'-') neg = true;
    else if (buf[i] == u',') continue;
    else if (buf[i] >= u'0' && buf[i] <= u'9') v = v * 10 + (buf[i] - u'0'), any = true;
    else return false;
    // Tested after each digit, so v cannot overflow however long the text is.
    if (v > 0x7FFFFFFF) return false;
  }
  if (!any) return false;
  // The output is written only on success. Step and UDM_GETPOS pass d.pos itself here and count on
  // it keeping the last good position when the text is not a number.
  value = static_cast<int>(neg ? -v : v);
  return true;
}

// Clamps, stores and shows a position. It sends no notification, and it is also what brings the
// old position inside after a change of range.
void SetPos(HWND hwnd, UpDownData& d, int pos) {
  // std::clamp needs its lower bound first, and the range may be inverted: 100 and 0 become 0 to
  // 100.
  const int lo = std::min(d.lower, d.upper), hi = std::max(d.lower, d.upper);
  d.pos = std::clamp(pos, lo, hi);
  if (d.buddy && (StyleOf(hwnd) & UDS_SETBUDDYINT))
    SetWindowTextW(d.buddy, Number(d.pos, !(StyleOf(hwnd) & UDS_NOTHOUSANDS)).c_str());
  InvalidateRect(hwnd, nullptr, TRUE);
}

// One step in a direction (+1 toward upper): the increment follows how long the press lasts.
void Step(HWND hwnd, UpDownData& d, int direction) {
  const DWORD style = StyleOf(hwnd);
  // The user may have typed into the buddy since the last step, so its number is the base for this
  // one. When it holds none, the step starts from the stored position.
  if (d.buddy && (style & UDS_SETBUDDYINT)) BuddyValue(d.buddy, d.pos);
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(qv::platform::Now() - d.since).count();
  // Used when no entry applies yet, as with a list set by UDM_SETACCEL whose first time is above
  // zero. With the default list and three seconds held, the entries for 0 and 2 seconds match and
  // the increment is 5.
  UINT inc = 1;
  for (const auto& a : d.accel)
    if (static_cast<long long>(a.nSec) <= secs) inc = a.nInc;
  // Direction +1 means toward upper, whichever end is the larger. With the default 100 and 0 it
  // becomes -1, so the position falls toward 0.
  const int toward = d.upper >= d.lower ? direction : -direction;
  NMUPDOWN nm{};
  nm.iPos = d.pos;
  nm.iDelta = toward * static_cast<int>(inc);
  // The parent sees the step before it is made: a nonzero answer cancels it, and a changed iDelta
  // is honoured because the sum below reads it back from nm.
  if (Notify(hwnd, UDN_DELTAPOS, &nm.hdr)) return;
  const int lo = std::min(d.lower, d.upper), hi = std::max(d.lower, d.upper);
  // Added in 64 bits, so a position near the end of the int range plus a large delta does not
  // overflow before it is clamped.
  long long next = static_cast<long long>(d.pos) + nm.iDelta;
  if (style & UDS_WRAP) {
    // Wrapping goes to the opposite end exactly and drops the overshoot: in 0 to 100, position 98
    // plus 5 gives 0, not 2. Without UDS_WRAP the same step stops at 100.
    if (next > hi) next = lo;
    else if (next < lo) next = hi;
  }
  SetPos(hwnd, d, static_cast<int>(std::clamp<long long>(next, lo, hi)));
  HWND parent = GetParent(hwnd);
  // Sent after SetPos, so the buddy already shows the new number. The message holds only the low
  // 16 bits of the position.
  if (parent)
    SendMessageW(parent, (style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(d.pos)),
                 reinterpret_cast<LPARAM>(hwnd));
}

void AttachBuddy(HWND hwnd, UpDownData& d, HWND buddy) {
  // The buddy is recorded even when nothing is moved; without an alignment style, or with a null
  // buddy, this is all that happens.
  d.buddy = buddy;
  const DWORD style = StyleOf(hwnd);
  if (!buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  // The control takes the buddy's right (left) end, the buddy gives that width up.
  HWND parent = GetParent(hwnd);
  RECT b;
  GetWindowRect(buddy, &b);
  // GetWindowRect answers in screen coordinates while MoveWindow wants a child's place in its
  // parent's, so both corners are converted together.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
  RECT own;
  GetWindowRect(hwnd, &own);
  const int width = std::max<LONG>(1, own.right - own.left);
  // A buddy from x 10 to 110 and a control 16 wide give a buddy from 10 to 94 and the control from
  // 94 to 110. The control also takes over the buddy's top and height. When both styles are set,
  // the right side wins.
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(buddy, b.left, b.top, b.right - b.left - width, b.bottom - b.top, TRUE);
    MoveWindow(hwnd, b.right - width, b.top, width, b.bottom - b.top, TRUE);
  } else {
    MoveWindow(buddy, b.left + width, b.top, b.right - b.left - width, b.bottom - b.top, TRUE);
    MoveWindow(hwnd, b.left, b.top, width, b.bottom - b.top, TRUE);
  }
}

void DrawUpDown(HWND hwnd, HDC dc, const RECT& c) {
  UpDownData* d = DataAs<UpDownData>(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  RECT up{c.left, c.top, c.right, c.bottom / 2}, down{c.left, c.bottom / 2, c.right, c.bottom};
  // held decides which half looks pressed: above zero the upper one, below zero the lower one.
  // WM_LBUTTONUP clears it and repaints, which raises the button again.
  DrawEdge(dc, &up, d && d->held > 0 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  DrawEdge(dc, &down, d && d->held < 0 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, u"^", 1, &up, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawTextW(dc, u"v", 1, &down, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- progress ------------------------------------------------------------------------------

struct ProgressData : WindowData {
  int low = 0, high = 100, pos = 0, step = 10;
  bool marquee = false;
  // Counted from the inner left edge and moved on by the marquee timer.
  int block = 0;  // the marquee block's left edge
};

constexpr UINT_PTR kMarqueeTimer = 1;

void DrawProgress(HWND hwnd, HDC dc, const RECT& c) {
  ProgressData* d = DataAs<ProgressData>(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  RECT e = c;
  DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  if (!d) return;
  RECT bar{c.left + 1, c.top + 1, c.left + 1, c.bottom - 1};
  const int width = c.right - c.left - 2;
  // The moving block needs both the PBM_SETMARQUEE switch and the window style; with either
  // missing, the ordinary bar for the position is drawn.
  if (d->marquee && (StyleOf(hwnd) & PBS_MARQUEE)) {
    bar.left = c.left + 1 + d->block;
    // The block is a quarter of the inner width and is cut off at the right border. With 200
    // pixels inside and block at 180, only 20 of its 50 pixels show.
    bar.right = std::min<LONG>(c.right - 1, bar.left + width / 4);
  } else {
    // With 200 pixels inside, a range of 0 to 100 and position 30, the bar is 60 pixels wide. The
    // divisor is kept at 1 or more for a range without extent.
    bar.right = c.left + 1 + MulDiv(d->pos - d->low, width, std::max(1, d->high - d->low));
  }
  FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
}

// Common end of PBM_SETPOS, PBM_DELTAPOS and PBM_STEPIT, which all answer with the former
// position. It repaints only on a change, so a program that reports the same value often causes no
// drawing.
LRESULT SetProgress(HWND hwnd, ProgressData& d, int pos) {
  const int before = d.pos;
  // The upper bound is raised to low when the range was given the wrong way round, since
  // std::clamp needs ordered bounds; the position is then low.
  d.pos = std::clamp(pos, d.low, std::max(d.low, d.high));
  if (d.pos != before) InvalidateRect(hwnd, nullptr, TRUE);
  return before;
}

}  // namespace

void InitCommonControls() { RegisterSystemClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  // The size must match exactly. The classes asked for in the record are not looked at: a valid
  // call registers the same set as InitCommonControls.
  if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  RegisterSystemClasses();
  return TRUE;
}

HRESULT DllGetVersion(DLLVERSIONINFO* info) {
  if (!info || info->cbSize < sizeof(DLLVERSIONINFO)) return E_INVALIDARG;
  // The reported major version comes from the configuration. A record larger than DLLVERSIONINFO
  // is accepted, and only the basic fields are filled.
  info->dwMajorVersion = qv::platform::Config().commonControlsMajor;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 0;
  info->dwPlatformID = DLLVER_PLATFORM_NT;
  return S_OK;
}

namespace qv::platform::ui {

void StepTabStrip(HWND tab, int step) {
  TabData* d = DataAs<TabData>(tab);
  const int n = d ? static_cast<int>(d->tabs.size()) : 0;
  if (n == 0) return;
  // Steps round the ends, unlike the arrow keys. With three tabs, from tab 0 by -1: -1 % 3 is -1
  // in C++, plus 3 is 2, the last tab. Going through UserSelectTab lets the parent refuse.
  UserSelectTab(tab, *d, ((std::max(d->cur, 0) + step) % n + n) % n);
}

LRESULT TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TabData* d = DataAs<TabData>(hwnd);
  if (!d) return 0;
  const int n = static_cast<int>(d->tabs.size());
  switch (msg) {
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item) return -1;
      TabData::Tab t;
      if ((item->mask & TCIF_TEXT) && item->pszText) t.text = FromPtr(item->pszText);
      if (item->mask & TCIF_IMAGE) t.image = item->iImage;
      if (item->mask & TCIF_PARAM) t.param = item->lParam;
      // An index past the end appends the tab.
      const int at = std::clamp(static_cast<int>(wParam), 0, n);
      d->tabs.insert(d->tabs.begin() + at, std::move(t));
      if (d->cur < 0) d->cur = 0;
      else if (at <= d->cur && n > 0) ++d->cur;
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      const int i = static_cast<int>(wParam);
      if (!item || i < 0 || i >= n) return FALSE;
      auto& t = d->tabs[static_cast<size_t>(i)];
      if (msg == TCM_SETITEMW) {
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = FromPtr(item->pszText);
        if (item->mask & TCIF_IMAGE) t.image = item->iImage;
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // Leaves room for the closing zero: with cchTextMax 5, "Settings" comes back as "Sett".
        const size_t k = std::min(t.text.size(), static_cast<size_t>(item->cchTextMax) - 1);
        std::copy(t.text.begin(), t.text.begin() + static_cast<long>(k), item->pszText);
        item->pszText[k] = 0;
      }
      if (item->mask & TCIF_IMAGE) item->iImage = t.image;
      if (item->mask & TCIF_PARAM) item->lParam = t.param;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= n) return FALSE;
      d->tabs.erase(d->tabs.begin() + i);
      if (d->cur >= static_cast<int>(d->tabs.size())) d->cur = static_cast<int>(d->tabs.size()) - 1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS: d->tabs.clear(); d->cur = -1; InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case TCM_GETITEMCOUNT: return n;
    case TCM_GETCURSEL: return d->cur;
    // A selection made by the program sends neither TCN_SELCHANGING nor TCN_SELCHANGE. An index
    // out of range answers -1 and leaves the selection alone.
    case TCM_SETCURSEL: {
      const int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
      if (i < 0 || i >= n) return -1;
      const int before = d->cur;
      d->cur = i;
      InvalidateRect(hwnd, nullptr, TRUE);
      return before;
    }
    case TCM_GETITEMRECT: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= n || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = TabRect(hwnd, *d, i);
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!hit) return -1;
      for (int i = 0; i < n; ++i) {
        const RECT r = TabRect(hwnd, *d, i);
        // PtInRect leaves out the right edge, so the x where two tabs meet belongs to the
        // right-hand one.
        if (PtInRect(&r, hit->pt)) return hit->flags = TCHT_ONITEM, i;
      }
      hit->flags = TCHT_NOWHERE;
      return -1;
    }
    case TCM_ADJUSTRECT: {
      // TRUE: from the display area to the window's; FALSE: the other way.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      if (wParam) {
        // Undoes the other branch exactly. A window of 0,0,300,200 has the display area
        // 4,26,296,196, the 26 being the border of 4, the gap of 2 and the tab height of 20.
        r->left -= 4, r->right += 4, r->bottom += 4, r->top -= 4 + 2 + kTabHeight;
      } else {
        r->left += 4, r->right -= 4, r->bottom -= 4, r->top += 4 + 2 + kTabHeight;
      }
      return 0;
    }
    // Asks the dialog code to leave the arrow keys to this control instead of moving the focus
    // with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a second press soon after the first is a press too
      if (GetFocus() != hwnd && !(StyleOf(hwnd) & TCS_FOCUSNEVER)) SetFocus(hwnd);
      for (int i = 0; i < n; ++i) {
        const RECT r = TabRect(hwnd, *d, i);
        if (PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) UserSelectTab(hwnd, *d, i);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      NMHDR hdr{};
      Notify(hwnd, TCN_KEYDOWN, &hdr);
      if (wParam == VK_LEFT) UserSelectTab(hwnd, *d, d->cur - 1);
      else if (wParam == VK_RIGHT) UserSelectTab(hwnd, *d, d->cur + 1);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // DrawTabs fills the whole client area itself, so the background is reported as erased to
    // avoid painting it twice.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, DrawTabs); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT TrackbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TrackData* d = DataAs<TrackData>(hwnd);
  if (!d) return 0;
  auto range = [&](int lo, int hi, bool redraw) {
    d->min = lo;
    // The maximum is settled before the position is clamped, because std::clamp needs ordered
    // bounds. A new minimum above the old maximum takes the maximum along: 0 to 100 with minimum
    // 150 becomes 150 to 150.
    d->max = std::max(lo, hi);
    // A fifth of the range, but at least 1 so that the page keys still move: 0 to 10 gives 2, 0 to
    // 3 gives 1.
    if (!d->pageSet) d->page = std::max(1, (d->max - d->min) / 5);
    d->pos = std::clamp(d->pos, d->min, d->max);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  };
  switch (msg) {
    case TBM_GETPOS: return d->pos;
    case TBM_GETRANGEMIN: return d->min;
    case TBM_GETRANGEMAX: return d->max;
    case TBM_SETPOS:
      d->pos = std::clamp(static_cast<int>(lParam), d->min, d->max);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    // Both ends arrive as signed 16-bit halves, the minimum in the low one; wider ranges need the
    // two separate messages.
    case TBM_SETRANGE: range(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)), wParam != 0); return 0;
    case TBM_SETRANGEMIN: range(static_cast<int>(lParam), d->max, wParam != 0); return 0;
    case TBM_SETRANGEMAX: range(d->min, static_cast<int>(lParam), wParam != 0); return 0;
    case TBM_SETPAGESIZE: {
      const int before = d->page;
      d->page = static_cast<int>(lParam);
      d->pageSet = true;
      return before;
    }
    case TBM_GETPAGESIZE: return d->page;
    case TBM_SETLINESIZE: {
      const int before = d->line;
      d->line = static_cast<int>(lParam);
      return before;
    }
    case TBM_GETLINESIZE: return d->line;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: TrackTo(hwnd, *d, d->pos - d->line, TB_LINEUP); return 0;
        case VK_RIGHT:
        case VK_DOWN: TrackTo(hwnd, *d, d->pos + d->line, TB_LINEDOWN); return 0;
        case VK_PRIOR: TrackTo(hwnd, *d, d->pos - d->page, TB_PAGEUP); return 0;
        case VK_NEXT: TrackTo(hwnd, *d, d->pos + d->page, TB_PAGEDOWN); return 0;
        case VK_HOME: TrackTo(hwnd, *d, d->min, TB_TOP); return 0;
        case VK_END: TrackTo(hwnd, *d, d->max, TB_BOTTOM); return 0;
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
      }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a second press soon after the first is a press too
      if (GetFocus() != hwnd) SetFocus(hwnd);
      RECT c;
      GetClientRect(hwnd, &c);
      const bool vert = (StyleOf(hwnd) & TBS_VERT) != 0;
      const int along = vert ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      const int length = std::max(1, (vert ? c.bottom : c.right) - 16);
      // The reverse of the scaling in DrawTrack. With 216 pixels and range 0 to 100, a click at x
      // 108 is 100 into a channel of 200 and gives 50. Clicks in the margins go to the nearer end.
      const int pos = d->min + MulDiv(std::clamp(along - 8, 0, length), d->max - d->min, length);
      TrackTo(hwnd, *d, pos, TB_THUMBPOSITION);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, DrawTrack); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UpDownData* d = DataAs<UpDownData>(hwnd);
  if (!d) return 0;
  switch (msg) {
    case WM_CREATE:
      // The automatic buddy is the sibling just before the control in the window order, so it has
      // to exist when the control is created.
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) AttachBuddy(hwnd, *d, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case UDM_SETRANGE:
      // In the packed form the upper end is the low word and the lower end the high word;
      // UDM_SETRANGE32 has lower in wParam and upper in lParam.
      d->upper = static_cast<SHORT>(LOWORD(lParam));
      d->lower = static_cast<SHORT>(HIWORD(lParam));
      SetPos(hwnd, *d, d->pos);
      return 0;
    case UDM_SETRANGE32:
      d->lower = static_cast<int>(wParam);
      d->upper = static_cast<int>(lParam);
      SetPos(hwnd, *d, d->pos);
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(d->upper), static_cast<WORD>(d->lower));
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = d->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = d->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int before = d->pos;
      SetPos(hwnd, *d, msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam));
      return before;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      bool ok = true;
      if (d->buddy && (StyleOf(hwnd) & UDS_SETBUDDYINT)) ok = BuddyValue(d->buddy, d->pos);
      if (msg == UDM_GETPOS32) {
        // The 32-bit form reports failure through the BOOL that lParam points to, the short form
        // through a nonzero high word. Both still return the last good position.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
        return d->pos;
      }
      return MAKELONG(static_cast<WORD>(d->pos), ok ? 0 : 1);
    }
    case UDM_SETBUDDY: {
      HWND before = d->buddy;
      AttachBuddy(hwnd, *d, reinterpret_cast<HWND>(wParam));
      return reinterpret_cast<LRESULT>(before);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(d->buddy);
    case UDM_SETACCEL: {
      const auto* a = reinterpret_cast<const UDACCEL*>(lParam);
      // An empty list is refused, which leaves the present one in force.
      if (!a || wParam == 0) return FALSE;
      d->accel.assign(a, a + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* a = reinterpret_cast<UDACCEL*>(lParam);
      // A caller may pass no buffer to learn how many entries there are, since the return value is
      // the full count and not the number copied.
      for (size_t i = 0; a && i < d->accel.size() && i < wParam; ++i) a[i] = d->accel[i];
      return static_cast<LRESULT>(d->accel.size());
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a second press soon after the first is a press too
      RECT c;
      GetClientRect(hwnd, &c);
      const bool horz = (StyleOf(hwnd) & UDS_HORZ) != 0;
      const bool first = horz ? GET_X_LPARAM(lParam) < c.right / 2 : GET_Y_LPARAM(lParam) < c.bottom / 2;
      // Up (or, across, the right half) goes toward the upper end.
      d->held = horz ? (first ? -1 : 1) : (first ? 1 : -1);
      // The start time must be set before the first Step, which reads it to choose the increment.
      // The capture makes sure that a release outside the control is still seen.
      d->since = qv::platform::Now();
      SetCapture(hwnd);
      Step(hwnd, *d, d->held);
      SetTimer(hwnd, kRepeatTimer, 100, nullptr);
      return 0;
    }
    case WM_TIMER:
      // A timer message already waiting when the button goes up can still arrive after KillTimer;
      // held is then 0 and no step is made.
      if (wParam == kRepeatTimer && d->held) Step(hwnd, *d, d->held);
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (d->held) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure;
        // that second pass then finds nothing left to do.
        d->held = 0;
        KillTimer(hwnd, kRepeatTimer);
        if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, DrawUpDown); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ProgressData* d = DataAs<ProgressData>(hwnd);
  if (!d) return 0;
  switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      const LRESULT before = MAKELONG(static_cast<WORD>(d->low), static_cast<WORD>(d->high));
      if (msg == PBM_SETRANGE) {
        d->low = LOWORD(lParam);
        d->high = HIWORD(lParam);
      } else {
        d->low = static_cast<int>(wParam);
        d->high = static_cast<int>(lParam);
      }
      SetProgress(hwnd, *d, d->pos);
      // Needed besides SetProgress: the position may stay the same while its share of the new
      // range, and so the bar's length, changes.
      InvalidateRect(hwnd, nullptr, TRUE);
      return before;
    }
    case PBM_GETRANGE: {
      if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) *r = PBRANGE{d->low, d->high};
      return wParam ? d->low : d->high;
    }
    case PBM_SETPOS: return SetProgress(hwnd, *d, static_cast<int>(wParam));
    case PBM_DELTAPOS: return SetProgress(hwnd, *d, d->pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      const int before = d->step;
      d->step = static_cast<int>(wParam);
      return before;
    }
    case PBM_STEPIT: {
      // Stepping past the end starts again from the low end.
      int next = d->pos + d->step;
      // The overshoot is carried over: in 0 to 100, position 95 with step 10 gives 105 and
      // continues at 5. Landing exactly on 100 stays there until the next step.
      if (next > d->high) next = d->low + (next - d->high);
      return SetProgress(hwnd, *d, next);
    }
    case PBM_GETPOS: return d->pos;
    case PBM_SETMARQUEE:
      d->marquee = wParam != 0;
      // An interval of zero means 30 milliseconds.
      if (d->marquee) SetTimer(hwnd, kMarqueeTimer, lParam ? static_cast<UINT>(lParam) : 30, nullptr);
      else KillTimer(hwnd, kMarqueeTimer);
      InvalidateRect(hwnd, nullptr, TRUE);
      return d->marquee;
    case WM_TIMER:
      if (wParam == kMarqueeTimer && d->marquee) {
        RECT c;
        GetClientRect(hwnd, &c);
        // Moves on by 5 pixels and starts again at the left when the inner width is used up; the
        // remainder also brings the block back inside after the window has become narrower.
        d->block = (d->block + 5) % std::max<LONG>(1, c.right - 2);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, DrawProgress); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace qv::platform::ui
