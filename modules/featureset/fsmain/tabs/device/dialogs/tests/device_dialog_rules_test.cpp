// The value rules of the Device Settings dialogs, case by case.
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceDialogRules.h"
#include "test_bytes.h"

using namespace qv::devdlg;
using devdlgtest::CustomSizes;
using devdlgtest::Pairs;

namespace {


std::vector<WORD> Values(const BinTable& t) {
  std::vector<WORD> out;
  for (const auto& e : t) out.push_back(e.wValue);
  return out;
}


}  // namespace

// The stored value is a run of 4-byte entries, source index and bin number, so three sources need
// exactly 12 bytes. Only a value of that size with the flag set replaces the model's numbers; in
// every other case the dialog opens on the model's own table.
TEST(BinNumbers, TheStoredValueIsTakenOnlyWhenInEffectAndOfTheRightSize) {
  const BinTable model = ModelBinTable({7, 1, 2});
  const std::vector<BYTE> changed = Pairs({0, 7, 1, 260, 2, 2});
  const std::vector<BYTE> same = Pairs({0, 7, 1, 1, 2, 2});
  const std::vector<BYTE> eight = Pairs({0, 7, 1, 260});
  const struct {
    bool flag;
    const std::vector<BYTE>* stored;
    std::vector<WORD> values;
    bool reassigned;
    const char* why;
  } cases[] = {
      {false, &changed, {7, 1, 2}, false, "bit 8 clear: the model's numbers"},
      {true, &changed, {7, 260, 2}, true, "in effect and of 12 bytes"},
      {true, &same, {7, 1, 2}, false, "a stored copy of the model's numbers is no reassignment"},
      {true, &eight, {7, 1, 2}, false, "8 bytes for three sources is ignored"},
      {true, nullptr, {7, 1, 2}, false, "unreadable"},
  };
  for (const auto& c : cases) {
    // The variable carries the flag in and the answer out: it enters as "the stored value is in
    // effect" and returns as "the numbers differ from the model's". That is why the third case
    // goes in true and comes back false.
    bool reassigned = c.flag;
    const BinTable t = OpeningBinTable(model, c.stored ? c.stored->data() : nullptr, c.stored ? c.stored->size() : 0,
                                       &reassigned);
    EXPECT_EQ(Values(t), c.values) << c.why;
    EXPECT_EQ(reassigned, c.reassigned) << c.why;
  }
}

TEST(BinNumbers, ValuesAreDistinctAsSixteenBitNumbersAndWriteAsLittleEndianPairs) {
  BinTable t = ModelBinTable({7, 1, 2});
  EXPECT_TRUE(IsValueUsed(t, 2));
  // 65536 + 7 is 65543, whose low 16 bits are 7, a number the table already holds. Compared at
  // full width it would pass as free and then be stored as a second 7.
  EXPECT_TRUE(IsValueUsed(t, 65536 + 7)) << "compared as 16-bit numbers";
  EXPECT_FALSE(IsValueUsed(t, 260));
  t[1].wValue = 260;
  EXPECT_EQ(BinTableBytes(t), Pairs({0, 7, 1, 260, 2, 2}));
  // Reassignment is judged by comparing the table with a fresh model table, so changing source 1
  // from 1 to 260 is enough to turn it true.
  EXPECT_TRUE(IsReassigned(t, ModelBinTable({7, 1, 2})));
}

// A text without a number gives value 0, just as the typed "0" does, so a caller has to look at
// number before using value. Input above 65535 is held at 65535 and limited says so; 65535 itself
// is accepted without that mark.
TEST(BinNumbers, TypedValues) {
  const struct {
    const char16_t* text;
    bool number;
    DWORD value;
    bool limited;
  } cases[] = {
      {u"", false, 0, false},          {u"abc", false, 0, false},     {u"260", true, 260, false},
      {u"65535", true, 65535, false},  {u"65536", true, 65535, true}, {u"999999", true, 65535, true},
      {u"0", true, 0, false},
  };
  for (const auto& c : cases) {
    const TypedBinValue v = ReadBinValue(c.text);
    const std::u16string t(c.text);
    EXPECT_EQ(v.number, c.number) << std::string(t.begin(), t.end());
    EXPECT_EQ(v.value, c.value) << std::string(t.begin(), t.end());
    EXPECT_EQ(v.limited, c.limited) << std::string(t.begin(), t.end());
  }
  EXPECT_EQ(SourceLine(u"Tray 1", 2, 260), u"Tray 1:\t\t\t<260>");
}

