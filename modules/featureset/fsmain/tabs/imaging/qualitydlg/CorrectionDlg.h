// CorrectionDlg, "Color Correction": how a colour job's colours are corrected: not at all,
// by the system's ICM, by simulating a monitor colour space or by simulating a press's inks.
// Clicks change the job's settings at once (the tab reads them back afterwards); Cancel puts
// back everything the dialog and the dialogs it opened changed. Opens the ICM settings, the
// monitor simulation settings and the colour reproduction modes.
#pragma once

#include <array>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "QualityValues.h"

class CPanelDlg;

class CorrectionDlg : public BaseDlg {
 public:
  CorrectionDlg() { s_pCurrent = this; }
  ~CorrectionDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 165 : 164; }

 private:
  friend struct fsmain::ModalDialog<CorrectionDlg>;
  static constexpr int kHelpId = 164;

  // What Cancel puts back.
  struct Saved {
    DWORD correction = 0, monitor = 0;
    WORD ink = 0, monitorProfile = 0, monitorSpace = 0, reproduction = 0;
    std::array<DWORD, 7> monitorValues{};
    DWORD icmMethod = 0, icmIntent = 0;
  };

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  bool Ready() const { return m_pPrivate != nullptr && m_pDevMode != nullptr && m_pSetup != nullptr && m_pBaseFeatures != nullptr; }
  LONG ColorUi() const;
  bool BlackAndWhite() const;
  void Apply(qv::quality::Correction choice);
  void ApplyEnablingRules(HWND hDlg);
  void ApplyRowRules(HWND hDlg);
  void FitGroupTo(HWND hDlg, int id);
  void FillList(HWND hDlg, int id, const qv::quality::ListItem* items, int count);
  WORD SelectByData(HWND hDlg, int id, WORD value);
  void PlaceMoreButton(HWND hDlg);
  void CompactRows(HWND hDlg);
  void OnChoice(HWND hDlg, WORD id);
  void OnListChange(HWND hDlg, WORD id);
  WORD CurrentData(HWND hDlg, int id) const;
  void Save();
  void Restore();

  static thread_local CorrectionDlg* s_pCurrent;

  Saved m_saved;
  CPanelDlg* m_pPanel = nullptr;
  BYTE m_pdl = 0;
  bool m_bSaved = false;
  bool m_bOk = false;
};
