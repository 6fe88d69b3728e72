// Pens (every creation branch) and font objects (HFONT creation and the transform example).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fonts/FontDC.h"
#include "objects/BitmapBrushSource.h"
#include "objects/ObjBitmap.h"
#include "objects/ObjBrush.h"
#include "objects/ObjFont.h"
#include "objects/ObjPen.h"
#include "testing/fake_print_job.h"

namespace {

void MakeMonoTarget(CObjBitmap& bmp) {
  bmp.SetFormat(16, 16, 1, 1);
  bmp.GetColorTable()[0] = {0, 0, 0, 0};
  bmp.GetColorTable()[1] = {255, 255, 255, 0};
  bmp.GetBitmapInfo()->bmiHeader.biClrUsed = 2;
}

// A brush cache of one brush, standing in for the job's.
class FakeBrushSource : public CBitmapBrushSource {
 public:
  CApiObjBrush* GetBitmapBrush(DWORD key, CApiObjBitmap* target) override {
    ++asked;
    brush.Reset();
    brush.SetPatternBitmap(target);
    brush.SetColorKey(key);
    *brush.GetLogBrush() = {BS_SOLID, key, 0};
    return &brush;
  }
  CObjBrush brush{nullptr};
  int asked = 0;
};

DWORD PenType(HPEN pen) { return GetObjectType(pen); }

}  // namespace

TEST(ObjectsPen, CreationBranches) {
  CObjBitmap mono;
  MakeMonoTarget(mono);
  // Palette colour, width 1, no dashes, default style: CreatePen.
  {
    CObjPen pen;
    pen.SetColor(RGB(0, 0, 0), &mono);
    EXPECT_TRUE(pen.GetFlags() & CObjPen::FLAG_PLAIN_COLOR);
    HPEN h = pen.GetHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PenType(h), OBJ_PEN);
  }
  // Width 3 and geometric: ExtCreatePen with the pen's LOGBRUSH.
  {
    CObjPen pen;
    pen.SetColor(RGB(0, 0, 0), &mono);
    pen.SetWidth(3);
    pen.SetStyle(PS_GEOMETRIC | PS_SOLID, 0);
    ASSERT_NE(pen.GetHandle(), nullptr);
    EXPECT_EQ(PenType(pen.GetHandle()), OBJ_EXTPEN);
  }
  // Dashes on a plain colour: ExtCreatePen, width above 1 adds PS_GEOMETRIC to the style.
  {
    CObjPen pen;
    pen.SetColor(RGB(255, 255, 255), &mono);
    pen.SetWidth(2);
    pen.SetStyle(PS_USERSTYLE, 0);
    const DWORD dashes[] = {4, 2};
    pen.SetDashes(dashes, 2, true);
    ASSERT_NE(pen.GetHandle(), nullptr);
    EXPECT_TRUE(pen.GetStyle() & PS_GEOMETRIC);
  }
  // A colour missing from the palette with a pattern brush: geometric pen with its halftone.
  {
    FakeBrushSource cache;
    CObjPen pen;
    pen.SetColor(RGB(120, 130, 140), &mono);
    EXPECT_FALSE(pen.GetFlags() & CObjPen::FLAG_PLAIN_COLOR);
    pen.SetPatternBrush(cache.GetBitmapBrush(RGB(120, 130, 140), &mono), false);
    HPEN h = pen.GetHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PenType(h), OBJ_EXTPEN);
    EXPECT_TRUE(pen.GetStyle() & PS_GEOMETRIC);
    EXPECT_TRUE(cache.brush.IsRealized());
    EXPECT_EQ(cache.brush.GetLogBrush()->lbStyle, BS_DIBPATTERNPT) << "the 8 x 8 halftone";
  }
  // Missing colour without any brush source: no pen, and the drawing call is dropped.
  {
    CObjPen pen;
    pen.SetColor(RGB(120, 130, 140), &mono);
    EXPECT_EQ(pen.GetHandle(), nullptr);
  }
  // Black form replaces the normal one and back.
  {
    CObjPen pen;
    pen.SetColor(RGB(0, 0, 0), &mono);
    pen.SetStyle(0, 0);
    ASSERT_NE(pen.GetBlackHandle(), nullptr);
    EXPECT_TRUE(pen.GetFlags() & CObjPen::FLAG_BLACK_FORM);
    ASSERT_NE(pen.GetHandle(), nullptr);
    EXPECT_FALSE(pen.GetFlags() & CObjPen::FLAG_BLACK_FORM);
  }
}

