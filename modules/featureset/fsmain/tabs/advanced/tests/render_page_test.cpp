// The Render page from its built template: the rendering modules of the printer's records,
// the raster settings group by the setup block's switch, the bitmap folder, and the store of
// the choices when the sheet's OK applies.
#include <functional>

#include "CControlSetRender.h"
#include "advanced_fixture.h"

namespace advancedtest {
namespace {

namespace r = qv::advanced::render;

// Runs the page against a fake printer and checks what it shows, changes and stores. Prepare loads
// the model, the setup block, the device mode and two module records; a test then adjusts setup()
// and calls Open, so the page reads the adjusted values. Controls are worked by sending the page
// the notifications they would send. Changes show up in setup() at once, while Stored reads the
// printer's own copy, which is written only when OnApply runs.
class RenderTest : public tabstest::PageTest<CControlSetRender, AdvancedPrinter, AdvancedHost> {
 protected:
  void Prepare() override {
    constrainttest::Model model = constrainttest::StandardModel({});
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.texts[1223] = u"GDI Rendering Module 2";
    pd.texts[1224] = u"Second Module";
    AddRecord(1, 1223);
    AddRecord(2, 1224);
  }

 public:
  // The module id is also the id of the name's text, so 1223 shows as the string put into
  // pd.texts. The number n goes into the value name, "Render1" for 1, and comes back as the list
  // entry's item data.
  void AddRecord(int n, DWORD moduleId) {
    MODULE_REGISTRY_ENTRY record{};
    record.cbSize = sizeof record;
    record.dwModuleId = moduleId;
    char name[24];
    std::snprintf(name, sizeof name, "Render%d", n);
    ASSERT_TRUE(pd.SetModuleRegistryEntry(name, &record));
  }
  // The button itself gets no mouse message; only the page's handler runs.
  void Click(int control) {
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(Item(control)));
  }
  // Reads the saved value rather than setup(), so a change that was never written is noticed.
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  PRINTER_SETUP_BLOCK Stored() {
    PRINTER_SETUP_BLOCK s{};
    DWORD size = sizeof s;
    EXPECT_TRUE(pd.GetPrinterRegData("Setup", &s, &size));
    return s;
  }
};

TEST_F(RenderTest, RecordsGiveEntriesAndTheSetupBlockChoosesOne) {
  setup()->byte200 = 2;
  setup()->pdlFlags = r::kRasterShown;
  Open();
  EXPECT_EQ(Entries(r::kModules), (std::vector<std::u16string>{u"GDI Rendering Module 2", u"Second Module"}));
  // Item data is the record number, counted from 1, while list positions count from 0. That is why
  // byte200 = 2 selects the entry at position 1.
  EXPECT_EQ(SendMessageW(Item(r::kModules), CB_GETITEMDATA, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Item(r::kModules), CB_GETITEMDATA, 1, 0), 2);
  EXPECT_EQ(SelectedText(r::kModules), u"Second Module");
  EXPECT_EQ(Entries(r::kMemory).front(), u"256 K");
  EXPECT_EQ(Entries(r::kMemory).back(), u"8192 K");
  EXPECT_TRUE(Visible(r::kRasterGroup));
}

TEST_F(RenderTest, WithoutTheRasterSwitchTheGroupIsHiddenButTheModulesShow) {
  setup()->pdlFlags = 0;
  Open();
  for (int c : {r::kRasterGroup, r::kMemoryLabel, r::kMemory, r::kPreview, r::kSaveBitmaps, r::kFolder}) {
    EXPECT_FALSE(Visible(c)) << c;
  }
  EXPECT_TRUE(Visible(r::kModules));
  EXPECT_TRUE(Visible(r::kModuleGroup));
}

TEST_F(RenderTest, TheChosenModuleIsStoredWhenOkApplies) {
  // Starting from the first record makes the later choice a real change.
  setup()->byte200 = 1;
  Open();
  Choose(r::kModules, u"Second Module");
  EXPECT_TRUE(page->OnKillActive());
  const int saves = pd.setupSaves();
  EXPECT_EQ(saves, 0) << "leaving the page stores nothing";
  EXPECT_TRUE(page->OnApply());
  EXPECT_EQ(pd.setupSaves(), saves + 1);
  EXPECT_EQ(Stored().byte200, 2) << "the stored block names the second record";
}

TEST_F(RenderTest, TheBitmapSwitchAndFolder) {
  // Both bits are needed: one shows the group, the other enables the folder box.
  setup()->pdlFlags = r::kRasterShown | r::kSaveBitmapsOn;
  std::strcpy(reinterpret_cast<char*>(setup()->reserved52), "C:\\bitmaps");
  Open();
  EXPECT_TRUE(Enabled(r::kFolder));
  Click(r::kSaveBitmaps);
  EXPECT_FALSE(Enabled(r::kFolder));
  EXPECT_EQ(setup()->pdlFlags & r::kSaveBitmapsOn, 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(setup()->reserved52), "C:\\bitmaps") << "the folder text is kept";
  Click(r::kPreview);
  EXPECT_NE(setup()->pdlFlags & r::kPreviewOn, 0u);

  // The kill-focus notification is sent by hand because no focus moves here. The bitmap switch is
  // off by now, and the folder must still be taken over.
  SetDlgItemTextW(Page(), r::kFolder, u"C:\\a folder name that is much longer than forty characters");
  SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(r::kFolder, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(r::kFolder)));
  // The length is capped at 40, so a field without its closing zero would give 40 characters and
  // fail the comparison instead of reading on.
  const char* stored = reinterpret_cast<char*>(setup()->reserved52);
  // 39 characters and the zero.
  EXPECT_EQ(std::string(stored, strnlen(stored, 40)), std::string("C:\\a folder name that is much longer th"));
}

