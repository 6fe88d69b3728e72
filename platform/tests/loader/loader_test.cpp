/*
 * Checks how Windows-style module calls behave on Linux shared objects: name lookup, exports,
 * reference counts, error codes, version records and the program's own name. The fixture copies
 * small test libraries into a temporary driver folder and a mapped C: folder, and each test then
 * works through Windows paths. Loading is observed from outside, by an attach count the library
 * exports and a marker file its destructor writes. Several tests change process-wide state, such
 * as the environment, the driver folder or the program path, and put it back before they end.
 */
#include "platform/loader.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "file/test_root.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/version.h"

namespace qv::platform {
namespace {

class LoaderTest : public testing::TempRootTest {
 protected:
  void SetUp() override {
    // Comes first because the copies below go into folders named by the base class's members.
    TempRootTest::SetUp();
    lib_ = std::string(QV_TEST_LIB_DIR) + "/qvtestlib.so";
    std::filesystem::copy_file(lib_, driver_ + "/qvtestlib.so");
    std::filesystem::create_directories(root_ + "/c/Mods");
    // The mixed case in the file name is deliberate: PathsAndFailures asks for it in other cases
    // and expects this spelling back.
    std::filesystem::copy_file(lib_, root_ + "/c/Mods/QvTestLib.so");
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/QvNoVersion.so", driver_ + "/QvNoVersion.so");
  }
  // The original library outside the temporary tree, which the damage test reads as its intact
  // sample.
  std::string lib_;
};

using AddFn = int (*)(int, int);
using CountFn = int (*)();

// Follows one library from first load to last free. The steps depend on each other: the reference
// count built up by the loads decides which free runs the destructor.
TEST_F(LoaderTest, DllNameFindsTheSharedObjectIgnoringCase) {
  // The library's destructor reads the variable when it unloads and creates this file, so the
  // file's existence tells whether the library is still attached.
  std::string marker = base_ + "/detached";
  ::setenv("QV_TESTLIB_DETACH_MARKER", marker.c_str(), 1);
  HMODULE h = LoadLibraryW(u"QVTESTLIB.DLL");
  ASSERT_NE(h, nullptr) << GetLastError();
  auto add = reinterpret_cast<AddFn>(GetProcAddress(h, "QvTestAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  auto attached = reinterpret_cast<CountFn>(GetProcAddress(h, "QvTestAttachCount"));
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached(), 1) << "the constructor plays DllMain's process attach";
  EXPECT_EQ(GetProcAddress(h, "Missing"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

  // A stdcall-decorated name finds the plain export; names only like one do not.
  struct Decorated {
    // A match needs the underscore, a name, the at sign and digits up to the end. Each refused row
    // breaks one part of that or names no real export.
    const char* name;
    bool found;
  } decorated[] = {{"_QvTestAdd@8", true}, {"_QvTestAdd@", false}, {"_QvTestAdd@8x", false},
                   {"QvTestAdd@8", false}, {"_Missing@4", false},  {"_@4", false}};
  for (const Decorated& d : decorated)
    EXPECT_EQ(reinterpret_cast<AddFn>(GetProcAddress(h, d.name)), d.found ? add : nullptr) << d.name;

  // Ordinals resolve through the library's ordinal table.
  EXPECT_EQ(reinterpret_cast<AddFn>(GetProcAddress(h, MAKEINTRESOURCEA(7))), add);
  struct Refused {
    WORD ordinal;
    const char* why;
  };
  // Ordinal 0 matches the row that ends the library's table, whose name is null; it must not be
  // taken for an entry.
  for (const Refused& r : {Refused{8, "the table names an export the library lacks"},
                           Refused{9, "not in the table"}, Refused{0, "a null name"}}) {
    // Each round has to set the error itself; otherwise the value left by the round before would
    // satisfy the check.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCEA(r.ordinal)), nullptr) << r.why;
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << r.why;
  }

  WCHAR name[MAX_PATH];
  DWORD n = GetModuleFileNameW(h, name, MAX_PATH);
  // The reported name keeps the spelling of the file on disk, not that of the request, and shows
  // the Windows extension in place of .so.
  EXPECT_EQ(std::u16string(name, n), std::u16string(kDriverDirectory) + u"qvtestlib.dll");
  // With room for 5 units, four characters and the NUL fit, and the return value is the buffer
  // size, not the length written.
  EXPECT_EQ(GetModuleFileNameW(h, name, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(name), u"C:\\W") << "truncated with its NUL";

  // Reference counts as Windows: a second load, then two frees.
  EXPECT_EQ(LoadLibraryW(u"qvtestlib"), h);
  // Looking up the handle adds no reference, so the count is still two and two frees are enough.
  EXPECT_EQ(GetModuleHandleW(u"QvTestLib.dll"), h);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(GetModuleHandleW(u"qvtestlib.dll"), h) << "still loaded once";
  // The function's address stands in for a module name here, and the second flag leaves the count
  // at one. Without it the next free would not be the last.
  HMODULE self = nullptr;
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(add), &self));
  EXPECT_EQ(self, h);
  // Checked just before and just after the last free, which pins the destructor to that call.
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_TRUE(std::filesystem::exists(marker)) << "the destructor plays DllMain's process detach";
  ::unsetenv("QV_TESTLIB_DETACH_MARKER");
  EXPECT_EQ(GetModuleHandleW(u"qvtestlib.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(LoaderTest, PathsAndFailures) {
  HMODULE h = LoadLibraryW(u"c:\\mods\\QVTESTLIB.dll");
  ASSERT_NE(h, nullptr);
  WCHAR name[MAX_PATH];
  GetModuleFileNameW(h, name, MAX_PATH);
  // Both the folder and the file come back in their spelling on disk, although the request was in
  // other cases.
  EXPECT_EQ(std::u16string(name), u"C:\\Mods\\QvTestLib.dll");
  FreeLibrary(h);

  struct Case {
    const char16_t* name;
    DWORD error;
    const char* why;
  } cases[] = {
      {u"NOSUCH.DLL", ERROR_MOD_NOT_FOUND, "no file"},
      {u"C:\\Mods\\nosuch.dll", ERROR_MOD_NOT_FOUND, "no file in that folder"},
      {u"C:\\Elsewhere\\qvtestlib.dll", ERROR_MOD_NOT_FOUND, "a folder means only that folder"},
      {u"BROKEN.DLL", ERROR_BAD_EXE_FORMAT, "not a library"},
      {u"", ERROR_INVALID_PARAMETER, "empty"},
  };
  // Created before the loop so that BROKEN.DLL is found but cannot be loaded, which has to give a
  // different error from a missing file. The Elsewhere row fails even though the driver folder
  // holds a library of that name.
  Touch(driver_ + "/broken.so", "not an ELF file");
  for (const Case& c : cases) {
    EXPECT_EQ(LoadLibraryW(c.name), nullptr) << c.why;
    EXPECT_EQ(GetLastError(), c.error) << c.why;
  }
}

// A data-file handle gives access to the file's name and path, but the library is not listed as
// loaded and offers no exports.
TEST_F(LoaderTest, DataFileLoadRunsNothing) {
  HMODULE h = LoadLibraryExW(u"QVTESTLIB.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"qvtestlib.dll"), nullptr) << "not mapped as code";
  EXPECT_EQ(GetProcAddress(h, "QvTestAdd"), nullptr);
  WCHAR name[MAX_PATH];
  EXPECT_GT(GetModuleFileNameW(h, name, MAX_PATH), 0u);
  EXPECT_EQ(ModuleLinuxPath(h), driver_ + "/qvtestlib.so");
  EXPECT_TRUE(FreeLibrary(h));
  // The single load was undone by the free above, so the handle is no longer valid; built-in
  // modules differ in this.
  EXPECT_FALSE(FreeLibrary(h));
}

struct Version {
  VS_FIXEDFILEINFO fixed{};
  std::u16string fileVersion, internalName, description;
};

TEST_F(LoaderTest, VersionOfALibraryNeverLoaded) {
  std::u16string path = std::u16string(kDriverDirectory) + u"QVTESTLIB.DLL";
  // A non-zero start value shows that the call itself sets the handle to zero.
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u) << GetLastError();
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  EXPECT_EQ(GetModuleHandleW(u"qvtestlib.dll"), nullptr) << "reading the version loads nothing";

  // The block holds no pointers: a moved copy answers the same.
  std::vector<BYTE> moved(block);
  // Overwriting the original exposes any pointer that still leads into it. The same bytes serve
  // further down as a block that holds no version at all.
  block.assign(block.size(), 0xCC);
  void* p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(moved.data(), u"\\", &p, &len));
  ASSERT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  // Copied out rather than read through a cast, so the test assumes nothing about the alignment of
  // p.
  std::memcpy(&fixed, p, sizeof fixed);
  // Expected numbers: project(qvdriver VERSION 3.1.0.0) in the top-level CMakeLists.txt.
  EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
  // Each half packs two numbers, the first in the high word: 3.1 becomes 0x00030001, and the
  // trailing 0.0 becomes 0.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00030001u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00000000u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00030001u);
  EXPECT_EQ(fixed.dwFileType, VFT_DRV);
  EXPECT_EQ(fixed.dwFileSubtype, VFT2_DRV_PRINTER);

  ASSERT_TRUE(VerQueryValueW(moved.data(), u"\\VarFileInfo\\Translation", &p, &len));
  ASSERT_EQ(len, 4u);
  WORD translation[2];
  std::memcpy(translation, p, 4);
  // US English and code page 1200, which is Unicode. Written as eight hex digits they form the
  // 040904b0 in the string queries below.
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04B0);

  struct Case {
    const char16_t* query;
    const char16_t* value;
  } cases[] = {
      {u"\\StringFileInfo\\040904b0\\FileVersion", u"3.1.0.0"},
      {u"\\StringFileInfo\\040904B0\\productversion", u"3.1.0.0"},
      {u"\\StringFileInfo\\040904b0\\InternalName", u"qvtestlib"},
      {u"\\StringFileInfo\\040904b0\\OriginalFilename", u"qvtestlib.DLL"},
      {u"\\StringFileInfo\\040904b0\\FileDescription", u"Loader test library"},
      {u"\\StringFileInfo\\040904b0\\CompanyName", u"Zezuzir Adur"},
      // Only the driver's own deliverables are marked "1"; the display name defaults to the name.
      {u"\\StringFileInfo\\040904b0\\SpecialBuild", u""},
      {u"\\StringFileInfo\\040904b0\\Comments", u"qvtestlib"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VerQueryValueW(moved.data(), c.query, &p, &len));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(p)), c.value);
    EXPECT_EQ(len, std::char_traits<char16_t>::length(c.value) + 1);
  }
  EXPECT_FALSE(VerQueryValueW(moved.data(), u"\\StringFileInfo\\04070000\\FileVersion", &p, &len));
  EXPECT_FALSE(VerQueryValueW(moved.data(), u"\\StringFileInfo\\040904b0\\Nothing", &p, &len));
  ASSERT_TRUE(VerQueryValueA(moved.data(), "\\StringFileInfo\\040904b0\\FileVersion", &p, &len));
  EXPECT_STREQ(static_cast<const char*>(p), "3.1.0.0");
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\", &p, &len)) << "not a version block";

  EXPECT_GT(GetFileVersionInfoSizeA("C:\\Mods\\qvtestlib.dll", nullptr), 0u);
  // Smaller than the size reported above, so the call has to refuse rather than write a partial
  // block.
  std::vector<BYTE> small(16);
  EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, 16, small.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// Each way of having no version gives its own error: a library without a record, a file that is no
// ELF image, and no file at all.
TEST_F(LoaderTest, VersionErrors) {
  // This file carries the .dll extension on disk too, so it is found under its own name and fails
  // on its content.
  Touch(root_ + "/c/text.dll", "hello");
  struct Case {
    std::u16string path;
    DWORD error;
    const char* why;
  } cases[] = {
      {std::u16string(kDriverDirectory) + u"QvNoVersion.dll", ERROR_RESOURCE_TYPE_NOT_FOUND, "no record"},
      {u"C:\\text.dll", ERROR_BAD_FORMAT, "not ELF"},
      {u"C:\\absent.dll", ERROR_FILE_NOT_FOUND, "no file"},
      {u"C:\\Windows\\System32\\user.exe", ERROR_FILE_NOT_FOUND, "Windows' own files are absent"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileVersionInfoSizeW(c.path.c_str(), nullptr), 0u) << c.why;
    EXPECT_EQ(GetLastError(), c.error) << c.why;
  }
}

// Builds many damaged copies of a good library and reads the version of each. A copy must either
// give a complete record or fail with one of two known errors.
TEST_F(LoaderTest, TruncatedOrCorruptElfGivesAnErrorWithoutACrash) {
  std::string good = Slurp(lib_);
  // Makes sure that the fixed cuts and header offsets used below lie inside the file.
  ASSERT_GT(good.size(), 4096u);
  std::vector<std::string> bad;
  // The first cuts leave an empty file, part of the magic number and, at 40 and 63 bytes, an
  // incomplete 64-byte ELF header. The last two keep the header but lose what follows it.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{40}, std::size_t{63}, good.size() / 2,
                          good.size() - 1})
    bad.push_back(good.substr(0, cut));
  // Header fields pointing anywhere: section table offset, entry size, count, name index.
  for (std::size_t at : {0x28u, 0x3Au, 0x3Cu, 0x3Eu}) {
    // Both bytes get the same value, so the field reads 0x0000, 0x7F7F or 0xFFFF in its low half.
    for (unsigned char v : {0x00, 0x7F, 0xFF}) {
      std::string s = good;
      s[at] = static_cast<char>(v);
      s[at + 1] = static_cast<char>(v);
      bad.push_back(s);
    }
  }
  // Every section header scrambled in turn (offsets and sizes made huge).
  std::uint64_t shoff;
  // In a 64-bit ELF header the section table's file offset is the 8-byte field at 0x28.
  std::memcpy(&shoff, good.data() + 0x28, 8);
  // Section headers are 64 bytes each. The bound keeps the write below inside the string, and 40
  // limits the number of copies.
  for (std::size_t i = 0; i < 40 && shoff + (i + 1) * 64 <= good.size(); ++i) {
    std::string s = good;
    // Within a section header, offset and size are two adjacent 8-byte fields starting at 0x18, so
    // 16 bytes cover both.
    std::memset(s.data() + shoff + i * 64 + 0x18, 0xFF, 16);
    bad.push_back(s);
  }
  int n = 0;
  for (const std::string& content : bad) {
    // Every copy gets its own file name, so no answer can come from an earlier copy.
    std::string name = "bad" + std::to_string(n++) + ".so";
    Touch(root_ + "/c/" + name, content);
    std::u16string path = u"C:\\" + std::u16string(name.begin(), name.end());
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    if (size != 0) {
      // Damage outside the record's header table may leave it readable; then it must be whole.
      std::vector<BYTE> block(size);
      ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    } else {
      EXPECT_TRUE(GetLastError() == ERROR_BAD_FORMAT || GetLastError() == ERROR_RESOURCE_TYPE_NOT_FOUND) << name;
    }
  }
}

}  // namespace
// The program's own file name follows the folders the platform maps: run from the driver
// folder it is a file of the driver directory, from elsewhere a name on drive Z:, and again as
// the folders change.
TEST_F(LoaderTest, ProgramFileNameFollowsTheMappedFolders) {
  char linux[4096] = {};
  // readlink adds no NUL and returns the length, so the string below is built from n.
  const ssize_t n = ::readlink("/proc/self/exe", linux, sizeof linux - 1);
  ASSERT_GT(n, 0);
  const std::string exe(linux, static_cast<size_t>(n));
  const std::string folder = exe.substr(0, exe.rfind('/'));
  const std::string file = exe.substr(exe.rfind('/') + 1);
  // Drive Z: stands for the Linux root, so /tmp/x is expected as Z:\tmp\x.
  std::u16string outside = u"Z:" + std::u16string(exe.begin(), exe.end());
  for (char16_t& c : outside)
    if (c == u'/') c = u'\\';
  const std::u16string inDriverDir = std::u16string(kDriverDirectory) + std::u16string(file.begin(), file.end());
  auto name = [] {
    WCHAR buf[MAX_PATH] = {};
    const DWORD got = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return std::u16string(buf, got);
  };
  // Serves both as the setting for the outside cases and as the value to restore: the last case
  // uses it, so the loop ends with the configuration it found.
  const std::string otherDriverDir = Config().driverDir;
  const struct {
    const char* what;
    std::string driverDir;
    // Repeated rows check that a second answer under the same setting is unchanged; the rows after
    // a change check that no earlier answer is kept.
    std::u16string expected;
  } cases[] = {{"outside", otherDriverDir, outside},
               {"outside, asked again", otherDriverDir, outside},
               {"in the driver folder", folder, inDriverDir},
               {"in the driver folder, asked again", folder, inDriverDir},
               {"outside again", otherDriverDir, outside}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Config().driverDir = c.driverDir;
    EXPECT_EQ(name(), c.expected);
  }
}

}  // namespace qv::platform

// The path set here is process-wide, so the test records the real name first and compares it again
// at the end.
TEST(ProgramPath, AHostPlaysAnotherProgramUntilItGivesThePathBack) {
  WCHAR real[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, real, MAX_PATH), 0u);
  qv::platform::SetProgramPath(u"C:\\Windows\\explorer.exe");
  WCHAR played[MAX_PATH] = {};
  // The return value leaves out the NUL: 3 characters for the drive, 8 for the folder with its
  // backslash and 12 for the file.
  EXPECT_EQ(GetModuleFileNameW(nullptr, played, MAX_PATH), 23u);
  EXPECT_EQ(std::u16string(played), u"C:\\Windows\\explorer.exe");
  char narrow[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, narrow, MAX_PATH);
  EXPECT_STREQ(narrow, "C:\\Windows\\explorer.exe");
  // Ends the pretence; leaving it out would let every later test in this process see the other
  // program's name.
  qv::platform::SetProgramPath(u"");
  WCHAR back[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, back, MAX_PATH);
  EXPECT_EQ(std::u16string(back), std::u16string(real));
}
