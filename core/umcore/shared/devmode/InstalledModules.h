// Dropping the private sections whose module has no record any more.
#pragma once

#include <utility>
#include <vector>

#include "platform/devmode.h"
#include "platform/types.h"

namespace qv::devmode {

// (wBlockId, wLevel) of a module record.
using ModuleBlock = std::pair<WORD, WORD>;

// At most this many module records are considered.
inline constexpr std::size_t kMaxInstalledModules = 32;

// Walks the private chain of `dm` (a DEVMODEW of `extent` readable bytes) and removes every
// section whose (id, sub-id) is not among the first 32 `installed` entries, closing the gap and
// zeroing the freed tail (the marker byte stays). The walk ends at a broken section. False when
// there are no entries or the DEVMODE's sizes run past `extent`.
bool DropSectionsWithoutModule(DEVMODEW* dm, std::size_t extent,
                               const std::vector<ModuleBlock>& installed);

}  // namespace qv::devmode
