/*
 * Edits a printer's numbered boxes in a modal dialog. m_list is the working copy, loaded in
 * OnInitDialog and stored in OnDestroy only after OK; the list view shows it and is tied to it by
 * the number in column 0, never by position. Selecting a row copies its box to m_remembered and
 * the fields, and typing goes straight into the box that m_remembered.number names. The number is
 * the exception: OnNumberChange notes it and CommitNumber applies it when the field loses the
 * focus. m_bFilling is set while a box is shown, so that those writes don't count as typing.
 */
#include "CHDDUBOXDlg.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "BoxDialogCommon.h"
#include "CApiUIManager.h"
#include "lists/ListValues.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace {

constexpr int kTitle = 4111;
constexpr int kListLabel = 4126;
constexpr int kList = 1065;
constexpr int kNumberLabel = 4125;
constexpr int kNumber = 4136;
constexpr int kNameLabel = 4124;
constexpr int kName = 4132;
constexpr int kUserLabel = 4133;
constexpr int kUser = 1508;
constexpr int kShared = 1059;
constexpr int kRequire = 4135;
constexpr int kPasswordLabel = 4134;
constexpr int kPassword = 1509;
constexpr int kAdd = 4128;
constexpr int kDelete = 4129;
constexpr int kImport = 4130;
constexpr int kExport = 4131;
constexpr WORD kCaptionText = 955;
constexpr WORD kBoxText = 7001;
constexpr WORD kReplaceNumberText = 7105;
constexpr WORD kImportTitle = 7008;
constexpr WORD kExportTitle = 7009;
constexpr WORD kReopenText = 1962;
constexpr WORD kBoxImage = 5101;
constexpr WORD kSharedImage = 5100;
constexpr UINT kRestoreSortMessage = WM_USER + 1;
// Limits the count of boxes and is also the highest number a box can have.
constexpr size_t kMaxBoxes = qv::lists::kMaxUserBoxes;
constexpr size_t kNameChars = 32;
constexpr size_t kUserChars = 20;
constexpr size_t kPasswordChars = 16;
constexpr int kWidths[3] = {70, 100, 110};
// Window property that keeps the Cancel button's own window procedure while CancelProc stands in
// for it.
constexpr char16_t kOriginalProc[] = u"Original_Proc";

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {
    {kTitle, 7001},    {kListLabel, 7007}, {kNumberLabel, 7004}, {kNameLabel, 7002}, {kUserLabel, 7003},
    {kShared, 7021},   {kRequire, 7006},   {kPasswordLabel, 7005}, {kAdd, 914},      {kDelete, 7022},
    {kImport, 1780},   {kExport, 1781},    {IDOK, 915},          {IDCANCEL, 916}};

constexpr fsmain::boxes::ListFileKind kFileKind{7010, u"*.qvu", u"*.qvu"};

std::u16string FieldText(HWND hDlg, int id) { return fsmain::boxes::ControlText(hDlg, id); }

// Widens character by character, which is right for ASCII only. Box numbers are digits, and
// OnPasswordChange cuts a password at its first other character.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

unsigned NumberOf(std::u16string_view text) { return fsmain::boxes::LeadingDigits(text); }

// 7 becomes "0007". The fixed width makes the order of the texts the order of the numbers, which
// OnAdd and the sort by number rely on.
std::string FourDigits(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%04u", std::min(v, 9999u));
  return text;
}

// Takes off plain spaces at both ends and, if asked, the ideographic space U+3000; tabs and line
// breaks stay.
std::u16string Trim(std::u16string text, bool ideographic) {
  auto blank = [ideographic](char16_t c) { return c == u' ' || (ideographic && c == u'\u3000'); };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  return text.substr(start);
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

void SetField(HWND hDlg, int id, const std::u16string& text) { SetDlgItemTextW(hDlg, id, text.c_str()); }

}  // namespace

thread_local CHDDUBOXDlg* CHDDUBOXDlg::s_pCurrent = nullptr;

CHDDUBOXDlg::CHDDUBOXDlg() = default;

CHDDUBOXDlg::~CHDDUBOXDlg() {
  for (auto& b : m_list) std::fill(b.password.begin(), b.password.end(), '\0');
  std::fill(m_remembered.password.begin(), m_remembered.password.end(), '\0');
  if (m_hImages != nullptr) ImageList_Destroy(m_hImages);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CHDDUBOXDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_dwResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CHDDUBOXDlg>::Run(this, hOwner, pPrivate, pCollection);
  // The answer comes from m_dwResult and not from the dialog's own result, since OnDestroy may
  // still set it to 0 when the list can't be stored. A negative result is passed on as it is.
  return r < 0 ? r : m_dwResult;
}

