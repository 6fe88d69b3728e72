// The recording test library answers the driver's table and logs each call with its arguments.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/config_fixture.h"
#include "platform/ddi.h"
#include "platform/ddi_build.h"

namespace {

class RecordingDriverTest : public qv::platform::testing::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    log_ = std::filesystem::temp_directory_path() / ("qv-rec-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(log_);
    setenv("QV_RECORDING_LOG", log_.c_str(), 1);
    lib_ = dlopen(QV_RECORDING_DRIVER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (lib_) dlclose(lib_);
    unsetenv("QV_RECORDING_LOG");
    std::filesystem::remove(log_);
    ConfigTest::TearDown();
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void* lib_ = nullptr;
  std::filesystem::path log_;
};

template <class F>
F Find(const DRVENABLEDATA& d, ULONG index) {
  for (ULONG i = 0; i < d.c; ++i)
    if (d.pdrvfn[i].iFunc == index) return reinterpret_cast<F>(reinterpret_cast<void*>(d.pdrvfn[i].pfn));
  return nullptr;
}

TEST_F(RecordingDriverTest, LogsCallsWithTheirArguments) {
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(dlsym(lib_, "DrvEnableDriver"));
  ASSERT_NE(enable, nullptr);
  DRVENABLEDATA ded{};
  ASSERT_TRUE(enable(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof ded, &ded));
  EXPECT_EQ(ded.c, 31u);
  EXPECT_EQ(ded.pdrvfn[22].iFunc, INDEX_DrvQueryDeviceSupport);
  HDEV hdev = qv::ddi::CreateEngineDevice(ded);

  GDIINFO gi{};
  DEVINFO di{};
  DEVMODEW dm{};
  WCHAR port[] = u"FILE:";
  DHPDEV pdev = Find<PFN_DrvEnablePDEV>(ded, INDEX_DrvEnablePDEV)(&dm, port, 0, nullptr, sizeof gi,
                                                                  reinterpret_cast<ULONG*>(&gi), sizeof di, &di,
                                                                  hdev, nullptr, nullptr);
  ASSERT_NE(pdev, nullptr);
  qv::ddi::SetEngineDevicePdev(hdev, pdev);
  Find<PFN_DrvCompletePDEV>(ded, INDEX_DrvCompletePDEV)(pdev, hdev);
  HSURF surf = Find<PFN_DrvEnableSurface>(ded, INDEX_DrvEnableSurface)(pdev);
  ASSERT_NE(surf, nullptr);
  EXPECT_EQ(qv::ddi::SurfaceHooks(surf), 0x25FBu);
  SURFOBJ* so = EngLockSurface(surf);

  const RECTL rects[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  auto clip = qv::ddi::MakeClip(rects);
  auto brush = qv::ddi::MakeHatchBrush(so, HS_HORIZONTAL, RGB(255, 0, 0), RGB(255, 255, 255));
  Find<PFN_DrvPaint>(ded, INDEX_DrvPaint)(so, clip.get(), brush.get(), nullptr, 0x0D0D);
  const POINT pts[] = {{1, 2}, {3, 4}};
  const BYTE types[] = {PT_MOVETO, PT_LINETO};
  auto path = qv::ddi::MakePathFromPixels(pts, types);
  auto solid = qv::ddi::MakeSolidBrush(RGB(0, 0, 255));
  LINEATTRS la{};
  la.elWidth.l = 1;
  Find<PFN_DrvStrokePath>(ded, INDEX_DrvStrokePath)(so, path.get(), clip.get(), nullptr, solid.get(), nullptr, &la,
                                                    0x0D0D);
  Find<PFN_DrvDisableSurface>(ded, INDEX_DrvDisableSurface)(pdev);
  Find<PFN_DrvDisablePDEV>(ded, INDEX_DrvDisablePDEV)(pdev);
  reinterpret_cast<PFN_DrvDisableDriver>(dlsym(lib_, "DrvDisableDriver"))();
  qv::ddi::DeleteEngineDevice(hdev);

  const std::string log = Log();
  const char* expected[] = {
      "DrvEnableDriver engine=0x30101",
      "DrvEnablePDEV devmode=yes port=\"FILE:\"",
      "DrvCompletePDEV",
      "DrvEnableSurface",
      "DrvRealizeBrush target=type1:fmt5:5100x6600 pattern=type0:fmt1:8x8 mask=null xlate=0x2[0xFFFFFF,0xFF] hatch=0",
      "DrvPaint pso=type1:fmt5:5100x6600 clip=3:(0,0,30,10)[(0,0,10,10)(20,0,30,10)] brush=realized:0x1000000",
      "DrvStrokePath pso=type1:fmt5:5100x6600 path=1[{0x7 16,32 48,64}]",
      "brush=solid:0xFF0000",
      "DrvDisableSurface",
      "DrvDisablePDEV",
      "DrvDisableDriver",
  };
  size_t at = 0;
  for (const char* e : expected) {
    const size_t found = log.find(e, at);
    ASSERT_NE(found, std::string::npos) << "missing in order: " << e << "\nlog:\n" << log;
    at = found;
  }
}

}  // namespace
