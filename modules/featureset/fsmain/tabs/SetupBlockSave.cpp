/*
 * Keeps a mutex-guarded set of the printer data whose administrator locks were changed, and hands
 * that fact to the shared save when the setup block is stored.
 */
#include "SetupBlockSave.h"

#include <mutex>
#include <set>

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

}  // namespace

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
  const bool administrator = AdministratorLocksChanged(pd);
  const bool saved = qv::printerdata::SaveSetupFromUi(pd, administrator);
  // Only a successful save drops the note; after a refused one, the next try still carries the
  // administrator's locks.
  if (saved && administrator) ForgetAdministratorLockChange(pd);
  return saved;
}

}  // namespace qv::tabs
