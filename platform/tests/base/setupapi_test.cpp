// The installation-source list: empty here, and safe to free.
#include "platform/setupapi.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace {

TEST(SetupApiTest, TheSystemSourceListIsEmptyAndFreesCleanly) {
  LPCWSTR* list = nullptr;
  // Starts non-zero so that the check for 0 shows the call wrote it.
  UINT count = 7;
  ASSERT_TRUE(SetupQuerySourceListW(SRCLIST_SYSTEM | SRCLIST_NOSTRIPPLATFORM, &list, &count));
  EXPECT_EQ(count, 0u);
  // Even an empty list comes back as a non-null pointer, which the free call resets to null.
  EXPECT_NE(list, nullptr);
  EXPECT_TRUE(SetupFreeSourceListW(&list, count));
  EXPECT_EQ(list, nullptr);
  // Cleared so that the code checked below comes from the failing call.
  SetLastError(0);
  EXPECT_FALSE(SetupQuerySourceListW(SRCLIST_SYSTEM, nullptr, &count));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
