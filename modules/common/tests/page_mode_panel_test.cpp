// The page choice on a panel: the radio buttons, the page-list box and the front-cover box, on
// real controls of the platform's window system.
#include <gtest/gtest.h>

#include <string>

#include "fm/PageModePanel.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/window_styles.h"

namespace {

using namespace qv::fm;

// Has to differ from the ids in kSecurityWmarkPageControls, because the tests find controls by id
// alone.
constexpr int kCoverBox = 2600;

// A new panel is built for each test, so ticks, texts and enabled states do not carry over from
// one test to the next.
class PageModePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_ = CreateWindowExW(0, u"Static", u"panel", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(panel_, nullptr);
    for (int id : kSecurityWmarkPageControls.radios) Child(u"Button", id, BS_AUTORADIOBUTTON);
    Child(u"Edit", kSecurityWmarkPageControls.listBox, WS_BORDER);
    Child(u"Static", kSecurityWmarkPageControls.listLabel, 0);
    Child(u"Button", kCoverBox, BS_AUTOCHECKBOX);
  }
  void TearDown() override {
    // Destroying the panel destroys its children as well, which is why no child handles are kept.
    // TearDown also runs after a failed SetUp, hence the null check.
    if (panel_ != nullptr) DestroyWindow(panel_);
  }
  // The assertion leaves only this helper, so SetUp goes on with the next control; the fatal
  // failure still keeps the test body from running.
  void Child(const char16_t* cls, int id, DWORD style) {
    ASSERT_NE(CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 60, 14, panel_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr),
              nullptr);
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(panel_, id)) != FALSE; }
  std::string Text(int id) {
    char buffer[64] = {};
    GetDlgItemTextA(panel_, id, buffer, sizeof buffer);
    return buffer;
  }
  // Gives 0 when no button is ticked, the id when exactly one is, and -1 as soon as there are two.
  // Comparing with an id therefore also proves that the other buttons are off.
  int Ticked() {
    int ticked = 0;
    for (int id : kSecurityWmarkPageControls.radios) {
      if (IsDlgButtonChecked(panel_, id) == BST_CHECKED) ticked = ticked == 0 ? id : -1;
    }
    return ticked;
  }

  HWND panel_ = nullptr;
};

TEST_F(PageModePanel, EachModeTicksItsButtonAndSetsTheList) {
  const auto& c = kSecurityWmarkPageControls;
  // The last row matters beyond the loop: it leaves 2551 ticked, and the unknown-mode check below
  // expects to find that button still on.
  const struct {
    DWORD mode;
    int button;
    bool listEnabled;
    const char* box;
    const char* list;  // the working copy afterwards
  } cases[] = {
      {PAGE_MODE_LIST, 2552, true, "1,3,5-12", "1,3,5-12"},
      {PAGE_MODE_ALL, 2541, false, "", ""},
      {PAGE_MODE_FIRST, 2543, false, "", ""},
      {PAGE_MODE_NOT_FIRST, 2551, false, "", ""},
  };
  for (const auto& k : cases) {
    // Refilled in each round, since every mode but the list mode empties the working copy.
    char list[81] = "1,3,5-12";
    // A text that no row expects, so a box that was not rewritten or cleared is noticed.
    SetDlgItemTextA(panel_, c.listBox, "typed");
    EXPECT_TRUE(ShowPageMode(panel_, c, k.mode, list)) << k.mode;
    EXPECT_EQ(Ticked(), k.button) << k.mode;
    EXPECT_EQ(Enabled(c.listBox), k.listEnabled) << k.mode;
    EXPECT_EQ(Enabled(c.listLabel), k.listEnabled) << k.mode;
    EXPECT_EQ(Text(c.listBox), k.box) << k.mode;
    EXPECT_STREQ(list, k.list) << k.mode;
    if (k.mode == PAGE_MODE_LIST) {
      EXPECT_EQ(GetFocus(), GetDlgItem(panel_, c.listBox));
    }
  }
  char list[81] = "7";
  // The refusal has to come before any change: button and working copy are both checked
  // afterwards.
  EXPECT_FALSE(ShowPageMode(panel_, c, 4, list));
  EXPECT_EQ(Ticked(), 2551) << "another mode changes nothing";
  EXPECT_STREQ(list, "7");
}

TEST_F(PageModePanel, TheCoverBoxFollowsTheDecision) {
  // Neither 0 nor 1, the values a forced decision stores, so any unwanted write shows. The four
  // calls share this variable and the box, and each builds on the state left by the one before.
  DWORD printOnCover = 9;
  CheckDlgButton(panel_, kCoverBox, BST_CHECKED);
  ApplyCoverCheck(panel_, kCoverBox, DecideCoverCheck(0, 0x4, PAGE_MODE_ALL, "", true), &printOnCover);
  EXPECT_TRUE(Enabled(kCoverBox));
  EXPECT_EQ(printOnCover, 9u) << "covers off: left to the caller";

  // Decided but not forced: only the enabled state is applied, while the tick and the stored value
  // stay.
  ApplyCoverCheck(panel_, kCoverBox, DecideCoverCheck(0x1, 0, PAGE_MODE_ALL, "", false), &printOnCover);
  EXPECT_FALSE(Enabled(kCoverBox));
  EXPECT_EQ(IsDlgButtonChecked(panel_, kCoverBox), BST_CHECKED) << "the user's state stays";
  EXPECT_EQ(printOnCover, 9u);

  // Forced: page 1 is not in 2-4, so the tick set at the start is removed and 0 is stored along
  // with it.
  ApplyCoverCheck(panel_, kCoverBox, DecideCoverCheck(0x1, 0x4, PAGE_MODE_LIST, "2-4", true), &printOnCover);
  EXPECT_FALSE(Enabled(kCoverBox));
  EXPECT_EQ(IsDlgButtonChecked(panel_, kCoverBox), BST_UNCHECKED);
  EXPECT_EQ(printOnCover, 0u);

  ApplyCoverCheck(panel_, kCoverBox, DecideCoverCheck(0x1, 0x4, PAGE_MODE_LIST, "1,4", true), &printOnCover);
  EXPECT_FALSE(Enabled(kCoverBox));
  EXPECT_EQ(IsDlgButtonChecked(panel_, kCoverBox), BST_CHECKED);
  EXPECT_EQ(printOnCover, 1u);
}

}  // namespace
