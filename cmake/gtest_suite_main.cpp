// The test programs' main: GoogleTest's, except that a run whose every case was skipped exits
// 77, which CTest reports as skipped. CTest runs a suite a process (QvTestSuites.cmake), so a
// suite that skips for want of a display or a tool is seen as skipped, and a failing case
// still fails its suite.
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest &run = *testing::UnitTest::GetInstance();
  if (status == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
    return 77;
  return status;
}