bool CHDDUBOXDlg::DefaultShared() const { return fsmain::boxes::HasModelSwitch(m_pBaseFeatures, "DefSharedBoxOn"); }

// The pointer leads into m_list and is invalid after an insert, an erase or an import.
qv::lists::UserBox* CHDDUBOXDlg::FindBox(const std::string& number) {
  for (auto& b : m_list)
    if (b.number == number) return &b;
  return nullptr;
}

int CHDDUBOXDlg::SelectedItem(HWND hDlg) const {
  return static_cast<int>(SendDlgItemMessageW(hDlg, kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Searches the text of column 0, because after a sort or an Add a row's position says nothing
// about the place in m_list.
int CHDDUBOXDlg::FindItem(HWND hDlg, const std::string& number) const {
  HWND list = GetDlgItem(hDlg, kList);
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const std::u16string wanted = Wide(number);
  for (int i = 0; i < count; ++i)
    if (fsmain::boxes::ItemText(list, i, 0) == wanted) return i;
  return -1;
}

// The item data is the number as an integer, 12 for "0012", from which CompareUserBoxItems finds
// the box again. Image 1 marks a shared box and 0 any other.
int CHDDUBOXDlg::InsertItem(HWND hDlg, int index, const qv::lists::UserBox& box) {
  return fsmain::boxes::InsertBoxRow(GetDlgItem(hDlg, kList), index, Wide(box.number), box.name, box.userName,
                                     box.shared ? 1 : 0, static_cast<LPARAM>(NumberOf(Wide(box.number))));
}

// Rebuilds the rows in the order of m_list, so a sort that was showing is gone afterwards.
void CHDDUBOXDlg::FillList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < m_list.size(); ++i) InsertItem(hDlg, static_cast<int>(i), m_list[i]);
}

void CHDDUBOXDlg::EnableOk(HWND hDlg) { EnableWindow(GetDlgItem(hDlg, IDOK), TRUE); }

void CHDDUBOXDlg::SetPasswordControls(HWND hDlg, bool shared) {
  for (int id : {kPassword, kPasswordLabel, kRequire}) EnableWindow(GetDlgItem(hDlg, id), shared);
}

// Returns false without a selection or when the row's number isn't in m_list. Fields and
// m_remembered then stay as they were, which OnNotify uses to bring back the last box.
bool CHDDUBOXDlg::ShowSelectedBox(HWND hDlg) {
  const int item = SelectedItem(hDlg);
  if (item < 0) return false;
  const std::u16string number = fsmain::boxes::ItemText(GetDlgItem(hDlg, kList), item, 0);
  const qv::lists::UserBox* box = FindBox(std::string(number.begin(), number.end()));
  if (box == nullptr) return false;
  // The copy is what later changes are measured against: OK is enabled when a field differs from
  // it, and its number names the box to change.
  m_remembered = *box;
  m_bHaveRemembered = true;
  // Setting the texts raises EN_CHANGE just as typing does. Without the flag each half-filled step
  // would be written back into a box.
  m_bFilling = true;
  SetField(hDlg, kNumber, Wide(box->number));
  SetField(hDlg, kName, box->name);
  SetField(hDlg, kUser, box->userName);
  SetField(hDlg, kPassword, Wide(box->password));
  CheckDlgButton(hDlg, kRequire, box->passwordRequired ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kShared, box->shared ? BST_CHECKED : BST_UNCHECKED);
  m_bFilling = false;
  SetPasswordControls(hDlg, box->shared);
  return true;
}

void CHDDUBOXDlg::UpdateButtons(HWND hDlg) {
  EnableWindow(GetDlgItem(hDlg, kAdd), m_list.size() < kMaxBoxes);
  EnableWindow(GetDlgItem(hDlg, kImport), TRUE);
  EnableWindow(GetDlgItem(hDlg, kDelete), !m_list.empty());
  EnableWindow(GetDlgItem(hDlg, kExport), !m_list.empty());
  // Puts the plain button style back, so that none of the four keeps the look of a default button.
  for (int id : {kAdd, kDelete, kImport, kExport}) SendDlgItemMessageW(hDlg, id, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

// With boxes in the list, the password controls are left alone, as they follow the shared state
// through SetPasswordControls. With an empty list the fields are cleared and disabled, and nothing
// is remembered, so a late change finds no box to write to.
void CHDDUBOXDlg::UpdateEditFields(HWND hDlg) {
  const bool any = !m_list.empty();
  if (any) {
    for (int id : {kNumber, kName, kUser, kNumberLabel, kNameLabel, kUserLabel}) EnableWindow(GetDlgItem(hDlg, id), TRUE);
    // Where the model shares boxes by default, the user can't change the check box.
    EnableWindow(GetDlgItem(hDlg, kShared), !DefaultShared());
    return;
  }
  for (int id : {kNumber, kName, kUser, kPassword, kNumberLabel, kNameLabel, kUserLabel, kPasswordLabel, kShared, kRequire})
    EnableWindow(GetDlgItem(hDlg, id), FALSE);
  m_bFilling = true;
  for (int id : {kNumber, kName, kUser, kPassword}) SetField(hDlg, id, u"");
  m_bFilling = false;
  CheckDlgButton(hDlg, kRequire, BST_UNCHECKED);
  CheckDlgButton(hDlg, kShared, DefaultShared() ? BST_CHECKED : BST_UNCHECKED);
  m_bHaveRemembered = false;
}

LRESULT CHDDUBOXDlg::CancelProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetPropW(hWnd, kOriginalProc));
  CHDDUBOXDlg* self = reinterpret_cast<CHDDUBOXDlg*>(GetWindowLongPtrW(GetParent(hWnd), GWLP_USERDATA));
  // A number typed and left for Cancel with the mouse is not checked: the user is leaving.
  if (msg == WM_SETCURSOR && self != nullptr) self->m_bCheckNumber = false;
  return original != nullptr ? CallWindowProcW(original, hWnd, msg, wParam, lParam) : 0;
}

void CHDDUBOXDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  const LOCALIZE_TEXT_ENTRY texts[] = {{kCaptionText, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
  // The two controls are widened only in the left-to-right layout.
  if (!m_bRightToLeft) {
    fsmain::boxes::WidenToText(*this, hDlg, kTitle, 8);
    fsmain::boxes::WidenToText(*this, hDlg, kShared, 28);
  }
  const std::pair<int, size_t> limits[] = {{kNumber, 4}, {kName, kNameChars}, {kUser, kUserChars}, {kPassword, kPasswordChars}};
  for (const auto& [id, limit] : limits) {
    SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    // The limit holds for typing and pasting, not for text set by the program, so the change
    // handlers for name and user name cut the text as well.
    SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, limit, 0);
  }
  HWND cancel = GetDlgItem(hDlg, IDCANCEL);
  // The property has to be set before the procedure is replaced: CancelProc looks the original up
  // for each message and without it just answers 0.
  SetPropW(cancel, kOriginalProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(cancel, GWLP_WNDPROC)));
  SetWindowLongPtrW(cancel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CancelProc));

  qv::lists::PrinterDataListValues store(PrinterData());
  // Every state other than kLoaded starts the dialog with an empty list and without a message.
  if (qv::lists::LoadUserBoxList(store, m_list) != qv::lists::StoredListState::kLoaded) m_list.clear();

  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_hImages = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
  // The order of loading sets the image indexes that InsertItem and OnShared use: 0 for the box, 1
  // for the shared box.
  for (WORD image : {kBoxImage, kSharedImage}) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(reinterpret_cast<HINSTANCE>(m_hResModule), MAKEINTRESOURCEW(image),
                                                     IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (bitmap != nullptr) {
      // Magenta is the transparent colour. The image list takes a copy, so the bitmap is deleted
      // right after.
      ImageList_AddMasked(m_hImages, bitmap, RGB(255, 0, 255));
      DeleteObject(bitmap);
    }
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_hImages));
  fsmain::boxes::AddBoxColumns(list, PrinterData(), kWidths);
  if (!m_list.empty()) {
    FillList(hDlg);
    fsmain::boxes::SelectOnly(list, 0);
    SetFocus(list);
    // Posted and not called, so the stored sort is applied once the setup below has finished. A
    // single row needs no sort.
    if (m_list.size() > 1) PostMessageW(hDlg, kRestoreSortMessage, 0, 0);
  }
  ShowSelectedBox(hDlg);
  UpdateButtons(hDlg);
  // Comes after the list is filled and selected. From here on EnableOk turns the button on at the
  // first change, and nothing turns it off again.
  EnableWindow(GetDlgItem(hDlg, IDOK), FALSE);
  UpdateEditFields(hDlg);
  m_bJobRetention = fsmain::boxes::HasModelSwitch(m_pBaseFeatures, "JOBRetentionSupport");
  // Without the model switch the bit is cleared on opening, whatever the user answers; OnDestroy
  // sets it by the same switch after OK.
  if (!m_bJobRetention) fsmain::boxes::SetJobRetention(m_pSetup, false);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowControl(hDlg, kImport);
  ShowControl(hDlg, kExport);
  // The low byte of the language ID is the primary language: 0x0402 gives 2.
  if ((UILanguage() & 0xFF) == 2) FitImportButton(hDlg);
  // Runs last, so it overrides what ShowSelectedBox has taken from the box. It changes the check
  // box alone, not the box's own flag.
  if (DefaultShared()) CheckDlgButton(hDlg, kShared, BST_CHECKED);
}

