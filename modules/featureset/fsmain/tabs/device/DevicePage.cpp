// The Device Settings page's frame: its template, the window, the set-up, activation, leaving,
// apply and cancel, the routing of its messages, the buttons and the administrator's password.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CAdminClientDlg.h"
#include "CAdminDlg2.h"
#include "CApiUIManager.h"
#include "CControlSetDevice.h"
#include "CPsdConfDlg.h"
#include "DeviceDialogs.h"
#include "SettingsUnlock.h"
#include "SetupBlockSave.h"
#include "devmode/BaseFeatures.h"
#include "module_registry.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "printerdata/UiCodePage.h"

using namespace device_id;

namespace {

constexpr WORD kPageHelpId = 199;
constexpr WORD kSheetHelpId = 1071;
// The name of the printer's registry value, used both to see whether a password is set and to
// check a typed one.
constexpr char kAdminPasswordValue[] = "Password";
constexpr char kSecurePrintEngine[] = "QWSP31RT.dll";

// If the version query fails the answer is false, and OnApply goes on as on a later system.
bool IsNt4OrOlder() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion <= 4;
}

void WipeTyped(PRINTER_SETUP_BLOCK* setup) {
  if (setup == nullptr) return;
  // Written through a volatile pointer so that the compiler cannot drop the stores as having no
  // effect.
  volatile BYTE* p = setup->reserved160;
  for (size_t i = 0; i < sizeof setup->reserved160; ++i) p[i] = 0;
}

}  // namespace

CControlSetDevice::CControlSetDevice() : TabPageFrame(kPageHelpId, &CControlSetDevice::PageProc) {
  SetSortOrder(500);
  SetNominalSize(240, 150);
  m_wUILang = 9;
  // The position here is the slot number InitPage hands to Subclass, and ButtonSubclassProc finds
  // the slot again by its id. kFormToTray is not among them and keeps its own window procedure.
  const int ids[5] = {kUser, kAdministrator, kPdl, kAutoConfigure, kCompatibility};
  for (int i = 0; i < 5; ++i) m_buttons[i].id = ids[i];
}

CControlSetDevice::~CControlSetDevice() {
  // The sheet may outlive this page, and its procedure finds the page through the window property,
  // so both are taken back before the object goes. After OnKillActive m_pfnSheetProc is null and
  // the procedure has already been restored.
  if (m_hSheet != nullptr && m_pfnSheetProc != nullptr && IsWindow(m_hSheet)) {
    SetWindowLongPtrW(m_hSheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSheetProc));
    RemovePropW(m_hSheet, kTabProperty);
  }
  DestroyPageWindow();
  if (m_hStateImages != nullptr) ImageList_Destroy(m_hStateImages);
}

std::u16string CControlSetDevice::Text(WORD id) const {
  WCHAR text[401] = {};
  // Takes at most 400 characters into a zeroed buffer of 401, so the text always ends; without
  // printer data the result is empty.
  if (m_pData != nullptr) m_pData->GetString(id, text, 400, nullptr, false, 0);
  return text;
}

// The buttons' dialogs all come through here. A runDialog callback, when set, replaces the real
// dialogs, and a result other than 0 marks the page as changed in both cases.
int CControlSetDevice::Run(Dialog dialog, int kind) {
  // A dialog left with OK has changed the printer's settings.
  const int result = runDialog ? runDialog(*this, dialog, kind) : RunDialog(dialog, kind);
  if (result != 0) PostPageChanged();
  return result;
}

