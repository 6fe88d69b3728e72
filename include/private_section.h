// The private area behind the public DEVMODE: a chain of sections, each opened by a
// PRIVATE_SECTION_HEADER. Every library and module reads and writes this one format.
//
// The private area starts at the DEVMODE's address + dmSize and holds dmDriverExtra bytes; in
// the current layout 2048 bytes, sections packed from its start, zeros behind the last one.
// The area's last byte belongs to no section (the TrueType-option marker, 0 or 1).
#pragma once

#include <cstddef>

#include "platform/devmode.h"
#include "platform/types.h"

// 'JwPd' as a 32-bit value; the bytes in memory read "dPwJ".
inline constexpr DWORD PRIVATE_SECTION_TAG = 0x4A775064;

inline constexpr WORD PRIVATE_DATA_VERSION = 321;      // current layout
inline constexpr WORD PRIVATE_DATA_VERSION_MIN = 284;  // oldest accepted
inline constexpr WORD PRIVATE_DATA_SIZE = 2048;        // dmDriverExtra of the current layout
inline constexpr DWORD DEVMODE_DEFAULT_SIZE = sizeof(DEVMODEW) + PRIVATE_DATA_SIZE;  // 2268
inline constexpr DWORD DEVMODEA_DEFAULT_SIZE = sizeof(DEVMODEA) + PRIVATE_DATA_SIZE;  // 2204
inline constexpr WORD DM_DRIVER_VERSION = 0x0103;

inline constexpr WORD PRIVATE_DATA_ID_MAIN = 1;
inline constexpr WORD PRIVATE_DATA_ID_RENDER = 100;
inline constexpr WORD PRIVATE_DATA_ID_PROLOGEPILOG = 10000;
inline constexpr WORD PRIVATE_DATA_ID_WATERMARK = 20000;
inline constexpr WORD PRIVATE_DATA_ID_PROFIL = 40000;
inline constexpr WORD PRIVATE_DATA_ID_POSTER = 50000;
inline constexpr WORD PRIVATE_DATA_ID_SECURITYWMARK = 60000;
inline constexpr WORD PRIVATE_DATA_ID_USERPLUGIN = 60001;  // one section per plug-in item, sub-id = item
inline constexpr WORD PRIVATE_DATA_ID_SECURITYPKG = 60003;

// Section sizes, header included, of the modules that fix them.
inline constexpr DWORD PRIVATE_DATA_SIZE_MAIN = 1008;
inline constexpr DWORD PRIVATE_DATA_SIZE_PROLOGEPILOG = 24;
inline constexpr DWORD PRIVATE_DATA_SIZE_WATERMARK = 196;
inline constexpr DWORD PRIVATE_DATA_SIZE_POSTER = 304;
inline constexpr DWORD PRIVATE_DATA_SIZE_SECURITYWMARK = 196;

// Packed to 1: sections start wherever the one before ends, not on 4-byte boundaries.
#pragma pack(push, 1)
struct PRIVATE_SECTION_HEADER {
  DWORD dwSignature;  // PRIVATE_SECTION_TAG
  WORD wId;           // owner, PRIVATE_DATA_ID_*
  WORD wSubId;        // 0 for the modules' own sections, the item for plug-in sections
  WORD wVersion;      // layout version of the whole private area
  WORD wReserved;     // 0
  DWORD dwSize;       // header included; 0 never occurs in a valid section
};
#pragma pack(pop)
static_assert(sizeof(PRIVATE_SECTION_HEADER) == 16);
static_assert(alignof(PRIVATE_SECTION_HEADER) == 1);
static_assert(offsetof(PRIVATE_SECTION_HEADER, dwSignature) == 0);
static_assert(offsetof(PRIVATE_SECTION_HEADER, wId) == 4);
static_assert(offsetof(PRIVATE_SECTION_HEADER, wSubId) == 6);
static_assert(offsetof(PRIVATE_SECTION_HEADER, wVersion) == 8);
static_assert(offsetof(PRIVATE_SECTION_HEADER, wReserved) == 10);
static_assert(offsetof(PRIVATE_SECTION_HEADER, dwSize) == 12);

namespace qv::privdata {

// Start of the private area of a DEVMODE (wide or ANSI form alike).
template <typename DevMode>
inline BYTE* PrivateArea(DevMode* dm) {
  return reinterpret_cast<BYTE*>(dm) + dm->dmSize;
}
template <typename DevMode>
inline const BYTE* PrivateArea(const DevMode* dm) {
  return reinterpret_cast<const BYTE*>(dm) + dm->dmSize;
}

// One step of the chain walk: the section at `offset`, or null where the walk ends (offset at or
// past dmDriverExtra, a header that would run past the area, a wrong tag or a zero size).
// Unlike the plain walk of the older driver, a header is never read beyond the private area.
template <typename DevMode>
inline const PRIVATE_SECTION_HEADER* SectionAt(const DevMode* dm, DWORD offset) {
  const DWORD extra = dm->dmDriverExtra;
  if (offset >= extra || extra - offset < sizeof(PRIVATE_SECTION_HEADER)) {
    return nullptr;
  }
  const auto* h = reinterpret_cast<const PRIVATE_SECTION_HEADER*>(PrivateArea(dm) + offset);
  if (h->dwSignature != PRIVATE_SECTION_TAG || h->dwSize == 0) {
    return nullptr;
  }
  return h;
}

// Bytes used by the valid sections: the running sum where the walk ends.
template <typename DevMode>
inline DWORD UsedSize(const DevMode* dm) {
  if (dm == nullptr) {
    return 0;
  }
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = SectionAt(dm, offset)) {
    if (h->dwSize > dm->dmDriverExtra - offset) {
      // A size that runs past the area ends the walk after this section.
      return offset + h->dwSize;
    }
    offset += h->dwSize;
  }
  return offset;
}

