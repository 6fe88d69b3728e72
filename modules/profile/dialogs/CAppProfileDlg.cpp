/*
 * Links application executables to printing profiles through two nested modal dialogs.
 * CAppProfileDlg reads the profiles and the stored links, shows the links as rows and lends its
 * m_links to CAppProfileAddEditDlg, which adds or replaces one link there when it ends with OK.
 * The manager then rebuilds its rows from m_links, and the printer data is written only when the
 * manager itself ends with OK, so its Cancel drops all link changes. Rows are read back as text to
 * find the link to edit or delete, so the column order (application, executable, profile,
 * description) is part of the logic.
 */
#include "CAppProfileDlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ApiControlSetProfil.h"
#include "CApiPrinterData.h"
#include "CIDTrkPsdConfDlg.h"
#include "JWPROFQVP.h"
#include "main_private_data.h"
#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "printer_setup.h"
#include "printerdata/SettingsUnlock.h"

namespace profdlg {
namespace {

using qv::profile::FieldText;

constexpr int kAdd = 106, kDelete = 107, kEdit = 108;
constexpr int kNameEdit = 1508, kExeEdit = 1061, kBrowse = 1016, kLockBox = 1338;
constexpr int kNameLabel = 5104, kExeLabel = 5105;
constexpr WORD kFactoryText = PROFILE_DEFAULT_TEXT, kFactoryDescription = PROFILE_DEFAULT_DESCRIPTION;
constexpr DWORD kLinkMax = APP_LINK_MAX;

constexpr CONTROL_TEXT kManageTexts[] = {{1069, 3511}, {kAdd, 1752}, {kEdit, 1754},
                                         {kDelete, 956}, {IDOK, 915}, {IDCANCEL, 916}};
constexpr CONTROL_TEXT kLinkTexts[] = {{kNameLabel, 3512}, {kExeLabel, 3513}, {kBrowse, 3527},
                                       {kLockBox, 3519}, {IDOK, 915},         {IDCANCEL, 916}};

void Enable(HWND hDlg, int id, bool on) {
  if (HWND w = GetDlgItem(hDlg, id)) EnableWindow(w, on ? TRUE : FALSE);
}

// A string_view need not end in a zero, so it is copied into a string before ToWide gets a plain
// pointer. The buffer has one unit for each byte plus a terminator.
std::u16string Wide(const BaseDlg& dlg, std::string_view text) {
  std::vector<WCHAR> out(text.size() + 1, 0);
  std::string copy(text);
  dlg.ToWide(out.data(), out.size(), copy.c_str());
  return std::u16string(out.data());
}

std::string Narrow(const BaseDlg& dlg, const WCHAR* text) {
  char out[kLongTextChars] = {};
  dlg.ToNarrow(out, sizeof out, text);
  return out;
}

// LoadText fills both forms and the narrow one is returned, so callers that fill a control pass
// the result through Wide.
std::string Text(BaseDlg& dlg, WORD id) {
  WCHAR wide[kTextChars] = {};
  char narrow[kTextChars] = {};
  dlg.LoadText(id, wide, narrow);
  return narrow;
}

// A column at least as wide as its title needs: the header sets its text 6 pixels in on either
// side, with the list's font.
void InsertColumn(HWND list, int index, const std::u16string& title, int width) {
  std::u16string t = title;
  if (HDC dc = GetDC(list)) {
    // The title is measured with the list's current font, so WM_SETFONT must reach the list before
    // its columns are inserted. The old font goes back before the device context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    // The 14 covers both margins and leaves 2 pixels over. A title 120 pixels wide needs 134,
    // which widens a column of 100 but not one of 200.
    if (GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &size)) width = std::max<int>(width, size.cx + 14);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(list, dc);
  }
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  c.cx = width;
  c.pszText = t.data();
  c.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c));
}

