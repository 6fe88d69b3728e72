/*
 * Edits the printer's list of named mailboxes, each with its tray list. m_list is a working copy:
 * it is loaded from printer data on opening, and OnDestroy saves it only if the result is 1. The
 * list box shows the names, and a row finds its entry by name rather than by position, so a rename
 * must change both sides. The name and tray fields are taken over when they lose the focus, not at
 * each key. ListProc sits in front of the list box's own window procedure to pass the Delete key
 * to the dialog.
 */
#include "CVMBDlg2.h"

#include <algorithm>
#include <iterator>

#include "BoxDialogCommon.h"
#include "lists/ListValues.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

constexpr int kGroup = 1499;
constexpr int kNameLabel = 1147;
constexpr int kName = 1148;
constexpr int kTrayLabel = 1500;
constexpr int kTrays = 1061;
constexpr int kHint = 1733;
constexpr int kListLabel = 1501;
constexpr int kList = 1149;
constexpr int kNew = 1896;
constexpr int kDelete = 1152;
constexpr int kImport = 1153;
constexpr int kExport = 1154;
constexpr WORD kCaptionText = 955;
constexpr WORD kMailboxText = 191;
constexpr WORD kImportTitle = 1786;
constexpr WORD kExportTitle = 1787;
constexpr WORD kReopenText = 1962;
constexpr size_t kNameChars = 31;
// A second limit beside kNameChars: the edit control counts characters, while this one counts
// bytes in the list's code page.
constexpr size_t kNameBytes = 31;
constexpr size_t kTrayBytes = 31;

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {
    {kGroup, 215}, {kNameLabel, 952}, {kTrayLabel, 951}, {kHint, 957}, {kListLabel, 193}, {kNew, 942},
    {kDelete, 956}, {kImport, 1780}, {kExport, 1781}, {IDOK, 915}, {IDCANCEL, 916}};

// Window property under which the list box keeps its former window procedure from OnInitDialog
// until OnDestroy.
constexpr char16_t kOriginalProc[] = u"Original_Proc";

constexpr fsmain::boxes::ListFileKind kFileKind{1785, u"*.qvv, *.txt", u"*.qvv;*.txt"};

std::u16string FieldText(HWND hDlg, int id) {
  WCHAR text[128] = {};
  GetDlgItemTextW(hDlg, id, text, static_cast<int>(std::size(text)));
  return text;
}

// Folds a to z only, by taking 32 off the code (a, 97, becomes A, 65); accented and other letters
// stay as they are.
char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

thread_local CVMBDlg2* CVMBDlg2::s_pCurrent = nullptr;

CVMBDlg2::CVMBDlg2() = default;

// The list hands its Delete key to the dialog, as a list that wants its keys does.
LRESULT CVMBDlg2::ListProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetPropW(hWnd, kOriginalProc));
  if (msg == WM_KEYDOWN && wParam == VK_DELETE) {
    HWND dlg = GetParent(hWnd);
    INT_PTR answer = 0;
    // Relies on the dialog's user data holding the CVMBDlg2 pointer; while it is null the key is
    // dropped. The message carries the key and list handle in the places where OnMessage looks for
    // them.
    if (auto* self = reinterpret_cast<CVMBDlg2*>(GetWindowLongPtrW(dlg, GWLP_USERDATA)))
      self->OnMessage(dlg, WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, 0), reinterpret_cast<LPARAM>(hWnd), &answer);
    return 0;
  }
  return original != nullptr ? CallWindowProcW(original, hWnd, msg, wParam, lParam) : 0;
}

CVMBDlg2::~CVMBDlg2() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

