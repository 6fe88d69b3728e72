// The tagged items a profile file carries for a DEVMODE: DWORD items (section 1) and data items
// (section 2) for the fields that differ from the printer's default DEVMODE, and the plug-in
// sections whole. Building them from a DEVMODE and applying them to one.
#pragma once

#include <span>
#include <vector>

#include "platform/types.h"

namespace qv::profile {

// The name of a tag ("PFDM_PAPERSIZE", "dmFormName", "section"), "?" for an unknown one.
const char* TagName(DWORD tag);

// Sections 1 and 2 for a profile DEVMODE against the default one (each of the given readable
// size). Bytes a shorter profile DEVMODE lacks count as the default's.
void BuildProfileItems(std::span<const BYTE> profile, std::span<const BYTE> def, std::vector<BYTE>& section1,
                       std::vector<BYTE>& section2);

// Applies sections 1 and 2 to a DEVMODE (a copy of the default one, whole in `target`): DWORD
// items first, then data items, then the plug-in sections that match one of the target's by
// id and size. Items of tags 1 to 5 and unknown tags are skipped; nothing is written outside
// its field or the target.
void ApplyProfileItems(std::span<BYTE> target, std::span<const BYTE> section1, std::span<const BYTE> section2);

// DWORD items of section 1: the value of the last item with the tag (0 when none), and the
// setter of every item with the tag.
DWORD GetItemValue(std::span<const BYTE> section1, DWORD tag);
void SetItemValue(std::span<BYTE> section1, DWORD tag, DWORD value);

// The main section and the sections after it within a DEVMODE's readable bytes.
struct SectionRef {
  size_t offset;
  size_t size;
  WORD id;
};
std::vector<SectionRef> DevModeSections(std::span<const BYTE> devmode);

}  // namespace qv::profile