// Bulgarian's Import text runs longer than the button: the button takes its estimated width,
// scaled as the OK button is to the template's 75, and the buttons right of it and the dialog
// make room. Never narrower than the template.
void CHDDUBOXDlg::FitImportButton(HWND hDlg) {
  RECT ok{}, import{};
  if (!DialogUtil::GetControlRect(hDlg, IDOK, &ok) || !DialogUtil::GetControlRect(hDlg, kImport, &import)) return;
  char text[128] = {};
  const int length = GetWindowTextA(GetDlgItem(hDlg, kImport), text, static_cast<int>(sizeof text));
  const double okWidth = ok.right - ok.left;
  // With OK 150 wide the scale is 2, so an estimate of 60 gives 120 + 0.5 + 18, cut to 138. The 18
  // is a margin that isn't scaled.
  const int want = static_cast<int>(EstimateTextWidth(text, length) * (okWidth / 75) + 0.5 + 18);
  const int d = want - (import.right - import.left);
  if (d <= 0) return;
  DialogUtil::ResizeControl(hDlg, kImport, d, 0);
  // The buttons to the right move by the same amount the dialog grows, which keeps the gaps and
  // the right margin.
  for (int id : {kExport, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) DialogUtil::MoveControl(hDlg, id, d, 0);
  DialogUtil::GrowWindow(hDlg, d, 0);
}

void CHDDUBOXDlg::OnNameChange(HWND hDlg) {
  // The box is found by the remembered number, not by the selected row. No box is found before one
  // has been shown or after the list became empty.
  qv::lists::UserBox* box = m_bHaveRemembered ? FindBox(m_remembered.number) : nullptr;
  if (box == nullptr) return;
  std::u16string text = FieldText(hDlg, kName);
  if (text.size() > kNameChars) text.resize(kNameChars);
  box->name = text;
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = text.data();
  const int item = FindItem(hDlg, box->number);
  if (item >= 0) SendDlgItemMessageW(hDlg, kList, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&sub));
  // Compared with the remembered name, so text that is set again unchanged doesn't enable OK.
  if (text != m_remembered.name) EnableOk(hDlg);
}