// Orders names without regard to ASCII case, and a name that is the start of another comes first:
// Box is before box2. Box and BOX compare as 0 here, yet FindEntry and NameExists treat them as
// two different names.
int CVMBDlg2::CompareNames(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void CVMBDlg2::AddSorted(qv::lists::VMBList& list, const std::u16string& name, const std::string& trays) {
  // Inserts in front of the first entry that is not smaller, so B goes between A and C, and a name
  // that compares equal lands before the one already there.
  auto at = std::find_if(list.begin(), list.end(), [&](const qv::lists::VmbEntry& e) { return CompareNames(e.Name, name) >= 0; });
  list.insert(at, qv::lists::VmbEntry{name, trays});
}

INT_PTR CVMBDlg2::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_dwResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CVMBDlg2>::Run(this, hOwner, pPrivate, pCollection);
  // The member is returned rather than r because OnDestroy can still turn a 1 into 0 when saving
  // fails, after EndDialog has been given its value.
  return r < 0 ? r : m_dwResult;
}

bool CVMBDlg2::HasJobRetention() const { return fsmain::boxes::HasModelSwitch(m_pBaseFeatures, "JOBRetentionSupport"); }

// The result points into m_list, so it must be used before entries are added or removed. Names
// have to match exactly, including case.
qv::lists::VmbEntry* CVMBDlg2::FindEntry(const std::u16string& name) {
  for (auto& e : m_list)
    if (e.Name == name) return &e;
  return nullptr;
}

bool CVMBDlg2::RemoveEntry(const std::u16string& name) {
  auto it = std::find_if(m_list.begin(), m_list.end(), [&](const qv::lists::VmbEntry& e) { return e.Name == name; });
  if (it == m_list.end()) return false;
  m_list.erase(it);
  return true;
}

bool CVMBDlg2::NameExists(const std::u16string& name) const {
  return std::any_of(m_list.begin(), m_list.end(), [&](const qv::lists::VmbEntry& e) { return e.Name == name; });
}

std::u16string CVMBDlg2::SelectedName(HWND hDlg) const {
  HWND list = GetDlgItem(hDlg, kList);
  const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return {};
  WCHAR text[64] = {};
  // LB_GETTEXT takes no buffer size, so the length is checked first. 63 characters and the closing
  // zero just fit; a longer text counts as no selection.
  if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) >= static_cast<LRESULT>(std::size(text))) return {};
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
  return text;
}

void CVMBDlg2::FillList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kList);
  // This also drops the selection, so the caller has to set one again before ShowSelectedEntry.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const auto& e : m_list) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.Name.c_str()));
}

void CVMBDlg2::ShowSelectedEntry(HWND hDlg) {
  const std::u16string name = SelectedName(hDlg);
  const qv::lists::VmbEntry* e = name.empty() ? nullptr : FindEntry(name);
  // Setting the text raises EN_CHANGE before the call returns. The flag keeps LimitNameLength from
  // taking that for typing, and can be lowered straight afterwards.
  m_bRewritingName = true;
  SetDlgItemTextW(hDlg, kName, e != nullptr ? e->Name.c_str() : u"");
  m_bRewritingName = false;
  const std::u16string trays = e != nullptr ? qv::lists::ToListWide(e->TrayList, CodePage()) : std::u16string();
  SetDlgItemTextW(hDlg, kTrays, trays.c_str());
  // OnCommand and LimitNameLength compare the fields with these values to tell whether the user
  // changed something and OK should be enabled.
  m_rememberedName = e != nullptr ? e->Name : std::u16string();
  m_rememberedTrays = e != nullptr ? e->TrayList : std::string();
}

