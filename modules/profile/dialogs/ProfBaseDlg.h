// BaseDlg: the base of the profiles module's modal dialogs. It binds a dialog to the printer
// data of the module's collection, settles the user-interface language (the setup block's
// fixed language where one is set), picks the code page and the dialog font of that language,
// loads texts from the resource library, converts between single-byte and wide text, shows
// message boxes and calls the resource library's help and layout exports by name.
//
// The collection, the printer data, the main section and the setup block are borrowed; the
// font is owned. One dialog runs at a time on the property sheet's thread.
#pragma once

#include <cstddef>
#include <string>

#include "CApiCtrlSetCollection.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"
#include "platform/window.h"

class CApiPrinterData;
struct MAIN_PRIVATE_DATA;
struct PRINTER_SETUP_BLOCK;

namespace profdlg {

// A control and the text id it shows.
struct CONTROL_TEXT {
  WORD wControlId;
  WORD wTextId;
};
// A text the dialog keeps, and its buffer of at least 400 characters.
struct KEPT_TEXT {
  WORD wTextId;
  WCHAR* pBuffer;
};

inline constexpr size_t kTextChars = 260;
inline constexpr size_t kLongTextChars = 400;

class BaseDlg {
 public:
  BaseDlg() = default;
  virtual ~BaseDlg();
  BaseDlg(const BaseDlg&) = delete;
  BaseDlg& operator=(const BaseDlg&) = delete;

  // The text in both forms (260 characters each); false when a buffer is missing.
  virtual bool LoadText(WORD textId, WCHAR* pWide, char* pNarrow);

  int Init(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection);
  // The user-interface language (primary language, 192/193 for the two Chinese scripts).
  DWORD SettleLanguage();
  UINT SelectCodePage();
  void SelectDialogFont();
  void LocalizeControls(HWND hDlg, const CONTROL_TEXT* pControls, int nControls, const KEPT_TEXT* pTexts, int nTexts);
  // At most 16384 characters, always terminated within the destination.
  WCHAR* ToWide(WCHAR* pOut, size_t cchOut, const char* pIn) const;
  char* ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn) const;
  // The box's answer (the Part's callers that ask OK or Cancel read it).
  int MessageBoxById(HWND hWnd, WORD textId, WORD captionId, UINT type);
  bool CallBigHelp(const HELPINFO* pInfo, int dialogId);
  bool CallSmallHelp(HWND hWnd, int helpId);
  bool ReLayOutDlgControls(HWND hDlg, int dialogId);

  UINT CodePage() const { return m_nCodePage; }
  DWORD UILanguage() const { return m_wUILang; }
  HFONT Font() const { return m_hFont; }
  const WCHAR* FaceName() const { return m_szFaceW; }
  WORD FontPoints() const { return m_wFontPoints; }
  BYTE CharSet() const { return m_nCharSet; }
  bool Ansi() const { return m_bAnsi != 0; }
  bool RightToLeft() const;

 protected:
  CApiPrinterData* PrinterData() const;
  // The western languages whose pages take "Segoe UI" from Windows Vista on.
  bool WesternForSegoe() const;
  // The list font of both link dialogs (created on first use) and a font of a face.
  HFONT ListFont(HWND hDlg);
  HFONT MakeFont(HWND hDlg, const WCHAR* face, BYTE charSet, int points);

  HMODULE m_hResModule = nullptr;
  HWND m_hOwner = nullptr;
  CApiCtrlSetCollection* m_pCollection = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  UINT m_nCodePage = 1252;
  WORD m_wFontPoints = 8;
  char m_szFaceA[kTextChars] = {};
  WCHAR m_szFaceW[kTextChars] = {};
  BYTE m_nCharSet = 1;
  BYTE m_bAnsi = 0;
  HFONT m_hFont = nullptr;
  HFONT m_hListFont = nullptr;
  DWORD m_wUILang = 9;
  DWORD m_fullLanguage = 0x0409;
  BYTE m_bVista = 0;
};

// The modal run: the object comes with WM_INITDIALOG and stays in the window's user data. Dlg
// has OnInitDialog(HWND) and OnMessage(HWND, UINT, WPARAM, LPARAM, INT_PTR*).
template <class Dlg>
struct ModalRun {
  static INT_PTR Run(Dlg* self, HMODULE resources, WORD templateId, HWND owner) {
    return DialogBoxParamW(reinterpret_cast<HINSTANCE>(resources), MAKEINTRESOURCEW(templateId), owner, &Proc,
                           reinterpret_cast<LPARAM>(self));
  }
  static INT_PTR Proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrW(hDlg, GWLP_USERDATA, lParam);
      reinterpret_cast<Dlg*>(lParam)->OnInitDialog(hDlg);
      return TRUE;
    }
    auto* self = reinterpret_cast<Dlg*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
    if (self == nullptr) return FALSE;
    INT_PTR answer = FALSE;
    return self->OnMessage(hDlg, msg, wParam, lParam, &answer) ? answer : FALSE;
  }
};

}  // namespace profdlg