// Value 7 marks the automatic source, which gets no tray. The trays keep the index of their
// source, so with the mask 0b011 source 1 reads bit 1 and is installed, while source 2 reads bit 2
// and is not.
TEST(FormToTray, TraysLeaveOutAutomaticSelectionAndTakeTheirInstalledBit) {
  std::vector<SourceFacts> sources(3);
  sources[0].valueId = 7;
  sources[1].valueId = 257;
  sources[1].mediaSizeMask = 0b101;
  sources[2].valueId = 4;
  const std::vector<Tray> trays = BuildTrays(sources, 0b011);
  ASSERT_EQ(trays.size(), 2u);
  EXPECT_EQ(trays[0].sourceIndex, 1);
  EXPECT_TRUE(trays[0].installed);
  EXPECT_EQ(trays[1].sourceIndex, 2);
  EXPECT_FALSE(trays[1].installed) << "bit 2 is clear; the automatic source's bit is skipped, not shifted";
  // Form numbers are one above the size's bit, because 0 is taken by "no form". The mask 0b101
  // therefore offers 0, then bit 0 as form 1 and bit 2 as form 3.
  EXPECT_EQ(OfferedForms(trays[0].offered, 4), (std::vector<int>{0, 1, 3})) << "no form, size 0 and size 2";
}

// Entries are matched by source index, not by their position in the value. In the third case
// source 3 takes form 2, source 1 takes 5 and ignores its later 6, source 9 matches no tray, and
// source 2 stays at 0, which in tray order reads 5, 0, 2.
TEST(FormToTray, StoredAssignments) {
  std::vector<SourceFacts> sources(4);
  sources[0].valueId = 7;
  const struct {
    std::vector<BYTE> stored;
    std::vector<WORD> forms;
    const char* why;
  } cases[] = {
      {{}, {0, 0, 0}, "nothing stored: no form anywhere"},
      {Pairs({1, 3, 2, 1}), {3, 1, 0}, "written before the third tray was added"},
      {Pairs({3, 2, 1, 5, 1, 6, 9, 4}), {5, 0, 2}, "any order; the first entry of a source; others ignored"},
      {Pairs({1, 3, 2}), {3, 0, 0}, "a partial entry is ignored"},
  };
  for (const auto& c : cases) {
    // The trays are rebuilt for each case because ApplyFormToTray writes the forms into them, and
    // a form left from the case before would hide a missing reset.
    std::vector<Tray> trays = BuildTrays(sources, 0xF);
    ApplyFormToTray(trays, c.stored.data(), c.stored.size());
    std::vector<WORD> forms;
    for (const Tray& t : trays) forms.push_back(t.form);
    EXPECT_EQ(forms, c.forms) << c.why;
    // Writing doesn't depend on what was read: three trays at 4 bytes each give 12 bytes even
    // where the stored value was empty or ended inside an entry.
    EXPECT_EQ(FormToTrayBytes(trays).size(), 12u) << "one entry per tray";
  }
  std::vector<SourceFacts> two(3);
  two[0].valueId = 7;
  // With an installed mask of 0 both trays count as not installed, yet each still writes its entry
  // with form 0.
  EXPECT_EQ(FormToTrayBytes(BuildTrays(two, 0)), Pairs({1, 0, 2, 0}));
}

