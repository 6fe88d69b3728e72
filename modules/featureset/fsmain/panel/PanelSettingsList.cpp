// The side panel's settings list: the first fill, the row operations the tabs call, and the
// texts of each row.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CApiUIManager.h"
#include "CPanelDlg.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "private_section.h"

namespace {

// The first fill gives a sheet of this kind no profile row, and OnNotify leaves its text requests
// unanswered.
constexpr int kSheetKindNoPanel = 3;
// SetRowValue reads the rule only once the new text is known to differ. A difference in case
// alone, "auto" to "Auto", is marked under kMarkWhenReplaced but not under kMarkWhenChanged.
enum MarkRule { kMarkWhenChanged, kMarkWhenReplaced, kMarkNever };

// Takes the low byte of the language identifier, which the language tests below compare with:
// 0x0411 gives 0x11, that is 17.
BYTE Primary(DWORD language) { return static_cast<BYTE>(language & 0xFFu); }

// In these languages the accelerator stands as a group in brackets, such as "(&C)", and is removed
// whole. In the others only the ampersand goes.
bool IsGroupAcceleratorLanguage(BYTE p) {
  switch (p) {
    case 1: case 13: case 17: case 18: case 30: case 41: case 192: case 193: return true;
    default: return false;
  }
}

bool IsRightToLeftLanguage(BYTE p) { return p == 1 || p == 13 || p == 41; }

// Languages whose poster sizes are written with a comma, so 7, German, shows 12,50 for 12.50.
// PosterText asks this only when its caller wants the comma.
bool WritesDecimalComma(BYTE p) {
  switch (p) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 19: case 20: case 22: case 24:
    case 25: case 29: case 39: return true;
    default: return false;
  }
}

// Widens byte by byte without a code page, so it suits only ASCII text such as formatted numbers.
// Bytes above 0x7F would become the Latin-1 characters of the same value.
std::u16string Ascii(const char* text) {
  std::u16string out;
  for (const char* c = text; *c != 0; ++c) out.push_back(static_cast<unsigned char>(*c));
  return out;
}

// The 24 characters hold even a 64-bit long: a sign, 19 digits and the terminator make 21.
std::u16string Decimal(long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  return Ascii(text);
}

bool EqualsIgnoringCase(const std::u16string& a, const std::u16string& b) { return StrCmpIW(a.c_str(), b.c_str()) == 0; }

// A poster layout holds the columns in its low word and the rows in its high word. One by one is
// no poster at all, while 0x00020003 is three columns by two rows.
constexpr DWORD kPosterOff = 0x00010001;

}  // namespace

// ---- texts and clean-up ----

std::u16string CPanelDlg::Text(WORD id) const {
  // The buffer starts zeroed and is one unit longer than the 260 passed on, so the result always
  // ends within it. Without printer data the text is empty.
  WCHAR text[261] = {};
  if (m_pPrinterData != nullptr) m_pPrinterData->GetString(id, text, 260, nullptr, false, 0);
  text[260] = 0;
  return text;
}

// Narrow and Wide carry texts between UTF-16 and the panel's code page. The rows keep the narrow
// form, so a value to be compared with a row must take the same way.
std::string CPanelDlg::Narrow(const std::u16string& text) const { return qv::CodePageFromU16(m_nCodePage, text); }

std::u16string CPanelDlg::Wide(const char* text) const {
  if (text == nullptr) return {};
  // Reads at most 128 bytes, so a text with no terminator in that span still ends there.
  return qv::U16FromCodePage(m_nCodePage, std::string_view(text, strnlen(text, 128)));
}

// Copies whole characters until the next one would not fit beside the terminator. With a size of 4
// and two-byte characters, the first goes in and the second, which would bring the total to 4,
// ends the loop.
void CPanelDlg::CutNarrow(char* out, size_t size, const std::u16string& text) const {
  if (out == nullptr || size == 0) return;
  // One character at a time, so a double-byte character never loses its second byte.
  size_t used = 0;
  for (size_t i = 0; i < text.size();) {
    size_t units = 1;
    // A surrogate pair goes to the conversion as one character, because half a pair stands for
    // nothing by itself. A high surrogate at the very end is passed alone.
    if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) units = 2;
    const std::string piece = qv::CodePageFromU16(m_nCodePage, std::u16string_view(text).substr(i, units));
    // The last byte of the buffer is kept for the terminator written after the loop.
    if (used + piece.size() > size - 1) break;
    std::memcpy(out + used, piece.data(), piece.size());
    used += piece.size();
    i += units;
  }
  out[used] = 0;
}

// Removes one colon at most. A plain one is tried first, and only when there is none is the last
// character compared with the first character of string 2709.
std::u16string CPanelDlg::StripColon(std::u16string text) const {
  if (!text.empty() && text.back() == u':') {
    text.pop_back();
    return text;
  }
  const std::u16string colon = Text(2709);
  if (!colon.empty() && !text.empty() && text.back() == colon.front()) text.pop_back();
  return text;
}

