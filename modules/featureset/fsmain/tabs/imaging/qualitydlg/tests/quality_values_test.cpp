// The value rules of the quality and colour dialogs on their own: resolution choices, checks
// and pictures; toner-saving availability and pictures; the correction choice and the fields it
// moves; coordinate texts, presets and the pair limit; reproduction rows and ICM intents.
#include <gtest/gtest.h>

#include "QualityValues.h"

using namespace qv::quality;

// The speed flag counts only at 600 dpi, where it separates choice 1 from choice 2. With 1200 or
// 300 dpi a set flag makes the pair unknown, so {1200, 1} gives -1 and not 0.
TEST(QualityValuesTest, ResolutionChoiceOfTheEntry) {
  const struct {
    LONG dpi;
    BYTE fast;
    int choice;
  } cases[] = {{1200, 0, 0}, {600, 1, 1}, {600, 0, 2}, {300, 0, 3}, {1200, 1, -1}, {300, 1, -1}, {0, 0, -1}, {720, 0, -1}};
  // The BYTE is cast to int because a stream would print it as a character.
  for (const auto& c : cases) EXPECT_EQ(ChoiceOf(c.dpi, c.fast), c.choice) << c.dpi << " fast " << int(c.fast);
}

TEST(QualityValuesTest, OfferedMaskAndRows) {
  const WORD twoCodes[] = {0, 2};
  // Each code sets the bit of its own number: codes 0 and 2 give 1 + 4 = 5.
  EXPECT_EQ(OfferedMask(twoCodes, 2), 5);
  const WORD withStrangers[] = {3, 9, 0xFFFF, 1};
  // Codes 3 and 1 give 8 + 2 = 10. The codes 9 and 0xFFFF add no bit and do not end the scan,
  // since the 1 after them still counts.
  EXPECT_EQ(OfferedMask(withStrangers, 4), 10);
  EXPECT_EQ(OfferedMask(nullptr, 4), 0);
  EXPECT_EQ(OfferedMask(twoCodes, -3), 0);
  const struct {
    WORD mask;
    int rows;
    bool single;
  } rows[] = {{0, 0, false}, {1, 1, true}, {8, 1, true}, {5, 2, false}, {7, 3, false}, {15, 4, false}, {16, 0, false}};
  // The rows are the set bits among the lowest four. Mask 16 has its one bit above them, so it has
  // no rows and is not a single code either.
  for (const auto& r : rows) {
    EXPECT_EQ(RowsOf(r.mask), r.rows) << r.mask;
    EXPECT_EQ(IsSingleCode(r.mask), r.single) << r.mask;
  }
}

