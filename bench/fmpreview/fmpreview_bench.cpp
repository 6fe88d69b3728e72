// One WM_PAINT of the security watermark panel's preview: a 250 x 250 picture of the pattern
// tiles and the three text lines tiled over it at 30 degrees, composed in a memory bitmap and
// copied into the control. A few milliseconds is the aim.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/config.h"
#include "platform/loader.h"
#include "preview/CDrawPreview.h"
#include "preview_paint.h"
#include "testing/fake_printer_data.h"

namespace {

constexpr int kSide = 250;

void BM_SecurityWatermarkPreviewPaint(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string root = (fs::temp_directory_path() / "qv-fmbench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  qv::platform::Config().driverDir = root;
  fs::copy_file(QV_SECURITY_WMARK_MODULE_FILE, root + "/QWSW31RT.so");
  HMODULE module = LoadLibraryExW(u"QWSW31RT.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  auto stage = std::make_unique<qvbench::PreviewPaintStage>(qv::fm::kPanelPreviewControl, kSide, kSide, module);

  qv::testing::FakePrinterData printer;
  printer.SetSetupBlock(PRINTER_SETUP_BLOCK{});
  MAIN_PRIVATE_DATA main{};
  main.pagesPerSheet = 1;
  DEVMODEW devMode{};
  devMode.dmOrientation = 1;
  SECURITY_WMARK_RECORD record{};
  std::memcpy(record.szLine1Text, u"CONFIDENTIAL", sizeof u"CONFIDENTIAL");
  std::memcpy(record.szLine2Text, u"PC-0042", sizeof u"PC-0042");
  std::memcpy(record.szLine3Text, u"2026-12-16 15:00", sizeof u"2026-12-16 15:00");
  std::strcpy(record.szFaceName, "Arial");
  record.dwColorNameId = SWM_COLOR_NAME_CYAN;
  record.crColor = SWM_COLOR_CYAN;
  record.dwSize = 48;
  record.dwAngle = 30;
  record.dwDecoration = 2;
  record.dwRepeatCount = 1;
  record.dwPattern = 3;

  for (auto _ : state) {
    qv::fm::CDrawPreview preview(stage->Owner(), &main, nullptr, &printer, &devMode, &record, 1);
    preview.Paint(stage->Paint(), qv::fm::kPanelPreviewControl);
    benchmark::DoNotOptimize(preview.Bitmap());
  }
  stage.reset();  // the windows go before the library that made them
  if (module != nullptr) FreeLibrary(module);
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_SecurityWatermarkPreviewPaint)->Unit(benchmark::kMillisecond);

}  // namespace
