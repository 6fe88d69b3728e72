// Clip helpers: rectangles against a clip, the clip cut test, the narrow-clip test and the
// span list of a path clip (filled through the platform GDI, read back from the bitmap).
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "ClipHelpers.h"
#include "objects/ObjRegion.h"
#include "render_test_util.h"
#include "test_render.h"

namespace {

using qv::render::CSpanList;

// A count of 0 without a list makes the bounds the whole clip, which is the one-rectangle case the
// helpers treat apart.
std::unique_ptr<CObjRegion> RectClip(RECT r) {
  auto region = std::make_unique<CObjRegion>();
  region->SetRects(&r, 0, nullptr);
  return region;
}

// Path records: one closed figure per polygon, the last record flagged.
std::vector<DWORD> Figures(const std::vector<std::vector<POINT>>& polygons) {
  // Each record is a flags word, a point count and then x, y pairs. A box takes 2 + 8 = 10 DWORDs,
  // so the first point of a second box stands at index 12.
  std::vector<DWORD> r;
  for (size_t i = 0; i < polygons.size(); ++i) {
    DWORD flags = PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE;
    // The flag on the final record is what ends a walk over the list, since no record count is
    // stored in the data.
    if (i + 1 == polygons.size()) flags |= PATH_RECORD_LAST;
    r.push_back(flags);
    r.push_back(static_cast<DWORD>(polygons[i].size()));
    for (const POINT& p : polygons[i]) {
      r.push_back(static_cast<DWORD>(p.x));
      r.push_back(static_cast<DWORD>(p.y));
    }
  }
  return r;
}

// The reversed form visits the same corners the other way round. Inside an outer box the two
// windings then cancel to 0, which makes the inner box a hole.
std::vector<POINT> Box(LONG l, LONG t, LONG r, LONG b, bool reversed = false) {
  if (reversed) return {{l, t}, {l, b}, {r, b}, {r, t}};
  return {{l, t}, {r, t}, {r, b}, {l, b}};
}

TEST(ClipHelpers, RectangleAgainstAOneRectangleClip) {
  // Edges that merely meet count as overlap: a left edge of 20 against the clip's right edge of 20
  // gives 1, while a left edge of 21 gives -1.
  const RECT clip{10, 10, 20, 20};
  const struct {
    RECT r;
    int expected;
    const char* reason;
  } cases[] = {
      {{10, 10, 20, 20}, 0, "equal to the clip"},
      {{12, 12, 18, 18}, 0, "inside"},
      {{0, 0, 10, 10}, 1, "touching the corner overlaps"},
      {{20, 12, 30, 18}, 1, "touching the right edge overlaps"},
      {{5, 12, 15, 18}, 1, "cut on the left"},
      {{21, 12, 30, 18}, -1, "right of the clip"},
      {{12, 0, 18, 9}, -1, "above the clip"},
  };
  CSpanList spans;
  auto region = RectClip(clip);
  for (const auto& c : cases) EXPECT_EQ(qv::render::ClassifyRectInClip(region.get(), &c.r, spans), c.expected) << c.reason;

  const RECT any{0, 0, 5, 5};
  EXPECT_EQ(qv::render::ClassifyRectInClip(nullptr, &any, spans), 0) << "no clip";
  CObjRegion list;
  const RECT rects[3] = {{0, 0, 5, 5}, {5, 0, 9, 5}, {0, 5, 9, 9}};
  const RECT bounds{0, 0, 9, 9};
  list.SetRects(&bounds, 3, rects);
  // The rectangle equals the first entry of the list and the answer is still 3, not 0: a list is
  // not compared, and the caller has to go through its rectangles.
  EXPECT_EQ(qv::render::ClassifyRectInClip(&list, &any, spans), 3) << "a rectangle list gives its count";
  RECT* got = nullptr;
  EXPECT_EQ(qv::render::GetClipRects(&list, &got, spans), 3);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got[1].left, 5);
  CObjRegion path;
  const auto records = Figures({Box(0, 0, 4, 4)});
  // The size is given in bytes: 10 DWORDs for one box make 40.
  path.SetPath(static_cast<DWORD>(records.size() * 4), 1, 0, records.data());
  // No spans were set up in this test, so there is no count to give for the path.
  EXPECT_EQ(qv::render::ClassifyRectInClip(&path, &any, spans), INT_MAX) << "a path clip";
}

