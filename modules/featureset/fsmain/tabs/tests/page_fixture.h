// A tab page over a printer in memory, shown as the host shows it: the built resource library's
// templates and its English texts, a collection naming the printer data and a sheet host, and a
// sheet window the page goes on.
//
// A tab's fixture derives from PageTest<its page, its printer data, its host>, sets its printer
// up in Prepare() (called before the sheet window is made) and puts its seams into each new
// page in Configure(). A host with a `document` field gives it to the page as its state flag.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "built_library.h"
#include "platform/controls.h"
#include "platform/loader.h"
#include "platform/ui_driver.h"
#include "platform/window.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "tabs_fixture.h"

namespace tabstest {

// The colours `control` shows once its window is painted, children and all: 1 where nothing
// but a plain background is seen.
inline size_t ColoursShown(HWND control) {
  const qv::platform::ui::Snapshot s = qv::platform::ui::TakeSnapshot(control);
  return std::set<std::uint32_t>(s.pixels.begin(), s.pixels.end()).size();
}

// The host of a printing-preferences sheet: its window, the side panel's button and the
// document flag (1: the document's properties).
class SheetHost : public Host {
 public:
  HWND sheet = nullptr;
  HWND button = nullptr;
  BYTE document = 1;
  int changesPosted = 0;  // the page's "I hold a change" notes to the sheet
  HWND GetSheetWindow() override { return sheet; }
  void PostPageChanged() override { ++changesPosted; }
  HWND GetPanelButton() override { return button; }
  BYTE GetPageFlag() override { return document; }
  int GetSheetKind() override { return 2; }
};

template <class PageT, class PrinterT, class HostT>
class PageTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    resources_ = LoadBuiltLibrary(u"QWRC31RT.dll");
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    CResourceModule source(resources_);
    CResourceManager table;
    ASSERT_TRUE(table.LoadStrings(&source, 170, "Strings"));
    ASSERT_TRUE(table.SelectLanguage(0x0409));
    for (WORD id = 1; id < 9000; ++id) {
      WCHAR text[401] = {};
      if (table.GetText(id, text, 401, nullptr) > 0) pd.texts[id] = text;
    }
    pd.resources = resources_;
    collection.printerData = &pd;
    collection.host = &host;
    Prepare();
    if (HasFatalFailure()) return;
    host.sheet = CreateWindowExW(0, u"Static", u"Sheet", WS_POPUP | WS_VISIBLE, 300, 100, 700, 500, nullptr, nullptr,
                                 nullptr, nullptr);
  }
  void TearDown() override {
    page.reset();
    if (host.sheet != nullptr && IsWindow(host.sheet)) DestroyWindow(host.sheet);
    if (resources_ != nullptr) FreeLibrary(resources_);
    DriverRootTest::TearDown();
  }
  // The tab's own texts and its printer.
  virtual void Prepare() = 0;
  // A new page, bound, before it is shown.
  virtual void Configure(PageT&) {}

 public:
  // A new page of kind P in `slot`, bound to the printer data as the host binds it.
  template <class P>
  P& MakeInto(std::unique_ptr<P>& slot) {
    slot = std::make_unique<P>();
    slot->SetCollection(&collection);
    if constexpr (requires(HostT& h) { h.document; }) {
      slot->SetStateFlag(host.document);  // as the host does when it makes the page
    }
    slot->BindPrinterData(&pd);
    return *slot;
  }
  // `p` shown on the sheet and activated.
  template <class P>
  P& Activate(P& p) {
    EXPECT_TRUE(p.ShowPage(host.sheet));
    EXPECT_TRUE(p.IsInitialized());
    p.OnSetActive();
    return p;
  }
  PageT& Make() {
    MakeInto(page);
    Configure(*page);
    return *page;
  }
  PageT& Open() { return Activate(Make()); }

  HWND Page() const { return page->PageWindow(); }
  HWND Item(int id) const { return GetDlgItem(Page(), id); }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Visible(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
  bool Checked(int id) const { return IsDlgButtonChecked(Page(), id) == BST_CHECKED; }
  std::vector<std::u16string> Entries(int id) {
    std::vector<std::u16string> out;
    const LRESULT n = SendDlgItemMessageW(Page(), id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[401] = {};
      SendDlgItemMessageW(Page(), id, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  std::u16string SelectedText(int id) {
    const LRESULT at = SendDlgItemMessageW(Page(), id, CB_GETCURSEL, 0, 0);
    WCHAR text[401] = {};
    if (at >= 0) SendDlgItemMessageW(Page(), id, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Chooses entry `text` of list `id` as the user does: the selection and its notification.
  void Choose(int id, const std::u16string& text) {
    const auto entries = Entries(id);
    auto found = std::find(entries.begin(), entries.end(), text);
    ASSERT_NE(found, entries.end()) << "no entry in " << id;
    SendDlgItemMessageW(Page(), id, CB_SETCURSEL, WPARAM(found - entries.begin()), 0);
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
  MAIN_PRIVATE_DATA* m() { return pd.GetMainPrivateData(); }
  DEVMODEW* dm() { return pd.GetDevModeW(); }
  PRINTER_SETUP_BLOCK* setup() { return pd.GetPrinterSetup(); }

  PrinterT pd;
  HostT host;
  Collection collection;
  std::unique_ptr<PageT> page;

 private:
  HMODULE resources_ = nullptr;
};

}  // namespace tabstest
