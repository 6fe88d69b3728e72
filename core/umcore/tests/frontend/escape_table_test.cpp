// DrvEscape: the QUERYESCSUPPORT answers, the escapes that record printer data (sizes checked:
// their inputs come from applications), the direct answers and DrvDrawEscape.
#include <gtest/gtest.h>

#include <string>

#include "escape/Escapes.h"
#include "escape_fixture.h"
#include "platform/errors.h"

namespace devicetest {
namespace {

constexpr DWORD kPass = 0x2, kPsPass = 0x4, kPsData = 0x8, kPsIgnore = 0x10, kDownload = 0x20;
constexpr DWORD kAllCaps = kPass | kPsPass | kPsData | kPsIgnore | kDownload;

TEST_F(EscapeTest, QueryEscSupport) {
  struct Case {
    BYTE language;
    DWORD caps;
    bool rasterOnly;
    DWORD mainFlags;
    ULONG escape;
    ULONG answer;
    const char* why;
  } cases[] = {
      {0, 0, false, 0, QUERYESCSUPPORT, 1, "always"},
      {0, 0, false, 0, SETCOPYCOUNT, 1, "always"},
      {0, 0, false, 0, GETTECHNOLOGY, 1, "always"},
      {0, kAllCaps, false, 0, QV_CUSTOMBOXINFO_ESC, 0, "served but not reported"},
      {0, kAllCaps, false, 0, GETPHYSPAGESIZE, 0, "not one of the answered escapes"},
      {0, kPass, false, 0, PASSTHROUGH, 1, "pass-through capability"},
      {0, 0, false, 0, PASSTHROUGH, 0, "no capability"},
      {0, kPass, true, 0, PASSTHROUGH, 0, "raster-only closes it"},
      {0, kPass, false, 1u << 28, PASSTHROUGH, 0, "poster printing closes it"},
      {0, kPass, false, 0, EPSPRINTING, 1, "PCL XL takes EPS"},
      {1, kPass, false, 0, EPSPRINTING, 0, "PCL5c does not"},
      {3, kPass, false, 0, SPCLPASSTHROUGH2, 1, "answered by the pass-through bit"},
      {3, kPsPass, false, 0, SPCLPASSTHROUGH2, 0, "although handled under PostScript pass-through"},
      {3, 0, false, 0, BEGIN_PATH, 1, "VPDL paths"},
      {3, 0, false, 1u << 28, CLIP_TO_PATH, 1, "path escapes ignore the poster bit"},
      {0, 0, false, 0, END_PATH, 0, "no paths for PCL XL"},
      {3, 0, true, 0, BEGIN_PATH, 0, "nor raster-only"},
      {3, kPass, false, 0, POSTSCRIPT_INJECTION, 1, "VPDL injection"},
      {0, kPass, false, 0, POSTSCRIPT_IDENTIFY, 0, "VPDL only"},
      {3, kPass, false, 0, GET_PS_FEATURESETTING, 1, "VPDL feature settings"},
      {0, kPsData, false, 0, POSTSCRIPT_DATA, 1, "PostScript data"},
      {0, kPsIgnore, false, 0, POSTSCRIPT_IGNORE, 1, "PostScript ignore"},
      {0, kDownload, false, 0, DOWNLOADHEADER, 1, "download header"},
      {0, kPsPass, false, 0, POSTSCRIPT_PASSTHROUGH, 1, "PostScript pass-through"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    JobSpec job;
    job.mainFlags = c.mainFlags;
    Open(c.language, c.caps, c.rasterOnly, job);
    const WORD q = static_cast<WORD>(c.escape);
    EXPECT_EQ(Esc(QUERYESCSUPPORT, Bytes({q & 0xFF, q >> 8})), c.answer);
  }
  Open(0, kAllCaps);
  EXPECT_EQ(Esc(QUERYESCSUPPORT, Bytes({8})), 0u) << "a one-byte question is no question";
}

TEST_F(EscapeTest, PassThroughToPcl5c) {
  struct Case {
    std::vector<BYTE> input;
    ULONG result;
    size_t records;
    const char* why;
  } cases[] = {
      {WordThen(5, "!R!AB"), 5, 1, "prescribe command"},
      {WordThen(2, "!R"), 0, 0, "four bytes are too few"},
      {WordThen(5, "!Q!AB"), 0, 0, "not a prescribe command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Open(1, kPass);
    EXPECT_EQ(Esc(PASSTHROUGH, c.input), c.result);
    const auto recs = Flushed();
    ASSERT_EQ(recs.size(), c.records);
    if (c.records) {
      EXPECT_EQ(recs[0].flags, ESCAPE_FLAG_PASSTHROUGH | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
      EXPECT_EQ(recs[0].chunk, c.input) << "the whole input, count word included";
      EXPECT_EQ(recs[0].total, c.input.size());
    }
  }
}

TEST_F(EscapeTest, RecordingEscapesWithoutInputAreRefused) {
  struct Case {
    ULONG escape;
    DWORD caps;
  } cases[] = {{PASSTHROUGH, kPass}, {POSTSCRIPT_DATA, kPsData}, {POSTSCRIPT_IGNORE, kPsIgnore},
               {CLIP_TO_PATH, 0}, {POSTSCRIPT_PASSTHROUGH, kPsPass}, {SPCLPASSTHROUGH2, kPsPass}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escape);
    Open(3, c.caps);
    SetLastError(0);
    EXPECT_EQ(Esc(c.escape, {}), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(Flushed().empty());
  }
  Open(3, kPsPass);
  SetLastError(0);
  EXPECT_EQ(Esc(SPCLPASSTHROUGH2, Bytes({1, 2, 3})), 0u) << "fewer than the four leading bytes";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EscapeTest, ClosedCapabilitiesRecordNothing) {
  Open(3, 0);
  for (ULONG e : {PASSTHROUGH, EPSPRINTING, POSTSCRIPT_DATA, POSTSCRIPT_IGNORE, DOWNLOADHEADER, POSTSCRIPT_PASSTHROUGH,
                  SPCLPASSTHROUGH2}) {
    EXPECT_EQ(Esc(e, WordThen(4, "abcd")), 0u) << e;
  }
  EXPECT_TRUE(Flushed().empty());
}

TEST_F(EscapeTest, SetCopyCount) {
  struct Case {
    LONG given;
    LONG kept;
    const char* why;
  } cases[] = {
      {40000, 1, "above 32767 becomes 1"},
      {120, 120, "below the model's MaxCopy"},
      {2000, 999, "capped at MaxCopy"},
      {0, 0, "0 stays"},
      {-5, -5, "negative stays"},
  };
  Open(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DWORD out = 0xDEAD;
    EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(static_cast<DWORD>(c.given)), &out, sizeof out), 1u);
    EXPECT_EQ(static_cast<LONG>(out), c.kept);
    EXPECT_EQ(dev_->GetDevMode()->dmCopies, c.kept);
  }
  dev_->GetDevMode()->dmCopies = 7;
  EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(3)), 1u) << "no output: nothing is done";
  EXPECT_EQ(dev_->GetDevMode()->dmCopies, 7);
  DWORD out = 0xDEAD;
  EXPECT_EQ(Esc(SETCOPYCOUNT, Bytes({3, 0}), &out, sizeof out), 1u) << "a two-byte count is not read";
  EXPECT_EQ(out, 0xDEADu);
}

TEST_F(EscapeTest, DirectAnswers) {
  Open(0, 0);
  char tech[7] = {};
  EXPECT_EQ(Esc(GETTECHNOLOGY, {}, tech, sizeof tech), 1u);
  EXPECT_EQ(std::string(tech), "Raster");
  char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(Esc(GETTECHNOLOGY, {}, small, sizeof small), 1u);
  EXPECT_EQ(small[0], 'x') << "six bytes cannot take the answer";
  for (ULONG e : {GETPHYSPAGESIZE, GETPRINTINGOFFSET, GETSCALINGFACTOR, ULONG{0x80006}, ULONG{12345}}) {
    EXPECT_EQ(Esc(e, Dword(1)), 0u) << e;
  }
  EXPECT_EQ(Esc(GETDEVICEUNITS, {}), 1u);
  EXPECT_EQ(Esc(POSTSCRIPT_IDENTIFY, {}), 1u);
  RECTL r{0, 0, 10, 10};
  EXPECT_EQ(CNtKernel::DrvDrawEscape(&so_, 1, nullptr, &r, 0, nullptr), 0u);
  EXPECT_TRUE(Flushed().empty());
}

TEST_F(EscapeTest, PathEscapesRecordWithoutData) {
  Open(3, 0);
  EXPECT_EQ(Esc(BEGIN_PATH, {}), 0u);
  EXPECT_EQ(Esc(CLIP_TO_PATH, WordThen(1, "")), 1u);
  EXPECT_EQ(Esc(END_PATH, Dword(9)), 0u);
  const auto recs = Flushed();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].flags, ESCAPE_FLAG_BEGIN_PATH | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
  EXPECT_EQ(recs[0].chunkSize, 0u);
  EXPECT_EQ(recs[1].flags, ESCAPE_FLAG_CLIP_TO_PATH | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
  EXPECT_EQ(recs[1].chunk, WordThen(1, ""));
  EXPECT_EQ(recs[2].flags, ESCAPE_FLAG_END_PATH | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
  EXPECT_EQ(recs[2].total, 0u) << "END_PATH carries no data whatever the input";
}

TEST_F(EscapeTest, PostScriptIgnoreSwitchesDrawingOff) {
  Open(3, kPsIgnore);
  EXPECT_EQ(Esc(POSTSCRIPT_IGNORE, WordThen(1, "")), 1u);
  EXPECT_TRUE(dev_->TestState(CPrinter::kDrawingSuppressed));
  EXPECT_EQ(Esc(POSTSCRIPT_IGNORE, WordThen(0, "")), 1u);
  EXPECT_FALSE(dev_->TestState(CPrinter::kDrawingSuppressed));
  EXPECT_TRUE(Flushed().empty());
}

TEST_F(EscapeTest, FirstPostScriptPassThroughHandsTheBufferOn) {
  Open(3, kPsPass);
  EXPECT_EQ(Esc(POSTSCRIPT_PASSTHROUGH, WordThen(3, "abc")), 3u);
  EXPECT_EQ(sink_.pieces.size(), 1u) << "handed on at once";
  EXPECT_EQ(Esc(POSTSCRIPT_PASSTHROUGH, WordThen(2, "de")), 2u);
  EXPECT_EQ(sink_.pieces.size(), 1u) << "later ones stay in the buffer";
  const auto recs = Flushed();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].flags, ESCAPE_FLAG_PS_PASSTHROUGH | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
}

TEST_F(EscapeTest, EpsPrintingHandsOnAndReportsTheSwitch) {
  Open(0, kPass);
  EXPECT_EQ(Esc(EPSPRINTING, WordThen(1, "")), 1u);
  EXPECT_EQ(sink_.pieces.size(), 1u);
  EXPECT_EQ(Esc(EPSPRINTING, WordThen(0, "")), 0u);
  const auto recs = EscapeRecords(sink_.pieces);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].flags, ESCAPE_FLAG_EPS | ESCAPE_FLAG_EPS_ON | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
  EXPECT_EQ(recs[1].flags, ESCAPE_FLAG_EPS | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
}

TEST_F(EscapeTest, SpecialPassThroughDropsItsFirstFourBytes) {
  Open(3, kPsPass);
  EXPECT_EQ(Esc(SPCLPASSTHROUGH2, Bytes({9, 9, 9, 9, 4, 0, 'w', 'x', 'y', 'z'})), 4u);
  const auto recs = Flushed();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].flags, ESCAPE_FLAG_SPCLPASSTHROUGH2 | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
  EXPECT_EQ(recs[0].chunk, Bytes({4, 0, 'w', 'x', 'y', 'z'}));
}

