// How the device check reaches the printer selector: a modal dialog that returns OK, Cancel or
// that it could not be made, cleaned up once after every DoModal. The printer selector window
// (CPrinterSelectDlg) unless a test sets its own.
#pragma once

#include <functional>
#include <memory>

#include "CApiPrinterData.h"
#include "platform/window.h"

// What DoModal answers.
inline constexpr int kSelectorCancelled = 0;
inline constexpr int kSelectorAccepted = 1;
inline constexpr int kSelectorNotCreated = -1;

class IPrinterSelector {
 public:
  virtual ~IPrinterSelector() = default;
  // callType: 1 printer properties, 2 printing preferences, 3 start of a document.
  virtual int DoModal(HWND owner, HINSTANCE module, CApiPrinterData* pd, int callType) = 0;
  virtual void Cleanup() = 0;
};

using PrinterSelectorFactory = std::function<std::unique_ptr<IPrinterSelector>()>;
// The selector window when no factory is set.
std::unique_ptr<IPrinterSelector> MakePrinterSelector();
// Test seam; an empty factory puts the selector window back.
void SetPrinterSelectorFactory(PrinterSelectorFactory factory);
