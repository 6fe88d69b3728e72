// BaseDlg: the base of the main feature set's modal dialogs. It caches what every dialog needs
// from the printer data of the tab that opens it, works out the code page (the table the tabs
// use too), the dialog font and the reading direction of the user-interface language, loads
// texts, converts between narrow and wide text within the destination's size, draws pictures
// into controls, measures and widens controls, and binds the resource library's help and layout
// exports by name.
#pragma once

#include <cstddef>

#include "CAPIMainControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "printer_setup.h"
#include "ui/DialogUtil.h"

// A text the dialog wants, and its buffer of at least 400 characters.
struct LOCALIZE_TEXT_ENTRY {
  WORD wTextId;
  WCHAR* pBuffer;
};

class BaseDlg {
 public:
  BaseDlg();
  virtual ~BaseDlg();
  BaseDlg(const BaseDlg&) = delete;
  BaseDlg& operator=(const BaseDlg&) = delete;

  // Texts of both kinds; false when a buffer is missing. The narrow one has cbNarrow bytes.
  virtual bool LoadText(WORD textId, WCHAR* pWide, char* pNarrow, size_t cbNarrow);

  bool Init(HWND hParent, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  void LoadResourceModule();
  UINT SelectCodePage();
  void SelectDialogFont();
  bool IsWesternLanguage();
  bool IsRightToLeft() const;
  void LocalizeControls(HWND hDlg, const LOCALIZE_CONTROL_ENTRY* pControls, int nControls,
                        const LOCALIZE_TEXT_ENTRY* pTexts, int nTexts);
  WCHAR* ToWide(WCHAR* pOut, size_t cchOut, const char* pIn, bool bForce) const;
  char* ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const;
  int MessageBoxById(HWND hWnd, WORD textId, WORD captionId, UINT style);
  int MessageBoxByIdLong(HWND hWnd, WORD textId, WORD captionId, UINT style);
  static void EnableControl(HWND hDlg, int id);
  static void DisableControl(HWND hDlg, int id);
  static void ShowControl(HWND hDlg, int id);
  static void HideControl(HWND hDlg, int id);
  bool DrawBitmapControl(HWND hDlg, const PAINTSTRUCT* pPaint, WORD bitmapId, int controlId);
  bool DrawTransparentBitmap(HWND hDlg, HDC hdc, const PICTURE_DRAW* pDraw, DWORD rop);
  bool DrawPngControl(HWND hDlg, const PAINTSTRUCT* pPaint, WORD imageId, int controlId);
  bool CallBigHelp(const HELPINFO* pInfo, int helpId);
  bool CallSmallHelp(HWND hWnd, int helpId);
  bool ReLayOutDlgControls(HWND hDlg, int layoutId);
  void StripAccelerators(WCHAR* pText) const;
  static int EstimateTextWidth(const char* pText, int length);
  void FitControlToText(HWND hDlg, int id, int extra);
  LRESULT FitComboDropWidth(HWND hDlg, int id);
  bool RulePrivateFlag80();
  void SetPrivateFlag10000();
  void ClearPrivateFlag10000();

  UINT CodePage() const { return m_nCodePage; }
  DWORD UILanguage() const { return m_wUILang; }
  const WCHAR* FaceName() const { return m_szFaceName; }
  WORD FontPoints() const { return m_wFontPoints; }
  int CharSet() const { return m_nCharSet; }
  HFONT Font() const { return m_hFont; }
  bool FarEast() const { return m_bFarEast != 0; }
  bool RightToLeft() const { return m_bRightToLeft != 0; }

 protected:
  CApiPrinterData* PrinterData() const { return m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr; }
  void CreateDialogFont(HWND hDlg);
  // The user-interface language of the setup block (when one was chosen there) or of the user,
  // kept in m_wUILang: the templates with a mirrored variant choose by it.
  DWORD TakeSetupLanguage();
  // True for the languages read right to left (1, 13, 41) of TakeSetupLanguage.
  bool SetupLanguageIsMirrored();

  CApiCtrlSetCollection* m_pCollection = nullptr;
  MAIN_PRIVATE_DATA* m_pPrivate = nullptr;
  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  BYTE* m_pBaseFeatures = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  HMODULE m_hResModule = nullptr;
  HWND m_hParent = nullptr;
  UINT m_nCodePage = 0;
  DWORD m_wUILang = 9;
  BYTE m_bFarEast = 0;
  HFONT m_hFont = nullptr;
  WORD m_wFontPoints = 8;
  WCHAR m_szFaceName[261] = {};
  int m_nCharSet = 0;
  BYTE m_bWin2000 = 0;
  DWORD m_bRightToLeft = 0;
  BYTE m_bVista = 0;
};
