// ApiControlSetProfil: the Profile panel's state and the operations that apply, save and link
// profiles. The state (the current DEVMODE and its main section, the setup block, the printer's
// names, where the profile list lives) is loaded once by InitProfileState; the operations work
// on it and on the printer data of the module's collection. The panel's window and its
// commands come with the page; until then the operations run without one (no window, no
// list selection), as the module's exports run them.
//
// The collection, its printer data and the host are borrowed; the list store made here and the
// profile store are owned. Used on the property sheet's thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppLinks.h"
#include "CApiControlSet.h"
#include "platform/devmode.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "platform/window.h"
#include "profile/CApiProfilLinkFromToReg.h"
#include "profile/profile_records.h"

class CApiCtrlSetCollection;
class CApiPrinterData;
class JWPROFQVP;
struct MAIN_PRIVATE_DATA;
struct PRINTER_SETUP_BLOCK;

// Lock bits of the setup block's lock word (offset 16); each lock is on only while its repeat
// in the settings-lock word (offset 1920) is set too.
inline constexpr DWORD PROFILE_LOCK_BLACKNWHITE = 0x80;
inline constexpr DWORD PROFILE_LOCK_DUPLEX = 0x4000;
inline constexpr DWORD PROFILE_LOCK_NUP = 0x8000;
inline constexpr DWORD PROFILE_LOCK_JOBTAB = 0x10000;
inline constexpr DWORD PROFILE_LOCK_APPLINK = 0x20000;
inline constexpr DWORD PROFILE_LOCK_SECURITY = 0x40000;
inline constexpr DWORD PROFILE_LOCK_LEANTONE = 0x80000;
inline constexpr DWORD PROFILE_LOCK_ACTIVE = 0x100000;  // the settings lock is in force

// Whether a lock is on: its bit in the lock word and its repeat in the settings-lock word.
bool IsProfileLockOn(const PRINTER_SETUP_BLOCK* setup, DWORD lockBit);

// The profiles module's one control set. It puts no page on any sheet (ShowPage answers false);
// users reach the profiles through the Profile dialog.
class ApiControlSetProfil : public CApiControlSet {
 public:
  explicit ApiControlSetProfil(HMODULE hInstance = nullptr);
  ~ApiControlSetProfil() override;
  ApiControlSetProfil(const ApiControlSetProfil&) = delete;
  ApiControlSetProfil& operator=(const ApiControlSetProfil&) = delete;

