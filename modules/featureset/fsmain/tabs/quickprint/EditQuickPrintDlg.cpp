/*
 * Edits which groups the icon bar shows, working on a copy of the layout tree until OK. The vector
 * of EditRecord is the state that counts: Add, Remove and Reset change it and refill both list
 * boxes from it, while Move changes the list box first and Renumber carries the new order back.
 * List items lead back to records through the text id in their item data. OK passes the records to
 * StoreChoice, which updates and sorts the tree and yields the order array to be stored. The arrow
 * buttons are subclassed so that their pictures are drawn over the button's own painting.
 */
#include "EditQuickPrintDlg.h"

#include <algorithm>
#include <iterator>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "printerdata/UiCodePage.h"
#include "ui/CBitmapHelper.h"

thread_local CEditQuickPrintDlg* CEditQuickPrintDlg::s_pCurrent = nullptr;

namespace quickprint {

// Entry i always belongs to tree entry i, so a null record still takes a slot. StoreChoice relies
// on this when it writes back by index.
std::vector<EditRecord> MakeWorkingCopy(const GuiLayoutTree& tree) {
  std::vector<EditRecord> records;
  records.reserve(tree.size());
  for (const auto& r : tree) {
    EditRecord e;
    if (r) e = EditRecord{r->Position, r->DefaultPosition, r->Shown != 0 ? 1u : 0u, r->StringId, r->Kind, r->Available, r->Style};
    records.push_back(e);
  }
  return records;
}

// An order with no record is passed over, so orders 0 and 2 still give a list of two. An order
// below 0, or not below the number of records, matches no place.
std::vector<size_t> ChosenInOrder(std::vector<EditRecord>* records) {
  std::vector<size_t> chosen;
  for (size_t place = 0; place < records->size(); ++place) {
    for (size_t i = 0; i < records->size(); ++i) {
      EditRecord& r = (*records)[i];
      if (r.selected == 0 || r.order != static_cast<LONG>(place)) continue;
      if (chosen.size() < kIconBarColumns) {
        chosen.push_back(i);
      } else {
        r.selected = 0;
      }
      // One record per place: the search ends at the first match.
      break;
    }
  }
  return chosen;
}

// Writing back goes by index, so the tree must still be in the order MakeWorkingCopy saw. The sort
// below ends that match, so the same records cannot be stored a second time.
void StoreChoice(const std::vector<EditRecord>& records, GuiLayoutTree* tree, WORD order[kOrderEntries]) {
  std::fill(order, order + kOrderEntries, kNoGroup);
  if (tree == nullptr) return;
  for (size_t i = 0; i < records.size() && i < tree->size(); ++i) {
    GUI_LAYOUT_ELEMENT* r = (*tree)[i].get();
    if (r == nullptr) continue;
    const EditRecord& e = records[i];
    r->Shown = e.selected;
    r->Position = e.order;
    r->StringId = e.stringId;
    r->Kind = e.kind;
    r->Available = e.available;
    r->Style = e.style;
  }
  // Each chosen record moves in front of the first earlier one that is not chosen or comes later.
  for (size_t i = 0; i < tree->size() && (*tree)[i]; ++i) {
    const GUI_LAYOUT_ELEMENT& r = *(*tree)[i];
    if (r.Shown == 0) continue;
    // The outer loop stops at the first null entry, so every entry before i can be dereferenced
    // here.
    for (size_t j = 0; j < i; ++j) {
      const LONG p = (*tree)[j]->Position;
      if (p == -1 || p > r.Position) {
        // Rotating shifts the entries between j and i by one and keeps their relative order. With
        // positions -1, 1, -1, 0 the second entry moves first, giving 1, -1, -1, 0, and then the
        // last one, giving 0, 1, -1, -1.
        std::rotate(tree->begin() + static_cast<std::ptrdiff_t>(j), tree->begin() + static_cast<std::ptrdiff_t>(i),
                    tree->begin() + static_cast<std::ptrdiff_t>(i) + 1);
        break;
      }
    }
  }
  for (size_t i = 0; i < static_cast<size_t>(kOrderEntries) && i < tree->size(); ++i) {
    const GUI_LAYOUT_ELEMENT* r = (*tree)[i].get();
    // The chosen records now lead, so the first one at -1 ends the list and the remaining entries
    // keep kNoGroup.
    if (r == nullptr || r->Position == -1) break;
    order[i] = static_cast<WORD>(r->StringId);
  }
}

}  // namespace quickprint

