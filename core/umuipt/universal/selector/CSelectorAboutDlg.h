// CSelectorAboutDlg: the printer selector's own About box. A banner picture (the maker's, or an
// OEM partner's) with the version line, the edition mark, three notice lines and the product
// title drawn onto it, and OK. It changes no setting; every way of closing it answers 1.
#pragma once

#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "SelectorToolkit.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace about {

inline constexpr WORD kBannerPicture = 2587;

// What decides the banner's lines.
struct BannerFacts {
  int width = 0;   // of the banner picture
  int height = 0;
  bool oem = false;
  int oemResId = 0;
  bool preRelease = false;
  bool printManagerEdition = false;
  bool secondFamily = false;
  bool universal = false;
  bool xpsEdition = false;
};

// One line drawn onto the banner: a text by number (0: `title`), its colour, font and place.
struct BannerLine {
  WORD text = 0;
  std::u16string title;
  bool ansi = false;  // drawn as ANSI text in the box's code page
  COLORREF colour = 0;
  const char16_t* face = u"";
  int points = 0;
  int weight = 0;
  int x = 0;
  int y = 0;
};

// The banner picture: 2587, or for OEM models 148 (OEMResID 1), 144 (3), 149 (any other).
WORD BannerPicture(bool oem, int oemResId);
// The lines in drawing order: version, edition mark (pre-release or print-manager edition),
// the three notices, and the product title (not for OEM models).
std::vector<BannerLine> BannerLines(const BannerFacts& facts);

}  // namespace about

class CSelectorAboutDlg {
 public:
  static constexpr WORD kTemplate = 1143;
  static constexpr int kBannerArea = 1112;
  static constexpr char kPreReleaseKey[] = "SOFTWARE\\Zezuzir Adur\\Shared Files";
  static constexpr char kPreReleaseValue[] = "IsPreRelease";
  static constexpr char kViewerIni[] = "ZaRE3D.ini";

  CSelectorAboutDlg();
  ~CSelectorAboutDlg();
  CSelectorAboutDlg(const CSelectorAboutDlg&) = delete;
  CSelectorAboutDlg& operator=(const CSelectorAboutDlg&) = delete;

  // 1 however the box is closed, -1 when it cannot be made.
  int DoModal(HWND owner, HINSTANCE module, CApiPrinterData* pd, int reserved);

  // Either source says so: "IsPreRelease" = 1 in the machine's shared key, or in the 3D
  // viewer's ini file of the driver directory.
  bool IsPreRelease() const;
  HWND Window() const { return m_hWnd; }
  bool HasBanner() const { return m_hBanner != nullptr; }
  // Where the banner was copied to, in the box's client coordinates, and its drawn size.
  RECT BannerPlace() const { return RECT{m_x, m_y, m_x + m_drawnWidth, m_y + m_drawnHeight}; }
  // The lines of the last paint.
  const std::vector<about::BannerLine>& DrawnLines() const { return m_lines; }

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  bool ReadPreReleaseIni() const;
  void Paint(HDC hdc);
  bool LoadBanner();
  void DrawBannerTexts(HDC memory);
  void OnHelp(const HELPINFO* info);

  CApiPrinterData* m_pPrinterData = nullptr;
  HWND m_hOwner = nullptr;
  HWND m_hWnd = nullptr;
  const BYTE* m_pSetup = nullptr;
  selector::SelectorDialogState m_state;
  bool m_bOem = false;
  bool m_bInitialised = false;
  WCHAR m_szCaption[selector::kTextChars] = {};
  HBITMAP m_hBanner = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_x = 0;
  int m_y = 0;
  int m_drawnWidth = 0;
  int m_drawnHeight = 0;
  std::vector<about::BannerLine> m_lines;
};