// Removes the first accelerator only. "Copies(&C)" loses the four bytes from the bracket on in the
// group languages, and "&Copies" loses its ampersand in the others.
std::string CPanelDlg::StripAcceleratorsNarrow(std::string text) const {
  if (IsGroupAcceleratorLanguage(Primary(m_wUILang))) {
    if (const size_t group = text.find("(&"); group != std::string::npos) text.erase(group, std::min<size_t>(4, text.size() - group));
  } else if (const size_t amp = text.find('&'); amp != std::string::npos) {
    text.erase(amp, 1);
  }
  return text;
}

// Differs from the narrow version in one case: outside the group languages a text with a doubled
// ampersand stays as it is. "R&&D" is returned unchanged here, where the narrow version gives
// "R&D".
std::u16string CPanelDlg::StripAcceleratorsWide(std::u16string text) const {
  if (IsGroupAcceleratorLanguage(Primary(m_wUILang))) {
    if (const size_t group = text.find(u"(&"); group != std::u16string::npos) text.erase(group, std::min<size_t>(4, text.size() - group));
  } else if (text.find(u"&&") == std::u16string::npos) {
    if (const size_t amp = text.find(u'&'); amp != std::u16string::npos) text.erase(amp, 1);
  }
  return text;
}

// Puts a label through the same steps as AddRow does: colon, code page, accelerator, and back.
// FindRow compares the result with what the list shows, so a change to one of the two must be made
// in the other.
std::u16string CPanelDlg::CleanLabel(WORD id) const {
  const std::string narrow = StripAcceleratorsNarrow(Narrow(StripColon(Text(id))));
  return qv::U16FromCodePage(m_nCodePage, narrow);
}

// UpdatePaperSource repeats this choice of ids. Rows are found by their label text, so the two
// must agree or the source row is no longer found.
std::u16string CPanelDlg::SourceLabel() const { return Text(IsRightToLeftLanguage(Primary(m_wUILang)) ? 123 : 114); }
// UpdateN_Up repeats these ids and has to be changed together with them.
std::u16string CPanelDlg::NupLabel() const { return Text(Primary(m_wUILang) == 17 ? 6210 : 6211); }

// ---- the list ----

bool CPanelDlg::InsertColumns() {
  // Column 0 holds the labels and column 1 the values. The 80 pixels of the first are a minimum
  // that FitLabelColumn may widen after a fill.
  if (m_hList == nullptr) return false;
  const struct {
    WORD text;
    int width;
  } columns[] = {{1918, 80}, {1919, 200}};
  for (int i = 0; i < 2; ++i) {
    std::u16string title = Text(columns[i].text);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[i].width;
    column.pszText = title.data();
    column.iSubItem = i;
    // The message returns the new column's index or -1. A failure on the second column leaves the
    // first one in place.
    if (SendMessageW(m_hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)) < 0) return false;
  }
  return true;
}

void CPanelDlg::ApplyListLook() {
  if (m_hList == nullptr) return;
  // With a mask of zero the message sets the whole extended style, so styles added elsewhere are
  // lost each time this runs.
  SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  SendMessageW(m_hList, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_MENU)));
  // The text background takes the same colour as the list, or the texts would stand in boxes of
  // another colour.
  SendMessageW(m_hList, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_MENU)));
}

// The list items keep plain pointers to these rows. Once the rows are gone OnNotify no longer
// recognises such a pointer and answers with an empty text.
void CPanelDlg::FreeRows() {
  for (auto& row : m_rows) row.reset();
}

