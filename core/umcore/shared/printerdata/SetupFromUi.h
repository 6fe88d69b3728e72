// The store of the printer's setup block ("Setup") from the user interface. A sheet works on
// its own copy of the block: an unlock by the settings password clears lock bits there so that
// the controls open up for this sheet, and a typed password waits there for its tab. Neither
// may reach the store: the stored lock bits are written back in place of the copy's, and the
// password fields are stored empty. Only the administrator's lock settings of this sheet change
// the stored locks.
#pragma once

#include "CApiPrinterData.h"
#include "platform/types.h"
#include "printer_setup.h"

namespace qv::printerdata {

// Lock bits a save from the user interface never takes from the sheet's copy unless the
// administrator changed them: the black-and-white lock (7) and bits 14-20 of lockFlags, and
// their repeat in bits 0-6 of guiLock.
inline constexpr DWORD kKeptLockFlags = (1u << 7) | (0x7Fu << 14);
inline constexpr DWORD kKeptLockChoices = 0x7Fu;

// The block a save from the user interface stores: `sheet` with the lock bits of `stored`
// (unless the administrator changed the locks) and without the typed passwords. `stored` null:
// nothing is stored yet, and the sheet's bits stand.
PRINTER_SETUP_BLOCK SetupToStore(const PRINTER_SETUP_BLOCK& sheet, const PRINTER_SETUP_BLOCK* stored,
                                 bool administratorLocks);

// Stores the sheet's copy of the setup block by the rule above and leaves the copy as it was.
// False when there is no copy, or the store refused it (what was stored stays).
bool SaveSetupFromUi(CApiPrinterData* pd, bool administratorLocks);

}  // namespace qv::printerdata
