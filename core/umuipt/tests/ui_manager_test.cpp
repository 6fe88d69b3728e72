// The sheet manager over recording collections: tab order and layout, the module records it
// loads, the page events and the interface the tabs use.
#include <gtest/gtest.h>

#include "PropertySheets.h"
#include "platform/dialog.h"
#include "platform/registry.h"
#include "sheet_fixture.h"

namespace {

using namespace sheettest;

// One sorting case: sets are handed over in deliberately mixed order, and expected[k] is the index
// in sets of the shape that must end up at position k.
struct Order {
  std::vector<SetShape> sets;
  std::vector<int> expected;  // input indexes in the order the manager keeps them
  int tabs;
  const char* why;
};

// Title 200 is the group: its sets come after title 6000 although the number is lower, and inside
// it the sub id counts before the sort order. In the third case {200, 1, 3} and {200, 2, 3}
// therefore precede {200, 0, 9}, which gives 1, 0, 2.
TEST(SheetManager, SortsByTitleThenSortOrderWithTheGroupLast) {
  const Order cases[] = {
      {{{6001, 2}, {6000, 5}, {6000, 1}}, {2, 1, 0}, 2, "titles ascending, sort order inside a title"},
      {{{200, 1, 7}, {6000, 1}, {200, 0, 3}, {15, 9}}, {3, 1, 2, 0}, 2, "the group follows every title, by sub id"},
      {{{200, 2, 3}, {200, 1, 3}, {200, 0, 9}}, {1, 0, 2}, 0, "a group alone makes no tab"},
      {{{6006, 1}, {5999, 1}, {20, 4}, {20, 3}}, {3, 2, 1, 0}, 3, "unsigned titles, Render before the sheet titles"},
  };
  for (const Order& c : cases) {
    MainSheet l(c.sets);
    ASSERT_TRUE(l.Build()) << c.why;
    EXPECT_EQ(l.Tabs(), c.tabs) << c.why;
    // Asserted rather than expected, because the loop below indexes the manager's list by the
    // length of the expected order.
    ASSERT_EQ(l.manager.ControlSets().size(), c.sets.size()) << c.why;
    for (size_t k = 0; k < c.expected.size(); ++k)
      EXPECT_EQ(l.manager.ControlSets()[k], l.Set(size_t(c.expected[k]))) << c.why << " at " << k;
  }
}

TEST(SheetManager, LaysOutSubPagesWhenATabIsTooFull) {
  // The low word is the horizontal and the high word the vertical base unit; a dialog width is x *
  // bx / 4 pixels and a height y * by / 8, so the expected places follow whatever font is in use.
  const LONG units = GetDialogBaseUnits();
  const LONG bx = LOWORD(units), by = HIWORD(units);
  // Page size, navigation band and the two gaps, all in pixels. With base units of 8 by 16 they
  // are W = 672, H = 474, band = 80, gx = 8 and gy = 6.
  const LONG W = 336 * bx / 4, H = 237 * by / 8, band = 40 * by / 8, gx = 4 * bx / 4, gy = 3 * by / 8;
  // Two sets side by side, a third wraps below, a fourth no longer fits the page above the band.
  const LONG w = (W - gx) / 2 - 1, h = (H - band - gy) / 2;
  // With base units of 8 by 16 a set is 331 x 194: two and a gap take 670 of 672 pixels, and two
  // rows with their gap take 394, exactly the height above the band. Four sets thus make a two by
  // two grid on sub-page 0.
  MainSheet l({{6000, 1, 0, {w, h}}, {6000, 2, 0, {w, h}}, {6000, 3, 0, {w, h}}, {6000, 4, 0, {w, h}},
            {6001, 1, 0, {w, h}}, {200, 1, 1, {w, h}}});
  ASSERT_TRUE(l.Build());
  ASSERT_EQ(l.Tabs(), 2);
  // Where a set must land: tab index, sub-page on that tab, and pixel position counted from the
  // sub-page's own corner.
  struct Place {
    size_t set;
    int page, sub;
    LONG x, y;
  } places[] = {{0, 0, 0, 0, 0}, {1, 0, 0, w + gx, 0}, {2, 0, 0, 0, h + gy}, {3, 0, 0, w + gx, h + gy}, {4, 1, 0, 0, 0}};
  for (const Place& p : places) {
    EXPECT_EQ(l.Set(p.set)->pageIndex, p.page) << "set " << p.set;
    EXPECT_EQ(l.Set(p.set)->subPage, p.sub) << "set " << p.set;
    EXPECT_EQ(l.Set(p.set)->pos.x, p.x) << "set " << p.set;
    EXPECT_EQ(l.Set(p.set)->pos.y, p.y) << "set " << p.set;
  }
  EXPECT_EQ(l.manager.GetPageEntry(0)->subPageCount, 1);
  EXPECT_EQ(l.Set(5)->pageIndex, -1) << "the group is never placed on a tab";

  // One more set on the first tab opens its second sub-page.
  MainSheet full({{6000, 1, 0, {w, h}}, {6000, 2, 0, {w, h}}, {6000, 3, 0, {w, h}}, {6000, 4, 0, {w, h}},
               {6000, 5, 0, {w, h}}, {6000, 6, 0, {w, h}}});
  ASSERT_TRUE(full.Build());
  ASSERT_EQ(full.Tabs(), 1);
  EXPECT_EQ(full.manager.GetPageEntry(0)->subPageCount, 2);
  // The fifth and sixth sets start again at the top left of sub-page 1, side by side as the first
  // two are on sub-page 0.
  EXPECT_EQ(full.Set(4)->subPage, 1);
  EXPECT_EQ(full.Set(4)->pos.x, 0);
  EXPECT_EQ(full.Set(5)->subPage, 1);
  EXPECT_EQ(full.Set(5)->pos.x, w + gx);
}

TEST(SheetManager, NamesTabsFromTheTextsOrTheControlSets) {
  const std::u16string longName(80, u'x');
  // Title 77 (the first tab) has no text: the last control set of the title names it, cut to
  // the slot.
  MainSheet l({{6000, 1, 0, {100, 50}, false, u"unused"}, {77, 1, 0, {100, 50}, false, u"first"},
            {77, 2, 0, {100, 50}, false, longName.c_str()}});
  // A text for the title takes precedence over the name its control set brings, so "unused" must
  // not show up. It has to be there before Build, which fills in the tab names.
  l.pd.strings[6000] = u"Basic";
  ASSERT_TRUE(l.Build());
  ASSERT_EQ(l.Tabs(), 2);
  // Title 77 sorts before 6000 and so gets slot 0, where 63 of the 80 characters are left in front
  // of the terminator.
  EXPECT_EQ(std::u16string(l.record.tabNames[0]), std::u16string(63, u'x'));
  EXPECT_EQ(std::u16string(l.record.tabNames[1]), u"Basic");
  EXPECT_EQ(l.record.pageKind, 2);
}

// 9999 is the answer when the active tab is no main tab. The tab id is either the title itself or
// 6000 plus the page index: title 20 at index 1 gives 6001, while title 6006 at index 2 stays 6006
// and does not become 6002.
TEST(SheetManager, ActiveTabIdsByTitle) {
  struct Case {
    std::vector<SetShape> tabs;
    int active;
    int tab, mainTab;
    const char* why;
  } cases[] = {
      {{{15, 1}, {20, 1}}, 1, 6001, 9999, "Render: 6000 plus the page index"},
      {{{15, 1}, {20, 1}}, 0, 15, 9999, "Device Settings keeps its title, but is no main tab"},
      {{{5999, 1}, {6000, 1}}, 1, 6000, 6000, "a main tab keeps its title"},
      {{{8, 1}, {9, 1}, {6006, 1}}, 2, 6006, 6006, "Advanced after two module tabs"},
      {{{8, 1}, {9, 1}}, 1, 6001, 9999, "a module's tab"},
  };
  for (const Case& c : cases) {
    MainSheet l(c.tabs);
    ASSERT_TRUE(l.Build());
    l.manager.OnSetActive(nullptr, nullptr, c.active);
    EXPECT_EQ(l.manager.GetActiveTabId(), c.tab) << c.why;
    EXPECT_EQ(l.manager.GetActiveMainTabId(), c.mainTab) << c.why;
  }
}

TEST(SheetManager, QueriesAskEveryControlSetUntilOneAnswers) {
  MainSheet l({{6000, 1}, {6001, 1}, {6001, 2}});
  ASSERT_TRUE(l.Build());
  EXPECT_EQ(l.manager.QueryControlSets(500, nullptr, 0), -1) << "nobody knows the id";
  EXPECT_EQ(l.manager.SetControlSets(500, nullptr, 0), -1);
  // Sets 1 and 2 both know the id now, with different answers, so the result tells which of them
  // was asked first.
  l.Set(1)->answersId = 500, l.Set(1)->answer = 7;
  l.Set(2)->answersId = 500, l.Set(2)->answer = 9;
  EXPECT_EQ(l.manager.QueryControlSets(500, nullptr, 0), 7) << "the first in tab order";
  EXPECT_EQ(l.manager.SetControlSets(500, nullptr, 0), 8);
  EXPECT_EQ(l.manager.GetPageIndexOfTab(6001), 1);
  EXPECT_EQ(l.manager.GetPageIndexOfTab(6005), -1);
  // Starts at a value neither outcome leaves behind, so that both the 1 and the 0 below prove that
  // the call wrote the flag.
  BYTE flag = 9;
  l.Set(1)->icon = reinterpret_cast<HICON>(0x55);
  EXPECT_EQ(l.manager.GetPageIcon(1, 0, &flag), reinterpret_cast<HICON>(0x55));
  EXPECT_EQ(flag, 1);
  // There are two tabs, so page 5 is out of range: no icon, and the flag is cleared instead of
  // keeping its old 1.
  EXPECT_EQ(l.manager.GetPageIcon(5, 0, &flag), nullptr);
  EXPECT_EQ(flag, 0);
}

TEST(SheetManager, RefusedKillActiveKeepsThePageAndApplyStopsAtARefusal) {
  MainSheet l({{6000, 1}, {6000, 2}, {6000, 3}, {6001, 1}});
  ASSERT_TRUE(l.Build());
  l.manager.OnSetActive(nullptr, nullptr, 0);
  EXPECT_EQ(l.Set(0)->events, (std::vector<std::string>{"active"}));
  // The middle of the page's three sets refuses, which separates the set asked before the refusal
  // from the one after it.
  l.Set(1)->allowKill = false;
  EXPECT_FALSE(l.manager.OnKillActive(0));
  EXPECT_EQ(l.Set(2)->events, (std::vector<std::string>{"active"})) << "asked no further";
  l.Set(1)->allowKill = true;
  EXPECT_TRUE(l.manager.OnKillActive(0));

  l.Set(0)->allowApply = false;
  // The first set refuses, so the last event of the second is still the "kill" of the successful
  // kill-active above.
  EXPECT_FALSE(l.manager.ApplyPage(0, 0));
  EXPECT_EQ(l.Set(1)->events.back(), "kill") << "the refusal stopped the page's apply";
  // The refusal is still in force here, yet the sheet gets 0.
  EXPECT_EQ(l.manager.OnApply(0, 1), 0);
  EXPECT_EQ(l.manager.OnReset(1), 0);
  // The whole list is compared: the set on the second tab saw neither the activation nor the apply
  // of the first, just the reset of its own page.
  EXPECT_EQ(l.Set(3)->events, (std::vector<std::string>{"reset"}));

  // The title passed does not limit who is told: 4 is the number of sets over both tabs, and below
  // a set on the 6000 tab hears the end.
  EXPECT_EQ(l.manager.NotifyModalDialog(6001, false), 4);
  EXPECT_EQ(l.Set(3)->events.back(), "dialog-begin");
  l.manager.NotifyModalDialog(0, true);
  EXPECT_EQ(l.Set(2)->events.back(), "dialog-end");
}

// A top-level window that keeps the messages posted to it.
struct SheetWindow {
  HWND hwnd = nullptr;
  // Static because the window procedure has no object to reach. The constructor empties it, so a
  // new window starts from zero.
  static inline std::vector<UINT> posted;
  static LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == PSM_CHANGED) posted.push_back(msg);
    return DefWindowProcW(h, msg, w, l);
  }
  SheetWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = u"QvTestSheet";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, u"QvTestSheet", u"sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    posted.clear();
  }
  ~SheetWindow() { DestroyWindow(hwnd); }
  // Posted messages reach the procedure only when dispatched. The result is the total since
  // construction, not the number from this call, so an unchanged total means nothing new came.
  size_t Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    return posted.size();
  }
};

