// AdjustmentDlg, "Adjustment Settings": the grayscale brightness and contrast of the job, each
// on a slider and in a number field, with Reset and a preview of the grey sample picture. The
// values reach the main private section only on OK.
//
// On a colour job of a colour model the dialog shows its colour form instead: the grayscale
// group is hidden and the custom colour adjustment is chosen from a list ("None", "Custom 1..."
// to "Custom 3..."), whose Settings... button opens the advanced colour dialog (CCOLORADVDLG2)
// on the chosen entry. A choice applies the entry to the section at once, so that the preview
// shows it; Cancel puts the section's colour adjustment back as it was at opening, OK keeps the
// choice.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "ColorAdjustList.h"
#include "ModalDialog.h"
#include "PreviewRender.h"
#include "platform/commctrl.h"

class CPanelDlg;

class AdjustmentDlg : public BaseDlg {
 public:
  static constexpr int kOk = 1, kCancel = 2, kReset = 3, kPreview = 1213, kBrightnessLabel = 1023,
                       kBrightnessSlider = 1022, kBrightnessField = 1102, kContrastLabel = 1025,
                       kContrastSlider = 1024, kContrastField = 1061;
  // The colour form's controls.
  static constexpr int kGreyGroup = 3014, kColourGroup = 2035, kBrightnessIcon = 1588, kContrastIcon = 1589,
                       kLowLabel = 1593, kHighLabel = 1594, kBrightnessSpin = 1817, kContrastSpin = 1818,
                       kCustomLabel = 1017, kCustom = 1690, kSettings = 1016, kPreviewLabel = 1000;
  static constexpr WORD kColourTemplate = 1081;

  AdjustmentDlg() = default;
  ~AdjustmentDlg() override;

  // 1 after OK (brightness and contrast stored), 0 after Cancel, -1 when the template cannot be
  // shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  // The colour form on a colour job, else the grayscale template of the UI language.
  WORD ChooseTemplate() const;
  // Colour adjustment is in effect: a colour model, and a colour mode that is neither black and
  // white (2) nor 3 with the section's +428 bit 6.
  bool ColourFlag() const;
  // The Settings... button's state for the section as it stands.
  bool SettingsAllowed() const;

  SHORT Brightness() const { return m_brightness.value; }
  SHORT Contrast() const { return m_contrast.value; }
  const RECT& PreviewRect() const { return m_rcPreview; }
  // The grey picture drawn into dc as the dialog draws it (its frame in client coordinates).
  void PaintAdjustPreview(HDC dc);
  const CColorAdjustList& List() const { return m_list; }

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
  // The colour form.
  bool CustomListShown() const;
  void SetUpGrey(HWND hDlg);
  void SetUpColour(HWND hDlg);
  void SelectCustomItem();
  // The entry number of the list's chosen item, -1 when none is chosen.
  LONG ChosenItem() const;
  void LayOutColour(HWND hDlg);
  void FillCustomList(HWND hDlg);
  void UpdateSettings();
  void OnCustomChange();
  void OnSettings();
  void RestoreColour();
  void OnSpin(const NMUPDOWN& nm);

  static thread_local AdjustmentDlg* s_pCurrent;

  HWND m_hDlg = nullptr;
  CPanelDlg* m_pPanel = nullptr;
  RECT m_rcPreview{};
  Field m_brightness{kBrightnessField, kBrightnessSlider};
  Field m_contrast{kContrastField, kContrastSlider};
  int m_result = 0;
  bool m_colour = false;
  CColorAdjustList m_list;
  LONG m_okSelection = 0;  // stored in +612 on OK
  // The section's colour adjustment at opening, put back by Cancel.
  struct ColourFields {
    DWORD mode, picture, selection;
    COLOR_ADJUST_VALUES values;
  } m_opening{};
};

namespace coloradj {
// The value a spin step of `delta` gives from `value`: single steps add, any other step lands on
// a multiple of 10 (a step of 5 also stops on the fives between).
int SpinStep(int value, int delta);
}  // namespace coloradj
