// The Administrator Settings frame: its tab control and font, the pages made on demand, the
// check of a page before its tab is left, OK and Cancel, and what the frame stores on closing.
#include <cstring>
#include <iterator>

#include "CAdminDlg2.h"
#include "AdminListActions.h"
#include "CApiUIManager.h"
#include "devmode/BaseFeatures.h"
#include "lists/ListValues.h"
#include "platform/basics.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

using namespace admin_id;
using fsmain::admin::AccountMode;

namespace {

struct PageTemplate {
  WORD leftToRight;
  WORD rightToLeft;
};
// By page: General, Lock Settings, User Login, Job Accounting.
constexpr PageTemplate kPageTemplates[4] = {{2538, 2543}, {2540, 2544}, {2539, 2545}, {2541, 2546}};
constexpr WORD kCaptionIds[4] = {262, 8950, 3412, 958};

constexpr LOCALIZE_CONTROL_ENTRY kFrameTexts[] = {{IDOK, 915}, {IDCANCEL, 916}};

bool IsAccountButton(WORD id) {
  return id == kAccountAdd || id == kAccountEdit || id == kAccountDelete || id == kAccountImport || id == kAccountExport;
}
bool IsLoginButton(WORD id) {
  return id == kLoginAdd || id == kLoginEdit || id == kLoginDelete || id == kLoginImport || id == kLoginExport;
}

}  // namespace

thread_local CAdminDlg2* CAdminDlg2::s_pCurrent = nullptr;

CAdminDlg2::CAdminDlg2()
    : onListButton(fsmain::admin::RunAdminListButton), onEditUserId(fsmain::admin::RunUserIdEntryDialog) {
  s_pCurrent = this;
}

CAdminDlg2::~CAdminDlg2() {
  if (m_pLastPassword != nullptr) {
    volatile char* p = m_pLastPassword;
    for (size_t i = 0; p[i] != 0; ++i) p[i] = 0;
    delete[] m_pLastPassword;
  }
  for (std::string* text : {&m_loginPassword, &m_lastLoginPassword}) {
    std::fill(text->begin(), text->end(), '\0');
  }
  if (m_hTabFont != nullptr) DeleteObject(m_hTabFont);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CAdminDlg2::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_bOk = false;
  Init(hOwner, pPrivate, pCollection);
  s_pCurrent = this;
  TakeSetupLanguage();
  m_bRightToLeft = SetupLanguageIsMirrored() ? 1 : 0;
  const BYTE* base = m_pBaseFeatures;
  using qv::devmode::BaseFeature;
  using qv::devmode::HasBaseFeature;
  m_bUserLogin = HasBaseFeature(base, "UserLoginSupport");
  m_bJobAccountAndPanel = HasBaseFeature(base, "JobAccountAndPanel");
  m_bManageCode = HasBaseFeature(base, "ManageCodeSupport");
  m_bFrontPanel = HasBaseFeature(base, "FrontPanelSupport");
  m_bSnmp = HasBaseFeature(base, "SupportSNMPSet");
  m_bNewCode = HasBaseFeature(base, "SupportNewManagementCode");
  // Login by name is the only other kind the printers know; any other value is taken as
  // numeric login, so that the filter and the checks agree.
  m_nExtUserLogin = BaseFeature(base, "ExtUserLogin") == 1 ? 1 : 0;
  const LONG limit = BaseFeature(base, "NumJobAccount");
  m_nListLimit = limit <= 0 ? 100 : static_cast<int>(limit);
  m_plan = fsmain::admin::PlanTabs(m_bUserLogin, m_bJobAccountAndPanel || m_bManageCode);
  if (m_pSetup == nullptr || m_hResModule == nullptr) return -1;
  const INT_PTR r = DialogBoxParamW(reinterpret_cast<HINSTANCE>(m_hResModule), MAKEINTRESOURCEW(ChooseTemplate()),
                                    hOwner, &fsmain::ModalDialog<CAdminDlg2>::Proc, 0);
  if (r < 0) return r;
  return m_bOk ? 1 : 0;
}

// ---- opening ----

