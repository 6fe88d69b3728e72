/*
 * Maps a record type from a file to the smallest size such a record may have and to its name in
 * the description text. Both functions are plain lookups without state, and they must be extended
 * together when a record type is added.
 */
#include "ModelRecords.h"

// The sizes are those of the packed layouts, header included. For types with trailing data this is
// the fixed part only, so a record that passes this check still needs its counts and offsets
// checked against its real size.
DWORD ModelRecordMinSize(SHORT type) {
  switch (static_cast<MODEL_RECORD_TYPE>(type)) {
    case MDT_BASE_FEATURES:
      // 438 bytes, without the output language words: with wPdlCount 3 the record needs 438 + 6 =
      // 444.
      return sizeof(MD_BASE);
    case MDT_PRINTER_SET_UP:
      return sizeof(MD_PRINTER_SET_UP);
    case MDT_MEDIA_SIZE:
      return sizeof(MD_MEDIA_SIZE);
    case MDT_MEDIA_TYPE:
      return sizeof(MD_MEDIA_TYPE);
    case MDT_MEDIA_SOURCE:
      return sizeof(MD_MEDIA_SOURCE);
    case MDT_OUTPUT_BIN:
      return sizeof(MD_OUTPUT_BIN);
    case MDT_RESOLUTION:
      return sizeof(MD_RESOLUTION);
    case MDT_ENTRY_CODE:
      return sizeof(MD_ENTRY_CODE);
    case MDT_STRING_TABLE:
      return sizeof(MD_STRING_TABLE);
    case MDT_DEVICE_FONTS:
      return sizeof(MD_DEVICE_FONTS);
    case MDT_BINARY_TABLE:
      return sizeof(MD_BINARY_TABLE);
    case MDT_PDL_COMMAND:
      return sizeof(MD_PDL_COMMAND);
    case MDT_COMMAND_ORDER:
    case MDT_MEM_SIZE:
    case MDT_MAX_RAM_SIZE:
      // These three types share one layout. An empty list takes 14 bytes, a list of 5 words 14 +
      // 10 = 24.
      return sizeof(MD_WORD_LIST);
    case MDT_FINISHER:
      return sizeof(MD_FINISHER);
    case MDT_MAILBOX:
      return sizeof(MD_MAILBOX);
    case MDT_AUTO_SCALE:
      return sizeof(MD_AUTO_SCALE);
    case MDT_DEFAULT_RESOLUTION:
      return sizeof(MD_DEFAULT_RESOLUTION);
    case MDT_HELP_FILE:
      return sizeof(MD_HELP_FILE);
    case MDT_PDL_MEDIA_SIZE:
      return sizeof(MD_PDL_MEDIA_SIZE);
    case MDT_FILE_CHECK:
      return sizeof(MODEL_FILE_CHECK);
  }
  return 0;
}

// The names are string literals, so the caller never frees them.
const char* ModelRecordTypeName(SHORT type) {
  switch (static_cast<MODEL_RECORD_TYPE>(type)) {
    case MDT_BASE_FEATURES:
      return "BASE_FEATURES";
    case MDT_PRINTER_SET_UP:
      return "PRINTER_SET_UP";
    case MDT_MEDIA_SIZE:
      return "MEDIA_SIZE";
    case MDT_MEDIA_TYPE:
      return "MEDIA_TYPE";
    case MDT_MEDIA_SOURCE:
      return "MEDIA_SOURCE";
    case MDT_OUTPUT_BIN:
      return "OUTPUT_BIN";
    case MDT_RESOLUTION:
      return "RESOLUTION";
    case MDT_ENTRY_CODE:
      return "ENTRY_CODE";
    case MDT_STRING_TABLE:
      return "STRING_TABLE";
    case MDT_DEVICE_FONTS:
      return "DEVICE_FONTS";
    case MDT_BINARY_TABLE:
      return "BINARY_TABLE";
    case MDT_PDL_COMMAND:
      return "PDL_COMMAND";
    case MDT_COMMAND_ORDER:
      return "COMMAND_ORDER";
    case MDT_MEM_SIZE:
      return "MEM_SIZE";
    case MDT_FINISHER:
      return "FINISHER";
    case MDT_MAILBOX:
      return "MAILBOX";
    case MDT_AUTO_SCALE:
      return "AUTO_SCALE";
    case MDT_DEFAULT_RESOLUTION:
      return "DEFAULT_RESOLUTION";
    case MDT_HELP_FILE:
      return "HELP_FILE";
    case MDT_PDL_MEDIA_SIZE:
      return "PDL_MEDIA_SIZE";
    case MDT_MAX_RAM_SIZE:
      return "MAX_RAM_SIZE";
    case MDT_FILE_CHECK:
      return "FILE_CHECK";
  }
  // Reached for a type number without a case, as a damaged file may hold; check for null before
  // building a string from the result.
  return nullptr;
}
