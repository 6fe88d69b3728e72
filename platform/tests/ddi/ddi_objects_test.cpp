// The DDI objects as a driver sees them: clip rectangles, path batches, text runs, brushes and
// colour translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/config_fixture.h"
#include "platform/ddi.h"
#include "platform/ddi_build.h"

namespace {

using qv::platform::testing::ConfigTest;

// Collects the rectangles of a clip in the order the engine gives them, at most batch per call.
// count, if given, receives what CLIPOBJ_cEnumStart returned; its limit of 0 means that no limit
// is set.
std::vector<RECTL> Enumerate(CLIPOBJ* clip, ULONG direction, ULONG batch, ULONG* count = nullptr) {
  const ULONG n = CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, direction, 0);
  if (count) *count = n;
  // The buffer holds a ULONG count followed by four 32-bit values per rectangle: for batch 2 that
  // is 9 ULONGs, or 36 bytes.
  std::vector<ULONG> buffer(1 + 4 * batch);
  std::vector<RECTL> out;
  BOOL more;
  do {
    // FALSE means that nothing follows this batch, not that the batch is empty. The rectangles are
    // therefore stored before the result is tested; a plain while loop would lose the last ones.
    more = CLIPOBJ_bEnum(clip, static_cast<ULONG>(buffer.size() * sizeof(ULONG)), buffer.data());
    auto* e = reinterpret_cast<ENUMRECTS*>(buffer.data());
    EXPECT_LE(e->c, batch);
    out.insert(out.end(), e->arcl, e->arcl + e->c);
  } while (more);
  return out;
}

// RECTL is a plain C struct without a comparison operator.
bool Same(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Two bands: [0,10) with two rectangles, [10,20) with one. Built with CombineRgn so the
// rectangles come from the GDI region layer.
TEST(DdiClip, ComplexRegionInEveryDirection) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(20, 0, 30, 10);
  HRGN c = CreateRectRgn(5, 10, 25, 20);
  // CombineRgn needs an existing region as its destination, so an empty one is created first.
  HRGN all = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(all, a, b, RGN_OR);
  CombineRgn(all, all, c, RGN_OR);
  auto clip = qv::ddi::MakeClip(all);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip->iMode, TC_RECTANGLES);
  // The bounds enclose all three rectangles, including the gap between the two in the top band.
  EXPECT_TRUE(Same(clip->rclBounds, RECTL{0, 0, 30, 20}));

  const RECTL r1{0, 0, 10, 10}, r2{20, 0, 30, 10}, r3{5, 10, 25, 20};
  struct Case {
    ULONG direction;
    std::vector<RECTL> expected;
    const char* why;
  } cases[] = {
      {CD_RIGHTDOWN, {r1, r2, r3}, "top band first, left to right"},
      {CD_LEFTDOWN, {r2, r1, r3}, "top band first, right to left"},
      {CD_RIGHTUP, {r3, r1, r2}, "bottom band first, left to right"},
      {CD_LEFTUP, {r3, r2, r1}, "bottom band first, right to left"},
      {CD_ANY, {r1, r2, r3}, "any order: the engine's natural one"},
  };
  for (const Case& k : cases) {
    // A batch of 1 stops inside the top band, 2 stops between the bands and 8 takes everything in
    // one call. The order must not depend on where the calls are split.
    for (ULONG batch : {1u, 2u, 8u}) {
      ULONG count = 0;
      auto got = Enumerate(clip.get(), k.direction, batch, &count);
      EXPECT_EQ(count, 3u) << k.why;
      ASSERT_EQ(got.size(), k.expected.size()) << k.why << " batch " << batch;
      for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Same(got[i], k.expected[i])) << k.why << " #" << i;
    }
  }
  // Over the limit, or not asked to count: 0xFFFFFFFF, and the enumeration still works.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), TRUE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), FALSE, CT_RECTANGLES, CD_ANY, 0), 0xFFFFFFFFu);
  for (HRGN r : {a, b, c, all}) DeleteObject(r);
}

