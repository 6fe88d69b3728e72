// A journal bitmap lends its rows to a reader that keeps them (the PDF page's canvas): the
// reader is told once, before the rows change or go, so that it can copy them then.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "objects/ObjBitmap.h"

namespace {

// A 4 x 2 24-bit journal bitmap whose rows are all `value`.
std::unique_ptr<CObjBitmap> JournalBitmap(BYTE value, DWORD journalId = 7) {
  auto b = std::make_unique<CObjBitmap>();
  b->SetFormat(4, 2, 24, 1);
  std::vector<BYTE> rows(static_cast<std::size_t>(b->GetStride()) * 2, value);
  EXPECT_TRUE(b->SetBits(rows.data(), static_cast<DWORD>(rows.size()), 0));
  b->SetSource(nullptr, journalId);
  return b;
}

// A reader that copies the rows when told, as the canvas does.
struct Reader {
  CObjBitmap* bitmap = nullptr;
  int told = 0;
  std::vector<BYTE> rowsWhenTold;
  bool Borrow(CObjBitmap& b) {
    bitmap = &b;
    return b.LendBits(this, [this] {
      ++told;
      const BYTE* bits = static_cast<const BYTE*>(bitmap->GetBits());
      rowsWhenTold.assign(bits, bits + static_cast<std::size_t>(bitmap->GetStride()) * 2);
    });
  }
};

}  // namespace

TEST(ObjectsBitmapLoan, TheReaderIsToldOnceBeforeTheRowsChangeOrGo) {
  const struct {
    const char* what;
    std::function<void(std::unique_ptr<CObjBitmap>&)> change;
  } cases[] = {
      {"new rows", [](auto& b) {
         const BYTE other[12] = {};
         b->SetBits(other, sizeof other, 0);
       }},
      {"a new format", [](auto& b) { b->SetFormat(8, 8, 24, 1); }},
      {"a new section", [](auto& b) { b->CreateDIB(nullptr); }},
      {"selected into a DC to be drawn on", [](auto& b) {
         HDC dc = CreateCompatibleDC(nullptr);
         b->SelectInto(dc);
         b->SelectInto(nullptr);
         DeleteDC(dc);
       }},
      {"deleted", [](auto& b) { b.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = JournalBitmap(0x5A);
    Reader r;
    ASSERT_TRUE(r.Borrow(*b));
    c.change(b);
    EXPECT_EQ(r.told, 1);
    // The rows as they were lent, not as they became.
    ASSERT_EQ(r.rowsWhenTold.size(), 24u);
    for (BYTE v : r.rowsWhenTold) EXPECT_EQ(v, 0x5A);
    // The loan ended: a second change says nothing.
    if (b) {
      const BYTE again[12] = {1};
      b->SetBits(again, sizeof again, 0);
      EXPECT_EQ(r.told, 1);
    }
  }
}

TEST(ObjectsBitmapLoan, ReturnedLoansAreNotCalledAndOnlyJournalBitmapsLend) {
  auto b = JournalBitmap(0x11);
  Reader r;
  ASSERT_TRUE(r.Borrow(*b));
  b->ReturnBits(&r);
  b.reset();
  EXPECT_EQ(r.told, 0);

  // A bitmap of no journal (a module's own work bitmap), the page bitmap and a bitmap without
  // rows are drawn on or written through their bits: they do not lend.
  auto own = JournalBitmap(0x22, 0);
  EXPECT_FALSE(Reader{}.Borrow(*own));
  auto page = JournalBitmap(0x33);
  page->MarkPageBitmap();
  EXPECT_FALSE(Reader{}.Borrow(*page));
  CObjBitmap empty;
  empty.SetSource(nullptr, 9);
  EXPECT_FALSE(Reader{}.Borrow(empty));
}

// A bitmap that goes hands its rows to the readers that keep them, where they lie, instead of
// having each copy them (a full-page picture drawn once on a PDF page was copied as its bitmap
// went, 11.6 MB); a change still tells them first, and a bitmap selected into a DC, which could
// still be drawn on through it, is copied as before.
TEST(ObjectsBitmapLoan, ABitmapThatGoesHandsItsRowsToAReaderThatKeepsThem) {
  struct Keeper {
    int told = 0;
    std::shared_ptr<void> owner;
    bool Borrow(CObjBitmap& b) {
      return b.LendBitsToKeep(this, [this] { ++told; }, [this](std::shared_ptr<void> o) { owner = std::move(o); });
    }
  };
  {
    auto b = JournalBitmap(0x5A);
    const BYTE* rows = static_cast<const BYTE*>(b->GetBits());
    Keeper k;
    Reader copier;
    ASSERT_TRUE(k.Borrow(*b));
    ASSERT_TRUE(copier.Borrow(*b));
    b.reset();
    EXPECT_EQ(k.told, 0);
    ASSERT_NE(k.owner, nullptr) << "the rows handed over";
    for (int i = 0; i < 24; ++i) EXPECT_EQ(rows[i], 0x5A) << "still where they were, unchanged";
    EXPECT_EQ(copier.told, 1) << "a reader that does not keep copies them";
    EXPECT_EQ(copier.rowsWhenTold, std::vector<BYTE>(24, 0x5A));
  }
  {
    auto b = JournalBitmap(0x21);
    Keeper k;
    ASSERT_TRUE(k.Borrow(*b));
    const BYTE other[12] = {};
    b->SetBits(other, sizeof other, 0);
    EXPECT_EQ(k.told, 1) << "new rows: told, nothing handed over";
    EXPECT_EQ(k.owner, nullptr);
  }
  {
    auto b = JournalBitmap(0x42);
    HDC dc = CreateCompatibleDC(nullptr);
    b->SelectInto(dc);
    Keeper k;
    ASSERT_TRUE(k.Borrow(*b));
    b.reset();
    EXPECT_EQ(k.told, 1) << "selected into a DC: told";
    EXPECT_EQ(k.owner, nullptr);
    DeleteDC(dc);
  }
}
