// AdvLayoutDlg2, "Gutter": the margins added along the top and the left edge of the printed
// page, and whether the page image is reduced to make room for them. Opened by the Layout and
// Finishing tabs with the same limits; stores into the main section only when ended with OK.
// The field that does not lie on the binding side is held at the minimum.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "PanelRows.h"

class AdvLayoutDlg2 : public BaseDlg {
 public:
  // The limits in the display unit (1.0 and 0.20185 in, or 25.4 and 5.0 mm).
  AdvLayoutDlg2(double maximum, double minimum);
  ~AdvLayoutDlg2() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelRows* pPanel);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 990 : 989; }

  // The field values (hundredths of an inch or tenths of a millimetre), and the unit.
  int TopValue() const { return m_top.value; }
  int LeftValue() const { return m_left.value; }
  bool Millimetres() const { return m_bMillimetres; }

 private:
  friend struct fsmain::ModalDialog<AdvLayoutDlg2>;
  static constexpr int kHelpId = 989;

  struct Field {
    int edit, spin;
    int value = 0;
    bool ignore = false;
  };

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  bool Portrait() const;
  void SetLabels(HWND hDlg);
  void SetFieldStates(HWND hDlg);
  void Hold(HWND hDlg, Field& f);
  void Write(HWND hDlg, Field& f);
  void OnChange(HWND hDlg, Field& f);
  void OnLeave(HWND hDlg, Field& f);
  void Repaint(HWND hDlg);
  Field* FieldOf(int id);

  static thread_local AdvLayoutDlg2* s_pCurrent;

  int m_max;
  int m_min;
  bool m_bMillimetres = false;
  bool m_bComma = false;      // millimetres are written with a comma
  bool m_bReadComma = false;  // a typed comma is a decimal separator
  bool m_bReady = false;
  bool m_bReduce = true;
  bool m_bOk = false;
  Field m_top{1509, 1793};
  Field m_left{1876, 1877};
  CPanelRows* m_pPanel = nullptr;
};
