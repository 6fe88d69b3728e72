/*
 * Lets the user pick one of four ways to find the job's user box, and for the fixed way enter a
 * number and password. OnInitDialog copies the stored choice from the private section into
 * members, uses the box list to switch modes on or off, and fills the controls. Changes in the
 * controls update the members, and OnCommand checks a fixed box before it accepts OK. Nothing
 * reaches the private section until OnDestroy, which writes only if m_dwResult is IDOK.
 */
#include "CUserBoxSelectDlg.h"

#include <cstring>
#include <iterator>

#include "BoxDialogCommon.h"
#include "CUserBoxListDlg.h"
#include "lists/ListValues.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {

constexpr int kModeFixed = 4114;
constexpr int kModePrompt = 4115;
constexpr int kModeList = 4116;
constexpr int kModeLogin = 4117;
constexpr int kListButton = 4118;
constexpr int kNumberLabel = 4119;
constexpr int kPasswordLabel = 4120;
constexpr int kNumber = 4121;
constexpr int kPassword = 4122;
constexpr WORD kCaptionText = 7011;
constexpr WORD kNumberText = 7101;
constexpr WORD kNumberCaption = 7102;
constexpr WORD kPasswordText = 7103;
constexpr WORD kPasswordCaption = 7104;
constexpr WORD kHighestBox = 1000;
// The three fields lie back to back in the private section: a two-byte mode at 850, a two-byte
// number at 852, and 17 password bytes from 854 to 870. Moving one shifts the others.
constexpr size_t kModeOffset = 850;
constexpr size_t kNumberOffset = 852;
constexpr size_t kPasswordOffset = 854;
// Sixteen characters and a closing zero, the same size as m_szPassword.
constexpr size_t kPasswordField = 17;

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {
    {kModeFixed, 7012}, {kModePrompt, 7013}, {kModeList, 7014},   {kModeLogin, 7015},   {kListButton, 7016},
    {kNumberLabel, 7004}, {kPasswordLabel, 7005}, {IDOK, 915}, {IDCANCEL, 916}};

// The radio button of each mode, in mode order.
constexpr int kModeButtons[] = {kModePrompt, kModeFixed, kModeList, kModeLogin};

const BYTE* Section(const MAIN_PRIVATE_DATA* m) { return reinterpret_cast<const BYTE*>(m); }
BYTE* Section(MAIN_PRIVATE_DATA* m) { return reinterpret_cast<BYTE*>(m); }

std::u16string FieldText(HWND hDlg, int id) { return fsmain::boxes::ControlText(hDlg, id); }

unsigned NumberOf(std::u16string_view text) { return fsmain::boxes::LeadingDigits(text); }

void SelectAllAndFocus(HWND hDlg, int id) {
  HWND box = GetDlgItem(hDlg, id);
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
}

}  // namespace

thread_local CUserBoxSelectDlg* CUserBoxSelectDlg::s_pCurrent = nullptr;

CUserBoxSelectDlg::CUserBoxSelectDlg() = default;

CUserBoxSelectDlg::~CUserBoxSelectDlg() {
  // Passwords are held in two places, the typed one and those in the loaded records; both are
  // overwritten before their memory is given back.
  std::memset(m_szPassword, 0, sizeof m_szPassword);
  for (auto& r : m_boxes) std::memset(r.szPassword, 0, sizeof r.szPassword);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

WORD CUserBoxSelectDlg::PromptMode(const MAIN_PRIVATE_DATA* m) {
  WORD v = 0;
  std::memcpy(&v, Section(m) + kModeOffset, sizeof v);
  return v;
}

WORD CUserBoxSelectDlg::BoxNumber(const MAIN_PRIVATE_DATA* m) {
  WORD v = 0;
  std::memcpy(&v, Section(m) + kNumberOffset, sizeof v);
  return v;
}

std::string CUserBoxSelectDlg::BoxPassword(const MAIN_PRIVATE_DATA* m) {
  const char* p = reinterpret_cast<const char*>(Section(m) + kPasswordOffset);
  // The bound of 16 stops the read inside the field even if no closing zero is stored.
  return std::string(p, strnlen(p, kPasswordField - 1));
}

INT_PTR CUserBoxSelectDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_dwResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CUserBoxSelectDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_dwResult;
}

