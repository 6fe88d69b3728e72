// What the Reset buttons of the Basic and Quick Print tabs take back from the printer's stored
// defaults in the same way: the booklet over a stitching finisher, the options that force
// collation, the print mode with the quality mode it pulls along, and the poster that printing
// on both sides ends.
#pragma once

#include "main_private_data.h"
#include "printer_setup.h"
#include "private_section.h"

namespace qv::tabs {

// Booklet and its kind, the duplex side and binding, the pages-per-sheet layout (the setup's
// VPDL flag bit 15 says whether it is N-up) and the booklet's staple.
void TakeDefaultBooklet(MAIN_PRIVATE_DATA& m, PRINTER_SETUP_BLOCK& setup, const MAIN_PRIVATE_DATA& def);
// Once collation was taken back and collate is off, what would force it on again comes back
// too: a staple, and the separations (flags bits 6 and 10, with 11).
void TakeDefaultStaple(MAIN_PRIVATE_DATA& m, const MAIN_PRIVATE_DATA& def);
void TakeDefaultSeparation(MAIN_PRIVATE_DATA& m, const MAIN_PRIVATE_DATA& def);
// The print mode (flags bits 20-23), its copy and the quality mode; a print mode asks quality
// mode 3 where the quality mode is 0 or 1, and no print mode asks it where it is 2.
void TakeDefaultPrintMode(MAIN_PRIVATE_DATA& m, const MAIN_PRIVATE_DATA& def);
// The poster section back to one tile printed alone: no overlap, no marks, tiles only.
void PosterToOneTile(PRIVATE_SECTION_HEADER* poster);

}  // namespace qv::tabs
