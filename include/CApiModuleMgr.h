// CApiModuleMgr: the module manager handed to a module's RunQVModuleCmd and InstallModule:
// registry records of one printer, file versions and the string helpers a module needs.
#pragma once

#include "module_registry.h"
#include "platform/types.h"

// Root of the manager's interfaces.
class CApiUserPlugInMgr {
 public:
  // id 1: the embedded CApiUserPlugInInstaller_110; anything else null.
  virtual void* GetInterface(DWORD id) = 0;
  virtual ~CApiUserPlugInMgr() = default;
};

class CApiModuleMgr : public CApiUserPlugInMgr {
 public:
  virtual int AddModule(const WCHAR* pszModulePath, int mode) = 0;
  virtual int RemoveModule(const WCHAR* pszModulePath, int mode) = 0;
  virtual int Reserved4() = 0;
  virtual ULONGLONG GetFileVersion(const WCHAR* pszPath) = 0;  // 0 on any failure
  virtual bool IsWin9x() = 0;
  virtual bool GetModuleRegistryEntry(const char* pszValue, MODULE_REGISTRY_ENTRY* pEntry) = 0;
  virtual bool SetModuleRegistryEntry(const char* pszValue,
                                      const MODULE_REGISTRY_ENTRY* pEntry) = 0;
  virtual bool RemoveModuleRegistryEntry(const char* pszKind, DWORD index) = 0;
  virtual bool Reserved10() = 0;
  virtual const WCHAR* GetPrinterName() = 0;
  virtual bool SetPrinterDataValue(const char* pszValue, DWORD dwType, const void* pData,
                                   DWORD cb) = 0;
  virtual bool IsPdlListed(WORD pdl) = 0;  // one of the model's output-language codes
  virtual bool IsPlugInSupported() = 0;
  virtual char* CopyStringA(char* pDst, const char* pSrc) = 0;
  virtual WCHAR* CopyStringW(WCHAR* pDst, const WCHAR* pSrc) = 0;
  // Destinations are taken as 16384 units.
  virtual char* CopyString(char* pDst, const WCHAR* pSrc, bool bAnsi) = 0;
  virtual WCHAR* CopyString(WCHAR* pDst, const char* pSrc, bool bAnsi) = 0;
};
