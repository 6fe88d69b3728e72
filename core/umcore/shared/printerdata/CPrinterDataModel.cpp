// Model records in the printer data: finding and compiling the model description, lookups by
// type and index with the regional paper sizes, counts, cached getters, printer-language
// commands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CPrinterData.h"
#include "ModelData.h"
#include "ModelFileCheck.h"
#include "ModelFileIo.h"
#include "ModelRecords.h"
#include "module_registry.h"
#include "platform/spooler.h"

namespace {

constexpr WORD kRegionalSizeStringId = 1995;
constexpr SHORT kRecordTypes = 23;  // types 0 to 22 have first-record entries
constexpr size_t kMaxModelFile = 64u << 20;
constexpr size_t kUniversalTextChars = 261;  // a universal text value and its terminator

std::string NarrowBytes(const WCHAR* s) {
  std::string out;
  if (s == nullptr) return out;
  for (; *s != 0; ++s) out.push_back(static_cast<char>(*s & 0xFF));
  return out;
}

// The regional size a user language shows, 0 for languages that show none.
WORD RegionalValueFor(WORD lang) {
  switch (lang) {
    case 0x080A: return 289;
    case 0x200A: case 0x300A: return 288;
    case 0x2C0A: case 0x100A: case 0x0416: return 290;
    default: return 0;
  }
}

const MODEL_RECORD_HEADER* Header(const std::vector<BYTE>& image, DWORD offset) {
  return reinterpret_cast<const MODEL_RECORD_HEADER*>(image.data() + offset);
}

}  // namespace

bool CPrinterData::LoadModelData() {
  m_modelImage.clear();
  m_recordsByType.assign(kRecordTypes, {});
  m_bModelLoaded = false;
  m_pBaseFeatures = m_pMemSize = m_pMaxRamSize = m_pCommandOrder = nullptr;
  m_regionalPosition = -1;
  m_regionalCount = 0;

  DWORD needed = 0;
  GetPrinterDriverInfo(2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> info(needed);
  if (!GetPrinterDriverInfo(2, info.data(), needed, &needed)) return false;
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  const std::string dataFile = NarrowBytes(di->pDataFile);
  std::string file = m_universalModelFile.empty() ? dataFile : NarrowBytes(m_universalModelFile.c_str());
  if (GetUniversalDriverInstalled()) {
    file = IsRemotePrinter() ? RemoteUniversalModelFile(file) : LocalUniversalModelFile(file);
  }
  if (file.empty()) return false;
  if (file.back() == 's' || file.back() == 'S') {
    file.back() = 'x';
    // A failed compile leaves any older MDX in place; the open below decides.
    CModelData().UpdateModelData(NarrowBytes(di->pDriverPath).c_str(), dataFile.c_str(), file.c_str());
  }
  // A damaged file is rebuilt from the model text beside it, or refused with its name reported;
  // only a file that cannot be read sends the load on to the ".MDF" name.
  std::vector<BYTE> bytes;
  std::string why;
  const qv::umcore::ModelPath library = qv::umcore::ModelPathOf(NarrowBytes(di->pDriverPath).c_str());
  using qv::umcore::ModelFileRead;
  ModelFileRead read = qv::umcore::ReadCheckedModelFile(qv::umcore::ModelPathOf(file.c_str()), library, kMaxModelFile,
                                                        bytes, why);
  if (read == ModelFileRead::Unreadable && (file.back() == 'x' || file.back() == 'X')) {
    file.back() = 'f';
    read = qv::umcore::ReadCheckedModelFile(qv::umcore::ModelPathOf(file.c_str()), library, kMaxModelFile, bytes, why);
  }
  if (read != ModelFileRead::Sound) return false;
  m_modelDataFile.assign(file.begin(), file.end());
  const size_t start = ModelRecordStart(bytes);
  if (bytes.size() < start) return false;
  m_modelImage.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());

  // A damaged record ends the load; a size that would run past the image counts as damage.
  DWORD offset = 0;
  const size_t size = m_modelImage.size();
  while (offset < size) {
    if (size - offset < sizeof(MODEL_RECORD_HEADER)) return false;
    const MODEL_RECORD_HEADER* h = Header(m_modelImage, offset);
    if (h->dwTag != MODEL_RECORD_TAG || h->dwSize < sizeof(MODEL_RECORD_HEADER) || h->dwSize > size - offset) {
      return false;
    }
    if (h->wType >= 0 && h->wType < kRecordTypes) m_recordsByType[h->wType].push_back(offset);
    offset += h->dwSize;
  }
  m_bModelLoaded = true;
  return true;
}

std::string CPrinterData::RemoteUniversalModelFile(const std::string& current) {
  // The server's stored path names its own driver directory: the file of that name in this
  // client's driver directory is meant.
  const std::u16string stored = ReadUniversalText("UniversalMDXFile");
  std::string file = current;
  if (!stored.empty()) {
    const size_t slash = stored.rfind(u'\\');
    m_universalModelFile = m_driverDirectory + (slash == std::u16string::npos ? stored : stored.substr(slash + 1));
    file = NarrowBytes(m_universalModelFile.c_str());
  }
  FILETIME time{};
  if (qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(file.c_str()), time)) return file;
  // Not there: the client's own copy of the device's model, else the family's default. A bare
  // default name (the list is missing) names no file here and counts as not found.
  char model[kUniversalTextChars] = {};
  GetUniversalModelName(model);
  const char* client = GetUniversalClientModelDataFile(model);
  if (client != nullptr && std::strchr(client, '/') != nullptr) return client;
  return NarrowBytes(GetDefaultUniversalMDXFile());
}

