// CPrinterData: the one object through which every component reaches one printer: its spooler
// handles and names, the driver directory, its values and per-user copies, its DEVMODE and the
// chain of private sections. Bound once by Setup (or JwSetup); used by one thread at a time.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CApiDeviceFonts.h"
#include "CApiPrinterData.h"
#include "platform/registry.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace qv::devmode {
struct PrinterDataState;
struct PrinterDataStateDeleter {
  void operator()(PrinterDataState* p) const;
};
}  // namespace qv::devmode

class CPrinterData : public CApiPrinterData {
 public:
  CPrinterData();
  ~CPrinterData() override;
  CPrinterData(const CPrinterData&) = delete;
  CPrinterData& operator=(const CPrinterData&) = delete;

  // Binds the object to a printer; a given handle is adopted, not owned. At least one of handle
  // and name. bReserved has no effect.
  bool Setup(HANDLE hSetPrinter, const WCHAR* szSetPrinterName, DWORD dwPlatform, bool bUseAllAccess,
             bool bAllowSave, DWORD dwAccess, bool bReserved);
  // The lighter binding of the DEVMODE conversion service: PRINTER_INFO_5, no platform 3.
  bool JwSetup(HANDLE hSetPrinter, const WCHAR* szSetPrinterName, DWORD dwPlatform, bool bUseAllAccess,
               bool bAllowSave, DWORD dwAccess, bool bReserved);

  // Replaces the current DEVMODEW with a copy (dmSize + dmDriverExtra bytes); null frees it.
  bool SetCurrentDevModeW(const DEVMODEW* pDevMode);
  // Private sections may be appended or removed only while this is set (the DEVMODE check).
  void SetVerifying(bool bVerifying) { m_bVerifying = bVerifying; }
  // The allow-save flag of Setup, changed when a cached object is handed to another caller.
  void SetAllowSave(bool bAllowSave) { m_bAllowSave = bAllowSave; }

  // The user key name of the printer: "SOFTWARE\Zezuzir Adur\" + this name holds per-user values.
  std::string UserKeyName();
  bool IsWindowsXPOrLater();
  bool IsWindows7OrLater();
  bool IsGuiLockSet();
  // Finds, compiles when stale, reads and indexes the model description; false when none.
  bool LoadModelData();
  // The first entry of the model's MEM_SIZE record, 0 without one.
  WORD GetStandardMemorySize();
  // False without a model; false for a Japanese-only model when the user language is another.
  bool IsSupportedLanguageModel();
  bool IsJobRetentionModel();

  // Universal mode beyond the interface: picks and stores the model file for a model (the
  // path also kept in the object, replaced by the next call), the communities of the stored
  // SNMP settings ("public" where none), the clean-up of left-over preview bitmaps at an
  // upgrade, and the port (and server) of the printer information.
  std::string GetUniversalModelDataFile(const char* pszModel);
  // For a client of a shared printer: the listed model's file made in the user's own folder
  // under the temporary folder (the path), the family's bare default name when the list is
  // missing, null when the model is not listed or its file cannot be made. The family comes
  // from "UniversalOEMID"; the text lasts until the next call.
  const char* GetUniversalClientModelDataFile(const char* pszModel);
  void LoadSnmpCommunities(std::string& read, std::string& write);
  void RemoveBitmap_31();
  std::string PrinterPortName(std::string* server);
  // Whether the model is listed as supported; records "UniversalSupportedDevice".
  bool FindSupportedUniversalModel(const WCHAR* pszModel);

  // The setup block beyond the interface: a new default from the model (NULL without one),
  // reset (read or create again, then save), the check of an older block, the raw stored value,
  // the older layout of the builds named by the previous build code, the upgrade to 288.
  PRINTER_SETUP_BLOCK* CreateDefaultSetup();
  bool ResetPrinterSetup();
  bool VerifyPrinterSetup();
  bool JwReadPrinterSetup(void* pBuffer, DWORD* pcb);
  bool ReadPrinterSetupRemapped(void* pBuffer, DWORD* pcb);
  bool UpgradeSetup();
  // Four characters: the build code of the driver this printer had before its upgrade, as
  // UpgradePrinter records it (GetBuildCode); the setup-block upgrade reads it.
  void SetPreviousBuildCode(const WCHAR* pszCode);
  void SetFlag(bool b) { m_bFlag = b; }
  bool IsFlagSet() const { return m_bFlag; }
  void SetSecondFlag(bool b) { m_bSecondFlag = b; }
  bool IsSecondFlagSet() const { return m_bSecondFlag; }