void CVMBDlg2::UpdateButtons(HWND hDlg) {
  // New stops at the mailbox limit, while Delete and Export need at least one entry. Run this
  // after each change in the size of m_list.
  EnableWindow(GetDlgItem(hDlg, kNew), m_list.size() < qv::lists::kMaxMailboxes);
  EnableWindow(GetDlgItem(hDlg, kImport), TRUE);
  EnableWindow(GetDlgItem(hDlg, kDelete), !m_list.empty());
  EnableWindow(GetDlgItem(hDlg, kExport), !m_list.empty());
  // Puts the four back to the plain push-button style, so none keeps the look of a default button.
  for (int id : {kNew, kImport, kDelete, kExport}) SendDlgItemMessageW(hDlg, id, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

void CVMBDlg2::UpdateEditFields(HWND hDlg) {
  const bool any = !m_list.empty();
  // With no entry there is nothing to edit, so the fields and their labels are disabled and the
  // texts emptied.
  for (int id : {kName, kTrays, kNameLabel, kTrayLabel, kHint}) EnableWindow(GetDlgItem(hDlg, id), any);
  if (!any) {
    m_bRewritingName = true;
    SetDlgItemTextW(hDlg, kName, u"");
    m_bRewritingName = false;
    SetDlgItemTextW(hDlg, kTrays, u"");
  }
}

void CVMBDlg2::EnableOk(HWND hDlg) { EnableWindow(GetDlgItem(hDlg, IDOK), TRUE); }

void CVMBDlg2::OnInitDialog(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY texts[] = {{kCaptionText, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
  for (int id : {kName, kTrays, kList}) SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  SendDlgItemMessageW(hDlg, kName, EM_LIMITTEXT, kNameChars, 0);
  HWND listBox = GetDlgItem(hDlg, kList);
  // The property must be set before the procedure is replaced: ListProc looks it up for each
  // message and answers 0 without passing the message on when it is missing.
  SetPropW(listBox, kOriginalProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(listBox, GWLP_WNDPROC)));
  SetWindowLongPtrW(listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProc));
  m_list.clear();
  qv::lists::PrinterDataListValues store(PrinterData());
  // Entries go in one by one through AddSorted, so the working copy is sorted whatever the stored
  // order was.
  for (const auto& e : qv::lists::LoadVMBList(store)) AddSorted(m_list, e.Name, e.TrayList);
  FillList(hDlg);
  // Selecting by message raises no LBN_SELCHANGE, so the fields have to be filled by the explicit
  // call that follows. The same holds after New, Delete and Import.
  SendDlgItemMessageW(hDlg, kList, LB_SETCURSEL, 0, 0);
  ShowSelectedEntry(hDlg);
  UpdateButtons(hDlg);
  m_rememberedName.clear();
  m_rememberedTrays.clear();
  // An empty list starts with OK disabled; EnableOk turns it on at the first change, and nothing
  // disables it again.
  EnableWindow(GetDlgItem(hDlg, IDOK), !m_list.empty());
  UpdateEditFields(hDlg);
  // Takes effect on opening, not on OK: a model without the switch has job retention turned off
  // even if the dialog is then cancelled.
  if (!HasJobRetention()) fsmain::boxes::SetJobRetention(m_pSetup, false);
  ShowControl(hDlg, kImport);
  ShowControl(hDlg, kExport);
  SetFocus(GetDlgItem(hDlg, IDOK));
  ShowWindow(hDlg, SW_SHOW);
  CorrectLayoutForLanguage(hDlg);
  ReLayOutDlgControls(hDlg, kHelpId);
}

// Bulgarian's Import text needs a wider button, Korean's texts wider buttons and fields.
void CVMBDlg2::CorrectLayoutForLanguage(HWND hDlg) {
  // The low byte of a Windows language id gives the language without its region: 0x0402 gives 2
  // and 0x0412 gives 18.
  switch (UILanguage() & 0xFF) {
    case 2: FitImportButton(hDlg); break;
    case 18:
      // The window and group grow by the same 20 that the list moves, so the list keeps its
      // distance from the right edge.
      DialogUtil::GrowWindow(hDlg, 20, 0);
      DialogUtil::ResizeControl(hDlg, kGroup, 20, 0);
      for (int id : {kList, kListLabel}) DialogUtil::MoveControl(hDlg, id, 20, 0);
      DialogUtil::ResizeControl(hDlg, kNew, 10, 0);
      DialogUtil::ResizeControl(hDlg, kDelete, 10, 0);
      DialogUtil::MoveControl(hDlg, kDelete, 8, 0);
      DialogUtil::ResizeControl(hDlg, kImport, 10, 0);
      DialogUtil::ResizeControl(hDlg, kExport, 10, 0);
      DialogUtil::MoveControl(hDlg, kExport, 8, 0);
      DialogUtil::ResizeControl(hDlg, IDCANCEL, 5, 0);
      DialogUtil::MoveControl(hDlg, IDCANCEL, 15, 0);
      DialogUtil::ResizeControl(hDlg, IDOK, 5, 0);
      DialogUtil::MoveControl(hDlg, IDOK, 10, 0);
      for (int id : {kName, kTrays, kHint}) DialogUtil::ResizeControl(hDlg, id, 18, 0);
      break;
    default: break;
  }
}

// Import as wide as its text needs in the OK button's scale; what stands right of it follows.
// A text that fits already leaves the template as it is.
void CVMBDlg2::FitImportButton(HWND hDlg) {
  RECT ok{};
  if (!DialogUtil::GetControlRect(hDlg, IDOK, &ok)) return;
  const int w = ok.right - ok.left;
  char text[80] = {};
  const int length = GetWindowTextA(GetDlgItem(hDlg, kImport), text, static_cast<int>(sizeof text));
  // The text estimate is scaled by the OK button's width over 75, 18 is added, and the present
  // width is taken off. With w at 75, an estimate of 70 gives 70 + 0.5 + 18 - 75 = 13.5, cut to 13
  // more; an estimate of 50 gives a negative value and changes nothing.
  const int d = static_cast<int>(EstimateTextWidth(text, length) * w / 75.0 + 0.5 + 18 - w);
  if (d <= 0) return;
  DialogUtil::ResizeControl(hDlg, kExport, d, 0);
  DialogUtil::MoveControl(hDlg, kExport, d, 0);
  DialogUtil::GrowWindow(hDlg, d, 0);
  DialogUtil::ResizeControl(hDlg, kGroup, d, 0);
  DialogUtil::ResizeControl(hDlg, kList, d, 0);
  DialogUtil::MoveControl(hDlg, IDOK, d, 0);
  DialogUtil::MoveControl(hDlg, IDCANCEL, d, 0);
  DialogUtil::ResizeControl(hDlg, kImport, d, 0);
}

void CVMBDlg2::OnNew(HWND hDlg) {
  if (m_list.size() >= qv::lists::kMaxMailboxes) return;
  const std::u16string base = fsmain::boxes::Text(PrinterData(), kMailboxText) + u"_";
  std::u16string name;
  // Takes the lowest free number: with _1 and _3 in use the new name ends in _2. The loop ends
  // because m_list holds a limited number of names.
  for (unsigned n = 1;; ++n) {
    name = base + qv::U16FromUtf8(std::to_string(n));
    if (!NameExists(name)) break;
  }
  HWND list = GetDlgItem(hDlg, kList);
  const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  // The entry must be in m_list before ShowSelectedEntry, which looks up the selected row's name
  // there. A new mailbox starts with tray list 1.
  AddSorted(m_list, name, "1");
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
  ShowSelectedEntry(hDlg);
  UpdateButtons(hDlg);
  UpdateEditFields(hDlg);
  EnableOk(hDlg);
  HWND field = GetDlgItem(hDlg, kName);
  SetFocus(field);
  // Selects the whole generated name, so that typing replaces it.
  SendMessageW(field, EM_SETSEL, 0, -1);
}

void CVMBDlg2::OnDelete(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kList);
  const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  // The name comes from the selected row, so the entry has to be removed before the row is.
  RemoveEntry(SelectedName(hDlg));
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  // The selection stays at the same position, or moves to the last row: deleting index 2 of three
  // rows leaves two, and index 1 is selected.
  if (count > 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(sel < count ? sel : count - 1), 0);
  ShowSelectedEntry(hDlg);
  UpdateButtons(hDlg);
  UpdateEditFields(hDlg);
  EnableOk(hDlg);
  // UpdateButtons has just disabled Delete, and a disabled control that keeps the focus would
  // leave the keyboard without effect.
  if (m_list.empty()) SetFocus(GetDlgItem(hDlg, kNew));
}

void CVMBDlg2::LimitNameLength(HWND hDlg) {
  const std::u16string text = FieldText(hDlg, kName);
  // Sixteen two-byte characters pass the character limit but make 32 bytes, one over; the cut
  // leaves 15 characters in 30 bytes.
  const std::string narrow = qv::lists::ToListNarrow(text, CodePage());
  if (narrow.size() > kNameBytes) {
    // Whole characters only: a double-byte character whose second byte would fall beyond
    // the limit goes with it.
    const std::u16string cut = qv::lists::ToListWide(qv::lists::CutNarrow(narrow, kNameBytes, CodePage()), CodePage());
    HWND field = GetDlgItem(hDlg, kName);
    m_bRewritingName = true;
    SetWindowTextW(field, cut.c_str());
    m_bRewritingName = false;
    // Replacing the text moves the caret to the start, so it is put back at the end for further
    // typing.
    SendMessageW(field, EM_SETSEL, cut.size(), cut.size());
  }
  if (FieldText(hDlg, kName) != m_rememberedName) EnableOk(hDlg);
}

void CVMBDlg2::CommitName(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kList);
  const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  const std::u16string old = SelectedName(hDlg);
  const std::u16string typed = FieldText(hDlg, kName);
  qv::lists::VmbEntry* e = FindEntry(old);
  // An unchanged name also ends here, since NameExists finds the entry itself; writing the old
  // text back then alters nothing. An empty name or one used by another entry is undone the same
  // way.
  if (typed.empty() || NameExists(typed) || e == nullptr) {
    m_bRewritingName = true;
    SetDlgItemTextW(hDlg, kName, old.c_str());
    m_bRewritingName = false;
    return;
  }
  e->Name = typed;
  // A list box cannot change a row's text in place, so the row is deleted and added again. It may
  // land elsewhere, so the selection follows the returned position.
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
  m_rememberedName = typed;
}

