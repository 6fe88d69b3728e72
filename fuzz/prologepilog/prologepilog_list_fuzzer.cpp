// The command-file list store over printer-data values taken from the input (records of
// "name\0", a 16-bit size and that many bytes): the count and data values and their temporary
// twins. Every entry read must be terminated in both fields, the page tests must answer for
// each, and what the store writes back must read back as the same entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CPrologEpilog.h"
#include "CPrologEpilogLinkFromToReg.h"
#include "list_values.h"
#include "testing/fake_printer_data.h"

namespace {

class ValuesPrinterData : public qv::testing::FakePrinterData {
 public:
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE) override {
    return SetPrinterRegData(name, type, data, cb);
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ValuesPrinterData pd;
  for (auto& [name, bytes] : qv::fuzz::ReadNamedValues(data, size)) {
    pd.values()[name].data = bytes;
  }
  PROLOG_EPILOG_SETTINGS section{};
  section.nEnabled = 1;
  section.nTempList = static_cast<LONG>(size % 2);  // odd inputs read the temporary values first
  CPrologEpilogLinkFromToReg list(&pd, &section);
  list.LoadList();
  CPrologEpilog set;
  for (int i = 0; i < list.GetCount(); ++i) {
    const PROLOG_EPILOG_ENTRY* e = list.GetAt(i);
    Check(e != nullptr);
    Check(std::memchr(e->szFilePath, 0, sizeof e->szFilePath) != nullptr);
    Check(std::memchr(e->szPageRange, 0, sizeof e->szPageRange) != nullptr);
    for (unsigned page = 0; page < 8; ++page) set.IsPageSelected(page, e->nPageChoice, e->szPageRange);
    set.IsPageSelected(0xFFFFFFFFu, PAGE_CHOICE_LIST, e->szPageRange);
  }
  const int count = list.GetCount();
  if (count > 0 && list.SaveList()) {
    CPrologEpilogLinkFromToReg again(&pd, nullptr);
    Check(again.LoadList());
    Check(again.GetCount() == count);
    // The same entries; of entries with one path the order may turn (the later goes first).
    auto bytes = [](CPrologEpilogLinkFromToReg& l) {
      std::vector<std::string> all;
      for (int i = 0; i < l.GetCount(); ++i) {
        all.emplace_back(reinterpret_cast<const char*>(l.GetAt(i)), sizeof(PROLOG_EPILOG_ENTRY));
      }
      std::sort(all.begin(), all.end());
      return all;
    };
    Check(bytes(again) == bytes(list));
  }
  return 0;
}
