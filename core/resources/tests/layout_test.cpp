// Layout corrections on window trees: each case builds a dialog with the controls its routine
// names (and a bystander), runs the correction and compares every rectangle to the pixel.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "CLocalizationManager.h"
#include "platform/config.h"
#include "rc_fixture.h"

namespace {

using rctest::Collection;
using rctest::PrinterData;

// The expected difference of one window, relative to where it was before the correction. An entry
// with four zeros is not idle: it adds the control to the dialog and demands that the routine
// leaves it alone.
struct Change {
  int id;  // 0: the dialog window
  int dx, dy, dw, dh;
};

// One correction to run: the conditions a routine may look at, followed by the differences they
// must produce. An id should appear only once in changes, because a second entry would build a
// second control while only the last expectation is kept.
struct Case {
  int dialog;
  DWORD language;  // the language of the text table in use
  bool vista;
  LANGID system;
  bool manualDuplex;
  DWORD colorUIType;
  std::vector<Change> changes;  // every other control stays
  const char* why;
};

// GetWindowRect answers in screen coordinates. Converting them to the dialog's client area makes
// the positions before and after comparable with the dx and dy of a Change.
RECT ClientRect(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  CLocalizationManager::ScreenRectToClient(dialog, r);
  return r;
}

class LayoutTest : public ::testing::Test {
 protected:
  // Run writes the Windows version and the system language into the shared configuration, so it is
  // reset before and after each test.
  void SetUp() override { qv::platform::ResetConfig(); }
  void TearDown() override { qv::platform::ResetConfig(); }