void CHDDUBOXDlg::OnUserChange(HWND hDlg) {
  qv::lists::UserBox* box = m_bHaveRemembered ? FindBox(m_remembered.number) : nullptr;
  if (box == nullptr) return;
  std::u16string text = FieldText(hDlg, kUser);
  CApiUIManager* ui = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  // In a sheet of kind 3 the user name isn't cut; without a UI manager it is.
  if (text.size() > kUserChars && (ui == nullptr || ui->GetSheetKind() != 3)) text.resize(kUserChars);
  box->userName = text;
  LVITEMW sub{};
  sub.iSubItem = 2;
  sub.pszText = text.data();
  const int item = FindItem(hDlg, box->number);
  if (item >= 0) SendDlgItemMessageW(hDlg, kList, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&sub));
  if (text != m_remembered.userName) EnableOk(hDlg);
}

void CHDDUBOXDlg::OnPasswordChange(HWND hDlg) {
  qv::lists::UserBox* box = m_bHaveRemembered ? FindBox(m_remembered.number) : nullptr;
  // Runs before the check for a box, so the field is cleaned in either case. A cut raises
  // EN_CHANGE and brings the handler back with the shorter text; what is left is ASCII and can be
  // narrowed without loss.
  const std::u16string text = fsmain::boxes::KeepAsciiPrefix(hDlg, kPassword);
  if (box == nullptr) return;
  box->password.assign(text.begin(), text.end());
  if (box->password != m_remembered.password) EnableOk(hDlg);
}

void CHDDUBOXDlg::OnNumberChange(HWND hDlg) {
  // The row is noted while the user types, because the selection may already be another one when
  // the field loses the focus.
  m_numberItem = SelectedItem(hDlg);
  m_numberText = FieldText(hDlg, kNumber);
  m_bNumberEdited = true;
  // Typing 4567 turns the field into 1000 with the caret at its end. The text has to match
  // kMaxBoxes: with a lower limit the new text would again be too high, and each EN_CHANGE would
  // write it once more.
  if (NumberOf(m_numberText) > kMaxBoxes) {
    m_numberText = u"1000";
    HWND field = GetDlgItem(hDlg, kNumber);
    SetWindowTextW(field, m_numberText.c_str());
    SendMessageW(field, EM_SETSEL, 4, 4);
  }
  if (m_bHaveRemembered && m_numberText != Wide(m_remembered.number)) EnableOk(hDlg);
}

