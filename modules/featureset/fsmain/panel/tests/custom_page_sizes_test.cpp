// The reader of the stored custom page sizes over printer data in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "devmode/CustomPageSizes.h"
#include "platform/registry.h"
#include "testing/fake_printer_data.h"

namespace {

// The record starts zeroed and strncpy copies at most one byte less than the name field, so even a
// name that is too long stays terminated here.
CUSTOM_PAGE_SIZE Record(const char* name, DWORD width, DWORD length, DWORD unit, DWORD selected = 0) {
  CUSTOM_PAGE_SIZE r{};
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.width = width;
  r.length = length;
  r.unit = unit;
  r.selected = selected;
  return r;
}

// Lays the records end to end as the raw bytes of a REG_BINARY value. The empty check keeps memcpy
// from getting the null pointer that data() may return for an empty vector.
std::vector<BYTE> Bytes(const std::vector<CUSTOM_PAGE_SIZE>& records) {
  std::vector<BYTE> out(records.size() * sizeof(CUSTOM_PAGE_SIZE));
  if (!out.empty()) std::memcpy(out.data(), records.data(), out.size());
  return out;
}

// Name and width both carry the index (record 3 is "Size 3", width 1003), so a skipped or shifted
// record shows up in the comparison.
std::vector<CUSTOM_PAGE_SIZE> Numbered(size_t n) {
  std::vector<CUSTOM_PAGE_SIZE> out;
  for (size_t i = 0; i < n; ++i) out.push_back(Record(("Size " + std::to_string(i)).c_str(), DWORD(1000 + i), 2000, 0));
  return out;
}

struct Case {
  const char* reason;
  // nullopt leaves the value out of the store, while an empty vector stores a value of zero bytes;
  // the two are separate cases.
  std::optional<std::vector<BYTE>> count;  // the stored "JwCPSCount" value, none when absent
  std::optional<std::vector<BYTE>> data;
  size_t expected;  // records read: the first ones of Numbered(30)
};

std::vector<BYTE> Count(DWORD n) {
  std::vector<BYTE> out(4);
  std::memcpy(out.data(), &n, 4);
  return out;
}
// The extra bytes stand for a torn record. They are 0xEE rather than zero, so they can't pass for
// an empty record, and must number fewer than one whole record.
std::vector<BYTE> Records(size_t n, size_t extraBytes = 0) {
  std::vector<BYTE> out = Bytes(Numbered(n));
  out.resize(out.size() + extraBytes, 0xEE);
  return out;
}

// The expected size is the smallest of the stored count, the whole records present and 20: count 4
// with four records and 20 loose bytes gives 4, count 25 with 25 records gives 20. A missing or
// wrongly sized count gives 0, whatever the list holds.
TEST(CustomPageSizesTest, ReadsOnlyWholeRecordsWithinCountAndLimit) {
  const Case cases[] = {
      {"no count value: no custom sizes", std::nullopt, Records(3), 0},
      {"count 0 with an old list still stored", Count(0), Records(3), 0},
      {"count without a list", Count(2), std::nullopt, 0},
      {"count as stored", Count(3), Records(3), 3},
      {"short list: the incomplete third record is dropped", Count(3), Records(2, 47), 2},
      {"long list: only the counted records", Count(2), Records(5), 2},
      {"long list with a torn tail", Count(4), Records(4, 20), 4},
      {"count 25: the limit of 20", Count(25), Records(25), 20},
      {"huge count with a short list", Count(0xFFFFFFFFu), Records(1), 1},
      {"a count value of the wrong size", std::vector<BYTE>{3, 0}, Records(3), 0},
      {"an empty list value", Count(2), std::vector<BYTE>{}, 0},
  };
  // Must hold at least as many records as the largest expected size, since the loop below indexes
  // it by position in the result.
  const std::vector<CUSTOM_PAGE_SIZE> all = Numbered(30);
  for (const Case& c : cases) {
    qv::testing::FakePrinterData pd;
    if (c.count) pd.values()["JwCPSCount"] = {REG_DWORD, *c.count};
    if (c.data) pd.values()["JwCPSData"] = {REG_BINARY, *c.data};
    const std::vector<CUSTOM_PAGE_SIZE> got = qv::devmode::ReadCustomPageSizes(&pd);
    // Stops the test on a wrong size, before the loop could index past the end of the expected
    // records.
    ASSERT_EQ(got.size(), c.expected) << c.reason;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_STREQ(got[i].name, all[i].name) << c.reason;
      EXPECT_EQ(got[i].width, all[i].width) << c.reason;
    }
  }
  EXPECT_TRUE(qv::devmode::ReadCustomPageSizes(nullptr).empty());
}

TEST(CustomPageSizesTest, RecordFieldsAndNumbering) {
  qv::testing::FakePrinterData pd;
  // A4 in millimetres is stored as 2100 x 2970 tenths, unit 2; the third record is selected.
  const std::vector<CUSTOM_PAGE_SIZE> stored = {Record("Letter-ish", 8500, 11000, 0), Record("A4 own", 2100, 2970, 2),
                                                Record("Card", 1000, 1480, 2, 1)};
  pd.values()["JwCPSCount"] = {REG_DWORD, Count(3)};
  pd.values()["JwCPSData"] = {REG_BINARY, Bytes(stored)};
  const std::vector<CUSTOM_PAGE_SIZE> got = qv::devmode::ReadCustomPageSizes(&pd);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_STREQ(got[1].name, "A4 own");
  EXPECT_EQ(got[1].width, 2100u);
  EXPECT_EQ(got[1].length, 2970u);
  EXPECT_EQ(got[1].unit, CUSTOM_PAGE_SIZE_UNIT_MM);
  EXPECT_EQ(got[2].selected, 1u);
  // Both helpers take the zero-based place in the list, so 2 means the third record.
  EXPECT_EQ(qv::devmode::CustomPaperCode(2), 298) << "the third record";
  EXPECT_EQ(qv::devmode::CustomSizeIndex(7, 2), 9) << "M + 2 on a model with seven sizes";
}

TEST(CustomPageSizesTest, AnUnterminatedNameIsCutToItsField) {
  qv::testing::FakePrinterData pd;
  CUSTOM_PAGE_SIZE r = Record("", 100, 200, 2);
  // Overwrites the terminator that Record left, filling the field to its last byte.
  std::memset(r.name, 'x', sizeof r.name);
  pd.values()["JwCPSCount"] = {REG_DWORD, Count(1)};
  pd.values()["JwCPSData"] = {REG_BINARY, Bytes({r})};
  const std::vector<CUSTOM_PAGE_SIZE> got = qv::devmode::ReadCustomPageSizes(&pd);
  ASSERT_EQ(got.size(), 1u);
  // The 32-byte field keeps 31 characters, its last byte giving way to the terminator.
  EXPECT_EQ(std::strlen(got[0].name), 31u);
  EXPECT_EQ(got[0].width, 100u) << "the fields behind the name are kept";
}

}  // namespace
