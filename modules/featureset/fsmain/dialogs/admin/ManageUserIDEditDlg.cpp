/*
 * Edits one user-ID entry, whose ID, password and user name sit in three buffers of the caller
 * that are written only when OK is accepted. Kind() picks the captions, the length limits and the
 * characters allowed. The ID and password boxes share OnLoginTextChange, which remembers the last
 * valid text of each and puts it back when a change is refused. For login names the user name box
 * follows the ID until the user edits it. m_bGuard marks the dialog's own writes, so that the
 * change handlers skip them.
 */
#include "ManageUserIDEditDlg.h"

#include <cstring>
#include <iterator>
#include <string>

#include "IdListFiles.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {

constexpr int kIdBox = 1508;
constexpr int kPasswordBox = 1061;
constexpr int kUserNameBox = 1509;
constexpr LOCALIZE_CONTROL_ENTRY kNumericTexts[] = {{1917, 3404}, {1918, 3405}, {1919, 3406}, {IDOK, 915}, {IDCANCEL, 916}};
constexpr LOCALIZE_CONTROL_ENTRY kLoginTexts[] = {{1917, 3434}, {1918, 3405}, {1919, 3435}, {IDOK, 915}, {IDCANCEL, 916}};

// Writing through a volatile pointer keeps the compiler from dropping the zeroing as a dead store
// when the memory is about to be released.
void Wipe(char* text, size_t size) {
  volatile char* p = text;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

// The target is wiped before text is read, so text must not point into out. A longer text is cut
// at size - 1 bytes and stays terminated.
void CopyText(char* out, size_t size, const char* text) {
  Wipe(out, size);
  std::memcpy(out, text, strnlen(text, size - 1));
}

// The field's text, at most `most` characters, when it is all 7-bit (the only characters a
// user ID or password may hold); *ascii false otherwise.
std::string ReadBox(HWND hDlg, int box, size_t most, bool* ascii = nullptr) {
  WCHAR wide[260] = {};
  const UINT n = GetDlgItemTextW(hDlg, box, wide, static_cast<int>(std::size(wide)));
  std::string out;
  bool plain = true;
  for (UINT i = 0; i < n && i < most; ++i) {
    // One character from 0x80 up voids the whole text: "ab" followed by 0xE9 returns an empty
    // string with *ascii false, which tells it from an empty box.
    if (wide[i] >= 0x80) plain = false;
    out.push_back(static_cast<char>(wide[i] & 0x7F));
  }
  // The box may have been the password's, so the wide copy is zeroed before the stack is reused.
  volatile WCHAR* p = wide;
  for (size_t i = 0; i < std::size(wide); ++i) p[i] = 0;
  if (ascii != nullptr) *ascii = plain;
  if (!plain) Wipe(out.data(), out.size()), out.clear();
  return out;
}

}  // namespace

thread_local ManageUserIDEditDlg* ManageUserIDEditDlg::s_pCurrent = nullptr;

ManageUserIDEditDlg::ManageUserIDEditDlg(int mode, char* pUserId, char* pPassword, char* pUserName)
    : m_nMode(mode), m_pUserId(pUserId), m_pPassword(pPassword), m_pUserName(pUserName) {
  if (mode != 0 && pUserId != nullptr && pPassword != nullptr) {
    CopyText(m_szLastId, sizeof m_szLastId, pUserId);
    CopyText(m_szLastPassword, sizeof m_szLastPassword, pPassword);
  }
  s_pCurrent = this;
}

ManageUserIDEditDlg::~ManageUserIDEditDlg() {
  Wipe(m_szLastPassword, sizeof m_szLastPassword);
  // Another dialog of this thread may have taken the pointer since; it is then left alone.
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

bool ManageUserIDEditDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  if (m_pUserId == nullptr || m_pPassword == nullptr || m_pUserName == nullptr) return false;
  return fsmain::ModalDialog<ManageUserIDEditDlg>::Run(this, hOwner, pPrivate, pCollection) == IDOK;
}

