// The PCL XL output object's document and page flow, read back with the test decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CPdlPclXL.h"
#include "PclXlReader.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace {

// Drives CPdlPclXL through its document, page and pass-through calls and checks the bytes that
// come out. FlowJob takes the print job's place: it collects what the object writes and hands back
// the options and printer data set by the test. Ops skips the text up to the PCL XL header line
// and decodes the rest into operator codes, which Count tallies. SetPrintJob comes before
// EmitStartDoc, and the printer data and job are declared before the object so that they outlive
// it. The pass-through test collects its output in a memory sink instead.
class FlowJob : public qv::testing::PrintJobStubs {
 public:
  explicit FlowJob(CApiPrinterData* pd) : m_pd(pd) {}
  CApiPrinterData* GetPrinterData() override { return m_pd; }
  // Appends, so bytes holds the whole job in write order. It reports success every time, so no
  // test here reaches a failed write.
  BOOL WritePrinterData(const void* p, DWORD cb) override {
    const BYTE* b = static_cast<const BYTE*>(p);
    bytes.insert(bytes.end(), b, b + cb);
    return TRUE;
  }
  BOOL FlushPrinterData() override { return TRUE; }
  // Hands out the address of the live field, so a test can change the options between two page
  // calls.
  DWORD* GetJobOptions() override { return &options; }
  PAGE_INFO_PAIR* GetPageList() override { return nullptr; }
  std::vector<BYTE> bytes;
  DWORD options = 1;

 private:
  // Borrowed, never deleted here: the test's printer data must outlive the job.
  CApiPrinterData* m_pd;
};

std::vector<int> Ops(const std::vector<BYTE>& bytes) {
  // From the stream header line on.
  static const char kHeader[] = ") HP-PCL XL";
  std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find(kHeader);
  // A stream without the header gives an empty list, so a test expecting one BeginSession still
  // fails.
  if (at == std::string::npos) return {};
  const size_t nl = text.find('\n', at);
  std::vector<BYTE> body(bytes.begin() + static_cast<long>(nl + 1), bytes.end());
  std::string err;
  std::vector<int> ops;
  for (const auto& op : pcl::ReadAllXl(body, &err)) ops.push_back(op.op);
  // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
  // returns a value.
  EXPECT_EQ(err, "");
  return ops;
}

int Count(const std::vector<int>& ops, int op) {
  int n = 0;
  for (int o : ops) n += o == op ? 1 : 0;
  return n;
}

TEST(PclXlFlow, EmptyDocumentWritesNothing) {
  qv::testing::FakePrinterData pd;
  FlowJob job(&pd);
  CPdlPclXL xl;
  xl.SetPrintJob(&job);
  xl.EmitStartDoc(1);
  xl.EmitEndDoc(1);
  EXPECT_TRUE(job.bytes.empty());
}

TEST(PclXlFlow, SheetsSpanPageStartsUntilTheSheetEnds) {
  // Four page starts and ends, only the last page end ending the sheet: one page.
  const struct {
    int pages;
    DWORD lastOptions;
    // In the last case the options stay 0 through all three pages, so no page end closes the sheet
    // and the one EndPage has to come from EmitEndDoc.
    int begins;
  } cases[] = {{1, 1, 1}, {4, 1, 1}, {3, 0, 1}};
  for (const auto& c : cases) {
    qv::testing::FakePrinterData pd;
    FlowJob job(&pd);
    CPdlPclXL xl;
    xl.SetPrintJob(&job);
    xl.EmitStartDoc(1);
    for (int i = 0; i < c.pages; ++i) {
      // Set before the start call so that both calls of a page see the same options: four pages
      // run with 0, 0, 0, 1.
      job.options = i + 1 == c.pages ? c.lastOptions : 0;
      xl.EmitStartPage(1, i + 1, 0);
      xl.EmitEndPage(1, 0);
    }
    xl.EmitEndDoc(1);
    const auto ops = Ops(job.bytes);
    EXPECT_EQ(Count(ops, 0x41), 1) << c.pages;  // BeginSession
    EXPECT_EQ(Count(ops, 0x43), c.begins) << c.pages;  // BeginPage
    EXPECT_EQ(Count(ops, 0x44), 1) << c.pages;  // EndPage, at the sheet end or the document end
    EXPECT_EQ(Count(ops, 0x42), 1) << c.pages;  // EndSession
    // Counts page starts, not sheets: four starts on one sheet give 5.
    EXPECT_EQ(xl.PageNumber(), 1 + c.pages);
  }
}