namespace {

constexpr int kAvailableList = 1192, kSelectedList = 1117, kResetButton = 3;
// Add, remove, up and down: the button and its pictures when enabled and disabled.
struct ArrowButton {
  int id;
  WORD enabled, disabled;
};
constexpr ArrowButton kArrowButtons[] = {{1016, 2515, 2519}, {1017, 2514, 2518}, {1018, 2512, 2516}, {1019, 2513, 2517}};
// These values index kArrowButtons, m_arrowImage and m_arrowProc, so they must follow the order of
// the table above. OnCommand repeats the button ids as case labels.
enum { kAdd, kRemove, kUp, kDown };
// The item data of a list entry: the group's text id above its record's index.
LPARAM ItemData(DWORD stringId, size_t record) {
  // Both halves are cut to 16 bits: text id 0x1234 with record 3 gives 0x12340003.
  return static_cast<LPARAM>((static_cast<DWORD>(stringId & 0xFFFFu) << 16) | (record & 0xFFFFu));
}

int ItemCount(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); }

}  // namespace

// The records must be ready before Run, because OnInitDialog fills the lists from them. The tree
// is kept by pointer and written on OK, so it has to outlive the dialog.
INT_PTR CEditQuickPrintDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection,
                                    GuiLayoutTree* pTree) {
  if (pTree == nullptr || pTree->empty()) return -1;
  m_pTree = pTree;
  m_records = quickprint::MakeWorkingCopy(*pTree);
  CountSelected();
  m_nOk = 0;
  const INT_PTR answer = fsmain::ModalDialog<CEditQuickPrintDlg>::Run(this, hOwner, pMain, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

WORD CEditQuickPrintDlg::ChooseTemplate() { return SetupLanguageIsMirrored() ? 11197 : 11182; }

// m_nSelected is also the order that Add gives to the next group, so it has to match the flags
// whenever the chosen list is rebuilt.
void CEditQuickPrintDlg::CountSelected() {
  m_nSelected = static_cast<int>(
      std::count_if(m_records.begin(), m_records.end(), [](const quickprint::EditRecord& r) { return r.selected != 0; }));
}

bool CEditQuickPrintDlg::ResetOffered() const {
  WORD order[quickprint::kOrderEntries] = {};
  if (m_pPrivate != nullptr) quickprint::ReadQuickPrintOrder(m_pPrivate, order);
  // The array starts as zeros, so without the main section the first entry is 0 and no reset is
  // offered.
  if (order[0] == 0) return false;
  return std::any_of(m_records.begin(), m_records.end(),
                     [](const quickprint::EditRecord& r) { return r.order != r.defaultOrder; });
}

void CEditQuickPrintDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {5125, 5932}, {5123, 5933}, {kResetButton, 5903}, {IDOK, 915}, {IDCANCEL, 916}};
  const LOCALIZE_TEXT_ENTRY title[] = {{5931, m_szTitle}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), title, 1);
  if (m_szTitle[0] != 0) SetWindowTextW(hDlg, m_szTitle);
  ReLayOutDlgControls(hDlg, kHelpId);
  m_hAvailable = GetDlgItem(hDlg, kAvailableList);
  m_hSelected = GetDlgItem(hDlg, kSelectedList);
  CreateDialogFont(hDlg);
  // The lists get their font before they are filled; without a font they keep the one they have.
  if (m_hFont != nullptr) {
    SendMessageW(m_hAvailable, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    SendMessageW(m_hSelected, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
  }
  FillAvailable(hDlg);
  FillSelected(hDlg);
  EnableWindow(GetDlgItem(hDlg, kResetButton), ResetOffered() ? TRUE : FALSE);
  for (int a = 0; a < kArrows; ++a) {
    SetArrow(hDlg, a, false);
    HWND button = GetDlgItem(hDlg, kArrowButtons[a].id);
    // A button is subclassed once only. A second pass would save ArrowProc as its own predecessor,
    // and CallWindowProcW would then call it without end.
    if (button != nullptr && m_arrowProc[a] == nullptr) {
      m_arrowProc[a] = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CEditQuickPrintDlg::ArrowProc)));
    }
  }
  ShowWindow(hDlg, SW_SHOW);
  RepaintArrows(hDlg);
}