TEST(SheetManager, PageChangedReachesTheSheetOnlyWhileAPageIsActive) {
  MainSheet l({{6000, 1}, {6001, 1}});
  ASSERT_TRUE(l.Build());
  SheetWindow sheet;
  ASSERT_NE(sheet.hwnd, nullptr);
  l.manager.PostPageChanged();
  EXPECT_EQ(sheet.Pump(), 0u) << "no sheet known yet";
  l.manager.OnSetActive(sheet.hwnd, sheet.hwnd, 0);
  l.manager.PostPageChanged();
  EXPECT_EQ(sheet.Pump(), 1u);
  ASSERT_TRUE(l.manager.OnKillActive(0));
  l.manager.PostPageChanged();
  EXPECT_EQ(sheet.Pump(), 1u) << "between a kill-active and the next set-active nothing is posted";
  l.manager.OnSetActive(sheet.hwnd, sheet.hwnd, 1);
  l.manager.PostPageChanged();
  EXPECT_EQ(sheet.Pump(), 2u);
}

TEST(SheetManager, CollectionCallsSkipTheSender) {
  MainSheet l({{6000, 1}});
  FakeModule pdl;
  FakeCollection* pdlCollection = nullptr;
  // The factory keeps the pointer it hands out, so the test can tell that Build really made the
  // second collection.
  pdl.classes["CPdlControlSets"] = [&] { return pdlCollection = new FakeCollection("CPdlControlSets", &l.journal); };
  // The record must exist before Build, and its file name must match the one the fake module is
  // added under.
  PutRecord(l.pd, "PDL1", Record("QWXL31RT.dll", "CPdlControlSets", MODULE_FLAG_LOAD));
  l.manager.AddModule("QWXL31RT.dll", &pdl);
  ASSERT_TRUE(l.Build());
  ASSERT_NE(pdlCollection, nullptr);
  l.journal.clear();
  // The main collection is the sender, so the journal has a "changed" entry for the other
  // collection alone, although the call returns 2.
  EXPECT_EQ(l.manager.NotifyOtherModules(5, l.collection), 2);
  // Each collection gets its rebind and after-rebind together before the next one's turn, the main
  // collection first.
  EXPECT_EQ(l.manager.RebindPrinterData(), 2);
  EXPECT_EQ(l.manager.RefreshPrivateDevMode(), 2);
  EXPECT_EQ(l.journal, (std::vector<std::string>{"changed CPdlControlSets 5", "rebind CMainControlSets",
                                                 "after-rebind CMainControlSets", "rebind CPdlControlSets",
                                                 "after-rebind CPdlControlSets", "refresh CMainControlSets",
                                                 "refresh CPdlControlSets"}));
}

