// The document and page calls on a real device object: what reaches the job controller and in
// which order, the per-page object cache, and the per-document clip ids.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CNtKernel.h"
#include "controller/CUserDriver.h"
#include "device_fixture.h"
#include "journal/Journal.h"
#include "journal/JournalReader.h"
#include "journal/PassThrough.h"
#include "journal_fixture.h"
#include "platform/ddi_build.h"
#include "platform/errors.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace devicetest {
namespace {

using qv::journal_test::CPieceSink;
using qv::journal_test::Dump;
using qv::journal_test::OfType;

class JournalDocumentTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::vector<BYTE> image = BuildModel(ModelSpec{});
    image.erase(image.begin(), image.begin() + MODEL_FILE_HEADER_SIZE);
    data_.SetModelImage(image);
    PRINTER_SETUP_BLOCK setup{};
    setup.dwSize = PRINTER_SETUP_SIZE;
    setup.dwVersion = PRINTER_SETUP_VERSION;
    data_.SetSetupBlock(setup);
    Install(ModelSpec{}, Setup(0, SetupCaps()));
    dm_ = std::make_unique<qv::testing::DevModeBuffer>(MakeDevMode(JobSpec{}));
    dev_ = Enable(*dm_);
    ASSERT_TRUE(dev_);
    surface_.dhpdev = dev_->AsPdev();
    surface_.iType = STYPE_DEVICE;
    surface_.sizlBitmap = SIZEL{4800, 6800};
    ASSERT_NE(dev_->GetJournal(), nullptr);
    dev_->GetJournal()->SetCapture(&capture_);
  }
  virtual DWORD SetupCaps() const { return 0; }
  void UseFakeJobs(bool give = true) {
    dev_->GetUserDriver()->SetJobFactory([this, give](const JOB_IDENTITY&) -> CApiPrintJob* {
      return give ? new qv::testing::FakePrintJob(&data_) : nullptr;
    });
  }
  std::vector<JOURNAL_READ_RECORD> Captured() {
    CJournalReader reader;
    for (const auto& p : capture_.pieces) reader.AddPiece(p.data(), p.size());
    EXPECT_TRUE(reader.Finish());
    return reader.Records();
  }
  // A two-rectangle clip (complex) with the given iUniq.
  qv::ddi::Ptr<CLIPOBJ> Clip(ULONG uniq) {
    const RECTL rects[] = {{0, 0, 100, 100}, {200, 0, 300, 100}};
    auto c = qv::ddi::MakeClip(rects);
    c->iUniq = uniq;
    return c;
  }
  BOOL Paint(CLIPOBJ* clip) {
    auto brush = qv::ddi::MakeSolidBrush(0x00FF00);
    return CNtKernel::DrvPaint(&surface_, clip, brush.get(), nullptr, 0x0D0D);
  }

  qv::testing::FakePrinterData data_;
  std::unique_ptr<qv::testing::DevModeBuffer> dm_;
  Pdev dev_;
  SURFOBJ surface_ = {};
  CPieceSink capture_;
};

TEST_F(JournalDocumentTest, NoJobCancelsTheDocumentAndWritesNothing) {
  UseFakeJobs(false);
  const BYTE esc[] = {1, 0, 'x'};
  JournalSendPassThrough(*dev_->GetJournal(), PASSTHROUGH, esc, sizeof(esc), nullptr, 0, 0);
  dev_->GetJournal()->FlushBuffer();
  SetLastError(0);
  std::u16string name = u"Doc";
  EXPECT_FALSE(CNtKernel::DrvStartDoc(&surface_, name.data(), 3));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  EXPECT_EQ(dev_->GetJournal()->PendingBlockCount(), 1u);  // kept for a later document
  EXPECT_FALSE(dev_->GetJournal()->DocumentStarted());
  EXPECT_EQ(capture_.pieces.size(), 0u);
}

TEST_F(JournalDocumentTest, EarlierEscapesComeFirstThenTheStartThenQueuedInjections) {
  UseFakeJobs();
  const BYTE esc[] = {1, 0, 'x'};
  JournalSendPassThrough(*dev_->GetJournal(), PASSTHROUGH, esc, sizeof(esc), nullptr, 0, 0);
  dev_->GetJournal()->FlushBuffer();
  dev_->GetInjectionQueue().push_back(CPrinter::Injection{3, {0, 0, '%', '!'}});
  std::u16string name = u"Report";
  ASSERT_TRUE(CNtKernel::DrvStartDoc(&surface_, name.data(), 3));
  EXPECT_TRUE(dev_->GetInjectionQueue().empty());
  EXPECT_TRUE(dev_->TestState(CPrinter::kDocumentStarted));
  const auto recs = Captured();
  ASSERT_EQ(recs.size(), 3u) << Dump(recs);
  EXPECT_EQ(recs[0].bType, JREC_ESCAPE);
  EXPECT_EQ(JournalU32(recs[0].bytes, 12) & 0x1, 0x1u);
  ASSERT_EQ(recs[1].bType, JREC_START_DOC);
  EXPECT_EQ(JournalU16(recs[1].bytes, 12), u'R');
  const DEVMODEW* dm = dev_->GetDevMode();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(recs[1].cbSize, 536u + dm->dmSize + dm->dmDriverExtra);
  EXPECT_EQ(recs[2].bType, JREC_ESCAPE);
  EXPECT_EQ(JournalU32(recs[2].bytes, 12) & 0x4000, 0x4000u);
  EXPECT_EQ(JournalU32(recs[2].bytes, 16), 3u);
  // Each part was handed on by itself.
  EXPECT_EQ(recs[1].piece + 1, recs[2].piece);
  CNtKernel::DrvEndDoc(&surface_, 0);
}

