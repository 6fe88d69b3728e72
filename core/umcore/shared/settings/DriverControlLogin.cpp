// Login, job accounting, Quick Print tab and profile association (ids 3100-3102, 3109-3112,
// 3128-3130). Modes and the fixed code, name and password live in the setup block.
#include <cstring>
#include <string>

#include "CDriverControl.h"
#include "SettingsBlock.h"
#include "platform/loader.h"

using namespace qv::settings;

namespace {

constexpr DWORD kAccountingOn = 1u << 2;
constexpr DWORD kAccountingPrompt = 1u << 4;
constexpr DWORD kTabOptionShift = 8;
constexpr DWORD kTabOptionMask = 3u << 8;
constexpr DWORD kQuickPrintFirst = 1u << 10;
constexpr DWORD kProfileAssociation = 1u << 11;
constexpr DWORD kQuickPrintThird = 1u << 13;

constexpr size_t kShortLogin = 16;
constexpr size_t kLongLogin = 64;

// The print-time prompt of the printer-interface library.
using PFN_OnManageCodeDlgForCal = int (*)(HANDLE printer, CApiPrinterData* printerData, char* accountCode);
constexpr int kPromptCancelled = 2;

// An account code: 1 to 8 decimal digits, terminated within `room` bytes.
bool ValidAccountCode(const char* code, size_t room) {
  const size_t len = strnlen(code, room);
  if (len == 0 || len > 8 || len >= room) return false;
  for (size_t i = 0; i < len; ++i) {
    if (code[i] < '0' || code[i] > '9') return false;
  }
  return true;
}

void StoreText(char* field, size_t n, const char* text, size_t len) {
  std::memset(field, 0, n);
  std::memcpy(field, text, len);
}

}  // namespace

BOOL CDriverControl::SetJobAccounting(const BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_model && m_setup, "SetJobAccounting");
  QV_SETTINGS_NEED_BLOCK(b, "SetJobAccounting");
  if (IsAdminSettingsLocked()) return Fail("SetJobAccounting", JWPD_ERROR_ADMIN_LOCKED);
  const LONG mode = I32(b, 0);
  if (mode < 0 || mode > 4) return Fail("SetJobAccounting", JWPD_ERROR_INVALID_ARGUMENT);
  PRINTER_SETUP_BLOCK& s = *m_setup;
  SetBits(s.lockFlags, kAccountingOn, mode != 0);
  SetBits(s.lockFlags, kAccountingPrompt, mode == 2 || mode == 4);
  s.jobAccountingList = (mode == 3 || mode == 4) ? 1 : 0;
  if (mode == 1) {
    const char* code = reinterpret_cast<const char*>(b + 4);
    if (ValidAccountCode(code, sizeof s.jobAccountingCode)) {
      StoreText(s.jobAccountingCode, sizeof s.jobAccountingCode, code, strnlen(code, 8));
    }
  }
  return TRUE;
}

BOOL CDriverControl::GetJobAccounting(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetJobAccounting");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobAccounting");
  const PRINTER_SETUP_BLOCK& s = *m_setup;
  DWORD mode = 0;
  if (s.lockFlags & kAccountingOn) {
    const bool prompt = (s.lockFlags & kAccountingPrompt) != 0;
    mode = s.jobAccountingList ? (prompt ? 4 : 3) : (prompt ? 2 : 1);
  }
  Put32(b, 0, mode);
  return TRUE;
}

