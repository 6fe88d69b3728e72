// Message boxes as modal dialogs when the driver acts, answered by the responder otherwise.
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/ui_driver.h"

namespace {

namespace ui = qv::platform::ui;

// The record of shown boxes and the responder live outside the fixture and outlast a test. SetUp
// empties the record so that exact counts hold, and TearDown drops unused scripted actions and the
// responder so that the next test starts with neither.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::platform::ClearShownMessageBoxes(); }
  void TearDown() override {
    ui::ResetModalScript();
    qv::platform::SetMessageBoxResponder(nullptr);
  }
};

TEST_F(MessageBoxTest, KeysAnswerAsTheBoxsButtonsSay) {
  // Each row names one key and the button id it must yield: with MB_YESNO and MB_DEFBUTTON2 the
  // focus starts on No, so Enter returns IDNO.
  struct Case {
    const char* name;
    UINT type;
    BYTE key;
    int want;
  } const cases[] = {
      {"Enter takes the second button", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, VK_RETURN, IDNO},
      {"Enter takes the first by default", MB_YESNOCANCEL, VK_RETURN, IDYES},
      {"the third button", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, VK_RETURN, IDIGNORE},
      {"Escape on OK alone is OK", MB_OK | MB_ICONERROR, VK_ESCAPE, IDOK},
      {"Escape is Cancel", MB_OKCANCEL | MB_ICONWARNING, VK_ESCAPE, IDCANCEL},
      {"Escape on Retry/Cancel", MB_RETRYCANCEL, VK_ESCAPE, IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string caption;
    std::vector<std::u16string> buttons;
    // The action has to be queued before MessageBoxW, which returns only once the box is answered.
    // It writes to the caption and button list by reference, and both are read after the box has
    // closed.
    ui::WhenModal([&](HWND box) {
      caption = ui::TextOf(box);
      for (HWND b : ui::FindWindows(box, ui::WindowQuery{u"Button", std::nullopt, std::nullopt, false}))
        buttons.push_back(ui::TextOf(b));
      ui::PressKey(c.key);
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Save the changes to the printer settings?", u"Printer", c.type), c.want);
    EXPECT_EQ(caption, u"Printer");
    EXPECT_FALSE(buttons.empty());
    EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
  }
  // Escape does nothing on Yes/No: the box stays for the next action.
  ui::WhenModal([](HWND) { ui::PressKey(VK_ESCAPE); });
  // Queued actions are used up in order, one for each wait of the box, so this press has its turn
  // only because Escape left the box open.
  ui::WhenModal([](HWND box) { ui::PressButton(ui::FindByCaption(box, u"No")); });
  EXPECT_EQ(MessageBoxW(nullptr, u"Replace?", u"Printer", MB_YESNO), IDNO);
  EXPECT_EQ(qv::platform::ShownMessageBoxes().size(), std::size(cases) + 1);
}

TEST_F(MessageBoxTest, LongTextWrapsAndThePictureIsStable) {
  std::u16string text;
  // Thirty copies of a 33-character sentence make 990 characters, far too many for one line in a
  // box under 500 pixels wide, so the body has to grow in height.
  for (int i = 0; i < 30; ++i) text += u"The settings could not be saved. ";
  ui::WhenModal([&](HWND box) {
    HWND body = GetDlgItem(box, 0xFFFF);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(ui::TextOf(body), text);
    const RECT r = ui::ScreenRectOf(body), b = ui::ScreenRectOf(box);
    EXPECT_GT(r.bottom - r.top, 40) << "wrapped over several lines";
    EXPECT_LT(b.right - b.left, 500);
    const RECT ok = ui::ScreenRectOf(GetDlgItem(box, IDOK));
    EXPECT_GT(ok.top, r.bottom) << "the button below the text";
    EXPECT_TRUE(ui::TakeSnapshot(box) == ui::TakeSnapshot(box));
    ui::PressButton(GetDlgItem(box, IDOK));
  });
  EXPECT_EQ(MessageBoxW(nullptr, text.c_str(), u"Printer", MB_OK | MB_ICONWARNING), IDOK);
}

TEST_F(MessageBoxTest, WithoutAnActionTheResponderAnswers) {
  std::vector<UINT> types;
  qv::platform::SetMessageBoxResponder([&](const qv::platform::MessageBoxRecord& r) {
    types.push_back(r.type);
    return IDRETRY;
  });
  EXPECT_EQ(MessageBoxA(nullptr, "Out of paper", "Printer", MB_RETRYCANCEL), IDRETRY);
  qv::platform::SetMessageBoxResponder(nullptr);
  // With neither an action nor a responder the box takes its first button, Yes for MB_YESNO, and a
  // null caption is recorded as "Error". This box adds nothing to types, since the responder was
  // removed before it.
  EXPECT_EQ(MessageBoxW(nullptr, u"Done", nullptr, MB_YESNO), IDYES) << "the first button";
  ASSERT_EQ(qv::platform::ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(qv::platform::ShownMessageBoxes()[1].caption, u"Error");
  EXPECT_EQ(types, (std::vector<UINT>{MB_RETRYCANCEL}));
}

}  // namespace