TEST_F(EscapeTest, DownloadHeaderNamesTheProcset) {
  Open(3, kDownload);
  char name[16] = {};
  EXPECT_EQ(Esc(DOWNLOADHEADER, WordThen(0x1234, "hdr"), name, sizeof name), 1u);
  EXPECT_EQ(std::string(name), "VPDLBASE");
  const auto recs = Flushed();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].headerWord, 0x1234);
  EXPECT_EQ(recs[0].flags & ESCAPE_FLAG_DOWNLOADHEADER, ESCAPE_FLAG_DOWNLOADHEADER);
}

TEST_F(EscapeTest, LargePostScriptDataIsCutIntoBufferSizedRecords) {
  Open(3, kPsData);
  std::vector<BYTE> data(300000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  data[0] = 0x34;
  data[1] = 0x12;
  dev_->GetJournal()->FlushBuffer();  // start from an empty buffer
  sink_.pieces.clear();
  EXPECT_EQ(Esc(POSTSCRIPT_DATA, data), 0x1234u);
  const auto recs = Flushed();
  ASSERT_EQ(recs.size(), 3u);
  // Each record starts a piece; the first two fill theirs after the 36-byte head.
  const DWORD full = 131072 - 36;
  const DWORD sizes[3] = {full, full, 300000 - 2 * full};
  const DWORD flags[3] = {ESCAPE_FLAG_FIRST, 0, ESCAPE_FLAG_LAST};
  std::vector<BYTE> joined;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recs[i].offsetInPiece, 0u);
    EXPECT_EQ(recs[i].chunkSize, sizes[i]);
    EXPECT_EQ(recs[i].chunkOffset, i * full);
    EXPECT_EQ(recs[i].total, 300000u);
    EXPECT_EQ(recs[i].flags, ESCAPE_FLAG_PS_DATA | flags[i]);
    joined.insert(joined.end(), recs[i].chunk.begin(), recs[i].chunk.end());
  }
  EXPECT_EQ(joined, data);
}