TEST(DdiClip, SingleRectangleAndPath) {
  // The second has left equal to right, so it has no area. If it were kept, the clip would not be
  // DC_RECT.
  const RECTL one[] = {{2, 3, 8, 9}, {5, 5, 5, 9}};  // the second is empty and dropped
  auto clip = qv::ddi::MakeClip(one);
  EXPECT_EQ(clip->iDComplexity, DC_RECT);
  EXPECT_TRUE(Same(clip->rclBounds, one[0]));
  PATHOBJ* path = CLIPOBJ_ppoGetPath(clip.get());
  ASSERT_NE(path, nullptr);
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  // A single batch holds the whole figure, so the first call fills pd and already returns FALSE.
  EXPECT_FALSE(PATHOBJ_bEnum(path, &pd));
  EXPECT_EQ(pd.flags, PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE);
  ASSERT_EQ(pd.count, 4u);
  // Path coordinates are in sixteenths of a pixel. Point 2 is the corner opposite the start, (8,
  // 9), which becomes (128, 144).
  EXPECT_EQ(pd.pptfx[2].x, 8 * 16);
  EXPECT_EQ(pd.pptfx[2].y, 9 * 16);
  // The path was handed to the caller, who must delete it separately from the clip.
  EngDeletePath(path);
}

TEST(DdiPath, LinesAndBeziersInFixUnits) {
  // Move, two lines, one Bézier, close; then a second figure of one line.
  const POINT pts[] = {{1, 1}, {10, 1}, {10, 10}, {12, 12}, {14, 14}, {1, 10}, {20, 20}, {30, 20}};
  // There is one type for each point. The close flag is combined with the last Bézier point, since
  // closing a figure adds no point of its own.
  const BYTE types[] = {PT_MOVETO,   PT_LINETO,   PT_LINETO, PT_BEZIERTO,
                        PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE, PT_MOVETO, PT_LINETO};
  auto path = qv::ddi::MakePathFromPixels(pts, types);
  ASSERT_NE(path, nullptr);
  // A Bézier takes three points but counts as one curve, and a move counts as none.
  EXPECT_EQ(path->cCurves, 4u);  // two lines, one Bézier, one line
  EXPECT_TRUE(path->fl & PO_BEZIERS);
  EXPECT_TRUE(path->fl & PO_ALL_INTEGERS);

  PATHOBJ_vEnumStart(path.get());
  // A batch ends where lines change to Béziers or a figure ends. The Bézier batch holds just its
  // three points, as its start is the last point of the batch before, and it has no
  // PD_BEGINSUBPATH because the figure goes on.
  struct Batch {
    FLONG flags;
    std::vector<POINTFIX> points;
  } expected[] = {
      {PD_BEGINSUBPATH | PD_RESETSTYLE, {{16, 16}, {160, 16}, {160, 160}}},
      {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, {{192, 192}, {224, 224}, {16, 160}}},
      {PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH, {{320, 320}, {480, 320}}},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    PATHDATA pd{};
    const BOOL more = PATHOBJ_bEnum(path.get(), &pd);
    // The first two calls return TRUE and the third FALSE, even though the third still delivers
    // points.
    EXPECT_EQ(more, i + 1 < std::size(expected) ? TRUE : FALSE) << i;
    EXPECT_EQ(pd.flags, expected[i].flags) << i;
    ASSERT_EQ(pd.count, expected[i].points.size()) << i;
    for (size_t k = 0; k < pd.count; ++k) {
      EXPECT_EQ(pd.pptfx[k].x, expected[i].points[k].x) << i << "/" << k;
      EXPECT_EQ(pd.pptfx[k].y, expected[i].points[k].y) << i << "/" << k;
    }
  }
  RECTFX bounds{};
  PATHOBJ_vGetBounds(path.get(), &bounds);
  // The bounds cover both figures: x runs from 1 to 30 pixels, so from 16 to 480, and the lowest
  // point at y = 20 gives 320.
  EXPECT_EQ(bounds.xLeft, 16);
  EXPECT_EQ(bounds.xRight, 480);
  EXPECT_EQ(bounds.yBottom, 320);
}

// Bézier points come in threes, and here there are two after the move. The whole path is refused
// with null, not cut back to the part that is valid.
TEST(DdiPath, BrokenBezierIsRefused) {
  const POINTFIX pts[] = {{0, 0}, {16, 16}, {32, 32}};
  const BYTE types[] = {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO};
  EXPECT_EQ(qv::ddi::MakePath(pts, types), nullptr);
}

