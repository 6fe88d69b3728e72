// The setting-id and result-code tables of the settings API. The counts and pairings are those
// the settings API documents: 101 ids with a setter, 114 with a getter, ids 3100 and 3111
// served by the same pair of operations.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "setting_ids.h"

namespace {

using namespace qv::settings;

// Expands the id table once with COUNT, so each row puts its id in a set and is then looked up
// with HasSetter and HasGetter. An id listed twice does not grow the set but still raises the
// counters. With 117 ids, 101 setters and 114 getters, at least 98 ids must have both (101 + 114 -
// 117).
TEST(SettingIds, CountsOfSettersAndGetters) {
  int setters = 0;
  int getters = 0;
  std::set<DWORD> ids;
// The getter and setter columns are ignored here: the counts come from the lookup functions, not
// from the text of the rows.
#define COUNT(name, value, getter, setter)   \
  ids.insert(value);                          \
  setters += HasSetter(value) ? 1 : 0;        \
  getters += HasGetter(value) ? 1 : 0;
  QV_ENUMERATE_JWPD_DATA_IDS(COUNT)
#undef COUNT
  EXPECT_EQ(ids.size(), 117u) << "an id listed twice";
  EXPECT_EQ(setters, 101);
  EXPECT_EQ(getters, 114);
}

// An empty name stands for a direction the id does not have, so set-only and get-only ids are
// checked for what they lack too.
TEST(SettingIds, TableRows) {
  struct Row {
    DWORD id;
    std::string_view getter;
    std::string_view setter;
    const char* why;
  };
  const Row rows[] = {
      {1, "GetPageSize", "SetPaperSize", "getter and setter named differently"},
      {61, "", "SetOutputBin", "set only: output bin chosen by its value"},
      {1000, "GetDeviceCaps", "", "model tables are read only"},
      {3010, "GetDeviceIDUIStatus", "", "get only"},
      {3100, "GetUserLogin", "SetUserLogin", "same setting as 3111"},
      {3111, "GetUserLogin", "SetUserLogin", "same setting as 3100"},
      {3131, "", "TempUnlockAdminSettings", "set only"},
      {3404, "GetBinReassignList", "SetBinReassignList", "last id"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GetterName(r.id), r.getter) << r.id << ": " << r.why;
    EXPECT_EQ(SetterName(r.id), r.setter) << r.id << ": " << r.why;
  }
}

// The ids lie below the table (0), in its gaps, and one past its last id (3405 after 3404).
TEST(SettingIds, IdsOutsideTheTableAreNotServed) {
  for (DWORD id : {0u, 11u, 26u, 49u, 85u, 132u, 1015u, 3011u, 3133u, 3405u}) {
    EXPECT_TRUE(DataIdName(id).empty()) << id;
    EXPECT_FALSE(HasGetter(id)) << id;
    EXPECT_FALSE(HasSetter(id)) << id;
  }
  // Shows that DataIdName does find listed ids, so the empty names above are not its answer to
  // everything.
  EXPECT_EQ(DataIdName(JWPD_ID_COPIES), "JWPD_ID_COPIES");
}

TEST(SettingIds, ResultCodes) {
  EXPECT_EQ(JWPD_ERROR_INVALID_ARGUMENT, 4u);
  EXPECT_EQ(ErrorName(5), "JWPD_ERROR_NOT_READY");
  EXPECT_EQ(ErrorName(100), "JWPD_ERROR_NULL_HANDLE");
  EXPECT_FALSE(ErrorMeaning(125).empty());
  // Codes 9, 108 and 116 to 119 are not used.
  for (DWORD code : {9u, 108u, 116u, 117u, 118u, 119u}) {
    EXPECT_TRUE(ErrorName(code).empty()) << code;
  }
}

}  // namespace
