// Checks of the picture formats resources hold: packed DIBs, icon images, icon groups and PNGs.
#include <cstring>
#include <string>

#include "platform/resource_formats.h"

namespace qv::platform {
namespace {

constexpr LONG kMaxSide = 16384;

bool Fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

std::uint64_t Stride(LONG width, WORD bitCount) { return (std::uint64_t(width) * bitCount + 31) / 32 * 4; }

// The header and colour table; layout.height is the header's height as a positive number.
bool CheckHeader(std::span<const BYTE> dib, PackedDibLayout& layout, std::string* why) {
  DWORD headerSize = 0;
  if (dib.size() < sizeof headerSize) return Fail(why, "the DIB is shorter than its header");
  std::memcpy(&headerSize, dib.data(), sizeof headerSize);
  if (headerSize == 12) return Fail(why, "the DIB has an OS/2 core header, which is not supported");
  if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    return Fail(why, "the DIB header is " + std::to_string(headerSize) + " bytes, not a known header size");
  if (dib.size() < headerSize) return Fail(why, "the DIB is shorter than its header");
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  if (h.biWidth <= 0 || h.biWidth > kMaxSide) return Fail(why, "the DIB is " + std::to_string(h.biWidth) + " pixels wide");
  if (h.biHeight == 0 || h.biHeight < -kMaxSide || h.biHeight > 2 * kMaxSide)
    return Fail(why, "the DIB is " + std::to_string(h.biHeight) + " pixels high");
  if (h.biPlanes != 1) return Fail(why, "the DIB has " + std::to_string(h.biPlanes) + " planes");
  const WORD bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Fail(why, "the DIB has " + std::to_string(bpp) + " bits per pixel");
  DWORD table = 0;
  if (h.biCompression == BI_BITFIELDS) {
    if (bpp != 16 && bpp != 32) return Fail(why, "BI_BITFIELDS in a DIB of " + std::to_string(bpp) + " bits per pixel");
    if (headerSize == 40) table += 12;  // later headers hold the masks themselves
  } else if (h.biCompression != BI_RGB) {
    return Fail(why, "the DIB is compressed (" + std::to_string(h.biCompression) + "), which is not supported");
  }
  if (bpp <= 8) {
    const DWORD most = 1u << bpp;
    if (h.biClrUsed > most) return Fail(why, "the DIB's colour table has " + std::to_string(h.biClrUsed) + " entries");
    table += 4 * (h.biClrUsed ? h.biClrUsed : most);
  } else {
    if (h.biClrUsed > 256) return Fail(why, "the DIB's colour table has " + std::to_string(h.biClrUsed) + " entries");
    table += 4 * h.biClrUsed;
  }
  if (dib.size() - headerSize < table) return Fail(why, "the DIB's colour table runs past its end");
  layout = PackedDibLayout{};
  layout.width = h.biWidth;
  layout.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  layout.topDown = h.biHeight < 0;
  layout.bitCount = bpp;
  layout.headerSize = headerSize;
  layout.colorTableSize = table;
  layout.bitsOffset = headerSize + table;
  return true;
}

}  // namespace

bool CheckPackedDib(std::span<const BYTE> dib, PackedDibLayout& layout, std::string* why) {
  if (!CheckHeader(dib, layout, why)) return false;
  if (layout.height > kMaxSide) return Fail(why, "the DIB is " + std::to_string(layout.height) + " pixels high");
  const std::uint64_t bits = Stride(layout.width, layout.bitCount) * std::uint64_t(layout.height);
  if (bits > dib.size() - layout.bitsOffset)
    return Fail(why, "the DIB's pixels need " + std::to_string(bits) + " bytes, it holds " +
                         std::to_string(dib.size() - layout.bitsOffset));
  layout.bitsSize = static_cast<DWORD>(bits);
  return true;
}

bool CheckIconImage(std::span<const BYTE> image, PackedDibLayout& layout, std::string* why) {
  if (image.size() >= 8 && std::memcmp(image.data(), "\x89PNG", 4) == 0)
    return Fail(why, "the icon image is PNG-compressed; icon images are DIBs here");
  if (!CheckHeader(image, layout, why)) return false;
  if (layout.topDown || layout.height % 2 != 0)
    return Fail(why, "the icon image's height does not count its colour and mask rows");
  layout.height /= 2;
  const std::uint64_t bits = Stride(layout.width, layout.bitCount) * std::uint64_t(layout.height);
  const std::uint64_t mask = Stride(layout.width, 1) * std::uint64_t(layout.height);
  if (bits + mask > image.size() - layout.bitsOffset)
    return Fail(why, "the icon image's pixels and mask need " + std::to_string(bits + mask) + " bytes, it holds " +
                         std::to_string(image.size() - layout.bitsOffset));
  layout.bitsSize = static_cast<DWORD>(bits);
  layout.maskOffset = static_cast<DWORD>(layout.bitsOffset + bits);
  layout.maskSize = static_cast<DWORD>(mask);
  return true;
}

bool CheckIconGroup(std::span<const BYTE> group, std::vector<GRPICONDIRENTRY>& entries, std::string* why) {
  entries.clear();
  GRPICONDIR dir;
  if (group.size() < sizeof dir) return Fail(why, "the icon group is shorter than its header");
  std::memcpy(&dir, group.data(), sizeof dir);
  if (dir.idReserved != 0 || dir.idType != 1) return Fail(why, "the icon group's header is not that of icons");
  if (dir.idCount == 0) return Fail(why, "the icon group holds no image");
  if ((group.size() - sizeof dir) / sizeof(GRPICONDIRENTRY) < dir.idCount)
    return Fail(why, "the icon group's " + std::to_string(dir.idCount) + " entries run past its end");
  entries.resize(dir.idCount);
  std::memcpy(entries.data(), group.data() + sizeof dir, dir.idCount * sizeof(GRPICONDIRENTRY));
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].nId == 0) {
      entries.clear();
      return Fail(why, "entry " + std::to_string(i) + " of the icon group names icon 0");
    }
  return true;
}

bool PngChunksFit(std::span<const BYTE> png) {
  std::size_t at = 8;  // past the signature
  while (png.size() >= at + 12) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (length > png.size() - at - 12) return false;
    if (std::memcmp(png.data() + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return true;
}

}  // namespace qv::platform
