#include "prompts/CManageCodePromptDlg.h"

#include <algorithm>
#include <cstring>

#include "lists/ListValues.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"
#include "prompts/PromptCommon.h"
#include "ui/DialogUtil.h"

using qv::lists::CUserIdList;
using qv::lists::PrinterDataListValues;
using namespace qv::prompts;

namespace {

// The typed-code layout of the left-to-right forms is this much narrower (pixels).
constexpr int kNarrowing = 120;

constexpr DWORD kAdminAccounting = 1u << 2;
constexpr DWORD kAdminPromptCode = 1u << 4;

std::u16string WidenField(const char* field, size_t width, UINT codePage) {
  return qv::U16FromCodePage(codePage, std::string_view(field, strnlen(field, width)));
}

void Narrow(char* field, size_t width, const std::u16string& text, UINT codePage) {
  std::string bytes = qv::CodePageFromU16(codePage, text);
  std::memset(field, 0, width);
  std::memcpy(field, bytes.data(), std::min(bytes.size(), width - 1));
  std::fill(bytes.begin(), bytes.end(), '\0');
}

void Hide(HWND dialog, int id) {
  if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, SW_HIDE);
}
void Show(HWND dialog, int id) {
  if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, SW_SHOW);
}

}  // namespace

CManageCodePromptDlg::CManageCodePromptDlg(bool second) : m_second(second) {}

CManageCodePromptDlg::~CManageCodePromptDlg() {
  std::fill(m_password.begin(), m_password.end(), u'\0');
  m_codes.clear();
  m_userIds.Close();
}

WORD CManageCodePromptDlg::ChooseTemplate(WORD language, bool listForm, bool vista) {
  switch (GroupOf(language)) {
    case LanguageGroup::kRightToLeft: return listForm ? 168 : 105;
    case LanguageGroup::kJapanese: return listForm ? 121 : 106;
    case LanguageGroup::kKorean: return listForm ? 122 : 107;
    case LanguageGroup::kSimplified: return listForm ? 124 : 108;
    case LanguageGroup::kTraditional: return listForm ? 123 : 109;
    case LanguageGroup::kOther: break;
  }
  const bool segoe = vista && IsSegoeLanguage(language);
  if (listForm) return segoe ? 157 : 120;
  return segoe ? 153 : 110;
}

INT_PTR CManageCodePromptDlg::DoModal(HWND parent, HMODULE resourceModule, CApiPrinterData* pd) {
  if (pd == nullptr || pd->GetPrinterSetup() == nullptr) return 0;
  m_pd = pd;
  m_setup = pd->GetPrinterSetup();
  m_module = resourceModule;
  m_language = PromptLanguage(pd);
  m_codePage = PromptCodePage(m_language);
  m_ext = qv::printerdata::BaseFeature(pd->GetBaseFeatures(), "ExtUserLogin");
  const BYTE* login = m_setup->userLoginFlags;
  m_loginLayout = login[0] != 0 && (login[2] != 0 || login[1] == 1);

  // The code list is read before the form is chosen: a list that cannot be read turns the
  // prompt into typing the code, whose form OK can check.
  bool listReadable = false;
  if (m_setup->jobAccountingList != 0) {
    PrinterDataListValues store(pd);
    const auto family = m_second ? qv::lists::ManageCodeFamily::kNew : qv::lists::ManageCodeFamily::kClassic;
    listReadable = qv::lists::LoadManageCodeList(store, family, m_codes) && !m_codes.empty();
  }
  const bool accounting = (m_setup->lockFlags & kAdminAccounting) != 0;
  m_listForm = m_setup->jobAccountingList != 0 && (m_setup->lockFlags & kAdminPromptCode) == 0 && listReadable &&
               (!m_second || accounting) && !m_loginLayout;
  m_typed = !m_listForm;
  m_validate = m_typed && m_setup->jobAccountingList != 0 && listReadable;
  m_template = ChooseTemplate(m_language, m_listForm, IsVistaOrLater());
  return DialogBoxParamW(reinterpret_cast<HINSTANCE>(resourceModule), MAKEINTRESOURCEW(m_template), parent, DlgProc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CManageCodePromptDlg::DlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = PromptOf<CManageCodePromptDlg>(hDlg, msg, lParam);
  if (msg == WM_INITDIALOG && self != nullptr) {
    self->m_hDlg = hDlg;
    self->OnInitDialog();
    return FALSE;
  }
  if (self == nullptr) return FALSE;
  switch (msg) {
    case WM_COMMAND: self->OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY:
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, self->OnNotify(reinterpret_cast<const NMHDR*>(lParam)));
      return TRUE;
    case WM_HELP:
      ShowPromptHelp(self->m_pd, self->m_language, self->m_setup->userLoginFlags[0] != 0 ? u"74378.html" : u"74427.html");
      return TRUE;
    case WM_CONTEXTMENU: return TRUE;
    default: return FALSE;
  }
}

