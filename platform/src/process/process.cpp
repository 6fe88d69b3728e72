#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "base/handle_table.h"
#include "file/current_dir.h"
#include "file/file_internal.h"
#include "file/wide.h"
#include "platform/paths.h"
#include "process/process_waits.h"

extern char** environ;

namespace qv::platform {
namespace {

using detail::EqualsNoCase;
using detail::Utf16ToUtf8;

// The state of one child, shared by its process and thread handles.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  ~ChildProcess() {
    if (Poll()) return;
    // Closing the last handle never stops the child; someone still has to reap it.
    pid_t pid = pid_;
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // True once the child has ended (reaping it on the first call that sees it).
  bool Poll() {
    std::lock_guard lock(mutex_);
    if (ended_) return true;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return false;
    ended_ = true;
    if (r < 0) exitCode_ = 1;  // reaped elsewhere; the code is lost
    else if (terminated_) exitCode_ = terminateCode_;
    else if (WIFEXITED(status)) exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) exitCode_ = 128 + static_cast<DWORD>(WTERMSIG(status));
    return true;
  }
  DWORD ExitCode() {
    if (!Poll()) return STILL_ACTIVE;
    std::lock_guard lock(mutex_);
    return exitCode_;
  }
  bool Terminate(DWORD code) {
    if (Poll()) return false;
    std::lock_guard lock(mutex_);
    terminated_ = true;
    terminateCode_ = code;
    ::kill(pid_, SIGKILL);
    return true;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
  std::mutex mutex_;
  bool ended_ = false;
  bool terminated_ = false;
  DWORD terminateCode_ = 0;
  DWORD exitCode_ = 0;
};

class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(std::shared_ptr<ChildProcess> child) : child_(std::move(child)) {}
  bool IsWaitable() const override { return true; }
  bool IsSignaled() override { return child_->Poll(); }
  ChildProcess& child() { return *child_; }

 private:
  std::shared_ptr<ChildProcess> child_;
};

// The primary thread of a child: signalled when the process ends.
class ChildThreadObject : public ProcessObject {
 public:
  using ProcessObject::ProcessObject;
};

bool IsRunnable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasExtension(std::u16string_view name) {
  std::size_t slash = name.find_last_of(u"\\/");
  std::size_t dot = name.find_last_of(u'.');
  return dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
}

// The Linux file for a program name in the Windows view, or "" (error in `error`).
std::string FindProgram(std::u16string name, DWORD& error, bool& found) {
  found = false;
  error = ERROR_FILE_NOT_FOUND;
  if (name.empty()) return {};
  if (!HasExtension(name)) name += u".exe";
  bool hasFolder = name.find_first_of(u"\\/:") != std::u16string::npos;
  std::vector<std::u16string> candidates;
  if (hasFolder) {
    candidates.push_back(name);
  } else {
    candidates.push_back(detail::CurrentDirectory() + u"\\" + name);
    candidates.push_back(std::u16string(kSystemDirectory) + u"\\" + name);
    candidates.push_back(std::u16string(kWindowsDirectory) + u"\\" + name);
  }
  for (const std::u16string& c : candidates) {
    std::vector<std::string> files;
    std::string mapped = MapPath(c);
    if (mapped.empty()) {
      error = ERROR_INVALID_NAME;
      continue;
    }
    files.push_back(mapped);
    if (c.size() > 4 && EqualsNoCase(std::u16string_view(c).substr(c.size() - 4), u".exe")) {
      std::string stem = MapPath(c.substr(0, c.size() - 4));
      if (!stem.empty()) files.push_back(stem);
    }
    for (const std::string& f : files) {
      if (IsRunnable(f)) {
        found = true;
        return f;
      }
      if (Exists(f)) {
        found = true;
        error = ERROR_ACCESS_DENIED;
      }
    }
    if (hasFolder && !found) {
      std::string folder = mapped.substr(0, mapped.find_last_of('/'));
      struct stat st;
      if (::stat(folder.c_str(), &st) != 0) error = ERROR_PATH_NOT_FOUND;
    }
  }
  return {};
}

