// The Basic page's orientation, copies, duplex, print preview and Restore Default, its colour
// group and LeanTone, and the settings-lock button with the password that opens the locks.
#include <cstring>

#include "SetupBlockSave.h"
#include "SettingsUnlock.h"
#include "basic_fixture.h"
#include "platform/msgbox.h"
#include "platform/ui_driver.h"
#include "printerdata/PasswordCipher.h"
#include "private_section.h"

namespace basictest {
namespace {

using namespace basic_id;

// Only the page gets the notification; the button is not pressed and does not change its own
// check. The checks read afterwards are therefore what the page itself has set.
void Click(HWND page, int id) {
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}
// The text has to be in the box before EN_CHANGE goes out, because the page takes the number of
// copies from the box when it handles that notification.
void Type(HWND page, const char16_t* text) {
  SetDlgItemTextW(page, kCopies, text);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(kCopies, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, kCopies)));
}
// A failed ASSERT in a helper ends the helper only, so a test whose password could not be sealed
// runs on without one stored. The sealed form has a fixed length of 32 bytes, whatever the length
// of the text.
void StorePassword(BasicPrinter& pd, const char* text) {
  BYTE sealed[32] = {};
  PasswordCipher cipher;
  ASSERT_GE(cipher.Protect(sealed, text, 32), 0);
  pd.SetPrinterRegData("IDTPassword", REG_BINARY, sealed, 32);
}
std::vector<BYTE> StoredPasswordBytes(BasicPrinter& pd) { return pd.values()["IDTPassword"].data; }

TEST_F(BasicTest, CopiesTypedIntoTheBox) {
  // The number and the text in the box are separate results. From "1a2" the digits 1 and 2 make 12
  // while the box keeps what was typed; from "99999" the number is cut to 999 and the box is
  // rewritten as well.
  const struct {
    const char16_t* typed;
    bool leave;
    int copies;
    const char16_t* shown;
    const char* why;
  } cases[] = {
      {u"1a2", false, 12, u"1a2", "only the digits count"},
      {u"99999", false, 999, u"999", "above MaxCopy: MaxCopy, shown at once"},
      {u"0", false, 1, u"1", "0 becomes 1"},
      {u"", true, 1, u"1", "an empty box left: one copy"},
      {u"7", false, 7, u"7", "a plain number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Open();
    Type(Page(), c.typed);
    // An empty box is a normal state while someone is typing, so it is put right only when the
    // focus leaves it. This row needs the extra notification to get its 1 back.
    if (c.leave) {
      SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(kCopies, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(Page(), kCopies)));
    }
    // One number lives in several places: the page, the private data, the public DEVMODE field,
    // and the spinner's position below. A change that reaches only some of them fails here.
    EXPECT_EQ(page->Copies(), c.copies);
    EXPECT_EQ(m()->copies, c.copies);
    EXPECT_EQ(dm()->dmCopies, c.copies);
    WCHAR shown[16] = {};
    GetDlgItemTextW(Page(), kCopies, shown, 16);
    EXPECT_EQ(std::u16string(shown), c.shown);
    EXPECT_EQ(SendDlgItemMessageW(Page(), kCopiesSpin, UDM_GETPOS32, 0, 0), c.copies) << "the spinner follows";
    page.reset();
  }
}

TEST_F(BasicTest, SpinnerStaysWithinItsRange) {
  Open();
  // UDN_DELTAPOS announces a step before the up-down control takes it. The page gets the current
  // number in iPos and the step in iDelta, and has to work out and store the new number itself.
  auto spin = [&](int delta) {
    NMUPDOWN n{};
    n.hdr.idFrom = kCopiesSpin;
    n.hdr.code = UDN_DELTAPOS;
    n.iPos = page->Copies();
    n.iDelta = delta;
    SendMessageW(Page(), WM_NOTIFY, kCopiesSpin, reinterpret_cast<LPARAM>(&n));
  };
  spin(-1);
  EXPECT_EQ(page->Copies(), 1) << "at 1 a step down stays";
  spin(+1);
  EXPECT_EQ(page->Copies(), 2);
  EXPECT_EQ(m()->copies, 2);
  EXPECT_EQ(dm()->dmCopies, 2);
  // Typing the limit goes from 2 to 999 in one go, so the next step is the first that would pass
  // it.
  Type(Page(), u"999");
  spin(+1);
  EXPECT_EQ(page->Copies(), 999) << "at MaxCopy a step up stays";
}

TEST_F(BasicTest, PrintPreviewForcesCollate) {
  Open();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kCollate)));
  // The preview is a toggle: the first click ticks and greys Collate and sets its bit 7 in the
  // flags, the second gives the box back to the user.
  Click(Page(), kPreview);
  EXPECT_EQ(m()->printPreview, 1);
  EXPECT_EQ(IsDlgButtonChecked(Page(), kCollate), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kCollate)));
  EXPECT_TRUE(m()->flags & (1u << 7));
  Click(Page(), kPreview);
  EXPECT_EQ(m()->printPreview, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kCollate))) << "released again";
}

