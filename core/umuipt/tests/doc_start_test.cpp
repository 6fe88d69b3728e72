// The document start as a whole: the user-box answer sent back to the graphics library, the
// universal driver's check, the companion programs and their argument vectors.
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HandOverKeys.h"
#include "doc_event_fixture.h"
#include "lists/HandOverValues.h"
#include "lists/UserBoxList.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/spooler.h"

namespace uitest {
namespace {

using qv::lists::USER_BOX_RECORD;

// Every field not set here is zero, the box number and password among them, so a number or
// password found later in the block that was sent must have been filled in by the code under test.
QV_CUSTOMBOX_DATA BoxReply(BYTE retention, WORD mode, WORD boxMode) {
  QV_CUSTOMBOX_DATA r{};
  r.dwSignature = QV_ESCAPE_SIGNATURE;
  r.dwVersion = 2;
  r.bJobRetention = retention;
  r.wJobRetentionMode = mode;
  r.wUserBoxMode = boxMode;
  return r;
}

class DocStartTest : public DocEventTest {
 protected:
  void SetUp() override {
    DocEventTest::SetUp();
    // An ASSERT in the base SetUp returns only from that function, so its failure has to be asked
    // for here before anything relies on the printer.
    if (HasFatalFailure()) return;
    // Only the address is passed on, so the host is a member of the fixture. The test framework
    // builds a new fixture for each test, which keeps scripted answers and recorded runs from
    // carrying over.
    SetPromptDialogHost(&host_);
  }

  // The record starts zeroed and the strings are copied without their terminators, so each must be
  // shorter than its field. A failed ASSERT leaves only this helper, which is why callers wrap it
  // in ASSERT_NO_FATAL_FAILURE.
  void StoreOneBox(const char* number, const char* password, BYTE required) {
    USER_BOX_RECORD r{};
    std::u16string owner = u"tester";
    std::copy(owner.begin(), owner.end(), r.szUserName);
    std::memcpy(r.szBoxNumber, number, std::strlen(number));
    std::memcpy(r.szPassword, password, std::strlen(password));
    r.bPasswordRequired = required;
    r.bShared = 1;
    qv::lists::PrinterDataListValues store(Data());
    ASSERT_TRUE(qv::lists::WriteUserBoxRecords(store, {r}, false));
  }