// Column 0 creates the row and the other columns fill an existing one, so each row must start with
// column 0 and rows must come in rising order.
void SetCell(HWND list, int row, int column, const std::u16string& text) {
  std::u16string t = text;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = t.data();
  if (column == 0) {
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  } else {
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

std::u16string CellText(HWND list, int row, int column) {
  WCHAR buffer[kTextChars] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = kTextChars;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return std::u16string(buffer);
}

// Sets both states because FocusedSelectedRow looks for a row that has both.
void SelectRow(HWND list, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Starting at -1 includes row 0 in the search; the result is -1 when no row is both selected and
// focused.
int FocusedSelectedRow(HWND list) {
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED | LVNI_FOCUSED));
}

// Tells whether the host process is Explorer, by searching its whole path. Characters outside
// ASCII become '?', which keeps tolower within its range. A failed call gives length 0 and so the
// answer false.
bool PathHasExplorer() {
  WCHAR path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::string lower;
  for (DWORD i = 0; i < n && i < MAX_PATH; ++i) {
    lower.push_back(path[i] < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(path[i]))) : '?');
  }
  return lower.find("explorer.exe") != std::string::npos;
}

}  // namespace

// Serves both dialogs. An empty profile list counts as failure, since a link needs a profile to
// point to. The output is cleared first, so an early return leaves no entries of an earlier read.
bool ReadProfileEntries(CApiCtrlSetCollection* pCollection, HANDLE hPrinter, std::vector<PROFILE_ENTRY>& out) {
  out.clear();
  CApiPrinterData* pd = pCollection != nullptr ? pCollection->GetPrinterData() : nullptr;
  if (pd == nullptr) return false;
  JWPROFQVP store(nullptr, pd->GetFullPrinterName(), hPrinter, pCollection);
  return store.ReadProfileList(out) && !out.empty();
}

// ---- Manage Application-based Profiles ---------------------------------------------------

INT_PTR CAppProfileDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection,
                                HANDLE hPrinter) {
  Init(hOwner, pMain, pCollection);
  m_hPrinter = hPrinter;
  CApiPrinterData* pd = PrinterData();
  if (pd != nullptr && pd->GetFullPrinterName() != nullptr) m_printerName = pd->GetFullPrinterName();
  // A run that ends without passing the OK handler reports 0.
  m_nResult = 0;
  const INT_PTR r = ModalRun<CAppProfileDlg>::Run(this, m_hResModule, RightToLeft() ? 11194 : 393, hOwner);
  // A negative value means the dialog could not run and is passed on; otherwise the result is 1
  // for OK and 0 for Cancel.
  return r < 0 ? r : m_nResult;
}

bool CAppProfileDlg::AppLinkLockOn() const { return IsProfileLockOn(m_pSetup, PROFILE_LOCK_APPLINK); }

// Changes the list in memory; SaveLinks is what makes it permanent.
void CAppProfileDlg::AddLink(std::string_view appName, std::string_view exeName, std::string_view description,
                             std::string_view profileName, DWORD profileId, BYTE lockSettings) {
  m_links.Insert(qv::profile::MakeAppLink(appName, exeName, description, profileName, profileId, lockSettings));
}

bool CAppProfileDlg::LoadLinks() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  std::vector<APP_PROFILE_LINK> stored;
  const qv::profile::StoredLinks r = qv::profile::ReadStoredAppLinks(*pd, stored);
  // The unreadable case is kept apart from other failures because the OK handler must not
  // overwrite links it could not read. Any other result still allows saving.
  m_bLinksUnreadable = r == qv::profile::StoredLinks::kUnreadable;
  for (const APP_PROFILE_LINK& l : stored) m_links.Insert(l);
  return r == qv::profile::StoredLinks::kRead;
}

// Writes the complete list, so links deleted in the dialog are left out of what is stored.
bool CAppProfileDlg::SaveLinks() {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr && qv::profile::WriteStoredAppLinks(*pd, m_links.Links());
}

