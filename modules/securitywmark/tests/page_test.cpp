// The Security Watermark page over the module's own templates and a small printer in memory,
// driven through the platform's dialog manager: the selection and the default section, the
// page list, the settings forced while a definition is selected and their return, and the
// list editing through the Add/Edit dialog's seam.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ApiControlSetSecurityWmark.h"
#include "ModelRecords.h"
#include "CControlSetSecurityWmark.h"
#include "fm_test_module.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/ui_driver.h"
#include "printerdata/PrivateChain.h"
#include "SwmPageRules.h"
#include "sw_test_support.h"
#include "testing/devmode_builder.h"

namespace {

namespace ui = qv::platform::ui;
using Page = ApiControlSetSecurityWmark;

// Runs the page against a printer held in pd_, with the module's real templates but replaced
// texts, message boxes and Add/Edit dialog. A test scripts the dialog through names_ and the
// message boxes through Answer(), then acts on the controls. Results are read from the page's
// working copy, from the job's DEVMODE sections and from the printer values, which change at
// different moments: on selection, on leaving the page, on Apply or on closing.
class SwmPage : public qv::fm::testing::TestModuleRoot {
 protected:
  void SetUp() override {
    Load(0, QV_SECURITY_WMARK_MODULE_FILE, u"QWSW31RT.dll");
    // A fatal assertion inside Load() returns only from Load(), so SetUp has to stop by itself
    // when the module is missing.
    if (HasFatalFailure()) return;
    // Installed before the page is built. The short texts work as markers: a test tells from the
    // message alone whether a default's name (8026) or a user's name (8027) was already in use.
    qv::swm::SetTextSourceFactory([](CApiPrinterData*, bool) {
      auto t = std::make_unique<swtest::TableTexts>();
      t->texts_[8000] = u"Security Watermark";
      t->texts_[8025] = u"Please enter your specified pages.";
      t->texts_[8026] = u"default taken";
      t->texts_[8027] = u"custom taken";
      t->texts_[8028] = u"delete?";
      return t;
    });
    pd_.SetModelImage(swtest::Model(true));
    pd_.SetSetupBlock(swtest::Setup());
    qv::testing::DevModeBuffer dm;
    dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
    dm.AppendSection(20000, 0, sizeof(WMARK_SELECTION));
    dm.AppendSection(PRIVATE_DATA_ID_SECURITYWMARK, 0, sizeof(WMARK_SELECTION), WMARK_SELECTION_VERSION);
    dm->dmPrintQuality = 1200;
    // The printer's defaults: 100 %, 1200 dpi fine, no text watermark.
    pd_.spooler = dm;
    // spooler holds a copy of dm made before dm is moved into the job, so the printer's defaults
    // and the job can be changed separately from here on.
    MAIN_PRIVATE_DATA* defaults = pd_.GetMainPrivateDataOf(pd_.spooler->get());
    defaults->layoutScaling = 100;
    // The percentage is held three times: in layoutScaling and twice in scaleInfo, from bit 7 and
    // from bit 19. For 100 that is 12800 + 52428800 = 52441600.
    defaults->scaleInfo = (100u << 7) | (100u << 19);
    defaults->xResolution = 1200;
    defaults->defaultResolutionSelector = 0;
    pd_.SetDevMode(std::move(dm));
    MAIN_PRIVATE_DATA* main = pd_.GetMainPrivateData();
    // The job starts away from its defaults, at 150 % and with a text watermark, so that both a
    // forced setting and a restored one show as a change.
    main->layoutScaling = 150;
    main->scaleInfo = (150u << 7) | (150u << 19);
    main->xResolution = 1200;
    main->defaultResolutionSelector = 0;
    main->flags |= 1u << 4;
    Section(20000)[20] = 1;  // a text watermark
    collection_ = std::make_unique<CControlSetSecurityWmark>(module_, std::make_unique<Page>(module_));
    collection_->SetPrinterData(&pd_);
    // The runner belongs to this one page object. A test that builds a new collection and wants
    // the scripted dialog has to set it again.
    P()->SetPropertiesRunner([this](int mode, CSWSettings** holder) { return RunDialog(mode, holder); });
    qv::platform::ClearShownMessageBoxes();
  }
  void TearDown() override {
    // Responder, shown boxes and text factory are global and would leak into the next test. The
    // page is destroyed before the factory is removed and before the base class tears down the
    // module root.
    qv::platform::SetMessageBoxResponder({});
    qv::platform::ClearShownMessageBoxes();
    collection_.reset();
    qv::swm::SetTextSourceFactory(nullptr);
    TestModuleRoot::TearDown();
  }
  // Looked up on every call, because a test may replace the job's DEVMODE in between.
  BYTE* Section(WORD id) { return reinterpret_cast<BYTE*>(pd_.GetPrivateData(id, 0)); }
  WMARK_SELECTION* Stored() { return reinterpret_cast<WMARK_SELECTION*>(Section(PRIVATE_DATA_ID_SECURITYWMARK)); }
  // Fetched anew each time, so it follows collection_ when a test rebuilds it. The cast holds
  // because the collections here are built with a Page.
  Page* P() { return static_cast<Page*>(collection_->GetControlSet(0, CONTROLSET_SHEET_DOCUMENT)); }
  // Creates the window and then activates the page, the same two steps a property sheet takes.
  // Settings in pd_ that should shape the page must be made before this call.
  void Open() {
    ASSERT_TRUE(P()->ShowPage(GetDesktopWindow()));
    P()->OnSetActive();
  }
  HWND Item(int id) { return GetDlgItem(P()->Window(), id); }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  // The dialog's seam: each run takes the next name to give the definition; none left cancels.
  bool RunDialog(int mode, CSWSettings** holder) {
    // Recorded before the cancel check, so a cancelled run counts too. Add runs the dialog with
    // mode 0 and Edit with mode 1.
    modes_.push_back(mode);
    if (names_.empty()) return false;
    swtest::SetWide((*holder)->Entry().szName, 40, names_.front());
    names_.erase(names_.begin());
    return true;
  }
  // Item 0 is "[None]", so a definition at list index n is item n + 1.
  std::vector<std::u16string> Items() { return ui::ItemTexts(Item(Page::kList)); }
  // Message texts shown so far.
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> out;
    for (const auto& m : qv::platform::ShownMessageBoxes()) out.push_back(m.text);
    return out;
  }
  // One answer serves for every box until the next call or TearDown.
  void Answer(int answer) {
    qv::platform::SetMessageBoxResponder([answer](const qv::platform::MessageBoxRecord&) { return answer; });
  }