void CAdminDlg2::LoadTabCaptions() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  for (int i = 0; i < 4; ++i) pd->GetString(kCaptionIds[i], m_captions[i], 400, nullptr, false, 0);
  StripAccelerators(m_captions[2]);
  WCHAR colon[401] = {};
  pd->GetString(2709, colon, 400, nullptr, false, 0);
  const std::u16string plain = fsmain::admin::DropTrailingColon(m_captions[3], colon[0]);
  std::copy(plain.begin(), plain.end(), m_captions[3]);
  m_captions[3][plain.size()] = 0;
}

void CAdminDlg2::CreateTabFont() {
  CApiPrinterData* pd = PrinterData();
  const DWORD language = pd != nullptr ? pd->GetUserLanguage() : 9;
  const DWORD platform = pd != nullptr ? pd->GetPlatform() : 2;
  const bool vista = m_bVista != 0;
  const char16_t* westernFace = platform == 1 ? u"MS Sans Serif" : u"Microsoft Sans Serif";
  int charSet = DEFAULT_CHARSET;
  int points = 8;
  const char16_t* face = westernFace;
  switch (language & 0xFF) {
    case 9: face = vista ? u"Segoe UI" : westernFace; break;
    case 17: charSet = SHIFTJIS_CHARSET, points = 9, face = u"Ms UI Gothic"; break;
    case 18: charSet = HANGUL_CHARSET, points = 9, face = u"Gulim"; break;
    default:
      if (language == 192) {
        charSet = GB2312_CHARSET, points = 9, face = u"Simsun";
      } else if (language == 193) {
        charSet = CHINESEBIG5_CHARSET, points = 9, face = u"PMingliu";
      } else if (vista && IsWesternLanguage()) {
        face = u"Segoe UI";
      }
      break;
  }
  HDC dc = GetDC(m_hDlg);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) ReleaseDC(m_hDlg, dc);
  m_hTabFont = CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, static_cast<DWORD>(charSet),
                           OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, face);
  if (m_hTabFont != nullptr) SendMessageW(m_hTab, WM_SETFONT, reinterpret_cast<WPARAM>(m_hTabFont), TRUE);
}

void CAdminDlg2::InsertTabs() {
  for (int tab = 0; tab < m_plan.count; ++tab) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = m_captions[static_cast<int>(PageAt(tab))];
    SendMessageW(m_hTab, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
  }
}

void CAdminDlg2::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  m_hTab = GetDlgItem(hDlg, kTab);
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  m_bVista = GetVersionExW(&version) && version.dwMajorVersion > 5 ? 1 : 0;
  LoadTabCaptions();
  CreateTabFont();
  InsertTabs();
  CreatePage(Page::kGeneral);
  ShowWindow(m_pages[0], SW_SHOW);
  const LOCALIZE_TEXT_ENTRY titles[] = {{972, m_szTitle}};
  LocalizeControls(hDlg, kFrameTexts, static_cast<int>(std::size(kFrameTexts)), titles, 1);
  SetWindowTextW(hDlg, m_szTitle);
  ReLayOutDlgControls(hDlg, kHelpId);
  // The keyboard starts on the tabs, so that the arrow keys choose the pages.
  SetFocus(m_hTab);
}

// ---- pages ----

CAdminDlg2::Page CAdminDlg2::PageAt(int tab) const {
  if (tab == 1) return Page::kLock;
  if (tab == m_plan.login) return Page::kLogin;
  if (tab == m_plan.accounting) return Page::kAccounting;
  return Page::kGeneral;
}

HWND CAdminDlg2::CreatePage(Page page) {
  const int i = static_cast<int>(page);
  if (m_pages[i] != nullptr) return m_pages[i];
  const WORD id = m_bRightToLeft ? kPageTemplates[i].rightToLeft : kPageTemplates[i].leftToRight;
  m_creating = page;
  s_pCurrent = this;
  HWND hPage = CreateDialogParamW(reinterpret_cast<HINSTANCE>(m_hResModule), MAKEINTRESOURCEW(id), m_hDlg,
                                  &CAdminDlg2::PageProc, 0);
  if (hPage == nullptr) return nullptr;
  m_pages[i] = hPage;
  RECT area{};
  GetClientRect(m_hTab, &area);
  SendMessageW(m_hTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  MapWindowPoints(m_hTab, m_hDlg, reinterpret_cast<POINT*>(&area), 2);
  SetWindowPos(hPage, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, SWP_NOACTIVATE);
  return hPage;
}

void CAdminDlg2::EnsurePagesOf(int tab) {
  const Page page = PageAt(tab);
  if (m_bUserLogin && (page == Page::kLogin || page == Page::kAccounting)) {
    // The two pages are made together, the accounting page last: its loading wins.
    CreatePage(Page::kLogin);
    if (m_plan.accounting >= 0) CreatePage(Page::kAccounting);
    return;
  }
  CreatePage(page);
}

void CAdminDlg2::ShowTab(int tab) {
  EnsurePagesOf(tab);
  const Page shown = PageAt(tab);
  for (int i = 0; i < 4; ++i) {
    if (m_pages[i] != nullptr) ShowWindow(m_pages[i], i == static_cast<int>(shown) ? SW_SHOW : SW_HIDE);
  }
  HWND hPage = m_pages[static_cast<int>(shown)];
  if (shown == Page::kLogin) {
    OnUserLoginPageShown(hPage);
  } else if (shown == Page::kAccounting) {
    OnJobAccountingPageShown(hPage);
  } else {
    SendMessageW(m_hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_hDlg, IDOK)), TRUE);
  }
}

