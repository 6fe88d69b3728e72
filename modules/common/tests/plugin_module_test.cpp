// CPlugInModuleV3 as the Advanced tab uses it: the module name, the texts through the host's
// string loader, and the picture and bitmap of the module whose handle the host gives it.
#include <gtest/gtest.h>

#include <string>

#include "fm/CPlugInModuleV3.h"
#include "platform/config.h"
#include "platform/gdi.h"
#include "platform/loader.h"
#include "fm_test_module.h"
#include "testing/fake_printer_data.h"

using qv::fm::CPlugInModuleV3;

namespace {

// A string loader that answers every id with a text naming it.
class Texts : public qv::testing::FakePrinterData {
 public:
  // Copies at most cch - 1 characters and always terminates, but returns the full length even when
  // the text was cut. cch must be at least 1, as 0 would wrap round in the subtraction.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool forceEnglish, DWORD) override {
    lastId = id;
    lastCch = cch;
    lastForced = forceEnglish;
    // Every id but 8000 gives the same text, so it is lastId, not the text, that shows which one
    // was asked for.
    const std::u16string text = id == 8000 ? u"Security Watermark" : u"Description";
    text.copy(buffer, cch - 1);
    buffer[std::min<size_t>(text.size(), cch - 1)] = 0;
    return static_cast<int>(text.size());
  }
  WORD lastId = 0;
  DWORD lastCch = 0;
  // Starts as true so that finding false later proves the module passed it.
  bool lastForced = true;
};

TEST(PlugInModuleV3, InfoComesFromTheModuleAndTheHostsTexts) {
  CPlugInModuleV3 module(nullptr, "SecurityWmark", 8000, 8032, 2507);
  EXPECT_EQ(module.GetInterfaceLevel(), 0);
  EXPECT_FALSE(module.GetDataInfo(nullptr));
  EXPECT_EQ(module.Reserved6(nullptr), 0);

  WCHAR buffer[260];
  // Filled with a letter, so a buffer that was left alone can be told from one that was emptied.
  std::fill(std::begin(buffer), std::end(buffer), u'x');
  // The result is 0 in every GetInfo call of this test, with or without a text delivered, so a
  // caller cannot learn from it whether the buffer was filled.
  EXPECT_EQ(module.GetInfo(PLUGIN_INFO_DISPLAY_NAME, buffer), 0);
  EXPECT_EQ(buffer[0], u'x') << "without a string loader the buffer is left as it was";

  Texts texts;
  module.SetContext(7, &texts);  // an unknown kind changes nothing
  EXPECT_EQ(module.GetInfo(PLUGIN_INFO_DESCRIPTION, buffer), 0);
  EXPECT_EQ(buffer[0], u'x');

  // The module calls back into texts from here on, so the loader has to outlive these GetInfo
  // calls.
  module.SetContext(PLUGIN_CONTEXT_STRING_LOADER, &texts);
  EXPECT_EQ(module.GetInfo(PLUGIN_INFO_DISPLAY_NAME, buffer), 0);
  EXPECT_EQ(std::u16string(buffer), u"Security Watermark");
  EXPECT_EQ(texts.lastId, 8000);
  // GetInfo takes no buffer size; it tells the loader 260 characters. Every buffer handed to it
  // for a text must therefore hold that many.
  EXPECT_EQ(texts.lastCch, 260u);
  EXPECT_FALSE(texts.lastForced);
  EXPECT_EQ(module.GetInfo(PLUGIN_INFO_DESCRIPTION, buffer), 0);
  EXPECT_EQ(texts.lastId, 8032);
  EXPECT_EQ(module.GetInfo(4, buffer), 0);
  EXPECT_EQ(module.GetInfo(PLUGIN_INFO_MODULE_NAME, nullptr), 0);
}