// A pen of a brush, its colour the brush's key (a wide line drawn with a hatch or a pattern),
// gives that brush to the modules as it is, and makes its pen with it: asked of the job by the
// key, the brush was dropped, the print job having none to give, and the line stroked in the
// key (0x01000007) as if it were a colour; making the pen turned the brush solid in the key.
TEST(ObjectsPen, APenOfABrushStrokesWithIt) {
  constexpr COLORREF kKey = 0x01000007;
  CObjBitmap target;
  target.SetFormat(16, 16, 24, 1);
  qv::testing::FakePrintJob job;
  CObjBrush hatch(nullptr);
  hatch.SetPatternBitmap(&target);
  hatch.SetColorKey(kKey);
  *hatch.GetLogBrush() = {BS_HATCHED, RGB(0, 0, 255), HS_CROSS};
  CObjBrush pattern(nullptr);
  pattern.SetPatternBitmap(&target);
  pattern.SetColorKey(kKey);
  ASSERT_NE(pattern.CreatePatternDib(8, 8, 1, 1, DIB_RGB_COLORS), nullptr);
  *pattern.GetLogBrush() = {BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(pattern.GetPatternDib())};
  for (CObjBrush* brush : {&hatch, &pattern}) {
    const UINT style = brush->GetLogBrush()->lbStyle;
    SCOPED_TRACE(style == BS_HATCHED ? "hatch" : "pattern");
    CObjPen pen;
    pen.SetJob(&job);
    pen.SetWidth(9);
    pen.SetPatternBrush(brush, false);
    pen.SetColorRaw(kKey, &target);
    EXPECT_EQ(pen.CreatePatternBrush(), brush);
    EXPECT_EQ(brush->GetLogBrush()->lbStyle, style);
    EXPECT_NE(pen.GetHandle(), nullptr);
    // (a hatch is realised as its pattern)
    EXPECT_NE(brush->GetLogBrush()->lbStyle, static_cast<UINT>(BS_SOLID)) << "made solid by its pen";
    EXPECT_EQ(pen.CreatePatternBrush(), brush);
  }
}

TEST(ObjectsPen, WidthsAndDashes) {
  CObjPen pen;
  pen.SetWidth(0);
  EXPECT_EQ(pen.GetWidth(), 1u);
  pen.SetWidthExact(0);
  EXPECT_EQ(pen.GetWidth(), 0u);

  const DWORD lengths[] = {0, 3};
  pen.SetDashes(lengths, 2, true);
  pen.ScaleDashes(2);
  EXPECT_EQ(pen.GetDashes()[0], 0u);
  EXPECT_EQ(pen.GetDashes()[1], 6u);

  CObjPen thin;
  thin.SetWidthExact(3);
  thin.SetDashes(lengths, 2, true);
  thin.ScaleWidth(0.1f);
  EXPECT_EQ(thin.GetWidth(), 1u);
  EXPECT_EQ(thin.GetDashes()[0], 1u);
  EXPECT_EQ(thin.GetDashes()[1], 1u);

  FLOAT floats[] = {1.5f, 2.75f};
  CObjPen f;
  f.SetDashesFloat(2.0f, floats, 2, false);
  EXPECT_FLOAT_EQ(floats[0], 3.0f) << "scaled in the caller's array";
  EXPECT_EQ(f.GetDashes()[1], 6u);  // 5.5 to the nearest whole length
  EXPECT_EQ(f.Reset(), nullptr);
  EXPECT_EQ(f.GetDashCount(), 0u);
}

