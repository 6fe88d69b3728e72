// The Advanced page's feature-module buttons: the modules of the printer's "FeatureSet%d"
// records, one owner-drawn button per module that is offered, the watermark button and its
// locked twin, the colour optimizer's button by the colour rules, opening a module's settings
// in the plug-in container, and the security modules' answers to data queries.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CApiCtrlSetCollection.h"
#include "CApiUIManager.h"
#include "CControlSetPlugins.h"
#include "CPanelDlg.h"
#include "PlugInContainerDlg.h"
#include "TabSections.h"
#include "UniversalModels.h"
#include "module_registry.h"
#include "modules/PlugInUtil.h"
#include "printerdata/UiCodePage.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "platform/basics.h"
#include "platform/sysparams.h"
#include "platform/text.h"

using qv::tabs::Bit;

namespace {

constexpr char kPluginChangedValue[] = "Qv_IsPluginChanged";
constexpr int kTwinId = 5066;
constexpr int kWatermarkId = 5057;
constexpr WORD kSecurityPkgSection = 60003;

struct FixedButton {
  const char16_t* name;
  int firstId;
};
constexpr FixedButton kFixedButtons[] = {
    {u"Braxol", 5051},      {u"Overlay/Underlay", 5054}, {u"Watermark", kWatermarkId},
    {u"Watermark", kTwinId}, {u"SecurityWmark", 5060},   {u"SecurityPkg", 5063},
};
constexpr int kColorOptimizerId = 5111;
constexpr WORD kLockedWatermarkPicture = 50203;
// The controls with a tooltip, in the order they are looked for under the cursor.
constexpr int kTipControls[] = {5051, kWatermarkId, 5063, kColorOptimizerId};

// A module's text of `kind`. The module name comes as 8-bit text in the buffer, the display
// name and description as wide text; a module need not answer their length.
std::u16string ModuleInfo(CApiPlugInModule_110* module, int kind) {
  WCHAR text[260] = {};
  if (module == nullptr) return {};
  module->GetInfo(kind, text);
  if (kind != PLUGIN_INFO_MODULE_NAME) {
    text[259] = 0;
    return text;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::u16string name;
  for (size_t i = 0; i + 1 < sizeof text && bytes[i] != 0; ++i) name += static_cast<char16_t>(bytes[i]);
  return name;
}

void ReleaseModule(CApiPlugInModule_110* module) {
  if (module == nullptr) return;
  PFN_PLUGIN_MODULE_FREE release = module->GetFreeRoutine();
  if (release != nullptr) release(module);
}

bool IsFixedButton(int controlId) {
  return controlId == 5051 || controlId == kWatermarkId || controlId == 5060 || controlId == 5063;
}

// A copy of `source` as a 24-bit DIB section, the form whose pixels the grey icon is made from.
HBITMAP AsRgb24(HBITMAP source) {
  BITMAP b{};
  if (source == nullptr || GetObjectW(source, sizeof b, &b) == 0) return nullptr;
  const int height = b.bmHeight < 0 ? -b.bmHeight : b.bmHeight;
  HBITMAP copy = CBitmapHelper::CreateDIB(24, b.bmWidth, height);
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  if (copy != nullptr && from != nullptr && to != nullptr) {
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, b.bmWidth, height, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  if (from != nullptr) DeleteDC(from);
  if (to != nullptr) DeleteDC(to);
  return copy;
}

// What the side panel shows of the job that a module's page may change.
struct PanelValues {
  DWORD posterLayout;
  WORD pagesPerSheet;
  WORD scalePercent;
  bool jobStorage;
};

PanelValues PanelValuesOf(CApiPrinterData* pd, const MAIN_PRIVATE_DATA* main) {
  PanelValues v{qv::tabs::kOneTile, main->pagesPerSheet, main->layoutScaling, Bit(main->jobStorage, 20)};
  DWORD layout = 0;
  if (qv::tabs::ReadSection(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &layout)) v.posterLayout = layout;
  return v;
}

}  // namespace

namespace qv::advanced {

ModuleButtonFont ModuleButtonFontFor(DWORD language, DWORD major, bool western) {
  switch (language & 0xFF) {
    case 17: return {128, 9, "Ms UI Gothic"};
    case 18: return {129, 9, "Gulim"};
    case 192: return {134, 9, "Simsun"};
    case 193: return {136, 9, "PMingliu"};
    default: break;
  }
  if (major > 5 && ((language & 0xFF) == 9 || western)) return {1, 8, "Segoe UI"};
  return {1, 8, major == 4 ? "MS Sans Serif" : "Microsoft Sans Serif"};
}

int ModuleButtonWidth(DWORD language) {
  switch (language & 0xFF) {
    case 5: case 7: case 17: case 25: case 29: return 190;
    case 8: case 10: case 21: case 22: return 205;
    default: return 180;
  }
}

HBITMAP ModuleButtonPicture(CApiPlugInModule_110* module) {
  if (module == nullptr) return nullptr;
  const int level = module->GetInterfaceLevel();
  if (level >= 1 && level <= 121) return module->LoadBitmap();
  return static_cast<HBITMAP>(module->GetPicture(31, 31));
}

POINT ModuleButtonPlace(int index, bool twin, int pageWidth, int buttonWidth, bool rightToLeft) {
  constexpr int kMargin = 17, kTop = 34, kPitch = 51;
  const int column = index <= 5 ? 0 : 1 + (index - 6) / 5;
  int row = index <= 5 ? index : index % 5;
  if (twin) row -= 1;
  const int columnStart = column == 0 ? kMargin : pageWidth / 2 + kMargin + (column - 1) * (buttonWidth + kMargin);
  POINT p{};
  p.x = rightToLeft ? pageWidth - columnStart - buttonWidth : columnStart;
  p.y = row * kPitch + kTop;
  return p;
}

}  // namespace qv::advanced

// ---- the module list ----

int CControlSetPlugins::LoadModuleList(MODULE_LIST_ENTRY (&list)[qv::advanced::kModuleListSize]) {
  if (m_pCollection == nullptr) return 0;
  CApiPrinterData* pd = PrinterData();
  const BYTE* base = pd != nullptr ? pd->GetBaseFeatures() : nullptr;
  if (base == nullptr) return 0;
  const WCHAR* directory = pd->GetDriverDirectory();
  CApiUIManager* host = m_pCollection->GetUIManager();
  const bool hideProEpi = Has("HideProEpi");
  int count = 0;
  for (int n = 1; count < qv::advanced::kModuleListSize; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "FeatureSet%d", n);
    MODULE_REGISTRY_ENTRY record{};
    if (!pd->GetModuleRegistryEntry(name, &record)) break;
    record.szEngineFile[sizeof record.szEngineFile - 1] = 0;
    record.szEngineClass[sizeof record.szEngineClass - 1] = 0;
    if (hideProEpi && std::strcmp(record.szEngineClass, "CPrologEpilog") == 0) continue;
    // The record names a file of the driver directory; anything else is not loaded.
    if (!qv::umcore::IsPlainFileName(record.szEngineFile) || directory == nullptr) continue;
    std::u16string path = directory;
    for (const char* c = record.szEngineFile; *c != 0; ++c) path += static_cast<char16_t>(static_cast<unsigned char>(*c));
    HMODULE library = LoadLibraryW(path.c_str());
    if (library == nullptr) continue;
    auto getClass = reinterpret_cast<PFN_GETCLASS>(GetProcAddress(library, "GetClass"));
    auto* module = getClass != nullptr ? static_cast<CApiPlugInModule_110*>(getClass("CApiPlugInModule", 14)) : nullptr;
    if (module != nullptr && module->GetInterfaceLevel() > PLUGIN_KIT_LEVEL_MAX) {
      ReleaseModule(module);
      module = nullptr;
    }
    if (module == nullptr) {
      FreeLibrary(library);
      continue;
    }
    module->SetContext(PLUGIN_CONTEXT_STRING_LOADER, pd);
    module->SetContext(PLUGIN_CONTEXT_INSTANCE, m_hResModule);
    DWORD uiType = m_wUILang;
    module->SetContext(PLUGIN_CONTEXT_UI_TYPE, &uiType);
    if (host != nullptr) module->SetContext(PLUGIN_CONTEXT_SHEET_WINDOW, host->GetSheetWindow());
    list[count++] = MODULE_LIST_ENTRY{module, library, getClass, false};
  }
  return count;
}

void CControlSetPlugins::FreeModuleList(MODULE_LIST_ENTRY (&list)[qv::advanced::kModuleListSize]) {
  for (MODULE_LIST_ENTRY& entry : list) {
    ReleaseModule(entry.module);
    if (entry.library != nullptr) FreeLibrary(entry.library);
    entry = MODULE_LIST_ENTRY{};
  }
}

MODULE_LIST_ENTRY* CControlSetPlugins::FindModule(std::u16string_view name) {
  for (int i = 0; i < m_nModules; ++i) {
    if (ModuleInfo(m_modules[i].module, PLUGIN_INFO_MODULE_NAME) == name) return &m_modules[i];
  }
  return nullptr;
}

// ---- the buttons ----

void CControlSetPlugins::SetUpModuleButtons() {
  if (!m_bModulesLoaded) {
    m_nModules = LoadModuleList(m_modules);
    m_bModulesLoaded = true;
  }
  m_nButtons = 0;
  const bool printerTypeZero = m_pSetup->pdlCode == 0;
  for (const FixedButton& b : kFixedButtons) {
    if (b.firstId == 5051 && Has("HideProEpi")) continue;
    if ((b.firstId == 5060 || b.firstId == 5063) && !printerTypeZero) continue;
    AddModuleButtonByName(b.name, b.firstId);
  }
  AddMissingModuleButtons();
  ShowWatermarkButtons();
}

void CControlSetPlugins::AddMissingModuleButtons() {
  const BYTE kind = m_pSetup->pdlCode;
  const bool colour = Has("ColorPrinter") && !(Has("MonochromeOnly") && Bit(m_pSetup->lockFlags, 10));
  for (int i = 0; i < m_nModules; ++i) {
    MODULE_LIST_ENTRY& entry = m_modules[i];
    const std::u16string name = ModuleInfo(entry.module, PLUGIN_INFO_MODULE_NAME);
    if ((name == u"SecurityWmark" || name == u"SecurityPkg") && kind != 0) continue;
    const bool optimizer = name == u"ColorOptimizer";
    if (optimizer && (kind == 7 || !colour || (Bit(m_pSetup->lockFlags, 7) && m_pMain->unlocked == 0))) continue;
    if (entry.listed) continue;
    AddModuleButton(&entry, optimizer ? kColorOptimizerId : 0);
  }
}

bool CControlSetPlugins::AddModuleButtonByName(std::u16string_view name, int firstId) {
  MODULE_LIST_ENTRY* entry = FindModule(name);
  if (entry == nullptr) return false;
  AddModuleButton(entry, firstId);
  return true;
}

void CControlSetPlugins::AddModuleButton(MODULE_LIST_ENTRY* entry, int firstId) {
  if (firstId == kTwinId) {
    entry->module->SetContext(PLUGIN_CONTEXT_PICTURE, reinterpret_cast<void*>(UINT_PTR{kLockedWatermarkPicture}));
  }
  const std::u16string name = ModuleInfo(entry->module, PLUGIN_INFO_MODULE_NAME);
  if (name == u"Braxol" &&
      (Has("ZADARidiv") || (m_pData->IsUniversalDriver() && !m_pData->GetUniversalVovarizDevice()))) {
    return;
  }
  if (m_nButtons >= qv::advanced::kModuleButtonCount) return;
  const int n = m_nButtons;
  MODULE_BUTTON& button = m_buttons[n];
  if (firstId == kTwinId) m_bTwin = true;
  const int width = qv::advanced::ModuleButtonWidth(m_wUILang);
  RECT page{};
  GetClientRect(m_hPage, &page);
  const POINT at = qv::advanced::ModuleButtonPlace(n, m_bTwin, page.right,
                                                   width, IsRightToLeft());
  const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(firstId));
  button.window = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_BITMAP,
                                  at.x, at.y, width, 40, m_hPage, menu, nullptr, nullptr);
  if (button.window == nullptr) return;
  button.entry = entry;
  button.ownProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button.window, GWLP_WNDPROC));
  if (HBITMAP picture = qv::advanced::ModuleButtonPicture(entry->module)) {
    HBITMAP pixels = AsRgb24(picture);
    button.icon.SetBitmap(pixels != nullptr ? pixels : picture);
    button.icon.SetGreyBitmap(pixels != nullptr ? pixels : picture);
    if (pixels != nullptr) DeleteObject(pixels);
    DeleteObject(picture);
  }
  SetWindowLongPtrW(button.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&button));
  SetWindowLongPtrW(button.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CControlSetPlugins::ModuleButtonProc));
  button.displayName = ModuleInfo(entry->module, PLUGIN_INFO_DISPLAY_NAME);
  entry->listed = true;
  button.enabled = true;
  m_nButtons = n + 1;
}

