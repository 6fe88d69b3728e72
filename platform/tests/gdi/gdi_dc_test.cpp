// Device contexts: attributes, saved states, mapping modes, device capabilities, objects.
#include <gtest/gtest.h>

#include "gdi_test_util.h"
#include "platform/gdi.h"

namespace {

using qv::gditest::DibDc;

// Device capabilities of the screen DC, and the resolution that a compatible memory DC takes over
// from it.
TEST(Dc, ScreenDcIs96Dpi) {
  HDC s = GetDC(nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetDeviceCaps(s, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(s, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(s, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(s, PLANES), 1);
  // HORZSIZE is in millimetres: 1920 / 96 = 20 inches, times 25.4 gives 508.
  EXPECT_EQ(GetDeviceCaps(s, HORZSIZE), 508);  // 1920 pixels at 96 dpi
  // NUMCOLORS is -1 for devices with more than 8 bits per pixel, where a count of colours makes no
  // sense.
  EXPECT_EQ(GetDeviceCaps(s, NUMCOLORS), -1);
  EXPECT_EQ(GetObjectType(s), OBJ_DC);
  HDC m = CreateCompatibleDC(s);
  EXPECT_EQ(GetObjectType(m), OBJ_MEMDC);
  EXPECT_EQ(GetDeviceCaps(m, LOGPIXELSX), 96);
  DeleteDC(m);
  EXPECT_EQ(ReleaseDC(nullptr, s), 1);
}

// Checks device = (logical - window origin) * viewport extent / window extent + viewport origin,
// and its inverse. The mapping mode is set before the extents because MM_TEXT has fixed extents
// and ignores attempts to change them.
TEST(Dc, AnisotropicMapping) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  SetWindowExtEx(dc, 600, 600, nullptr);
  SetViewportExtEx(dc, 96, -96, nullptr);
  SetWindowOrgEx(dc, 100, 0, nullptr);
  SetViewportOrgEx(dc, 10, 200, nullptr);
  // For x = 700: (700 - 100) * 96 / 600 + 10 = 106. For y = 600: 600 * -96 / 600 + 200 = 104; the
  // negative viewport extent makes y grow upwards. The numbers divide evenly, so DPtoLP must give
  // back the exact input.
  struct {
    POINT in, out;
  } cases[] = {{{100, 0}, {10, 200}}, {{700, 600}, {106, 104}}, {{400, 300}, {58, 152}}};
  for (auto& c : cases) {
    POINT p = c.in;
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p.x, c.in.x);
    EXPECT_EQ(p.y, c.in.y);
  }
  // Back to MM_TEXT: extents reset, origins stay.
  SetMapMode(dc, MM_TEXT);
  POINT p{0, 0};
  LPtoDP(dc, &p, 1);
  // With a scale of 1 only the origins act: 0 - 100 + 10 = -90.
  EXPECT_EQ(p.x, -90);
  DeleteDC(dc);
}

// MM_ISOTROPIC trims the viewport extent so that a unit is equally long on both axes. A 100 x 100
// window in a 200 x 50 viewport would scale by 2 and 0.5; the smaller scale wins and gives 50 x
// 50. The window extent is set first because the viewport is fitted against it.
TEST(Dc, IsotropicKeepsTheAspect) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 200, 50, nullptr);
  SIZE v;
  GetViewportExtEx(dc, &v);
  EXPECT_EQ(v.cx, 50);
  EXPECT_EQ(v.cy, 50);
  SetMapMode(dc, MM_LOMETRIC);
  // A unit is 0.1 mm and y points up, so 254 units are 25.4 mm or 96 pixels, and a negative y
  // moves down the device.
  POINT p{254, -254};  // one inch right and down
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 96);
  EXPECT_EQ(p.y, 96);
  DeleteDC(dc);
}

