#include "DriverInstall.h"

#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/spooler.h"

namespace {

constexpr char kUserKeyRoot[] = "SOFTWARE\\Zezuzir Adur\\";

// Deletes every printer-data value of the printer's top key. The names are gathered first: the
// enumeration's order changes with each deletion.
void DeleteAllPrinterValues(CPrinterData* pd) {
  if (pd->GetPrinterHandle() == nullptr) pd->OpenLocalPrinter();
  HANDLE h = pd->GetPrinterHandle();
  if (h == nullptr) return;
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    DWORD cbName = 0, cbData = 0, type = 0;
    DWORD rc = EnumPrinterDataW(h, i, nullptr, 0, &cbName, &type, nullptr, 0, &cbData);
    if (rc == ERROR_NO_MORE_ITEMS || cbName == 0) break;
    std::vector<WCHAR> name(cbName / sizeof(WCHAR) + 1, 0);
    std::vector<BYTE> data(cbData + 1);
    rc = EnumPrinterDataW(h, i, name.data(), static_cast<DWORD>(name.size() * sizeof(WCHAR)), &cbName, &type,
                          data.data(), static_cast<DWORD>(data.size()), &cbData);
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name.data());
  }
  for (std::u16string& n : names) DeletePrinterDataW(h, n.data());
}

}  // namespace

std::mutex& PrinterEventLock() {
  static std::mutex lock;
  return lock;
}

std::mutex& UpgradeLock() {
  static std::mutex lock;
  return lock;
}

bool VerifyDriverInstalled(CPrinterData* pd) {
  DWORD cb = 0;
  pd->GetPrinterRegData("UMDriverInstalled", nullptr, &cb);
  if (cb == 0) return false;
  std::vector<BYTE> buffer(520 > cb ? 520 : cb, 0);
  cb = static_cast<DWORD>(buffer.size());
  return pd->GetPrinterRegData("UMDriverInstalled", buffer.data(), &cb);
}

bool WriteUserModeDriverName(CPrinterData* pd) {
  static constexpr char16_t kLegacy[] = u"QWNC31RT.dll";
  // Twice the character count, without the terminating null, as the legacy installer wrote it.
  return pd->SetPrinterRegData("SPLUserModePrinterDriver", REG_SZ, kLegacy,
                               static_cast<DWORD>((sizeof kLegacy / sizeof(char16_t) - 1) * sizeof(char16_t)));
}

bool InstallDriver(CPrinterData* pd) {
  try {
    WriteUserModeDriverName(pd);
    std::lock_guard lock(PrinterEventLock());
    const DWORD one = 1;
    pd->SetPrinterRegData("UMDriverInstalled", REG_DWORD, &one, sizeof one);
    const WCHAR* driver = pd->GetDriverName();
    if (driver != nullptr && std::u16string_view(driver).find(u"Universal") != std::u16string_view::npos) {
      pd->SetPrinterRegData("UniversalVovarizDevice", REG_DWORD, &one, sizeof one);
    }
    pd->RegisterPlugInSupport();
    pd->VerifyPrinterSetup();
    pd->SavePrinterSetup();
    pd->ProfileSaveDefaultDevMode(0);
  } catch (...) {
  }
  return true;
}

bool RemoveAllRegistryData(CPrinterData* pd, RemovalKind kind) {
  try {
    if (kind == RemovalKind::Printer) {
      std::lock_guard lock(PrinterEventLock());
      DeleteAllPrinterValues(pd);
    }
    const std::string keyName = pd->UserKeyName();
    pd->DeleteRegKeyTree(HKEY_CURRENT_USER, (std::string(kUserKeyRoot) + keyName).c_str());
    std::vector<WCHAR> wide(keyName.size() + 1, 0);
    pd->CopyString(wide.data(), keyName.c_str(), false);
    const WCHAR* driver = pd->GetDriverName();
    if (driver != nullptr && std::u16string_view(driver) == std::u16string_view(wide.data())) {
      pd->DeleteRegKeyTree(HKEY_CURRENT_USER, (std::string(kUserKeyRoot) + "BIDI Support\\" + keyName).c_str());
    }
  } catch (...) {
  }
  return true;
}
