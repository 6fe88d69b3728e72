// Stub bases of the interfaces: every operation answers zero, false or null and does nothing.
// Test doubles derive from them and override what a test needs; a new interface operation
// gets its stub here.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "CApiControlSet.h"
#include "CApiDeviceFonts.h"
#include "CApiFeatureSet.h"
#include "CApiFontManager.h"
#include "CApiModuleMgr.h"
#include "CApiObjects.h"
#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiRender.h"
#include "CApiUIManager.h"
#include "module_registry.h"

namespace qv::testing {

// Gives a set of printer-driver interfaces concrete bases whose methods ignore their arguments and
// return a value-initialised result, so a double can be built from the few methods a test cares
// about. The classes hold no data, so a setter leaves no trace for the matching getter. Getters
// that lead from one interface to another, such as PrintJobStubs::GetPDL, give null, and a test
// wires its own doubles together. Out-parameters are not written, so a caller reads back what it
// put there before the call. The override keyword makes the compiler reject a stub whose signature
// no longer matches its interface.
class PrinterDataStubs : public CApiPrinterData {
 public:
  // This and IsSaveAllowed both answer false, so neither can be taken as the negation of the
  // other. A double for code that tests both has to set the pair deliberately.
  bool IsReadOnlyAccess() override { return false; }
  bool IsSaveAllowed() override { return false; }
  const WCHAR* GetHelpFileName() override { return nullptr; }
  const WCHAR* GetDriverDirectory() override { return nullptr; }
  bool MakeHelpFileName(WORD /*langId*/) override { return false; }
  const WCHAR* GetDriverName() override { return nullptr; }
  // SetPrinterHandle drops its argument, so this stays null after a handle has been set.
  // OpenLocalPrinter and GetOwnHandle are just as independent; a double that models an open
  // printer overrides them together.
  HANDLE GetPrinterHandle() override { return nullptr; }
  const WCHAR* GetPrinterName() override { return nullptr; }
  const WCHAR* GetFullPrinterName() override { return nullptr; }
  const WCHAR* GetServerPrinterName() override { return nullptr; }
  DWORD GetPlatform() override { return {}; }
  // The null pointer goes with the size of 0 from GetDevModeSizeW. A double that supplies a
  // DEVMODEW should override the size too, otherwise a caller that copies by size copies 0 bytes.
  // The ANSI pair is separate and stays empty.
  DEVMODEW* GetDevModeW() override { return nullptr; }
  DEVMODEA* GetDevModeA() override { return nullptr; }
  DWORD GetDevModeSizeW() override { return {}; }
  DWORD GetDevModeSizeA() override { return {}; }
  // None of the private-data lookups forwards to another. Overriding this one leaves
  // FindPrivateDataW, FindPrivateDataEx, FindPrivateDataById and GetPrivateData answering null, so
  // a double must cover the very entry point that the tested code calls.
  PRIVATE_SECTION_HEADER* FindPrivateDataIn(DEVMODEW* /*pDevModeW*/, WORD /*id*/, WORD /*subId*/) override { return nullptr; }
  PRIVATE_SECTION_HEADER* GetPrivateData(WORD /*id*/, WORD /*subId*/) override { return nullptr; }
  bool AppendPrivateData(const PRIVATE_SECTION_HEADER* /*pSection*/) override { return false; }
  // Null here matches the count of 0 below: a loop over the records runs zero times and never asks
  // for one. If a double raises the count to 2, it must also return records for indexes 0 and 1.
  MODEL_RECORD_HEADER* GetModelRecord(WORD /*type*/, WORD /*index*/) override { return nullptr; }
  LONG GetModelRecordCount(WORD /*type*/) override { return {}; }
  bool RemovePrivateData(WORD /*id*/, WORD /*subId*/) override { return false; }
  bool BroadcastDevModeChange(BOOL /*bBroadcast*/) override { return false; }
  bool SavePrinterSetup() override { return false; }
  // DevModeChanged, PrinterSetupChanged and IsDevModeChanged are three separate operations that do
  // not consult each other. Overriding one to return true leaves the other two at false.
  bool DevModeChanged() override { return false; }
  bool PrinterSetupChanged() override { return false; }
  bool IsDevModeChanged() override { return false; }
  bool OpenLocalPrinter() override { return false; }
  void SetPrinterHandle(HANDLE /*hPrinter*/) override {}
  void CloseLocalPrinter() override {}
  DEVMODEW* GetSpoolerDevModeW() override { return nullptr; }
  DEVMODEA* GetSpoolerDevModeA() override { return nullptr; }
  PRIVATE_SECTION_HEADER* FindPrivateDataA(DEVMODEA* /*pDevModeA*/, WORD /*id*/, WORD /*subId*/) override { return nullptr; }
  PRIVATE_SECTION_HEADER* FindPrivateDataW(DEVMODEW* /*pDevModeW*/, WORD /*id*/, WORD /*subId*/) override { return nullptr; }
  // False comes back with the buffer and *pcb unchanged. If a caller passes *pcb = 4 and ignores
  // the result, it still sees 4 and may take its own buffer contents for a stored value.
  bool GetPrinterRegData(const char* /*pszValue*/, void* /*pBuffer*/, DWORD* /*pcb*/) override { return false; }
  bool SetPrinterRegData(const char* /*pszValue*/, DWORD /*dwType*/, const void* /*pData*/, DWORD /*cb*/) override { return false; }
  bool GetUserPrinterData(const char* /*pszValue*/, void* /*pBuffer*/, DWORD* /*pcb*/) override { return false; }
  bool SetUserPrinterData(const char* /*pszValue*/, DWORD /*dwType*/, const void* /*pData*/, DWORD /*cb*/, bool /*bCreate*/) override { return false; }
  // Neither this nor the other registry operations of the class reach a real registry, so a test
  // can run the calling code without changing the machine's settings.
  bool DeleteRegKeyTree(HKEY /*hRoot*/, const char* /*pszSubKey*/) override { return false; }
  bool DeleteUserPrinterKey() override { return false; }
  bool SetPrinterRegDataEx(const WCHAR* /*pszKey*/, const char* /*pszValue*/, DWORD /*dwType*/, const void* /*pData*/, DWORD /*cb*/) override { return false; }
  bool SetPrinterInfo(DWORD /*level*/, void* /*pData*/, DWORD /*command*/) override { return false; }
  bool SetPrinterInfo2(DWORD /*level*/, void* /*pData*/, DWORD /*command*/) override { return false; }
  // Profile writes are not kept: a value passed here cannot be read back through
  // GetProfileRegData, which answers false whatever was set. A round-trip test needs a double with
  // its own store behind both methods.
  bool SetProfileRegData(HKEY /*hHive*/, const char* /*pszProfile*/, const char* /*pszValue*/, DWORD /*dwType*/, const void* /*pData*/, DWORD /*cb*/, bool /*bCreate*/, bool /*bUnused*/) override { return false; }
  bool GetProfileRegData(HKEY /*hHive*/, const char* /*pszProfile*/, const char* /*pszValue*/, DWORD /*dwType*/, void* /*pBuffer*/, DWORD* /*pcb*/, bool /*bUnused*/) override { return false; }
  bool RemoveProfileRegData(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bPrefix*/) override { return false; }
  bool CopyRegToProfileData(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bPrefix*/) override { return false; }
  bool CopyProfileDataToReg(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bPrefix*/) override { return false; }
  bool ExportSettingsToFile(HKEY /*hHive*/, const char* /*pszSubKey*/, DWORD /*number*/, const char* /*pszText*/, const char* /*pszFile*/, DWORD /*dwUnused*/) override { return false; }
  bool CopyDevModeToProfileData(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bUnused*/) override { return false; }
  bool CopyProfileDataToDevMode(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bPrefix*/) override { return false; }
  bool IsPrinterDataReadOnly() override { return false; }
  bool ProfileSaveDefaultDevMode(DWORD /*mode*/) override { return false; }
  bool GetProfileDevModeA(void* /*pBuffer*/) override { return false; }
  bool GetProfileDevModeW(void* /*pBuffer*/) override { return false; }
  bool SetProfileDevModeA(const DEVMODEA* /*pDevMode*/) override { return false; }
  bool SetProfileDevModeW(const DEVMODEW* /*pDevMode*/) override { return false; }
  bool GetModuleRegistryEntry(const char* /*pszValue*/, MODULE_REGISTRY_ENTRY* /*pEntry*/) override { return false; }
  bool SetModuleRegistryEntry(const char* /*pszValue*/, const MODULE_REGISTRY_ENTRY* /*pEntry*/) override { return false; }
  // Callers of such size queries often call once for *pcbNeeded and again with a buffer. Here
  // *pcbNeeded is left alone, so after the first call it still holds the caller's starting value,
  // and only the false result tells that nothing was delivered.
  bool GetPrinterInfo(DWORD /*level*/, BYTE* /*pBuffer*/, DWORD /*cb*/, DWORD* /*pcbNeeded*/) override { return false; }
  bool GetPrinterDriverInfo(DWORD /*level*/, BYTE* /*pBuffer*/, DWORD /*cb*/, DWORD* /*pcbNeeded*/) override { return false; }
  DWORD GetAccess() override { return {}; }
  PRINTER_SETUP_BLOCK* GetPrinterSetup() override { return nullptr; }
  bool VerifyPrivateDevModeData() override { return false; }
  // The sizes and the offset are not written when these three geometry queries answer false. A
  // layout test should override all those its code reads, since a double of GetPaperSize alone
  // leaves the printable area without values.
  bool GetPrintableAreaSize(LONG* /*pcx*/, LONG* /*pcy*/, SHORT /*orientation*/) override { return false; }
  bool GetPaperSize(LONG* /*pcx*/, LONG* /*pcy*/, SHORT /*orientation*/) override { return false; }
  bool GetPrintableOffset(LONG* /*px*/, LONG* /*py*/, SHORT /*orientation*/) override { return false; }
  // The argument is not echoed: passing 2 still gives 0, which is neither DMORIENT_PORTRAIT (1)
  // nor DMORIENT_LANDSCAPE (2). Code that switches on those two values needs an override.
  SHORT GetOrientation(SHORT /*orientation*/) override { return {}; }
  MAIN_PRIVATE_DATA* GetMainPrivateDataOf(DEVMODEW* /*pDevModeW*/) override { return nullptr; }
  MAIN_PRIVATE_DATA* GetMainPrivateData() override { return nullptr; }
  // The record getters from here on return null and not an empty record, so code that reads a
  // field at an offset without a null check fails on the stub. Override each record that the
  // tested path reads.
  BYTE* GetBaseFeatures() override { return nullptr; }
  BYTE* GetDestMediaSize() override { return nullptr; }
  BYTE* GetSourceMediaSize() override { return nullptr; }
  BYTE* GetCurrentMediaType() override { return nullptr; }
  BYTE* FindMediaTypeByValue(WORD /*value*/) override { return nullptr; }
  BYTE* GetCurrentMediaSource() override { return nullptr; }
  WORD GetReassignedBin(WORD /*source*/) override { return {}; }
  BYTE* GetCurrentOutputBin() override { return nullptr; }
  BYTE* GetCurrentResolution() override { return nullptr; }
  BYTE* GetMemSizeRecord() override { return nullptr; }
  BYTE* GetMaxRamSizeRecord() override { return nullptr; }
  BYTE* GetCommandOrderRecord() override { return nullptr; }
  CApiDeviceFonts* GetDeviceFonts() override { return nullptr; }
  // The result is 0 and neither *pValue nor the text buffer is written. A caller that prints pText
  // afterwards needs to have terminated the buffer itself.
  int GetPdlCommand(WORD /*pdl*/, WORD /*group*/, DWORD /*id*/, DWORD* /*pValue*/, char* /*pText*/) override { return {}; }
  // Selecting a language reports failure and GetSelectedLanguage remains 0. The user, system and
  // resource language getters are also fixed at 0 and do not follow the selection.
  bool SelectLanguage(WORD /*langId*/) override { return false; }
  WORD GetSelectedLanguage() override { return {}; }
  WORD GetUserLanguage() override { return {}; }
  // No terminator is stored, even when cchBuffer is greater than 0, and *pKind is not set. Code
  // that uses the buffer after a result of 0 reads whatever was in it before the call.
  int GetString(WORD /*textId*/, WCHAR* /*pBuffer*/, DWORD /*cchBuffer*/, BYTE* /*pKind*/, bool /*bForceEnglish*/, DWORD /*dwUnused*/) override { return {}; }
  // The pointer is typed void* in both directions here, while ObjFontStubs::GetFontManager returns
  // a CApiFontManager*. A double that stores it has to cast back to the same type that was passed
  // in.
  void SetFontManager(void* /*pHost*/) override {}
  void* GetFontManager() override { return nullptr; }
  PRIVATE_SECTION_HEADER* FindPrivateDataEx(DEVMODEW* /*pDevMode*/, WORD /*id*/, WORD /*subId*/) override { return nullptr; }
  PRIVATE_SECTION_HEADER* FindPrivateDataById(DEVMODEW* /*pDevMode*/, WORD /*id*/) override { return nullptr; }
  SYSTEM_INFO_RECORD* GetSystemInfoText() override { return nullptr; }
  // Nothing is allocated, which is why FreeDevModeW and FreeDevModeA can be empty. A double that
  // allocates here takes over the ownership and must release the block itself, as the inherited
  // free methods would leak it.
  DEVMODEW* CreateDefaultDevMode() override { return nullptr; }
  void FreeDevModeW() override {}
  void FreeDevModeA() override {}
  BYTE FindInstalledPdl(BYTE* /*pModuleNumber*/) override { return {}; }
  char* GetRegistryPrinterName(char* /*pszName*/) override { return nullptr; }
  // Returns null and not pDst, and copies nothing. Code that chains on the result, or that reads
  // the destination afterwards, needs a double that really copies and returns the destination.
  char* CopyTextA(char* /*pDst*/, const char* /*pSrc*/) override { return nullptr; }
  WCHAR* CopyTextW(WCHAR* /*pDst*/, const WCHAR* /*pSrc*/) override { return nullptr; }
  WCHAR* CopyString(WCHAR* /*pDst*/, const char* /*pSrc*/, bool /*bConvert*/) override { return nullptr; }
  char* CopyStringA(char* /*pDst*/, const WCHAR* /*pSrc*/, bool /*bConvert*/) override { return nullptr; }
  bool IsRozirIravPort() override { return false; }
  bool SetUserReg(const char* /*pszValue*/, const void* /*pData*/, DWORD /*dwType*/, DWORD /*cb*/) override { return false; }
  bool GetUserReg(const char* /*pszValue*/, void* /*pBuffer*/, DWORD* /*pcb*/) override { return false; }
  UINT GetCodePage() override { return {}; }
  // An index of 0 cannot be told apart from a match on the first record. A test that distinguishes
  // found from not found must override this and not rely on the default.
  DWORD FindPdlRecordIndex(BYTE /*pdl*/) override { return {}; }
  bool SetPrinterSetup(const PRINTER_SETUP_BLOCK* /*pBlock*/) override { return false; }
  // The callback is not invoked, so a test can pass a null or a dummy pfnGetClass. Null comes back
  // in place of a collection.
  CApiCtrlSetCollection* LoadPlugInControlSet(PFN_GETCLASS /*pfnGetClass*/, const char* /*pszClass*/) override { return nullptr; }
  HMODULE GetResourceModule() override { return nullptr; }
  bool GetPageOrderFlag() override { return false; }
  bool GetOutputBinFlag() override { return false; }
  bool IsClusterServer() override { return false; }
  const WCHAR* GetSpoolerResourceId() override { return nullptr; }
  HANDLE GetOwnHandle() override { return nullptr; }
  bool SetPrinterRegDataOnHandle(const char* /*pszValue*/, DWORD /*dwType*/, const void* /*pData*/, DWORD /*cb*/, HANDLE /*hPrinter*/) override { return false; }
  bool CanWritePrinterData(HANDLE /*hPrinter*/) override { return false; }
  // Calling this with true does not change IsSharedSettingsMode, which stays false.
  // SetUniversalDriver and IsUniversalDriver further down behave in the same way.
  void SetSharedSettingsMode(bool /*bShared*/) override {}
  bool IsSharedSettingsMode() override { return false; }
  bool HasUserReg(const char* /*pszValue*/) override { return false; }
  bool DeleteUserReg(const char* /*pszValue*/) override { return false; }
  WORD GetSystemLanguage() override { return {}; }
  DWORD GetPrivateDataSize(DEVMODEW* /*pDevMode*/) override { return {}; }
  DWORD GetResourceLanguage() override { return {}; }
  // Answers false, and so does IsNotLocalPort, so the two defaults do not complement each other. A
  // double that describes a port should override both with opposite values if the tested code may
  // ask either question.
  bool IsLocalPort() override { return false; }
  void SetUniversalDriver(bool /*bUniversal*/) override {}
  bool IsUniversalDriver() override { return false; }
  bool UpdateUniversalModelDataFile(const char* /*pszModel*/) override { return false; }
  bool GetUniversalDriverInstalled() override { return false; }
  bool SetUniversalDriverInstalled(bool /*bInstalled*/) override { return false; }
  bool IsNotLocalPort() override { return false; }
  // Flags A and B have a getter and a setter each, yet nothing connects them: after
  // SetOptionFlagA(1) this still returns 0. Tests that check a stored flag must add the member.
  BYTE GetOptionFlagA() override { return {}; }
  void SetOptionFlagA(BYTE /*flag*/) override {}
  void SetOptionFlagB(BYTE /*flag*/) override {}
  BYTE GetOptionFlagB() override { return {}; }
  bool IsRemotePrinter() override { return false; }
  bool SetUniversalLastKnownPrinterName(const char* /*pszName*/) override { return false; }
  bool SetUniversalLastKnownPrinterPort(const char* /*pszPort*/) override { return false; }
  // The result is null and pszOut is not terminated, so the out buffer must not be used as a
  // string unless the caller filled it first.
  char* GetUniversalLastKnownPrinterName(char* /*pszOut*/) override { return nullptr; }
  char* GetUniversalLastKnownPrinterPort(char* /*pszOut*/) override { return nullptr; }
  // The universal-driver flags below come as set and get pairs without storage. Set reports false
  // and the matching get keeps answering false, so code that runs a step until its flag is set
  // will run it on every call against this stub.
  bool GetUniversalCalledOnceByApp() override { return false; }
  bool SetUniversalCalledOnceByApp(DWORD /*value*/) override { return false; }
  bool GetUniversalCalledOnceByPrintProp() override { return false; }
  bool SetUniversalCalledOnceByPrintProp(DWORD /*value*/) override { return false; }
  bool SetUniversalDeviceConfigOnce(DWORD /*value*/) override { return false; }
  bool GetUniversalDeviceConfigOnce() override { return false; }
  bool IsUpdOptionsPromptOn() override { return false; }
  bool SetUniversalDriverColorMode(DWORD /*value*/) override { return false; }
  bool GetUniversalDriverColorMode() override { return false; }
  bool SetUniversalVovarizDevice(DWORD /*value*/) override { return false; }
  bool GetUniversalVovarizDevice() override { return false; }
  // The address is not parsed and no device is contacted, so detection code runs without a
  // network. The Detected getters below are not linked to these three results.
  bool DetectDuplexer(char* /*pszAddress*/) override { return false; }
  bool DetectHardDisk(char* /*pszAddress*/) override { return false; }
  bool DetectRAMDisk(char* /*pszAddress*/) override { return false; }
  bool SetUniversalDuplexerDetected(DWORD /*value*/) override { return false; }
  bool GetUniversalDuplexerDetected() override { return false; }
  bool SetUniversalHardDiskDetected(DWORD /*value*/) override { return false; }
  bool GetUniversalHardDiskDetected() override { return false; }
  bool SetUniversalRAMDiskDetected(DWORD /*value*/) override { return false; }
  bool GetUniversalRAMDiskDetected() override { return false; }
  bool CheckUniversalMDXFile() override { return false; }
  bool GetUniversalDriverOFF() override { return false; }
  bool IsValidIPAddress(const char* /*pszAddress*/) override { return false; }
  char* GetUniversalModelName(char* /*pszOut*/) override { return nullptr; }
  // Both version questions answer false, so code with version branches takes its path for older
  // systems by default. To test a Vista branch, override IsWindows2003OrLater as well, since it
  // does not follow from this one.
  bool IsVistaOrLater() override { return false; }
  bool IsWindows2003OrLater() override { return false; }
  const char* FindUniversalModel(const char* /*pszModel*/) override { return nullptr; }
  const char* FindUniversalModelFile(const char* /*pszName*/) override { return nullptr; }
  bool SetUniversalOEMID(DWORD /*value*/) override { return false; }
  DWORD GetUniversalOEMID() override { return {}; }
  const WCHAR* GetDefaultUniversalMDXFile() override { return nullptr; }
  const WCHAR* GetModelDataFile() override { return nullptr; }
  bool IsApplicationDevMode() override { return false; }
  bool SetUserRegString(const char* /*pszKeyPath*/, const WCHAR* /*pszValue*/) override { return false; }
  // No copy is taken, so GetDevModeSnapshot is still null after a save. A comparison against the
  // snapshot needs a double that keeps one.
  DWORD SaveDevModeSnapshot() override { return {}; }
  DEVMODEW* GetDevModeSnapshot() override { return nullptr; }
  bool SetUniversalSupportedDevice(DWORD /*value*/) override { return false; }
  bool GetUniversalSupportedDevice() override { return false; }
  bool IsDevModeRepaired() override { return false; }
};

// Stands for the print job through which code reaches the output module, the renderer and the
// printer data. As those links are null here, a double usually starts by returning its own objects
// from the getters that the tested path follows.
class PrintJobStubs : public CApiPrintJob {
 public:
  // The data is dropped and FALSE is returned, which a caller may treat as a failed write. A test
  // that inspects output overrides this to append cb bytes to a buffer and return TRUE.
  BOOL WritePrinterData(const void* /*pData*/, DWORD /*cb*/) override { return {}; }
  JOB_IDENTITY* GetJobIdentity() override { return nullptr; }
  JOB_INFO_1W* GetJobInfo1() override { return nullptr; }
  JOB_INFO_2W* GetJobInfo2() override { return nullptr; }
  const WCHAR* GetDocumentName() override { return nullptr; }
  LONG GetJobValue1() override { return {}; }
  // Has no effect on GetEpsMode, which keeps returning FALSE even after SetEpsMode(TRUE).
  void SetEpsMode(BOOL /*bEps*/) override {}
  BOOL GetEpsMode() override { return {}; }
  bool IsPageTransformed() override { return false; }
  PAGE_TRANSFORM* GetPageTransform() override { return nullptr; }
  // A separate answer from PrinterDataStubs::GetPlatform. A test that sets a platform on one
  // double must set it on the other too when the code reads both.
  DWORD GetPlatform() override { return {}; }
  DWORD* GetJobOptions() override { return nullptr; }
  DWORD GetJobValue2() override { return {}; }
  void SetJobValue2(DWORD /*value*/) override {}
  // Null by default, so code that calls through the job without a check needs an override.
  // RecordingPDL can be returned here to capture the output calls that the job's user makes.
  CApiPDL* GetPDL() override { return nullptr; }
  CApiRender* GetRender() override { return nullptr; }
  CApiPrinterData* GetPrinterData() override { return nullptr; }
  FEATURESET_LIST* GetFeatureSets() override { return nullptr; }
  CApiCommonFeatureSet* GetPosterFeatureSet() override { return nullptr; }
  CApiCommonFeatureSet* GetSecurityFeatureSet() override { return nullptr; }
  CApiObjBitmap* GetPageBitmap() override { return nullptr; }
  CApiObjBitmap* GetTargetBitmap() override { return nullptr; }
  CApiObjBitmap* GetCurrentBitmap() override { return nullptr; }
  void SetTargetBitmap(CApiObjBitmap* /*pBitmap*/) override {}
  // Starts nothing: IsPageBuffering stays FALSE after this call, and PlayPageBuffer replays no
  // drawing. Tests of banding or replay need their own buffer behind all three.
  void BeginPageBuffer() override {}
  BOOL IsPageBuffering() override { return {}; }
  void PlayPageBuffer(LONG /*top*/, LONG /*bottom*/, LONG /*offset*/, DWORD /*kindMask*/) override {}
  const int* GetCallOrder() override { return nullptr; }
  // The New methods give null whatever bKeep is, so no drawing object is created and there is
  // nothing to free. A double that creates objects also has to decide who deletes them for each
  // value of bKeep.
  CApiObjBitmap* NewBitmap(bool /*bKeep*/) override { return nullptr; }
  CApiObjBrush* NewBrush(bool /*bKeep*/) override { return nullptr; }
  CApiObjFont* NewFont(bool /*bKeep*/) override { return nullptr; }
  CApiObjPath* NewPath(bool /*bKeep*/) override { return nullptr; }
  CApiObjPen* NewPen(bool /*bKeep*/) override { return nullptr; }
  CApiObjRegion* NewRegion(bool /*bKeep*/) override { return nullptr; }
  // This and WriteRegistryA are separate from the registry methods of PrinterDataStubs. Seeding
  // values in a printer-data double does not make them visible to code that reads through the job.
  bool ReadRegistryA(HKEY /*hRoot*/, const char* /*pszSubKey*/, const char* /*pszValue*/, void* /*pBuffer*/, DWORD* /*pcb*/) override { return false; }
  bool WriteRegistryA(HKEY /*hRoot*/, const char* /*pszSubKey*/, const char* /*pszValue*/, DWORD /*dwType*/, const void* /*pData*/, DWORD /*cb*/, bool /*bCreate*/) override { return false; }
  bool TakeUserValue(const char* /*pszSubKey*/, const char* /*pszValue*/, void* /*pBuffer*/, DWORD* /*pcb*/) override { return false; }
  bool TakeUserValue2(const char* /*pszSubKey*/, const char* /*pszValue*/, void* /*pBuffer*/, DWORD* /*pcb*/) override { return false; }
  // Returns nothing, unlike PrinterDataStubs::DevModeChanged, which returns a bool. The shared
  // name does not link them, and overriding one has no influence on the other.
  void DevModeChanged() override {}
  void FlushQueuedData() override {}
  void BeginTempOutput() override {}
  void EndTempOutput() override {}
  WORD GetJobWord() override { return {}; }
  PAGE_INFO_PAIR* GetPageList() override { return nullptr; }
  bool TestPageMask() override { return false; }
  BOOL FlushPrinterData() override { return {}; }
  // The flag is not kept, so IsDryRun stays false and a dry run looks like a normal one to the
  // tested code. SetOutputSuppressed and IsOutputSuppressed are in the same position.
  void SetDryRun(bool /*bDryRun*/) override {}
  bool IsDryRun() override { return false; }
  void SetJobValue1(LONG /*value*/) override {}
  void SetJobFlag(BOOL /*bFlag*/) override {}
  void SetOutputSuppressed(BYTE /*bSuppressed*/) override {}
  BYTE IsOutputSuppressed() override { return {}; }
  // Answers 0 while GetPreviewPipe stays null. A double that imitates an open pipe has to override
  // both, and StopPreviewPipe if it owns a handle.
  DWORD OpenPreviewPipe() override { return {}; }
  void StopPreviewPipe() override {}
  HANDLE GetPreviewPipe() override { return nullptr; }
};

// Describes a bitmap without handle, header, colour table or bits, with IsValid false and a stride
// of 0. These answers fit together, so a double that supplies pixels should replace all of them
// that its caller reads, not the bits alone.
class ObjBitmapStubs : public CApiObjBitmap {
 public:
  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return false; }
  int GetStride() override { return {}; }
  HPALETTE GetPalette() override { return nullptr; }
  HBITMAP CreateDIB(HDC /*hdc*/) override { return nullptr; }
  BITMAPINFO* GetBitmapInfo() override { return nullptr; }
  RGBQUAD* GetColorTable() override { return nullptr; }
  void* GetBits() override { return nullptr; }
  // The result is fixed at 0, the value of DIB_RGB_COLORS in GDI, and SetColorUsage does not alter
  // it.
  UINT GetColorUsage() override { return {}; }
  DWORD GetSourceHandle() override { return {}; }
  void SetColorUsage(UINT /*usage*/) override {}
  // The data is neither copied nor retained, so the caller may free it as soon as the call
  // returns. GetBits stays null afterwards.
  bool SetBits(const void* /*pData*/, DWORD /*cb*/, DWORD /*offset*/) override { return false; }
  bool SetFormat(LONG /*width*/, LONG /*height*/, WORD /*bitsPerPixel*/, WORD /*planes*/) override { return false; }
  bool SelectPalette(HDC /*hdc*/) override { return false; }
  // Nothing is selected into the device context, and there is no previous bitmap to restore. Null
  // is therefore also what a caller would later hand back to the context.
  HBITMAP SelectInto(HDC /*hdc*/) override { return nullptr; }
  // Returns null and not the object itself, so the result cannot be used for a chained call.
  // ObjBrushStubs::CopyFrom does the same.
  CApiObjBitmap* CopyFormat(CApiObjBitmap* /*pOther*/) override { return nullptr; }
  bool IsPageBitmap() override { return false; }
  bool SetJPEGBits(const void* /*pData*/, DWORD /*cb*/, DWORD /*offset*/) override { return false; }
  bool ReservedTrue() override { return false; }
};

