/*
 * Stands in for a printer's stored settings in memory: one DEVMODE with its private sections, a
 * setup block, a model image and two tables of named values. Lookups walk the section chain or the
 * model records by the size in each header, and the typed getters build on those walks. Section
 * edits work on devMode_ and need verifying_ to be set, while FindPrivateDataW shortens the
 * DEVMODE it is handed. The setup block and the module records end up in values_, so
 * GetPrinterRegData can read them back; user values live apart in userValues_.
 */
#include "testing/fake_printer_data.h"

#include <cstdio>
#include <cstring>

#include "model_record.h"
#include "module_registry.h"

namespace qv::testing {

namespace {
// A handle value that is never dereferenced; tests only compare it.
HANDLE FakeHandle() { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x5A5A0001u)); }
}  // namespace

// Starts out with a filled default DEVMODE, so section calls work on a fresh object without
// SetDevMode.
FakePrinterData::FakePrinterData() : devMode_(MakeDefaultDevMode()), printerHandle_(FakeHandle()) {}

void FakePrinterData::SetDevMode(DevModeBuffer dm) {
  devMode_ = std::move(dm);
  hasDevMode_ = true;
}

void FakePrinterData::SetSetupBlock(const PRINTER_SETUP_BLOCK& block) {
  setup_ = block;
  hasSetup_ = true;
}

// Public part plus private area, for example 220 + 2048 = 2268 for the default DEVMODE; 0 when
// there is none.
DWORD FakePrinterData::GetDevModeSizeW() {
  const DEVMODEW* dm = GetDevModeW();
  return dm == nullptr ? 0 : static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra;
}

PRIVATE_SECTION_HEADER* FakePrinterData::FindPrivateDataIn(DEVMODEW* dm, WORD id, WORD subId) {
  return qv::privdata::Find(dm, id, subId);
}

PRIVATE_SECTION_HEADER* FakePrinterData::FindPrivateDataEx(DEVMODEW* dm, WORD id, WORD subId) {
  return qv::privdata::Find(dm, id, subId);
}

// The last argument makes Find ignore the sub id, so of several sections with this id the first in
// the chain is returned.
PRIVATE_SECTION_HEADER* FakePrinterData::FindPrivateDataById(DEVMODEW* dm, WORD id) {
  return qv::privdata::Find(dm, id, 0, true);
}

PRIVATE_SECTION_HEADER* FakePrinterData::GetPrivateData(WORD id, WORD subId) {
  return qv::privdata::Find(GetDevModeW(), id, subId);
}

// Repairing lookup: unlike the other finders it may lower dmDriverExtra of the caller's DEVMODE.
// It also fails when this object has no DEVMODE of its own, although the walk reads only dm.
PRIVATE_SECTION_HEADER* FakePrinterData::FindPrivateDataW(DEVMODEW* dm, WORD id, WORD subId) {
  if (dm == nullptr || GetDevModeW() == nullptr) {
    return nullptr;
  }
  // The walk stops at the section asked for; meeting a broken section first cuts the
  // caller's chain there.
  DWORD offset = 0;
  while (offset < dm->dmDriverExtra) {
    const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(dm, offset);
    if (h == nullptr) {
      // Bytes from offset on stay in memory but no longer count as private data. With sections of
      // 1008 and 196 bytes followed by garbage, dmDriverExtra becomes 1204; with a broken first
      // header it becomes 0.
      dm->dmDriverExtra = static_cast<WORD>(offset);
      return nullptr;
    }
    // Section sizes need not be multiples of four, so a header can start at any byte and is copied
    // out before its fields are read.
    PRIVATE_SECTION_HEADER c;
    std::memcpy(&c, h, sizeof c);
    if (c.wId == id && c.wSubId == subId) {
      return const_cast<PRIVATE_SECTION_HEADER*>(h);
    }
    // Tested after the match, so a section that claims more than the area holds is still found
    // when it is the one asked for. Otherwise the walk ends here without a cut. The subtraction
    // cannot wrap, because the loop keeps offset below dmDriverExtra.
    if (c.dwSize > dm->dmDriverExtra - offset) {
      return nullptr;
    }
    offset += c.dwSize;
  }
  return nullptr;
}

