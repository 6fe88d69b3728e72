// The page start of the main feature set: in a vector job nothing reads the page bitmap, so a
// sheet start costs no page-sized clear; in GDI mode the render module draws into it and every
// sheet starts with the whole bitmap cleared. The page bitmap is the job's real DIB (A4 at
// 600 dpi, 1 bpp: 4.3 MB).
#include <benchmark/benchmark.h>

#include "MainFeatureSet.h"
#include "objects/ObjBitmap.h"
#include "printer_setup.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace {

class BenchJob : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  CObjBitmap page;
  CApiObjBitmap* GetPageBitmap() override { return &page; }
  CApiObjBitmap* GetCurrentBitmap() override { return &page; }
};

class NullPDL : public qv::testing::PDLStubs {};
class NullRender : public qv::testing::RenderStubs {};

void BM_StartPage(benchmark::State& state) {
  const bool gdiMode = state.range(0) != 0;
  qv::testing::FakePrinterData pd;
  PRINTER_SETUP_BLOCK setup{};
  if (gdiMode) setup.pdlFlags |= SETUP_PDL_GDI_MODE;
  pd.SetSetupBlock(setup);
  BenchJob job(&pd);
  job.page.SetFormat(4960, 7016, 1, 1);
  NullPDL pdl;
  NullRender render;
  job.SetPDL(&pdl);
  job.SetRender(&render);
  CMainFeatureSet set;
  set.SetPrintJob(&job);
  set.ResetJob();
  for (auto _ : state) {
    *job.GetJobOptions() |= JOB_OPTION_SHEET_START;
    set.StartPage(FEATURESET_PHASE_OUTPUT, 0, 0);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(gdiMode ? "GDI mode" : "vector job");
}
BENCHMARK(BM_StartPage)->Arg(0)->Arg(1);

}  // namespace