int CPanelDlg::RowCount() const {
  return m_hList != nullptr ? static_cast<int>(SendMessageW(m_hList, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// Adds a row at the end of the list. The panel owns the PANEL_ROW through m_rows, and the item
// carries only its address, which stays the same when the owning pointer is moved.
bool CPanelDlg::AddRow(const WCHAR* label, const WCHAR* value) {
  if (m_hList == nullptr) return false;
  const int index = RowCount();
  // Each list item has a slot of the same index in m_rows, so a list that already shows
  // PANEL_MAX_ROWS items takes no more.
  if (index < 0 || static_cast<size_t>(index) >= PANEL_MAX_ROWS) return false;
  auto row = std::make_unique<PANEL_ROW>();
  // Cleans label and value alike. A null text becomes an empty one.
  const auto clean = [&](const WCHAR* text) {
    return qv::U16FromCodePage(m_nCodePage, StripAcceleratorsNarrow(Narrow(StripColon(text != nullptr ? text : u""))));
  };
  CutToRow(row->label, clean(label));
  CutToRow(row->value, clean(value));
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_DI_SETITEM;
  item.iItem = index;
  // The list stores no text of its own for the item but asks for it with LVN_GETDISPINFO, which
  // OnNotify answers from the row.
  item.pszText = LPSTR_TEXTCALLBACKW;
  item.lParam = reinterpret_cast<LPARAM>(row.get());
  // When the insertion fails the local pointer still owns the row and frees it on return.
  if (SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) return false;
  // The value column asks for its text as well.
  LVITEMW value_item{};
  value_item.iSubItem = 1;
  value_item.pszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(m_hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&value_item));
  // The row passes to the panel only after the item exists. A text request arriving before this
  // move finds the row unknown and gets an empty text.
  m_rows[static_cast<size_t>(index)] = std::move(row);
  return true;
}

// The temporary label string lives until the call has returned, so the pointer into it stays good.
bool CPanelDlg::AddRow(WORD labelId, const WCHAR* value) { return AddRow(Text(labelId).c_str(), value); }

// Answers the list's requests for texts it does not store itself. Other notifications pass through
// untouched.
void CPanelDlg::OnNotify(LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr || header->code != LVN_GETDISPINFOW) return;
  auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
  if (SheetKind() == kSheetKindNoPanel || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const auto* row = reinterpret_cast<const PANEL_ROW*>(info->item.lParam);
  // The address from the item is looked up among the rows the panel owns before anything is read
  // through it. An item whose row has been freed therefore gives an empty text.
  const bool known = std::any_of(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.get() == row && row != nullptr; });
  info->item.pszText[0] = 0;
  if (!known) return;
  const std::u16string text = Wide(info->item.iSubItem == 0 ? row->label : row->value);
  // cchTextMax counts the terminator too, so a buffer of 10 takes at most 9 characters.
  const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(info->item.cchTextMax) - 1);
  std::copy_n(text.data(), n, info->item.pszText);
  info->item.pszText[n] = 0;
}

// Reads the text through the list and not from the PANEL_ROW, since an updated value exists only
// in the list. For a callback text the list first sends the request that OnNotify answers.
std::u16string CPanelDlg::RowText(int row, int column) const {
  if (m_hList == nullptr || row < 0) return {};
  WCHAR text[261] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 260;
  SendMessageW(m_hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  text[260] = 0;
  return text;
}

// The first match from the top wins. The -1 for no match can be passed on, as SetRowValueAt
// ignores negative rows.
int CPanelDlg::FindRowByText(const std::u16string& cleaned) const {
  const int n = RowCount();
  for (int i = 0; i < n; ++i) {
    if (EqualsIgnoringCase(RowText(i, 0), cleaned)) return i;
  }
  return -1;
}

int CPanelDlg::FindRow(WORD labelId) const { return FindRowByText(CleanLabel(labelId)); }

// Gives the list a fixed text in place of the callback. From then on it no longer asks for this
// value, and the PANEL_ROW keeps the text of the first fill until the list is filled again.
void CPanelDlg::SetRowValueAt(int row, const std::u16string& value, bool mark) {
  if (m_hList == nullptr || row < 0) return;
  std::u16string text = value;
  LVITEMW item{};
  item.iSubItem = 1;
  item.pszText = text.data();
  SendMessageW(m_hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  // The mark is the list's hot item. There is only one, so marking a row takes the mark from the
  // row that had it.
  if (mark) SendMessageW(m_hList, LVM_SETHOTITEM, static_cast<WPARAM>(row), 0);
  SendMessageW(m_hList, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
}

// Works on the row with this label and does nothing when the first fill left that row out, so
// callers need not know which rows the model has.
void CPanelDlg::SetRowValue(WORD labelId, const std::u16string& value, int markRule) {
  const int row = FindRow(labelId);
  if (row < 0) return;
  // Values travel as narrow text, as the first fill keeps them.
  const std::u16string text = qv::U16FromCodePage(m_nCodePage, Narrow(value));
  const std::u16string current = RowText(row, 1);
  if (current == text) return;
  const bool mark = markRule == kMarkWhenReplaced || (markRule == kMarkWhenChanged && !EqualsIgnoringCase(current, text));
  SetRowValueAt(row, text, mark);
}

// ---- the values ----

std::u16string CPanelDlg::SourceName(WORD sourceValue) const {
  if (m_pPrinterData == nullptr) return {};
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SOURCE);
  // Records are addressed with a 16-bit index, so the loop ends at 0x10000 even if the count is
  // larger. Beyond that the cast would wrap and start again at record 0.
  for (LONG i = 0; i < n && i < 0x10000; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_SOURCE, WORD(i)));
    if (r == nullptr) break;
    if (r->ValueID == sourceValue) return Text(r->StringID);
  }
  return {};
}

