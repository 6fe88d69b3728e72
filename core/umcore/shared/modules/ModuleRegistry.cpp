#include "ModuleRegistry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "model_record.h"
#include "platform/errors.h"
#include "platform/handle.h"
#include "platform/spooler.h"
#include "platform/store.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace qv::modules {

namespace {

// The lock's mutex stays open while this library is loaded, one for each store in use, so that
// taking the lock is a wait and a release, not also an open and close of its lock file (a
// one-page job takes it some thirty times). A mutex of a store no longer in use is closed once
// no lock holds it; one opened by the parent of a forked process is not the child's to use.
struct OpenedMutex {
  std::string store;
  DWORD process = 0;
  HANDLE handle = nullptr;
  int users = 0;
};

struct OpenedMutexes {
  std::mutex lock;
  std::vector<OpenedMutex> list;
  ~OpenedMutexes() {
    const DWORD me = GetCurrentProcessId();
    for (const OpenedMutex& m : list)
      if (m.process == me) CloseHandle(m.handle);
  }
};

OpenedMutexes& Opened() {
  static OpenedMutexes opened;
  return opened;
}

HANDLE TakeRegistryMutex() {
  OpenedMutexes& o = Opened();
  const std::string store = qv::platform::StoreFile();
  const DWORD me = GetCurrentProcessId();
  std::lock_guard hold(o.lock);
  for (OpenedMutex& m : o.list) {
    if (m.process == me && m.store == store) {
      ++m.users;
      return m.handle;
    }
  }
  // The mutex of a store left behind is closed first: the process knows a named mutex by its
  // name, and while that one stayed open the name would still lead to its lock file.
  for (auto it = o.list.begin(); it != o.list.end();) {
    if (it->process != me) {
      it = o.list.erase(it);  // the parent's: left to it
    } else if (it->users == 0) {
      CloseHandle(it->handle);
      it = o.list.erase(it);
    } else {
      ++it;
    }
  }
  HANDLE h = CreateMutexW(nullptr, FALSE, u"QvModuleRegistry");
  if (h == nullptr) return nullptr;
  o.list.push_back(OpenedMutex{store, me, h, 1});
  return h;
}

void PutRegistryMutex(HANDLE h) {
  OpenedMutexes& o = Opened();
  const std::string store = qv::platform::StoreFile();
  const DWORD me = GetCurrentProcessId();
  std::lock_guard hold(o.lock);
  for (auto it = o.list.begin(); it != o.list.end();) {
    if (it->process == me && it->handle == h) --it->users;
    if (it->process == me && it->users == 0 && it->store != store) {
      CloseHandle(it->handle);
      it = o.list.erase(it);
    } else if (it->process != me) {
      it = o.list.erase(it);  // the parent's: left to it
    } else {
      ++it;
    }
  }
}

}  // namespace

ModuleRegistryLock::ModuleRegistryLock() {
  try {
    mutex_ = TakeRegistryMutex();
  } catch (...) {
    mutex_ = nullptr;
  }
  if (mutex_ == nullptr) return;
  const DWORD r = WaitForSingleObject(mutex_, kWaitMs);
  // An abandoned lock is taken over: its holder died, and what it left is read as it stands.
  owned_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

ModuleRegistryLock::~ModuleRegistryLock() {
  if (mutex_ == nullptr) return;
  if (owned_) ReleaseMutex(mutex_);
  try {
    PutRegistryMutex(mutex_);
  } catch (...) {
  }
}

std::string ModuleValueName(const char* kind, DWORD index) {
  return std::string(kind != nullptr ? kind : "") + std::to_string(index);
}

bool IsPlainModuleFileName(const char* name, std::size_t capacity) {
  if (name == nullptr) return false;
  std::size_t n = strnlen(name, capacity);
  if (n == 0 || n == capacity) return false;
  std::string_view s(name, n);
  if (s == "." || s == ".." || s.find("..") != std::string_view::npos) return false;
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '\\' || c == '/' || c == ':') return false;
  }
  return true;
}

