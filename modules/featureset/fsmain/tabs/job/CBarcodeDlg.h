// CBarcodeDlg: the barcode options of a job kept in temporary or permanent storage: whether a
// barcode is printed, on the first page or every sheet, with its ID text, at which corner and
// in which direction, with a picture of the choice. Everything lives in the barcode word of
// the main private section, written only when the dialog ends with OK; the other bits of the
// word are kept.
#pragma once

#include "BaseDlg.h"
#include "JobRules.h"
#include "ModalDialog.h"

class CPanelDlg;

class CBarcodeDlg : public BaseDlg {
 public:
  CBarcodeDlg() = default;
  ~CBarcodeDlg() override;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown. `panel` may be null.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* panel);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 632 : 365; }

  // Control ids of the templates.
  static constexpr int kBarcode = 1487, kFrame = 1479, kFirstPage = 1454, kAllSheets = 1455, kIdText = 1338,
                       kPositionLabel = 1456, kPosition = 1128, kOrientationLabel = 1457, kOrientation = 1337,
                       kPreview = 1468;

 private:
  friend struct fsmain::ModalDialog<CBarcodeDlg>;
  static constexpr int kHelpId = 365;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void EnableChoices(HWND hDlg, bool on);
  void FillCombo(HWND hDlg, int id, const WORD (*items)[2], int count, int current);
  void RedrawPreview(HWND hDlg);
  // A radio text over 24 characters: the radio widened to 10 pixels before the preview beside
  // it and made two lines high, and the controls below it moved down.
  void LayOutLongRadio(HWND hDlg, int id);
  void MarkProfileChanged();

  static thread_local CBarcodeDlg* s_pCurrent;

  CPanelDlg* m_pPanel = nullptr;
  qv::job::Barcode m_barcode;
  int m_nResult = 0;
  WCHAR m_szCaption[400] = {};
};