  FakeDialogHost host_;
};

// The stored text "0042" has to arrive as the number 42. With the password not marked as required
// the box can be sent without a prompt, hence the empty list of dialog runs at the end.
TEST_F(DocStartTest, TheUsersBoxIsSentBackWithItsPasswordWhichThenLeavesTheSection) {
  ASSERT_NO_FATAL_FAILURE(StoreOneBox("0042", "pw", 0));
  SetupBlock()->installedOptions |= 0x2;
  peer_.replies[QV_CUSTOMBOXINFO_ESC] = Bytes(BoxReply(1, 10, 3));
  ASSERT_EQ(StartDoc(), 1);
  // The raw input of the call is checked for its exact size first, because the memcpy below reads
  // a whole structure from it.
  const FakeEscapePeer::Call* set = peer_.Last(QV_CUSTOMBOXSET_ESC);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->input.size(), sizeof(QV_CUSTOMBOX_DATA));
  QV_CUSTOMBOX_DATA sent{};
  std::memcpy(&sent, set->input.data(), sizeof sent);
  EXPECT_EQ(sent.dwSignature, QV_ESCAPE_SIGNATURE);
  EXPECT_EQ(sent.wBoxNumber, 42);
  EXPECT_STREQ(sent.szBoxPassword, "pw");
  EXPECT_EQ(sent.bJobRetention, 1) << "the rest as the query left it";
  EXPECT_EQ(sent.wUserBoxMode, 3);
  EXPECT_STREQ(Main()->text854, "") << "the password leaves the working section once sent";
  // The expected value is 0x10000A: the retention mode 10 from the reply in the low bits, plus bit
  // 20.
  EXPECT_EQ(Main()->jobStorage, (1u << 20) | 10);
  std::u16string password;
  // Clearing the working section does not lose the password: it can still be fetched under the
  // job's hand-over name, which is built from the printer data.
  EXPECT_TRUE(qv::lists::TakeHandOverPassword(HandOverPrinterName(Data(), HandOverKind::kJob).c_str(),
                                              "QvBoxPassword", &password));
  EXPECT_EQ(password, u"pw");
  EXPECT_TRUE(host_.runs.empty());
}

// The setup differs from the test above in the required flag, 1 instead of 0, which brings up the
// prompt. The scripted answer 2 is the value of IDCANCEL.
TEST_F(DocStartTest, ACancelledBoxPromptCancelsTheDocumentAndSendsNoBox) {
  ASSERT_NO_FATAL_FAILURE(StoreOneBox("0042", "pw", 1));
  SetupBlock()->installedOptions |= 0x2;
  peer_.replies[QV_CUSTOMBOXINFO_ESC] = Bytes(BoxReply(1, 10, 3));
  host_.answers[PromptDialogKind::kUserBox] = 2;
  // The error code is cleared first so that a value left by an earlier call cannot satisfy the
  // check below.
  SetLastError(0);
  EXPECT_EQ(StartDoc(), -1);
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_FALSE(peer_.Sent(QV_CUSTOMBOXSET_ESC));
  EXPECT_FALSE(peer_.Sent(QV_JOBSTORAGEINFO_ESC)) << "the later prompts do not run";
}

// No box is stored, and the reply carries box mode 1 where the tests above use 3. That mode alone
// must keep both the dialog and the set call away.
TEST_F(DocStartTest, BoxModeOneAsksNothing) {
  SetupBlock()->installedOptions |= 0x2;
  peer_.replies[QV_CUSTOMBOXINFO_ESC] = Bytes(BoxReply(1, 10, 1));
  ASSERT_EQ(StartDoc(), 1);
  EXPECT_FALSE(peer_.Sent(QV_CUSTOMBOXSET_ESC));
  EXPECT_TRUE(host_.runs.empty());
}

// Checks the side on which nothing is shown: envelope media alone does not bring up the prompt
// when the monitor kind is 1.
TEST_F(DocStartTest, TheEnvelopePromptRunsForEnvelopeMediaOnModelsWithMonitorKindTwo) {
  // Bytes 4 and 5 form a little-endian word: 0x08 + 0x01 * 256 = 264.
  peer_.replies[QV_PAPERINFO_ESC] = {0, 0, 0, 0, 0x08, 0x01, 0, 0};  // media type 264
  ASSERT_EQ(StartDoc(), 1);
  EXPECT_TRUE(host_.runs.empty()) << "the demo model's monitor kind is 1";
}

// A check that reports the printer selection cancelled, and counts its runs.
struct CancellingCheck : CUniversalCheck {
  explicit CancellingCheck(CApiPrinterData* pd, int* runs) : CUniversalCheck(pd), runs_(runs) {}
  int Run(int kind) override {
    ++*runs_;
    EXPECT_EQ(kind, 3);
    // A result of 1 makes StartDoc fail as cancelled, while the 0 returned by the model-switching
    // check further down lets the document go on.
    return 1;
  }
  // Points at a counter in the test. The check itself is handed over in a unique_ptr, so a count
  // kept inside it could not be relied on after StartDoc.
  int* runs_;
};

// Replaces the fixture's printer with one whose driver has "Universal" in its name, so that
// StartDoc takes the path with the universal driver's check. Tests may open yet another printer
// into the same handle.
class UniversalDocStartTest : public DocStartTest {
 protected:
  void SetUp() override {
    DocStartTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(AddDriver(u"QV Universal Driver"));
    ASSERT_TRUE(AddPrinter(u"QV Universal", u"FILE:", u"QV Universal Driver"));
    printer_ = Open(u"QV Universal");
    ASSERT_NE(printer_, nullptr);
  }
};

// Fixes an order of steps: the stored default is refreshed, then the check runs once, and only
// after it would the graphics library be asked. A cancel therefore leaves the refreshed default
// behind but no escape calls.
TEST_F(UniversalDocStartTest, CancellingThePrinterSelectionCancelsTheDocumentAfterTheDefaultsAreRefreshed) {
  int runs = 0;
  SetUniversalCheckFactory([&runs](CApiPrinterData* pd) { return std::make_unique<CancellingCheck>(pd, &runs); });
  SetLastError(0);
  EXPECT_EQ(StartDoc(), -1);
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Data()->IsUniversalDriver());
  EXPECT_TRUE(peer_.calls.empty()) << "nothing is asked of the graphics library after the cancel";
  EXPECT_FALSE(Value(u"QVP_0000_Default DevMode", u"QV Universal").empty()) << "the stored default was refreshed";
}

