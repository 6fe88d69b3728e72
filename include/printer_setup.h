// The printer setup block: the "Setup" printer-data value (REG_BINARY), 2188 bytes, version 288.
// Installed options and driver-wide defaults that are not part of a job's DEVMODE.
// Fields without a fixed meaning keep neutral names; they are kept byte for byte.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr DWORD PRINTER_SETUP_SIZE = 2188;
inline constexpr DWORD PRINTER_SETUP_VERSION = 288;

#pragma pack(push, 1)
struct PRINTER_SETUP_BLOCK {
  DWORD dwSize;  // 2188
  DWORD dwVersion;  // 288
  DWORD installedOptions;  // bit 0 duplex unit, 1 hard disk, 2 RAM disk, 5 job retention, 8 bin reassignment, 9 no face-up reverse, 11 no face-down reverse, 12 ignore application collate, 14 NT4 mirror, 15 combine source media, 17 auto configuration, 18-20 PDL options
  WORD punchUnitKind;  // 0 none, 1 two holes, 2 two and three, 3 two and four
  BYTE reserved14[2];
  DWORD lockFlags;  // lock bits, tab choice (bits 8-9), Quick Print first (10), ...
  BYTE byte20;
  BYTE jobAccountingList;
  CHAR jobAccountingCode[10];  // digits only, 1 to 8 characters
  WORD word32;
  BYTE reserved34[2];
  DWORD installedOptionMask;  // bit i: PRINTER_SET_UP option i installed; the ENTRY_CODE choice
  DWORD installedMemory;
  DWORD ramDiskSize;
  DWORD pdlFlags;  // bit 0 GDI (host raster) mode
  BYTE reserved52[40];
  DWORD dword92;
  CHAR userName[32];  // at most 30 characters
  CHAR department[32];  // at most 30 characters
  BYTE reserved160[32];
  BYTE pdlModuleNumber;  // N of the "PDL%d" record in use
  BYTE pdlCode;  // output language: 0 PCL XL, 1 PCL5c, 2 PCL5e, 3 VPDL, 7 PDF
  BYTE reserved194[2];
  DWORD dword196;
  BYTE byte200;
  BYTE reserved201[3];
  DWORD dword204;
  WORD word208;
  WORD word210;
  DWORD pclxlOptions;  // bit 2 the second PCL XL option
  WORD word216;
  BYTE reserved218[2];
  DWORD dword220;
  WORD word224;
  BYTE reserved226[2];
  DWORD dword228;
  WORD vpdlOptions;  // bit 2 the first VPDL option
  WORD measurementUnits;  // 0 inches, 2 millimetres
  WORD word236;
  WORD word238;
  WORD word240;
  BYTE byte242;
  BYTE reserved243[9];
  BYTE uiLanguageFixed;
  BYTE reserved253[3];
  DWORD uiLanguage;  // 9 English
  WORD userLanguageAtCreation;
  BYTE reserved262[2];
  DWORD dword264;
  DWORD dword268;
  CHAR text272[16];
  CHAR text288[80];
  WORD storageFlags;  // bit 1 disk installed, bit 2 none, bit 3 set
  BYTE reserved370[2];
  DWORD dword372;
  BYTE reserved376[32];
  DWORD dword408;
  WORD pdfOptions;  // bit 1 security on
  WORD pdfOption414;
  WORD pdfOption416;  // bit 0 save to file
  WORD pdfSecurityKind;  // 1 RC4 40-bit, 2 RC4 128-bit, 3 AES 128-bit, 5 AES 256-bit
  WORD pdfPasswordFlags;  // bit 1 owner password (first) asked for, bit 0 user password (second)
  CHAR pdfPassword1[32];
  CHAR pdfPassword2[32];
  BYTE reserved486[2];
  DWORD dword488;  // the PDF permission value
  DWORD pdfOptions2;
  BYTE reserved496[2];
  BYTE pdfOptionText[520];
  BYTE reserved1018[2];
  BYTE userLoginFlags[3];  // login on, list, prompt
  CHAR userLoginName[17];
  CHAR userLoginPassword[17];
  CHAR text1057[129];
  CHAR longUserLoginName[65];
  CHAR longUserLoginPassword[65];
  DWORD dword1316;
  BYTE reserved1320[4];
  // Set aside for the settings-lock password and kept empty: its only stored form is the
  // protected printer-data value "IDTPassword".
  CHAR szLockPassword[32];
  // The settings-lock password just entered, handed in memory from the Enter Password dialog
  // to its tab, which empties it after comparing. Never stored.
  CHAR szLockPasswordEntered[32];
  BYTE reserved1388[8];
  WCHAR text1396[260];
  WORD pdfFileState;  // bit 0
  WORD word1918;
  DWORD guiLock;  // settings-lock word
  CHAR promptLoginName[129];  // long user-login name of the prompt and job control
  CHAR promptLoginPassword[129];
  BYTE reserved2182[6];
};
#pragma pack(pop)
static_assert(sizeof(PRINTER_SETUP_BLOCK) == 2188);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dwSize) == 0);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dwVersion) == 4);
static_assert(offsetof(PRINTER_SETUP_BLOCK, installedOptions) == 8);
static_assert(offsetof(PRINTER_SETUP_BLOCK, punchUnitKind) == 12);
static_assert(offsetof(PRINTER_SETUP_BLOCK, lockFlags) == 16);
static_assert(offsetof(PRINTER_SETUP_BLOCK, byte20) == 20);
static_assert(offsetof(PRINTER_SETUP_BLOCK, jobAccountingList) == 21);
static_assert(offsetof(PRINTER_SETUP_BLOCK, jobAccountingCode) == 22);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word32) == 32);
static_assert(offsetof(PRINTER_SETUP_BLOCK, installedOptionMask) == 36);
static_assert(offsetof(PRINTER_SETUP_BLOCK, installedMemory) == 40);
static_assert(offsetof(PRINTER_SETUP_BLOCK, ramDiskSize) == 44);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdlFlags) == 48);
static_assert(offsetof(PRINTER_SETUP_BLOCK, reserved52) == 52);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword92) == 92);
static_assert(offsetof(PRINTER_SETUP_BLOCK, userName) == 96);
static_assert(offsetof(PRINTER_SETUP_BLOCK, department) == 128);
static_assert(offsetof(PRINTER_SETUP_BLOCK, reserved160) == 160);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdlModuleNumber) == 192);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdlCode) == 193);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword196) == 196);
static_assert(offsetof(PRINTER_SETUP_BLOCK, byte200) == 200);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword204) == 204);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word208) == 208);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word210) == 210);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pclxlOptions) == 212);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word216) == 216);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword220) == 220);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word224) == 224);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword228) == 228);
static_assert(offsetof(PRINTER_SETUP_BLOCK, vpdlOptions) == 232);
static_assert(offsetof(PRINTER_SETUP_BLOCK, measurementUnits) == 234);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word236) == 236);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word238) == 238);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word240) == 240);
static_assert(offsetof(PRINTER_SETUP_BLOCK, byte242) == 242);
static_assert(offsetof(PRINTER_SETUP_BLOCK, uiLanguageFixed) == 252);
static_assert(offsetof(PRINTER_SETUP_BLOCK, uiLanguage) == 256);
static_assert(offsetof(PRINTER_SETUP_BLOCK, userLanguageAtCreation) == 260);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword264) == 264);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword268) == 268);
static_assert(offsetof(PRINTER_SETUP_BLOCK, text272) == 272);
static_assert(offsetof(PRINTER_SETUP_BLOCK, text288) == 288);
static_assert(offsetof(PRINTER_SETUP_BLOCK, storageFlags) == 368);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword372) == 372);
static_assert(offsetof(PRINTER_SETUP_BLOCK, reserved376) == 376);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword408) == 408);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfOptions) == 412);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfOption414) == 414);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfOption416) == 416);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfSecurityKind) == 418);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfPasswordFlags) == 420);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfPassword1) == 422);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfPassword2) == 454);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword488) == 488);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfOptions2) == 492);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfOptionText) == 498);
static_assert(offsetof(PRINTER_SETUP_BLOCK, reserved1018) == 1018);
static_assert(offsetof(PRINTER_SETUP_BLOCK, userLoginFlags) == 1020);
static_assert(offsetof(PRINTER_SETUP_BLOCK, userLoginName) == 1023);
static_assert(offsetof(PRINTER_SETUP_BLOCK, userLoginPassword) == 1040);
static_assert(offsetof(PRINTER_SETUP_BLOCK, text1057) == 1057);
static_assert(offsetof(PRINTER_SETUP_BLOCK, longUserLoginName) == 1186);
static_assert(offsetof(PRINTER_SETUP_BLOCK, longUserLoginPassword) == 1251);
static_assert(offsetof(PRINTER_SETUP_BLOCK, dword1316) == 1316);
static_assert(offsetof(PRINTER_SETUP_BLOCK, reserved1320) == 1320);
static_assert(offsetof(PRINTER_SETUP_BLOCK, szLockPassword) == 1324);
static_assert(offsetof(PRINTER_SETUP_BLOCK, szLockPasswordEntered) == 1356);
static_assert(offsetof(PRINTER_SETUP_BLOCK, text1396) == 1396);
static_assert(offsetof(PRINTER_SETUP_BLOCK, pdfFileState) == 1916);
static_assert(offsetof(PRINTER_SETUP_BLOCK, word1918) == 1918);
static_assert(offsetof(PRINTER_SETUP_BLOCK, guiLock) == 1920);
static_assert(offsetof(PRINTER_SETUP_BLOCK, promptLoginName) == 1924);
static_assert(offsetof(PRINTER_SETUP_BLOCK, promptLoginPassword) == 2053);
static_assert(offsetof(PRINTER_SETUP_BLOCK, reserved2182) == 2182);


