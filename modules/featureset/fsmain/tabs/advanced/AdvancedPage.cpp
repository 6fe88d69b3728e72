// The Advanced page in the tabs' page frame: its template, its set-up, EMF spooling and its
// Restore Default, the client profile, where the Status Monitor button stands and whether it
// can be used, activation and leaving, and the sheet's procedure while the page is active.
#include <cstring>
#include <iterator>

#include "CAboutStatusMonitorDlg.h"
#include "CApiUIManager.h"
#include "CControlSetPlugins.h"
#include "CPanelDlg.h"
#include "PanelBinding.h"
#include "TabSections.h"
#include "platform/controls.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/registry.h"
#include "printerdata/UiCodePage.h"

using qv::tabs::Bit;
namespace id = qv::advanced::id;

namespace {

// Runs the Advanced page from template choice to destruction. SetUpPage prepares the controls once
// per window; each activation then takes the printer pointers afresh, hooks the sheet's procedure
// and applies the setting rules, and leaving stores the profile, applies the rules again and
// unhooks. Commands change the job's section in place through m_pMain and report the change to the
// sheet. EMF spooling is compared with and restored from the spooler's stored DEVMODE, while the
// client profile is kept in the user's registry values.
constexpr int kPageHelpId = 1077;
constexpr char kClientProfileValue[] = "QvClientProfile";
constexpr char kUpdateProfileValue[] = "Qv_UpdateProfile";
constexpr char16_t kStatusMonitorProgram[] = u"QWSTMVM.EXE";

}  // namespace

namespace qv::advanced {

std::vector<std::u16string_view> StatusMonitorPortTexts(LONG support, bool zadaModel) {
  switch (support) {
    case 1:
      // Value 1 has a list of its own only for a zadaModel; otherwise it shares the list of value
      // 2.
      if (zadaModel) return {u"USB", u"QWprint"};
      [[fallthrough]];
    case 2: return {u"TCP/IP", u"USB", u"WSD", u"VPrint", u"Internet Port"};
    case 3: return {u"TCP/IP", u"WSD", u"VPrint", u"Internet Port"};
    default: return {};
  }
}

WORD AdvancedTemplateFor(DWORD language, DWORD major, bool western) {
  // Only the low byte counts: 0x0411 gives 17, which takes 11095 above major version 4 and 4234
  // otherwise.
  switch (static_cast<BYTE>(language & 0xFF)) {
    case 1: case 13: case 41: return 4236;
    case 17: return major > 4 ? 11095 : 4234;
    case 18: return 4235;
    case 192: return 4237;
    case 193: return 4238;
    // Code 9 gets 11106 above major version 5 whatever `western` says; the languages of the
    // default case need it to be true. The rest reach the last line, where version 5 gives 11087
    // and version 4 gives 1077.
    case 9: if (major > 5) return 11106; break;
    default: if (major > 5 && western) return 11106; break;
  }
  return major >= 5 ? 11087 : 1077;
}

}  // namespace qv::advanced

CControlSetPlugins::CControlSetPlugins() : TabPageFrame(kPageHelpId) {
  SetSortOrder(1000);
  SetNominalSize(240, 150);
}

// The window goes first, because its module buttons point into m_modules, which is freed after it.
CControlSetPlugins::~CControlSetPlugins() {
  DestroyPageWindow();
  FreeModuleList(m_modules);
}

WORD CControlSetPlugins::ChooseTemplate() {
  const DWORD language = TakePageLanguage();
  return qv::advanced::AdvancedTemplateFor(language, OsMajor(), UiLanguageIsWestern(language));
}

bool CControlSetPlugins::CachePointers() { return TakePrinterPointers(m_pData, m_pDevMode, m_pMain, m_pBase); }

void CControlSetPlugins::BindPrinterData(CApiPrinterData*) {
  CachePointers();
  // Remembered until the next activation, where OnSetActive shows the newly bound layout in the
  // side panel and clears the flag.
  m_bRebound = true;
}

void CControlSetPlugins::Show(int controlId, bool on) {
  HWND control = GetDlgItem(m_hPage, controlId);
  if (control == nullptr) return;
  ShowWindow(control, on ? SW_SHOW : SW_HIDE);
  // A hidden control is disabled too, so it cannot be reached by keyboard. Showing it again does
  // not enable it; that is left to the caller.
  if (!on) EnableWindow(control, FALSE);
}

