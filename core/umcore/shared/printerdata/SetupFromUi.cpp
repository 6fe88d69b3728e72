#include "SetupFromUi.h"

#include <cstring>
#include <vector>

#include <string.h>

namespace qv::printerdata {
namespace {

// The stored block as the store holds it (the per-user copy while the printer's data is
// read-only), or false when it is missing or not a whole block of this layout.
bool ReadStored(CApiPrinterData* pd, PRINTER_SETUP_BLOCK* out) {
  const bool perUser = pd->IsPrinterDataReadOnly() && !pd->IsSharedSettingsMode();
  std::vector<BYTE> bytes(sizeof(PRINTER_SETUP_BLOCK) + 1, 0);
  DWORD cb = static_cast<DWORD>(bytes.size());
  const bool ok = perUser ? pd->GetUserReg("Setup", bytes.data(), &cb) : pd->GetPrinterRegData("Setup", bytes.data(), &cb);
  if (!ok || cb != sizeof(PRINTER_SETUP_BLOCK)) return false;
  std::memcpy(out, bytes.data(), sizeof *out);
  return out->dwSize == PRINTER_SETUP_SIZE;
}

}  // namespace

PRINTER_SETUP_BLOCK SetupToStore(const PRINTER_SETUP_BLOCK& sheet, const PRINTER_SETUP_BLOCK* stored,
                                 bool administratorLocks) {
  PRINTER_SETUP_BLOCK out = sheet;
  if (stored != nullptr && !administratorLocks) {
    out.lockFlags = (sheet.lockFlags & ~kKeptLockFlags) | (stored->lockFlags & kKeptLockFlags);
    out.guiLock = (sheet.guiLock & ~kKeptLockChoices) | (stored->guiLock & kKeptLockChoices);
  }
  std::memset(out.szLockPassword, 0, sizeof out.szLockPassword);
  std::memset(out.szLockPasswordEntered, 0, sizeof out.szLockPasswordEntered);
  return out;
}

bool SaveSetupFromUi(CApiPrinterData* pd, bool administratorLocks) {
  if (pd == nullptr) return false;
  PRINTER_SETUP_BLOCK* copy = pd->GetPrinterSetup();
  if (copy == nullptr) return false;
  const PRINTER_SETUP_BLOCK sheet = *copy;
  PRINTER_SETUP_BLOCK stored{};
  const bool haveStored = ReadStored(pd, &stored);
  PRINTER_SETUP_BLOCK toStore = SetupToStore(sheet, haveStored ? &stored : nullptr, administratorLocks);
  const bool saved = pd->SetPrinterSetup(&toStore) && pd->SavePrinterSetup();
  // The sheet goes on with its own copy: its unlock and the typed password stay for this sheet.
  pd->SetPrinterSetup(&sheet);
  explicit_bzero(&toStore, sizeof toStore);
  explicit_bzero(&stored, sizeof stored);
  return saved;
}

}  // namespace qv::printerdata