  swtest::SwPrinterData pd_;
  std::unique_ptr<CControlSetSecurityWmark> collection_;
  std::vector<std::u16string> names_;
  std::vector<int> modes_;
};

TEST_F(SwmPage, DefaultSectionShowsNoneAndDisablesThePageChoice) {
  BYTE buffer[256];
  // The filler shows how far the call writes: byte 100 must turn to 0, while byte 196, the first
  // one behind the section, must keep 0xAB.
  std::memset(buffer, 0xAB, sizeof buffer);
  EXPECT_EQ(P()->GetDataById(60000, buffer, 1), 196);
  const auto* h = reinterpret_cast<const PRIVATE_SECTION_HEADER*>(buffer);
  EXPECT_EQ(h->dwSignature, PRIVATE_SECTION_TAG);
  EXPECT_EQ(h->wId, 60000);
  EXPECT_EQ(h->wVersion, 321);
  EXPECT_EQ(h->dwSize, 196u);
  EXPECT_EQ(buffer[100], 0);
  EXPECT_EQ(buffer[196], 0xAB);  // nothing written behind the section
  BYTE untouched[4] = {7, 7, 7, 7};
  // With 0 as the last argument, or with a null buffer, the call reports the size, 196, and writes
  // nothing. An id that is not the page's own gives -1.
  EXPECT_EQ(P()->GetDataById(60000, untouched, 0), 196);
  EXPECT_EQ(untouched[0], 7);
  EXPECT_EQ(P()->GetDataById(60000, nullptr, 1), 196);
  EXPECT_EQ(P()->GetDataById(20000, buffer, 1), -1);

  Open();
  EXPECT_EQ(P()->TemplateId(), 2703);
  // "[None]" and the four default definitions.
  ASSERT_EQ(Items().size(), 5u);
  EXPECT_EQ(Items()[0], u"[None]");
  EXPECT_EQ(Items()[1], u"Confidential 1");
  EXPECT_EQ(ui::SelectionOf(Item(Page::kList)), 0);
  // Without a definition there is nothing to apply to pages, edit or delete, so only Add stays
  // available.
  for (int id : {Page::kAll, Page::kFirst, Page::kAllButFirst, Page::kListed, Page::kPages, Page::kRemove, Page::kEdit}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_TRUE(Enabled(Page::kAdd));
  EXPECT_EQ(P()->WorkingCopy()->dwPageMode, 0u);
}

TEST_F(SwmPage, ChoosingTheFirstDefaultSelectsItAndApplyStoresIt) {
  Open();
  // Item 1 is list index 0. Selecting it fills the working copy at once, while the job's section
  // waits for OnApply.
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  ASSERT_NE(P()->Current(), nullptr);
  EXPECT_EQ(std::u16string(P()->Current()->szLine1Text), u"Confidential");
  EXPECT_EQ(std::u16string(P()->WorkingCopy()->szName), u"Confidential 1");
  EXPECT_TRUE(Enabled(Page::kAll));
  EXPECT_FALSE(Enabled(Page::kRemove));  // a default entry
  EXPECT_TRUE(Enabled(Page::kEdit));
  EXPECT_EQ(Stored()->dwEnabled, 0u);  // only Apply writes the job's section
  EXPECT_TRUE(P()->OnApply());
  EXPECT_EQ(Stored()->dwEnabled, 1u);
  EXPECT_EQ(std::u16string(Stored()->szName), u"Confidential 1");
}

TEST_F(SwmPage, PageListTypingAndLeaving) {
  Open();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  ASSERT_TRUE(ui::PressButton(Item(Page::kListed)));
  ASSERT_TRUE(Enabled(Page::kPages));
  HWND edit = Item(Page::kPages);
  SetWindowTextW(edit, u"1,3");
  ui::Focus(edit);
  // Puts the caret between "1" and the comma. A refused letter must leave both the text and this
  // position as they were.
  SendMessageW(edit, EM_SETSEL, 1, 1);
  ui::TypeText(nullptr, u"x");
  EXPECT_EQ(ui::TextOf(edit), u"1,3");
  // The 9 cannot be mistaken for the expected position if EM_GETSEL writes nothing.
  DWORD start = 9;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(std::string(P()->WorkingCopy()->szPageList), "1,3");
  SetWindowTextW(edit, u"");
  // The page list option with an empty box blocks both leaving the page and closing it.
  EXPECT_FALSE(P()->OnKillActive());
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Please enter your specified pages."});
  EXPECT_FALSE(P()->CanClose());
  // With "[None]" the same box is not checked.
  ASSERT_TRUE(ui::Select(Item(Page::kList), 0));
  // Shown boxes accumulate, so the earlier ones are dropped before checking that no new one
  // appears.
  qv::platform::ClearShownMessageBoxes();
  EXPECT_TRUE(P()->OnKillActive());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SwmPage, OutputLanguageSevenDisablesTheList) {
  // The job says a definition is in use, yet the page must show "[None]" for this output language.
  Stored()->dwEnabled = 1;
  PRINTER_SETUP_BLOCK setup = swtest::Setup();
  setup.pdlCode = 7;
  pd_.SetSetupBlock(setup);
  Open();
  EXPECT_FALSE(Enabled(Page::kList));
  EXPECT_EQ(ui::SelectionOf(Item(Page::kList)), 0);
  EXPECT_FALSE(Enabled(Page::kAll));
}

TEST_F(SwmPage, A3WithoutA3MachineRulesTheFeatureOut) {
  // Paper records A4 (9) and A3 (8); the job's paper is the second.
  std::vector<BYTE> model = swtest::Model(true);
  // The records are appended to the model image as raw bytes. paperIndex counts these records and
  // is not the paper's own number: index 0 leads to ValueID 9, A4, and index 1 to ValueID 8, A3.
  for (WORD i = 0; i < 2; ++i) {
    MD_MEDIA_SIZE size{};
    size.hdr = MODEL_RECORD_HEADER{MDT_MEDIA_SIZE, static_cast<SHORT>(i), sizeof size, MODEL_RECORD_TAG};
    size.ValueID = i == 0 ? 9 : 8;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&size);
    model.insert(model.end(), bytes, bytes + sizeof size);
  }
  pd_.SetModelImage(model);
  Stored()->dwEnabled = 1;
  for (const WORD paper : {WORD{0}, WORD{1}}) {
    pd_.GetMainPrivateData()->paperIndex = paper;
    collection_ = std::make_unique<CControlSetSecurityWmark>(module_, std::make_unique<Page>(module_));
    collection_->SetPrinterData(&pd_);
    Open();
    EXPECT_EQ(Enabled(Page::kList), paper == 0) << paper;
    EXPECT_EQ(Enabled(Page::kAdd), paper == 0) << paper;
    // For A4 the enabled section shows item 1 though the test gives it no name, so the first
    // definition stands in. For A3 the selection falls back to "[None]".
    EXPECT_EQ(ui::SelectionOf(Item(Page::kList)), paper == 0 ? 1 : 0) << paper;
  }
}