// Expects an empty list control, as rows are numbered from 0. Profile number 0 is the factory
// profile: its name and description come from the text resources and not from the link.
void CAppProfileDlg::FillList() {
  const std::u16string factory = Wide(*this, Text(*this, kFactoryText));
  const std::u16string factoryDescription = Wide(*this, Text(*this, kFactoryDescription));
  int row = 0;
  for (const APP_PROFILE_LINK& l : m_links.Links()) {
    SetCell(m_hList, row, 0, Wide(*this, FieldText(l.szAppName)));
    SetCell(m_hList, row, 1, Wide(*this, FieldText(l.szExeName)));
    SetCell(m_hList, row, 2, l.dwProfileId == 0 ? factory : Wide(*this, FieldText(l.szProfileName)));
    SetCell(m_hList, row, 3, l.dwProfileId == 0 ? factoryDescription : Wide(*this, FieldText(l.szDescription)));
    ++row;
  }
}

// Recomputed after each change of the list or the lock, so Add goes off when the count reaches
// kLinkMax and returns after a deletion.
void CAppProfileDlg::SetAddState() {
  Enable(m_hDlg, kAdd, !m_bReadOnly && !AppLinkLockOn() && m_links.Count() < kLinkMax);
}

// Deleting the rows loses the selection, which is why the callers disable Edit and Delete
// afterwards.
void CAppProfileDlg::RefreshList() {
  SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  FillList();
  SetAddState();
}

// Returns what the row shows, converted back to narrow form, which for the factory profile is the
// resource text.
std::string CAppProfileDlg::ColumnText(int row, int column) const {
  const std::u16string text = CellText(m_hList, row, column);
  return Narrow(*this, text.c_str());
}

void CAppProfileDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  m_hList = GetDlgItem(hDlg, kLinkListId);
  SelectCodePage();
  WCHAR title[kLongTextChars] = {};
  const KEPT_TEXT titles[] = {{3510, title}};
  LocalizeControls(hDlg, kManageTexts, static_cast<int>(std::size(kManageTexts)), titles, 1);
  CApiPrinterData* pd = PrinterData();
  // Missing printer data counts as read-only, so nothing can be added or saved.
  m_bReadOnly = pd == nullptr || pd->IsPrinterDataReadOnly();
  // Until the profiles are known nothing may change: OK keeps the stored links.
  Enable(hDlg, kAdd, false);
  Enable(hDlg, kEdit, false);
  Enable(hDlg, kDelete, false);
  // Without profiles the list gets no columns or rows, and the three buttons stay disabled.
  m_bProfilesRead = ReadProfileEntries(m_pCollection, m_hPrinter, m_profiles);
  if (m_bProfilesRead) {
    LoadLinks();
    // The font comes before the columns because InsertColumn measures with it.
    SendMessageW(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(ListFont(hDlg)), TRUE);
    SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    InsertColumn(m_hList, 0, Wide(*this, Text(*this, 3512)), 100);
    InsertColumn(m_hList, 1, Wide(*this, Text(*this, 3513)), 100);
    InsertColumn(m_hList, 2, Wide(*this, Text(*this, 11)), 100);
    InsertColumn(m_hList, 3, Wide(*this, Text(*this, 928)), 200);
    FillList();
    SendMessageW(hDlg, DM_SETDEFID, IDOK, 0);
    // Read-only data leaves Cancel as the way out; the OK handler tests the same flag again before
    // it saves.
    if (m_bReadOnly) Enable(hDlg, IDOK, false);
    SetAddState();
  }
  ReLayOutDlgControls(hDlg, 393);
  ShowWindow(hDlg, SW_SHOW);
  m_bNotExplorer = !PathHasExplorer();
  m_bPasswordSet = qv::printerdata::HasSettingsPassword(pd);
  // The button appears when there is a password to ask for and the link lock is set. The null test
  // here also protects CreateUnlockButton, which uses m_pSetup unchecked.
  if (m_bPasswordSet && m_pSetup != nullptr && (m_pSetup->lockFlags & PROFILE_LOCK_APPLINK) != 0) CreateUnlockButton();
}

