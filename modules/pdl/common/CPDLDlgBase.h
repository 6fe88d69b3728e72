// CPDLDlgBase: what every output module's settings dialog (CApiPDLDlg) shares. It binds the
// dialog to the printer's settings through the control-set collection, picks the dialog font of
// the user-interface language, puts the resource library's texts on controls and converts texts
// between the dialog's ANSI code page and UTF-16. The derived dialogs own their controls,
// settings and help, and implement the four operations of CApiPDLDlg.
//
// ANSI mode (property sheets of kind 3, Windows 9x) keeps its branches; it is not used here.
#pragma once

#include "CApiPDLDlg.h"
#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "platform/gdi_text.h"
#include "printer_setup.h"
#include "ui/DialogUtil.h"

class CPDLDlgBase : public CApiPDLDlg {
 public:
  CPDLDlgBase();
  ~CPDLDlgBase() override;
  CPDLDlgBase(const CPDLDlgBase&) = delete;
  CPDLDlgBase& operator=(const CPDLDlgBase&) = delete;

  int Bind(HWND hParent, HINSTANCE hModule, int callerValue, CApiCtrlSetCollection* pCollection);
  void PickDialogFont();
  bool IsRightToLeftLanguage() const { return (m_uiLanguage & 0xFF) == 1 || (m_uiLanguage & 0xFF) == 13; }
  bool IsWesternUILanguage();
  // Texts of the resource library on controls (each 2 pixels taller at 9 points) and captions
  // (into their 400-character buffers and onto the dialog window). Either array may be null.
  void SetControlTexts(HWND hDlg, const CONTROL_TEXT_ENTRY* pControls, DWORD controls,
                       const CAPTION_TEXT_ENTRY* pCaptions, DWORD captions);
  // Destinations of 400 characters (ToWide) or cbOut bytes (ToAnsi).
  WCHAR* ToWide(WCHAR* pOut, const char* pIn, bool bForce) const;
  char* ToAnsi(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const;

  UINT TextCodePage() const { return m_codePage; }
  const WCHAR* FaceName() const { return m_wideFace; }
  const char* AnsiFaceName() const { return m_ansiFace; }
  DWORD CharSet() const { return m_charSet; }
  WORD PointSize() const { return m_pointSize; }
  DWORD UILanguage() const { return m_uiLanguage; }
  bool AnsiMode() const { return m_ansiMode != 0; }
  bool RightToLeft() const { return m_rightToLeft != 0; }
  HFONT DialogFont() const { return m_font; }

 protected:
  CApiPrinterData* PrinterData() const;
  // The text of an id for SetControlTexts: the resource library's table of the printer's
  // language; a module with tables of its own reads those instead. size counts characters.
  virtual void GetDialogText(WORD textId, WCHAR* pBuffer, DWORD size);

  CApiCtrlSetCollection* m_pCollection = nullptr;
  int m_callerValue = 0;
  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  BYTE* m_pBaseFeatures = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  HINSTANCE m_hModule = nullptr;
  HWND m_hParent = nullptr;
  UINT m_codePage = 0;
  char m_ansiFace[260] = {};
  WCHAR m_wideFace[260] = {};
  DWORD m_charSet = 1;
  DWORD m_ansiMode = 0;
  WORD m_pointSize = 8;
  DWORD m_rightToLeft = 0;
  DWORD m_uiLanguage = 9;
  BYTE m_helpKind = 0;
  BYTE m_bVista = 0;
  HFONT m_font = nullptr;

 private:
  WORD FixedOrUserLanguage();
  void SetFace(const char16_t* wide, const char* ansi);
  bool EnsureFont(HWND hDlg, int height);
};