TEST(DdiBrush, SolidColour) {
  auto brush = qv::ddi::MakeSolidBrush(RGB(255, 0, 0));
  // A COLORREF has red in its lowest byte, so pure red is 0x0000FF.
  EXPECT_EQ(brush->iSolidColor, 0x0000FFu);
  EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(brush.get()), 0x0000FFu);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.get()), nullptr);  // a solid brush needs no realisation
}

// A driver's DrvRealizeBrush as the engine calls it.
struct Realized {
  ULONG hatch = 0;
  ULONG fore = 0, back = 0;
  int calls = 0;
};
// The callback's signature has no room for a test's own data, so it records what it was given
// here. A test resets this before it triggers a realisation.
Realized g_realized;
BOOL TestRealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlo, ULONG iHatch) {
  ++g_realized.calls;
  g_realized.hatch = iHatch;
  // A translation without a table gives a null vector; 0xDEAD then makes the colour checks fail
  // instead of reading through null.
  ULONG* v = XLATEOBJ_piVector(xlo);
  // A hatch shows its colour at index 1, the background at index 0.
  g_realized.fore = v ? v[1] : 0xDEAD;
  g_realized.back = v ? v[0] : 0xDEAD;
  // Room for three ULONGs, allocated through the brush object. BRUSHOBJ_pvGetRbrush later returns
  // this same block, which is how the test sees the pattern width stored in r[0].
  auto* r = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 12));
  r[0] = pattern ? static_cast<ULONG>(pattern->sizlBitmap.cx) : 0;
  return TRUE;
}

TEST_F(ConfigTest, HatchBrushIsRealisedByTheTargetsDriver) {
  DRVFN fn[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(reinterpret_cast<void*>(&TestRealizeBrush))}};
  // The 1 is the number of entries in fn and has to match it.
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5_01_SP1, 1, fn};
  HDEV dev = qv::ddi::CreateEngineDevice(ded);
  ASSERT_NE(dev, nullptr);
  HSURF surf = EngCreateDeviceSurface(nullptr, SIZEL{100, 100}, BMF_24BPP);
  // The association ties the surface to the device, and through that the brush finds the driver's
  // realise function.
  ASSERT_TRUE(EngAssociateSurface(surf, dev, HOOK_BITBLT | HOOK_TEXTOUT));
  EXPECT_EQ(qv::ddi::SurfaceHooks(surf), HOOK_BITBLT | HOOK_TEXTOUT);
  SURFOBJ* so = EngLockSurface(surf);
  g_realized = {};
  // Nothing is realised by making the brush; the first BRUSHOBJ_pvGetRbrush does it.
  auto brush = qv::ddi::MakeHatchBrush(so, HS_CROSS, RGB(0, 0, 255), RGB(255, 255, 255));
  auto* r = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(brush.get()));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[0], 8u);  // the 8 x 8 hatch pattern
  EXPECT_EQ(g_realized.hatch, static_cast<ULONG>(HS_CROSS));
  // Blue is the high byte of a COLORREF, so RGB(0, 0, 255) arrives as 0xFF0000.
  EXPECT_EQ(g_realized.fore, 0xFF0000u);
  EXPECT_EQ(g_realized.back, 0xFFFFFFu);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.get()), r);  // realised once
  EXPECT_EQ(g_realized.calls, 1);
  // The surface refers to the device, so it is deleted first.
  EXPECT_TRUE(EngDeleteSurface(surf));
  qv::ddi::DeleteEngineDevice(dev);
}