// Places the button at a fixed point in the dialog and gives it the size of Cancel.
void CAppProfileDlg::CreateUnlockButton() {
  HWND cancel = GetDlgItem(m_hDlg, IDCANCEL);
  RECT r{};
  if (cancel != nullptr) GetWindowRect(cancel, &r);
  int x = 283, y = 244;
  int width = r.right - r.left, height = r.bottom - r.top;
  int wider = 0;
  // Some languages need a wider button. It grows to the left because x falls by as much as the
  // width rises: for 25, x goes from 283 to 253 and a width of 75 becomes 105, so the right edge
  // stays at 358.
  switch (m_wUILang) {
    case 22: wider = 10; break;
    case 19: wider = 15; break;
    case 18: case 8: wider = 20; break;
    case 25: wider = 30; break;
    default: break;
  }
  x -= wider;
  width += wider;
  // The mirrored languages Arabic (1) and Hebrew (13) have their own position: x is 183, y is 245
  // and the width is 30 more than that of Cancel.
  if (m_wUILang == 1 || m_wUILang == 13) {
    width += 30;
    x -= 100;
    y += 1;
  }
  WCHAR text[kTextChars] = {};
  char narrow[kTextChars] = {};
  LoadText(8034, text, narrow);
  m_hUnlock = CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, y, width,
                              height, m_hDlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kUnlockButtonId)), nullptr,
                              nullptr);
  if (m_hUnlock != nullptr) SendMessageW(m_hUnlock, WM_SETFONT, reinterpret_cast<WPARAM>(ListFont(m_hDlg)), TRUE);
  // The link lock flag counts only together with PROFILE_LOCK_ACTIVE, so without the latter the
  // new button is removed again.
  if ((m_pSetup->lockFlags & PROFILE_LOCK_ACTIVE) == 0 && m_hUnlock != nullptr) {
    DestroyWindow(m_hUnlock);
    m_hUnlock = nullptr;
  }
}

// Returns true on each path, also when the password was refused; the change shows in the lock
// flags and not in the result.
bool CAppProfileDlg::OnUnlock(HWND) {
  if (!m_bPasswordSet) return true;
  CApiPrinterData* pd = PrinterData();
  CIDTrkPsdConfDlg password;
  // The password dialog compares the typed text with the stored password (and says when it
  // does not match); an answer of 1 is a match.
  if (password.DoModal(m_hDlg, m_pMain, m_pCollection) != 1) return true;
  if (m_pSetup != nullptr) {
    // Writing through a volatile pointer keeps the compiler from dropping the clearing as a store
    // nobody reads.
    volatile char* typed = m_pSetup->szLockPasswordEntered;
    for (size_t i = 0; i < sizeof m_pSetup->szLockPasswordEntered; ++i) typed[i] = 0;
  }
  if (m_hUnlock != nullptr) {
    DestroyWindow(m_hUnlock);
    m_hUnlock = nullptr;
  }
  if (m_bNotExplorer && m_pMain != nullptr) m_pMain->lockOpened = 1;
  if (m_pSetup != nullptr) {
    // In memory only: the administrator's stored locks change only in the administrator
    // settings.
    DWORD off = PROFILE_LOCK_ACTIVE | PROFILE_LOCK_LEANTONE | PROFILE_LOCK_DUPLEX | PROFILE_LOCK_NUP |
                PROFILE_LOCK_JOBTAB | PROFILE_LOCK_APPLINK | PROFILE_LOCK_SECURITY;
    // Inside Explorer the black-and-white lock stays on.
    if (m_bNotExplorer) off |= PROFILE_LOCK_BLACKNWHITE;
    m_pSetup->lockFlags &= ~off;
    m_pSetup->guiLock &= ~0x2u;
  }
  (void)pd;
  // Add is judged anew now that the link lock flag is off; Edit and Delete follow at the next
  // selection change.
  SetAddState();
  return true;
}

