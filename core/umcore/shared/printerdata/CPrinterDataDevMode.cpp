// The printer-data object's DEVMODE life cycle (load, default, repair, merge, spooler copies,
// snapshot), its module records and the modules' collections, and the paper and record
// selection for the current DEVMODE. The byte-level rules live in devmode/; this file feeds
// them the printer's facts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CPrinterData.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "devmode/DefaultMainSection.h"
#include "devmode/DevModeMerge.h"
#include "devmode/InstalledModules.h"
#include "devmode/PaperGeometry.h"
#include "devmode/PrinterDataState.h"
#include "main_private_data.h"
#include "model_record.h"
#include "module_registry.h"
#include "modules/CModuleMgr.h"
#include "modules/ModuleLibraryCache.h"
#include "modules/ModuleRegistry.h"
#include "modules/PlugInWrapCS.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/loader.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/version.h"
#include "printer_setup.h"
#include "private_section.h"

using qv::devmode::BaseFeature;
using qv::devmode::HasBaseFeature;
using qv::devmode::PrinterDataState;

namespace qv::devmode {
void PrinterDataStateDeleter::operator()(PrinterDataState* p) const { std::default_delete<PrinterDataState>()(p); }
}  // namespace qv::devmode

namespace {

constexpr const char* kKinds[] = {MODULE_KIND_FEATURESET, MODULE_KIND_PDL, MODULE_KIND_RENDER};
constexpr DWORD kMaxRecords = 4096;  // the walks stop here whatever the store answers
constexpr int kMaxUpgrades = 4;
constexpr SHORT kPaperUser = 256;
constexpr SHORT kPaperStoredFirst = 296;
constexpr SHORT kPaperStoredDefaulted = 316;
constexpr char kCustomerSizeName[] = "OstrumCustom";
constexpr DWORD kCustomSizeEntry = 48;

std::string Narrow(const char16_t* s) {
  std::string out;
  for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<char>(*s & 0xFF));
  return out;
}

std::u16string Widen(const char* s) {
  std::u16string out;
  for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

// A NUL-terminated copy of a fixed text field.
template <std::size_t N>
std::string FieldText(const CHAR (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

bool IsLetterLanguage(WORD lang) { return lang == 0x409 || lang == 0x1009 || lang == 0xC0C; }

DEVMODEW* AsDevMode(std::vector<BYTE>& b) { return b.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(b.data()); }

size_t TotalOf(const DEVMODEW* dm) { return dm == nullptr ? 0 : size_t(dm->dmSize) + dm->dmDriverExtra; }

// A verified copy of a DEVMODE the caller handed in: empty when its sizes run past the bytes
// given or its public header is cut short. The copy has room for a whole public part.
std::vector<BYTE> CheckedCopy(const DEVMODEW* dm, size_t extent) {
  qv::devmode::DevModeView v{reinterpret_cast<const BYTE*>(dm), extent};
  if (!v.IsWellFormed()) return {};
  const size_t total = v.TotalSize();
  std::vector<BYTE> out(std::max(total, sizeof(DEVMODEW)), 0);
  std::memcpy(out.data(), dm, total);
  return out;
}

bool FirstSection(const DEVMODEW* dm, PRIVATE_SECTION_HEADER& h) {
  if (dm == nullptr || dm->dmDriverExtra < sizeof(PRIVATE_SECTION_HEADER)) return false;
  std::memcpy(&h, qv::privdata::PrivateArea(dm), sizeof h);
  return true;
}

MAIN_PRIVATE_DATA* MainOf(DEVMODEW* dm) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm, PRIVATE_DATA_ID_MAIN, 0));
}

const MD_BASE* BaseOf(BYTE* p) { return reinterpret_cast<const MD_BASE*>(p); }

ULONGLONG FileVersionW(const std::u16string& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return 0;
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (!GetFileVersionInfoW(path.c_str(), handle, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &len) || fixed == nullptr ||
      len < sizeof(VS_FIXEDFILEINFO)) {
    return 0;
  }
  return (ULONGLONG(fixed->dwFileVersionMS) << 32) | fixed->dwFileVersionLS;
}

// The caller is a program that shows thumbnails or previews: its free sizes are not used.
bool CallerIgnoresFreeSize() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::u16string lower = qv::ToLower(std::u16string(path));
  for (const char16_t* name : {u"windowsphotogallery.exe", u"explorer.exe", u"dllhost.exe", u"ois.exe"}) {
    if (lower.find(name) != std::u16string::npos) return true;
  }
  return false;
}

// The wide form of an ANSI DEVMODE and back: names by byte, dmSize 220 or 156, the rest as is.
std::vector<BYTE> ConvertAToW(const std::vector<BYTE>& a) {
  const auto* s = reinterpret_cast<const DEVMODEA*>(a.data());
  if (a.size() < sizeof(DEVMODEA) || s->dmSize != sizeof(DEVMODEA) || sizeof(DEVMODEA) + s->dmDriverExtra > a.size()) {
    return {};
  }
  std::vector<BYTE> w(sizeof(DEVMODEW) + s->dmDriverExtra, 0);
  auto* d = reinterpret_cast<DEVMODEW*>(w.data());
  for (int i = 0; i < CCHDEVICENAME; ++i) d->dmDeviceName[i] = static_cast<unsigned char>(s->dmDeviceName[i]);
  for (int i = 0; i < CCHFORMNAME; ++i) d->dmFormName[i] = static_cast<unsigned char>(s->dmFormName[i]);
  std::memcpy(&d->dmDriverVersion, &s->dmDriverVersion, offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmDriverVersion));
  std::memcpy(&d->dmLogPixels, &s->dmLogPixels, sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
  d->dmSpecVersion = DM_SPECVERSION;
  d->dmSize = sizeof(DEVMODEW);
  d->dmDriverExtra = s->dmDriverExtra;
  std::memcpy(w.data() + sizeof(DEVMODEW), a.data() + sizeof(DEVMODEA), s->dmDriverExtra);
  return w;
}

std::vector<BYTE> ConvertWToA(const DEVMODEW* s) {
  if (s == nullptr || s->dmSize != sizeof(DEVMODEW)) return {};
  std::vector<BYTE> a(sizeof(DEVMODEA) + s->dmDriverExtra, 0);
  auto* d = reinterpret_cast<DEVMODEA*>(a.data());
  for (int i = 0; i < CCHDEVICENAME; ++i) d->dmDeviceName[i] = static_cast<CHAR>(s->dmDeviceName[i] & 0xFF);
  for (int i = 0; i < CCHFORMNAME; ++i) d->dmFormName[i] = static_cast<CHAR>(s->dmFormName[i] & 0xFF);
  std::memcpy(&d->dmSpecVersion, &s->dmSpecVersion, offsetof(DEVMODEW, dmFormName) - offsetof(DEVMODEW, dmSpecVersion));
  std::memcpy(&d->dmLogPixels, &s->dmLogPixels, sizeof(DEVMODEW) - offsetof(DEVMODEW, dmLogPixels));
  d->dmSize = sizeof(DEVMODEA);
  std::memcpy(a.data() + sizeof(DEVMODEA), reinterpret_cast<const BYTE*>(s) + sizeof(DEVMODEW), s->dmDriverExtra);
  return a;
}

