// CAboutLglNtcDlg, "Legal Notices": the resource library's whole legal-notices text in a
// read-only box.
#pragma once

#include <vector>

#include "BaseDlg.h"
#include "ModalDialog.h"

class CAboutLglNtcDlg : public BaseDlg {
 public:
  // The first buffer; it grows until the whole text fits, as the notices carry whole licences
  // far longer than this.
  static constexpr size_t kTextChars = 8192;
  static constexpr size_t kMaxTextChars = size_t{1} << 20;

  CAboutLglNtcDlg();
  ~CAboutLglNtcDlg() override;

  // 1 after OK, 0 after Cancel; -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return 272; }

 private:
  friend struct fsmain::ModalDialog<CAboutLglNtcDlg>;
  static constexpr int kHelpId = 272;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND) {}
  void OnContextMenu(HWND) {}

  static thread_local CAboutLglNtcDlg* s_pCurrent;

  HWND m_hDlg = nullptr;
  WCHAR m_szCaption[400] = {};
  char m_szCaptionA[260] = {};
  std::vector<WCHAR> m_text;

 public:
  const std::vector<WCHAR>& Text() const { return m_text; }
};
