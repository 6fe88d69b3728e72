// Property sheets: a dialog with a tab strip, pages made on first activation below it, and
// OK, Cancel, Apply and Help at fixed places.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/commctrl.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// Runs a property sheet as one dialog around a tab strip. PropertySheetW copies the page records,
// reads their templates, lays out the sheet and creates it with SheetProc, whose WM_INITDIALOG
// fills the strip and activates the start page. From then on a Sheet, reached through the window's
// DWLP_USER, holds the state, and pages get their windows when first activated. Page changes ask
// the current page with PSN_KILLACTIVE before Activate shows another, and OK or Apply sends
// PSN_APPLY to the pages that have windows. A modal sheet belongs to the PropertySheetW call, a
// modeless one to its window once made.
struct PageHandle {
  PROPSHEETPAGEW page{};
};

struct SheetPage {
  PROPSHEETPAGEW record{};  // WM_INITDIALOG's lParam points here
  qv::platform::DialogTemplate dialog;
  HWND hwnd = nullptr;
};

// State of one open sheet. The dialog procedure and PropertySheetKey both find it through
// DWLP_USER, so it has to live as long as messages can still reach it there.
struct Sheet {
  PROPSHEETHEADERW header{};
  // Each page has its own heap block, so the address of its record, given to the page's dialog
  // procedure, holds for the sheet's life.
  std::vector<std::unique_ptr<SheetPage>> pages;
  // Windows of the pages with unapplied changes, each at most once; Apply is enabled while this is
  // not empty.
  std::vector<HWND> changed;
  // Index into pages of the one on show, -1 until the first Activate succeeds.
  int cur = -1;
  HWND tab = nullptr;
  bool modeless = false;
  bool closed = false;  // a modeless sheet after OK or Cancel
  bool ownedByWindow = false;  // a modeless sheet once made: freed with its window
};

// Null before WM_INITDIALOG has stored the pointer and again after WM_DESTROY has freed a modeless
// sheet, so callers test it.
Sheet* SheetOf(HWND sheet) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(sheet, DWLP_USER)); }

// Sheet units, in the sheet's dialog font.
constexpr SHORT kMargin = 7;
constexpr SHORT kButtonWidth = 50;
constexpr SHORT kButtonHeight = 14;
constexpr SHORT kGap = 4;
constexpr SHORT kTabTop = 7;
// Added to the tallest page's height, with 8 more units, to give the tab control's height.
constexpr SHORT kTabHead = 15;

