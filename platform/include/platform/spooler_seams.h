// Seams of the spooler's port monitor for tests and hosts: a user without the print server's
// administer right, and a look at the requests the Standard TCP/IP port monitor receives.
#pragma once

#include <functional>
#include <string_view>

#include "platform/types.h"

namespace qv::platform {

// The current user lacks the print server's administer right, so opening a port monitor
// (",XcvMonitor ...") with SERVER_ACCESS_ADMINISTER fails with ERROR_ACCESS_DENIED.
void SetServerAdministerDenied(bool denied);
// Sees every port-monitor request XcvDataW takes (its name and input bytes) before the monitor
// answers. An empty function removes it.
using XcvObserver = std::function<void(std::u16string_view request, const BYTE* data, DWORD size)>;
void SetXcvObserver(XcvObserver observer);

}  // namespace qv::platform
