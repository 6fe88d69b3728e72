// The printer-interface library as the spooler sees it: the exports a driver's configuration file
// offers (DrvPrinterEvent, DrvConvertDevMode, DrvDeviceCapabilities, DrvUpgradePrinter,
// DevQueryPrintEx, MxdcGetPDEVAdjustment), their argument records and codes. The spooler
// (spooler.h) loads the configuration file named by the printer's driver and calls them.
#pragma once

#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/spooler.h"
#include "platform/types.h"

using LPARAM = LONG_PTR;

// DrvPrinterEvent events.
inline constexpr INT PRINTER_EVENT_CONFIGURATION_CHANGE = 0;
inline constexpr INT PRINTER_EVENT_ADD_CONNECTION = 1;
inline constexpr INT PRINTER_EVENT_DELETE_CONNECTION = 2;
inline constexpr INT PRINTER_EVENT_INITIALIZE = 3;
inline constexpr INT PRINTER_EVENT_DELETE = 4;
inline constexpr INT PRINTER_EVENT_CACHE_REFRESH = 5;
inline constexpr INT PRINTER_EVENT_CACHE_DELETE = 6;
inline constexpr INT PRINTER_EVENT_ATTRIBUTES_CHANGED = 7;
inline constexpr INT PRINTER_EVENT_CONFIGURATION_UPDATE = 8;
inline constexpr DWORD PRINTER_EVENT_FLAG_NO_UI = 0x00000001;

// DrvConvertDevMode modes.
inline constexpr DWORD CDM_CONVERT = 0x01;
inline constexpr DWORD CDM_CONVERT351 = 0x02;
inline constexpr DWORD CDM_DRIVER_DEFAULT = 0x04;

// DrvUpgradePrinter records (levels 1 and 2 begin alike).
struct DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};
struct DRIVER_UPGRADE_INFO_2 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
  LPWSTR pszzPreviousNames;
};

struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};
using PDEVQUERYPRINT_INFO = DEVQUERYPRINT_INFO*;

// The XPS document converter's device questions (MxdcGetPDEVAdjustment).
enum EPrintPropertyType : INT {
  kPropertyTypeString = 1,
  kPropertyTypeInt32 = 2,
  kPropertyTypeInt64 = 3,
  kPropertyTypeByte = 4,
  kPropertyTypeTime = 5,
  kPropertyTypeDevMode = 6,
  kPropertyTypeSD = 7,
  kPropertyTypeNotificationReply = 8,
  kPropertyTypeNotificationOptions = 9,
  kPropertyTypeBuffer = 10,
};

struct PrintPropertyValue {
  EPrintPropertyType ePropertyType;
  union {
    BYTE propertyByte;
    LPWSTR propertyString;
    LONG propertyInt32;
    LONGLONG propertyInt64;
    struct {
      DWORD cbBuf;
      LPVOID pBuf;
    } propertyBlob;
  } value;
};

struct PrintNamedProperty {
  WCHAR* propertyName;
  PrintPropertyValue propertyValue;
};

struct PrintPropertiesCollection {
  ULONG numberOfProperties;
  PrintNamedProperty* propertiesCollection;
};

// DrvDeviceCapabilities answers GDI_ERROR (gdi.h) for an index it does not know or on failure.

using PFN_DrvPrinterEvent = BOOL (*)(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
using PFN_DrvConvertDevMode = BOOL (*)(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut, LONG* pcbNeeded,
                                       DWORD fMode);
using PFN_DrvDeviceCapabilities = DWORD (*)(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                            DEVMODEW* pDevMode);
using PFN_DrvUpgradePrinter = BOOL (*)(DWORD Level, LPBYTE pDriverUpgradeInfo);
using PFN_DevQueryPrintEx = BOOL (*)(PDEVQUERYPRINT_INFO pDQPInfo);
// cbDevMode bounds pDevMode; pReserved4 and pReserved5 are not used by the driver; ulRequest
// must not be 0.
using PFN_MxdcGetPDEVAdjustment = HRESULT (*)(HANDLE hPrinter, ULONG cbDevMode, const DEVMODEW* pDevMode,
                                              ULONG ulReserved4, PVOID pReserved5, ULONG ulRequest,
                                              PrintPropertiesCollection* pProperties);
