// CAboutPlugInDlg, "Plug-in Information": the printer's optional modules with the texts of
// their version records. On the printer's own sheet it adds a plug-in from a chosen file and
// deletes one, at once; on OK it applies the rows' on/off choices and keeps the printer on an
// enabled output module. A chosen file is checked (a regular file, an ELF shared object with
// the project's version record) before anything of it runs, and copied into the driver folder
// whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "BaseDlg.h"
#include "DriverFileInfo.h"
#include "ModalDialog.h"
#include "PlugInModules.h"

struct PLUGIN_ROW {
  std::string name;         // "Comments": the module's display name (column Module)
  std::string description;  // "FileDescription"
  std::string version;      // "FileVersion"
  std::string date;         // last write, month/day/year (not shown)
  std::string company;      // "CompanyName" (not shown)
  std::string fileName;     // without folder
  BYTE bEnabled = 0;        // loaded for print jobs now
  BYTE bNewEnabled = 0;     // what the user chose
};

class CAboutPlugInDlg : public BaseDlg {
 public:
  // What a plug-in's private section may use with the sections already in the DEVMODE.
  static constexpr DWORD kPrivateArea = 2048;

  CAboutPlugInDlg();
  ~CAboutPlugInDlg() override;

  // 1 after OK, 0 after Cancel or Close; -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 624 : 220; }
  const std::vector<PLUGIN_ROW>& Rows() const { return m_rows; }

 private:
  friend struct fsmain::ModalDialog<CAboutPlugInDlg>;
  static constexpr int kHelpId = 270;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  bool GatherRows();
  void RefreshList();
  int SelectedRow();
  void ApplyDeleteRule(bool afterClick);
  void AddPlugIn(HWND hDlg);
  void DeletePlugIn(HWND hDlg);
  void KeepEnabledOutputModule(fsmain::PlugInModules& modules);
  void ShowContextHelp();
  void Warn(HWND hWnd, WORD textId);
  int AskWithName(HWND hWnd, WORD firstText, WORD secondText, WORD captionId, const std::u16string& name,
                  UINT style);
  std::u16string DriverDirectory();

  static thread_local CAboutPlugInDlg* s_pCurrent;

  HWND m_hDlg = nullptr;
  DWORD m_nResult = 0;
  WCHAR m_szCaption[400] = {};
  char m_szCaptionA[260] = {};
  WCHAR m_szColumns[3][400] = {};
  char m_szColumnsA[3][260] = {};
  std::vector<PLUGIN_ROW> m_rows;
  HWND m_hList = nullptr;
  BYTE m_bEditable = 1;
};
