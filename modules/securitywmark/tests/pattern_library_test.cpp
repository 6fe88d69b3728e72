// The project's pattern library as the module meets it: the two-call protocol and what each
// form of its answer holds (a PCL XL page the test decoder reads, a one-bit bitmap of the
// printable area, nothing for a block it does not know).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "PclXlReader.h"
#include "SwmPatternRecords.h"
#include "sw_test_support.h"

namespace {

// Loads the library into the test process, resolves its single entry point and keeps one parameter
// block that the tests share with the helper. SetUp fills the block with a valid PCL XL request,
// so a test changes just the fields it is about and then runs the protocol through Both() or calls
// create_ itself.
class PatternLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen((std::string(QV_STANDINS_DIR) + "/QWPLSWOP.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    create_ = reinterpret_cast<PFN_CreateBackGround>(dlsym(handle_, "CreateBackGround"));
    ASSERT_NE(create_, nullptr);
    p_.dwVersion = SWM_PARAMS_VERSION;
    p_.dwOutputMode = SWM_OUTPUT_PCLXL;
    p_.dwResolution = 600;
    p_.cxPrintable = 1000;
    p_.cyPrintable = 600;
    p_.dwPattern = 3;
    swtest::SetWide(p_.szLine1, 64, u"Secret");
    swtest::SetWide(p_.szLine2, 64, u"Job 7");
    p_.dwSize = 36;
    p_.dwContrast = 5;
    p_.dwBaseDensity = 5;
    p_.bDownloadFonts = 1;
  }
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, so the handle can still be null
    // when dlopen failed.
    if (handle_ != nullptr) dlclose(handle_);
  }
  // Runs the whole protocol: a call with a null pOutput makes the library put the size it needs
  // into cbOutput, and the second call fills a buffer of that size. A size of 0 ends it without a
  // fill call. The result is cut to the cbOutput of the fill call, and pOutput is cleared because
  // the bytes now belong to the caller.
  std::vector<BYTE> Both() {
    p_.pOutput = nullptr;
    p_.cbOutput = 0;
    create_(&p_);
    std::vector<BYTE> out(p_.cbOutput);
    if (out.empty()) return out;
    p_.pOutput = out.data();
    create_(&p_);
    out.resize(p_.cbOutput);
    p_.pOutput = nullptr;
    return out;
  }
  void* handle_ = nullptr;
  PFN_CreateBackGround create_ = nullptr;
  SWM_BACKGROUND_PARAMS p_{};
};

TEST_F(PatternLibrary, PclXlPageDefinesItsFontsOnlyWhenAsked) {
  for (BYTE download : {1, 0}) {
    p_.bDownloadFonts = download;
    const std::vector<BYTE> page = Both();
    std::string error;
    const auto ops = pcl::ReadAllXl(std::vector<uint8_t>(page.begin(), page.end()), &error);
    EXPECT_TRUE(error.empty()) << error;
    std::vector<std::string> defined, used;
    for (const auto& op : ops) {
      // Attribute 0xA8 holds the font name as a list of character codes. Operators without it are
      // skipped, so a name counts as defined under 0x4F and as used under 0x6F.
      const pcl::XlAttribute* name = op.Find(0xA8);
      if (name == nullptr) continue;
      std::string n;
      for (int64_t c : name->value.ints) n.push_back(static_cast<char>(c));
      if (op.op == 0x4F) defined.push_back(n);
      if (op.op == 0x6F) used.push_back(n);
    }
    if (download) {
      EXPECT_EQ(defined, (std::vector<std::string>{"PCLXLPATTERNFONT", "PCLXLTEXTFONT"}));
    } else {
      EXPECT_TRUE(defined.empty());
    }
    EXPECT_EQ(used.front(), "PCLXLPATTERNFONT");
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back().op, 0x60) << "the page's graphics state is restored";
  }
}

TEST_F(PatternLibrary, FillCallWritesNoMoreThanTheBufferHolds) {
  p_.cbOutput = 0;
  create_(&p_);
  const DWORD size = p_.cbOutput;
  // The size has to exceed the 10 bytes offered below, otherwise the limit would cut nothing off.
  ASSERT_GT(size, 10u);
  std::vector<BYTE> small(10, 0xAA);
  // The vector is 20 bytes long but the library is told 10. The upper ten keep their 0xAA unless
  // the fill call writes past its limit.
  small.resize(20, 0xAA);
  p_.pOutput = small.data();
  p_.cbOutput = 10;
  create_(&p_);
  EXPECT_EQ(p_.cbOutput, 10u);
  EXPECT_EQ(std::vector<BYTE>(small.begin() + 10, small.end()), std::vector<BYTE>(10, 0xAA));
}

TEST_F(PatternLibrary, OverprintAnswersABottomUpBitmapOfThePrintableArea) {
  p_.bOverprint = 1;
  p_.bDownloadFonts = 0;
  const std::vector<BYTE> bits = Both();
  EXPECT_EQ(p_.dwBitmapWidth, 1000u);
  EXPECT_EQ(p_.dwBitmapHeight, 600u);
  // Rows are padded to 32 bits: 1000 pixels give 1031 / 32 = 32 words, so 128 bytes a row and
  // 76800 bytes for 600 rows.
  const size_t stride = (1000 + 31) / 32 * 4;
  ASSERT_EQ(bits.size(), stride * 600);
  size_t ink = 0;
  // Ink is a clear bit, so each byte adds its zeros: 0xFF adds 0 and 0xFE adds 1.
  for (BYTE b : bits) ink += static_cast<size_t>(8 - __builtin_popcount(b));
  EXPECT_GT(ink, 0u) << "hatch and text are ink (index 0)";
  EXPECT_LT(ink, bits.size() * 8 / 2) << "most of the page stays white";
}

TEST_F(PatternLibrary, UnknownBlockVersionOrMissingCalibrationContentGivesNothing) {
  p_.dwVersion = 2;
  EXPECT_TRUE(Both().empty());
  // The version is put back first, so that the calibration request without a page is the sole
  // reason left for an empty answer.
  p_.dwVersion = SWM_PARAMS_VERSION;
  p_.bCalibration = 1;
  p_.pCalibrationPage = nullptr;
  EXPECT_TRUE(Both().empty());
}

}  // namespace