// ---- the two lists ----

bool CEditQuickPrintDlg::FillAvailable(HWND) {
  SendMessageW(m_hAvailable, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_records.size(); ++i) {
    const quickprint::EditRecord& r = m_records[i];
    // A group that is not available is left out here even when it is not chosen, so removing such
    // a group from the other list does not bring it back into this one.
    if (r.selected != 0 || r.available == 0) continue;
    if (!AddItem(m_hAvailable, i)) return false;
  }
  return true;
}

bool CEditQuickPrintDlg::FillSelected(HWND) {
  SendMessageW(m_hSelected, LB_RESETCONTENT, 0, 0);
  bool filled = true;
  for (size_t i : quickprint::ChosenInOrder(&m_records)) {
    if (!AddItem(m_hSelected, i)) {
      filled = false;
      break;
    }
  }
  // ChosenInOrder may have cleared flags beyond the limit, so the count is taken again.
  CountSelected();
  return filled;
}

bool CEditQuickPrintDlg::AddItem(HWND list, size_t record) {
  const DWORD stringId = m_records[record].stringId;
  WCHAR text[401] = {};
  char narrow[401] = {};
  LoadText(static_cast<WORD>(stringId), text, narrow, sizeof narrow);
  StripAccelerators(text);
  const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // LB_ERR and LB_ERRSPACE are both negative. Otherwise the result is the index where the entry
  // landed, and the item data must go to that index.
  if (at < 0) return false;
  SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), ItemData(stringId, record));
  return true;
}

// Makes each listed record's order equal to its item index. After the middle one of orders 0, 1, 2
// is removed, the list holds 0 and 2, and this turns them into 0 and 1.
void CEditQuickPrintDlg::Renumber(HWND) {
  const int n = ItemCount(m_hSelected);
  for (int item = 0; item < n; ++item) {
    const int r = RecordOfItem(m_hSelected, item);
    if (r >= 0) m_records[static_cast<size_t>(r)].order = item;
  }
}

// Only the upper half of the item data is used, so the mapping is one to one only while the text
// ids differ in their low 16 bits.
int CEditQuickPrintDlg::RecordOfItem(HWND list, int item) const {
  const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  if (data == LB_ERR) return -1;
  const DWORD stringId = (static_cast<DWORD>(data) >> 16) & 0xFFFFu;
  for (size_t i = 0; i < m_records.size(); ++i)
    if ((m_records[i].stringId & 0xFFFFu) == stringId) return static_cast<int>(i);
  return -1;
}

int CEditQuickPrintDlg::ItemOfRecord(HWND list, int record) const {
  const int n = ItemCount(list);
  for (int item = 0; item < n; ++item)
    if (RecordOfItem(list, item) == record) return item;
  return -1;
}

std::vector<int> CEditQuickPrintDlg::SelectedItems(HWND list) const {
  const LRESULT n = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  // LB_GETSELCOUNT answers LB_ERR for a single-selection list, which gives an empty result just
  // like no selection.
  if (n <= 0) return {};
  std::vector<int> items(static_cast<size_t>(n));
  const LRESULT got = SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
  items.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
  return items;
}

