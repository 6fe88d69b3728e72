// The collection: its page counts and the guard of section 20000 when the host verifies the
// private data and converts DEVMODEs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CControlSetWatermark.h"
#include "WMSelection.h"
#include "wm_test_support.h"

namespace wmtest {
namespace {

// Leaves the header zero, because only the bytes after it are used; the name and the enabled flag
// differ from a default section, so a kept section can be told from a replaced one.
WMARK_SELECTION Body(DWORD index) {
  WMARK_SELECTION s{};
  s.dwEnabled = 1;
  std::u16string n(u"Mine");
  std::copy(n.begin(), n.end(), s.szName);
  s.dwSelectedIndex = index;
  return s;
}

// A DEVMODE with the main section and a watermark section of the given version and size.
qv::testing::DevModeBuffer DevModeWith(WORD version, DWORD size, DWORD index, WORD extra = PRIVATE_DATA_SIZE) {
  qv::testing::DevModeBuffer dm(extra);
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  // Version 0 stands for a DEVMODE with the main section alone.
  if (version != 0) {
    // The first 16 bytes are the section header, which AppendSection is given as separate
    // arguments, so the copied body starts behind them. A size of 196 passes 180 bytes of body and
    // a size of 180 passes 164; the min keeps a larger size from reading past `b`.
    const WMARK_SELECTION b = Body(index);
    dm.AppendSection(PRIVATE_DATA_ID_WATERMARK, 0, size, version, reinterpret_cast<const BYTE*>(&b) + 16,
                     std::min<size_t>(size, 196) - 16);
  }
  return dm;
}

// Each row builds a fresh DEVMODE and collection, runs the check, and then looks the section up
// again in the DEVMODE. Versions 300 and 307 both start with index 1, but only 300 ends with 2, so
// the two upgrade paths stay distinguishable. The last row has the same version 300 with a private
// part of 1600 bytes and keeps index 1.
TEST(WatermarkCollection, TheSectionAfterTheHostVerifiesIt) {
  struct Case {
    WORD version;
    DWORD size, index;
    WORD extra;
    bool kept;           // false: a default section replaces it
    DWORD expectIndex;   // when kept
    const char* why;
  } cases[] = {
      {0, 0, 0, PRIVATE_DATA_SIZE, false, 0, "no section: a default one"},
      {300, 196, 1, PRIVATE_DATA_SIZE, true, 2, "version 300 re-appended as 321, its index mirrored"},
      {307, 196, 1, PRIVATE_DATA_SIZE, true, 1, "version 307 upgraded, index kept"},
      {321, 196, 3, PRIVATE_DATA_SIZE, true, 3, "a current section stays"},
      {321, 180, 1, PRIVATE_DATA_SIZE, false, 0, "size 180 replaced"},
      {283, 196, 1, PRIVATE_DATA_SIZE, false, 0, "version 283 replaced"},
      {322, 196, 1, PRIVATE_DATA_SIZE, false, 0, "version 322 replaced"},
      {300, 196, 1, 1600, true, 1, "a short private part: re-appended without conversion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TextPrinterData pd;
    pd.SetDevMode(DevModeWith(c.version, c.size, c.index, c.extra));
    pd.SetVerifying(true);
    CControlSetWatermark collection(nullptr);
    collection.SetPrinterData(&pd);
    collection.CheckPrivateData(&pd);
    // Fetched after the check, since the section may have been replaced or appended anew and an
    // earlier pointer could be stale.
    const auto* h = qv::wmk::FindSection(pd.GetDevModeW(), true);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(qv::wmk::IsCurrentSection(h));
    const auto* s = reinterpret_cast<const WMARK_SELECTION*>(h);
    // The collection must point into the live DEVMODE and not at a copy or at the section that was
    // there before.
    EXPECT_EQ(collection.GetSection(), s);
    if (c.kept) {
      EXPECT_EQ(s->dwEnabled, 1u);
      EXPECT_EQ(s->dwSelectedIndex, c.expectIndex);
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(s->szName)), u"Mine");
    } else {
      EXPECT_EQ(s->dwEnabled, 0u);
      EXPECT_EQ(s->dwPageMode, WMARK_PAGES_ALL);
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(s->szName)), u"Confidential 1");
    }
    // Exactly one watermark section remains in the chain.
    int count = 0;
    DWORD offset = 0;
    const DEVMODEW* dm = pd.GetDevModeW();
    // Sections lie end to end, so each size leads to the next header. The size is compared with
    // the bytes that remain before it is added, which stops the walk at a section that claims more
    // than the private part holds.
    while (const PRIVATE_SECTION_HEADER* p = qv::privdata::SectionAt(dm, offset)) {
      if (p->wId == PRIVATE_DATA_ID_WATERMARK) ++count;
      if (p->dwSize > dm->dmDriverExtra - offset) break;
      offset += p->dwSize;
    }
    EXPECT_EQ(count, 1);
  }
}

