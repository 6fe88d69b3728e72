// The profile store as other libraries use it (the module's GetClass("JWPROFQVP") gives an
// unbound one; Init binds it). The slot order is part of the contract: never reorder.
#pragma once

#include "gdi_fwd.h"
#include "platform/types.h"

class CApiCtrlSetCollection;

class CApiJWPROFQVP {
 public:
  virtual ~CApiJWPROFQVP() = default;
  // Binds the store to a printer; hPrinter may be INVALID_HANDLE_VALUE. 0.
  virtual int Init(HWND hOwner, const WCHAR* pszPrinter, HANDLE hPrinter, CApiCtrlSetCollection* pCollection) = 0;
  virtual bool RemoveRegValue(const char* pszSubKey, const char* pszValue) = 0;
  // Size of a printer value, 0 when missing.
  virtual DWORD GetRegValue(const char* pszSubKey, const char* pszValue) = 0;
  virtual DWORD GetDefaultDevModeSize() = 0;
  // Number -1 looks the profile up by name. Size of the saved value, 0 when missing or the
  // profile is unknown; with a buffer of *pcb bytes the data are copied.
  virtual DWORD LoadProfileRegValue(const char* pszProfile, int number, const char* pszValue, void* pBuffer,
                                    DWORD* pcb, DWORD* pType) = 0;
  // 0 saved; -1 refused (unknown profile, a "QVP_" name, a full index) or not written.
  virtual int SaveProfileRegValue(const char* pszProfile, int number, const char* pszValue, const void* pData,
                                  DWORD cb, DWORD type) = 0;
};
