// The job's 8 KB output buffer, its straight-through writes and the capture store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/PrintJob.h"
#include "platform/errors.h"

namespace {

struct Recorder {
  std::vector<DWORD> writes;  // sizes of the blocks that reached the printer
  bool fail = false;
  CPrintJob::PrinterWriter Writer() {
    return [this](const void*, DWORD cb) -> BOOL {
      if (fail) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
      }
      writes.push_back(cb);
      return TRUE;
    };
  }
};

std::vector<BYTE> Bytes(DWORD n, BYTE v = 0x5A) { return std::vector<BYTE>(n, v); }

// The cases of the job's buffering rule: a block that still fits is buffered whatever its
// size; reaching 8192 flushes first; then a block of 4096 or more goes straight through.
TEST(PrintJobBuffer, BufferingRule) {
  struct Case {
    DWORD buffered, write;
    std::vector<DWORD> printed;  // blocks at the printer after the write
    DWORD left;                  // bytes buffered afterwards
    const char* why;
  } cases[] = {
      {8100, 100, {8100}, 100, "8200 reaches 8192: flush, then buffer the 100"},
      {0, 5000, {}, 5000, "fits into the empty buffer, so it is buffered"},
      {5000, 4096, {5000, 4096}, 0, "does not fit and is 4096: flush, then straight through"},
      {5000, 4095, {5000}, 4095, "does not fit but below 4096: flush, then buffer"},
      {0, 8192, {8192}, 0, "a full buffer's worth goes straight through; the flush finds nothing"},
      {3000, 0, {}, 3000, "a write of 0 bytes changes nothing"},
      {0, 8191, {}, 8191, "one byte short of full is still buffered"},
  };
  for (const auto& c : cases) {
    Recorder rec;
    CPrintJob job(nullptr, 2, nullptr);
    job.SetPrinterWriter(rec.Writer());
    if (c.buffered) {
      ASSERT_TRUE(job.WritePrinterData(Bytes(c.buffered).data(), c.buffered));
    }
    EXPECT_TRUE(job.WritePrinterData(Bytes(c.write).data(), c.write)) << c.why;
    EXPECT_EQ(rec.writes, c.printed) << c.why;
    EXPECT_EQ(job.GetBufferedCount(), c.left) << c.why;
  }
}

TEST(PrintJobBuffer, SuppressedOutputIsDroppedButEarlierBytesStillFlush) {
  Recorder rec;
  CPrintJob job(nullptr, 2, nullptr);
  job.SetPrinterWriter(rec.Writer());
  ASSERT_TRUE(job.WritePrinterData(Bytes(10).data(), 10));
  job.SetOutputSuppressed(1);
  EXPECT_TRUE(job.WritePrinterData(Bytes(9000).data(), 9000));
  EXPECT_EQ(job.GetBufferedCount(), 10u);
  EXPECT_TRUE(job.FlushPrinterData());
  EXPECT_EQ(rec.writes, std::vector<DWORD>{10});
}

// A failed write fails the job: the bytes are not reported as written, the error reaches the
// caller, and nothing written later can leave a hole in the printer's stream.
TEST(PrintJobBuffer, FailedWriteFailsTheJob) {
  Recorder rec;
  CPrintJob job(nullptr, 2, nullptr);
  job.SetPrinterWriter(rec.Writer());
  ASSERT_TRUE(job.WritePrinterData(Bytes(100).data(), 100));
  rec.fail = true;
  SetLastError(0);
  EXPECT_FALSE(job.FlushPrinterData());
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  EXPECT_TRUE(job.HasOutputFailed());
  EXPECT_EQ(job.GetBufferedCount(), 100u) << "the unwritten bytes are not thrown away as written";
  rec.fail = false;
  EXPECT_FALSE(job.WritePrinterData(Bytes(5).data(), 5));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  EXPECT_FALSE(job.FlushPrinterData());
  EXPECT_TRUE(rec.writes.empty());
}

TEST(PrintJobBuffer, FailedStraightThroughWriteIsReported) {
  Recorder rec;
  CPrintJob job(nullptr, 2, nullptr);
  job.SetPrinterWriter(rec.Writer());
  rec.fail = true;
  EXPECT_FALSE(job.WritePrinterData(Bytes(9000).data(), 9000));
  EXPECT_TRUE(job.HasOutputFailed());
}

TEST(PrintJobBuffer, JobStartDocRunsOnce) {
  CPrintJob job(nullptr, 2, nullptr);
  job.JobStartDoc(false);
  job.JobStartPage(1, 0);
  job.JobStartDoc(false);
  EXPECT_EQ(job.GetJobValue1(), 1) << "the second JobStartDoc did not restart the page count";
  job.JobEndDoc();
  EXPECT_FALSE(job.GetState() & PRINTJOB_STATE_DOC_STARTED);
}

TEST(PrintJobBuffer, JobOptionsAndTransformAtCreation) {
  CPrintJob job(nullptr, 2, nullptr);
  EXPECT_EQ(*job.GetJobOptions(), 0x13u);
  EXPECT_EQ(job.GetPageTransform()->eScale, 1.0f);
  EXPECT_FALSE(job.IsPageTransformed());
  EXPECT_EQ(job.GetJobWord(), 0);
  EXPECT_EQ(job.GetPreviewPipe(), nullptr);
}

}  // namespace