BOOL CDriverControl::RunManageCodePrompt(bool login) {
  const PRINTER_SETUP_BLOCK& s = *m_setup;
  const bool list = login ? s.userLoginFlags[1] != 0 : s.jobAccountingList != 0;
  const bool prompt = login ? s.userLoginFlags[2] != 0 : (s.lockFlags & kAccountingPrompt) != 0;
  if (!list && !(prompt && m_printerData != nullptr)) return TRUE;
  std::u16string path = m_printerData->GetDriverDirectory() ? m_printerData->GetDriverDirectory() : u"";
  path += u"DEVO31VE.dll";
  if (HMODULE lib = LoadLibraryW(path.c_str())) {
    auto fn = reinterpret_cast<PFN_OnManageCodeDlgForCal>(GetProcAddress(lib, "OnManageCodeDlgForCal"));
    const int rc = fn != nullptr ? fn(m_printer, m_printerData, m_setup->jobAccountingCode) : 0;
    FreeLibrary(lib);
    if (rc == kPromptCancelled) return FALSE;
  }
  if (login) {
    // The prompt answers into the printer-data object's setup block.
    const PRINTER_SETUP_BLOCK* answer = m_printerData->GetPrinterSetup();
    if (answer != nullptr && answer != m_setup) {
      std::memcpy(m_setup->userLoginName, answer->userLoginName, sizeof m_setup->userLoginName);
      std::memcpy(m_setup->userLoginPassword, answer->userLoginPassword, sizeof m_setup->userLoginPassword);
      std::memcpy(m_setup->longUserLoginName, answer->longUserLoginName, sizeof m_setup->longUserLoginName);
      std::memcpy(m_setup->longUserLoginPassword, answer->longUserLoginPassword,
                  sizeof m_setup->longUserLoginPassword);
      std::memcpy(m_setup->promptLoginName, answer->promptLoginName, sizeof m_setup->promptLoginName);
      std::memcpy(m_setup->promptLoginPassword, answer->promptLoginPassword, sizeof m_setup->promptLoginPassword);
    }
  }
  return TRUE;
}

BOOL CDriverControl::GetJobAccountingCode(BYTE* b) {
  constexpr const char* kName = "GetJobAccountingCode";
  QV_SETTINGS_NEED(m_model && m_printerData && m_printer && m_setup, kName);
  QV_SETTINGS_NEED_BLOCK(b, kName);
  if (!HasBaseFeatures()) return Fail(kName, JWPD_ERROR_NO_BASE_FEATURES);
  if (BaseKey("ManageCodeSupport") == 0 || BaseKey("NewPJLJobAccountCmd") == 0) {
    return Fail(kName, JWPD_ERROR_FUNCTION_NOT_OFFERED);
  }
  b[0] = 0;
  if ((m_setup->lockFlags & kAccountingOn) == 0) return FALSE;
  if (!RunManageCodePrompt(false)) return TRUE;
  const size_t len = FieldLength(m_setup->jobAccountingCode, sizeof m_setup->jobAccountingCode - 1);
  std::memcpy(b, m_setup->jobAccountingCode, len);
  b[len] = 0;
  return TRUE;
}

BOOL CDriverControl::SetJobAccountingCode() {
  if (m_printer != nullptr && IsAdminSettingsLocked()) return Fail("SetJobAccountingCode", JWPD_ERROR_ADMIN_LOCKED);
  return Fail("SetJobAccountingCode", JWPD_ERROR_NOT_SUPPORTED);
}

BOOL CDriverControl::SetJobAccountingSpecificAccountID(const char* code) {
  constexpr const char* kName = "SetJobAccountingSpecificAccountID";
  QV_SETTINGS_NEED(m_setup, kName);
  QV_SETTINGS_NEED_BLOCK(code, kName);
  if (IsAdminSettingsLocked()) return Fail(kName, JWPD_ERROR_ADMIN_LOCKED);
  if (!ValidAccountCode(code, sizeof m_setup->jobAccountingCode)) return Fail(kName, JWPD_ERROR_ACCOUNT_CODE_INVALID);
  StoreText(m_setup->jobAccountingCode, sizeof m_setup->jobAccountingCode, code, strnlen(code, 8));
  return TRUE;
}

BOOL CDriverControl::GetJobAccountingSpecificAccountID(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetJobAccountingSpecificAccountID");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobAccountingSpecificAccountID");
  const size_t len = FieldLength(m_setup->jobAccountingCode, sizeof m_setup->jobAccountingCode - 1);
  std::memset(b, 0, sizeof m_setup->jobAccountingCode);
  std::memcpy(b, m_setup->jobAccountingCode, len);
  return TRUE;
}

