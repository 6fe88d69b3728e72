// A module-manager double over an in-memory registry: records by value name ("FeatureSet1",
// "PDL1", ...), an empty record standing for a removed one, file versions by path, and the
// switches a module's install command tests.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "testing/stubs.h"

namespace qv::testing {

class FakeModuleMgr : public ModuleMgrStubs {
 public:
  // ---- test knobs ----
  void SetPlugInSupported(bool supported) { plugInSupported_ = supported; }
  void SetPdlListed(WORD pdl, bool listed);
  void SetFileVersion(const std::u16string& path, ULONGLONG version) { versions_[path] = version; }
  void SetWriteFails(bool fails) { writeFails_ = fails; }
  // The record stored under a name: nullopt when missing, an empty optional record when it
  // was emptied.
  bool HasRecord(const std::string& name) const;
  bool IsEmptied(const std::string& name) const;
  // Number of members of a list: indexes 1.. up to the first missing or empty one.
  int ListLength(const char* kind) const;

  // ---- CApiModuleMgr ----
  ULONGLONG GetFileVersion(const WCHAR* path) override;
  bool IsWin9x() override { return false; }
  bool GetModuleRegistryEntry(const char* name, MODULE_REGISTRY_ENTRY* entry) override;
  bool SetModuleRegistryEntry(const char* name, const MODULE_REGISTRY_ENTRY* entry) override;
  bool RemoveModuleRegistryEntry(const char* kind, DWORD index) override;
  bool Reserved10() override { return true; }
  const WCHAR* GetPrinterName() override { return printerName_.c_str(); }
  bool IsPdlListed(WORD pdl) override { return pdls_.count(pdl) != 0; }
  bool IsPlugInSupported() override { return plugInSupported_; }
  char* CopyStringA(char* dst, const char* src) override;
  WCHAR* CopyStringW(WCHAR* dst, const WCHAR* src) override;
  char* CopyString(char* dst, const WCHAR* src, bool ansi) override;
  WCHAR* CopyString(WCHAR* dst, const char* src, bool ansi) override;

 private:
  static std::string Name(const char* kind, DWORD index);

  // nullopt value: an emptied (zero-length) record.
  std::map<std::string, std::optional<MODULE_REGISTRY_ENTRY>> records_;
  std::map<std::u16string, ULONGLONG> versions_;
  std::set<WORD> pdls_{0, 1, 2};
  bool plugInSupported_ = true;
  bool writeFails_ = false;
  std::u16string printerName_ = u"Test Printer";
};

}  // namespace qv::testing
