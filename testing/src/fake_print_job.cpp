#include "testing/fake_print_job.h"

#include <algorithm>

namespace qv::testing {

FakePrintJob::FakePrintJob(CApiPrinterData* printerData) : printerData_(printerData) {
  identity_.dwJobId = 1;
  const char16_t name[] = u"Zezuzir Adur Test Driver";
  std::copy(std::begin(name), std::end(name), identity_.szDriverName);
}

int FakePrintJob::CountCalls(const std::string& name) const {
  return static_cast<int>(std::count(calls_.begin(), calls_.end(), name));
}

BOOL FakePrintJob::WritePrinterData(const void* data, DWORD cb) {
  Record("WritePrinterData");
  if (suppressed_ != 0) {
    return TRUE;  // dropped, reported as written
  }
  if (writeFails_ || (data == nullptr && cb != 0)) {
    return FALSE;
  }
  const BYTE* p = static_cast<const BYTE*>(data);
  output_.insert(output_.end(), p, p + cb);
  return TRUE;
}

JOB_IDENTITY* FakePrintJob::GetJobIdentity() {
  Record("GetJobIdentity");
  return &identity_;
}

void FakePrintJob::DevModeChanged() {
  Record("DevModeChanged");
  transform_.fl &= ~(PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET);
  transform_.eScale = 1.0f;
  transform_.previousDx = transform_.previousDy = 0;
  transform_.dx = transform_.dy = 0;
  transform_.dwReserved1 = transform_.dwReserved2 = 0;
}

BOOL FakePrintJob::FlushPrinterData() {
  Record("FlushPrinterData");
  return writeFails_ ? FALSE : TRUE;
}

}  // namespace qv::testing
