// Journal buffers as the job controller receives them: the first byte chooses where the input
// is cut into buffers, the rest is played record by record into a print-job double, with the
// page transform and the page buffer switched on by the second byte.
#include <cstddef>
#include <cstdint>

#include "controller/CUserDriver.h"
#include "controller_doubles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t cut = 16 + static_cast<size_t>(data[0]) * 64;
  const uint8_t mode = data[1];
  data += 2;
  size -= 2;
  ctltest::ControllerPrinterData pd;
  ctltest::ControllerJob job(&pd);
  CUserDriver driver;
  PAGE_TRANSFORM* t = job.GetPageTransform();
  if (mode & 1) {
    t->fl |= PAGE_TRANSFORM_SCALE;
    t->eScale = 0.5f;
  }
  if (mode & 2) t->fl |= PAGE_TRANSFORM_TURN;
  if (mode & 4) {
    job.BeginPageBuffer();
    job.SetTargetBitmap(job.GetPageBitmap());
  }
  for (size_t at = 0; at < size; at += cut) {
    const size_t n = size - at < cut ? size - at : cut;
    DWORD consumed = 0;
    driver.PlayRecords(&job, data + at, static_cast<DWORD>(n), &consumed, false);
  }
  if (mode & 4) job.PlayPageBuffer(-100000, 100000, 64, 0xFFFFFFFF);
  job.JobEndPage(0);
  return 0;
}
