// Interlocked operations, critical sections, mutexes and events.
// Mutexes and events are kernel objects: their handles go to WaitForSingleObject,
// WaitForMultipleObjects and CloseHandle (platform/handle.h).
//
// Named mutexes work across processes: the name selects a lock file under <root>/run/, so
// every process that uses the same root shares them. A mutex whose owning thread ends, or
// whose owning process dies, without releasing it is abandoned: the next wait that takes it
// returns WAIT_ABANDONED. Named events are shared within the process only.
// Object names are case-sensitive, as on Windows.
#pragma once

#include <pthread.h>

#include "platform/handle.h"
#include "platform/types.h"

inline constexpr DWORD ERROR_NOT_OWNER = 288;

inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
inline constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
inline constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

// --- Interlocked operations: sequentially consistent, on 32-bit LONG and on pointers. ---

inline LONG InterlockedIncrement(LONG volatile* addend) { return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* addend) { return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST); }
// Returns the previous value.
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
// Returns the previous value.
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) {
  return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
// Stores exchange when *destination equals comparand; returns the previous value either way.
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

// --- Critical sections: recursive, owned by one thread at a time. ---

struct CRITICAL_SECTION {
  pthread_mutex_t Mutex;
  LONG RecursionCount;  // depth of the owner's entries; 0 when free
  DWORD OwningThread;   // GetCurrentThreadId of the owner; 0 when free
  DWORD Initialized;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
using PCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
// TRUE when the section was free or is already owned by the caller.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);

// --- Mutexes ---

// A new or existing mutex; for an existing name the last error is ERROR_ALREADY_EXISTS and
// bInitialOwner is ignored. NULL with the last error on failure.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
// ERROR_FILE_NOT_FOUND when no process has a mutex of that name open.
HANDLE OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// ERROR_NOT_OWNER when the caller does not own it.
BOOL ReleaseMutex(HANDLE hMutex);

// --- Events ---

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName);
HANDLE OpenEventW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
// Releases the threads waiting now (all of them for a manual-reset event, one for an
// auto-reset event) and leaves the event non-signalled.
BOOL PulseEvent(HANDLE hEvent);
