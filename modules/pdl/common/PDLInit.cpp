// CPDLInit: construction, the two machine-wide switches, text conversions, the UTF-8 form of
// names, the special-character test of text runs, and the questions about feature modules.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CApiAccountingFeatureSet.h"
#include "CApiObjects.h"
#include "CApiFontManager.h"
#include "CPDLInit.h"
#include "PdlJobView.h"
#include "byte_sink.h"
#include "draw_records.h"
#include "fonts/TrueTypeTables.h"
#include "module_registry.h"
#include "platform/registry.h"
#include "platform/spooler_confidential.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace {

constexpr char kSharedFilesKey[] = "SOFTWARE\\Zezuzir Adur\\Shared Files";

// Code pages whose texts the job-control layer converts; with any other ANSI code page it keeps
// the low bytes of wide text.
constexpr int kConvertedCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256};

constexpr const char* kClusterFunctions[13] = {
    "OpenCluster",        "GetClusterInformation", "CloseCluster",       "OpenClusterResource",
    "CloseClusterResource", "GetClusterResourceKey", "ClusterRegOpenKey", "ClusterRegQueryValue",
    "ClusterRegCloseKey", "ClusterEnum",           "ClusterOpenEnum",    "ClusterCloseEnum",
    "ClusterResourceControl"};

// A machine-wide switch: a missing value counts as on.
bool SharedSwitch(CApiPrintJob* job, const char* name) {
  DWORD value = 1;
  DWORD size = sizeof value;
  if (!job->ReadRegistryA(HKEY_LOCAL_MACHINE, kSharedFilesKey, name, &value, &size) || size != sizeof value) {
    return true;
  }
  return value != 0;
}

std::size_t WideLength(const WCHAR* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

}  // namespace

CPDLInit::CPDLInit() {
  const UINT acp = GetACP();
  if (std::find(std::begin(kConvertedCodePages), std::end(kConvertedCodePages), static_cast<int>(acp)) !=
      std::end(kConvertedCodePages)) {
    codePage_ = static_cast<int>(acp);
  }
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExW(&version)) {
    server2003_ = version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 2);
    if (version.dwMajorVersion == 5) osFlags_ |= PDLINIT_OS_NT5;
    if (version.dwMajorVersion == 6) osFlags_ |= PDLINIT_OS_NT6;
  }
  if (server2003_) LoadClusterApi();
}

CPDLInit::~CPDLInit() {
  if (ipHelperLibrary_ != nullptr) FreeLibrary(ipHelperLibrary_);
  delete[] mailboxList_;
  if (clusterLibrary_ != nullptr) FreeLibrary(clusterLibrary_);
}

void CPDLInit::LoadClusterApi() {
  HMODULE library = LoadLibraryW(u"ClusApi.dll");
  if (library == nullptr) return;
  for (int i = 0; i < 13; ++i) {
    clusterFunctions_[i] = GetProcAddress(library, kClusterFunctions[i]);
    if (clusterFunctions_[i] == nullptr) {
      std::fill(std::begin(clusterFunctions_), std::end(clusterFunctions_), nullptr);
      FreeLibrary(library);
      return;
    }
  }
  clusterLibrary_ = library;
  using OpenClusterFn = void* (*)(const WCHAR*);
  using CloseClusterFn = BOOL (*)(void*);
  void* cluster = reinterpret_cast<OpenClusterFn>(clusterFunctions_[0])(nullptr);
  if (cluster != nullptr) {
    clusterNode_ = true;
    reinterpret_cast<CloseClusterFn>(clusterFunctions_[2])(cluster);
  }
}

void CPDLInit::Put(CApiPrintJob* job, std::string_view text) {
  CPrintJobSink sink(job);
  sink.Write(text);
}

void CPDLInit::MarkConfidential(CApiPrintJob* job) {
  const JOB_IDENTITY* identity = job != nullptr ? job->GetJobIdentity() : nullptr;
  if (identity != nullptr && identity->hPrinter != nullptr) qv::platform::MarkJobConfidential(identity->hPrinter);
}

void CPDLInit::PutF(CApiPrintJob* job, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  Put(job, std::string_view(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1)));
}

bool CPDLInit::IsBraxolEnabled(CApiPrintJob* job) {
  if (job == nullptr) return false;
  CApiPrinterData* pd = job->GetPrinterData();
  if (pd == nullptr) return false;
  if (pd->IsUniversalDriver()) return pd->GetUniversalVovarizDevice();
  if (!SharedSwitch(job, "IsBraxol")) return false;
  return !qv::pdl::PdlJobView(job).Has("RemoveBraxol");
}

bool CPDLInit::IsUnicodeModel(CApiPrintJob* job) { return job != nullptr && SharedSwitch(job, "IsUnicodeModel"); }

std::string CPDLInit::ToNarrow(const WCHAR* text, bool force) const {
  constexpr std::size_t kMaxBytes = 16384;
  if (text == nullptr) return {};
  const std::size_t length = WideLength(text, kMaxBytes - 1);
  if (force || codePage_ != 0) {
    std::vector<char> out(kMaxBytes);
    const int n = WideCharToMultiByte(static_cast<UINT>(codePage_), 0, text, static_cast<int>(length), out.data(),
                                      static_cast<int>(kMaxBytes - 1), nullptr, nullptr);
    if (n > 0) return std::string(out.data(), static_cast<std::size_t>(n));
    if (length == 0) return {};
  }
  std::string out(length, '\0');
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  return out;
}

