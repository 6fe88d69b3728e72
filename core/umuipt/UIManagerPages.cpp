// The window side of the manager: each tab's overlay, sub-page navigation and buttons beside
// OK and Cancel, the dialog font, the sheet title of the universal driver, and the group dialog.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "PropertySheets.h"
#include "UIManager.h"
#include "devmode/BaseFeatures.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printer_setup.h"

namespace {

constexpr char16_t kOverlayClass[] = u"JwPropOverlay32";
// Managers that hold the overlay class; process-wide, used on the sheets' thread only.
int g_overlayUsers = 0;

// Languages whose buttons InitPropertyPage makes 10 pixels wider.
bool WideLanguage(BYTE language) {
  switch (language) {
    case 17: case 25: case 8: case 1: case 12: case 16: return true;
    default: return false;
  }
}

// Gives the child's rectangle in the parent's client coordinates, the system in which the sheet's
// extra buttons are placed. A null child gives an all-zero rectangle.
RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  if (child == nullptr) return r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void ShowIf(HWND window, int how) {
  if (window != nullptr) ShowWindow(window, how);
}

}  // namespace

// The count rises whether or not registration worked, so each call needs one matching
// UnregisterOverlayClass.
void CUIManager::RegisterOverlayClass(HINSTANCE instance) {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &CUIManager::OverlayWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kOverlayClass;
  // With other users counted, an existing class is expected and simply shared. With none, it is
  // removed and registered again, so that its window procedure is the current one.
  if (RegisterClassW(&wc) == 0 && g_overlayUsers == 0 && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
    // Left behind by a manager that is gone.
    UnregisterClassW(kOverlayClass, instance);
    RegisterClassW(&wc);
  }
  ++g_overlayUsers;
}

// Only the last user removes the class; a call with the count at zero does nothing.
void CUIManager::UnregisterOverlayClass(HINSTANCE instance) {
  if (g_overlayUsers > 0 && --g_overlayUsers == 0) UnregisterClassW(kOverlayClass, instance);
}

LRESULT CUIManager::OverlayWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // DefWindowProc would turn the button release into WM_CONTEXTMENU; swallowing it keeps a right
  // click on the overlay from raising one.
  if (msg == WM_RBUTTONUP) return 0;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Chosen by the low byte of the language id, with vista deciding only between the two Western
// faces. Language 9 gives 8 point Segoe UI with vista set and Microsoft Sans Serif without.
CUIManager::DialogFont CUIManager::DialogFontFor(WORD language, bool vista) {
  const char16_t* western = vista ? u"Segoe UI" : u"Microsoft Sans Serif";
  switch (language & 0xFF) {
    case 9: return {DEFAULT_CHARSET, 8, western};
    case 17: return {SHIFTJIS_CHARSET, 9, u"Ms UI Gothic"};
    case 18: return {HANGUL_CHARSET, 9, u"Gulim"};
    case 30: return {THAI_CHARSET, 8, u"Microsoft Sans Serif"};
    case 192: return {GB2312_CHARSET, 9, u"Simsun"};
    case 193: return {CHINESEBIG5_CHARSET, 9, u"PMingliu"};
    default: return {DEFAULT_CHARSET, 8, vista && IsWesternHelpLanguage(language) ? u"Segoe UI" : u"Microsoft Sans Serif"};
  }
}

// Works on the low byte, except that 12 and 22 each leave out one full id: 0x040C is accepted and
// 0x0C0C is not.
bool CUIManager::IsWesternHelpLanguage(WORD language) {
  switch (language & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return language != 0x0C0C;
    case 22: return language != 0x0816;
    default: return false;
  }
}

CUIManager::DialogFont CUIManager::SelectDialogFont() {
  const WORD language = m_pPrinterData != nullptr ? m_pPrinterData->GetUserLanguage() : 9;
  return DialogFontFor(language, m_bVista != 0);
}