  // Module records and the modules' collections (CPrinterDataDevMode.cpp).
  bool LoadControlSets();
  void ReleaseControlSets();
  bool VerifyInstalledModuleData();
  bool RegisterPlugInSupport();
  bool VerifyDriverInstalled();
  bool InstallDriverData();
  bool UpgradePrinter();
  bool JwClearModuleReg(const char* pszKind);
  static ULONGLONG GetFileVersion(const char* pszPath);
  bool RegisterBidiInstallPath();
  bool WriteMachineValue(const char* pszKeyPath, const char* pszValue, DWORD dwType, const void* pData, DWORD cb);
  void MarkWatermarkListOrder();
  void MarkSecurityPackageListOrder();
  const WCHAR* GetBuildCode();
  bool IsModuleWriteFailed();
  size_t ControlSetCount();

  // Profiles kept in the printer's driver data (CPrinterDataProfiles.cpp): the application
  // links, stored DEVMODEs fitted onto the current layout, stored output bins.
  bool FindApplicationProfile(const char* pszModulePath);
  DWORD GetApplicationProfileNumber() const { return m_appProfileNumber; }
  const std::string& GetApplicationProfileName() const { return m_appProfileName; }
  bool LoadDevModeFromValue(const char* pszValue);
  // Rebuilds a stored DEVMODE of cbStored readable bytes on the default layout; empty when there
  // is no default DEVMODE.
  std::vector<BYTE> FitStoredDevMode(const BYTE* pStored, size_t cbStored);
  bool SaveAppDefaultDevMode(std::vector<BYTE>& stored, DWORD number);
  void ResolveStoredOutputBin(DEVMODEW* pDevMode);
  // The linked profile's DEVMODE of the running program as the current one; false (and the
  // current DEVMODE left empty) when the program has no link or its profile cannot be read.
  bool LoadApplicationDevMode();
  bool BuildOutputBinTable();
  void MarkEnabledOutputBins();
  BYTE* GetCurrentEntryCodeRecord();
  int FindEnabledOutputBin(int kind, WORD* pValue, int code);
  // The first section of that id within cb readable bytes of a DEVMODE; null when none.
  static PRIVATE_SECTION_HEADER* FindSectionById(DEVMODEW* pDevMode, size_t cb, WORD id);
  // Where a numbered copy finds a section it lacks (the user-interface manager's answer: size
  // with no buffer, then the data); unset, such a section keeps the current content.
  using SectionQuery = std::function<int(int id, void* pData, int cb)>;
  void SetSectionQuery(SectionQuery query) { m_sectionQuery = std::move(query); }

  // DEVMODE life cycle (CPrinterDataDevMode.cpp).
  bool LoadDevMode();
  bool FixDevMode();
  bool FixDevMode(const DEVMODEW* pDevIn);
  bool FixPrivateDevModeW();
  bool ConvertPrivateData(const DEVMODEW* pSource, DEVMODEW* pTarget);
  bool SetPrivateData(const DEVMODEW* pDevModeW);
  // Replaces the private part of the current DEVMODEW by cb bytes, then verifies the sections.
  bool SetPrivateData(const BYTE* pBytes, DWORD cb);
  // pDevIn is a caller's DEVMODE of cbIn readable bytes (checked before use).
  int ProcessDevMode(const DEVMODEW* pDevIn, size_t cbIn, DEVMODEW* pDevOut, DWORD cbOut, DWORD fMode, bool bCopyPrivate);
  DWORD JwCDMConvertDevMode(const DEVMODEW* pdmIn, size_t cbIn, DEVMODEW* pdmOut, DWORD* pcbNeeded);
  DWORD GetDefaultDevModeSize();
  bool CheckResolution();
  BYTE* BuildCustomMediaSize(bool bDestination, LONG width, LONG length, LONG k);
  // The destination or source custom record of a size in tenths of a millimetre, made anew
  // unless it already has that size; null without a setup block or BASE_FEATURES.
  BYTE* CustomSizeRecord(bool bDestination, LONG width, LONG length);
  // "JwCPSCount": the number of stored sizes, 0 when missing or negative.
  LONG StoredSizeCount();
  WORD FindMediaSizeIndex(WORD paperValue);