std::u16string CPDLInit::ToWide(const char* text, bool force) const {
  constexpr int kMaxChars = 400;
  if (text == nullptr) return {};
  const std::size_t length = std::strlen(text);
  if (force || codePage_ != 0) {
    WCHAR out[kMaxChars];
    const int n = MultiByteToWideChar(static_cast<UINT>(codePage_), 0, text, static_cast<int>(length), out,
                                      kMaxChars - 1);
    if (n > 0) return std::u16string(out, static_cast<std::size_t>(n));
    if (length == 0) return {};
  }
  std::u16string out;
  for (std::size_t i = 0; i < length && i < kMaxChars - 1; ++i) out.push_back(static_cast<unsigned char>(text[i]));
  return out;
}

std::string CPDLInit::ToNarrowCP(const WCHAR* text, UINT codePage) {
  constexpr std::size_t kMax = 4092;
  if (text == nullptr) return {};
  const std::size_t length = WideLength(text, kMax);
  if (length == 0) return {};
  // UTF-8 takes up to three bytes for a character of the basic plane.
  std::vector<char> out(kMax * 3);
  const int n = WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  if (n > 0) return std::string(out.data(), static_cast<std::size_t>(n));
  std::string low(length, '\0');
  for (std::size_t i = 0; i < length; ++i) low[i] = static_cast<char>(text[i] & 0xFF);
  return low;
}

std::u16string CPDLInit::ToWideCP(const char* text, UINT codePage) {
  constexpr std::size_t kMax = 4092;
  if (text == nullptr) return {};
  const std::size_t length = std::min(std::strlen(text), kMax);
  if (length == 0) return {};
  std::vector<WCHAR> out(kMax);
  const int n = MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), out.data(), static_cast<int>(kMax));
  if (n > 0) return std::u16string(out.data(), static_cast<std::size_t>(n));
  std::u16string wide;
  for (std::size_t i = 0; i < length; ++i) wide.push_back(static_cast<unsigned char>(text[i]));
  return wide;
}

std::string CPDLInit::MakeUnicodeName(const char* text, CApiPrintJob* job) const {
  const std::u16string wide = ToWideCP(text, CP_ACP);
  std::string name = ToNarrowCP(wide.c_str(), CP_UTF8);
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (pd != nullptr && pd->GetPlatform() == PLATFORM_WIN9X && GetVersionExW(&version) && version.dwMinorVersion == 0) {
    std::erase_if(name, [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return b < 32 || b > 127;
    });
    if (name.empty()) name = "No JobName";
  }
  return name;
}

bool CPDLInit::HasEudcCharacters(const DRAW_TEXTOUT* p) const {
  if (p == nullptr || p->pFont == nullptr || p->pText == nullptr || p->cChars <= 0) return false;
  const FONT_RECORD* record = p->pFont->GetFontRecord();
  if (record == nullptr) return false;
  const DWORD flags = record->flFlags;
  if (flags & FONT_RECORD_DEVICE) return false;
  const auto any = [&](auto&& test) {
    for (LONG i = 0; i < p->cChars; ++i) {
      if (test(static_cast<unsigned>(p->pText[i]))) return true;
    }
    return false;
  };
  if ((flags & FONT_RECORD_GLYPH_INDICES) != 0 && (flags & FONT_RECORD_SIM_ITALIC) == 0) {
    CApiFontManager* fm = p->pFont->GetFontManager();
    if (fm == nullptr) return false;
    const DWORD size = fm->GetFontData(qv::fonts::kTagMaxp, 0, nullptr, 0);
    if (size == 0 || size == 0xFFFFFFFFu || size < 6 || size > 0x10000) return false;
    std::vector<BYTE> maxp(size);
    if (fm->GetFontData(qv::fonts::kTagMaxp, 0, maxp.data(), size) != size) return false;
    const unsigned glyphs = (unsigned{maxp[4]} << 8) | maxp[5];
    return any([&](unsigned code) { return code >= glyphs; });
  }
  unsigned first = 0, last = 0;
  switch (record->bCharSet) {
    case 128: first = 0xE000, last = 0xE757; break;
    case 129: first = 0xE000, last = 0xE0BB; break;
    case 134: first = 0xE000, last = 0xEDE7; break;
    case 136: first = 0xE000, last = 0xF848; break;
    default: return false;
  }
  return any([&](unsigned code) { return code >= first && code <= last; });
}

bool CPDLInit::FindFeatureModule(CApiPrintJob* job, const char* fileName) const {
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  if (pd == nullptr || fileName == nullptr) return false;
  for (int n = 2;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "FeatureSet%d", n);
    MODULE_REGISTRY_ENTRY entry{};
    if (!pd->GetModuleRegistryEntry(name, &entry)) return false;
    if (std::strncmp(entry.szEngineFile, fileName, sizeof entry.szEngineFile) == 0 &&
        std::strlen(fileName) < sizeof entry.szEngineFile) {
      return true;
    }
  }
}

bool CPDLInit::AskAccountingFeatureSet(CApiPrintJob* job) const {
  FEATURESET_LIST* sets = job != nullptr ? job->GetFeatureSets() : nullptr;
  if (sets == nullptr || sets->ppSets == nullptr || sets->count <= 1) return false;
  for (DWORD i = 0; i < sets->count; ++i) {
    CApiCommonFeatureSet* set = sets->ppSets[i];
    if (set == nullptr || !set->IsKind(FEATURESET_KIND_ACCOUNTING)) continue;
    return (static_cast<CApiAccountingFeatureSet*>(set)->EndOfJob(job) & 0xFF) != 0;
  }
  return false;
}