// A check that finds the device and switches the queue to its model, as the device query does:
// the records of the family's small default give way to the larger ones of the listed model.
struct ModelSwitchingCheck : CUniversalCheck {
  explicit ModelSwitchingCheck(CApiPrinterData* pd) : CUniversalCheck(pd), pd_(pd) {}
  int Run(int) override {
    // The model data is exchanged in the middle of StartDoc, so the steps after Run work on
    // records of another size than those before it.
    pd_->UpdateUniversalModelDataFile("QW 7655C MFP");
    return 0;
  }
  CApiPrinterData* pd_;
};

TEST_F(UniversalDocStartTest, TheDocumentGoesOnWithTheModelTheCheckSwitchedTo) {
  for (const char* f : {"VUZAD31UD.DAT", "VUZAD31UD.MDU", "VUZAD31UD.BIN"}) {
    std::filesystem::copy_file(std::string(QV_MODELS_DIR) + "/" + f, driverDir_ + "/" + f);
  }
  // The copy takes the upper-case spelling under which the driver is registered on the next line,
  // since file names can be case-sensitive.
  std::filesystem::copy_file(std::string(QV_MODELS_DIR) + "/zuvor10.mds", driverDir_ + "/ZUVOR10.MDS");
  ASSERT_TRUE(AddDriver(u"QV Universal Mono Driver", u"ZUVOR10.MDS"));
  ASSERT_TRUE(AddPrinter(u"QV Universal Mono", u"FILE:", u"QV Universal Mono Driver"));
  printer_ = Open(u"QV Universal Mono");
  ASSERT_NE(printer_, nullptr);
  SetUniversalCheckFactory([](CApiPrinterData* pd) { return std::make_unique<ModelSwitchingCheck>(pd); });
  EXPECT_EQ(StartDoc(), 1);
}

// No factory is installed here. The result 1 shows that the check lets a document through for a
// queue on a file port.
TEST_F(UniversalDocStartTest, TheDefaultCheckFindsNothingToDo) {
  EXPECT_EQ(StartDoc(), 1);
}

