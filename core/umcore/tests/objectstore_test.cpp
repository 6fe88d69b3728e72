// The print job's object store: factories, kept lists, journal lists and the two LRU caches.
#include <gtest/gtest.h>

#include <new>

#include "fonts/FontDC.h"
#include "job/ObjectStore.h"
#include "testing/fake_print_job.h"

namespace {

// A job whose brush cache is the store, as the print job's is.
class JobWithStore : public qv::testing::FakePrintJob, public CBitmapBrushSource {
 public:
  // The store is handed this job as its first argument and the font DC as its second. Members are
  // built in declaration order, so fonts must stay declared above store: it then exists before the
  // store takes its address and is destroyed after the store.
  JobWithStore() : store(this, &fonts) {}
  // Forwards to the store, so a brush that a pen asks of the job lands in the same cache the tests
  // inspect through Brushes() and BrushCacheCount().
  CApiObjBrush* GetBitmapBrush(DWORD key, CApiObjBitmap* target) override {
    return store.GetBitmapBrush(key, target);
  }
  CFontDC fonts;
  CObjectStore store;
};

}  // namespace

TEST(ObjectStore, BitmapBrushLookups) {
  JobWithStore job;
  CObjectStore& s = job.store;
  CObjBitmap a, b;
  EXPECT_EQ(s.GetBitmapBrush(static_cast<DWORD>(-2), &a), nullptr);
  // A key with 0x01 in its top byte is a journal id. The lookup can find such a brush once one has
  // been put in the cache, but it does not make one from the key as it does for a plain colour.
  EXPECT_EQ(s.GetBitmapBrush(0x01000005, &a), nullptr) << "journal brush ids are not made here";
  CApiObjBrush* red = s.GetBitmapBrush(RGB(255, 0, 0), &a);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(s.GetBitmapBrush(RGB(255, 0, 0), &a), red);
  EXPECT_EQ(red->GetLogBrush()->lbColor, RGB(255, 0, 0));
  CApiObjBrush* other = s.GetBitmapBrush(RGB(255, 0, 0), &b);
  EXPECT_NE(other, red) << "another target without a render module";
  s.SetRenderLoaded(true);
  // No brush has been made for c yet. With the render module loaded the lookup takes one of the
  // two red brushes and points it at c instead of adding a third, and either of the two is
  // accepted.
  CObjBitmap c;
  CApiObjBrush* moved = s.GetBitmapBrush(RGB(255, 0, 0), &c);
  EXPECT_TRUE(moved == red || moved == other);
  EXPECT_EQ(moved->GetPatternBitmap(), &c) << "with a render module the brush is retargeted";
  // Removal matches key and target together. The retargeted brush is the one red brush standing
  // for c, so the second call finds nothing, although a red brush for a or b is still cached.
  EXPECT_TRUE(s.RemoveBitmapBrush(RGB(255, 0, 0), &c));
  EXPECT_FALSE(s.RemoveBitmapBrush(RGB(255, 0, 0), &c));
}

TEST(ObjectStore, BrushCacheRecyclesLeastRecentlyUsed) {
  CObjectStore s(nullptr, nullptr);
  CObjBitmap target;
  CApiObjBrush* first = s.GetBitmapBrush(0, &target);
  // Key 0 above and keys 1 to 255 here make 256 distinct brushes, which fills the cache exactly
  // without recycling.
  for (DWORD i = 1; i < 256; ++i) s.GetBitmapBrush(i, &target);
  EXPECT_EQ(s.BrushCacheCount(), 256u);
  // Touch the first so the second becomes the oldest.
  EXPECT_EQ(s.GetBitmapBrush(0, &target), first);
  // The front of the list is the most recently used brush and the back the next to be recycled.
  // After key 0 was touched the back is the brush of key 1. The pointer has to be taken before the
  // next lookup, which reuses that object and moves it to the front.
  CApiObjBrush* second = s.Brushes().back().get();
  CApiObjBrush* brush257 = s.GetBitmapBrush(1000, &target);
  EXPECT_EQ(brush257, second) << "the 257th distinct brush reuses the least recently used";
  EXPECT_EQ(s.BrushCacheCount(), 256u);
  EXPECT_EQ(brush257->GetLogBrush()->lbColor, 1000u);
  EXPECT_EQ(s.Brushes().front().get(), brush257);
}

