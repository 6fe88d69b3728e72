/*
 * Checks that CopyString converts byte by byte for code page 0 and by character, up to a limit,
 * for 1252, and that the plain copies, case functions and pointer swap work.
 */
#include <gtest/gtest.h>

#include "StringUtil.h"

namespace {

TEST(StringUtil, CodePageZeroWidensSignedAndNarrowsLowByte) {
  WCHAR wide[8];
  // 0xE4 is -28 as a signed byte, so widening gives 0xFFE4 and not 0x00E4.
  CopyString(wide, "A\xE4", 0);
  EXPECT_EQ(wide[0], u'A');
  EXPECT_EQ(wide[1], 0xFFE4) << "bytes widen as signed 8-bit values";
  EXPECT_EQ(wide[2], 0);
  char narrow[8];
  const WCHAR src[] = {u'B', 0x00E4, 0};
  CopyString(narrow, src, 0);
  EXPECT_EQ(narrow[0], 'B');
  EXPECT_EQ(static_cast<unsigned char>(narrow[1]), 0xE4);
  EXPECT_EQ(narrow[2], 0);
}

TEST(StringUtil, CodePageConversionIsLimited) {
  std::string longText(500, 'x');
  // Room for all 500 characters, so a shorter result comes from the limit.
  WCHAR wide[600];
  CopyString(wide, longText.c_str(), 1252);
  EXPECT_EQ(std::u16string(wide).size(), static_cast<size_t>(COPYSTRING_MAX_WIDE - 1));
  WCHAR euro[4];
  CopyString(euro, "\x80", 1252);
  EXPECT_EQ(euro[0], 0x20AC) << "code page 1252 maps 0x80 to the euro sign";
}

TEST(StringUtil, PlainCopiesAndCase) {
  WCHAR w[8];
  EXPECT_EQ(CopyString(w, u"abc"), w);
  EXPECT_EQ(std::u16string(w), u"abc");
  char n[8];
  CopyString(n, "xyz");
  EXPECT_STREQ(n, "xyz");
  WCHAR t[] = {u'a', u'Z', 0x00E4, u'1', 0};
  // Returns the length, 4, although one letter changes.
  EXPECT_EQ(ToUpperW(t), 4);
  EXPECT_EQ(t[0], u'A');
  EXPECT_EQ(t[2], 0x00E4) << "only a to z change";
  ToLowerW(t);
  EXPECT_EQ(t[1], u'z');
  int a = 1, b = 2;
  void* pa = &a;
  void* pb = &b;
  SwapPointers(&pa, &pb);
  EXPECT_EQ(pa, &b);
}

}  // namespace