bool CControlSetPlugins::IsSecurityPackageOn() {
  return m_pData != nullptr && qv::tabs::SectionOn(m_pData, kSecurityPkgSection, 20);
}

void CControlSetPlugins::ShowWatermarkButtons() {
  HWND plain = GetDlgItem(m_hPage, kWatermarkId);
  HWND twin = GetDlgItem(m_hPage, kTwinId);
  const bool locked = m_pSetup != nullptr && Bit(m_pSetup->lockFlags, 18) && IsSecurityPackageOn();
  if (twin != nullptr) {
    ShowWindow(twin, locked ? SW_SHOW : SW_HIDE);
    EnableWindow(twin, FALSE);
  }
  if (plain != nullptr) {
    EnableWindow(plain, locked ? FALSE : TRUE);
    ShowWindow(plain, locked ? SW_HIDE : SW_SHOW);
  }
}

bool CControlSetPlugins::ColorOptimizerGreyed() {
  if (m_pSetup == nullptr || m_pMain == nullptr) return false;
  const bool mono = (m_pMain->colorMode & 7) == 2;
  return (!Bit(m_pSetup->lockFlags, 7) && mono) ||
         (!mono && Bit(m_pMain->colorCorrection, 0) && m_pMain->colorReproduction == 14) ||
         Bit(m_pSetup->lockFlags, 18) || (m_pMain->unlocked != 0 && mono);
}