// Edit needs exactly one row and Delete at least one. With the link lock set both stay off, while
// a missing setup block counts as unlocked.
void CAppProfileDlg::OnSelectionChange() {
  const int selected = static_cast<int>(SendMessageW(m_hList, LVM_GETSELECTEDCOUNT, 0, 0));
  const bool choosing = m_pSetup == nullptr || (m_pSetup->lockFlags & PROFILE_LOCK_APPLINK) == 0;
  Enable(m_hDlg, kEdit, choosing && selected == 1);
  Enable(m_hDlg, kDelete, choosing && selected >= 1);
}

// Reached from the Edit button and from a double-click, which can also land where no row is; that
// case ends at the row test. The list is rebuilt whatever the second dialog answers.
void CAppProfileDlg::OnEdit() {
  const int row = FocusedSelectedRow(m_hList);
  if (row < 0) return;
  const std::string app = ColumnText(row, 0), exe = ColumnText(row, 1), profile = ColumnText(row, 2);
  CAppProfileAddEditDlg dlg(1, app, exe, profile, FindLockFlag(exe));
  dlg.DoModal(m_hDlg, m_pMain, m_pCollection, m_hPrinter, m_printerName, &m_links);
  RefreshList();
  Enable(m_hDlg, kEdit, false);
  Enable(m_hDlg, kDelete, false);
}

void CAppProfileDlg::OnDelete() {
  if (MessageBoxById(m_hDlg, 3524, 3510, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  // The executable names are gathered first and serve as keys, so removing links does not depend
  // on row numbers.
  std::vector<std::string> names;
  // Each search starts after the row given, and -1 starts at the top. With rows 1 and 3 selected,
  // row runs 1, 3 and then -1, which ends the loop.
  for (int row = -1; (row = static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                            LVNI_SELECTED))) >= 0;) {
    names.push_back(ColumnText(row, 1));
  }
  for (const std::string& n : names) m_links.RemoveByExe(n);
  RefreshList();
  Enable(m_hDlg, kEdit, false);
  Enable(m_hDlg, kDelete, false);
}

bool CAppProfileDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer) {
  *pAnswer = TRUE;
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The result is 1 for OK even when the conditions below prevent saving.
          m_nResult = 1;
          // Links are stored only when the profiles and the stored links were read: an
          // empty list in their place would lose them.
          if (m_bProfilesRead && !m_bLinksUnreadable && !m_bReadOnly) SaveLinks();
          EndDialog(hDlg, 1);
          return true;
        case IDCANCEL:
          m_nResult = 0;
          EndDialog(hDlg, 0);
          return true;
        case kAdd: {
          CAppProfileAddEditDlg dlg(0, "", "", "", 0);
          // The second dialog works directly on m_links, so the rows are rebuilt without asking
          // for its result.
          dlg.DoModal(hDlg, m_pMain, m_pCollection, m_hPrinter, m_printerName, &m_links);
          RefreshList();
          Enable(hDlg, kEdit, false);
          Enable(hDlg, kDelete, false);
          return true;
        }
        case kEdit: OnEdit(); return true;
        case kDelete: OnDelete(); return true;
        case kUnlockButtonId: OnUnlock(reinterpret_cast<HWND>(lParam)); return true;
        default: return false;
      }
    case WM_NOTIFY: {
      const auto* h = reinterpret_cast<const NMHDR*>(lParam);
      // With read-only data selection changes are ignored, so Edit and Delete keep the disabled
      // state from OnInitDialog and a double-click does nothing.
      if (h == nullptr || h->idFrom != kLinkListId || m_bReadOnly) return false;
      if (h->code == LVN_ITEMCHANGED) OnSelectionChange();
      if (h->code == NM_DBLCLK) OnEdit();
      return true;
    }
    case WM_HELP: CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 393); return true;
    default: return false;
  }
}

// ---- Add Profile Application Link ---------------------------------------------------------