  // --- The control-set slots ----------------------------------------------------------------
  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return m_nSortOrder; }
  int GetTitleId() override { return CONTROLSET_TITLE_PROFILE; }
  int GetSubId() override { return 0; }
  const WCHAR* GetName() override { return u"Profile"; }
  // The panel has no page window, so its page has no size.
  SIZE* GetPageSize(SIZE* pSize) override;
  SIZE* GetNominalSize(SIZE* pSize) override;
  void SetPosition(LONG x, LONG y) override { m_ptPosition = POINT{x, y}; }
  void SetPageIndex(int pageIndex, int screen) override {
    m_nPageIndex = pageIndex;
    m_nPagePosition = screen;
  }
  int GetPageIndex() override { return m_nPageIndex; }
  int GetPagePosition() override { return m_nPagePosition; }
  // Icon 103 of the resource library; *pFlag set when it was found.
  HICON GetIcon(BYTE* pFlag) override;
  bool OnGroupFlag(bool) override { return false; }
  bool IsPageEnabled(void*) override { return true; }
  bool ShowPage(HWND) override { return false; }
  // Takes the DEVMODE, its main section, the setup block and the printer handle again.
  void OnSetActive() override;
  bool OnKillActive() override { return true; }
  int OnReset() override { return 1; }
  bool OnApply() override { return true; }
  void SetCollection(CApiCtrlSetCollection* pCollection) override { m_pCollection = pCollection; }
  CApiCtrlSetCollection* GetCollection() override { return m_pCollection; }
  void BindPrinterData(CApiPrinterData*) override {}
  void OnNotify(int) override {}
  bool IsPlugIn() override { return true; }
  void SetStateFlag(BYTE flag) override { m_bStateFlag = flag; }
  BYTE GetStateFlag() override { return m_bStateFlag; }
  int GetDataById(int, void*, int) override { return -1; }
  int SetDataById(int, void*, int) override { return -1; }
  bool CanClose() override { return true; }
  bool OnUnlockButton(HWND) override { return true; }
  void OnHostDialogEnd() override {}
  void OnHostDialogBegin() override {}

  void SetInstance(HMODULE hInstance) { m_hInstance = hInstance; }

  // --- State --------------------------------------------------------------------------------
  // Loads the state once; pList (may be null) becomes the list store, else one is made. 1 when
  // loaded, 0 when the printer data has no DEVMODE, main section or setup block.
  int InitProfileState(CApiProfilLinkFromToReg* pList, bool bLoad);
  // Brings the stored application links in line with the profile list: links of profiles that
  // are gone (or have no name) are dropped, the others take their profile's name and
  // description. 0 when nothing could be read (the stored links stay as they are).
  int RefreshAppLinks();

  // --- Applying a profile --------------------------------------------------------------------
  // Makes the profile's saved DEVMODE the current one, fitted to this printer; `unlock` goes
  // into its bGuiUnlocked and the current main section's block at +956 stays. False when the
  // name is not in the list or its saved DEVMODE cannot be applied (another public part, a
  // size it does not hold); true also when the profile has no saved DEVMODE.
  bool ApplyProfile(HKEY hive, const char* pszProfile, DWORD reserved, BYTE unlock, bool bInitialise);
  // Makes the two model-dependent indexes (print size, output bin) portable before saving.
  void ConvertDevMode(DEVMODEW* pDevMode);
  // The repair chain on a DEVMODE loaded from profile `number`.
  void RestoreDevMode(DEVMODEW* pDevMode, DWORD number, bool bAdapt);
  void RestorePrintSize(DEVMODEW* pDevMode);
  void RestoreDeviceOptions(DEVMODEW* pDevMode);
  void RestoreOutputBin(DEVMODEW* pDevMode);
  void RestoreLeanTone(DEVMODEW* pDevMode);
  void RestorePaperSize(DEVMODEW* pDevMode);
  void RestoreBlackAndWhiteLock(DEVMODEW* pDevMode);
  void RestorePlugIns(DEVMODEW* pDevMode, DWORD number);
  void RestoreWatermarkSize(DEVMODEW* pDevMode);

  // --- Printer values saved with a profile ---------------------------------------------------
  bool SaveProfilePrinterRegData(HKEY hive, const char* pszProfile, DWORD reserved);
  // False when the profile is not in the list or the value could not be written.
  bool SaveProfilePrinterRegValue(HKEY hive, const char* pszProfile, const char* pszValue, DWORD type,
                                  const void* pData, DWORD cb, DWORD reserved1, DWORD reserved2);
  // False when the profile is not in the list, or a value to write found the printer closed.
  bool RestoreProfilePrinterRegData(HKEY hive, const char* pszProfile, DWORD reserved, bool bInitialise);
  bool DeleteProfilePrinterRegData(HKEY hive, const char* pszProfile, DWORD reserved);

  // --- Applying from the panel ---------------------------------------------------------------
  // Commands 110 (Apply) and 1 (OK) on the profile named `pszProfile` (null: no item selected).
  void ApplySelectedProfile(int command, const char* pszProfile);
  // Forces the security lock's resolution, quality and colour values on the current DEVMODE.
  // True when it switched the watermark off.
  bool ResetSecuritySettings();

  // The hive the Save command stores the printer values under.
  HKEY SaveHive() const;

  // --- The Profile dialog -----------------------------------------------------------------------
  // Runs the dialog modally; its end code, 0 when it was not shown (the host's panel flag is
  // set, or the printer data lacks its DEVMODE, main section or setup block).
  int RunProfileDialog(HWND hOwner, CApiCtrlSetCollection* pCollection);
  // The Edit Profile dialog on one profile, without the Profile dialog when bFromExport (then
  // pList, when given, is the list store); the new name of a profile it replaced goes to
  // pszNewName. Whether anything changed.
  int EditProfile(HWND hOwner, const char* pszName, char* pszNewName, DWORD cbNewName, bool bFromExport,
                  CApiProfilLinkFromToReg* pList);
  void MarkChanged() { m_bChanged = 1; }
  bool Changed() const { return m_bChanged != 0; }
  void SetServerProfiles(bool bServer) { m_bServerProfiles = bServer ? 1 : 0; }
  DEVMODEW* DevMode() const { return m_pDevMode; }
  MAIN_PRIVATE_DATA* MainPrivate() const { return m_pMainPrivate; }
  PRINTER_SETUP_BLOCK* Setup() const { return m_pSetup; }
  const BYTE* BaseFeatures() const { return m_pBaseFeatures; }
  int SheetKind() const { return m_nSheetKind; }
  UINT CodePage() const { return m_nCodePage; }
  void SetProfileCount(DWORD n) { m_nProfileCount = n; }
  // Takes the printer data's DEVMODE, main section and setup block again, after the DEVMODE
  // was rebuilt.
  void RetakeDevMode();

  // --- Seams of the panel's window -----------------------------------------------------------
  // The panel's notice to the active tab, and the end of the dialog with its result.
  std::function<void()> onNotifyActivePage;
  std::function<void(int)> onEndDialog;
  // Shown once per panel when the security lock switched a profile's watermark off.
  std::function<void()> onWatermarkForcedOff;

  // --- State, read by the dialogs and the tests ----------------------------------------------
  bool Initialised() const { return m_bInitialised != 0; }
  bool ServerProfiles() const { return m_bServerProfiles != 0; }
  bool PrinterDataReadOnly() const { return m_bPrinterDataReadOnly != 0; }
  bool RemotePort() const { return m_bRemotePort != 0; }
  bool EditAllowed() const { return m_bEditAllowed != 0; }
  bool IsNotExplorer() const { return m_bIsNotExplorer != 0; }
  bool Ansi() const { return m_bAnsi != 0; }
  const std::u16string& PrinterName() const { return m_wszPrinterName; }
  const std::string& RegistryPrinterName() const { return m_szRegPrinterName; }
  const std::u16string& RegistryPrinterNameW() const { return m_wszRegPrinterName; }
  CApiProfilLinkFromToReg* ProfileList() const { return m_pProfileList; }
  DWORD ProfileCount() const { return m_nProfileCount; }
  HANDLE PrinterHandle() const { return m_hPrinter; }
  JWPROFQVP* GetQvpStore();

  // The host process's module path (explorer.exe or an application), for the tests.
  static void SetHostPathForTest(std::function<std::u16string()> path);

 private:
  struct LockedValues;

  CApiPrinterData* PrinterData() const;
  void ChooseTemplate();
  bool LoadProfileEntries();
  // KeepLockedSettings, its two halves.
  void KeepLockedSettings(LockedValues& v);
  void KeepLockedSettings(const LockedValues& v);
  void WriteHandOver(const char* pszProfile);

  CApiCtrlSetCollection* m_pCollection = nullptr;
  HMODULE m_hInstance = nullptr;
  POINT m_ptPosition{};
  int m_nPageIndex = 0;
  int m_nPagePosition = 0;
  HICON m_hIcon = nullptr;
  BYTE m_bStateFlag = 0;
  int m_nSortOrder = 2500;
  DEVMODEW* m_pDevMode = nullptr;
  MAIN_PRIVATE_DATA* m_pMainPrivate = nullptr;
  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  BYTE* m_pBaseFeatures = nullptr;
  HANDLE m_hPrinter = INVALID_HANDLE_VALUE;
  int m_nSheetKind = 0;
  BYTE m_bAnsi = 0;
  UINT m_nCodePage = 1252;
  WORD m_nTemplate = 0;
  std::string m_PrinterName;
  std::u16string m_wszPrinterName;
  std::string m_szRegPrinterName;
  std::u16string m_wszRegPrinterName;
  BYTE m_bPrinterDataReadOnly = 0;
  BYTE m_bRemotePort = 0;
  CApiProfilLinkFromToReg* m_pProfileList = nullptr;
  std::unique_ptr<CApiProfilLinkFromToReg> m_ownList;
  std::unique_ptr<JWPROFQVP> m_pStore;
  BYTE m_bServerProfiles = 0;
  DWORD m_nProfileCount = 0;
  BYTE m_bEditAllowed = 0;
  BYTE m_bInitialised = 0;
  BYTE m_bIsNotExplorer = 0;
  BYTE m_bChanged = 0;
  BYTE m_bWatermarkNoticeShown = 0;
  qv::profile::AppLinkList m_appLinks;
  std::vector<PROFILE_ENTRY> m_profileEntries;
  bool m_bEntriesLoaded = false;
};