TEST_F(SwmPage, SelectingForcesAndDeselectingPutsBackThePrintersDefaults) {
  Open();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  // The forced settings are written on leaving the page: scaling 150 to 100, resolution 1200 to
  // 600, text watermark off. dmPrintQuality has to follow, or the public and private parts of the
  // DEVMODE would disagree.
  ASSERT_TRUE(P()->OnKillActive());
  MAIN_PRIVATE_DATA* main = pd_.GetMainPrivateData();
  EXPECT_EQ(main->layoutScaling, 100);
  EXPECT_EQ(main->xResolution, 600u);
  EXPECT_EQ(Section(20000)[20], 0);
  EXPECT_EQ(pd_.GetDevModeW()->dmPrintQuality, 600);
  P()->OnSetActive();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 0));
  // The resolution is the telling value here: forced 600 goes back to 1200. The scaling is 100
  // both when forced and in the defaults, so it only shows that the job's 150 does not return.
  ASSERT_TRUE(P()->OnKillActive());
  EXPECT_EQ(main->layoutScaling, 100) << "the printer's defaults, not the job's 150 %";
  EXPECT_EQ(main->xResolution, 1200u) << "the stored quality mode: 1200 dpi fine";
  EXPECT_EQ(Section(20000)[20], 0) << "the text watermark as the defaults have it";
  EXPECT_EQ(pd_.GetDevModeW()->dmPrintQuality, 1200);
  // Restored once: what is chosen afterwards (on another tab) stands when the sheet applies.
  main->layoutScaling = 120;
  // Neither value matches the defaults, so a second restore, on leaving or on Apply, would
  // overwrite them and be noticed.
  main->pagesPerSheet = 4;
  ASSERT_TRUE(P()->OnKillActive());
  EXPECT_TRUE(P()->OnApply());
  EXPECT_EQ(main->layoutScaling, 120);
  EXPECT_EQ(main->pagesPerSheet, 4);
}

