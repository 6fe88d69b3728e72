// The Options page inside the selector: what it shows of the stored values, when Apply is on,
// what Apply writes, the choice that reaches the search page unapplied, and the SNMP settings
// of the driver-update component.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "selector_fixture.h"
#include "platform/controls.h"
#include "platform/msgbox.h"

namespace selectortest {
namespace {

// Opens the selector's Options page with real clicks and compares button states, stored printer
// data and component calls with what is expected. OnOptions runs the selector modally, brings up
// the page and hands its window to the action. The page is gone when OnOptions returns, so the
// actions copy what they see into locals and the expectations follow after the run. Stored values
// live in the printer data and outlast a run, which is how a test sets up the next opening or
// reads what the last one wrote. kAbsent marks "not stored" in the tables, and the tests also
// expect it from Dword for a missing value.
constexpr DWORD kAbsent = 0xFFFFFFFF;

class OptionsTest : public SelectorTest {
 protected:
  // Opens the selector on Options and runs the action with the page's window.
  int OnOptions(const std::function<void(HWND selector, HWND page)>& action) {
    // Run keeps selector_ set just for the time of the modal loop, so the page can be reached in
    // here and not after OnOptions has returned.
    return Run(1, [&](HWND dialog) {
      ClickItem(dialog, 3);
      action(dialog, selector_->OptionsPage()->Window());
    });
  }
  // Gives the raw BST_ state, so a comparison with BST_CHECKED or BST_UNCHECKED is exact.
  static UINT Checked(HWND page, int id) { return ui::CheckStateOf(GetDlgItem(page, id)); }
};

TEST_F(OptionsTest, StoredValuesChooseTheRadios) {
  struct Case {
    DWORD prompt, search;  // kAbsent: not stored
    int promptButton;      // 0: none of the page's buttons
    int searchButton;
    // The prompt value expected in the printer data while the page is open, before any Apply.
    DWORD promptAfter;
    const char* why;
  } cases[] = {
      {kAbsent, kAbsent, 1058, 1059, 1, "neither value: 1 is written at once"},
      {0, 1, 1057, 1060, 0, "always, and all printers"},
      {1, 0, 1058, 1059, 1, "when the last printer is not there"},
      {2, 7, 0, 1060, 2, "from properties: no button of the page; any search value but 0 is all"},
      {9, 0, 1057, 1059, 9, "an unknown prompt value shows Always and is kept"},
  };
  for (const Case& c : cases) {
    // The printer data carries over between rows: the first row leaves a stored 1 behind. Deleting
    // both values first keeps a row independent of its place in the table.
    DeletePrinterDataW(pd_->GetPrinterHandle(), const_cast<LPWSTR>(u"QvUpdOptionsPrompt"));
    DeletePrinterDataW(pd_->GetPrinterHandle(), const_cast<LPWSTR>(u"QvUpdOptionsSearch"));
    if (c.prompt != kAbsent) SetDword("QvUpdOptionsPrompt", c.prompt);
    if (c.search != kAbsent) SetDword("QvUpdOptionsSearch", c.search);
    std::vector<UINT> states;
    // Starts as the opposite of the expected answer, so an action that never ran fails the test.
    bool apply = true;
    DWORD promptWhileOpen = 0;
    OnOptions([&](HWND, HWND page) {
      for (int id : {1057, 1058, 1059, 1060}) states.push_back(Checked(page, id));
      apply = IsWindowEnabled(GetDlgItem(page, CSelectorOptionsPage::kApply)) != FALSE;
      // Read inside the loop to catch a write made by opening the page: with nothing stored it is
      // already 1 here, though Apply was not pressed.
      promptWhileOpen = Dword("QvUpdOptionsPrompt");
    });
    // Same order as the ids read above. The row {2, 7} gives unchecked, unchecked, unchecked,
    // checked, because a promptButton of 0 matches neither prompt radio.
    const std::vector<UINT> want = {
        UINT(c.promptButton == 1057 ? BST_CHECKED : BST_UNCHECKED), UINT(c.promptButton == 1058 ? BST_CHECKED : BST_UNCHECKED),
        UINT(c.searchButton == 1059 ? BST_CHECKED : BST_UNCHECKED), UINT(c.searchButton == 1060 ? BST_CHECKED : BST_UNCHECKED)};
    EXPECT_EQ(states, want) << c.why;
    EXPECT_FALSE(apply) << c.why;
    EXPECT_EQ(promptWhileOpen, c.promptAfter) << c.why;
    // A stored 7 is shown as 1060 but must still be 7 afterwards, and a missing value must still
    // be missing.
    EXPECT_EQ(Dword("QvUpdOptionsSearch"), c.search) << c.why << ": the search value is written by Apply only";
  }
}

TEST_F(OptionsTest, ApplyIsOnOnlyBetweenAChangeAndTheNextApply) {
  // Each flag starts as the opposite of what is expected below, so a skipped action cannot pass.
  bool afterSame = true, afterChange = false, afterApply = true;
  DWORD search = 0, prompt = 0;
  OnOptions([&](HWND, HWND page) {
    HWND apply = GetDlgItem(page, CSelectorOptionsPage::kApply);
    // Nothing is stored here, so the page opens with 1058 selected.
    ui::Click(GetDlgItem(page, 1058));  // already selected
    afterSame = IsWindowEnabled(apply) != FALSE;
    // Both groups change before the single Apply, so one press has to store both: 1060 as search 1
    // and 1057 as prompt 0.
    ui::Click(GetDlgItem(page, 1060));
    ui::Click(GetDlgItem(page, 1057));
    afterChange = IsWindowEnabled(apply) != FALSE;
    ui::PressButton(apply);
    afterApply = IsWindowEnabled(apply) != FALSE;
    // Read before the dialog closes, which ties the values to Apply and not to the closing.
    search = Dword("QvUpdOptionsSearch");
    prompt = Dword("QvUpdOptionsPrompt");
  });
  EXPECT_FALSE(afterSame) << "the selected radio again changes nothing";
  EXPECT_TRUE(afterChange);
  EXPECT_FALSE(afterApply);
  EXPECT_EQ(search, 1u);
  EXPECT_EQ(prompt, 0u);
}

TEST_F(OptionsTest, AnUnappliedSearchChoiceReachesTheSearchPageAndCancelStoresNothing) {
  // The factory covers favorites, search and recent, so Options stays the real page while the
  // search page logs what it is given. It has to be set before the selector opens.
  UseLoggedPages();
  const int answer = OnOptions([&](HWND dialog, HWND page) {
    ui::Click(GetDlgItem(page, 1060));
    // Drops what was logged while opening, so a match below can come only from the switch to item
    // 1 or later.
    pages_.log.clear();
    ClickItem(dialog, 1);
    ui::PressButton(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(answer, kSelectorCancelled);
  // The 1 is the search mode chosen by 1060, passed on without Apply; the other two are the read
  // and write strings.
  EXPECT_NE(std::find(pages_.log.begin(), pages_.log.end(), "search.Show 1 public public"), pages_.log.end());
  EXPECT_EQ(Dword("QvUpdOptionsSearch"), kAbsent);
}

TEST_F(OptionsTest, StoredFromPropertiesIsWrittenBackAsTwo) {
  SetDword("QvUpdOptionsPrompt", 2);
  OnOptions([&](HWND, HWND page) {
    // With 2 stored no prompt radio is checked. Changing the search choice is what turns Apply on,
    // and the press must then keep the 2 although no button stands for it.
    ui::Click(GetDlgItem(page, 1060));
    ui::PressButton(GetDlgItem(page, CSelectorOptionsPage::kApply));
  });
  EXPECT_EQ(Dword("QvUpdOptionsPrompt"), 2u) << "untouched prompt choice stays 2";
  EXPECT_EQ(Dword("QvUpdOptionsSearch"), 1u);
}

TEST_F(OptionsTest, TextsTipsAndSpanishWidening) {
  std::u16string apply, snmp, always;
  int tools = 0;
  LONG englishWidth = 0, spanishWidth = 0;
  OnOptions([&](HWND, HWND page) {
    apply = ui::TextOf(GetDlgItem(page, CSelectorOptionsPage::kApply));
    snmp = ui::TextOf(GetDlgItem(page, CSelectorOptionsPage::kSnmpSettings));
    always = ui::TextOf(GetDlgItem(page, 1057));
    tools = static_cast<int>(SendMessageW(selector_->OptionsPage()->ToolTips(), TTM_GETTOOLCOUNT, 0, 0));
    const RECT r = ui::ScreenRectOf(GetDlgItem(page, CSelectorOptionsPage::kSnmpSettings));
    englishWidth = r.right - r.left;
  });
  // The language is changed between two openings, and the widths are compared by their difference,
  // so the template's own width does not matter.
  pd_->language = 0x0C0A;
  OnOptions([&](HWND, HWND page) {
    const RECT r = ui::ScreenRectOf(GetDlgItem(page, CSelectorOptionsPage::kSnmpSettings));
    spanishWidth = r.right - r.left;
  });
  EXPECT_EQ(apply, u"#919");
  EXPECT_EQ(snmp, u"#8478");
  EXPECT_EQ(always, u"#8438");
  EXPECT_EQ(tools, 2);
  EXPECT_EQ(spanishWidth - englishWidth, 20) << "Spanish widens SNMP Settings";
}

// A driver-update component that writes down what it is asked.
class FakeComponent final : public IQvDriverUpdate {
 public:
  // The call list is borrowed and must outlive the component.
  explicit FakeComponent(std::vector<std::string>* calls, bool hasInterface) : m_calls(calls), m_interface(hasInterface) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    // Without m_interface the object still answers for IUnknown, which lets a test offer a
    // component that exists but lacks the wanted interface.
    if (riid == IID_IUnknown || (m_interface && riid == IID_IQvDriverUpdate)) {
      *out = this;
      // The caller receives a reference of its own and has to release it.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The count is copied first because m_refs is gone once the object has deleted itself.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  // The reserved methods keep their places in the interface, counted from QueryInterface as 0. A
  // call that lands on one is logged as "entry N" and so breaks the exact comparison of the call
  // list.
  HRESULT Reserved3() override { return Unexpected(3); }
  HRESULT Reserved4() override { return Unexpected(4); }
  HRESULT Reserved5() override { return Unexpected(5); }
  HRESULT Reserved6() override { return Unexpected(6); }
  HRESULT Reserved7() override { return Unexpected(7); }
  HRESULT SetDriverName(BSTR name) override {
    m_calls->push_back("name " + qv::Utf8FromU16(name != nullptr ? name : u""));
    return S_OK;
  }
  HRESULT ShowSnmpSettings() override {
    m_calls->push_back("show");
    return S_OK;
  }
  HRESULT Reserved10() override { return Unexpected(10); }
  HRESULT SetLanguage(LONG language) override {
    m_calls->push_back("language " + std::to_string(language));
    return S_OK;
  }

 private:
  // Private, so the object can be destroyed only through Release.
  ~FakeComponent() = default;
  HRESULT Unexpected(int entry) {
    m_calls->push_back("entry " + std::to_string(entry));
    return E_NOTIMPL;
  }
  std::vector<std::string>* m_calls;
  bool m_interface;
  // Starts at one for the reference that the maker hands out with the new object.
  ULONG m_refs = 1;
};

TEST_F(OptionsTest, SnmpSettingsThroughTheComponent) {
  struct Case {
    bool present;       // the component can be made
    bool hasInterface;  // and answers for the interface
    bool enabled;
    const char* why;
  } cases[] = {
      {false, false, false, "no component: the button is off"},
      {true, false, false, "a component without the interface counts as none"},
      {true, true, true, "the component is there"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    SetDriverUpdateMaker([&](IUnknown** out) -> HRESULT {
      if (!c.present) return REGDB_E_CLASSNOTREG;
      *out = new FakeComponent(&calls, c.hasInterface);
      return S_OK;
    });
    pd_->language = 0x0407;
    // Starts as the opposite of the expected state, so the check fails if the action never runs.
    bool enabled = !c.enabled;
    OnOptions([&](HWND, HWND page) {
      HWND button = GetDlgItem(page, CSelectorOptionsPage::kSnmpSettings);
      enabled = IsWindowEnabled(button) != FALSE;
      if (enabled) ui::PressButton(button);
    });
    EXPECT_EQ(enabled, c.enabled) << c.why;
    if (c.enabled) {
      // The order counts: name and language come before the settings are shown. 0x0407 is 1031 in
      // decimal. Equality also rules out calls made merely by opening the page.
      EXPECT_EQ(calls, (std::vector<std::string>{"name RE DURUDA rud Odozezera Vizudozu", "language 1031", "show"}))
          << c.why;
    }
  }
}

TEST_F(OptionsTest, AComponentThatGoesAwayIsReported) {
  int made = 0;
  std::vector<std::string> calls;
  SetDriverUpdateMaker([&](IUnknown** out) -> HRESULT {
    // The first call finds made at 0 and succeeds; later ones fail. The test thus relies on the
    // component being made anew at the click.
    if (made++ > 0) return REGDB_E_CLASSNOTREG;  // there at the start, gone at the click
    *out = new FakeComponent(&calls, true);
    return S_OK;
  });
  qv::platform::ClearShownMessageBoxes();
  OnOptions([&](HWND, HWND page) { ui::PressButton(GetDlgItem(page, CSelectorOptionsPage::kSnmpSettings)); });
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"#8902");
  EXPECT_EQ(boxes[0].caption, u"#972");
  // MB_ICONWARNING is 0x30 and shares a bit with MB_ICONERROR, 0x10, so both bits are compared
  // instead of testing for nonzero.
  EXPECT_EQ(boxes[0].type & MB_ICONWARNING, MB_ICONWARNING);
  // The component made at the start was asked for nothing that gets logged; QueryInterface leaves
  // no entry.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace selectortest
