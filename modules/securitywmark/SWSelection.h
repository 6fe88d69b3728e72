// The rules of the security watermark's private DEVMODE section: where it is, what a valid one
// looks like, the default one, and how a section of an older driver is carried over.
#pragma once

#include "SWTexts.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "wmark_selection.h"

namespace qv::swm {

// The first section 60000 (sub-id 0) of the chain, of any size, lying whole inside the private
// area; null when there is none. Unlike the printer data's look-ups it also answers sections too
// short for the layout, so that they can be replaced.
PRIVATE_SECTION_HEADER* FindSelectionSection(DEVMODEW* pDevMode);

// Tag, id, version 321 and size 196.
bool IsValidSelection(const PRIVATE_SECTION_HEADER* pSection);

// The default section: nothing enabled, every page, the first default entry chosen by its name
// (text 8016, with " 1" unless the user interface is Japanese).
void BuildDefaultSelection(WMARK_SELECTION* pSelection, CSWTextSource* pTexts, WORD uiLanguage);

// Carries the section of pSource over into the section of pTarget: nothing when either is
// missing, the target's is shorter than the source's or the source's version is 283 or lower.
// The target keeps its header. A source of version 284 to 293 chooses the first default entry.
// True when the target was changed.
bool ConvertSelection(DEVMODEW* pSource, DEVMODEW* pTarget, CSWTextSource* pTexts);

// Whether a page takes the security watermark at print time: page number N from 1, or 0 for a
// cover sheet (marked only with dwPrintOnCover). Nothing is marked unless dwEnabled is set. The
// page list is read within its field, terminated or not.
bool IsPageSelected(const WMARK_SELECTION& selection, DWORD page);

}  // namespace qv::swm