TEST_F(EscapeTest, InjectionsWaitForTheDocumentAndPage) {
  Open(3, kPass);
  // PSINJECTDATA: DataBytes, InjectionPoint, PageNumber, data.
  auto inject = [](WORD point, const std::string& data) {
    std::vector<BYTE> b = Dword(static_cast<DWORD>(data.size()));
    b.push_back(static_cast<BYTE>(point));
    b.push_back(static_cast<BYTE>(point >> 8));
    b.push_back(1);
    b.push_back(0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
  };
  EXPECT_EQ(Esc(POSTSCRIPT_INJECTION, inject(1, "first")), 1u);
  EXPECT_EQ(Esc(POSTSCRIPT_INJECTION, inject(0xFFFF, "second")), 1u);
  EXPECT_EQ(Esc(POSTSCRIPT_INJECTION, Bytes({1, 2, 3})), 1u) << "too short to carry data";
  auto& queue = dev_->GetInjectionQueue();
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue[0].point, 1);
  EXPECT_EQ(queue[0].data, WordThen(1, "first")) << "the data starts at the page number";
  EXPECT_EQ(queue[1].point, -1) << "the point is a signed word";
  EXPECT_TRUE(queue[2].data.empty());
  EXPECT_TRUE(Flushed().empty());

  dev_->m_injectDocStarted = true;
  dev_->m_injectPageStarted = true;
  sink_.pieces.clear();
  EXPECT_EQ(Esc(POSTSCRIPT_INJECTION, inject(100, "now")), 1u);
  EXPECT_EQ(sink_.pieces.size(), 1u) << "the first PostScript data hands the buffer on";
  const auto recs = EscapeRecords(sink_.pieces);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].flags, ESCAPE_FLAG_INJECTION | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
  EXPECT_EQ(recs[0].point, 100u);
  EXPECT_EQ(recs[0].chunk, WordThen(1, "now"));
  EXPECT_EQ(queue.size(), 3u);
}