// The index is the position of the bin's record, not a value to search for as in SourceName. An
// index outside the records gives an empty name.
std::u16string CPanelDlg::OutputBinName(int index) const {
  if (m_pPrinterData == nullptr || index < 0 || index > 0xFFFF ||
      index >= m_pPrinterData->GetModelRecordCount(MDT_OUTPUT_BIN)) {
    return {};
  }
  const auto* r = reinterpret_cast<const MD_OUTPUT_BIN*>(m_pPrinterData->GetModelRecord(MDT_OUTPUT_BIN, WORD(index)));
  return r != nullptr ? Text(r->StringID) : std::u16string();
}

// Accepts only the two DEVMODE values, 1 for portrait and 2 for landscape. Any other value gives
// an empty text.
std::u16string CPanelDlg::OrientationText(int orientation) const {
  if (orientation != 1 && orientation != 2) return {};
  return qv::U16FromCodePage(m_nCodePage, StripAcceleratorsNarrow(Narrow(Text(orientation == 1 ? 6111 : 6112))));
}

std::u16string CPanelDlg::DuplexText(int binding) const {
  switch (binding) {
    case 0: return Text(2702);
    case 2: return Text(201);
    case 3: return Text(200);
    default: return Text(0);
  }
}

// String 140 has its accelerator removed because UpdateColor hands the text to SetRowValue, which
// cleans nothing.
std::u16string CPanelDlg::ColorText(int colorMode) const {
  switch (colorMode) {
    case 0: return StripAcceleratorsWide(Text(140));
    case 2: return Text(6427);
    default: return Text(1);
  }
}

// Gives the length of n sheet sides in inches when the set-up's unit is 0. Two A4 widths from a
// record of 2100 tenths of a millimetre give 2 * 2100 / 254 = 16.54 inches, or 2 * 2100 / 10 = 420
// mm.
float CPanelDlg::PosterSide(int n, bool length) const {
  const MAIN_PRIVATE_DATA* m = m_pPrivate;
  if (m == nullptr || m_pPrinterData == nullptr) return 0;
  // Landscape swaps the sides.
  const bool across = (m_pDevMode != nullptr && m_pDevMode->dmOrientation != 1) != length;
  const WORD setupUnit = m_pSetup != nullptr ? m_pSetup->measurementUnits : 0;
  // An index at or past the last size record means custom paper, whose sides come from the private
  // section below.
  if (m->paperIndex < m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SIZE)) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_SIZE, m->paperIndex));
    if (r == nullptr) return 0;
    const float side = static_cast<float>(across ? r->PageSize[1] : r->PageSize[0]);
    return static_cast<float>(n) * (side / (setupUnit == 0 ? 254.0f : 10.0f));
  }
  float side = static_cast<float>(across ? m->paperCustomLength : m->paperCustomWidth);
  // The factors below show the units: 0 is thousandths of an inch and 2 is tenths of a millimetre.
  // A custom width of 8500 in unit 0 becomes 8.5 inches, or 8500 / 100 * 2.54 = 215.9 mm.
  const DWORD customUnit = m->paperFlags & 0xFu;
  if (customUnit == 0 && setupUnit == 0) side /= 1000.0f;
  else if (customUnit == 2 && setupUnit == 2) side /= 10.0f;
  else if (customUnit == 2 && setupUnit == 0) side /= 254.0f;
  else if (customUnit == 0 && setupUnit == 2) side = side / 100.0f * 2.54f;
  return static_cast<float>(n) * side;
}

// Builds texts such as "3 x 2 (630.00 x 594.00 mm.)" from layout 0x00020003 when the sides come
// out at those lengths. The first fill passes false for decimalComma and UpdatePoster passes true.
std::u16string CPanelDlg::PosterText(DWORD layout, bool decimalComma) const {
  const int columns = static_cast<int>(layout & 0xFFFFu);
  const int rows = static_cast<int>(layout >> 16);
  char width[32], length[32];
  std::snprintf(width, sizeof width, "%.2f", static_cast<double>(GetPosterWidth(columns)));
  std::snprintf(length, sizeof length, "%.2f", static_cast<double>(GetPosterLength(rows)));
  if (decimalComma && WritesDecimalComma(Primary(m_wUILang))) {
    // At most nine characters of each number take part.
    for (char* number : {width, length}) {
      for (int i = 0; i < 9 && number[i] != 0; ++i) {
        if (number[i] == '.') number[i] = ',';
      }
    }
  }
  std::u16string unit;
  // Without a set-up record the size counts as inches, which agrees with PosterSide, where a
  // missing set-up also gives unit 0.
  if (m_pSetup == nullptr || m_pSetup->measurementUnits == 0) unit = Text(1377);
  else if (Primary(m_wUILang) == 30) unit = Text(1376);
  else unit = u"mm.";
  char head[160];
  std::snprintf(head, sizeof head, "%d x %d (%s x %s ", columns, rows, width, length);
  // The unit is joined as UTF-16 because a translated string may hold characters that Ascii cannot
  // carry.
  return Ascii(head) + unit + u")";
}

