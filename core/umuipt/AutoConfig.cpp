/*
 * Decides whether a silent device configuration is due and runs it. The printer data must be
 * writable and the setup block must carry the flag; then a per-printer timestamp in the user's
 * registry limits how often it runs. The time is recorded before the configuration starts, so a
 * failed attempt also waits out the interval.
 */
#include "AutoConfig.h"

#include <string>

#include "CVSACT.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"

namespace {

constexpr char kTimerKey[] = "Software\\Zezuzir Adur\\VACTimer";
constexpr char kBidiKey[] = "Software\\Zezuzir Adur\\BIDI Support\\";
constexpr ULONGLONG kDefaultInterval = 200000000;  // 20 seconds in 100-nanosecond units
constexpr DWORD kSilentAutoConfigFlag = 1u << 17;

// The size check rejects values that aren't four bytes long; the type is not looked at.
bool ReadDword(HKEY key, const char* name, DWORD& out) {
  DWORD type = 0, cb = sizeof out;
  return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&out), &cb) == ERROR_SUCCESS &&
         cb == sizeof out;
}

// The newer tool has recorded the device: "ModelName" is a non-empty string.
bool BidiModelNameStored(const std::string& printerKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, (kBidiKey + printerKey).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return false;
  }
  // One byte more than the query may fill, so the name stays terminated even if the stored string
  // isn't.
  char name[261] = {};
  DWORD type = 0, cb = 260;
  const bool ok = RegQueryValueExA(key, "ModelName", nullptr, &type, reinterpret_cast<BYTE*>(name), &cb) ==
                      ERROR_SUCCESS &&
                  name[0] != 0;
  RegCloseKey(key);
  return ok;
}

// True when the interval since the last run has passed (or the clock went back); then the time
// of this run is recorded.
bool IntervalPassed(const std::string& printerKey) {
  FILETIME utc{}, local{};
  GetSystemTimeAsFileTime(&utc);
  if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
  const ULONGLONG now = qv::platform::FileTimeToU64(local);

  ULONGLONG last = 0;
  const std::string timerPath = std::string(kTimerKey) + "\\" + printerKey;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, timerPath.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    DWORD high = 0, low = 0;
    if (ReadDword(key, "TimeH", high)) {
      if (!ReadDword(key, "TimeL", low)) low = 0;
      last = (static_cast<ULONGLONG>(high) << 32) + low;
    }
    RegCloseKey(key);
  }
  ULONGLONG interval = kDefaultInterval;
  // QvInterval sits on the parent key and so applies to all printers. It uses the same
  // 100-nanosecond units: 50000000 means 5 seconds.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kTimerKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    DWORD value = 0;
    if (ReadDword(key, "QvInterval", value)) interval = value;
    RegCloseKey(key);
  }
  // A first run has last = 0, so it passes.
  if (!(now < last || now - last > interval)) return false;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, timerPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    const DWORD high = static_cast<DWORD>(now >> 32), low = static_cast<DWORD>(now);
    RegSetValueExA(key, "TimeH", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&high), sizeof high);
    RegSetValueExA(key, "TimeL", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&low), sizeof low);
    RegCloseKey(key);
  }
  return true;
}

}  // namespace

bool RunSilentAutoConfig(CPrinterData* pd) {
  if (pd->IsPrinterDataReadOnly()) return false;
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup == nullptr || (setup->installedOptions & kSilentAutoConfigFlag) == 0) return false;
  const std::string printerKey = pd->UserKeyName();
  bool timed = true;
  // With SupportVACT2 set and no model name stored, the run is untimed: IntervalPassed is skipped,
  // and no time is recorded.
  if (qv::printerdata::BaseFeature(pd->GetBaseFeatures(), "SupportVACT2") != 0) timed = BidiModelNameStored(printerKey);
  if (timed && !IntervalPassed(printerKey)) return false;
  std::unique_ptr<CVSACT> vsact = CreateAutoConfig(pd);
  // Data is saved only after both steps succeed, but the result is true once an attempt was due.
  if (vsact && vsact->Init() && vsact->SilentAutoConfig(false)) vsact->SaveData(true);
  return true;
}
