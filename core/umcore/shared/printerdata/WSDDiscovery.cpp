#include "WSDDiscovery.h"

#include <string>

#include "platform/com_ptr.h"

namespace {

void CopyAddress(WCHAR* out, const WCHAR* text) {
  if (text == nullptr) return;
  DWORD i = 0;
  for (; i + 1 < CWSDDiscovery::kAddressChars && text[i] != 0; ++i) out[i] = text[i];
  out[i] = 0;
}

// The address a value holds: a single string whole, a vector by its first element.
const WCHAR* AddressOf(const PROPVARIANT& v) {
  if (v.vt == VT_LPWSTR) return v.pwszVal;
  if (v.vt == (VT_VECTOR | VT_LPWSTR) && v.calpwstr.cElems > 0) return v.calpwstr.pElems[0];
  return nullptr;
}

}  // namespace

CWSDDiscovery::~CWSDDiscovery() {
  if (m_pFunctionDiscovery != nullptr) m_pFunctionDiscovery->Release();
}

STDMETHODIMP CWSDDiscovery::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IFunctionDiscoveryNotification || riid == IID_IUnknown) {
    *ppv = static_cast<IFunctionDiscoveryNotification*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CWSDDiscovery::AddRef() { return static_cast<ULONG>(++m_cRef); }

STDMETHODIMP_(ULONG) CWSDDiscovery::Release() {
  const LONG left = --m_cRef;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CWSDDiscovery::CreateDiscovery() {
  if (m_pFunctionDiscovery != nullptr) return S_OK;
  return CoCreateInstance(CLSID_FunctionDiscovery, nullptr, CLSCTX_ALL, IID_IFunctionDiscovery,
                          reinterpret_cast<void**>(&m_pFunctionDiscovery));
}

HRESULT CWSDDiscovery::FindIpAddress(const WCHAR* pszCategory, WCHAR* pszAddress, const WCHAR* pszDeviceName) {
  if (m_pFunctionDiscovery == nullptr) return E_UNEXPECTED;
  if (pszAddress == nullptr || pszDeviceName == nullptr) return E_INVALIDARG;
  ComPtr<IFunctionInstanceCollectionQuery> query;
  HRESULT hr = m_pFunctionDiscovery->CreateInstanceCollectionQuery(pszCategory, nullptr, TRUE, this, nullptr,
                                                                   query.Put());
  if (FAILED(hr)) return hr;
  ComPtr<IFunctionInstanceCollection> collection;
  hr = query->Execute(collection.Put());
  if (hr == E_PENDING) hr = S_OK;
  if (FAILED(hr) || !collection) return FAILED(hr) ? hr : E_UNEXPECTED;
  DWORD count = 0;
  hr = collection->GetCount(&count);
  for (DWORD i = 0; i < count && SUCCEEDED(hr); ++i) {
    // What one instance says about itself stays with it: another device's address must not
    // answer for this one's name.
    std::u16string remembered;
    bool nameFound = false;
    ComPtr<IFunctionInstance> instance;
    hr = collection->Item(i, instance.Put());
    if (FAILED(hr)) break;
    ComPtr<IPropertyStore> store;
    hr = instance->OpenPropertyStore(STGM_READ, store.Put());
    if (FAILED(hr)) break;
    if (!store) {
      hr = E_INVALIDARG;
      break;
    }
    DWORD props = 0;
    hr = store->GetCount(&props);
    for (DWORD j = 0; j < props && SUCCEEDED(hr); ++j) {
      PROPERTYKEY key{};
      hr = store->GetAt(j, &key);
      if (FAILED(hr)) break;
      PROPVARIANT value;
      PropVariantInit(&value);
      hr = store->GetValue(key, &value);
      if (FAILED(hr)) break;
      if (key.pid == PKEY_PNPX_IpAddress.pid && key.fmtid == PKEY_PNPX_IpAddress.fmtid) {
        if (nameFound) {
          CopyAddress(pszAddress, AddressOf(value));
        } else if (const WCHAR* a = AddressOf(value)) {
          remembered = a;
        }
      } else if (key.pid == 2 && value.vt == VT_LPWSTR && value.pwszVal != nullptr &&
                 std::u16string_view(value.pwszVal) == pszDeviceName) {
        if (remembered.empty()) {
          nameFound = true;
        } else {
          CopyAddress(pszAddress, remembered.c_str());
          nameFound = false;
        }
      }
      PropVariantClear(&value);
    }
  }
  return hr;
}
