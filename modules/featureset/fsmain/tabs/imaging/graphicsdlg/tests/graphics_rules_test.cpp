// The value rules of the graphics and font dialogs: what each output language shows and stores,
// the halftone screens' stored form, arrow steps and typed texts, and the TrueType choice.
#include <gtest/gtest.h>

#include "GraphicsRules.h"

using namespace qv::imaging;

namespace {

// A graphics word: reverse, mirror, optimisation, pattern scaling and CMYK processing.
WORD Word(bool reverse, bool mirror, WORD optimisation, WORD pattern, WORD cmyk) {
  // Optimisation starts at bit 6, pattern scaling at bit 11 and CMYK at bit 14. Word(true, true,
  // 0, 2, 1) is 2 + 4 + 4096 + 16384 = 0x5006. Values are not masked, so a pattern of 8 would
  // spill into the CMYK bits.
  return static_cast<WORD>((reverse ? 2 : 0) | (mirror ? 4 : 0) | (optimisation << 6) | (pattern << 11) | (cmyk << 14));
}

// A level 3 model with the optional features on. The colour and zadar flags keep their defaults,
// so each test can change one property and see its effect alone.
GraphicsModel Vpdl3(bool legacy = false) {
  GraphicsModel m;
  m.psLevel = 3;
  m.cie = m.imageCompression = m.cmyk = true;
  m.legacy = legacy;
  return m;
}

}  // namespace

TEST(GraphicsRules, WhatEachOutputLanguageShows) {
  // A row flag tells whether the controls are shown, an enabled flag whether they can be used. PCL
  // 5c shows the CIE row but disables it, while XPS has neither. Raster output changes a single
  // flag of VPDL: halftone stays visible but is disabled.
  const struct {
    const char* what;
    BYTE pdl;
    GraphicsModel model;
    bool raster;
    bool inversion, optimisationRow, greyed, cie, cieRow, compression, compressionRow, cmyk, cmykRow, halftone,
        halftoneShown;
  } cases[] = {
      {"PCL XL", kPdlPclXl, Vpdl3(), false, false, true, true, false, true, true, true, false, true, false, true},
      {"PCL 5c", kPdlPcl5c, Vpdl3(), false, false, true, true, false, true, false, true, false, true, false, true},
      {"VPDL", kPdlVpdl, Vpdl3(), false, true, true, false, true, true, true, true, true, true, true, true},
      {"VPDL raster output", kPdlVpdl, Vpdl3(), true, true, true, false, true, true, true, true, true, true, false,
       true},
      {"VPDL legacy", kPdlVpdl, Vpdl3(true), false, true, false, false, true, true, true, true, true, true, true, true},
      {"XPS", kPdlXps, Vpdl3(), false, true, true, false, false, false, false, false, false, false, false, false},
      {"raster language", kPdlRaster, Vpdl3(), false, true, false, false, false, true, false, true, false, true, false,
       true},
  };
  for (const auto& c : cases) {
    const GraphicsView v = GraphicsLayout(c.pdl, c.model, c.raster);
    EXPECT_TRUE(v.known) << c.what;
    EXPECT_EQ(v.inversionEnabled, c.inversion) << c.what;
    EXPECT_EQ(v.optimisationRow, c.optimisationRow) << c.what;
    EXPECT_EQ(v.inversionGreyed, c.greyed) << c.what;
    EXPECT_EQ(v.cieEnabled, c.cie) << c.what;
    EXPECT_EQ(v.cieRow, c.cieRow) << c.what;
    EXPECT_EQ(v.compressionEnabled, c.compression) << c.what;
    EXPECT_EQ(v.compressionRow, c.compressionRow) << c.what;
    EXPECT_EQ(v.cmykEnabled, c.cmyk) << c.what;
    EXPECT_EQ(v.cmykRow, c.cmykRow) << c.what;
    EXPECT_EQ(v.halftoneEnabled, c.halftone) << c.what;
    EXPECT_EQ(v.halftoneShown, c.halftoneShown) << c.what;
  }
  // Colour models, other language levels and the PostScript-compatible kind have no halftone
  // screens; a model without the CIE key no CIE row.
  GraphicsModel colour = Vpdl3();
  colour.colorPrinter = true;
  EXPECT_FALSE(GraphicsLayout(kPdlVpdl, colour, false).halftoneShown);
  GraphicsModel level2 = Vpdl3();
  level2.psLevel = 2;
  EXPECT_FALSE(GraphicsLayout(kPdlVpdl, level2, false).halftoneShown);
  // The model still has its CIE flag set here, so language level 2 alone is enough to remove the
  // row.
  EXPECT_FALSE(GraphicsLayout(kPdlVpdl, level2, false).cieRow);
  GraphicsModel zadar = Vpdl3();
  zadar.zadar = true;
  const GraphicsView z = GraphicsLayout(kPdlVpdl, zadar, false);
  EXPECT_FALSE(z.optimisationRow);
  EXPECT_FALSE(z.cieEnabled);
  EXPECT_FALSE(z.halftoneShown);
  // A language code with no layout is reported through known, which a caller has to check before
  // using the other flags.
  EXPECT_FALSE(GraphicsLayout(5, GraphicsModel{}, false).known);
}

