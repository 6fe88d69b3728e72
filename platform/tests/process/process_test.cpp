/*
 * Starts small shell scripts through the Windows calls for running programs and through
 * StartProgram, and compares arguments, exit codes, waits and error codes. The fixture writes the
 * scripts below root_ + "/c", which the calls see as drive C:, and makes them executable. The
 * argdump script records its folder and arguments in out_, which the tests read back once the
 * program has ended. The command line splitter is tested on its own, without starting anything.
 */
#include "platform/process.h"

#include <sys/stat.h>

#include "file/test_root.h"
#include "platform/file.h"

namespace qv::platform {
namespace {

class ProcessTest : public testing::TempRootTest {
 protected:
  void SetUp() override {
    TempRootTest::SetUp();
    // The script writes its folder with ">" and appends the arguments with ">>", so a new run
    // replaces the output of the one before.
    out_ = base_ + "/args.out";
    // A program that writes each argument on its own line (and its folder) to a file.
    Program("Tools/argdump.exe", "#!/bin/sh\npwd > '" + out_ + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                     out_ + "'; done\n");
    // Stored without an extension in the system directory, so tests can start it by its bare name
    // and also with ".EXE" added.
    Program("Windows/System32/exitwith", "#!/bin/sh\nexit \"$1\"\n");
    // With exec, sleep takes the place of the shell, so terminating the process ends the sleep
    // itself and leaves no child behind.
    Program("Windows/System32/sleeper", "#!/bin/sh\nexec sleep 30\n");
  }
  void Program(const std::string& rel, const std::string& text) {
    std::string path = root_ + "/c/" + rel;
    Touch(path, text);
    ::chmod(path.c_str(), 0755);
  }
  // Returns the program's exit code, or 0xDEAD0000 combined with the error when the start fails:
  // error 2 gives 0xDEAD0002, which cannot be mistaken for the small codes used here. The command
  // is taken by value because CreateProcessW wants a buffer it may write to.
  DWORD Run(std::u16string cmd, LPCWSTR folder = nullptr) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS,
                        nullptr, folder, &si, &pi))
      return 0xDEAD0000 | GetLastError();
    // The limit of ten seconds turns a hanging program into a failed test instead of a stuck run.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0) << "the thread ends with the process";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
  }
  std::string out_;
};

TEST(CommandLine, SplitsByTheRunTimeRules) {
  // Cases from the Microsoft C run-time's documented parsing examples.
  struct Case {
    // Backslashes count only before a quote, where two stand for one and an odd one left over
    // makes the quote literal. Without the C++ escapes, a\\\"b gives a\"b, while in a\\\\"b c"
    // four become two and the quote opens a quoted part. A doubled quote inside quotes gives one
    // quote. The last cases tell an empty quoted argument, which is kept, from an empty line,
    // which has none.
    std::u16string line;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"prog \"a b c\" d e", {u"prog", u"a b c", u"d", u"e"}},
      {u"prog \"ab\\\"c\" \"\\\\\" d", {u"prog", u"ab\"c", u"\\", u"d"}},
      {u"prog a\\\\\\b d\"e f\"g h", {u"prog", u"a\\\\\\b", u"de fg", u"h"}},
      {u"prog a\\\\\\\"b c d", {u"prog", u"a\\\"b", u"c", u"d"}},
      {u"prog a\\\\\\\\\"b c\" d e", {u"prog", u"a\\\\b c", u"d", u"e"}},
      {u"prog \"a\"\"b\"", {u"prog", u"a\"b"}},
      {u"\"C:\\Program Files\\x.exe\" /F:VACT2", {u"C:\\Program Files\\x.exe", u"/F:VACT2"}},
      {u"  prog\t  x  ", {u"prog", u"x"}},
      {u"prog \"\"", {u"prog", u""}},
      {u"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << std::string(c.line.begin(), c.line.end());
}

TEST_F(ProcessTest, StartsProgramWithArgumentsAndNoShell) {
  // The folder argument becomes the program's working directory, which is the first line of its
  // output. The file is found although its name is written in another case.
  EXPECT_EQ(Run(u"C:\\Tools\\ArgDump.exe \"two words\" $HOME ;echo `x` a\\\"b", u"C:\\Tools"), 0u);
  EXPECT_EQ(Slurp(out_), root_ + "/c/Tools\ntwo words\n$HOME\n;echo\n`x`\na\"b\n") << "no shell expansion";
  EXPECT_EQ(Run(u"C:\\Tools\\argdump"), 0u) << "\".exe\" is added, then the file without it runs";
}

TEST_F(ProcessTest, ExitCodesWaitsAndTermination) {
  EXPECT_EQ(Run(u"exitwith 7"), 7u) << "bare names are found in the system directory";
  EXPECT_EQ(Run(u"EXITWITH.EXE 0"), 0u);
  // An array and not a pointer to a literal, because the call may write to the command line.
  char cmdA[] = "exitwith 5";
  STARTUPINFOA sa{};
  sa.cb = sizeof sa;
  PROCESS_INFORMATION pa{};
  ASSERT_TRUE(CreateProcessA(nullptr, cmdA, nullptr, nullptr, FALSE, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, nullptr,
                             nullptr, &sa, &pa));
  EXPECT_EQ(WaitForSingleObject(pa.hProcess, 10000), WAIT_OBJECT_0);
  DWORD codeA = 0;
  GetExitCodeProcess(pa.hProcess, &codeA);
  EXPECT_EQ(codeA, 5u);
  CloseHandle(pa.hThread);
  CloseHandle(pa.hProcess);

  std::u16string cmd = u"sleeper";
  STARTUPINFOW si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_GT(GetProcessId(pi.hProcess), 0u);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  // The query succeeds while the program runs and reports STILL_ACTIVE, so only a wait can tell
  // that value from a real exit code.
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  HANDLE both[2] = {pi.hProcess, pi.hThread};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 99));
  // TRUE waits for both handles, where FALSE above would have returned at the first. Process and
  // thread must therefore both be signalled after the termination.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 99u);
  // A process that has already ended cannot be terminated again. The error is read at once, before
  // another call can replace it.
  EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST_F(ProcessTest, ProgramsOfThisMachineStartWithTheirArgumentVector) {
  const std::string argdump = root_ + "/c/Tools/argdump.exe";
  // StartProgram takes a Linux path and a ready list of arguments, so nothing is split or
  // unquoted. The empty last argument must survive too: it is the second of the two line ends
  // closing the expected text.
  const std::vector<std::string> args{argdump, "two words", "a;b $(x) 'q'", ""};
  ASSERT_TRUE(StartProgram(args));
  EXPECT_EQ(WaitForStartedPrograms(), std::vector<int>{0});
  const std::string text = Slurp(out_);
  // The first line is skipped because it holds the working directory, which this call does not
  // set.
  EXPECT_EQ(text.substr(text.find('\n') + 1), "two words\na;b $(x) 'q'\n\n") << "no shell in between";
  ASSERT_TRUE(StartProgram({root_ + "/c/Windows/System32/exitwith", "7"}));
  // Waiting hands over the collected exit codes and forgets them: the result is {7}, without the 0
  // from before. The two failed starts below leave nothing to wait for.
  EXPECT_EQ(WaitForStartedPrograms(), std::vector<int>{7});
  EXPECT_FALSE(StartProgram({base_ + "/no-such-program"}));
  EXPECT_FALSE(StartProgram({}));
  EXPECT_TRUE(WaitForStartedPrograms().empty());
}

