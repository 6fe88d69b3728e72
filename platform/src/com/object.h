// Reference counting and QueryInterface for the platform's COM objects: one interface chain,
// created with one reference, deleted by the last Release.
#pragma once

#include "platform/com.h"

namespace qv::platform::com {

// I: the most derived interface; Iids: the identifiers it answers to besides IID_IUnknown.
template <class I, const IID&... Iids>
class Object : public I {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || ((riid == Iids) || ...)) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  Object() = default;
  virtual ~Object() = default;

 private:
  ULONG refs_ = 1;
};

}  // namespace qv::platform::com
