/*
 * Checks MulDiv's rounding and error results from a table at run time, and the language-identifier
 * macros at compile time, where a wrong value stops the build.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/basics.h"

namespace {

TEST(MulDiv, WindowsRounding) {
  struct {
    int a, b, c, expect;
    const char* why;
  } cases[] = {
      {10, 3, 2, 15, "exact"},
      {1, 1, 2, 1, "half rounds away from zero"},
      {-1, 1, 2, -1, "negative half rounds away from zero"},
      {1, -1, 2, -1, "negative numerator"},
      {3, 1, -2, -2, "negative denominator"},
      {-3, 1, -2, 2, "both negative"},
      {1, 1, 3, 0, "a third rounds down"},
      {2, 1, 3, 1, "two thirds round up"},
      {-2, 1, 3, -1, "and down when negative"},
      {600, 254, 600, 254, "dpi scaling identity"},
      {4961, 72, 600, 595, "A4 width in points at 600 dpi (595.32)"},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, "64-bit intermediate"},
      {INT_MAX, 2, 1, -1, "overflow gives -1"},
      {INT_MIN, 1, 1, INT_MIN, "the smallest int fits"},
      {5, 5, 0, -1, "division by zero gives -1"},
      {0, 5, 7, 0, "zero"},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expect) << c.why;
}

TEST(LanguageIds, MacrosCompose) {
  // The sublanguage sits above the low ten bits: 1 << 10 is 0x400, and with primary language 9
  // that makes 0x0409.
  static_assert(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) == 0x0409);
  static_assert(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED) == 0x0804);
  static_assert(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL) == 0x0404);
  static_assert(MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE) == 0x0816);
  static_assert(MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN) == 0x0C0A);
  static_assert(PRIMARYLANGID(0x0C04) == LANG_CHINESE);
  static_assert(SUBLANGID(0x0C04) == SUBLANG_CHINESE_HONGKONG);
  static_assert(MAKELCID(0x0411, SORT_DEFAULT) == 0x0411u);
  // The low 16 bits hold the language and the bits above them the sort order, so 0x00020411 splits
  // into 0x0411 and 2.
  static_assert(LANGIDFROMLCID(0x00020411) == 0x0411);
  static_assert(SORTIDFROMLCID(0x00020411) == 2);
  static_assert(LANG_USER_DEFAULT == 0x0400 && LANG_SYSTEM_DEFAULT == 0x0800);
  SUCCEED();
}

}  // namespace
