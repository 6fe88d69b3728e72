// Any stored colour-adjustment list: the input gives the Check, the Length and the blob (under
// the prefixed or the bare names, shared or per-user), and the list, one entry and the default
// list are read from it. Whatever is stored, every entry read is whole and numbered 0 or above,
// and a list saved and read back is the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ColorAdjustList.h"
#include "platform/registry.h"
#include "testing/fake_printer_data.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  const BYTE flags = data[0];
  DWORD check = 0, length = 0;
  std::memcpy(&check, data + 1, 4);
  std::memcpy(&length, data + 5, 4);
  const LONG key = static_cast<LONG>(static_cast<int8_t>(data[9]));
  const BYTE* blob = data + 10;
  const DWORD blobSize = static_cast<DWORD>(size - 10);

  struct Printer : qv::testing::FakePrinterData {
    bool readOnly = false;
    bool IsPrinterDataReadOnly() override { return readOnly; }
  } printer;
  const bool user = (flags & 1) != 0;
  printer.readOnly = user;
  auto& values = user ? printer.userValues() : printer.values();
  const char* prefix = (flags & 2) != 0 ? "Jw" : "";
  auto put = [&](const char* name, DWORD type, const BYTE* p, size_t n) {
    qv::testing::StoredValue v;
    v.type = type;
    v.data.assign(p, p + n);
    values[std::string(prefix) + name] = v;
  };
  // A short Check or Length value when the flags ask for one.
  const size_t dwordBytes = (flags & 4) != 0 ? 2 : 4;
  if ((flags & 8) == 0) put("ColorListCheck", REG_DWORD, reinterpret_cast<const BYTE*>(&check), dwordBytes);
  if ((flags & 16) == 0) put("ColorListLength", REG_DWORD, reinterpret_cast<const BYTE*>(&length), dwordBytes);
  put("ColorList", REG_BINARY, blob, blobSize);

  CColorAdjustList list;
  if (LoadColorAdjustList(&printer, &list)) {
    Require(list.GetCount() <= static_cast<int>(blobSize / 92 + 1));
    list.MoveFirst();
    for (int i = 0; i < list.GetCount(); ++i) {
      COLOR_ADJUST_ENTRY e{};
      Require(list.GetCurrent(&e));
      Require(e.number >= 0);
      list.MoveNext();
    }
    if (!list.IsEmpty()) {
      CColorAdjustList copy = list;
      Require(SaveColorAdjustList(&printer, &copy));
      CColorAdjustList again;
      Require(LoadColorAdjustList(&printer, &again));
      Require(again.GetCount() == list.GetCount());
      list.MoveFirst();
      again.MoveFirst();
      for (int i = 0; i < list.GetCount(); ++i) {
        COLOR_ADJUST_ENTRY a{}, b{};
        list.GetCurrent(&a);
        again.GetCurrent(&b);
        Require(std::memcmp(&a, &b, kColorAdjustUsedBytes) == 0);
        list.MoveNext();
        again.MoveNext();
      }
    }
  }
  COLOR_ADJUST_ENTRY one;
  InitColorAdjustEntry(&one);
  ReadColorAdjustEntry(&printer, key, &one);
  MAIN_PRIVATE_DATA section{};
  CColorAdjustList prepared;
  PrepareColorAdjustList(&printer, &prepared, &section, key);
  Require(!prepared.IsEmpty());
  return 0;
}