// Sends one notification to a page; a page without a window is passed over with 0. The answer that
// counts is left by the page in DWLP_MSGRESULT, which LeaveCurrent and ApplyAll read afterwards.
LRESULT Tell(SheetPage& p, HWND sheet, UINT code, LPARAM lParam) {
  if (!p.hwnd) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = sheet;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  // Cleared first, so a page that sets no answer is not judged by the one it gave to an earlier
  // notification.
  SetWindowLongPtrW(p.hwnd, DWLP_MSGRESULT, 0);
  return SendMessageW(p.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

void UpdateApply(HWND sheet, Sheet& s) {
  if (HWND apply = GetDlgItem(sheet, IDAPPLY)) EnableWindow(apply, s.changed.empty() ? FALSE : TRUE);
}

// The room inside the tab control, in the sheet's client coordinates. TCM_ADJUSTRECT with FALSE
// turns a control's outer rectangle into its display area; it is given one that starts at 0,0, and
// the result is then moved to where the control stands.
RECT PageArea(HWND sheet, Sheet& s) {
  RECT r;
  GetWindowRect(s.tab, &r);
  MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&r), 2);
  RECT inner{0, 0, r.right - r.left, r.bottom - r.top};
  SendMessageW(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
  OffsetRect(&inner, r.left, r.top);
  return inner;
}

// Makes the page's window on first use; later calls return at once. A page that failed keeps a
// null window, so the next activation tries again.
bool CreatePage(HWND sheet, Sheet& s, SheetPage& p) {
  if (p.hwnd) return true;
  qv::platform::DialogTemplate t = p.dialog;
  // The template may describe a free-standing dialog, so its frame and popup styles give way to
  // WS_CHILD, and DS_CONTROL lets the Tab key move between page and sheet. WS_VISIBLE goes too:
  // Activate shows the page after it has been placed and told.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE)) | WS_CHILD |
            DS_CONTROL;
  t.x = 0;
  t.y = 0;
  p.hwnd = CreateDialogFrom(p.record.hInstance, t, sheet, p.record.pfnDlgProc, reinterpret_cast<LPARAM>(&p.record));
  if (!p.hwnd) return false;
  const RECT a = PageArea(sheet, s);
  // Above the tab strip, which clips itself to what the page leaves: clicks reach the page.
  SetWindowPos(p.hwnd, HWND_TOP, a.left, a.top, a.right - a.left, a.bottom - a.top, SWP_NOACTIVATE);
  return true;
}

// Shows page i; false when it cannot be made.
bool Activate(HWND sheet, Sheet& s, int i) {
  // The range test also turns away the -1 that TCM_GETCURSEL gives when no tab is selected.
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  SheetPage& p = *s.pages[static_cast<size_t>(i)];
  if (!CreatePage(sheet, s, p)) return false;
  Tell(p, sheet, PSN_SETACTIVE, 0);
  // The old page is hidden only once the new one exists, so a failed creation leaves the sheet as
  // it was.
  if (s.cur >= 0 && s.cur != i) ShowWindow(s.pages[static_cast<size_t>(s.cur)]->hwnd, SW_HIDE);
  s.cur = i;
  // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so this does not come back into
  // Activate.
  SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
  ShowWindow(p.hwnd, SW_SHOW);
  if (HWND first = GetNextDlgTabItem(p.hwnd, nullptr, FALSE)) SetFocus(first);
  return true;
}

// The current page may refuse to be left (DWLP_MSGRESULT TRUE).
bool LeaveCurrent(HWND sheet, Sheet& s) {
  if (s.cur < 0) return true;
  SheetPage& p = *s.pages[static_cast<size_t>(s.cur)];
  Tell(p, sheet, PSN_KILLACTIVE, 0);
  return !(p.hwnd && GetWindowLongPtrW(p.hwnd, DWLP_MSGRESULT));
}

// Page i in place of the current one, when the current lets itself be left.
bool ShowPage(HWND sheet, Sheet& s, int i) {
  // The index is tested before LeaveCurrent, so a bad one sends the current page no
  // PSN_KILLACTIVE.
  if (i < 0 || i >= static_cast<int>(s.pages.size()) || !LeaveCurrent(sheet, s)) return false;
  if (Activate(sheet, s, i)) return true;
  SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(s.cur), 0);
  return false;
}

// PSN_APPLY to every page made so far, in order; false when one finds its values invalid.
bool ApplyAll(HWND sheet, Sheet& s, bool ok) {
  // PSN_KILLACTIVE comes first, as it is where the current page checks its values; a refusal stops
  // OK and Apply before any page applies.
  if (!LeaveCurrent(sheet, s)) return false;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    SheetPage& p = *s.pages[i];
    // A page never shown has no window and nothing the user could have changed.
    if (!p.hwnd) continue;
    Tell(p, sheet, PSN_APPLY, ok ? TRUE : FALSE);
    const LONG_PTR r = GetWindowLongPtrW(p.hwnd, DWLP_MSGRESULT);
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      // PSNRET_INVALID brings the refusing page to the front, while PSNRET_INVALID_NOCHANGEPAGE
      // leaves the current one there. Either way the later pages are not asked, and those before
      // it have already applied.
      if (r == PSNRET_INVALID && static_cast<int>(i) != s.cur) Activate(sheet, s, static_cast<int>(i));
      return false;
    }
  }
  s.changed.clear();
  UpdateApply(sheet, s);
  // Apply keeps the sheet: the page left for it is the current one again, so that its next
  // change can enable Apply once more.
  if (!ok && s.cur >= 0) Tell(*s.pages[static_cast<size_t>(s.cur)], sheet, PSN_SETACTIVE, 0);
  return true;
}

// A modal sheet ends; a modeless one stays for its owner to destroy.
void Close(HWND sheet, Sheet& s, INT_PTR result) {
  if (s.modeless) s.closed = true;
  else EndDialog(sheet, result);
}

// Pages with a window hear PSN_RESET before the sheet closes; the current page is not asked
// whether it may be left.
void Cancel(HWND sheet, Sheet& s) {
  for (auto& p : s.pages) Tell(*p, sheet, PSN_RESET, 0);
  Close(sheet, s, 0);
}

// With PSH_PROPTITLE the caption "Disk" becomes "Disk Properties"; a null text counts as empty.
void SetTitle(HWND sheet, DWORD flags, LPCWSTR text) {
  std::u16string t = text ? FromPtr(text) : std::u16string();
  if (flags & PSH_PROPTITLE) t += u" Properties";
  SetWindowTextW(sheet, t.c_str());
}

