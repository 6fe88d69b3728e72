// Our spooler's word for a job that holds a secret (Windows has none: its spool files are
// private to the spooler's account). Kept apart from spooler.h so that its few users alone
// include it.
#pragma once

#include "platform/types.h"

namespace qv::platform {

// The job being spooled through hPrinter carries a password, an account code or a PIN: its
// output file is created owner-only (0600) whatever the umask, as its spool files already are.
// False (ERROR_SPL_NO_STARTDOC) when the handle has no document started.
bool MarkJobConfidential(HANDLE hPrinter);

}  // namespace qv::platform