TEST_F(EscapeTest, FeatureSettings) {
  struct Case {
    DWORD feature;
    std::vector<DWORD> want;  // empty: nothing written
  } cases[] = {
      {FEATURESETTING_NUP, {1}},       {FEATURESETTING_OUTPUT, {0, 0}},   {FEATURESETTING_PSLEVEL, {3}},
      {FEATURESETTING_CUSTPAPER, {1, 0, 0, 0, 0}}, {FEATURESETTING_MIRROR, {0}}, {FEATURESETTING_PROTOCOL, {0}},
      {99, {}},
  };
  Open(3, kPass);
  dev_->GetMainPrivateData()->pagesPerSheet = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    DWORD out[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(Esc(GET_PS_FEATURESETTING, Dword(c.feature), out, sizeof out), 1u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(out[i], i < c.want.size() ? c.want[i] : 7u) << i;
  }
  DWORD small[4] = {7, 7, 7, 7};
  EXPECT_EQ(Esc(GET_PS_FEATURESETTING, Dword(FEATURESETTING_CUSTPAPER), small, sizeof small), 1u);
  EXPECT_EQ(small[0], 7u) << "five DWORDs do not fit in four";
  EXPECT_EQ(Esc(GET_PS_FEATURESETTING, Dword(0)), 0u) << "no output";
  dev_->GetMainPrivateData()->pagesPerSheet = 1;
  DWORD nup = 7;
  EXPECT_EQ(Esc(GET_PS_FEATURESETTING, Dword(FEATURESETTING_NUP), &nup, sizeof nup), 1u);
  EXPECT_EQ(nup, 0u);
}

}  // namespace
}  // namespace devicetest
