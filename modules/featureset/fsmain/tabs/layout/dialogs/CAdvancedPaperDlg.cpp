/*
 * Lets the user pick a paper size and create, change or delete custom ones. FillList builds
 * m_entries with the model's sizes first and the custom ones from m_nStandard on; a list box row
 * is used directly as an index into it. A selection goes into the DEVMODE and the main section at
 * once through Follow, and Cancel puts the paper code and index back. Edits to custom sizes stay
 * in m_entries until SaveAndClose writes them to the printer, and DoModal hands the new list to
 * the caller only if that worked.
 */
#include "CAdvancedPaperDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DialogFields.h"
#include "LayoutValues.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "platform/commctrl.h"
#include "platform/controls.h"

thread_local CAdvancedPaperDlg* CAdvancedPaperDlg::s_pCurrent = nullptr;

namespace {

constexpr int kCaption = 1528, kList = 4107, kFeedLabel = 1057, kLongEdge = 1056, kShortEdge = 1012, kEditTitle = 2026,
              kName = 1508, kNew = 1016, kApply = 1340, kDelete = 1339;
// Apply and Delete belong to this group but New does not, so code that locks editing has to
// disable New separately.
constexpr int kEditGroup[] = {2026, 1715, 1508, 1719, 1061, 1816, 4105, 1720, 1509, 1817, 4106, 1340, 1339};
constexpr WORD kStoreFailedText = 6164;

}  // namespace

// The limits count in tenths of a millimetre or hundredths of an inch, as the fields do. Set them
// before DoModal, because OnInitDialog gives them to the spinners.
void CAdvancedPaperDlg::SetSizeLimits(int maxWidth, int minWidth, int maxLength, int minLength) {
  m_width.maximum = maxWidth;
  m_width.minimum = minWidth;
  m_length.maximum = maxLength;
  m_length.minimum = minLength;
}

// Only 0 is kept as it is; other units become 2. The unit also goes into each record read from the
// fields.
void CAdvancedPaperDlg::SetInitialSize(int width, int length, int unit) {
  m_nInitialWidth = width;
  m_nInitialLength = length;
  m_nUnit = unit == 0 ? 0 : 2;
}

INT_PTR CAdvancedPaperDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                                   std::vector<CUSTOM_PAGE_SIZE>* holder) {
  m_pHolder = holder;
  m_bOk = false;
  m_bStoreFailed = false;
  m_newChain.clear();
  const INT_PTR answer = fsmain::ModalDialog<CAdvancedPaperDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  // Cancel and a template failure leave the caller's list untouched.
  if (answer != 1) return answer;
  // After a failed store the dialog still ends with 1, so the flag turns that into 0 for the
  // caller.
  if (m_bStoreFailed) return 0;
  if (holder != nullptr) *holder = m_newChain;
  return 1;
}

// Null for an index outside the model's sizes or without printer data; m_nModelSizes has to be set
// first, which OnInitDialog does.
const MD_MEDIA_SIZE* CAdvancedPaperDlg::SizeRecord(int i) const {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || i < 0 || i >= m_nModelSizes) return nullptr;
  return reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
}

bool CAdvancedPaperDlg::EditAllowed() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr && !pd->IsPrinterDataReadOnly() && m_bSupported;
}

// ---- opening ----

void CAdvancedPaperDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {2023, 6150}, {kFeedLabel, 6161}, {kLongEdge, 6162}, {kShortEdge, 6163}, {kEditTitle, 6154}, {1715, 6155},
      {1719, 6156}, {1720, 6157},       {kNew, 6152},      {kApply, 6158},     {kDelete, 6153},    {IDOK, 915},
      {IDCANCEL, 916}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  WCHAR text[401] = {};
  if (qv::layout::LoadWide(*this, 6160, text)) SetWindowTextW(hDlg, text);
  if (qv::layout::LoadWide(*this, Millimetres() ? 1376 : 1377, text)) {
    SetDlgItemTextW(hDlg, 4105, text);
    SetDlgItemTextW(hDlg, 4106, text);
  }
  m_bComma = qv::layout::UsesDecimalComma(UILanguage());
  CApiPrinterData* pd = PrinterData();
  // Without these four nothing can be listed or followed, so the dialog opens with an empty list
  // and editing locked.
  if (pd == nullptr || m_pBaseFeatures == nullptr || m_pPrivate == nullptr || m_pDevMode == nullptr) {
    EnableEditGroup(hDlg, false);
    EnableWindow(GetDlgItem(hDlg, kNew), FALSE);
    return;
  }
  m_nModelSizes = static_cast<int>(std::max<LONG>(0, pd->GetModelRecordCount(MDT_MEDIA_SIZE)));
  m_bSupported = qv::devmode::HasBaseFeature(m_pBaseFeatures, "CustomPaperSupport");
  m_bReadOnly = pd->IsReadOnlyAccess();
  if (m_hFont != nullptr) {
    for (int id : {kList, kName, kCaption}) SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), 0);
  }
  for (SizeField* f : {&m_length, &m_width}) {
    SendDlgItemMessageW(hDlg, f->edit, EM_LIMITTEXT, 5, 0);
    SendDlgItemMessageW(hDlg, f->spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, f->edit)), 0);
  }
  // In a double-byte code page 15 characters can take 30 bytes once narrowed, which stays within
  // the 31 allowed for other names.
  SendDlgItemMessageW(hDlg, kName, EM_LIMITTEXT, FarEast() ? 15 : 31, 0);

  // Taken before the list is filled, because SelectCurrentPaper may already move the document to
  // another paper and Cancel must return to this one.
  m_nPaperAtOpening = m_pDevMode->dmPaperSize;
  m_wIndexAtOpening = m_pPrivate->paperIndex;
  FillList(hDlg);
  SelectCurrentPaper(hDlg);
  // The ranges come before ShowSelectedEntry, which sets the positions: a position outside the
  // spinner's current range would be cut to it.
  for (SizeField* f : {&m_length, &m_width}) {
    SendDlgItemMessageW(hDlg, f->spin, UDM_SETRANGE32, f->minimum, f->maximum);
  }
  ShowSelectedEntry(hDlg);
  if (!EditAllowed()) {
    EnableEditGroup(hDlg, false);
    EnableWindow(GetDlgItem(hDlg, kNew), FALSE);
  }
  // Read even when the feature is missing and the buttons are hidden, so SaveAndClose writes the
  // same bit back.
  m_nFeedEdge = (m_pPrivate->flags & (1u << 29)) != 0 ? 1 : 0;
  if (qv::devmode::HasBaseFeature(m_pBaseFeatures, "LongEdgeFeedSupport")) {
    CheckDlgButton(hDlg, kLongEdge, m_nFeedEdge == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, kShortEdge, m_nFeedEdge == 0 ? BST_CHECKED : BST_UNCHECKED);
  } else {
    HideFeedEdge(hDlg);
  }
  ReLayOutDlgControls(hDlg, kHelpId);
}

// Closes the gap left by the hidden feed edge group. If either rectangle cannot be read, the
// controls are still hidden but nothing moves.
void CAdvancedPaperDlg::HideFeedEdge(HWND hDlg) {
  for (int id : {1058, kFeedLabel, kLongEdge, kShortEdge}) {
    ShowWindow(GetDlgItem(hDlg, id), SW_HIDE);
    EnableWindow(GetDlgItem(hDlg, id), FALSE);
  }
  RECT feed{}, title{};
  if (!DialogUtil::GetControlRect(hDlg, kFeedLabel, &feed) || !DialogUtil::GetControlRect(hDlg, kEditTitle, &title)) return;
  // Negative when the feed label is above the edit title: 120 - 200 = -80 moves the rest up by 80
  // and makes the window 80 shorter.
  const int d = feed.top - title.top;
  for (int id : kEditGroup) DialogUtil::MoveControl(hDlg, id, 0, d);
  for (int id : {1059, kNew, 1060, IDOK, IDCANCEL}) DialogUtil::MoveControl(hDlg, id, 0, d);
  RECT w{};
  GetWindowRect(hDlg, &w);
  SetWindowPos(hDlg, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + d, SWP_NOMOVE | SWP_NOZORDER);
}

