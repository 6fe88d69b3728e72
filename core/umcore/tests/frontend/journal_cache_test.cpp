// The object cache and the bitmap-repetition rules: what a page has received, the ring of the
// last four sends, and the kept copy of the last uncacheable bitmap.
#include <gtest/gtest.h>

#include <vector>

#include "journal/Journal.h"
#include "journal_fixture.h"
#include "records/ObjectRecords.h"

namespace {

using qv::journal_test::CFakeRecordDevice;
using qv::journal_test::OfType;

SURFOBJ Bitmap(HSURF h, ULONG uniq, std::vector<BYTE>& bits, LONG cx = 4, LONG cy = 2) {
  SURFOBJ so = {};
  so.hsurf = h;
  so.sizlBitmap = SIZEL{cx, cy};
  so.lDelta = 4 * cx;
  bits.assign(static_cast<size_t>(so.lDelta) * cy, 0x11);
  so.cjBits = static_cast<ULONG>(bits.size());
  so.pvBits = bits.data();
  so.pvScan0 = bits.data();
  so.iUniq = uniq;
  so.iBitmapFormat = BMF_32BPP;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = BMF_TOPDOWN;
  return so;
}

TEST(JournalCache, ClipsAreFoundAgainOnThePageAndForgottenAfterIt) {
  CCache cache;
  CLIPOBJ clips[3] = {};
  const ULONG uniqs[3] = {5, 9, 12};
  for (int i = 0; i < 3; ++i) {
    clips[i].iUniq = uniqs[i];
    EXPECT_FALSE(cache.LookupClip(&clips[i]));
  }
  for (int i = 2; i >= 0; --i) EXPECT_TRUE(cache.LookupClip(&clips[i]));
  cache.Reset();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(cache.LookupClip(&clips[i])) << uniqs[i];
}

TEST(JournalCache, ClipKeysCompareUnsigned) {
  CCache cache;
  CLIPOBJ a = {};
  CLIPOBJ b = {};
  CLIPOBJ c = {};
  a.iUniq = 0x80000000u;  // above every positive signed key
  b.iUniq = 3;
  c.iUniq = 0xFFFFFFF0u;
  EXPECT_FALSE(cache.LookupClip(&a));
  EXPECT_FALSE(cache.LookupClip(&b));
  EXPECT_FALSE(cache.LookupClip(&c));
  EXPECT_TRUE(cache.LookupClip(&c));
  EXPECT_TRUE(cache.LookupClip(&b));
  EXPECT_TRUE(cache.LookupClip(&a));
  EXPECT_EQ(cache.ClipCount(), 3u);
}

TEST(JournalCache, FontsAreKnownByTheirIUniq) {
  CCache cache;
  FONTOBJ f = {};
  f.iUniq = 77;
  FONTOBJ other = f;  // another realisation object with the same id
  EXPECT_FALSE(cache.LookupFont(&f));
  EXPECT_TRUE(cache.LookupFont(&other));
  cache.Reset();
  EXPECT_FALSE(cache.LookupFont(&f));
}

TEST(JournalCache, BitmapIdsAndKeepFlags) {
  CCache cache;
  std::vector<BYTE> bits;
  SURFOBJ so = Bitmap(reinterpret_cast<HSURF>(0x10), 4, bits);
  LONG id = 0;
  EXPECT_TRUE(cache.LookupBitmap(nullptr, 0, &id, nullptr));
  EXPECT_EQ(id, 0);
  SURFOBJ dev = {};
  dev.iType = STYPE_DEVICE;
  EXPECT_TRUE(cache.LookupBitmap(&dev, 0, &id, nullptr));
  EXPECT_EQ(id, -1);

  bool keep = false;
  EXPECT_FALSE(cache.LookupBitmap(&so, 1, &id, &keep));  // not remembered: keep flag false
  EXPECT_EQ(id, 1);
  EXPECT_EQ(cache.BitmapCount(), 0u);
  EXPECT_FALSE(cache.LookupBitmap(&so, 1, &id, nullptr));  // remembered
  EXPECT_EQ(id, 2);
  keep = false;
  EXPECT_TRUE(cache.LookupBitmap(&so, 1, &id, &keep));
  EXPECT_EQ(id, 2);
  EXPECT_TRUE(keep);
  EXPECT_FALSE(cache.LookupBitmap(&so, 2, &id, nullptr));  // another translation: another entry
  EXPECT_EQ(id, 3);
  cache.ForgetBitmap(&so);
  EXPECT_EQ(cache.BitmapCount(), 0u);
  cache.Reset();
  EXPECT_EQ(cache.NextBitmapId(), 1);
}

TEST(JournalCache, RingRemembersTheLastFourSends) {
  CJournal j;
  EXPECT_FALSE(j.SeenRecently(1, 7));
  EXPECT_TRUE(j.SeenRecently(1, 7));
  EXPECT_FALSE(j.SeenRecently(1, 8));  // the key is part of the pair
  for (ULONG u = 10; u < 14; ++u) j.SeenRecently(u, 7);
  EXPECT_FALSE(j.SeenRecently(1, 7));  // pushed out by four others
  j.ClearRecent();
  EXPECT_FALSE(j.SeenRecently(10, 7));
}

// The worked example: the same source five times in a row, no colour translation.
TEST(JournalCache, SameSourceFiveTimesIsWrittenTwiceThenReused) {
  CFakeRecordDevice dev;
  std::vector<BYTE> bits;
  SURFOBJ so = Bitmap(reinterpret_cast<HSURF>(0x20), 9, bits);
  std::vector<LONG> ids;
  std::vector<bool> kept;
  for (int i = 0; i < 5; ++i) {
    bool keep = false;
    ids.push_back(SendBitmap(dev, &so, nullptr, RECORD_ROLE_SOURCE, -1, &keep));
    kept.push_back(keep);
  }
  EXPECT_EQ(ids, (std::vector<LONG>{1, 2, 2, 2, 2}));
  EXPECT_EQ(kept, (std::vector<bool>{false, true, true, true, true}));
  const auto recs = dev.Records();
  EXPECT_EQ(OfType(recs, JREC_BITMAP).size(), 2u);
  EXPECT_EQ(OfType(recs, JREC_BITMAP_BITS).size(), 2u);
}

TEST(JournalCache, IdenticalUncacheableRepeatsAreFoundFromTheSecondRepeat) {
  CFakeRecordDevice dev;
  std::vector<BYTE> bits;
  SURFOBJ so = Bitmap(reinterpret_cast<HSURF>(0x30), 0, bits);
  so.fjBitmap |= BMF_DONTCACHE;
  XLATEOBJ xlate = {};
  xlate.iUniq = 55;  // a translation that is none of trivial, table, to-mono, from-CMYK
  std::vector<LONG> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(SendBitmap(dev, &so, &xlate, RECORD_ROLE_TARGET, 0, nullptr));
  // 1st: kept as the last copy; 2nd: identical, looked up under key -1 and remembered; then found.
  EXPECT_EQ(ids[2], ids[1]);
  EXPECT_EQ(ids[3], ids[1]);
  // A change of the bits writes the bitmap again.
  bits[0] = 0x22;
  const LONG changed = SendBitmap(dev, &so, &xlate, RECORD_ROLE_TARGET, 0, nullptr);
  EXPECT_NE(changed, ids[1]);
  bits[0] = 0x11;
}

}  // namespace

