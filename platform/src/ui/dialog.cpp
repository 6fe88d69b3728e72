// The dialog manager: dialogs from templates, the default dialog procedure, the modal loop,
// dialog units, item helpers and keyboard navigation.
#include <algorithm>
#include <cstring>

#include "platform/resources.h"
#include "platform/text.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// Builds dialog windows from parsed templates and runs them, keeping each dialog's state in a
// DialogData stored as its Window's data. The modal and modeless entry points load or read a
// template, then go through CreateFromTemplate, which makes the frame and controls before sending
// WM_INITDIALOG; modal ones go on to RunModal, which pumps messages until EndDialog marks the
// state as ended. DefDlgProcW gives the caller's procedure first say on a message and supplies the
// default when it returns zero. IsDialogMessageW turns keys into focus moves and WM_COMMAND, using
// the same flattened control list that the tab, default button and mnemonic searches use.
struct DialogData : WindowData {
  HFONT font = nullptr;
  // Set just for a font created here from the template. A font handed in later through WM_SETFONT
  // belongs to its sender, so the flag decides whether the destructor may delete.
  bool ownsFont = false;
  // Pixel size of 4 horizontal and 8 vertical dialog units, fixed at creation. MapDialogRect
  // reuses the pair, so a rectangle mapped later agrees with how the controls were laid out.
  int baseX = 0;
  int baseY = 0;
  bool modal = false;
  // EndDialog raises this and RunModal tests it before each message, so the window stays alive
  // until the loop has read the result.
  bool ended = false;
  INT_PTR result = 0;
  // Meaningful only while hasDefId is true; until a DM_SETDEFID arrives, DefaultId searches the
  // controls instead.
  WORD defId = 0;
  bool hasDefId = false;
  // Kept while the dialog is inactive, so that RestoreFocus can put the focus back. The handle may
  // have died in the meantime and has to be tested before use.
  HWND lastFocus = nullptr;
  bool ansi = false;
  ~DialogData() override {
    if (ownsFont && font) DeleteObject(font);
  }
};

// NULL when the window is gone, when it has no data yet (as during its own CreateWindowExW), or
// when its data is of another type. Callers look it up again after sending messages, since a
// handler may have destroyed the dialog.
DialogData* DataOf(HWND dialog) {
  Window* w = Find(dialog, false);
  return w ? dynamic_cast<DialogData*>(w->data.get()) : nullptr;
}

DLGPROC ProcOf(HWND dialog) {
  return reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
}

// The controls the keyboard reaches from the dialog: children in z-order, with the children
// of WS_EX_CONTROLPARENT windows in place of their container.
void Flatten(HWND parent, std::vector<HWND>& out) {
  // A parent that no longer exists adds nothing, leaving the caller's list as it was.
  Window* p = Find(parent, false);
  if (!p) return;
  for (HWND k : std::vector<HWND>(p->children)) {
    Window* w = Find(k, false);
    if (!w) continue;
    // A hidden or disabled container is not opened: it goes into the list itself and its children
    // are left out. Usable then rejects the container, so the keyboard cannot land on a control
    // inside it.
    if ((w->exStyle & WS_EX_CONTROLPARENT) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) {
      Flatten(k, out);
      continue;
    }
    out.push_back(k);
  }
}

// Both tests are needed, as a control can be visible but greyed, or enabled but hidden.
bool Usable(HWND h) {
  return IsWindowVisible(h) && IsWindowEnabled(h);
}

// With a message, the control can answer for that very key; with NULL it is asked about its nature
// in general.
LRESULT DlgCode(HWND h, MSG* m) {
  return SendMessageW(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m));
}

// The low style bits mean different things to different window classes, so the style match counts
// only if the control also reports itself as a radio button.
bool IsAutoRadio(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && DlgCode(h, nullptr) & DLGC_RADIOBUTTON; }

}  // namespace

// ---- focus ---------------------------------------------------------------------------------

namespace {

void DlgSetFocus(HWND dialog, HWND control) {
  if (!control) return;
  // An edit control reached by keyboard has its whole text selected, so typing replaces it. The
  // range 0 to -1 means everything.
  if (DlgCode(control, nullptr) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  // Looked up after SetFocus, because the focus messages run other handlers that could end the
  // dialog's life.
  if (DialogData* d = DataOf(dialog)) d->lastFocus = control;
}

}  // namespace

// Walks the flattened list rather than just the stops, so it can start from a control that is not
// a tab stop itself. A NULL or unlisted control yields the first stop, or the last when going
// back, which is how creation finds its initial focus.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  Flatten(dialog, all);
  std::vector<HWND> stops;
  for (HWND h : all)
    if ((GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) && Usable(h)) stops.push_back(h);
  // With nowhere to go the starting control comes back, possibly NULL, so callers need to check
  // the result.
  if (stops.empty()) return control;
  auto it = std::find(all.begin(), all.end(), control);
  if (it == all.end()) return previous ? stops.back() : stops.front();
  const size_t at = static_cast<size_t>(it - all.begin());
  const size_t n = all.size();
  for (size_t step = 1; step <= n; ++step) {
    // Adding n before subtracting keeps the unsigned value from going below zero: from index 0 of
    // 5 going back, (0 + 5 - 1) % 5 = 4, the last control. The final step, n, comes round to the
    // start itself.
    const size_t i = previous ? (at + n - step) % n : (at + step) % n;
    HWND h = all[i];
    if ((GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) && Usable(h)) return h;
  }
  return control;
}

