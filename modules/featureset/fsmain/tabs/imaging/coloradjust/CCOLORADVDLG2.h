// CCOLORADVDLG2, "Color Adjustment Settings": one of the printer's three custom colour
// adjustments, either HSL (master hue, six colour hues, lightness, contrast, saturation) or
// colour balance (cyan-red, magenta-green, yellow-blue), each value on a trackbar and in a field,
// with the hue band or the three balance bands and their markers, and a live preview of a
// sample picture.
//
// The dialog works on copies: of the main private section's colour fields and of the saved
// list. Nothing reaches the section or the printer data before OK; then the section gets the
// edited entry and the list is stored.
#pragma once

#include <string>

#include "AdjustValues.h"
#include "BandLayout.h"
#include "BaseDlg.h"
#include "devmode/BaseFeatures.h"
#include "ColorAdjustList.h"
#include "ModalDialog.h"
#include "PreviewRender.h"

class CPanelDlg;

namespace coloradv_id {
inline constexpr int kCustomLabel = 1017, kCustom = 1690, kPreview = 1669, kPictureLabel = 1002, kPicture = 5145,
                     kHsl = 1651, kBalance = 1561, kHueTitle = 1004, kModifyLabel = 1009, kModify = 1128,
                     kHueLabel = 1010, kHueField = 1658, kHueSlider = 1566, kSaturationLabel = 1648,
                     kSaturationField = 1650, kSaturationSlider = 1649, kLightnessLabel = 1564,
                     kLightnessField = 1061, kLightnessSlider = 1563, kContrastLabel = 1568, kContrastField = 1595,
                     kContrastSlider = 1565, kLevelsTitle = 1008, kHueFrame = 1815, kBalanceFrame = 1814,
                     kHslPage = 1003, kBalancePage = 1569, kReset = 8;
// The index of the cyan-red value; magenta-green and yellow-blue follow.
inline constexpr int kBalanceIndex = 10;
// Per balance row: left label, field, trackbar, right label.
inline constexpr int kRowLeft[3] = {5141, 5142, 5143}, kRowField[3] = {1508, 1515, 1516},
                     kRowSlider[3] = {1574, 1573, 1572}, kRowRight[3] = {1011, 1012, 1013};
}  // namespace coloradv_id

class CCOLORADVDLG2 : public BaseDlg {
 public:
  // The Imaging tab's form: the selected custom adjustment (0 none, 1-3) and preview picture.
  CCOLORADVDLG2(LONG entryNumber, LONG picture);
  // The form of another dialog: its list is copied, its six band positions are read and
  // written back.
  CCOLORADVDLG2(LONG entryNumber, LONG picture, const CColorAdjustList& list, FLOAT* bands);
  ~CCOLORADVDLG2() override;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() const { return IsRightToLeft() ? 105 : 2535; }

  // ---- what the dialog holds (for its opener's checks) ----
  const COLOR_ADJUST_VALUES& Values() const { return m_values; }
  int Mode() const { return m_mode; }
  int Channel() const { return m_channel; }
  int Picture() const { return m_picture; }
  int CurrentIndex() const { return m_current; }
  const coloradj::HueLimits& Limits() const { return m_limits; }
  const BandGeometry& Geometry() const { return m_geometry; }
  POINT BalanceMarker(int row) const { return m_balanceMarkers[row]; }
  int ActiveRow() const { return m_activeRow; }
  const CColorAdjustList& List() const { return m_list; }