void CAdvancedPaperDlg::FillList(HWND hDlg) {
  CApiPrinterData* pd = PrinterData();
  m_entries.clear();
  // The document's source (as the bin reassignment maps it): the sizes listed are the ones it
  // can feed, and custom sizes only when it takes them.
  WORD sourceValue = static_cast<WORD>(m_pDevMode->dmDefaultSource);
  if (m_pSetup != nullptr && (m_pSetup->installedOptions & (1u << 8)) != 0) sourceValue = pd->GetReassignedBin(sourceValue);
  const MD_MEDIA_SOURCE* source = nullptr;
  const LONG sources = pd->GetModelRecordCount(MDT_MEDIA_SOURCE);
  for (LONG i = 0; i < sources; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(pd->GetModelRecord(MDT_MEDIA_SOURCE, WORD(i)));
    if (r == nullptr) continue;
    // The first readable source is the fallback when none has the wanted value.
    if (source == nullptr) source = r;
    if (r->ValueID == sourceValue) {
      source = r;
      break;
    }
  }
  // A model without sources lists all its sizes.
  const DWORD mask = source != nullptr ? source->MediaSize : 0xFFFFFFFFu;
  // Bit i of the mask stands for model size i, so at most 32 sizes can be listed. With mask 5,
  // sizes 0 and 2 are listed and the loop ends at i = 3, where no higher bit is left. The test
  // against 32 comes before the shift, which would be undefined there.
  for (int i = 0; i < m_nModelSizes && i < 32 && (mask >> i) != 0; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    const MD_MEDIA_SIZE* r = SizeRecord(i);
    if (r == nullptr) continue;
    Entry e;
    WCHAR text[401] = {};
    pd->GetString(r->StringID, text, 400, nullptr, false, 0);
    e.text = text;
    char narrow[401] = {};
    ToNarrow(narrow, sizeof narrow, text, false);
    e.narrow = narrow;
    e.index = static_cast<WORD>(i);
    e.code = r->ValueID;
    e.description = r->Description;
    m_entries.push_back(std::move(e));
  }
  m_nStandard = static_cast<int>(m_entries.size());
  m_bCustomAllowed = m_bSupported && source != nullptr && (source->CustomPaper != 0 || source->CustomEnvelope != 0);
  if (m_bCustomAllowed && m_pHolder != nullptr) {
    DWORD count = 0, cb = sizeof count;
    // A missing count or one of the wrong size means no custom entries, even if the holder has
    // some.
    if (!pd->GetPrinterRegData("JwCPSCount", &count, &cb) || cb != sizeof count) count = 0;
    // The smallest of the three wins, so neither a stale count nor a long holder leads past the
    // records or the maximum.
    const size_t n = std::min<size_t>({count, m_pHolder->size(), CUSTOM_PAGE_SIZE_MAX});
    for (size_t k = 0; k < n; ++k) {
      Entry e;
      e.custom = true;
      e.record = (*m_pHolder)[k];
      // The name is ended by force before it is read as a string, since the record may fill its
      // whole buffer.
      e.record.name[sizeof e.record.name - 1] = 0;
      e.narrow = e.record.name;
      WCHAR wide[64] = {};
      ToWide(wide, 64, e.record.name, false);
      e.text = wide;
      m_entries.push_back(std::move(e));
    }
  }
  ShowList(hDlg, -1);
}

// Rebuilds the list box and renumbers the custom entries, whose index and code depend on their
// place after the standard ones: with 10 standard sizes, entry 12 is custom number 2. It has to
// run after an entry is added or removed and before Follow uses that entry. The reset drops the
// selection, so the wanted row is passed in; -1 selects none.
void CAdvancedPaperDlg::ShowList(HWND hDlg, int select) {
  SendDlgItemMessageW(hDlg, kList, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    Entry& e = m_entries[i];
    if (e.custom) {
      const size_t k = i - static_cast<size_t>(m_nStandard);
      e.index = qv::devmode::CustomSizeIndex(m_nModelSizes, k);
      e.code = qv::devmode::CustomPaperCode(k);
    }
    SendDlgItemMessageW(hDlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
  }
  if (select >= 0) SendDlgItemMessageW(hDlg, kList, LB_SETCURSEL, WPARAM(select), 0);
  UpdateButtons(hDlg);
}

int CAdvancedPaperDlg::CustomCount() const { return static_cast<int>(m_entries.size()) - m_nStandard; }

// Gives -1 when no row is selected. As m_nStandard is never negative, a test for at < m_nStandard
// catches that case together with the standard sizes.
int CAdvancedPaperDlg::Selected(HWND hDlg) const {
  const LRESULT at = SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0);
  return at >= 0 && at < static_cast<LRESULT>(m_entries.size()) ? static_cast<int>(at) : -1;
}

