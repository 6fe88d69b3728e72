// The Search Printer page inside the selector: typed addresses refused or pinged on OK, a typed
// device silent to SNMP switching the port without a recent record, nothing changed when the
// queue has the port already, found devices shown by the filter, and the search stopped well
// inside its bound when the selector closes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CSearchPrinterPage.h"
#include "selector_fixture.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"

namespace selectortest {
namespace {

// Runs the real search page inside the selector, with the SNMP queries replaced by a table of
// answers. SetUp registers a factory that builds the page when the selector asks for it and leaves
// a pointer in page_. Tests act inside the callback given to Run, either through Typed for entered
// addresses or by sending the page the message that reports a found device. The effects are read
// from the list, the message boxes, the echoes, the queue's port and the recent printers. A
// callback has to end with the selector closed, by OK or Cancel, so that Run can return.
class SearchPageTest : public SelectorTest {
 protected:
  void SetUp() override {
    SelectorTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it is checked here
    // before building on a half-made fixture.
    if (HasFatalFailure()) return;
    SetSelectorPageFactory(SelectorPageFactory{[] { return std::make_unique<LoggedFavorites>(); },
                                               [this] {
                                                 auto page = std::make_unique<CSearchPrinterPage>();
                                                 // Stands in for the network. Each query is logged as
                                                 // address, space, OID. An address without an entry
                                                 // in answers_ gets an empty text, which is how a
                                                 // silent device looks; a known one returns its
                                                 // description, "3" for one fixed OID and an empty
                                                 // text for the rest.
                                                 page->SetSnmpGetter([this](const std::string& a, const char* oid, int) {
                                                   asked_.push_back(a + " " + oid);
                                                   if (answers_.count(a) == 0) return std::string();
                                                   const std::string o = oid;
                                                   if (o == CSearchPrinterPage::kDescriptionOid) return answers_[a];
                                                   return std::string(o == ".1.3.6.1.2.1.25.3.5.1.1.1" ? "3" : "");
                                                 });
                                                 // The selector takes over ownership of the page, and
                                                 // page_ is just a view of it. It is null until the
                                                 // factory has run, which the tests check before
                                                 // using it.
                                                 page_ = page.get();
                                                 return page;
                                               },
                                               {}});
  }
  // The selector on the search page (no recent printer), in typed mode with the text.
  int Typed(const std::u16string& text, const std::function<void(HWND)>& then) {
    return Run(1, [&](HWND dialog) {
      ASSERT_NE(page_, nullptr);
      // Typed mode is switched on before the address is filled in, as a user would do it.
      ui::PressButton(GetDlgItem(page_->Window(), CSearchPrinterPage::kTypedMode));
      SetDlgItemTextW(page_->Window(), CSearchPrinterPage::kAddress, text.c_str());
      then(dialog);
      ui::Pump();
      // An accepted OK has already closed the selector. After a refusal it is still visible and
      // needs Cancel to end the loop.
      if (IsWindowVisible(dialog)) ui::PressButton(GetDlgItem(dialog, IDCANCEL));
    });
  }
  std::u16string QueuePort() {
    HANDLE h = Open(checktest::kQueue);
    DWORD needed = 0;
    // The first call has no buffer and just reports the size; a size of 0 or a failed second call
    // ends as "?".
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 || !GetPrinterW(h, 2, buffer.data(), needed, &needed)) return u"?";
    return reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPortName;
  }
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& b : qv::platform::ShownMessageBoxes()) texts.push_back(b.text);
    return texts;
  }

  // The rows' texts, column by column, as the list shows them.
  static std::vector<std::vector<std::u16string>> Rows(HWND list) {
    std::vector<std::vector<std::u16string>> rows;
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::vector<std::u16string> row;
      for (int c = 0; c < 3; ++c) {
        WCHAR text[260] = {};
        LVITEMW item{};
        // The message carries the row in WPARAM, while the column is taken from iSubItem. The
        // three columns are description, address and colour.
        item.iSubItem = c;
        item.pszText = text;
        item.cchTextMax = 260;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        row.push_back(text);
      }
      rows.push_back(row);
    }
    return rows;
  }

  CSearchPrinterPage* page_ = nullptr;
  std::map<std::string, std::string> answers_;
  std::vector<std::string> asked_;
};

