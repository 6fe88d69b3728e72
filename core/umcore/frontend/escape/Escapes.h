// Escapes the device answers through DrvEscape, beside those whose data travel in escape
// records (journal/PassThrough.h), and the private escapes of the printer-interface library.
#pragma once

#include <cstddef>

#include "journal/PassThrough.h"
#include "platform/types.h"

class CPrinter;

inline constexpr ULONG GETPHYSPAGESIZE = 12;
inline constexpr ULONG GETPRINTINGOFFSET = 13;
inline constexpr ULONG GETSCALINGFACTOR = 14;
inline constexpr ULONG SETCOPYCOUNT = 17;
inline constexpr ULONG GETTECHNOLOGY = 20;
inline constexpr ULONG POSTSCRIPT_IGNORE = 38;
inline constexpr ULONG GETDEVICEUNITS = 42;
inline constexpr ULONG POSTSCRIPT_IDENTIFY = 4117;
inline constexpr ULONG GET_PS_FEATURESETTING = 4121;

inline constexpr ULONG QV_CUSTOMBOXINFO_ESC = 0x80000;
inline constexpr ULONG QV_CUSTOMBOXSET_ESC = 0x80001;
inline constexpr ULONG QV_JOBSTORAGEINFO_ESC = 0x80002;
inline constexpr ULONG QV_OUTPUTINFO_ESC = 0x80003;
inline constexpr ULONG QV_PAPERINFO_ESC = 0x80004;
inline constexpr ULONG QV_STATUSMONITOR_ESC = 0x80005;

// GET_PS_FEATURESETTING feature numbers.
inline constexpr DWORD FEATURESETTING_NUP = 0;
inline constexpr DWORD FEATURESETTING_OUTPUT = 1;
inline constexpr DWORD FEATURESETTING_PSLEVEL = 2;
inline constexpr DWORD FEATURESETTING_CUSTPAPER = 3;
inline constexpr DWORD FEATURESETTING_MIRROR = 4;
inline constexpr DWORD FEATURESETTING_NEGATIVE = 5;
inline constexpr DWORD FEATURESETTING_PROTOCOL = 6;

// 'VESC' as a 32-bit value.
inline constexpr DWORD QV_ESCAPE_SIGNATURE = 0x43534556;
inline constexpr DWORD QV_ESCAPE_VERSION = 2;
inline constexpr size_t QV_ESCAPE_PASSWORD_SIZE = 36;

// Output of QV_CUSTOMBOXINFO_ESC and input of QV_CUSTOMBOXSET_ESC.
#pragma pack(push, 1)
struct QV_ESCAPE_RECORD {
  DWORD dwSignature;  // QV_ESCAPE_SIGNATURE
  DWORD dwVersion;    // QV_ESCAPE_VERSION
  BYTE bRetentionOn;  // bit 20 of the main section's job-storage word
  BYTE bUnused;
  WORD wRetentionMode;  // low 16 bits of that word's bits 0-19
  WORD wBoxMode;
  WORD wBoxNumber;
  char szBoxPassword[QV_ESCAPE_PASSWORD_SIZE];  // NUL-terminated unless all 36 bytes are used
};
#pragma pack(pop)
static_assert(sizeof(QV_ESCAPE_RECORD) == 52);
static_assert(offsetof(QV_ESCAPE_RECORD, bRetentionOn) == 8);
static_assert(offsetof(QV_ESCAPE_RECORD, wRetentionMode) == 10);
static_assert(offsetof(QV_ESCAPE_RECORD, wBoxMode) == 12);
static_assert(offsetof(QV_ESCAPE_RECORD, wBoxNumber) == 14);
static_assert(offsetof(QV_ESCAPE_RECORD, szBoxPassword) == 16);

namespace qv::escape {

// The QUERYESCSUPPORT answer for an escape number on this device.
bool IsSupported(ULONG iEsc, CPrinter& dev);

}  // namespace qv::escape
