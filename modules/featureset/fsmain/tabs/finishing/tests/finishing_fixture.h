// The Finishing page over a small printer in memory: Letter, A4 and A3 that can be stapled and
// punched, one tray, a face-down tray without finisher, a finisher tray (staple, punch, offset,
// staple count) and a folding tray (StringID 649) whose finisher stitches booklets; the built
// resource library's templates and texts, a sheet window and a host that names it. Dialogs are
// driven while they wait.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CControlSetFinishing.h"
#include "basic_fixture.h"
#include "page_fixture.h"
#include "platform/msgbox.h"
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
  // The bins the entry code allows: all of them.
  DWORD allowedBins = 0xF;
  WORD a4Punch = 2;
  // The folding tray's name; a second folding tray (649, after it) when asked.
  WORD foldingText = 649;
  bool secondFolder = false;
  WORD finisherValue = 34;
  // The finisher record the finisher tray names (a model may name one it lacks).
  WORD finisherIndex = 1;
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
  finisherBin.ValueID = o.finisherValue;
  finisherBin.Finisher = o.finisherIndex;
  finisherBin.Direction = 1;
  auto& folding = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  folding.StringID = o.foldingText;
  folding.ValueID = 20;
  folding.Finisher = 2;
  folding.Direction = 1;
  if (o.secondFolder) {
    auto& second = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
    second.StringID = 649;
    second.ValueID = 21;
    second.Finisher = 2;
    second.Direction = 1;
  }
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

class FinishingTest : public tabstest::PageTest<CControlSetFinishing, basictest::BasicPrinter, tabstest::SheetHost> {
 protected:
  void Prepare() override {
    const std::pair<WORD, const char16_t*> names[] = {{basictest::kA3Text, u"A3"},
                                                      {basictest::kTrayText, u"Tray 1"},
                                                      {basictest::kFaceDownText, u"Face down"},
                                                      {basictest::kFinisherText, u"Finisher"},
                                                      {649, u"Folding tray"}};
    for (const auto& [id, text] : names) pd.texts[id] = text;
    Model();
  }
  void TearDown() override {
    ui::ResetModalScript();
    qv::platform::ClearShownMessageBoxes();
    PageTest::TearDown();
  }

 public:
  // The printer of `o` on A4 portrait from tray 1 to the automatic bin, one page per sheet.
  void Model(const ModelOptions& o = {}) {
    pd.SetModelImage(FinishingModel(o).bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
    DEVMODEW* d = dm();
    d->dmDefaultSource = 15;
    d->dmOrientation = DMORIENT_PORTRAIT;
    d->dmPaperSize = 9;
    MAIN_PRIVATE_DATA* s = m();
    s->paperIndex = kA4;
    s->printSizeIndex = kA4;
    s->pagesPerSheet = 1;
    s->layoutScaling = 100;
    s->outputBinIndex = 0;
  }
  std::string Text(HWND hwnd) const {
    const std::u16string t = ui::TextOf(hwnd);
    return std::string(t.begin(), t.end());
  }
  std::string Text(int id) const { return Text(Item(id)); }
  void Press(int id) { ASSERT_TRUE(ui::PressButton(Item(id))) << "control " << id; }
  std::vector<std::string> Items(int id) const {
    std::vector<std::string> out;
    for (const auto& t : ui::ItemTexts(Item(id))) out.emplace_back(t.begin(), t.end());
    return out;
  }
  // Picks the entry `text` of list `id` as the user does: the selection, then its end.
  void Pick(int id, const std::string& text) {
    const auto entries = Items(id);
    auto found = std::find(entries.begin(), entries.end(), text);
    ASSERT_NE(found, entries.end()) << "no entry " << text << " in " << id;
    SendDlgItemMessageW(Page(), id, CB_SETCURSEL, WPARAM(found - entries.begin()), 0);
    for (WORD code : {WORD(CBN_SELCHANGE), WORD(CBN_SELENDOK)}) {
      SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
    }
  }
  // The printer's default DEVMODE as it is now: the reference of Restore Default.
  void StoreDefaults() {
    pd.spooler = qv::testing::DevModeBuffer::FromBytes(pd.devMode().bytes());
    pd.hasSpooler = true;
  }
};

}  // namespace finishingtest
