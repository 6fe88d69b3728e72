// BaseDlg of the feature modules: the dialog base that the main feature set's dialogs use,
// built with one difference: texts come from the module's own text tables (CResourceHandler)
// instead of the resource library's. It chooses the code page, the dialog font and the reading
// direction of the user-interface language, sets the controls' texts, binds the resource
// library's small help and re-layout by name, and opens the modules' help topic on F1.
//
// Lives as long as its dialog object; Init on WM_INITDIALOG, LocalizeControls right after.
#pragma once

#include <cstddef>
#include <memory>

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "fm/CResourceHandler.h"
#include "platform/devmode.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "printer_setup.h"

namespace qv::fm {

// A control and the text it shows; a text the dialog keeps, and its buffer of 400 characters.
struct MODULE_CONTROL_TEXT {
  int controlId;
  WORD textId;
};
struct MODULE_BUFFER_TEXT {
  WORD textId;
  WCHAR* pBuffer;
};

class BaseDlg {
 public:
  BaseDlg();
  virtual ~BaseDlg();
  BaseDlg(const BaseDlg&) = delete;
  BaseDlg& operator=(const BaseDlg&) = delete;

  // The text (at most 260 characters, the buffer's size) from the module's tables, and its
  // ANSI form in the dialog's code page when pAnsi is given. False without a buffer or a text
  // handler; the buffer is then left as it was.
  virtual bool LoadText(WORD textId, WCHAR* pWide260, char* pAnsi260);

  bool Init(HWND hDlg, void* pPrivate, CApiCtrlSetCollection* pCollection);
  void LocalizeControls(HWND hDlg, const MODULE_CONTROL_TEXT* pControls, int nControls,
                        const MODULE_BUFFER_TEXT* pTexts, int nTexts);
  UINT SelectCodePage();
  void SelectDialogFont();
  // With the dialog's code page (at most cbOut - 1 bytes) when forced or when one is set, else
  // the low byte of each character.
  char* ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const;

  static void DisableControl(HWND hDlg, int id);
  static void EnableControl(HWND hDlg, int id);
  static void HideControl(HWND hDlg, int id);
  static void ShowControl(HWND hDlg, int id);
  // Widens the combo box's drop-down list to its longest item plus the scroll bar; never
  // narrower than the list already is. The message's result.
  static LRESULT FitComboDropWidth(HWND hDlg, int id);

  // The resource library's exports, found by name; nothing happens where one is missing.
  void CallSmallHelp(HWND hWnd, int dialogId);
  void ReLayOutDlgControls(HWND hDlg, int dialogId);
  // WM_HELP: false on Windows 9x, else the modules' help topic is opened; true.
  bool OnHelp(const HELPINFO* pInfo);
  bool OpenHelpTopic(const char* pszTopic);

  UINT CodePage() const { return m_nCodePage; }
  WORD UILanguage() const { return m_wUILang; }
  bool FarEast() const { return m_bFarEast != 0; }
  bool RightToLeft() const { return m_bRightToLeft != 0; }
  const WCHAR* FaceName() const { return m_szFaceName; }
  int CharSet() const { return m_nCharSet; }
  WORD FontPoints() const { return m_wFontPoints; }
  HFONT Font() const { return m_hFont; }

 protected:
  // The module's text tables for the printer's language choice; tests give another module.
  virtual std::unique_ptr<CResourceHandler> MakeTextHandler(BYTE fixedLanguageFlag, WORD fixedLanguage);
  CApiPrinterData* PrinterData() const;
  CResourceHandler* TextHandler();
  // The text LocalizeControls gives a control or a title (size characters with the
  // terminator): the module's own tables; a module without tables takes its texts elsewhere.
  virtual void ControlText(WORD textId, WCHAR* pBuffer, DWORD size);

  CApiCtrlSetCollection* m_pCollection = nullptr;
  void* m_pPrivate = nullptr;
  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  BYTE* m_pBaseFeatures = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  HWND m_hDlg = nullptr;
  std::unique_ptr<CResourceHandler> m_pTexts;
  HINSTANCE m_hInstance = nullptr;
  UINT m_nCodePage = 0;
  WORD m_wUILang = 9;
  BYTE m_bFarEast = 0;
  HFONT m_hFont = nullptr;
  BYTE m_bVista = 0;
  BYTE m_bRightToLeft = 0;
  WCHAR m_szFaceName[32] = {};
  int m_nCharSet = 0;
  WORD m_wFontPoints = 8;
  char m_szHelpFile[32] = {};

 private:
  void CreateDialogFont(HWND hDlg);
};

}  // namespace qv::fm
