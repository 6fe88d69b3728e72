// The rules of the watermark module's private DEVMODE section 20000 (WMARK_SELECTION): the
// default section, the check and repair of a section coming from another DEVMODE, and the
// carrying over of a section of an older driver (versions 284 to 320).
#pragma once

#include "CApiPrinterData.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "wmark_selection.h"

namespace qv::wmk {

// Versions 293 and below chose their entry differently: the choice is dropped.
inline constexpr WORD WMARK_VERSION_LAST_UNCHOSEN = 293;
// Below 307 the four default entries were stored in the opposite order.
inline constexpr WORD WMARK_VERSION_FIRST_IN_ORDER = 307;
// nEntryIndex below this picks a default entry by position; from it on by name.
inline constexpr DWORD WMARK_DEFAULT_ENTRY_COUNT = 4;
inline constexpr WORD WMARK_TEXT_DEFAULT_NAME = 1910;  // "Confidential"

// The first section 20000 of the chain (any sub-id when anySubId) whose header lies inside the
// private area, whatever its size; null when there is none. *pAvailable (may be null) is the
// number of the section's bytes that lie inside the area (at most its dwSize).
PRIVATE_SECTION_HEADER* FindSection(DEVMODEW* pDevMode, bool anySubId, DWORD* pAvailable = nullptr);

// Tag 'JwPd', version exactly 321 and size exactly 196.
bool IsCurrentSection(const PRIVATE_SECTION_HEADER* pSection);

// Text 1910 followed by " 1", or alone when the user interface is Japanese; 39 characters at
// most, terminated.
void DefaultName(CApiPrinterData* pPrinterData, WCHAR* pName40);

// The default section: no watermark, every page, the default name, entry 0.
void BuildDefaultSection(CApiPrinterData* pPrinterData, WMARK_SELECTION* pSection);

enum class SectionCheck {
  NotConvertible,  // the DEVMODE's private part is 1 to 2047 bytes: nothing was touched
  Valid,           // no section (nothing to convert), or one of versions 284 to 321
  Invalid,         // a section that is not to be converted (it was still repaired)
};
// Checks the section of a source DEVMODE before a conversion and repairs its fields in place:
// a page choice outside 0 to 3 and negative flags become 0, an unterminated name becomes the
// default name (entry 0), an unterminated page list becomes empty. Only the bytes that the
// section holds inside the private area are read or written.
SectionCheck CheckSection(CApiPrinterData* pPrinterData, DEVMODEW* pSource);

// Copies the body of the source's section 20000 over the target's (the target keeps its
// header), then applies the rules of the source's version: 293 and below drop the name of a
// disabled watermark and the entry index; below 307 a default-entry index is mirrored (0 and 3,
// 1 and 2). Nothing happens when either section is missing or runs past its private area, the
// target's is smaller than the source's, or the source's version is below 284. True when the
// target was changed.
bool ConvertSection(DEVMODEW* pSource, DEVMODEW* pTarget);

// Whether the private part of a DEVMODE is too short to hold converted sections (1 to 2047).
bool IsShortPrivatePart(const DEVMODEW* pDevMode);

}  // namespace qv::wmk