// A language fixed in the printer setup wins over the user's own. Without printer data the answer
// is 9, the same fallback as for the dialog font.
WORD CUIManager::EffectiveHelpLanguage() {
  if (m_pPrinterData == nullptr) return 9;
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (setup != nullptr && setup->uiLanguageFixed != 0) return static_cast<WORD>(setup->uiLanguage & 0xFFFF);
  return m_pPrinterData->GetUserLanguage();
}

// Builds everything one tab needs: the overlay with its control sets, then the buttons on the
// sheet beside OK and Cancel. LayoutPages must have run, since the entry's title and sub-page
// count steer the work. The result is 0 on every path, so it tells the caller nothing about
// failure.
int CUIManager::InitPropertyPage(HWND hPage, int pageIndex, bool bPageFlag) {
  m_pageFlag = bPageFlag ? 1 : 0;
  PROPERTY_PAGE_ENTRY* entry = GetPageEntry(pageIndex);
  if (entry == nullptr || hPage == nullptr) return 0;
  HWND sheet = GetParent(hPage);
  if (sheet != nullptr) SetWindowLongPtrW(sheet, GWL_EXSTYLE, GetWindowLongPtrW(sheet, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  // Set early because MirrorButtons and FitUniversalTitle below work on m_hSheet and return at
  // once when it is null.
  m_hSheet = sheet;
  m_hNotify = sheet;

  RECT page{};
  GetClientRect(hPage, &page);
  // Room enough for any index: 10 letters, at most 11 characters for an int and the final zero
  // make 22.
  char16_t name[32];
  const std::string number = "JwPropPage" + std::to_string(pageIndex);
  std::copy(number.begin(), number.end(), name);
  name[number.size()] = 0;
  // Covers the page's whole client area and becomes the parent of the control sets.
  // WS_EX_CONTROLPARENT lets the Tab key reach the controls inside it.
  entry->hOverlay = CreateWindowExW(WS_EX_CONTROLPARENT, kOverlayClass, name, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                                    page.right - page.left, page.bottom - page.top, hPage, nullptr, m_hInstance, nullptr);
  // A tab with a single sub-page gets no navigation window, so hNavigation may be null wherever it
  // is used later.
  if (entry->subPageCount > 1 && entry->hOverlay != nullptr) {
    entry->hNavigation =
        CreateDialogParamW(m_hInstance, MAKEINTRESOURCEW(UIMGR_DLG_NAVIGATION), entry->hOverlay, SubPageNavProc, 0);
    if (entry->hNavigation != nullptr) {
      RECT nav{}, overlay{};
      GetWindowRect(entry->hNavigation, &nav);
      GetClientRect(entry->hOverlay, &overlay);
      const int height = nav.bottom - nav.top;
      SetWindowPos(entry->hNavigation, nullptr, 2, overlay.bottom - height - 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      // Stored only after creation, so SubPageNavProc finds null here during the dialog's first
      // messages and has to test for it.
      SetWindowLongPtrW(entry->hNavigation, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
      ShowWindow(entry->hNavigation, SW_SHOW);
    }
  }
  // Sets of other sub-pages are hidden before the current ones are shown, as sub-pages share the
  // same area from (0, 0).
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetPageIndex() == pageIndex && set->GetPagePosition() != entry->currentSubPage) set->ShowPage(nullptr);
  }
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetPageIndex() != pageIndex || set->GetPagePosition() != entry->currentSubPage) continue;
    // The flag is handed over before ShowPage, so a set already has it when its page is shown.
    set->SetStateFlag(m_pageFlag);
    set->ShowPage(entry->hOverlay);
  }
  if (sheet == nullptr) return 0;

  const RECT ok = ChildRect(sheet, GetDlgItem(sheet, IDOK));
  const RECT cancel = ChildRect(sheet, GetDlgItem(sheet, IDCANCEL));
  // The distance between OK and Cancel is reused as the left margin and as the spacing of the
  // added buttons, so these follow the sheet's own layout.
  const LONG gap = cancel.left - ok.right;
  const LONG cancelWidth = cancel.right - cancel.left, cancelHeight = cancel.bottom - cancel.top;

  const DialogFont font = SelectDialogFont();
  // Created by the first tab and shared by the later ones. The negative height asks for character
  // height in pixels: 9 points at 96 dpi give -12.
  if (m_hFont == nullptr) {
    HDC dc = GetDC(sheet);
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != nullptr) ReleaseDC(sheet, dc);
    m_hFont = CreateFontW(-MulDiv(font.pointSize, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, font.charSet, OUT_TT_PRECIS,
                          CLIP_EMBEDDED, PROOF_QUALITY, 0, font.face);
  }

  const WORD uiLanguage = m_pPrinterData != nullptr ? m_pPrinterData->GetUserLanguage() : 9;
  const BYTE ui = static_cast<BYTE>(uiLanguage & 0xFF);
  // The buffer starts zeroed and its last unit is forced to zero, so the text ends even if
  // GetString fills it or writes nothing. Languages 41, 13 and 1 get the dots in front, the others
  // behind.
  auto label = [&](WORD textId) {
    WCHAR text[400] = {};
    if (m_pPrinterData != nullptr) m_pPrinterData->GetString(textId, text, 400, nullptr, false, 0);
    text[399] = 0;
    const std::u16string body(text);
    return ui == 41 || ui == 13 || ui == 1 ? u"..." + body : body + u"...";
  };
  // The width follows the effective help language, while the dots and the case for 30 below follow
  // the user's language; the two differ when the setup fixes a language.
  const bool wide = WideLanguage(static_cast<BYTE>(EffectiveHelpLanguage() & 0xFF));
  const bool picture = ModelShowsLogo();
  HBITMAP logo = nullptr;
  LONG logoWidth = 0, logoHeight = 0;
  if (picture) {
    // Loaded afresh for each tab, because its size is needed to place the buttons. Who owns it is
    // settled further down.
    logo = static_cast<HBITMAP>(
        LoadImageW(m_hInstance, MAKEINTRESOURCEW(UIMGR_BMP_LOGO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    if (logo != nullptr && GetObjectW(logo, sizeof info, &info) != 0) {
      logoWidth = info.bmWidth;
      logoHeight = info.bmHeight;
    }
  }
  if (picture) {
    // SS_NOTIFY makes the static control report clicks to its parent, so the picture can act as a
    // button. For a child window the menu argument carries the control id.
    entry->hAbout = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP, gap, cancel.top,
                                    logoWidth, logoHeight, sheet, reinterpret_cast<HMENU>(UIMGR_ID_ABOUT), m_hInstance,
                                    nullptr);
  } else {
    const std::u16string text = label(UIMGR_TEXT_ABOUT);
    entry->hAbout = CreateWindowExW(0, u"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, gap, cancel.top,
                                    cancelWidth + (wide ? 10 : 0), cancelHeight, sheet,
                                    reinterpret_cast<HMENU>(UIMGR_ID_ABOUT), m_hInstance, nullptr);
    if (entry->hAbout != nullptr) SendMessageW(entry->hAbout, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }

  // With OK at 200 to 275 and Cancel at 281 to 356, the gap is 6 and the pitch 81. The first
  // button then spans 6 to 81 and this one starts at 87. In a wide language the first ends at 91
  // and this one starts at 97, keeping the same gap.
  LONG profileX = 0, profileWidth = cancelWidth;
  const LONG pitch = cancel.left - ok.left;
  if (wide || ui == 30) {
    profileWidth = cancelWidth + 10;
    profileX = picture ? gap + logoWidth + 10 : gap + pitch + 10;
  } else {
    profileX = picture ? 2 * gap + logoWidth + 4 : gap + pitch;
  }
  const std::u16string profileText = label(UIMGR_TEXT_PROFILE);
  entry->hProfile = CreateWindowExW(0, u"BUTTON", profileText.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, profileX,
                                    cancel.top, profileWidth, cancelHeight, sheet,
                                    reinterpret_cast<HMENU>(UIMGR_ID_PROFILE), m_hInstance, nullptr);
  if (entry->hProfile != nullptr) SendMessageW(entry->hProfile, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  // OK and Cancel get the same font, so that the whole row of buttons looks alike.
  for (int id : {IDOK, IDCANCEL}) {
    if (HWND button = GetDlgItem(sheet, id)) SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }

  // There is one panel button per sheet: the first tab creates it and each later entry just holds
  // a copy of the handle. Generic models have none, so the handle can be null.
  if (m_hPanel == nullptr && !IsGenericModel()) {
    RECT own{};
    GetWindowRect(sheet, &own);
    POINT corner{own.left, own.top};
    // The window's outer corner lies outside its client area, so x is normally slightly negative
    // and puts the button against the left frame.
    ScreenToClient(sheet, &corner);
    LONG x = corner.x;
    if (m_bVista != 0 && (!bPageFlag || IsAccessoryApplication())) x += 6;
    m_hPanel = CreateWindowExW(0, u"BUTTON", u"<", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, cancel.top / 2 - 50, 8, 80, sheet,
                               reinterpret_cast<HMENU>(UIMGR_ID_PANEL), m_hInstance, nullptr);
  }
  entry->hPanel = m_hPanel;
  if (entry->titleId == CONTROLSET_TITLE_DEVICE || entry->titleId == CONTROLSET_TITLE_RENDER) {
    ShowIf(m_hPanel, SW_HIDE);
    ShowIf(entry->hProfile, SW_HIDE);
  }

  if (picture && entry->hAbout != nullptr) {
    // The first picture tab hands its bitmap to the manager, and clearing the local handle keeps
    // it from being deleted below. Bitmaps loaded by later tabs served only for their size and are
    // freed there.
    if (m_hLogo == nullptr && logo != nullptr) {
      m_hLogo = logo;
      m_logoSize = SIZE{logoWidth, logoHeight};
      logo = nullptr;
    }
    // The manager pointer goes in before the window procedure is replaced, because
    // AboutPictureProc fetches it on each message. Until the pointer and the old procedure are
    // both known, it falls back to DefWindowProc.
    SetWindowLongPtrW(entry->hAbout, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnAboutProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(entry->hAbout, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CUIManager::AboutPictureProc)));
  }
  if (logo != nullptr) DeleteObject(logo);
  m_hLastProfile = entry->hProfile;
  ShowPageButtons(pageIndex);

  FitUniversalTitle();
  const BYTE system = static_cast<BYTE>(GetSystemDefaultLangID() & 0xFF);
  // Must follow ShowPageButtons, since MirrorButtons checks whether the profile button is visible
  // at this moment.
  if (system == 1 || system == 13) MirrorButtons(*entry, logoWidth, ok, cancel);

  if (m_pPrinterData != nullptr && m_pPrinterData->IsUniversalDriver()) {
    DWORD value = 0, cb = sizeof value;
    const bool read = m_pPrinterData->GetUserReg("UniversalDriverCancel", &value, &cb);
    // Deleted right after reading, whatever its value, so that one request closes one sheet and
    // not the next one opened.
    m_pPrinterData->DeleteUserReg("UniversalDriverCancel");
    if (read && value == 1) {
      // Posted rather than sent, so the sheet closes only after this method has returned and the
      // message loop runs again.
      PostMessageW(sheet, WM_CLOSE, 0, 0);
      ShowWindow(sheet, m_pageFlag != 0 ? SW_SHOWMINIMIZED : SW_SHOWMINNOACTIVE);
    }
  }
  return 0;
}

void CUIManager::MirrorButtons(PROPERTY_PAGE_ENTRY& entry, int logoWidth, const RECT& ok, const RECT& cancel) {
  if (entry.hAbout == nullptr || m_hSheet == nullptr) return;
  const RECT about = ChildRect(m_hSheet, entry.hAbout);
  // Read before the button is hidden below, which would make the answer always true.
  // IsWindowVisible is also false while a parent window is hidden.
  const bool wasHidden = entry.hProfile == nullptr || !IsWindowVisible(entry.hProfile);
  if (ModelShowsLogo()) {
    if (about.left < 10) return;
    ShowIf(entry.hProfile, SW_HIDE);
    if (wasHidden)
      MoveWindow(entry.hAbout, logoWidth / 3, cancel.top, cancel.left - cancel.right, cancel.bottom - cancel.top, TRUE);
  } else {
    ShowIf(entry.hProfile, SW_HIDE);
    if (wasHidden)
      MoveWindow(entry.hAbout, cancel.right - ok.left, cancel.top, about.right - about.left, about.bottom - about.top, TRUE);
  }
}

// Puts the model's name into the sheet title. The name comes from the model data file if there is
// one, otherwise from the printer's registry data. Called for each tab, so it has to cope with a
// title it has already changed.
void CUIManager::FitUniversalTitle() {
  CApiPrinterData* pd = m_pPrinterData;
  if (pd == nullptr || m_hSheet == nullptr || !pd->IsUniversalDriver() || pd->GetUniversalDriverOFF()) return;
  std::string name;
  if (const WCHAR* file = pd->GetModelDataFile(); file != nullptr && *file != 0) {
    for (const WCHAR* c = file; *c != 0; ++c) name.push_back(static_cast<char>(*c & 0xFF));
  } else {
    DWORD cb = 0;
    // The first call asks only for the size. Values of 4096 bytes or more are ignored, leaving the
    // name empty.
    pd->GetPrinterRegData("UniversalModelName", nullptr, &cb);
    if (cb > 0 && cb < 4096) {
      // Two spare zero bytes guarantee an end mark even when the stored value lacks its own.
      std::vector<BYTE> buffer(cb + 2, 0);
      if (pd->GetPrinterRegData("UniversalModelName", buffer.data(), &cb)) {
        // Walks UTF-16 units, low byte first, keeps the low byte and stops at the first unit that
        // is zero.
        for (size_t i = 0; i + 1 < buffer.size() && (buffer[i] | buffer[i + 1]) != 0; i += 2) name.push_back(char(buffer[i]));
      }
    }
  }
  std::string display;
  const BYTE* base = pd->GetBaseFeatures();
  // With OEMID in the base features no maker's text is looked up, and the bare name is used.
  if (!qv::devmode::HasBaseFeature(base, "OEMID")) {
    if (const char* maker = pd->FindUniversalModel(name.c_str())) display = maker;
  }
  display += name;
  if (!pd->CheckUniversalMDXFile()) display += " QV";
  if (pd->IsRemotePrinter()) return;
  WCHAR title[261] = {};
  GetWindowTextW(m_hSheet, title, 261);
  const std::u16string current(title);
  const std::u16string wideDisplay = qv::U16FromUtf8(display);
  const WCHAR* printer = pd->GetFullPrinterName();
  const std::u16string printerName = printer != nullptr ? std::u16string(printer) : std::u16string();
  // Decides how much of the front is replaced. "Printer A Properties" with printer "Printer A" and
  // display name "QW 100" drops 9 characters and becomes "QW 100 Properties". On the next tab the
  // display name is found, 6 characters are dropped and the title stays the same.
  const size_t skip = current.find(wideDisplay) != std::u16string::npos ? wideDisplay.size() : printerName.size();
  std::u16string next;
  const bool printerFirst = !printerName.empty() && current.compare(0, printerName.size(), printerName) == 0;
  // For system language 24, a title that does not begin with the printer name is rebuilt with the
  // title words in front of the model name.
  if (!printerFirst && (GetSystemDefaultLangID() & 0xFF) == 24) {
    WCHAR words[400] = {};
    pd->GetString(UIMGR_TEXT_SHEET_TITLE, words, 400, nullptr, false, 0);
    words[399] = 0;
    next = std::u16string(words) + u" " + wideDisplay;
  } else {
    // The check on skip keeps substr within range when the printer name is longer than the title;
    // nothing is then appended.
    next = wideDisplay + (skip < current.size() ? current.substr(skip) : std::u16string());
  }
  SetWindowTextW(m_hSheet, next.c_str());
}

void CUIManager::ShowPageButtons(int pageIndex) {
  // A negative index stands for the active page.
  PROPERTY_PAGE_ENTRY* entry = GetPageEntry(pageIndex < 0 ? m_activePage : pageIndex);
  if (entry == nullptr) return;
  ShowIf(entry->hAbout, SW_SHOW);
  if (entry->titleId != CONTROLSET_TITLE_DEVICE && entry->titleId != CONTROLSET_TITLE_RENDER)
    ShowIf(entry->hProfile, SW_SHOW);
  if (entry->titleId != CONTROLSET_TITLE_DEVICE) ShowIf(entry->hPanel, SW_HIDE);
}

void CUIManager::HidePageButtons(int pageIndex) {
  PROPERTY_PAGE_ENTRY* entry = GetPageEntry(pageIndex);
  if (entry == nullptr) return;
  ShowIf(entry->hAbout, SW_HIDE);
  ShowIf(entry->hProfile, SW_HIDE);
  ShowIf(entry->hPanel, SW_HIDE);
}

void CUIManager::DestroyPageButtons() {
  // The entries hold only copies of the panel handle, so it is cleared here and the window
  // destroyed once, after the loop. IsWindow covers buttons that already went down with the sheet.
  for (PROPERTY_PAGE_ENTRY& entry : m_pages) {
    for (HWND* w : {&entry.hAbout, &entry.hProfile}) {
      if (*w != nullptr && IsWindow(*w)) DestroyWindow(*w);
      *w = nullptr;
    }
    entry.hPanel = nullptr;
  }
  if (m_hPanel != nullptr && IsWindow(m_hPanel)) DestroyWindow(m_hPanel);
  m_hPanel = nullptr;
}

LRESULT CUIManager::AboutPictureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CUIManager*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->m_pfnAboutProc == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // The former procedure handles the message first. For WM_PAINT that means the control has
  // finished its own painting before the logo is drawn on top, which is why PaintAboutPicture uses
  // GetDC and not BeginPaint.
  const LRESULT result = CallWindowProcW(self->m_pfnAboutProc, hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      if (self->ModelShowsLogo()) self->PaintAboutPicture(hwnd);
      return result;
    case WM_SETCURSOR:
      // wParam names the window under the cursor. Returning TRUE stops further processing, which
      // could set the arrow again.
      if (reinterpret_cast<HWND>(wParam) == hwnd && self->ModelShowsLogo()) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      return FALSE;
    case WM_HELP: return TRUE;
    default: return result;
  }
}

void CUIManager::PaintAboutPicture(HWND hwnd) {
  if (m_hLogo == nullptr) return;
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return;
  HDC memory = CreateCompatibleDC(dc);
  if (memory != nullptr) {
    HGDIOBJ old = SelectObject(memory, m_hLogo);
    RECT client{};
    GetClientRect(hwnd, &client);
    BitBlt(dc, client.left + 2, client.top + 1, m_logoSize.cx, m_logoSize.cy, memory, 0, 0, SRCCOPY);
    // The logo must leave the memory DC before that is deleted: m_hLogo is kept for later paints,
    // and a bitmap can be selected into only one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  ReleaseDC(hwnd, dc);
}

// ---- sub-pages ----

void CUIManager::SetNavigationNumber(PROPERTY_PAGE_ENTRY& entry, int number) {
  if (entry.hNavigation == nullptr) return;
  const std::u16string text = qv::U16FromUtf8(std::to_string(number));
  SetDlgItemTextW(entry.hNavigation, UIMGR_NAV_NUMBER, text.c_str());
}

// Repeats the hide-then-show order of InitPropertyPage. Callers update currentSubPage first, since
// it decides which sets appear.
void CUIManager::ShowSubPage(PROPERTY_PAGE_ENTRY& entry, int pageIndex) {
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetPageIndex() == pageIndex && set->GetPagePosition() != entry.currentSubPage) set->ShowPage(nullptr);
  }
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetPageIndex() == pageIndex && set->GetPagePosition() == entry.currentSubPage) set->ShowPage(entry.hOverlay);
  }
}

