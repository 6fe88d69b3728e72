// Exact bytes of the session, page and pass-through operators, written out by hand from the
// PCL XL reference's encoding (data-type tag, value little-endian, 0xF8 and the attribute id,
// then the operator byte; embedded data after it).
#include <gtest/gtest.h>

#include <vector>

#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "xl_test_support.h"

namespace {

// Rows compare whole byte strings, so order and data type count as well as values. In the first
// row 58 02 is 600 with the low byte first. For the page calls a negative next-to-last argument
// gives the simplex attribute 34; otherwise 35 carries the value, and a last argument of true adds
// 36 for the page side.
TEST(XlPages, SessionPageAndPassThroughBytes) {
  const struct {
    const char* why;
    void (*write)(CPclXLPrinter&);
    const char* hex;
  } cases[] = {
      {"BeginSession: Measure, UnitsPerMeasure, ErrorReport",
       [](CPclXLPrinter& x) { x.BeginSession(0, 600, 600, 3); },
       "C0 00 F8 86 D1 58 02 58 02 F8 89 C0 03 F8 8F 41"},
      {"OpenDataSource: SourceType, DataOrg", [](CPclXLPrinter& x) { x.OpenDataSource(0, 1); }, "C0 00 F8 88 C0 01 F8 82 48"},
      {"simplex page", [](CPclXLPrinter& x) { x.BeginPage(0, 1, 2, nullptr, -1, false); },
       "C0 00 F8 28 C0 01 F8 26 C0 02 F8 25 C0 00 F8 34 43"},
      {"duplex front side with a media type, no terminator in the name",
       [](CPclXLPrinter& x) { x.BeginPage(1, 3, 26, "Plain", 1, true); },
       "C0 01 F8 28 C0 03 F8 26 C0 1A F8 25 C8 C1 05 00 50 6C 61 69 6E F8 27 C0 01 F8 35 C0 00 F8 36 43"},
      {"duplex without DuplexPageSide", [](CPclXLPrinter& x) { x.BeginPage(0, 1, 2, nullptr, 0, false); },
       "C0 00 F8 28 C0 01 F8 26 C0 02 F8 25 C0 00 F8 35 43"},
      {"custom size in tenths of a millimetre with a media type",
       [](CPclXLPrinter& x) { x.BeginCustomPageTyped(0, 1, 2159, 2794, 2, "Bond", -1, false); },
       "C0 00 F8 28 C0 01 F8 26 D1 6F 08 EA 0A F8 2F C0 02 F8 30 C8 C1 04 00 42 6F 6E 64 F8 27 C0 00 F8 34 43"},
      {"custom size without a type", [](CPclXLPrinter& x) { x.BeginCustomPage(2, 4, 100, 200, 0, 1, true); },
       "C0 02 F8 28 C0 04 F8 26 D1 64 00 C8 00 F8 2F C0 00 F8 30 C0 01 F8 35 C0 00 F8 36 43"},
      {"no copies", [](CPclXLPrinter& x) { x.EndPage(0); }, "C1 00 00 F8 31 44"},
      {"comment text", [](CPclXLPrinter& x) { x.Comment(2, "ab"); }, "C8 C1 02 00 61 62 F8 81 47"},
      {"pass-through data after its operator",
       [](CPclXLPrinter& x) {
         // The trailing zero shows that the data is sent by its length and not cut like a string.
         const BYTE d[3] = {0x1B, 0x45, 0x00};
         x.PassThrough(3, d);
       },
       "BF FB 03 1B 45 00"},
      {"session end and data source close", [](CPclXLPrinter& x) {
         x.CloseDataSource();
         x.EndSession();
       },
       "49 42"},
  };
  for (const auto& c : cases) {
    // A new encoder per row, so no state remembered from one row can suppress bytes in the next.
    XlRig r;
    c.write(r.xl);
    EXPECT_EQ(r.Take(), c.hex) << c.why;
  }
}

// Two switches for the test below, starting as a universal driver without the device setting.
class UniversalData : public qv::testing::FakePrinterData {
 public:
  bool universal = true;
  bool vovarizDevice = false;
  bool IsUniversalDriver() override { return universal; }
  bool GetUniversalVovarizDevice() override { return vovarizDevice; }
};

// The size goes out as the text LETTER just when the driver is universal and the device setting is
// off. The other two cases write the number 119, which is 77 in hexadecimal.
TEST(XlPages, MediaSizeByNameUnderTheUniversalDriver) {
  const struct {
    bool universal, device;
    const char* size;
  } cases[] = {{true, false, "C8 C1 06 00 4C 45 54 54 45 52 F8 25"}, {false, false, "C0 77 F8 25"}, {true, true, "C0 77 F8 25"}};
  for (const auto& c : cases) {
    UniversalData pd;
    pd.universal = c.universal;
    pd.vovarizDevice = c.device;
    qv::testing::FakePrintJob job(&pd);
    CPclXLPrinter xl;
    // No sink is given here; the encoder writes to the job, whose output is read below.
    xl.SetPrintJob(&job);
    xl.BeginPage(0, 1, 119, nullptr, -1, false);
    std::string hex;
    char b[4];
    for (BYTE v : job.output()) {
      std::snprintf(b, sizeof b, hex.empty() ? "%02X" : " %02X", v);
      hex += b;
    }
    // Searched for, not compared whole, because other bytes may surround the page start. The
    // orientation before the size and the simplex attribute and operator after it fix its place.
    EXPECT_NE(hex.find(std::string("C0 01 F8 26 ") + c.size + " C0 00 F8 34 43"), std::string::npos)
        << c.universal << c.device << ": " << hex;
  }
}

TEST(XlPages, DashPatternsBeyondThirtyTwoAreAlwaysWritten) {
  XlRig r;
  r.NewPage();
  std::vector<WORD> longer(33, 5), shorter(2, 300);
  r.xl.SetLineDash(33, longer.data(), 0);
  r.xl.SetLineDash(33, longer.data(), 0);
  EXPECT_EQ(r.Ops().size(), 2u) << "a pattern of more than 32 dashes is not remembered";
  // Differs from the long pattern in count, values and offset; the repeat is what must stay
  // silent.
  r.xl.SetLineDash(2, shorter.data(), 7);
  r.xl.SetLineDash(2, shorter.data(), 7);
  const auto ops = r.Ops();
  ASSERT_EQ(ops.size(), 1u) << "the pattern after it is written once, then remembered";
  EXPECT_EQ(ops[0].Find(0x4A)->value.type, 0xC9) << "a dash above 255 makes a uint16 array";
  EXPECT_EQ(ops[0].Int(0x43), 7);
  // With a count of 0 the null array is not a pattern at all, and the offset of 7 has no dashes to
  // apply to.
  r.xl.SetLineDash(0, nullptr, 7);
  const auto solid = r.Ops();
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_NE(solid[0].Find(0x4E), nullptr) << "no dashes: SolidLine";
}

}  // namespace
