// The store of the printer's virtual-mailbox values the Job page uses.
#pragma once

#include <algorithm>
#include <vector>

#include "CApiPrinterData.h"
#include "lists/ListValues.h"

namespace qv::job {

// The printer's list values as the page reads and writes them: read from the printer data (the
// per-user copy first when the printer data is read-only), written through the shared store or,
// when the printer data is read-only, into the per-user copy.
class PageListValues final : public qv::lists::ListValueStore {
 public:
  explicit PageListValues(CApiPrinterData* pd) : pd_(pd), shared_(pd) {}
  bool Get(const char* name, std::vector<BYTE>& data) override {
    if (pd_ == nullptr) return false;
    const bool user = pd_->IsPrinterDataReadOnly();
    // A call without a buffer tells the size (0 when the value is missing).
    DWORD cb = 0;
    if (user) {
      pd_->GetUserReg(name, nullptr, &cb);
      if (cb != 0) return Read(name, data, cb, true);
    }
    cb = 0;
    pd_->GetPrinterRegData(name, nullptr, &cb);
    return cb != 0 && Read(name, data, cb, false);
  }
  bool Set(const char* name, DWORD type, const void* data, DWORD size) override {
    if (pd_ == nullptr) return false;
    if (pd_->IsPrinterDataReadOnly()) return pd_->SetUserReg(name, data, type, size);
    return shared_.Set(name, type, data, size);
  }
  bool Remove(const char* name) override { return shared_.Remove(name); }

 private:
  bool Read(const char* name, std::vector<BYTE>& data, DWORD cb, bool user) {
    data.assign(cb, 0);
    DWORD got = cb;
    const bool ok = user ? pd_->GetUserReg(name, data.data(), &got) : pd_->GetPrinterRegData(name, data.data(), &got);
    if (!ok) return false;
    data.resize(std::min(got, cb));
    return true;
  }
  CApiPrinterData* pd_;
  qv::lists::PrinterDataListValues shared_;
};

}  // namespace qv::job
