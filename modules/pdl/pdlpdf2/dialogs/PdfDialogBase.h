// PdfDialogBase: what the PDF module's three dialogs share over the output modules' dialog
// base: the module's own text tables (CResourceHandler, made on first use), warning boxes from
// them, the help topic, and the state the PDF Options dialog shares with the dialogs it opens.
#pragma once

#include <cstring>
#include <memory>

#include "CPdlSettingsDlg.h"
#include "CResourceHandler.h"
#include "PdfSettings.h"

// The states of "Print and save" and "Security" in the PDF Options dialog, set when it loads
// its settings and on each click; the two dialogs it opens read them. Meaningful only while a
// PDF Options dialog is open.
extern BYTE g_PrintAndSaveChecked;
extern BYTE g_SecurityChecked;

class PdfDialogBase : public CPdlSettingsDlg {
 public:
  static constexpr DWORD kMessageChars = 260;
  static constexpr char kHelpTopic[] = "12518.html";

  // The module's text table in use; null before the dialog is bound to a printer.
  CResourceHandler* Texts();

 protected:
  void GetDialogText(WORD textId, WCHAR* pBuffer, DWORD size) override;
  // A warning box (or other type) whose text and caption come from the module's tables.
  int MessageBoxById(HWND hDlg, WORD textId, WORD captionId, UINT type);
  // Cuts an edit's text to whole characters whose form in the code page (0: one byte each)
  // takes at most maxBytes, caret at the end. The change notice that the cut raises is to be
  // ignored while CuttingEdit() holds.
  void CutEditToBytes(HWND hDlg, int id, std::size_t maxBytes, UINT codePage);
  bool CuttingEdit() const { return m_cutting; }
  // The language the dialog is laid out and helped in: the setup block's override when its
  // flag is set, else the printer data's user language.
  WORD DialogLanguage() const;
  // The user-interface language's low byte is Arabic, Hebrew or Persian.
  static bool RightToLeftLanguage(WORD language);
  // The UI language on Windows Vista or later is one of the Segoe UI languages (by the user's
  // language, as the output modules' help files are chosen).
  bool SegoeUILanguage();
  PRINTER_SETUP_BLOCK* Setup() const { return m_pSetup; }
  // The block is packed and may lie anywhere: its fields are read from an aligned copy, and
  // changed in one that is put back whole. False (nothing done) without a block.
  struct alignas(8) AlignedSetup {
    PRINTER_SETUP_BLOCK block;
  };
  AlignedSetup SetupCopy() const;
  template <typename Edit>
  bool EditSetup(Edit&& edit) {
    if (m_pSetup == nullptr) return false;
    AlignedSetup copy = SetupCopy();
    edit(copy.block);
    std::memcpy(static_cast<void*>(m_pSetup), &copy.block, sizeof copy.block);
    return true;
  }

  WORD m_language = 9;  // the language the template was chosen for (after binding)

 private:
  std::unique_ptr<CResourceHandler> m_texts;
  bool m_cutting = false;
};
