// CAPIMainControlSet: construction, the user-interface language and code page, texts of
// controls, layout corrections, message boxes, popups and help.
#include "CAPIMainControlSet.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "CApiUIManager.h"
#include "ResourceLibraryCalls.h"
#include "devmode/BaseFeatures.h"
#include "platform/dialog.h"
#include "platform/gdi_text.h"
#include "platform/help.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printerdata/UiCodePage.h"

namespace {

struct Version {
  DWORD major = 0;
  DWORD minor = 0;
};

Version OsVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  Version v;
  if (GetVersionExW(&info)) v = {info.dwMajorVersion, info.dwMinorVersion};
  return v;
}

BYTE Primary(DWORD language) { return static_cast<BYTE>(language & 0xFFu); }

// The position of a control in its window's client coordinates, and its size.
bool ControlPlace(HWND hWnd, HWND hControl, RECT* place) {
  RECT r{};
  if (hControl == nullptr || !GetWindowRect(hControl, &r)) return false;
  POINT topLeft{r.left, r.top};
  if (hWnd != nullptr) ScreenToClient(hWnd, &topLeft);
  *place = {topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
  return true;
}

struct Shift {
  int dx, dy;
};

// How far the control moves for a language on one of the pages (help ids 11138 Quick Print,
// 1071 Basic, 1072 Layout, 1074 Imaging, 1076 Job). Quiet: no state flag and setup bit 13.
std::optional<Shift> LanguageShift(BYTE language, int page, bool quiet) {
  const bool quickPrint = page == 11138;
  const bool documentPage = page == 1071 || page == 1072 || page == 1074 || page == 1076;
  auto quietOnly = [&](int dx) -> std::optional<Shift> {
    if (quickPrint && quiet) return Shift{dx, 0};
    return std::nullopt;
  };
  switch (language) {
    case 1: case 13:
      if (quickPrint) return quiet ? Shift{-70, 0} : Shift{-105, 0};
      if (documentPage) return quiet ? Shift{-350, 0} : Shift{-100, 0};
      return std::nullopt;
    case 8: return quietOnly(-100);
    case 10: return quietOnly(-10);
    case 11: case 24: case 31: return quietOnly(-20);
    case 14: return quietOnly(-60);
    case 25: return quietOnly(-120);
    case 17:
      if (quickPrint) return Shift{0, 4};
      return std::nullopt;
    case 18:
      switch (page) {
        case 11138: return Shift{0, 20};
        case 1071: return Shift{-50, 4};
        case 1072: return Shift{-7, 4};
        case 1074: return Shift{0, 4};
        case 1076: return Shift{-5, 4};
        default: return std::nullopt;
      }
    case 192: case 193:
      if (quickPrint) return Shift{0, 20};
      if (documentPage) return Shift{0, 4};
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The popup font of a language: face (empty), points, character set.
const char* PopupFont(BYTE language) {
  switch (language) {
    case 1: return ",10,ARABIC_CHARSET,,";
    case 2: case 25: return ",8,RUSSIAN_CHARSET,,";
    case 5: case 14: case 21: case 24: return ",8,EASTEUROPE_CHARSET,,";
    case 8: return ",8,GREEK_CHARSET,,";
    case 31: return ",8,TURKISH_CHARSET,,";
    default: return nullptr;
  }
}

}  // namespace

CAPIMainControlSet::CAPIMainControlSet() { m_bWin2000 = OsVersion().major > 4 ? 1 : 0; }

CAPIMainControlSet::~CAPIMainControlSet() {
  if (m_hPage != nullptr && IsWindow(m_hPage)) DestroyWindow(m_hPage);
  DialogUtil::FreeGlobal(m_hGlobal);
  if (m_pCommonData) m_pCommonData->Free();
}

SIZE* CAPIMainControlSet::GetNominalSize(SIZE* pSize) {
  if (pSize != nullptr) *pSize = {static_cast<LONG>(m_nNominalWidth), static_cast<LONG>(m_nNominalHeight)};
  return pSize;
}

CApiPrinterData* CAPIMainControlSet::PrinterData() const {
  return m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
}
void CAPIMainControlSet::PostPageChanged() const {
  CApiUIManager* manager = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (manager != nullptr) manager->PostPageChanged();
}
PRINTER_SETUP_BLOCK* CAPIMainControlSet::Setup() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr ? pd->GetPrinterSetup() : nullptr;
}
MAIN_PRIVATE_DATA* CAPIMainControlSet::Section() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr ? pd->GetMainPrivateData() : nullptr;
}
BYTE* CAPIMainControlSet::Base() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr ? pd->GetBaseFeatures() : nullptr;
}
LONG CAPIMainControlSet::Feature(const char* key) const {
  const BYTE* base = Base();
  return base != nullptr ? qv::devmode::BaseFeature(base, key) : 0;
}

DWORD CAPIMainControlSet::RuleLanguage() const {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return m_wUILang;
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup != nullptr && setup->uiLanguageFixed != 0) return setup->uiLanguage;
  return pd->GetUserLanguage();
}