std::u16string ResolveModuleFile(const std::u16string& directory, const char* name) {
  if (!IsPlainModuleFileName(name)) return {};
  std::u16string path = directory;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  for (const char* p = name; *p; ++p) path += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return path;
}

bool ReadModuleRecord(const PrinterValueReader& read, const char* name, MODULE_REGISTRY_ENTRY* out,
                      DWORD* pcbStored) {
  if (name == nullptr || out == nullptr) return false;
  *out = MODULE_REGISTRY_ENTRY{};
  if (pcbStored != nullptr) *pcbStored = 0;
  ModuleRegistryLock lock;  // never a record an upgrade has cleared meanwhile
  // A record is read at once into a buffer of its size; a longer value is read again whole.
  std::vector<BYTE> value(sizeof *out);
  DWORD got = static_cast<DWORD>(value.size());
  if (!read(name, value.data(), &got)) {
    if (got <= value.size()) return false;  // missing, or not readable
    value.resize(got);
    if (!read(name, value.data(), &got) || got > value.size()) return false;
  }
  if (got == 0 || got > value.size()) return false;
  std::memcpy(out, value.data(), std::min<size_t>(got, sizeof *out));
  if (pcbStored != nullptr) *pcbStored = got;
  return true;
}

namespace {

// Value names compare as the store compares them: a-z and the Latin-1 small letters folded to
// capitals.
std::u16string FoldName(std::u16string s) {
  for (char16_t& c : s) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<char16_t>(c - 32);
  }
  return s;
}

}  // namespace

bool ModuleRecordSnapshot::Read(HANDLE hPrinter) {
  values_.clear();
  if (hPrinter == nullptr) return false;
  std::u16string key = u"PrinterDriverData";
  // One round for a key of the usual size; another when it has grown past the buffer.
  std::vector<BYTE> buffer(16384);
  for (int round = 0; round < 3; ++round) {
    DWORD needed = 0, count = 0;
    const DWORD rc = EnumPrinterDataExW(hPrinter, key.data(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                        &needed, &count);
    if (rc == ERROR_MORE_DATA && needed > buffer.size()) {
      buffer.assign(needed, 0);
      continue;
    }
    if (rc != ERROR_SUCCESS) return false;
    const auto* entries = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(buffer.data());
    values_.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
      const PRINTER_ENUM_VALUESW& e = entries[i];
      Value v;
      if (e.pValueName != nullptr) v.name = FoldName(e.pValueName);
      if (e.pData != nullptr && e.cbData != 0) v.data.assign(e.pData, e.pData + e.cbData);
      values_.push_back(std::move(v));
    }
    return true;
  }
  values_.clear();
  return false;
}

bool ModuleRecordSnapshot::Record(const char* name, MODULE_REGISTRY_ENTRY* out, DWORD* pcbStored) const {
  if (name == nullptr || out == nullptr) return false;
  *out = MODULE_REGISTRY_ENTRY{};
  if (pcbStored != nullptr) *pcbStored = 0;
  std::u16string wanted;
  for (const char* c = name; *c != 0; ++c) wanted.push_back(static_cast<unsigned char>(*c));
  wanted = FoldName(std::move(wanted));
  for (const Value& v : values_) {
    if (v.name != wanted) continue;
    // The rule of ReadModuleRecord: an empty value is no record, a shorter one is zero behind.
    if (v.data.empty()) return false;
    std::memcpy(out, v.data.data(), std::min(v.data.size(), sizeof *out));
    if (pcbStored != nullptr) *pcbStored = static_cast<DWORD>(v.data.size());
    return true;
  }
  return false;
}

std::vector<WORD> PdlCodesOf(const BYTE* record, std::size_t size) {
  std::vector<WORD> codes;
  if (record == nullptr || size < 176) return codes;
  WORD count = 0;
  std::memcpy(&count, record + 174, 2);
  if (size < MODEL_BASE_FEATURES_FIXED_SIZE + 2u * count) return codes;
  for (WORD i = 0; i < count; ++i) {
    WORD code = 0;
    std::memcpy(&code, record + MODEL_BASE_FEATURES_FIXED_SIZE + 2u * i, 2);
    codes.push_back(code);
  }
  return codes;
}

}  // namespace qv::modules
