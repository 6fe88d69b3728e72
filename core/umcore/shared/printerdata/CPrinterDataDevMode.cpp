// The printer-data object's DEVMODE life cycle: load, default from the model, repair, merge,
// spooler copies and snapshot. The byte-level rules live in devmode/; this file feeds them the
// printer's facts. Module records are in devmode/PrinterDataModules.cpp, paper selection in
// devmode/PrinterDataPaper.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CPrinterData.h"
#include "constraint/CDMConstraint.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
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
#include "platform/store.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/version.h"
#include "printer_setup.h"
#include "private_section.h"

using qv::devmode::BaseFeature;
using qv::devmode::HasBaseFeature;
using qv::devmode::PrinterDataState;
using namespace qv::devmode::detail;

namespace qv::devmode {
void PrinterDataStateDeleter::operator()(PrinterDataState* p) const { std::default_delete<PrinterDataState>()(p); }
}  // namespace qv::devmode

namespace {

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
  pub.colorPrinter = HasBaseFeature(base, "ColorPrinter");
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

  const SHORT paper = IsLetterLanguage(pub.systemDefaultLanguage) ? DMPAPER_LETTER : DMPAPER_A4;
  qv::devmode::MainSectionModel model;
  qv::devmode::MainSectionContext ctx;
  if (!qv::devmode::GatherMainSectionInputs(*this, setup, paper, model, ctx)) return {};

  return qv::devmode::BuildDefaultDevMode(pub, model, setup, ctx, qv::devmode::DefaultModuleSections());
}

// Everything besides the store that the default DEVMODE is made from: the printer's names, how
// this object was opened, the model image, the languages, the system's version and code page,
// and where the process's store and driver files are. Empty when the object is in a state
// whose defaults are not kept (a universal driver's chosen model).
std::string CPrinterData::DefaultDevModeKey() {
  if (m_bUniversal || m_bUniversalInstalled || !m_universalModelFile.empty() || !EnsureModel()) return {};
  std::string key = "default DEVMODE";
  auto add = [&key](const void* p, size_t n) {
    const DWORD size = static_cast<DWORD>(n);
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(static_cast<const char*>(p), n);
  };
  auto text = [&add](const std::u16string& s) { add(s.data(), s.size() * sizeof(char16_t)); };
  auto word = [&add](DWORD v) { add(&v, sizeof v); };
  text(m_printerName);
  text(m_fullPrinterName);
  text(m_serverPrinterName);
  text(m_driverName);
  text(m_driverDirectory);
  text(m_modelDataFile);
  word(m_dwAccess);
  word(m_dwPlatform);
  word(m_dwResourceLanguage);
  // Asking for all access only decides whether a refused open marks the object read-only;
  // one that is read-only already opens alike either way (writes are the user's to make or not).
  word((m_bUseAllAccess && !m_bLimitedAccess ? 1u : 0u) | (m_bAllowSave ? 2u : 0u) | (m_bLimitedAccess ? 4u : 0u) |
       (m_bShared ? 8u : 0u) | (m_bFlag ? 16u : 0u) | (m_bSecondFlag ? 32u : 0u) |
       (m_bWindows2003OrLater ? 64u : 0u) | (m_hPrinter == nullptr ? 128u : 0u) |
       (m_bApplicationDevMode ? 256u : 0u));
  word(m_optionFlagA | (DWORD(m_optionFlagB) << 8));
  word(GetSystemLanguage());
  word(GetUserLanguage());
  word(GetUserDefaultLCID());
  word(GetSystemDefaultLCID());
  word(GetACP());
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof(v);
  GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&v));
  word(v.dwMajorVersion);
  word(v.dwMinorVersion);
  word(v.dwBuildNumber);
  word(v.dwPlatformId);
  word(v.wServicePackMajor);
  WCHAR user[257] = {};
  DWORD userSize = 257;
  if (GetUserNameW(user, &userSize)) text(std::u16string(user));
  const std::string store = qv::platform::StoreFile();
  add(store.data(), store.size());
  add(m_modelImage.data(), m_modelImage.size());
  return key;
}

