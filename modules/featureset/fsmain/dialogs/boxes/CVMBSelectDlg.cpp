/*
 * Turns the user's pick of virtual mailboxes into a bit mask over positions in the stored list. On
 * init the stored list is loaded and its time is compared with the time of the selection, and a
 * mask that may no longer fit is cleared. The list box then gets the names with the stored
 * position as item data, because its rows may stand in another order. OK validates and ends the
 * dialog; OnDestroy does the writing, so Cancel leaves the prompt bit and the selection time as
 * they were.
 */
#include "CVMBSelectDlg.h"

#include <cstring>
#include <iterator>

#include "CPanelDlg.h"
#include "lists/ListValues.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "ui/DialogUtil.h"

namespace {

constexpr int kLabel = 1266;
constexpr int kList = 1177;
constexpr int kPrompt = 1897;
constexpr int kSeparator = 1899;
constexpr WORD kCaptionText = 194;
constexpr WORD kNothingChosenText = 1107;
constexpr WORD kNothingChosenCaption = 478;
// Eight words of 32 bits give positions 0 to 255.
constexpr size_t kMaskWords = 8;

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{kLabel, 193}, {kPrompt, 78}, {IDOK, 915}, {IDCANCEL, 916}};

// OnDestroy writes this pair after OK; LoadList compares it with the time of the stored list.
qv::lists::LIST_TIMESTAMP SelectionStamp(const MAIN_PRIVATE_DATA* m) { return {m->dword840, m->dword844}; }

}  // namespace

thread_local CVMBSelectDlg* CVMBSelectDlg::s_pCurrent = nullptr;

CVMBSelectDlg::CVMBSelectDlg() = default;

CVMBSelectDlg::~CVMBSelectDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

// Position 37 is bit 5 of word 1. A null section or a position above 255 is ignored.
void CVMBSelectDlg::SetMaskBit(MAIN_PRIVATE_DATA* m, size_t i) {
  if (m != nullptr && i < kMaskWords * 32) m->dword444[i / 32] |= 1u << (i % 32);
}

bool CVMBSelectDlg::TestMaskBit(const MAIN_PRIVATE_DATA* m, size_t i) {
  return m != nullptr && i < kMaskWords * 32 && (m->dword444[i / 32] & (1u << (i % 32))) != 0;
}

INT_PTR CVMBSelectDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                               CPanelDlg* panel) {
  m_pPanel = panel;
  // Cleared before the run because OnDestroy stores the selection when it finds 1 here.
  m_dwResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CVMBSelectDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_dwResult;
}

void CVMBSelectDlg::LocalizeTexts(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY texts[] = {{kCaptionText, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
}

void CVMBSelectDlg::LoadList() {
  m_entries.clear();
  if (m_pPrivate == nullptr) return;
  qv::lists::PrinterDataListValues store(PrinterData());
  qv::lists::VMBList list = qv::lists::LoadVMBList(store);
  // Entries beyond the limit would have no bit in the mask.
  if (list.size() > kMaxEntries) list.resize(kMaxEntries);
  for (auto& e : list) m_entries.push_back({std::move(e), false});
  qv::lists::LIST_TIMESTAMP listTime{};
  const qv::lists::LIST_TIMESTAMP chosen = SelectionStamp(m_pPrivate);
  // The mask is kept if the list is known to be older than the selection; an unreadable list time
  // falls through to the reset below.
  if (qv::lists::ReadVMBTime(store, &listTime) && qv::lists::IsOlder(listTime, chosen)) return;
  // The list was stored after the selection was made: its positions may name other mailboxes.
  if (chosen.date != 0 && chosen.time != 0) m_bPrompt = true;
  std::memset(m_pPrivate->dword444, 0, sizeof m_pPrivate->dword444);
  // With a single mailbox there is nothing to ask, so it is selected and the prompt goes off, even
  // if it was turned on just above.
  if (m_entries.size() == 1) {
    SetMaskBit(m_pPrivate, 0);
    m_bPrompt = false;
  }
}

void CVMBSelectDlg::FillList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_entries[i].entry.Name.c_str()));
    if (at < 0) continue;
    // The row returned by the add is valid just until the next insertion, so the stored position
    // travels with the item: B and A stored at 0 and 1 may show as A with data 1, then B with data
    // 0.
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  // Selected once the sorted places are known.
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT at = 0; at < count; ++at) {
    const LRESULT i = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (i >= 0 && TestMaskBit(m_pPrivate, static_cast<size_t>(i))) SendMessageW(list, LB_SETSEL, TRUE, at);
  }
}