TEST_F(SearchPageTest, TypedAddressesOnOk) {
  struct Case {
    std::u16string text;
    const char16_t* message;  // null: accepted
    const char* pinged;       // null: no echo; "": an echo to whatever the name resolves to
  } cases[] = {
      // Accepted as a name, so pinged; it resolves to nothing and gets no answer.
      {u"abcdefghij_-123", u"#8430", nullptr},
      {u"localhost", nullptr, ""},
      {u"abcdefghij_-1234", u"#8429", nullptr},
      {u"printer.local", u"#8429", nullptr},
      {u"127.0.0.66", u"#8430", "127.0.0.66"},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so echoes and boxes of the previous case must go first.
    echoes_.clear();
    qv::platform::ClearShownMessageBoxes();
    bool stayed = false;
    std::u16string left;
    Typed(c.text, [&](HWND dialog) {
      ui::PressButton(GetDlgItem(dialog, IDOK));
      ui::Pump();
      stayed = IsWindowVisible(dialog) != FALSE;
      // The field is read in the callback, while the page still exists, and just for entries that
      // kept the selector open.
      if (stayed) left = ui::TextOf(GetDlgItem(page_->Window(), CSearchPrinterPage::kAddress));
    });
    const auto boxes = Boxes();
    if (c.message != nullptr) {
      EXPECT_TRUE(stayed) << qv::Utf8FromU16(c.text);
      ASSERT_FALSE(boxes.empty()) << qv::Utf8FromU16(c.text);
      EXPECT_EQ(boxes[0], c.message) << qv::Utf8FromU16(c.text);
      EXPECT_EQ(left, u"") << "a refused entry is emptied";
    } else {
      EXPECT_FALSE(stayed) << qv::Utf8FromU16(c.text);
    }
    if (c.pinged != nullptr) {
      ASSERT_FALSE(echoes_.empty()) << qv::Utf8FromU16(c.text);
      // For localhost the address depends on how the system resolves it, so an empty text asks for
      // some echo without naming its target.
      if (*c.pinged != 0) {
        EXPECT_EQ(echoes_[0], c.pinged);
      }
    } else if (c.message == nullptr || std::u16string(c.message) == u"#8429") {
      // #8429 refuses the text before any ping, so no echo may be recorded. The name that draws
      // #8430 without a pinged value falls through both branches, and its echoes are not checked.
      EXPECT_TRUE(echoes_.empty()) << qv::Utf8FromU16(c.text);
    }
  }
}

TEST_F(SearchPageTest, TypedDeviceSilentToSnmpSwitchesThePortWithoutARecentRecord) {
  qv::platform::ClearShownMessageBoxes();
  Typed(u"127.0.0.3", [](HWND dialog) { ui::PressButton(GetDlgItem(dialog, IDOK)); });
  EXPECT_EQ(QueuePort(), u"127.0.0.3");
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"#8419"});
  // A fresh list is loaded to see what was stored, not what the selector held in memory.
  CRecentPrinterList recent;
  recent.Load(pd_.get());
  EXPECT_TRUE(recent.IsEmpty());
}

TEST_F(SearchPageTest, TheQueuesOwnPortChangesNothingAndAnAnsweringDeviceIsRecorded) {
  // This address is the port the queue already has. The answer gives the device a description,
  // which becomes the model of the recent entry.
  answers_["127.0.0.5"] = "QW 7655C MFP";
  qv::platform::ClearShownMessageBoxes();
  Typed(u"127.0.0.5", [](HWND dialog) { ui::PressButton(GetDlgItem(dialog, IDOK)); });
  EXPECT_EQ(QueuePort(), u"127.0.0.5");
  EXPECT_TRUE(Boxes().empty());
  CRecentPrinterList recent;
  recent.Load(pd_.get());
  // Stops the test before front() would be called on an empty list.
  ASSERT_EQ(recent.Count(), 1);
  EXPECT_EQ(recent.Entries().front().ipAddress, u"127.0.0.5");
  EXPECT_EQ(recent.Entries().front().model, u"QW 7655C MFP");
}