// The fixed login: the short fields, or for login user names the long ones that the
// Administrator dialog, the print-time prompt and the job use, so that what is set here is what
// they show and send.
namespace {
char* LoginName(PRINTER_SETUP_BLOCK& s, bool longForm) { return longForm ? s.promptLoginName : s.userLoginName; }
char* LoginPassword(PRINTER_SETUP_BLOCK& s, bool longForm) {
  return longForm ? s.promptLoginPassword : s.userLoginPassword;
}
size_t LoginField(bool longForm) {
  return longForm ? sizeof PRINTER_SETUP_BLOCK::promptLoginName : sizeof PRINTER_SETUP_BLOCK::userLoginName;
}

void StoreLogin(PRINTER_SETUP_BLOCK& s, bool longForm, const char* name, size_t nameLen, const char* password,
                size_t passwordLen) {
  if (name) StoreText(LoginName(s, longForm), LoginField(longForm), name, nameLen);
  if (password) StoreText(LoginPassword(s, longForm), LoginField(longForm), password, passwordLen);
}
}  // namespace

BOOL CDriverControl::SetUserLogin(const BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_model && m_setup, "SetUserLogin");
  QV_SETTINGS_NEED_BLOCK(b, "SetUserLogin");
  if (IsAdminSettingsLocked()) return Fail("SetUserLogin", JWPD_ERROR_ADMIN_LOCKED);
  const LONG mode = I32(b, 0);
  if (mode < 0 || mode > 4) return Fail("SetUserLogin", JWPD_ERROR_INVALID_ARGUMENT);
  if (!HasBaseFeatures()) return Fail("SetUserLogin", JWPD_ERROR_NO_BASE_FEATURES);
  if (BaseKey("UserLoginSupport") == 0) return Fail("SetUserLogin", JWPD_ERROR_FUNCTION_NOT_OFFERED);
  PRINTER_SETUP_BLOCK& s = *m_setup;
  BYTE* f = s.userLoginFlags;
  switch (mode) {
    case 0: f[0] = 0; return TRUE;
    case 1: f[0] = 1; f[1] = 0; f[2] = 0; break;
    case 2: f[0] = 1; f[1] = 0; f[2] = 1; return TRUE;
    default: {
      DWORD count = 0;
      DWORD type = 0;
      std::vector<BYTE> v;
      LoadRegDataMem(m_printer, "JwManageUserIDListCount", &type, v);
      count = v.empty() ? 0 : v[0];
      f[0] = 1;
      f[1] = count != 0 ? 1 : 0;
      f[2] = mode == 3 ? 1 : 0;
      return TRUE;
    }
  }
  // Mode 1: the name, its terminator, one separator byte, then the password.
  const bool longForm = UserLoginLong();
  const size_t limit = longForm ? kLongLogin : kShortLogin;
  const char* name = reinterpret_cast<const char*>(b + 4);
  const size_t nameLen = strnlen(name, limit + 1);
  if (nameLen > limit) return Fail("SetUserLogin", JWPD_ERROR_INVALID_ARGUMENT);
  const char* password = name + nameLen + 2;
  const size_t passwordLen = strnlen(password, limit + 1);
  if (passwordLen > limit) return Fail("SetUserLogin", JWPD_ERROR_INVALID_ARGUMENT);
  if (!PlainText(name, nameLen) || !PlainText(password, passwordLen)) return Fail("SetUserLogin", JWPD_ERROR_OUT_OF_RANGE);
  StoreLogin(s, longForm, name, nameLen, password, passwordLen);
  return TRUE;
}

BOOL CDriverControl::GetUserLogin(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetUserLogin");
  QV_SETTINGS_NEED_BLOCK(b, "GetUserLogin");
  const BYTE* f = m_setup->userLoginFlags;
  DWORD mode = 0;
  if (f[0]) mode = f[1] ? (f[2] ? 3 : 4) : (f[2] ? 2 : 1);
  Put32(b, 0, mode);
  return TRUE;
}

