// Picture files and the resources made of them: BMP files and packed DIBs, ICO files and icon
// groups, PNG files.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/resource_formats.h"

namespace rctool {

// A BMP file (BITMAPFILEHEADER, then a DIB) to the packed DIB of an RT_BITMAP resource.
bool DibFromBmpFile(std::span<const BYTE> file, std::vector<BYTE>& dib, std::string* why);
// And back: the file header in front of a checked DIB.
std::vector<BYTE> BmpFileFromDib(std::span<const BYTE> dib);

// An ICO file to the group directory and its images; the images get the numbers firstId,
// firstId + 1, ...
struct IconGroup {
  std::vector<BYTE> directory;
  std::vector<std::vector<BYTE>> images;
};
bool IconGroupFromIcoFile(std::span<const BYTE> file, WORD firstId, IconGroup& group, std::string* why);
// And back, from the directory's entries and the images they name (in entry order).
std::vector<BYTE> IcoFileFromGroup(const std::vector<GRPICONDIRENTRY>& entries,
                                   const std::vector<std::span<const BYTE>>& images);

// Decodes a PNG file whole (every chunk's CRC checked); false with libpng's reason.
bool CheckPng(std::span<const BYTE> file, DWORD& width, DWORD& height, std::string* why);

}  // namespace rctool