TEST_F(BasicTest, StoredJobsAndTheHardDiskForceCollate) {
  constexpr DWORD kStored = 1u << 20, kHardDisk = 1u << 1, kRamDisk = 1u << 2, kRetention = 1u << 5;
  // A row holds the model keys, the installed options, the job storage word (bit 20 for a stored
  // job, the mode in the low bits) and the job options, where bit 30 asks the disk to collate.
  // Some rows differ in one input only: a stored job in mode 2 on an installed disk is not forced
  // without the retention option and is forced with it. Likewise modes 1 and 3 are forced in the
  // RAM disk and mode 2 is not.
  const struct {
    std::vector<std::pair<std::string_view, LONG>> keys;
    DWORD options;
    DWORD storage;
    DWORD jobOptions;
    bool forced;
    const char* why;
  } cases[] = {
      {{}, 0, kStored | 1, 0, false, "no hard disk known to the model"},
      {{{"HardDiskSupport", 1}}, 0, kStored | 1, 1u << 30, false, "an optional disk that is not installed"},
      {{{"NewXJRT", 1}}, kRamDisk, kStored | 1, 0, true, "quick copy kept in the RAM disk"},
      {{{"NewXJRT", 1}}, kRamDisk, kStored | 3, 0, true, "proof and hold kept in the RAM disk"},
      {{{"NewXJRT", 1}}, kRamDisk, kStored | 2, 0, false, "private print does not collate in the RAM disk"},
      {{{"HardDiskSupport", 1}, {"QWStapleType", 3}}, kHardDisk, kStored | 2, 0, true, "a stored job on a staple-type disk"},
      {{{"HardDiskSupport", 1}, {"QWStapleType", 4}}, kHardDisk, kStored | 8, 0, false, "mode 8 is not collated"},
      {{{"HardDiskSupport", 1}, {"HardDiskStandard", 1}, {"QWStapleType", 5}}, 0, kStored | 9, 0, false,
       "mode 9 is not collated"},
      {{{"HardDiskSupport", 1}, {"HDQWMode", 1}}, kHardDisk, kStored | 2, 1u << 30, false, "quick-wait disks decide nothing"},
      {{{"HardDiskSupport", 1}}, kHardDisk, 0, 1u << 30, true, "the job options ask the disk to collate"},
      {{{"HardDiskSupport", 1}}, kHardDisk, kStored | 2, 0, false, "without retention the job options decide"},
      {{{"HardDiskSupport", 1}}, kHardDisk | kRetention, kStored | 2, 0, true, "with retention a stored job decides"},
      {{{"HardDiskSupport", 1}, {"HardDiskStandard", 1}}, kRetention, 2, 1u << 30, false, "with retention, not stored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ModelOptions o;
    o.extra = c.keys;
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    s.installedOptions = c.options;
    Use(BasicModel(o), s);
    // The job's words are set after the model is in use and before the page opens, so the page
    // meets them the first time it works out its controls.
    m()->jobStorage = c.storage;
    m()->jobOptions = c.jobOptions;
    Open();
    // A forced collation shows as a greyed box. Bit 15 is checked only for the forced rows, so the
    // other rows say nothing about it.
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(Page(), kCollate)) == FALSE, c.forced);
    if (c.forced) {
      EXPECT_TRUE(m()->flags & (1u << 15)) << "collation marked as forced by a rule";
    }
    page.reset();
  }
}

TEST_F(BasicTest, OrientationRebuildsTheZoom) {
  Use(BasicModel(With(&ModelOptions::a3Machine, true)));
  // The paper is named twice, by the public DEVMODE size and by the private index, and the two
  // have to agree on Letter for the zoom below to come out.
  dm()->dmPaperSize = 1;
  m()->paperIndex = kLetter;
  m()->printSizeIndex = kLetter;
  StoreDefaults();
  Open();
  const auto portrait = Entries(kPrintSize);
  // Letter is 215.9 x 279.4 mm and A3 is 297 x 420 mm. The ratios are 1.375 across and 1.503
  // along; the smaller one lets the whole sheet fit and is cut to 137%. In landscape the same two
  // ratios change places, so the list must not change.
  EXPECT_EQ(portrait[2], u"A3  [137%]");
  Click(Page(), kLandscape);
  EXPECT_EQ(dm()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kReset)));
  EXPECT_EQ(Entries(kPrintSize), portrait) << "both pairs swap: the smaller ratio stays";
  Click(Page(), kRotated);
  EXPECT_TRUE(m()->flags & (1u << 2));
  EXPECT_TRUE(m()->flags & (1u << 1)) << "copied into bit 1";
}