TEST(QualityValuesTest, CheckedChoiceByEnabledMask) {
  // For each mask the choice checked for the current choices 0-3.
  const struct {
    // Each table row is indexed by the current choice. An offered choice stays; one that is not
    // offered falls back to 2 if the mask offers 2 beside another code, and otherwise gives -1.
    // With mask 5 (codes 0 and 2) choice 3 becomes 2, with mask 9 (codes 0 and 3) choice 1 becomes
    // -1. Mask 4 offers 2 alone, and there the fallback does not apply.
    WORD mask;
    int checked[4];
  } cases[] = {
      {5, {0, 2, 2, 2}},   {6, {2, 1, 2, 2}},   {7, {0, 1, 2, 2}},     {12, {2, 2, 2, 3}}, {13, {0, 2, 2, 3}},
      {14, {2, 1, 2, 3}},  {15, {0, 1, 2, 3}},  {3, {0, 1, -1, -1}},   {9, {0, -1, -1, 3}}, {10, {-1, 1, -1, 3}},
      {11, {0, 1, -1, 3}}, {4, {-1, -1, 2, -1}}, {0, {-1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    for (int choice = 0; choice < 4; ++choice) EXPECT_EQ(CheckedChoice(c.mask, choice), c.checked[choice]) << c.mask << "/" << choice;
    // No current choice stays no choice, even where the mask has 2 to fall back to.
    EXPECT_EQ(CheckedChoice(c.mask, -1), -1) << c.mask;
  }
  // The buttons need at least two offered codes: 6 and 9 have two bits, 4 and 8 have one, and the
  // bit of 16 is not a code.
  EXPECT_TRUE(EnablesButtons(6));
  EXPECT_TRUE(EnablesButtons(9));
  EXPECT_FALSE(EnablesButtons(4));
  EXPECT_FALSE(EnablesButtons(8));
  EXPECT_FALSE(EnablesButtons(16));
}

TEST(QualityValuesTest, ResolutionPictures) {
  // In these rows the picture follows the place counted back from the last offered row: 1139 for
  // the last, then 1138, 169 and 2532. So choice 1 shows 169 under mask 15, 1138 under mask 7 and
  // 1139 under mask 3. A single code shows 1138 whatever the choice is. A choice that is missing
  // or not offered keeps the previous picture, which is why those rows pass a previous value other
  // than 0.
  const struct {
    WORD mask;
    int choice;
    WORD previous, picture;
  } cases[] = {{15, 0, 0, 2532},  {15, 1, 0, 169},    {15, 2, 0, 1138},  {15, 3, 0, 1139}, {3, 1, 0, 1139},
               {7, 1, 0, 1138},   {5, 1, 2532, 2532}, {6, 0, 169, 169},  {12, 2, 0, 1138}, {4, 0, 0, 1138},
               {8, 3, 2532, 1138}, {15, -1, 169, 169}, {0, 2, 1139, 1139}};
  for (const auto& c : cases) EXPECT_EQ(ResolutionBitmap(c.mask, c.choice, c.previous), c.picture) << c.mask << "/" << c.choice;
  EXPECT_EQ(RefinementBitmap(1), 4297);
  EXPECT_EQ(RefinementBitmap(0), 4298);
}

TEST(QualityValuesTest, TonerAvailability) {
  // The rows below copy this base in lambdas that are called on the spot, so a change made for one
  // row does not reach the next.
  TonerModel colour;
  colour.colorPrinter = true;
  colour.colorUiType = 3;
  // The two rows with pdl 1 differ only in hideLeanTone: the output language decides while the
  // four levels are shown, and no longer does once they are hidden. ColorUIType 4 stays
  // unavailable even in black and white, where type 3 is available.
  const struct {
    const char* what;
    TonerModel model;
    bool available;
  } cases[] = {
      {"colour job on a two-level colour model", colour, false},
      {"black-and-white job", [&] { TonerModel m = colour; m.colorMode = 2; return m; }(), true},
      {"automatic resolving to black and white", [&] { TonerModel m = colour; m.colorMode = 3; m.autoResolvesBw = true; return m; }(), true},
      {"automatic in colour", [&] { TonerModel m = colour; m.colorMode = 3; return m; }(), false},
      {"ColorUIType 4 in black and white", [&] { TonerModel m = colour; m.colorUiType = 4; m.colorMode = 2; return m; }(), false},
      {"on-off toner saving for colour", [&] { TonerModel m = colour; m.colorLeanToneOnOff = true; return m; }(), true},
      {"four levels on output language 3", [&] { TonerModel m = colour; m.newLeanTone = true; m.pdl = 3; return m; }(), true},
      {"four levels on XPS", [&] { TonerModel m = colour; m.newLeanTone = true; m.pdl = 11; return m; }(), true},
      {"four levels on PCL5c", [&] { TonerModel m = colour; m.newLeanTone = true; m.pdl = 1; return m; }(), false},
      {"four levels hidden: two levels", [&] { TonerModel m = colour; m.newLeanTone = true; m.hideLeanTone = true; m.pdl = 1; return m; }(), true},
      {"monochrome model", TonerModel{}, true},
  };
  // The text of the row is printed on failure, because the models themselves cannot be told apart
  // in the output.
  for (const auto& c : cases) EXPECT_EQ(TonerAvailable(c.model), c.available) << c.what;
}

TEST(QualityValuesTest, TonerPictures) {
  TonerModel colour;
  colour.colorPrinter = true;
  TonerModel bwJob = colour;
  bwJob.colorMode = 2;
  const TonerModel mono;
  // A black-and-white job on a colour model takes its pictures from the same set as a monochrome
  // model. Unavailability goes before the level, so {mono, true, 3} gives 50123 and not 50121. On
  // a colour job level 9 shows the same picture as level 0.
  const struct {
    const TonerModel* model;
    bool unavailable;
    BYTE level;
    WORD picture;
  } cases[] = {{&colour, true, 1, 50109}, {&colour, false, 3, 50124}, {&colour, false, 2, 50124}, {&colour, false, 0, 50191},
               {&colour, false, 9, 50191}, {&bwJob, false, 1, 50121},  {&bwJob, true, 0, 50123},  {&mono, false, 0, 50122},
               {&mono, false, 3, 50121},  {&mono, true, 3, 50123}};
  for (const auto& c : cases) EXPECT_EQ(TonerPicture(*c.model, c.unavailable, c.level), c.picture) << int(c.level);
}

TEST(QualityValuesTest, StoredCorrectionChoice) {
  // The order of the tests matters when several marks are set. Word 9 has bits 0 and 3 and reads
  // as automatic, and word 8 with the monitor flag is still ICM. Word 4 means ink with pdl 3 but
  // not with pdl 1, where the monitor flag decides instead. Bits above the lowest four are
  // ignored, so 0xF0 is none.
  const struct {
    DWORD word, monitor;
    BYTE pdl;
    Correction choice;
  } cases[] = {{1, 0, 0, Correction::kAutomatic},   {9, 0, 0, Correction::kAutomatic}, {8, 1, 0, Correction::kIcm},
               {2, 1, 0, Correction::kNoCorrection}, {4, 0, 3, Correction::kInk},      {4, 0, 1, Correction::kNone},
               {4, 1, 1, Correction::kMonitor},      {0, 1, 0, Correction::kMonitor},  {0, 0, 0, Correction::kNone},
               {0xF0, 0, 0, Correction::kNone}};
  for (const auto& c : cases) EXPECT_EQ(StoredCorrection(c.word, c.monitor, c.pdl), c.choice) << c.word << "/" << c.monitor;
}

TEST(QualityValuesTest, ApplyingACorrectionChoice) {
  // The low bits of the correction word are replaced and the higher ones kept: 0x101 becomes
  // 0x102. The reproduction moves only between the values tied to a choice, and only if `follows`
  // is set: for no correction 21 becomes 100, while 3 stays 3. The monitor choice clears the low
  // bits, sets its own flag and leaves the reproduction at 21.
  const struct {
    Correction choice;
    bool follows;
    CorrectionFields before, after;
  } cases[] = {
      {Correction::kNoCorrection, true, {0x101, 1, 21, 2}, {0x102, 0, 100, 1}},
      {Correction::kNoCorrection, true, {0x8, 0, 3, 2}, {0x2, 0, 3, 1}},
      {Correction::kNoCorrection, false, {0x8, 0, 21, 2}, {0x2, 0, 21, 1}},
      {Correction::kIcm, true, {0x2, 1, 100, 1}, {0x8, 0, 21, 2}},
      {Correction::kIcm, true, {0x2, 0, 11, 1}, {0x8, 0, 11, 2}},
      {Correction::kMonitor, true, {0xA, 0, 21, 2}, {0x0, 1, 21, 1}},
      {Correction::kInk, false, {0x1, 1, 0, 2}, {0x4, 0, 0, 1}},
      {Correction::kAutomatic, true, {0x8, 1, 21, 2}, {0x1, 0, 0, 2}},
      {Correction::kAutomatic, true, {0x8, 0, 3, 2}, {0x1, 0, 3, 2}},
  };
  for (const auto& c : cases) {
    // ApplyCorrection edits in place, so it gets a copy and the table row stays as it was.
    CorrectionFields f = c.before;
    ApplyCorrection(&f, c.choice, c.follows);
    EXPECT_EQ(f.correction, c.after.correction) << int(c.choice);
    EXPECT_EQ(f.monitor, c.after.monitor) << int(c.choice);
    EXPECT_EQ(f.reproduction, c.after.reproduction) << int(c.choice);
    EXPECT_EQ(f.icmMethod, c.after.icmMethod) << int(c.choice);
  }
  // A null pointer must be tolerated. The call is its own check, since a dereference would end the
  // test run.
  ApplyCorrection(nullptr, Correction::kIcm, true);
  EXPECT_EQ(MonitorItemCount(1), 6);
  EXPECT_EQ(MonitorItemCount(2), 1);
  EXPECT_EQ(InkItemCount(2), 2);
  EXPECT_EQ(InkItemCount(5), 0);
}

TEST(QualityValuesTest, CoordinateTexts) {
  // Values are thousandths, with a point or a comma as separator. Waiting marks a text that may
  // still become a number, such as a lone separator while the user types. Zeros after the third
  // decimal are accepted (.3300 is 330), other digits there are not. One digit may stand before
  // the separator, so 7 reads as 7000 and 10 is invalid; the reader sets no upper limit of 1.
  const struct {
    const char* text;
    TextKind kind;
    int value;
  } cases[] = {
      {"", TextKind::kWaiting, 0},      {".", TextKind::kWaiting, 0},      {",", TextKind::kWaiting, 0},
      {"0.33", TextKind::kNumber, 330}, {"0,33", TextKind::kNumber, 330},  {".5", TextKind::kNumber, 500},
      {"1.", TextKind::kNumber, 1000},  {"1", TextKind::kNumber, 1000},    {"7", TextKind::kNumber, 7000},
      {".3300", TextKind::kNumber, 330}, {"0.3339", TextKind::kInvalid, 0}, {".33399", TextKind::kInvalid, 0},
      {"0.3a", TextKind::kInvalid, 0},  {"-0.3", TextKind::kInvalid, 0},   {"0..3", TextKind::kInvalid, 0},
      {"0.3.", TextKind::kInvalid, 0},  {"10", TextKind::kInvalid, 0},     {"1.000", TextKind::kNumber, 1000},
      {"0.640", TextKind::kNumber, 640}, {"?", TextKind::kInvalid, 0},
  };
  for (const auto& c : cases) {
    const CoordinateRead r = ReadCoordinate(c.text);
    EXPECT_EQ(r.kind, c.kind) << '"' << c.text << '"';
    // The 0 in the waiting and invalid rows is a filler, so the value is compared for numbers
    // alone.
    if (c.kind == TextKind::kNumber) {
      EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    }
  }
  // The second argument is the number of decimals kept. Further digits are cut off without
  // rounding, so 1,85 gives 18, where ReadCoordinate would refuse a surplus digit.
  EXPECT_EQ(ReadDecimal("2.2", 1), 22);
  EXPECT_EQ(ReadDecimal("3", 1), 30);
  EXPECT_EQ(ReadDecimal("1,85", 1), 18);
  EXPECT_FALSE(ReadDecimal("", 1));
  EXPECT_FALSE(ReadDecimal("2.2.", 1));
  EXPECT_FALSE(ReadDecimal("12345678", 1));
  EXPECT_EQ(CoordinateText(330, false), "0.330");
  EXPECT_EQ(CoordinateText(1000, true), "1,000");
  // A negative value is written as zero, not with a minus sign.
  EXPECT_EQ(CoordinateText(-5, false), "0.000");
  EXPECT_EQ(GammaText(22, false), "2.2");
  EXPECT_EQ(GammaText(18, true), "1,8");
}

TEST(QualityValuesTest, PresetsAndPairs) {
  // This round trip also needs the four built-in sets to differ from each other, as a duplicate
  // would be detected under the other number.
  for (int preset = 0; preset < 4; ++preset) EXPECT_EQ(DetectPreset(BuiltInSet(preset)), preset);
  MonitorValues v = BuiltInSet(2);
  v.temperature = 3;
  EXPECT_EQ(DetectPreset(v), kCustomPreset) << "the temperature is matched too";
  v = BuiltInSet(1);
  // Matching is exact: 641 in place of 640 already makes the set custom. Putting 640 back first
  // leaves the gamma as the sole difference in the last check.
  v.xy[0] = 641;
  EXPECT_EQ(DetectPreset(v), kCustomPreset);
  v.xy[0] = 640;
  EXPECT_EQ(DetectPreset(v), 1);
  v.gamma = 23;
  EXPECT_EQ(DetectPreset(v), kCustomPreset);
  // The six numbers are three pairs, and a pair may add up to 1000 at most. 500 + 500 passes, 1000
  // + 1 does not. The result is the index of the first pair over the limit, so with 300 + 800 and
  // 950 + 60 both over it is 1.
  EXPECT_EQ(FirstPairOverLimit({640, 330, 300, 600, 150, 60}), -1);
  EXPECT_EQ(FirstPairOverLimit({700, 330, 300, 800, 150, 60}), 0) << "red is checked first";
  EXPECT_EQ(FirstPairOverLimit({500, 500, 300, 800, 950, 60}), 1);
  EXPECT_EQ(FirstPairOverLimit({0, 0, 0, 0, 1000, 1}), 2);
}

TEST(QualityValuesTest, ReproductionRowsAndIntents) {
  // The row is dereferenced without a check, so a missing row 11 or 12 would crash here and not
  // fail cleanly.
  EXPECT_EQ(ReproductionRow(11, true)->button, 1522);
  EXPECT_EQ(ReproductionRow(12, false)->olderDescription, 1176);
  EXPECT_EQ(ReproductionRow(12, true), nullptr);
  EXPECT_EQ(ReproductionRow(21, false), nullptr);
  EXPECT_EQ(ReproductionRow(100, true), nullptr);
  // Stored values outside 1 to 3 are shown as 3. The buttons run against the intents: the button
  // is 1831 minus the shown intent, so intent 1 has 1830.
  const struct {
    DWORD stored, shown;
    int button;
  } intents[] = {{1, 1, 1830}, {2, 2, 1829}, {3, 3, 1828}, {4, 3, 1828}, {0, 3, 1828}, {0xFFFFFFFF, 3, 1828}};
  for (const auto& i : intents) {
    EXPECT_EQ(ShownIntent(i.stored), i.shown) << i.stored;
    EXPECT_EQ(IntentButton(i.stored), i.button) << i.stored;
  }
}
