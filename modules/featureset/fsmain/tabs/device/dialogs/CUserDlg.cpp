/*
 * Runs a modal dialog that edits copies of the user settings in the setup block and writes them
 * back only when it ends with OK. OnInitDialog loads the copies, hides the groups that do not
 * apply and moves the rest up; OnCommand then changes the copies, and OnDestroy stores them or,
 * after any other ending, leaves the block alone. m_nResult carries the outcome from OnCommand to
 * OnDestroy, and m_bReady keeps edit notifications raised by the code itself from changing the
 * names. Two registry values remember whether the dialog was confirmed and which language was
 * chosen.
 */
#include "CUserDlg.h"

#include <cstring>
#include <iterator>

#include "DeviceDialogCommon.h"
#include "DeviceDialogRules.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "platform/locale.h"
#include "platform/text.h"
#include "ui/DialogUtil.h"

using namespace qv::devdlg;

thread_local CUserDlg* CUserDlg::s_pCurrent = nullptr;

namespace {

constexpr int kIdentity = 1023, kNameLabel = 1137, kName = 1164, kDepartmentLabel = 1163, kDepartment = 1061,
              kIdentityFrame = 1583, kPdlGroup = 1045, kPdlLabel = 1039, kPdlSelect = 1021, kPdlList = 1046,
              kPdlCheck = 1255, kPdlSettings = 1016, kPdlFrame = 1026, kUnitsGroup = 1022, kInches = 1092,
              kMillimetres = 1796, kUnitsFrame1 = 1793, kUnitsFrame2 = 1027, kLanguageGroup = 1024,
              kLanguageLabel = 1029, kLanguages = 1337, kLanguageHidden = 1841, kLanguageCheck = 1837,
              kLanguageFrame1 = 1028, kLanguageFrame2 = 1031, kSimplified = 1256;
constexpr char kUserSetValue[] = "IsUserSetChange";
constexpr char kUserLanguageValue[] = "UserLangID";
constexpr DWORD kSimplifiedBit = 0x4000;

// CutName takes a plain function pointer, which cannot carry a code page, so LeadByte reads it
// from here. OnNameUpdate sets it before it cuts a name.
UINT s_codePage = 0;
bool LeadByte(BYTE b) { return IsDBCSLeadByteEx(s_codePage, b) != FALSE; }
bool Installed(DWORD language) { return IsValidLocale(MAKELCID(language, SORT_DEFAULT), LCID_INSTALLED) != FALSE; }

void MoveAll(HWND hDlg, std::initializer_list<int> ids, int dy) {
  for (int id : ids) DialogUtil::MoveControl(hDlg, id, 0, dy);
}

}  // namespace

INT_PTR CUserDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  // A result left from an earlier run must not survive: with a stale 1, a dialog closed without OK
  // would still have its settings stored by OnDestroy.
  m_nResult = 0;
  m_bReady = false;
  const INT_PTR answer = fsmain::ModalDialog<CUserDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

bool CUserDlg::ReadDword(const char* name, DWORD* value) {
  CApiPrinterData* pd = PrinterData();
  DWORD size = sizeof *value;
  // The size has to be 4 after the read as well, so a value of another length counts as missing
  // and the caller falls back to its default.
  return pd != nullptr && pd->GetPrinterRegData(name, value, &size) && size == sizeof *value;
}

void CUserDlg::WriteDword(const char* name, DWORD value) {
  if (CApiPrinterData* pd = PrinterData()) pd->SetPrinterRegData(name, REG_DWORD, &value, sizeof value);
}

void CUserDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kIdentity, 268},    {kNameLabel, 260},  {kDepartmentLabel, 261}, {kPdlLabel, 6651}, {kPdlSelect, 263},
      {kPdlCheck, 264},    {kPdlSettings, 266}, {kUnitsGroup, 908},     {kInches, 909},    {kMillimetres, 910},
      {kLanguageGroup, 710}, {kLanguageLabel, 6650}, {kSimplified, 2800}, {IDOK, 915},     {IDCANCEL, 916}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  CApiPrinterData* pd = PrinterData();
  m_dwUserLanguage = pd != nullptr ? pd->GetUserLanguage() : 1033;

  if (m_pSetup != nullptr) {
    m_dwLanguage = m_pSetup->uiLanguage;
    m_bOverride = m_pSetup->uiLanguageFixed != 0 ? 1 : 0;
  }
  // The language is settled in one of three ways. A user language without preference drops the
  // override. With an override the setup block's language stays and also becomes the interface
  // language. Otherwise the user's own language is taken: for user language 1031 and a stored
  // 1036, the list opens on 1036 if uiLanguageFixed is set and on 1031 if it is not.
  const bool noPreference = HasNoLanguagePreference(m_dwUserLanguage);
  if (noPreference) {
    m_bOverride = 0;
  } else if (m_bOverride != 0) {
    m_wUILang = m_dwLanguage;
  } else {
    m_dwLanguage = m_dwUserLanguage;
  }
  // The selection is made from m_dwLanguage, so the list can only be filled after the choice
  // above.
  FillLanguageList(hDlg);
  if (noPreference) {
    TakeSetupLanguage();
    HideLanguageGroup(hDlg);
  }

  SetDialogTitle(pd, hDlg, 973);
  CreateDialogFont(hDlg);
  for (int id : {kName, kDepartment, kLanguages}) SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  SendDlgItemMessageW(hDlg, kName, EM_LIMITTEXT, 31, 0);
  SendDlgItemMessageW(hDlg, kDepartment, EM_LIMITTEXT, 31, 0);

  if (m_pSetup != nullptr) {
    m_userName.assign(m_pSetup->userName, strnlen(m_pSetup->userName, 31));
    m_department.assign(m_pSetup->department, strnlen(m_pSetup->department, 31));
  }
  // With this feature value the copies are emptied as well as the fields disabled, so OK then also
  // clears both names in the setup block.
  if (qv::devmode::BaseFeature(m_pBaseFeatures, "CustomUI") == 7) {
    m_userName.clear();
    m_department.clear();
    for (int id : {kIdentityFrame, kNameLabel, kName, kDepartmentLabel, kDepartment}) DisableControl(hDlg, id);
  }
  WCHAR wide[64] = {};
  // Setting the text makes the edit control send EN_UPDATE and EN_CHANGE. m_bReady is still false
  // here, so OnCommand ignores them and the loaded copies stay as they are.
  SetDlgItemTextW(hDlg, kName, ToWide(wide, std::size(wide), m_userName.c_str(), true));
  SetDlgItemTextW(hDlg, kDepartment, ToWide(wide, std::size(wide), m_department.c_str(), true));

  HideOutputLanguageGroup(hDlg);
  m_bSimplified = m_pSetup != nullptr && (m_pSetup->installedOptions & kSimplifiedBit) != 0 ? 1 : 0;

  DWORD userSet = 0;
  // The units in the setup block count only once an OK has set the registry value to 1. Until then
  // they follow the user language: 0 for 1033, 2 for 1031.
  if (ReadDword(kUserSetValue, &userSet) && userSet == 1) {
    m_wUnits = m_pSetup != nullptr ? m_pSetup->measurementUnits : 0;
  } else {
    m_wUnits = DefaultUnits(m_dwUserLanguage);
  }
  UpdateUnitsButtons(hDlg);
  ShowWindow(hDlg, SW_SHOW);
  if ((m_wUILang & 0xFF) == 25) DialogUtil::ResizeControl(hDlg, kLanguageGroup, 25, 0);
  ReLayOutDlgControls(hDlg, kHelpId);
  m_bReady = true;
}

