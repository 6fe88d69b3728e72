// The graphics library's front door: DrvEnableDriver's table, DrvQueryDriverInfo's answers and
// the at-exit list that DrvDisableDriver drains.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AtExit.h"
#include "CNtKernel.h"
#include "DdiTable.h"
#include "DriverEntry.h"
#include "platform/errors.h"

namespace {

TEST(EntryTest, EnableDriverHandsOutThe31EntryTable) {
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0, 0, &ded)) << "the engine version and buffer size are ignored";
  EXPECT_EQ(ded.iDriverVersion, 0x30101u);
  ASSERT_EQ(ded.c, 31u);
  // GDI's index of each row, in the order the table must keep.
  const ULONG order[31] = {0, 1, 2, 3, 4, 7, 23, 35, 33, 32, 34, 24, 25, 18, 20, 69,
                           19, 17, 14, 15, 16, 31, 76, 27, 28, 12, 37, 47, 26, 53, 43};
  for (ULONG i = 0; i < 31; ++i) {
    EXPECT_EQ(ded.pdrvfn[i].iFunc, order[i]) << "row " << i;
    EXPECT_NE(ded.pdrvfn[i].pfn, nullptr) << "row " << i;
  }
  EXPECT_EQ(ded.pdrvfn[22].iFunc, INDEX_DrvQueryDeviceSupport);
  EXPECT_EQ(ded.pdrvfn[22].pfn, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&CNtKernel::DrvQueryDeviceSupport)));
  EXPECT_EQ(ded.pdrvfn[0].pfn, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&CNtKernel::DrvEnablePDEV)));
  EXPECT_EQ(ded.pdrvfn, DdiTable());
}

TEST(EntryTest, QueryDriverInfo) {
  struct Case {
    DWORD mode;
    DWORD bufferSize;  // 0: no buffer
    bool withNeeded;
    BOOL result;
    DWORD error;       // last error afterwards (set to 12345 before)
    DWORD needed;      // needed size afterwards (set to 99 before)
    const char* why;
  } cases[] = {
      {DRVQUERY_USERMODE, 4, true, TRUE, 12345, 4, "user mode, room for the DWORD"},
      {DRVQUERY_USERMODE, 3, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 4, "3 bytes are too few"},
      {DRVQUERY_USERMODE, 0, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 4, "no buffer"},
      {2, 4, true, FALSE, ERROR_INVALID_PARAMETER, 99, "another mode: needed size untouched"},
      {DRVQUERY_USERMODE, 4, false, FALSE, 12345, 99, "no needed-size pointer: last error unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    BYTE buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    DWORD needed = 99;
    SetLastError(12345);
    const BOOL r = DrvQueryDriverInfo(c.mode, c.bufferSize ? buffer : nullptr, c.bufferSize,
                                      c.withNeeded ? &needed : nullptr);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(needed, c.needed);
    if (r) {
      DWORD v;
      std::memcpy(&v, buffer, sizeof v);
      EXPECT_EQ(v, 1u);
    } else {
      EXPECT_EQ(buffer[0], 0xAA) << "a refused buffer stays untouched";
    }
  }
}

std::vector<char> g_ran;
void CallbackA() { g_ran.push_back('A'); }
void CallbackB() { g_ran.push_back('B'); }

TEST(EntryTest, ExitCallbacksRunNewestFirstAndOnce) {
  DrvDisableDriver();  // whatever the library registered at load
  g_ran.clear();
  EXPECT_EQ(RegisterExitCallback(&CallbackA), 0);
  EXPECT_EQ(RegisterExitCallback(&CallbackB), 0);
  DrvDisableDriver();
  EXPECT_EQ(g_ran, (std::vector<char>{'B', 'A'}));
  DrvDisableDriver();
  EXPECT_EQ(g_ran.size(), 2u) << "a second DrvDisableDriver runs nothing";
}

}  // namespace
