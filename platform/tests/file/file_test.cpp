#include "platform/file.h"
#include "platform/paths.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "test_root.h"

namespace qv::platform {
namespace {

class FileTest : public testing::TempRootTest {
 protected:
  std::string C(const std::string& rel) { return root_ + "/c/" + rel; }
};

TEST_F(FileTest, DispositionAgainstExistenceSetsWindowsLastErrors) {
  // Windows' documented CreateFile table: result and last error per disposition and existence.
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD lastError;
    std::string contentAfter;  // of the file once the handle is closed ("-" = absent)
    const char* why;
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, "", "creates"},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old", "refuses an existing file"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, "", "creates"},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "", "truncates and says so"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-", "needs the file"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old", "opens as is"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, "", "creates"},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old", "opens and says so"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-", "needs the file"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, "", "truncates"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(C("f.txt"));
    if (c.exists) Touch(C("f.txt"), "old");
    SetLastError(12345);
    // An existing file is found under another case; a new one is created as named.
    HANDLE h = CreateFileW(c.exists ? u"C:\\F.TXT" : u"C:\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.why << " disposition " << c.disposition;
    EXPECT_EQ(GetLastError(), c.lastError) << c.why << " disposition " << c.disposition;
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    bool present = std::filesystem::exists(C("f.txt"));
    EXPECT_EQ(present ? Slurp(C("f.txt")) : std::string("-"), c.contentAfter) << c.why;
  }
}

TEST_F(FileTest, MissingFolderAndBadNames) {
  EXPECT_EQ(CreateFileW(u"C:\\nodir\\f", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileW(u"C:\\nodir\\f", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileW(u"C:\\a|b", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_EQ(CreateFileW(u"C:\\", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "a folder needs FILE_FLAG_BACKUP_SEMANTICS";
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x7777)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, ReadWriteSeekSizeAndEnd) {
  HANDLE h = CreateFileW(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u) << "end of file is success with no bytes";
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  LARGE_INTEGER to, pos;
  to.QuadPart = -6;
  ASSERT_TRUE(SetFilePointerEx(h, to, &pos, FILE_END));
  EXPECT_EQ(pos.QuadPart, 5);
  ASSERT_TRUE(SetEndOfFile(h));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 5);
  FILETIME write = {}, set = {0x12345600, 0x01D00000};
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &write));
  EXPECT_EQ(write.dwHighDateTime, set.dwHighDateTime);
  EXPECT_EQ(write.dwLowDateTime, set.dwLowDateTime);
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  EXPECT_EQ(Slurp(C("data.bin")), "hello");

  h = CreateFileW(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(h);
}

TEST_F(FileTest, ShareModesConflictBetweenHandles) {
  Touch(C("s.txt"), "x");
  struct Case {
    DWORD access1, share1, access2, share2;
    bool secondOpens;
    const char* why;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true, "readers sharing reads"},
      {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false, "first denies reading"},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false, "first denies writing"},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, FILE_SHARE_READ, false,
       "second would deny the first's writing"},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true,
       "both share everything used"},
      {0, 0, GENERIC_READ | GENERIC_WRITE, 0, true, "an attribute-only open takes no share access"},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, true,
       "attribute-only open"},
  };
  for (const Case& c : cases) {
    HANDLE a = CreateFileW(u"C:\\s.txt", c.access1, c.share1, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE) << c.why;
    HANDLE b = CreateFileW(u"C:\\S.TXT", c.access2, c.share2, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.secondOpens) << c.why;
    if (b == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << c.why;
    }
    else CloseHandle(b);
    CloseHandle(a);
  }
  // After closing, the file opens exclusively again; a refused CREATE_ALWAYS did not truncate.
  HANDLE a = CreateFileW(u"C:\\s.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(CreateFileW(u"C:\\s.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileW(u"C:\\s.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(a);
  EXPECT_EQ(Slurp(C("s.txt")), "x");
}

TEST_F(FileTest, ShareModesHoldAcrossProcesses) {
  Touch(C("p.txt"), "x");
  HANDLE a = CreateFileW(u"C:\\p.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  pid_t pid = ::fork();
  if (pid == 0) {
    HANDLE b = CreateFileW(u"C:\\p.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    bool writeRefused = b == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
    HANDLE r = CreateFileW(u"C:\\p.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ::_exit(writeRefused && r != INVALID_HANDLE_VALUE ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process may read but not write";
  CloseHandle(a);
}

TEST_F(FileTest, DeleteOnCloseRemovesTheFile) {
  HANDLE h = CreateFileW(u"C:\\gone.tmp", GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(std::filesystem::exists(C("gone.tmp")));
  CloseHandle(h);
  EXPECT_FALSE(std::filesystem::exists(C("gone.tmp")));
}

TEST_F(FileTest, FolderOperationsAndAttributes) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\Dir", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"c:\\dir", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(u"C:\\no\\such", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(u"C:\\DIR"), FILE_ATTRIBUTE_DIRECTORY);
  Touch(C("Dir/f.txt"), "1");
  EXPECT_EQ(GetFileAttributesW(u"C:\\dir\\F.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(u"C:\\dir\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\dir"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);

  ASSERT_TRUE(SetFileAttributesW(u"C:\\dir\\f.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributesW(u"C:\\dir\\f.txt") & FILE_ATTRIBUTE_READONLY);
  if (::geteuid() != 0) {
    EXPECT_EQ(CreateFileW(u"C:\\dir\\f.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  }
  EXPECT_FALSE(DeleteFileW(u"C:\\dir\\f.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetFileAttributesW(u"C:\\dir\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"C:\\dir\\f.txt"));
  EXPECT_FALSE(DeleteFileW(u"C:\\dir\\f.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\dir"));
  EXPECT_FALSE(PathFileExistsW(u"C:\\dir"));
}

TEST_F(FileTest, CopyAndMove) {
  Touch(C("a.txt"), "AAA");
  Touch(C("b.txt"), "BBB");
  EXPECT_FALSE(CopyFileW(u"C:\\a.txt", u"C:\\b.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFileW(u"C:\\a.txt", u"C:\\B.TXT", FALSE));
  EXPECT_EQ(Slurp(C("b.txt")), "AAA");
  EXPECT_FALSE(CopyFileW(u"C:\\none.txt", u"C:\\c.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  Touch(C("b.txt"), "BBB");
  EXPECT_FALSE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Slurp(C("b.txt")), "BBB");
  // While a reader holds the target open, the replacement is atomic: the reader keeps the old
  // bytes, a new open sees the new ones, and nothing in between.
  HANDLE reader = CreateFileW(u"C:\\b.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
  EXPECT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
  char buf[8];
  DWORD n = 0;
  ReadFile(reader, buf, sizeof buf, &n, nullptr);
  EXPECT_EQ(std::string(buf, n), "BBB");
  CloseHandle(reader);
  EXPECT_EQ(Slurp(C("b.txt")), "AAA");
  EXPECT_FALSE(std::filesystem::exists(C("a.txt")));
  // Only the copy and the target remain: no temporary files were left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ + "/c"), {}), 1);

  HANDLE locked = CreateFileW(u"C:\\b.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(MoveFileExW(u"C:\\b.txt", u"C:\\c.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(locked);
  EXPECT_TRUE(MoveFileW(u"C:\\b.txt", u"C:\\c.txt"));
}

TEST_F(FileTest, FindFilesWithPatterns) {
  for (const char* n : {"alpha.txt", "Beta.TXT", "gamma.dat", "a1.txt", "ab.txt", "noext", "QWFS31RT.so", "qwxl31rt.so"})
    Touch(C("d/") + n);
  std::filesystem::create_directories(C("d/Sub"));
  auto find = [&](const std::u16string& pattern) {
    std::set<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName);
    while (FindNextFileW(h, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  };
  using S = std::set<std::u16string>;
  EXPECT_EQ(find(u"C:\\d\\*.txt"), (S{u"alpha.txt", u"Beta.TXT", u"a1.txt", u"ab.txt"}));
  EXPECT_EQ(find(u"C:\\D\\a?.TXT"), (S{u"a1.txt", u"ab.txt"}));
  EXPECT_EQ(find(u"C:\\d\\*"), (S{u".", u"..", u"alpha.txt", u"Beta.TXT", u"gamma.dat", u"a1.txt", u"ab.txt", u"noext",
                                  u"QWFS31RT.dll", u"qwxl31rt.dll", u"Sub"}));
  EXPECT_EQ(find(u"C:\\d\\*.*").size(), 11u) << "*.* also matches names without a dot";
  EXPECT_EQ(find(u"C:\\d\\QW??31RT.dll"), (S{u"QWFS31RT.dll", u"qwxl31rt.dll"})) << "modules are shown as DLLs";
  EXPECT_EQ(find(u"C:\\d\\gamma.dat"), (S{u"gamma.dat"}));

  WIN32_FIND_DATAW data;
  EXPECT_EQ(FindFirstFileW(u"C:\\d\\*.xyz", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(u"C:\\nothere\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  HANDLE h = FindFirstFileW(u"C:\\d\\Sub", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
  EXPECT_EQ(find(u"C:\\*").count(u"."), 0u) << "no dot entries at a drive root";
}

TEST_F(FileTest, TempFileNamesAreUniqueAndExclusive) {
  WCHAR dir[MAX_PATH];
  DWORD len = GetTempPathW(MAX_PATH, dir);
  ASSERT_GT(len, 0u);
  EXPECT_EQ(std::u16string(dir), u"C:\\Windows\\Temp\\");
  EXPECT_EQ(GetTempPathW(3, dir), len + 1) << "too small: needed size with the NUL";
  GetTempPathW(MAX_PATH, dir);
  std::set<std::u16string> names;
  for (int i = 0; i < 50; ++i) {
    WCHAR name[MAX_PATH];
    UINT number = GetTempFileNameW(dir, u"QVJOB", 0, name);
    ASSERT_NE(number, 0u);
    EXPECT_TRUE(names.insert(name).second);
    EXPECT_TRUE(std::u16string(name).rfind(u"C:\\Windows\\Temp\\QVJ", 0) == 0);
    EXPECT_TRUE(PathFileExistsW(name));
  }
  // A planted link under the chosen-number name is never opened: with uUnique set only the name
  // is formed, and creation with 0 skips names that exist (links included).
  std::string tempDir = MapPath(u"C:\\Windows\\Temp");
  ::symlink("/tmp/qv-should-not-be-written", (tempDir + "/X1.TMP").c_str());
  WCHAR name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameW(dir, u"X", 1, name), 1u);
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\Temp\\X1.TMP");
  EXPECT_FALSE(std::filesystem::exists("/tmp/qv-should-not-be-written"));
  EXPECT_EQ(GetTempFileNameW(u"C:\\missing", u"X", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  char narrowDir[MAX_PATH], narrowName[MAX_PATH];
  ASSERT_EQ(GetTempPathA(MAX_PATH, narrowDir), len);
  EXPECT_NE(GetTempFileNameA(narrowDir, "tmp", 0, narrowName), 0u);
  EXPECT_EQ(std::string(narrowName).rfind("C:\\Windows\\Temp\\tmp", 0), 0u);
  struct stat st;
  ASSERT_EQ(::stat(tempDir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FileTest, FoldersAndCurrentDirectory) {
  WCHAR buf[MAX_PATH];
  EXPECT_EQ(GetSystemDirectoryW(buf, MAX_PATH), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32");
  EXPECT_EQ(GetWindowsDirectoryW(buf, 5), 11u);
  char narrow[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryA(narrow, MAX_PATH), 10u);
  EXPECT_STREQ(narrow, "C:\\Windows");

  WCHAR saved[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, saved);
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\nothere"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  std::filesystem::create_directories(C("Work"));
  ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\work\\"));
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 7u);
  EXPECT_EQ(std::u16string(buf), u"C:\\work");
  LPWSTR part = nullptr;
  EXPECT_EQ(GetFullPathNameW(u"..\\x\\f.txt", MAX_PATH, buf, &part), 10u);
  EXPECT_EQ(std::u16string(buf), u"C:\\x\\f.txt");
  EXPECT_EQ(std::u16string(part), u"f.txt");
  SetCurrentDirectoryW(saved);
}

TEST_F(FileTest, PathHelpers) {
  struct Case {
    std::u16string path, fileName, extension, removed;
  } cases[] = {
      {u"C:\\dir\\file.txt", u"file.txt", u".txt", u"C:\\dir"},
      {u"C:\\file", u"file", u"", u"C:\\"},
      {u"C:\\a.b\\c", u"c", u"", u"C:\\a.b"},
      {u"name.tar.gz", u"name.tar.gz", u".gz", u""},
      {u"C:\\dir\\", u"dir\\", u"", u"C:\\dir"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(PathFindFileNameW(c.path.c_str())), c.fileName) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(std::u16string(PathFindExtensionW(c.path.c_str())), c.extension);
    WCHAR buf[MAX_PATH] = {};
    c.path.copy(buf, c.path.size());
    PathRemoveFileSpecW(buf);
    EXPECT_EQ(std::u16string(buf), c.removed);
  }
  WCHAR buf[MAX_PATH] = u"C:\\dir";
  ASSERT_TRUE(PathAppendW(buf, u"\\sub\\f.txt"));
  EXPECT_EQ(std::u16string(buf), u"C:\\dir\\sub\\f.txt");
  WCHAR b2[MAX_PATH] = u"C:\\dir";
  PathAddBackslashW(b2);
  EXPECT_EQ(std::u16string(b2), u"C:\\dir\\");
  Touch(C("e.txt"));
  EXPECT_TRUE(PathFileExistsW(u"C:\\E.TXT"));
}

}  // namespace
}  // namespace qv::platform

namespace qv::platform {
namespace {

class AnsiFileTest : public testing::TempRootTest {};

TEST_F(AnsiFileTest, AnsiNamesUseTheAnsiCodePage) {
  // 0x80 is the euro sign in code page 1252 (Windows' own table), not a C1 control.
  Config().ansiCodePage = 1252;
  HANDLE h = CreateFileA("C:\\price\x80.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/c/price\u20AC.txt"));
  EXPECT_NE(GetFileAttributesA("C:\\PRICE\x80.TXT"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFileA("C:\\price\x80.txt"));
}

}  // namespace
}  // namespace qv::platform
