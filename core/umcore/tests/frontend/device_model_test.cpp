// The device object's model file: a damaged one is rebuilt from the model text beside it before
// the printer is taken; without that text the printer is refused and the file named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelData.h"
#include "ModelDump.h"
#include "ModelTestUtil.h"
#include "device_fixture.h"

namespace devicetest {
namespace {

// A model the device takes: BASE_FEATURES with a recognisable MaxCopy and RESOLUTION 0.
const std::u16string kText = u"[BASE_FEATURES]\r\nMaxCopy=77\r\n[RESOLUTION 0]\r\nColorFormat=2\r\n";

std::vector<BYTE> Compiled() {
  CModelData md;
  EXPECT_TRUE(md.LoadTextImage(modeltest::FileImage(kText)) && md.CompileSections()) << md.LastErrorText();
  return md.BuildImage(FILETIME{}, FILETIME{});
}

struct Damage {
  std::vector<BYTE> file;
  const char* why;
};

std::vector<Damage> Damaged() {
  const std::vector<BYTE> good = Compiled();
  std::vector<BYTE> changed = good;
  changed[16 + 176] ^= 0x01;  // MaxCopy
  return {
      {std::vector<BYTE>(good.begin(), good.begin() + 16), "the header only"},
      {std::vector<BYTE>(good.begin(), good.end() - static_cast<std::ptrdiff_t>(sizeof(MODEL_FILE_CHECK))),
       "cut at its last record boundary"},
      {changed, "a changed field"},
  };
}

TEST_F(DeviceTest, DamagedModelFileIsRebuiltFromItsTextOrRefusedByName) {
  for (const bool withText : {true, false}) {
    for (const Damage& d : Damaged()) {
      SCOPED_TRACE(std::string(d.why) + (withText ? ", beside its text" : ", without its text"));
      TearDown();
      SetUp();
      Install(ModelSpec{}, Setup());
      if (withText) WriteFile(driverDir_ + "/DEVTEST.MDS", modeltest::FileImage(kText));
      WriteFile(driverDir_ + "/DEVTEST.MDX", d.file);
      auto dm = MakeDevMode(JobSpec{});
      testing::internal::CaptureStderr();
      Pdev dev = Enable(dm);
      const std::string said = testing::internal::GetCapturedStderr();
      const std::vector<BYTE> after = modeltest::ReadFileBytes(driverDir_ + "/DEVTEST.MDX");
      EXPECT_NE(said.find("DEVTEST.MDX (" + driverDir_ + "/DEVTEST.MDX) is damaged"), std::string::npos) << said;
      if (withText) {
        ASSERT_TRUE(dev);
        EXPECT_EQ(dev->GetMaxCopy(), 77) << "the rebuilt model is the one read";
        EXPECT_NE(said.find("rebuilt from"), std::string::npos) << said;
        EXPECT_TRUE(CheckModelImage(after).errors.empty());
      } else {
        EXPECT_FALSE(dev);
        EXPECT_NE(said.find("no model description"), std::string::npos) << said;
        EXPECT_NE(said.find("DEVTEST.MDS"), std::string::npos) << said;
        EXPECT_EQ(after, d.file) << "left as it was";
      }
    }
  }
}

}  // namespace
}  // namespace devicetest