TEST(SheetManager, ApplyOnOkCopiesTheProfileNameOutsideExplorer) {
  for (bool readOnly : {false, true}) {
    for (bool explorer : {false, true}) {
      MainSheet l({{6000, 1}});
      l.pd.readOnlyProbe = readOnly;
      l.manager.explorer = explorer;
      const char16_t name[] = u"Draft";
      // Read-only access keeps the profile names in the user's values, otherwise in the printer's.
      // The copy is looked for in the same store the name was put in.
      auto& from = readOnly ? l.pd.userValues() : l.pd.values();
      // Stored with its terminator: "Draft" is 6 units, 12 bytes, and the copy must have that size
      // too.
      from["Qv_CurrProfileName"] = {REG_SZ, std::vector<BYTE>(reinterpret_cast<const BYTE*>(name),
                                                               reinterpret_cast<const BYTE*>(name) + sizeof name)};
        ASSERT_TRUE(l.Build());
      l.manager.OnApply(0, 1);
      const auto it = from.find("Qv_SaveProfileName");
      if (explorer) {
        EXPECT_EQ(it, from.end()) << "read-only " << readOnly;
      } else {
        ASSERT_NE(it, from.end()) << "read-only " << readOnly;
        EXPECT_EQ(it->second.data.size(), sizeof name);
        EXPECT_EQ(it->second.type, static_cast<DWORD>(REG_SZ));
      }
    }
  }
}

}  // namespace
