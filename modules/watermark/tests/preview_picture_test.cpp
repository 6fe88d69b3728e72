// The watermark preview drawn: pictures of one, four and twelve pages per sheet, turned text
// and copies written as PNG files that pngcheck accepts, and what the drawing writes back into
// the record (the diagonal angle, the respaced copies) and shows (grey for colour while the
// black-and-white lock holds, page numbers unless the order has none).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "WMDrawPreview.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/ui_driver.h"
#include "printer_setup.h"
#include "wm_test_support.h"

namespace {

using qv::platform::ui::Snapshot;

class WatermarkPreviewPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    printer_.SetModelImage(wmtest::PaperRecords());
    PRINTER_SETUP_BLOCK setup{};
    setup.measurementUnits = 2;
    printer_.SetSetupBlock(setup);
    main_.pagesPerSheet = 1;
    main_.layoutScaling = 100;
    main_.scalePercent = 100;
    main_.xResolution = 600;
    devMode_.dmOrientation = 1;
    devMode_.dmPrintQuality = -4;
    record_ = wmtest::Record(u"Mine", u"SECRET");
    record_.crColor = RGB(255, 0, 0);
    record_.dwSize = 150;
    record_.bCentered = 1;
    record_.bRotateCenter = 1;
    qv::fm::PreviewState() = {};
    qv::fm::PreviewState().PreviewInDialog = 1;
  }

  Snapshot Render(int w = 241, int h = 250) {
    qv::wm::CDrawPreview preview(nullptr, &main_, nullptr, &printer_, &devMode_, &record_, 1);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    Snapshot s;
    if (preview.Render(mem, screen, w, h)) {
      s.width = w, s.height = h;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const COLORREF c = GetPixel(mem, x, y);
          s.pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    }
    cellWidth_ = preview.CellWidth();
    centre_ = preview.TurningCentre();
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return s;
  }

  // Written where the test runs; pngcheck, when installed, must accept it.
  void ExpectPng(const Snapshot& s, const std::string& name) {
    ASSERT_GT(s.width, 0);
    const auto bytes = qv::platform::ui::EncodePng(s);
    const std::string path = (std::filesystem::temp_directory_path() / ("wm_preview_" + name + ".png")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    if (std::system("command -v pngcheck >/dev/null 2>&1") != 0) return;
    EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << path;
  }

  static std::set<std::uint32_t> Colours(const Snapshot& s) { return {s.pixels.begin(), s.pixels.end()}; }

  wmtest::JobPrinterData printer_;
  MAIN_PRIVATE_DATA main_{};
  DEVMODEW devMode_{};
  WATERMARK_RECORD record_{};
  LONG cellWidth_ = 0;
  POINT centre_{};
};

TEST_F(WatermarkPreviewPicture, LayoutsAnglesAndCopiesMakeValidPictures) {
  struct Case {
    const char* name;
    WORD pages;
    short orientation;
    DWORD angle;
    DWORD count;
    DWORD spacing;
  } cases[] = {
      {"one_up", 1, 1, 0, 1, 0},      {"four_up", 4, 1, 0, 1, 0},     {"twelve_up", 12, 2, 0, 1, 0},
      {"turned", 1, 1, 45, 1, 0},     {"copies", 1, 1, 0, 3, 40},     {"steep_copies", 2, 1, 90, 4, 30},
  };
  for (const auto& c : cases) {
    main_.pagesPerSheet = c.pages;
    devMode_.dmOrientation = c.orientation;
    record_.dwAngle = c.angle;
    record_.dwCount = c.count;
    record_.dwSpacing = c.spacing;
    record_.nPosX = record_.nPosY = 0;
    const Snapshot s = Render();
    ExpectPng(s, c.name);
    const auto colours = Colours(s);
    EXPECT_TRUE(colours.count(0x808080)) << c.name << ": the grey frame";
    EXPECT_TRUE(colours.count(0xFFFFFF)) << c.name << ": the white sheet";
    if (c.pages == 12) {
      EXPECT_TRUE(colours.count(0xC71F30)) << c.name << ": the arrows from page to page";
    } else {
      EXPECT_TRUE(colours.count(0xFF0000)) << c.name << ": the red text";
    }
    EXPECT_EQ(s.pixels[static_cast<size_t>(s.width) * 10 + static_cast<size_t>(s.width - 1)], 0u) << c.name;
  }
}

// A scaled page is drawn once, as a dotted outline of the document paper's shape at the scaled
// size with grey bars for its text.
TEST_F(WatermarkPreviewPicture, AScaledPageIsADottedOutlineOfThePaper) {
  record_.crColor = RGB(0, 0, 0);
  const std::uint32_t outline = 0x6A8FB5;  // COLORREF 0xB58F6A
  EXPECT_FALSE(Colours(Render()).count(outline)) << "no outline at 100 %";
  for (WORD pct : {50, 150}) {
    main_.layoutScaling = pct;
    const Snapshot s = Render();
    ExpectPng(s, "scaled_" + std::to_string(pct));
    ASSERT_GT(s.width, 0);
    EXPECT_TRUE(Colours(s).count(0xAFAFAF)) << pct << ": the text bars";
    int left = s.width, right = -1, top = s.height, bottom = -1;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (s.pixels[static_cast<size_t>(y) * s.width + x] == outline) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << pct << ": the dotted outline";
    if (pct == 50) {
      // A4 upright: 2100 across 2970 down.
      const double ratio = static_cast<double>(right - left) / (bottom - top);
      EXPECT_NEAR(ratio, 2100.0 / 2970.0, 0.03);
    }
  }
}

