// The device's queries for the drawing and text code: installed faces, printer data, glyph mode.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "printerdata/CPrinterData.h"

namespace devicetest {
namespace {

TEST_F(DeviceTest, FontInstalledAnswersAreKept) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  // DejaVu Sans is the system's own face here (the print host's fonts); the other is nobody's.
  EXPECT_TRUE(dev->IsFontInstalled(u"DejaVu Sans"));
  EXPECT_FALSE(dev->IsFontInstalled(u"No Such Face 4711"));
  // A bold face's own name, which its text names: installed, so that its text stays text.
  EXPECT_TRUE(dev->IsFontInstalled(u"DejaVu Sans Bold"));
  EXPECT_TRUE(dev->IsFontInstalled(u"dejavu sans")) << "not a kept name: the system, which ignores case, is asked";
  EXPECT_TRUE(dev->IsFontInstalled(u"DejaVu Sans")) << "asked again: the kept answer";
  EXPECT_FALSE(dev->IsFontInstalled(nullptr));
}

TEST_F(DeviceTest, PrinterDataValueReportsTheSize) {
  Install(ModelSpec{}, Setup());
  SetDword(u"Answer", 42);
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  DWORD value = 0;
  DWORD cb = sizeof value;
  EXPECT_TRUE(dev->GetPrinterDataValue(u"Answer", &value, &cb));
  EXPECT_EQ(value, 42u);
  EXPECT_EQ(cb, 4u);
  BYTE small[2];
  cb = sizeof small;
  EXPECT_FALSE(dev->GetPrinterDataValue(u"Answer", small, &cb));
  EXPECT_EQ(cb, 4u) << "the size reported";
  cb = sizeof value;
  EXPECT_FALSE(dev->GetPrinterDataValue(u"Missing", &value, &cb));
  EXPECT_FALSE(dev->IsRemotePrinter());
}

TEST_F(DeviceTest, GlyphModeWithoutAJobIsGlyphBits) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->GetGlyphMode(), 1u);
  EXPECT_FALSE(dev->StartPage()) << "no job to forward to";
  EXPECT_FALSE(dev->SendPage());
  EXPECT_FALSE(dev->EndDoc());
}

TEST_F(DeviceTest, PrinterDataObjectIsBoundToThePrinter) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  CPrinterData* pd = dev->GetPrinterData();
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(pd, dev->GetPrinterData());
  EXPECT_EQ(pd->GetPrinterHandle(), printer_);
}

}  // namespace
}  // namespace devicetest
