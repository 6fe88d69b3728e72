// The Recently Used page inside the selector: the first entry made from the last known printer,
// the pictures and statuses of a refresh, details completed once and saved, Clear All, Add with
// its nickname, and OK pointing the queue at the selected printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CRecentPrintersPage.h"
#include "selector_fixture.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/net.h"
#include "platform/spooler.h"

namespace selectortest {
namespace {

// The fake getter answers "3" to this one and "answer" to any other OID. The refresh test also
// uses it to tell status requests from detail requests in the log.
constexpr char kStatusOid[] = ".1.3.6.1.2.1.25.3.5.1.1.1";

// Stands in for the favorites page and keeps the records it is given. The page is created by the
// factory and lives inside the dialog, so the records are static: a test can read them after the
// dialog has closed.
class RecordingFavorites : public LoggedFavorites {
 public:
  bool AddFavorite(const std::u16string& record) override {
    records.push_back(record);
    return true;
  }
  static inline std::vector<std::u16string> records;
};

// Runs the real Recently Used page in the selector, with its SNMP requests answered by a lambda.
// The factory, the stored list and the last known printer must be in place before OnRecent,
// because the page reads them while the dialog opens.
class RecentPageTest : public SelectorTest {
 protected:
  void SetUp() override {
    SelectorTest::SetUp();
    if (HasFatalFailure()) return;
    // Static, so the records of the test before would still be there.
    RecordingFavorites::records.clear();
    SetSelectorPageFactory(SelectorPageFactory{
        [] { return std::make_unique<RecordingFavorites>(); }, {},
        [this] {
          auto page = std::make_unique<CRecentPrintersPage>();
          page->SetSnmpGetter([this](const std::string& address, const char* oid, int) -> std::string {
            requests_.push_back(address + " " + oid);
            if (address == "127.0.0.66") return {};
            if (std::string(oid) == kStatusOid) return "3";
            return "answer";
          });
          // The selector receives ownership with the return, so this pointer is only good while
          // the dialog is open. OnRecent uses it inside the Run callback for that reason.
          page_ = page.get();
          return page;
        }});
  }
  void TearDown() override {
    // The seeding test sets 5 for one row and could stop there on a failed ASSERT; the
    // configuration outlives the fixture.
    qv::platform::Config().version.major = 6;
    SelectorTest::TearDown();
  }
  // Opens the selector (the Recently Used page first when it has printers), runs the action,
  // and cancels unless the action ended it.
  int OnRecent(const std::function<void(HWND selector, CRecentPrintersPage& page)>& action) {
    return Run(0, [&](HWND dialog) {
      ASSERT_NE(page_, nullptr);
      action(dialog, *page_);
      // Lets messages posted by the action be handled first, so that a dialog ended by OK is
      // already hidden when the next line decides whether to cancel it.
      ui::Pump();
      if (IsWindowVisible(dialog)) ui::PressButton(GetDlgItem(dialog, IDCANCEL));
    });
  }
  // Replaces the stored list; an empty vector clears it. The order given is the order on the page,
  // with the first entry at the head.
  void StoreList(const std::vector<DeviceDetails>& entries) {
    CRecentPrinterList list;
    for (const DeviceDetails& d : entries) list.Append(d);
    ASSERT_TRUE(list.Save(pd_.get()));
  }
  std::vector<DeviceDetails> Stored() {
    CRecentPrinterList list;
    list.Load(pd_.get());
    return {list.Entries().begin(), list.Entries().end()};
  }
  static std::u16string Line(HWND page, int id) { return ui::TextOf(GetDlgItem(page, id)); }
  // The port that the spooler now has for the queue, or "?" when it cannot be read. The first call
  // only asks for the size. pPortName points into the buffer, so the text is copied into the
  // returned string before the buffer goes.
  std::u16string QueuePortOf() {
    HANDLE h = Open(checktest::kQueue);
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 || !GetPrinterW(h, 2, buffer.data(), needed, &needed)) return u"?";
    return reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPortName;
  }

