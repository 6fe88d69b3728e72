// The printer selector window driven through the dialog manager: which page it opens on, how
// drawing the selected item switches pages, OK and Cancel with what each page is asked, the
// texts, templates and layout by language, OEM models, the logo and help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "selector_fixture.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/window_styles.h"
#include "ui/DialogUtil.h"

namespace selectortest {
namespace {

using Log = std::vector<std::string>;

// Compares whole entries, arguments included: "search.Apply" does not find "search.Apply 1".
bool Contains(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

// The log from the first entry equal to `from` on.
Log After(const Log& log, const std::string& from) {
  // If the entry is missing, the result is an empty log, which then fails the comparison with the
  // expected tail.
  auto it = std::find(log.begin(), log.end(), from);
  return Log(it, log.end());
}

// The recent page's answer about its entries decides the first page. Each case checks the page
// number, the selected list item and the Show call, so the three cannot drift apart.
TEST_F(SelectorTest, OpensOnRecentWithEntriesElseOnSearch) {
  UseLoggedPages();
  struct Case {
    bool entries;
    int page;
    const char* shown;
    const char* why;
  } cases[] = {
      {true, 0, "recent.Show public public", "recently used printers are offered first"},
      {false, 1, "search.Show 0 public public", "no recent printer: the search, in the stored search mode"},
  };
  for (const Case& c : cases) {
    pages_.log.clear();
    pages_.recentEntries = c.entries;
    int page = -1;
    UINT firstState = 0;
    Run(1, [&](HWND dialog) {
      page = selector_->CurrentPage();
      // The list's item index is also the page number, so the item asked about is the page
      // expected. LVM_GETITEMSTATE returns just the bits in the mask.
      firstState = static_cast<UINT>(SendMessageW(GetDlgItem(dialog, CPrinterSelectDlg::kList), LVM_GETITEMSTATE,
                                                  static_cast<WPARAM>(c.page), LVIS_SELECTED));
    });
    EXPECT_EQ(page, c.page) << c.why;
    EXPECT_EQ(firstState & LVIS_SELECTED, LVIS_SELECTED) << c.why;
    // Pages are made favourites first, and the two that add favourites are given that page.
    const Log made(pages_.log.begin(), pages_.log.begin() + 3);
    EXPECT_EQ(made, (Log{"favorites.Create 1", "search.Create 1 favorites", "recent.Create 1 favorites"})) << c.why;
    EXPECT_TRUE(Contains(pages_.log, c.shown)) << c.why;
  }
}

TEST_F(SelectorTest, EmptyRecentPageLooksAtTheStoredList) {
  // Without a page factory the selector's own empty pages stand behind the items.
  int page = -1;
  bool ok = true;
  Run(1, [&](HWND dialog) {
    page = selector_->CurrentPage();
    ok = Enabled(dialog, IDOK);
  });
  EXPECT_EQ(page, 1);
  EXPECT_FALSE(ok) << "nothing to choose on the empty search page";
  // Storing a printer between the two runs is the one change, so the move from page 1 to page 0
  // and the enabled OK button both come from the stored list.
  StoreRecentPrinter();
  Run(1, [&](HWND dialog) {
    page = selector_->CurrentPage();
    ok = Enabled(dialog, IDOK);
  });
  EXPECT_EQ(page, 0);
  EXPECT_TRUE(ok) << "the recent list has a printer";
}

// A switch shows one page and hides the other two, and each row expects all three calls. The
// search page's Show carries a number before the two communities; the other pages' Show does not.
TEST_F(SelectorTest, DrawingTheSelectedItemSwitchesThePage) {
  UseLoggedPages();
  pages_.recentEntries = true;
  struct Step {
    int item;
    Log calls;  // what the switch asks of the pages, in order
  } steps[] = {
      {2, {"search.Hide", "recent.Hide", "favorites.Show public public"}},
      {1, {"search.Show 0 public public", "recent.Hide", "favorites.Hide"}},
      {0, {"recent.Show public public", "search.Hide", "favorites.Hide"}},
  };
  for (const Step& s : steps) {
    pages_.log.clear();
    int page = -1;
    Run(1, [&](HWND dialog) {
      pages_.log.clear();
      if (s.item == 0) ClickItem(dialog, 1);  // away first: item 0 is where it opens
      // Drops what the opening and the detour logged; otherwise the detour's own "favorites.Hide"
      // could satisfy the row for item 0.
      pages_.log.clear();
      ClickItem(dialog, s.item);
      page = selector_->CurrentPage();
    });
    EXPECT_EQ(page, s.item);
    // Each call is looked up on its own, so a row fails with the name of the call that is absent.
    for (const std::string& call : s.calls) EXPECT_TRUE(Contains(pages_.log, call)) << "item " << s.item << ": " << call;
  }
}

// No click is involved here. The switch hangs on the drawing of the selected item, so moving the
// selection by key and merely repainting the list both have to reach the page.
TEST_F(SelectorTest, KeyboardAndRepaintSwitchToo) {
  UseLoggedPages();
  int afterKey = -1;
  size_t showsBefore = 0, showsAfter = 0;
  Run(1, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, CPrinterSelectDlg::kList);
    ui::Focus(list);
    ui::PressKey(VK_DOWN);  // from Search Printer to Favorite Printers
    afterKey = selector_->CurrentPage();
    // Counted after the key press, so the Show calls caused by the key itself are already included
    // and the difference comes from the repaint.
    showsBefore = std::count(pages_.log.begin(), pages_.log.end(), "favorites.Show public public");
    InvalidateRect(list, nullptr, TRUE);
    // InvalidateRect just marks the list as dirty; UpdateWindow paints it at once, before the
    // second count is taken.
    UpdateWindow(list);
    showsAfter = std::count(pages_.log.begin(), pages_.log.end(), "favorites.Show public public");
  });
  EXPECT_EQ(afterKey, 2);
  EXPECT_GT(showsAfter, showsBefore) << "a plain repaint of the selected item shows its page again";
}

TEST_F(SelectorTest, OptionsTurnsOkOffAndRecentBringsItBack) {
  UseLoggedPages();
  pages_.recentEntries = true;
  // The starting values are the opposite of what is expected, so an action that never ran would
  // fail all three checks.
  bool onOptions = true, optionsShown = false, backOnRecent = false;
  Run(1, [&](HWND dialog) {
    ClickItem(dialog, 3);
    onOptions = Enabled(dialog, IDOK);
    optionsShown = ui::IsShown(selector_->OptionsPage()->Window());
    ClickItem(dialog, 0);
    backOnRecent = Enabled(dialog, IDOK);
  });
  EXPECT_FALSE(onOptions);
  EXPECT_TRUE(optionsShown);
  EXPECT_TRUE(backOnRecent) << "the recent page turns OK on when it has printers";
}

// Each row runs a full opening and closing. Stopping the discovery and saving the favourites come
// first on OK and Cancel alike; after that OK frees the recent list and commits the page that is
// showing, and just the search page is asked for an additional check before that.
TEST_F(SelectorTest, OkCommitsTheCurrentPageCancelCommitsNothing) {
  UseLoggedPages();
  pages_.recentEntries = true;
  struct Case {
    int item;
    bool ok;
    int answer;
    Log tail;  // from the discovery stop on
    const char* why;
  } cases[] = {
      {0, true, kSelectorAccepted,
       {"search.StopDiscovery", "favorites.SaveFavorites", "recent.FreeList", "recent.Commit 1"}, "recent page"},
      {1, true, kSelectorAccepted,
       {"search.StopDiscovery", "favorites.SaveFavorites", "search.CheckEntry", "recent.FreeList", "search.Apply 1"},
       "the search page checks its entry first"},
      {2, true, kSelectorAccepted,
       {"search.StopDiscovery", "favorites.SaveFavorites", "recent.FreeList", "favorites.Apply 1"}, "favourites"},
      {0, false, kSelectorCancelled, {"search.StopDiscovery", "favorites.SaveFavorites"},
       "Cancel saves the favourites and commits nothing"},
  };
  for (const Case& c : cases) {
    pages_.log.clear();
    const int answer = Run(1, [&](HWND dialog) {
      // Item 0 is already open because the recent page has entries, so it needs no click.
      if (c.item != 0) ClickItem(dialog, c.item);
      ui::PressButton(GetDlgItem(dialog, c.ok ? IDOK : IDCANCEL));
    });
    EXPECT_EQ(answer, c.answer) << c.why;
    Log tail = After(pages_.log, "search.StopDiscovery");
    // The Release entries are taken out here because their order is checked separately below; the
    // remaining entries keep their order, which the comparison depends on.
    tail.erase(std::remove_if(tail.begin(), tail.end(), [](const std::string& e) { return e.ends_with(".Release"); }),
               tail.end());
    EXPECT_EQ(tail, c.tail) << c.why;
    // Cleanup releases recent, favourites, then search.
    const Log released = [&] {
      // Collected from the whole log and not from the tail, so a page released too early, or
      // twice, would show up as well.
      Log r;
      for (const std::string& e : pages_.log) {
        if (e.ends_with(".Release")) r.push_back(e);
      }
      return r;
    }();
    EXPECT_EQ(released, (Log{"recent.Release", "favorites.Release", "search.Release"})) << c.why;
  }
}

// With a failing entry check OK must not end the dialog. The discovery has been stopped by then,
// but nothing is applied.
TEST_F(SelectorTest, AFailedSearchEntryKeepsTheWindowOpen) {
  UseLoggedPages();
  pages_.entryValid = false;
  bool stillOpen = false;
  const int answer = Run(1, [&](HWND dialog) {
    ui::PressButton(GetDlgItem(dialog, IDOK));
    // Handles what the button press left in the queue, so that a window about to close would be
    // gone before it is tested.
    ui::Pump();
    stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(answer, kSelectorCancelled) << "the unscripted wait cancelled it afterwards";
  EXPECT_TRUE(Contains(pages_.log, "search.StopDiscovery"));
  EXPECT_FALSE(Contains(pages_.log, "search.Apply 1"));
}

TEST_F(SelectorTest, TextsAndModeThree) {
  struct Case {
    int mode;
    const char* ok;
  } cases[] = {{1, "#915"}, {2, "#915"}, {3, "#8484"}};
  // Mode 3 changes the text of OK alone; Cancel and the title are the same in all three modes.
  for (const Case& c : cases) {
    std::u16string ok, cancel, title;
    Run(c.mode, [&](HWND dialog) {
      ok = ui::TextOf(GetDlgItem(dialog, IDOK));
      cancel = ui::TextOf(GetDlgItem(dialog, IDCANCEL));
      title = ui::TextOf(dialog);
    });
    EXPECT_EQ(qv::Utf8FromU16(ok), c.ok) << "mode " << c.mode;
    EXPECT_EQ(cancel, u"#916");
    EXPECT_EQ(title, u"#8410");
  }
}

TEST_F(SelectorTest, ListTipNamesTheItemUnderThePointer) {
  std::vector<std::u16string> tips;
  Run(1, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, CPrinterSelectDlg::kList);
    // The tooltip is a top-level window, not a child of the dialog, so the search starts from no
    // parent.
    HWND tip = ui::FindByClass(nullptr, u"tooltips_class32");
    ASSERT_NE(tip, nullptr);
    RECT client{};
    GetClientRect(list, &client);
    for (int item = 0; item < 4; ++item) {
      RECT r{};
      SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
      // The middle of the item's height keeps the point clear of its neighbours: an item from 40
      // to 80 is pointed at in row 60.
      PointerAt(list, POINT{5, (r.top + r.bottom) / 2});
      // Asks for the text the way a tooltip control does, with TTN_GETDISPINFO, so no hover time
      // has to pass. The answer must depend on the pointer, because the request is the same for
      // every item.
      NMTTDISPINFOW request{};
      request.hdr.hwndFrom = tip;
      request.hdr.code = TTN_GETDISPINFOW;
      SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
      // The text is copied at once, as the pointer is good for this request alone. "?" marks a
      // null pointer, so that it differs from an empty text.
      tips.emplace_back(request.lpszText != nullptr ? request.lpszText : u"?");
    }
    // Still inside the list but below its last item: the tip there is an empty text, not a null
    // one.
    PointerAt(list, POINT{5, client.bottom - 2});
    NMTTDISPINFOW below{};
    below.hdr.hwndFrom = tip;
    below.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&below));
    tips.emplace_back(below.lpszText != nullptr ? below.lpszText : u"?");
  });
  EXPECT_EQ(tips, (std::vector<std::u16string>{u"#8473", u"#8474", u"#8475", u"#8476", u""}));
}

