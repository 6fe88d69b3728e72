/*
 * Builds the tabs of a printer property sheet out of plug-in libraries and passes the sheet's
 * events on to them. CreateUI makes sure there is printer data, LoadControlSets reads the module
 * records and creates a collection from each usable library, and the control sets gathered from
 * those collections are sorted, laid out and named in the sheet record. Afterwards page events go
 * to the control sets of one page index, while data changes go to the collections. Collections are
 * owned here and the control sets are borrowed from them, so the set list is emptied before
 * collections are deleted, and libraries are freed last.
 */
#include "UIManager.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "CApiPlugIn.h"
#include "CVSACT.h"
#include "PropertySheets.h"
#include "UiPrinterData.h"
#include "devmode/BaseFeatures.h"
#include "devmode/PrinterDataHelpers.h"
#include "module_registry.h"
#include "platform/commctrl.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printer_setup.h"

namespace {

constexpr char kMainFile[] = "QWFS31RT.dll";
constexpr char kProfileFile[] = "QWPF31RT.dll";
constexpr char kMainClass[] = "CMainControlSets";
constexpr char kLiteClass[] = "CLiteControlSets";
constexpr char kProfileClass[] = "CControlSetProfil";
constexpr char kPosterClass[] = "CControlSetPoster";
constexpr char kRenderClass[] = "CRenderControlSets";
constexpr int kInterfaceVersion = 14;
// The first collection's file may not be older than this unless the printer's output language
// is unset (11): 2.2.4.37.
constexpr LONGLONG kMainVersionFloor = (LONGLONG(0x20002) << 32) | 0x40025;
// After an upgrade the first record is read again; an upgrade that never makes the record match
// its file would repeat without end.
constexpr int kMaxUpgradeRepeats = 1;

// Keeps only the low byte of each UTF-16 unit, so a character above U+00FF does not survive. Null
// gives an empty string, which callers rely on when there is no directory.
std::string Narrow(const WCHAR* text) {
  std::string out;
  for (const WCHAR* c = text; c != nullptr && *c != 0; ++c) out.push_back(static_cast<char>(*c & 0xFF));
  return out;
}

std::u16string Widen(const std::string& text) {
  std::u16string out;
  // The step through unsigned char stops sign extension: byte 0xE9 becomes U+00E9, not U+FFE9.
  // This makes Widen the reverse of Narrow for units up to 0xFF.
  for (char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

// A record's text field, terminated within its array.
template <size_t N>
std::string Field(const CHAR (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// A range test, so it depends on the title constants between these two staying contiguous in
// meaning and ascending in value.
bool IsSheetTitle(int titleId) { return titleId >= CONTROLSET_TITLE_QUICKPRINT && titleId <= CONTROLSET_TITLE_ADVANCED; }

}  // namespace

CUIManager::CUIManager(HINSTANCE hInstance, int sheetKind) : m_hInstance(hInstance), m_sheetKind(sheetKind) {
  RegisterOverlayClass(hInstance);
  OSVERSIONINFOW version{};
  // GetVersionExW needs the structure size filled in beforehand and fails without it. A failed
  // call leaves m_bVista at 0, as does any major version up to 5.
  version.dwOSVersionInfoSize = sizeof version;
  m_bVista = GetVersionExW(&version) && version.dwMajorVersion > 5 ? 1 : 0;
}

CUIManager::~CUIManager() {
  ReleaseAll();
  UnregisterOverlayClass(m_hInstance);
}

void CUIManager::ReleaseAll() {
  if (m_bOwnsPrinterData) delete m_pPrinterData;
  m_pPrinterData = nullptr;
  for (PROPERTY_PAGE_ENTRY& entry : m_pages) {
    // Windows destroys child windows together with their parent, so the overlay may already be
    // gone with its page dialog; IsWindow filters out that case.
    if (entry.hOverlay != nullptr && IsWindow(entry.hOverlay)) DestroyWindow(entry.hOverlay);
    entry.hOverlay = nullptr;
    entry.hNavigation = nullptr;  // a child of the overlay
  }
  DestroyPageButtons();
  if (m_hFont != nullptr) DeleteObject(m_hFont);
  if (m_hLogo != nullptr) DeleteObject(m_hLogo);
  // These pointers belong to the collections deleted next, so they are dropped first and nothing
  // can reach a deleted control set through the list.
  m_controlSets.clear();
  // Every collection before the library holding its code.
  for (CApiCtrlSetCollection* collection : m_collections) delete collection;
  m_collections.clear();
  // Libraries are released in the reverse of their load order, one FreeModuleFile for each
  // successful LoadUiModule.
  for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) FreeModuleFile(*it);
  m_modules.clear();
}

// Passing the pointer already held deletes nothing but still hands its ownership to the caller.
// Collections that are already loaded are not told here; RebindPrinterData is what passes them the
// current pointer.
void CUIManager::SetPrinterData(CApiPrinterData* pPrinterData) {
  if (m_bOwnsPrinterData && m_pPrinterData != pPrinterData) delete m_pPrinterData;
  m_pPrinterData = pPrinterData;
  m_bOwnsPrinterData = false;
}

// ---- seams ----

HMODULE CUIManager::LoadModuleFile(const std::string& path) {
  HMODULE module = LoadLibraryA(path.c_str());
  // The two attempts read the path's bytes differently: the first through the ANSI code page, the
  // second with each byte as the code point of the same value. A directory with accented letters
  // may therefore load by one and not by the other.
  if (module == nullptr) module = LoadLibraryW(Widen(path).c_str());
  return module;
}

PFN_GETCLASS CUIManager::GetClassExport(HMODULE module) {
  return reinterpret_cast<PFN_GETCLASS>(ModuleExport(module, "GetClass"));
}

FARPROC CUIManager::ModuleExport(HMODULE module, const char* name) {
  return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

void CUIManager::FreeModuleFile(HMODULE module) {
  if (module != nullptr) FreeLibrary(module);
}

ULONGLONG CUIManager::FileVersionOf(const std::string& path) { return CPrinterData::GetFileVersion(path.c_str()); }

// The upgrade exists only on CPrinterData, hence the cast. Null or another kind of printer data
// answers false, and the loader then carries on with the record it has.
bool CUIManager::UpgradePrinterRecords() {
  auto* pd = dynamic_cast<CPrinterData*>(m_pPrinterData);
  return pd != nullptr && pd->UpgradePrinter();
}

bool CUIManager::HostIsExplorer() { return qv::devmode::detail::RunningProgramIsOneOf({u"explorer.exe"}); }

// ---- building the tabs ----

bool CUIManager::CreateUI(SHEET_RECORD* pRecord, int flags) {
  if (pRecord == nullptr) return false;
  m_createFlags = flags;
  // Printer data must exist before LoadControlSets, which refuses to run without it. Data adopted
  // through SetPrinterData is used as it is; otherwise it is created here, and the unique_ptr
  // frees it if Setup fails. Only after success does the manager become its owner.
  if (m_pPrinterData == nullptr) {
    auto pd = std::make_unique<CUiPrinterData>();
    pRecord->printerName[63] = 0;
    if (!pd->Setup(m_hPrinter, pRecord->printerName, static_cast<DWORD>(m_sheetKind), true, true, 0, false)) return false;
    m_pPrinterData = pd.release();
    m_bOwnsPrinterData = true;
  }
  if (!LoadControlSets(flags)) return false;
  // The record has names for UIMGR_MAX_TABS tabs: tabs beyond them are not shown.
  const int tabs = std::min(SortControlSets(), UIMGR_MAX_TABS);
  pRecord->pageCount = static_cast<DWORD>(tabs);
  pRecord->pageKind = 2;
  LayoutPages(pRecord);
  for (int k = 0; k < tabs; ++k) {
    const int title = m_pages[size_t(k)].titleId;
    WCHAR text[400] = {};
    std::u16string name;
    // An answer of -1 means the string table has no text for this title. The name then comes from
    // a control set with the same title, and as the loop does not stop at a match, the last such
    // set decides.
    if (m_pPrinterData->GetString(static_cast<WORD>(title), text, 400, nullptr, false, 0) == -1) {
      for (CApiControlSet* set : m_controlSets) {
        if (set->GetTitleId() != title) continue;
        const WCHAR* own = set->GetName();
        name = own != nullptr ? std::u16string(own) : std::u16string();
      }
    } else {
      text[399] = 0;
      name = text;
    }
    // tabNames holds 64 characters per tab, so 63 are kept and the zeroed array supplies the
    // terminator: a name of 70 characters loses its last 7.
    if (name.size() > 63) name.resize(63);
    std::memset(pRecord->tabNames[k], 0, sizeof pRecord->tabNames[k]);
    std::copy(name.begin(), name.end(), pRecord->tabNames[k]);
  }
  return true;
}

PFN_GETCLASS CUIManager::LoadUiModule(const std::string& path) {
  HMODULE module = LoadModuleFile(path);
  PFN_GETCLASS getClass = module != nullptr ? GetClassExport(module) : nullptr;
  if (getClass == nullptr) {
    FreeModuleFile(module);
    return nullptr;
  }
  // Kept once per successful load, even if two records name the same file. That matches the
  // loader's reference count, since every LoadLibrary needs its own FreeLibrary.
  m_modules.push_back(module);
  return getClass;
}

void CUIManager::AddCollection(CApiCtrlSetCollection* collection, int moduleIndex, int flags, const char* className,
                               bool checkLite) {
  collection->SetUIManager(this);
  collection->SetPrinterData(m_pPrinterData);
  // From here on the manager owns the collection, including one that returns below without adding
  // tabs. It still receives the broadcasts sent to m_collections.
  m_collections.push_back(collection);
  const int count = collection->GetControlSetCount(flags);
  collection->SetModuleIndex(moduleIndex);
  collection->SetUIManager(this);
  // The main collection is the one OK asks for the printer data, with its pages or without.
  if (checkLite && std::strcmp(className, kMainClass) == 0) m_pMainCollection = collection;
  if (checkLite) {
    CApiPrinterData* own = collection->GetPrinterData();
    const PRINTER_SETUP_BLOCK* setup = own != nullptr ? own->GetPrinterSetup() : nullptr;
    // Bit 14 (0x4000) marks the lite setup, and the tabs must match it. With the bit set,
    // CMainControlSets adds none and CLiteControlSets does; with it clear, the reverse holds. A
    // missing setup block counts as not lite. PDL and render modules skip this test because they
    // pass checkLite as false.
    const bool lite = setup != nullptr && (setup->installedOptions & (1u << 14)) != 0;
    const bool liteClass = std::strcmp(className, kLiteClass) == 0;
    if (lite != liteClass) return;  // loaded, but without tabs of its own
    if (lite) m_bLite = 1;
  }
  for (int k = 0; k < count; ++k) {
    if (CApiControlSet* set = collection->GetControlSet(k, flags)) m_controlSets.push_back(set);
  }
}

bool CUIManager::LoadFeatureSets(int flags, const std::string& dir, DWORD& pdlNumber) {
  PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  int upgrades = 0;
  // Records are numbered FeatureSet1, FeatureSet2 and so on, and the first missing number ends the
  // search, so a gap hides later records. The inner loop normally runs once per record: break
  // moves on to the next number, and only a successful upgrade of the first record uses continue
  // to examine it again.
  for (int n = 1;; ++n) {
    const std::string name = "FeatureSet" + std::to_string(n);
    MODULE_REGISTRY_ENTRY entry{};
    if (!m_pPrinterData->GetModuleRegistryEntry(name.c_str(), &entry)) break;
    for (;;) {
      const std::string uiFile = Field(entry.szUIFile);
      if ((entry.dwFlags & MODULE_FLAG_LOAD) == 0 || uiFile.empty()) break;
      if (n == 1 && !qv::EqualsIgnoreCase(Widen(uiFile), Widen(kMainFile))) {
        const auto fallback = static_cast<LONGLONG>(FileVersionOf(dir + kMainFile));
        const auto named = static_cast<LONGLONG>(FileVersionOf(dir + uiFile));
        const LONGLONG floor = setup != nullptr && setup->pdlCode == 11 ? 0 : kMainVersionFloor;
        const LONGLONG limit = named >= floor ? static_cast<LONGLONG>(entry.qwFileVersion) : named;
        // When the main file is older than the limit, a sheet created with only the device flag
        // stops here. Any other sheet goes on only if its printer data is read-only.
        if (fallback < limit) {
          if ((flags & SHEET_KIND_DEVICE) != 0 && (flags & SHEET_KIND_DOCUMENT) == 0) return false;
          if (!m_pPrinterData->IsPrinterDataReadOnly()) return false;
        }
      }
      // Only the first record is checked against its file, by version and by record size. The
      // counter rises before the attempt, so a failed upgrade falls through to loading with the
      // old record, and a successful one is followed by a single fresh pass with the record read
      // again.
      if (n == 1 && upgrades < kMaxUpgradeRepeats &&
          (static_cast<ULONGLONG>(FileVersionOf(dir + uiFile)) != entry.qwFileVersion ||
           entry.cbSize != MODULE_REGISTRY_ENTRY_SIZE)) {
        ++upgrades;
        if (UpgradePrinterRecords()) {
          // A module number of 0 means no output-language module is recorded yet, so the installed
          // one is looked up and saved. The new pdlNumber travels back by reference and decides
          // which PDL record LoadControlSets opens afterwards.
          if (setup != nullptr && setup->pdlModuleNumber == 0) {
            setup->pdlCode = m_pPrinterData->FindInstalledPdl(&setup->pdlModuleNumber);
            m_pPrinterData->SavePrinterSetup();
            pdlNumber = m_pPrinterData->FindPdlRecordIndex(setup->pdlCode);
          }
          MODULE_REGISTRY_ENTRY again{};
          if (!m_pPrinterData->GetModuleRegistryEntry(name.c_str(), &again)) break;
          entry = again;
          continue;
        }
      }
      PFN_GETCLASS getClass = LoadUiModule(dir + uiFile);
      if (getClass == nullptr) break;
      // The library is first asked for the self-describing plug-in class. An answer means it adds
      // no tabs here, and the object goes back through the free routine it supplies itself. Only a
      // null answer leads to the class named in the record.
      if (void* plugIn = getClass(PLUGIN_UI_CLASS, kInterfaceVersion)) {
        // Feature modules that describe themselves are presented by the main Advanced tab.
        auto* description = static_cast<CApiPlugInModule_110*>(plugIn);
        if (PFN_PLUGIN_MODULE_FREE release = description->GetFreeRoutine()) release(description);
        break;
      }
      const std::string uiClass = Field(entry.szUIClass);
      auto* collection = static_cast<CApiCtrlSetCollection*>(getClass(uiClass.c_str(), kInterfaceVersion));
      if (collection == nullptr) break;
      if (uiClass == kProfileClass || uiClass == kPosterClass) {
        // Reached through the Profile button and the Layout tab instead.
        delete collection;
        break;
      }
      AddCollection(collection, n, flags, uiClass.c_str(), true);
      break;
    }
  }
  return true;
}

void CUIManager::LoadModuleUi(const std::string& dir, const char* recordName, int moduleIndex, int flags, bool render) {
  MODULE_REGISTRY_ENTRY entry{};
  // A missing record or an empty file name simply adds no tabs. Unlike the feature sets, these
  // records are not tested for MODULE_FLAG_LOAD, and the collection is created through the printer
  // data instead of by calling GetClass directly.
  if (!m_pPrinterData->GetModuleRegistryEntry(recordName, &entry)) return;
  std::string uiFile = Field(entry.szUIFile);
  std::string uiClass = Field(entry.szUIClass);
  if (uiFile.empty()) return;
  // The fourth character is replaced, so a file named QWRX1.dll would become QWRG1.dll, and the
  // class is replaced with it. A file that already starts with QWRG keeps the class from its
  // record.
  if (render && uiFile.compare(0, 4, "QWRG") != 0) {
    // Any render record's user interface is the GDI render module's.
    if (uiFile.size() >= 4) uiFile[3] = 'G';
    uiClass = kRenderClass;
  }
  PFN_GETCLASS getClass = LoadUiModule(dir + uiFile);
  if (getClass == nullptr) return;
  if (CApiCtrlSetCollection* collection = m_pPrinterData->LoadPlugInControlSet(getClass, uiClass.c_str()))
    AddCollection(collection, moduleIndex, flags, uiClass.c_str(), false);
}

bool CUIManager::LoadControlSets(int flags) {
  m_controlSets.clear();
  for (CApiCtrlSetCollection* collection : m_collections) delete collection;
  m_collections.clear();
  m_pMainCollection = nullptr;
  if (m_pPrinterData == nullptr) return false;
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  // Both numbers stay 1 when the main private section is absent. With it, the output language
  // picks the PDL record and byte200 the render record: a value of 2 opens "Render2", while a
  // missing setup block gives "Render0".
  DWORD pdlNumber = 1, renderNumber = 1;
  if (m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_MAIN, 0) != nullptr) {
    pdlNumber = m_pPrinterData->FindPdlRecordIndex(setup != nullptr ? setup->pdlCode : 0);
    renderNumber = setup != nullptr ? setup->byte200 : 0;
  }
  const std::string dir = Narrow(m_pPrinterData->GetDriverDirectory());
  // Has to run before the PDL record is opened, because an upgrade inside it can change pdlNumber.
  if (!LoadFeatureSets(flags, dir, pdlNumber)) return false;
  LoadModuleUi(dir, ("PDL" + std::to_string(pdlNumber)).c_str(), static_cast<int>(pdlNumber), flags, false);
  LoadModuleUi(dir, ("Render" + std::to_string(renderNumber)).c_str(), static_cast<int>(renderNumber), flags, true);
  return true;
}

// ---- page events ----

template <typename F>
void CUIManager::ForPage(int pageIndex, F f) {
  // Visits the page's control sets in tab order. The callback returns true to continue and false
  // to stop, which is how a refusal keeps the remaining sets from being called.
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetPageIndex() == pageIndex && !f(set)) return;
  }
}

PROPERTY_PAGE_ENTRY* CUIManager::GetPageEntry(int pageIndex) {
  // m_activePage is -1 until a page is activated, so callers must expect null. The returned
  // pointer leads into the vector and is not valid after m_pages is rebuilt.
  if (pageIndex < 0 || pageIndex >= static_cast<int>(m_pages.size())) return nullptr;
  return &m_pages[size_t(pageIndex)];
}

bool CUIManager::ModelShowsLogo() {
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  return base != nullptr && !qv::devmode::HasBaseFeature(base, "OEMID");
}

int CUIManager::OnSetActive(HWND hSheet, HWND hPage, int pageIndex) {
  m_hSheet = hSheet;
  m_hActivePage = hPage;
  m_activePage = pageIndex;
  m_hNotify = hPage;
  ForPage(pageIndex, [](CApiControlSet* set) {
    set->OnSetActive();
    return true;
  });
  // Assigned again so that the notify window is this page whatever the control sets' handlers did
  // in between.
  m_hNotify = hPage;
  ShowPageButtons(pageIndex);
  if (ModelShowsLogo()) {
    PROPERTY_PAGE_ENTRY* entry = GetPageEntry(pageIndex);
    if (entry != nullptr && entry->hAbout != nullptr && hSheet != nullptr) {
      RECT r{};
      GetWindowRect(entry->hAbout, &r);
      // The button's rectangle is in screen coordinates, while InvalidateRect needs the sheet's
      // client coordinates. The RECT is converted as two points, and UpdateWindow then repaints
      // the area at once.
      MapWindowPoints(nullptr, hSheet, reinterpret_cast<POINT*>(&r), 2);
      InvalidateRect(hSheet, &r, FALSE);
      UpdateWindow(hSheet);
    }
  }
  return 0;
}

bool CUIManager::OnKillActive(int pageIndex) {
  // Cleared before the control sets run, so a PostPageChanged from one of their handlers posts
  // nothing for the page being left. The first set to refuse ends the round, and the page's
  // buttons then stay visible.
  m_hActivePage = nullptr;
  bool kept = false;
  ForPage(pageIndex, [&](CApiControlSet* set) {
    if (set->OnKillActive()) return true;
    kept = true;
    return false;
  });
  if (kept) return false;
  HidePageButtons(pageIndex);
  return true;
}

bool CUIManager::ApplyPage(int pageIndex, int /*ignored*/) {
  bool refused = false;
  ForPage(pageIndex, [&](CApiControlSet* set) {
    if (set->OnApply()) return true;
    refused = true;
    return false;
  });
  return !refused;
}

int CUIManager::OnApply(int pageIndex, int /*ignored*/) {
  ApplyPage(pageIndex, 0);
  CApiPrinterData* pd = m_pMainCollection != nullptr ? m_pMainCollection->GetPrinterData() : nullptr;
  // Copies the current profile name to the saved one, within the printer's registry data if it is
  // writable and otherwise within the user's. It needs the main collection and is skipped when the
  // host is Explorer.
  if (pd != nullptr && !HostIsExplorer()) {
    BYTE name[520] = {};
    // Two bytes of the zeroed buffer are withheld, so the text ends in a zero even if the stored
    // value has no terminator.
    DWORD cb = sizeof name - 2;
    const bool toPrinter = !pd->IsPrinterDataReadOnly();
    const bool read = toPrinter ? pd->GetPrinterRegData("Qv_CurrProfileName", name, &cb)
                                : pd->GetUserReg("Qv_CurrProfileName", name, &cb);
    if (read) {
      const auto* text = reinterpret_cast<const WCHAR*>(name);
      size_t length = 0;
      while (length < (sizeof name - 2) / 2 && text[length] != 0) ++length;
      // The size is recounted from the text instead of reusing cb: "Draft" is written as (5 + 1) *
      // 2 = 12 bytes. At most 259 characters are counted, which makes 520 bytes, exactly the
      // buffer.
      const auto bytes = static_cast<DWORD>((length + 1) * sizeof(WCHAR));
      if (toPrinter) pd->SetPrinterRegData("Qv_SaveProfileName", REG_SZ, name, bytes);
      else pd->SetUserReg("Qv_SaveProfileName", name, REG_SZ, bytes);
    }
  }
  // The sub-device value of colour VPDL models is left alone: the sheet attribute that would
  // let it run is never set.
  return 0;
}

int CUIManager::OnReset(int pageIndex) {
  ForPage(pageIndex, [](CApiControlSet* set) {
    set->OnReset();
    return true;
  });
  return 0;
}

LRESULT CUIManager::ProcessCommand(HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam) {
  PRIVATE_SECTION_HEADER* main =
      m_pPrinterData != nullptr ? m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_MAIN, 0) : nullptr;
  PROPERTY_PAGE_ENTRY* entry = GetPageEntry(m_activePage);
  const auto control = reinterpret_cast<HWND>(lParam);
  // Buttons are recognised by the window handle in lParam, compared with the active page's entry,
  // and not by their control ids. Other messages fall through to DefWindowProcW.
  if (msg == WM_COMMAND && entry != nullptr && control != nullptr) {
    if (control == entry->hAbout) {
      // GetModuleHandleW finds the library only if it is already loaded and adds no reference, so
      // this branch must not free it. If it is not loaded, the click does nothing.
      HMODULE module = GetModuleHandleW(Widen(kMainFile).c_str());
      PFN_GETCLASS getClass = module != nullptr ? GetClassExport(module) : nullptr;
      if (getClass == nullptr) return 0;
      // The flag is what IsCommandRunning reports while the dialog is open. The two
      // NotifyModalDialog calls bracket the dialog, so the end notice is sent even if no
      // collection could be created.
      m_bCommandRunning = 1;
      NotifyModalDialog(m_activePage, false);
      if (auto* collection = static_cast<CApiCtrlSetCollection*>(getClass(kMainClass, kInterfaceVersion))) {
        collection->SetUIManager(this);
        collection->SetPrinterData(m_pPrinterData);
        using RunAboutFn = int (*)(HWND, void*, CApiCtrlSetCollection*, HMODULE);
        if (auto run = reinterpret_cast<RunAboutFn>(ModuleExport(module, "RunAbout"))) run(hPage, main, collection, module);
        delete collection;
      }
      NotifyModalDialog(m_activePage, true);
    } else if (control == entry->hPanel) {
      // The side panel belongs to the main feature set, which toggles it on the sheet.
      HMODULE module = GetModuleHandleW(Widen(kMainFile).c_str());
      PFN_GETCLASS getClass = module != nullptr ? GetClassExport(module) : nullptr;
      if (getClass == nullptr) return 0;
      if (auto* collection = static_cast<CApiCtrlSetCollection*>(getClass(kMainClass, kInterfaceVersion))) {
        collection->SetUIManager(this);
        collection->SetPrinterData(m_pPrinterData);
        using SwitchPanelFn = int (*)(HWND, void*, CApiCtrlSetCollection*, int);
        if (auto run = reinterpret_cast<SwitchPanelFn>(ModuleExport(module, "SwitchPanel"))) run(m_hSheet, main, collection, 0);
        delete collection;
      }
    } else if (control == entry->hProfile) {
      const std::string dir = Narrow(m_pPrinterData != nullptr ? m_pPrinterData->GetDriverDirectory() : nullptr);
      // The profile library is loaded for this one click and is not added to m_modules, so each
      // path below must free it. The collection is deleted first because its code lives in that
      // library.
      HMODULE module = LoadModuleFile(dir + kProfileFile);
      PFN_GETCLASS getClass = module != nullptr ? GetClassExport(module) : nullptr;
      if (getClass == nullptr) {
        FreeModuleFile(module);
        return 0;
      }
      if (auto* collection = static_cast<CApiCtrlSetCollection*>(getClass(kProfileClass, kInterfaceVersion))) {
        collection->SetUIManager(this);
        collection->SetPrinterData(m_pPrinterData);
        m_bCommandRunning = 1;
        using RunProfileFn = int (*)(HWND, CApiCtrlSetCollection*, HMODULE);
        if (auto run = reinterpret_cast<RunProfileFn>(ModuleExport(module, "RunProfile"))) run(hPage, collection, module);
        delete collection;
      }
      FreeModuleFile(module);
    }
  }
  m_bCommandRunning = 0;
  return DefWindowProcW(hPage, msg, wParam, lParam);
}

