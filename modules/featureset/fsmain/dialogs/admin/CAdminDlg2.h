// CAdminDlg2, "Administrator Settings": the administrator's choices for a printer, on up to
// four pages in a tab control. General: the tabs users get, a few behaviour switches, the
// administrator password and the operation panel's message (AdminGeneralPage.cpp). Lock
// Settings: the seven setting locks and the settings password (AdminLockPage.cpp). Job
// Accounting and User Login: how jobs identify themselves (AdminAccountPages.cpp). The frame
// (AdminDlg.cpp) makes the pages when their tabs are first chosen, checks a page before it is
// left, and stores the working state into the printer's setup block after OK; the block
// reaches the printer's data when the property sheet saves it.
//
// One Administrator Settings dialog runs at a time on a thread; its pages find it through the
// window's user data.
#pragma once

#include <functional>
#include <string>

#include "AdminRules.h"
#include "BaseDlg.h"
#include "ModalDialog.h"
#include "lists/CUserIdList.h"
#include "lists/ManageCodeList.h"

namespace admin_id {
inline constexpr int kTab = 1015;
// General page
inline constexpr int kShowQuickPrint = 5107, kHideOtherTabs = 5109, kQuickPrintDefault = 5108, kHideEdit = 1014,
                     kSendCount = 1920, kSendAppName = 1515, kAssociate = 1013, kPasswordProtect = 1010,
                     kPanelCaption = 5148, kPanelMessage = 1234, kPanelJobName = 1235, kPanelUserName = 1236,
                     kPanelDepartment = 1237, kNetworkCaption = 5149, kSnmp = 1017;
// Lock Settings page
inline constexpr int kLockPassword = 5136, kLockCaption = 5150, kLockPasswordCaption = 5152, kLockFrame = 5153;
// Job Accounting page
inline constexpr int kAccounting = 1338, kAccountSpecific = 1743, kAccountId = 1419, kAccountPrompt = 1769,
                     kAccountValidate = 1770, kAccountList = 1767, kAccountListCaption = 1777, kAccountListView = 1192,
                     kAccountAdd = 1778, kAccountEdit = 1775, kAccountDelete = 1776, kAccountImport = 1779,
                     kAccountExport = 1780;
// User Login page
inline constexpr int kLogin = 1900, kLoginSpecific = 1011, kLoginNameCaption = 1903, kLoginName = 1508,
                     kLoginPasswordCaption = 1904, kLoginPassword = 1061, kLoginPrompt = 1518,
                     kLoginValidate = 1901, kLoginVerify = 1909, kLoginListCaption = 5151, kLoginListView = 1910,
                     kLoginAdd = 1914, kLoginEdit = 1693, kLoginDelete = 3, kLoginImport = 1915, kLoginExport = 1916;
}  // namespace admin_id

class CAdminDlg2 : public BaseDlg {
 public:
  enum class Page { kGeneral, kLock, kLogin, kAccounting };
  enum class ListButton { kAdd, kEdit, kDelete, kImport, kExport };

