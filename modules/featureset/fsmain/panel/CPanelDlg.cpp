#include "CPanelDlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CApiUIManager.h"
#include "picture/CPanelPagePicture.h"
#include "devmode/CustomPageSizes.h"
#include "ModelRecords.h"
#include "TabSections.h"
#include "devmode/BaseFeatures.h"
#include "platform/basics.h"
#include "platform/controls.h"
#include "platform/gdi_text.h"
#include "platform/loader.h"
#include "platform/sysparams.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "profile/CApiProfilLinkFromToReg.h"
#include "ui/DialogUtil.h"

namespace {

constexpr int kSheetKindNoPanel = 3;

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

WORD BitmapOfLanguage(BYTE printerClass) {
  switch (printerClass) {
    case 0: return 175;  // PCL XL
    case 1: return 173;  // PCL5c
    case 2: return 174;  // PCL5e
    case 3: return 172;  // VPDL
    case 4: return 178;  // BRAXOL
    case 7: return 176;  // PDF
    case 11: return 2527;  // XPS
    default: return 0;
  }
}

}  // namespace

CPanelDlg::CPanelDlg(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  // The rest of the dialog base's set-up reads printer data and the resource library, so it
  // waits for Create: a panel is made by every sheet, shown by few.
  m_hParent = hOwner;
  m_pPrivate = pPrivate;
  m_pCollection = pCollection;
  m_picture = std::make_unique<CPanelPagePicture>();
}

CPanelDlg::~CPanelDlg() {
  if (m_hPanel != nullptr && IsWindow(m_hPanel)) DestroyWindow(m_hPanel);
  if (m_pProfileLink != nullptr) delete m_pProfileLink;  // before its module goes
  if (m_hProfileModule != nullptr) FreeLibrary(m_hProfileModule);
  if (m_hPrinterBitmap != nullptr) DeleteObject(m_hPrinterBitmap);
  if (m_hPageBitmap != nullptr) DeleteObject(m_hPageBitmap);
  FreeRows();
}

CApiUIManager* CPanelDlg::Manager() const { return m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr; }

int CPanelDlg::SheetKind() const {
  CApiUIManager* manager = Manager();
  return manager != nullptr ? manager->GetSheetKind() : 0;
}

HWND CPanelDlg::SheetWindow() const {
  CApiUIManager* manager = Manager();
  return manager != nullptr ? manager->GetSheetWindow() : nullptr;
}

bool CPanelDlg::IsGenericDriver() {
  const WCHAR* name = m_pPrinterData != nullptr ? m_pPrinterData->GetDriverName() : nullptr;
  return name != nullptr && Lower(name).find(u"generic") != std::u16string::npos;
}

// ---- creation ----

int CPanelDlg::Create(HWND hOwner, void*, void*) {
  if (m_bCreated) return 1;
  if (m_pCollection == nullptr) return 0;
  if (m_pPrinterData == nullptr) {
    BaseDlg::Init(m_hParent, m_pPrivate, m_pCollection);
    Bind(BaseDlg::PrinterData());
  }
  const PRINTER_SETUP_BLOCK* setup = m_pSetup;
  CApiPrinterData* pd = BaseDlg::PrinterData();
  if (setup != nullptr && setup->uiLanguageFixed != 0) {
    m_wPanelLang = static_cast<WORD>(setup->uiLanguage & 0xFFFF);
  } else if (pd != nullptr) {
    m_wPanelLang = pd->GetUserLanguage();
  }
  HWND window = CreateDialogParamW(m_hResModule, MAKEINTRESOURCEW(PANEL_TEMPLATE), hOwner, &CPanelDlg::PanelDlgProc,
                                   reinterpret_cast<LPARAM>(this));
  if (window != nullptr) m_bCreated = true;
  return 0;
}

INT_PTR CPanelDlg::PanelDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* panel = reinterpret_cast<CPanelDlg*>(lParam);
    SetWindowLongPtrW(hDlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(panel));
    if (panel != nullptr) panel->OnInitDialog(hDlg);
    return TRUE;
  }
  auto* panel = reinterpret_cast<CPanelDlg*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
  if (panel == nullptr) return FALSE;
  switch (msg) {
    case WM_PAINT: panel->OnPaint(); return TRUE;
    case WM_COMMAND: panel->OnCommand(wParam); return TRUE;
    case WM_NOTIFY: panel->OnNotify(lParam); return TRUE;
    case WM_HELP: panel->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), PANEL_TEMPLATE); return TRUE;
    case WM_CONTEXTMENU: panel->CallSmallHelp(hDlg, PANEL_TEMPLATE); return TRUE;
    case WM_DESTROY:
      if (panel->m_hPanel == hDlg) panel->m_hPanel = nullptr;
      panel->m_hList = nullptr;
      return TRUE;
    default: return FALSE;
  }
}

