// The prologue/epilogue module's records: its private DEVMODE section (id
// PRIVATE_DATA_ID_PROLOGEPILOG), which switches command-file insertion on per document, and the
// command-file entries of its list, kept back to back in the printer-data value
// "JwPrologEpilogData" with their number in "JwPrologEpilogCount".
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "private_section.h"

inline constexpr WORD PROLOG_EPILOG_SETTINGS_VERSION = PRIVATE_DATA_VERSION;
inline constexpr LONG PROLOG_EPILOG_MAX_ENABLED = 40;  // nEnabled above it is damage

#pragma pack(push, 1)
struct PROLOG_EPILOG_SETTINGS {
  PRIVATE_SECTION_HEADER header;  // id 10000, sub-id 0, version 321, size 24
  LONG nEnabled;                  // 1: insert the listed files into this document's job
  LONG nTempList;                 // non-zero: read the temporary list values first
};
#pragma pack(pop)
static_assert(sizeof(PROLOG_EPILOG_SETTINGS) == PRIVATE_DATA_SIZE_PROLOGEPILOG);
static_assert(offsetof(PROLOG_EPILOG_SETTINGS, nEnabled) == 16);
static_assert(offsetof(PROLOG_EPILOG_SETTINGS, nTempList) == 20);

// Where an entry's file goes into the job.
enum PROLOG_POINT : LONG {
  PROLOG_POINT_NONE = 0,
  PROLOG_POINT_JOB_START = 1,
  PROLOG_POINT_JOB_END = 2,
  PROLOG_POINT_PAGE_START = 3,
  PROLOG_POINT_PAGE_END = 4,
};

// Which pages an entry at a page point goes with.
enum PAGE_CHOICE : LONG {
  PAGE_CHOICE_ODD = 0,
  PAGE_CHOICE_EVEN = 1,
  PAGE_CHOICE_LIST = 2,
};

inline constexpr std::size_t PROLOG_EPILOG_PATH_SIZE = 260;
inline constexpr std::size_t PROLOG_EPILOG_RANGE_SIZE = 32;

// One command file; bytes behind a string's terminator are zero.
struct PROLOG_EPILOG_ENTRY {
  CHAR szFilePath[PROLOG_EPILOG_PATH_SIZE];    // full path, ANSI, NUL-terminated
  CHAR szPageRange[PROLOG_EPILOG_RANGE_SIZE];  // page list of PAGE_CHOICE_LIST, e.g. "1,3,5-12"
  LONG nInsertPoint;                           // PROLOG_POINT
  LONG nPageChoice;                            // PAGE_CHOICE
};
static_assert(sizeof(PROLOG_EPILOG_ENTRY) == 300);
static_assert(offsetof(PROLOG_EPILOG_ENTRY, szPageRange) == 260);
static_assert(offsetof(PROLOG_EPILOG_ENTRY, nInsertPoint) == 292);
static_assert(offsetof(PROLOG_EPILOG_ENTRY, nPageChoice) == 296);

inline constexpr char PROLOG_EPILOG_COUNT_VALUE[] = "JwPrologEpilogCount";
inline constexpr char PROLOG_EPILOG_DATA_VALUE[] = "JwPrologEpilogData";
inline constexpr char PROLOG_EPILOG_TEMP_COUNT_VALUE[] = "TempJwPrologEpilogCount";
inline constexpr char PROLOG_EPILOG_TEMP_DATA_VALUE[] = "TempJwPrologEpilogData";
