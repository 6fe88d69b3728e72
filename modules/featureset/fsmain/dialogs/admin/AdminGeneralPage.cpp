// The General page: the tabs users get, the behaviour switches, the administrator password,
// the operation panel's message and the outside SNMP settings component.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "CAdminDlg2.h"
#include "CPsdSetDlg.h"
#include "platform/com.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/window.h"
#include "printerdata/PasswordCipher.h"

using namespace admin_id;
namespace rules = fsmain::admin;

namespace {

constexpr char kAdminPasswordValue[] = "Password";
constexpr DWORD kPasswordBytes = 32;

constexpr LOCALIZE_CONTROL_ENTRY kGeneralTexts[] = {
    {5146, 5800},          {kShowQuickPrint, 5904}, {kHideOtherTabs, 5905},   {kQuickPrintDefault, 5906},
    {kHideEdit, 3521},     {5147, 5801},            {kSendCount, 3451},       {kSendAppName, 8300},
    {kAssociate, 3520},    {kPasswordProtect, 990}, {kPanelCaption, 5803},    {kPanelMessage, 971},
    {kPanelJobName, 962},  {kPanelUserName, 963},   {kPanelDepartment, 964},  {kNetworkCaption, 5802},
    {kSnmp, 8901},
};

// The outside component that sets the printer's SNMP settings.
constexpr CLSID kSnmpClass = {0x3B1F7A3C, 0xB3DE, 0x4137, {0x8F, 0xBA, 0xB5, 0x20, 0x48, 0x1B, 0x44, 0x2A}};
constexpr IID kSnmpInterface = {0x20D77846, 0x1DD4, 0x4092, {0x90, 0xDB, 0xAC, 0x78, 0x37, 0xEF, 0x0B, 0x69}};

// The component's interface: the printer's name, its dialog and the user-interface language
// at their places in the method table; the other places are not used here.
struct ISnmpSettings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Unused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused7() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPrinterName(BSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE ShowSettings() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused10() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetLanguage(DWORD language) = 0;
};

// The component, asked for its interface; null when either step fails.
ISnmpSettings* CreateSnmpComponent() {
  IUnknown* unknown = nullptr;
  if (!SUCCEEDED(CoCreateInstance(kSnmpClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&unknown))) ||
      unknown == nullptr) {
    return nullptr;
  }
  void* settings = nullptr;
  const HRESULT hr = unknown->QueryInterface(kSnmpInterface, &settings);
  unknown->Release();
  return SUCCEEDED(hr) ? static_cast<ISnmpSettings*>(settings) : nullptr;
}

bool Checked(HWND hPage, int id) { return IsDlgButtonChecked(hPage, id) == BST_CHECKED; }
void Check(HWND hPage, int id, bool on) { CheckDlgButton(hPage, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND hPage, int id, bool on) { EnableWindow(GetDlgItem(hPage, id), on ? TRUE : FALSE); }

bool ReadDword(CApiPrinterData* pd, const char* name, DWORD* value) {
  DWORD size = sizeof *value;
  return pd != nullptr && pd->GetPrinterRegData(name, value, &size) && size == sizeof *value;
}

}  // namespace

bool CAdminDlg2::HasAdminPassword() { return HasAdminPasswordValue(kAdminPasswordValue, false); }

bool CAdminDlg2::HasPasswordValue(const char* valueName) { return HasAdminPasswordValue(valueName, true); }

bool CAdminDlg2::HasAdminPasswordValue(const char* valueName, bool unprotect) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || valueName == nullptr) return false;
  DWORD size = 0;
  pd->GetPrinterRegData(valueName, nullptr, &size);
  if (size == 0 || size > 4096) return false;
  delete[] m_pLastPassword;
  m_pLastPassword = new char[size + 1]();
  if (!pd->GetPrinterRegData(valueName, m_pLastPassword, &size)) size = 0;
  bool set = size > 0 && m_pLastPassword[0] != 0;
  if (unprotect && PasswordCipher::IsSet(reinterpret_cast<const BYTE*>(m_pLastPassword), static_cast<int>(size))) {
    char text[kPasswordBytes + 1] = {};
    PasswordCipher cipher;
    // A value that does not unprotect is a plain password of an older driver, taken as it is.
    if (size == kPasswordBytes && cipher.Unprotect(text, reinterpret_cast<const BYTE*>(m_pLastPassword), static_cast<int>(size)) >= 0) {
      set = text[0] != 0;
    }
    volatile char* p = text;
    for (size_t i = 0; i < sizeof text; ++i) p[i] = 0;
  }
  volatile char* p = m_pLastPassword;
  for (DWORD i = 0; i < size; ++i) p[i] = 0;
  return set;
}

