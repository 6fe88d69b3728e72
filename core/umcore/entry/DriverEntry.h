// The graphics library's exported entry points, called by GDI by name.
#pragma once

#include "platform/ddi.h"

#define QV_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

QV_DRIVER_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
QV_DRIVER_EXPORT void DrvDisableDriver();
QV_DRIVER_EXPORT BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
