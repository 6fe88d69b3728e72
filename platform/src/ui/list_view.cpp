// The list view (report and icon views) and its header, in the plain look of the standard
// controls. Texts given as callbacks are asked of the parent when a cell is drawn or read.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/text.h"
#include "ui/common_internal.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// ---- header --------------------------------------------------------------------------------

struct Column {
  std::u16string text;
  int width = 50;
  // HDF_ bits. The low two hold the justification and the others the sort marks and bitmap flags.
  // SetColumn changes only the low two, while HDM_SETITEMW replaces the whole value.
  int fmt = HDF_LEFT;
  // Reached only through the header's own HDI_LPARAM; the list view's column messages leave it as
  // it is.
  LPARAM param = 0;
  HBITMAP bitmap = nullptr;  // the owner's; drawn with HDF_BITMAP
};

// The header window owns the columns, and the list view keeps no copy. It reads widths and formats
// through HeaderOf, so a width changed on either side is the one both draw with.
struct HeaderData : WindowData {
  std::vector<Column> columns;
};

constexpr int kHeaderHeight = 20;

// The rectangle of column i in the header's own coordinates; i must be a valid index. With widths
// 50 and 80, column 1 spans x 50 to 130. Scrolling is not added here, because LayoutHeader moves
// the whole header window instead.
RECT ColumnRect(const HeaderData& h, int i, int height) {
  int x = 0;
  for (int k = 0; k < i; ++k) x += h.columns[static_cast<size_t>(k)].width;
  return RECT{x, 0, x + h.columns[static_cast<size_t>(i)].width, height};
}

