/*
 * Runs a tab page's window from creation to destruction and ties window handles back to the page
 * object. `this` is kept in the page's GWLP_USERDATA, in a property on subclassed buttons and in
 * another on the sheet, so that static procedures can find it. ShowPage makes or reparents the
 * window, lets the derived tab set it up, then places and shows it. Former button and sheet
 * procedures are saved in the object and have to be put back before it goes. OpenSettingsLocks
 * asks for nothing itself, so ConfirmSettingsPassword has to succeed first.
 */
#include "TabPageFrame.h"

#include <cstring>

#include "CIDTrkPsdConfDlg.h"
#include "SettingsUnlock.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"

namespace {

constexpr char16_t kButtonProperty[] = u"QvTabButton";

}  // namespace

TabPageFrame::TabPageFrame(int pageHelpId, DLGPROC pageProc) : m_nPageHelpId(pageHelpId), m_pfnPageProc(pageProc) {}

void TabPageFrame::DestroyPageWindow() {
  // DestroyWindow sends WM_DESTROY before it returns, so OnPageDestroy still sees m_hPage; the
  // handle is cleared only afterwards.
  if (m_hPage != nullptr && IsWindow(m_hPage)) DestroyWindow(m_hPage);
  m_hPage = nullptr;
}

// ---- the page's window ----

bool TabPageFrame::CreatePageWindow(HWND hParent) {
  // A live window is reused, and its parent is left alone. A handle whose window is already gone
  // is dropped and a new window made.
  if (m_hPage != nullptr && IsWindow(m_hPage)) return true;
  m_hPage = nullptr;
  if (m_hResModule == nullptr) return false;
  const WORD id = PageTemplateId();
  HWND page = CreateDialogParamW(m_hResModule, MAKEINTRESOURCEW(id), hParent, m_pfnPageProc,
                                 reinterpret_cast<LPARAM>(this));
  if (page == nullptr) return false;
  // m_hPage is set only once creation returns, so helpers that go through it find no page during
  // WM_INITDIALOG.
  m_hPage = page;
  SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

SIZE* TabPageFrame::GetPageSize(SIZE* pSize) {
  if (m_hPage == nullptr) {
    LoadResourceModule();
    CreatePageWindow(GetDesktopWindow());
  }
  RECT r{};
  // If the window can't be made or measured, the last known size is handed out, 0 by 0 at first.
  if (m_hPage != nullptr && GetWindowRect(m_hPage, &r)) m_pageSize = {r.right - r.left, r.bottom - r.top};
  if (pSize != nullptr) *pSize = m_pageSize;
  return pSize;
}

bool TabPageFrame::ShowPage(HWND hParent) {
  LoadResourceModule();
  GetOptionTable();
  if (hParent == nullptr) {
    // SetUpPage runs here even when no window exists yet, so a tab's set-up has to cope with a
    // null m_hPage on this path.
    const bool ok = SetUpPage();
    if (m_hPage != nullptr) ShowWindow(m_hPage, SW_HIDE);
    return ok && m_hPage != nullptr;
  }
  if (m_hPage != nullptr && IsWindow(m_hPage)) {
    SetParent(m_hPage, hParent);
  } else if (!CreatePageWindow(hParent)) {
    return false;
  }
  SetWindowLongPtrW(m_hPage, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (!SetUpPage()) return false;
  // The page is moved before it is shown, so it doesn't appear at its old place first. SWP_NOSIZE
  // makes the two zeros irrelevant.
  SetWindowPos(m_hPage, nullptr, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  ShowWindow(m_hPage, SW_SHOW);
  return true;
}

// ---- the page's messages ----

INT_PTR TabPageFrame::PageProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(hDlg, GWLP_USERDATA, lParam);
    // FALSE tells the dialog manager not to set the focus to the page's first control. Messages
    // that arrive before this one find no page pointer and are left to default handling.
    return FALSE;
  }
  auto* page = reinterpret_cast<TabPageFrame*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
  if (page == nullptr) return FALSE;
  // An exception must not travel through the system code that called this procedure, so whatever a
  // tab throws ends here as an unhandled message.
  try {
    INT_PTR result = FALSE;
    if (page->PageMessage(msg, wParam, lParam, &result)) return result;
    switch (msg) {
      case WM_DESTROY:
        page->OnPageDestroy();
        return FALSE;
      case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC hdc = BeginPaint(hDlg, &ps);
        page->DrawPictures(hdc);
        EndPaint(hDlg, &ps);
        page->m_bPainted = true;
        return TRUE;
      }
      case WM_CTLCOLORSTATIC:
        if (!page->IsPictureControl(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)))) return FALSE;
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      case WM_NOTIFY:
        page->OnNotifyMessage(wParam, reinterpret_cast<const NMHDR*>(lParam));
        return FALSE;
      case WM_HELP:
        page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), page->m_nPageHelpId);
        page->OnPageHelp();
        return TRUE;
      case WM_CONTEXTMENU:
        page->CallSmallHelp(reinterpret_cast<HWND>(wParam), page->m_nPageHelpId);
        return TRUE;
      case WM_COMMAND:
        page->OnPageCommand(wParam, lParam);
        // A nonzero lParam means the command came from a control, not a menu or accelerator. The
        // tab's own handler has run by then; after a successful unlock, OnSetActive activates the
        // page anew.
        if (page->m_bLockButtonCommands && lParam != 0 && page->OnUnlockButton(reinterpret_cast<HWND>(lParam))) {
          page->OnSetActive();
        }
        return FALSE;
      default: return FALSE;
    }
  } catch (...) {
    return FALSE;
  }
}

