/*
 * Gives access to the resources of a loaded module, handing out pointers into the module's own
 * memory rather than copies.
 */
#include "CResourceSource.h"

#include "platform/loader.h"
#include "platform/resources.h"

CResourceModule::~CResourceModule() {
  // Unloading ends the life of every pointer FindResourceData gave out, so tables read from this
  // module must not be used afterwards.
  if (m_bOwned && m_module != nullptr) FreeLibrary(m_module);
}

std::unique_ptr<CResourceModule> CResourceModule::Load(const std::u16string& path, bool bDataFile) {
  if (path.empty()) return nullptr;
  HMODULE h = bDataFile ? LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE) : LoadLibraryW(path.c_str());
  if (h == nullptr) return nullptr;
  auto source = std::make_unique<CResourceModule>(h);
  // Makes the destructor release the handle that was loaded here.
  source->m_bOwned = true;
  return source;
}

bool CResourceModule::FindResourceData(WORD id, const char* pszType, const BYTE** ppData, DWORD* pcb) {
  if (pszType == nullptr || ppData == nullptr || pcb == nullptr) return false;
  HRSRC info = FindResourceA(m_module, MAKEINTRESOURCEA(id), pszType);
  HGLOBAL loaded = info ? LoadResource(m_module, info) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  // Any failed step ends here, before the outputs are written.
  if (data == nullptr) return false;
  *ppData = static_cast<const BYTE*>(data);
  *pcb = SizeofResource(m_module, info);
  return true;
}
