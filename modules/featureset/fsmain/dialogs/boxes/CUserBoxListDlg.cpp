/*
 * Fills a three-column list with the printer's stored user boxes and lets the user only look at
 * them. On opening, the records go from printer data into m_boxes and from there into one row per
 * box. OnCommand then closes the dialog, and DoModal hands back the answer left in m_dwResult.
 */
#include "CUserBoxListDlg.h"

#include <cstring>
#include <iterator>

#include "BoxDialogCommon.h"
#include "lists/ListValues.h"
#include "platform/commctrl.h"
#include "platform/window.h"

namespace {

constexpr int kList = 1041;
constexpr int kLabel = 1042;
constexpr WORD kCaptionText = 7016;
constexpr int kWidths[3] = {80, 100, 100};

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{kLabel, 7017}, {IDOK, 915}};

}  // namespace

thread_local CUserBoxListDlg* CUserBoxListDlg::s_pCurrent = nullptr;

CUserBoxListDlg::CUserBoxListDlg() = default;

CUserBoxListDlg::~CUserBoxListDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CUserBoxListDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_dwResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CUserBoxListDlg>::Run(this, hOwner, pPrivate, pCollection);
  // A negative value means the run itself failed and passes through; otherwise the answer comes
  // from OnCommand.
  return r < 0 ? r : m_dwResult;
}

// Gives false both for a list that cannot be read and for one with no boxes; OnInitDialog shows an
// empty view in either case.
bool CUserBoxListDlg::LoadList() {
  m_boxes.clear();
  qv::lists::PrinterDataListValues store(PrinterData());
  std::vector<qv::lists::USER_BOX_RECORD> records;
  if (qv::lists::ReadUserBoxRecords(store, records) != qv::lists::StoredListState::kLoaded) return false;
  for (auto& r : records) {
    qv::lists::UserBox b = qv::lists::BoxFromRecord(r);
    // The view shows no password: none is kept.
    b.password.clear();
    // Clearing the copy in b does not touch the raw record, and the vector frees its memory
    // without wiping it.
    std::memset(r.szPassword, 0, sizeof r.szPassword);
    m_boxes.push_back(std::move(b));
  }
  return !m_boxes.empty();
}

void CUserBoxListDlg::OnInitDialog(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY texts[] = {{kCaptionText, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  LoadList();
  fsmain::boxes::AddBoxColumns(list, PrinterData(), kWidths);
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    const auto& b = m_boxes[i];
    // The row's item data is the index into m_boxes, so the two must keep the same order.
    fsmain::boxes::InsertBoxRow(list, static_cast<int>(i), std::u16string(b.number.begin(), b.number.end()), b.name,
                                b.userName, -1, static_cast<LPARAM>(i));
  }
  ReLayOutDlgControls(hDlg, 11092);
}

void CUserBoxListDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  if (id == IDOK) {
    m_dwResult = IDOK;
    EndDialog(hDlg, IDOK);
  } else if (id == IDCANCEL) {
    m_dwResult = 0;
    EndDialog(hDlg, 0);
  }
}

void CUserBoxListDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }

// F1 gives the same small help as the right button: the view has no topic of its own.
bool CUserBoxListDlg::OnMessage(HWND, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg != WM_HELP) return false;
  const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
  if (info != nullptr) CallSmallHelp(static_cast<HWND>(info->hItemHandle), kHelpId);
  *answer = TRUE;
  return true;
}