// The cast relies on the section header being the first member of MAIN_PRIVATE_DATA; a failed
// lookup stays null.
MAIN_PRIVATE_DATA* FakePrinterData::GetMainPrivateDataOf(DEVMODEW* dm) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(FindPrivateDataIn(dm, PRIVATE_DATA_ID_MAIN, 0));
}

MAIN_PRIVATE_DATA* FakePrinterData::GetMainPrivateData() {
  return GetMainPrivateDataOf(GetDevModeW());
}

// Moves the settings into a buffer of the current layout. The old storage is replaced, so pointers
// into the DEVMODE must be fetched again afterwards.
void FakePrinterData::RegrowDevMode() {
  DevModeBuffer grown;
  // The smaller of both sizes, so the copy neither reads past the old buffer nor writes past the
  // new one.
  const std::size_t n = devMode_.size() < DEVMODE_DEFAULT_SIZE ? devMode_.size()
                                                                : DEVMODE_DEFAULT_SIZE;
  std::memcpy(grown.bytes().data(), devMode_.bytes().data(), n);
  // Set after the copy, which has just overwritten both fields with the old sizes.
  grown->dmSize = sizeof(DEVMODEW);
  grown->dmDriverExtra = PRIVATE_DATA_SIZE;
  devMode_ = std::move(grown);
}

// Adds a section behind the last valid one. The section must be readable for the full dwSize in
// its header, since that many bytes are copied.
bool FakePrinterData::AppendPrivateData(const PRIVATE_SECTION_HEADER* section) {
  if (!verifying_ || GetDevModeW() == nullptr || section == nullptr) {
    return false;
  }
  // Must come before the used size is measured, because regrowing replaces the buffer that the
  // offset refers to.
  if (devMode_->dmDriverExtra != PRIVATE_DATA_SIZE || devMode_->dmSize != sizeof(DEVMODEW)) {
    RegrowDevMode();
  }
  const DWORD used = qv::privdata::UsedSize(devMode_.get());
  DWORD size;
  std::memcpy(&size, &section->dwSize, sizeof size);
  // A section that does not fit is dropped; the call still reports success.
  if (used < PRIVATE_DATA_SIZE && size < PRIVATE_DATA_SIZE - used) {
    std::memcpy(devMode_.privateArea() + used, section, size);
  }
  changed_ = true;
  return true;
}

// Closes the gap by moving everything behind the section down. dmDriverExtra keeps its value; only
// the chain inside the area gets shorter.
bool FakePrinterData::RemovePrivateData(WORD id, WORD subId) {
  if (!verifying_) {
    return false;
  }
  PRIVATE_SECTION_HEADER* section = GetPrivateData(id, subId);
  if (section == nullptr) {
    return false;
  }
  BYTE* area = devMode_.privateArea();
  BYTE* end = area + devMode_->dmDriverExtra;
  BYTE* at = reinterpret_cast<BYTE*>(section);
  DWORD size;
  std::memcpy(&size, &section->dwSize, sizeof size);
  // A size running past the area removes only what lies inside it.
  if (size > static_cast<DWORD>(end - at)) {
    size = static_cast<DWORD>(end - at);
  }
  // Source and target overlap whenever more than the section's own size follows it, hence memmove.
  std::memmove(at, at + size, static_cast<std::size_t>(end - (at + size)));
  // Clears the bytes freed at the end, so the walk meets zeros behind the last section and not a
  // leftover copy of a moved one.
  std::memset(end - size, 0, size);
  changed_ = true;
  return true;
}

