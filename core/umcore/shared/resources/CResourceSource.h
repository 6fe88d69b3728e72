// Where the text tables come from: the resources of a loaded resource library.
//
// CResourceModule reads them from a module handle (FindResource, LoadResource). Until printer
// data and the settings object load the resource library, CResourceFolder stands in for it: a
// library path "...\NAME.dll" names the folder "...\NAME\" beside it, and the resource (id,
// type) is the file "<type>\<id>.tbl" in that folder, holding the resource's bytes as the
// library would.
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

class CResourceModule : public CResourceSource {
 public:
  // The module stays the caller's: it must stay loaded while the source and the bytes it
  // handed out are in use.
  explicit CResourceModule(HMODULE module) : m_module(module) {}

  // The resource of that number and type in the user interface language (FindResourceA).
  bool FindResourceData(WORD id, const char* pszType, const BYTE** ppData, DWORD* pcb) override;

  HMODULE Module() const { return m_module; }

 private:
  HMODULE m_module;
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
