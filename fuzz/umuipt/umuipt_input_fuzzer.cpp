// Arbitrary bytes as the printer-interface library's outside input: a job DEVMODE of the XPS
// converter's page question to the demo printer (within the size it names), a port's address text and a port
// description.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PortProbes.h"
#include "UiExports.h"
#include "demo_printer.h"
#include "platform/net.h"

namespace {

// The demo printer answers the page question from its model, with the given DEVMODE.
HANDLE Printer() {
  static HANDLE h = [] {
    HANDLE opened = nullptr;
    std::u16string name = u"QV Fuzz Printer";
    if (!qv::fuzz::InstallDemoPrinter(name.c_str())) return opened;
    OpenPrinterW(name.data(), &opened, nullptr);
    return opened;
  }();
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> dm(data, data + size);
  LONG area[4] = {};
  WCHAR areaName[] = u"MxdcImageableArea";
  WCHAR dpiName[] = u"MxdcDotsPerInch";
  PrintNamedProperty props[2]{};
  props[0].propertyName = areaName;
  props[0].propertyValue.value.propertyBlob = {16, area};
  props[1].propertyName = dpiName;
  PrintPropertiesCollection c{2, props};
  MxdcGetPDEVAdjustment(Printer(), static_cast<ULONG>(dm.size()),
                        dm.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data()), 0, nullptr, 1, &c);

  std::u16string text(reinterpret_cast<const char16_t*>(data), size / 2);
  qv::platform::ParseAddressLiteral(text);
  IsIpAddressText(nullptr, text.c_str());
  IsStatusMonitorPortDescription(std::string(reinterpret_cast<const char*>(data), size), size % 4, size & 1);
  return 0;
}
