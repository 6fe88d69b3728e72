// Arbitrary bytes as the printer-interface library's outside input: a job DEVMODE of the XPS
// converter's page question (within the size it names), a port's address text and a port
// description.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PortProbes.h"
#include "UiExports.h"
#include "platform/config.h"
#include "platform/net.h"

namespace {

// A private, empty root: no printer exists, so the page question reads the DEVMODE alone.
void UsePrivateRoot() {
  static const bool done = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) qv::platform::Config().root = tmpl;
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UsePrivateRoot();
  std::vector<BYTE> dm(data, data + size);
  LONG area[4] = {};
  WCHAR areaName[] = u"MxdcImageableArea";
  WCHAR dpiName[] = u"MxdcDotsPerInch";
  PrintNamedProperty props[2]{};
  props[0].propertyName = areaName;
  props[0].propertyValue.value.propertyBlob = {16, area};
  props[1].propertyName = dpiName;
  PrintPropertiesCollection c{2, props};
  MxdcGetPDEVAdjustment(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(1)), static_cast<ULONG>(dm.size()),
                        dm.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data()), 0, nullptr, 1, &c);

  std::u16string text(reinterpret_cast<const char16_t*>(data), size / 2);
  qv::platform::ParseAddressLiteral(text);
  IsIpAddressText(nullptr, text.c_str());
  IsStatusMonitorPortDescription(std::string(reinterpret_cast<const char*>(data), size), size % 4, size & 1);
  return 0;
}
