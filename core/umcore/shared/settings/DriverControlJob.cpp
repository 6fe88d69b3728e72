// Job, module and spooling settings (ids 80-84, 100, 110, 120, 130, 131, 3000, 3001).
#include <cstring>

#include "CDriverControl.h"
#include "SettingsBlock.h"
#include "platform/text.h"

using namespace qv::settings;

namespace {

constexpr DWORD kJobStorageOn = 1u << 20;
constexpr DWORD kJobStorageMirror = 1u << 30;
constexpr LONG kJobStorageOff = 4;

// WMARK_SELECTION fields of the watermark and security-watermark sections.
constexpr size_t kMarkPageChoice = 16;
constexpr size_t kMarkOn = 20;
constexpr size_t kMarkName = 24;  // 40 UTF-16 characters
constexpr size_t kMarkNameChars = 40;
constexpr size_t kMarkPages = 104;
constexpr size_t kMarkPagesBytes = 84;
constexpr size_t kMarkCover = 188;

// The block of ids 110 and 120.
constexpr size_t kBlockName = 8;
constexpr size_t kBlockPages = 88;
constexpr size_t kBlockTextBytes = 80;
constexpr size_t kBlockSize = 168;

}  // namespace

BOOL CDriverControl::SetJobStorage(LONG mode) {
  QV_SETTINGS_NEED(m_main && m_model, "SetJobStorage");
  if (!HasBaseFeatures()) return Fail("SetJobStorage", JWPD_ERROR_NO_BASE_FEATURES);
  if (mode < 0 || mode > 10) return Fail("SetJobStorage", JWPD_ERROR_OUT_OF_RANGE);
  const bool on = mode != kJobStorageOff;
  m_main->jobStorage = (m_main->jobStorage & ~0xFFFFFu) | static_cast<DWORD>(mode);
  SetBits(m_main->jobStorage, kJobStorageOn, on);
  SetBits(m_main->jobOptions, kJobStorageMirror, on);
  return TRUE;
}

BOOL CDriverControl::GetJobStorage(BYTE* b) {
  QV_SETTINGS_NEED(m_main && m_model, "GetJobStorage");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobStorage");
  if (!HasBaseFeatures()) return Fail("GetJobStorage", JWPD_ERROR_NO_BASE_FEATURES);
  const bool on = BaseKey("JOBRetentionSupport") != 0 ? (m_main->jobStorage & kJobStorageOn) != 0
                                                       : (m_main->jobOptions & kJobStorageMirror) != 0;
  const DWORD mode = m_main->jobStorage & 0xFFFFF;
  Put32(b, 0, on && mode <= 10 ? mode : static_cast<DWORD>(kJobStorageOff));
  return TRUE;
}

BOOL CDriverControl::SetJobnameSetting(LONG value) {
  QV_SETTINGS_NEED(m_main, "SetJobnameSetting");
  if (value != 1 && value != 2) return Fail("SetJobnameSetting", JWPD_ERROR_OUT_OF_RANGE);
  SetBits(m_main->jobNameFlags, 1, value == 2);
  return TRUE;
}

BOOL CDriverControl::GetJobnameSetting(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetJobnameSetting");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobnameSetting");
  Put32(b, 0, (m_main->jobNameFlags & 1) ? 2u : 1u);
  return TRUE;
}

BOOL CDriverControl::SetJobnameAppnameCheck(bool on) {
  QV_SETTINGS_NEED(m_main, "SetJobnameAppnameCheck");
  if (m_main->jobNameFlags & 1) return Fail("SetJobnameAppnameCheck", JWPD_ERROR_NOT_AVAILABLE);
  SetBits16(m_main->jobNameAppFlags, 1, on);
  return TRUE;
}

BOOL CDriverControl::GetJobnameAppnameCheck(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetJobnameAppnameCheck");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobnameAppnameCheck");
  PutFlag(b, 0, (m_main->jobNameFlags & 1) == 0 && (m_main->jobNameAppFlags & 1) != 0);
  return TRUE;
}