// The document flag decides the count even when combined with others; no flag at all answers -1,
// which differs from the 0 of a sheet without pages.
TEST(WatermarkCollection, PagesShowOnTheDocumentSheetOnly) {
  CControlSetWatermark collection(nullptr);
  const struct {
    int flags, count;
  } cases[] = {{CONTROLSET_SHEET_DEVICE, 0}, {CONTROLSET_SHEET_DOCUMENT, 1}, {CONTROLSET_SHEET_ALL, 1}, {0, -1}};
  for (const auto& c : cases) EXPECT_EQ(collection.GetControlSetCount(c.flags), c.count) << c.flags;
  EXPECT_EQ(collection.GetControlSet(0, CONTROLSET_SHEET_DOCUMENT), nullptr) << "the page comes with the panel";
}

TEST(WatermarkCollection, RefreshBeforePrinterDataLeavesNoSection) {
  TextPrinterData pd;
  pd.SetDevMode(DevModeWith(321, 196, 0));
  CControlSetWatermark collection(nullptr);
  // Called while no printer data is set: it must come through without a DEVMODE and leave the
  // section null. The same call after SetPrinterData finds it.
  collection.InvalidateDevMode();
  EXPECT_EQ(collection.GetSection(), nullptr);
  collection.SetPrinterData(&pd);
  collection.InvalidateDevMode();
  EXPECT_NE(collection.GetSection(), nullptr);
}

TEST(WatermarkCollection, ConvertCarriesTheSectionOver) {
  TextPrinterData pd;
  auto source = DevModeWith(300, 196, 1);
  auto target = DevModeWith(321, 196, 0);
  // Both sections start out enabled, so the target is switched off first; otherwise the enabled
  // flag checked below would prove nothing about the copy.
  reinterpret_cast<WMARK_SELECTION*>(qv::wmk::FindSection(target.get(), true))->dwEnabled = 0;
  CControlSetWatermark collection(nullptr);
  collection.ConvertPrivateData(&pd, source.get(), target.get());
  const auto* t = reinterpret_cast<const WMARK_SELECTION*>(qv::wmk::FindSection(target.get(), true));
  EXPECT_EQ(t->dwEnabled, 1u);
  // Index 1 of the version 300 source arrives as 2, the same mirroring as in the verification
  // test.
  EXPECT_EQ(t->dwSelectedIndex, 2u);
  EXPECT_EQ(t->header.wVersion, 321);
  // A source DEVMODE with a private part of 1000 bytes is not converted.
  auto small = DevModeWith(300, 196, 1, 1000);
  auto other = DevModeWith(321, 196, 0);
  // A copy of all the bytes, so the two refused conversions below are shown to leave the whole
  // target alone, not just its watermark section.
  const auto before = other.bytes();
  collection.ConvertPrivateData(&pd, small.get(), other.get());
  EXPECT_EQ(other.bytes(), before);
  // An invalid source section is repaired but not converted.
  auto invalid = DevModeWith(322, 196, 1);
  // Page mode 9 lets the repair be seen in the source itself: it reads 0 afterwards, although the
  // target keeps its bytes.
  reinterpret_cast<WMARK_SELECTION*>(qv::wmk::FindSection(invalid.get(), true))->dwPageMode = 9;
  collection.ConvertPrivateData(&pd, invalid.get(), other.get());
  EXPECT_EQ(other.bytes(), before);
  EXPECT_EQ(reinterpret_cast<WMARK_SELECTION*>(qv::wmk::FindSection(invalid.get(), true))->dwPageMode, 0u);
}

}  // namespace
}  // namespace wmtest