  CRecentPrintersPage* page_ = nullptr;
  std::vector<std::string> requests_;
};

TEST_F(RecentPageTest, TheLastKnownPrinterSeedsAnEmptyList) {
  struct Case {
    DWORD major;
    const char16_t* name;
    const char16_t* port;
    const char16_t* address;  // null: nothing seeded
  } cases[] = {{5, u"Laser 9", u"IP_10.0.0.5", u"10.0.0.5"},
               {6, u"Laser 9", u"IP_10.0.0.5", u"IP_10.0.0.5"},
               {6, u"", u"", nullptr}};
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    // Opening the page in the previous row stored its seeded entry. Without this the list would
    // not be empty, and the seeding would not be tested.
    StoreList({});
    SetText("UniversalLastKnownPrinterName", c.name);
    SetText("UniversalLastKnownPrinterPort", c.port);
    bool ok = false, saveOn = false;
    std::u16string modelLine;
    OnRecent([&](HWND dialog, CRecentPrintersPage& page) {
      // Window states are read while the dialog exists and checked after it has closed.
      ok = Enabled(dialog, IDOK);
      saveOn = Enabled(page.Window(), CRecentPrintersPage::kSave);
      modelLine = Line(page.Window(), 1024);
    });
    const auto stored = Stored();
    if (c.address == nullptr) {
      EXPECT_TRUE(stored.empty());
      EXPECT_FALSE(ok);
      EXPECT_FALSE(saveOn);
      continue;
    }
    ASSERT_EQ(stored.size(), 1u) << c.major;
    EXPECT_EQ(stored[0].ipAddress, c.address) << c.major;
    EXPECT_EQ(stored[0].model, u"Laser 9");
    EXPECT_TRUE(ok);
    EXPECT_EQ(modelLine, u"#8421: Laser 9");
    // The log is not cleared between the rows, so it being empty covers the earlier openings as
    // well.
    EXPECT_TRUE(requests_.empty()) << "opening the page asks nothing";
  }
}