void CControlSetPlugins::UpdateColorOptimizerButton() {
  EnableModuleButton(u"ColorOptimizer", !ColorOptimizerGreyed());
}

void CControlSetPlugins::EnableModuleButton(std::u16string_view name, bool enabled) {
  for (int i = 0; i < m_nButtons; ++i) {
    MODULE_BUTTON& b = m_buttons[i];
    if (b.entry == nullptr || ModuleInfo(b.entry->module, PLUGIN_INFO_MODULE_NAME) != name) continue;
    if (b.window != nullptr) {
      b.enabled = enabled;
      ShowWindow(b.window, SW_SHOW);
      EnableWindow(b.window, enabled ? TRUE : FALSE);
    }
    return;
  }
}

// ---- drawing and keys ----

LRESULT CControlSetPlugins::ModuleButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* button = reinterpret_cast<MODULE_BUTTON*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  auto* page = static_cast<CControlSetPlugins*>(
      reinterpret_cast<TabPageFrame*>(GetWindowLongPtrW(GetParent(hWnd), GWLP_USERDATA)));
  if (button == nullptr || button->ownProc == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  if (msg == WM_GETDLGCODE && wParam == VK_RETURN && page != nullptr && !IsFixedButton(GetDlgCtrlID(hWnd))) {
    page->OpenModuleSettings(hWnd);
  }
  const LRESULT result = CallWindowProcW(button->ownProc, hWnd, msg, wParam, lParam);
  if ((msg == WM_PAINT || msg == BM_SETSTATE) && page != nullptr) {
    HDC dc = GetDC(hWnd);
    if (dc != nullptr) {
      RECT client{};
      GetClientRect(hWnd, &client);
      const int x = client.left + (page->IsRightToLeft() ? 145 : 5);
      if (IsWindowEnabled(hWnd)) {
        button->icon.Draw(dc, x, client.top + 4);
      } else {
        button->icon.DrawGrey(dc, x, client.top + 4);
      }
      page->DrawModuleButtonText(*button, dc);
      ReleaseDC(hWnd, dc);
    }
  }
  return result;
}

