#include "CAboutDlg.h"

#include <cstring>

#include "CAboutPlugInDlg.h"
#include "CAboutStatusMonitorDlg.h"
#include "CAboutVerDlg.h"
#include "CApiUIManager.h"
#include "devmode/BaseFeatures.h"
#include "platform/basics.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/gdi_text.h"
#include "platform/loader.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/sysparams.h"
#include "platform/window.h"
#include "ui/PngPicture.h"

namespace {

constexpr int kVersionButton = 2019;
constexpr int kPlugInButton = 1191;
constexpr int kSupportButton = 1192;
constexpr int kLegalButton = 1193;
constexpr int kMonitorButton = 1195;
constexpr int kLogoFrame = 1112;
constexpr WORD kBanner = 2587;
constexpr int kDeviceSettingsTab = 15;
// The switch of the editions that show an edition mark (Corvane): bit 18 of the model's word at
// 206, which the model description names so.
constexpr char kEditionMarkKey[] = "Vovirozivi";
constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {
    {kVersionButton, 86}, {kPlugInButton, 87}, {kMonitorButton, 2053}, {kSupportButton, 2515}, {IDOK, 915}};

// The OEM logo of QWEM31RT by OEMResID: universal driver, other drivers; a bitmap when the
// type is 0.
struct OemLogo {
  WORD universal;
  WORD other;
  bool png;
};
OemLogo OemLogoFor(LONG resId) {
  switch (resId) {
    case 0: case 2: return {149, 145, true};
    case 1: return {148, 147, true};
    case 3: return {144, 4, true};
    case 4: return {111, 111, false};
    case 5: return {112, 112, false};
    case 6: return {146, 146, true};
    case 7: return {115, 115, false};
    default: return {145, 145, true};
  }
}

bool ReadMachineDword(const char* subKey, const char* name, DWORD* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = sizeof *value;
  const bool read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                        ERROR_SUCCESS && size == sizeof *value;
  RegCloseKey(key);
  return read;
}

std::u16string Widen(const char* text) { return std::u16string(text, text + std::strlen(text)); }

}  // namespace

thread_local CAboutDlg* CAboutDlg::s_pCurrent = nullptr;

CAboutDlg::CAboutDlg() { s_pCurrent = this; }

CAboutDlg::~CAboutDlg() {
  if (m_hDlg != nullptr && IsWindow(m_hDlg)) DestroyWindow(m_hDlg);
  if (m_hLogo != nullptr) DeleteObject(m_hLogo);
  if (m_hOemResModule != nullptr) FreeLibrary(m_hOemResModule);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CAboutDlg::RunAboutDialog(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  return fsmain::ModalDialog<CAboutDlg>::Run(this, hOwner, pPrivate, pCollection);
}

bool CAboutDlg::IsOem() { return qv::devmode::BaseFeature(m_pBaseFeatures, "OEMID") != 0; }

void CAboutDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), nullptr, 0);
  CApiPrinterData* pd = PrinterData();
  WCHAR caption[400] = {};
  if (pd != nullptr) pd->GetString(19, caption, 400, nullptr, false, 0);
  SetWindowTextW(hDlg, caption);
  if (pd == nullptr) return;
  m_pDevMode = pd->GetDevModeW();
  if (m_pDevMode == nullptr) return;
  m_pPrivate = pd->GetMainPrivateData();
  if (m_pPrivate == nullptr) return;

  // The legal notices are reached from the versions dialog.
  DisableControl(hDlg, kLegalButton);
  HideControl(hDlg, kLegalButton);
  ReadDriverInfo();
  BuildFileList();
  ReadFileVersions();
  m_pBaseFeatures = pd->GetBaseFeatures();
  // The status monitor is opened from the Advanced tab.
  DisableControl(hDlg, kMonitorButton);
  HideControl(hDlg, kMonitorButton);
  if (IsOem()) {
    char directory[260] = {};
    ToNarrow(directory, sizeof directory, pd->GetDriverDirectory(), true);
    m_hOemResModule = LoadLibraryA((std::string(directory) + "QWEM31RT.dll").c_str());
  }
  PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if ((setup != nullptr && ((setup->installedOptions & 0x4000) != 0 || setup->pdlCode == 11)) ||
      qv::devmode::BaseFeature(m_pBaseFeatures, "ZADARidiv") != 0 || pd->IsUniversalDriver()) {
    HideControl(hDlg, kPlugInButton);
    DisableControl(hDlg, kPlugInButton);
  }
  HideControl(hDlg, kSupportButton);
  DisableControl(hDlg, kSupportButton);
  ReLayOutDlgControls(hDlg, kTemplate);
  SendDlgItemMessageW(hDlg, kVersionButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

bool CAboutDlg::ReadDriverInfo() {
  m_driverInfo.clear();
  CApiPrinterData* pd = PrinterData();
  DWORD needed = 0;
  if (pd == nullptr) return false;
  pd->GetPrinterDriverInfo(3, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_3W)) return false;
  m_driverInfo.assign(needed, 0);
  if (!pd->GetPrinterDriverInfo(3, m_driverInfo.data(), needed, &needed)) {
    m_driverInfo.clear();
    return false;
  }
  return true;
}