void CVMBDlg2::CommitTrays(HWND hDlg) {
  const std::u16string name = SelectedName(hDlg);
  qv::lists::VmbEntry* e = name.empty() ? nullptr : FindEntry(name);
  if (e == nullptr) return;
  std::string text = qv::lists::CutNarrow(qv::lists::ToListNarrow(FieldText(hDlg, kTrays), CodePage()), kTrayBytes, CodePage());
  // A tray list that fails the check is not stored, and the field goes back to the entry's last
  // accepted value.
  if (qv::lists::CheckTrayList(text)) {
    e->TrayList = text;
  } else {
    SetDlgItemTextW(hDlg, kTrays, qv::lists::ToListWide(e->TrayList, CodePage()).c_str());
  }
}

void CVMBDlg2::OnImport(HWND hDlg) {
  auto read = [](void* self, const WCHAR* path, bool csv) {
    auto* dlg = static_cast<CVMBDlg2*>(self);
    qv::lists::VMBList list;
    const bool ok = csv ? qv::lists::ReadVMBCsvFile(path, dlg->CodePage(), list)
                        : qv::lists::ReadVMBListFile(path, dlg->CodePage(), list);
    // The file is read into a separate list, and m_list is replaced only when reading succeeded
    // and the count is within the limit.
    if (!ok || list.size() > qv::lists::kMaxMailboxes) return false;
    dlg->m_list = std::move(list);
    return true;
  };
  using fsmain::boxes::ImportResult;
  const ImportResult result = fsmain::boxes::ImportListFile(PrinterData(), hDlg, kImportTitle, kFileKind, &m_bFileDialogOpen, read, this);
  // With no file chosen or opened, the screen stays as it is. A refused file goes on to the
  // refresh below, which selects the first row.
  if (result == ImportResult::kNotChosen || result == ImportResult::kCannotOpen) return;
  // A file refused keeps the list as it was.
  if (result == ImportResult::kRead) FillList(hDlg);
  SendDlgItemMessageW(hDlg, kList, LB_SETCURSEL, 0, 0);
  ShowSelectedEntry(hDlg);
  UpdateButtons(hDlg);
  UpdateEditFields(hDlg);
  EnableOk(hDlg);
}