// Bits of PRINTER_SETUP_BLOCK::installedOptions.
inline constexpr DWORD SETUP_OPTION_DUPLEX = 1u << 0;
inline constexpr DWORD SETUP_OPTION_HARDDISK = 1u << 1;
inline constexpr DWORD SETUP_OPTION_RAMDISK = 1u << 2;
inline constexpr DWORD SETUP_OPTION_JOB_RETENTION = 1u << 5;
inline constexpr DWORD SETUP_OPTION_BIN_REASSIGN = 1u << 8;
inline constexpr DWORD SETUP_OPTION_NO_FACEUP_REVERSE = 1u << 9;
inline constexpr DWORD SETUP_OPTION_NO_FACEDOWN_REVERSE = 1u << 11;
inline constexpr DWORD SETUP_OPTION_IGNORE_APP_COLLATE = 1u << 12;
inline constexpr DWORD SETUP_OPTION_COMBINE_SOURCE_MEDIA = 1u << 15;
inline constexpr DWORD SETUP_OPTION_AUTO_CONFIGURE = 1u << 17;

// Bits of PRINTER_SETUP_BLOCK::optionsAndLocks.
inline constexpr DWORD SETUP_LOCK_MONOCHROME = 1u << 7;
inline constexpr DWORD SETUP_LOCK_SECURITY = 1u << 18;
inline constexpr DWORD SETUP_LOCK_MIGRATED = 1u << 22;

// PDF permission values (ISO 32000-1 7.6.3.2, Table 22; bits 7-8 and 13-32 set as the standard
// wants): every right when no owner password is asked for; with one, printing (at full quality
// too) and extraction for accessibility, but no changes, copying, notes, form filling or page
// assembly. A driver's PDF that may not be printed is of no use.
inline constexpr LONG PDF_PERMISSIONS_ALL = -4;
inline constexpr LONG PDF_PERMISSIONS_OWNER = static_cast<LONG>(0xFFFFF0C0u | 0x4u | 0x200u | 0x800u);
static_assert(PDF_PERMISSIONS_OWNER == -1340);

// Bit 0 of PRINTER_SETUP_BLOCK::pdlFlags: the job prints in host raster (GDI) mode.
inline constexpr DWORD SETUP_PDL_GDI_MODE = 1u << 0;
