// The exported settings API of QWFS31RT: read and change a printer's driver settings by id
// (setting_ids.h). A handle comes from one of the two Open functions and goes back through
// JWPDapi_CloseDevice; API versions of 123 and above are refused. Callers bind the functions
// with GetProcAddress by these names.
#pragma once

#include "platform/types.h"

using JWPD_API_HANDLE = void*;

using PFN_JWPDapi_OpenDeviceByName = JWPD_API_HANDLE (*)(const WCHAR* printerName, DWORD apiVersion);
using PFN_JWPDapi_OpenDeviceByHandle = JWPD_API_HANDLE (*)(HANDLE printer, DWORD apiVersion);
using PFN_JWPDapi_CloseDevice = BOOL (*)(JWPD_API_HANDLE handle);
using PFN_JWPDapi_SetData = BOOL (*)(JWPD_API_HANDLE handle, DWORD id, void* block);
using PFN_JWPDapi_GetData = BOOL (*)(JWPD_API_HANDLE handle, DWORD id, void* block);
// 1 saved, 0 failed (the last error says why), 100 for a NULL handle.
using PFN_JWPDapi_SaveSettingsAsDefault = DWORD (*)(JWPD_API_HANDLE handle);
// The handle's last JWPD_ERROR code; 100 for a NULL handle.
using PFN_JWPDapi_GetLastError = DWORD (*)(JWPD_API_HANDLE handle);
