// The ticket's ParameterInit values of the job and its pages: custom paper, scaling, trapping,
// staples, poster overlap, booklet side and gutters, each with its own limits.
#include "pt2dm_fixture.h"

namespace {

using namespace pt2dmtest;

class Pt2dmValues : public Pt2dmTest {};

// Each size arrives in microns and is stored in the unit that the low four bits of customUnit
// name. 210000 microns are 2100 tenths of a millimetre; in thousandths of an inch they are 210000
// / 25.4 = 8267.7, stored as 8267. 0x12 & 0xF is 2, so that row gives the same 2100 as unit 2.
TEST_F(Pt2dmValues, CustomPaperFromMicronsInTheStoredUnit) {
  struct Case {
    DWORD unit;
    short paperSize;
    std::string value;
    DWORD width;  // starts at 777
    const char* why;
  };
  const Case cases[] = {
      {2, 256, "210000", 2100, "tenths of a millimetre"},
      {0, 256, "210000", 8267, "thousandths of an inch, truncated"},
      {0x12, 256, "210000", 2100, "only the low four bits name the unit"},
      {2, 256, "210000.9", 2100, "a fraction is dropped"},
      {2, 9, "210000", 777, "a size of the model's own is not a user size"},
  };
  for (const Case& c : cases) {
    ModelImage model;
    AddSize(model, 1);
    AddSize(model, 9);
    Use(model);
    dm_->dmPaperSize = c.paperSize;
    // Index 1 lies within the two sizes added above, so here dmPaperSize alone decides: 256 takes
    // the width, 9 leaves it.
    Main()->printSizeIndex = 1;
    Main()->customUnit = c.unit;
    // A start value that no conversion in the table yields, so a width still at 777 was never
    // written.
    Main()->customWidth = 777;
    Read(Init("psk:PageMediaSizeMediaSizeWidth", c.value));
    EXPECT_EQ(Main()->customWidth, c.width) << c.why;
  }
  // An index past the model's sizes names a user size whatever dmPaperSize says.
  ModelImage model;
  AddSize(model, 1);
  Use(model);
  dm_->dmPaperSize = 9;
  // With one size in the model, index 3 is past the end. The height then goes to customLength
  // although dmPaperSize is 9, which blocked the write in the loop: 297000 / 100 = 2970.
  Main()->printSizeIndex = 3;
  Main()->customUnit = 2;
  Read(Init("psk:PageMediaSizeMediaSizeHeight", "297000"));
  EXPECT_EQ(Main()->customLength, 2970u);
}

// Each row reads one parameter and then compares all four fields, so a value that lands in the
// wrong field fails as well. A refused value leaves the start value standing; it is not pulled to
// the nearest limit. The empty scaling reads as 0, which is below 20, and so 100 stays.
TEST_F(Pt2dmValues, JobAndPageValuesKeepToTheirLimits) {
  struct Case {
    bool trapping;
    std::string body;
    // The staple count sits in the bits from 10 up, and the low ten bits must survive a write. 65
    // & 63 = 1, and 1 << 10 = 0x0400 joined to 0x0305 gives 0x0705; a count of 2 gives 0x0800 and
    // so 0x0B05.
    WORD scaling, trap, staple;  // start at 100, 2 and 0x0305
    DWORD flags;                 // starts at 0
    const char* why;
  };
  const Case cases[] = {
      {false, Init("qv:PageScalingValue", "19"), 100, 2, 0x0305, 0, "scaling below 20 refused"},
      {false, Init("qv:PageScalingValue", "20"), 20, 2, 0x0305, 0, "20 stored"},
      {false, Init("qv:PageScalingValue", "500"), 500, 2, 0x0305, 0, "500 stored"},
      {false, Init("qv:PageScalingValue", "501"), 100, 2, 0x0305, 0, "above 500 refused"},
      {false, "<psf:ParameterInit name=\"qv:PageScalingValue\"/>", 100, 2, 0x0305, 0, "an empty value reads as 0"},
      {false, Init("psk:PageScalingOffsetWidth", "50"), 100, 2, 0x0305, 0, "offsets change nothing"},
      {false, Init("qv:JobScaleToFit", "true", "xsd:string"), 100, 2, 0x0305, MAIN_FLAG_GUTTER_OFF,
       "only True keeps scale to fit"},
      {true, Init("qv:PageColorTrappingLevel", "4.9", "xsd:decimal"), 100, 4, 0x0305, 0, "trapping truncated"},
      {true, Init("qv:PageColorTrappingLevel", "5"), 100, 2, 0x0305, 0, "trapping above 4 refused"},
      {true, Init("qv:PageColorTrappingLevel", "-1"), 100, 2, 0x0305, 0, "negative trapping refused"},
      {false, Init("qv:PageColorTrappingLevel", "3"), 100, 2, 0x0305, 0, "no trapping on this model"},
      {false, Init("qv:JobStapleCount", "65"), 100, 2, 0x0705, 0, "65 keeps its low six bits"},
      {false, Init("qv:JobStapleCount", "2.7", "xsd:decimal"), 100, 2, 0x0B05, 0, "a count is truncated"},
      {false, "<psf:ParameterInit name=\"qv:JobStapleCount\"/>", 100, 2, 0x0305, 0, "an empty count is 0"},
  };
  for (const Case& c : cases) {
    ModelImage model;
    // Without this support even a level of 3, well within the range, is ignored. With it 4.9
    // passes as 4, while 5 is refused.
    if (c.trapping) model.On("SupportTrapping");
    Use(model);
    Main()->layoutScaling = 100;
    Main()->trapping = 2;
    Main()->staple = 0x0305;
    Main()->flags = 0;
    Read(c.body);
    EXPECT_EQ(Main()->layoutScaling, c.scaling) << c.why;
    EXPECT_EQ(Main()->trapping, c.trap) << c.why;
    EXPECT_EQ(Main()->staple, c.staple) << c.why;
    EXPECT_EQ(Main()->flags, c.flags) << c.why;
  }
}

// Gutters come in microns and are stored in inches less a base of 0.2: 30480 / 25400 = 1.2, less
// 0.2 is 1.0, and 0 becomes -0.2. BindLeft clears bit 0x4 of the booklet flags and keeps the two
// below it, 0x7 to 0x3.
TEST_F(Pt2dmValues, GuttersBookletSideAndPosterOverlap) {
  struct Case {
    std::string body;
    double gutter, gutterY;  // start at 9
    WORD booklet;            // starts at 0x0007
    const char* why;
  };
  const Case cases[] = {
      {Init("psk:JobBindAllDocumentsGutter", "5080"), 0.0, 9, 0x7, "the 0.2-inch base gives exactly 0"},
      {Init("psk:JobBindAllDocumentsGutter", "30480"), 1.0, 9, 0x7, "one inch beyond the base"},
      {Init("qv:JobBindAllDocumentsGutterY", "0"), 9, -0.2, 0x7, "no gutter at all"},
      {Init("qv:JobBindAllDocumentsBookletBinding", "BindLeft", "xsd:string"), 9, 9, 0x3, "bound on the left"},
      {Init("qv:JobBindAllDocumentsBookletBinding", "BindTop", "xsd:string"), 9, 9, 0x7, "any other side is right"},
  };
  for (const Case& c : cases) {
    Use(ModelImage());
    Main()->leftGutter = 9;
    Main()->topGutter = 9;
    Main()->bookletFlags = 0x7;
    Read(c.body);
    // Copied out: the section is packed, its doubles unaligned.
    const double gutter = Main()->leftGutter, gutterY = Main()->topGutter;
    // EXPECT_EQ compares doubles exactly, with no tolerance, so a change in how the gutter is
    // calculated can fail here through rounding alone.
    EXPECT_EQ(gutter, c.gutter) << c.why;
    EXPECT_EQ(gutterY, c.gutterY) << c.why;
    EXPECT_EQ(Main()->bookletFlags, c.booklet) << c.why;
  }
  // The overlap width only when overlapping edges are on, and only with a poster section.
  Use(ModelImage());
  Poster()->bOverlapEdges = 0;
  Poster()->dwOverlapWidth = 300;
  // With overlapping edges off the width is dropped without an error: the result is still S_OK and
  // 300 stays.
  EXPECT_EQ(Read(Init("qv:PagePosterOverlapEdgesSize", "500")), S_OK);
  EXPECT_EQ(Poster()->dwOverlapWidth, 300u);
  Poster()->bOverlapEdges = 1;
  Read(Init("qv:PagePosterOverlapEdgesSize", "500.8", "xsd:decimal"));
  EXPECT_EQ(Poster()->dwOverlapWidth, 500u);
  // Changing the id in the section's header hides the poster section from the reader, and the
  // result turns from S_OK to 1, the value of S_FALSE. The cast relies on the header being the
  // first thing in the section.
  reinterpret_cast<PRIVATE_SECTION_HEADER*>(Poster())->wId = 50001;
  EXPECT_EQ(Read(Init("qv:PagePosterOverlapEdgesSize", "400")), 1);
}

}  // namespace