BOOL CDriverControl::SetJobnameCustomString(const char* text) {
  QV_SETTINGS_NEED(m_main, "SetJobnameCustomString");
  QV_SETTINGS_NEED_BLOCK(text, "SetJobnameCustomString");
  if ((m_main->jobNameFlags & 1) == 0) return Fail("SetJobnameCustomString", JWPD_ERROR_NOT_AVAILABLE);
  if (!PlainText(text, sizeof m_main->customJobName)) return Fail("SetJobnameCustomString", JWPD_ERROR_OUT_OF_RANGE);
  // The field holds 79 characters and the terminator; a longer name is refused, not cut.
  return CopyFitting(m_main->customJobName, sizeof m_main->customJobName, text) ? TRUE : FALSE;
}

BOOL CDriverControl::GetJobnameCustomString(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetJobnameCustomString");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobnameCustomString");
  if ((m_main->jobNameFlags & 1) == 0) return Fail("GetJobnameCustomString", JWPD_ERROR_NOT_AVAILABLE);
  const size_t len = FieldLength(m_main->customJobName, sizeof m_main->customJobName - 1);
  std::memcpy(b, m_main->customJobName, len);
  b[len] = 0;
  return TRUE;
}

BOOL CDriverControl::SetJobnameOverwrite(LONG value) {
  QV_SETTINGS_NEED(m_main, "SetJobnameOverwrite");
  if (value != 0 && value != 1) return Fail("SetJobnameOverwrite", JWPD_ERROR_OUT_OF_RANGE);
  m_main->jobNameOverwrite = value == 0 ? 1 : 0;  // stored inverted
  return TRUE;
}

BOOL CDriverControl::GetJobnameOverwrite(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetJobnameOverwrite");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobnameOverwrite");
  PutFlag(b, 0, m_main->jobNameOverwrite == 0);
  return TRUE;
}

BOOL CDriverControl::SetProEpiEnable(LONG value) {
  QV_SETTINGS_NEED(m_prologEpilog, "SetProEpiEnable");
  Put32(m_prologEpilog, 16, value != 0 ? 1 : 0);
  return TRUE;
}

BOOL CDriverControl::GetProEpiEnable(BYTE* b) {
  QV_SETTINGS_NEED(m_prologEpilog, "GetProEpiEnable");
  QV_SETTINGS_NEED_BLOCK(b, "GetProEpiEnable");
  Put32(b, 0, U32(m_prologEpilog, 16));
  return TRUE;
}

BOOL CDriverControl::SetMarkSelection(const char* name, WORD sectionId, const BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, name);
  QV_SETTINGS_NEED_BLOCK(b, name);
  BYTE* s = FindSection(sectionId, PRIVATE_DATA_SIZE_WATERMARK);
  if (s == nullptr) return Fail(name, JWPD_ERROR_NOT_AVAILABLE);
  const char* pages = reinterpret_cast<const char*>(b + kBlockPages);
  const char* markName = reinterpret_cast<const char*>(b + kBlockName);
  const size_t pagesLen = strnlen(pages, kBlockTextBytes);
  const size_t nameLen = strnlen(markName, kBlockTextBytes);
  if (pagesLen >= kBlockTextBytes || nameLen >= kBlockTextBytes) return FALSE;
  const std::u16string wide = qv::U16FromCodePage(CP_ACP, std::string_view(markName, nameLen));
  if (wide.size() + 1 > kMarkNameChars) return FALSE;
  const DWORD flags = U32(b, 0);
  Put32(s, kMarkOn, flags & 1);
  if ((flags & 1) == 0) return TRUE;
  WCHAR field[kMarkNameChars] = {};
  std::memcpy(field, wide.data(), wide.size() * sizeof(WCHAR));
  std::memcpy(s + kMarkName, field, sizeof field);
  std::memset(s + kMarkPages, 0, kMarkPagesBytes);
  std::memcpy(s + kMarkPages, pages, pagesLen);
  Put32(s, kMarkPageChoice, U32(b, 4));
  Put32(s, kMarkCover, (flags >> 1) & 1);
  return TRUE;
}

