// CPrinterCommonData over an in-memory printer-data object whose model image each test builds.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "ModelFields.h"
#include "ModelRecords.h"
#include "devmode/CPrinterCommonData.h"
#include "model_record.h"
#include "printer_setup.h"
#include "testing/fake_printer_data.h"

namespace {

// Model images record by record.
class ModelImage {
 public:
  template <typename T>
  T& Add(SHORT type, SHORT index) {
    const size_t at = bytes_.size();
    bytes_.resize(at + sizeof(T), 0);
    MODEL_RECORD_HEADER h{type, index, sizeof(T), MODEL_RECORD_TAG};
    std::memcpy(bytes_.data() + at, &h, sizeof h);
    offsets_.push_back(at);
    return *reinterpret_cast<T*>(bytes_.data() + at);
  }
  // BASE_FEATURES with the given keys set (switches and numbers by their text key).
  void AddBase(std::initializer_list<std::pair<std::string_view, LONG>> keys) {
    MD_BASE& b = Add<MD_BASE>(MDT_BASE_FEATURES, 0);
    BYTE* rec = reinterpret_cast<BYTE*>(&b);
    for (const auto& [key, value] : keys) {
      bool found = false;
      for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
        if (f.key == key) {
          MdStoreNumber(rec, f, value);
          found = true;
        }
      }
      EXPECT_TRUE(found) << key;
    }
  }
  std::vector<BYTE> bytes() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
  std::vector<size_t> offsets_;
};

PRINTER_SETUP_BLOCK NewSetup() {
  PRINTER_SETUP_BLOCK s{};
  s.dwSize = PRINTER_SETUP_SIZE;
  s.dwVersion = PRINTER_SETUP_VERSION;
  return s;
}

TEST(CommonData, EntryCodeOfTheInstalledOptions) {
  ModelImage m;
  m.AddBase({});
  m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE, 0).Choice = 0;
  qv::testing::FakePrinterData pd;
  pd.SetModelImage(m.bytes());
  PRINTER_SETUP_BLOCK s = NewSetup();
  s.installedOptionMask = 5;
  pd.SetSetupBlock(s);
  CPrinterCommonData cd;
  cd.Init(&pd);
  ASSERT_NE(cd.GetCurrentEntryCode(), nullptr);
  EXPECT_EQ(DWORD(cd.GetCurrentEntryCode()->Choice), 0u) << "no record for 5: the first one";

  ModelImage two;
  two.AddBase({});
  two.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE, 0).Choice = 0;
  MD_ENTRY_CODE& five = two.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE, 1);
  five.Choice = 5;
  five.MediaSource = 0b101;
  pd.SetModelImage(two.bytes());
  cd.Init(&pd);
  ASSERT_NE(cd.GetCurrentEntryCode(), nullptr);
  EXPECT_EQ(DWORD(cd.GetCurrentEntryCode()->Choice), 5u);

  // Its source bits mark the sources present.
  COMMON_ITEM items[3] = {};
  BYTE rec[64] = {};
  for (auto& i : items) i = {rec, 1};
  ASSERT_TRUE(cd.SetMediaSourceInstallFlag(items, 3, 5));
  EXPECT_EQ(items[0].bFlag, 1);
  EXPECT_EQ(items[1].bFlag, 0);
  EXPECT_EQ(items[2].bFlag, 1);
  items[1].pRecord = nullptr;
  EXPECT_FALSE(cd.SetMediaSourceInstallFlag(items, 3, 5)) << "an item without a record";
}

TEST(CommonData, BinReassignTableHasOneEntryPerSource) {
  ModelImage m;
  m.AddBase({});
  for (SHORT i = 0; i < 4; ++i) m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE, i).ValueID = WORD(257 + i);
  PRINTER_SETUP_BLOCK s = NewSetup();
  s.installedOptions = 1u << 8;
  const struct {
    size_t bytes;
    bool ok;
  } cases[] = {{12, false}, {16, true}, {20, false}};
  for (const auto& c : cases) {
    qv::testing::FakePrinterData pd;
    pd.SetModelImage(m.bytes());
    pd.SetSetupBlock(s);
    std::vector<BYTE> value(c.bytes, 0);
    value[0] = 7;
    pd.values()["BinReassign"] = {3, value};
    CPrinterCommonData cd;
    cd.Init(&pd);
    DWORD* list = nullptr;
    EXPECT_EQ(cd.GetReassignList(&list), c.ok) << c.bytes;
    if (c.ok) {
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list[0], 7u);
    }
  }
  // Bin reassignment not in use: nothing read, success.
  qv::testing::FakePrinterData pd;
  pd.SetModelImage(m.bytes());
  pd.SetSetupBlock(NewSetup());
  CPrinterCommonData cd;
  cd.Init(&pd);
  DWORD* list = reinterpret_cast<DWORD*>(1);
  EXPECT_TRUE(cd.GetReassignList(&list));
  EXPECT_EQ(list, nullptr);
}