// Arabic and Hebrew get the mirrored template whatever the version is; for English the major
// version chooses between 829 and 835. One selector is opened for each row, after the language and
// version are set.
TEST_F(SelectorTest, TemplateFontAndLayoutByLanguage) {
  struct Case {
    WORD language;
    DWORD major;
    int templateId;
    bool mirrored;
    const char* why;
  } cases[] = {
      {0x0409, 6, 829, false, "English on Vista"},
      {0x0409, 5, 835, false, "English before Vista"},
      {0x0401, 6, 1144, true, "Arabic, any version"},
      {0x040D, 5, 1144, true, "Hebrew, any version"},
      {0x0411, 6, 829, false, "Japanese on Vista"},
  };
  for (const Case& c : cases) {
    pd_->language = c.language;
    // The version belongs to the shared platform settings and not to this selector, so it is put
    // back to 6 after each run; otherwise version 5 would carry over into whatever runs next.
    qv::platform::Config().version.major = c.major;
    int id = 0;
    bool mirrored = false;
    HFONT okFont = nullptr, dialogFont = nullptr;
    std::u16string okText;
    Run(1, [&](HWND dialog) {
      id = selector_->TemplateId();
      mirrored = selector_->Mirrored();
      // The handles are compared and not the look of the fonts: equal handles mean that the button
      // still has the dialog's own font.
      okFont = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(dialog, IDOK), WM_GETFONT, 0, 0));
      dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
      okText = ui::TextOf(GetDlgItem(dialog, IDOK));
    });
    qv::platform::Config().version.major = 6;
    EXPECT_EQ(id, c.templateId) << c.why;
    EXPECT_EQ(mirrored, c.mirrored) << c.why;
    // The dialog font goes to the buttons unless the template is mirrored; then the
    // template's own font stays (the dialog's). The texts are set either way.
    EXPECT_EQ(okFont == dialogFont, c.mirrored) << c.why;
    EXPECT_EQ(okText, u"#915") << c.why;
  }
}