TEST(PclXlFlow, EndPageInPhaseZeroDoesNothing) {
  qv::testing::FakePrinterData pd;
  FlowJob job(&pd);
  CPdlPclXL xl;
  xl.SetPrintJob(&job);
  xl.EmitStartDoc(1);
  xl.EmitStartPage(1, 1, 0);
  // Taken after the page start, so only bytes from the phase 0 call could change the size. The
  // job's options are 1 here, which would end the sheet in phase 1.
  const size_t before = job.bytes.size();
  xl.EmitEndPage(0, 0);
  EXPECT_EQ(job.bytes.size(), before);
}

TEST(PclXlFlow, MediaTypeNames) {
  BYTE base[256] = {};
  const struct {
    int code;
    DWORD bits202, bits210;
    const char* name;
  } cases[] = {{1, 0, 0, "Plain"},           {264, 0, 0, "Emvelope"},       {264, 1u << 6, 0, "Envelope"},
               {266, 0, 0, "Custom1"},       {273, 0, 0, "Custom8"},        {285, 0, 0, "Auto"},
               {287, 0, 0, "2nd Side"},      {999, 0, 0, "Auto"},           {999, 0, 1u << 27, "None"},
               {265, 0, 0, "Card Stock"}};
  for (const auto& c : cases) {
    // Copied bytewise because offsets 202 and 210 are not multiples of four. Both fields are
    // rewritten for each case, so no bits carry over from the previous one.
    std::memcpy(base + 202, &c.bits202, 4);
    std::memcpy(base + 210, &c.bits210, 4);
    EXPECT_STREQ(CPdlPclXL::GetMediaTypeName(c.code, base), c.name) << c.code;
  }
}

TEST(PclXlFlow, PassThroughWithAndWithoutLengthPrefix) {
  const struct {
    DWORD flags, count;
    // With the first flag two bytes of the chunk are dropped, so 10 leaves 8, and a chunk of 1 is
    // too short to write anything.
    size_t written;
  } cases[] = {{ESCAPE_FLAG_FIRST, 1, 0}, {ESCAPE_FLAG_FIRST, 10, 8}, {0, 10, 10}};
  for (const auto& c : cases) {
    CMemorySink sink;
    CPdlPclXL xl;
    xl.Printer()->SetSink(&sink);
    std::vector<BYTE> record(sizeof(DRAW_PASSTHROUGH) + 10);
    DRAW_PASSTHROUGH* p = reinterpret_cast<DRAW_PASSTHROUGH*>(record.data());
    p->dwFlags = c.flags;
    p->cbChunk = c.count;
    for (int i = 0; i < 10; ++i) record[sizeof(DRAW_PASSTHROUGH) + i] = static_cast<BYTE>(i);
    xl.EmitPassThrough(1, p);
    std::string err;
    const auto ops = pcl::ReadAllXl(sink.bytes(), &err);
    if (c.written == 0) {
      EXPECT_TRUE(sink.bytes().empty());
      continue;
    }
    ASSERT_EQ(ops.size(), 1u);
    ASSERT_EQ(ops[0].data.size(), c.written);
    // Each payload byte holds its own index, so the first byte written equals the number skipped:
    // 10 - 8 = 2 with the prefix, 0 without.
    EXPECT_EQ(ops[0].data[0], c.count - c.written);  // the first byte after any prefix
  }
}

