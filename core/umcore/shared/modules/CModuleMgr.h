// CModuleMgr: one printer's module registry: finds, loads, installs, removes, enables and
// disables modules, applies the version rules and upgrades old records. Short-lived: made for
// one task. The module search's position is process-wide (not re-entrant).
#pragma once

#include <string>
#include <vector>

#include "CApiModuleMgr.h"
#include "UserPlugInInstaller.h"
#include "platform/types.h"

class CModuleMgr : public CApiModuleMgr {
 public:
  explicit CModuleMgr(const WCHAR* pszPrinter);
  explicit CModuleMgr(const char* pszPrinter);
  CModuleMgr(const WCHAR* pszPrinter, HANDLE hPrinter, bool bUseOnly);
  CModuleMgr(const char* pszPrinter, HANDLE hPrinter, bool bUseOnly);
  ~CModuleMgr() override;
  CModuleMgr(const CModuleMgr&) = delete;
  CModuleMgr& operator=(const CModuleMgr&) = delete;

  // ---- CApiModuleMgr ----
  void* GetInterface(DWORD id) override;
  int AddModule(const WCHAR* pszModulePath, int mode) override;
  int RemoveModule(const WCHAR* pszModulePath, int mode) override;
  int Reserved4() override { return 0; }
  ULONGLONG GetFileVersion(const WCHAR* pszPath) override;
  bool IsWin9x() override;
  bool GetModuleRegistryEntry(const char* pszValue, MODULE_REGISTRY_ENTRY* pEntry) override;
  bool SetModuleRegistryEntry(const char* pszValue, const MODULE_REGISTRY_ENTRY* pEntry) override;
  bool RemoveModuleRegistryEntry(const char* pszKind, DWORD index) override;
  bool Reserved10() override { return true; }
  const WCHAR* GetPrinterName() override { return m_szPrinter.c_str(); }
  bool SetPrinterDataValue(const char* pszValue, DWORD dwType, const void* pData,
                           DWORD cb) override;
  bool IsPdlListed(WORD pdl) override;
  bool IsPlugInSupported() override;
  char* CopyStringA(char* pDst, const char* pSrc) override;
  WCHAR* CopyStringW(WCHAR* pDst, const WCHAR* pSrc) override;
  char* CopyString(char* pDst, const WCHAR* pSrc, bool bAnsi) override;
  WCHAR* CopyString(WCHAR* pDst, const char* pSrc, bool bAnsi) override;

  // ---- non-virtual ----
  bool OpenQVPrinter(bool bCloseFirst);
  bool CloseQVPrinter();
  void SetPrinterHandle(HANDLE hPrinter);
  bool ReadPrinterDataValue(const char* pszValue, void* pBuffer, DWORD* pcb);
  // A module record by the shared rule (qv::modules::ReadModuleRecord); *pcbStored its length.
  bool ReadModuleRecord(const char* pszValue, MODULE_REGISTRY_ENTRY* pEntry, DWORD* pcbStored);
  int LoadQVModule(const WCHAR* pszPath, PFN_RunQVModuleCmd* ppfn, HMODULE* phModule);
  void FreeModule(HMODULE hModule);
  bool CheckModuleVersion(const WCHAR* pszPath);
  int QueryModuleState(const WCHAR* pszPath, MODULE_STATE_INFO* pInfo);
  bool QueryModuleInfo(const WCHAR* pszPath, DWORD* pcbSize);
  static bool FindModuleFiles(CModuleMgr* pMgr, const WCHAR* pszDirectory, MODULE_STATE_INFO* pInfo);
  bool FindModuleFiles(const WCHAR* pszDirectory, MODULE_STATE_INFO* pInfo) {
    return FindModuleFiles(this, pszDirectory, pInfo);
  }
  bool ListModuleEntries(MODULE_LIST_ITEM* pItems, DWORD* pCount);
  bool CountInstalledModules(DWORD* pWords, DWORD* pCount);
  bool IsEntryEnabled(const char* pszKind, DWORD index);
  int SetModuleState(const WCHAR* pszFile, int unused, DWORD state);
  void UpgradeRegistryEntries();
  bool GetDriverDirectory(std::u16string* pDirectory);

  HANDLE GetHandle() const { return m_hPrinter; }

 private:
  bool ReadDriverInfo3(std::vector<BYTE>* buffer);
  void LoadBaseFeatures();
  void UpgradeKind(const char* kind);
  int RunOnModule(const WCHAR* path, DWORD command);

  std::u16string m_szPrinter;
  HANDLE m_hPrinter = nullptr;
  std::vector<BYTE> m_model;     // the model description after its headers
  const BYTE* m_pBaseFeatures = nullptr;
  std::size_t m_cbBaseFeatures = 0;
  int m_codePage = -1;
  CUserPlugInInstaller m_installer;
  bool m_bOwnsHandle = true;
  bool m_bUseOnly = false;
};
