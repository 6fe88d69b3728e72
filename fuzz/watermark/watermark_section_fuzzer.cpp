// Arbitrary DEVMODE bytes as an application or an older driver brings them: the watermark
// section's check and repair, its conversion into a current DEVMODE and into itself, the
// collection's verification of the DEVMODE, and the print-time page event over it. The public
// part's sizes are taken from the input but kept within it, as the DEVMODE checks before the
// modules guarantee.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "CControlSetWatermark.h"
#include "CWatermark.h"
#include "WMSelection.h"
#include "testing/devmode_builder.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/recording_modules.h"

namespace {

// The text box fixed: the target looks at the arithmetic, not at the fonts.
class FuzzWatermark : public CWatermark {
 public:
  LONG MeasureText(LONG* leading, SIZE* extent) override {
    if (leading != nullptr) *leading = 0;
    if (extent != nullptr) *extent = SIZE{900, 150};
    return 150;
  }
};

qv::testing::DevModeBuffer FromInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  if (bytes.size() < sizeof(DEVMODEW)) bytes.resize(sizeof(DEVMODEW), 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = static_cast<WORD>(std::min<size_t>(dm->dmDriverExtra, bytes.size() - sizeof(DEVMODEW)));
  bytes.resize(sizeof(DEVMODEW) + dm->dmDriverExtra);
  return qv::testing::DevModeBuffer::FromBytes(std::move(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::testing::FakePrinterData pd;
  {
    qv::testing::DevModeBuffer source = FromInput(data, size);
    qv::testing::DevModeBuffer target = qv::testing::MakeDefaultDevMode();
    qv::wmk::CheckSection(&pd, source.get());
    qv::wmk::ConvertSection(source.get(), target.get());
    qv::wmk::ConvertSection(source.get(), source.get());
    CControlSetWatermark collection(nullptr);
    collection.ConvertPrivateData(&pd, source.get(), target.get());
  }
  pd.SetDevMode(FromInput(data, size));
  pd.SetVerifying(true);
  CControlSetWatermark collection(nullptr);
  collection.SetPrinterData(&pd);
  collection.CheckPrivateData(&pd);
  pd.SetVerifying(false);

  pd.SetDevMode(FromInput(data, size));
  qv::testing::RecordingPDL pdl;
  qv::testing::FakePrintJob job(&pd);
  job.SetPDL(&pdl);
  FuzzWatermark mark;
  mark.SetPrintJob(&job);
  const PAGE_INFO_PAIR info{size > 0 ? data[0] : 0u, size > 1 ? static_cast<DWORD>(data[1]) << 4 : 0u};
  for (LONG page : {0, 1, 2, 5}) {
    mark.DrawOnPage(7, &pdl, &job, 1, 0, 0, 4800, 6800, 1.0f, page, &info);
    mark.DrawOnPage(7, &pdl, &job, 2, 0, 0, 4800, 6800, 1.0f, page, nullptr);
  }
  return 0;
}
