// A private store and driver directory for running qvprint and pcldump on the built libraries,
// and the demo printer's stored defaults changed in process.
#pragma once

#include <string>

#include "pdl_road.h"
#include "platform/config.h"
#include "platform/spooler.h"
#include "printerdata/CPrinterData.h"

class XlRoadFixture : protected PdlRoad {
 protected:
  void MakeRoad() { PdlRoad::MakeRoad("qv-xlroad", QV_DRIVER_DIR, {"QWXL31RT.so"}); }
  // The installed printer's data on the road's store, changed by `change` and its DEVMODE saved
  // as the printer's default.
  template <typename Change>
  void ChangePrinter(const std::u16string& printer, Change change) {
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir_ + "/root";
    qv::platform::Config().driverDir = dir_ + "/driver";
    CPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, printer.c_str(), PLATFORM_NT5, true, true, 0, false));
    change(pd);
    if (::testing::Test::HasFatalFailure()) return;
    HANDLE h = nullptr;
    std::u16string name = printer;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
    PRINTER_INFO_2W info{};
    info.pDevMode = pd.GetDevModeW();
    EXPECT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
    qv::platform::ResetConfig();
  }
};
