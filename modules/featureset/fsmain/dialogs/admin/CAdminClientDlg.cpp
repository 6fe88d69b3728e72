#include "CAdminClientDlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "AccountLoginFields.h"
#include "AdminRules.h"
#include "devmode/BaseFeatures.h"
#include "lists/HandOverValues.h"
#include "lists/ListSecrets.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/window.h"

using namespace client_id;
namespace rules = fsmain::admin;
using qv::lists::WipeText;

namespace {

constexpr LOCALIZE_CONTROL_ENTRY kAccountTexts[] = {
    {kAccountCaption, 969}, {kAccountLabel, 930}, {kReset, 5903}, {IDOK, 915}, {IDCANCEL, 916}};
constexpr LOCALIZE_CONTROL_ENTRY kLoginTextsById[] = {{kLoginCaption, 3412}, {kLoginLabel, 3413}, {kNameLabel, 3414},
                                                      {kPasswordLabel, 3405}, {kReset, 5903}, {IDOK, 915},
                                                      {IDCANCEL, 916}};
constexpr LOCALIZE_CONTROL_ENTRY kLoginTextsByName[] = {{kLoginCaption, 3412}, {kLoginLabel, 3441}, {kNameLabel, 3442},
                                                        {kPasswordLabel, 3405}, {kReset, 5903}, {IDOK, 915},
                                                        {IDCANCEL, 916}};
constexpr WORD kTitle = 972;

// The typing filter of the login fields; a kind of login the printers do not know takes nothing.
bool ClientLoginTextPasses(std::string_view utf8, int extUserLogin) {
  return (extUserLogin == 0 || extUserLogin == 1) && rules::IsValidLoginText(utf8, extUserLogin);
}

// A per-user value whole, or nothing when it is missing, empty or larger than any value here.
// The size is asked first; a store that answers a size question with false still gives it.
std::vector<BYTE> ReadUserValue(CApiPrinterData* pd, const char* name) {
  DWORD size = 0;
  if (pd == nullptr) return {};
  pd->GetUserReg(name, nullptr, &size);
  if (size == 0 || size > qv::lists::kHandOverSealedMax) return {};
  std::vector<BYTE> bytes(size, 0);
  if (!pd->GetUserReg(name, bytes.data(), &size)) return {};
  bytes.resize(std::min<size_t>(size, bytes.size()));
  return bytes;
}

std::string FieldOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A stored text value: up to its first zero byte, at most `most` bytes of it.
std::string TextOf(const std::vector<BYTE>& bytes, size_t most) {
  const char* p = reinterpret_cast<const char*>(bytes.data());
  return std::string(p, strnlen(p, std::min(bytes.size(), most)));
}

}  // namespace

thread_local CAdminClientDlg* CAdminClientDlg::s_pCurrent = nullptr;

CAdminClientDlg::CAdminClientDlg() { s_pCurrent = this; }

CAdminClientDlg::~CAdminClientDlg() {
  WipeText(m_loginPassword);
  WipeText(m_loginName);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

int CAdminClientDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_nResult = 0;
  const INT_PTR answer = fsmain::ModalDialog<CAdminClientDlg>::Run(this, hOwner, pPrivate, pCollection);
  return answer == IDOK && m_nResult == 1 ? IDOK : 0;
}

bool CAdminClientDlg::AccountingForm() const {
  return m_pSetup != nullptr && (m_pSetup->lockFlags & rules::kAccountingOn) != 0;
}

WORD CAdminClientDlg::ChooseTemplate() const {
  const BYTE primary = static_cast<BYTE>(m_wUILang & 0xFF);
  const bool mirrored = primary == 1 || primary == 13;
  if (AccountingForm()) return mirrored ? 11193 : 11192;
  return mirrored ? 11199 : 11198;
}

std::string CAdminClientDlg::PrinterAccountId() const {
  if (m_pSetup == nullptr) return {};
  return FieldOf(m_pSetup->jobAccountingCode, sizeof m_pSetup->jobAccountingCode - 1);
}

std::string CAdminClientDlg::PrinterLoginName() const {
  if (m_pSetup == nullptr) return {};
  if (m_nExtUserLogin == 0) return FieldOf(m_pSetup->userLoginName, sizeof m_pSetup->userLoginName - 1);
  if (m_nExtUserLogin == 1) return FieldOf(m_pSetup->promptLoginName, 64);
  return {};
}

std::string CAdminClientDlg::PrinterLoginPassword() const {
  if (m_pSetup == nullptr) return {};
  if (m_nExtUserLogin == 0) return FieldOf(m_pSetup->userLoginPassword, sizeof m_pSetup->userLoginPassword - 1);
  if (m_nExtUserLogin == 1) return FieldOf(m_pSetup->promptLoginPassword, 64);
  return {};
}

bool CAdminClientDlg::ReadStoredAccountId() {
  const std::vector<BYTE> bytes = ReadUserValue(PrinterData(), kAccountValue);
  if (bytes.empty()) return false;
  m_accountId = TextOf(bytes, kAccountBytes - 1);
  return true;
}

