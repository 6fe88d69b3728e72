// The rules of section 20000: the default section, the check and repair of a source section,
// the conversion of older versions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WMSelection.h"
#include "testing/devmode_builder.h"
#include "wm_test_support.h"

namespace wmtest {
namespace {

using qv::wmk::SectionCheck;

// The inner string stops at the first NUL and supplies the length for the outer one, so szName
// must be terminated before it is passed here. A name filled to its last unit can only be read
// after CheckSection has repaired it.
std::u16string Name(const WMARK_SELECTION& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.szName), std::u16string(reinterpret_cast<const char16_t*>(s.szName)).size());
}

// A DEVMODE whose only section is a watermark section of the given version and body.
qv::testing::DevModeBuffer WithSection(WORD version, const WMARK_SELECTION& body, DWORD size = 196, WORD subId = 0) {
  // AppendSection gets the header values as arguments, so the first 16 bytes of body are skipped
  // and its own header is never used. A size of 196 copies 180 bytes and a size of 180 copies 164.
  // The test for more than 16 keeps the unsigned subtraction from wrapping.
  qv::testing::DevModeBuffer dm;
  dm.AppendSection(PRIVATE_DATA_ID_WATERMARK, subId, size, version, reinterpret_cast<const BYTE*>(&body) + 16,
                   size > 16 ? std::min<size_t>(size, 196) - 16 : 0);
  return dm;
}

// The result points into the buffer of dm, so a repair made by CheckSection shows through it, and
// it must not be used after dm is gone.
WMARK_SELECTION* SectionOf(qv::testing::DevModeBuffer& dm) {
  return reinterpret_cast<WMARK_SELECTION*>(qv::wmk::FindSection(dm.get(), true));
}

// Zero initialisation supplies the terminator after the copied name, which therefore has to stay
// below 40 characters. The header stays zero, so a test that writes this struct raw has to fill it
// in first.
WMARK_SELECTION Body(DWORD index, DWORD enabled = 1, const char16_t* name = u"Mine") {
  WMARK_SELECTION s{};
  s.dwEnabled = enabled;
  std::u16string n(name);
  std::copy(n.begin(), n.end(), s.szName);
  s.dwSelectedIndex = index;
  s.dwPageMode = WMARK_PAGES_LISTED;
  std::strcpy(s.szPageList, "2-4");
  return s;
}

TEST(WatermarkSelection, DefaultSectionNamesTheFirstDefaultEntry) {
  TextPrinterData pd;
  // s starts uninitialised, so the values checked below must all be written by
  // BuildDefaultSection.
  WMARK_SELECTION s;
  qv::wmk::BuildDefaultSection(&pd, &s);
  EXPECT_EQ(s.header.dwSignature, PRIVATE_SECTION_TAG);
  EXPECT_EQ(s.header.wId, PRIVATE_DATA_ID_WATERMARK);
  EXPECT_EQ(s.header.wSubId, 0);
  EXPECT_EQ(s.header.wVersion, 321);
  EXPECT_EQ(s.header.dwSize, 196u);
  EXPECT_EQ(s.dwPageMode, 0u);
  EXPECT_EQ(s.dwEnabled, 0u);
  EXPECT_EQ(Name(s), u"Confidential 1");
  EXPECT_EQ(s.szPageList[0], 0);
  EXPECT_EQ(s.dwUseTempList, 0u);
  EXPECT_EQ(s.dwPrintOnCover, 0u);
  EXPECT_EQ(s.dwSelectedIndex, 0u);
  // In Japanese the text stands alone; a text of 39 characters leaves no room for " 1".
  pd.userLanguage = 0x0411;
  qv::wmk::BuildDefaultSection(&pd, &s);
  EXPECT_EQ(Name(s), u"Confidential");
  // Back to English, where the suffix " 1" would normally follow. The bare name below therefore
  // comes from the length alone: 45 characters are cut to 39, and the last of the 40 units holds
  // the terminator.
  pd.userLanguage = 0x0409;
  pd.texts[1910] = std::u16string(45, u'W');
  qv::wmk::BuildDefaultSection(&pd, &s);
  EXPECT_EQ(Name(s), std::u16string(39, u'W'));
}

