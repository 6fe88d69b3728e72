// Where the job settings that the constraint rules read and write lie in the main private
// section (offsets from the start of the section, its 16-byte header included), and unaligned
// accessors for them. The section is the one of id 1 in the DEVMODE's private chain.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/types.h"

namespace qv::constraint {

namespace field {
inline constexpr size_t JobFlags = 16;
inline constexpr size_t DuplexFlags = 64;
inline constexpr size_t DuplexMode = 66;
inline constexpr size_t BookletFlags = 68;
inline constexpr size_t InsertFlags = 88;
inline constexpr size_t FinishingOff = 108;
inline constexpr size_t CoverFlags = 116;
inline constexpr size_t CoverOptions = 124;
inline constexpr size_t PageInsertFlags = 128;
inline constexpr size_t OhpInsertFlags = 148;
inline constexpr size_t JobNameFlags = 156;
inline constexpr size_t JobStorageMode = 240;
inline constexpr size_t JobStorageFlags = 252;
inline constexpr size_t CustomWidth = 272;
inline constexpr size_t CustomLength = 276;
inline constexpr size_t CustomUnit = 284;
inline constexpr size_t UserWidth = 320;
inline constexpr size_t UserLength = 324;
inline constexpr size_t UserUnit = 332;
inline constexpr size_t MediaSourceIndex = 368;
inline constexpr size_t MediaTypeIndex = 370;
inline constexpr size_t PageSizeIndex = 372;
inline constexpr size_t PaperSizeIndex = 376;
inline constexpr size_t SizeFlags = 380;
inline constexpr size_t Zoom = 386;
inline constexpr size_t MailboxFlags = 402;
inline constexpr size_t OutputBinIndex = 404;
inline constexpr size_t ResolutionValue = 406;
inline constexpr size_t ColorMode = 408;
inline constexpr size_t ImageFlags = 412;
inline constexpr size_t ImageMode = 416;
inline constexpr size_t ImageFlags2 = 420;
inline constexpr size_t ImageMode2 = 424;
inline constexpr size_t ColorModeFlags = 428;
inline constexpr size_t StapleFlags = 430;
inline constexpr size_t PunchFlags = 432;
inline constexpr size_t GrayLevels = 486;  // two u16
inline constexpr size_t NupPages = 500;
inline constexpr size_t NupFlags = 504;
inline constexpr size_t NupOrder = 508;
inline constexpr size_t ScaleFactor = 512;
inline constexpr size_t CenterOffsetX = 516;
inline constexpr size_t CenterOffsetY = 520;
inline constexpr size_t ResolutionCode = 524;
inline constexpr size_t ResolutionFine = 528;
inline constexpr size_t Resolution = 532;
inline constexpr size_t CustomResolution = 536;
inline constexpr size_t QualityMode = 540;
inline constexpr size_t QualityLanguage = 544;
inline constexpr size_t CustomFine = 548;
inline constexpr size_t CustomSubMode = 549;
inline constexpr size_t CustomSubValue = 550;
inline constexpr size_t ColorAdjustFlags = 552;
inline constexpr size_t ColorAdjustMode = 556;
inline constexpr size_t ColorAdjustPreset = 560;
inline constexpr size_t ColorAdjustValues = 564;  // 12 x f32
inline constexpr size_t ColorAdjustOn = 612;
inline constexpr size_t HalftoneFlags = 616;
inline constexpr size_t ScreenValues = 620;  // 7 x u32
inline constexpr size_t LanguageKind = 676;
inline constexpr size_t ColorReproduction = 678;
inline constexpr size_t GutterA = 824;
inline constexpr size_t GutterB = 832;
inline constexpr size_t JobNameOptions = 898;
inline constexpr size_t EdgeFlags = 902;
inline constexpr size_t Unlocked = 1000;
inline constexpr size_t End = 1008;  // the section's size
}  // namespace field

// Bits of JobFlags.
inline constexpr DWORD JOB_ROTATE180 = 1u << 2;
inline constexpr DWORD JOB_REVERSE = 1u << 3;
inline constexpr DWORD JOB_QUALITY_OPTION = 1u << 4;
inline constexpr DWORD JOB_SEPARATE_ROTATE = 1u << 6;
inline constexpr DWORD JOB_COLLATE = 1u << 7;
inline constexpr DWORD JOB_SEPARATE_OFFSET = 1u << 10;
inline constexpr DWORD JOB_BIN_CAPABILITY1 = 1u << 11;
inline constexpr DWORD JOB_BIN_REVERSE_KIND = 1u << 12;
inline constexpr DWORD JOB_BUFFERED = 1u << 16;
inline constexpr DWORD JOB_BIT17 = 1u << 17;
inline constexpr DWORD JOB_BIT18 = 1u << 18;
inline constexpr DWORD JOB_MAIN_TRAY = 1u << 19;
inline constexpr DWORD JOB_PRINT_MODE = 0xFu << 20;
inline constexpr DWORD JOB_POSTER = 1u << 28;

template <typename T>
T Get(const BYTE* section, size_t offset) {
  T v;
  std::memcpy(&v, section + offset, sizeof v);
  return v;
}
template <typename T>
void Put(BYTE* section, size_t offset, T v) {
  std::memcpy(section + offset, &v, sizeof v);
}
template <typename T>
bool Bit(const BYTE* section, size_t offset, unsigned bit) {
  return ((Get<T>(section, offset) >> bit) & 1u) != 0;
}
template <typename T>
void SetBits(BYTE* section, size_t offset, T mask, bool on) {
  const T v = Get<T>(section, offset);
  Put<T>(section, offset, static_cast<T>(on ? (v | mask) : (v & ~mask)));
}

}  // namespace qv::constraint