// The least size, header included, of a section of that id: the fixed layout of the modules
// that fix one, else the header alone. Callers read and write those layouts in place.
inline constexpr DWORD MinimumSectionSize(WORD id) {
  switch (id) {
    case PRIVATE_DATA_ID_MAIN:
      return PRIVATE_DATA_SIZE_MAIN;
    case PRIVATE_DATA_ID_PROLOGEPILOG:
      return PRIVATE_DATA_SIZE_PROLOGEPILOG;
    case PRIVATE_DATA_ID_WATERMARK:
      return PRIVATE_DATA_SIZE_WATERMARK;
    case PRIVATE_DATA_ID_POSTER:
      return PRIVATE_DATA_SIZE_POSTER;
    case PRIVATE_DATA_ID_SECURITYWMARK:
      return PRIVATE_DATA_SIZE_SECURITYWMARK;
    default:
      return sizeof(PRIVATE_SECTION_HEADER);
  }
}

// The section with that id (and sub-id unless anySubId), or null. No repair. The first section
// that matches decides: it is answered only when it holds at least minSize bytes (at least the
// id's own layout) and ends inside the private area, so that its whole layout can be used.
template <typename DevMode>
inline PRIVATE_SECTION_HEADER* Find(DevMode* dm, WORD id, WORD subId, bool anySubId = false,
                                    DWORD minSize = 0) {
  if (dm == nullptr) {
    return nullptr;
  }
  const DWORD extra = dm->dmDriverExtra;
  const DWORD least = minSize > MinimumSectionSize(id) ? minSize : MinimumSectionSize(id);
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = SectionAt(dm, offset)) {
    const bool inside = h->dwSize <= extra - offset;
    if (h->wId == id && (anySubId || h->wSubId == subId)) {
      return inside && h->dwSize >= least ? const_cast<PRIVATE_SECTION_HEADER*>(h) : nullptr;
    }
    if (!inside) {
      return nullptr;
    }
    offset += h->dwSize;
  }
  return nullptr;
}

// The first section with that id and sub-id whatever its size, or null: what a module's
// guardian removes when the section is too short for the module's layout (Find answers null
// for it). Its header lies inside the area; its size may claim more than the area holds.
template <typename DevMode>
inline PRIVATE_SECTION_HEADER* FindAnySize(DevMode* dm, WORD id, WORD subId) {
  if (dm == nullptr) {
    return nullptr;
  }
  const DWORD extra = dm->dmDriverExtra;
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = SectionAt(dm, offset)) {
    if (h->wId == id && h->wSubId == subId) {
      return const_cast<PRIVATE_SECTION_HEADER*>(h);
    }
    if (h->dwSize > extra - offset) {
      return nullptr;
    }
    offset += h->dwSize;
  }
  return nullptr;
}

// Offset within the private area of the first broken section (wrong tag or zero size) met before
// the running sum reaches dmDriverExtra, or dmDriverExtra when the chain ends normally. The
// repairing lookups shorten dmDriverExtra to this value.
template <typename DevMode>
inline DWORD BrokenOffset(const DevMode* dm) {
  const DWORD extra = dm->dmDriverExtra;
  DWORD offset = 0;
  while (offset < extra) {
    if (extra - offset < sizeof(PRIVATE_SECTION_HEADER)) {
      return offset;
    }
    const PRIVATE_SECTION_HEADER* h = SectionAt(dm, offset);
    if (h == nullptr) {
      return offset;
    }
    if (h->dwSize > extra - offset) {
      return extra;
    }
    offset += h->dwSize;
  }
  return extra;
}

// Fills a header for a new section.
inline PRIVATE_SECTION_HEADER MakeHeader(WORD id, WORD subId, DWORD size,
                                         WORD version = PRIVATE_DATA_VERSION) {
  return PRIVATE_SECTION_HEADER{PRIVATE_SECTION_TAG, id, subId, version, 0, size};
}

}  // namespace qv::privdata

// The free lookups that the settings object uses on any DEVMODEW.
inline PRIVATE_SECTION_HEADER* FindPrivateSection(DEVMODEW* pDevMode, WORD id, WORD subId) {
  return qv::privdata::Find(pDevMode, id, subId);
}
inline PRIVATE_SECTION_HEADER* FindMainPrivateSection(DEVMODEW* pDevMode) {
  return FindPrivateSection(pDevMode, PRIVATE_DATA_ID_MAIN, 0);
}
