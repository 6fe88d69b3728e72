// CDriverControl: the settings object. Reads and changes every driver setting of one printer by
// its numeric id (setting_ids.h) against one DEVMODE, the printer's setup block and its compiled
// model description; behind the exported settings API and the plug-in utility interface.
//
// Ownership: the object owns what it loaded itself (driver information, its own DEVMODE copy,
// the model reader, the bin tables, a setup block it read from printer data). A DEVMODE or a
// printer-data object handed in stays the caller's; changes go straight into them.
// Saving the settings as the printer's defaults applies what this handle changed in its own
// copies onto the stored DEVMODE and setup block, read in the same store transaction, so that
// two handles saving different settings keep both; where both changed one byte, the later save
// wins it. Handed-in copies are saved whole.
// Data blocks of the dispatchers are 32-bit little-endian fields at the offsets of the id's
// layout; the caller sizes them. Used by one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "ModelDataFile.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/types.h"
#include "printer_setup.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "setting_ids.h"

struct JWPD_DEVICE_CAPS {
  DWORD dwFlags;  // bits 0-1: 3 colour, 1 monochrome; bit 2 booklet
  CHAR szText[260];
  CHAR szDriverName[260];
};
static_assert(sizeof(JWPD_DEVICE_CAPS) == 524);
static_assert(offsetof(JWPD_DEVICE_CAPS, szText) == 4);
static_assert(offsetof(JWPD_DEVICE_CAPS, szDriverName) == 264);

#pragma pack(push, 1)
struct JOB_ACCOUNT_ENTRY {
  CHAR szCode[9];
  CHAR szName[33];
  BYTE reserved[6];
};
static_assert(sizeof(JOB_ACCOUNT_ENTRY) == 48);

struct USER_ID_ENTRY {
  CHAR szUserId[65];
  CHAR szUserName[65];
  CHAR szPassword[129];
  BYTE reserved[5];
};
static_assert(sizeof(USER_ID_ENTRY) == 264);
static_assert(offsetof(USER_ID_ENTRY, szPassword) == 130);

struct USER_BOX_ENTRY {
  WCHAR szBoxName[65];
  WCHAR szOwner[129];
  CHAR szBoxNumber[5];
  CHAR szPassword[17];
  BYTE bPasswordRequired;
  BYTE bShared;
  BYTE bCreatedAtPrint;
  BYTE reserved;
};
static_assert(sizeof(USER_BOX_ENTRY) == 414);
static_assert(offsetof(USER_BOX_ENTRY, szBoxNumber) == 388);
static_assert(offsetof(USER_BOX_ENTRY, szPassword) == 393);
static_assert(offsetof(USER_BOX_ENTRY, bPasswordRequired) == 410);

struct JWPD_SNMP_SETTINGS {
  LONG version;  // 1 v1/v2c, 2 v3
  WCHAR readCommunity[33];
  WCHAR writeCommunity[33];
  WCHAR userName[33];
  WCHAR password[33];
  LONG authentication;  // 0 off, 1 MD5, 2 SHA1
  LONG encryption;      // 0 off, 1 DES, 2 AES
};
static_assert(sizeof(JWPD_SNMP_SETTINGS) == 276);
static_assert(offsetof(JWPD_SNMP_SETTINGS, writeCommunity) == 70);
static_assert(offsetof(JWPD_SNMP_SETTINGS, password) == 202);
static_assert(offsetof(JWPD_SNMP_SETTINGS, authentication) == 268);
#pragma pack(pop)

// Lists of the three list ids: which printer-data values hold them and how entries are keyed.
struct DriverControlList;

class CDriverControl {
 public:
  CDriverControl();
  ~CDriverControl();
  CDriverControl(const CDriverControl&) = delete;
  CDriverControl& operator=(const CDriverControl&) = delete;

