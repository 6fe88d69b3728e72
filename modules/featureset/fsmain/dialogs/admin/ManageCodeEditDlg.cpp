/*
 * Takes one account ID and its description from the caller's two buffers and writes them back on
 * OK. OnInitDialog sets the limits, fills the boxes in edit mode and sets the OK button; OnCommand
 * then routes every change to a handler that repairs its box at once. m_szLastId carries the last
 * accepted digits from one change to the next. Setting a box from code raises the same
 * notification as typing, so those writes run under a guard flag. OnOk reads both boxes afresh.
 */
#include "ManageCodeEditDlg.h"

#include <cstring>
#include <iterator>
#include <string>

#include "AdminRules.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {

constexpr int kIdBox = 1508;
constexpr int kDescriptionBox = 1061;
// Counts bytes of the narrow text, not characters; 31 and a terminator fit the caller's buffer of
// 33.
constexpr size_t kDescriptionBytes = 31;
constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{1778, 925}, {1779, 926}, {IDOK, 915}, {IDCANCEL, 916}};

std::string ReadId(HWND hDlg, int most) {
  char text[32] = {};
  const UINT n = GetDlgItemTextA(hDlg, kIdBox, text, static_cast<int>(sizeof text));
  return std::string(text, std::min<size_t>(n, static_cast<size_t>(most)));
}

// Zeroes the whole buffer first, so no tail of a longer earlier text remains and the last byte is
// a terminator. size must be at least 1.
void CopyText(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

thread_local ManageCodeEditDlg* ManageCodeEditDlg::s_pCurrent = nullptr;

ManageCodeEditDlg::ManageCodeEditDlg(int mode, char* pAccountId, char* pDescription)
    : m_nMode(mode), m_pAccountId(pAccountId), m_pDescription(pDescription) {
  if (mode != 0 && pAccountId != nullptr) CopyText(m_szLastId, sizeof m_szLastId, std::string(pAccountId, strnlen(pAccountId, kIdBuffer - 1)));
  s_pCurrent = this;
}

ManageCodeEditDlg::~ManageCodeEditDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

bool ManageCodeEditDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  // The handlers use both pointers unchecked, so the dialog does not open without them.
  if (m_pAccountId == nullptr || m_pDescription == nullptr) return false;
  return fsmain::ModalDialog<ManageCodeEditDlg>::Run(this, hOwner, pPrivate, pCollection) == IDOK;
}

bool ManageCodeEditDlg::NewManagementCode() const {
  return qv::devmode::HasBaseFeature(m_pBaseFeatures, "SupportNewManagementCode");
}

