// Paths and regions: fixed-point conversion, moves, quarter turns, scaling and page transform.
#include <gtest/gtest.h>

#include <vector>

#include "draw_records.h"
#include "objects/ObjPath.h"
#include "objects/ObjRegion.h"

namespace {

// One record of n points, flagged last.
std::vector<LONG> OneRecord(std::initializer_list<LONG> coords, DWORD flags = PATH_RECORD_LAST) {
  // A record is a flags word, a point count and then x, y pairs: {24, -24} becomes {flags, 1, 24,
  // -24}, 16 bytes. An odd number of coordinates would leave the last one uncounted.
  std::vector<LONG> v{static_cast<LONG>(flags), static_cast<LONG>(coords.size() / 2)};
  v.insert(v.end(), coords);
  return v;
}

// Steps over one record header, so it reaches the points of the first record only.
const POINT* Points(CApiObjPath& p) { return reinterpret_cast<const POINT*>(p.GetData() + 1); }

}  // namespace

TEST(ObjectsPath, FixedToDeviceOnce) {
  auto rec = OneRecord({24, -24});
  CObjPath path;
  ASSERT_TRUE(path.SetData(rec.size() * 4, 0, PATH_OPTION_FIXED, rec.data(), true));
  // Adding 8 before the shift rounds to the nearest pixel with halves going up: 1.5 gives 2, but
  // -1.5 gives -1.
  path.FixedToDevice();
  EXPECT_EQ(Points(path)[0].x, 2);   // (24 + 8) >> 4
  EXPECT_EQ(Points(path)[0].y, -1);  // (-24 + 8) >> 4
  EXPECT_EQ(path.GetOptions() & PATH_OPTION_FIXED, 0u);
  // The cleared option makes this call do nothing; a second conversion would give (2 + 8) >> 4 =
  // 0.
  path.FixedToDevice();
  EXPECT_EQ(Points(path)[0].x, 2);
}

TEST(ObjectsPath, OffsetScaleRotateBand) {
  auto rec = OneRecord({10, 20});
  CObjPath fixed;
  fixed.SetData(rec.size() * 4, 0, PATH_OPTION_FIXED, rec.data(), true);
  fixed.Offset(1, 2);
  EXPECT_EQ(Points(fixed)[0].x, 26);  // 16 added in 28.4
  EXPECT_EQ(Points(fixed)[0].y, 52);

  // Rotate(2) takes (x, y) to (y, -x) and Rotate(1) takes it to (-y, x); a band is added to y
  // alone.
  struct Case {
    const char* what;
    void (*op)(CObjPath&);
    POINT expected;
  } cases[] = {
      {"scale 1.5", [](CObjPath& p) { p.Scale(1.5f); }, {15, 30}},
      {"rotate 2", [](CObjPath& p) { p.Rotate(2); }, {20, -10}},
      {"rotate 1", [](CObjPath& p) { p.Rotate(1); }, {-20, 10}},
      {"band 100", [](CObjPath& p) { p.MoveToBand(100); }, {10, 120}},
  };
  for (const Case& c : cases) {
    CObjPath path;
    // Options 0 means whole device units. The cases share rec, so the expected values hold only
    // while an operation leaves the caller's data as it was.
    path.SetData(rec.size() * 4, 0, 0, rec.data(), true);
    c.op(path);
    EXPECT_EQ(Points(path)[0].x, c.expected.x) << c.what;
    EXPECT_EQ(Points(path)[0].y, c.expected.y) << c.what;
  }
}

TEST(ObjectsPath, SetDataRefusesShortAndStopsAtStatedSize) {
  CObjPath path;
  // Four bytes cannot hold even the flags and the count, which take eight.
  LONG tiny[1] = {0};
  EXPECT_FALSE(path.SetData(4, 0, 0, tiny, true));
  // A record claiming more points than the data hold is not walked.
  std::vector<LONG> lying{static_cast<LONG>(PATH_RECORD_LAST), 1000, 5, 5};
  ASSERT_TRUE(path.SetData(lying.size() * 4, 0, 0, lying.data(), true));
  // The one point that is really there stays at 5 too: a record that overruns the data is skipped
  // whole, not moved in part.
  path.Offset(1, 1);
  EXPECT_EQ(Points(path)[0].x, 5);
}

