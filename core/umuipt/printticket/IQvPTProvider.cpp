/*
 * Serves print ticket requests over COM: a class factory creates the provider, BindPrinter gives
 * it a printer handle, and the conversion calls then work with that printer's data. The provider
 * keeps the handle, the printer data and the capabilities builder between calls, while converters
 * and DEVMODE copies last for one call. DEVMODE to ticket first builds a capabilities document
 * that steers the writer; ticket to DEVMODE goes straight to the reader. BindPrinter must come
 * first, since the conversions answer E_INVALIDARG without a printer. Counts of live providers and
 * server locks decide when the DLL may unload.
 */
#include "IQvPTProvider.h"

#include <new>
#include <vector>

#include "IQvDM2PT.h"
#include "IQvPT2DM.h"
#include "PTComScope.h"
#include "PTKeywords.h"
#include "devmode/BaseFeatures.h"
#include "platform/spooler.h"

namespace {

// Atomic because COM clients may create, release and lock from several threads at once.
std::atomic<LONG> gServerLocks{0};
std::atomic<LONG> gLiveProviders{0};

// Characters kept of a printer name, without the terminating zero.
constexpr DWORD kPrinterNameMax = 259;


}  // namespace

LONG PTServerLocks() { return gServerLocks.load(); }
LONG PTLiveProviders() { return gLiveProviders.load(); }

IQvPTProvider::IQvPTProvider() { ++gLiveProviders; }

IQvPTProvider::~IQvPTProvider() { --gLiveProviders; }

// Both interface ids give the same pointer, and the reference added here belongs to the caller.
STDMETHODIMP IQvPTProvider::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IPrintTicketProvider) {
    *ppv = static_cast<IPrintTicketProvider*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) IQvPTProvider::AddRef() { return ++m_refs; }