void CVMBDlg2::OnExport(HWND hDlg) {
  // Writes the working copy, so changes not yet confirmed with OK are in the exported file too.
  auto write = [](void* self, const WCHAR* path, bool csv) {
    auto* dlg = static_cast<CVMBDlg2*>(self);
    return csv ? qv::lists::WriteVMBCsvFile(path, dlg->m_list, fsmain::boxes::CsvHeader(dlg->PrinterData()), dlg->CodePage())
               : qv::lists::WriteVMBListFile(path, dlg->m_list, dlg->CodePage());
  };
  fsmain::boxes::ExportListFile(PrinterData(), hDlg, kExportTitle, kFileKind, &m_bFileDialogOpen, write, this);
  ShowSelectedEntry(hDlg);
  UpdateButtons(hDlg);
  UpdateEditFields(hDlg);
}

void CVMBDlg2::Close(HWND hDlg, DWORD result) {
  MessageBoxById(hDlg, kReopenText, kCaptionText, MB_OK | MB_ICONINFORMATION);
  // Must be set before EndDialog, since OnDestroy reads it to decide whether to save.
  m_dwResult = result;
  EndDialog(hDlg, static_cast<INT_PTR>(result));
}

void CVMBDlg2::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case kList:
      if (code == LBN_SELCHANGE) {
        ShowSelectedEntry(hDlg);
        UpdateButtons(hDlg);
        UpdateEditFields(hDlg);
      }
      break;
    case kNew:
      if (code == BN_CLICKED) OnNew(hDlg);
      break;
    case kDelete:
      if (code == BN_CLICKED) OnDelete(hDlg);
      break;
    case kImport:
      if (code == BN_CLICKED) OnImport(hDlg);
      break;
    case kExport:
      if (code == BN_CLICKED) OnExport(hDlg);
      break;
    case kName:
      // While the name is being rewritten by code, EN_CHANGE matches neither branch and is
      // ignored.
      if (code == EN_CHANGE && !m_bRewritingName) LimitNameLength(hDlg);
      else if (code == EN_KILLFOCUS) CommitName(hDlg);
      break;
    case kTrays:
      if (code == EN_CHANGE) {
        const std::string typed = qv::lists::ToListNarrow(FieldText(hDlg, kTrays), CodePage());
        if (typed != m_rememberedTrays) EnableOk(hDlg);
      } else if (code == EN_KILLFOCUS) {
        CommitTrays(hDlg);
      }
      break;
    case IDOK:
      Close(hDlg, 1);
      return;
    case IDCANCEL:
      Close(hDlg, 0);
      return;
    default:
      return;
  }
  // Reached by the cases that break, to repaint the dialog; closing and unknown ids return
  // earlier.
  InvalidateRect(hDlg, nullptr, TRUE);
}