// Works among the control's own siblings, so in a nested page the group is sought in that page and
// not in the outer dialog. Without a usable neighbour the control itself is returned.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  (void)dialog;
  HWND parent = GetParent(control);
  Window* p = Find(parent, false);
  if (!p) return control;
  const std::vector<HWND> sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), control);
  if (it == sib.end()) return control;
  // The group: from the nearest WS_GROUP at or before the control to the next one.
  size_t start = static_cast<size_t>(it - sib.begin());
  while (start > 0 && !(GetWindowLongW(sib[start], GWL_STYLE) & WS_GROUP)) --start;
  size_t end = static_cast<size_t>(it - sib.begin()) + 1;
  while (end < sib.size() && !(GetWindowLongW(sib[end], GWL_STYLE) & WS_GROUP)) ++end;
  // With groups starting at siblings 1 and 4 and the control at 2, start is 1, end is 4, n is 3
  // and at is 1. Forward gives 1 + 2 % 3 = 3; back gives 1 + 3 % 3 = 1. Movement wraps inside the
  // group and never enters the next.
  const size_t n = end - start;
  const size_t at = static_cast<size_t>(it - sib.begin()) - start;
  for (size_t step = 1; step < n; ++step) {
    const size_t i = start + (previous ? (at + n - step) % n : (at + step) % n);
    if (Usable(sib[i])) return sib[i];
  }
  return control;
}

// ---- the default dialog procedure ----------------------------------------------------------

namespace {

// The focus back on the control that had it, unless it has been greyed or hidden since (a page
// greys a control its settings rule out): then on the first control the keyboard reaches, when
// `orFirst`, or when there was a last one.
void RestoreFocus(HWND dialog, DialogData* d, bool orFirst) {
  HWND last = d ? d->lastFocus : nullptr;
  // The remembered handle is used only if it still names a usable descendant of this dialog.
  if (last && IsWindow(last) && IsChild(dialog, last) && Usable(last)) {
    SetFocus(last);
    return;
  }
  // On activation, a dialog that never recorded a focus, or whose recorded control was destroyed,
  // is left as it is.
  if (!orFirst && !(last && IsWindow(last))) return;
  if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE); first && Usable(first)) DlgSetFocus(dialog, first);
}

// Asks the controls themselves, so it follows whichever button currently reports the default
// style; the first in keyboard order wins.
HWND DefaultButton(HWND dialog) {
  std::vector<HWND> all;
  Flatten(dialog, all);
  for (HWND h : all)
    if (DlgCode(h, nullptr) & DLGC_DEFPUSHBUTTON) return h;
  return nullptr;
}

// An id set by DM_SETDEFID takes precedence over the button search, and IDOK stands in when
// neither gives an answer. The id may therefore name no existing control.
WORD DefaultId(HWND dialog) {
  DialogData* d = DataOf(dialog);
  if (d && d->hasDefId) return d->defId;
  if (HWND b = DefaultButton(dialog)) return static_cast<WORD>(GetDlgCtrlID(b));
  return IDOK;
}

// The message is sent even if no control has the id; lParam is then zero. Enter and Escape rely on
// this in dialogs without an OK or Cancel button.
void Command(HWND dialog, int id, WORD code) {
  HWND control = GetDlgItem(dialog, id);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(control));
}

// Messages whose answer is the procedure's return value, not DWLP_MSGRESULT.
bool DirectResult(UINT msg) {
  return msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
         msg == WM_CHARTOITEM || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

}  // namespace

LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (DLGPROC proc = ProcOf(dialog)) {
    // Cleared before each call so that an answer left from an earlier message is not returned for
    // this one. A message sent to the same dialog from inside the procedure clears it too, so a
    // procedure has to store its answer last.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR r = proc(dialog, msg, wParam, lParam);
    // The procedure may have destroyed the dialog; its window data must not be read after that.
    if (!IsWindow(dialog)) return r;
    // Nonzero means handled. For most messages that is merely a yes, and the real answer lies in
    // DWLP_MSGRESULT; zero falls through to the defaults below.
    if (r) return DirectResult(msg) ? r : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    if (DirectResult(msg) && msg != WM_INITDIALOG && msg >= WM_CTLCOLORMSGBOX) {
      // A procedure that leaves the colours answers with the default brush.
    }
  }
  DialogData* d = DataOf(dialog);
  switch (msg) {
    case WM_INITDIALOG: return 0;
    case WM_NOTIFYFORMAT: return d && d->ansi ? NFR_ANSI : NFR_UNICODE;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Sent through the window rather than decided here, so the dialog procedure can choose the
      // brush by handling WM_CTLCOLORDLG.
      HBRUSH b = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (!b) b = GetSysColorBrush(COLOR_BTNFACE);
      RECT c;
      GetClientRect(dialog, &c);
      FillRect(dc, &c, b);
      return 1;
    }
    // Closing does not destroy the window: it becomes a Cancel command that the procedure answers,
    // usually with EndDialog. A dialog without a Cancel button still gets the command, while a
    // greyed one refuses with a beep.
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) Command(dialog, IDCANCEL, BN_CLICKED);
      else MessageBeep(0);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      // wParam has two meanings: a nonzero low word of lParam makes it the handle to focus,
      // otherwise it is a direction, nonzero for the previous stop.
      if (LOWORD(lParam)) target = reinterpret_cast<HWND>(wParam);
      else target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      DlgSetFocus(dialog, target);
      return 0;
    }
    case DM_GETDEFID: return MAKELRESULT(DefaultId(dialog), DC_HASDEFID);
    case DM_SETDEFID: {
      if (d) {
        // Read before defId is overwritten, since DefaultId would otherwise return the new id and
        // the old button would keep its default look.
        const WORD oldId = DefaultId(dialog);
        d->defId = static_cast<WORD>(wParam);
        d->hasDefId = true;
        if (HWND old = GetDlgItem(dialog, oldId); old && (DlgCode(old, nullptr) & DLGC_DEFPUSHBUTTON))
          SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // Only a push button takes the default style. For another kind of control the id is still
        // recorded, but its appearance is left alone.
        if (HWND now = GetDlgItem(dialog, static_cast<int>(wParam)); now && (DlgCode(now, nullptr) & DLGC_UNDEFPUSHBUTTON))
          SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      }
      return TRUE;
    }
    case DM_REPOSITION: return 0;
    case WM_SETFOCUS:
      RestoreFocus(dialog, d, true);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        // Focus on the dialog itself or in another window is not recorded, so the earlier control
        // stays remembered.
        if (d && f && IsChild(dialog, f)) d->lastFocus = f;
        return 0;
      }
      RestoreFocus(dialog, d, false);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d ? d->font : nullptr);
    case WM_SETFONT:
      if (d) d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    default: return DefWindowProcW(dialog, msg, wParam, lParam);
  }
}

LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) { return DefDlgProcW(dialog, msg, wParam, lParam); }

// ---- creation ------------------------------------------------------------------------------

