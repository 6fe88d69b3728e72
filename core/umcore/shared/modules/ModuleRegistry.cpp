#include "ModuleRegistry.h"

#include <algorithm>
#include <cstring>

#include "model_record.h"
#include "platform/handle.h"
#include "platform/sync.h"

namespace qv::modules {

ModuleRegistryLock::ModuleRegistryLock() {
  mutex_ = CreateMutexW(nullptr, FALSE, u"QvModuleRegistry");
  if (mutex_ == nullptr) return;
  const DWORD r = WaitForSingleObject(mutex_, kWaitMs);
  // An abandoned lock is taken over: its holder died, and what it left is read as it stands.
  owned_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

ModuleRegistryLock::~ModuleRegistryLock() {
  if (mutex_ == nullptr) return;
  if (owned_) ReleaseMutex(mutex_);
  CloseHandle(mutex_);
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
