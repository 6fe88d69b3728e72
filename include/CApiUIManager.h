// CApiUIManager: the property-sheet host handed to every module's collection; through it the
// tabs of all modules reach the sheet, the printer data and each other.
#pragma once

#include "auto_config_run.h"
#include "gdi_fwd.h"
#include "platform/types.h"

class CApiPrinterData;
class CApiCtrlSetCollection;

class CApiUIManager {
 public:
  virtual ~CApiUIManager() = default;
  virtual int InitPropertyPage(HWND hPage, int pageIndex, bool bPageFlag) = 0;
  virtual void PostPageChanged() = 0;
  virtual int RebindPrinterData() = 0;
  virtual int NotifyOtherModules(int code, CApiCtrlSetCollection* pSender) = 0;
  virtual int RefreshPrivateDevMode() = 0;
  virtual bool CanClose() = 0;
  virtual bool ShowGroupDialog(HWND hOwner, int groupId) = 0;
  virtual CApiPrinterData* GetPrinterData() = 0;
  virtual HICON GetPageIcon(int pageIndex, int ignored, BYTE* pFlag) = 0;
  virtual HWND GetSheetWindow() = 0;
  virtual HWND GetPanelButton() = 0;
  virtual HWND GetNotifyWindow() = 0;
  virtual HWND GetProfileButton() = 0;
  virtual BYTE GetPanelFlag() = 0;
  virtual void SetPanelFlag(BYTE flag) = 0;
  virtual int GetActiveTabId() = 0;
  virtual int GetActiveMainTabId() = 0;
  virtual HWND GetActiveProfileButton() = 0;
  virtual HWND GetActiveAboutButton() = 0;
  virtual HWND GetActiveProfileButton2() = 0;
  virtual HWND GetActiveAboutButton2() = 0;
  virtual BYTE IsCommandRunning() = 0;
  virtual HANDLE GetPrinterHandle() = 0;
  virtual int GetSheetKind() = 0;  // the platform code: 2, or 3 for Windows 9x
  virtual void SetModalFlag(BYTE flag) = 0;
  virtual BYTE GetPageFlag() = 0;
  virtual int GetCreateFlags() = 0;  // 1 device sheet, 2 document sheet
  virtual int GetPageIndexOfTab(int titleId) = 0;  // -1 when none
  // The first answer other than -1 of the control sets, -1 when none answers.
  virtual int QueryControlSets(int id, void* pData, int size) = 0;
  virtual int SetControlSets(int id, void* pData, int size) = 0;
  virtual int NotifyModalDialog(int pageOrTitle, bool bEnded) = 0;
  // The device-options auto-configuration of the printer-interface library; null where the
  // host has none (the tool is then absent for the tabs).
  virtual const qv::AutoConfigRun* GetAutoConfigRun() { return nullptr; }
};
