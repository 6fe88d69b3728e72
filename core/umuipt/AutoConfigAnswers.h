// The configuration tool's answers as it leaves them under the user's key: the result record
// "ReturnVal", the input trays "IntrayVal" and the output devices "OuttrayVal". The values are
// outside input: every count is checked against the length of the value it counts, and a
// tray's name is taken within its own record.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

#pragma pack(push, 1)
struct AUTOCONFIG_RESULT {
  BYTE reserved0[16];
  BYTE duplexUnit;   // nonzero: present
  BYTE hardDisk;     // nonzero: present
  BYTE ramDiskMode;  // 3: RAM disk in use
  BYTE reserved19;
  WORD ramDiskSize;
  BYTE reserved22[2];
  DWORD memoryMB;
  BYTE reserved28[76];
  WORD inputCount;
  BYTE reserved106[2];
  DWORD inputList;  // kept by the tool's own reader; never used here
  WORD outputCount;
  BYTE reserved114[2];
  DWORD outputList;
  BYTE reserved120[132];
  DWORD colourKind;  // 1 monochrome, any other value colour
  BYTE reserved256[52];
  DWORD holePatternCount;
  DWORD holePattern1;
  DWORD holePattern2;
  BYTE bookletFolder;  // nonzero: present
  BYTE reserved321[3];
};
#pragma pack(pop)
static_assert(sizeof(AUTOCONFIG_RESULT) == 324);
static_assert(offsetof(AUTOCONFIG_RESULT, duplexUnit) == 16);
static_assert(offsetof(AUTOCONFIG_RESULT, ramDiskSize) == 20);
static_assert(offsetof(AUTOCONFIG_RESULT, memoryMB) == 24);
static_assert(offsetof(AUTOCONFIG_RESULT, inputCount) == 104);
static_assert(offsetof(AUTOCONFIG_RESULT, outputCount) == 112);
static_assert(offsetof(AUTOCONFIG_RESULT, colourKind) == 252);
static_assert(offsetof(AUTOCONFIG_RESULT, holePatternCount) == 308);
static_assert(offsetof(AUTOCONFIG_RESULT, bookletFolder) == 320);

inline constexpr size_t kInputTrayEntrySize = 176;
inline constexpr size_t kOutputTrayEntrySize = 112;
// Tray names are compared on this many characters.
inline constexpr size_t kTrayNameChars = 31;

struct AutoConfigAnswers {
  AUTOCONFIG_RESULT result{};
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

// The result record: a value of up to 324 bytes is taken as it is (the rest zero), a longer one
// by its first 324 bytes. False for an empty value.
bool ReadAutoConfigResult(std::span<const BYTE> value, AUTOCONFIG_RESULT& result, std::string& error);
// A tray list of count records of entrySize bytes; false when the value is shorter than that.
// Each name ends at its NUL or at the end of its record.
bool ReadTrayList(std::span<const BYTE> value, size_t count, size_t entrySize, std::vector<std::string>& names,
                  std::string& error);
// The three values together, as the run reads them.
bool ReadAutoConfigAnswers(std::span<const BYTE> returnVal, std::span<const BYTE> intray, std::span<const BYTE> outtray,
                           AutoConfigAnswers& answers, std::string& error);
