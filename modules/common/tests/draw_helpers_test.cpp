// The drawing helpers: rotation matrices (pi taken as 3.1415926, products truncated), fixed
// point, rounding, the angle test and the display mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "fm/DrawHelpers.h"
#include "platform/gdi.h"

namespace {

using namespace qv::fm;

// Compares raw 16.16 values exactly, so a change in the pi constant or from truncation to rounding
// shows up. At 30 degrees the sine is just under 0.5, giving 32767 where rounding would give
// 32768.
TEST(DrawHelpers, RotationMatrices) {
  const struct {
    double angle;
    LONG m11, m12, m21, m22;
  } cases[] = {
      {0, 65536, 0, 0, 65536},
      {90, 0, 65535, -65535, 0},  // cos(r) is a hair above 0 and sin(r) a hair below 1
      {180, -65535, 0, 0, -65535},  // cos(r) is a hair above -1: truncated toward zero
      {30, 56755, 32767, -32767, 56755},
  };
  for (const auto& c : cases) {
    MAT2 m{};
    MakeRotationMatrix(&m, c.angle);
    EXPECT_EQ(LongFromFixed(m.eM11), c.m11) << c.angle;
    EXPECT_EQ(LongFromFixed(m.eM12), c.m12) << c.angle;
    EXPECT_EQ(LongFromFixed(m.eM21), c.m21) << c.angle;
    EXPECT_EQ(LongFromFixed(m.eM22), c.m22) << c.angle;
  }
  MAT2 m{};
  MakeRotationMatrix(&m, 90);
  EXPECT_EQ(m.eM21.value, -1);
  EXPECT_EQ(m.eM21.fract, 1) << "-65535 is 0xFFFF0001";

  float f[4];
  EXPECT_EQ(RotationMatrix(f, 90), f);
  // The shortened pi leaves a cosine of about 0.00000003 at 90 degrees, hence a tolerance instead
  // of an exact zero.
  EXPECT_NEAR(f[0], 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(f[1], -1.0f);
  EXPECT_FLOAT_EQ(f[2], 1.0f);
  EXPECT_NEAR(f[3], 0.0f, 1e-6);
  RotationMatrix(f, 0);
  EXPECT_EQ(f[0], 1.0f);
  // Negative and positive zero compare equal, so this does not test the sign.
  EXPECT_EQ(f[1], -0.0f);
}

TEST(DrawHelpers, FixedPointRoundingAndBytes) {
  EXPECT_EQ(ToFixed16(1.0), 65536);
  EXPECT_EQ(ToFixed16(-0.5), -32768);
  // The product is about -0.66; rounding to nearest would give -1.
  EXPECT_EQ(ToFixed16(-0.00001), 0) << "toward zero";
  EXPECT_EQ(ToFixed16(1e12), 2147483647) << "saturated";
  EXPECT_EQ(ToFixed16(NAN), 0);
  EXPECT_EQ(RoundToInt(2.5), 3);
  EXPECT_EQ(RoundToInt(-2.5), -3);
  // The largest double below 0.5. Adding 0.5 and taking the floor would give 1, because the sum
  // itself rounds up to 1.0.
  EXPECT_EQ(RoundToInt(0.49999999999999994), 0);
  EXPECT_EQ(RoundToInt(-1.4), -1);
  EXPECT_EQ(RoundToInt(1e20), 2147483647);
  EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
}

// Tests both sides of the 45, 135, 225 and 315 degree limits, and that angles outside 0 to 360 are
// refused instead of being wrapped.
TEST(DrawHelpers, NearHorizontalAngles) {
  const struct {
    double degrees;
    bool horizontal;
  } cases[] = {{0, true},    {44.9, true},  {45, false}, {90, false}, {134.9, false}, {135, true}, {224.9, true},
               {225, false}, {314, false}, {315, true}, {360, true}, {-1, false},  {361, false}};
  for (const auto& c : cases) EXPECT_EQ(IsNearHorizontalAngle(c.degrees), c.horizontal) << c.degrees;
}

TEST(DrawHelpers, DisplayMappingMapsTheScreenOntoTheOwnersUnits) {
  HDC owner = CreateCompatibleDC(nullptr);
  ASSERT_NE(owner, nullptr);
  HDC screen = nullptr;
  const int previous = BeginDisplayMapping(owner, &screen);
  // Stops the test here, as the checks below need a real device context.
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetMapMode(screen), MM_ANISOTROPIC);
  SIZE window{}, viewport{};
  GetWindowExtEx(screen, &window);
  GetViewportExtEx(screen, &viewport);
  // The window extents carry the screen's resolution and the viewport extents the owner's;
  // swapping them would invert the scale.
  EXPECT_EQ(window.cx, GetDeviceCaps(screen, LOGPIXELSX));
  EXPECT_EQ(window.cy, GetDeviceCaps(screen, LOGPIXELSY));
  EXPECT_EQ(viewport.cx, GetDeviceCaps(owner, LOGPIXELSX));
  EXPECT_EQ(viewport.cy, GetDeviceCaps(owner, LOGPIXELSY));
  EndDisplayMapping(&screen, previous);
  EXPECT_EQ(screen, nullptr);
  EndDisplayMapping(&screen, previous);  // a cleared handle is left alone
  DeleteDC(owner);
}

}  // namespace
