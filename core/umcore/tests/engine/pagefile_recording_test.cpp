// Which documents keep their pages: every setting that changes the output order records the
// pages, so that the order is made when the document ends; a document in plain order is
// played as it comes.
#include "controller_support.h"

namespace ctltest {
namespace {

using W = JournalWriter;

class RecordingTest : public ControllerTest {
 protected:
  // The escapes of the pages as they reached the job, in order.
  std::vector<std::string> Played(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const auto& l : log) {
      if (l.rfind("PassThrough ", 0) == 0) out.push_back(l.substr(12));
    }
    return out;
  }
};

constexpr DWORD kReverse = 1u << 3;
constexpr DWORD kDeviceCollate = 1u << 7;
constexpr DWORD kCollateMirror = 1u << 16;
// A bin whose record names no value and no direction: the printer's defaults start with it.
constexpr DWORD kPlainBin = 1u << 19;
constexpr DWORD kIgnoreAppCollate = 1u << 12;

TEST_F(RecordingTest, OrderChangingSettingsRecordThePages) {
  const struct {
    const char* why;
    DWORD flags;
    short collate;
    DWORD setupFlags;
    WORD booklet;
    std::vector<std::string> order;
  } cases[] = {
      {"plain order, collated single copies: played as it comes",
       kDeviceCollate | kCollateMirror | kPlainBin, 1, kIgnoreAppCollate, 0, {"p1", "p2", "p3", "p4"}},
      {"reverse order with the printer's defaults (collated, the plain bin)",
       kReverse | kDeviceCollate | kCollateMirror | kPlainBin, 1, kIgnoreAppCollate, 0, {"p4", "p3", "p2", "p1"}},
      {"reverse order, not collated", kReverse | kPlainBin, 0, kIgnoreAppCollate, 0, {"p4", "p3", "p2", "p1"}},
      {"reverse order, not collated, the application's collation heard", kReverse, 0, 0, 0,
       {"p4", "p3", "p2", "p1"}},
      {"booklet, not collated: the folded sheet's order", kPlainBin, 0, kIgnoreAppCollate, 1,
       {"p4", "p1", "p2", "p3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Main()->flags = c.flags;
    Main()->bookletFlags = c.booklet;
    Main()->pagesPerSheet = c.booklet ? 2 : 1;
    Main()->duplexFlags = c.booklet ? 1 : 0;
    DevMode()->dmCollate = c.collate;
    DevMode()->dmCopies = 1;
    pd_->GetPrinterSetup()->installedOptions = c.setupFlags;
    CApiPrintJob* job = StartDocument();
    ASSERT_NE(job, nullptr);
    for (int i = 1; i <= 4; ++i) Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "p" + std::to_string(i))});
    driver_->DrvSplEndDoc(job);
    EXPECT_EQ(Played(deletedLog_), c.order);
  }
}

}  // namespace
}  // namespace ctltest
