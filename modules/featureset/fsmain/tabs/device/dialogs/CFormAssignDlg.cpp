/*
 * Lets the user give each installed tray a form and writes the result back to the printer's stored
 * data. Loading has a fixed order: the trays, their stored forms, the model's form texts, then the
 * custom sizes, whose numbers begin where the form texts end. After that the tree and the list
 * both work on m_trays: selecting a tray fills the list, selecting a form changes that tray's
 * entry, and the tree asks for its labels again as it repaints. Nothing is stored until the window
 * is destroyed after OK.
 */
#include "CFormAssignDlg.h"

#include <iterator>

#include "DeviceDialogCommon.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "ui/DialogUtil.h"

using namespace qv::devdlg;

thread_local CFormAssignDlg* CFormAssignDlg::s_pCurrent = nullptr;

namespace {

constexpr int kTree = 1503, kForms = 1192;
constexpr char kFormToTrayValue[] = "JwFormToTray";
constexpr WORD kNoFormText = 399;
constexpr DWORD kCustomSizesStored = 0x10;

}  // namespace

INT_PTR CFormAssignDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_nResult = 0;
  const INT_PTR answer = fsmain::ModalDialog<CFormAssignDlg>::Run(this, hOwner, pPrivate, pCollection);
  // The dialog object may go out of scope after this call, so the thread must not keep a pointer
  // to it.
  s_pCurrent = nullptr;
  return answer;
}

// Returns false, with m_bTraysReady still unset, when there is no source record or one cannot be
// read; OnDestroy then writes nothing.
bool CFormAssignDlg::LoadTrays() {
  CApiPrinterData* pd = PrinterData();
  const LONG count = pd->GetModelRecordCount(MDT_MEDIA_SOURCE);
  if (count < 1) return false;
  std::vector<SourceFacts> sources;
  for (LONG i = 0; i < count && i < 0xFFFF; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(pd->GetModelRecord(MDT_MEDIA_SOURCE, static_cast<WORD>(i)));
    if (r == nullptr) return false;
    sources.push_back({r->StringID, r->ValueID, r->MediaSize, r->MaxPageLength, r->MinPageLength, r->MaxPageWidth,
                       r->MinPageWidth, r->CustomPaper != 0});
  }
  const DWORD entryCode = m_pSetup != nullptr ? m_pSetup->installedOptionMask : 0;
  const MD_ENTRY_CODE* chosen = nullptr;
  for (LONG i = 0; i < pd->GetModelRecordCount(MDT_ENTRY_CODE); ++i) {
    const auto* e = reinterpret_cast<const MD_ENTRY_CODE*>(pd->GetModelRecord(MDT_ENTRY_CODE, static_cast<WORD>(i)));
    if (e == nullptr) break;
    // The first record stands in until one matches the installed option mask. With choices 1, 2
    // and 4, a mask of 2 picks the second record, while a mask of 8 matches none and keeps the
    // first.
    if (chosen == nullptr || e->Choice == entryCode) chosen = e;
    if (e->Choice == entryCode) break;
  }
  m_trays = BuildTrays(sources, chosen != nullptr ? chosen->MediaSource : 0);
  // One slot per tray, so m_items and m_trays share an index. The slot of a tray that is not
  // installed stays null.
  m_items.assign(m_trays.size(), nullptr);
  m_bTraysReady = true;
  return true;
}

void CFormAssignDlg::LoadFormToTray() {
  CApiPrinterData* pd = PrinterData();
  DWORD size = 0;
  // The first call only asks for the size. A missing or unreadable value ends as an empty vector,
  // and ApplyFormToTray then runs with zero bytes.
  pd->GetPrinterRegData(kFormToTrayValue, nullptr, &size);
  std::vector<BYTE> stored(size);
  if (size == 0 || !pd->GetPrinterRegData(kFormToTrayValue, stored.data(), &size)) stored.clear();
  stored.resize(std::min<size_t>(stored.size(), size));
  ApplyFormToTray(m_trays, stored.data(), stored.size());
}

