// The option rule engine: states, conflicts, requirements, the RAM disk and memory rounding.
#include <gtest/gtest.h>

#include "autoconfig_fixture.h"

namespace uitest {
namespace {

class OptionRulesTest : public AutoConfigFixture {
 protected:
  // 0 and 1 exclude each other, 2 needs 0, 3 a RAM disk, 4 a hard disk, 5 a duplexer.
  std::string EditModel(std::string text) override {
    // The mask in the last field is read by bit: row 0 excludes 0x2, option 1, and row 1 excludes
    // 0x1, option 0, so the exclusion is stated from both sides. Row 2 has 0 there and then 0x1,
    // its need for option 0.
    return OptionModel(std::move(text), {{"1", "1032", "1", "0x2"},
                                         {"1", "1088", "1", "0x1"},
                                         {"2", "1102", "2", "0", "0x1"},
                                         {"4", "1104", "3"},
                                         {"3", "1105", "3"},
                                         {"5", "1106", "2"}});
  }
  // The whole vector is compared after an operation, so an unwanted change to another option fails
  // the test too.
  std::vector<SHORT> States(const CVSACT& act) {
    std::vector<SHORT> out;
    for (int i = 0; i < act.OptionCount(); ++i) out.push_back(act.OptionState(i));
    return out;
  }
  // Mask and memory go into the setup block before Init, because Init derives the option states
  // from them.
  std::unique_ptr<CVSACT> Start(DWORD mask, DWORD memory) {
    CPrinterData& pd = Data();
    pd.GetPrinterSetup()->installedOptionMask = mask;
    pd.GetPrinterSetup()->installedMemory = memory;
    auto act = std::make_unique<CVSACT>(&pd);
    EXPECT_TRUE(act->Init()) << act->LastError();
    return act;
  }
};

// In the state vectors 1 is free to install, 2 installed, 3 shut out by a conflict, 4 unavailable
// and 5 fixed. Position is the option index, so mask 0x5 means options 0 and 2.
TEST_F(OptionRulesTest, InitAppliesRequirementsConflictsAndTheRamDiskMinimum) {
  struct Case {
    DWORD mask, memory;
    std::vector<SHORT> states;
  } cases[] = {
      {0x0, 128, {1, 1, 4, 1, 1, 1}},   // 2 needs 0
      {0x1, 128, {2, 3, 1, 1, 1, 1}},   // 0 installed keeps 1 out and lets 2 in
      {0x5, 128, {2, 3, 2, 1, 1, 1}},
      {0x8, 32, {1, 1, 4, 4, 1, 1}},    // below the RAM disk's minimum
      {0x8, 64, {1, 1, 4, 2, 1, 1}},
  };
  // A new CVSACT per case keeps the states of one case out of the next. The RAM disk cases place
  // its minimum above 32 and at or below 64.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    auto act = Start(c.mask, c.memory);
    EXPECT_EQ(States(*act), c.states);
  }
}

// The steps run on one object, so each expected row is also the starting point of the next step.
// Reordering or dropping a step changes what the later ones must produce.
TEST_F(OptionRulesTest, ToggleCascadesAndOtherOperationsDoNot) {
  struct Step {
    int index, operation;
    std::vector<SHORT> after;
  } steps[] = {
      {0, OPTION_OP_TOGGLE, {2, 3, 1, 1, 1, 1}},       // install 0: 1 conflicts, 2's need met
      {1, OPTION_OP_TOGGLE, {2, 3, 1, 1, 1, 1}},       // a conflict-disabled option does not toggle
      {2, OPTION_OP_TOGGLE, {2, 3, 2, 1, 1, 1}},
      {0, OPTION_OP_TOGGLE, {1, 1, 4, 1, 1, 1}},       // remove 0: 1 comes back, 2 loses its need
      {5, OPTION_OP_FIX, {1, 1, 4, 1, 1, 5}},
      {5, OPTION_OP_TOGGLE, {1, 1, 4, 1, 1, 5}},       // fixed stays
      {5, OPTION_OP_ENABLE, {1, 1, 4, 1, 1, 5}},
      {3, OPTION_OP_UNAVAILABLE, {1, 1, 4, 4, 1, 5}},
      {3, OPTION_OP_CONFLICT, {1, 1, 4, 4, 1, 5}},     // unavailable is not turned into a conflict
      {3, OPTION_OP_ENABLE, {1, 1, 4, 1, 1, 5}},
      {3, OPTION_OP_INSTALL, {1, 1, 4, 2, 1, 5}},      // install has no cascade
      {3, OPTION_OP_INSTALL, {1, 1, 4, 2, 1, 5}},
  };
  auto act = Start(0, 128);
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.index) + " op " + std::to_string(s.operation));
    act->SetOptionState(s.index, s.operation);
    EXPECT_EQ(States(*act), s.after);
  }
  // Fixed counts as installed: option 3 is in state 2 and option 5 in state 5, which gives 8 + 32
  // = 0x28.
  EXPECT_EQ(act->GetInstalledOptionMask(), (1u << 3) | (1u << 5));
}

