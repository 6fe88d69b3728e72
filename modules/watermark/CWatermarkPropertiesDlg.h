// CWatermarkPropertiesDlg: the modal dialog in which one watermark is defined (template 4504,
// 224 mirrored for right-to-left languages): name, text, font, style, colour, size, copies and
// their spacing, position and angle, with the live preview in frame 1343. It edits a copy of
// the caller's record; OK hands it back (Edit: into the caller's object; Add: a new object the
// caller then owns), Cancel leaves the caller's object as it was. The list itself is the
// panel's business.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "WMDialogRules.h"
#include "dialogs/BaseDlg.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/dialog.h"
#include "platform/types.h"
#include "watermark_record.h"
#include "wmark/CWMSettings.h"

namespace qv::wm {

class CWatermarkPropertiesDlg : public qv::fm::BaseDlg {
 public:
  // ppSettings: in, the caller's object (Edit); out after Add and OK, a new object.
  CWatermarkPropertiesDlg(CApiPrinterData* pPrinterData, CApiCtrlSetCollection* pCollection, HWND hParent,
                          HINSTANCE hResources, bool edit, CApiUIManager* pUIManager, DEVMODEW* pDevMode,
                          MAIN_PRIVATE_DATA* pMain, CWMSettings** ppSettings);
  ~CWatermarkPropertiesDlg() override;

  // True when the dialog ended with OK.
  bool DoModal();
  WORD GetTemplateId() const { return RightToLeft() ? 224 : 4504; }
  bool LoadText(WORD textId, WCHAR* pWide260, char* pAnsi260) override;

 protected:
  // The module has no text tables: its labels come from the resource library too.
  void ControlText(WORD textId, WCHAR* pBuffer, DWORD size) override;

 public:

  // The colour chooser for "Custom..." (the platform's colour dialog unless a test sets one):
  // true with the chosen colour.
  std::function<bool(HWND, COLORREF initial, COLORREF* custom16, COLORREF* chosen)> chooseColor;

  const WATERMARK_RECORD& Record() const { return m_record; }
  bool ColorAllowed() const { return m_colorAllowed; }

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void FitLabelToText(int id);
  void LoadControls();
  DWORD PrinterUiLanguage() const;
  void FillFontList();
  void FillColorList();
  void FillStyleList();
  void LoadNumbers();
  void OnCommand(WORD id, WORD code);
  bool OnUpDownDelta(int id, LONG delta);
  void OnPaint();
  void DrawAxisLabels(HDC dc);
  void CreateModeButtons();
  void DrawModeButton(const DRAWITEMSTRUCT* d);
  void CheckTextEdit(int id);
  void CheckNumberEdit(dialog::NumberField field, int id, bool leaving);
  void StoreNumber(dialog::NumberField field, LONG shown);
  LONG Shown(dialog::NumberField field) const;
  void SetNumber(int id, LONG value);
  void UpdateSpacingState();
  void UpdatePositionState();
  void EndWithResult(bool ok);
  enum class Colour { Allowed, NotAllowed, LockedOff };
  Colour DecideColour() const;
  void FillEffectList();
  bool Millimetres() const;
  std::wstring Text(WORD id);
  void Repaint();

  CApiPrinterData* m_pPrinterData;
  CApiUIManager* m_pUIManager;
  HWND m_hParent;
  HINSTANCE m_hResources;
  bool m_edit;
  DEVMODEW* m_pJobDevMode;
  MAIN_PRIVATE_DATA* m_pMain;
  CWMSettings** m_ppSettings;
  CWMSettings* m_pCaller;
  std::unique_ptr<CWMSettings> m_pNew;
  WATERMARK_RECORD m_record{};
  WATERMARK_RECORD m_pristine{};
  std::vector<std::string> m_fonts;
  std::vector<dialog::PaletteEntry> m_palette;
  bool m_colorAllowed = true;
  bool m_loading = true;
  bool m_changed = false;
  bool m_closing = false;
  bool m_live = true;
  int m_pendingRefresh = 0;  // 1 centred, 2 diagonal, 3 count, 4 the position after a turn
  LONG m_cellWidth = 0;
  LONG m_cellHeight = 0;
  POINT m_turningCentre{};
  HBITMAP m_hAxisLabels = nullptr;  // x and y, enabled and disabled
  HBITMAP m_hModeButtons = nullptr;  // rotate and move, plain and pressed
  int m_mode = 1;                    // 1 move, 2 rotate
  LONG m_dragAngle = 0;
  // Dragging the text in the preview.
  bool m_dragging = false;
  POINT m_dragStart{};
  LONG m_dragX = 0, m_dragY = 0;
};

}  // namespace qv::wm