TEST(GraphicsRules, OkStoresWhatTheLanguageOwns) {
  // Reverse, mirror, pattern and CMYK start non-zero and differ from most of the choices below, so
  // a field that is kept can be told from one that is overwritten.
  const WORD stored = Word(true, true, 0, 2, 1);
  const struct {
    const char* what;
    BYTE pdl;
    GraphicsModel model;
    GraphicsValues chosen;
    WORD word;   // the graphics word after OK
    WORD cie;    // bit 0 of +848 after OK
    BYTE compression;
  } cases[] = {
      // PCL XL: only pattern scaling and the compression mode; reverse, mirror, optimisation and CIE stay.
      {"PCL XL", kPdlPclXl, Vpdl3(), {false, false, 1, 3, 0, false, 1}, Word(true, true, 0, 3, 1), 1, 1},
      {"VPDL", kPdlVpdl, Vpdl3(), {false, true, 1, 1, 2, false, 0}, Word(false, true, 1, 1, 2), 0, 0},
      {"VPDL legacy", kPdlVpdl, Vpdl3(true), {true, false, 1, 0, 0, true, 1}, Word(true, false, 1, 0, 0), 1, 1},
      // XPS keeps the CMYK bits and, as loaded, the CIE bit and the compression mode.
      {"XPS", kPdlXps, Vpdl3(), {false, false, 0, 1, 0, true, 0}, Word(false, false, 0, 1, 1), 1, 0},
  };
  for (const auto& c : cases) {
    MAIN_PRIVATE_DATA s{};
    s.imageOptions = stored;
    // Bit 0 is the CIE choice and bit 15 belongs to something else. A store that wrote the whole
    // word would lose the 0x8000.
    s.word848 = 0x8001;
    // 7 is neither of the modes chosen in the table, so a compression byte that was not written
    // would show up.
    s.byte996 = 7;
    StoreGraphics(&s, c.pdl, c.model, c.chosen);
    // For XPS the chosen CMYK is 0 but the stored 1 remains, while its pattern goes from 2 to 1.
    // For PCL XL the chosen optimisation 1 is ignored and the stored 0 stays.
    EXPECT_EQ(s.imageOptions, c.word) << c.what;
    EXPECT_EQ(s.word848, 0x8000 | c.cie) << c.what << ": the other bits of +848 stay";
    EXPECT_EQ(s.byte996, c.compression) << c.what;
  }
}