// Edges 0 to 3 index the tables, with orientation bits of 1 taking the portrait one and every
// other value the landscape one. An edge outside 0 to 4 shows the text used for off.
std::u16string CPanelDlg::FeedEdgeText(int edge, int orientationBits) const {
  static constexpr WORD kPortrait[] = {6343, 6344, 6345, 6346};
  static constexpr WORD kLandscape[] = {6347, 6348, 6349, 6350};
  if (edge >= 0 && edge <= 3) return Text(orientationBits == 1 ? kPortrait[edge] : kLandscape[edge]);
  if (edge == 4) return Text(398);
  return Text(2702);
}

// First picks the text for the position itself, then renames the corners by the feeding edge and
// the finisher class, and last of all falls back to the off text when stapling is not active.
std::u16string CPanelDlg::StapleText(const MAIN_PRIVATE_DATA* pSection, int position) const {
  // Only the corners are named, since the renaming below touches only single-corner staples.
  // Positions 1, 3, 5, 6 and 7 keep their text.
  constexpr WORD kUpperLeft = 6306, kUpperRight = 6307, kLowerLeft = 442, kLowerRight = 443;
  WORD id = 2702;
  switch (position) {
    case 1: id = 459; break;
    case 2: id = kUpperLeft; break;
    case 3: id = 6308; break;
    case 4: id = kUpperRight; break;
    case 5: id = 6309; break;
    case 6: id = 6310; break;
    case 7: id = 6311; break;
    default: break;
  }
  const WORD edgeWord = pSection != nullptr ? pSection->finishingEdge : 0;
  if (qv::devmode::HasBaseFeature(BaseDlg::m_pBaseFeatures, "FeedingEdgeSupport") && (edgeWord & (1u << 9)) != 0) {
    // Bits 0 to 7 hold the edge, bit 9 switches it on, bits 10 and 11 hold the orientation, and
    // the two fields above them are used with edge 4. The word 0x0601 is edge 1, orientation 1,
    // switched on.
    const int e = edgeWord & 0xFF, o = (edgeWord >> 10) & 3, cp = (edgeWord >> 12) & 3, cl = (edgeWord >> 14) & 3;
    const auto is = [&](int edge, int orientation) { return e == edge && o == orientation; };
    const short f = m_nFinisherClass;
    // With edge 4 the real edge comes from cp in orientation 1 and from cl in orientation 2, so
    // each branch lists the same two edges twice. Finisher class 0 is renamed in none of them.
    if (is(0, 1) || is(2, 2) || (e == 4 && cp == 0 && o == 1) || (e == 4 && cl == 2 && o == 2)) {
      if (f == 3 && id == kUpperRight) id = kLowerLeft;
    } else if (is(1, 1) || is(3, 2) || (e == 4 && cp == 1 && o == 1) || (e == 4 && cl == 3 && o == 2)) {
      // With edge 1 in orientation 1, position 2 on a class 1 finisher turns from upper left
      // (6306) into lower right (443).
      if ((f == 1 || f == 2) && id == kUpperLeft) id = kLowerRight;
      else if (f == 3 && id == kUpperLeft) id = kUpperRight;
      else if (f == 3 && id == kUpperRight) id = kLowerRight;
    } else if (is(0, 2) || is(2, 1) || (e == 4 && cl == 0 && o == 2) || (e == 4 && cp == 2 && o == 1)) {
      if ((f == 1 || f == 2) && id == kUpperLeft) id = kUpperRight;
    } else if (is(1, 2) || is(3, 1) || (e == 4 && cl == 1 && o == 2) || (e == 4 && cp == 3 && o == 1)) {
      if (f != 0 && id == kUpperLeft) id = kLowerLeft;
      else if (f != 0 && id == kUpperRight) id = kLowerRight;
    }
  }
  const WORD stapleWord = pSection != nullptr ? pSection->staple : 0;
  // This test comes last so that it overrides every name chosen above: bit 9 of the staple word
  // must be set and the model must have the feature.
  if ((stapleWord & (1u << 9)) == 0 || !qv::devmode::HasBaseFeature(BaseDlg::m_pBaseFeatures, "PhysicalStapleSupport")) id = 2702;
  return Text(id);
}

// The punch unit decides which codes have a text of their own. Code 8 gives 461 with unit kind 2
// but 460 with kind 3. Only kind 2 has an automatic text, and only when withAuto is set.
std::u16string CPanelDlg::PunchText(int code, bool withAuto) const {
  const WORD kind = m_pSetup != nullptr ? m_pSetup->punchUnitKind : 0;
  switch (kind) {
    case 1: return Text(460);
    case 2:
      if (code == 0 && withAuto) return Text(600);
      if (code == 3 || code == 8 || code == 9 || code == 10) return Text(461);
      return Text(460);
    case 3:
      if (code == 4 || code == 11 || code == 12 || code == 13) return Text(462);
      return Text(460);
    case 4: return Text(462);
    default: return Text(2702);
  }
}

