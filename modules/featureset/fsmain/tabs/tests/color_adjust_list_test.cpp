// The saved colour adjustments: the list and its cursor, the stored form as other drivers and
// older versions leave it, and the copy of an entry into the job's main private section.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ColorAdjustList.h"
#include "platform/registry.h"
#include "root_fixture.h"
#include "testing/fake_printer_data.h"

namespace {

// Runs the list, the load and save functions and the section functions against printer data held
// in memory, and compares the results with literal numbers, bytes and bit patterns. Entry builds
// one record, Blob lays records out as stored bytes, and Store plants those bytes beside a check
// and a length, so a test can begin from forms that a save would not produce. Numbers and
// CurrentNumber read a list back through its cursor. The switches of the printer class choose
// between shared and per-user values and make writes fail, and tests may flip them between steps.
class Printer : public qv::testing::FakePrinterData {
 public:
  bool readOnly = false;
  bool failWrites = false;
  bool IsPrinterDataReadOnly() override { return readOnly; }
  bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override {
    // With failWrites set the base class is not called, so the values in memory stay as they were.
    return !failWrites && FakePrinterData::SetPrinterRegData(name, type, data, cb);
  }
};

COLOR_ADJUST_ENTRY Entry(LONG number, LONG mode = 3, LONG channel = 0, LONG picture = 2, FLOAT lightness = 0.0f) {
  COLOR_ADJUST_ENTRY e;
  // Initialising first gives the bands and the link their defaults; the lines below change only
  // the fields a test names.
  InitColorAdjustEntry(&e);
  e.number = number;
  e.mode = mode;
  e.hueChannel = channel;
  e.picture = picture;
  // Slot 6 is the value the tests vary, so a record's adjustment values can be recognised after a
  // round trip.
  e.values.values[6] = lightness;
  return e;
}

// The records back to back at `stride` bytes, the bytes past 96 filled with 0xEE.
std::vector<BYTE> Blob(const std::vector<COLOR_ADJUST_ENTRY>& entries, size_t stride = 96) {
  // The filler is non-zero so that a reader stepping by the wrong stride meets 0xEE bytes instead
  // of zeros that could pass for real fields.
  std::vector<BYTE> out(entries.size() * stride, 0xEE);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The smaller size limits the copy, so a short stride truncates a record and does not overrun.
    // At stride 100 the second record starts at byte 100 and bytes 96 to 99 keep the filler.
    std::memcpy(out.data() + i * stride, &entries[i], std::min(stride, sizeof(COLOR_ADJUST_ENTRY)));
  }
  return out;
}

// An empty prefix plants the bare names and "Jw" the prefixed ones. Check, length and blob are
// independent, so they may contradict each other on purpose.
void Store(std::map<std::string, qv::testing::StoredValue>& values, const std::string& prefix, DWORD check,
           DWORD length, const std::vector<BYTE>& blob) {
  auto dword = [](DWORD v) {
    qv::testing::StoredValue s;
    s.type = REG_DWORD;
    s.data.resize(4);
    std::memcpy(s.data.data(), &v, 4);
    return s;
  };
  values[prefix + "ColorListCheck"] = dword(check);
  values[prefix + "ColorListLength"] = dword(length);
  values[prefix + "ColorList"] = {REG_BINARY, blob};
}

std::vector<LONG> Numbers(CColorAdjustList& list) {
  std::vector<LONG> out;
  // The loop below reads an entry before it tests for a next one, so an empty list has to leave
  // here.
  if (list.IsEmpty()) return out;
  // The walk uses the list's own cursor, so its index is kept to let callers check the current
  // entry afterwards.
  const int at = list.CurrentIndex();
  list.MoveFirst();
  do {
    COLOR_ADJUST_ENTRY e;
    list.GetCurrent(&e);
    out.push_back(e.number);
  } while (list.MoveNext());
  // Back to where the cursor stood.
  list.MoveFirst();
  for (int i = 0; i < at; ++i) list.MoveNext();
  return out;
}