STDMETHODIMP_(ULONG) IQvPTProvider::Release() {
  // The count is kept in a local because no member may be read once the object has deleted itself.
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP IQvPTProvider::GetSupportedVersions(HANDLE hPrinter, INT** ppVersions, INT* cVersions) {
  if (!hPrinter || !ppVersions || !cVersions) return E_INVALIDARG;
  // The array is handed over to the caller, who frees it with CoTaskMemFree; the outputs are
  // written only once the allocation has succeeded.
  auto* versions = static_cast<INT*>(CoTaskMemAlloc(sizeof(INT)));
  if (!versions) return E_OUTOFMEMORY;
  versions[0] = PT_PROVIDER_VERSION;
  *ppVersions = versions;
  *cVersions = 1;
  return S_OK;
}

void IQvPTProvider::BindPrinterData() {
  // Data already present is kept, so each entry point can call this freely; BindPrinter drops the
  // data when the handle changes. There is no return value, so callers test m_printerData
  // themselves.
  if (m_printerData || !m_printer) return;
  m_printerData.reset(new (std::nothrow) CPrinterData());
  if (!m_printerData) return;
  DWORD needed = 0;
  // The first call passes no buffer and only asks for the size in bytes; a size still at zero
  // means the query itself failed.
  GetPrinterW(m_printer, 2, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(m_printer, 2, info.data(), needed, &needed)) return;
  const auto* pi2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  // The zeroed array has one spare element, so the copy stays terminated: of a 300-character name
  // the first 259 are kept and name[259] remains 0.
  WCHAR name[kPrinterNameMax + 1] = {};
  for (DWORD i = 0; pi2->pPrinterName && pi2->pPrinterName[i] && i < kPrinterNameMax; ++i)
    name[i] = pi2->pPrinterName[i];
  m_printerData->Setup(m_printer, name, 2, true, true, 0, false);
}

STDMETHODIMP IQvPTProvider::BindPrinter(HANDLE hPrinter, INT version, PSHIMOPTS pOptions, DWORD* pDevModeFlags,
                                        INT* cNamespaces, BSTR** ppNamespaces) {
  if (!hPrinter || !pOptions || !pDevModeFlags || !cNamespaces || !ppNamespaces) return E_INVALIDARG;
  *ppNamespaces = nullptr;
  *cNamespaces = 0;
  // Tested before the handle is stored, so an unsupported version leaves an earlier binding as it
  // was.
  if (version != PT_PROVIDER_VERSION) return PT_E_UNSUPPORTED_VERSION;
  // Data read for one handle must not answer for another; binding the same handle again keeps what
  // was loaded.
  if (!m_printer || hPrinter != m_printer) {
    m_printer = hPrinter;
    m_printerData.reset();
  }
  BindPrinterData();
  *pOptions = 0;
  DWORD fields = PT_DM_FIELDS_BASE | PT_DM_FIELDS_PAPER;
  // Without base features the answer is just the base and paper fields.
  const BYTE* base = m_printerData ? m_printerData->GetBaseFeatures() : nullptr;
  if (base) {
    if (!qv::devmode::HasBaseFeature(base, "SysJapanese")) fields |= PT_DM_FIELDS_YRESOLUTION;
    if (qv::devmode::HasBaseFeature(base, "MediaTypeSupport")) fields |= PT_DM_FIELDS_MEDIATYPE;
  }
  *pDevModeFlags = fields;
  return S_OK;
}

STDMETHODIMP IQvPTProvider::QueryDeviceNamespace(BSTR* pDefaultNamespace) {
  if (!pDefaultNamespace) return E_INVALIDARG;
  *pDefaultNamespace = SysAllocString(PT_NS_PRIVATE);
  return *pDefaultNamespace ? S_OK : E_OUTOFMEMORY;
}

bool IQvPTProvider::EnsureCapabilities() {
  // Created on first use and then shared by later calls; the printer is passed to each build, so a
  // new binding needs no new builder.
  if (!m_capabilities) m_capabilities.reset(new (std::nothrow) IQvPrintCapabilities());
  return m_capabilities != nullptr;
}

// The ticket is outside input: the DEVMODE is checked before use and built in a buffer of the
// provider's own, handed out (CoTaskMemAlloc) only when the conversion succeeded.
STDMETHODIMP IQvPTProvider::ConvertPrintTicketToDevMode(IXMLDOMDocument2* pPrintTicket, ULONG cbDevmodeIn,
                                                        DEVMODEW* pDevmodeIn, ULONG* pcbDevmodeOut,
                                                        DEVMODEW** ppDevmodeOut) {
  if (!pPrintTicket || !pDevmodeIn || !pcbDevmodeOut || !ppDevmodeOut || cbDevmodeIn == 0) return E_INVALIDARG;
  *ppDevmodeOut = nullptr;
  *pcbDevmodeOut = 0;
  // Must precede the size sum and the allocation below, which rely on dmSize and dmDriverExtra.
  if (CheckOutsideDevMode(cbDevmodeIn, pDevmodeIn) != S_OK) return E_INVALIDARG;
  BindPrinterData();
  if (!m_printer || !m_printerData) return E_INVALIDARG;
  ComScope com;
  // Both terms are 16-bit, so the sum is at most 131070 and cannot overflow. Bytes the caller
  // counted beyond it are not part of the result.
  const ULONG size = static_cast<ULONG>(pDevmodeIn->dmSize) + pDevmodeIn->dmDriverExtra;
  auto* out = static_cast<DEVMODEW*>(CoTaskMemAlloc(size));
  if (!out) return E_OUTOFMEMORY;
  ULONG cbOut = size;
  IQvPT2DM converter(m_printerData.get());
  // A non-null out makes Convert fill this buffer instead of allocating with GlobalAlloc, which
  // would not match the CoTaskMemFree used here.
  const HRESULT hr = converter.Convert(pPrintTicket, cbDevmodeIn, pDevmodeIn, &cbOut, &out);
  if (FAILED(hr)) {
    CoTaskMemFree(out);
    return hr;
  }
  *ppDevmodeOut = out;
  *pcbDevmodeOut = cbOut;
  return S_OK;
}

STDMETHODIMP IQvPTProvider::ConvertDevModeToPrintTicket(ULONG cbDevmode, DEVMODEW* pDevmode,
                                                        IXMLDOMDocument2* pPrintTicket) {
  if (cbDevmode == 0 || !pDevmode || !pPrintTicket) return E_INVALIDARG;
  // The DEVMODE comes from the application: checked before any field is read, and converted
  // as a copy so that the caller's bytes stay as they were.
  HRESULT hr = CheckOutsideDevMode(cbDevmode, pDevmode);
  if (hr != S_OK) return hr;
  const size_t extent = static_cast<size_t>(pDevmode->dmSize) + pDevmode->dmDriverExtra;
  std::vector<BYTE> copy;
  // An exception must not cross the COM boundary, so a failed allocation becomes an HRESULT.
  try {
    copy.assign(reinterpret_cast<const BYTE*>(pDevmode), reinterpret_cast<const BYTE*>(pDevmode) + extent);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  auto* devmode = reinterpret_cast<DEVMODEW*>(copy.data());
  BindPrinterData();
  if (!EnsureCapabilities()) return E_OUTOFMEMORY;
  if (!m_printer || !m_printerData) return E_INVALIDARG;
  // Declared before the document pointer and therefore destroyed after it.
  ComScope com;
  ComPtr<IXMLDOMDocument2> caps;
  hr = m_capabilities->BuildPrintCapabilities(m_printer, m_printerData.get(), caps.Put());
  // A success code other than S_OK, such as S_FALSE, would reach the caller as success with no
  // ticket written, so it becomes E_FAIL.
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  QvPTXMLHandler wrapper;
  hr = wrapper.AttachDocument2(caps.Get());
  if (hr == S_OK) {
    // Given the same DEVMODE copy as the converter below, so the options offered and the options
    // chosen come from the same settings.
    hr = m_capabilities->AddPrinterFeatures(&wrapper, m_printerData.get(), devmode);
    wrapper.ReleaseRoot();
    caps->Release();  // the attach's reference
  }
  if (FAILED(hr)) return hr;
  IQvDM2PT converter(m_printerData.get());
  // Passes the size of the copy, not cbDevmode, which may be larger than the bytes copied.
  hr = converter.Convert(static_cast<ULONG>(extent), devmode, pPrintTicket, caps.Get());
  if (FAILED(hr)) return hr;
  // The ticket handed back is one the printer takes as it stands; what the check changes is its
  // business (its answer says only whether it changed anything). A failed conversion leaves the
  // caller's document unchecked, as it came.
  ValidatePrintTicket(pPrintTicket);
  return S_OK;
}

STDMETHODIMP IQvPTProvider::GetPrintCapabilities(IXMLDOMDocument2* pPrintTicket, IXMLDOMDocument2** ppCapabilities) {
  if (!ppCapabilities) return E_INVALIDARG;
  *ppCapabilities = nullptr;
  ComScope com;
  if (!EnsureCapabilities()) return E_OUTOFMEMORY;
  BindPrinterData();
  if (!m_printer || !m_printerData) return E_INVALIDARG;
  ComPtr<IXMLDOMDocument2> doc;
  HRESULT hr = m_capabilities->BuildPrintCapabilities(m_printer, m_printerData.get(), doc.Put());
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  QvPTXMLHandler wrapper;
  hr = wrapper.AttachDocument2(doc.Get());
  if (hr == S_OK) {
    // No DEVMODE takes part here; a ticket, if given, is applied to the finished document
    // afterwards.
    hr = m_capabilities->AddPrinterFeatures(&wrapper, m_printerData.get(), nullptr);
    wrapper.ReleaseRoot();
    doc->Release();  // the attach's reference
  }
  // With no ticket, the printer's capabilities are returned as built.
  if (hr == S_OK && pPrintTicket) {
    ComPtr<IXMLDOMParseError> error;
    hr = pPrintTicket->get_parseError(error.Put());
    if (hr == S_OK) hr = m_capabilities->GetPrintCapabilitiesForTicket(m_printerData.get(), pPrintTicket, doc.Get());
  }
  // A document is handed out only with success: a half-marked one is no answer.
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  *ppCapabilities = doc.Detach();
  return S_OK;
}

STDMETHODIMP IQvPTCF::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) IQvPTCF::AddRef() { return ++m_refs; }

STDMETHODIMP_(ULONG) IQvPTCF::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP IQvPTCF::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Aggregation is refused because the provider has no support for an outer IUnknown.
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  auto* provider = new (std::nothrow) IQvPTProvider();
  if (!provider) return E_OUTOFMEMORY;
  const HRESULT hr = provider->QueryInterface(riid, ppv);
  // Gives up the creation's own reference: after a successful query the caller's remains, after a
  // failed one the provider is deleted here.
  provider->Release();
  return hr;
}

STDMETHODIMP IQvPTCF::LockServer(BOOL fLock) {
  // Locks are counted, so each TRUE needs its own FALSE before the DLL can unload.
  if (fLock) {
    ++gServerLocks;
  } else {
    --gServerLocks;
  }
  return S_OK;
}

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // One class is served; any other id is refused before a factory is created.
  if (!(rclsid == CLSID_PT_PROVIDER)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) IQvPTCF();
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(riid, ppv);
  factory->Release();
  return hr;
}

extern "C" HRESULT DllCanUnloadNow() {
  // S_OK permits unloading and needs both counts at zero; one live provider or one lock gives
  // S_FALSE.
  return (gLiveProviders.load() != 0 || gServerLocks.load() != 0) ? S_FALSE : S_OK;
}
