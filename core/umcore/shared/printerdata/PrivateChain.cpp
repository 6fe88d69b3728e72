/*
 * Edits the chain of private sections in place within the dmDriverExtra bytes of a DEVMODE.
 */
#include "PrivateChain.h"

namespace qv::privdata {

bool AppendSection(DEVMODEW* dm, const PRIVATE_SECTION_HEADER* section) {
  if (dm == nullptr || section == nullptr) return false;
  const DWORD extra = dm->dmDriverExtra;
  const DWORD used = UsedSize(dm);
  if (used >= extra) return false;
  const DWORD size = section->dwSize;
  // The subtraction cannot wrap, as used is below extra here. With 100 bytes free, a section of 99
  // fits and one of 100 does not.
  if (size < sizeof(PRIVATE_SECTION_HEADER) || size >= extra - used) return false;
  std::memcpy(PrivateArea(dm) + used, section, size);
  return true;
}

void RemoveSection(DEVMODEW* dm, PRIVATE_SECTION_HEADER* h) {
  if (dm == nullptr || h == nullptr) return;
  BYTE* area = PrivateArea(dm);
  const DWORD extra = dm->dmDriverExtra;
  const DWORD offset = static_cast<DWORD>(reinterpret_cast<BYTE*>(h) - area);
  if (offset >= extra) return;
  // A size that claims more than the rest of the area removes only the rest.
  DWORD size = h->dwSize;
  if (size > extra - offset) size = extra - offset;
  // Source and target may overlap, so this has to be memmove.
  std::memmove(area + offset, area + offset + size, extra - offset - size);
  std::memset(area + extra - size, 0, size);
}

}  // namespace qv::privdata
