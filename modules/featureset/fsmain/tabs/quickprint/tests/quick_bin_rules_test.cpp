// The finishing-bin rules over small lists of bins and finishers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "QuickBinRules.h"

namespace {

using namespace quickprint;

// Finisher records by what they can do; index 0 stands for "no finisher".
MD_FINISHER Finisher(BYTE staple, WORD punch, BYTE stitch, WORD direction = 0) {
  MD_FINISHER f{};
  f.Staple = staple;
  f.Punch = punch;
  f.BookletStitch = stitch;
  f.Direction = direction;
  return f;
}
// The names are indices into kFinishers and must stay in the same order as its records; kNone is
// the record that can do nothing.
enum : WORD { kNone, kStapler, kPunch, kStitcher, kStaplePunch, kFaceUp };
const std::vector<MD_FINISHER> kFinishers = {Finisher(0, 0, 0), Finisher(1, 0, 0), Finisher(0, 1, 0),
                                             Finisher(0, 0, 1), Finisher(1, 1, 0), Finisher(0, 0, 0, 2)};

// The defaults describe a fitted bin with ValueID 7 and Direction 1, so a bin counts as the plain
// one only where a case asks for 0 and 0.
BinEntry Bin(WORD finisher, bool installed = true, WORD stringId = 600, WORD valueId = 7, WORD direction = 1) {
  return BinEntry{stringId, valueId, finisher, direction, 0, installed};
}

// With a feeding edge, a finisher of punch kind 1 refuses class-4 paper and class-3 paper on
// edges 0 and 1; kind 4 refuses class 2, and classes 1 and 3 on edges 2 and 3 where the paper
// rule holds; without the edge nothing is refused.
TEST(QuickBinRules, APunchUnitGivenAnEdgeRefusesPapersByClass) {
  // The edge carries its number in the low bits beside 0x200, so 0x201 is edge 1 and 0x000 is no
  // edge. Kind 1 with class 3 is refused on edge 1 but not on edge 2; kind 4 with class 1 is the
  // reverse, being accepted on edge 1 even though the rule holds.
  const struct {
    WORD finisher, paper, edge;
    bool rule, refused;
  } cases[] = {
      {1, 4, 0x200, false, true},  {1, 3, 0x201, false, true},  {1, 3, 0x202, false, false},
      {1, 2, 0x200, false, false}, {1, 4, 0x000, false, false}, {4, 2, 0x200, false, true},
      {4, 1, 0x202, true, true},   {4, 3, 0x203, true, true},   {4, 3, 0x203, false, false},
      {4, 1, 0x201, true, false},  {2, 4, 0x200, true, false},  {4, 4, 0x202, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PunchEdgeRefusesPaper(c.finisher, c.paper, c.edge, c.rule), c.refused)
        << c.finisher << " " << c.paper << " " << std::hex << c.edge << " " << c.rule;
  }
}

TEST(QuickBinRules, AvailabilityOfStapleAndPunch) {
  struct {
    const char* why;
    std::vector<BinEntry> bins;
    bool punchPossible, punchUnit;
    // The has values look at the listed bins, fitted or not, and the installed values at fitted
    // ones only. punchPossible limits hasPunch and punchUnit limits installedPunch, independently:
    // a model that cannot punch still reports installedPunch when a punching bin and a unit are
    // there.
    FinishingAvailability want;
  } const cases[] = {
      {"no punching finisher", {Bin(kNone), Bin(kStapler)}, true, true, {true, false, true, false}},
      {"a stapler not fitted", {Bin(kNone), Bin(kStapler, false)}, true, true, {true, false, false, false}},
      {"punching without a punch unit", {Bin(kNone), Bin(kPunch)}, true, false, {false, true, false, false}},
      {"a model that cannot punch", {Bin(kNone), Bin(kPunch)}, false, true, {false, false, false, true}},
      {"both on one finisher", {Bin(kNone), Bin(kStaplePunch)}, true, true, {true, true, true, true}},
      {"a finisher index past the list", {Bin(kNone), Bin(40)}, true, true, {false, false, false, false}},
  };
  // Index 40 lies past the six finisher records; such a bin must add nothing and must not be
  // looked up.
  for (const auto& c : cases) {
    const FinishingAvailability a = FindFinishingAvailability(c.bins, kFinishers, c.punchPossible, c.punchUnit);
    EXPECT_EQ(a.hasStaple, c.want.hasStaple) << c.why;
    EXPECT_EQ(a.hasPunch, c.want.hasPunch) << c.why;
    EXPECT_EQ(a.installedStaple, c.want.installedStaple) << c.why;
    EXPECT_EQ(a.installedPunch, c.want.installedPunch) << c.why;
  }
}

TEST(QuickBinRules, BinChoice) {
  // The folding tray is recognised by its string id; its finisher is an ordinary stitching one.
  const BinEntry folding = Bin(kStitcher, true, kFoldingTrayString);
  struct {
    const char* why;
    std::vector<BinEntry> bins;
    bool booklet, stitchingStaples;
    // Bin indices the staple rule accepts. They matter only with stitchingStaples and only for
    // stitching bins: the first row finds stitching bin 3 with an empty set, and a plain stapler
    // is taken without being in it.
    std::set<WORD> stapleAllowed;
    bool keepAuto;
    BinChoice want;  // stitching, staple, punch, output bin
  } const cases[] = {
      {"first of each kind, the automatic bin stays",
       {Bin(kNone), Bin(kPunch), Bin(kStapler), Bin(kStitcher), Bin(kStapler)}, false, false, {}, false, {3, 2, 1, 0}},
      {"bins not fitted are passed over", {Bin(kNone), Bin(kStapler, false), Bin(kStapler)}, false, false, {}, false, {0, 2, 0, 0}},
      {"the staple bin punches too", {Bin(kNone), Bin(kPunch), Bin(kStaplePunch)}, false, false, {}, false, {0, 2, 2, 0}},
      {"stitching staple kinds: the bins the staple rule allows, up to the folding tray",
       {Bin(kNone), Bin(kStitcher), Bin(kStitcher), folding, Bin(kStitcher)}, false, true, {2, 3, 4}, false, {3, 0, 0, 0}},
      {"booklet: the first stitching bin becomes the job's", {Bin(kNone), Bin(kStapler), Bin(kStitcher)}, true, false, {}, false,
       {0, 2, 0, 2}},
      {"booklet with stitching staple kinds: the folding tray ends the search",
       {Bin(kNone), Bin(kStitcher), folding, Bin(kStitcher)}, true, true, {1, 2, 3}, false, {0, 2, 0, 2}},
      {"booklet, no stitching bin allowed: the first stapler", {Bin(kNone), Bin(kStitcher), Bin(kStapler)}, true, true, {}, false,
       {0, 2, 0, 2}},
      {"a later bin without stitching keeps the stitching bin found",
       {Bin(kNone), Bin(kStitcher), Bin(kStapler)}, true, true, {1}, false, {0, 1, 0, 1}},
      {"a punch bin leaves the booklet's bin", {Bin(kNone), Bin(kStitcher), Bin(kPunch)}, true, false, {}, false, {0, 1, 2, 1}},
      {"the printer's own plain bin keeps the automatic bin",
       {Bin(kNone, true, 600, 0, 0), Bin(kStitcher)}, true, false, {}, true, {0, 1, 0, 0}},
      {"only fitted plain bins count", {Bin(kNone, false, 600, 0, 0), Bin(kStitcher)}, true, false, {}, true, {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    BinChoiceInput in;
    in.booklet = c.booklet;
    in.stitchingStaples = c.stitchingStaples;
    in.stapleAt = [&](WORD bin) { return c.stapleAllowed.count(bin) != 0; };
    in.keepAutoBinForPlainBins = c.keepAuto;
    // Without booklet and with stitchingStaples the last allowed stitching bin wins: of 2, 3 and 4
    // the result is 3, because the folding tray at 3 ends the search. With booklet the bin found
    // is returned as the staple bin and normally as the output bin too, while stitchingBin stays
    // 0. If a fitted plain bin keeps the automatic bin, only the output bin goes back to 0.
    const BinChoice got = ChooseBins(c.bins, kFinishers, in);
    EXPECT_EQ(got.stitchingBin, c.want.stitchingBin) << c.why;
    EXPECT_EQ(got.stapleBin, c.want.stapleBin) << c.why;
    EXPECT_EQ(got.punchBin, c.want.punchBin) << c.why;
    EXPECT_EQ(got.outputBin, c.want.outputBin) << c.why;
  }
  // Index 0 also serves as the answer for nothing found, so a caller cannot tell it from the
  // automatic bin.
  EXPECT_EQ(ChooseBins({}, kFinishers, BinChoiceInput{}).stapleBin, 0) << "no bins";
}

TEST(QuickBinRules, OutputBinFlags) {
  // A bit that belongs to neither result; it must come through unchanged.
  constexpr DWORD kOther = 0x40;
  struct {
    const char* why;
    BinEntry bin;
    DWORD before, after;
  } const cases[] = {
      {"a finisher delivering face up", Bin(kFaceUp, true, 600, 3, 0), kOther | kPlainOutputBin, kOther | kFaceUpBin},
      {"a finisher delivering face down", Bin(kStapler, true, 600, 3, 2), kOther | kFaceUpBin, kOther},
      {"no finisher: the bin's own direction", Bin(kNone, true, 600, 3, 2), 0, kFaceUpBin},
      {"ValueID and Direction 0: the plain bin", Bin(kNone, true, 600, 0, 0), kFaceUpBin, kPlainOutputBin},
      {"ValueID 0 alone is not the plain bin", Bin(kFaceUp, true, 600, 0, 1), kPlainOutputBin, kFaceUpBin},
      {"a missing finisher record leaves the face-up bit", Bin(40, true, 600, 3, 0), kFaceUpBin | kPlainOutputBin, kFaceUpBin},
  };
  // Direction 2 means face up, and the finisher's direction takes precedence over the bin's: the
  // stapler has 0, so its bin with 2 loses the flag. If the finisher record is missing the face-up
  // bit stays as it was, but the plain-bin bit is still worked out again from ValueID and
  // Direction.
  for (const auto& c : cases) EXPECT_EQ(OutputBinFlags(c.before, c.bin, kFinishers), c.after) << c.why;
}

// Index 0 is a real match here, so a miss has to be -1. Value 34 occurs twice, and only the second
// bin is fitted.
TEST(QuickBinRules, InstalledBinByValue) {
  const std::vector<BinEntry> bins = {Bin(kNone, true, 600, 0), Bin(kStapler, false, 600, 34), Bin(kStapler, true, 600, 34)};
  EXPECT_EQ(FindInstalledBin(bins, 0), 0);
  EXPECT_EQ(FindInstalledBin(bins, 34), 2) << "the bin not fitted is passed over";
  EXPECT_EQ(FindInstalledBin(bins, 77), -1);
  EXPECT_EQ(FindInstalledBin({}, 0), -1);
}

TEST(QuickBinRules, CustomSizeWithinTheSourceLimits) {
  MD_MEDIA_SOURCE s{};
  // The limits are in tenths of a millimetre and are themselves allowed: 900 fits and 899 does
  // not.
  s.MinPageWidth = 900;
  s.MaxPageWidth = 2970;
  s.MinPageLength = 1400;
  s.MaxPageLength = 4320;
  struct {
    DWORD width, length;
    bool metric, fits;
  } const cases[] = {
      {2970, 2100, true, true},  {2971, 2100, true, false}, {900, 1400, true, true},  {899, 2100, true, false},
      {2100, 4320, true, true},  {2100, 4321, true, false}, {2100, 1399, true, false},
      // 297 mm is 11.69 inches: 11690 thousandths fit, 11691 do not; 90 mm gives 3.54.
      {11690, 8500, false, true}, {11691, 8500, false, false}, {3540, 8500, false, true}, {3539, 8500, false, false},
  };
  // Metric sizes compare directly with the limits, others are in thousandths of an inch against
  // limits cut to hundredths. So 3540 fits, although 3.54 inches is 89.9 mm and slightly under the
  // 90 mm minimum.
  for (const auto& c : cases)
    EXPECT_EQ(CustomSizeFits(c.width, c.length, c.metric, s), c.fits) << c.width << " x " << c.length << (c.metric ? " mm" : " in");
}

TEST(QuickBinRules, StapleRuleOfTheCurrentBin) {
  MD_MEDIA_SOURCE source{};
  source.Staple = 1;
  MD_MEDIA_SOURCE noStapleSource{};
  MD_MEDIA_TYPE type{};
  type.Staple = 1;
  MD_MEDIA_TYPE noStapleType{};
  // The sorter has the same stapling finisher as the first bin and differs only in its fifth
  // value, so its refusal comes from that alone.
  const BinEntry bin = Bin(kStapler), sorter = BinEntry{600, 7, kStapler, 1, 1, true}, plain = Bin(kNone);
  const MD_FINISHER stapler = Finisher(1, 0, 0), both = Finisher(1, 0, 1), punch = Finisher(0, 1, 0);
  // Gives a fresh set of facts that allows stapling. It holds pointers to the locals above, which
  // must therefore outlive the list of cases.
  const auto facts = [&] {
    StapleFacts f;
    f.paperAllows = true;
    f.mediaTypeMustAllow = true;
    f.mediaType = &type;
    f.source = &source;
    f.binIndex = 1;
    f.bin = &bin;
    f.finisher = &stapler;
    return f;
  };
  struct Case {
    const char* why;
    StapleFacts f;
    bool allowed;
  };
  std::vector<Case> cases = {{"everything allows it", facts(), true}};
  // Each case applies its own change to a fresh set, so no case inherits from another and a
  // refusal can be traced to that change.
  auto add = [&](const char* why, auto change, bool allowed) {
    StapleFacts f = facts();
    change(f);
    cases.push_back({why, f, allowed});
  };
  add("the paper refuses", [](StapleFacts& f) { f.paperAllows = false; }, false);
  add("the media type refuses", [&](StapleFacts& f) { f.mediaType = &noStapleType; }, false);
  // With the media type out of the question its pointer may be null, so the rule must not read it.
  add("the media type does not count on this model", [&](StapleFacts& f) { f.mediaTypeMustAllow = false, f.mediaType = nullptr; }, true);
  add("stapling is blocked", [](StapleFacts& f) { f.stapleBlocked = true; }, false);
  add("the source refuses", [&](StapleFacts& f) { f.source = &noStapleSource; }, false);
  add("no source", [](StapleFacts& f) { f.source = nullptr; }, false);
  add("rotation separation", [](StapleFacts& f) { f.flags = 0x40; }, false);
  add("a sorter bin", [&](StapleFacts& f) { f.bin = &sorter; }, false);
  add("a bin without finisher", [&](StapleFacts& f) { f.bin = &plain, f.finisher = nullptr; }, false);
  // These are the same bin and missing finisher as in the case before; only index 0 turns the
  // refusal into a yes.
  add("the automatic bin asks no finisher", [&](StapleFacts& f) { f.binIndex = 0, f.bin = &plain, f.finisher = nullptr; }, true);
  add("a finisher that cannot staple", [&](StapleFacts& f) { f.finisher = &punch; }, false);
  add("a booklet needs a stitching finisher", [](StapleFacts& f) { f.booklet = true; }, false);
  add("a booklet on a stitching stapler", [&](StapleFacts& f) { f.booklet = true, f.finisher = &both; }, true);
  // Stapling is refused only when both bits of 0xC00 are set; 0x400 by itself, in the next case,
  // passes.
  add("both bin offsets", [](StapleFacts& f) { f.flags = 0xC00; }, false);
  add("one bin offset", [](StapleFacts& f) { f.flags = 0x400; }, true);
  for (const Case& c : cases) EXPECT_EQ(StapleToBinAllowed(c.f), c.allowed) << c.why;
}

}  // namespace
