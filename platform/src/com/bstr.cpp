// BSTR and VARIANT: a BSTR is malloc'ed as [byte length][text][NUL WCHAR] and points at the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/com.h"

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

BSTR AllocBytes(const void* bytes, std::size_t len) {
  if (len > 0xFFFFFFF0u) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + len + sizeof(WCHAR) + 1));
  if (!block) return nullptr;
  const auto byteLen = static_cast<std::uint32_t>(len);
  std::memcpy(block, &byteLen, kPrefix);
  if (bytes) {
    std::memcpy(block + kPrefix, bytes, len);
  } else {
    std::memset(block + kPrefix, 0, len);
  }
  // One NUL WCHAR after the text, and one more byte for an odd byte length.
  std::memset(block + kPrefix + len, 0, sizeof(WCHAR) + 1);
  return reinterpret_cast<BSTR>(block + kPrefix);
}

std::uint32_t ByteLength(BSTR b) {
  std::uint32_t len;
  std::memcpy(&len, reinterpret_cast<const unsigned char*>(b) - kPrefix, kPrefix);
  return len;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  std::size_t n = 0;
  while (psz[n]) ++n;
  return AllocBytes(psz, n * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* psz, UINT cch) {
  return AllocBytes(psz, static_cast<std::size_t>(cch) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocBytes(psz, len); }

void SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(reinterpret_cast<unsigned char*>(bstrString) - kPrefix);
}

UINT SysStringLen(BSTR pbstr) { return pbstr ? ByteLength(pbstr) / sizeof(OLECHAR) : 0; }

UINT SysStringByteLen(BSTR bstr) { return bstr ? ByteLength(bstr) : 0; }

void VariantInit(VARIANT* pvarg) {
  if (!pvarg) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
  pvarg->punkVal = nullptr;
}

HRESULT VariantClear(VARIANT* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (pvarg->vt == VT_BSTR) {
    SysFreeString(pvarg->bstrVal);
  } else if (pvarg->vt == VT_UNKNOWN && pvarg->punkVal) {
    pvarg->punkVal->Release();
  }
  VariantInit(pvarg);
  return S_OK;
}
