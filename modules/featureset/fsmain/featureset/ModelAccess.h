// Reading the model records and the private sections the main feature set uses: every read
// is checked against the record's or section's own size, so a short record reads as 0.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "private_section.h"
#include "platform/types.h"

namespace qv::fsmain {

// The value stored at offset in a record or section of `size` bytes; 0 past its end.
template <typename T>
T ReadAt(const void* base, std::size_t size, std::size_t offset) {
  T value{};
  if (base != nullptr && offset + sizeof(T) <= size) {
    std::memcpy(&value, static_cast<const BYTE*>(base) + offset, sizeof(T));
  }
  return value;
}

template <typename T>
bool WriteAt(void* base, std::size_t size, std::size_t offset, T value) {
  if (base == nullptr || offset + sizeof(T) > size) return false;
  std::memcpy(static_cast<BYTE*>(base) + offset, &value, sizeof(T));
  return true;
}

inline DWORD RecordSize(const void* record) {
  return record == nullptr ? 0 : ReadAt<DWORD>(record, sizeof(MODEL_RECORD_HEADER), offsetof(MODEL_RECORD_HEADER, dwSize));
}

// "JwCPSCount": the number of sizes the user stored, 0 when it cannot be read.
inline DWORD CustomSizeCount(CApiPrinterData& pd) {
  DWORD count = 0;
  DWORD cb = sizeof count;
  if (!pd.GetPrinterRegData("JwCPSCount", &count, &cb) || cb != sizeof count) return 0;
  return count;
}

// A 32-bit value of the BASE_FEATURES record at its byte offset.
inline DWORD BaseDword(const BYTE* base, std::size_t offset) {
  return ReadAt<DWORD>(base, RecordSize(base), offset);
}
inline SHORT BaseShort(const BYTE* base, std::size_t offset) {
  return ReadAt<SHORT>(base, RecordSize(base), offset);
}
// A BASE_FEATURES key by its model-description name.
inline LONG BaseKey(const BYTE* base, std::string_view key) { return qv::devmode::BaseFeature(base, key); }

// A MEDIA_SIZE record, or null when the record is missing or too short for its layout.
inline const MD_MEDIA_SIZE* AsMediaSize(const void* record) {
  return RecordSize(record) >= sizeof(MD_MEDIA_SIZE) ? static_cast<const MD_MEDIA_SIZE*>(record) : nullptr;
}

inline DWORD SectionSize(const PRIVATE_SECTION_HEADER* section) {
  return section == nullptr ? 0 : ReadAt<DWORD>(section, sizeof *section, offsetof(PRIVATE_SECTION_HEADER, dwSize));
}

}  // namespace qv::fsmain