int ManageUserIDEditDlg::Kind() const { return static_cast<int>(qv::devmode::BaseFeature(m_pBaseFeatures, "ExtUserLogin")); }

void ManageUserIDEditDlg::PutText(HWND hDlg, int box, const char* text) {
  m_bGuard = true;
  SetDlgItemTextA(hDlg, box, text);
  m_bGuard = false;
}

void ManageUserIDEditDlg::OnInitDialog(HWND hDlg) {
  const bool byName = Kind() == 1;
  const WORD caption = byName ? (m_nMode == 0 ? 3436 : 3437) : (m_nMode == 0 ? 3407 : 3408);
  const LOCALIZE_TEXT_ENTRY titles[] = {{caption, m_szTitle}};
  if (byName) {
    LocalizeControls(hDlg, kLoginTexts, static_cast<int>(std::size(kLoginTexts)), titles, 1);
  } else {
    LocalizeControls(hDlg, kNumericTexts, static_cast<int>(std::size(kNumericTexts)), titles, 1);
  }
  SetWindowTextW(hDlg, m_szTitle);
  for (int box : {kIdBox, kPasswordBox, kUserNameBox}) {
    if (m_hFont != nullptr) SendDlgItemMessageW(hDlg, box, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }
  if (Kind() == 0 || byName) {
    const WPARAM limit = fsmain::admin::UserIdTextLimit(Kind());
    SendDlgItemMessageW(hDlg, kIdBox, EM_LIMITTEXT, limit, 0);
    SendDlgItemMessageW(hDlg, kPasswordBox, EM_LIMITTEXT, limit, 0);
  }
  // The user name takes what the list can hold, so that an imported name is not cut here.
  SendDlgItemMessageW(hDlg, kUserNameBox, EM_LIMITTEXT, kUserNameBuffer - 1, 0);
  if (m_nMode != 0) {
    PutText(hDlg, kIdBox, m_szLastId);
    PutText(hDlg, kPasswordBox, m_szLastPassword);
    WCHAR wide[kUserNameBuffer + 1] = {};
    const std::string name(m_pUserName, strnlen(m_pUserName, kUserNameBuffer - 1));
    ToWide(wide, std::size(wide), name.c_str(), false);
    m_bGuard = true;
    SetDlgItemTextW(hDlg, kUserNameBox, wide);
    m_bGuard = false;
    EnableWindow(GetDlgItem(hDlg, IDOK), m_szLastId[0] != 0 ? TRUE : FALSE);
    // Stops the mirroring from the start, so that a changed ID does not overwrite the user name of
    // an existing entry.
    m_bUserNameChanged = true;
  } else {
    EnableWindow(GetDlgItem(hDlg, IDOK), FALSE);
  }
  HWND id = GetDlgItem(hDlg, kIdBox);
  SetFocus(id);
  SendMessageW(id, EM_SETSEL, 0, -1);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

// last must have room for kIdBuffer bytes whichever box is handled, because CopyText zeroes that
// many.
void ManageUserIDEditDlg::OnLoginTextChange(HWND hDlg, int box, char* last) {
  if (m_bGuard) return;
  bool ascii = true;
  std::string text = ReadBox(hDlg, box, kIdBuffer - 1, &ascii);
  if (box == kIdBox) EnableWindow(GetDlgItem(hDlg, IDOK), text.empty() && ascii ? FALSE : TRUE);
  if (ascii && fsmain::admin::IsValidUserIdText(text, Kind())) {
    CopyText(last, kIdBuffer, text.c_str());
    // Typing the ID "ann" also fills in the user name "ann", as long as the user has not given a
    // name of their own.
    if (box == kIdBox && Kind() == 1 && !m_bUserNameChanged) PutText(hDlg, kUserNameBox, text.c_str());
  } else {
    DWORD start = 0;
    SendDlgItemMessageW(hDlg, box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    // With digits only, "12a" and the caret at 3 become "12" and the caret at 2. The position is
    // read before PutText, which moves the caret to the start.
    PutText(hDlg, box, last);
    const DWORD caret = start > 0 ? start - 1 : 0;
    SendDlgItemMessageW(hDlg, box, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    if (box == kIdBox) EnableWindow(GetDlgItem(hDlg, IDOK), last[0] != 0 ? TRUE : FALSE);
  }
  Wipe(text.data(), text.size());
}

void ManageUserIDEditDlg::OnUserNameChange(HWND hDlg) {
  if (m_bGuard || Kind() != 1) return;
  WCHAR wide[kUserNameBuffer + 1] = {};
  GetDlgItemTextW(hDlg, kUserNameBox, wide, static_cast<int>(std::size(wide)));
  char narrow[2 * kUserNameBuffer + 2] = {};
  ToNarrow(narrow, sizeof narrow, wide, false);
  // A mirrored name equals the last ID, so a different text comes from the user. The flag is not
  // reset: after "ann b" is typed, changing the ID to "anna" leaves "ann b" standing.
  if (std::strcmp(narrow, m_szLastId) != 0) m_bUserNameChanged = true;
}

void ManageUserIDEditDlg::OnOk(HWND hDlg) {
  // Without this feature OK does nothing and the dialog stays open until it is cancelled.
  if (!qv::devmode::HasBaseFeature(m_pBaseFeatures, "UserLoginSupport")) return;
  std::string id = ReadBox(hDlg, kIdBox, kIdBuffer - 1);
  std::string password = ReadBox(hDlg, kPasswordBox, kPasswordBuffer - 1);
  // Only the ID is required; an empty password is accepted.
  if (id.empty()) {
    Wipe(password.data(), password.size());
    const WORD caption = Kind() == 1 ? (m_nMode == 0 ? 3436 : 3437) : (m_nMode == 0 ? 3407 : 3408);
    MessageBoxById(hDlg, Kind() == 1 ? 3447 : 3419, caption, MB_OK | MB_ICONWARNING);
    HWND box = GetDlgItem(hDlg, kIdBox);
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    return;
  }
  WCHAR wide[kUserNameBuffer + 1] = {};
  GetDlgItemTextW(hDlg, kUserNameBox, wide, static_cast<int>(kUserNameBuffer));
  // Leaves room for two bytes per character, since the box counts characters while the caller's
  // buffer counts bytes; CutNarrow then brings the name down to kUserNameBuffer - 1 bytes.
  char narrow[2 * kUserNameBuffer + 2] = {};
  ToNarrow(narrow, sizeof narrow, wide, false);
  const std::string name = qv::lists::CutNarrow(narrow, kUserNameBuffer - 1, m_nCodePage);
  // The ID and password were read with the limits of their buffers less the terminator, so
  // CopyText does not shorten them.
  CopyText(m_pUserName, kUserNameBuffer, name.c_str());
  CopyText(m_pUserId, kIdBuffer, id.c_str());
  CopyText(m_pPassword, kPasswordBuffer, password.c_str());
  Wipe(password.data(), password.size());
  EndDialog(hDlg, IDOK);
}

void ManageUserIDEditDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK) {
    OnOk(hDlg);
  } else if (id == IDCANCEL) {
    EndDialog(hDlg, IDCANCEL);
  } else if (code == EN_CHANGE && id == kIdBox) {
    // Each box brings its own fallback text, so a refused password change cannot bring back the
    // ID.
    OnLoginTextChange(hDlg, kIdBox, m_szLastId);
  } else if (code == EN_CHANGE && id == kPasswordBox) {
    OnLoginTextChange(hDlg, kPasswordBox, m_szLastPassword);
  } else if (code == EN_CHANGE && id == kUserNameBox) {
    OnUserNameChange(hDlg);
  }
}
