/*
 * Lets the user give each paper source another number and set several output options. The model's
 * records give m_model, and m_working starts from it or from the table stored in the printer's
 * data; edits go to m_working and the m_b flags. Source indexes are shared by the records and both
 * tables, while list lines carry theirs as item data. Opening runs in a fixed order: load, fill
 * the list, set the checks, then move the controls. OnDestroy writes the table and the option bits
 * only after OK.
 */
#include "CBinReassignDlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "CApiUIManager.h"
#include "DeviceDialogCommon.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "ui/DialogUtil.h"

using namespace qv::devdlg;

thread_local CBinReassignDlg* CBinReassignDlg::s_pCurrent = nullptr;

namespace {

constexpr int kGroup = 1744, kCaption = 1030, kList = 1192, kValueLabel = 1745, kValue = 1508, kApply = 1016,
              kReset = 1339, kFaceUp = 1803, kFaceDown = 1805, kColour = 1804, kCollation = 1806,
              kManualDuplex = 1807, kCombine = 4104, kFrameTop = 1031, kFrameBottom = 1032;
constexpr char kBinReassignValue[] = "BinReassign";
constexpr DWORD kDuplexInstalled = 0x1, kReassignBit = 0x100, kFaceUpBit = 0x200, kColourBit = 0x400,
                kFaceDownBit = 0x800, kCollationBit = 0x1000, kManualDuplexBit = 0x2000, kCombineBit = 0x8000;

void SetBit(DWORD& word, DWORD bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

}  // namespace

INT_PTR CBinReassignDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_nResult = 0;
  // Until OnInitDialog sets this at its end, notifications from the value box are ignored.
  m_bReady = false;
  const INT_PTR answer = fsmain::ModalDialog<CBinReassignDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

bool CBinReassignDlg::Has(const char* key) const { return qv::devmode::HasBaseFeature(m_pBaseFeatures, key); }
// The choice makes sense only on a model with both keys; elsewhere the box is hidden and its
// stored bit is left alone.
bool CBinReassignDlg::ColourOffered() const { return Has("ColorPrinter") && Has("MonochromeOnly"); }

// Reads the media source records in order, so position i in the tables is record i. False means
// that there is nothing to reassign.
bool CBinReassignDlg::LoadModelValues() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  const LONG count = pd->GetModelRecordCount(MDT_MEDIA_SOURCE);
  if (count < 1) return false;
  std::vector<WORD> values;
  // The index is passed as a WORD, hence the upper bound.
  for (LONG i = 0; i < count && i < 0xFFFF; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(pd->GetModelRecord(MDT_MEDIA_SOURCE, static_cast<WORD>(i)));
    // Reading stops at the first missing record instead of skipping it, since a gap would shift
    // the later indexes against the records.
    if (r == nullptr) break;
    values.push_back(r->ValueID);
    // Remembers where source value 14 stands, for FillSourceList to hide it when the duplex unit
    // takes its place.
    if (r->ValueID == 14) m_nDuplexCassette = static_cast<int>(i);
  }
  if (values.empty()) return false;
  m_model = ModelBinTable(values);
  m_nSources = static_cast<int>(values.size());
  return true;
}

void CBinReassignDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kGroup, 107},     {kCaption, 107},  {kValueLabel, 108}, {kApply, 919},     {kReset, 547},
      {kFaceUp, 279},    {kFaceDown, 292}, {kColour, 278},     {kCollation, 287}, {kManualDuplex, 288},
      {kCombine, 293},   {IDOK, 915},      {IDCANCEL, 916}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  SetDialogTitle(PrinterData(), hDlg, 106);
  // Without setup block or sources only the texts are set, and m_bReady stays false.
  if (m_pSetup == nullptr || !LoadModelValues()) return;

  m_bReassigned = (m_pSetup->installedOptions & kReassignBit) != 0;
  std::vector<BYTE> stored;
  if (m_bReassigned) {
    CApiPrinterData* pd = PrinterData();
    DWORD size = 0;
    // The first call asks for the size alone. The stored table is used only if it has exactly one
    // entry for each source of this model; any other size falls back to the model's table.
    pd->GetPrinterRegData(kBinReassignValue, nullptr, &size);
    if (size != 0 && size == m_model.size() * sizeof(BIN_REASSIGN_ENTRY)) {
      stored.resize(size);
      if (!pd->GetPrinterRegData(kBinReassignValue, stored.data(), &size) || size != stored.size()) stored.clear();
    }
  }
  // The flag goes in by address, so OpeningBinTable can correct what the option bit said.
  m_working = OpeningBinTable(m_model, stored.empty() ? nullptr : stored.data(), stored.size(), &m_bReassigned);

  // Six characters are one more than 65535 needs, so a number that is too large can be typed and
  // OnValueEdit can answer it.
  SendDlgItemMessageW(hDlg, kValue, EM_LIMITTEXT, 6, 0);
  FillSourceList(hDlg);
  InitChecks(hDlg);
  if (!RightToLeft()) {
    // Widened to its text; a measure that comes out narrower keeps the template's width.
    RECT before{}, after{};
    DialogUtil::GetControlRect(hDlg, kCaption, &before);
    FitControlToText(hDlg, kCaption, 8);
    DialogUtil::GetControlRect(hDlg, kCaption, &after);
    if (after.right - after.left < before.right - before.left) {
      MoveWindow(GetDlgItem(hDlg, kCaption), before.left, before.top, before.right - before.left, before.bottom - before.top, TRUE);
    }
  }
  if ((m_wUILang & 0xFF) == 19) DialogUtil::ResizeControl(hDlg, kReset, 30, 0);
  if ((m_wUILang & 0xFF) == 39) DialogUtil::ResizeControl(hDlg, kReset, 75, 0);
  ArrangeChecks(hDlg);
  if ((m_wUILang & 0xFF) == 5) {
    // The added width comes from the text and the OK button, not from the button's present width,
    // so the second call adds the same amount again.
    FitButtonToText(hDlg, kReset);
    FitButtonToText(hDlg, kReset);
  }
  ReLayOutDlgControls(hDlg, kHelpId);
  CorrectForLanguage(hDlg);
  SetActiveWindow(hDlg);
  // Set last, so that texts written into the value box during the setup do not act as typing.
  m_bReady = true;
}

std::u16string CBinReassignDlg::FormatSourceLine(HWND hDlg, int source) {
  CApiPrinterData* pd = PrinterData();
  // The name comes from the record's string, except for source value 267, which uses text 6800;
  // large-capacity sources get a suffix.
  const auto nameOf = [&](int i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(pd->GetModelRecord(MDT_MEDIA_SOURCE, static_cast<WORD>(i)));
    std::u16string name;
    if (r != nullptr) {
      name = DialogText(pd, r->ValueID == 267 ? 6800 : r->StringID);
      if (IsLargeCapacity(r->ValueID)) name += DialogText(pd, 95);
    }
    return name;
  };
  const std::u16string name = nameOf(source);
  const WORD value = m_working[static_cast<size_t>(source)].wValue;
  // The values stand in one column: at the tab stop the longest name reaches, each line
  // padded with as many tabs as take it there (at most four), measured with the list's font
  // and tab stops. Lines measured one by one against a fixed width put a short name's value
  // a stop further left than a long one's.
  int tabs = 0;
  // Without a device context nothing can be measured, and the line gets no extra tabs.
  if (HDC dc = GetDC(hDlg)) {
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(hDlg, kList, WM_GETFONT, 0, 0)));
    const auto reach = [&](const std::u16string& text) {
      // The call packs width and height into one DWORD; the width is the low word.
      return LOWORD(GetTabbedTextExtentW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr));
    };
    int column = 0;
    // Every source is measured, a hidden one too, so all lines agree on the column whichever of
    // them is being built.
    for (int i = 0; i < m_nSources; ++i) column = std::max<int>(column, reach(nameOf(i) + u":\t"));
    std::u16string line = name + u":\t";
    for (; tabs < 4 && reach(line) < column; ++tabs) line += u'\t';
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(hDlg, dc);
  }
  return SourceLine(name, tabs, value);
}

