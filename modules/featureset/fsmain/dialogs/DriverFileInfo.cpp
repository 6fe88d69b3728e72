#include "DriverFileInfo.h"

#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "platform/time.h"
#include "platform/version.h"

namespace fsmain {

namespace {

constexpr std::size_t kNameChars = 259;

bool SameName(const std::u16string& a, const WCHAR* b) { return b != nullptr && a == b; }

// One version string of a read block, or "" when it is not there.
const char* VersionString(const void* block, WORD language, WORD codePage, const char* name) {
  char query[80];
  std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block, query, &value, &length) || value == nullptr) return "";
  return static_cast<const char*>(value);
}

}  // namespace

std::vector<std::u16string> DriverFileNames(const DRIVER_INFO_3W* info) {
  std::vector<std::u16string> names;
  if (info == nullptr || info->pDependentFiles == nullptr) return names;
  for (const WCHAR* p = info->pDependentFiles; *p != 0;) {
    std::u16string name(p);
    p += name.size() + 1;
    if (name.size() > kNameChars) name.resize(kNameChars);
    names.push_back(std::move(name));
  }
  if (names.empty()) return names;
  const std::size_t dependents = names.size();
  for (const WCHAR* extra : {info->pDataFile, info->pConfigFile}) {
    if (extra == nullptr || *extra == 0) continue;
    bool listed = false;
    for (std::size_t i = 0; i < dependents && !listed; ++i) listed = SameName(names[i], extra);
    if (listed) continue;
    std::u16string name(extra);
    if (name.size() > kNameChars) name.resize(kNameChars);
    names.push_back(std::move(name));
  }
  return names;
}

const char* BareFileName(const char* name) {
  if (name == nullptr) return "";
  const char* slash = std::strrchr(name, '\\');
  return slash != nullptr ? slash + 1 : name;
}

std::string FileDateText(const char* path) {
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  FILETIME written{};
  SYSTEMTIME time{};
  const bool ok = GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &time);
  CloseHandle(file);
  if (!ok) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", time.wMonth, time.wDay, time.wYear);
  return text;
}

void ReadFileVersions(const char* driverDirectory, DRIVER_FILE_INFO* records, std::size_t count) {
  if (driverDirectory == nullptr || *driverDirectory == 0 || records == nullptr) return;
  for (std::size_t i = 0; i < count; ++i) {
    DRIVER_FILE_INFO& record = records[i];
    const std::string path = std::strchr(record.szFileName, '\\') != nullptr
                                 ? std::string(record.szFileName)
                                 : std::string(driverDirectory) + record.szFileName;
    CopyField(record.szDate, FileDateText(path.c_str()).c_str());
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) continue;
    std::vector<BYTE> block(size);
    void* translation = nullptr;
    UINT length = 0;
    // A record that cannot be read costs this file its strings, not the files after it.
    if (!GetFileVersionInfoA(path.c_str(), handle, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length) ||
        translation == nullptr || length < 4) {
      continue;
    }
    WORD words[2];
    std::memcpy(words, translation, sizeof words);
    CopyField(record.szFileDescription, VersionString(block.data(), words[0], words[1], "FileDescription"));
    CopyField(record.szFileVersion, VersionString(block.data(), words[0], words[1], "FileVersion"));
    CopyField(record.szCompanyName, VersionString(block.data(), words[0], words[1], "CompanyName"));
    CopyField(record.szSpecialBuild, VersionString(block.data(), words[0], words[1], "SpecialBuild"));
    CopyField(record.szComments, VersionString(block.data(), words[0], words[1], "Comments"));
  }
}

}  // namespace fsmain
