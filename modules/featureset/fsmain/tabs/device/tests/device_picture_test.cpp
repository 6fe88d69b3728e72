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

}  // namespace
}  // namespace devicetest
