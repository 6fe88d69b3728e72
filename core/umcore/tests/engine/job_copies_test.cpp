// End of a recorded document and its copies, through the controller and the real print job
// with the recording modules: who makes the copies (the device, a replay, or a resend of the
// captured output) shows in the bytes the recording output module wrote.
#include <fstream>

#include "platform/msgbox.h"

#include "controller_support.h"
#include "job_fixture.h"

namespace {

using W = ctltest::JournalWriter;

class CopiesTest : public jobtest::JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    qv::platform::Config().version.major = 5;  // questions as message boxes, not the popup manager
    qv::platform::Config().version.minor = 1;
    InstallLibrary("QWRP31RT");
    InstallLibrary("QWRG31RT");
    SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", MODULE_FLAG_LOAD);
    SetRecord("PDL1", "QWRP31RT.dll", "CRecPdl", MODULE_FLAG_LOAD);
    SetRecord("Render1", "QWRG31RT.dll", "CRecRender", MODULE_FLAG_LOAD);
    data_->GetMainPrivateData()->pagesPerSheet = 1;
    driver_.SetJobFactory([this](const JOB_IDENTITY& identity) -> CApiPrintJob* {
      auto* job = new CPrintJob(&identity, 2, data_.get());
      job->SetPrinterWriter([this](const void* p, DWORD cb) -> BOOL {
        if (failWrites_) return FALSE;
        printed_.append(static_cast<const char*>(p), cb);
        return TRUE;
      });
      return job;
    });
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    JobTest::TearDown();
  }

  HANDLE PrinterHandle() {
    if (printer_) return printer_;
    printer_ = ctltest::AddTestPrinter(driverDir_, u"QV Copies Driver", u"QV Copies Test");
    return printer_;
  }

  void Write(CApiPrintJob* job, const std::vector<W::Bytes>& records) {
    for (const auto& piece : W::Frame(records)) {
      DWORD written = 0;
      driver_.DrvSplWritePrinter(job, piece.data(), static_cast<DWORD>(piece.size()), &written);
    }
  }

  // Prints pages one-rectangle pages with the given copies; answers the end of document.
  bool Print(SHORT copies, int pages) {
    DEVMODEW* dm = data_->GetDevModeW();
    dm->dmCopies = copies;
    dm->dmFields |= DM_COPIES;
    CApiPrintJob* job = driver_.DrvSplStartDoc(PrinterHandle(), 1);
    EXPECT_NE(job, nullptr);
    if (job == nullptr) return false;
    const DEVMODEW* cur = data_->GetDevModeW();
    Write(job, {W::StartDoc(u"Copies", reinterpret_cast<const BYTE*>(cur),
                            static_cast<size_t>(cur->dmSize) + cur->dmDriverExtra)});
    for (int p = 0; p < pages; ++p) {
      driver_.DrvSplStartPage(job);
      Write(job, {W::Paint(RECT{10, 10, 20, 20}, 0x000000)});
      driver_.DrvSplEndPage(job);
    }
    const bool ok = driver_.DrvSplEndDoc(job);
    EXPECT_EQ(driver_.GetJobCount(), 0);
    return ok;
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
  }

  CUserDriver driver_;
  HANDLE printer_ = nullptr;
  std::string printed_;
  bool failWrites_ = false;
};

// The copy cases of the end of the document. Reverse order makes the job keep its pages for
// a new order, so the copy rules of the end of the document decide; without an order change
// the recording stops at the first sheet and the device gets the copies.
TEST_F(CopiesTest, WhoMakesTheCopies) {
  struct Case {
    bool reverse;
    SHORT copies;
    int pages;
    int documents;     // documents the recording output module wrote
    SHORT deviceCopies;  // copies the last START_DOC asked of the device
    const char* why;
  } cases[] = {
      {true, 3, 1, 2, 2,
       "three copies of one page: played once, ended and started again, the device makes two"},
      {true, 2, 1, 2, 1, "two copies of one page: the controller makes the second itself"},
      {true, 3, 2, 3, 1, "two pages: every copy comes from the controller"},
      {false, 3, 1, 1, 3, "no order change, one sheet: the device makes all copies"},
      {false, 2, 2, 2, 1, "no order change, two pages: the captured output is sent again"},
      {true, 1, 2, 1, 1, "one copy"},
  };
  for (const auto& c : cases) {
    printed_.clear();
    MAIN_PRIVATE_DATA* main = data_->GetMainPrivateData();
    main->flags = c.reverse ? (main->flags | 0x8) : (main->flags & ~0x8u);
    EXPECT_TRUE(Print(c.copies, c.pages)) << c.why;
    EXPECT_EQ(Count(printed_, "<REC doc>"), c.documents) << c.why << "\n" << printed_;
    EXPECT_EQ(Count(printed_, "</REC doc>"), c.documents) << c.why;
    EXPECT_EQ(Count(printed_, "<REC page"), c.documents * c.pages) << c.why;
    EXPECT_EQ(data_->GetDevModeW()->dmCopies, c.deviceCopies) << c.why;
  }
}

// Kept pages come out in output order: the entry numbers are the recorded pages, last first.
TEST_F(CopiesTest, ReverseOrderReachesTheOutputModule) {
  data_->GetMainPrivateData()->flags |= 0x8;
  ASSERT_TRUE(Print(2, 3));
  const std::string copy =
      "<REC doc>\n"
      "<REC page 1 entry 3 flags 0x80>\npatblt 10,10,20,20\n</REC page 1>\n"
      "<REC page 2 entry 2 flags 0x80>\npatblt 10,10,20,20\n</REC page 2>\n"
      "<REC page 3 entry 1 flags 0x290>\npatblt 10,10,20,20\n</REC page 3>\n"
      "</REC doc>\n";
  EXPECT_EQ(printed_, copy + copy);
}

// A failed write fails the job: the end of the document reports it, and no copy is resent.
TEST_F(CopiesTest, FailedWriteStopsTheCopiesAndReachesTheCaller) {
  failWrites_ = true;
  SetLastError(0);
  EXPECT_FALSE(Print(3, 2));
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_TRUE(printed_.empty());
}

// Manual duplex with the instruction sheet and copies: the question's Cancel keeps the first
// copy only; OK prints the further copies without the instruction sheet (its blank side).
TEST_F(CopiesTest, InstructionSheetWithCopies) {
  struct Case {
    int answer;
    int documents;
    int blanks;  // instruction-sheet sides printed
    const char* why;
  } cases[] = {
      {IDCANCEL, 1, 1, "Cancel: no further copy"},
      {IDOK, 2, 1, "OK: the second copy comes without the instruction sheet"},
  };
  for (const auto& c : cases) {
    printed_.clear();
    data_->GetMainPrivateData()->duplexFlags = 0x6;
    qv::platform::ClearShownMessageBoxes();
    // The question is the one OK/Cancel box; the turn-the-stack notes are answered OK.
    qv::platform::SetMessageBoxResponder([&](const qv::platform::MessageBoxRecord& r) {
      return (r.type & 0xF) == MB_OKCANCEL ? c.answer : IDOK;
    });
    Print(2, 2);
    EXPECT_EQ(Count(printed_, "<REC doc>"), c.documents) << c.why << "\n" << printed_;
    EXPECT_EQ(Count(printed_, " blank>"), c.blanks) << c.why << "\n" << printed_;
  }
  qv::platform::SetMessageBoxResponder({});
}

}  // namespace
