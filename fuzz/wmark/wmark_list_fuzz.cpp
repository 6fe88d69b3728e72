// The stored watermark lists are printer data and per-user values that older drivers, other
// tools or a damaged store may have written: any "JwWMarkData" and "JwWMarkCount", a per-user
// list behind it and the temporary list while its flag is set. Input: a flag byte (bit 0 the
// temporary flag, bit 1 a per-user list, bit 2 black-and-white output), the printer count, the
// per-user count, the length of the printer data, then the data of both lists.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "demo_printer.h"
#include "platform/registry.h"
#include "printerdata/CPrinterData.h"
#include "wmark/CWMarkLinkFromToReg.h"

namespace {

constexpr char16_t kPrinter[] = u"QV Fuzz Watermarks";

DWORD TakeDword(const std::uint8_t*& data, std::size_t& size) {
  DWORD v = 0;
  const std::size_t n = size < 4 ? size : 4;
  std::memcpy(&v, data, n);
  data += n;
  size -= n;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = qv::fuzz::InstallDemoPrinter(kPrinter);
  if (!installed) __builtin_trap();
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  ++data;
  --size;
  const DWORD count = TakeDword(data, size);
  const DWORD userCount = TakeDword(data, size);
  const DWORD split = TakeDword(data, size);
  const std::size_t printerBytes = split < size ? split : size;

  CPrinterData pd;
  if (!pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false)) __builtin_trap();
  const char* countName = (flags & 1) ? "TempJwWMarkCount" : "JwWMarkCount";
  const char* dataName = (flags & 1) ? "TempJwWMarkData" : "JwWMarkData";
  pd.SetPrinterRegData(countName, REG_DWORD, &count, sizeof count);
  pd.SetPrinterRegData(dataName, REG_BINARY, data, static_cast<DWORD>(printerBytes));
  if (flags & 2) {
    pd.SetUserReg("JwWMarkCount", &userCount, REG_DWORD, sizeof userCount);
    pd.SetUserReg("JwWMarkData", data + printerBytes, REG_BINARY, static_cast<DWORD>(size - printerBytes));
  } else {
    pd.DeleteUserReg("JwWMarkCount");
    pd.DeleteUserReg("JwWMarkData");
  }

  std::vector<BYTE> main(1008, 0);
  std::vector<BYTE> wmark(196, 0);
  wmark[184] = flags & 1;
  if (flags & 4) main[408] = 2;
  CWMarkLinkFromToReg list(&pd, main.data(), wmark.data());
  list.LoadList();
  const DWORD loaded = list.GetCount();
  // Names of the user's records never repeat one already in the list (an empty name matches none).
  for (DWORD i = 0; i < loaded; ++i) {
    const WMARK_NODE* n = list.GetAt(i);
    if (n == nullptr) __builtin_trap();
    if (n->origin == 1 && n->record.szName[0] != 0 && list.FindNodeByName(n->record.szName) != n) __builtin_trap();
  }
  if (loaded == 0 && (count == 0 || printerBytes == 0)) __builtin_trap();  // the predefined list at least
  // Saving and loading again keeps the list.
  list.SaveList();
  CWMarkLinkFromToReg again(&pd, main.data(), wmark.data());
  again.LoadList();
  if (again.GetCount() != loaded) __builtin_trap();
  return 0;
}