TEST_F(BasicTest, DuplexOnResetsThePosterAndChoosesAnEdge) {
  Use(BasicModel(), constrainttest::SetupBlock(SETUP_OPTION_DUPLEX));
  // The two 16-bit halves are the tiles in each direction, so this is a poster of 2 x 2 sheets. It
  // sits at byte 28 of the poster block and is copied in before the page opens.
  DWORD tiles = 0x00020002;
  auto* poster = reinterpret_cast<BYTE*>(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  ASSERT_NE(poster, nullptr);
  std::memcpy(poster + 28, &tiles, 4);
  Open();
  Click(Page(), kDuplex);
  EXPECT_TRUE(m()->duplexFlags & 1u);
  std::memcpy(&tiles, poster + 28, 4);
  EXPECT_EQ(tiles, 0x00010001u) << "a poster goes back to one tile";
  EXPECT_FALSE(m()->flags & (1u << 28));
  Click(Page(), kShortEdge);
  // The binding is the low 14 bits of the word, where 3 is the short edge and 2 the long edge. The
  // mask keeps the upper bits out of the comparison.
  EXPECT_EQ(m()->duplexBinding & 0x3FFFu, 3u);
  EXPECT_EQ(IsDlgButtonChecked(Page(), kShortEdge), BST_CHECKED);
}

TEST_F(BasicTest, DuplexMemoryUnderTheDuplexLock) {
  PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock(SETUP_OPTION_DUPLEX);
  // 0x4000 is bit 14, the duplex lock. It is set in the block before Use, so the page is locked
  // from its first showing.
  s.lockFlags = 0x4000;
  Use(BasicModel(), s);
  // 0x9 is bit 0, duplex on, together with bit 3, duplex possible. Showing the page in this state
  // under the lock is what fills duplexChosen, and the last part of the test depends on that
  // memory.
  m()->duplexFlags = 0x9;
  m()->duplexBinding = 3;
  Make();
  ASSERT_TRUE(page->ShowPage(host.sheet));
  EXPECT_EQ(m()->duplexChosen, 1) << "duplex on under the lock is remembered";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kDuplex))) << "after activation the box is locked";
  page->OnSetActive();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kDuplex)));
  // Duplex switched off behind the page's back comes on again with its binding.
  m()->duplexFlags &= ~1u;
  m()->savedDuplexBinding = 3;
  page->OnSetActive();
  EXPECT_TRUE(m()->duplexFlags & 1u);
  EXPECT_EQ(m()->duplexBinding & 0x3FFFu, 3u);
}

