// The Job page in the tabs' page frame: its template, its set-up, the binding of the DEVMODE,
// activation and leaving, its commands and pictures, the sheet's procedure while it is active
// and what Enter does on its buttons.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "CApiUIManager.h"
#include "CControlSetJob2.h"
#include "CPanelDlg.h"
#include "PanelBinding.h"
#include "TabSections.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/sysinfo.h"
#include "printerdata/UiCodePage.h"

using qv::tabs::Bit;
namespace id = qv::job::id;

namespace {

constexpr int kPageHelpId = 1076;

}  // namespace

CControlSetJob2::CControlSetJob2() : TabPageFrame(kPageHelpId) {
  SetSortOrder(1000);
  SetNominalSize(240, 150);
  m_bLockButtonCommands = true;
}

// The window goes before the font: WM_SETFONT lends the handle to the code field without giving it
// away, so the page still owns it and must not delete it while a control may draw with it.
CControlSetJob2::~CControlSetJob2() {
  DestroyPageWindow();
  if (m_hFont != nullptr) DeleteObject(m_hFont);
}

// ---- template and window ----

WORD CControlSetJob2::ChooseTemplate() {
  // The low byte of the language id picks the template, so sublanguages share one: 0x0411 gives 17
  // and template 4222. The id is kept because SetUpPage and SetComboDropWidth later size controls
  // by the same byte.
  const DWORD language = TakePageLanguage();
  m_wPageLanguage = static_cast<WORD>(language);
  const DWORD major = OsMajor();
  switch (static_cast<BYTE>(language & 0xFF)) {
    case 1: case 13: case 41: return 4224;
    case 17: return 4222;
    case 18: return 4223;
    case 192: return 4225;
    case 193: return 4227;
    default:
      // Above major version 5, English (9) and the western interface languages get 11104. Version
      // 5, or another language on a newer system, gets 11085, and anything older 1076.
      if (major > 5 && ((language & 0xFF) == 9 || UiLanguageIsWestern(language))) return 11104;
      return major >= 5 ? 11085 : 1076;
  }
}

bool CControlSetJob2::CachePointers() { return TakePrinterPointers(m_pData, m_pDevMode, m_pMain, m_pBase); }

// The argument is not used; the data comes from the pointers that CachePointers fetches. Controls
// are touched only when m_bCreated says that the page has been built.
void CControlSetJob2::BindPrinterData(CApiPrinterData*) {
  if (!CachePointers()) return;
  LoadStorageSwitch();
  LoadFromSection();
  const PRINTER_SETUP_BLOCK* setup = m_pSetup;
  if (m_bStorageOn && !Bit(setup->lockFlags, 16) && m_bCreated) EnableStorageModes();
  // For PDF both storage switches are cleared in the private data, in line with
  // StorageAvailability, which offers no storage for that language.
  if (setup->pdlCode == PDL_KIND_PDF) {
    m_pMain->jobStorage &= ~qv::job::kStorageOnBit;
    m_pMain->jobOptions &= ~qv::job::kBoxStorageOnBit;
  }
  m_bBound = true;
}

void CControlSetJob2::LocalizePage() {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {1476, 463}, {1021, 464}, {1022, 465}, {1024, 467}, {1023, 466}, {1450, 470}, {1451, 471},
      {1452, 1104}, {1737, 499}, {1739, 477}, {1453, 7023}, {3100, 494}, {3101, 6022}, {1736, 493},
      {1294, 468}, {1747, 1371}, {4100, 247}, {1460, 248}, {1461, 242}, {1065, 6701}, {1066, 6702},
      {4106, 985}, {1598, 986}, {1599, 6700}, {5124, 5903},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
}

// Grows a control until its caption fits, measured in the control's own font. A caption of 120
// pixels with an extra of 28 wants 148, so a control 130 wide grows by 18 and one 160 wide stays
// as it is.
void CControlSetJob2::WidenToText(int controlId, int extra) {
  HWND control = GetDlgItem(m_hPage, controlId);
  RECT r{};
  if (control == nullptr || !DialogUtil::GetControlRect(m_hPage, controlId, &r)) return;
  WCHAR text[261] = {};
  const int length = GetWindowTextW(control, text, 261);
  HDC dc = GetDC(control);
  if (dc == nullptr) return;
  HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, length, &extent);
  SelectObject(dc, font);
  ReleaseDC(control, dc);
  // Only ever wider: the template's width is the least the control keeps.
  const int want = extent.cx + extra;
  if (want > r.right - r.left) DialogUtil::ResizeControl(m_hPage, controlId, want - (r.right - r.left), 0);
}

