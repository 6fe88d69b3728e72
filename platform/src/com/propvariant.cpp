// PROPVARIANT for the value types the property stores hold.
#include <cstring>
#include <new>
#include <string>

#include "platform/propsys.h"

namespace {

LPWSTR CopyString(PCWSTR s) {
  const std::size_t n = std::char_traits<char16_t>::length(s) + 1;
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc(n * sizeof(WCHAR)));
  if (out != nullptr) std::memcpy(out, s, n * sizeof(WCHAR));
  return out;
}

}  // namespace

void PropVariantInit(PROPVARIANT* pvar) {
  if (pvar != nullptr) std::memset(pvar, 0, sizeof *pvar);
}

HRESULT PropVariantClear(PROPVARIANT* pvar) {
  if (pvar == nullptr) return S_OK;
  switch (pvar->vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I4:
    case VT_UI4:
      break;
    case VT_LPWSTR:
      CoTaskMemFree(pvar->pwszVal);
      break;
    case VT_VECTOR | VT_LPWSTR:
      for (ULONG i = 0; i < pvar->calpwstr.cElems; ++i) CoTaskMemFree(pvar->calpwstr.pElems[i]);
      CoTaskMemFree(pvar->calpwstr.pElems);
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  PropVariantInit(pvar);
  return S_OK;
}

HRESULT InitPropVariantFromString(PCWSTR psz, PROPVARIANT* ppropvar) {
  if (ppropvar == nullptr || psz == nullptr) return E_INVALIDARG;
  PropVariantInit(ppropvar);
  LPWSTR copy = CopyString(psz);
  if (copy == nullptr) return E_OUTOFMEMORY;
  ppropvar->vt = VT_LPWSTR;
  ppropvar->pwszVal = copy;
  return S_OK;
}

HRESULT InitPropVariantFromStringVector(PCWSTR* prgsz, ULONG cElems, PROPVARIANT* ppropvar) {
  if (ppropvar == nullptr || (prgsz == nullptr && cElems > 0)) return E_INVALIDARG;
  PropVariantInit(ppropvar);
  auto* elems = static_cast<LPWSTR*>(CoTaskMemAlloc(sizeof(LPWSTR) * (cElems ? cElems : 1)));
  if (elems == nullptr) return E_OUTOFMEMORY;
  for (ULONG i = 0; i < cElems; ++i) {
    elems[i] = CopyString(prgsz[i] != nullptr ? prgsz[i] : u"");
    if (elems[i] == nullptr) {
      for (ULONG k = 0; k < i; ++k) CoTaskMemFree(elems[k]);
      CoTaskMemFree(elems);
      return E_OUTOFMEMORY;
    }
  }
  ppropvar->vt = VT_VECTOR | VT_LPWSTR;
  ppropvar->calpwstr.cElems = cElems;
  ppropvar->calpwstr.pElems = elems;
  return S_OK;
}

HRESULT PropVariantCopy(PROPVARIANT* pvarDest, const PROPVARIANT* pvarSrc) {
  if (pvarDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
  switch (pvarSrc->vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I4:
    case VT_UI4:
      *pvarDest = *pvarSrc;
      return S_OK;
    case VT_LPWSTR:
      return InitPropVariantFromString(pvarSrc->pwszVal, pvarDest);
    case VT_VECTOR | VT_LPWSTR:
      return InitPropVariantFromStringVector(const_cast<PCWSTR*>(pvarSrc->calpwstr.pElems), pvarSrc->calpwstr.cElems,
                                             pvarDest);
    default:
      PropVariantInit(pvarDest);
      return DISP_E_BADVARTYPE;
  }
}
