// Paper, layout and output settings against the colour demo model (qw7655c.mds: nine paper
// sizes, A4 first; media types plain 1 and transparency 2; bins 0 centre tray, 1 finisher main
// tray with staple, offset and punch, 2 finisher top tray with a mailbox; booklet support; no
// RotateCollate). The setup block is older than 263, so every bin counts as installed.
#include "settings_fixture.h"

namespace settingstest {
namespace {

constexpr DWORD R = JWPD_ERROR_OUT_OF_RANGE;  // a value the setter refuses
constexpr DWORD A = JWPD_ERROR_NOT_AVAILABLE;  // not possible in the current state
// With all bits set this reads as -1 in a signed type, so a check of the upper bound alone would
// let it pass, and a 16-bit field would cut it to 0xFFFF.
constexpr DWORD kMinusOne = 0xFFFFFFFFu;

// Where a refused value could still leave a trace, a get of the same id follows. Source 0x10000
// would become 0 in 16 bits, so reading 15 again shows that nothing was stored.
TEST_F(SettingsTest, PaperTable) {
  // A row holds the call ('S' sets, 'G' gets), the setting id, the input DWORDs, the expected
  // result, error code and output, and the reason. Rows build on each other: a get expects what
  // the sets above it left, so a row cannot be moved alone. A free size is given as length, then
  // width: 2970, 2100 is 297 mm by 210 mm.
  Run({
      {'S', 1, {9}, TRUE, 0, {}, "A4 is a model size"},
      {'G', 1, {}, TRUE, 0, {9}, "read back"},
      {'S', 1, {256, 0, 100}, FALSE, R, {}, "a free size needs a length"},
      {'S', 1, {256, 2970, 2100}, TRUE, 0, {}, "free size in tenths of a millimetre"},
      {'G', 1, {}, TRUE, 0, {256, 2970, 2100}, "length and width come back only for 256"},
      {'S', 1, {296}, FALSE, R, {}, "no custom sizes on this printer"},
      {'S', 1, {150}, FALSE, R, {}, "150 is no paper of the model"},
      {'S', 1, {0}, FALSE, R, {}, "nor is 0"},
      {'G', 1, {}, TRUE, 0, {256, 2970, 2100}, "a refused paper changes nothing"},
      {'S', 2, {5}, TRUE, 0, {}, "print on Legal"},
      {'G', 2, {}, TRUE, 0, {5}, "print size read back as its paper value"},
      {'S', 2, {0}, TRUE, 0, {}, "print at paper size"},
      {'G', 2, {}, TRUE, 0, {0}, "0 is paper size"},
      {'S', 2, {999}, FALSE, R, {}, "no such paper"},
      {'S', 3, {0}, FALSE, R, {}, "copies start at 1"},
      {'S', 3, {1000}, FALSE, R, {}, "copies end at 999"},
      {'S', 3, {999}, TRUE, 0, {}, "upper bound"},
      {'G', 3, {}, TRUE, 0, {999}, "read back"},
      {'S', 4, {3}, FALSE, R, {}, "1 portrait or 2 landscape"},
      {'S', 4, {2}, TRUE, 0, {}, "landscape"},
      {'G', 4, {}, TRUE, 0, {2}, "read back"},
      {'S', 5, {7}, TRUE, 0, {}, "any non-zero flag is on"},
      {'G', 5, {}, TRUE, 0, {1}, "flags come back as 1"},
      {'S', 6, {15}, TRUE, 0, {}, "default source is not checked"},
      {'G', 6, {}, TRUE, 0, {15}, "read back"},
      {'S', 6, {0x10000}, FALSE, R, {}, "a source wider than the DEVMODE's field"},
      {'G', 6, {}, TRUE, 0, {15}, "is not stored cut"},
      {'S', 7, {4}, FALSE, R, {}, "no MEDIA_TYPE with value 4"},
      {'S', 7, {2}, TRUE, 0, {}, "transparency"},
      {'G', 7, {}, TRUE, 0, {2}, "read back"},
  });
}

// Cover flags 0x11 are bits 0 and 4 without bit 1, so the back cover that bit 4 needs is missing;
// 0x13 adds bit 1 and passes. The oversized source values are the first that no longer fit: 0x8000
// for 15 bits, 0x4000 for 14.
TEST_F(SettingsTest, CoversInsertsAndTransparencies) {
  // Inserts take two 16-bit page numbers per DWORD and a zero ends the list, so W2(2, 3), W2(3, 0)
  // reads as 2, 3, 3, end. The source value sits in DWORD 7, hence the run of zeros before it. Id
  // 10 depends on the media type of id 7: after the change to type 1 even its off value gives A.
  Run({
      {'S', 8, {0x11, 0, 3}, FALSE, R, {}, "flag bit 4 needs a back cover or a booklet"},
      {'S', 8, {0x13, 0, 3}, TRUE, 0, {}, "front and back cover from source value 3"},
      {'G', 8, {}, TRUE, 0, {0x13, 0, 3}, "read back"},
      {'S', 8, {1, 2, 0}, FALSE, R, {}, "source kinds are 0 and 1"},
      {'S', 8, {0x13, 0, 0x8000}, FALSE, R, {}, "a source value wider than 15 bits"},
      {'G', 8, {}, TRUE, 0, {0x13, 0, 3}, "is not stored cut"},
      {'S', 9, {1, W2(2, 3), W2(3, 0)}, FALSE, R, {}, "page 3 twice"},
      {'S', 9, {1, W2(1, 0)}, FALSE, R, {}, "pages start at 2"},
      {'S', 9, {1, W2(0, 4)}, FALSE, R, {}, "a page after the end of the list"},
      {'S', 9, {1}, FALSE, R, {}, "at least one page"},
      {'S', 9, {1, W2(2, 255), 0, 0, 0, 0, 0, 5}, TRUE, 0, {}, "pages 2 and 255, source kind 0 value 5"},
      {'G', 9, {}, TRUE, 0, {1, W2(2, 255), 0, 0, 0, 0, 0, 5}, "read back"},
      {'S', 9, {1, W2(2, 0), 0, 0, 0, 0, 0, 0x4000}, FALSE, R, {}, "kind 0's value fits 14 bits"},
      {'G', 9, {}, TRUE, 0, {1, W2(2, 255), 0, 0, 0, 0, 0, 5}, "refused, nothing changed"},
      {'S', 9, {0}, TRUE, 0, {}, "switching off needs no pages"},
      {'S', 7, {2}, TRUE, 0, {}, "transparencies"},
      {'S', 10, {1, 0, 2}, FALSE, R, {}, "kind 0 refuses value 2"},
      {'S', 10, {1, 1, 4}, TRUE, 0, {}, "interleave from source kind 1"},
      {'G', 10, {}, TRUE, 0, {1, 1, 4}, "read back"},
      {'S', 7, {1}, TRUE, 0, {}, "plain paper"},
      {'S', 10, {0}, FALSE, A, {}, "interleaving needs transparencies, also to switch it off"},
  });
}

// Booklet, pages per sheet and gutter act on each other, so the row order matters. Switching the
// booklet off does not bring back the 6 up set earlier but leaves 1, and the gutter is accepted
// only after that row.
TEST_F(SettingsTest, LayoutTable) {
  // Print format 0x10007 cut to 16 bits would be 7, the format already stored. The 4 x 4 in the
  // same row is what would give a wrong store away in the following get.
  Run({
      {'S', 20, {3}, FALSE, R, {}, "3 pages per sheet is not offered"},
      {'S', 20, {6, 1, 2}, TRUE, 0, {}, "6 up with border"},
      {'G', 20, {}, TRUE, 0, {6, 1, 2}, "read back"},
      {'S', 20, {4, 0, 13}, FALSE, R, {}, "page orders are 0 to 12"},
      {'S', 20, {4, 0, kMinusOne}, FALSE, R, {}, "not cut to 16 bits either"},
      {'G', 20, {}, TRUE, 0, {6, 1, 2}, "refused orders change nothing"},
      {'S', 21, {19}, FALSE, R, {}, "scaling from 20"},
      {'S', 21, {501}, FALSE, R, {}, "scaling to 500"},
      {'S', 21, {150}, TRUE, 0, {}, "in range"},
      {'G', 21, {}, TRUE, 0, {150}, "read back from the factor"},
      {'S', 22, {4}, FALSE, R, {}, "duplex 1 to 3"},
      {'S', 22, {2}, TRUE, 0, {}, "long edge"},
      {'G', 22, {}, TRUE, 0, {2}, "read back"},
      {'S', 23, {0}, TRUE, 0, {}, "booklet off when none is on changes nothing"},
      {'S', 23, {3}, FALSE, R, {}, "booklet kinds are 1 and 2"},
      {'S', 23, {2}, TRUE, 0, {}, "the model supports booklets"},
      {'G', 23, {}, TRUE, 0, {2}, "read back"},
      {'S', 24, {Fl(0.1f), 0, 1}, FALSE, A, {}, "no gutter while a booklet is on"},
      {'S', 23, {0}, TRUE, 0, {}, "booklet off"},
      {'G', 20, {}, TRUE, 0, {1}, "booklet off leaves one page per sheet"},
      {'S', 24, {Fl(0.81f), 0, 1}, FALSE, R, {}, "gutter at most 0.80315"},
      {'S', 24, {Fl(0.5f), Fl(0.80315f), 1}, TRUE, 0, {}, "both at their bounds"},
      {'G', 24, {}, TRUE, 0, {Fl(0.5f), Fl(0.80315f), 1}, "read back"},
      {'S', 25, {W2(2, 3)}, FALSE, R, {}, "columns must equal rows"},
      {'S', 25, {W2(6, 6)}, FALSE, R, {}, "at most 5 x 5"},
      {'S', 25, {W2(5, 5), 3, 7, 10}, TRUE, 0, {}, "5 x 5 with both marks"},
      {'G', 25, {}, TRUE, 0, {W2(5, 5), 3, 7, 10}, "read back"},
      {'S', 25, {W2(4, 4), 0, 0x10007, 0}, FALSE, R, {}, "a print format wider than 16 bits"},
      {'G', 25, {}, TRUE, 0, {W2(5, 5), 3, 7, 10}, "is not stored cut"},
  });
  // Checked in the field itself, not through id 20: the 5 x 5 of id 25 has left the single page
  // per sheet alone.
  EXPECT_EQ(Dc()->Main()->pagesPerSheet, 1);
}

// The PDF module imposes no booklet: the setting is refused rather than stored unprinted.
class PdfSettingsTest : public SettingsTest {
 protected:
  BYTE PdlCode() override { return PDL_KIND_PDF; }
};

// Kinds 1 and 2 are both in range, so the expected code is A, not R: the language rules them out,
// not the value.
TEST_F(PdfSettingsTest, BookletIsNotOfferedForPdf) {
  Run({
      {'S', 23, {1}, FALSE, A, {}, "no booklet in PDF"},
      {'S', 23, {2}, FALSE, A, {}, "nor right to left"},
      {'G', 23, {}, TRUE, 0, {0}, "still off"},
      {'S', 23, {0}, TRUE, 0, {}, "switching it off is always possible"},
  });
}

// Covers, inserted sheets and backing sheets are fed by the PCL XL module alone: in the other
// languages they are refused, as the Publishing tab offers none there, and nothing is stored.
class PublishingLanguageTest : public SettingsTest, public testing::WithParamInterface<BYTE> {
 protected:
  // The value comes from the list in INSTANTIATE_TEST_SUITE_P, so the whole table runs once per
  // language.
  BYTE PdlCode() override { return GetParam(); }
};

// The refused inputs are ones that CoversInsertsAndTransparencies sees accepted, so only the
// language can be the cause here.
TEST_P(PublishingLanguageTest, CoversInsertsAndInterleavingAreRefused) {
  // Media type 2 is set before id 10 because plain paper gives the same code A there; without that
  // row the refusal would prove nothing about the language.
  Run({
      {'S', 8, {0x13, 0, 3}, FALSE, A, {}, "no covers"},
      {'G', 8, {}, TRUE, 0, {0}, "covers still off"},
      {'S', 9, {1, W2(2, 255), 0, 0, 0, 0, 0, 5}, FALSE, A, {}, "no page inserts"},
      {'G', 9, {}, TRUE, 0, {0}, "inserts still off"},
      {'S', 7, {2}, TRUE, 0, {}, "transparencies"},
      {'S', 10, {1, 1, 4}, FALSE, A, {}, "no interleaving"},
      {'G', 10, {}, TRUE, 0, {0}, "interleaving still off"},
      {'S', 8, {0}, TRUE, 0, {}, "switching covers off is always possible"},
      {'S', 9, {0}, TRUE, 0, {}, "and inserts"},
  });
}

// A language added here must refuse covers, inserts and interleaving alike, and still accept the
// off values of ids 8 and 9.
INSTANTIATE_TEST_SUITE_P(Pcl5AndPdf, PublishingLanguageTest,
                         testing::Values(PDL_KIND_PCL5C, PDL_KIND_PCL5E, PDL_KIND_PDF));

// Bit 8 of layoutFlags follows the page count: 6 sets it, 4 clears it.
TEST_F(SettingsTest, NupOfSixRotatesTheSheet) {
  ASSERT_NE(Dc(), nullptr);
  DWORD b[3] = {6, 0, 0};
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_NUP, b));
  EXPECT_EQ(Dc()->Main()->layoutFlags & 8u, 8u);
  // The same handle is used again on purpose: the second call has to remove the bit that the first
  // one set, not merely leave it unset.
  b[0] = 4;
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_NUP, b));
  EXPECT_EQ(Dc()->Main()->layoutFlags & 8u, 0u);
}