TEST(CommonData, FinisherPunchShowsTheInstalledPunchUnit) {
  ModelImage m;
  m.AddBase({{"NewDeviceSettingsUI", 1}});
  m.Add<MD_FINISHER>(MDT_FINISHER, 0).Punch = 1;
  m.Add<MD_FINISHER>(MDT_FINISHER, 1).Punch = 0;
  qv::testing::FakePrinterData pd;
  pd.SetModelImage(m.bytes());
  PRINTER_SETUP_BLOCK s = NewSetup();
  s.punchUnitKind = 3;
  pd.SetSetupBlock(s);
  CPrinterCommonData cd;
  cd.Init(&pd);
  MD_FINISHER* list = nullptr;
  int count = 0;
  ASSERT_TRUE(cd.GetFinisherList(&list, &count));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(WORD(list[0].Punch), 3);
  EXPECT_EQ(WORD(list[1].Punch), 0);
}

TEST(CommonData, MediaTypesNeedTheModelsSupport) {
  ModelImage m;
  m.AddBase({});
  m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE, 0);
  qv::testing::FakePrinterData pd;
  pd.SetModelImage(m.bytes());
  CPrinterCommonData cd;
  cd.Init(&pd);
  MD_MEDIA_TYPE* list = nullptr;
  int count = -1;
  EXPECT_TRUE(cd.GetMediaTypeList(&list, &count));
  EXPECT_EQ(count, 0);

  ModelImage with;
  with.AddBase({{"MediaTypeSupport", 1}});
  for (SHORT i = 0; i < 10; ++i) with.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE, i).ValueID = WORD(i + 1);
  pd.SetModelImage(with.bytes());
  PRINTER_SETUP_BLOCK s = NewSetup();
  s.lockFlags = 1u << 1;  // the last eight are not offered
  pd.SetSetupBlock(s);
  cd.Init(&pd);
  ASSERT_TRUE(cd.GetMediaTypeList(&list, &count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(WORD(list[1].ValueID), 2);
}

TEST(CommonData, OptionsFollowTheInstalledMask) {
  ModelImage m;
  m.AddBase({});
  for (SHORT i = 0; i < 3; ++i) m.Add<MD_PRINTER_SET_UP>(MDT_PRINTER_SET_UP, i).Description = WORD(10 + i);
  qv::testing::FakePrinterData pd;
  pd.SetModelImage(m.bytes());
  PRINTER_SETUP_BLOCK s = NewSetup();
  s.installedOptionMask = 0b010;
  pd.SetSetupBlock(s);
  CPrinterCommonData cd;
  cd.Init(&pd);
  OPTION_ENTRY* list = nullptr;
  int count = 0;
  ASSERT_TRUE(cd.GetPrinterSetUpList(&list, &count));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[0].wInstalled, 0);
  EXPECT_EQ(list[1].wInstalled, 1);
  pd.GetPrinterSetup()->installedOptionMask = 0b101;
  ASSERT_TRUE(cd.GetPrinterSetUpList(&list, &count));
  EXPECT_EQ(list[0].wInstalled, 1);
  EXPECT_EQ(list[1].wInstalled, 0);
  EXPECT_EQ(list[2].wInstalled, 1);
  pd.ClearSetupBlock();
  EXPECT_FALSE(cd.GetPrinterSetUpList(&list, &count)) << "the setup block is required";
}

TEST(CommonData, MediaSizeFlags) {
  const struct {
    bool a3Machine;
    WORD value;
    BYTE flag;
    const char* why;
  } cases[] = {
      {false, 9, 1, "A4 always"},       {false, 8, 0, "A3 needs an A3 machine"},
      {true, 8, 1, "A3 machine"},       {false, 12, 0, "B4 needs an A3 machine"},
      {true, 266, 0, "never offered"},
  };
  for (const auto& c : cases) {
    ModelImage m;
    if (c.a3Machine) {
      m.AddBase({{"A3Machine", 1}});
    } else {
      m.AddBase({});
    }
    m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE, 0).ValueID = c.value;
    qv::testing::FakePrinterData pd;
    pd.SetModelImage(m.bytes());
    CPrinterCommonData cd;
    cd.Init(&pd);
    COMMON_ITEM* list = nullptr;
    int count = 0;
    ASSERT_TRUE(cd.GetMediaSizeList(&list, &count)) << c.why;
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].bFlag, c.flag) << c.why;
  }
}