void CAboutDlg::BuildFileList() {
  m_files.clear();
  if (m_driverInfo.size() < sizeof(DRIVER_INFO_3W)) return;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(m_driverInfo.data());
  for (const std::u16string& name : fsmain::DriverFileNames(info)) {
    DRIVER_FILE_INFO record{};
    ToNarrow(record.szFileName, sizeof record.szFileName, name.c_str(), true);
    m_files.push_back(record);
  }
}

void CAboutDlg::ReadFileVersions() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  char directory[260] = {};
  ToNarrow(directory, sizeof directory, pd->GetDriverDirectory(), true);
  fsmain::ReadFileVersions(directory, m_files.data(), m_files.size());
}

bool CAboutDlg::IsPreRelease() {
  DWORD value = 0;
  if (ReadMachineDword("SOFTWARE\\Zezuzir Adur\\Shared Files", "IsPreRelease", &value) && value == 1) return true;
  return IsPreReleaseByIni();
}

bool CAboutDlg::IsPreReleaseByIni() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  char directory[260] = {};
  ToNarrow(directory, sizeof directory, pd->GetDriverDirectory(), true);
  return GetPrivateProfileIntA("Version Number", "IsPreRelease", 0, (std::string(directory) + "ZaRE3D.ini").c_str()) ==
         1;
}

