// The plug-in frame around a feature module's settings page: its size from the page, its
// title from the module, and an OK that the page may refuse.
#include "CApiPlugIn.h"
#include "PlugInContainerDlg.h"
#include "device_dialogs_fixture.h"
#include "testing/stubs.h"

using namespace devdlgtest;

namespace {

// A fake page and a fake module are handed to the real frame through its public pointers, and the
// page counts the calls it receives. The frame asks the page for its size and the module for its
// title, shows and activates the page, and on OK asks CanClose before it applies anything. The
// page, module and pointer are locals of the test, so they have to outlive each DoModal. The
// counters run on across both openings of the frame.
class FakePage : public qv::testing::ControlSetStubs {
 public:
  explicit FakePage(CApiCtrlSetCollection* collection) : collection_(collection) {}
  bool allowClose = false;
  int applied = 0, shown = 0, activated = 0, unlockCalls = 0;
  SIZE* GetPageSize(SIZE* size) override {
    size->cx = 300;
    size->cy = 200;
    return size;
  }
  bool ShowPage(HWND) override { return ++shown, true; }
  void OnSetActive() override { ++activated; }
  bool CanClose() override { return allowClose; }
  bool OnApply() override { return ++applied, true; }
  bool OnUnlockButton(HWND) override { return ++unlockCalls, false; }
  CApiCtrlSetCollection* GetCollection() override { return collection_; }

 private:
  CApiCtrlSetCollection* collection_;
};

class Module : public CApiPlugInModule_110 {
 public:
  int GetInterfaceLevel() override { return 110; }
  PFN_PLUGIN_MODULE_FREE GetFreeRoutine() override { return nullptr; }
  // No buffer size is passed, so the caller must provide enough room: "Watermark settings" takes
  // 18 characters and its terminator, and 19 is returned.
  int GetInfo(int kind, WCHAR* buffer) override {
    const std::u16string text = kind == PLUGIN_INFO_DISPLAY_NAME ? u"Watermark settings" : u"Watermark";
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return static_cast<int>(text.size() + 1);
  }
  HBITMAP LoadBitmap() override { return nullptr; }
  void SetContext(int, void*) override {}
  int Reserved6(PLUGIN_SETTINGS_CONTEXT*) override { return 0; }
  bool GetDataInfo(PLUGIN_DATA_INFO*) override { return false; }
  void* GetPicture(LONG, LONG) override { return nullptr; }
};

}  // namespace

TEST_F(DialogTest, ThePluginFrameFitsThePageAndItsOkWaitsForThePage) {
  FakePage page(&collection);
  Module module;
  // The frame takes the address of a module pointer, so a named pointer is needed.
  CApiPlugInModule_110* held = &module;
  PlugInContainerDlg frame;
  frame.m_pPrinterData = &dp;
  frame.m_pPage = &page;
  frame.m_ppModule = &held;
  std::string title;
  RECT client{};
  bool stayed = false;
  int appliedBeforeCancel = -1;
  ui::WhenModal([&](HWND d) {
    title = Narrow(ui::TextOf(d));
    GetClientRect(d, &client);
    Press(d, IDOK);
    stayed = IsWindow(d) && ui::TopModalWindow() == d;
    // Read before Cancel is pressed, so that the refused OK is checked on its own.
    appliedBeforeCancel = page.applied;
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(frame.DoModal(reinterpret_cast<HINSTANCE>(dp.resources), nullptr), 0);
  EXPECT_EQ(title, "Watermark settings");
  EXPECT_EQ(client.right, 300);
  // The page's 200 plus 38 that the frame adds in height; the width stays the page's 300.
  EXPECT_EQ(client.bottom, 238);
  EXPECT_EQ(page.shown, 1);
  EXPECT_EQ(page.activated, 1);
  EXPECT_TRUE(stayed) << "the page refused to close";
  EXPECT_EQ(appliedBeforeCancel, 0);
  EXPECT_EQ(page.applied, 0);
  EXPECT_GE(page.unlockCalls, 2) << "every command goes to the page too";

  // The same frame opens again. Now the page agrees, so OK closes the frame and applies once.
  page.allowClose = true;
  ui::WhenModal([&](HWND d) { Press(d, IDOK); });
  EXPECT_EQ(frame.DoModal(reinterpret_cast<HINSTANCE>(dp.resources), nullptr), 0);
  EXPECT_EQ(page.applied, 1);
}