INT_PTR SheetProc(HWND sheet, UINT msg, WPARAM wParam, LPARAM lParam) {
  Sheet* s = SheetOf(sheet);
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<Sheet*>(lParam);
      // Stored before any page is made, because a page may send PSM_CHANGED or another sheet
      // message from its own WM_INITDIALOG.
      SetWindowLongPtrW(sheet, DWLP_USER, lParam);
      s->tab = GetDlgItem(sheet, kSheetTabId);
      for (auto& p : s->pages) {
        // The record's title is used only with PSP_USETITLE; otherwise the page template's caption
        // names the tab.
        std::u16string title = (p->record.dwFlags & PSP_USETITLE) && p->record.pszTitle ? FromPtr(p->record.pszTitle)
                                                                                       : p->dialog.title;
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = title.data();
        SendMessageW(s->tab, TCM_INSERTITEMW, SendMessageW(s->tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
      }
      SetTitle(sheet, s->header.dwFlags, s->header.pszCaption);
      UpdateApply(sheet, *s);
      int start = 0;
      if (s->header.dwFlags & PSH_USEPSTARTPAGE) {
        // Titles are compared without regard to case. With no match the first page opens, and of
        // several equal titles the last one wins.
        for (size_t i = 0; i < s->pages.size(); ++i)
          if (s->header.pStartPage && s->pages[i]->record.pszTitle &&
              CompareNoCase(FromPtr(s->pages[i]->record.pszTitle), FromPtr(s->header.pStartPage)) == 0)
            start = static_cast<int>(i);
      } else if (s->header.nStartPage < s->pages.size()) {
        start = static_cast<int>(s->header.nStartPage);
      }
      // A modal sheet ends with -1 here; a modeless one is only marked closed, which
      // PropertySheetW looks at once the dialog has been created.
      if (!Activate(sheet, *s, start)) Close(sheet, *s, -1);
      // FALSE keeps the dialog manager from moving the focus that Activate has just set on the
      // page.
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!s || !hdr || hdr->hwndFrom != s->tab) return FALSE;
      if (hdr->code == TCN_SELCHANGING) {
        // TRUE as the message result makes the tab control stay on its tab. TCN_SELCHANGE below
        // therefore calls Activate and not ShowPage, which would send PSN_KILLACTIVE a second
        // time.
        SetWindowLongPtrW(sheet, DWLP_MSGRESULT, LeaveCurrent(sheet, *s) ? FALSE : TRUE);
        return TRUE;
      }
      // A page that cannot be shown leaves the strip on the page that is.
      if (hdr->code == TCN_SELCHANGE && !Activate(sheet, *s, static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0))))
        SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(s->cur), 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (!s) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          if (ApplyAll(sheet, *s, true)) Close(sheet, *s, 1);
          return TRUE;
        case IDCANCEL: Cancel(sheet, *s); return TRUE;
        case IDAPPLY: ApplyAll(sheet, *s, false); return TRUE;
        case IDHELP_SHEET:
          if (s->cur >= 0) Tell(*s->pages[static_cast<size_t>(s->cur)], sheet, PSN_HELP, 0);
          return TRUE;
        default:
          // Buttons a page put on the sheet itself: their commands go to the current page.
          if (s->cur >= 0 && lParam != 0 && s->pages[static_cast<size_t>(s->cur)]->hwnd) {
            SendMessageW(s->pages[static_cast<size_t>(s->cur)]->hwnd, WM_COMMAND, wParam, lParam);
            return TRUE;
          }
          return FALSE;
      }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off
      // before the comparison.
      if (s && (wParam & 0xFFF0) == SC_CLOSE) return Cancel(sheet, *s), TRUE;
      return FALSE;
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      if (!s) return FALSE;
      HWND page = reinterpret_cast<HWND>(wParam);
      auto& c = s->changed;
      // Erasing first keeps a page in the list once however often it reports a change, so a single
      // PSM_UNCHANGED takes it out.
      c.erase(std::remove(c.begin(), c.end(), page), c.end());
      if (msg == PSM_CHANGED) c.push_back(page);
      UpdateApply(sheet, *s);
      return TRUE;
    }
    case PSM_SETCURSEL: {
      if (!s) return FALSE;
      int i = static_cast<int>(wParam);
      for (size_t k = 0; lParam && k < s->pages.size(); ++k)
        if (reinterpret_cast<LPARAM>(s->pages[k].get()) == lParam) i = static_cast<int>(k);
      // ShowPage tests the range, so an index past the last page is answered with FALSE, as is a
      // refusal by the current page.
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT, ShowPage(sheet, *s, i) ? TRUE : FALSE);
      return TRUE;
    }
    case PSM_SETTITLEW:
      SetTitle(sheet, static_cast<DWORD>(wParam), reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case PSM_GETCURRENTPAGEHWND:
      // Null once a modeless sheet has been closed by OK or Cancel: that is how the owner's
      // message loop learns that it is time to destroy the window.
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT,
                        reinterpret_cast<LONG_PTR>(s && !s->closed && s->cur >= 0 ? s->pages[static_cast<size_t>(s->cur)]->hwnd
                                                                                : nullptr));
      return TRUE;
    case PSM_ISDIALOGMESSAGE: {
      auto* m = reinterpret_cast<MSG*>(lParam);
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT, m && IsDialogMessageW(sheet, m) ? TRUE : FALSE);
      return TRUE;
    }
    case WM_DESTROY:
      if (s && s->ownedByWindow) {
        // Cleared before the delete, so messages that arrive later in the destruction find null
        // and not a freed Sheet.
        SetWindowLongPtrW(sheet, DWLP_USER, 0);
        delete s;
      }
      return FALSE;
    case PSM_GETTABCONTROL:
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(s ? s->tab : nullptr));
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