// Puts the old number back without counting as an edit, selects it and returns the focus, so the
// user can type over it.
void CHDDUBOXDlg::RestoreNumber(HWND hDlg, const std::string& old) {
  HWND field = GetDlgItem(hDlg, kNumber);
  m_bFilling = true;
  SetWindowTextW(field, Wide(old).c_str());
  m_bFilling = false;
  SendMessageW(field, EM_SETSEL, 0, -1);
  SetFocus(field);
}

// Applies the noted number to the row it was typed for. Returns true only when another box was
// replaced, which tells OnCommand to move the focus to the list; a plain renumbering, a refusal
// and an unchanged number return false.
bool CHDDUBOXDlg::CommitNumber(HWND hDlg) {
  if (!m_bNumberEdited) return false;
  // Lowered before the checks, so that the next loss of focus without new typing doesn't ask the
  // same question again.
  m_bNumberEdited = false;
  HWND list = GetDlgItem(hDlg, kList);
  const int item = m_numberItem;
  if (item < 0) return false;
  const std::u16string oldText = fsmain::boxes::ItemText(list, item, 0);
  const std::string old(oldText.begin(), oldText.end());
  qv::lists::UserBox* target = old.empty() ? nullptr : FindBox(old);
  if (target == nullptr) return false;
  const unsigned value = std::min<unsigned>(NumberOf(m_numberText), kMaxBoxes);
  const std::string wanted = FourDigits(value);
  const bool wasSelected = SelectedItem(hDlg) == item;
  // The row is deleted and inserted anew, not just given a new text, because its item data has to
  // carry the new number for the sort.
  auto recreate = [&](bool select) {
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(item), 0);
    const int at = InsertItem(hDlg, item, *target);
    if (select && at >= 0) {
      fsmain::boxes::SelectOnly(list, at);
    }
  };
  if (qv::lists::UserBox* other = FindBox(wanted)) {
    // Typing "7" for box "0007" finds the box itself, so there is nothing to change.
    if (other == target) return false;
    if (MessageBoxById(hDlg, kReplaceNumberText, kBoxText, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      RestoreNumber(hDlg, old);
      return false;
    }
    // Row and list positions are all taken before anything is erased, because the erase
    // invalidates both pointers.
    const int otherItem = FindItem(hDlg, wanted);
    const size_t targetAt = static_cast<size_t>(target - m_list.data());
    const size_t otherAt = static_cast<size_t>(other - m_list.data());
    m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(otherAt));
    // With the target at 5 and the replaced box at 2, the erase moves the target to 4.
    target = &m_list[targetAt > otherAt ? targetAt - 1 : targetAt];
    target->number = wanted;
    if (otherItem >= 0) SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(otherItem), 0);
    // The rows shift in the same way but are counted apart from m_list, since the view may be
    // sorted: with the other row at 1, row 4 becomes 3.
    const int moved = otherItem >= 0 && otherItem < item ? item - 1 : item;
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(moved), 0);
    const int at = InsertItem(hDlg, moved, *target);
    fsmain::boxes::SelectOnly(list, at);
    // Two boxes have become one, so a list that was full has room again.
    if (m_list.size() < kMaxBoxes) EnableWindow(GetDlgItem(hDlg, kAdd), TRUE);
    ShowSelectedBox(hDlg);
    EnableOk(hDlg);
    return true;
  }
  // An empty field and one without leading digits read as 0 too, and numbers begin at 1.
  if (value == 0) {
    RestoreNumber(hDlg, old);
    return false;
  }
  target->number = wanted;
  recreate(wasSelected);
  // Takes the new number into m_remembered, without which the change handlers would look for the
  // old one. If another row is selected by now, the fields belong to that box and are left alone.
  if (wasSelected) ShowSelectedBox(hDlg);
  EnableOk(hDlg);
  return false;
}