// The duplex unit and booklet of one model: booklet on greys duplex, duplex chosen ends
// booklet, and booklet goes only where the rule says so.
TEST_F(BasicTest, DuplexUnitAndBooklet) {
  Use(BasicModel({.extra = {{"BookletSupport", 1}}}), constrainttest::SetupBlock(SETUP_OPTION_DUPLEX));
  Open();
  const struct {
    // In both words bit 0 means on. Bit 3 of the duplex word and bit 1 of the booklet word mean
    // that the feature is possible at all. So 0x9 with 0x3 is both on and both possible, and there
    // duplex wins and booklet is cleared.
    WORD duplexFlags, bookletFlags;
    bool duplexOn, bookletOn, enabled;
    const char* why;
  } cases[] = {
      {0x8, 0x3, false, true, false, "booklet on, duplex off: duplex stays off and greyed"},
      {0x9, 0x3, true, false, true, "duplex on ends booklet"},
      {0x8, 0x2, false, false, true, "neither on: duplex can be chosen"},
      {0x9, 0x1, true, false, true, "booklet impossible: it goes"},
      {0x0, 0x3, false, true, false, "duplex impossible: off and greyed, booklet stays"},
      {0x1, 0x1, false, false, false, "neither possible: both go"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    m()->duplexFlags = c.duplexFlags;
    m()->bookletFlags = c.bookletFlags;
    // One page serves all the rows, so the update has to work from the two words alone and must
    // bring back a box that an earlier row greyed.
    page->UpdateAutoDuplex();
    EXPECT_EQ((m()->duplexFlags & 1u) != 0, c.duplexOn);
    EXPECT_EQ((m()->bookletFlags & 1u) != 0, c.bookletOn);
    // The box can be used exactly when duplex is possible and booklet is off after the update. An
    // on bit without its possible bit does not survive: 0x1 ends with duplex off and greyed.
    EXPECT_EQ(Enabled(kDuplex), c.enabled);
    EXPECT_EQ(Checked(kDuplex), c.duplexOn);
  }
}

// A default print mode counts against the current one unless the print-mode rules would clear
// it (toner saving on a colour printer of the older kind needs black and white).
TEST_F(BasicTest, DefaultsComparisonTakesThePrintModeRule) {
  pd.hasSpooler = true;
  pd.spooler = qv::testing::MakeDefaultDevMode();
  m()->colorMode = 2;
  Open();
  DEVMODEW* stored = pd.spooler.get();
  // The copy is limited to the smaller of the two blocks, each counted as public part plus driver
  // extra, so it neither reads past the source nor writes past the target.
  std::memcpy(stored, dm(), std::min<size_t>(dm()->dmSize + dm()->dmDriverExtra, stored->dmSize + stored->dmDriverExtra));
  auto* d = reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.FindPrivateDataW(stored, PRIVATE_DATA_ID_MAIN, 0));
  ASSERT_NE(d, nullptr);
  // Both sides must start equal; otherwise a false answer in the table could come from some other
  // setting.
  ASSERT_TRUE(page->IsAtDefaults());
  const struct {
    WORD defaultColorMode;
    bool atDefaults;
    const char* why;
  } cases[] = {
      {2, false, "LeanTone in black and white is a default of its own"},
      {0, true, "LeanTone in colour is cleared by the rules: no difference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The print mode is the four-bit field at bits 20 to 23. The stored default gets mode 1 and
    // the current settings get 0, while the colour mode is the same on both sides, so the print
    // mode is the only difference left to judge.
    d->flags = (d->flags & ~(0xFu << 20)) | (1u << 20);
    d->colorMode = c.defaultColorMode;
    m()->colorMode = c.defaultColorMode;
    m()->flags &= ~(0xFu << 20);
    EXPECT_EQ(page->IsAtDefaults(), c.atDefaults);
  }
}

// The manual-duplex box's long label is widened by language; the box stays inside the page
// and its label whole.
TEST_F(BasicTest, ManualDuplexBoxStaysInsideThePage) {
  // These are the Windows language identifiers for English, German, French, Italian and Spanish.
  // The language is set before the page opens, as the label's text and the box's width depend on
  // it.
  for (const WORD language : {WORD(0x0409), WORD(0x0407), WORD(0x040C), WORD(0x0410), WORD(0x0C0A)}) {
    SCOPED_TRACE(language);
    Use(BasicModel({.extra = {{"ManualDuplexSupport", 1}, {"DuplexStandard", 1}}}));
    pd.userLanguage = language;
    Open();
    SIZE size{};
    page->GetPageSize(&size);
    RECT box{};
    ASSERT_TRUE(DialogUtil::GetControlRect(Page(), kDuplex, &box));
    EXPECT_LE(box.right, size.cx);
    // The search returns the controls whose text does not fit. Only the duplex box fails this
    // test; a cut text elsewhere on the page is passed over.
    for (const qv::platform::ui::CutText& t : qv::platform::ui::FindCutTexts(Page())) {
      EXPECT_NE(t.id, kDuplex) << "the label needs " << t.needed.cx << "x" << t.needed.cy << ", has " << t.room.cx
                               << "x" << t.room.cy;
    }
    page.reset();
  }
}

TEST_F(BasicTest, RestoreDefaultReturnsToTheStoredSettings) {
  pd.hasSpooler = true;
  pd.spooler = qv::testing::MakeDefaultDevMode();
  {
    // The stored default is what the printer data holds now.
    DEVMODEW* stored = pd.spooler.get();
    // The fresh DEVMODE only supplies the memory. Its contents are replaced by the current
    // settings, so the page opens with nothing to reset.
    std::memcpy(stored, dm(), std::min<size_t>(dm()->dmSize + dm()->dmDriverExtra, stored->dmSize + stored->dmDriverExtra));
  }
  Open();
  EXPECT_TRUE(page->IsAtDefaults());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kReset)));
  // Three kinds of setting move away from the defaults: the public orientation, the number of
  // copies and the private output bin. One click on Reset has to bring all of them back.
  Click(Page(), kLandscape);
  Type(Page(), u"3");
  Choose(kDestination, u"Finisher");
  EXPECT_FALSE(page->IsAtDefaults());
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kReset)));
  Click(Page(), kReset);
  EXPECT_TRUE(page->IsAtDefaults());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kReset)));
  EXPECT_EQ(dm()->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(page->Copies(), 1);
  EXPECT_EQ(m()->outputBinIndex, 0);
}

