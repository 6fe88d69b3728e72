// The installed-option auto-configuration over a printer's data. This library holds its least
// form: Init fails, so no run starts, until the device-option reading is built. Tests put their
// own object in through SetAutoConfigFactory.
#pragma once

#include <functional>
#include <memory>

#include "CApiPrinterData.h"

class CVSACT {
 public:
  explicit CVSACT(CApiPrinterData* pPrinterData) : m_pPrinterData(pPrinterData) {}
  virtual ~CVSACT() = default;
  CVSACT(const CVSACT&) = delete;
  CVSACT& operator=(const CVSACT&) = delete;

  // True when the setup block, the model record and the main section could be read.
  virtual bool Init() { return false; }
  // The whole silent run; the caller saves the option mask only on true.
  virtual bool SilentAutoConfig(DWORD /*mode*/) { return false; }
  virtual bool SaveOptionMask(DWORD /*mode*/) { return false; }
  // The address of the device behind a Web Services for Devices port into pszOut (260
  // characters), left as it was when none is found. True once the search ran; false when COM
  // cannot be started on this thread.
  virtual bool GetIPAddressFromWSDPort(WCHAR* pszOut, const char* pszPort);

 protected:
  CApiPrinterData* m_pPrinterData;
};

using AutoConfigFactory = std::function<std::unique_ptr<CVSACT>(CApiPrinterData*)>;
// Replaces how the auto-configuration object is made; an empty factory restores the built-in one.
void SetAutoConfigFactory(AutoConfigFactory factory);
std::unique_ptr<CVSACT> CreateAutoConfig(CApiPrinterData* pPrinterData);
