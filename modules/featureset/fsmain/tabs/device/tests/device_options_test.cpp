// The option list's states, conflicts and requirements as the page shows them, and the memory
// and RAM-disk fields.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "platform/ui_driver.h"

namespace devicetest {
namespace {

using device::kExcluded;
using device::kFixed;
using device::kGreyed;
using device::kInstalled;
using device::kNotInstalled;

TEST_F(DeviceTest, StoredOptionsLoadInstalledOrFixed) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string_view, LONG>> keys;
    std::vector<SHORT> states;
  } cases[] = {
      {"plain model", {}, {kInstalled, kNotInstalled, kNotInstalled, kNotInstalled, kInstalled, kNotInstalled}},
      {"PGdefault6135 fixes every installed option", {{"PGdefault6135", 1}},
       {kFixed, kNotInstalled, kNotInstalled, kNotInstalled, kFixed, kNotInstalled}},
      {"PGdefault7145 fixes option 0 only", {{"PGdefault7145", 1}},
       {kFixed, kNotInstalled, kNotInstalled, kNotInstalled, kInstalled, kNotInstalled}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelChoice choice;
    choice.keys = c.keys;
    Use(DeviceModel(choice));
    Install(0x11);
    Open();
    EXPECT_EQ(States(), c.states);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ShownState(i), UINT(c.states[size_t(i)])) << i;
    // A fixed option does not come off with a click.
    page->ClickOption(0);
    EXPECT_EQ(page->Options().State(0), c.states[0] == kFixed ? kFixed : kNotInstalled);
    page.reset();
  }
}

// A duplexer or hard disk the model has as standard shows installed and fixed, stored or not,
// and goes into the installed options.
TEST_F(DeviceTest, StandardUnitsAreInstalledAndFixed) {
  ModelChoice choice;
  choice.keys = {{"DuplexStandard", 1}, {"HardDiskStandard", 1}};
  Use(DeviceModel(choice));
  Install(0x1);
  Open();
  EXPECT_EQ(States(), (std::vector<SHORT>{kInstalled, kNotInstalled, kFixed, kNotInstalled, kFixed, kNotInstalled}));
  EXPECT_EQ(ShownState(4), UINT(kFixed));
  EXPECT_NE(Flags() & device::kDuplexerFlag, 0u);
  page->ClickOption(4);
  page->ClickOption(2);
  EXPECT_EQ(page->Options().State(4), kFixed) << "a click does not take it away";
  EXPECT_EQ(page->Options().State(2), kFixed);
  EXPECT_EQ(page->Options().InstalledMask(), 0x15u);
}

TEST_F(DeviceTest, ConflictCrossesTheOtherUntilNothingExcludesIt) {
  ModelChoice choice;
  // Cassette 2 and the stacker both exclude cassette 3.
  choice.options = {{1, 7201, 1, 0x2}, {1, 7202, 1}, {3, 7203, 3}, {4, 7204, 3}, {5, 7205, 2}, {2, 7206, 2, 0x2}};
  Use(DeviceModel(choice));
  Open();
  page->ClickOption(0);
  EXPECT_EQ(page->Options().State(1), kExcluded);
  EXPECT_EQ(ShownState(1), UINT(kExcluded));
  page->ClickOption(1);  // a crossed option takes no click
  EXPECT_EQ(page->Options().State(1), kExcluded);
  page->ClickOption(5);
  page->ClickOption(0);  // the stacker still excludes it
  EXPECT_EQ(page->Options().State(1), kExcluded);
  page->ClickOption(5);
  EXPECT_EQ(page->Options().State(1), kNotInstalled);
  EXPECT_EQ(ShownState(1), UINT(kNotInstalled));
}

TEST_F(DeviceTest, MissingRequirementGreysUntilInstalled) {
  ModelChoice choice;
  // The stacker needs the duplexer.
  choice.options = {{1, 7201, 1}, {1, 7202, 1}, {3, 7203, 3}, {4, 7204, 3}, {5, 7205, 2}, {2, 7206, 2, 0, 0x10}};
  Use(DeviceModel(choice));
  Open();
  EXPECT_EQ(page->Options().State(5), kGreyed);
  page->ClickOption(5);
  EXPECT_EQ(page->Options().State(5), kGreyed);
  page->ClickOption(4);
  EXPECT_EQ(page->Options().State(5), kNotInstalled);
  page->ClickOption(5);
  EXPECT_EQ(page->Options().State(5), kInstalled);
  // Taking the duplexer away greys the stacker again, and the stored mask loses it.
  page->ClickOption(4);
  EXPECT_EQ(page->Options().State(5), kGreyed);
  EXPECT_EQ(page->Options().InstalledMask(), 0u);
}

TEST_F(DeviceTest, DuplexerWritesItsDirectoryValueAndDeviceFlag) {
  Open();
  page->ClickOption(4);
  ASSERT_EQ(pd.dsValues.count("printDuplexSupported"), 1u);
  EXPECT_EQ(pd.dsValues["printDuplexSupported"], std::vector<BYTE>{1});
  EXPECT_NE(Flags() & device::kDuplexerFlag, 0u);
  page->ClickOption(4);
  EXPECT_EQ(pd.dsValues["printDuplexSupported"], std::vector<BYTE>{0});
  EXPECT_EQ(Flags() & device::kDuplexerFlag, 0u);
}

