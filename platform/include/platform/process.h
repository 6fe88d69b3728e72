// Starting programs: CreateProcessW, WinExec, ShellExecuteW over posix_spawn.
//
// The command line is split into an argument vector by the Microsoft C run-time's rules and
// handed to posix_spawn: no shell ever sees it. Program names are Windows paths (paths.h); a
// name without extension gets ".exe" as on Windows, and "NAME.exe" runs the mapped file
// "NAME.exe" or, failing that, "NAME". A bare name is looked for in the current directory,
// the system directory and the Windows directory, never on the Linux PATH: the maker's
// outside programs are absent here and are reported as not found.
// Process and thread handles live in the handle table: WaitForSingleObject waits for the
// end of the process, CloseHandle never stops it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi.h"
#include "platform/handle.h"
#include "platform/thread.h"
#include "platform/types.h"
#include "platform/window_styles.h"

inline constexpr DWORD DEBUG_PROCESS = 0x00000001;
inline constexpr DWORD DETACHED_PROCESS = 0x00000008;
inline constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
inline constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;
inline constexpr DWORD CREATE_NO_WINDOW = 0x08000000;

inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
inline constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;


// ShellExecute's results at or below 32 are these errors.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_PNF = 3;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_OOM = 8;
inline constexpr int SE_ERR_NOASSOC = 31;

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// lpCommandLine may be changed in place on Windows; it is only read here. Security
// attributes, bInheritHandles, the priority and window flags have no effect; no handle is
// inherited. With STARTF_USESTDHANDLES, file handles from CreateFileW become the child's
// standard input, output and error. CREATE_SUSPENDED is refused (ERROR_NOT_SUPPORTED).
// Not found: ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND; not runnable: ERROR_ACCESS_DENIED
// or ERROR_BAD_EXE_FORMAT.
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);
// The ANSI form: names and command line in the ANSI code page; the environment block, if
// any, is narrow unless CREATE_UNICODE_ENVIRONMENT says otherwise.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);

// STILL_ACTIVE while running. A process ended by a signal reports 128 + the signal number,
// unless TerminateProcess gave its own code.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// FALSE with ERROR_ACCESS_DENIED once the process has ended.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
DWORD GetProcessId(HANDLE Process);

// Above 31 on success; otherwise 0, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or
// ERROR_BAD_FORMAT. The command line is in the ANSI code page.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

// Verb NULL or "open" on a program: starts it with lpParameters split as a command line.
// Documents, URLs and other verbs: no file associations exist here (SE_ERR_NOASSOC).
// A missing file: SE_ERR_FNF with ERROR_FILE_NOT_FOUND. Success is a value above 32.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd);

namespace qv::platform {
// Starts a program of this machine (argv[0], looked up on PATH) with exactly these arguments,
// no shell in between, and does not wait for it; false when it cannot be started. Programs
// that ended are reaped at the next start; WaitForStartedPrograms waits for the others.
bool StartProgram(const std::vector<std::string>& argv);
// Waits for the programs StartProgram started and not yet reaped; their exit statuses in order
// (-1 for one that did not exit normally).
std::vector<int> WaitForStartedPrograms();

// The Microsoft C run-time's split of a command line into arguments (exposed for tests and
// for programs of the stage that receive Windows command lines).
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);
}  // namespace qv::platform