// Paint callback of HeaderProc. For each column it draws the raised edge, then the sort mark and
// the bitmap, each of which narrows the text rectangle t, and last the text in what remains.
void DrawHeader(HWND hwnd, HDC dc, const RECT& c) {
  HeaderData* h = DataAs<HeaderData>(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; h && i < static_cast<int>(h->columns.size()); ++i) {
    const Column& col = h->columns[static_cast<size_t>(i)];
    RECT r = ColumnRect(*h, i, c.bottom);
    // DrawEdge takes a writable rectangle, so it works on a copy and r stays intact for the
    // placements below.
    RECT e = r;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
    RECT t{r.left + 6, r.top, r.right - 6, r.bottom};
    // With the column's right edge at 100 the triangle spans x 88 to 96, and the text's right
    // limit moves from 94 to 80, so the two do not overlap.
    if (col.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
      // The sort mark: a small triangle at the right end.
      const int mx = r.right - 12, my = (r.top + r.bottom) / 2;
      POINT up[3] = {{mx, my + 2}, {mx + 8, my + 2}, {mx + 4, my - 2}};
      POINT down[3] = {{mx, my - 2}, {mx + 8, my - 2}, {mx + 4, my + 2}};
      HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
      Polygon(dc, (col.fmt & HDF_SORTUP) ? up : down, 3);
      SelectObject(dc, oldBrush);
      t.right -= 14;
    }
    BITMAP bm{};
    // GetObjectW returns the number of bytes it stored. Anything but the full BITMAP size means
    // the handle described no bitmap, and the column is drawn with its text alone.
    if ((col.fmt & HDF_BITMAP) && col.bitmap && GetObjectW(col.bitmap, sizeof bm, &bm) == sizeof bm) {
      // The bitmap beside the text, on the side its format says, centred in the height.
      const int x = (col.fmt & HDF_BITMAP_ON_RIGHT) ? r.right - 6 - bm.bmWidth : r.left + 6;
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ before = SelectObject(mem, col.bitmap);
      BitBlt(dc, x, (r.top + r.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      // The bitmap belongs to the owner and can be selected into only one device context at a
      // time, so it is taken out before the memory context is deleted.
      SelectObject(mem, before);
      DeleteDC(mem);
      if (col.fmt & HDF_BITMAP_ON_RIGHT) {
        t.right -= bm.bmWidth + 4;
      } else {
        t.left += bm.bmWidth + 4;
      }
    }
    // HDF_LEFT, HDF_RIGHT and HDF_CENTER are values of a two-bit field, not separate flags, so
    // they are compared after masking with 3.
    const UINT align = (col.fmt & 3) == HDF_RIGHT ? DT_RIGHT : (col.fmt & 3) == HDF_CENTER ? DT_CENTER : DT_LEFT;
    DrawTextW(dc, col.text.c_str(), static_cast<int>(col.text.size()), &t,
              align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
}

// ---- list view -----------------------------------------------------------------------------

struct Cell {
  // Left empty by TextIn while callback is set; the parent's answer is stored here only when it
  // asks for that with LVIF_DI_SETITEM.
  std::u16string text;
  bool callback = false;
};

// One item with its subitem texts. There is at least one cell at all times: InsertItem creates it,
// and column changes at index 0 leave the cells alone. A row may hold fewer cells than there are
// columns, and CellText reads the absent ones as empty.
struct Row {
  std::vector<Cell> cells;  // cell 0 is the item's own text
  LPARAM param = 0;
  // LVIS_ bits. Selection, focus, cut and drop highlight are single bits, and bits 12 to 15 hold
  // the one-based state image, which also serves as the check box.
  UINT state = 0;
  // Index into the normal or small image list, depending on the view; a negative value draws no
  // icon.
  int image = 0;
  int indent = 0;
  bool selectionDirty = false;  // owner-drawn rows: repaint as ODA_SELECT
};

// The whole state of one list view window. The parent may insert or delete rows while it answers a
// notification, so a reference into rows must not be used across one unless the index is checked
// and the row fetched again, as ChangeState does.
struct ListData : WindowData {
  std::vector<Row> rows;
  HWND header = nullptr;
  // Handles set by LVM_SETIMAGELIST, which hands the previous one back to the caller; nothing here
  // destroys them.
  HIMAGELIST normal = nullptr, small = nullptr, stateList = nullptr;
  DWORD exStyle = 0;
  // CLR_DEFAULT is kept as it is and turned into a system colour only when drawing or answering a
  // query, so a changed system colour takes effect at the next paint.
  COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
  int top = 0;      // report view: the first row shown
  int scrollX = 0;  // report view: pixels scrolled to the right
  int anchor = -1;  // the row a shift-click extends from
  // Set by LVM_SETHOTITEM, not by mouse movement; -1 means no hot row.
  int hot = -1;
  // Cached by RowHeight. Zero means it must be worked out again, so whatever changes the font or
  // an image list resets it.
  int rowHeight = 0;
  // Set once the parent has been asked for the height of owner-drawn rows, so WM_MEASUREITEM goes
  // out one time at most.
  bool measured = false;
  // Size of an icon view grid cell. Both values must stay positive; LVM_SETICONSPACING restores
  // these defaults for anything else.
  SIZE spacing{75, 70};
  // An iItem of -1 means no mark is shown. The size field is filled in because LVM_GETINSERTMARK
  // copies the whole structure out.
  LVINSERTMARK mark{sizeof(LVINSERTMARK), 0, -1, 0};
  // True from a left press until its release or the loss of the capture. The fields below describe
  // that press: pressRow is -1 when it hit no item, and dragging turns true once LVN_BEGINDRAG has
  // been sent.
  bool pressed = false;
  POINT pressAt{};
  int pressRow = -1;
  bool dragging = false;
  bool rightPressed = false;
};

bool IsReport(HWND hwnd) { return (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }
bool IsIconView(HWND hwnd) { return (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_ICON; }

// Null until WM_CREATE has made the header, so callers have to cope with having no columns at all.
HeaderData* HeaderOf(ListData& d) { return d.header ? DataAs<HeaderData>(d.header) : nullptr; }
int ColumnCount(ListData& d) {
  HeaderData* h = HeaderOf(d);
  return h ? static_cast<int>(h->columns.size()) : 0;
}

// Height of a report row, computed on first use and then cached. A font height of 16 gives 20; a
// small image 16 high needs 17 and changes nothing, while one 32 high raises the row to 33. An
// owner-drawn list may then replace the result with the parent's answer.
int RowHeight(HWND hwnd, ListData& d) {
  if (d.rowHeight > 0) return d.rowHeight;
  HDC dc = GetDC(hwnd);
  // A fresh device context carries the system's default font, so the control's own font has to be
  // selected before measuring, and the old one put back before the release.
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  int h = tm.tmHeight + 4;
  int cx = 0, cy = 0;
  if (d.small && ImageList_GetIconSize(d.small, &cx, &cy)) h = std::max(h, cy + 1);
  if (d.stateList && ImageList_GetIconSize(d.stateList, &cx, &cy)) h = std::max(h, cy + 1);
  if ((StyleOf(hwnd) & LVS_OWNERDRAWFIXED) && !d.measured) {
    // Set before the message is sent, so that a parent which queries the list while answering does
    // not cause a second WM_MEASUREITEM.
    d.measured = true;
    MEASUREITEMSTRUCT mis{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0, static_cast<UINT>(h), 0};
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // Only answers from 1 to 999 are taken; with any other the height from font and images stands.
    if (mis.itemHeight > 0 && mis.itemHeight < 1000) h = static_cast<int>(mis.itemHeight);
  }
  d.rowHeight = h;
  return h;
}

// The y at which rows begin: below the header when one is shown, otherwise 0. Row placement, hit
// testing and paging all start from it.
int HeaderBottom(HWND hwnd) {
  return IsReport(hwnd) && !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER) ? kHeaderHeight : 0;
}

// Whole rows that fit under the header. A client 205 high with a 20 pixel header and 20 pixel rows
// gives 185 / 20 = 9. The minimum of 1 keeps page up and page down moving in a tiny window.
int PerPage(HWND hwnd, ListData& d) {
  RECT c;
  GetClientRect(hwnd, &c);
  return std::max(1, static_cast<int>(c.bottom - HeaderBottom(hwnd)) / RowHeight(hwnd, d));
}

// Grid cells across the client: 320 pixels at a spacing of 75 gives 4. The result is never below
// 1, because RowRect divides by it.
int IconColumns(HWND hwnd, ListData& d) {
  RECT c;
  GetClientRect(hwnd, &c);
  return std::max(1, static_cast<int>(c.right) / std::max<int>(1, d.spacing.cx));
}

// The whole cell of a row (report: the row's width; icon view: its grid cell).
RECT RowRect(HWND hwnd, ListData& d, int i) {
  if (IsIconView(hwnd)) {
    const int per = IconColumns(hwnd, d);
    const int x = (i % per) * d.spacing.cx, y = (i / per) * d.spacing.cy;
    return RECT{x, y, x + d.spacing.cx, y + d.spacing.cy};
  }
  // The other views are laid out as rows. The width is the sum of the column widths, which keeps
  // the cells lined up with the header, and it is 0 when there are no columns.
  const int h = RowHeight(hwnd, d);
  int width = 0;
  if (HeaderData* hd = HeaderOf(d))
    for (const auto& c : hd->columns) width += c.width;
  // Rows before d.top come out above the header's bottom edge. With top 3, 20 pixel rows and the
  // header shown, row 5 starts at 20 + 2 * 20 = 60.
  const int y = HeaderBottom(hwnd) + (i - d.top) * h;
  return RECT{-d.scrollX, y, width - d.scrollX, y + h};
}

// One-based index of the state image, 0 for none. State 0x2000 gives 2, which DrawRow draws as
// image 1 of the list. Without a state image list the result is 0 whatever the bits say.
int StateImageOf(const ListData& d, const Row& r) {
  const int s = static_cast<int>((r.state & LVIS_STATEIMAGEMASK) >> 12);
  return d.stateList && s > 0 ? s : 0;
}

// Parts of an item in client coordinates. A part the item does not have stays an empty rectangle,
// which PtInRect never matches.
struct RowParts {
  RECT stateIcon{}, icon{}, label{};
};

// Splits an item into state image, icon and label. Drawing, hit testing and LVM_GETITEMRECT all
// use this split, so a click lands on what was drawn; a change in the layout belongs here. The
// index must be valid, since the report branch reads the row.
RowParts PartsOf(HWND hwnd, ListData& d, int i) {
  RowParts p;
  const RECT r = RowRect(hwnd, d, i);
  int cx = 0, cy = 0;
  if (IsIconView(hwnd)) {
    // The icon is a square as wide as the list's images, or 32 when no normal image list is set.
    // In a cell 75 wide, a 32 pixel icon starts 21 pixels in.
    const int size = d.normal && ImageList_GetIconSize(d.normal, &cx, &cy) ? cx : 32;
    const int left = r.left + (d.spacing.cx - size) / 2;
    p.icon = RECT{left, r.top + 2, left + size, r.top + 2 + size};
    p.label = RECT{r.left + 2, p.icon.bottom + 2, r.right - 2, r.bottom - 2};
    if (d.stateList && ImageList_GetIconSize(d.stateList, &cx, &cy))
      p.stateIcon = RECT{p.icon.left - cx, p.icon.bottom - cy, p.icon.left, p.icon.bottom};
    return p;
  }
  int x = r.left + 2;
  const Row& row = d.rows[static_cast<size_t>(i)];
  // With check boxes on, the room is taken even for a row whose state image is 0, so that the
  // labels of all rows start at the same x.
  if (d.stateList && ImageList_GetIconSize(d.stateList, &cx, &cy) && (StateImageOf(d, row) || (d.exStyle & LVS_EX_CHECKBOXES))) {
    p.stateIcon = RECT{x, r.top, x + cx, r.top + cy};
    x += cx;
  }
  if (d.small && ImageList_GetIconSize(d.small, &cx, &cy)) {
    p.icon = RECT{x, r.top, x + cx, r.top + cy};
    x += cx;
  } else {
    // No icon still leaves a zero-width rectangle at the right x, because LVIR_SELECTBOUNDS and
    // DragImage take their left edge from it.
    p.icon = RECT{x, r.top, x, r.bottom};
  }
  int first = 0;
  if (HeaderData* hd = HeaderOf(d); hd && !hd->columns.empty()) first = hd->columns[0].width;
  else first = r.right - r.left;
  // The label ends with the first column. When that column is narrower than the images before the
  // label, the label becomes empty instead of turning inside out.
  p.label = RECT{x, r.top, std::max<LONG>(x, r.left + first), r.bottom};
  return p;
}

// The text of a cell, asking the parent when it is a callback.
std::u16string CellText(HWND hwnd, ListData& d, int i, int sub) {
  // Indexes out of range read as empty text, which also covers rows holding fewer cells than there
  // are columns.
  if (i < 0 || i >= static_cast<int>(d.rows.size())) return {};
  Row& row = d.rows[static_cast<size_t>(i)];
  if (sub < 0 || sub >= static_cast<int>(row.cells.size())) return {};
  if (!row.cells[static_cast<size_t>(sub)].callback) return row.cells[static_cast<size_t>(sub)].text;
  std::u16string text;
  UINT answered = 0;
  if (ParentWantsAnsi(hwnd)) {
    // One character longer than the size told to the parent, and zeroed, so the text stays
    // terminated and an unanswered request reads as empty.
    char buf[MAX_PATH + 1] = {};
    NMLVDISPINFOA n{};
    n.item.mask = LVIF_TEXT;
    n.item.iItem = i;
    n.item.iSubItem = sub;
    n.item.pszText = buf;
    n.item.cchTextMax = MAX_PATH;
    n.item.lParam = row.param;
    n.item.state = row.state;
    Notify(hwnd, LVN_GETDISPINFOA, &n.hdr);
    // The parent may fill the buffer or point pszText at a string of its own, so the text is read
    // through the pointer, up to MAX_PATH characters. A null pointer or the callback marker counts
    // as no text.
    if (n.item.pszText && n.item.pszText != LPSTR_TEXTCALLBACKA) {
      const char* p = n.item.pszText;
      text = qv::U16FromCodePage(CP_ACP, std::string(p, strnlen(p, MAX_PATH)));
    }
    // Read after the call, because the parent answers with LVIF_DI_SETITEM in the mask when it
    // wants the text stored.
    answered = n.item.mask;
  } else {
    WCHAR buf[MAX_PATH + 1] = {};
    NMLVDISPINFOW n{};
    n.item.mask = LVIF_TEXT;
    n.item.iItem = i;
    n.item.iSubItem = sub;
    n.item.pszText = buf;
    n.item.cchTextMax = MAX_PATH;
    n.item.lParam = row.param;
    n.item.state = row.state;
    Notify(hwnd, LVN_GETDISPINFOW, &n.hdr);
    // Same reading as in the narrow branch, with the length counted by hand up to MAX_PATH.
    if (n.item.pszText && n.item.pszText != LPSTR_TEXTCALLBACKW) {
      const WCHAR* p = n.item.pszText;
      size_t k = 0;
      while (k < MAX_PATH && p[k]) ++k;
      text.assign(p, k);
    }
    answered = n.item.mask;
  }
  // The parent may have deleted rows while answering.
  if (i < static_cast<int>(d.rows.size()) && (answered & LVIF_DI_SETITEM)) {
    // Fetched again by index, since the earlier row reference may no longer point at a live row.
    // Once stored, the text is not asked for again.
    Cell& cell = d.rows[static_cast<size_t>(i)].cells[static_cast<size_t>(sub)];
    cell.text = text;
    cell.callback = false;
  }
  return text;
}


void InvalidateRow(HWND hwnd, ListData& d, int i) {
  // Callers pass -1 freely for an absent hot row or insert mark, and count on it being ignored.
  if (i < 0 || i >= static_cast<int>(d.rows.size())) return;
  RECT r = RowRect(hwnd, d, i);
  RECT c;
  GetClientRect(hwnd, &c);
  // The full client width is repainted, because an owner-drawn row is painted past its last
  // column. In icon view this takes in the neighbours on the same grid line.
  r.left = 0;
  r.right = c.right;
  InvalidateRect(hwnd, &r, TRUE);
}

// Changes the state bits of one row, asking and telling the parent. False when refused.
bool ChangeState(HWND hwnd, ListData& d, int i, UINT state, UINT mask) {
  Row& row = d.rows[static_cast<size_t>(i)];
  // Only the bits in mask change. A focused row (1) given state 2 with mask 2 becomes 3: selected,
  // with the focus kept.
  const UINT next = (row.state & ~mask) | (state & mask);
  // No difference means no notifications, which lets callers apply a state to every row without
  // flooding the parent.
  if (next == row.state) return true;
  NMLISTVIEW n{};
  n.iItem = i;
  n.uChanged = LVIF_STATE;
  n.uOldState = row.state;
  n.uNewState = next;
  n.lParam = row.param;
  // A non-zero answer is the parent's veto, and the row keeps its state.
  if (Notify(hwnd, LVN_ITEMCHANGING, &n.hdr)) return false;
  // The parent may have removed rows during the notification, so the index is checked and the row
  // fetched anew before it is written.
  if (i >= static_cast<int>(d.rows.size())) return false;
  Row& now = d.rows[static_cast<size_t>(i)];
  const UINT old = now.state;
  now.state = next;
  // Tells the next owner-drawn paint of this row to report ODA_SELECT instead of a full draw.
  if ((old ^ next) & LVIS_SELECTED) now.selectionDirty = true;
  // The focus moves rather than spreads: giving it to one row takes it from the others. Those lose
  // the bit directly, with no notification.
  if (next & LVIS_FOCUSED)
    for (size_t k = 0; k < d.rows.size(); ++k)
      if (static_cast<int>(k) != i && (d.rows[k].state & LVIS_FOCUSED)) {
        d.rows[k].state &= ~LVIS_FOCUSED;
        InvalidateRow(hwnd, d, static_cast<int>(k));
      }
  InvalidateRow(hwnd, d, i);
  // The state is already stored at this point, so a parent that reads the row back in its
  // LVN_ITEMCHANGED handler sees the new value.
  n.uOldState = old;
  Notify(hwnd, LVN_ITEMCHANGED, &n.hdr);
  return true;
}

// Deselects every row but keep, which is only spared and not selected here; -1 spares none. Each
// change goes through ChangeState, so the parent can refuse it, and the row count is read again on
// each turn because the parent may delete rows.
void SelectOnly(HWND hwnd, ListData& d, int keep) {
  for (int k = 0; k < static_cast<int>(d.rows.size()); ++k)
    if (k != keep && (d.rows[static_cast<size_t>(k)].state & LVIS_SELECTED)) ChangeState(hwnd, d, k, 0, LVIS_SELECTED);
}

// Index of the first row with the focus bit, or -1 when no row has it.
int Focused(const ListData& d) {
  for (size_t k = 0; k < d.rows.size(); ++k)
    if (d.rows[k].state & LVIS_FOCUSED) return static_cast<int>(k);
  return -1;
}

void LayoutHeader(HWND hwnd, ListData& d);

int ColumnsWidth(ListData& d) {
  int width = 0;
  if (HeaderData* h = HeaderOf(d))
    for (const auto& c : h->columns) width += c.width;
  return width;
}

// The report view's first row and sideways scroll kept within what the rows and columns can
// fill, and its scroll bars (unless LVS_NOSCROLL) shown while the rows do not all fit, or the
// columns are wider than the client; the horizontal bar takes its height from the rows' room.
// The header follows the client's width.
void SyncBar(HWND hwnd, ListData& d) {
  const bool report = IsReport(hwnd);
  const int n = static_cast<int>(d.rows.size());
  const int columns = report ? ColumnsWidth(d) : 0;
  // The bars' present state is needed twice: to undo their effect on the client size below, and to
  // tell at the end whether the header must be laid out again.
  const Window* w = Find(hwnd, false);
  const bool wasV = w != nullptr && w->vbar.shown, wasH = w != nullptr && w->hbar.shown;
  // Decided on the client without either bar, so that a bar once shown does not keep itself.
  RECT c;
  GetClientRect(hwnd, &c);
  const int cxBar = GetSystemMetrics(SM_CXVSCROLL), cyBar = GetSystemMetrics(SM_CYHSCROLL);
  // A client 300 wide beside a shown 17 pixel vertical bar counts as 317 here.
  int width = c.right + (wasV ? cxBar : 0), height = c.bottom + (wasH ? cyBar : 0);
  const int row = RowHeight(hwnd, d);
  const auto perPage = [&](int h) { return std::max(1, (h - HeaderBottom(hwnd)) / row); };
  bool needV = false, needH = false;
  if (report && !(StyleOf(hwnd) & LVS_NOSCROLL)) {
    // Each bar can make the other necessary. With a width of 317, columns of 310 fit at first; if
    // the rows then need a 17 pixel vertical bar, only 300 remain and the horizontal bar is needed
    // too. No third pass is required, as the vertical bar is already on by then.
    needH = columns > width;
    needV = n > perPage(height - (needH ? cyBar : 0));
    if (needV && !needH) needH = columns > width - cxBar;
  }
  if (needV) width -= cxBar;
  if (needH) height -= cyBar;
  const int per = perPage(height);
  // The last allowed top row leaves a full page: 100 rows at 9 a page allow 91. When all rows fit,
  // or outside report view, it is 0.
  const int top = report ? std::clamp(d.top, 0, std::max(0, n - per)) : 0;
  const int x = report ? std::clamp(d.scrollX, 0, std::max(0, columns - width)) : 0;
  const bool moved = x != d.scrollX;
  if (top != d.top || moved) {
    d.top = top;
    d.scrollX = x;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  SetVerticalBar(hwnd, needV, n, per, d.top);
  SetHorizontalBar(hwnd, needH, columns, std::max(1, width), d.scrollX);
  // After the bars are set, because LayoutHeader reads the client width they leave.
  if (needV != wasV || needH != wasH || moved) LayoutHeader(hwnd, d);
}

// The new top is stored as given and brought into range by SyncBar, which also moves the bar's
// thumb.
void ScrollTo(HWND hwnd, ListData& d, int top) {
  if (top == d.top) return;
  d.top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
  SyncBar(hwnd, d);
}

// The report view scrolled sideways to x pixels (kept within the columns by SyncBar).
void ScrollSideways(HWND hwnd, ListData& d, int x) {
  if (x == d.scrollX) return;
  // Only the lower limit is applied here; the upper one depends on the client width and is left to
  // SyncBar.
  d.scrollX = std::max(0, x);
  InvalidateRect(hwnd, nullptr, TRUE);
  SyncBar(hwnd, d);
  // SyncBar lays out the header only when it changed the bars or corrected the position itself. An
  // accepted scroll changes neither, so the header is moved here.
  LayoutHeader(hwnd, d);
}

// The pixels one arrow click or key press scrolls sideways: the width of a few characters.
int SidewaysLine(HWND hwnd) { return std::max(1, TextWidth(hwnd, u"0000")); }

void EnsureVisible(HWND hwnd, ListData& d, int i) {
  // Only report view scrolls to an item; in the other views, and for a negative index, nothing
  // happens.
  if (IsReport(hwnd) && i >= 0) ScrollTo(hwnd, d, TopShowing(i, d.top, PerPage(hwnd, d)));
}

// A user's choice of row i (keys: MK_SHIFT extends from the anchor, MK_CONTROL toggles).
void UserSelect(HWND hwnd, ListData& d, int i, WPARAM keys) {
  // With LVS_SINGLESEL the shift and control keys are ignored and every choice takes the last
  // branch.
  const bool single = (StyleOf(hwnd) & LVS_SINGLESEL) != 0;
  if (!single && (keys & MK_SHIFT) && d.anchor >= 0) {
    // The anchor stays where it is, so later shift-clicks turn about the same row. With anchor 3,
    // a shift-click on 7 selects 3 to 7, and one on 1 then selects 1 to 3 and drops the others.
    const int lo = std::min(d.anchor, i), hi = std::max(d.anchor, i);
    for (int k = 0; k < static_cast<int>(d.rows.size()); ++k)
      ChangeState(hwnd, d, k, k >= lo && k <= hi ? LVIS_SELECTED : 0, LVIS_SELECTED);
    ChangeState(hwnd, d, i, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (!single && (keys & MK_CONTROL)) {
    // Control flips the selection of this row alone, gives it the focus either way, and makes it
    // the anchor of a later shift-click.
    const UINT now = d.rows[static_cast<size_t>(i)].state & LVIS_SELECTED;
    ChangeState(hwnd, d, i, (now ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    d.anchor = i;
  } else {
    // The old selection is cleared before the new row is selected, so the parent hears of the
    // deselections first.
    SelectOnly(hwnd, d, i);
    ChangeState(hwnd, d, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    d.anchor = i;
  }
  EnsureVisible(hwnd, d, i);
}

// Finds the item at hit.pt, in client coordinates, and fills in flags, item and subitem. Returns
// the item, or -1 over the header, outside the client or on empty space.
int HitTest(HWND hwnd, ListData& d, LVHITTESTINFO& hit) {
  hit.flags = LVHT_NOWHERE;
  hit.iItem = -1;
  hit.iSubItem = 0;
  RECT c;
  GetClientRect(hwnd, &c);
  if (hit.pt.y < HeaderBottom(hwnd)) return hit.flags = LVHT_ABOVE, -1;
  if (hit.pt.y >= c.bottom) hit.flags = LVHT_BELOW;
  if (hit.pt.x < 0) hit.flags |= LVHT_TOLEFT;
  if (hit.pt.x >= c.right) hit.flags |= LVHT_TORIGHT;
  if (hit.flags != LVHT_NOWHERE) return -1;
  // Rows above the top one are scrolled out of view, so the search starts at the top row and ends
  // with the first row below the client.
  const int first = IsReport(hwnd) ? d.top : 0;
  for (int i = first; i < static_cast<int>(d.rows.size()); ++i) {
    const RECT r = RowRect(hwnd, d, i);
    if (r.top > c.bottom) break;
    const RowParts p = PartsOf(hwnd, d, i);
    // The state image is tested first, so that a press on it can be told apart as a check box
    // click.
    if (PtInRect(&p.stateIcon, hit.pt)) hit.flags = LVHT_ONITEMSTATEICON;
    else if (PtInRect(&p.icon, hit.pt)) hit.flags = LVHT_ONITEMICON;
    else if (PtInRect(&p.label, hit.pt)) hit.flags = LVHT_ONITEMLABEL;
    else if (IsReport(hwnd) && PtInRect(&r, hit.pt) && (d.exStyle & LVS_EX_FULLROWSELECT)) hit.flags = LVHT_ONITEMLABEL;
    else if (IsReport(hwnd) && hit.pt.y >= r.top && hit.pt.y < r.bottom) {
      // Beside the label in a row that does not select as a whole: no item.
      return -1;
    } else continue;
    hit.iItem = i;
    if (IsReport(hwnd))
      if (HeaderData* hd = HeaderOf(d)) {
        // Starting from r.left takes the sideways scroll into account. With columns of 100 and 80
        // and no scroll, x 130 falls into subitem 1. A point past the last column keeps subitem 0.
        int x = r.left;
        for (size_t k = 0; k < hd->columns.size(); ++k) {
          if (hit.pt.x >= x && hit.pt.x < x + hd->columns[k].width) hit.iSubItem = static_cast<int>(k);
          x += hd->columns[k].width;
        }
      }
    return i;
  }
  return -1;
}

// Draws one item in this order: state image, icon, background, texts, hot underline, grid line,
// focus rectangle and insert mark. Later steps paint over earlier ones. itemDraw says whether the
// parent asked for per-item custom draw.
void DrawRow(HWND hwnd, HDC dc, ListData& d, int i, const RECT& client, bool focusedWindow, bool itemDraw) {
  Row& row = d.rows[static_cast<size_t>(i)];
  const RECT r = RowRect(hwnd, d, i);
  const DWORD style = StyleOf(hwnd);
  // A selected row looks unselected while the window lacks the focus, unless the style asks for
  // the selection to be shown always.
  const bool selected = (row.state & LVIS_SELECTED) && (focusedWindow || (style & LVS_SHOWSELALWAYS));
  // For an owner-drawn list the parent paints the entire row in WM_DRAWITEM; no images, texts or
  // custom draw notifications follow.
  if (style & LVS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = row.selectionDirty ? ODA_SELECT : ODA_DRAWENTIRE;
    dis.itemState = (row.state & LVIS_SELECTED ? ODS_SELECTED : 0) | (row.state & LVIS_FOCUSED && focusedWindow ? ODS_FOCUS : 0);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    // Widened to the client's right edge, so the parent can also fill the space beyond the last
    // column.
    dis.rcItem = RECT{r.left, r.top, std::max<LONG>(r.right, client.right), r.bottom};
    dis.itemData = static_cast<ULONG_PTR>(row.param);
    // Cleared before the parent draws, so a selection change it makes while drawing marks the row
    // again.
    row.selectionDirty = false;
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  row.selectionDirty = false;
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = r;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
  cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (row.state & LVIS_FOCUSED ? CDIS_FOCUS : 0) | (i == d.hot ? CDIS_HOT : 0);
  cd.nmcd.lItemlParam = row.param;
  // Starting colours for the parent to change in its NM_CUSTOMDRAW handler; they are read back
  // from cd afterwards. Selected cells keep the system highlight colours even so.
  cd.clrText = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : d.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : d.text;
  cd.clrTextBk = selected ? GetSysColor(COLOR_HIGHLIGHT) : d.textBk == CLR_DEFAULT || d.textBk == CLR_NONE ? CLR_NONE : d.textBk;
  LRESULT wants = CDRF_DODEFAULT;
  if (itemDraw) {
    wants = Notify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    // The parent has drawn the item itself. Nothing more is drawn, and no post-paint notification
    // is sent for it.
    if (wants & CDRF_SKIPDEFAULT) return;
  }
  const RowParts p = PartsOf(hwnd, d, i);
  if (const int s = StateImageOf(d, row)) ImageList_Draw(d.stateList, s - 1, dc, p.stateIcon.left, p.stateIcon.top, ILD_NORMAL);
  HIMAGELIST icons = IsIconView(hwnd) ? d.normal : d.small;
  if (icons && row.image >= 0)
    ImageList_Draw(icons, row.image, dc, p.icon.left, p.icon.top, selected ? ILD_SELECTED : ILD_NORMAL);
  // At least one pass, so the item's own text is drawn even before a column exists.
  const int columns = IsReport(hwnd) ? std::max(1, ColumnCount(d)) : 1;
  RECT selection = p.label;
  // Without full-row select, the highlight and the focus rectangle cover only the label.
  if (IsReport(hwnd) && (d.exStyle & LVS_EX_FULLROWSELECT)) selection.right = r.right;
  if (selected) FillRect(dc, &selection, GetSysColorBrush(COLOR_HIGHLIGHT));
  else if (cd.clrTextBk != CLR_NONE) {
    HBRUSH b = CreateSolidBrush(cd.clrTextBk);
    FillRect(dc, &selection, b);
    DeleteObject(b);
  }
  SetBkMode(dc, TRANSPARENT);
  int x = r.left;
  HeaderData* hd = HeaderOf(d);
  for (int sub = 0; sub < columns; ++sub) {
    const int width = hd && sub < static_cast<int>(hd->columns.size()) ? hd->columns[static_cast<size_t>(sub)].width : r.right - r.left;
    // The first cell is the label, which starts after the images; the cells after it are placed by
    // column widths alone.
    RECT cell = sub == 0 ? p.label : RECT{x, r.top, x + width, r.bottom};
    x += width;
    // Cells outside the client are skipped before their text is fetched, so the parent is not
    // asked for callback texts nobody sees.
    if (cell.right < client.left || cell.left > client.right) continue;
    const std::u16string text = CellText(hwnd, d, i, sub);
    // Fetching the text may have made the parent delete rows, and this row with them.
    if (i >= static_cast<int>(d.rows.size())) return;
    const bool inSelection = selected && (sub == 0 || (d.exStyle & LVS_EX_FULLROWSELECT));
    SetTextColor(dc, inSelection ? GetSysColor(COLOR_HIGHLIGHTTEXT) : cd.clrText);
    // A column running past the right edge ends its text with an ellipsis at the edge (the
    // rest shows when the list is scrolled to it).
    RECT t{cell.left + 2, cell.top, std::min(cell.right, client.right) - 2, cell.bottom};
    // The column's alignment counts for single-line report cells; icon view centres its label and
    // wraps it instead.
    UINT align = DT_LEFT;
    if (hd && sub < static_cast<int>(hd->columns.size())) {
      const int fmt = hd->columns[static_cast<size_t>(sub)].fmt & 3;
      align = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t,
              (IsIconView(hwnd) ? DT_CENTER | DT_TOP | DT_WORDBREAK : align | DT_VCENTER | DT_SINGLELINE) | DT_NOPREFIX |
                  DT_END_ELLIPSIS);
  }
  if (i == d.hot) {
    // The hot row is underlined.
    RECT u{p.label.left, p.label.bottom - 1, p.label.right, p.label.bottom};
    FillRect(dc, &u, GetSysColorBrush(COLOR_HOTLIGHT));
  }
  // Only the line under this row. The vertical lines are drawn by DrawList, which carries them
  // down below the last row.
  if ((d.exStyle & LVS_EX_GRIDLINES) && IsReport(hwnd)) {
    RECT line{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
  }
  if ((row.state & LVIS_FOCUSED) && focusedWindow) {
    RECT f = selection;
    DrawFocusRect(dc, &f);
  }
  // The insert mark is a line one pixel high along the row's top edge, or its bottom edge when the
  // mark stands after the item.
  if (d.mark.iItem == i) {
    const LONG y = (d.mark.dwFlags & LVIM_AFTER) ? r.bottom - 1 : r.top;
    RECT m{r.left, y, r.right, y + 1};
    FillRect(dc, &m, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  if (wants & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    Notify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  }
}

// Paint callback of ListViewProc: background, visible rows, vertical grid lines, with the parent's
// custom draw notifications around them.
void DrawList(HWND hwnd, HDC dc, const RECT& c) {
  ListData* d = DataAs<ListData>(hwnd);
  if (!d) return;
  // Null selects the system window brush for both CLR_DEFAULT and CLR_NONE. Only a brush created
  // here is deleted afterwards.
  HBRUSH back = d->bk == CLR_DEFAULT ? nullptr : d->bk == CLR_NONE ? nullptr : CreateSolidBrush(d->bk);
  FillRect(dc, &c, back ? back : GetSysColorBrush(COLOR_WINDOW));
  if (back) DeleteObject(back);
  NMCUSTOMDRAW pre{};
  pre.dwDrawStage = CDDS_PREPAINT;
  pre.hdc = dc;
  pre.rc = c;
  // The answer decides what else the parent hears: CDRF_NOTIFYITEMDRAW turns on the notifications
  // for each item, CDRF_NOTIFYPOSTPAINT the one at the end.
  const LRESULT wants = Notify(hwnd, NM_CUSTOMDRAW, &pre.hdr);
  const bool focused = GetFocus() == hwnd;
  const int first = IsReport(hwnd) ? d->top : 0;
  for (int i = first; i < static_cast<int>(d->rows.size()); ++i) {
    const RECT r = RowRect(hwnd, *d, i);
    if (r.top >= c.bottom) {
      if (IsReport(hwnd)) break;
      continue;
    }
    // A row lying wholly under the header, or above the client, needs no drawing.
    if (r.bottom <= HeaderBottom(hwnd)) continue;
    DrawRow(hwnd, dc, *d, i, c, focused, (wants & CDRF_NOTIFYITEMDRAW) != 0);
  }
  if ((d->exStyle & LVS_EX_GRIDLINES) && IsReport(hwnd))
    if (HeaderData* hd = HeaderOf(*d)) {
      int x = -d->scrollX;
      for (const auto& col : hd->columns) {
        x += col.width;
        RECT line{x - 1, HeaderBottom(hwnd), x, c.bottom};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
      }
    }
  if (wants & CDRF_NOTIFYPOSTPAINT) {
    pre.dwDrawStage = CDDS_POSTPAINT;
    Notify(hwnd, NM_CUSTOMDRAW, &pre.hdr);
  }
}

// Scrolls the header by moving its window left and widening it by the same amount, so that its
// right edge stays at the client's. A client 300 wide scrolled by 40 puts the header at x -40 with
// width 340. It is hidden outside report view or when the style asks for no header.
void LayoutHeader(HWND hwnd, ListData& d) {
  if (!d.header) return;
  RECT c;
  GetClientRect(hwnd, &c);
  const bool show = IsReport(hwnd) && !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER);
  MoveWindow(d.header, -d.scrollX, 0, std::max<LONG>(c.right + d.scrollX, 1), kHeaderHeight, TRUE);
  ShowWindow(d.header, show ? SW_SHOWNA : SW_HIDE);
}

int CompareText(std::u16string_view a, std::u16string_view b) { return CompareNoCase(a, b); }

// Reads an item record (wide or narrow) into a row; false for a bad index.
template <typename Item>
std::u16string TextIn(const Item& item, bool& callback) {
  callback = false;
  if constexpr (std::is_same_v<Item, LVITEMA>) {
    // The callback marker is a special pointer value and not an address, so it has to be
    // recognised before anything reads through the pointer.
    if (item.pszText == LPSTR_TEXTCALLBACKA) return callback = true, std::u16string();
    return item.pszText ? qv::U16FromCodePage(CP_ACP, item.pszText) : std::u16string();
  } else {
    if (item.pszText == LPSTR_TEXTCALLBACKW) return callback = true, std::u16string();
    return item.pszText ? FromPtr(item.pszText) : std::u16string();
  }
}

// Copies text into a caller's buffer, cut to fit and always terminated, and returns the length
// without the terminator. A size of 5 takes 4 characters of a longer text. With no buffer or no
// size nothing is written and the result is 0.
template <typename Char>
int CopyOut(const std::u16string& text, Char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  if constexpr (std::is_same_v<Char, char>) {
    // Converted before it is cut, because the size of a narrow buffer counts bytes of the
    // converted text.
    const std::string narrow = qv::CodePageFromU16(CP_ACP, text);
    const size_t n = std::min(narrow.size(), static_cast<size_t>(size) - 1);
    std::copy(narrow.begin(), narrow.begin() + static_cast<long>(n), buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  } else {
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::copy(text.begin(), text.begin() + static_cast<long>(n), buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
}

// Adds a row and returns the index it got, which in a sorted list may differ from the one asked
// for. State bits are stored directly, so the parent hears LVN_INSERTITEM but no state change.
template <typename Item>
LRESULT InsertItem(HWND hwnd, ListData& d, const Item* item) {
  // Only whole items are inserted; texts for subitems come later through SetItem.
  if (!item || item->iSubItem != 0) return -1;
  Row row;
  row.cells.resize(static_cast<size_t>(std::max(1, ColumnCount(d))));
  if (item->mask & LVIF_TEXT) row.cells[0].text = TextIn(*item, row.cells[0].callback);
  if (item->mask & LVIF_PARAM) row.param = item->lParam;
  if (item->mask & LVIF_IMAGE) row.image = item->iImage;
  if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
  if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
  // An index past the end appends, and a negative one inserts at the front.
  int at = std::clamp(item->iItem, 0, static_cast<int>(d.rows.size()));
  const DWORD style = StyleOf(hwnd);
  // A sorted list ignores the given index. A callback text is not known yet, so such a row stays
  // at the requested place.
  if ((style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !row.cells[0].callback) {
    const bool down = (style & LVS_SORTDESCENDING) != 0;
    at = 0;
    while (at < static_cast<int>(d.rows.size())) {
      const int c = CompareText(d.rows[static_cast<size_t>(at)].cells[0].text, row.cells[0].text);
      // Stops at the first row that belongs after the new one, so equal texts keep the order of
      // insertion. Ascending, "b" put into "a", "c" passes "a" and stops at index 1.
      if (down ? c < 0 : c > 0) break;
      ++at;
    }
  }
  d.rows.insert(d.rows.begin() + at, std::move(row));
  // The anchor and the insert mark keep pointing at the same rows after the shift.
  if (d.anchor >= at) ++d.anchor;
  if (d.mark.iItem >= at) ++d.mark.iItem;
  // The scroll bars are not touched here. WM_PAINT brings them up to date, so filling a list does
  // not recompute them for each row.
  InvalidateRect(hwnd, nullptr, TRUE);
  NMLISTVIEW n{};
  n.iItem = at;
  // The new row was moved into the vector, so its param is read from there.
  n.lParam = d.rows[static_cast<size_t>(at)].param;
  Notify(hwnd, LVN_INSERTITEM, &n.hdr);
  return at;
}

template <typename Item>
LRESULT SetItem(HWND hwnd, ListData& d, const Item* item) {
  if (!item || item->iItem < 0 || item->iItem >= static_cast<int>(d.rows.size())) return FALSE;
  Row& row = d.rows[static_cast<size_t>(item->iItem)];
  if (item->iSubItem < 0 || item->iSubItem >= std::max(1, ColumnCount(d))) return FALSE;
  // Cells appear on demand, for rows that hold fewer than there are columns.
  if (static_cast<int>(row.cells.size()) <= item->iSubItem) row.cells.resize(static_cast<size_t>(item->iSubItem) + 1);
  if (item->mask & LVIF_TEXT) {
    Cell& cell = row.cells[static_cast<size_t>(item->iSubItem)];
    cell.text = TextIn(*item, cell.callback);
  }
  // Param, image, indent and state belong to the item as a whole, so they are taken only with
  // subitem 0.
  if (item->iSubItem == 0) {
    if (item->mask & LVIF_PARAM) row.param = item->lParam;
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
  }
  const int i = item->iItem;
  // Runs after the last use of row, because the notifications may change the vector. A veto from
  // the parent leaves the state as it was, yet the call still returns TRUE.
  if ((item->mask & LVIF_STATE) && item->iSubItem == 0) ChangeState(hwnd, d, i, item->state, item->stateMask);
  InvalidateRow(hwnd, d, i);
  return TRUE;
}

template <typename Item>
LRESULT GetItem(HWND hwnd, ListData& d, Item* item) {
  if (!item || item->iItem < 0 || item->iItem >= static_cast<int>(d.rows.size())) return FALSE;
  const int i = item->iItem;
  if (item->mask & LVIF_TEXT) {
    // The text comes first because the parent may delete rows while supplying it. The index is
    // checked again before the reference to the row is taken.
    const std::u16string text = CellText(hwnd, d, i, item->iSubItem);
    if (i >= static_cast<int>(d.rows.size())) return FALSE;
    CopyOut(text, item->pszText, item->cchTextMax);
  }
  const Row& row = d.rows[static_cast<size_t>(i)];
  if (item->mask & LVIF_PARAM) item->lParam = row.param;
  if (item->mask & LVIF_IMAGE) item->iImage = row.image;
  if (item->mask & LVIF_INDENT) item->iIndent = row.indent;
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  return TRUE;
}

template <typename Column_>
LRESULT SetColumn(HWND hwnd, ListData& d, int i, const Column_* col, bool insert) {
  HeaderData* hd = HeaderOf(d);
  if (!col || !hd) return -1;
  const int n = static_cast<int>(hd->columns.size());
  // An insertion index is brought into range, so 5 with two columns present becomes 2; changing a
  // column needs an index that exists.
  if (insert) i = std::clamp(i, 0, n);
  else if (i < 0 || i >= n) return FALSE;
  // A change starts from the present column, so fields not named in the mask keep their values.
  Column c = insert ? Column{} : hd->columns[static_cast<size_t>(i)];
  if (col->mask & LVCF_TEXT) {
    if constexpr (std::is_same_v<Column_, LVCOLUMNA>) c.text = col->pszText ? qv::U16FromCodePage(CP_ACP, col->pszText) : u"";
    else c.text = col->pszText ? FromPtr(col->pszText) : u"";
  }
  if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx);
  // Only the justification is taken, so sort marks and bitmap flags set through the header
  // survive.
  if (col->mask & LVCF_FMT) c.fmt = (c.fmt & ~3) | (col->fmt & 3);
  if (insert) {
    hd->columns.insert(hd->columns.begin() + i, c);
    // Cells follow the columns: an empty cell is inserted so later texts move right with their
    // columns, and shorter rows are extended to reach it. A new column 0 leaves the cells alone,
    // as cell 0 is the item's own text.
    for (Row& r : d.rows)
      if (i < static_cast<int>(r.cells.size()) && i > 0) r.cells.insert(r.cells.begin() + i, Cell{});
      else if (i > 0) r.cells.resize(static_cast<size_t>(i) + 1);
  } else {
    hd->columns[static_cast<size_t>(i)] = c;
  }
  InvalidateRect(d.header, nullptr, TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
  SyncBar(hwnd, d);
  return insert ? i : TRUE;
}

// Width that shows the longest text of a column with 12 pixels to spare. Every row is measured,
// and callback texts are asked of the parent for it. The column index must be valid.
int AutoWidth(HWND hwnd, ListData& d, int col, bool useHeader) {
  HeaderData* hd = HeaderOf(d);
  int w = 0;
  for (int i = 0; i < static_cast<int>(d.rows.size()); ++i) {
    w = std::max(w, TextWidth(hwnd, CellText(hwnd, d, i, col)) + 12);
    if (i >= static_cast<int>(d.rows.size())) break;
  }
  // The first column also has to hold the images in front of the label; the first row's layout
  // stands for all.
  if (col == 0 && !d.rows.empty()) {
    const RowParts p = PartsOf(hwnd, d, 0);
    w += p.label.left - RowRect(hwnd, d, 0).left;
  }
  if (useHeader && hd) {
    const auto& c = hd->columns[static_cast<size_t>(col)];
    w = std::max(w, TextWidth(hwnd, c.text) + 12);
    // Sizing the last column to its header also stretches it to the client's edge: a client of 500
    // with 300 pixels of columns before it gives at least 200.
    if (col == static_cast<int>(hd->columns.size()) - 1) {
      RECT client;
      GetClientRect(hwnd, &client);
      int before = 0;
      for (int k = 0; k < col; ++k) before += hd->columns[static_cast<size_t>(k)].width;
      w = std::max<int>(w, client.right - before);
    }
  }
  return w;
}

// Searches the rows after start and returns the first match or -1. When both a param and a string
// are asked for, a row must match both.
template <typename Find>
LRESULT FindItem(HWND hwnd, ListData& d, int start, const Find* f) {
  if (!f) return -1;
  const int n = static_cast<int>(d.rows.size());
  std::u16string want;
  if (f->flags & (LVFI_STRING | LVFI_PARTIAL)) {
    if (!f->psz) return -1;
    if constexpr (std::is_same_v<Find, LVFINDINFOA>) want = qv::U16FromCodePage(CP_ACP, f->psz);
    else want = FromPtr(f->psz);
  }
  // A start of -1 therefore begins with row 0. With five rows, start 3 and wrapping, the order is
  // 4, 0, 1, 2, 3, so the start row comes last.
  const int from = start + 1;
  for (int step = 0; step < n; ++step) {
    int i = from + step;
    if (i >= n) {
      if (!(f->flags & LVFI_WRAP)) break;
      i -= n;
    }
    if (i < 0) continue;
    if ((f->flags & LVFI_PARAM) && d.rows[static_cast<size_t>(i)].param != f->lParam) continue;
    if (f->flags & (LVFI_STRING | LVFI_PARTIAL)) {
      const std::u16string text = CellText(hwnd, d, i, 0);
      // The parent may have deleted rows while supplying the text; the search then gives up.
      if (i >= static_cast<int>(d.rows.size())) return -1;
      if (f->flags & LVFI_PARTIAL) {
        // Compares only as many characters as were asked for, ignoring case, so "ab" finds "Abc".
        if (text.size() < want.size() || CompareNoCase(std::u16string_view(text).substr(0, want.size()), want) != 0) continue;
      } else if (CompareNoCase(text, want) != 0) {
        continue;
      }
    }
    return i;
  }
  return -1;
}

LRESULT NextItem(HWND hwnd, ListData& d, int start, UINT flags) {
  const int n = static_cast<int>(d.rows.size());
  // All the state bits asked for must be set. With none asked for every row matches, and the
  // result is simply the neighbour, which is how the arrow keys use it.
  UINT want = 0;
  if (flags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
  if (flags & LVNI_SELECTED) want |= LVIS_SELECTED;
  if (flags & LVNI_CUT) want |= LVIS_CUT;
  if (flags & LVNI_DROPHILITED) want |= LVIS_DROPHILITED;
  int step = 1;
  // In icon view, above and below move by a whole grid line: with 4 cells across, below item 5 is
  // item 9.
  if (flags & LVNI_ABOVE) step = IsIconView(hwnd) ? -IconColumns(hwnd, d) : -1;
  else if (flags & LVNI_BELOW) step = IsIconView(hwnd) ? IconColumns(hwnd, d) : 1;
  // The start row itself is not considered. A negative start begins at the first row, or at the
  // last when searching upwards.
  int i = start < 0 ? (step > 0 ? 0 : n - 1) : start + step;
  for (; i >= 0 && i < n; i += step)
    if ((d.rows[static_cast<size_t>(i)].state & want) == want) return i;
  return -1;
}

// Builds the drag picture from an item's icon and label, or returns null for a bad index. When
// origin is given it receives the picture's top left corner in screen coordinates.
HIMAGELIST DragImage(HWND hwnd, ListData& d, int i, POINT* origin) {
  if (i < 0 || i >= static_cast<int>(d.rows.size())) return nullptr;
  const RowParts p = PartsOf(hwnd, d, i);
  const RECT r{p.icon.left, p.label.top, p.label.right, p.label.bottom};
  HIMAGELIST icons = IsIconView(hwnd) ? d.normal : d.small;
  const int image = d.rows[static_cast<size_t>(i)].image;
  HIMAGELIST list = ItemDragImage(hwnd, icons, image, CellText(hwnd, d, i, 0), p.label.left - r.left + 2, r.right - r.left,
                                  r.bottom - r.top);
  if (origin) {
    POINT o{r.left, r.top};
    ClientToScreen(hwnd, &o);
    *origin = o;
  }
  return list;
}

// Shared by click, double click and right click. The item is -1 when the mouse was over none, and
// only the shift and control bits of keys are passed on.
void NotifyClick(HWND hwnd, UINT code, int item, int sub, POINT pt, WPARAM keys) {
  NMITEMACTIVATE n{};
  n.iItem = item;
  n.iSubItem = sub;
  n.ptAction = pt;
  n.uKeyFlags = static_cast<UINT>(keys & (MK_SHIFT | MK_CONTROL));
  Notify(hwnd, code, &n.hdr);
}

// State image 1 is the clear box and 2 the ticked one, so 2 becomes 1 and anything else, 0
// included, becomes 2. Going through ChangeState lets the parent refuse the tick.
void ToggleCheck(HWND hwnd, ListData& d, int i) {
  const UINT s = (d.rows[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK) >> 12;
  ChangeState(hwnd, d, i, INDEXTOSTATEIMAGEMASK(s == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

}  // namespace

namespace qv::platform::ui {

LRESULT HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HeaderData* h = DataAs<HeaderData>(hwnd);
  if (!h) return 0;
  const int n = static_cast<int>(h->columns.size());
  switch (msg) {
    case HDM_GETITEMCOUNT: return n;
    case HDM_GETITEMRECT: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= n || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ColumnRect(*h, i, kHeaderHeight);
      return TRUE;
    }
    case HDM_GETITEMW:
    case HDM_SETITEMW: {
      auto* item = reinterpret_cast<HDITEMW*>(lParam);
      const int i = static_cast<int>(wParam);
      if (!item || i < 0 || i >= n) return FALSE;
      Column& c = h->columns[static_cast<size_t>(i)];
      if (msg == HDM_SETITEMW) {
        if ((item->mask & HDI_TEXT) && item->pszText) c.text = FromPtr(item->pszText);
        if (item->mask & HDI_WIDTH) c.width = std::max(0, item->cxy);
        // Replaces all format bits, which is how a parent puts on or takes off a sort mark.
        if (item->mask & HDI_FORMAT) c.fmt = item->fmt;
        if (item->mask & HDI_LPARAM) c.param = item->lParam;
        if (item->mask & HDI_BITMAP) c.bitmap = item->hbm;
        InvalidateRect(hwnd, nullptr, TRUE);
        // The rows are laid out with these widths, so the list view has to be repainted together
        // with its header.
        if (HWND list = GetParent(hwnd)) InvalidateRect(list, nullptr, TRUE);
        return TRUE;
      }
      if (item->mask & HDI_TEXT) CopyOut(c.text, item->pszText, item->cchTextMax);
      if (item->mask & HDI_WIDTH) item->cxy = c.width;
      if (item->mask & HDI_FORMAT) item->fmt = c.fmt | HDF_STRING;
      if (item->mask & HDI_LPARAM) item->lParam = c.param;
      if (item->mask & HDI_BITMAP) item->hbm = c.bitmap;
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a second press soon after the first is a press too
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (int i = 0; i < n; ++i) {
        const RECT r = ColumnRect(*h, i, kHeaderHeight);
        if (!PtInRect(&r, pt)) continue;
        NMHEADERW nh{};
        nh.iItem = i;
        // Goes to the list view, whose WM_NOTIFY handler passes it to its own parent as
        // LVN_COLUMNCLICK.
        Notify(hwnd, HDN_ITEMCLICKW, &nh.hdr);
        break;
      }
      return 0;
    }
    // DrawHeader fills the whole client itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, DrawHeader); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListData* d = DataAs<ListData>(hwnd);
  if (!d) return 0;
  // The scroll bar's thumb, while dragged, takes the mouse before the rows do.
  if ((msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) && ScrollBarMouse(hwnd, msg, wParam, lParam)) return 0;
  // The count as the message arrives. Code that runs after a notification reads rows.size() again,
  // because the parent may have changed the rows.
  const int n = static_cast<int>(d->rows.size());
  switch (msg) {
    case WM_CREATE:
      d->header = CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD | (IsReport(hwnd) ? WS_VISIBLE : 0), 0, 0, 1, kHeaderHeight,
                                  hwnd, nullptr, nullptr, nullptr);
      LayoutHeader(hwnd, *d);
      return 0;
    // A style change can switch the view or hide the header, so it is laid out afresh just like a
    // new size.
    case WM_SIZE:
    case WM_STYLECHANGED:
      SyncBar(hwnd, *d);
      LayoutHeader(hwnd, *d);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
      d->rowHeight = 0;
      if (d->header) SendMessageW(d->header, WM_SETFONT, wParam, lParam);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case LVM_GETITEMCOUNT: return n;
    // Only a hint to reserve memory, capped at 100000 rows; no rows are created and the item count
    // stays the same.
    case LVM_SETITEMCOUNT: d->rows.reserve(std::min<size_t>(wParam, 100000)); return TRUE;
    case LVM_INSERTITEMW: return InsertItem(hwnd, *d, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_INSERTITEMA: return InsertItem(hwnd, *d, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_SETITEMW: return SetItem(hwnd, *d, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMA: return SetItem(hwnd, *d, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMW: return GetItem(hwnd, *d, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_GETITEMA: return GetItem(hwnd, *d, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTW:
    case LVM_SETITEMTEXTA: {
      if (!lParam) return FALSE;
      if (msg == LVM_SETITEMTEXTW) {
        // Works on a copy, so the caller's record is not altered. The item index comes from
        // wParam, and the mask is forced to text because callers need not fill it in for this
        // message.
        LVITEMW item = *reinterpret_cast<const LVITEMW*>(lParam);
        item.iItem = static_cast<int>(wParam);
        item.mask = LVIF_TEXT;
        return SetItem(hwnd, *d, &item);
      }
      LVITEMA item = *reinterpret_cast<const LVITEMA*>(lParam);
      item.iItem = static_cast<int>(wParam);
      item.mask = LVIF_TEXT;
      return SetItem(hwnd, *d, &item);
    }
    case LVM_GETITEMTEXTW:
    case LVM_GETITEMTEXTA: {
      const int i = static_cast<int>(wParam);
      if (!lParam || i < 0 || i >= n) return 0;
      // The wide and narrow records have the same layout up to this field, so it can be read
      // before the format is told apart.
      const int sub = reinterpret_cast<const LVITEMW*>(lParam)->iSubItem;
      const std::u16string text = CellText(hwnd, *d, i, sub);
      if (msg == LVM_GETITEMTEXTW) {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        return CopyOut(text, item->pszText, item->cchTextMax);
      }
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      return CopyOut(text, item->pszText, item->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item) return FALSE;
      const int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
      // An index of -1 applies the state to every row.
      if (i == -1) {
        for (int k = 0; k < n; ++k) ChangeState(hwnd, *d, k, item->state, item->stateMask);
        return TRUE;
      }
      if (i < 0 || i >= n) return FALSE;
      ChangeState(hwnd, *d, i, item->state, item->stateMask);
      // Selecting a row from the program also makes it the start of a later shift-click.
      if (item->stateMask & item->state & LVIS_SELECTED) d->anchor = i;
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      const int i = static_cast<int>(wParam);
      return i >= 0 && i < n ? d->rows[static_cast<size_t>(i)].state & static_cast<UINT>(lParam) : 0;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(d->rows.begin(), d->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: return NextItem(hwnd, *d, static_cast<int>(static_cast<LONG_PTR>(wParam)), LOWORD(lParam));
    case LVM_DELETEITEM: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= n) return FALSE;
      NMLISTVIEW nl{};
      nl.iItem = i;
      nl.lParam = d->rows[static_cast<size_t>(i)].param;
      // Sent while the row still exists, so that the parent can look at it and release what its
      // param stands for.
      Notify(hwnd, LVN_DELETEITEM, &nl.hdr);
      if (i >= static_cast<int>(d->rows.size())) return FALSE;
      d->rows.erase(d->rows.begin() + i);
      // Removing the anchor row leaves no anchor; one further down moves up with its row.
      if (d->anchor == i) d->anchor = -1;
      else if (d->anchor > i) --d->anchor;
      if (d->hot == i) d->hot = -1;
      // Only keeps top within the remaining rows; SyncBar does the exact fit to a full page at the
      // next paint.
      d->top = std::clamp(d->top, 0, std::max(0, static_cast<int>(d->rows.size()) - 1));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nl{};
      nl.iItem = -1;
      // A non-zero answer means the parent does not want an LVN_DELETEITEM for each row. The rows
      // are cleared either way, after the notifications.
      if (!Notify(hwnd, LVN_DELETEALLITEMS, &nl.hdr))
        for (size_t i = 0; i < d->rows.size(); ++i) {
          nl.iItem = static_cast<int>(i);
          nl.lParam = d->rows[i].param;
          Notify(hwnd, LVN_DELETEITEM, &nl.hdr);
        }
      d->rows.clear();
      d->anchor = d->hot = -1;
      d->top = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_INSERTCOLUMNW: return SetColumn(hwnd, *d, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam), true);
    case LVM_INSERTCOLUMNA: return SetColumn(hwnd, *d, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam), true);
    case LVM_SETCOLUMNW: return SetColumn(hwnd, *d, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam), false);
    case LVM_SETCOLUMNA: return SetColumn(hwnd, *d, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam), false);
    case LVM_GETCOLUMNW: {
      auto* col = reinterpret_cast<LVCOLUMNW*>(lParam);
      HeaderData* hd = HeaderOf(*d);
      const int i = static_cast<int>(wParam);
      if (!col || !hd || i < 0 || i >= static_cast<int>(hd->columns.size())) return FALSE;
      const Column& c = hd->columns[static_cast<size_t>(i)];
      if (col->mask & LVCF_TEXT) CopyOut(c.text, col->pszText, col->cchTextMax);
      if (col->mask & LVCF_WIDTH) col->cx = c.width;
      if (col->mask & LVCF_FMT) col->fmt = c.fmt & 3;
      if (col->mask & LVCF_SUBITEM) col->iSubItem = i;
      return TRUE;
    }
    case LVM_DELETECOLUMN: {
      HeaderData* hd = HeaderOf(*d);
      const int i = static_cast<int>(wParam);
      if (!hd || i < 0 || i >= static_cast<int>(hd->columns.size())) return FALSE;
      hd->columns.erase(hd->columns.begin() + i);
      // Each row loses the matching cell so that later texts stay under their columns. Deleting
      // column 0 keeps cell 0, the item's own text.
      for (Row& r : d->rows)
        if (i > 0 && i < static_cast<int>(r.cells.size())) r.cells.erase(r.cells.begin() + i);
      InvalidateRect(d->header, nullptr, TRUE);
      InvalidateRect(hwnd, nullptr, TRUE);
      SyncBar(hwnd, *d);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      HeaderData* hd = HeaderOf(*d);
      const int i = static_cast<int>(wParam);
      // Outside report view there is one column, as wide as a grid cell.
      if (!IsReport(hwnd)) return i == 0 ? d->spacing.cx : 0;
      return hd && i >= 0 && i < static_cast<int>(hd->columns.size()) ? hd->columns[static_cast<size_t>(i)].width : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      HeaderData* hd = HeaderOf(*d);
      const int i = static_cast<int>(wParam);
      if (!hd || i < 0 || i >= static_cast<int>(hd->columns.size())) return FALSE;
      // The width travels in the low word and must be sign-extended, because the two automatic
      // sizes are negative codes.
      const int w = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
      hd->columns[static_cast<size_t>(i)].width =
          w == LVSCW_AUTOSIZE || w == LVSCW_AUTOSIZE_USEHEADER ? AutoWidth(hwnd, *d, i, w == LVSCW_AUTOSIZE_USEHEADER) : std::max(0, w);
      InvalidateRect(d->header, nullptr, TRUE);
      InvalidateRect(hwnd, nullptr, TRUE);
      SyncBar(hwnd, *d);
      return TRUE;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(d->header);
    case LVM_SETIMAGELIST: {
      HIMAGELIST list = reinterpret_cast<HIMAGELIST>(lParam);
      HIMAGELIST* slot = wParam == LVSIL_NORMAL ? &d->normal : wParam == LVSIL_SMALL ? &d->small : wParam == LVSIL_STATE ? &d->stateList : nullptr;
      if (!slot) return 0;
      HIMAGELIST before = *slot;
      *slot = list;
      // The row height depends on the small and state images, so it is worked out anew.
      d->rowHeight = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(before);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL ? d->normal : wParam == LVSIL_SMALL ? d->small : wParam == LVSIL_STATE ? d->stateList : nullptr);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD before = d->exStyle;
      // A mask of 0 means all bits, so the new style then replaces the old one completely.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      d->exStyle = (d->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(hwnd, nullptr, TRUE);
      return before;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return d->exStyle;
    case LVM_SETBKCOLOR: d->bk = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETBKCOLOR: return d->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : d->bk;
    case LVM_SETTEXTCOLOR: d->text = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTCOLOR: return d->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : d->text;
    case LVM_SETTEXTBKCOLOR: d->textBk = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTBKCOLOR: return d->textBk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : d->textBk;
    case LVM_GETSTRINGWIDTHW: return lParam ? TextWidth(hwnd, FromPtr(reinterpret_cast<LPCWSTR>(lParam))) : 0;
    case LVM_GETSTRINGWIDTHA:
      return lParam ? TextWidth(hwnd, qv::U16FromCodePage(CP_ACP, reinterpret_cast<const char*>(lParam))) : 0;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      return hit ? HitTest(hwnd, *d, *hit) : -1;
    }
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      const int i = static_cast<int>(wParam);
      if (!r || i < 0 || i >= n) return FALSE;
      const RowParts p = PartsOf(hwnd, *d, i);
      // The caller puts the code of the part it wants into the left field, which is then
      // overwritten with the answer.
      switch (r->left) {
        case LVIR_ICON: *r = p.icon; break;
        case LVIR_LABEL: *r = p.label; break;
        case LVIR_SELECTBOUNDS: *r = RECT{p.icon.left, p.label.top, p.label.right, p.label.bottom}; break;
        default: *r = RowRect(hwnd, *d, i);
      }
      return TRUE;
    }
    case LVM_GETTOPINDEX: return IsReport(hwnd) ? d->top : 0;
    case LVM_GETCOUNTPERPAGE: return IsReport(hwnd) ? PerPage(hwnd, *d) : n;
    case LVM_ENSUREVISIBLE: EnsureVisible(hwnd, *d, static_cast<int>(wParam)); return TRUE;
    case LVM_SCROLL: {
      // Report view scrolls by whole rows; pixels sideways.
      if (IsReport(hwnd)) {
        // The distance comes in pixels and is cut to whole rows: 45 pixels at 20 a row scroll 2
        // rows, and less than a row scrolls none.
        const int rows = static_cast<int>(lParam) / RowHeight(hwnd, *d);
        d->top = std::clamp(d->top + rows, 0, std::max(0, n - PerPage(hwnd, *d)));
        d->scrollX = std::max(0, d->scrollX + static_cast<int>(static_cast<LONG_PTR>(wParam)));
        SyncBar(hwnd, *d);
        LayoutHeader(hwnd, *d);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case WM_VSCROLL:
      if (IsReport(hwnd)) ScrollTo(hwnd, *d, ScrollTarget(wParam, d->top, PerPage(hwnd, *d), n));
      return 0;
    case WM_HSCROLL:
      if (IsReport(hwnd)) {
        RECT c;
        GetClientRect(hwnd, &c);
        // last is the greatest sideways position, so the total handed to ScrollTarget is last +
        // page, which is never less than one page.
        const int page = std::max<int>(1, c.right), last = std::max(0, ColumnsWidth(*d) - page);
        switch (LOWORD(wParam)) {
          // A horizontal bar's left and right arrows send the codes of up and down.
          case SB_LINEUP: ScrollSideways(hwnd, *d, d->scrollX - SidewaysLine(hwnd)); break;
          case SB_LINEDOWN: ScrollSideways(hwnd, *d, d->scrollX + SidewaysLine(hwnd)); break;
          default: ScrollSideways(hwnd, *d, ScrollTarget(wParam, d->scrollX, page, last + page)); break;
        }
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (IsReport(hwnd)) ScrollTo(hwnd, *d, std::clamp(d->top + WheelLines(wParam), 0, std::max(0, n - PerPage(hwnd, *d))));
      return 0;
    case LVM_REDRAWITEMS: {
      for (int i = std::max(0, static_cast<int>(wParam)); i <= static_cast<int>(lParam) && i < n; ++i) InvalidateRow(hwnd, *d, i);
      return TRUE;
    }
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      const LPARAM extra = static_cast<LPARAM>(wParam);
      // A copy is sorted, so the list keeps its old order, whole, while the parent's function
      // runs. The function gets the params of two rows and not their indexes; rows it calls equal
      // keep their order.
      std::vector<Row> rows = d->rows;
      std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return compare(a.param, b.param, extra) < 0; });
      d->rows = std::move(rows);
      // The sort moves rows to other indexes, so the anchor is set to the focused row, or to none.
      d->anchor = Focused(*d);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETHOTITEM: {
      const int before = d->hot;
      // The old and the new hot row are both repainted, one to lose the underline and one to gain
      // it.
      InvalidateRow(hwnd, *d, before);
      d->hot = static_cast<int>(static_cast<LONG_PTR>(wParam));
      InvalidateRow(hwnd, *d, d->hot);
      return before;
    }
    case LVM_GETHOTITEM: return d->hot;
    case LVM_SETICONSPACING: {
      const LRESULT before = MAKELONG(d->spacing.cx, d->spacing.cy);
      const int cx = static_cast<SHORT>(LOWORD(lParam)), cy = static_cast<SHORT>(HIWORD(lParam));
      // Zero or negative sizes bring back the default spacing.
      d->spacing = SIZE{cx > 0 ? cx : 75, cy > 0 ? cy : 70};
      InvalidateRect(hwnd, nullptr, TRUE);
      return before;
    }
    case LVM_FINDITEMW: return FindItem(hwnd, *d, static_cast<int>(static_cast<LONG_PTR>(wParam)), reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_FINDITEMA: return FindItem(hwnd, *d, static_cast<int>(static_cast<LONG_PTR>(wParam)), reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_SETINSERTMARK: {
      const auto* m = reinterpret_cast<const LVINSERTMARK*>(lParam);
      if (!m || m->cbSize != sizeof(LVINSERTMARK)) return FALSE;
      // Repaints the row the old mark was on before it is replaced, so that no line is left
      // behind.
      InvalidateRow(hwnd, *d, d->mark.iItem);
      d->mark = *m;
      InvalidateRow(hwnd, *d, d->mark.iItem);
      return TRUE;
    }
    case LVM_GETINSERTMARK: {
      auto* m = reinterpret_cast<LVINSERTMARK*>(lParam);
      if (!m || m->cbSize != sizeof(LVINSERTMARK)) return FALSE;
      *m = d->mark;
      return TRUE;
    }
    case LVM_CREATEDRAGIMAGE: return reinterpret_cast<LRESULT>(DragImage(hwnd, *d, static_cast<int>(wParam), reinterpret_cast<POINT*>(lParam)));
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr && hdr->hwndFrom == d->header && hdr->code == HDN_ITEMCLICKW && !(StyleOf(hwnd) & LVS_NOSORTHEADER)) {
        NMLISTVIEW nl{};
        // A column click concerns no item, so iItem is -1 and the column is given as the subitem.
        nl.iItem = -1;
        nl.iSubItem = reinterpret_cast<const NMHEADERW*>(lParam)->iItem;
        Notify(hwnd, LVN_COLUMNCLICK, &nl.hdr);
      }
      return 0;
    }
    // Without this a dialog would take the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      LVHITTESTINFO hit{};
      hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int i = HitTest(hwnd, *d, hit);
      // The first press has already made the selection. No new press is recorded here, so the
      // release that follows sends no NM_CLICK.
      if (msg == WM_LBUTTONDBLCLK) {
        NotifyClick(hwnd, NM_DBLCLK, i, hit.iSubItem, hit.pt, wParam);
        return 0;
      }
      // A press on the check box toggles it and leaves selection and focus as they are.
      if (i >= 0 && msg == WM_LBUTTONDOWN && hit.flags == LVHT_ONITEMSTATEICON && (d->exStyle & LVS_EX_CHECKBOXES)) {
        ToggleCheck(hwnd, *d, i);
      } else if (i >= 0) {
        // A right click on a selected row keeps the selection.
        if (!(msg == WM_RBUTTONDOWN && (d->rows[static_cast<size_t>(i)].state & LVIS_SELECTED))) UserSelect(hwnd, *d, i, wParam);
      } else if (!(wParam & (MK_SHIFT | MK_CONTROL))) {
        // A press on empty space clears the selection, unless shift or control is held.
        SelectOnly(hwnd, *d, -1);
      }
      if (msg == WM_LBUTTONDOWN) {
        d->pressed = true;
        d->pressAt = hit.pt;
        d->pressRow = i;
        d->dragging = false;
        // With the capture, the release reaches this window even when the mouse has left it.
        SetCapture(hwnd);
      } else {
        d->rightPressed = true;
        NotifyClick(hwnd, NM_RCLICK, i, hit.iSubItem, hit.pt, wParam);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!d->pressed || d->dragging || d->pressRow < 0 || !(wParam & MK_LBUTTON)) return 0;
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The mouse must move past the system's drag distance on at least one axis; a smaller
      // movement still counts as a click.
      if (std::abs(pt.x - d->pressAt.x) <= GetSystemMetrics(SM_CXDRAG) && std::abs(pt.y - d->pressAt.y) <= GetSystemMetrics(SM_CYDRAG))
        return 0;
      // Set before the notification, so that mouse moves arriving while the parent handles it do
      // not begin a second drag.
      d->dragging = true;
      NMLISTVIEW nl{};
      nl.iItem = d->pressRow;
      // The drag is reported from where the button went down, not from where the movement was
      // noticed.
      nl.ptAction = d->pressAt;
      nl.lParam = d->rows[static_cast<size_t>(d->pressRow)].param;
      Notify(hwnd, LVN_BEGINDRAG, &nl.hdr);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!d->pressed) return 0;
      d->pressed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      // A press that became a drag ends without a click. Otherwise the press point is tested, so
      // the click belongs to the place where the button went down.
      if (!d->dragging) {
        LVHITTESTINFO hit{};
        hit.pt = d->pressAt;
        const int i = HitTest(hwnd, *d, hit);
        NotifyClick(hwnd, NM_CLICK, i, hit.iSubItem, hit.pt, wParam);
      }
      d->dragging = false;
      return 0;
    }
    // When another window takes the capture, the press is dropped, and a later release sends no
    // click.
    case WM_CAPTURECHANGED: d->pressed = false; return 0;
    case WM_KEYDOWN: {
      NMLVKEYDOWN k{};
      k.wVKey = static_cast<WORD>(wParam);
      Notify(hwnd, LVN_KEYDOWN, &k.hdr);
      // The parent may have destroyed the window or emptied the list in its key handler.
      if (!IsWindow(hwnd) || d->rows.empty()) return 0;
      // With no focused row the keys count from row 0, so the down arrow then goes to row 1.
      const int f = std::max(0, Focused(*d));
      int to = -1;
      switch (wParam) {
        case VK_UP: to = static_cast<int>(NextItem(hwnd, *d, f, LVNI_ABOVE)); break;
        case VK_DOWN: to = static_cast<int>(NextItem(hwnd, *d, f, LVNI_BELOW)); break;
        case VK_LEFT:
        case VK_RIGHT:
          if (IsIconView(hwnd)) {
            // May run one step past either end; the range check after the switch drops such a
            // target.
            to = wParam == VK_LEFT ? f - 1 : f + 1;
            break;
          }
          // A report's rows have no neighbours sideways: the arrows scroll its columns.
          if (IsReport(hwnd)) ScrollSideways(hwnd, *d, d->scrollX + (wParam == VK_LEFT ? -1 : 1) * SidewaysLine(hwnd));
          return 0;
        case VK_HOME: to = 0; break;
        case VK_END: to = static_cast<int>(d->rows.size()) - 1; break;
        case VK_PRIOR: to = std::max(0, f - PerPage(hwnd, *d)); break;
        case VK_NEXT: to = std::min(static_cast<int>(d->rows.size()) - 1, f + PerPage(hwnd, *d)); break;
        case VK_SPACE:
          if (d->exStyle & LVS_EX_CHECKBOXES) ToggleCheck(hwnd, *d, f);
          return 0;
        case VK_RETURN: {
          NMHDR h{};
          Notify(hwnd, NM_RETURN, &h);
          return 0;
        }
        default: return 0;
      }
      if (to < 0 || to >= static_cast<int>(d->rows.size())) return 0;
      WPARAM keys = 0;
      if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
      // Control moves only the focus; the selection and the anchor stay as they are, even with
      // shift held.
      if (GetKeyState(VK_CONTROL) < 0) {
        ChangeState(hwnd, *d, to, LVIS_FOCUSED, LVIS_FOCUSED);
        EnsureVisible(hwnd, *d, to);
        return 0;
      }
      UserSelect(hwnd, *d, to, keys);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The highlight and the focus rectangle depend on whether the window has the focus, so
      // everything is repainted.
      InvalidateRect(hwnd, nullptr, TRUE);
      NMHDR h{};
      Notify(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &h);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      // Inserting and deleting rows only invalidates the window. The bars and the top row are
      // brought into line here, before DrawList relies on them.
      SyncBar(hwnd, *d);
      Paint(hwnd, DrawList);
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace qv::platform::ui