TEST(ObjectsPath, AppendDataGrowth) {
  CObjPath path;
  // The second argument adds to the curve count, and the append pointer is the start of the block
  // just added: offset 0 here, 40 after the next call.
  ASSERT_TRUE(path.AppendData(40, 1));
  EXPECT_EQ(path.GetCapacity(), 1024u);
  EXPECT_EQ(path.GetSize(), 40u);
  EXPECT_EQ(path.GetAppendPointer(), static_cast<void*>(path.GetData()));
  ASSERT_TRUE(path.AppendData(40, 1));
  EXPECT_EQ(path.GetCapacity(), 1024u);
  EXPECT_EQ(static_cast<BYTE*>(path.GetAppendPointer()) - reinterpret_cast<BYTE*>(path.GetData()), 40);
  ASSERT_TRUE(path.AppendData(2000, 0));
  EXPECT_EQ(path.GetCapacity(), 80u + 2000u);  // current size + max(new size, 1024)
  EXPECT_EQ(path.GetSize(), 2080u);
  EXPECT_EQ(path.GetCurveCount(), 2u);
  EXPECT_FALSE(path.AppendData(7, 0));
}

TEST(ObjectsPath, SelectIntoDcMakesARegion) {
  std::vector<LONG> rec{static_cast<LONG>(PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE |
                                          PATH_RECORD_LAST),
                        4, 0, 0, 10, 0, 10, 10, 0, 10};
  CObjRegion region;
  ASSERT_TRUE(region.SetPath(rec.size() * 4, 0, 0, rec.data()));
  EXPECT_TRUE(region.IsPath());
  RECT box{};
  EXPECT_NE(region.GetBounds(&box), 0);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 10);
}

