// The print preview's hold on the routing and the job's output, and the page-bitmap files of a
// printer in GDI mode, checked with an independent BMP reader (Pillow) where it is installed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fsmain_fixture.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace fsmaintest {
namespace {

using PreviewTest = MainSetTest;

// The preview tests put a FakeWindow behind makeWindow and look at the routing, the GDI bit and
// the job's output from inside the preview and again after RunPrintPreview returns. Its result
// tells whether the job should print. The page-file tests switch on page-bitmap files in SetUp,
// before StartDocument, then play pages and read the resulting files from the mapped temp folder.
// They check the BMP headers byte by byte and, where Pillow is installed, ask it for its own
// reading.
TEST_F(PreviewTest, PreviewRoutesTextToTheRenderModuleAndRestoresTheGdiBit) {
  for (bool gdi : {true, false}) {
    SCOPED_TRACE(gdi ? "printer in GDI mode" : "printer language");
    SetUp();
    if (gdi) SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE;
    StartDocument();
    // The checks below live in a callback, so without this flag the test would pass even if the
    // window never ran it.
    bool seen = false;
    set_->makeWindow = [&]() {
      auto w = std::make_unique<FakeWindow>();
      w->during = [&]() {
        seen = true;
        EXPECT_EQ(set_->GetRasterMask(), RASTER_MASK_PREVIEW);
        EXPECT_NE(SetupBlock()->pdlFlags & SETUP_PDL_GDI_MODE, 0u);
        EXPECT_TRUE(set_->IsPreviewOpen());
        EXPECT_FALSE(set_->RunPrintPreview(job_.get(), nullptr)) << "a second preview is refused";
      };
      return w;
    };
    EXPECT_TRUE(set_->RunPrintPreview(job_.get(), nullptr));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(set_->IsPreviewOpen());
    // The preview sets the bit in both rounds. Afterwards it must be set again for the GDI printer
    // and clear for the other, not simply cleared.
    EXPECT_EQ((SetupBlock()->pdlFlags & SETUP_PDL_GDI_MODE) != 0, gdi);
    EXPECT_EQ(set_->GetRasterMask(), gdi ? 1u : 0u) << "the bit's value until the next reset";
    // After the preview the mask is merely the bit as 1 or 0; ResetJob works it out afresh and
    // gives RASTER_MASK_GDI_MODE for the GDI printer.
    set_->ResetJob();
    EXPECT_EQ(set_->GetRasterMask(), gdi ? RASTER_MASK_GDI_MODE : 0u);
    TearDown();
  }
}

TEST_F(PreviewTest, CancelledPreviewPrintsNothing) {
  StartDocument();
  set_->makeWindow = [&]() {
    auto w = std::make_unique<FakeWindow>();
    w->answer = false;
    w->during = [&]() {
      EXPECT_EQ(job_->IsOutputSuppressed(), 1);
      // This write happens while output is suppressed, so the empty output checked below shows
      // that the byte was dropped and not held back until the preview closed.
      job_->WritePrinterData("x", 1);
    };
    return w;
  };
  EXPECT_FALSE(set_->RunPrintPreview(job_.get(), nullptr));
  EXPECT_TRUE(job_->output().empty());
  EXPECT_EQ(job_->IsOutputSuppressed(), 0);
}

TEST_F(PreviewTest, WithoutAPreviewTheJobPrints) {
  StartDocument();
  // A window whose link cannot open still answers: as if no program were there.
  set_->makeWindow = [] {
    auto w = std::make_unique<FakeWindow>();
    w->opens = false;
    return w;
  };
  // True means the job goes on to print. A preview that could not be shown must not cost the user
  // the job, unlike a cancelled one, which returns false.
  EXPECT_TRUE(set_->RunPrintPreview(job_.get(), nullptr));
  set_->makeWindow = [] { return std::unique_ptr<CPrintWindow>(); };  // none could be made
  EXPECT_TRUE(set_->RunPrintPreview(job_.get(), nullptr));
  set_->makeWindow = nullptr;  // the system's own window without a page player
  EXPECT_TRUE(set_->RunPrintPreview(job_.get(), nullptr));
}

class PageFileTest : public MainSetTest {
 protected:
  void SetUp() override {
    MainSetTest::SetUp();
    // A failed assertion in the base SetUp returns from that function alone, so the members used
    // below might not exist.
    if (HasFatalFailure()) return;
    SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE | 0x4;  // GDI mode, page-bitmap files on
    BITMAPINFO* info = job_->pageBitmap.GetBitmapInfo();
    // Twenty one-bit pixels need 3 bytes, padded to 4 per row, so six rows make the 24 bytes of
    // pixels the tests count on.
    job_->pageBitmap.SetFormat(20, 6, 1, 1);
    info->bmiHeader.biClrUsed = 2;
    info->bmiColors[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
  }
  std::string Folder() {
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return qv::platform::MapPath(temp);
  }
  std::string File(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/page%03d.bmp", n);
    return Folder() + name;
  }
  // A missing file reads as an empty string, which is why tests check the size before they look at
  // header fields.
  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  static DWORD U32(const std::string& b, size_t at) {
    // The BMP fields read here start at offsets such as 2 and 10, which are not multiples of four,
    // so the bytes are copied out and not read through a DWORD pointer.
    DWORD v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  }
  // What Pillow reads from the file: "WIDTHxHEIGHT MODE", or empty when Pillow is missing.
  static std::string ReadWithPillow(const std::string& path) {
    if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0) return {};
    const std::string out = path + ".txt";
    const std::string cmd = "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                            "im.load(); print('%dx%d %s' % (im.size[0], im.size[1], im.mode))\" '" +
                            path + "' >'" + out + "' 2>&1";
    // Error output goes into the same text file, so a BMP that Pillow rejects yields its message
    // and fails the comparison. An empty result is thus left to mean that Pillow is missing.
    std::system(cmd.c_str());
    std::string text = Read(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

TEST_F(PageFileTest, EverySheetBecomesAFileAndANewDocumentClearsThem) {
  StartDocument();
  EXPECT_TRUE(set_->IsSavingPageBitmaps());
  EXPECT_EQ(set_->GetPreviewFolder().back(), u'\\');
  for (int i = 0; i < 3; ++i) Page();
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(std::filesystem::is_regular_file(File(n))) << n;
  EXPECT_FALSE(std::filesystem::exists(File(4)));
  // Number 4 is left out on purpose. Clearing counts up from 1, removes 1 to 3, and ends at the
  // gap, so this file survives.
  std::ofstream(File(5)) << "not part of the run";
  set_->EndDoc(0);
  set_->EndDoc(1);
  StartDocument();
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(std::filesystem::exists(File(n))) << n;
  EXPECT_TRUE(std::filesystem::exists(File(5))) << "the deleting stops at the first missing file";
}

TEST_F(PageFileTest, OneBitPageIsABmpWithItsPalette) {
  StartDocument();
  Page();
  const std::string bmp = Read(File(1));
  ASSERT_GE(bmp.size(), 62u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // The pixel offset is 14 bytes of file header, 40 of bitmap header and 2 x 4 of palette, which
  // is 62. With 24 bytes of pixels the whole file is 86.
  EXPECT_EQ(U32(bmp, 10), 62u) << "54 bytes of headers and two colours";
  EXPECT_EQ(U32(bmp, 2), 62u + 6 * 4) << "six rows of four bytes";
  EXPECT_EQ(bmp.size(), 62u + 24);
  EXPECT_EQ(U32(bmp, 18), 20u);
  EXPECT_EQ(U32(bmp, 22), 6u);
  const std::string pillow = ReadWithPillow(File(1));
  // The skip comes after the header checks, so those have run even on a machine without Pillow.
  if (pillow.empty()) GTEST_SKIP() << "python3-pil is not installed: the independent reader is skipped";
  EXPECT_EQ(pillow, "20x6 1");
}

TEST_F(PageFileTest, PaletteIsWrittenEvenWhenTheBitmapCountsNoColours) {
  // Zero in this field stands for the full palette of the bit depth, two colours at one bit.
  // Writing none would put the pixels at 54 and leave readers without a palette.
  job_->pageBitmap.GetBitmapInfo()->bmiHeader.biClrUsed = 0;
  StartDocument();
  Page();
  const std::string bmp = Read(File(1));
  ASSERT_GE(bmp.size(), 14u);
  EXPECT_EQ(U32(bmp, 10), 62u) << "a one-bit bitmap has two colours";
  const std::string pillow = ReadWithPillow(File(1));
  if (pillow.empty()) GTEST_SKIP() << "python3-pil is not installed: the independent reader is skipped";
  EXPECT_EQ(pillow, "20x6 1");
}

TEST_F(PageFileTest, ColourPageOpensInAnIndependentReader) {
  job_->pageBitmap.SetFormat(7, 3, 24, 1);
  // The fixture's count of two belongs to its one-bit page. A 24-bit page has no palette, so its
  // pixels start right after the headers at 54.
  job_->pageBitmap.GetBitmapInfo()->bmiHeader.biClrUsed = 0;
  StartDocument();
  Page();
  EXPECT_EQ(U32(Read(File(1)), 10), 54u);
  const std::string pillow = ReadWithPillow(File(1));
  if (pillow.empty()) GTEST_SKIP() << "python3-pil is not installed: the independent reader is skipped";
  EXPECT_EQ(pillow, "7x3 RGB");
}

TEST_F(PageFileTest, ALinkUnderThePagesNameIsNotFollowed) {
  const std::string victim = root_ + "/victim.txt";
  std::ofstream(victim) << "keep me";
  // The folder has to exist before the link can be planted in it, ahead of the first page.
  std::filesystem::create_directories(Folder());
  std::filesystem::create_symlink(victim, File(1));
  StartDocument();
  Page();
  EXPECT_EQ(Read(victim), "keep me");
  // The page must replace the link with a regular file of its own; writing through it would have
  // overwritten the victim with bitmap data.
  EXPECT_FALSE(std::filesystem::is_symlink(File(1)));
  EXPECT_EQ(Read(File(1)).substr(0, 2), "BM");
}

TEST_F(PageFileTest, BitmapWithoutPixelsWritesNoFile) {
  qv::testing::FakeObjBitmap empty;
  // A bitmap object without pixels and a null pointer are both answered with false, so callers
  // need no check of their own.
  EXPECT_FALSE(CMainFeatureSet::SaveBitmap(u"C:\\x\\page001.bmp", &empty));
  EXPECT_FALSE(CMainFeatureSet::SaveBitmap(u"C:\\x\\page001.bmp", nullptr));
}

}  // namespace
}  // namespace fsmaintest