void CAdminDlg2::OnTabChanging() {
  for (int tab = 2; tab < m_plan.count; ++tab) {
    HWND hPage = m_pages[static_cast<int>(PageAt(tab))];
    if (hPage == nullptr || !IsWindowVisible(hPage)) continue;
    if (!CheckPage(hPage, false)) {
      m_nBackTab = static_cast<int>(SendMessageW(m_hTab, TCM_GETCURSEL, 0, 0));
      return;
    }
  }
}

void CAdminDlg2::OnTabChanged() {
  if (m_nBackTab >= 0) {
    // The page that failed its check stays; its tab is chosen again.
    SendMessageW(m_hTab, TCM_SETCURSEL, static_cast<WPARAM>(m_nBackTab), 0);
    m_nBackTab = -1;
    return;
  }
  ShowTab(static_cast<int>(SendMessageW(m_hTab, TCM_GETCURSEL, 0, 0)));
}

bool CAdminDlg2::OnMessage(HWND, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg != WM_NOTIFY || lParam == 0) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != static_cast<UINT_PTR>(kTab)) return false;
  if (header->code == TCN_SELCHANGING) {
    OnTabChanging();
  } else if (header->code == TCN_SELCHANGE) {
    OnTabChanged();
  }
  *answer = FALSE;
  return true;
}

INT_PTR CAdminDlg2::PageProc(HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CAdminDlg2*>(GetWindowLongPtrW(hPage, GWLP_USERDATA));
  if (self == nullptr) {
    self = s_pCurrent;
    if (self == nullptr) return FALSE;
    SetWindowLongPtrW(hPage, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->m_pages[static_cast<int>(self->m_creating)] = hPage;
  }
  for (int i = 0; i < 4; ++i) {
    if (self->m_pages[i] == hPage) return self->OnPageMessage(static_cast<Page>(i), hPage, msg, wParam, lParam);
  }
  return FALSE;
}

INT_PTR CAdminDlg2::OnPageMessage(Page page, HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      if (page == Page::kGeneral) OnGeneralPageInit(hPage);
      if (page == Page::kLock) OnLockPageInit(hPage);
      if (page == Page::kLogin) OnUserLoginPageInit(hPage);
      if (page == Page::kAccounting) OnJobAccountingPageInit(hPage);
      return TRUE;
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam), code = HIWORD(wParam);
      if (page == Page::kGeneral) OnGeneralPageCommand(hPage, id);
      if (page == Page::kLock) OnLockPageCommand(hPage, id);
      if (page == Page::kLogin) OnUserLoginPageCommand(hPage, id, code);
      if (page == Page::kAccounting) OnJobAccountingPageCommand(hPage, id, code);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->code == LVN_ITEMCHANGED) {
        if (page == Page::kLogin) EnableLoginControls(hPage);
        if (page == Page::kAccounting) EnableAccountControls(hPage);
      }
      if (header != nullptr && (header->code == LVN_KEYDOWN || header->code == NM_DBLCLK)) {
        OnListViewInput(page, hPage, header);
      }
      if (header != nullptr && header->code == LVN_COLUMNCLICK && page == Page::kLogin &&
          static_cast<int>(header->idFrom) == kLoginListView) {
        OnLoginColumnClick(hPage, reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
      }
      return FALSE;
    }
    case WM_HELP:
      CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), page == Page::kLock ? kLockHelpId : kHelpId);
      return TRUE;
    case WM_CONTEXTMENU:
      OnContextMenu(reinterpret_cast<HWND>(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// Insert and Delete in a page's list act as its Add and Delete buttons while those are
// enabled; a double click on a list with entries edits.
void CAdminDlg2::OnListViewInput(Page page, HWND hPage, const NMHDR* header) {
  if (page != Page::kLogin && page != Page::kAccounting) return;
  const bool login = page == Page::kLogin;
  if (static_cast<int>(header->idFrom) != (login ? kLoginListView : kAccountListView)) return;
  int button = 0;
  if (header->code == NM_DBLCLK) {
    const bool entries = login ? !m_loginUsers.IsEmpty() : !m_accountIds.empty();
    if (entries) button = login ? kLoginEdit : kAccountEdit;
  } else {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
    if (key == VK_INSERT) button = login ? kLoginAdd : kAccountAdd;
    if (key == VK_DELETE) button = login ? kLoginDelete : kAccountDelete;
    if (button != 0 && !IsWindowEnabled(GetDlgItem(hPage, button))) button = 0;
  }
  if (button != 0) {
    SendMessageW(hPage, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hPage, button)));
  }
}

