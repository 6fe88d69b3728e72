// FINISHINGEDGEDLG, "Custom Finishing Edge Settings": the finishing edge chosen apart for small
// paper (A4/Letter) in portrait (A) and landscape (B) and for large paper (A3/Legal/Ledger) in
// portrait (C) and landscape (D), each a 2-bit code of the main section. The four choices are
// kept consistent with each other on every click, eight pictures show them and the result, and
// the codes are written only when the dialog is ended with OK.
#pragma once

#include <array>

#include "BaseDlg.h"
#include "ModalDialog.h"

class CPanelDlg;

namespace finishing_edge {

// A: 0 left, 1 right, 2 top, 3 bottom. B: 0 top, 1 bottom, 2 left, 3 right. C: 2 top,
// 3 bottom. D: 2 left, 3 right.
struct Codes {
  int a = 0, b = 0, c = 2, d = 2;
  bool operator==(const Codes&) const = default;
};

// The codes of the section's finishing-edge word (+902 bits 12-15) and large-paper word (+904
// bits 0-3), and the two words with them written back (every other bit kept).
Codes Read(WORD edgeWord, WORD largeWord);
void Write(const Codes& codes, WORD* edgeWord, WORD* largeWord);

// The code a radio button stands for, and the group it sets (0 A, 1 B, 2 C, 3 D); -1 for an
// id that is none of the twelve.
int GroupOf(int radioId);
int CodeOf(int radioId);
// The radio button of a group's code.
int RadioOf(int group, int code);

// The consistency rule after a click on `radioId`: both small-paper choices on the same kind
// of edge, the large landscape choice following the small one of that kind.
Codes Normalize(Codes codes, int radioId);

// The bitmaps of the picture controls 1072, 1074, 1073, 1075 and 1076 to 1079, in that order.
std::array<WORD, 8> Pictures(const Codes& codes);
inline constexpr int kPictureControls[8] = {1072, 1074, 1073, 1075, 1076, 1077, 1078, 1079};

}  // namespace finishing_edge

class FINISHINGEDGEDLG : public BaseDlg {
 public:
  FINISHINGEDGEDLG();
  ~FINISHINGEDGEDLG() override = default;

  // 1 after OK, 0 after Cancel or closing, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 384 : 269; }

  const finishing_edge::Codes& Working() const { return m_codes; }

 private:
  friend struct fsmain::ModalDialog<FINISHINGEDGEDLG>;
  static constexpr int kHelpId = 269;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void ApplyRule(HWND hDlg, int radioId);

  static thread_local FINISHINGEDGEDLG* s_pCurrent;

  int m_nOk = 0;
  WCHAR m_szTitle[401] = {};
  bool m_bReady = false;
  std::array<RECT, 8> m_rcPictures{};
  std::array<WORD, 8> m_pictures{};
  finishing_edge::Codes m_codes;
  CPanelDlg* m_pPanel = nullptr;
};
