// PdfSecurityDLG: "Security Settings", opened from the PDF Options dialog. It sets the
// encryption level, the password that opens the document (user password) and the one that
// guards the security settings (owner password). Its OK writes PdfSecurityFlags,
// PdfEncryptionLevel, PdfPermissions and the two passwords, stored protected.
#pragma once

#include "PdfDialogBase.h"

class PdfSecurityDLG : public PdfDialogBase {
 public:
  static constexpr int kRequireOpen = 1052;
  static constexpr int kUserPassword = 1053;
  static constexpr int kRequireChange = 1054;
  static constexpr int kOwnerPassword = 1055;
  static constexpr int kUserConfirm = 1061;
  static constexpr int kEncryptionLabel = 1062;
  static constexpr int kEncryption = 1063;
  static constexpr int kOwnerConfirm = 1064;
  static constexpr int kPasswordsHeading = 1078;
  static constexpr std::size_t kBufferBytes = 32;  // the terminator included
  static constexpr int kPasswordChars = 16;

  ~PdfSecurityDLG() override;

  INT_PTR OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  INT_PTR OnInitDialog(HWND hDlg, UINT_PTR wParam, LONG_PTR lParam) override;
  INT_PTR SaveSettings(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  // 140 right-to-left, else 139.
  WORD ChooseTemplate() override;

 protected:
  void OnHelp(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Password {
    char text[kBufferBytes];
    char confirm[kBufferBytes];
  };

  void LoadSettings();
  void DisableOwnerPassword(HWND hDlg);
  void ShowPair(HWND hDlg, int edit, int confirmEdit, const Password& pair);
  void ReadEdit(HWND hDlg, int edit, char* buffer);
  void FlipPair(HWND hDlg, BYTE& flag, int edit, int confirmEdit, Password& pair);
  void FitControlToText(HWND hDlg, int id, int extra);
  void ApplyLanguageLayout(HWND hDlg);
  bool FillEncryptionList(HWND hDlg);
  bool CheckPasswords(HWND hDlg);
  // Whether the edit's text can be stored in the code page and encoded at the level.
  bool Encodable(HWND hDlg, int edit, WORD level) const;
  // The level of the encryption list's selection.
  static WORD SelectedLevel(HWND hDlg);
  // The code page the passwords are stored in: the one the job reads them with (the printer
  // data's), so that a character typed is the character the document is protected with.
  UINT PasswordCodePage() const;

  BYTE m_flags[6] = {};  // open, change, then bits 2 to 5 as loaded
  WORD m_level = 1;
  BYTE m_outputMode = 0;
  Password m_user{};
  Password m_owner{};
  bool m_statesRead = false;
};