// The first DWORD holds the two tile counts in its 16-bit halves: 0x20002 is 2 x 2 and 0x10001 is
// 1 x 1, a single tile that needs no enlarging.
TEST_F(SettingsTest, PosterLayoutRequestsPosterPrinting) {
  ASSERT_NE(Dc(), nullptr);
  // Without the request flag the job would replay the page per tile without enlarging it.
  DWORD b[4] = {0x20002, 0, 0, 0};
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_POSTER, b));
  EXPECT_EQ(Dc()->Main()->flags & MAIN_FLAG_POSTER, MAIN_FLAG_POSTER);
  // Going back to one tile must take the request flag away again, or it would outlive the poster.
  b[0] = 0x10001;
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_POSTER, b));
  EXPECT_EQ(Dc()->Main()->flags & MAIN_FLAG_POSTER, 0u);
  // The halves are 3 and 2, and unequal counts are refused. The flag is clear at this point, so a
  // setter that raised it before checking the counts would be caught.
  b[0] = 0x30002;  // refused: the flag stays as it was
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_POSTER, b));
  EXPECT_EQ(Dc()->Main()->flags & MAIN_FLAG_POSTER, 0u);
}

// Choosing another bin resets the finishing choices, while choosing the current one keeps them.
// That is why bin 1 is set a second time before bin 2, with a get of the staple setting after
// each.
TEST_F(SettingsTest, OutputBinAndFinishingTable) {
  // Ids 63 and 66 number the separations differently: 1 in id 63 reads back as 2 in id 66, where 1
  // means offset. Ids 60 and 61 differ as well: 60 takes the bin number, 61 the bin's value, so
  // value 2 is bin number 1. The caps at the end are a sum of bits, 3 + 4 = 7.
  Run({
      {'S', 60, {kMinusOne}, FALSE, R, {}, "a negative bin number is refused before the setter"},
      {'S', 60, {1}, TRUE, 0, {}, "finisher main tray"},
      {'G', 60, {}, TRUE, 0, {1}, "read back"},
      {'S', 62, {1, 5}, FALSE, A, {}, "the finisher main tray has no mailbox"},
      {'S', 64, {1, 3}, TRUE, 0, {}, "the finisher staples"},
      {'G', 64, {}, TRUE, 0, {1, 3}, "read back"},
      {'S', 64, {1, 256}, FALSE, R, {}, "staple positions fit 8 bits"},
      {'S', 65, {1, 2}, TRUE, 0, {}, "the finisher punches"},
      {'G', 65, {}, TRUE, 0, {1, 2}, "read back"},
      {'S', 65, {1, 0x4000}, FALSE, R, {}, "punch kinds fit 14 bits"},
      {'G', 64, {}, TRUE, 0, {1, 3}, "refused, the staple stays"},
      {'G', 65, {}, TRUE, 0, {1, 2}, "and the punch"},
      {'S', 60, {1}, TRUE, 0, {}, "the bin already chosen"},
      {'G', 64, {}, TRUE, 0, {1, 3}, "keeps the staple choice"},
      {'S', 66, {1}, TRUE, 0, {}, "the finisher offsets"},
      {'G', 66, {}, TRUE, 0, {1}, "separation by offset"},
      {'S', 66, {2}, FALSE, 13, {}, "no RotateCollate: rotation is not available"},
      {'S', 66, {3}, FALSE, 8, {}, "separation 0 to 2"},
      {'S', 63, {1, 1, 0}, TRUE, 0, {}, "collate with separation 1 of this block"},
      {'G', 66, {}, TRUE, 0, {2}, "id 63's separation 1 is id 66's rotation"},
      {'G', 63, {}, TRUE, 0, {1, 1, 0}, "read back"},
      {'S', 63, {1, 3, 0}, FALSE, R, {}, "separation 0 to 2 here too"},
      {'S', 63, {0, 0x7FFFFFFF, 0}, FALSE, R, {}, "not taken as none"},
      {'G', 63, {}, TRUE, 0, {1, 1, 0}, "refused, nothing changed"},
      {'S', 60, {2}, TRUE, 0, {}, "the top tray"},
      {'G', 64, {}, TRUE, 0, {0}, "a new bin clears stapling"},
      {'G', 66, {}, TRUE, 0, {0}, "and separation"},
      {'S', 64, {1, 3}, FALSE, A, {}, "the top tray does not staple"},
      {'S', 62, {1, 5}, TRUE, 0, {}, "the top tray has a mailbox"},
      {'G', 62, {}, TRUE, 0, {1, 5}, "read back"},
      {'S', 62, {1, 0x1000}, FALSE, R, {}, "mailbox numbers fit 12 bits"},
      {'G', 62, {}, TRUE, 0, {1, 5}, "refused, the mailbox stays"},
      {'S', 61, {2}, TRUE, 0, {}, "bin chosen by its value 2"},
      {'G', 60, {}, TRUE, 0, {1}, "is bin number 1"},
      {'S', 60, {0}, TRUE, 0, {}, "centre tray, no finisher"},
      {'S', 66, {1}, FALSE, 13, {}, "no finisher, no offset"},
      {'G', 1000, {}, TRUE, 0, {7}, "device caps: colour (3) and booklet (4)"},
  });
}