// ---- CApiUIManager ----

void CUIManager::PostPageChanged() {
  // Posted rather than sent, so the caller returns before the sheet handles it. PSM_CHANGED tells
  // the sheet that the page has unsaved changes.
  if (m_hSheet != nullptr && m_hActivePage != nullptr)
    PostMessageW(m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(m_hActivePage), 0);
}

int CUIManager::RebindPrinterData() {
  for (CApiCtrlSetCollection* collection : m_collections) {
    collection->DevModeChanged(m_pPrinterData);
    collection->Reserved18();
  }
  return static_cast<int>(m_collections.size());
}

int CUIManager::NotifyOtherModules(int code, CApiCtrlSetCollection* pSender) {
  for (CApiCtrlSetCollection* collection : m_collections) {
    // The sender is left out so that it does not get its own change back; a null sender reaches
    // everyone. The result counts all collections: with three loaded and one of them sending, two
    // are notified and the answer is 3.
    if (collection != pSender) collection->PrivateDataChanged(code);
  }
  return static_cast<int>(m_collections.size());
}

int CUIManager::RefreshPrivateDevMode() {
  for (CApiCtrlSetCollection* collection : m_collections) collection->InvalidateDevMode();
  return static_cast<int>(m_collections.size());
}

HICON CUIManager::GetPageIcon(int pageIndex, int /*ignored*/, BYTE* pFlag) {
  // Preset because a page without control sets never reaches GetIcon. Otherwise the page's first
  // set in tab order supplies both icon and flag.
  if (pFlag != nullptr) *pFlag = 0;
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetPageIndex() == pageIndex) return set->GetIcon(pFlag);
  }
  return nullptr;
}