TEST(ClipHelpers, ClipRectIfCutComparesTheLastColumnAndRow) {
  auto region = RectClip({10, 10, 20, 20});
  const struct {
    LONG x, y, w, h;
    bool cut;
    const char* reason;
  } cases[] = {
      {10, 10, 11, 11, false, "last column and row equal the right and bottom values"},
      {10, 10, 12, 11, true, "one column more"},
      {10, 10, 11, 12, true, "one row more"},
      {9, 12, 3, 3, true, "left of the clip"},
      {12, 12, -1, 3, false, "a negative width"},
  };
  for (const auto& c : cases) {
    // The last column is x + w - 1. From x = 10 a width of 11 ends at 20 and passes; a width of 12
    // ends at 21 and gets the clip rectangle back.
    RECT* r = qv::render::GetClipRectIfCut(c.x, c.y, c.w, c.h, region.get());
    EXPECT_EQ(r != nullptr, c.cut) << c.reason;
    if (r) {
      EXPECT_EQ(r->right, 20);
    }
  }
  EXPECT_EQ(qv::render::GetClipRectIfCut(0, 0, 50, 50, nullptr), nullptr);
}

TEST(ClipHelpers, HugePathWithANarrowRectangleClip) {
  auto line = [](int points) {
    std::vector<POINT> p;
    for (int i = 0; i < points; ++i) p.push_back({i, i % 3});
    return p;
  };
  const struct {
    RECT clip;
    int lastPoints;
    bool expected;
    const char* reason;
  } cases[] = {
      {{0, 0, 10, 500}, 50, true, "10 wide, 50 points"},
      {{0, 0, 10, 500}, 49, false, "49 points"},
      {{0, 0, 500, 10}, 80, true, "10 high"},
      {{0, 0, 11, 11}, 80, false, "11 x 11"},
  };
  // Both limits are tried from both sides: 10 against 11 for the clip's smaller extent, and 50
  // against 49 for the points.
  for (const auto& c : cases) {
    auto region = RectClip(c.clip);
    CObjPath path;
    // A long first sub-path does not count: only the last record's points do.
    const auto records = Figures({line(200), line(c.lastPoints)});
    path.SetData(static_cast<DWORD>(records.size() * 4), 2, 0, records.data(), true);
    EXPECT_EQ(qv::render::CheckHugePathWithOneRectClip(region.get(), &path), c.expected) << c.reason;
  }
}

TEST(ClipHelpers, OffsetMovesEveryRecordUpToTheLast) {
  auto records = Figures({Box(0, 0, 4, 4), Box(10, 10, 12, 12)});
  // The extra words form a well-shaped record of one point, so a walk that ran past the last flag
  // would move them and turn the final 77 into 75.
  records.insert(records.end(), {0, 1, 77, 77});  // beyond the last record: untouched
  qv::render::OffsetScanLines(reinterpret_cast<PATH_RECORD*>(records.data()), 5, -2);
  EXPECT_EQ(records[2], 5u);
  EXPECT_EQ(static_cast<LONG>(records[3]), -2);
  // Index 12 is the second box's first x, 10 + 5. It shows that the walk steps over the first
  // record by its point count.
  EXPECT_EQ(records[12], 15u);
  EXPECT_EQ(records[13], 8u);
  EXPECT_EQ(records[records.size() - 1], 77u);
}

