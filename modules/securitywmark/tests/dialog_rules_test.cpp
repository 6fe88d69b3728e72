// The rules of the Add/Edit and Adjust Calibration dialogs that need no window: the check of a
// definition on OK, the pictures and colours of the swatches, the character sets, the face
// list, the colour decision with the black-and-white rewrite, and the layout tables.
#include <gtest/gtest.h>

#include <cstring>

#include "SwmDialogRules.h"
#include "main_private_data.h"
#include "sw_test_support.h"

namespace {

using namespace qv::swm;

SECURITY_WMARK_RECORD Record(const std::u16string& name, DWORD i1, const std::u16string& t1, DWORD i2,
                             const std::u16string& t2, DWORD i3 = 0, const std::u16string& t3 = u"") {
  SECURITY_WMARK_RECORD r{};
  swtest::SetWide(r.szName, 40, name);
  r.dwLine1Item = i1, r.dwLine2Item = i2, r.dwLine3Item = i3;
  swtest::SetWide(r.szLine1Text, 40, t1);
  swtest::SetWide(r.szLine2Text, 40, t2);
  swtest::SetWide(r.szLine3Text, 40, t3);
  return r;
}

TEST(SwmDialogRules, ChecksNameThenItemsThenTexts) {
  struct Case {
    const char* why;
    SECURITY_WMARK_RECORD r;
    WORD message;
    int focus;
  } const cases[] = {
      {"blank name wins over invalid lines", Record(u"   ", 0, u"", 0, u""), 8029, 0},
      {"empty name", Record(u"", 1, u"x", 0, u""), 8029, 0},
      {"no line has an item", Record(u"A", 0, u"", 0, u""), 8033, 0},
      {"no item but a user-defined line 3 is not possible; all none with texts", Record(u"A", 0, u"t", 0, u"t"), 8033,
       0},
      {"user-defined empty line 1: focus there", Record(u"A", 1, u"", 0, u""), 8030, 1},
      {"blank texts, line 3 user defined", Record(u"A", 2, u"  ", 0, u"", 1, u" "), 8030, 3},
      {"user-defined empty line 1 with a computer name on line 2", Record(u"A", 1, u"", 2, u"PC-1"), 0, 0},
      {"a name with a leading blank", Record(u" B", 1, u"Secret", 0, u""), 0, 0},
  };
  for (const Case& c : cases) {
    const SwmValidation v = ValidateDefinition(c.r);
    EXPECT_EQ(v.message, c.message) << c.why;
    if (c.message != 0 && c.message != 8029) {
      EXPECT_EQ(v.focusLine, c.focus) << c.why;
    }
  }
}

TEST(SwmDialogRules, PicturesAndSwatchColoursFollowTheColourFamily) {
  struct Case {
    DWORD family, value;
    WORD pattern, contrast;
    COLORREF swatch;
  } const cases[] = {
      {1870, 0, 2508, 2611, 0x00E2E2E2}, {1870, 7, 2522, 2618, 0x00909090}, {1875, 4, 2583, 2625, 0x00FFFF95},
      {1875, 5, 2585, 2624, 0x00FFFF95}, {1875, 2, 2579, 2622, 0x00FFFF00}, {1877, 0, 2591, 2629, 0x00FFD5FF},
      {1877, 7, 2605, 2636, 0x00FF95FF}, {1877, 9, 2591, 2633, 0x00FF95FF}, {1234, 2, 2512, 2613, 0x002C2C2C},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternBitmapId(c.family, c.value), c.pattern) << c.family << "/" << c.value;
    EXPECT_EQ(ContrastBitmapId(c.family, c.value), c.contrast) << c.family << "/" << c.value;
    EXPECT_EQ(CalibrationSwatchColour(c.family, c.value), c.swatch) << c.family << "/" << c.value;
  }
  EXPECT_EQ(ColourBitmapId(2), 2506);
  EXPECT_EQ(ColourBitmapId(7), 2504);
  // The pattern swatches are black on a printer set up for black and white: bit 7 of the lock
  // word alone, as the monochrome lockdown leaves it.
  PRINTER_SETUP_BLOCK s = swtest::Setup();
  EXPECT_EQ(SwatchFamily(1877, &s), 1877u);
  s.lockFlags = 0x80;
  EXPECT_EQ(SwatchFamily(1877, &s), 1870u);
  s.guiLock = 1;
  EXPECT_EQ(SwatchFamily(1877, &s), 1870u);
}