// Reset takes back what the other tabs and the print-mode rules changed along with the page:
// the separation that forced collation, the poster that printing on both sides ends, and the
// quality mode that goes with the print mode. Leaving the page and coming back keeps it
// disabled.
TEST_F(BasicTest, RestoreDefaultTakesBackTheSettingsThatGoWithThePage) {
  Use(BasicModel(), constrainttest::SetupBlock(SETUP_OPTION_DUPLEX));
  MAIN_PRIVATE_DATA* s = m();
  s->flags &= ~((1u << 6) | (1u << 7) | (0xFu << 20));  // collate off, no separation, no print mode
  s->duplexFlags = 0x9;                                   // both sides on the long edge
  s->duplexBinding = 2;
  s->defaultResolutionSelector = 2;
  s->colorMode = 2;
  pd.hasSpooler = true;
  pd.spooler = qv::testing::MakeDefaultDevMode();
  // The snapshot must be taken here, after the defaults are set and before the changes below.
  // Taken later, it would hold the changed values and Reset would have nothing to take back.
  std::memcpy(pd.spooler.get(), dm(), std::min<size_t>(dm()->dmSize + dm()->dmDriverExtra,
                                                       pd.spooler->dmSize + pd.spooler->dmDriverExtra));
  // Now away from the defaults: rotation separation with collate, one side, LeanTone at
  // quality mode 0, a 2 x 2 poster, the print preview (the last two force collation too).
  s->flags |= (1u << 6) | (1u << 7) | (1u << 20);
  s->printPreview = 1;
  s->printModeByte = 1;
  s->duplexFlags = 0x8;
  s->defaultResolutionSelector = 0;
  auto* poster = reinterpret_cast<BYTE*>(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  ASSERT_NE(poster, nullptr);
  // The poster block has the tiles at byte 28 and the overlap at byte 296, and bit 28 of the flags
  // goes with it. All three are set, as duplex has to clear each of them.
  const DWORD tiles = 0x00020002, overlap = 500;
  std::memcpy(poster + 28, &tiles, 4);
  std::memcpy(poster + 296, &overlap, 4);
  s->flags |= 1u << 28;
  Open();
  ASSERT_FALSE(page->IsAtDefaults());
  Click(Page(), kReset);
  EXPECT_FALSE(s->flags & (1u << 6)) << "the separation that forced collation";
  EXPECT_FALSE(s->flags & (1u << 7)) << "collate";
  EXPECT_EQ((s->flags >> 20) & 0xFu, 0u) << "the print mode";
  EXPECT_EQ(s->printModeByte, 0);
  // The snapshot holds 2, yet the restored value is 3, because the print-mode rule runs on what
  // Reset brings back. The page must still count as being at its defaults further down.
  EXPECT_EQ(s->defaultResolutionSelector, 3u) << "quality mode 2 without a print mode becomes 3";
  // The stored duplex word is 0x9, so Reset turns duplex on again. That, and not a stored poster
  // value, is why the poster checks below expect a single tile.
  EXPECT_EQ(s->duplexFlags & 0x1u, 1u);
  DWORD now = 0;
  std::memcpy(&now, poster + 28, 4);
  EXPECT_EQ(now, 0x00010001u) << "printing on both sides ends the poster";
  std::memcpy(&now, poster + 296, 4);
  EXPECT_EQ(now, 0u) << "and its overlap";
  EXPECT_FALSE(s->flags & (1u << 28));
  EXPECT_EQ(s->printPreview, 0);
  EXPECT_TRUE(page->IsAtDefaults());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kReset)));
  // Activation works the controls out anew, so a setting that Reset had missed or that a rule
  // changes on the way would enable the button again.
  page->OnKillActive();
  page->OnSetActive();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kReset))) << "shown again at the defaults";
}

// ---- colour and LeanTone ----