void CAdminDlg2::OnContextMenu(HWND hWnd) {
  CallSmallHelp(hWnd, kHelpId);
  InvalidateRect(m_hDlg, nullptr, TRUE);
}

// ---- commands, OK and Cancel ----

void CAdminDlg2::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK) {
    OnOk(hDlg);
    return;
  }
  if (id == IDCANCEL) {
    m_bOk = false;
    EndDialog(hDlg, 0);
    return;
  }
  // Buttons of a page whose command reached the frame go to their page.
  HWND target = nullptr;
  if (IsAccountButton(id)) {
    target = m_pages[static_cast<int>(Page::kAccounting)];
  } else if (IsLoginButton(id)) {
    target = m_pages[static_cast<int>(Page::kLogin)];
  } else if (id == kSnmp) {
    target = m_pages[static_cast<int>(Page::kGeneral)];
  }
  if (target != nullptr) {
    SendMessageW(target, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(target, id)));
    SetFocus(GetDlgItem(target, id));
  }
  InvalidateRect(hDlg, nullptr, TRUE);
}

void CAdminDlg2::OnOk(HWND hDlg) {
  const bool specificLogin = !m_loginPrompt && !m_loginValidate;
  HWND accountPage = m_pages[static_cast<int>(Page::kAccounting)];
  HWND loginPage = m_pages[static_cast<int>(Page::kLogin)];
  if (m_bManageCode && m_accountOn) {
    if (accountPage != nullptr && m_accountMode.specific && !CheckPage(accountPage, true)) return;
  } else if (m_bUserLogin && m_loginOn && specificLogin && loginPage != nullptr) {
    if (!CheckPage(loginPage, true)) return;
  }
  m_bOk = true;
  EndDialog(hDlg, 1);
}

void CAdminDlg2::OnDestroy(HWND) {
  if (m_bOk) {
    StoreOnOk();
    SaveChangedLists();
  } else {
    CancelStep();
  }
  if (m_pages[static_cast<int>(Page::kLock)] != nullptr) OnLockPageDestroy();
  m_hDlg = nullptr;
}

