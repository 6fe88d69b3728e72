// CControlSetDevice: the Device Settings tab of the printer's properties. It edits the printer's
// own configuration in the printer data's setup block: the installed options with their
// conflicts and requirements, memory and RAM disk (DeviceOptions.*, DeviceMemory.cpp), asks the
// device for its options (DeviceAutoConfig.cpp), draws the printer as configured
// (DevicePicture.cpp) and opens the device dialogs, the administrator's behind a password
// (DevicePage.cpp).
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread; the subclassed buttons and the sheet's procedure belong to the page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CAPIMainControlSet.h"
#include "DeviceAutoConfigRun.h"
#include "DeviceOptions.h"
#include "StoredPassword.h"
#include "TabPageFrame.h"
#include "view3d/Tq3dLibrary.h"
#include "platform/commctrl.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace device_id {
inline constexpr int kPictureCaption = 1014, kPictureFrame = 1316, kLogo = 1334, kPdlLogo = 1838, kDiskMark = 1833,
                     kOptionsCaption = 1326, kOptions = 1214, kAutoConfigure = 1324, kMemoryCaption = 1306,
                     kMemory = 1335, kMemorySpin = 1336, kMemoryUnit = 1012, kRamDiskCaption = 1281,
                     kRamDisk = 1282, kRamDiskSpin = 1283, kRamDiskUnit = 1013, kAdministrator = 1417,
                     kUser = 1339, kPdl = 1341, kCompatibility = 1340, kSettings = 1016, kFormToTray = 1418,
                     kFrame1 = 1327, kFrame2 = 1328, kFrame3 = 1329;
}  // namespace device_id

class CControlSetDevice : public TabPageFrame {
 public:
  // The dialogs the page opens. Each comes with its own page; until then a test or the host puts
  // it in through runDialog.
  enum class Dialog {
    kAdministrator,        // the administrator's settings
    kAdministratorClient,  // the user's own account ID or login, in client mode
    kUser,
    kOutputLanguage,
    kCompatibility,
    kFormToTray,
    kUserBoxes,       // the hard disk's user boxes
    kVirtualMailbox,  // the hard disk's virtual mailboxes
    kPunch,           // a punch unit's settings (kind 9, 13 or 25)
    kAutoConfigure,   // the auto-configure dialog (answers 1 after OK)
  };