// EN_CHANGE arrives while SetDlgItemTextA is still running; without the flag OnIdChange would
// handle the restored text as typing. The caret comes last because new text moves it to the start.
void ManageCodeEditDlg::PutId(HWND hDlg, const char* text, DWORD caret) {
  m_bIdGuard = true;
  SetDlgItemTextA(hDlg, kIdBox, text);
  m_bIdGuard = false;
  SendDlgItemMessageW(hDlg, kIdBox, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

void ManageCodeEditDlg::OnInitDialog(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY titles[] = {{static_cast<WORD>(m_nMode == 0 ? 923 : 924), m_szTitle}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), titles, 1);
  SetWindowTextW(hDlg, m_szTitle);
  for (int box : {kIdBox, kDescriptionBox}) {
    if (m_hFont != nullptr) SendDlgItemMessageW(hDlg, box, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }
  SendDlgItemMessageW(hDlg, kDescriptionBox, EM_LIMITTEXT, kDescriptionBytes, 0);
  SendDlgItemMessageW(hDlg, kIdBox, EM_LIMITTEXT, static_cast<WPARAM>(fsmain::admin::AccountIdLimit(NewManagementCode())), 0);
  if (m_nMode != 0) {
    // OnIdChange ignores PutId's write, so the button must be set here.
    EnableWindow(GetDlgItem(hDlg, IDOK), m_szLastId[0] != 0 ? TRUE : FALSE);
    PutId(hDlg, m_szLastId, 0);
    WCHAR wide[kDescriptionBuffer + 1] = {};
    const std::string given(m_pDescription, strnlen(m_pDescription, kDescriptionBuffer - 1));
    ToWide(wide, std::size(wide), given.c_str(), false);
    m_bDescriptionGuard = true;
    SetDlgItemTextW(hDlg, kDescriptionBox, wide);
    m_bDescriptionGuard = false;
  } else {
    EnableWindow(GetDlgItem(hDlg, IDOK), FALSE);
  }
  HWND id = GetDlgItem(hDlg, kIdBox);
  SetFocus(id);
  SendMessageW(id, EM_SETSEL, 0, -1);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void ManageCodeEditDlg::OnIdChange(HWND hDlg) {
  if (m_bIdGuard) return;
  const std::string text = ReadId(hDlg, 8);
  EnableWindow(GetDlgItem(hDlg, IDOK), text.empty() ? FALSE : TRUE);
  SendDlgItemMessageW(hDlg, kIdBox, EM_GETSEL, reinterpret_cast<WPARAM>(&m_selStart), reinterpret_cast<LPARAM>(&m_selEnd));
  // If "x" is pasted after "12", the box reads "12x" with the caret at 3; "12" comes back with the
  // caret at 2.
  if (!fsmain::admin::AllDigits(text)) {
    // Only a paste brings a non-digit: the last digits come back.
    PutId(hDlg, m_szLastId, m_selStart > 0 ? m_selStart - 1 : 0);
    // The button was set from the refused text above: "x" pasted into an empty box enabled it, and
    // the restored empty text disables it again.
    EnableWindow(GetDlgItem(hDlg, IDOK), m_szLastId[0] != 0 ? TRUE : FALSE);
    return;
  }
  CopyText(m_szLastId, sizeof m_szLastId, text);
}

void ManageCodeEditDlg::OnDescriptionChange(HWND hDlg) {
  if (m_bDescriptionGuard) return;
  WCHAR wide[400] = {};
  GetDlgItemTextW(hDlg, kDescriptionBox, wide, static_cast<int>(std::size(wide)));
  char narrow[800] = {};
  ToNarrow(narrow, sizeof narrow, wide, false);
  const std::string whole(narrow);
  // The box limits characters, the entry bytes: 20 characters of two bytes each pass the box but
  // make 40 bytes, so they are cut.
  if (whole.size() <= kDescriptionBytes) return;
  const std::string cut = fsmain::admin::CutDescription(whole, kDescriptionBytes, m_nCodePage);
  WCHAR back[kDescriptionBuffer + 1] = {};
  ToWide(back, std::size(back), cut.c_str(), false);
  m_bDescriptionGuard = true;
  SetDlgItemTextW(hDlg, kDescriptionBox, back);
  m_bDescriptionGuard = false;
  const size_t end = std::char_traits<char16_t>::length(back);
  SendDlgItemMessageW(hDlg, kDescriptionBox, EM_SETSEL, end, static_cast<LPARAM>(end));
}

void ManageCodeEditDlg::OnOk(HWND hDlg) {
  const bool newCode = NewManagementCode();
  std::string id = ReadId(hDlg, fsmain::admin::AccountIdLimit(newCode));
  if (!fsmain::admin::AllDigits(id)) {
    DWORD start = 0;
    SendDlgItemMessageW(hDlg, kIdBox, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    // Edit mode goes back to the caller's ID, which is still unwritten, and add mode to an empty
    // box.
    PutId(hDlg, m_nMode != 0 ? std::string(m_pAccountId, strnlen(m_pAccountId, kIdBuffer - 1)).c_str() : "",
          start > 0 ? start - 1 : 0);
    // CheckAccountId now judges an empty ID instead of the refused text.
    id.clear();
  }
  const WORD problem = fsmain::admin::CheckAccountId(id, newCode);
  if (problem != 0) {
    const WORD caption = problem == 974 ? 975 : static_cast<WORD>(m_nMode == 0 ? 923 : 924);
    MessageBoxById(hDlg, problem, caption, MB_OK | MB_ICONWARNING);
    HWND box = GetDlgItem(hDlg, kIdBox);
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    return;
  }
  WCHAR wide[kDescriptionBuffer + 1] = {};
  GetDlgItemTextW(hDlg, kDescriptionBox, wide, static_cast<int>(kDescriptionBuffer));
  char narrow[200] = {};
  ToNarrow(narrow, sizeof narrow, wide, false);
  // Both buffers are written only past the last return, so a refused entry leaves them as they
  // were.
  CopyText(m_pDescription, kDescriptionBuffer, fsmain::admin::CutDescription(narrow, kDescriptionBytes, m_nCodePage));
  CopyText(m_pAccountId, kIdBuffer, id);
  EndDialog(hDlg, IDOK);
}

void ManageCodeEditDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK) {
    OnOk(hDlg);
  } else if (id == IDCANCEL) {
    EndDialog(hDlg, IDCANCEL);
  } else if (id == kIdBox && code == EN_CHANGE) {
    OnIdChange(hDlg);
  } else if (id == kDescriptionBox && code == EN_CHANGE) {
    OnDescriptionChange(hDlg);
  }
}