CAppProfileAddEditDlg::CAppProfileAddEditDlg(int mode, std::string_view appName, std::string_view exeName,
                                             std::string_view profileName, int lockSettings)
    : m_mode(mode) {
  // Mode 1 edits a link and any other mode ignores the remaining arguments. The old values are
  // kept apart because the link must still be found after the user has changed the fields.
  if (mode == 1) {
    m_appName = m_oldAppName = std::string(appName);
    m_exeName = m_oldExeName = std::string(exeName);
    m_oldProfileName = std::string(profileName);
    m_bLock = lockSettings != 0 ? 1 : 0;
  }
}

INT_PTR CAppProfileAddEditDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection,
                                       HANDLE hPrinter, const std::u16string& printerName,
                                       qv::profile::AppLinkList* pLinks) {
  Init(hOwner, pMain, pCollection);
  m_hPrinter = hPrinter;
  m_printerName = printerName;
  // Borrowed from the caller, who must keep the list alive until this returns.
  m_pLinks = pLinks;
  m_nResult = 0;
  const INT_PTR r = ModalRun<CAppProfileAddEditDlg>::Run(this, m_hResModule, RightToLeft() ? 11195 : 394, hOwner);
  return r < 0 ? r : m_nResult;
}

// The listed languages get 15 characters, which at two bytes each make 30 and stay within the 31
// bytes that single-byte text may use.
int CAppProfileAddEditDlg::Limit() const {
  return (m_wUILang == 17 || m_wUILang == 18 || m_wUILang == 192 || m_wUILang == 193) ? 15 : 31;
}

void CAppProfileAddEditDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  m_hList = GetDlgItem(hDlg, kLinkListId);
  SelectCodePage();
  WCHAR title[kLongTextChars] = {};
  const KEPT_TEXT titles[] = {{static_cast<WORD>(m_mode == 0 ? 3522 : 3523), title}};
  LocalizeControls(hDlg, kLinkTexts, static_cast<int>(std::size(kLinkTexts)), titles, 1);
  SendMessageW(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(ListFont(hDlg)), TRUE);
  SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  Enable(hDlg, IDOK, false);
  if (ReadProfileEntries(m_pCollection, m_hPrinter, m_profiles)) {
    InsertColumn(m_hList, 0, Wide(*this, Text(*this, 11)), 100);
    InsertColumn(m_hList, 1, Wide(*this, Text(*this, 928)), 200);
    const std::u16string factory = Wide(*this, Text(*this, kFactoryText));
    const std::u16string factoryDescription = Wide(*this, Text(*this, kFactoryDescription));
    int row = 0;
    // Rows are added in the order of m_profiles, so a row number is also an index into that
    // vector; the search for the factory profile below depends on it.
    for (const PROFILE_ENTRY& e : m_profiles) {
      SetCell(m_hList, row, 0, e.dwProfileId == 0 ? factory : Wide(*this, FieldText(e.szName)));
      SetCell(m_hList, row, 1, e.dwProfileId == 0 ? factoryDescription : Wide(*this, FieldText(e.szDescription)));
      ++row;
    }
    SendDlgItemMessageW(hDlg, kNameEdit, EM_LIMITTEXT, static_cast<WPARAM>(Limit()), 0);
    SendDlgItemMessageW(hDlg, kExeEdit, EM_LIMITTEXT, static_cast<WPARAM>(Limit()), 0);
    if (m_mode == 1) {
      SetDlgItemTextW(hDlg, kNameEdit, Wide(*this, m_oldAppName).c_str());
      SetDlgItemTextW(hDlg, kExeEdit, Wide(*this, m_oldExeName).c_str());
      CheckDlgButton(hDlg, kLockBox, m_bLock ? BST_CHECKED : BST_UNCHECKED);
      SendMessageW(hDlg, DM_SETDEFID, IDOK, 0);
      int found = -1;
      for (int i = 0; i < row; ++i) {
        // The comparison uses the shown text, as OnEdit passes what the manager's row showed. This
        // finds the factory profile by its resource text too.
        if (Narrow(*this, CellText(m_hList, i, 0).c_str()) == m_oldProfileName) {
          found = i;
          break;
        }
      }
      // When the link's profile no longer exists, the first row is selected instead.
      SelectRow(m_hList, found >= 0 ? found : 0);
      m_bReplace = found >= 0;
      SetFocus(GetDlgItem(hDlg, kNameEdit));
      OnProfileSelected();
      ReadEdits();
      Enable(hDlg, IDOK, true);
    } else {
      // A new link starts with the factory profile selected. Cancel is the default button, since
      // OK stays disabled until both fields are acceptable.
      for (int i = 0; i < row; ++i) {
        if (m_profiles[static_cast<size_t>(i)].dwProfileId == 0) {
          SelectRow(m_hList, i);
          break;
        }
      }
      OnProfileSelected();
      SetFocus(GetDlgItem(hDlg, kNameEdit));
      SendMessageW(hDlg, DM_SETDEFID, IDCANCEL, 0);
    }
  }
  // Comes after the code that enables OK, so that the lock has the last word.
  if (IsProfileLockOn(m_pSetup, PROFILE_LOCK_APPLINK)) {
    for (int id : {kNameLabel, kExeLabel, kNameEdit, kExeEdit, kBrowse, kLockBox, static_cast<int>(IDOK)}) {
      Enable(hDlg, id, false);
    }
  }
  // The box is hidden and disabled in both modes, so an edited link keeps the lock value it came
  // with.
  ShowWindow(GetDlgItem(hDlg, kLockBox), SW_HIDE);
  Enable(hDlg, kLockBox, false);
  ReLayOutDlgControls(hDlg, 394);
  ShowWindow(hDlg, SW_SHOW);
}

