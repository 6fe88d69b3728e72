// Threads, thread and process identity, sleeping and thread-local storage slots.
// A thread handle is a kernel object: it is signalled when the thread ends
// (WaitForSingleObject, platform/handle.h) and closing it does not stop the thread.
#pragma once

#include "platform/sync.h"
#include "platform/types.h"

using THREAD_START_ROUTINE = DWORD (*)(LPVOID lpThreadParameter);
using LPTHREAD_START_ROUTINE = THREAD_START_ROUTINE;

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
// The previous suspend count, (DWORD)-1 on failure. Only threads created suspended can be resumed.
DWORD ResumeThread(HANDLE hThread);
// STILL_ACTIVE while the thread runs, then the start routine's return value.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
void Sleep(DWORD dwMilliseconds);

inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
inline constexpr DWORD TLS_MINIMUM_AVAILABLE = 64;

// A slot whose value is NULL in every thread; TLS_OUT_OF_INDEXES when none is left.
DWORD TlsAlloc();
// The calling thread's value; sets the last error to ERROR_SUCCESS so that NULL can be told
// from a bad index (ERROR_INVALID_PARAMETER).
LPVOID TlsGetValue(DWORD dwTlsIndex);
BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);
BOOL TlsFree(DWORD dwTlsIndex);
