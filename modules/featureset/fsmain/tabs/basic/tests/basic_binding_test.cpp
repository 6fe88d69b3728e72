// The Basic page binds the public DEVMODE to the private selections: user paper sizes, stored
// custom sizes, a custom code without its size, an XPS printer's paper extent, duplex and
// copies; and the one query it answers.
#include "basic_fixture.h"

namespace basictest {
namespace {

// One row: the settings before Make, then what must stand after it. Zeros switch checks off:
// customWidth 0 skips the custom width and length, and fields 0 skips widthAfter and lengthAfter.
struct BindCase {
  SHORT paperSize;
  SHORT width, length;     // dmPaperWidth and dmPaperLength given by the application
  int storedCustoms;       // how many custom sizes the printer stores
  WORD language;           // the user's UI language
  WORD envelopeMode;
  BYTE pdl;                // printer class
  DWORD fields;            // dmFields added to the default's
  // What the binding leaves.
  SHORT paperAfter;
  // Position in the model sizes followed by the stored custom sizes, both counted from 0. With
  // four model sizes, code 297 is custom size 1 and lands at 4 + 1 = 5; code 298 would need a
  // third stored size.
  WORD paperIndex;
  // 0 means thousandths of an inch and 2 tenths of a millimetre, so 8500 in unit 0 is 8.5 inches.
  DWORD unit;              // paperFlags bits 0-3
  DWORD customWidth, customLength;
  SHORT widthAfter, lengthAfter;
  const char* why;
};

TEST_F(BasicTest, BindingThePaper) {
  const DWORD kExtent = DM_PAPERWIDTH | DM_PAPERLENGTH;
  const BindCase cases[] = {
      {256, 2100, 2970, 0, 0x0409, 0, 0, 0, 256, kA4, 2, 2100, 2970, 2100, 2970, "a user size keeps its tenths of a millimetre"},
      {298, 0, 0, 2, 0x0409, 0, 0, 0, 1, kLetter, 0, 0, 0, 0, 0, "custom size 2 is not stored: Letter for US English"},
      {298, 0, 0, 2, 0x0407, 0, 0, 0, 9, kA4, 0, 0, 0, 0, 0, "and A4 for any other language"},
      {297, 0, 0, 2, 0x0409, 0, 0, 0, 297, 5, 0, 8500, 11000, 0, 0, "custom size 1 is stored: index N + 1, its values"},
      {297, 0, 0, 2, 0x0409, 0, 11, kExtent, 297, 5, 0, 8500, 11000, 2159, 2794,
       "XPS: 8500 thousandths become 2159 tenths (85 x 25.4 + 0.5)"},
      {8, 0, 0, 0, 0x0409, 0, 11, kExtent, 8, kA3, 0, 0, 0, 0, 0, "XPS and a model size below 256: no extent"},
      {9999, 0, 0, 0, 0x0409, 0, 0, 0, 1, kLetter, 0, 0, 0, 0, 0, "a code far above the custom ones"},
      {-5, 0, 0, 0, 0x0409, 0, 0, 0, 1, kLetter, 0, 0, 0, 0, 0, "a negative code from an application"},
      {70, 0, 0, 0, 0x0409, 0, 0, 0, 1, kLetter, 0, 0, 0, 0, 0, "a model code the model lacks"},
  };
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.why);
    Use(BasicModel(), constrainttest::SetupBlock(0, c.pdl));
    if (c.storedCustoms > 0) {
      std::vector<CUSTOM_PAGE_SIZE> sizes = {Custom("Half", 2000, 2000, 2), Custom("Letter too", 8500, 11000, 0)};
      sizes.resize(size_t(c.storedCustoms));
      StoreCustomSizes(sizes);
    } else {
      // Use does not erase these two values, so sizes stored by an earlier row could otherwise
      // reach a row that asks for none.
      pd.values().erase("JwCPSCount");
      pd.values().erase("JwCPSData");
    }
    pd.userLanguage = c.language;
    m()->envelopeMode = c.envelopeMode;
    dm()->dmPaperSize = c.paperSize;
    dm()->dmPaperWidth = c.width;
    dm()->dmPaperLength = c.length;
    dm()->dmFields |= c.fields;
    Make();
    EXPECT_EQ(dm()->dmPaperSize, c.paperAfter);
    EXPECT_EQ(m()->paperIndex, c.paperIndex);
    EXPECT_EQ(m()->paperFlags & 0xFu, c.unit);
    if (c.customWidth != 0) {
      EXPECT_EQ(m()->paperCustomWidth, c.customWidth);
      EXPECT_EQ(m()->paperCustomLength, c.customLength);
    }
    if (c.fields != 0) {
      EXPECT_EQ(dm()->dmPaperWidth, c.widthAfter);
      EXPECT_EQ(dm()->dmPaperLength, c.lengthAfter);
    }
  }
}