void CHDDUBOXDlg::OnShared(HWND hDlg) {
  qv::lists::UserBox* box = m_bHaveRemembered ? FindBox(m_remembered.number) : nullptr;
  const bool shared = IsDlgButtonChecked(hDlg, kShared) == BST_CHECKED;
  SetPasswordControls(hDlg, shared);
  // A box that isn't shared has no password: switching off empties the field and the check box
  // here, and the box's own values below.
  if (!shared) {
    m_bFilling = true;
    SetField(hDlg, kPassword, u"");
    m_bFilling = false;
    CheckDlgButton(hDlg, kRequire, BST_UNCHECKED);
  }
  if (box != nullptr) {
    box->shared = shared;
    if (!shared) {
      // Overwrites the characters before the text is cleared, as clearing only sets the length to
      // zero.
      std::fill(box->password.begin(), box->password.end(), '\0');
      box->password.clear();
      box->passwordRequired = false;
    }
    const int item = FindItem(hDlg, box->number);
    if (item >= 0) {
      LVITEMW image{};
      image.mask = LVIF_IMAGE;
      image.iItem = item;
      image.iImage = shared ? 1 : 0;
      SendDlgItemMessageW(hDlg, kList, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
    }
  }
  EnableOk(hDlg);
}

void CHDDUBOXDlg::OnAdd(HWND hDlg) {
  // With fewer boxes than numbers at least one number is free, so the search below finds one.
  if (m_list.size() >= kMaxBoxes) return;
  qv::lists::UserBox box;
  // Takes the lowest free number: with 0001, 0002 and 0004 in the list it is 0003.
  for (unsigned n = 1; n <= kMaxBoxes; ++n) {
    box.number = FourDigits(n);
    if (FindBox(box.number) == nullptr) break;
  }
  WCHAR wide[400] = {};
  char narrow[400] = {};
  LoadText(kBoxText, wide, narrow, sizeof narrow);
  // Appends _0001, _0002 and so on to the box text until no box has the name. The compare uses the
  // name as cut to kNameChars, the form in which it is kept.
  for (unsigned n = 1;; ++n) {
    char name[420];
    std::snprintf(name, sizeof name, "%s_%04u", narrow, n);
    box.name = qv::lists::ToListWide(name, CodePage());
    if (box.name.size() > kNameChars) box.name.resize(kNameChars);
    const bool taken = std::any_of(m_list.begin(), m_list.end(), [&](const qv::lists::UserBox& b) { return b.name == box.name; });
    if (!taken) break;
  }
  box.shared = DefaultShared();
  HWND list = GetDlgItem(hDlg, kList);
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  // The row goes to the end of the view whatever the sort, while the box is put into m_list before
  // the first higher number.
  const int at = InsertItem(hDlg, count, box);
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(at), FALSE);
  auto place = std::find_if(m_list.begin(), m_list.end(), [&](const qv::lists::UserBox& b) { return b.number > box.number; });
  // Has to happen before the row is selected, because the selection shows the box and looks it up
  // in m_list.
  m_list.insert(place, box);
  fsmain::boxes::SelectOnly(list, at);
  SetFocus(list);
  ShowSelectedBox(hDlg);
  UpdateButtons(hDlg);
  // After the first box is added this enables the fields, which an empty list had disabled.
  UpdateEditFields(hDlg);
  EnableOk(hDlg);
}

void CHDDUBOXDlg::OnDelete(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kList);
  const int item = SelectedItem(hDlg);
  if (item < 0) return;
  const std::u16string number = fsmain::boxes::ItemText(list, item, 0);
  const std::string key(number.begin(), number.end());
  m_list.erase(std::remove_if(m_list.begin(), m_list.end(), [&](const qv::lists::UserBox& b) { return b.number == key; }),
               m_list.end());
  SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(item), 0);
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (count > 0) {
    // The row after the deleted one moves up into its place and is selected. If the last of three
    // is deleted, item 2 is out of range and row 1 is taken.
    fsmain::boxes::SelectOnly(list, item < count ? item : count - 1);
  }
  // A number typed but not applied belonged to the deleted row; its noted position now means
  // another one.
  m_bNumberEdited = false;
  ShowSelectedBox(hDlg);
  UpdateButtons(hDlg);
  UpdateEditFields(hDlg);
  EnableOk(hDlg);
  SetFocus(GetDlgItem(hDlg, m_list.empty() ? kAdd : kList));
}

void CHDDUBOXDlg::OnImport(HWND hDlg) {
  auto read = [](void* self, const WCHAR* path, bool csv) {
    auto* dlg = static_cast<CHDDUBOXDlg*>(self);
    // The file is read into a list of its own and moved over only on success.
    qv::lists::UserBoxList list;
    const bool ok = csv ? qv::lists::ReadUserBoxCsvFile(path, dlg->CodePage(), list)
                        : qv::lists::ReadUserBoxListFile(path, dlg->CodePage(), list);
    if (!ok) return false;
    if (dlg->DefaultShared())
      for (auto& b : list) b.shared = true;
    dlg->m_list = std::move(list);
    return true;
  };
  using fsmain::boxes::ImportResult;
  const ImportResult result = fsmain::boxes::ImportListFile(PrinterData(), hDlg, kImportTitle, kFileKind, &m_bFileDialogOpen, read, this);
  if (result == ImportResult::kNotChosen || result == ImportResult::kCannotOpen) return;
  // A file refused keeps the list as it was.
  if (result == ImportResult::kRead) FillList(hDlg);
  // The noted row of an unfinished number edit refers to the list before the import, so the edit
  // is dropped.
  m_bNumberEdited = false;
  if (!m_list.empty()) fsmain::boxes::SelectOnly(GetDlgItem(hDlg, kList), 0);
  ShowSelectedBox(hDlg);
  UpdateButtons(hDlg);
  UpdateEditFields(hDlg);
  EnableOk(hDlg);
}

