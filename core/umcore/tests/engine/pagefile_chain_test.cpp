// The page file of a recorded document: the index chain, the gap rules and what a failed
// write does to the job.
#include "controller_support.h"
#include "pagefile/PageFileFormat.h"
#include "pagefile/PageFileIo.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/msgbox.h"

namespace ctltest {
namespace {

using W = JournalWriter;
using namespace qv::pagefile;

class PageFileTest : public ControllerTest {
 protected:
  // Recording is chosen by the print preview (the output order may change).
  void SetUp() override {
    ControllerTest::SetUp();
    Main()->printPreview = 1;
  }

  // Three pages; two escapes between pages 1 and 2 (objects arrive there too).
  CApiPrintJob* RecordThreePages() {
    CApiPrintJob* job = StartDocument();
    if (!job) return nullptr;
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page1")});
    Write(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "between1-2")});
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page2")});
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page3")});
    return job;
  }

  struct Item {
    LONGLONG at;
    bool index;
    PAGE_INDEX_RECORD rec;
    PAGE_FILE_COMMAND cmd;
  };
  // Reads the page file as a reader of the format would: index records where the chain
  // says, commands in between. Leaves the file position at the end.
  std::vector<Item> ReadFile(JOB_PLAY_STATE* s) {
    std::vector<Item> items;
    HANDLE h = s->hPageFile;
    LONGLONG end = 0;
    EXPECT_TRUE(SeekEnd(h, &end));
    LONGLONG pos = 0;
    LONGLONG nextIndex = 0;
    while (pos < end) {
      Item it{pos, pos == nextIndex, {}, {}};
      if (it.index) {
        EXPECT_TRUE(ReadIndexAt(h, pos, &it.rec));
        nextIndex = NextOffset(it.rec);
        pos += sizeof(PAGE_INDEX_RECORD);
      } else {
        EXPECT_TRUE(Seek(h, pos));
        EXPECT_TRUE(ReadExact(h, &it.cmd, sizeof it.cmd));
        pos += sizeof(PAGE_FILE_COMMAND) + it.cmd.cbPayload;
      }
      items.push_back(it);
      if (it.index && nextIndex == 0) nextIndex = -1;
    }
    Seek(h, end);
    return items;
  }
};

// The chain and the gap flags as the writer keeps them while pages are recorded.
TEST_F(PageFileTest, IndexChainAndGapFlags) {
  CApiPrintJob* job = RecordThreePages();
  ASSERT_NE(job, nullptr);
  JOB_PLAY_STATE* s = driver_->FindPlayState(job);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->bBuffering);
  EXPECT_EQ(s->dwPageCount, 3u);
  const std::vector<Item> items = ReadFile(s);

  // Expected sequence (worked out from the writer's rules by hand).
  struct Expect {
    bool index;
    DWORD pageOrCommand;
  } expect[] = {
      {true, 0}, {false, PAGE_CMD_START_DOC},                                  // leading record, START_DOC
      {true, 1}, {false, PAGE_CMD_START_PAGE}, {false, PAGE_CMD_JOURNAL}, {false, PAGE_CMD_END_PAGE},
      {false, PAGE_CMD_JOURNAL},                                               // between pages 1 and 2
      {true, 2}, {false, PAGE_CMD_START_PAGE}, {false, PAGE_CMD_JOURNAL}, {false, PAGE_CMD_END_PAGE},
      {true, 3}, {false, PAGE_CMD_START_PAGE}, {false, PAGE_CMD_JOURNAL}, {false, PAGE_CMD_END_PAGE},
  };
  ASSERT_EQ(items.size(), std::size(expect));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].index, expect[i].index);
    EXPECT_EQ(items[i].index ? items[i].rec.dwPage : items[i].cmd.dwCommand, expect[i].pageOrCommand);
  }
  const PAGE_INDEX_RECORD& leading = items[0].rec;
  const PAGE_INDEX_RECORD& p1 = items[2].rec;
  const PAGE_INDEX_RECORD& p2 = items[7].rec;
  const PAGE_INDEX_RECORD& p3 = items[11].rec;
  EXPECT_EQ(leading.dwFlags, PAGE_INDEX_GAP);
  EXPECT_EQ(EndOffset(leading), 0);
  // End of a page: right behind its end-of-page command.
  EXPECT_EQ(EndOffset(p1), items[6].at);
  EXPECT_EQ(EndOffset(p2), items[11].at);
  EXPECT_EQ(EndOffset(p3), items.back().at + static_cast<LONGLONG>(sizeof(PAGE_FILE_COMMAND)));
  // Previous ends and gaps: page 1 follows the leading record (end 0, so always a gap); page
  // 2 follows a journal buffer between the pages; page 3 follows page 2 directly.
  EXPECT_EQ(PrevEndOffset(p1), 0);
  EXPECT_EQ(p1.dwFlags, PAGE_INDEX_GAP);
  EXPECT_EQ(PrevEndOffset(p2), EndOffset(p1));
  EXPECT_EQ(p2.dwFlags, PAGE_INDEX_GAP);
  EXPECT_EQ(PrevEndOffset(p3), EndOffset(p2));
  EXPECT_EQ(p3.dwFlags, 0u);
  EXPECT_EQ(NextOffset(p3), 0);  // closed only at the end of the document
  driver_->DrvSplEndDoc(job);
}

