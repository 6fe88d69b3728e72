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
#include "page_fixture.h"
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

class SheetHost : public tabstest::SheetHost {
 public:
  int kind = 2;
  int panelFlag = -1;
  int GetSheetKind() override { return kind; }
  void SetPanelFlag(BYTE flag) override { panelFlag = flag; }
};

class PublishingTest : public tabstest::PageTest<CControlSetPublishing, tabstest::TabPrinter, SheetHost> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    qv::platform::ClearShownMessageBoxes();
  }
  void Prepare() override {
    const std::pair<WORD, const char16_t*> names[] = {
        {kTrayText, u"Tray 1"}, {kAutoText, u"Automatically Select"}, {kManualText, u"Manual Feed"},
        {kPlainText, u"Plain"}, {kThickText, u"Thick"},               {kFilmText, u"Transparency"},
        {kA4Text, u"A4"}};
    for (const auto& [id, text] : names) pd.texts[id] = text;
    Use(PublishingModel());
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
  // A click as the user makes it: the check mark flips, then the notification.
  void Click(int id) {
    SendMessageW(Item(id), BM_CLICK, 0, 0);
  }
  std::vector<DWORD> ItemData(int id) {
    std::vector<DWORD> out;
    const LRESULT n = SendDlgItemMessageW(Page(), id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) out.push_back(static_cast<DWORD>(SendDlgItemMessageW(Page(), id, CB_GETITEMDATA, WPARAM(i), 0)));
    return out;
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
  // The main section of the printer's stored defaults (made on first use).
  MAIN_PRIVATE_DATA* Defaults() {
    pd.hasSpooler = true;
    return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(pd.spooler.get(), PRIVATE_DATA_ID_MAIN, 0));
  }
};

}  // namespace publishingtest
