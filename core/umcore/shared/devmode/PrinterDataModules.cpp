// The printer-data object's module records: reading and binding the modules' collections,
// dropping sections of modules that are gone, the first-time set-up, the rebuild after a driver
// upgrade and the small jobs done on those occasions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "devmode/BaseFeatures.h"
#include "devmode/DeferredPdlCollection.h"
#include "devmode/DefaultMainSection.h"
#include "devmode/DevModeMerge.h"
#include "devmode/InstalledModules.h"
#include "devmode/PaperGeometry.h"
#include "devmode/PrinterDataHelpers.h"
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
#include "printerdata/CPrinterData.h"
#include "private_section.h"

using qv::devmode::BaseFeature;
using qv::devmode::HasBaseFeature;
using qv::devmode::PrinterDataState;
using namespace qv::devmode::detail;

namespace {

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
    // The three lists are taken from one listing of the printer's values, made under the
    // registry lock: an upgrade elsewhere cannot clear records between two of them, and the
    // libraries are bound without the lock held. The listing is made again after an upgrade
    // here has rewritten the records; without one, each record is read from the store.
    qv::modules::ModuleRecordSnapshot snapshot;
    auto list = [&] {
      qv::modules::ModuleRegistryLock registry;
      return EnsureHandle() && snapshot.Read(m_hPrinter);
    };
    bool listed = list();
    auto record = [&](const std::string& name, MODULE_REGISTRY_ENTRY* e) {
      if (!listed) return GetModuleRegistryEntry(name.c_str(), e);
      return snapshot.Record(name.c_str(), e);
    };

    // The module's collection, given the store and its record number; null when the record's
    // library, its export or its collection is missing.
    auto collectionOf = [this, &st](const std::string& path, const std::string& cls,
                                    DWORD n) -> CApiCtrlSetCollection* {
      HMODULE h = ModuleLibraryCache::Load(path.c_str());
      if (h == nullptr) return nullptr;
      auto getClass = reinterpret_cast<PFN_GETCLASS>(GetProcAddress(h, "GetClass"));
      if (getClass == nullptr) return nullptr;
      st.libraries.push_back(h);
      std::unique_ptr<CApiCtrlSetCollection> c(LoadPlugInControlSet(getClass, cls.c_str()));
      if (!c) return nullptr;
      c->SetPrinterData(this);
      c->SetModuleIndex(static_cast<int>(n));
      return c.release();
    };
    // 0: bound or skipped; -1: the list could not take it.
    auto bind = [&](const char* file, const char* cls, DWORD n) -> int {
      // A file name from printer data names a file inside the driver directory only.
      if (!qv::modules::IsPlainModuleFileName(file)) return 0;
      std::unique_ptr<CApiCtrlSetCollection> c(collectionOf(dir + file, cls, n));
      if (!c) return 0;
      st.collections.push_back(std::move(c));
      return 0;
    };
    // An output module of another language than the printer's is bound when it is needed
    // (CDeferredPdlCollection). Its file is not looked for now: a record whose module is
    // missing answers nothing then, as a skipped record does.
    auto defer = [&](const char* file, const char* cls, BYTE language, DWORD n) {
      if (!qv::modules::IsPlainModuleFileName(file)) return;
      const std::string path = dir + file;
      st.collections.push_back(std::make_unique<CDeferredPdlCollection>(
          [collectionOf, path, cls = std::string(cls), n] { return collectionOf(path, cls, n); }, language, n));
    };

    int upgrades = 0;
    for (DWORD n = 1; n < kMaxRecords; ++n) {
      const std::string name = qv::modules::ModuleValueName(MODULE_KIND_FEATURESET, n);
      MODULE_REGISTRY_ENTRY e{};
      if (!record(name, &e)) break;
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
          listed = list();
          std::memset(&e, 0, sizeof e);
          readAgain = record(name, &e);
          if (!readAgain) break;
        }
        if (e.cbSize == 0) break;  // record 1 is gone after the upgrade
      }
      if ((e.dwFlags & MODULE_FLAG_LOAD) == 0 || e.szUIFile[0] == 0) continue;
      if (bind(FieldText(e.szUIFile).c_str(), FieldText(e.szUIClass).c_str(), n) < 0) return false;
    }

    // The printer's language, when its setup block is already read (reading it here could
    // verify it, which binds the collections); without it every output module is bound.
    const PRINTER_SETUP_BLOCK* setup =
        m_setup.empty() ? nullptr : reinterpret_cast<const PRINTER_SETUP_BLOCK*>(m_setup.data());
    bool languageBound = false;
    for (DWORD n = 1; n < kMaxRecords; ++n) {
      MODULE_REGISTRY_ENTRY e{};
      if (!record(qv::modules::ModuleValueName(MODULE_KIND_PDL, n), &e)) break;
      if ((e.dwFlags & MODULE_FLAG_LOAD) == 0 || e.szUIFile[0] == 0) continue;
      const BYTE language = static_cast<BYTE>(e.dwFlags & 0xFF);
      if (setup == nullptr || (!languageBound && language == setup->pdlCode)) {
        // The first record of the language is the one FindPdlRecordIndex answers.
        if (setup != nullptr) languageBound = true;
        bind(FieldText(e.szUIFile).c_str(), FieldText(e.szUIClass).c_str(), n);
      } else {
        defer(FieldText(e.szUIFile).c_str(), FieldText(e.szUIClass).c_str(), language, n);
      }
    }

    for (DWORD n = 1; n < kMaxRecords; ++n) {
      MODULE_REGISTRY_ENTRY e{};
      if (!record(qv::modules::ModuleValueName(MODULE_KIND_RENDER, n), &e)) break;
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
    const bool ok = NotifyCollections(1);
    // Binding the public DEVMODE, a collection may replace a paper the model lacks (an A3 page
    // on a printer without A3 prints on its default paper): the main section's copy of the
    // paper's geometry, which the device reports to GDI as the page, is made to follow, or the
    // page would keep the area of the paper the merged section came with.
    GetSourceMediaSize();
    return ok;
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
  // Other jobs read the records meanwhile: they wait until the list is whole again.
  qv::modules::ModuleRegistryLock lock;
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

