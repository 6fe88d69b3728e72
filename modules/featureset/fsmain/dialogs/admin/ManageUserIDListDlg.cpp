#include "ManageUserIDListDlg.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "AdminListActions.h"
#include "AdminListView.h"
#include "CAdminDlg2.h"
#include "IdListFiles.h"
#include "ManageUserIDEditDlg.h"
#include "devmode/BaseFeatures.h"
#include "lists/ListValues.h"
#include "CApiUIManager.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/window.h"

namespace {

namespace rules = fsmain::admin;

constexpr int kLabel = 1911;
constexpr int kView = admin_id::kLoginListView;
constexpr int kAdd = admin_id::kLoginAdd, kEdit = admin_id::kLoginEdit, kDelete = admin_id::kLoginDelete,
              kImport = admin_id::kLoginImport, kExport = admin_id::kLoginExport;
constexpr int kButtons[5] = {kAdd, kEdit, kDelete, kImport, kExport};

// The texts of both kinds of user ID: numeric, then login user names.
constexpr LOCALIZE_CONTROL_ENTRY kNumericTexts[] = {
    {kLabel, 3400}, {kAdd, 1752}, {kEdit, 1754}, {kDelete, 956}, {kImport, 1780}, {kExport, 1781}, {IDOK, 915}, {IDCANCEL, 916},
};
constexpr LOCALIZE_CONTROL_ENTRY kLoginTexts[] = {
    {kLabel, 3430}, {kAdd, 1752}, {kEdit, 1754}, {kDelete, 956}, {kImport, 1780}, {kExport, 1781}, {IDOK, 915}, {IDCANCEL, 916},
};

constexpr BYTE kRussian = 25, kKorean = 18;


void CopyId(char* out, const std::string& id) {
  if (out == nullptr) return;
  std::memset(out, 0, ManageUserIDListDlg::kIdBuffer);
  id.copy(out, ManageUserIDListDlg::kIdBuffer - 1);
}

int EntryOf(HWND hDlg, int row) { return rules::EntryOfListRow(hDlg, kView, row); }

int SelectedCount(HWND hDlg) { return static_cast<int>(SendDlgItemMessageW(hDlg, kView, LVM_GETSELECTEDCOUNT, 0, 0)); }

}  // namespace

thread_local ManageUserIDListDlg* ManageUserIDListDlg::s_pCurrent = nullptr;

ManageUserIDListDlg::ManageUserIDListDlg(char* pUserId) : m_pUserId(pUserId) {
  onEditEntry = [this](HWND owner, int mode, char* id, char* password, char* name) {
    ManageUserIDEditDlg edit(mode, id, password, name);
    return edit.DoModal(owner, m_pPrivate, m_pCollection);
  };
  s_pCurrent = this;
}

ManageUserIDListDlg::~ManageUserIDListDlg() {
  m_store.Close();
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR ManageUserIDListDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_nResult = 0;
  const INT_PTR answer = fsmain::ModalDialog<ManageUserIDListDlg>::Run(this, hOwner, pPrivate, pCollection);
  return answer < 0 ? answer : (m_nResult == 1 ? 1 : 0);
}

int ManageUserIDListDlg::Kind() const {
  return static_cast<int>(qv::devmode::BaseFeature(m_pBaseFeatures, "ExtUserLogin"));
}

rules::UserIdListHost ManageUserIDListDlg::Host() {
  return rules::UserIdListHost{this, &m_store, PrinterData(), Kind(), m_nLimit, m_nCodePage, &m_bFileDialogOpen,
                               onEditEntry};
}

void ManageUserIDListDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  const bool byName = Kind() == 1;
  const LOCALIZE_TEXT_ENTRY titles[] = {{static_cast<WORD>(byName ? 3431 : 3401), m_szCaption}};
  if (byName) {
    LocalizeControls(hDlg, kLoginTexts, static_cast<int>(std::size(kLoginTexts)), titles, 1);
  } else {
    LocalizeControls(hDlg, kNumericTexts, static_cast<int>(std::size(kNumericTexts)), titles, 1);
  }
  SetWindowTextW(hDlg, m_szCaption);
  m_nLimit = static_cast<int>(
      rules::GetUserIdLimit(static_cast<WORD>(qv::devmode::BaseFeature(m_pBaseFeatures, "NumJobAccount"))));
  const WORD headings[2] = {static_cast<WORD>(byName ? 3432 : 3402), static_cast<WORD>(byName ? 3433 : 3403)};
  const int widths[2] = {byName ? 150 : 80, 200};
  // Without both columns the view cannot show the list: it stays empty.
  if (rules::InsertListColumns(hDlg, kView, PrinterData(), m_hFont, headings, widths)) {
    if (CApiPrinterData* pd = PrinterData()) {
      qv::lists::PrinterDataListValues values(pd);
      m_store.Load(values);
    }
    Refill(hDlg, {});
    if (m_store.Count() >= 2) PostMessageW(hDlg, kRestoreSort, 0, 0);
  }
  UpdateButtons(hDlg);
  AdjustLayout(hDlg);
  ReLayOutDlgControls(hDlg, kHelpId);
  // The view takes the focus: Edit is disabled until a row is chosen.
  SetFocus(GetDlgItem(hDlg, kView));
  ShowWindow(hDlg, SW_SHOW);
}