std::string CPrinterData::LocalUniversalModelFile(const std::string& current) {
  // A fresh object takes the model the printer was last switched to, by this process or
  // another; one that switched, or fell back to the driver's own file, keeps its choice.
  if (!m_universalModelFile.empty()) return current;
  const std::u16string stored = ReadUniversalText("UniversalMDXFile");
  if (stored.empty()) return current;
  m_universalModelFile = stored;
  const std::string file = NarrowBytes(m_universalModelFile.c_str());
  FILETIME time{};
  if (qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(file.c_str()), time)) return file;
  // Gone: the family's default, remembered as the printer's model from now on.
  const std::string fallback = NarrowBytes(GetDefaultUniversalMDXFile());
  WriteUniversalText("UniversalMDXFile", m_universalModelFile);
  return fallback;
}

bool CPrinterData::EnsureModel() { return m_bModelLoaded || LoadModelData(); }

MODEL_RECORD_HEADER* CPrinterData::GetModelRecord(WORD type, WORD index) {
  if (!EnsureModel()) return nullptr;
  if (type == MDT_MEDIA_SIZE) return reinterpret_cast<MODEL_RECORD_HEADER*>(MediaSizeRecord(index));
  if (type < kRecordTypes) {
    // The walk starts at the type's record with index 0; a type without one has no records.
    const std::vector<DWORD>& list = m_recordsByType[type];
    bool started = false;
    for (DWORD off : list) {
      const MODEL_RECORD_HEADER* h = Header(m_modelImage, off);
      if (!started && h->wIndex == 0) started = true;
      if (started && h->wIndex == static_cast<SHORT>(index)) {
        return reinterpret_cast<MODEL_RECORD_HEADER*>(m_modelImage.data() + off);
      }
    }
    return nullptr;
  }
  DWORD offset = 0;
  while (offset < m_modelImage.size()) {
    auto* h = reinterpret_cast<MODEL_RECORD_HEADER*>(m_modelImage.data() + offset);
    if (h->wType == static_cast<SHORT>(type) && h->wIndex == static_cast<SHORT>(index)) return h;
    offset += h->dwSize;
  }
  return nullptr;
}

void CPrinterData::CountRegionalSizes() {
  m_regionalPosition = -1;
  m_regionalCount = 0;
  int position = 0;
  for (DWORD off : m_recordsByType[MDT_MEDIA_SIZE]) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(m_modelImage.data() + off);
    if (r->hdr.dwSize < sizeof(MD_MEDIA_SIZE)) continue;
    if (r->StringID == kRegionalSizeStringId) {
      if (m_regionalCount == 0) m_regionalPosition = position;
      ++m_regionalCount;
    }
    ++position;
  }
  if (m_regionalCount == 0) m_regionalPosition = position;
}

BYTE* CPrinterData::MediaSizeRecord(WORD position) {
  if (m_regionalPosition == -1 || m_regionalCount == 0) CountRegionalSizes();
  const int n = position;
  const WORD regionalValue = RegionalValueFor(GetUserLanguage());
  for (DWORD off : m_recordsByType[MDT_MEDIA_SIZE]) {
    auto* r = reinterpret_cast<MD_MEDIA_SIZE*>(m_modelImage.data() + off);
    if (r->hdr.dwSize < sizeof(MD_MEDIA_SIZE)) continue;
    const int idx = r->hdr.wIndex;
    if (n < m_regionalPosition) {
      if (idx == n) return reinterpret_cast<BYTE*>(r);
    } else if (n == m_regionalPosition) {
      if (regionalValue != 0) {
        if (idx >= n && r->ValueID == regionalValue) return reinterpret_cast<BYTE*>(r);
      } else if (idx == n + m_regionalCount) {
        return reinterpret_cast<BYTE*>(r);
      }
    } else if (idx > m_regionalPosition && r->StringID != kRegionalSizeStringId && idx >= n) {
      return reinterpret_cast<BYTE*>(r);
    }
  }
  return nullptr;
}

LONG CPrinterData::GetModelRecordCount(WORD type) {
  if (!EnsureModel()) return 0;
  if (type >= kRecordTypes) {
    LONG count = 0;
    for (DWORD offset = 0; offset < m_modelImage.size();) {
      const MODEL_RECORD_HEADER* h = Header(m_modelImage, offset);
      if (h->wType == static_cast<SHORT>(type)) {
        ++count;
      } else if (count > 0) {
        break;
      }
      offset += h->dwSize;
    }
    return count;
  }
  // The records of a type lie back to back: count the run that starts at the first one.
  const std::vector<DWORD>& list = m_recordsByType[type];
  LONG count = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0 && list[i] != list[i - 1] + Header(m_modelImage, list[i - 1])->dwSize) break;
    ++count;
  }
  if (type == MDT_MEDIA_SIZE) {
    CountRegionalSizes();
    if (m_regionalCount > 0) {
      return count - m_regionalCount + (RegionalValueFor(GetUserLanguage()) != 0 ? 1 : 0);
    }
  }
  return count;
}