// A brush of the cache stands for (key, target bitmap): a bitmap made where a freed one lay is
// another target, and a brush goes with the bitmap it was made for.
TEST(ObjectStore, BrushesGoWithTheirTargetAcrossPages) {
  constexpr DWORD kJournalBrush = 0x01000000;  // the first id of every device
  // Puts a journal brush in the cache by hand, since GetBitmapBrush makes none for these ids.
  // Target and colour key are the two halves a lookup compares, so both must be set for the brush
  // to be found again.
  auto hatch = [](CObjectStore& s, CApiObjBitmap* target, ULONG style) {
    CObjBrush* b = s.NewCachedBrush();
    b->SetPatternBitmap(target);
    b->SetColorKey(kJournalBrush);
    *b->GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, style};
    return b;
  };
  {
    SCOPED_TRACE("a bitmap at the address of a freed one");
    CObjectStore s(nullptr, nullptr);
    // Placement new into one aligned buffer forces the second bitmap to the first one's address,
    // which two heap allocations would not guarantee. The destructors must then be called by hand.
    alignas(CObjBitmap) unsigned char place[sizeof(CObjBitmap)];
    auto* first = new (place) CObjBitmap();
    CObjBrush* cross = hatch(s, first, HS_DIAGCROSS);
    CApiObjBrush* red = s.GetBitmapBrush(RGB(255, 0, 0), first);
    EXPECT_EQ(s.GetBitmapBrush(kJournalBrush, first), cross);
    // The store is not told of this directly. A cache that compared target addresses alone would
    // now hand the old hatch to the new bitmap.
    first->~CObjBitmap();
    auto* second = new (place) CObjBitmap();
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(s.GetBitmapBrush(kJournalBrush, second), nullptr) << "the old bitmap's hatch is not the new one's";
    EXPECT_FALSE(s.RemoveBitmapBrush(kJournalBrush, second));
    CApiObjBrush* red2 = s.GetBitmapBrush(RGB(255, 0, 0), second);
    EXPECT_NE(red2, red);
    EXPECT_EQ(red2->GetPatternBitmap(), second);
    second->~CObjBitmap();
  }
  {
    SCOPED_TRACE("the page bitmap of the next page");
    CObjectStore s(nullptr, nullptr);
    CObjBitmap* page1 = s.NewJobBitmap(-1);
    hatch(s, page1, HS_DIAGCROSS);
    s.GetBitmapBrush(RGB(0, 0, 255), page1);
    // Declared after the store, so it is destroyed first at the end of the block, while its brush
    // may still be cached.
    CObjBitmap other;
    CObjBrush* kept = hatch(s, &other, HS_CROSS);
    // The three are page 1's hatch, its blue brush and the hatch of the other bitmap.
    ASSERT_EQ(s.BrushCacheCount(), 3u);
    s.EndWholePage();
    CObjBitmap* page2 = s.NewJobBitmap(-1);
    EXPECT_EQ(s.BrushCacheCount(), 1u) << "the brushes of page 1's bitmap went with it";
    EXPECT_EQ(s.Brushes().front().get(), kept) << "a brush of a bitmap that lives stays";
    // Both pages use the same first journal id, so this must hold whether or not page 2's bitmap
    // was allocated where page 1's lay.
    EXPECT_EQ(s.GetBitmapBrush(kJournalBrush, page2), nullptr);
    CObjBrush* horizontal = hatch(s, page2, HS_HORIZONTAL);
    EXPECT_EQ(s.GetBitmapBrush(kJournalBrush, page2), horizontal);
    // Deleting the page bitmap alone, without a page end, takes its horizontal hatch along: two
    // brushes become one.
    s.DeletePageBitmap();
    EXPECT_EQ(s.BrushCacheCount(), 1u);
  }
  {
    SCOPED_TRACE("journal bitmaps");
    CObjectStore s(nullptr, nullptr);
    CObjBitmap* a = s.NewJobBitmap(1);
    CObjBitmap* b = s.NewJobBitmap(2);
    hatch(s, a, HS_CROSS);
    hatch(s, b, HS_CROSS);
    // Brushes go bitmap by bitmap: removing a drops its hatch while b's stays, though both have
    // the same journal id.
    EXPECT_TRUE(s.RemoveJobBitmap(a));
    EXPECT_EQ(s.BrushCacheCount(), 1u);
    s.ClearJobBitmaps();
    EXPECT_EQ(s.BrushCacheCount(), 0u);
    CObjBitmap* c = s.NewJobBitmap(3);
    hatch(s, c, HS_CROSS);
    s.EndWholePage();
    EXPECT_EQ(s.BrushCacheCount(), 0u);
  }
}