int CControlSetDevice::RunDialog(Dialog dialog, int kind) {
  using qv::devdlg::DeviceDialog;
  // The two administrator dialogs are classes of their own and return from the switch with 1 for
  // OK and 0 otherwise. The rest are mapped to a DeviceDialog and share the call at the end, which
  // alone uses kind.
  DeviceDialog own = DeviceDialog::kUser;
  switch (dialog) {
    case Dialog::kAdministrator: {
      CAdminDlg2 administrator;
      return administrator.DoModal(m_hPage, m_pMain, m_pCollection) == 1 ? 1 : 0;
    }
    case Dialog::kAdministratorClient: {
      CAdminClientDlg client;
      return client.DoModal(m_hPage, m_pMain, m_pCollection) == IDOK ? 1 : 0;
    }
    case Dialog::kUser: own = DeviceDialog::kUser; break;
    case Dialog::kOutputLanguage: own = DeviceDialog::kOutputLanguage; break;
    case Dialog::kCompatibility: own = DeviceDialog::kCompatibility; break;
    case Dialog::kFormToTray: own = DeviceDialog::kFormToTray; break;
    case Dialog::kPunch: own = DeviceDialog::kPunch; break;
    default: return 0;
  }
  return qv::devdlg::RunDeviceDialog(own, m_hPage, m_pMain, m_pCollection, kind);
}

int CControlSetDevice::Message(WORD text, WORD caption, UINT style) {
  // A showMessage callback, when set, answers in place of the message box.
  if (showMessage) return showMessage(*this, text, caption, style);
  return MessageBoxById(m_hPage, text, caption, style);
}

// ---- binding ----

void CControlSetDevice::BindPrinterData(CApiPrinterData* pd) {
  // The other pointers are fetched from pd and hang on it. Without private data the binding stops
  // early, and InitPage then refuses to set up the page because m_pMain is null.
  m_pData = pd;
  if (pd == nullptr) return;
  m_pMain = pd->GetMainPrivateData();
  if (m_pMain == nullptr) return;
  m_pDevMode = pd->GetDevModeW();
  m_pBase = pd->GetBaseFeatures();
  m_pSetup = pd->GetPrinterSetup();
  // A PDF printer has no black-and-white lock; the change stays in this sheet's copy (the save
  // from the sheet keeps the stored lock bits).
  if (m_pDevMode != nullptr && m_pBase != nullptr && m_pSetup != nullptr && m_pSetup->pdlCode == 7) {
    m_pSetup->lockFlags &= ~0x80u;
  }
}

// ---- template and window ----

WORD CControlSetDevice::SelectTemplate() {
  DWORD language = m_pData != nullptr ? m_pData->GetUserLanguage() : 9;
  PRINTER_SETUP_BLOCK* setup = m_pData != nullptr ? m_pData->GetPrinterSetup() : nullptr;
  const BYTE primary = static_cast<BYTE>(language & 0xFF);
  if (setup != nullptr) {
    // For these languages the user's own choice wins and the fixed setting is cleared in the setup
    // block, so choosing a template can change the block. Otherwise a fixed language replaces the
    // user's: user language 0x0407 with uiLanguage 9 continues as 9.
    if (primary == 13 || primary == 17 || primary == 18 || primary == 192 || primary == 193) {
      setup->uiLanguageFixed = 0;
    } else if (setup->uiLanguageFixed != 0) {
      language = setup->uiLanguage;
    }
  }
  // InitPage reads this later to widen the auto-configure button, so it must hold the language the
  // template was chosen for.
  m_wPageLanguage = static_cast<WORD>(language);
  m_wUILang = language;
  const DWORD major = OsMajor();
  // The template for systems before version 6, and on later ones for languages that are not
  // western.
  const WORD older = major >= 5 ? 11081 : 199;
  switch (static_cast<BYTE>(language & 0xFF)) {
    case 1: case 13: case 41: return 217;
    case 17: return 213;
    case 18: return 214;
    case 192: return 216;
    case 193: return 215;
    case 9: return major >= 6 ? 11100 : older;
    default: return major >= 6 && UiLanguageIsWestern(language) ? 11100 : older;
  }
}

SIZE* CControlSetDevice::GetPageSize(SIZE* pSize) {
  // Bound before measuring, so that the base class finds the printer data if it turns to the page
  // for its template.
  BindFromCollection();
  return TabPageFrame::GetPageSize(pSize);
}

// The printer's properties may show the page before any DEVMODE was bound to it: it then takes
// the collection's printer data.
void CControlSetDevice::BindFromCollection() {
  // A page that already has its data and private data keeps them; the collection serves only as a
  // fallback.
  if ((m_pData == nullptr || m_pMain == nullptr) && m_pCollection != nullptr && m_pCollection->GetPrinterData() != nullptr) {
    BindPrinterData(m_pCollection->GetPrinterData());
  }
}