// Returns the poster section or null. It may append to the DEVMODE, so pointers into it that a
// caller took earlier must be taken again afterwards.
PRIVATE_SECTION_HEADER* CPanelDlg::PosterSection() {
  if (m_pPrinterData == nullptr) return nullptr;
  PRIVATE_SECTION_HEADER* poster = m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  // The layout is read from bytes 28 to 31, so a section shorter than 32 bytes counts as unusable
  // and is not replaced.
  if (poster != nullptr) return poster->dwSize >= 32 ? poster : nullptr;
  // The panel makes a missing poster section with its defaults: one tile, poster off.
  struct {
    PRIVATE_SECTION_HEADER header;
    BYTE body[304 - sizeof(PRIVATE_SECTION_HEADER)];
  } fresh{};
  // The size written into the header has to match the real size of the structure, so padding added
  // by a change of the header must stop the build.
  static_assert(sizeof fresh == 304);
  fresh.header.dwSignature = PRIVATE_SECTION_TAG;
  fresh.header.wId = PRIVATE_DATA_ID_POSTER;
  fresh.header.wSubId = 0;
  fresh.header.wVersion = 321;
  fresh.header.dwSize = 304;
  const DWORD layout = kPosterOff, tiles = 1;
  // Offset 28 is where FillSettingsList reads the layout back. The tile count takes the last four
  // bytes, 300 to 303.
  std::memcpy(reinterpret_cast<BYTE*>(&fresh) + 28, &layout, 4);
  std::memcpy(reinterpret_cast<BYTE*>(&fresh) + 300, &tiles, 4);
  // Appending may move the DEVMODE: the panel's own pointers into it are taken again.
  const bool ownSection = m_pPrivate == m_pPrinterData->GetMainPrivateData();
  if (!m_pPrinterData->AppendPrivateData(&fresh.header)) return nullptr;
  m_pDevMode = m_pPrinterData->GetDevModeW();
  if (ownSection) m_pPrivate = m_pPrinterData->GetMainPrivateData();
  // Looked up again because the caller needs the section inside the DEVMODE and not the local
  // structure.
  poster = m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  return poster != nullptr && poster->dwSize >= 32 ? poster : nullptr;
}

// ---- the first fill ----

