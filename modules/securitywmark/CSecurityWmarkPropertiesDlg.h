// CSecurityWmarkPropertiesDlg: the modal Add/Edit Security Watermark dialog. It edits one
// definition held by a CSWSettings: its name, three lines with their items and own texts, the
// font, style, size, angle, footer, outline, colour, pattern, overprint and calibration, with
// a preview. OK checks the definition and hands it to the caller; Cancel leaves the caller's
// holder as it was. The dialog never writes the list of definitions.
//
// The lines' own texts keep only what the user typed: a line that prints a fact of the job or
// of this machine shows a sample of it in its edit and in the preview, and stores no text (the
// print path composes the fact from the item code).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CApiUIManager.h"
#include "CSWSettings.h"
#include "SwmDialogRules.h"
#include "SwmOwnerDraw.h"
#include "main_private_data.h"

class CSecurityWmarkPropertiesDlg : public qv::swm::SwmDialogBase {
 public:
  enum Mode { kAdd = 0, kEdit = 1 };

  // ppHolder: the caller's holder pointer (its holder may be null in Add mode).
  CSecurityWmarkPropertiesDlg(CApiPrinterData* pPrinterData, CApiCtrlSetCollection* pCollection, HWND hParent,
                              HINSTANCE hModule, int mode, CApiUIManager* pUIManager, DEVMODEW* pDevMode,
                              MAIN_PRIVATE_DATA* pMain, CSWSettings** ppHolder);
  ~CSecurityWmarkPropertiesDlg() override;

  // True after OK. In Edit mode the caller's holder then holds the edited definition; in Add
  // mode *ppHolder is a new holder the caller owns and deletes. After Cancel, or when the
  // dialog cannot be shown, holder, pointer and job are as they were.
  bool DoModal();

  // The Adjust Calibration dialog, (shading, contrast, colour flag, picture id, definition,
  // dialog window): by default the module's CalibrationDlg. Tests replace it.
  using CalibrationRunner = std::function<void(DWORD*, DWORD*, BOOL, DWORD, const SECURITY_WMARK_RECORD*, HWND)>;
  void SetCalibrationRunner(CalibrationRunner runner) { m_runCalibration = std::move(runner); }

  static constexpr int kTemplate = 2503;
  static constexpr int kTemplateMirrored = 2701;

  // The sample a line's edit shows for an item (empty for [None] and User defined).
  std::u16string SampleText(DWORD item);

 private:
  friend struct qv::swm::SwmModal<CSecurityWmarkPropertiesDlg>;
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnOk(HWND hDlg);
  void OnCancel(HWND hDlg);
  void OnLineItem(HWND hDlg, int line);
  void OnEditChange(HWND hDlg, WORD id);
  void OnAdjustCalibration(HWND hDlg);
  void OnPaint(HWND hDlg);
  BOOL DrawComboItem(HWND hDlg, int id, const DRAWITEMSTRUCT* item);
  void ApplyLayout(HWND hDlg);

  void FillTextList(HWND hDlg, int id, std::span<const qv::swm::SwmListItem> items, bool indexAsData, DWORD stored);
  void FillLineLists(HWND hDlg);
  void FillFonts(HWND hDlg);
  void FillColours(HWND hDlg);
  void ShowCalibrationLabels(HWND hDlg);
  void ShowLineText(HWND hDlg, int line, DWORD item, bool clearUserText);
  void Repaint(HWND hDlg, bool layoutChanged);
  // The definition as the dialog shows it: the lines' texts as their edits show them.
  SECURITY_WMARK_RECORD Shown() const;

  SECURITY_WMARK_RECORD& Rec() { return m_pWorking->Entry(); }

  HWND m_hParent;
  HINSTANCE m_hModule;
  CApiPrinterData* m_pPrinterData;
  CApiUIManager* m_pUIManager;
  DEVMODEW* m_pDevModeW;
  MAIN_PRIVATE_DATA* m_pMain;
  CSWSettings** m_ppHolder;
  CSWSettings* m_pCallerHolder;
  CSWSettings m_backup;
  CSWSettings m_copy;
  CSWSettings* m_pWorking;
  int m_mode;
  std::vector<std::string> m_faces;
  std::span<const qv::swm::SwmColourItem> m_colours;
  bool m_colourAvailable = true;
  bool m_forceBlackAndWhite = false;
  bool m_refocusOnce = false;
  std::array<std::u16string, 3> m_shown;  // what the line edits show
  std::u16string m_computer, m_user, m_mac, m_ip;
  RECT m_preview{};
  RECT m_patternList{};
  DWORD m_lastPatternBitmap = 2508;
  bool m_closing = false;
  bool m_initialising = true;
  bool m_setUpDone = false;
  bool m_changed = false;
  CalibrationRunner m_runCalibration;
  std::unique_ptr<CSWSettings> m_added;  // Add mode: the new holder until OK hands it over
};

// The entry of the security watermark page: runs the Add (mode 0) or Edit (mode 1) dialog over
// the caller's holder pointer; true after OK (see CSecurityWmarkPropertiesDlg::DoModal).
bool RunSecurityWmarkPropertiesDlg(CApiPrinterData* pPrinterData, CApiCtrlSetCollection* pCollection, HWND hParent,
                                   HINSTANCE hModule, int mode, CApiUIManager* pUIManager, DEVMODEW* pDevMode,
                                   MAIN_PRIVATE_DATA* pMain, CSWSettings** ppHolder);