std::vector<LOGO_TEXT> CAboutDlg::LogoTexts(int W, int H) {
  std::vector<LOGO_TEXT> out;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return out;
  auto text = [&](WORD id, DWORD chars) {
    std::vector<WCHAR> buffer(chars, 0);
    pd->GetString(id, buffer.data(), chars, nullptr, false, 0);
    buffer.back() = 0;
    return std::u16string(buffer.data());
  };
  // Positions are worked out in floating point and cut toward zero, as the banner was laid out.
  auto at = [](double v) { return static_cast<int>(v); };
  const bool oem = IsOem();
  const bool preRelease = IsPreRelease();
  const bool edition = qv::devmode::BaseFeature(m_pBaseFeatures, kEditionMarkKey) != 0;
  const double w = W, h = H;

  out.push_back({text(preRelease ? 2000 : 2001, 400), at(0.25 * w), at(0.53 * h + (oem ? 7 : 0)), RGB(0, 0, 0),
                 "Ms Sans Serif", 8, 400});
  if (preRelease || edition) {
    LOGO_TEXT mark{text(edition ? 2003 : 2002, 400), 0, 0, RGB(255, 0, 0), "Ms Sans Serif", 12, 600};
    if (!oem) {
      mark.x = edition ? at(0.25 * w) : at(0.43 * w + 2);
      mark.y = edition ? at(0.58 * h) : at(0.445 * h);
    } else {
      const LONG resId = qv::devmode::BaseFeature(m_pBaseFeatures, "OEMResID");
      mark.y = at(0.445 * h);
      switch (resId) {
        case 1: case 3: case 7: mark.x = at(0.43 * w + 7); mark.y = at(0.445 * h + 15); break;
        case 4: mark.x = at(0.46 * w + 4); break;
        case 5: mark.x = at(0.43 * w + 2 - 67); break;
        case 6: mark.x = at(0.43 * w - 30); break;
        default: mark.x = at(0.43 * w + 2 - 119); break;
      }
    }
    out.push_back(mark);
  }
  const WORD notices[] = {2010, 2011, 2012};
  for (int i = 0; i < 3; ++i) {
    out.push_back({text(notices[i], 260), at(0.25 * w), at(0.53 * h + 45 + 13 * i), RGB(255, 255, 255), "Tahoma", 8, 400});
  }
  if (!oem) {
    const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
    const char* title = qv::devmode::BaseFeature(m_pBaseFeatures, "ZADARidiv") != 0 ? "ZB DRIVER"
                        : pd->IsUniversalDriver()                                    ? "RE DURUDA rud Odozezera Vizudozu"
                        : setup != nullptr && setup->pdlCode == 11                    ? "QV (XPS) DRIVER"
                                                                                     : "QV DRIVER";
    out.push_back({Widen(title), at(0.25 * w), at(0.41 * h), RGB(255, 255, 255), "Myriad pro", 14, 400});
  }
  return out;
}

void CAboutDlg::DrawLogoTexts(HDC hdc, int W, int H) {
  SetBkMode(hdc, TRANSPARENT);
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTA base{};
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    base = metrics.lfMenuFont;
  } else {
    base.lfCharSet = DEFAULT_CHARSET;
  }
  for (const LOGO_TEXT& t : LogoTexts(W, H)) {
    LOGFONTA font = base;
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, t.face, sizeof font.lfFaceName - 1);
    font.lfHeight = -MulDiv(t.points, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    font.lfWeight = t.weight;
    HFONT handle = CreateFontIndirectA(&font);
    HGDIOBJ old = handle != nullptr ? SelectObject(hdc, handle) : nullptr;
    SetTextColor(hdc, t.colour);
    TextOutW(hdc, t.x, t.y, t.text.c_str(), static_cast<int>(t.text.size()));
    if (old != nullptr) SelectObject(hdc, old);
    if (handle != nullptr) DeleteObject(handle);
  }
}

