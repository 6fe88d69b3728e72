// PdfSaveToFileDLG: "Save to File Settings", opened from the PDF Options dialog. It decides
// whether the finished PDF is only saved or saved and printed, and whether it is saved at once
// under the default name in a default folder, which must exist or be made when OK is pressed.
// Its OK writes PdfSaveOptions and PdfDefaultFolder into the setup block.
#pragma once

#include "PdfDialogBase.h"

class PdfSaveToFileDLG : public PdfDialogBase {
 public:
  static constexpr int kSaveOnly = 1071;
  static constexpr int kSaveAndPrint = 1073;
  static constexpr int kNaming = 1074;
  static constexpr int kFolder = 1075;
  static constexpr int kFolderLabel = 1076;
  static constexpr int kBrowse = 1077;
  static constexpr int kAutoSave = 1081;
  static constexpr std::size_t kFolderChars = 260;  // the terminator included
  static constexpr std::size_t kFolderEditBytes = 240;

  // ValidateDefaultFolder's answers.
  enum FolderCheck { kFolderValid = 0, kFolderEmpty = 1, kFolderRootMissing = 2, kFolderInvalid = 3 };

  INT_PTR OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  INT_PTR OnInitDialog(HWND hDlg, UINT_PTR wParam, LONG_PTR lParam) override;
  INT_PTR SaveSettings(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  // 146 right-to-left, else 147; also sets the code page of the dialog's texts.
  WORD ChooseTemplate() override;

  // The folder in the dialog: its root must open; the folder itself is opened or, when
  // missing, made. The process's current directory is not touched.
  FolderCheck ValidateDefaultFolder();
  const WCHAR* DefaultFolder() const { return m_folder; }
  void SetDefaultFolder(const std::u16string& folder);

 protected:
  void OnHelp(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  static int BrowseCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data);

  void LoadSettings();
  void UpdateOutputButtons(HWND hDlg);
  void FillNamingList(HWND hDlg);
  void SelectNamingItem(HWND hDlg);
  void EnableDefaultFileControls(HWND hDlg);
  void ShowDefaultFolder(HWND hDlg);
  void ReadDefaultFolder(HWND hDlg);
  void BrowseFolder(HWND hDlg);
  void TidyFolderEdit(HWND hDlg);
  UINT FolderCodePage() const;

  BYTE m_outputMode = 0;
  BYTE m_autoSave = 0;
  BYTE m_namingMode = 0;
  WCHAR m_folder[kFolderChars] = {};
  bool m_statesRead = false;
  UINT m_folderCodePage = 0;
};