bool CFormAssignDlg::LoadForms() {
  CApiPrinterData* pd = PrinterData();
  const LONG count = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  if (count < 1) return false;
  m_formTexts.assign(1, kNoFormText);
  // The limit holds the table, including its extra entry 0, to 0xFFFF entries, so the subtraction
  // in LoadCustomSizes cannot wrap.
  for (LONG i = 0; i < count && i < 0xFFFE; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
    if (r == nullptr) return false;
    m_formTexts.push_back(r->StringID);
  }
  return true;
}

// Must run after LoadForms, because m_formTexts.size() is the number of the first custom size. The
// count is cut so that the numbers fit in a WORD: with 101 form texts at most 65434 sizes are
// taken, numbered 101 to 65534.
void CFormAssignDlg::LoadCustomSizes() {
  m_customSizes.clear();
  if (m_pPrivate == nullptr || (m_pPrivate->paperFlags & kCustomSizesStored) == 0) return;
  CApiPrinterData* pd = PrinterData();
  DWORD count = 0, size = sizeof count;
  if (!pd->GetPrinterRegData("JwCPSCount", &count, &size) || count == 0) return;
  size = 0;
  pd->GetPrinterRegData("JwCPSData", nullptr, &size);
  if (size == 0) return;
  // At most the count's records are read, whatever size the value has.
  count = std::min<DWORD>(count, 0xFFFF - static_cast<DWORD>(m_formTexts.size()));
  // The buffer has room for count records of 48 bytes even when the value is shorter: a count of 3
  // with a 96-byte value gives 144 bytes.
  std::vector<BYTE> data(std::max<size_t>(size, static_cast<size_t>(count) * 48));
  DWORD read = static_cast<DWORD>(data.size());
  if (!pd->GetPrinterRegData("JwCPSData", data.data(), &read)) return;
  m_customSizes = ReadCustomSizes(data.data(), std::min<size_t>(read, static_cast<size_t>(count) * 48), count);
  // A custom size's form number follows from its position in this vector, so sorting has to come
  // before any number is looked up or listed.
  SortCustomSizes(m_customSizes);
}

void CFormAssignDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{IDOK, 915}, {IDCANCEL, 916}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  SetDialogTitle(PrinterData(), hDlg, 98);
  const bool ready = m_pBaseFeatures != nullptr && PrinterData() != nullptr && LoadTrays();
  if (ready) {
    m_bCustomPaper = qv::devmode::HasBaseFeature(m_pBaseFeatures, "CustomPaperSupport");
    LoadFormToTray();
    // If this fails the tree stays empty, but the trays are already loaded, so OK still stores
    // their entries.
    if (LoadForms()) {
      LoadCustomSizes();
      DialogUtil::GetControlRect(hDlg, kTree, &m_treeRect);
      BuildTrayTree(hDlg);
    }
  }
  // The list stays hidden until a tray is selected, as it has no content before that.
  ShowWindow(GetDlgItem(hDlg, kForms), SW_HIDE);
  ShowWindow(hDlg, SW_SHOW);
}

void CFormAssignDlg::BuildTrayTree(HWND hDlg) {
  HWND tree = GetDlgItem(hDlg, kTree);
  for (size_t i = 0; i < m_trays.size(); ++i) {
    if (!m_trays[i].installed) continue;
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    // The tree keeps no label of its own and asks for it through TVN_GETDISPINFOW, so a changed
    // form needs only a repaint.
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    insert.item.lParam = static_cast<LPARAM>(i);
    m_items[i] = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
}

int CFormAssignDlg::FindTrayOfItem(HTREEITEM item) const {
  // The null test matters: trays that are not installed have null slots, and a null item would
  // otherwise match the first of them.
  for (size_t i = 0; item != nullptr && i < m_items.size(); ++i) {
    if (m_items[i] == item) return static_cast<int>(i);
  }
  return -1;
}

// A form number that names neither a model size nor a stored custom size shows no form.
std::u16string CFormAssignDlg::FormName(WORD form) const {
  if (form < m_formTexts.size()) return form == 0 ? std::u16string() : DialogText(PrinterData(), m_formTexts[form]);
  // Cannot wrap, since smaller numbers have returned above. With 101 form texts, form 103 gives k
  // = 2, the third custom size.
  const size_t k = form - m_formTexts.size();
  if (k >= m_customSizes.size()) return {};
  WCHAR wide[64] = {};
  return ToWide(wide, std::size(wide), m_customSizes[k].name.c_str(), true);
}

void CFormAssignDlg::FillFormList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kForms);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  if (m_nSelectedTray < 0) return;
  const Tray& tray = m_trays[static_cast<size_t>(m_nSelectedTray)];
  for (int entry : OfferedForms(tray.offered, static_cast<int>(m_formTexts.size()))) {
    const std::u16string name = entry == 0 ? DialogText(PrinterData(), kNoFormText) : FormName(static_cast<WORD>(entry));
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at < 0) return;
    // The data goes to the index LB_ADDSTRING returned, which stays right even if the list box
    // sorts its entries.
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), entry);
  }
  if (!m_bCustomPaper || !tray.customPaper) return;
  for (size_t k = 0; k < m_customSizes.size(); ++k) {
    const CustomSize& s = m_customSizes[k];
    if (!CustomSizeFits(s, tray)) continue;
    const DWORD form = static_cast<DWORD>(m_formTexts.size() + k);
    if (form > 0xFFFF) break;
    WCHAR wide[64] = {};
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(wide, std::size(wide), s.name.c_str(), true)));
    if (at < 0) return;
    // The low word is the form number, the only part this class reads back. With 101 form texts
    // the third size gets 103 there and 299 in the high word.
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(form | (297u + static_cast<DWORD>(k)) << 16));
  }
}

