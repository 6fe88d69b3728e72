// The built library's exports: by name and by ordinal, zero arguments answer 0 and change
// nothing, a real call corrects a dialog.
#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/loader.h"
#include "platform/resources.h"
#include "rc_fixture.h"

namespace {

using HelpFn = int (*)(HWND, int, int, CApiCtrlSetCollection*);
using SmallHelpFn = int (*)(HWND, int, CApiCtrlSetCollection*);
using LayoutFn = int (*)(HWND, int, CApiCtrlSetCollection*);
using MainFn = BOOL (*)(HMODULE, DWORD, LPVOID);

// Each test gets its own load of the library and calls it through pointers from GetProcAddress,
// never by linking. The configuration is reset on both sides, so no setting leaks between tests.
class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    // A failed load is not reported here. module_ stays null, and each test checks it before its
    // first lookup.
    module_ = LoadLibraryW(u"QWRC31RT.dll");
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    qv::platform::ResetConfig();
  }
  HMODULE module_ = nullptr;
};

TEST_F(ExportsTest, FourNamesUnderTheirOrdinals) {
  ASSERT_NE(module_, nullptr);
  // The position in this array is the ordinal minus one, so "CallBigHelp" belongs to ordinal 1 and
  // "DllMain" to ordinal 4.
  const char* names[] = {"CallBigHelp", "CallSmallHelp", "ReLayOutDlg_Controls", "DllMain"};
  for (WORD ordinal = 1; ordinal <= 4; ++ordinal) {
    FARPROC byName = GetProcAddress(module_, names[ordinal - 1]);
    ASSERT_NE(byName, nullptr) << names[ordinal - 1];
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)), byName) << ordinal;
  }
  // The ordinals must stop at 4. An export added as number 5 fails here.
  EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(5)), nullptr);
  auto dllMain = reinterpret_cast<MainFn>(GetProcAddress(module_, "DllMain"));
  // The reasons 0 to 3 are process detach, process attach, thread attach and thread detach.
  for (DWORD reason : {0u, 1u, 2u, 3u}) EXPECT_TRUE(dllMain(module_, reason, nullptr));
}

TEST_F(ExportsTest, ZeroArgumentsAnswerZeroAndARealCallCorrects) {
  ASSERT_NE(module_, nullptr);
  auto big = reinterpret_cast<HelpFn>(GetProcAddress(module_, "CallBigHelp"));
  auto small = reinterpret_cast<SmallHelpFn>(GetProcAddress(module_, "CallSmallHelp"));
  auto layout = reinterpret_cast<LayoutFn>(GetProcAddress(module_, "ReLayOutDlg_Controls"));
  ASSERT_TRUE(big && small && layout);

  rctest::PrinterData pd;
  pd.resourceLanguage = 7;
  rctest::Collection collection(&pd);
  HWND dialog = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"Static", u"", WS_CHILD, 10, 10, 60, 14, dialog, reinterpret_cast<HMENU>(1193),
                                nullptr, nullptr);
  RECT r{};
  // Each of these three calls blanks one argument and keeps the other two valid, so each guard is
  // tested alone.
  EXPECT_EQ(layout(nullptr, 219, &collection), 0);
  EXPECT_EQ(layout(dialog, 0, &collection), 0);
  EXPECT_EQ(layout(dialog, 219, nullptr), 0);
  GetWindowRect(button, &r);
  EXPECT_EQ(r.right - r.left, 60) << "nothing changed";
  // The export answers 0 on success too, so only the rectangle shows that it worked: 60 wide plus
  // 70 for German gives 130.
  EXPECT_EQ(layout(dialog, 219, &collection), 0);
  GetWindowRect(button, &r);
  EXPECT_EQ(r.right - r.left, 130) << "the German entry of Version Information";

  EXPECT_EQ(small(dialog, 219, &collection), 0);
  EXPECT_EQ(big(dialog, 0, 5, &collection), 0);
  EXPECT_EQ(big(nullptr, 219, 5, &collection), 0);
  // No help file or viewer here: the request fails inside and the export still answers 0.
  EXPECT_EQ(big(dialog, 219, 0, &collection), 0);
  DestroyWindow(dialog);
}

}  // namespace