void CAdminDlg2::OnGeneralPageInit(HWND hPage) {
  LocalizeControls(hPage, kGeneralTexts, static_cast<int>(std::size(kGeneralTexts)), nullptr, 0);
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  CApiPrinterData* pd = PrinterData();
  DWORD tabs = (s->lockFlags & rules::kTabOptionsMask) >> rules::kTabOptionsShift;
  ReadDword(pd, "QvTabOptions", &tabs);
  m_showQuickPrint = tabs != 0;
  m_hideOtherTabs = tabs == 2;
  DWORD quickPrintDefault = (s->lockFlags & rules::kQuickPrintDefault) != 0 ? 1 : 0;
  ReadDword(pd, "QvQPDefault", &quickPrintDefault);
  m_quickPrintDefault = quickPrintDefault != 0;
  m_hideEdit = (s->lockFlags & rules::kHideEditControl) != 0;
  m_sendAppName = (s->lockFlags & rules::kSendApplicationName) != 0;
  m_associate = (s->lockFlags & rules::kAssociateProfiles) != 0;
  m_sendCount = (s->lockFlags & rules::kSendCount) != 0;
  Check(hPage, kShowQuickPrint, m_showQuickPrint);
  Check(hPage, kSendCount, m_sendCount);
  Check(hPage, kAssociate, m_associate);
  ShowQuickPrintChoices(hPage);
  if (s->pdlCode == 7) {
    m_sendAppName = false;
    s->lockFlags &= ~rules::kSendApplicationName;
    Enable(hPage, kSendAppName, false);
    // PDF has no black-and-white lock; the stored lock stays for the other output languages.
    if (rules::BlackWhiteLockShown(rules::ReadLockModel(m_pBaseFeatures), s->installedOptions, 0)) {
      s->lockFlags &= ~rules::kBlackWhiteLock;
    }
  }
  Check(hPage, kSendAppName, m_sendAppName);
  Check(hPage, kPasswordProtect, HasAdminPassword());
  SetUpSnmpButton(hPage);
  m_panelKind = s->word32;
  m_panelMessage = (s->lockFlags & rules::kPanelMessage) != 0;
  if (rules::PanelGroupShown(m_bUserLogin, m_bJobAccountAndPanel, m_bManageCode, m_bFrontPanel)) {
    Check(hPage, kPanelMessage, m_panelMessage);
    const int kinds[] = {kPanelJobName, kPanelUserName, kPanelDepartment};
    for (int i = 0; i < 3; ++i) {
      Check(hPage, kinds[i], m_panelKind == i);
      Enable(hPage, kinds[i], m_panelMessage);
    }
    if (!m_bRightToLeft) FitControlToText(hPage, kPanelMessage, 28);
  } else {
    for (int id : {kPanelCaption, kPanelMessage, kPanelJobName, kPanelUserName, kPanelDepartment}) {
      HideControl(hPage, id);
      Enable(hPage, id, false);
    }
    m_panelMessage = false;
  }
  ReLayOutDlgControls(hPage, kHelpId);
}

void CAdminDlg2::ShowQuickPrintChoices(HWND hPage) {
  if (!m_showQuickPrint) {
    // The choices stay as they were, for the next time the tab is shown.
    for (int id : {kHideOtherTabs, kQuickPrintDefault, kHideEdit}) {
      Check(hPage, id, false);
      Enable(hPage, id, false);
    }
    return;
  }
  Enable(hPage, kHideOtherTabs, true);
  Check(hPage, kHideOtherTabs, m_hideOtherTabs);
  Check(hPage, kQuickPrintDefault, m_hideOtherTabs || m_quickPrintDefault);
  Enable(hPage, kQuickPrintDefault, !m_hideOtherTabs);
  Enable(hPage, kHideEdit, true);
  Check(hPage, kHideEdit, m_hideEdit);
}