TEST(GraphicsRules, OpeningValues) {
  MAIN_PRIVATE_DATA s{};
  s.imageOptions = Word(true, false, 7, 5, 3);  // optimisation 7, pattern 5 and CMYK 3 carry no item
  s.word848 = 1;
  s.byte996 = 1;
  // Values without a list item are replaced on loading, pattern 5 and CMYK 3 both by 0.
  // Optimisation 7 is passed through instead, as radio buttons can simply all be left unchecked.
  GraphicsValues v = LoadGraphics(s, kPdlVpdl, Vpdl3());
  EXPECT_TRUE(v.reverse);
  EXPECT_EQ(v.optimisation, 7) << "kept: stored back unless a radio button is clicked";
  EXPECT_EQ(v.pattern, 0) << "Auto";
  EXPECT_EQ(v.cmyk, 0);
  EXPECT_TRUE(v.cie);
  // Storing without any change by the user still alters the word: the pattern loaded as 0 replaces
  // the 5.
  StoreGraphics(&s, kPdlVpdl, Vpdl3(), v);
  EXPECT_EQ((s.imageOptions >> 6) & 0xF, 7);
  EXPECT_EQ((s.imageOptions >> 11) & 7, 0);

  // Works on the section just stored, where reverse and CIE are still on. PCL XL loads them as off
  // for display, which does no harm because StoreGraphics does not write them for that language.
  v = LoadGraphics(s, kPdlPclXl, Vpdl3());
  EXPECT_FALSE(v.reverse);
  EXPECT_EQ(v.optimisation, 1) << "shown as document portability";
  EXPECT_FALSE(v.cie);
  EXPECT_EQ(LoadGraphics(s, kPdlVpdl, Vpdl3(true)).optimisation, 1);
  EXPECT_EQ(LoadGraphics(s, kPdlXps, Vpdl3()).compression, 1) << "XPS keeps the stored mode";
}

TEST(GraphicsRules, Pictures) {
  // Reverse, then mirror, then reverse off, then mirror off: 1147, 1148, 1150, 1149, 1147.
  EXPECT_EQ(InversionBitmap(false, false, false), 1147);
  // The second argument is reverse and the third mirror, as the order of clicks shows.
  EXPECT_EQ(InversionBitmap(false, true, false), 1148);
  EXPECT_EQ(InversionBitmap(false, true, true), 1150);
  EXPECT_EQ(InversionBitmap(false, false, true), 1149);
  // With the first argument set, a single picture, 198, is used although reverse and mirror are
  // both on.
  EXPECT_EQ(InversionBitmap(true, true, true), 198);
  EXPECT_EQ(OptimisationBitmap(false, 0), 1145);
  EXPECT_EQ(OptimisationBitmap(true, 0), 4283);
  EXPECT_EQ(OptimisationBitmap(false, 1), 1146);
  EXPECT_EQ(OptimisationBitmap(true, 1), 4282);
  // An optimisation of 2 has no picture, and the answer 0 means there is none to load.
  EXPECT_EQ(OptimisationBitmap(false, 2), 0);
}