  bool IsReadOnlyAccess() override;
  bool IsSaveAllowed() override;
  const WCHAR* GetHelpFileName() override;
  const WCHAR* GetDriverDirectory() override;
  bool MakeHelpFileName(WORD langId) override;
  const WCHAR* GetDriverName() override;
  HANDLE GetPrinterHandle() override;
  const WCHAR* GetPrinterName() override;
  const WCHAR* GetFullPrinterName() override;
  const WCHAR* GetServerPrinterName() override;
  DWORD GetPlatform() override;
  DEVMODEW* GetDevModeW() override;
  DEVMODEA* GetDevModeA() override;
  DWORD GetDevModeSizeW() override;
  DWORD GetDevModeSizeA() override;
  PRIVATE_SECTION_HEADER* FindPrivateDataIn(DEVMODEW* pDevModeW, WORD id, WORD subId) override;
  PRIVATE_SECTION_HEADER* GetPrivateData(WORD id, WORD subId) override;
  bool AppendPrivateData(const PRIVATE_SECTION_HEADER* pSection) override;
  MODEL_RECORD_HEADER* GetModelRecord(WORD type, WORD index) override;
  LONG GetModelRecordCount(WORD type) override;
  bool RemovePrivateData(WORD id, WORD subId) override;
  bool BroadcastDevModeChange(BOOL bBroadcast) override;
  bool SavePrinterSetup() override;
  bool DevModeChanged() override;
  bool PrinterSetupChanged() override;
  bool IsDevModeChanged() override;
  bool OpenLocalPrinter() override;
  void SetPrinterHandle(HANDLE hPrinter) override;
  void CloseLocalPrinter() override;
  DEVMODEW* GetSpoolerDevModeW() override;
  DEVMODEA* GetSpoolerDevModeA() override;
  PRIVATE_SECTION_HEADER* FindPrivateDataA(DEVMODEA* pDevModeA, WORD id, WORD subId) override;
  PRIVATE_SECTION_HEADER* FindPrivateDataW(DEVMODEW* pDevModeW, WORD id, WORD subId) override;
  bool GetPrinterRegData(const char* pszValue, void* pBuffer, DWORD* pcb) override;
  bool SetPrinterRegData(const char* pszValue, DWORD dwType, const void* pData, DWORD cb) override;
  bool GetUserPrinterData(const char* pszValue, void* pBuffer, DWORD* pcb) override;
  bool SetUserPrinterData(const char* pszValue, DWORD dwType, const void* pData, DWORD cb, bool bCreate) override;
  bool DeleteRegKeyTree(HKEY hRoot, const char* pszSubKey) override;
  bool DeleteUserPrinterKey() override;
  bool SetPrinterRegDataEx(const WCHAR* pszKey, const char* pszValue, DWORD dwType, const void* pData, DWORD cb) override;
  bool SetPrinterInfo(DWORD level, void* pData, DWORD command) override;
  bool SetPrinterInfo2(DWORD level, void* pData, DWORD command) override;
  bool SetProfileRegData(HKEY hHive, const char* pszProfile, const char* pszValue, DWORD dwType, const void* pData, DWORD cb, bool bCreate, bool bUnused) override;
  bool GetProfileRegData(HKEY hHive, const char* pszProfile, const char* pszValue, DWORD dwType, void* pBuffer, DWORD* pcb, bool bUnused) override;
  bool RemoveProfileRegData(HKEY hHive, const char* pszProfile, bool bPrefix) override;
  bool CopyRegToProfileData(HKEY hHive, const char* pszProfile, bool bPrefix) override;
  bool CopyProfileDataToReg(HKEY hHive, const char* pszProfile, bool bPrefix) override;
  bool ExportSettingsToFile(HKEY hHive, const char* pszSubKey, DWORD number, const char* pszText, const char* pszFile, DWORD dwUnused) override;
  bool CopyDevModeToProfileData(HKEY hHive, const char* pszProfile, bool bUnused) override;
  bool CopyProfileDataToDevMode(HKEY hHive, const char* pszProfile, bool bPrefix) override;
  bool IsPrinterDataReadOnly() override;
  bool ProfileSaveDefaultDevMode(DWORD mode) override;
  bool GetProfileDevModeA(void* pBuffer) override;
  bool GetProfileDevModeW(void* pBuffer) override;
  bool SetProfileDevModeA(const DEVMODEA* pDevMode) override;
  bool SetProfileDevModeW(const DEVMODEW* pDevMode) override;
  bool GetModuleRegistryEntry(const char* pszValue, MODULE_REGISTRY_ENTRY* pEntry) override;
  bool SetModuleRegistryEntry(const char* pszValue, const MODULE_REGISTRY_ENTRY* pEntry) override;
  bool GetPrinterInfo(DWORD level, BYTE* pBuffer, DWORD cb, DWORD* pcbNeeded) override;
  bool GetPrinterDriverInfo(DWORD level, BYTE* pBuffer, DWORD cb, DWORD* pcbNeeded) override;
  DWORD GetAccess() override;
  PRINTER_SETUP_BLOCK* GetPrinterSetup() override;
  bool VerifyPrivateDevModeData() override;
  bool GetPrintableAreaSize(LONG* pcx, LONG* pcy, SHORT orientation) override;
  bool GetPaperSize(LONG* pcx, LONG* pcy, SHORT orientation) override;
  bool GetPrintableOffset(LONG* px, LONG* py, SHORT orientation) override;
  SHORT GetOrientation(SHORT orientation) override;
  MAIN_PRIVATE_DATA* GetMainPrivateDataOf(DEVMODEW* pDevModeW) override;
  MAIN_PRIVATE_DATA* GetMainPrivateData() override;
  BYTE* GetBaseFeatures() override;
  BYTE* GetDestMediaSize() override;
  BYTE* GetSourceMediaSize() override;
  BYTE* GetCurrentMediaType() override;
  BYTE* FindMediaTypeByValue(WORD value) override;
  BYTE* GetCurrentMediaSource() override;
  WORD GetReassignedBin(WORD source) override;
  BYTE* GetCurrentOutputBin() override;
  BYTE* GetCurrentResolution() override;
  BYTE* GetMemSizeRecord() override;
  BYTE* GetMaxRamSizeRecord() override;
  BYTE* GetCommandOrderRecord() override;
  CApiDeviceFonts* GetDeviceFonts() override;
  int GetPdlCommand(WORD pdl, WORD group, DWORD id, DWORD* pValue, char* pText) override;
  bool SelectLanguage(WORD langId) override;
  WORD GetSelectedLanguage() override;
  WORD GetUserLanguage() override;
  int GetString(WORD textId, WCHAR* pBuffer, DWORD cchBuffer, BYTE* pKind, bool bForceEnglish, DWORD dwUnused) override;
  void SetFontManager(void* pHost) override;
  void* GetFontManager() override;
  PRIVATE_SECTION_HEADER* FindPrivateDataEx(DEVMODEW* pDevMode, WORD id, WORD subId) override;
  PRIVATE_SECTION_HEADER* FindPrivateDataById(DEVMODEW* pDevMode, WORD id) override;
  SYSTEM_INFO_RECORD* GetSystemInfoText() override;
  DEVMODEW* CreateDefaultDevMode() override;
  void FreeDevModeW() override;
  void FreeDevModeA() override;
  BYTE FindInstalledPdl(BYTE* pModuleNumber) override;
  char* GetRegistryPrinterName(char* pszName) override;
  char* CopyTextA(char* pDst, const char* pSrc) override;
  WCHAR* CopyTextW(WCHAR* pDst, const WCHAR* pSrc) override;
  WCHAR* CopyString(WCHAR* pDst, const char* pSrc, bool bConvert) override;
  char* CopyStringA(char* pDst, const WCHAR* pSrc, bool bConvert) override;
  bool IsRozirIravPort() override;
  bool SetUserReg(const char* pszValue, const void* pData, DWORD dwType, DWORD cb) override;
  bool GetUserReg(const char* pszValue, void* pBuffer, DWORD* pcb) override;
  UINT GetCodePage() override;
  DWORD FindPdlRecordIndex(BYTE pdl) override;
  bool SetPrinterSetup(const PRINTER_SETUP_BLOCK* pBlock) override;
  CApiCtrlSetCollection* LoadPlugInControlSet(PFN_GETCLASS pfnGetClass, const char* pszClass) override;
  HMODULE GetResourceModule() override;
  bool GetPageOrderFlag() override;
  bool GetOutputBinFlag() override;
  bool IsClusterServer() override;
  const WCHAR* GetSpoolerResourceId() override;
  HANDLE GetOwnHandle() override;
  bool SetPrinterRegDataOnHandle(const char* pszValue, DWORD dwType, const void* pData, DWORD cb, HANDLE hPrinter) override;
  bool CanWritePrinterData(HANDLE hPrinter) override;
  void SetSharedSettingsMode(bool bShared) override;
  bool IsSharedSettingsMode() override;
  bool HasUserReg(const char* pszValue) override;
  bool DeleteUserReg(const char* pszValue) override;
  WORD GetSystemLanguage() override;
  DWORD GetPrivateDataSize(DEVMODEW* pDevMode) override;
  DWORD GetResourceLanguage() override;
  bool IsLocalPort() override;
  void SetUniversalDriver(bool bUniversal) override;
  bool IsUniversalDriver() override;
  bool UpdateUniversalModelDataFile(const char* pszModel) override;
  bool GetUniversalDriverInstalled() override;
  bool SetUniversalDriverInstalled(bool bInstalled) override;
  bool IsNotLocalPort() override;
  BYTE GetOptionFlagA() override;
  void SetOptionFlagA(BYTE flag) override;
  void SetOptionFlagB(BYTE flag) override;
  BYTE GetOptionFlagB() override;
  bool IsRemotePrinter() override;
  bool SetUniversalLastKnownPrinterName(const char* pszName) override;
  bool SetUniversalLastKnownPrinterPort(const char* pszPort) override;
  char* GetUniversalLastKnownPrinterName(char* pszOut) override;
  char* GetUniversalLastKnownPrinterPort(char* pszOut) override;
  bool GetUniversalCalledOnceByApp() override;
  bool SetUniversalCalledOnceByApp(DWORD value) override;
  bool GetUniversalCalledOnceByPrintProp() override;
  bool SetUniversalCalledOnceByPrintProp(DWORD value) override;
  bool SetUniversalDeviceConfigOnce(DWORD value) override;
  bool GetUniversalDeviceConfigOnce() override;
  bool IsUpdOptionsPromptOn() override;
  bool SetUniversalDriverColorMode(DWORD value) override;
  bool GetUniversalDriverColorMode() override;
  bool SetUniversalVovarizDevice(DWORD value) override;
  bool GetUniversalVovarizDevice() override;
  bool DetectDuplexer(char* pszAddress) override;
  bool DetectHardDisk(char* pszAddress) override;
  bool DetectRAMDisk(char* pszAddress) override;
  bool SetUniversalDuplexerDetected(DWORD value) override;
  bool GetUniversalDuplexerDetected() override;
  bool SetUniversalHardDiskDetected(DWORD value) override;
  bool GetUniversalHardDiskDetected() override;
  bool SetUniversalRAMDiskDetected(DWORD value) override;
  bool GetUniversalRAMDiskDetected() override;
  bool CheckUniversalMDXFile() override;
  bool GetUniversalDriverOFF() override;
  bool IsValidIPAddress(const char* pszAddress) override;
  char* GetUniversalModelName(char* pszOut) override;
  bool IsVistaOrLater() override;
  bool IsWindows2003OrLater() override;
  const char* FindUniversalModel(const char* pszModel) override;
  const char* FindUniversalModelFile(const char* pszName) override;
  bool SetUniversalOEMID(DWORD value) override;
  DWORD GetUniversalOEMID() override;
  const WCHAR* GetDefaultUniversalMDXFile() override;
  const WCHAR* GetModelDataFile() override;
  bool IsApplicationDevMode() override;
  bool SetUserRegString(const char* pszKeyPath, const WCHAR* pszValue) override;
  DWORD SaveDevModeSnapshot() override;
  DEVMODEW* GetDevModeSnapshot() override;
  bool SetUniversalSupportedDevice(DWORD value) override;
  bool GetUniversalSupportedDevice() override;
  bool IsDevModeRepaired() override;