void CAppProfileAddEditDlg::ReadEdits() {
  WCHAR text[kTextChars] = {};
  GetDlgItemTextW(m_hDlg, kNameEdit, text, kTextChars);
  m_appName = Narrow(*this, text);
  GetDlgItemTextW(m_hDlg, kExeEdit, text, kTextChars);
  m_exeName = Narrow(*this, text);
}

void CAppProfileAddEditDlg::UpdateOk() {
  // Under the lock OK was disabled by OnInitDialog, and a change of text must not enable it again.
  if (IsProfileLockOn(m_pSetup, PROFILE_LOCK_APPLINK)) return;
  Enable(m_hDlg, IDOK, !m_appName.empty() && qv::profile::IsLinkExeName(m_exeName));
}

void CAppProfileAddEditDlg::OnProfileSelected() {
  const int row = FocusedSelectedRow(m_hList);
  // The list also notifies when a row loses its selection; with no row selected and focused, the
  // earlier choice is kept.
  if (row < 0) return;
  m_profileName = Narrow(*this, CellText(m_hList, row, 0).c_str());
  m_description = Narrow(*this, CellText(m_hList, row, 1).c_str());
  // The factory row shows resource text that need not match any stored name, so it is recognised
  // by that text and given number 0.
  if (qv::profile::EqualNoCase(m_profileName, Text(*this, kFactoryText))) {
    m_profileId = 0;
    return;
  }
  for (const PROFILE_ENTRY& e : m_profiles) {
    if (FieldText(e.szName) == m_profileName) m_profileId = e.dwProfileId;
  }
}

