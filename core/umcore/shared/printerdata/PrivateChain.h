// Operations on the private-section chain of a DEVMODE that change it: the repairing lookup,
// appending and removing a section. The plain walk is in private_section.h.
#pragma once

#include <cstring>

#include "private_section.h"

namespace qv::privdata {

// Lookup that cuts a damaged chain: when the walk meets a section with a wrong tag or a zero
// size before the private area's end, dmDriverExtra is shortened to that section's offset and
// the answer is null. Sizes running past the area end the walk without a change.
template <typename DevMode>
PRIVATE_SECTION_HEADER* FindRepairing(DevMode* dm, WORD id, WORD subId) {
  if (dm == nullptr) return nullptr;
  const DWORD broken = BrokenOffset(dm);
  if (broken < dm->dmDriverExtra) {
    PRIVATE_SECTION_HEADER* h = Find(dm, id, subId);
    if (h != nullptr &&
        reinterpret_cast<BYTE*>(h) - PrivateArea(dm) < static_cast<std::ptrdiff_t>(broken)) {
      // The walk stops at the section it finds, before it reaches the damage.
      return h;
    }
    dm->dmDriverExtra = static_cast<WORD>(broken);
    return nullptr;
  }
  return Find(dm, id, subId);
}

// Copies a complete section behind the used part when it fits strictly inside the area; the
// area's last byte stays outside every section. True when it was copied.
bool AppendSection(DEVMODEW* dm, const PRIVATE_SECTION_HEADER* section);

// Removes the section at h: what follows moves down and zeros fill the end of the area.
// dmDriverExtra is kept.
void RemoveSection(DEVMODEW* dm, PRIVATE_SECTION_HEADER* h);

}  // namespace qv::privdata