// Every module record of the three kinds, as stored: kept aside while the records are rebuilt.
struct StoredRecords {
  struct Kind {
    const char* kind;
    std::vector<std::vector<BYTE>> values;  // "<kind>1", "<kind>2", ...
  };
  std::vector<Kind> kinds;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// State

PrinterDataState& CPrinterData::DevState() {
  if (!m_pDevState) m_pDevState.reset(std::make_unique<PrinterDataState>().release());
  return *m_pDevState;
}

const WCHAR* CPrinterData::GetBuildCode() { return DevState().buildCode; }
bool CPrinterData::IsModuleWriteFailed() { return DevState().writeFailed; }
size_t CPrinterData::ControlSetCount() { return DevState().collections.size(); }

// ---------------------------------------------------------------------------------------------
// Module records and collections

ULONGLONG CPrinterData::GetFileVersion(const char* pszPath) {
  if (pszPath == nullptr) return 0;
  return FileVersionW(Widen(pszPath));
}

CApiCtrlSetCollection* CPrinterData::LoadPlugInControlSet(PFN_GETCLASS pfnGetClass, const char* pszClass) {
  try {
    if (pfnGetClass == nullptr) return nullptr;
    auto* desc = static_cast<CApiPlugInModule_110*>(pfnGetClass(PLUGIN_UI_CLASS, MODULE_INTERFACE_VERSION));
    if (desc != nullptr) {
      const PFN_PLUGIN_MODULE_FREE freeRoutine = desc->GetFreeRoutine();
      if (desc->GetInterfaceLevel() > PLUGIN_KIT_LEVEL_MAX) {
        // A kit newer than this host.
        if (freeRoutine != nullptr) freeRoutine(desc);
        return nullptr;
      }
      PLUGIN_DATA_INFO info{};
      if (desc->GetDataInfo(&info)) return std::make_unique<CPlugInWrapCS>(desc).release();
      if (freeRoutine != nullptr) freeRoutine(desc);
    }
    if (pszClass == nullptr) return nullptr;
    return static_cast<CApiCtrlSetCollection*>(pfnGetClass(pszClass, MODULE_INTERFACE_VERSION));
  } catch (...) {
    return nullptr;
  }
}

bool CPrinterData::LoadControlSets() {
  try {
    PrinterDataState& st = DevState();
    if (st.controlSetsLoaded) return true;
    if (!EnsureModel()) return false;
    const std::string dir = Narrow(GetDriverDirectory());

    // 0: bound or skipped; -1: the list could not take it.
    auto bind = [&](const char* file, const char* cls, DWORD n) -> int {
      // A file name from printer data names a file inside the driver directory only.
      if (!qv::modules::IsPlainModuleFileName(file)) return 0;
      const std::string path = dir + file;
      HMODULE h = ModuleLibraryCache::Load(path.c_str());
      if (h == nullptr) return 0;
      auto getClass = reinterpret_cast<PFN_GETCLASS>(GetProcAddress(h, "GetClass"));
      if (getClass == nullptr) return 0;
      st.libraries.push_back(h);
      std::unique_ptr<CApiCtrlSetCollection> c(LoadPlugInControlSet(getClass, cls));
      if (!c) return 0;
      c->SetPrinterData(this);
      st.collections.push_back(std::move(c));
      st.collections.back()->SetModuleIndex(static_cast<int>(n));
      return 0;
    };

    int upgrades = 0;
    for (DWORD n = 1; n < kMaxRecords; ++n) {
      const std::string name = qv::modules::ModuleValueName(MODULE_KIND_FEATURESET, n);
      MODULE_REGISTRY_ENTRY e{};
      if (!GetModuleRegistryEntry(name.c_str(), &e)) break;
      if (n == 1) {
        bool readAgain = true;
        while (readAgain) {
          const std::string ui = FieldText(e.szUIFile);
          const bool notMain = StrCmpIA(ui.c_str(), "QWFs31RT.dll") != 0;
          if (notMain) {
            const ULONGLONG main = GetFileVersion((dir + "QWFs31RT.dll").c_str());
            const ULONGLONG uiVersion =
                qv::modules::IsPlainModuleFileName(e.szUIFile) ? GetFileVersion((dir + ui).c_str()) : 0;
            const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
            const ULONGLONG threshold =
                (setup != nullptr && setup->pdlCode == PDL_KIND_XPS) ? 0 : ((ULONGLONG(0x20002) << 32) | 0x40025);
            if (uiVersion >= threshold) {
              if (main < e.qwFileVersion) return false;
            } else if (main < uiVersion) {
              return false;
            }
          }
          if (!notMain && e.cbSize == MODULE_REGISTRY_ENTRY_SIZE) break;
          if (upgrades == kMaxUpgrades) return false;
          ++upgrades;
          if (!UpgradePrinter()) return false;
          if (PRINTER_SETUP_BLOCK* setup = GetPrinterSetup(); setup != nullptr && setup->pdlModuleNumber == 0) {
            BYTE number = 0;
            setup->pdlCode = FindInstalledPdl(&number);
            SavePrinterSetup();
          }
          std::memset(&e, 0, sizeof e);
          readAgain = GetModuleRegistryEntry(name.c_str(), &e);
          if (!readAgain) break;
        }
        if (e.cbSize == 0) break;  // record 1 is gone after the upgrade
      }
      if ((e.dwFlags & MODULE_FLAG_LOAD) == 0 || e.szUIFile[0] == 0) continue;
      if (bind(FieldText(e.szUIFile).c_str(), FieldText(e.szUIClass).c_str(), n) < 0) return false;
    }

    for (DWORD n = 1; n < kMaxRecords; ++n) {
      MODULE_REGISTRY_ENTRY e{};
      if (!GetModuleRegistryEntry(qv::modules::ModuleValueName(MODULE_KIND_PDL, n).c_str(), &e)) break;
      if ((e.dwFlags & MODULE_FLAG_LOAD) == 0 || e.szUIFile[0] == 0) continue;
      bind(FieldText(e.szUIFile).c_str(), FieldText(e.szUIClass).c_str(), n);
    }

    for (DWORD n = 1; n < kMaxRecords; ++n) {
      MODULE_REGISTRY_ENTRY e{};
      if (!GetModuleRegistryEntry(qv::modules::ModuleValueName(MODULE_KIND_RENDER, n).c_str(), &e)) break;
      if ((e.dwFlags & MODULE_FLAG_LOAD) == 0 || e.szUIFile[0] == 0) continue;
      std::string file = FieldText(e.szUIFile);
      std::string cls = FieldText(e.szUIClass);
      // Older render records name their own front end; the GDI render module serves them all.
      if (std::strncmp(file.c_str(), "QWRG31RT.dll", 4) != 0) {
        if (file.size() >= 4) file[3] = 'G';
        cls = "CRenderControlSets";
      }
      bind(file.c_str(), cls.c_str(), n);
    }

    st.controlSetsLoaded = true;
    return true;
  } catch (...) {
    return false;
  }
}

void CPrinterData::ReleaseControlSets() {
  PrinterDataState& st = DevState();
  st.collections.clear();
  st.libraries.clear();
  st.controlSetsLoaded = false;
}

bool CPrinterData::NotifyCollections(int what) {
  PrinterDataState& st = DevState();
  const bool outermost = st.notifyDepth == 0;
  if (!st.controlSetsLoaded && !LoadControlSets()) return false;
  ++st.notifyDepth;
  struct Leave {
    CPrinterData* self;
    PrinterDataState& st;
    bool outermost;
    ~Leave() {
      --st.notifyDepth;
      if (outermost) self->ReleaseControlSets();
    }
  } leave{this, st, outermost};
  // Index loop: a collection may append to the list through a nested notification.
  for (size_t i = 0; i < st.collections.size(); ++i) {
    CApiCtrlSetCollection* c = st.collections[i].get();
    switch (what) {
      case 0: c->CheckPrivateData(this); break;
      case 1: c->DevModeChanged(this); break;
      default: break;
    }
  }
  return true;
}

bool CPrinterData::VerifyPrivateDevModeData() {
  try {
    PrinterDataState& st = DevState();
    const bool outermost = st.notifyDepth == 0;
    if (!st.controlSetsLoaded && !LoadControlSets()) return false;
    const bool wasVerifying = m_bVerifying;
    m_bVerifying = true;
    ++st.notifyDepth;
    VerifyInstalledModuleData();
    NotifyCollections(0);
    if (m_bChanged) NotifyCollections(1);
    --st.notifyDepth;
    m_bVerifying = wasVerifying;
    if (outermost) ReleaseControlSets();
    return true;
  } catch (...) {
    m_bVerifying = false;
    return false;
  }
}

bool CPrinterData::DevModeChanged() {
  try {
    if (!HasBaseFeature(GetBaseFeatures(), "SysJapanese")) CheckResolution();
    return NotifyCollections(1);
  } catch (...) {
    return false;
  }
}

bool CPrinterData::PrinterSetupChanged() {
  try {
    m_bChanged = true;
    return NotifyCollections(1);
  } catch (...) {
    return false;
  }
}

bool CPrinterData::VerifyInstalledModuleData() {
  try {
    CModuleMgr mgr(GetFullPrinterName());
    if (m_hPrinter != nullptr) mgr.SetPrinterHandle(m_hPrinter);
    DWORD count = 0;
    mgr.CountInstalledModules(nullptr, &count);
    if (count == 0) return false;
    std::vector<DWORD> words(count);
    if (!mgr.CountInstalledModules(words.data(), &count)) return false;
    std::vector<qv::devmode::ModuleBlock> installed;
    for (DWORD i = 0; i < count && installed.size() < qv::devmode::kMaxInstalledModules; ++i) {
      installed.emplace_back(WORD(words[i] >> 16), WORD(words[i] & 0xFFFF));
    }
    DEVMODEW* dm = GetDevModeW();
    if (dm == nullptr) return false;
    if (dm->dmDriverExtra != PRIVATE_DATA_SIZE && !FixPrivateDevModeW()) return false;
    const std::vector<BYTE> before = m_devModeW;
    if (!qv::devmode::DropSectionsWithoutModule(AsDevMode(m_devModeW), m_devModeW.size(), installed)) return false;
    if (before != m_devModeW) {
      m_pMainSection = nullptr;
      m_devModeA.clear();
      m_bChanged = true;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::RegisterPlugInSupport() {
  try {
    const DWORD one = 1;
    SetPrinterRegData("QvPluginSupport", REG_DWORD, &one, sizeof one);
    RegisterBidiInstallPath();
    CModuleMgr mgr(GetPrinterName());
    MODULE_STATE_INFO info{};
    for (bool found = CModuleMgr::FindModuleFiles(&mgr, GetDriverDirectory(), &info); found;
         found = CModuleMgr::FindModuleFiles(&mgr, nullptr, &info)) {
      if (info.bStandard != 0 && info.dwState == MODULE_STATE_NOT_INSTALLED) {
        const std::u16string path(info.szPath, std::find(info.szPath, info.szPath + 260, u'\0'));
        mgr.AddModule(path.c_str(), 1);
      }
      std::memset(&info, 0, sizeof info);
    }
  } catch (...) {
  }
  return true;
}

bool CPrinterData::VerifyDriverInstalled() {
  DWORD value = 0;
  DWORD cb = sizeof value;
  return GetPrinterRegData("Installed", &value, &cb) && cb == sizeof value && value != 0;
}

bool CPrinterData::InstallDriverData() {
  try {
    RegisterPlugInSupport();
    const DWORD one = 1;
    SetPrinterRegData("Installed", REG_DWORD, &one, sizeof one);
    VerifyPrinterSetup();
    SavePrinterSetup();
    ProfileSaveDefaultDevMode(0);
  } catch (...) {
  }
  return true;
}

bool CPrinterData::JwClearModuleReg(const char* pszKind) {
  if (pszKind == nullptr) return false;
  for (DWORD n = 1; n < kMaxRecords; ++n) {
    const std::string name = qv::modules::ModuleValueName(pszKind, n);
    DWORD cb = 0;
    GetPrinterRegData(name.c_str(), nullptr, &cb);
    if (cb == 0) return true;
    if (!SetPrinterRegData(name.c_str(), REG_BINARY, nullptr, 0)) {
      DevState().writeFailed = true;
      return false;
    }
  }
  return true;
}

bool CPrinterData::UpgradePrinter() {
  // The records are kept aside before any is cleared: when a write fails half way, what was
  // stored before is written back, so the printer never stays without its modules.
  StoredRecords old;
  auto restore = [&]() {
    for (const StoredRecords::Kind& k : old.kinds) {
      DWORD n = 1;
      for (const std::vector<BYTE>& v : k.values) {
        SetPrinterRegData(qv::modules::ModuleValueName(k.kind, n++).c_str(), REG_BINARY, v.data(),
                          static_cast<DWORD>(v.size()));
      }
      // Whatever the failed rebuild wrote beyond the old list is cleared again.
      for (; n < kMaxRecords; ++n) {
        const std::string name = qv::modules::ModuleValueName(k.kind, n);
        DWORD cb = 0;
        GetPrinterRegData(name.c_str(), nullptr, &cb);
        if (cb == 0) break;
        SetPrinterRegData(name.c_str(), REG_BINARY, nullptr, 0);
      }
    }
  };
  try {
    CModuleMgr mgr(GetPrinterName());
    mgr.UpgradeRegistryEntries();
    DWORD count = 0;
    mgr.ListModuleEntries(nullptr, &count);
    if (count == 0) return true;
    std::vector<MODULE_LIST_ITEM> items(count);
    if (!mgr.ListModuleEntries(items.data(), &count)) return false;
    items.resize(count);

    PrinterDataState& st = DevState();
    std::fill(std::begin(st.buildCode), std::end(st.buildCode), u'\0');
    for (int i = 0; i < 4 && items[0].szFile[4 + i] != 0; ++i) st.buildCode[i] = items[0].szFile[4 + i];

    for (const char* kind : kKinds) {
      StoredRecords::Kind k{kind, {}};
      for (DWORD n = 1; n < kMaxRecords; ++n) {
        const std::string name = qv::modules::ModuleValueName(kind, n);
        DWORD cb = 0;
        GetPrinterRegData(name.c_str(), nullptr, &cb);
        if (cb == 0) break;
        std::vector<BYTE> v(cb);
        if (!GetPrinterRegData(name.c_str(), v.data(), &cb) || cb != v.size()) return false;
        k.values.push_back(std::move(v));
      }
      old.kinds.push_back(std::move(k));
    }

    for (const char* kind : kKinds) {
      if (!JwClearModuleReg(kind)) {
        restore();
        return false;
      }
    }
    RegisterPlugInSupport();
    MarkSecurityPackageListOrder();
    MarkWatermarkListOrder();

    const std::u16string dir = GetDriverDirectory();
    auto inDirectory = [&](const std::u16string& file) {
      return dir.empty() || dir.back() == u'\\' ? dir + file : dir + u"\\" + file;
    };
    for (const MODULE_LIST_ITEM& item : items) {
      if (item.bOptional == 0) continue;
      const std::u16string oldName(item.szFile, std::find(item.szFile, item.szFile + 32, u'\0'));
      const std::string oldNarrow = Narrow(oldName.c_str());
      if (!qv::modules::IsPlainModuleFileName(oldNarrow.c_str())) continue;
      std::u16string file;
      if (qv::EqualsIgnoreCase(oldName, u"qwplswmk.dll")) {
        const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
        if (setup == nullptr || (setup->installedOptions & (1u << 16)) == 0) continue;
        file = u"QWSW31RT.dll";
      } else if (qv::StartsWithIgnoreCase(oldName, u"QWCO")) {
        file = u"QWCO31RT.dll";
      } else {
        MODULE_STATE_INFO info{};
        std::u16string answered = oldName;
        if (mgr.QueryModuleState(answered.c_str(), &info) != MODULE_RESULT_OK) {
          answered = inDirectory(oldName);
          std::memset(&info, 0, sizeof info);
          if (mgr.QueryModuleState(answered.c_str(), &info) != MODULE_RESULT_OK) continue;
        }
        if (info.bStandard != 0) continue;  // installed with the standard set above
        HMODULE h = LoadLibraryW(answered.c_str());
        const bool userPlugIn = h != nullptr && GetProcAddress(h, "GetQvpSDKVersion") != nullptr;
        if (h != nullptr) FreeLibrary(h);
        file = userPlugIn ? oldName : oldName.substr(0, 4) + u"31RT.dll";
      }
      const std::u16string path = IsWindows7OrLater() ? inDirectory(file) : file;
      if (mgr.AddModule(path.c_str(), 1) == MODULE_RESULT_OK) {
        mgr.SetModuleState(file.c_str(), 1, item.bEnabled ? MODULE_STATE_ENABLED : MODULE_STATE_DISABLED);
      }
    }
    // A rebuild that leaves the printer without its main feature set (its module file could
    // not register again) has not worked: the old records come back.
    MODULE_REGISTRY_ENTRY main{};
    if (!old.kinds.empty() && !old.kinds[0].values.empty() && !GetModuleRegistryEntry("FeatureSet1", &main)) {
      restore();
      return false;
    }
    return true;
  } catch (...) {
    restore();
    return false;
  }
}

bool CPrinterData::WriteMachineValue(const char* pszKeyPath, const char* pszValue, DWORD dwType, const void* pData,
                                     DWORD cb) {
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKeyPath, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS) {
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, pszKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS) {
      return false;
    }
  }
  const LSTATUS rc = RegSetValueExA(hKey, pszValue, 0, dwType, static_cast<const BYTE*>(pData), cb);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

bool CPrinterData::RegisterBidiInstallPath() {
  if (IsPrinterDataReadOnly() || m_dwPlatform == PLATFORM_WIN9X || m_dwPlatform == PLATFORM_NT4) return true;
  const std::u16string dir = GetDriverDirectory();
  if (GetFileAttributesW((dir + u"vact.exe").c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  const std::string dirA = Narrow(dir.c_str());
  return WriteMachineValue("Software\\Zezuzir Adur\\BIDI Support\\", "InstallPath", REG_SZ, dirA.c_str(),
                           static_cast<DWORD>(dirA.size() + 1));
}

namespace {

struct ListOrder {
  const char* count;
  const char* data;
  const char* marker;
  DWORD recordSize;
  DWORD fieldOffset;
  DWORD secondRecord;
  DWORD value;
};

void MarkListOrder(CPrinterData& pd, const ListOrder& l) {
  if (pd.IsPrinterDataReadOnly()) return;
  DWORD marker = 0;
  DWORD cb = sizeof marker;
  if (pd.GetPrinterRegData(l.marker, &marker, &cb) && cb == sizeof marker && marker != 0) return;
  DWORD count = 0;
  cb = sizeof count;
  if (!pd.GetPrinterRegData(l.count, &count, &cb) || cb != sizeof count || count == 0) return;
  cb = 0;
  pd.GetPrinterRegData(l.data, nullptr, &cb);
  if (cb == 0) return;
  std::vector<BYTE> list(cb);
  if (!pd.GetPrinterRegData(l.data, list.data(), &cb) || cb != list.size()) return;
  // Only the records the value holds are read; a missing second record does not carry the mark.
  auto field = [&](DWORD record) -> std::optional<DWORD> {
    const size_t at = size_t(record) * l.recordSize + l.fieldOffset;
    if (record >= count || at + 4 > list.size()) return std::nullopt;
    DWORD v;
    std::memcpy(&v, list.data() + at, 4);
    return v;
  };
  if (field(0) != l.value || field(l.secondRecord) == l.value) return;
  const size_t size = size_t(count) * l.recordSize;
  if (size > list.size()) return;
  HANDLE h = pd.GetOwnHandle();
  if (pd.SetPrinterRegDataOnHandle(l.data, REG_BINARY, list.data(), static_cast<DWORD>(size), h)) {
    const DWORD one = 1;
    pd.SetPrinterRegDataOnHandle(l.marker, REG_DWORD, &one, sizeof one, h);
  }
}

}  // namespace

void CPrinterData::MarkWatermarkListOrder() {
  MarkListOrder(*this, {"JwWMarkCount", "JwWMarkData", "JwPredefWMarkReverse", 408, 160, 3, 1910});
}

void CPrinterData::MarkSecurityPackageListOrder() {
  MarkListOrder(*this, {"JwSecurityPkgSWMCount", "JwSecurityPkgSWMData", "JwPredefSecPkgSWMReverse", 1532, 80, 5,
                        8016});
}

// ---------------------------------------------------------------------------------------------
// The DEVMODE life cycle

void CPrinterData::ApplyTrueTypeRule(DEVMODEW* dm, size_t total) {
  if (dm == nullptr || dm->dmDriverExtra == 0 || total < TotalOf(dm)) return;
  BYTE* base = GetBaseFeatures();
  if (base == nullptr) return;
  BYTE& marker = reinterpret_cast<BYTE*>(dm)[TotalOf(dm) - 1];
  const LONG customUI = BaseFeature(base, "CustomUI");
  if (customUI != 16 && qv::devmode::TrueTypeVendorGroupTest(base)) {
    const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
    if (setup == nullptr) return;
    if (setup->pdlCode != PDL_KIND_VPDL || (setup->pdlFlags & SETUP_PDL_GDI_MODE) != 0) {
      marker = 0;
    } else if (marker == 0) {
      dm->dmTTOption = DMTT_SUBDEV;
      if (MAIN_PRIVATE_DATA* main = MainOf(dm)) main->flags &= ~MAIN_FLAG_TTOPTION;
      marker = 1;
    }
  } else if (customUI == 16 && marker == 0) {
    dm->dmTTOption = DMTT_BITMAP;
    marker = 1;
  }
}

std::vector<BYTE> CPrinterData::BuildDefaultDevModeBytes() {
  if (!EnsureModel()) return {};
  BYTE* base = GetBaseFeatures();
  if (base == nullptr) return {};
  const MD_BASE* b = BaseOf(base);
  const auto* res = reinterpret_cast<const MD_RESOLUTION*>(GetModelRecord(MDT_RESOLUTION, WORD(b->DefResolution)));
  if (res == nullptr) return {};

  PRINTER_SETUP_BLOCK setup{};
  const bool unspecifiedMT = HasBaseFeature(base, "UnspecifiedMTSupport");
  if (const PRINTER_SETUP_BLOCK* s = GetPrinterSetup()) {
    setup = *s;
  } else if (unspecifiedMT) {
    return {};
  }

  qv::devmode::PublicPartInputs pub;
  pub.deviceName = m_fullPrinterName.empty() ? m_printerName : m_fullPrinterName;
  pub.sysJapanese = HasBaseFeature(base, "SysJapanese");
  pub.mediaTypeSupport = HasBaseFeature(base, "MediaTypeSupport");
  pub.unspecifiedMTSupport = unspecifiedMT;
  pub.customUI = DWORD(BaseFeature(base, "CustomUI"));
  pub.xResolution = SHORT(res->Resolution[0]);
  pub.yResolution = SHORT(res->Resolution[1]);
  pub.resolutionByte28 = reinterpret_cast<const BYTE*>(res)[28];
  pub.systemDefaultLanguage = GetSystemLanguage();
  pub.userLanguage = GetUserLanguage();
  pub.oemPaper = HasBaseFeature(base, "OEMID") && BaseFeature(base, "OEMResID") == 3;
  pub.ttVendorGroupTest = qv::devmode::TrueTypeVendorGroupTest(base);

  qv::devmode::MainSectionModel model;
  model.defResolution = WORD(b->DefResolution);
  model.defaultDpi = res->Resolution[0];
  model.res600Model = HasBaseFeature(base, "Res600Model");
  model.legacyModel = HasBaseFeature(base, "LegacyModel");
  model.defaultPTB = HasBaseFeature(base, "DefaultPTB");
  model.defaultPGB = HasBaseFeature(base, "DefaultPGB");
  model.unspecifiedMTSupport = unspecifiedMT;
  model.defContinuousToneOn = HasBaseFeature(base, "DefContinuousToneOn");
  model.colorUIType = DWORD(BaseFeature(base, "ColorUIType"));
  model.qwStapleType = b->QWStapleType;
  model.hardDiskStandard = HasBaseFeature(base, "HardDiskStandard");
  model.newXJRT = HasBaseFeature(base, "NewXJRT");
  model.customUI = pub.customUI;
  model.supportTrapping = HasBaseFeature(base, "SupportTrapping");
  model.defaultTrappingValue = b->DefaultTrappingValue;
  const SHORT paper = IsLetterLanguage(pub.systemDefaultLanguage) ? DMPAPER_LETTER : DMPAPER_A4;
  for (WORD i = 0; i < kMaxRecords; ++i) {
    const auto* ms = reinterpret_cast<const MD_MEDIA_SIZE*>(GetModelRecord(MDT_MEDIA_SIZE, i));
    if (ms == nullptr) break;
    if (ms->ValueID == WORD(paper)) {
      model.paperIndex = i;
      std::array<WORD, 10> g{};
      std::memcpy(g.data(), reinterpret_cast<const BYTE*>(ms) + 24, sizeof g);
      model.paperGeometry = g;
      break;
    }
  }
  for (WORD i = 0; i < kMaxRecords; ++i) {
    const auto* dr = reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(GetModelRecord(MDT_DEFAULT_RESOLUTION, i));
    if (dr == nullptr) break;
    if (dr->PDLID == setup.pdlCode) {
      model.defaultResolutionSelector = dr->DefPrintQua;
      model.defaultResolutionField44 = dr->DefResCustom == 1;
      break;
    }
  }

  qv::devmode::MainSectionContext ctx;
  ctx.userLanguage = pub.userLanguage;
  DWORD needed = 0;
  GetPrinterDriverInfo(3, nullptr, 0, &needed);
  if (needed != 0) {
    std::vector<BYTE> info(needed);
    if (GetPrinterDriverInfo(3, info.data(), needed, &needed)) {
      ctx.driverVersion3 = reinterpret_cast<const DRIVER_INFO_3W*>(info.data())->cVersion == 3;
    }
  }
  DWORD monitor = 0;
  DWORD cb = sizeof monitor;
  if (GetPrinterRegData("StatusMonitor", &monitor, &cb) && cb == sizeof monitor) ctx.statusMonitor = monitor;
  ctx.ttVendorGroupTest = pub.ttVendorGroupTest;

  return qv::devmode::BuildDefaultDevMode(pub, model, setup, ctx, qv::devmode::DefaultModuleSections());
}

DEVMODEW* CPrinterData::CreateDefaultDevMode() {
  try {
    if (DEVMODEW* dm = AsDevMode(m_devModeW); dm != nullptr && dm->dmSize != 0) return dm;
    std::vector<BYTE> bytes = BuildDefaultDevModeBytes();
    ForgetDevMode();
    if (bytes.empty()) return nullptr;
    m_devModeW = std::move(bytes);
    // The collections check the sections and add those of their own modules.
    VerifyPrivateDevModeData();
    return AsDevMode(m_devModeW);
  } catch (...) {
    ForgetDevMode();
    return nullptr;
  }
}

DWORD CPrinterData::GetDefaultDevModeSize() { return static_cast<DWORD>(TotalOf(CreateDefaultDevMode())); }

DEVMODEW* CPrinterData::LoadOrCreateDevModeW() {
  PrinterDataState& st = DevState();
  if (st.notifyDepth > 0) return nullptr;  // a collection asking while the DEVMODE is being made
  if (!m_devModeA.empty()) {
    std::vector<BYTE> w = ConvertAToW(m_devModeA);
    if (!w.empty()) {
      ApplyTrueTypeRule(AsDevMode(w), w.size());
      m_devModeW = std::move(w);
      m_pMainSection = nullptr;
      return AsDevMode(m_devModeW);
    }
  }
  if (LoadDevMode()) return AsDevMode(m_devModeW);
  if (st.privateAreaEmpty) return nullptr;
  return CreateDefaultDevMode();
}

bool CPrinterData::LoadDevMode() {
  try {
    PrinterDataState& st = DevState();
    ForgetDevMode();
    if (!EnsureHandle()) return false;
    if (GetBaseFeatures() == nullptr) return false;
    std::vector<BYTE> info;
    if (!ReadPrinterInfo2(info)) return false;
    if (PRINTER_SETUP_BLOCK* setup = GetPrinterSetup()) {
      // Per-application defaults (bit 11) are the profiles' business; none is taken here.
      setup->lockFlags |= 1u << 20;
      setup->lockFlags &= ~(1u << 12);
    }
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (pi->pDevMode != nullptr) {
      const BYTE* at = reinterpret_cast<const BYTE*>(pi->pDevMode);
      if (at >= info.data() && at < info.data() + info.size()) {
        // The stored DEVMODE is read only within the spooler's answer.
        std::vector<BYTE> copy = CheckedCopy(pi->pDevMode, size_t(info.data() + info.size() - at));
        if (!copy.empty()) {
          ApplyTrueTypeRule(AsDevMode(copy), copy.size());
          m_devModeW = std::move(copy);
        }
      }
    }
    DEVMODEW* dm = AsDevMode(m_devModeW);
    if (dm == nullptr) return false;
    if (m_dwPlatform == PLATFORM_NT4) {
      const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
      const MAIN_PRIVATE_DATA* main = MainOf(dm);
      if (setup != nullptr && main != nullptr &&
          (((main->flags >> 25) & 1u) != ((setup->installedOptions >> 14) & 1u))) {
        ForgetDevMode();
        return false;
      }
    }
    PRIVATE_SECTION_HEADER first{};
    const bool hasFirst = FirstSection(dm, first);
    bool current = dm->dmDriverExtra == PRIVATE_DATA_SIZE && dm->dmSize == sizeof(DEVMODEW) && hasFirst &&
                   first.dwSignature == PRIVATE_SECTION_TAG && first.wVersion == PRIVATE_DATA_VERSION;
    if (hasFirst && first.dwSignature == 0 && first.wVersion == 0) {
      st.privateAreaEmpty = true;
      current = false;
    }
    if (current && VerifyPrivateDevModeData()) return true;
    if (!st.privateAreaEmpty) return FixDevMode();
    if (IsPrinterDataReadOnly()) {
      ForgetDevMode();
      return false;
    }
    if (!FixDevMode()) return false;
    st.privateAreaEmpty = false;
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::FixPrivateDevModeW() {
  DEVMODEW* dm = AsDevMode(m_devModeW);
  if (dm == nullptr) return false;
  // The public part and the private part are carried apart, so that a shorter public part
  // does not shift the sections.
  std::vector<BYTE> grown(DEVMODE_DEFAULT_SIZE, 0);
  const size_t pub = std::min<size_t>(dm->dmSize, sizeof(DEVMODEW));
  const size_t priv = std::min<size_t>({size_t(dm->dmDriverExtra), size_t(PRIVATE_DATA_SIZE),
                                        m_devModeW.size() > dm->dmSize ? m_devModeW.size() - dm->dmSize : 0});
  std::memcpy(grown.data(), m_devModeW.data(), pub);
  std::memcpy(grown.data() + sizeof(DEVMODEW), m_devModeW.data() + dm->dmSize, priv);
  auto* g = reinterpret_cast<DEVMODEW*>(grown.data());
  g->dmSize = sizeof(DEVMODEW);
  g->dmDriverExtra = PRIVATE_DATA_SIZE;
  m_devModeW = std::move(grown);
  m_pMainSection = nullptr;
  m_devModeA.clear();
  return true;
}

bool CPrinterData::FixDevMode() {
  try {
    const DEVMODEW* dm = AsDevMode(m_devModeW);
    const size_t total = TotalOf(dm);
    if (total < 1 || total > DEVMODE_DEFAULT_SIZE || total > m_devModeW.size()) return false;
    std::vector<BYTE> old(m_devModeW.begin(), m_devModeW.begin() + static_cast<std::ptrdiff_t>(total));
    ForgetDevMode();
    DEVMODEW* def = CreateDefaultDevMode();
    if (def == nullptr) return false;
    std::vector<BYTE> converted(m_devModeW.begin(), m_devModeW.begin() + static_cast<std::ptrdiff_t>(TotalOf(def)));
    DWORD cb = static_cast<DWORD>(converted.size());
    const DWORD rc = JwCDMConvertDevMode(reinterpret_cast<const DEVMODEW*>(old.data()), old.size(),
                                         reinterpret_cast<DEVMODEW*>(converted.data()), &cb);
    if (rc != ERROR_SUCCESS || cb != GetDevModeSizeW()) return false;
    m_devModeW = std::move(converted);
    m_pMainSection = nullptr;
    m_devModeA.clear();
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::FixDevMode(const DEVMODEW* pDevIn) {
  try {
    DEVMODEW* dm = AsDevMode(m_devModeW);
    const size_t total = TotalOf(dm);
    if (pDevIn == nullptr || total < 1 || total > DEVMODE_DEFAULT_SIZE) return false;
    std::vector<BYTE> copy(m_devModeW.begin(), m_devModeW.begin() + static_cast<std::ptrdiff_t>(total));
    ConvertPrivateData(pDevIn, reinterpret_cast<DEVMODEW*>(copy.data()));
    if (TotalOf(reinterpret_cast<DEVMODEW*>(copy.data())) == total) {
      m_devModeW = std::move(copy);
      m_pMainSection = nullptr;
      m_devModeA.clear();
    }
    dm = AsDevMode(m_devModeW);
    if (dm->dmPaperSize == kPaperUser || dm->dmPaperSize >= kPaperStoredFirst) {
      const BYTE* rec = GetSourceMediaSize();
      if (MAIN_PRIVATE_DATA* main = GetMainPrivateData(); rec != nullptr && main != nullptr) {
        std::memcpy(main->paperGeometry, rec + 24, sizeof main->paperGeometry);
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::ConvertPrivateData(const DEVMODEW* pSource, DEVMODEW* pTarget) {
  try {
    if (pSource == nullptr || pTarget == nullptr) return false;
    PrinterDataState& st = DevState();
    const bool outermost = st.notifyDepth == 0;
    if (!st.controlSetsLoaded && !LoadControlSets()) return false;
    ++st.notifyDepth;
    for (size_t i = 0; i < st.collections.size(); ++i) {
      st.collections[i]->ConvertPrivateData(this, const_cast<DEVMODEW*>(pSource), pTarget);
    }
    --st.notifyDepth;
    if (outermost) ReleaseControlSets();
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::SetPrivateData(const DEVMODEW* pDevModeW) {
  try {
    ForgetDevMode();
    if (pDevModeW == nullptr) return true;
    if (!SetCurrentDevModeW(pDevModeW)) return false;
    ApplyTrueTypeRule(AsDevMode(m_devModeW), m_devModeW.size());
    CheckResolution();
    return true;
  } catch (...) {
    return false;
  }
}

int CPrinterData::ProcessDevMode(const DEVMODEW* pDevIn, size_t cbIn, DEVMODEW* pDevOut, DWORD cbOut, DWORD fMode,
                                 bool bCopyPrivate) {
  try {
    if (GetDevModeW() == nullptr) return 0;
    qv::devmode::DevModeHooks hooks;
    hooks.vistaOrLater = IsVistaOrLater();
    hooks.createDefault = [this]() {
      DEVMODEW* d = CreateDefaultDevMode();
      if (d == nullptr) return std::vector<BYTE>{};
      return std::vector<BYTE>(m_devModeW.begin(), m_devModeW.begin() + static_cast<std::ptrdiff_t>(TotalOf(d)));
    };
    hooks.convertPrivateData = [this](const qv::devmode::DevModeView& src, std::vector<BYTE>& target) {
      return ConvertPrivateData(src.dm(), reinterpret_cast<DEVMODEW*>(target.data()));
    };
    hooks.fixDevMode = [this](const qv::devmode::DevModeView& src, std::vector<BYTE>&) { return FixDevMode(src.dm()); };
    hooks.afterMerge = [this]() {
      m_pMainSection = nullptr;
      m_devModeA.clear();
      CheckResolution();
      DevModeChanged();
    };

    // The caller's DEVMODE is copied once it is known to lie within its bytes; the rules below
    // change the copy, never the caller's buffer.
    std::vector<BYTE> in;
    qv::devmode::DevModeView view{nullptr, 0};
    if (pDevIn != nullptr) {
      in = CheckedCopy(pDevIn, cbIn);
      if (in.empty()) {
        // Not readable within its own sizes: treated as one that cannot be merged.
        view = qv::devmode::DevModeView{reinterpret_cast<const BYTE*>(pDevIn), std::min<size_t>(cbIn, 8)};
      } else {
        DEVMODEW* copy = AsDevMode(in);
        if (copy->dmFields & DM_TTOPTION) ApplyTrueTypeRule(copy, in.size());
        if (qv::Utf8FromU16(m_driverName).find("Universal") != std::string::npos && !GetUniversalVovarizDevice() &&
            (copy->dmTTOption == DMTT_DOWNLOAD || copy->dmTTOption == DMTT_DOWNLOAD_OUTLINE)) {
          copy->dmTTOption = DMTT_BITMAP;
        }
        view = qv::devmode::DevModeView{in.data(), in.size()};
      }
    }
    const int rc = qv::devmode::ProcessDevModeW(m_devModeW, pDevIn != nullptr ? &view : nullptr,
                                                reinterpret_cast<BYTE*>(pDevOut), cbOut, fMode, bCopyPrivate, hooks);
    m_pMainSection = nullptr;
    return rc;
  } catch (...) {
    return 0;
  }
}

DWORD CPrinterData::JwCDMConvertDevMode(const DEVMODEW* pdmIn, size_t cbIn, DEVMODEW* pdmOut, DWORD* pcbNeeded) {
  try {
    if (pdmIn == nullptr) return ERROR_INVALID_PARAMETER;
    if (pdmOut == nullptr || pcbNeeded == nullptr) return ERROR_INSUFFICIENT_BUFFER;
    DEVMODEW* def = CreateDefaultDevMode();
    if (def == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    const DWORD defTotal = static_cast<DWORD>(TotalOf(def));
    // The output's size is checked before its header is read: a wrong size may be a short buffer.
    if (*pcbNeeded != defTotal) {
      *pcbNeeded = defTotal;
      return ERROR_INSUFFICIENT_BUFFER;
    }
    if (pdmOut->dmDriverVersion != def->dmDriverVersion || pdmOut->dmDriverExtra != def->dmDriverExtra) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<BYTE> in = CheckedCopy(pdmIn, cbIn);
    if (in.empty()) return ERROR_INVALID_PARAMETER;
    // A pending default DEVMODE is applied once, to the copy of the input.
    DWORD cb = 0;
    GetPrinterRegData("DefaultSetting", nullptr, &cb);
    if (cb != 0) {
      std::vector<BYTE> pending(cb);
      if (!GetPrinterRegData("DefaultSetting", pending.data(), &cb) || cb != pending.size()) {
        return ERROR_INVALID_PARAMETER;
      }
      DWORD head = 0;
      if (pending.size() >= 4) std::memcpy(&head, pending.data(), 4);
      if (head != 0) {
        if (pending.size() == TotalOf(AsDevMode(in))) {
          std::memcpy(in.data(), pending.data(), pending.size());
          if (CheckedCopy(AsDevMode(in), in.size()).empty()) return ERROR_INVALID_PARAMETER;
        }
        std::memset(pending.data(), 0, 4);
        SetPrinterRegData("DefaultSetting", REG_BINARY, pending.data(), static_cast<DWORD>(pending.size()));
      }
    }
    const DEVMODEW* src = AsDevMode(in);
    PRIVATE_SECTION_HEADER first{};
    if (FirstSection(src, first) && first.wVersion > PRIVATE_DATA_VERSION_MIN - 1) {
      ProcessDevMode(src, in.size(), pdmOut, *pcbNeeded, DM_IN_BUFFER | DM_OUT_BUFFER, true);
      // The collections carry their sections into the caller's buffer; they work on a copy of
      // the caller's size so that none can write past it.
      std::vector<BYTE> target(reinterpret_cast<BYTE*>(pdmOut), reinterpret_cast<BYTE*>(pdmOut) + *pcbNeeded);
      if (ConvertPrivateData(src, reinterpret_cast<DEVMODEW*>(target.data())) &&
          TotalOf(reinterpret_cast<DEVMODEW*>(target.data())) <= *pcbNeeded) {
        std::memcpy(pdmOut, target.data(), target.size());
      }
    }
    return ERROR_SUCCESS;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

DEVMODEA* CPrinterData::GetDevModeA() {
  try {
    if (m_devModeA.empty()) {
      const DEVMODEW* w = GetDevModeW();
      if (w == nullptr) return nullptr;
      m_devModeA = ConvertWToA(w);
      if (m_devModeA.empty()) return nullptr;
    }
    return reinterpret_cast<DEVMODEA*>(m_devModeA.data());
  } catch (...) {
    return nullptr;
  }
}

DWORD CPrinterData::GetDevModeSizeA() {
  const DEVMODEA* a = GetDevModeA();
  return a == nullptr ? 0 : DWORD(a->dmSize) + a->dmDriverExtra;
}

DEVMODEW* CPrinterData::GetSpoolerDevModeW() {
  try {
    PrinterDataState& st = DevState();
    if (!st.spoolerW.empty()) return AsDevMode(st.spoolerW);
    if (m_hPrinter == nullptr) return nullptr;
    std::vector<BYTE> info;
    if (!ReadPrinterInfo2(info)) return nullptr;
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (pi->pDevMode == nullptr) return nullptr;
    const BYTE* at = reinterpret_cast<const BYTE*>(pi->pDevMode);
    if (at < info.data() || at >= info.data() + info.size()) return nullptr;
    std::vector<BYTE> stored = CheckedCopy(pi->pDevMode, size_t(info.data() + info.size() - at));
    if (stored.empty()) return nullptr;
    const size_t size = TotalOf(AsDevMode(stored));
    PRIVATE_SECTION_HEADER first{};
    std::vector<BYTE> copy(std::max(size, sizeof(DEVMODEW)), 0);
    if (FirstSection(AsDevMode(stored), first) && first.dwSignature == PRIVATE_SECTION_TAG && first.dwSize != 0) {
      std::memcpy(copy.data(), stored.data(), size);
    } else {
      const DEVMODEW* cur = GetDevModeW();
      if (cur == nullptr) return nullptr;
      std::memcpy(copy.data(), cur, std::min(size, TotalOf(cur)));
      // Cut to the stored size: the copy's sizes describe only what it holds.
      DEVMODEW* c = AsDevMode(copy);
      if (TotalOf(c) > size) c->dmDriverExtra = size > c->dmSize ? WORD(size - c->dmSize) : 0;
      if (TotalOf(c) > copy.size()) return nullptr;
    }
    DEVMODEW* dm = AsDevMode(copy);
    const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
    if (setup != nullptr && (setup->lockFlags & SETUP_LOCK_MONOCHROME) != 0) {
      if (MAIN_PRIVATE_DATA* main = MainOf(dm)) main->colorMode = 2;
    }
    BYTE* base = GetBaseFeatures();
    if (base != nullptr && setup != nullptr && qv::devmode::TrueTypeVendorGroupTest(base) &&
        setup->pdlCode == PDL_KIND_VPDL && (setup->pdlFlags & SETUP_PDL_GDI_MODE) == 0) {
      DWORD value = 0;
      DWORD cb = sizeof value;
      if (!GetUserReg("VPDLSubDevSet", &value, &cb) || value == 0) {
        dm->dmTTOption = DMTT_SUBDEV;
        if (MAIN_PRIVATE_DATA* main = MainOf(dm)) main->flags &= ~MAIN_FLAG_TTOPTION;
      }
    }
    st.spoolerW = std::move(copy);
    return AsDevMode(st.spoolerW);
  } catch (...) {
    return nullptr;
  }
}

DEVMODEA* CPrinterData::GetSpoolerDevModeA() {
  try {
    PrinterDataState& st = DevState();
    if (!st.spoolerA.empty()) return reinterpret_cast<DEVMODEA*>(st.spoolerA.data());
    if (m_hPrinter == nullptr) return nullptr;
    std::vector<BYTE> info;
    if (!ReadPrinterInfo2(info)) return nullptr;
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (pi->pDevMode == nullptr) return nullptr;
    const BYTE* at = reinterpret_cast<const BYTE*>(pi->pDevMode);
    if (at < info.data() || at >= info.data() + info.size()) return nullptr;
    std::vector<BYTE> stored = CheckedCopy(pi->pDevMode, size_t(info.data() + info.size() - at));
    if (stored.empty()) return nullptr;
    std::vector<BYTE> a = ConvertWToA(AsDevMode(stored));
    if (a.empty()) return nullptr;
    st.spoolerA = std::move(a);
    return reinterpret_cast<DEVMODEA*>(st.spoolerA.data());
  } catch (...) {
    return nullptr;
  }
}

DWORD CPrinterData::SaveDevModeSnapshot() {
  try {
    PrinterDataState& st = DevState();
    if (!st.snapshot.empty()) return ERROR_SUCCESS;
    const DEVMODEW* dm = GetDevModeW();
    if (dm == nullptr) {
      SetLastError(ERROR_INVALID_DATA);
      return ERROR_INVALID_DATA;
    }
    st.snapshot.assign(m_devModeW.begin(), m_devModeW.begin() + static_cast<std::ptrdiff_t>(TotalOf(dm)));
    return ERROR_SUCCESS;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

DEVMODEW* CPrinterData::GetDevModeSnapshot() {
  PrinterDataState& st = DevState();
  return st.snapshot.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(st.snapshot.data());
}

// ---------------------------------------------------------------------------------------------
// Paper geometry and record selection

bool CPrinterData::CheckResolution() {
  try {
    DEVMODEW* w = AsDevMode(m_devModeW);
    DEVMODEA* a = m_devModeA.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(m_devModeA.data());
    if (w == nullptr && a == nullptr) return false;
    auto setBoth = [&](SHORT q, SHORT y) {
      if (w != nullptr) {
        w->dmPrintQuality = q;
        w->dmYResolution = y;
      }
      if (a != nullptr) {
        a->dmPrintQuality = q;
        a->dmYResolution = y;
      }
    };
    BYTE* base = GetBaseFeatures();
    MAIN_PRIVATE_DATA* main = w != nullptr ? GetMainPrivateData() : nullptr;
    if (base == nullptr || main == nullptr) {
      setBoth(300, 300);
      return false;
    }
    const MD_BASE* b = BaseOf(base);
    const SHORT q = w != nullptr ? w->dmPrintQuality : a->dmPrintQuality;
    const SHORT y = w != nullptr ? w->dmYResolution : a->dmYResolution;
    if (q <= 0 || y <= 0) {
      SHORT index = b->DefResolution;
      if (q == DMRES_MEDIUM) index = b->ResQualityMedium;
      if (q == DMRES_LOW) index = b->ResQualityLow;
      if (q == DMRES_DRAFT) index = b->ResQualityDraft;
      main->resolutionIndex = WORD(index);
      const auto* r = reinterpret_cast<const MD_RESOLUTION*>(GetCurrentResolution());
      if (r == nullptr) {
        setBoth(300, 300);
        return false;
      }
      setBoth(SHORT(r->Resolution[0]), SHORT(r->Resolution[1]));
    } else {
      const LONG count = GetModelRecordCount(MDT_RESOLUTION);
      int found = -1;
      for (LONG i = 0; i < count && found < 0; ++i) {
        const auto* r = reinterpret_cast<const MD_RESOLUTION*>(GetModelRecord(MDT_RESOLUTION, WORD(i)));
        if (r != nullptr && r->Resolution[0] == WORD(q) && r->Resolution[1] == WORD(y)) found = int(i);
      }
      for (LONG i = 0; i < count && found < 0; ++i) {
        const auto* r = reinterpret_cast<const MD_RESOLUTION*>(GetModelRecord(MDT_RESOLUTION, WORD(i)));
        if (r != nullptr && r->Resolution[0] == WORD(q)) {
          found = int(i);
          if (w != nullptr) w->dmYResolution = SHORT(r->Resolution[1]);
          if (a != nullptr) a->dmYResolution = SHORT(r->Resolution[1]);
        }
      }
      if (found < 0) {
        const auto* r = reinterpret_cast<const MD_RESOLUTION*>(GetModelRecord(MDT_RESOLUTION, WORD(b->DefResolution)));
        if (r == nullptr) {
          setBoth(300, 300);
          return false;
        }
        found = b->DefResolution;
        setBoth(SHORT(r->Resolution[0]), SHORT(r->Resolution[1]));
      }
      main->resolutionIndex = WORD(found);
    }
    const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
    if (setup == nullptr) return false;
    if (setup->pdlCode == PDL_KIND_PCL5C || setup->pdlCode == PDL_KIND_PCL5E) {
      if (w != nullptr && w->dmPrintQuality > 600) {
        w->dmPrintQuality = 600;
        w->dmYResolution = 600;
      }
      if (a != nullptr && a->dmPrintQuality > 600) {
        a->dmPrintQuality = 600;
        a->dmYResolution = 600;
      }
    } else if (setup->pdlCode == PDL_KIND_PDF) {
      setBoth(600, 600);
      main->qualityFlags &= ~1u;
    }
    GetSourceMediaSize();
    return true;
  } catch (...) {
    return false;
  }
}

void CPrinterData::ApplyMarginOverride(BYTE* mediaSize, WORD paperValue) {
  if (mediaSize == nullptr) return;
  const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
  WORD key = setup != nullptr ? setup->pdlCode : 0;
  if (HasBaseFeature(GetBaseFeatures(), "CompatiblePrintArea") && setup != nullptr && (setup->word208 & 0x10) != 0 &&
      key == 0) {
    key = 6;
  }
  const LONG count = GetModelRecordCount(MDT_PDL_MEDIA_SIZE);
  for (LONG i = 0; i < count; ++i) {
    const auto* r = reinterpret_cast<const MD_PDL_MEDIA_SIZE*>(GetModelRecord(MDT_PDL_MEDIA_SIZE, WORD(i)));
    if (r == nullptr || r->hdr.dwSize < sizeof(MD_PDL_MEDIA_SIZE)) continue;
    if (r->PdlCode == key && r->ValueID == paperValue) {
      std::memcpy(mediaSize + 28, r->PageOffsetPort, 16);
      return;
    }
  }
}

void CPrinterData::CopyGeometry(const BYTE* mediaSize, bool bDestination) {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  if (main == nullptr || mediaSize == nullptr) return;
  std::memcpy(bDestination ? main->printSizeGeometry : main->paperGeometry, mediaSize + 24, 20);
}

BYTE* CPrinterData::BuildCustomMediaSize(bool bDestination, LONG width, LONG length, LONG k) {
  try {
    BYTE* base = GetBaseFeatures();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    DEVMODEW* dm = GetDevModeW();
    if (base == nullptr || main == nullptr || dm == nullptr) return nullptr;
    const MD_BASE* b = BaseOf(base);
    if (GetCurrentResolution() == nullptr) {
      main->resolutionIndex = WORD(b->DefResolution);
      if (GetCurrentResolution() == nullptr) return nullptr;
    }
    PrinterDataState& st = DevState();
    const LONG n = GetModelRecordCount(MDT_MEDIA_SIZE);
    LONG c = 0;
    DWORD cb = sizeof c;
    if (!GetPrinterRegData("JwCPSCount", &c, &cb) || cb != sizeof c || c < 0) c = 0;
    const qv::devmode::PixelPair user = qv::devmode::DefaultUserSize(GetUserLanguage());
    if (!((c != 0 && k != c) || (dm->dmPaperSize == kPaperUser && width > 0 && length > 0))) {
      width = user.x;
      length = user.y;
    }
    const LONG refX = b->RefResolution[0];
    const LONG refY = b->RefResolution[1];
    // Customer-specific sizes keep thousandths of an inch in the main section.
    auto customerRecord = [&](std::unique_ptr<qv::devmode::CustomSizeRecord>& slot, DWORD w, DWORD l,
                              bool dest) -> BYTE* {
      const qv::devmode::MediaGeometry g = qv::devmode::CustomMediaGeometry(
          MulDiv(LONG(w), 254, 1000), MulDiv(LONG(l), 254, 1000), 42, 200, refX, refY);
      slot = std::make_unique<qv::devmode::CustomSizeRecord>();
      slot->fill(0);
      MODEL_RECORD_HEADER h{MDT_MEDIA_SIZE, 0, 48, MODEL_RECORD_TAG};
      std::memcpy(slot->data(), &h, sizeof h);
      const std::array<WORD, 10> v = g.ToArray();
      std::memcpy(slot->data() + 24, v.data(), sizeof v);
      (dest ? st.destIsCustom : st.sourceIsCustom) = true;
      CopyGeometry(slot->data(), dest);
      return slot->data();
    };
    if (bDestination && FieldText(main->customName) == kCustomerSizeName) {
      return customerRecord(st.destCustom, main->customWidth, main->customLength, true);
    }
    if (FieldText(main->paperCustomName) == kCustomerSizeName) {
      return customerRecord(st.sourceCustom, main->paperCustomWidth, main->paperCustomLength, false);
    }
    int& remembered = bDestination ? st.destIndex : st.sourceIndex;
    if (width > 0 && length > 0) {
      remembered = int(n + c + 1);
    } else {
      if (c == 0) {
        st.destCustom.reset();
        st.sourceCustom.reset();
        st.destIsCustom = st.sourceIsCustom = false;
        return nullptr;
      }
      if (k < 0 || k >= c) return nullptr;
      cb = 0;
      GetPrinterRegData("JwCPSData", nullptr, &cb);
      if (cb < DWORD(k + 1) * kCustomSizeEntry) return nullptr;
      std::vector<BYTE> list(cb);
      if (!GetPrinterRegData("JwCPSData", list.data(), &cb) || cb != list.size()) return nullptr;
      const BYTE* e = list.data() + size_t(k) * kCustomSizeEntry;
      DWORD ew, el, unit;
      std::memcpy(&ew, e + 32, 4);
      std::memcpy(&el, e + 36, 4);
      std::memcpy(&unit, e + 40, 4);
      const LONG s = unit == 2 ? 1000 : 254;
      width = MulDiv(LONG(ew), s, 1000);
      length = MulDiv(LONG(el), s, 1000);
      remembered = int(n + k);
    }
    std::unique_ptr<qv::devmode::CustomSizeRecord>& slot = bDestination ? st.destCustom : st.sourceCustom;
    bool& isCustom = bDestination ? st.destIsCustom : st.sourceIsCustom;
    if (slot) {
      WORD pw, pl;
      std::memcpy(&pw, slot->data() + 24, 2);
      std::memcpy(&pl, slot->data() + 26, 2);
      if (pw == width && pl == length) {
        isCustom = true;
        return slot->data();
      }
    }
    const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
    if (setup == nullptr) return nullptr;
    const qv::devmode::MediaGeometry g =
        qv::devmode::CustomMediaGeometry(width, length, setup->pdlCode, refX, refY);
    slot = std::make_unique<qv::devmode::CustomSizeRecord>();
    slot->fill(0);
    MODEL_RECORD_HEADER h{MDT_MEDIA_SIZE, 0, 48, MODEL_RECORD_TAG};
    std::memcpy(slot->data(), &h, sizeof h);
    const std::array<WORD, 10> v = g.ToArray();
    std::memcpy(slot->data() + 24, v.data(), sizeof v);
    isCustom = true;
    CopyGeometry(slot->data(), bDestination);
    return slot->data();
  } catch (...) {
    return nullptr;
  }
}

BYTE* CPrinterData::GetDestMediaSize() {
  try {
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    DEVMODEW* dm = GetDevModeW();
    if (main == nullptr || dm == nullptr) return nullptr;
    PrinterDataState& st = DevState();
    LONG width = 0, length = 0;
    if (dm->dmPaperSize == kPaperUser) {
      if (!CallerIgnoresFreeSize()) {
        width = dm->dmPaperWidth;
        length = dm->dmPaperLength;
      }
      if (width == 0 || length == 0) {
        const qv::devmode::PixelPair user = qv::devmode::DefaultUserSize(GetUserLanguage());
        width = user.x;
        length = user.y;
        dm->dmPaperWidth = SHORT(width);
        dm->dmPaperLength = SHORT(length);
      }
    }
    const int i = main->printSizeIndex;
    const LONG n = GetModelRecordCount(MDT_MEDIA_SIZE);
    if (i >= n || (width > 0 && length > 0)) {
      st.destIndex = i;
      return BuildCustomMediaSize(true, width, length, i - n);
    }
    BYTE* rec = reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_SIZE, WORD(i)));
    if (rec == nullptr) return nullptr;
    if (st.destIndex == i && !st.destIsCustom) return rec;
    ApplyMarginOverride(rec, reinterpret_cast<const MD_MEDIA_SIZE*>(rec)->ValueID);
    CopyGeometry(rec, true);
    st.destIndex = i;
    st.destIsCustom = false;
    return rec;
  } catch (...) {
    return nullptr;
  }
}

BYTE* CPrinterData::GetSourceMediaSize() {
  try {
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    DEVMODEW* dm = GetDevModeW();
    if (main == nullptr || dm == nullptr) return nullptr;
    PrinterDataState& st = DevState();
    const LONG n = GetModelRecordCount(MDT_MEDIA_SIZE);
    LONG width = 0, length = 0;
    const SHORT ps = dm->dmPaperSize;
    if (ps == kPaperUser || ps >= kPaperStoredFirst) {
      if (!(ps == kPaperUser && CallerIgnoresFreeSize())) {
        width = dm->dmPaperWidth;
        length = dm->dmPaperLength;
      }
      if (width == 0 || length == 0) {
        const WORD lang = GetUserLanguage();
        const qv::devmode::PixelPair user = qv::devmode::DefaultUserSize(lang);
        if (ps == kPaperUser || ps >= kPaperStoredDefaulted) {
          width = user.x;
          length = user.y;
          dm->dmPaperWidth = SHORT(width);
          dm->dmPaperLength = SHORT(length);
        }
        if (ps >= kPaperStoredDefaulted) {
          dm->dmPaperSize = (lang == 1033 || lang == 4105 || lang == 3084) ? DMPAPER_LETTER : DMPAPER_A4;
        }
      }
      if (dm->dmPaperSize >= kPaperStoredFirst) main->paperIndex = WORD(n + (dm->dmPaperSize - kPaperStoredFirst));
    } else {
      for (WORD pos = 0; pos < kMaxRecords; ++pos) {
        const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(GetModelRecord(MDT_MEDIA_SIZE, pos));
        if (r == nullptr) break;
        if (r->ValueID == WORD(ps)) {
          main->paperIndex = pos;
          break;
        }
      }
    }
    const int i = main->paperIndex;
    if (i >= n || (width > 0 && length > 0)) {
      st.sourceIndex = i;
      return BuildCustomMediaSize(false, width, length, i - n);
    }
    BYTE* rec = reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_SIZE, WORD(i)));
    if (rec == nullptr) return nullptr;
    if (st.sourceIndex == i && !st.sourceIsCustom) return rec;
    ApplyMarginOverride(rec, WORD(dm->dmPaperSize));
    CopyGeometry(rec, false);
    st.sourceIndex = i;
    st.sourceIsCustom = false;
    return rec;
  } catch (...) {
    return nullptr;
  }
}

namespace {

qv::devmode::MediaGeometry GeometryOf(const BYTE* rec) {
  std::array<WORD, 10> v{};
  std::memcpy(v.data(), rec + 24, sizeof v);
  return qv::devmode::MediaGeometry::FromArray(v);
}

}  // namespace

SHORT CPrinterData::GetOrientation(SHORT orientation) {
  try {
    DEVMODEW* dm = GetDevModeW();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    if (dm == nullptr || main == nullptr) return 1;
    return qv::devmode::EffectiveOrientation(dm->dmOrientation, orientation, main->pagesPerSheet,
                                             (main->layoutFlags & 8u) != 0);
  } catch (...) {
    return 1;
  }
}

bool CPrinterData::GetPaperSize(LONG* pcx, LONG* pcy, SHORT orientation) {
  if (pcx == nullptr || pcy == nullptr) return false;
  *pcx = *pcy = 0;
  try {
    CheckResolution();
    DEVMODEW* dm = GetDevModeW();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    const BYTE* rec = GetDestMediaSize();
    if (dm == nullptr || main == nullptr || rec == nullptr) return false;
    const SHORT o = (main->pagesPerSheet > 1 && orientation != 0) ? orientation : dm->dmOrientation;
    const bool rotate = (main->layoutFlags & 8u) != 0;
    const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
    const qv::devmode::PixelPair p = qv::devmode::PaperPixels(GeometryOf(rec), dm->dmPrintQuality, dm->dmYResolution,
                                                              o, dm->dmPaperSize, rotate,
                                                              setup != nullptr ? setup->pdlCode : BYTE(0xFF));
    *pcx = p.x;
    *pcy = p.y;
    return setup != nullptr;
  } catch (...) {
    *pcx = *pcy = 0;
    return false;
  }
}

bool CPrinterData::GetPrintableAreaSize(LONG* pcx, LONG* pcy, SHORT orientation) {
  if (pcx == nullptr || pcy == nullptr) return false;
  *pcx = *pcy = 0;
  try {
    CheckResolution();
    DEVMODEW* dm = GetDevModeW();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    const BYTE* rec = GetDestMediaSize();
    BYTE* base = GetBaseFeatures();
    if (dm == nullptr || main == nullptr || rec == nullptr || base == nullptr) return false;
    const SHORT eff = GetOrientation(orientation);
    const MD_BASE* b = BaseOf(base);
    const qv::devmode::PixelPair p = qv::devmode::PrintableAreaPixels(
        GeometryOf(rec), dm->dmPrintQuality, dm->dmYResolution, eff, b->RefResolution[0], b->RefResolution[1]);
    *pcx = p.x;
    *pcy = p.y;
    return true;
  } catch (...) {
    *pcx = *pcy = 0;
    return false;
  }
}

bool CPrinterData::GetPrintableOffset(LONG* px, LONG* py, SHORT orientation) {
  if (px == nullptr || py == nullptr) return false;
  *px = *py = 0;
  try {
    CheckResolution();
    DEVMODEW* dm = GetDevModeW();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    if (dm == nullptr || main == nullptr) return false;
    const SHORT eff = GetOrientation(orientation);
    const BYTE* rec = GetDestMediaSize();
    const bool modelSize = dm->dmPaperSize != kPaperUser && dm->dmPaperSize < kPaperStoredFirst;
    qv::devmode::PixelPair p;
    if (rec != nullptr && (modelSize || DevState().destIsCustom)) {
      p = qv::devmode::PrintableOffsetPixels(GeometryOf(rec), dm->dmPrintQuality, dm->dmYResolution, eff);
    } else {
      const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
      if (setup == nullptr) return false;
      p = qv::devmode::DefaultOffsetPixels(setup->pdlCode, dm->dmPrintQuality, dm->dmYResolution);
    }
    *px = p.x;
    *py = p.y;
    return true;
  } catch (...) {
    *px = *py = 0;
    return false;
  }
}

BYTE* CPrinterData::GetCurrentMediaType() {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  return main == nullptr ? nullptr : reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_TYPE, main->mediaTypeIndex));
}

BYTE* CPrinterData::GetCurrentMediaSource() {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  return main == nullptr ? nullptr : reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_SOURCE, main->sourceIndex));
}

BYTE* CPrinterData::GetCurrentOutputBin() {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  return main == nullptr ? nullptr : reinterpret_cast<BYTE*>(GetModelRecord(MDT_OUTPUT_BIN, main->outputBinIndex));
}

BYTE* CPrinterData::GetCurrentResolution() {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  return main == nullptr ? nullptr : reinterpret_cast<BYTE*>(GetModelRecord(MDT_RESOLUTION, main->resolutionIndex));
}

BYTE* CPrinterData::FindMediaTypeByValue(WORD value) {
  LONG count = GetModelRecordCount(MDT_MEDIA_TYPE);
  if (count <= 0) return nullptr;
  const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
  if (setup != nullptr && (setup->lockFlags & 2u) != 0) count -= 8;
  for (LONG i = 0; i < count; ++i) {
    auto* r = reinterpret_cast<MD_MEDIA_TYPE*>(GetModelRecord(MDT_MEDIA_TYPE, WORD(i)));
    if (r != nullptr && r->ValueID == value) return reinterpret_cast<BYTE*>(r);
  }
  return nullptr;
}

WORD CPrinterData::FindMediaSizeIndex(WORD paperValue) {
  for (WORD i = 0; i < kMaxRecords; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(GetModelRecord(MDT_MEDIA_SIZE, i));
    if (r == nullptr) break;
    if (r->ValueID == paperValue) return i;
  }
  return 0;
}