// A region is made a row at a time, so a path is cut to the signed 16-bit square the printer
// addresses, as a rectangle region is; one within it keeps its exact region (above).
TEST(ObjectsRegion, PathRegionsStopAtTheSigned16BitSquare) {
  struct Case {
    const char* what;
    std::vector<LONG> corners;
    int type;
    RECT box;
    DWORD maxRects;
  } cases[] = {
      // Its slanted edges make every row a band: two million of them before the cut.
      {"band two million rows tall", {0, 0, 100, 0, 2000100, 2000000, 2000000, 2000000},
       COMPLEXREGION, {0, 0, 32767, 32767}, 32767},
      {"square past every side", {-40000, -40000, 40000, -40000, 40000, 40000, -40000, 40000},
       SIMPLEREGION, {-32768, -32768, 32767, 32767}, 1},
      {"square wholly beyond", {40000, 0, 50000, 0, 50000, 10, 40000, 10},
       NULLREGION, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    std::vector<LONG> rec{
        static_cast<LONG>(PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST),
        static_cast<LONG>(c.corners.size() / 2)};
    rec.insert(rec.end(), c.corners.begin(), c.corners.end());
    CObjRegion region;
    ASSERT_TRUE(region.SetPath(rec.size() * 4, 0, 0, rec.data())) << c.what;
    // Starts as ones so that the empty region has to write its zeros itself.
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(region.GetBounds(&box), c.type) << c.what;
    EXPECT_EQ(box.left, c.box.left) << c.what;
    EXPECT_EQ(box.top, c.box.top) << c.what;
    EXPECT_NEAR(box.right, c.box.right, 2) << c.what;
    EXPECT_NEAR(box.bottom, c.box.bottom, 2) << c.what;
    // Without a buffer the call returns the bytes needed: a 32-byte header and 16 for each
    // rectangle, so 48 bytes is one rectangle. A return of 0 would wrap in the unsigned
    // subtraction and fail the limit.
    const DWORD bytes = GetRegionData(region.GetHandle(), 0, nullptr);
    EXPECT_LE((bytes - sizeof(RGNDATAHEADER)) / sizeof(RECT), c.maxRects) << c.what;
  }
}

// Turned corners are put back in order: {0, 0, 10, 20} under Rotate(2) has corners (0, 0) and (20,
// -10), hence {0, -10, 20, 0}. At scale 0.1 both 10 and 11 come to 1, and the right and bottom
// edges are pushed to 2 so that the rectangle does not vanish.
TEST(ObjectsRegion, RectangleScaleRotateTransform) {
  struct Case {
    const char* what;
    RECT start;
    void (*op)(CObjRegion&);
    RECT expected;
  } cases[] = {
      {"scale 0.1 keeps one unit", {10, 10, 11, 11}, [](CObjRegion& r) { r.Scale(0.1f); }, {1, 1, 2, 2}},
      {"scale 2", {1, 2, 3, 4}, [](CObjRegion& r) { r.Scale(2); }, {2, 4, 6, 8}},
      {"rotate 2", {0, 0, 10, 20}, [](CObjRegion& r) { r.Rotate(2); }, {0, -10, 20, 0}},
      {"rotate 1", {0, 0, 10, 20}, [](CObjRegion& r) { r.Rotate(1); }, {-20, 0, 0, 10}},
      {"rotate twice turns once", {0, 0, 10, 20}, [](CObjRegion& r) { r.Rotate(2); r.Rotate(2); }, {0, -10, 20, 0}},
      {"offset", {0, 0, 10, 20}, [](CObjRegion& r) { r.Offset(3, 4); }, {3, 4, 13, 24}},
      {"band 100 then 40", {0, 0, 10, 20}, [](CObjRegion& r) { r.MoveToBand(100); r.MoveToBand(40); }, {0, 40, 10, 60}},
      {"transform offset only", {0, 0, 10, 20},
       [](CObjRegion& r) {
         // Without the scale flag the factor 2 is ignored, and the second application adds
         // nothing; otherwise left would be 10.
         PAGE_TRANSFORM t{PAGE_TRANSFORM_OFFSET, 2.0f, 0, 0, 5, 6, 0, 0};
         r.ApplyTransform(&t);
         r.ApplyTransform(&t);
       },
       {5, 6, 15, 26}},
      {"transform scale and offset", {0, 0, 10, 20},
       [](CObjRegion& r) {
         // Scaled first, then moved: right is 10 * 2 + 5 = 25, where moving first would give 30.
         PAGE_TRANSFORM t{PAGE_TRANSFORM_SCALE, 2.0f, 0, 0, 5, 6, 0, 0};
         r.ApplyTransform(&t);
       },
       {5, 6, 25, 46}},
  };
  for (const Case& c : cases) {
    CObjRegion region;
    // A count of 0 with no list makes a plain rectangle region, the kind GetRectangle is asked for
    // below.
    ASSERT_TRUE(region.SetRects(&c.start, 0, nullptr));
    c.op(region);
    const RECT* r = region.GetRectangle();
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(r->left, c.expected.left) << c.what;
    EXPECT_EQ(r->top, c.expected.top) << c.what;
    EXPECT_EQ(r->right, c.expected.right) << c.what;
    EXPECT_EQ(r->bottom, c.expected.bottom) << c.what;
  }
}

TEST(ObjectsRegion, KindsAndHandles) {
  CObjRegion region;
  RECT out{};
  EXPECT_EQ(region.GetBounds(&out), 0);
  EXPECT_FALSE(region.SetRects(nullptr, 0, nullptr));
  RECT big{0, 0, 40000, 10};
  region.SetRects(&big, 0, nullptr);
  ASSERT_NE(region.GetHandle(), nullptr);
  // The stored rectangle is cut to the signed 16-bit limit as well, not just the handle made from
  // it.
  EXPECT_EQ(region.GetRectangle()->right, 32767);

  RECT rects[2] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  RECT bounds{0, 0, 30, 10};
  // Setting rectangles again replaces the earlier content; the first argument is now the bounds of
  // the list.
  ASSERT_TRUE(region.SetRects(&bounds, 2, rects));
  EXPECT_FALSE(region.IsRectangle());
  EXPECT_EQ(region.GetRectCount(), 2);
  region.Rotate(2);
  const RECT* list = reinterpret_cast<const RECT*>(region.GetRectList()->Buffer);
  // {20, 0, 30, 10} has corners that turn to (0, -20) and (10, -30), ordered as {0, -30, 10, -20}.
  EXPECT_EQ(list[1].left, 0);
  EXPECT_EQ(list[1].top, -30);
  EXPECT_EQ(list[1].right, 10);
  EXPECT_EQ(list[1].bottom, -20);
  region.Scale(0.5f);
  // The bounds follow the list through both steps: right 30 became top -30, then half of that.
  EXPECT_EQ(region.GetRectList()->rdh.rcBound.top, -15);
  ASSERT_NE(region.GetHandle(), nullptr);
  EXPECT_EQ(region.GetBounds(&out), COMPLEXREGION);
  LONG dummy[2] = {0, 0};
  // The stated size of 4 decides, although the array holds 8 bytes.
  EXPECT_FALSE(region.SetPath(4, 0, 0, dummy));
}