  // A top-level dialog stand-in with one child per id, each at its own place.
  HWND Build(const std::vector<int>& ids) {
    // The dialog does not start at the screen's origin, so a routine that mixed up screen and
    // client coordinates would be off by at least 100 and 120 pixels.
    HWND dialog = CreateWindowExW(0, u"Static", u"dialog", WS_POPUP | WS_VISIBLE, 100, 120, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    int i = 0;
    for (int id : ids) {
      // Each control is shifted by 3 and 2 pixels from the one before, so the third one stands at
      // 16, 14. All are 160 wide, which leaves room for the largest cut in the table: 160 less 100
      // is 60.
      CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10 + 3 * i, 10 + 2 * i, 160, 14, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
      ++i;
    }
    return dialog;
  }

  // Sets up the conditions of one case, measures every window, runs the correction and measures
  // again. A control passes only if its position and its size both changed by exactly the listed
  // amounts.
  void Run(const Case& c) {
    // The routines tell newer from older Windows by the version, and major version 6 or 5 stands
    // for the two sides.
    qv::platform::Config().version.major = c.vista ? 6 : 5;
    qv::platform::Config().systemDefaultLanguage = c.system;
    PrinterData pd;
    pd.resourceLanguage = c.language;
    pd.SetManualDuplex(c.manualDuplex);
    pd.SetColorUIType(c.colorUIType);
    Collection collection(&pd);
    // This control never has an entry in changes, so it is expected to stay exactly where it was.
    // It catches a routine that touches more than its own controls.
    std::vector<int> ids{4999};  // a bystander no routine names
    for (const Change& ch : c.changes) {
      // Id 0 means the dialog itself, so no child is created for it.
      if (ch.id != 0) ids.push_back(ch.id);
    }
    HWND dialog = Build(ids);
    ASSERT_NE(dialog, nullptr);
    std::map<int, RECT> before;
    // The positions must be taken before ReLayOut runs, since the expected values are differences
    // and not fixed coordinates.
    for (int id : ids) before[id] = ClientRect(dialog, GetDlgItem(dialog, id));
    RECT window{};
    GetWindowRect(dialog, &window);

    CLocalizationManager m;
    m.ReLayOut(dialog, c.dialog, &collection);

    std::map<int, Change> expected;
    for (const Change& ch : c.changes) expected[ch.id] = ch;
    for (int id : ids) {
      // A control without an entry, such as the bystander, gets a change of zero and so must keep
      // its rectangle.
      const Change e = expected.count(id) ? expected[id] : Change{id, 0, 0, 0, 0};
      const RECT& b = before[id];
      const RECT a = ClientRect(dialog, GetDlgItem(dialog, id));
      // For control 1059 of dialog 1078 in German, the left edge moves by 100 and the width drops
      // from 160 to 60, so the right edge stays in place.
      EXPECT_EQ(a.left, b.left + e.dx) << c.why << ": control " << id;
      EXPECT_EQ(a.top, b.top + e.dy) << c.why << ": control " << id;
      EXPECT_EQ(a.right - a.left, (b.right - b.left) + e.dw) << c.why << ": control " << id;
      EXPECT_EQ(a.bottom - a.top, (b.bottom - b.top) + e.dh) << c.why << ": control " << id;
    }
    // Only the width and height of the dialog's entry are used. Its dx and dy are ignored, because
    // the position is required to stay the same.
    const Change w = expected.count(0) ? expected[0] : Change{0, 0, 0, 0, 0};
    RECT after{};
    GetWindowRect(dialog, &after);
    EXPECT_EQ(after.left, window.left) << c.why << ": the dialog never moves";
    EXPECT_EQ(after.top, window.top) << c.why;
    EXPECT_EQ(after.right - after.left, (window.right - window.left) + w.dw) << c.why << ": dialog width";
    EXPECT_EQ(after.bottom - after.top, (window.bottom - window.top) + w.dh) << c.why << ": dialog height";
    // The next case builds its own dialog, so this one is removed together with its children.
    DestroyWindow(dialog);
  }
};

TEST_F(LayoutTest, WrittenOutRoutinesAndExamples) {
  // In the first row the dialog grows from 400 to 500, control 1808 widens by the same 100 and
  // controls 1 and 2 move right by 100, which keeps their distance to the right edge. Control 1812
  // is built only to prove that it stays. Some languages are bare primary values such as 7, others
  // full ids: on dialog 365 the values 3084 and 1036 are both French yet lead to different
  // corrections. Pairs of rows that differ only in the system language or the Windows version pin
  // down those branches.
  const Case cases[] = {
      {832, 2, true, 0x0409, false, 0, {{0, 0, 0, 100, 0}, {1, 100, 0, 0, 0}, {2, 100, 0, 0, 0}, {1808, 0, 0, 100, 0}, {1812, 0, 0, 0, 0}}, "staple, Bulgarian"},
      {974, 2, true, 0x0409, false, 0, {{0, 0, 0, 100, 0}, {1, 100, 0, 0, 0}, {2, 100, 0, 0, 0}, {1808, 0, 0, 100, 0}, {1812, 0, 0, 0, 0}}, "974 shares the routine"},
      {974, 8, true, 0x0409, false, 0, {{1, 0, 0, 0, 0}, {1808, 0, 0, 0, 0}}, "staple, Greek: unchanged"},
      {832, 0x0427, false, 0x0409, false, 0, {{0, 0, 0, 20, 0}, {1, 20, 0, 0, 0}, {2, 20, 0, 0, 0}, {1808, 0, 0, 20, 0}}, "staple, Lithuanian"},
      {219, 7, true, 0x0409, false, 0, {{1193, 0, 0, 70, 0}}, "Version Information, German"},
      {219, 9, true, 0x0409, false, 0, {{1193, 0, 0, 0, 0}}, "Version Information, English"},
      {219, 0x0401, true, 0x0409, false, 0, {{1193, 0, 0, 20, 0}}, "Version Information, Arabic"},
      {219, 0x0405, true, 0x0409, false, 0, {{1193, 0, 0, 40, 0}}, "Version Information, Czech"},
      {11182, 18, true, 0x0409, false, 0, {{0, 0, 0, 80, 0}, {1192, 0, 0, 40, 0}, {1016, 40, 0, 0, 0}, {1017, 40, 0, 0, 0}, {5123, 40, 0, 0, 0}, {1117, 40, 0, 40, 0}, {1018, 80, 0, 0, 0}, {1019, 80, 0, 0, 0}, {1, 80, 0, 0, 0}, {2, 80, 0, 0, 0}}, "Edit Quick Print, Korean"},
      {11182, 7, true, 0x0409, false, 0, {{3, 0, 0, 10, 0}, {1192, 0, 0, 0, 0}}, "Edit Quick Print, German"},
      {11113, 7, true, 0x0409, false, 0, {{0, 0, 0, 50, 0}, {4125, 0, 0, 50, 0}, {4126, 0, 0, 50, 0}, {4110, 0, 0, 50, 0}, {1705, 0, 0, 50, 0}, {1706, 0, 0, 50, 0}, {1, 50, 0, 0, 0}, {2, 50, 0, 0, 0}}, "LeanTone"},
      {11113, 9, true, 0x0409, false, 0, {{4110, 0, 0, 0, 0}}, "LeanTone, English"},
      {11091, 12, true, 0x0409, false, 0, {{4111, 0, 0, 5, 0}}, "Hard Disk Settings, French, newer Windows"},
      {11091, 12, false, 0x0409, false, 0, {{4111, 0, 0, -5, 0}}, "Hard Disk Settings, French, older Windows"},
      {11091, 1, true, 0x0409, false, 0, {{4111, 50, 0, -50, 0}}, "Hard Disk Settings, Arabic"},
      {11091, 2, true, 0x0409, false, 0, {{0, 0, 0, -30, 0}, {1, -32, 0, 0, 0}, {2, -32, 0, 0, 0}}, "Hard Disk Settings, Bulgarian"},
      {11091, 8, true, 0x0409, false, 0, {{0, 0, 0, 25, 0}, {4111, 0, 0, 20, 0}, {1060, 0, 0, 25, 0}, {4136, 0, 0, 25, 0}, {4132, 0, 0, 25, 0}, {1508, 0, 0, 25, 0}, {1059, 0, 0, 25, 0}, {1509, 0, 0, 25, 0}, {1061, 0, 0, 25, 0}, {4135, 0, 0, 25, 0}, {4128, 25, 0, 0, 0}, {4129, 25, 0, 0, 0}, {1, 25, 0, 0, 0}, {2, 25, 0, 0, 0}}, "Hard Disk Settings, Greek"},
      {11091, 25, true, 0x0409, false, 0, {{0, 0, 0, 50, 0}, {4111, 0, 0, 0, 0}, {1060, 0, 0, 50, 0}, {1061, 0, 0, 50, 0}, {4135, 0, 0, 0, 0}, {4128, 50, 0, 0, 0}, {1, 50, 0, 0, 0}}, "Hard Disk Settings, Russian"},
      {11091, 193, true, 0x0409, false, 0, {{1059, 0, 0, 30, 0}, {4130, 0, 0, 15, 0}, {4131, 15, 0, 15, 0}}, "Hard Disk Settings, traditional Chinese"},
      {1078, 7, true, 0x0409, false, 0, {{1059, 100, 0, -100, 0}, {2026, 0, 0, 85, 0}}, "Paper Sizes, German, newer Windows"},
      {1078, 7, false, 0x0409, false, 0, {{1059, 100, 0, -100, 0}, {2026, 0, 0, 70, 0}}, "Paper Sizes, German, older Windows"},
      {365, 3084, true, 0x0409, false, 0, {{1487, 0, 0, -5, 0}, {1338, 0, 0, 0, 0}}, "Job Storage Options, French (Canada)"},
      {365, 1036, true, 0x0409, false, 0, {{0, 0, 0, 30, 0}, {1338, 0, 0, 35, 0}, {1479, 0, 0, 30, 0}, {1128, 0, 0, 30, 0}, {1337, 0, 0, 30, 0}, {1, 30, 0, 0, 0}, {2, 30, 0, 0, 0}, {1487, 0, 0, 0, 0}}, "Job Storage Options, French"},
      {199, 30, true, 1054, false, 0, {{1306, 0, 0, 20, 0}, {1326, 0, 0, 16, 0}}, "Device Settings, Thai on a Thai system"},
      {199, 30, true, 0x0409, false, 0, {{1306, 0, 0, 20, 0}, {1326, 0, 0, -20, 0}}, "Device Settings, Thai elsewhere"},
      {199, 17, true, 1041, false, 0, {{1016, -50, 0, 0, 0}, {1418, -50, 0, 60, 0}, {1326, 10, 0, 0, 0}, {1327, 0, 0, 0, 0}}, "Device Settings, Japanese on a Japanese system"},
      {199, 17, true, 0x0409, false, 0, {{1016, -50, 0, 0, 0}, {1418, -50, 0, 60, 0}, {1327, -40, 0, 40, 0}, {1326, 0, 0, 30, 0}}, "Device Settings, Japanese elsewhere"},
      {11192, 1046, true, 0x0409, false, 0, {{5127, 0, 0, 30, 0}}, "Administrator Settings, Portuguese (Brazil)"},
      {11192, 2070, true, 0x0409, false, 0, {{5127, 0, 0, 50, 0}}, "Administrator Settings, Portuguese (Portugal)"},
      {1159, 18, true, 1042, false, 0, {{1835, 0, 0, 0, 0}}, "Font Settings, Korean on a Korean system"},
      {1159, 18, true, 0x0409, false, 0, {{1835, 0, 0, 30, 0}}, "Font Settings, Korean elsewhere"},
      {1159, 30, true, 1054, false, 0, {{1835, 0, 0, 10, 0}}, "Font Settings, Thai on a Thai system"},
      {1159, 3082, true, 0x0409, false, 0, {{0, 0, 0, 45, -3}, {4124, 0, 0, 47, 0}, {4125, 0, 0, 47, 0}, {1043, 0, 0, 35, 0}, {3015, 50, 0, 0, 0}, {1836, 0, 0, 60, 0}, {1, 48, 0, 0, 0}, {2, 48, 0, 0, 0}}, "Font Settings, Spanish (modern sort), newer Windows"},
      {1159, 1034, false, 0x0409, false, 0, {{0, 0, 0, 45, -3}, {1836, 0, 0, 10, 0}, {3015, 50, 0, 0, 0}}, "Font Settings, Spanish (traditional sort), older Windows"},
      {164, 1, true, 0x0409, false, 2, {{1685, -20, 0, 20, 0}}, "Correction Settings, Arabic, colour UI type 2"},
      {164, 13, true, 0x0409, false, 1, {{1685, 0, 0, 0, 0}}, "Correction Settings, Hebrew, another colour UI type"},
      {1071, 1, true, 0x0409, false, 0, {{1340, 0, 0, 0, 0}, {5124, 0, 0, 0, 0}}, "Basic tab, Arabic, no manual duplex"},
      {1071, 3, true, 0x0409, false, 0, {{1340, 0, 0, 0, 5}, {5124, 0, 0, 0, 0}}, "Basic tab, a value without an entry"},
      {1071, 3, true, 0x0409, true, 0, {{1340, 0, 0, 0, 5}, {5124, 0, 5, 0, 0}}, "Basic tab, manual duplex"},
      {1071, 29, true, 0x0409, false, 0, {{1340, 0, 0, 30, 5}}, "Basic tab, Swedish, newer Windows"},
      {1071, 9, true, 0x0409, true, 0, {{1340, 0, 0, 0, 0}, {5124, 0, 5, 0, 0}}, "Basic tab, English, manual duplex"},
      {269, 9, true, 0x0409, false, 0, {{1070, 0, 0, 10, 0}, {1071, 0, 0, 10, 0}}, "Custom Finishing Edge, English, newer Windows"},
      {269, 17, true, 0x0409, false, 0, {{1070, 0, 0, 0, 0}, {1071, 0, 0, 0, 0}}, "Custom Finishing Edge, Japanese"},
      {269, 9, false, 0x0409, false, 0, {{1070, 0, 0, 0, 0}}, "Custom Finishing Edge, older Windows"},
      {4332, 9, true, 0x0409, false, 0, {{4116, 0, 0, 0, 2}}, "User Box, every value"},
      {374, 18, true, 0x0409, false, 0, {{0, 0, 0, 20, 0}, {1555, 0, 0, 20, 0}, {1192, 0, 0, 20, 0}, {1, 20, 0, 0, 0}, {2, 20, 0, 0, 0}, {3, 20, 0, 0, 0}, {4125, 0, 0, 20, 0}}, "Font Substitution, Korean"},
      {100, 7, true, 0x0409, false, 0, {{1, 0, 0, 0, 0}, {1808, 0, 0, 0, 0}}, "a dialog without a routine"},
      {11080, 7, true, 0x0409, false, 0, {{11079, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}, "the side panel"},
  };
  // A failed expectation does not stop the loop, so one run reports every wrong case, each named
  // by its why text.
  for (const Case& c : cases) Run(c);
}

TEST_F(LayoutTest, TheTableListsEveryDialog) {
  int count = 0;
  const LAYOUT_ROUTINE* routines = LayoutRoutines(&count);
  // The table and its length come from the same call. A dialog added to the table or removed from
  // it has to change this number as well.
  EXPECT_EQ(count, 62);
  std::map<int, int> seen;
  for (int i = 0; i < count; ++i) ++seen[routines[i].dialogId];
  // The map counts each id once, so 62 keys out of 62 entries rule out duplicates. If one id were
  // listed twice, the map would have only 61.
  EXPECT_EQ(seen.size(), 62u) << "each dialog id once";
  // These dialogs have entries of their own that point to the same function, so a change to one
  // routine affects both dialogs of the pair.
  EXPECT_EQ(FindLayoutRoutine(832)->run, FindLayoutRoutine(974)->run);
  EXPECT_EQ(FindLayoutRoutine(1073)->run, FindLayoutRoutine(11152)->run);
  // A dialog without a routine gives null. The row for dialog 100 in the cases above shows the
  // effect: ReLayOut leaves such a dialog as it is.
  EXPECT_EQ(FindLayoutRoutine(100), nullptr);
}

}  // namespace