TEST(HalftoneRules, StoredScreensRoundTrip) {
  MAIN_PRIVATE_DATA s{};
  // Bit 0 is the printer's screens, bit 1 accuracy (clear here), bit 2 same shape and bit 3 the
  // unit. From bit 4 on, each ink has four bits for its shape.
  s.halftone = 0xF0000000u | 1u | 4u | 8u | (1u << 4) | (2u << 8) | (1u << 12) | (0u << 16);
  // Four pairs of frequency and angle in tenths. 15 is 1.5 and 3150 is 315.0, which loads as
  // -45.0, while 1800 stays 180.0 because the limit itself is still allowed.
  const WORD screens[8] = {15, 3150, 600, 150, 853, 1800, 999, 0};
  std::copy(std::begin(screens), std::end(screens), s.screens);
  HalftoneValues v = LoadHalftone(s);
  EXPECT_TRUE(v.printerScreens);
  EXPECT_FALSE(v.accuracy);
  EXPECT_TRUE(v.sameShape);
  EXPECT_EQ(v.unit, 1);
  EXPECT_DOUBLE_EQ(v.angle[0], -45.0);
  EXPECT_DOUBLE_EQ(v.angle[2], 180.0);
  EXPECT_DOUBLE_EQ(v.frequency[2], 85.3);
  EXPECT_EQ(v.shape[1], 2);
  // Loading and storing alone must not change a word. The 1.5 is below the unit's minimum, yet it
  // survives this step and is raised only by ApplyUnit below.
  StoreHalftone(&s, v);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.screens[i], screens[i]) << i;
  EXPECT_EQ(s.halftone & 0xF0000000u, 0xF0000000u) << "bits above the shapes stay";

  // A frequency below the unit's minimum opens at it; lines/cm then keeps 3.0.
  ApplyUnit(&v);
  EXPECT_DOUBLE_EQ(v.frequency[0], 3.0);
  // Changing the unit fits the frequency into the new range without converting it, and the earlier
  // 1.5 does not come back.
  v.unit = 0;
  ApplyUnit(&v);
  EXPECT_DOUBLE_EQ(v.frequency[0], 3.0);
  // A negative angle is stored with 360 added: -0.1 becomes 359.9, so 3599. Such decimals are not
  // exact in binary, so the conversion to tenths has to round, as cutting off could give one less.
  v.angle[1] = -0.1;
  v.frequency[3] = 45.6;
  StoreHalftone(&s, v);
  EXPECT_EQ(s.screens[3], 3599);
  EXPECT_EQ(s.screens[6], 456);
}

TEST(HalftoneRules, ArrowSteps) {
  // A step of 1 moves a tenth. A step of 5 moves half a unit from a whole number, 45.0 to 45.5,
  // but from a fraction goes to the next whole number in its direction: 45.1 to 46.0, -45.3 to
  // -46.0. A step of 10 goes to the next whole number in both situations.
  const struct {
    double from;
    int delta;
    double to;
  } cases[] = {
      {45.0, 1, 45.1}, {45.1, 5, 46.0}, {45.0, 5, 45.5},  {45.0, -1, 44.9}, {45.5, -5, 45.0},
      {45.3, 10, 46.0}, {45.0, 10, 46.0}, {-45.3, -5, -46.0}, {-45.0, -5, -45.5}, {0.0, -10, -1.0},
  };
  for (const auto& c : cases) {
    // Compared with a tolerance because sums of tenths are not exact in a double.
    EXPECT_NEAR(StepScreenValue(c.from, c.delta), c.to, 1e-9) << c.from << " " << c.delta;
  }
  // StepScreenValue is given no range, so the limits are applied by a second call. An angle at
  // 180.0 stays there and does not turn into -179.9.
  EXPECT_DOUBLE_EQ(ClampScreenValue(StepScreenValue(180.0, 1), -kMaxAngle, kMaxAngle), 180.0);
  EXPECT_DOUBLE_EQ(ClampScreenValue(StepScreenValue(-180.0, -5), -kMaxAngle, kMaxAngle), -180.0);
  EXPECT_DOUBLE_EQ(ClampScreenValue(StepScreenValue(999.9, 1), 2.0, kMaxFrequency), 999.9);
  EXPECT_DOUBLE_EQ(ClampScreenValue(1000.0, 2.0, kMaxFrequency), 999.9);
}

