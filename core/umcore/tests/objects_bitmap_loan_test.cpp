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