TEST(ObjectStore, ClipCacheRecyclesLeastRecentlyUsed) {
  CObjectStore s(nullptr, nullptr);
  CObjRegion* oldest = s.NewCachedRegion();
  RECT r{0, 0, 5, 5};
  // Gives the region a rectangle, so that the null GetRectangle() further down proves the region
  // was emptied on reuse and not just returned.
  oldest->SetRects(&r, 0, nullptr);
  for (int i = 1; i < 128; ++i) s.NewCachedRegion();
  EXPECT_EQ(s.ClipCacheCount(), 128u);
  CObjRegion* again = s.NewCachedRegion();
  EXPECT_EQ(again, oldest) << "the 129th empties and returns the oldest";
  EXPECT_EQ(again->GetRectangle(), nullptr);
  EXPECT_EQ(s.ClipCacheCount(), 128u);
  // The recycled region has moved to the front, so the back is now the second region made.
  // TouchRegion must bring it forward without changing the count.
  CObjRegion* now = s.Regions().back().get();
  s.TouchRegion(now);
  EXPECT_EQ(s.Regions().front().get(), now);
}

TEST(ObjectStore, ListsAndKeptObjects) {
  CFontDC dc;
  CObjectStore s(nullptr, &dc);
  EXPECT_EQ(s.AddFont(nullptr)->GetId(), 0u);
  EXPECT_EQ(s.AddFont(nullptr)->GetId(), 1u);
  EXPECT_TRUE(s.RemoveFont(0));
  EXPECT_FALSE(s.RemoveFont(0));

  // The argument picks the kind of bitmap: 0 makes none, -1 makes the page bitmap and a positive
  // value a journal bitmap. Journal bitmaps alone enter JobBitmapCount(), which is why it is 1
  // below with a page bitmap present.
  EXPECT_EQ(s.NewJobBitmap(0), nullptr);
  CObjBitmap* page = s.NewJobBitmap(-1);
  EXPECT_TRUE(page->IsPageBitmap());
  CObjBitmap* journal = s.NewJobBitmap(1);
  CObjBitmap stranger;
  EXPECT_FALSE(s.RemoveJobBitmap(&stranger));
  EXPECT_EQ(s.JobBitmapCount(), 1u);
  EXPECT_TRUE(s.RemoveJobBitmap(journal));

  CApiObjFont* kept = s.NewFont(true);
  ASSERT_NE(kept, nullptr);
  s.NewBrush(true);
  s.NewPen(true);
  s.NewPath(true);
  s.NewRegion(true);
  s.NewBitmap(true);
  EXPECT_EQ(s.KeptCount(), 6u);
  // With false the store does not keep the object and the caller owns it, hence the unique_ptr and
  // the unchanged count of 6.
  std::unique_ptr<CApiObjPath> own(s.NewPath(false));
  EXPECT_EQ(s.KeptCount(), 6u);
  s.NewJobBitmap(2);
  // Font 0 was removed above, so font 1 is the one left. Naming its id here carries it over the
  // page end, while the six kept objects and journal bitmap 2 are released.
  s.EndWholePage({1});
  EXPECT_EQ(s.KeptCount(), 0u);
  EXPECT_EQ(s.JobBitmapCount(), 0u);
  EXPECT_EQ(s.FontCount(), 1u) << "a font a queued download names survives the page";
}