// QWFT31RT carries "PNGS" 2507 (62 by 62: columns 0-30 red, 31-61 blue, written with PIL) and
// bitmap 2507 (32 by 32, green).
class PictureModule : public qv::fm::testing::TestModuleRoot {
 protected:
  // Loaded as data: the resources can be read, but no code of the module is run.
  void SetUp() override { Load(LOAD_LIBRARY_AS_DATAFILE); }
  // Blue, green, red of a pixel of a 32-bit top-down DIB section.
  static COLORREF Pixel(HBITMAP bitmap, int x, int y) {
    DIBSECTION ds{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section. For any other bitmap the size
    // returned is smaller and there are no bits to read, so CLR_INVALID comes back, which equals
    // no expected colour.
    if (GetObjectW(bitmap, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBits == nullptr) return CLR_INVALID;
    // A positive height means the rows are stored bottom up, so row 0 of the picture is the last
    // one in memory.
    const int row = ds.dsBmih.biHeight < 0 ? y : ds.dsBm.bmHeight - 1 - y;
    const BYTE* p = static_cast<const BYTE*>(ds.dsBm.bmBits) + row * ds.dsBm.bmWidthBytes + x * 4;
    return RGB(p[2], p[1], p[0]);
  }
  static SIZE SizeOf(HBITMAP bitmap) {
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
  }
};

TEST_F(PictureModule, GetPictureShrinksByAveragingAndNeverEnlarges) {
  CPlugInModuleV3 module(nullptr, "TestFeature", 8000, 8032, 2507);
  EXPECT_EQ(module.GetPicture(31, 31), nullptr) << "no picture module yet";
  // Before this call the module has nowhere to load a picture from, which is why the call above
  // gives null.
  module.SetContext(PLUGIN_CONTEXT_INSTANCE, module_);

  auto* bitmap = static_cast<HBITMAP>(module.GetPicture(31, 31));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(SizeOf(bitmap).cx, 31);
  EXPECT_EQ(SizeOf(bitmap).cy, 31);
  EXPECT_EQ(Pixel(bitmap, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(bitmap, 14, 30), RGB(255, 0, 0));
  // Halving 62 columns makes target column x the mean of source columns 2x and 2x + 1. Column 15
  // mixes 30 (red) and 31 (blue): 255 / 2 = 127.5, rounded to 128. Columns 14 and 16 have both
  // sources on one side of the border.
  EXPECT_EQ(Pixel(bitmap, 15, 10), RGB(128, 0, 128)) << "one red and one blue source column";
  EXPECT_EQ(Pixel(bitmap, 16, 10), RGB(0, 0, 255));
  DeleteObject(bitmap);

  // The last size is narrower but taller than the picture. It is not shrunk in one direction only:
  // unless the target is smaller both ways, the original size comes back.
  for (const SIZE target : {SIZE{62, 62}, SIZE{100, 100}, SIZE{31, 80}}) {
    bitmap = static_cast<HBITMAP>(module.GetPicture(target.cx, target.cy));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SizeOf(bitmap).cx, 62) << target.cx << "x" << target.cy;
    EXPECT_EQ(SizeOf(bitmap).cy, 62) << target.cx << "x" << target.cy;
    // Each call hands over a new bitmap that the caller has to delete, here before the variable is
    // used again.
    DeleteObject(bitmap);
  }

  CPlugInModuleV3 other(nullptr, "TestFeature", 8000, 8032, 2508);
  other.SetContext(PLUGIN_CONTEXT_INSTANCE, module_);
  EXPECT_EQ(other.GetPicture(31, 31), nullptr) << "no \"PNGS\" 2508";
  EXPECT_EQ(other.LoadBitmap(), nullptr);
  // The id itself travels in the pointer argument; it is not the address of anything.
  other.SetContext(PLUGIN_CONTEXT_PICTURE, reinterpret_cast<void*>(UINT_PTR{2507}));
  bitmap = static_cast<HBITMAP>(other.GetPicture(31, 31));
  ASSERT_NE(bitmap, nullptr) << "the picture id given by the host is used from then on";
  DeleteObject(bitmap);
}

TEST_F(PictureModule, LoadBitmapGivesTheBitmapResource) {
  CPlugInModuleV3 module(nullptr, "TestFeature", 8000, 8032, 2507);
  EXPECT_EQ(module.LoadBitmap(), nullptr);
  module.SetContext(PLUGIN_CONTEXT_INSTANCE, module_);
  // Shares the number 2507 with the picture but is a resource of another type, which the size
  // shows: 32 by 32, not 62 by 62.
  HBITMAP bitmap = module.LoadBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(SizeOf(bitmap).cx, 32);
  EXPECT_EQ(SizeOf(bitmap).cy, 32);
  DeleteObject(bitmap);
}

}  // namespace
