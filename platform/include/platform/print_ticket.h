// The print system's side of print tickets: the interface a driver's print-ticket provider
// answers, as the print system calls it.
#pragma once

#include "platform/com.h"
#include "platform/devmode.h"
#include "platform/xml.h"

// {BB5116DB-0A23-4C3A-A6B6-89E5558DFB5D}
inline constexpr IID IID_IPrintTicketProvider = {
    0xBB5116DB, 0x0A23, 0x4C3A, {0xA6, 0xB6, 0x89, 0xE5, 0x55, 0x8D, 0xFB, 0x5D}};

using SHIMOPTS = DWORD;
using PSHIMOPTS = SHIMOPTS*;

// Callers reach these methods by vtable position, so their order and signatures are the binary
// contract: after IUnknown's three slots, GetSupportedVersions is slot 3 and ValidatePrintTicket
// slot 9.
struct IPrintTicketProvider : IUnknown {
  // A CoTaskMemAlloc'ed array of the interface versions served.
  virtual HRESULT STDMETHODCALLTYPE GetSupportedVersions(HANDLE hPrinter, INT** ppVersions, INT* cVersions) = 0;
  // version is one of those GetSupportedVersions listed; cNamespaces receives the length of the
  // array in ppNamespaces.
  virtual HRESULT STDMETHODCALLTYPE BindPrinter(HANDLE hPrinter, INT version, PSHIMOPTS pOptions,
                                                DWORD* pDevModeFlags, INT* cNamespaces, BSTR** ppNamespaces) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryDeviceNamespace(BSTR* pDefaultNamespace) = 0;
  // Sizes are in bytes and travel beside the pointers because a DEVMODEW may carry private driver
  // data after its public fields, so sizeof(DEVMODEW) does not bound it.
  virtual HRESULT STDMETHODCALLTYPE ConvertPrintTicketToDevMode(IXMLDOMDocument2* pPrintTicket, ULONG cbDevmodeIn,
                                                                DEVMODEW* pDevmodeIn, ULONG* pcbDevmodeOut,
                                                                DEVMODEW** ppDevmodeOut) = 0;
  // The ticket is a single pointer, so the result goes into the caller's document;
  // GetPrintCapabilities instead hands a document back through ppCapabilities.
  virtual HRESULT STDMETHODCALLTYPE ConvertDevModeToPrintTicket(ULONG cbDevmode, DEVMODEW* pDevmode,
                                                                IXMLDOMDocument2* pPrintTicket) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPrintCapabilities(IXMLDOMDocument2* pPrintTicket,
                                                         IXMLDOMDocument2** ppCapabilities) = 0;
  virtual HRESULT STDMETHODCALLTYPE ValidatePrintTicket(IXMLDOMDocument2* pBaseTicket) = 0;

 protected:
  // Protected, so deleting through an interface pointer does not compile; references end with
  // Release.
  ~IPrintTicketProvider() = default;
};