TEST_F(ProcessTest, OutsideProgramsAreNotFound) {
  // Files made by Touch alone lack the execute permission that Program adds, which is what the
  // access-denied case relies on.
  Touch(root_ + "/c/Tools/readme.txt", "text");
  Touch(root_ + "/c/Tools/notrunnable.exe", "data");
  struct Case {
    std::u16string cmd;
    // A missing file in an existing folder and a missing folder are different errors. "/bin/true"
    // is looked up as a path on drive C:, where there is no such folder, so it gives the second.
    DWORD error;
    const char* why;
  } cases[] = {
      {u"QWSTMVM.exe /A:1", ERROR_FILE_NOT_FOUND, "the maker's program is absent"},
      {u"C:\\WINDOWS\\hh.exe C:\\x.chm::topic", ERROR_FILE_NOT_FOUND, "the help viewer is absent"},
      {u"C:\\NoDir\\x.exe", ERROR_PATH_NOT_FOUND, "missing folder"},
      {u"true", ERROR_FILE_NOT_FOUND, "the Linux PATH is not searched"},
      {u"/bin/true", ERROR_PATH_NOT_FOUND, "a Linux path is a Windows path on drive C:"},
      {u"C:\\Tools\\notrunnable.exe", ERROR_ACCESS_DENIED, "not executable"},
  };
  for (const Case& c : cases) {
    std::u16string cmd = c.cmd;
    STARTUPINFOW si{};
    PROCESS_INFORMATION pi{};
    EXPECT_FALSE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) << c.why;
    EXPECT_EQ(GetLastError(), c.error) << c.why;
  }
  EXPECT_EQ(WinExec("QWSTMVM.exe /F:VACT2", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(WinExec("C:\\WINDOWS\\hh.exe x.chm::t", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  // WinExec reports success as a value above 31; lower values are error codes, as in the two calls
  // before.
  EXPECT_GT(WinExec("exitwith 0", SW_SHOWNORMAL), 31u);

  auto shell = [](LPCWSTR verb, LPCWSTR file, LPCWSTR params = nullptr) {
    // The returned handle is really a number: above 32 means started, and the SE_ERR values lie
    // below that.
    return static_cast<int>(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, verb, file, params, nullptr, SW_SHOW)));
  };
  EXPECT_EQ(shell(u"open", u"C:\\Program Files\\Maker\\Monitor.exe"), SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(shell(nullptr, u"C:\\Tools\\readme.txt"), SE_ERR_NOASSOC) << "no document associations";
  EXPECT_EQ(shell(u"open", u"http://example.com/"), SE_ERR_NOASSOC);
  EXPECT_GT(shell(u"open", u"C:\\Tools\\argdump.exe", u"\"x y\" z"), 32);
}

TEST_F(ProcessTest, StandardHandlesFromFiles) {
  Program("Tools/echo.exe", "#!/bin/sh\necho out-$1\n");
  HANDLE f = CreateFileW(u"C:\\log.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  // Without this flag hStdOutput would be ignored. The inherit argument is TRUE in the call below
  // so that the handle reaches the program.
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = f;
  PROCESS_INFORMATION pi{};
  std::u16string cmd = u"C:\\Tools\\echo.exe 1";
  ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  // The log is complete only after the program has ended, so the wait has to come before the file
  // is read.
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(f);
  EXPECT_EQ(Slurp(root_ + "/c/log.txt"), "out-1\n");
}

}  // namespace
}  // namespace qv::platform
