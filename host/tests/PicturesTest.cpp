// The job's pictures: each file read and decoded once, however often it is drawn, within the
// budget of decoded rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Pictures.h"

namespace qv::host {
namespace {

namespace fs = std::filesystem;

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv-pictures-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A copy of a sample under a name of the test's.
  std::string Copy(const char* sample, const std::string& name) {
    const fs::path to = dir_ / name;
    fs::copy_file(fs::path(QV_SAMPLES_DIR) / sample, to, fs::copy_options::overwrite_existing);
    return to.string();
  }
  fs::path dir_;
};

TEST_F(PicturesTest, AFileIsDecodedOnceWhateverItHoldsLater) {
  Pictures pictures;
  const std::string png = Copy("rgb24.png", "a.png");
  const std::string jpeg = Copy("photo.jpg", "a.jpg");
  std::string error;
  const auto first = pictures.Png(png, error);
  ASSERT_TRUE(first) << error;
  const auto pixels = pictures.JpegPixels(jpeg, error);
  ASSERT_TRUE(pixels) << error;
  // The files change under the job: the job draws what it read.
  Copy("pal8.png", "a.png");
  fs::resize_file(jpeg, 10);
  EXPECT_EQ(pictures.Png(png, error), first);
  EXPECT_EQ(pictures.JpegPixels(jpeg, error), pixels);
  EXPECT_EQ(pictures.JpegData(jpeg, error)->size(), fs::file_size(fs::path(QV_SAMPLES_DIR) / "photo.jpg"));
  EXPECT_EQ(first->bpp, 24u);
}

TEST_F(PicturesTest, DataThatDoesNotDecodeIsNotDecodedAgain) {
  Pictures pictures;
  const std::string jpeg = Copy("rgb24.png", "not.jpg");
  std::string error;
  EXPECT_FALSE(pictures.JpegPixels(jpeg, error));
  const std::string said = error;
  EXPECT_FALSE(said.empty());
  Copy("photo.jpg", "not.jpg");
  error.clear();
  EXPECT_FALSE(pictures.JpegPixels(jpeg, error));
  EXPECT_EQ(error, said);
}

TEST_F(PicturesTest, PicturesPastTheBudgetAreLetGoUnlessInUse) {
  const std::string a = Copy("rgb24.png", "a.png"), b = Copy("rgb24.png", "b.png"), c = Copy("rgb24.png", "c.png");
  const std::size_t each = 96 * 16;  // rgb24.png: 32 x 16 pixels, rows of 96 bytes
  Pictures pictures(2 * each);
  std::string error;
  auto held = pictures.Png(a, error);
  ASSERT_TRUE(held) << error;
  EXPECT_TRUE(pictures.Png(b, error));
  EXPECT_EQ(pictures.HeldBytes(), 2 * each);
  // c needs room: b goes, a is still drawn with.
  const auto third = pictures.Png(c, error);
  EXPECT_TRUE(third);
  EXPECT_EQ(pictures.HeldBytes(), 2 * each);
  EXPECT_EQ(pictures.Png(a, error), held);
  // While a and c are both held, a fourth is drawn but not kept.
  const auto fourth = pictures.Png(b, error);
  EXPECT_TRUE(fourth);
  EXPECT_NE(pictures.Png(b, error), fourth) << "b was not kept: read again";
  EXPECT_EQ(pictures.HeldBytes(), 2 * each);
}

}  // namespace
}  // namespace qv::host