// The list chooses the position of the new line, so the source index is kept as item data.
// Position and index can differ: with source 1 hidden, source 2 stands at position 1.
LRESULT CBinReassignDlg::AddSourceLine(HWND hDlg, int source) {
  const std::u16string line = FormatSourceLine(hDlg, source);
  const LRESULT at = SendDlgItemMessageW(hDlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  if (at >= 0) SendDlgItemMessageW(hDlg, kList, LB_SETITEMDATA, static_cast<WPARAM>(at), source);
  return at;
}

// A hidden duplex cassette is left out of the list only; its entry stays in m_working and is saved
// with the rest.
void CBinReassignDlg::FillSourceList(HWND hDlg) {
  SendDlgItemMessageW(hDlg, kList, LB_RESETCONTENT, 0, 0);
  const bool hideDuplexCassette = Has("DuplexIsCass1") && (m_pSetup->installedOptions & kDuplexInstalled) != 0;
  for (int i = 0; i < m_nSources; ++i) {
    if (hideDuplexCassette && i == m_nDuplexCassette) continue;
    AddSourceLine(hDlg, i);
  }
  SendDlgItemMessageW(hDlg, kList, LB_SETCURSEL, 0, 0);
  const LRESULT data = SendDlgItemMessageW(hDlg, kList, LB_GETITEMDATA, 0, 0);
  // An empty list answers LB_ERR, which is -1, and the selection falls back to source 0.
  m_nSelected = data >= 0 && data < m_nSources ? static_cast<int>(data) : 0;
  ShowSelectedValue(hDlg);
}

void CBinReassignDlg::ShowSelectedValue(HWND hDlg) {
  if (m_nSelected < 0 || m_nSelected >= m_nSources) return;
  const std::string digits = std::to_string(m_working[static_cast<size_t>(m_nSelected)].wValue);
  SetDlgItemTextW(hDlg, kValue, std::u16string(digits.begin(), digits.end()).c_str());
  // Called directly because during the opening the box's own notification is ignored; it brings
  // the Apply button in line with the shown number.
  OnValueEdit(hDlg);
}

// Runs at each change of the box. Apply is on only for a number that no source in the working
// table uses yet, and a number over the limit is replaced in the box by 65535.
void CBinReassignDlg::OnValueEdit(HWND hDlg) {
  WCHAR text[16] = {};
  GetDlgItemTextW(hDlg, kValue, text, static_cast<int>(std::size(text)));
  const TypedBinValue typed = ReadBinValue(text);
  if (typed.limited) SetDlgItemTextW(hDlg, kValue, u"65535");
  EnableWindow(GetDlgItem(hDlg, kApply), typed.number && !IsValueUsed(m_working, typed.value) ? TRUE : FALSE);
}

void CBinReassignDlg::OnApply(HWND hDlg) {
  WCHAR text[16] = {};
  GetDlgItemTextW(hDlg, kValue, text, static_cast<int>(std::size(text)));
  const TypedBinValue typed = ReadBinValue(text);
  // The same tests as for the button are made again on the text itself, before the table is
  // changed.
  if (!typed.number || IsValueUsed(m_working, typed.value) || m_nSelected < 0 || m_nSelected >= m_nSources) return;
  // The table must change first, because AddSourceLine builds the new line from it.
  m_working[static_cast<size_t>(m_nSelected)].wValue = static_cast<WORD>(typed.value);
  const LRESULT current = SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0);
  // A list box cannot change a line's text in place, so the old line is deleted and a new one
  // added; that loses the selection, which is set again from the returned position.
  if (current >= 0) SendDlgItemMessageW(hDlg, kList, LB_DELETESTRING, static_cast<WPARAM>(current), 0);
  const LRESULT at = AddSourceLine(hDlg, m_nSelected);
  SendDlgItemMessageW(hDlg, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  EnableWindow(GetDlgItem(hDlg, kReset), TRUE);
  m_bReassigned = true;
  EnableWindow(GetDlgItem(hDlg, kApply), FALSE);
  // Apply has just been disabled and can no longer take keys, so the focus moves to the list.
  SetFocus(GetDlgItem(hDlg, kList));
}

// Goes back to the model's numbers and the default checks in memory only; the setup block changes
// on OK. The colour choice is not reset.
void CBinReassignDlg::OnReset(HWND hDlg) {
  if (m_bReassigned) {
    m_working = m_model;
    // Also moves the selection to the first line, so this is skipped when no number was changed.
    FillSourceList(hDlg);
    m_bReassigned = false;
  }
  ShowSelectedValue(hDlg);
  m_bFaceUp = false;
  m_bFaceDown = true;
  m_bManualDuplex = false;
  m_bCollation = true;
  m_bCombine = false;
  ShowChecks(hDlg);
}

// Loads the check states from the option bits and hides or disables what the model lacks. It reads
// the job's data as well, through IsDuplexSelected and IsSoftBookletSelected.
void CBinReassignDlg::InitChecks(HWND hDlg) {
  const DWORD flags = m_pSetup->installedOptions;
  m_bFaceUp = (flags & kFaceUpBit) != 0;
  // The face-down box is never shown: its state follows how the job turns its sheets, and the
  // stored bit where nothing decides.
  const MAIN_PRIVATE_DATA* m = m_pPrivate;
  const bool duplexBit0 = m != nullptr && (m->duplexFlags & 0x1u) != 0;
  const bool duplexBit1 = m != nullptr && (m->duplexFlags & 0x2u) != 0;
  const bool bookletBit0 = m != nullptr && (m->bookletFlags & 0x1u) != 0;
  const bool inserting = m != nullptr && ((m->coverFlags & 1u) != 0 || (m->pageInsertFlags & 1u) != 0 ||
                                          (m->transparencyFlags & 1u) != 0);
  if (Has("ManualDuplexSupport")) {
    m_bFaceDown = (IsDuplexSelected() && duplexBit1) || (flags & kFaceDownBit) != 0;
  } else if (Has("SoftBookletSupport")) {
    // Here the job decides in two ways: a soft booklet with its bit 0 set, or duplex with bit 0
    // set while covers, inserted pages or transparencies are in use.
    m_bFaceDown = (IsSoftBookletSelected() && bookletBit0) || (IsDuplexSelected() && duplexBit0 && inserting) ||
                  (flags & kFaceDownBit) != 0;
  } else {
    m_bFaceDown = (flags & kFaceDownBit) != 0;
  }
  if (ColourOffered()) {
    m_bColour = (flags & kColourBit) != 0;
  } else {
    HideControl(hDlg, kColour);
  }
  m_bCollation = (flags & kCollationBit) != 0;
  if (Has("ManualDuplexSupport")) {
    m_bManualDuplex = (flags & kManualDuplexBit) != 0;
    // On a local port the box is greyed, and IsDuplexSelected treats manual duplex as available
    // there whatever the stored bit says.
    EnableWindow(GetDlgItem(hDlg, kManualDuplex), IsLocalPort() ? FALSE : TRUE);
  }
  if (Has("MediaTypeSupport")) {
    m_bCombine = (flags & kCombineBit) != 0;
    EnableWindow(GetDlgItem(hDlg, kCombine), TRUE);
  } else {
    // Without media types the combine bit is removed from the setup block at once, not on OK.
    m_pSetup->installedOptions &= ~kCombineBit;
    m_bCombine = false;
    HideAndDisable(hDlg, kCombine);
  }
  ShowChecks(hDlg);
}

// The members hold the state and the boxes only mirror it, so this has to follow whenever code,
// and not a click, changes them.
void CBinReassignDlg::ShowChecks(HWND hDlg) {
  CheckDlgButton(hDlg, kFaceUp, m_bFaceUp ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kColour, m_bColour ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kCollation, m_bCollation ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kManualDuplex, m_bManualDuplex ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kCombine, m_bCombine ? BST_CHECKED : BST_UNCHECKED);
}

void CBinReassignDlg::ArrangeChecks(HWND hDlg) {
  const bool colour = ColourOffered();
  const bool noReverse = Has("DisableReverseOrder");
  HideAndDisable(hDlg, kFaceDown);
  if (noReverse) HideAndDisable(hDlg, kFaceUp);
  if (!colour) HideAndDisable(hDlg, kColour);
  // d is the distance from the first free row to the first row that stays, normally negative. With
  // face-up at 40, face-down at 60 and colour at 80, it is 60 - 80 = -20, or 40 - 80 = -40 when
  // face-up is hidden too. Without colour it is measured from the collation box, so that row
  // closes as well.
  const int d = ControlTop(hDlg, noReverse ? kFaceUp : kFaceDown) - ControlTop(hDlg, colour ? kColour : kCollation);
  for (int id : {kColour, kCollation, kCombine, kReset, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) {
    DialogUtil::MoveControl(hDlg, id, 0, d);
  }
  DialogUtil::GrowWindow(hDlg, 0, d);
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  // Without a host the kind counts as 2, so the manual-duplex box shows if the model supports it;
  // only kind 3 rules it out.
  const int sheetKind = host != nullptr ? host->GetSheetKind() : 2;
  m_bManualDuplexShown = Has("ManualDuplexSupport") && sheetKind != 3;
  if (m_bManualDuplexShown) {
    DialogUtil::MoveControl(hDlg, kManualDuplex, 0, d);
    return;
  }
  // The buttons take the place the manual-duplex box leaves.
  const int up = ControlTop(hDlg, kManualDuplex) + d - ControlTop(hDlg, kReset);
  // The buttons have already moved by d and the box has not, hence d in the sum above: box at 140,
  // reset button moved from 160 to 140, d = -20 give up = -20.
  HideAndDisable(hDlg, kManualDuplex);
  for (int id : {kReset, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) DialogUtil::MoveControl(hDlg, id, 0, up);
  DialogUtil::GrowWindow(hDlg, 0, up);
}

// Widens a button by how much its text, as estimated, outgrows the OK button.
void CBinReassignDlg::FitButtonToText(HWND hDlg, int id) {
  // The estimate is scaled by the OK button's width against 75. With OK 150 wide, a text estimated
  // at 90 gives 90 * 2 + 0.5 - 10 - 150 = 20.5, cut to 20 more pixels; a short text gives a
  // negative amount.
  RECT ok{};
  if (!DialogUtil::GetControlRect(hDlg, IDOK, &ok)) return;
  char text[64] = {};
  const int length = GetWindowTextA(GetDlgItem(hDlg, id), text, static_cast<int>(sizeof text));
  const double okWidth = ok.right - ok.left;
  const int w = static_cast<int>(EstimateTextWidth(text, length) * (okWidth / 75) + 0.5 - 10 - okWidth);
  DialogUtil::ResizeControl(hDlg, id, w, 0);
}

// Corrections of the caption and frames for languages whose texts run longer or shorter than
// the template's, unless the system itself speaks the language.
void CBinReassignDlg::CorrectForLanguage(HWND hDlg) {
  // The system language is a full id, while the cases use the low byte of the dialog's: 1041
  // belongs to 17, 1042 to 18 and 1054 to 30. Case 29 does not look at the system, and case 30
  // uses it to choose the amount.
  const LANGID system = GetSystemDefaultLangID();
  switch (m_wUILang & 0xFF) {
    case 14:
      if (system == 1041) break;
      DialogUtil::ResizeControl(hDlg, kCaption, -10, 0);
      DialogUtil::ResizeControl(hDlg, kFrameTop, 5, 0);
      DialogUtil::ResizeControl(hDlg, kFrameBottom, 5, 0);
      break;
    case 17:
      if (system != 1041) DialogUtil::ResizeControl(hDlg, kCaption, 40, 0);
      break;
    case 18:
      if (system != 1042) DialogUtil::ResizeControl(hDlg, kCaption, 40, 0);
      break;
    case 29:
      DialogUtil::GrowWindow(hDlg, -5, 0);
      DialogUtil::ResizeControl(hDlg, kFrameTop, 5, 0);
      DialogUtil::ResizeControl(hDlg, kFrameBottom, 5, 0);
      break;
    case 30: DialogUtil::ResizeControl(hDlg, kCaption, system == 1054 ? 10 : -25, 0); break;
    default: break;
  }
}

// The job's duplex bit counts only if the printer can turn sheets: by manual duplex, built in, or
// by the unit.
bool CBinReassignDlg::IsDuplexSelected() {
  const DWORD flags = m_pSetup != nullptr ? m_pSetup->installedOptions : 0;
  const bool bit3 = m_pPrivate != nullptr && (m_pPrivate->duplexFlags & 0x8u) != 0;
  if (Has("ManualDuplexSupport")) {
    if ((flags & kManualDuplexBit) == 0 && !IsLocalPort()) return false;
    return bit3;
  }
  const bool standard = Has("DuplexStandard");
  if (!standard && !Has("DuplexSupport")) return false;
  // Models with soft booklet need the unit installed unless duplex is standard; on others
  // DuplexSupport alone is enough.
  if (Has("SoftBookletSupport") && !standard && (flags & kDuplexInstalled) == 0) return false;
  return bit3;
}

bool CBinReassignDlg::IsSoftBookletSelected() {
  const bool bookletBit1 = m_pPrivate != nullptr && (m_pPrivate->bookletFlags & 0x2u) != 0;
  if (!Has("SoftBookletSupport")) return Has("BookletSupport") && bookletBit1;
  const DWORD flags = m_pSetup != nullptr ? m_pSetup->installedOptions : 0;
  const bool standard = Has("DuplexStandard"), unit = Has("DuplexSupport");
  if (!standard && !unit) return false;
  // Stricter than IsDuplexSelected: a model with DuplexSupport needs the unit installed even if it
  // also has DuplexStandard.
  if (unit && (flags & kDuplexInstalled) == 0) return false;
  if (m_pPrivate == nullptr || (m_pPrivate->duplexFlags & 0x8u) == 0) return false;
  return bookletBit1;
}

// Looks at the printer's port name first, then at the description in the system's port list. Any
// failure on the way answers false.
bool CBinReassignDlg::IsLocalPort() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  DWORD needed = 0;
  // This call and the first EnumPortsA below only ask for the size of the buffer.
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (info->pPortName == nullptr) return false;
  char port[260] = {};
  ToNarrow(port, sizeof port, info->pPortName, true);
  // The whole name must match, so a pooled printer's "LPT1:,LPT2:" is not found here.
  for (const char* local : {"LPT1:", "LPT2:", "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:", "FILE:"}) {
    if (std::strcmp(port, local) == 0) return true;
  }
  DWORD size = 0, count = 0;
  EnumPortsA(nullptr, 2, nullptr, 0, &size, &count);
  if (size == 0) return false;
  std::vector<BYTE> ports(size);
  if (!EnumPortsA(nullptr, 2, ports.data(), size, &size, &count)) return false;
  const auto* list = reinterpret_cast<const PORT_INFO_2A*>(ports.data());
  for (DWORD i = 0; i < count; ++i) {
    // The first port with this name decides; its description must contain "USB" or be exactly
    // "Local Port".
    if (list[i].pPortName == nullptr || std::strcmp(list[i].pPortName, port) != 0) continue;
    const std::string description = list[i].pDescription != nullptr ? list[i].pDescription : "";
    if (description.find("USB") != std::string::npos || description == "Local Port") return true;
    return false;
  }
  return false;
}

void CBinReassignDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (EndOnOkOrCancel(hDlg, id, &m_nResult)) return;
  switch (id) {
    case kList:
      if (code == LBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0);
        // With no line selected the position is -1, and so is the data, which leaves the earlier
        // source selected.
        const LRESULT data = at >= 0 ? SendDlgItemMessageW(hDlg, kList, LB_GETITEMDATA, static_cast<WPARAM>(at), 0) : -1;
        if (data >= 0 && data < m_nSources) {
          m_nSelected = static_cast<int>(data);
          ShowSelectedValue(hDlg);
        }
      }
      break;
    case kValue:
      if (m_bReady) OnValueEdit(hDlg);
      break;
    case kApply: OnApply(hDlg); break;
    case kReset: OnReset(hDlg); break;
    // A click flips the member without reading the box, so the two agree only if ShowChecks set
    // them alike before.
    case kFaceUp: m_bFaceUp = !m_bFaceUp; break;
    case kColour: m_bColour = !m_bColour; break;
    case kCollation: m_bCollation = !m_bCollation; break;
    case kManualDuplex: m_bManualDuplex = !m_bManualDuplex; break;
    case kCombine: m_bCombine = !m_bCombine; break;
    default: break;
  }
}

