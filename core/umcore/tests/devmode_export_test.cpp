#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "devmode/SettingsExport.h"
#include "platform/config.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "root_fixture.h"

namespace {

using qv::devmode::ExportValue;
using qv::devmode::FormatSettingsExport;

std::vector<BYTE> Bytes(std::initializer_list<int> b) {
  std::vector<BYTE> v;
  for (int x : b) v.push_back(static_cast<BYTE>(x));
  return v;
}

TEST(DevModeExport, FormatsHeaderAndBlocks) {
  // Expected lines worked out by hand from the file layout.
  const std::vector<ExportValue> values = {
      {u"JwTest", true, REG_DWORD, Bytes({1, 0, 0, 0})},
      {u"Text", true, REG_SZ, Bytes({'a', 0, 'b', 0, 0, 0})},
      {u"Path", true, REG_EXPAND_SZ, Bytes({0xAB})},
      {u"Empty", true, REG_BINARY, {}},
      {u"Lost", false, REG_BINARY, Bytes({1})},
  };
  EXPECT_EQ(FormatSettingsExport("Profile1", -5, "note", values),
            "QVDriver\r\nProfile1\r\n-5\r\nnote\r\n\x0C"
            "JwTest\r\nREG_DWORD\r\n01000000\r\n"
            "Text\r\nREG_SZ\r\n610062000000\r\n"
            "Path\r\nAB\r\n"
            "Lost\r\n");
}

class DevModeExportFile : public qv::umcore_test::RootTest {};

TEST_F(DevModeExportFile, WritesValuesOfTheSubKeyAndReplacesTheFile) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                            u"System\\CurrentControlSet\\Control\\Print\\Printers\\P1\\"
                            u"PrinterDriverData\\Prof",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"JwTest", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_SUCCESS);
  RegCloseKey(key);

  const std::u16string file = u"C:\\export.txt";
  const std::string mapped = qv::platform::MapPath(file);
  std::filesystem::create_directories(std::filesystem::path(mapped).parent_path());
  { std::ofstream(mapped) << "old contents that are longer than the export"; }
  ASSERT_TRUE(qv::devmode::ExportSettingsToFile(HKEY_CURRENT_USER, u"P1", "Prof", 3, "t", file));
  std::ifstream in(mapped, std::ios::binary);
  const std::string got{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(got, "QVDriver\r\nProf\r\n3\r\nt\r\n\x0CJwTest\r\nREG_DWORD\r\n01000000\r\n");

  // A missing sub-key gives the header only.
  ASSERT_TRUE(qv::devmode::ExportSettingsToFile(HKEY_CURRENT_USER, u"P1", "None", 0, "", file));
  std::ifstream in2(mapped, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in2), {}),
            "QVDriver\r\nNone\r\n0\r\n\r\n\x0C");
}

// A file that cannot be made is the one failure shown to the user; an existing file that cannot
// be replaced is kept as it was.
TEST_F(DevModeExportFile, FileThatCannotBeWrittenIsReportedAndLosesNothing) {
  const std::string folder = qv::platform::MapPath(u"C:\\out");
  std::filesystem::create_directories(folder + "/taken");  // a folder where the file would go
  const struct {
    std::u16string file;
    const char* why;
  } cases[] = {
      {u"C:\\missing\\export.txt", "a folder that does not exist"},
      {u"C:\\out\\taken", "a folder in the file's place"},
  };
  for (const auto& c : cases) {
    qv::platform::ClearShownMessageBoxes();
    EXPECT_FALSE(qv::devmode::ExportSettingsToFile(HKEY_CURRENT_USER, u"P1", "Prof", 3, "t", c.file)) << c.why;
    const auto shown = qv::platform::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u) << c.why;
    EXPECT_EQ(shown[0].text, u"Error Opening File for Writing") << c.why;
    EXPECT_EQ(shown[0].caption, u"pszFileName") << c.why;
    EXPECT_EQ(shown[0].type, MB_OK) << c.why;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/taken"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";
}

}  // namespace