// The program named at the start of a command line: a quoted name, else the shortest prefix
// ending before a blank that names an existing program (as Windows tries them).
std::string ProgramOfCommandLine(std::u16string_view cmd, DWORD& error) {
  bool found = false;
  std::size_t start = cmd.find_first_not_of(u" \t");
  if (start == std::u16string_view::npos) {
    error = ERROR_FILE_NOT_FOUND;
    return {};
  }
  cmd = cmd.substr(start);
  if (cmd[0] == u'"') {
    std::size_t end = cmd.find(u'"', 1);
    return FindProgram(std::u16string(cmd.substr(1, end == std::u16string_view::npos ? end : end - 1)), error, found);
  }
  DWORD firstError = 0;
  for (std::size_t pos = 0;;) {
    std::size_t blank = cmd.find_first_of(u" \t", pos);
    std::string program = FindProgram(std::u16string(cmd.substr(0, blank)), error, found);
    if (!program.empty() || found) return program;
    if (!firstError) firstError = error;
    if (blank == std::u16string_view::npos) break;
    pos = blank + 1;
  }
  error = firstError;
  return {};
}

std::vector<std::string> EnvironmentFrom(LPVOID block, bool unicode) {
  std::vector<std::string> env;
  if (unicode) {
    for (auto* p = static_cast<const char16_t*>(block); *p; p += detail::WideLength(p) + 1)
      env.push_back(Utf16ToUtf8(p));
  } else {
    for (auto* p = static_cast<const char*>(block); *p; p += std::char_traits<char>::length(p) + 1)
      env.push_back(Utf16ToUtf8(detail::AnsiToUtf16(p)));
  }
  return env;
}

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

DWORD SpawnError(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_BAD_EXE_FORMAT;
  }
}

// Starts program with args; the child's handles on success.
bool Spawn(const std::string& program, const std::vector<std::u16string>& args, const std::vector<std::string>* env,
           const std::string& folder, const STARTUPINFOW* startup, PROCESS_INFORMATION& info) {
  std::vector<std::string> argv8;
  argv8.push_back(program);
  for (std::size_t i = 1; i < args.size(); ++i) argv8.push_back(Utf16ToUtf8(args[i]));
  std::vector<char*> argv;
  for (std::string& a : argv8) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env ? *env : std::vector<std::string>();
  std::vector<char*> envp;
  for (std::string& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);

  SpawnActions actions;
  if (!folder.empty()) ::posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
  std::vector<std::shared_ptr<detail::FileObject>> keep;  // alive until the spawn is done
  if (startup && (startup->dwFlags & STARTF_USESTDHANDLES)) {
    HANDLE std[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
    for (int i = 0; i < 3; ++i) {
      if (auto f = LookupHandleAs<detail::FileObject>(std[i])) {
        ::posix_spawn_file_actions_adddup2(actions.get(), f->fd(), i);
        keep.push_back(std::move(f));
      }
    }
  }
  pid_t pid = 0;
  int r = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), env ? envp.data() : environ);
  if (r != 0) {
    SetLastError(SpawnError(r));
    return false;
  }
  auto child = std::make_shared<ChildProcess>(pid);
  info.hProcess = RegisterHandle(std::make_shared<ProcessObject>(child));
  info.hThread = RegisterHandle(std::make_shared<ChildThreadObject>(child));
  info.dwProcessId = static_cast<DWORD>(pid);
  info.dwThreadId = static_cast<DWORD>(pid);
  return true;
}

