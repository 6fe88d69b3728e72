// The settings dialogs of the two PCL5 modules, "Print Text as Black" alone: PCL5CDLG (colour)
// and PCL5EDLG (monochrome). Each keeps its state in bit 3 of its own setup-block word and
// both write the shared copy, bit 1 of the word at offset 196, after OK. They differ in their
// templates, their title and their context help.
#pragma once

#include <cstddef>
#include <string>

#include "CPdlSettingsDlg.h"
#include "printer_setup.h"

class CPcl5SettingsDlg : public CPdlSettingsDlg {
 public:
  static constexpr int kTextAsBlack = 1523;

  INT_PTR OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  // Texts, title and the state; without the model's base features the answer is 0.
  INT_PTR OnInitDialog(HWND hDlg, UINT_PTR wParam, LONG_PTR lParam) override;
  // After OK only: the state into both bits; no other bit changes.
  INT_PTR SaveSettings(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;

  BOOL TextAsBlack() const { return m_textAsBlack; }

 protected:
  // stateWord: the offset of the module's 16-bit word in the setup block.
  CPcl5SettingsDlg(size_t stateWord, WORD titleId) : m_stateWord(stateWord), m_titleId(titleId) {}
  // Called with the base features at hand, before the window is shown.
  virtual void OnBaseFeatures() {}

  BOOL m_textAsBlack = FALSE;

 private:
  size_t m_stateWord;
  WORD m_titleId;
};

// PCL5c: the WinHelp file of the language (English where it has none); no F1 help on the ANSI
// platform.
class PCL5CDLG : public CPcl5SettingsDlg {
 public:
  PCL5CDLG() : CPcl5SettingsDlg(offsetof(PRINTER_SETUP_BLOCK, word216), 66) {}
  WORD ChooseTemplate() override;

 protected:
  void OnHelp(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// PCL5e: the help file is chosen when the dialog opens, from the driver's help file name: one
// of the two fixed WinHelp files, the named WinHelp file, or the popup texts of a compiled HTML
// Help file. Help needs the model's context-help switch.
class PCL5EDLG : public CPcl5SettingsDlg {
 public:
  PCL5EDLG() : CPcl5SettingsDlg(offsetof(PRINTER_SETUP_BLOCK, word224), 67) {}
  WORD ChooseTemplate() override;

  const char* HelpFile() const { return m_helpFile; }
  bool FixedHelpFile() const { return m_fixedHelpFile != 0; }
  bool WinHelpFile() const { return m_winHelpFile != 0; }

 protected:
  void OnBaseFeatures() override;
  void OnHelp(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  char m_helpFile[MAX_PATH] = {};
  BYTE m_fixedHelpFile = 0;
  DWORD m_winHelpFile = 0;
};
