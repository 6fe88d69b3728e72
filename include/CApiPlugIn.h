// The plug-in kit: what a user plug-in built against level 110 to 122 sees of the core, and
// what the core sees of it. Interfaces keep their kit level as a suffix; the core always
// hands out the newest, and a plug-in of a lower level calls only what its level knows.
// Plug-in objects are destroyed through their free routine inside the module that made them.
#pragma once

#include "gdi_fwd.h"
#include "module_registry.h"
#include "platform/devmode.h"
#include "platform/types.h"

class CApiModuleMgr;
class CApiPrinterData;

inline constexpr int PLUGIN_KIT_LEVEL_MAX = 122;
inline constexpr int PLUGIN_KIT_LEVEL_NOTIFY = 110;  // levels above it receive notifications

// Handed in with every command a user plug-in passes to the installer.
struct USER_PLUGIN_INFO {
  WORD wSubId;
  WORD wUnused;
  DWORD dwModuleId;
};
static_assert(sizeof(USER_PLUGIN_INFO) == 8);

class CApiUserPlugInInstaller_110 {
 public:
  // The first variable argument is the output of command 604.
  virtual int RunCommand(DWORD command, CApiModuleMgr* pManager, const USER_PLUGIN_INFO* pInfo,
                         HMODULE hPlugIn, int argument, ...) = 0;

 protected:
  ~CApiUserPlugInInstaller_110() = default;  // embedded in the manager, never deleted alone
};

class CApiPlugInModule_110;
using PFN_PLUGIN_MODULE_FREE = void (*)(CApiPlugInModule_110* pObject);

inline constexpr int PLUGIN_INFO_MODULE_NAME = 1;
inline constexpr int PLUGIN_INFO_DISPLAY_NAME = 2;
inline constexpr int PLUGIN_INFO_DESCRIPTION = 3;
inline constexpr int PLUGIN_CONTEXT_STRING_LOADER = 1;  // value: a CApiPrinterData
inline constexpr int PLUGIN_CONTEXT_INSTANCE = 2;
inline constexpr int PLUGIN_CONTEXT_UI_TYPE = 3;       // value: a DWORD with the UI language
inline constexpr int PLUGIN_CONTEXT_SHEET_WINDOW = 4;  // value: the sheet's HWND
inline constexpr int PLUGIN_CONTEXT_PICTURE = 5;       // value: the picture id itself (a WORD)

class CApiPlugInUtil_122;

// What a module without a page collection gets when its settings are asked for: it shows its
// own settings for this printer and DEVMODE, and reports changes through the utility object.
struct PLUGIN_SETTINGS_CONTEXT {
  HWND hOwner;                   // the window that owns the module's settings
  const WCHAR* pszPrinterName;   // the full printer name
  DEVMODEW* pDevMode;            // the DEVMODE being edited
  BYTE bSaveAllowed;             // settings may be saved
  CApiPlugInUtil_122* pUtil;     // bound to the printer data for the call's duration
  int nDocumentMode;             // 1 when an application's document settings are edited
};

class CApiPlugInModule_110 {
 public:
  virtual int GetInterfaceLevel() = 0;
  virtual PFN_PLUGIN_MODULE_FREE GetFreeRoutine() = 0;
  virtual ~CApiPlugInModule_110() = default;
  virtual int GetInfo(int kind, WCHAR* pBuffer) = 0;  // length written + 1, 0 when unknown
  virtual HBITMAP LoadBitmap() = 0;
  virtual void SetContext(int kind, void* pValue) = 0;
  // A module without a page collection shows its own settings (the context lives for the call).
  virtual int Reserved6(PLUGIN_SETTINGS_CONTEXT* pContext) = 0;
  virtual bool GetDataInfo(PLUGIN_DATA_INFO* pInfo) = 0;
  virtual void* GetPicture(LONG width, LONG height) = 0;  // packed DIB
};

// A plug-in's placement of a bitmap, in page pixels.
struct PLUGIN_PLACEMENT {
  HBITMAP hBitmap;
  LONG x, y, cx, cy;
  LONG nAngle;   // degrees
  DWORD dwRop;   // ternary raster-operation code
};

