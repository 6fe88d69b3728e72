// Property keys, PROPVARIANT and the property store, as Function Discovery hands out an
// instance's properties. Only the value types those properties use are served: strings
// (VT_LPWSTR), string vectors (VT_VECTOR | VT_LPWSTR), 32-bit numbers and VT_EMPTY.
#pragma once

#include "platform/com.h"
#include "platform/stream.h"  // STG_E_ACCESSDENIED

struct PROPERTYKEY {
  GUID fmtid;
  DWORD pid;
};
using REFPROPERTYKEY = const PROPERTYKEY&;
inline bool operator==(const PROPERTYKEY& a, const PROPERTYKEY& b) { return a.fmtid == b.fmtid && a.pid == b.pid; }

inline constexpr VARTYPE VT_LPWSTR = 31;
inline constexpr VARTYPE VT_VECTOR = 0x1000;

struct CALPWSTR {
  ULONG cElems;
  LPWSTR* pElems;
};

// Memory owned by a PROPVARIANT comes from CoTaskMemAlloc and is freed by PropVariantClear.
struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    ULONG ulVal;
    LPWSTR pwszVal;
    CALPWSTR calpwstr;
  };
};
using REFPROPVARIANT = const PROPVARIANT&;

void PropVariantInit(PROPVARIANT* pvar);
// Frees what the value owns and leaves VT_EMPTY; DISP_E_BADVARTYPE for a type not served here
// (the value is left as it was).
HRESULT PropVariantClear(PROPVARIANT* pvar);
// A deep copy; E_OUTOFMEMORY leaves *pvarDest empty.
HRESULT PropVariantCopy(PROPVARIANT* pvarDest, const PROPVARIANT* pvarSrc);
HRESULT InitPropVariantFromString(PCWSTR psz, PROPVARIANT* ppropvar);
HRESULT InitPropVariantFromStringVector(PCWSTR* prgsz, ULONG cElems, PROPVARIANT* ppropvar);

inline constexpr IID IID_IPropertyStore = {0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};

struct IPropertyStore : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD* cProps) = 0;
  // E_INVALIDARG for an index past the end.
  virtual HRESULT STDMETHODCALLTYPE GetAt(DWORD iProp, PROPERTYKEY* pkey) = 0;
  // A copy the caller clears; VT_EMPTY and S_OK for a key the store lacks.
  virtual HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* pv) = 0;
  // STG_E_ACCESSDENIED on a store opened for reading.
  virtual HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, REFPROPVARIANT propvar) = 0;
  virtual HRESULT STDMETHODCALLTYPE Commit() = 0;

 protected:
  ~IPropertyStore() = default;
};

inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;