TEST_F(SearchPageTest, FoundDevicesByFilterAndCaseFoldedSort) {
  std::vector<std::u16string> shownFilter0, shownFilter1, sorted;
  for (int filter : {0, 1}) {
    // The stored option is set before Run, and the filter is also passed to Show below, so both
    // agree in each round.
    SetDword("QvUpdOptionsSearch", static_cast<DWORD>(filter));
    Run(1, [&](HWND dialog) {
      ASSERT_NE(page_, nullptr);
      page_->Show(filter, u"public", u"");
      HWND page = page_->Window();
      HWND list = GetDlgItem(page, CSearchPrinterPage::kList);
      // Drops rows that are there already, so that the list holds just the devices reported next.
      SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
      // The names show whether case is folded. Folded, "abc" comes before "ABD" and descending
      // gives ABD, abc; by raw codes "A" comes before "a" and descending would give abc, ABD.
      for (const char* d : {"abc unknown", "ABD unknown"}) {
        // Address and description travel as plain char pointers. SendMessageW returns after the
        // page has handled them, so they need to live just for the call.
        SendMessageW(page, CSearchPrinterPage::kFoundIpv4, reinterpret_cast<WPARAM>("127.0.0.2"),
                     reinterpret_cast<LPARAM>(d));
      }
      // A report with a null address must add no row; the expected list with exactly two names
      // proves it.
      SendMessageW(page, CSearchPrinterPage::kFoundIpv4, 0, reinterpret_cast<LPARAM>("null address"));
      auto& shown = filter == 0 ? shownFilter0 : shownFilter1;
      const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        WCHAR text[260] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = 260;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        shown.push_back(text);
      }
      // With filter 0 the list is expected to be empty, so sorting is tried with filter 1 alone.
      if (filter == 1) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = CSearchPrinterPage::kList;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = 0;
        SendMessageW(page, WM_NOTIFY, CSearchPrinterPage::kList, reinterpret_cast<LPARAM>(&click));
        // The first click on the column sorts ascending, the second turns the order round.
        SendMessageW(page, WM_NOTIFY, CSearchPrinterPage::kList, reinterpret_cast<LPARAM>(&click));
        for (int i = 0; i < n; ++i) {
          WCHAR text[260] = {};
          LVITEMW item{};
          item.pszText = text;
          item.cchTextMax = 260;
          SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
          sorted.push_back(text);
        }
      }
      ui::PressButton(GetDlgItem(dialog, IDCANCEL));
    });
  }
  EXPECT_TRUE(shownFilter0.empty()) << "unlisted devices are hidden when only supported ones are searched";
  EXPECT_EQ(shownFilter1, (std::vector<std::u16string>{u"abc unknown", u"ABD unknown"}));
  EXPECT_EQ(sorted, (std::vector<std::u16string>{u"ABD unknown", u"abc unknown"})) << "the second click descends";
}