bool CControlSetPlugins::EmfHidden() {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  return !Has("EMFcheckBox") || (host != nullptr && host->GetSheetKind() == 3);
}

bool CControlSetPlugins::ProfileShown() {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  const int kind = host != nullptr ? host->GetSheetKind() : 0;
  // The profile is offered only when the printer's data is read-only, and on sheets of a kind
  // other than 1 and 3. Without a host the kind counts as 0.
  return m_pData != nullptr && m_pData->IsPrinterDataReadOnly() && kind != 1 && kind != 3;
}

bool CControlSetPlugins::SetUpPage() {
  // A repeated call succeeds at once, so the controls are not moved or subclassed twice.
  if (m_bCreated) return true;
  if (m_hPage == nullptr || !CachePointers()) return false;
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  m_bRestoreAllowed = false;
  m_pPanelDlg = ::fsmain::AttachSidePanel(m_hPage, m_pMain, m_pCollection);
  SetPanel(m_pPanelDlg);

  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {id::kStatusMonitor, 2053}, {id::kClientProfile, 3504}, {id::kEmfSpooling, 1773},
      {id::kRestore, 5903}, {id::kPlugInsLabel, 8456},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  CreateToolTip();
  InitCommonControls();
  m_bDocumentSheet = host != nullptr && host->GetPageFlag() != 0;
  m_bRestoreAllowed = m_bDocumentSheet || m_pData->IsSaveAllowed() || IsWindows2000();

  SetUpModuleButtons();
  if (m_bStateFlag == 0) Show(id::kRestore, false);
  SetUpEmfBox();
  m_bCreated = true;
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  // Puts Restore Default behind the last module button in the window order, which is also the
  // order of the Tab key.
  if (m_nButtons > 0) {
    SetWindowPos(GetDlgItem(m_hPage, id::kRestore), m_buttons[m_nButtons - 1].window, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The fixed buttons take slots 2 to 5; slots 0 and 1 belong to Restore Default and the Status
  // Monitor button, which are subclassed only under their own conditions.
  int slot = 2;
  for (int fixed : {5051, 5057, 5060, 5063}) Subclass(slot++, fixed);

  if (m_bDocumentSheet) Subclass(0, id::kRestore);
  if (!m_pData->IsPrinterDataReadOnly() && Feature("SupportStatusMonitor") != 0) Subclass(1, id::kStatusMonitor);

  LoadClientProfile();
  if (ProfileShown()) {
    ShowWindow(GetDlgItem(m_hPage, id::kClientProfile), SW_SHOW);
    Check(id::kClientProfile, m_bClientProfile == 1);
  } else {
    Enable(id::kClientProfile, false);
  }
  DialogUtil::MoveControl(m_hPage, id::kRestore, 0, 2);
  DialogUtil::MoveControl(m_hPage, id::kRestoreLine, 0, 2);
  HideControl(m_hPage, id::kRestoreLine);
  // Comes after the page has been laid out, since it measures where the boxes stand now.
  ArrangeOptions();
  HideControl(m_hPage, id::kOptionsLine);
  return true;
}

void CControlSetPlugins::SetUpEmfBox() {
  if (EmfHidden()) {
    Show(id::kEmfSpooling, false);
    Show(id::kRestore, false);
    return;
  }
  const BYTE kind = m_pSetup->pdlCode;
  // Kind 3 is allowed only while bit 2 of vpdlOptions is clear. An allowed kind still needs
  // permission to save before the box can be used.
  const bool kindAllows = kind == 0 || kind == 1 || kind == 2 || kind == 9 || (kind == 3 && !Bit(m_pSetup->vpdlOptions, 2));
  if (kindAllows && m_pData->IsSaveAllowed()) {
    Check(id::kEmfSpooling, (m_pMain->flags & MAIN_FLAG_EMF_SPOOLING) != 0);
    Enable(id::kEmfSpooling, true);
    Enable(id::kRestore, !IsEmfSpoolingDefault());
    return;
  }
  Enable(id::kEmfSpooling, false);
  Enable(id::kRestore, false);
  // The other kinds that are not allowed keep a visible but greyed box; kind 11 loses it
  // altogether.
  if (kind == 11) ShowWindow(GetDlgItem(m_hPage, id::kEmfSpooling), SW_HIDE);
}

void CControlSetPlugins::ArrangeOptions() {
  RECT emf{}, profile{};
  // Both places are measured before anything moves, because the first loop below shifts the
  // profile box. With tops of 40 and 60 the offset is -20; if either control is missing it is 0
  // and nothing moves.
  const bool haveBoth = DialogUtil::GetControlRect(m_hPage, id::kEmfSpooling, &emf) &&
                        DialogUtil::GetControlRect(m_hPage, id::kClientProfile, &profile);
  // The offset is negative: the boxes below move up into the place that is left free.
  const int dy = haveBoth ? emf.top - profile.top : 0;
  const bool profileShown = ProfileShown();
  if (EmfHidden()) {
    for (int c : {id::kClientProfile, id::kStatusMonitor, id::kOptionsLine}) DialogUtil::MoveControl(m_hPage, c, 0, dy);
  }
  // This move adds to the one above: with both boxes hidden, an offset of -20 takes the Status
  // Monitor button and the line up by 40.
  if (!profileShown) {
    for (int c : {id::kStatusMonitor, id::kOptionsLine}) DialogUtil::MoveControl(m_hPage, c, 0, dy);
  }
  if (Feature("SupportStatusMonitor") == 0 || profileShown) {
    Show(id::kStatusMonitor, false);
    HideControl(m_hPage, id::kOptionsLine);
  }
  // A port that does not fit only greys the button, while a missing program hides it.
  if (!IsStatusMonitorPort()) Enable(id::kStatusMonitor, false);
  if (!IsStatusMonitorInstalled()) Show(id::kStatusMonitor, false);
  if (m_pData->IsUniversalDriver()) {
    Show(id::kStatusMonitor, false);
    HideControl(m_hPage, id::kOptionsLine);
  }
}

bool CControlSetPlugins::IsStatusMonitorInstalled() {
  const WCHAR* directory = m_pData != nullptr ? m_pData->GetDriverDirectory() : nullptr;
  if (directory == nullptr) return false;
  // No separator is added, so the driver directory must end with one.
  const std::u16string path = std::u16string(directory) + kStatusMonitorProgram;
  // Opening the file is the test for its presence; one that cannot be opened for reading counts as
  // not installed.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool CControlSetPlugins::IsStatusMonitorPort() {
  const auto texts = qv::advanced::StatusMonitorPortTexts(Feature("SupportStatusMonitor"), Has("ZADARidiv"));
  // A model without accepted texts is answered here, before the spooler is asked for its ports.
  if (texts.empty()) return false;
  return PortDescriptionsContain(texts);
}

bool CControlSetPlugins::IsEmfSpoolingDefault() {
  // With no stored setting to compare, the answer is true, which keeps Restore Default greyed in
  // SetUpEmfBox and OnSetActive.
  if (m_pData == nullptr || m_pMain == nullptr || !LoadSpoolerDevMode()) return true;
  const auto* header = m_pData->FindPrivateDataW(m_pSpoolerDevMode, PRIVATE_DATA_ID_MAIN, 0);
  if (header == nullptr || header->dwSize < sizeof(MAIN_PRIVATE_DATA)) return true;
  MAIN_PRIVATE_DATA stored;
  std::memcpy(&stored, header, sizeof stored);
  // The exclusive or leaves the bits that differ, and the mask keeps only the EMF one, so other
  // changed flags have no effect.
  return ((stored.flags ^ m_pMain->flags) & MAIN_FLAG_EMF_SPOOLING) == 0;
}

// ---- the client profile ----

void CControlSetPlugins::LoadClientProfile() {
  BYTE value = 0;
  DWORD size = sizeof value;
  // Only a value of exactly one byte is accepted, and anything but 1 reads as off. A missing or
  // odd-sized value is replaced by a stored 0 right away, without the read-only test of
  // StoreClientProfile.
  if (m_pData->GetUserReg(kClientProfileValue, &value, &size) && size == sizeof value) {
    m_bClientProfile = value == 1 ? 1 : 0;
    return;
  }
  m_bClientProfile = 0;
  StoreClientProfileAlways();
}

void CControlSetPlugins::StoreClientProfileAlways() {
  m_pData->SetUserReg(kClientProfileValue, &m_bClientProfile, REG_BINARY, sizeof m_bClientProfile);
}

void CControlSetPlugins::StoreClientProfile() {
  if (m_pData != nullptr && m_pData->IsPrinterDataReadOnly()) StoreClientProfileAlways();
}

void CControlSetPlugins::CheckProfileUpdate() {
  DWORD update = 0;
  if (ReadDword(kUpdateProfileValue, &update) && update == 1) {
    // The request is reset before the panel is told, so it is carried out once; it is also used up
    // when there is no panel.
    WriteDword(kUpdateProfileValue, 0);
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(1);
  }
}

// ---- activation and leaving ----

void CControlSetPlugins::OnSetActive() {
  // The pointers are taken again at each activation, as the page may have been bound to another
  // DEVMODE since.
  if (!m_bCreated || !CachePointers()) return;
  KeepDuplexMemory(m_pMain);
  HookSheet(&CControlSetPlugins::SheetWindowProc);
  AddMissingModuleButtons();
  Check(id::kEmfSpooling, (m_pMain->flags & MAIN_FLAG_EMF_SPOOLING) != 0);
  if (m_pPanelDlg != nullptr) m_bPanelShown = m_pPanelDlg->IsShown();
  ApplySettingRules();
  if (m_pPanelDlg != nullptr && m_bRebound) m_pPanelDlg->ShowBoundLayout(m_pData, m_pMain->pagesPerSheet);
  m_bRebound = false;
  // On other sheets the button keeps the state that SetUpEmfBox gave it.
  if (m_bDocumentSheet) Enable(id::kRestore, !IsEmfSpoolingDefault() && m_bRestoreAllowed);
  CheckProfileUpdate();
  UpdateColorOptimizerButton();
  UpdatePanel(m_pDevMode, m_pMain);
  ::fsmain::ShowSidePanelButton(m_hPage);
}

bool CControlSetPlugins::OnKillActive() {
  // A page that was not set up agrees to be left, so it cannot hold the user on the tab.
  if (!m_bCreated || !CachePointers()) return true;
  StoreClientProfile();
  ApplySettingRules();
  ApplySecurityWatermarkRules();
  // Bit 18 of lockFlags chooses the secure print defaults in place of the security package's
  // rules; the two are not combined.
  if (Bit(m_pSetup->lockFlags, 18)) {
    ApplySecurePrintDefaults();
  } else {
    ApplySecurityPackageRules();
  }
  UnhookSheet();
  return true;
}

// ---- commands ----

void CControlSetPlugins::OnPageCommand(WPARAM wParam, LPARAM lParam) {
  OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
}

void CControlSetPlugins::OnCommand(int controlId, HWND control) {
  if (!m_bCreated || m_pMain == nullptr) return;
  switch (controlId) {
    case id::kStatusMonitor: RunStatusMonitor(); break;
    case id::kClientProfile:
      // Turns 0 into 1 and 1 into 0. This relies on LoadClientProfile leaving no other value.
      m_bClientProfile = static_cast<BYTE>(1 - m_bClientProfile);
      Check(id::kClientProfile, m_bClientProfile == 1);
      StoreClientProfile();
      PostPageChanged();
      break;
    case id::kEmfSpooling:
      // Here the box's own state is read and copied to the section, unlike the profile, where the
      // member is changed first and the box follows.
      if (Checked(id::kEmfSpooling)) m_pMain->flags |= MAIN_FLAG_EMF_SPOOLING;
      else m_pMain->flags &= ~MAIN_FLAG_EMF_SPOOLING;
      if (m_bDocumentSheet) Enable(id::kRestore, true);
      PostPageChanged();
      if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
      break;
    case id::kRestore:
      RestoreDefault();
      PostPageChanged();
      break;
    // An identifier not listed above is taken for a module button, which is found by its window
    // and not by its number.
    default: OpenModuleSettings(control); break;
  }
}

void CControlSetPlugins::RestoreDefault() {
  if (LoadSpoolerDevMode()) {
    const auto* header = m_pData->FindPrivateDataW(m_pSpoolerDevMode, PRIVATE_DATA_ID_MAIN, 0);
    if (header != nullptr && header->dwSize >= sizeof(MAIN_PRIVATE_DATA)) {
      MAIN_PRIVATE_DATA stored;
      std::memcpy(&stored, header, sizeof stored);
      // Takes over the EMF bit alone; the job's other flags stay as they are. If nothing usable is
      // stored, the flags are left alone and the steps below still run.
      m_pMain->flags = (m_pMain->flags & ~MAIN_FLAG_EMF_SPOOLING) | (stored.flags & MAIN_FLAG_EMF_SPOOLING);
    }
  }
  Check(id::kEmfSpooling, (m_pMain->flags & MAIN_FLAG_EMF_SPOOLING) != 0);
  // Restore Default gives up the default-button look to OK, so that Enter acts on the sheet again.
  SendDlgItemMessageW(m_hPage, id::kRestore, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (m_hSheet != nullptr) {
    SendDlgItemMessageW(m_hSheet, IDOK, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SetFocus(m_hSheet);
  }
  // Disabled after the focus has moved to the sheet, since a disabled window that holds the focus
  // would take the keyboard input with it.
  Enable(id::kRestore, false);
}

void CControlSetPlugins::RunStatusMonitor() {
  // A function set in runStatusMonitor replaces the dialog entirely.
  if (runStatusMonitor) {
    runStatusMonitor(*this);
    return;
  }
  CAboutStatusMonitorDlg dialog;
  dialog.DoModal(m_hPage, m_pMain, m_pCollection);
}

void CControlSetPlugins::ButtonAction(int controlId) {
  if (controlId == id::kRestore) {
    HWND button = GetDlgItem(m_hPage, id::kRestore);
    if (m_bDocumentSheet && IsWindowEnabled(button) && IsWindowVisible(button)) {
      // Sent as a click, so that it takes the same path through OnCommand as the mouse. A hidden
      // or greyed button, or a sheet that is not a document sheet, gets nothing.
      SendMessageW(m_hPage, WM_COMMAND, MAKEWPARAM(id::kRestore, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
  } else if (controlId == id::kStatusMonitor) {
    RunStatusMonitor();
  } else {
    OpenModuleSettings(GetDlgItem(m_hPage, controlId));
  }
}

// The security package's button brings the colour optimizer's button up to date.
void CControlSetPlugins::OnButtonFocus(int controlId) {
  if (controlId == 5063) UpdateColorOptimizerButton();
}

void CControlSetPlugins::DrawPictures(HDC) { ShowWatermarkButtons(); }

void CControlSetPlugins::OnPageDestroy() {
  StoreClientProfile();
  ReleaseSheetHook();
  // From here OnCommand and OnKillActive do nothing, and SetUpPage will do its work again for a
  // new window.
  m_bCreated = false;
  m_hPage = nullptr;
  m_pPanelDlg = nullptr;
  SetPanel(nullptr);
}

// ---- the sheet's procedure while the page is active ----

LRESULT CControlSetPlugins::SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The property is read back as the frame type and then checked, so a page of another tab gives
  // null and its members are not touched.
  auto* page = dynamic_cast<CControlSetPlugins*>(static_cast<TabPageFrame*>(GetPropW(hWnd, kTabProperty)));
  // Copied before the message is handled, because OnSheetCommand can call OnKillActive, which
  // unhooks the sheet.
  WNDPROC previous = page != nullptr ? page->m_pfnSheetProc : nullptr;
  if (page != nullptr) {
    if (msg == WM_MOVE && page->m_pPanelDlg != nullptr && page->m_pPanelDlg->IsShown()) page->m_pPanelDlg->FollowSheet();
    if (msg == WM_HELP) {
      page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
      return 1;
    }
    if (msg == WM_COMMAND && page->OnSheetCommand(lParam)) return 1;
  }
  // Calling this procedure as its own predecessor would recurse without end, so that case goes to
  // the default procedure like a missing one.
  if (previous == nullptr || previous == &CControlSetPlugins::SheetWindowProc) return DefWindowProcW(hWnd, msg, wParam, lParam);
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

// True means the command is used up here; false lets it go on to the sheet's earlier procedure.
bool CControlSetPlugins::OnSheetCommand(LPARAM lParam) {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  const auto control = reinterpret_cast<HWND>(lParam);
  if (host == nullptr || m_pPanelDlg == nullptr || control == nullptr) return false;
  if (control == host->GetPanelButton()) {
    const bool wasShown = m_pPanelDlg->IsShown();
    ::fsmain::SwitchSidePanel(m_hSheet);
    m_bPanelShown = m_pPanelDlg->IsShown();
    // A waiting profile update is looked for only when the click opened the panel, not when it
    // closed it.
    if (!wasShown && m_bPanelShown) CheckProfileUpdate();
    SetFocus(control);
    return true;
  }
  if (control == host->GetActiveProfileButton() && host->GetActiveTabId() == CONTROLSET_TITLE_ADVANCED) {
    // The page's settings are stored and its rules applied before the sheet handles the button,
    // hence false to pass the command on.
    OnKillActive();
    return false;
  }
  // OnKillActive returns true on each of its paths, so this gives false and the sheet still
  // receives the command.
  if (control == host->GetActiveAboutButton2()) return !OnKillActive();
  return false;
}