void CAdminDlg2::OnGeneralPageCommand(HWND hPage, WORD id) {
  switch (id) {
    case kShowQuickPrint:
      m_showQuickPrint = Checked(hPage, id);
      ShowQuickPrintChoices(hPage);
      break;
    case kHideOtherTabs:
      m_hideOtherTabs = Checked(hPage, id);
      ShowQuickPrintChoices(hPage);
      break;
    case kQuickPrintDefault: m_quickPrintDefault = Checked(hPage, id); break;
    case kHideEdit: m_hideEdit = Checked(hPage, id); break;
    case kSendCount: m_sendCount = Checked(hPage, id); break;
    case kSendAppName: m_sendAppName = Checked(hPage, id); break;
    case kAssociate: m_associate = Checked(hPage, id); break;
    case kPanelMessage:
      m_panelMessage = Checked(hPage, id);
      for (int kind : {kPanelJobName, kPanelUserName, kPanelDepartment}) Enable(hPage, kind, m_panelMessage);
      break;
    case kPanelJobName: m_panelKind = 0; break;
    case kPanelUserName: m_panelKind = 1; break;
    case kPanelDepartment: m_panelKind = 2; break;
    case kPasswordProtect: OnPasswordProtect(hPage); break;
    case kSnmp: OnSnmpButton(hPage); break;
    default: break;
  }
}

void CAdminDlg2::OnPasswordProtect(HWND hPage) {
  if (Checked(hPage, kPasswordProtect)) {
    CPsdSetDlg setPassword;
    if (setPassword.DoModal(hPage, m_pPrivate, m_pCollection) != 1) Check(hPage, kPasswordProtect, false);
    s_pCurrent = this;
    return;
  }
  if (MessageBoxById(hPage, 992, 1102, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
    Check(hPage, kPasswordProtect, true);
    return;
  }
  std::memset(m_pSetup->reserved160, 0, sizeof m_pSetup->reserved160);
  const BYTE zeros[kPasswordBytes] = {};
  if (CApiPrinterData* pd = PrinterData()) pd->SetPrinterRegData(kAdminPasswordValue, REG_SZ, zeros, kPasswordBytes);
}

void CAdminDlg2::StorePanelSettings() {
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  s->lockFlags = m_panelMessage ? (s->lockFlags | rules::kPanelMessage) : (s->lockFlags & ~rules::kPanelMessage);
  s->word32 = m_panelKind;
}

// ---- the SNMP settings ----

bool CAdminDlg2::SnmpComponentAvailable() {
  if (!SUCCEEDED(CoInitialize(nullptr))) return false;
  ISnmpSettings* settings = CreateSnmpComponent();
  if (settings != nullptr) settings->Release();
  CoUninitialize();
  return settings != nullptr;
}

void CAdminDlg2::SetUpSnmpButton(HWND hPage) {
  CApiPrinterData* pd = PrinterData();
  bool shown = m_bSnmp && SnmpComponentAvailable();
  if (shown && pd != nullptr && pd->GetUniversalDriverOFF() && !pd->GetUniversalSupportedDevice()) shown = false;
  if (shown) return;
  HideControl(hPage, kSnmp);
  HideControl(hPage, kNetworkCaption);
  Enable(hPage, kSnmp, false);
}

void CAdminDlg2::OnSnmpButton(HWND hPage) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  std::u16string name;
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    std::vector<BYTE> info(needed);
    if (pd->GetPrinterInfo(2, info.data(), needed, &needed)) {
      const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
      if (p2->pServerName != nullptr && p2->pServerName[0] != 0 && p2->pPrinterName != nullptr) name = p2->pPrinterName;
    }
  }
  if (name.empty() && pd->GetFullPrinterName() != nullptr) name = std::u16string(pd->GetFullPrinterName()).substr(0, 260);
  if (!SUCCEEDED(CoInitialize(nullptr))) return;
  ISnmpSettings* settings = CreateSnmpComponent();
  if (settings == nullptr) {
    MessageBoxById(hPage, 8902, 972, MB_OK | MB_ICONWARNING);
    CoUninitialize();
    return;
  }
  if (BSTR text = SysAllocString(name.c_str())) {
    settings->SetPrinterName(text);
    settings->SetLanguage(m_wUILang);
    settings->ShowSettings();
    SysFreeString(text);
  }
  settings->Release();
  CoUninitialize();
}
