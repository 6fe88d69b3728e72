// CPdlSettingsDlg: what the PCL modules' modal settings dialogs share over the dialog base:
// running the dialog from a template of the module (ANSI or wide by sheet kind), the dialog
// procedure that routes the messages to the dialog object, the OK/Cancel result, the texts and
// the title, and the context-help file lookups. The derived dialogs choose their template,
// keep their check boxes and write their setup-block bits.
#pragma once

#include <string>

#include "CPDLDlgBase.h"
#include "platform/window.h"

class CPdlSettingsDlg : public CPDLDlgBase {
 public:
  static constexpr DWORD kTitleChars = 260;

  // Binds the settings, chooses the template and runs it: 1 after OK, 0 after Cancel (-1 when
  // the template cannot be had).
  INT_PTR DoModal(HWND hParent, HINSTANCE hModule, int callerValue, CApiCtrlSetCollection* pCollection) override;
  // The dialog's template for the user-interface language and the system's version; valid
  // after binding.
  virtual WORD ChooseTemplate() = 0;

  INT_PTR Result() const { return m_result; }
  const WCHAR* Title() const { return m_title; }
  const char* AnsiTitle() const { return m_titleAnsi; }

 protected:
  // WM_HELP (lParam a HELPINFO) and WM_CONTEXTMENU (wParam the control's window).
  virtual void OnHelp(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) = 0;

  // The controls' texts and the title (into its 260-character buffer and its ANSI copy).
  void LoadTexts(HWND hDlg, const CONTROL_TEXT_ENTRY* pControls, DWORD controls, WORD titleId);
  // OK ends with 1, Cancel with 0; false for any other command.
  bool EndOnButton(HWND hDlg, UINT_PTR command);
  // The language whose template and help the dialog uses (the base's choice after binding).
  WORD Language() const { return static_cast<WORD>(UILanguage() & 0xFFFF); }
  // The context-menu help file in the driver directory: the language's, else the English one;
  // empty when neither can be opened.
  std::string ContextHelpPath(WORD language);
  // A topic of the model's general HTML Help file for the language (the English file when the
  // language's is missing), opened without an owner window.
  void ShowHtmlHelpTopic(WORD language, const char* topic);
  // The WinHelp pop-up of the control window that asked (HELP_CONTEXTMENU) from the
  // language's context-help file, with a list of control and context-id pairs ended by a zero
  // pair; nothing without a file.
  void ShowContextHelp(WORD language, HWND control, const DWORD* pContextIds);

  HWND m_hDlg = nullptr;
  INT_PTR m_result = 0;
  WCHAR m_title[kTitleChars] = {};
  char m_titleAnsi[kTitleChars] = {};

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
};

// Windows 2000 or later (NT 5.0 and up).
bool PdlIsWindows2000OrLater();