// Nests two saved states. The first holds the defaults, the second the changed attributes with
// text colour (1, 2, 3), so each RestoreDC can be told apart by the text colour it brings back.
TEST(Dc, SaveAndRestoreState) {
  DibDc d(4, 4, 24);
  HDC dc = d.dc();
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, red);
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkMode(dc, TRANSPARENT);
  SetROP2(dc, R2_XORPEN);
  SetTextAlign(dc, TA_BASELINE);
  IntersectClipRect(dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(9, 9, 9));
  // A negative argument counts back from the newest state: -1 pops level 2 and leaves level 1 on
  // the stack for the absolute restore below.
  ASSERT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  ASSERT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetTextAlign(dc), TA_TOP);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  // The 1 x 1 clip set above would make GetPixel return CLR_INVALID here.
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255)) << "clip gone";
  EXPECT_FALSE(RestoreDC(dc, 1)) << "nothing left to restore";
  // The restore put the black stock pen back, so red is no longer selected and can be deleted.
  DeleteObject(red);
}

TEST(Dc, AttributeSettersReturnThePreviousValueAndCheckRanges) {
  DibDc d(1, 1, 24);
  HDC dc = d.dc();
  // Each bad value is one past the last valid mode. Zero is no valid mode of these setters, so a
  // return of 0 can only mean refusal.
  struct {
    int (*set)(HDC, int);
    int value, bad, initial;
    const char* name;
  } cases[] = {
      {SetROP2, R2_NOT, 17, R2_COPYPEN, "ROP2"},
      {SetPolyFillMode, WINDING, 3, ALTERNATE, "fill mode"},
      {SetStretchBltMode, HALFTONE, 5, BLACKONWHITE, "stretch mode"},
      {SetBkMode, TRANSPARENT, 3, OPAQUE, "bk mode"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.set(dc, c.value), c.initial) << c.name;
    EXPECT_EQ(c.set(dc, c.bad), 0) << c.name;
    // Getting c.value back here also proves that the refused call before it left the attribute
    // unchanged.
    EXPECT_EQ(c.set(dc, c.initial), c.value) << c.name;
  }
  POINT old;
  SetBrushOrgEx(dc, 3, 4, &old);
  EXPECT_EQ(old.x, 0);
  FLOAT limit;
  EXPECT_TRUE(SetMiterLimit(dc, 4.0f, &limit));
  // 10 is the default limit. A miter limit below 1 is refused, as the 0.5 below shows.
  EXPECT_EQ(limit, 10.0f);
  EXPECT_FALSE(SetMiterLimit(dc, 0.5f, nullptr));
}

TEST(Dc, ObjectsDescribeThemselves) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof(LOGPEN)));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH br = CreateHatchBrush(HS_CROSS, RGB(4, 5, 6));
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(br, sizeof lb, &lb), static_cast<int>(sizeof(LOGBRUSH)));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  LOGBRUSH solid{BS_SOLID, 0, 0};
  DWORD dashes[2] = {4, 2};
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, &solid, 2, dashes);
  EXPECT_EQ(GetObjectType(ext), OBJ_EXTPEN);
  // An extended pen varies in size with its style entries, so a call with a null buffer asks for
  // the number of bytes first.
  std::vector<BYTE> buf(GetObject(ext, 0, nullptr));
  ASSERT_GT(GetObject(ext, static_cast<int>(buf.size()), buf.data()), 0);
  EXPECT_EQ(reinterpret_cast<EXTLOGPEN*>(buf.data())->elpNumEntries, 2u);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects ignore deletion";
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
  DeleteObject(pen);
  DeleteObject(br);
  DeleteObject(ext);
  // Nothing is created between the deletions and this query, so the test itself cannot have caused
  // the handle to be reused.
  EXPECT_EQ(GetObjectType(pen), 0u);
}

// Each call breaks one rule. The third passes a real entry, so that the refusal comes from the
// entry count and not from a null array. Hatch index 6 is one past HS_DIAGCROSS, the last hatch
// style.
TEST(Dc, BadPenArgumentsAreRefused) {
  LOGBRUSH lb{BS_SOLID, 0, 0};
  DWORD d = 1;
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr) << "cosmetic pens are 1 wide";
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, &lb, 0, nullptr), nullptr) << "user style needs entries";
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 3, &lb, 1, &d), nullptr) << "entries only with user style";
  EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
}

}  // namespace