void CControlSetPlugins::DrawModuleButtonText(const MODULE_BUTTON& button, HDC dc) {
  const bool grey = IsWindowEnabled(button.window) == FALSE && ColorOptimizerGreyed();
  SetTextColor(dc, grey ? RGB(0x82, 0x7D, 0x6A) : RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) font = metrics.lfMenuFont;
  const DWORD language = m_pData != nullptr ? m_pData->GetUserLanguage() : m_wUILang;
  const qv::advanced::ModuleButtonFont chosen =
      qv::advanced::ModuleButtonFontFor(language, OsMajor(), UiLanguageIsWestern(language));
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  for (size_t i = 0; chosen.face[i] != 0 && i + 1 < std::size(font.lfFaceName); ++i) font.lfFaceName[i] = chosen.face[i];
  font.lfCharSet = chosen.charSet;
  font.lfHeight = -MulDiv(chosen.points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = 400;
  HFONT handle = CreateFontIndirectW(&font);
  HGDIOBJ old = handle != nullptr ? SelectObject(dc, handle) : nullptr;
  std::u16string text = button.displayName.substr(0, 116) + u"...";
  if (IsRightToLeft()) {
    SetTextAlign(dc, TA_RTLREADING | TA_RIGHT);
    TextOutW(dc, 130, 10, text.c_str(), static_cast<int>(text.size()));
  } else {
    TextOutW(dc, 42, 10, text.c_str(), static_cast<int>(text.size()));
  }
  if (old != nullptr) SelectObject(dc, old);
  if (handle != nullptr) DeleteObject(handle);
}

// ---- tooltips ----

void CControlSetPlugins::CreateToolTip() {
  const DWORD exStyle = IsRightToLeft() ? WS_EX_LAYOUTRTL | WS_EX_RIGHT : 0;
  m_hTip = CreateWindowExW(exStyle, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, m_hPage, nullptr, nullptr, nullptr);
}

std::u16string CControlSetPlugins::ToolTipText(int controlId) {
  switch (controlId) {
    case 5051: return Text(6503);
    case kWatermarkId: return Text(6501);
    case 5063: return Text(8232);
    case kColorOptimizerId: {
      MODULE_LIST_ENTRY* entry = FindModule(u"ColorOptimizer");
      return entry != nullptr ? ModuleInfo(entry->module, PLUGIN_INFO_DESCRIPTION) : std::u16string();
    }
    default: return {};
  }
}

void CControlSetPlugins::UpdateToolTip() {
  if (m_hTip == nullptr || m_hPage == nullptr) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  int found = 0;
  size_t slot = 0;
  for (size_t i = 0; i < std::size(kTipControls) && found == 0; ++i) {
    HWND control = GetDlgItem(m_hPage, kTipControls[i]);
    RECT r{};
    if (control != nullptr && IsWindowVisible(control) && GetWindowRect(control, &r) && PtInRect(&r, cursor)) {
      found = kTipControls[i];
      slot = i;
    }
  }
  if (found == m_nTipControl) return;
  m_nTipControl = found;
  // A control gets its tool once; the tip control shows it whenever the cursor is over it.
  if (found == 0 || (m_tipsAdded & (1u << slot)) != 0) return;
  if (AddControlTip(m_hTip, found, ToolTipText(found))) m_tipsAdded |= 1u << slot;
}

bool CControlSetPlugins::PageMessage(UINT msg, WPARAM, LPARAM, INT_PTR*) {
  if (msg == WM_SETCURSOR) UpdateToolTip();
  return false;
}

// ---- opening a module ----

bool CControlSetPlugins::OpenModuleSettings(HWND pressed) {
  if (pressed == nullptr || m_pData == nullptr || m_pMain == nullptr) return false;
  for (int i = 0; i < m_nButtons; ++i) {
    MODULE_BUTTON& b = m_buttons[i];
    if (b.entry == nullptr || b.entry->module == nullptr || b.window != pressed || b.entry->getClass == nullptr) continue;
    auto* modules = static_cast<CApiCtrlSetCollection*>(b.entry->getClass("CApiCtrlSetCollection", 14));
    if (modules != nullptr) {
      OpenModulePages(b, modules);
    } else {
      OpenWithoutPages(b);
    }
  }
  return false;
}

void CControlSetPlugins::OpenModulePages(MODULE_BUTTON& button, CApiCtrlSetCollection* modules) {
  modules->SetUIManager(m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr);
  modules->SetPrinterData(m_pData);
  PlugInContainerDlg container;
  container.m_hOwner = m_hPage;
  container.m_pPrinterData = m_pData;
  container.m_pPage = modules->GetControlSet(0, 2);
  container.m_ppModule = &button.entry->module;
  if (container.m_pPage != nullptr) {
    container.m_pPage->SetStateFlag(m_bDocumentSheet ? 1 : 0);
    container.m_pPage->SetDataById(0, m_hResModule, 4);
  }
  const PanelValues before = PanelValuesOf(m_pData, m_pMain);
  WriteDword(kPluginChangedValue, 0);
  if (container.m_pPage != nullptr) container.DoModal(m_hResModule, m_hPage);
  InvalidateRect(m_hPage, nullptr, TRUE);
  UpdateWindow(m_hPage);
  delete modules;
  DWORD changed = 0;
  if (ReadDword(kPluginChangedValue, &changed) && changed == 1) PostPageChanged();
  // The module's page may have given the job a new DEVMODE (a section added or grown).
  if (!CachePointers()) return;
  if (m_pPanelDlg == nullptr || !m_pPanelDlg->IsCreated()) return;
  const PanelValues after = PanelValuesOf(m_pData, m_pMain);
  if (after.posterLayout != before.posterLayout) m_pPanelDlg->UpdatePoster(after.posterLayout);
  if (after.pagesPerSheet != before.pagesPerSheet) {
    m_pPanelDlg->UpdateN_Up(after.pagesPerSheet);
    if (!Bit(m_pMain->duplexFlags, 0)) m_pPanelDlg->UpdateDuplex(0, true);
  }
  if (after.scalePercent != before.scalePercent) {
    char scaling[16];
    std::snprintf(scaling, sizeof scaling, "%u%%", static_cast<unsigned>(after.scalePercent));
    m_pPanelDlg->UpdateScaling(scaling);
  }
  m_pPanelDlg->LoadPaperSizes();
  m_pPanelDlg->RefreshView();
  if (after.posterLayout != before.posterLayout || after.pagesPerSheet != before.pagesPerSheet ||
      after.scalePercent != before.scalePercent) {
    m_pPanelDlg->ShowLayoutImage(false);
  }
  if (after.jobStorage != before.jobStorage) m_pPanelDlg->UpdateOverlayIcon();
  if (changed == 1) m_pPanelDlg->UpdateProfile(0);
}

void CControlSetPlugins::OpenWithoutPages(MODULE_BUTTON& button) {
  CPlugInUtil util(m_pData);
  PLUGIN_SETTINGS_CONTEXT context{};
  context.hOwner = m_hPage;
  context.pszPrinterName = m_pData->GetFullPrinterName();
  context.pDevMode = m_pData->GetDevModeW();
  context.bSaveAllowed = m_pData->IsSaveAllowed() || m_bDocumentSheet ? 1 : 0;
  context.pUtil = &util;
  context.nDocumentMode = m_bDocumentSheet ? 1 : 0;
  button.entry->module->Reserved6(&context);
  if (!CachePointers()) return;
  PostPageChanged();
  if (ModuleInfo(button.entry->module, PLUGIN_INFO_MODULE_NAME) == u"ColorOptimizer") {
    ApplySecurityWatermarkRules();
    if (Bit(m_pSetup->lockFlags, 18)) ApplySecurePrintDefaults(); else ApplySecurityPackageRules();
    ApplyColorAdjustEntry();
  }
  m_pData->DevModeChanged();
}

bool CControlSetPlugins::ReadColorAdjustEntry(LONG index, COLOR_ADJUST_ENTRY* entry) {
  return ::ReadColorAdjustEntry(m_pData, index, entry);
}

void CControlSetPlugins::ApplyColorAdjustEntry() {
  if (m_pMain == nullptr || m_pMain->colorAdjustSelection == 0) return;
  ApplySelectedColorAdjustment(m_pData, m_pMain);
}

// ---- data queries for the security modules ----

int CControlSetPlugins::GetDataById(int dataId, void* pData, int size) {
  const char16_t* name = dataId == 60000 ? u"SecurityWmark" : dataId == 60003 ? u"SecurityPkg" : nullptr;
  if (name == nullptr) return -1;
  const bool temporary = !m_bModulesLoaded;
  if (temporary) m_nModules = LoadModuleList(m_modules);
  int answer = -1;
  MODULE_LIST_ENTRY* entry = FindModule(name);
  auto* modules = entry != nullptr && entry->getClass != nullptr
                      ? static_cast<CApiCtrlSetCollection*>(entry->getClass("CApiCtrlSetCollection", 14))
                      : nullptr;
  if (modules != nullptr) {
    modules->SetPrinterData(PrinterData());
    CApiControlSet* page = modules->GetControlSet(0, 2);
    if (page != nullptr) answer = page->GetDataById(dataId, pData, size);
    delete modules;
  }
  if (temporary) {
    FreeModuleList(m_modules);
    m_nModules = 0;
  }
  return answer;
}
