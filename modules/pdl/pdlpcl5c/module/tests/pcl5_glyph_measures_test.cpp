// The glyph measures the text clip tests keep for a job: a glyph is measured once per font, and
// a font that renders differently (any value its handle or its renderings are made from) never
// answers with another font's measures.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Pcl5GlyphMeasures.h"

namespace {

FONT_RECORD Record(const WCHAR* face) {
  FONT_RECORD f{};
  f.eM11 = f.eM22 = 1;
  f.lUnitsPerEm = 2048;
  f.lHeight = 100;
  f.lWidth = 55;
  f.ePointSize = 12;
  f.lWeight = 400;
  f.bCharSet = 0;
  f.flFlags = FONT_RECORD_TRUETYPE;
  f.pszFaceName = const_cast<WCHAR*>(face);
  return f;
}

TEST(Pcl5GlyphMeasures, EachGlyphIsMeasuredOncePerFont) {
  Pcl5GlyphMeasures measures;
  const FONT_RECORD f = Record(u"DejaVu Sans");
  int calls = 0;
  const auto ink = [&] { return ++calls, LONG{40}; };
  for (int run = 0; run < 3; ++run) {
    // Another object with the same record is the same font.
    const FONT_RECORD copy = f;
    EXPECT_EQ(measures.Of(copy).InkWidth(u'A', 5000, ink), 40);
    EXPECT_EQ(measures.Of(copy).Advance(u'A', [&] { return ++calls, LONG{61}; }), 61);
  }
  EXPECT_EQ(calls, 2);
  // A rendering buffer of another size can answer otherwise (a glyph that does not fit).
  EXPECT_EQ(measures.Of(f).InkWidth(u'A', 100, [] { return LONG{61}; }), 61);
  EXPECT_EQ(measures.Of(f).InkWidth(u'B', 5000, [] { return LONG{35}; }), 35);
  measures.Clear();
  EXPECT_EQ(measures.Of(f).InkWidth(u'A', 5000, [] { return LONG{41}; }), 41) << "a new job measures again";
}

TEST(Pcl5GlyphMeasures, FontsThatRenderOtherwiseDoNotShare) {
  struct Case {
    const char* why;
    std::function<void(FONT_RECORD&)> change;
  };
  static const WCHAR kSerif[] = u"DejaVu Serif";
  const Case cases[] = {
      {"another face", [](FONT_RECORD& f) { f.pszFaceName = const_cast<WCHAR*>(kSerif); }},
      {"another height", [](FONT_RECORD& f) { f.lHeight = 101; }},
      {"another width", [](FONT_RECORD& f) { f.lWidth = 60; }},
      {"turned", [](FONT_RECORD& f) { f.lEscapement = 900; }},
      {"turned glyphs", [](FONT_RECORD& f) { f.lOrientation = 900; }},
      {"bold", [](FONT_RECORD& f) { f.lWeight = 700; }},
      {"simulated bold", [](FONT_RECORD& f) { f.flFlags |= FONT_RECORD_SIM_BOLD; }},
      {"italic", [](FONT_RECORD& f) { f.flFlags |= FONT_RECORD_ITALIC; }},
      {"glyph indices", [](FONT_RECORD& f) { f.flFlags |= FONT_RECORD_GLYPH_INDICES; }},
      {"another character set", [](FONT_RECORD& f) { f.bCharSet = 128; }},
      {"another pitch and family", [](FONT_RECORD& f) { f.bPitchAndFamily = 0x22; }},
      {"stretched", [](FONT_RECORD& f) { f.eM11 = 1.5f; }},
      {"sheared", [](FONT_RECORD& f) { f.eM21 = 0.25f; }},
      {"another point size", [](FONT_RECORD& f) { f.ePointSize = 12.5f; }},
      {"other units per em", [](FONT_RECORD& f) { f.lUnitsPerEm = 1000; }},
      {"a device face", [](FONT_RECORD& f) { f.dwDeviceFace = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Pcl5GlyphMeasures measures;
    const FONT_RECORD f = Record(u"DejaVu Sans");
    FONT_RECORD other = f;
    c.change(other);
    EXPECT_EQ(measures.Of(f).InkWidth(u'W', 5000, [] { return LONG{90}; }), 90);
    EXPECT_EQ(measures.Of(other).InkWidth(u'W', 5000, [] { return LONG{77}; }), 77);
    EXPECT_EQ(measures.Of(f).Advance(u'W', [] { return LONG{94}; }), 94);
    EXPECT_EQ(measures.Of(other).Advance(u'W', [] { return LONG{80}; }), 80);
    EXPECT_EQ(measures.Of(f).InkWidth(u'W', 5000, [] { return LONG{-1}; }), 90);
  }
}

}  // namespace