// ---- texts, stored values, controls ----

std::u16string TabPageFrame::Text(WORD id) const {
  CApiPrinterData* pd = PrinterData();
  WCHAR text[401] = {};
  if (pd != nullptr) pd->GetString(id, text, 400, nullptr, false, 0);
  return text;
}

bool TabPageFrame::ReadDword(const char* name, DWORD* value) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  DWORD v = 0, cb = sizeof v;
  // Read-only printer data sends both reading and writing to the user's own values, so ReadDword
  // and WriteDword must choose by the same test. A value that isn't exactly four bytes is refused
  // and *value stays as it was.
  const bool ok = pd->IsPrinterDataReadOnly() ? pd->GetUserReg(name, &v, &cb) : pd->GetPrinterRegData(name, &v, &cb);
  if (!ok || cb != sizeof v) return false;
  *value = v;
  return true;
}

void TabPageFrame::WriteDword(const char* name, DWORD value) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  if (pd->IsPrinterDataReadOnly()) {
    pd->SetUserReg(name, &value, REG_DWORD, sizeof value);
  } else {
    pd->SetPrinterRegData(name, REG_DWORD, &value, sizeof value);
  }
}

void TabPageFrame::Enable(int id, bool on) {
  if (m_hPage == nullptr) return;
  if (HWND control = GetDlgItem(m_hPage, id)) EnableWindow(control, on ? TRUE : FALSE);
}

bool TabPageFrame::AddControlTip(HWND tip, int id, std::u16string text) {
  if (tip == nullptr || m_hPage == nullptr) return false;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = m_hPage;
  // With TTF_IDISHWND the tool's id is the control's window handle, not its number. TTF_SUBCLASS
  // lets the tooltip watch the mouse over the control by itself.
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(m_hPage, id));
  tool.lpszText = text.data();
  const bool added = SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
  // Width and delay belong to the whole tooltip window, so they apply to its other tools as well.
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 200);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 7000);
  return added;
}