TEST_F(BasicTest, LeanToneByModel) {
  // Toner saving on a colour printer goes with black and white, and the newer kind with the
  // printer classes that carry it (VPDL here).
  const struct {
    bool newLeanTone;
    BYTE pdl;
    // Both are values of the four-bit print mode: the one the job starts with and the one a click
    // on LeanTone must give. A start value of 3 puts 0x300000 into the flags.
    DWORD before, on;
    const char* why;
  } cases[] = {
      {false, 0, 0, 1, "LeanTone is print mode 1"},
      {true, 3, 0, 3, "the newer LeanTone is mode 3"},
      {false, 0, 3, 1, "a mode of the newer kind becomes 1 on an older model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ModelOptions o;
    if (c.newLeanTone) o.extra.push_back({"NewLeanTone", 1});
    Use(BasicModel(o), constrainttest::SetupBlock(0, c.pdl));
    // Black and white comes first because, on a colour printer of the older kind, the rules would
    // clear the print mode in colour and the clicks would leave nothing to check.
    m()->colorMode = 2;
    m()->flags = (m()->flags & ~(0xFu << 20)) | (c.before << 20);
    Open();
    // With mode 3 at the start the box is already ticked. The first click goes to 0 and the next
    // one chooses the mode that fits this model, which turns 3 into 1.
    if (c.before != 0) Click(Page(), kLeanTone);  // on at the start: off first
    Click(Page(), kLeanTone);
    EXPECT_EQ((m()->flags >> 20) & 0xFu, c.on);
    // The mode is held twice, in the flags and in a byte of its own, and both have to change
    // together when it goes on and when it goes off.
    EXPECT_EQ(m()->printModeByte, c.on);
    EXPECT_EQ(IsDlgButtonChecked(Page(), kLeanTone), BST_CHECKED);
    Click(Page(), kLeanTone);
    EXPECT_EQ((m()->flags >> 20) & 0xFu, 0u);
    EXPECT_EQ(m()->printModeByte, 0);
    page.reset();
  }
}

// On a colour printer of the older kind toner saving goes with black and white only: the box
// is not offered in colour (a tick there would be cleared by the print-mode rules, the job
// printing without it), and switching to colour unticks it and clears the mode.
TEST_F(BasicTest, LeanToneOfferedOnlyWhereTheJobKeepsIt) {
  Open();
  ASSERT_EQ(m()->colorMode & 7u, 0u);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kLeanTone))) << "colour: not offered";
  EXPECT_EQ(IsDlgButtonChecked(Page(), kLeanTone), BST_UNCHECKED);
  Click(Page(), kBlackWhite);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kLeanTone))) << "black and white: offered";
  Click(Page(), kLeanTone);
  EXPECT_EQ(IsDlgButtonChecked(Page(), kLeanTone), BST_CHECKED);
  EXPECT_EQ((m()->flags >> 20) & 0xFu, 1u);
  EXPECT_EQ(m()->printModeByte, 1);
  // The click on Color has to do three things: take the tick away, grey the box, and clear both
  // copies of the mode. If only the box changed, the job would keep a mode that the page no longer
  // shows.
  Click(Page(), kColor);
  EXPECT_EQ(IsDlgButtonChecked(Page(), kLeanTone), BST_UNCHECKED) << "the box shows what the job has";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kLeanTone)));
  EXPECT_EQ((m()->flags >> 20) & 0xFu, 0u);
  EXPECT_EQ(m()->printModeByte, 0);
  page.reset();
  // A colour printer that may save toner in colour offers it in colour too.
  Use(BasicModel({.extra = {{"ColorLeantone_OnOff", 1}}}));
  Open();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kLeanTone)));
  Click(Page(), kLeanTone);
  EXPECT_EQ((m()->flags >> 20) & 0xFu, 1u);
  EXPECT_EQ(IsDlgButtonChecked(Page(), kLeanTone), BST_CHECKED);
}

// Reset brings the print mode back and the box with it; a printer that has no stored settings
// yet offers no Reset, as there is nothing it could bring back.
TEST_F(BasicTest, RestoreDefaultShowsThePrintModeItRestores) {
  m()->colorMode = 2;
  // Black and white is set before the defaults are stored and so belongs to them. LeanTone is then
  // the only difference, and Reset leaves the colour mode in which it can be chosen.
  StoreDefaults();
  Open();
  Click(Page(), kLeanTone);
  ASSERT_EQ(IsDlgButtonChecked(Page(), kLeanTone), BST_CHECKED);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kReset)));
  Click(Page(), kReset);
  EXPECT_EQ((m()->flags >> 20) & 0xFu, 0u);
  EXPECT_EQ(IsDlgButtonChecked(Page(), kLeanTone), BST_UNCHECKED) << "the box follows the restored mode";
  EXPECT_TRUE(page->IsAtDefaults());
  page.reset();

  pd.hasSpooler = false;
  Open();
  Click(Page(), kLandscape);
  Click(Page(), kLeanTone);
  // This shows that the page really has a change, so the greyed Reset below comes from the absent
  // stored settings and not from equal ones.
  EXPECT_EQ(dm()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kReset))) << "no stored settings: nothing to reset to";
}

TEST_F(BasicTest, ColourModeShownAndChosen) {
  m()->colorMode = 1;
  // Mode 1 is stored as the default, so opening the page leaves no difference, and the later click
  // on black and white is what enables Reset.
  StoreDefaults();
  Open();
  EXPECT_EQ(IsDlgButtonChecked(Page(), kColor), BST_CHECKED) << "an unknown mode on a colour printer shows Color";
  EXPECT_EQ(m()->colorMode, 1) << "and stays";
  EXPECT_EQ(page->ColorPictureId(), 50108);
  // Showing Color for mode 1 only ticks the button. The stored value is replaced when the user
  // chooses, here by 2 in the low three bits.
  Click(Page(), kBlackWhite);
  EXPECT_EQ(m()->colorMode & 7u, 2u);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kReset)));
}

