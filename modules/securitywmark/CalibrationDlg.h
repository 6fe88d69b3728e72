// CalibrationDlg: the modal Adjust Calibration dialog. It edits the caller's pattern shading
// and text contrast in place (both follow every selection and are put back on Cancel), shows
// each choice as a swatch, and sends the calibration sample to the printer.
#pragma once

#include <functional>

#include "SwmOwnerDraw.h"
#include "security_wmark_record.h"

class CalibrationDlg : public qv::swm::SwmDialogBase {
 public:
  // pShading and pContrast stay the caller's; the flag and the number are kept, nothing reads them.
  CalibrationDlg(DWORD* pShading, DWORD* pContrast, BOOL flag, DWORD number, const SECURITY_WMARK_RECORD* pEntry);
  ~CalibrationDlg() override;

  // 1 after OK, 0 otherwise (a dialog that cannot be shown counts as Cancel).
  int DoModal(HWND hParent, void* pMainPrivate, CApiCtrlSetCollection* pCollection, HINSTANCE hModule);

  // Sends the sample (printer data, entry, contrast, shading): true when it was sent. Tests
  // replace it; by default the module's calibration job.
  using SamplePrinter = std::function<bool(CApiPrinterData*, const SECURITY_WMARK_RECORD*, DWORD, DWORD)>;
  void SetSamplePrinter(SamplePrinter printer) { m_printSample = std::move(printer); }

  // What the caller passed besides the values: the colour flag and the pattern picture id.
  BOOL Flag() const { return m_flag; }
  DWORD Number() const { return m_number; }

  static constexpr int kTemplate = 2502;
  static constexpr int kTemplateMirrored = 2702;

 private:
  friend struct qv::swm::SwmModal<CalibrationDlg>;
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  void PrintSample(HWND hDlg);

  DWORD* m_pShading;
  DWORD* m_pContrast;
  DWORD m_initialShading;
  DWORD m_initialContrast;
  BOOL m_flag;
  DWORD m_number;
  const SECURITY_WMARK_RECORD* m_pEntry;
  HINSTANCE m_hModule = nullptr;
  bool m_changed = false;
  int m_result = 0;
  SamplePrinter m_printSample;
};
