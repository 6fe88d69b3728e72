/*
 * Decodes JPEG bytes with libjpeg into a 24 bpp BGR image. DecodeJpeg owns the decompressor and
 * the error block, and Decode does the steps that can fail. A libjpeg error jumps back into
 * Decode, which returns false, so cleanup happens in one place and the caller's image changes only
 * on success.
 */
#include "Jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace qv::host {
namespace {

struct ErrorManager {
  // Must stay the first member: OnError casts libjpeg's pointer to it back to the whole
  // ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Drops warnings and trace output, so data that libjpeg can recover from still decodes.
void OnMessage(j_common_ptr, int) {}

// Nothing with a destructor lives between setjmp and the end of decoding: rows land in the
// caller's image, sized before the first row is read.
bool Decode(jpeg_decompress_struct& cinfo, ErrorManager& err, const std::vector<std::uint8_t>& data, Image& img) {
  if (setjmp(err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Checked from the header alone, before any memory is sized by the dimensions.
  if (cinfo.image_width > kMaxImageSide || cinfo.image_height > kMaxImageSide) {
    std::snprintf(err.message, sizeof err.message, "image larger than %u pixels a side", kMaxImageSide);
    return false;
  }
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    std::snprintf(err.message, sizeof err.message, "CMYK JPEG data is not taken");
    return false;
  }
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  img.width = cinfo.output_width;
  img.height = cinfo.output_height;
  img.bpp = 24;
  // Rows are padded to four bytes: a width of 5 gives 15 bytes, stored as 16.
  img.stride = (img.width * 3 + 3) & ~3u;
  img.bits.assign(std::size_t(img.stride) * img.height, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = img.bits.data() + std::size_t(cinfo.output_scanline) * img.stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::vector<std::uint8_t>& data, Image& image, std::string& error) {
  if (data.empty()) {
    error = "no JPEG data";
    return false;
  }
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  Image img;
  const bool ok = Decode(cinfo, err, data, img);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    error = err.message;
    return false;
  }
  image = std::move(img);
  return true;
}

}  // namespace qv::host
