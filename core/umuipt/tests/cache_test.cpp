// The per-thread printer cache.
#include <string>
#include <thread>

#include "PrinterCache.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class PrinterCacheTest : public UiTest {
 protected:
  void TearDown() override {
    ClearThreadPrinterCache();
    UiTest::TearDown();
  }
};

TEST_F(PrinterCacheTest, SameHandleAndNameInOtherCaseFindTheCachedObjectAndMoveItToTheFront) {
  ASSERT_TRUE(AddPrinter(u"Second"));
  HANDLE first = Open();
  HANDLE second = Open(u"Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CPrinterData* a = GetPrinterClass(first, nullptr, true, 0);
  CPrinterData* b = GetPrinterClass(second, nullptr, true, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  PRINTER_CACHE* cache = GetThreadPrinterCache();
  ASSERT_EQ(cache->GetAt(0), b);
  EXPECT_FALSE(a->IsSaveAllowed());
  // Only ASCII letters are folded; the allow-save flag follows the new caller.
  CPrinterData* again = GetPrinterClass(first, u"qv COLOUR demo", true, 1);
  EXPECT_EQ(again, a);
  EXPECT_EQ(cache->GetAt(0), a);
  EXPECT_EQ(cache->GetCount(), 2);
  EXPECT_TRUE(a->IsSaveAllowed());
}

TEST_F(PrinterCacheTest, AThirteenthPrinterEvictsTheLeastRecentlyUsed) {
  std::vector<HANDLE> handles;
  for (int i = 0; i < 13; ++i) {
    const std::u16string name = u"P" + qv::U16FromUtf8(std::to_string(i));
    ASSERT_TRUE(AddPrinter(name));
    handles.push_back(Open(name));
    ASSERT_NE(handles.back(), nullptr);
  }
  std::vector<CPrinterData*> objects;
  for (int i = 0; i < 12; ++i) objects.push_back(GetPrinterClass(handles[i], nullptr, true, 0));
  // Printer 0 is used again: printer 1 is now the least recently used.
  EXPECT_EQ(GetPrinterClass(handles[0], nullptr, true, 0), objects[0]);
  GetPrinterClass(handles[12], nullptr, true, 0);
  PRINTER_CACHE* cache = GetThreadPrinterCache();
  ASSERT_EQ(cache->GetCount(), kPrinterCacheLimit);
  bool oneFound = false;
  for (LONG i = 0; i < cache->GetCount(); ++i) {
    EXPECT_NE(std::u16string(cache->GetAt(i)->GetPrinterName()), u"P1");
    oneFound = oneFound || std::u16string(cache->GetAt(i)->GetPrinterName()) == u"P0";
  }
  EXPECT_TRUE(oneFound);
}

TEST_F(PrinterCacheTest, ANullHandleNeverFindsACachedObject) {
  CPrinterData* a = GetPrinterClass(nullptr, kPrinter, true, 0);
  CPrinterData* b = GetPrinterClass(nullptr, kPrinter, true, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(GetThreadPrinterCache()->GetCount(), 2);
  EXPECT_EQ(std::u16string(b->GetPrinterName()), kPrinter);
}

TEST_F(PrinterCacheTest, EachThreadHasItsOwnCache) {
  HANDLE h = Open();
  CPrinterData* mine = GetPrinterClass(h, nullptr, true, 0);
  CPrinterData* theirs = nullptr;
  PRINTER_CACHE* theirCache = nullptr;
  std::thread t([&] {
    theirCache = GetThreadPrinterCache();
    theirs = GetPrinterClass(h, nullptr, true, 0);
  });
  t.join();
  EXPECT_NE(theirCache, GetThreadPrinterCache());
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(GetThreadPrinterCache()->GetCount(), 1);
}

}  // namespace
}  // namespace uitest
