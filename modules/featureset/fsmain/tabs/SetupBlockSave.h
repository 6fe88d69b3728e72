// The one save of the printer's setup block ("Setup") from a tab: the user interface's rule
// (SetupFromUi.h) with the administrator's lock changes of this sheet noted here, where the
// Administrator Settings dialog of this library notes them.
#pragma once

#include "CApiPrinterData.h"
#include "printerdata/SetupFromUi.h"
#include "platform/types.h"
#include "printer_setup.h"

namespace qv::tabs {

using qv::printerdata::kKeptLockChoices;
using qv::printerdata::kKeptLockFlags;
using qv::printerdata::SetupToStore;

// The seam of the Administrator Settings dialog: its Lock Settings page changed the locks in the
// sheet's copy of `pd`, and the next save of that sheet stores them.
void NoteAdministratorLockChange(CApiPrinterData* pd);
// Drops the note (the sheet closes, or its copy was read again).
void ForgetAdministratorLockChange(CApiPrinterData* pd);
bool AdministratorLocksChanged(CApiPrinterData* pd);

// Stores the sheet's copy of the setup block by the user interface's rule, the administrator's
// locks too when they were noted, and leaves the copy as it was. False when there is no copy,
// or the store refused it (what was stored stays).
bool SaveSetupFromUi(CApiPrinterData* pd);

}  // namespace qv::tabs
