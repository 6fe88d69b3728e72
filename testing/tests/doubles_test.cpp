// The test doubles behave as the interfaces promise where later tests rely on them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model_record.h"
#include "module_registry.h"
#include "testing/fake_module_mgr.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/recording_modules.h"

namespace {

using namespace qv::testing;

// The two writes are 9 and 6 bytes long and are joined without anything between them, which gives
// the 15 bytes checked further down.
TEST(FakePrintJob, CollectsOutputAndRecordsCalls) {
  FakePrinterData pd;
  FakePrintJob job(&pd);
  EXPECT_EQ(job.GetPrinterData(), &pd);
  EXPECT_TRUE(job.WritePrinterData("\x1B%-12345X", 9));
  EXPECT_TRUE(job.WritePrinterData("@PJL\r\n", 6));
  EXPECT_EQ(std::string(job.output().begin(), job.output().end()), "\x1B%-12345X@PJL\r\n");
  EXPECT_EQ(job.CountCalls("WritePrinterData"), 2);

  job.SetOutputSuppressed(1);
  // A suppressed write still reports success; only the unchanged size of 15 shows that its 7 bytes
  // were discarded.
  EXPECT_TRUE(job.WritePrinterData("dropped", 7));
  EXPECT_EQ(job.output().size(), 15u);
  job.SetOutputSuppressed(0);
  // Suppression is switched off first, so the failure below comes from this switch alone.
  job.SetWriteFails(true);
  EXPECT_FALSE(job.WritePrinterData("x", 1));
}

// The pointer is fetched once and read again after the change, so this also checks that the job
// resets the transform in place.
TEST(FakePrintJob, SettingsChangeResetsThePageTransform) {
  FakePrintJob job;
  PAGE_TRANSFORM* t = job.GetPageTransform();
  EXPECT_FALSE(job.IsPageTransformed());
  t->fl = PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_TURN;
  t->eScale = 0.5f;
  t->dx = 10;
  EXPECT_TRUE(job.IsPageTransformed());
  job.DevModeChanged();
  // False although the turn bit is still set: that bit alone does not count as a transform.
  EXPECT_FALSE(job.IsPageTransformed());
  EXPECT_EQ(t->fl, PAGE_TRANSFORM_TURN) << "the turn bit is the main feature set's to clear";
  EXPECT_EQ(t->eScale, 1.0f);
  EXPECT_EQ(t->dx, 0);
}

// The factory argument decides ownership. With true the job keeps the object and counts it; with
// false the caller must delete it, which is why the region goes into a unique_ptr and the count
// stays at 1.
TEST(FakePrintJob, FactoriesHandOutObjectsKeptOrOwnedByTheCaller) {
  FakePrintJob job;
  CApiObjBrush* kept = job.NewBrush(true);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(job.keptObjectCount(), 1u);
  std::unique_ptr<CApiObjRegion> mine(job.NewRegion(false));
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(job.keptObjectCount(), 1u);
  const RECT r{0, 0, 65535, 65535};
  // With no list of rectangles the region consists of its bounds alone, so it counts as a
  // rectangle.
  EXPECT_TRUE(mine->SetRects(&r, 0, nullptr));
  RECT b{};
  EXPECT_EQ(mine->GetBounds(&b), 2);
  EXPECT_EQ(b.right, 65535);
  EXPECT_TRUE(mine->IsRectangle());
  EXPECT_TRUE(job.GetPageBitmap()->IsPageBitmap());
  // Until another bitmap is selected, the current one is the page bitmap itself.
  EXPECT_EQ(job.GetCurrentBitmap(), job.GetPageBitmap());
}

TEST(FakeObjects, BitmapFormatStrideAndBounds) {
  FakeObjBitmap bmp;
  EXPECT_FALSE(bmp.IsValid());
  // A row needs 24 x 10 = 240 bits. Adding 31 gives 271, whole division by 32 gives 8, and 8 x 4
  // makes 32 bytes. A negative height marks a top-down bitmap, so the pixels take 3 rows of 32
  // bytes, 96 in all.
  ASSERT_TRUE(bmp.SetFormat(10, -3, 24, 1));
  EXPECT_TRUE(bmp.IsValid());
  EXPECT_EQ(bmp.GetStride(), 32) << "((24 x 10 + 31) / 32) x 4";
  EXPECT_EQ(bmp.bits().size(), 96u);
  const BYTE row[32] = {1, 2, 3};
  // The third argument is a byte offset: 64 + 32 ends exactly at 96 and is accepted, while 65 + 32
  // = 97 is one byte too many.
  EXPECT_TRUE(bmp.SetBits(row, 32, 64));
  EXPECT_FALSE(bmp.SetBits(row, 32, 65)) << "would run past the pixels";
  FakeObjBitmap copy;
  copy.CopyFormat(&bmp);
  EXPECT_EQ(copy.GetBitmapInfo()->bmiHeader.biWidth, 10);
}

// MoveToBand counts from the origin set at first, not from the previous band: the second move
// gives 100 + 128 = 228, where adding up the moves would give 292.
TEST(FakeObjects, BrushOriginFollowsTheBand) {
  FakeObjBrush brush;
  brush.SetOrigin(4, 100);
  brush.MoveToBand(64);
  EXPECT_EQ(brush.GetOrigin()->y, 164);
  brush.MoveToBand(128);
  EXPECT_EQ(brush.GetOrigin()->y, 228);
}

// Ids 1001 to 1003 show which record ends up where. After number 2 is removed, the third record
// answers under "FeatureSet2", and the name it left is emptied and can no longer be read.
TEST(FakeModuleMgr, RemovingAMiddleRecordMovesTheRestDown) {
  FakeModuleMgr mgr;
  MODULE_REGISTRY_ENTRY e{};
  e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
  for (DWORD i = 1; i <= 3; ++i) {
    e.dwModuleId = 1000 + i;
    ASSERT_TRUE(mgr.SetModuleRegistryEntry(("FeatureSet" + std::to_string(i)).c_str(), &e));
  }
  ASSERT_TRUE(mgr.RemoveModuleRegistryEntry(MODULE_KIND_FEATURESET, 2));
  EXPECT_EQ(mgr.ListLength(MODULE_KIND_FEATURESET), 2);
  MODULE_REGISTRY_ENTRY got{};
  ASSERT_TRUE(mgr.GetModuleRegistryEntry("FeatureSet2", &got));
  EXPECT_EQ(got.dwModuleId, 1003u);
  EXPECT_TRUE(mgr.IsEmptied("FeatureSet3"));
  EXPECT_FALSE(mgr.GetModuleRegistryEntry("FeatureSet3", &got));

  // Removing the only record leaves index 1 emptied and the list empty.
  FakeModuleMgr one;
  // The entry still holds the values of the last loop pass; here it matters only that a record
  // exists.
  ASSERT_TRUE(one.SetModuleRegistryEntry("PDL1", &e));
  ASSERT_TRUE(one.RemoveModuleRegistryEntry(MODULE_KIND_PDL, 1));
  EXPECT_EQ(one.ListLength(MODULE_KIND_PDL), 0);
  EXPECT_TRUE(one.IsEmptied("PDL1"));
}

// A fresh manager supports plug-ins and lists PCL XL without any setup. A file whose version was
// never set answers 0.
TEST(FakeModuleMgr, InstallSwitches) {
  FakeModuleMgr mgr;
  EXPECT_TRUE(mgr.IsPlugInSupported());
  EXPECT_TRUE(mgr.IsPdlListed(PDL_KIND_PCLXL));
  mgr.SetPdlListed(PDL_KIND_PCL5C, false);
  EXPECT_FALSE(mgr.IsPdlListed(PDL_KIND_PCL5C));
  mgr.SetFileVersion(u"C:\\drv\\QWXL31RT.dll", 0x0003000100000000ull);
  EXPECT_EQ(mgr.GetFileVersion(u"C:\\drv\\QWXL31RT.dll"), 0x0003000100000000ull);
  EXPECT_EQ(mgr.GetFileVersion(u"C:\\drv\\missing.dll"), 0u);
  CApiUserPlugInMgr* root = &mgr;
  EXPECT_EQ(root->GetInterface(2), nullptr);
}

TEST(FakePrinterData, ValuesAnswerTheirSizeBeforeTheirBytes) {
  FakePrinterData pd;
  const DWORD one = 1;
  ASSERT_TRUE(pd.SetPrinterRegData("QvPluginSupport", 4, &one, sizeof one));
  DWORD cb = 0;
  // The size query fails on purpose but leaves 4 in cb, and the next call passes that on as the
  // room in its buffer. Without this step cb would still be 0 and the read would fail.
  EXPECT_FALSE(pd.GetPrinterRegData("QvPluginSupport", nullptr, &cb));
  EXPECT_EQ(cb, 4u);
  DWORD value = 0;
  EXPECT_TRUE(pd.GetPrinterRegData("QvPluginSupport", &value, &cb));
  EXPECT_EQ(value, 1u);
  // Starts from a nonzero count, so the 0 checked below can only come from the failed lookup.
  cb = 4;
  EXPECT_FALSE(pd.GetPrinterRegData("Missing", &value, &cb));
  EXPECT_EQ(cb, 0u);
}

TEST(FakePrinterData, ModuleRecordsAndPdlLookup) {
  FakePrinterData pd;
  MODULE_REGISTRY_ENTRY e{};
  e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
  e.dwFlags = MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED | PDL_KIND_PCLXL;
  ASSERT_TRUE(pd.SetModuleRegistryEntry("PDL1", &e));
  e.dwFlags = MODULE_FLAG_LOAD | PDL_KIND_PDF;
  ASSERT_TRUE(pd.SetModuleRegistryEntry("PDL2", &e));
  // Record 1 can be read but names another PDL, so the search goes on to 2. The next lookup
  // matches neither record, finds no "PDL3" and returns 0.
  EXPECT_EQ(pd.FindPdlRecordIndex(PDL_KIND_PDF), 2u);
  EXPECT_EQ(pd.FindPdlRecordIndex(PDL_KIND_PCL5C), 0u);
}

TEST(FakePrinterData, ModelRecordsByTypeAndIndex) {
  std::vector<BYTE> image;
  // Appends one record of the given size, zero behind its header. The size must cover at least the
  // header, or the copy would run past rec.
  auto add = [&image](SHORT type, SHORT index, DWORD size) {
    std::vector<BYTE> rec(size, 0);
    const MODEL_RECORD_HEADER h{type, index, size, MODEL_RECORD_TAG};
    std::memcpy(rec.data(), &h, sizeof h);
    image.insert(image.end(), rec.begin(), rec.end());
  };
  // The records lie back to back at offsets 0, 440, 488 and 536, and the image ends at 556. The
  // second media size is therefore 440 + 48 = 488 bytes behind the base features.
  add(MDT_BASE_FEATURES, 0, 440);
  add(MDT_MEDIA_SIZE, 0, 48);
  add(MDT_MEDIA_SIZE, 1, 48);
  add(MDT_MEDIA_TYPE, 0, 20);
  FakePrinterData pd;
  pd.SetModelImage(image);
  EXPECT_EQ(pd.GetModelRecordCount(MDT_MEDIA_SIZE), 2);
  MODEL_RECORD_HEADER* rec = pd.GetModelRecord(MDT_MEDIA_SIZE, 1);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(reinterpret_cast<BYTE*>(rec) - reinterpret_cast<BYTE*>(pd.GetBaseFeatures()),
            440 + 48);
  EXPECT_EQ(pd.GetModelRecord(MDT_OUTPUT_BIN, 0), nullptr);
}

TEST(FakePrinterData, SetupBlockSavesOnlyWhenAllowed) {
  FakePrinterData pd;
  // There is no block until SetSetupBlock supplies one, and saving would fail as well.
  EXPECT_EQ(pd.GetPrinterSetup(), nullptr);
  PRINTER_SETUP_BLOCK block{};
  block.dwSize = PRINTER_SETUP_SIZE;
  block.dwVersion = PRINTER_SETUP_VERSION;
  pd.SetSetupBlock(block);
  ASSERT_NE(pd.GetPrinterSetup(), nullptr);
  EXPECT_TRUE(pd.SavePrinterSetup());
  EXPECT_EQ(pd.values()["Setup"].data.size(), 2188u);
  pd.SetAllowSave(false);
  EXPECT_FALSE(pd.SavePrinterSetup());
  EXPECT_TRUE(pd.IsReadOnlyAccess());
  // The refused save was not counted.
  EXPECT_EQ(pd.setupSaves(), 1);
}

}  // namespace