 private:
  // Opens m_hPrinter when it is not open yet; false when that fails.
  bool EnsureHandle();
  bool OpenWithFallback(HANDLE* phPrinter);
  std::string NarrowPrinterName() const;
  LSTATUS OpenUserKey(REGSAM sam, bool create, HKEY* phKey);
  std::string UserPrinterDataPath();
  bool ReadPrinterInfo2(std::vector<BYTE>& buffer);
  // Universal values: an absent, short or unreadable DWORD reads 0, an absent text empty.
  DWORD ReadUniversalDword(const char* pszValue);
  bool WriteUniversalDword(const char* pszValue, DWORD value);
  std::u16string ReadUniversalText(const char* pszValue);
  std::u16string ReadUniversalTextLong(const char* pszValue);
  bool WriteUniversalText(const char* pszValue, const std::u16string& text);
  char* CopyUniversalText(const char* pszValue, char* pszOut);
  // The model file of a remote printer in universal mode: the stored file's name in this
  // driver directory when it can be read, else the client's copy of the device's model, else
  // the family's default.
  std::string RemoteUniversalModelFile(const std::string& current);
  std::string LocalUniversalModelFile(const std::string& current);
  void ApplyApplicationColor(const std::vector<BYTE>& in);
  // The family's model list of this driver directory; false when the driver information
  // cannot be read.
  bool UniversalListReadable();
  bool ProbeSnmp(char* pszAddress, const char* pszValue, const std::array<const char*, 3>& objects,
                 const std::function<bool(const std::array<BYTE, 3>&)>& detected);
  void ForgetDevMode();
  // After a change of the wide DEVMODE's private part: an ANSI copy, when one exists, is made
  // again from it, in its own storage when the size is kept, so a copy handed out earlier shows
  // the change.
  void RebuildDevModeA();
  static bool IsWin9x();