bool CAdminClientDlg::ReadStoredLogin() {
  const std::vector<BYTE> bytes = ReadUserValue(PrinterData(), kLoginIdValue);
  if (bytes.empty()) return false;
  m_loginName = TextOf(bytes, kLoginIdBytes - 1);
  // The password is sealed for this user; one that does not open (another user's, a damaged
  // value) counts as none.
  WipeText(m_loginPassword);
  std::vector<BYTE> sealed = ReadUserValue(PrinterData(), kPasswordValue);
  std::u16string password;
  if (!sealed.empty() && qv::lists::UnsealHandOverPassword(sealed.data(), static_cast<DWORD>(sealed.size()), &password)) {
    char narrow[2 * kLoginIdBytes + 2] = {};
    WideCharToMultiByte(CP_ACP, 0, password.c_str(), -1, narrow, static_cast<int>(sizeof narrow) - 1, nullptr, nullptr);
    m_loginPassword.assign(narrow, strnlen(narrow, kLoginIdBytes - 1));
    volatile char* p = narrow;
    for (size_t i = 0; i < sizeof narrow; ++i) p[i] = 0;
    std::fill(password.begin(), password.end(), u'\0');
  }
  std::fill(sealed.begin(), sealed.end(), BYTE{0});
  return true;
}

void CAdminClientDlg::StripCaption(HWND hDlg, int id) {
  WCHAR text[261] = {};
  GetDlgItemTextW(hDlg, id, text, 260);
  StripAccelerators(text);
  SetDlgItemTextW(hDlg, id, text);
}

void CAdminClientDlg::OnInitDialog(HWND hDlg) {
  m_bAccounting = AccountingForm();
  m_nExtUserLogin = static_cast<int>(qv::devmode::BaseFeature(m_pBaseFeatures, "ExtUserLogin"));
  if (m_bAccounting) {
    InitAccountForm(hDlg);
  } else {
    InitLoginForm(hDlg);
  }
  ShowWindow(hDlg, SW_SHOW);
  ReLayOutDlgControls(hDlg, m_bAccounting ? 11192 : 11198);
  m_bInitialised = true;
}

void CAdminClientDlg::InitAccountForm(HWND hDlg) {
  m_bEightDigits = qv::devmode::HasBaseFeature(m_pBaseFeatures, "SupportNewManagementCode");
  const LOCALIZE_TEXT_ENTRY titles[] = {{kTitle, m_szTitle}};
  LocalizeControls(hDlg, kAccountTexts, static_cast<int>(std::size(kAccountTexts)), titles, 1);
  SetWindowTextW(hDlg, m_szTitle);
  if (m_hFont != nullptr) SendDlgItemMessageW(hDlg, kAccountId, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  if (!ReadStoredAccountId()) m_accountId = PrinterAccountId();
  // The limit acts on typing only: a longer stored ID is shown whole, and OK refuses it.
  rules::PutFieldText(hDlg, kAccountId, m_accountId, &m_bGuard);
  SendDlgItemMessageW(hDlg, kAccountId, EM_LIMITTEXT, static_cast<WPARAM>(rules::AccountIdLimit(m_bEightDigits)), 0);
  StripCaption(hDlg, kAccountCaption);
  EnableWindow(GetDlgItem(hDlg, kReset), m_accountId != PrinterAccountId() ? TRUE : FALSE);
}

void CAdminClientDlg::InitLoginForm(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY titles[] = {{kTitle, m_szTitle}};
  if (m_nExtUserLogin == 0) {
    LocalizeControls(hDlg, kLoginTextsById, static_cast<int>(std::size(kLoginTextsById)), titles, 1);
  } else {
    LocalizeControls(hDlg, kLoginTextsByName, static_cast<int>(std::size(kLoginTextsByName)), titles, 1);
  }
  SetWindowTextW(hDlg, m_szTitle);
  if (!ReadStoredLogin()) {
    m_loginName = PrinterLoginName();
    WipeText(m_loginPassword);
    m_loginPassword = PrinterLoginPassword();
  }
  // The limits act on typing only: longer stored values are shown whole, and OK refuses them.
  rules::PutFieldText(hDlg, kName, m_loginName, &m_bGuard);
  rules::PutFieldText(hDlg, kPassword, m_loginPassword, &m_bGuard);
  for (int id : {kName, kPassword}) {
    if (m_nExtUserLogin == 0 || m_nExtUserLogin == 1) {
      SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, static_cast<WPARAM>(rules::LoginFieldLimit(m_nExtUserLogin)), 0);
    }
    if (m_hFont != nullptr) SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }
  StripCaption(hDlg, kLoginLabel);
  StripCaption(hDlg, kLoginCaption);
  const bool printers = m_loginName == PrinterLoginName() && m_loginPassword == PrinterLoginPassword();
  EnableWindow(GetDlgItem(hDlg, kReset), printers ? FALSE : TRUE);
}