// Three openings are measured and compared with the English one, so the test holds differences and
// not absolute positions.
TEST_F(SelectorTest, JapaneseWidensTheButtons) {
  auto rects = [&](WORD language) {
    pd_->language = language;
    std::vector<RECT> out;
    Run(1, [&](HWND dialog) {
      for (int id : {IDOK, IDCANCEL, CPrinterSelectDlg::kAbout}) out.push_back(ui::ScreenRectOf(GetDlgItem(dialog, id)));
    });
    return out;
  };
  const std::vector<RECT> english = rects(0x0409), japanese = rects(0x0411), polish = rects(0x0415);
  ASSERT_EQ(english.size(), 3u);
  // The differences are for OK, Cancel and About, in the order the ids are collected. OK moves 37
  // left and grows by 20, so its right edge moves 17 left; Cancel moves 20 left and grows by 20,
  // so its right edge stays; About grows to the right.
  struct Want {
    int dLeft, dWidth;
  } want[] = {{-37, 20}, {-20, 20}, {0, 20}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(japanese[i].left - english[i].left, want[i].dLeft) << "button " << i;
    EXPECT_EQ((japanese[i].right - japanese[i].left) - (english[i].right - english[i].left), want[i].dWidth)
        << "button " << i;
    EXPECT_EQ(polish[i].left, english[i].left) << "Polish keeps the selector as it is";
    EXPECT_EQ(polish[i].right, english[i].right);
  }
}

