#include "CMailboxDlg.h"

#include <cstring>
#include <iterator>

#include "BoxDialogCommon.h"
#include "CPanelDlg.h"
#include "platform/controls.h"
#include "platform/window.h"

namespace {

constexpr int kCheck = 1366;
constexpr int kList = 1337;
constexpr WORD kCaptionText = 191;
constexpr int kTextChars = 400;

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{kCheck, 190}, {IDOK, 915}, {IDCANCEL, 916}};

}  // namespace

thread_local CMailboxDlg* CMailboxDlg::s_pCurrent = nullptr;

CMailboxDlg::CMailboxDlg(WORD binValueId, WORD mailboxMask) : m_wBinValue(binValueId), m_wMask(mailboxMask) {}

CMailboxDlg::~CMailboxDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

bool CMailboxDlg::AlwaysMailbox(WORD binValueId) {
  return binValueId == 26 || binValueId == 27 || binValueId == 61 || binValueId == 62;
}

INT_PTR CMailboxDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                             CPanelDlg* panel) {
  m_pPanel = panel;
  m_dwResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CMailboxDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_dwResult;
}

WORD CMailboxDlg::Stored() const { return m_pPrivate != nullptr ? m_pPrivate->mailbox : 0; }

void CMailboxDlg::LocalizeTexts(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY texts[] = {{kCaptionText, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
}

void CMailboxDlg::LoadMailboxes() {
  m_entries.clear();
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  const LONG n = pd->GetModelRecordCount(MDT_MAILBOX);
  for (LONG i = 0; i < n && i <= 0xFFFF; ++i) {
    MODEL_RECORD_HEADER* h = pd->GetModelRecord(MDT_MAILBOX, static_cast<WORD>(i));
    if (h == nullptr) break;
    Entry e{};
    std::memcpy(&e.record, h, sizeof e.record);
    m_entries.push_back(e);
  }
}

void CMailboxDlg::FillMailboxList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = PrinterData();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!m_entries[i].offered) continue;
    WCHAR text[kTextChars + 1] = {};
    if (pd != nullptr) pd->GetString(m_entries[i].record.StringID, text, kTextChars, nullptr, false, 0);
    const LRESULT item = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (item >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
  }
}

void CMailboxDlg::SelectCurrentMailbox(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kList);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  if (count <= 0) return;
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == m_wIndex) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  m_wIndex = static_cast<WORD>(SendMessageW(list, CB_GETITEMDATA, 0, 0) & kIndexMask);
}

void CMailboxDlg::TellPanel() {
  if (m_pPanel != nullptr) m_pPanel->UpdateProfile(0);
}

void CMailboxDlg::OnInitDialog(HWND hDlg) {
  LocalizeTexts(hDlg);
  SendDlgItemMessageW(hDlg, kList, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  fsmain::boxes::WidenToText(*this, hDlg, kCheck, 20);
  m_bOn = (Stored() & kMailboxOn) != 0;
  m_wIndex = Stored() & kIndexMask;
  LoadMailboxes();
  if (AlwaysMailbox(m_wBinValue)) {
    if (m_pPrivate != nullptr) m_pPrivate->mailbox |= kMailboxOn;
    m_bOn = true;
    EnableWindow(GetDlgItem(hDlg, kCheck), FALSE);
  }
  WORD mask = m_wMask;
  for (size_t i = 0; i < m_entries.size() && mask != 0; ++i, mask >>= 1) m_entries[i].offered = (mask & 1) != 0;
  FillMailboxList(hDlg);
  SelectCurrentMailbox(hDlg);
  CheckDlgButton(hDlg, kCheck, m_bOn ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(hDlg, kList), m_bOn);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void CMailboxDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  HWND list = GetDlgItem(hDlg, kList);
  switch (id) {
    case kCheck:
      if (code != BN_CLICKED) return;
      m_bOn = IsDlgButtonChecked(hDlg, kCheck) == BST_CHECKED;
      EnableWindow(list, m_bOn);
      if (m_bOn) {
        const LRESULT sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
        if (sel >= 0) m_wIndex = static_cast<WORD>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0) & kIndexMask);
      } else {
        m_wIndex = 0;
      }
      TellPanel();
      return;
    case kList: {
      if (code != CBN_SELENDOK) return;
      const LRESULT sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
      if (sel < 0) return;
      m_wIndex = static_cast<WORD>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0) & kIndexMask);
      if (m_wIndex != (Stored() & kIndexMask)) TellPanel();
      return;
    }
    case IDOK:
      m_dwResult = 1;
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL:
      m_dwResult = 0;
      EndDialog(hDlg, 0);
      return;
    default:
      return;
  }
}

void CMailboxDlg::OnDestroy(HWND hDlg) {
  if (m_dwResult != 1 || m_pPrivate == nullptr) return;
  bool on = m_bOn;
  // Turned on over an empty list there is no mailbox to name: the job keeps going to the bin
  // (a bin that always delivers into a mailbox keeps its bit).
  if (on && !AlwaysMailbox(m_wBinValue) && SendDlgItemMessageW(hDlg, kList, CB_GETCOUNT, 0, 0) <= 0) on = false;
  const WORD index = on ? static_cast<WORD>(m_wIndex & kIndexMask) : WORD{0};
  m_pPrivate->mailbox = static_cast<WORD>((m_pPrivate->mailbox & ~(kMailboxOn | kIndexMask)) | (on ? kMailboxOn : 0) | index);
}

void CMailboxDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