// Depends on the selected row and the number of custom entries, so it is called again after either
// changes.
void CAdvancedPaperDlg::UpdateButtons(HWND hDlg) {
  const int k = CustomCount();
  const bool canNew = m_bCustomAllowed && !m_bReadOnly && m_bSupported && EditAllowed() &&
                      k < static_cast<int>(CUSTOM_PAGE_SIZE_MAX);
  EnableWindow(GetDlgItem(hDlg, kNew), canNew ? TRUE : FALSE);
  const int at = Selected(hDlg);
  EnableWindow(GetDlgItem(hDlg, kDelete), k > 0 && EditAllowed() && at >= m_nStandard ? TRUE : FALSE);
}

// In the Windows paper codes 1 is Letter, 9 is A4 and 27 is the DL envelope. Letter is used for US
// English only, and -1 means that the mode has no default.
short CAdvancedPaperDlg::DefaultPaperCode() const {
  CApiPrinterData* pd = PrinterData();
  switch (m_pPrivate->envelopeMode) {
    case 0: return pd != nullptr && pd->GetUserLanguage() == 0x0409 ? 1 : 9;
    case 1: return 27;
    default: return -1;
  }
}

// A code the model lacks gives 0, the same as a match on the first size, so the caller cannot tell
// the two apart.
WORD CAdvancedPaperDlg::IndexOfCode(short code) const {
  for (int i = 0; i < m_nModelSizes; ++i) {
    const MD_MEDIA_SIZE* r = SizeRecord(i);
    if (r != nullptr && static_cast<short>(r->ValueID) == code) return static_cast<WORD>(i);
  }
  return 0;
}

// Paper code and index describe the same paper in two structures and are written together to keep
// them in agreement.
void CAdvancedPaperDlg::Follow(const Entry& e) {
  m_pDevMode->dmPaperSize = static_cast<SHORT>(e.code);
  m_pPrivate->paperIndex = e.index;
}

// Moves the print size away from certain papers when it is the paper just selected: code 266 on
// any machine, and A3 (8) and B4 (12) on one without A3Machine. The default paper takes its place.
void CAdvancedPaperDlg::PrintSizeRule(const Entry& e) {
  if (e.custom) return;
  const bool a3 = qv::devmode::HasBaseFeature(m_pBaseFeatures, "A3Machine");
  if (!(e.code == 266 || (!a3 && (e.code == 8 || e.code == 12)))) return;
  if (m_pPrivate->printSizeIndex != e.index) return;
  const short code = DefaultPaperCode();
  // Stays one past the last model size when the default paper is not found, unlike IndexOfCode,
  // which gives 0.
  WORD index = static_cast<WORD>(m_nModelSizes);
  for (int i = 0; i < m_nModelSizes; ++i) {
    const MD_MEDIA_SIZE* r = SizeRecord(i);
    if (r != nullptr && static_cast<short>(r->ValueID) == code) {
      index = static_cast<WORD>(i);
      break;
    }
  }
  m_pPrivate->printSizeIndex = index;
}

// Looks for the document's paper by index, not by code. If index 40 is not listed and the default
// paper is model size 3, the first pass sets index 3 and the second selects it, provided the
// source can feed it.
void CAdvancedPaperDlg::SelectCurrentPaper(HWND hDlg) {
  // The second look follows the default paper; when that is not listed either the first entry
  // is taken, so that the look is never repeated.
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i].index != m_pPrivate->paperIndex) continue;
      SendDlgItemMessageW(hDlg, kList, LB_SETCURSEL, WPARAM(i), 0);
      if (!m_entries[i].custom) PrintSizeRule(m_entries[i]);
      UpdateButtons(hDlg);
      return;
    }
    const short code = DefaultPaperCode();
    if (code >= 0) m_pDevMode->dmPaperSize = code;
    m_pPrivate->paperIndex = IndexOfCode(code);
  }
  if (!m_entries.empty()) {
    SendDlgItemMessageW(hDlg, kList, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the document has to be moved to the first entry
    // here.
    Follow(m_entries[0]);
  }
  UpdateButtons(hDlg);
}

// ---- the selected entry ----

void CAdvancedPaperDlg::EnableEditGroup(HWND hDlg, bool on) {
  for (int id : kEditGroup) EnableWindow(GetDlgItem(hDlg, id), on ? TRUE : FALSE);
  if (on) UpdateButtons(hDlg);
}

// Keeps a point-separated copy of the text, cut to the five characters the field takes, as the
// text OnSizeChange and CommitSize fall back to. f.ignore covers the EN_CHANGE that setting the
// text raises.
void CAdvancedPaperDlg::WriteSize(HWND hDlg, SizeField& f) {
  const std::string text = qv::layout::SizeFieldText(f.current, Millimetres(), m_bComma);
  std::string plain = text;
  std::replace(plain.begin(), plain.end(), ',', '.');
  f.accepted = plain.substr(0, 5);
  qv::layout::WriteField(hDlg, f.edit, text, &f.ignore);
  SendDlgItemMessageW(hDlg, f.spin, UDM_SETPOS32, 0, f.current);
}