BOOL CDriverControl::GetUserLoginCode(BYTE* b) {
  constexpr const char* kName = "GetUserLoginCode";
  QV_SETTINGS_NEED(m_model && m_printerData && m_printer && m_setup, kName);
  QV_SETTINGS_NEED_BLOCK(b, kName);
  if (!HasBaseFeatures()) return Fail(kName, JWPD_ERROR_NO_BASE_FEATURES);
  if (BaseKey("UserLoginSupport") == 0) return Fail(kName, JWPD_ERROR_FUNCTION_NOT_OFFERED);
  b[0] = 0;
  if (m_setup->userLoginFlags[0] == 0) return FALSE;
  if (!RunManageCodePrompt(true)) return TRUE;
  const bool longForm = UserLoginLong();
  const char* name = LoginName(*m_setup, longForm);
  const char* password = LoginPassword(*m_setup, longForm);
  const size_t limit = longForm ? kLongLogin : kShortLogin;
  const size_t nameLen = strnlen(name, limit);
  const size_t passwordLen = strnlen(password, limit);
  std::memcpy(b, name, nameLen);
  b[nameLen] = ',';
  std::memcpy(b + nameLen + 1, password, passwordLen);
  b[nameLen + 1 + passwordLen] = 0;
  return TRUE;
}

BOOL CDriverControl::SetUserLoginCode() {
  if (m_printer != nullptr && IsAdminSettingsLocked()) return Fail("SetUserLoginCode", JWPD_ERROR_ADMIN_LOCKED);
  return Fail("SetUserLoginCode", JWPD_ERROR_NOT_SUPPORTED);
}

BOOL CDriverControl::SetUserLoginSpecificUsername(const char* name) {
  constexpr const char* kName = "SetUserLoginSpecificUsername";
  QV_SETTINGS_NEED(m_setup, kName);
  QV_SETTINGS_NEED_BLOCK(name, kName);
  if (IsAdminSettingsLocked()) return Fail(kName, JWPD_ERROR_ADMIN_LOCKED);
  if (!HasBaseFeatures()) return Fail(kName, JWPD_ERROR_NO_BASE_FEATURES);
  const bool longForm = UserLoginLong();
  const size_t limit = longForm ? kLongLogin : kShortLogin;
  const size_t len = strnlen(name, limit + 1);
  if (len > limit) return Fail(kName, JWPD_ERROR_USER_ID_TOO_LONG);
  if (!PlainText(name, len)) return Fail(kName, JWPD_ERROR_OUT_OF_RANGE);
  StoreLogin(*m_setup, longForm, name, len, nullptr, 0);
  return TRUE;
}

BOOL CDriverControl::GetUserLoginSpecificUsername(BYTE* b) {
  constexpr const char* kName = "GetUserLoginSpecificUsername";
  QV_SETTINGS_NEED(m_setup, kName);
  QV_SETTINGS_NEED_BLOCK(b, kName);
  if (!HasBaseFeatures()) return Fail(kName, JWPD_ERROR_NO_BASE_FEATURES);
  const bool longForm = UserLoginLong();
  const char* field = LoginName(*m_setup, longForm);
  const size_t len = strnlen(field, longForm ? kLongLogin : kShortLogin);
  std::memcpy(b, field, len);
  b[len] = 0;
  return TRUE;
}

BOOL CDriverControl::SetUserLoginSpecificPassword(const char* password) {
  constexpr const char* kName = "SetUserLoginSpecificPassword";
  QV_SETTINGS_NEED(m_setup, kName);
  QV_SETTINGS_NEED_BLOCK(password, kName);
  if (IsAdminSettingsLocked()) return Fail(kName, JWPD_ERROR_ADMIN_LOCKED);
  if (!HasBaseFeatures()) return Fail(kName, JWPD_ERROR_NO_BASE_FEATURES);
  const bool longForm = UserLoginLong();
  const size_t limit = longForm ? kLongLogin : kShortLogin;
  const size_t len = strnlen(password, limit + 1);
  if (len > limit) return Fail(kName, JWPD_ERROR_USER_NAME_TOO_LONG);
  if (!PlainText(password, len)) return Fail(kName, JWPD_ERROR_OUT_OF_RANGE);
  StoreLogin(*m_setup, longForm, nullptr, 0, password, len);
  return TRUE;
}

