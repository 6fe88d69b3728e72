// An in-memory printer-data object over byte buffers: a DEVMODE with its private chain, the
// setup block, printer-data values, per-user values and a model image. What a test does not
// set answers as the stubs do (zero, false, null).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "main_private_data.h"
#include "printer_setup.h"
#include "testing/devmode_builder.h"
#include "testing/stubs.h"

namespace qv::testing {

// The length of a value is data.size(); no separate count is kept. A default entry (type 0, no
// bytes) still counts as stored, so indexing a map with a new name, as in values()["X"], adds an
// empty value instead of leaving the name missing.
struct StoredValue {
  DWORD type = 0;
  std::vector<BYTE> data;
};

// A test sets the state through the knobs, hands the object to the code under test as its printer
// data, then reads the maps and counters back. The inline getters for the DEVMODE, the setup block
// and the names return pointers into this object's own members, so it must outlive the code that
// uses them.
class FakePrinterData : public PrinterDataStubs {
 public:
  FakePrinterData();

  // ---- test knobs ----
  DevModeBuffer& devMode() { return devMode_; }
  void SetDevMode(DevModeBuffer dm);
  // Private sections may be appended or removed only while verifying, as in the real object.
  void SetVerifying(bool verifying) { verifying_ = verifying; }
  void SetSetupBlock(const PRINTER_SETUP_BLOCK& block);
  // Drops the flag alone: the bytes of setup_ stay, but GetPrinterSetup answers null.
  void ClearSetupBlock() { hasSetup_ = false; }
  // The model records, back to back, each opened by a MODEL_RECORD_HEADER.
  void SetModelImage(std::vector<BYTE> image) { model_ = std::move(image); }
  void SetAllowSave(bool allow) { allowSave_ = allow; }
  // Separate from SetAllowSave: with readOnly true and saving still allowed, IsReadOnlyAccess and
  // IsSaveAllowed both answer true. Disallowing saves also makes the access read-only.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // The live map, so a test can seed or inspect values without going through SetPrinterRegData.
  std::map<std::string, StoredValue>& values() { return values_; }
  std::map<std::string, StoredValue>& userValues() { return userValues_; }
  int setupSaves() const { return setupSaves_; }
  int devModeChanges() const { return devModeChanges_; }
  int setupChanges() const { return setupChanges_; }
  // Resets only what IsDevModeChanged reports; the devModeChanges count stays, so a test that
  // counts across steps compares differences.
  void ClearChanged() { changed_ = false; }

