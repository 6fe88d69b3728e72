// CUserPlugInInstaller: install, uninstall and query of a user plug-in on behalf of its
// RunQVModuleCmd; embedded in every CModuleMgr and handed out by GetInterface(1).
#pragma once

#include <cstdarg>

#include "CApiModuleMgr.h"
#include "CApiPlugIn.h"

class CUserPlugInInstaller : public CApiUserPlugInInstaller_110 {
 public:
  CUserPlugInInstaller() = default;
  ~CUserPlugInInstaller() = default;
  int RunCommand(DWORD command, CApiModuleMgr* pManager, const USER_PLUGIN_INFO* pInfo,
                 HMODULE hPlugIn, int argument, ...) override;

 private:
  int Register(CApiModuleMgr* mgr, const USER_PLUGIN_INFO* info, HMODULE module);
  int Unregister(CApiModuleMgr* mgr, const USER_PLUGIN_INFO* info);
  int Query(CApiModuleMgr* mgr, const USER_PLUGIN_INFO* info, HMODULE module,
            MODULE_STATE_INFO* out);
};
