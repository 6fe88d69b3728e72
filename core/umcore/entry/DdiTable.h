// The table of DDI functions the graphics library hands to GDI in DrvEnableDriver.
#pragma once

#include "platform/ddi.h"

inline constexpr ULONG kDdiFunctionCount = 31;

// The constant table, kDdiFunctionCount entries in GDI's expected order.
const DRVFN* DdiTable();
