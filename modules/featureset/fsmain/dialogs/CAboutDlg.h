// CAboutDlg, the About box: the banner with the version line, an optional pre-release or
// edition mark, the notice lines and the product title drawn into it, and the Version and
// Plug-In buttons. It collects the driver's files and their version records once per opening;
// the versions and plug-in dialogs receive that list.
#pragma once

#include <string>
#include <vector>

#include "BaseDlg.h"
#include "DriverFileInfo.h"
#include "ModalDialog.h"

// One text drawn into the banner, in the banner's own pixels.
struct LOGO_TEXT {
  std::u16string text;
  int x = 0;
  int y = 0;
  COLORREF colour = 0;
  const char* face = "";
  int points = 8;
  int weight = 400;
};

class CAboutDlg : public BaseDlg {
 public:
  static constexpr WORD kTemplate = 1143;

  CAboutDlg();
  ~CAboutDlg() override;

  // BaseDlg::Init with the three arguments, then template 1143 modally: the dialog's result
  // (IDOK), -1 when the template cannot be shown.
  INT_PTR RunAboutDialog(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return kTemplate; }

  // Building blocks, public for the tests.
  bool ReadDriverInfo();
  void BuildFileList();
  void ReadFileVersions();
  bool IsPreRelease();
  // The texts DrawLogoTexts draws into a banner of W x H pixels, in drawing order.
  std::vector<LOGO_TEXT> LogoTexts(int W, int H);
  void DrawLogoTexts(HDC hdc, int W, int H);
  const std::vector<DRIVER_FILE_INFO>& Files() const { return m_files; }
  HWND Window() const { return m_hDlg; }

 private:
  friend struct fsmain::ModalDialog<CAboutDlg>;
  static constexpr int kHelpId = 1143;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  bool OpenVersions();
  bool OpenPlugIns();
  bool OpenStatusMonitor();
  bool IsPreReleaseByIni();
  bool LoadLogo(HDC hdc);
  void OnPaint(const PAINTSTRUCT& paint);
  bool IsOem();

  static thread_local CAboutDlg* s_pCurrent;

  HBITMAP m_hLogo = nullptr;
  POINT m_ptLogo{};
  int m_cxLogo = 0;
  int m_cyLogo = 0;
  std::vector<BYTE> m_driverInfo;
  std::vector<DRIVER_FILE_INFO> m_files;
  HMODULE m_hOemResModule = nullptr;
  BITMAP m_bmLogo{};
  HWND m_hDlg = nullptr;
};