void CHDDUBOXDlg::OnExport(HWND hDlg) {
  auto write = [](void* self, const WCHAR* path, bool csv) {
    auto* dlg = static_cast<CHDDUBOXDlg*>(self);
    // Writes the working copy, including changes that OK hasn't stored yet.
    return csv ? qv::lists::WriteUserBoxCsvFile(path, dlg->m_list, fsmain::boxes::CsvHeader(dlg->PrinterData()), dlg->CodePage())
               : qv::lists::WriteUserBoxListFile(path, dlg->m_list, dlg->CodePage());
  };
  fsmain::boxes::ExportListFile(PrinterData(), hDlg, kExportTitle, kFileKind, &m_bFileDialogOpen, write, this);
  ShowSelectedBox(hDlg);
  UpdateButtons(hDlg);
  UpdateEditFields(hDlg);
}

// The rows carry only their numbers, so the text to compare is looked up in m_list. Up to 64
// characters count, without regard to the case of ASCII letters, and a number without a box sorts
// as empty text.
int CHDDUBOXDlg::CompareUserBoxItems(LPARAM a, LPARAM b, LPARAM selfParam) {
  auto* self = reinterpret_cast<CHDDUBOXDlg*>(selfParam);
  auto text = [self](LPARAM number) -> std::u16string {
    const qv::lists::UserBox* box = self->FindBox(FourDigits(static_cast<unsigned>(number)));
    if (box == nullptr) return {};
    std::u16string t = self->m_sortColumn == 0 ? Wide(box->number) : self->m_sortColumn == 1 ? box->name : box->userName;
    return Lower(t.substr(0, 64));
  };
  const std::u16string x = text(a), y = text(b);
  const int r = x < y ? -1 : (x == y ? 0 : 1);
  return self->m_sortDescending ? -r : r;
}

void CHDDUBOXDlg::Sort(HWND hDlg, int column, bool descending) {
  // Column and direction have to be set before the message, since the compare function reads them
  // from the object.
  m_sortColumn = column;
  m_sortDescending = descending;
  SendDlgItemMessageW(hDlg, kList, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this),
                      reinterpret_cast<LPARAM>(&CHDDUBOXDlg::CompareUserBoxItems));
}

void CHDDUBOXDlg::RestoreSort(HWND hDlg) {
  qv::lists::PrinterDataListValues store(PrinterData());
  DWORD code = 0;
  // Without a stored code the rows stay in the order of the list.
  if (!qv::lists::ReadCountValue(store, qv::lists::kUserBoxSortValue, &code)) return;
  int column = 0;
  bool descending = false;
  // The code is twice the column plus 1 for descending, so 5 is the user name, descending. 0 and
  // unknown codes sort by number, ascending.
  switch (code) {
    case 1: descending = true; break;
    case 2: column = 1; break;
    case 3: column = 1, descending = true; break;
    case 4: column = 2; break;
    case 5: column = 2, descending = true; break;
    default: break;
  }
  // Kept so that the next click on this header reverses the direction that is showing.
  m_bDescending[column] = descending;
  m_dwSortCode = code;
  Sort(hDlg, column, descending);
}

void CHDDUBOXDlg::OnNotify(HWND hDlg, const NMHDR* header) {
  if (header->idFrom != kList) return;
  switch (header->code) {
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // Reacts only when a row becomes selected. Messages about a cleared selection pass by, and
      // the fields keep the last box.
      if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0) ShowSelectedBox(hDlg);
      return;
    }
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
      // A click on the empty part of the list takes the selection away; the remembered box is then
      // selected again, so the fields never show a box without a selected row.
      if (!ShowSelectedBox(hDlg) && m_bHaveRemembered) {
        const int item = FindItem(hDlg, m_remembered.number);
        if (item >= 0) {
          fsmain::boxes::SelectOnly(GetDlgItem(hDlg, kList), item);
          SetFocus(GetDlgItem(hDlg, kList));
          ShowSelectedBox(hDlg);
        }
      }
      return;
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
      if (column < 0 || column > 2) return;
      m_bDescending[column] = !m_bDescending[column];
      // Column 1 turned to descending gives 3, the form RestoreSort reads back.
      m_dwSortCode = static_cast<DWORD>(2 * column + (m_bDescending[column] ? 1 : 0));
      // A new sort counts as a change too, since the code is stored only after OK.
      EnableOk(hDlg);
      Sort(hDlg, column, m_bDescending[column]);
      return;
    }
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) OnDelete(hDlg);
      return;
    default:
      return;
  }
}

