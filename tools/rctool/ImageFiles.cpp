/*
 * Converts bitmaps and icons between their file form and the form kept as resources, and checks
 * PNG files by decoding them in full. The bitmap functions remove or add the file header in front
 * of a DIB, and the icon functions exchange file offsets for resource ids. For PNG, CheckPng sets
 * up libpng and Decode drives it, while the callbacks share one PngReading that holds the read
 * position and the error text.
 */
#include "ImageFiles.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace rctool {
namespace {

// An ICO file starts with the header of a group directory (ICONDIR), then one entry per image
// with the image's offset in the file.
using ICONDIR = GRPICONDIR;
#pragma pack(push, 2)
// Entries are copied to and from the file whole, so the fields must match its bytes exactly.
struct ICONDIRENTRY {
  BYTE bWidth;
  BYTE bHeight;
  BYTE bColorCount;
  BYTE bReserved;
  WORD wPlanes;
  WORD wBitCount;
  DWORD dwBytesInRes;
  DWORD dwImageOffset;
};
#pragma pack(pop)
static_assert(sizeof(ICONDIRENTRY) == 16);

bool Fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

template <typename T>
void Append(std::vector<BYTE>& out, const T& v) {
  const auto* p = reinterpret_cast<const BYTE*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

}  // namespace

bool DibFromBmpFile(std::span<const BYTE> file, std::vector<BYTE>& dib, std::string* why) {
  BITMAPFILEHEADER fh;
  if (file.size() < sizeof fh) return Fail(why, "shorter than a BMP file header");
  std::memcpy(&fh, file.data(), sizeof fh);
  if (fh.bfType != 0x4D42) return Fail(why, "not a BMP file (no \"BM\")");
  // The pixels start at bfOffBits, which may leave a gap after the colour table: a DIB with
  // its pixels right after the table is all the resource keeps.
  const std::span<const BYTE> rest = file.subspan(sizeof fh);
  qv::platform::PackedDibLayout layout;
  if (!qv::platform::CheckPackedDib(rest, layout, why)) return false;
  // bfOffBits counts from the start of the file, bitsOffset from the start of the DIB. With a
  // bitsOffset of 1064 and the 14-byte file header, the pixels may start at 1078 or later.
  if (fh.bfOffBits < sizeof fh + layout.bitsOffset) return Fail(why, "the pixels start inside the header or colour table");
  if (fh.bfOffBits > file.size() || file.size() - fh.bfOffBits < layout.bitsSize)
    return Fail(why, "the pixels run past the end of the file");
  dib.assign(rest.begin(), rest.begin() + layout.bitsOffset);
  dib.insert(dib.end(), file.begin() + fh.bfOffBits, file.begin() + fh.bfOffBits + layout.bitsSize);
  // The first check saw the file with whatever gap it had; this one covers the joined bytes and
  // refreshes the layout.
  return qv::platform::CheckPackedDib(dib, layout, why);
}

// Needs a dib that CheckPackedDib accepts, because bfOffBits comes from the layout it fills in.
std::vector<BYTE> BmpFileFromDib(std::span<const BYTE> dib) {
  qv::platform::PackedDibLayout layout;
  qv::platform::CheckPackedDib(dib, layout, nullptr);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfSize = static_cast<DWORD>(sizeof fh + dib.size());
  fh.bfOffBits = static_cast<DWORD>(sizeof fh + layout.bitsOffset);
  std::vector<BYTE> out;
  Append(out, fh);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// The group is filled while the loop runs, so after a failure it may hold the images before the
// faulty one. Use it only when the result is true.
bool IconGroupFromIcoFile(std::span<const BYTE> file, WORD firstId, IconGroup& group, std::string* why) {
  group = IconGroup{};
  ICONDIR dir;
  if (file.size() < sizeof dir) return Fail(why, "shorter than an ICO file header");
  std::memcpy(&dir, file.data(), sizeof dir);
  if (dir.idReserved != 0 || dir.idType != 1) return Fail(why, "not an ICO file");
  if (dir.idCount == 0) return Fail(why, "the ICO file holds no image");
  // Counts the entries that fit behind the header: a 38-byte file has 32 bytes left, room for two.
  if ((file.size() - sizeof dir) / sizeof(ICONDIRENTRY) < dir.idCount) return Fail(why, "the ICO directory runs past the file");
  GRPICONDIR out{0, 1, dir.idCount};
  Append(group.directory, out);
  for (WORD i = 0; i < dir.idCount; ++i) {
    ICONDIRENTRY e;
    std::memcpy(&e, file.data() + sizeof dir + i * sizeof e, sizeof e);
    if (e.dwImageOffset > file.size() || e.dwBytesInRes > file.size() - e.dwImageOffset)
      return Fail(why, "image " + std::to_string(i) + " lies outside the file");
    const std::span<const BYTE> image = file.subspan(e.dwImageOffset, e.dwBytesInRes);
    qv::platform::PackedDibLayout layout;
    std::string reason;
    if (!qv::platform::CheckIconImage(image, layout, &reason)) return Fail(why, "image " + std::to_string(i) + ": " + reason);
    // Some writers leave planes and depth 0 in the file: the image's own header tells them.
    GRPICONDIRENTRY g{e.bWidth, e.bHeight, e.bColorCount, 0, e.wPlanes ? e.wPlanes : WORD{1},
                      e.wBitCount ? e.wBitCount : layout.bitCount, e.dwBytesInRes, static_cast<WORD>(firstId + i)};
    // Ids follow the directory order: with firstId 10, three images get 10, 11 and 12.
    Append(group.directory, g);
    group.images.emplace_back(image.begin(), image.end());
  }
  return true;
}

// Image i belongs to entry i, so both lists must have the same length and order. The size written
// is the image's own, not the one in the entry.
std::vector<BYTE> IcoFileFromGroup(const std::vector<GRPICONDIRENTRY>& entries,
                                   const std::vector<std::span<const BYTE>>& images) {
  std::vector<BYTE> out;
  Append(out, ICONDIR{0, 1, static_cast<WORD>(entries.size())});
  // The first image starts behind the whole directory: with two entries at 6 + 32 = 38, and after
  // an image of 100 bytes the second is at 138.
  DWORD offset = static_cast<DWORD>(sizeof(ICONDIR) + entries.size() * sizeof(ICONDIRENTRY));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const GRPICONDIRENTRY& g = entries[i];
    Append(out, ICONDIRENTRY{g.bWidth, g.bHeight, g.bColorCount, 0, g.wPlanes, g.wBitCount,
                             static_cast<DWORD>(images[i].size()), offset});
    offset += static_cast<DWORD>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

namespace {

struct PngReading {
  std::span<const BYTE> file;
  std::size_t at = 0;
  std::string error;
};

// libpng requires that this does not return. The message is stored first, in an object CheckPng
// owns, so it outlasts the jump.
void PngError(png_structp png, png_const_charp message) {
  static_cast<PngReading*>(png_get_error_ptr(png))->error = message ? message : "damaged PNG data";
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngReading*>(png_get_io_ptr(png));
  // at never exceeds the size, so the subtraction cannot wrap, and png_error does not come back to
  // the copy.
  if (r->file.size() - r->at < n) png_error(png, "the PNG data ends early");
  std::memcpy(out, r->file.data() + r->at, n);
  r->at += n;
}

// Nothing with a destructor lives between setjmp and the end of decoding.
bool Decode(png_structp png, png_infop info, DWORD& width, DWORD& height, std::vector<BYTE>& row) {
  // A later libpng error returns here with 1. The row buffer belongs to the caller, so it is still
  // released after the jump.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, png_get_error_ptr(png), PngRead);
  // A bad CRC fails every chunk, the ancillary ones included.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // One row is enough, as each overwrites the last: only whether the data decodes matters, not the
  // pixels.
  row.resize(png_get_rowbytes(png, info));
  for (int p = 0; p < passes; ++p)
    for (DWORD y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
  // Reads on through the closing chunk, so that CheckPng can compare the position with the file's
  // size.
  png_read_end(png, info);
  return true;
}

}  // namespace

bool CheckPng(std::span<const BYTE> file, DWORD& width, DWORD& height, std::string* why) {
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return Fail(why, "not a PNG file");
  if (!qv::platform::PngChunksFit(file)) return Fail(why, "a chunk of the PNG runs past the file's end");
  PngReading reading{file, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, PngError, PngWarning);
  if (!png) return Fail(why, "no memory for the PNG reader");
  png_infop info = png_create_info_struct(png);
  std::vector<BYTE> row;
  // Without info Decode is skipped and the error stays empty, which selects the "no memory" text
  // below.
  const bool ok = info && Decode(png, info, width, height, row);
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) return Fail(why, "the PNG does not decode: " + (reading.error.empty() ? std::string("no memory") : reading.error));
  if (reading.at != file.size()) return Fail(why, "bytes after the PNG's end");
  return true;
}

}  // namespace rctool