// Works on a copy of the option bits and puts it back at the end. After Cancel, or without
// sources, nothing is written.
void CBinReassignDlg::OnDestroy(HWND) {
  if (m_nResult != 1 || m_pSetup == nullptr || m_nSources < 1) return;
  DWORD flags = m_pSetup->installedOptions;
  if (m_bReassigned) {
    // Numbers typed back to the model's own are no reassignment: the table is not written and the
    // bit goes off. An older table may stay in the printer's data, but OnInitDialog reads it only
    // when the bit is set.
    if (IsReassigned(m_working, m_model)) {
      const std::vector<BYTE> bytes = BinTableBytes(m_working);
      PrinterData()->SetPrinterRegData(kBinReassignValue, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    } else {
      m_bReassigned = false;
    }
  }
  SetBit(flags, kReassignBit, m_bReassigned);
  if (!Has("DisableReverseOrder")) {
    SetBit(flags, kFaceUpBit, m_bFaceUp);
    SetBit(flags, kFaceDownBit, m_bFaceDown);
    // The buffering rule reads the reverse-order bits of the setup block: they go in first.
    m_pSetup->installedOptions = flags;
    if (RulePrivateFlag80()) {
      SetPrivateFlag10000();
    } else {
      ClearPrivateFlag10000();
    }
    // With private flag 0x1000 set and face-up off, the low three page-insert bits are cleared.
    if (m_pPrivate != nullptr && (m_pPrivate->flags & 0x1000u) != 0 && !m_bFaceUp) m_pPrivate->pageInsertFlags &= ~0x7u;
  }
  // Where the choice is not offered, the stored colour bit stays as it was.
  if (ColourOffered()) SetBit(flags, kColourBit, m_bColour);
  SetBit(flags, kCollationBit, m_bCollation);
  SetBit(flags, kManualDuplexBit, m_bManualDuplex);
  SetBit(flags, kCombineBit, m_bCombine);
  m_pSetup->installedOptions = flags;
}
