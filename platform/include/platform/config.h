// The platform's own settings: where the Windows view of the machine lives on Linux, and the
// answers that Windows would give about itself (version, language, code page, user, clock).
// Defaults come from the environment once; tests change them through Config() directly.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace qv::platform {

struct OsVersion {
  DWORD major = 6;
  DWORD minor = 1;
  DWORD build = 7601;
  DWORD platformId = 2;  // VER_PLATFORM_WIN32_NT
  std::u16string servicePack = u"Service Pack 1";
  BYTE productType = 1;  // VER_NT_WORKSTATION
};

struct PlatformConfig {
  // Folder that holds the machine's drives, the store and the run folder.
  // QV_ROOT, else the root/ folder of the program's build (ProgramBuildDir).
  std::string root;
  // Linux folder that the driver directory maps onto (QV_DRIVER_DIR, else the program's
  // build's driver/).
  std::string driverDir;
  OsVersion version;
  // The major version comctl32's DllGetVersion reports (6: the manifest's common controls).
  DWORD commonControlsMajor = 6;
  UINT ansiCodePage = 1252;
  UINT oemCodePage = 437;
  LANGID userDefaultLanguage = 0x0409;
  LANGID systemDefaultLanguage = 0x0409;
  LANGID userDefaultUILanguage = 0x0409;
  // Locales reported installed by IsValidLocale(LCID_INSTALLED); empty means all it knows.
  std::vector<LANGID> installedLocales;
  std::u16string computerName = u"QVHOST";
  // User name as Windows would report it; empty means the Linux login name.
  std::u16string userName;
  // When set, the clock stands still at this instant (UTC); otherwise the system clock.
  std::optional<std::chrono::system_clock::time_point> fixedTime;
  // Local time offset from UTC in minutes, as the time zone would give it.
  std::optional<int> utcOffsetMinutes;
};

// The build the running program belongs to: the nearest folder at or above the program's own
// that holds a driver/ folder (build/ for build/bin/qvprint), else the folder above the
// program's. Found from the program's file, so a copied or moved build finds itself.
std::string ProgramBuildDir();

// The process-wide settings. Not synchronised: set them before starting threads.
PlatformConfig& Config();

// Puts back the defaults read from the environment (for tests).
void ResetConfig();

}  // namespace qv::platform