LONG CurrentNumber(const CColorAdjustList& list) {
  COLOR_ADJUST_ENTRY e{};
  // No test inserts -99, so getting it back means GetCurrent filled nothing in.
  e.number = -99;
  list.GetCurrent(&e);
  return e.number;
}

// The new entry becomes current, so repeated calls build the list in call order. A failed
// assertion here ends only this helper, and the calling test goes on.
void Insert(CColorAdjustList& list, LONG number) {
  COLOR_ADJUST_ENTRY e = Entry(number);
  ASSERT_TRUE(list.InsertAfterCurrent(number, e.values, e.mode, e.hueChannel, e.picture, e.bands));
}

// The store's values live in a private root of each test.
class ColorAdjustStore : public qv::umcore_test::DriverRootTest {};

TEST(ColorAdjustEntry, DefaultBandsAreTheSingleStepSums) {
  COLOR_ADJUST_ENTRY e;
  // The 0x55 fill keeps a field that the initialiser skips from passing as zero by chance.
  std::memset(&e, 0x55, sizeof e);
  InitColorAdjustEntry(&e);
  // Each position is one more step of 48.6667: two steps give 97.3334 and five give 243.3335.
  const FLOAT expected[6] = {0.0f, 48.6667f, 97.3334f, 146.0001f, 194.6668f, 243.3335f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(e.bands[i], expected[i]) << i;
  // Five exact steps of 48 2/3 would give 243.3333, so this tells the rounded step from the exact
  // one.
  EXPECT_NE(e.bands[5], 243.3333f);
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(e.mode, 0);
  EXPECT_EQ(e.picture, 0);
  EXPECT_EQ(e.values.masterHue, 0);
  EXPECT_EQ(e.link, 0u);
}

TEST(ColorAdjustList, InsertPlacesAfterTheCursor) {
  CColorAdjustList list;
  Insert(list, 1);
  EXPECT_EQ(CurrentNumber(list), 1) << "into an empty list: first and current";
  Insert(list, 3);
  EXPECT_EQ(Numbers(list), (std::vector<LONG>{1, 3})) << "after the last: appended";
  // With the cursor back on 1, the next insert has to land between 1 and 3 instead of at the end.
  list.MoveFirst();
  Insert(list, 2);
  EXPECT_EQ(Numbers(list), (std::vector<LONG>{1, 2, 3})) << "after an inner entry: between it and the next";
  EXPECT_EQ(CurrentNumber(list), 2);
  COLOR_ADJUST_VALUES v{};
  EXPECT_FALSE(list.InsertAfterCurrent(-1, v, 3, 0, 2, nullptr)) << "a negative number is refused";
  // The count still stands at three, so the refused call added nothing.
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(ColorAdjustList, RemoveCurrentMovesTheCursor) {
  const struct {
    int at;
    std::vector<LONG> left;
    LONG current;
    const char* why;
  } cases[] = {
      {0, {1, 2, 3}, 1, "the first: the second becomes first and current"},
      {3, {0, 1, 2}, 2, "the last: the one before"},
      {1, {0, 2, 3}, 2, "an inner one: the next"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CColorAdjustList list;
    for (LONG n = 0; n < 4; ++n) Insert(list, n);
    // Inserting left the cursor on the last entry, so it goes to the front before it is stepped to
    // the case's position.
    list.MoveFirst();
    for (int i = 0; i < c.at; ++i) list.MoveNext();
    ASSERT_TRUE(list.RemoveCurrent());
    EXPECT_EQ(Numbers(list), c.left);
    // Numbers has just walked the whole list, so this check depends on it having put the cursor
    // back. With position 1 removed from 0, 1, 2, 3 the cursor must be on 2.
    EXPECT_EQ(CurrentNumber(list), c.current);
  }
  CColorAdjustList one;
  Insert(one, 5);
  EXPECT_TRUE(one.RemoveCurrent());
  EXPECT_TRUE(one.IsEmpty());
  EXPECT_FALSE(one.RemoveCurrent()) << "nothing left";
  COLOR_ADJUST_ENTRY e;
  // On an empty list reading, stepping and searching each report failure through their return
  // value.
  EXPECT_FALSE(one.GetCurrent(&e));
  EXPECT_FALSE(one.MoveNext());
  EXPECT_FALSE(one.Find(5));
}

TEST(ColorAdjustList, FindAndCopyKeepTheCursor) {
  CColorAdjustList list;
  for (LONG n = 0; n < 4; ++n) Insert(list, n);
  // Find moves the cursor to the entry it finds; it does not just report that the number exists.
  EXPECT_TRUE(list.Find(2));
  EXPECT_EQ(CurrentNumber(list), 2);
  EXPECT_FALSE(list.Find(7));
  EXPECT_EQ(CurrentNumber(list), 0) << "an absent number leaves the first entry current";

  list.MoveFirst();
  list.MoveNext();
  list.MoveNext();
  CColorAdjustList copy;
  // The target starts with an entry of its own, which shows that assignment replaces the contents
  // and does not append to them.
  Insert(copy, 9);
  copy = list;
  EXPECT_EQ(Numbers(copy), (std::vector<LONG>{0, 1, 2, 3}));
  EXPECT_EQ(copy.CurrentIndex(), 2) << "the cursor on the third entry, as in the original";
  // Assigning an empty list has to drop the four entries copied before.
  copy = CColorAdjustList();
  EXPECT_TRUE(copy.IsEmpty());
}

TEST_F(ColorAdjustStore, NothingStoredGivesTheDefaultList) {
  Printer pd;
  CColorAdjustList list;
  EXPECT_FALSE(LoadColorAdjustList(&pd, &list));
  // The keys are the first default number, an inner one and one that is absent. The default
  // entries hold the same settings, so each key must leave the same section.
  for (LONG key : {0, 2, 7}) {
    SCOPED_TRACE(key);
    MAIN_PRIVATE_DATA m{};
    // Bits 5 to 31 are set and the low five hold 1. The call has to turn that 1 into mode 3
    // without touching the rest.
    m.colorAdjustment = 0xFFFFFFE0u | 1u;
    m.dword556 = 0;
    // This value and the 0 above differ from what a default entry writes, so a field left
    // unwritten would show.
    m.colorAdjustParams[3] = 0x12345678;
    PrepareColorAdjustList(&pd, &list, &m, key);
    EXPECT_EQ(Numbers(list), (std::vector<LONG>{0, 1, 2, 3}));
    list.MoveFirst();
    do {
      EXPECT_EQ(list.GetCurrentMode(), 3);
      EXPECT_EQ(list.GetCurrentHueChannel(), 0);
      EXPECT_EQ(list.GetCurrentPreviewPicture(), 2);
      EXPECT_FLOAT_EQ(list.GetCurrentBandPos(5), 243.3335f);
    } while (list.MoveNext());
    EXPECT_EQ(m.colorAdjustment & 0x1Fu, 3u) << "mode 3, channel 0";
    EXPECT_EQ(m.colorAdjustment & ~0x1Fu, 0xFFFFFFE0u) << "the other bits are kept";
    EXPECT_EQ(m.dword556, 2u);
    EXPECT_EQ(m.colorAdjustParams[3], 0u);
  }
}

TEST_F(ColorAdjustStore, WhatCountsAsNoList) {
  const std::vector<BYTE> two = Blob({Entry(0), Entry(1)});
  const struct {
    DWORD check, length;
    std::vector<BYTE> blob;
    const char* why;
  } cases[] = {
      {0, 2, two, "a Check of 0"},
      {1, 0, two, "a Length of 0"},
      {1, 2, {}, "an empty blob"},
      {1, 2, std::vector<BYTE>(two.begin(), two.begin() + 80), "a blob shorter than one record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Printer pd;
    Store(pd.values(), "Jw", c.check, c.length, c.blob);
    CColorAdjustList list;
    Insert(list, 3);
    EXPECT_FALSE(LoadColorAdjustList(&pd, &list));
    EXPECT_EQ(Numbers(list), (std::vector<LONG>{3})) << "the list is left as it was";
    // Number 9 is in none of the blobs, so it survives only if the caller's entry is left alone.
    COLOR_ADJUST_ENTRY e = Entry(9);
    ReadColorAdjustEntry(&pd, 0, &e);
    EXPECT_EQ(e.number, 9) << "no entry is read";
  }
}

TEST_F(ColorAdjustStore, ReadOnlyPrinterReadsTheUsersCopyFirst) {
  Printer pd;
  pd.readOnly = true;
  Store(pd.values(), "Jw", 1, 2, Blob({Entry(0), Entry(1)}));
  // The user's blob holds a record, yet the Check of 0 means no list. Its mere presence is enough
  // to keep the shared list from being used.
  Store(pd.userValues(), "Jw", 0, 1, Blob({Entry(2)}));
  CColorAdjustList list;
  EXPECT_FALSE(LoadColorAdjustList(&pd, &list)) << "the user's Check of 0 stands over the shared list";

  pd.userValues().clear();
  ASSERT_TRUE(LoadColorAdjustList(&pd, &list)) << "no per-user Check or Length: the shared list";
  EXPECT_EQ(Numbers(list), (std::vector<LONG>{0, 1}));

  // Once the user's values are valid again they win over the shared ones, which are still stored.
  Store(pd.userValues(), "Jw", 1, 1, Blob({Entry(3)}));
  ASSERT_TRUE(LoadColorAdjustList(&pd, &list));
  EXPECT_EQ(Numbers(list), (std::vector<LONG>{3}));
}

TEST_F(ColorAdjustStore, BareValuesAreReadThenWrittenPrefixed) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "per-user copy" : "printer data");
    Printer pd;
    pd.readOnly = readOnly;
    // This has to be a reference, since the test later looks in the same map for what the save
    // wrote.
    auto& values = readOnly ? pd.userValues() : pd.values();
    Store(values, "", 1, 2, Blob({Entry(0, 1, 4, 1, 2.5f), Entry(2)}));
    CColorAdjustList list;
    ASSERT_TRUE(LoadColorAdjustList(&pd, &list));
    EXPECT_EQ(Numbers(list), (std::vector<LONG>{0, 2}));
    ASSERT_TRUE(SaveColorAdjustList(&pd, &list));
    EXPECT_EQ(values.count("JwColorList"), 1u);
    EXPECT_EQ(values["JwColorList"].data.size(), 2u * 96);
    // Removal of the bare values is asserted for the per-user copy only; the other pass makes no
    // claim about them.
    if (readOnly) {
      EXPECT_EQ(values.count("ColorList"), 0u) << "the bare values go";
      EXPECT_EQ(values.count("ColorListCheck"), 0u);
    }
    // Fields are compared after a second load, so both the bare read and the prefixed write must
    // have kept them.
    CColorAdjustList again;
    ASSERT_TRUE(LoadColorAdjustList(&pd, &again));
    COLOR_ADJUST_ENTRY first;
    again.MoveFirst();
    again.GetCurrent(&first);
    EXPECT_EQ(first.mode, 1);
    EXPECT_EQ(first.hueChannel, 4);
    EXPECT_FLOAT_EQ(first.values.values[6], 2.5f);
  }
}

TEST_F(ColorAdjustStore, RecordsOfAnotherStrideAndShortBlobs) {
  const struct {
    std::vector<BYTE> blob;
    DWORD length;
    std::vector<LONG> numbers;
    const char* why;
  } cases[] = {
      {Blob({Entry(0), Entry(1), Entry(2)}, 100), 3, {0, 1, 2}, "100-byte records: stride 100"},
      {Blob({Entry(0), Entry(-1), Entry(2)}), 3, {0, 2}, "a record numbered -1 is dropped, the order kept"},
      {Blob({Entry(0), Entry(1)}), 5, {0, 1}, "a Length beyond the blob: the whole records it holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Printer pd;
    // In the first case 300 bytes over a Length of 3 make 100 per record. In the last, 192 bytes
    // over 5 make only 38, less than a record, and the two whole 96-byte records are expected.
    Store(pd.values(), "Jw", 1, c.length, c.blob);
    CColorAdjustList list;
    ASSERT_TRUE(LoadColorAdjustList(&pd, &list));
    EXPECT_EQ(Numbers(list), c.numbers);
    list.MoveFirst();
    do {
      COLOR_ADJUST_ENTRY e;
      list.GetCurrent(&e);
      EXPECT_EQ(e.link, 0u) << "the link bytes are not taken";
      EXPECT_FLOAT_EQ(e.bands[1], 48.6667f);
    } while (list.MoveNext());
  }
}

TEST_F(ColorAdjustStore, FallbackBlobIsReadWithItsOwnSize) {
  // A prefixed Check and Length with only the bare blob, smaller than Length records of 96.
  Printer pd;
  Store(pd.values(), "Jw", 1, 4, {});
  // Store has just planted an empty prefixed blob; erasing it makes the value absent, which is the
  // case under test.
  pd.values().erase("JwColorList");
  // Two records take 192 bytes where a Length of 4 would need 384, so the load has to go by the
  // size of this blob.
  pd.values()["ColorList"] = {REG_BINARY, Blob({Entry(1), Entry(2)})};
  CColorAdjustList list;
  ASSERT_TRUE(LoadColorAdjustList(&pd, &list));
  EXPECT_EQ(Numbers(list), (std::vector<LONG>{1, 2}));
}

TEST_F(ColorAdjustStore, SaveThenLoadGivesTheSameEntries) {
  Printer pd;
  CColorAdjustList list;
  const COLOR_ADJUST_ENTRY entries[] = {Entry(0), Entry(1, 1, 2, 0, -3.5f), Entry(3, 3, 6, 1, 10.0f)};
  for (const auto& e : entries) ASSERT_TRUE(list.InsertAfterCurrent(e.number, e.values, e.mode, e.hueChannel, e.picture, e.bands));
  ASSERT_TRUE(SaveColorAdjustList(&pd, &list));
  EXPECT_EQ(CurrentNumber(list), 3) << "the cursor ends on the last entry";
  DWORD check = 0, length = 0;
  std::memcpy(&check, pd.values()["JwColorListCheck"].data.data(), 4);
  std::memcpy(&length, pd.values()["JwColorListLength"].data.data(), 4);
  EXPECT_EQ(check, 1u);
  EXPECT_EQ(length, 3u);
  const std::vector<BYTE>& blob = pd.values()["JwColorList"].data;
  ASSERT_EQ(blob.size(), 3u * 96);
  for (int i = 0; i < 3; ++i) {
    // Starting at 1 makes sure that a zero comes from the blob. The slot sits at byte 92 of each
    // record, so it is read at 92, 188 and 284.
    DWORD link = 1;
    std::memcpy(&link, blob.data() + i * 96 + 92, 4);
    EXPECT_EQ(link, 0u) << "the link slot is written empty";
  }
  CColorAdjustList again;
  ASSERT_TRUE(LoadColorAdjustList(&pd, &again));
  again.MoveFirst();
  for (const auto& e : entries) {
    COLOR_ADJUST_ENTRY got;
    again.GetCurrent(&got);
    // Only the used bytes are compared, which leaves what follows them in the record out of the
    // check.
    EXPECT_EQ(std::memcmp(&got, &e, kColorAdjustUsedBytes), 0) << e.number;
    again.MoveNext();
  }
  COLOR_ADJUST_ENTRY one = Entry(9);
  EXPECT_TRUE(ReadColorAdjustEntry(&pd, 1, &one));
  EXPECT_EQ(one.hueChannel, 2);
  one = Entry(9);
  // The third record is numbered 3, so position 2 exists while number 2 does not: the lookup goes
  // by number, not by position.
  EXPECT_TRUE(ReadColorAdjustEntry(&pd, 2, &one)) << "no record numbered 2: still true";
  EXPECT_EQ(one.number, 9) << "and the entry is as the caller left it";
}

TEST_F(ColorAdjustStore, FailedOrEmptySaveKeepsWhatWasStored) {
  Printer pd;
  // The older list is stored under the bare names, the form that a successful save replaces with
  // prefixed values.
  Store(pd.values(), "", 1, 1, Blob({Entry(2)}));
  CColorAdjustList empty;
  EXPECT_FALSE(SaveColorAdjustList(&pd, &empty));
  EXPECT_EQ(pd.values().count("ColorList"), 1u) << "an empty list deletes nothing";

  CColorAdjustList list;
  Insert(list, 1);
  pd.failWrites = true;
  EXPECT_FALSE(SaveColorAdjustList(&pd, &list)) << "a refused write is reported";
  pd.failWrites = false;
  CColorAdjustList stored;
  // Finding number 2 shows that the failed save neither deleted the bare values nor left a
  // prefixed form that hides them.
  ASSERT_TRUE(LoadColorAdjustList(&pd, &stored));
  EXPECT_EQ(Numbers(stored), (std::vector<LONG>{2})) << "the older list stays readable";
}

TEST_F(ColorAdjustStore, EntriesReachTheSection) {
  MAIN_PRIVATE_DATA m{};
  // 0xA0 sets bits 5 and 7, just outside the five bits an entry may change.
  m.colorAdjustment = 0xA0u;
  // Mode 7 and channel 13 are too large for their fields: 7 & 3 is 3 and 13 & 7 is 5, so the flags
  // become 0xB7.
  COLOR_ADJUST_ENTRY e = Entry(2, 7, 13, 1, 4.0f);
  ApplyColorAdjustEntry(e, &m);
  EXPECT_EQ(m.colorAdjustment, 0xA0u | 3u | (5u << 2)) << "two bits of the mode, three of the channel";
  EXPECT_EQ(m.dword556, 1u);
  COLOR_ADJUST_VALUES v{};
  ReadColorAdjustValues(&m, &v);
  EXPECT_FLOAT_EQ(v.values[6], 4.0f);

  // The selection of the section applied from the store; an unmatched number gives the default.
  Printer pd;
  Store(pd.values(), "Jw", 1, 2, Blob({Entry(1, 1, 3, 0, 1.5f), Entry(2, 3, 1, 1)}));
  m.colorAdjustSelection = 1;
  ApplySelectedColorAdjustment(&pd, &m);
  EXPECT_EQ(m.colorAdjustment & 0x1Fu, 1u | (3u << 2));
  ReadColorAdjustValues(&m, &v);
  EXPECT_FLOAT_EQ(v.values[6], 1.5f);
  // Number 3 is not stored. The section still holds entry 1, so the zeros checked below must have
  // been written by this call.
  m.colorAdjustSelection = 3;
  ApplySelectedColorAdjustment(&pd, &m);
  EXPECT_EQ(m.colorAdjustment & 0x1Fu, 0u);
  EXPECT_EQ(m.dword556, 0u);
  ReadColorAdjustValues(&m, &v);
  EXPECT_FLOAT_EQ(v.values[6], 0.0f);

  CColorAdjustList list;
  // The key 5 matches nothing stored, so entry 1 becomes current and its mode and channel replace
  // the zeros left above.
  PrepareColorAdjustList(&pd, &list, &m, 5);
  EXPECT_EQ(Numbers(list), (std::vector<LONG>{1, 2}));
  EXPECT_EQ(CurrentNumber(list), 1) << "an absent key selects the first entry";
  EXPECT_EQ(m.colorAdjustment & 0x1Fu, 1u | (3u << 2));
}

}  // namespace