void CVMBSelectDlg::LayoutPromptBox(HWND hDlg) {
  RECT r{};
  GetWindowRect(GetDlgItem(hDlg, kPrompt), &r);
  // The prompt box stays where it is and its height is the unit: at 20 pixels the dialog grows by
  // 60, the list, label and buttons move by 60 and the separator by 40.
  const int h = r.bottom - r.top;
  DialogUtil::GrowWindow(hDlg, 0, 3 * h);
  ShowWindow(GetDlgItem(hDlg, kList), SW_HIDE);
  for (int id : {IDOK, IDCANCEL, kLabel, kList}) DialogUtil::MoveControl(hDlg, id, 0, 3 * h);
  DialogUtil::MoveControl(hDlg, kSeparator, 0, 2 * h);
  for (int id : {kSeparator, kPrompt, kList}) ShowWindow(GetDlgItem(hDlg, id), SW_SHOW);
  EnableWindow(GetDlgItem(hDlg, kPrompt), m_entries.size() != 1);
}

void CVMBSelectDlg::UpdateListState(HWND hDlg) {
  EnableWindow(GetDlgItem(hDlg, kList), !m_bPrompt);
  EnableWindow(GetDlgItem(hDlg, kLabel), !m_bPrompt);
}

// Maps list box rows back to stored positions through the item data, so it needs the list box to
// exist and m_entries to be unchanged since FillList.
void CVMBSelectDlg::ReadSelection(HWND hDlg) {
  for (Entry& e : m_entries) e.selected = false;
  HWND list = GetDlgItem(hDlg, kList);
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT at = 0; at < count; ++at) {
    const LRESULT i = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (i < 0 || static_cast<size_t>(i) >= m_entries.size()) continue;
    m_entries[static_cast<size_t>(i)].selected = SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(at), 0) > 0;
  }
}

bool CVMBSelectDlg::AnySelected() const {
  for (const Entry& e : m_entries)
    if (e.selected) return true;
  return false;
}

void CVMBSelectDlg::OnInitDialog(HWND hDlg) {
  ShowWindow(hDlg, SW_SHOW);
  LocalizeTexts(hDlg);
  SendDlgItemMessageW(hDlg, kList, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  m_bPrompt = m_pPrivate != nullptr && (m_pPrivate->flags & kPromptFlag) != 0;
  LoadList();
  // Tests the stored bit and not m_bPrompt, which LoadList may have changed. The mask bit must be
  // set before FillList, which selects rows from the mask.
  if (m_pPrivate != nullptr && (m_pPrivate->flags & kPromptFlag) != 0 && !m_entries.empty()) {
    m_entries[0].selected = true;
    SetMaskBit(m_pPrivate, 0);
  }
  FillList(hDlg);
  LayoutPromptBox(hDlg);
  CheckDlgButton(hDlg, kPrompt, m_bPrompt ? BST_CHECKED : BST_UNCHECKED);
  UpdateListState(hDlg);
  SetFocus(GetDlgItem(hDlg, kList));
  ReLayOutDlgControls(hDlg, kHelpId);
}

void CVMBSelectDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case kPrompt:
      if (code != BN_CLICKED) return;
      m_bPrompt = IsDlgButtonChecked(hDlg, kPrompt) == BST_CHECKED;
      UpdateListState(hDlg);
      if (m_pPanel != nullptr) m_pPanel->UpdateProfile(0);
      return;
    case IDOK:
      // With the prompt on, an empty selection is accepted. A refused OK returns before m_dwResult
      // is set, so the dialog stays open.
      if (!m_bPrompt) {
        ReadSelection(hDlg);
        if (!AnySelected()) {
          MessageBoxById(hDlg, kNothingChosenText, kNothingChosenCaption, MB_OK | MB_ICONWARNING);
          SetFocus(GetDlgItem(hDlg, kList));
          return;
        }
      }
      m_dwResult = 1;
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL:
      m_dwResult = 0;
      EndDialog(hDlg, 0);
      return;
    default:
      return;
  }
}

void CVMBSelectDlg::OnDestroy(HWND hDlg) {
  if (m_dwResult != 1 || m_pPrivate == nullptr) return;
  // Read again here because OK skips the reading while the prompt is on. The mask is then rebuilt
  // from zero, so deselected mailboxes lose their bits.
  ReadSelection(hDlg);
  std::memset(m_pPrivate->dword444, 0, sizeof m_pPrivate->dword444);
  m_pPrivate->byte476[1] = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!m_entries[i].selected) continue;
    SetMaskBit(m_pPrivate, i);
    m_pPrivate->byte476[1] = 1;
  }
  if (m_bPrompt) m_pPrivate->flags |= kPromptFlag;
  else m_pPrivate->flags &= ~kPromptFlag;
  // A list stored after this moment makes LoadList drop the mask at the next opening.
  const qv::lists::LIST_TIMESTAMP now = qv::lists::CurrentListTimestamp();
  m_pPrivate->dword840 = now.date;
  m_pPrivate->dword844 = now.time;
}

void CVMBSelectDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
