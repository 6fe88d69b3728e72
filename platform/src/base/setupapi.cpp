#include "platform/setupapi.h"

#include "platform/errors.h"

namespace {
// What an empty list points at: never written, never freed.
constexpr LPCWSTR kNoSources[1] = {nullptr};
}  // namespace

BOOL SetupQuerySourceListW(DWORD, LPCWSTR** List, UINT* Count) {
  if (List == nullptr || Count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *List = const_cast<LPCWSTR*>(kNoSources);
  *Count = 0;
  return TRUE;
}

BOOL SetupFreeSourceListW(LPCWSTR** List, UINT) {
  if (List == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *List = nullptr;
  return TRUE;
}