TEST(ClipHelpers, RingShapedPathClipGivesTwoSpansAcrossTheHole) {
  rendertest::GdiPrintJob job;
  rendertest::TestRender render;
  render.SetPrintJob(&job);
  CObjRegion ring;
  // Outer 20..60 x 30..50, hole 30..40 x 35..45 (reversed, so that winding leaves it open).
  const auto records = Figures({Box(20, 30, 60, 50), Box(30, 35, 40, 45, true)});
  ring.SetPath(static_cast<DWORD>(records.size() * 4), 2, 0, records.data());
  auto small = rendertest::MakeMonoBitmap(16, 16, 1);  // too small: a mask bitmap of its own
  ASSERT_TRUE(render.SetupRegionScanLines(&ring, small.get()));
  // The path with its hole is painted in a single fill, and the spans come from the pixels it
  // leaves.
  EXPECT_EQ(render.fills, 1);
  RECT bounds{};
  ring.GetBounds(&bounds);
  RECT* spans = nullptr;
  const int n = render.GetClipRects(&ring, &spans);
  ASSERT_EQ(n, render.GetRegionScanLineCount());
  ASSERT_GT(n, 0);
  // Grouped by row, with the spans of a row kept in the order they were returned. The front and
  // back checks below therefore also require left-to-right order.
  std::map<LONG, std::vector<std::pair<LONG, LONG>>> rows;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(spans[i].bottom, spans[i].top + 1);
    rows[spans[i].top].push_back({spans[i].left, spans[i].right});
  }
  EXPECT_EQ(static_cast<LONG>(rows.size()), bounds.bottom - bounds.top) << "one row of spans per bounds row";
  for (const auto& [y, list] : rows) {
    const bool acrossHole = y >= 35 && y < 45;  // the hole's rows, top-left fill rule
    // Has to be an ASSERT, because list[1] is read below for the rows across the hole.
    ASSERT_EQ(list.size(), acrossHole ? 2u : 1u) << "row " << y;
    EXPECT_EQ(list.front().first, bounds.left);
    EXPECT_EQ(list.back().second, bounds.right) << "right edges are exclusive";
    if (acrossHole) {
      // The right edge is exclusive, so a strict inequality means at least one open pixel between
      // the two spans.
      EXPECT_LT(list[0].second, list[1].first);
    }
  }
  // The records are back where they were.
  const PATH_RECORD* first = ring.GetPathData();
  // The points follow the record header directly. Any offset given to the path for drawing must
  // have been taken back by now, or this x would not be 20.
  EXPECT_EQ(reinterpret_cast<const POINT*>(first + 1)[0].x, 20);
  // After this call the count and the list are both reset, so every check that reads spans stands
  // before it.
  render.FreeRegionScanLines();
  EXPECT_EQ(render.GetRegionScanLineCount(), 0);
  EXPECT_EQ(render.GetRegionScanLines(), nullptr);
  auto rect = RectClip({0, 0, 4, 4});
  EXPECT_FALSE(render.SetupRegionScanLines(rect.get(), small.get())) << "not a path clip";
}

TEST(ClipHelpers, WidenedPatternIsAOneBitCopyReleasedOnce) {
  rendertest::GdiPrintJob job;
  rendertest::TestRender render;
  render.SetPrintJob(&job);
  auto pattern = rendertest::MakeMonoBitmap(8, 8, 1);
  // Null here means that the pattern already covers the size and can be used as it is.
  EXPECT_EQ(render.WidenPatternBitmap(pattern.get(), 4, 4), nullptr) << "large enough";
  EXPECT_EQ(render.ReleaseWidenedPattern(nullptr), nullptr);
  CApiObjBitmap* wide = render.WidenPatternBitmap(pattern.get(), 40, 9);
  ASSERT_NE(wide, nullptr);
  // A width of 40 needs two units of 32 pixels, hence 64; the height is taken as asked.
  EXPECT_EQ(wide->GetBitmapInfo()->bmiHeader.biWidth, 64) << "rounded up to 32";
  EXPECT_EQ(wide->GetBitmapInfo()->bmiHeader.biHeight, 9);
  EXPECT_EQ(wide->GetBitmapInfo()->bmiHeader.biBitCount, 1);
  // Release hands back the pattern the copy was made from, so a caller can go on with its original
  // bitmap.
  EXPECT_EQ(render.ReleaseWidenedPattern(wide), pattern.get());
  EXPECT_EQ(render.ReleaseWidenedPattern(wide), nullptr) << "the copy is freed once";
}

}  // namespace