// The companion programs: the argument-recording stand-in in each program's place.
class CompanionTest : public DocStartTest {
 protected:
  void SetUp() override {
    DocStartTest::SetUp();
    if (HasFatalFailure()) return;
    log_ = root_ + "/argv.log";
    setenv("QV_ARGV_LOG", log_.c_str(), 1);
    // The links carry the names the driver looks for, while the program behind both is the one
    // that records its arguments.
    std::filesystem::create_symlink(QV_ARGV_LOG_PROGRAM, driverDir_ + "/QWSTMVM.exe");
    std::filesystem::create_symlink(QV_ARGV_LOG_PROGRAM, driverDir_ + "/QWPOPUPMGR.exe");
    qv::platform::TcpIpPortSettings settings;
    settings.hostAddress = u"127.0.0.1";
    ASSERT_TRUE(qv::platform::AddTcpIpPort(u"IP_127.0.0.1", settings));
    ASSERT_TRUE(AddPrinter(kName, u"IP_127.0.0.1"));
    printer_ = Open(kName);
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // The variable belongs to the whole test process and would otherwise be inherited by programs
    // that later tests start.
    unsetenv("QV_ARGV_LOG");
    DocStartTest::TearDown();
  }
  // The argument vectors the stand-in recorded, in start order (the starts are not waited
  // for: each program is given a moment to write).
  std::vector<std::vector<std::string>> Recorded(size_t expected) {
    std::vector<std::vector<std::string>> runs;
    // Waits at most about two seconds (200 tries of 10 ms) and then returns what there is, so
    // callers must check the size themselves. A log that does not exist yet simply reads as no
    // runs.
    for (int attempt = 0; attempt < 200; ++attempt) {
      // Each try reads the log from its start, so runs kept from the previous try would be counted
      // twice.
      runs.clear();
      std::ifstream f(log_);
      std::vector<std::string> run;
      for (std::string line; std::getline(f, line);) {
        // A run counts only once its closing "--" is there. A vector still being written is
        // dropped and read again on the next try.
        if (line == "--") {
          runs.push_back(run);
          run.clear();
        } else {
          run.push_back(line);
        }
      }
      if (runs.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return runs;
  }
  // Drops the program name, whose path depends on the test directory. An empty run stays empty
  // instead of moving the iterator past the end.
  static std::vector<std::string> Tail(const std::vector<std::string>& run) {
    return std::vector<std::string>(run.begin() + (run.empty() ? 0 : 1), run.end());
  }

  // The quotes in the name show how each program is given it: the monitor gets them as %22, the
  // popup manager unchanged.
  static constexpr char16_t kName[] = u"Office \"1\"";
  std::string log_;
};

TEST_F(CompanionTest, TheMonitorAndThePopupManagerGetTheirArgumentVectors) {
  peer_.replies[QV_STATUSMONITOR_ESC] = {1, 0};
  peer_.replies[QV_RESERVED6_ESC] = {1, 0, 0, 0};  // the booklet switch: the popup manager's trigger
  ASSERT_EQ(StartDoc(), 1);
  // The low two bits hold the monitor mode taken from the reply.
  EXPECT_EQ(Main()->statusMonitor & 3, 1);
  auto runs = Recorded(2);
  ASSERT_EQ(runs.size(), 2u);
  // The two start at once: the monitor's vector is the longer one.
  if (runs[0].size() < runs[1].size()) std::swap(runs[0], runs[1]);
  // The demo model: no OEM number, Vendor 1, group value 3, 3D colour 1.
  EXPECT_EQ(Tail(runs[0]), (std::vector<std::string>{"/O:-1", "/T:300", "/B:19", "/M:131", "/P:Office %221%22"}));
  EXPECT_EQ(Tail(runs[1]), (std::vector<std::string>{"/T:600", "/P:Office \"1\""}))
      << "the popup manager takes the name unchanged, as one argument";
}

TEST_F(CompanionTest, MonitorModesTwoWithoutAValueAndThreeStartNoMonitor) {
  for (BYTE mode : {BYTE{2}, BYTE{3}}) {
    SCOPED_TRACE(static_cast<int>(mode));
    peer_.replies[QV_STATUSMONITOR_ESC] = {mode, 0};
    ASSERT_EQ(StartDoc(), 1);
  }
  DWORD one = 1;
  ASSERT_EQ(SetPrinterDataW(printer_, Keep(u"StatusMonitor"), REG_DWORD, reinterpret_cast<LPBYTE>(&one), sizeof one),
            static_cast<DWORD>(ERROR_SUCCESS));
  // The value written through another handle: the object reads it again.
  ClearThreadPrinterCache();
  peer_.replies[QV_STATUSMONITOR_ESC] = {2, 0};
  ASSERT_EQ(StartDoc(), 1);
  // The log is not emptied between documents, so a monitor recorded for one of the two starts in
  // the loop would raise this count above 1.
  EXPECT_EQ(Recorded(1).size(), 1u) << "only mode 2 with the value 1 starts it";
}

TEST_F(CompanionTest, AnAbsentProgramIsSkippedAndTheDocumentGoesOn) {
  std::filesystem::remove(driverDir_ + "/QWPOPUPMGR.exe");
  peer_.replies[QV_RESERVED6_ESC] = {1, 0, 0, 0};
  Main()->printPreview = 1;  // the preview program is absent too
  EXPECT_EQ(StartDoc(), 1);
  // Called directly, the start reports the absent program through a nonzero result, whereas
  // StartDoc above carries on.
  EXPECT_NE(StartPreviewProgram(), 0u);
}

struct QuoteCase {
  const char16_t* argument;
  const char* why;
};

TEST(QuoteCommandArgumentTest, EveryArgumentComesBackWholeFromTheCommandLineSplit) {
  const QuoteCase cases[] = {
      {u"/P:Office 1", "a blank"},
      {u"/P:Share\\", "a trailing backslash does not swallow the closing quote"},
      {u"/P:a\\\\b\\\\", "backslashes inside and at the end"},
      {u"/P:x\"y", "a quote inside"},
      {u"/P:\\\"", "a backslash before a quote"},
      {u"", "empty"},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.why);
    const std::u16string line = u"prog.exe " + QuoteCommandArgument(c.argument) + u" next";
    const std::vector<std::u16string> args = qv::platform::SplitCommandLine(line);
    // Must be an ASSERT, as the lines below index into the result.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[1], c.argument);
    EXPECT_EQ(args[2], u"next");
  }
}

}  // namespace
}  // namespace uitest
