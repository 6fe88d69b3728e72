// The print-ticket provider: the one COM class DEVO31VE serves (CLSID_PT_PROVIDER), its class
// factory and the server's counts behind DllCanUnloadNow.
//
// A provider binds one printer: one printer-data object for the bound handle (replaced when
// another handle is bound) and one capabilities builder kept until the provider goes. Its
// methods answer S_OK or a failure HRESULT; the internal "not found" never leaves as success.
#pragma once

#include <atomic>
#include <memory>

#include "IQvPrintCapabilities.h"
#include "platform/print_ticket.h"
#include "printerdata/CPrinterData.h"

// {46AC151B-8490-4531-96CC-55BF2BF19E11}
inline constexpr CLSID CLSID_PT_PROVIDER = {0x46AC151B, 0x8490, 0x4531, {0x96, 0xCC, 0x55, 0xBF, 0x2B, 0xF1, 0x9E, 0x11}};

// The only interface version served; BindPrinter refuses others with this result.
inline constexpr INT PT_PROVIDER_VERSION = 1;
inline constexpr HRESULT PT_E_UNSUPPORTED_VERSION = static_cast<HRESULT>(0x80040001u);

// ValidatePrintTicket's answers: the ticket fitted as it was, or elements were removed or added.
inline constexpr HRESULT S_PT_NO_CONFLICT = 0x00040001;
inline constexpr HRESULT S_PT_CONFLICT_RESOLVED = 0x00040262;

// Fits the ticket to the printer in place against its capabilities document: S_PT_NO_CONFLICT,
// S_PT_CONFLICT_RESOLVED when elements were removed or added, E_INVALIDARG for a document
// without a root. The printer data's DEVMODE is not changed.
HRESULT ValidateTicketAgainst(CApiPrinterData* pPrinterData, IXMLDOMDocument2* pTicket, IXMLDOMDocument2* pCapabilities);

// DEVMODE fields every binding reports, and those the model adds.
inline constexpr DWORD PT_DM_FIELDS_BASE = 0x0184DF03;
inline constexpr DWORD PT_DM_FIELDS_YRESOLUTION = 0x00002000;
inline constexpr DWORD PT_DM_FIELDS_MEDIATYPE = 0x02000000;
inline constexpr DWORD PT_DM_FIELDS_PAPER = 0x0000000C;

// Server state: locks and live providers.
LONG PTServerLocks();
LONG PTLiveProviders();

class IQvPTProvider final : public IPrintTicketProvider {
 public:
  IQvPTProvider();
  IQvPTProvider(const IQvPTProvider&) = delete;
  IQvPTProvider& operator=(const IQvPTProvider&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetSupportedVersions(HANDLE hPrinter, INT** ppVersions, INT* cVersions) override;
  STDMETHODIMP BindPrinter(HANDLE hPrinter, INT version, PSHIMOPTS pOptions, DWORD* pDevModeFlags,
                           INT* cNamespaces, BSTR** ppNamespaces) override;
  STDMETHODIMP QueryDeviceNamespace(BSTR* pDefaultNamespace) override;
  STDMETHODIMP ConvertPrintTicketToDevMode(IXMLDOMDocument2* pPrintTicket, ULONG cbDevmodeIn, DEVMODEW* pDevmodeIn,
                                           ULONG* pcbDevmodeOut, DEVMODEW** ppDevmodeOut) override;
  STDMETHODIMP ConvertDevModeToPrintTicket(ULONG cbDevmode, DEVMODEW* pDevmode,
                                           IXMLDOMDocument2* pPrintTicket) override;
  STDMETHODIMP GetPrintCapabilities(IXMLDOMDocument2* pPrintTicket, IXMLDOMDocument2** ppCapabilities) override;
  STDMETHODIMP ValidatePrintTicket(IXMLDOMDocument2* pBaseTicket) override;

  // Creates the printer-data object for the bound printer when there is none.
  void BindPrinterData();
  CPrinterData* PrinterData() const { return m_printerData.get(); }

 private:
  ~IQvPTProvider();
  bool EnsureCapabilities();

  std::atomic<ULONG> m_refs{1};
  HANDLE m_printer = nullptr;
  std::unique_ptr<CPrinterData> m_printerData;
  std::unique_ptr<IQvPrintCapabilities> m_capabilities;
};

class IQvPTCF final : public IClassFactory {
 public:
  IQvPTCF() = default;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
  STDMETHODIMP LockServer(BOOL fLock) override;

 private:
  ~IQvPTCF() = default;
  std::atomic<ULONG> m_refs{1};
};

extern "C" {
[[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
[[gnu::visibility("default")]] HRESULT DllCanUnloadNow();
}