TEST_F(SwmPage, DeselectingWithoutStoredDefaultsChangesNothing) {
  // With no stored defaults there is nothing to restore from, and the forced values must stay.
  pd_.spooler.reset();
  Open();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  ASSERT_TRUE(P()->OnKillActive());
  P()->OnSetActive();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 0));
  // Taken after "[None]" is chosen but before the page is left, because the restore would happen
  // on leaving. The whole structure is compared, so a change in any field is caught.
  const std::vector<BYTE> forced(reinterpret_cast<const BYTE*>(pd_.GetMainPrivateData()),
                                 reinterpret_cast<const BYTE*>(pd_.GetMainPrivateData()) + sizeof(MAIN_PRIVATE_DATA));
  ASSERT_TRUE(P()->OnKillActive());
  EXPECT_EQ(std::memcmp(pd_.GetMainPrivateData(), forced.data(), forced.size()), 0);
}

TEST_F(SwmPage, MachineFactsReachThePreviewButNotTheList) {
  Open();
  names_ = {u"Dated"};
  // Replaces the scripted dialog with one that returns a definition whose first line is the date,
  // with no text of its own.
  P()->SetPropertiesRunner([](int, CSWSettings** holder) {
    SECURITY_WMARK_RECORD& r = (*holder)->Entry();
    swtest::SetWide(r.szName, 40, u"Dated");
    r.dwLine1Item = SWM_TEXT_DATE;
    std::memset(r.szLine1Text, 0, sizeof r.szLine1Text);
    return true;
  });
  ASSERT_TRUE(ui::PressButton(Item(Page::kAdd)));
  ASSERT_NE(P()->Current(), nullptr);
  // The date is filled in for the preview's copy only. Text written into the list itself would be
  // saved and keep showing the day it was made.
  EXPECT_NE(P()->PreviewDefinition().szLine1Text[0], 0);
  EXPECT_EQ(P()->Current()->szLine1Text[0], 0);
  const auto& stored = pd_.values()["JwSecurityWmarkData"].data;
  ASSERT_GE(stored.size(), 5 * sizeof(SECURITY_WMARK_RECORD));
  // The new record follows the four defaults, at offset 4 * sizeof. It is copied out because the
  // stored value is a plain byte vector with no record alignment.
  SECURITY_WMARK_RECORD last{};
  std::memcpy(&last, stored.data() + 4 * sizeof last, sizeof last);
  EXPECT_EQ(std::u16string(last.szName), u"Dated");
  EXPECT_EQ(last.szLine1Text[0], 0);
}

