// Record layouts of the compiled model data file (MDX). Every record starts with the 12-byte
// MODEL_RECORD_HEADER; records lie back to back, little-endian and unaligned, so every layout
// is packed and read in place through pointers into the file image.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/types.h"

#include "model_record.h"

// Size of the file header (two FILETIMEs) and of the optional language-level line before it.
inline constexpr DWORD MDX_HEADER_SIZE = MODEL_FILE_HEADER_SIZE;
inline constexpr DWORD MDX_LANGUAGE_LEVEL_SIZE = MODEL_LANGUAGE_LINE_SIZE;

// Record fields lie unaligned in the file image: they are read and written by copy.
template <typename T>
T MdGet(const BYTE* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void MdPut(BYTE* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

#pragma pack(push, 1)

// BASE_FEATURES: 438 bytes, then one WORD per output language (wPdlCount of them).
struct MD_BASE {
  MODEL_RECORD_HEADER hdr;
  WORD ModelNameID;
  WORD DefNameID;
  WORD ModelVersion;
  SHORT DefPrinterSetup;
  SHORT DefEntryCode;
  SHORT DefMediaSize;
  SHORT DefMediaType;
  SHORT DefMediaSource;
  SHORT DefOutputBin;
  SHORT DefResolution;
  SHORT ResQualityHigh;
  SHORT ResQualityMedium;
  SHORT ResQualityLow;
  SHORT ResQualityDraft;
  SHORT ResQuality1200Fine;
  SHORT ResQuality1200Fast;
  SHORT ResQuality600;
  SHORT ResQuality300;
  WORD RefResolution[2];
  WORD MinRAMMemory;
  // ChromaRed..ChromaAlignWhite (3 each), GammaRed/Green/Blue, then the six cross terms;
  // fixed point, value x 10000.
  LONG ColorValues[30];
  WORD wPdlCount;
  WORD MaxCopy;
  WORD PCLXLVersion;
  DWORD SizeConstraint;
  WORD QWStapleType;
  WORD MaxPageInsert;
  WORD MaxRamSizeDeduct;
  DWORD dwFlags[9];  // the switch words at 190..222; bit meanings in ModelBaseFeatures.h
  WORD MaxSheetBooklet;
  WORD PrinterSpeed;
  WORD MinCustomDuplexMmX;
  WORD MinCustomDuplexMmY;
  WORD MaxCustomDuplexMmX;
  WORD MaxCustomDuplexMmY;
  WORD FileFormat;  // no key; 0 in the older format, MODEL_FILE_FORMAT_CHECKED when sealed
  WORD wUnused240[3];
  WORD RDHDDefault;
  WORD NumJobAccount;
  WORD ExtGroupIDValue;
  WORD CustomDevOption;
  WORD RAMDefaultSize;
  WORD DefaultPDLID;
  WORD ExtUserLogin;
  WORD SpoolerVerMajor;
  WORD SpoolerVerMinor;
  WORD SWMKBaseDensity;
  WORD SWMKShadingMethod;
  WORD SWMKTextContrast;
  WORD EnableRCSizeLower;
  WORD EnableRCSizeUpper;
  WORD HelpIDGroup;
  WORD IDTrkThresholdVal;
  WORD Select3DColor;
  WORD DefaultTrappingValue;
  WORD SupportStatusMonitor;
  WORD SWMKBaseDensityCyan;
  WORD SWMKBaseDensityMagenta;
  WORD JobNameSize;
  WORD FAXCapability;
  WORD ColorTableDL;
  WORD PDFVersion;
  WORD LeanToneLevel;
  WORD MaxUserName;
  WORD MaxSheetFold;
  WORD ExtDummy[68];  // ExtDummy032..ExtDummy099
  // WORD PdlIds[wPdlCount] follows.
};
static_assert(sizeof(MD_BASE) == 438);
static_assert(offsetof(MD_BASE, ModelNameID) == 12);
static_assert(offsetof(MD_BASE, RefResolution) == 48);
static_assert(offsetof(MD_BASE, MinRAMMemory) == 52);
static_assert(offsetof(MD_BASE, ColorValues) == 54);
static_assert(offsetof(MD_BASE, wPdlCount) == 174);
static_assert(offsetof(MD_BASE, SizeConstraint) == 180);
static_assert(offsetof(MD_BASE, MaxRamSizeDeduct) == 188);
static_assert(offsetof(MD_BASE, dwFlags) == 190);
static_assert(offsetof(MD_BASE, MaxSheetBooklet) == 226);
static_assert(offsetof(MD_BASE, FileFormat) == MODEL_BASE_FILE_FORMAT_OFFSET);
static_assert(offsetof(MD_BASE, RDHDDefault) == 246);
static_assert(offsetof(MD_BASE, ExtGroupIDValue) == 250);
static_assert(offsetof(MD_BASE, MaxSheetFold) == 300);
static_assert(offsetof(MD_BASE, ExtDummy) == 302);

inline constexpr DWORD MD_BASE_FIXED_SIZE = sizeof(MD_BASE);

struct MD_PRINTER_SET_UP {
  MODEL_RECORD_HEADER hdr;
  WORD Description;
  WORD StringID;
  WORD Path;
  DWORD Confliction;
  DWORD Requirement;
};
static_assert(sizeof(MD_PRINTER_SET_UP) == 26);
static_assert(offsetof(MD_PRINTER_SET_UP, Confliction) == 18);
static_assert(offsetof(MD_PRINTER_SET_UP, Requirement) == 22);

struct MD_MEDIA_SIZE {
  MODEL_RECORD_HEADER hdr;
  WORD StringID;
  WORD Description;
  WORD ValueID;
  DWORD BitmapID;
  WORD Attribute;
  WORD PageSize[2];        // mm x10
  WORD PageOffsetPort[2];  // mm x10
  WORD PrintablePort[2];
  WORD PageOffsetLand[2];  // mm x10
  WORD PrintableLand[2];
  BYTE Staple;
  BYTE Duplex;
  WORD Punch;
};
static_assert(sizeof(MD_MEDIA_SIZE) == 48);
static_assert(offsetof(MD_MEDIA_SIZE, BitmapID) == 18);
static_assert(offsetof(MD_MEDIA_SIZE, PageSize) == 24);
static_assert(offsetof(MD_MEDIA_SIZE, PageOffsetPort) == 28);
static_assert(offsetof(MD_MEDIA_SIZE, PrintableLand) == 40);
static_assert(offsetof(MD_MEDIA_SIZE, Staple) == 44);
static_assert(offsetof(MD_MEDIA_SIZE, Punch) == 46);

struct MD_MEDIA_TYPE {
  MODEL_RECORD_HEADER hdr;
  WORD StringID;
  WORD ValueID;
  BYTE Staple;
  BYTE Duplex;
  BYTE Punch;
  BYTE bReserved;
};
static_assert(sizeof(MD_MEDIA_TYPE) == 20);
static_assert(offsetof(MD_MEDIA_TYPE, Staple) == 16);

struct MD_MEDIA_SOURCE {
  MODEL_RECORD_HEADER hdr;
  WORD StringID;
  WORD ValueID;
  DWORD MediaSize;
  DWORD MediaType;
  DWORD MediaFeed;
  WORD MaxPageLength;  // MaxPageSize[1], mm x10
  WORD MinPageLength;  // MinPageSize[1], mm x10
  WORD MaxPageWidth;   // MaxPageSize[0], mm x10
  WORD MinPageWidth;   // MinPageSize[0], mm x10
  BYTE CustomPaper;
  BYTE CustomEnvelope;
  BYTE EnvSizeSupport;
  BYTE StdSizeSupport;
  BYTE Duplex;
  BYTE Staple;
};
static_assert(sizeof(MD_MEDIA_SOURCE) == 42);
static_assert(offsetof(MD_MEDIA_SOURCE, MediaSize) == 16);
static_assert(offsetof(MD_MEDIA_SOURCE, MaxPageLength) == 28);
static_assert(offsetof(MD_MEDIA_SOURCE, MaxPageWidth) == 32);
static_assert(offsetof(MD_MEDIA_SOURCE, CustomPaper) == 36);
static_assert(offsetof(MD_MEDIA_SOURCE, Staple) == 41);

struct MD_OUTPUT_BIN {
  MODEL_RECORD_HEADER hdr;
  WORD StringID;
  WORD ValueID;
  WORD Finisher;  // 0 none, else the position of the FINISHER record
  WORD Direction;
  BYTE Sorter;
  BYTE bReserved;
  WORD Mailbox;
};
static_assert(sizeof(MD_OUTPUT_BIN) == 24);
static_assert(offsetof(MD_OUTPUT_BIN, Sorter) == 20);
static_assert(offsetof(MD_OUTPUT_BIN, Mailbox) == 22);

struct MD_RESOLUTION {
  MODEL_RECORD_HEADER hdr;
  WORD StringID;
  WORD Resolution[2];
  SHORT DitherCOThresh;
  SHORT DitherDOThresh;
  SHORT DitherCOTransfer;
  SHORT DitherDOTransfer;
  SHORT ErrorDiffTransfer;
  BYTE ColorFormat;
  BYTE bReserved;
};
static_assert(sizeof(MD_RESOLUTION) == 30);
static_assert(offsetof(MD_RESOLUTION, DitherCOThresh) == 18);
static_assert(offsetof(MD_RESOLUTION, ColorFormat) == 28);

struct MD_ENTRY_CODE {
  MODEL_RECORD_HEADER hdr;
  DWORD Choice;
  DWORD MediaSource;
  DWORD OutputBin;  // mask of the installed OUTPUT_BIN records, bit i for the i-th
};
static_assert(sizeof(MD_ENTRY_CODE) == 24);

// STRING_TABLE and DEVICE_FONTS entries: text id and the text's offset from the record start.
struct MD_TEXT_ENTRY {
  WORD wId;
  DWORD dwOffset;
};
static_assert(sizeof(MD_TEXT_ENTRY) == 6);

struct MD_STRING_TABLE {
  MODEL_RECORD_HEADER hdr;
  WORD LangID;
  WORD wReserved;
  // MD_TEXT_ENTRY entries[], then the UTF-16 texts.
};
static_assert(sizeof(MD_STRING_TABLE) == 16);

struct MD_DEVICE_FONTS {
  MODEL_RECORD_HEADER hdr;
  WORD wReserved;
  // MD_TEXT_ENTRY entries[], then the UTF-16 file names.
};
static_assert(sizeof(MD_DEVICE_FONTS) == 14);

struct MD_BINARY_TABLE {
  MODEL_RECORD_HEADER hdr;
  DWORD SizeX;
  DWORD SizeY;
  WORD ByteSize;
  DWORD UsedEntries;
  DWORD dwDataSize;  // ByteSize x X x Y
  // data follows, rounded up to a multiple of 4
};
static_assert(sizeof(MD_BINARY_TABLE) == 30);
static_assert(offsetof(MD_BINARY_TABLE, ByteSize) == 20);
static_assert(offsetof(MD_BINARY_TABLE, UsedEntries) == 22);
static_assert(offsetof(MD_BINARY_TABLE, dwDataSize) == 26);

// Bit 31 of a PDL_COMMAND value word: the low 31 bits are a text offset from the record start.
inline constexpr DWORD MD_PDL_COMMAND_TEXT = 0x80000000u;

struct MD_PDL_COMMAND_ENTRY {
  DWORD dwCommand;
  DWORD dwValue;
};
static_assert(sizeof(MD_PDL_COMMAND_ENTRY) == 8);

struct MD_PDL_COMMAND {
  MODEL_RECORD_HEADER hdr;
  WORD PdlID;
  WORD TypeID;
  WORD wCount;
  // MD_PDL_COMMAND_ENTRY entries[wCount], then single-byte texts.
};
static_assert(sizeof(MD_PDL_COMMAND) == 18);

// COMMAND_ORDER, MEM_SIZE and MAX_RAM_SIZE: a count, then that many WORDs.
struct MD_WORD_LIST {
  MODEL_RECORD_HEADER hdr;
  WORD wCount;
};
static_assert(sizeof(MD_WORD_LIST) == 14);

struct MD_FINISHER {
  MODEL_RECORD_HEADER hdr;
  BYTE Sort;
  BYTE Staple;
  BYTE Collate;
  BYTE BulkMailbox;
  WORD Punch;
  BYTE Offset;
  BYTE BookletStitch;
  WORD Direction;
  DWORD MediaSize_FD;
  DWORD MediaSize_FU;
  BYTE StapleCount;
  BYTE bReserved;
  WORD MAXStapleA;
  WORD MAXStapleB;
};
static_assert(sizeof(MD_FINISHER) == 36);
static_assert(offsetof(MD_FINISHER, Punch) == 16);
static_assert(offsetof(MD_FINISHER, Direction) == 20);
static_assert(offsetof(MD_FINISHER, MediaSize_FD) == 22);
static_assert(offsetof(MD_FINISHER, StapleCount) == 30);
static_assert(offsetof(MD_FINISHER, MAXStapleA) == 32);

struct MD_MAILBOX {
  MODEL_RECORD_HEADER hdr;
  WORD StringID;
  WORD ValueID;
};
static_assert(sizeof(MD_MAILBOX) == 16);

struct MD_AUTO_SCALE_ENTRY {
  DWORD ScaleIndex;
  WORD ScaleValue;
  WORD ScaleID;
};
static_assert(sizeof(MD_AUTO_SCALE_ENTRY) == 8);

struct MD_AUTO_SCALE {
  MODEL_RECORD_HEADER hdr;
  WORD PaperIndex;
  MD_AUTO_SCALE_ENTRY Scale[7];
};
static_assert(sizeof(MD_AUTO_SCALE) == 70);
static_assert(offsetof(MD_AUTO_SCALE, Scale) == 14);

struct MD_DEFAULT_RESOLUTION {
  MODEL_RECORD_HEADER hdr;
  WORD PDLID;
  WORD NumRes;
  WORD RangeRes[8];
  WORD MaskPrintQua;
  WORD MaskRes;
  WORD DefPrintQua;
  WORD DefResHighQua;
  WORD DefResProof;
  WORD DefResDraft;
  WORD DefResCustom;
};
static_assert(sizeof(MD_DEFAULT_RESOLUTION) == 46);
static_assert(offsetof(MD_DEFAULT_RESOLUTION, RangeRes) == 16);
static_assert(offsetof(MD_DEFAULT_RESOLUTION, MaskPrintQua) == 32);
static_assert(offsetof(MD_DEFAULT_RESOLUTION, DefResCustom) == 44);

struct MD_HELP_FILE {
  MODEL_RECORD_HEADER hdr;
  WCHAR FileName[32];
  WORD LanguageID;
};
static_assert(sizeof(MD_HELP_FILE) == 78);
static_assert(offsetof(MD_HELP_FILE, LanguageID) == 76);

// Written only by the conversion of the universal driver's model files.
struct MD_PDL_MEDIA_SIZE {
  MODEL_RECORD_HEADER hdr;
  WORD PdlCode;
  WORD ValueID;
  WORD PageOffsetPort[2];
  WORD PrintablePort[2];
  WORD PageOffsetLand[2];
  WORD PrintableLand[2];
};
static_assert(sizeof(MD_PDL_MEDIA_SIZE) == 32);

#pragma pack(pop)

// The smallest size a record of the type can have, 0 for types that are never written.
DWORD ModelRecordMinSize(SHORT type);

// The record type's name as the description text writes it ("MEDIA_SIZE"), or null.
const char* ModelRecordTypeName(SHORT type);
