#include "CResourceSource.h"

#include "platform/file.h"
#include "platform/handle.h"
#include "platform/resources.h"

namespace {

constexpr DWORD kMaxResource = 8u << 20;

}  // namespace

bool CResourceModule::FindResourceData(WORD id, const char* pszType, const BYTE** ppData, DWORD* pcb) {
  if (pszType == nullptr || ppData == nullptr || pcb == nullptr) return false;
  HRSRC info = FindResourceA(m_module, MAKEINTRESOURCEA(id), pszType);
  HGLOBAL loaded = info ? LoadResource(m_module, info) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (data == nullptr) return false;
  *ppData = static_cast<const BYTE*>(data);
  *pcb = SizeofResource(m_module, info);
  return true;
}

std::unique_ptr<CResourceFolder> CResourceFolder::Open(const std::u16string& libraryPath) {
  const size_t slash = libraryPath.find_last_of(u"\\/");
  const size_t dot = libraryPath.find_last_of(u'.');
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return nullptr;
  std::u16string folder = libraryPath.substr(0, dot) + u"\\";
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return nullptr;
  return std::unique_ptr<CResourceFolder>(new CResourceFolder(std::move(folder)));
}

bool CResourceFolder::FindResourceData(WORD id, const char* pszType, const BYTE** ppData, DWORD* pcb) {
  if (pszType == nullptr || ppData == nullptr || pcb == nullptr) return false;
  const std::string type(pszType);
  // The type names a sub-folder: plain names only.
  if (type.empty() || type.find_first_of("\\/:.") != std::string::npos) return false;
  const auto key = std::make_pair(id, type);
  auto it = m_loaded.find(key);
  if (it == m_loaded.end()) {
    std::u16string path = m_folder;
    for (char c : type) path.push_back(static_cast<unsigned char>(c));
    path += u"\\";
    for (char c : std::to_string(id)) path.push_back(static_cast<unsigned char>(c));
    path += u".tbl";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<BYTE> bytes;
    DWORD high = 0;
    const DWORD size = GetFileSize(h, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxResource;
    if (ok) {
      bytes.resize(size);
      DWORD read = 0;
      ok = size == 0 || (ReadFile(h, bytes.data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(h);
    if (!ok) return false;
    it = m_loaded.emplace(key, std::move(bytes)).first;
  }
  *ppData = it->second.data();
  *pcb = static_cast<DWORD>(it->second.size());
  return true;
}
