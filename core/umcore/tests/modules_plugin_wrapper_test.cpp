// CPlugInWrapFS with an in-process plug-in over the print-job, printer-data and output-module
// doubles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modules/PlugInWrapFS.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/recording_modules.h"

namespace {

using qv::testing::FakePrintJob;
using qv::testing::FakePrinterData;
using qv::testing::RecordingPDL;

// A plug-in whose page events run what the test gives it.
class ScriptedPlugIn : public CApiPlugInFeatureSet {
 public:
  explicit ScriptedPlugIn(int level, bool* destroyed) : level_(level), destroyed_(destroyed) {}
  int GetLevel() override { return level_; }
  int Reserved1() override { return 0; }
  int Reserved2() override { return 0; }
  PFN_PLUGIN_FEATURESET_FREE GetFreeRoutine() override {
    return [](CApiPlugInFeatureSet* p) { delete static_cast<ScriptedPlugIn*>(p); };
  }
  int SetHelper(CApiPlugInFSHelper_110* helper) override {
    helper_ = helper;
    return 7;
  }
  int Reserved5() override { return 0; }
  int StartDoc(int phase) override { return Run("StartDoc", phase); }
  int StartPage(int phase) override { return Run("StartPage", phase); }
  int EndPage(int phase) override { return Run("EndPage", phase); }
  int EndDoc(int phase) override { return Run("EndDoc", phase); }
  int Notify(int, int, int) override {
    ++notifications;
    return 0;
  }

  std::function<void(const std::string&, int)> onEvent;
  int notifications = 0;
  CApiPlugInFSHelper_121* helper() { return static_cast<CApiPlugInFSHelper_121*>(helper_); }

 protected:
  ~ScriptedPlugIn() override { *destroyed_ = true; }

 private:
  int Run(const char* event, int phase) {
    if (onEvent) onEvent(event, phase);
    return phase + 1;
  }
  int level_;
  bool* destroyed_;
  CApiPlugInFSHelper_110* helper_ = nullptr;
};

class PlugInWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    job_.SetPrinterData(&printerData_);
    job_.SetPDL(&pdl_);
  }
  ScriptedPlugIn* Attach(int level) {
    auto* plugIn = new ScriptedPlugIn(level, &destroyed_);
    EXPECT_EQ(wrapper_->AttachPlugIn(plugIn), 7);
    wrapper_->SetPrintJob(&job_);
    return plugIn;
  }
  int Count(const std::string& call) {
    int n = 0;
    for (const auto& c : pdl_.calls()) n += c == call;
    return n;
  }

  FakePrinterData printerData_;
  FakePrintJob job_;
  RecordingPDL pdl_;
  bool destroyed_ = false;
  std::unique_ptr<CPlugInWrapFS> wrapper_ = std::make_unique<CPlugInWrapFS>();
};

TEST_F(PlugInWrapperTest, ExtraPageOnlyBetweenPagesAndClosedByTheWrapper) {
  ScriptedPlugIn* plugIn = Attach(122);
  std::vector<bool> answers;
  plugIn->onEvent = [&](const std::string& event, int phase) {
    if (event == "EndPage" && phase == 0) answers.push_back(plugIn->helper()->StartExtraPage(FALSE, -1));
    if (event == "EndPage" && phase == 2) {
      answers.push_back(plugIn->helper()->StartExtraPage(FALSE, 9));
      answers.push_back(plugIn->helper()->StartExtraPage(FALSE, 9));
    }
  };
  SHORT paper = printerData_.GetDevModeW()->dmPaperSize;
  EXPECT_EQ(wrapper_->StartPage(0, 0, 0), 1);
  wrapper_->StartPage(2, 0, 0);
  wrapper_->EndPage(0, 0);
  wrapper_->EndPage(2, 0);
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}))
      << "refused during a page, allowed once in the gap";
  EXPECT_EQ(Count("EmitStartPage(1)"), 1);
  EXPECT_EQ(Count("EmitEndPage(1)"), 1) << "the wrapper ended the page the plug-in left open";
  EXPECT_EQ(printerData_.GetDevModeW()->dmPaperSize, paper) << "document paper restored";
  EXPECT_EQ(*plugIn->helper()->GetPageNumber(), 1u);
  wrapper_.reset();
  EXPECT_TRUE(destroyed_) << "destroyed through its free routine";
}

TEST_F(PlugInWrapperTest, SettingsChangedDuringStartDocAreUndone) {
  ScriptedPlugIn* plugIn = Attach(110);
  plugIn->onEvent = [&](const std::string& event, int) {
    if (event == "StartDoc") plugIn->helper()->GetPlugInUtil()->GetDevMode()->dmCopies = 42;
  };
  SHORT copies = printerData_.GetDevModeW()->dmCopies;
  wrapper_->StartDoc(0);
  EXPECT_EQ(printerData_.GetDevModeW()->dmCopies, copies);
}

TEST_F(PlugInWrapperTest, NotificationsOnlyAboveLevel110) {
  ScriptedPlugIn* old = Attach(110);
  EXPECT_TRUE(wrapper_->NotifyPlugIn(0, nullptr, 1, 2));
  EXPECT_EQ(old->notifications, 0);
  wrapper_ = std::make_unique<CPlugInWrapFS>();
  ScriptedPlugIn* newer = Attach(111);
  wrapper_->NotifyPlugIn(0, nullptr, 1, 2);
  EXPECT_EQ(newer->notifications, 1);
  EXPECT_TRUE(wrapper_->IsKind(FEATURESET_KIND_PLUGIN_WRAPPER));
  EXPECT_FALSE(wrapper_->IsKind(0));
  DWORD value = 0xABCD;
  EXPECT_EQ(newer->helper()->GetInfo(3, &value), 0u);
  EXPECT_EQ(value, 0xABCDu) << "unknown type leaves the output alone";
}

struct TurnCase {
  SHORT orientation;
  POINT expected;
  const char* why;
};

TEST_F(PlugInWrapperTest, TurnedPagePoints) {
  ScriptedPlugIn* plugIn = Attach(122);
  job_.GetPageTransform()->fl = PAGE_TRANSFORM_TURN;
  const TurnCase cases[] = {
      {1, {-20, 10}, "portrait: exchange, negate x"},
      {2, {20, -10}, "landscape: exchange, negate y"},
  };
  for (const auto& c : cases) {
    printerData_.GetDevModeW()->dmOrientation = c.orientation;
    POINT in{10, 20}, out{};
    plugIn->helper()->TransformPoints(&in, &out, 1);
    EXPECT_EQ(out.x, c.expected.x) << c.why;
    EXPECT_EQ(out.y, c.expected.y) << c.why;
  }
  job_.GetPageTransform()->fl = PAGE_TRANSFORM_SCALE;
  job_.GetPageTransform()->eScale = 0.5f;
  job_.GetPageTransform()->dx = 100;
  POINT in{-3, 3}, out{};
  plugIn->helper()->TransformPoints(&in, &out, 1);
  EXPECT_EQ(out.x, 98) << "-1.5 rounds away from zero to -2";
  EXPECT_EQ(out.y, 2);
}

}  // namespace
