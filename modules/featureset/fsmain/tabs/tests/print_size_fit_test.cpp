// The fit of the print size over the document's paper: page sizes and printable areas, both
// orientations, custom sizes in either unit, and the limits of what is stored.
#include <vector>

#include "PrintSizeFit.h"
#include "tabs_fixture.h"

namespace tabstest {
namespace {

using qv::tabs::FitResult;
using qv::tabs::PrintSizeFit;

// Compares the percentages that PrintSizeFit computes, and the bits it stores, with literal
// values. FitModel supplies the page sizes and, on request, printable areas, while Custom supplies
// user sizes. Paper and target are indexes that count the model's sizes in the order they were
// added and then the custom ones. Compute returns one percentage for each direction, Zoom gives
// the smaller, and Store packs both into the scale field of the section.
constexpr WORD kLetter = 0, kA4 = 1, kA3 = 2, kA5 = 3;

Model FitModel(bool printable) {
  Model m;
  m.Base({});
  // The order here fixes the indexes above, and the custom sizes start right after. Lengths are in
  // tenths of a millimetre.
  const struct {
    WORD value, w, l;
  } sizes[] = {{1, 2159, 2794}, {9, 2100, 2970}, {8, 2970, 4200}, {11, 1480, 2100}};
  for (const auto& r : sizes) {
    auto& s = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
    s.ValueID = r.value;
    s.PageSize[0] = r.w;
    s.PageSize[1] = r.l;
  }
  if (printable) {
    // A4 and A3 on the printer class 0 with 4 mm margins, and a record of another class.
    const struct {
      // The class 3 record for A4 comes first, so a lookup that ignored the class would take 1000
      // x 1000 and give far larger percentages.
      WORD pdl, value, pw, pl;
    } areas[] = {{3, 9, 1000, 1000}, {0, 9, 2020, 2890}, {0, 8, 2890, 4120}};
    for (const auto& a : areas) {
      auto& r = m.Add<MD_PDL_MEDIA_SIZE>(MDT_PDL_MEDIA_SIZE);
      r.PdlCode = a.pdl;
      r.ValueID = a.value;
      r.PrintablePort[0] = a.pw;
      r.PrintablePort[1] = a.pl;
      r.PrintableLand[0] = a.pl;
      r.PrintableLand[1] = a.pw;
    }
  }
  return m;
}

// In these cases unit 0 goes with thousandths of an inch and unit 2 with tenths of a millimetre.
CUSTOM_PAGE_SIZE Custom(DWORD w, DWORD l, DWORD unit) {
  CUSTOM_PAGE_SIZE c{};
  c.width = w;
  c.length = l;
  c.unit = unit;
  return c;
}

// A result of -1 in all three numbers stands for no fit, when either index names no size.
struct FitCase {
  bool printable;
  WORD paper, target;
  bool landscape, plain;
  int horizontal, vertical, zoom;
  const char* why;
};

TEST_F(TabTest, FitOfThePrintSize) {
  const WORD c0 = 4, c1 = 5, c2 = 6;  // custom sizes follow the four model sizes
  const FitCase cases[] = {
      {false, kA3, kA4, false, false, 70, 70, 70, "A3 onto A4: 2100/2970 and 2970/4200 both give 70"},
      {false, kA4, kA3, false, true, 141, 141, 141, "A4 onto A3 in portrait"},
      {false, kA4, kA3, true, true, 141, 141, 141, "and in landscape, pairs swapped"},
      {false, kA4, kLetter, false, true, 102, 94, 94, "the smaller ratio wins"},
      {false, kA4, kLetter, true, true, 94, 102, 94, "landscape swaps which side is smaller"},
      {false, kA4, kA4, false, false, 100, 100, 100, "a size onto itself"},
      {true, kA4, kA3, false, false, 143, 142, 142, "two model sizes: the printable areas of the class"},
      {true, kA4, kA3, false, true, 141, 141, 141, "plain: the page sizes"},
      {true, kLetter, kA5, false, false, 68, 75, 68, "no printable record for the paper: page sizes"},
      {false, kA4, c0, false, false, 102, 94, 94, "custom 8500 x 11000 thousandths is Letter's 2159 x 2794"},
      {false, c1, kA4, false, false, 100, 100, 100, "a custom size in tenths of a millimetre"},
      {false, kA4, c2, false, false, -1, -1, -1, "a custom size that is not stored"},
      {false, 99, kA4, false, false, -1, -1, -1, "a paper index that names nothing"},
  };
  std::vector<CUSTOM_PAGE_SIZE> customs = {Custom(8500, 11000, 0), Custom(2100, 2970, 2)};
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.why);
    Use(FitModel(c.printable), SetupBlock());
    PrintSizeFit fit(&pd, &customs);
    // Fractions are cut, not rounded: 2970 / 4200 is 70.7 percent and gives 70, and the printable
    // 4120 / 2890 is 142.6 and gives 142.
    const FitResult r = fit.Compute(c.paper, c.target, c.landscape, c.plain);
    EXPECT_EQ(r.horizontal, c.horizontal);
    EXPECT_EQ(r.vertical, c.vertical);
    EXPECT_EQ(r.Zoom(), c.zoom);
  }
}

TEST_F(TabTest, FitInchesRoundToTheNearestTenth) {
  const struct {
    DWORD thousandths;
    LONG tenths;
  } cases[] = {{8500, 2159}, {11000, 2794}, {100, 25}, {3000, 762}, {0, 0}, {14000, 3556}};
  // Only 100 exercises the rounding: it is 25.4 tenths and becomes 25. The others convert to whole
  // numbers.
  for (const auto& c : cases) EXPECT_EQ(qv::tabs::InchThousandthsToTenthMm(c.thousandths), c.tenths) << c.thousandths;
}

TEST_F(TabTest, FitStoredWithinItsFields) {
  const struct {
    int horizontal, vertical;
    DWORD before, after;
    const char* why;
  } cases[] = {
      {70, 70, 0x80000000u, 0x80000000u | (70u << 7) | (70u << 19), "bit 31 and the low bits stay"},
      {141, 94, 0x7Fu, 0x7Fu | (141u << 7) | (94u << 19), "each field its own percent"},
      {5000, -3, 0, 0xFFFu << 7, "out of range values cannot reach the neighbour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    m()->scaleInfo = c.before;
    FitResult r;
    r.horizontal = c.horizontal;
    r.vertical = c.vertical;
    // The horizontal percent fills bits 7 to 18 and the vertical one bits 19 to 30. So 5000 is
    // held at 4095 and -3 at 0.
    PrintSizeFit::Store(m(), r);
    EXPECT_EQ(m()->scaleInfo, c.after);
  }
  // Limit is a separate step that holds a percent to 20 through 500; Store applies only the width
  // of its fields.
  EXPECT_EQ(PrintSizeFit::Limit(5), 20);
  EXPECT_EQ(PrintSizeFit::Limit(141), 141);
  EXPECT_EQ(PrintSizeFit::Limit(900), 500);
}

}  // namespace
}  // namespace tabstest
