// PDLPdfDLG: the PDF module's "PDF Options" dialog, made by GetClass for "PDLDLG". It edits the
// PDF part of the printer setup block: embedding fonts, compressing, encrypting, and printing
// the PDF as well as saving it; its two "Settings..." buttons open "Security Settings" and "Save
// to File Settings". Saving the block to the printer's data is the caller's business.
#pragma once

#include <array>

#include "PdfDialogBase.h"

class PDLPdfDLG : public PdfDialogBase {
 public:
  static constexpr int kEmbedFonts = 1047;
  static constexpr int kSecurity = 1048;
  static constexpr int kCompress = 1049;
  static constexpr int kSecuritySettings = 1050;
  static constexpr int kSaveSettings = 1051;
  static constexpr int kPrintAndSave = 1070;

  PDLPdfDLG();

  INT_PTR OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  // Without the model's base features the template stays as it is and the answer is 0.
  INT_PTR OnInitDialog(HWND hDlg, UINT_PTR wParam, LONG_PTR lParam) override;
  // After OK: the four boxes into their bits and the compression word (a dialog that never
  // read them, for want of base features, writes none). After Cancel: the PDF
  // fields as they were when the dialog opened (the sub-dialogs and the rules below wrote them
  // at once).
  INT_PTR SaveSettings(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  // 141 right-to-left, 148 a Segoe UI language on Vista or later, else 136.
  WORD ChooseTemplate() override;

 protected:
  void OnHelp(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // The PDF fields of the setup block, from PdfOptionFlags to the end of PdfDefaultFolder.
  static constexpr std::size_t kFieldsStart = 412, kFieldsEnd = 498 + 260 * sizeof(WCHAR);

  void LoadSettings();
  void ApplyLanguageLayout(HWND hDlg);
  // What ties the output mode and the owner password together, applied to the block at once.
  void TieSettings();
  // Whether the stored security settings ask for a password to open or to change the document.
  bool PasswordAsked() const;

  BYTE m_embedFonts = 1;
  BYTE m_security = 0;
  BYTE m_compress = 1;
  BYTE m_printAndSave = 0;
  WORD m_compression = 2;
  bool m_statesRead = false;
  bool m_opened = false;
  std::array<BYTE, kFieldsEnd - kFieldsStart> m_openedFields{};
};