// A brush that stores neither colour, pattern nor origin. The kind queries all answer false,
// including IsSolid and IsHatched together, so code that picks a path by brush kind falls through
// to its last branch unless a double chooses one.
class ObjBrushStubs : public CApiObjBrush {
 public:
  HBRUSH GetHandle() override { return nullptr; }
  LOGBRUSH* GetLogBrush() override { return nullptr; }
  void SetForeColor(DWORD /*value*/) override {}
  void SetBackColor(COLORREF /*color*/) override {}
  DWORD GetForeColor() override { return {}; }
  // Stays 0, which is black as a COLORREF, whatever SetBackColor was given.
  COLORREF GetBackColor() override { return {}; }
  bool IsRealized() override { return false; }
  bool IsColorInPalette() override { return false; }
  bool IsHatched() override { return false; }
  bool IsSolid() override { return false; }
  bool IsSpecialColor() override { return false; }
  bool IsScaledPattern() override { return false; }
  void SetPatternSize(LONG /*width*/, LONG /*height*/) override {}
  void SetPatternBitmap(CApiObjBitmap* /*pBitmap*/) override {}
  CApiObjBitmap* GetPatternBitmap() override { return nullptr; }
  void* GetPatternColors() override { return nullptr; }
  void* GetPatternBits() override { return nullptr; }
  void SetOrigin(LONG /*x*/, LONG /*y*/) override {}
  POINT* GetOrigin() override { return nullptr; }
  void MoveToBand(LONG /*y*/) override {}
  CApiObjBrush* CopyFrom(CApiObjBrush* /*pOther*/) override { return nullptr; }
  void* GetPatternDib() override { return nullptr; }
  // No memory is allocated for the requested format, so GetPatternDib, GetPatternBits and
  // GetPatternColors remain null after it. A caller that fills the new pattern must check the
  // result first.
  void* CreatePatternDib(LONG /*width*/, LONG /*height*/, WORD /*bitsPerPixel*/, WORD /*planes*/, UINT /*colorUsage*/) override { return nullptr; }
  bool HatchToPattern(LONG /*width*/, LONG /*height*/, bool /*bHalftone*/, LONG /*xRepeat*/, LONG /*yRepeat*/) override { return false; }
  bool MakeGrayPattern(LONG /*width*/, LONG /*height*/, WORD /*planes*/, WORD /*bitsPerPixel*/, UINT /*colorUsage*/) override { return false; }
  void ScaleAndHalftonePatt(FLOAT /*xScale*/, FLOAT /*yScale*/, LONG /*xRepeat*/, LONG /*yRepeat*/) override {}
  void SetBgrOrder(bool /*bBgr*/) override {}
  bool IsHatchPattern() override { return false; }
  void SetColorInPalette(bool /*bInPalette*/) override {}
};