  CControlSetDevice();
  ~CControlSetDevice() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_DEVICE; }
  int GetSubId() override { return 0; }
  SIZE* GetPageSize(SIZE* pSize) override;
  bool ShowPage(HWND hParent) override;
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override;
  bool OnApply() override;
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}

  // ---- the frame ----
  WORD SelectTemplate();
  bool InitPage();
  void LocalizeTexts();
  bool IsInitialized() const { return m_bInitialized; }
  bool IsReadOnly() const { return m_bReadOnly; }
  bool SettingsLockFlag() const { return m_bSettingsLock; }
  WORD PageLanguage() const { return m_wPageLanguage; }
  void LockControls();
  void OnCommand(int id, int notification);
  static INT_PTR PageProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT SheetSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT ButtonSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // ---- the buttons' dialogs ----
  bool OpenAdministratorDialog();
  bool OpenUserDialog();
  bool OpenPdlDialog();
  bool OpenCompatibilityDialog();
  bool OpenFormToTrayDialog();
  bool HasAdminPassword();
  // `typed` is wiped on return, matched or not.
  bool IsAdminPasswordMatch(fsmain::PasswordText* typed);
  bool IsClientAccountingMode();
  bool IsClientLoginMode();
  bool HasSettingsLockPassword();
  bool IsSecurePrintInstalled();

  // ---- options, memory and RAM disk ----
  const device::DeviceOptionList& Options() const { return m_options; }
  int FindOptionIndex(HTREEITEM item) const;
  HTREEITEM OptionItem(int index) const;
  // A click on the option's box, as the list's NM_CLICK does it.
  void ClickOption(int index);
  void OpenOptionDialog(int index);
  void InsertOptionItems();
  void SetMemorySize(DWORD mb);
  void SetRamDiskSize(long mb);
  void UpdateRamDiskRange();
  void EnableRamDisk();
  void DisableRamDisk();
  void OnMemoryEdit(int notification);
  void OnRamDiskEdit(int notification);
  void OnMemorySpin(int delta);
  void OnRamDiskSpin(int delta);
  DWORD RamDiskWorkingSize() const { return m_ramDiskSize; }
  DWORD RamDiskMaximumSize() const { return m_ramDiskMax; }
  const std::vector<WORD>& MemorySizes() const { return m_memorySizes; }

  // ---- auto configuration ----
  bool IsAutoConfigureOffered();
  bool ServerPortAnswers();
  bool RunAutoConfigure();
  // The Auto-Configure dialog (Vista and later, second-generation tool): true after OK.
  bool OpenAutoConfigDialog();
  // One run on this sheet's setup copy; a run that finds nothing usable says why.
  bool ConfigureFromDevice();
  void Rebuild();

  // ---- the picture ----
  int PictureMode() const { return m_picture3D.State(); }
  DWORD PictureOptions() const { return m_shownOptions; }
  bool PictureFromCache() const { return m_bPictureFromCache; }
  const std::vector<BYTE>& PictureBitmap() const { return m_bitmap; }
  void RefreshPicture(bool fromList);

  // ---- seams ----
  std::function<int(CControlSetDevice&, Dialog, int optionKind)> runDialog;
  // The administrator's password dialog: true after OK with the typed text in *typed.
  std::function<bool(CControlSetDevice&, fsmain::PasswordText* typed)> runPasswordDialog;
  // The message boxes the page shows: text and caption ids; answers what the box answers.
  std::function<int(CControlSetDevice&, WORD text, WORD caption, UINT style)> showMessage;
  // The host's module file name, lower-cased by the page ("explorer.exe" for the printers
  // folder).
  std::function<std::u16string()> hostModuleName;
  // The auto-configuration's clock and sleep (the wait for the tool dispatches messages between
  // its sleeps).
  device::AutoConfigRun::Clock autoConfigClock;
  device::AutoConfigRun::Sleeper autoConfigSleep;

 private:
  CApiPrinterData* Data() const { return m_pData; }
  void BindFromCollection();
  int Run(Dialog dialog, int kind = 0);
  int RunDialog(Dialog dialog, int kind);
  int Message(WORD text, WORD caption, UINT style);
  // The texts of the printer data the page is bound to (the frame's are the collection's).
  std::u16string Text(WORD id) const;
  WORD PageTemplateId() override { return SelectTemplate(); }
  bool SetUpPage() override { return InitPage(); }
  bool InitOptionList();
  bool InitMemory();
  void UpdateAutoConfigureButton(bool activation);
  void MoveMemoryRows(int dy);
  int MemoryIndex(DWORD mb) const;
  void SetEdit(int id, DWORD value);
  std::u16string EditText(int id, int limit);
  void FilterEdit(int id);
  LRESULT OnPageNotify(const NMHDR* header);
  void LoadPicture();
  bool SetUpView(DWORD mask);
  void Render();
  void KeepPictureValues();
  DWORD StoredOptionMask() const;
  DWORD ListOptionMask() const;
  void PaintPicture(HDC hdc);
  void PaintWithoutLibrary(HDC hdc);
  void PaintFlatPrinter(HDC hdc);
  bool ReadCacheValues();
  bool WriteValue(const char* name, DWORD type, const void* data, DWORD size);
  bool ReadValue(const char* name, void* data, DWORD* size);
  void DiagnoseAutoConfigure();
  // The page's own buttons: Enter acts at the key press and at the dialog manager's query, Tab
  // goes on as a pressed Tab key.
  void ButtonAction(int id) override;
  void Subclass(int slot, int id);

  CApiPrinterData* m_pData = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  BYTE* m_pBase = nullptr;
  std::unique_ptr<PRINTER_SETUP_BLOCK> m_saved;
  bool m_bInitialized = false;
  bool m_bPerUser = false;
  bool m_bReadOnly = false;
  bool m_bSettingsLock = false;
  WORD m_wPageLanguage = 9;
  int m_memoryRowsMoved = 0;

  device::DeviceOptionList m_options;
  std::vector<HTREEITEM> m_items;
  HIMAGELIST m_hStateImages = nullptr;
  HTREEITEM m_hClickedItem = nullptr;
  std::vector<WORD> m_memorySizes;
  std::vector<WORD> m_ramMaximums;
  DWORD m_ramDiskSize = 0;
  DWORD m_ramDiskMax = 1;
  bool m_bRamDiskShown = false;

  CTq3dLibrary m_picture3D;
  RECT m_pictureRect{};
  bool m_bPictureReady = false;
  bool m_bPictureCurrent = false;
  bool m_bPictureDirty = true;
  bool m_bNoCache = false;
  bool m_bPictureFromCache = false;
  DWORD m_shownOptions = 0;
  DWORD m_cachedOptions = 0;
  DWORD m_cachedSize = 0;
  std::u16string m_cacheName;
  std::vector<BYTE> m_bitmap;

  struct SubclassedButton {
    int id = 0;
    WNDPROC previous = nullptr;
    bool focused = false;
  };
  SubclassedButton m_buttons[5];
};
