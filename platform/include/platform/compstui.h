// The common property-sheet host's interface: what a printer's configuration library
// (DrvDocumentPropertySheets, DrvDevicePropertySheets) is called with, and the host functions
// it calls back to add its pages. qvsheet plays the host.
#pragma once

#include "platform/commctrl.h"
#include "platform/devmode.h"
#include "platform/types.h"

using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;  // the DOCUMENTPROPERTYHEADER or DEVICEPROPERTYHEADER
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;
inline constexpr WORD PROPSHEETUI_INFO_VERSION = 0x0100;

inline constexpr WORD PROPSHEETUI_REASON_INIT = 0;
inline constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;  // lParam: the PROPSHEETUI_INFO_HEADER
inline constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;          // lParam: TRUE after OK
inline constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;       // lParam: the SETRESULT_INFO
inline constexpr WORD PROPSHEETUI_REASON_GET_ICON = 4;

inline constexpr WORD PSUIHDRF_NOAPPLYNOW = 0x0002;
inline constexpr WORD PSUIHDRF_PROPTITLE = 0x0004;
inline constexpr WORD PSUIHDRF_USEHICON = 0x0008;
inline constexpr WORD PSUIHDRF_DEFTITLE = 0x0010;
struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
};

inline constexpr LONG CPSUI_CANCEL = 0;
inline constexpr LONG CPSUI_OK = 1;
struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};

// Host functions (PFNCOMPROPSHEET's function).
inline constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0;
inline constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;
inline constexpr UINT CPSFUNC_ADD_PCOMPROPSHEETUIW = 3;  // lParam1 the COMPROPSHEETUI, lParam2 LONG* page count
inline constexpr UINT CPSFUNC_DELETE_HCOMPROPSHEET = 6;
inline constexpr UINT CPSFUNC_SET_HSTARTPAGE = 7;  // lParam1 the handle added, lParam2 the page in it
inline constexpr UINT CPSFUNC_GET_PAGECOUNT = 8;
inline constexpr UINT CPSFUNC_SET_RESULT = 9;

struct CPSUICBPARAM;
using PFNCPSUICALLBACK = LONG (*)(CPSUICBPARAM* param);

// One item of the host's option tree; a library whose pages are all its own dialogs gives one
// placeholder item per page.
inline constexpr DWORD OPTIF_CHANGED = 0x00000008;
struct OPTITEM {
  WORD cbSize;
  BYTE Level;
  BYTE DlgPageIdx;
  DWORD Flags;
  ULONG_PTR UserData;
  LPWSTR pName;
  union {
    LONG Sel;
    LPWSTR pSel;
  };
  void* pExtChkBox;
  void* pOptType;
  DWORD HelpIndex;
  BYTE DMPubID;
  BYTE UserItemID;
  WORD wReserved;
  void* pOIExt;
  ULONG_PTR dwReserved[3];
};

inline constexpr WORD DPF_ICONID_AS_HICON = 0x0001;
inline constexpr WORD DPF_USE_HDLGTEMPLATE = 0x0002;
struct DLGPAGE {
  WORD cbSize;
  WORD Flags;
  DLGPROC DlgProc;
  LPWSTR pTabName;
  ULONG_PTR IconID;
  union {
    WORD DlgTemplateID;
    HANDLE hDlgTemplate;  // DPF_USE_HDLGTEMPLATE: a DLGTEMPLATE in memory
  };
};

inline constexpr WORD CPSUIF_UPDATE_PERMISSION = 0x0001;
inline constexpr WORD CPSUIF_ABOUT_CALLBACK = 0x0004;
struct COMPROPSHEETUI {
  WORD cbSize;
  WORD Flags;
  HINSTANCE hInstCaller;  // the pages' templates are its resources
  LPWSTR pCallerName;
  ULONG_PTR UserData;  // each page's PROPSHEETPAGE lParam, and the callback's
  LPWSTR pHelpFile;
  PFNCPSUICALLBACK pfnCallBack;
  OPTITEM* pOptItem;
  DLGPAGE* pDlgPage;
  WORD cOptItem;
  WORD cDlgPage;
  WORD IconID;
  LPWSTR pOptItemName;
  WORD CallerVersion;
  WORD OptItemVersion;
  ULONG_PTR dwReserved[4];
};

inline constexpr WORD CPSUICB_REASON_APPLYNOW = 6;
inline constexpr LONG CPSUICB_ACTION_NONE = 0;
inline constexpr LONG CPSUICB_ACTION_ITEMS_APPLIED = 4;
struct CPSUICBPARAM {
  WORD cbSize;
  WORD Reason;
  HWND hDlg;
  OPTITEM* pOptItem;
  WORD cOptItem;
  WORD Flags;
  OPTITEM* pCurItem;
  union {
    LONG OldSel;
    LPWSTR pOldSel;
  };
  ULONG_PTR UserData;
  ULONG_PTR Result;
};

// The headers the two entry points get (PROPSHEETUI_INFO.lParamInit, or lParam without a
// sheet).
struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;  // 0: the entry answers the size it needs
  DWORD fMode;  // DM_IN_BUFFER, DM_OUT_BUFFER, DM_IN_PROMPT, ...
};
inline constexpr DWORD DM_ADVANCED = 0x00000010;
inline constexpr DWORD DM_NOPERMISSION = 0x00000020;
inline constexpr DWORD DM_USER_DEFAULT = 0x00000040;

inline constexpr WORD DPS_NOPERMISSION = 0x0001;
struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};

using PFNPROPSHEETUI = LONG (*)(PROPSHEETUI_INFO* info, LPARAM lParam);
