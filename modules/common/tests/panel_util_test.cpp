// The feature-module panel routines: conversions in the panel's code page, the list buttons,
// texts and message boxes from the module's tables, and a module bitmap drawn centred in a
// control with its top-left pixel's colour transparent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialogs/PanelUtil.h"
#include "fm_test_module.h"
#include "platform/config.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/window_styles.h"

namespace {

using qv::fm::PanelUtil;

// Works with two modules at once: module_ supplies the bitmaps and is the instance of the windows,
// while textModule_ supplies the texts read through texts_.
class PanelUtilities : public qv::fm::testing::TestModuleRoot {
 protected:
  void SetUp() override {
    // The security watermark module for its bitmaps, the test module for its texts.
    Load(LOAD_LIBRARY_AS_DATAFILE, QV_SECURITY_WMARK_MODULE_FILE, u"QWSW31RT.dll");
    // Has to happen before the load by name below. Without an overwrite option copy_file throws if
    // the target exists, so the driver directory must not hold this module yet.
    std::filesystem::copy_file(std::string(QV_FM_TEST_MODULE_DIR) + "/QWFT31RT.so",
                               qv::platform::Config().driverDir + "/QWFT31RT.so");
    textModule_ = LoadLibraryW(u"QWFT31RT.dll");  // the text handler finds the loaded module
    ASSERT_NE(textModule_, nullptr);
    // Set before the handler is built, so that the German texts expected below are the ones it
    // finds.
    qv::platform::Config().userDefaultLanguage = 0x0407;
    texts_ = std::make_unique<qv::fm::CResourceHandler>(0, 0, 0, "QWFT31RT.dll", &qv::fm::kSecurityWmarkTextTables);
    page_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 120, nullptr, nullptr, module_, nullptr);
    ASSERT_NE(page_, nullptr);
  }
  // The text handler goes before the module it reads from. The responder and the recorded boxes
  // live outside the fixture, so they are reset here; otherwise a later test would count boxes
  // that are not its own.
  void TearDown() override {
    if (page_ != nullptr) DestroyWindow(page_);
    texts_.reset();
    if (textModule_ != nullptr) FreeLibrary(textModule_);
    qv::platform::SetMessageBoxResponder(nullptr);
    qv::platform::ClearShownMessageBoxes();
    TestModuleRoot::TearDown();
  }
  HWND Child(int id, int x, int y, int w, int h) {
    return CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, x, y, w, h, page_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module_, nullptr);
  }
  // The utility gets a plain pointer to the texts; the fixture keeps the ownership, so no
  // PanelUtil may be used after TearDown.
  PanelUtil Util(UINT codePage = 1252) { return PanelUtil(page_, codePage, texts_.get(), RECT{0, 0, 50, 50}); }

  std::unique_ptr<qv::fm::CResourceHandler> texts_;
  HWND page_ = nullptr;
  HMODULE textModule_ = nullptr;
};