// ---- language and code page ----

void CAPIMainControlSet::LoadResourceModule() {
  CApiPrinterData* pd = PrinterData();
  m_hResModule = pd != nullptr ? pd->GetResourceModule() : nullptr;
}

UINT CAPIMainControlSet::SelectCodePage() {
  if (CApiPrinterData* pd = PrinterData()) {
    m_pSetup = pd->GetPrinterSetup();
    m_wUILang = UiLanguageFromSetup(pd->GetUserLanguage(), m_pSetup);
  }
  m_nCodePage = UiLanguageCodePageOrAnsi(m_wUILang);
  return m_nCodePage;
}

bool CAPIMainControlSet::GetUILanguageType() {
  if (CApiPrinterData* pd = PrinterData()) m_wUILang = pd->GetUserLanguage();
  return UiLanguageIsWestern(m_wUILang);
}

bool CAPIMainControlSet::IsRightToLeft() const { return UiLanguageIsRightToLeft(m_wUILang); }

PageTemplate CAPIMainControlSet::SelectPageTemplate() {
  SelectCodePage();
  const Version os = OsVersion();
  switch (Primary(m_wUILang)) {
    case 1: case 13: case 41: return PageTemplate::kRightToLeft;
    case 17: return PageTemplate::kJapanese;
    case 18: return PageTemplate::kKorean;
    case 192: return PageTemplate::kSimplifiedChinese;
    case 193: return PageTemplate::kTraditionalChinese;
    case 9:
      if (os.major > 5) return PageTemplate::kVista;
      break;
    default:
      if (os.major > 5 && GetUILanguageType()) return PageTemplate::kVista;
      break;
  }
  return m_bWin2000 ? PageTemplate::kWin2000 : PageTemplate::kNT4;
}

WCHAR* CAPIMainControlSet::ToWide(WCHAR* pOut, size_t cchOut, const char* pIn, bool bForce) const {
  return DialogUtil(PrinterData(), m_nCodePage).ToWide(pOut, cchOut, pIn, bForce);
}

char* CAPIMainControlSet::ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const {
  return DialogUtil(PrinterData(), m_nCodePage).ToAnsi(pOut, cbOut, pIn, bForce);
}

void CAPIMainControlSet::LocalizeControls(HWND hWnd, const LOCALIZE_CONTROL_ENTRY* pControls, int nControls,
                                          const PAGE_TEXT_ENTRY* pTexts, int nTexts) {
  SelectCodePage();
  CApiPrinterData* pd = PrinterData();
  WCHAR text[400];
  for (int i = 0; pd != nullptr && pControls != nullptr && i < nControls; ++i) {
    text[0] = 0;
    pd->GetString(pControls[i].wTextId, text, 400, nullptr, false, 0);
    SetDlgItemTextW(hWnd, pControls[i].wControlId, text);
  }
  for (int i = 0; pd != nullptr && pTexts != nullptr && i < nTexts; ++i) {
    text[0] = 0;
    pd->GetString(pTexts[i].wTextId, text, 400, nullptr, false, 0);
    ToNarrow(pTexts[i].pBuffer, pTexts[i].cbBuffer, text, false);
  }
  SelectCodePage();
}

// ---- controls and layout ----

void CAPIMainControlSet::HideControl(HWND hWnd, int id) { ShowWindow(GetDlgItem(hWnd, id), SW_HIDE); }
void CAPIMainControlSet::ShowControl(HWND hWnd, int id) { ShowWindow(GetDlgItem(hWnd, id), SW_SHOW); }