void CAppProfileAddEditDlg::OnBrowse() {
  WCHAR file[MAX_PATH] = {};
  WCHAR title[kTextChars] = {};
  char narrow[kTextChars] = {};
  LoadText(3510, title, narrow);
  // "Filename (*.exe)\0*.exe\0All files (*.*)\0*.*\0\0"
  std::u16string filter = Wide(*this, Text(*this, 3513));
  // The zeros between the filter parts are appended one by one, because appending a literal would
  // stop at the first zero.
  filter.push_back(0);
  filter += u"*.exe";
  filter.push_back(0);
  filter += Wide(*this, Text(*this, 1720)) + u" (*.*)";
  filter.push_back(0);
  filter += u"*.*";
  filter.push_back(0);
  // The extra zero is the empty string that ends the whole filter list.
  filter.push_back(0);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_hDlg;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = u"C:\\";
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = u"*.exe";
  ofn.Flags = OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  // Also false when the user cancels, and then the fields stay as they were.
  if (!GetOpenFileNameW(&ofn)) return;
  std::u16string path(file);
  const size_t slash = path.find_last_of(u'\\');
  // A link holds the bare file name: C:\Apps\edit.exe becomes edit.exe.
  const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  SetDlgItemTextW(m_hDlg, kExeEdit, name.c_str());
  ReadEdits();
  UpdateOk();
}

void CAppProfileAddEditDlg::OnOk() {
  ReadEdits();
  if (!m_appName.empty() && qv::profile::IsLinkExeName(m_exeName) && m_pLinks != nullptr) {
    // The search ignores case. When editing, a new spelling of the link's own name passes, so
    // calc.exe may become CALC.EXE, but the name of another link is refused and the dialog stays
    // open.
    if (m_pLinks->FindExeNoCase(m_exeName) != nullptr) {
      if (m_mode == 1) {
        if (!qv::profile::EqualNoCase(m_exeName, m_oldExeName)) {
          MessageBoxById(m_hDlg, 3525, 3523, MB_OK | MB_ICONWARNING);
          return;
        }
      } else {
        // A new link may take over an executable that is already linked if the user agrees;
        // refusing closes the dialog with result 0.
        if (MessageBoxById(m_hDlg, 3526, 3522, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
          m_nResult = 0;
          EndDialog(m_hDlg, 0);
          return;
        }
        m_bReplace = true;
      }
    }
  } else {
    return;  // OK stays disabled for these; a key press does nothing either
  }
  m_nResult = 1;
  // The list is changed before the dialog ends, so the manager finds it complete when DoModal
  // returns. Cancel does not come this way and leaves the list alone.
  OnClosed();
  EndDialog(m_hDlg, 1);
}

// Removes the earlier link before it inserts the new one, so that the executable is not left with
// both.
void CAppProfileAddEditDlg::OnClosed() {
  if (m_pLinks == nullptr) return;
  if (m_mode == 1) {
    // An edited link replaces the one it was, also when its profile is gone from the list.
    m_pLinks->RemoveByExe(m_oldExeName);
  } else if (m_bReplace) {
    if (const APP_PROFILE_LINK* old = m_pLinks->FindExeNoCase(m_exeName)) {
      // The name is copied out first because old points into the list that RemoveByExe is about to
      // change. The copy also has the stored spelling, which may differ in case from what was
      // typed.
      const std::string exact(FieldText(old->szExeName));
      m_pLinks->RemoveByExe(exact);
    }
  }
  m_pLinks->Insert(qv::profile::MakeAppLink(m_appName, m_exeName, m_description, m_profileName, m_profileId, m_bLock));
}

bool CAppProfileAddEditDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer) {
  *pAnswer = TRUE;
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: OnOk(); return true;
        case IDCANCEL:
          m_nResult = 0;
          EndDialog(hDlg, 0);
          return true;
        case kBrowse: OnBrowse(); return true;
        case kLockBox: m_bLock = m_bLock ? 0 : 1; return true;
        case kNameEdit:
        case kExeEdit:
          // Runs for each notification of either box, so the members and the state of OK follow
          // the typing.
          ReadEdits();
          UpdateOk();
          return true;
        default: return false;
      }
    case WM_NOTIFY: {
      const auto* h = reinterpret_cast<const NMHDR*>(lParam);
      // Selecting a row stores its profile at once; OnOk reads just the two text boxes again.
      if (h != nullptr && h->idFrom == kLinkListId && h->code == LVN_ITEMCHANGED) OnProfileSelected();
      return true;
    }
    case WM_HELP: CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 394); return true;
    default: return false;
  }
}

}  // namespace profdlg
