// The render tab as the property-sheet host reaches it: the built QWRG31RT loaded from the
// driver directory by its Windows name, its collection made by GetClass and driven through the
// collection and page interfaces, the page's window clicked through the platform's dialog
// manager.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "CControlSetDither.h"
#include "CRenderControlSets.h"
#include "main_private_data.h"
#include "module_registry.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "platform/ui_driver.h"
#include "platform/window.h"
#include "private_section.h"
#include "testing/fake_printer_data.h"

namespace {

using qv::testing::DevModeBuffer;

// Printer data with the resource library's English texts of the page and a "Debug" value.
class TabPrinterData : public qv::testing::FakePrinterData {
 public:
  // Copies at most cch - 1 characters, ends the buffer with a zero and returns the full text
  // length even when the copy was cut. With id 56 and cch 11 the buffer holds "Stochastic" and the
  // result is 28. An unknown id gives an empty string and 0. cch must be at least 1, since cch - 1
  // is unsigned.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool, DWORD) override {
    static const std::map<WORD, std::u16string> texts = {
        {53, u"Screening method"},
        {54, u"Classical halftone (cluster ordered dither)"},
        {55, u"Dispersed halftone (rectangular ordered dither)"},
        {56, u"Stochastic (error diffusion)"}};
    const auto it = texts.find(id);
    const std::u16string text = it != texts.end() ? it->second : u"";
    text.copy(buffer, cch - 1);
    buffer[std::min<size_t>(text.size(), cch - 1)] = 0;
    return static_cast<int>(text.size());
  }
  void SetDebug(DWORD value) { SetPrinterRegData("Debug", REG_DWORD, &value, sizeof value); }
};

// Each test gets its own loaded module, printer data and collection. The collection's code lives
// in the loaded module, so module_ has to stay loaded for as long as collection_ or a page from it
// is in use.
class RenderTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    // Has to follow ResetConfig, which would discard it, and come before LoadLibraryW, which finds
    // the module through this directory.
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    module_ = LoadLibraryW(u"QWRG31RT.dll");
    ASSERT_NE(module_, nullptr);
    auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module_, "GetClass"));
    ASSERT_NE(getClass, nullptr);
    EXPECT_EQ(getClass("CRenderControlSets", 13), nullptr) << "another interface version";
    // The unique_ptr takes ownership of the object GetClass made; pages fetched from it are plain
    // pointers that the tests do not delete.
    collection_.reset(static_cast<CApiCtrlSetCollection*>(getClass("cRenderControlSets", MODULE_INTERFACE_VERSION)));
    ASSERT_NE(collection_, nullptr);
    collection_->SetPrinterData(&pd_);
  }
  // Runs even when an ASSERT in SetUp failed, hence the null check on module_. The collection goes
  // first: its destructor is module code, so it must finish before FreeLibrary. The parent windows
  // are also destroyed while the module is still loaded, because a page window inside them may
  // still need it.
  void TearDown() override {
    collection_.reset();
    for (HWND w : parents_) DestroyWindow(w);
    if (module_ != nullptr) FreeLibrary(module_);
    qv::platform::ui::ResetModalScript();
  }

  // Makes a visible host window and records it for TearDown to destroy. A plain popup has no
  // border or caption, so its window corner is also its client corner, which the placement test
  // relies on.
  HWND Parent() {
    HWND w = CreateWindowExW(0, u"Static", u"Render", WS_POPUP | WS_VISIBLE, 40, 40, 500, 200, nullptr, nullptr,
                             nullptr, nullptr);
    parents_.push_back(w);
    return w;
  }
  // Sets Debug to 1 before asking for the page, so the collection counts it as offered. Later
  // calls hand back the same object, which belongs to collection_.
  CApiControlSet* Page() {
    pd_.SetDebug(1);
    return collection_->GetControlSet(0, CONTROLSET_SHEET_DEVICE);
  }
  // Dereferences without a check, so it may be used only while the current DevMode has a main
  // section.
  MAIN_PRIVATE_DATA& Main() { return *pd_.GetMainPrivateData(); }
  // Starts from a fresh default DevMode, so sections from an earlier call do not pile up. The
  // parameters are version then size, while AppendSection takes size then version. A failed ASSERT
  // here leaves just this helper; the calling test runs on with the previous DevMode.
  void AddRenderSection(WORD version, DWORD size) {
    DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
    ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_RENDER, 0, size, version));
    pd_.SetDevMode(std::move(dm));
  }

  HMODULE module_ = nullptr;
  TabPrinterData pd_;
  std::unique_ptr<CApiCtrlSetCollection> collection_;
  std::vector<HWND> parents_;
};