void CAdminDlg2::StoreOnOk() {
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  if (s == nullptr) return;
  const bool pagesMade = m_pages[static_cast<int>(Page::kLogin)] != nullptr ||
                         m_pages[static_cast<int>(Page::kAccounting)] != nullptr;
  if (m_bUserLogin && pagesMade) StoreLoginSettings();
  if (m_bJobAccountAndPanel) {
    if (pagesMade) StoreAccountSettings();
    StorePanelSettings();
  } else if (m_bManageCode) {
    s->lockFlags &= ~fsmain::admin::kPanelMessage;
    if (pagesMade) StoreAccountSettings();
  } else {
    s->lockFlags &= ~(fsmain::admin::kAccountingOn | fsmain::admin::kAccountPrompt);
    s->byte20 = 0;
    s->jobAccountingList = 0;
    StorePanelSettings();
  }
  auto put = [s](DWORD bit, bool on) { s->lockFlags = on ? (s->lockFlags | bit) : (s->lockFlags & ~bit); };
  put(fsmain::admin::kSendCount, m_sendCount);
  // The tab choices are stored whether or not a DEVMODE is at hand.
  const DWORD tabs = fsmain::admin::TabOptionsValue(m_showQuickPrint, m_hideOtherTabs);
  s->lockFlags = (s->lockFlags & ~fsmain::admin::kTabOptionsMask) | (tabs << fsmain::admin::kTabOptionsShift);
  put(fsmain::admin::kQuickPrintDefault, m_quickPrintDefault);
  if (CApiPrinterData* pd = PrinterData()) {
    DWORD value = 0, size = sizeof value;
    if (pd->GetPrinterRegData("QvTabOptions", &value, &size) && size == sizeof value) {
      value = tabs;
      pd->SetPrinterRegData("QvTabOptions", REG_DWORD, &value, sizeof value);
    }
    size = sizeof value;
    if (pd->GetPrinterRegData("QvQPDefault", &value, &size) && size == sizeof value) {
      value = m_quickPrintDefault ? 1 : 0;
      pd->SetPrinterRegData("QvQPDefault", REG_DWORD, &value, sizeof value);
    }
  }
  put(fsmain::admin::kAssociateProfiles, m_associate);
  put(fsmain::admin::kHideEditControl, m_hideEdit);
  put(fsmain::admin::kSendApplicationName, m_sendAppName);
  StoreColorOnOk();
}

void CAdminDlg2::StoreColorOnOk() {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (m == nullptr) return;
  const PRINTER_SETUP_BLOCK& s = *m_pSetup;
  // The locks as the block holds them now: a lock set on this run's Lock Settings page is
  // stored after this step and first applies on the next OK.
  if ((s.lockFlags & fsmain::admin::kPagesPerSheetLock) != 0) m->pagesPerSheet = 2;
  const int uiType = static_cast<int>(qv::devmode::BaseFeature(m_pBaseFeatures, "ColorUIType"));
  const bool continuousTone = qv::devmode::HasBaseFeature(m_pBaseFeatures, "DefContinuousToneOn");
  if ((s.lockFlags & fsmain::admin::kBlackWhiteLock) != 0) {
    m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | 2u);
    m->colorModeFlags = fsmain::admin::AdjustColorDependentBits(m->colorModeFlags, uiType, m->colorMode, continuousTone);
    if ((m->colorCorrection & (1u << 3)) != 0) {
      m->colorCorrection = (m->colorCorrection | 1u) & ~((1u << 3) | (1u << 1) | (1u << 2));
      m->colorAdjustOptions &= ~1u;
      if ((uiType == 4 || uiType == 5 || uiType == 6) && (m->colorReproduction == 21 || m->colorReproduction == 100)) {
        m->colorReproduction = 0;
      }
    }
    return;
  }
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (host != nullptr && host->GetSheetKind() == 3) return;
  DEVMODEW* stored = pd->GetSpoolerDevModeW();
  auto* from = stored != nullptr ? reinterpret_cast<MAIN_PRIVATE_DATA*>(pd->FindPrivateDataW(stored, 1, 0)) : nullptr;
  if (from == nullptr) return;
  m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | (from->colorMode & 7u));
  m->colorModeFlags = fsmain::admin::AdjustColorDependentBits(m->colorModeFlags, uiType, m->colorMode, continuousTone);
  constexpr DWORD kCopied = 0xFu;
  m->colorCorrection = (m->colorCorrection & ~kCopied) | (from->colorCorrection & kCopied);
  m->colorAdjustOptions = (m->colorAdjustOptions & ~1u) | (from->colorAdjustOptions & 1u);
  m->colorReproduction = from->colorReproduction;
}

void CAdminDlg2::CancelStep() {
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  if (s == nullptr || !m_bManageCode) return;
  if ((s->lockFlags & fsmain::admin::kAccountingOn) == 0 || s->jobAccountingList == 0) return;
  // A page never shown has not looked at the list: the stored one counts then.
  const int count = m_accountLoaded ? static_cast<int>(m_accountIds.size()) : StoredAccountCount();
  if (count > 0) return;
  s->lockFlags &= ~(fsmain::admin::kAccountingOn | fsmain::admin::kAccountPrompt);
  s->byte20 = 0;
  s->jobAccountingList = 0;
}