void CControlSetJob2::SetComboDropWidth() {
  // Zero leaves the list alone. Only the dropped list is widened, so the combo itself keeps its
  // place in the layout.
  int width = 0;
  switch (m_wPageLanguage & 0xFF) {
    case 2: width = 260; break;   // Bulgarian
    case 8: width = 300; break;   // Greek
    case 11: case 14: case 20: case 21:  // Finnish, Hungarian, Norwegian, Polish
      if (OsMajor() > 5) width = 200;
      break;
    default: break;
  }
  if (width != 0) SendDlgItemMessageW(m_hPage, id::kOverwrite, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void CControlSetJob2::CreatePageFont() {
  // The font outlives the page window: OnPageDestroy leaves m_hFont alone, so a page built again
  // reuses it and only repeats the message to its new code field.
  if (m_hFont == nullptr) m_hFont = fsmain::CreateLockButtonFont(m_hPage, fsmain::SelectLockButtonFont(m_pData));
  SendDlgItemMessageW(m_hPage, id::kCode, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  const LRESULT c = SendDlgItemMessageW(m_hPage, id::kCode, EM_GETPASSWORDCHAR, 0, 0);
  m_passwordChar = c != 0 ? static_cast<WCHAR>(c) : u'*';
}

// Builds the page once per window. Each failure returns before m_bLoading is set, so changes are
// not left muted, and m_bCreated stays false so that the call can be repeated.
bool CControlSetJob2::SetUpPage() {
  if (m_bCreated) return true;
  if (m_hPage == nullptr || !CachePointers()) return false;
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  m_pPanelDlg = ::fsmain::AttachSidePanel(m_hPage, m_pMain, m_pCollection);
  if (m_pPanelDlg == nullptr) return false;
  SetPanel(m_pPanelDlg);
  // From here to the end MarkChanged ignores the notifications that filling the controls sends;
  // otherwise merely opening the page would count as a change.
  m_bLoading = true;

  LocalizePage();
  InitCommonControls();
  m_bDocumentSheet = host != nullptr && host->GetPageFlag() != 0;
  m_bCanReset = m_bDocumentSheet || m_pData->IsSaveAllowed();
  Subclass(0, id::kOptions);
  Subclass(1, id::kSelection);
  Subclass(2, id::kSettings);
  if (m_bDocumentSheet) Subclass(3, id::kReset);
  CreatePageFont();

  const qv::job::JobConfig c = Config();
  m_bModel35Disk = c.Model35Disk();
  const BYTE language = static_cast<BYTE>(m_wPageLanguage & 0xFF);
  if (!IsRightToLeft() && language != 17 && language != 18 && language != 192 && language != 193) {
    WidenToText(id::kStorage, 28);
    WidenToText(id::kNameGroup, 8);
  }
  if (language == 7) DialogUtil::ResizeControl(m_hPage, id::kCustomName, 10, 0);
  // The custom box and the virtual mailbox are alternatives: with user box support the mailbox
  // radio is hidden and emptied, and NoVmbList likewise reports no list.
  if (c.userBox) {
    Show(id::kCustomBox, true);
    Show(id::kVirtualMailbox, false);
    SetDlgItemTextW(m_hPage, id::kVirtualMailbox, u"");
  } else {
    SetDlgItemTextW(m_hPage, id::kCustomBox, u"");
  }
  LoadStorageSwitch();
  LoadFromSection();
  const qv::job::Availability a = qv::job::StorageAvailability(c);
  m_bStorageAvailable = a.available;
  m_bRamDiskPath = a.ramDiskPath;
  DialogUtil::MoveControl(m_hPage, id::kReset, 0, 2);
  DialogUtil::MoveControl(m_hPage, id::kResetFrame, 0, 2);
  Show(id::kResetFrame, false);
  CreateUnlockButton();

  if (m_bStorageAvailable) {
    HideMissingKinds();
    // The resolution may rule out the stored kind or switch storage off, so this is settled before
    // the lists, the code field and the radios are filled.
    const qv::job::ResolutionAdjust r = qv::job::AdjustKindForResolution(c, m_bRamDiskPath, m_wMode);
    if (r.storageOff) m_bStorageOn = false;
    ChooseKind(r.kind);
    ComputeLists();
    LoadCodeField(r.resetBox, r.resetCode);
    StorageGroupByRule();
    CheckDlgButton(m_hPage, id::kStorage, m_bStorageOn ? BST_CHECKED : BST_UNCHECKED);
    CheckModeRadio();
    UpdateModeControls();
    FillOverwriteCombo();
    ShowJobName();
    JobNameGroupByRule();
    UpdateJobOptions();
    ReconcileDefault();
    UpdateResetButton();
    // Comes after the steps that may enable a control, so that they cannot undo it.
    if (!m_pData->IsSaveAllowed()) DisableAll();
  } else {
    GreyStorageGroup();
    HideMissingKinds();
    UpdateModeControls();
    FillOverwriteCombo();
    ShowJobName();
    if (c.jobLog && c.outputManagement) EnableJobNameGroup(); else DisableJobNameGroup();
    UpdateJobOptions();
    UpdateResetButton();
  }
  SetComboDropWidth();
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  m_bLoading = false;
  m_bCreated = true;
  return true;
}

// ---- activation and leaving ----

void CControlSetJob2::OnSetActive() {
  // Runs on activation and again after a successful unlock in ButtonAction, so its steps must bear
  // repetition. It reloads the switch and the section because the private data may have changed
  // since the last time.
  if (!m_bCreated || !CachePointers()) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = m_pSetup;
  m_bLoading = true;
  KeepDuplexMemory(m);
  if (m->pdlCode != setup->pdlCode) m->pdlCode = setup->pdlCode;
  // While hooked, the sheet's messages pass through SheetWindowProc first. OnKillActive unhooks
  // only when it lets the page go, so a refused leave keeps the hook.
  HookSheet(&CControlSetJob2::SheetWindowProc);
  ApplySettingRules();
  LoadStorageSwitch();
  LoadFromSection();
  const qv::job::JobConfig c = Config();
  if (m_bStorageAvailable) {
    if (m_bStorageOn) {
      EnableStorageModes();
    } else {
      CheckDlgButton(m_hPage, id::kStorage, BST_UNCHECKED);
      DisableStorageModes();
    }
    const qv::job::ResolutionAdjust r = qv::job::AdjustKindForResolution(c, m_bRamDiskPath, m_wMode);
    if (r.storageOff) m_bStorageOn = false;
    if (r.kind != m_wMode) ChooseKind(r.kind);
    CheckModeRadio();
    UpdateModeControls();
    ShowJobName();
    JobNameGroupByRule();
    UpdateJobOptions();
    StorageGroupByRule();
    UpdateResetButton();
    if (!m_pData->IsSaveAllowed()) DisableAll();
  } else {
    GreyStorageGroup();
    HideMissingKinds();
    ShowJobName();
    if (c.jobLog && c.outputManagement) EnableJobNameGroup(); else DisableJobNameGroup();
    UpdateJobOptions();
    UpdateResetButton();
  }
  if (m_pPanelDlg != nullptr) {
    m_bPanelShown = m_pPanelDlg->IsShown();
    DWORD layout = qv::tabs::kOneTile;
    // A section that cannot be read, or one that holds a single tile, counts as no poster; only
    // then are several pages per sheet considered for the panel.
    const bool poster = m_bBound && qv::tabs::ReadSection(m_pData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &layout) &&
                        layout != qv::tabs::kOneTile;
    if (poster) {
      m_pPanelDlg->UpdatePoster(layout);
      m_pPanelDlg->ShowPosterLayout();
    } else if (m_bBound && m->pagesPerSheet > 1) {
      m_pPanelDlg->ShowLayoutImage(false);
      m_pPanelDlg->RefreshView();
    }
  }
  InvalidateRect(m_hPage, nullptr, FALSE);
  UpdatePanel(m_pDevMode, m);
  // Stands after the rules above, which may have enabled these controls; moved before them, a
  // locked job could get its controls back.
  if (c.jobLocked) {
    for (int i : {1476, 1460, 1065, 1461, 1462, 1128, 1452, 1453, 1021, 1022, 1023, 1024, 1066, 4100, 4106, 1598, 1599,
                  1450, 1451, 1737, 1739}) {
      Enable(i, false);
    }
  }
  if (!c.locksInForce) DestroyUnlockButton();
  ::fsmain::ShowSidePanelButton(m_hPage);
  m_bLoading = false;
}

// Works in two halves: it collects the state and lets CheckLeave judge it, then stores the page in
// the private data. False keeps the user on the page before any of the storing below is done. A
// page that was not set up has nothing to store and returns true.
bool CControlSetJob2::OnKillActive() {
  if (!m_bCreated || !CachePointers()) return true;
  MAIN_PRIVATE_DATA* m = m_pMain;
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  m_bCustomName = Bit(m->jobNameFlags, 0);
  const qv::job::JobConfig c = Config();
  qv::job::LeaveState s;
  s.storageOn = m_bStorageOn;
  s.kind = m_wMode;
  s.codeEnabled = m_bCodeEnabled;
  s.code = CodeText();
  s.vmbSelected = m->byte476[1] != 0;
  s.vmbPrompt = Bit(m->flags, 26);
  s.customName = m_bCustomName;
  s.nameEmpty = GetWindowTextLengthW(GetDlgItem(m_hPage, id::kName)) == 0;
  // Passing false leaves storage out of this answer; CheckLeave tests storageOn beside it.
  s.nameGroupInUse = qv::job::JobNameGroupEnabled(c, false);
  const qv::job::LeaveVerdict v = qv::job::CheckLeave(s);
  if (v.text != 0) {
    if (host != nullptr) host->SetPanelFlag(1);
    // A sheet of kind 3 gets no message box, except for a missing mailbox selection, whose dialog
    // opens right afterwards.
    if (v.openVmbSelection || host == nullptr || host->GetSheetKind() != 3) MessageBoxById(m_hPage, v.text, v.caption, MB_ICONWARNING);
    if (v.openVmbSelection) RunVmbSelection();
    if (v.focus != 0) {
      HWND edit = GetDlgItem(m_hPage, v.focus);
      SetFocus(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);
    }
    return false;
  }
  m->jobStorage = (m->jobStorage & ~qv::job::kKindMask) | m_wMode;
  StoreStorageSwitch();
  if (m_bCodeEnabled) m->jobStorage |= qv::job::kCodeEnabledBit; else m->jobStorage &= ~qv::job::kCodeEnabledBit;
  StoreCode();
  if (m_bCustomName) m->jobNameFlags |= 1; else m->jobNameFlags &= ~1u;
  // At most 79 bytes come back. The field is cleared before the copy, so no tail of a longer
  // former name stays behind the new one.
  const std::string name = qv::job::CutJobName(m_name, NameCodePage());
  std::memset(m->customJobName, 0, sizeof m->customJobName);
  std::memcpy(m->customJobName, name.data(), name.size());
  const bool noApp = !m_bCustomName && m_bNoAppName;
  m->jobNameAppFlags = static_cast<WORD>(noApp ? (m->jobNameAppFlags | 1) : (m->jobNameAppFlags & ~1));
  m->dword268 = m_bTandem ? (m->dword268 | 1) : (m->dword268 & ~1u);
  m->word848 = static_cast<WORD>(m_bSpoolPrint ? (m->word848 | 2) : (m->word848 & ~2));
  // Stands after the job fields are written, because the storage rule also looks at bits of the
  // private data.
  if (NeedsPrinterStorage()) {
    m->flags |= 0x80u | 0x8000u;
    m_pDevMode->dmCollate = 1;
  }
  if (c.securityLocked) {
    ApplySecurePrintDefaults();
  } else if (c.retention && m_bStorageOn && m_wMode == qv::job::kCustomBox &&
             qv::tabs::SectionOn(m_pData, PRIVATE_DATA_ID_SECURITYPKG, 20)) {
    qv::tabs::SwitchSectionOff(m_pData, PRIVATE_DATA_ID_SECURITYPKG, 20);
  }
  if (host != nullptr) host->SetPanelFlag(0);
  UnhookSheet();
  return true;
}

// ---- helpers ----

void CControlSetJob2::MarkChanged() {
  if (m_bLoading || m_hPage == nullptr) return;
  PostPageChanged();
  if (m_bDocumentSheet) {
    m_bResetEnabled = true;
    EnableWindow(GetDlgItem(m_hPage, id::kReset), m_bCanReset ? TRUE : FALSE);
  }
}

void CControlSetJob2::MarkProfileChanged() {
  if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
}

void CControlSetJob2::AfterCommand() {
  DWORD update = 0;
  // The registry value is a one-shot request: it is set back to 0 before the panel is refreshed,
  // so the next command does not refresh it again.
  if (ReadDword("Qv_UpdateProfile", &update) && update == 1) {
    WriteDword("Qv_UpdateProfile", 0);
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(1);
  }
}

void CControlSetJob2::OnPageDestroy() {
  // The hook and the unlock button are released while m_hPage is still set. Clearing m_bCreated
  // afterwards lets SetUpPage build a new window.
  ReleaseSheetHook();
  DestroyUnlockButton();
  m_bCreated = false;
  m_hPage = nullptr;
  m_pPanelDlg = nullptr;
  SetPanel(nullptr);
}

void CControlSetJob2::DrawPictures(HDC hdc) {
  HDC dc = hdc;
  DrawPngButton(m_hPage, &dc, m_bStorageGreyed ? 50131 : 50130, id::kStoragePicture, false, false);
  DrawPngButton(m_hPage, &dc, 50132, id::kNamePicture, false, false);
}

bool CControlSetJob2::IsPictureControl(int control) const {
  return control == id::kStoragePicture || control == id::kNamePicture;
}

void CControlSetJob2::OnPageCommand(WPARAM wParam, LPARAM lParam) {
  OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
}

// ---- the sheet's procedure while the page is active ----

LRESULT CControlSetJob2::SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The property has to hold a TabPageFrame pointer, since it comes back untyped. The dynamic cast
  // then yields null when the frame belongs to another page.
  auto* page = dynamic_cast<CControlSetJob2*>(static_cast<TabPageFrame*>(GetPropW(hWnd, kTabProperty)));
  // Taken before the message is handled, since OnSheetCommand can run OnKillActive, which unhooks
  // the sheet.
  WNDPROC previous = page != nullptr ? page->m_pfnSheetProc : nullptr;
  try {
    if (page != nullptr) {
      switch (msg) {
        case WM_MOVE:
          if (page->m_pPanelDlg != nullptr && page->m_pPanelDlg->IsShown()) page->m_pPanelDlg->FollowSheet();
          break;
        case WM_HELP:
          page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kPageHelpId);
          return 1;
        case WM_COMMAND:
          if (page->OnSheetCommand(wParam, lParam)) return 1;
          break;
        default: break;
      }
    }
  } catch (...) {
    // An exception must not travel into the system code that called this procedure, so the message
    // ends here.
    return 0;
  }
  if (previous == nullptr) previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
  // If the window's current procedure is this very function, calling it would recurse without end,
  // so the default procedure answers instead.
  if (previous == nullptr || previous == &CControlSetJob2::SheetWindowProc) return DefWindowProcW(hWnd, msg, wParam, lParam);
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

// True swallows the command, false passes it on to the sheet's own procedure. Commands without a
// control handle, such as those from a menu, are passed on.
bool CControlSetJob2::OnSheetCommand(WPARAM, LPARAM lParam) {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (host == nullptr || m_pPanelDlg == nullptr) return false;
  const auto control = reinterpret_cast<HWND>(lParam);
  if (control == nullptr) return false;
  if (control == host->GetPanelButton()) {
    if (m_pPanelDlg->IsShown()) {
      m_pPanelDlg->Hide();
    } else {
      if (!m_pPanelDlg->IsCreated()) m_pPanelDlg->Create(m_hSheet);
      m_pPanelDlg->Show();
    }
    m_bPanelShown = m_pPanelDlg->IsShown();
    SetFocus(control);
    return true;
  }
  if (control == host->GetActiveProfileButton() && host->GetActiveTabId() == CONTROLSET_TITLE_JOB) {
    // The page is checked and stored before the sheet handles the click, but the verdict does not
    // hold the click back.
    OnKillActive();
    return false;
  }
  // Here a refused leave counts: the false from OnKillActive becomes true and the click is
  // swallowed.
  if (control == host->GetActiveAboutButton()) return !OnKillActive();
  return false;
}

// ---- what Enter does on the page's buttons ----

void CControlSetJob2::ButtonAction(int controlId) {
  switch (controlId) {
    case id::kOptions: RunBarcodeDialog(); break;
    case id::kSelection: RunVmbSelection(); break;
    case id::kSettings: RunUserBoxSettings(); break;
    case id::kReset: OnResetButton(); break;
    case id::kUnlock:
      // Activation is run again so that locks and enabled controls are worked out afresh after the
      // unlock.
      if (OnUnlockButton(m_hUnlock)) OnSetActive();
      break;
    default: break;
  }
}