void CManageCodePromptDlg::OnInitDialog() {
  HWND d = m_hDlg;
  SetControlText(d, kListLabel, m_pd, 968);
  SetControlText(d, 1000, m_pd, 958);
  SetControlText(d, kCodeLabel, m_pd, 970);
  SetControlText(d, IDOK, m_pd, 915);
  SetControlText(d, IDCANCEL, m_pd, 916);
  SetControlText(d, 1010, m_pd, 926);
  SetControlText(d, kLoginGroup, m_pd, 3412);
  SetControlText(d, kLoginLabel, m_pd, m_ext == 1 ? 3442 : 3414);
  SetControlText(d, kPasswordLabel, m_pd, 3405);
  m_code = WidenField(m_setup->jobAccountingCode, sizeof m_setup->jobAccountingCode, m_codePage);
  if (m_code.size() > CodeLimit()) m_code.resize(CodeLimit());

  if (m_loginLayout) {
    LayOutLogin();
  } else {
    LayOutCode();
  }
  SetWindowTextW(d, PromptText(m_pd, 959).c_str());
  Present(d);
  if (m_second) WidenForLanguage();
  // The first field takes what is typed.
  if (m_loginLayout) {
    SetFocus(GetDlgItem(d, kLoginEdit));
  } else if (m_typed) {
    FocusAndSelect(d, kCodeEdit);
  } else {
    SetFocus(GetDlgItem(d, kCodeList));
  }
}

void CManageCodePromptDlg::LayOutLogin() {
  HWND d = m_hDlg;
  Hide(d, kCodeCombo);
  Hide(d, kCodeLabel);
  Hide(d, kCodeEdit);
  for (int id : {kLoginLabel, kLoginEdit, kPasswordLabel, kPasswordEdit}) Show(d, id);
  int loginTop = 0, comboTop = 0;
  if (ControlTop(d, kLoginEdit, &loginTop) && ControlTop(d, kCodeCombo, &comboTop)) {
    const int up = loginTop - comboTop;
    for (int id : {kLoginLabel, kLoginEdit, kPasswordLabel, kPasswordEdit, IDOK, IDCANCEL}) Shift(d, id, 0, -up);
    DialogUtil::GrowWindow(d, 0, -up);
  }
  const WPARAM limit = LoginLimit();
  SendDlgItemMessageW(d, kLoginEdit, EM_LIMITTEXT, limit, 0);
  SendDlgItemMessageW(d, kPasswordEdit, EM_LIMITTEXT, limit, 0);
  if (m_setup->userLoginFlags[1] != 0) {
    PrinterDataListValues store(m_pd);
    // An unreadable list is an empty one: no login ID is found in it.
    if (!m_userIds.Load(store)) m_userIds.Clear();
  }
}

