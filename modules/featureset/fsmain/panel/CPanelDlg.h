// CPanelDlg: the side panel, a modeless window from template 11080 that stands left of the
// printing-preferences sheet and follows it. A picture area on top (painted by a CPanelPicture,
// the page pictures and the printer views), two buttons that switch it between the printer and
// the page view, and a list that sums up the current settings and the profile in effect.
//
// One panel per sheet: the first tab that initialises makes it and hangs it on the sheet window
// as the property "pPanel" (PanelBinding.h). Constructing it opens no window, loads no resource
// and reads nothing; Create makes the window. All of it runs on the sheet's thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BaseDlg.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "PanelPicture.h"
#include "Printer3DPicture.h"
#include "PanelRows.h"
#include "devmode/CPrinterCommonData.h"
#include "main_private_data.h"
#include "platform/commctrl.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/types.h"

class CApiProfilLinkFromToReg;

// The panel's colours, shared with the pictures painted into it.
inline constexpr COLORREF PANEL_PAGE_COLOR = RGB(250, 250, 250);
inline constexpr COLORREF PANEL_SHEET_COLOR = RGB(230, 230, 230);
inline constexpr COLORREF PANEL_SHADOW_COLOR = RGB(100, 100, 100);
inline constexpr COLORREF PANEL_MARK_COLOR = RGB(160, 160, 160);
inline constexpr COLORREF PANEL_BACKGROUND_COLOR = RGB(98, 151, 193);

inline constexpr WORD PANEL_TEMPLATE = 11080;
inline constexpr int PANEL_ID_PICTURE = 2032;
inline constexpr int PANEL_ID_LIST = 1192;
inline constexpr int PANEL_ID_PAGE_VIEW = 1017;
inline constexpr int PANEL_ID_PRINTER_VIEW = 1018;
inline constexpr int PANEL_ID_DISK = 1833;
inline constexpr int PANEL_ID_LANGUAGE = 1009;
inline constexpr WORD PANEL_BMP_PRINTER = 4289;
inline constexpr WORD PANEL_BMP_PAGE = 4290;
inline constexpr WORD PANEL_BMP_DISK = 171;

// One row of the settings list: its label and value as first filled, in the user interface's
// code page, each cut to its buffer at a character boundary.
struct PANEL_ROW {
  char label[128];
  char value[128];
};
inline constexpr size_t PANEL_MAX_ROWS = 160;

// The paper size or print size the page pictures draw: a model MEDIA_SIZE record, or the width
// and length of a stored custom size in its own unit.
struct PANEL_PAPER_SIZE {
  bool custom = false;
  BYTE record[48] = {};  // the MEDIA_SIZE record while not custom
  double width = 0, length = 0;
  DWORD unit = 0;  // of a custom size: 0 thousandths of an inch, 2 tenths of a millimetre
};