namespace {

// NULL for an ordinal outside the six predefined classes; the caller then treats the number as a
// class atom.
LPCWSTR PredefinedClass(WORD atom) {
  switch (atom) {
    case kDialogClassButton: return u"Button";
    case kDialogClassEdit: return u"Edit";
    case kDialogClassStatic: return u"Static";
    case kDialogClassListBox: return u"ListBox";
    case kDialogClassScrollBar: return u"ScrollBar";
    case kDialogClassComboBox: return u"ComboBox";
    default: return nullptr;
  }
}

// Returns NULL on failure or if the dialog is destroyed during WM_INITDIALOG. The order matters:
// the font sets the base units, these set the pixel sizes, and the controls must exist before the
// procedure is asked to initialise them.
HWND CreateFromTemplate(HINSTANCE instance, const qv::platform::DialogTemplate& t, HWND owner, DLGPROC proc,
                        LPARAM init, bool modal, bool ansi) {
  RegisterSystemClasses();
  auto data = std::make_unique<DialogData>();
  data->modal = modal;
  data->ansi = ansi;
  if (t.style & DS_SETFONT) {
    // Points to pixels at 96 per inch: 9 points give 9 * 96 / 72 = 12. The minus sign asks for
    // character height instead of cell height.
    const int height = -MulDiv(t.pointSize ? t.pointSize : 8, 96, 72);
    std::u16string face = t.typeface;
    data->font = CreateFontW(height, 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, 0, 0, t.charset, 0, 0, 0, 0,
                             face.c_str());
    data->ownsFont = data->font != nullptr;
  }
  // Without a template font, the units are measured with the system font.
  BaseUnits(data->font, data->baseX, data->baseY);
  const int bx = data->baseX, by = data->baseY;
  // With base units of 6 by 13, an x of 7 becomes 42 / 4, rounded to 11, and a y of 14 becomes 182
  // / 8, rounded to 23.
  auto px = [&](int v) { return MulDiv(v, bx, 4); };
  auto py = [&](int v) { return MulDiv(v, by, 8); };

  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  // A dialog used as a page inside another has no frame of its own, and WS_EX_CONTROLPARENT lets
  // Flatten list its controls along with those of the outer dialog.
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  RECT r{0, 0, px(t.cx), py(t.cy)};
  // The template gives the client size. This grows the rectangle by the frame, leaving left and
  // top at zero or below.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int x = px(t.x), y = py(t.y);
  if (!(style & WS_CHILD)) {
    POINT o{0, 0};
    if (owner && !(style & DS_ABSALIGN)) ClientToScreen(owner, &o);
    // The template position is that of the client area, so the negative left and top move the
    // window out by its frame. It counts from the owner's client area unless DS_ABSALIGN asks for
    // screen coordinates.
    x += o.x + r.left;
    y += o.y + r.top;
    if (style & DS_CENTER) {
      // Centring replaces the template position: over the owner's whole window if there is one,
      // else over the work area.
      RECT area = Settings().workArea;
      if (owner) GetWindowRect(owner, &area);
      x = area.left + ((area.right - area.left) - (r.right - r.left)) / 2;
      y = area.top + ((area.bottom - area.top) - (r.bottom - r.top)) / 2;
    }
  }
  // Declared outside the branch because className points into it and must stay valid until the
  // window is created.
  std::u16string cls;
  LPCWSTR className = WC_DIALOG;
  if (t.windowClass.isOrdinal) className = MAKEINTATOM(t.windowClass.ordinal);
  else if (!t.windowClass.text.empty()) className = (cls = t.windowClass.text).c_str();
  // Created hidden even if the template says visible, so that the dialog is not seen before its
  // controls exist and WM_INITDIALOG has run. Should creation fail, data still owns the font and
  // frees it.
  HWND dialog = CreateWindowExW(exStyle, className, t.title.c_str(), style & ~WS_VISIBLE, x, y, r.right - r.left,
                                r.bottom - r.top, owner, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  Window* w = Find(dialog, false);
  // A template may name its own window class with less extra space than a dialog needs; the slots
  // must exist before DWLP_DLGPROC is written.
  if (w->extra.size() < static_cast<size_t>(DLGWINDOWEXTRA)) w->extra.resize(DLGWINDOWEXTRA, 0);
  w->helpId = t.helpId;
  // Copied out first, as data is empty once it has been moved into the window.
  HFONT font = data->font;
  w->data = std::move(data);
  // Set only after the window exists, so the procedure does not see the frame's own creation
  // messages.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (font) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const auto& item : t.items) {
    std::u16string itemClass;
    LPCWSTR ic = nullptr;
    if (item.windowClass.isOrdinal) ic = PredefinedClass(item.windowClass.ordinal);
    else ic = (itemClass = item.windowClass.text).c_str();
    if (!ic) ic = MAKEINTATOM(item.windowClass.ordinal);
    std::u16string text;
    // A resource number in place of a text is passed as 0xFFFF followed by the number, so 101
    // becomes the two characters 0xFFFF and 101.
    if (item.text.isOrdinal) text = std::u16string{char16_t(0xFFFF), char16_t(item.text.ordinal)};
    else text = item.text.text;
    // Points into the template, which has to outlive this call; NULL if the item carries no data.
    const void* creation = item.creationData.empty() ? nullptr : item.creationData.data();
    HWND c = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, ic, text.c_str(), item.style | WS_CHILD, px(item.x),
                             py(item.y), px(item.cx), py(item.cy), dialog,
                             reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
                             const_cast<void*>(creation));
    // One failed control fails the whole dialog, and destroying the frame takes the controls
    // already made with it. DS_NOFAILCREATE skips the failed item instead.
    if (!c) {
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(dialog);
      return nullptr;
    }
    if (Window* cw = Find(c, false)) cw->helpId = item.helpId;
    if (font) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The procedure receives the first tab stop in wParam. Zero from it means that it has placed the
  // focus itself.
  const LRESULT setFocus =
      SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(GetNextDlgTabItem(dialog, nullptr, FALSE)), init);
  // The procedure may have destroyed the dialog. EndDialog only hides it, so an ended dialog gets
  // past this check and RunModal picks up its result.
  if (!IsWindow(dialog)) return nullptr;
  // TRUE asks for the first tab stop as the procedure left the controls.
  HWND first = setFocus ? GetNextDlgTabItem(dialog, nullptr, FALSE) : nullptr;
  if (first && IsWindow(first)) DlgSetFocus(dialog, first);
  if ((t.style & WS_VISIBLE) || modal) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    // Showing the window can move the focus through activation, so the chosen control is set again
    // if it lost it.
    if (first && IsWindow(first) && GetFocus() != first) DlgSetFocus(dialog, first);
    if (modal && !(style & WS_CHILD)) {
      // A modal dialog comes up active with the focus inside it, as activation gives it: where
      // the procedure put it, else the first tab stop, else the dialog itself. Keys then reach
      // the dialog and not the owner it disabled.
      HWND focus = GetFocus();
      if (focus != dialog && !IsChild(dialog, focus)) {
        HWND stop = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (stop && IsWindow(stop)) DlgSetFocus(dialog, stop);
        else SetFocus(dialog);
      }
    }
    UpdateWindow(dialog);
  }
  return dialog;
}