TEST(DdiXlate, OneBitImagePalette) {
  const RGBQUAD pal[2] = {{0, 0, 0, 0}, {0x30, 0x20, 0x10, 0}};  // black, RGB(0x10, 0x20, 0x30)
  auto xlo = qv::ddi::MakeXlate(pal, PAL_INDEXED, PAL_RGB);
  EXPECT_EQ(xlo->flXlate, XO_TABLE);
  EXPECT_EQ(xlo->cEntries, 2u);
  ULONG entries[4] = {};
  // There is room for four entries, but the call reports and fills the two that exist.
  EXPECT_EQ(XLATEOBJ_cGetPalette(xlo.get(), XO_SRCPALETTE, 4, entries), 2u);
  // An RGBQUAD stores blue, green, red, while PAL_RGB puts red in the low byte, so red 0x10, green
  // 0x20 and blue 0x30 read as 0x302010. With PAL_BGR further down, the same entry reads as
  // 0x102030.
  EXPECT_EQ(entries[1], 0x302010u);
  ULONG* v = XLATEOBJ_piVector(xlo.get());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[0], 0u);
  EXPECT_EQ(v[1], 0x302010u);
  EXPECT_EQ(XLATEOBJ_iXlate(xlo.get(), 1), 0x302010u);
  EXPECT_EQ(XLATEOBJ_iXlate(xlo.get(), 7), 0xFFFFFFFFu);  // past the table

  auto bgr = qv::ddi::MakeXlate(pal, PAL_INDEXED, PAL_BGR);
  EXPECT_EQ(XLATEOBJ_iXlate(bgr.get(), 1), 0x102030u);
  // A trivial translation has no table, so drivers must expect a null vector; colours pass through
  // unchanged.
  auto trivial = qv::ddi::MakeTrivialXlate();
  EXPECT_EQ(XLATEOBJ_piVector(trivial.get()), nullptr);
  EXPECT_EQ(XLATEOBJ_iXlate(trivial.get(), 0x123456), 0x123456u);
}

// A run of characters maps them to glyphs and is not marked as glyph-index text; a run given
// glyph indices keeps them as its glyph handles and is marked, so readers of pwszOrg know which.
TEST(DdiText, GlyphIndexMarkFollowsWhatTheStringHolds) {
  // Zeroing the struct also ends the face name, because the copy below does not write a
  // terminator. A negative lfHeight asks for the character height and not the cell height.
  LOGFONTW lf{};
  lf.lfHeight = -40;
  std::u16string face = u"DejaVu Sans";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  auto font = qv::ddi::MakeFont(lf);
  ASSERT_NE(font, nullptr);
  auto chars = qv::ddi::MakeStr(u"Ab", font.get(), POINTL{0, 100});
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(chars->flAccel & SO_GLYPHINDEX_TEXTOUT, 0u);
  EXPECT_EQ(std::u16string(chars->pwszOrg, 2), u"Ab");
  const HGLYPH a = chars->pgp[0].hg, b = chars->pgp[1].hg;
  // If the glyph number equalled the character code, the rest of the test could not tell mapped
  // characters from glyph indices taken as they are.
  ASSERT_NE(a, HGLYPH{u'A'}) << "the font's glyph of 'A' is not its character code";

  // The handles found from the characters are passed back in as 16-bit indices, so both runs must
  // end up with the same glyphs.
  const std::u16string indices{static_cast<char16_t>(a), static_cast<char16_t>(b)};
  auto glyphs = qv::ddi::MakeStr(indices, font.get(), POINTL{0, 100}, {}, true);
  ASSERT_NE(glyphs, nullptr);
  EXPECT_NE(glyphs->flAccel & SO_GLYPHINDEX_TEXTOUT, 0u);
  EXPECT_EQ(glyphs->pgp[0].hg, a);
  EXPECT_EQ(glyphs->pgp[1].hg, b);
  // With no advances given, both runs take them from the font, and the second glyph must land at
  // the same place.
  EXPECT_EQ(glyphs->pgp[1].ptl.x, chars->pgp[1].ptl.x) << "the same glyphs advance alike";
}

