// Any stored "Setup" value under a sheet's copy that holds locks and a typed password: the save
// from the user interface takes the lock bits of a whole stored block only, keeps the sheet's
// own copy, and never stores the typed password.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SetupBlockSave.h"
#include "platform/registry.h"
#include "testing/fake_printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::testing::FakePrinterData pd;
  PRINTER_SETUP_BLOCK sheet{};
  sheet.dwSize = PRINTER_SETUP_SIZE;
  sheet.dwVersion = PRINTER_SETUP_VERSION;
  sheet.lockFlags = 0x00100080u;
  std::strcpy(sheet.szLockPasswordEntered, "typed-secret");
  pd.SetSetupBlock(sheet);
  pd.values()["Setup"] = {REG_BINARY, std::vector<BYTE>(data, data + size)};
  PRINTER_SETUP_BLOCK stored{};
  const bool whole = size == sizeof stored && (std::memcpy(&stored, data, size), stored.dwSize == PRINTER_SETUP_SIZE);
  if (!qv::tabs::SaveSetupFromUi(&pd)) std::abort();
  const std::vector<BYTE>& out = pd.values()["Setup"].data;
  if (out.size() != sizeof(PRINTER_SETUP_BLOCK)) std::abort();
  if (std::string(out.begin(), out.end()).find("typed-secret") != std::string::npos) std::abort();
  PRINTER_SETUP_BLOCK saved{};
  std::memcpy(&saved, out.data(), sizeof saved);
  const DWORD kept = qv::tabs::kKeptLockFlags;
  const DWORD want = whole ? (stored.lockFlags & kept) : (sheet.lockFlags & kept);
  if ((saved.lockFlags & kept) != want) std::abort();
  if (std::memcmp(pd.GetPrinterSetup(), &sheet, sizeof sheet) != 0) std::abort();
  return 0;
}
