// Arbitrary bytes as the printer-interface library's outside input: a job DEVMODE of the XPS
// converter's page question to the demo printer (within the size it names), an application's
// DEVMODE merged without a sheet (within the size it names), a port's address text and a port
// description.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PortProbes.h"
#include "PropertySheets.h"
#include "UiExports.h"
#include "demo_printer.h"
#include "platform/net.h"

namespace {

// The demo printer answers the page question from its model, with the given DEVMODE.
HANDLE Printer() { return qv::fuzz::OpenFuzzPrinter(); }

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

  // An application names its DEVMODE's size in its header; the bytes hold at least that much.
  if (size >= offsetof(DEVMODEW, dmFields)) {
    const auto* in = reinterpret_cast<const DEVMODEW*>(dm.data());
    if (static_cast<size_t>(in->dmSize) + in->dmDriverExtra <= size) {
      std::vector<BYTE> out(2268);
      std::u16string name = u"QV Fuzz Printer";
      Printer();
      DOCUMENTPROPERTYHEADER h{};
      h.cbSize = sizeof h;
      h.pszPrinterName = name.data();
      h.pdmIn = reinterpret_cast<DEVMODEW*>(dm.data());
      h.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
      h.cbOut = static_cast<DWORD>(out.size() - (size & 0xFF));
      h.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
      DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h));
    }
  }

  std::u16string text(reinterpret_cast<const char16_t*>(data), size / 2);
  qv::platform::ParseAddressLiteral(text);
  IsIpAddressText(nullptr, text.c_str());
  IsStatusMonitorPortDescription(std::string(reinterpret_cast<const char*>(data), size), size % 4, size & 1);
  return 0;
}