TEST(WatermarkSelection, CheckRepairsFieldsInPlace) {
  TextPrinterData pd;
  // The flags are unsigned here but judged as signed numbers: 0xFFFFFFFF is -1, 0xFFFFFFFE is -2
  // and 0x80000000 is the lowest value, so all three end as 0, while 1 stays 1.
  struct Case {
    DWORD pageMode, enabled, temp, cover;
    bool longName, longList;
    DWORD expectPageMode, expectEnabled, expectTemp, expectCover;
    const char* why;
  } cases[] = {
      {9, 1, 0, 0, false, false, 0, 1, 0, 0, "page choice 9 counts as all pages"},
      {2, 0xFFFFFFFF, 0xFFFFFFFE, 0x80000000, false, false, 2, 0, 0, 0, "negative flags become 0"},
      {3, 1, 1, 1, true, false, 3, 1, 1, 1, "an unterminated name becomes the default name"},
      {3, 1, 0, 0, false, true, 3, 1, 0, 0, "an unterminated page list becomes empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WMARK_SELECTION b = Body(6);
    b.dwPageMode = c.pageMode;
    b.dwEnabled = c.enabled;
    b.dwUseTempList = c.temp;
    b.dwPrintOnCover = c.cover;
    // This fills all 40 units and leaves no terminator, which is the damage the check has to
    // notice without reading on into the next field.
    if (c.longName) std::fill(b.szName, b.szName + 40, u'N');
    if (c.longList) std::memset(b.szPageList, '7', sizeof b.szPageList);
    auto dm = WithSection(321, b);
    // A repaired section also reports Valid, so a caller can't tell from the result that fields
    // were changed.
    EXPECT_EQ(qv::wmk::CheckSection(&pd, dm.get()), SectionCheck::Valid);
    const WMARK_SELECTION& s = *SectionOf(dm);
    EXPECT_EQ(s.dwPageMode, c.expectPageMode);
    EXPECT_EQ(s.dwEnabled, c.expectEnabled);
    EXPECT_EQ(s.dwUseTempList, c.expectTemp);
    EXPECT_EQ(s.dwPrintOnCover, c.expectCover);
    EXPECT_EQ(Name(s), c.longName ? u"Confidential 1" : u"Mine");
    // Name and index are replaced together, because the default name belongs to entry 0. Keeping
    // index 6 beside it would select one entry and name another. The other rows show that 6
    // survives when the name is intact.
    EXPECT_EQ(s.dwSelectedIndex, c.longName ? 0u : 6u);
    EXPECT_STREQ(s.szPageList, c.longList ? "" : "2-4");
  }
}

TEST(WatermarkSelection, WhatCountsAsValidAndConvertible) {
  TextPrinterData pd;
  // Versions 284 and 321 are the two ends of the accepted range, and 283 and 322 lie just outside.
  // The last two rows keep version 321 and change only the size or only the sub-id, so each
  // refusal has a single cause.
  struct Case {
    WORD version;
    DWORD size;
    WORD subId;
    SectionCheck expected;
  } cases[] = {
      {284, 196, 0, SectionCheck::Valid},   {321, 196, 0, SectionCheck::Valid},
      {283, 196, 0, SectionCheck::Invalid}, {322, 196, 0, SectionCheck::Invalid},
      {321, 180, 0, SectionCheck::Invalid}, {321, 196, 1, SectionCheck::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "v" << c.version << " size " << c.size << " sub-id " << c.subId);
    auto dm = WithSection(c.version, Body(1), c.size, c.subId);
    EXPECT_EQ(qv::wmk::CheckSection(&pd, dm.get()), c.expected);
  }
  qv::testing::DevModeBuffer none;
  EXPECT_EQ(qv::wmk::CheckSection(&pd, none.get()), SectionCheck::Valid) << "nothing to convert";
  // A private part of 1 to 2047 bytes is not touched at all.
  qv::testing::DevModeBuffer small(1000);
  // Page choice 9 serves as a marker: a check that looked at this section would turn it into 0, so
  // finding 9 afterwards proves that the small private part was left alone.
  WMARK_SELECTION b = Body(1);
  b.dwPageMode = 9;
  small.AppendSection(PRIVATE_DATA_ID_WATERMARK, 0, 196, 321, reinterpret_cast<const BYTE*>(&b) + 16, 180);
  EXPECT_EQ(qv::wmk::CheckSection(&pd, small.get()), SectionCheck::NotConvertible);
  EXPECT_EQ(SectionOf(small)->dwPageMode, 9u);
}

TEST(WatermarkSelection, AShortSectionIsRepairedWithinItsBytesOnly) {
  TextPrinterData pd;
  // A section that claims 196 bytes but is cut by the end of the private area after 40.
  qv::testing::DevModeBuffer dm(PRIVATE_DATA_SIZE);
  const DWORD at = PRIVATE_DATA_SIZE - 40;
  // The main section takes up everything before the last 40 bytes, so a walk from section to
  // section arrives exactly at the cut one.
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, at);
  WMARK_SELECTION b = Body(1);
  // WritePrivate copies raw bytes, so the header has to be made here. It claims 196 bytes although
  // only 40 follow: the 16 of the header and 24 of the body.
  b.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_WATERMARK, 0, 196, 321);
  b.dwPageMode = 9;
  dm.WritePrivate(at, &b, 40);
  const std::vector<BYTE> before = dm.bytes();
  EXPECT_EQ(qv::wmk::CheckSection(&pd, dm.get()), SectionCheck::Valid);
  // Page choice 9 became 0 at offset 16; nothing past the area was written (ASan watches).
  WMARK_SELECTION seen{};
  // Only the 40 bytes that exist are copied into a zeroed struct. Reading the section through a
  // WMARK_SELECTION pointer would invite access to fields beyond the area.
  std::memcpy(&seen, dm.privateArea() + at, 40);
  EXPECT_EQ(seen.dwPageMode, 0u);
  EXPECT_EQ(dm.bytes().size(), before.size());
}