// Black and white ends an ICM colour correction (back to Automatic, monitor simulation off)
// when the page shows it; the colour-adjustment mode and channel are another word and stay as
// they are.
TEST_F(BasicTest, BlackAndWhiteEndsTheIcmCorrectionOnly) {
  MAIN_PRIVATE_DATA* s = m();
  const DWORD adjustment = 0x3 | (2u << 2);  // HSL, the yellow channel
  s->colorCorrection = 0x8;                  // ICM
  s->colorAdjustOptions = 0x1;
  s->colorAdjustment = adjustment;
  Open();
  Click(Page(), kBlackWhite);
  // Leaving the page and coming back makes it show the black and white job, and this is when the
  // correction goes from 0x8 to 0x1. The adjustment word is 0x3 plus 2 shifted by 2, or 0xB, and
  // must come through whole.
  page->OnKillActive();
  page->OnSetActive();
  EXPECT_EQ(s->colorCorrection & 0xFu, 0x1u) << "Automatic";
  EXPECT_EQ(s->colorAdjustOptions & 1u, 0u);
  EXPECT_EQ(s->colorAdjustment, adjustment) << "the colour adjustment is untouched";
}

// ---- the settings lock ----

struct LockFixture {
  static PRINTER_SETUP_BLOCK BlackAndWhiteLock() {
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock(SETUP_OPTION_DUPLEX);
    // Together the three bits are 0x104080, and bit 14 is the duplex lock used above. The
    // unlocking tests look at these same bits, so a change here has to be carried into their
    // masks.
    s.lockFlags = (1u << 7) | (1u << 14) | (1u << 20);
    s.guiLock = 0x5;
    return s;
  }
};

TEST_F(BasicTest, BlackAndWhiteLockUntilTheRightPassword) {
  Use(BasicModel(), LockFixture::BlackAndWhiteLock());
  // The locks are put into the store before the page opens. The end of the test compares the store
  // with the block on screen, and the two differ once the password has been accepted.
  ASSERT_TRUE(pd.SavePrinterSetup());
  StorePassword(pd, "admin");
  Open();
  EXPECT_EQ(m()->colorMode & 7u, 2u);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kColor)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kBlackWhite)));
  EXPECT_EQ(page->ColorPictureId(), 50111);
  ASSERT_NE(page->LockButton(), nullptr) << "a stored password and a lock on a colour printer";

  int asked = 0;
  // The function stands in for the modal dialog: it fills in the typed text and answers true for
  // OK. The counter shows that one click asks once.
  page->runUnlockDialog = [&](CControlSetBasic&, fsmain::PasswordText* typed) {
    ++asked;
    std::strcpy(typed->text, "admin");
    return true;
  };
  Click(Page(), kLockButton);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(page->LockButton(), nullptr) << "the button goes once the lock is open";
  // Unlocking clears the three bits in the working setup block only. The guiLock value stays and
  // unlocked is set in the job's data, which together tell an opened lock from one that was never
  // there.
  EXPECT_EQ(setup()->lockFlags & ((1u << 7) | (1u << 14) | (1u << 20)), 0u) << "open on screen";
  EXPECT_EQ(DWORD{setup()->guiLock}, 0x5u) << "the administrator's choices stay";
  EXPECT_EQ(m()->unlocked, 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kColor)));
  Click(Page(), kColor);
  EXPECT_EQ(page->ColorPictureId(), 50109);

  // The sheet saves its setup block: the store keeps the locks.
  ASSERT_TRUE(qv::tabs::SaveSetupFromUi(&pd));
  PRINTER_SETUP_BLOCK stored{};
  std::memcpy(&stored, pd.values()["Setup"].data.data(), sizeof stored);
  EXPECT_EQ(DWORD{stored.lockFlags} & ((1u << 7) | (1u << 14) | (1u << 20)), (1u << 7) | (1u << 14) | (1u << 20));
}

TEST_F(BasicTest, WrongPasswordWarnsOnceAndCancelSaysNothing) {
  Use(BasicModel(), LockFixture::BlackAndWhiteLock());
  StorePassword(pd, "admin");
  Open();
  ASSERT_NE(page->LockButton(), nullptr);
  // The recorded boxes are cleared first, so the count of one below belongs to this attempt alone.
  qv::platform::ClearShownMessageBoxes();
  page->runUnlockDialog = [](CControlSetBasic&, fsmain::PasswordText* typed) {
    std::strcpy(typed->text, "guess");
    return true;
  };
  EXPECT_FALSE(page->OnUnlockButton(page->LockButton()));
  auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, pd.texts[3424]);
  EXPECT_EQ(boxes[0].caption, pd.texts[8957]);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(setup()->lockFlags & (1u << 20), 1u << 20) << "the locks stay";
  // The right password is in the text, but the dialog answers false. The answer decides before the
  // text is looked at, so there is neither an unlock nor a warning.
  page->runUnlockDialog = [](CControlSetBasic&, fsmain::PasswordText* typed) {
    std::strcpy(typed->text, "admin");
    return false;
  };
  qv::platform::ClearShownMessageBoxes();
  EXPECT_FALSE(page->OnUnlockButton(page->LockButton()));
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty()) << "a cancelled dialog says nothing";
  EXPECT_FALSE(page->OnUnlockButton(GetDlgItem(Page(), kReset))) << "only the lock button unlocks";
}

