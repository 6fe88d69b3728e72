/*
 * Runs a modal settings dialog and routes its messages to the handlers of the derived class.
 * DoModal binds the object, picks a template and parks the object in g_opening, from where
 * DialogProc moves it into the window's user data. The buttons record the outcome in m_result,
 * which DoModal returns once the window is gone. The help functions look for files in the driver
 * directory and pass their paths on in the ANSI code page.
 */
#include "CPdlSettingsDlg.h"

#include <cstring>

#include "CApiPrinterData.h"
#include "PdlHtmlHelp.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/sysinfo.h"
#include "ui/HelpFileNames.h"

namespace {

// The dialog being opened: the procedure takes it into the window on the first message.
CPdlSettingsDlg* g_opening = nullptr;

}  // namespace

bool PdlIsWindows2000OrLater() {
  OSVERSIONINFOW v{};
  // GetVersionExW requires the structure size to be filled in beforehand; a failed call counts as
  // an older system.
  v.dwOSVersionInfoSize = sizeof(v);
  return GetVersionExW(&v) && v.dwMajorVersion >= 5;
}

INT_PTR CPdlSettingsDlg::DoModal(HWND hParent, HINSTANCE hModule, int callerValue, CApiCtrlSetCollection* pCollection) {
  // Bind comes first because AnsiMode, which selects the dialog call below, is set by it.
  Bind(hParent, hModule, callerValue, pCollection);
  const WORD id = ChooseTemplate();
  g_opening = this;
  m_result = 0;
  INT_PTR r = AnsiMode() ? DialogBoxParamA(hModule, MAKEINTRESOURCEA(id), hParent, &DialogProc, 0)
                         : DialogBoxParamW(hModule, MAKEINTRESOURCEW(id), hParent, &DialogProc, 0);
  g_opening = nullptr;
  // A negative value means the dialog could not be created and is passed through. Otherwise
  // m_result counts, which stays 0 unless OK was pressed.
  return r < 0 ? r : m_result;
}

INT_PTR CPdlSettingsDlg::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* dlg = reinterpret_cast<CPdlSettingsDlg*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
  // The object is attached on whichever message arrives first, since a dialog can receive others,
  // such as WM_SETFONT, before WM_INITDIALOG.
  if (dlg == nullptr) {
    dlg = g_opening;
    if (dlg == nullptr) return 0;
    SetWindowLongPtrW(hDlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dlg));
  }
  switch (msg) {
    case WM_INITDIALOG:
      dlg->m_hDlg = hDlg;
      dlg->OnInitDialog(hDlg, wParam, lParam);
      return 0;
    case WM_COMMAND:
      dlg->OnCommand(hDlg, wParam, lParam);
      return 0;
    case WM_DESTROY:
      // Runs after Cancel as well as OK, with m_result already set. The child controls still exist
      // at this point, so their contents can be read.
      dlg->SaveSettings(hDlg, wParam, lParam);
      dlg->m_hDlg = nullptr;
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      dlg->OnHelp(hDlg, msg, wParam, lParam);
      return 1;
    default:
      return 0;
  }
}

void CPdlSettingsDlg::LoadTexts(HWND hDlg, const CONTROL_TEXT_ENTRY* pControls, DWORD controls, WORD titleId) {
  // SetControlTexts writes up to kMaxWideText characters here. The buffer is local, so the title
  // is copied into the members, wide and ANSI, to outlast this call.
  WCHAR caption[DialogUtil::kMaxWideText] = {};
  const CAPTION_TEXT_ENTRY captions[] = {{titleId, caption}};
  SetControlTexts(hDlg, pControls, controls, captions, 1);
  std::memset(m_title, 0, sizeof m_title);
  DialogUtil::CopyWide(m_title, kTitleChars, caption);
  ToAnsi(m_titleAnsi, sizeof m_titleAnsi, m_title, false);
}

bool CPdlSettingsDlg::EndOnButton(HWND hDlg, UINT_PTR command) {
  // The low word of a WM_COMMAND wParam is the control id; the high word carries the notification
  // code and is ignored. A false return leaves the command to the caller.
  switch (LOWORD(command)) {
    case IDOK:
      m_result = 1;
      EndDialog(hDlg, 1);
      return true;
    case IDCANCEL:
      m_result = 0;
      EndDialog(hDlg, 0);
      return true;
    default:
      return false;
  }
}

// Prefers the language's own file, then the English one, and returns an empty string if neither
// exists. Directory and file name are joined without adding a separator.
std::string CPdlSettingsDlg::ContextHelpPath(WORD language) {
  CApiPrinterData* pd = PrinterData();
  const WCHAR* dir = pd != nullptr ? pd->GetDriverDirectory() : nullptr;
  const std::u16string directory = dir != nullptr ? std::u16string(dir) : std::u16string();
  std::u16string chosen;
  const std::u16string own = qv::help::ContextHelpFile(language);
  if (!own.empty() && qv::help::HelpFileExists(directory + own)) {
    chosen = directory + own;
  } else if (qv::help::HelpFileExists(directory + qv::help::kContextHelpEnglish)) {
    chosen = directory + qv::help::kContextHelpEnglish;
  } else {
    return {};
  }
  char path[MAX_PATH] = {};
  ToAnsi(path, sizeof path, chosen.c_str(), false);
  return path;
}

void CPdlSettingsDlg::ShowHtmlHelpTopic(WORD language, const char* topic) {
  CApiPrinterData* pd = PrinterData();
  const WCHAR* dir = pd != nullptr ? pd->GetDriverDirectory() : nullptr;
  const std::u16string directory = dir != nullptr ? std::u16string(dir) : std::u16string();
  const std::u16string file = directory + qv::help::GeneralHelpFile(language, m_pBaseFeatures, directory);
  char path[MAX_PATH] = {};
  ToAnsi(path, sizeof path, file.c_str(), false);
  PdlHtmlHelpA(nullptr, path, HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic));
}

// Shows nothing when no help file was found. WinHelp expects pContextIds as pairs of control id
// and help id, ended by a zero.
void CPdlSettingsDlg::ShowContextHelp(WORD language, HWND control, const DWORD* pContextIds) {
  const std::string file = ContextHelpPath(language);
  if (file.empty()) return;
  WinHelpA(control, file.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pContextIds));
}