bool CControlSetDevice::ShowPage(HWND hParent) {
  BindFromCollection();
  if (hParent == nullptr) {
    // Without a sheet the page is made over the desktop before its set-up.
    LoadResourceModule();
    if (!CreatePageWindow(GetDesktopWindow())) return false;
  }
  return TabPageFrame::ShowPage(hParent);
}

void CControlSetDevice::LocalizeTexts() {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kOptionsCaption, 90}, {kAutoConfigure, 97}, {kSettings, 91},       {kUser, 92},
      {kAdministrator, 93},  {kPdl, 258},          {kCompatibility, 259}, {kMemoryCaption, 94},
      {kRamDiskCaption, 96}, {kFormToTray, 98},    {kPictureCaption, 6435},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
}

void CControlSetDevice::Subclass(int slot, int id) {
  HWND button = GetDlgItem(m_hPage, id);
  if (button == nullptr) return;
  // The previous procedure and the page pointer are stored before the new procedure goes in,
  // because ButtonSubclassProc needs both from its first message on. A button missing from the
  // template is skipped.
  m_buttons[slot].previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_WNDPROC));
  SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CControlSetDevice::ButtonSubclassProc));
}

// Sets the page up once; later calls return true at once. On failure m_bInitialized stays false,
// and OnKillActive, OnApply and OnReset then do nothing.
bool CControlSetDevice::InitPage() {
  if (m_bInitialized) return true;
  if (m_pData == nullptr || m_hPage == nullptr) return false;
  m_pSetup = m_pData->GetPrinterSetup();
  if (m_pSetup == nullptr) return false;
  // The copy that OnApply compares with and OnReset goes back to. It is taken before the set-up
  // below touches the block, but changes from the binding, such as the cleared lock bit, are
  // already in it.
  m_saved = std::make_unique<PRINTER_SETUP_BLOCK>(*m_pSetup);
  if (m_pDevMode == nullptr || m_pMain == nullptr || m_pBase == nullptr || GetOptionTable() == nullptr) return false;
  m_bPerUser = m_pData->IsPrinterDataReadOnly();

  LocalizeTexts();
  for (int i = 0; i < 5; ++i) Subclass(i, m_buttons[i].id);
  if (!IsRightToLeft()) FitControlToText(m_hPage, kOptionsCaption, 8);

  DialogUtil::GetControlRect(m_hPage, kPictureFrame, &m_pictureRect);
  // Draws the area in from the frame's border: a frame of 10, 10, 110, 90 leaves 13, 12, 108, 88.
  // WM_PAINT and the dialogs' repaints use this rectangle.
  m_pictureRect.left += 3;
  m_pictureRect.top += 2;
  m_pictureRect.right -= 2;
  m_pictureRect.bottom -= 2;
  InitOptionList();
  if (!InitMemory()) return false;

  if (IsAutoConfigureOffered()) {
    ShowControl(m_hPage, kAutoConfigure);
    Enable(kAutoConfigure, true);
  } else {
    HideControl(m_hPage, kAutoConfigure);
  }

  // The settings lock matters only on models with none of these four features. OnCommand uses it
  // to decide on the administrator button after the output-language dialog.
  if (!Has("JobAccountAndPanel") && !Has("ManageCodeSupport") && !Has("FrontPanelSupport") && !Has("UserLoginSupport")) {
    m_bSettingsLock = HasSettingsLockPassword() || IsSecurePrintInstalled();
  }
  if (!m_pData->IsUniversalDriver()) LoadPicture();

  if (Has("ZADARidiv")) {
    // Without the output-language button, the other two move over by the distance between it and
    // the user button: with left edges at 200 and 80, both shift by 120.
    Enable(kPdl, false);
    HideControl(m_hPage, kPdl);
    RECT pdl{}, user{};
    DialogUtil::GetControlRect(m_hPage, kPdl, &pdl);
    DialogUtil::GetControlRect(m_hPage, kUser, &user);
    const int dx = pdl.left - user.left;
    MoveControlBy(m_hPage, GetDlgItem(m_hPage, kAdministrator), dx, 0);
    MoveControlBy(m_hPage, GetDlgItem(m_hPage, kUser), dx, 0);
    HideControl(m_hPage, kPdlLogo);
    HideControl(m_hPage, kDiskMark);
  }
  if (Has("GrayOutMemory")) {
    for (int id : {kMemoryCaption, kMemory, kMemorySpin, kMemoryUnit}) Enable(id, false);
  }
  if (m_pSetup->pdlCode == 4) {
    for (int id : {kUser, kAdministrator, kCompatibility}) Enable(id, false);
  }
  // Placed after the steps that enable controls, so that the lock has the last word on them.
  if (!m_pData->IsSaveAllowed()) LockControls();
  const BYTE primary = static_cast<BYTE>(m_wPageLanguage & 0xFF);
  if (primary == 2 || primary == 8) {
    // The button grows to the left and its right edge stays put: left 100 and width 80 with a
    // growth of 25 become 75 and 105, ending at 180 as before.
    const int grow = primary == 2 ? 25 : 35;
    HWND button = GetDlgItem(m_hPage, kAutoConfigure);
    RECT r{};
    DialogUtil::GetControlRect(m_hPage, kAutoConfigure, &r);
    SetWindowPos(button, nullptr, r.left - grow, r.top, r.right - r.left + grow, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HideControl(m_hPage, kFrame2);
  // Overrides the earlier choice to show the button, so it has to stay behind it. A universal
  // driver keeps the button only when GetUniversalDriverOFF is true and CheckUniversalMDXFile is
  // false.
  if (m_pData->IsUniversalDriver() && (!m_pData->GetUniversalDriverOFF() || m_pData->CheckUniversalMDXFile())) {
    Enable(kAutoConfigure, false);
    HideControl(m_hPage, kAutoConfigure);
  }
  m_bInitialized = true;
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  return true;
}

void CControlSetDevice::LockControls() {
  m_bReadOnly = true;
  for (int id : {kAutoConfigure, kUser}) Enable(id, false);
  // In the two client modes the administrator button opens the client dialog, so it stays usable
  // on a locked page.
  if (!IsClientAccountingMode() && !IsClientLoginMode()) Enable(kAdministrator, false);
  for (int id : {kPdl, kCompatibility, kMemoryCaption, kMemory, kMemorySpin, kMemoryUnit, kRamDiskCaption, kRamDisk,
                 kRamDiskSpin, kRamDiskUnit, kFormToTray}) {
    Enable(id, false);
  }
}

// ---- activation and leaving ----

void CControlSetDevice::OnSetActive() {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  // Done even for a page that is not set up, so that help requests to the sheet are answered while
  // it is active.
  HookSheet(&CControlSetDevice::SheetSubclassProc);
  if (!m_bInitialized) return;
  RefreshPicture(false);
  UpdateAutoConfigureButton(true);
  // InitPage does its work once, so what depends on the present setup block and on the right to
  // save is checked again at each activation, with the lock last.
  if (m_pSetup->pdlCode == 4) {
    for (int id : {kUser, kAdministrator, kCompatibility}) Enable(id, false);
  }
  if (!m_pData->IsSaveAllowed()) LockControls();
}

bool CControlSetDevice::OnKillActive() {
  if (!m_bInitialized) return false;
  m_bPictureCurrent = false;
  // The list and the RAM-disk size live in the page until now; this brings the block up to date
  // before ApplySettingRules runs. Options from 32 on have no bit and are not recorded.
  m_pSetup->installedOptionMask = m_options.InstalledMask();
  m_pSetup->ramDiskSize = m_ramDiskSize;
  // Set from the feature alone, so a standard duplexer is reported even if the model has no option
  // record for it.
  if (Has("DuplexStandard")) m_pSetup->installedOptions |= device::kDuplexerFlag;
  ApplySettingRules();
  KeepPictureValues();
  if (m_hSheet != nullptr && m_pfnSheetProc != nullptr && IsWindow(m_hSheet)) {
    SetWindowLongPtrW(m_hSheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSheetProc));
    // Cleared so that the destructor does not put the procedure back a second time.
    m_pfnSheetProc = nullptr;
  }
  return true;
}

bool CControlSetDevice::OnApply() {
  if (!m_bInitialized || m_pMain == nullptr || m_pSetup == nullptr || m_pDevMode == nullptr) return false;
  if (IsNt4OrOlder()) return true;
  bool changed = false;
  // The XOR leaves the bits that differ, so this asks whether bit 14 changed since the page was
  // set up: 0x4000 before and 0 now gives 0x4000. Without a saved copy, as after OnReset, the test
  // is skipped.
  if (m_saved != nullptr && ((m_saved->installedOptions ^ m_pSetup->installedOptions) & (1u << 14)) != 0) {
    m_pData->FreeDevModeW();
    m_pData->FreeDevModeA();
    // Freeing the DEVMODEs leaves m_pDevMode and m_pMain pointing at old data, so both are fetched
    // again before use.
    m_pDevMode = m_pData->CreateDefaultDevMode();
    m_pMain = m_pData->GetMainPrivateData();
    changed = true;
  } else if (m_pSetup->pdlCode == 4 && m_pMain->pdlCode != 4) {
    m_pData->VerifyPrivateDevModeData();
    changed = true;
  }
  if (changed) {
    if (m_pDevMode == nullptr) return false;
    std::u16string host;
    if (hostModuleName) {
      host = hostModuleName();
    } else {
      WCHAR name[MAX_PATH + 1] = {};
      GetModuleFileNameW(nullptr, name, MAX_PATH);
      host = name;
    }
    // Lowers only A to Z, which is all the search below needs.
    std::transform(host.begin(), host.end(), host.begin(), [](char16_t c) {
      return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    });
    // A changed DEVMODE is written to the printer only when the host program is Explorer; in
    // another program the apply ends here with false.
    if (host.find(u"explorer.exe") == std::u16string::npos) return false;
    DWORD needed = 0;
    // The first call only asks for the size, the second fills the buffer. The result must at least
    // hold the fixed structure before it is read as one.
    m_pData->GetPrinterInfo(2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2W)) return false;
    std::vector<BYTE> buffer(needed);
    if (!m_pData->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    if (info->pDevMode != nullptr) {
      // The stored DEVMODE lies in the buffer the spooler filled: its size must match ours, and
      // it must lie within the buffer to be overwritten.
      const BYTE* at = reinterpret_cast<const BYTE*>(info->pDevMode);
      const size_t ours = size_t(m_pDevMode->dmSize) + m_pDevMode->dmDriverExtra;
      const size_t theirs = size_t(info->pDevMode->dmSize) + info->pDevMode->dmDriverExtra;
      const bool inside = at >= buffer.data() && at + ours <= buffer.data() + buffer.size();
      if (theirs != ours || !inside) return false;
      // Overwritten in place, so the other printer fields go back as the spooler gave them. A
      // printer without a stored DEVMODE skips this, and the apply still succeeds.
      std::memcpy(info->pDevMode, m_pDevMode, ours);
      if (!m_pData->SetPrinterInfo2(2, info, 0)) return false;
    }
  }
  if ((m_pSetup->installedOptions & (device::kRamDiskFlag | device::kHardDiskFlag)) == 0 &&
      (m_pSetup->storageFlags & 0x2) != 0) {
    // With neither a RAM disk nor a hard disk, bit 0x2 is swapped for 0x4: flags of 0x3 become
    // 0x5.
    m_pSetup->storageFlags = static_cast<WORD>((m_pSetup->storageFlags & ~0x2) | 0x4);
  }
  return true;
}

int CControlSetDevice::OnReset() {
  if (!m_bInitialized || m_pMain == nullptr || m_pSetup == nullptr || m_pDevMode == nullptr) return 0;
  // The picture is drawn again for the options the page started with before it is kept: the
  // cache must not hold the picture of options ticked and then cancelled under those options.
  m_shownOptions = StoredOptionMask();
  if (m_bPictureReady && m_picture3D.State() != 0 && SetUpView(m_shownOptions)) Render();
  KeepPictureValues();
  // The copy is dropped at the end of the first reset, so a second one returns 0 here.
  if (m_saved == nullptr) return 0;
  if ((m_pSetup->lockFlags & 0x40000u) != 0 && m_saved->pdlCode != 0) {
    // The present lock password goes into the copy first, or writing the copy back would restore
    // the older one. Outside this case the setup block is not put back here.
    std::memcpy(m_saved->szLockPassword, m_pSetup->szLockPassword, sizeof m_saved->szLockPassword);
    m_saved->pdlCode = 0;
    *m_pSetup = *m_saved;
    qv::tabs::SaveSetupFromUi(m_pData);
  }
  m_saved.reset();
  return 1;
}

// ---- messages ----

INT_PTR CControlSetDevice::PageProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<CControlSetDevice*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(hDlg, GWLP_USERDATA, lParam);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG has stored the page pointer get default handling.
  if (page == nullptr) return FALSE;
  // An exception must not pass out through the system's window code that called this procedure, so
  // it ends here as an unhandled message.
  try {
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC hdc = BeginPaint(hDlg, &ps);
        if (hdc != nullptr && RectVisible(hdc, &page->m_pictureRect)) page->PaintPicture(hdc);
        EndPaint(hDlg, &ps);
        return TRUE;
      }
      case WM_NOTIFY: {
        const LRESULT answer = page->OnPageNotify(reinterpret_cast<const NMHDR*>(lParam));
        // A dialog procedure's return value only says whether the message was handled; the actual
        // answer to the notification travels in DWLP_MSGRESULT.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, answer);
        return answer != 0 ? TRUE : FALSE;
      }
      case WM_HELP: page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kPageHelpId); return TRUE;
      case WM_CONTEXTMENU: page->CallSmallHelp(reinterpret_cast<HWND>(wParam), kPageHelpId); return TRUE;
      case WM_COMMAND: page->OnCommand(LOWORD(wParam), HIWORD(wParam)); return FALSE;
      default: return FALSE;
    }
  } catch (...) {
    return FALSE;
  }
}