TEST_F(BasicTest, LegacyPlainPasswordUnlocksOnceAndIsStoredProtected) {
  Use(BasicModel(), LockFixture::BlackAndWhiteLock());
  const char plain[] = "old-admin";
  // The old form is the bare text with its terminator, 10 bytes here, where the protected form has
  // 32. The first successful check replaces the one with the other.
  pd.SetPrinterRegData("IDTPassword", REG_BINARY, plain, sizeof plain);
  fsmain::PasswordText typed;
  std::strcpy(typed.text, "old-admin");
  EXPECT_TRUE(fsmain::HasSettingsPassword(&pd));
  EXPECT_EQ(fsmain::CheckSettingsPassword(&pd, &typed), fsmain::UnlockResult::kUnlocked);
  EXPECT_EQ(typed.text[0], 0) << "the typed text is wiped";
  const std::vector<BYTE> stored = StoredPasswordBytes(pd);
  ASSERT_EQ(stored.size(), 32u) << "stored again in the protected form";
  EXPECT_TRUE(PasswordCipher::IsSet(stored.data(), 32));
  EXPECT_EQ(std::string(stored.begin(), stored.end()).find("old-admin"), std::string::npos);
  // The text has to be typed in again before each check, because the check wipes it. This second
  // pass compares against the protected form and no longer against the plain one.
  std::strcpy(typed.text, "old-admin");
  EXPECT_EQ(fsmain::CheckSettingsPassword(&pd, &typed), fsmain::UnlockResult::kUnlocked) << "and it still opens";
  // One letter short must be refused: the whole password has to match, not just its beginning.
  std::strcpy(typed.text, "old-admi");
  EXPECT_EQ(fsmain::CheckSettingsPassword(&pd, &typed), fsmain::UnlockResult::kWrong);
  // With the value gone the answer is kNoPassword and not kWrong, even though the typed text is
  // empty and there is nothing to compare it with.
  pd.values().erase("IDTPassword");
  std::strcpy(typed.text, "");
  EXPECT_EQ(fsmain::CheckSettingsPassword(&pd, &typed), fsmain::UnlockResult::kNoPassword);
}

TEST_F(BasicTest, LockButtonFontAndPlace) {
  const struct {
    WORD language;
    BYTE document;
    BYTE charset;
    int points;
    const char16_t* face;
    int fromBottom;
    int widths;  // how many button widths (plus 10 each) from the right edge
  } cases[] = {
      {0x0409, 1, DEFAULT_CHARSET, 8, u"Segoe UI", 33, 2},
      {0x0409, 0, DEFAULT_CHARSET, 8, u"Segoe UI", 33, 1},
      {0x0411, 1, SHIFTJIS_CHARSET, 9, u"Ms UI Gothic", 29, 2},
      {0x0412, 1, HANGUL_CHARSET, 9, u"Gulim", 33, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    PRINTER_SETUP_BLOCK s = LockFixture::BlackAndWhiteLock();
    s.guiLock = 0x2;  // the button is offered outside document mode too
    Use(BasicModel(), s);
    StorePassword(pd, "admin");
    host.document = c.document;
    pd.userLanguage = c.language;
    Make();
    // The document state has to reach the page between Make and ShowPage, because showing the page
    // creates the lock button and chooses its place.
    page->SetStateFlag(c.document);
    ASSERT_TRUE(page->ShowPage(host.sheet));
    ASSERT_NE(page->LockButton(), nullptr);
    EXPECT_EQ(page->LockFont().charset, c.charset);
    EXPECT_EQ(page->LockFont().points, c.points);
    EXPECT_EQ(std::u16string(page->LockFont().face), c.face);
    SIZE size{};
    page->GetPageSize(&size);
    RECT reset{};
    DialogUtil::GetControlRect(Page(), kReset, &reset);
    EXPECT_EQ(page->LockButtonPlace().y, size.cy - c.fromBottom);
    // The Reset button's width is the unit. If it were 50 wide, two widths would put the lock
    // button (50 + 10) * 2 = 120 from the right edge, and one width would put it 60 from it.
    EXPECT_EQ(page->LockButtonPlace().x, size.cx - (reset.right - reset.left + 10) * c.widths);
    page.reset();
  }
  host.document = 1;
}

TEST_F(BasicTest, PicturesShowWhereTheTemplatePlacesThem) {
  Open();
  for (int id : {kPaperPicture, kOrientationPicture, kCopiesPicture, kDuplexPicture, kColorPicture}) {
    // An area that was never painted has a single colour, so more than one shows that a picture
    // was drawn there. Which picture it is stays unchecked.
    EXPECT_GT(tabstest::ColoursShown(Item(id)), 1u) << "picture " << id;
  }
}

}  // namespace
}  // namespace basictest