  // ---- life cycle and printer data (CDriverControl.cpp)
  BOOL Initialize(HANDLE printer, DEVMODEW* devMode, CApiPrinterData* printerData);
  BOOL Setup();
  BOOL SavePrinterSetupToRegistry();
  BOOL SaveSettingsAsDefault();
  // PRINTER_INFO_2W in `buffer`; null without a printer or on failure.
  PRINTER_INFO_2W* GetPrinterInfo(HANDLE printer, std::vector<BYTE>& buffer);
  std::vector<BYTE> GetPrinterDefaultDevMode();
  // The value's bytes (empty: absent or size 0); false when an argument is missing.
  bool LoadRegDataMem(HANDLE printer, const char* name, DWORD* type, std::vector<BYTE>& data);
  BOOL SaveRegData(HANDLE printer, const char* name, DWORD type, const void* data, DWORD size);
  BOOL RemoveRegData(HANDLE printer, const char* name);
  BOOL GetPrinterRegDW(HANDLE printer, DWORD* value, const char* name);
  void SetLastError(const char* name, DWORD code);
  DWORD GetLastError(char* buffer) const;
  BOOL LoadResourceDlls();
  BOOL LoadLangIDResource(WORD languageId);
  BOOL GetLocalizedString(BYTE* block);
  // Owner of the handle: set when the settings object opened it itself.
  void SetOwnsPrinter(bool owns) { m_ownsPrinter = owns; }

  // ---- the two dispatchers (DriverControlDispatch.cpp)
  BOOL DispatchSet(DWORD id, BYTE* block);
  BOOL DispatchGet(DWORD id, BYTE* block);

  // ---- paper, layout and output (DriverControlPaper.cpp)
  BOOL GetMediaIdxByDMPAPER(LONG paper, LONG* index);
  BOOL canFeedMedia(LONG paper);
  BOOL RecalcJobBuffered();
  void ClearInserts();
  const MD_OUTPUT_BIN_ENTRY* FindOutputBin(LONG number, LONG value);
  BOOL SetSeparationHelper();
  BOOL IsSeparationRotateAvailable();
  BOOL IsSeparationRotateAvailableByModel();
  BOOL SetPaperSize(LONG paper, LONG length, LONG width);
  BOOL GetPageSize(BYTE* block);
  BOOL SetPrintSize(LONG paper);
  BOOL GetPrintSize(BYTE* block);
  BOOL SetCopies(LONG copies);
  BOOL GetCopies(BYTE* block);
  BOOL SetOrientation(LONG orientation);
  BOOL GetOrientation(BYTE* block);
  BOOL SetRotated(bool rotated);
  BOOL GetRotated(BYTE* block);
  BOOL SetInputBin(LONG source);
  BOOL GetInputBin(BYTE* block);
  BOOL SetMediaType(LONG type);
  BOOL GetMediaType(BYTE* block);
  BOOL SetCoverMode(const BYTE* block);
  BOOL GetCoverMode(BYTE* block);
  BOOL SetPageInsert(const BYTE* block);
  BOOL GetPageInsert(BYTE* block);
  BOOL SetOhpInsert(const BYTE* block);
  BOOL GetOhpInsert(BYTE* block);
  BOOL SetNUP(LONG pages, bool border, DWORD order);
  BOOL GetNUP(BYTE* block);
  BOOL SetScaling(LONG percent);
  BOOL GetScaling(BYTE* block);
  BOOL SetDuplex(LONG duplex);
  BOOL GetDuplex(BYTE* block);
  BOOL SetBooklet(LONG kind);
  BOOL GetBooklet(BYTE* block);
  BOOL SetGutter(FLOAT first, FLOAT second, bool flag);
  BOOL GetGutter(BYTE* block);
  BOOL SetPoster(const BYTE* block);
  BOOL GetPoster(BYTE* block);
  BOOL SetOutputBin(LONG number, LONG value);
  BOOL GetOutputBin(BYTE* block);
  BOOL SetMailBox(bool on, LONG number);
  BOOL GetMailBox(BYTE* block);
  BOOL SetFinish(bool collate, LONG separation, bool third);
  BOOL GetFinish(BYTE* block);
  BOOL SetStaple(bool on, LONG position);
  BOOL GetStaple(BYTE* block);
  BOOL SetPunch(bool on, LONG kind);
  BOOL GetPunch(BYTE* block);
  BOOL SetSeparation(LONG separation);
  BOOL GetSeparation(BYTE* block);
  BOOL GetDeviceCaps(BYTE* block);