void TabPageFrame::Check(int id, bool on) {
  if (m_hPage != nullptr) CheckDlgButton(m_hPage, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool TabPageFrame::Checked(int id) const { return IsDlgButtonChecked(m_hPage, id) == BST_CHECKED; }

bool TabPageFrame::Shown(int id) const {
  HWND control = GetDlgItem(m_hPage, id);
  return control != nullptr && (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

DWORD TabPageFrame::TakePageLanguage() {
  CApiPrinterData* pd = PrinterData();
  DWORD language = pd != nullptr ? pd->GetUserLanguage() : 0x0409;
  PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  const BYTE primary = static_cast<BYTE>(language & 0xFF);
  if (setup != nullptr) {
    // A user language of 0x0411 has low byte 17 and clears the fixed choice. With 0x0409 and a
    // fixed uiLanguage of 0x0407, the result is 0x0407.
    if (primary == 13 || primary == 17 || primary == 18 || primary == 192 || primary == 193) {
      setup->uiLanguageFixed = 0;
    } else if (setup->uiLanguageFixed != 0) {
      language = setup->uiLanguage;
    }
  }
  m_wUILang = language;
  return language;
}

bool TabPageFrame::TakePrinterPointers(CApiPrinterData*& data, DEVMODEW*& devMode, MAIN_PRIVATE_DATA*& main,
                                       BYTE*& base) {
  data = PrinterData();
  if (data == nullptr) return false;
  // On false, some of the outputs and m_pSetup may already be replaced, and some may be null;
  // callers must not use them then.
  devMode = data->GetDevModeW();
  main = data->GetMainPrivateData();
  m_pSetup = data->GetPrinterSetup();
  base = data->GetBaseFeatures();
  return devMode != nullptr && main != nullptr && m_pSetup != nullptr && base != nullptr;
}

void TabPageFrame::KeepDuplexMemory(MAIN_PRIVATE_DATA* m) {
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (m == nullptr || setup == nullptr || (setup->lockFlags & (1u << 14)) == 0 || m->duplexChosen == 0) return;
  const bool canDuplex = CanUseDuplex();
  const bool on = (m->duplexFlags & 1u) != 0;
  // Only the low 14 bits are the binding; the top two are kept as they are. With duplex on but
  // unusable, 0xC001 saves 1; the on bit is not cleared here. When duplex is usable and off, a
  // saved 0 falls back to 2, so 0x4003 becomes 0x4002.
  if (!canDuplex && on) {
    m->savedDuplexBinding = static_cast<WORD>(m->duplexBinding & 0x3FFF);
  } else if (canDuplex && !on) {
    m->duplexFlags |= 1u;
    const WORD binding = (m->savedDuplexBinding & 0x3FFF) != 0 ? (m->savedDuplexBinding & 0x3FFF) : 2;
    m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | binding);
  }
}

DWORD TabPageFrame::OsMajor() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  // A failed query gives 0, which compares as older than any real version.
  return GetVersionExW(&info) ? info.dwMajorVersion : 0;
}

bool TabPageFrame::IsWindows2000() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 5 &&
         info.dwMinorVersion == 0;
}

// ---- subclassed buttons ----

void TabPageFrame::Subclass(int slot, int id) {
  HWND button = GetDlgItem(m_hPage, id);
  if (button == nullptr || slot < 0 || slot >= kButtonSlots) return;
  SubclassedButton& b = m_buttons[slot];
  // A filled slot is left alone: subclassing the same button twice would save ButtonProc as its
  // own predecessor and recurse without end.
  if (b.previous != nullptr) return;
  b.id = id;
  // The property goes on before the procedure is swapped, because ButtonProc finds the page
  // through it from its first message on.
  SetPropW(button, kButtonProperty, this);
  b.previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TabPageFrame::ButtonProc)));
}

LRESULT TabPageFrame::ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = static_cast<TabPageFrame*>(GetPropW(hWnd, kButtonProperty));
  if (page == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  const int id = GetDlgCtrlID(hWnd);
  SubclassedButton* b = nullptr;
  for (SubclassedButton& candidate : page->m_buttons) {
    if (candidate.id == id && candidate.previous != nullptr) b = &candidate;
  }
  if (b == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  // Copied because WM_NCDESTROY empties the slot and must still pass the message on.
  const WNDPROC previous = b->previous;
  switch (msg) {
    case WM_SETFOCUS:
      b->focused = true;
      page->OnButtonFocus(id);
      break;
    case WM_KILLFOCUS: b->focused = false; break;
    case WM_GETDLGCODE:
      // Claiming the key here keeps the dialog manager from giving Enter to the default button; it
      // then arrives as WM_KEYDOWN below.
      if (wParam == VK_RETURN && b->focused) return page->OnEnterQuery(id);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        page->ButtonAction(id);
        return 0;
      }
      if (wParam == VK_TAB) {
        // The dialog manager moves the focus to the next tab stop, as a Tab key would.
        b->focused = false;
        HWND parent = GetParent(hWnd);
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (HWND next = GetNextDlgTabItem(parent, hWnd, back ? TRUE : FALSE)) SetFocus(next);
        return 0;
      }
      break;
    case WM_NCDESTROY: {
      // The window is going for good, so the link and the slot are released; Subclass can then
      // fill the slot again when the page's window is made anew.
      RemovePropW(hWnd, kButtonProperty);
      SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      b->previous = nullptr;
      return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
    }
    default: break;
  }
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

// ---- the sheet's procedure ----

void TabPageFrame::HookSheet(WNDPROC own) {
  if (m_hSheet == nullptr) return;
  SetPropW(m_hSheet, kTabProperty, this);
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hSheet, GWLP_WNDPROC));
  // The property is renewed on each call, but a hook already in place is kept. Saving `own` as its
  // own predecessor would make the sheet's messages loop.
  if (!(current == own && m_pfnSheetProc != nullptr)) {
    m_pfnSheetProc = current;
    SetWindowLongPtrW(m_hSheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
  }
}

