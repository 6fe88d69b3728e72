// The Finishing page from the built resource library's templates over a small printer in
// memory: routing to the bins that serve a feature, the exclusions between stapling, separation
// and the finishing edge, the lists the finishers allow, the staple count, the paper hints,
// the output languages that take finishing away, leaving the page and Restore Default.
#include "finishing_fixture.h"
#include "poster_settings.h"
#include "private_section.h"

using namespace finishingtest;
using namespace finishing_id;

namespace {

bool Bit(DWORD word, int bit) { return ((word >> bit) & 1u) != 0; }

// The keys are added to the four that FinishingModel sets for every model, so a test lists just
// the ones it is about.
ModelOptions Keys(std::vector<std::pair<std::string_view, LONG>> keys) {
  ModelOptions o;
  o.keys = std::move(keys);
  return o;
}

}  // namespace

// allowedBins has one bit per bin index. 0x5 is bits 0 and 2, which leaves out the finisher tray
// at index 1, so the search has to go on to the folding tray at index 2.
TEST_F(FinishingTest, StapleOnTheAutomaticBinRoutesToTheFirstAllowedStaplingBin) {
  const struct {
    DWORD allowed;
    WORD routed;
  } cases[] = {
      {0xF, kFinisherBin},  // the finisher tray comes first
      {0x5, kFoldingBin},   // the finisher tray is not allowed: the folding tray staples too
  };
  for (const auto& c : cases) {
    ModelOptions o;
    o.allowedBins = c.allowed;
    Model(o);
    Open();
    ASSERT_TRUE(Enabled(kStaple)) << c.allowed;
    EXPECT_EQ(m()->outputBinIndex, 0) << "nothing routed before the staple is chosen";
    Press(kStaple);
    // Bit 9 of the staple word is the on/off switch; the other bits hold how to staple and can
    // stay set while it is off.
    EXPECT_TRUE(Bit(m()->staple, 9));
    EXPECT_EQ(m()->outputBinIndex, c.routed) << c.allowed;
    Press(kStaple);
    EXPECT_FALSE(Bit(m()->staple, 9));
    EXPECT_EQ(m()->outputBinIndex, c.routed) << "switching it off leaves the bin";
    // The page is dropped before the next round, since Model replaces the printer data it was
    // opened on.
    page.reset();
  }
}

// Both folding bins use the same finisher, which staples and stitches booklets, so only their
// names tell them apart. The first, at index 2, is given the finisher tray's text, which leaves
// 649 to the second at index 3. Staple type 1 stops at index 2, while type 3 passes it by for the
// name.
TEST_F(FinishingTest, BookletFoldPrefersTheFoldingTrayAndSetsTheBookletLayout) {
  const struct {
    LONG stapleType;
    WORD finisherValue, bin;
  } cases[] = {
      {1, 34, kFoldingBin},      // the first booklet bin at once
      {3, 29, kFoldingBin + 1},  // a stapling booklet bin, the folding tray (649) preferred
  };
  for (const auto& c : cases) {
    ModelOptions o = Keys({{"QWStapleType", c.stapleType}});
    o.foldingText = basictest::kFinisherText;
    o.secondFolder = true;
    o.finisherValue = c.finisherValue;
    Model(o);
    // Starts from binding 2 with bits 14 and 15 set, so the check for 0xC003 below shows both the
    // new binding and the untouched high bits.
    m()->duplexBinding = 0xC002;
    Open();
    Press(kStaple);
    Pick(kPosition, "Booklet (fold)");
    EXPECT_EQ(m()->outputBinIndex, c.bin) << "staple type " << c.stapleType;
    EXPECT_TRUE(Bit(m()->bookletFlags, 0));
    EXPECT_EQ(m()->bookletFlags & 0xCu, 0u);
    EXPECT_TRUE(Bit(m()->duplexFlags, 0));
    EXPECT_EQ(m()->duplexBinding, 0xC003) << "binding 3, the high bits kept";
    EXPECT_EQ(m()->pagesPerSheet, 2);
    EXPECT_EQ(m()->layoutOrder, 12);
    EXPECT_EQ(m()->layoutScaling, 100);
    page.reset();
  }
}