bool CVMBDlg2::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer) {
  // While a file dialog is open, help requests that reach this dialog are marked as handled and
  // dropped.
  if (msg == WM_HELP && m_bFileDialogOpen) {
    *answer = TRUE;
    return true;
  }
  // The Delete key on the list deletes as the button does, while the button is enabled.
  if (msg == WM_VKEYTOITEM && reinterpret_cast<HWND>(lParam) == GetDlgItem(hDlg, kList)) {
    // The answer -2 tells a list box that the key has been dealt with, and -1 asks for its default
    // action. With the button disabled, Delete gets -1 and removes nothing.
    if (LOWORD(wParam) == VK_DELETE && IsWindowEnabled(GetDlgItem(hDlg, kDelete))) {
      OnDelete(hDlg);
      *answer = -2;
      return true;
    }
    *answer = -1;
    return true;
  }
  return false;
}

void CVMBDlg2::OnDestroy(HWND hDlg) {
  HWND listBox = GetDlgItem(hDlg, kList);
  if (auto original = GetPropW(listBox, kOriginalProc)) {
    // The former procedure goes back before its property is removed; the other way round, ListProc
    // would be left with nothing to pass messages to.
    SetWindowLongPtrW(listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(listBox, kOriginalProc);
  }
  if (m_dwResult != 1) return;
  // Job retention is set from the model switch only after a successful save; a failed one leaves
  // it untouched.
  qv::lists::PrinterDataListValues store(PrinterData());
  // A list that could not be stored is reported as not stored.
  if (!qv::lists::SaveVMBList(store, m_list, m_pPrivate)) m_dwResult = 0;
  else fsmain::boxes::SetJobRetention(m_pSetup, HasJobRetention());
}

void CVMBDlg2::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
