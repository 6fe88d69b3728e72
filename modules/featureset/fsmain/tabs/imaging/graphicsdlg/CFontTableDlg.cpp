/*
 * Edits a printer's font substitutions through three list boxes and stores or removes the table
 * behind them. kTable is the working copy: its strings are the TrueType faces and its item data
 * the device font numbers, 0 for none. kRows shows the same entries as readable text under the
 * same indexes, and kDevices offers the device fonts by position. A choice in kDevices changes
 * kTable first and then the matching row; OK gathers kTable into m_table, which the static
 * StoreTable can write later without a dialog. Device numbers and list positions are different
 * scales, converted by PositionOf and DeviceAt.
 */
#include "CFontTableDlg.h"

#include <algorithm>
#include <new>
#include <string>

#include "DialogLists.h"
#include "GraphicsRules.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/registry.h"

using namespace qv::imaging;

// One pointer per thread, so that dialogs on different threads do not meet. DoModal clears it
// after the run, when the object may soon be gone.
thread_local CFontTableDlg* CFontTableDlg::s_pCurrent = nullptr;

namespace {

// LB_GETTEXTLEN does not count the closing null, hence one more element for LB_GETTEXT and the cut
// afterwards. An error (negative) and an empty item both give an empty string.
std::u16string ItemText(HWND hDlg, int id, int item) {
  const LRESULT n = SendDlgItemMessageW(hDlg, id, LB_GETTEXTLEN, WPARAM(item), 0);
  if (n <= 0) return {};
  std::u16string text(static_cast<size_t>(n) + 1, u'\0');
  SendDlgItemMessageW(hDlg, id, LB_GETTEXT, WPARAM(item), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return text;
}

// Removes "FontSub", the table of earlier driver versions, from the printer's machine key. The
// printer's name becomes one key name: a name that would reach another key is left alone.
void RemoveLegacyTable(CApiPrinterData* pd) {
  const WCHAR* wide = pd->GetPrinterName();
  if (wide == nullptr) return;
  // GetRegistryPrinterName rewrites this buffer in place. At most 259 characters are copied in,
  // and the zero fill closes the string.
  char name[600] = {};
  size_t n = 0;
  for (const WCHAR* p = wide; *p != 0 && n + 1 < 260; ++p) {
    if (*p >= 0x80) return;  // not a name this key was ever written under
    name[n++] = static_cast<char>(*p);
  }
  pd->GetRegistryPrinterName(name);
  const std::string key(name);
  // The check comes after the rewriting because this is the text that goes into the path. A
  // backslash would lead into a different key.
  if (key.empty() || key.find('\\') != std::string::npos || key == "." || key == "..") return;
  const std::string path = "System\\CurrentControlSet\\Control\\Print\\Printers\\" + key + "\\PrinterDriverData";
  HKEY h = nullptr;
  // A key that is absent or not writable ends the cleanup quietly; storing the new table does not
  // depend on it.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS) return;
  RegDeleteValueA(h, "FontSub");
  RegCloseKey(h);
}

}  // namespace

CFontTableDlg::~CFontTableDlg() {
  if (m_pList != nullptr) m_pList->FreeTables();
}

INT_PTR CFontTableDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  // A run ended with Cancel must not leave pairs of an earlier run in Table().
  m_bReady = false;
  m_table.clear();
  const INT_PTR answer = fsmain::ModalDialog<CFontTableDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

bool CFontTableDlg::StoreTable(CApiPrinterData* pd, const std::vector<FONT_SUB_ENTRY>& pairs) {
  if (pd == nullptr) return false;
  // The old value goes first, whether or not the write below succeeds.
  RemoveLegacyTable(pd);
  HDC dc = GetDC(nullptr);
  CFontSubList list;
  list.Attach(dc, pd);
  list.EnsureLoaded();
  const bool written = list.SetFontSubData(pairs.empty() ? nullptr : pairs.data(), static_cast<DWORD>(pairs.size())) == 0;
  list.FreeTables();
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  // With no pairs the answer is true whatever the write returned; only a failed write of actual
  // pairs gives false.
  return written || pairs.empty();
}

void CFontTableDlg::CreateDefaultTable(CApiPrinterData* pd) {
  if (pd == nullptr) return;
  HDC dc = GetDC(nullptr);
  CFontSubList list;
  list.Attach(dc, pd);
  list.Initialize(false);
  list.FreeTables();
  if (dc != nullptr) ReleaseDC(nullptr, dc);
}

// Position 0 stands for no device font, an unlisted one or a missing list, and all three read as
// "None". Positions count from 1 and the names from 0, so position 3 takes name 2.
std::u16string CFontTableDlg::DeviceName(WORD device) const {
  const int position = PositionOf(device);
  if (position <= 0) return m_none;
  return m_pList->GetDeviceFontNames()[position - 1];
}

// Turns a device font number into its place in kDevices, 0 when it has none. DeviceAt is the way
// back.
int CFontTableDlg::PositionOf(WORD device) const {
  const int* positions = m_pList != nullptr ? m_pList->GetDeviceFontPositions() : nullptr;
  if (positions == nullptr || device == 0) return 0;
  // The table of positions has one element per device font of the printer and the unused 0.
  int total = 0;
  // The positions are indexed by device number, and numbers can exceed the count of listed fonts.
  // With listed numbers 4, 2 and 7 the bound is 7, not 3, and device 9 gives 0 instead of a read
  // past the table.
  for (DWORD p = 1; p <= m_pList->GetDeviceFontCount(); ++p) total = std::max(total, m_pList->GetDeviceFontNumbers()[p]);
  if (device > total) return 0;
  return positions[device];
}

WORD CFontTableDlg::DeviceAt(int position) const {
  const int* numbers = m_pList != nullptr ? m_pList->GetDeviceFontNumbers() : nullptr;
  if (numbers == nullptr || position <= 0 || static_cast<DWORD>(position) > m_pList->GetDeviceFontCount()) return 0;
  return static_cast<WORD>(numbers[position]);
}

int CFontTableDlg::TextWidth(HWND hDlg, int id, const std::u16string& text) const {
  HWND list = GetDlgItem(hDlg, id);
  HDC dc = GetDC(list);
  // A width of 0 leaves the callers' running maximum as it was.
  if (dc == nullptr) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ReleaseDC(list, dc);
  return size.cx;
}

void CFontTableDlg::SetExtent(HWND hDlg, int id, int width) {
  // A list box scrolls sideways only as far as this extent. A negative width would turn into a
  // huge unsigned WPARAM, so it is raised to 0.
  SendDlgItemMessageW(hDlg, id, LB_SETHORIZONTALEXTENT, WPARAM(std::max(width, 0)), 0);
}

void CFontTableDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{IDOK, 915}, {IDCANCEL, 916}, {1585, 170}, {1554, 171}, {kReset, 5903}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  SetCaption(*this, hDlg, 105);
  m_none = DialogText(*this, 300);
  // DeviceName hands this text to the rows, so it has to be set before FillRows and must not be
  // blank.
  if (m_none.empty()) m_none = u"None";