TEST_F(SwmPage, AddKeepsNamesUnique) {
  Open();
  names_ = {u"Mine"};
  ASSERT_TRUE(ui::PressButton(Item(Page::kAdd)));
  ASSERT_EQ(P()->Count(), 5u);
  EXPECT_EQ(Items().back(), u"Mine");
  EXPECT_EQ(ui::SelectionOf(Item(Page::kList)), 5);
  EXPECT_EQ(P()->WorkingCopy()->dwEnabled, 1u);
  EXPECT_TRUE(Enabled(Page::kRemove));
  EXPECT_EQ(modes_, std::vector<int>{0});

  // The cases build on each other's list. First, the default's name is refused and the dialog runs
  // again with "Other", which makes 6. Next, "MINE" replaces "Mine" and the count stays 6. Last,
  // "other" is refused by Cancel, the dialog runs again, finds no name left and cancels, so
  // nothing changes.
  struct Case {
    const char* why;
    std::vector<std::u16string> names;
    int answer;
    std::vector<std::u16string> messages;
    DWORD count;
  } const cases[] = {
      {"a default's name, then a new one", {u"confidential 1", u"Other"}, IDOK, {u"default taken"}, 6},
      {"a case-only clash replaced", {u"MINE"}, IDOK, {u"custom taken"}, 6},
      {"a clash refused, then cancelled", {u"other"}, IDCANCEL, {u"custom taken"}, 6},
  };
  for (const Case& c : cases) {
    names_ = c.names;
    modes_.clear();
    Answer(c.answer);
    qv::platform::ClearShownMessageBoxes();
    ASSERT_TRUE(ui::PressButton(Item(Page::kAdd))) << c.why;
    EXPECT_EQ(Messages(), c.messages) << c.why;
    EXPECT_EQ(P()->Count(), c.count) << c.why;
  }
  // The search ignores case and returns a list index, not an item position: defaults 0 to 3, Other
  // 4, MINE 5.
  EXPECT_EQ(P()->FindListItemByName(u"mine"), 5);
  EXPECT_EQ(P()->FindListItemByName(u"Other"), 4);  // MINE replaced Mine at the end
}

TEST_F(SwmPage, EditAndDelete) {
  Open();
  names_ = {u"A"};
  ASSERT_TRUE(ui::PressButton(Item(Page::kAdd)));
  names_ = {u"B"};
  ASSERT_TRUE(ui::PressButton(Item(Page::kAdd)));
  // B is selected; keeping its name edits it in place.
  names_ = {u"B"};
  // B's own name is no clash with itself, so the entry keeps index 5 and no second one appears.
  ASSERT_TRUE(ui::PressButton(Item(Page::kEdit)));
  EXPECT_EQ(P()->FindListItemByName(u"B"), 5);
  // B renamed to A, confirmed: one entry A is left, B is gone.
  names_ = {u"A"};
  Answer(IDOK);
  // Before this the list is four defaults, A at 4 and B at 5. The confirmed rename drops the old
  // A, and the edited entry moves up to 4.
  ASSERT_TRUE(ui::PressButton(Item(Page::kEdit)));
  EXPECT_EQ(P()->Count(), 5u);
  EXPECT_EQ(P()->FindListItemByName(u"B"), -1);
  EXPECT_EQ(P()->FindListItemByName(u"A"), 4);
  // A default renamed stays, the new one is added.
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  names_ = {u"C"};
  // Editing a default under a new name works as an addition: the default stays at index 0 and the
  // count goes from 5 to 6.
  ASSERT_TRUE(ui::PressButton(Item(Page::kEdit)));
  EXPECT_EQ(P()->Count(), 6u);
  EXPECT_EQ(P()->FindListItemByName(u"Confidential 1"), 0);
  ASSERT_TRUE(ui::Select(Item(Page::kList), 6));  // C, made from a default, is the user's
  EXPECT_TRUE(Enabled(Page::kRemove));
  // Delete: No keeps it, Yes removes it and selects "[None]".
  ASSERT_TRUE(ui::Select(Item(Page::kList), 5));
  // The delete question is answered with Yes or No, while the name clash boxes take OK or Cancel.
  Answer(IDNO);
  ASSERT_TRUE(ui::PressButton(Item(Page::kRemove)));
  EXPECT_EQ(P()->Count(), 6u);
  Answer(IDYES);
  ASSERT_TRUE(ui::PressButton(Item(Page::kRemove)));
  EXPECT_EQ(P()->Count(), 5u);
  // Deleting the selected entry does not move on to a neighbour: the page falls back to "[None]"
  // and the working copy is switched off with it.
  EXPECT_EQ(ui::SelectionOf(Item(Page::kList)), 0);
  EXPECT_FALSE(Enabled(Page::kAll));
  EXPECT_EQ(P()->WorkingCopy()->dwEnabled, 0u);
}

