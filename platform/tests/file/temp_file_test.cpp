#include "platform/temp_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file.h"
#include "platform/handle.h"
#include "test_root.h"

namespace qv::platform {
namespace {

namespace fs = std::filesystem;

class TempFileTest : public testing::TempRootTest {
 protected:
  std::string C(const std::string& rel) { return root_ + "/c/" + rel; }
  static size_t Entries(const std::string& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
};

// The handle is the file the call made, owner-only, under GetTempFileNameW's name form. A
// delete-on-close file has lost that name by the time the call returns (only the handle
// reaches it); any other keeps it, with its attributes, after the handle is closed.
TEST_F(TempFileTest, HandleFormOpensTheFileItCreated) {
  fs::create_directories(C("t"));
  const struct {
    DWORD flags;
    bool named;
    const char* why;
  } cases[] = {
      {FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN, false, "delete on close: no name while open, none after"},
      {FILE_ATTRIBUTE_HIDDEN, true, "kept: the named file, hidden, stays after the close"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    WCHAR name[MAX_PATH] = {};
    HANDLE h = CreateTempFileHandle(u"C:\\t", u"bufxyz", GENERIC_READ | GENERIC_WRITE, c.flags, name);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    const std::u16string wide(name);
    ASSERT_EQ(wide.rfind(u"C:\\t\\buf", 0), 0u) << "the prefix is cut to three characters";
    ASSERT_EQ(wide.substr(wide.size() - 4), u".TMP");
    const std::string path = C("t/") + std::string(wide.begin() + 5, wide.end());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "page", 4, &written, nullptr));
    ASSERT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    char back[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(h, back, sizeof back, &read, nullptr));
    EXPECT_EQ(std::string(back, read), "page") << "the handle reads what it wrote";
    EXPECT_EQ(fs::exists(path), c.named);
    if (c.named) {
      EXPECT_EQ(Slurp(path), "page");
      struct stat st {};
      ASSERT_EQ(::lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(GetFileAttributesW(name) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    }
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(fs::exists(path), c.named);
    fs::remove(path);
  }
  EXPECT_EQ(CreateTempFileHandle(u"C:\\missing", u"buf", GENERIC_WRITE, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

// A process killed while it holds delete-on-close temporary files (a PDF job's whole document,
// a page file) leaves none of them behind, so that neither the bytes nor the names accumulate.
TEST_F(TempFileTest, KilledProcessLeavesNoDeleteOnCloseFile) {
  fs::create_directories(C("t"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int k = 0; k < 3; ++k) {
      HANDLE h = CreateTempFileHandle(u"C:\\t", u"~QV", GENERIC_READ | GENERIC_WRITE,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      DWORD written = 0;
      if (h == INVALID_HANDLE_VALUE || !WriteFile(h, "%PDF-1.7", 8, &written, nullptr)) ::_exit(1);
    }
    ::raise(SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed before it was killed: " << status;
  EXPECT_EQ(Entries(C("t")), 0u);
}

// The target changes only when a whole staged file is committed; the temporary file never
// outlives the object, and has no name until the commit.
TEST_F(TempFileTest, StagedFileReplacesTheTargetOnlyWhenCommitted) {
  struct Case {
    const char* target;   // under the drive folder
    bool commit;
    bool opens;
    std::string after;    // the target's content afterwards
    const char* why;
  } cases[] = {
      {"out/a.prn", true, true, "new", "committed: replaced"},
      {"out/a.prn", false, true, "old", "dropped before the commit: kept"},
      {"missing/a.prn", true, false, "-", "no folder: nothing made"},
  };
  fs::create_directories(C("out"));
  for (const Case& c : cases) {
    Touch(C("out/a.prn"), "old");
    {
      StagedFile f(C(c.target));
      EXPECT_EQ(f.Open(), c.opens) << c.why;
      if (c.opens) {
        EXPECT_TRUE(f.Write("new", 3)) << c.why;
        EXPECT_EQ(Entries(C("out")), 1u) << c.why << ": the staged file has no name before the commit";
        if (c.commit) {
          EXPECT_TRUE(f.Commit()) << c.why;
        }
      } else {
        EXPECT_EQ(f.error(), ENOENT) << c.why;
        EXPECT_FALSE(f.Write("new", 3)) << c.why << ": nothing is written after a failure";
        EXPECT_FALSE(f.Commit()) << c.why;
      }
    }
    const bool present = fs::exists(C(c.target));
    EXPECT_EQ(present ? Slurp(C(c.target)) : std::string("-"), c.after) << c.why;
    EXPECT_EQ(Entries(C("out")), 1u) << c.why << ": no temporary file left";
  }
}

// A copy takes the source's bytes and permissions.
TEST_F(TempFileTest, StagedFileCopiesAFileWithItsPermissions) {
  Touch(base_ + "/lib.so", std::string(100000, 'L'));
  ASSERT_EQ(::chmod((base_ + "/lib.so").c_str(), 0750), 0);
  StagedFile f(C("lib.so"));
  ASSERT_TRUE(f.Open());
  ASSERT_TRUE(f.CopyFrom(base_ + "/lib.so"));
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(Slurp(C("lib.so")), std::string(100000, 'L'));
  struct stat st {};
  ASSERT_EQ(::stat(C("lib.so").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  StagedFile g(C("other.so"));
  ASSERT_TRUE(g.Open());
  EXPECT_FALSE(g.CopyFrom(base_ + "/missing.so"));
  EXPECT_EQ(g.error(), ENOENT);
  EXPECT_EQ(Entries(C("")), 1u) << "only the first copy: the failed one's temporary file is gone";
}

// A process killed while it writes a staged file leaves nothing of it: the file had no name.
TEST_F(TempFileTest, KilledWriterLeavesNoStagedFile) {
  fs::create_directories(C("out"));
  Touch(C("out/a.prn"), "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StagedFile f(C("out/a.prn"));
    if (!f.Open() || !f.Write(std::string(100000, 'x').data(), 100000)) ::_exit(1);
    ::raise(SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed before it was killed: " << status;
  EXPECT_EQ(Entries(C("out")), 1u);
  EXPECT_EQ(Slurp(C("out/a.prn")), "old");
}

// What the target is decides how it is written: a file (or nothing, or a link placed at the
// name) is replaced whole; a device or pipe is written as it is, never replaced; a folder or
// another special file is refused, and stays as it was.
TEST_F(TempFileTest, OutputsThatAreNotFilesAreWrittenInPlaceOrRefused) {
  fs::create_directories(C("out/folder"));
  ASSERT_EQ(::mkfifo(C("out/pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", C("out/null"));
  Touch(C("out/file"), "old");
  Touch(C("out/victim"), "keep me");
  fs::create_symlink(C("out/victim"), C("out/link"));
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = C("out/socket");
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The pipe's reader, open before the writer so that neither waits.
  const int reader = ::open(C("out/pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const struct {
    const char* name;
    OutputKind kind;
    bool written;
    const char* text;  // ErrorText of a refusal
    const char* why;
  } cases[] = {
      {"file", OutputKind::kReplace, true, "", "a regular file: replaced"},
      {"new", OutputKind::kReplace, true, "", "nothing there: made"},
      {"link", OutputKind::kReplace, true, "", "a link: the link is replaced, its target kept"},
      {"pipe", OutputKind::kInPlace, true, "", "a pipe: its reader gets the bytes"},
      {"null", OutputKind::kInPlace, true, "", "a link to a device: written through it"},
      {"folder", OutputKind::kFolder, false, "it is a folder", "a folder: refused"},
      {"socket", OutputKind::kOther, false, "it is not a file, a device or a pipe", "a socket: refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string target = C("out/") + c.name;
    EXPECT_EQ(OutputKindOf(target), c.kind);
    StagedFile f(target);
    const bool done = f.Open() && f.Write("new", 3) && f.UseUmaskMode() && f.Commit();
    EXPECT_EQ(done, c.written) << f.ErrorText();
    if (!c.written) EXPECT_EQ(f.ErrorText(), c.text);
  }
  struct stat st {};
  EXPECT_EQ(Slurp(C("out/file")), "new");
  EXPECT_EQ(Slurp(C("out/victim")), "keep me") << "the link's target is not written";
  ASSERT_EQ(::lstat(C("out/link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Slurp(C("out/link")), "new");
  EXPECT_EQ(Slurp(C("out/new")), "new");
  ASSERT_EQ(::lstat(C("out/pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is still a pipe";
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 3);
  EXPECT_EQ(std::string(got, 3), "new");
  ::close(reader);
  ASSERT_EQ(::lstat(C("out/null").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link to the device stays";
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(fs::is_directory(C("out/folder")));
  EXPECT_EQ(Entries(C("out/folder")), 0u);
  ASSERT_EQ(::lstat(sockPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  ::close(sock);
  EXPECT_EQ(Entries(C("out")), 8u) << "no temporary file left";
}

// The process's own open files (/dev/stdout, /dev/fd/N, /proc/self/fd/N) are written as they
// are, whatever they are: a shell's redirection to a file keeps its file, and the links of
// /dev are never replaced.
TEST_F(TempFileTest, AnOpenFileOfTheProcessIsWrittenThroughItsDescriptor) {
  fs::create_directories(C("out"));
  Touch(C("out/redirected"), "");
  const int fd = ::open(C("out/redirected").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  struct stat before {};
  ASSERT_EQ(::stat(C("out/redirected").c_str(), &before), 0);
  for (const std::string& name : {"/proc/self/fd/" + std::to_string(fd), "/dev/fd/" + std::to_string(fd)}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OutputKindOf(name), OutputKind::kInPlace);
    StagedFile f(name);
    EXPECT_TRUE(f.Open() && f.Write("job ", 4) && f.UseUmaskMode() && f.Commit()) << f.ErrorText();
  }
  ::close(fd);
  struct stat after {};
  ASSERT_EQ(::stat(C("out/redirected").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not one put in its place";
  EXPECT_EQ(Slurp(C("out/redirected")), "job job ");
  EXPECT_EQ(Entries(C("out")), 1u);
}

}  // namespace
}  // namespace qv::platform