TEST(ObjectStore, PenTakesHalftoneBrushFromJobCache) {
  JobWithStore job;
  CObjBitmap mono;
  // One bit per pixel with a two-entry colour table, entry 1 being white. On such a target the
  // grey (90, 90, 90) has to be drawn as a pattern of black and white dots.
  mono.SetFormat(16, 16, 1, 1);
  mono.GetColorTable()[1] = {255, 255, 255, 0};
  mono.GetBitmapInfo()->bmiHeader.biClrUsed = 2;
  CApiObjPen* pen = job.store.NewPen(true);
  const DWORD dashes[] = {3, 3};
  pen->SetDashes(dashes, 2, true);
  pen->SetColor(RGB(90, 90, 90), &mono);
  ASSERT_NE(pen->GetHandle(), nullptr);
  EXPECT_EQ(GetObjectType(pen->GetHandle()), OBJ_EXTPEN);
  // The pen reached the store through the job's GetBitmapBrush, which left one brush in the cache.
  // Its DIB pattern style shows it is a halftone and not a solid colour.
  EXPECT_EQ(job.store.BrushCacheCount(), 1u);
  CApiObjBrush* brush = job.store.Brushes().front().get();
  EXPECT_TRUE(brush->IsRealized());
  EXPECT_EQ(brush->GetLogBrush()->lbStyle, BS_DIBPATTERNPT);
}

// The journal names a picture it carried on the pages after the one that sent it: a page end
// keeps the journal bitmaps it was told of, by journal id, and lets the others go; the end of
// the document lets all of them go.
TEST(ObjectStore, CarriedJournalBitmapsOutliveThePage) {
  CFontDC dc;
  CObjectStore s(nullptr, &dc);
  // The journal id is the second argument of SetSource, not the argument of NewJobBitmap. It is
  // the id that SetCarriedBitmaps and FindJobBitmap go by.
  for (DWORD id : {1u, 2u, 3u}) s.NewJobBitmap(1)->SetSource(nullptr, id);
  s.SetCarriedBitmaps({2});
  s.EndWholePage();
  ASSERT_EQ(s.JobBitmapCount(), 1u);
  CObjBitmap* carried = s.FindJobBitmap(2);
  ASSERT_NE(carried, nullptr);
  s.NewJobBitmap(1)->SetSource(nullptr, 4);
  // The carried set from the first page still applies, as nothing has replaced it: bitmap 2 stays
  // at the same address and the new bitmap 4 goes.
  s.EndPageBitmaps();  // the end of an N-up sheet's page, still carrying 2
  EXPECT_EQ(s.JobBitmapCount(), 1u);
  EXPECT_EQ(s.FindJobBitmap(2), carried);
  s.SetCarriedBitmaps({});
  s.EndWholePage();
  EXPECT_EQ(s.JobBitmapCount(), 0u);
  s.NewJobBitmap(1)->SetSource(nullptr, 5);
  s.SetCarriedBitmaps({5});
  s.ClearJobBitmaps();
  EXPECT_EQ(s.JobBitmapCount(), 0u);
  // Id 5 is used again on purpose. Had ClearJobBitmaps dropped the bitmaps but kept the carried
  // set, this new bitmap would survive the page end.
  s.NewJobBitmap(1)->SetSource(nullptr, 5);
  s.EndWholePage();
  EXPECT_EQ(s.JobBitmapCount(), 0u) << "the end of the document forgot what was carried";
}