struct PLUGIN_TEXT {
  const char* pszText;
  const char* pszFace;
  LONG x, y;
  COLORREF crColor;
  double dPointSize;
  LONG nStyle;   // 2 italic, 4 bold, 6 bold italic
  LONG nAngle;   // degrees counter-clockwise
};

// Millimetres, then two 16-bit values (printable width and height for the bitmap clip).
struct PLUGIN_PAGE_AREA {
  FLOAT e[4];
  SHORT s[2];
};
static_assert(sizeof(PLUGIN_PAGE_AREA) == 20);

class CApiPlugInUtil_110 {
 public:
  virtual const char* GetPrinterName() = 0;
  virtual const char* GetDriverName() = 0;
  virtual DEVMODEW* GetDevMode() = 0;
  virtual int DevModeChanged() = 0;
  virtual PLUGIN_PAGE_AREA* GetPaperSize() = 0;
  virtual PLUGIN_PAGE_AREA* GetPrintableArea() = 0;
  virtual bool GetPlugInData(WORD subId, BYTE** ppData, WORD* pcb) = 0;
  virtual int GetSetting(DWORD id, void* pData) = 0;
  virtual int SetSetting(DWORD id, void* pData) = 0;

 protected:
  ~CApiPlugInUtil_110() = default;  // owned by the core's wrapper
};

class CApiPlugInUtil_122 : public CApiPlugInUtil_110 {
 public:
  virtual DWORD GetLastError() = 0;

 protected:
  ~CApiPlugInUtil_122() = default;
};

class CApiPlugInFSHelper_110 {
 public:
  virtual CApiPlugInUtil_110* GetPlugInUtil() = 0;
  virtual const char* GetDocumentNameA() = 0;
  virtual void ReloadSettings() = 0;
  virtual bool StartExtraPage(BOOL bFlag, SHORT paperSize) = 0;
  virtual bool EndExtraPage() = 0;
  virtual ULONGLONG* GetPageNumber() = 0;
  virtual void TransformRect(const PLUGIN_PLACEMENT* pIn, PLUGIN_PLACEMENT* pOut) = 0;
  virtual void TransformText(const PLUGIN_TEXT* pIn, PLUGIN_TEXT* pOut) = 0;
  virtual void TransformPoints(const POINT* pIn, POINT* pOut, DWORD count) = 0;
  virtual bool DrawText(const PLUGIN_TEXT* pText) = 0;
  virtual bool DrawBitmap(const PLUGIN_PLACEMENT* pPlacement) = 0;

 protected:
  ~CApiPlugInFSHelper_110() = default;  // owned by the core's wrapper
};

class CApiPlugInFSHelper_111 : public CApiPlugInFSHelper_110 {
 public:
  virtual bool WritePrinterData(const void* pData, DWORD cb) = 0;

 protected:
  ~CApiPlugInFSHelper_111() = default;
};

inline constexpr DWORD PLUGIN_INFO_COLOR_PAGE = 1;
inline constexpr DWORD PLUGIN_INFO_JOB_ID = 2;

class CApiPlugInFSHelper_121 : public CApiPlugInFSHelper_111 {
 public:
  virtual DWORD GetInfo(DWORD type, DWORD* pValue) = 0;  // 4, or 0 for an unknown type
  virtual int Reserved13(int a, int b) = 0;

 protected:
  ~CApiPlugInFSHelper_121() = default;
};

class CApiPlugInFeatureSet;
using PFN_PLUGIN_FEATURESET_FREE = void (*)(CApiPlugInFeatureSet* pObject);

// The "CApiPlugInFeatureSet" object of a user plug-in.
class CApiPlugInFeatureSet {
 public:
  virtual int GetLevel() = 0;
  virtual int Reserved1() = 0;
  virtual int Reserved2() = 0;
  virtual PFN_PLUGIN_FEATURESET_FREE GetFreeRoutine() = 0;
  virtual int SetHelper(CApiPlugInFSHelper_110* pHelper) = 0;
  virtual int Reserved5() = 0;
  virtual int StartDoc(int phase) = 0;
  virtual int StartPage(int phase) = 0;
  virtual int EndPage(int phase) = 0;
  virtual int EndDoc(int phase) = 0;
  virtual int Notify(int event, int value1, int value2) = 0;  // levels above 110 only

 protected:
  virtual ~CApiPlugInFeatureSet() = default;  // destroyed through the free routine
};