bool CPanelDlg::FillSettingsList() {
  // The list itself must already be empty here, since AddRow takes its slot from the item count.
  // ClearSettingsList deletes the items before it calls this.
  FreeRows();
  if (m_hList == nullptr || m_pPrinterData == nullptr || m_pDevMode == nullptr || m_pPrivate == nullptr) return true;
  CApiPrinterData* pd = m_pPrinterData;
  MAIN_PRIVATE_DATA* m = m_pPrivate;
  const DEVMODEW* dm = m_pDevMode;
  const BYTE* base = BaseDlg::m_pBaseFeatures;

  // 1. Source, with the media type for an automatic source when the set-up asks for it.
  std::u16string source = SourceName(static_cast<WORD>(dm->dmDefaultSource));
  // An empty name does not tell a missing record from one with an empty text, so the record is
  // searched for separately. Without a record the row is left out.
  bool hasSource = false;
  {
    const LONG n = pd->GetModelRecordCount(MDT_MEDIA_SOURCE);
    for (LONG i = 0; i < n && i < 0x10000 && !hasSource; ++i) {
      const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(pd->GetModelRecord(MDT_MEDIA_SOURCE, WORD(i)));
      if (r == nullptr) break;
      hasSource = r->ValueID == static_cast<WORD>(dm->dmDefaultSource);
    }
  }
  if (hasSource) {
    // Source 7 is the DEVMODE's automatic selection.
    if (dm->dmDefaultSource == 7 && m_pSetup != nullptr && (m_pSetup->installedOptions & (1u << 15)) != 0) {
      std::u16string type;
      const LONG n = pd->GetModelRecordCount(MDT_MEDIA_TYPE);
      for (LONG i = 0; i < n && i < 0x10000; ++i) {
        const auto* r = reinterpret_cast<const MD_MEDIA_TYPE*>(pd->GetModelRecord(MDT_MEDIA_TYPE, WORD(i)));
        if (r == nullptr) break;
        if (r->ValueID == static_cast<WORD>(dm->dmMediaType)) {
          type = Text(r->StringID);
          break;
        }
      }
      // Keeps the first five characters of the source name to make room for the media type:
      // "Automatic" with "Plain" becomes "Autom (Plain)".
      source = source.substr(0, 5) + u" (" + type + u")";
    }
    AddRow(SourceLabel().c_str(), source.c_str());
  }
  // 2. Destination.
  const LONG bins = pd->GetModelRecordCount(MDT_OUTPUT_BIN);
  // An index past the bins leaves the row out, and UpdateDestination then finds nothing to change.
  if (m->outputBinIndex < bins) AddRow(6103, OutputBinName(m->outputBinIndex).c_str());
  // 3. Colour, forced to black and white while the administrator's lock holds it there.
  if (qv::devmode::HasBaseFeature(base, "ColorPrinter")) {
    const WORD mode = m->colorMode & 0x7u;
    const bool locked = m_pSetup != nullptr && (m_pSetup->lockFlags & 0x80u) != 0;
    WORD forced = mode;
    std::u16string value = u"";
    if (mode == 0 && !locked) {
      value = StripAcceleratorsWide(Text(140));
    } else if ((mode == 2 || locked) && m->unlocked == 0) {
      value = Text(6427);
      // The fill writes to the DEVMODE here. Only the low three bits change, so 0x0008 becomes
      // 0x000A.
      m->colorMode = static_cast<WORD>((m->colorMode & ~0x7u) | 2u);
      forced = 2;
    }
    AddRow(6410, value.c_str());
    // When the row already shows this text nothing happens. A row left empty because neither
    // branch above applied gets its text, and the mark, here.
    UpdateColor(forced);
  }
  // 4 - 9.
  AddRow(6110, OrientationText(dm->dmOrientation).c_str());
  AddRow(6120, Decimal(dm->dmCopies).c_str());
  AddRow(NupLabel().c_str(), (m->pagesPerSheet == 1 ? Text(2702) : Decimal(m->pagesPerSheet)).c_str());
  {
    // Stays at off when no poster section can be found or made, so the row still appears.
    DWORD layout = kPosterOff;
    if (PRIVATE_SECTION_HEADER* poster = PosterSection()) std::memcpy(&layout, reinterpret_cast<BYTE*>(poster) + 28, 4);
    std::u16string value;
    if (layout == kPosterOff || (layout & 0xFFFFu) == 0 || (layout >> 16) == 0) {
      value = Text(2702);
    } else {
      m_bPosterMode = true;
      m_dwPosterLayout = layout;
      value = PosterText(layout, false);
    }
    AddRow(6220, value.c_str());
  }
  if (m_pPrivate == nullptr || m_pDevMode == nullptr) return true;
  // PosterSection may have moved the DEVMODE, which leaves the earlier m and dm pointing at the
  // old place. The rows below read only through the m taken here.
  m = m_pPrivate;
  AddRow(4316, (Decimal(m->layoutScaling) + u"%").c_str());
  AddRow(6130, ((m->duplexFlags & 1u) == 0 ? Text(2702) : DuplexText(m->duplexBinding & 0x3FFF)).c_str());
  // 10 - 12: finishing, only what the model has.
  if (qv::devmode::HasBaseFeature(base, "FeedingEdgeSupport") && (m_pSetup == nullptr || m_pSetup->pdlCode != 7)) {
    const WORD edge = m->finishingEdge;
    AddRow(6340, ((edge & (1u << 9)) == 0 ? Text(2702) : FeedEdgeText(edge & 0xFF, (edge >> 10) & 3)).c_str());
  }
  if (qv::devmode::HasBaseFeature(base, "PhysicalStapleSupport")) AddRow(455, StapleText(m, m->staple & 0xFF).c_str());
  if (qv::devmode::HasBaseFeature(base, "PunchSupport")) {
    // Bit 15 switches punching on, and the low 14 bits are the code.
    AddRow(2813, ((m->punch & 0x8000u) == 0 ? Text(2702) : PunchText(m->punch & 0x3FFF, true)).c_str());
  }
  // 13. The profile in effect.
  if (SheetKind() != kSheetKindNoPanel) {
    const std::u16string profile = FirstFillProfile();
    AddRow(11, profile.c_str());
  }
  for (int i = 0; i < 5; ++i) AddRow(u"", u"");
  // Has to follow the rows, because the automatic width is measured from the texts present.
  FitLabelColumn();
  return true;
}

void CPanelDlg::FitLabelColumn() {
  // The label column keeps its 80 pixels, or grows to its longest label: the list font is wider
  // than the system's own, and "Print on both sides" would show cut.
  if (m_hList == nullptr) return;
  const int before = static_cast<int>(SendMessageW(m_hList, LVM_GETCOLUMNWIDTH, 0, 0));
  SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0));
  // The automatic size may also shrink the column. If 80 becomes 64 it is set back to 80, while
  // 112 stays.
  if (static_cast<int>(SendMessageW(m_hList, LVM_GETCOLUMNWIDTH, 0, 0)) < before) {
    SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(before, 0));
  }
}

void CPanelDlg::ClearSettingsList() {
  if (m_hList == nullptr) return;
  // The items go before FillSettingsList frees their rows, so no item is left with the address of
  // a freed row.
  SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  FillSettingsList();
  ApplyListLook();
}

// ---- the row operations ----

void CPanelDlg::UpdatePaperSource(const char* name) {
  SetRowValue(IsRightToLeftLanguage(Primary(m_wUILang)) ? 123 : 114, Wide(name), kMarkWhenChanged);
}