bool CPanelDlg::OnInitDialog(HWND hDlg) {
  m_hPanel = hDlg;
  m_pPrinterData = m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
  CApiPrinterData* pd = m_pPrinterData;
  m_pDevMode = pd != nullptr ? pd->GetDevModeW() : nullptr;
  if (m_pDevMode == nullptr) return false;
  m_bReadOnly = pd->IsPrinterDataReadOnly();
  if (!GetMediaSourceList(&m_pSources, &m_nSources) || m_nSources <= 0) return false;

  const bool universal = pd->IsUniversalDriver();
  if (universal) {
    for (int id : {PANEL_ID_PRINTER_VIEW, PANEL_ID_PAGE_VIEW}) {
      DisableControl(hDlg, id);
      HideControl(hDlg, id);
    }
  } else {
    if (m_hPrinterBitmap == nullptr)
      m_hPrinterBitmap = static_cast<HBITMAP>(LoadImageW(m_hResModule, MAKEINTRESOURCEW(PANEL_BMP_PRINTER), IMAGE_BITMAP, 0, 0, 0));
    if (m_hPageBitmap == nullptr)
      m_hPageBitmap = static_cast<HBITMAP>(LoadImageW(m_hResModule, MAKEINTRESOURCEW(PANEL_BMP_PAGE), IMAGE_BITMAP, 0, 0, 0));
    SendDlgItemMessageW(hDlg, PANEL_ID_PRINTER_VIEW, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hPrinterBitmap));
    SendDlgItemMessageW(hDlg, PANEL_ID_PAGE_VIEW, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hPageBitmap));
  }
  DialogUtil::GetControlRect(hDlg, PANEL_ID_PICTURE, &m_rcPicture);

  // The finisher class chooses the staple row's wording; the printer's 3D pictures come later.
  OPTION_ENTRY* options = nullptr;
  int optionCount = 0;
  m_nFinisherClass = GetPrinterSetUpList(&options, &optionCount) ? GetFinisherOptionClass(options, optionCount) : 0;
  Build3DViews();
  // Without the 3D library the printer view has only its notice to show: the page view comes
  // first and stays when a tab asks for the printer, as on the universal driver; the
  // printer-view button still shows the notice.
  if (!universal && Get3DState() == 0) m_bPageView = true;

  m_hList = GetDlgItem(hDlg, PANEL_ID_LIST);
  if (m_hList != nullptr) GetClientRect(m_hList, &m_rcList);
  if (!InsertColumns()) return false;
  FillSettingsList();
  ApplyListLook();

  SelectDialogFont();
  HDC dc = GetDC(m_hList);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) ReleaseDC(m_hList, dc);
  const int height = MulDiv(FontPoints(), dpi, 72);
  if (m_hFont == nullptr) {
    m_hFont = CreateFontW(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, static_cast<DWORD>(CharSet()), OUT_TT_PRECIS, CLIP_EMBEDDED,
                          PROOF_QUALITY, DEFAULT_PITCH, FaceName());
  }
  SendMessageW(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  if (m_hList != nullptr) SendMessageW(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);

  LoadPaperSizes();
  PlaceInitially();
  ShowWindow(hDlg, SW_HIDE);
  UpdateWindow(hDlg);
  if (HWND sheet = SheetWindow()) UpdateWindow(sheet);

  WCHAR host[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, host, MAX_PATH);
  m_bExplorer = Lower(host).find(u"explorer.exe") != std::u16string::npos;
  if (universal) ShowLayoutImage(false);
  return true;
}

// ---- placement, showing, hiding ----

void CPanelDlg::PlaceInitially() {
  if (SheetKind() == kSheetKindNoPanel) return;
  m_hSheet = SheetWindow();
  if (m_hSheet == nullptr || m_hPanel == nullptr) return;
  GetWindowRect(m_hSheet, &m_rcSheet);
  RECT own{};
  GetWindowRect(m_hPanel, &own);
  const LONG width = own.right - own.left;
  LONG x = m_rcSheet.left - width;
  if (x < 0) {
    // Too near the screen's edge for the panel: the sheet makes room.
    MoveWindow(m_hSheet, width, m_rcSheet.top, m_rcSheet.right - m_rcSheet.left, m_rcSheet.bottom - m_rcSheet.top, TRUE);
    GetWindowRect(m_hSheet, &m_rcSheet);
    x = 0;
  }
  MoveWindow(m_hPanel, x, m_rcSheet.top, width, m_rcSheet.bottom - m_rcSheet.top, FALSE);
}