BYTE* CPrinterData::GetBaseFeatures() {
  if (m_pBaseFeatures == nullptr) m_pBaseFeatures = reinterpret_cast<BYTE*>(GetModelRecord(MDT_BASE_FEATURES, 0));
  return m_pBaseFeatures;
}

BYTE* CPrinterData::GetMemSizeRecord() {
  if (m_pMemSize == nullptr) m_pMemSize = reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEM_SIZE, 0));
  return m_pMemSize;
}

BYTE* CPrinterData::GetMaxRamSizeRecord() {
  if (m_pMaxRamSize == nullptr) m_pMaxRamSize = reinterpret_cast<BYTE*>(GetModelRecord(MDT_MAX_RAM_SIZE, 0));
  return m_pMaxRamSize;
}

BYTE* CPrinterData::GetCommandOrderRecord() {
  if (m_pCommandOrder == nullptr) m_pCommandOrder = reinterpret_cast<BYTE*>(GetModelRecord(MDT_COMMAND_ORDER, 0));
  return m_pCommandOrder;
}

int CPrinterData::GetPdlCommand(WORD pdl, WORD group, DWORD id, DWORD* pValue, char* pText) {
  for (WORD i = 0;; ++i) {
    auto* h = GetModelRecord(MDT_PDL_COMMAND, i);
    if (h == nullptr) return 0;
    if (h->dwSize < sizeof(MD_PDL_COMMAND)) continue;
    const auto* r = reinterpret_cast<const MD_PDL_COMMAND*>(h);
    if (r->PdlID != pdl || r->TypeID != group) continue;
    const BYTE* base = reinterpret_cast<const BYTE*>(r);
    const size_t entriesEnd = sizeof(MD_PDL_COMMAND) + size_t{r->wCount} * sizeof(MD_PDL_COMMAND_ENTRY);
    if (entriesEnd > h->dwSize) return 0;
    for (WORD e = 0; e < r->wCount; ++e) {
      MD_PDL_COMMAND_ENTRY entry;
      std::memcpy(&entry, base + sizeof(MD_PDL_COMMAND) + e * sizeof(entry), sizeof(entry));
      if (entry.dwCommand != id) continue;
      const DWORD v = entry.dwValue & ~MD_PDL_COMMAND_TEXT;
      if ((entry.dwValue & MD_PDL_COMMAND_TEXT) == 0) {
        if (pValue != nullptr) *pValue = v;
        return 1;
      }
      if (pText != nullptr) {
        // The text must end inside its record.
        const void* end = v < h->dwSize ? std::memchr(base + v, 0, h->dwSize - v) : nullptr;
        if (end == nullptr) return 0;
        std::memcpy(pText, base + v, static_cast<const BYTE*>(end) - (base + v) + 1);
      }
      return 2;
    }
    return 0;
  }
}

BYTE CPrinterData::FindInstalledPdl(BYTE* pModuleNumber) {
  constexpr BYTE kPdlKindNone = 11;
  const auto* base = reinterpret_cast<const MD_BASE*>(GetBaseFeatures());
  if (base == nullptr || base->hdr.dwSize < sizeof(MD_BASE)) return kPdlKindNone;
  // The model's languages follow the fixed part; a count that runs past the record is cut.
  const size_t room = (base->hdr.dwSize - sizeof(MD_BASE)) / sizeof(WORD);
  const size_t count = std::min<size_t>(base->wPdlCount, room);
  const bool hasDefault = (base->dwFlags[4] & (1u << 21)) != 0;  // the DefaultPDL switch
  const BYTE* ids = reinterpret_cast<const BYTE*>(base) + sizeof(MD_BASE);
  bool seen = false;
  for (size_t i = 0; i < count; ++i) {
    WORD language;
    std::memcpy(&language, ids + i * sizeof(WORD), sizeof(language));
    for (DWORD n = 1;; ++n) {
      char name[16];
      std::snprintf(name, sizeof(name), "PDL%u", n);
      MODULE_REGISTRY_ENTRY entry{};
      if (!GetModuleRegistryEntry(name, &entry)) break;
      if ((entry.dwFlags & MODULE_FLAG_LOAD) == 0) continue;
      seen = true;
      const BYTE kind = static_cast<BYTE>(entry.dwFlags & 0xFF);
      if (kind == language || (hasDefault && kind == base->DefaultPDLID)) {
        if (pModuleNumber != nullptr) *pModuleNumber = static_cast<BYTE>(n);
        return kind;
      }
    }
  }
  MODULE_REGISTRY_ENTRY first{};
  if (seen && GetModuleRegistryEntry("PDL1", &first)) return static_cast<BYTE>(first.dwFlags & 0xFF);
  return kPdlKindNone;
}