class CPanelDlg : public BaseDlg, public CPrinterCommonData, public CPanelRows {
 public:
  CPanelDlg(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  ~CPanelDlg() override;

  // ---- the window ----
  // Makes the window once (hidden, placed against the sheet); 1 when it existed already, else 0
  // whether or not a window resulted (a later call tries again).
  int Create(HWND hOwner, void* = nullptr, void* = nullptr);
  bool IsCreated() const { return m_bCreated; }
  void Show();
  void Hide();
  // What the user sees: false after Hide, and for a "Generic" driver, which keeps it hidden.
  bool IsShown() const { return m_bShown; }
  void FollowSheet(int = 0, int = 0);
  // Destroys the window; 0 without a collection, else 1.
  int OnDestroy(HWND = nullptr, WPARAM = 0, LPARAM = 0);
  HWND Window() const { return m_hPanel; }

  // ---- the picture area ----
  void ShowPrinterView();
  void ShowPosterLayout();
  // After the printer data was bound again: the poster's tiles when the job's poster section
  // holds more than one, else the page layout when several pages go on a sheet.
  void ShowBoundLayout(CApiPrinterData* pd, WORD pagesPerSheet);
  void ShowLayoutImage(bool bPoster);
  void SetLayoutFlag(bool bFlag) { m_bPosterMode = bFlag; }
  int UpdateDocumentView() override;
  void RedrawSettingsList();
  void RefreshView();
  void UpdateMediaSource3D(int = 0) { RefreshView(); }
  void UpdateDestination3D(int = 0);
  void UpdatePaperSource3D(int = 0);
  void LoadPaperSizes();
  // After the printer data rebuilt its DEVMODE (a profile saved or applied, a merge): the
  // panel's pointers into it taken again.
  void TakeDevModePointers();
  // The painter of the picture area; without one the area shows its background and the label.
  void SetPicture(std::unique_ptr<CPanelPicture> picture) { m_picture = std::move(picture); }
  // Draws the output language's label into control 1009 (hidden for a model that hides it).
  void DrawLanguageLabel(const PAINTSTRUCT* pPaint);

  // What the pictures read: the settings block (the page pictures write two of its bits), the
  // public DEVMODE, the model's BASE_FEATURES record and the resource library.
  MAIN_PRIVATE_DATA* PrivateData() const { return m_pPrivate; }
  const DEVMODEW* DevMode() const { return m_pDevMode; }
  const BYTE* BaseFeatures() const { return BaseDlg::m_pBaseFeatures; }
  HMODULE ResourceModule() const { return m_hResModule; }
  // The printer keeps jobs (a hard disk fitted, or a RAM disk where the model uses one); false
  // without the model record or the setup block.
  bool HasJobStorage() const;
  // ---- the printer view's 3D pictures (Panel3DView.cpp) ----
  // Paints the printer view: the shown 3D picture or the disabled notice, the hard-disk overlay
  // and the language label; 0 while the page view is shown.
  int PaintPrinterPicture(const PAINTSTRUCT& paint);
  void Draw3DDisabledNotice(HDC dc);
  // 0 off (no library, a failure, the universal driver), 1 or 2 on.
  int Get3DState() const;
  const std::vector<BYTE>* Shown3DBitmap() const { return m_pShown3D; }
  void UpdateOverlayIcon() { InvalidatePicture(false); }

  bool PageView() const { return m_bPageView; }
  bool PosterMode() const { return m_bPosterMode; }
  DWORD PosterLayout() const { return m_dwPosterLayout; }
  const RECT& PictureRect() const { return m_rcPicture; }
  const PANEL_PAPER_SIZE& PaperSize() const { return m_paper; }
  const PANEL_PAPER_SIZE& PrintSize() const { return m_printSize; }
  short FinisherClass() const { return m_nFinisherClass; }
  void SetFinisherClass(short finisherClass) { m_nFinisherClass = finisherClass; }
  bool IsExplorerHost() const { return m_bExplorer; }
  WORD PanelLanguage() const { return m_wPanelLang; }

  // ---- the settings list ----
  void UpdatePaperSource(const char* name) override;
  void UpdateDestination(int outputBin) override;
  void UpdateColor(int colorMode) override;
  void UpdateOrientation(int orientation, bool mark) override;
  void UpdateCopies(int copies, bool mark) override;
  void UpdateN_Up(int pagesPerSheet) override;
  void UpdatePoster(DWORD tileLayout) override;
  void UpdateScaling(const char* text) override;
  void UpdateDuplex(int binding, bool mark) override;
  void UpdateFeedEdge(int edge) override;
  void UpdateStaple(int position) override;
  void UpdatePunch(int code) override;
  void UpdatePunch(const char* name);
  void UpdatePunchInfoFromDevmode();
  void UpdateProfile(int mode);
  void UpdateStapleRow(const MAIN_PRIVATE_DATA* pSection);
  void UpdateFeedEdgeRow(int edge, int orientationMode);
  void UpdatePunchRow(int code);
  void ClearSettingsList();

  // The texts of a row, read back from the list (column 0 label, 1 value); empty when absent.
  std::u16string RowText(int row, int column) const;
  int RowCount() const;
  // The row whose label is the text of `labelId` after clean-up, -1 when none.
  int FindRow(WORD labelId) const;
  bool ProfileApplied() const { return m_bProfileApplied; }

  // The poster's printed width and length for n x n tiles, in the set-up's unit.
  float GetPosterWidth(int n) const { return PosterSide(n, false); }
  float GetPosterLength(int n) const { return PosterSide(n, true); }

  static INT_PTR PanelDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  friend class PanelListTestAccess;
  CApiPrinterData* Data() const { return m_pPrinterData; }
  CApiUIManager* Manager() const;
  int SheetKind() const;
  HWND SheetWindow() const;
  bool IsGenericDriver();
  bool OnInitDialog(HWND hDlg);
  void OnPaint();
  void OnCommand(WPARAM wParam);
  void OnNotify(LPARAM lParam);
  void PlaceInitially();
  void InvalidatePicture(bool erase);
  void Build3DViews();
  void Update3DMedia();
  void Show3DOutput();
  void Show3DMedia();

  // Settings list (PanelSettingsList.cpp).
  bool InsertColumns();
  bool FillSettingsList();
  // Column 0 widened to its longest label, never narrower than it was.
  void FitLabelColumn();
  void FreeRows();
  bool AddRow(const WCHAR* label, const WCHAR* value);
  bool AddRow(WORD labelId, const WCHAR* value);
  void ApplyListLook();
  std::u16string Text(WORD id) const;
  std::u16string SourceLabel() const;
  std::u16string NupLabel() const;
  std::u16string StripColon(std::u16string text) const;
  std::string StripAcceleratorsNarrow(std::string text) const;
  std::u16string StripAcceleratorsWide(std::u16string text) const;
  std::u16string CleanLabel(WORD id) const;
  void CutToRow(char (&out)[128], const std::u16string& text) const { CutNarrow(out, sizeof out, text); }
  // The narrow form of `text` in at most size - 1 bytes, cut before a character that does not fit.
  void CutNarrow(char* out, size_t size, const std::u16string& text) const;
  std::string Narrow(const std::u16string& text) const;
  std::u16string Wide(const char* text) const;
  int FindRowByText(const std::u16string& cleaned) const;
  // The common steps: find the row by label, compare, replace, mark and redraw.
  void SetRowValue(WORD labelId, const std::u16string& value, int markRule);
  void SetRowValueAt(int row, const std::u16string& value, bool mark);
  std::u16string SourceName(WORD sourceValue) const;
  std::u16string OutputBinName(int index) const;
  std::u16string OrientationText(int orientation) const;
  std::u16string DuplexText(int binding) const;
  std::u16string PosterText(DWORD layout, bool decimalComma) const;
  float PosterSide(int n, bool length) const;
  std::u16string FeedEdgeText(int edge, int orientationBits) const;
  std::u16string StapleText(const MAIN_PRIVATE_DATA* pSection, int position) const;
  std::u16string PunchText(int code, bool withAuto) const;
  std::u16string ColorText(int colorMode) const;
  PRIVATE_SECTION_HEADER* PosterSection();

  // Profile row (PanelProfile.cpp).
  std::u16string OffText() const;
  std::u16string FirstFillProfile();
  bool IsKnownProfile(const char* name);
  bool BindProfileLink();
  bool ReadUiDword(const char* name, DWORD* value);
  void WriteUiDword(const char* name, DWORD value);
  bool ReadUiText(const char* name, std::u16string* text);
  void WriteUiText(const char* name, const std::u16string& text);
  void SetProfileName(const std::u16string& name);

  CApiPrinterData* m_pPrinterData = nullptr;
  WORD m_wPanelLang = 1033;
  bool m_bPageView = false;
  bool m_bPosterMode = false;
  bool m_bShown = false;
  bool m_bCreated = false;
  HWND m_hPanel = nullptr;
  HWND m_hSheet = nullptr;
  RECT m_rcSheet{};
  RECT m_rcPicture{};
  HWND m_hList = nullptr;
  RECT m_rcList{};
  DWORD m_dwPosterLayout = 0x10001;
  DWORD m_dwShownPosterLayout = 0;
  short m_nFinisherClass = 0;
  bool m_bExplorer = false;
  bool m_bProfileApplied = false;
  bool m_bReadOnly = false;
  std::array<std::unique_ptr<PANEL_ROW>, PANEL_MAX_ROWS> m_rows;
  COMMON_ITEM* m_pSources = nullptr;
  int m_nSources = 0;
  PANEL_PAPER_SIZE m_paper;
  PANEL_PAPER_SIZE m_printSize;
  HBITMAP m_hPrinterBitmap = nullptr;
  HBITMAP m_hPageBitmap = nullptr;
  std::unique_ptr<CPanelPicture> m_picture;
  std::unique_ptr<CPrinter3DPicture> m_pMedia3D;
  std::unique_ptr<CPrinter3DPicture> m_pOutput3D;
  const std::vector<BYTE>* m_pShown3D = nullptr;
  HMODULE m_hProfileModule = nullptr;
  CApiProfilLinkFromToReg* m_pProfileLink = nullptr;
};