// The job's device pixel 0,0 is the printable area's corner: the page's origin is the printable
// offset of the sheet orientation in the job options, an offset one or two pixels short of a
// sixth of an inch taken as that sixth.
TEST(PclXlFlow, PageOriginIsThePrintableOffset) {
  class OffsetData : public qv::testing::FakePrinterData {
   public:
    bool GetPrintableOffset(LONG* px, LONG* py, SHORT orientation) override {
      asked = orientation;
      *px = x, *py = y;
      return true;
    }
    LONG x = 0, y = 0;
    // Starts at -1 because 0 is an orientation the cases expect; a call that never came would
    // otherwise pass.
    SHORT asked = -1;
  };
  const struct {
    LONG x, y;
    short dpi;
    DWORD orientationBits;  // bits 4-7 of the job options
    // A sixth of an inch is dpi / 6 pixels: 100 at 600, 50 at 300, 200 at 1200. At 1200 dpi 197 is
    // three short and stays.
    int64_t originX, originY;
    const char* why;
  } cases[] = {
      {99, 97, 600, 0, 100, 97, "600 dpi: 99 is 4.2 mm rounded down, raised to a sixth of an inch; 97 stays"},
      {98, 101, 600, 0, 100, 101, "98 too; above the sixth stays"},
      {49, 50, 300, 0, 50, 50, "300 dpi: 49 becomes 50"},
      {197, 199, 1200, 0, 197, 200, "1200 dpi: 197 stays, 199 becomes 200"},
      {118, 118, 600, 2u << 4, 118, 118, "a landscape sheet's offset, asked for with its orientation"},
  };
  for (const auto& c : cases) {
    OffsetData pd;
    pd.x = c.x, pd.y = c.y;
    pd.devMode()->dmPrintQuality = c.dpi;
    pd.devMode()->dmYResolution = c.dpi;
    FlowJob job(&pd);
    // Bit 0 stays set so the page end closes the sheet; the landscape case gives 1 | 32 = 33, and
    // shifting its bits back by 4 gives orientation 2.
    job.options = 1 | c.orientationBits;
    CPdlPclXL xl;
    xl.SetPrintJob(&job);
    xl.EmitStartDoc(1);
    xl.EmitStartPage(1, 1, 0);
    xl.EmitEndPage(1, 0);
    xl.EmitEndDoc(1);
    const std::string text(job.bytes.begin(), job.bytes.end());
    const size_t at = text.find(") HP-PCL XL");
    ASSERT_NE(at, std::string::npos) << c.why;
    const std::vector<BYTE> body(job.bytes.begin() + static_cast<long>(text.find('\n', at) + 1), job.bytes.end());
    std::string err;
    const pcl::XlOperator* origin = nullptr;
    // Kept in a named variable because origin points into it until the end of the loop body.
    const auto ops = pcl::ReadAllXl(body, &err);
    for (const auto& op : ops) {
      if (op.op == 0x75) origin = &op;  // SetPageOrigin
    }
    ASSERT_NE(origin, nullptr) << c.why;
    const pcl::XlAttribute* a = origin->Find(0x2A);  // PageOrigin
    ASSERT_NE(a, nullptr) << c.why;
    EXPECT_EQ(a->value.ints, (std::vector<int64_t>{c.originX, c.originY})) << c.why;
    EXPECT_EQ(pd.asked, static_cast<SHORT>(c.orientationBits >> 4)) << c.why;
  }
}

TEST(PclXlFlow, FreshObject) {
  CPdlPclXL xl;
  EXPECT_FALSE(xl.IsColorPage());
  EXPECT_EQ(xl.GetIndex(), 0);
  EXPECT_EQ(xl.DownloadVpdlFont(1, nullptr), 0);
  EXPECT_EQ(xl.PageState(), 7u << PS_COVER_SOURCE_SHIFT);
  EXPECT_EQ(xl.ColorMode(), 1);
  EXPECT_EQ(xl.GetLanguageCode(), 0);
}

}  // namespace