namespace {

TEST(FakeObjects, PathOffsetMovesEveryPointInItsUnits) {
  // One record of two points, then the last record of one point.
  const DWORD records[] = {PATH_RECORD_BEGIN_FIGURE, 2, 10, 20, 30, 40,
                           PATH_RECORD_LAST | PATH_RECORD_CLOSE_FIGURE, 1, 5, 6};
  qv::testing::FakeObjPath path;
  ASSERT_TRUE(path.SetData(sizeof records, 0, 0, records, true));
  // The data is an array of DWORDs: flags and point count, then an x and y for each point. The
  // first record fills indexes 0 to 5, so the second has its flags at 6, its count at 7 and its x
  // at 8.
  path.Offset(1, -1);
  const DWORD* got = reinterpret_cast<const DWORD*>(path.GetData());
  // 10 + 1 = 11 and 20 - 1 = 19. The 6 at index 8 is the last point's x, 5 + 1, which shows that
  // the move reaches beyond the first record.
  EXPECT_EQ(got[2], 11u);
  EXPECT_EQ(got[3], 19u);
  EXPECT_EQ(got[8], 6u);
  // In 28.4 fixed point the offset is scaled by 16.
  qv::testing::FakeObjPath fixed;
  ASSERT_TRUE(fixed.SetData(sizeof records, 0, PATH_OPTION_FIXED, records, true));
  // One unit is 16 in fixed point, so x goes from 10 to 26.
  fixed.Offset(1, 0);
  EXPECT_EQ(reinterpret_cast<const DWORD*>(fixed.GetData())[2], 26u);
}

// SetWidth raises 0 to 1 and SetWidthExact stores it as given. The font hands out its own record,
// so a flag written through the pointer is seen by the next GetFontRecord.
TEST(FakeObjects, PenAndFontKeepWhatTheyAreGiven) {
  qv::testing::FakeObjPen pen;
  pen.SetWidth(0);
  EXPECT_EQ(pen.GetWidth(), 1u) << "width 0 is stored as 1";
  pen.SetWidthExact(0);
  EXPECT_EQ(pen.GetWidth(), 0u);
  pen.SetColor(RGB(1, 2, 3), nullptr);
  EXPECT_EQ(pen.GetColor(), RGB(1, 2, 3));

  qv::testing::FakeObjFont font;
  font.SetId(7);
  font.GetFontRecord()->flFlags = FONT_RECORD_TRUETYPE;
  EXPECT_EQ(font.GetId(), 7u);
  EXPECT_EQ(font.GetFontRecord()->flFlags, FONT_RECORD_TRUETYPE);
}

}  // namespace