  CAdminDlg2();
  ~CAdminDlg2() override;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return 2537; }

  // The list buttons of the Job Accounting and User Login pages: the editors of the two lists
  // come with their own dialogs. The handler changes AccountIds() or LoginUsers(); the page
  // follows the list afterwards.
  // Set to RunAdminListButton (AdminListActions.h) when the dialog is made.
  std::function<void(CAdminDlg2&, Page, ListButton, HWND hPage)> onListButton;
  // The dialog of one user-ID entry: mode 0 adds, 1 edits what the buffers (65, 65 and 129
  // bytes) hold; true after OK with the typed entry in them. Set to RunUserIdEntryDialog;
  // without it Add and Edit of the User Login page do nothing.
  std::function<bool(CAdminDlg2&, HWND hPage, int mode, char* userId, char* password, char* userName)> onEditUserId;

  // ---- what the list actions need ----
  int ListLimit() const { return m_nListLimit; }
  int ExtUserLogin() const { return m_nExtUserLogin; }
  CApiPrinterData* ListPrinterData() const { return PrinterData(); }
  MAIN_PRIVATE_DATA* PrivateData() const { return m_pPrivate; }
  CApiCtrlSetCollection* Collection() const { return m_pCollection; }
  // Set while a list file's dialog is up.
  bool* FileDialogOpen() { return &m_bFileDialogOpen; }

  // ---- state the pages show ----
  HWND PageWindow(Page page) const { return m_pages[static_cast<int>(page)]; }
  const fsmain::admin::TabPlan& Tabs() const { return m_plan; }
  qv::lists::ManageCodeList& AccountIds() { return m_accountIds; }
  qv::lists::CUserIdList& LoginUsers() { return m_loginUsers; }
  bool AccountingOn() const { return m_accountOn; }
  bool LoginOn() const { return m_loginOn; }
  const fsmain::admin::AccountMode& AccountModeNow() const { return m_accountMode; }
  const std::string& LastAccountId() const { return m_lastAccountId; }
  bool LockOn(int lock) const { return m_locks[lock]; }
  // The sort of the User Login page's list: restored from the printer when the page is made,
  // kept while the list changes, stored after OK when a header was clicked.
  const fsmain::admin::ListSort& LoginSort() const { return m_loginSort; }

  // ---- shared tests ----
  bool HasAdminPassword();
  bool HasPasswordValue(const char* valueName);
  bool IsSecurePrintInstalled();

 private:
  bool HasAdminPasswordValue(const char* valueName, bool unprotect);
  friend struct fsmain::ModalDialog<CAdminDlg2>;
  static constexpr int kHelpId = 312;
  static constexpr int kLockHelpId = 5138;

  // ---- the frame (AdminDlg.cpp) ----
  void OnInitDialog(HWND hDlg);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  void LoadTabCaptions();
  void CreateTabFont();
  void InsertTabs();
  HWND CreatePage(Page page);
  void EnsurePagesOf(int tab);
  Page PageAt(int tab) const;
  void ShowTab(int tab);
  void OnTabChanging();
  void OnTabChanged();
  void OnOk(HWND hDlg);
  void StoreOnOk();
  void StoreColorOnOk();
  void CancelStep();
  static INT_PTR PageProc(HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnPageMessage(Page page, HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnListViewInput(Page page, HWND hPage, const NMHDR* header);

  // ---- General (AdminGeneralPage.cpp) ----
  void OnGeneralPageInit(HWND hPage);
  void OnGeneralPageCommand(HWND hPage, WORD id);
  void ShowQuickPrintChoices(HWND hPage);
  void SetUpSnmpButton(HWND hPage);
  bool SnmpComponentAvailable();
  void OnSnmpButton(HWND hPage);
  void OnPasswordProtect(HWND hPage);
  void StorePanelSettings();

  // ---- Lock Settings (AdminLockPage.cpp) ----
  void OnLockPageInit(HWND hPage);
  void OnLockPageCommand(HWND hPage, WORD id);
  void OnLockPageDestroy();
  void LocalizeLockPage(HWND hPage);
  bool IsLeanToneLockAvailable();
  bool IsJobTabLockAvailable();
  bool IsNoLockSet() const;
  bool ConfirmLastLockOff(HWND hPage);
  void ClearLockPassword();
  void NoteLockChange();

  // ---- Job Accounting and User Login (AdminAccountPages.cpp) ----
  void OnJobAccountingPageInit(HWND hPage);
  void OnUserLoginPageInit(HWND hPage);
  void LoadAccountSettings();
  void LoadLoginSettings();
  void OnJobAccountingPageCommand(HWND hPage, WORD id, WORD code);
  void OnUserLoginPageCommand(HWND hPage, WORD id, WORD code);
  void EnableAccountControls(HWND hPage);
  void EnableLoginControls(HWND hPage);
  void ShowAccountMode(HWND hPage);
  void ShowLoginMode(HWND hPage);
  void FillAccountList(HWND hPage);
  void FillLoginList(HWND hPage);
  void InitListColumns(HWND hPage, Page page);
  void OnLoginColumnClick(HWND hPage, int column);
  void FallBackAccountMode(HWND hPage);
  void OnAccountIdChange(HWND hPage);
  void OnLoginTextChange(HWND hPage, int id);
  void OnListButton(Page page, ListButton button);
  void OnUserLoginPageShown(HWND hPage);
  void OnJobAccountingPageShown(HWND hPage);
  bool CheckPage(HWND hPage, bool onOk);
  bool CheckAccountId(HWND hPage);
  bool CheckLogin(HWND hPage, bool onOk);
  void StoreAccountSettings();
  void StoreLoginSettings();
  void SaveChangedLists();
  int StoredAccountCount();
  std::string FieldText(HWND hPage, int id, int limit) const;

  static thread_local CAdminDlg2* s_pCurrent;

  // ---- model and frame ----
  bool m_bUserLogin = false, m_bJobAccountAndPanel = false, m_bManageCode = false, m_bFrontPanel = false,
       m_bSnmp = false, m_bNewCode = false;
  int m_nExtUserLogin = 0;
  int m_nListLimit = 100;
  fsmain::admin::TabPlan m_plan;
  bool m_bOk = false;
  HWND m_hDlg = nullptr;
  HWND m_hTab = nullptr;
  HWND m_pages[4] = {};
  int m_nBackTab = -1;
  Page m_creating = Page::kGeneral;
  HFONT m_hTabFont = nullptr;
  WCHAR m_captions[4][401] = {};
  WCHAR m_szTitle[400] = {};
  char* m_pLastPassword = nullptr;

  // ---- General ----
  bool m_showQuickPrint = false, m_hideOtherTabs = false, m_quickPrintDefault = false, m_hideEdit = false,
       m_sendCount = false, m_sendAppName = false, m_associate = false, m_panelMessage = false;
  WORD m_panelKind = 0;

  // ---- Lock Settings ----
  bool m_locks[fsmain::admin::kLockCount] = {};

  // ---- Job Accounting ----
  bool m_accountOn = false;
  bool m_accountLoaded = false;
  bool m_accountGuard = false;
  fsmain::admin::AccountMode m_accountMode;
  std::string m_lastAccountId;
  std::string m_listCode;
  qv::lists::ManageCodeList m_accountIds;

  // ---- User Login ----
  bool m_loginOn = false, m_loginValidate = false, m_loginPrompt = false;
  bool m_loginGuard = false;
  std::string m_loginName, m_loginPassword;
  std::string m_lastLoginName, m_lastLoginPassword;
  qv::lists::CUserIdList m_loginUsers;
  fsmain::admin::ListSort m_loginSort;
  bool m_loginSortTouched = false;
  // A list button ran on the page: its list is written back after OK.
  bool m_accountListTouched = false;
  bool m_loginListTouched = false;
  bool m_bFileDialogOpen = false;
};