  // Model records: the image from the first record on, and per type the offsets of its
  // records in file order (types 0 to 22), indexed once at load.
  BYTE* MediaSizeRecord(WORD position);
  void CountRegionalSizes();
  bool EnsureModel();
  std::vector<BYTE> m_modelImage;
  std::vector<std::vector<DWORD>> m_recordsByType;
  bool m_bModelLoaded = false;
  int m_regionalPosition = -1;
  int m_regionalCount = 0;
  BYTE* m_pBaseFeatures = nullptr;
  BYTE* m_pMemSize = nullptr;
  BYTE* m_pMaxRamSize = nullptr;
  BYTE* m_pCommandOrder = nullptr;

  // The setup block, read on first use; per-user copy when the printer data is read-only.
  // The stored setup block, its passwords restored from their sealed value.
  bool ReadStoredSetup(std::vector<BYTE>& block);
  // A value of the setup's place: the per-user copy or the printer's data.
  bool ReadSetupValue(const char* name, std::vector<BYTE>& value);
  bool UsesPerUserCopy();
  bool BuildDefaultSetup(std::vector<BYTE>& out);
  bool RemapOldSetup(const std::vector<BYTE>& old, std::vector<BYTE>& out);
  void ApplySetupFixups(DWORD storedVersion);
  bool MigrateSettingsLock();
  // Bits 8-10 of the options and lock word from "QvTabOptions" and "QvQPDefault".
  DWORD TabOptionBits();
  std::vector<BYTE> m_setup;

