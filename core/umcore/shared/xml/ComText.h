// Small owners of the BSTRs and VARIANTs the document code passes to and from the DOM.
#pragma once

#include <string>
#include <utility>

#include "platform/com.h"

class OwnedBstr {
 public:
  OwnedBstr() = default;
  explicit OwnedBstr(const WCHAR* text) : b_(text ? SysAllocString(text) : nullptr) {}
  explicit OwnedBstr(const std::u16string& text)
      : b_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;
  ~OwnedBstr() { SysFreeString(b_); }

  BSTR Get() const { return b_; }
  BSTR* Put() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  BSTR Detach() { return std::exchange(b_, nullptr); }
  // The text up to its NUL (a BSTR is read up to its NUL throughout the DOM).
  std::u16string Str() const { return b_ ? std::u16string(b_) : std::u16string(); }

 private:
  BSTR b_ = nullptr;
};

class OwnedVariant {
 public:
  OwnedVariant() { VariantInit(&v_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  ~OwnedVariant() { VariantClear(&v_); }
  VARIANT* Put() {
    VariantClear(&v_);
    return &v_;
  }
  const VARIANT& Get() const { return v_; }

 private:
  VARIANT v_;
};

// A VARIANT that borrows a text for one call (VT_BSTR pointing at a BSTR the caller keeps).
inline VARIANT BorrowedTextVariant(BSTR text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}

inline VARIANT IntVariant(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
