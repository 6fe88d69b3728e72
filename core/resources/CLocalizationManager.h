// Layout corrections for the user-interface language: dialog templates are laid out once, for
// English; a routine per dialog id moves and sizes named controls (and widens top-level dialogs)
// by fixed, signed pixel amounts chosen by the language of the text table in use, the Windows
// version and a few model flags. One manager per call, on the caller's stack.
#pragma once

#include "CBaseClass.h"
#include "platform/window.h"

class CLocalizationManager : public CBaseClass {
 public:
  CLocalizationManager() = default;
  ~CLocalizationManager() override = default;

  // Binds, settles the conditions, and runs the routine of the dialog id (none: no change).
  void ReLayOut(HWND hDlg, int dialogId, CApiCtrlSetCollection* pCollection);

  // The geometry steps: client coordinates for controls, screen coordinates for the dialog. A
  // control the dialog lacks is skipped.
  static void ScreenRectToClient(HWND hWnd, RECT& rect);
  static BOOL ResizeControlBy(HWND hDlg, int controlId, int dw, int dh);
  static BOOL MoveControlBy(HWND hDlg, int controlId, int dx, int dy);
  static BOOL ResizeWindowBy(HWND hWnd, int dw, int dh);

  // Steps on m_hDlg, as the routines write them.
  void Resize(int controlId, int dw, int dh) { ResizeControlBy(m_hDlg, controlId, dw, dh); }
  void Move(int controlId, int dx, int dy) { MoveControlBy(m_hDlg, controlId, dx, dy); }
  void Window(int dw, int dh) { ResizeWindowBy(m_hDlg, dw, dh); }

  WORD Language() const { return static_cast<WORD>(m_dwLangID & 0xFF); }
  WORD WholeLanguage() const { return static_cast<WORD>(m_dwLangID & 0xFFFF); }
  LONG ModelValue(const char* key);

  bool m_bVistaOrLater = false;
  bool m_bNewColorReproduct = false;
  HWND m_hDlg = nullptr;
  int m_nDlgId = 0;
};

// The correction table: one routine per dialog id (two ids share a routine twice), with the
// language values and conditions each corrects. A routine without steps yet leaves its dialog
// as the template made it.
struct LAYOUT_ROUTINE {
  int dialogId;
  WORD values[29];         // the language values with entries, 0-terminated; 0xFFFF: every value
  const char* conditions;  // what changes steps inside the entries
  void (*run)(CLocalizationManager& m);
};
const LAYOUT_ROUTINE* FindLayoutRoutine(int dialogId);
const LAYOUT_ROUTINE* LayoutRoutines(int* pCount);
