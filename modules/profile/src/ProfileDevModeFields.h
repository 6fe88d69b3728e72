// Reading and changing fields of a DEVMODE's sections and model records by their byte offsets,
// within the bytes given: the profile's repair and lock rules are written against those offsets.
#pragma once

#include <cstring>

#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "private_section.h"

namespace qv::profile {

inline WORD U16(const void* base, size_t at) {
  WORD v;
  std::memcpy(&v, static_cast<const BYTE*>(base) + at, sizeof v);
  return v;
}
inline DWORD U32(const void* base, size_t at) {
  DWORD v;
  std::memcpy(&v, static_cast<const BYTE*>(base) + at, sizeof v);
  return v;
}
inline void Put16(void* base, size_t at, WORD v) { std::memcpy(static_cast<BYTE*>(base) + at, &v, sizeof v); }
inline void Put32(void* base, size_t at, DWORD v) { std::memcpy(static_cast<BYTE*>(base) + at, &v, sizeof v); }

// The main section of a DEVMODE whose dmSize + dmDriverExtra bytes are readable, or null when
// it has none of the whole layout.
inline MAIN_PRIVATE_DATA* MainSectionOf(DEVMODEW* dm) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm, PRIVATE_DATA_ID_MAIN, 0, true));
}

}  // namespace qv::profile