// Returns a record, not an item index, because indexes shift when the list is refilled. It must be
// called before the refill, which drops the selection. With items 1 and 3 of six selected, it
// gives the record of item 4.
int CEditQuickPrintDlg::RecordAfterSelection(HWND list) const {
  const std::vector<int> items = SelectedItems(list);
  if (items.empty()) return -1;
  const int next = *std::max_element(items.begin(), items.end()) + 1;
  return next < ItemCount(list) ? RecordOfItem(list, next) : -1;
}

// ---- the buttons ----

void CEditQuickPrintDlg::SetArrow(HWND hDlg, int arrow, bool enabled) {
  const ArrowButton& b = kArrowButtons[arrow];
  EnableWindow(GetDlgItem(hDlg, b.id), enabled ? TRUE : FALSE);
  // Only the picture's number is stored here; it reaches the screen with the next paint, hence the
  // RepaintArrows calls in the callers.
  m_arrowImage[arrow] = enabled ? b.enabled : b.disabled;
}

void CEditQuickPrintDlg::RepaintArrows(HWND hDlg, int first, int last) {
  for (int a = first; a <= last; ++a) {
    HWND button = GetDlgItem(hDlg, kArrowButtons[a].id);
    if (button == nullptr) continue;
    InvalidateRect(button, nullptr, TRUE);
    // UpdateWindow sends WM_PAINT at once, so ArrowProc draws the new picture before this returns.
    UpdateWindow(button);
  }
}

void CEditQuickPrintDlg::AfterSelectedListChange(HWND hDlg) {
  // An index of -1 clears the whole selection, so only one list has selected items at a time.
  // LB_SETSEL sends no LBN_SELCHANGE, so the two handlers do not set each other off.
  SendMessageW(m_hAvailable, LB_SETSEL, FALSE, -1);
  SetArrow(hDlg, kAdd, false);
  const std::vector<int> items = SelectedItems(m_hSelected);
  SetArrow(hDlg, kRemove, !items.empty());
  const bool one = items.size() == 1;
  SetArrow(hDlg, kUp, one && items[0] > 0);
  SetArrow(hDlg, kDown, one && items[0] < ItemCount(m_hSelected) - 1);
}

void CEditQuickPrintDlg::AfterAvailableListChange(HWND hDlg) {
  SendMessageW(m_hSelected, LB_SETSEL, FALSE, -1);
  SetArrow(hDlg, kUp, false);
  SetArrow(hDlg, kDown, false);
  SetArrow(hDlg, kRemove, false);
  const int m = static_cast<int>(SelectedItems(m_hAvailable).size());
  // The whole selection has to fit: with three groups shown, two selected ones enable the button
  // (3 + 2 = 5) and three do not.
  SetArrow(hDlg, kAdd, m > 0 && m + ItemCount(m_hSelected) <= quickprint::kIconBarColumns);
}

void CEditQuickPrintDlg::Add(HWND hDlg) {
  const std::vector<int> items = SelectedItems(m_hAvailable);
  if (items.empty()) return;
  for (int item : items) {
    const int r = RecordOfItem(m_hAvailable, item);
    if (r < 0 || m_records[static_cast<size_t>(r)].selected != 0) continue;
    m_records[static_cast<size_t>(r)].selected = 1;
    // New groups go to the end: with orders 0 and 1 in use, the next one gets 2.
    m_records[static_cast<size_t>(r)].order = m_nSelected++;
  }
  // The list still shows the old items although their records are already flagged, so the
  // neighbour can be found only now.
  const int next = RecordAfterSelection(m_hAvailable);
  FillAvailable(hDlg);
  FillSelected(hDlg);
  const int count = ItemCount(m_hAvailable);
  const int at = next >= 0 ? ItemOfRecord(m_hAvailable, next) : -1;
  // The selection moves to the item that followed the added ones, or to the last item when there
  // was none.
  if (count > 0) SendMessageW(m_hAvailable, LB_SETSEL, TRUE, at >= 0 ? at : count - 1);
  AfterAvailableListChange(hDlg);
  // A full bar leaves the add button disabled, and a disabled window takes no keyboard input, so
  // the focus moves to OK.
  if (ItemCount(m_hSelected) >= quickprint::kIconBarColumns) SetFocus(GetDlgItem(hDlg, IDOK));
  EnableWindow(GetDlgItem(hDlg, kResetButton), TRUE);
  RepaintArrows(hDlg);
}

