// The texts controls show that do not fit the room their controls give them: statics,
// buttons and list-view cells, measured with each control's font as the controls draw them.
#include <algorithm>

#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/sysparams.h"
#include "platform/ui_driver.h"

namespace qv::platform::ui {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// Measures texts with one control's font.
class Measure {
 public:
  explicit Measure(HWND control) : dc_(CreateCompatibleDC(nullptr)) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    old_ = SelectObject(dc_, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  }
  ~Measure() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  // The size the text takes: one line, or broken at spaces within `width`.
  SIZE Size(const std::u16string& text, UINT format, LONG width = 0) const {
    RECT r{0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

void Note(std::vector<CutText>& out, HWND control, int item, int subItem, const std::u16string& text, SIZE needed,
          SIZE room) {
  if (needed.cx <= room.cx && needed.cy <= room.cy) return;
  out.push_back(CutText{control, GetDlgCtrlID(control), ClassOf(control), item, subItem, text, needed, room});
}

// A text in `room`: on one line, or broken at spaces into as many lines as the room holds.
void Fit(std::vector<CutText>& out, HWND control, const Measure& m, const std::u16string& text, UINT format, SIZE room,
         int item = -1, int subItem = -1) {
  if (text.empty() || room.cx <= 0) return;
  const bool wraps = (format & DT_WORDBREAK) != 0;
  Note(out, control, item, subItem, text, m.Size(text, format, wraps ? room.cx : 0), room);
}

void CheckStatic(std::vector<CutText>& out, HWND control, const RECT& c) {
  const DWORD style = StyleOf(control);
  const DWORD kind = style & SS_TYPEMASK;
  // Shortened on purpose.
  if (style & (SS_ENDELLIPSIS | SS_PATHELLIPSIS | SS_WORDELLIPSIS)) return;
  UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
  switch (kind) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT: format |= DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format |= DT_SINGLELINE; break;
    default: return;  // pictures, frames, rectangles, owner drawing
  }
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE;
  const Measure m(control);
  Fit(out, control, m, TextOf(control), format, SIZE{c.right - c.left, c.bottom - c.top});
}

void CheckButton(std::vector<CutText>& out, HWND control, const RECT& c) {
  const DWORD style = StyleOf(control);
  const DWORD kind = style & BS_TYPEMASK;
  if (kind == BS_OWNERDRAW || (style & (BS_BITMAP | BS_ICON))) return;
  const Measure m(control);
  const std::u16string text = TextOf(control);
  const SIZE whole{c.right - c.left, c.bottom - c.top};
  if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE)) {
    // One character on a push button is a mark (an arrow), drawn over the edge where need be.
    if (text.size() == 1) return;
    // Inside the raised edge, and the frame of the default button.
    const LONG edge = kind == BS_DEFPUSHBUTTON ? 3 : 2;
    Fit(out, control, m, text, DT_SINGLELINE, SIZE{whole.cx - 2 * edge, whole.cy - 2 * edge});
    return;
  }
  if (kind == BS_GROUPBOX) {
    Fit(out, control, m, text, DT_SINGLELINE, SIZE{whole.cx - 16, whole.cy});
    return;
  }
  // Check boxes and radio buttons: the text beside the 13-pixel box and its gap.
  const UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  Fit(out, control, m, text, format, SIZE{whole.cx - 17, whole.cy});
}

// Every item of a drop-down list, as its field would show it chosen: inside the sunken edge,
// left of the arrow button, 2 pixels in.
void CheckComboBox(std::vector<CutText>& out, HWND control, const RECT& c) {
  const DWORD kind = StyleOf(control) & 3;
  if (kind != CBS_DROPDOWNLIST || (StyleOf(control) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) return;
  const Measure m(control);
  const LONG width = c.right - c.left - 4 - GetSystemMetrics(SM_CXVSCROLL) - 2;
  const LONG height = static_cast<LONG>(SendMessageW(control, CB_GETITEMHEIGHT, 0, 0));
  const std::vector<std::u16string> items = ItemTexts(control);
  for (size_t i = 0; i < items.size(); ++i) {
    Fit(out, control, m, items[i], DT_SINGLELINE | DT_NOPREFIX, SIZE{width, std::max<LONG>(height, 1)},
        static_cast<int>(i));
  }
}

void CheckListView(std::vector<CutText>& out, HWND control) {
  const DWORD view = StyleOf(control) & LVS_TYPEMASK;
  if (view != LVS_REPORT && view != LVS_ICON) return;
  const Measure m(control);
  const int rows = static_cast<int>(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
  std::vector<int> widths;
  if (view == LVS_REPORT) {
    for (int k = 0; k < 64; ++k) {
      LVCOLUMNW column{};
      column.mask = LVCF_WIDTH;
      if (!SendMessageW(control, LVM_GETCOLUMNW, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&column))) break;
      widths.push_back(column.cx);
    }
  }
  const int columns = view == LVS_REPORT ? std::max<int>(1, static_cast<int>(widths.size())) : 1;
  RECT client{};
  GetClientRect(control, &client);
  // A report that may scroll sideways shows each column whole once scrolled to, so its texts
  // need only their columns; one that may not (LVS_NOSCROLL) shows no further than its own edge.
  const bool toEdge = view == LVS_REPORT && (StyleOf(control) & LVS_NOSCROLL) != 0;
  // A report's column headers: each text stands 6 pixels inside its column on either side.
  if (view == LVS_REPORT && !(StyleOf(control) & LVS_NOCOLUMNHEADER)) {
    LONG left = 0;
    for (size_t k = 0; k < widths.size(); ++k) {
      WCHAR buffer[261] = {};
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT;
      column.pszText = buffer;
      column.cchTextMax = 260;
      SendMessageW(control, LVM_GETCOLUMNW, k, reinterpret_cast<LPARAM>(&column));
      const LONG width = toEdge ? std::min<LONG>(widths[k], std::max<LONG>(0, client.right - left)) : widths[k];
      Fit(out, control, m, buffer, DT_SINGLELINE | DT_NOPREFIX, SIZE{width - 12, 20}, -1, static_cast<int>(k));
      left += widths[k];
    }
  }
  for (int i = 0; i < rows; ++i) {
    RECT label{};
    label.left = LVIR_LABEL;
    if (!SendMessageW(control, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&label))) continue;
    for (int sub = 0; sub < columns; ++sub) {
      WCHAR buffer[261] = {};
      LVITEMW item{};
      item.iSubItem = sub;
      item.pszText = buffer;
      item.cchTextMax = 260;
      SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const std::u16string text = buffer;
      // A cell's text stands 2 pixels inside the cell on either side.
      LONG width = sub == 0 ? label.right - label.left : widths[static_cast<size_t>(sub)];
      if (toEdge) {
        LONG cellLeft = 0;
        for (int k = 0; k < sub; ++k) cellLeft += widths[static_cast<size_t>(k)];
        if (sub == 0) cellLeft = label.left;
        width = std::min<LONG>(width, client.right - cellLeft);
      }
      if (view == LVS_ICON) {
        Fit(out, control, m, text, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER, SIZE{width - 4, label.bottom - label.top}, i,
            sub);
      } else {
        Fit(out, control, m, text, DT_SINGLELINE | DT_NOPREFIX, SIZE{width - 4, label.bottom - label.top}, i, sub);
      }
    }
  }
}

// A visible control of a page (a dialog inside a sheet or another window) that reaches past the
// page's client area is cut by its edge, whatever text it holds: its text is noted with the
// room the page leaves it. A sheet's own frame controls, as the side panel's button, may stand
// at its edge.
void CheckInside(std::vector<CutText>& out, HWND dialog, HWND control) {
  RECT page{}, r{};
  GetClientRect(dialog, &page);
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  if (corners[0].x >= page.left && corners[0].y >= page.top && corners[1].x <= page.right && corners[1].y <= page.bottom)
    return;
  const SIZE needed{corners[1].x - corners[0].x, corners[1].y - corners[0].y};
  const SIZE room{std::max<LONG>(0, std::min(corners[1].x, page.right) - std::max(corners[0].x, page.left)),
                  std::max<LONG>(0, std::min(corners[1].y, page.bottom) - std::max(corners[0].y, page.top))};
  WCHAR text[261] = {};
  GetWindowTextW(control, text, 260);
  out.push_back(CutText{control, GetDlgCtrlID(control), ClassOf(control), -1, -1, text, needed, room});
}

void Walk(HWND window, std::vector<CutText>& out) {
  const bool page = ClassOf(window) == u"#32770" && (StyleOf(window) & WS_CHILD) != 0;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    if (page) CheckInside(out, window, child);
    RECT c{};
    GetClientRect(child, &c);
    const std::u16string cls = ClassOf(child);
    if (cls == u"Static") CheckStatic(out, child, c);
    else if (cls == u"Button") CheckButton(out, child, c);
    else if (cls == u"ComboBox") CheckComboBox(out, child, c);
    else if (cls == u"SysListView32") CheckListView(out, child);
    Walk(child, out);
  }
}

}  // namespace

std::vector<CutText> FindCutTexts(HWND root) {
  std::vector<CutText> out;
  if (root != nullptr && IsWindow(root)) Walk(root, out);
  return out;
}

}  // namespace qv::platform::ui