bool CHDDUBOXDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  switch (msg) {
    case WM_NOTIFY:
      OnNotify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
      *answer = TRUE;
      return true;
    case WM_NCHITTEST:
      m_bCheckNumber = true;
      return false;
    case WM_CLOSE:
      // Closing the window takes the route of the Cancel button, so both end in Close.
      PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
      *answer = TRUE;
      return true;
    case WM_HELP:
      // While a file dialog is open the help request is answered here with this dialog's help;
      // otherwise it goes on to the default handling.
      if (m_bFileDialogOpen) {
        CallSmallHelp(hDlg, kHelpId);
        *answer = TRUE;
        return true;
      }
      return false;
    default:
      if (msg == kRestoreSortMessage) {
        RestoreSort(hDlg);
        *answer = TRUE;
        return true;
      }
      return false;
  }
}

// Shows the notice after Cancel as well as after OK. The result is set before EndDialog, because
// OnDestroy decides by it whether to store the list.
void CHDDUBOXDlg::Close(HWND hDlg, DWORD result) {
  MessageBoxById(hDlg, kReopenText, kCaptionText, MB_OK | MB_ICONINFORMATION);
  m_dwResult = result;
  EndDialog(hDlg, static_cast<INT_PTR>(result));
}

void CHDDUBOXDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case kAdd:
      if (code == BN_CLICKED) OnAdd(hDlg);
      return;
    case kDelete:
      if (code == BN_CLICKED) OnDelete(hDlg);
      return;
    case kImport:
      if (code == BN_CLICKED) OnImport(hDlg);
      return;
    case kExport:
      if (code == BN_CLICKED) OnExport(hDlg);
      return;
    case kShared:
      if (code == BN_CLICKED) OnShared(hDlg);
      return;
    case kRequire:
      if (code == BN_CLICKED) {
        const bool on = IsDlgButtonChecked(hDlg, kRequire) == BST_CHECKED;
        if (qv::lists::UserBox* box = m_bHaveRemembered ? FindBox(m_remembered.number) : nullptr) box->passwordRequired = on;
        // Checking the box opens the password field; clearing it doesn't close the field, which
        // depends on the shared state.
        if (on) EnableWindow(GetDlgItem(hDlg, kPassword), TRUE);
        EnableOk(hDlg);
      }
      return;
    case kName:
      if (m_bFilling) return;
      // Leaving the field writes the trimmed text back, and the EN_CHANGE this raises carries it
      // into the box. Names lose ideographic spaces at their ends too, user names plain ones only.
      if (code == EN_CHANGE) OnNameChange(hDlg);
      else if (code == EN_KILLFOCUS) SetField(hDlg, kName, Trim(FieldText(hDlg, kName), true));
      return;
    case kUser:
      if (m_bFilling) return;
      if (code == EN_CHANGE) OnUserChange(hDlg);
      else if (code == EN_KILLFOCUS) SetField(hDlg, kUser, Trim(FieldText(hDlg, kUser), false));
      return;
    case kPassword:
      if (!m_bFilling && code == EN_CHANGE) OnPasswordChange(hDlg);
      return;
    case kNumber:
      if (m_bFilling) return;
      if (code == EN_CHANGE) {
        OnNumberChange(hDlg);
      } else if (code == EN_KILLFOCUS) {
        // The flag is down while the pointer is over Cancel, and the typed number is then dropped
        // without a check or a question.
        if (!m_bCheckNumber) return;
        if (CommitNumber(hDlg)) SetFocus(GetDlgItem(hDlg, kList));
      }
      return;
    case IDOK:
      Close(hDlg, IDOK);
      return;
    case IDCANCEL:
      Close(hDlg, 0);
      return;
    default:
      return;
  }
}

void CHDDUBOXDlg::OnDestroy(HWND hDlg) {
  HWND cancel = GetDlgItem(hDlg, IDCANCEL);
  // The button gets its own procedure back and the property is removed before the windows go.
  if (auto original = GetPropW(cancel, kOriginalProc)) {
    SetWindowLongPtrW(cancel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(cancel, kOriginalProc);
  }
  if (m_dwResult != IDOK) return;
  qv::lists::PrinterDataListValues store(PrinterData());
  // A list that could not be stored is reported as not stored.
  if (!qv::lists::SaveUserBoxList(store, m_list, m_pPrivate, false)) {
    // DoModal returns this value, so the caller sees 0, the same as after Cancel. The sort code
    // and the retention bit are left untouched then.
    m_dwResult = 0;
    return;
  }
  qv::lists::WriteDwordValue(store, qv::lists::kUserBoxSortValue, m_dwSortCode);
  fsmain::boxes::SetJobRetention(m_pSetup, m_bJobRetention);
}

void CHDDUBOXDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
