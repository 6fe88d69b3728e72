// One WM_PAINT of the security watermark panel's preview: a 250 x 250 picture of the pattern
// tiles and the three text lines tiled over it at 30 degrees, composed in a memory bitmap and
// copied into the control. A few milliseconds is the aim.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/config.h"
#include "platform/loader.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "preview/CDrawPreview.h"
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
  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, module, nullptr);
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, kSide, kSide, owner,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(qv::fm::kPanelPreviewControl)), module, nullptr);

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

  HDC screen = GetDC(nullptr);
  HDC target = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 300, 300);
  HGDIOBJ old = SelectObject(target, surface);
  PAINTSTRUCT ps{};
  ps.hdc = target;
  for (auto _ : state) {
    qv::fm::CDrawPreview preview(owner, &main, nullptr, &printer, &devMode, &record, 1);
    preview.Paint(&ps, qv::fm::kPanelPreviewControl);
    benchmark::DoNotOptimize(preview.Bitmap());
  }
  SelectObject(target, old);
  DeleteObject(surface);
  DeleteDC(target);
  ReleaseDC(nullptr, screen);
  DestroyWindow(owner);
  if (module != nullptr) FreeLibrary(module);
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_SecurityWatermarkPreviewPaint)->Unit(benchmark::kMillisecond);

}  // namespace
