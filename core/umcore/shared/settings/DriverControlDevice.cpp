// Device options and network and user settings (ids 3002-3005, 3009, 3010, 3103, 3106, 3108,
// 3113, 3200-3203).
#include <cstring>
#include <string>
#include <vector>

#include "CDriverControl.h"
#include "SettingsBlock.h"
#include "SnmpSetting.h"

using namespace qv::settings;

namespace {

constexpr DWORD kCountColorPages = 1u << 6;
constexpr DWORD kSendAppName = 1u << 21;
constexpr size_t kUserTextChars = 30;

}  // namespace

BOOL CDriverControl::GetDeviceCount(BYTE* b) {
  QV_SETTINGS_NEED(m_model, "GetDeviceCount");
  QV_SETTINGS_NEED_BLOCK(b, "GetDeviceCount");
  Put32(b, 0, static_cast<DWORD>(m_model->GetPrinterSetUpCount()));
  return TRUE;
}

BOOL CDriverControl::SetDeviceCount() { return Fail("SetDeviceCount", JWPD_ERROR_NOT_SUPPORTED); }
BOOL CDriverControl::SetDeviceInfo() { return Fail("SetDeviceInfo", JWPD_ERROR_NOT_SUPPORTED); }
BOOL CDriverControl::SetDeviceInfoTable() { return Fail("SetDeviceInfoTable", JWPD_ERROR_NOT_SUPPORTED); }

BOOL CDriverControl::GetDeviceInfo(BYTE* b) {
  QV_SETTINGS_NEED(m_model, "GetDeviceInfo");
  QV_SETTINGS_NEED_BLOCK(b, "GetDeviceInfo");
  MD_SETUP_ENTRY e{};
  const LONG n = I32(b, 0);
  if (n < 0 || n >= m_model->GetPrinterSetUpCount() || !m_model->GetPrinterSetUp(n, &e)) {
    return Fail("GetDeviceInfo", JWPD_ERROR_NO_OPTION_RECORD);
  }
  std::memcpy(b + 4, &e, sizeof e);
  return TRUE;
}

BOOL CDriverControl::GetDeviceInfoTable(BYTE* b) {
  QV_SETTINGS_NEED(m_setup && m_model, "GetDeviceInfoTable");
  QV_SETTINGS_NEED_BLOCK(b, "GetDeviceInfoTable");
  const LONG count = m_model->GetPrinterSetUpCount();
  if (I32(b, 4) < count) return Fail("GetDeviceInfoTable", JWPD_ERROR_INVALID_ARGUMENT);
  std::vector<MD_SETUP_ENTRY> table(static_cast<size_t>(count));
  if (count > 0) m_model->GetPrinterSetUpTable(table.data());
  if (!table.empty()) std::memcpy(b + 8, table.data(), table.size() * sizeof(MD_SETUP_ENTRY));
  Put32(b, 0, m_setup->installedOptionMask);
  return TRUE;
}

BOOL CDriverControl::GetDeviceEnableList(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetDeviceEnableList");
  QV_SETTINGS_NEED_BLOCK(b, "GetDeviceEnableList");
  Put32(b, 0, m_setup->installedOptionMask);
  return TRUE;
}

BOOL CDriverControl::SetDeviceEnableList(DWORD list) {
  QV_SETTINGS_NEED(m_setup, "SetDeviceEnableList");
  m_setup->installedOptionMask = list;
  return TRUE;
}

namespace {

// Position of the option with both ids in the model's option table, -1 when none, -2 when the
// model has no options.
LONG FindOption(const CModelDataFile& model, LONG descriptionId, LONG textId, MD_SETUP_ENTRY* out) {
  const LONG count = model.GetPrinterSetUpCount();
  if (count <= 0) return -2;
  std::vector<MD_SETUP_ENTRY> table(static_cast<size_t>(count));
  model.GetPrinterSetUpTable(table.data());
  for (LONG i = 0; i < count && i < 32; ++i) {
    if (static_cast<LONG>(table[i].Description) == descriptionId && static_cast<LONG>(table[i].StringID) == textId) {
      *out = table[i];
      return i;
    }
  }
  return -1;
}

}  // namespace

BOOL CDriverControl::SetDeviceCheckboxID(LONG descriptionId, LONG textId) {
  QV_SETTINGS_NEED(m_setup && m_model, "SetDeviceCheckboxID");
  MD_SETUP_ENTRY e{};
  const LONG i = FindOption(*m_model, descriptionId, textId, &e);
  if (i == -2) return Fail("SetDeviceCheckboxID", JWPD_ERROR_NO_MODEL_RECORD);
  if (i < 0) return Fail("SetDeviceCheckboxID", JWPD_ERROR_INVALID_ARGUMENT);
  m_setup->installedOptionMask |= 1u << i;
  return TRUE;
}

