// Where the text tables come from: the resources of a loaded resource library.
//
// Until the resource library is built, CResourceFolder stands in for it: a library path
// "...\NAME.dll" names the folder "...\NAME\" beside it, and the resource (id, type) is the
// file "<type>\<id>.tbl" in that folder, holding the resource's bytes as the library would.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

class CResourceSource {
 public:
  virtual ~CResourceSource() = default;
  // The bytes of a resource, valid while the source lives; false when it has none.
  virtual bool FindResourceData(WORD id, const char* pszType, const BYTE** ppData, DWORD* pcb) = 0;
};

class CResourceFolder : public CResourceSource {
 public:
  // Null when the folder that stands for the library is missing or the path is not valid.
  static std::unique_ptr<CResourceFolder> Open(const std::u16string& libraryPath);

  // Reads a resource file once and keeps its bytes; files above 8 MB are refused.
  bool FindResourceData(WORD id, const char* pszType, const BYTE** ppData, DWORD* pcb) override;

  const std::u16string& Folder() const { return m_folder; }

 private:
  explicit CResourceFolder(std::u16string folder) : m_folder(std::move(folder)) {}
  std::u16string m_folder;  // Windows path, ending in a backslash
  std::map<std::pair<WORD, std::string>, std::vector<BYTE>> m_loaded;
};