TEST_F(JournalDocumentTest, EachPageWritesItsObjectsAgainAndTheDocumentEndsCleanly) {
  UseFakeJobs();
  std::u16string name = u"Pages";
  ASSERT_TRUE(CNtKernel::DrvStartDoc(&surface_, name.data(), 3));
  auto clip = Clip(4242);
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(CNtKernel::DrvStartPage(&surface_));
    ASSERT_TRUE(Paint(clip.get()));
    ASSERT_TRUE(Paint(clip.get()));
    EXPECT_GT(dev_->GetJournal()->FillCount(), 0u);
    CNtKernel::DrvSendPage(&surface_);
    EXPECT_EQ(dev_->GetJournal()->FillCount(), 0u);  // every record of the page handed on
    EXPECT_EQ(dev_->GetJournal()->Cache().ClipCount(), 0u);
  }
  EXPECT_TRUE(CNtKernel::DrvEndDoc(&surface_, ED_ABORTDOC));
  EXPECT_EQ(dev_->GetJob(), nullptr);
  EXPECT_FALSE(dev_->TestState(CPrinter::kDocumentStarted));
  const auto recs = Captured();
  EXPECT_EQ(OfType(recs, JREC_CLIP).size(), 2u) << Dump(recs);  // once per page
  EXPECT_EQ(OfType(recs, JREC_PAINT).size(), 4u);

  // After the document a hand-on goes to the pending blocks again.
  const size_t before = capture_.pieces.size();
  const BYTE esc[] = {1, 0, 'y'};
  JournalSendPassThrough(*dev_->GetJournal(), PASSTHROUGH, esc, sizeof(esc), nullptr, 0, 0);
  dev_->GetJournal()->FlushBuffer();
  EXPECT_EQ(dev_->GetJournal()->PendingBlockCount(), 1u);
  EXPECT_EQ(capture_.pieces.size(), before);
}

TEST_F(JournalDocumentTest, UnnamedClipIdsStartAgainWithEachDocument) {
  UseFakeJobs();
  auto clip = Clip(0);
  std::vector<LONG> ids;
  for (int doc = 0; doc < 2; ++doc) {
    std::u16string name = u"Doc";
    ASSERT_TRUE(CNtKernel::DrvStartDoc(&surface_, name.data(), 3));
    CNtKernel::DrvStartPage(&surface_);
    Paint(clip.get());
    Paint(clip.get());
    CNtKernel::DrvSendPage(&surface_);
    CNtKernel::DrvEndDoc(&surface_, 0);
  }
  for (const auto& r : OfType(Captured(), JREC_PAINT)) ids.push_back(JournalI32(r->bytes, 32));
  EXPECT_EQ(ids, (std::vector<LONG>{-2, -3, -2, -3}));
}

TEST_F(JournalDocumentTest, DrawingEntryPointsFindTheirDevice) {
  UseFakeJobs();
  std::u16string name = u"Draw";
  ASSERT_TRUE(CNtKernel::DrvStartDoc(&surface_, name.data(), 3));
  CNtKernel::DrvStartPage(&surface_);
  auto brush = qv::ddi::MakeSolidBrush(0x0000FF);
  RECTL r = {10, 10, 20, 20};
  EXPECT_TRUE(CNtKernel::DrvBitBlt(&surface_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush.get(),
                                   nullptr, 0xF0F0));
  EXPECT_TRUE(CNtKernel::DrvLineTo(&surface_, nullptr, brush.get(), 0, 0, 5, 5, nullptr, 0x0D0D));
  EXPECT_FALSE(CNtKernel::DrvBitBlt(nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr,
                                    nullptr, 0xF0F0));
  CNtKernel::DrvSendPage(&surface_);
  CNtKernel::DrvEndDoc(&surface_, 0);
  const auto recs = Captured();
  EXPECT_EQ(OfType(recs, JREC_BITBLT).size(), 1u) << Dump(recs);
  EXPECT_EQ(OfType(recs, JREC_LINETO).size(), 1u);
}

// DrvEscape's pass-through data through the journal's escape writer.
class JournalEscapeTest : public JournalDocumentTest {
 protected:
  DWORD SetupCaps() const override { return 0x2; }  // pass-through allowed
};

TEST_F(JournalEscapeTest, PassThroughOf300000BytesComesInThreeRecords) {
  UseFakeJobs();
  std::u16string name = u"Escape";
  ASSERT_TRUE(CNtKernel::DrvStartDoc(&surface_, name.data(), 3));
  std::vector<BYTE> in(300000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i * 13);
  const WORD count = static_cast<WORD>(299998 & 0xFFFF);  // a count word does not fit 300000: its low bits
  std::memcpy(in.data(), &count, 2);
  EXPECT_EQ(CNtKernel::DrvEscape(&surface_, PASSTHROUGH, static_cast<ULONG>(in.size()), in.data(), 0, nullptr),
            static_cast<ULONG>(count));
  dev_->GetJournal()->FlushBuffer();
  const auto escapes = OfType(Captured(), JREC_ESCAPE);
  ASSERT_EQ(escapes.size(), 3u);
  const DWORD flags[3] = {0x1 | 0x20, 0x1, 0x1 | 0x40};
  std::vector<BYTE> joined;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(JournalU32(escapes[i]->bytes, 12), flags[i]);
    EXPECT_EQ(JournalU32(escapes[i]->bytes, 24), 300000u);
    EXPECT_EQ(escapes[i]->offset, 0u);  // each starts a buffer
    joined.insert(joined.end(), escapes[i]->bytes.begin() + 36, escapes[i]->bytes.end());
  }
  EXPECT_EQ(joined, in);
  CNtKernel::DrvEndDoc(&surface_, 0);
}

}  // namespace
}  // namespace devicetest