TEST_F(RenderTabTest, PagesOfferedOnlyOnTheDeviceSheetWithDebug) {
  // The count tells two refusals apart: 0 means the sheet is known but has no page to show, -1
  // means the flags name no sheet at all.
  struct Case {
    int debug;  // -1: no value
    int flags;
    int count;
    const char* why;
  } cases[] = {
      {-1, CONTROLSET_SHEET_DEVICE, 0, "no Debug value reads as 0"},
      {0, CONTROLSET_SHEET_DEVICE, 0, "Debug 0"},
      {1, CONTROLSET_SHEET_DEVICE, 1, "Debug 1 on the device sheet"},
      {7, CONTROLSET_SHEET_ALL, 1, "any non-zero value, device and document flags together"},
      {1, CONTROLSET_SHEET_DOCUMENT, 0, "the document sheet never shows it"},
      {1, 0, -1, "no sheet flag"},
  };
  for (const Case& c : cases) {
    TabPrinterData pd;
    // For -1 the value is left out altogether, which is a different case from a stored 0.
    if (c.debug >= 0) pd.SetDebug(static_cast<DWORD>(c.debug));
    collection_->SetPrinterData(&pd);
    EXPECT_EQ(collection_->GetControlSetCount(c.flags), c.count) << c.why;
  }
  // The printer data of the last case went out of scope with the loop, so the collection must be
  // pointed back at the fixture's before it is used again.
  collection_->SetPrinterData(&pd_);
  CApiControlSet* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(collection_->GetControlSet(0, CONTROLSET_SHEET_ALL), page);
  EXPECT_EQ(collection_->GetControlSet(1, CONTROLSET_SHEET_DEVICE), nullptr);
  EXPECT_EQ(collection_->GetControlSet(0, CONTROLSET_SHEET_DOCUMENT), nullptr);
  EXPECT_EQ(page->GetCollection(), collection_.get());
  EXPECT_EQ(page->GetTitleId(), CONTROLSET_TITLE_RENDER) << "shown with the main module's hidden Render page";
  EXPECT_EQ(page->GetSortOrder(), 1000);
  EXPECT_EQ(page->GetSubId(), 0);
  EXPECT_EQ(page->GetInterfaceLevel(), 2);
  EXPECT_TRUE(page->IsPlugIn());
  SIZE nominal{};
  page->GetNominalSize(&nominal);
  EXPECT_EQ(nominal.cx, 207);
  EXPECT_EQ(nominal.cy, 54);
  EXPECT_EQ(page->GetDataById(1, nullptr, 0), -1);
  // Preset to 9 so that the 0 checked below proves GetIcon wrote to it.
  BYTE flag = 9;
  EXPECT_EQ(page->GetIcon(&flag), nullptr);
  EXPECT_EQ(flag, 0);
}

TEST_F(RenderTabTest, ValidationRemovesADamagedRenderSection) {
  struct Case {
    WORD version;
    DWORD size;
    bool kept;
    const char* why;
  } cases[] = {
      {256, 16, true, "the module's own header"},
      {255, 16, false, "another version"},
      {321, 16, false, "the main section's version is not the render section's"},
      {256, 24, false, "a larger section"},
  };
  for (const Case& c : cases) {
    // Rebuilt for each case, because the check may have removed the section in the case before.
    AddRenderSection(c.version, c.size);
    pd_.SetVerifying(true);
    collection_->CheckPrivateData(&pd_);
    pd_.SetVerifying(false);
    EXPECT_EQ(pd_.GetPrivateData(PRIVATE_DATA_ID_RENDER, 0) != nullptr, c.kept) << c.why;
    EXPECT_NE(pd_.GetPrivateData(PRIVATE_DATA_ID_MAIN, 0), nullptr) << c.why << ": the main section stays";
  }
  pd_.SetDevMode(qv::testing::MakeDefaultDevMode());
  pd_.SetVerifying(true);
  collection_->CheckPrivateData(&pd_);
  EXPECT_EQ(pd_.GetPrivateData(PRIVATE_DATA_ID_RENDER, 0), nullptr) << "a missing section is not added";
}

