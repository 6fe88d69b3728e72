// The queue's "SNMPSetting" is stored by other programs: whatever it holds, the printer
// selector reads no more than its buffer, and the communities it hands the pages are either
// "public" or text taken from the value, never longer than a community may be.
// Input: a byte that selects the code page (none, 1250, 932), the rest as the stored bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CPrinterSelectDlg.h"
#include "platform/registry.h"
#include "testing/fake_printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const UINT kCodePages[] = {0, 1250, 932};
  const UINT codePage = kCodePages[data[0] % 3];
  qv::testing::FakePrinterData pd;
  pd.SetPrinterRegData("SNMPSetting", REG_SZ, data + 1, static_cast<DWORD>(size - 1));
  const auto got = CPrinterSelectDlg::ReadSnmpCommunities(&pd, codePage);
  for (const std::u16string* c : {&got.read, &got.write}) {
    if (c->empty() || c->size() >= CPrinterSelectDlg::kCommunityChars) __builtin_trap();
    if (c->find(u'\0') != std::u16string::npos) __builtin_trap();
  }
  return 0;
}