  HANDLE m_hPrinter = nullptr;
  HANDLE m_hOwnPrinter = nullptr;
  bool m_bOwnHandleTried = false;
  std::u16string m_printerName;
  std::u16string m_fullPrinterName;
  std::u16string m_serverPrinterName;
  std::u16string m_driverName;
  std::u16string m_driverDirectory;
  std::u16string m_helpFileName;
  std::string m_helpFileNameA;
  std::u16string m_modelDataFile;
  std::u16string m_spoolerResourceId;
  DWORD m_dwAccess = 0;
  DWORD m_dwPlatform = 0;

  std::vector<BYTE> m_devModeW;
  std::vector<BYTE> m_devModeA;
  PRIVATE_SECTION_HEADER* m_pMainSection = nullptr;

  void* m_pFontManager = nullptr;

  bool m_bChanged = false;
  bool m_bVerifying = false;
  bool m_bUseAllAccess = false;
  bool m_bAllowSave = false;
  bool m_bOwnHandle = false;
  bool m_bLimitedAccess = false;
  bool m_bShared = false;
  bool m_bFlag = false;
  bool m_bSecondFlag = false;
  bool m_bUniversal = false;
  bool m_bUniversalInstalled = false;
  std::u16string m_universalModelName;
  // The universal model file to load instead of the driver's own, when one was chosen.
  std::u16string m_universalModelFile;
  std::string m_universalMdxResult;
  std::string m_universalClientResult;
  std::string m_universalPrefix;
  std::string m_universalFileName;
  BYTE m_optionFlagA = 0;
  BYTE m_optionFlagB = 0;
  bool m_bWindows2003OrLater = false;
  bool m_bApplicationDevMode = false;
  DWORD m_dwResourceLanguage = 9;