// Without the 3D library the frame shows a flat printer: its body, and a drawer more for each
// paper feeder installed.
TEST_F(DeviceTest, WithoutTheLibraryTheFrameShowsAFlatPrinter) {
  Open();
  auto count = [&](COLORREF colour) {
    const qv::platform::ui::Snapshot s = qv::platform::ui::TakeSnapshot(GetDlgItem(Page(), device_id::kPictureFrame));
    int n = 0;
    const std::uint32_t want = (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
    for (std::uint32_t p : s.pixels) n += p == want;
    return n;
  };
  const COLORREF body = RGB(205, 205, 205), drawer = RGB(180, 180, 180);
  EXPECT_GT(count(body), 100) << "the printer's body";
  const int oneDrawer = count(drawer);
  EXPECT_GT(oneDrawer, 20);
  page->ClickOption(0);
  EXPECT_GT(count(drawer), oneDrawer * 3 / 2) << "the paper feeder's drawer";
}

// The hard disk's list dialog opens on a double click on its label; a double click elsewhere,
// after its label was clicked, opens nothing.
TEST_F(DeviceTest, ADoubleClickOpensTheDialogOfTheLabelUnderThePointer) {
  ModelChoice choice;
  choice.keys = {{"JOBSupport", 1}};
  Use(DeviceModel(choice));
  Install(0x4);
  Open();
  HWND tree = Item(device_id::kOptions);
  namespace ui = qv::platform::ui;
  const std::optional<POINT> label = ui::ItemPoint(tree, u"Hard disk");
  ASSERT_TRUE(label.has_value());
  RECT client{};
  GetClientRect(tree, &client);
  const POINT empty{label->x, client.bottom - 2};
  dialogs.clear();
  ui::Click(tree, *label);
  ui::DoubleClick(tree, empty);
  EXPECT_TRUE(dialogs.empty()) << "no label under the pointer";
  ui::DoubleClick(tree, *label);
  const std::vector<std::pair<CControlSetDevice::Dialog, int>> expected = {{CControlSetDevice::Dialog::kVirtualMailbox, 3}};
  EXPECT_EQ(dialogs, expected);
}

TEST(DeviceMemory, NearestAllowedSize) {
  const struct {
    std::vector<WORD> sizes;
    DWORD typed, kept;
  } cases[] = {
      {{64, 128, 256}, 100, 128}, {{64, 128}, 96, 128},      {{64, 128, 256}, 90, 64},
      {{64, 128, 256}, 1, 64},    {{64, 128, 256}, 999, 256}, {{64, 128, 256}, 192, 256},
      {{64}, 20, 64},             {{}, 77, 77},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(device::NearestMemorySize(c.sizes, c.typed), c.kept) << c.typed;
  }
}

TEST(DeviceMemory, RamDiskMaximumAndTypedText) {
  const std::vector<WORD> sizes = {64, 128, 256}, maximums = {20, 60, 180};
  EXPECT_EQ(device::RamDiskMaximum(128, 0, sizes, maximums), 119u);
  EXPECT_EQ(device::RamDiskMaximum(128, 999, sizes, maximums), 60u);
  EXPECT_EQ(device::RamDiskMaximum(100, 999, sizes, maximums), 180u);  // not listed: the largest
  EXPECT_EQ(device::RamDiskMaximum(128, 32, sizes, maximums), 96u);
  EXPECT_EQ(device::RamDiskMaximum(4, 0, sizes, maximums), 1u);
  EXPECT_EQ(device::ReadSizeText(u"100 MB"), 100);
  EXPECT_EQ(device::ReadSizeText(u"96M"), 96);
  EXPECT_EQ(device::ReadSizeText(u""), -1);
  EXPECT_EQ(device::ReadSizeText(u"MB"), -1);
}

TEST_F(DeviceTest, TypedMemoryKeepsTheNearestSizeAndRamDiskFollows) {
  Install(0x8);  // the RAM disk
  setup()->installedOptions |= device::kRamDiskFlag;
  Open();
  EXPECT_EQ(page->Options().State(3), kInstalled);
  EXPECT_TRUE(Enabled(device_id::kRamDisk));
  Type(device_id::kMemory, u"100");
  WCHAR text[16] = {};
  GetDlgItemTextW(Page(), device_id::kMemory, text, 16);
  EXPECT_EQ(std::u16string(text), u"128");
  EXPECT_EQ(DWORD(setup()->installedMemory), 128u);
  // Below the RAM disk's minimum: greyed, its fields off and its device flag cleared.
  Type(device_id::kMemory, u"64");
  EXPECT_EQ(DWORD(setup()->installedMemory), 64u);
  EXPECT_EQ(page->Options().State(3), kGreyed);
  EXPECT_FALSE(Enabled(device_id::kRamDisk));
  EXPECT_EQ(Flags() & device::kRamDiskFlag, 0u);
  Type(device_id::kMemory, u"256");
  EXPECT_EQ(page->Options().State(3), kNotInstalled);
  // A RAM disk typed above its maximum keeps the maximum.
  EXPECT_EQ(page->RamDiskMaximumSize(), 180u);
  Type(device_id::kRamDisk, u"5000");
  EXPECT_EQ(page->RamDiskWorkingSize(), 180u);
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_EQ(DWORD(setup()->ramDiskSize), 180u);
  EXPECT_EQ(DWORD(setup()->installedOptionMask), 0u);
}

}  // namespace
}  // namespace devicetest