TEST_F(SwmPage, AltAndTheDeleteLetterDeletesOnlyWhileDeleteIsEnabled) {
  Open();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));  // a default: Delete disabled
  ui::Focus(Item(Page::kList));
  // IDNO lets the second part prove that the question was asked while the entry stays in the list.
  Answer(IDNO);
  ui::PressKey('D', ui::kAlt);
  // Handles what the key press left in the queue before the result is checked.
  ui::Pump();
  EXPECT_TRUE(Messages().empty());
  names_ = {u"Mine"};
  ASSERT_TRUE(ui::PressButton(Item(Page::kAdd)));
  ASSERT_TRUE(Enabled(Page::kRemove));
  ui::Focus(Item(Page::kList));
  ui::PressKey('D', ui::kAlt);
  ui::Pump();
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"delete?"});
  EXPECT_EQ(P()->Count(), 5u);
}

TEST_F(SwmPage, EnterAndTheLetterPressTheFocusedListButton) {
  Open();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  // Enter and the plain letter, without Alt, both have to press the focused Edit button. names_ is
  // empty, so each run cancels and the second key meets the same list.
  for (const BYTE key : {BYTE{VK_RETURN}, BYTE{'E'}}) {
    modes_.clear();
    ui::Focus(Item(Page::kEdit));
    ui::PressKey(key);
    ui::Pump();
    EXPECT_EQ(modes_, std::vector<int>{1}) << int(key);
  }
}

TEST_F(SwmPage, ChangesAreAnnouncedToTheAdvancedTabOnClose) {
  Open();
  EXPECT_TRUE(P()->CanClose());
  // count() is used because operator[] would create the value that must be absent.
  EXPECT_EQ(pd_.values().count("Qv_IsPluginChanged"), 0u);  // nothing changed yet
  ASSERT_TRUE(ui::Select(Item(Page::kList), 2));
  EXPECT_TRUE(P()->CanClose());
  EXPECT_EQ(swtest::DwordOf(pd_.values()["Qv_IsPluginChanged"]), 1u);
  // Also proves that the page can be drawn: bytes 1 to 3 of a PNG file spell its name.
  const std::vector<BYTE> snapshot = ui::EncodePng(ui::TakeSnapshot(P()->Window()));
  ASSERT_GT(snapshot.size(), 8u);
  EXPECT_EQ(std::string(snapshot.begin() + 1, snapshot.begin() + 4), "PNG");
}

TEST_F(SwmPage, ReadOnlyPrinterOnNt4KeepsTheListButtonsOff) {
  // The same read-only printer on two platforms: Add is refused on NT4 only, whereas Edit and
  // Delete are off on both with a default selected.
  for (const DWORD platform : {PLATFORM_NT4, PLATFORM_NT5}) {
    pd_.platform = platform;
    pd_.dataReadOnly = true;
    collection_ = std::make_unique<CControlSetSecurityWmark>(module_, std::make_unique<Page>(module_));
    collection_->SetPrinterData(&pd_);
    Open();
    ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
    EXPECT_EQ(Enabled(Page::kAdd), platform != PLATFORM_NT4) << platform;
    EXPECT_FALSE(Enabled(Page::kRemove)) << platform;  // a default entry, not the user's own
    EXPECT_FALSE(Enabled(Page::kEdit)) << platform;
  }
}

TEST_F(SwmPage, TheThirtiethDefinitionDisablesAdd) {
  Open();
  // Four defaults and 26 additions, Na to Nz, make 30. The check inside the loop shows Add still
  // enabled at 29 entries, so the limit is neither early nor late.
  for (int i = 0; i < 26; ++i) {
    names_ = {u"N" + std::u16string(1, static_cast<char16_t>(u'a' + i))};
    ASSERT_TRUE(Enabled(Page::kAdd)) << i;
    ASSERT_TRUE(ui::PressButton(Item(Page::kAdd)));
  }
  EXPECT_EQ(P()->Count(), 30u);
  EXPECT_FALSE(Enabled(Page::kAdd));
}