// The first tray takes paper up to 297 x 420 mm here: Tabloid (431.8 mm long) cannot be fed.
class ShortTraySettingsTest : public SettingsTest {
  std::string ModelText() override {
    // Only the length limit changes, from 431.8 to 420 mm. The search text has to match the
    // model's line exactly, so a change of that line in the model must be repeated here.
    return EditModel(SettingsTest::ModelText(), "MaxPageSize=297, 431.8", "MaxPageSize=297, 420");
  }
};

// Setting the paper (id 1) also sets the print size (id 2). Tabloid is 11.8 mm too long, so id 2
// becomes 9, which is A4. A3 is exactly 297 x 420 mm, so the limit itself still fits and id 2
// returns to 0.
TEST_F(ShortTraySettingsTest, PaperTheFirstTrayCannotFeedPrintsOnA4) {
  Run({
      {'S', 1, {3}, TRUE, 0, {}, "Tabloid is accepted"},
      {'G', 2, {}, TRUE, 0, {9}, "and printed on A4"},
      {'S', 1, {8}, TRUE, 0, {}, "A3 fits"},
      {'G', 2, {}, TRUE, 0, {0}, "and prints at paper size"},
  });
}

}  // namespace
}  // namespace settingstest

namespace settingstest {
namespace {

// The demo model with separation by rotation: EnableRCSizeLower 1 and EnableRCSizeUpper 32 allow
// it for media index 0 (A4) and 21 only.
class RotateSettingsTest : public SettingsTest {
  // The masks hold one bit per media index: lower 1 is bit 0, index 0; upper 32 is bit 5, which
  // with 16 indexes in the lower mask gives 16 + 5 = 21.
  std::string ModelText() override { return EditModel(SettingsTest::ModelText(), "", "RotateCollate=1"); }
};

TEST_F(RotateSettingsTest, RotationNeedsStorageAnAllowedSizeAndBin) {
  ASSERT_NE(Dc(), nullptr);
  // Bin and print size are made right first, so that the missing disk is the only reason left for
  // code 13.
  Run({
      {'S', 60, {0}, TRUE, 0, {}, "centre tray: value 1, direction 1"},
      {'S', 2, {9}, TRUE, 0, {}, "print size A4, media index 0"},
      {'S', 66, {2}, FALSE, 13, {}, "no hard disk or RAM disk"},
  });
  // The option is set directly in the handle's setup block, with OR so that the other installed
  // options stay.
  Dc()->SetupBlock()->installedOptions |= SETUP_OPTION_HARDDISK;
  // The bin and A4 from the first table still apply. Each refusal breaks one condition only: A4 is
  // chosen again before the bin changes, otherwise Letter could be the cause of the last 13.
  Run({
      {'S', 66, {2}, TRUE, 0, {}, "with a hard disk"},
      {'G', 66, {}, TRUE, 0, {2}, "rotation"},
      {'S', 2, {1}, TRUE, 0, {}, "Letter, media index 1: not in the size masks"},
      {'S', 66, {2}, FALSE, 13, {}, "refused for this size"},
      {'S', 2, {9}, TRUE, 0, {}, "A4 again"},
      {'S', 60, {1}, TRUE, 0, {}, "finisher main tray: value 2, direction 2"},
      {'S', 66, {2}, FALSE, 13, {}, "not one of the bins that rotate"},
  });
}

}  // namespace
}  // namespace settingstest
