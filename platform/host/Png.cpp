/*
 * Decodes a PNG file through libpng into an Image whose rows are padded to 4 bytes. ReadPng owns
 * the file, the libpng structs and the buffers, while Decode does the work that can fail. A libpng
 * error passes through OnError, which keeps the message and jumps back into Decode, so ReadPng can
 * free the structs and report it.
 */
#include "Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace qv::host {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;
};

// libpng requires that this handler does not return. The message is stored before the jump, in the
// ReadState that ReadPng owns.
void OnError(png_structp png, png_const_charp msg) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  state->message = msg ? msg : "damaged PNG data";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything that must survive a longjmp lives in the caller's objects, reached by pointer;
// nothing with a destructor is created between setjmp and the end of decoding.
bool Decode(std::FILE* f, ReadState& s, Image& img, std::vector<png_bytep>& rows) {
  // After an error control comes back here with a nonzero value, and the partly filled image is
  // left for ReadPng to drop.
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_init_io(s.png, f);
  png_set_user_limits(s.png, kMaxImageSide, kMaxImageSide);
  png_read_info(s.png, s.info);
  const png_uint_32 w = png_get_image_width(s.png, s.info);
  const png_uint_32 h = png_get_image_height(s.png, s.info);
  const int depth = png_get_bit_depth(s.png, s.info);
  const int type = png_get_color_type(s.png, s.info);
  if (depth == 16) png_set_strip_16(s.png);
  if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(s.png);
  if (type == PNG_COLOR_TYPE_GRAY && depth == 1) {
    img.bpp = 1;
    img.palette = {0x000000, 0xFFFFFF};
  } else if (type == PNG_COLOR_TYPE_GRAY) {
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
    img.bpp = 8;
    for (std::uint32_t i = 0; i < 256; ++i) img.palette.push_back(i << 16 | i << 8 | i);
  } else if (type == PNG_COLOR_TYPE_PALETTE) {
    // Packed indexes are spread to one per byte without scaling, so they still match the palette.
    if (depth < 8) png_set_packing(s.png);
    img.bpp = 8;
    png_colorp pal = nullptr;
    int count = 0;
    if (png_get_PLTE(s.png, s.info, &pal, &count) == 0) png_error(s.png, "palette image without a palette");
    for (int i = 0; i < count; ++i) {
      img.palette.push_back(std::uint32_t(pal[i].red) << 16 | std::uint32_t(pal[i].green) << 8 | pal[i].blue);
    }
  } else {
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    img.bpp = 24;
  }
  // The row size is only right after this call, which applies the conversions requested above.
  png_read_update_info(s.png, s.info);
  const png_size_t rowBytes = png_get_rowbytes(s.png, s.info);
  img.width = w;
  img.height = h;
  // Rounds up to whole 32-bit words: 10 pixels at 24 bpp are 240 bits, or 30 bytes, and give a
  // stride of 32.
  img.stride = static_cast<std::uint32_t>(((std::uint64_t(w) * img.bpp + 31) / 32) * 4);
  if (rowBytes > img.stride) png_error(s.png, "unexpected row size");
  // The side limit alone is not enough: 16384 x 16384 at 8 bpp is exactly 256 MiB and passes, at
  // 24 bpp it is 768 MiB.
  if (std::uint64_t(img.stride) * h > (256u << 20)) png_error(s.png, "image larger than 256 MiB");
  img.bits.assign(std::size_t(img.stride) * h, 0);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = img.bits.data() + std::size_t(y) * img.stride;
  png_read_image(s.png, rows.data());
  png_read_end(s.png, nullptr);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, Image& image, std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  ReadState s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.png || !s.info) {
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    error = "out of memory reading " + path;
    return false;
  }
  Image img;
  std::vector<png_bytep> rows;
  const bool ok = Decode(f.get(), s, img, rows);
  png_destroy_read_struct(&s.png, &s.info, nullptr);
  if (!ok) {
    error = path + ": not a readable PNG (" + s.message + ")";
    return false;
  }
  // The caller's image is replaced only after a complete decode.
  image = std::move(img);
  return true;
}

}  // namespace qv::host
