// The device picture with the 3D library: drawn once, kept in its cache file beside the driver,
// read back from there while the options stay as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "device_fixture.h"
#include "platform/paths.h"
#include "view3d/Tq3dLibrary.h"

namespace devicetest {
namespace {

class DevicePictureTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/QW3M31RT.so", driverDir_ + "/QW3M31RT.so");
    pd.directory = qv::platform::GetDriverDirectoryW();
    ModelChoice picture;
    picture.keys = {{"Vendor", 2}, {"GroupID", 5}};
    Use(DeviceModel(picture));
    CTq3dLibrary::ForgetProcessState();
  }
  void TearDown() override {
    CTq3dLibrary::ForgetProcessState();
    DeviceTest::TearDown();
  }
  // The stand-in's last SetPicture call (its options mask among them).
  std::string LastPicture() {
    std::string dir;
    for (const char16_t c : qv::platform::GetDriverDirectoryW()) dir.push_back(static_cast<char>(c));
    HMODULE m = LoadLibraryA((dir + "QW3M31RT.dll").c_str());
    if (m == nullptr) return "(not loaded)";
    auto record = reinterpret_cast<const char* (*)()>(GetProcAddress(m, "TQ3Da_TestRecord"));
    const std::string all = record != nullptr ? record() : "";
    FreeLibrary(m);
    const size_t at = all.rfind("SetPicture");
    return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
  }
  std::vector<BYTE> Stored(const char* name) {
    const auto it = pd.values().find(name);
    return it != pd.values().end() ? it->second.data : std::vector<BYTE>{};
  }
};

TEST_F(DevicePictureTest, UnchangedOptionsReadTheCacheAndAChangeDrawsAgain) {
  Make();
  ASSERT_TRUE(page->ShowPage(host.sheet));
  ASSERT_NE(page->PictureMode(), 0) << "the stand-in library loads";
  const std::vector<BYTE> drawn = page->PictureBitmap();
  ASSERT_FALSE(drawn.empty());
  EXPECT_FALSE(page->PictureFromCache()) << "the page draws once when it is built";
  ASSERT_FALSE(Stored("Device3DBmpName").empty()) << "the cache is named in the printer's data";
  DWORD size = 0;
  ASSERT_EQ(Stored("Device3DBmpSize").size(), sizeof size);
  std::memcpy(&size, Stored("Device3DBmpSize").data(), sizeof size);
  EXPECT_EQ(size, drawn.size());

  // Activated with the same options: the picture comes from the cache file.
  page->OnSetActive();
  EXPECT_TRUE(page->PictureFromCache());
  EXPECT_EQ(page->PictureBitmap(), drawn);

  // Other installed options (the duplexer) draw again.
  page->OnKillActive();
  Install(0x10);
  page->OnSetActive();
  EXPECT_FALSE(page->PictureFromCache());
  EXPECT_FALSE(page->PictureBitmap().empty());
}

// Cancel after ticking an option draws the picture again for the options the page started with,
// so that the cache kept under those options shows them.
TEST_F(DevicePictureTest, CancelDrawsThePictureOfTheStartingOptionsAgain) {
  Make();
  ASSERT_TRUE(page->ShowPage(host.sheet));
  ASSERT_NE(page->PictureMode(), 0);
  page->OnSetActive();
  const std::string started = LastPicture();
  bool drawn = false;
  for (int i = 0; i < page->Options().Count() && !drawn; ++i) {
    if (page->Options().State(i) != device::kNotInstalled) continue;
    page->ClickOption(i);
    drawn = LastPicture() != started;
  }
  ASSERT_TRUE(drawn) << "ticking an option draws the picture of the list's options";
  page->OnReset();
  EXPECT_EQ(LastPicture(), started);
}

// The page binds what it calls: a library without the alert export still draws its picture.
TEST_F(DevicePictureTest, ALibraryWithoutTheAlertStillDraws) {
  std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/tq3d-without-alert/QW3M31RT.so", driverDir_ + "/QW3M31RT.so",
                             std::filesystem::copy_options::overwrite_existing);
  Make();
  ASSERT_TRUE(page->ShowPage(host.sheet));
  EXPECT_NE(page->PictureMode(), 0);
  EXPECT_FALSE(page->PictureBitmap().empty());
}

// The page's camera differs from the side panel's media view in two rows.
TEST(DeviceCamera, LeftSideViewsOfThePage) {
  const struct {
    WORD vendor, group;
    bool left;
    float distance;
  } cases[] = {{1, 16, true, 1.5f}, {2, 6, false, 2.0f}, {2, 7, true, 2.0f}, {2, 8, true, 1.75f},
               {1, 2, false, 1.4f}, {1, 5, false, 2.6f}, {2, 3, false, 2.4f}, {2, 39, false, 3.0f}};
  for (const auto& c : cases) {
    const CAMERA_3D camera = DeviceCamera(c.vendor, c.group);
    EXPECT_EQ(camera.leftSide, c.left) << c.vendor << " " << c.group;
    ASSERT_TRUE(camera.distance.has_value()) << c.vendor << " " << c.group;
    EXPECT_FLOAT_EQ(*camera.distance, c.distance) << c.vendor << " " << c.group;
  }
  EXPECT_FALSE(DeviceCamera(1, 8).distance.has_value());
  EXPECT_FALSE(DeviceCamera(1, 51).distance.has_value());
  EXPECT_FALSE(DeviceCamera(3, 1).distance.has_value());
}

}  // namespace
}  // namespace devicetest
