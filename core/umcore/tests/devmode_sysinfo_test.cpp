/*
 * Builds the system-information record from hand-made inputs and compares its texts and numbers
 * with literal values. Each record test fills a SystemInfoInputs, passes it to BuildSystemInfo
 * with the job's three setting blocks, or with nulls where just the version texts matter, and
 * reads the result from the caller's record. The regional name lookup is checked apart, since it
 * needs a code string and no record.
 */
#include <gtest/gtest.h>

#include "devmode/DefaultMainSection.h"
#include "devmode/SystemInfo.h"

namespace {

using qv::devmode::BuildSystemInfo;
using qv::devmode::SystemInfoInputs;

std::u16string Text(const WCHAR* t) { return std::u16string(t); }

// Both builders get the same setup block, and the braces zero all three members before the
// constructor runs. A test changes single fields afterwards, so whatever it leaves alone is a
// default value.
struct Job {
  DEVMODEW dm{};
  PRINTER_SETUP_BLOCK setup{};
  MAIN_PRIVATE_DATA main{};
  Job() {
    qv::devmode::BuildDefaultPublicPart({}, setup, dm);
    qv::devmode::BuildDefaultMainSection({}, setup, {}, main);
  }
};

TEST(DevModeSysInfo, WindowsVersionTexts) {
  struct Case {
    DWORD platform, major, minor;
    const char16_t* csd;
    const char16_t* os;
    const char16_t* sp;
  };
  // Platform 2 texts end in a line feed, and 6.0 has no product name, so its text starts at
  // "version". The other platforms end in a space and give "N/A " as service pack.
  const Case cases[] = {
      {2, 5, 1, u"Service Pack 2", u"Microsoft Windows XP version 5.1 \n", u"Service Pack 2\n"},
      {2, 6, 0, u"", u"version 6.0 \n", u"\n"},
      {1, 4, 90, u"", u"Microsoft Windows 98 ", u"N/A "},
      {1, 4, 0, u"", u"Microsoft Windows 95 ", u"N/A "},
      {0, 1, 0, u"", u"Microsoft Win32s ", u"N/A "},
  };
  for (const Case& c : cases) {
    SystemInfoInputs in;
    in.platformId = c.platform;
    in.majorVersion = c.major;
    in.minorVersion = c.minor;
    in.csdVersion = c.csd;
    SYSTEM_INFO_RECORD r;
    BuildSystemInfo(in, nullptr, nullptr, nullptr, r);
    EXPECT_EQ(Text(r.osVersion), c.os);
    EXPECT_EQ(Text(r.servicePacks), c.sp);
  }
}

TEST(DevModeSysInfo, RegionalSettingsCompareExactly) {
  EXPECT_EQ(std::u16string(qv::devmode::RegionalSettingName("0c0a")), u"Spanish");
  EXPECT_EQ(std::u16string(qv::devmode::RegionalSettingName("080a")), u"");
  EXPECT_EQ(std::u16string(qv::devmode::RegionalSettingName("041d")), u"") << "upper-case D";
  EXPECT_EQ(std::u16string(qv::devmode::RegionalSettingName("041D")), u"Swedish");
}

TEST(DevModeSysInfo, FieldsFromTheJob) {
  Job job;
  job.setup.pdlCode = PDL_KIND_PDF;
  job.main.leftGutter = 0.5;
  job.main.topGutter = 0.25;
  SystemInfoInputs in;
  in.productType = u"LanmanNT";
  // 512 << 20 is 536870912 bytes; divided by 1024 that is the 524288 K expected below.
  in.totalPhys = 512ull << 20;
  in.installedOptionNames = {u"Duplex Unit", u"Side Feeder"};
  in.printSizeName = u"";  // a user-defined print size
  in.pageSizeName = u"A4";
  in.driverCVersion = 3;
  SYSTEM_INFO_RECORD r;
  ASSERT_TRUE(BuildSystemInfo(in, &job.dm, &job.setup, &job.main, r));
  EXPECT_EQ(r.server, 0);
  EXPECT_EQ(r.workstation, 0) << "domain controller";
  EXPECT_EQ(Text(r.totalPhysicalMemory), u"524288 K");
  EXPECT_EQ(Text(r.pdlSelection), u"") << "PDF has no name";
  EXPECT_EQ(r.sideFeederInstalled, 1);
  EXPECT_EQ(r.multiFinisherInstalled, 0);
  EXPECT_EQ(Text(r.printSize), u"");
  EXPECT_EQ(Text(r.pageSize), u"A4\n");
  // Exact comparison works because 0.5 and 0.25 convert from double to float without rounding.
  EXPECT_EQ(r.gutterWidthLE, 0.5f);
  EXPECT_EQ(r.gutterWidthSE, 0.25f);
  EXPECT_EQ(r.userModeDriver, 1);
  EXPECT_EQ(r.kernelModeDriver, 0);
  EXPECT_EQ(Text(r.jobAccountingMode), u" ");
  EXPECT_EQ(Text(r.pageOrientation), u"Portrait");
  EXPECT_EQ(r.collate, 1);
  EXPECT_EQ(r.pagesPerSheet, 1);
  EXPECT_EQ(r.outputCopies, 1);
  EXPECT_EQ(r.downloadTtfOutline, 1) << "dmTTOption 2";

  EXPECT_FALSE(BuildSystemInfo(in, &job.dm, &job.setup, nullptr, r)) << "no main section";
  EXPECT_EQ(Text(r.pdlSelection), u"") << "fields before the failure stay";
  EXPECT_EQ(r.sideFeederInstalled, 1);
}

}  // namespace