// Walks the records from the start of the image and gives up at the first broken one, even if good
// ones follow. The result points into model_, so writing through it changes the image.
MODEL_RECORD_HEADER* FakePrinterData::GetModelRecord(WORD type, WORD index) {
  std::size_t offset = 0;
  while (offset + sizeof(MODEL_RECORD_HEADER) <= model_.size()) {
    MODEL_RECORD_HEADER h;
    std::memcpy(&h, model_.data() + offset, sizeof h);
    // A size of at least one header guarantees that the walk advances, and the upper limit keeps
    // the record inside the image.
    if (h.dwTag != MODEL_RECORD_TAG || h.dwSize < sizeof h || h.dwSize > model_.size() - offset) {
      return nullptr;
    }
    // The header fields are signed and the arguments are not. Without the casts a stored -1 would
    // never equal 0xFFFF.
    if (static_cast<WORD>(h.wType) == type && static_cast<WORD>(h.wIndex) == index) {
      return reinterpret_cast<MODEL_RECORD_HEADER*>(model_.data() + offset);
    }
    offset += h.dwSize;
  }
  return nullptr;
}

// Same walk as GetModelRecord; a broken record ends it, and the records counted up to there are
// returned.
LONG FakePrinterData::GetModelRecordCount(WORD type) {
  LONG count = 0;
  std::size_t offset = 0;
  while (offset + sizeof(MODEL_RECORD_HEADER) <= model_.size()) {
    MODEL_RECORD_HEADER h;
    std::memcpy(&h, model_.data() + offset, sizeof h);
    if (h.dwTag != MODEL_RECORD_TAG || h.dwSize < sizeof h || h.dwSize > model_.size() - offset) {
      break;
    }
    if (static_cast<WORD>(h.wType) == type) {
      ++count;
    }
    offset += h.dwSize;
  }
  return count;
}

BYTE* FakePrinterData::GetBaseFeatures() {
  return reinterpret_cast<BYTE*>(GetModelRecord(MDT_BASE_FEATURES, 0));
}

// Writes the block as the value "Setup", where GetPrinterRegData finds it. Refused saves leave
// setupSaves_ alone.
bool FakePrinterData::SavePrinterSetup() {
  if (!hasSetup_ || !allowSave_) {
    return false;
  }
  ++setupSaves_;
  StoredValue& v = values_["Setup"];
  v.type = 3;  // REG_BINARY
  v.data.assign(reinterpret_cast<const BYTE*>(&setup_),
                reinterpret_cast<const BYTE*>(&setup_) + sizeof setup_);
  return true;
}

// Replaces a block that is already there; the first one has to come from SetSetupBlock.
bool FakePrinterData::SetPrinterSetup(const PRINTER_SETUP_BLOCK* block) {
  if (block == nullptr || !hasSetup_) {
    return false;
  }
  setup_ = *block;
  return true;
}

bool FakePrinterData::DevModeChanged() {
  ++devModeChanges_;
  return true;
}

bool FakePrinterData::PrinterSetupChanged() {
  ++setupChanges_;
  return true;
}

// Keeps a DEVMODE that is already set and builds a new one only when there is none or its dmSize
// is 0.
DEVMODEW* FakePrinterData::CreateDefaultDevMode() {
  if (!hasDevMode_ || devMode_->dmSize == 0) {
    devMode_ = MakeDefaultDevMode();
    hasDevMode_ = true;
  }
  return devMode_.get();
}

bool FakePrinterData::ReadValue(const std::map<std::string, StoredValue>& from, const char* name,
                                void* buffer, DWORD* pcb) {
  // On entry *pcb is the room in the buffer, on return the size of the value. It is read before
  // being cleared, and the clearing makes an unknown name report 0.
  const DWORD room = pcb == nullptr ? 0 : *pcb;
  if (pcb != nullptr) {
    *pcb = 0;
  }
  if (name == nullptr) {
    return false;
  }
  const auto it = from.find(name);
  if (it == from.end()) {
    return false;
  }
  const DWORD size = static_cast<DWORD>(it->second.data.size());
  if (pcb != nullptr) {
    *pcb = size;
  }
  // A null buffer fails even for an empty value, so a size query returns false and its answer is
  // in *pcb.
  if (buffer == nullptr || room < size) {
    return false;  // ERROR_MORE_DATA: the caller learns the size
  }
  if (size != 0) {
    std::memcpy(buffer, it->second.data.data(), size);
  }
  return true;
}

bool FakePrinterData::GetPrinterRegData(const char* name, void* buffer, DWORD* pcb) {
  return ReadValue(values_, name, buffer, pcb);
}