void CPanelDlg::FollowSheet(int, int) {
  if (m_hPanel == nullptr) return;
  if (m_hSheet == nullptr) m_hSheet = SheetWindow();
  if (m_hSheet == nullptr) return;
  GetWindowRect(m_hSheet, &m_rcSheet);
  RECT own{};
  GetWindowRect(m_hPanel, &own);
  const LONG width = own.right - own.left;
  MoveWindow(m_hPanel, m_rcSheet.left - width, m_rcSheet.top, width, m_rcSheet.bottom - m_rcSheet.top, TRUE);
}

void CPanelDlg::Show() {
  FollowSheet();
  // A "Generic" driver keeps the panel off the screen, and says so.
  const bool generic = IsGenericDriver();
  if (m_hPanel != nullptr) ShowWindow(m_hPanel, generic ? SW_HIDE : SW_SHOW);
  m_bShown = !generic;
}

void CPanelDlg::Hide() {
  if (m_hPanel != nullptr) ShowWindow(m_hPanel, SW_HIDE);
  m_bShown = false;
}

int CPanelDlg::OnDestroy(HWND, WPARAM, LPARAM) {
  if (m_pCollection == nullptr) return 0;
  if (m_hPanel != nullptr) {
    HWND window = m_hPanel;
    m_hPanel = nullptr;
    if (IsWindow(window)) DestroyWindow(window);
  }
  m_hList = nullptr;
  m_bShown = false;
  return 1;
}

// ---- the picture area ----

void CPanelDlg::InvalidatePicture(bool erase) {
  if (m_hPanel == nullptr) return;
  InvalidateRect(m_hPanel, &m_rcPicture, erase ? TRUE : FALSE);
  UpdateWindow(m_hPanel);
}

void CPanelDlg::ShowPrinterView() {
  // Without the 3D library the tabs' choices keep the page view (the button still switches).
  if ((m_pPrinterData != nullptr && m_pPrinterData->IsUniversalDriver()) || !m_bPageView || Get3DState() == 0) return;
  m_bPageView = false;
  m_bPosterMode = false;
  InvalidatePicture(true);
}

void CPanelDlg::ShowBoundLayout(CApiPrinterData* pd, WORD pagesPerSheet) {
  DWORD layout = qv::tabs::kOneTile;
  if (pd != nullptr && qv::tabs::ReadSection(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &layout) &&
      layout != qv::tabs::kOneTile) {
    UpdatePoster(layout);
    ShowPosterLayout();
  } else if (pagesPerSheet > 1) {
    ShowLayoutImage(false);
    RefreshView();
  }
}

void CPanelDlg::ShowPosterLayout() {
  m_bPageView = true;
  m_bPosterMode = true;
  InvalidatePicture(true);
  m_dwShownPosterLayout = m_dwPosterLayout;
}

void CPanelDlg::ShowLayoutImage(bool bPoster) {
  if (!m_bPageView) {
    m_bPageView = true;
    InvalidatePicture(true);
  } else if (bPoster) {
    if (m_dwShownPosterLayout != m_dwPosterLayout) {
      m_bPosterMode = true;
      InvalidatePicture(true);
      m_dwShownPosterLayout = m_dwPosterLayout;
    }
    UpdateDestination3D();
  }
  m_bPosterMode = bPoster;
}

int CPanelDlg::UpdateDocumentView() {
  if (m_bPosterMode) return 1;
  if (m_hPanel != nullptr) SendMessageW(m_hPanel, WM_PAINT, 0, 0);
  if (SheetKind() != kSheetKindNoPanel && m_pPrinterData != nullptr) {
    DWORD update = 0;
    if (ReadUiDword("Qv_UpdateProfile", &update) && update == 1) {
      WriteUiDword("Qv_UpdateProfile", 0);
      UpdateProfile(1);
    }
  }
  if (m_bPageView && m_hPanel != nullptr) {
    InvalidatePicture(false);
    return 1;
  }
  return 0;
}

void CPanelDlg::RedrawSettingsList() {
  if (m_pCollection == nullptr || SheetKind() == kSheetKindNoPanel || m_hPanel == nullptr || m_hList == nullptr) return;
  RECT list{};
  GetWindowRect(m_hList, &list);
  DialogUtil::ScreenToDialogRect(m_hPanel, &list);
  m_rcList = list;
  InvalidateRect(m_hPanel, &m_rcList, TRUE);
  UpdateWindow(m_hPanel);
}

void CPanelDlg::RefreshView() {
  Update3DMedia();
  if (m_picture != nullptr) m_picture->Rebuild(*this, false);
  InvalidatePicture(false);
}

void CPanelDlg::UpdateDestination3D(int) {
  if (m_pPrinterData != nullptr && m_pPrinterData->IsUniversalDriver()) return;
  Show3DOutput();
  if (m_picture != nullptr) m_picture->Rebuild(*this, true);
  InvalidatePicture(true);
}

