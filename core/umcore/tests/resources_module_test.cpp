// CResourceManager over CResourceModule: the text tables of a library built by rctool, read
// through FindResource in a data-file load, as the reader reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/loader.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "root_fixture.h"

namespace {

// Puts a private copy of the test library into the driver directory of the fixture's root and
// loads it from there as data.
class ResourceModuleTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    // Without this stop driverDir_ could still be empty, and the copy would go to the root of the
    // file system.
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/qvrestest.so", driverDir_ + "/qvrestest.so");
    // The load asks for the Windows name and is served by qvrestest.so, so the copy must be in
    // place first.
    module_ = LoadLibraryExW(u"QVRESTEST.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  // The module is freed before the base class deletes the directory that holds its file.
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    DriverRootTest::TearDown();
  }
  // A missing id becomes "(none)", which keeps it apart from an entry with an empty text.
  static std::u16string Text(CResourceManager& m, WORD id) {
    std::vector<WCHAR> buf(401, u'#');
    return m.GetText(id, buf.data(), 401, nullptr) < 0 ? u"(none)" : std::u16string(buf.data());
  }
  HMODULE module_ = nullptr;
};

TEST_F(ResourceModuleTest, TablesOfALibraryReadThroughItsModuleHandle) {
  ASSERT_NE(module_, nullptr) << GetLastError();
  CResourceModule source(module_);
  CResourceManager m;
  ASSERT_TRUE(m.LoadStrings(&source, 170, "Strings"));
  ASSERT_TRUE(m.LoadStrings(&source, 184, "STRINGS")) << "type names compare without case";
  EXPECT_FALSE(m.LoadStrings(&source, 171, "Strings"));

  ASSERT_TRUE(m.SelectLanguage(0x0809));
  EXPECT_EQ(Text(m, 420), u"Größe ©") << "8-bit bytes are their characters";
  EXPECT_EQ(Text(m, 2001), u"The first line\r\nand the second");
  EXPECT_EQ(Text(m, 2002), u"Joined pieces");
  EXPECT_EQ(Text(m, 20), u"(none)") << "2000 is no 20";
  ASSERT_TRUE(m.SelectLanguage(0x0411));
  EXPECT_EQ(Text(m, 169), u"キャンセル") << "the UTF-16 table";

  ASSERT_TRUE(m.LoadStringsAlt(&source, 273, "Strings"));
  // A notice longer than this buffer arrives cut, so only its first 21 characters are compared.
  std::vector<WCHAR> notice(400);
  ASSERT_GT(m.GetNoticeText(notice.data(), 400), 0);
  EXPECT_EQ(std::u16string(notice.data()).substr(0, 21), u"Copyright © Zezuzir A");
}

}  // namespace