void CEditQuickPrintDlg::Remove(HWND hDlg) {
  const std::vector<int> items = SelectedItems(m_hSelected);
  if (items.empty()) return;
  for (int item : items) {
    const int r = RecordOfItem(m_hSelected, item);
    if (r < 0 || m_records[static_cast<size_t>(r)].selected == 0) continue;
    m_records[static_cast<size_t>(r)].selected = 0;
    m_records[static_cast<size_t>(r)].order = -1;
  }
  const int next = RecordAfterSelection(m_hSelected);
  FillAvailable(hDlg);
  FillSelected(hDlg);
  // Renumber reads the list box, so it has to follow FillSelected, which copes with the gaps that
  // the removed orders leave.
  Renumber(hDlg);
  const int count = ItemCount(m_hSelected);
  const int at = next >= 0 ? ItemOfRecord(m_hSelected, next) : -1;
  if (count > 0) SendMessageW(m_hSelected, LB_SETSEL, TRUE, at >= 0 ? at : count - 1);
  AfterSelectedListChange(hDlg);
  if (count == 0) SetFocus(GetDlgItem(hDlg, IDOK));
  EnableWindow(GetDlgItem(hDlg, kResetButton), TRUE);
  RepaintArrows(hDlg);
}

void CEditQuickPrintDlg::Move(HWND hDlg, int step) {
  const std::vector<int> items = SelectedItems(m_hSelected);
  const int count = ItemCount(m_hSelected);
  if (items.empty()) return;
  const int s = items[0], to = s + step;
  if (to < 0 || to >= count) return;
  WCHAR text[401] = {};
  const LRESULT length = SendMessageW(m_hSelected, LB_GETTEXTLEN, static_cast<WPARAM>(s), 0);
  // LB_GETTEXT takes no buffer size, so the length is checked first, leaving room for the
  // terminator.
  if (length < 0 || length >= static_cast<LRESULT>(std::size(text))) return;
  SendMessageW(m_hSelected, LB_GETTEXT, static_cast<WPARAM>(s), reinterpret_cast<LPARAM>(text));
  // Deleting the entry discards its item data, so the data is read beforehand and set again after
  // the insertion.
  const LRESULT data = SendMessageW(m_hSelected, LB_GETITEMDATA, static_cast<WPARAM>(s), 0);
  SendMessageW(m_hSelected, LB_DELETESTRING, static_cast<WPARAM>(s), 0);
  // The target index holds after the deletion too: moving B down in A, B, C leaves A, C, and
  // inserting at 2 gives A, C, B.
  const LRESULT at = SendMessageW(m_hSelected, LB_INSERTSTRING, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(text));
  if (at < 0) {
    // The list refused the entry: it goes back where it was.
    FillSelected(hDlg);
    return;
  }
  SendMessageW(m_hSelected, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
  SendMessageW(m_hSelected, LB_SETSEL, FALSE, -1);
  SendMessageW(m_hSelected, LB_SETSEL, TRUE, at);
  SetArrow(hDlg, kUp, at > 0);
  SetArrow(hDlg, kDown, at < count - 1);
  if (at == 0 || at == count - 1) SetFocus(GetDlgItem(hDlg, IDOK));
  // Runs after the item data is back in place, because the records are looked up through it.
  Renumber(hDlg);
  EnableWindow(GetDlgItem(hDlg, kResetButton), TRUE);
  RepaintArrows(hDlg, kUp, kDown);
}

void CEditQuickPrintDlg::Reset(HWND hDlg) {
  for (quickprint::EditRecord& r : m_records) {
    r.order = r.defaultOrder;
    // A default order of -1 means that the group is not chosen by default. Only the working
    // records change here; the tree waits for OK.
    r.selected = r.order != -1 ? 1 : 0;
  }
  FillAvailable(hDlg);
  FillSelected(hDlg);
  for (int a = 0; a < kArrows; ++a) SetArrow(hDlg, a, false);
  RepaintArrows(hDlg);
  EnableWindow(GetDlgItem(hDlg, kResetButton), FALSE);
  SetFocus(GetDlgItem(hDlg, IDOK));
}

void CEditQuickPrintDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  switch (id) {
    case kSelectedList:
      AfterSelectedListChange(hDlg);
      RepaintArrows(hDlg);
      return;
    case kAvailableList:
      AfterAvailableListChange(hDlg);
      RepaintArrows(hDlg);
      return;
    case 1016: Add(hDlg); return;
    case 1017: Remove(hDlg); return;
    case 1018: Move(hDlg, -1); return;
    case 1019: Move(hDlg, 1); return;
    case kResetButton: Reset(hDlg); return;
    case IDOK: {
      m_nOk = 1;
      WORD order[quickprint::kOrderEntries] = {};
      // StoreChoice fills the order array that is written next, so it has to come first.
      quickprint::StoreChoice(m_records, m_pTree, order);
      if (m_pPrivate != nullptr) quickprint::WriteQuickPrintOrder(m_pPrivate, order);
      EndDialog(hDlg, 1);
      return;
    }
    case IDCANCEL:
      m_nOk = 0;
      EndDialog(hDlg, 0);
      return;
    default: return;
  }
}

