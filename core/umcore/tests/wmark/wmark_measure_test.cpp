// CWMSettings::MeasureText: the display extent of a watermark's text at ten times its size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"
#include "wmark/CWMSettings.h"

namespace {

// The record starts zeroed, so fields not set here stay 0. The copy includes the terminator and
// checks no length, so the text with its terminator must fit szText.
WATERMARK_RECORD Record(const std::u16string& text, DWORD points, DWORD style) {
  WATERMARK_RECORD r{};
  std::memcpy(r.szText, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  std::strcpy(r.szFaceName, "Arial");
  r.dwSize = points;
  r.dwStyle = style;
  return r;
}

struct Extent {
  // -1 is a value no measurement gives, which lets a test tell an output left alone from a
  // measured 0.
  LONG cx = -1, cy = -1;
};

// Builds its own printer data, DEVMODE and settings on each call, so no measurement depends on an
// earlier one.
Extent Measure(const WATERMARK_RECORD* r, bool withDevMode = true, bool withMain = true) {
  qv::testing::FakePrinterData pd;
  qv::testing::DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
  MAIN_PRIVATE_DATA main{};
  Extent e;
  CWMSettings settings;
  settings.MeasureText(&pd, r, withDevMode ? dm.get() : nullptr, withMain ? &main : nullptr, &e.cx, &e.cy);
  return e;
}

TEST(WatermarkMeasure, ExtentGrowsWithSizeTextAndWeight) {
  const WATERMARK_RECORD base = Record(u"DRAFT", 12, 0);
  const Extent e = Measure(&base);
  // 12 points at ten times the size on a 96 dpi display: a line 160 pixels high.
  EXPECT_GE(e.cy, 150);
  EXPECT_LE(e.cy, 200);
  EXPECT_GT(e.cx, e.cy);

  const WATERMARK_RECORD twice = Record(u"DRAFT", 24, 0);
  const Extent t = Measure(&twice);
  EXPECT_NEAR(double(t.cx) / e.cx, 2.0, 0.1);
  EXPECT_NEAR(double(t.cy) / e.cy, 2.0, 0.1);

  const WATERMARK_RECORD longer = Record(u"DRAFT DRAFT", 12, 0);
  // Two words and the space between them must come out wider than twice one word.
  EXPECT_GT(Measure(&longer).cx, 2 * e.cx);

  // Style 4 is the bold bit; size and text match the base record, so weight alone can widen the
  // extent.
  const WATERMARK_RECORD bold = Record(u"DRAFT", 12, 4);
  EXPECT_GT(Measure(&bold).cx, e.cx) << "bold glyphs are wider";
}

TEST(WatermarkMeasure, MissingArgumentsChangeNothing) {
  const WATERMARK_RECORD r = Record(u"DRAFT", 12, 0);
  const WATERMARK_RECORD empty = Record(u"", 12, 0);
  const struct {
    const char* name;
    const WATERMARK_RECORD* record;
    bool devMode, main;
  } cases[] = {
      {"no record", nullptr, true, true},
      {"no DEVMODE", &r, false, true},
      {"no main section", &r, true, false},
      {"no text", &empty, true, true},
  };
  for (const auto& c : cases) {
    const Extent e = Measure(c.record, c.devMode, c.main);
    // A missing argument leaves the outputs as they were; an empty text measures 0.
    const LONG want = c.record == &empty ? 0 : -1;
    EXPECT_EQ(e.cx, want) << c.name;
    EXPECT_EQ(e.cy, want) << c.name;
  }
  LONG cx = 5;
  // The height output is null here as well, and the width must keep its 5.
  CWMSettings().MeasureText(nullptr, &r, nullptr, nullptr, &cx, nullptr);
  EXPECT_EQ(cx, 5);
}

}  // namespace