void CPanelDlg::UpdateDestination(int outputBin) {
  if (m_pPrinterData == nullptr || outputBin < 0 || outputBin >= m_pPrinterData->GetModelRecordCount(MDT_OUTPUT_BIN)) return;
  SetRowValue(6103, OutputBinName(outputBin), kMarkWhenChanged);
}

void CPanelDlg::UpdateColor(int colorMode) { SetRowValue(6410, ColorText(colorMode), kMarkWhenReplaced); }

void CPanelDlg::UpdateOrientation(int orientation, bool mark) {
  SetRowValue(6110, OrientationText(orientation), mark ? kMarkWhenReplaced : kMarkNever);
}

void CPanelDlg::UpdateCopies(int copies, bool mark) {
  // Right after a profile was applied its row keeps the mark.
  SetRowValue(6120, Decimal(copies), mark && !m_bProfileApplied ? kMarkWhenReplaced : kMarkNever);
}

void CPanelDlg::UpdateN_Up(int pagesPerSheet) {
  SetRowValue(Primary(m_wUILang) == 17 ? 6210 : 6211, pagesPerSheet == 1 ? Text(2702) : Decimal(pagesPerSheet),
              kMarkWhenChanged);
}

// A layout with a zero half also counts as off: 0x00030000 has three rows but no columns.
void CPanelDlg::UpdatePoster(DWORD tileLayout) {
  m_dwPosterLayout = tileLayout;
  std::u16string value;
  if (tileLayout == kPosterOff || (tileLayout & 0xFFFFu) == 0 || (tileLayout >> 16) == 0) {
    value = Text(2702);
    m_bPosterMode = false;
  } else {
    value = PosterText(tileLayout, true);
  }
  SetRowValue(6220, value, kMarkWhenChanged);
}

void CPanelDlg::UpdateScaling(const char* text) { SetRowValue(4316, Wide(text), kMarkWhenChanged); }

void CPanelDlg::UpdateDuplex(int binding, bool mark) {
  SetRowValue(6130, DuplexText(binding), mark ? kMarkWhenReplaced : kMarkNever);
}

// Takes the edge from the caller but the on bit and the orientation from the private section, so
// the section has to be up to date before the call.
void CPanelDlg::UpdateFeedEdge(int edge) {
  const WORD word = m_pPrivate != nullptr ? m_pPrivate->finishingEdge : 0;
  const bool on = (word & (1u << 9)) != 0 && qv::devmode::HasBaseFeature(BaseDlg::m_pBaseFeatures, "FeedingEdgeSupport");
  SetRowValue(6340, on ? FeedEdgeText(edge, (word >> 10) & 3) : Text(2702), kMarkWhenChanged);
}

// The position alone does not decide the text: StapleText also reads the on bit and the feeding
// edge from the panel's private section.
void CPanelDlg::UpdateStaple(int position) { SetRowValue(455, StapleText(m_pPrivate, position), kMarkWhenChanged); }

void CPanelDlg::UpdatePunch(int code) {
  const WORD word = m_pPrivate != nullptr ? m_pPrivate->punch : 0;
  const bool on = (word & 0x8000u) != 0 && qv::devmode::HasBaseFeature(BaseDlg::m_pBaseFeatures, "PunchSupport");
  SetRowValue(2813, on ? PunchText(code, true) : Text(2702), kMarkWhenChanged);
}

// For callers that already have the name. It skips the punch unit and the on bit and marks the row
// on any change of text.
void CPanelDlg::UpdatePunch(const char* name) { SetRowValue(2813, Wide(name), kMarkWhenReplaced); }

void CPanelDlg::UpdatePunchInfoFromDevmode() {
  if (!qv::devmode::HasBaseFeature(BaseDlg::m_pBaseFeatures, "PunchSupport") || m_pPrivate == nullptr) return;
  // Writes directly, so there is no comparison and no mark. Without automatic text, code 0 on unit
  // kind 2 shows 460 and not 600.
  SetRowValueAt(FindRow(2813), PunchText(m_pPrivate->punch & 0x3FFF, false), false);
}

// Reads position, on bit and feeding edge from the section it is given, which need not be the
// panel's own.
void CPanelDlg::UpdateStapleRow(const MAIN_PRIVATE_DATA* pSection) {
  if (pSection == nullptr) return;
  SetRowValue(455, StapleText(pSection, pSection->staple & 0xFF), kMarkNever);
}

void CPanelDlg::UpdateFeedEdgeRow(int edge, int orientationMode) {
  SetRowValue(6340, FeedEdgeText(edge, orientationMode == 1 ? 1 : 2), kMarkNever);
}

// A negative code means no punching.
void CPanelDlg::UpdatePunchRow(int code) { SetRowValue(2813, code < 0 ? Text(2702) : PunchText(code, true), kMarkNever); }