void CAdvancedPaperDlg::ShowSelectedEntry(HWND hDlg) {
  const int at = Selected(hDlg);
  auto clampInto = [](int v, const SizeField& f) { return v > f.maximum ? f.maximum : (v < f.minimum ? f.minimum : v); };
  // Standard rows and no selection show the initial size in locked fields.
  if (CustomCount() == 0 || at < m_nStandard) {
    SetDlgItemTextW(hDlg, kName, u"");
    EnableEditGroup(hDlg, false);
    m_length.current = clampInto(m_nInitialLength, m_length);
    m_width.current = clampInto(m_nInitialWidth, m_width);
  } else {
    const Entry& e = m_entries[static_cast<size_t>(at)];
    if (EditAllowed()) {
      EnableEditGroup(hDlg, true);
    } else {
      EnableEditGroup(hDlg, false);
      EnableWindow(GetDlgItem(hDlg, kNew), FALSE);
    }
    SetDlgItemTextW(hDlg, kName, e.text.c_str());
    // The record may use the other unit, so it is converted before clamping. A size outside the
    // limits is shown at the limit, and the record keeps its own value until Apply or OK reads the
    // fields back.
    m_length.current = clampInto(qv::layout::RecordToDisplay(e.record.length, e.record.unit, Millimetres()), m_length);
    m_width.current = clampInto(qv::layout::RecordToDisplay(e.record.width, e.record.unit, Millimetres()), m_width);
  }
  WriteSize(hDlg, m_length);
  WriteSize(hDlg, m_width);
  ShowCaption(hDlg);
}

void CAdvancedPaperDlg::ShowCaption(HWND hDlg) {
  const int at = Selected(hDlg);
  if (at < 0) {
    SetDlgItemTextW(hDlg, kCaption, u"");
    return;
  }
  const Entry& e = m_entries[static_cast<size_t>(at)];
  WCHAR text[401] = {};
  if (!e.custom) {
    CApiPrinterData* pd = PrinterData();
    if (pd != nullptr) pd->GetString(e.description, text, 400, nullptr, false, 0);
    SetDlgItemTextW(hDlg, kCaption, text);
    return;
  }
  const std::string size = qv::layout::CustomSizeCaption(e.record, m_bComma);
  // Copies byte by byte, which gives the right characters only while the caption text is plain
  // ASCII.
  std::u16string caption(size.begin(), size.end());
  // The caption uses the unit stored in the record, which can differ from the one the fields show.
  const bool inch = e.record.unit == CUSTOM_PAGE_SIZE_UNIT_INCH;
  qv::layout::LoadWide(*this, inch ? 1377 : 911, text);
  caption += u" ";
  caption += inch && RightToLeft() ? u"(" + std::u16string(text) + u")" : std::u16string(text);
  SetDlgItemTextW(hDlg, kCaption, caption.c_str());
}

// ---- the size fields ----

void CAdvancedPaperDlg::OnSizeChange(HWND hDlg, SizeField& f) {
  if (f.ignore) return;
  std::string text = qv::layout::FieldText(hDlg, f.edit, 5);
  if (text.empty()) return;
  std::replace(text.begin(), text.end(), ',', '.');
  if (!qv::layout::IsSizeText(text)) {
    // The text accepted last, with the user's separator, and the spinner on the current value.
    qv::layout::WriteField(hDlg, f.edit, qv::layout::WithSeparator(f.accepted, m_bComma), &f.ignore);
    SendDlgItemMessageW(hDlg, f.spin, UDM_SETPOS32, 0, f.current);
    return;
  }
  f.accepted = text;
  const int scale = Millimetres() ? 10 : 100;
  const int n = static_cast<int>(std::strtod(text.c_str(), nullptr) * scale);
  if (n >= f.minimum && n <= f.maximum) {
    f.current = n;
    SendDlgItemMessageW(hDlg, f.spin, UDM_SETPOS32, 0, n);
  }
}