// Each change tells the sheet, so that Apply is enabled; opening the page, or leaving the
// folder as it was, does not.
TEST_F(RenderTest, AChangeTellsTheSheet) {
  setup()->byte200 = 1;
  setup()->pdlFlags = r::kRasterShown | r::kSaveBitmapsOn;
  std::strcpy(reinterpret_cast<char*>(setup()->reserved52), "C:\\bitmaps");
  Open();
  EXPECT_EQ(host.changesPosted, 0) << "opening the page";
  const auto leaveFolder = [&] {
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(r::kFolder, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(r::kFolder)));
  };
  leaveFolder();
  EXPECT_EQ(host.changesPosted, 0) << "the folder left as it was";
  // The cases share one open page and run in order, so each starts from the state the one before
  // left; the bitmap switch is already off when the folder changes.
  const struct {
    std::function<void()> change;
    const char* why;
  } cases[] = {
      {[&] { Choose(r::kModules, u"Second Module"); }, "another rendering module"},
      {[&] { Click(r::kPreview); }, "the preview switch"},
      {[&] { Click(r::kSaveBitmaps); }, "the bitmap switch"},
      {[&] {
         SetDlgItemTextW(Page(), r::kFolder, u"C:\\other");
         leaveFolder();
       },
       "another folder"},
  };
  for (const auto& c : cases) {
    // The count is taken anew for each case, and one change may post more than once.
    const int before = host.changesPosted;
    c.change();
    EXPECT_GT(host.changesPosted, before) << c.why;
  }
}

TEST_F(RenderTest, WithoutRecordsTheModuleListIsHidden) {
  const BYTE none = 0;
  // Only the first record is emptied. Render2 still holds the one from Prepare, and the list must
  // be hidden all the same.
  ASSERT_TRUE(pd.SetPrinterRegData("Render1", REG_BINARY, &none, 0)) << "an empty record is no record";
  Open();
  EXPECT_FALSE(Visible(r::kModules));
  EXPECT_FALSE(Visible(r::kModuleGroup));
}

}  // namespace
}  // namespace advancedtest