TEST_F(SwmPage, WithoutItsSectionThePageStaysEmptyAndHarmless) {
  // A section that is absent and one of 64 bytes, too short for the 196 of a selection, must be
  // treated alike: no working copy and an empty list.
  for (const bool shortSection : {false, true}) {
    qv::testing::DevModeBuffer dm;
    dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
    if (shortSection) dm.AppendSection(PRIVATE_DATA_ID_SECURITYWMARK, 0, 64, WMARK_SELECTION_VERSION);
    pd_.SetDevMode(std::move(dm));
    collection_ = std::make_unique<CControlSetSecurityWmark>(module_, std::make_unique<Page>(module_));
    collection_->SetPrinterData(&pd_);
    Open();
    EXPECT_EQ(P()->WorkingCopy(), nullptr) << shortSection;
    EXPECT_TRUE(Items().empty()) << shortSection;
    EXPECT_TRUE(P()->OnKillActive());
    EXPECT_TRUE(P()->OnApply());
    EXPECT_TRUE(P()->CanClose());
    // The command is sent straight to the page window, so its handler runs even if the button
    // would not take a click.
    SendMessageW(P()->Window(), WM_COMMAND, MAKEWPARAM(Page::kAdd, BN_CLICKED), 0);
    EXPECT_TRUE(modes_.empty());
  }
}

TEST_F(SwmPage, DanishLayoutGivesTheSeparatorTheLabelsRoom) {
  const auto width = [this](int id) {
    const RECT r = ui::ScreenRectOf(Item(id));
    return r.right - r.left;
  };
  Open();
  // The English widths are measured first, since that window goes away with its collection. What
  // the label loses, 30, the separator gains, so their sum stays the same.
  const LONG label = width(Page::kModeLabel), line = width(2642);
  pd_.SetSetupBlock(swtest::Setup(0x0406));
  collection_ = std::make_unique<CControlSetSecurityWmark>(module_, std::make_unique<Page>(module_));
  collection_->SetPrinterData(&pd_);
  Open();
  EXPECT_EQ(width(Page::kModeLabel), label - 30);
  EXPECT_EQ(width(2642), line + 30);
}

// The language the page is shown in: the printer's fixed one, except for the users of the
// scripts with code pages of their own, for whom the fixed language is switched off; the whole
// language id reaches the layout (Brazilian Portuguese has corrections of its own).
TEST_F(SwmPage, TemplateFollowsTheUsersOrTheFixedLanguage) {
  const auto width = [this](int id) {
    const RECT r = ui::ScreenRectOf(Item(id));
    return r.right - r.left;
  };
  Open();
  const LONG englishLabel = width(Page::kModeLabel);
  const struct {
    const char* why;
    WORD user, fixed;
    WORD templateId;
    UINT codePage;
    bool fixedAfter;
    LONG labelGrowth;  // against English, on template 2703 only
  } cases[] = {
      {"Japanese user, German fixed", 0x0411, 0x0407, 2607, 932, false, 0},
      {"English user, Russian fixed", 0x0409, 0x0419, 2501, 1251, true, 0},
      {"Brazilian Portuguese user", 0x0416, 0, 2703, 1252, false, 20},
      {"German user, Danish fixed", 0x0407, 0x0406, 2703, 1252, true, -30},
  };
  for (const auto& c : cases) {
    pd_.userLanguage = c.user;
    // A fixed language of 0 means none is set, so for the Brazilian user fixedAfter is false from
    // the start. For the Japanese user it turns false because the page switches German off.
    pd_.SetSetupBlock(swtest::Setup(c.fixed));
    collection_ = std::make_unique<CControlSetSecurityWmark>(module_, std::make_unique<Page>(module_));
    collection_->SetPrinterData(&pd_);
    Open();
    EXPECT_EQ(P()->TemplateId(), c.templateId) << c.why;
    EXPECT_EQ(P()->CodePage(), c.codePage) << c.why;
    EXPECT_EQ(pd_.GetPrinterSetup()->uiLanguageFixed != 0, c.fixedAfter) << c.why;
    // The growth is measured against the English label on template 2703, so it says nothing about
    // the other templates.
    if (c.templateId == 2703) {
      EXPECT_EQ(width(Page::kModeLabel), englishLabel + c.labelGrowth) << c.why;
    }
  }
  pd_.userLanguage = 0x0409;
}