TEST(SwmDialogRules, LabelsCharsetsAndItemData) {
  EXPECT_EQ(ShadingTextId(0), 8140);
  EXPECT_EQ(ShadingTextId(1), 8145);
  EXPECT_EQ(ShadingTextId(2), 8144);
  EXPECT_EQ(ShadingTextId(3), 0);
  EXPECT_EQ(ContrastTextId(8), 8158);
  EXPECT_EQ(ContrastTextId(9), 0);
  const std::pair<UINT, BYTE> sets[] = {{1, 255}, {42, 2},   {932, 128}, {1252, 0},
                                        {1255, 177}, {1361, 130}, {437, 1}, {0, 1}};
  for (const auto& [cp, set] : sets) EXPECT_EQ(CharsetFromCodePage(cp), set) << cp;
  const DWORD data[] = {7, 0x10024, 5, 0x24};
  EXPECT_EQ(SelectIndexByItemData(data, 0x24), 1) << "compared in 16 bits, the first match";
  EXPECT_EQ(SelectIndexByItemData(data, 99), 0) << "no match selects item 0";
  EXPECT_EQ(SelectIndexByItemData({}, 1), 0);
  EXPECT_EQ(FindItemByValue(SizeList(), 120), -1);
  EXPECT_EQ(FindItemByValue(PatternList(), 7), 0) << "Crystal leads the pattern list";
  EXPECT_EQ(ColourList(false).size(), 1u);
  EXPECT_EQ(ColourList(true)[2].color, SWM_COLOR_MAGENTA);
}

TEST(SwmDialogRules, FaceListKeepsTrueTypeOnceInByteOrder) {
  const std::vector<SwmFace> reported = {{"Zeta", 4}, {"arial", 4}, {"Arial", 4}, {"Courier", 1},
                                         {"ARIAL", 4}, {"beta", 4},  {"@MS Mincho", 4}, {"", 4}};
  const std::vector<std::string> faces = BuildFaceList(reported);
  EXPECT_EQ(faces, (std::vector<std::string>{"@MS Mincho", "Zeta", "arial", "beta"}));
  EXPECT_EQ(SelectFaceIndex(faces, "ARIAL", 9, ""), 2) << "stored case ignored";
  EXPECT_EQ(SelectFaceIndex(faces, "Missing", 9, ""), 0);
  const std::vector<std::string> japanese = {"Arial", "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E"};
  EXPECT_EQ(SelectFaceIndex(japanese, "MS PGothic", 17, japanese[1]), 1) << "the localized default face";
  EXPECT_EQ(SelectFaceIndex(japanese, "MS PGothic", 18, japanese[1]), 0) << "not the default of a Korean UI";
  EXPECT_EQ(SelectFaceIndex(japanese, "Gothic", 17, japanese[1]), 0) << "only the default face maps";
  WORD localized = 0;
  EXPECT_STREQ(DefaultFaceOf(17, &localized), "MS PGothic");
  EXPECT_EQ(localized, 1885) << "the dialog looks the localized name up as text 1885";
  EXPECT_EQ(DefaultFaceOf(9, &localized), nullptr);
}

