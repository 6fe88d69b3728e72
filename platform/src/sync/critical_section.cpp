/*
 * Builds the Win32 critical-section calls on a recursive pthread mutex stored in the caller's
 * structure, with the owner and depth kept beside it and changed by enter and leave only while the
 * mutex is held.
 */
#include <cstring>

#include "platform/sync.h"
#include "platform/thread.h"

namespace {
constexpr DWORD kInitializedMagic = 0x43534543;  // "CESC"
}

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  std::memset(cs, 0, sizeof(*cs));
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&cs->Mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  cs->Initialized = kInitializedMagic;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
  InitializeCriticalSection(cs);
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutex_lock(&cs->Mutex);
  cs->OwningThread = GetCurrentThreadId();
  ++cs->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (pthread_mutex_trylock(&cs->Mutex) != 0) return FALSE;
  cs->OwningThread = GetCurrentThreadId();
  ++cs->RecursionCount;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  // The owner is cleared before the unlock, since afterwards another thread may already have
  // written its own id; at depth 2 the first leave gives 1 and keeps the owner.
  if (--cs->RecursionCount == 0) cs->OwningThread = 0;
  pthread_mutex_unlock(&cs->Mutex);
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || cs->Initialized != kInitializedMagic) return;
  pthread_mutex_destroy(&cs->Mutex);
  cs->Initialized = 0;
}