bool FakePrinterData::SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) {
  if (name == nullptr || (data == nullptr && cb != 0)) {
    return false;
  }
  StoredValue& v = values_[name];
  v.type = type;
  const BYTE* p = static_cast<const BYTE*>(data);
  v.data.assign(p, p + cb);
  return true;
}

bool FakePrinterData::GetModuleRegistryEntry(const char* name, MODULE_REGISTRY_ENTRY* entry) {
  if (name == nullptr || entry == nullptr) {
    return false;
  }
  // Clears the whole entry first, so fields that a shorter record does not reach read as zero.
  std::memset(entry, 0, sizeof *entry);
  DWORD cb = sizeof *entry;
  // A shorter (older) record is read as far as it goes.
  const auto it = values_.find(name);
  if (it == values_.end() || it->second.data.empty()) {
    return false;
  }
  cb = static_cast<DWORD>(it->second.data.size() < cb ? it->second.data.size() : cb);
  std::memcpy(entry, it->second.data.data(), cb);
  return true;
}

bool FakePrinterData::SetModuleRegistryEntry(const char* name, const MODULE_REGISTRY_ENTRY* entry) {
  if (name == nullptr || entry == nullptr) {
    return false;
  }
  return SetPrinterRegData(name, 3, entry, sizeof *entry);
}

bool FakePrinterData::SelectLanguage(WORD langId) {
  language_ = langId;
  return true;
}

char* FakePrinterData::CopyTextA(char* dst, const char* src) {
  if (dst != nullptr && src != nullptr) {
    std::strcpy(dst, src);
  }
  return dst;
}

WCHAR* FakePrinterData::CopyTextW(WCHAR* dst, const WCHAR* src) {
  if (dst != nullptr && src != nullptr) {
    WCHAR* d = dst;
    while ((*d++ = *src++) != 0) {
    }
  }
  return dst;
}

WCHAR* FakePrinterData::CopyString(WCHAR* dst, const char* src, bool /*convert*/) {
  // Byte widening; tests use ASCII names, for which both forms agree.
  if (dst != nullptr && src != nullptr) {
    WCHAR* d = dst;
    // Going through BYTE avoids sign extension: 0xE9 becomes 0x00E9, not 0xFFE9, where char is
    // signed.
    while ((*d++ = static_cast<BYTE>(*src++)) != 0) {
    }
  }
  return dst;
}

char* FakePrinterData::CopyStringA(char* dst, const WCHAR* src, bool /*convert*/) {
  if (dst != nullptr && src != nullptr) {
    char* d = dst;
    while ((*d++ = static_cast<char>(*src++ & 0xFF)) != 0) {
    }
  }
  return dst;
}

bool FakePrinterData::SetUserReg(const char* name, const void* data, DWORD type, DWORD cb) {
  if (name == nullptr || (data == nullptr && cb != 0)) {
    return false;
  }
  StoredValue& v = userValues_[name];
  v.type = type;
  const BYTE* p = static_cast<const BYTE*>(data);
  v.data.assign(p, p + cb);
  return true;
}

bool FakePrinterData::GetUserReg(const char* name, void* buffer, DWORD* pcb) {
  return ReadValue(userValues_, name, buffer, pcb);
}

bool FakePrinterData::DeleteUserReg(const char* name) {
  return name != nullptr && userValues_.erase(name) != 0;
}

// Records are numbered from 1 without gaps: the first number that cannot be read ends the search,
// and 0 means not found. A record without the load flag is passed over but does not end it.
DWORD FakePrinterData::FindPdlRecordIndex(BYTE pdl) {
  for (DWORD n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%u", MODULE_KIND_PDL, n);
    MODULE_REGISTRY_ENTRY entry;
    if (!GetModuleRegistryEntry(name, &entry)) {
      return 0;
    }
    if ((entry.dwFlags & MODULE_FLAG_LOAD) != 0 && (entry.dwFlags & MODULE_FLAG_PDL_MASK) == pdl) {
      return n;
    }
  }
}

}  // namespace qv::testing
