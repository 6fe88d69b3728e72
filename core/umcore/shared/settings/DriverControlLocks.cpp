// Lock and password settings (ids 3104, 3105, 3107, 3114, 3121-3127, 3131, 3132).
// Both passwords are kept in printer data in PasswordCipher's protected form and compared
// whole, in constant time; neither is ever written to a message or a log.
#include <algorithm>
#include <cstring>
#include <string>

#include "CDriverControl.h"
#include "SettingsBlock.h"
#include "printerdata/PasswordCipher.h"

using namespace qv::settings;

namespace {

struct LockGroup {
  DWORD maskBit;
  DWORD lockBit;  // in the setup block's lock word (offset 16)
  DWORD guiBit;   // in its GUI-lock word (offset 1920)
};
constexpr LockGroup kGroups[] = {
    {0x02, 1u << 7, 1u << 0},  {0x04, 1u << 19, 1u << 1}, {0x08, 1u << 14, 1u << 2}, {0x10, 1u << 15, 1u << 3},
    {0x20, 1u << 17, 1u << 4}, {0x40, 1u << 16, 1u << 5}, {0x80, 1u << 18, 1u << 6},
};

constexpr int kGuiPasswordBytes = 32;
constexpr size_t kPasswordBlock = 32;
constexpr size_t kMaxAdminPassword = 1024;

bool GroupLocked(const PRINTER_SETUP_BLOCK& s, const LockGroup& g) {
  return (s.lockFlags & g.lockBit) != 0 && (s.guiLock & g.guiBit) != 0;
}

void SetGroup(PRINTER_SETUP_BLOCK& s, const LockGroup& g, bool on) {
  SetBits(s.lockFlags, g.lockBit, on);
  SetBits(s.guiLock, g.guiBit, on);
}

const LockGroup* GroupOf(DWORD maskBit) {
  for (const LockGroup& g : kGroups) {
    if (g.maskBit == maskBit) return &g;
  }
  return nullptr;
}

// A stored password value turned back into its text; empty when none is set or it cannot be
// read. Values written before passwords were protected are read as plain text.
std::string StoredPassword(const std::vector<BYTE>& value) {
  if (value.empty() || !PasswordCipher::IsSet(value.data(), static_cast<int>(value.size()))) return {};
  std::string text(value.size(), '\0');
  PasswordCipher cipher;
  if (cipher.Unprotect(text.data(), value.data(), static_cast<int>(value.size())) >= 0) {
    text.resize(strnlen(text.data(), text.size()));
    return text;
  }
  return std::string(reinterpret_cast<const char*>(value.data()),
                     strnlen(reinterpret_cast<const char*>(value.data()), value.size()));
}

// Compares two passwords over one fixed-size field, so that the time does not tell how much of
// a guess was right.
bool SamePassword(const std::string& stored, const char* given, size_t givenLength) {
  const size_t field = std::max<size_t>({stored.size(), givenLength, kPasswordBlock}) + 1;
  std::string a(field, '\0');
  std::string b(field, '\0');
  std::memcpy(a.data(), stored.data(), stored.size());
  std::memcpy(b.data(), given, givenLength);
  const bool equal = EqualFixed(a.data(), b.data(), field);
  std::fill(a.begin(), a.end(), '\0');
  std::fill(b.begin(), b.end(), '\0');
  return equal;
}

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

BOOL CDriverControl::IsAdminSettingsLocked() {
  QV_SETTINGS_NEED(m_printer, "IsAdminSettingsLocked");
  DWORD type = 0;
  std::vector<BYTE> value;
  LoadRegDataMem(m_printer, "Password", &type, value);
  const bool set = !value.empty() && PasswordCipher::IsSet(value.data(), static_cast<int>(value.size()));
  return set && !m_adminUnlocked;
}

BOOL CDriverControl::IsSettingGUILocked(DWORD mask) {
  QV_SETTINGS_NEED(m_printer, "IsSettingGUILocked");
  if (m_setup == nullptr) return FALSE;
  bool named = false;
  for (const LockGroup& g : kGroups) {
    if ((mask & g.maskBit) == 0) continue;
    named = true;
    if (!GroupLocked(*m_setup, g)) return FALSE;
  }
  return named;
}

BOOL CDriverControl::TempUnlockAdminSettings(const char* password) {
  QV_SETTINGS_NEED(m_printer && password, "TempUnlockAdminSettings");
  DWORD type = 0;
  std::vector<BYTE> value;
  LoadRegDataMem(m_printer, "Password", &type, value);
  if (value.empty() || !PasswordCipher::IsSet(value.data(), static_cast<int>(value.size()))) return TRUE;
  if (SamePassword(StoredPassword(value), password, strnlen(password, kMaxAdminPassword))) m_adminUnlocked = true;
  return m_adminUnlocked ? TRUE : Fail("TempUnlockAdminSettings", JWPD_ERROR_ADMIN_LOCKED);
}

BOOL CDriverControl::TempUnlockGUILock(const char* password) {
  QV_SETTINGS_NEED(m_printer && password, "TempUnlockGUILock");
  DWORD type = 0;
  std::vector<BYTE> value;
  LoadRegDataMem(m_printer, "IDTPassword", &type, value);
  const bool set = !value.empty() && PasswordCipher::IsSet(value.data(), static_cast<int>(value.size()));
  m_guiUnlocked = CheckGuiLockPassword(set ? password : "") != FALSE;
  return m_guiUnlocked ? TRUE : Fail("TempUnlockGUILock", JWPD_ERROR_GUI_LOCKED);
}

BOOL CDriverControl::SetAdminPassword(const char* password) {
  QV_SETTINGS_NEED(m_printer, "SetAdminPassword");
  QV_SETTINGS_NEED_BLOCK(password, "SetAdminPassword");
  const size_t len = strnlen(password, kMaxAdminPassword + 1);
  if (len > kMaxAdminPassword) return Fail("SetAdminPassword", JWPD_ERROR_INVALID_ARGUMENT);
  DWORD type = 0;
  std::vector<BYTE> value;
  LoadRegDataMem(m_printer, "Password", &type, value);
  const bool set = !value.empty() && PasswordCipher::IsSet(value.data(), static_cast<int>(value.size()));
  if (!set) {
    // An empty password sets no lock: the value stays all zeros.
    std::vector<BYTE> out(RoundUp(len + 1, kPasswordBlock), 0);
    if (len > 0) {
      PasswordCipher cipher;
      if (cipher.Protect(out.data(), password, static_cast<int>(out.size())) < 0) {
        return Fail("SetAdminPassword", JWPD_ERROR_INVALID_ARGUMENT);
      }
    }
    return SaveRegData(m_printer, "Password", REG_SZ, out.data(), static_cast<DWORD>(out.size()));
  }
  if (!SamePassword(StoredPassword(value), password, len)) return Fail("SetAdminPassword", JWPD_ERROR_ADMIN_LOCKED);
  std::vector<BYTE> zeros(value.size(), 0);
  return SaveRegData(m_printer, "Password", type != 0 ? type : REG_SZ, zeros.data(), static_cast<DWORD>(zeros.size()));
}

BOOL CDriverControl::CheckAdminPassword(const char* password) {
  QV_SETTINGS_NEED(m_printer, "CheckAdminPassword");
  QV_SETTINGS_NEED_BLOCK(password, "CheckAdminPassword");
  DWORD type = 0;
  std::vector<BYTE> value;
  LoadRegDataMem(m_printer, "Password", &type, value);
  if (SamePassword(StoredPassword(value), password, strnlen(password, kMaxAdminPassword + 1))) return TRUE;
  return Fail("CheckAdminPassword", JWPD_ERROR_ADMIN_LOCKED);
}

BOOL CDriverControl::SetGuiLockPassword(const char* password) {
  QV_SETTINGS_NEED(m_printer, "SetGuiLockPassword");
  if (IsAdminSettingsLocked()) return Fail("SetGuiLockPassword", JWPD_ERROR_ADMIN_LOCKED);
  QV_SETTINGS_NEED_BLOCK(password, "SetGuiLockPassword");
  // 1 to 31 characters: the protected form must hold the terminator.
  const size_t len = strnlen(password, kGuiPasswordBytes);
  if (len == 0 || len >= kGuiPasswordBytes) return Fail("SetGuiLockPassword", JWPD_ERROR_INVALID_ARGUMENT);
  DWORD type = 0;
  std::vector<BYTE> value;
  LoadRegDataMem(m_printer, "IDTPassword", &type, value);
  const bool set = !value.empty() && PasswordCipher::IsSet(value.data(), static_cast<int>(value.size()));
  if (set) {
    if (!SamePassword(StoredPassword(value), password, len)) return Fail("SetGuiLockPassword", JWPD_ERROR_GUI_LOCKED);
    std::vector<BYTE> zeros(value.size(), 0);
    if (!SaveRegData(m_printer, "IDTPassword", type != 0 ? type : REG_SZ, zeros.data(),
                     static_cast<DWORD>(zeros.size()))) {
      return FALSE;
    }
    if (m_setup != nullptr) SetGroup(*m_setup, *GroupOf(0x80), false);
    return TRUE;
  }
  BYTE out[kGuiPasswordBytes] = {};
  PasswordCipher cipher;
  if (cipher.Protect(out, password, kGuiPasswordBytes) < 0) return Fail("SetGuiLockPassword", JWPD_ERROR_INVALID_ARGUMENT);
  if (!SaveRegData(m_printer, "IDTPassword", REG_SZ, out, kGuiPasswordBytes)) return FALSE;
  if (m_setup != nullptr) SetGroup(*m_setup, *GroupOf(0x80), true);
  return TRUE;
}

BOOL CDriverControl::CheckGuiLockPassword(const char* password) {
  QV_SETTINGS_NEED(m_printer, "CheckGuiLockPassword");
  QV_SETTINGS_NEED_BLOCK(password, "CheckGuiLockPassword");
  DWORD type = 0;
  std::vector<BYTE> value;
  LoadRegDataMem(m_printer, "IDTPassword", &type, value);
  if (SamePassword(StoredPassword(value), password, strnlen(password, kGuiPasswordBytes + 1))) return TRUE;
  return Fail("CheckGuiLockPassword", JWPD_ERROR_GUI_LOCKED);
}

BOOL CDriverControl::SetLockSecuritySettings(DWORD mask) {
  QV_SETTINGS_NEED(m_setup, "SetLockSecuritySettings");
  if (IsAdminSettingsLocked()) return Fail("SetLockSecuritySettings", JWPD_ERROR_ADMIN_LOCKED);
  for (const LockGroup& g : kGroups) SetGroup(*m_setup, g, (mask & g.maskBit) != 0);
  return TRUE;
}

BOOL CDriverControl::GetLockSecuritySettings(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetLockSecuritySettings");
  QV_SETTINGS_NEED_BLOCK(b, "GetLockSecuritySettings");
  DWORD mask = 0;
  for (const LockGroup& g : kGroups) {
    if (GroupLocked(*m_setup, g)) mask |= g.maskBit;
  }
  Put32(b, 0, mask);
  return TRUE;
}

BOOL CDriverControl::SetLockGroup(const char* name, DWORD maskBit, bool on) {
  QV_SETTINGS_NEED(m_setup, name);
  if (IsAdminSettingsLocked()) return Fail(name, JWPD_ERROR_ADMIN_LOCKED);
  SetGroup(*m_setup, *GroupOf(maskBit), on);
  return TRUE;
}

BOOL CDriverControl::GetLockGroup(const char* name, DWORD maskBit, BYTE* b) {
  QV_SETTINGS_NEED(m_setup, name);
  QV_SETTINGS_NEED_BLOCK(b, name);
  PutFlag(b, 0, GroupLocked(*m_setup, *GroupOf(maskBit)));
  return TRUE;
}

namespace {
constexpr DWORD kMonochromeOnlyOption = 1u << 10;
}  // namespace

BOOL CDriverControl::SetMonoUILockdown(bool on) {
  QV_SETTINGS_NEED(m_setup, "SetMonoUILockdown");
  if (IsAdminSettingsLocked()) return Fail("SetMonoUILockdown", JWPD_ERROR_ADMIN_LOCKED);
  const bool possible = IsColorModel() &&
                        !(BaseKey("MonochromeOnly") != 0 && (m_setup->installedOptions & kMonochromeOnlyOption) != 0) &&
                        m_setup->pdlCode != PDL_KIND_PDF;
  if (!possible) return Fail("SetMonoUILockdown", JWPD_ERROR_NOT_AVAILABLE);
  SetBits(m_setup->lockFlags, SETUP_LOCK_MONOCHROME, on);
  return TRUE;
}

BOOL CDriverControl::GetMonoUILockdown(BYTE* b) {
  QV_SETTINGS_NEED(m_model && m_printer && m_setup, "GetMonoUILockdown");
  QV_SETTINGS_NEED_BLOCK(b, "GetMonoUILockdown");
  const bool possible = IsColorModel() &&
                        !(BaseKey("MonochromeOnly") != 0 && (m_setup->installedOptions & kMonochromeOnlyOption) != 0) &&
                        m_setup->pdlCode != PDL_KIND_PDF;
  PutFlag(b, 0, possible && (m_setup->lockFlags & SETUP_LOCK_MONOCHROME) != 0);
  return TRUE;
}