TEST_F(WatermarkPreviewPicture, PageNumbersUnlessTheOrderHasNone) {
  main_.pagesPerSheet = 4;
  record_.crColor = RGB(0, 0, 0);
  EXPECT_TRUE(Colours(Render()).count(0x0000FF)) << "blue page numbers";
  main_.layoutOrder = 12;
  EXPECT_FALSE(Colours(Render()).count(0x0000FF));
}

TEST_F(WatermarkPreviewPicture, RedIsGreyWhileTheLockHolds) {
  PRINTER_SETUP_BLOCK setup = *printer_.GetPrinterSetup();
  setup.lockFlags |= 0x80;
  setup.guiLock |= 0x1;
  printer_.SetSetupBlock(setup);
  auto colours = Colours(Render());
  EXPECT_TRUE(colours.count(0x4D4D4D));
  EXPECT_FALSE(colours.count(0xFF0000));
  // Released with the settings password: the colour again.
  main_.unlocked = 1;
  EXPECT_TRUE(Colours(Render()).count(0xFF0000));
  // A grey keeps its grey.
  main_.unlocked = 0;
  record_.crColor = RGB(0xC8, 0xC8, 0xC8);
  colours = Colours(Render());
  EXPECT_TRUE(colours.count(0xC8C8C8));
  EXPECT_FALSE(colours.count(0x4D4D4D));
}

TEST_F(WatermarkPreviewPicture, TheImageShiftLeavesArrowsInTheMarginItFrees) {
  constexpr std::uint32_t kArrow = 0x9B5762;  // COLORREF 0x62579B
  EXPECT_FALSE(Colours(Render()).count(kArrow)) << "no shift, no arrows";
  main_.leftGutter = 0.4;  // inches: 4 % of A4's width, some 6 pixels here
  main_.topGutter = 0.4;
  const Snapshot s = Render();
  ExpectPng(s, "shifted");
  ASSERT_TRUE(Colours(s).count(kArrow));
  // Only in the margins, left of and above the page area: none in the lower right quarter.
  int strays = 0;
  for (int y = s.height / 2; y < s.height; ++y)
    for (int x = s.width / 2; x < s.width; ++x) strays += s.pixels[static_cast<size_t>(y * s.width + x)] == kArrow;
  EXPECT_EQ(strays, 0);
}

TEST_F(WatermarkPreviewPicture, TheDrawingWritesTheDiagonalAndTheSpacingBack) {
  record_.bDiagonal = 1;
  Render();
  EXPECT_EQ(record_.dwAngle, 55u);
  devMode_.dmOrientation = 2;
  Render();
  EXPECT_EQ(record_.dwAngle, 35u);

  devMode_.dmOrientation = 1;
  record_.bDiagonal = 0;
  record_.dwAngle = 0;
  record_.dwCount = 3;
  record_.dwSpacing = 0;
  record_.dwRecalc = 1;
  Render();
  EXPECT_EQ(record_.dwRecalc, 0u);
  EXPECT_GT(record_.dwSpacing, 0u) << "spread over the page";
  EXPECT_LE(record_.dwSpacing, 297u / 2);
  EXPECT_GT(cellWidth_, 0);
  // Centred and about the centre: the turning centre is the page's.
  EXPECT_GT(centre_.x, 20);
}

TEST_F(WatermarkPreviewPicture, NothingToDrawOnIsNoFault) {
  printer_.SetModelImage({});
  const Snapshot s = Render();
  ASSERT_EQ(s.width, 241);
  EXPECT_EQ(Colours(s), (std::set<std::uint32_t>{0x808080, 0}));
  main_.pagesPerSheet = 25;
  printer_.SetModelImage(wmtest::PaperRecords());
  EXPECT_EQ(Render(30, 30).width, 30);  // a frame too small for a sheet
  EXPECT_EQ(Render(0, 10).width, 0);
}

}  // namespace

namespace {

TEST(WatermarkModelValues, AShortBaseRecordReadsAsZero) {
  wmtest::TextPrinterData pd;
  EXPECT_EQ(qv::wm::BaseFeatureDword(&pd, 190), 0u);  // no model
  pd.SetModelImage(wmtest::ColorModel());
  EXPECT_EQ(qv::wm::BaseFeatureDword(&pd, 190) & 1, 1u);
  std::vector<BYTE> shortRecord(100, 0);
  const MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, 100, MODEL_RECORD_TAG};
  std::memcpy(shortRecord.data(), &h, sizeof h);
  pd.SetModelImage(shortRecord);
  EXPECT_EQ(qv::wm::BaseFeatureDword(&pd, 190), 0u);
  EXPECT_EQ(qv::wm::BaseFeatureDword(nullptr, 190), 0u);
}

}  // namespace
