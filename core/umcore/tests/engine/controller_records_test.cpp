// The record walk of the job controller over journal buffers: records split across buffers,
// the START_DOC record in pieces, unknown and broken records.
#include "controller_support.h"

namespace ctltest {
namespace {

using W = JournalWriter;

class RecordWalkTest : public ControllerTest {};

// A text call whose record is split at every one of several buffer sizes plays exactly as the
// unsplit record: the reassembly gathers its pieces.
TEST_F(RecordWalkTest, RecordsSplitAcrossBuffersPlayOnce) {
  W::Text t;
  t.text = u"Hello";
  t.positions = {{100, 50}, {110, 50}, {120, 50}, {130, 50}, {140, 50}};
  t.box = RECT{100, 40, 150, 55};
  const std::vector<W::Bytes> page = {W::Font(7, u"Arial"), [&] { t.font = 7; return W::TextOut(t); }(),
                                      W::Paint(RECT{0, 0, 10, 10}, 0x0000FF)};
  for (size_t size : {size_t{64}, size_t{100}, size_t{156}, size_t{4096}}) {
    SCOPED_TRACE(size);
    CApiPrintJob* job = StartDocument();
    ASSERT_NE(job, nullptr);
    driver_->DrvSplStartPage(job);
    Write(job, page, size);
    ASSERT_NE(job_, nullptr);
    const auto& log = job_->log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "TextOut"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "PatBlt"), 1);
    EXPECT_EQ(job_->firstGlyph.x, 100);
    driver_->DrvSplEndPage(job);
    driver_->DrvSplEndDoc(job);
    EXPECT_EQ(driver_->GetJobCount(), 0);
  }
}

// A START_DOC record that arrives in two buffers is played when its last part arrives.
TEST_F(RecordWalkTest, StartDocInTwoBuffersIsPlayedOnItsLastPart) {
  CApiPrintJob* job = driver_->DrvSplStartDoc(PrinterHandle(), 1);
  ASSERT_NE(job, nullptr);
  const W::Bytes rec = StartDocRecord(u"Split name");
  const size_t half = 300;
  DWORD written = 0;
  driver_->DrvSplWritePrinter(job, rec.data(), static_cast<DWORD>(half), &written);
  EXPECT_TRUE(job_->documentName.empty());
  EXPECT_FALSE(job_->docStarted);
  driver_->DrvSplWritePrinter(job, rec.data() + half, static_cast<DWORD>(rec.size() - half), &written);
  EXPECT_EQ(job_->documentName, u"Split name");
  EXPECT_TRUE(job_->docStarted);
  driver_->DrvSplEndDoc(job);
}

// A bits record of 300,000 bytes over three buffers fills its bitmap piece by piece; the rows
// after it still play.
TEST_F(RecordWalkTest, BitmapRowsStreamOverThreeBuffers) {
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  driver_->DrvSplStartPage(job);
  // 250 x 300 at 32 bits: 1000-byte rows, 300,000 bytes.
  W::Bytes rows(300000);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<BYTE>(i * 7);
  Write(job, {W::Bitmap(3, 250, 300, 6), W::Bits(3, rows), W::BitBlt(RECT{0, 0, 250, 300}, JOURNAL_BRUSH_NONE,
                                                                      0xCCCC, 3)},
        JOURNAL_BUFFER_SIZE);
  ASSERT_EQ(std::count(job_->log.begin(), job_->log.end(), "BitBlt"), 1);
  ASSERT_NE(job_->lastBitBlt.pSource, nullptr);
  const BYTE* bits = static_cast<const BYTE*>(job_->lastBitBlt.pSource->GetBits());
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(std::memcmp(bits, rows.data(), rows.size()), 0);
  EXPECT_EQ(job_->lastBitBlt.dwRop, ROP_SRCCOPY);  // 0xCC with the low word 0x0020
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

// Unknown record types are skipped by their size; a buffer that does not start with a record
// header ends the walk with a failure and plays nothing of it.
TEST_F(RecordWalkTest, UnknownTypesAreSkippedAndMissingTagsFail) {
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  driver_->DrvSplStartPage(job);
  const W::Bytes unknown = W::Record(17, 0, W::Bytes(30, 0xAB));
  const W::Bytes paint = W::Paint(RECT{1, 2, 3, 4}, 0);
  std::vector<W::Bytes> buffers = W::Frame({unknown, paint});
  ASSERT_EQ(buffers.size(), 1u);
  DWORD written = 0;
  EXPECT_TRUE(driver_->DrvSplWritePrinter(job, buffers[0].data(), static_cast<DWORD>(buffers[0].size()), &written));
  EXPECT_EQ(std::count(job_->log.begin(), job_->log.end(), "PatBlt"), 1);

  W::Bytes garbage(64, 0x55);
  EXPECT_FALSE(driver_->DrvSplWritePrinter(job, garbage.data(), static_cast<DWORD>(garbage.size()), &written));
  EXPECT_EQ(std::count(job_->log.begin(), job_->log.end(), "PatBlt"), 1);
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

// The escape record reaches the job from its flag word on, chunk included.
TEST_F(RecordWalkTest, EscapeReachesThePassThroughDispatch) {
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  driver_->DrvSplStartPage(job);
  Write(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "@PJL COMMENT")});
  EXPECT_NE(std::find(job_->log.begin(), job_->log.end(), "PassThrough @PJL COMMENT"), job_->log.end());
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

// Calls for a job the controller does not know fail; DrvGetGlyphMode recognises the word
// processor's document names in any case.
TEST_F(RecordWalkTest, UnknownJobsFailAndGlyphModeByName) {
  ControllerJob stranger(pd_.get());
  DWORD written = 0;
  BYTE b[16] = {};
  EXPECT_FALSE(driver_->DrvSplWritePrinter(&stranger, b, sizeof b, &written));
  EXPECT_FALSE(driver_->DrvSplStartPage(&stranger));
  EXPECT_FALSE(driver_->DrvSplEndPage(&stranger));

  struct Case {
    std::u16string name;
    bool word;
  } cases[] = {
      {u"Microsoft Word - Report.doc", true},  // the name the word processor gives
      {u"MICROSOFT WORD", true},               // any mix of cases
      {u"Microsoft Excel - Sheet", false},
      {u"Word", false},
  };
  for (const auto& c : cases) {
    CApiPrintJob* job = StartDocument(c.name);
    ASSERT_NE(job, nullptr);
    // The fake keeps the name the START_DOC player hands it.
    std::memset(const_cast<WCHAR*>(job->GetDocumentName()), 0, 128 * 2);
    std::memcpy(const_cast<WCHAR*>(job->GetDocumentName()), c.name.data(), c.name.size() * 2);
    EXPECT_EQ(driver_->DrvGetGlyphMode(job), c.word) << qv::Utf8FromU16(c.name);
    driver_->DrvSplEndDoc(job);
  }
}

}  // namespace
}  // namespace ctltest
