// The seven exports of the settings API. Each forwards to the settings object's functions and
// never lets an exception reach the caller: an exception answers as a failure.
#include "JwpdApi.h"

#include "settings/CDriverControl.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

QV_EXPORT JWPD_API_HANDLE JWPDapi_OpenDeviceByName(const WCHAR* printerName, DWORD apiVersion) {
  try {
    return OpenDriverControlByName(printerName, apiVersion);
  } catch (...) {
    return nullptr;
  }
}

QV_EXPORT JWPD_API_HANDLE JWPDapi_OpenDeviceByHandle(HANDLE printer, DWORD apiVersion) {
  try {
    return OpenDriverControlByHandle(printer, apiVersion);
  } catch (...) {
    return nullptr;
  }
}

QV_EXPORT BOOL JWPDapi_CloseDevice(JWPD_API_HANDLE handle) {
  try {
    return CloseDriverControl(handle);
  } catch (...) {
    return FALSE;
  }
}

QV_EXPORT BOOL JWPDapi_SetData(JWPD_API_HANDLE handle, DWORD id, void* block) {
  try {
    return DriverControlSetData(handle, id, block);
  } catch (...) {
    return FALSE;
  }
}

QV_EXPORT BOOL JWPDapi_GetData(JWPD_API_HANDLE handle, DWORD id, void* block) {
  try {
    return DriverControlGetData(handle, id, block);
  } catch (...) {
    return FALSE;
  }
}

QV_EXPORT DWORD JWPDapi_SaveSettingsAsDefault(JWPD_API_HANDLE handle) {
  try {
    return SaveSettingsAsDefaultOrFail(handle);
  } catch (...) {
    return 0;
  }
}

QV_EXPORT DWORD JWPDapi_GetLastError(JWPD_API_HANDLE handle) {
  try {
    return GetLastErrorOrFail(handle);
  } catch (...) {
    return JWPD_ERROR_NULL_HANDLE;
  }
}