void CControlSetDevice::OnCommand(int id, int notification) {
  switch (id) {
    case kAutoConfigure:
      if (DialogUtil::IsVistaOrLater() && Has("SupportVACT2")) OpenAutoConfigDialog();
      else RunAutoConfigure();
      SetFocus(GetDlgItem(m_hPage, kAutoConfigure));
      break;
    case kMemory: OnMemoryEdit(notification); break;
    case kRamDisk: OnRamDiskEdit(notification); break;
    case kUser: OpenUserDialog(); break;
    case kCompatibility: OpenCompatibilityDialog(); break;
    case kPdl:
      OpenPdlDialog();
      if (m_bSettingsLock) {
        // The dialog may have changed pdlCode. The administrator button stays enabled with a
        // settings password set, or with pdlCode 0.
        Enable(kAdministrator, HasSettingsLockPassword() || (m_pSetup != nullptr && m_pSetup->pdlCode == 0));
        SetFocus(GetDlgItem(m_hPage, kAdministrator));
        SetFocus(GetDlgItem(m_hPage, kPdl));
      }
      break;
    case kAdministrator: OpenAdministratorDialog(); break;
    case kFormToTray: OpenFormToTrayDialog(); break;
    default: break;
  }
}

LRESULT CControlSetDevice::SheetSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The sheet's own user data is not this page's to use, so the page comes from a window property.
  // Help requests are answered here and not passed on.
  auto* page = static_cast<CControlSetDevice*>(GetPropW(hWnd, kTabProperty));
  WNDPROC previous = page != nullptr ? page->m_pfnSheetProc : nullptr;
  if (page != nullptr) {
    if (msg == WM_HELP) {
      page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
      return 1;
    }
    if (msg == WM_CONTEXTMENU) {
      page->CallSmallHelp(reinterpret_cast<HWND>(wParam), kSheetHelpId);
      return 1;
    }
  }
  // Calling itself as the previous procedure would recurse without end, so that case and a missing
  // one go to the default procedure.
  if (previous == nullptr || previous == &CControlSetDevice::SheetSubclassProc) {
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  }
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

