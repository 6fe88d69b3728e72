#include "PrinterSelector.h"

#include <mutex>

#include "CPrinterSelectDlg.h"

namespace {

std::mutex g_lock;
PrinterSelectorFactory g_factory;

}  // namespace

std::unique_ptr<IPrinterSelector> MakePrinterSelector() {
  PrinterSelectorFactory factory;
  {
    std::lock_guard g(g_lock);
    factory = g_factory;
  }
  if (factory) {
    if (auto made = factory()) return made;
  }
  return std::make_unique<CPrinterSelectDlg>();
}

void SetPrinterSelectorFactory(PrinterSelectorFactory factory) {
  std::lock_guard g(g_lock);
  g_factory = std::move(factory);
}
