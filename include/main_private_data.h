// The main private section (id 1, sub-id 0): every per-job setting of the core driver, 1008
// bytes, version 321, always the first section of a DEVMODE's private area. Read and changed
// in place by the tabs, the settings object, the print job and the output modules.
// Fields without a fixed meaning keep neutral names; they are kept byte for byte.
// Packed to 1: the section lies at dmSize (220) inside the DEVMODE, so its doubles and words
// are not naturally aligned in memory.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "private_section.h"

#pragma pack(push, 1)
struct MAIN_PRIVATE_DATA {
  PRIVATE_SECTION_HEADER header;
  DWORD flags;  // main flags word: bit 2 rotated, 3 finishing, 4 quality flag, 6 rotation separation, 7 collate, 10 offset separation, 11 bin offsets, 12 bin face-up, 16 job buffered, 17 gutter flag (inverted), 18 TrueType-option rule, 19 plain output bin, 20-23 quality mode, 25 NT4 option mirror, 27 EMF spooling, 28 poster on
  BYTE byte20;
  BYTE reserved21[1];
  WORD printSizeGeometry[10];  // print-size MEDIA_SIZE values from record offset 24, tenths of a millimetre
  WORD paperGeometry[10];  // paper (source) MEDIA_SIZE values, same order
  WORD word62;
  WORD duplexFlags;  // bit 0 duplex on, bit 3 set with bit 0
  WORD duplexBinding;  // bits 0-13 duplex value 1-3 (2 long edge, 3 short edge); bits 14-15 kept
  WORD bookletFlags;  // bit 0 booklet on; bits 2-3 booklet kind
  BYTE reserved70[2];
  DWORD dword72;
  DWORD deviceCoverFlags;  // read by the job control: cover command variant
  WORD deviceCoverSource;
  BYTE reserved82[2];
  DWORD deviceCoverOptions;
  DWORD deviceInsertPages[4];  // bits 2-10, 11-19, 20-28 of [0]: pages 1-3; then 4-6, 7-9, 10
  WORD word104;
  BYTE reserved106[2];
  DWORD dword108;
  WORD word112;
  BYTE reserved114[2];
  DWORD coverFlags;  // bit 0 cover on, bit 1 front only, bit 2 back cover (or booklet)
  WORD coverSourceA;  // bit 0 selects A; bits 1-15 source value
  WORD coverSourceB;  // bit 0 selects B; bits 1-15 source value
  DWORD coverOptions;
  DWORD pageInsertFlags;  // bit 0 on, bits 1-2 flags, bits 3-11, 12-20, 21-29: pages 1-3
  DWORD pageInsertPages[3];  // pages 4-6, 7-9, 10
  WORD insertSourceA;
  WORD insertSourceB;
  DWORD transparencyFlags;  // bit 0 interleave on, bit 1 flag
  WORD interleaveSourceA;
  WORD interleaveSourceB;
  DWORD jobNameFlags;  // bit 0 custom job name
  CHAR customJobName[80];  // ANSI, at most 79 characters
  DWORD jobStorage;  // bits 0-19 mode, bit 20 job storage on
  CHAR accessCode[5];  // four decimal digits
  BYTE reserved249[3];
  DWORD jobOptions;  // bits 0-29 = 5 when new; bit 30 mirrors jobStorage bit 20
  DWORD jobOptions2;  // bit 30 shows the hard-disk overlay
  CHAR accessCode2[4];  // four decimal digits; the terminator is the first byte of text264
  CHAR text264[4];
  DWORD dword268;
  DWORD paperCustomWidth;  // custom paper: thousandths of an inch, whatever paperFlags says
  DWORD paperCustomLength;  // thousandths of an inch
  WORD paperListPosition;  // number of the custom paper in the user list
  BYTE reserved282[2];
  DWORD paperFlags;  // bits 0-3: the units the user chose for display (0 inches, 2 millimetres); bit 4 custom sizes stored
  CHAR paperCustomName[32];
  DWORD customWidth;  // custom print size: thousandths of an inch
  DWORD customLength;  // thousandths of an inch
  WORD customIndex;  // its number in the user list
  BYTE reserved330[2];
  DWORD customUnit;  // bits 0-3 the display units, as paperFlags
  CHAR customName[32];
  WORD sourceIndex;  // MEDIA_SOURCE record index
  WORD mediaTypeIndex;  // MEDIA_TYPE record index
  WORD paperIndex;  // MEDIA_SIZE index; model count + k for user size k
  BYTE reserved374[2];
  WORD printSizeIndex;  // MEDIA_SIZE index of the print size
  BYTE reserved378[2];
  DWORD scaleInfo;  // bits 7-18 horizontal, 19-30 vertical zoom percent; bit 31 print at paper size
  WORD scalePercent;  // zoom percent of the print size
  WORD layoutScaling;  // scaling percent, 20 to 500
  BYTE reserved388[12];
  WORD envelopeMode;  // 0 standard sizes, 1 envelope sizes
  WORD mailbox;  // bits 0-11 number, bit 12 chosen, bit 13 mailbox bin
  WORD outputBinIndex;  // OUTPUT_BIN record index
  WORD resolutionIndex;  // RESOLUTION record index
  WORD colorMode;  // bits 0-2: 0, 2 black and white, 3
  BYTE reserved410[2];
  DWORD colorCorrection;
  WORD word416;
  BYTE reserved418[2];
  DWORD colorAdjustOptions;
  WORD word424;
  BYTE reserved426[2];
  WORD colorModeFlags;
  WORD staple;  // bits 0-7 position, bit 8 supported, bit 9 on
  WORD punch;  // bits 0-13 kind, bit 14 supported, bit 15 on
  BYTE reserved434[2];
  WORD copies;
  BYTE reserved438[2];
  DWORD dword440;
  DWORD dword444[8];
  BYTE byte476[2];
  BYTE reserved478[2];
  DWORD dword480;
  WORD word484;
  SHORT grayscaleAdjust1;  // -100 to 100
  SHORT grayscaleAdjust2;  // -100 to 100
  BYTE reserved490[6];
  WORD word496;
  BYTE reserved498[2];
  WORD pagesPerSheet;  // 1, 2, 4, 6, 9, 12, 16, 25
  WORD nupMargin;
  DWORD layoutFlags;  // N-up flags: bit 0 border, bit 3 rotated sheet
  WORD layoutOrder;  // N-up page order
  BYTE reserved510[2];
  FLOAT scaleFactor;  // percent / 100
  FLOAT offsetX;  // horizontal centring offset, percent of the page
  FLOAT offsetY;  // vertical centring offset, percent of the page
  WORD qualityIndex;
  BYTE reserved526[2];
  DWORD qualityFlags;
  DWORD xResolution;  // dots per inch
  DWORD yResolution;  // dots per inch
  DWORD defaultResolutionSelector;
  DWORD dword544;
  BYTE byte548;
  BYTE byte549;
  BYTE printModeByte;
  BYTE reserved551[1];
  DWORD colorAdjustment;  // colour-adjustment mode bits
  DWORD dword556;
  DWORD colorAdjustParams[13];  // from a "JwColorList" entry
  DWORD colorAdjustSelection;  // 0 to 3
  WORD word616;
  BYTE reserved618[2];
  DWORD dword620[7];
  WORD imageOptions;
  BYTE reserved650[2];
  DWORD halftone;  // bit 0 printer screens, 1 accurate, 2 same shape, 3 lines per inch, 4-7 dot shape
  WORD screens[8];  // four (frequency x 10, angle x 10) pairs
  DWORD gutterOptions;
  WORD pdlCode;  // output-language code of the job
  WORD colorReproduction;
  DWORD dword680;
  DWORD dword684;
  CHAR text688[16];
  CHAR text704[33];
  CHAR text737[83];
  DWORD dword820;
  double leftGutter;  // inches, 0 to 0.80315
  double topGutter;  // inches, 0 to 0.80315
  DWORD dword840;
  DWORD dword844;
  WORD word848;
  WORD word850;
  WORD word852;
  CHAR text854[44];
  WORD jobNameAppFlags;  // bit 0 include the application name
  BYTE reserved900[1];
  BYTE lockOpened;
  WORD finishingEdge;  // low byte the edge; bits 10-11 the orientation it was chosen in
  WORD word904;
  CHAR profileName[32];  // current profile name; 32 bytes, the job-name overwrite byte follows at 938
  BYTE jobNameOverwrite;  // stored inverted: 1 means setting value 0
  BYTE reserved939[1];
  WORD trapping;
  BYTE reserved942[2];
  DWORD dword944;
  DWORD dword948;
  BYTE byte952;
  BYTE reserved953[1];
  WORD universalPaperId;  // 999: not set
  BYTE reserved956[40];
  BYTE byte996;
  BYTE printPreview;  // 1 on
  WORD statusMonitor;  // bits 0-1 status monitor
  BYTE unlocked;  // 1: the settings lock was opened with its password for this job
  BYTE duplexChosen;
  WORD savedDuplexBinding;
  DWORD unlockProof;  // what shows that `unlocked` came from the password (SettingsUnlock.h)
};
#pragma pack(pop)
static_assert(sizeof(MAIN_PRIVATE_DATA) == 1008);
static_assert(offsetof(MAIN_PRIVATE_DATA, flags) == 16);
static_assert(offsetof(MAIN_PRIVATE_DATA, byte20) == 20);
static_assert(offsetof(MAIN_PRIVATE_DATA, printSizeGeometry) == 22);
static_assert(offsetof(MAIN_PRIVATE_DATA, paperGeometry) == 42);
static_assert(offsetof(MAIN_PRIVATE_DATA, word62) == 62);
static_assert(offsetof(MAIN_PRIVATE_DATA, duplexFlags) == 64);
static_assert(offsetof(MAIN_PRIVATE_DATA, duplexBinding) == 66);
static_assert(offsetof(MAIN_PRIVATE_DATA, bookletFlags) == 68);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword72) == 72);
static_assert(offsetof(MAIN_PRIVATE_DATA, deviceCoverFlags) == 76);
static_assert(offsetof(MAIN_PRIVATE_DATA, deviceCoverSource) == 80);
static_assert(offsetof(MAIN_PRIVATE_DATA, deviceCoverOptions) == 84);
static_assert(offsetof(MAIN_PRIVATE_DATA, deviceInsertPages) == 88);
static_assert(offsetof(MAIN_PRIVATE_DATA, word104) == 104);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword108) == 108);
static_assert(offsetof(MAIN_PRIVATE_DATA, word112) == 112);
static_assert(offsetof(MAIN_PRIVATE_DATA, coverFlags) == 116);
static_assert(offsetof(MAIN_PRIVATE_DATA, coverSourceA) == 120);
static_assert(offsetof(MAIN_PRIVATE_DATA, coverSourceB) == 122);
static_assert(offsetof(MAIN_PRIVATE_DATA, coverOptions) == 124);
static_assert(offsetof(MAIN_PRIVATE_DATA, pageInsertFlags) == 128);
static_assert(offsetof(MAIN_PRIVATE_DATA, pageInsertPages) == 132);
static_assert(offsetof(MAIN_PRIVATE_DATA, insertSourceA) == 144);
static_assert(offsetof(MAIN_PRIVATE_DATA, insertSourceB) == 146);
static_assert(offsetof(MAIN_PRIVATE_DATA, transparencyFlags) == 148);
static_assert(offsetof(MAIN_PRIVATE_DATA, interleaveSourceA) == 152);
static_assert(offsetof(MAIN_PRIVATE_DATA, interleaveSourceB) == 154);
static_assert(offsetof(MAIN_PRIVATE_DATA, jobNameFlags) == 156);
static_assert(offsetof(MAIN_PRIVATE_DATA, customJobName) == 160);
static_assert(offsetof(MAIN_PRIVATE_DATA, jobStorage) == 240);
static_assert(offsetof(MAIN_PRIVATE_DATA, accessCode) == 244);
static_assert(offsetof(MAIN_PRIVATE_DATA, jobOptions) == 252);
static_assert(offsetof(MAIN_PRIVATE_DATA, jobOptions2) == 256);
static_assert(offsetof(MAIN_PRIVATE_DATA, accessCode2) == 260);
static_assert(offsetof(MAIN_PRIVATE_DATA, text264) == 264);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword268) == 268);
static_assert(offsetof(MAIN_PRIVATE_DATA, paperCustomWidth) == 272);
static_assert(offsetof(MAIN_PRIVATE_DATA, paperCustomLength) == 276);
static_assert(offsetof(MAIN_PRIVATE_DATA, paperListPosition) == 280);
static_assert(offsetof(MAIN_PRIVATE_DATA, paperFlags) == 284);
static_assert(offsetof(MAIN_PRIVATE_DATA, paperCustomName) == 288);
static_assert(offsetof(MAIN_PRIVATE_DATA, customWidth) == 320);
static_assert(offsetof(MAIN_PRIVATE_DATA, customLength) == 324);
static_assert(offsetof(MAIN_PRIVATE_DATA, customIndex) == 328);
static_assert(offsetof(MAIN_PRIVATE_DATA, customUnit) == 332);
static_assert(offsetof(MAIN_PRIVATE_DATA, customName) == 336);
static_assert(offsetof(MAIN_PRIVATE_DATA, sourceIndex) == 368);
static_assert(offsetof(MAIN_PRIVATE_DATA, mediaTypeIndex) == 370);
static_assert(offsetof(MAIN_PRIVATE_DATA, paperIndex) == 372);
static_assert(offsetof(MAIN_PRIVATE_DATA, printSizeIndex) == 376);
static_assert(offsetof(MAIN_PRIVATE_DATA, scaleInfo) == 380);
static_assert(offsetof(MAIN_PRIVATE_DATA, scalePercent) == 384);
static_assert(offsetof(MAIN_PRIVATE_DATA, layoutScaling) == 386);
static_assert(offsetof(MAIN_PRIVATE_DATA, envelopeMode) == 400);
static_assert(offsetof(MAIN_PRIVATE_DATA, mailbox) == 402);
static_assert(offsetof(MAIN_PRIVATE_DATA, outputBinIndex) == 404);
static_assert(offsetof(MAIN_PRIVATE_DATA, resolutionIndex) == 406);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorMode) == 408);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorCorrection) == 412);
static_assert(offsetof(MAIN_PRIVATE_DATA, word416) == 416);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorAdjustOptions) == 420);
static_assert(offsetof(MAIN_PRIVATE_DATA, word424) == 424);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorModeFlags) == 428);
static_assert(offsetof(MAIN_PRIVATE_DATA, staple) == 430);
static_assert(offsetof(MAIN_PRIVATE_DATA, punch) == 432);
static_assert(offsetof(MAIN_PRIVATE_DATA, copies) == 436);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword440) == 440);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword444) == 444);
static_assert(offsetof(MAIN_PRIVATE_DATA, byte476) == 476);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword480) == 480);
static_assert(offsetof(MAIN_PRIVATE_DATA, word484) == 484);
static_assert(offsetof(MAIN_PRIVATE_DATA, grayscaleAdjust1) == 486);
static_assert(offsetof(MAIN_PRIVATE_DATA, grayscaleAdjust2) == 488);
static_assert(offsetof(MAIN_PRIVATE_DATA, word496) == 496);
static_assert(offsetof(MAIN_PRIVATE_DATA, pagesPerSheet) == 500);
static_assert(offsetof(MAIN_PRIVATE_DATA, nupMargin) == 502);
static_assert(offsetof(MAIN_PRIVATE_DATA, layoutFlags) == 504);
static_assert(offsetof(MAIN_PRIVATE_DATA, layoutOrder) == 508);
static_assert(offsetof(MAIN_PRIVATE_DATA, scaleFactor) == 512);
static_assert(offsetof(MAIN_PRIVATE_DATA, offsetX) == 516);
static_assert(offsetof(MAIN_PRIVATE_DATA, offsetY) == 520);
static_assert(offsetof(MAIN_PRIVATE_DATA, qualityIndex) == 524);
static_assert(offsetof(MAIN_PRIVATE_DATA, qualityFlags) == 528);
static_assert(offsetof(MAIN_PRIVATE_DATA, xResolution) == 532);
static_assert(offsetof(MAIN_PRIVATE_DATA, yResolution) == 536);
static_assert(offsetof(MAIN_PRIVATE_DATA, defaultResolutionSelector) == 540);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword544) == 544);
static_assert(offsetof(MAIN_PRIVATE_DATA, byte548) == 548);
static_assert(offsetof(MAIN_PRIVATE_DATA, byte549) == 549);
static_assert(offsetof(MAIN_PRIVATE_DATA, printModeByte) == 550);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorAdjustment) == 552);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword556) == 556);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorAdjustParams) == 560);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorAdjustSelection) == 612);
static_assert(offsetof(MAIN_PRIVATE_DATA, word616) == 616);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword620) == 620);
static_assert(offsetof(MAIN_PRIVATE_DATA, imageOptions) == 648);
static_assert(offsetof(MAIN_PRIVATE_DATA, halftone) == 652);
static_assert(offsetof(MAIN_PRIVATE_DATA, screens) == 656);
static_assert(offsetof(MAIN_PRIVATE_DATA, gutterOptions) == 672);
static_assert(offsetof(MAIN_PRIVATE_DATA, pdlCode) == 676);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorReproduction) == 678);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword680) == 680);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword684) == 684);
static_assert(offsetof(MAIN_PRIVATE_DATA, text688) == 688);
static_assert(offsetof(MAIN_PRIVATE_DATA, text704) == 704);
static_assert(offsetof(MAIN_PRIVATE_DATA, text737) == 737);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword820) == 820);
static_assert(offsetof(MAIN_PRIVATE_DATA, leftGutter) == 824);
static_assert(offsetof(MAIN_PRIVATE_DATA, topGutter) == 832);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword840) == 840);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword844) == 844);
static_assert(offsetof(MAIN_PRIVATE_DATA, word848) == 848);
static_assert(offsetof(MAIN_PRIVATE_DATA, word850) == 850);
static_assert(offsetof(MAIN_PRIVATE_DATA, word852) == 852);
static_assert(offsetof(MAIN_PRIVATE_DATA, text854) == 854);
static_assert(offsetof(MAIN_PRIVATE_DATA, jobNameAppFlags) == 898);
static_assert(offsetof(MAIN_PRIVATE_DATA, lockOpened) == 901);
static_assert(offsetof(MAIN_PRIVATE_DATA, finishingEdge) == 902);
static_assert(offsetof(MAIN_PRIVATE_DATA, word904) == 904);
static_assert(offsetof(MAIN_PRIVATE_DATA, profileName) == 906);
static_assert(offsetof(MAIN_PRIVATE_DATA, jobNameOverwrite) == 938);
static_assert(offsetof(MAIN_PRIVATE_DATA, trapping) == 940);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword944) == 944);
static_assert(offsetof(MAIN_PRIVATE_DATA, dword948) == 948);
static_assert(offsetof(MAIN_PRIVATE_DATA, byte952) == 952);
static_assert(offsetof(MAIN_PRIVATE_DATA, universalPaperId) == 954);
static_assert(offsetof(MAIN_PRIVATE_DATA, reserved956) == 956);
static_assert(offsetof(MAIN_PRIVATE_DATA, byte996) == 996);
static_assert(offsetof(MAIN_PRIVATE_DATA, printPreview) == 997);
static_assert(offsetof(MAIN_PRIVATE_DATA, statusMonitor) == 998);
static_assert(offsetof(MAIN_PRIVATE_DATA, unlocked) == 1000);
static_assert(offsetof(MAIN_PRIVATE_DATA, duplexChosen) == 1001);
static_assert(offsetof(MAIN_PRIVATE_DATA, savedDuplexBinding) == 1002);
static_assert(offsetof(MAIN_PRIVATE_DATA, unlockProof) == 1004);