// Walks the exclusion in both directions on one page. Offset jobs block the staple until
// separation is switched off; then the staple blocks separation until it is switched off in turn.
TEST_F(FinishingTest, StaplingAndSeparationExcludeEachOther) {
  m()->outputBinIndex = kFinisherBin;
  m()->flags |= (1u << 10) | (1u << 11);  // offset jobs
  Open();
  ASSERT_TRUE(Enabled(kSeparation));
  ASSERT_TRUE(Checked(kSeparation));
  EXPECT_FALSE(Enabled(kStaple)) << "no stapling while the jobs are offset";
  Press(kSeparation);
  EXPECT_FALSE(Bit(m()->flags, 10)) << "offset jobs off";
  ASSERT_TRUE(Enabled(kStaple));
  Press(kStaple);
  EXPECT_TRUE(Bit(m()->staple, 9));
  EXPECT_FALSE(Bit(m()->flags, 10));
  EXPECT_FALSE(Enabled(kSeparation));
  EXPECT_FALSE(Checked(kSeparation));
  Press(kStaple);
  EXPECT_TRUE(Enabled(kSeparation)) << "a bin can separate again";
}

TEST_F(FinishingTest, TheFinishingEdgeResetsThePosterToOneTile) {
  Model(Keys({{"FeedingEdgeSupport", 1}}));
  auto* poster = reinterpret_cast<POSTER_SETTINGS*>(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  ASSERT_NE(poster, nullptr);
  // Two by two tiles, one count in each half of the value, which is why the tile count is 4. The
  // reset expects 0x10001, one by one, and a count of 1. The pointer is taken before the page
  // opens and read again afterwards, so the page has to change this same block.
  poster->dwTileLayout = 0x20002;
  poster->dwTileCount = 4;
  poster->bCropMarks = 1;
  m()->flags |= 1u << 28;
  Open();
  ASSERT_TRUE(Visible(kEdge));
  Press(kEdge);
  EXPECT_TRUE(Bit(m()->finishingEdge, 9));
  EXPECT_EQ(poster->dwTileLayout, 0x10001u);
  EXPECT_EQ(poster->dwTileCount, 1u);
  EXPECT_EQ(poster->bCropMarks, 0);
  EXPECT_FALSE(Bit(m()->flags, 28)) << "poster printing off";
}

// Without an edge the finisher's punch code alone decides the list. With a short edge the paper's
// code narrows it: finisher code 2 offers two and three holes, but paper code 1 leaves only two
// and paper code 4 only three.
TEST_F(FinishingTest, HoleCountsOfTheBinsFinisher) {
  const struct {
    WORD finisherPunch, paperPunch;
    bool edge;
    std::vector<std::string> items;
  } cases[] = {
      {1, 2, false, {"2 hole"}},
      {2, 2, false, {"2 hole", "3 hole"}},
      {3, 2, false, {"2 hole", "4 hole"}},
      {4, 2, false, {"4 hole"}},
      {2, 1, true, {"2 hole"}},  // a short edge on a paper the punch rule marks
      {2, 4, true, {"3 hole"}},
      {3, 3, true, {"2 hole"}},
  };
  for (const auto& c : cases) {
    ModelOptions o = Keys({{"FeedingEdgeSupport", 1}});
    o.finisher.punch = c.finisherPunch;
    o.a4Punch = c.paperPunch;
    Model(o);
    m()->outputBinIndex = kFinisherBin;
    // Bit 15 switches punching on. It must be set in the edge rows, because the finishing edge
    // narrows the hole counts only while the job is punched.
    m()->punch = 0x8002;
    if (c.edge) m()->finishingEdge = 0x0202;  // on, the first short edge
    Open();
    EXPECT_EQ(Items(kNumber), c.items) << "finisher punch " << c.finisherPunch << " paper " << c.paperPunch;
    page.reset();
  }
}

TEST_F(FinishingTest, StapleCountUpToTheFinishersMaximum) {
  ModelOptions o = Keys({{"EnableStapleCount", 1}});
  o.finisher.stapleCount = 1;
  o.finisher.maxA = 50;
  o.finisher.maxB = 30;
  Model(o);
  m()->outputBinIndex = kFinisherBin;
  // The staple is on and the count, kept from bit 10 upwards, is 0. That is the state the page
  // shows as All sheets.
  m()->staple = (1u << 9) | (1u << 8) | 2u;
  Open();
  EXPECT_EQ(Text(kAllSheets), "A&ll sheets (maximum of 50)");
  EXPECT_TRUE(Checked(kAllSheets));
  Press(kAfterEvery);
  EXPECT_EQ(page->StapleCount(), 2);
  const struct {
    const char16_t* typed;
    const char* shown;
    int count;
  } cases[] = {{u"0", "2", 2}, {u"17", "17", 17}, {u"50", "50", 50}, {u"77", "50", 50}};
  // Typed counts are held between 2 and the finisher's maximum for A4, here 50: 0 becomes 2, 77
  // becomes 50, and both limits are accepted as typed.
  for (const auto& c : cases) {
    HWND field = Item(kCount);
    // Empties the field so that a row's digits do not join those left by the row before.
    SetWindowTextW(field, u"");
    ui::TypeText(field, c.typed);
    EXPECT_EQ(Text(kCount), c.shown);
    EXPECT_EQ(page->StapleCount(), c.count);
  }
  EXPECT_TRUE(page->OnKillActive());
  // The count fills the top six bits of the 16-bit word, so the shift needs no mask.
  EXPECT_EQ(m()->staple >> 10, 50u) << "the count stored when the page is left";
}

TEST_F(FinishingTest, AStoredCountAboveTheMaximumRestoresAsAllSheets) {
  ModelOptions o = Keys({{"EnableStapleCount", 1}});
  o.finisher.stapleCount = 1;
  o.finisher.maxA = 50;
  Model(o);
  m()->outputBinIndex = kFinisherBin;
  // Six bits can hold a count up to 63, so 60 is a storable value although this finisher stops at
  // 50.
  m()->staple = static_cast<WORD>((60u << 10) | (1u << 9) | (1u << 8) | 2u);
  // The defaults are a snapshot, so they must be taken before the next line switches the staple
  // off. That difference is what enables the restore button.
  StoreDefaults();
  m()->staple = (1u << 8) | 2u;
  Open();
  ASSERT_TRUE(Enabled(kRestore));
  Press(kRestore);
  EXPECT_TRUE(Bit(m()->staple, 9));
  EXPECT_TRUE(Checked(kAllSheets));
  EXPECT_FALSE(Checked(kAfterEvery));
  // Zero is how the page reports that no count applies; the 60 is dropped, not cut down to 50.
  EXPECT_EQ(page->StapleCount(), 0);
}

TEST_F(FinishingTest, CornerStaplingShowsThePaperHint) {
  const struct {
    WORD paperIndex;
    short orientation;
    const char* corner;
    const char16_t* hint;
  } cases[] = {
      {kA4, DMORIENT_PORTRAIT, "Upper right", u"Please set paper to short edge in tray."},
      {kA4, DMORIENT_PORTRAIT, "Upper left", u"Please set paper to long edge in tray."},
      {kA4, DMORIENT_LANDSCAPE, "Upper right", u"Please set paper to long edge in tray."},
      {kA3, DMORIENT_PORTRAIT, "Upper left", u"Please use paper that supports stapling."},
      {9, DMORIENT_PORTRAIT, "Upper right", u"Please use paper that supports stapling."},  // no such paper
  };
  for (const auto& c : cases) {
    Model(Keys({{"QWStapleType", 2}}));
    m()->outputBinIndex = kFinisherBin;
    m()->staple = (1u << 9) | (1u << 8) | 2u;
    // The hint is about the print size; the document's paper (no such paper here) is not read.
    m()->printSizeIndex = c.paperIndex;
    m()->paperIndex = 9;
    dm()->dmOrientation = c.orientation;
    Open();
    // Clears what opening the page may have shown, so the single box expected below comes from the
    // choice of the corner.
    qv::platform::ClearShownMessageBoxes();
    // Pick sends both the selection change and its end, as a real list does. Exactly one box may
    // follow, so the page must not show the hint for each of the two messages.
    Pick(kPosition, c.corner);
    const auto boxes = qv::platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.corner;
    EXPECT_EQ(boxes[0].text, c.hint) << c.corner << " paper " << c.paperIndex;
    EXPECT_EQ(boxes[0].caption, u"Staple");
    page.reset();
  }
}

// The staple count controls belong to models with counts (or staple types 3 to 5): a bin whose
// finisher cannot staple turns the staple off and disables them, and shows none on other models.
TEST_F(FinishingTest, TheStapleTurnedOffByTheBinShowsNoCountControlsOfAModelWithoutCounts) {
  const struct {
    bool counts;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    Model(c.counts ? Keys({{"EnableStapleCount", 1}}) : ModelOptions{});
    m()->outputBinIndex = kFinisherBin;
    m()->staple = (1u << 9) | (1u << 8) | 2u;
    Open();
    // The job goes to the face-down bin elsewhere (the Basic tab); the page is shown again.
    page->OnKillActive();
    // The bin changes while the page is inactive and no control reports it. OnSetActive therefore
    // has to find out from the stored index that the staple no longer fits.
    m()->outputBinIndex = kFaceDownBin;
    page->OnSetActive();
    EXPECT_FALSE(Bit(m()->staple, 9)) << c.counts;
    // Whether the count controls are visible depends on the model, and whether they are enabled
    // depends on the bin. The two are checked apart because the model with counts must show them
    // greyed.
    EXPECT_EQ(Visible(kAllSheets), c.counts) << c.counts;
    EXPECT_FALSE(Enabled(kAllSheets)) << c.counts;
    page.reset();
  }
}

// Hiding the edge and disabling the features are separate effects: code 7 does both, while code 4
// leaves the edge visible and disables only stapling, punching and separation. The bin's finisher
// would allow all three, so the language alone makes the difference.
TEST_F(FinishingTest, OutputLanguagesWithoutFinishing) {
  const struct {
    BYTE pdl;
    bool edgeShown, finishingEnabled;
  } cases[] = {{0, true, true}, {7, false, false}, {4, true, false}};
  for (const auto& c : cases) {
    Model(Keys({{"FeedingEdgeSupport", 1}, {"RotateCollate", 1}}));
    setup()->pdlCode = c.pdl;
    m()->outputBinIndex = kFinisherBin;
    Open();
    EXPECT_EQ(Visible(kEdge), c.edgeShown) << int(c.pdl);
    for (int id : {kStaple, kPunch, kSeparation}) {
      EXPECT_EQ(Enabled(id), c.finishingEnabled) << "control " << id << " language " << int(c.pdl);
    }
    page.reset();
  }
}

TEST_F(FinishingTest, LeavingWithTheStapleOnCollatesInTheDevice) {
  m()->outputBinIndex = kFinisherBin;
  Open();
  dm()->dmCollate = 0;
  Press(kStaple);
  ASSERT_TRUE(Bit(m()->staple, 9));
  // Clears the flag after the staple is pressed, so that finding it set again proves OnKillActive
  // does it. Collation is set to 0 before the press for the same kind of check.
  m()->flags &= ~(1u << 7);
  EXPECT_TRUE(page->OnKillActive());
  EXPECT_TRUE(Bit(m()->flags, 7));
  EXPECT_EQ(dm()->dmCollate, 1);
}

TEST_F(FinishingTest, RestoreDefaultFollowsTheFinishingSettingsOnly) {
  Model(Keys({{"FeedingEdgeSupport", 1}}));
  StoreDefaults();
  Open();
  EXPECT_FALSE(Enabled(kRestore)) << "nothing differs";
  page->OnKillActive();
  // The bin is changed between leaving and showing the page, so the comparison with the defaults
  // runs afresh on the new index.
  m()->outputBinIndex = kFinisherBin;
  page->OnSetActive();
  EXPECT_FALSE(Enabled(kRestore)) << "the bin alone is no difference";
  Press(kStaple);
  ASSERT_TRUE(Bit(m()->staple, 9));
  EXPECT_TRUE(Enabled(kRestore));
  Press(kRestore);
  EXPECT_FALSE(Bit(m()->staple, 9));
  EXPECT_FALSE(Enabled(kRestore));
  // The restore button has just become disabled, and a disabled window cannot take keyboard input,
  // so the focus has to move to a control that is usable.
  EXPECT_EQ(GetFocus(), Item(kEdge)) << "neither staple nor punch: the finishing edge";
  page.reset();

  // A printer without stored settings has nothing to restore: a change leaves the button off.
  pd.hasSpooler = false;
  Open();
  Press(kStaple);
  ASSERT_TRUE(Bit(m()->staple, 9));
  EXPECT_FALSE(Enabled(kRestore));
}

// The last column shows that choosing a template can change the setup block. For the Japanese user
// the fixed language 9 is ignored and its flag cleared, while for the English user the fixed
// language 17 is followed and the flag stays.
TEST_F(FinishingTest, TheTemplateOfTheLanguage) {
  const struct {
    WORD userLanguage;
    BYTE fixed;
    DWORD setupLanguage;
    WORD chosen;
    BYTE fixedAfter;
  } cases[] = {
      {0x0409, 0, 0, 11150, 0},
      {0x0409, 1, 17, 11153, 1},  // the setup's language wins
      {0x0411, 1, 9, 11153, 0},   // a Japanese user: the setup's choice is cleared
      {0x040D, 0, 0, 11163, 0},
  };
  for (const auto& c : cases) {
    pd.userLanguage = c.userLanguage;
    setup()->uiLanguageFixed = c.fixed;
    setup()->uiLanguage = c.setupLanguage;
    // The object never gets a window. The template has to be chosen before a dialog exists, so
    // SelectTemplate may rely only on the collection.
    CControlSetFinishing fresh;
    fresh.SetCollection(&collection);
    EXPECT_EQ(fresh.SelectTemplate(), c.chosen) << std::hex << c.userLanguage;
    EXPECT_EQ(setup()->uiLanguageFixed, c.fixedAfter);
  }
}

// Types 9 and 10 are the ones tried on more than one Windows version: 9 gives 11150 on version 6,
// 11151 on 5 and 11152 on 4. Without the western flag type 10 falls to 11151 even on version 6.
// The right-to-left languages 1, 13 and 41 share 11163 on versions 4 to 6.
TEST(FinishingTemplates, ByLanguageAndWindowsVersion) {
  const struct {
    BYTE type;
    DWORD major;
    bool western;
    WORD chosen;
  } cases[] = {
      {9, 6, true, 11150},  {9, 5, true, 11151},    {9, 4, true, 11152},   {10, 6, true, 11150},
      {10, 6, false, 11151}, {1, 6, false, 11163},  {13, 5, false, 11163}, {41, 4, false, 11163},
      {17, 6, false, 11153}, {18, 6, false, 11156}, {192, 6, false, 11154}, {193, 6, false, 11155},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(finishing::PageTemplate(c.type, c.major, c.western), c.chosen) << int(c.type) << " on " << c.major;
  }
}

TEST_F(FinishingTest, TheButtonsOpenTheirDialogs) {
  ModelOptions o = Keys({{"FeedingEdgeSupport", 1}, {"QWStapleType", 3}});
  o.finisher.punch = 2;
  Model(o);
  m()->outputBinIndex = kFinisherBin;
  m()->punch = 0x8005;                 // two holes on the left
  m()->finishingEdge = 0x0200 | 4u;   // on, custom
  // Taken before the dialogs run, so that what they store counts as a difference when the restore
  // button is checked at the end.
  StoreDefaults();
  Open();
  ASSERT_TRUE(Visible(kPunchSettings));
  ASSERT_TRUE(Enabled(kPunchSettings));
  std::string title;
  // The script must be set before the press: the button runs the dialog modally, so Press returns
  // only after the dialog has ended. Each dialog needs its own script.
  ui::WhenModal([&](HWND d) {
    title = Text(d);
    ui::PressButton(GetDlgItem(d, 1811));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  Press(kPunchSettings);
  EXPECT_EQ(title, "Punch Position Settings");
  // The mask takes off bits 14 and 15 and leaves the hole value: 5, two holes on the left, has
  // become 7.
  EXPECT_EQ(m()->punch & 0x3FFF, 7u) << "two holes at the upper edge";
  EXPECT_TRUE(Bit(m()->punch, 15));

  ASSERT_TRUE(Enabled(kEdgeSettings)) << "the custom edge has its settings";
  ui::WhenModal([&](HWND d) {
    title = Text(d);
    ui::PressButton(GetDlgItem(d, 1013));  // small portrait: right
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  Press(kEdgeSettings);
  EXPECT_EQ(title, "Custom Finishing Edge Settings");
  // Bits 12 and 13 hold the choice for small portrait paper, and 1 stands for the right edge.
  EXPECT_EQ((m()->finishingEdge >> 12) & 0x3, 1u);
  EXPECT_TRUE(Enabled(kRestore)) << "the dialogs' changes are differences from the defaults";
}

TEST_F(FinishingTest, TheStapleRuleOfAnotherBinLeavesTheJobsBin) {
  m()->outputBinIndex = kFaceDownBin;
  Open();
  const MD_OUTPUT_BIN* before = page->OutputBinCopy();
  ASSERT_NE(before, nullptr);
  // Keeps the name itself, not the record's pointer. If the page reused one record for every bin,
  // a later comparison through the old pointer would compare the record with itself and always
  // succeed.
  const WORD jobBin = before->StringID;
  // Asking about another bin must be free of side effects. The checks after the three questions
  // make sure that neither the job's bin index nor the page's bin record has moved to the bin
  // asked about.
  EXPECT_TRUE(page->CanUseStapleAt(kFinisherBin));
  EXPECT_FALSE(page->CanUseStapleAt(kFaceDownBin)) << "no finisher";
  EXPECT_FALSE(page->CanUseStapleAt(9)) << "no such bin";
  EXPECT_EQ(m()->outputBinIndex, kFaceDownBin);
  ASSERT_NE(page->OutputBinCopy(), nullptr);
  EXPECT_EQ(page->OutputBinCopy()->StringID, jobBin) << "the job's bin record stays";
}

// A remembered 0 gives binding 2. From 0xC001 only the binding 1 is taken: the result is 0x4001,
// with the high bits of the current word and not those of the remembered one.
TEST_F(FinishingTest, DuplexComesBackWithItsRememberedBinding) {
  const struct {
    WORD saved, binding;
  } cases[] = {{0, 2}, {3, 3}, {0xC001, 1}};
  for (const auto& c : cases) {
    Model();
    setup()->lockFlags |= 1u << 14;
    m()->duplexChosen = 1;
    // Duplex starts switched off, so finding bit 0 set after Open shows that the page itself
    // brought it back.
    m()->duplexFlags = 0;
    m()->duplexBinding = 0x4000;
    m()->savedDuplexBinding = c.saved;
    Open();
    EXPECT_TRUE(Bit(m()->duplexFlags, 0)) << c.saved;
    EXPECT_EQ(m()->duplexBinding, 0x4000 | c.binding) << "the high bits kept, saved " << c.saved;
    page.reset();
  }
}

TEST_F(FinishingTest, TheSheetsPanelButtonShowsAndHidesThePanel) {
  // For a child window the menu argument carries the control's id, here 30002. The button belongs
  // to the sheet, not to the page, so its clicks are reported to the sheet's procedure.
  host.button = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 0, 0, 8, 80, host.sheet,
                                reinterpret_cast<HMENU>(30002), nullptr, nullptr);
  Open();
  CPanelDlg* panel = page->SidePanel();
  ASSERT_NE(panel, nullptr);
  // Sends the sheet the message a real click would send. The page sees it only while it has its
  // own procedure in place on the sheet, which is what the presses before and after OnKillActive
  // compare.
  auto press = [&] {
    SendMessageW(host.sheet, WM_COMMAND, MAKEWPARAM(30002, BN_CLICKED), reinterpret_cast<LPARAM>(host.button));
  };
  const bool before = panel->IsShown();
  press();
  EXPECT_NE(panel->IsShown(), before);
  press();
  EXPECT_EQ(panel->IsShown(), before);
  EXPECT_TRUE(page->OnKillActive());
  press();
  EXPECT_EQ(panel->IsShown(), before) << "the sheet's procedure is given back when the page is left";
}

// Entries 1, 2 and 3 of the picture list belong to staple, punch and finishing edge. The first two
// rows differ only in the staple switch and expect the same pictures, so they follow what is
// available and not what is chosen.
TEST_F(FinishingTest, PicturesOfTheFeaturesAndOfPdfOutput) {
  const struct {
    BYTE pdl;
    bool stapleOn;
    WORD staple, punch, edge;
  } cases[] = {
      {0, false, 50145, 50148, 50128},
      {0, true, 50145, 50148, 50128},
      {7, false, 50146, 50149, 0},  // PDF: its own pictures, no finishing edge
  };
  for (const auto& c : cases) {
    Model(Keys({{"FeedingEdgeSupport", 1}}));
    setup()->pdlCode = c.pdl;
    m()->outputBinIndex = kFinisherBin;
    if (c.stapleOn) m()->staple = (1u << 9) | (1u << 8) | 2u;
    Open();
    const auto ids = page->PictureIds();
    EXPECT_EQ(ids[1], c.staple) << int(c.pdl);
    EXPECT_EQ(ids[2], c.punch) << int(c.pdl);
    EXPECT_EQ(ids[3], c.edge) << int(c.pdl);
    page.reset();
  }
  // Finishers the entry code allows no bin of: the taken-away pictures.
  ModelOptions o;
  // Only bit 0 is set, the face-down tray, which has no finisher. The model still contains
  // finishers, but no bin the job may use reaches them.
  o.allowedBins = 0x1;
  Model(o);
  Open();
  EXPECT_EQ(page->PictureIds()[1], 50147);
  EXPECT_EQ(page->PictureIds()[2], 50150);
  EXPECT_EQ(page->PictureIds()[0], 50144);
}

// The model has finisher records 0 to 2, so index 7 points past them. The page must treat that as
// a bin without a finisher and clear the stored staple and punch switches when it opens.
TEST_F(FinishingTest, ABinNamingAMissingFinisherServesNothing) {
  ModelOptions o;
  o.finisherIndex = 7;
  // Takes stapling and booklets from the folding tray too. Otherwise that bin could still staple
  // and the staple control would have a reason to stay visible.
  o.folder.staple = 0;
  o.folder.booklet = 0;
  Model(o);
  m()->outputBinIndex = kFinisherBin;
  m()->staple = (1u << 9) | 2u;
  m()->punch = 0x8002;
  Open();
  EXPECT_FALSE(Bit(m()->staple, 9)) << "no finisher behind the bin";
  EXPECT_FALSE(Bit(m()->punch, 15));
  EXPECT_FALSE(Visible(kStaple)) << "no bin of the model staples";
  EXPECT_TRUE(page->OnKillActive());
}