// Order matters beyond display, since a custom size's form number comes from its place after
// sorting. A plain byte comparison would also put "A" before "b"; what the test fixes is the
// resulting order and the limits on reading.
TEST(FormToTray, CustomSizesSortByNameCaseInsensitively) {
  const std::vector<BYTE> data = CustomSizes({{"b", 1000, 1000, 1}, {"A", 1000, 1000, 1}, {"c", 2000, 2000, 1}});
  std::vector<CustomSize> sizes = ReadCustomSizes(data.data(), data.size(), 3);
  SortCustomSizes(sizes);
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].name, "A");
  EXPECT_EQ(sizes[1].name, "b");
  EXPECT_EQ(sizes[2].name, "c");
  // Fewer records than the count, a count below the records, and names without terminator.
  EXPECT_EQ(ReadCustomSizes(data.data(), data.size(), 9).size(), 3u);
  // 100 bytes hold two whole records and a piece of the third, so the length wins over the count
  // of 3 and the piece is dropped.
  EXPECT_EQ(ReadCustomSizes(data.data(), 100, 3).size(), 2u);
  std::vector<BYTE> longName(48, 'x');
  // A name field filled to its end with no terminator is read as 31 characters, so reading stops
  // inside the field and doesn't run on into the numbers behind it.
  EXPECT_EQ(ReadCustomSizes(longName.data(), longName.size(), 1)[0].name.size(), 31u);
}

// The tray's limits are in tenths of a millimetre. Unit 1 sizes compare with them directly, both
// ends included, while unit 0 sizes are in thousandths of an inch. The edges there are exact: 5828
// is the lowest side taken and 11693 by 17008 the largest pair. Multiplying by 0.254 doesn't
// reproduce them, as 5827 gives 1480.06 but is refused and 11693 gives 2970.02 but is accepted.
TEST(FormToTray, CustomSizeFitsInTenthsAndInThousandthsOfAnInch) {
  Tray tray;
  tray.minFirst = 1480;
  tray.maxFirst = 2970;
  tray.minSecond = 1480;
  tray.maxSecond = 4320;
  const struct {
    LONG first, second;
    DWORD unit;
    bool fits;
  } cases[] = {
      {8500, 11000, 0, true},  {5827, 5827, 0, false}, {5828, 5828, 0, true},   {11693, 17008, 0, true},
      {11694, 17008, 0, false}, {1480, 4320, 1, true}, {1479, 2000, 1, false},  {2970, 4321, 1, false},
  };
  for (const auto& c : cases) {
    CustomSize s;
    s.first = c.first;
    s.second = c.second;
    s.unit = c.unit;
    EXPECT_EQ(CustomSizeFits(s, tray), c.fits) << c.first << " x " << c.second << " unit " << c.unit;
  }
}

// An item's data packs the kind into the high word and the record number into the low word, so
// 0x00020003 is kind 2 from record 3. The bound is a separate result and not the highest record
// number: with kind 4 hidden the only item is record 2 while the bound is 1.
TEST(OutputLanguage, TheListOffersEnabledRecordsOfTheModelsKinds) {
  const std::vector<PdlRecord> xlAndVpdl = {{1, 0, true, 1211}, {2, 3, false, 1212}};
  const std::vector<PdlRecord> three = {{1, 0, true, 1211}, {2, 1, true, 1213}, {3, 2, true, 1214}};
  const std::vector<PdlRecord> kind4 = {{1, 4, true, 1210}, {2, 0, true, 1211}};
  const struct {
    std::vector<WORD> kinds;
    const std::vector<PdlRecord>* records;
    bool universal, hide4;
    std::vector<DWORD> items;
    WORD bound;
    const char* why;
  } cases[] = {
      {{0, 3}, &xlAndVpdl, false, false, {0x00000001}, 1, "the disabled VPDL record is left out"},
      {{0, 3}, nullptr, false, false, {kXpsItemData}, 1, "no record: XPS alone"},
      {{0, 1, 2}, &three, true, false, {0x00000001}, 2, "universal mode leaves PCL5 out and scans one more"},
      {{0, 1, 2}, &three, false, false, {0x00000001, 0x00010002, 0x00020003}, 3, "all three"},
      {{4, 0}, &kind4, false, true, {0x00000002}, 1, "kind 4 hidden for the interface language"},
      {{4, 0}, &kind4, false, false, {0x00040001, 0x00000002}, 2, "kind 4 offered"},
  };
  // A case without records passes this empty list, which has to give the XPS entry and not an
  // empty list box.
  const std::vector<PdlRecord> none;
  for (const auto& c : cases) {
    const PdlList list = BuildPdlList(c.kinds, c.records ? *c.records : none, c.universal, c.hide4);
    std::vector<DWORD> items;
    for (const PdlEntry& e : list.entries) items.push_back(e.itemData);
    EXPECT_EQ(items, c.items) << c.why;
    EXPECT_EQ(list.scanBound, c.bound) << c.why;
  }
  const PdlList list = BuildPdlList({0, 1, 2}, three, false, false);
  // The answer is an index into the list, not a kind or record number. Kind 2 stands at index 2;
  // kind 7 is absent, so record number 2 is tried and found at index 1; with neither present the
  // choice falls back to index 0.
  EXPECT_EQ(SelectCurrentPdl(list, 2, 9), 2) << "by kind first";
  EXPECT_EQ(SelectCurrentPdl(list, 7, 2), 1) << "then by record number";
  EXPECT_EQ(SelectCurrentPdl(list, 7, 9), 0) << "else the first";
  // 0x0411 is Japanese and 0x0409 is US English, so the interface language decides whether kind 4
  // is hidden.
  EXPECT_TRUE(HidesKind4(0x0411));
  EXPECT_FALSE(HidesKind4(0x0409));
}

