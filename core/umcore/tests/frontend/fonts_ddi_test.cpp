// The font DDI functions on an enabled device: the model's DEVICE_FONTS record and the
// device's settings decide which file the device loads and what GDI is offered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "fonts/CDevFonts.h"
#include "fonts/DeviceFontQueries.h"
#include "fonts/FontNames.h"
#include "fonts_fdf_file.h"
#include "platform/ddi_build.h"

namespace {

using devicetest::DeviceTest;
using devicetest::JobSpec;
using devicetest::MakeDevMode;
using devicetest::ModelSpec;
using qv::fonts::testing::TestFdf;

// Font files go into driverDir_ first, then Install and Enable bring up the device, and the tests
// question it through the CNtKernel entry points. The device picks its font file from the
// installed model and the settings, so both the files and the model must be in place before
// Enable. The font count and the first face name then tell which file it took.
class FontsDdiTest : public DeviceTest {
 protected:
  // A file of n fonts whose first face is named after the file, so the tests see which loaded.
  void WriteFonts(const std::string& name, size_t n, DWORD version = 5) {
    TestFdf fdf;
    fdf.version = version;
    // n must be at least 1, because fonts[0] is named next. The other fonts keep TestFont's
    // defaults. The name is widened one char at a time, which suits ASCII file names.
    fdf.fonts.resize(n);
    fdf.fonts[0].face = std::u16string(name.begin(), name.end());
    WriteFile(driverDir_ + "/" + name, fdf.Build());
  }
  // Face 0 asks DrvQueryFont for the number of fonts. The number comes back in the pointer's own
  // bits, so the result is cast and must not be dereferenced.
  ULONG Count(devicetest::Pdev& dev) {
    return static_cast<ULONG>(
        reinterpret_cast<ULONG_PTR>(CNtKernel::DrvQueryFont(dev->AsPdev(), 0, 0, nullptr)));
  }
  std::string FirstFaceName(devicetest::Pdev& dev) {
    SURFOBJ so{};
    so.dhpdev = dev->AsPdev();
    // Faces count from 1 here, so face 1 is fonts[0], the one WriteFonts named after its file.
    auto font = qv::ddi::MakeDeviceFont(1, 0, 100, 60, 0);
    char name[64] = {};
    EXPECT_EQ(CNtKernel::DrvFontManagement(&so, font.get(), qv::fonts::FM_GETFACENAME, 0, nullptr, sizeof name, name),
              1u);
    return name;
  }
};

TEST_F(FontsDdiTest, TheModelsFileIsOfferedToGdi) {
  WriteFonts("QWPCLFNT.QFM", 3);
  Install(ModelSpec{.fontFiles = {u"QWPCLFNT.QFM"}}, Setup(1));
  auto dm = MakeDevMode(JobSpec{});
  auto dev = Enable(dm);
  ASSERT_TRUE(dev);
  EXPECT_EQ(Count(dev), 3u) << "PCL5c is offered every font";
  // Starts at a value other than 0, so that the zero checked after the two queries shows the id
  // was written.
  ULONG_PTR id = 7;
  IFIMETRICS* ifi = CNtKernel::DrvQueryFont(dev->AsPdev(), 0, 1, &id);
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(ifi->dpCharSets, 184);
  EXPECT_EQ(ifi->cjIfiExtra, 0u);
  EXPECT_EQ(CNtKernel::DrvQueryFont(dev->AsPdev(), 0, 4, nullptr), nullptr) << "past the count";
  EXPECT_NE(CNtKernel::DrvQueryFontTree(dev->AsPdev(), 0, 1, QFT_GLYPHSET, &id), nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(FirstFaceName(dev), "QWPCLFNT.QFM");
}

TEST_F(FontsDdiTest, AVersion4FileOffersNothing) {
  WriteFonts("QWPCLFNT.QFM", 3, 4);
  Install(ModelSpec{.fontFiles = {u"QWPCLFNT.QFM"}}, Setup(1));
  auto dm = MakeDevMode(JobSpec{});
  auto dev = Enable(dm);
  ASSERT_TRUE(dev) << "a bad font file is not a failure of the device";
  // The file holds 3 fonts, so a count of 0 means it was refused as a whole.
  EXPECT_EQ(Count(dev), 0u);
  EXPECT_EQ(CNtKernel::DrvQueryFont(dev->AsPdev(), 0, 1, nullptr), nullptr);
  EXPECT_EQ(CNtKernel::DrvQueryFontTree(dev->AsPdev(), 0, 1, QFT_GLYPHSET, nullptr), nullptr);
}

// With the device-font restriction bit set, only PCL5c and PCL5e keep device fonts, from the
// pre-built file.
class FontsDdiRestrictedTest : public FontsDdiTest {
 protected:
  // Both files exist and differ in size, 3 fonts against 2, so the count alone tells which one was
  // loaded. A language that yields 0 was therefore refused device fonts by rule, not for want of a
  // file.
  devicetest::Pdev EnableRestricted(BYTE language) {
    WriteFonts("QWPCLFNT.QFM", 3);
    WriteFonts("QwPre2.fdf", 2);
    Install(ModelSpec{.fontFiles = {u"QWPCLFNT.QFM"}}, Setup(language));
    auto dm = MakeDevMode(JobSpec{.mainFlags = 0x40000});
    return Enable(dm);
  }
};

TEST_F(FontsDdiRestrictedTest, PclXlOffersNoDeviceFonts) {
  auto dev = EnableRestricted(0);
  ASSERT_TRUE(dev);
  EXPECT_EQ(Count(dev), 0u);
  EXPECT_EQ(CNtKernel::DrvQueryFont(dev->AsPdev(), 0, 1, nullptr), nullptr);
}

TEST_F(FontsDdiRestrictedTest, Pcl5eLoadsThePreBuiltFile) {
  auto dev = EnableRestricted(2);
  ASSERT_TRUE(dev);
  EXPECT_EQ(Count(dev), 2u);
  EXPECT_EQ(FirstFaceName(dev), "QwPre2.fdf");
}

TEST_F(FontsDdiRestrictedTest, PdfNeverHasDeviceFonts) {
  auto dev = EnableRestricted(7);
  ASSERT_TRUE(dev);
  EXPECT_EQ(Count(dev), 0u);
}

TEST_F(FontsDdiTest, AJapaneseModelsPairLoadsTheCombinedFile) {
  // The model's record names QwAgfa1.fdf and QwJpns.fdf, not this file. The pair together stands
  // for it, and the 2-font file beside it would give another face name and count if the pair were
  // not combined.
  WriteFonts("QWAGJP.fdf", 4);
  WriteFonts("QwAgfa1.fdf", 2);
  Install(ModelSpec{.regionFlags = 1u << 20, .fontFiles = {u"QwAgfa1.fdf", u"QwJpns.fdf"}}, Setup(0));
  auto dm = MakeDevMode(JobSpec{});
  auto dev = Enable(dm);
  ASSERT_TRUE(dev);
  EXPECT_EQ(FirstFaceName(dev), "QWAGJP.fdf");
  EXPECT_EQ(Count(dev), 3u) << "PCL XL is not offered the combined file's last font";
}

TEST_F(FontsDdiTest, GlyphModeWithoutAJobIsBitmaps) {
  WriteFonts("QWPCLFNT.QFM", 1);
  Install(ModelSpec{.fontFiles = {u"QWPCLFNT.QFM"}}, Setup(1));
  auto dm = MakeDevMode(JobSpec{});
  auto dev = Enable(dm);
  ASSERT_TRUE(dev);
  EXPECT_EQ(CNtKernel::DrvGetGlyphMode(dev->AsPdev(), nullptr), FO_GLYPHBITS);
}

}  // namespace

namespace {

TEST_F(FontsDdiTest, DownloadFaceSendsOnlyFontsThatAreNotDeviceFonts) {
  WriteFonts("QWPCLFNT.QFM", 1);
  Install(ModelSpec{.fontFiles = {u"QWPCLFNT.QFM"}}, Setup(1));
  auto dm = MakeDevMode(JobSpec{});
  auto dev = Enable(dm);
  ASSERT_TRUE(dev);
  SURFOBJ so{};
  so.dhpdev = dev->AsPdev();
  LOGFONTW lf{};
  lf.lfHeight = -40;
  std::u16string face = u"DejaVu Sans";
  // Copies the terminating zero too: 11 characters and the zero make 24 bytes.
  std::memcpy(lf.lfFaceName, face.c_str(), 2 * (face.size() + 1));
  auto trueType = qv::ddi::MakeFont(lf);
  if (!trueType) GTEST_SKIP() << "no font to realise";
  auto device = qv::ddi::MakeDeviceFont(1, 0, 100, 60, 0);
  // The device font goes first, while the download count is still 0. Both calls answer 1, so only
  // the count tells a skipped font from a downloaded one.
  EXPECT_EQ(CNtKernel::DrvFontManagement(&so, device.get(), qv::fonts::FM_DOWNLOADFACE, 0, nullptr, 0, nullptr), 1u);
  EXPECT_EQ(dev->GetDownloadedFontCount(), 0u) << "a device font is not downloaded";
  EXPECT_EQ(CNtKernel::DrvFontManagement(&so, trueType.get(), qv::fonts::FM_DOWNLOADFACE, 0, nullptr, 0, nullptr), 1u);
  EXPECT_EQ(dev->GetDownloadedFontCount(), 1u);
  // Filled with x so that an empty result shows the call cleared the buffer and did not merely
  // leave it alone.
  char name[8] = "xxxxxxx";
  EXPECT_EQ(CNtKernel::DrvFontManagement(&so, trueType.get(), qv::fonts::FM_GETFACENAME, 0, nullptr, sizeof name,
                                         name),
            1u);
  EXPECT_EQ(std::string(name), "") << "a download name longer than the buffer is not cut";
  // The realised face's names as the font layer reports them (DejaVu Sans: style "Book").
  const IFIMETRICS* ifi = FONTOBJ_pifi(trueType.get());
  ASSERT_NE(ifi, nullptr);
  const std::string expected = qv::fonts::DownloadFontName(ifi, trueType->flFontType);
  char full[64] = {};
  EXPECT_EQ(CNtKernel::DrvFontManagement(&so, trueType.get(), qv::fonts::FM_GETFACENAME, 0, nullptr, sizeof full,
                                         full),
            1u);
  EXPECT_EQ(std::string(full), expected);
  // The literal holds for the style "Book" alone, and another installed face may report a
  // different style. The name offset counts bytes from the start of the metrics, hence the step
  // through BYTE*. In the result the space has become E and the joining dot S.
  if (std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszStyleName)) ==
      u"Book") {
    EXPECT_EQ(expected, "DejaVuESansSBook.Reg.Reg.0.0");
  }
}

}  // namespace