// A path with no record and no storage. Scale, Offset, Rotate and MoveToBand accept their
// arguments but transform nothing, so a test of geometry has to record the arguments or provide
// real points.
class ObjPathStubs : public CApiObjPath {
 public:
  PATH_RECORD* GetData() override { return nullptr; }
  void* GetAppendPointer() override { return nullptr; }
  void FixedToDevice() override {}
  bool SelectIntoDC(HDC /*hdc*/) override { return false; }
  void Scale(FLOAT /*factor*/) override {}
  void Offset(LONG /*dx*/, LONG /*dy*/) override {}
  void Rotate(int /*kind*/) override {}
  void MoveToBand(LONG /*y*/) override {}
  // Fails without looking at pData, and keeps no pointer to it even when bCopy is false. The
  // caller's buffer therefore does not have to outlive the call, which a real or recording double
  // may require.
  bool SetData(DWORD /*cb*/, DWORD /*curveCount*/, DWORD /*options*/, const void* /*pData*/, bool /*bCopy*/) override { return false; }
  bool AppendData(DWORD /*cb*/, DWORD /*curveCount*/) override { return false; }
  void SetDataPointer(void* /*pData*/) override {}
};

// A region that is neither a rectangle nor a path and has no rectangles. Code that dispatches on
// IsRectangle and IsPath therefore lands in its remaining case, where it finds GetRectList null
// and GetRectCount 0.
class ObjRegionStubs : public CApiObjRegion {
 public:
  HRGN GetHandle() override { return nullptr; }
  // Returns 0 and leaves *pBounds unset. A clipping test should override this along with the shape
  // getters so that the bounds and the shape agree.
  int GetBounds(RECT* /*pBounds*/) override { return {}; }
  void Scale(FLOAT /*factor*/) override {}
  void Offset(LONG /*dx*/, LONG /*dy*/) override {}
  void MoveToBand(LONG /*y*/) override {}
  // Overriding this to true is not enough by itself: GetRectangle still returns null, so a
  // rectangular double must supply its RECT as well.
  bool IsRectangle() override { return false; }
  bool IsPath() override { return false; }
  RECT* GetRectangle() override { return nullptr; }
  RGNDATA* GetRectList() override { return nullptr; }
  PATH_RECORD* GetPathData() override { return nullptr; }
  int GetRectCount() override { return {}; }
  void PathFixedToDevice() override {}
  bool SelectPathIntoDC(HDC /*hdc*/) override { return false; }
  CApiObjPath* GetPath() override { return nullptr; }
  // The rectangles are not stored, so GetRectCount remains 0 after a call with count = 3. The
  // array can be released right after the call.
  bool SetRects(const RECT* /*pBounds*/, DWORD /*count*/, const RECT* /*pRects*/) override { return false; }
  bool SetPath(DWORD /*cb*/, DWORD /*curveCount*/, DWORD /*options*/, const void* /*pData*/) override { return false; }
  void ApplyTransform(const PAGE_TRANSFORM* /*pTransform*/) override {}
  void ReleaseHandle() override {}
  void Rotate(int /*kind*/) override {}
};