// The state depends on the kind, on whether the dialog is just opening (initial) and on the box's
// present state (current). Some kinds force the box on or off whatever it held, while others pass
// current through. Whether it is enabled depends only on the kind and the legacy model.
TEST(OutputLanguage, GdiCompatibleCheckBox) {
  const struct {
    GdiFacts facts;
    WORD kind;
    bool initial, current;
    bool state, enabled;
    const char* why;
  } cases[] = {
      {{true, false, 0, false}, 0, true, true, false, true, "hidden GDI mode with the flag clear"},
      {{false, false, 0, true}, 0, true, false, true, true, "PCL XL takes the stored flag at opening"},
      {{false, false, 0, true}, 0, false, false, false, true, "and keeps the box afterwards"},
      {{false, false, 0, false}, 7, false, true, false, false, "PDF: off and disabled"},
      {{false, false, 0, false}, 9, false, false, true, false, "VOZI: on and disabled"},
      {{false, true, 0, false}, 2, false, false, true, false, "PCL5e on a legacy model"},
      {{false, false, 2, false}, 2, false, false, true, true, "PCL5e with EnableGDIPCL5e 2"},
      {{false, false, 0, false}, 2, false, true, true, true, "PCL5e otherwise unchanged"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GdiCheckState(c.facts, c.kind, c.initial, c.current), c.state) << c.why;
    EXPECT_EQ(GdiCheckEnabled(c.kind, c.facts.legacyModel), c.enabled) << c.why;
  }
}

// Each record is 532 bytes and has two bytes of interest: 524 is the setting in effect and 525 the
// user's own choice. Turning overprint on writes 1 to 524, and turning it off copies 525 back,
// which is why record 0 returns to 0 and record 1 becomes 1.
TEST(OutputLanguage, OverprintTouchesOnlyARecordWithinTheList) {
  std::vector<BYTE> data(2 * 532, 0);
  data[532 + 525] = 1;
  EXPECT_TRUE(SetOverprint(data, 532, 0, 524, 525, true));
  EXPECT_EQ(data[524], 1);
  EXPECT_TRUE(SetOverprint(data, 532, 0, 524, 525, false));
  EXPECT_EQ(data[524], 0) << "the user's own choice back";
  EXPECT_TRUE(SetOverprint(data, 532, 1, 524, 525, false));
  EXPECT_EQ(data[532 + 524], 1);
  const std::vector<BYTE> before = data;
  EXPECT_FALSE(SetOverprint(data, 532, 2, 524, 525, true)) << "beyond the list";
  // The largest index checks the bound against wrap-around: adding one to it in 32 bits gives 0,
  // which would look like a record inside the list.
  EXPECT_FALSE(SetOverprint(data, 532, 0xFFFFFFFF, 524, 525, true));
  EXPECT_EQ(data, before);
}

