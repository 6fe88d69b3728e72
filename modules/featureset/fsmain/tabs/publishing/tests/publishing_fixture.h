// The Publishing page over a small printer in memory: tray 1 holding plain, thick and
// transparency, the automatic source, the manual feed holding plain, three media types (plain
// two-sided, thick and transparency one-sided); the built resource library's templates and
// texts, a sheet window and a host that names it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CControlSetPublishing.h"
#include "CPanelDlg.h"
#include "built_library.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "tabs_fixture.h"

namespace publishingtest {

using namespace publishing_id;

constexpr WORD kTrayText = 7001, kAutoText = 7002, kManualText = 7003, kPlainText = 7010, kThickText = 7011,
               kFilmText = 7012, kA4Text = 7020;
constexpr WORD kTray1 = 15, kManual = 4;

struct ModelOptions {
  bool mediaTypes = true;
  DWORD trayTypes = 0x7;  // what tray 1 holds
  DWORD installed = 0x7;  // the trays installed: tray 1, automatic, manual feed
  std::vector<std::pair<std::string_view, LONG>> extra;
};

inline constrainttest::Model PublishingModel(const ModelOptions& o = {}) {
  constrainttest::Model m;
  std::vector<std::pair<std::string_view, LONG>> keys = {{"DuplexSupport", 1}, {"DefMediaSize", 0}};
  if (o.mediaTypes) keys.push_back({"MediaTypeSupport", 1});
  keys.insert(keys.end(), o.extra.begin(), o.extra.end());
  m.Base(keys);
  auto& a4 = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
  a4.StringID = kA4Text;
  a4.ValueID = 9;
  a4.PageSize[0] = 2100;
  a4.PageSize[1] = 2970;
  a4.Duplex = 1;
  const struct {
    WORD text, value;
    DWORD types;
  } trays[] = {{kTrayText, kTray1, o.trayTypes}, {kAutoText, 7, 0x7}, {kManualText, kManual, o.trayTypes & 1u}};
  for (const auto& t : trays) {
    auto& r = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
    r.StringID = t.text;
    r.ValueID = t.value;
    r.MediaSize = 0x1;
    r.MediaType = t.types;
    r.StdSizeSupport = 1;
    r.Duplex = 1;
  }
  const struct {
    WORD text, value;
    BYTE duplex;
  } types[] = {{kPlainText, 1, 1}, {kThickText, 5, 0}, {kFilmText, 2, 0}};
  for (const auto& t : types) {
    auto& r = m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE);
    r.StringID = t.text;
    r.ValueID = t.value;
    r.Duplex = t.duplex;
  }
  m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  auto& entry = m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  entry.Choice = 1;
  entry.MediaSource = o.installed;
  entry.OutputBin = 0x1;
  return m;
}

class SheetHost : public tabstest::Host {
 public:
  HWND sheet = nullptr;
  BYTE document = 1;
  int kind = 2;
  int panelFlag = -1;
  HWND GetSheetWindow() override { return sheet; }
  BYTE GetPageFlag() override { return document; }
  int GetSheetKind() override { return kind; }
  void SetPanelFlag(BYTE flag) override { panelFlag = flag; }
};

class PublishingTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    resources_ = tabstest::LoadBuiltLibrary(u"QWRC31RT.dll");
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    CResourceModule source(resources_);
    CResourceManager table;
    ASSERT_TRUE(table.LoadStrings(&source, 170, "Strings"));
    ASSERT_TRUE(table.SelectLanguage(0x0409));
    for (WORD id = 1; id < 9000; ++id) {
      WCHAR text[401] = {};
      if (table.GetText(id, text, 401, nullptr) > 0) pd.texts[id] = text;
    }
    const std::pair<WORD, const char16_t*> names[] = {
        {kTrayText, u"Tray 1"}, {kAutoText, u"Automatically Select"}, {kManualText, u"Manual Feed"},
        {kPlainText, u"Plain"}, {kThickText, u"Thick"},               {kFilmText, u"Transparency"},
        {kA4Text, u"A4"}};
    for (const auto& [id, text] : names) pd.texts[id] = text;
    pd.resources = resources_;
    collection.printerData = &pd;
    collection.host = &host;
    Use(PublishingModel());
    host.sheet = CreateWindowExW(0, u"Static", u"Sheet", WS_POPUP | WS_VISIBLE, 300, 100, 700, 500, nullptr, nullptr,
                                 nullptr, nullptr);
    qv::platform::ClearShownMessageBoxes();
  }
  void TearDown() override {
    page.reset();
    if (host.sheet != nullptr && IsWindow(host.sheet)) DestroyWindow(host.sheet);
    if (resources_ != nullptr) FreeLibrary(resources_);
    DriverRootTest::TearDown();
  }

 public:
  // A printer of `model`, PCL XL, simplex on plain paper from tray 1, one page per sheet.
  void Use(const constrainttest::Model& model, PRINTER_SETUP_BLOCK setup = constrainttest::SetupBlock()) {
    setup.installedOptionMask = 1;
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(setup);
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
    dm()->dmDefaultSource = kTray1;
    dm()->dmMediaType = 1;
    m()->pagesPerSheet = 1;
  }
  // A new page bound to the printer data as the host binds it.
  CControlSetPublishing& Make() {
    page = std::make_unique<CControlSetPublishing>();
    page->SetCollection(&collection);
    page->SetStateFlag(host.document);
    page->BindPrinterData(&pd);
    return *page;
  }
  // The page made, shown on the sheet and activated.
  CControlSetPublishing& Open() {
    Make();
    EXPECT_TRUE(page->ShowPage(host.sheet));
    EXPECT_TRUE(page->IsInitialized());
    page->OnSetActive();
    return *page;
  }
  HWND Page() const { return page->PageWindow(); }
  HWND Item(int id) const { return GetDlgItem(Page(), id); }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Checked(int id) const { return IsDlgButtonChecked(Page(), id) == BST_CHECKED; }
  bool Visible(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
  // A click as the user makes it: the check mark flips, then the notification.
  void Click(int id) {
    SendMessageW(Item(id), BM_CLICK, 0, 0);
  }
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
  std::vector<DWORD> ItemData(int id) {
    std::vector<DWORD> out;
    const LRESULT n = SendDlgItemMessageW(Page(), id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) out.push_back(static_cast<DWORD>(SendDlgItemMessageW(Page(), id, CB_GETITEMDATA, WPARAM(i), 0)));
    return out;
  }
  std::u16string SelectedText(int id) {
    const LRESULT at = SendDlgItemMessageW(Page(), id, CB_GETCURSEL, 0, 0);
    WCHAR text[401] = {};
    if (at >= 0) SendDlgItemMessageW(Page(), id, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  void Choose(int id, const std::u16string& text) {
    const auto entries = Entries(id);
    auto found = std::find(entries.begin(), entries.end(), text);
    ASSERT_NE(found, entries.end()) << "no entry in " << id;
    SendDlgItemMessageW(Page(), id, CB_SETCURSEL, WPARAM(found - entries.begin()), 0);
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
  std::u16string EditText(int id) {
    WCHAR text[300] = {};
    GetDlgItemTextW(Page(), id, text, 300);
    return text;
  }
  // Runs what the page posted to itself.
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The poster's tile word, and a poster of columns x rows.
  DWORD PosterTiles() {
    DWORD v = 0;
    qv::tabs::ReadSection(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &v);
    return v;
  }
  void SetPoster(DWORD tiles) {
    ASSERT_TRUE(qv::tabs::WriteSection(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, tiles));
  }
  MAIN_PRIVATE_DATA* m() { return pd.GetMainPrivateData(); }
  DEVMODEW* dm() { return pd.GetDevModeW(); }
  PRINTER_SETUP_BLOCK* setup() { return pd.GetPrinterSetup(); }
  // The main section of the printer's stored defaults (made on first use).
  MAIN_PRIVATE_DATA* Defaults() {
    pd.hasSpooler = true;
    return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(pd.spooler.get(), PRIVATE_DATA_ID_MAIN, 0));
  }

  tabstest::TabPrinter pd;
  SheetHost host;
  tabstest::Collection collection;
  std::unique_ptr<CControlSetPublishing> page;

 private:
  HMODULE resources_ = nullptr;
};

}  // namespace publishingtest
