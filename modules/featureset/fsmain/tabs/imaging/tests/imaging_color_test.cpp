// The Imaging page's colour settings: the colour modes by interface type and output language,
// the three profile lists, forced black and white, the adjustment list with the stored colour
// adjustments, and what leaving the page stores.
#include "ColorAdjustList.h"
#include "imaging_fixture.h"

namespace imagingtest {
namespace {

// The modes are known by item data, not by position: where the quick mode is missing, black and
// white stands second but still carries 2. The quick mode goes with language 4 and with interface
// type 4.
TEST_F(ImagingTest, ColorModesByInterfaceTypeAndLanguage) {
  const struct {
    LONG colorUi;
    BYTE pdl;
    std::vector<LONG> data;
    std::vector<std::u16string> texts;
  } cases[] = {
      {3, 4, {0, 2}, {u"Color (CMYK)", u"Black & White"}},
      {3, 0, {0, 1, 2}, {u"Color (CMYK)", u"Quick color (CMY)", u"Black & White"}},
      {1, 0, {0, 1, 2}, {u"Color (CMYK)", u"Quick color (CMY)", u"Black & White"}},
      {4, 0, {0, 2}, {u"Color (CMYK)", u"Black & White"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.colorUi << " language " << int(c.pdl));
    // The language is given twice, since the model needs a default-resolution record for it and
    // Use copies the setup block's language into the job.
    Use(ImagingModel({{"ColorUIType", c.colorUi}}, {Resolution{c.pdl}}), constrainttest::SetupBlock(0, c.pdl));
    Open();
    EXPECT_EQ(Data(kColorMode), c.data);
    EXPECT_EQ(Entries(kColorMode), c.texts);
    // The page goes before the next row replaces the model and the job it works on.
    page.reset();
  }
}

TEST_F(ImagingTest, ProfileListVariants) {
  // Code 6 closes each list. The place before it holds 7, 9, 8 or nothing, depending on the model
  // keys, the PantoneSupport value and the language. The keys of a row replace ImagingModel's own,
  // so a ColorUIType given here overrides its 3.
  const struct {
    std::vector<std::pair<std::string_view, LONG>> keys;
    BYTE pdl;
    DWORD pantone;
    std::vector<LONG> codes;
    const char* why;
  } cases[] = {
      {{{"ColorUIType", 3}}, 3, 0, {0, 6}, "short list below type 4"},
      {{{"ColorUIType", 5}, {"HideColorReproduction", 1}}, 3, 0, {0, 6}, "short list when hidden"},
      {{{"ColorUIType", 4}}, 3, 0, {0, 1, 2, 3, 4, 5, 7, 6}, "types 4-6"},
      {{{"ColorUIType", 4}, {"NewColorReproduct", 1}}, 3, 1, {0, 1, 2, 3, 4, 5, 9, 6}, "PANTONE(R) before Advanced"},
      {{{"ColorUIType", 4}, {"NewColorReproduct", 1}, {"ColorTableDL", 1}}, 3, 0, {0, 1, 2, 3, 4, 5, 8, 6},
       "Custom table in its place"},
      {{{"ColorUIType", 4}, {"NewColorReproduct", 1}}, 0, 1, {0, 1, 2, 3, 4, 5, 6}, "PANTONE only for VPDL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Use(ImagingModel(c.keys, {Resolution{c.pdl}}), constrainttest::SetupBlock(0, c.pdl));
    // The value has to be in place before Open, because the list is read right after the page
    // opens.
    pd.SetPrinterRegData("PantoneSupport", REG_DWORD, &c.pantone, 4);
    Open();
    EXPECT_EQ(Data(kProfile), c.codes);
    page.reset();
    pd.values().erase("PantoneSupport");
  }
}

TEST_F(ImagingTest, ProfileTextsAndStoredModes) {
  Use(ImagingModel({{"ColorUIType", 4}, {"NewColorReproduct", 1}}));
  m()->colorReproduction = 12;
  Open();
  EXPECT_EQ(SelectedData(kProfile), 0) << "a stored 12 reads as printer settings on these models";
  EXPECT_EQ(Entries(kProfile)[0], u"Printer settings") << "shown without its accelerator";
  // The item data is not the code stored in the job: item 4 stores 10 and item 5 stores 11. The
  // ICM intent is written together with the choice, before the page is left.
  Choose(kProfile, 4);
  EXPECT_EQ(m()->colorReproduction, 10);
  EXPECT_EQ(dm()->dmICMIntent, 3u);
  Choose(kProfile, 5);
  page->OnKillActive();
  EXPECT_EQ(m()->colorReproduction, 11);
  // The low four bits hold the correction choice, and 1 is the printer-settings bit that the last
  // check expects to be cleared.
  EXPECT_EQ(m()->colorCorrection & 0xFu, 1u);

  // "Advanced..." opens the correction dialog; leaving then clears the printer-settings bit.
  int opened = 0;
  // The hook takes the place of the modal dialog, so no window waits for input. It counts its
  // calls, because choosing the item must open the dialog exactly once.
  page->runDialog = [&](CControlSetImagingv2&, ImagingDialog which) {
    EXPECT_EQ(which, ImagingDialog::kCorrection);
    ++opened;
    return 1;
  };
  // The page was left above, so it is activated again before the next choice.
  page->OnSetActive();
  Choose(kProfile, 6);
  EXPECT_EQ(opened, 1);
  page->OnKillActive();
  EXPECT_EQ(m()->colorCorrection & 1u, 0u);
}

TEST_F(ImagingTest, PantoneTakesQualityAndModeAway) {
  // Item 9 exists only if the model key, language 3 and the PantoneSupport value come together.
  // Without one of them Choose would find no such item.
  Use(ImagingModel({{"ColorUIType", 4}, {"NewColorReproduct", 1}}, {Resolution{3}}), constrainttest::SetupBlock(0, 3));
  const DWORD on = 1;
  pd.SetPrinterRegData("PantoneSupport", REG_DWORD, &on, 4);
  // The stored choice must not be 0, or the checks below could not tell the None that is shown
  // from the 2 that is kept.
  m()->colorAdjustSelection = 2;
  Open();
  Choose(kProfile, 9);
  for (int id : {kQuality, kQualityLabel, kColorMode, kColorModeLabel, kAdjust, kCustomQuality, kLeanTone}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_EQ(SelectedData(kAdjust), 0) << "None shown";
  EXPECT_EQ(m()->colorAdjustSelection, 2u) << "the stored choice is kept";
  EXPECT_EQ(m()->colorReproduction, 14);
}

// Colour mode 2 in the low three bits is black and white. MonochromeOnly needs option bit 10
// beside it, while lock bit 7 is enough alone unless the job is marked as unlocked.
TEST_F(ImagingTest, BlackAndWhiteForcedWhereRequired) {
  const struct {
    std::vector<std::pair<std::string_view, LONG>> keys;
    DWORD options, locks;
    BYTE released;
    WORD expected;
    bool listEnabled;
    const char* why;
  } cases[] = {
      {{{"MonochromeOnly", 1}}, 1u << 10, 0, 0, 2, true, "MonochromeOnly with the option bit"},
      {{{"MonochromeOnly", 1}}, 0, 0, 0, 0, true, "MonochromeOnly alone"},
      {{}, 0, 1u << 7, 0, 2, false, "the black-and-white lock"},
      {{}, 0, 1u << 7, 1, 0, true, "the lock released for this job"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock(c.options);
    s.lockFlags = c.locks;
    Use(ImagingModel(c.keys), s);
    // Set after Use, which gives the job a new DEVMODE and would lose the mark.
    m()->unlocked = c.released;
    Open();
    EXPECT_EQ(m()->colorMode & 7u, c.expected);
    // The rule is applied on activation, so leaving and coming back must give the same mode again.
    page->OnKillActive();
    page->OnSetActive();
    EXPECT_EQ(m()->colorMode & 7u, c.expected) << "on every activation";
    // On a colour page the list stays visible and the lock shows in its enabled state; on a
    // monochrome page it is hidden, and its enabled state says nothing.
    if (page->IsColor()) {
      EXPECT_EQ(Enabled(kColorMode), c.listEnabled);
    } else {
      EXPECT_FALSE(Visible(kColorMode)) << "a monochrome page shows no colour mode";
    }
    page.reset();
  }
}

TEST_F(ImagingTest, ChangingColorModeUpdatesRowsAndPanel) {
  Use(ImagingModel({{"ColorUIType", 2}}));
  Open();
  EXPECT_FALSE(Visible(kGraphicsBlack)) << "colour: no graphics-as-black row";
  // The switch happens on the open page, so rows, lists and enabled states must follow at once,
  // without a new activation. Going back to 0 then proves that each of them is also undone.
  Choose(kColorMode, 2);
  EXPECT_EQ(m()->colorMode & 7u, 2u);
  EXPECT_TRUE(Visible(kGraphicsBlack));
  EXPECT_FALSE(Enabled(kProfile));
  // The profile list is emptied as well as disabled, so it has to be filled again when colour
  // returns.
  EXPECT_EQ(SendDlgItemMessageW(Page(), kProfile, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Data(kAdjust), (std::vector<LONG>{0, 5})) << "the grayscale choices";
  Choose(kColorMode, 0);
  EXPECT_FALSE(Visible(kGraphicsBlack));
  EXPECT_EQ(Data(kAdjust), (std::vector<LONG>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(Enabled(kProfile));
  EXPECT_TRUE(Enabled(kReset)) << "a change enables Reset";
}

TEST_F(ImagingTest, AccentsStrippedByLanguage) {
  // Two forms of accelerator are told apart by language. For 0x0409 a single & is dropped and a
  // doubled one kept, since that stands for a real ampersand. For 0x0411 and 0x0401 the whole
  // bracket such as (&T) goes, also in the middle of a text, and under 0x0411 a bare & stays.
  const struct {
    WORD language;
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {0x0409, u"&Printer settings", u"Printer settings"},
      {0x0409, u"Black && White", u"Black && White"},
      {0x0411, u"Auto(&1) mode", u"Auto mode"},
      {0x0411, u"&Printer settings", u"&Printer settings"},
      {0x0401, u"Text(&T)", u"Text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.language));
    // The rows do not call Use, which would set the language back to 0x0409.
    pd.userLanguage = c.language;
    Make();
    page->SelectTemplate();
    std::u16string text = c.in;
    page->StripAccelerator(&text);
    EXPECT_EQ(text, c.out);
    page.reset();
  }
}

TEST_F(ImagingTest, TemplateByLanguage) {
  // Languages without a template of their own get 11149, as 0x0407 does here; 0x0401 and 0x040D
  // share 11164.
  const struct {
    WORD language;
    WORD expected;
  } cases[] = {{0x0409, 11149}, {0x0401, 11164}, {0x040D, 11164}, {0x0411, 11159}, {0x0412, 11160}, {0x00C0, 11161},
               {0x00C1, 11162}, {0x0407, 11149}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.language));
    pd.userLanguage = c.language;
    Make();
    EXPECT_EQ(page->SelectTemplate(), c.expected);
    page.reset();
  }
}

TEST_F(ImagingTest, AdjustmentChoiceAppliesTheStoredEntry) {
  Use(ImagingModel({{"ColorUIType", 4}}));
  COLOR_ADJUST_ENTRY entries[2];
  // Both entries get their default values first, so the fields not set below are defined when the
  // raw bytes are stored.
  InitColorAdjustEntry(&entries[0]);
  InitColorAdjustEntry(&entries[1]);
  entries[0].number = 1;
  entries[1].number = 2;
  entries[1].mode = 1;
  entries[1].hueChannel = 3;
  entries[1].picture = 1;
  entries[1].values.values[6] = 4.5f;
  const DWORD one = 1, two = 2;
  pd.SetPrinterRegData("JwColorListCheck", REG_DWORD, &one, 4);
  // The length counts entries, not bytes, and must agree with the array stored under JwColorList.
  pd.SetPrinterRegData("JwColorListLength", REG_DWORD, &two, 4);
  pd.SetPrinterRegData("JwColorList", REG_BINARY, entries, sizeof entries);
  Open();
  Choose(kAdjust, 2);
  EXPECT_EQ(m()->colorAdjustSelection, 2u);
  // The choice itself is stored at once, but the values of the entry reach the job when the page
  // is left.
  page->OnKillActive();
  // The mode sits in the lowest two bits and the hue channel in the three above: 1 | (3 << 2) =
  // 13.
  EXPECT_EQ(m()->colorAdjustment & 0x1Fu, 1u | (3u << 2));
  EXPECT_EQ(m()->dword556, 1u);
  COLOR_ADJUST_VALUES v{};
  ReadColorAdjustValues(m(), &v);
  EXPECT_FLOAT_EQ(v.values[6], 4.5f);

  page->OnSetActive();
  // List item 3 can be chosen although no entry has that number. The 13 left by entry 2 must then
  // be replaced, not kept.
  Choose(kAdjust, 3);
  page->OnKillActive();
  EXPECT_EQ(m()->colorAdjustment & 0x1Fu, 0u) << "no stored entry 3: the default entry";
  page->OnSetActive();
  Choose(kAdjust, 0);
  page->OnKillActive();
  // `v` still holds 4.5 from the earlier read, so the 0 can come only from the job.
  ReadColorAdjustValues(m(), &v);
  EXPECT_FLOAT_EQ(v.values[6], 0.0f) << "None clears the values";
}

TEST_F(ImagingTest, AdjustmentDialogResults) {
  Use(ImagingModel({{"ColorUIType", 4}}));
  Open();
  // The hook does what the user would do in the dialog: it changes the job and returns 1. Item 4
  // is a command and not an adjustment, so the list must move on to the 3 found in the job.
  page->runDialog = [&](CControlSetImagingv2&, ImagingDialog which) {
    EXPECT_EQ(which, ImagingDialog::kColorAdvanced);
    m()->colorAdjustSelection = 3;
    return 1;
  };
  Choose(kAdjust, 4);
  EXPECT_EQ(SelectedData(kAdjust), 3) << "Edit... shows the adjustment chosen in the dialog";
  EXPECT_EQ(m()->colorAdjustSelection, 3u);

  // Item 5 belongs to the grayscale choices, so the page has to be in black and white before it
  // can be chosen.
  Choose(kColorMode, 2);
  page->runDialog = [&](CControlSetImagingv2&, ImagingDialog which) {
    EXPECT_EQ(which, ImagingDialog::kAdjustment);
    m()->grayscaleAdjust1 = 0;
    m()->grayscaleAdjust2 = 0;
    return 1;
  };
  Choose(kAdjust, 5);
  EXPECT_EQ(SelectedData(kAdjust), 0) << "both grayscale values 0: None";
}

TEST_F(ImagingTest, LeavingStoresTheToneOptions) {
  Use(ImagingModel({{"ColorUIType", 2}}));
  // Each of the two options has a pair of bits eight apart: 3 and 11 for one, 4 and 12 for the
  // other. Both bits of a pair must change together.
  m()->colorModeFlags = (1u << 3) | (1u << 11);
  Open();
  EXPECT_TRUE(Checked(kGcr));
  Click(kGcr);
  Click(kContinuousTone);
  Click(kTextBlack);
  Choose(kTrapping, 3);
  EXPECT_EQ(m()->trapping, 3) << "trapping at once";
  EXPECT_EQ(m()->imageOptions & 1u, 1u) << "text as black at once";
  // Unlike trapping and text as black, the tone options are checked after the page has been left,
  // when their bits are in the job.
  page->OnKillActive();
  EXPECT_EQ(m()->colorModeFlags & ((1u << 3) | (1u << 11)), 0u);
  EXPECT_EQ(m()->colorModeFlags & ((1u << 4) | (1u << 12)), (1u << 4) | (1u << 12));
  page.reset();

  // Output language 11 clears the remembered tone bits on every activation.
  Use(ImagingModel({{"ColorUIType", 2}}, {Resolution{11}}), constrainttest::SetupBlock(0, 11));
  // Set after Use, which would replace the job, and before Open, whose activation has to clear
  // them.
  m()->colorModeFlags = (1u << 11) | (1u << 12);
  Open();
  EXPECT_EQ(m()->colorModeFlags & ((1u << 11) | (1u << 12)), 0u);
  EXPECT_FALSE(Enabled(kGcr));
  EXPECT_FALSE(Enabled(kContinuousTone));
}

}  // namespace
}  // namespace imagingtest