void TabPageFrame::UnhookSheet() {
  if (m_hSheet != nullptr && m_pfnSheetProc != nullptr && IsWindow(m_hSheet)) {
    // The saved procedure goes back whatever is current now, so a hook laid over this one has to
    // come off first. The property with the page's name stays.
    SetWindowLongPtrW(m_hSheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSheetProc));
  }
  m_pfnSheetProc = nullptr;
}

void TabPageFrame::ReleaseSheetHook() {
  if (m_hSheet == nullptr) return;
  if (m_pfnSheetProc != nullptr && IsWindow(m_hSheet)) {
    SetWindowLongPtrW(m_hSheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSheetProc));
    m_pfnSheetProc = nullptr;
  }
  // Another tab may have put its name on the sheet since; only this page's own is removed.
  if (GetPropW(m_hSheet, kTabProperty) == this) RemovePropW(m_hSheet, kTabProperty);
}

// ---- the settings lock ----

bool TabPageFrame::RunPasswordDialog(MAIN_PRIVATE_DATA* main, fsmain::PasswordText* typed) {
  CIDTrkPsdConfDlg dialog;
  const INT_PTR answer = dialog.DoModal(m_hPage, main, m_pCollection);
  PRINTER_SETUP_BLOCK* setup = Setup();
  if (setup != nullptr) {
    // The dialog hands the text over in the setup block. It is copied only on OK, but wiped from
    // the block after a cancel too, so that it isn't left in the sheet's copy.
    if (answer == 1) std::memcpy(typed->text, setup->szLockPasswordEntered, sizeof setup->szLockPasswordEntered);
    typed->text[sizeof typed->text - 1] = 0;
    volatile char* p = setup->szLockPasswordEntered;
    for (size_t i = 0; i < sizeof setup->szLockPasswordEntered; ++i) p[i] = 0;
  }
  return answer == 1;
}

bool TabPageFrame::ConfirmSettingsPassword(MAIN_PRIVATE_DATA* main, const UnlockDialog& dialog) {
  CApiPrinterData* pd = PrinterData();
  // With no password stored the answer is false and no dialog appears, so the locks can't be
  // opened this way.
  if (pd == nullptr || !fsmain::HasSettingsPassword(pd)) return false;
  fsmain::PasswordText typed;
  const bool confirmed = dialog ? dialog(&typed) : RunPasswordDialog(main, &typed);
  const fsmain::UnlockResult result = confirmed ? fsmain::CheckSettingsPassword(pd, &typed) : fsmain::UnlockResult::kWrong;
  typed.Clear();
  if (result != fsmain::UnlockResult::kUnlocked) {
    // Cancelling the dialog is silent; only a password that was entered and not accepted brings
    // the message.
    if (confirmed) MessageBoxById(m_hPage, 3424, 8957, MB_ICONWARNING);
    return false;
  }
  return true;
}

void TabPageFrame::OpenSettingsLocks(MAIN_PRIVATE_DATA* main, bool blackWhiteToo) {
  PRINTER_SETUP_BLOCK* setup = Setup();
  if (setup == nullptr) return;
  if (GetStateFlag() != 0) {
    if (main != nullptr) {
      main->lockOpened = 1;
      fsmain::MarkUnlockedByPassword(PrinterData(), main);
    }
    if (blackWhiteToo) setup->lockFlags &= ~(1u << 7);
  }
  // Bits 14 to 20, mask 0x1FC000, are cleared whatever the state flag says. Flags 0x1FC080 become
  // 0x80, or 0 when the state flag is set and `blackWhiteToo` clears bit 7. Bit 14 is the one
  // KeepDuplexMemory tests, so that memory rests once the locks are open.
  setup->lockFlags &= ~((1u << 20) | (1u << 19) | (1u << 14) | (1u << 15) | (1u << 16) | (1u << 17) | (1u << 18));
}
