// The stored records of the profiles module: the profile list entry, the index record of the
// values saved with a profile, and the headers of a profile file (.qvp). Little-endian, packed.
#pragma once

#include <cstddef>

#include "platform/types.h"

#pragma pack(push, 1)

// One profile of a printer's list ("QvProfileData"); number 0 is the factory profile.
struct PROFILE_ENTRY {
  CHAR szName[32];
  CHAR szDescription[512];
  DWORD dwIcon;
  DWORD dwColor;
  DWORD dwProfileId;
};
static_assert(sizeof(PROFILE_ENTRY) == 556);
static_assert(offsetof(PROFILE_ENTRY, szDescription) == 32);
static_assert(offsetof(PROFILE_ENTRY, dwIcon) == 544);
static_assert(offsetof(PROFILE_ENTRY, dwColor) == 548);
static_assert(offsetof(PROFILE_ENTRY, dwProfileId) == 552);

// One value saved with a profile: the record of its index "QVP_%04d", and the header of a
// saved value in sections 3 and 4 of a profile file.
struct QVP_VALUE_HEADER {
  CHAR szName[260];
  DWORD dwType;
  DWORD dwSize;
};
static_assert(sizeof(QVP_VALUE_HEADER) == 268);
static_assert(offsetof(QVP_VALUE_HEADER, dwType) == 260);
static_assert(offsetof(QVP_VALUE_HEADER, dwSize) == 264);

struct QVP_FILE_HEADER {
  BYTE magic[4];  // 'Q', 'V', 'P', 0
  WORD wReserved4;
  WORD wReserved6;
  WORD wDriverVersion;
  WORD wLanguage;
  WORD nProfCount;
  WORD wReserved14;
  CHAR szModel[128];
};
static_assert(sizeof(QVP_FILE_HEADER) == 144);
static_assert(offsetof(QVP_FILE_HEADER, wDriverVersion) == 8);
static_assert(offsetof(QVP_FILE_HEADER, wLanguage) == 10);
static_assert(offsetof(QVP_FILE_HEADER, nProfCount) == 12);
static_assert(offsetof(QVP_FILE_HEADER, szModel) == 16);

struct QVP_PROFILE_HEADER {
  CHAR szName[32];
  DWORD dwIcon;
  DWORD dwColor;
  CHAR szDescription[512];
  DWORD dwUnused;
  DWORD dwSectionSize[4];  // DWORD items, data items, saved values, setup copy
  CHAR szModel[128];
};
static_assert(sizeof(QVP_PROFILE_HEADER) == 700);
static_assert(offsetof(QVP_PROFILE_HEADER, dwIcon) == 32);
static_assert(offsetof(QVP_PROFILE_HEADER, dwColor) == 36);
static_assert(offsetof(QVP_PROFILE_HEADER, szDescription) == 40);
static_assert(offsetof(QVP_PROFILE_HEADER, dwUnused) == 552);
static_assert(offsetof(QVP_PROFILE_HEADER, dwSectionSize) == 556);
static_assert(offsetof(QVP_PROFILE_HEADER, szModel) == 572);

// One application link ("QvProfileAppData"): an executable tied to a profile. The executable's
// file name, compared without case, is the link's key.
struct APP_PROFILE_LINK {
  CHAR szProfileName[32];
  CHAR szDescription[512];
  CHAR szAppName[32];
  CHAR szExeName[32];
  DWORD dwProfileId;
  BYTE bLockSettings;
  BYTE reserved[3];
};
static_assert(sizeof(APP_PROFILE_LINK) == 616);
static_assert(offsetof(APP_PROFILE_LINK, szDescription) == 32);
static_assert(offsetof(APP_PROFILE_LINK, szAppName) == 544);
static_assert(offsetof(APP_PROFILE_LINK, szExeName) == 576);
static_assert(offsetof(APP_PROFILE_LINK, dwProfileId) == 608);
static_assert(offsetof(APP_PROFILE_LINK, bLockSettings) == 612);

#pragma pack(pop)

inline constexpr DWORD APP_LINK_MAX = 25;  // links a printer keeps
inline constexpr DWORD PROFILE_LIST_MAX = 26;  // the factory profile and 25 user profiles
inline constexpr DWORD PROFILE_USER_MAX = 25;
inline constexpr DWORD PROFILE_VALUES_MAX = 100;  // values saved with one profile
inline constexpr DWORD QVP_OPEN_WRITE = 1;
inline constexpr DWORD QVP_OPEN_READ = 2;
inline constexpr DWORD QVP_OPEN_REPLACE = 4;
inline constexpr DWORD QVP_TAG_SECTION = 201;  // data item: a whole plug-in private section
inline constexpr WORD PROFILE_DEFAULT_TEXT = 1940;  // "Factory Default"
inline constexpr WORD PROFILE_DEFAULT_DESCRIPTION = 1941;
