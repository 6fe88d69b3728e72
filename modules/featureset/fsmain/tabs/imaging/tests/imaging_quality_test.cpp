// The Imaging page's print quality: the modes the model's records offer per output language,
// what each writes into the job, the security rules, Japanese quality codes and half speed.
#include "imaging_fixture.h"
#include "TabSections.h"
#include "private_section.h"

namespace imagingtest {
namespace {

// Bit n of maskPrintQua offers mode n: 13 is 1 + 4 + 8 and gives modes 0, 2 and 3. The list needs
// bit 3, the custom mode, so mask 7 gives no list at all. Mask 16 sets only bit 4, beyond the four
// modes.
TEST_F(ImagingTest, QualityListFollowsTheMask) {
  const struct {
    WORD mask;
    std::vector<std::pair<std::string_view, LONG>> keys;
    WORD numRes;
    std::vector<LONG> data;
    std::vector<std::u16string> texts;
    const char* why;
  } cases[] = {
      {13, {}, 2, {0, 2, 3}, {u"High quality", u"Draft", u"Custom..."}, "mask 13"},
      {13, {{"HideVXRMode", 1}, {"HideLeanTone", 1}}, 1, {0, 2}, {u"High quality", u"Draft"},
       "nothing to choose in Custom: it is dropped"},
      {15, {}, 2, {0, 1, 2, 3}, {u"High quality", u"Proof", u"Draft", u"Custom..."}, "all four"},
      {7, {}, 2, {}, {}, "a mask without Custom: no list"},
      {16, {}, 2, {}, {}, "a mask beyond the four modes: no list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Resolution r;
    r.maskPrintQua = c.mask;
    r.numRes = c.numRes;
    Use(ImagingModel(c.keys, {r}));
    // Mode 2 is in each of the filled lists, so finding it selected shows that the job's own
    // choice was kept. With an empty list the same 2 has to turn into 0.
    m()->defaultResolutionSelector = 2;
    Open();
    EXPECT_EQ(Data(kQuality), c.data);
    EXPECT_EQ(Entries(kQuality), c.texts);
    if (c.data.empty()) {
      EXPECT_EQ(m()->defaultResolutionSelector, 0u) << "an empty list applies high quality";
    } else {
      EXPECT_EQ(SelectedData(kQuality), 2);
    }
    page.reset();
  }
}

TEST_F(ImagingTest, ChosenModeReachesTheJob) {
  // High quality 1200, proof 600 fast, draft 300, custom from the section's 600.
  Resolution r;
  // The record gives each mode a resolution code: 0 is 1200 dpi, 1 is 600 dpi fast, 2 is 600 dpi
  // and 3 is 300 dpi. That code comes back in the job as qualityIndex, and resolutionIndex is 11
  // plus it, so draft with code 3 gives 14.
  r.high = 0, r.proof = 1, r.draft = 3, r.custom = 2;
  Use(ImagingModel({}, {r}));
  Open();
  const struct {
    LONG mode;
    DWORD dpi;
    bool fast;
    WORD code, resClass;
    bool refinement;
    DWORD toner;
  } cases[] = {
      {0, 1200, false, 11, 0, true, 0},
      {1, 600, true, 12, 1, true, 0},
      {2, 300, false, 14, 3, true, 1},
      {3, 600, false, 13, 2, false, 0},
  };
  // The modes are chosen one after another on the same page, so each step also shows that nothing
  // of the mode before it stays in the job, such as draft's toner level 1 when custom follows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Choose(kQuality, c.mode);
    EXPECT_EQ(m()->defaultResolutionSelector, DWORD(c.mode));
    EXPECT_EQ(m()->xResolution, c.dpi);
    EXPECT_EQ((m()->qualityFlags & 1u) != 0, c.fast);
    EXPECT_EQ(m()->resolutionIndex, c.code);
    EXPECT_EQ(m()->qualityIndex, c.resClass);
    // The shift binds tighter than the mask, so this reads bit 4 of flags, the refinement bit.
    EXPECT_EQ((m()->flags >> 4 & 1u) != 0, c.refinement);
    EXPECT_EQ((m()->flags >> 20) & 0xFu, c.toner);
    EXPECT_EQ(dm()->dmPrintQuality, SHORT(c.dpi));
    EXPECT_EQ(dm()->dmYResolution, SHORT(c.dpi));
    EXPECT_EQ(Enabled(kCustomQuality), c.mode == 3);
    EXPECT_EQ(Enabled(kLeanTone), c.mode == 3);
  }
}

// The set-up block selects language 7, which has a record of its own. The quality list is empty
// here too, but the job gets draft, selector 2, where an empty list caused by the mask gives high
// quality, selector 0.
TEST_F(ImagingTest, PdfAppliesDraftWithEverythingOff) {
  Use(ImagingModel({}, {Resolution{}, Resolution{7}}), constrainttest::SetupBlock(0, 7));
  dm()->dmTTOption = 3;
  // Gloss, bit 5, and byte952 start switched on, so the zeros checked below come from the page and
  // not from an untouched job.
  m()->colorModeFlags = (1u << 5) | (1u << 4);
  m()->byte952 = 1;
  Open();
  EXPECT_TRUE(Data(kQuality).empty());
  EXPECT_EQ(m()->defaultResolutionSelector, 2u) << "draft";
  EXPECT_EQ(dm()->dmTTOption, 2) << "substitution becomes outline download";
  EXPECT_EQ(m()->colorModeFlags & (1u << 5), 0u) << "gloss off";
  EXPECT_EQ(m()->byte952, 0);
  for (int id : {kQuality, kColorMode, kProfile, kAdjust, kTextBlack, kGloss, kReset, kTrapping}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_EQ(SendDlgItemMessageW(Page(), kProfile, CB_GETCOUNT, 0, 0), 0) << "no profiles";
  EXPECT_TRUE(Data(kTrapping).empty());
}

// The first half records what draft has without a lock: toner saving 1 and refinement 1. The
// second half fills the job with values the lock forbids, such as 1200 dpi and toner level 3, and
// expects the custom mode to ignore them.
TEST_F(ImagingTest, SecurityRulesOnTheModes) {
  Use(ImagingModel());
  Open();
  EXPECT_EQ(page->Mode(2).tonerSaving, 1) << "plain draft saves toner";
  EXPECT_EQ(page->Mode(2).refinement, 1);
  page.reset();

  // The security-settings lock: the custom mode is 600 dpi without refinement or toner saving.
  PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
  s.lockFlags = 1u << 18;
  Use(ImagingModel(), s);
  m()->yResolution = 1200;
  m()->byte549 = 1;
  m()->printModeByte = 3;
  Open();
  EXPECT_EQ(page->Mode(3).resolution, 600);
  EXPECT_EQ(page->Mode(3).fast, 0);
  EXPECT_EQ(page->Mode(3).refinement, 0);
  EXPECT_EQ(page->Mode(3).tonerSaving, 0);
}

TEST_F(ImagingTest, SecurityPackageWithoutCustomTakesRefinementAway) {
  Resolution r;
  // With one resolution and both custom options hidden, Custom is dropped, so the loops run over
  // modes 0 to 2 only. The first pass shows refinement on without the security package, so the
  // zeros of the second pass must come from the package.
  r.numRes = 1;
  Use(ImagingModel({{"HideVXRMode", 1}, {"HideLeanTone", 1}}, {r}));
  Open();
  for (int mode = 0; mode < 3; ++mode) {
    EXPECT_EQ(page->Mode(mode).refinement, 1) << mode;
  }
  page.reset();
  Use(ImagingModel({{"HideVXRMode", 1}, {"HideLeanTone", 1}}, {r}));
  // The section is appended to a copy of the job and the copy is set back. The 1 is written only
  // after that, through the pointer pd gives for the section in the job it now holds.
  qv::testing::DevModeBuffer job = pd.devMode();
  ASSERT_TRUE(job.AppendSection(PRIVATE_DATA_ID_SECURITYPKG, 0, 196));
  pd.SetDevMode(job);
  ASSERT_TRUE(qv::tabs::WriteSection(pd.GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0), 20, 1));
  // The modes as the page sets up, before activation's rules look at the package.
  Make();
  ASSERT_TRUE(page->ShowPage(host.sheet));
  for (int mode = 0; mode < 3; ++mode) {
    EXPECT_EQ(page->Mode(mode).refinement, 0) << mode;
    EXPECT_EQ(page->Mode(mode).tonerSaving, 0) << mode;
  }
}

// High quality at 1200 dpi gives resolutionIndex 11, and the key whose value is 11 decides the
// code put in dmPrintQuality. The codes are the negative DMRES values of DEVMODE: -4 high, -3
// medium, -2 low and -1 draft.
TEST_F(ImagingTest, JapaneseQualityCodes) {
  const struct {
    std::vector<std::pair<std::string_view, LONG>> keys;
    SHORT expected;
    const char* why;
  } cases[] = {
      {{{"ResQualityHigh", 11}}, -4, "high"},
      {{{"ResQualityMedium", 11}}, -3, "medium"},
      {{{"ResQualityLow", 11}, {"ResQualityDraft", 11}}, -1, "low and draft equal: draft wins"},
      {{}, 600, "no match leaves dmPrintQuality"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto keys = c.keys;
    keys.push_back({"SysJapanese", 1});
    Use(ImagingModel(keys));
    // 600 is neither the 1200 dpi of the chosen mode nor a negative code, so it shows whether a
    // field was written or left alone.
    dm()->dmPrintQuality = 600;
    dm()->dmYResolution = 600;
    Open();
    EXPECT_EQ(m()->resolutionIndex, 11) << "1200 dpi high quality";
    EXPECT_EQ(dm()->dmPrintQuality, c.expected);
    EXPECT_EQ(dm()->dmYResolution, 600) << "not touched";
    page.reset();
  }
}

TEST_F(ImagingTest, HalfSpeedOnlyAt600OnGroup38) {
  Resolution r;
  // Code 0 puts high quality at 1200 dpi and code 2 puts proof at 600, so switching between modes
  // 0 and 1 moves the page out of the half-speed range and back.
  r.high = 0, r.proof = 2;
  Use(ImagingModel({{"SupportHalfSpeedMode", 1}, {"Vendor", 1}, {"ExtGroupIDValue", 38}}, {r}));
  m()->defaultResolutionSelector = 1;
  m()->byte952 = 1;
  Open();
  EXPECT_TRUE(Visible(kHalfSpeed));
  EXPECT_TRUE(Enabled(kHalfSpeed));
  EXPECT_TRUE(Checked(kHalfSpeed)) << "600 dpi: available and on";
  Choose(kQuality, 0);
  EXPECT_FALSE(Enabled(kHalfSpeed)) << "1200 dpi";
  EXPECT_FALSE(Checked(kHalfSpeed));
  // Losing the resolution clears the job's byte at once, and returning to 600 dpi does not bring
  // the check mark back. A new click is needed, and its value is looked for after the page is
  // left.
  EXPECT_EQ(m()->byte952, 0);
  Choose(kQuality, 1);
  EXPECT_TRUE(Enabled(kHalfSpeed)) << "back at 600 dpi";
  EXPECT_FALSE(Checked(kHalfSpeed)) << "and unchecked";
  Click(kHalfSpeed);
  page->OnKillActive();
  EXPECT_EQ(m()->byte952, 1) << "stored on leaving";
  page.reset();

  Use(ImagingModel());
  Open();
  EXPECT_FALSE(Visible(kHalfSpeed)) << "a model without half speed";
}

// The first opening measures the rows while the custom-quality and lean-tone buttons are still
// there. The second hides both, so Fonts has to take the first of those rows and Graphics the
// second, within one pixel.
TEST_F(ImagingTest, ButtonsMoveUpForHiddenOnes) {
  Resolution r;
  r.numRes = 1;
  Use(ImagingModel({}, {r}));
  Open();
  RECT custom{}, lean{};
  DialogUtil::GetControlRect(Page(), kCustomQuality, &custom);
  DialogUtil::GetControlRect(Page(), kLeanTone, &lean);
  page.reset();

  Use(ImagingModel({{"HideVXRMode", 1}, {"HideLeanTone", 1}}, {r}));
  Open();
  EXPECT_FALSE(Visible(kCustomQuality));
  EXPECT_FALSE(Visible(kLeanTone));
  RECT fonts{}, graphics{};
  DialogUtil::GetControlRect(Page(), kFonts, &fonts);
  DialogUtil::GetControlRect(Page(), kGraphics, &graphics);
  EXPECT_NEAR(fonts.top, custom.top, 1) << "Fonts up by two rows";
  EXPECT_NEAR(graphics.top, lean.top, 1);
}

TEST_F(ImagingTest, CustomDialogResultIsTakenIn) {
  Use(ImagingModel());
  Open();
  Choose(kQuality, 3);
  page->runDialog = [&](CControlSetImagingv2&, ImagingDialog which) {
    EXPECT_EQ(which, ImagingDialog::kLeanTone);
    m()->yResolution = 1200;
    m()->printModeByte = 2;
    return 1;
  };
  Click(kLeanTone);
  EXPECT_EQ(page->Mode(3).resolution, 1200);
  EXPECT_EQ(page->Mode(3).tonerSaving, 2);
  EXPECT_EQ((m()->flags >> 20) & 0xFu, 2u) << "the click applies the mode";
  EXPECT_EQ(m()->xResolution, 1200u);
  EXPECT_FALSE(Enabled(kGloss)) << "toner saving takes gloss away";
  EXPECT_TRUE(Enabled(kReset)) << "the job now differs from the defaults";
}

}  // namespace
}  // namespace imagingtest
