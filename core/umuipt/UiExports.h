// The printer-interface library's exports that need no window, as the spooler, GDI and the XPS
// document converter call them. Each returns its failure value instead of letting an exception out.
#pragma once

#include "platform/devmode.h"
#include "platform/printer_interface.h"
#include "platform/types.h"

#define QV_UI_EXPORT extern "C" [[gnu::visibility("default")]]

QV_UI_EXPORT BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo);
QV_UI_EXPORT BOOL DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut, LONG* pcbNeeded,
                                    DWORD fMode);
QV_UI_EXPORT BOOL DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
QV_UI_EXPORT BOOL DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo);
QV_UI_EXPORT DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                         DEVMODEW* pDevMode);
QV_UI_EXPORT HRESULT MxdcGetPDEVAdjustment(HANDLE hPrinter, ULONG cbDevMode, const DEVMODEW* pDevMode,
                                           ULONG ulReserved4, PVOID pReserved5, ULONG ulRequest,
                                           PrintPropertiesCollection* pProperties);