// Reads the window's own style bit. IsWindowVisible would also ask the parent, and the page is
// created without WS_VISIBLE, so it would answer no for every child.
bool Shown(HWND hWnd) { return (GetWindowLongW(hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

TEST_F(PanelUtilities, ConversionsUseThePanelsCodePage) {
  WCHAR wide[16];
  char narrow[16];
  // In code page 932 each of these characters takes two bytes, so four bytes become two wide
  // characters, and the next line goes back the same way.
  EXPECT_EQ(std::u16string(Util(932).ToWide(wide, 16, "\x8b\x40\x96\xa7")), u"機密");
  EXPECT_STREQ(Util(932).ToNarrow(narrow, 16, u"機密"), "\x8b\x40\x96\xa7");
  // Room for four bytes means three letters and the terminator.
  EXPECT_STREQ(Util(1252).ToNarrow(narrow, 4, u"abcdef"), "abc") << "within the destination";
  EXPECT_EQ(std::u16string(PanelUtil::CopyWide(wide, 16, u"Kopie")), u"Kopie");
}

TEST_F(PanelUtilities, ListButtonsTextsAndMessages) {
  for (int id : qv::fm::kPanelListButtons) Child(id, 0, 0, 20, 10);
  HWND label = Child(1001, 0, 20, 60, 12);
  Util().DisableListButtons();
  for (int id : qv::fm::kPanelListButtons) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page_, id))) << id;
  // One of the buttons just disabled: no other control with this id is made here, so the check
  // also relies on 2546 being in kPanelListButtons.
  PanelUtil::EnableControl(page_, 2546);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page_, 2546)));
  PanelUtil::HideControl(page_, 1001);
  EXPECT_FALSE(Shown(label));
  PanelUtil::ShowControl(page_, 1001);
  EXPECT_TRUE(Shown(label));

  // The unknown id must not stop the work: the label still gets its text, and the buffer below is
  // still filled.
  const qv::fm::PANEL_CONTROL_TEXT controls[] = {{1001, 8017}, {4711, 8016}};  // 4711: no such control
  WCHAR kept[400];
  // The entry carries the address of the buffer but no length, so kept has to be large enough for
  // whatever text the id names.
  const qv::fm::PANEL_BUFFER_TEXT buffers[] = {{8016, kept}};
  Util().SetControlTexts(page_, controls, 2, buffers, 1);
  WCHAR shown[64] = {};
  GetWindowTextW(label, shown, 64);
  EXPECT_EQ(std::u16string(shown), u"Muster");
  EXPECT_EQ(std::u16string(kept), u"Vertraulich");

  // Answers in place of a user, and with No, so the test can see that ShowMessage passes the
  // answer through.
  qv::platform::SetMessageBoxResponder([](const qv::platform::MessageBoxRecord&) { return IDNO; });
  EXPECT_EQ(Util().ShowMessage(8016, 8017, MB_YESNO), IDNO);
  const auto boxes = qv::platform::ShownMessageBoxes();
  // Fatal, because boxes[0] below would not exist otherwise.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, page_);
  EXPECT_EQ(boxes[0].text, u"Vertraulich");
  EXPECT_EQ(boxes[0].caption, u"Muster");
  EXPECT_EQ(PanelUtil::OnNotify(), 0);
}

TEST_F(PanelUtilities, CentredBitmapWithTransparentWhite) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 200, 120);
  HGDIOBJ old = SelectObject(dc, surface);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{0, 0, 200, 120};
  // Red occurs neither in the wave nor in its background, so a red pixel after drawing can only be
  // one that was let through.
  FillRect(dc, &all, red);

  // A 16 x 16 wave tile, its top-left pixel white, in a control of its own size.
  Child(3001, 40, 30, 16, 16);
  ASSERT_TRUE(qv::fm::DrawCenteredBitmap(page_, dc, 2643, 3001));
  // Together the counters must reach 16 * 16 = 256. A white pixel left over, or a blended colour,
  // would be in neither of them.
  int kept = 0, black = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF c = GetPixel(dc, 41 + x, 31 + y);
      kept += c == RGB(255, 0, 0);
      black += c == RGB(0, 0, 0);
    }
  EXPECT_GT(black, 0) << "the wave is drawn";
  EXPECT_EQ(kept + black, 256) << "every white pixel shows what was behind it";
  EXPECT_EQ(GetPixel(dc, 40, 30), RGB(255, 0, 0)) << "drawn at (1, 1) from the corner";
  EXPECT_EQ(GetPixel(dc, 41 + 0, 31 + 8), RGB(0, 0, 0)) << "the wave crosses its first column at row 8";

  // A larger control centres it.
  Child(3002, 100, 10, 40, 30);
  ASSERT_TRUE(qv::fm::DrawCenteredBitmap(page_, dc, 2643, 3002));
  // The offsets are half the spare room: (40 - 16) / 2 = 12 and (30 - 16) / 2 = 7. The 8 is the
  // row where the wave meets its first column.
  EXPECT_EQ(GetPixel(dc, 100 + 12, 10 + 7 + 8), RGB(0, 0, 0));

  // Painted over, so that anything drawn by the two failing calls would stand out in the samples
  // taken afterwards.
  FillRect(dc, &all, red);
  EXPECT_FALSE(qv::fm::DrawCenteredBitmap(page_, dc, 9999, 3001)) << "no such bitmap";
  EXPECT_FALSE(qv::fm::DrawCenteredBitmap(page_, dc, 2643, 4711)) << "no such control";
  for (int y = 0; y < 120; y += 7)
    for (int x = 0; x < 200; x += 7) ASSERT_EQ(GetPixel(dc, x, y), RGB(255, 0, 0));

  DeleteObject(red);
  // The bitmap must leave the device context before it is deleted; GDI does not delete a bitmap
  // that is still selected.
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

}  // namespace
