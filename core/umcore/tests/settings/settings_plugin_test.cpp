// The plug-in utility's numeric settings calls reach the job's own DEVMODE and setup block.
#include <cstring>

#include "modules/PlugInUtil.h"
#include "printerdata/CPrinterData.h"
#include "settings_fixture.h"

namespace settingstest {
namespace {

using printerdatatest::kPrinter;

TEST_F(SettingsTest, PlugInSettingsLandInThePrinterDataObjectsDevMode) {
  // The printer gets a stored DEVMODE first, as after the first properties dialog.
  ASSERT_NE(Dc(), nullptr);
  // Without this save there would be no stored DEVMODE on the printer for the printer data object
  // to start from.
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
  Reopen();

  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, false, true, PRINTER_ACCESS_USE, false));
  ASSERT_NE(pd.GetDevModeW(), nullptr);
  {
    // The utility works on the object it is given, so the checks below can look into pd directly,
    // with no save in between.
    CPlugInUtil util(&pd);
    DWORD copies = 5;
    EXPECT_EQ(util.SetSetting(JWPD_ID_COPIES, &copies), 1);
    EXPECT_EQ(pd.GetDevModeW()->dmCopies, 5) << "the change is in the job's DEVMODE";
    DWORD monitor = 5;
    EXPECT_EQ(util.SetSetting(JWPD_ID_STATUS_MONITOR, &monitor), 1);
    DWORD out[2] = {};
    EXPECT_EQ(util.GetSetting(JWPD_ID_STATUS_MONITOR, out), 1);
    EXPECT_EQ(out[0], 1u) << "flags are reduced to 0 or 1";
    // Units 1 is refused with result 0 and code 8; 2 is accepted and lands in the setup block, not
    // in the DEVMODE.
    DWORD units = 1;
    EXPECT_EQ(util.SetSetting(JWPD_ID_UNITS, &units), 0);
    EXPECT_EQ(util.GetLastError(), 8u);
    units = 2;
    EXPECT_EQ(util.SetSetting(JWPD_ID_UNITS, &units), 1);
    ASSERT_NE(pd.GetPrinterSetup(), nullptr);
    EXPECT_EQ(pd.GetPrinterSetup()->measurementUnits, 2) << "the change is in the printer data's setup block";
  }
}

TEST_F(SettingsTest, PromptedCodeAndLoginWithoutThePromptLibrary) {
  ASSERT_NE(Dc(), nullptr);
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
  Reopen();
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, false, true, PRINTER_ACCESS_USE, false));
  CPlugInUtil util(&pd);
  char out[160] = {};
  EXPECT_EQ(util.GetSetting(JWPD_ID_USER_LOGIN_CODE, out), 0) << "login off: false, no code";
  EXPECT_STREQ(out, "");
  // Mode 1: the name, its terminator, one separator byte, then the password.
  BYTE login[64] = {1};
  // The mode takes the first 4 bytes. The 10 bytes copied are 5 for the name, its terminator, the
  // separator and 3 for the password; the zeroed rest of the buffer ends the password. The code
  // read back joins both parts with a comma and drops the terminator.
  std::memcpy(login + 4, "alice\0,pw1", 10);
  ASSERT_EQ(util.SetSetting(JWPD_ID_USER_LOGIN_EX, login), 1);
  EXPECT_EQ(util.GetSetting(JWPD_ID_USER_LOGIN_CODE, out), 1) << "no prompt library: the fixed login";
  EXPECT_STREQ(out, "alice,pw1");
  BYTE accounting[16] = {1};
  // Five bytes are four digits and their terminator, again behind a 4-byte mode that the code read
  // back leaves out.
  std::memcpy(accounting + 4, "4711", 5);
  ASSERT_EQ(util.SetSetting(JWPD_ID_JOB_ACCOUNTING, accounting), 1);
  EXPECT_EQ(util.GetSetting(JWPD_ID_JOB_ACCOUNTING_CODE, out), 1);
  EXPECT_STREQ(out, "4711");
}

TEST(PlugInUtil, WithoutPrinterDataTheSettingsCallsAnswerZero) {
  CPlugInUtil util(nullptr);
  DWORD v = 1;
  EXPECT_EQ(util.SetSetting(JWPD_ID_COPIES, &v), 0);
  EXPECT_EQ(util.GetSetting(JWPD_ID_COPIES, &v), 0);
  // The error code stays 0 although both calls failed, so a caller has to look at the result
  // itself.
  EXPECT_EQ(util.GetLastError(), 0u);
}

}  // namespace
}  // namespace settingstest