 private:
  friend struct fsmain::ModalDialog<CCOLORADVDLG2>;
  static constexpr int kHelpId = 168;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);

  // Opening and entries.
  void LocalizeTexts();
  void RegisterResetKey();
  void FillTextList(int id, WORD firstText, int count);
  void LoadCurrentEntry();
  void RefreshAllControls();
  void StoreCurrentEntry();
  void OnCustomChange();
  void ApplyLanguageCorrections();

  // Values, fields and trackbars.
  void WriteField(int id, int index);
  void WriteHueField() { WriteField(coloradv_id::kHueField, m_channel); }
  void SetHueRange();
  void SetSlider(int id, int index);
  void ZeroHues();
  void OnHScroll(HWND slider, WORD code);
  void OnFieldChange(int id);
  void ApplyHueText();
  bool TakeDecimalText(int field, int index, bool rewriteAtLimits);
  void ApplyBalanceText(int row);
  void ApplySliderText(int index, int field, int slider);
  void RestoreField(int id, int index);
  void OnChannelChange();
  void OnModeButton(int mode);
  void ResetHue();
  void ResetSliders();
  void ResetBalance();
  void OnHotKey();
  void MarkChanged();
  void RepaintPreview();

  // Bands, markers and pages (AdvancedBands.cpp).
  void SetupBandGeometry();
  void PlaceHueMarker(int channel);
  void CenterColorMarkers();
  void PlaceBalanceMarker(int row);
  void BalanceValueFromMarker();
  void InvalidateHueBand(bool withStrips);
  void InvalidateBalanceBand(int rowY);
  void InvalidateBalanceRow(int row);
  void PaintHueArea(HDC dc, const RECT& paint);
  void PaintBalanceArea(HDC dc, const RECT& paint);
  void DrawBand(HDC dc, POINT origin);
  void DrawBalanceMarker(HDC dc, int row);
  void DrawHueBrackets(HDC dc);
  bool BeginMarkerDrag(LPARAM point);
  bool DragMarker(WPARAM keys, LPARAM point);
  bool EndMarkerDrag();
  void ShowAdjustPage(int previousMode);
  void HideBalancePage();
  void HideHslControls();
  void HideHueControls();
  void ShowBalancePage();
  void ShowHslControls();
  void ShowHueControls();
  void StoreAdjustValues(MAIN_PRIVATE_DATA* section) const;
  void PaintAdvancedPreview(HDC dc, const RECT& paint);
  void NextPreviewPicture();
  static LRESULT PictureButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  static thread_local CCOLORADVDLG2* s_pCurrent;

  HWND m_hDlg = nullptr;
  CPanelDlg* m_pPanel = nullptr;
  LONG m_entryNumber = 0;
  int m_picture = 2;
  CColorAdjustList m_list;
  FLOAT m_ownBands[6] = {};
  FLOAT* m_bands = m_ownBands;
  float m_undisplaced[6] = {};
  MAIN_PRIVATE_DATA m_work{};  // the section as the dialog changes it; written back on OK

  COLOR_ADJUST_VALUES m_values{};
  COLOR_ADJUST_VALUES m_accepted{};
  int m_mode = 3;
  int m_channel = 0;
  int m_current = 0;
  coloradj::HueLimits m_limits;
  bool m_bSynk = false;
  bool m_bCustomList = false;

  bool m_bInitialized = false;
  bool m_bWriting = false;
  bool m_bHueMoving = false;
  bool m_bBalanceMoving = false;
  bool m_bHslMoving = false;
  bool m_bModeChanged = false;
  bool m_bOk = false;
  bool m_bHslShown = false;
  bool m_bBalanceShown = false;
  bool m_bDragging = false;
  int m_activeRow = -1;

  BandGeometry m_geometry;
  POINT m_hueMarkers[7] = {};
  float m_masterOffset = 0;
  POINT m_balanceMarkers[3] = {};
  POINT m_triangles[3][3] = {};
  RECT m_rcHslPage{}, m_rcBalancePage{}, m_rcPreview{};
  POINT m_press{}, m_last{};
  HBITMAP m_hBandBitmap = nullptr;
  HBITMAP m_hComposed = nullptr;

  int m_hotKeyId = 0;
  HWND m_hRadioFocus = nullptr;
  WNDPROC m_pictureProc = nullptr;
  bool m_bPictureClick = true;
};
