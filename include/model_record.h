// The compiled model description (MDX): an optional 32-byte language-level line, a 16-byte
// header of two FILETIMEs, then records back to back, each opened by a MODEL_RECORD_HEADER.
// There is no directory: a reader walks the records by their sizes.
//
// File format 1 (the u16 at MODEL_BASE_FILE_FORMAT_OFFSET of BASE_FEATURES, a field the older
// format leaves zero) seals the file: its last record is a FILE_CHECK record holding the count
// of the records before it and a CRC-32 of every byte of the file before that checksum. Readers
// that skip unknown record types read such a file as before; files of format 0 have no
// FILE_CHECK record and are read as they always were.
#pragma once

#include <cstddef>

#include "platform/types.h"

// 'JwMd': the bytes d, M, w, J in file order.
inline constexpr DWORD MODEL_RECORD_TAG = 0x4A774D64;

inline constexpr DWORD MODEL_LANGUAGE_LINE_SIZE = 32;  // "*LanguageLevel: ..." when present
inline constexpr DWORD MODEL_FILE_HEADER_SIZE = 16;
inline constexpr DWORD MODEL_BASE_FEATURES_FIXED_SIZE = 438;
inline constexpr DWORD MODEL_BASE_FILE_FORMAT_OFFSET = 238;
inline constexpr WORD MODEL_FILE_FORMAT_CHECKED = 1;

struct MODEL_FILE_HEADER {
  FILETIME ftModelText;     // last write of the text model description when compiled
  FILETIME ftDriverLibrary; // last write of the driver library when compiled
};
static_assert(sizeof(MODEL_FILE_HEADER) == MODEL_FILE_HEADER_SIZE);

#pragma pack(push, 1)
struct MODEL_RECORD_HEADER {
  SHORT wType;   // MODEL_RECORD_TYPE
  SHORT wIndex;  // number of the text section it was compiled from
  DWORD dwSize;  // header included; the next record starts this far on
  DWORD dwTag;   // MODEL_RECORD_TAG
};
#pragma pack(pop)
static_assert(sizeof(MODEL_RECORD_HEADER) == 12);
static_assert(offsetof(MODEL_RECORD_HEADER, wType) == 0);
static_assert(offsetof(MODEL_RECORD_HEADER, wIndex) == 2);
static_assert(offsetof(MODEL_RECORD_HEADER, dwSize) == 4);
static_assert(offsetof(MODEL_RECORD_HEADER, dwTag) == 8);

#pragma pack(push, 1)
struct MODEL_FILE_CHECK {
  MODEL_RECORD_HEADER hdr;  // MDT_FILE_CHECK, index 0, 20 bytes
  DWORD dwRecordCount;      // records before this one
  DWORD dwChecksum;         // CRC-32 (ISO-HDLC, as zlib's crc32) of the file up to this field
};
#pragma pack(pop)
static_assert(sizeof(MODEL_FILE_CHECK) == 20);
static_assert(offsetof(MODEL_FILE_CHECK, dwRecordCount) == 12);
static_assert(offsetof(MODEL_FILE_CHECK, dwChecksum) == 16);

// V(name, type, fixed size in bytes or 0 when variable)
#define QV_ENUMERATE_MODEL_RECORD_TYPES(V) \
  V(MDT_BASE_FEATURES, 1, 0)                \
  V(MDT_PRINTER_SET_UP, 2, 26)              \
  V(MDT_MEDIA_SIZE, 3, 48)                  \
  V(MDT_MEDIA_TYPE, 4, 20)                  \
  V(MDT_MEDIA_SOURCE, 5, 42)                \
  V(MDT_OUTPUT_BIN, 6, 24)                  \
  V(MDT_RESOLUTION, 7, 30)                  \
  V(MDT_ENTRY_CODE, 8, 24)                  \
  V(MDT_STRING_TABLE, 10, 0)                \
  V(MDT_DEVICE_FONTS, 11, 0)                \
  V(MDT_BINARY_TABLE, 12, 0)                \
  V(MDT_PDL_COMMAND, 13, 0)                 \
  V(MDT_COMMAND_ORDER, 14, 0)               \
  V(MDT_MEM_SIZE, 15, 0)                    \
  V(MDT_FINISHER, 16, 36)                   \
  V(MDT_MAILBOX, 17, 16)                    \
  V(MDT_AUTO_SCALE, 18, 70)                 \
  V(MDT_DEFAULT_RESOLUTION, 19, 46)         \
  V(MDT_HELP_FILE, 20, 78)                  \
  V(MDT_PDL_MEDIA_SIZE, 21, 32)             \
  V(MDT_MAX_RAM_SIZE, 22, 0)                 \
  V(MDT_FILE_CHECK, 23, 20)

#define QV_MODEL_RECORD_ENUM_ENTRY(name, type, size) name = type,
enum MODEL_RECORD_TYPE : SHORT { QV_ENUMERATE_MODEL_RECORD_TYPES(QV_MODEL_RECORD_ENUM_ENTRY) };
#undef QV_MODEL_RECORD_ENUM_ENTRY

inline constexpr SHORT MDT_RECORD_TYPE_COUNT = 24;  // types 0 to 23; 0 and 9 are never written

namespace qv::model {

// Fixed record size of a type, 0 for the variable ones and for types that are never written.
constexpr DWORD FixedRecordSize(SHORT type) {
  switch (type) {
#define QV_MODEL_RECORD_SIZE_CASE(name, t, size) \
  case t:                                        \
    return size;
    QV_ENUMERATE_MODEL_RECORD_TYPES(QV_MODEL_RECORD_SIZE_CASE)
#undef QV_MODEL_RECORD_SIZE_CASE
  }
  return 0;
}

}  // namespace qv::model