namespace {

// The calls go through the base class pointer the job returns, as they would for a real PDL
// module.
TEST(RecordingPDL, RecordsTheCallsOfAJobInOrder) {
  qv::testing::FakePrintJob job;
  qv::testing::RecordingPDL pdl;
  job.SetPDL(&pdl);
  CApiPDL* out = job.GetPDL();
  out->SetIndex(1);
  out->SetPrintJob(&job);
  out->EmitStartDoc(1);
  out->EmitStartPage(1, 1, PAGE_START_FLAG_NUMBERED);
  const WCHAR text[] = u"Hi";
  DRAW_TEXTOUT t{};
  t.pText = text;
  t.cChars = 2;
  out->EmitTextOut(1, &t);
  out->EmitEndPage(1, 0);
  out->EmitEndDoc(1);
  const std::vector<std::string> expected = {"SetPrintJob",    "EmitStartDoc(1)",
                                             "EmitStartPage(1)", "EmitTextOut(1)",
                                             "EmitEndPage(1)", "EmitEndDoc(1)"};
  // SetIndex is missing from the list because it is not recorded; its effect is checked through
  // GetIndex below.
  EXPECT_EQ(pdl.calls(), expected);
  EXPECT_EQ(pdl.lastTextChars(), 2);
  EXPECT_EQ(pdl.job(), &job);
  EXPECT_EQ(out->GetIndex(), 1);
}

}  // namespace
