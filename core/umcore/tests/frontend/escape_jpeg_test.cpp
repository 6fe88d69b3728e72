// DrvQueryDeviceSupport and its JPEG header test, on files made by cjpeg (fixtures/jpeg/README.md
// says how) and on damaged copies of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "escape/JpegProbe.h"
#include "escape_fixture.h"

namespace devicetest {
namespace {

std::vector<BYTE> Fixture(const std::string& name) {
  const auto path = std::filesystem::path(QV_UMCORE_TESTS_DIR) / "frontend" / "fixtures" / "jpeg" / name;
  std::ifstream f(path, std::ios::binary);
  std::vector<BYTE> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_GT(b.size(), 16384u) << path;
  return b;
}

// The JFIF version bytes of a cjpeg file (1.01) set to 1.02.
std::vector<BYTE> Jfif102(std::vector<BYTE> b) {
  EXPECT_EQ(b[11], 1);
  EXPECT_EQ(b[12], 1);
  b[12] = 2;
  return b;
}

// Offset of the first marker FF m.
size_t MarkerAt(const std::vector<BYTE>& b, BYTE m) {
  for (size_t i = 2; i + 1 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == m) return i;
  }
  ADD_FAILURE() << "no marker " << int(m);
  return 0;
}

bool Probe(const std::vector<BYTE>& b) { return qv::escape::IsPassableJpeg(b.data(), b.size()); }

TEST(JpegProbeTest, CjpegFiles) {
  struct Case {
    const char* file;
    bool jfif102;
    bool passable;
    const char* why;
  } cases[] = {
      {"baseline.jpg", true, true, "baseline, three components, JFIF 1.02"},
      {"baseline.jpg", false, false, "cjpeg's own JFIF 1.01"},
      {"progressive.jpg", true, false, "progressive"},
      {"grey.jpg", true, false, "one component"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> b = Fixture(c.file);
    if (c.jfif102) b = Jfif102(std::move(b));
    EXPECT_EQ(Probe(b), c.passable) << c.file << ": " << c.why;
  }
}

TEST(JpegProbeTest, DamagedStreams) {
  const std::vector<BYTE> good = Jfif102(Fixture("baseline.jpg"));
  ASSERT_TRUE(Probe(good));
  const size_t sof = MarkerAt(good, 0xC0);
  struct Case {
    std::vector<BYTE> data;
    bool passable;
    const char* why;
  };
  std::vector<Case> cases;
  {
    auto b = good;
    b.resize(b.size() - 2);
    cases.push_back({b, false, "no EOI at the end"});
  }
  {
    auto b = good;
    b.resize(1000);
    cases.push_back({b, false, "cut after the frame header"});
  }
  {
    auto b = good;
    b.resize(sof + 6);
    cases.push_back({b, false, "cut inside the frame header"});
  }
  {
    auto b = good;
    b.resize(5);
    cases.push_back({b, false, "cut inside the JFIF segment"});
  }
  {
    auto b = good;
    b[sof + 1] = 0xC1;
    cases.push_back({b, true, "extended sequential, 8-bit samples"});
    b[sof + 4] = 12;
    cases.push_back({b, false, "extended sequential, 12-bit samples"});
  }
  {
    auto b = good;
    b[sof + 1] = 0xC9;
    cases.push_back({b, false, "arithmetic coding"});
  }
  {
    auto b = good;
    b[3] = 0xDB;
    cases.push_back({b, false, "a marker other than APP0 after SOI"});
  }
  {
    auto b = good;
    b[2] = 0x00;
    cases.push_back({b, false, "no marker where one is due"});
  }
  {
    auto b = good;
    const size_t dqt = MarkerAt(b, 0xDB);
    b[dqt + 2] = 0xFF;
    cases.push_back({b, false, "a segment length whose high byte is FF"});
  }
  {
    auto b = good;
    const size_t dqt = MarkerAt(b, 0xDB);
    b[dqt + 2] = 0x7F;  // the segment runs far past the end
    cases.push_back({b, false, "a segment beyond the data"});
  }
  {
    std::vector<BYTE> b(20000);
    std::mt19937 rng(7);
    for (auto& x : b) x = static_cast<BYTE>(rng());
    b[0] = 0xFF;
    b[1] = 0xD8;
    cases.push_back({b, false, "garbage after SOI"});
  }
  cases.push_back({{}, false, "empty"});
  cases.push_back({Bytes({0xFF, 0xD8, 0xFF, 0xD9}), false, "SOI and EOI only"});
  for (const Case& c : cases) EXPECT_EQ(Probe(c.data), c.passable) << c.why;
  EXPECT_FALSE(qv::escape::IsPassableJpeg(nullptr, 100));
}

class DeviceSupportTest : public EscapeTest {
 protected:
  BOOL Ask(const std::vector<BYTE>& data, ULONG type = QDS_CHECKJPEGFORMAT) {
    return CNtKernel::DrvQueryDeviceSupport(&so_, nullptr, nullptr, type, static_cast<ULONG>(data.size()),
                                            const_cast<BYTE*>(data.data()), 0, nullptr);
  }
};

TEST_F(DeviceSupportTest, WhichPrintersTakeJpeg) {
  const std::vector<BYTE> jpeg = Jfif102(Fixture("baseline.jpg"));
  struct Case {
    BYTE language;
    bool rasterOnly;
    bool colorModel;
    WORD colorMode;
    BOOL taken;
    const char* why;
  } cases[] = {
      {0, false, true, 0, TRUE, "PCL XL colour printer in colour"},
      {0, false, true, 2, FALSE, "PCL XL colour printer set to monochrome"},
      {0, false, false, 0, FALSE, "PCL XL monochrome model"},
      {3, false, false, 2, TRUE, "VPDL takes it on any model"},
      {1, false, true, 0, FALSE, "PCL5c does not"},
      {3, true, true, 0, FALSE, "raster-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ModelSpec model;
    model.colorFlags = c.colorModel ? 1 : 0;
    Open(c.language, 0, c.rasterOnly, JobSpec{}, model);
    dev_->GetMainPrivateData()->colorMode = c.colorMode;
    EXPECT_EQ(Ask(jpeg), c.taken);
  }
}

TEST_F(DeviceSupportTest, TypeSizeAndTheSetupSwitch) {
  Open(0, 0);
  const std::vector<BYTE> jpeg = Jfif102(Fixture("baseline.jpg"));
  EXPECT_TRUE(Ask(jpeg));
  EXPECT_FALSE(Ask(jpeg, QDS_CHECKPNGFORMAT));
  // 16000 bytes that would pass but for their size: the frame header is early and EOI ends them.
  std::vector<BYTE> small(jpeg.begin(), jpeg.begin() + 16000);
  small[15998] = 0xFF;
  small[15999] = 0xD9;
  ASSERT_TRUE(Probe(small));
  EXPECT_FALSE(Ask(small));
  EXPECT_FALSE(CNtKernel::DrvQueryDeviceSupport(&so_, nullptr, nullptr, QDS_CHECKJPEGFORMAT, 20000, nullptr, 0, nullptr));

  // The switch is read from the printer's current setup, not the copy taken at enable time.
  auto setup = Setup(0);
  reinterpret_cast<PRINTER_SETUP_BLOCK*>(setup.data())->lockFlags = 0x20;
  SetValue(u"Setup", REG_BINARY, setup.data(), static_cast<DWORD>(setup.size()));
  // Questions the type or the size already answers leave the printer's setup unread.
  EXPECT_FALSE(Ask(jpeg, QDS_CHECKPNGFORMAT));
  EXPECT_FALSE(Ask(small));
  EXPECT_FALSE(dev_->GetSetup()->lockFlags & 0x20);
  EXPECT_FALSE(Ask(jpeg));
  EXPECT_TRUE(dev_->GetSetup()->lockFlags & 0x20);
  reinterpret_cast<PRINTER_SETUP_BLOCK*>(setup.data())->lockFlags = 0;
  SetValue(u"Setup", REG_BINARY, setup.data(), static_cast<DWORD>(setup.size()));
  EXPECT_TRUE(Ask(jpeg));
}

}  // namespace
}  // namespace devicetest
