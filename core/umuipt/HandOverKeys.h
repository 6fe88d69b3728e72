// The printer name under which the prompts write a hand-over value: the name its reader in the
// print job forms for that value, so that a printer shared from another machine (a name
// beginning with two backslashes) reaches the reader too.
#pragma once

#include <string>

#include "CApiPrinterData.h"

enum class HandOverKind {
  kLogin,  // "QvULUserID", "QvULPassword", "QvManageCode": read at job start without the "\\"
  kJob,    // the box, mailbox and PDF values: read under the full name as it stands
};

std::u16string HandOverPrinterName(CApiPrinterData* pd, HandOverKind kind);