namespace {

// Only uncacheable bitmaps of at most 128000 bytes are compared; larger repeats are written
// each time. The kept copy goes at the page end.
TEST(JournalCache, LargeUncacheableRepeatsAreNotComparedAndPagesForgetTheCopy) {
  CFakeRecordDevice dev;
  std::vector<BYTE> bits;
  SURFOBJ big = Bitmap(reinterpret_cast<HSURF>(0x40), 0, bits, 8001, 4);  // 128016 bytes
  big.fjBitmap |= BMF_DONTCACHE;
  XLATEOBJ xlate = {};
  xlate.iUniq = 9;
  const LONG a = SendBitmap(dev, &big, &xlate, RECORD_ROLE_TARGET, 0, nullptr);
  const LONG b = SendBitmap(dev, &big, &xlate, RECORD_ROLE_TARGET, 0, nullptr);
  EXPECT_EQ(a, b);  // the same key: found in the cache as any target is
  std::vector<BYTE> smallBits;
  SURFOBJ small = Bitmap(reinterpret_cast<HSURF>(0x41), 0, smallBits);
  small.fjBitmap |= BMF_DONTCACHE;
  SendBitmap(dev, &small, &xlate, RECORD_ROLE_TARGET, 0, nullptr);
  EXPECT_EQ(dev.journal.CompareLastBitmap(&small), 1);  // kept and identical
  dev.journal.EndPage();
  EXPECT_EQ(dev.journal.CompareLastBitmap(&small), 0);  // the copy went with the page
  EXPECT_EQ(dev.journal.CompareLastBitmap(&big), 0);
  EXPECT_EQ(dev.journal.CompareLastBitmap(&big), 0);    // too large to keep
}

}  // namespace