TEST(SwmPageRules, TemplateCodePageAndLettersByLanguage) {
  // The rules are called directly, without a page or window. shown picks the letters, while the
  // template also depends on the user's language and the Windows major version: German gets 2703
  // on version 6 but 2501 on 5, and Japanese gets 2607 on both.
  struct Case {
    const char* why;
    WORD shown, user;
    DWORD windows;
    WORD templateId;
    UINT codePage;
    const char* letters;
  } const cases[] = {
      {"German, Vista", 0x0407, 0x0407, 6, 2703, 1252, "HLB"},
      {"German, XP", 0x0407, 0x0407, 5, 2501, 1252, "HLB"},
      {"Japanese, any Windows", 0x0411, 0x0411, 5, 2607, 932, "ADE"},
      {"Japanese, Vista", 0x0411, 0x0411, 6, 2607, 932, "ADE"},
      {"fixed Russian on Vista", 0x0419, 0x0409, 6, 2501, 1251, "LEG"},
      {"fixed Russian on an older system", 0x0419, 0x0409, 4, 2501, 1251, "LEG"},
      {"Korean", 0x0412, 0x0412, 6, 2696, 949, "ADE"},
      {"fixed Danish, German user", 0x0406, 0x0407, 6, 2703, 1252, "TSR"},
      {"Danish user, XP", 0x0406, 0x0406, 5, 2501, 1252, "TSR"},
      {"Canadian French stays classic", 0x0C0C, 0x0C0C, 6, 2501, 1252, "JSM"},
      {"Hebrew mirrored", 0x040D, 0x040D, 6, 2700, 1255, "ADE"},
      {"Brazilian Portuguese", 0x0416, 0x0416, 6, 2703, 1252, "AXE"},
  };
  for (const Case& c : cases) {
    const qv::swm::PAGE_TEMPLATE t = qv::swm::ChoosePageTemplate(c.shown, c.user, c.windows);
    EXPECT_EQ(t.templateId, c.templateId) << c.why;
    EXPECT_EQ(t.codePage, c.codePage) << c.why;
    const qv::swm::BUTTON_LETTERS l = qv::swm::ButtonLetters(c.shown);
    // The letters are joined in the order Add, Delete, Edit, so "HLB" for German means H adds, L
    // deletes and B edits.
    EXPECT_EQ(std::string({l.add, l.remove, l.edit}), c.letters) << c.why;
  }
}

}  // namespace

namespace {

// The Add, Delete and Edit letters of the shown language are Alt hot keys of the page while it
// is active: German's B is Edit, though no button text marks it. None while the page is left.
TEST_F(SwmPage, TheLanguagesButtonLettersAreHotKeysWhileThePageIsActive) {
  pd_.userLanguage = 0x0407;
  Open();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  modes_.clear();
  // The focus is on the list and not on a button, so the key can work only as a hot key of the
  // page. With names_ empty the dialog cancels, but its mode, 1 for Edit, is still recorded.
  ui::Focus(Item(Page::kList));
  ui::PressKey('B', ui::kAlt);
  ui::Pump();
  EXPECT_EQ(modes_, std::vector<int>{1}) << "Alt+B edits";
  // The window remains after this call, so the second Alt+B tests that the keys were withdrawn and
  // not that their target is gone.
  ASSERT_TRUE(P()->OnKillActive());
  modes_.clear();
  ui::Focus(Item(Page::kList));
  ui::PressKey('B', ui::kAlt);
  ui::Pump();
  EXPECT_TRUE(modes_.empty()) << "the keys go with the page";
}

// A list stored in another language takes the names of the language shown when the page is
// left: the default entries are stored renamed.
TEST_F(SwmPage, LeavingThePageStoresTheDefaultsRenamedIntoTheShownLanguage) {
  Open();
  ASSERT_EQ(Items()[1], u"Confidential 1");
  ASSERT_TRUE(P()->OnKillActive());
  // The page built with the English texts is destroyed before the factory changes, so the next one
  // starts with the German text.
  collection_.reset();
  qv::swm::SetTextSourceFactory([](CApiPrinterData*, bool) {
    auto t = std::make_unique<swtest::TableTexts>();
    t->texts_[8016] = u"Vertraulich";
    return t;
  });
  collection_ = std::make_unique<CControlSetSecurityWmark>(module_, std::make_unique<Page>(module_));
  collection_->SetPrinterData(&pd_);
  P()->SetPropertiesRunner([this](int mode, CSWSettings** holder) { return RunDialog(mode, holder); });
  Open();
  ASSERT_EQ(Items()[1], u"Vertraulich 1");
  ASSERT_TRUE(P()->OnKillActive());
  // The second store works on a copy of the selection, which keeps it from touching the working
  // copy of the page still open.
  WMARK_SELECTION copy = *P()->WorkingCopy();
  // Reads the list back through a separate object over the same printer, so the check does not
  // rest on what the page holds in memory.
  CSecurityWmarkLinkFromToReg stored(reinterpret_cast<BYTE*>(pd_.GetMainPrivateData()), &copy, &pd_);
  ASSERT_TRUE(stored.LoadList());
  ASSERT_NE(stored.GetAt(0), nullptr);
  EXPECT_EQ(std::u16string(stored.GetAt(0)->szName), u"Vertraulich 1");
}

}  // namespace