// The number of openings is read after each click, so the value staying at 1 means that the later
// clicks opened nothing. The order matters: the first click proves that the logo works before the
// others are expected to do nothing.
TEST_F(SelectorTest, NonOemLogoOpensAboutUnlessInHelpMode) {
  pages_.aboutOpened = 0;
  bool aboutShown = true;
  int afterClick = -1, afterHelpClick = -1, afterOutside = -1;
  std::vector<qv::platform::HelpRequest> help;
  Run(1, [&](HWND dialog) {
    aboutShown = IsWindowVisible(GetDlgItem(dialog, CPrinterSelectDlg::kAbout)) != FALSE;
    RECT logo{};
    // The clicks go to the dialog and not to the logo control, so the logo's rectangle is needed
    // in the dialog's coordinates.
    ASSERT_TRUE(DialogUtil::GetControlRect(dialog, CPrinterSelectDlg::kLogo, &logo));
    const POINT onLogo{(logo.left + logo.right) / 2, (logo.top + logo.bottom) / 2};
    ui::Click(dialog, onLogo);
    afterClick = pages_.aboutOpened;
    // Same height as the logo but 40 to the right of it, so just the horizontal position can make
    // the difference.
    ui::Click(dialog, POINT{logo.right + 40, onLogo.y});
    afterOutside = pages_.aboutOpened;
    // The caption's "?" first: the click asks for help instead.
    qv::platform::ClearHelpRequests();
    // Has the effect of choosing the caption's "?" button: the next click on the logo becomes a
    // request for help.
    SendMessageW(dialog, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
    ui::Click(dialog, onLogo);
    afterHelpClick = pages_.aboutOpened;
    help = qv::platform::HelpRequests();
  });
  EXPECT_FALSE(aboutShown) << "the About button is for OEM models";
  EXPECT_EQ(afterClick, 1) << "the logo shows the hand and opens About";
  EXPECT_EQ(afterOutside, 1) << "beside the logo the hand is gone";
  EXPECT_EQ(afterHelpClick, 1) << "a context-help click never opens About";
  ASSERT_EQ(help.size(), 1u) << "it asks for About's help instead";
  EXPECT_EQ(help[0].topic, u"66627.html");
}

// The pointer's height is looked at first: over an item the topic is that item's, even if the
// request names the logo. The named control decides below the list, where the logo and About share
// a topic. Cancel gets nothing even with the pointer over an item.
TEST_F(SelectorTest, HelpByPointerAndControl) {
  struct Case {
    int item;        // the pointer over this item; -1 below the list
    int fromControl; // the request's control
    const char* topic;
    const char* why;
  } cases[] = {
      {1, CPrinterSelectDlg::kList, "74485.html", "the list over Search Printer"},
      {0, IDCANCEL, nullptr, "Cancel never gets help"},
      {3, CPrinterSelectDlg::kLogo, "74083.html", "only the pointer's height counts"},
      {-1, CPrinterSelectDlg::kLogo, "66627.html", "the logo below the list: About's topic"},
      {-1, CPrinterSelectDlg::kAbout, "66627.html", "the About button below the list"},
      {-1, IDOK, nullptr, "another control below the list: nothing"},
      {-1, CPrinterSelectDlg::kPageArea, nullptr, "the page area below the list: nothing"},
  };
  for (const Case& c : cases) {
    // Requests are collected outside the selector and outlive it, so they are cleared for each row
    // and can be read after Run.
    qv::platform::ClearHelpRequests();
    Run(1, [&](HWND dialog) {
      HWND list = GetDlgItem(dialog, CPrinterSelectDlg::kList);
      RECT r{};
      RECT client{};
      GetClientRect(list, &client);
      if (c.item >= 0) {
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(c.item), reinterpret_cast<LPARAM>(&r));
        PointerAt(list, POINT{5, (r.top + r.bottom) / 2});
      } else {
        // 40 below the list's client area, so no item is under the pointer.
        PointerAt(list, POINT{5, client.bottom + 40});
      }
      HWND from = GetDlgItem(dialog, c.fromControl);
      // The structure's own mouse position is zero in every row, so the differing topics must come
      // from the pointer placed above or from the control.
      HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, c.fromControl, from, 0, {}};
      SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
    const auto requests = qv::platform::HelpRequests();
    if (c.topic == nullptr) {
      EXPECT_TRUE(requests.empty()) << c.why;
      // With no request there is no first element for the checks below to read.
      continue;
    }
    ASSERT_EQ(requests.size(), 1u) << c.why;
    EXPECT_EQ(qv::Utf8FromU16(requests[0].topic), c.topic) << c.why;
    EXPECT_TRUE(qv::Utf8FromU16(requests[0].file).ends_with("QWGKEN28.CHM")) << c.why;
  }
}

// Both communities start as public and are replaced only under version v1v2c, spelled exactly so,
// by a closed and non-empty tag. They are independent: an empty read tag leaves read at public
// while write becomes w1. In the last row the character 0x3100 has the low byte 0, so taken byte
// by byte the text ends at once and counts as empty.
TEST_F(SelectorTest, CommunitiesFromTheSnmpSetting) {
  struct Case {
    const char16_t* setting;  // null: no value
    const char* read;
    const char* write;
    const char* why;
  } cases[] = {
      {nullptr, "public", "public", "no value"},
      {u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity></ReadCommunity><WriteCommunity>w1</WriteCommunity>", "public",
       "w1", "an empty read community keeps public"},
      {u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>r1</ReadCommunity><WriteCommunity>w1</WriteCommunity>", "r1", "w1",
       "both stored"},
      {u"<SNMPVersion>v3</SNMPVersion><ReadCommunity>r1</ReadCommunity><WriteCommunity>w1</WriteCommunity>", "public",
       "public", "another version"},
      {u"<SNMPVersion>V1V2C</SNMPVersion><ReadCommunity>r1</ReadCommunity>", "public", "public", "the case counts"},
      {u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>r1", "public", "public", "a tag never closed"},
      {u"</ReadCommunity><SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>r2</ReadCommunity>", "r2", "public",
       "a close before the open is not the end"},
      {u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>\x3100</ReadCommunity>", "public", "public",
       "a community with no character left byte by byte keeps public"},
  };
  for (const Case& c : cases) {
    if (c.setting != nullptr) {
      SetText("SNMPSetting", c.setting);
    } else {
      // The row without a setting writes a zero-length value, which must read the same as having
      // none.
      pd_->SetPrinterRegData("SNMPSetting", REG_SZ, u"", 0);
    }
    const auto got = CPrinterSelectDlg::ReadSnmpCommunities(pd_.get(), 0);
    EXPECT_EQ(qv::Utf8FromU16(got.read), c.read) << c.why;
    EXPECT_EQ(qv::Utf8FromU16(got.write), c.write) << c.why;
  }
}

// The r1 entry is complete within the first 65 characters, and the spaces bring the value to 465.
// Reading just the beginning would therefore give r1; public shows that the whole value is
// refused.
TEST_F(SelectorTest, ATooLargeSnmpSettingIsNotReadPastItsBuffer) {
  std::u16string large = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>r1</ReadCommunity>";
  large.append(400, u' ');
  SetText("SNMPSetting", large);
  const auto got = CPrinterSelectDlg::ReadSnmpCommunities(pd_.get(), 0);
  EXPECT_EQ(got.read, u"public") << "a value past 262 characters is left unread";
}

// The communities are read for each switch and not kept from the opening. The second setting has
// no write tag, so the favourites page must get public and not the earlier w9.
TEST_F(SelectorTest, CommunitiesReachThePages) {
  UseLoggedPages();
  SetText("SNMPSetting", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>r9</ReadCommunity>"
                         u"<WriteCommunity>w9</WriteCommunity>");
  Run(1, [&](HWND dialog) {
    // Changed while the selector is open: the next switch reads it again.
    SetText("SNMPSetting", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>r10</ReadCommunity>");
    ClickItem(dialog, 2);
  });
  EXPECT_TRUE(Contains(pages_.log, "search.Show 0 r9 w9"));
  EXPECT_TRUE(Contains(pages_.log, "favorites.Show r10 public"));
}

class OemSelectorTest : public SelectorTest {
 protected:
  // Adds the OEM id to the model's text, which turns the same selector into an OEM one; the rest
  // of the fixture is unchanged.
  std::string EditModel(std::string text) override { return AddToSection(text, "[BASE_FEATURES]", "OEMID=1"); }
};

// Two results together prove who took Enter: About opened once, and the selector ended as
// cancelled and not as accepted. The later click must leave the count at 1.
TEST_F(OemSelectorTest, AboutButtonTakesEnterAndTabMovesOn) {
  UseLoggedPages();  // OK is on: Enter would press it if the About button did not take the key
  bool shown = false, enabled = false, okOn = false;
  int afterEnter = -1, afterLogo = -1;
  int answer = -2;
  HWND focusAfterTab = nullptr, about = nullptr;
  answer = Run(1, [&](HWND dialog) {
    about = GetDlgItem(dialog, CPrinterSelectDlg::kAbout);
    shown = IsWindowVisible(about) != FALSE;
    enabled = IsWindowEnabled(about) != FALSE;
    // Recorded because a disabled OK could not be pressed by Enter anyway, and the test would then
    // say nothing about About.
    okOn = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    ui::Focus(about);
    ui::PressKey(VK_RETURN);
    afterEnter = pages_.aboutOpened;
    ui::PressKey(VK_TAB);
    ui::Pump();
    focusAfterTab = GetFocus();
    // The logo's corner beside the About button, which stands in the logo's place.
    HWND logo = GetDlgItem(dialog, CPrinterSelectDlg::kLogo);
    RECT r{};
    GetClientRect(logo, &r);
    // Two pixels in from the right edge and one down: a point of the logo that the About button
    // does not cover.
    ui::Click(logo, POINT{r.right - 2, 1});
    afterLogo = pages_.aboutOpened;
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(okOn);
  EXPECT_EQ(afterEnter, 1) << "Enter on About opens About";
  EXPECT_EQ(answer, kSelectorCancelled) << "Enter did not press the default OK button";
  EXPECT_NE(focusAfterTab, about) << "Tab moves on";
  EXPECT_EQ(afterLogo, 1) << "an OEM model has no logo to click";
}

// Model and language both show in the file name: this Japanese OEM run asks for QWGOJP28.CHM,
// where the plain English one asks for QWGKEN28.CHM.
TEST_F(OemSelectorTest, HelpNamesTheOemFile) {
  pd_->language = 0x0411;
  // Written before the selector opens; the temporary stream is closed at the end of the statement,
  // so the file exists when help is asked for.
  std::ofstream(driverDir_ + "/QWGOJP28.CHM") << "help";
  Run(1, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, CPrinterSelectDlg::kList);
    RECT r{};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    PointerAt(list, POINT{5, (r.top + r.bottom) / 2});
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, CPrinterSelectDlg::kList, list, 0, {}};
    SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  });
  const auto requests = qv::platform::HelpRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(qv::Utf8FromU16(requests[0].file).ends_with("QWGOJP28.CHM"));
  EXPECT_EQ(requests[0].topic, u"74323.html");
}

// Goes in through the device check instead of opening the selector directly, so it covers the path
// from the check to the window and the way the cancelled answer comes back.
TEST_F(SelectorTest, TheDeviceCheckOpensTheSelector) {
  // The check's own selector (no test factory): cancelling it cancels the sheet.
  SetPrinterSelectorFactory({});
  UseLoggedPages();
  bool sawSelector = false;
  ui::ResetModalScript();
  ui::WhenModal([&](HWND dialog) {
    // The list control identifies the window as the selector, as any modal dialog would run this
    // action.
    sawSelector = GetDlgItem(dialog, CPrinterSelectDlg::kList) != nullptr;
    ui::PressButton(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(RunCheck(kCheckDeviceSheet), kCheckCancelled);
  EXPECT_TRUE(sawSelector);
  // Cancel saves the favourites, so this entry shows that the logged pages stood behind the
  // selector the check opened.
  EXPECT_TRUE(Contains(pages_.log, "favorites.SaveFavorites"));
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

// The colour of a pixel of a window's picture, 0x00RRGGBB.
std::uint32_t PixelOf(const ui::Snapshot& shot, int x, int y) {
  // The pixels lie row by row: in a picture 100 wide, (5, 2) is element 205. There is no range
  // check, so the caller must keep x and y inside the picture.
  return shot.pixels[static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)];
}

// Whether the picture of a rectangle of the window holds the colour anywhere.
bool Shows(HWND hwnd, RECT inClient, std::uint32_t colour) {
  const ui::Snapshot shot = ui::TakeSnapshot(hwnd);
  // The picture covers the whole window, frame and caption included.
  RECT window{};
  GetWindowRect(hwnd, &window);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // Moves the rectangle from client to picture coordinates. With a frame 8 wide and a caption 30
  // high, client (0, 0) becomes (8, 30).
  OffsetRect(&inClient, origin.x - window.left, origin.y - window.top);
  // The loop is cut to the picture, which PixelOf relies on: a rectangle from -3 starts at row 0,
  // and one that reaches past the bottom stops at the last row. An empty rectangle finds nothing.
  for (int y = std::max(0, int(inClient.top)); y < std::min(shot.height, int(inClient.bottom)); ++y) {
    for (int x = std::max(0, int(inClient.left)); x < std::min(shot.width, int(inClient.right)); ++x) {
      // One pixel of exactly this colour is enough; a blended edge pixel does not count.
      if (PixelOf(shot, x, y) == colour) return true;
    }
  }
  return false;
}

// Item 3 is selected by a click and item 0 is the comparison, both taken from one picture of the
// list, so the colours belong to the same moment.
TEST_F(SelectorTest, TheSelectedItemShowsALightBlueGround) {
  std::uint32_t selected = 0, other = 0;
  Run(1, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, CPrinterSelectDlg::kList);
    ClickItem(dialog, 3);
    RECT r3{}, r0{};
    SendMessageW(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r3));
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
    const ui::Snapshot shot = ui::TakeSnapshot(list);
    // The pictures' corners are their key colour: the ground shows there.
    selected = PixelOf(shot, r3.left + 1, r3.top + 1);
    other = PixelOf(shot, r0.left + 1, r0.top + 1);
  });
  EXPECT_EQ(selected, 0xDDEEFFu);
  EXPECT_EQ(other, 0xFFFFFFu);
}

// The logo's orange mark (drawn by the picture tool), somewhere in the logo's place.
constexpr std::uint32_t kLogoMark = 0xE68C14;

// The 90 x 32 logo at the corner of its place shows its mark.
bool LogoShown(HWND dialog) {
  RECT logo{};
  // Without a rectangle for the logo there is no place to search, and the answer is no.
  if (!DialogUtil::GetControlRect(dialog, CPrinterSelectDlg::kLogo, &logo)) return false;
  // Narrows the search to the logo's own size, so the colour elsewhere in a larger control would
  // not count.
  logo.right = logo.left + 90;
  logo.bottom = logo.top + 32;
  return Shows(dialog, logo, kLogoMark);
}

TEST_F(SelectorTest, TheLogoIsDrawnInItsPlace) {
  bool shown = false;
  Run(1, [&](HWND dialog) { shown = LogoShown(dialog); });
  EXPECT_TRUE(shown);
}

class OemLogoTest : public SelectorTest {
 protected:
  // The same OEM line as in the other OEM fixture, here for the drawing of the logo.
  std::string EditModel(std::string text) override { return AddToSection(text, "[BASE_FEATURES]", "OEMID=1"); }
};

TEST_F(OemLogoTest, AnOemModelHasNoLogo) {
  // Starts as true, so the test fails if the action never runs.
  bool shown = true;
  Run(1, [&](HWND dialog) { shown = LogoShown(dialog); });
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace selectortest