int CUIManager::GetActiveTabId() {
  const PROPERTY_PAGE_ENTRY* entry = GetPageEntry(m_activePage);
  const int title = entry != nullptr ? entry->titleId : -1;
  if (title == CONTROLSET_TITLE_DEVICE || IsSheetTitle(title)) return title;
  // A tab with any other title is numbered by its position: page 2 answers CONTROLSET_TITLE_BASIC
  // + 2.
  return CONTROLSET_TITLE_BASIC + m_activePage;
}

int CUIManager::GetActiveMainTabId() {
  const PROPERTY_PAGE_ENTRY* entry = GetPageEntry(m_activePage);
  // 9999 stands for "not a main tab" and also covers the time before a page is active. Unlike
  // GetActiveTabId, there is no separate test for the device title.
  return entry != nullptr && IsSheetTitle(entry->titleId) ? entry->titleId : 9999;
}

HWND CUIManager::GetActiveProfileButton() {
  const PROPERTY_PAGE_ENTRY* entry = GetPageEntry(m_activePage);
  return entry != nullptr ? entry->hProfile : nullptr;
}

HWND CUIManager::GetActiveAboutButton() {
  const PROPERTY_PAGE_ENTRY* entry = GetPageEntry(m_activePage);
  return entry != nullptr ? entry->hAbout : nullptr;
}

