/*
 * Removes private sections of unknown modules in place, by walking the chain and moving the later
 * sections down over each one dropped. The DEVMODE's sizes stay as they are; only the contents of
 * the private area change.
 */
#include "devmode/InstalledModules.h"

#include <algorithm>
#include <cstring>

#include "private_section.h"

namespace qv::devmode {

bool DropSectionsWithoutModule(DEVMODEW* dm, std::size_t extent,
                               const std::vector<ModuleBlock>& installed) {
  try {
    // An empty list is refused, as otherwise every section would count as unknown and be dropped.
    if (installed.empty() || dm == nullptr || extent < sizeof(DEVMODEW) ||
        std::size_t(dm->dmSize) + dm->dmDriverExtra > extent) {
      return false;
    }
    // A module listed beyond this limit counts as not installed, and its section goes.
    const std::size_t n = std::min(installed.size(), kMaxInstalledModules);
    auto known = [&](WORD id, WORD sub) {
      return std::find(installed.begin(), installed.begin() + n, ModuleBlock{id, sub}) !=
             installed.begin() + n;
    };
    BYTE* area = qv::privdata::PrivateArea(dm);
    const DWORD extra = dm->dmDriverExtra;
    DWORD offset = 0;
    while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(dm, offset)) {
      const DWORD size = h->dwSize;
      if (size > extra - offset) break;  // runs past the area: nothing safe to move
      if (known(h->wId, h->wSubId)) {
        offset += size;
        continue;
      }
      // Close the gap up to the end of the chain, zero what it frees; the last byte is kept.
      const DWORD used = std::min<DWORD>(qv::privdata::UsedSize(dm), extra > 0 ? extra - 1 : 0);
      const DWORD end = std::max(used, offset + size);
      const DWORD limit = std::min<DWORD>(end, extra > 0 ? extra - 1 : 0);
      if (offset + size < limit) {
        std::memmove(area + offset, area + offset + size, limit - (offset + size));
      }
      // With offset 100, size 50 and limit 300, bytes 150 to 299 move to 100 and bytes 250 to 299
      // are zeroed. The offset stays at 100, where the next section now begins.
      const DWORD tail = limit > offset + size ? limit - size : offset;
      if (limit > tail) std::memset(area + tail, 0, limit - tail);
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qv::devmode
