// The finishing-bin half of the Quick Print page over a small printer in memory: bins 0 (the
// main tray, ValueID 0 and Direction 0), 1 (ValueID 34, finisher 1 staples, punches and
// stitches) and 2 (ValueID 20, a finisher that does nothing); the entry code of the setup block
// fits bins 1 and 2 or only the main tray.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

#include "QuickBins.h"
#include "devmode/CustomPageSizes.h"
#include "platform/registry.h"
#include "recording_panel.h"
#include "tabs_fixture.h"

namespace {

using namespace quickprint;

// The page's half with the slots a page fills left plain.
class Bins : public QuickPrintBins {
 public:
  Bins() : QuickPrintBins(0) {}
  int GetTitleId() override { return 0; }
  int GetSubId() override { return 0; }
  int OnReset() override { return 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData*) override {}
  void OnNotify(int) override {}
  WORD PageTemplateId() override { return 0; }
  bool SetUpPage() override { return true; }
  void InvalidateFinishingIcons() override { ++invalidated; }

  using QuickPrintBins::ApplyOutputBin;
  using QuickPrintBins::ChooseFinishingBins;
  using QuickPrintBins::CustomSizeFitsSource;
  using QuickPrintBins::m_nCurrentBin;
  using QuickPrintBins::m_nPunchBin;
  using QuickPrintBins::m_nStapleBin;
  using QuickPrintBins::m_nStitchingBin;
  using QuickPrintBins::SelectCustomSize;
  int invalidated = 0;
};

// A record of a model image, to change a field the standard model sets otherwise.
template <typename T>
T* RecordIn(std::vector<BYTE>& image, SHORT type, SHORT index) {
  for (size_t at = 0; at + sizeof(MODEL_RECORD_HEADER) <= image.size();) {
    MODEL_RECORD_HEADER h{};
    std::memcpy(&h, image.data() + at, sizeof h);
    if (h.dwSize < sizeof h) break;
    if (h.wType == type && h.wIndex == index && at + sizeof(T) <= image.size()) return reinterpret_cast<T*>(image.data() + at);
    at += h.dwSize;
  }
  return nullptr;
}

class QuickBinsTest : public tabstest::TabTest {
 protected:
  // The standard printer with punching possible; `fitted` puts bins 1 and 2 in.
  void Printer(bool fitted, WORD punchUnit, WORD finisherDirection = 0, LONG stapleType = 0, BYTE trayStaples = 1) {
    std::vector<BYTE> image = constrainttest::StandardModel({{"PunchSupport", 1}, {"QWStapleType", stapleType}}).bytes();
    RecordIn<MD_FINISHER>(image, MDT_FINISHER, 1)->Direction = finisherDirection;
    RecordIn<MD_MEDIA_SOURCE>(image, MDT_MEDIA_SOURCE, 0)->Staple = trayStaples;
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock(0, 0, fitted ? 1 : 0);
    s.punchUnitKind = punchUnit;
    pd.SetModelImage(image);
    pd.SetSetupBlock(s);
    collection.printerData = &pd;
    collection.host = &host;
    // A page lives with one model: a new one gets a new page.
    page = std::make_unique<Bins>();
    page->SetCollection(&collection);
    page->SetPanel(&panel);
  }
  std::unique_ptr<Bins> page;
  Bins& bins() { return *page; }
  tabstest::RecordingPanel panel;
};

TEST_F(QuickBinsTest, BinQueryByValue) {
  Printer(true, 1);
  DWORD v = 34;
  EXPECT_EQ(bins().GetDataById(5, &v, 1001), 1);
  EXPECT_EQ(v, 1u);
  v = 77;
  EXPECT_EQ(bins().GetDataById(5, &v, 1001), -2) << "no bin has the value";
  EXPECT_EQ(v, 77u) << "the value stays";
  EXPECT_EQ(bins().GetDataById(5, &v, 1000), -2);
  EXPECT_EQ(bins().GetDataById(5, nullptr, 1001), -2);
  EXPECT_EQ(bins().GetDataById(6, &v, 1001), -1);
  Printer(false, 1);
  v = 34;
  EXPECT_EQ(bins().GetDataById(5, &v, 1001), -2) << "the finisher bin is not fitted";
}

TEST_F(QuickBinsTest, ChoosingBinsKeepsPunchingOnlyWithAFittedPunchingFinisher) {
  const struct {
    const char* why;
    bool fitted;
    WORD punchUnit;
    WORD punchAfter, stapleBin, punchBin;
  } cases[] = {
      {"no punching finisher fitted", false, 1, 0x0001, 0, 0},
      {"no punch unit", true, 0, 0x0001, 1, 1},
      {"a punching finisher and a punch unit", true, 1, 0x8001, 1, 1},
  };
  for (const auto& c : cases) {
    Printer(c.fitted, c.punchUnit);
    m()->punch = 0x8001;
    m()->outputBinIndex = 0;
    bins().ChooseFinishingBins(0);
    EXPECT_EQ(m()->punch, c.punchAfter) << c.why;
    EXPECT_EQ(bins().m_nStapleBin, c.stapleBin) << c.why;
    EXPECT_EQ(bins().m_nPunchBin, c.punchBin) << c.why;
    EXPECT_EQ(m()->outputBinIndex, 0) << "without booklet the automatic bin stays: " << c.why;
  }
  // With the flag only the availability is taken: the punch word stays.
  Printer(false, 1);
  m()->punch = 0x8001;
  bins().ChooseFinishingBins(1);
  EXPECT_EQ(m()->punch, 0x8001);
}

TEST_F(QuickBinsTest, ABookletTakesTheStitchingBinAndItsDirection) {
  // Staple type 3 asks the staple rule of each stitching bin: Letter from tray 0 may be stapled.
  for (const auto& [direction, stapleType] : {std::pair<WORD, LONG>{2, 0}, {0, 0}, {2, 3}}) {
    Printer(true, 1, direction, stapleType);
    m()->outputBinIndex = 0;
    m()->bookletFlags |= 1;
    m()->flags = kPlainOutputBin | (direction == 2 ? 0 : kFaceUpBin);
    bins().invalidated = 0;
    bins().ChooseFinishingBins(0);
    EXPECT_EQ(m()->outputBinIndex, 1);
    EXPECT_EQ(bins().m_nCurrentBin, 1);
    EXPECT_EQ(panel.Rows().at("destination"), "1");
    EXPECT_EQ(m()->flags & kFaceUpBin, direction == 2 ? kFaceUpBin : 0u) << "the finisher's direction " << direction << ", staple type " << stapleType;
    EXPECT_EQ(m()->flags & kPlainOutputBin, 0u) << "bin 1 has ValueID 34";
    EXPECT_EQ(bins().invalidated, 1);
  }
  // The main tray: ValueID and Direction 0.
  bins().m_nCurrentBin = 0;
  m()->flags = 0;
  bins().ApplyOutputBin();
  EXPECT_EQ(m()->flags, kPlainOutputBin);
}

TEST_F(QuickBinsTest, StitchingStapleTypesAskTheStapleRuleOfTheBin) {
  for (const BYTE trayStaples : {BYTE{1}, BYTE{0}}) {
    Printer(true, 1, 0, 3, trayStaples);
    dm()->dmDefaultSource = 15;  // tray 0
    m()->outputBinIndex = 0;
    bins().ChooseFinishingBins(0);
    EXPECT_EQ(bins().m_nStitchingBin, trayStaples != 0 ? 1 : 0) << "tray staples " << int(trayStaples);
    EXPECT_EQ(bins().m_nStapleBin, 1) << "the stapling bin is taken without asking";
    EXPECT_EQ(m()->outputBinIndex, 0) << "the question leaves the job's bin";
  }
}

TEST_F(QuickBinsTest, CustomSizeAgainstTheCurrentSource) {
  Printer(true, 1);
  // Source 0 takes 900 to 2159 wide; custom size k is size index 4 + k.
  const CUSTOM_PAGE_SIZE sizes[] = {{"Wide", 2159, 2794, CUSTOM_PAGE_SIZE_UNIT_MM, 0},
                                    {"Wider", 2160, 2794, CUSTOM_PAGE_SIZE_UNIT_MM, 0}};
  const DWORD count = 2;
  ASSERT_TRUE(pd.SetPrinterRegData("JwCPSData", REG_BINARY, sizes, sizeof sizes));
  ASSERT_TRUE(pd.SetPrinterRegData("JwCPSCount", REG_DWORD, &count, sizeof count));
  m()->sourceIndex = 0;
  m()->paperIndex = 1;
  EXPECT_TRUE(bins().CustomSizeFitsSource()) << "a model size";
  m()->paperIndex = 4;
  EXPECT_TRUE(bins().CustomSizeFitsSource()) << "exactly the widest";
  m()->paperIndex = 5;
  EXPECT_FALSE(bins().CustomSizeFitsSource()) << "0.1 mm wider";
  m()->paperIndex = 6;
  EXPECT_FALSE(bins().CustomSizeFitsSource()) << "past the list";
  bins().SelectCustomSize(1);
  m()->paperIndex = 5;
  EXPECT_FALSE(bins().CustomSizeFitsSource());
  m()->sourceIndex = 9;
  m()->paperIndex = 4;
  EXPECT_FALSE(bins().CustomSizeFitsSource()) << "no such source";
}

}  // namespace
