// The Envelope Mode prompt of a document start on the models whose envelope switch is set by
// hand: a picture of the printer with the job's paper source highlighted (drawn by the TQ3D
// library; "3D Image" / "Disabled" without it), the instruction and OK or Cancel. It changes
// no setting: its only answer is OK or Cancel.
#pragma once

#include <memory>
#include <vector>

#include "CApiPrinterData.h"
#include "platform/window.h"
#include "view3d/Tq3dLibrary.h"

class CPrinterCommonData;
struct PRINTER_SETUP_BLOCK;

class CEnvelopePromptDlg {
 public:
  static constexpr int kPicture = 1026;
  static constexpr int kInstruction = 1027;
  static constexpr int kHeading = 1028;

  CEnvelopePromptDlg();
  ~CEnvelopePromptDlg();
  CEnvelopePromptDlg(const CEnvelopePromptDlg&) = delete;
  CEnvelopePromptDlg& operator=(const CEnvelopePromptDlg&) = delete;

  // IDOK or IDCANCEL (0 without printer data).
  INT_PTR DoModal(HWND owner, HMODULE resourceModule, CApiPrinterData* pd);

  static WORD ChooseTemplate(WORD language, bool vista);
  // The instruction's text id for the model.
  static WORD InstructionText(WORD modelCode, WORD kind);
  WORD TemplateId() const { return m_template; }
  bool PictureOn() const { return m_pictureOn; }
  const std::vector<BYTE>& Picture() const { return m_picture; }
  DWORD HighlightedPart() const { return m_part; }

 private:
  static INT_PTR DlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnPaint();
  void Load3D();
  bool Start();
  DWORD InstalledOptions();
  WORD JobSource() const;

  CApiPrinterData* m_pd = nullptr;
  PRINTER_SETUP_BLOCK* m_setup = nullptr;
  DEVMODEW* m_devmode = nullptr;
  HWND m_hDlg = nullptr;
  WORD m_template = 0;
  WORD m_language = 9;
  RECT m_rect{};
  CTq3dLibrary m_lib;
  MODEL_3D m_model;
  bool m_pictureOn = false;
  DWORD m_part = 0;
  std::vector<BYTE> m_picture;
  std::unique_ptr<CPrinterCommonData> m_common;
};
