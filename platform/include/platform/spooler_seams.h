// Seams of the spooler for tests and hosts: a user without the print server's administer right,
// a look at the requests the Standard TCP/IP port monitor receives, a job's own view of its
// printer's data, and a host's output outside the machine's drives.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qv::platform {

// The current user lacks the print server's administer right, so opening a port monitor
// (",XcvMonitor ...") with SERVER_ACCESS_ADMINISTER fails with ERROR_ACCESS_DENIED.
void SetServerAdministerDenied(bool denied);
// Sees every port-monitor request XcvDataW takes (its name and input bytes) before the monitor
// answers. An empty function removes it.
using XcvObserver = std::function<void(std::u16string_view request, const BYTE* data, DWORD size)>;
void SetXcvObserver(XcvObserver observer);

// A job's own view of its printer's data, for a host that gives one job its own choice of a
// setting the driver keeps there (the output language of qvprint --pdl): this process reads the
// printer's value `valueName` (under "PrinterDriverData") with `bytes` in place of the stored
// bytes at `offset`, and a write of that value by this process keeps the stored bytes of that
// range. The view is never stored and no other process sees it, so nothing of it outlives the
// process however it ends. Empty `bytes` ends the view.
void SetJobPrinterDataView(std::u16string_view printer, std::u16string_view valueName, DWORD offset,
                           std::vector<BYTE> bytes);

// Where the documents started through hPrinter without an output file of their own go: a Linux
// path outside the machine's drives, for a host whose output has no Windows name there. It is
// written as a job to a file of the drives is: a file put in place whole when the job ends (a
// job that ends otherwise leaves nothing under any name), a pipe or a device written as the job
// comes. False (ERROR_INVALID_HANDLE) for a handle that is no printer's.
bool SetDocumentOutputPath(HANDLE hPrinter, std::string linuxPath);

}  // namespace qv::platform