  // ---- job, modules and spooling (DriverControlJob.cpp)
  BOOL SetJobStorage(LONG mode);
  BOOL GetJobStorage(BYTE* block);
  BOOL SetJobnameSetting(LONG value);
  BOOL GetJobnameSetting(BYTE* block);
  BOOL SetJobnameAppnameCheck(bool on);
  BOOL GetJobnameAppnameCheck(BYTE* block);
  BOOL SetJobnameCustomString(const char* text);
  BOOL GetJobnameCustomString(BYTE* block);
  BOOL SetJobnameOverwrite(LONG value);
  BOOL GetJobnameOverwrite(BYTE* block);
  BOOL SetProEpiEnable(LONG value);
  BOOL GetProEpiEnable(BYTE* block);
  BOOL SetWMarkSelection(const BYTE* block);
  BOOL GetWMarkSelection(BYTE* block);
  BOOL SetSWMarkSelection(const BYTE* block);
  BOOL GetSWMarkSelection(BYTE* block);
  BOOL SetEMFSpooling(bool on);
  BOOL GetEMFSpooling(BYTE* block);
  BOOL SetStatusMonitor(bool on);
  BOOL GetStatusMonitor(BYTE* block);
  BOOL SetMemory();
  BOOL GetMemory(BYTE* block);
  BOOL SetRAM();
  BOOL GetRam(BYTE* block);

  // ---- output language, quality and colour (DriverControlQuality.cpp)
  BOOL SetPrintQuality(LONG quality, bool flag, LONG mode);
  BOOL GetPrintQuality(BYTE* block);
  BOOL SetGrayscale(LONG first, LONG second);
  BOOL GetGrayscale(BYTE* block);
  BOOL SetImageFont(LONG value);
  BOOL GetImageFont(BYTE* block);
  BOOL SetImageOptimization(LONG value);
  BOOL GetImageOptimization(BYTE* block);
  BOOL SetImageOption(DWORD bits);
  BOOL GetImageOption(BYTE* block);
  BOOL SetHalftoneUseDefault(bool on);
  BOOL GetHalftoneUseDefault(BYTE* block);
  BOOL SetScreenSettings(FLOAT frequency, LONG flag, FLOAT angle, LONG shape);
  BOOL GetScreenSettings(BYTE* block);
  BOOL SetAccurateScreen(bool on);
  BOOL GetAccurateScreen(BYTE* block);
  BOOL SetSameShape(bool on);
  BOOL GetSameShape(BYTE* block);
  BOOL SetColorMode(LONG mode, DWORD flags);
  BOOL GetColorMode(BYTE* block);
  BOOL SetColorCorrect(LONG kind, LONG intent);
  BOOL GetColorCorrect(BYTE* block);
  BOOL SetColorAdj(LONG selection);
  BOOL GetColorAdj(BYTE* block);
  BOOL SetColorReprod(LONG value);
  BOOL GetColorReprod(BYTE* block);
  BOOL SetPdl(LONG code);
  BOOL GetPdl(BYTE* block);
  BOOL SetGDIMode(bool on);
  BOOL GetGDIMode(BYTE* block);
  BOOL SetPdlOptions(const BYTE* block);
  BOOL GetPdlOptions(BYTE* block);
  BOOL SetDisableFaceUpReverse(bool on);
  BOOL GetDisableFaceUpReverse(BYTE* block);
  BOOL SetIgnoreAppCollate(bool on);
  BOOL GetIgnoreAppCollate(BYTE* block);
  BOOL SetCombineSourceMedia(bool on);
  BOOL GetCombineSourceMedia(BYTE* block);
  BOOL SetResetCompatibility();
  BOOL GetResetCompatibility();
  BOOL SetBinReassignList(const BYTE* block);
  BOOL GetBinReassignList(BYTE* block);
  BOOL GetMediaSizeCount(BYTE* block);
  BOOL GetMediaTable(BYTE* block);
  BOOL GetOutputBinCount(BYTE* block);
  BOOL GetOutputBinTable(BYTE* block);
  BOOL GetJobLanguage(BYTE* block);
  BOOL GetBaseFeaturesSize(BYTE* block);
  BOOL GetBaseFeatures(BYTE* block);
  BOOL GetOutputBinTableExt(BYTE* block);
  BOOL GetMediaTableExt(BYTE* block);
  BOOL GetPdlList(BYTE* block);
  BOOL GetInputBinCount(BYTE* block);
  BOOL GetInputBinTable(BYTE* block);
  BOOL GetLanguageList(BYTE* block);