// The setup block's flags must follow the states in both directions, on installing and on
// removing.
TEST_F(OptionRulesTest, HardDiskFlagsAndTheRamDisk) {
  auto act = Start(0x8, 128);
  const PRINTER_SETUP_BLOCK* setup = pd_->GetPrinterSetup();
  EXPECT_NE(setup->installedOptions & SETUP_OPTION_RAMDISK, 0u);
  act->SetOptionState(4, OPTION_OP_TOGGLE);
  EXPECT_NE(setup->installedOptions & SETUP_OPTION_HARDDISK, 0u);
  // With the hard disk installed, this call has to push the RAM disk that Init installed into the
  // conflict state.
  act->UpdateRamDiskAvailability();
  EXPECT_EQ(act->OptionState(3), OPTION_CONFLICT);
  act->SetOptionState(4, OPTION_OP_TOGGLE);
  EXPECT_EQ(setup->installedOptions & SETUP_OPTION_HARDDISK, 0u);
  // A conflict-disabled option ignores a toggle, so it must be enabled again before the toggle can
  // install it for the DisableRamDisk check.
  act->SetOptionState(3, OPTION_OP_ENABLE);
  act->SetOptionState(3, OPTION_OP_TOGGLE);
  act->DisableRamDisk();
  EXPECT_EQ(act->OptionState(3), OPTION_UNAVAILABLE);
  EXPECT_EQ(setup->installedOptions & SETUP_OPTION_RAMDISK, 0u);
}

TEST_F(OptionRulesTest, DuplexerStateIsPublishedForTheDirectory) {
  auto act = Start(0, 128);
  auto published = [] {
    HKEY key = nullptr;
    // 0xEE is neither of the expected values, so a missing key or value cannot pass for a
    // published 0 or 1.
    BYTE v = 0xEE;
    DWORD type = 0, cb = 1;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\currentcontrolset\\control\\print\\printers\\QV Net Demo\\DsDriver",
                      0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegQueryValueExA(key, "printDuplexSupported", nullptr, &type, &v, &cb);
      RegCloseKey(key);
    }
    return v;
  };
  act->SetOptionState(5, OPTION_OP_TOGGLE);
  EXPECT_EQ(published(), 1);
  EXPECT_NE(pd_->GetPrinterSetup()->installedOptions & SETUP_OPTION_DUPLEX, 0u);
  act->SetOptionState(5, OPTION_OP_TOGGLE);
  EXPECT_EQ(published(), 0);
  EXPECT_EQ(pd_->GetPrinterSetup()->installedOptions & SETUP_OPTION_DUPLEX, 0u);
}

// A size halfway between two entries rounds up: 48 gives 64 and 96 gives 128, while 95 is 31 from
// 64 and 33 from 128 and gives 64. Sizes beyond either end are clamped, 0 to 32 and 200 to 128.
TEST_F(OptionRulesTest, MemoryRoundsToTheNearestListedSize) {
  auto act = Start(0, 128);
  struct Case {
    DWORD mb, nearest;
  } cases[] = {{16, 32}, {32, 32}, {40, 32}, {48, 64}, {96, 128}, {95, 64}, {128, 128}, {200, 128}, {0, 32}};
  for (const Case& c : cases) EXPECT_EQ(act->FindNearestMemorySize(c.mb), c.nearest) << c.mb;
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(OptionRulesTest, WithoutTheToolNothingLoadsAndTheRulesTouchNothing) {
  // The printer on FILE: is no network port: the tool cannot reach its device.
  CPrinterData& pd = Data(kPrinter);
  const DWORD mask = pd.GetPrinterSetup()->installedOptionMask;
  CVSACT act(&pd);
  EXPECT_FALSE(act.Init());
  EXPECT_FALSE(act.LastError().empty());
  EXPECT_EQ(act.OptionCount(), 0);
  // Init left no options, so these calls work on an empty table with masks and indexes that match
  // nothing. They must return without touching the stored mask.
  act.ApplyOptionRules(0x3, 0);
  act.ResolveOptionConflicts(0x3, 0);
  act.DisableOptions(0x3);
  act.SetOptionState(0, OPTION_OP_TOGGLE);
  act.UpdateRamDiskAvailability();
  act.DisableRamDisk();
  // An index without an option reads as 0, which is none of the states 1 to 5.
  EXPECT_EQ(act.OptionState(0), 0);
  EXPECT_FALSE(act.SilentAutoConfig(false));
  EXPECT_EQ(pd.GetPrinterSetup()->installedOptionMask, mask);
}

}  // namespace
}  // namespace uitest