BOOL CDriverControl::GetDeviceCheckboxID(BYTE* b) {
  QV_SETTINGS_NEED(m_setup && m_model, "GetDeviceCheckboxID");
  QV_SETTINGS_NEED_BLOCK(b, "GetDeviceCheckboxID");
  MD_SETUP_ENTRY e{};
  const LONG i = FindOption(*m_model, I32(b, 0), I32(b, 4), &e);
  if (i == -2) return Fail("GetDeviceCheckboxID", JWPD_ERROR_NO_MODEL_RECORD);
  if (i < 0) return Fail("GetDeviceCheckboxID", JWPD_ERROR_INVALID_ARGUMENT);
  PutFlag(b, 8, (m_setup->installedOptionMask >> i) & 1);
  return TRUE;
}

BOOL CDriverControl::GetDeviceIDUIStatus(BYTE* b) {
  QV_SETTINGS_NEED(m_setup && m_model, "GetDeviceIDUIStatus");
  QV_SETTINGS_NEED_BLOCK(b, "GetDeviceIDUIStatus");
  MD_SETUP_ENTRY e{};
  const LONG i = FindOption(*m_model, I32(b, 0), I32(b, 4), &e);
  if (i == -2) return Fail("GetDeviceIDUIStatus", JWPD_ERROR_NO_MODEL_RECORD);
  if (i < 0) return Fail("GetDeviceIDUIStatus", JWPD_ERROR_INVALID_ARGUMENT);
  const DWORD enabled = m_setup->installedOptionMask;
  DWORD flags = 0;
  if ((e.Requirement & enabled) == e.Requirement) flags |= 0x1;
  if ((enabled >> i) & 1) {
    flags |= 0x10;
  } else if (e.Confliction & enabled) {
    flags |= 0x100;
  }
  Put32(b, 8, flags);
  return TRUE;
}

BOOL CDriverControl::SetColorPageCount(bool on) {
  QV_SETTINGS_NEED(m_model && m_printer && m_setup, "SetColorPageCount");
  if (IsAdminSettingsLocked()) return Fail("SetColorPageCount", JWPD_ERROR_ADMIN_LOCKED);
  SetBits(m_setup->lockFlags, kCountColorPages, on);
  return TRUE;
}

BOOL CDriverControl::GetColorPageCount(BYTE* b) {
  QV_SETTINGS_NEED(m_model && m_printer && m_setup, "GetColorPageCount");
  QV_SETTINGS_NEED_BLOCK(b, "GetColorPageCount");
  PutFlag(b, 0, (m_setup->lockFlags & kCountColorPages) != 0);
  return TRUE;
}

BOOL CDriverControl::SetSNMPSettings(const BYTE* b) {
  QV_SETTINGS_NEED(m_printer, "SetSNMPSettings");
  if (IsAdminSettingsLocked()) return Fail("SetSNMPSettings", JWPD_ERROR_ADMIN_LOCKED);
  QV_SETTINGS_NEED_BLOCK(b, "SetSNMPSettings");
  JWPD_SNMP_SETTINGS s;
  std::memcpy(&s, b, sizeof s);
  std::u16string text;
  if (!BuildSnmpSetting(s, text)) return Fail("SetSNMPSettings", JWPD_ERROR_INVALID_ARGUMENT);
  return SaveRegData(m_printer, "SNMPSetting", REG_SZ, text.data(), static_cast<DWORD>(text.size() * 2));
}

BOOL CDriverControl::CanUseSNMPSettings() {
  // The driver-update component is reached through COM, which this settings object does not
  // initialise here: its test is skipped, as on a thread without COM.
  return BaseKey("SupportSNMPSet") != 0;
}

BOOL CDriverControl::GetSNMPSettings(BYTE* b) {
  QV_SETTINGS_NEED(m_printer, "GetSNMPSettings");
  QV_SETTINGS_NEED_BLOCK(b, "GetSNMPSettings");
  DWORD type = 0;
  std::vector<BYTE> value;
  LoadRegDataMem(m_printer, "SNMPSetting", &type, value);
  if (!CanUseSNMPSettings()) return Fail("GetSNMPSettings", JWPD_ERROR_SNMP_NOT_AVAILABLE);
  JWPD_SNMP_SETTINGS s{};
  std::u16string text(value.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), value.data(), text.size() * 2);
  ParseSnmpSetting(value.empty() ? nullptr : &text, s);
  std::memcpy(b, &s, sizeof s);
  return TRUE;
}