int CUIManager::GetPageIndexOfTab(int titleId) {
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetTitleId() == titleId) return set->GetPageIndex();
  }
  return -1;
}

int CUIManager::QueryControlSets(int id, void* pData, int size) {
  for (CApiControlSet* set : m_controlSets) {
    const int answer = set->GetDataById(id, pData, size);
    // Only -1 means that a set does not know the id, so an answer of 0 also ends the search. All
    // tabs are asked, not just the active one, and the first set in tab order to answer wins.
    if (answer != -1) return answer;
  }
  return -1;
}

int CUIManager::SetControlSets(int id, void* pData, int size) {
  for (CApiControlSet* set : m_controlSets) {
    const int answer = set->SetDataById(id, pData, size);
    // The first set that accepts the id ends the loop, so the value reaches no set after it.
    if (answer != -1) return answer;
  }
  return -1;
}

// The Device Settings tab's Auto Configure: the configuration object of this library on the
// sheet's copy of the setup block. The tab takes the mask and the RAM-disk size back into that
// copy; the sheet's save stores them.
const qv::AutoConfigRun* CUIManager::GetAutoConfigRun() {
  // One shared object serves every sheet. That works because the lambdas capture nothing: each
  // call builds its own CVSACT from the printer data it is given and destroys it on return.
  static const qv::AutoConfigRun run{
      [](CApiPrinterData* pd) {
        std::unique_ptr<CVSACT> vsact = CreateAutoConfig(pd);
        return vsact != nullptr && vsact->Init();
      },
      [](CApiPrinterData* pd, const qv::AutoConfigRun::Clock& now, const qv::AutoConfigRun::Sleeper& sleep,
         DWORD* installedMask, DWORD* ramDiskSize) {
        std::unique_ptr<CVSACT> vsact = CreateAutoConfig(pd);
        if (vsact == nullptr) return false;
        // The caller's clock and sleep routine go in before Init and the configuration run. If any
        // step fails, the two output values are left unwritten.
        vsact->SetClock(now, sleep);
        if (!vsact->Init() || !vsact->SilentAutoConfig(true)) return false;
        *installedMask = vsact->GetInstalledOptionMask();
        *ramDiskSize = vsact->RamDiskSize();
        return true;
      }};
  return &run;
}

int CUIManager::NotifyModalDialog(int pageOrTitle, bool bEnded) {
  for (CApiControlSet* set : m_controlSets) {
    // The number may be a page index or a title id, and a set matching either is notified once.
    // The two kinds of number must not overlap, or sets of another tab would be called too. The
    // result is the count of all control sets, not of those notified.
    if (set->GetPageIndex() != pageOrTitle && set->GetTitleId() != pageOrTitle) continue;
    if (bEnded) set->OnHostDialogEnd();
    else set->OnHostDialogBegin();
  }
  return static_cast<int>(m_controlSets.size());
}
