// Helpers over the module registry records: value names, the file-name rule for names read
// from printer data, and the output-language list of the model's BASE_FEATURES record.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "module_registry.h"
#include "platform/types.h"

namespace qv::modules {

// Held while module registry records are read, rebuilt or installed. An upgrade clears every
// record before the modules write theirs again: without the lock, a job starting meanwhile
// finds no feature set or output module and prints nothing. One lock for all printers of the
// store (a printer is not named the same way everywhere it is opened); across processes, and
// recursive within a thread, so an upgrade may read records under its own lock. When the lock
// cannot be had (no run folder, or a holder stuck for kWaitMs) the caller goes on without it.
class ModuleRegistryLock {
 public:
  static constexpr DWORD kWaitMs = 30000;
  ModuleRegistryLock();
  ~ModuleRegistryLock();
  ModuleRegistryLock(const ModuleRegistryLock&) = delete;
  ModuleRegistryLock& operator=(const ModuleRegistryLock&) = delete;
  bool Held() const { return owned_; }

 private:
  HANDLE mutex_ = nullptr;
  bool owned_ = false;
};

// "FeatureSet3", "PDL1", ...
std::string ModuleValueName(const char* kind, DWORD index);

// A module file name taken from printer data is outside input: only a plain file name (no
// separator, no "..", no drive, no control character, NUL-terminated within its field) is
// accepted.
bool IsPlainModuleFileName(const char* name, std::size_t capacity = 32);

// directory (ending in '\' or not) + name; empty when the name is not a plain file name.
std::u16string ResolveModuleFile(const std::u16string& directory, const char* name);

// Reads a printer-data value the way GetPrinterData does: true when it fits the buffer, and
// *pcb its size either way (0 when it is missing). A null buffer asks for the size.
using PrinterValueReader = std::function<bool(const char* name, void* buffer, DWORD* pcb)>;

// The one rule by which every reader takes a module record from printer data, so that a list
// ends at the same index for all of them: a missing or empty value is no record and ends its
// list; any other value is a member, its first 160 bytes the record (a shorter one is a record
// of the older layout, zero behind its bytes). *pcbStored, when given, is the value's length.
bool ReadModuleRecord(const PrinterValueReader& read, const char* name, MODULE_REGISTRY_ENTRY* out,
                      DWORD* pcbStored = nullptr);

// Every value of a printer's driver data read in one round, for walking whole record lists.
// Its records follow the rule of ReadModuleRecord, names compared as the store compares them,
// so that a list read from it ends where the same list read from the store would. Taken under
// the registry lock, it is the lists as they stand while the lock is held.
class ModuleRecordSnapshot {
 public:
  // False (and nothing kept) when the printer's values cannot be listed.
  bool Read(HANDLE hPrinter);
  bool Record(const char* name, MODULE_REGISTRY_ENTRY* out, DWORD* pcbStored = nullptr) const;

 private:
  struct Value {
    std::u16string name;  // folded as the store folds it
    std::vector<BYTE> data;
  };
  std::vector<Value> values_;
};

// The output-language codes of a BASE_FEATURES record (count at 174, codes from 438);
// empty when the record is too short for its own count.
std::vector<WORD> PdlCodesOf(const BYTE* record, std::size_t size);

}  // namespace qv::modules
