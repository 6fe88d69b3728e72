/*
 * Sends the opening of a pipe or mailslot name to the matching client function, chosen by a prefix
 * compared without regard to case. The name is passed on whole, since the callee parses it again.
 */
#include "file/wide.h"
#include "ipc/clients.h"
#include "platform/errors.h"
#include "platform/ipc.h"

namespace qv::platform {
namespace {
constexpr std::u16string_view kPipePrefix = u"\\\\.\\pipe\\";
constexpr std::u16string_view kMailslotPrefix = u"\\\\.\\mailslot\\";

bool StartsWith(std::u16string_view name, std::u16string_view prefix) {
  return name.size() >= prefix.size() && detail::EqualsNoCase(name.substr(0, prefix.size()), prefix);
}
}  // namespace

bool IsPipeOrMailslotName(std::u16string_view name) {
  return StartsWith(name, kPipePrefix) || StartsWith(name, kMailslotPrefix);
}

HANDLE OpenPipeClient(std::u16string_view name, DWORD desiredAccess, DWORD, DWORD creationDisposition, DWORD) {
  try {
    // A client can only join an object that its server has made, so the dispositions that create
    // are refused.
    if (creationDisposition != OPEN_EXISTING) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (StartsWith(name, kPipePrefix)) return ipc::OpenNamedPipeClient(name, desiredAccess);
    if (StartsWith(name, kMailslotPrefix)) return ipc::OpenMailslotClient(name, desiredAccess);
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

}  // namespace qv::platform
