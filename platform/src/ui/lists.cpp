// List boxes and combo boxes over one list of items (texts, data, selection).
#include <algorithm>

#include "ui/ui_internal.h"

namespace qv::platform::ui {
namespace {

// Combo boxes leave selected false and go by ListData::cur alone; in list boxes selected marks the
// highlighted rows.
struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// One per control, hung on its Window by Data. In a list box cur and the items' selected flags are
// separate facts: LB_SETCURSEL and UserSelect set both, while LB_SETCARETINDEX moves cur and
// leaves the flags as they are.
struct ListData : WindowData {
  std::vector<Item> items;
  int cur = -1;     // single selection, or the caret
  int anchor = -1;  // extended selection
  // Index of the item drawn first; ItemRect measures positions from it and SyncBar keeps it in
  // range.
  int top = 0;
  // In pixels, one height for every row. It stands until the parent answers WM_MEASUREITEM or a
  // set-height message replaces it.
  int itemHeight = 16;
  // Zero means not set; ItemRect then uses 100.
  int columnWidth = 0;
  int extent = 0;
  // In quarters of the average character width. Empty means a stop every 32 units.
  std::vector<int> tabs;
  bool dropped = false;
  // Acts as a minimum: CB_GETDROPPEDWIDTH answers with the window's own width when that is larger.
  int droppedWidth = 0;
  // Counted in UTF-16 units and checked only as characters are typed, in WM_CHAR.
  size_t editLimit = 0x7FFFFFFE;
};

// Makes the state on first use, so a message that comes before WM_CREATE finds it too. Null means
// there is no such window, or that its data belongs to another kind of control; both window
// procedures then answer 0.
ListData* Data(HWND hwnd) {
  Window* w = Find(hwnd, false);
  if (!w) return nullptr;
  if (!w->data) w->data = std::make_unique<ListData>();
  return dynamic_cast<ListData*>(w->data.get());
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

int Count(const ListData& d) { return static_cast<int>(d.items.size()); }

// Where a new text goes: at the end, or in order without case for sorted lists.
int Insert(ListData& d, int at, const std::u16string& text, bool sorted, ULONG_PTR data) {
  // A sorted insert ignores the index passed in. The scan steps over equal texts, so duplicates
  // keep their order of arrival: "b" put into "a", "B", "c" lands at 2.
  if (sorted) {
    at = 0;
    while (at < Count(d) && CompareNoCase(d.items[static_cast<size_t>(at)].text, text) <= 0) ++at;
  } else if (at < 0 || at > Count(d)) {
    // Only -1 asks for the end. With three items, 3 also appends, while 4 or -2 is refused and
    // nothing changes.
    if (at != -1) return -1;
    at = Count(d);
  }
  d.items.insert(d.items.begin() + at, Item{text, data, false});
  // Keeps cur on the same item: with cur 2, an insert at 2 makes it 3. With no selection cur is
  // -1, below any position, and stays so.
  if (d.cur >= at) ++d.cur;
  return at;
}

// Searches in a circle from the item after the given one and tries that one last. With four items
// and after = 2 the order is 3, 0, 1, 2, so a lone match is found again.
int FindText(const ListData& d, int after, const std::u16string& text, bool exact) {
  const int n = Count(d);
  if (n == 0) return -1;
  // An index outside the list starts the search at the top, and the remainder below never gets a
  // negative number: the first step is (-1 + 1) % n = 0.
  const int start = (after < -1 || after >= n) ? -1 : after;
  for (int step = 1; step <= n; ++step) {
    const int i = (start + step) % n;
    const std::u16string& t = d.items[static_cast<size_t>(i)].text;
    // The prefix match cuts the item's text to the length sought; substr stops at the end of a
    // shorter text, so short items need no check of their own.
    if (exact ? CompareNoCase(t, text) == 0 : CompareNoCase(std::u16string_view(t).substr(0, text.size()), text) == 0)
      return i;
  }
  return -1;
}

// The messages list boxes and combo boxes share, in each one's numbering.
struct Codes {
  UINT add, insert, remove, reset, count, getCur, setCur, getText, getTextLen, getData, setData, find, findExact,
      select, setHeight, getHeight;
  LRESULT err;
};
// Filled by position, so the order must follow the fields of Codes exactly. The message numbers
// share one type, and two swapped entries would still compile and answer the wrong messages.
constexpr Codes kListCodes{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
                           LB_GETCURSEL, LB_SETCURSEL,    LB_GETTEXT,      LB_GETTEXTLEN,   LB_GETITEMDATA,
                           LB_SETITEMDATA, LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_SETITEMHEIGHT,
                           LB_GETITEMHEIGHT, LB_ERR};
constexpr Codes kComboCodes{CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
                            CB_GETCURSEL, CB_SETCURSEL,    CB_GETLBTEXT,    CB_GETLBTEXTLEN, CB_GETITEMDATA,
                            CB_SETITEMDATA, CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_SETITEMHEIGHT,
                            CB_GETITEMHEIGHT, CB_ERR};

// False only for an owner-drawn control without its has-strings style. The items then carry just
// the application's value, and lParam of an add is that value, not a pointer to text.
bool HasStrings(DWORD style, bool combo) {
  const DWORD ownerDraw = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  const DWORD hasStrings = combo ? CBS_HASSTRINGS : LBS_HASSTRINGS;
  return !(style & ownerDraw) || (style & hasStrings);
}

// Asks the parent for a row height once, at creation. Variable-height controls take the same path,
// so their rows share one height as well.
void MeasureFirst(HWND hwnd, ListData& d, bool combo) {
  Window* w = Find(hwnd, false);
  const DWORD ownerDraw = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  if (!w || !(w->style & ownerDraw) || !w->parent) return;
  // Starts with the present height, so a parent that leaves the structure alone changes nothing; a
  // zero answer is ignored below.
  MEASUREITEMSTRUCT mi{combo ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(w->id), 0, 0,
                       static_cast<UINT>(d.itemHeight), 0};
  SendMessageW(w->parent, WM_MEASUREITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&mi));
  if (mi.itemHeight > 0) d.itemHeight = static_cast<int>(mi.itemHeight);
}

// True when the message was one of the shared ones; the answer in result.
bool Shared(HWND hwnd, ListData& d, const Codes& c, bool combo, UINT msg, WPARAM wParam, LPARAM lParam,
            LRESULT& result) {
  const DWORD style = StyleOf(hwnd);
  const bool strings = HasStrings(style, combo);
  const bool sorted = (style & (combo ? CBS_SORT : LBS_SORT)) != 0;
  // These two read lParam in the way the style calls for: a string pointer with value 0, or a bare
  // value with empty text. They are lambdas so that lParam is taken as a pointer only in the
  // messages where it is one.
  auto text = [&]() { return strings ? FromPtr(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string(); };
  auto data = [&]() { return strings ? 0 : static_cast<ULONG_PTR>(lParam); };
  const int n = Count(d);
  // Going through LONG_PTR keeps a wParam of -1 as -1, which insert takes as the end and find as
  // the top.
  const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (msg == c.add || msg == c.insert) {
    if (strings && !lParam) return result = c.err, true;
    // Only the add message sorts. An insert puts the item where the caller says, even in a sorted
    // control.
    result = Insert(d, msg == c.add ? -1 : index, text(), msg == c.add && sorted, data());
    if (result < 0) result = c.err;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
  }
  if (msg == c.remove) {
    if (index < 0 || index >= n) return result = c.err, true;
    d.items.erase(d.items.begin() + index);
    // Deleting the current item leaves none current, and deleting an earlier one moves cur down
    // with its item: cur 4 becomes 3 when item 2 goes.
    if (d.cur == index) d.cur = -1;
    else if (d.cur > index) --d.cur;
    InvalidateRect(hwnd, nullptr, TRUE);
    // Counts again, since n was taken before the erase.
    return result = Count(d), true;
  }
  if (msg == c.reset) {
    d.items.clear();
    // Contents and positions go; row height, tab stops and widths outlive a reset.
    d.cur = d.anchor = -1;
    d.top = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    return result = 0, true;
  }
  if (msg == c.count) return result = n, true;
  if (msg == c.getCur) return result = d.cur >= 0 && d.cur < n ? d.cur : c.err, true;
  // The length leaves out the closing null, so a caller's buffer for getText needs one unit more.
  // Without strings both messages give the size of the item value.
  if (msg == c.getTextLen) {
    if (index < 0 || index >= n) return result = c.err, true;
    return result = strings ? static_cast<LRESULT>(d.items[static_cast<size_t>(index)].text.size())
                            : static_cast<LRESULT>(sizeof(ULONG_PTR)),
           true;
  }
  if (msg == c.getText) {
    if (index < 0 || index >= n || !lParam) return result = c.err, true;
    const Item& it = d.items[static_cast<size_t>(index)];
    if (!strings) {
      *reinterpret_cast<ULONG_PTR*>(lParam) = it.data;
      return result = sizeof(ULONG_PTR), true;
    }
    // The message carries no buffer size: the caller must have made room for the whole text and
    // its null.
    auto* out = reinterpret_cast<WCHAR*>(lParam);
    std::copy(it.text.begin(), it.text.end(), out);
    out[it.text.size()] = 0;
    return result = static_cast<LRESULT>(it.text.size()), true;
  }
  if (msg == c.getData) {
    if (index < 0 || index >= n) return result = c.err, true;
    return result = static_cast<LRESULT>(d.items[static_cast<size_t>(index)].data), true;
  }
  if (msg == c.setData) {
    if (index < 0 || index >= n) return result = c.err, true;
    d.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
    return result = 0, true;
  }
  if (msg == c.find || msg == c.findExact || msg == c.select) {
    const std::u16string t = FromPtr(reinterpret_cast<LPCWSTR>(lParam));
    const int at = FindText(d, index, t, msg == c.findExact);
    // Sent as a message so that each control's own handler does the rest: the list box sets its
    // flags and scrolls, the combo box renews its text. The answer is the index found, whatever
    // that handler returns.
    if (msg == c.select && at >= 0) {
      SendMessageW(hwnd, c.setCur, static_cast<WPARAM>(at), 0);
    }
    return result = at >= 0 ? at : c.err, true;
  }
  if (msg == c.setHeight) {
    // wParam is not looked at, because there is one height for all rows. The lower bound also
    // keeps zero out of ItemRect, which divides by the height.
    if (lParam <= 0 || lParam > 255) return result = c.err, true;
    d.itemHeight = static_cast<int>(lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return result = 0, true;
  }
  if (msg == c.getHeight) return result = d.itemHeight, true;
  // Not a shared message; the caller goes on with its own switch.
  return false;
}

// Draws one row, or the field of a combo box. An owner-drawn control passes the whole job to its
// parent and adds nothing, not even a background or focus frame. Index -1 is allowed and gives an
// empty cell.
void DrawItem(HWND hwnd, HDC dc, ListData& d, int i, RECT r, bool combo, bool selected, bool focus) {
  Window* w = Find(hwnd, false);
  const DWORD ownerDraw = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  if (w && (w->style & ownerDraw) && w->parent) {
    // With nothing selected the combo box's field passes -1, which reaches the parent as the
    // largest UINT, with item value 0.
    DRAWITEMSTRUCT di{combo ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                      (selected ? ODS_SELECTED : 0u) | (focus ? ODS_FOCUS : 0u) | (combo && i == d.cur ? ODS_COMBOBOXEDIT : 0u),
                      hwnd, dc, r, i >= 0 && i < Count(d) ? d.items[static_cast<size_t>(i)].data : 0};
    SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&di));
    return;
  }
  // A disabled control shows its items in grey, none highlighted; a disabled combo box's field
  // takes the colour of read-only fields.
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  selected = selected && enabled;
  focus = focus && enabled;
  HBRUSH back = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  if (!enabled && combo) back = ControlColor(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, back);
  // Set after ControlColor has had the device context, so this colour is the one the text gets.
  SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkMode(dc, TRANSPARENT);
  if (i >= 0 && i < Count(d)) {
    const std::u16string& t = d.items[static_cast<size_t>(i)].text;
    RECT tr = r;
    tr.left += 2;
    if (!combo && (StyleOf(hwnd) & LBS_USETABSTOPS)) {
      // Stops are in quarters of the list font's average character width.
      int baseX = 0, baseY = 0;
      BaseUnits(ControlFont(hwnd), baseX, baseY);
      std::vector<INT> stops;
      // With an average width of 8, the default of 32 units gives 32 * 8 / 4 = 64 pixels.
      // TabbedTextOutW repeats a single stop across the line. The floor of 1 keeps stops positive,
      // as a negative one would mean right alignment.
      for (int u : d.tabs.empty() ? std::vector<int>{32} : d.tabs) stops.push_back(std::max(1, u * baseX / 4));
      // TabbedTextOutW has no vertical centring, so the offset is worked out from the font height:
      // 16 in a row of 20 starts 2 down.
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      TabbedTextOutW(dc, tr.left, tr.top + ((tr.bottom - tr.top) - tm.tmHeight) / 2, t.c_str(),
                     static_cast<int>(t.size()), static_cast<int>(stops.size()), stops.data(), tr.left);
    } else {
      // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter.
      DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  if (focus) DrawFocusRect(dc, &r);
}

}  // namespace

// ---- list box ------------------------------------------------------------------------------

namespace {

bool Multi(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// In client coordinates, counted from top. Multi-column lists fill downwards, then to the right:
// with a height of 64, rows of 16, width 100 and top 0, item 6 is in column 1, row 2, at {100, 32,
// 200, 48}. In a plain list, items before top get a negative y.
RECT ItemRect(HWND hwnd, ListData& d, int i) {
  RECT c;
  GetClientRect(hwnd, &c);
  if (StyleOf(hwnd) & LBS_MULTICOLUMN) {
    const int perColumn = std::max(1, (c.bottom - c.top) / d.itemHeight);
    const int width = d.columnWidth > 0 ? d.columnWidth : 100;
    const int col = (i - d.top) / perColumn, row = (i - d.top) % perColumn;
    return RECT{col * width, row * d.itemHeight, (col + 1) * width, (row + 1) * d.itemHeight};
  }
  const int y = (i - d.top) * d.itemHeight;
  return RECT{0, y, std::max<LONG>(c.right, d.extent), y + d.itemHeight};
}

// Rows that show whole in the list; multi-column lists, which scroll sideways, show them all.
int PerPage(HWND hwnd, const ListData& d) {
  // Since a page then covers every item, SyncBar's limit on top comes to 0 for these lists.
  if (StyleOf(hwnd) & LBS_MULTICOLUMN) return std::max(1, Count(d));
  RECT c;
  GetClientRect(hwnd, &c);
  // Never below 1, even in a window shorter than one row, so paging always moves.
  return std::max(1, static_cast<int>(c.bottom - c.top) / std::max(1, d.itemHeight));
}

// The first row kept within what the rows can fill, and the scroll bar (WS_VSCROLL lists: shown
// while the rows do not fit, or always with LBS_DISABLENOSCROLL) told where it is.
void SyncBar(HWND hwnd, ListData& d) {
  const DWORD style = StyleOf(hwnd);
  const int per = PerPage(hwnd, d), n = Count(d);
  const bool bar = (style & WS_VSCROLL) && !(style & LBS_MULTICOLUMN) && (n > per || (style & LBS_DISABLENOSCROLL));
  SetVerticalBar(hwnd, bar, n, per, d.top);
  // The bar takes no height: the rows that fit are the same with or without it.
  const int top = std::clamp(d.top, 0, std::max(0, n - per));
  // Deletions or a taller window can leave top too far down. With 8 items and 4 to a page the
  // limit is 4, so a top of 6 drops to 4, and the bar is told again because the first call carried
  // the old position.
  if (top != d.top) {
    d.top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
    SetVerticalBar(hwnd, bar, n, per, d.top);
  }
}

// Callers may pass a row past the last full page; SyncBar pulls it back. An unchanged top returns
// early and causes no repaint.
void ScrollTo(HWND hwnd, ListData& d, int top) {
  if (top == d.top) return;
  d.top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
  SyncBar(hwnd, d);
}

// Scrolls as little as shows row i whole.
void ShowItem(HWND hwnd, ListData& d, int i) {
  // An index outside the list is ignored, so -1 and an empty list need no check by the caller.
  if (i >= 0 && i < Count(d)) ScrollTo(hwnd, d, TopShowing(i, d.top, PerPage(hwnd, d)));
}

// Reached only from UserSelect. Messages that set the selection repaint without notifying, so a
// parent may change it from inside its own handler without being called again.
void SelChange(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, LBN_SELCHANGE);
}

// A user's choice of item i: with shift (extended) a range from the anchor, with control a
// toggle; multiple selection toggles.
void UserSelect(HWND hwnd, ListData& d, int i, bool shift, bool ctrl) {
  const DWORD style = StyleOf(hwnd);
  if (i < 0 || i >= Count(d) || (style & LBS_NOSEL)) return;
  if (style & LBS_MULTIPLESEL) {
    d.items[static_cast<size_t>(i)].selected = !d.items[static_cast<size_t>(i)].selected;
  } else if (style & LBS_EXTENDEDSEL) {
    // A range leaves the anchor where it was, so the next one turns about the same item: from
    // anchor 3, shift with 6 selects 3 to 6, and shift with 1 then selects 1 to 3. Control held as
    // well keeps what was selected before.
    if (shift && d.anchor >= 0) {
      if (!ctrl)
        for (auto& it : d.items) it.selected = false;
      const int a = std::min(d.anchor, i), b = std::max(d.anchor, i);
      for (int k = a; k <= b; ++k) d.items[static_cast<size_t>(k)].selected = true;
    } else if (ctrl) {
      d.items[static_cast<size_t>(i)].selected = !d.items[static_cast<size_t>(i)].selected;
      d.anchor = i;
    } else {
      for (auto& it : d.items) it.selected = false;
      d.items[static_cast<size_t>(i)].selected = true;
      d.anchor = i;
    }
  } else {
    for (auto& it : d.items) it.selected = false;
    d.items[static_cast<size_t>(i)].selected = true;
  }
  // Flags, caret and scroll position are all settled before the notification, because the parent
  // may query the list while handling it.
  d.cur = i;
  ShowItem(hwnd, d, i);
  SelChange(hwnd);
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListData* d = Data(hwnd);
  if (!d) return 0;
  const DWORD style = StyleOf(hwnd);
  LRESULT r = 0;
  if (msg == WM_CREATE) {
    MeasureFirst(hwnd, *d, false);
    return 0;
  }
  // Handled ahead of Shared, which leaves the set-selection message to each control. An index
  // outside the list, -1 included, clears the selection and still answers LB_ERR.
  if (msg == LB_SETCURSEL) {
    if (Multi(style)) return LB_ERR;
    const int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
    for (auto& it : d->items) it.selected = false;
    if (i < 0 || i >= Count(*d)) {
      d->cur = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return LB_ERR;
    }
    d->items[static_cast<size_t>(i)].selected = true;
    d->cur = i;
    InvalidateRect(hwnd, nullptr, TRUE);
    ShowItem(hwnd, *d, i);
    return i;
  }
  if (Shared(hwnd, *d, kListCodes, false, msg, wParam, lParam, r)) {
    // With multiple selection the answer is the caret, and 0 instead of an error when there is
    // none.
    if (msg == LB_GETCURSEL && Multi(style)) return d->cur >= 0 ? d->cur : 0;
    // The number of rows may have changed, and with it the need for a bar and the limit on top.
    if (msg == LB_ADDSTRING || msg == LB_INSERTSTRING || msg == LB_DELETESTRING || msg == LB_RESETCONTENT) SyncBar(hwnd, *d);
    return r;
  }
  const int n = Count(*d);
  switch (msg) {
    case LB_GETSEL: {
      const int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
      if (i < 0 || i >= n) return LB_ERR;
      return d->items[static_cast<size_t>(i)].selected ? 1 : 0;
    }
    case LB_SETSEL: {
      if (!Multi(style)) return LB_ERR;
      const int i = static_cast<int>(lParam);
      // -1 stands for every item; caret and anchor then stay where they are.
      if (i < -1 || i >= n) return LB_ERR;
      for (int k = 0; k < n; ++k)
        if (i == -1 || k == i) d->items[static_cast<size_t>(k)].selected = wParam != 0;
      if (i >= 0) d->cur = d->anchor = i;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!Multi(style)) return LB_ERR;
      int a, b;
      bool on = true;
      if (msg == LB_SELITEMRANGE) {
        a = LOWORD(lParam);
        b = HIWORD(lParam);
        on = wParam != 0;
      } else {
        a = static_cast<int>(static_cast<LONG_PTR>(wParam));
        b = static_cast<int>(lParam);
        // In the extended message a first index above the last means deselect: 7 and 3 clear items
        // 3 to 7. The older message has its on or off in wParam and 16-bit ends in lParam.
        if (a > b) {
          std::swap(a, b);
          on = false;
        }
      }
      // Ends outside the list are cut off: in a list of 10, the range 8 to 20 touches 8 and 9. An
      // empty list gives an upper end of -1 and no pass.
      for (int k = std::max(0, std::min(a, b)); k <= std::min(n - 1, std::max(a, b)); ++k)
        d->items[static_cast<size_t>(k)].selected = on;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!Multi(style)) return LB_ERR;
      return std::count_if(d->items.begin(), d->items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!Multi(style) || !lParam) return LB_ERR;
      auto* out = reinterpret_cast<INT*>(lParam);
      int got = 0;
      // Writes indexes in rising order and stops at the caller's limit in wParam; the answer is
      // the number written.
      for (int k = 0; k < n && got < static_cast<int>(wParam); ++k)
        if (d->items[static_cast<size_t>(k)].selected) out[got++] = k;
      return got;
    }
    case LB_SETTABSTOPS: {
      d->tabs.clear();
      const auto* stops = reinterpret_cast<const INT*>(lParam);
      // A null array or a count of zero leaves the list empty, which brings back the default
      // spacing.
      for (WPARAM k = 0; stops && k < wParam; ++k) d->tabs.push_back(stops[k]);
      return TRUE;
    }
    case LB_SETHORIZONTALEXTENT: d->extent = static_cast<int>(wParam); return 0;
    case LB_GETHORIZONTALEXTENT: return d->extent;
    case LB_SETCOLUMNWIDTH: d->columnWidth = static_cast<int>(wParam); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case LB_GETTOPINDEX: return d->top;
    case LB_SETTOPINDEX: {
      // As far as the rows can fill the list: the last page stays full.
      const int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
      if (i < 0 || (i >= n && n > 0)) return LB_ERR;
      // With 20 items and 6 to a page the furthest top is 14, so a request for 18 gives 14.
      ScrollTo(hwnd, *d, std::min(i, std::max(0, n - PerPage(hwnd, *d))));
      return 0;
    }
    case LB_GETITEMRECT: {
      const int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
      if (i < 0 || i >= n || !lParam) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, *d, i);
      return 1;
    }
    case LB_SETCARETINDEX: {
      const int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
      if (i < 0 || i >= n) return LB_ERR;
      d->cur = i;
      ShowItem(hwnd, *d, i);
      return 0;
    }
    case LB_GETCARETINDEX: return d->cur >= 0 ? d->cur : 0;
    case LB_SETANCHORINDEX: d->anchor = static_cast<int>(static_cast<LONG_PTR>(wParam)); return 0;
    case LB_GETANCHORINDEX: return d->anchor;
    case LB_ITEMFROMPOINT: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Asks ItemRect for each item from top on, so plain and multi-column lists are hit the same
      // way they are drawn.
      for (int k = d->top; k < n; ++k) {
        RECT ir = ItemRect(hwnd, *d, k);
        if (PtInRect(&ir, p)) return k;
      }
      // The high word 1 tells a miss, with the last index in the low word. The mouse handler below
      // tests that word, so a click on blank space selects nothing.
      return MAKELRESULT(static_cast<WORD>(std::max(0, n - 1)), 1);
    }
    // Claims the arrow keys, which a dialog would otherwise use to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Focus comes first, so the list has it before any selection notice goes out. A double click
      // selects like a single one and then adds LBN_DBLCLK.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, lParam);
      if (HIWORD(hit)) return 0;
      UserSelect(hwnd, *d, LOWORD(hit), (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0);
      if (msg == WM_LBUTTONDBLCLK && (style & LBS_NOTIFY)) NotifyParent(hwnd, LBN_DBLCLK);
      return 0;
    }
    case WM_VSCROLL:
      ScrollTo(hwnd, *d, ScrollTarget(wParam, d->top, PerPage(hwnd, *d), n));
      return 0;
    case WM_MOUSEWHEEL:
      // Limited here as well, so that turning the wheel at either end gives the same top and
      // ScrollTo does nothing.
      ScrollTo(hwnd, *d, std::clamp(d->top + WheelLines(wParam), 0, std::max(0, n - PerPage(hwnd, *d))));
      return 0;
    case WM_SIZE: SyncBar(hwnd, *d); return 0;
    case WM_KEYDOWN: {
      int i = d->cur;
      // A page down keeps the last row shown in view, as a page of Windows' lists does.
      const int step = std::max(1, PerPage(hwnd, *d) - 1);
      switch (wParam) {
        case VK_UP: i = std::max(0, i - 1); break;
        case VK_DOWN: i = std::min(n - 1, i + 1); break;
        case VK_PRIOR: i = std::max(0, i - step); break;
        case VK_NEXT: i = std::min(n - 1, std::max(0, i + step)); break;
        case VK_HOME: i = 0; break;
        case VK_END: i = n - 1; break;
        case VK_SPACE:
          if (style & LBS_MULTIPLESEL) UserSelect(hwnd, *d, d->cur, false, false);
          return 0;
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
      }
      // In an empty list the cases above can give 0 or -1, neither of them an item.
      if (n == 0) return 0;
      // With multiple selection the keys move only the caret and space does the toggling. In other
      // lists the selection goes with the caret, as a range when shift is held.
      if (style & LBS_MULTIPLESEL) {
        d->cur = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        ShowItem(hwnd, *d, i);
        return 0;
      }
      UserSelect(hwnd, *d, i, GetKeyState(VK_SHIFT) < 0, false);
      return 0;
    }
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      if (style & LBS_NOTIFY) NotifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      if (style & LBS_NOTIFY) NotifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
    // Reports the background as done: WM_PAINT fills the whole client area, and erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      // Before BeginPaint, so that a repaint asked for by a moved top is taken up by this one, and
      // the rows are drawn from the settled top.
      SyncBar(hwnd, *d);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
      HBRUSH bg = ControlColor(hwnd, dc, WM_CTLCOLORLISTBOX);
      RECT c;
      GetClientRect(hwnd, &c);
      FillRect(dc, &c, bg);
      const bool focused = GetFocus() == hwnd;
      for (int k = d->top; k < n; ++k) {
        RECT ir = ItemRect(hwnd, *d, k);
        // Later items lie further down or to the right, so the first one outside ends the loop.
        if (ir.top >= c.bottom || ir.left >= c.right) break;
        DrawItem(hwnd, dc, *d, k, ir, false, d->items[static_cast<size_t>(k)].selected, focused && k == d->cur);
      }
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// ---- combo box -----------------------------------------------------------------------------

namespace {

void ComboNotify(HWND hwnd, WORD code) { NotifyParent(hwnd, code); }

// Copies the current item's text into the window text, or empties it when there is none.
void SetComboText(HWND hwnd, ListData& d) {
  Window* w = Find(hwnd, false);
  if (!w) return;
  w->text = d.cur >= 0 && d.cur < Count(d) ? d.items[static_cast<size_t>(d.cur)].text : std::u16string();
}

void UserPick(HWND hwnd, ListData& d, int i) {
  // The arrow keys rely on this check: Up at item 0 asks for -1 and Down at the last item asks for
  // the count, and both do nothing. Picking the current item again sends no notice.
  if (i < 0 || i >= Count(d) || i == d.cur) return;
  d.cur = i;
  SetComboText(hwnd, d);
  InvalidateRect(hwnd, nullptr, TRUE);
  ComboNotify(hwnd, CBN_SELCHANGE);
  // With the list closed the choice is final at once. While it is dropped, ShowDropped sends the
  // closing code later.
  if (!d.dropped) ComboNotify(hwnd, CBN_SELENDOK);
}

// A drop-down combo box's window is its selection field; the height it was made or moved with
// is the height of its list, which drops below it.
int ClosedHeight(const ListData& d) { return d.itemHeight + 6; }

// Asks for the size the window already has; the WM_WINDOWPOSCHANGING handler then puts
// ClosedHeight in place of the height. Without that handler this call would change nothing.
void FitClosedHeight(HWND hwnd) {
  RECT w;
  GetWindowRect(hwnd, &w);
  SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Does nothing when the state is already as asked, so Return and Escape can ask to close without
// checking. ok counts only on closing, where it picks between accepted and cancelled.
void ShowDropped(HWND hwnd, ListData& d, bool drop, bool ok) {
  if (d.dropped == drop) return;
  // Sent while the list still counts as closed, which lets the parent fill it first.
  if (drop) ComboNotify(hwnd, CBN_DROPDOWN);
  d.dropped = drop;
  if (!drop) {
    // The outcome goes out before CBN_CLOSEUP, and dropped is already false, so a parent that asks
    // for the state in either handler hears that the list is closed.
    ComboNotify(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    ComboNotify(hwnd, CBN_CLOSEUP);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListData* d = Data(hwnd);
  if (!d) return 0;
  const DWORD style = StyleOf(hwnd);
  // The three kinds are numbers in the low two bits, not separate flags, so they must be compared
  // whole: CBS_DROPDOWNLIST has the bits of both others.
  const DWORD kind = style & 3;
  LRESULT r = 0;
  if (msg == WM_CREATE) {
    // The row height must be known before FitClosedHeight, which works from it.
    MeasureFirst(hwnd, *d, true);
    // The title given at creation does not become the field's text.
    Find(hwnd, false)->text.clear();
    if (kind != CBS_SIMPLE) FitClosedHeight(hwnd);
    return 0;
  }
  if (msg == WM_WINDOWPOSCHANGING && kind != CBS_SIMPLE) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
    // Whatever height is asked for, a drop-down kind keeps the height of its field. CBS_SIMPLE is
    // left out because its list is drawn inside the window.
    if (wp != nullptr && !(wp->flags & SWP_NOSIZE)) wp->cy = ClosedHeight(*d);
    return 0;
  }
  if (msg == CB_SETCURSEL) {
    const int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
    // An index past the end clears the selection and the text.
    d->cur = (i >= 0 && i < Count(*d)) ? i : -1;
    SetComboText(hwnd, *d);
    InvalidateRect(hwnd, nullptr, TRUE);
    return d->cur >= 0 ? d->cur : CB_ERR;
  }
  const int before = d->cur;
  if (Shared(hwnd, *d, kComboCodes, true, msg, wParam, lParam, r)) {
    // The field of a drop-down list mirrors its item, so it is renewed when cur moves. In the
    // other kinds the text may be the user's own and stays.
    if ((msg == CB_DELETESTRING || msg == CB_RESETCONTENT) && before != d->cur && kind == CBS_DROPDOWNLIST)
      SetComboText(hwnd, *d);
    // The field is as tall as a row plus its border, so the window has to follow.
    if (msg == CB_SETITEMHEIGHT && kind != CBS_SIMPLE) FitClosedHeight(hwnd);
    return r;
  }
  switch (msg) {
    case CB_SETDROPPEDWIDTH:
      d->droppedWidth = static_cast<int>(wParam);
      return d->droppedWidth;
    // The width the drop-down list scrolls over; kept for the caller, the list does not scroll sideways.
    case CB_SETHORIZONTALEXTENT: d->extent = static_cast<int>(wParam); return 0;
    case CB_GETHORIZONTALEXTENT: return d->extent;
    case CB_GETDROPPEDWIDTH: {
      RECT w;
      GetWindowRect(hwnd, &w);
      return std::max<LONG>(d->droppedWidth, w.right - w.left);
    }
    case CB_SHOWDROPDOWN:
      if (kind != CBS_SIMPLE) ShowDropped(hwnd, *d, wParam != 0, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return d->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT: d->editLimit = wParam ? wParam : 0x7FFFFFFE; return TRUE;
    case CB_GETEDITSEL: return 0;
    case CB_SETEDITSEL: return kind == CBS_DROPDOWNLIST ? CB_ERR : TRUE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT w;
      GetWindowRect(hwnd, &w);
      // Room for 1 to 8 rows below the window: 20 items of 16 add 128, and an empty list adds 16.
      w.bottom += d->itemHeight * std::min(8, std::max(1, Count(*d)));
      *reinterpret_cast<RECT*>(lParam) = w;
      return TRUE;
    }
    case WM_SETTEXT: {
      if (kind == CBS_DROPDOWNLIST) {
        // This kind can show only the text of an item, so setting the text selects the first whole
        // match, without regard to case. With no match nothing changes. The other kinds take any
        // text through DefWindowProcW.
        const int at = FindText(*d, -1, FromPtr(reinterpret_cast<LPCWSTR>(lParam)), true);
        if (at < 0) return CB_ERR;
        d->cur = at;
        SetComboText(hwnd, *d);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const MSG* m = reinterpret_cast<const MSG*>(lParam);
      // While the list is dropped, Enter and Escape must come here to close it; a dialog would
      // otherwise take them for its default and cancel buttons.
      if (d->dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a second press soon after the first is a press too
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (kind != CBS_SIMPLE) ShowDropped(hwnd, *d, !d->dropped, true);
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        // With nothing selected either arrow picks the first item.
        case VK_UP: UserPick(hwnd, *d, d->cur < 0 ? 0 : d->cur - 1); return 0;
        case VK_DOWN: UserPick(hwnd, *d, d->cur < 0 ? 0 : d->cur + 1); return 0;
        case VK_HOME: UserPick(hwnd, *d, 0); return 0;
        case VK_END: UserPick(hwnd, *d, Count(*d) - 1); return 0;
        case VK_F4: if (kind != CBS_SIMPLE) ShowDropped(hwnd, *d, !d->dropped, true); return 0;
        case VK_RETURN: ShowDropped(hwnd, *d, false, true); return 0;
        case VK_ESCAPE: ShowDropped(hwnd, *d, false, false); return 0;
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
      }
    case WM_SYSKEYDOWN:
      if ((wParam == VK_DOWN || wParam == VK_UP) && kind != CBS_SIMPLE) {
        ShowDropped(hwnd, *d, !d->dropped, true);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR: {
      const char16_t c = static_cast<char16_t>(wParam);
      if (kind == CBS_DROPDOWNLIST) {
        if (c >= 0x20) {
          // Starting after the current item makes repeated presses of a letter cycle: in "Ann",
          // "Bob", "Amy" with "Ann" current, "a" goes to "Amy" and the next "a" back to "Ann".
          const int at = FindText(*d, d->cur, std::u16string(1, c), false);
          if (at >= 0) UserPick(hwnd, *d, at);
        }
        return 0;
      }
      std::u16string& t = Find(hwnd, false)->text;
      if (c == u'\b') {
        if (!t.empty()) t.pop_back();
      } else if (c >= 0x20) {
        // A refused character only beeps: no repaint and no edit notices.
        if (t.size() >= d->editLimit) {
          MessageBeep(0);
          return 0;
        }
        t.push_back(c);
      } else {
        // Other control characters leave before the notices, since the text has not changed.
        return 0;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      ComboNotify(hwnd, CBN_EDITUPDATE);
      ComboNotify(hwnd, CBN_EDITCHANGE);
      return 0;
    }
    case WM_SETFOCUS: InvalidateRect(hwnd, nullptr, TRUE); ComboNotify(hwnd, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
      // Leaving the control accepts the choice, and the closing notices reach the parent before
      // CBN_KILLFOCUS.
      if (d->dropped) ShowDropped(hwnd, *d, false, true);
      InvalidateRect(hwnd, nullptr, TRUE);
      ComboNotify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
      RECT c;
      GetClientRect(hwnd, &c);
      const bool enabled = IsWindowEnabled(hwnd) != FALSE;
      HBRUSH bg = ControlColor(hwnd, dc, kind == CBS_DROPDOWNLIST || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
      FillRect(dc, &c, enabled ? GetSysColorBrush(COLOR_WINDOW) : bg);
      const int fieldH = std::min<int>(c.bottom, d->itemHeight + 6);
      RECT field{c.left, c.top, c.right, fieldH};
      // BF_ADJUST shrinks field to the inside of the border, so the button and the text laid out
      // from it do not cover the edge.
      DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      RECT button = field;
      if (kind != CBS_SIMPLE) {
        button.left = button.right - GetSystemMetrics(SM_CXVSCROLL);
        FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
        RECT be = button;
        DrawEdge(dc, &be, EDGE_RAISED, BF_RECT);
        // The pen is made here, so it is swapped out of the device context and deleted below. The
        // system colour brushes belong to the system and are not deleted.
        HPEN arrowPen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        HGDIOBJ oldPen = SelectObject(dc, arrowPen);
        HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
        const POINT tri[3] = {{cx - 3, cy - 1}, {cx + 4, cy - 1}, {cx, cy + 3}};
        Polygon(dc, tri, 3);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(arrowPen);
        // Keeps the text from running under the button.
        field.right = button.left;
      }
      const bool focused = GetFocus() == hwnd;
      if (kind == CBS_DROPDOWNLIST) {
        // The field is drawn as a row, highlighted while it has the focus; a cur of -1 leaves it
        // blank.
        DrawItem(hwnd, dc, *d, d->cur, field, true, focused, focused);
      } else {
        // Taken from the window and not from the items, as typed text need not match one.
        const std::u16string& t = Find(hwnd, false)->text;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        RECT tr = field;
        tr.left += 2;
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      }
      if (kind == CBS_SIMPLE) {
        for (int k = 0; k < Count(*d); ++k) {
          // The rows of the simple kind start right under the field at item 0 and do not scroll;
          // those below the window's edge are not drawn.
          RECT ir{c.left + 2, fieldH + k * d->itemHeight, c.right - 2, fieldH + (k + 1) * d->itemHeight};
          if (ir.top >= c.bottom) break;
          DrawItem(hwnd, dc, *d, k, ir, true, k == d->cur, false);
        }
      }
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace qv::platform::ui