  // ---- CApiPrinterData ----
  bool IsReadOnlyAccess() override { return readOnly_ || !allowSave_; }
  bool IsSaveAllowed() override { return allowSave_; }
  const WCHAR* GetDriverDirectory() override { return driverDirectory_.c_str(); }
  const WCHAR* GetDriverName() override { return driverName_.c_str(); }
  HANDLE GetPrinterHandle() override { return printerHandle_; }
  // This name, the full name and the server name share one string, so a test cannot tell from the
  // result which of the three was asked for.
  const WCHAR* GetPrinterName() override { return printerName_.c_str(); }
  const WCHAR* GetFullPrinterName() override { return printerName_.c_str(); }
  const WCHAR* GetServerPrinterName() override { return printerName_.c_str(); }
  DWORD GetPlatform() override { return PLATFORM_NT5; }
  // Points into the byte vector of devMode_: the pointer must be fetched again after that vector
  // is resized or replaced.
  DEVMODEW* GetDevModeW() override { return hasDevMode_ ? devMode_.get() : nullptr; }
  DWORD GetDevModeSizeW() override;
  PRIVATE_SECTION_HEADER* FindPrivateDataIn(DEVMODEW* dm, WORD id, WORD subId) override;
  PRIVATE_SECTION_HEADER* GetPrivateData(WORD id, WORD subId) override;
  bool AppendPrivateData(const PRIVATE_SECTION_HEADER* section) override;
  MODEL_RECORD_HEADER* GetModelRecord(WORD type, WORD index) override;
  LONG GetModelRecordCount(WORD type) override;
  bool RemovePrivateData(WORD id, WORD subId) override;
  bool SavePrinterSetup() override;
  bool DevModeChanged() override;
  bool PrinterSetupChanged() override;
  bool IsDevModeChanged() override { return changed_; }
  PRIVATE_SECTION_HEADER* FindPrivateDataW(DEVMODEW* dm, WORD id, WORD subId) override;
  bool GetPrinterRegData(const char* name, void* buffer, DWORD* pcb) override;
  bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override;
  bool GetModuleRegistryEntry(const char* name, MODULE_REGISTRY_ENTRY* entry) override;
  bool SetModuleRegistryEntry(const char* name, const MODULE_REGISTRY_ENTRY* entry) override;
  // The stored block itself, not a copy: what a caller writes through the pointer is seen by the
  // next caller, and no change counter moves.
  PRINTER_SETUP_BLOCK* GetPrinterSetup() override { return hasSetup_ ? &setup_ : nullptr; }
  MAIN_PRIVATE_DATA* GetMainPrivateDataOf(DEVMODEW* dm) override;
  MAIN_PRIVATE_DATA* GetMainPrivateData() override;
  BYTE* GetBaseFeatures() override;
  WORD GetUserLanguage() override { return 0x0409; }
  WORD GetSelectedLanguage() override { return language_; }
  bool SelectLanguage(WORD langId) override;
  void SetFontManager(void* host) override { host_ = host; }
  void* GetFontManager() override { return host_; }
  PRIVATE_SECTION_HEADER* FindPrivateDataEx(DEVMODEW* dm, WORD id, WORD subId) override;
  PRIVATE_SECTION_HEADER* FindPrivateDataById(DEVMODEW* dm, WORD id) override;
  DEVMODEW* CreateDefaultDevMode() override;
  // Releases no memory. GetDevModeW answers null from here on, while devMode() still reaches the
  // bytes.
  void FreeDevModeW() override { hasDevMode_ = false; }
  char* CopyTextA(char* dst, const char* src) override;
  WCHAR* CopyTextW(WCHAR* dst, const WCHAR* src) override;
  WCHAR* CopyString(WCHAR* dst, const char* src, bool convert) override;
  char* CopyStringA(char* dst, const WCHAR* src, bool convert) override;
  bool SetUserReg(const char* name, const void* data, DWORD type, DWORD cb) override;
  bool GetUserReg(const char* name, void* buffer, DWORD* pcb) override;
  DWORD FindPdlRecordIndex(BYTE pdl) override;
  bool SetPrinterSetup(const PRINTER_SETUP_BLOCK* block) override;
  // The name is tested only for null; the answer tells whether the user store holds any value at
  // all.
  bool HasUserReg(const char* name) override { return name != nullptr && !userValues_.empty(); }
  bool DeleteUserReg(const char* name) override;
  DWORD GetPrivateDataSize(DEVMODEW* dm) override { return qv::privdata::UsedSize(dm); }
  void SetUniversalDriver(bool universal) override { universal_ = universal; }
  bool IsUniversalDriver() override { return universal_; }

 private:
  // Takes the map as a parameter, so one lookup can serve both values_ and userValues_.
  static bool ReadValue(const std::map<std::string, StoredValue>& from, const char* name,
                        void* buffer, DWORD* pcb);
  void RegrowDevMode();

  DevModeBuffer devMode_;
  bool hasDevMode_ = true;
  bool verifying_ = false;
  bool changed_ = false;
  PRINTER_SETUP_BLOCK setup_{};
  bool hasSetup_ = false;
  // SetModelImage replaces the whole buffer, so a pointer into the old image must not be used
  // afterwards.
  std::vector<BYTE> model_;
  std::map<std::string, StoredValue> values_;
  std::map<std::string, StoredValue> userValues_;
  bool allowSave_ = true;
  bool readOnly_ = false;
  bool universal_ = false;
  int setupSaves_ = 0;
  int devModeChanges_ = 0;
  int setupChanges_ = 0;
  // Not owned: kept as an opaque pointer for GetFontManager and never deleted here.
  void* host_ = nullptr;
  // The primary language of the user language 0x0409: 0x0409 & 0x3FF = 9.
  WORD language_ = 9;
  // Unlike the other scalars it has no initializer here, so the constructor has to set it before
  // GetPrinterHandle is called.
  HANDLE printerHandle_;
  // Ends in a backslash, so a file name can be appended directly.
  std::u16string driverDirectory_ = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";
  std::u16string driverName_ = u"Zezuzir Adur Test Driver";
  std::u16string printerName_ = u"Test Printer";
};

}  // namespace qv::testing