void CUserDlg::FillLanguageList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kLanguages);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // The system reports Windows NT 6.1: the locales installed decide the languages offered.
  CApiPrinterData* pd = PrinterData();
  // The text id is kept as item data because the position in the list need not follow the order of
  // adding. CB_ADDSTRING returns the place the string got, and both the search below and OnCommand
  // go by the id.
  for (WORD text : InstalledLanguageTexts(&Installed)) {
    const std::u16string name = DialogText(pd, text);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), text);
  }
  const auto find = [&](WORD text) -> LRESULT {
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == static_cast<LRESULT>(text)) return i;
    }
    return CB_ERR;
  };
  LRESULT at = find(LanguageToStringId(m_dwLanguage));
  // A language without an entry shows 711, the text of 1033. This changes the selection only;
  // m_dwLanguage keeps its value until the user picks an entry. If 711 is missing too, CB_ERR is
  // passed on and the list shows no selection.
  if (at == CB_ERR) at = find(711);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  for (int id : {kLanguages, kLanguageGroup, kLanguageLabel, kLanguageFrame1}) EnableControl(hDlg, id);
}

void CUserDlg::HideLanguageGroup(HWND hDlg) {
  RECT hidden{};
  DialogUtil::GetControlRect(hDlg, kLanguageHidden, &hidden);
  // The height of this control is the space given up: with a top of 40 and a bottom of 100, dy is
  // -60, so the controls below move up by 60 and the window shrinks by as much.
  const int dy = -(hidden.bottom - hidden.top);
  for (int id : {kLanguageCheck, kLanguages, kLanguageHidden, kLanguageGroup, kLanguageFrame1, kLanguageLabel}) {
    HideControl(hDlg, id);
  }
  MoveAll(hDlg, {IDOK, IDCANCEL, kSimplified, kLanguageCheck, kLanguageGroup, kLanguageFrame1, kLanguageFrame2,
                 kLanguages, kLanguageHidden}, dy);
  DialogUtil::GrowWindow(hDlg, 0, dy);
}

void CUserDlg::HideOutputLanguageGroup(HWND hDlg) {
  for (int id : {kPdlGroup, kPdlList, kPdlCheck, kPdlSettings, kPdlFrame, kPdlSelect, kPdlLabel}) HideControl(hDlg, id);
  // The distance between the two groups has to be measured before anything moves. With the hidden
  // group at 100 and the units frame at 180, dy is -80, which puts the units frame where the
  // hidden group began.
  const int dy = qv::devdlg::ControlTop(hDlg, kPdlGroup) - qv::devdlg::ControlTop(hDlg, kUnitsFrame1);
  MoveAll(hDlg, {kUnitsGroup, kUnitsFrame2, kUnitsFrame1, kInches, kMillimetres, kLanguageHidden, kLanguageGroup,
                 kLanguageFrame1, kLanguageLabel, kLanguageCheck, kLanguages, kSimplified, kLanguageFrame2, IDOK,
                 IDCANCEL}, dy);
  DialogUtil::GrowWindow(hDlg, 0, dy);
}