// A pen without handle, brush or dashes, whose width and style are 0 whatever the setters receive.
// The integer and float dash lists are separate getters, and DashesToInt and DashesToFloat convert
// nothing between them.
class ObjPenStubs : public CApiObjPen {
 public:
  void* Reset() override { return nullptr; }
  HPEN GetHandle() override { return nullptr; }
  HPEN GetBlackHandle() override { return nullptr; }
  LOGBRUSH* GetLogBrush() override { return nullptr; }
  DWORD GetWidth() override { return {}; }
  DWORD GetStyle() override { return {}; }
  DWORD GetHatch() override { return {}; }
  // A count of 0 goes with null from GetDashes and GetDashesFloat, so a loop over the dashes does
  // not touch the array. A double with a count of 2 must return at least two lengths.
  DWORD GetDashCount() override { return {}; }
  DWORD* GetDashes() override { return nullptr; }
  FLOAT* GetDashesFloat() override { return nullptr; }
  void SetWidth(DWORD /*width*/) override {}
  void SetWidthExact(DWORD /*width*/) override {}
  void SetStyle(DWORD /*style*/, DWORD /*hatch*/) override {}
  void ScaleWidth(FLOAT /*factor*/) override {}
  void ScaleDashes(FLOAT /*factor*/) override {}
  DWORD* DashesToInt() override { return nullptr; }
  FLOAT* DashesToFloat() override { return nullptr; }
  void SetColor(COLORREF /*color*/, CApiObjBitmap* /*pTarget*/) override {}
  COLORREF GetColor() override { return {}; }
  bool IsColorInPalette() override { return false; }
  // The lengths are not read, nor is the pointer kept when bCopy is false, so the array may be a
  // temporary here. The same holds for SetDashes.
  void SetDashesFloat(FLOAT /*factor*/, const FLOAT* /*pLengths*/, DWORD /*count*/, bool /*bCopy*/) override {}
  void SetDashes(const DWORD* /*pLengths*/, DWORD /*count*/, bool /*bCopy*/) override {}
  void SetColorRaw(COLORREF /*color*/, CApiObjBitmap* /*pTarget*/) override {}
  void SetJob(CApiPrintJob* /*pJob*/) override {}
  // The brush is neither stored nor deleted, also when bOwned is true. A test that passes true
  // against this stub still has to free the brush itself.
  void SetPatternBrush(CApiObjBrush* /*pBrush*/, bool /*bOwned*/) override {}
  CApiObjBrush* CreatePatternBrush() override { return nullptr; }
  bool HasHandle() override { return false; }
};