DEVMODEW* CPrinterData::CreateDefaultDevMode() {
  try {
    if (DEVMODEW* dm = AsDevMode(m_devModeW); dm != nullptr && dm->dmSize != 0) return dm;
    // Made once while nothing it is made from changes: the print host, the printer interface
    // and the job each ask for it with a printer data object of their own.
    const qv::platform::StoreStamp before = qv::platform::CurrentStoreStamp();
    const std::string key = before.valid ? DefaultDevModeKey() : std::string();
    if (!key.empty()) {
      std::vector<BYTE> kept;
      // The bytes, then whether making them marked the DEVMODE changed (the collections hear of
      // it at the next check), as the object that made them was left.
      if (qv::platform::FindStoreDerived(key, before, kept) && kept.size() > sizeof(DEVMODEW)) {
        const bool changed = kept.back() != 0;
        kept.pop_back();
        ForgetDevMode();
        m_devModeW = std::move(kept);
        if (changed) m_bChanged = true;
        return AsDevMode(m_devModeW);
      }
    }
    const bool changedBefore = m_bChanged;
    std::vector<BYTE> bytes = BuildDefaultDevModeBytes();
    ForgetDevMode();
    if (bytes.empty()) return nullptr;
    m_devModeW = std::move(bytes);
    // The collections check the sections and add those of their own modules.
    VerifyPrivateDevModeData();
    // The defaults are what the constraint rules make of them, so that their first trip through
    // a ticket (which ends with the same rules) changes nothing.
    if (DEVMODEW* dm = AsDevMode(m_devModeW)) CDMConstraint(this).ResolveDevMode(dm);
    // Kept only when making it wrote nothing: a check that stored something (a rebuilt module
    // record, a first list) has to run again for the next object, which finds a changed store.
    // An object whose DEVMODE was already marked changed would pass that mark on: not kept.
    if (!key.empty() && !changedBefore && AsDevMode(m_devModeW) != nullptr &&
        qv::platform::CurrentStoreStamp() == before) {
      std::vector<BYTE> kept = m_devModeW;
      kept.push_back(m_bChanged ? 1 : 0);
      qv::platform::PutStoreDerived(key, before, std::move(kept));
    }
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
    st.devModeRepaired = false;
    if (!EnsureHandle()) return false;
    if (GetBaseFeatures() == nullptr) return false;
    std::vector<BYTE> info;
    if (!ReadPrinterInfo2(info)) return false;
    m_bApplicationDevMode = false;
    if (PRINTER_SETUP_BLOCK* setup = GetPrinterSetup()) {
      setup->lockFlags |= 1u << 20;
      setup->lockFlags &= ~(1u << 12);
      // Profile association (bit 11): the running application's linked profile is its default.
      if ((setup->lockFlags & (1u << 11)) != 0) LoadApplicationDevMode();
    }
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (!m_bApplicationDevMode && pi->pDevMode != nullptr) {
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
    if (!st.privateAreaEmpty) {
      st.devModeRepaired = FixDevMode();
      return st.devModeRepaired;
    }
    if (IsPrinterDataReadOnly()) {
      ForgetDevMode();
      return false;
    }
    if (!FixDevMode()) return false;
    st.privateAreaEmpty = false;
    st.devModeRepaired = true;
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::LoadApplicationDevMode() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string lower(path);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  // The shell and the photo gallery show previews of every printer: they take its own default.
  if (lower.find("explorer.exe") != std::string::npos || lower.find("windowsphotogallery.exe") != std::string::npos) {
    return false;
  }
  if (!FindApplicationProfile(lower.c_str())) {
    if (PRINTER_SETUP_BLOCK* setup = GetPrinterSetup()) setup->lockFlags &= ~(1u << 12);
    return false;
  }
  char value[40];
  std::snprintf(value, sizeof(value), "QVP_%04u_Default DevMode", unsigned(m_appProfileNumber));
  if (!LoadDevModeFromValue(value)) {
    // A link to a profile whose DEVMODE is gone: the printer's own default is taken.
    ForgetDevMode();
    return false;
  }
  DEVMODEW* dm = AsDevMode(m_devModeW);
  if (dm == nullptr) return false;
  m_bApplicationDevMode = true;
  ApplyTrueTypeRule(dm, m_devModeW.size());
  if (qv::Utf8FromU16(m_driverName).find("Universal") != std::string::npos && !GetUniversalVovarizDevice() &&
      (dm->dmTTOption == DMTT_DOWNLOAD || dm->dmTTOption == DMTT_DOWNLOAD_OUTLINE)) {
    dm->dmTTOption = DMTT_BITMAP;
  }
  // A profile may keep its output bin as a value id; the model's index is what the job needs.
  ResolveStoredOutputBin(dm);
  m_outputBins.clear();
  m_pMainSection = nullptr;
  return true;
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

bool CPrinterData::IsDevModeRepaired() { return DevState().devModeRepaired; }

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
    if (pDevModeW == nullptr) {
      ForgetDevMode();
      return true;
    }
    // Every setting of the job is read from the main section in place: a DEVMODE without a
    // whole one (cut short, or running past its private area) is refused and the current
    // DEVMODE stays as it was.
    if (pDevModeW->dmSize < offsetof(DEVMODEW, dmFields) || pDevModeW->dmSize > sizeof(DEVMODEW) ||
        FindMainPrivateSection(const_cast<DEVMODEW*>(pDevModeW)) == nullptr) {
      return false;
    }
    if (!SetCurrentDevModeW(pDevModeW)) return false;
    ApplyTrueTypeRule(AsDevMode(m_devModeW), m_devModeW.size());
    CheckResolution();
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::SetPrivateData(const BYTE* pBytes, DWORD cb) {
  try {
    DEVMODEW* dm = AsDevMode(m_devModeW);
    if (dm == nullptr || (pBytes == nullptr && cb != 0) || cb > 0xFFFF) return false;
    if (dm->dmDriverExtra >= cb) {
      std::memcpy(m_devModeW.data() + dm->dmSize, pBytes, cb);
      dm->dmDriverExtra = WORD(cb);
    } else {
      std::vector<BYTE> grown(std::max<size_t>(size_t(dm->dmSize) + cb, sizeof(DEVMODEW)), 0);
      std::memcpy(grown.data(), m_devModeW.data(), dm->dmSize);
      std::memcpy(grown.data() + dm->dmSize, pBytes, cb);
      reinterpret_cast<DEVMODEW*>(grown.data())->dmDriverExtra = WORD(cb);
      m_devModeW = std::move(grown);
    }
    m_pMainSection = nullptr;
    m_devModeA.clear();
    VerifyPrivateDevModeData();
    GetMainPrivateData();
    return true;
  } catch (...) {
    return false;
  }
}

// An application that asks for monochrome through the public DEVMODE gets black and white;
// the DEVMODE's colour then says what the private colour mode is.
void CPrinterData::ApplyApplicationColor(const std::vector<BYTE>& in) {
  DEVMODEW* dm = AsDevMode(m_devModeW);
  MAIN_PRIVATE_DATA* main = dm != nullptr ? MainOf(dm) : nullptr;
  if (main == nullptr) return;
  constexpr size_t kColorEnd = offsetof(DEVMODEW, dmColor) + sizeof(SHORT);
  const auto* app = in.size() >= kColorEnd ? reinterpret_cast<const DEVMODEW*>(in.data()) : nullptr;
  if (app != nullptr && app->dmSize >= kColorEnd && (app->dmFields & DM_COLOR) != 0 &&
      app->dmColor == DMCOLOR_MONOCHROME) {
    main->colorMode = static_cast<WORD>((main->colorMode & ~7u) | 2u);
  }
  dm->dmColor = (main->colorMode & 7u) == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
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
    // The caller's DEVMODE is copied once it is known to lie within its bytes; the rules below
    // change the copy, never the caller's buffer.
    std::vector<BYTE> in;
    hooks.afterMerge = [this, &in]() {
      m_pMainSection = nullptr;
      m_devModeA.clear();
      ApplyApplicationColor(in);
      CheckResolution();
      DevModeChanged();
    };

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

void CPrinterData::RebuildDevModeA() {
  if (m_devModeA.empty()) return;
  std::vector<BYTE> a = ConvertWToA(AsDevMode(m_devModeW));
  if (a.size() == m_devModeA.size()) {
    std::memcpy(m_devModeA.data(), a.data(), a.size());
  } else {
    m_devModeA = std::move(a);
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