TEST(HalftoneRules, TypedTexts) {
  // Incomplete means a beginning that may still become a number, so it is left alone while typing.
  // A lone minus counts as such for angles but is invalid for frequencies. 1000 is valid although
  // it is over the limit, since the range is the clamp's concern.
  const struct {
    const char* text;
    bool angle;
    ScreenText kind;
    double value;
  } cases[] = {
      {"", false, ScreenText::kIncomplete, 0},     {".", false, ScreenText::kIncomplete, 0},
      {"-", true, ScreenText::kIncomplete, 0},     {"-", false, ScreenText::kInvalid, 0},
      {"7", false, ScreenText::kValid, 7},         {"45,5", true, ScreenText::kInvalid, 0},
      {"12.34", true, ScreenText::kValid, 12.34},  {"-12.5", true, ScreenText::kValid, -12.5},
      {"1-2", true, ScreenText::kInvalid, 0},      {"1.2.3", false, ScreenText::kInvalid, 0},
      {"1,2.3", false, ScreenText::kInvalid, 0},   {"x", false, ScreenText::kInvalid, 0},
      {"1000", false, ScreenText::kValid, 1000},   {"-12", false, ScreenText::kInvalid, 0},
      {",", false, ScreenText::kInvalid, 0},  // the point is the separator in every language
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyScreenText(c.text, c.angle), c.kind) << c.text;
    // The value is read only for a valid text. The other rows carry 0 as a filler that is not
    // compared.
    if (c.kind == ScreenText::kValid) {
      EXPECT_DOUBLE_EQ(ScreenTextValue(c.text), c.value) << c.text;
    }
  }
  // The text has exactly one decimal, so the 12.34 accepted above is shortened here and a whole
  // number still gets its .0.
  EXPECT_EQ(ScreenValueText(12.34), "12.3");
  EXPECT_EQ(ScreenValueText(-45.0), "-45.0");
}

TEST(FontRules, TrueTypeChoice) {
  // Without device fonts a stored substitution cannot be kept and opens as download, or as bitmap
  // when customUi is 16. A stored bitmap choice is not affected.
  const struct {
    SHORT stored;
    bool noDeviceFonts;
    LONG customUi;
    BYTE pdl;
    SHORT opens;
    int button;
  } cases[] = {
      {kTTSubstitute, true, 0, kPdlPdf, kTTDownload, 1041}, {kTTSubstitute, true, 16, kPdlPdf, kTTBitmap, 1042},
      {kTTSubstitute, false, 0, kPdlVpdl, kTTSubstitute, 1043}, {kTTNative, false, 0, kPdlPclXl, kTTNative, 1041},
      {kTTNative, false, 0, kPdlVpdl, kTTNative, 1044},        {kTTBitmap, true, 0, kPdlVpdl, kTTBitmap, 1042},
      {9, false, 0, kPdlVpdl, 9, 0},
  };
  for (const auto& c : cases) {
    const SHORT opens = RefreshTrueTypeChoice(c.stored, c.noDeviceFonts, c.customUi);
    EXPECT_EQ(opens, c.opens) << c.stored;
    // The button is found from the refreshed choice and the language: native is 1041 for PCL XL
    // but 1044 for VPDL. The unknown 9 is kept on opening and checks no button, hence 0.
    EXPECT_EQ(TrueTypeButton(opens, c.pdl), c.button) << c.stored;
  }
  // OK stores by the checked button: native download shown as outlines is stored as outlines,
  // and no button checked stores substitution.
  EXPECT_EQ(TrueTypeFromButton(1041), kTTDownload);
  EXPECT_EQ(TrueTypeFromButton(1044), kTTNative);
  EXPECT_EQ(TrueTypeFromButton(1042), kTTBitmap);
  EXPECT_EQ(TrueTypeFromButton(0), kTTSubstitute);
  EXPECT_EQ(FontHeadingRule(9).amount, 8);
  EXPECT_FALSE(FontHeadingRule(2).fit);
  // The low ten bits of a language id are the primary language, and 0x0410 has 0x10 = 16 there.
  EXPECT_EQ(FontHeadingRule(0x0410).amount, -92) << "Italian (16): the primary language decides";
  EXPECT_EQ(SubstitutionRow(u"Arial", u"Helvetica"), u"Arial: <Helvetica>");
}
