// CAdvPosterDlg, "Poster Settings": whether the poster's tiles overlap and by how much, and
// whether crop marks and assembly marks are printed. Works on a copy and writes the poster
// section only when ended with OK; every change marks the side panel's profile as changed.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "poster_settings.h"

class CPanelDlg;

class CAdvPosterDlg : public BaseDlg {
 public:
  explicit CAdvPosterDlg(POSTER_SETTINGS* pPoster) : m_pPoster(pPoster) {}
  ~CAdvPosterDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() const;

  int Overlap() const { return m_nValue; }
  bool Millimetres() const { return m_bMillimetres; }

 private:
  friend struct fsmain::ModalDialog<CAdvPosterDlg>;
  static constexpr int kHelpId = 1079;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void Write(HWND hDlg);
  void EnableOverlap(HWND hDlg);
  void Changed(HWND hDlg);
  int Maximum() const { return m_bMillimetres ? 304 : 120; }

  static thread_local CAdvPosterDlg* s_pCurrent;

  POSTER_SETTINGS* m_pPoster;
  CPanelDlg* m_pPanel = nullptr;
  bool m_bOverlap = false;
  bool m_bCrop = false;
  bool m_bAssembly = false;
  int m_nValue = 0;
  bool m_bMillimetres = false;
  bool m_bComma = false;      // millimetres are written with a comma
  bool m_bReadComma = false;  // a typed comma is a decimal separator
  bool m_bReady = false;
  bool m_bIgnore = false;
  bool m_bOk = false;
};
