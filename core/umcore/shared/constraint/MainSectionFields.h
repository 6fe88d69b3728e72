// Where the job settings that the constraint rules read and write lie in the main private
// section (offsets from the start of the section, its 16-byte header included), and unaligned
// accessors for them. The section is the one of id 1 in the DEVMODE's private chain.
#pragma once

#include <cstddef>
#include <cstring>

#include "main_private_data.h"
#include "platform/types.h"

namespace qv::constraint {

namespace field {
// Taking these from the struct with offsetof leaves one definition of the layout, while Get and
// Put work on a raw byte buffer that need not be aligned for MAIN_PRIVATE_DATA.
inline constexpr size_t JobFlags = offsetof(MAIN_PRIVATE_DATA, flags);
inline constexpr size_t DuplexFlags = offsetof(MAIN_PRIVATE_DATA, duplexFlags);
// Lies two bytes after DuplexFlags, so both need 16-bit access; a four-byte write at DuplexFlags
// (64 to 67) would overwrite this field.
inline constexpr size_t DuplexMode = offsetof(MAIN_PRIVATE_DATA, duplexBinding);
inline constexpr size_t BookletFlags = offsetof(MAIN_PRIVATE_DATA, bookletFlags);
inline constexpr size_t InsertFlags = offsetof(MAIN_PRIVATE_DATA, deviceInsertPages);
inline constexpr size_t FinishingOff = offsetof(MAIN_PRIVATE_DATA, dword108);
inline constexpr size_t CoverFlags = offsetof(MAIN_PRIVATE_DATA, coverFlags);
inline constexpr size_t CoverOptions = offsetof(MAIN_PRIVATE_DATA, coverOptions);
inline constexpr size_t PageInsertFlags = offsetof(MAIN_PRIVATE_DATA, pageInsertFlags);
inline constexpr size_t OhpInsertFlags = offsetof(MAIN_PRIVATE_DATA, transparencyFlags);
inline constexpr size_t JobNameFlags = offsetof(MAIN_PRIVATE_DATA, jobNameFlags);
inline constexpr size_t JobStorageMode = offsetof(MAIN_PRIVATE_DATA, jobStorage);
inline constexpr size_t JobStorageFlags = offsetof(MAIN_PRIVATE_DATA, jobOptions);
inline constexpr size_t CustomWidth = offsetof(MAIN_PRIVATE_DATA, paperCustomWidth);
inline constexpr size_t CustomLength = offsetof(MAIN_PRIVATE_DATA, paperCustomLength);
inline constexpr size_t CustomUnit = offsetof(MAIN_PRIVATE_DATA, paperFlags);
inline constexpr size_t UserWidth = offsetof(MAIN_PRIVATE_DATA, customWidth);
inline constexpr size_t UserLength = offsetof(MAIN_PRIVATE_DATA, customLength);
// Both size groups share one shape: length 4 bytes after the width and unit 12 bytes after it
// (272, 276, 284 and 320, 324, 332).
inline constexpr size_t UserUnit = offsetof(MAIN_PRIVATE_DATA, customUnit);
inline constexpr size_t MediaSourceIndex = offsetof(MAIN_PRIVATE_DATA, sourceIndex);
inline constexpr size_t MediaTypeIndex = offsetof(MAIN_PRIVATE_DATA, mediaTypeIndex);
inline constexpr size_t PageSizeIndex = offsetof(MAIN_PRIVATE_DATA, paperIndex);
inline constexpr size_t PaperSizeIndex = offsetof(MAIN_PRIVATE_DATA, printSizeIndex);
inline constexpr size_t SizeFlags = offsetof(MAIN_PRIVATE_DATA, scaleInfo);
inline constexpr size_t Zoom = offsetof(MAIN_PRIVATE_DATA, layoutScaling);
inline constexpr size_t MailboxFlags = offsetof(MAIN_PRIVATE_DATA, mailbox);
// The fields from 402 to 408 follow each other at two-byte steps, so a DWORD written here would
// also replace ResolutionValue.
inline constexpr size_t OutputBinIndex = offsetof(MAIN_PRIVATE_DATA, outputBinIndex);
inline constexpr size_t ResolutionValue = offsetof(MAIN_PRIVATE_DATA, resolutionIndex);
inline constexpr size_t ColorMode = offsetof(MAIN_PRIVATE_DATA, colorMode);
inline constexpr size_t ImageFlags = offsetof(MAIN_PRIVATE_DATA, colorCorrection);
inline constexpr size_t ImageMode = offsetof(MAIN_PRIVATE_DATA, word416);
inline constexpr size_t ImageFlags2 = offsetof(MAIN_PRIVATE_DATA, colorAdjustOptions);
inline constexpr size_t ImageMode2 = offsetof(MAIN_PRIVATE_DATA, word424);
inline constexpr size_t ColorModeFlags = offsetof(MAIN_PRIVATE_DATA, colorModeFlags);
inline constexpr size_t StapleFlags = offsetof(MAIN_PRIVATE_DATA, staple);
inline constexpr size_t PunchFlags = offsetof(MAIN_PRIVATE_DATA, punch);
// The second value lies at 488. 486 is not a multiple of four, so reading both as one DWORD is an
// unaligned read.
inline constexpr size_t GrayLevels = offsetof(MAIN_PRIVATE_DATA, grayscaleAdjust1);  // two u16
inline constexpr size_t NupPages = offsetof(MAIN_PRIVATE_DATA, pagesPerSheet);
inline constexpr size_t NupFlags = offsetof(MAIN_PRIVATE_DATA, layoutFlags);
inline constexpr size_t NupOrder = offsetof(MAIN_PRIVATE_DATA, layoutOrder);
inline constexpr size_t ScaleFactor = offsetof(MAIN_PRIVATE_DATA, scaleFactor);
inline constexpr size_t CenterOffsetX = offsetof(MAIN_PRIVATE_DATA, offsetX);
inline constexpr size_t CenterOffsetY = offsetof(MAIN_PRIVATE_DATA, offsetY);
inline constexpr size_t ResolutionCode = offsetof(MAIN_PRIVATE_DATA, qualityIndex);
inline constexpr size_t ResolutionFine = offsetof(MAIN_PRIVATE_DATA, qualityFlags);
inline constexpr size_t Resolution = offsetof(MAIN_PRIVATE_DATA, xResolution);
// Names the struct's yResolution, so a value stored through this offset is what code using the
// struct sees in that member.
inline constexpr size_t CustomResolution = offsetof(MAIN_PRIVATE_DATA, yResolution);
inline constexpr size_t QualityMode = offsetof(MAIN_PRIVATE_DATA, defaultResolutionSelector);
inline constexpr size_t QualityLanguage = offsetof(MAIN_PRIVATE_DATA, dword544);
inline constexpr size_t CustomFine = offsetof(MAIN_PRIVATE_DATA, byte548);
// Bytes 548 and 549 are separate fields; access them with a one-byte type, since a WORD written to
// CustomFine would take this one with it.
inline constexpr size_t CustomSubMode = offsetof(MAIN_PRIVATE_DATA, byte549);
inline constexpr size_t CustomSubValue = offsetof(MAIN_PRIVATE_DATA, printModeByte);
inline constexpr size_t ColorAdjustFlags = offsetof(MAIN_PRIVATE_DATA, colorAdjustment);
inline constexpr size_t ColorAdjustMode = offsetof(MAIN_PRIVATE_DATA, dword556);
inline constexpr size_t ColorAdjustPreset = offsetof(MAIN_PRIVATE_DATA, colorAdjustParams);
// Starts at element 1, because element 0 of the same array is ColorAdjustPreset. The 48 bytes of
// values fill 564 to 611 and end right before ColorAdjustOn.
inline constexpr size_t ColorAdjustValues = offsetof(MAIN_PRIVATE_DATA, colorAdjustParams[1]);  // 12 x f32
inline constexpr size_t ColorAdjustOn = offsetof(MAIN_PRIVATE_DATA, colorAdjustSelection);
inline constexpr size_t HalftoneFlags = offsetof(MAIN_PRIVATE_DATA, word616);
inline constexpr size_t ScreenValues = offsetof(MAIN_PRIVATE_DATA, dword620);  // 7 x u32
inline constexpr size_t LanguageKind = offsetof(MAIN_PRIVATE_DATA, pdlCode);
inline constexpr size_t ColorReproduction = offsetof(MAIN_PRIVATE_DATA, colorReproduction);
inline constexpr size_t GutterA = offsetof(MAIN_PRIVATE_DATA, leftGutter);
inline constexpr size_t GutterB = offsetof(MAIN_PRIVATE_DATA, topGutter);
inline constexpr size_t JobNameOptions = offsetof(MAIN_PRIVATE_DATA, jobNameAppFlags);
inline constexpr size_t EdgeFlags = offsetof(MAIN_PRIVATE_DATA, finishingEdge);
inline constexpr size_t Unlocked = offsetof(MAIN_PRIVATE_DATA, unlocked);
// An access stays inside the section only if offset + sizeof(T) <= End. The accessors below do not
// check this, so the caller has to know that the section is complete.
inline constexpr size_t End = sizeof(MAIN_PRIVATE_DATA);  // the section's size
// The offsets that stored sections carry: the struct may not move them.
static_assert(JobFlags == 16);
// A member inserted or widened ahead of one of these fields stops the build here, where otherwise
// settings already stored would be read from the wrong bytes.
static_assert(DuplexFlags == 64);
static_assert(DuplexMode == 66);
static_assert(BookletFlags == 68);
static_assert(InsertFlags == 88);
static_assert(FinishingOff == 108);
static_assert(CoverFlags == 116);
static_assert(CoverOptions == 124);
static_assert(PageInsertFlags == 128);
static_assert(OhpInsertFlags == 148);
static_assert(JobNameFlags == 156);
static_assert(JobStorageMode == 240);
static_assert(JobStorageFlags == 252);
static_assert(CustomWidth == 272);
static_assert(CustomLength == 276);
static_assert(CustomUnit == 284);
static_assert(UserWidth == 320);
static_assert(UserLength == 324);
static_assert(UserUnit == 332);
static_assert(MediaSourceIndex == 368);
static_assert(MediaTypeIndex == 370);
static_assert(PageSizeIndex == 372);
static_assert(PaperSizeIndex == 376);
static_assert(SizeFlags == 380);
static_assert(Zoom == 386);
static_assert(MailboxFlags == 402);
static_assert(OutputBinIndex == 404);
static_assert(ResolutionValue == 406);
static_assert(ColorMode == 408);
static_assert(ImageFlags == 412);
static_assert(ImageMode == 416);
static_assert(ImageFlags2 == 420);
static_assert(ImageMode2 == 424);
static_assert(ColorModeFlags == 428);
static_assert(StapleFlags == 430);
static_assert(PunchFlags == 432);
static_assert(GrayLevels == 486);
static_assert(NupPages == 500);
static_assert(NupFlags == 504);
static_assert(NupOrder == 508);
static_assert(ScaleFactor == 512);
static_assert(CenterOffsetX == 516);
static_assert(CenterOffsetY == 520);
static_assert(ResolutionCode == 524);
static_assert(ResolutionFine == 528);
static_assert(Resolution == 532);
static_assert(CustomResolution == 536);
static_assert(QualityMode == 540);
static_assert(QualityLanguage == 544);
static_assert(CustomFine == 548);
static_assert(CustomSubMode == 549);
static_assert(CustomSubValue == 550);
static_assert(ColorAdjustFlags == 552);
static_assert(ColorAdjustMode == 556);
static_assert(ColorAdjustPreset == 560);
// Also pins the element size of colorAdjustParams at four bytes, as this is its element 1.
static_assert(ColorAdjustValues == 564);
static_assert(ColorAdjustOn == 612);
static_assert(HalftoneFlags == 616);
static_assert(ScreenValues == 620);
static_assert(LanguageKind == 676);
static_assert(ColorReproduction == 678);
static_assert(GutterA == 824);
static_assert(GutterB == 832);
static_assert(JobNameOptions == 898);
static_assert(EdgeFlags == 902);
static_assert(Unlocked == 1000);
// Catches growth at the tail: a member added after Unlocked moves no offset tested above but would
// change the section's size.
static_assert(sizeof(MAIN_PRIVATE_DATA) == 1008);
}  // namespace field

// Bits of JobFlags.
inline constexpr DWORD JOB_ROTATE180 = 1u << 2;
inline constexpr DWORD JOB_REVERSE = 1u << 3;
inline constexpr DWORD JOB_QUALITY_OPTION = 1u << 4;
inline constexpr DWORD JOB_SEPARATE_ROTATE = 1u << 6;
// These constants are masks for SetBits or a plain AND, while Bit takes the bit's number: this one
// is 0x80 as a mask and 7 for Bit.
inline constexpr DWORD JOB_COLLATE = 1u << 7;
inline constexpr DWORD JOB_SEPARATE_OFFSET = 1u << 10;
inline constexpr DWORD JOB_BIN_CAPABILITY1 = 1u << 11;
inline constexpr DWORD JOB_BIN_REVERSE_KIND = 1u << 12;
inline constexpr DWORD JOB_BUFFERED = 1u << 16;
inline constexpr DWORD JOB_BIT17 = 1u << 17;
inline constexpr DWORD JOB_BIT18 = 1u << 18;
inline constexpr DWORD JOB_MAIN_TRAY = 1u << 19;
// A four-bit number in bits 20 to 23, not a switch: flags of 0x00300000 hold mode 3. SetBits with
// on = true would store 15, so clear the field first and then OR in the mode shifted left by 20.
inline constexpr DWORD JOB_PRINT_MODE = 0xFu << 20;
inline constexpr DWORD JOB_POSTER = 1u << 28;

// Copies bytes instead of casting the pointer, which keeps odd offsets legal. T must be trivially
// copyable, and its size decides how many bytes are read, so it has to match the field's width.
template <typename T>
T Get(const BYTE* section, size_t offset) {
  T v;
  std::memcpy(&v, section + offset, sizeof v);
  return v;
}
// T is deduced from the value when it is not named: a bare literal 1 is an int and writes four
// bytes, spilling into the neighbour of a 16-bit field. Name T or pass a value of the field's
// type.
template <typename T>
void Put(BYTE* section, size_t offset, T v) {
  std::memcpy(section + offset, &v, sizeof v);
}
// The bit number must be below the width of T. With T = WORD and a stored 0x0082, bit 7 gives true
// and bit 6 false.
template <typename T>
bool Bit(const BYTE* section, size_t offset, unsigned bit) {
  return ((Get<T>(section, offset) >> bit) & 1u) != 0;
}
// Reads, changes and writes back the whole T, keeping the bits outside the mask. A WORD is
// promoted to int before ~, so the cast cuts the result back: 0x0085 with mask 0x0080 off becomes
// 0x0005. T follows the mask's type, and a DWORD mask therefore touches four bytes.
template <typename T>
void SetBits(BYTE* section, size_t offset, T mask, bool on) {
  const T v = Get<T>(section, offset);
  Put<T>(section, offset, static_cast<T>(on ? (v | mask) : (v & ~mask)));
}

}  // namespace qv::constraint
