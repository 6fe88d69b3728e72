// Whether the job comes from a drawing application: the title of the application's window
// names it (the print dialog's owner when the dialog is the active window), else the program's
// path; the answer is taken once per job.
#include <gtest/gtest.h>

#include <vector>

#include "job_fixture.h"
#include "platform/window.h"
#include "platform/window_styles.h"

namespace {

using jobtest::JobTest;

class DrawingApplicationTest : public JobTest {
 protected:
  void TearDown() override {
    SetActiveWindow(nullptr);
    for (HWND w : windows_) DestroyWindow(w);
    JobTest::TearDown();
  }
  HWND Window(const char16_t* title, HWND owner = nullptr) {
    HWND w = CreateWindowExW(0, u"Static", title, WS_POPUP, 0, 0, 100, 80, owner, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  std::vector<HWND> windows_;
};

TEST_F(DrawingApplicationTest, TheWindowTitleNamesTheApplication) {
  struct Case {
    const char16_t* owner;  // null: the active window has no owner
    const char16_t* active;
    bool drawing;
    const char* why;
  } const cases[] = {
      {u"AutoCAD 2020 - [plan.dwg]", u"Print", true, "the print dialog's owner is read, not the dialog"},
      {nullptr, u"Tribon Hull - block 12", true, "a window without an owner is read itself"},
      {u"Report - Writer", u"Drawing options", false, "the owner's title decides, not the dialog's"},
      {nullptr, u"autocad viewer", false, "the names are compared with their case"},
      {nullptr, u"Notepad", false, "no name of a drawing application"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HWND owner = c.owner != nullptr ? Window(c.owner) : nullptr;
    HWND active = Window(c.active, owner);
    ASSERT_NE(active, nullptr);
    SetActiveWindow(active);
    ASSERT_EQ(GetActiveWindow(), active);
    auto job = MakeJob();
    EXPECT_EQ(job->IsDrawingApplication(), c.drawing);
    SetActiveWindow(nullptr);
  }
}

TEST_F(DrawingApplicationTest, TheAnswerStaysForTheJob) {
  HWND first = Window(u"Modelling studio");
  SetActiveWindow(first);
  auto job = MakeJob();
  EXPECT_TRUE(job->IsDrawingApplication());
  SetActiveWindow(Window(u"Notepad"));
  EXPECT_TRUE(job->IsDrawingApplication()) << "another window active later changes nothing";
  EXPECT_FALSE(MakeJob()->IsDrawingApplication()) << "a new job asks again";
}

}  // namespace