void CAdminClientDlg::UpdateReset(HWND hDlg) {
  const bool differs = m_bAccounting ? m_accountId != PrinterAccountId()
                                     : m_loginName != PrinterLoginName() || m_loginPassword != PrinterLoginPassword();
  if (differs) EnableWindow(GetDlgItem(hDlg, kReset), TRUE);
}

void CAdminClientDlg::OnLoginChange(HWND hDlg, int id) {
  std::string& kept = id == kName ? m_loginName : m_loginPassword;
  rules::FilterLoginField(hDlg, id, m_nExtUserLogin, &kept, &m_bGuard, &ClientLoginTextPasses);
  UpdateReset(hDlg);
}

void CAdminClientDlg::OnReset(HWND hDlg) {
  if (m_bAccounting) {
    m_accountId = PrinterAccountId();
    rules::PutFieldText(hDlg, kAccountId, m_accountId, &m_bGuard);
  } else {
    WipeText(m_loginName);
    WipeText(m_loginPassword);
    m_loginName = PrinterLoginName();
    m_loginPassword = PrinterLoginPassword();
    rules::PutFieldText(hDlg, kName, m_loginName, &m_bGuard);
    rules::PutFieldText(hDlg, kPassword, m_loginPassword, &m_bGuard);
  }
  // The focus leaves the button before it goes grey.
  SetFocus(GetDlgItem(hDlg, IDOK));
  EnableWindow(GetDlgItem(hDlg, kReset), FALSE);
}

bool CAdminClientDlg::CheckLoginOnOk(HWND hDlg) {
  WipeText(m_loginName);
  WipeText(m_loginPassword);
  m_loginName = rules::ReadFieldText(hDlg, kName, 64);
  m_loginPassword = rules::ReadFieldText(hDlg, kPassword, 64);
  // A kind of login the printers do not know is taken as typed.
  if (m_nExtUserLogin != 0 && m_nExtUserLogin != 1) return true;
  const rules::LoginProblem problem = rules::CheckLogin(m_nExtUserLogin, m_loginName, m_loginPassword, true);
  if (problem.text == 0) return true;
  MessageBoxById(hDlg, problem.text, problem.caption, MB_OK | MB_ICONWARNING);
  HWND field = GetDlgItem(hDlg, problem.field);
  SendMessageW(field, EM_SETSEL, 0, -1);
  SetFocus(field);
  WipeText(m_loginName);
  WipeText(m_loginPassword);
  return false;
}

void CAdminClientDlg::OnOk(HWND hDlg) {
  const bool accepted = m_bAccounting
                            ? rules::CheckAccountIdField(*this, hDlg, kAccountId, m_bEightDigits, &m_accountId, &m_bGuard)
                            : CheckLoginOnOk(hDlg);
  if (!accepted) return;
  m_nResult = 1;
  EndDialog(hDlg, IDOK);
}

void CAdminClientDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case IDOK: OnOk(hDlg); return;
    case IDCANCEL:
      m_nResult = 0;
      EndDialog(hDlg, IDCANCEL);
      return;
    case kReset:
      if (code == BN_CLICKED) OnReset(hDlg);
      return;
    default: break;
  }
  if (code != EN_CHANGE || m_bGuard || !m_bInitialised) return;
  if (id == kAccountId && m_bAccounting) {
    rules::FilterAccountIdField(hDlg, kAccountId, m_bEightDigits, &m_accountId, &m_bGuard);
    UpdateReset(hDlg);
  } else if ((id == kName || id == kPassword) && !m_bAccounting) {
    OnLoginChange(hDlg, id);
  }
}

void CAdminClientDlg::OnDestroy(HWND) {
  if (m_nResult == 1) Store();
  WipeText(m_loginPassword);
}

void CAdminClientDlg::Store() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  if (m_bAccounting) {
    char code[kAccountBytes] = {};
    m_accountId.copy(code, kAccountBytes - 1);
    pd->SetUserReg(kAccountValue, code, REG_BINARY, kAccountBytes);
    return;
  }
  char name[kLoginIdBytes] = {};
  m_loginName.copy(name, kLoginIdBytes - 1);
  pd->SetUserReg(kLoginIdValue, name, REG_BINARY, kLoginIdBytes);
  WCHAR wide[kLoginIdBytes + 1] = {};
  MultiByteToWideChar(CP_ACP, 0, m_loginPassword.c_str(), -1, wide, static_cast<int>(std::size(wide)) - 1);
  std::vector<BYTE> sealed;
  const bool ok = qv::lists::SealHandOverPassword(wide, &sealed);
  volatile WCHAR* w = wide;
  for (size_t i = 0; i < std::size(wide); ++i) w[i] = 0;
  // Never a password in clear: when it cannot be sealed the old one goes, so that the new login
  // is not sent with it.
  if (ok) {
    pd->SetUserReg(kPasswordValue, sealed.data(), REG_BINARY, static_cast<DWORD>(sealed.size()));
  } else {
    pd->DeleteUserReg(kPasswordValue);
  }
}
