// The Layout page over the Basic tab's small printer: its sizes carry the model texts of
// Letter, A4, A3 and A5 (so that the booklet rule knows them), and the automatic source, which
// the Page Sizes dialog lists, takes custom sizes up to Letter's width. The page is made,
// shown on the sheet and activated as the host does; dialogs are driven while they wait.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CControlSetLayout2.h"
#include "basic_fixture.h"
#include "platform/ui_driver.h"
#include "poster_settings.h"

namespace layouttest {

namespace ui = qv::platform::ui;

class LayoutTest : public basictest::BasicTest {
 protected:
  void SetUp() override {
    BasicTest::SetUp();
    if (HasFatalFailure()) return;
    pd.texts[380] = u"Letter";
    pd.texts[385] = u"A4";
    pd.texts[386] = u"A5";
    Model(basictest::BasicModel(Options({{"BookletSupport", 1}})));
  }
  void TearDown() override {
    ui::ResetModalScript();
    layout.reset();
    BasicTest::TearDown();
  }

 public:
  static basictest::ModelOptions Options(std::vector<std::pair<std::string_view, LONG>> extra) {
    basictest::ModelOptions o;
    o.extra = std::move(extra);
    return o;
  }
  // The printer of `model`, with the sizes' model texts and the automatic source set up for
  // custom sizes; A4 portrait as the paper and the print size.
  void Model(const constrainttest::Model& model) {
    Use(model);
    const WORD texts[] = {380, 385, 7103, 386};
    for (WORD i = 0; i < 4; ++i) {
      auto* r = reinterpret_cast<MD_MEDIA_SIZE*>(pd.GetModelRecord(MDT_MEDIA_SIZE, i));
      ASSERT_NE(r, nullptr);
      r->StringID = texts[i];
    }
    auto* automatic = reinterpret_cast<MD_MEDIA_SOURCE*>(pd.GetModelRecord(MDT_MEDIA_SOURCE, 1));
    ASSERT_NE(automatic, nullptr);
    automatic->CustomPaper = 1;
    automatic->MinPageLength = 1473;
    automatic->MaxPageLength = 3556;
    automatic->MinPageWidth = 787;
    automatic->MaxPageWidth = 2159;
    m()->duplexFlags |= 0x8u;  // duplex available
  }
  CControlSetLayout2& MakeLayout() { return MakeInto(layout); }
  CControlSetLayout2& OpenLayout() { return Activate(MakeLayout()); }
  HWND L() const { return layout->PageWindow(); }
  HWND Item(int id) const { return GetDlgItem(L(), id); }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Checked(int id) const { return IsDlgButtonChecked(L(), id) == BST_CHECKED; }
  void Press(int id) { ASSERT_TRUE(ui::PressButton(Item(id))) << "control " << id; }
  std::string Text(HWND hwnd) const {
    const std::u16string t = ui::TextOf(hwnd);
    return std::string(t.begin(), t.end());
  }
  std::string Text(int id) const { return Text(Item(id)); }
  std::vector<std::string> Items(int id) const {
    std::vector<std::string> out;
    for (const auto& t : ui::ItemTexts(Item(id))) out.emplace_back(t.begin(), t.end());
    return out;
  }
  POSTER_SETTINGS* Poster() { return reinterpret_cast<POSTER_SETTINGS*>(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0)); }
  // The printer's default DEVMODE as the settings the page's Reset returns to.
  void StoreDefaults() {
    pd.spooler = qv::testing::DevModeBuffer::FromBytes(pd.devMode().bytes());
    pd.hasSpooler = true;
  }
  // Settings the user typed in this millimetre (or inch) unit.
  void UseUnit(int unit) {
    const DWORD one = 1;
    pd.SetPrinterRegData("IsUserSetChange", REG_DWORD, &one, 4);
    setup()->measurementUnits = static_cast<WORD>(unit);
  }

  std::unique_ptr<CControlSetLayout2> layout;
};

}  // namespace layouttest