// A font without handle, record or font manager. Text code usually needs at least the record, and
// a double that hands out a FontManagerStubs must do so through GetFontManager, since nothing here
// creates one.
class ObjFontStubs : public CApiObjFont {
 public:
  HFONT GetHandle() override { return nullptr; }
  FONT_RECORD* GetFontRecord() override { return nullptr; }
  DWORD GetId() override { return {}; }
  // The id is discarded, so GetId keeps returning 0 and two fonts given ids 1 and 2 look identical
  // to code that compares ids.
  void SetId(DWORD /*id*/) override {}
  void CalculateXForm(LONG /*resolution*/, FLOAT /*factor*/, bool /*bRotate*/, int /*kind*/) override {}
  CApiFontManager* GetFontManager() override { return nullptr; }
};

// A module manager that knows no modules: AddModule loads nothing, and GetInterface gives null for
// each id. Code that looks up its collaborators by id needs a double that maps the ids it uses to
// objects.
class ModuleMgrStubs : public CApiModuleMgr {
 public:
  void* GetInterface(DWORD /*id*/) override { return nullptr; }
  int AddModule(const WCHAR* /*pszModulePath*/, int /*mode*/) override { return {}; }
  int RemoveModule(const WCHAR* /*pszModulePath*/, int /*mode*/) override { return {}; }
  int Reserved4() override { return {}; }
  ULONGLONG GetFileVersion(const WCHAR* /*pszPath*/) override { return {}; }
  bool IsWin9x() override { return false; }
  // PrinterDataStubs has operations with the same names and signatures. The two are independent,
  // so an entry seeded in one double is not found through the other.
  bool GetModuleRegistryEntry(const char* /*pszValue*/, MODULE_REGISTRY_ENTRY* /*pEntry*/) override { return false; }
  bool SetModuleRegistryEntry(const char* /*pszValue*/, const MODULE_REGISTRY_ENTRY* /*pEntry*/) override { return false; }
  bool RemoveModuleRegistryEntry(const char* /*pszKind*/, DWORD /*index*/) override { return false; }
  bool Reserved10() override { return false; }
  const WCHAR* GetPrinterName() override { return nullptr; }
  bool SetPrinterDataValue(const char* /*pszValue*/, DWORD /*dwType*/, const void* /*pData*/, DWORD /*cb*/) override { return false; }
  bool IsPdlListed(WORD /*pdl*/) override { return false; }
  bool IsPlugInSupported() override { return false; }
  char* CopyStringA(char* /*pDst*/, const char* /*pSrc*/) override { return nullptr; }
  WCHAR* CopyStringW(WCHAR* /*pDst*/, const WCHAR* /*pSrc*/) override { return nullptr; }
  // CopyString has two overloads, told apart by the destination type. A double that overrides only
  // one hides the other for calls made through the double's own type, unless it adds a using
  // declaration; calls through CApiModuleMgr still see both.
  char* CopyString(char* /*pDst*/, const WCHAR* /*pSrc*/, bool /*bAnsi*/) override { return nullptr; }
  WCHAR* CopyString(WCHAR* /*pDst*/, const char* /*pSrc*/, bool /*bAnsi*/) override { return nullptr; }
};

// The base of RecordingPDL, which overrides the emit calls to log them. Methods it does not
// override, such as ResetJob, EndPageFrame and WatermarkPageEvent, run the empty versions here and
// so leave no entry in its calls().
class PDLStubs : public CApiPDL {
 public:
  void SetPrintJob(CApiPrintJob* /*pJob*/) override {}
  void ResetJob() override {}
  // The index is dropped and GetIndex stays 0. RecordingPDL stores it, so SetIndex(3) followed by
  // GetIndex gives 3 there and 0 here.
  void SetIndex(int /*n*/) override {}
  int GetIndex() override { return {}; }
  // Returns 0 for each phase. RecordingPDL also returns 0 from its emit methods, so exchanging
  // this stub for the recorder adds a log without changing the answer that the driving code sees.
  int EmitStartDoc(int /*phase*/) override { return {}; }
  int EmitStartPage(int /*phase*/, int /*value*/, UINT /*flags*/) override { return {}; }
  int EmitEndPage(int /*phase*/, BYTE /*flag*/) override { return {}; }
  int EmitEndDoc(int /*phase*/) override { return {}; }
  int EmitTextOut(int /*phase*/, DRAW_TEXTOUT* /*p*/) override { return {}; }
  int EmitStretchBlt(int /*phase*/, DRAW_STRETCHBLT* /*p*/) override { return {}; }
  int EmitBitBlt(int /*phase*/, DRAW_BITBLT* /*p*/) override { return {}; }
  int EmitPatBlt(int /*phase*/, DRAW_PATBLT* /*p*/) override { return {}; }
  int EmitLineTo(int /*phase*/, DRAW_LINETO* /*p*/) override { return {}; }
  int EmitFillRect(int /*phase*/, DRAW_FILLRECT* /*p*/) override { return {}; }
  int EmitFillPath(int /*phase*/, DRAW_FILLPATH* /*p*/) override { return {}; }
  int EmitStrokePath(int /*phase*/, DRAW_STROKEPATH* /*p*/) override { return {}; }
  int EmitStrokeAndFillPath(int /*phase*/, DRAW_STROKEANDFILLPATH* /*p*/) override { return {}; }
  int EmitPassThrough(int /*phase*/, DRAW_PASSTHROUGH* /*p*/) override { return {}; }
  int DownloadVpdlFont(int /*phase*/, DRAW_FONTDOWNLOAD* /*p*/) override { return {}; }
  int EmitScanLines(int /*phase*/, DRAW_SCANLINES* /*p*/) override { return {}; }
  bool WatermarkPageEvent(int /*event*/, LONG /*left*/, LONG /*top*/, LONG /*right*/, LONG /*bottom*/, FLOAT /*scale*/, LONG /*pageNumber*/, const PAGE_INFO_PAIR* /*pPageInfo*/) override { return false; }
  bool Capability22() override { return false; }
  bool Capability23() override { return false; }
  // False here and true in RecordingPDL, as for both watermark questions below. Code that asks
  // before drawing may therefore take different paths with the plain stub and with the recorder.
  bool CanDrawPageFrame() override { return false; }
  void EndPageFrame() override {}
  bool CanDrawWatermark() override { return false; }
  void EndWatermark() override {}
  void SecurityWatermarkStartDoc() override {}
  bool SecurityWatermarkPageEvent(int /*event*/, LONG /*left*/, LONG /*top*/, LONG /*right*/, LONG /*bottom*/, FLOAT /*scale*/, LONG /*pageNumber*/, const PAGE_INFO_PAIR* /*pPageInfo*/) override { return false; }
  bool CanDrawSecurityWatermark() override { return false; }
  void EndSecurityWatermark() override {}
  bool IsColorPage() override { return false; }
};