  // ---- locks and passwords (DriverControlLocks.cpp)
  BOOL IsAdminSettingsLocked();
  BOOL IsSettingGUILocked(DWORD mask);
  BOOL TempUnlockAdminSettings(const char* password);
  BOOL TempUnlockGUILock(const char* password);
  BOOL SetAdminPassword(const char* password);
  BOOL CheckAdminPassword(const char* password);
  BOOL SetGuiLockPassword(const char* password);
  BOOL CheckGuiLockPassword(const char* password);
  BOOL SetLockSecuritySettings(DWORD mask);
  BOOL GetLockSecuritySettings(BYTE* block);
  // One group (mask bit 0x02 to 0x80) under the operation's own name.
  BOOL SetLockGroup(const char* name, DWORD maskBit, bool on);
  BOOL GetLockGroup(const char* name, DWORD maskBit, BYTE* block);
  BOOL SetMonoUILockdown(bool on);
  BOOL GetMonoUILockdown(BYTE* block);

  // ---- login, accounting and lists (DriverControlLogin.cpp, DriverControlLists.cpp)
  BOOL SetJobAccounting(const BYTE* block);
  BOOL GetJobAccounting(BYTE* block);
  BOOL GetJobAccountingCode(BYTE* block);
  BOOL SetJobAccountingCode();
  BOOL SetJobAccountingSpecificAccountID(const char* code);
  BOOL GetJobAccountingSpecificAccountID(BYTE* block);
  BOOL SetUserLogin(const BYTE* block);
  BOOL GetUserLogin(BYTE* block);
  BOOL GetUserLoginCode(BYTE* block);
  BOOL SetUserLoginCode();
  BOOL SetUserLoginSpecificUsername(const char* name);
  BOOL GetUserLoginSpecificUsername(BYTE* block);
  BOOL SetUserLoginSpecificPassword(const char* password);
  BOOL GetUserLoginSpecificPassword(BYTE* block);
  BOOL SetQuickPrintTab(DWORD flags);
  BOOL GetQuickPrintTab(BYTE* block);
  BOOL SetAssociateProfile(bool on);
  BOOL GetAssociateProfile(BYTE* block);
  BOOL SetJobAccountingList(const BYTE* block);
  BOOL GetJobAccountingList(BYTE* block);
  BOOL SetJobAccountingItemAdd(const BYTE* block);
  BOOL GetJobAccountingItemAdd(BYTE* block);
  BOOL SetJobAccountingItemDel(const BYTE* block);
  BOOL GetJobAccountingItemDel();
  BOOL SetUserLoginList(const BYTE* block);
  BOOL GetUserLoginList(BYTE* block);
  BOOL SetUserLoginItemAdd(const BYTE* block);
  BOOL GetUserLoginItemAdd(BYTE* block);
  BOOL SetUserLoginItemDel(const BYTE* block);
  BOOL GetUserLoginItemDel();
  BOOL SetCustomBoxList(const BYTE* block);
  BOOL GetCustomBoxList(BYTE* block);
  BOOL SetCustomBoxItemAdd(const BYTE* block);
  BOOL GetCustomBoxItemAdd(BYTE* block);
  BOOL SetCustomBoxItemDel(const BYTE* block);
  BOOL GetCustomBoxItemDel();