namespace qv::platform::ui {

// Switches pages on Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up. True means the key
// is used up, even when the current page refuses to be left.
bool PropertySheetKey(HWND dialog, const MSG& m) {
  if (m.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0) return false;
  // DWLP_USER holds a Sheet only in dialogs run by SheetProc, so this test has to come before
  // SheetOf.
  if (reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC)) != SheetProc) return false;
  int step = 0;
  switch (m.wParam) {
    case VK_TAB: step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1; break;
    case VK_NEXT: step = 1; break;
    case VK_PRIOR: step = -1; break;
    default: return false;
  }
  Sheet* s = SheetOf(dialog);
  if (s == nullptr || s->pages.empty() || s->cur < 0) return true;
  const int n = static_cast<int>(s->pages.size());
  // Adding n keeps the sum from going negative: from page 0 of 3, a step of -1 gives (0 - 1 + 3) %
  // 3 = 2, the last page.
  const int next = (s->cur + step + n) % n;
  if (next != s->cur) ShowPage(dialog, *s, next);
  return true;
}

}  // namespace qv::platform::ui

namespace {

qv::platform::DialogItem Button(std::u16string text, int id, DWORD style, SHORT x, SHORT y) {
  qv::platform::DialogItem i;
  i.windowClass = qv::platform::DialogField::Ordinal(kDialogClassButton);
  i.text = qv::platform::DialogField::Text(std::move(text));
  i.id = static_cast<DWORD>(id);
  i.style = style | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  i.x = x;
  i.y = y;
  i.cx = kButtonWidth;
  i.cy = kButtonHeight;
  return i;
}

bool PageTemplate(const PROPSHEETPAGEW& p, qv::platform::DialogTemplate& t) {
  if (p.dwFlags & PSP_DLGINDIRECT) return ReadDialogTemplate(p.pResource, t);
  return LoadDialogTemplate(p.hInstance, p.pszTemplate, t);
}

}  // namespace

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  // A shorter record that ends before pfnCallback is accepted. The copy takes no more than the
  // caller's dwSize, and the fields beyond it stay zero. Strings and templates the record points
  // to are not copied and must outlive the making of the sheet.
  if (!page || page->dwSize < offsetof(PROPSHEETPAGEW, pfnCallback)) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto h = std::make_unique<PageHandle>();
  std::memcpy(&h->page, page, std::min<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)));
  return reinterpret_cast<HPROPSHEETPAGE>(h.release());
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  if (!page) return FALSE;
  std::unique_ptr<PageHandle> h(reinterpret_cast<PageHandle*>(page));
  return TRUE;
}

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
  if (!header || header->dwSize < sizeof(PROPSHEETHEADERW) || header->nPages == 0 || header->nPages > 100 ||
      (!(header->dwFlags & PSH_PROPSHEETPAGE) ? !header->phpage : !header->ppsp))
    return SetLastError(ERROR_INVALID_PARAMETER), -1;
  auto sheet = std::make_unique<Sheet>();
  sheet->header = *header;
  sheet->modeless = (header->dwFlags & PSH_MODELESS) != 0;
  const auto* recordBytes = reinterpret_cast<const BYTE*>(header->ppsp);
  SHORT cx = 0, cy = 0;
  for (UINT i = 0; i < header->nPages; ++i) {
    auto p = std::make_unique<SheetPage>();
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      const auto* rec = reinterpret_cast<const PROPSHEETPAGEW*>(recordBytes);
      const size_t size = rec->dwSize;
      if (size < offsetof(PROPSHEETPAGEW, pfnCallback)) return SetLastError(ERROR_INVALID_PARAMETER), -1;
      std::memcpy(&p->record, rec, std::min(size, sizeof(PROPSHEETPAGEW)));
      recordBytes += size;  // records follow one another at their own sizes
    } else {
      if (!header->phpage[i]) return SetLastError(ERROR_INVALID_PARAMETER), -1;
      p->record = reinterpret_cast<PageHandle*>(header->phpage[i])->page;
    }
    if (!PageTemplate(p->record, p->dialog)) return -1;
    // The sheet is sized for the widest and the tallest page, which need not be the same one.
    cx = std::max(cx, p->dialog.cx);
    cy = std::max(cy, p->dialog.cy);
    sheet->pages.push_back(std::move(p));
  }

  qv::platform::DialogTemplate t;
  t.style = DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CONTEXTHELP;
  t.exStyle = WS_EX_CONTROLPARENT;
  t.pointSize = 8;
  t.typeface = u"MS Shell Dlg";
  // For a largest page of 200 by 100 the tab control is 208 by 123, the sheet 222 wide, the
  // buttons stand at y 137 and the sheet is 158 high.
  const SHORT tabWidth = static_cast<SHORT>(cx + 8), tabHeight = static_cast<SHORT>(cy + kTabHead + 8);
  t.cx = static_cast<SHORT>(tabWidth + 2 * kMargin);
  const SHORT buttonsY = static_cast<SHORT>(kTabTop + tabHeight + kGap + 3);
  t.cy = static_cast<SHORT>(buttonsY + kButtonHeight + kMargin);
  qv::platform::DialogItem tab;
  tab.windowClass = qv::platform::DialogField::Text(u"SysTabControl32");
  tab.id = kSheetTabId;
  tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS;
  tab.x = kMargin;
  tab.y = kTabTop;
  tab.cx = tabWidth;
  tab.cy = tabHeight;
  t.items.push_back(tab);
  // Right-aligned: OK, Cancel, Apply, Help; pages may place their own buttons beside OK.
  std::vector<std::pair<std::u16string, int>> buttons = {{u"OK", IDOK}, {u"Cancel", IDCANCEL}};
  // Without the button UpdateApply finds no IDAPPLY control and does nothing.
  if (!(header->dwFlags & PSH_NOAPPLYNOW)) buttons.emplace_back(u"&Apply", IDAPPLY);
  if (header->dwFlags & PSH_HASHELP) buttons.emplace_back(u"Help", IDHELP_SHEET);
  // The last gap is given back so that the row ends at the margin: in a sheet 222 wide, three
  // buttons start at 57, 111 and 165, and the last ends at 215.
  SHORT x = static_cast<SHORT>(t.cx - kMargin - static_cast<SHORT>(buttons.size()) * (kButtonWidth + kGap) + kGap);
  for (const auto& b : buttons) {
    t.items.push_back(Button(b.first, b.second, b.second == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, x, buttonsY));
    x = static_cast<SHORT>(x + kButtonWidth + kGap);
  }

  HWND owner = header->hwndParent && IsWindow(header->hwndParent) ? RootOf(header->hwndParent) : nullptr;
  t.style |= WS_VISIBLE;
  HWND dialog = CreateDialogFrom(header->hInstance, t, owner, SheetProc, reinterpret_cast<LPARAM>(sheet.get()));
  if (!dialog) return -1;
  if (sheet->modeless) {
    Sheet* s = sheet.release();
    // Set only after creation has succeeded. Until then WM_DESTROY leaves the Sheet alone and the
    // unique_ptr frees it, so it is never freed twice. In the closed case below, DestroyWindow
    // frees it through WM_DESTROY.
    s->ownedByWindow = true;
    if (s->closed) {
      // The start page could not be made.
      DestroyWindow(dialog);
      return -1;
    }
    return reinterpret_cast<INT_PTR>(dialog);
  }
  // The unique_ptr keeps the Sheet alive while the loop runs. OK ends it with 1, Cancel with 0, a
  // start page that could not be made with -1.
  return RunModalLoop(dialog, owner);
}