// Moves forward and stops at the last sub-page. With three of them, the first call goes from 0 to
// 1, displays number 2 and shows the previous button; the second goes to 2, displays 3 and hides
// the next button. Indexes count from 0, displayed numbers from 1.
void CUIManager::ShowNextSubPage() {
  PROPERTY_PAGE_ENTRY* entry = GetPageEntry(m_activePage);
  if (entry == nullptr) return;
  const int next = entry->currentSubPage + 1;
  HWND previous = entry->hNavigation ? GetDlgItem(entry->hNavigation, UIMGR_NAV_PREVIOUS) : nullptr;
  HWND forward = entry->hNavigation ? GetDlgItem(entry->hNavigation, UIMGR_NAV_NEXT) : nullptr;
  if (next < entry->subPageCount - 1) {
    entry->currentSubPage = next;
    SetNavigationNumber(*entry, next + 1);
    ShowIf(previous, SW_SHOW);
  } else {
    entry->currentSubPage = entry->subPageCount - 1;
    ShowIf(previous, SW_SHOW);
    ShowIf(forward, SW_HIDE);
    SetNavigationNumber(*entry, entry->subPageCount);
  }
  ShowSubPage(*entry, m_activePage);
}

// The counterpart of ShowNextSubPage: it stops at 0, where the previous button disappears and the
// number returns to 1.
void CUIManager::ShowPreviousSubPage() {
  PROPERTY_PAGE_ENTRY* entry = GetPageEntry(m_activePage);
  if (entry == nullptr) return;
  const int previousIndex = entry->currentSubPage - 1;
  HWND previous = entry->hNavigation ? GetDlgItem(entry->hNavigation, UIMGR_NAV_PREVIOUS) : nullptr;
  HWND forward = entry->hNavigation ? GetDlgItem(entry->hNavigation, UIMGR_NAV_NEXT) : nullptr;
  if (previousIndex > 0) {
    entry->currentSubPage = previousIndex;
    SetNavigationNumber(*entry, previousIndex + 1);
    ShowIf(forward, SW_SHOW);
  } else {
    entry->currentSubPage = 0;
    ShowIf(previous, SW_HIDE);
    ShowIf(forward, SW_SHOW);
    SetNavigationNumber(*entry, 1);
  }
  ShowSubPage(*entry, m_activePage);
}