bool CAboutDlg::LoadLogo(HDC hdc) {
  if (m_hLogo == nullptr) {
    HMODULE module = m_hResModule;
    const char16_t* type = u"PNGS";
    WORD id = kBanner;
    bool png = true;
    if (IsOem()) {
      const OemLogo logo = OemLogoFor(qv::devmode::BaseFeature(m_pBaseFeatures, "OEMResID"));
      CApiPrinterData* pd = PrinterData();
      id = pd != nullptr && pd->IsUniversalDriver() ? logo.universal : logo.other;
      png = logo.png;
      module = m_hOemResModule;
      type = u"PNG";
    }
    if (module == nullptr) return false;
    if (png) {
      HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
      HGLOBAL data = info != nullptr ? LoadResource(module, info) : nullptr;
      const void* bytes = data != nullptr ? LockResource(data) : nullptr;
      PngPicture picture;
      if (bytes == nullptr ||
          !picture.Decode(static_cast<const BYTE*>(bytes), SizeofResource(module, info), CLR_INVALID, -1, nullptr))
        return false;
      m_hLogo = CreateCompatibleBitmap(hdc, picture.width, picture.height);
      HDC memory = m_hLogo != nullptr ? CreateCompatibleDC(hdc) : nullptr;
      if (memory != nullptr) {
        HGDIOBJ old = SelectObject(memory, m_hLogo);
        picture.Draw(memory, 0, 0, picture.width, picture.height);
        SelectObject(memory, old);
        DeleteDC(memory);
      }
    } else {
      m_hLogo = static_cast<HBITMAP>(LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id),
                                                IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
    if (m_hLogo == nullptr || GetObjectW(m_hLogo, sizeof m_bmLogo, &m_bmLogo) == 0) return false;
  }
  RECT frame{};
  if (!DialogUtil::GetControlRect(m_hDlg, kLogoFrame, &frame)) return false;
  const int W = m_bmLogo.bmWidth, H = m_bmLogo.bmHeight;
  const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
  m_cxLogo = fw < W ? fw : W;
  m_cyLogo = fh < H ? fh : H;
  m_ptLogo.x = frame.left + (fw < W ? 0 : (fw - W) / 2);
  m_ptLogo.y = frame.top + (fh < H ? 0 : (fh - H) / 2);
  return true;
}

void CAboutDlg::OnPaint(const PAINTSTRUCT& paint) {
  if (!LoadLogo(paint.hdc)) return;
  HDC memory = CreateCompatibleDC(paint.hdc);
  if (memory == nullptr) return;
  HGDIOBJ old = SelectObject(memory, m_hLogo);
  RECT frame{};
  DialogUtil::GetControlRect(m_hDlg, kLogoFrame, &frame);
  if (frame.left != m_ptLogo.x || frame.top != m_ptLogo.y) {
    HBRUSH brush = CreateSolidBrush(GetPixel(memory, 10, 10));
    FillRect(paint.hdc, &frame, brush);
    DeleteObject(brush);
  }
  DrawLogoTexts(memory, m_bmLogo.bmWidth, m_bmLogo.bmHeight);
  BitBlt(paint.hdc, m_ptLogo.x, m_ptLogo.y, m_cxLogo, m_cyLogo, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

bool CAboutDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM, INT_PTR* answer) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      if (BeginPaint(hDlg, &paint) != nullptr) {
        OnPaint(paint);
        EndPaint(hDlg, &paint);
      }
      *answer = TRUE;
      return true;
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_CLOSE) return false;
      EndDialog(hDlg, IDOK);
      *answer = FALSE;
      return true;
    default:
      return false;
  }
}

void CAboutDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      EndDialog(hDlg, IDOK);
      break;
    case kVersionButton:
      OpenVersions();
      break;
    case kPlugInButton:
      OpenPlugIns();
      break;
    case kMonitorButton:
      OpenStatusMonitor();
      break;
    default:
      break;
  }
}

bool CAboutDlg::OpenVersions() {
  CAboutVerDlg dlg;
  const bool shown = dlg.DoModal(m_hDlg, m_pPrivate, m_pCollection, static_cast<DWORD>(m_files.size()),
                                 m_files.data()) > 0;
  s_pCurrent = this;
  return shown;
}

bool CAboutDlg::OpenPlugIns() {
  CAboutPlugInDlg dlg;
  const bool shown = dlg.DoModal(m_hDlg, m_pPrivate, m_pCollection) > 0;
  s_pCurrent = this;
  return shown;
}

bool CAboutDlg::OpenStatusMonitor() {
  CAboutStatusMonitorDlg dlg;
  const bool shown = dlg.DoModal(m_hDlg, m_pPrivate, m_pCollection) > 0;
  s_pCurrent = this;
  return shown;
}

void CAboutDlg::OnDestroy(HWND) {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (host != nullptr && host->GetActiveTabId() != kDeviceSettingsTab) {
    // The active page refreshes itself from what the About box's dialogs changed.
    PSHNOTIFY notify{};
    notify.hdr.code = static_cast<UINT>(PSN_SETACTIVE);
    notify.lParam = static_cast<LPARAM>(static_cast<int>(PSN_SETACTIVE));
    if (HWND target = host->GetNotifyWindow()) SendMessageW(target, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  }
  m_hDlg = nullptr;
}

void CAboutDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