void CManageCodePromptDlg::LayOutCode() {
  HWND d = m_hDlg;
  if (m_typed) {
    Hide(d, kCodeCombo);
    SendDlgItemMessageW(d, kCodeEdit, EM_LIMITTEXT, CodeLimit(), 0);
    SendDlgItemMessageW(d, kCodeEdit, EM_SETPASSWORDCHAR, u'*', 0);
    Show(d, kCodeEdit);
    if (GroupOf(m_language) != LanguageGroup::kRightToLeft) {
      DialogUtil::GrowWindow(d, -kNarrowing, 0);
      Shift(d, kCodeEdit, 0, 0, -kNarrowing, 0);
      Shift(d, IDOK, -kNarrowing, 0);
      Shift(d, IDCANCEL, -kNarrowing, 0);
    }
    SetDlgItemTextW(d, kCodeEdit, m_code.c_str());
  } else {
    HWND list = GetDlgItem(d, kCodeList);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    InsertColumns(list, m_pd, {{970, m_second ? 102 : 80}, {926, m_second ? 260 : 200}});
    for (size_t i = 0; i < m_codes.size(); ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = static_cast<int>(i);
      item.pszText = LPSTR_TEXTCALLBACKW;
      item.lParam = static_cast<LPARAM>(i);
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    EnableWindow(GetDlgItem(d, IDOK), FALSE);
  }
  for (int id : {kLoginGroup, kLoginLabel, kLoginEdit, kPasswordLabel, kPasswordEdit}) Hide(d, id);
  int okTop = 0, loginTop = 0;
  if (ControlTop(d, IDOK, &okTop) && ControlTop(d, kLoginEdit, &loginTop)) {
    const int up = okTop - loginTop;
    for (int id : {kLoginLabel, kLoginEdit, kPasswordLabel, kPasswordEdit, IDOK, IDCANCEL}) Shift(d, id, 0, -up);
    DialogUtil::GrowWindow(d, 0, -up);
  }
}

// The wider layouts of the languages whose labels are longer.
void CManageCodePromptDlg::WidenForLanguage() {
  struct Row {
    int dialog, loginLabel, passwordLabel, move, list;
    bool moveCode;
  };
  Row r{};
  const WORD low = m_language & 0xFF;
  switch (low) {
    case 2:
    case 5:
    case 14:
    case 21:
    case 24: r = {60, 70, 60, 60, 60, true}; break;
    case 8:
    case 12: r = {70, 70, 70, 70, 0, false}; break;
    case 10: r = {80, 90, 90, 80, 0, true}; break;
    case 19:
    case 20:
    case 29:
    case 30:
    case 31:
    case 39: r = {50, 50, 50, 50, 0, false}; break;
    case 22:
      if (m_language != 0x0816) return;
      r = {90, 100, 90, 90, 0, true};
      break;
    case 25: r = {100, 120, 120, 100, 0, true}; break;
    default: return;
  }
  HWND d = m_hDlg;
  DialogUtil::GrowWindow(d, r.dialog, 0);
  Shift(d, kLoginGroup, 0, 0, r.dialog, 0);
  Shift(d, kLoginLabel, 0, 0, r.loginLabel, 0);
  Shift(d, kPasswordLabel, 0, 0, r.passwordLabel, 0);
  if (r.moveCode) {
    Shift(d, kCodeCombo, r.move, 0);
    Shift(d, kCodeEdit, r.move, 0);
  }
  for (int id : {kLoginEdit, kPasswordEdit, IDOK, IDCANCEL}) Shift(d, id, r.move, 0);
  if (r.list != 0) Shift(d, kCodeList, 0, 0, r.list, 0);
}

bool CManageCodePromptDlg::ValidChars(const std::u16string& text) const {
  const std::string bytes = qv::CodePageFromU16(m_codePage, text);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (m_ext == 1 ? (b >= 0x80 || b == 0x7F) : (b < '0' || b > '9')) return false;
  }
  return true;
}