  HDC dc = GetDC(hDlg);
  m_pList = std::make_unique<CFontSubList>();
  m_pList->Attach(dc, PrinterData());
  m_pList->EnsureLoaded();
  // A printer without a table opens with the default pairs; nothing is stored before OK.
  const bool stored = PrinterData() != nullptr && m_pList->HasStoredTable();
  DWORD count = 0;
  // The second argument asks for the default pairs, as Reset does.
  const FONT_SUB_ENTRY* entries = m_pList->GetFontSubData(&count, !stored);
  FillTable(hDlg, entries, count);
  if (dc != nullptr) ReleaseDC(hDlg, dc);

  SendDlgItemMessageW(hDlg, kDevices, LB_RESETCONTENT, 0, 0);
  int widest = TextWidth(hDlg, kDevices, m_none);
  // "None" goes in first to take index 0. The index is later used directly as a position, so the
  // list box must keep the order of insertion.
  SendDlgItemMessageW(hDlg, kDevices, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_none.c_str()));
  SendDlgItemMessageW(hDlg, kDevices, LB_SETITEMDATA, 0, 0);
  for (DWORD p = 1; p <= m_pList->GetDeviceFontCount(); ++p) {
    const std::u16string name = m_pList->GetDeviceFontNames()[p - 1];
    const LRESULT at = SendDlgItemMessageW(hDlg, kDevices, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at >= 0) SendDlgItemMessageW(hDlg, kDevices, LB_SETITEMDATA, WPARAM(at), LPARAM(p));
    widest = std::max(widest, TextWidth(hDlg, kDevices, name));
  }
  if (Font() != nullptr) SendDlgItemMessageW(hDlg, kDevices, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
  SetExtent(hDlg, kDevices, widest);
  // The device list must be full by now, because FillRows also selects an entry in it.
  FillRows(hDlg);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
  // Set last: until then OnCommand ignores OK, Cancel and selection changes, which would work on
  // half-filled lists.
  m_bReady = true;
}