// Runs when typing is over. Empty or invalid text goes back to the last accepted one, and a number
// outside the limits is moved to the nearer one and rewritten: with a maximum of 3000, a typed 400
// gives 4000 and becomes 3000.
void CAdvancedPaperDlg::CommitSize(HWND hDlg, SizeField& f) {
  std::string text = qv::layout::FieldText(hDlg, f.edit, 5);
  std::replace(text.begin(), text.end(), ',', '.');
  const int scale = Millimetres() ? 10 : 100;
  if (text.empty() || !qv::layout::IsSizeText(text)) {
    text = f.accepted;
    qv::layout::WriteField(hDlg, f.edit, qv::layout::WithSeparator(f.accepted, m_bComma), &f.ignore);
  }
  int n = static_cast<int>(std::strtod(text.c_str(), nullptr) * scale);
  f.current = n;
  if (n > f.maximum || n < f.minimum) {
    f.current = n > f.maximum ? f.maximum : f.minimum;
    WriteSize(hDlg, f);
  }
}

// Builds a record from what the controls show, not from SizeField::current. The record is filled
// in either way; false means only that the name is empty.
bool CAdvancedPaperDlg::ReadEntryFields(HWND hDlg, CUSTOM_PAGE_SIZE* out) {
  *out = {};
  WCHAR name[64] = {};
  GetDlgItemTextW(hDlg, kName, name, 32);
  ToNarrow(out->name, sizeof out->name, name, false);
  out->name[sizeof out->name - 1] = 0;
  out->unit = static_cast<DWORD>(m_nUnit);
  auto size = [&](int id) {
    std::string text = qv::layout::FieldText(hDlg, id, 15);
    std::replace(text.begin(), text.end(), ',', '.');
    return qv::layout::DisplayToRecord(std::strtod(text.c_str(), nullptr), Millimetres());
  };
  out->length = size(m_length.edit);
  out->width = size(m_width.edit);
  return out->name[0] != 0;
}

// Compares with standard names as well as custom ones. The entry being edited is passed as except,
// so that keeping its own name is no duplicate.
bool CAdvancedPaperDlg::NameExists(const std::string& name, int except) const {
  if (CustomCount() == 0) return false;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (static_cast<int>(i) != except && m_entries[i].narrow == name) return true;
  }
  return false;
}

// ---- the buttons ----

void CAdvancedPaperDlg::OnNew(HWND hDlg) {
  EnableEditGroup(hDlg, true);
  auto clampInto = [](int v, const SizeField& f) { return v > f.maximum ? f.maximum : (v < f.minimum ? f.minimum : v); };
  // The fields and the name are written first, because ReadEntryFields further down takes the new
  // record from the controls.
  m_length.current = clampInto(m_nInitialLength, m_length);
  m_width.current = clampInto(m_nInitialWidth, m_width);
  WriteSize(hDlg, m_length);
  WriteSize(hDlg, m_width);
  WCHAR stemText[401] = {};
  qv::layout::LoadWide(*this, 2117, stemText);
  char stem[64] = {};
  ToNarrow(stem, sizeof stem, stemText, false);
  int added = -1;
  if (CustomCount() < static_cast<int>(CUSTOM_PAGE_SIZE_MAX)) {
    // The test covers standard entries too. An empty result means no free name was found, and then
    // nothing is added.
    const std::string name = qv::layout::FirstFreeCustomName(stem, [&](const std::string& n) {
      for (const Entry& e : m_entries) {
        if (e.narrow == n) return true;
      }
      return false;
    });
    if (!name.empty()) {
      WCHAR wide[64] = {};
      ToWide(wide, 64, name.c_str(), false);
      SetDlgItemTextW(hDlg, kName, wide);
      Entry e;
      e.custom = true;
      ReadEntryFields(hDlg, &e.record);
      e.narrow = e.record.name;
      e.text = wide;
      m_entries.push_back(std::move(e));
      m_bChanged = true;
      added = static_cast<int>(m_entries.size()) - 1;
    }
  }
  // Selected is evaluated before ShowList clears the list box, so the old row survives when
  // nothing was added.
  ShowList(hDlg, added >= 0 ? added : Selected(hDlg));
  if (added >= 0) {
    // Only now has ShowList given the new entry its index and code.
    Follow(m_entries[static_cast<size_t>(added)]);
    ShowCaption(hDlg);
    SetFocus(GetDlgItem(hDlg, kName));
  }
}

