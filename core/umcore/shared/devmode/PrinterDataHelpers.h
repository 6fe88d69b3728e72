// Small helpers shared by the printer-data object's DEVMODE, module-record and paper files:
// byte-wise text, fixed text fields, DEVMODE sizes, the checked copy of a caller's DEVMODE.
#pragma once

#include <initializer_list>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ModelRecords.h"
#include "devmode/DevModeMerge.h"
#include "main_private_data.h"
#include "module_registry.h"
#include "platform/devmode.h"
#include "platform/loader.h"
#include "platform/text.h"
#include "platform/version.h"
#include "private_section.h"

namespace qv::devmode::detail {

inline constexpr const char* kKinds[] = {MODULE_KIND_FEATURESET, MODULE_KIND_PDL, MODULE_KIND_RENDER};
inline constexpr DWORD kMaxRecords = 4096;  // the walks stop here whatever the store answers
inline constexpr int kMaxUpgrades = 4;
inline constexpr SHORT kPaperUser = 256;
inline constexpr SHORT kPaperStoredFirst = 296;
inline constexpr SHORT kPaperStoredDefaulted = 316;
inline constexpr char kCustomerSizeName[] = "OstrumCustom";
inline constexpr DWORD kCustomSizeEntry = 48;
// Bit 31 of the main section's scaling word: the print size is the page's own paper.
inline constexpr DWORD kScalePrintSizeIsPage = 0x80000000u;

inline std::string Narrow(const char16_t* s) {
  std::string out;
  for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<char>(*s & 0xFF));
  return out;
}

inline std::u16string Widen(const char* s) {
  std::u16string out;
  for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

// A NUL-terminated copy of a fixed text field.
template <std::size_t N>
std::string FieldText(const CHAR (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

inline bool IsLetterLanguage(WORD lang) { return lang == 0x409 || lang == 0x1009 || lang == 0xC0C; }

inline DEVMODEW* AsDevMode(std::vector<BYTE>& b) { return b.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(b.data()); }

inline size_t TotalOf(const DEVMODEW* dm) { return dm == nullptr ? 0 : size_t(dm->dmSize) + dm->dmDriverExtra; }

// A verified copy of a DEVMODE the caller handed in: empty when its sizes run past the bytes
// given or its public header is cut short. The copy has room for a whole public part.
inline std::vector<BYTE> CheckedCopy(const DEVMODEW* dm, size_t extent) {
  qv::devmode::DevModeView v{reinterpret_cast<const BYTE*>(dm), extent};
  if (!v.IsWellFormed()) return {};
  const size_t total = v.TotalSize();
  std::vector<BYTE> out(std::max(total, sizeof(DEVMODEW)), 0);
  std::memcpy(out.data(), dm, total);
  return out;
}

inline bool FirstSection(const DEVMODEW* dm, PRIVATE_SECTION_HEADER& h) {
  if (dm == nullptr || dm->dmDriverExtra < sizeof(PRIVATE_SECTION_HEADER)) return false;
  std::memcpy(&h, qv::privdata::PrivateArea(dm), sizeof h);
  return true;
}

inline MAIN_PRIVATE_DATA* MainOf(DEVMODEW* dm) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm, PRIVATE_DATA_ID_MAIN, 0));
}

inline const MD_BASE* BaseOf(BYTE* p) { return reinterpret_cast<const MD_BASE*>(p); }

inline ULONGLONG FileVersionW(const std::u16string& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return 0;
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (!GetFileVersionInfoW(path.c_str(), handle, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &len) || fixed == nullptr ||
      len < sizeof(VS_FIXEDFILEINFO)) {
    return 0;
  }
  return (ULONGLONG(fixed->dwFileVersionMS) << 32) | fixed->dwFileVersionLS;
}

// Whether the lower-cased path of the running program contains one of `names` (lower case).
inline bool RunningProgramIsOneOf(std::initializer_list<const char16_t*> names) {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::u16string lower = qv::ToLower(std::u16string(path));
  for (const char16_t* name : names) {
    if (lower.find(name) != std::u16string::npos) return true;
  }
  return false;
}

// The caller is a program that shows thumbnails or previews: its free sizes are not used.
inline bool CallerIgnoresFreeSize() {
  return RunningProgramIsOneOf({u"windowsphotogallery.exe", u"explorer.exe", u"dllhost.exe", u"ois.exe"});
}


}  // namespace qv::devmode::detail