// Lists every TrueType face, paired or not. If a face occurs twice in `entries`, the first pair
// wins; null entries leave all faces at "None".
void CFontTableDlg::FillTable(HWND hDlg, const FONT_SUB_ENTRY* entries, DWORD count) {
  SendDlgItemMessageW(hDlg, kTable, LB_RESETCONTENT, 0, 0);
  for (DWORD i = 0; i < m_pList->GetTrueTypeCount(); ++i) {
    const std::u16string face = m_pList->GetTrueTypeNames()[i];
    WORD device = 0;
    for (DWORD e = 0; entries != nullptr && e < count; ++e) {
      if (face == entries[e].szTrueType) {
        device = entries[e].wDeviceFont;
        break;
      }
    }
    // The pair is then dropped for good on OK, since CollectTable skips faces with device 0.
    if (PositionOf(device) == 0) device = 0;  // a device font the printer no longer lists
    const LRESULT at = SendDlgItemMessageW(hDlg, kTable, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
    if (at >= 0) SendDlgItemMessageW(hDlg, kTable, LB_SETITEMDATA, WPARAM(at), device);
  }
}

std::u16string CFontTableDlg::RowOf(HWND hDlg, int row) const {
  const WORD device = static_cast<WORD>(SendDlgItemMessageW(hDlg, kTable, LB_GETITEMDATA, WPARAM(row), 0));
  return SubstitutionRow(ItemText(hDlg, kTable, row), DeviceName(device));
}

// Rebuilds the visible rows from kTable, so FillTable has to run first.
void CFontTableDlg::FillRows(HWND hDlg) {
  SendDlgItemMessageW(hDlg, kRows, LB_RESETCONTENT, 0, 0);
  const LRESULT n = SendDlgItemMessageW(hDlg, kTable, LB_GETCOUNT, 0, 0);
  int widest = 0;
  for (LRESULT i = 0; i < n; ++i) {
    const std::u16string row = RowOf(hDlg, static_cast<int>(i));
    SendDlgItemMessageW(hDlg, kRows, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    widest = std::max(widest, TextWidth(hDlg, kRows, row));
  }
  if (Font() != nullptr) SendDlgItemMessageW(hDlg, kRows, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
  SetExtent(hDlg, kRows, widest);
  m_rowsWidth = widest;
  SendDlgItemMessageW(hDlg, kRows, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the device of row 0 is selected by hand. An empty
  // table selects "None".
  const WORD device = n > 0 ? static_cast<WORD>(SendDlgItemMessageW(hDlg, kTable, LB_GETITEMDATA, 0, 0)) : 0;
  SendDlgItemMessageW(hDlg, kDevices, LB_SETCURSEL, WPARAM(PositionOf(device)), 0);
}

bool CFontTableDlg::CollectTable(HWND hDlg) {
  try {
    // Built aside and moved at the end, so m_table holds either the whole table or, after a failed
    // allocation, nothing.
    std::vector<FONT_SUB_ENTRY> table;
    const LRESULT n = SendDlgItemMessageW(hDlg, kTable, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      const WORD device = static_cast<WORD>(SendDlgItemMessageW(hDlg, kTable, LB_GETITEMDATA, WPARAM(i), 0));
      if (device == 0) continue;
      FONT_SUB_ENTRY e{};
      const std::u16string face = ItemText(hDlg, kTable, static_cast<int>(i));
      // copy() adds no closing null. The entry starts zeroed and the last character is left free,
      // so a face that is too long is cut but still terminated.
      face.copy(e.szTrueType, CFontSubList::kNameChars - 1);
      e.wDeviceFont = device;
      table.push_back(e);
    }
    m_table = std::move(table);
    return true;
  } catch (const std::bad_alloc&) {
    m_table.clear();
    return false;
  }
}

void CFontTableDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      if (!m_bReady) return;
      // Without room for the table the dialog ends as cancelled: nothing half-built is handed on.
      EndDialog(hDlg, CollectTable(hDlg) ? 1 : 0);
      return;
    case IDCANCEL:
      if (!m_bReady) return;
      EndDialog(hDlg, 0);
      return;
    case kReset: {
      if (code != BN_CLICKED || m_pList == nullptr) return;
      DWORD count = 0;
      const FONT_SUB_ENTRY* entries = m_pList->GetFontSubData(&count, true);
      // Overwrites the edits made so far, in the list boxes only; Cancel still leaves the
      // printer's table as it was.
      FillTable(hDlg, entries, count);
      FillRows(hDlg);
      return;
    }
    case kDevices: {
      if (!m_bReady || code != LBN_SELCHANGE) return;
      const LRESULT row = SendDlgItemMessageW(hDlg, kRows, LB_GETCURSEL, 0, 0);
      const LRESULT position = SendDlgItemMessageW(hDlg, kDevices, LB_GETCURSEL, 0, 0);
      if (row < 0 || position < 0) return;
      // The item data must change before RowOf, which reads the device back from kTable to compose
      // the text.
      SendDlgItemMessageW(hDlg, kTable, LB_SETITEMDATA, WPARAM(row), DeviceAt(static_cast<int>(position)));
      const std::u16string text = RowOf(hDlg, static_cast<int>(row));
      // A list box cannot change an item's text, so the row is deleted and inserted again at the
      // same index. This loses the selection, which is set again for the next choice.
      SendDlgItemMessageW(hDlg, kRows, LB_DELETESTRING, WPARAM(row), 0);
      SendDlgItemMessageW(hDlg, kRows, LB_INSERTSTRING, WPARAM(row), reinterpret_cast<LPARAM>(text.c_str()));
      SendDlgItemMessageW(hDlg, kRows, LB_SETCURSEL, WPARAM(row), 0);
      // The rows keep the widest width so that no row is cut.
      m_rowsWidth = std::max(m_rowsWidth, TextWidth(hDlg, kRows, text));
      SetExtent(hDlg, kRows, m_rowsWidth);
      return;
    }
    case kRows: {
      if (!m_bReady || code != LBN_SELCHANGE) return;
      const LRESULT row = SendDlgItemMessageW(hDlg, kRows, LB_GETCURSEL, 0, 0);
      if (row < 0) return;
      const WORD device = static_cast<WORD>(SendDlgItemMessageW(hDlg, kTable, LB_GETITEMDATA, WPARAM(row), 0));
      // Shows the font of the newly selected row. The call sends no LBN_SELCHANGE, so the kDevices
      // case does not run and nothing is rewritten.
      SendDlgItemMessageW(hDlg, kDevices, LB_SETCURSEL, WPARAM(PositionOf(device)), 0);
      return;
    }
    default: return;
  }
}