TEST(SwmDialogRules, ColourDecisionAndTheBlackAndWhiteRewrite) {
  PRINTER_SETUP_BLOCK s = swtest::Setup();
  std::vector<BYTE> main(sizeof(MAIN_PRIVATE_DATA), 0);
  const auto put16 = [&](size_t at, WORD v) { std::memcpy(main.data() + at, &v, 2); };
  const auto put32 = [&](size_t at, DWORD v) { std::memcpy(main.data() + at, &v, 4); };
  const auto get16 = [&](size_t at) { WORD v; std::memcpy(&v, main.data() + at, 2); return v; };
  const auto get32 = [&](size_t at) { DWORD v; std::memcpy(&v, main.data() + at, 4); return v; };
  SwmColourFacts colour{true, false, 4};
  EXPECT_EQ(DecideColour({false, false, 0}, &s, main.data(), main.size()), SwmColour::kUnavailable);
  EXPECT_EQ(DecideColour(colour, &s, main.data(), main.size()), SwmColour::kAvailable);
  put16(408, 2);
  EXPECT_EQ(DecideColour(colour, &s, main.data(), main.size()), SwmColour::kUnavailable) << "job in black and white";
  put16(408, 3);
  put16(428, 1u << 6);
  EXPECT_EQ(DecideColour(colour, &s, main.data(), main.size()), SwmColour::kUnavailable);
  put16(408, 1);
  s.lockFlags = 0x80;
  EXPECT_EQ(DecideColour(colour, &s, main.data(), main.size()), SwmColour::kForceBlackAndWhite)
      << "bit 7 alone: the monochrome lockdown";
  s.guiLock = 1;
  EXPECT_EQ(DecideColour(colour, &s, main.data(), main.size()), SwmColour::kForceBlackAndWhite);

  put16(408, 0xFF01);
  put32(412, 0x0000000E);  // ICM with bits 1 and 2
  put32(420, 0x3);
  put16(428, 0x1818 | 0x40);
  put16(678, 21);
  ForceBlackAndWhite(main.data(), main.size(), 4);
  EXPECT_EQ(get16(408), 0xFF02);
  EXPECT_EQ(get32(412), 0x1u);
  EXPECT_EQ(get32(420), 0x2u);
  EXPECT_EQ(get16(428), 0x40);
  EXPECT_EQ(get16(678), 0);
  // Without ICM only the mode and the gloss bits change; UI type 5 keeps bits 4 and 12.
  put32(412, 0x2);
  put16(428, 0x1818);
  put16(678, 21);
  ForceBlackAndWhite(main.data(), main.size(), 5);
  EXPECT_EQ(get32(412), 0x2u);
  EXPECT_EQ(get16(428), 0x1010);
  EXPECT_EQ(get16(678), 21);
  ForceBlackAndWhite(main.data(), 100, 4);  // too short: nothing
}

TEST(SwmDialogRules, LayoutTablesByLanguage) {
  EXPECT_EQ(LineListDropWidth(12), 170);
  EXPECT_EQ(LineListDropWidth(21), 180);
  EXPECT_EQ(LineListDropWidth(2), 180);
  EXPECT_EQ(LineListDropWidth(9), 0);
  EXPECT_TRUE(PropertiesLayout(9, 0x0409, true).empty());
  EXPECT_TRUE(PropertiesLayout(7, 0x0407, false).empty());
  const auto french = PropertiesLayout(12, 1036, true);
  ASSERT_EQ(french.size(), 6u);
  EXPECT_EQ(french[0].id, 2538);
  EXPECT_EQ(french[5].op, 'W');
  EXPECT_EQ(PropertiesLayout(12, 0x080C, true).size(), 3u) << "other French forms";
  const auto russian = PropertiesLayout(25, 0x0419, false);
  ASSERT_EQ(russian.size(), 11u);
  EXPECT_EQ(russian[7].op, 'S');
  EXPECT_EQ(russian[7].n, -15);
  EXPECT_EQ(PropertiesLayout(16, 0x0410, true).size(), 6u);
  EXPECT_EQ(PropertiesLayout(16, 0x0410, false).size(), 2u);
  for (BYTE t : {1, 13, 41}) EXPECT_TRUE(RightToLeftUiType(t));
  EXPECT_FALSE(RightToLeftUiType(9));
}

}  // namespace
