// Device-font metrics and font management: glyph data and widths scaled by the font's
// transform, the device metrics with their leading, the download name and the font escapes.
// Expected values are worked by hand from the 28.4 arithmetic (each case says how).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CNtKernel.h"
#include "fonts/CDevFonts.h"
#include "fonts/DeviceFontQueries.h"
#include "fonts/FontMath.h"
#include "fonts/FontNames.h"
#include "fonts_fdf_file.h"
#include "platform/ddi_build.h"

namespace {

using qv::fonts::DEVICE_FONT_STATE;
using qv::fonts::testing::TestFdf;
using qv::fonts::testing::TestFont;

// VectorLength rounds up to a whole number, while MulDivRound rounds to nearest by adding half the
// divisor with the product's sign. RoundFix rounds 28.4 values to whole pixels, that is to
// multiples of 16.
TEST(FontsMath, VectorLengthAndRoundedMulDiv) {
  struct Len {
    LONG x, y, expected;
    const char* why;
  };
  // In the last case each square is already 2 to the power 32, so the sum needs more than 32 bits,
  // unlike the product in MulDivRound, which is expected to wrap.
  const Len lengths[] = {
      {3, 4, 5, "exact"},
      {1, 1, 2, "1.414 rounds up"},
      {-7, 0, 7, "one axis alone"},
      {0, -9, 9, "the other axis alone"},
      {2048, 0, 2048, "a scale of 1/32 in 28.4"},
      {65536, 65536, 92682, "ceil(65536 * sqrt 2) = 92682"},
  };
  for (const Len& c : lengths) EXPECT_EQ(qv::fonts::VectorLength(c.x, c.y), c.expected) << c.why;
  struct Mdr {
    LONG a, b, c, expected;
    const char* why;
  };
  const Mdr muldivs[] = {
      {10, 196, 1000, 2, "(1960 + 500) / 1000"},
      {108, 72, 600, 13, "(7776 + 300) / 600"},
      {-3, 1, 2, -2, "negative products round away from zero: (-3 - 1) / 2"},
      {5, 5, 0, 0, "a zero divisor"},
      {65536, 65536, 1, 0, "the 32-bit product wraps to 0"},
  };
  for (const Mdr& c : muldivs) EXPECT_EQ(qv::fonts::MulDivRound(c.a, c.b, c.c), c.expected) << c.why;
  EXPECT_EQ(qv::fonts::RoundFix(300), 304) << "300/16 = 18.75 px rounds to 19 px";
  // Halves go up even below zero: -20 + 8 = -12, and the multiple of 16 at or below that is -16.
  EXPECT_EQ(qv::fonts::RoundFix(-20), -16);
}

// A device font whose transform scales design units by s (pixels per unit).
qv::ddi::Ptr<FONTOBJ> ScaledDeviceFont(ULONG iFace, FLOATL s) {
  // The same scale on both axes, with no rotation and no offset, so each expected value is the
  // design value times s. iFace counts from 1.
  return qv::ddi::MakeDeviceFont(iFace, 0, XFORML{s, 0, 0, s, 0, 0});
}

// A loaded font file and the state that points to it. The state holds a plain pointer to the
// fonts, so a Device must live as long as its state is used. The constructor builds the image at
// once, so changes to the TestFdf must come before it.
struct Device {
  std::unique_ptr<CDevFonts> fonts = std::make_unique<CDevFonts>();
  DEVICE_FONT_STATE state;
  explicit Device(const TestFdf& fdf, LONG printQuality = 600) {
    EXPECT_TRUE(fonts->LoadImage(fdf.Build(), u"test.fdf"));
    state.pFonts = fonts.get();
    state.bUsable = true;
    state.printQuality = printQuality;
  }
};

TEST(FontsQueryFontData, GlyphAdvanceIsTheWidthScaledAndRounded) {
  TestFdf fdf;
  // Differs from the default 500, so the result shows that the table entry of this very handle was
  // read.
  fdf.fonts[0].widths[33] = 600;
  Device d(fdf);
  // (4096, 0) under a scale of 1/32 is 128 px = 2048 in 28.4: 600 * 2048 >> 12 = 300 -> 304.
  auto font = ScaledDeviceFont(1, 1.0f / 32);
  GLYPHDATA gd{};
  EXPECT_EQ(qv::fonts::QueryFontData(d.state, font.get(), QFD_GLYPHANDBITMAP, 33, &gd, nullptr, 0), 0);
  EXPECT_EQ(gd.hg, 33u);
  EXPECT_EQ(gd.fxD, 304);
  EXPECT_EQ(gd.fxAB, 304);
  EXPECT_EQ(gd.fxA, 0);
  // The advance is also given as a 64-bit value whose high half is the 28.4 number and whose low
  // half is the fraction, zero after rounding.
  EXPECT_EQ(gd.ptqD.x.u.HighPart, 304);
  EXPECT_EQ(gd.ptqD.x.u.LowPart, 0u);
  EXPECT_EQ(gd.ptqD.y.QuadPart, 0);
  // Box top 800 -> 25 px = 400; bottom -200 -> 6.25 px = 100, negated, rounded: -100 + 8 -> -96.
  EXPECT_EQ(gd.fxInkTop, 400);
  EXPECT_EQ(gd.fxInkBottom, -96);
}

// Shift-JIS fonts do not use the width table, which has 95 entries and none for handle 300. Glyph
// data take 500 units for the low handle and 1000 for the high one, while the advance widths take
// the metrics' average and widest values instead.
TEST(FontsQueryFontData, ShiftJisFontsTakeFixedWidths) {
  TestFdf fdf;
  fdf.fonts[0].charSet = SHIFTJIS_CHARSET;
  // 480 and 960 differ from 500 and 1000, so the two sources cannot be mistaken for each other.
  fdf.fonts[0].aveCharWidth = 480;
  fdf.fonts[0].maxCharInc = 960;
  Device d(fdf);
  auto font = ScaledDeviceFont(1, 1.0f / 32);
  GLYPHDATA gd{};
  // Handle 65: 500 * 2048 >> 12 = 250 -> 256. Handle 300: 1000 -> 500 -> 496.
  qv::fonts::QueryFontData(d.state, font.get(), QFD_GLYPHANDBITMAP, 65, &gd, nullptr, 0);
  EXPECT_EQ(gd.fxD, 256);
  qv::fonts::QueryFontData(d.state, font.get(), QFD_GLYPHANDBITMAP, 300, &gd, nullptr, 0);
  EXPECT_EQ(gd.fxD, 496);
  // Advance widths: 480 -> 240 -> 240; 960 -> 480 -> 480.
  const HGLYPH handles[] = {65, 300};
  USHORT widths[2] = {};
  EXPECT_TRUE(qv::fonts::QueryAdvanceWidths(d.state, font.get(), QAW_GETWIDTHS, handles, widths, 2));
  EXPECT_EQ(widths[0], 240);
  EXPECT_EQ(widths[1], 480);
}

TEST(FontsQueryFontData, RefusalsAndSizes) {
  Device d{TestFdf{}};
  auto font = ScaledDeviceFont(1, 1.0f / 32);
  // Face 9 of a file with one font: the FONTOBJ is well formed and the lookup is what fails.
  auto missing = ScaledDeviceFont(9, 1.0f / 32);
  GLYPHDATA gd{};
  FD_DEVICEMETRICS dm{};
  EXPECT_EQ(qv::fonts::QueryFontData(d.state, nullptr, QFD_GLYPHANDBITMAP, 1, &gd, nullptr, 0), FD_ERROR)
      << "no transform";
  EXPECT_EQ(qv::fonts::QueryFontData(d.state, font.get(), QFD_GLYPHANDOUTLINE, 1, &gd, nullptr, 0), FD_ERROR);
  EXPECT_EQ(qv::fonts::QueryFontData(d.state, font.get(), QFD_GLYPHANDBITMAP, 1, nullptr, nullptr, 0), 0)
      << "no GLYPHDATA";
  // No buffer and size 0 ask how much room is needed. The answer, 124, is also what a successful
  // call returns.
  EXPECT_EQ(qv::fonts::QueryFontData(d.state, font.get(), QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 124);
  EXPECT_EQ(qv::fonts::QueryFontData(d.state, font.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, 100), FD_ERROR)
      << "a buffer smaller than the record is not written";
  EXPECT_EQ(qv::fonts::QueryFontData(d.state, missing.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm), FD_ERROR)
      << "a face the file does not have";
  USHORT w = 0;
  const HGLYPH h = 1;
  // Nothing to do counts as success, while an unknown mode or a missing face is refused.
  EXPECT_TRUE(qv::fonts::QueryAdvanceWidths(d.state, font.get(), QAW_GETWIDTHS, &h, &w, 0)) << "count 0";
  EXPECT_FALSE(qv::fonts::QueryAdvanceWidths(d.state, font.get(), 2, &h, &w, 1)) << "unknown mode";
  EXPECT_FALSE(qv::fonts::QueryAdvanceWidths(d.state, missing.get(), QAW_GETWIDTHS, &h, &w, 1));
  // The DDI entry point must answer a null device itself, before there is any state to query.
  EXPECT_EQ(CNtKernel::DrvQueryFontData(nullptr, nullptr, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), FD_ERROR);
}

TEST(FontsQueryFontData, ExternalLeadingByFamilyAndSize) {
  // At 600 dpi a scale s makes em = 1000 s px; MulDivRound(em, 72, 600) points. The font box
  // spans 1000 units, so internal leading is 0 and the external leading in 1/16 px is
  // MulDivRound(points of leading, 600, 72) * 16: 2 -> 17 * 16, 3 -> 25 * 16, 4 -> 33 * 16.
  struct Case {
    BYTE family;
    FLOATL scale;
    LONG expected;
    const char* why;
  };
  const Case cases[] = {
      {FF_SWISS | VARIABLE_PITCH, 0.108f, 25 * 16, "swiss at 13 points: 3 points"},
      {FF_SWISS | VARIABLE_PITCH, 0.117f, 33 * 16, "swiss at 14 points: 4 points"},
      {FF_SWISS | VARIABLE_PITCH, 0.1f, 17 * 16, "swiss at 12 points: 2 points"},
      {FF_ROMAN | VARIABLE_PITCH, 0.117f, 17 * 16, "roman: always 2 points"},
      {FF_SCRIPT | VARIABLE_PITCH, 0.083f, 17 * 16, "script at 10 points: MulDivRound(10, 196, 1000) = 2"},
      {FF_MODERN | FIXED_PITCH, 0.117f, 0, "fixed pitch: none"},
  };
  for (const Case& c : cases) {
    TestFdf fdf;
    fdf.fonts[0].pitchAndFamily = c.family;
    Device d(fdf);
    auto font = ScaledDeviceFont(1, c.scale);
    FD_DEVICEMETRICS dm{};
    // Seeded with values the query would not produce, so the checks tell a field that was left
    // alone from one that was written.
    dm.lNonLinearIntLeading = 77;
    dm.cyMax = 1234;
    ASSERT_EQ(qv::fonts::QueryFontData(d.state, font.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm), 124)
        << c.why;
    EXPECT_EQ(dm.lNonLinearExtLeading, c.expected) << c.why;
    EXPECT_EQ(dm.cyMax, 1234u) << c.why << ": fields not listed keep GDI's values";
    // A fixed-pitch font has its internal leading overwritten with 0; for the others the value
    // passed in stays.
    EXPECT_EQ(dm.lNonLinearIntLeading, (c.family & FIXED_PITCH) ? 0 : 77) << c.why;
    // The base runs along x and the side points to negative y, upwards on a page whose y grows
    // downwards.
    EXPECT_FLOAT_EQ(dm.pteBase.x, 1.0f) << c.why;
    EXPECT_FLOAT_EQ(dm.pteSide.y, -1.0f) << c.why;
  }
}

TEST(FontsQueryFontData, DeviceMetricsOfAFixedPitchFont) {
  TestFdf fdf;
  fdf.fonts[0].pitchAndFamily = FF_MODERN | FIXED_PITCH;
  // The font box is 1000 units wide, which would give 100 px, so the 60 below shows the width
  // comes from this field.
  fdf.fonts[0].maxCharInc = 600;
  Device d(fdf);
  auto font = ScaledDeviceFont(1, 0.1f);
  FD_DEVICEMETRICS dm{};
  ASSERT_EQ(qv::fonts::QueryFontData(d.state, font.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm), 124);
  EXPECT_EQ(dm.cxMax, 60u) << "600 units at 0.1 px";
  EXPECT_EQ(dm.lD, 60) << "fixed pitch: the advance is the widest";
  // Ascender and descender are in sixteenths of a pixel, while cxMax and lD above are whole
  // pixels: 800 units * 0.1 = 80 px, times 16.
  EXPECT_EQ(dm.fxMaxAscender, 80 * 16);
  EXPECT_EQ(dm.fxMaxDescender, 20 * 16);
  // Underscore position -101 -> (0, 101) * 0.1 = (0, 10); size 51 -> 5; strikeout 259 -> -26.
  EXPECT_EQ(dm.ptlUnderline1.y, 10);
  EXPECT_EQ(dm.ptlULThickness.y, 5);
  EXPECT_EQ(dm.ptlSOThickness.y, 5);
  EXPECT_EQ(dm.ptlStrikeOut.y, -26);
}

// Lays out metrics with their names behind them, as DownloadFontName reads them. The result points
// into storage, so it is valid until the caller changes or drops that vector. The names must fit
// in the 512 bytes after the struct, as nothing checks them.
IFIMETRICS* NamedMetrics(std::vector<BYTE>& storage, const std::u16string& family, const std::u16string& style,
                         const std::u16string& face, USHORT weight) {
  storage.assign(512, 0);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(storage.data());
  size_t at = sizeof(IFIMETRICS);
  auto put = [&](const std::u16string& s) {
    // The offset is taken before at moves on, and the copy includes the ending zero.
    const auto dp = static_cast<PTRDIFF>(at);
    std::memcpy(storage.data() + at, s.c_str(), 2 * (s.size() + 1));
    at += 2 * (s.size() + 1);
    return dp;
  };
  ifi->dpwszFamilyName = put(family);
  ifi->dpwszStyleName = put(style);
  ifi->dpwszFaceName = put(face);
  ifi->cjThis = static_cast<ULONG>(at);
  ifi->usWinWeight = weight;
  return ifi;
}

// The usual name is family, dot and style with each character outside the plain letters replaced,
// followed by the weight, the slant and ".0.0". The replacement is the code mod 27 plus 64: 233
// mod 27 = 17, and 81 is 'Q'. Bold shows for a weight of 700 or for simulated bold.
TEST(FontsDownloadName, NamesAsTheyTravel) {
  struct Case {
    std::u16string family, style, face;
    USHORT weight;
    FLONG type;
    std::string expected;
    const char* why;
  };
  const Case cases[] = {
      {u"Arial", u"Bold", u"Arial Bold", 700, FO_TYPE_TRUETYPE, "ArialSBold.Bold.Reg.0.0", "the worked example"},
      {u"MS Gothic", u"Regular", u"MS Gothic", 400, FO_TYPE_TRUETYPE, "MSEGothicSRegular.Reg.Reg.0.0",
       "space (32 mod 27 + 64 = 'E') and dot ('S')"},
      {u"Times", u"Italic", u"Times Italic", 400, FO_TYPE_TRUETYPE | FO_SIM_ITALIC, "TimesSItalic.Reg.Italic.0.0",
       "simulated italic"},
      {u"Times", u"Regular", u"Times", 400, FO_TYPE_TRUETYPE | FO_SIM_BOLD, "TimesSRegular.Bold.Reg.0.0",
       "simulated bold"},
      {u"Caf\u00e9", u"R", u"x", 400, FO_TYPE_TRUETYPE, "CafQSR.Reg.Reg.0.0", "0xE9 mod 27 + 64 = 'Q'"},
      {u"Type One", u"Regular", u"Type-One Face", 700, FO_POSTSCRIPT, "Type-One Face",
       "a PostScript outline font travels under its face name"},
      {u"Source", u"Regular", u"Source Face", 400, FO_POSTSCRIPT | FO_TYPE_OPENTYPE, "SourceSRegular.Reg.Reg.0.0",
       "an OpenType PostScript font does not"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> storage;
    IFIMETRICS* ifi = NamedMetrics(storage, c.family, c.style, c.face, c.weight);
    EXPECT_EQ(qv::fonts::DownloadFontName(ifi, c.type), c.expected) << c.why;
  }
  // Without metrics there is nothing to name, and the answer is an empty string.
  EXPECT_EQ(qv::fonts::DownloadFontName(nullptr, 0), "");
}

TEST(FontsFontManagement, EscapesAnswerWithoutADevice) {
  // Asks whether an escape is supported, with the full four bytes the question needs and neither
  // surface nor font.
  auto ask = [](DWORD escape) {
    return CNtKernel::DrvFontManagement(nullptr, nullptr, QUERYESCSUPPORT, sizeof escape, &escape, 0, nullptr);
  };
  EXPECT_EQ(ask(514), 1u);
  EXPECT_EQ(ask(515), 0u);
  EXPECT_EQ(ask(8), 1u);
  EXPECT_EQ(ask(256), 1u);
  EXPECT_EQ(ask(513), 1u);
  // The two bytes spell 0x0202, which is 514, a supported escape, so the refusal can come only
  // from the length.
  BYTE shortInput[2] = {0x02, 0x02};
  EXPECT_EQ(CNtKernel::DrvFontManagement(nullptr, nullptr, QUERYESCSUPPORT, 2, shortInput, 0, nullptr), 0u)
      << "an input too short to hold the question";
  auto font = ScaledDeviceFont(1, 1.0f);
  EXPECT_EQ(CNtKernel::DrvFontManagement(nullptr, font.get(), qv::fonts::FM_DOWNLOADFACE, 0, nullptr, 0, nullptr), 0u)
      << "a download needs a device";
  EXPECT_EQ(CNtKernel::DrvFontManagement(nullptr, font.get(), 999, 0, nullptr, 0, nullptr), 0u);
  // Filled beforehand for the same reason as in the download test: the zero at the front must have
  // been written by the call.
  char name[8] = "xxxxxxx";
  EXPECT_EQ(CNtKernel::DrvFontManagement(nullptr, font.get(), qv::fonts::FM_GETFACENAME, 0, nullptr, sizeof name, name),
            1u);
  EXPECT_EQ(name[0], 0) << "the buffer is cleared; a device font without a device has no name";
  EXPECT_EQ(CNtKernel::DrvGetGlyphMode(nullptr, font.get()), FO_GLYPHBITS);
  // Passes if it returns: no device ever knew this font, so there is nothing to release.
  CNtKernel::DrvDestroyFont(font.get());
}

// The expected values are the ones TestFdf writes into the metrics. Those for superscript,
// subscript and underline differ from one another, so a field taken from the wrong source shows
// up.
TEST(FontsFontManagement, ExtendedTextMetricsFromTheFontMetrics) {
  Device d{TestFdf{}};
  const EXTTEXTMETRIC etm = qv::fonts::ExtendedTextMetrics(*d.fonts->FontMetrics(0));
  EXPECT_EQ(etm.etmSize, 52);
  EXPECT_EQ(etm.etmPointSize, 240);
  EXPECT_EQ(etm.etmMasterHeight, 1000);
  EXPECT_EQ(etm.etmMaxScale, 1000);
  EXPECT_EQ(etm.etmMasterUnits, 1000);
  EXPECT_EQ(etm.etmCapHeight, 700);
  EXPECT_EQ(etm.etmXHeight, 500);
  EXPECT_EQ(etm.etmLowerCaseAscent, 750);
  EXPECT_EQ(etm.etmLowerCaseDescent, -250);
  EXPECT_EQ(etm.etmSlant, -120);
  EXPECT_EQ(etm.etmSuperScript, 351);
  EXPECT_EQ(etm.etmSubScript, 151);
  EXPECT_EQ(etm.etmSuperScriptSize, 601);
  EXPECT_EQ(etm.etmSubScriptSize, 602);
  EXPECT_EQ(etm.etmUnderlineOffset, -101);
  EXPECT_EQ(etm.etmUnderlineWidth, 51);
  // Derived values: -101 / 2 gives -50 and 51 / 2 gives 25 in integer division. The lower line
  // keeps the full offset of -101.
  EXPECT_EQ(etm.etmDoubleUpperUnderlineOffset, -50) << "halves truncate toward zero";
  EXPECT_EQ(etm.etmDoubleLowerUnderlineOffset, -101);
  EXPECT_EQ(etm.etmDoubleUpperUnderlineWidth, 25);
  EXPECT_EQ(etm.etmDoubleLowerUnderlineWidth, 25);
  EXPECT_EQ(etm.etmStrikeOutOffset, 259);
  EXPECT_EQ(etm.etmStrikeOutWidth, 49);
  EXPECT_EQ(etm.etmKernPairs, 0);
}

TEST(FontsFontManagement, ExtendedTextMetricsNeedARecordSizedBuffer) {
  auto font = ScaledDeviceFont(1, 1.0f);
  // Holds a whole record although 51 is passed, so a call that ignored the size would fail the
  // check without writing outside the array.
  BYTE out[52] = {};
  EXPECT_EQ(CNtKernel::DrvFontManagement(nullptr, font.get(), qv::fonts::FM_GETEXTENDEDTEXTMETRICS, 0, nullptr, 51,
                                         out),
            0u);
}

}  // namespace
