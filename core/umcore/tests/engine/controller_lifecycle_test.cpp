// The job controller's jobs and play states: registration at the start of a document, a
// device reset in the middle of a document, closing and aborting.
#include "controller_support.h"

namespace ctltest {
namespace {

using W = JournalWriter;

class LifecycleTest : public ControllerTest {};

// A document started on one controller, reset onto a new one and ended there keeps its job,
// play state and recorded pages; the old controller's other jobs go at the reset.
TEST_F(LifecycleTest, ResetPdevMovesTheJob) {
  Main()->printPreview = 1;  // recorded
  CApiPrintJob* other = StartDocument(u"Other");
  ASSERT_NE(other, nullptr);
  CApiPrintJob* job = StartDocument(u"Moved");
  ASSERT_NE(job, nullptr);
  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "before reset")});
  ASSERT_EQ(driver_->GetJobCount(), 2);
  JOB_PLAY_STATE* state = driver_->FindPlayState(job);

  auto fresh = std::make_unique<CUserDriver>();
  ASSERT_TRUE(fresh->ResetPDEV(job, driver_.get()));
  EXPECT_EQ(driver_->GetJobCount(), 0);
  EXPECT_EQ(fresh->GetJobCount(), 1);
  EXPECT_EQ(fresh->FindPlayState(job), state);
  EXPECT_TRUE(fresh->IsDocumentActive());
  EXPECT_FALSE(fresh->ResetPDEV(nullptr, driver_.get()));

  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "never here")});  // old controller: unknown job
  fresh->DrvSplStartPage(job);
  DWORD written = 0;
  for (const auto& piece : W::Frame({W::Escape(ESCAPE_FLAG_PASSTHROUGH, "after reset")})) {
    fresh->DrvSplWritePrinter(job, piece.data(), static_cast<DWORD>(piece.size()), &written);
  }
  fresh->DrvSplEndPage(job);
  EXPECT_EQ(state->dwPageCount, 2u);
  // Closing plays the recording (the end of a document would ask the preview first).
  fresh->DrvSplClose(job);
  EXPECT_EQ(fresh->GetJobCount(), 0);
  std::vector<std::string> escapes;
  for (const auto& l : deletedLog_) {
    if (l.rfind("PassThrough ", 0) == 0) escapes.push_back(l.substr(12));
  }
  EXPECT_EQ(escapes, (std::vector<std::string>{"before reset", "after reset"}));
}

// The mailbox pair the mailbox dialog leaves goes once a page is printed at once; a page
// recorded for later keeps it for the page that prints.
TEST_F(LifecycleTest, MailboxPairIsDeletedAfterAPagePrintedAtOnce) {
  for (const bool recorded : {false, true}) {
    Main()->printPreview = recorded ? 1 : 0;
    CApiPrintJob* job = StartDocument();
    ASSERT_NE(job, nullptr);
    auto* fake = dynamic_cast<ControllerJob*>(job);
    ASSERT_NE(fake, nullptr);
    fake->deletedUserValues.clear();
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page")});
    const std::vector<std::string> expected =
        recorded ? std::vector<std::string>{} : std::vector<std::string>{"QvVMBisSelected", "QvVMBEntry"};
    EXPECT_EQ(fake->deletedUserValues, expected) << (recorded ? "recorded" : "printed at once");
    driver_->DrvSplAbort(job);
  }
}

// The box pair goes at its first take and the mailbox pair at the first page end played, so
// the later pages of a job, recorded or replayed, ask the store for neither again.
TEST_F(LifecycleTest, HandOverIsAskedForUntilItIsUsedUp) {
  const std::vector<std::string> box = {"QvBoxPassword", "QvBoxNumber"};
  const std::vector<std::string> mailbox = {"QvVMBisSelected", "QvVMBEntry"};
  const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    bool recorded;
    std::vector<std::string> reads;  // over three pages and, recorded, their replay
    const char* why;
  } cases[] = {
      {false, join({box, mailbox}), "printed at once: the first page takes and deletes everything"},
      {true, join({box, mailbox, mailbox, mailbox, mailbox}),
       "recorded: the mailbox pair stays until the replay's first page end deletes it"},
  };
  for (const auto& c : cases) {
    Main()->printPreview = c.recorded ? 1 : 0;
    CApiPrintJob* job = StartDocument();
    ASSERT_NE(job, nullptr);
    auto* fake = dynamic_cast<ControllerJob*>(job);
    ASSERT_NE(fake, nullptr);
    fake->deletedUserValues.clear();
    fake->userValueReads.clear();
    std::vector<std::string> reads, deleted;
    fake->onDelete = [&reads, &deleted, earlier = fake->onDelete](ControllerJob* j) {
      reads = j->userValueReads;
      deleted = j->deletedUserValues;
      if (earlier) earlier(j);
    };
    for (int p = 0; p < 3; ++p) Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page")});
    // Closing replays what was recorded; a job printed at once has nothing to replay.
    driver_->DrvSplClose(job);
    EXPECT_EQ(reads, c.reads) << c.why;
    EXPECT_EQ(deleted, mailbox) << c.why;
  }
}

// Without the model's base features the job is made but not registered: every later call
// fails, and the end of the document deletes it.
TEST_F(LifecycleTest, JobWithoutBaseFeaturesIsNotRegistered) {
  struct NoBase : ControllerPrinterData {
    BYTE* GetBaseFeatures() override { return nullptr; }
  };
  auto noBase = std::make_unique<NoBase>();
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  noBase->SetSetupBlock(setup);
  pd_.reset(noBase.release());
  CApiPrintJob* job = driver_->DrvSplStartDoc(PrinterHandle(), 1);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(driver_->GetJobCount(), 0);
  EXPECT_FALSE(driver_->DrvSplStartPage(job));
  EXPECT_FALSE(driver_->DrvSplEndPage(job));
  driver_->DrvSplEndDoc(job);  // deletes it
  EXPECT_EQ(job_, nullptr);
}

// Closing a recorded job plays what was recorded and releases it; aborting releases it
// without playing.
TEST_F(LifecycleTest, CloseAndAbort) {
  Main()->printPreview = 1;
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "closed")});
  EXPECT_EQ(driver_->DrvSplClose(job), 0);
  EXPECT_EQ(driver_->GetJobCount(), 0);
  EXPECT_NE(std::find(deletedLog_.begin(), deletedLog_.end(), "PassThrough closed"), deletedLog_.end());

  job = StartDocument();
  ASSERT_NE(job, nullptr);
  Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "aborted")});
  driver_->DrvSplAbort(job);
  EXPECT_EQ(driver_->GetJobCount(), 0);
  EXPECT_EQ(std::find(deletedLog_.begin(), deletedLog_.end(), "PassThrough aborted"), deletedLog_.end());
}

// Text conversion with the controller's code page: on a Western system (1252) narrowing keeps
// the low byte of each character.
TEST_F(LifecycleTest, NarrowingOnAWesternSystem) {
  EXPECT_EQ(driver_->GetCodePage(), 0u);
  char out[8];
  driver_->ToNarrow(out, sizeof out, u"A\u00e9\u0141xyz12345", false);
  EXPECT_STREQ(out, "A\xe9\x41xyz1");  // cut to the field; U+0141 keeps its low byte 0x41
  WCHAR wide[8];
  driver_->ToWide(wide, 8, "A\xe9", false);
  EXPECT_EQ(std::u16string(wide), u"A\u00e9");
}

}  // namespace
}  // namespace ctltest