// A missing resource keeps the error left by FindResourceW; one that is found but cannot be locked
// or parsed reports ERROR_INVALID_DATA.
bool LoadTemplate(HINSTANCE instance, LPCWSTR name, qv::platform::DialogTemplate& t) {
  HRSRC res = FindResourceW(instance, name, RT_DIALOG);
  if (!res) return false;
  HGLOBAL mem = LoadResource(instance, res);
  const void* bytes = mem ? LockResource(mem) : nullptr;
  const DWORD size = SizeofResource(instance, res);
  if (!bytes || !qv::platform::ParseDialogTemplate(bytes, size, t)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

// A template in the caller's memory comes with no size: it is read up to where its own fields
// end, within a bound no dialog reaches.
bool ReadIndirect(const DLGTEMPLATE* p, qv::platform::DialogTemplate& t) {
  if (!p || !qv::platform::ParseDialogTemplate(p, 0x10000, t)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

// Runs until EndDialog, the loss of the window or WM_QUIT, then destroys the dialog, so the handle
// is dead on return.
INT_PTR RunModal(HWND dialog, HWND owner) {
  // Remembered so that an owner already disabled, for instance by an outer modal dialog, is not
  // enabled when this one closes.
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  bool quit = false;
  int quitCode = 0;
  for (;;) {
    // Fetched again on each pass, because a dispatched message may have destroyed the window and
    // its data. An EndDialog call made during WM_INITDIALOG ends the loop here before a message is
    // read.
    DialogData* d = DataOf(dialog);
    if (!d || d->ended) break;
    MSG m;
    // Not limited to the dialog: the thread's other windows must go on painting and getting their
    // timers while it is open.
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quit = true;
        quitCode = static_cast<int>(m.wParam);
        break;
      }
      if (!IsDialogMessageW(dialog, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      continue;
    }
    if (owner && IsWindow(owner)) SendMessageW(owner, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(dialog));
    // While a hook is installed the loop runs it and polls again instead of sleeping.
    if (HasIdleHook()) {
      RunIdleHook(dialog);
      continue;
    }
    WaitMessage();
  }
  DialogData* d = DataOf(dialog);
  // Read before DestroyWindow, which takes the data along. A dialog destroyed without EndDialog
  // gives -1.
  const INT_PTR result = d ? d->result : -1;
  // Enabled before the dialog goes away, so that the owner is able to take the activation back.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  // This loop consumed the WM_QUIT, so it is posted again for the outer loop to see and end as
  // well.
  if (quit) PostQuitMessage(quitCode);
  return result;
}

// A dead handle counts as no owner instead of failing the call. For a live one the result of
// RootOf is used, and that is the window RunModal disables.
HWND ValidOwner(HWND owner) { return owner && IsWindow(owner) ? RootOf(owner) : nullptr; }

}  // namespace

// -1 stands for both an unreadable template and a failed creation; otherwise the value given to
// EndDialog comes back.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM init) {
  qv::platform::DialogTemplate t;
  if (!ReadIndirect(dialogTemplate, t)) return -1;
  owner = ValidOwner(owner);
  HWND dialog = CreateFromTemplate(instance, t, owner, proc, init, true, false);
  if (!dialog) return -1;
  return RunModal(dialog, owner);
}

// Dialog templates hold UTF-16 text in the ANSI form too, so there is nothing to convert.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM init) {
  return DialogBoxIndirectParamW(instance, dialogTemplate, owner, proc, init);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
  qv::platform::DialogTemplate t;
  if (!LoadTemplate(instance, templateName, t)) return -1;
  owner = ValidOwner(owner);
  HWND dialog = CreateFromTemplate(instance, t, owner, proc, init, true, false);
  if (!dialog) return -1;
  return RunModal(dialog, owner);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
  // Holds the converted name for as long as n points to it. A numeric resource id is not a string
  // and must pass through unconverted.
  std::u16string name;
  LPCWSTR n = IS_INTRESOURCE(templateName) ? reinterpret_cast<LPCWSTR>(templateName)
                                           : (name = qv::U16FromCodePage(CP_ACP, templateName)).c_str();
  return DialogBoxParamW(instance, n, owner, proc, init);
}

// Returns without a loop, so the caller's own message loop has to pass messages to
// IsDialogMessageW for keyboard navigation. The window is shown only if the template has
// WS_VISIBLE.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM init) {
  qv::platform::DialogTemplate t;
  if (!ReadIndirect(dialogTemplate, t)) return nullptr;
  return CreateFromTemplate(instance, t, parent, proc, init, false, false);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM init) {
  return CreateDialogIndirectParamW(instance, dialogTemplate, parent, proc, init);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM init) {
  qv::platform::DialogTemplate t;
  if (!LoadTemplate(instance, templateName, t)) return nullptr;
  return CreateFromTemplate(instance, t, parent, proc, init, false, false);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM init) {
  std::u16string name;
  LPCWSTR n = IS_INTRESOURCE(templateName) ? reinterpret_cast<LPCWSTR>(templateName)
                                           : (name = qv::U16FromCodePage(CP_ACP, templateName)).c_str();
  return CreateDialogParamW(instance, n, parent, proc, init);
}