void CFormAssignDlg::SelectCurrentForm(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kForms);
  const WORD form = m_trays[static_cast<size_t>(m_nSelectedTray)].form;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (LOWORD(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == form) {
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  // The tray's form may be missing from the list, for instance a custom size that does not fit;
  // then no entry is selected.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

bool CFormAssignDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg == WM_HELP) {
    *answer = FALSE;
    return true;
  }
  if (msg != WM_NOTIFY || lParam == 0) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  *answer = TRUE;
  if (header->idFrom != static_cast<UINT_PTR>(kTree)) return true;
  if (header->code == TVN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(lParam);
    const int tray = FindTrayOfItem(info->item.hItem);
    if (tray < 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return true;
    const Tray& t = m_trays[static_cast<size_t>(tray)];
    const std::u16string text = DialogText(PrinterData(), t.stringId) + u": <" + FormName(t.form) + u">";
    // Leaves one place for the terminator, which copy() does not write: a buffer of 260 takes at
    // most 259 characters.
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(info->item.cchTextMax) - 1);
    text.copy(info->item.pszText, n);
    info->item.pszText[n] = 0;
  } else if (header->code == TVN_SELCHANGEDW) {
    ShowWindow(GetDlgItem(hDlg, kForms), SW_SHOW);
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
    const int tray = FindTrayOfItem(change->itemNew.hItem);
    if (tray < 0) return true;
    // Has to be set before the next two calls, which both read the tray from it.
    m_nSelectedTray = tray;
    FillFormList(hDlg);
    SelectCurrentForm(hDlg);
  }
  return true;
}

void CFormAssignDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (EndOnOkOrCancel(hDlg, id, &m_nResult)) return;
  switch (id) {
    case kForms: {
      if (code != LBN_SELCHANGE || m_nSelectedTray < 0) break;
      const LRESULT at = SendDlgItemMessageW(hDlg, kForms, LB_GETCURSEL, 0, 0);
      if (at < 0) break;
      const WORD form = LOWORD(SendDlgItemMessageW(hDlg, kForms, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      Tray& tray = m_trays[static_cast<size_t>(m_nSelectedTray)];
      if (tray.form == form) break;
      // Changes only the copy in memory, so Cancel drops it.
      tray.form = form;
      InvalidateRect(hDlg, &m_treeRect, TRUE);
      InvalidateRect(GetDlgItem(hDlg, kTree), nullptr, TRUE);
      UpdateWindow(hDlg);
      break;
    }
    default: break;
  }
}

void CFormAssignDlg::OnDestroy(HWND) {
  // m_nResult is 1 only after OK. m_bTraysReady also implies that PrinterData() was not null when
  // the dialog opened.
  if (m_nResult != 1 || !m_bTraysReady || m_trays.empty()) return;
  const std::vector<BYTE> bytes = FormToTrayBytes(m_trays);
  PrinterData()->SetPrinterRegData(kFormToTrayValue, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}