TEST_F(RecentPageTest, RefreshShowsWhoAnswersAndCompletesDetailsOnce) {
  // Only address and model are known, as after seeding, so this entry has details to complete. The
  // silent one has a host name, which must survive a refresh that brings nothing.
  DeviceDetails seeded;
  seeded.ipAddress = u"127.0.0.9";
  seeded.model = u"Laser 9";
  DeviceDetails silent;
  silent.ipAddress = u"127.0.0.66";
  silent.hostName = u"gone";
  silent.model = u"Laser 7";
  StoreList({seeded, silent});
  std::vector<int> images;
  std::u16string statusFirst, statusSecond;
  size_t requestsAfterFirst = 0;
  OnRecent([&](HWND, CRecentPrintersPage& page) {
    EXPECT_EQ(Line(page.Window(), 1030), u"#8432: #8413") << "no refresh yet: nothing known";
    ui::PressButton(GetDlgItem(page.Window(), CRecentPrintersPage::kRefresh));
    // Read straight after the press: the refresh has to be finished by the time the button
    // returns.
    images = {page.ItemImage(0), page.ItemImage(1)};
    statusFirst = Line(page.Window(), 1030);
    // Marks where the first refresh ends in the log. What follows comes from the change of
    // selection and the second refresh.
    requestsAfterFirst = requests_.size();
    HWND list = GetDlgItem(page.Window(), CRecentPrintersPage::kList);
    SendMessageW(list, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL does not notify the parent, so the message a user's choice would cause is sent
    // by hand. Without it the status line would still describe the first entry.
    SendMessageW(page.Window(), WM_COMMAND, MAKEWPARAM(CRecentPrintersPage::kList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    statusSecond = Line(page.Window(), 1030);
    EXPECT_EQ(requests_.size(), requestsAfterFirst) << "a known offline printer is not asked again";
    ui::PressButton(GetDlgItem(page.Window(), CRecentPrintersPage::kRefresh));
  });
  ASSERT_EQ(images.size(), 2u);
  // Either picture will do, listed or unlisted: the test is about who answered, not about which
  // models are listed.
  EXPECT_TRUE(images[0] == CRecentPrintersPage::kListed || images[0] == CRecentPrintersPage::kUnlisted) << images[0];
  EXPECT_TRUE(images[1] == CRecentPrintersPage::kListedSilent || images[1] == CRecentPrintersPage::kUnlistedSilent)
      << images[1];
  EXPECT_EQ(statusFirst, u"#8432: #8450");
  EXPECT_EQ(statusSecond, u"#8432: #8434");
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // The fake getter gives "answer" for each detail, so this text can only come from the refresh.
  // It is read from the queue, which shows that the refresh also saved it although the dialog was
  // cancelled.
  EXPECT_EQ(stored[0].hostName, u"answer") << "details of the seeded entry filled and saved";
  EXPECT_FALSE(stored[0].serial.empty());
  EXPECT_EQ(stored[1].hostName, u"gone");
  // The second refresh asks only the status of the answering printer (and of the selection).
  int detailRequests = 0;
  // Starts at the mark, so the detail requests of the first refresh are not counted. The silent
  // printer must not appear at all, not even for its status.
  for (size_t i = requestsAfterFirst; i < requests_.size(); ++i) {
    if (requests_[i].find(kStatusOid) == std::string::npos) ++detailRequests;
    EXPECT_EQ(requests_[i].find("127.0.0.66"), std::string::npos) << requests_[i];
  }
  EXPECT_EQ(detailRequests, 0);
}

TEST_F(RecentPageTest, ClearAllForgetsTheFourValuesOnEnter) {
  StoreRecentPrinter();
  // Both last known values are set as well: left behind, they would seed the emptied list again
  // the next time the page opens.
  SetText("UniversalLastKnownPrinterName", u"Laser 9");
  SetText("UniversalLastKnownPrinterPort", u"10.0.0.5");
  bool ok = true;
  OnRecent([&](HWND dialog, CRecentPrintersPage& page) {
    HWND button = GetDlgItem(page.Window(), CRecentPrintersPage::kClearAll);
    // The key goes to the focused button. In a dialog Enter can also press the default button, and
    // then OK would close the selector instead of clearing the list.
    ui::Focus(button);
    ui::PressKey(VK_RETURN);
    ui::Pump();
    ok = Enabled(dialog, IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "Enter cleared, it did not press OK";
    EXPECT_FALSE(page.HasEntries());
  });
  EXPECT_FALSE(ok);
  for (const char* value : {"QvUpdRecentDataCount", "QvUpdRecentData", "UniversalLastKnownPrinterPort",
                            "UniversalLastKnownPrinterName"}) {
    DWORD cb = 0;
    // Asks for the size only. cb starts at 0, so a value that is absent and one that is empty both
    // count as forgotten.
    pd_->GetPrinterRegData(value, nullptr, &cb);
    EXPECT_EQ(cb, 0u) << value;
  }
  // Clear All works at once, without a message box.
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
}

// Add hands over the record while the dialog is open; OK then commits the selected printer. The
// record is checked after the close, and the queue's port and the list's head show the commit.
TEST_F(RecentPageTest, AddGivesTheRecordWithItsNickNameAndOkCommits) {
  StoreRecentPrinter();
  OnRecent([&](HWND dialog, CRecentPrintersPage& page) {
    ui::PressButton(GetDlgItem(page.Window(), CRecentPrintersPage::kAdd));
    ui::PressButton(GetDlgItem(dialog, IDOK));
  });
  ASSERT_EQ(RecordingFavorites::records.size(), 1u);
  const std::u16string& record = RecordingFavorites::records[0];
  EXPECT_EQ(ReadPrinterRecordField(record, u"IP"), u"127.0.0.9");
  EXPECT_EQ(ReadPrinterRecordField(record, u"Model"), u"QW 7655C MFP");
  const std::u16string nick = ReadPrinterRecordField(record, u"NickName");
  // The nickname is the model alone, or ends in the model and " QV". That ending has 15
  // characters, so a size over 15 means that some text stands before it.
  EXPECT_TRUE(nick == u"QW 7655C MFP" || (nick.ends_with(u"QW 7655C MFP QV") && nick.size() > 15)) << qv::Utf8FromU16(nick);
EXPECT_EQ(QueuePortOf(), u"127.0.0.9");
  const auto stored = Stored();
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0].ipAddress, u"127.0.0.9");
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

TEST_F(RecentPageTest, SnapshotOfThePage) {
  StoreRecentPrinter();
  const std::string png = driverDir_ + "/recent_page.png";
  OnRecent([&](HWND dialog, CRecentPrintersPage& page) {
    EXPECT_TRUE(ui::IsShown(page.Window())) << "a queue with recent printers opens on this page";
    // A failure here leaves only the lambda, so the dialog is still cancelled and the file is
    // checked all the same.
    ASSERT_TRUE(ui::WriteSnapshotPng(dialog, png));
  });
  ExpectPngcheckPasses(png);
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

TEST_F(RecentPageTest, ANameInTheAddressFieldShowsTheHostsLastAddress) {
  // Answers by family: IPv6 ones come first in the resolver's list, so the last one is IPv4
  // when the host has both.
  qv::platform::SetNameResolver([](const std::string& name, int family) -> std::optional<std::vector<std::string>> {
    if (name == "printer9") return family == AF_INET ? std::vector<std::string>{"127.0.0.2", "127.0.0.4"}
                                                     : std::vector<std::string>{"::1"};
    if (name == "printer6") return family == AF_INET6 ? std::vector<std::string>{"::1"} : std::vector<std::string>{};
    return std::nullopt;
  });
  struct Case {
    const char16_t* host;
    const char16_t* shown;  // the address line and the committed port
  } cases[] = {{u"printer9", u"127.0.0.4"}, {u"printer6", u"::1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(qv::Utf8FromU16(c.host));
    DeviceDetails named;
    // Not an address, so the page has to resolve the host name. If this text were used as it
    // stands, both the address line and the port would show "oldname".
    named.ipAddress = u"oldname";
    named.hostName = c.host;
    named.model = u"Laser 9";
    StoreList({named});
    std::u16string ipLine;
    OnRecent([&](HWND dialog, CRecentPrintersPage& page) {
      // Read before OK, which closes the dialog and its page.
      ipLine = Line(page.Window(), 1020);
      ui::PressButton(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(ipLine, u"#8420: " + std::u16string(c.shown));
    EXPECT_EQ(QueuePortOf(), c.shown) << "the commit makes the port from the resolved address";
  }
  qv::platform::SetNameResolver({});
}

}  // namespace
}  // namespace selectortest