  // ---- device and network (DriverControlDevice.cpp)
  BOOL GetDeviceCount(BYTE* block);
  BOOL SetDeviceCount();
  BOOL GetDeviceInfo(BYTE* block);
  BOOL SetDeviceInfo();
  BOOL GetDeviceInfoTable(BYTE* block);
  BOOL SetDeviceInfoTable();
  BOOL GetDeviceEnableList(BYTE* block);
  BOOL SetDeviceEnableList(DWORD list);
  BOOL SetDeviceCheckboxID(LONG descriptionId, LONG textId);
  BOOL GetDeviceCheckboxID(BYTE* block);
  BOOL GetDeviceIDUIStatus(BYTE* block);
  BOOL SetColorPageCount(bool on);
  BOOL GetColorPageCount(BYTE* block);
  BOOL SetSNMPSettings(const BYTE* block);
  BOOL GetSNMPSettings(BYTE* block);
  BOOL CanUseSNMPSettings();
  BOOL SetPrintPreview(bool on);
  BOOL GetPrintPreview(BYTE* block);
  BOOL SetSendAppName(bool on);
  BOOL GetSendAppName(BYTE* block);
  BOOL SetUsername(const char* text);
  BOOL GetUsername(BYTE* block);
  BOOL SetDepartment(const char* text);
  BOOL GetDepartment(BYTE* block);
  BOOL SetUnits(DWORD units);
  BOOL GetUnits(BYTE* block);
  BOOL SetLanguage(DWORD language);
  BOOL GetLanguage(BYTE* block);

  // ---- state for tests and the tools
  DEVMODEW* DevMode() const { return m_devMode; }
  MAIN_PRIVATE_DATA* Main() const { return m_main; }
  PRINTER_SETUP_BLOCK* SetupBlock() const { return m_setup; }
  HANDLE Printer() const { return m_printer; }
  const CModelDataFile* Model() const { return m_model.get(); }
  bool AdminUnlocked() const { return m_adminUnlocked; }
  bool GuiUnlocked() const { return m_guiUnlocked; }

 private:
  friend struct DriverControlList;

  BOOL SetById(DWORD id, BYTE* block);
  BOOL GetById(DWORD id, BYTE* block);
  BOOL Fail(const char* name, DWORD code) {
    SetLastError(name, code);
    return FALSE;
  }
  // A base-features key of the model by its name (0 without a model or record).
  DWORD BaseKey(const char* key) const;
  bool HasBaseFeatures() const { return m_model && m_model->GetBaseFeatures() != nullptr; }
  bool IsColorModel() const { return BaseKey("ColorPrinter") != 0; }
  bool IsPostScript() const { return m_main != nullptr && m_main->pdlCode == PDL_KIND_VPDL; }
  // The output-language codes the model offers.
  bool ModelOffersPdl(LONG code) const;
  // Whether the printer's output language makes covers, page inserts and interleaved
  // transparencies: the Publishing tab offers them in no other.
  bool PublishingOffered() const;
  const MD_OUTPUT_BIN_ENTRY* CurrentBinEntry();
  BOOL SetMarkSelection(const char* name, WORD sectionId, const BYTE* block);
  BOOL GetMarkSelection(const char* name, WORD sectionId, BYTE* block);
  BYTE* FindSection(WORD id, DWORD minSize);
  void FindPrivateSections();
  // The stored setup block with its passwords restored; false when the printer has none.
  bool ReadStoredSetup(std::vector<BYTE>& block, DWORD* type);
  // Login user names (`ExtUserLogin` 1) live in the long fields the Administrator dialog, the
  // print-time prompt and the job read; every other model in the short ones.
  bool UserLoginLong() const { return BaseKey("ExtUserLogin") == 1; }
  BOOL RunManageCodePrompt(bool login);
  BOOL SetText30(const char* name, CHAR* field, const char* text);
  BOOL GetText30(const char* name, const CHAR* field, BYTE* block);
  BOOL SetSetupFlag(const char* name, DWORD bit, bool on);
  BOOL GetSetupFlag(const char* name, DWORD bit, BYTE* block);