void CAPIMainControlSet::MoveControlBy(HWND hWnd, HWND hControl, int dx, int dy) {
  RECT r{};
  if (!ControlPlace(hWnd, hControl, &r)) return;
  MoveWindow(hControl, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

void CAPIMainControlSet::FitControlToText(HWND hWnd, int id, int extra) {
  HWND control = GetDlgItem(hWnd, id);
  RECT r{};
  if (!ControlPlace(hWnd, control, &r)) return;
  char text[61] = {};
  const int length = GetWindowTextA(control, text, static_cast<int>(sizeof text));
  HDC dc = GetDC(control);
  SIZE extent{};
  if (dc != nullptr) {
    GetTextExtentPoint32A(dc, text, length, &extent);
    ReleaseDC(control, dc);
  }
  DialogUtil::SetControlTextWidth(hWnd, control, r, extent.cx + extra - 2 * length, extra);
}

void CAPIMainControlSet::ShiftControlsForLanguage(DWORD language, HWND hWnd, HWND hControl) {
  RECT r{};
  if (!ControlPlace(hWnd, hControl, &r)) return;
  int grow = 0, dy = 0;
  switch (Primary(language)) {
    case 10: grow = 10; break;
    case 12: case 20: grow = 20; break;
    case 17: dy = 4; break;
    default: return;
  }
  // A wider control keeps its right edge.
  MoveWindow(hControl, r.left - grow, r.top + dy, r.right - r.left + grow, r.bottom - r.top, TRUE);
}

void CAPIMainControlSet::AdjustLayoutForLanguage(DWORD language, HWND hWnd, HWND hControl, int pageHelpId) {
  if (Base() == nullptr) return;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const bool quiet = m_bStateFlag == 0 && !(setup != nullptr && (setup->lockFlags & (1u << 13)) != 0);
  if (auto shift = LanguageShift(Primary(language), pageHelpId, quiet)) MoveControlBy(hWnd, hControl, shift->dx, shift->dy);
  if (pageHelpId == 1071 && m_bStateFlag != 0 && Has("ManualDuplexSupport")) MoveControlBy(hWnd, hControl, 0, 5);
}

// ---- messages and help ----

int CAPIMainControlSet::MessageBoxById(HWND hOwner, WORD textId, WORD captionId, UINT style) {
  WCHAR text[512] = {};
  WCHAR caption[256] = {};
  if (CApiPrinterData* pd = PrinterData()) {
    pd->GetString(textId, text, 512, nullptr, false, 0);
    pd->GetString(captionId, caption, 256, nullptr, false, 0);
  }
  return MessageBoxW(hOwner, text, caption, style);
}

HWND CAPIMainControlSet::ShowPopupText(HWND hWnd, int /*reserved*/, int controlId, WORD textId) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return nullptr;
  WCHAR text[512] = {};
  pd->GetString(textId, text, 512, nullptr, false, 0);
  char narrow[2 * 512 + 1] = {};
  ToNarrow(narrow, sizeof narrow, text, false);
  RECT r{};
  GetWindowRect(GetDlgItem(hWnd, controlId), &r);
  HH_POPUP popup{};
  popup.cbStruct = 52;
  popup.pszText = narrow;
  popup.pt = {r.right, r.bottom};
  popup.clrForeground = 0;
  popup.clrBackground = static_cast<COLORREF>(-1);
  popup.rcMargins = {-1, -1, -1, -1};
  popup.pszFont = PopupFont(Primary(m_wUILang));
  return HtmlHelpA(hWnd, nullptr, HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup));
}

int CAPIMainControlSet::BigHelpId(int controlId, int pageHelpId) {
  switch (controlId) {
    case 30001: return 4287;   // the host's Profile button
    case 30000: return 1143;   // About
    case 30002: return 11080;  // the side-panel button
    case 1: case 2: return 0;  // OK and Cancel have no help
    default: break;
  }
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  switch (host != nullptr ? host->GetActiveTabId() : -1) {
    case 15: return 199;
    case 5999: return 11138;
    case 6000: return 1071;
    case 6001: return 1072;
    case 6002: return 1073;
    case 6003: return 1074;
    case 6004: return 1075;
    case 6005: return 1076;
    case 6006: return 1077;
    default: return pageHelpId;
  }
}

bool CAPIMainControlSet::CallBigHelp(const HELPINFO* pInfo, int pageHelpId) {
  if (pInfo == nullptr) return false;
  const int helpId = BigHelpId(pInfo->iCtrlId, pageHelpId);
  if (helpId == 0) return false;
  fsmain::CallResourceBigHelp(m_hResModule, m_hPage, helpId, pInfo->iCtrlId, m_pCollection);
  return true;
}

bool CAPIMainControlSet::CallSmallHelp(HWND hWnd, int id) {
  fsmain::CallResourceSmallHelp(m_hResModule, hWnd, id, m_pCollection);
  return true;
}

bool CAPIMainControlSet::ReLayOutDlgControls(HWND hWnd, int dialogId) {
  fsmain::CallResourceRelayout(m_hResModule, hWnd, dialogId, m_pCollection);
  return true;
}

bool CAPIMainControlSet::IsGenericModel() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  char name[260] = {};
  ToNarrow(name, sizeof name, pd->GetDriverName(), false);
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("generic") != std::string::npos;
}

// ---- options and stored settings ----

CPrinterCommonData* CAPIMainControlSet::GetOptionTable() {
  if (!m_pCommonData) {
    CApiPrinterData* pd = PrinterData();
    if (pd == nullptr) return nullptr;
    m_pCommonData = std::make_unique<CPrinterCommonData>();
    m_pCommonData->Init(pd);
  }
  return m_pCommonData.get();
}

bool CAPIMainControlSet::GetOptionList() {
  if (!m_pCommonData) return false;
  return m_pCommonData->GetPrinterSetUpList(&m_pOptionList, &m_nOptionCount);
}

bool CAPIMainControlSet::LoadSpoolerDevMode() {
  CApiPrinterData* pd = PrinterData();
  m_pSpoolerDevMode = pd != nullptr ? pd->GetSpoolerDevModeW() : nullptr;
  return m_pSpoolerDevMode != nullptr;
}

void CAPIMainControlSet::SetPrivateFlag10000(MAIN_PRIVATE_DATA* pSection) {
  if (pSection != nullptr) pSection->flags |= 0x10000u;
}
void CAPIMainControlSet::ClearPrivateFlag10000(MAIN_PRIVATE_DATA* pSection) {
  if (pSection != nullptr) pSection->flags &= ~0x10000u;
}