// A renderer that draws nothing: the Render methods answer false and leave the target bitmap as it
// was. Its helpers for clipping, scaling and encoding are stubbed too, so output code that depends
// on their results needs a double with real values.
class RenderStubs : public CApiRender {
 public:
  const BYTE* SetPrintJob(CApiPrintJob* /*pJob*/) override { return nullptr; }
  void ResetJob() override {}
  // Returns null and not the renderer, so the result must not be used for chaining.
  // PDLStubs::SetIndex has the same name but returns nothing.
  CApiRender* SetIndex(int /*n*/) override { return nullptr; }
  int GetIndex() override { return {}; }
  bool RenderBitBlt(DRAW_BITBLT* /*p*/, BOOL /*bNoHalftone*/) override { return false; }
  bool RenderPatBlt(DRAW_PATBLT* /*p*/) override { return false; }
  bool RenderStretchBlt(DRAW_STRETCHBLT* /*p*/, BOOL /*bNoHalftone*/) override { return false; }
  bool RenderLineTo(DRAW_LINETO* /*p*/) override { return false; }
  bool RenderTextOut(DRAW_TEXTOUT* /*p*/) override { return false; }
  bool RenderFillRect(DRAW_FILLRECT* /*p*/) override { return false; }
  bool RenderFillPath(DRAW_FILLPATH* /*p*/) override { return false; }
  bool RenderStrokePath(DRAW_STROKEPATH* /*p*/) override { return false; }
  bool RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH* /*p*/) override { return false; }
  bool RenderScanLines(DRAW_SCANLINES* /*p*/) override { return false; }
  void SetDitherPattern(const BYTE* /*pThresholds*/, LONG /*width*/, LONG /*height*/) override {}
  void SetDitherPattern2(const BYTE* /*pThresholds*/, LONG /*width*/, LONG /*height*/) override {}
  // Null comes back and the width and height are not set, even after SetDitherPattern. Code that
  // computes a position modulo the width must check the pointer first, or it divides by its own
  // initial value.
  const BYTE* GetDitherPattern(LONG* /*pWidth*/, LONG* /*pHeight*/) override { return nullptr; }
  const BYTE* GetDitherPattern2(LONG* /*pWidth*/, LONG* /*pHeight*/) override { return nullptr; }
  void SetToneCurves(const BYTE* /*pRed*/, const BYTE* /*pGreen*/, const BYTE* /*pBlue*/) override {}
  const BYTE* GetToneCurves() override { return nullptr; }
  void SetHalftoneMethod(int /*method*/) override {}
  int GetHalftoneMethod() override { return {}; }
  bool CheckHugePathWithOneRectClip(CApiObjRegion* /*pClip*/, CApiObjPath* /*pPath*/) override { return false; }
  // Reports false and prepares no list, in line with null from GetRegionScanLines and a count of
  // 0. FreeRegionScanLines is empty, so calling it without a successful setup does no harm.
  bool SetupRegionScanLines(CApiObjRegion* /*pClip*/, CApiObjBitmap* /*pBitmap*/) override { return false; }
  RECT* GetRegionScanLines() override { return nullptr; }
  void FreeRegionScanLines() override {}
  int GetRegionScanLineCount() override { return {}; }
  // Zero rectangles, with *ppRects left as the caller had it. The count must guard the loop,
  // because the pointer may be uninitialised.
  int GetClipRects(CApiObjRegion* /*pClip*/, RECT** /*ppRects*/) override { return {}; }
  int ClassifyRectInClip(CApiObjRegion* /*pClip*/, const RECT* /*pRect*/) override { return {}; }
  RECT* GetClipRectIfCut(LONG /*x*/, LONG /*y*/, LONG /*width*/, LONG /*height*/, CApiObjRegion* /*pClip*/) override { return nullptr; }
  bool ReadBitmapPixels(LONG /*x*/, LONG /*y*/, LONG /*width*/, LONG /*height*/, LONG /*xDirection*/, LONG /*yDirection*/, CApiObjBitmap* /*pBitmap*/, BYTE* /*pOut*/) override { return false; }
  // The width and height are in-out arguments and are not swapped: an 8 by 4 pattern still reads
  // as 8 by 4 after the call, and pOut receives nothing. RotateBitmap90 behaves alike.
  int RotatePattern(BYTE* /*pBits*/, LONG* /*pWidth*/, LONG* /*pHeight*/, int /*orientation*/, BYTE* /*pOut*/) override { return {}; }
  int GetRgb16Layout(DWORD /*compression*/, const DWORD* /*pMasks*/) override { return {}; }
  int GetRgb32Layout(DWORD /*compression*/, const DWORD* /*pMasks*/) override { return {}; }
  int ScaleAndDitherImage(const BYTE* /*pSrc*/, BYTE* /*pDst*/, LONG /*xSrc*/, LONG /*ySrc*/, LONG /*xDst*/, LONG /*yDst*/, LONG /*cxSrc*/, LONG /*cySrc*/, LONG /*cxDst*/, LONG /*cyDst*/, LONG /*srcStride*/, LONG /*dstStride*/, const void* /*pSrcColors*/, int /*srcBitsPerPixel*/, int /*xPhase*/, int /*yPhase*/, LONG /*srcRows*/, LONG /*dstRows*/, DWORD /*srcCompression*/, bool /*bToneCurve*/) override { return {}; }
  int ScaleAndDitherBitmap(CApiObjBitmap* /*pSrc*/, LONG /*xSrc*/, LONG /*ySrc*/, LONG /*cxSrc*/, LONG /*cySrc*/, LONG /*xDst*/, LONG /*yDst*/, LONG /*cxDst*/, LONG /*cyDst*/, const RECT* /*pClip*/, BYTE* /*pOut*/, LONG /*outStride*/, bool /*bToneCurve*/) override { return {}; }
  // A length of 0 means that no bytes were put into pOut. Code that picks the shortest of several
  // encodings would choose this one with an empty result, so a compression test must override the
  // encoders it compares.
  LONG EncodeRunLength(const BYTE* /*pData*/, LONG /*length*/, BYTE* /*pOut*/) override { return {}; }
  LONG EncodePackBits(const BYTE* /*pData*/, LONG /*length*/, BYTE* /*pOut*/) override { return {}; }
  LONG EncodeDeltaRow(const BYTE* /*pRow*/, const BYTE* /*pSeed*/, DWORD /*length*/, BYTE* /*pOut*/) override { return {}; }
  CApiObjBitmap* WidenPatternBitmap(CApiObjBitmap* /*pPattern*/, LONG /*width*/, LONG /*height*/) override { return nullptr; }
  // Nothing is released. A double whose WidenPatternBitmap allocates a bitmap has to override this
  // too, or the bitmap leaks.
  CApiObjBitmap* ReleaseWidenedPattern(CApiObjBitmap* /*pBitmap*/) override { return nullptr; }
  bool FillBitmapRows(CApiObjBitmap* /*pBitmap*/, BYTE /*value*/, LONG /*width*/, LONG /*rows*/) override { return false; }
  void OffsetScanLines(PATH_RECORD* /*pRecords*/, LONG /*dx*/, LONG /*dy*/) override {}
  DWORD MakeMaskRop(DWORD /*ropIndex*/) override { return {}; }
  int ExtractScanBits(int /*bitsPerPixel*/, LONG /*firstPixel*/, LONG /*lastPixel*/, const BYTE* /*pSrcRow*/, BYTE* /*pOut*/, LONG /*cbOut*/) override { return {}; }
  int RotateBitmap90(const BYTE* /*pBits*/, LONG* /*pWidth*/, LONG* /*pHeight*/, int /*bitsPerPixel*/, BYTE* /*pOut*/, int /*direction*/) override { return {}; }
  void InitDCTEncoder(LONG /*columns*/, LONG /*rows*/, int /*components*/, const BYTE* /*pHSamples*/, const BYTE* /*pVSamples*/, const BYTE* const* /*ppQuantTables*/, FLOAT /*qFactor*/, LONG /*reserved1*/, LONG /*reserved2*/, BYTE /*colorTransform*/) override {}
  // Returns 0 without setting *pcbNeeded, so a caller that sizes its buffer from that value must
  // have initialised it.
  LONG DCTEncode(const BYTE* /*pSamples*/, LONG /*length*/, BYTE* /*pOut*/, LONG /*cbOut*/, LONG* /*pcbNeeded*/) override { return {}; }
  // The vector is neither cleared nor extended. If it held 10 bytes before the call, it still
  // holds those 10 after the false result.
  bool DCTEncodeRows(const BYTE* /*pRows*/, LONG /*rows*/, std::vector<BYTE>* /*pOut*/) override { return false; }
};

