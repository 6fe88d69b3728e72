#include "SetupBlockSave.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <string.h>

namespace qv::tabs {
namespace {

std::mutex& NotesLock() {
  static std::mutex lock;
  return lock;
}
std::set<CApiPrinterData*>& Notes() {
  static std::set<CApiPrinterData*> notes;
  return notes;
}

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

void NoteAdministratorLockChange(CApiPrinterData* pd) {
  if (pd == nullptr) return;
  std::lock_guard<std::mutex> hold(NotesLock());
  Notes().insert(pd);
}

void ForgetAdministratorLockChange(CApiPrinterData* pd) {
  std::lock_guard<std::mutex> hold(NotesLock());
  Notes().erase(pd);
}

bool AdministratorLocksChanged(CApiPrinterData* pd) {
  std::lock_guard<std::mutex> hold(NotesLock());
  return Notes().count(pd) != 0;
}

bool SaveSetupFromUi(CApiPrinterData* pd) {
  if (pd == nullptr) return false;
  PRINTER_SETUP_BLOCK* copy = pd->GetPrinterSetup();
  if (copy == nullptr) return false;
  const PRINTER_SETUP_BLOCK sheet = *copy;
  PRINTER_SETUP_BLOCK stored{};
  const bool haveStored = ReadStored(pd, &stored);
  const bool administrator = AdministratorLocksChanged(pd);
  PRINTER_SETUP_BLOCK toStore = SetupToStore(sheet, haveStored ? &stored : nullptr, administrator);
  bool saved = pd->SetPrinterSetup(&toStore) && pd->SavePrinterSetup();
  // The sheet goes on with its own copy: its unlock and the typed password stay for this sheet.
  pd->SetPrinterSetup(&sheet);
  explicit_bzero(&toStore, sizeof toStore);
  explicit_bzero(&stored, sizeof stored);
  if (saved && administrator) ForgetAdministratorLockChange(pd);
  return saved;
}

}  // namespace qv::tabs