// Add below the limit, Edit with one row chosen, Delete with any, Export with entries.
void ManageUserIDListDlg::UpdateButtons(HWND hDlg) {
  rules::EnableListButtons(hDlg, kButtons, kView, static_cast<int>(m_store.Count()), m_nLimit);
}

// The view again from the list, in the sort it shows; the row of `chosen` selected and focused.
void ManageUserIDListDlg::Refill(HWND hDlg, const std::string& chosen) {
  std::vector<rules::ListRow> rows = rules::UserIdRows(m_store.Entries(), m_sort, m_nCodePage);
  // A host of the sheet kind 3 shows no texts.
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (host != nullptr && host->GetSheetKind() == 3) {
    for (auto& row : rows) row.texts[0].clear(), row.texts[1].clear();
  }
  m_bFilling = true;
  rules::FillListView(hDlg, kView, rows);
  const auto& entries = m_store.Entries();
  for (size_t i = 0; !chosen.empty() && i < rows.size(); ++i) {
    if (entries[rows[i].entry].userId != chosen) continue;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageW(hDlg, kView, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    SendDlgItemMessageW(hDlg, kView, LVM_ENSUREVISIBLE, i, FALSE);
    CopyId(m_pUserId, chosen);
    break;
  }
  m_bFilling = false;
  UpdateButtons(hDlg);
}

// The entry of a row becomes the current one and its user ID the caller's.
void ManageUserIDListDlg::TakeEntry(HWND hDlg, int row) {
  const int at = EntryOf(hDlg, row);
  if (at >= 0 && static_cast<size_t>(at) < m_store.Entries().size()) {
    const std::string id = m_store.Entries()[at].userId;
    CopyId(m_pUserId, id);
    m_store.Find(id.c_str());
  }
  UpdateButtons(hDlg);
}

// The view in the stored sort, when there is one; codes the view does not know sort by user
// ID. The dialog's sort code stays: OK stores that of a header click in this dialog, or 0.
void ManageUserIDListDlg::RestoreSort(HWND hDlg) {
  DWORD code = 0;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  qv::lists::PrinterDataListValues values(pd);
  if (!qv::lists::CUserIdList::LoadSortInfo(values, &code)) return;
  const DWORD clicked = m_sort.code;
  m_sort = rules::SortFromCode(code > 3 ? 0 : code);
  m_sort.code = clicked;
  Refill(hDlg, {});
}

bool ManageUserIDListDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  switch (msg) {
    case kRestoreSort: RestoreSort(hDlg); return true;
    case kTakeHitEntry: {
      LVHITTESTINFO hit{};
      const DWORD at = GetMessagePos();
      hit.pt = POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
      HWND view = GetDlgItem(hDlg, kView);
      ScreenToClient(view, &hit.pt);
      TakeEntry(hDlg, static_cast<int>(SendMessageW(view, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
      return true;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && static_cast<int>(header->idFrom) == kView) OnListNotify(hDlg, header);
      *answer = FALSE;
      return true;
    }
    case WM_HELP:
      // The file dialogs answer their own help.
      if (m_bFileDialogOpen) {
        *answer = TRUE;
        return true;
      }
      return false;
    default: return false;
  }
}

void ManageUserIDListDlg::OnListNotify(HWND hDlg, const NMHDR* header) {
  switch (header->code) {
    case NM_CLICK: TakeEntry(hDlg, reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem); break;
    case LVN_ITEMCHANGED: {
      // Rows the user chooses, not those the dialog's own filling touches.
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      if (m_bFilling) break;
      if ((change->uNewState & LVIS_SELECTED) != 0) TakeEntry(hDlg, change->iItem);
      else UpdateButtons(hDlg);
      break;
    }
    case NM_DBLCLK:
      if (!m_store.IsEmpty() && SelectedCount(hDlg) == 1) OnCommand(hDlg, kEdit, BN_CLICKED);
      break;
    case LVN_COLUMNCLICK:
      m_sort = rules::ClickColumn(m_sort, reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
      Refill(hDlg, {});
      break;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      const int button = key == VK_INSERT ? kAdd : key == VK_DELETE ? kDelete : 0;
      if (button != 0 && IsWindowEnabled(GetDlgItem(hDlg, button))) OnCommand(hDlg, static_cast<WORD>(button), BN_CLICKED);
      break;
    }
    default: break;
  }
}

void ManageUserIDListDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  switch (id) {
    case IDOK:
      m_nResult = 1;
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL:
      m_nResult = 0;
      EndDialog(hDlg, 0);
      return;
    case kAdd: {
      const std::string added = rules::AddUserIdEntry(Host(), hDlg);
      Refill(hDlg, added);
      SetFocus(GetDlgItem(hDlg, kAdd));
      break;
    }
    case kEdit: {
      if (SelectedCount(hDlg) != 1) break;
      const std::string edited = rules::EditUserIdEntry(Host(), hDlg);
      Refill(hDlg, edited);
      SetFocus(GetDlgItem(hDlg, kView));
      break;
    }
    case kDelete: {
      const int row = static_cast<int>(SendDlgItemMessageW(hDlg, kView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      if (row < 0) break;
      // The caller's buffer keeps the last user ID deleted.
      const int last = [&] {
        int at = row, next = row;
        while ((next = static_cast<int>(SendDlgItemMessageW(hDlg, kView, LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED))) >= 0) at = next;
        return EntryOf(hDlg, at);
      }();
      if (last >= 0 && static_cast<size_t>(last) < m_store.Entries().size()) CopyId(m_pUserId, m_store.Entries()[last].userId);
      rules::DeleteChosenUserIds(Host(), hDlg);
      Refill(hDlg, {});
      SetFocus(GetDlgItem(hDlg, IDOK));
      break;
    }
    case kImport:
      SetFocus(GetDlgItem(hDlg, kImport));
      if (rules::ImportUserIds(Host(), hDlg)) Refill(hDlg, {});
      UpdateButtons(hDlg);
      break;
    case kExport:
      SetFocus(GetDlgItem(hDlg, kImport));
      rules::ExportUserIds(Host(), hDlg);
      break;
    default: return;
  }
  InvalidateRect(hDlg, nullptr, TRUE);
  UpdateWindow(hDlg);
}

// After OK the list and the sort code of the last header click are stored; after Cancel nothing.
void ManageUserIDListDlg::OnDestroy(HWND) {
  if (m_nResult == 1) {
    if (CApiPrinterData* pd = PrinterData()) {
      qv::lists::PrinterDataListValues values(pd);
      m_store.Save(values);
      qv::lists::CUserIdList::SaveSortInfo(values, m_sort.code);
    }
  }
  m_hDlg = nullptr;
}

void ManageUserIDListDlg::AdjustLayout(HWND hDlg) {
  const BYTE primary = static_cast<BYTE>(UILanguage() & 0xFF);
  if (primary == kRussian) WidenButtonToText(hDlg, kEdit);
  if (primary == kKorean) {
    for (int id : {kAdd, kDelete, kEdit, kImport, kExport}) {
      DialogUtil::ResizeControl(hDlg, id, 5, 0);
      DialogUtil::MoveControl(hDlg, id, -5, 0);
    }
    DialogUtil::ResizeControl(hDlg, IDOK, 5, 0);
    DialogUtil::MoveControl(hDlg, IDOK, -8, 0);
    DialogUtil::ResizeControl(hDlg, IDCANCEL, 5, 0);
    DialogUtil::MoveControl(hDlg, IDCANCEL, -5, 0);
  }
}

// A button as wide as its caption needs, in the OK button's scale; the column of buttons, the
// dialog and OK and Cancel follow.
void ManageUserIDListDlg::WidenButtonToText(HWND hDlg, int id) {
  RECT button{}, ok{};
  if (!DialogUtil::GetControlRect(hDlg, id, &button) || !DialogUtil::GetControlRect(hDlg, IDOK, &ok)) return;
  const double scale = static_cast<double>(ok.right - ok.left) / 75.0;
  char caption[60] = {};
  const int length = GetWindowTextA(GetDlgItem(hDlg, id), caption, static_cast<int>(sizeof caption));
  const int extra = static_cast<int>(EstimateTextWidth(caption, length) * scale + 0.5 + 18 - (button.right - button.left));
  if (extra <= 0) return;
  for (int other : {kAdd, kDelete}) DialogUtil::ResizeControl(hDlg, other, extra, 0);
  DialogUtil::GrowWindow(hDlg, extra, 0);
  DialogUtil::MoveControl(hDlg, IDOK, extra, 0);
  DialogUtil::MoveControl(hDlg, IDCANCEL, extra, 0);
  DialogUtil::ResizeControl(hDlg, id, extra, 0);
}