// Bits of MAIN_PRIVATE_DATA::flags.
inline constexpr DWORD MAIN_FLAG_ROTATED = 1u << 2;
inline constexpr DWORD MAIN_FLAG_FINISHING = 1u << 3;
inline constexpr DWORD MAIN_FLAG_QUALITY = 1u << 4;
inline constexpr DWORD MAIN_FLAG_SEPARATION_ROTATE = 1u << 6;
inline constexpr DWORD MAIN_FLAG_COLLATE = 1u << 7;
inline constexpr DWORD MAIN_FLAG_SEPARATION_OFFSET = 1u << 10;
inline constexpr DWORD MAIN_FLAG_BIN_OFFSET = 1u << 11;
inline constexpr DWORD MAIN_FLAG_BIN_FACEUP = 1u << 12;
inline constexpr DWORD MAIN_FLAG_JOB_BUFFERED = 1u << 16;
inline constexpr DWORD MAIN_FLAG_GUTTER_OFF = 1u << 17;
inline constexpr DWORD MAIN_FLAG_TTOPTION = 1u << 18;
inline constexpr DWORD MAIN_FLAG_PLAIN_OUTPUT_BIN = 1u << 19;
inline constexpr DWORD MAIN_FLAG_EMF_SPOOLING = 1u << 27;
inline constexpr DWORD MAIN_FLAG_POSTER = 1u << 28;

// Output-language codes kept in the setup block (offset 193), the main section (offset 676) and
// the low byte of a "PDL%d" record's flags.
inline constexpr BYTE PDL_KIND_PCLXL = 0;
inline constexpr BYTE PDL_KIND_PCL5C = 1;
inline constexpr BYTE PDL_KIND_PCL5E = 2;
inline constexpr BYTE PDL_KIND_VPDL = 3;
inline constexpr BYTE PDL_KIND_BRAXOL = 4;
inline constexpr BYTE PDL_KIND_TIFF = 5;
inline constexpr BYTE PDL_KIND_CANON = 6;
inline constexpr BYTE PDL_KIND_PDF = 7;
inline constexpr BYTE PDL_KIND_XPS = 11;
inline constexpr BYTE PDL_KIND_NONE = 11;  // FindInstalledPdl's answer when no output module fits
