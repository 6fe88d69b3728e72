// The Finishing tab over a small printer in memory: Letter, A4 and A3 that can be stapled and
// punched, one tray, a face-down tray without finisher, a finisher tray (staple, punch, offset,
// staple count) and a folding tray (StringID 649) whose finisher stitches booklets; the built
// resource library's templates and texts, a sheet window and a host that names it. Dialogs are
// driven while they wait.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "basic_fixture.h"
#include "platform/ui_driver.h"

namespace finishingtest {

namespace ui = qv::platform::ui;

constexpr WORD kLetter = 0, kA4 = 1, kA3 = 2;
constexpr WORD kFaceDownBin = 0, kFinisherBin = 1, kFoldingBin = 2;

struct FinisherRow {
  BYTE staple = 0, offset = 0, booklet = 0, stapleCount = 0;
  WORD punch = 0, maxA = 0, maxB = 0;
};

struct ModelOptions {
  std::vector<std::pair<std::string_view, LONG>> keys;
  // Finisher 1 serves the finisher tray, finisher 2 the folding tray.
  FinisherRow finisher{1, 1, 0, 0, 1, 0, 0};
  FinisherRow folder{1, 0, 1, 0, 0, 0, 0};
  // The bins the entry code allows: all three.
  DWORD allowedBins = 0x7;
  WORD a4Punch = 2;
};

inline constrainttest::Model FinishingModel(const ModelOptions& o = {}) {
  constrainttest::Model m;
  std::vector<std::pair<std::string_view, LONG>> keys = {{"DuplexSupport", 1}, {"BookletSupport", 1}, {"PunchSupport", 1},
                                                         {"DefMediaSize", 1}};
  keys.insert(keys.end(), o.keys.begin(), o.keys.end());
  m.Base(keys);
  const struct {
    WORD text, value, w, l, punch;
  } sizes[] = {{380, 1, 2159, 2794, 1}, {385, 9, 2100, 2970, o.a4Punch}, {basictest::kA3Text, 8, 2970, 4200, 1}};
  for (const auto& r : sizes) {
    auto& s = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
    s.StringID = r.text;
    s.ValueID = r.value;
    s.PageSize[0] = r.w;
    s.PageSize[1] = r.l;
    s.Staple = 1;
    s.Duplex = 1;
    s.Punch = r.punch;
  }
  auto& tray = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  tray.StringID = basictest::kTrayText;
  tray.ValueID = 15;
  tray.MediaSize = 0x7;
  tray.StdSizeSupport = 1;
  tray.Duplex = 1;
  tray.Staple = 1;
  auto& faceDown = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  faceDown.StringID = basictest::kFaceDownText;
  auto& finisherBin = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  finisherBin.StringID = basictest::kFinisherText;
  finisherBin.ValueID = 34;
  finisherBin.Finisher = 1;
  finisherBin.Direction = 1;
  auto& folding = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  folding.StringID = 649;
  folding.ValueID = 20;
  folding.Finisher = 2;
  folding.Direction = 1;
  m.Add<MD_FINISHER>(MDT_FINISHER);
  for (const FinisherRow& r : {o.finisher, o.folder}) {
    auto& f = m.Add<MD_FINISHER>(MDT_FINISHER);
    f.Staple = r.staple;
    f.Offset = r.offset;
    f.BookletStitch = r.booklet;
    f.Punch = r.punch;
    f.StapleCount = r.stapleCount;
    f.MAXStapleA = r.maxA;
    f.MAXStapleB = r.maxB;
  }
  auto& entry = m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  entry.Choice = 1;
  entry.MediaSource = 0x1;
  entry.OutputBin = o.allowedBins;
  return m;
}

class FinishingTest : public basictest::BasicTest {
 protected:
  void SetUp() override {
    BasicTest::SetUp();
    if (HasFatalFailure()) return;
    pd.texts[649] = u"Folding tray";
    Model();
  }
  void TearDown() override {
    ui::ResetModalScript();
    BasicTest::TearDown();
  }

 public:
  // The printer of `o` on A4 portrait from tray 1 to the automatic bin.
  void Model(const ModelOptions& o = {}) {
    Use(FinishingModel(o));
    m()->paperIndex = kA4;
    m()->printSizeIndex = kA4;
    m()->outputBinIndex = 0;
  }
  std::string Text(HWND hwnd) const {
    const std::u16string t = ui::TextOf(hwnd);
    return std::string(t.begin(), t.end());
  }
};

}  // namespace finishingtest