// A Type 1 face (.pfb) is no TrueType font: it is realised as a PostScript one, as GDI marks
// it, so that a driver neither reads its file as TrueType nor draws its upright outlines
// where the text is turned; TrueType and CFF faces keep their own marks.
TEST(DdiText, AFontsTechnologyIsTheFacesOwn) {
  struct Case {
    const char16_t* face;
    std::string magic;  // how its file starts: a machine whose face is another file skips it
    FLONG type;
    FLONG tech;
  };
  // The first signature begins with a zero byte, so its length is given explicitly; otherwise the
  // string would end up empty and match any file.
  const Case cases[] = {
      {u"DejaVu Sans", std::string("\0\1\0\0", 4), FO_TYPE_TRUETYPE, FM_INFO_TECH_TRUETYPE},
      {u"Nimbus Sans", "OTTO", FO_TYPE_OPENTYPE | FO_CFF, FM_INFO_TECH_TRUETYPE | FM_INFO_TECH_CFF},
      {u"Nimbus Sans Narrow", "\x80\x01", FO_POSTSCRIPT, FM_INFO_TECH_TYPE1},
  };
  // The masks pick out the technology bits, so other flags of the font don't disturb the
  // comparison, while a wrong extra technology bit still fails it.
  const FLONG kinds = FO_TYPE_TRUETYPE | FO_TYPE_OPENTYPE | FO_CFF | FO_POSTSCRIPT;
  const FLONG techs = FM_INFO_TECH_TRUETYPE | FM_INFO_TECH_CFF | FM_INFO_TECH_TYPE1;
  int seen = 0;
  for (const Case& c : cases) {
    LOGFONTW lf{};
    lf.lfHeight = -40;
    std::u16string face = c.face;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    auto font = qv::ddi::MakeFont(lf);
    ASSERT_NE(font, nullptr);
    ULONG size = 0;
    const auto* file = static_cast<const char*>(FONTOBJ_pvTrueTypeFontFile(font.get(), &size));
    // The requested face may be missing or replaced by another. A file that starts differently, or
    // is too short to tell, says nothing about this case and is passed over.
    if (!file || size < c.magic.size() || std::string(file, c.magic.size()) != c.magic) continue;
    ++seen;
    const std::string name(face.begin(), face.end());
    EXPECT_EQ(font->flFontType & kinds, c.type) << name;
    EXPECT_EQ(FONTOBJ_pifi(font.get())->flInfo & techs, c.tech) << name;
  }
  // Without this, a machine on which every case was skipped would pass with nothing checked.
  EXPECT_GT(seen, 0) << "none of the faces is installed as expected";
}

TEST(DdiText, GlyphsAndPositionsOfARun) {
  LOGFONTW lf{};
  lf.lfHeight = -40;
  lf.lfWeight = FW_NORMAL;
  std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  auto font = qv::ddi::MakeFont(lf);
  ASSERT_NE(font, nullptr);
  // The advances are given, so positions don't depend on the font: 100, then 100 + 30 = 130, then
  // 130 + 25 = 155. The last advance moves no glyph.
  const LONG advances[] = {30, 25, 20};
  auto str = qv::ddi::MakeStr(u"AVA", font.get(), POINTL{100, 200}, advances);
  ASSERT_NE(str, nullptr);
  EXPECT_EQ(str->cGlyphs, 3u);
  EXPECT_TRUE(str->flAccel & SO_HORIZONTAL);
  STROBJ_vEnumStart(str.get());
  ULONG count = 0;
  GLYPHPOS* gp = nullptr;
  // The three glyphs fit into one batch, so the call returns FALSE and still fills count and gp.
  EXPECT_FALSE(STROBJ_bEnum(str.get(), &count, &gp));
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(gp[0].ptl.x, 100);
  EXPECT_EQ(gp[1].ptl.x, 130);
  EXPECT_EQ(gp[2].ptl.x, 155);
  EXPECT_EQ(gp[2].ptl.y, 200);
  EXPECT_EQ(gp[0].hg, gp[2].hg);  // both 'A'
  EXPECT_NE(gp[0].hg, gp[1].hg);
  EXPECT_NE(gp[0].hg, 0u);
  // The y of 200 is the baseline, so the background has to start above it.
  EXPECT_LT(str->rclBkGround.top, 200);
  ASSERT_NE(gp[0].pgdf, nullptr);
  EXPECT_GT(gp[0].pgdf->pgb->sizlBitmap.cx, 10);

  HGLYPH hg = gp[0].hg;
  GLYPHDATA* gd = nullptr;
  // The call points gd at glyph data and returns the number of glyphs served. FO_GLYPHBITS asks
  // for the bitmap form.
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font.get(), FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  GLYPHBITS* bits = gd->gdf.pgb;
  EXPECT_GT(bits->sizlBitmap.cx, 10);
  EXPECT_GT(bits->sizlBitmap.cy, 10);
  EXPECT_LT(bits->ptlOrigin.y, 0);  // ink above the baseline
  int ink = 0;
  // A row of one-bit pixels is rounded up to whole bytes: 20 pixels take (20 + 7) / 8 = 3. The
  // loop counts bytes with ink in them, not pixels.
  for (LONG i = 0; i < ((bits->sizlBitmap.cx + 7) / 8) * bits->sizlBitmap.cy; ++i) ink += bits->aj[i] != 0;
  EXPECT_GT(ink, 0);

  // The same glyph is asked for again as an outline. gdf holds either a bitmap or a path, so ppo
  // must not be read after the FO_GLYPHBITS call.
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font.get(), FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  PATHOBJ* outline = gd->gdf.ppo;
  ASSERT_NE(outline, nullptr);
  EXPECT_GT(outline->cCurves, 2u);

  ULONG size = 0;
  EXPECT_NE(FONTOBJ_pvTrueTypeFontFile(font.get(), &size), nullptr);
  EXPECT_GT(size, 1000u);
  ASSERT_NE(FONTOBJ_pifi(font.get()), nullptr);
  XFORML xf{};
  // The font was made without rotation or scaling, so its transform is the identity.
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(font.get()), &xf), GX_IDENTITY);
}