bool MapFolder(LPCWSTR folder, std::string& out) {
  if (!folder || !*folder) return true;
  out = MapPath(folder);
  struct stat st;
  if (out.empty() || ::stat(out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view cmd) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (i < cmd.size() && blank(cmd[i])) ++i;
  if (i >= cmd.size()) return args;
  // The program name: quotes group, backslashes are plain.
  std::u16string arg0;
  if (cmd[i] == u'"') {
    ++i;
    while (i < cmd.size() && cmd[i] != u'"') arg0 += cmd[i++];
    if (i < cmd.size()) ++i;
  } else {
    while (i < cmd.size() && !blank(cmd[i])) arg0 += cmd[i++];
  }
  args.push_back(arg0);
  for (;;) {
    while (i < cmd.size() && blank(cmd[i])) ++i;
    if (i >= cmd.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < cmd.size() && (quoted || !blank(cmd[i]))) {
      std::size_t slashes = 0;
      while (i < cmd.size() && cmd[i] == u'\\') {
        ++slashes;
        ++i;
      }
      if (i < cmd.size() && cmd[i] == u'"') {
        arg.append(slashes / 2, u'\\');
        if (slashes % 2) {
          arg += u'"';
          ++i;
        } else if (quoted && i + 1 < cmd.size() && cmd[i + 1] == u'"') {
          arg += u'"';  // "" inside quotes is a literal quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.append(slashes, u'\\');
        if (i < cmd.size() && (quoted || !blank(cmd[i]))) arg += cmd[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

namespace {

std::mutex g_startedLock;
std::vector<pid_t> g_started;

}  // namespace

bool StartProgram(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return false;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::lock_guard<std::mutex> lock(g_startedLock);
  std::erase_if(g_started, [](pid_t p) {
    int status = 0;
    return waitpid(p, &status, WNOHANG) == p;
  });
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  g_started.push_back(pid);
  return true;
}

std::vector<int> WaitForExits(const std::vector<pid_t>& pids) {
  std::vector<int> out;
  for (pid_t p : pids) {
    int status = 0;
    out.push_back(waitpid(p, &status, 0) == p && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return out;
}

std::vector<int> WaitForStartedPrograms() {
  std::vector<pid_t> pids;
  {
    std::lock_guard<std::mutex> lock(g_startedLock);
    pids.swap(g_started);
  }
  return WaitForExits(pids);
}

}  // namespace qv::platform

using namespace qv::platform;

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                    LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  try {
    if (!lpProcessInformation || (!lpApplicationName && !lpCommandLine)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (dwCreationFlags & (CREATE_SUSPENDED | DEBUG_PROCESS)) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    std::u16string cmd = lpCommandLine ? std::u16string(lpCommandLine) : std::u16string();
    DWORD error = ERROR_FILE_NOT_FOUND;
    std::string program;
    if (lpApplicationName) {
      bool found = false;
      program = FindProgram(lpApplicationName, error, found);
    } else {
      program = ProgramOfCommandLine(cmd, error);
    }
    if (program.empty()) {
      SetLastError(error);
      return FALSE;
    }
    std::vector<std::u16string> args = SplitCommandLine(cmd);
    if (args.empty()) args.push_back(lpApplicationName);
    std::string folder;
    if (!MapFolder(lpCurrentDirectory, folder)) return FALSE;
    std::vector<std::string> env;
    if (lpEnvironment) env = EnvironmentFrom(lpEnvironment, dwCreationFlags & CREATE_UNICODE_ENVIRONMENT);
    PROCESS_INFORMATION info{};
    if (!Spawn(program, args, lpEnvironment ? &env : nullptr, folder, lpStartupInfo, info)) return FALSE;
    *lpProcessInformation = info;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES pa, LPSECURITY_ATTRIBUTES ta,
                    BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                    LPSTARTUPINFOA lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  try {
    using qv::platform::detail::AnsiToUtf16;
    std::u16string app = lpApplicationName ? AnsiToUtf16(lpApplicationName) : std::u16string();
    std::u16string cmd = lpCommandLine ? AnsiToUtf16(lpCommandLine) : std::u16string();
    std::u16string dir = lpCurrentDirectory ? AnsiToUtf16(lpCurrentDirectory) : std::u16string();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (lpStartupInfo) {
      si.dwFlags = lpStartupInfo->dwFlags;
      si.wShowWindow = lpStartupInfo->wShowWindow;
      si.hStdInput = lpStartupInfo->hStdInput;
      si.hStdOutput = lpStartupInfo->hStdOutput;
      si.hStdError = lpStartupInfo->hStdError;
    }
    return CreateProcessW(lpApplicationName ? app.c_str() : nullptr, lpCommandLine ? cmd.data() : nullptr, pa, ta,
                          bInheritHandles, dwCreationFlags, lpEnvironment, lpCurrentDirectory ? dir.c_str() : nullptr,
                          &si, lpProcessInformation);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto p = LookupHandleAs<ProcessObject>(hProcess);
  if (!p || !lpExitCode) {
    SetLastError(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = p->child().ExitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  auto p = LookupHandleAs<ProcessObject>(hProcess);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!p->child().Terminate(uExitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

DWORD GetProcessId(HANDLE Process) {
  auto p = LookupHandleAs<ProcessObject>(Process);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(p->child().pid());
}

UINT WinExec(LPCSTR lpCmdLine, UINT) {
  try {
    if (!lpCmdLine) return ERROR_FILE_NOT_FOUND;
    std::u16string cmd = qv::platform::detail::AnsiToUtf16(lpCmdLine);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      DWORD e = GetLastError();
      if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return e;
      if (e == ERROR_BAD_EXE_FORMAT || e == ERROR_ACCESS_DENIED) return ERROR_BAD_FORMAT;
      return 0;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 33;
  } catch (...) {
    return 0;
  }
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory, INT) {
  auto result = [](INT_PTR v) { return reinterpret_cast<HINSTANCE>(v); };
  try {
    if (!lpFile || !*lpFile) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return result(SE_ERR_FNF);
    }
    std::u16string file(lpFile);
    bool open = !lpOperation || !*lpOperation || EqualsNoCase(lpOperation, u"open");
    if (file.find(u"://") != std::u16string::npos || EqualsNoCase(file.substr(0, 7), u"mailto:")) {
      SetLastError(ERROR_NO_ASSOCIATION);
      return result(SE_ERR_NOASSOC);
    }
    DWORD error = ERROR_FILE_NOT_FOUND;
    bool found = false;
    // ShellExecute adds no extension: a document without one is still that document.
    std::string program = HasExtension(file) ? FindProgram(file, error, found) : std::string();
    if (program.empty() && !HasExtension(file)) {
      std::string mapped = MapPath(file);
      if (!mapped.empty() && IsRunnable(mapped)) program = mapped;
      else if (!mapped.empty() && Exists(mapped)) found = true;
    }
    if (program.empty()) {
      if (found || error == ERROR_ACCESS_DENIED) {
        // A document: there are no file associations on this system.
        SetLastError(ERROR_NO_ASSOCIATION);
        return result(SE_ERR_NOASSOC);
      }
      // Missing file or folder alike: the outside programs are simply not there.
      SetLastError(ERROR_FILE_NOT_FOUND);
      return result(SE_ERR_FNF);
    }
    if (!open) {
      SetLastError(ERROR_NO_ASSOCIATION);
      return result(SE_ERR_NOASSOC);
    }
    std::vector<std::u16string> args{file};
    if (lpParameters && *lpParameters) {
      std::vector<std::u16string> rest = SplitCommandLine(u"x " + std::u16string(lpParameters));
      args.insert(args.end(), rest.begin() + 1, rest.end());
    }
    std::string folder;
    if (!MapFolder(lpDirectory, folder)) return result(SE_ERR_PNF);
    PROCESS_INFORMATION info{};
    if (!Spawn(program, args, nullptr, folder, nullptr, info)) {
      return result(GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? SE_ERR_OOM : SE_ERR_ACCESSDENIED);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return result(42);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return result(SE_ERR_OOM);
  }
}