// ---- the arrow buttons' pictures ----

LRESULT CEditQuickPrintDlg::ArrowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CEditQuickPrintDlg*>(GetWindowLongPtrW(GetParent(hWnd), GWLP_USERDATA));
  int arrow = -1;
  for (int a = 0; self != nullptr && a < kArrows; ++a)
    if (kArrowButtons[a].id == GetDlgCtrlID(hWnd)) arrow = a;
  // Without a dialog pointer in the parent's user data, or without a saved procedure, the message
  // gets default handling.
  if (arrow < 0 || self->m_arrowProc[arrow] == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  // The button's own procedure runs first, because its painting would otherwise cover the picture.
  // BM_SETSTATE is included since the button redraws its pressed look on it.
  const LRESULT answer = CallWindowProcW(self->m_arrowProc[arrow], hWnd, msg, wParam, lParam);
  if (msg == WM_PAINT || msg == BM_SETSTATE) self->DrawArrow(hWnd, arrow);
  return answer;
}

void CEditQuickPrintDlg::DrawArrow(HWND hWnd, int arrow) {
  // The image stays at -1 until SetArrow has run for this button.
  if (m_arrowImage[arrow] < 0 || m_hResModule == nullptr) return;
  CBitmapHelper picture;
  if (!picture.LoadBitmapResource(reinterpret_cast<HINSTANCE>(m_hResModule), static_cast<WORD>(m_arrowImage[arrow])))
    return;
  // The button's own paint handling has already finished by now, so a plain GetDC is used instead
  // of BeginPaint.
  HDC dc = GetDC(hWnd);
  if (dc == nullptr) return;
  picture.Draw(dc, 4, 5);
  ReleaseDC(hWnd, dc);
}

INT_PTR RunEditQuickPrint(HWND owner, MAIN_PRIVATE_DATA* main, CApiCtrlSetCollection* collection, GuiLayoutTree* tree) {
  CEditQuickPrintDlg dialog;
  return dialog.DoModal(owner, main, collection, tree);
}
