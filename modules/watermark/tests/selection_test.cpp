// The rules of section 20000: default, check and repair, conversion of older versions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WMSelection.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"
#include "wm_test_support.h"

namespace {

using qv::wmk::SectionCheck;
using wmtest::TextPrinterData;

TEST(WatermarkSelection, DefaultSectionNamesTheFirstDefaultEntry) {
  TextPrinterData pd;
  WMARK_SELECTION s;
  qv::wmk::BuildDefaultSection(&pd, &s);
  EXPECT_EQ(s.header.dwSignature, PRIVATE_SECTION_TAG);
  EXPECT_EQ(s.header.wId, PRIVATE_DATA_ID_WATERMARK);
  EXPECT_EQ(s.header.wSubId, 0);
  EXPECT_EQ(s.header.wVersion, 321);
  EXPECT_EQ(s.header.dwSize, 196u);
  EXPECT_EQ(s.dwPageMode, 0u);
  EXPECT_EQ(s.dwEnabled, 0u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(s.szName)), u"Confidential 1");
  EXPECT_EQ(s.szPageList[0], 0);
  EXPECT_EQ(s.dwUseTempList, 0u);
  EXPECT_EQ(s.dwPrintOnCover, 0u);
  EXPECT_EQ(s.dwSelectedIndex, 0u);
}

}  // namespace