// The collection's own classes, built into the test over the module's resources, show what
// binding keeps.
TEST_F(RenderTabTest, BindingNeedsTheRenderSectionAndDebug) {
  struct Case {
    bool section;
    DWORD debug;
    bool bound;
    const char* why;
  } cases[] = {
      {true, 1, true, "section and Debug"},
      {false, 1, false, "no render section: nothing is bound"},
      {true, 0, false, "Debug 0: the page is not offered, so not bound"},
  };
  for (const Case& c : cases) {
    TabPrinterData pd;
    if (c.section) {
      DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
      ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_RENDER, 0, 16, 256));
      pd.SetDevMode(std::move(dm));
    }
    pd.SetDebug(c.debug);
    // Constructed directly instead of through GetClass, so the page is this test's own
    // CControlSetDither and the cast below is valid. pd is declared earlier and therefore outlives
    // the tab that points to it.
    CRenderControlSets tab(module_);
    tab.SetPrinterData(&pd);
    tab.DevModeChanged(&pd);
    auto* page = static_cast<CControlSetDither*>(tab.GetControlSet(0, CONTROLSET_SHEET_DEVICE));
    // The page object is returned even with Debug 0; that value governs the count and the binding,
    // not this call.
    ASSERT_NE(page, nullptr);
    // What gets bound is the main section, although the render section is the condition for it. In
    // the third case Section() is set while BoundSection() stays null, so finding the section and
    // binding the page are separate steps.
    EXPECT_EQ(page->BoundSection(), c.bound ? pd.GetMainPrivateData() : nullptr) << c.why;
    EXPECT_EQ(tab.Section() != nullptr, c.section) << c.why;
  }
}

TEST_F(RenderTabTest, HeaderCopyAndRefresh) {
  DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_RENDER, 0, 16, 256));
  pd_.SetDevMode(std::move(dm));
  CRenderControlSets tab(module_);
  // The header copy is already filled in by the constructor, before any printer data is known.
  EXPECT_EQ(tab.HeaderCopy().dwSignature, PRIVATE_SECTION_TAG);
  EXPECT_EQ(tab.HeaderCopy().wVersion, 256);
  EXPECT_EQ(tab.HeaderCopy().dwSize, 16u);
  tab.InvalidateDevMode();
  EXPECT_EQ(tab.Section(), nullptr) << "without printer data the section is forgotten";
  tab.SetPrinterData(&pd_);
  tab.InvalidateDevMode();
  // Section() is the address inside the printer data's own private area, not a copy, so it has to
  // be fetched again when the DevMode is replaced.
  EXPECT_EQ(tab.Section(), pd_.GetPrivateData(PRIVATE_DATA_ID_RENDER, 0));
  tab.DevModeChanged(&pd_);
  EXPECT_EQ(tab.HeaderCopy().wId, PRIVATE_DATA_ID_RENDER);
  EXPECT_EQ(tab.HeaderCopy().wSubId, 0);
  EXPECT_EQ(tab.HeaderCopy().dwSize, 16u);
}

TEST_F(RenderTabTest, PageShowsTheMethodAndAClickStoresIt) {
  struct Case {
    WORD method;
    int checked;  // 0: none
    int click;
    WORD stored;
    const char* why;
  } cases[] = {
      {0, 1001, 1003, 2, "cluster shown, error diffusion chosen"},
      {1, 1002, 1001, 0, "rectangular shown, cluster chosen"},
      {2, 1003, 1002, 1, "error diffusion shown, rectangular chosen"},
      {5, 0, 1002, 1, "an unknown method checks no button; 1002 stores 1"},
  };
  CApiControlSet* page = Page();
  ASSERT_NE(page, nullptr);
  HWND parent = Parent();
  for (const Case& c : cases) {
    // Written before ShowPage, since the buttons are set from the stored method when the page is
    // shown. Showing it again on the same parent refreshes them for the next case.
    Main().word484 = c.method;
    page->SetPosition(12, 8);
    ASSERT_TRUE(page->ShowPage(parent)) << c.why;
    HWND group = qv::platform::ui::FindById(parent, 1000);
    HWND w = group != nullptr ? GetParent(group) : nullptr;
    ASSERT_NE(w, nullptr) << c.why;
    for (int id : {1001, 1002, 1003}) {
      // The button id is 1001 plus the method: method 2 checks 1003. For method 5 the expected id
      // is 0, which matches none of the three, so all must be unchecked.
      EXPECT_EQ(qv::platform::ui::CheckStateOf(GetDlgItem(w, id)), id == c.checked ? BST_CHECKED : BST_UNCHECKED)
          << c.why << ": " << id;
    }
    ASSERT_TRUE(qv::platform::ui::Click(GetDlgItem(w, c.click))) << c.why;
    EXPECT_EQ(Main().word484, c.stored) << c.why;
    EXPECT_EQ(qv::platform::ui::CheckStateOf(GetDlgItem(w, c.click)), static_cast<UINT>(BST_CHECKED)) << c.why;
  }
}