// False only for a duplicate name. An empty name or a standard row changes nothing and still gives
// true.
bool CAdvancedPaperDlg::OnApply(HWND hDlg) {
  const int at = Selected(hDlg);
  CUSTOM_PAGE_SIZE record{};
  if (!ReadEntryFields(hDlg, &record)) return true;
  if (at < m_nStandard) return true;
  if (NameExists(record.name, at)) {
    MessageBoxById(hDlg, 1772, 6160, MB_OK | MB_ICONWARNING);
    return false;
  }
  Entry& e = m_entries[static_cast<size_t>(at)];
  e.record = record;
  e.narrow = record.name;
  WCHAR wide[64] = {};
  ToWide(wide, 64, record.name, false);
  e.text = wide;
  m_bChanged = true;
  // The entry is renumbered and redrawn in place; the vector does not change size, so e stays
  // valid for Follow.
  ShowList(hDlg, at);
  Follow(e);
  ShowCaption(hDlg);
  SetFocus(GetDlgItem(hDlg, kName));
  return true;
}

void CAdvancedPaperDlg::OnDelete(HWND hDlg) {
  const int at = Selected(hDlg);
  if (at < m_nStandard) return;
  // Custom entries behind this one move down by one, so their index and code are out of date until
  // ShowList runs.
  m_entries.erase(m_entries.begin() + at);
  m_bChanged = true;
  // With no custom size left, the document goes to the default paper of its envelope mode, and
  // SelectCurrentPaper finds a listed entry if the source cannot feed that one.
  if (CustomCount() == 0) {
    ShowList(hDlg, -1);
    const short code = DefaultPaperCode();
    if (code >= 0) m_pDevMode->dmPaperSize = code;
    m_pPrivate->paperIndex = IndexOfCode(code);
    SelectCurrentPaper(hDlg);
  } else {
    ShowList(hDlg, at - 1);
    Follow(m_entries[static_cast<size_t>(at - 1)]);
  }
  ShowSelectedEntry(hDlg);
  SetFocus(GetDlgItem(hDlg, kList));
}

// Text typed for the previous row but not applied is lost, because ShowSelectedEntry fills the
// fields again.
void CAdvancedPaperDlg::OnSelection(HWND hDlg) {
  m_bChanged = true;
  const int at = Selected(hDlg);
  if (at < 0) return;
  const Entry& e = m_entries[static_cast<size_t>(at)];
  // Selecting the paper the document already has leaves both the paper and the print size alone.
  if (e.index != m_pPrivate->paperIndex) {
    Follow(e);
    PrintSizeRule(e);
  }
  UpdateButtons(hDlg);
  ShowSelectedEntry(hDlg);
}

void CAdvancedPaperDlg::SaveAndClose(HWND hDlg) {
  MAIN_PRIVATE_DATA* m = m_pPrivate;
  if (m == nullptr || m_pDevMode == nullptr) {
    EndDialog(hDlg, 0);
    return;
  }
  if (m_nFeedEdge == 1) m->flags |= 1u << 29; else m->flags &= ~(1u << 29);
  // Enabled size fields are the sign that a custom entry is being edited. OK through the Enter key
  // leaves the focus in the field, so no EN_KILLFOCUS has checked the text yet; CommitSize does
  // that before OnApply reads it.
  if (IsWindowEnabled(GetDlgItem(hDlg, m_length.edit))) {
    CommitSize(hDlg, m_length);
    CommitSize(hDlg, m_width);
    OnApply(hDlg);
  }
  // For this setup code the custom list is not written to the printer, and the caller gets back
  // the list it passed in.
  if (m_pSetup != nullptr && m_pSetup->pdlCode == 7) {
    m->scaleInfo &= ~(1u << 31);
    m_newChain = m_pHolder != nullptr ? *m_pHolder : std::vector<CUSTOM_PAGE_SIZE>{};
    m_bOk = true;
    EndDialog(hDlg, 1);
    return;
  }
  const int at = Selected(hDlg);
  std::vector<CUSTOM_PAGE_SIZE> chain;
  // Keeps the order of the list and marks the selected row alone: with 10 standard sizes and row
  // 11 selected, the second record gets 1 and the others 0. No record is marked when a standard
  // size is selected.
  for (int i = m_nStandard; i < static_cast<int>(m_entries.size()); ++i) {
    CUSTOM_PAGE_SIZE r = m_entries[static_cast<size_t>(i)].record;
    r.selected = i == at ? 1 : 0;
    chain.push_back(r);
  }
  if (!qv::devmode::WriteCustomPageSizes(PrinterData(), chain)) {
    // Nothing of the new list is kept: the document's paper goes back to the one it had.
    MessageBoxById(hDlg, kStoreFailedText, 6160, MB_OK | MB_ICONWARNING);
    m_pDevMode->dmPaperSize = m_nPaperAtOpening;
    m->paperIndex = m_wIndexAtOpening;
    // Makes DoModal return 0 and leave the caller's list as it was, although the dialog ends with
    // 1.
    m_bStoreFailed = true;
    EndDialog(hDlg, 1);
    return;
  }
  if (!chain.empty()) {
    // Bit 0x10 tells that custom sizes exist, whether or not one is selected; the fields below
    // describe the selected one and keep their old contents for a standard size.
    m->paperFlags |= 0x10u;
    if (at >= m_nStandard) {
      const CUSTOM_PAGE_SIZE& r = m_entries[static_cast<size_t>(at)].record;
      // The custom number k, as the Basic tab's binding stores it.
      m->paperListPosition = static_cast<WORD>(at - m_nStandard);
      // The low four bits hold the unit and the rest of the flags are kept.
      m->paperFlags = (m->paperFlags & ~0xFu) | (r.unit & 0xFu);
      m->paperCustomWidth = r.width;
      m->paperCustomLength = r.length;
      // Copies as many bytes as the target holds, so the record's name must be at least that long.
      std::memcpy(m->paperCustomName, r.name, sizeof m->paperCustomName);
      m->paperCustomName[sizeof m->paperCustomName - 1] = 0;
    }
  } else {
    m->paperFlags &= ~0x10u;
  }
  m_newChain = std::move(chain);
  // Bit 31 tells that paper and print size are the same, so it is set after the final paper is
  // known.
  if (m->paperIndex == m->printSizeIndex) m->scaleInfo |= 1u << 31; else m->scaleInfo &= ~(1u << 31);
  m_bOk = true;
  EndDialog(hDlg, 1);
}

void CAdvancedPaperDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  for (SizeField* f : {&m_length, &m_width}) {
    if (id != f->edit) continue;
    if (code == EN_CHANGE) OnSizeChange(hDlg, *f);
    else if (code == EN_KILLFOCUS && !f->ignore) CommitSize(hDlg, *f);
    return;
  }
  switch (id) {
    case kList:
      if (code == LBN_SELCHANGE) OnSelection(hDlg);
      break;
    case kNew:
      if (code == BN_CLICKED) OnNew(hDlg);
      break;
    case kApply:
      if (code == BN_CLICKED) OnApply(hDlg);
      break;
    case kDelete:
      if (code == BN_CLICKED) OnDelete(hDlg);
      break;
    case kLongEdge:
    case kShortEdge:
      if (code != BN_CLICKED) break;
      // The two buttons are set from one value, so exactly one is checked after a click.
      m_nFeedEdge = id == kLongEdge ? 1 : 0;
      CheckDlgButton(hDlg, kLongEdge, m_nFeedEdge == 1 ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(hDlg, kShortEdge, m_nFeedEdge == 0 ? BST_CHECKED : BST_UNCHECKED);
      break;
    case IDOK: SaveAndClose(hDlg); break;
    case IDCANCEL:
      // Follow has been writing to the document while rows were selected, so closing without OK
      // has to undo the paper code and index here.
      if (m_pDevMode != nullptr && m_pPrivate != nullptr) {
        m_pDevMode->dmPaperSize = m_nPaperAtOpening;
        m_pPrivate->paperIndex = m_wIndexAtOpening;
      }
      EndDialog(hDlg, 0);
      break;
    default: break;
  }
}

bool CAdvancedPaperDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg != WM_NOTIFY || lParam == 0) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  SizeField* f = header->idFrom == static_cast<UINT_PTR>(m_length.spin)  ? &m_length
                 : header->idFrom == static_cast<UINT_PTR>(m_width.spin) ? &m_width
                                                                          : nullptr;
  if (f == nullptr || header->code != UDN_DELTAPOS) return false;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
  // At a limit the clamped value equals the current one, and nothing is written.
  int next = std::clamp(f->current + change->iDelta, f->minimum, f->maximum);
  if (next != f->current && change->iPos != f->current) next = change->iPos + change->iDelta;
  if (next != f->current) {
    f->current = next;
    WriteSize(hDlg, *f);
  }
  *answer = 0;
  return true;
}

// The result is already in m_newChain by now, so DoModal can still hand it over after the window
// is gone.
void CAdvancedPaperDlg::OnDestroy(HWND) { m_entries.clear(); }

void CAdvancedPaperDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