  HANDLE m_printer = nullptr;
  bool m_ownsPrinter = false;
  // 0 once Initialize has initialised COM on its thread (undone when the object goes); 1 before,
  // or the failure COM answered.
  HRESULT m_comState = 1;
  std::string m_emptyText;
  std::vector<BYTE> m_driverInfo;  // DRIVER_INFO_2W
  std::unique_ptr<CModelDataFile> m_model;
  std::unique_ptr<JWPD_DEVICE_CAPS> m_deviceCaps;
  BYTE m_printSizeCheck = 0;
  DEVMODEW* m_devMode = nullptr;
  std::vector<BYTE> m_ownDevMode;
  // The own DEVMODE and setup block as last read or saved: a save applies what changed since.
  std::vector<BYTE> m_baseDevMode;
  std::vector<BYTE> m_baseSetup;
  std::vector<BYTE> m_savedSetup;  // the setup block a save wrote, until the save commits
  LONG m_devModeSize = 0;
  MAIN_PRIVATE_DATA* m_main = nullptr;
  BYTE* m_prologEpilog = nullptr;
  bool m_optionsKnown = false;
  DWORD m_installedOptions = 0;
  bool m_gdiModeAtOpen = false;
  LONG m_customPaperCount = 0;
  LONG m_outputBinCount = 0;
  std::vector<MD_OUTPUT_BIN_ENTRY> m_outputBinTable;
  std::vector<MD_OUTPUT_BIN_ENTRY_EX> m_outputBinTableExt;
  LONG m_inputBinCount = 0;
  std::vector<MD_MEDIA_SOURCE_ENTRY> m_inputBinTable;
  bool m_adminUnlocked = false;
  bool m_guiUnlocked = false;
  CApiPrinterData* m_printerData = nullptr;
  char m_lastErrorName[256] = {};
  DWORD m_lastErrorCode = 0;
  DWORD m_errorsRecorded = 0;  // lets the dispatchers tell a failure that recorded no code
  PRINTER_SETUP_BLOCK* m_setup = nullptr;
  // A setup block read by the settings object itself; at least a whole block long.
  std::vector<BYTE> m_ownSetup;
  // The resource library and, for OEM models, the second one (data-file loads, owned): their
  // text tables.
  std::unique_ptr<CResourceModule> m_resourceLibrary;
  std::unique_ptr<CResourceModule> m_oemResourceLibrary;
  CResourceManager m_texts;
  WORD m_selectedLanguage = 0;
  bool m_textsLoaded = false;
};

// The internal functions behind the seven exports; a handle is a CDriverControl*.
using JWPD_HANDLE = void*;
inline constexpr DWORD JWPD_API_VERSION_REFUSED = 123;

HANDLE OpenPrinterAnyAccess(const WCHAR* name);
CDriverControl* CreateDriverControl(HANDLE printer, DEVMODEW* devMode, CApiPrinterData* printerData);
JWPD_HANDLE OpenDriverControlByName(const WCHAR* name, DWORD version);
JWPD_HANDLE OpenDriverControlByHandle(HANDLE printer, DWORD version);
BOOL CloseDriverControl(JWPD_HANDLE handle);
BOOL DriverControlSetData(JWPD_HANDLE handle, DWORD id, void* block);
BOOL DriverControlGetData(JWPD_HANDLE handle, DWORD id, void* block);
DWORD SaveSettingsAsDefaultOrFail(JWPD_HANDLE handle);
DWORD GetLastErrorOrFail(JWPD_HANDLE handle);
