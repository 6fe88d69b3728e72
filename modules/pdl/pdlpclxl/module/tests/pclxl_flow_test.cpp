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

class FlowJob : public qv::testing::PrintJobStubs {
 public:
  explicit FlowJob(CApiPrinterData* pd) : m_pd(pd) {}
  CApiPrinterData* GetPrinterData() override { return m_pd; }
  BOOL WritePrinterData(const void* p, DWORD cb) override {
    const BYTE* b = static_cast<const BYTE*>(p);
    bytes.insert(bytes.end(), b, b + cb);
    return TRUE;
  }
  BOOL FlushPrinterData() override { return TRUE; }
  DWORD* GetJobOptions() override { return &options; }
  PAGE_INFO_PAIR* GetPageList() override { return nullptr; }
  std::vector<BYTE> bytes;
  DWORD options = 1;

 private:
  CApiPrinterData* m_pd;
};

std::vector<int> Ops(const std::vector<BYTE>& bytes) {
  // From the stream header line on.
  static const char kHeader[] = ") HP-PCL XL";
  std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find(kHeader);
  if (at == std::string::npos) return {};
  const size_t nl = text.find('\n', at);
  std::vector<BYTE> body(bytes.begin() + static_cast<long>(nl + 1), bytes.end());
  std::string err;
  std::vector<int> ops;
  for (const auto& op : pcl::ReadAllXl(body, &err)) ops.push_back(op.op);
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
    int begins;
  } cases[] = {{1, 1, 1}, {4, 1, 1}, {3, 0, 1}};
  for (const auto& c : cases) {
    qv::testing::FakePrinterData pd;
    FlowJob job(&pd);
    CPdlPclXL xl;
    xl.SetPrintJob(&job);
    xl.EmitStartDoc(1);
    for (int i = 0; i < c.pages; ++i) {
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
    std::memcpy(base + 202, &c.bits202, 4);
    std::memcpy(base + 210, &c.bits210, 4);
    EXPECT_STREQ(CPdlPclXL::GetMediaTypeName(c.code, base), c.name) << c.code;
  }
}

TEST(PclXlFlow, PassThroughWithAndWithoutLengthPrefix) {
  const struct {
    DWORD flags, count;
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
    EXPECT_EQ(ops[0].data[0], c.count - c.written);  // the first byte after any prefix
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
