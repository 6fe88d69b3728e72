/*
 * Asks for a user box and puts its number and password into the job's main section. DoModal
 * settles mode, layout and template before the dialog exists; OnInitDialog then fills the
 * controls. Edits and list selections keep m_number and m_password current, and OnOk checks them,
 * writes them out and has CreateBox store a new box. List rows carry indexes into m_records, so
 * its order must not change while the list is shown. m_filtering marks the code's own changes to
 * the number and password fields, whose EN_CHANGE must not count as typing.
 */
#include "prompts/CUserBoxPromptDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lists/ListValues.h"
#include "main_private_data.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "prompts/PromptCommon.h"
#include "ui/DialogUtil.h"

using qv::lists::USER_BOX_RECORD;
using namespace qv::prompts;

namespace {

constexpr size_t kNumberDigits = 4;
constexpr size_t kPasswordChars = 16;
constexpr size_t kNameChars = 32;

// The digits may fill the field and leave no terminator, so they are copied into a zeroed buffer
// one byte longer. Boxes are compared by this value, not by text: "7" and "0007" are the same box.
unsigned long BoxNumberOf(const USER_BOX_RECORD& r) {
  char text[sizeof r.szBoxNumber + 1] = {};
  std::memcpy(text, r.szBoxNumber, sizeof r.szBoxNumber);
  return std::strtoul(text, nullptr, 10);
}

unsigned long ValueOf(const std::string& digits) { return digits.empty() ? 0 : std::strtoul(digits.c_str(), nullptr, 10); }

// Stops at the first zero or at the field's width, so a full field without a terminator is read no
// further than its end.
std::u16string FieldText(const WCHAR* field, size_t width) { return std::u16string(field, std::find(field, field + width, u'\0')); }

// A box whose stored password cannot be read back asks for it too: an empty one is never sent
// in its place, and no typed one matches it.
bool AsksPassword(const USER_BOX_RECORD& r) { return r.bPasswordRequired != 0 || r.bPasswordUnknown != 0; }

std::string RecordPassword(const USER_BOX_RECORD& r) { return std::string(r.szPassword, strnlen(r.szPassword, sizeof r.szPassword - 1)); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\u3000'; }

void Enable(HWND dialog, int id, bool on) {
  if (HWND c = GetDlgItem(dialog, id)) EnableWindow(c, on ? TRUE : FALSE);
}

// The rejected character stood just before the caret, so the caret goes back by one. Typing "a"
// after "12" gives a start of 3; the text returns to "12" and the caret to 2. Equal start and end
// leave nothing selected.
void SetCaretBack(HWND dialog, int id, DWORD start) {
  const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
  SendDlgItemMessageW(dialog, id, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

}  // namespace

// Freeing a string or vector does not overwrite its memory, so the passwords are zeroed first.
CUserBoxPromptDlg::~CUserBoxPromptDlg() {
  std::fill(m_password.begin(), m_password.end(), '\0');
  for (USER_BOX_RECORD& r : m_records) std::memset(r.szPassword, 0, sizeof r.szPassword);
}

// The layout picks the row and the language group the column. The Vista form counts only for
// languages without a form of their own: kList gives 132 for Japanese whatever vistaLayout says,
// and 156 or 133 for kOther.
WORD CUserBoxPromptDlg::ChooseTemplate(Layout layout, WORD language, bool vistaLayout) {
  // Western, right to left, Japanese, Korean, simplified and traditional Chinese, Vista.
  static constexpr WORD kNumberForms[] = {125, 130, 126, 127, 128, 129, 154};
  static constexpr WORD kListForms[] = {133, 137, 132, 134, 135, 136, 156};
  static constexpr WORD kNewForms[] = {139, 143, 138, 140, 142, 141, 155};
  const WORD* forms = layout == Layout::kNumber ? kNumberForms : layout == Layout::kList ? kListForms : kNewForms;
  switch (GroupOf(language)) {
    case LanguageGroup::kRightToLeft: return forms[1];
    case LanguageGroup::kJapanese: return forms[2];
    case LanguageGroup::kKorean: return forms[3];
    case LanguageGroup::kSimplified: return forms[4];
    case LanguageGroup::kTraditional: return forms[5];
    case LanguageGroup::kOther: break;
  }
  return vistaLayout ? forms[6] : forms[0];
}

// Names are compared without regard to case. With user login off, only a shared box counts as the
// user's own, and an empty user name owns nothing.
bool CUserBoxPromptDlg::Owned(const USER_BOX_RECORD& r) const {
  if (m_user.empty()) return false;
  if (!m_loginOn && r.bShared == 0) return false;
  return qv::ToUpper(FieldText(r.szUserName, std::size(r.szUserName))) == qv::ToUpper(m_user);
}

// Old passwords are zeroed before the vector is emptied. Unless the state is kLoaded the records
// are dropped, so the other methods see a complete list or none; CreateBox needs m_state to tell
// an empty list from a damaged one.
void CUserBoxPromptDlg::LoadList() {
  for (USER_BOX_RECORD& r : m_records) std::memset(r.szPassword, 0, sizeof r.szPassword);
  m_records.clear();
  qv::lists::PrinterDataListValues store(m_pd);
  m_state = qv::lists::ReadUserBoxRecords(store, m_records);
  if (m_state != qv::lists::StoredListState::kLoaded) m_records.clear();
}

INT_PTR CUserBoxPromptDlg::DoModal(HWND owner, HMODULE resourceModule, CApiPrinterData* pd) {
  if (pd == nullptr || pd->GetMainPrivateData() == nullptr || pd->GetPrinterSetup() == nullptr) return 0;
  m_pd = pd;
  m_main = pd->GetMainPrivateData();
  m_setup = pd->GetPrinterSetup();
  m_mode = m_main->word850;
  m_loginOn = m_setup->userLoginFlags[0] != 0;
  // The records and the user name must both be there before the count below, since Owned compares
  // one with the other. The count then decides the layout of mode 3.
  LoadList();
  // The whole name of the platform's user, as the records keep it (128 characters).
  m_user = ComputerUserName(128);
  m_own = static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                         [this](const USER_BOX_RECORD& r) { return Owned(r); }));
  // Without a user name no box can be the user's own: the number is asked instead.
  if (m_mode == 3 && m_user.empty()) m_mode = 0;
  m_language = PromptLanguage(pd);
  m_codePage = PromptCodePage(m_language);
  // In mode 3 a count of 0 opens the new-box form and 1 or more the list. Any mode other than 2
  // and 3 asks for the number.
  m_layout = m_mode == 2 ? Layout::kList : m_mode == 3 ? (m_own < 1 ? Layout::kNewBox : Layout::kList) : Layout::kNumber;
  const WORD user = pd->GetUserLanguage();
  bool vista = false;
  // Only a language of the kOther group gives way to the user's language here. The code page was
  // derived above and stays with the first language, while the template and the help follow the
  // new one.
  if (GroupOf(m_language) == LanguageGroup::kOther && IsVistaOrLater()) {
    vista = IsSegoeLanguage(user);
    m_language = user;
  }
  m_template = ChooseTemplate(m_layout, m_language, vista);
  return DialogBoxParamW(reinterpret_cast<HINSTANCE>(resourceModule), MAKEINTRESOURCEW(m_template), owner, DlgProc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CUserBoxPromptDlg::DlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = PromptOf<CUserBoxPromptDlg>(hDlg, msg, lParam);
  if (msg == WM_INITDIALOG && self != nullptr) {
    self->m_hDlg = hDlg;
    self->OnInitDialog();
    // FALSE keeps the dialog manager from setting its own default focus, as OnInitDialog has
    // already placed it.
    return FALSE;
  }
  if (self == nullptr) return FALSE;
  switch (msg) {
    case WM_COMMAND: self->OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: self->OnNotify(reinterpret_cast<const NMHDR*>(lParam)); return TRUE;
    case WM_HELP: ShowPromptHelp(self->m_pd, self->m_language, u"59775.html"); return TRUE;
    case WM_CONTEXTMENU: return TRUE;
    case WM_DESTROY:
      // The list does not own its image list: it goes with the dialog.
      if (self->m_hImages != nullptr) {
        SendDlgItemMessageW(hDlg, kList, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        ImageList_Destroy(self->m_hImages);
        self->m_hImages = nullptr;
      }
      return FALSE;
    default: return FALSE;
  }
}

void CUserBoxPromptDlg::EnablePassword(bool on) {
  Enable(m_hDlg, kPassword, on);
  Enable(m_hDlg, kPasswordLabel, on);
}

void CUserBoxPromptDlg::OnInitDialog() {
  HWND d = m_hDlg;
  // SetControlText skips a control that the template does not have, so one run of calls serves all
  // three layouts.
  SetControlText(d, IDOK, m_pd, 915);
  SetControlText(d, IDCANCEL, m_pd, 916);
  SetControlText(d, kNumberLabel, m_pd, 7004);
  SetControlText(d, kPasswordLabel, m_pd, 7005);
  SetControlText(d, kListLabel, m_pd, 7017);
  SetControlText(d, kNameLabel, m_pd, 7002);
  SetControlText(d, kUserLabel, m_pd, 7003);
  SetControlText(d, kShared, m_pd, 7021);
  SetControlText(d, kRequire, m_pd, 7006);
  if (m_mode == 2 || m_mode == 3) LoadList();
  if (HWND combo = GetDlgItem(d, kCombo)) ShowWindow(combo, SW_HIDE);
  switch (m_layout) {
    case Layout::kList: {
      // Must come before FillList: selecting the first row there runs OnNotify, which enables the
      // password field when that box asks for one. Disabling it afterwards would undo that.
      EnablePassword(false);
      const bool made = InsertColumns(GetDlgItem(d, kList), m_pd, {{7018, 70}, {7019, 105}, {7020, 178}});
      if (made && !m_records.empty()) FillList();
      break;
    }
    case Layout::kNewBox:
      EnablePassword(false);
      // The proposed box name is the user name cut to 32 characters, while the user field shows it
      // whole. The cut is needed because EM_LIMITTEXT limits what the user enters, not text set by
      // code.
      SetDlgItemTextW(d, kName, m_user.substr(0, kNameChars).c_str());
      SetDlgItemTextW(d, kUser, m_user.c_str());
      // With login on, the user may choose to share the box, and the password controls wait for
      // that choice. With login off, sharing is checked and locked, matching Owned, which then
      // recognises only shared boxes.
      if (m_loginOn) {
        Enable(d, kShared, true);
        Enable(d, kRequire, false);
        EnablePassword(false);
      } else {
        SendDlgItemMessageW(d, kShared, BM_SETCHECK, BST_CHECKED, 0);
        Enable(d, kShared, false);
        Enable(d, kRequire, true);
        EnablePassword(true);
      }
      {
        // Room for longer check box texts. The line's left end moves right and its width shrinks
        // by the same amount, so its right end stays put: for 25 the check box grows by 100 and
        // the line starts 100 later and is 100 shorter. For 8 the check box gains 20 but the line
        // gives up only 10.
        int wider = 0;
        switch (m_language & 0xFF) {
          case 8: wider = 20; break;
          case 22: wider = IsVistaOrLater() ? 10 : 0; break;
          case 25: wider = 100; break;
          case 39: wider = 30; break;
          default: break;
        }
        if (wider != 0) {
          const int lineShift = (m_language & 0xFF) == 8 ? 10 : wider;
          DialogUtil::ResizeControl(d, kShared, wider, 0);
          DialogUtil::MoveControl(d, kLine, lineShift, 0);
          DialogUtil::ResizeControl(d, kLine, -lineShift, 0);
        }
      }
      break;
    case Layout::kNumber: break;
  }
  SendDlgItemMessageW(d, kName, EM_LIMITTEXT, kNameChars, 0);
  SendDlgItemMessageW(d, kNumber, EM_LIMITTEXT, kNumberDigits, 0);
  SendDlgItemMessageW(d, kPassword, EM_LIMITTEXT, kPasswordChars, 0);
  SetWindowTextW(d, PromptText(m_pd, 7102).c_str());
  Present(d);
  const bool toPassword = m_mode == 2 || (m_mode == 3 && m_own > 0);
  SetFocus(GetDlgItem(d, toPassword ? kPassword : kNumber));
}

void CUserBoxPromptDlg::FillList() {
  HWND list = GetDlgItem(m_hDlg, kList);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  if (HMODULE res = m_pd->GetResourceModule()) {
    if (m_hImages != nullptr) ImageList_Destroy(m_hImages);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR4, 2, 0);
    m_hImages = images;
    // The order fixes the icon indexes: 5101 becomes image 0, used for a box that is not shared,
    // and 5100 image 1, for a shared one. ImageList_Add copies the bitmap, so it can be deleted at
    // once.
    for (WORD id : {WORD{5101}, WORD{5100}}) {
      HBITMAP bitmap = LoadBitmapW(reinterpret_cast<HINSTANCE>(res), MAKEINTRESOURCEW(id));
      if (bitmap != nullptr) {
        ImageList_Add(images, bitmap, nullptr);
        DeleteObject(bitmap);
      }
    }
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  int row = 0;
  for (size_t i = 0; i < m_records.size(); ++i) {
    const USER_BOX_RECORD& r = m_records[i];
    const bool own = Owned(r);
    bool shown = false;
    // With login on, mode 2 shows every box; mode 3 shows the user's own and, once m_own is at
    // least 2, the shared boxes of others too. With login off, only shared boxes appear, in mode 3
    // only the user's own.
    if (m_loginOn) {
      shown = m_mode == 2 || (m_mode == 3 && (own || (m_own > 1 && r.bShared != 0)));
    } else {
      shown = m_mode == 2 ? r.bShared != 0 : own && r.bShared != 0;
    }
    if (!shown) continue;
    std::u16string number = qv::U16FromAscii(std::string(r.szBoxNumber, strnlen(r.szBoxNumber, 4)));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = number.data();
    item.iImage = r.bShared != 0 ? 1 : 0;
    // The index in m_records, not the row: skipped records and sorting make the two differ.
    // OnNotify and CompareRows find the record through it.
    item.lParam = static_cast<LPARAM>(i);
    const auto at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (at < 0) continue;
    std::u16string name = FieldText(r.szBoxName, std::size(r.szBoxName));
    // The owner as the prompt's code page shows it.
    std::u16string owner =
        qv::U16FromCodePage(m_codePage, qv::CodePageFromU16(m_codePage, FieldText(r.szUserName, std::size(r.szUserName))));
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = name.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    sub.iSubItem = 2;
    sub.pszText = owner.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    ++row;
  }
  // Selecting the first row sends LVN_ITEMCHANGED while this call runs, so OnNotify sets the
  // number and the password field just as for a click.
  if (row > 0) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
}

// The first record with the same value wins, and m_current stays -1 when there is none, which OnOk
// checks. The number text is kept either way. In mode 2 a box that asks for no password supplies
// its stored one.
void CUserBoxPromptDlg::SelectRecord(const std::string& number) {
  const unsigned long value = ValueOf(number);
  m_current = -1;
  for (size_t i = 0; i < m_records.size(); ++i) {
    if (BoxNumberOf(m_records[i]) == value) {
      m_current = static_cast<int>(i);
      break;
    }
  }
  m_number = number;
  if (m_current >= 0 && m_mode == 2 && !AsksPassword(m_records[static_cast<size_t>(m_current)])) {
    m_password = RecordPassword(m_records[static_cast<size_t>(m_current)]);
  }
}

void CUserBoxPromptDlg::OnCommand(WORD id, WORD code) {
  HWND d = m_hDlg;
  switch (id) {
    case kNumber: {
      if (code != EN_CHANGE || m_filtering) return;
      const std::u16string text = ControlText(d, kNumber, 8);
      DWORD start = 0;
      SendDlgItemMessageW(d, kNumber, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      m_filtering = true;
      // An empty field passes as digits and empties m_number, which OnOk refuses. A value above
      // 1000 is replaced, so "1234" becomes "1000". Any other character brings back the last
      // accepted digits from m_number.
      if (AllDigits(text)) {
        m_number = qv::LowBytesFromU16(text);
        if (ValueOf(m_number) > 1000) {
          m_number = "1000";
          SetDlgItemTextW(d, kNumber, u"1000");
          SendDlgItemMessageW(d, kNumber, EM_SETSEL, start, start);
        }
      } else {
        SetDlgItemTextW(d, kNumber, qv::U16FromAscii(m_number).c_str());
        SetCaretBack(d, kNumber, start);
      }
      m_filtering = false;
      return;
    }
    case kPassword: {
      if (code != EN_CHANGE || m_filtering) return;
      std::u16string text = ControlText(d, kPassword, kPasswordChars);
      // Only 7-bit characters reach the printer: the text ends before the first other one.
      const auto cut = std::find_if(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
      if (cut != text.end()) {
        DWORD start = 0;
        SendDlgItemMessageW(d, kPassword, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        text.erase(cut, text.end());
        m_filtering = true;
        SetDlgItemTextW(d, kPassword, text.c_str());
        m_filtering = false;
        SetCaretBack(d, kPassword, start);
      }
      // The old password is zeroed before the new one takes its place, and the local copy after.
      // Taking low bytes loses nothing, as the text now holds only characters below 0x80.
      std::fill(m_password.begin(), m_password.end(), '\0');
      m_password = qv::LowBytesFromU16(text);
      std::fill(text.begin(), text.end(), u'\0');
      return;
    }
    case kName: {
      // Trimmed on leaving the field, not on each change, so a space between two words can be
      // typed. IsBlank also takes the wide space U+3000.
      if (code != EN_KILLFOCUS) return;
      const std::u16string text = ControlText(d, kName, 64);
      size_t first = 0, last = text.size();
      while (first < last && IsBlank(text[first])) ++first;
      while (last > first && IsBlank(text[last - 1])) --last;
      if (first != 0 || last != text.size()) SetDlgItemTextW(d, kName, text.substr(first, last - first).c_str());
      return;
    }
    case kShared: {
      // The password belongs to sharing: for a box that is not shared, CreateBox stores neither
      // the password nor the requirement.
      if (code != BN_CLICKED) return;
      const bool on = SendDlgItemMessageW(d, kShared, BM_GETCHECK, 0, 0) == BST_CHECKED;
      Enable(d, kRequire, on);
      EnablePassword(on);
      return;
    }
    case kCombo: {
      if (code != CBN_SELCHANGE) return;
      const LRESULT sel = SendDlgItemMessageW(d, kCombo, CB_GETCURSEL, 0, 0);
      const LRESULT record = sel >= 0 ? SendDlgItemMessageW(d, kCombo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0) : -1;
      if (record < 0 || static_cast<size_t>(record) >= m_records.size()) return;
      const USER_BOX_RECORD& r = m_records[static_cast<size_t>(record)];
      m_number = std::string(r.szBoxNumber, strnlen(r.szBoxNumber, 4));
      EnablePassword(AsksPassword(r));
      if (!AsksPassword(r)) m_password = RecordPassword(r);
      return;
    }
    case IDCANCEL: EndDialog(d, IDCANCEL); return;
    case IDOK: OnOk(); return;
    default: return;
  }
}

// Names come as bytes of the prompt's code page, so the sort in CompareRows follows byte order in
// that code page, not a language's alphabet.
std::string CUserBoxPromptDlg::RecordText(size_t record, int column) const {
  const USER_BOX_RECORD& r = m_records[record];
  switch (column) {
    case 0: return std::string(r.szBoxNumber, strnlen(r.szBoxNumber, 4));
    case 1: return qv::CodePageFromU16(m_codePage, FieldText(r.szBoxName, std::size(r.szBoxName)));
    default: return qv::CodePageFromU16(m_codePage, FieldText(r.szUserName, std::size(r.szUserName)));
  }
}

// LVM_SORTITEMS passes the lParam values of two rows, which are record indexes, and the dialog
// pointer given with the message. An index outside the vector compares as equal.
int CUserBoxPromptDlg::CompareRows(LPARAM a, LPARAM b, LPARAM self) {
  const auto* dlg = reinterpret_cast<const CUserBoxPromptDlg*>(self);
  const size_t n = dlg->m_records.size();
  if (static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n) return 0;
  const int order = dlg->RecordText(static_cast<size_t>(a), dlg->m_sortColumn)
                        .compare(dlg->RecordText(static_cast<size_t>(b), dlg->m_sortColumn));
  return dlg->m_sort[dlg->m_sortColumn] == 1 ? order : -order;
}

void CUserBoxPromptDlg::OnNotify(const NMHDR* header) {
  if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kList)) return;
  const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
  if (header->code == LVN_COLUMNCLICK) {
    if (nm->iSubItem < 0 || nm->iSubItem > 2) return;
    m_sortColumn = nm->iSubItem;
    // Each column keeps its own direction, starting at 1. The first click on a column turns it to
    // 2 and sorts descending; the next click sorts ascending.
    m_sort[m_sortColumn] = m_sort[m_sortColumn] == 1 ? 2 : 1;
    SendMessageW(header->hwndFrom, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this),
                 reinterpret_cast<LPARAM>(&CompareRows));
    return;
  }
  // Moving the selection reports the row that loses it and the row that gains it. Only the change
  // from unselected to selected goes on, so the password is not reset for the other reports.
  if (header->code != LVN_ITEMCHANGED || (nm->uNewState & LVIS_SELECTED) == 0 || (nm->uOldState & LVIS_SELECTED) != 0) {
    return;
  }
  if (nm->lParam < 0 || static_cast<size_t>(nm->lParam) >= m_records.size()) return;
  const USER_BOX_RECORD& r = m_records[static_cast<size_t>(nm->lParam)];
  SelectRecord(std::string(r.szBoxNumber, strnlen(r.szBoxNumber, 4)));
  EnablePassword(AsksPassword(r));
  // A password typed for the previous box must not carry over to this one. The field is emptied
  // under m_filtering, so its EN_CHANGE does not touch m_password.
  std::fill(m_password.begin(), m_password.end(), '\0');
  m_password.clear();
  m_filtering = true;
  SetDlgItemTextW(m_hDlg, kPassword, u"");
  m_filtering = false;
  // The clearing above also removed what SelectRecord had set, so the stored password is put back
  // here.
  if (m_mode == 2 && !AsksPassword(r)) m_password = RecordPassword(r);
}

void CUserBoxPromptDlg::OnOk() {
  HWND d = m_hDlg;
  if (m_layout == Layout::kList) {
    HWND list = GetDlgItem(d, kList);
    // No selected row leaves the dialog open without a message. Otherwise the number is read from
    // the row's own text, which stays right after sorting, and SelectRecord looks the record up
    // again.
    const auto row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0) return;
    WCHAR text[8] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 8;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    SelectRecord(qv::LowBytesFromU16(text));
    if (m_current < 0) return;
    const USER_BOX_RECORD& r = m_records[static_cast<size_t>(m_current)];
    if (AsksPassword(r)) {
      std::string stored = RecordPassword(r);
      // An unknown stored password matches nothing, not even an empty entry. On a mismatch the
      // dialog stays open with the password field selected.
      const bool same = r.bPasswordUnknown == 0 && stored == m_password;
      std::fill(stored.begin(), stored.end(), '\0');
      if (!same) {
        Warn(d, m_pd, 3424, 3420, kPassword);
        return;
      }
    }
  } else {
    const unsigned long n = ValueOf(m_number);
    // A value of 0 is refused as well, so "0000" does not pass. A new box must also have a number
    // that no record holds, again compared by value.
    if (m_number.empty() || m_number.size() > kNumberDigits || n == 0) {
      Warn(d, m_pd, 7101, 7102, kNumber);
      return;
    }
    if (m_layout == Layout::kNewBox &&
        std::any_of(m_records.begin(), m_records.end(), [n](const USER_BOX_RECORD& r) { return BoxNumberOf(r) == n; })) {
      Warn(d, m_pd, 7107, 7102, kNumber);
      return;
    }
  }
  // The job's section is written only after all checks have passed. Zeroing the text first leaves
  // no rest of a longer earlier password behind the at most 16 new bytes.
  m_main->word852 = static_cast<WORD>(ValueOf(m_number));
  std::memset(m_main->text854, 0, sizeof m_main->text854);
  std::memcpy(m_main->text854, m_password.data(), std::min(m_password.size(), kPasswordChars));
  // A box that could not be stored brings a warning, but the dialog still ends with IDOK and the
  // job keeps the number and password set above.
  if (m_layout == Layout::kNewBox && !CreateBox()) Warn(d, m_pd, 7108, 7102, kNumber);
  EndDialog(d, IDOK);
}

// The user's new box joins the printer's list. False when it could not be stored: the list
// cannot be read whole, holds 1000 boxes already, or the write failed.
bool CUserBoxPromptDlg::CreateBox() {
  if (m_number.empty()) return true;
  // LoadList left m_records empty for a damaged list, so writing now would replace that list with
  // the new box alone. A list that is merely empty may be written.
  if (m_state == qv::lists::StoredListState::kDamaged || m_records.size() >= qv::lists::kMaxUserBoxes) return false;
  USER_BOX_RECORD r{};
  const std::u16string name = ControlText(m_hDlg, kName, kNameChars);
  std::copy_n(name.begin(), std::min(name.size(), std::size(r.szBoxName) - 1), r.szBoxName);
  std::copy_n(m_user.begin(), std::min(m_user.size(), std::size(r.szUserName) - 1), r.szUserName);
  char number[8] = {};
  // Padded to four digits, so 7 is stored as "0007". The values accepted here end at 1000, so four
  // bytes hold the number; the terminator is not copied.
  std::snprintf(number, sizeof number, "%04lu", ValueOf(m_number));
  std::memcpy(r.szBoxNumber, number, 4);
  r.bShared = SendDlgItemMessageW(m_hDlg, kShared, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  if (r.bShared != 0) {
    r.bPasswordRequired = SendDlgItemMessageW(m_hDlg, kRequire, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    std::memcpy(r.szPassword, m_password.data(), std::min(m_password.size(), sizeof r.szPassword - 1));
  }
  r.bAddedAtPrint = 1;
  m_records.push_back(r);
  // The vector has its own copy by now, which the destructor zeroes; this one would otherwise stay
  // on the stack.
  std::memset(r.szPassword, 0, sizeof r.szPassword);
  qv::lists::PrinterDataListValues store(m_pd);
  return qv::lists::WriteUserBoxRecords(store, m_records, false);
}
