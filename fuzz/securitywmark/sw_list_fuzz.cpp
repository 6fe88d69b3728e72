// The security watermark list is printer data and per-user values that users, older drivers,
// other tools or a damaged store may have written. Input: a flag byte (bit 0 the temporary-list
// flag of the section, bit 1 a colour model, bit 2 a black-and-white job, bit 3 write-back),
// then named values ("name\0", 16-bit size, bytes); a name starting with '~' is a per-user value
// (the rest of the name), any other a printer-data value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CSecurityWmarkLinkFromToReg.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "input_reader.h"
#include "list_values.h"
#include "printer_setup.h"
#include "testing/fake_printer_data.h"

namespace {

class ListPrinterData : public qv::testing::FakePrinterData {
 public:
  HANDLE GetOwnHandle() override { return reinterpret_cast<HANDLE>(1); }
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE) override {
    return SetPrinterRegData(name, type, data, cb);
  }
};

std::vector<BYTE> Model(bool color) {
  std::vector<BYTE> bytes(sizeof(MD_BASE), 0);
  MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, sizeof(MD_BASE), MODEL_RECORD_TAG};
  std::memcpy(bytes.data(), &h, sizeof h);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    if (f.key == "ColorPrinter" && color) MdStoreNumber(bytes.data(), f, 1);
  }
  return bytes;
}

bool NamesRepeat(CSecurityWmarkLinkFromToReg& list) {
  for (DWORD i = 0; i < list.GetCount(); ++i) {
    const SECURITY_WMARK_RECORD* r = list.GetAt(i);
    if (r == nullptr) return true;
    if (list.IsUserEntry(r->szName) && r->szName[0] != 0 && &list.FindNodeByName(r->szName)->record != r) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::InputReader in(data, size);
  const auto flags = in.Take<std::uint8_t>();
  const std::size_t rest = in.Left();
  ListPrinterData pd;
  pd.SetModelImage(Model((flags & 2) != 0));
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  pd.SetSetupBlock(setup);
  for (auto& [name, bytes] : qv::fuzz::ReadNamedValues(data + (size - rest), rest)) {
    const bool user = !name.empty() && name[0] == '~';
    auto& to = user ? pd.userValues() : pd.values();
    to[user ? name.substr(1) : name] = {REG_BINARY, bytes};
  }
  std::vector<BYTE> main(PRIVATE_DATA_SIZE_MAIN, 0);
  const PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  std::memcpy(main.data(), &h, sizeof h);
  if (flags & 4) main[408] = 2;
  WMARK_SELECTION selection{};
  selection.dwUseTempList = flags & 1;

  CSecurityWmarkLinkFromToReg list(main.data(), &selection, &pd);
  list.SetWriteBackDisabled((flags & 8) == 0);
  if (!list.LoadList()) __builtin_trap();
  const DWORD loaded = list.GetCount();
  if (loaded == 0) __builtin_trap();  // the default list at least
  if (NamesRepeat(list)) __builtin_trap();
  // Colours the job cannot print are gone.
  if (!list.IsColorOutputInEffect()) {
    for (DWORD i = 0; i < loaded; ++i) {
      if (list.GetAt(i)->crColor != SWM_COLOR_BLACK) __builtin_trap();
    }
  }
  // What was saved loads back as the same list.
  if (!list.SaveList()) __builtin_trap();
  CSecurityWmarkLinkFromToReg again(main.data(), &selection, &pd);
  if (!again.LoadList() || again.GetCount() != loaded) __builtin_trap();
  for (DWORD i = 0; i < loaded; ++i) {
    if (std::memcmp(again.GetAt(i)->szName, list.GetAt(i)->szName, sizeof list.GetAt(i)->szName) != 0) __builtin_trap();
  }
  return 0;
}
