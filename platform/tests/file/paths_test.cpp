/*
 * Checks how Windows paths turn into files under a test root and back, and that names are matched
 * to the disk ignoring case. TempRootTest gives each test a fresh root_, where drive C is root_/c,
 * and a driver_ folder, and points the configuration at both, so expected paths are built from
 * these members. The tests create files first, because the spelling on disk decides the answer.
 * The current directory and the folder times are further state that the tests set by hand.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/paths.h"

#include "file/current_dir.h"
#include "loader/module_files.h"
#include "test_root.h"

namespace qv::platform {
namespace {

class PathsTest : public testing::TempRootTest {};

TEST_F(PathsTest, MapsDrivesComponentsAndDots) {
  // Only these files exist, so a name that matches one ignoring case must come back in its disk
  // spelling (MAKER as Maker), and an unmatched name as asked.
  Touch(root_ + "/c/Program Files/Maker/Data.BIN");
  Touch(driver_ + "/QWFS31RT.so");
  Touch(driver_ + "/lower.so");
  struct Case {
    // Held as a string with its own length, so that the embedded NUL row keeps all six units; a
    // plain pointer would end at "C:\a" and test a valid name.
    std::u16string in;
    std::string out;  // relative to the test folder; "" means rejected
    const char* why;
  } cases[] = {
      {u"C:\\", "/root/c", "drive root"},
      {u"c:\\program files\\maker\\data.bin", "/root/c/Program Files/Maker/Data.BIN", "existing names keep their case"},
      {u"C:/Program Files/MAKER/New.txt", "/root/c/Program Files/Maker/New.txt", "forward slashes; new name as given"},
      {u"C:\\Missing\\Sub\\f.txt", "/root/c/Missing/Sub/f.txt", "missing folders as given"},
      {u"D:\\x", "/root/d/x", "other drive"},
      {u"\\\\?\\C:\\Program Files", "/root/c/Program Files", "long-path prefix"},
      {u"C:\\a\\.\\b\\..\\c", "/root/c/a/c", "dot and dot-dot"},
      {u"C:\\..\\..\\etc\\passwd", "/root/c/etc/passwd", "dot-dot stops at the drive root"},
      {u"C:\\dir.\\name. ", "/root/c/dir/name", "trailing dots and blanks dropped"},
      {u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\", "/driver", "driver directory"},
      {u"c:\\windows\\system32\\SPOOL\\DRIVERS\\w32x86\\3\\qwfs31rt.dll", "/driver/QWFS31RT.so", "module name to .so"},
      {u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\LOWER.DLL", "/driver/lower.so", "module name ignoring case"},
      {u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\none.dll", "/driver/none.dll", "absent module keeps its name"},
      {u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\..\\x", "/root/c/Windows/System32/spool/drivers/W32X86/x", "leaving the driver directory"},
      {u"", "", "empty"},
      {u"C:\\a<b", "", "invalid character"},
      {u"C:\\a*", "", "wildcard is not a name"},
      {u"\\\\server\\share\\f", "", "UNC"},
      {u"\\\\.\\pipe\\p", "", "device path"},
      {std::u16string(u"C:\\a\0b", 6), "", "embedded NUL"},
      {u"C:\\" + std::u16string(40000, u'a'), "", "too long"},
  };
  for (const Case& c : cases) {
    std::string got = MapPath(c.in);
    // A rejected path is compared with an empty string; adding base_ here would expect the test
    // folder itself.
    std::string want = c.out.empty() ? std::string() : base_ + c.out;
    EXPECT_EQ(got, want) << c.why;
  }
}

TEST_F(PathsTest, RelativePathsUseTheCurrentDirectory) {
  // TearDown restores the configuration but not the current directory, so it is put back at the
  // end. The checks between are EXPECTs, which carry on after a failure and still reach that line.
  std::u16string saved = detail::CurrentDirectory();
  detail::SetCurrentDirectoryPath(u"C:\\Work");
  EXPECT_EQ(MapPath(u"f.txt"), root_ + "/c/Work/f.txt");
  EXPECT_EQ(MapPath(u"..\\f.txt"), root_ + "/c/f.txt");
  EXPECT_EQ(MapPath(u"\\f.txt"), root_ + "/c/f.txt");
  EXPECT_EQ(MapPath(u"C:f.txt"), root_ + "/c/Work/f.txt");
  // The current directory is on C, so a drive-relative name on E starts at the root of E, while
  // C:f.txt above lands in Work.
  EXPECT_EQ(MapPath(u"E:f.txt"), root_ + "/e/f.txt");
  EXPECT_EQ(FullWindowsPath(u"sub\\"), u"C:\\Work\\sub\\");
  detail::SetCurrentDirectoryPath(saved);
}

TEST_F(PathsTest, UnmapsIntoWindowsForm) {
  EXPECT_EQ(UnmapPath(root_ + "/c/Program Files/x.txt"), u"C:\\Program Files\\x.txt");
  EXPECT_EQ(UnmapPath(root_ + "/d"), u"D:\\");
  // The name is appended directly, so kDriverDirectory ends in a separator; the folder itself,
  // checked next, comes back without one. The .so ending is not turned back into .dll.
  EXPECT_EQ(UnmapPath(driver_ + "/QWFS31RT.so"), std::u16string(kDriverDirectory) + u"QWFS31RT.so");
  EXPECT_EQ(UnmapPath(driver_), u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3");
  EXPECT_EQ(UnmapPath(root_ + "/c/a/../b"), u"C:\\b");
  EXPECT_EQ(UnmapPath("/etc/passwd"), u"");
  EXPECT_EQ(UnmapPath(root_ + "/store.db"), u"") << "not inside a drive";
  EXPECT_EQ(UnmapPath("relative"), u"");
}

TEST_F(PathsTest, PrinterDriverDirectoryAnswersLikeTheSpooler) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The failed call reported the size in bytes, and each char16_t takes two.
  std::u16string buf(needed / 2, u'\0');
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(buf.data()), needed, &needed));
  // Reading through c_str() stops at the terminator, which the buffer also holds and which would
  // make a direct comparison differ.
  EXPECT_EQ(std::u16string(buf.c_str()), u"C:\\Windows\\System32\\spool\\drivers\\W32X86");
  // The buffer is large enough here, so the failure can come only from the level.
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 2, reinterpret_cast<LPBYTE>(buf.data()), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

}  // namespace
// A name spelt in another case is found in the folder as it is now: names added, removed or
// renamed since the last look-up are seen at once, in a folder changed long ago (whose listing
// is kept) as in one changed a moment ago; the driver folder's libraries likewise.
TEST_F(PathsTest, NamesInAnotherCaseFollowTheFolderAtOnce) {
  const std::string dir = root_ + "/c/Fold";
  Touch(dir + "/Alpha.txt");
  long long second = 1'600'000'000;
  // The folder's times set to a moment long ago, a different one each time.
  auto setBack = [&second](const std::string& folder) {
    // Each call moves the time on by one second, so two states of the folder never carry the same
    // time.
    const timespec t{static_cast<time_t>(++second), 0};
    const timespec times[2] = {t, t};
    return ::utimensat(AT_FDCWD, folder.c_str(), times, 0) == 0;
  };
  // The folder is also asked for in another case, as FOLD, so both parts of the path depend on a
  // listing.
  auto found = [](const char16_t* name) { return MapPath(std::u16string(u"C:\\FOLD\\") + name); };
  // The rows run in order and build on each other: Beta is added, then renamed to Gamma, and the
  // last row asks for Beta again without a change of its own. A name that is gone comes back as
  // asked, under the folder's real spelling.
  const struct {
    const char* what;
    std::function<void()> change;
    const char16_t* asked;
    std::string expected;
  } cases[] = {
      {"first look", [] {}, u"ALPHA.TXT", dir + "/Alpha.txt"},
      {"added", [&] { Touch(dir + "/Beta.txt"); }, u"beta.TXT", dir + "/Beta.txt"},
      {"removed", [&] { std::filesystem::remove(dir + "/Alpha.txt"); }, u"ALPHA.TXT", dir + "/ALPHA.TXT"},
      {"renamed", [&] { std::filesystem::rename(dir + "/Beta.txt", dir + "/Gamma.txt"); }, u"GAMMA.txt",
       dir + "/Gamma.txt"},
      {"renamed, the old name", [] {}, u"BETA.TXT", dir + "/BETA.TXT"},
  };
  for (bool changedLongAgo : {false, true}) {
    // Brings the folder back to the state the first row expects, with Alpha present and Gamma
    // gone, since the previous round ended the other way. Removing a Gamma that does not exist yet
    // is no error.
    Touch(dir + "/Alpha.txt");
    std::filesystem::remove(dir + "/Gamma.txt");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (changedLongAgo ? ", folder changed long ago" : ""));
      if (changedLongAgo) ASSERT_TRUE(setBack(dir));
      (void)found(u"aLPHA.TXT");  // a look-up that lists the folder before the change
      c.change();
      // The change itself stamped the folder with the present time; this makes it old again, one
      // second later than before the look-up.
      if (changedLongAgo) ASSERT_TRUE(setBack(dir));
      EXPECT_EQ(found(c.asked), c.expected);
    }
  }
  // A library of the driver folder under another spelling, added after a look-up.
  Touch(driver_ + "/QWAB31RT.so");
  ASSERT_TRUE(setBack(driver_));
  EXPECT_EQ(detail::ResolveLibraryFile(u"QWab31RT.dll", ""), driver_ + "/QWAB31RT.so");
  // A library that is not there gives an empty string, not the asked name as MapPath does. This
  // miss must not be remembered, since the same question has to succeed once the file is added.
  EXPECT_EQ(detail::ResolveLibraryFile(u"QWcd31RT.dll", ""), "");
  Touch(driver_ + "/QWCD31RT.so");
  ASSERT_TRUE(setBack(driver_));
  EXPECT_EQ(detail::ResolveLibraryFile(u"QWcd31RT.dll", ""), driver_ + "/QWCD31RT.so");
}

}  // namespace qv::platform
