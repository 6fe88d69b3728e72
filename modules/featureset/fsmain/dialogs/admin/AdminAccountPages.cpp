// The Job Accounting and User Login pages: how print jobs identify themselves, the checks of
// the specific account ID and login, what is stored after OK, and how switching one feature
// on switches the other off. The two lists are shown here; their editors come through
// CAdminDlg2::onListButton.
#include <cstring>
#include <iterator>
#include <string>

#include "AccountLoginFields.h"
#include "AdminListView.h"
#include "CAdminDlg2.h"
#include "IdListFiles.h"
#include "lists/ListValues.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/window.h"

using namespace admin_id;
namespace rules = fsmain::admin;

namespace {

constexpr LOCALIZE_CONTROL_ENTRY kAccountTexts[] = {
    {kAccounting, 969},      {kAccountSpecific, 930}, {kAccountPrompt, 938},   {kAccountValidate, 939},
    {kAccountList, 940},     {kAccountListCaption, 922}, {kAccountAdd, 1752},  {kAccountEdit, 1754},
    {kAccountDelete, 956},   {kAccountImport, 1780},  {kAccountExport, 1781},
};
// The User Login page's texts: the same for both kinds of login, then those of login by name
// and of numeric login.
constexpr LOCALIZE_CONTROL_ENTRY kLoginTexts[] = {
    {kLogin, 3412},         {kLoginPasswordCaption, 3405}, {kLoginListCaption, 5805}, {kLoginAdd, 1752},
    {kLoginEdit, 1754},     {kLoginDelete, 956},           {kLoginImport, 1780},      {kLoginExport, 1781},
};
constexpr LOCALIZE_CONTROL_ENTRY kLoginTextsByName[] = {
    {kLoginSpecific, 3441}, {kLoginNameCaption, 3442}, {kLoginPrompt, 3443}, {kLoginValidate, 3444}, {kLoginVerify, 3445},
};
constexpr LOCALIZE_CONTROL_ENTRY kLoginTextsById[] = {
    {kLoginSpecific, 3413}, {kLoginNameCaption, 3414}, {kLoginPrompt, 3415}, {kLoginValidate, 3416}, {kLoginVerify, 3417},
};

bool Checked(HWND hPage, int id) { return IsDlgButtonChecked(hPage, id) == BST_CHECKED; }
void Check(HWND hPage, int id, bool on) { CheckDlgButton(hPage, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND hPage, int id, bool on) { EnableWindow(GetDlgItem(hPage, id), on ? TRUE : FALSE); }

// The list buttons by page: Add, Edit, Delete, Import, Export.
constexpr int kAccountButtons[5] = {kAccountAdd, kAccountEdit, kAccountDelete, kAccountImport, kAccountExport};
constexpr int kLoginButtons[5] = {kLoginAdd, kLoginEdit, kLoginDelete, kLoginImport, kLoginExport};

int ButtonIndex(const int (&buttons)[5], WORD id) {
  for (int i = 0; i < 5; ++i) {
    if (buttons[i] == id) return i;
  }
  return -1;
}

// A text into a fixed field of the block: cut, terminated, the rest of the field zeroed.
void PutField(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string GetField(const char* field, size_t size, size_t most) {
  return std::string(field, strnlen(field, std::min(size, most)));
}

void Wipe(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

}  // namespace

std::string CAdminDlg2::FieldText(HWND hPage, int id, int limit) const { return rules::ReadFieldText(hPage, id, limit); }

int CAdminDlg2::StoredAccountCount() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return 0;
  qv::lists::PrinterDataListValues store(pd);
  DWORD count = 0;
  if (!qv::lists::ReadCountValue(store, qv::lists::kManageCountValue, &count) &&
      !qv::lists::ReadCountValue(store, "ManageListCount", &count)) {
    return 0;
  }
  return static_cast<int>(std::min<DWORD>(count, qv::lists::kMaxManageCodes));
}

// ---- Job Accounting ----

void CAdminDlg2::LoadAccountSettings() {
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  m_accountMode.specific = s->byte20 != 0;
  m_accountMode.list = s->jobAccountingList != 0;
  m_accountMode.prompt = (s->lockFlags & rules::kAccountPrompt) != 0;
  m_accountIds.clear();
  if (CApiPrinterData* pd = PrinterData()) {
    qv::lists::PrinterDataListValues store(pd);
    const auto family = m_bNewCode ? qv::lists::ManageCodeFamily::kNew : qv::lists::ManageCodeFamily::kClassic;
    qv::lists::LoadManageCodeList(store, family, m_accountIds);
  }
  if (m_accountIds.empty()) m_accountMode.list = false;
  m_accountOn = (s->lockFlags & rules::kAccountingOn) != 0;
  if (m_accountOn && !m_accountMode.specific && !m_accountMode.list && !m_accountMode.prompt) m_accountMode.prompt = true;
}

void CAdminDlg2::OnJobAccountingPageInit(HWND hPage) {
  LocalizeControls(hPage, kAccountTexts, static_cast<int>(std::size(kAccountTexts)), nullptr, 0);
  SendDlgItemMessageW(hPage, kAccountId, EM_LIMITTEXT, static_cast<WPARAM>(rules::AccountIdLimit(m_bNewCode)), 0);
  if (m_hFont != nullptr) SendDlgItemMessageW(hPage, kAccountId, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  InitListColumns(hPage, Page::kAccounting);
  LoadAccountSettings();
  Check(hPage, kAccounting, m_accountOn);
  if (m_accountOn && m_bUserLogin) m_loginOn = false;
  const std::string stored = GetField(m_pSetup->jobAccountingCode, sizeof m_pSetup->jobAccountingCode, 9);
  m_lastAccountId.clear();
  m_listCode.clear();
  if (m_accountMode.specific) {
    m_lastAccountId = stored;
  } else if (m_accountMode.list && !m_accountMode.prompt) {
    m_listCode = stored;
  }
  m_accountGuard = true;
  SetDlgItemTextA(hPage, kAccountId, m_lastAccountId.c_str());
  m_accountGuard = false;
  ShowAccountMode(hPage);
  FillAccountList(hPage);
  EnableAccountControls(hPage);
  m_accountLoaded = true;
}

void CAdminDlg2::ShowAccountMode(HWND hPage) {
  const rules::AccountMode& m = m_accountMode;
  Check(hPage, kAccountSpecific, m.specific);
  Check(hPage, kAccountList, !m.specific && m.list && !m.prompt);
  Check(hPage, kAccountValidate, !m.specific && m.list && m.prompt);
  Check(hPage, kAccountPrompt, !m.specific && !m.list);
}

void CAdminDlg2::FillAccountList(HWND hPage) {
  std::vector<rules::ListRow> rows;
  for (size_t i = 0; i < m_accountIds.size(); ++i) {
    rows.push_back({{rules::WidenText(m_accountIds[i].code, CP_ACP), rules::WidenText(m_accountIds[i].description, CP_ACP)}, i});
  }
  rules::FillListView(hPage, kAccountListView, rows);
}

void CAdminDlg2::EnableAccountControls(HWND hPage) {
  const int size = static_cast<int>(m_accountIds.size());
  if (!m_accountOn) {
    for (int id : {kAccountSpecific, kAccountId, kAccountList, kAccountPrompt, kAccountValidate, kAccountListView}) {
      Enable(hPage, id, false);
    }
    for (int id : kAccountButtons) Enable(hPage, id, false);
    return;
  }
  Enable(hPage, kAccountSpecific, true);
  Enable(hPage, kAccountPrompt, true);
  Enable(hPage, kAccountId, m_accountMode.specific);
  Enable(hPage, kAccountList, size > 0);
  Enable(hPage, kAccountValidate, size > 0);
  rules::EnableListButtons(hPage, kAccountButtons, kAccountListView, size, m_nListLimit);
}

void CAdminDlg2::FallBackAccountMode(HWND hPage) {
  m_accountMode = rules::FallBackAccountMode(m_accountMode, m_bNewCode);
  ShowAccountMode(hPage);
  EnableAccountControls(hPage);
}

void CAdminDlg2::OnAccountIdChange(HWND hPage) {
  // The page's own rewrites of the field are not typing.
  if (m_accountGuard || !m_accountLoaded) return;
  rules::FilterAccountIdField(hPage, kAccountId, m_bNewCode, &m_lastAccountId, &m_accountGuard);
}

void CAdminDlg2::OnJobAccountingPageCommand(HWND hPage, WORD id, WORD code) {
  switch (id) {
    case kAccounting:
      m_accountOn = Checked(hPage, kAccounting);
      if (m_accountOn && m_bUserLogin) m_loginOn = false;
      EnableAccountControls(hPage);
      break;
    case kAccountSpecific: m_accountMode = {true, false, false}; EnableAccountControls(hPage); break;
    case kAccountPrompt: m_accountMode = {false, false, true}; EnableAccountControls(hPage); break;
    case kAccountValidate: m_accountMode = {false, true, true}; EnableAccountControls(hPage); break;
    case kAccountList: m_accountMode = {false, true, false}; EnableAccountControls(hPage); break;
    case kAccountId:
      if (code == EN_CHANGE) OnAccountIdChange(hPage);
      break;
    default: {
      const int button = ButtonIndex(kAccountButtons, id);
      if (button < 0) break;
      const bool hadEntries = !m_accountIds.empty();
      OnListButton(Page::kAccounting, static_cast<ListButton>(button));
      FillAccountList(hPage);
      if (m_accountIds.empty() && (hadEntries || m_accountMode.list)) FallBackAccountMode(hPage);
      EnableAccountControls(hPage);
      break;
    }
  }
}

void CAdminDlg2::OnJobAccountingPageShown(HWND hPage) {
  if (!m_accountOn) {
    Check(hPage, kAccounting, false);
    EnableAccountControls(hPage);
  }
  SetFocus(GetDlgItem(hPage, kAccounting));
}

bool CAdminDlg2::CheckAccountId(HWND hPage) {
  return rules::CheckAccountIdField(*this, hPage, kAccountId, m_bNewCode, &m_lastAccountId, &m_accountGuard);
}

void CAdminDlg2::StoreAccountSettings() {
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  s->lockFlags = m_accountOn ? (s->lockFlags | rules::kAccountingOn) : (s->lockFlags & ~rules::kAccountingOn);
  s->byte20 = m_accountMode.specific ? 1 : 0;
  s->jobAccountingList = m_accountMode.list ? 1 : 0;
  s->lockFlags = m_accountMode.prompt ? (s->lockFlags | rules::kAccountPrompt) : (s->lockFlags & ~rules::kAccountPrompt);
  if (!m_accountOn) return;
  std::string code;
  if (m_accountMode.specific) {
    code = m_lastAccountId;
  } else if (m_accountMode.list && !m_accountMode.prompt) {
    const bool digit = !m_listCode.empty() && m_listCode[0] >= '0' && m_listCode[0] <= '9';
    code = digit ? m_listCode : (m_accountIds.empty() ? std::string() : m_accountIds.front().code);
  }
  PutField(s->jobAccountingCode, sizeof s->jobAccountingCode, code);
}

// ---- User Login ----

void CAdminDlg2::LoadLoginSettings() {
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  m_loginOn = s->userLoginFlags[0] != 0;
  m_loginValidate = s->userLoginFlags[1] != 0;
  m_loginPrompt = s->userLoginFlags[2] != 0;
  if (m_nExtUserLogin == 1 && s->longUserLoginName[0] != 0) {
    // An older driver kept the name login at 1186 and 1251.
    PutField(s->promptLoginName, sizeof s->promptLoginName,
             GetField(s->longUserLoginName, sizeof s->longUserLoginName, 64));
    std::string password = GetField(s->longUserLoginPassword, sizeof s->longUserLoginPassword, 64);
    PutField(s->promptLoginPassword, sizeof s->promptLoginPassword, password);
    Wipe(password);
    std::memset(s->longUserLoginName, 0, sizeof s->longUserLoginName);
    std::memset(s->longUserLoginPassword, 0, sizeof s->longUserLoginPassword);
  }
  Wipe(m_loginName);
  Wipe(m_loginPassword);
  if (m_loginOn && !m_loginPrompt && !m_loginValidate) {
    if (m_nExtUserLogin == 1) {
      m_loginName = GetField(s->promptLoginName, sizeof s->promptLoginName, 64);
      m_loginPassword = GetField(s->promptLoginPassword, sizeof s->promptLoginPassword, 64);
    } else {
      m_loginName = GetField(s->userLoginName, sizeof s->userLoginName, 16);
      m_loginPassword = GetField(s->userLoginPassword, sizeof s->userLoginPassword, 16);
    }
  }
  m_loginUsers.Clear();
  if (CApiPrinterData* pd = PrinterData()) {
    qv::lists::PrinterDataListValues store(pd);
    m_loginUsers.Load(store);
  }
  if (m_loginUsers.IsEmpty()) m_loginValidate = false;
}

void CAdminDlg2::OnUserLoginPageInit(HWND hPage) {
  LocalizeControls(hPage, kLoginTexts, static_cast<int>(std::size(kLoginTexts)), nullptr, 0);
  const auto& kindTexts = m_nExtUserLogin == 1 ? kLoginTextsByName : kLoginTextsById;
  LocalizeControls(hPage, kindTexts, static_cast<int>(std::size(kindTexts)), nullptr, 0);
  for (int id : {kLoginName, kLoginPassword}) {
    SendDlgItemMessageW(hPage, id, EM_LIMITTEXT, static_cast<WPARAM>(rules::LoginFieldLimit(m_nExtUserLogin)), 0);
    if (m_hFont != nullptr) SendDlgItemMessageW(hPage, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }
  InitListColumns(hPage, Page::kLogin);
  LoadLoginSettings();
  DWORD sortCode = 0;
  if (CApiPrinterData* pd = PrinterData()) {
    qv::lists::PrinterDataListValues store(pd);
    if (qv::lists::CUserIdList::LoadSortInfo(store, &sortCode)) m_loginSort = rules::SortFromCode(sortCode);
  }
  Check(hPage, kLogin, m_loginOn);
  if (m_loginOn && (m_bJobAccountAndPanel || m_bManageCode)) m_accountOn = false;
  m_lastLoginName = m_loginName;
  m_lastLoginPassword = m_loginPassword;
  m_loginGuard = true;
  SetDlgItemTextA(hPage, kLoginName, m_loginName.c_str());
  SetDlgItemTextA(hPage, kLoginPassword, m_loginPassword.c_str());
  m_loginGuard = false;
  ShowLoginMode(hPage);
  FillLoginList(hPage);
  EnableLoginControls(hPage);
  if (!m_bJobAccountAndPanel && !m_bFrontPanel) m_panelMessage = false;
}

void CAdminDlg2::ShowLoginMode(HWND hPage) {
  Check(hPage, kLoginPrompt, m_loginPrompt && !m_loginValidate);
  Check(hPage, kLoginValidate, m_loginPrompt && m_loginValidate);
  Check(hPage, kLoginVerify, !m_loginPrompt && m_loginValidate);
  Check(hPage, kLoginSpecific, !m_loginPrompt && !m_loginValidate);
}

void CAdminDlg2::FillLoginList(HWND hPage) {
  rules::FillListView(hPage, kLoginListView, rules::UserIdRows(m_loginUsers.Entries(), m_loginSort, m_nCodePage));
}

void CAdminDlg2::InitListColumns(HWND hPage, Page page) {
  const bool login = page == Page::kLogin;
  const bool byName = m_nExtUserLogin == 1;
  const WORD headings[2] = {static_cast<WORD>(login ? (byName ? 3432 : 3402) : 927),
                            static_cast<WORD>(login ? (byName ? 3433 : 3403) : 928)};
  const int widths[2] = {login && byName ? 150 : 80, 200};
  rules::InsertListColumns(hPage, login ? kLoginListView : kAccountListView, PrinterData(), m_hFont, headings, widths);
}

void CAdminDlg2::OnLoginColumnClick(HWND hPage, int column) {
  m_loginSort = rules::ClickColumn(m_loginSort, column);
  m_loginSortTouched = true;
  FillLoginList(hPage);
  EnableLoginControls(hPage);
}

void CAdminDlg2::EnableLoginControls(HWND hPage) {
  const int size = static_cast<int>(m_loginUsers.Count());
  if (!m_loginOn) {
    for (int id : {kLoginSpecific, kLoginNameCaption, kLoginName, kLoginPasswordCaption, kLoginPassword, kLoginPrompt,
                   kLoginValidate, kLoginVerify, kLoginListCaption, kLoginListView}) {
      Enable(hPage, id, false);
    }
    for (int id : kLoginButtons) Enable(hPage, id, false);
    return;
  }
  const bool specific = !m_loginPrompt && !m_loginValidate;
  Enable(hPage, kLoginSpecific, true);
  Enable(hPage, kLoginPrompt, true);
  for (int id : {kLoginNameCaption, kLoginName, kLoginPasswordCaption, kLoginPassword}) Enable(hPage, id, specific);
  Enable(hPage, kLoginValidate, size > 0);
  Enable(hPage, kLoginVerify, size > 0);
  Enable(hPage, kLoginListCaption, true);
  rules::EnableListButtons(hPage, kLoginButtons, kLoginListView, size, m_nListLimit);
}

void CAdminDlg2::OnLoginTextChange(HWND hPage, int id) {
  if (m_loginGuard) return;
  std::string& last = id == kLoginName ? m_lastLoginName : m_lastLoginPassword;
  if (rules::FilterLoginField(hPage, id, m_nExtUserLogin, &last, &m_loginGuard)) {
    (id == kLoginName ? m_loginName : m_loginPassword) = last;
  }
}

void CAdminDlg2::OnUserLoginPageCommand(HWND hPage, WORD id, WORD code) {
  switch (id) {
    case kLogin:
      m_loginOn = Checked(hPage, kLogin);
      if (m_loginOn && (m_bJobAccountAndPanel || m_bManageCode)) m_accountOn = false;
      break;
    case kLoginSpecific: m_loginPrompt = false, m_loginValidate = false; break;
    case kLoginPrompt: m_loginPrompt = true, m_loginValidate = false; break;
    case kLoginValidate: m_loginPrompt = true, m_loginValidate = true; break;
    case kLoginVerify: m_loginPrompt = false, m_loginValidate = true; break;
    case kLoginName:
    case kLoginPassword:
      if (code == EN_CHANGE) OnLoginTextChange(hPage, id);
      return;
    default: {
      const int button = ButtonIndex(kLoginButtons, id);
      if (button < 0) return;
      OnListButton(Page::kLogin, static_cast<ListButton>(button));
      FillLoginList(hPage);
      break;
    }
  }
  EnableLoginControls(hPage);
}

void CAdminDlg2::OnUserLoginPageShown(HWND hPage) {
  if (!m_loginOn) {
    Check(hPage, kLogin, false);
    EnableLoginControls(hPage);
  }
  SetFocus(GetDlgItem(hPage, kLogin));
}

bool CAdminDlg2::CheckLogin(HWND hPage, bool onOk) {
  Wipe(m_loginName);
  Wipe(m_loginPassword);
  m_loginName = FieldText(hPage, kLoginName, 64);
  m_loginPassword = FieldText(hPage, kLoginPassword, 64);
  const rules::LoginProblem problem = rules::CheckLogin(m_nExtUserLogin, m_loginName, m_loginPassword, onOk);
  if (problem.text == 0) return true;
  if (problem.caption != 0) {
    MessageBoxById(hPage, problem.text, problem.caption, MB_OK | MB_ICONWARNING);
  } else {
    WCHAR text[401] = {};
    if (CApiPrinterData* pd = PrinterData()) pd->GetString(problem.text, text, 400, nullptr, false, 0);
    MessageBoxW(hPage, text, m_captions[static_cast<int>(Page::kLogin)], MB_OK | MB_ICONWARNING);
  }
  HWND field = GetDlgItem(hPage, problem.field);
  SendMessageW(field, EM_SETSEL, 0, -1);
  SetFocus(field);
  Wipe(m_loginName);
  Wipe(m_loginPassword);
  return false;
}

bool CAdminDlg2::CheckPage(HWND hPage, bool onOk) {
  if (hPage == nullptr) return true;
  if (hPage == m_pages[static_cast<int>(Page::kAccounting)]) {
    if (!m_bManageCode || !m_accountOn || !m_accountMode.specific) return true;
    return CheckAccountId(hPage);
  }
  if (hPage == m_pages[static_cast<int>(Page::kLogin)]) {
    if (!m_bUserLogin || !m_loginOn || m_loginPrompt || m_loginValidate) return true;
    return CheckLogin(hPage, onOk);
  }
  return true;
}

void CAdminDlg2::StoreLoginSettings() {
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  s->userLoginFlags[0] = m_loginOn ? 1 : 0;
  s->userLoginFlags[1] = m_loginValidate ? 1 : 0;
  s->userLoginFlags[2] = m_loginPrompt ? 1 : 0;
  if (!m_loginOn || m_loginPrompt || m_loginValidate) return;
  if (m_nExtUserLogin == 1) {
    PutField(s->promptLoginName, sizeof s->promptLoginName, m_loginName);
    PutField(s->promptLoginPassword, sizeof s->promptLoginPassword, m_loginPassword);
  } else {
    PutField(s->userLoginName, sizeof s->userLoginName, m_loginName);
    PutField(s->userLoginPassword, sizeof s->userLoginPassword, m_loginPassword);
  }
}

void CAdminDlg2::OnListButton(Page page, ListButton button) {
  if (!onListButton) return;
  onListButton(*this, page, button, m_pages[static_cast<int>(page)]);
  s_pCurrent = this;
  (page == Page::kLogin ? m_loginListTouched : m_accountListTouched) = true;
}

void CAdminDlg2::SaveChangedLists() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  qv::lists::PrinterDataListValues store(pd);
  if (m_accountListTouched) {
    const auto family = m_bNewCode ? qv::lists::ManageCodeFamily::kNew : qv::lists::ManageCodeFamily::kClassic;
    qv::lists::SaveManageCodeList(store, family, m_accountIds);
  }
  if (m_loginListTouched) m_loginUsers.Save(store);
  if (m_loginSortTouched) qv::lists::CUserIdList::SaveSortInfo(store, m_loginSort.code);
}