// Marks and hides the dialog but leaves destroying it to RunModal, so the procedure that called
// this can finish on a live window.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogData* d = DataOf(dialog);
  if (!d) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  d->ended = true;
  d->result = result;
  ShowWindow(dialog, SW_HIDE);
  // Wakes a loop sleeping in WaitMessage, which would otherwise not notice the ended flag until
  // some other message arrived.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

// ---- units and items -----------------------------------------------------------------------

LONG GetDialogBaseUnits() {
  // Measured once with the system font and kept. Width is in the low word and height in the high:
  // 8 by 16 gives 0x00100008.
  static const LONG units = [] {
    int cx, cy;
    BaseUnits(nullptr, cx, cy);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(cx), static_cast<WORD>(cy)));
  }();
  return units;
}

// Converts in place and works only on dialogs created here, as others have no base units. With
// units of 8 by 16, a right of 50 becomes 100 and a bottom of 14 becomes 28.
BOOL MapDialogRect(HWND dialog, LPRECT rc) {
  DialogData* d = DataOf(dialog);
  if (!d || !rc) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  rc->left = MulDiv(rc->left, d->baseX, 4);
  rc->right = MulDiv(rc->right, d->baseX, 4);
  rc->top = MulDiv(rc->top, d->baseY, 8);
  rc->bottom = MulDiv(rc->bottom, d->baseY, 8);
  return TRUE;
}

// Searches direct children only, not controls in nested pages. With duplicate ids the first child
// wins.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Find(dialog);
  if (!w) return nullptr;
  for (HWND k : w->children) {
    Window* c = Find(k, false);
    if (c && static_cast<int>(c->id) == id) return k;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

// Zero for a window without WS_CHILD, as only child windows have a control id.
int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int count) {
  // Leaves an empty string, not old buffer contents, if the control is missing.
  if (text && count > 0) text[0] = 0;
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(GetWindowTextW(c, text, count)) : 0;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int count) {
  if (text && count > 0) text[0] = 0;
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(GetWindowTextA(c, text, count)) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextA(c, text) : FALSE;
}