// A wide dashed pen on a scaled page (pages per sheet, scaling, a poster's enlargement) keeps
// its dashes' length: each length made whole on its own, the pattern ran longer or shorter than
// the pen's by the sum of the roundings every round, and its dashes fell ever further from the
// pen's own along a long line. Cut toward zero a pen of 362 dashed on 4-up (scaled by 0.4802)
// gave 521 and 173 pixels for 521.5 and 173.8, 8 pixels off at 150 dpi after 27 dashes; rounded
// alone, a user style of 100 on a poster tile (enlarged 1.834) gave 183 for 183.4, 60 pixels off
// at 600 dpi after 150 dashes (seed 647's 2 x 2 poster: 56 % of its worst square in PCL XL and
// PDF alike). Made whole together and repeated as a pen's 16 lengths allow, each end lies within
// half a pixel of the pen's and a round of the repeats loses next to nothing.
TEST(ObjectsPen, ScaledDashesKeepTheirLength) {
  const struct {
    std::vector<FLOAT> lengths;
    FLOAT scale;
    std::vector<DWORD> expected;
    const char* why;
  } cases[] = {
      {{100}, 1.834f, {183, 184, 183, 184, 183}, "183.4 five times is 917 whole"},
      {{150, 50}, 1.812f, {272, 90, 272, 91, 272, 90, 272, 91, 271, 91}, "a dash pen's 271.8 and 90.6: 1812 in 5 rounds"},
      {{1086, 362}, 0.4802f, {521, 174, 522, 174, 521, 174}, "521.497 and 173.832: 2085.99 in 3 rounds"},
      {{1086, 362, 362, 362}, 0.4802f, {521, 174, 174, 174}, "dash-dot: 1042.99 in one round"},
      {{24, 52, 108, 20, 64, 24, 76, 64, 92, 88, 40, 28, 52}, 1.83f,
       {44, 95, 198, 36, 117, 44, 139, 118, 168, 161, 73, 51, 96}, "13 lengths have no room to repeat: ends rounded"},
      {{12, 4}, 1.0f, {12, 4}, "whole lengths unchanged"},
      {{3, 1}, 0.1f, {1, 1}, "raised to one pixel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<FLOAT> lengths = c.lengths;
    CObjPen pen;
    pen.SetWidthExact(362);
    pen.SetDashesFloat(1.0f, lengths.data(), static_cast<DWORD>(lengths.size()), true);
    pen.ScaleWidth(c.scale);
    const DWORD count = pen.GetDashCount();
    const DWORD* got = pen.GetDashes();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(std::vector<DWORD>(got, got + count), c.expected);
    // The float form holds the same repeats, so the two forms stay one pattern.
    const FLOAT* floats = pen.GetDashesFloat();
    ASSERT_NE(floats, nullptr);
    double end = 0;
    long long whole = 0;
    for (DWORD i = 0; i < count; ++i) {
      EXPECT_FLOAT_EQ(floats[i], std::max(1.0f, c.lengths[i % c.lengths.size()] * c.scale)) << i;
      end += floats[i];
      whole += got[i];
      EXPECT_LE(std::fabs(double(whole) - end), 0.5 + 1e-3) << "end of length " << i;
    }
  }
  // Asked for the count first, a pen gives the count of the lengths it then hands out.
  FLOAT one[] = {100};
  CObjPen first;
  first.SetDashesFloat(1.834f, one, 1, true);
  EXPECT_EQ(first.GetDashCount(), 5u);
  EXPECT_EQ(first.GetDashes()[4], 183u);
}

// The stroke players reuse one pen and Reset it before each line; a line whose colour equals the
// previous one must still carry that colour (it came out black) and a plain pen.
TEST(ObjectsPen, ResetThenSameColour) {
  CObjBitmap mono;
  MakeMonoTarget(mono);
  struct Case {
    COLORREF first, second;
    CApiObjBitmap* target;
    const char* why;
  };
  const Case cases[] = {
      {RGB(200, 10, 30), RGB(200, 10, 30), nullptr, "same colour, no target"},
      {RGB(255, 255, 255), RGB(255, 255, 255), &mono, "same palette colour on a mono target"},
      {RGB(200, 10, 30), RGB(0, 0, 255), nullptr, "a different colour"},
  };
  for (const Case& c : cases) {
    CObjPen pen;
    pen.SetColor(c.first, c.target);
    ASSERT_NE(pen.GetHandle(), nullptr) << c.why;
    pen.Reset();
    pen.SetColor(c.second, c.target);
    EXPECT_EQ(pen.GetLogBrush()->lbColor, c.second) << c.why;
    EXPECT_EQ(pen.GetColor(), c.second) << c.why;
    EXPECT_TRUE(pen.GetFlags() & CObjPen::FLAG_PLAIN_COLOR) << c.why;
    EXPECT_EQ(PenType(pen.GetHandle()), OBJ_PEN) << c.why << ": a plain pen, not a halftone one";
  }
}

TEST(ObjectsFont, CalculateXFormGeneral) {
  CFontDC dc;
  CObjFont font(&dc);
  FONT_RECORD* r = font.GetFontRecord();
  r->eM11 = r->eM22 = 0.5f;
  r->lUnitsPerEm = 2048;
  r->flFlags = FONT_RECORD_XFORM_GENERAL;
  font.CalculateXForm(600, 1.0f, false, 0);
  EXPECT_EQ(r->lHeight, 1024);
  EXPECT_NEAR(r->ePointSize, 122.88f, 1e-3);
  EXPECT_EQ(r->lEscapement, 0);
}

TEST(ObjectsFont, CalculateXFormRotateAndPlain) {
  CFontDC dc;
  CObjFont font(&dc);
  FONT_RECORD* r = font.GetFontRecord();
  r->eM11 = r->eM22 = 1.0f;
  r->lUnitsPerEm = 1000;
  r->lWidth = 500;
  r->flFlags = FONT_RECORD_XFORM_OFFSET;
  font.CalculateXForm(300, 1.0f, true, 2);
  // (eM11, eM12, eM21, eM22) = (1, 0, 0, 1) becomes (0, -1, 1, 0): a quarter turn, 90 degrees.
  EXPECT_FLOAT_EQ(r->eM12, -1.0f);
  EXPECT_TRUE(r->flFlags & FONT_RECORD_XFORM_GENERAL2);
  EXPECT_TRUE(r->flFlags & FONT_RECORD_XFORM_SCALE);
  EXPECT_EQ(r->lEscapement, 900);
  EXPECT_EQ(r->lHeight, 1000);

  CObjFont plain(&dc);
  plain.GetFontRecord()->lUnitsPerEm = 2048;
  plain.CalculateXForm(600, 1.0f, false, 0);
  EXPECT_EQ(plain.GetFontRecord()->lHeight, 2048);
  EXPECT_NEAR(plain.GetFontRecord()->ePointSize, 2048.0f / 600 * 72, 1e-3);
}

// The page's scale (N-up, scaling, booklet, poster) reaches the glyphs' height and size as it
// reaches the transform, whether the transform is general or only scales. The host's fonts
// answer in device pixels: 150 units per em at 600 dpi is 18 points.
TEST(ObjectsFont, CalculateXFormTakesThePageScale) {
  const struct {
    const char* what;
    FLOAT factor;
    DWORD flags;
    FLOAT m12;  // -sin of the escapement; cos follows
    LONG height;
    FLOAT points;
  } cases[] = {
      {"1-up, upright", 1.0f, 0, 0.0f, 150, 18.0f},
      {"2-up, upright", 0.5f, 0, 0.0f, 75, 9.0f},
      {"poster, upright", 2.0f, 0, 0.0f, 300, 36.0f},
      {"4-up, upright: the height rounded, the size not", 0.4857f, 0, 0.0f, 73, 8.7426f},
      {"2-up, a transform that scales", 0.5f, FONT_RECORD_XFORM_SCALE, 0.0f, 75, 9.0f},
      {"2-up, turned by 30 degrees", 0.5f, FONT_RECORD_XFORM_GENERAL2, -0.5f, 75, 9.0f},
      {"1-up, turned by 30 degrees", 1.0f, FONT_RECORD_XFORM_GENERAL2, -0.5f, 150, 18.0f},
  };
  for (const auto& c : cases) {
    CFontDC dc;
    CObjFont font(&dc);
    FONT_RECORD* r = font.GetFontRecord();
    r->lUnitsPerEm = 150;
    r->eM12 = c.m12;
    r->eM21 = -c.m12;
    r->eM11 = r->eM22 = std::sqrt(1.0f - c.m12 * c.m12);
    r->flFlags = c.flags;
    font.CalculateXForm(600, c.factor, false, 0);
    EXPECT_EQ(r->lHeight, c.height) << c.what;
    EXPECT_NEAR(r->ePointSize, c.points, 1e-3) << c.what;
    EXPECT_NEAR(r->eM22, r->eM11, 1e-6) << c.what;
    EXPECT_NEAR(std::hypot(r->eM21, r->eM22), c.factor, 1e-5) << c.what << ": the transform keeps the scale too";
  }
}

// A page turned onto its sheet (pages per sheet, a landscape page on a portrait sheet) turns its
// glyphs with its lines: a transform that only scales has no angle of its own, so the quarter
// turn reaches the escapement that the output modules draw by.
TEST(ObjectsFont, CalculateXFormTurnsAFontThatOnlyScales) {
  const struct {
    const char* what;
    DWORD flags;
    int kind;
    LONG escapement;
  } cases[] = {
      {"identity, landscape page (y, -x)", 0, 2, 900},
      {"identity, portrait page (-y, x)", 0, 1, -900},
      {"scaling transform, landscape page", FONT_RECORD_XFORM_SCALE, 2, 900},
      {"scaling transform, portrait page", FONT_RECORD_XFORM_SCALE, 1, -900},
      {"general transform, landscape page", FONT_RECORD_XFORM_GENERAL, 2, 900},
      {"general transform, portrait page", FONT_RECORD_XFORM_GENERAL, 1, -900},
  };
  for (const auto& c : cases) {
    CFontDC dc;
    CObjFont font(&dc);
    FONT_RECORD* r = font.GetFontRecord();
    r->eM11 = r->eM22 = 1.0f;
    r->lUnitsPerEm = 200;
    r->flFlags = c.flags;
    font.CalculateXForm(600, 0.5f, true, c.kind);
    EXPECT_EQ(r->lEscapement, c.escapement) << c.what;
    EXPECT_EQ(r->lOrientation, c.escapement) << c.what;
    EXPECT_EQ(r->lHeight, 100) << c.what;
    EXPECT_NEAR(r->ePointSize, 12.0f, 1e-3) << c.what;
  }
}

TEST(ObjectsFont, CreateHonoursFlags) {
  CFontDC dc;
  CObjFont font(&dc);
  FONT_RECORD* r = font.GetFontRecord();
  EXPECT_EQ(font.GetHandle(), nullptr) << "height 0";
  r->lHeight = 40;
  r->lWeight = 400;
  r->bCharSet = OEM_CHARSET;
  r->flFlags = FONT_RECORD_SIM_BOLD | FONT_RECORD_SIM_ITALIC;
  font.SetFaceName(u"DejaVu Sans");
  HFONT h = font.GetHandle();
  ASSERT_NE(h, nullptr);
  LOGFONTW lf{};
  ASSERT_NE(GetObjectW(h, sizeof(lf), &lf), 0);
  EXPECT_EQ(lf.lfWeight, 600);
  EXPECT_EQ(lf.lfHeight, -40);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_EQ(r->bCharSet, ANSI_CHARSET) << "narrow face: OEM becomes ANSI in the record";
  // Selected into the font DC, released again by the destructor.
  EXPECT_NE(dc.SelectFont(h, false), nullptr);

  CObjFont device(&dc);
  device.GetFontRecord()->lHeight = 10;
  device.GetFontRecord()->flFlags = FONT_RECORD_DEVICE;
  EXPECT_EQ(device.GetHandle(), nullptr);
}