BOOL CDriverControl::SetPrintPreview(bool on) {
  QV_SETTINGS_NEED(m_main, "SetPrintPreview");
  m_main->printPreview = on ? 1 : 0;
  return TRUE;
}

BOOL CDriverControl::GetPrintPreview(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetPrintPreview");
  QV_SETTINGS_NEED_BLOCK(b, "GetPrintPreview");
  PutFlag(b, 0, m_main->printPreview != 0);
  return TRUE;
}

BOOL CDriverControl::SetSendAppName(bool on) {
  QV_SETTINGS_NEED(m_setup, "SetSendAppName");
  if (IsAdminSettingsLocked()) return Fail("SetSendAppName", JWPD_ERROR_ADMIN_LOCKED);
  SetBits(m_setup->lockFlags, kSendAppName, on);
  return TRUE;
}

BOOL CDriverControl::GetSendAppName(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetSendAppName");
  QV_SETTINGS_NEED_BLOCK(b, "GetSendAppName");
  PutFlag(b, 0, (m_setup->lockFlags & kSendAppName) != 0);
  return TRUE;
}

BOOL CDriverControl::SetText30(const char* name, CHAR* field, const char* text) {
  QV_SETTINGS_NEED(m_printer && m_setup, name);
  QV_SETTINGS_NEED_BLOCK(text, name);
  // 30 characters at most: a longer text is refused, never cut.
  const size_t len = strnlen(text, kUserTextChars + 1);
  if (len > kUserTextChars) return Fail(name, JWPD_ERROR_INVALID_ARGUMENT);
  if (!PlainText(text, len)) return Fail(name, JWPD_ERROR_OUT_OF_RANGE);
  std::memset(field, 0, kUserTextChars + 1);
  std::memcpy(field, text, len);
  return TRUE;
}

BOOL CDriverControl::GetText30(const char* name, const CHAR* field, BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_setup, name);
  QV_SETTINGS_NEED_BLOCK(b, name);
  const size_t len = strnlen(field, kUserTextChars);
  std::memcpy(b, field, len);
  b[len] = 0;
  return TRUE;
}

BOOL CDriverControl::SetUsername(const char* text) {
  return SetText30("SetUsername", m_setup ? m_setup->userName : nullptr, text);
}
BOOL CDriverControl::GetUsername(BYTE* b) {
  return GetText30("GetUsername", m_setup ? m_setup->userName : nullptr, b);
}
BOOL CDriverControl::SetDepartment(const char* text) {
  return SetText30("SetDepartment", m_setup ? m_setup->department : nullptr, text);
}
BOOL CDriverControl::GetDepartment(BYTE* b) {
  return GetText30("GetDepartment", m_setup ? m_setup->department : nullptr, b);
}

BOOL CDriverControl::SetUnits(DWORD units) {
  QV_SETTINGS_NEED(m_setup, "SetUnits");
  if (units != 0 && units != 2) return Fail("SetUnits", JWPD_ERROR_OUT_OF_RANGE);
  m_setup->measurementUnits = static_cast<WORD>(units);
  return TRUE;
}

BOOL CDriverControl::GetUnits(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetUnits");
  QV_SETTINGS_NEED_BLOCK(b, "GetUnits");
  Put32(b, 0, m_setup->measurementUnits);
  return TRUE;
}

BOOL CDriverControl::SetLanguage(DWORD language) {
  QV_SETTINGS_NEED(m_setup, "SetLanguage");
  static constexpr DWORD kAccepted[] = {16,   1025, 1026, 1029, 1030, 1031, 1032, 1033, 1035,
                                        1036, 1037, 1038, 1042, 1043, 1044, 1045, 1046, 1048,
                                        1049, 1053, 1054, 1055, 1063, 1065, 2058};
  bool ok = false;
  for (DWORD l : kAccepted) ok = ok || l == language;
  if (!ok) return Fail("SetLanguage", JWPD_ERROR_LANGUAGE_NOT_SUPPORTED);
  if (m_setup->uiLanguage == language) return TRUE;
  m_setup->uiLanguage = language;
  m_setup->uiLanguageFixed = 1;
  return TRUE;
}

BOOL CDriverControl::GetLanguage(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetLanguage");
  QV_SETTINGS_NEED_BLOCK(b, "GetLanguage");
  Put32(b, 0, m_setup->uiLanguage);
  return TRUE;
}
