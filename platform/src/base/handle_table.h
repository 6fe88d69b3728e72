// The process's table of kernel objects behind HANDLE values. Each kind (file, process, event,
// mutex, pipe, ...) derives from KernelObject and registers its objects here.
#pragma once

#include <memory>

#include "platform/handle.h"

namespace qv::platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // Non-consuming test: would a wait succeed now? Objects that cannot be waited on answer false.
  virtual bool IsSignaled() { return false; }

  // Consuming test used by waits: takes the signal when it is there (an auto-reset event
  // resets, a mutex is acquired). Returns WAIT_OBJECT_0, WAIT_ABANDONED or WAIT_TIMEOUT.
  virtual DWORD TryAcquire() { return IsSignaled() ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }

  // Blocking wait. The default polls TryAcquire; kinds with a condition variable override it.
  // Returns WAIT_FAILED with ERROR_INVALID_HANDLE when the kind cannot be waited on.
  virtual DWORD Wait(DWORD timeoutMs);

  // Whether WaitForSingleObject may be used on this kind at all.
  virtual bool IsWaitable() const { return false; }

  // ReadFile/WriteFile on kinds that carry data other than files (pipes, mailslots). Same
  // contract as ReadFile/WriteFile; the defaults fail with ERROR_INVALID_HANDLE.
  virtual BOOL Read(void* /*buffer*/, DWORD /*toRead*/, DWORD* read) {
    if (read) *read = 0;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  virtual BOOL Write(const void* /*buffer*/, DWORD /*toWrite*/, DWORD* written) {
    if (written) *written = 0;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
};

// Adds the object and returns its new handle (never NULL or INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null (last error untouched).
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Removes the handle; the object is destroyed when its last user lets go. False if not open.
bool ReleaseHandle(HANDLE handle);

}  // namespace qv::platform
