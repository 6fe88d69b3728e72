#include "CAboutVerDlg.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "CAboutLglNtcDlg.h"
#include "CallbackList.h"
#include "platform/commctrl.h"
#include "platform/window.h"

namespace {

constexpr int kList = 1194;
constexpr int kLegalNotices = 1193;
constexpr int kColumnWidth = 100;
// Column titles in the list's order: file name, version, description, date, manufacturer,
// comments.
constexpr WORD kColumnTexts[6] = {163, 162, 164, 165, 166, 167};
constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{kLegalNotices, 2051}, {IDOK, 915}};

}  // namespace

thread_local CAboutVerDlg* CAboutVerDlg::s_pCurrent = nullptr;

CAboutVerDlg::CAboutVerDlg() { s_pCurrent = this; }

CAboutVerDlg::~CAboutVerDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CAboutVerDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                              DWORD nFiles, const DRIVER_FILE_INFO* pFiles) {
  m_nFiles = pFiles != nullptr ? nFiles : 0;
  m_pFiles = pFiles;
  m_nResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CAboutVerDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_nResult;
}

void CAboutVerDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  const LOCALIZE_TEXT_ENTRY texts[] = {{160, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, 1);
  ToNarrow(m_szCaptionA, sizeof m_szCaptionA, m_szCaption, m_nCodePage != 0);
  for (int i = 0; i < 6; ++i) LoadText(kColumnTexts[i], m_szColumns[i], m_szColumnsA[i], sizeof m_szColumnsA[i]);
  SetWindowTextA(hDlg, m_szCaptionA);

  m_hList = GetDlgItem(hDlg, kList);
  bool columns = m_hList != nullptr;
  for (int i = 0; columns && i < 6; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = kColumnWidth;
    column.pszText = m_szColumnsA[i];
    column.iSubItem = i;
    columns = SendMessageW(m_hList, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)) >= 0;
  }
  if (!columns) return;

  m_rows.assign(m_nFiles, VERSION_ROW{});
  for (DWORD i = 0; i < m_nFiles; ++i) {
    const DRIVER_FILE_INFO& file = m_pFiles[i];
    if (std::strcmp(file.szSpecialBuild, "1") != 0) continue;
    VERSION_ROW& row = m_rows[i];
    row.texts = {fsmain::BareFileName(file.szFileName), file.szFileVersion, file.szFileDescription, file.szDate,
                 file.szCompanyName, file.szComments};
    fsmain::InsertCallbackRow(m_hList, static_cast<int>(i), reinterpret_cast<LPARAM>(&row), 6);
  }
  ReLayOutDlgControls(hDlg, 219);
  ShowWindow(hDlg, SW_SHOW);
}

bool CAboutVerDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg == WM_NOTIFYFORMAT) {
    // The list asks its texts in narrow form (LVN_GETDISPINFOA), as the rows hold them.
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, NFR_ANSI);
    *answer = TRUE;
    return true;
  }
  if (msg != WM_NOTIFY) return false;
  *answer = FALSE;
  auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
  if (info == nullptr || info->hdr.code != LVN_GETDISPINFOA || !(info->item.mask & LVIF_TEXT)) return true;
  const auto* row = reinterpret_cast<const VERSION_ROW*>(info->item.lParam);
  const int column = info->item.iSubItem;
  if (row != nullptr && column >= 0 && column < 6) fsmain::AnswerCellText(*info, row->texts[static_cast<size_t>(column)]);
  return true;
}

void CAboutVerDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  switch (id) {
    case IDOK:
      m_nResult = 1;
      EndDialog(hDlg, IDOK);
      break;
    case IDCANCEL:
      m_nResult = 0;
      EndDialog(hDlg, 0);
      break;
    case kLegalNotices:
      OpenLegalNotices(hDlg);
      break;
    default:
      break;
  }
}

void CAboutVerDlg::OpenLegalNotices(HWND hDlg) {
  auto notices = std::make_unique<CAboutLglNtcDlg>();
  notices->DoModal(hDlg, m_pPrivate, m_pCollection);
  // The notices were the current instance of their own class only; this dialog stays found
  // through its window.
}