  // Texts and help names: the text tables, the resource libraries they point into (loaded on
  // first use and kept for the object's life), the language of the loaded table.
  std::u16string ResourceLibraryPath(const char16_t* pszFile);
  WORD RequestLanguage(bool bForceEnglish);
  bool LoadResourceLibrary();
  bool LoadTextTables(WORD language);
  void LoadOEMResource();
  void SetHelpFileName(const std::u16string& name);
  std::unique_ptr<CResourceModule> m_resourceSource;
  std::unique_ptr<CResourceModule> m_brandSource;
  CResourceManager m_texts;
  WORD m_wStringsLanguage = 9;
  bool m_bResourceLoadFailed = false;

  // Profiles: the linked application profile and the model's output bins with their
  // enabled flags.
  std::string ProfileDriverDataKey();
  std::string ProfileSubKey(const char* pszProfile);
  bool ProfilePerUser();
  bool ReadProfileValue(const char* pszValue, std::vector<BYTE>& out, bool perUser, HANDLE hPrinter);
  bool WriteProfileValue(const char* pszValue, const void* pData, DWORD cb, bool perUser, HANDLE hPrinter);
  DWORD m_appProfileNumber = 0;
  std::string m_appProfileName;
  DWORD m_appProfileCount = 0;
  struct OutputBinEntry {
    const BYTE* record;
    bool enabled;
  };
  std::vector<OutputBinEntry> m_outputBins;
  SectionQuery m_sectionQuery;

  // Made on first request, owned; deleted first by the destructor.
  std::unique_ptr<CApiDeviceFonts> m_pDeviceFonts;

  // DEVMODE life cycle, collections and paper selection (CPrinterDataDevMode.cpp).
  qv::devmode::PrinterDataState& DevState();
  DEVMODEW* LoadOrCreateDevModeW();
  std::vector<BYTE> BuildDefaultDevModeBytes();
  std::string DefaultDevModeKey();
  void ApplyTrueTypeRule(DEVMODEW* dm, size_t total);
  void ApplyMarginOverride(BYTE* mediaSize, WORD paperValue);
  void CopyGeometry(const BYTE* mediaSize, bool bDestination);
  bool NotifyCollections(int what);
  std::unique_ptr<qv::devmode::PrinterDataState, qv::devmode::PrinterDataStateDeleter> m_pDevState;
};