TEST_F(RenderTabTest, PageTextsPlaceAndWindow) {
  CApiControlSet* page = Page();
  ASSERT_NE(page, nullptr);
  // A null parent means hide. The result is false while there is no page window, and true further
  // down once one exists.
  EXPECT_FALSE(page->ShowPage(nullptr)) << "nothing to hide before the first show";
  HWND first = Parent(), second = Parent();
  page->SetPosition(15, 9);
  ASSERT_TRUE(page->ShowPage(first));
  HWND group = qv::platform::ui::FindById(first, 1000);
  ASSERT_NE(group, nullptr);
  HWND w = GetParent(group);
  EXPECT_EQ(GetParent(w), first);
  EXPECT_TRUE(qv::platform::ui::IsShown(w));
  struct Text {
    int id;
    const char16_t* text;
  } texts[] = {{1000, u"Screening method"},
               {1001, u"Classical halftone (cluster ordered dither)"},
               {1002, u"Dispersed halftone (rectangular ordered dither)"},
               {1003, u"Stochastic (error diffusion)"}};
  for (const Text& t : texts) EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, t.id)), t.text) << t.id;
  RECT pr{}, wr{};
  GetWindowRect(first, &pr);
  GetWindowRect(w, &wr);
  EXPECT_EQ(wr.left - pr.left, 15);
  EXPECT_EQ(wr.top - pr.top, 9);

  // The position is stored first and applied by the next ShowPage, so it has to be set before the
  // call.
  page->SetPosition(3, 4);
  ASSERT_TRUE(page->ShowPage(second));
  EXPECT_EQ(GetParent(w), second) << "the same window, re-parented";
  EXPECT_EQ(qv::platform::ui::FindById(first, 1000), nullptr) << "no second window on the first parent";
  EXPECT_EQ(qv::platform::ui::FindWindows(second, {u"", std::nullopt, 1000, false}).size(), 1u);

  ASSERT_TRUE(page->ShowPage(nullptr));
  // Hiding keeps the window alive, so the handle w can still be queried here.
  EXPECT_FALSE(qv::platform::ui::IsShown(w));
  EXPECT_TRUE(page->OnKillActive());
  EXPECT_TRUE(page->OnApply());
}

TEST_F(RenderTabTest, WithoutAMainSectionAClickChangesNothing) {
  CApiControlSet* page = Page();
  ASSERT_NE(page, nullptr);
  // Replaced after Page() has returned, so the page must look up the main section when it is shown
  // and clicked, and cope with null. Main() must not be called from here on.
  pd_.SetDevMode(DevModeBuffer());  // an empty private area: no main section
  ASSERT_EQ(pd_.GetMainPrivateData(), nullptr);
  HWND parent = Parent();
  ASSERT_TRUE(page->ShowPage(parent));
  HWND w = GetParent(qv::platform::ui::FindById(parent, 1000));
  for (int id : {1001, 1002, 1003}) EXPECT_EQ(qv::platform::ui::CheckStateOf(GetDlgItem(w, id)), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, 1000)), u"Screening method") << "the texts still come";
  EXPECT_TRUE(qv::platform::ui::Click(GetDlgItem(w, 1002)));
}

TEST_F(RenderTabTest, PageSizeMeasuresTheTemplate) {
  CApiControlSet* page = Page();
  ASSERT_NE(page, nullptr);
  SIZE size{};
  ASSERT_EQ(page->GetPageSize(&size), &size);
  // 282 x 58 dialog units of an 8-point face: wider than tall by about the units' ratio.
  EXPECT_GT(size.cx, 282);
  EXPECT_GT(size.cy, 58);
  // With base units of 6 by 13 pixels, for example, 282 * 6 / 4 is 423 and 58 * 13 / 8 is about
  // 94; four times 94 is 376, below 423.
  EXPECT_GT(size.cx, 4 * size.cy);
  EXPECT_FALSE(page->ShowPage(nullptr)) << "the measuring window is gone again";
  HWND parent = Parent();
  ASSERT_TRUE(page->ShowPage(parent));
  RECT r{};
  GetWindowRect(GetParent(qv::platform::ui::FindById(parent, 1000)), &r);
  // The window really shown must match the size measured beforehand, since a host lays out its
  // sheet from that measurement.
  EXPECT_EQ(r.right - r.left, size.cx);
  EXPECT_EQ(r.bottom - r.top, size.cy);
}

}  // namespace
