// ProfilePanelDlg: the window of the Profile panel, the Profile dialog (templates 11123 to
// 11130). It lists the printer's profiles in an owner-drawn list (icon and name), shows the
// settings of the selected one, and runs the commands Save, Edit, Delete, Import, Export,
// Apply and Application on the panel's list store. Every command stores its change when it
// completes; Cancel only closes the dialog.
//
// The panel, its collection and its list store are borrowed; the contents list, the icons and
// the file reader of an import are owned. Used on the property sheet's thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProfBaseDlg.h"
#include "ProfilePanelRules.h"
#include "profile/CApiProfilLinkFromToReg.h"
#include "profile/profile_records.h"
#include "ui/PngPicture.h"

class ApiControlSetProfil;
class CProfilLinkFromToReg;
class ManageProfile;

namespace profdlg {

class CProfileContentsList;

inline constexpr int kPanelProfileList = 1149;
inline constexpr int kPanelContents = 1074;
inline constexpr int kPanelLabel = 1010;

class ProfilePanelDlg : public BaseDlg {
 public:
  explicit ProfilePanelDlg(ApiControlSetProfil& panel);
  ~ProfilePanelDlg() override;

  // The dialog's end code; -1 when its template cannot be shown.
  INT_PTR Run(HWND hOwner);
  // The Edit Profile dialog on one profile (the Edit command's body and the export's).
  int EditProfile(HWND hOwner, const char* pszName, char* pszNewName, DWORD cbNewName, bool bFromExport,
                  CApiProfilLinkFromToReg* pList);

  void OnInitDialog(HWND hDlg);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer);

  // How a row is drawn: its colours and its picture ("PNGS" 2535 + image).
  struct RowLook {
    COLORREF text;
    COLORREF back;
    int image;
  };
  RowLook LookOfRow(const char* pszName, bool bSelected) const;
  WORD TemplateId() const { return m_template.templateId; }
  bool ListGreyed() const { return m_bListGreyed; }

  // The Application button's dialog; by default the Manage Application-based Profiles dialog.
  std::function<void(HWND)> showLinksDialog;

 private:
  CProfilLinkFromToReg* List() const;
  DEVMODEW* CurrentDevMode() const;
  MAIN_PRIVATE_DATA* CurrentMain() const;
  HWND Item(int id) const { return GetDlgItem(m_hDlg, id); }
  std::string Text(WORD id);
  std::u16string WideText(WORD id);
  int Ask(const std::string& text, WORD captionId, UINT type);
  int AskById(WORD textId, WORD captionId, UINT type);
  std::string FactoryName();
  bool IsFactoryName(const std::string& name);

  // The list view.
  HFONT RowFont() const { return m_hPanelFont != nullptr ? m_hPanelFont : m_hFont; }
  int RowCount() const;
  std::string RowText(int row) const;
  std::vector<int> SelectedRows() const;
  int FocusedRow() const;
  void SelectOnly(int row);
  void DeleteRowNamed(const std::string& name);
  void AddRow(const PROFILE_ENTRY& entry);
  void FillList();
  void FitListColumn();
  // The selected profile's settings; `summary`: the short summary (page size, resolution and
  // a changed colour mode).
  void ShowContents(bool summary = false);
  // The contents list, made, bound and given its two columns on first use.
  CProfileContentsList* ContentsList();
  void LoadIcons();
  void DrawRow(const DRAWITEMSTRUCT* d);
  void SelectInitialProfile();
  void MakeFactoryDefault();
  void RenewFactoryDevMode();
  // The printer's name as its registry key has it, recorded when the dialog closes.
  void RecordPrinterName();

  // The commands.
  void OnCommand(WORD id);
  void UpdateButtons();
  void SaveProfile();
  bool RunSaveDialog(std::string& name);
  bool AddProfileEntry(PROFILE_ENTRY& entry, std::string& name);
  bool AddImportedEntry(PROFILE_ENTRY& entry);
  // Asks whether the profile of that name is to be replaced.
  int AskReplace(const std::string& name, UINT buttons);
  void ReplaceExisting(const std::string& name);
  void AppendNewEntry(PROFILE_ENTRY& entry);
  void DeleteProfiles();
  void EditFocusedProfile();
  void SwitchProfileList();
  void ApplyOrOk(WORD id);
  void CancelDialog();
  void NotifyActivePage();
  bool IsButtonOn(WORD id) const;
  void PostIfEnabled(WORD id);
  void RestyleButtons();

  // Import and export.
  bool AskFile(bool bSave, std::u16string& file);
  void ImportProfiles();
  bool ImportProfilesFromFile(const std::u16string& file);
  void ExportProfiles();

  // Keys and hot keys, reordering.
  void OnKeyDown(WORD key);
  void RegisterHotKeys();
  void UnregisterHotKeys();
  void OnHotKey(int id);
  void OnBeginDrag();
  void OnDragMove(POINT pt);
  void OnDrop(POINT pt);
  void OnNotifyMessage(const NMHDR* h, LPARAM lParam);

  ApiControlSetProfil& m_panel;
  HWND m_hDlg = nullptr;
  HWND m_hList = nullptr;
  qv::profile::PanelTemplate m_template{11124, 1252, false};
  std::unique_ptr<CProfileContentsList> m_pContentsList;
  bool m_bContentsColumns = false;
  HFONT m_hPanelFont = nullptr;
  std::vector<PngPicture> m_icons;
  int m_cxColumn = 0;
  bool m_bListGreyed = false;
  bool m_bDragging = false;
  bool m_bImporting = false;
  bool m_bImportCancelled = false;
  bool m_bReplacedExisting = false;
  bool m_bFileDialogOpen = false;
  bool m_bFilling = false;
  int m_nImportTotal = 0;
  int m_nImportIndex = 0;
  std::vector<qv::profile::PanelHotKey> m_hotKeys;
  bool m_bHotKeysOn = false;
};

}  // namespace profdlg
