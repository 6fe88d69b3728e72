#include "PrinterSelector.h"

#include <mutex>

namespace {

class SelectorStub : public IPrinterSelector {
 public:
  int DoModal(HWND, HINSTANCE, CApiPrinterData*, int) override { return kSelectorNotCreated; }
  void Cleanup() override {}
};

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
  return std::make_unique<SelectorStub>();
}

void SetPrinterSelectorFactory(PrinterSelectorFactory factory) {
  std::lock_guard g(g_lock);
  g_factory = std::move(factory);
}
