// The colour and quality commands in PJL and BRAXOL, byte for byte.
#include <cstring>

#include "pdl_fixture.h"

namespace qv::pdl::test {
namespace {

// Bit 10 of the installed options. With it set, the expected mode is monochrome whatever colour
// mode the row asks for.
constexpr DWORD kSetupMonochrome = 1u << 10;

void SetFloat(DWORD& word, float value) { std::memcpy(&word, &value, sizeof value); }

// Adjust clears the parameters, so a test calls it first and fills in single values afterwards.
// The other way round the values would be lost.
class ColorCommands : public PdlFixture {
 protected:
  void Adjust(DWORD kind, DWORD hueMode) {
    std::memset(Main().colorAdjustParams, 0, sizeof Main().colorAdjustParams);
    Main().colorAdjustOptions = 0;
    Main().colorCorrection = 0;
    Main().colorAdjustSelection = 1;
    // The kind takes the low two bits and the hue mode starts at bit 2, so Adjust(3, 3) stores 3 |
    // 12 = 15. A kind above 3 would run into the hue mode.
    Main().colorAdjustment = kind | (hueMode << 2);
  }
};

// Mode 3 depends on the custom black and white bit: CMOD 0 with it, CMOD 1 without. The two
// ColorUIType values also differ: mode 1 is CMOD 1 and QCLR 1 for type 3, but CMOD 2 alone for
// type 5.
TEST_F(ColorCommands, ColourModeCommand) {
  struct Case {
    LONG ui;
    WORD mode;
    bool customBlackWhite, setupMono;
    const char* bytes;
  } const cases[] = {
      {3, 0, false, false, "CMOD 1;QCLR 0;"}, {3, 1, false, false, "CMOD 1;QCLR 1;"},
      {3, 2, false, false, "CMOD 0;QCLR 0;"}, {3, 3, true, false, "CMOD 0;QCLR 0;"},
      {3, 3, false, false, "CMOD 1;QCLR 0;"}, {3, 5, false, false, ""},
      {3, 1, false, true, "CMOD 0;"},         {5, 0, false, false, "CMOD 1;"},
      {5, 1, false, false, "CMOD 2;"},        {5, 2, false, false, "CMOD 0;"},
      {5, 3, true, false, "CMOD 0;"},         {5, 3, false, false, "CMOD 1;"},
      {5, 6, false, false, "CMOD 1;"},        {5, 1, false, true, "CMOD 0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ui " << c.ui << " mode " << c.mode);
    Model({{"ColorPrinter", 1}, {"ColorUIType", c.ui}});
    Main().colorMode = c.mode;
    Main().colorModeFlags = c.customBlackWhite ? 0x40 : 0;
    Block().installedOptions = c.setupMono ? kSetupMonochrome : 0;
    EXPECT_EQ(Run([&] { init.SendColorModeCommand(&job); }), c.bytes);
  }
}

// An empty string means no line at all. ColorUIType 2 writes a line only when the setup option
// forces monochrome, while for type 5 mode 2 alone is enough.
TEST_F(ColorCommands, PjlColourMode) {
  struct Case {
    LONG ui;
    WORD mode;
    bool setupMono;
    const char* bytes;
  } const cases[] = {
      {2, 2, false, ""},
      {2, 2, true, "@PJL SET VCOLORMODE=MONO \r\n"},
      {5, 2, false, "@PJL SET VCOLORMODE=MONO \r\n"},
      {5, 1, false, "@PJL SET VCOLORMODE=COLOR \r\n"},
      {5, 1, true, "@PJL SET VCOLORMODE=MONO \r\n"},
      {5, 6, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ui " << c.ui << " mode " << c.mode);
    Model({{"ColorPrinter", 1}, {"ColorUIType", c.ui}});
    Main().colorMode = c.mode;
    Block().installedOptions = c.setupMono ? kSetupMonochrome : 0;
    EXPECT_EQ(Run([&] { init.SendColorMode(&job); }), c.bytes);
  }
}

// Choices 1 and 2 are crossed over in the output, 1 as SMNT 2 and 2 as SMNT 1. Choice 6 uses the
// !R! form, and 7 and 15 fall back to SMNT 0.
TEST_F(ColorCommands, ColourMatching) {
  struct Case {
    WORD choice;
    const char* bytes;
  } const cases[] = {{0, "SMNT 0;"}, {1, "SMNT 2;"}, {2, "SMNT 1;"}, {3, "SMNT 3;"}, {5, "SMNT 5;"},
                     {6, "!R!SMNT1;EXIT;"}, {7, "SMNT 0;"}, {15, "SMNT 0;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    Main().word424 = c.choice;
    EXPECT_EQ(Run([&] { init.SendColorMatching(&job); }), c.bytes);
  }
  // The custom form: 7500 K, six chromaticities and gamma 2.2.
  Main().word616 = 5 | (4 << 4);
  // Chromaticities are thousandths and gamma is tenths, so 640 is printed as 0.640 and 22 as 2.2.
  const DWORD values[7] = {640, 330, 300, 600, 150, 60, 22};
  std::memcpy(Main().dword620, values, sizeof values);
  EXPECT_EQ(Run([&] { init.SendCustomColorMatching(&job); }),
            "!R!SMNT7,7500,0.640,0.330,0.300,0.600,0.150,0.060,2.2;EXIT;");
  // 1000 and 1001 sit on either side of the limit. 9 and 99 show that the decimals are padded with
  // zeros, as 0.009 and 0.099.
  const DWORD edges[7] = {1000, 1001, 9, 99, 0, 999, 3};
  std::memcpy(Main().dword620, edges, sizeof edges);
  Main().word616 = 5 | (9 << 4);
  EXPECT_EQ(Run([&] { init.SendCustomColorMatching(&job); }),
            "!R!SMNT7,5000,1.000,0.000,0.009,0.099,0.000,0.999,1.0;EXIT;")
      << "above 1000 writes zeros, gamma below 10 is raised to 10, an unknown white point is 5000";
  Main().word616 = 7;
  EXPECT_EQ(Run([&] { init.SendCustomColorMatching(&job); }), "");
}

TEST_F(ColorCommands, PjlAdjustmentVariables) {
  Adjust(3, 3);
  SetFloat(Main().colorAdjustParams[2], 2.5f);  // yellow, the only non-zero hue
  SetFloat(Main().colorAdjustParams[9], -12.25f);  // saturation
  EXPECT_EQ(Run([&] {
              init.SendHue(&job);
              init.SendSaturation(&job);
              init.SendLightness(&job);
              init.SendContrast(&job);
            }),
            "@PJL SET VHUEY=2.500000 \r\n@PJL SET VSATURATION=-12.250000 \r\n")
      << "zero lightness and contrast write nothing";

  Adjust(3, 0);
  EXPECT_EQ(Run([&] { init.SendHue(&job); }), "") << "a hue shift of 0";
  // In hue mode 0 the first parameter is an integer, not the bits of a float. The cast wraps -30
  // to 4294967266, and the line must show it signed again.
  Main().colorAdjustParams[0] = static_cast<DWORD>(-30);
  EXPECT_EQ(Run([&] { init.SendHue(&job); }), "@PJL SET VHUE=-30 \r\n");
  Adjust(3, 7);
  EXPECT_EQ(Run([&] { init.SendHue(&job); }), "");

  // One level is set, yet all three lines are expected, unlike the hues above, where zero values
  // are left out.
  SetFloat(Main().colorAdjustParams[10], 1.0f);
  EXPECT_EQ(Run([&] { init.SendRgbLevels(&job); }),
            "@PJL SET VRGBLEVELR=1.000000 \r\n@PJL SET VRGBLEVELG=0.000000 \r\n@PJL SET VRGBLEVELB=0.000000 \r\n");
  Main().colorModeFlags = 0x20;
  EXPECT_EQ(Run([&] { init.SendGloss(&job); }), "@PJL SET VGLOSS=HIGH \r\n");
}

TEST_F(ColorCommands, BraxolColourGroup) {
  struct Case {
    const char* name;
    LONG ui;
    WORD mode;
    DWORD kind, hueMode;
    // These go to colorModeFlags: 0x20 turns GLOS 0 into GLOS 1, 0x08 turns GRAY 0 into GRAY 1,
    // and 0x80 adds MCLR 2 in mode 0.
    WORD options;
    const char* bytes;
  } const cases[] = {
      {"hue, saturation, lightness and contrast; zero contrast still written", 5, 0, 3, 3, 0,
       "CMOD 1;GLOS 0;CRES;GRAY 0;LGHT 1,0.000000;LGHT 0,0.000000;SATU 0.000000;HUE 1,0.000000;"
       "HUE 2,2.500000;HUE 3,0.000000;HUE 4,0.000000;HUE 5,0.000000;HUE 6,0.000000;"},
      {"monochrome suppresses the adjustment only", 5, 2, 3, 0, 0x20, "CMOD 0;GLOS 1;CRES;GRAY 0;"},
      {"levels", 5, 1, 1, 0, 0x08, "CMOD 2;GLOS 0;CRES;GRAY 1;RGBL 0,0.000000;RGBL 1,0.000000;RGBL 2,0.000000;"},
      {"hue shift of 0 still written", 5, 0, 3, 0, 0,
       "CMOD 1;GLOS 0;CRES;GRAY 0;LGHT 1,0.000000;LGHT 0,0.000000;SATU 0.000000;HUE 0,0;"},
      {"ColorUIType 3: no CRES, GRAY or GLOS", 3, 1, 3, 0, 0, "CMOD 1;QCLR 1;"},
      {"custom black and white: no matching, no GRAY; MCLR", 5, 3, 0, 0, 0x40 | 0x80, "CMOD 0;GLOS 0;CRES;"},
      {"colour reproduction", 5, 0, 0, 0, 0x80, "CMOD 1;MCLR 2;GLOS 0;CRES;GRAY 0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model({{"ColorPrinter", 1}, {"ColorUIType", c.ui}});
    Main().colorMode = c.mode;
    Main().colorModeFlags = c.options;
    Adjust(c.kind, c.hueMode);
    SetFloat(Main().colorAdjustParams[2], 2.5f);
    EXPECT_EQ(Run([&] { init.SendBraxolColorSetup(&job); }), c.bytes);
  }
}

TEST_F(ColorCommands, MatchingChoiceOfTheGroup) {
  Model({{"ColorPrinter", 1}, {"ColorUIType", 3}});
  Main().colorMode = 0;
  struct Case {
    DWORD options420, correction412;
    const char* bytes;
  } const cases[] = {
      {1, 6, "CMOD 1;QCLR 0;SMNT 2;"},  // the matching kind wins
      {0, 6, "CMOD 1;QCLR 0;"},         // bit 2: the choice without a command
      {0, 2, "CMOD 1;QCLR 0;SMNT 0;"},
      {0, 0, "CMOD 1;QCLR 0;"},
  };
  // Choice 1 is sent as SMNT 2, which appears only in the first row, where bit 0 of the options is
  // set. In the third row the correction value 2 gives SMNT 0 whatever this choice is.
  Main().word424 = 1;
  for (const Case& c : cases) {
    Main().colorAdjustOptions = c.options420;
    Main().colorCorrection = c.correction412;
    EXPECT_EQ(Run([&] { init.SendBraxolColorSetup(&job); }), c.bytes);
  }
}

TEST_F(ColorCommands, BraxolOffLeavesOnlyThePjlVariables) {
  Model({{"ColorPrinter", 1}, {"ColorUIType", 5}});
  // With this switch off the first three calls must write nothing. The two PJL variables do not
  // depend on it.
  job.machineSwitches["IsBraxol"] = 0;
  Main().colorMode = 2;
  EXPECT_EQ(Run([&] {
              init.SendBraxolColorSetup(&job);
              init.SendBraxolCres(&job);
              init.SendCustomColorMatching(&job);
              init.SendColorMode(&job);
              init.SendGloss(&job);
            }),
            "@PJL SET VCOLORMODE=MONO \r\n@PJL SET VGLOSS=LOW \r\n");
}

}  // namespace
}  // namespace qv::pdl::test