TEST_F(SearchPageTest, CancelStopsTheSearchWellInsideItsBound) {
  // The discovery library has to be in the driver directory before Run, because the first showing
  // of the page starts the search. Without it the search would end at once and there would be
  // nothing to cancel.
  std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/qwDiscover2.so", driverDir_ + "/qwDiscover2.so");
  std::chrono::steady_clock::duration took{};
  bool searching = false, stillSearching = true;
  Run(1, [&](HWND dialog) {
    ASSERT_NE(page_, nullptr);
    searching = page_->Searching();
    // The clock covers the Cancel press alone, not the time to open the selector.
    const auto start = std::chrono::steady_clock::now();
    ui::PressButton(GetDlgItem(dialog, IDCANCEL));
    took = std::chrono::steady_clock::now() - start;
    stillSearching = page_->Searching();
  });
  EXPECT_TRUE(searching) << "the first showing starts a search";
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_FALSE(stillSearching);
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

TEST_F(SearchPageTest, SnapshotOfThePage) {
  const std::string png = driverDir_ + "/search_page.png";
  Run(1, [&](HWND dialog) {
    ASSERT_TRUE(ui::WriteSnapshotPng(dialog, png));
    ui::PressButton(GetDlgItem(dialog, IDCANCEL));
  });
  ExpectPngcheckPasses(png);
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

TEST_F(SearchPageTest, WindowsTwoThousandHidesTheProgressBar) {
  // Version 5.0 is Windows 2000 and 5.1 is Windows XP, so the minor number decides here and the
  // major alone is not enough.
  struct Case {
    DWORD major, minor;
    bool shown;
  } cases[] = {{5, 0, false}, {5, 1, true}, {6, 1, true}};
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    qv::platform::Config().version.minor = c.minor;
    // Starts with the opposite of the expected value, so a callback that never runs makes the
    // check fail.
    bool shown = !c.shown;
    Run(1, [&](HWND dialog) {
      shown = ui::IsShown(GetDlgItem(page_->Window(), CSearchPrinterPage::kProgress));
      ui::PressButton(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_EQ(shown, c.shown) << c.major << "." << c.minor;
  }
  // The version is shared configuration, so 6.1 is put back for the tests that follow.
  qv::platform::Config().version.major = 6;
  qv::platform::Config().version.minor = 1;
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

TEST_F(SearchPageTest, ListedModelsShowTheirColourWithoutAsking) {
  // The model list has to be in place before the selector starts. It supplies the colour of the
  // two models reported below.
  std::filesystem::copy_file(std::string(QV_MODELS_DIR) + "/VUZAD31UD.DAT", driverDir_ + "/VUZAD31UD.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  std::vector<std::vector<std::u16string>> rows;
  Run(1, [&](HWND dialog) {
    HWND page = page_->Window();
    SendMessageW(GetDlgItem(page, CSearchPrinterPage::kList), LVM_DELETEALLITEMS, 0, 0);
    // Forgets queries made while the page opened, so that what remains belongs to the two reports.
    asked_.clear();
    // Both devices come from the same address and still get a row each: rows are not merged by
    // address.
    for (const char* d : {"RX2065", "QW 7655C MFP"}) {
      SendMessageW(page, CSearchPrinterPage::kFoundIpv4, reinterpret_cast<WPARAM>("127.0.0.2"),
                   reinterpret_cast<LPARAM>(d));
    }
    rows = Rows(GetDlgItem(page, CSearchPrinterPage::kList));
    ui::PressButton(GetDlgItem(dialog, IDCANCEL));
  });
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::u16string>{u"RX2065", u"127.0.0.2", u"#8428"}));
  EXPECT_EQ(rows[1], (std::vector<std::u16string>{u"QW 7655C MFP", u"127.0.0.2", u"#8427"}));
  // The message part is evaluated only when the check fails, and then asked_ has an element, so
  // front() is valid.
  EXPECT_TRUE(asked_.empty()) << asked_.front();
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

TEST_F(SearchPageTest, FoundDescriptionsAreReadInTheCodePageOfTheUiLanguage) {
  // The language picks the code page used to decode the device's bytes. With 932 the eight bytes
  // form four characters of two bytes each; with 1251 seven bytes give seven characters.
  struct Case {
    WORD language;
    UINT codePage;
    const char* description;  // as the device sends it
    std::u16string shown;
  } cases[] = {
      {0x0411, 932, "\x83\x76\x83\x8A\x83\x93\x83\x5E", u"\u30D7\u30EA\u30F3\u30BF"},
      {0x0419, 1251, "\xCF\xF0\xE8\xED\xF2\xE5\xF0", u"\u041F\u0440\u0438\u043D\u0442\u0435\u0440"},
      // A language without a code page of its own keeps the system's: 1252 goes byte by byte.
      {0x0409, 0, "Caf\xE9", u"Caf\u00E9"},
  };
  // These descriptions are not listed models, and filter 0 would hide them.
  SetDword("QvUpdOptionsSearch", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    pd_->language = c.language;
    // 1 is not among the expected code pages, so a value that was never read cannot pass.
    UINT codePage = 1;
    std::vector<std::vector<std::u16string>> rows;
    Run(1, [&](HWND dialog) {
      ASSERT_NE(page_, nullptr);
      HWND page = page_->Window();
      page_->Show(1, u"public", u"");
      SendMessageW(GetDlgItem(page, CSearchPrinterPage::kList), LVM_DELETEALLITEMS, 0, 0);
      SendMessageW(page, CSearchPrinterPage::kFoundIpv4, reinterpret_cast<WPARAM>("127.0.0.2"),
                   reinterpret_cast<LPARAM>(c.description));
      rows = Rows(GetDlgItem(page, CSearchPrinterPage::kList));
      // Read inside the callback, while the selector still holds the page.
      codePage = page_->TextCodePage();
      ui::PressButton(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_EQ(codePage, c.codePage);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], c.shown);
  }
  pd_->language = 0;
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

// What the header shows on each column after the clicks, before and with common controls 6.
TEST_F(SearchPageTest, TheSortArrowIsTheHeadersOwnOrTheLibrarysBitmapBeforeVersionSix) {
  struct Shown {
    int fmt;
    HBITMAP bitmap;
    SIZE size;
  };
  for (DWORD major : {5u, 6u}) {
    SCOPED_TRACE(major);
    // Set before Run, so that the page is built under the version being tested.
    qv::platform::Config().commonControlsMajor = major;
    std::vector<std::vector<Shown>> after;  // per click, per column
    Run(1, [&](HWND dialog) {
      HWND page = page_->Window();
      HWND list = GetDlgItem(page, CSearchPrinterPage::kList);
      HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
      // Two clicks on column 0 give ascending, then descending; the click on column 1 moves the
      // sort there and starts ascending again. The results land in after[0] to after[2].
      for (int column : {0, 0, 1}) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = CSearchPrinterPage::kList;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = column;
        SendMessageW(page, WM_NOTIFY, CSearchPrinterPage::kList, reinterpret_cast<LPARAM>(&click));
        std::vector<Shown> columns;
        for (int c = 0; c < 3; ++c) {
          HDITEMW item{};
          item.mask = HDI_FORMAT | HDI_BITMAP;
          SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
          // Stays zeroed when a column has no bitmap, which gives a size of 0 by 0. The size is
          // measured here because the bitmap may be gone once the dialog closes; later the handles
          // are just compared.
          BITMAP bm{};
          if (item.hbm != nullptr) GetObjectW(item.hbm, sizeof bm, &bm);
          columns.push_back({item.fmt, item.hbm, {bm.bmWidth, bm.bmHeight}});
        }
        after.push_back(columns);
      }
      ui::PressButton(GetDlgItem(dialog, IDCANCEL));
    });
    // Restored before the checks, since a failing ASSERT would leave the test with version 5 still
    // set.
    qv::platform::Config().commonControlsMajor = 6;
    ASSERT_EQ(after.size(), 3u);
    const int bitmapFlags = HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    if (major == 5) {
      // Both flags are wanted: one shows the bitmap, the other puts it to the right of the text.
      EXPECT_EQ(after[0][0].fmt & bitmapFlags, bitmapFlags);
      EXPECT_EQ(after[0][0].size.cx, 8);
      EXPECT_EQ(after[0][0].size.cy, 7);
      EXPECT_NE(after[1][0].bitmap, nullptr);
      EXPECT_NE(after[1][0].bitmap, after[0][0].bitmap) << "descending shows the other arrow";
      EXPECT_EQ(after[2][0].fmt & HDF_BITMAP, 0) << "another column takes the arrow";
      // The same handle as after the first click means that the page reuses its arrow bitmap
      // instead of loading a new one per click.
      EXPECT_EQ(after[2][1].bitmap, after[0][0].bitmap) << "ascending again";
      // The header's own sort flags need common controls 6, so below that version no column may
      // carry them.
      for (const auto& columns : after) {
        for (const Shown& s : columns) EXPECT_EQ(s.fmt & (HDF_SORTUP | HDF_SORTDOWN), 0);
      }
    } else {
      EXPECT_TRUE(after[0][0].fmt & HDF_SORTUP);
      EXPECT_TRUE(after[1][0].fmt & HDF_SORTDOWN);
      EXPECT_TRUE(after[2][1].fmt & HDF_SORTUP);
      EXPECT_EQ(after[2][0].fmt & (HDF_SORTUP | HDF_SORTDOWN), 0);
      // The reverse holds from version 6 on: the header draws the arrow and no column may have a
      // bitmap as well.
      for (const auto& columns : after) {
        for (const Shown& s : columns) EXPECT_EQ(s.bitmap, nullptr);
      }
    }
  }
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

// Enter on Refresh is taken by the button and does nothing: no new search (which would move the
// focus to the search choice and empty the list), and the selector does not close as on OK.
TEST_F(SearchPageTest, EnterOnRefreshIsClaimedAndStartsNoSearch) {
  bool enabled = false, focusKept = false, open = false;
  Run(1, [&](HWND dialog) {
    ASSERT_NE(page_, nullptr);
    // Lets the page finish its first search, since Refresh has to be enabled before it can take
    // the focus.
    ui::Pump();
    HWND refresh = GetDlgItem(page_->Window(), CSearchPrinterPage::kRefresh);
    enabled = IsWindowEnabled(refresh) != FALSE;
    ui::Focus(refresh);
    ui::PressKey(VK_RETURN);
    ui::Pump();
    // The focus serves as the witness: it would have moved to the search choice if Enter had
    // started a search.
    focusKept = GetFocus() == refresh;
    open = IsWindowVisible(dialog) != FALSE;
    // Closes the selector only if Enter has not done so already, which keeps open as the result to
    // check.
    if (open) ui::PressButton(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_TRUE(enabled) << "without a discovery library the search ends at once and Refresh is offered";
  EXPECT_TRUE(focusKept) << "a new search puts the focus on the search choice";
  EXPECT_TRUE(open);
}

}  // namespace
}  // namespace selectortest