void CManageCodePromptDlg::FilterLogin(int id) {
  if (m_filtering) return;
  const std::u16string text = ControlText(m_hDlg, id, 64);
  std::u16string& good = m_lastGood[id == kLoginEdit ? 0 : 1];
  if (ValidChars(text)) {
    good = text;
    return;
  }
  DWORD start = 0;
  SendDlgItemMessageW(m_hDlg, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  m_filtering = true;
  SetDlgItemTextW(m_hDlg, id, good.c_str());
  m_filtering = false;
  const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
  SendDlgItemMessageW(m_hDlg, id, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

void CManageCodePromptDlg::OnCommand(WORD id, WORD code) {
  switch (id) {
    case IDOK: OnOk(); break;
    case IDCANCEL:
      std::fill(m_password.begin(), m_password.end(), u'\0');
      m_loginId.clear();
      m_password.clear();
      EndDialog(m_hDlg, IDCANCEL);
      break;
    case kLoginEdit:
    case kPasswordEdit:
      if (code == EN_CHANGE) FilterLogin(id);
      break;
    default: break;
  }
}

LRESULT CManageCodePromptDlg::OnNotify(const NMHDR* header) {
  if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kCodeList)) return 0;
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(header));
      const auto row = static_cast<size_t>(info->item.iItem);
      if ((info->item.mask & LVIF_TEXT) == 0 || row >= m_codes.size() || info->item.pszText == nullptr ||
          info->item.cchTextMax <= 0) {
        return 0;
      }
      const std::string& narrow = info->item.iSubItem == 0 ? m_codes[row].code : m_codes[row].description;
      const std::u16string text = qv::U16FromCodePage(m_codePage, narrow);
      const size_t n = std::min(text.size(), static_cast<size_t>(info->item.cchTextMax - 1));
      std::copy_n(text.begin(), n, info->item.pszText);
      info->item.pszText[n] = 0;
      return 0;
    }
    case LVN_ITEMCHANGED: UpdateFromList(-1); return 0;
    case NM_CLICK: {
      LVHITTESTINFO hit{};
      const DWORD pos = GetMessagePos();
      hit.pt = {static_cast<SHORT>(pos & 0xFFFF), static_cast<SHORT>(pos >> 16)};
      ScreenToClient(header->hwndFrom, &hit.pt);
      const auto at = static_cast<int>(SendMessageW(header->hwndFrom, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      UpdateFromList(at);
      return 0;
    }
    default: return 0;
  }
}

void CManageCodePromptDlg::UpdateFromList(int clicked) {
  HWND list = GetDlgItem(m_hDlg, kCodeList);
  int row = clicked;
  if (row < 0) row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (row >= 0 && static_cast<size_t>(row) < m_codes.size()) {
    m_code = qv::U16FromCodePage(m_codePage, m_codes[static_cast<size_t>(row)].code);
    if (m_code.size() > CodeLimit()) m_code.resize(CodeLimit());
  }
  EnableWindow(GetDlgItem(m_hDlg, IDOK), SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1);
}

bool CManageCodePromptDlg::AcceptLogin() {
  HWND d = m_hDlg;
  const std::u16string id = ControlText(d, kLoginEdit, 64);
  std::u16string password = ControlText(d, kPasswordEdit, 64);
  const bool wide = m_ext == 1;
  const WORD idText = wide ? 3447 : 3419, idCaption = wide ? 3432 : 3402;
  auto fail = [&](WORD text, WORD caption, int focus) {
    std::fill(password.begin(), password.end(), u'\0');
    Warn(d, m_pd, text, caption, focus);
    return false;
  };
  if (id.empty() || id.size() > LoginLimit()) return fail(idText, idCaption, kLoginEdit);
  if (password.size() > LoginLimit()) return fail(3421, 3420, kPasswordEdit);
  const bool useList = m_setup->userLoginFlags[1] != 0, prompt = m_setup->userLoginFlags[2] != 0;
  if (useList && prompt) {
    const CUserIdList::Entry* e = m_userIds.FindWide(id.c_str(), m_codePage);
    if (e == nullptr) return fail(wide ? 3471 : 3423, idCaption, kLoginEdit);
    if (!CUserIdList::CheckPassword(e, password.c_str(), m_codePage)) return fail(3424, 3420, kLoginEdit);
  } else if (useList && m_userIds.FindWide(id.c_str(), m_codePage) != nullptr) {
    return fail(wide ? 3475 : 3428, idCaption, kLoginEdit);
  }
  m_loginId = id;
  std::fill(m_password.begin(), m_password.end(), u'\0');
  m_password = password;
  std::fill(password.begin(), password.end(), u'\0');
  return true;
}