// Over any interface derived from CApiFeatureSet (a watermark, a secure-print set ...), so that
// a double of it stubs the common operations here and adds only its own.
template <class Base = CApiFeatureSet>
class FeatureSetStubsOf : public Base {
 public:
  // These overrides sit on a template parameter as base, so the compiler checks them against Base
  // only when the template is instantiated. Base must be default constructible, since no
  // constructor is forwarded. Pure operations that Base adds beyond those stubbed here stay pure,
  // and the double has to implement them before it can be created.
  void SetPrintJob(CApiPrintJob* /*pJob*/) override {}
  void ResetJob() override {}
  void SetIndex(int /*n*/) override {}
  int GetIndex() override { return {}; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  // False for each kind, so code that searches a list of feature sets by kind passes over this
  // one. A double that should be found compares the argument with its own kind.
  bool IsKind(int /*kind*/) override { return false; }
  // The event methods return 0 in each phase, the same value that PDLStubs gives for its emit
  // calls. A double that needs to influence the caller returns its own value for the phase it is
  // interested in.
  int StartDoc(int /*phase*/) override { return {}; }
  int StartPage(int /*phase*/, int /*value*/, UINT /*flags*/) override { return {}; }
  int EndPage(int /*phase*/, BYTE /*insertedBlank*/) override { return {}; }
  int EndDoc(int /*phase*/) override { return {}; }
  int TextOut(int /*phase*/, DRAW_TEXTOUT* /*p*/) override { return {}; }
  int StretchBlt(int /*phase*/, DRAW_STRETCHBLT* /*p*/) override { return {}; }
  int BitBlt(int /*phase*/, DRAW_BITBLT* /*p*/) override { return {}; }
  int PatBlt(int /*phase*/, DRAW_PATBLT* /*p*/) override { return {}; }
  int LineTo(int /*phase*/, DRAW_LINETO* /*p*/) override { return {}; }
  int FillRect(int /*phase*/, DRAW_FILLRECT* /*p*/) override { return {}; }
  int FillPath(int /*phase*/, DRAW_FILLPATH* /*p*/) override { return {}; }
  int StrokePath(int /*phase*/, DRAW_STROKEPATH* /*p*/) override { return {}; }
  int StrokeAndFillPath(int /*phase*/, DRAW_STROKEANDFILLPATH* /*p*/) override { return {}; }
  int PassThrough(int /*phase*/, DRAW_PASSTHROUGH* /*p*/) override { return {}; }
  int DownloadVpdlFont(int /*phase*/, DRAW_FONTDOWNLOAD* /*p*/) override { return {}; }
  int ScanLines(int /*phase*/, DRAW_SCANLINES* /*p*/) override { return {}; }
};
using FeatureSetStubs = FeatureSetStubsOf<>;

// A property-sheet manager without windows: its HWND getters give null and its tab ids are 0.
// Control-set code can be run against it without a user interface as long as it accepts null
// windows.
class UIManagerStubs : public CApiUIManager {
 public:
  int InitPropertyPage(HWND /*hPage*/, int /*pageIndex*/, bool /*bPageFlag*/) override { return {}; }
  void PostPageChanged() override {}
  int RebindPrinterData() override { return {}; }
  // The notification goes nowhere, and pSender is not used. To test that modules inform each
  // other, a double has to pass the code on to its own collections.
  int NotifyOtherModules(int /*code*/, CApiCtrlSetCollection* /*pSender*/) override { return {}; }
  int RefreshPrivateDevMode() override { return {}; }
  // Answers false, so a test of a successful close must override it. ControlSetStubs::CanClose is
  // false as well and would have to change with it if the code asks both.
  bool CanClose() override { return false; }
  bool ShowGroupDialog(HWND /*hOwner*/, int /*groupId*/) override { return false; }
  CApiPrinterData* GetPrinterData() override { return nullptr; }
  HICON GetPageIcon(int /*pageIndex*/, int /*ignored*/, BYTE* /*pFlag*/) override { return nullptr; }
  HWND GetSheetWindow() override { return nullptr; }
  HWND GetPanelButton() override { return nullptr; }
  HWND GetNotifyWindow() override { return nullptr; }
  HWND GetProfileButton() override { return nullptr; }
  // Fixed at 0, as SetPanelFlag does not store its argument.
  BYTE GetPanelFlag() override { return {}; }
  void SetPanelFlag(BYTE /*flag*/) override {}
  int GetActiveTabId() override { return {}; }
  int GetActiveMainTabId() override { return {}; }
  HWND GetActiveProfileButton() override { return nullptr; }
  HWND GetActiveAboutButton() override { return nullptr; }
  HWND GetActiveProfileButton2() override { return nullptr; }
  HWND GetActiveAboutButton2() override { return nullptr; }
  BYTE IsCommandRunning() override { return {}; }
  HANDLE GetPrinterHandle() override { return nullptr; }
  int GetSheetKind() override { return {}; }
  void SetModalFlag(BYTE /*flag*/) override {}
  BYTE GetPageFlag() override { return {}; }
  int GetCreateFlags() override { return {}; }
  // An index of 0 is also what the first page would have, so the default cannot show that a tab
  // was not found.
  int GetPageIndexOfTab(int /*titleId*/) override { return {}; }
  // pData is not filled and the result is 0. A caller that queries a setting keeps the value it
  // had in its variable, for example a default assigned before the call.
  int QueryControlSets(int /*id*/, void* /*pData*/, int /*size*/) override { return {}; }
  int SetControlSets(int /*id*/, void* /*pData*/, int /*size*/) override { return {}; }
  int NotifyModalDialog(int /*pageOrTitle*/, bool /*bEnded*/) override { return {}; }
};

// One page of settings with no name, size, icon or window. It forgets its page index, state flag
// and collection, so a test that places a control set and then asks where it is needs members for
// these.
class ControlSetStubs : public CApiControlSet {
 public:
  int GetInterfaceLevel() override { return {}; }
  int GetSortOrder() override { return {}; }
  int GetTitleId() override { return {}; }
  int GetSubId() override { return {}; }
  const WCHAR* GetName() override { return nullptr; }
  // Returns null and not pSize, and leaves the structure unfilled. Code that reads the size
  // through the returned pointer needs an override; GetNominalSize is the same.
  SIZE* GetPageSize(SIZE* /*pSize*/) override { return nullptr; }
  SIZE* GetNominalSize(SIZE* /*pSize*/) override { return nullptr; }
  void SetPosition(LONG /*x*/, LONG /*y*/) override {}
  void SetPageIndex(int /*pageIndex*/, int /*screen*/) override {}
  int GetPageIndex() override { return {}; }
  int GetPagePosition() override { return {}; }
  HICON GetIcon(BYTE* /*pFlag*/) override { return nullptr; }
  bool OnGroupFlag(bool /*bOk*/) override { return false; }
  bool IsPageEnabled(void* /*pObject*/) override { return false; }
  bool ShowPage(HWND /*hParent*/) override { return false; }
  void OnSetActive() override {}
  // False here and from OnApply may read as a refusal. A double for a test that moves between
  // pages or applies settings should return true from the one that is called.
  bool OnKillActive() override { return false; }
  int OnReset() override { return {}; }
  bool OnApply() override { return false; }
  // The link back to the collection is not kept, so GetCollection stays null after it. A double
  // that notifies its siblings must store the pointer.
  void SetCollection(CApiCtrlSetCollection* /*pCollection*/) override {}
  CApiCtrlSetCollection* GetCollection() override { return nullptr; }
  // This interface stub has no getter for the printer data, so the pointer passed here is lost
  // unless a double saves it.
  void BindPrinterData(CApiPrinterData* /*pPrinterData*/) override {}
  void OnNotify(int /*code*/) override {}
  bool IsPlugIn() override { return false; }
  void SetStateFlag(BYTE /*flag*/) override {}
  BYTE GetStateFlag() override { return {}; }
  int GetDataById(int /*id*/, void* /*pData*/, int /*qualifier*/) override { return {}; }
  int SetDataById(int /*id*/, void* /*pData*/, int /*qualifier*/) override { return {}; }
  bool CanClose() override { return false; }
  bool OnUnlockButton(HWND /*hControl*/) override { return false; }
  void OnHostDialogEnd() override {}
  void OnHostDialogBegin() override {}
};

// The container that links control sets to the UI manager and the printer data. Both setters drop
// their pointers and the getters stay null, so a double that joins these parts must keep them
// itself.
class CtrlSetCollectionStubs : public CApiCtrlSetCollection {
 public:
  void SetModuleIndex(int /*n*/) override {}
  int GetModuleIndex() override { return {}; }
  // Zero for each value of sheetFlags, which matches null from GetControlSet. A double that
  // returns 1 here must return a control set for index 0 under the same flags.
  int GetControlSetCount(int /*sheetFlags*/) override { return {}; }
  void SetUIManager(CApiUIManager* /*pManager*/) override {}
  CApiControlSet* GetControlSet(int /*index*/, int /*sheetFlags*/) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return nullptr; }
  void SetPrinterData(CApiPrinterData* /*pPrinterData*/) override {}
  CApiPrinterData* GetPrinterData() override { return nullptr; }
  // Checks and repairs nothing: the printer data passed to this and the three methods below is
  // left unmodified, so a test sees only the changes made by its own code.
  void CheckPrivateData(CApiPrinterData* /*pPrinterData*/) override {}
  void VerifyPrivateData(CApiPrinterData* /*pPrinterData*/) override {}
  void AdjustPrinterSetup(CApiPrinterData* /*pPrinterData*/) override {}
  void DevModeChanged(CApiPrinterData* /*pPrinterData*/) override {}
  void PrivateDataChanged(int /*code*/) override {}
  void InvalidateDevMode() override {}
  void Reserved15() override {}
  void NotifyControlSets(int /*value*/) override {}
  // pTarget is not written, so a test that converts settings sees the target as it was before the
  // call, with nothing taken over from pSource.
  void ConvertPrivateData(CApiPrinterData* /*pPrinterData*/, DEVMODEW* /*pSource*/, DEVMODEW* /*pTarget*/) override {}
  void Reserved18() override {}
};