INT_PTR CUIManager::SubPageNavProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
  if (msg == WM_COMMAND) {
    // Null until InitPropertyPage has stored the manager, so commands arriving before that are
    // ignored.
    auto* self = reinterpret_cast<CUIManager*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (self != nullptr && LOWORD(wParam) == UIMGR_NAV_NEXT) self->ShowNextSubPage();
    if (self != nullptr && LOWORD(wParam) == UIMGR_NAV_PREVIOUS) self->ShowPreviousSubPage();
  }
  return 0;
}

// ---- the group dialog ----

namespace {

// Lives on the stack of ShowGroupDialog and reaches the dialog as a raw pointer. That holds
// because the dialog is modal and ends before the function returns.
struct GroupRun {
  CUIManager* manager;
  std::vector<CApiControlSet*> sets;
  bool ok = false;
};

}  // namespace

// True means the dialog was run, not that it was confirmed; the choice is left in m_groupOk. False
// means that no set has this sub id or that the template could not be used.
bool CUIManager::ShowGroupDialog(HWND hOwner, int groupId) {
  m_groupId = groupId;
  GroupRun run{this, {}};
  bool inGroup = false;
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetTitleId() == CONTROLSET_TITLE_GROUP) inGroup = true;
    if (inGroup && set->GetTitleId() == CONTROLSET_TITLE_GROUP && set->GetSubId() == groupId) run.sets.push_back(set);
  }
  if (run.sets.empty()) return false;
  const LONG units = GetDialogBaseUnits();
  const int by = HIWORD(units);
  LONG y = 0, width = 0, height = 0;
  // Two measures run side by side: pixel sizes place the sets, nominal sizes give the template its
  // extent. Nominal heights of 60 and 40 add up to 60 + 43 = 103, and with the 50 added below the
  // dialog needs 153.
  for (size_t i = 0; i < run.sets.size(); ++i) {
    CApiControlSet* set = run.sets[i];
    set->SetPosition(0, y);
    SIZE pixels{0, 0}, nominal{0, 0};
    set->GetPageSize(&pixels);
    set->GetNominalSize(&nominal);
    y += pixels.cy + UIMGR_GAP_Y_DLU * by / 8;
    width = std::max(width, nominal.cx);
    height += nominal.cy + (i > 0 ? 3 : 0);
  }
  height += 50;

  HRSRC res = FindResourceW(m_hInstance, MAKEINTRESOURCEW(UIMGR_DLG_GROUP), RT_DIALOG);
  HGLOBAL data = res != nullptr ? LoadResource(m_hInstance, res) : nullptr;
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  qv::platform::DialogTemplate t;
  // Exactly two items are expected in the template; any other count is refused before anything is
  // moved.
  if (bytes == nullptr || !qv::platform::ParseDialogTemplate(bytes, SizeofResource(m_hInstance, res), t) ||
      t.items.size() != 2) {
    return false;
  }
  // Must be computed before the size is raised below, or the difference would be lost. Where the
  // dialog grows, the two items move by the same amount and keep their distance to the right and
  // bottom edges.
  const SHORT dx = static_cast<SHORT>(width - t.cx), dy = static_cast<SHORT>(height - t.cy);
  t.cx = static_cast<SHORT>(std::max<LONG>(t.cx, width));
  t.cy = static_cast<SHORT>(std::max<LONG>(t.cy, height));
  for (qv::platform::DialogItem& item : t.items) {
    item.x = static_cast<SHORT>(item.x + dx);
    item.y = static_cast<SHORT>(item.y + dy);
  }
  // Has to stay alive until the modal call returns, since the dialog is created straight from
  // these bytes.
  const std::vector<BYTE> memory = qv::platform::WriteDialogTemplate(t);
  DialogBoxIndirectParamW(m_hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), hOwner, GroupDialogProc,
                          reinterpret_cast<LPARAM>(&run));
  m_groupOk = run.ok ? 1 : 0;
  return true;
}

INT_PTR CUIManager::GroupDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the tests in
  // the other cases.
  auto* run = reinterpret_cast<GroupRun*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      run = reinterpret_cast<GroupRun*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      for (CApiControlSet* set : run->sets) set->ShowPage(hwnd);
      // While the dialog is up, the manager's notify window is the dialog and not the sheet.
      run->manager->m_hNotify = hwnd;
      return TRUE;
    case WM_COMMAND:
      if (run != nullptr && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        run->ok = LOWORD(wParam) == IDOK;
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    // Each set learns here whether the dialog was confirmed. EndDialog has already been called
    // with run->ok set, and the struct is still valid because the modal call has not returned.
    case WM_DESTROY:
      if (run != nullptr)
        for (CApiControlSet* set : run->sets) set->OnGroupFlag(run->ok);
      return FALSE;
    default: return FALSE;
  }
}
