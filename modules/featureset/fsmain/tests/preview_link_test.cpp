// The driver's end of the preview conversation against a stand-in preview program on a thread
// of its own, over the platform's real pipes; the link's waits run on a clock that does not
// wait them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "FakePreviewProgram.h"
#include "quick_clock.h"
#include "PreviewLink.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/thread.h"

namespace {

using qv::standins::FakePreviewProgram;
using qv::standins::PreviewRecord;


// These tests check the byte form of preview messages and then a whole conversation held by
// CPrintWindow2. The message tests call the build and parse functions directly, without pipes. The
// link tests start a FakePreviewProgram on its own thread, lend the job's pipe end to a link, and
// call Connect, SendPage and WaitForCommand in that order. The program records what the link
// wrote, and the tests read those records after Finish has joined the thread. Table-driven link
// tests call TearDown and SetUp by hand, so each case gets its own program, thread and root
// folder.
std::vector<BYTE> Bytes(std::initializer_list<int> list) {
  std::vector<BYTE> out;
  for (int v : list) out.push_back(static_cast<BYTE>(v));
  return out;
}

// Joins byte pairs, low byte first, and stops at the first zero unit, so the zero fill behind a
// text's terminator does not count. The bytes '.', 0, '.', 0, 0, 0 give "..", and an odd last byte
// is dropped by the i + 1 bound.
std::u16string TextOf(const PreviewRecord& r) {
  std::u16string out;
  for (size_t i = 0; i + 1 < r.payload.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(r.payload[i] | r.payload[i + 1] << 8);
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

class PreviewLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    // mkdtemp replaces the six X characters inside this very buffer, so root_ can take the name
    // only after the call has succeeded.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-link-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    qv::platform::Config().root = root_;
  }
  void TearDown() override {
    // The program's thread uses program_ through the fixture, so it has to be joined before the
    // program is destroyed.
    Finish();
    program_.reset();
    qv::platform::ResetConfig();
    // With an error code remove_all reports trouble without throwing, so a failed clean-up does
    // not turn into a test failure.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // The program serves its instancing pipe, the job holds the other end, and the program's
  // conversation runs on its own thread.
  void StartProgram(FakePreviewProgram::Options options) {
    program_ = std::make_unique<FakePreviewProgram>(std::move(options));
    // The program must be serving before the job's end is opened, because a client can open only a
    // pipe that exists.
    ASSERT_TRUE(program_->Serve());
    jobEnd_ = qv::platform::OpenPipeClient(u"\\\\.\\pipe\\PrintPreviewInstancingPipe(0xff010310)",
                                           GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(jobEnd_, nullptr);
    // The thread comes last, when the pipe is served and opened, so a failed assertion above
    // leaves no running thread behind.
    thread_ = std::thread([this] { program_->Run(); });
  }
  // The job's end of the instancing pipe closes first, as when the job ends: a program still
  // waiting there for a pipe name (a link that failed before announcing one) then ends, and the
  // test fails instead of waiting without end.
  void Finish() {
    if (jobEnd_ != nullptr) CloseHandle(jobEnd_);
    // Clearing the handle, like the joinable check below, makes a second call harmless. Tests call
    // Finish themselves and TearDown calls it again.
    jobEnd_ = nullptr;
    if (thread_.joinable()) thread_.join();
  }
  // What the driver wrote; its pings, which come whenever its clock says so, only on request.
  std::vector<DWORD> Commands(bool pings = false) const {
    // The records are read without a lock while the program's thread is the one that fills them,
    // so call this, and Records below, after Finish.
    std::vector<DWORD> out;
    for (const auto& r : program_->records)
      if (pings || r.command != PREVIEW_CMD_PING) out.push_back(r.command);
    return out;
  }
  std::vector<PreviewRecord> Records() const {
    std::vector<PreviewRecord> out;
    for (const auto& r : program_->records)
      if (r.command != PREVIEW_CMD_PING) out.push_back(r);
    return out;
  }

  std::string root_;
  // SetUp does not reset the clock, so its waited total grows across the cases and links of one
  // test. A test that measures a later wait takes the difference from a value read beforehand.
  QuickClock clock_;
  std::unique_ptr<FakePreviewProgram> program_;
  // Links borrow this handle; closing it stays with Finish.
  HANDLE jobEnd_ = nullptr;
  std::thread thread_;
};

}  // namespace

TEST(PreviewMessageTest, MessagesAreBuiltAsTheyTravel) {
  // A message is four little-endian DWORDs, namely magic, command, sub-code and payload length,
  // followed by the payload. In the last case the bytes 204, 5 and 4 open the second, third and
  // fourth DWORD, and the value 0x3C follows at offset 16.
  struct Case {
    std::vector<BYTE> built;
    std::vector<BYTE> expected;
    const char* why;
  } cases[] = {
      {qv::preview::BuildMessage(PREVIEW_CMD_PAGE_DONE, 0, nullptr, 0),
       Bytes({0x10, 0x03, 0x01, 0xFF, 203, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "a header-only message is 16 bytes"},
      {qv::preview::TextPayload(u"..."), Bytes({'.', 0, '.', 0, '.', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       "three characters take 4 x 3 + 4 bytes, zero-filled after the terminator"},
      {qv::preview::TextPayload(u""), Bytes({0, 0, 0, 0}), "an empty text is its terminator and its room"},
      {qv::preview::BuildMessage(PREVIEW_CMD_VALUE, 5, "\x3c\0\0\0", 4),
       Bytes({0x10, 0x03, 0x01, 0xFF, 204, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 0x3c, 0, 0, 0}), "a value with its dword"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.why;
}

TEST(PreviewMessageTest, ReaderTakesOnlyWhatWasReadAndOnlyOurMagic) {
  qv::preview::ReceivedMessage m{};
  // Seven bytes hold the magic and the start of a command but not the 16-byte header, so the
  // answer is 87, invalid parameter, although the magic is right.
  const auto shortOne = Bytes({0x10, 0x03, 0x01, 0xFF, 104, 0, 0});
  EXPECT_EQ(qv::preview::ParseMessage(shortOne.data(), static_cast<DWORD>(shortOne.size()), &m), 87u);
  auto foreign = qv::preview::BuildMessage(PREVIEW_CMD_PRINT, 0, nullptr, 0);
  // Byte 0 is the low byte of the magic. Changing it alone must be enough to have a complete
  // 16-byte message refused with 50, not supported.
  foreign[0] = 0x11;
  EXPECT_EQ(qv::preview::ParseMessage(foreign.data(), 16, &m), 50u) << "another magic, even with command 106";
  // A length field that claims more than arrived gives only what arrived.
  auto claim = qv::preview::BuildMessage(PREVIEW_CMD_HELLO, 10, "abcd", 4);
  // Bytes 12 and 13 are the low half of the length field, so the header now claims 65535 bytes
  // while 20 arrived. The parsed header keeps that claim, and payloadSize is 20 - 16 = 4, so code
  // that walks the payload has to go by payloadSize.
  claim[12] = 0xFF;
  claim[13] = 0xFF;
  ASSERT_EQ(qv::preview::ParseMessage(claim.data(), static_cast<DWORD>(claim.size()), &m), 0u);
  EXPECT_EQ(m.header.length, 0xFFFFu);
  EXPECT_EQ(m.payloadSize, 4u);
}

TEST(PreviewMessageTest, HelloNamesOnlyAPipeThatFitsItsRoom) {
  const std::u16string pipe = u"\\\\.\\pipe\\QWPRPVW7";  // 17 characters
  // Lays a name out as bare UTF-16 bytes without the extra room TextPayload adds. The 17-character
  // pipe name takes 34 bytes, or 36 with its terminator, which lets the cases set the claimed
  // length exactly at and just below the limit.
  auto units = [](const std::u16string& s, bool terminator) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
      out.push_back(static_cast<BYTE>(c));
      out.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminator) out.insert(out.end(), {0, 0});
    return out;
  };
  struct Case {
    DWORD subCode;
    std::vector<BYTE> payload;
    // The sub-code decides the unit of this claim. Under sub-code 10 it counts bytes, so 36 gives
    // 18 characters and fits 17 plus the terminator, while 34 gives 17 and does not. Under
    // sub-code 9 it counts characters, so 18 fits and 17 does not. A refusal is 13, invalid data.
    DWORD length;  // the header's claim
    DWORD expected;
    const char* why;
  } cases[] = {
      {10, qv::preview::TextPayload(pipe), 4 * 17 + 4, 0, "the driver's own text form"},
      {10, units(pipe, true), 36, 0, "sub-code 10: length / 2 characters, exactly the name and its terminator"},
      {10, units(pipe, true), 34, 13, "sub-code 10: no room for the terminator"},
      {9, units(pipe, true), 18, 0, "sub-code 9 counts characters"},
      {9, units(pipe, true), 17, 13, "sub-code 9: one character short"},
      {9, units(pipe, false), 100000, 13, "a long claim reaches no further than the bytes read"},
      {5, units(pipe, true), 36, 13, "another sub-code"},
      {10, units(u"C:\\Windows\\win.ini", true), 200, 13, "a file is not a pipe"},
      {10, units(u"\\\\.\\mailslot\\x", true), 200, 13, "a mailslot is not a pipe"},
      {10, units(u"\\\\server\\pipe\\x", true), 200, 13, "another machine's pipe is not local"},
      {10, units(u"\\\\.\\pipe\\", true), 200, 13, "the prefix alone names no pipe"},
      {10, units(u"\\\\.\\PIPE\\QW", true), 200, 0, "the prefix in any case"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> message = qv::preview::BuildMessage(PREVIEW_CMD_HELLO, c.subCode, c.payload.data(),
                                                          static_cast<DWORD>(c.payload.size()));
    // Overwrites the true length that BuildMessage stored. Three bytes are enough for the largest
    // claim, as 100000 is 0x0186A0 and travels as A0 86 01; the fourth byte is already zero for
    // payloads this small.
    message[12] = static_cast<BYTE>(c.length);
    message[13] = static_cast<BYTE>(c.length >> 8);
    message[14] = static_cast<BYTE>(c.length >> 16);
    qv::preview::ReceivedMessage m{};
    ASSERT_EQ(qv::preview::ParseMessage(message.data(), static_cast<DWORD>(message.size()), &m), 0u);
    std::u16string name;
    EXPECT_EQ(qv::preview::ParseHelloName(m, &name), c.expected) << c.why;
    if (c.expected == 0) {
      EXPECT_FALSE(name.empty()) << c.why;
    }
  }
}

TEST_F(PreviewLinkTest, SheetTravelsAsInfoTextChunksAndEnd) {
  struct Case {
    DWORD size;
    std::vector<std::pair<DWORD, DWORD>> chunks;  // offset, size
    std::vector<std::u16string> progress;          // status texts before the caption
    const char* why;
  } cases[] = {
      {0, {}, {u"..."}, "an empty image: no chunk"},
      {1000, {{0, 1000}}, {u"..."}, "one small chunk, below the first progress step"},
      {3000000, {{0, 3000000}}, {u"...", u"...."}, "one chunk past the first step: one more dot"},
      {10239976, {{0, 10239976}}, {u"...", u"...."}, "the largest chunk goes whole, one dot per chunk at most"},
      {10239977, {{0, 10239976}, {10239976, 1}}, {u"...", u"....", u"....."}, "one byte more makes a second chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The framework has already run SetUp once and will run TearDown once more at the end, so
    // tearing down first keeps the pairs matched.
    TearDown();
    SetUp();
    StartProgram(FakePreviewProgram::Script({"cancel"}));
    // The program answers from a thread of its own and needs some real time for it, even on a
    // clock that shortens waits. The tests of a silent program leave pause at its default.
    clock_.pause = 10;
    CPrintWindow2 link(jobEnd_, &clock_);
    ASSERT_EQ(link.Connect(), 0u);
    // An empty image still gets a one-byte buffer, so data() points at something; the zero size in
    // the info is what makes the link send no chunk.
    std::vector<BYTE> image(c.size == 0 ? 1 : c.size, 0x5A);
    const PREVIEW_PAGE_INFO info{100, 10, 8, c.size / 10, c.size};
    EXPECT_EQ(link.SendPage(0x3C, u"Print preview - page 1", &info, image.data()), 0u);
    DWORD choice = 0;
    EXPECT_EQ(link.WaitForCommand(&choice), 0u);
    EXPECT_EQ(choice, PREVIEW_CHOICE_CANCEL);
    // Cancel has made the link send its close message, so the program can finish while the link is
    // still in scope.
    Finish();

    std::vector<std::pair<DWORD, DWORD>> chunks;
    std::vector<std::u16string> texts;
    const auto r = Records();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].command, PREVIEW_CMD_PAGE_INFO);
    EXPECT_EQ(r[0].subCode, PREVIEW_SUB_PAGE_INFO);
    EXPECT_EQ(r[0].length, 20u);
    // Record 0 is the page info, and the loop leaves i at the page end. For the empty image the
    // records are info, one status text and end, so i is 2 and the total checked below is 9.
    size_t i = 1;
    for (; i < r.size() && r[i].command != PREVIEW_CMD_PAGE_END; ++i) {
      if (r[i].command == PREVIEW_CMD_STATUS_TEXT) {
        texts.push_back(TextOf(r[i]));
        EXPECT_EQ(r[i].length, 4 * texts.back().size() + 4);
      } else if (r[i].command == PREVIEW_CMD_PAGE_DATA) {
        ASSERT_EQ(r[i].payload.size(), 8u);
        const DWORD offset = FakePreviewProgram::Word(r[i].payload, 0);
        const DWORD n = FakePreviewProgram::Word(r[i].payload, 4);
        chunks.emplace_back(offset, n);
        EXPECT_EQ(r[i].subCode, PREVIEW_SUB_PAGE_DATA);
        EXPECT_EQ(r[i].length, n + 8);
        // Each pipe message carries 16 bytes of header, 8 of offset and size, and n of pixels. The
        // largest chunk of 10239976 bytes thus makes a message of exactly 10240000.
        EXPECT_EQ(r[i].bytes, n + 24) << "one pipe message per chunk";
      }
    }
    EXPECT_EQ(chunks, c.chunks);
    EXPECT_EQ(texts, c.progress);
    // After the image: caption, navigation mask, done, ready; then the answer to Cancel.
    ASSERT_EQ(r.size(), i + 7);
    EXPECT_EQ(r[i + 1].command, PREVIEW_CMD_STATUS_TEXT);
    EXPECT_EQ(TextOf(r[i + 1]), u"Print preview - page 1");
    // Two value messages follow the image: this one carries the navigation mask given to SendPage,
    // and the later one carries 0 as the answer to the choice.
    EXPECT_EQ(r[i + 2].command, PREVIEW_CMD_VALUE);
    EXPECT_EQ(FakePreviewProgram::Word(r[i + 2].payload, 0), 0x3Cu);
    EXPECT_EQ(r[i + 3].command, PREVIEW_CMD_PAGE_DONE);
    EXPECT_EQ(r[i + 4].command, PREVIEW_CMD_READY);
    EXPECT_EQ(r[i + 5].command, PREVIEW_CMD_VALUE);
    EXPECT_EQ(FakePreviewProgram::Word(r[i + 5].payload, 0), 0u);
    EXPECT_EQ(r[i + 6].command, PREVIEW_CMD_CLOSE);
  }
}

TEST_F(PreviewLinkTest, ChoicesPingsAndForeignMessages) {
  struct Case {
    std::vector<std::string> script;
    DWORD choice;
    std::vector<DWORD> answers;  // what the driver wrote after READY
    const char* why;
  } cases[] = {
      {{"next"}, PREVIEW_CHOICE_NEXT_PAGE, {PREVIEW_CMD_VALUE}, "a page command is answered with value 0"},
      {{"first"}, PREVIEW_CHOICE_FIRST_PAGE, {PREVIEW_CMD_VALUE}, "first"},
      {{"prev"}, PREVIEW_CHOICE_PREV_PAGE, {PREVIEW_CMD_VALUE}, "previous"},
      {{"last"}, PREVIEW_CHOICE_LAST_PAGE, {PREVIEW_CMD_VALUE}, "last"},
      {{"print"}, PREVIEW_CHOICE_PRINT, {PREVIEW_CMD_VALUE, PREVIEW_CMD_CLOSE}, "print closes the preview"},
      {{"ping", "next"}, PREVIEW_CHOICE_NEXT_PAGE, {PREVIEW_CMD_PONG, PREVIEW_CMD_VALUE},
       "the program's ping is answered at once and the wait goes on"},
      {{"foreign", "cancel"}, PREVIEW_CHOICE_CANCEL, {PREVIEW_CMD_VALUE, PREVIEW_CMD_CLOSE},
       "a print under another magic is ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    StartProgram(FakePreviewProgram::Script(c.script));
    clock_.pause = 10;
    // The link is held by pointer so that it can be destroyed before Finish. After a page command
    // the preview stays open, and the program would otherwise go on waiting for the driver.
    auto link = std::make_unique<CPrintWindow2>(jobEnd_, &clock_);
    ASSERT_EQ(link->Connect(), 0u);
    EXPECT_EQ(program_->announced, link->DriverPipeName());
    const BYTE pixel[4] = {};
    const PREVIEW_PAGE_INFO info{1, 1, 8, 4, 4};
    ASSERT_EQ(link->SendPage(0x30, u"c", &info, pixel), 0u);
    DWORD choice = 0;
    ASSERT_EQ(link->WaitForCommand(&choice), 0u);
    EXPECT_EQ(choice, c.choice);
    link.reset();  // the program sees the end and its thread finishes
    Finish();
    std::vector<DWORD> all = Commands();
    // One page is sent, so everything after its ready message is the driver's reaction to the
    // script. Commands leaves out the driver's own pings, whose number depends on timing, but
    // keeps the pong that answers the program's ping.
    auto ready = std::find(all.begin(), all.end(), PREVIEW_CMD_READY);
    ASSERT_NE(ready, all.end());
    EXPECT_EQ(std::vector<DWORD>(ready + 1, all.end()), c.answers);
  }
}

TEST_F(PreviewLinkTest, ConnectWithoutProgramTimesOutAfterFiveSeconds) {
  CPrintWindow2 link(nullptr, &clock_);
  EXPECT_EQ(link.Connect(), WAIT_TIMEOUT);
  // The clock's count stands in for elapsed milliseconds. The upper bound leaves 200 for a last
  // wait step that runs past the limit.
  EXPECT_GE(clock_.waited.load(), 5000u);
  EXPECT_LT(clock_.waited.load(), 5200u);
  EXPECT_EQ(link.Connect(), 1u) << "a link connects once";
  DWORD choice = 0;
  EXPECT_EQ(link.WaitForCommand(&choice), 6u);
  // The link has no pipe, which alone would give 6, invalid handle. Getting 87 shows that the null
  // argument is checked first.
  EXPECT_EQ(link.WaitForCommand(nullptr), 87u);
}

TEST_F(PreviewLinkTest, WithoutAUsableHelloTheLinkHasNoProgramPipe) {
  struct Case {
    FakePreviewProgram::Options options;
    const char* why;
  } cases[] = {
      {FakePreviewProgram::NoHello(), "connected and silent: 30 seconds, then no pipe"},
      {FakePreviewProgram::HelloNaming(u"C:\\planted"), "a hello naming a file: not opened"},
      {FakePreviewProgram::HelloNaming(u"\\\\.\\pipe\\NobodyServesThis"), "a pipe nobody serves"},
      {FakePreviewProgram::HelloOfKind(7), "a hello of another kind"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    StartProgram(c.options);
    auto link = std::make_unique<CPrintWindow2>(jobEnd_, &clock_);
    // Connect reports just that a program came, so it succeeds even when the hello is missing or
    // refused. HasProgramPipe tells whether there is anyone to send to, and without it SendPage
    // gives 6.
    EXPECT_EQ(link->Connect(), 0u) << "a program came";
    EXPECT_FALSE(link->HasProgramPipe());
    const BYTE pixel[4] = {};
    const PREVIEW_PAGE_INFO info{1, 1, 8, 4, 4};
    EXPECT_EQ(link->SendPage(0x30, u"c", &info, pixel), 6u);
    EXPECT_EQ(GetFileAttributesW(u"C:\\planted"), INVALID_FILE_ATTRIBUTES) << "nothing made under the named file";
    link.reset();
    Finish();
  }
}

TEST_F(PreviewLinkTest, SilenceAfterFivePingsAndABrokenPipeEndTheWait) {
  {
    StartProgram(FakePreviewProgram::Script({"mute"}));
    auto link = std::make_unique<CPrintWindow2>(jobEnd_, &clock_);
    ASSERT_EQ(link->Connect(), 0u);
    const BYTE pixel[4] = {};
    const PREVIEW_PAGE_INFO info{1, 1, 8, 4, 4};
    ASSERT_EQ(link->SendPage(0x30, u"c", &info, pixel), 0u);
    // Connecting and sending may have used up clock time already, so the silence is measured from
    // this point.
    const DWORD before = clock_.waited.load();
    // A value that the test does not expect from any choice shows whether a failed wait wrote to
    // the result.
    DWORD choice = 99;
    EXPECT_EQ(link->WaitForCommand(&choice), WAIT_TIMEOUT);
    EXPECT_EQ(choice, 99u) << "no choice without an answer";
    EXPECT_GE(clock_.waited.load() - before, 30000u) << "5 seconds, and 5 more after each of five pings";
    link.reset();
    Finish();
    const auto all = Commands(true);
    // The first 5 seconds of silence bring the first ping, and each of the five pings is given 5
    // more: 5 + 5 x 5 = 30 seconds, with no sixth ping at the end.
    EXPECT_EQ(std::count(all.begin(), all.end(), PREVIEW_CMD_PING), 5);
  }
  TearDown();
  SetUp();
  StartProgram(FakePreviewProgram::Script({"quit"}));
  CPrintWindow2 link(jobEnd_, &clock_);
  ASSERT_EQ(link.Connect(), 0u);
  const BYTE pixel[4] = {};
  const PREVIEW_PAGE_INFO info{1, 1, 8, 4, 4};
  ASSERT_EQ(link.SendPage(0x30, u"c", &info, pixel), 0u);
  DWORD choice = 0;
  // The program leaves without choosing, which must surface as a broken pipe at once and not as a
  // timeout. After that the link refuses both waiting and sending with 6.
  EXPECT_EQ(link.WaitForCommand(&choice), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_EQ(link.WaitForCommand(&choice), 6u) << "a broken link is out of use";
  EXPECT_EQ(link.SendPage(0x30, u"c", &info, pixel), 6u);
}

TEST_F(PreviewLinkTest, DriverPipeNamesAreUnguessedAndApart) {
  CPrintWindow2 a(nullptr, &clock_);
  CPrintWindow2 b(nullptr, &clock_);
  // Both links draw their names at about the same moment, so names made from the time alone could
  // coincide. Neither has a job pipe, and the name must exist even though Connect finds no
  // program.
  std::thread ta([&] { a.Connect(); });
  std::thread tb([&] { b.Connect(); });
  ta.join();
  tb.join();
  const std::u16string prefix = u"\\\\.\\pipe\\PrintPreviewDriverPipe";
  for (const auto* name : {&a.DriverPipeName(), &b.DriverPipeName()}) {
    ASSERT_GT(name->size(), prefix.size());
    EXPECT_EQ(name->substr(0, prefix.size()), prefix);
    // What follows the prefix must be lower-case hexadecimal digits; the size check above makes
    // sure there is at least one.
    for (char16_t c : name->substr(prefix.size())) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
  }
  EXPECT_NE(a.DriverPipeName(), b.DriverPipeName());
}