// Type 3 covers two and four holes together and stands only where that is offered; otherwise it is
// shown as 1. The reverse holds for 4, which becomes 1 where the combined type is offered. Other
// values pass unchanged, including 0 and 7.
TEST(PunchUnit, CorrectionAndHints) {
  const struct {
    WORD stored;
    bool twoAndFour;
    WORD shown;
  } corrections[] = {{4, true, 1}, {3, true, 3}, {3, false, 1}, {4, false, 4}, {7, true, 7}, {0, false, 0}};
  for (const auto& c : corrections) EXPECT_EQ(CorrectedPunchType(c.stored, c.twoAndFour), c.shown) << c.stored;
  EXPECT_EQ(PunchHintText(9, 0), 1965);
  EXPECT_EQ(PunchHintText(13, 1061), 1952);
  EXPECT_EQ(PunchHintText(13, 0), 1963);
  EXPECT_EQ(PunchHintText(25, 0), 1964);
  EXPECT_EQ(PunchHintText(3, 0), 0);
}

// Several languages share one text, so the way back isn't an exact inverse: 3084 maps to text 713,
// and 713 maps back to 1036. A language without a text of its own gives 0, while an unknown text
// id gives 1033.
TEST(UserSettings, LanguagesBothWays) {
  const struct {
    DWORD language;
    WORD text;
  } cases[] = {
      {1033, 711}, {1031, 712}, {1036, 713}, {3084, 713}, {2070, 739}, {1046, 719}, {2052, 729},
      {4100, 729}, {1028, 730}, {5124, 730}, {1041, 731}, {1037, 0},   {1025, 0},   {6148, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageToStringId(c.language), c.text) << c.language;
  EXPECT_EQ(StringIdToLanguage(713), 1036u);
  EXPECT_EQ(StringIdToLanguage(739), 2070u);
  EXPECT_EQ(StringIdToLanguage(999), 1033u) << "unknown ids are English";
  const std::vector<WORD> all = InstalledLanguageTexts(nullptr);
  EXPECT_EQ(all.front(), 711);
  const auto at = std::find(all.begin(), all.end(), 719);
  // This has to stop the test, because the next line reads past the found position and would have
  // nothing to read if 719 were absent.
  ASSERT_NE(at, all.end());
  EXPECT_EQ(*(at + 1), 739) << "Portugal follows Portuguese";
  EXPECT_EQ(std::count(all.begin(), all.end(), 0), 0) << "languages without a name are not offered";
  EXPECT_EQ(DefaultUnits(1033), 0);
  EXPECT_EQ(DefaultUnits(2057), 2);
  EXPECT_TRUE(HasNoLanguagePreference(1041));
  EXPECT_FALSE(HasNoLanguagePreference(1031));
}

// Names are limited to 31 bytes, not characters. After 30 single bytes a two-byte character would
// end at 32 and is dropped whole; after 29 it ends at exactly 31 and stays, and the z behind it
// goes.
TEST(UserSettings, NamesAreCutAtACharacterBoundaryAndLoseTheirQuotes) {
  const auto lead = [](BYTE b) { return b >= 0x81 && b <= 0x9F; };
  const std::string thirty(30, 'a');
  EXPECT_EQ(CutName(thirty + "bc", nullptr), thirty + "b");
  // The plus sign turns the lambda into the plain function pointer, the same parameter that takes
  // nullptr elsewhere for a single-byte code page.
  EXPECT_EQ(CutName(thirty + "\x82\xA0", +lead), thirty) << "a double-byte character that does not fit whole";
  EXPECT_EQ(CutName(std::string(29, 'a') + "\x82\xA0z", +lead), std::string(29, 'a') + "\x82\xA0");
  EXPECT_EQ(CutName("\x82", +lead), "\x82") << "a lone lead byte at the end stays one byte";
  bool removed = false;
  EXPECT_EQ(WithoutQuotes(u"Jo\"hn\"", &removed), u"John");
  EXPECT_TRUE(removed);
  // The flag is still true from the call before, so this also shows that WithoutQuotes clears it
  // when there is nothing to remove.
  EXPECT_EQ(WithoutQuotes(u"John", &removed), u"John");
  EXPECT_FALSE(removed);
}
