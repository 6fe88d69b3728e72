// A program of GoogleTest suites of each outcome, for suite_runs.sh: not itself a test program
// (one of its suites fails on purpose).
#include <gtest/gtest.h>

TEST(AllSkipped, First) { GTEST_SKIP() << "no display"; }
TEST(AllSkipped, Second) { GTEST_SKIP(); }
TEST(SkippedAndPassed, Skipped) { GTEST_SKIP(); }
TEST(SkippedAndPassed, Passed) { EXPECT_EQ(2 + 2, 4); }
TEST(SkippedAndFailed, Skipped) { GTEST_SKIP(); }
TEST(SkippedAndFailed, Failed) { EXPECT_EQ(2 + 2, 5); }
TEST(AllDisabled, DISABLED_Case) {}
TEST(Passed, Case) { SUCCEED(); }
class Param : public testing::TestWithParam<int> {};
TEST_P(Param, Case) { EXPECT_GE(GetParam(), 0); }
INSTANTIATE_TEST_SUITE_P(Values, Param, testing::Values(1, 2));