// Code 300 is a custom code for which the test stores no size. Envelope mode then takes the
// model's size with code 27 instead of the Letter that US English gets in the table above. That
// size is added after the four basic ones, hence index 4.
TEST_F(BasicTest, BindingCustomCodeInEnvelopeMode) {
  Use(BasicModel());
  auto model = BasicModel();
  auto& dl = model.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
  dl.ValueID = 27;
  dl.PageSize[0] = 1100;
  dl.PageSize[1] = 2200;
  Use(model);
  m()->envelopeMode = 1;
  dm()->dmPaperSize = 300;
  Make();
  EXPECT_EQ(dm()->dmPaperSize, 27) << "envelope DL in envelope mode";
  EXPECT_EQ(m()->paperIndex, 4);
}

// Simplex on PCL XL clears bit 0 alone: 0x9 becomes 0x8, and the binding stays. For two-sided
// printing the binding's low bits take the number of dmDuplex itself, 3 for DMDUP_HORIZONTAL and 2
// for DMDUP_VERTICAL, so 0xC000 turns into 0xC002.
TEST_F(BasicTest, BindingDuplexAndCopies) {
  const struct {
    SHORT duplex;
    BYTE pdl;
    WORD flagsBefore, bindingBefore;
    WORD flagsAfter, bindingAfter;
    const char* why;
  } cases[] = {
      {DMDUP_HORIZONTAL, 0, 0, 0, 0x9, 3, "short edge: bits 0 and 3, binding 3"},
      {DMDUP_VERTICAL, 0, 0, 0xC000, 0x9, 0xC002, "long edge keeps the binding's top bits"},
      {DMDUP_SIMPLEX, 0, 0x9, 2, 0x8, 2, "simplex on PCL XL switches duplex off"},
      {DMDUP_SIMPLEX, 1, 0x9, 2, 0x9, 2, "PCL5c without storage leaves the private choice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Use(BasicModel(), constrainttest::SetupBlock(0, c.pdl));
    m()->duplexFlags = c.flagsBefore;
    m()->duplexBinding = c.bindingBefore;
    dm()->dmFields |= DM_DUPLEX;
    dm()->dmDuplex = c.duplex;
    Make();
    EXPECT_EQ(m()->duplexFlags & 0x9u, c.flagsAfter);
    EXPECT_EQ(m()->duplexBinding, c.bindingAfter);
  }
}

// The limit is the model's MaxCopy of 999, and a count beyond it goes to 1, not to 999. The
// private count, the DEVMODE and the edit box must agree afterwards.
TEST_F(BasicTest, CopiesAboveTheLimitBecomeOne) {
  dm()->dmCopies = static_cast<SHORT>(-25536);  // 40000 as the DEVMODE's 16 bits hold it
  m()->copies = 40000;
  Open();
  EXPECT_EQ(m()->copies, 1);
  EXPECT_EQ(dm()->dmCopies, 1);
  EXPECT_EQ(GetDlgItemInt(Page(), basic_id::kCopies, nullptr, FALSE), 1u);
}

// The query works in place: v carries a bin's value in and its index out, so 34 becomes 1. When a
// bin is found the result equals that index; failures are negative, and an unknown value leaves v
// as it was.
TEST_F(BasicTest, DestinationQuery) {
  Open();
  DWORD v = 34;
  EXPECT_EQ(page->GetDataById(5, &v, 1001), 1) << "the finisher bin is entry 1";
  EXPECT_EQ(v, 1u);
  v = 0;
  EXPECT_EQ(page->GetDataById(5, &v, 1001), 0);
  v = 77;
  EXPECT_EQ(page->GetDataById(5, &v, 1001), -2) << "no bin has the value";
  EXPECT_EQ(v, 77u);
  EXPECT_EQ(page->GetDataById(5, &v, 1000), -2) << "another query";
  EXPECT_EQ(page->GetDataById(6, &v, 1001), -1) << "another id is not the page's";
  EXPECT_EQ(page->GetDataById(5, nullptr, 1001), -2);
}

}  // namespace
}  // namespace basictest
