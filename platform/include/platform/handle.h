// Kernel-object handles: files, processes, events, mutexes, pipes share one handle table.
// A handle stays valid until CloseHandle; closing it while another thread uses the object is
// safe (the object lives until the last user lets go).
#pragma once

#include "platform/errors.h"
#include "platform/types.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// Exit code of a thread or process that has not ended.
inline constexpr DWORD STILL_ACTIVE = 0x103;

// Security attributes of a new kernel object; only bInheritHandle has a meaning here, and
// handles are never inherited by spawned processes.
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using PSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Releases the handle; FALSE with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE hObject);

// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT, WAIT_ABANDONED (mutexes), or WAIT_FAILED with
// the last error set (ERROR_INVALID_HANDLE for a handle that cannot be waited on).
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// WAIT_OBJECT_0 + index of the first signalled handle (bWaitAll FALSE), or WAIT_OBJECT_0 when
// all are signalled together (bWaitAll TRUE); WAIT_TIMEOUT; WAIT_FAILED.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);