BOOL CDriverControl::GetUserLoginSpecificPassword(BYTE* b) {
  constexpr const char* kName = "GetUserLoginSpecificPassword";
  QV_SETTINGS_NEED(m_setup, kName);
  QV_SETTINGS_NEED_BLOCK(b, kName);
  if (!HasBaseFeatures()) return Fail(kName, JWPD_ERROR_NO_BASE_FEATURES);
  const bool longForm = UserLoginLong();
  const char* field = LoginPassword(*m_setup, longForm);
  const size_t len = strnlen(field, longForm ? kLongLogin : kShortLogin);
  std::memcpy(b, field, len);
  b[len] = 0;
  return TRUE;
}

BOOL CDriverControl::SetQuickPrintTab(DWORD flags) {
  QV_SETTINGS_NEED(m_setup, "SetQuickPrintTab");
  if (IsAdminSettingsLocked()) return Fail("SetQuickPrintTab", JWPD_ERROR_ADMIN_LOCKED);
  const bool standard = (flags & 1) != 0;
  const bool quick = (flags & 2) != 0;
  const DWORD option = standard && quick ? 1 : (quick ? 2 : 0);
  const bool first = quick && (flags & 4) != 0;
  const bool third = quick && (flags & 8) != 0;
  PRINTER_SETUP_BLOCK& s = *m_setup;
  s.lockFlags = (s.lockFlags & ~kTabOptionMask) | (option << kTabOptionShift);
  SetBits(s.lockFlags, kQuickPrintFirst, first);
  SetBits(s.lockFlags, kQuickPrintThird, third);
  // The two per-printer copies are overwritten only where they exist.
  for (const auto& [name, v] : {std::pair<const char*, DWORD>{"QvTabOptions", option}, {"QvQPDefault", first ? 1u : 0u}}) {
    DWORD type = 0;
    std::vector<BYTE> old;
    LoadRegDataMem(m_printer, name, &type, old);
    if (!old.empty() && !SaveRegData(m_printer, name, type, &v, 4)) return FALSE;
  }
  return TRUE;
}

BOOL CDriverControl::GetQuickPrintTab(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetQuickPrintTab");
  QV_SETTINGS_NEED_BLOCK(b, "GetQuickPrintTab");
  const DWORD w = m_setup->lockFlags;
  const DWORD option = (w & kTabOptionMask) >> kTabOptionShift;
  DWORD v = option == 1 ? 3u : (option == 2 ? 2u : 1u);
  if (v & 2) {
    if (w & kQuickPrintFirst) v |= 4;
    if (w & kQuickPrintThird) v |= 8;
  }
  Put32(b, 0, v);
  return TRUE;
}

BOOL CDriverControl::SetAssociateProfile(bool on) {
  QV_SETTINGS_NEED(m_printer && m_setup, "SetAssociateProfile");
  if (IsAdminSettingsLocked()) return Fail("SetAssociateProfile", JWPD_ERROR_ADMIN_LOCKED);
  if (IsSettingGUILocked(0x20)) return Fail("SetAssociateProfile", JWPD_ERROR_GUI_LOCKED);
  SetBits(m_setup->lockFlags, kProfileAssociation, on);
  return TRUE;
}

BOOL CDriverControl::GetAssociateProfile(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetAssociateProfile");
  QV_SETTINGS_NEED_BLOCK(b, "GetAssociateProfile");
  PutFlag(b, 0, (m_setup->lockFlags & kProfileAssociation) != 0);
  return TRUE;
}
