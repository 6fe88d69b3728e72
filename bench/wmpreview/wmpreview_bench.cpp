// One WM_PAINT of the Watermark Properties dialog's preview during a drag: a 260 x 250 picture
// of an A4 sheet with its text lines and a three-copy watermark turned a degree further at each
// paint, composed in a memory bitmap and copied into the frame. A few milliseconds is the aim.
#include <benchmark/benchmark.h>

#include <cstring>

#include "WMDrawPreview.h"
#include "model_record.h"
#include "preview_paint.h"
#include "printer_setup.h"
#include "testing/fake_printer_data.h"

namespace {

class A4Printer : public qv::testing::FakePrinterData {
 public:
  A4Printer() {
    std::vector<BYTE> record(48, 0);
    const MODEL_RECORD_HEADER h{3, 0, 48, MODEL_RECORD_TAG};
    std::memcpy(record.data(), &h, sizeof h);
    const WORD size[2] = {2100, 2970};
    std::memcpy(&record[24], size, sizeof size);
    media_ = record;
    SetModelImage(std::move(record));
    SetSetupBlock(PRINTER_SETUP_BLOCK{});
  }
  BYTE* GetSourceMediaSize() override { return media_.data(); }

 private:
  std::vector<BYTE> media_;
};

void BM_WatermarkPreviewPaintWhileTurning(benchmark::State& state) {
  qvbench::PreviewPaintStage stage(qv::wm::kDialogPreviewFrame, 260, 250);
  A4Printer printer;
  MAIN_PRIVATE_DATA main{};
  main.pagesPerSheet = 1;
  main.layoutScaling = main.scalePercent = 100;
  main.xResolution = 600;
  DEVMODEW devMode{};
  devMode.dmOrientation = 1;
  devMode.dmPrintQuality = 600;
  WATERMARK_RECORD record{};
  std::memcpy(record.szText, u"CONFIDENTIAL", sizeof u"CONFIDENTIAL");
  std::strcpy(record.szFaceName, "Arial");
  record.crColor = RGB(255, 0, 0);
  record.dwSize = 150;
  record.dwDecoration = 2;
  record.dwCount = 3;
  record.dwSpacing = 40;
  record.wLayer = 1;

  for (auto _ : state) {
    record.dwAngle = (record.dwAngle + 1) % 360;
    qv::wm::CDrawPreview preview(stage.Owner(), &main, nullptr, &printer, &devMode, &record, 1);
    preview.Draw(stage.Paint(), qv::wm::kDialogPreviewFrame);
    benchmark::DoNotOptimize(preview.Bitmap());
  }
}
BENCHMARK(BM_WatermarkPreviewPaintWhileTurning)->Unit(benchmark::kMillisecond);

}  // namespace