// A font manager without a selected font: Attach does not remember its argument, so the metrics
// and glyph queries answer 0 or null for any font. Layout tests usually override the widths and
// metrics that they calculate with.
class FontManagerStubs : public CApiFontManager {
 public:
  void Attach(CApiObjFont* /*pFont*/) override {}
  void Reset() override {}
  const WCHAR* CollectChars(const WCHAR* /*pText*/, CApiObjFont* /*pFont*/) override { return nullptr; }
  // The glyph methods answer 0, which differs from GDI_ERROR in GDI. Code that tests only for that
  // value goes on with a size of 0, and neither pBuffer nor pMetrics of the methods below is
  // filled.
  DWORD GetGlyphOutlines(const WCHAR* /*pChars*/, DWORD /*count*/, UINT /*format*/) override { return {}; }
  DWORD GetGlyphOutline(const WCHAR* /*pText*/, const MAT2* /*pMatrix*/, UINT /*format*/) override { return {}; }
  DWORD GetGlyphDataSizeByIndex(const WCHAR* /*pGlyphs*/, CApiObjFont* /*pFont*/) override { return {}; }
  DWORD GetGlyphDataSize(const WCHAR* /*pChars*/, DWORD /*count*/, bool /*bVertical*/) override { return {}; }
  DWORD GetGlyphData(WCHAR /*ch*/, void* /*pBuffer*/, DWORD /*cb*/, GLYPHMETRICS* /*pMetrics*/, UINT /*format*/) override { return {}; }
  DWORD GetGlyphDataXform(WCHAR /*ch*/, void* /*pBuffer*/, DWORD /*cb*/, GLYPHMETRICS* /*pMetrics*/, const MAT2* /*pMatrix*/, UINT /*format*/) override { return {}; }
  DWORD TextToBitmap(WCHAR /*ch*/, void* /*pBuffer*/, DWORD /*cb*/, GLYPHMETRICS* /*pMetrics*/) override { return {}; }
  DWORD GetTrueTypeGlyph(WCHAR /*ch*/, bool /*bVertical*/, void* /*pBuffer*/) override { return {}; }
  DWORD GetTrueTypeGlyphByIndex(WORD /*glyph*/, void* /*pBuffer*/) override { return {}; }
  // Each character maps to 0, the missing-glyph index in TrueType fonts, so all characters share
  // one glyph here. A test that tells glyphs apart needs a mapping.
  WORD GetGlyphIndex(WCHAR /*ch*/) override { return {}; }
  WORD GetVerticalGlyph(WORD /*glyph*/) override { return {}; }
  DWORD GetFontData(DWORD /*table*/, DWORD /*offset*/, void* /*pBuffer*/, DWORD /*cb*/) override { return {}; }
  TEXTMETRICW* GetTextMetricW() override { return nullptr; }
  TEXTMETRICA* GetTextMetricA() override { return nullptr; }
  // The value 0 equals TA_LEFT combined with TA_TOP in GDI, so code that tests the alignment bits
  // sees none of them set.
  UINT GetTextAlign() override { return {}; }
  // The width array is left unset, so a caller that sums widths after ignoring the false result
  // adds up its own initial values. For characters 65 to 67 a double has to write last - first + 1
  // = 3 entries.
  bool GetCharABCWidths(UINT /*first*/, UINT /*last*/, ABC* /*pWidths*/) override { return false; }
  bool GetCharWidth(UINT /*first*/, UINT /*last*/, LONG* /*pWidths*/) override { return false; }
  bool GetCharWidthFloat(UINT /*first*/, UINT /*last*/, FLOAT* /*pWidths*/) override { return false; }
  DWORD GetKerningPairs(DWORD /*count*/, KERNINGPAIR* /*pPairs*/) override { return {}; }
  UINT GetOutlineTextMetricsW(UINT /*cb*/, void* /*pBuffer*/) override { return {}; }
  UINT GetOutlineTextMetricsA(UINT /*cb*/, void* /*pBuffer*/) override { return {}; }
  DWORD GetFontLanguageInfo() override { return {}; }
  int GetTextFaceW(int /*cch*/, WCHAR* /*pBuffer*/) override { return {}; }
  int GetTextFaceA(int /*cch*/, char* /*pBuffer*/) override { return {}; }
  WORD GetOs2CodePage() override { return {}; }
  // The value 0 equals CP_ACP in Win32. It is independent of GetOs2CodePage and of
  // PrinterDataStubs::GetCodePage, which are also 0.
  UINT GetCodePage() override { return {}; }
  BYTE GetCharSet() override { return {}; }
  bool IsSimulatedBold() override { return false; }
  bool IsSimulatedBoldRotated() override { return false; }
  DWORD TextRunToBitmap(const WCHAR* /*pText*/, DWORD /*count*/, void* /*pBuffer*/, DWORD /*cb*/, GLYPHMETRICS* /*pMetrics*/) override { return {}; }
};

// A device font table with no entries. The getters accept any index without a range check and
// return null or 0, and since they do not share a table, a double has to override each column that
// its caller reads.
class DeviceFontsStubs : public CApiDeviceFonts {
 public:
  // With 0 fonts, a loop over the table ends before it calls GetFontEntry. A double that reports 3
  // must answer for indexes 0 to 2 in the getters in use.
  DWORD GetFontCount() override { return {}; }
  const BYTE* GetFontEntry(DWORD /*i*/) override { return nullptr; }
  const BYTE* GetFontMetrics(DWORD /*i*/) override { return nullptr; }
  const BYTE* GetFontBlock12(DWORD /*i*/) override { return nullptr; }
  const BYTE* GetFontBlock20(DWORD /*i*/) override { return nullptr; }
  const BYTE* GetFontBlock28(DWORD /*i*/) override { return nullptr; }
  const BYTE* GetFontBlock36(DWORD /*i*/) override { return nullptr; }
  const char* GetFontText48(DWORD /*i*/) override { return nullptr; }
  WORD GetFontValue44(DWORD /*i*/) override { return {}; }
  const BYTE* GetFontBlock56(DWORD /*i*/) override { return nullptr; }
  const BYTE* GetFontBlock64(DWORD /*i*/) override { return nullptr; }
  WORD GetFontValue68(DWORD /*i*/) override { return {}; }
  const BYTE* GetFontBlock72(DWORD /*i*/) override { return nullptr; }
  WORD GetFontTextLength(DWORD /*i*/) override { return {}; }
  WORD GetFontValue84(DWORD /*i*/) override { return {}; }
  const BYTE* GetFontBlock80(DWORD /*i*/) override { return nullptr; }
  const BYTE* GetSharedBlock(DWORD /*i*/) override { return nullptr; }
  BYTE GetFontByte(DWORD /*i*/) override { return {}; }
  // Not computed from the entries: if a double makes GetFontValue84 return 7, this still answers 0
  // until it is overridden too.
  WORD GetMaxValue84() override { return {}; }
  WORD GetMaxSharedValue() override { return {}; }
  const BYTE* GetSharedTable() override { return nullptr; }
  // False also when a double supplies fonts, as it does not look at GetFontCount. Code that asks
  // this first will skip the fonts unless it is overridden.
  bool IsUsable() override { return false; }
};

}  // namespace qv::testing