void CControlSetDevice::ButtonAction(int id) {
  switch (id) {
    case kUser: OpenUserDialog(); break;
    case kAdministrator: OpenAdministratorDialog(); break;
    case kPdl: OpenPdlDialog(); break;
    case kCompatibility: OpenCompatibilityDialog(); break;
    // Sent as a click so that OnCommand chooses between the two auto-configure routes and returns
    // the focus.
    case kAutoConfigure: SendMessageW(m_hPage, WM_COMMAND, MAKEWPARAM(kAutoConfigure, BN_CLICKED), 0); break;
    default: break;
  }
}

LRESULT CControlSetDevice::ButtonSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<CControlSetDevice*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (page == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  const int id = GetDlgCtrlID(hWnd);
  SubclassedButton* button = nullptr;
  for (auto& b : page->m_buttons) {
    if (b.id == id) button = &b;
  }
  // Without a stored previous procedure there is nothing to pass the message on to, so the default
  // one takes it.
  if (button == nullptr || button->previous == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  WNDPROC previous = button->previous;
  switch (msg) {
    case WM_SETFOCUS: button->focused = true; break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) page->ButtonAction(id);
      if (wParam == VK_TAB) {
        keybd_event(VK_TAB, 69, KEYEVENTF_EXTENDEDKEY, 0);
        keybd_event(VK_TAB, 69, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        button->focused = false;
      }
      break;
    case WM_GETDLGCODE:
      // The dialog manager sends this query with the pressed key in wParam before it gives Enter
      // to the default button, so Enter on a focused button is caught here.
      if (wParam == 13 && button->focused) page->ButtonAction(id);
      break;
    default: break;
  }
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

// ---- the buttons' dialogs ----

bool CControlSetDevice::OpenUserDialog() {
  const bool ok = Run(Dialog::kUser) != 0;
  InvalidateRect(m_hPage, &m_pictureRect, FALSE);
  // Paints the picture at once instead of waiting for the next WM_PAINT. InitPage loads no picture
  // for a universal driver, so that case can wait.
  if (m_pData != nullptr && !m_pData->IsUniversalDriver()) UpdateWindow(m_hPage);
  return ok;
}

bool CControlSetDevice::OpenPdlDialog() {
  const bool ok = Run(Dialog::kOutputLanguage) != 0;
  // The picture is repainted only on models that do not hide the output language.
  if (!Has("HidePDLDisplay")) {
    InvalidateRect(m_hPage, &m_pictureRect, FALSE);
    if (m_pData != nullptr && !m_pData->IsUniversalDriver()) UpdateWindow(m_hPage);
  }
  return ok;
}

bool CControlSetDevice::OpenCompatibilityDialog() { return Run(Dialog::kCompatibility) != 0; }
bool CControlSetDevice::OpenFormToTrayDialog() { return Run(Dialog::kFormToTray) != 0; }

// Chooses the way in: the client modes get the client dialog without a prompt, a printer without a
// password opens the dialog directly, and otherwise the typed password must match. Both failures
// return the focus to the button.
bool CControlSetDevice::OpenAdministratorDialog() {
  if (IsClientAccountingMode() || IsClientLoginMode()) return Run(Dialog::kAdministratorClient) != 0;
  if (!HasAdminPassword()) return Run(Dialog::kAdministrator) != 0;
  fsmain::PasswordText typed;
  bool confirmed = false;
  if (runPasswordDialog) {
    confirmed = runPasswordDialog(*this, &typed);
  } else {
    CPsdConfDlg prompt;
    confirmed = prompt.DoModal(m_hPage, m_pMain, m_pCollection, &typed) == 1;
  }
  if (!confirmed) {
    typed.Clear();
    WipeTyped(m_pSetup);
    SetFocus(GetDlgItem(m_hPage, kAdministrator));
    return false;
  }
  const bool match = IsAdminPasswordMatch(&typed);
  // Wiped as soon as the check is done, whatever its result, and before the administrator dialog
  // or the warning appears.
  WipeTyped(m_pSetup);
  if (match) return Run(Dialog::kAdministrator) != 0;
  Message(1101, 1102, MB_OK | MB_ICONWARNING);
  SetFocus(GetDlgItem(m_hPage, kAdministrator));
  return false;
}

bool CControlSetDevice::HasAdminPassword() {
  if (m_pData == nullptr) return false;
  DWORD size = 0;
  // Asks for the size only; 0 means that no password is stored.
  m_pData->GetPrinterRegData(kAdminPasswordValue, nullptr, &size);
  if (size == 0) return false;
  std::vector<BYTE> bytes(size);
  if (!m_pData->GetPrinterRegData(kAdminPasswordValue, bytes.data(), &size)) return false;
  // A value made up of zero bytes counts as no password. The second call may report another size,
  // so the scan is bounded by the buffer as well.
  const bool set = std::any_of(bytes.begin(), bytes.begin() + std::min<size_t>(size, bytes.size()),
                               [](BYTE b) { return b != 0; });
  // The stored bytes are cleared before the vector gives its memory back.
  std::fill(bytes.begin(), bytes.end(), BYTE{0});
  return set;
}

bool CControlSetDevice::IsAdminPasswordMatch(fsmain::PasswordText* typed) {
  if (typed == nullptr) return false;
  const fsmain::UnlockResult result = fsmain::CheckStoredPassword(m_pData, kAdminPasswordValue, typed);
  // Any result other than kUnlocked counts as no match.
  return result == fsmain::UnlockResult::kUnlocked;
}

bool CControlSetDevice::IsClientAccountingMode() {
  if (m_pData == nullptr || m_pSetup == nullptr) return false;
  const bool readOnly = m_pData->IsPrinterDataReadOnly();
  if (readOnly && m_pData->IsUniversalDriver() && !Has("ManageCodeSupport")) return false;
  if (m_pSetup->pdlCode == 11) return false;
  const DWORD flags = m_pSetup->lockFlags;
  // Needs bit 0x4 set, bit 0x10 clear, byte20 in use and no accounting list: flags of 0x4 can
  // pass, 0x14 cannot. IsClientLoginMode needs bit 0x4 clear, so the two modes never hold
  // together.
  if (!((flags & 0x4) != 0 && m_pSetup->byte20 != 0 && m_pSetup->jobAccountingList == 0 && (flags & 0x10) == 0)) {
    return false;
  }
  return readOnly || Feature("CustomUI") == 17;
}

bool CControlSetDevice::IsClientLoginMode() {
  if (m_pData == nullptr || m_pSetup == nullptr) return false;
  const bool readOnly = m_pData->IsPrinterDataReadOnly();
  if (readOnly && m_pData->IsUniversalDriver() && !Has("UserLoginSupport")) return false;
  const BYTE* login = m_pSetup->userLoginFlags;
  // Only the first of the three login bytes may be set. Unlike the accounting mode, this one has
  // no feature that can stand in for read-only printer data.
  if (m_pSetup->pdlCode == 11 || login[0] == 0 || login[1] != 0 || login[2] != 0 || (m_pSetup->lockFlags & 0x4) != 0) {
    return false;
  }
  return readOnly;
}

bool CControlSetDevice::HasSettingsLockPassword() { return fsmain::HasSettingsPassword(m_pData); }

bool CControlSetDevice::IsSecurePrintInstalled() {
  if (m_pData == nullptr) return false;
  // Entries are numbered from 1 without gaps as far as this search goes: the first missing name
  // ends it, and it never looks past FeatureSet999.
  for (int n = 1; n < 1000; ++n) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "FeatureSet%d", n);
    MODULE_REGISTRY_ENTRY entry{};
    if (!m_pData->GetModuleRegistryEntry(name, &entry)) return false;
    // Forces an end to the name, since the comparison below reads up to a terminating zero.
    entry.szEngineFile[sizeof entry.szEngineFile - 1] = 0;
    if (std::strcmp(entry.szEngineFile, kSecurePrintEngine) == 0) return true;
  }
  return false;
}