// Picture flags: a few rows of each table, chosen where the family changes the answer.
TEST(CommonData, InstalledFeatureFlags) {
  const struct {
    LONG vendor, group;
    std::vector<WORD> kinds;
    DWORD want;
    const char* why;
  } cases[] = {
      {1, 3, {2}, 0x200000, "duplex-like options"},
      {1, 18, {}, 0, "no items give 0"},
      {1, 18, {8}, 0x80000 | 0x800000, "the large-capacity family starts from 0x80000"},
      {1, 18, {26}, 0x100000, "kind 26 removes the family's start bit"},
      {2, 19, {5}, 0x20000, "kind 5 in groups 19 and 30"},
      {2, 3, {5}, 0x10000, "kind 5 elsewhere"},
      {2, 40, {2, 27}, 0x800000, "kind 27 replaces 0x200000 by 0x800000"},
      {1, 29, {28}, 0x200000, "kind 28, vendor 1 group 29"},
      {2, 37, {31}, 0x1020000, "kind 31, vendor 2 group 37"},
  };
  for (const auto& c : cases) {
    ModelImage m;
    m.AddBase({{"Vendor", c.vendor}, {"ExtGroupIDFlag", 1}, {"ExtGroupIDValue", c.group}});
    std::vector<BYTE> recs(c.kinds.size() * sizeof(MD_PRINTER_SET_UP));
    std::vector<OPTION_ENTRY> items;
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      auto* r = reinterpret_cast<MD_PRINTER_SET_UP*>(recs.data() + i * sizeof(MD_PRINTER_SET_UP));
      r->Description = c.kinds[i];
      items.push_back({reinterpret_cast<BYTE*>(r), 1, 0});
    }
    qv::testing::FakePrinterData pd;
    pd.SetModelImage(m.bytes());
    CPrinterCommonData cd;
    cd.Init(&pd);
    EXPECT_EQ(cd.GetInstalledFeatureFlags(items.data(), int(items.size()), false), c.want) << c.why;
  }
}

TEST(CommonData, InstalledFeatureFlagsOfTheSources) {
  const struct {
    LONG vendor, group;
    bool supportDP;
    WORD source;
    DWORD flags, want;
    const char* why;
  } cases[] = {
      {1, 3, false, 2, 0, 4, "second tray"},
      {2, 37, false, 2, 0x100, 6 | 0x2400000, "group 37 trays, without SupportDP"},
      {2, 37, true, 14, 0, 1 | 0x4400000, "group 37 with SupportDP"},
      {1, 3, false, 266, 0x100004, 0x1100002, "266 moves the feeder and adds the large unit"},
      {1, 18, false, 257, 6, 0, "257 in the large-capacity family removes the trays"},
      {2, 16, false, 4, 0, 0x1000 | 0x800, "group 16 adds its own part"},
  };
  for (const auto& c : cases) {
    ModelImage m;
    if (c.supportDP) {
      m.AddBase({{"Vendor", c.vendor}, {"ExtGroupIDFlag", 1}, {"ExtGroupIDValue", c.group}, {"SupportDP", 1}});
    } else {
      m.AddBase({{"Vendor", c.vendor}, {"ExtGroupIDFlag", 1}, {"ExtGroupIDValue", c.group}});
    }
    MD_MEDIA_SOURCE src{};
    src.ValueID = c.source;
    COMMON_ITEM item{reinterpret_cast<BYTE*>(&src), 1};
    qv::testing::FakePrinterData pd;
    pd.SetModelImage(m.bytes());
    CPrinterCommonData cd;
    cd.Init(&pd);
    EXPECT_EQ(cd.GetInstalledFeatureFlags2(&item, 1, c.flags), c.want) << c.why;
  }
}

TEST(CommonData, FinisherClassOfTheLastInstalledFinisher) {
  MD_PRINTER_SET_UP a{}, b{}, c{};
  a.Description = 13;
  b.Description = 31;
  c.Description = 21;
  OPTION_ENTRY items[] = {{reinterpret_cast<BYTE*>(&a), 1, 0},
                          {reinterpret_cast<BYTE*>(&b), 1, 0},
                          {reinterpret_cast<BYTE*>(&c), 0, 0}};
  CPrinterCommonData cd;
  EXPECT_EQ(cd.GetFinisherOptionClass(items, 3), 1) << "kind 31 is the last installed";
  EXPECT_EQ(cd.GetFinisherOptionClass(items, 1), 3);
  EXPECT_EQ(cd.GetFinisherOptionClass(items, 0), 0);
}

}  // namespace
