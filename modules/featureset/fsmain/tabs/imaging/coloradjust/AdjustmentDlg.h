// AdjustmentDlg, "Adjustment Settings": the grayscale brightness and contrast of the job, each
// on a slider and in a number field, with Reset and a preview of the grey sample picture. The
// values reach the main private section only on OK. Colour adjustments are edited in the
// advanced colour dialog (CCOLORADVDLG2); this dialog's templates carry the grayscale controls
// alone.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "PreviewRender.h"

class CPanelDlg;

class AdjustmentDlg : public BaseDlg {
 public:
  static constexpr int kOk = 1, kCancel = 2, kReset = 3, kPreview = 1213, kBrightnessLabel = 1023,
                       kBrightnessSlider = 1022, kBrightnessField = 1102, kContrastLabel = 1025,
                       kContrastSlider = 1024, kContrastField = 1061;

  AdjustmentDlg() = default;
  ~AdjustmentDlg() override;

  // 1 after OK (brightness and contrast stored), 0 after Cancel, -1 when the template cannot be
  // shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() const { return IsRightToLeft() ? 2536 : 2533; }

  SHORT Brightness() const { return m_brightness.value; }
  SHORT Contrast() const { return m_contrast.value; }
  const RECT& PreviewRect() const { return m_rcPreview; }
  // The grey picture drawn into dc as the dialog draws it (its frame in client coordinates).
  void PaintAdjustPreview(HDC dc);

 private:
  friend struct fsmain::ModalDialog<AdjustmentDlg>;
  static constexpr int kHelpId = 1081;

  struct Field {
    int edit, slider;
    SHORT value = 0;
    bool edited = false;
  };

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);

  Field* FieldOf(int id);
  void ShowValue(Field& f);
  void OnFieldChange(Field& f);
  void ApplyFieldText(Field& f);
  void RepaintPreview();
  std::u16string Text(WORD id);

  static thread_local AdjustmentDlg* s_pCurrent;

  HWND m_hDlg = nullptr;
  CPanelDlg* m_pPanel = nullptr;
  RECT m_rcPreview{};
  Field m_brightness{kBrightnessField, kBrightnessSlider};
  Field m_contrast{kContrastField, kContrastSlider};
  int m_result = 0;
};
