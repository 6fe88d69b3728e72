#include <string>

#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;

namespace {

using SetupTest = PrinterDataTest;

TEST_F(SetupTest, ByNameOpensItsOwnHandleAndReadsNames) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 7, false));
  EXPECT_NE(pd.GetPrinterHandle(), nullptr);
  EXPECT_EQ(std::u16string(pd.GetPrinterName()), kPrinter);
  EXPECT_EQ(std::u16string(pd.GetFullPrinterName()), kPrinter);
  // A local printer's server printer name is its full name.
  EXPECT_EQ(std::u16string(pd.GetServerPrinterName()), kPrinter);
  EXPECT_EQ(std::u16string(pd.GetDriverName()), printerdatatest::kDriver);
  const std::u16string dir = pd.GetDriverDirectory();
  EXPECT_TRUE(dir.ends_with(u"\\spool\\drivers\\w32x86\\3\\")) << std::string(dir.begin(), dir.end());
  EXPECT_EQ(pd.GetAccess(), 7u);
  EXPECT_EQ(pd.GetPlatform(), PLATFORM_NT5);
  EXPECT_FALSE(pd.IsReadOnlyAccess());
  EXPECT_TRUE(pd.IsSaveAllowed());
  EXPECT_FALSE(pd.IsClusterServer());
  EXPECT_EQ(std::u16string(pd.GetSpoolerResourceId()), u"");
}

TEST_F(SetupTest, ByHandleAdoptsItAndTakesTheNameFromThePrinter) {
  HANDLE h = Open();
  ASSERT_NE(h, nullptr);
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Setup(h, nullptr, PLATFORM_NT5, true, true, 0, false));
    EXPECT_EQ(pd.GetPrinterHandle(), h);
    EXPECT_EQ(std::u16string(pd.GetPrinterName()), kPrinter);
  }
  // Adopted, not owned: still usable after the object is gone.
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  EXPECT_GT(needed, 0u);
}

TEST_F(SetupTest, RefusedCases) {
  {
    CPrinterData pd;
    EXPECT_FALSE(pd.Setup(nullptr, nullptr, PLATFORM_NT5, true, true, 0, false));
    EXPECT_EQ(std::u16string(pd.GetPrinterName()), u"");
  }
  {
    CPrinterData pd;  // unknown platform: fails after name and flags are set
    EXPECT_FALSE(pd.Setup(nullptr, kPrinter, 4, true, true, 0, false));
    EXPECT_EQ(std::u16string(pd.GetPrinterName()), kPrinter);
  }
  {
    CPrinterData pd;
    EXPECT_FALSE(pd.Setup(nullptr, u"No Such Printer", PLATFORM_NT5, true, true, 0, false));
  }
  {
    CPrinterData pd;
    EXPECT_FALSE(pd.JwSetup(nullptr, kPrinter, PLATFORM_WIN9X, true, true, 0, false));
  }
}

TEST_F(SetupTest, LongNameIsCutTo259Characters) {
  const std::u16string longName(300, u'x');
  CPrinterData pd;
  EXPECT_FALSE(pd.Setup(nullptr, longName.c_str(), PLATFORM_NT5, true, true, 0, false));
  EXPECT_EQ(std::u16string(pd.GetPrinterName()).size(), 259u);
}

TEST_F(SetupTest, SaveNotAllowedMeansReadOnlyAccess) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, false, 0, false));
  EXPECT_TRUE(pd.IsReadOnlyAccess());
  EXPECT_FALSE(pd.IsSaveAllowed());
}

TEST_F(SetupTest, AllAccessRefusedFallsBackToUse) {
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, true));
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  EXPECT_NE(pd.GetPrinterHandle(), nullptr);
  EXPECT_TRUE(pd.IsReadOnlyAccess());
}

TEST_F(SetupTest, OwnHandleIsOpenedOnceAndKept) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  HANDLE first = pd.GetOwnHandle();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, pd.GetPrinterHandle());
  EXPECT_EQ(pd.GetOwnHandle(), first);
}

TEST_F(SetupTest, JwSetupLeavesDriverNameEmpty) {
  CPrinterData pd;
  ASSERT_TRUE(pd.JwSetup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  EXPECT_EQ(std::u16string(pd.GetFullPrinterName()), kPrinter);
  EXPECT_EQ(std::u16string(pd.GetDriverName()), u"");
}

}  // namespace