// Accepts optional spaces, a sign and decimal digits, with nothing but spaces after them. A result
// of 0 is ambiguous; only `translated` tells a real zero from a failure.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  WCHAR buf[64];
  if (!GetDlgItemTextW(dialog, id, buf, 64) && !GetDlgItem(dialog, id)) return 0;
  const WCHAR* p = buf;
  while (*p == u' ') ++p;
  bool negative = false;
  // In unsigned mode a minus is not consumed and fails the digit test below, while a plus is
  // accepted in both modes.
  if (isSigned && *p == u'-') {
    negative = true;
    ++p;
  } else if (*p == u'+') {
    ++p;
  }
  if (*p < u'0' || *p > u'9') return 0;
  unsigned long long v = 0;
  while (*p >= u'0' && *p <= u'9') {
    v = v * 10 + static_cast<unsigned>(*p - u'0');
    // Tested after each digit, so v stays far below the 64-bit limit however long the text is.
    if (v > 0xFFFFFFFFull) return 0;
    ++p;
  }
  while (*p == u' ') ++p;
  if (*p) return 0;
  // The negative range reaches one further: -2147483648 passes but 2147483648 does not.
  if (isSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  // A negative number comes back as its 32-bit pattern: -5 gives 0xFFFFFFFB, which the caller
  // casts to int.
  return negative ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF is written as -1 when signed and as 4294967295 when
  // not.
  const std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, s.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  Window* w = Find(dialog);
  if (!w) return FALSE;
  // Iterates over a copy, since a handler of the sent message could change the child list.
  for (HWND k : std::vector<HWND>(w->children)) {
    const int id = GetDlgCtrlID(k);
    // One pass both checks and clears. If `check` lies outside the range, all buttons in the range
    // end up cleared.
    if (id >= first && id <= last) SendMessageW(k, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageA(c, msg, wParam, lParam) : 0;
}

// ---- keyboard navigation -------------------------------------------------------------------

namespace {

// The control a mnemonic reaches, searching after the focus and wrapping.
HWND FindMnemonic(HWND dialog, char16_t key, HWND from) {
  std::vector<HWND> all;
  Flatten(dialog, all);
  // Only A to Z are lowered here, so the comparison with Mnemonic expects its letters in lower
  // case.
  if (key >= u'A' && key <= u'Z') key = static_cast<char16_t>(key + 32);
  auto it = std::find(all.begin(), all.end(), from);
  // If the focus is not in the list, starting from the last index makes the first step land on
  // index 0. With an empty list the loop does not run.
  const size_t at = it == all.end() ? all.size() - 1 : static_cast<size_t>(it - all.begin());
  for (size_t step = 1; step <= all.size(); ++step) {
    HWND h = all[(at + step) % all.size()];
    if (!IsWindowVisible(h)) continue;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    const LRESULT code = DlgCode(h, nullptr);
    // A static with SS_NOPREFIX shows its ampersands as plain text, so they mark no mnemonic.
    if ((code & DLGC_STATIC) && (style & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
    Window* w = Find(h, false);
    if (!w || Mnemonic(w->text) != key) continue;
    return h;
  }
  return nullptr;
}

void ActivateMnemonic(HWND dialog, HWND h) {
  const LRESULT code = DlgCode(h, nullptr);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
  const bool label = (code & DLGC_STATIC) || ((code & DLGC_BUTTON) && (style & BS_TYPEMASK) == BS_GROUPBOX);
  // A disabled control is treated like a label and passes the focus on.
  if (label || !IsWindowEnabled(h)) {
    // A label hands the focus to the control after it.
    std::vector<HWND> all;
    Flatten(dialog, all);
    auto it = std::find(all.begin(), all.end(), h);
    // Begins after the label, skips further labels and group boxes, and does not wrap; if no
    // usable control follows, the focus stays where it is.
    for (++it; it != all.end(); ++it) {
      const LRESULT c = DlgCode(*it, nullptr);
      const DWORD s = static_cast<DWORD>(GetWindowLongW(*it, GWL_STYLE));
      if ((c & DLGC_STATIC) || ((c & DLGC_BUTTON) && (s & BS_TYPEMASK) == BS_GROUPBOX)) continue;
      if (Usable(*it)) {
        DlgSetFocus(dialog, *it);
        return;
      }
    }
    return;
  }
  // Push buttons are clicked without moving the focus; check boxes and radio buttons, further
  // down, take the focus first and are then clicked.
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendMessageW(h, BM_CLICK, 0, 0);
    return;
  }
  DlgSetFocus(dialog, h);
  if (code & DLGC_BUTTON) SendMessageW(h, BM_CLICK, 0, 0);
}

}  // namespace

namespace qv::platform::ui {

// Handles Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up for the first usable tab
// control among the direct children. True means the key is used up. GetKeyState is negative while
// a key is held.
bool TabStripKey(HWND dialog, const MSG& m) {
  if (m.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0) return false;
  int step = 0;
  switch (m.wParam) {
    case VK_TAB: step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1; break;
    case VK_NEXT: step = 1; break;
    case VK_PRIOR: step = -1; break;
    default: return false;
  }
  Window* w = Find(dialog, false);
  if (!w) return false;
  for (HWND k : std::vector<HWND>(w->children)) {
    WCHAR cls[32];
    const int len = GetClassNameW(k, cls, 32);
    if (CompareNoCase(std::u16string(cls, static_cast<size_t>(std::max(0, len))), u"SysTabControl32") != 0 ||
        !Usable(k)) {
      continue;
    }
    StepTabStrip(k, step);
    return true;
  }
  return false;
}

}  // namespace qv::platform::ui

// TRUE means the message has been fully dealt with, dispatching included, so the caller must not
// dispatch it again. FALSE means it belongs to a window outside this dialog.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // Before the control's own keys, as the pages' controls may want Tab.
  if (PropertySheetKey(dialog, *msg) || TabStripKey(dialog, *msg)) return TRUE;
  const UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) {
    // Translation turns Alt with a letter into the WM_SYSCHAR that the mnemonic search further
    // down needs.
    if (m == WM_SYSKEYDOWN) TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
  }
  HWND target = msg->hwnd;
  // Asked with the actual message, so a control can claim some keys and leave others to the
  // dialog.
  const LRESULT code = DlgCode(target, msg);
  if (code & DLGC_WANTMESSAGE) {
    DispatchMessageW(msg);
    return TRUE;
  }
  const WPARAM key = msg->wParam;
  if (m == WM_KEYDOWN) {
    switch (key) {
      case VK_TAB:
        // A control that wants the key leaves the switch here and gets it through the ordinary
        // translate and dispatch below.
        if (code & DLGC_WANTTAB) break;
        DlgSetFocus(dialog, GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0));
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS) break;
        HWND next = GetNextDlgGroupItem(dialog, target, key == VK_LEFT || key == VK_UP);
        if (next && next != target) {
          DlgSetFocus(dialog, next);
          // Arrowing through automatic radio buttons also selects them, so the focus and the check
          // mark move together.
          if (IsAutoRadio(next)) SendMessageW(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN: {
        int id;
        // Enter on a focused push button means that button, even if another one is the default.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) id = GetDlgCtrlID(target);
        else id = DefaultId(dialog);
        HWND b = GetDlgItem(dialog, id);
        // A greyed button blocks the key with a beep. A missing one does not, and the command is
        // still sent.
        if (b && !IsWindowEnabled(b)) {
          MessageBeep(0);
          return TRUE;
        }
        Command(dialog, id, BN_CLICKED);
        return TRUE;
      }
      case VK_ESCAPE: {
        HWND b = GetDlgItem(dialog, IDCANCEL);
        if (b && !IsWindowEnabled(b)) {
          MessageBeep(0);
          return TRUE;
        }
        Command(dialog, IDCANCEL, BN_CLICKED);
        return TRUE;
      }
      default: break;
    }
    // Translating produces the WM_CHAR that returns to this function, where a control that takes
    // no characters lets it act as a mnemonic.
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
  }
  const char16_t ch = static_cast<char16_t>(key);
  if (m == WM_CHAR) {
    // The characters of keys already handled above.
    if ((ch == u'\t' && !(code & DLGC_WANTTAB)) || ((ch == u'\r' || ch == 0x1B) && !(code & DLGC_WANTCHARS)))
      return TRUE;
    // A control that takes text keeps plain letters. WM_SYSCHAR does not come this way, so Alt
    // with a letter still reaches a mnemonic from inside an edit control.
    if (code & DLGC_WANTCHARS) {
      DispatchMessageW(msg);
      return TRUE;
    }
  }
  if (HWND h = FindMnemonic(dialog, ch, GetFocus())) {
    ActivateMnemonic(dialog, h);
    return TRUE;
  }
  if (m == WM_SYSCHAR) MessageBeep(0);
  else DispatchMessageW(msg);
  return TRUE;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) { return IsDialogMessageW(dialog, msg); }

namespace qv::platform::ui {

// Average width of the alphabet, rounded as Windows rounds it, and the font's height.
void BaseUnits(HFONT font, int& cx, int& cy) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  static const char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE sz{0, 0};
  GetTextExtentPoint32W(dc, alphabet, 52, &sz);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // Dividing the width of 52 letters by 26 gives twice the average, and adding one before halving
  // rounds it. A width of 338 gives 13, then 14 / 2 = 7, for an average of 6.5.
  cx = (sz.cx / 26 + 1) / 2;
  cy = tm.tmHeight;
  // The font must be out of the DC before it is deleted, as the caller still owns the font.
  SelectObject(dc, old);
  DeleteDC(dc);
  // Keeps the units positive if measuring fails; zero would shrink dialogs and their controls to
  // nothing.
  if (cx <= 0) cx = 8;
  if (cy <= 0) cy = 16;
}

}  // namespace qv::platform::ui

namespace qv::platform::ui {

// Creates a modeless dialog from a template already parsed or built in memory. Like
// CreateDialogParamW, it leaves the owner unchecked and the message loop to the caller.
HWND CreateDialogFrom(HINSTANCE instance, const qv::platform::DialogTemplate& t, HWND parent, DLGPROC proc,
                      LPARAM init) {
  return CreateFromTemplate(instance, t, parent, proc, init, false, false);
}

bool LoadDialogTemplate(HINSTANCE instance, LPCWSTR name, qv::platform::DialogTemplate& t) {
  return LoadTemplate(instance, name, t);
}

bool ReadDialogTemplate(const DLGTEMPLATE* p, qv::platform::DialogTemplate& t) { return ReadIndirect(p, t); }

// For a dialog created beforehand by the caller. It must not be used after the return, as the loop
// destroys it.
INT_PTR RunModalLoop(HWND dialog, HWND owner) { return RunModal(dialog, owner); }

}  // namespace qv::platform::ui