void CPanelDlg::UpdatePaperSource3D(int) {
  if (m_pPrinterData != nullptr && m_pPrinterData->IsUniversalDriver()) return;
  Show3DMedia();
  if (m_picture != nullptr) m_picture->Rebuild(*this, false);
  InvalidatePicture(true);
}

void CPanelDlg::OnCommand(WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
      // Enter or Esc put the panel away; the panel button brings it back.
      Hide();
      return;
    case PANEL_ID_PAGE_VIEW: m_bPageView = true; break;
    case PANEL_ID_PRINTER_VIEW: m_bPageView = false; break;
    default: return;
  }
  InvalidatePicture(true);
}

void CPanelDlg::OnPaint() {
  if (m_hPanel == nullptr) return;
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(m_hPanel, &paint);
  if (dc != nullptr) {
    if (!m_bPageView && m_pMedia3D != nullptr) {
      PaintPrinterPicture(paint);
    } else if (m_picture != nullptr) {
      if (m_bPageView) m_picture->PaintPageView(*this, paint, m_rcPicture);
      else m_picture->PaintPrinterView(*this, paint, m_rcPicture);
    } else {
      // Until a painter is installed the area shows the panel's background and the label.
      RECT inner{m_rcPicture.left + 1, m_rcPicture.top + 1, m_rcPicture.right - 1, m_rcPicture.bottom - 1};
      HBRUSH brush = CreateSolidBrush(PANEL_BACKGROUND_COLOR);
      FillRect(dc, &inner, brush);
      DeleteObject(brush);
      DrawLanguageLabel(&paint);
    }
  }
  EndPaint(m_hPanel, &paint);
}

void CPanelDlg::DrawLanguageLabel(const PAINTSTRUCT* pPaint) {
  if (m_hPanel == nullptr || pPaint == nullptr || m_pSetup == nullptr) return;
  if (qv::devmode::HasBaseFeature(BaseDlg::m_pBaseFeatures, "HidePDLDisplay")) {
    HideControl(m_hPanel, PANEL_ID_LANGUAGE);
    return;
  }
  const WORD bitmap = BitmapOfLanguage(m_pSetup->pdlCode);
  if (bitmap == 0) return;
  DrawBitmapControl(m_hPanel, pPaint, bitmap, PANEL_ID_LANGUAGE);
}

// ---- paper sizes ----

namespace {

// The size at `index` in the numbering of model sizes then stored custom sizes. An index past
// both lists reads the DEVMODE's paper record, as an index into the custom sizes without any
// stored does: nothing reads beyond a list.
void PickSize(const std::vector<MD_MEDIA_SIZE>& sizes, size_t paperOfDevMode, const std::vector<CUSTOM_PAGE_SIZE>& custom,
              WORD index, PANEL_PAPER_SIZE& out) {
  out = PANEL_PAPER_SIZE{};
  if (sizes.empty() && custom.empty()) return;
  size_t chosen = paperOfDevMode;
  if (index < sizes.size()) {
    chosen = index;
  } else if (index - sizes.size() < custom.size()) {
    const CUSTOM_PAGE_SIZE& c = custom[index - sizes.size()];
    out.custom = true;
    out.width = c.width;
    out.length = c.length;
    out.unit = c.unit;
    return;
  }
  if (chosen < sizes.size()) std::memcpy(out.record, &sizes[chosen], sizeof out.record);
}

}  // namespace

void CPanelDlg::TakeDevModePointers() {
  CApiPrinterData* pd = m_pPrinterData != nullptr ? m_pPrinterData
                        : m_pCollection != nullptr ? m_pCollection->GetPrinterData()
                                                   : nullptr;
  if (pd == nullptr) return;
  m_pDevMode = pd->GetDevModeW();
  m_pPrivate = pd->GetMainPrivateData();
}

void CPanelDlg::LoadPaperSizes() {
  CApiPrinterData* pd = m_pPrinterData;
  if (pd == nullptr || m_pPrivate == nullptr) return;
  static_assert(sizeof(MD_MEDIA_SIZE) == 48);
  std::vector<MD_MEDIA_SIZE> sizes;
  size_t paperOfDevMode = 0;
  bool paperFound = false;
  const LONG n = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  for (LONG i = 0; i < n && i < 0x10000; ++i) {
    const auto* record = reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
    if (record == nullptr) break;
    sizes.push_back(*record);
    if (!paperFound && m_pDevMode != nullptr && record->ValueID == static_cast<WORD>(m_pDevMode->dmPaperSize)) {
      paperOfDevMode = sizes.size() - 1;
      paperFound = true;
    }
  }
  const std::vector<CUSTOM_PAGE_SIZE> custom = qv::devmode::ReadCustomPageSizes(pd);
  PickSize(sizes, paperOfDevMode, custom, m_pPrivate->paperIndex, m_paper);
  PickSize(sizes, paperOfDevMode, custom, m_pPrivate->printSizeIndex, m_printSize);
}