bool CUserBoxSelectDlg::LoadList() {
  // The records have to be overwritten before clear(), which drops them without wiping their
  // bytes.
  for (auto& r : m_boxes) std::memset(r.szPassword, 0, sizeof r.szPassword);
  m_boxes.clear();
  qv::lists::PrinterDataListValues store(PrinterData());
  if (qv::lists::ReadUserBoxRecords(store, m_boxes) != qv::lists::StoredListState::kLoaded) {
    m_boxes.clear();
    return false;
  }
  for (auto& r : m_boxes) r.bAddedAtPrint = 0;
  return !m_boxes.empty();
}

void CUserBoxSelectDlg::EnableNumberFields(HWND hDlg) {
  // Mode 1 alone uses a number and password, so this has to run after each change of m_wMode.
  const bool fixed = m_wMode == 1;
  for (int id : {kNumberLabel, kNumber, kPasswordLabel, kPassword}) EnableWindow(GetDlgItem(hDlg, id), fixed);
}

void CUserBoxSelectDlg::OnInitDialog(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY texts[] = {{kCaptionText, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
  for (int id : {kNumber, kPassword}) SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  HideControl(hDlg, kListButton);
  // The highest box, 1000, has four digits. The password limit of 16 leaves room for the closing
  // zero.
  SendDlgItemMessageW(hDlg, kNumber, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageW(hDlg, kPassword, EM_LIMITTEXT, 16, 0);
  if (m_pPrivate != nullptr) {
    m_wMode = PromptMode(m_pPrivate);
    m_wNumber = BoxNumber(m_pPrivate);
    const std::string stored = BoxPassword(m_pPrivate);
    // BoxPassword returns at most 16 characters, so with the zero no more than 17 bytes are
    // copied, which just fits.
    std::memcpy(m_szPassword, stored.c_str(), stored.size() + 1);
  }
  // m_wMode indexes the four entries of kModeButtons below, so a stored value above 3 falls back
  // to mode 0.
  if (m_wMode > 3) m_wMode = 0;
  if (!LoadList()) {
    for (int id : {kModeList, kModeLogin, kListButton}) EnableWindow(GetDlgItem(hDlg, id), FALSE);
  } else {
    const bool loginModel = fsmain::boxes::HasModelSwitch(m_pBaseFeatures, "UserLoginSupport");
    const bool loginOn = m_pSetup != nullptr && m_pSetup->userLoginFlags[0] != 0;
    bool anyShared = false;
    for (const auto& r : m_boxes) anyShared = anyShared || r.bShared != 0;
    // On a model with user login, while login is off and no box is shared, the list and login
    // modes cannot be picked. A stored number of 0 then also puts the choice back to mode 0, while
    // mode 1 with box 12 stays as it is.
    if (loginModel && !loginOn && !anyShared) {
      for (int id : {kModeList, kModeLogin}) EnableWindow(GetDlgItem(hDlg, id), FALSE);
      if (m_wNumber == 0) m_wMode = 0;
    }
    EnableWindow(GetDlgItem(hDlg, kListButton), TRUE);
  }
  CheckRadioButton(hDlg, kModeFixed, kModeLogin, kModeButtons[m_wMode]);
  if (m_wMode == 1) {
    if (m_wNumber != 0) {
      WCHAR text[8] = {};
      // Fills four places from the right, so leading zeros appear: 25 gives 5, 2, 0, 0 and is
      // shown as 0025.
      for (int i = 3, n = m_wNumber; i >= 0; --i, n /= 10) text[i] = static_cast<WCHAR>(u'0' + n % 10);
      SetDlgItemTextW(hDlg, kNumber, text);
    }
    if (m_szPassword[0] != 0) {
      WCHAR wide[kPasswordField] = {};
      // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9 becomes
      // 0x00E9, not 0xFFE9.
      for (size_t i = 0; i < kPasswordField - 1 && m_szPassword[i] != 0; ++i) wide[i] = static_cast<unsigned char>(m_szPassword[i]);
      SetDlgItemTextW(hDlg, kPassword, wide);
    }
  } else {
    m_wNumber = 0;
    std::memset(m_szPassword, 0, sizeof m_szPassword);
  }
  m_lastNumber = FieldText(hDlg, kNumber);
  EnableNumberFields(hDlg);
  ReLayOutDlgControls(hDlg, kHelpId);
}

void CUserBoxSelectDlg::OnNumberChange(HWND hDlg) {
  std::u16string text = FieldText(hDlg, kNumber);
  HWND box = GetDlgItem(hDlg, kNumber);
  DWORD start = 0, end = 0;
  // The selection is read before the text is replaced, because setting the text moves the caret to
  // the start.
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  bool wide = false;
  for (char16_t c : text) wide = wide || c >= 0x7F;
  if (wide) {
    // Setting the text raises EN_CHANGE and enters this method again. That ends at once, since
    // m_lastNumber holds only text that passed the test above.
    SetWindowTextW(box, m_lastNumber.c_str());
    SendMessageW(box, EM_SETSEL, start, end);
    text = m_lastNumber;
  } else {
    m_lastNumber = text;
    // Typing 1500 turns the field into 1000, and m_lastNumber follows so that a later refused
    // character brings back 1000.
    if (NumberOf(text) > kHighestBox) {
      SetWindowTextW(box, u"1000");
      SendMessageW(box, EM_SETSEL, start, end);
      text = m_lastNumber = u"1000";
    }
  }
  m_wNumber = static_cast<WORD>(std::min<unsigned>(NumberOf(text), kHighestBox));
}

void CUserBoxSelectDlg::OnPasswordChange(HWND hDlg) {
  const std::u16string text = fsmain::boxes::KeepAsciiPrefix(hDlg, kPassword);
  // Zeroing first removes the tail of a longer password: after abcd is cut to ab, no cd stays
  // behind. The loop stops at 16, so the last byte remains zero.
  std::memset(m_szPassword, 0, sizeof m_szPassword);
  for (size_t i = 0; i < text.size() && i < kPasswordField - 1; ++i) m_szPassword[i] = static_cast<char>(text[i]);
}

bool CUserBoxSelectDlg::CheckFixedBox(HWND hDlg) {
  const std::u16string number = FieldText(hDlg, kNumber).substr(0, 4);
  const std::u16string password = FieldText(hDlg, kPassword);
  WORD textId = 0, captionId = 0;
  int field = 0;
  // An empty field and 0000 are both refused, as a fixed box needs a number from 1 upwards.
  if (number.empty() || NumberOf(number) == 0) {
    textId = kNumberText, captionId = kNumberCaption, field = kNumber;
  } else if (password.size() > 16) {
    textId = kPasswordText, captionId = kPasswordCaption, field = kPassword;
  }
  if (textId == 0) return true;
  MessageBoxById(hDlg, textId, captionId, MB_OK | MB_ICONWARNING);
  SelectAllAndFocus(hDlg, field);
  m_wNumber = 0;
  std::memset(m_szPassword, 0, sizeof m_szPassword);
  return false;
}

void CUserBoxSelectDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case kModeFixed:
    case kModePrompt:
    case kModeList:
    case kModeLogin:
      if (code != BN_CLICKED) return;
      // The mode values do not follow the control ids: the first button, 4114, is mode 1 and the
      // second, 4115, is mode 0. This mapping and kModeButtons must agree.
      m_wMode = id == kModeFixed ? 1 : id == kModePrompt ? 0 : id == kModeList ? 2 : 3;
      EnableNumberFields(hDlg);
      return;
    case kListButton:
      if (code == BN_CLICKED) {
        CUserBoxListDlg list;
        list.DoModal(hDlg, m_pPrivate, m_pCollection);
      }
      return;
    case kNumber:
      if (code == EN_CHANGE) OnNumberChange(hDlg);
      return;
    case kPassword:
      if (code == EN_CHANGE) OnPasswordChange(hDlg);
      return;
    case IDOK:
      // A refused box returns before m_dwResult is set, so the dialog stays open and nothing is
      // written.
      if (m_wMode == 1 && !CheckFixedBox(hDlg)) return;
      m_dwResult = IDOK;
      EndDialog(hDlg, IDOK);
      return;
    case IDCANCEL:
      m_dwResult = 0;
      EndDialog(hDlg, 0);
      return;
    default:
      return;
  }
}

void CUserBoxSelectDlg::OnDestroy(HWND hDlg) {
  if (m_dwResult != IDOK || m_pPrivate == nullptr) return;
  BYTE* s = Section(m_pPrivate);
  std::memcpy(s + kModeOffset, &m_wMode, sizeof m_wMode);
  // The number is read from its edit field, so this must run while the child controls still exist.
  const std::u16string number = FieldText(hDlg, kNumber).substr(0, 4);
  // An empty field leaves the stored number unchanged, unlike the password, which is replaced on
  // every OK.
  if (!number.empty()) {
    const WORD value = static_cast<WORD>(std::min<unsigned>(NumberOf(number), kHighestBox));
    std::memcpy(s + kNumberOffset, &value, sizeof value);
  }
  std::memset(s + kPasswordOffset, 0, kPasswordField);
  std::memcpy(s + kPasswordOffset, m_szPassword, strnlen(m_szPassword, kPasswordField - 1));
}

void CUserBoxSelectDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
