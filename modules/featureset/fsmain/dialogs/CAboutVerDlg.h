// CAboutVerDlg, "Version Information": the driver's own files (SpecialBuild "1") of the About
// box's list with version, description, date, manufacturer and comments; its Legal Notices
// button opens the notices.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "BaseDlg.h"
#include "DriverFileInfo.h"
#include "ModalDialog.h"

// The texts of one listed file: name, version, description, date, manufacturer, comments.
struct VERSION_ROW {
  std::array<std::string, 6> texts;
};

class CAboutVerDlg : public BaseDlg {
 public:
  CAboutVerDlg();
  ~CAboutVerDlg() override;

  // 1 after OK, 0 after Cancel; -1 when the template cannot be shown. The records stay the
  // caller's.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, DWORD nFiles,
                  const DRIVER_FILE_INFO* pFiles);
  WORD ChooseTemplate() const { return 219; }
  const std::vector<VERSION_ROW>& Rows() const { return m_rows; }

 private:
  friend struct fsmain::ModalDialog<CAboutVerDlg>;
  static constexpr int kHelpId = 219;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND) {}
  void OnContextMenu(HWND) {}
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void OpenLegalNotices(HWND hDlg);

  static thread_local CAboutVerDlg* s_pCurrent;

  std::vector<VERSION_ROW> m_rows;
  const DRIVER_FILE_INFO* m_pFiles = nullptr;
  DWORD m_nFiles = 0;
  HWND m_hList = nullptr;
  HWND m_hDlg = nullptr;
  DWORD m_nResult = 0;
  WCHAR m_szCaption[400] = {};
  char m_szCaptionA[260] = {};
  WCHAR m_szColumns[6][400] = {};
  char m_szColumnsA[6][260] = {};
};