BOOL CDriverControl::GetMarkSelection(const char* name, WORD sectionId, BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, name);
  QV_SETTINGS_NEED_BLOCK(b, name);
  BYTE* s = FindSection(sectionId, PRIVATE_DATA_SIZE_WATERMARK);
  if (s == nullptr) return FALSE;
  std::memset(b, 0, kBlockSize);
  const bool on = U32(s, kMarkOn) != 0;
  Put32(b, 0, (on ? 1u : 0u) | (U32(s, kMarkCover) != 0 ? 2u : 0u));
  if (!on) return TRUE;
  WCHAR field[kMarkNameChars];
  std::memcpy(field, s + kMarkName, sizeof field);
  size_t len = 0;
  while (len < kMarkNameChars && field[len] != 0) ++len;
  std::string ansi = qv::CodePageFromU16(CP_ACP, std::u16string_view(field, len));
  if (ansi.size() > kBlockTextBytes - 1) ansi.resize(kBlockTextBytes - 1);
  std::memcpy(b + kBlockName, ansi.data(), ansi.size());
  Put32(b, 4, U32(s, kMarkPageChoice));
  const size_t pagesLen = strnlen(reinterpret_cast<const char*>(s + kMarkPages), kBlockTextBytes - 1);
  std::memcpy(b + kBlockPages, s + kMarkPages, pagesLen);
  return TRUE;
}

BOOL CDriverControl::SetWMarkSelection(const BYTE* b) {
  return SetMarkSelection("SetWMarkSelection", PRIVATE_DATA_ID_WATERMARK, b);
}
BOOL CDriverControl::GetWMarkSelection(BYTE* b) {
  return GetMarkSelection("GetWMarkSelection", PRIVATE_DATA_ID_WATERMARK, b);
}
BOOL CDriverControl::SetSWMarkSelection(const BYTE* b) {
  return SetMarkSelection("SetSWMarkSelection", PRIVATE_DATA_ID_SECURITYWMARK, b);
}
BOOL CDriverControl::GetSWMarkSelection(BYTE* b) {
  return GetMarkSelection("GetSWMarkSelection", PRIVATE_DATA_ID_SECURITYWMARK, b);
}

BOOL CDriverControl::SetEMFSpooling(bool on) {
  QV_SETTINGS_NEED(m_main, "SetEMFSpooling");
  SetBits(m_main->flags, MAIN_FLAG_EMF_SPOOLING, on);
  return TRUE;
}

BOOL CDriverControl::GetEMFSpooling(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetEMFSpooling");
  QV_SETTINGS_NEED_BLOCK(b, "GetEMFSpooling");
  PutFlag(b, 0, (m_main->flags & MAIN_FLAG_EMF_SPOOLING) != 0);
  return TRUE;
}

BOOL CDriverControl::SetStatusMonitor(bool on) {
  QV_SETTINGS_NEED(m_main, "SetStatusMonitor");
  m_main->statusMonitor = static_cast<WORD>((m_main->statusMonitor & ~3) | (on ? 1 : 0));
  return TRUE;
}

BOOL CDriverControl::GetStatusMonitor(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetStatusMonitor");
  QV_SETTINGS_NEED_BLOCK(b, "GetStatusMonitor");
  PutFlag(b, 0, (m_main->statusMonitor & 3) == 1);
  return TRUE;
}

BOOL CDriverControl::SetMemory() { return Fail("SetMemory", JWPD_ERROR_NOT_SUPPORTED); }
BOOL CDriverControl::SetRAM() { return Fail("SetRAM", JWPD_ERROR_NOT_SUPPORTED); }

BOOL CDriverControl::GetMemory(BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_setup, "GetMemory");
  QV_SETTINGS_NEED_BLOCK(b, "GetMemory");
  Put32(b, 0, m_setup->installedMemory);
  return TRUE;
}

BOOL CDriverControl::GetRam(BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_setup, "GetRam");
  QV_SETTINGS_NEED_BLOCK(b, "GetRam");
  Put32(b, 0, m_setup->ramDiskSize);
  return TRUE;
}