bool CManageCodePromptDlg::AcceptCode() {
  HWND d = m_hDlg;
  std::u16string code = ControlText(d, kCodeEdit, CodeLimit());
  if (!AllDigits(code)) {
    // A pasted text with other characters: nothing of it is kept.
    DWORD start = 0;
    SendDlgItemMessageW(d, kCodeEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SetDlgItemTextW(d, kCodeEdit, u"");
    const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
    SendDlgItemMessageW(d, kCodeEdit, EM_SETSEL, 0, caret);
    code.clear();
  }
  if (m_second ? code.empty() : (code.size() != 4 && code.size() != 7)) {
    Warn(d, m_pd, m_second ? 988 : 974, 975, kCodeEdit);
    return false;
  }
  if (m_validate) {
    const bool listed = std::any_of(m_codes.begin(), m_codes.end(), [&](const qv::lists::ManageCode& c) {
      return qv::U16FromCodePage(m_codePage, c.code) == code;
    });
    if (!listed) {
      Warn(d, m_pd, 941, 975, kCodeEdit);
      return false;
    }
  }
  m_code = code;
  return true;
}

void CManageCodePromptDlg::OnOk() {
  if (m_loginLayout) {
    if (!AcceptLogin()) return;
  } else if (m_typed) {
    if (!AcceptCode()) return;
  } else {
    HWND list = GetDlgItem(m_hDlg, kCodeList);
    const auto row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0 || static_cast<size_t>(row) >= m_codes.size()) return;
    m_code = qv::U16FromCodePage(m_codePage, m_codes[static_cast<size_t>(row)].code);
    if (m_code.size() > CodeLimit()) m_code.resize(CodeLimit());
  }
  // The answer, in the setup block in memory: the caller hands it to the job.
  Narrow(m_setup->jobAccountingCode, sizeof m_setup->jobAccountingCode, m_code, m_codePage);
  if (m_loginLayout) {
    char* user = m_ext == 1 ? m_setup->promptLoginName : m_setup->userLoginName;
    char* pass = m_ext == 1 ? m_setup->promptLoginPassword : m_setup->userLoginPassword;
    const size_t width = m_ext == 1 ? sizeof m_setup->promptLoginName : sizeof m_setup->userLoginName;
    Narrow(user, width, m_loginId, m_codePage);
    Narrow(pass, width, m_password, m_codePage);
    if (m_setup->userLoginFlags[1] != 0 && m_setup->userLoginFlags[2] == 0 && !Register()) {
      Warn(m_hDlg, m_pd, 3480, m_ext == 1 ? 3432 : 3402, kLoginEdit);
    }
  }
  EndDialog(m_hDlg, IDOK);
}

// Registration: the computer user joins the user-ID list under the login. False only when
// the list could not be saved.
bool CManageCodePromptDlg::Register() {
  if (m_loginId.empty() || (!m_second && m_password.empty())) return true;
  if (m_second && m_userIds.Count() >= (m_ext == 1 ? 1000 : 100)) return true;
  const std::string id = qv::CodePageFromU16(m_codePage, m_loginId);
  std::string password = qv::CodePageFromU16(m_codePage, m_password);
  // A failed look-up registers no computer user rather than the machine's default login name:
  // the entry would log that other user in later under this login ID and password.
  const std::string user = qv::CodePageFromU16(m_codePage, ComputerUserName(32));
  if (m_userIds.Find(id.c_str()) == -1) {
    m_userIds.Add(CUserIdList::Entry{id, password, user});
  } else {
    m_userIds.SetCurrent(id.c_str(), password.c_str(), user.c_str());
  }
  std::fill(password.begin(), password.end(), '\0');
  PrinterDataListValues store(m_pd);
  return m_userIds.Save(store);
}
