// The selector's About box: which banner and which lines by model, drawn where they belong on
// the rendered box (a PNG that pngcheck accepts), the pre-release switch from either source,
// and the ways of closing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CSelectorAboutDlg.h"
#include "CSelectorHelp.h"
#include "selector_fixture.h"
#include "platform/controls.h"
#include "platform/registry.h"

namespace selectortest {
namespace {

// The resource id matters for OEM models: id 1 gives 2587 without OEM and 148 with it, and id 9
// gets the same picture as id 0. The second table checks the lines by position in the vector:
// version first, then the mark if there is one, then three fixed lines, and the title last.
TEST(SelectorAboutLines, PictureAndPlacesFollowTheModel) {
  const struct {
    bool oem;
    int resId;
    WORD picture;
  } pictures[] = {{false, 1, 2587}, {true, 1, 148}, {true, 3, 144}, {true, 0, 149}, {true, 9, 149}};
  for (const auto& p : pictures) EXPECT_EQ(about::BannerPicture(p.oem, p.resId), p.picture) << p.oem << " " << p.resId;

  // The facts are filled by position and are mostly neighbouring bools, so reordering the fields
  // of BannerFacts would still compile and quietly change what these rows test.
  struct Case {
    about::BannerFacts facts;
    WORD version;
    POINT versionAt;
    WORD mark;  // 0: none drawn
    POINT markAt;
    const char16_t* title;  // null: none
    const char* why;
  } cases[] = {
      {{483, 310, false, 0, false, false, false, true, false}, 2001, {120, 164}, 0, {}, u"RE DURUDA rud Odozezera Vizudozu",
       "the universal driver's own banner"},
      {{483, 310, true, 1, false, true, false, true, false}, 2001, {120, 171}, 2003, {214, 152}, nullptr,
       "OEM 1 with the print-manager edition: the line 7 lower, the red mark"},
      {{483, 310, true, 9, true, false, false, true, false}, 2000, {120, 171}, 2002, {90, 137}, nullptr,
       "OEM 9 places the mark as 0"},
      {{483, 310, true, 4, true, false, false, true, false}, 2000, {120, 171}, 2002, {226, 137}, nullptr, "OEM 4"},
      {{483, 310, false, 0, true, false, false, false, false}, 2000, {120, 164}, 2002, {209, 137}, u"QV DRIVER",
       "a pre-release of the plain driver"},
      {{483, 310, false, 0, false, true, true, true, false}, 2001, {120, 164}, 2003, {120, 179}, u"ZB DRIVER",
       "print-manager edition of the second family"},
      {{483, 310, false, 0, false, false, false, false, true}, 2001, {120, 164}, 0, {}, u"QV (XPS) DRIVER", "XPS edition"},
  };
  for (const Case& c : cases) {
    const std::vector<about::BannerLine> lines = about::BannerLines(c.facts);
    // The version and the three fixed lines are the least a box can have; the check stops the test
    // before lines[0] is read from a shorter vector.
    ASSERT_GE(lines.size(), 4u) << c.why;
    EXPECT_EQ(lines[0].text, c.version) << c.why;
    EXPECT_EQ(lines[0].colour, RGB(0, 0, 0)) << c.why;
    EXPECT_EQ(lines[0].x, c.versionAt.x) << c.why;
    EXPECT_EQ(lines[0].y, c.versionAt.y) << c.why;
    // Index of the first fixed line: 1 after the version alone, 2 when the mark stands between
    // them.
    size_t next = 1;
    if (c.mark != 0) {
      EXPECT_EQ(lines[1].text, c.mark) << c.why;
      EXPECT_EQ(lines[1].colour, RGB(255, 0, 0)) << c.why;
      EXPECT_EQ(lines[1].x, c.markAt.x) << c.why;
      EXPECT_EQ(lines[1].y, c.markAt.y) << c.why;
      next = 2;
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lines[next + i].text, 2010 + i) << c.why;
      // The OEM shift of 7 moves the version line but not these three, so it is taken off again:
      // an OEM version at 171 gives 171 - 7 + 45 = 209, the same as 164 + 45 without OEM.
      EXPECT_EQ(lines[next + i].y, c.versionAt.y - (c.facts.oem ? 7 : 0) + (i == 0 ? 45 : i == 1 ? 58 : 71)) << c.why;
    }
    // Three fixed lines and a title follow next, so a titled box has 5 lines without a mark and 6
    // with one.
    const bool titled = lines.size() == next + 4;
    EXPECT_EQ(titled, c.title != nullptr) << c.why;
    if (titled && c.title != nullptr) {
      EXPECT_EQ(lines.back().title, c.title) << c.why;
      EXPECT_EQ(lines.back().x, 120) << c.why;
      EXPECT_EQ(lines.back().y, 127) << c.why;
    }
  }
}

class AboutTest : public SelectorTest {
 protected:
  // Opens the box over nothing and runs the action in its loop; DoModal's answer.
  int Open(CSelectorAboutDlg& box, const std::function<void(HWND)>& action) {
    ui::ResetModalScript();
    // The action has to be set before DoModal, which does not return until the box has ended. The
    // captured reference stays valid because Open's frame outlives that call.
    ui::WhenModal([&](HWND dialog) {
      action(dialog);
      ui::Pump();
    });
    return box.DoModal(nullptr, devo_, pd_.get(), 0);
  }
  // ASSERT_EQ needs a function returning void; if it fails it leaves this helper, not the test
  // that called it.
  void SetMachinePreRelease(DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, CSelectorAboutDlg::kPreReleaseKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, CSelectorAboutDlg::kPreReleaseValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
};

// Everything is measured inside the modal loop, while the window exists, and judged after DoModal
// has returned.
TEST_F(AboutTest, TheRenderedBoxShowsTitleAndVersionOnTheBanner) {
  CSelectorAboutDlg box;
  const std::string png = driverDir_ + "/about.png";
  int titleWhite = 0, versionBlack = 0, elsewhereBlack = 0;
  RECT place{};
  std::u16string caption;
  const int answer = Open(box, [&](HWND dialog) {
    caption = ui::TextOf(dialog);
    ui::Snapshot shot = ui::TakeSnapshot(dialog);
    ASSERT_TRUE(ui::WriteSnapshotPng(dialog, png));
    ASSERT_TRUE(box.HasBanner());
    place = box.BannerPlace();
    // The banner's place is in client coordinates, but the picture starts at the window's outer
    // corner. Going through screen coordinates gives the offset: a banner at screen (110, 140) in
    // a window at (100, 100) starts at (10, 40) in the picture.
    POINT origin{place.left, place.top};
    ClientToScreen(dialog, &origin);
    const RECT frame = ui::ScreenRectOf(dialog);
    const int ox = origin.x - frame.left, oy = origin.y - frame.top;
    auto pixel = [&](int x, int y) { return shot.pixels[static_cast<size_t>((oy + y) * shot.width + ox + x)]; };
    // Rows 127 to 147 hold the title and end above the version line, which starts at 164.
    for (int y = 127; y < 148; ++y) {
      for (int x = 120; x < 300; ++x) titleWhite += pixel(x, y) == 0xFFFFFFu;
    }
    for (int y = 164; y < 180; ++y) {
      for (int x = 120; x < 200; ++x) versionBlack += pixel(x, y) == 0x000000u;
      // A control strip in the same rows, right of the version text: finding no black there shows
      // that the black counted on the left comes from the text and not from the banner.
      for (int x = 400; x < 460; ++x) elsewhereBlack += pixel(x, y) == 0x000000u;
    }
    ui::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(answer, 1) << "Esc ends the box like OK";
  EXPECT_EQ(caption, u"#19");
  EXPECT_EQ(place.right - place.left, 483);
  EXPECT_EQ(place.bottom - place.top, 310);
  EXPECT_GT(titleWhite, 40) << "the white title from (120, 127)";
  EXPECT_GT(versionBlack, 20) << "the black version line from (120, 164)";
  EXPECT_EQ(elsewhereBlack, 0);
  ExpectPngcheckPasses(png);
}

// Either source counts when it is exactly 1. In the last row both sources are present, with 2 and
// 0, and the box still shows the release line.
TEST_F(AboutTest, EitherSourceMakesAPreRelease) {
  const struct {
    int ini;  // -1: no file
    DWORD machine;  // 0xFFFFFFFF: no value
    WORD version;
    const char* why;
  } cases[] = {
      {-1, 0xFFFFFFFF, 2001, "neither"},
      {1, 0xFFFFFFFF, 2000, "the viewer's ini alone"},
      {-1, 1, 2000, "the machine's value alone"},
      {2, 0, 2001, "values other than 1"},
  };
  for (const auto& c : cases) {
    const std::string ini = driverDir_ + "/" + CSelectorAboutDlg::kViewerIni;
    // Both sources are removed before each case, or the ini written for one row would decide the
    // next. Removing a file that does not exist is no error.
    std::filesystem::remove(ini);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // box opens.
    if (c.ini >= 0) std::ofstream(ini) << "[Version Number]\nIsPreRelease=" << c.ini << "\n";
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, CSelectorAboutDlg::kPreReleaseKey);
    if (c.machine != 0xFFFFFFFF) SetMachinePreRelease(c.machine);
    CSelectorAboutDlg box;
    WORD version = 0;
    bool pre = false;
    Open(box, [&](HWND dialog) {
      // Forces the paint now, so that the drawn lines can be read before OK closes the box.
      UpdateWindow(dialog);
      // If nothing was drawn, 0 matches no row and the case fails instead of reading an empty
      // vector.
      version = box.DrawnLines().empty() ? 0 : box.DrawnLines()[0].text;
      pre = box.IsPreRelease();
      ui::PressButton(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(version, c.version) << c.why;
    EXPECT_EQ(pre, c.version == 2000) << c.why;
  }
}

TEST_F(AboutTest, F1OnOkOpensTheBoxTopic) {
  CSelectorAboutDlg box;
  std::vector<qv::platform::HelpRequest> help;
  Open(box, [&](HWND dialog) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iCtrlId = IDOK;
    info.hItemHandle = GetDlgItem(dialog, IDOK);
    // The help message is sent directly, with OK as its control, so the result does not depend on
    // where the focus is.
    SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    help = qv::platform::HelpRequests();
    ui::PressButton(GetDlgItem(dialog, IDOK));
  });
  ASSERT_EQ(help.size(), 1u) << "OK is not left without help";
  EXPECT_EQ(qv::Utf8FromU16(help[0].topic), CSelectorHelp::TopicFor(0, kHelpAbout));
}

TEST_F(AboutTest, TheSelectorOpensItsOwnBoxWhenNoOtherIsSet) {
  // An empty setting takes away any box set earlier, so the selector falls back on its own.
  SetSelectorAboutBox({});
  std::u16string caption;
  ui::ResetModalScript();
  ui::WhenModal([&](HWND dialog) {
    caption = ui::TextOf(dialog);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  OpenSelectorAbout(nullptr, devo_, pd_.get());
  EXPECT_EQ(caption, u"#19");
  // No action left over means that the box really opened and ran the script.
  EXPECT_EQ(ui::PendingModalActions(), 0);
}

}  // namespace
}  // namespace selectortest