TEST(DdiSurface, BitmapLayoutAndErase) {
  // A row of 3 pixels takes 9 bytes, padded to 12, so two rows need 24.
  HBITMAP bm = EngCreateBitmap(SIZEL{3, 2}, 0, BMF_24BPP, 0, nullptr);
  ASSERT_NE(bm, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bm));
  EXPECT_EQ(so->iType, STYPE_BITMAP);
  EXPECT_EQ(so->lDelta, -12);  // bottom-up, rows padded to 4 bytes
  EXPECT_EQ(so->cjBits, 24u);
  // In a bottom-up bitmap the top row is stored last. pvScan0 thus lies one row, 12 bytes, after
  // pvBits, and the negative lDelta walks from there back towards it.
  EXPECT_EQ(static_cast<BYTE*>(so->pvScan0) - static_cast<BYTE*>(so->pvBits), 12);
  const ULONG before = so->iUniq;
  RECTL all{0, 0, 3, 2};
  EXPECT_TRUE(EngEraseSurface(so, &all, 0x112233));
  // iUniq has to change when the surface is drawn on, because a driver that caches a surface
  // compares it to see whether its copy is out of date.
  EXPECT_NE(so->iUniq, before);
  // The colour is stored low byte first: 0x33, 0x22, 0x11.
  EXPECT_EQ(static_cast<BYTE*>(so->pvBits)[0], 0x33);
  EXPECT_EQ(static_cast<BYTE*>(so->pvBits)[2], 0x11);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(bm)));
  // The handle is no longer valid after the first delete, and a second one must report that.
  EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(bm)));
  EXPECT_EQ(EngCreateBitmap(SIZEL{0, 2}, 0, BMF_24BPP, 0, nullptr), nullptr);
}

TEST(DdiServices, MulDivAndCodePages) {
  // 4800 * 2540 / 60000 is 203.2, which gives 203.
  EXPECT_EQ(EngMulDiv(4800, 2540, 60000), 203);
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(ansi, 1252);
  WCHAR wide[] = u"Ab\u00e9";
  char narrow[8] = {};
  // The length of the wide text is in bytes, so 6 means three characters; the result is the number
  // of narrow bytes written.
  EXPECT_EQ(EngWideCharToMultiByte(1252, wide, 6, narrow, 8), 3);
  EXPECT_EQ(static_cast<BYTE>(narrow[2]), 0xE9);
  WCHAR back[4] = {};
  // Here too the wide side is counted in bytes: room for 8, and 6 written for three characters.
  EXPECT_EQ(EngMultiByteToWideChar(1252, back, 8, narrow, 3), 6);
  EXPECT_EQ(back[2], u'\u00e9');
}

}  // namespace
