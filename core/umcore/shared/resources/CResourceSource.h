// Where the text tables come from: the resources of a loaded resource library.
//
// CResourceModule reads them from a module handle (FindResource, LoadResource); Load opens the
// library by its path and owns it, so the tables read from it stay valid while the source lives.
#pragma once

#include <memory>
#include <string>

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
  ~CResourceModule() override;
  CResourceModule(const CResourceModule&) = delete;
  CResourceModule& operator=(const CResourceModule&) = delete;

  // Loads the library at a Windows path and owns it (freed with the source); null when it
  // cannot be loaded (GetLastError tells why). A data-file load maps the resources without
  // running the library's code; a full load also lets callers bind its exports.
  static std::unique_ptr<CResourceModule> Load(const std::u16string& path, bool bDataFile);

  // The resource of that number and type in the user interface language (FindResourceA).
  bool FindResourceData(WORD id, const char* pszType, const BYTE** ppData, DWORD* pcb) override;

  HMODULE Module() const { return m_module; }

 private:
  HMODULE m_module;
  bool m_bOwned = false;
};