TEST(WatermarkSelection, ConversionRulesOfOlderVersions) {
  // For indexes 0 to 3 the mirrored value is 3 minus the index, so 1 gives 2 and 3 gives 0. In the
  // 290 rows the stored 2 is first dropped to 0 and then mirrored to 3; mirroring alone would have
  // given 1.
  struct Case {
    WORD version;
    DWORD index, enabled;
    DWORD expectIndex;
    const char16_t* expectName;
    const char* why;
  } cases[] = {
      {290, 2, 1, 3, u"Mine", "293 and below: index 0, then mirrored to 3"},
      {290, 2, 0, 3, u"", "293 and below: a disabled watermark loses its name"},
      {300, 1, 1, 2, u"Mine", "below 307: 1 becomes 2"},
      {300, 3, 1, 0, u"Mine", "below 307: 3 becomes 0"},
      {300, 6, 1, 6, u"Mine", "an index by name is not mirrored"},
      {307, 1, 1, 1, u"Mine", "307 keeps the index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto src = WithSection(c.version, Body(c.index, c.enabled));
    // The target starts disabled, with index 0 and the name "Old", so a name of "Mine" or an empty
    // one can only be the work of the conversion.
    auto dst = WithSection(321, Body(0, 0, u"Old"));
    ASSERT_TRUE(qv::wmk::ConvertSection(src.get(), dst.get()));
    const WMARK_SELECTION& t = *SectionOf(dst);
    EXPECT_EQ(t.header.wVersion, 321) << "the target keeps its header";
    EXPECT_EQ(t.dwSelectedIndex, c.expectIndex);
    EXPECT_EQ(Name(t), c.expectName);
    EXPECT_STREQ(t.szPageList, "2-4");
  }
}

TEST(WatermarkSelection, ConversionRefusesWhatCannotBeCopied) {
  struct Case {
    WORD srcVersion;
    DWORD srcSize, dstSize;
    const char* why;
  } cases[] = {
      {283, 196, 196, "a source below 284"},
      {300, 196, 180, "a target smaller than the source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto src = WithSection(c.srcVersion, Body(1), c.srcSize);
    auto dst = WithSection(321, Body(0, 0, u"Old"), c.dstSize);
    // The whole buffer is kept, not just the section, so a conversion that copies some fields
    // before it refuses would be noticed.
    const std::vector<BYTE> before = dst.bytes();
    EXPECT_FALSE(qv::wmk::ConvertSection(src.get(), dst.get()));
    EXPECT_EQ(dst.bytes(), before);
  }
  qv::testing::DevModeBuffer none;
  auto dst = WithSection(321, Body(0));
  EXPECT_FALSE(qv::wmk::ConvertSection(none.get(), dst.get()));
  EXPECT_FALSE(qv::wmk::ConvertSection(dst.get(), none.get()));
  // A source section that claims more bytes than its area holds is not read past the area.
  qv::testing::DevModeBuffer cut(PRIVATE_DATA_SIZE);
  cut.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE - 40);
  // Version 300 is convertible and dst is large enough, so the refusal must come from the claim of
  // 196 bytes where the area holds only 40.
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_WATERMARK, 0, 196, 300);
  cut.WritePrivate(PRIVATE_DATA_SIZE - 40, &h, sizeof h);
  EXPECT_FALSE(qv::wmk::ConvertSection(cut.get(), dst.get()));
}

}  // namespace
}  // namespace wmtest
