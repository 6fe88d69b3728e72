// Apartment bookkeeping per thread and the table of classes the platform serves in process.
#include <cstdlib>

#include "com/function_discovery.h"
#include "platform/com.h"
#include "platform/fundisc.h"
#include "platform/xml.h"
#include "xml/classes.h"

namespace {

struct Apartment {
  int count = 0;
  DWORD model = COINIT_APARTMENTTHREADED;
};
thread_local Apartment tApartment;

struct BuiltInClass {
  const CLSID* clsid;
  HRESULT (*create)(REFIID riid, void** ppv);
};

// Only the current parser classes (code that falls back to older versions finds them missing)
// and Function Discovery.
constexpr BuiltInClass kClasses[] = {
    {&CLSID_DOMDocument60, qv::platform::xml::CreateDocument},
    {&CLSID_MXNamespaceManager60, qv::platform::xml::CreateNamespaceManager},
    {&CLSID_FunctionDiscovery, qv::platform::com::CreateFunctionDiscovery},
};

}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  const DWORD model = (dwCoInit & COINIT_APARTMENTTHREADED) ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
  Apartment& a = tApartment;
  if (a.count > 0) {
    if (a.model != model) return RPC_E_CHANGED_MODE;
    ++a.count;
    return S_FALSE;
  }
  a.model = model;
  a.count = 1;
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (tApartment.count > 0) --tApartment.count;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (tApartment.count == 0) return CO_E_NOTINITIALIZED;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  for (const BuiltInClass& c : kClasses) {
    if (*c.clsid == rclsid) return c.create(riid, ppv);
  }
  return REGDB_E_CLASSNOTREG;
}

LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) { return std::realloc(pv, cb ? cb : 1); }

void CoTaskMemFree(LPVOID pv) { std::free(pv); }
