// Font substitution on the print road: the demo printer's device fonts (its model's font file)
// reach the job, and a substitution table as the font dialog stores it (128-byte records that
// name the device font; in the printer's data or, where that cannot be written, the user's
// copy), or as older drivers stored it (66-byte entries with the font's number), makes a
// TrueType face print with the printer's own font when device fonts are asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CFontSubList.h"
#include "xl_road_fixture.h"

namespace {

constexpr char16_t kPrinter[] = u"QW 7655C MFP";

std::vector<BYTE> Records(const std::u16string& trueType, const std::u16string& device) {
  FONT_SUB_RECORD r{};
  trueType.copy(reinterpret_cast<char16_t*>(r.szTrueType), 31);
  device.copy(reinterpret_cast<char16_t*>(r.szDeviceFont), 31);
  const BYTE* b = reinterpret_cast<const BYTE*>(&r);
  return std::vector<BYTE>(b, b + sizeof r);
}

std::vector<BYTE> Entries(const std::u16string& trueType, WORD device) {
  FONT_SUB_ENTRY e{};
  trueType.copy(reinterpret_cast<char16_t*>(e.szTrueType), 31);
  e.wDeviceFont = device;
  const BYTE* b = reinterpret_cast<const BYTE*>(&e);
  return std::vector<BYTE>(b, b + sizeof e);
}

class PclXlFontSubstitution : public ::testing::Test, protected XlRoadFixture {
 protected:
  void SetUp() override {
    MakeRoad();
    // The demo model's device-font file, beside the libraries as a printer's driver files are.
    std::filesystem::copy_file(std::string(QV_DRIVER_DIR) + "/QWPCLFNT.QFM", dir_ + "/driver/QWPCLFNT.QFM");
    ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWXL31RT.DLL"));
  }
  void TearDown() override {
    qv::platform::ResetConfig();
    RemoveRoad();
  }
  // Stores the table (in the user's copy when `user`) and asks for device fonts.
  void Store(const std::vector<BYTE>& table, bool user) {
    ChangePrinter(kPrinter, [&](CPrinterData& pd) {
      ASSERT_NE(pd.GetDeviceFonts(), nullptr);
      EXPECT_EQ(pd.GetDeviceFonts()->GetFontCount(), 5u) << "the model's device fonts";
      if (user) {
        ASSERT_TRUE(pd.SetUserReg(kFontSubValue, table.data(), 3, static_cast<DWORD>(table.size())));
      } else {
        ASSERT_TRUE(pd.SetPrinterRegData(kFontSubValue, 3, table.data(), static_cast<DWORD>(table.size())));
      }
      pd.GetDevModeW()->dmTTOption = DMTT_SUBDEV;
    });
  }
  // The dump of a one-line job in `face`.
  std::string PrintLine(const char* face) {
    const std::string doc = std::string("page A4 portrait\nfont \"") + face + "\" 100 400 #000000\ntext 300 600 \"Hello\"\n";
    std::ofstream(dir_ + "/doc.qvd", std::ios::binary) << doc;
    EXPECT_EQ(RunTool(QV_QVPRINT, "--pdl pclxl --layout 600 -o '" + dir_ + "/out.pxl' '" + dir_ + "/doc.qvd'", "print.txt"), 0)
        << Read("print.txt");
    EXPECT_EQ(RunTool(QV_PCLDUMP, "--xl '" + dir_ + "/out.pxl'", "dump.txt"), 0) << Read("dump.txt");
    return Read("dump.txt");
  }
};

TEST_F(PclXlFontSubstitution, ASubstitutedFacePrintsWithTheDeviceFont) {
  const struct {
    const char* why;
    std::vector<BYTE> table;
    bool user;
    const char* face;
    // The user's copy first: it is read only while the printer's data holds no table, and the
    // first job's document events store one there.
  } cases[] = {{"the user's copy", Records(u"Liberation Sans", u"Courier"), true, "Liberation Sans"},
               {"records naming the device font", Records(u"Liberation Sans", u"Courier"), false, "Liberation Sans"},
               {"older entries with the font's number", Entries(u"Liberation Sans", 1), false, "Liberation Sans"},
               // Its style, "Book", is no part of its name: the name stays whole.
               {"a face whose style is not in its name", Records(u"DejaVu Sans", u"Courier"), false, "DejaVu Sans"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Store(c.table, c.user);
    if (HasFatalFailure()) return;
    const std::string dump = PrintLine(c.face);
    // The device font is selected by its printer name; nothing is downloaded.
    const size_t set = dump.find("SetFont ");
    ASSERT_NE(set, std::string::npos) << dump;
    EXPECT_NE(dump.substr(set, dump.find('\n', set) - set).find("Courier"), std::string::npos) << dump.substr(set, 300);
    EXPECT_EQ(dump.find("BeginFontHeader"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Text "), std::string::npos) << dump;
    // Another face keeps its own font.
    const std::string other = PrintLine("DejaVu Serif");
    EXPECT_NE(other.find("BeginFontHeader"), std::string::npos) << other;
  }
}

}  // namespace
