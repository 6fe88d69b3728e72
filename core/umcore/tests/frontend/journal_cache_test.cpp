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

namespace {

// A picture on every page: a controller that plays the pieces as they come keeps the pictures
// the journal carries, so a page names the picture an earlier page sent; one with a page file
// (pages played in an order of their own) gets every page's objects with the page.
TEST(JournalCarry, APictureOnEveryPageIsWrittenTwiceAJobOnlyWhenPlayedAtOnce) {
  for (const bool atOnce : {true, false}) {
    CFakeRecordDevice dev;
    dev.sink.playsAtOnce = atOnce;
    std::vector<BYTE> bits;
    SURFOBJ photo = Bitmap(reinterpret_cast<HSURF>(0x50), 21, bits, 200, 100);  // 80000 bytes
    photo.iBitmapFormat = BMF_24BPP;
    XLATEOBJ xlate = {};
    xlate.iUniq = 31;
    std::vector<LONG> ids;
    for (int page = 0; page < 4; ++page) {
      bool keep = false;
      ids.push_back(SendBitmap(dev, &photo, &xlate, RECORD_ROLE_SOURCE, -1, &keep));
      dev.journal.EndPage();
    }
    const auto recs = dev.Records();
    SCOPED_TRACE(atOnce ? "played at once" : "kept in a page file");
    // The first send is not kept (not seen before); from the second page on it is.
    EXPECT_EQ(OfType(recs, JREC_BITMAP).size(), atOnce ? 2u : 4u);
    EXPECT_EQ(OfType(recs, JREC_BITMAP_BITS).size(), atOnce ? 2u : 4u);
    if (atOnce) {
      EXPECT_EQ(ids, (std::vector<LONG>{1, 2, 2, 2}));
      EXPECT_EQ(dev.sink.carried, (std::vector<std::vector<LONG>>{{}, {2}, {2}, {2}}));
    } else {
      EXPECT_EQ(ids, (std::vector<LONG>{1, 1, 1, 1}));  // ids start again on every page
      EXPECT_TRUE(dev.sink.carried.empty());
    }
  }
}

// Only pictures are carried: a direct-colour bitmap with an iUniq of its own, cacheable, of at
// least 64 KiB, sent as a source. Each case sends the surface on three pages.
TEST(JournalCarry, WhatIsCarried) {
  struct Case {
    const char* what;
    ULONG format;
    LONG cx;
    ULONG uniq;
    USHORT extraFlags;
    ULONG role;
    size_t written;  // JREC_BITMAP records over the three pages
  };
  const Case cases[] = {
      {"a 24-bit picture", BMF_24BPP, 200, 21, 0, RECORD_ROLE_SOURCE, 2},
      {"a 32-bit picture", BMF_32BPP, 200, 21, 0, RECORD_ROLE_SOURCE, 2},
      {"an 8-bit picture: modules may change its colour table", BMF_8BPP, 200, 21, 0, RECORD_ROLE_SOURCE, 3},
      {"a small picture: sent again for less than it costs to hold", BMF_24BPP, 20, 21, 0, RECORD_ROLE_SOURCE, 3},
      {"an uncacheable surface", BMF_24BPP, 200, 21, BMF_DONTCACHE, RECORD_ROLE_SOURCE, 3},
      {"a surface without an iUniq", BMF_24BPP, 200, 0, 0, RECORD_ROLE_SOURCE, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeRecordDevice dev;
    dev.sink.playsAtOnce = true;
    std::vector<BYTE> bits;
    SURFOBJ so = Bitmap(reinterpret_cast<HSURF>(0x60), c.uniq, bits, c.cx, 100);
    so.iBitmapFormat = c.format;
    so.fjBitmap |= c.extraFlags;
    // An indexed surface comes with its colour table, as GDI gives one.
    ULONG table[2] = {0x000000, 0xFFFFFF};
    XLATEOBJ xlate = {};
    xlate.iUniq = 40;
    if (c.format == BMF_8BPP) {
      xlate.flXlate = XO_TABLE;
      xlate.cEntries = 2;
      xlate.pulXlate = table;
    }
    for (int page = 0; page < 3; ++page) {
      bool keep = false;
      SendBitmap(dev, &so, &xlate, c.role, -1, &keep);
      dev.journal.EndPage();
    }
    EXPECT_EQ(OfType(dev.Records(), JREC_BITMAP).size(), c.written);
  }
}

// The carried pictures hold at most the budget, the most recently drawn first; ids never start
// again while pictures are carried, so a new bitmap never takes a carried one's id.
TEST(JournalCarry, CarriedPicturesStayWithinTheBudgetAndKeepTheirIds) {
  CCache cache;
  std::vector<BYTE> bits;
  SURFOBJ a = Bitmap(reinterpret_cast<HSURF>(0x70), 1, bits);
  SURFOBJ b = Bitmap(reinterpret_cast<HSURF>(0x71), 2, bits);
  SURFOBJ c = Bitmap(reinterpret_cast<HSURF>(0x72), 3, bits);
  LONG ia = 0, ib = 0, ic = 0;
  bool keep = true;
  cache.LookupBitmap(&a, 9, &ia, &keep);
  cache.MarkCarried(ia, 30);
  cache.LookupBitmap(&b, 9, &ib, &keep);
  cache.MarkCarried(ib, 30);
  cache.LookupBitmap(&c, 9, &ic, &keep);  // not a picture: not carried
  cache.LookupBitmap(&a, 9, &ia, &keep);  // a drawn again after b
  EXPECT_EQ(cache.CarryOver(50), (std::vector<LONG>{ia}));  // b does not fit beside a
  EXPECT_EQ(cache.BitmapCount(), 1u);
  EXPECT_EQ(cache.NextBitmapId(), 4);
  LONG again = 0;
  EXPECT_TRUE(cache.LookupBitmap(&a, 9, &again, &keep));
  EXPECT_EQ(again, ia);
  EXPECT_FALSE(cache.LookupBitmap(&b, 9, &again, &keep));
  EXPECT_EQ(again, 4);
}

// A page end the controller no longer plays at once (or with no sink) goes back to the page's
// own objects, and says that nothing is carried any more.
TEST(JournalCarry, APageEndWithoutPlayingAtOnceDropsWhatWasCarried) {
  CFakeRecordDevice dev;
  dev.sink.playsAtOnce = true;
  std::vector<BYTE> bits;
  SURFOBJ photo = Bitmap(reinterpret_cast<HSURF>(0x80), 22, bits, 200, 100);
  photo.iBitmapFormat = BMF_24BPP;
  XLATEOBJ xlate = {};
  xlate.iUniq = 32;
  for (int page = 0; page < 2; ++page) {
    bool keep = false;
    SendBitmap(dev, &photo, &xlate, RECORD_ROLE_SOURCE, -1, &keep);
    dev.journal.EndPage();
  }
  EXPECT_EQ(dev.sink.carried.back(), (std::vector<LONG>{2}));
  dev.sink.playsAtOnce = false;
  dev.journal.EndPage();
  EXPECT_EQ(dev.sink.carried.back(), (std::vector<LONG>{}));
  EXPECT_EQ(dev.journal.Cache().BitmapCount(), 0u);
  EXPECT_EQ(dev.journal.Cache().NextBitmapId(), 1);
}

}  // namespace
