// Exact bytes of single commands and of the state cache right after a page start.
#include <gtest/gtest.h>

#include "xl_test_support.h"

namespace {

TEST(XlBytes, CompleteCommands) {
  XlRig r;
  r.NewPage();
  r.xl.SetPenWidth(5);
  EXPECT_EQ(r.Take(), "C1 05 00 F8 4B 7A");
  r.xl.SetCursor(100, -2);
  EXPECT_EQ(r.Take(), "D3 64 00 FE FF F8 4C 6B");
  r.xl.SetBrushRGB(255, 0, 0);
  EXPECT_EQ(r.Take(), "C8 C1 03 00 FF 00 00 F8 0B 63");
  r.xl.EndPage(1);
  EXPECT_EQ(r.Take(), "C1 01 00 F8 31 44");
  r.xl.EndPage(-1);
  EXPECT_EQ(r.Take(), "44");
}

}  // namespace