// Records between pages are played before the nearest page at or after them that has a gap,
// and again for later pages without a gap of their own, so that a page replayed alone finds
// its objects; never before page 1. Their escapes go out only with the page whose gap they are.
TEST_F(PageFileTest, GapRulesOnReplay) {
  struct Case {
    LONG entry;
    bool clipFound;
    std::vector<std::string> escapes;
    const char* why;
  } cases[] = {
      {0, false, {"page1"}, "page 1: nothing between pages lies in front of it"},
      {1, true, {"between1-2", "page2"}, "page 2 has its own gap"},
      {2, true, {"page3"}, "page 3 has no gap: page 2's gap restores the clip, its escape is not resent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CApiPrintJob* job = StartDocument();
    ASSERT_NE(job, nullptr);
    const RECT r{10, 10, 20, 20};
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page1"), W::Paint(r, 0, 77)});
    Write(job, {W::Clip(77, RECT{0, 0, 500, 500}), W::Escape(ESCAPE_FLAG_PASSTHROUGH, "between1-2")});
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page2"), W::Paint(r, 0, 77)});
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page3"), W::Paint(r, 0, 77)});
    JOB_PLAY_STATE* s = driver_->FindPlayState(job);
    ASSERT_TRUE(driver_->CloseIndexChain(s));
    s->bBuffering = 0;
    ASSERT_TRUE(driver_->BuildPageOrder(job));
    job_->log.clear();
    driver_->PlayPage(c.entry, job);
    std::vector<std::string> played;
    for (const auto& l : job_->log) {
      if (l.rfind("PassThrough ", 0) == 0) played.push_back(l.substr(12));
    }
    EXPECT_EQ(played, c.escapes);
    EXPECT_EQ(std::count(job_->log.begin(), job_->log.end(), "PatBlt"), 1);
    EXPECT_EQ(job_->lastPatBlt.pClip != nullptr, c.clipFound);
    driver_->DrvSplAbort(job);
    EXPECT_EQ(driver_->GetJobCount(), 0);
  }
}

// A document without pages holds only the leading record, the START_DOC command and its
// buffers; its replay plays nothing and the order cannot be built.
TEST_F(PageFileTest, DocumentWithoutPages) {
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  JOB_PLAY_STATE* s = driver_->FindPlayState(job);
  ASSERT_NE(s, nullptr);
  const auto items = ReadFile(s);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].index);
  EXPECT_EQ(items[1].cmd.dwCommand, PAGE_CMD_START_DOC);
  EXPECT_FALSE(driver_->BuildPageOrder(job));
  driver_->DrvSplEndDoc(job);
  EXPECT_EQ(driver_->GetJobCount(), 0);
}

// A page-file write that fails loses the recording: the job is not printed with pages
// missing, but ends with the buffering error and is aborted.
TEST_F(PageFileTest, FailedWriteFailsTheJobWithAMessage) {
  qv::platform::ClearShownMessageBoxes();
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page1")});
  JOB_PLAY_STATE* s = driver_->FindPlayState(job);
  ASSERT_NE(s, nullptr);
  // Swap the page file for a handle that cannot be written.
  HANDLE made = CreateFileW(u"C:\\readonly.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  HANDLE ro = CreateFileW(u"C:\\readonly.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(ro, INVALID_HANDLE_VALUE);
  CloseHandle(s->hPageFile);
  s->hPageFile = ro;
  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page2")});
  EXPECT_TRUE(s->bFailed);
  EXPECT_TRUE(s->bPagesLost);
  EXPECT_EQ(s->hPageFile, nullptr);
  const size_t logBefore = job_->log.size();
  driver_->DrvSplEndDoc(job);
  EXPECT_EQ(driver_->GetJobCount(), 0);
  // Nothing of the recording was played.
  for (size_t i = logBefore; i < deletedLog_.size(); ++i) EXPECT_EQ(deletedLog_[i].rfind("PassThrough", 0), std::string::npos);
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type & 0x10u, 0x10u);  // MB_ICONERROR
  EXPECT_EQ(boxes[0].type & (0x40000u | 0x10000u), 0x50000u);
}

// With a page limit of N, the (N+1)-th start of page replays the N recorded pages at once and
// the rest of the document is played directly, captured for the copies.
TEST_F(PageFileTest, PageLimitSplitsTheRecording) {
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  JOB_PLAY_STATE* s = driver_->FindPlayState(job);
  s->nPageLimit = 2;
  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "p1")});
  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "p2")});
  EXPECT_EQ(std::count(job_->log.begin(), job_->log.end(), "PassThrough p1"), 0);
  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "p3")});
  EXPECT_FALSE(s->bBuffering);
  EXPECT_TRUE(s->bCaptureFile);
  EXPECT_EQ(s->hPageFile, nullptr);
  std::vector<std::string> order;
  for (const auto& l : job_->log) {
    if (l.rfind("PassThrough ", 0) == 0 || l.rfind("JobStartPage", 0) == 0) order.push_back(l);
  }
  const std::vector<std::string> expected = {"JobStartPage 0 0", "PassThrough p1", "JobStartPage 0 0",
                                             "PassThrough p2", "JobStartPage 0 0", "PassThrough p3"};
  EXPECT_EQ(order, expected);
  driver_->DrvSplEndDoc(job);
}

}  // namespace
}  // namespace ctltest