void CUserDlg::UpdateUnitsButtons(HWND hDlg) {
  CheckDlgButton(hDlg, kInches, m_wUnits == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kMillimetres, m_wUnits != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// Names are stored as at most 31 bytes of the interface's code page, cut before a character that
// would not fit whole, and never hold a double quote (the device's job commands quote them).
void CUserDlg::OnNameUpdate(HWND hDlg, int id, std::string* copy) {
  // Takes the field's text without quotes, converts it and keeps the cut result in *copy. The
  // field is rewritten only when a quote was removed, so ordinary typing does not disturb the
  // caret.
  HWND field = GetDlgItem(hDlg, id);
  WCHAR wide[33] = {};
  GetWindowTextW(field, wide, 33);
  bool removed = false;
  const std::u16string clean = WithoutQuotes(wide, &removed);
  char narrow[80] = {};
  ToNarrow(narrow, sizeof narrow, clean.c_str(), true);
  s_codePage = m_nCodePage;
  *copy = CutName(narrow, &LeadByte);
  if (!removed) return;
  // SetWindowTextW puts the caret back at the start, so its position is read beforehand.
  DWORD start = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  // Rewriting the field raises the same notifications again; without this flag OnCommand would
  // call this method from within itself.
  m_bReady = false;
  SetWindowTextW(field, clean.c_str());
  m_bReady = true;
  // One step back makes up for a quote just typed: after ab and a quote the caret is at 3, and it
  // returns to 2, behind the b. At 0 it stays, since WPARAM is unsigned.
  const WPARAM caret = start > 0 ? start - 1 : 0;
  SendMessageW(field, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

void CUserDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  // This notes the result before the dialog is closed, so m_nResult is set by the time OnDestroy
  // reads it.
  if (EndOnOkOrCancel(hDlg, id, &m_nResult)) return;
  switch (id) {
    case kLanguages:
      if (code == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageW(hDlg, kLanguages, CB_GETCURSEL, 0, 0);
        if (at == CB_ERR) break;
        m_dwLanguage = StringIdToLanguage(static_cast<WORD>(SendDlgItemMessageW(hDlg, kLanguages, CB_GETITEMDATA, at, 0)));
        // Picking an entry by hand turns the override on, even if it is the language already in
        // force.
        m_bOverride = 1;
      }
      break;
    case kInches:
    case kMillimetres:
      m_wUnits = id == kInches ? 0 : 2;
      UpdateUnitsButtons(hDlg);
      break;
    case kSimplified: m_bSimplified = m_bSimplified != 0 ? 0 : 1; break;
    case kName:
    case kDepartment:
      if (m_bReady && (code == EN_UPDATE || code == EN_CHANGE || code == EN_KILLFOCUS)) {
        OnNameUpdate(hDlg, id, id == kName ? &m_userName : &m_department);
      }
      break;
    default: break;
  }
}

void CUserDlg::OnDestroy(HWND) {
  CApiPrinterData* pd = PrinterData();
  if (m_pSetup == nullptr || pd == nullptr) return;
  if (m_nResult != 1) {
    DWORD userSet = 0;
    // After anything but OK an existing value is left as it is. Only when none can be read is 0
    // written, which keeps the default units in force, together with the setup block's language if
    // that one is fixed.
    if (!ReadDword(kUserSetValue, &userSet)) {
      WriteDword(kUserSetValue, 0);
      if (m_pSetup->uiLanguageFixed != 0) WriteDword(kUserLanguageValue, m_pSetup->uiLanguage);
    }
    return;
  }
  m_pSetup->uiLanguage = m_dwLanguage;
  m_pSetup->uiLanguageFixed = m_bOverride;
  // Only this one bit follows the dialog; the other installed options pass through unchanged.
  m_pSetup->installedOptions = (m_pSetup->installedOptions & ~kSimplifiedBit) | (m_bSimplified != 0 ? kSimplifiedBit : 0);
  // A language chosen here may rule out kind 4. With uiLanguage 1049, for example, a stored
  // pdlCode of 4 is replaced by what FindInstalledPdl returns.
  if (m_bOverride != 0 && m_pSetup->pdlCode == 4 && HidesKind4(m_dwLanguage)) {
    BYTE number = m_pSetup->pdlModuleNumber;
    m_pSetup->pdlCode = pd->FindInstalledPdl(&number);
    m_pSetup->pdlModuleNumber = number;
  }
  // Both fields are cleared first so that no bytes of a longer earlier name remain behind a
  // shorter one.
  std::memset(m_pSetup->userName, 0, sizeof m_pSetup->userName);
  std::memset(m_pSetup->department, 0, sizeof m_pSetup->department);
  std::memcpy(m_pSetup->userName, m_userName.data(), std::min<size_t>(m_userName.size(), 31));
  std::memcpy(m_pSetup->department, m_department.data(), std::min<size_t>(m_department.size(), 31));
  m_pSetup->measurementUnits = m_wUnits;
  WriteDword(kUserSetValue, 1);
  if (m_bOverride != 0) WriteDword(kUserLanguageValue, m_dwLanguage);
}
