// The generated document and pictures as files: PNG through libpng, JPEG through libjpeg, each
// encoded in memory and written through the platform's staged file, as every writer of the
// system makes its output.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Generator.h"
#include "platform/temp_file.h"

extern "C" {
#include <jpeglib.h>
}

namespace qv::docgen {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns false with a message without naming the target file. The samples must hold width x
// height entries (three times that for 24 bits), because the rows are read without a size check.
bool WritePng(std::FILE* f, const Picture& p, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Either pointer may still be null here, which png_destroy_write_struct accepts.
    png_destroy_write_struct(&png, &info);
    error = "libpng cannot start a picture";
    return false;
  }
  // With no error callbacks given, libpng reports a fatal error by jumping back here with a
  // nonzero value, so this stands before the first call that writes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng failed to write the picture";
    return false;
  }
  png_init_io(png, f);
  const bool rgb = p.bits == 24;
  const int type = rgb ? PNG_COLOR_TYPE_RGB : p.grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
  // libpng counts depth per channel, so a 24-bit pixel is declared as 8.
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), rgb ? 8 : p.bits, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    for (std::uint32_t c : p.palette) {
      palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
    }
    // The palette has to be set before png_write_info, which writes it out ahead of the pixel
    // rows.
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  png_write_info(png, info);
  // Samples packed as the bit depth has them, the first in the high bits.
  const int channels = rgb ? 3 : 1;
  // Rounded up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2.
  const std::size_t rowBytes = rgb ? std::size_t(p.width) * 3 : (std::size_t(p.width) * p.bits + 7) / 8;
  std::vector<png_byte> row(rowBytes);
  for (int y = 0; y < p.height; ++y) {
    // The packing below only sets bits, so those of the previous row must be cleared first.
    std::fill(row.begin(), row.end(), 0);
    // Samples take a byte each even at 1 and 4 bits, so the source advances by width, not by
    // rowBytes.
    const std::uint8_t* src = p.samples.data() + std::size_t(y) * p.width * channels;
    if (rgb || p.bits == 8) {
      std::copy(src, src + rowBytes, row.begin());
    } else {
      for (int x = 0; x < p.width; ++x) {
        const int bit = x * p.bits;
        // At 4 bits, pixel 0 shifts by 4 and pixel 1 by 0, filling one byte. At 1 bit, pixel 10
        // lands in byte 1 with a shift of 8 - 1 - 2 = 5. A sample must be below 2^bits or it would
        // spill into its neighbour.
        row[static_cast<std::size_t>(bit / 8)] |= static_cast<png_byte>(src[x] << (8 - p.bits - bit % 8));
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// pub must stay the first member: the error handler gets a pointer to it and casts that to the
// whole struct.
struct JpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

bool WriteJpeg(std::FILE* f, const Picture& p, std::string& error) {
  jpeg_compress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.pub);
  // libjpeg's own error_exit ends the process, and a replacement must not return, hence the jump.
  err.pub.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    error = "libjpeg failed to write the picture";
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(p.width);
  cinfo.image_height = static_cast<JDIMENSION>(p.height);
  cinfo.input_components = p.grey ? 1 : 3;
  cinfo.in_color_space = p.grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space and also reset the quality, so this call stands between
  // the two.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, p.quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = std::size_t(p.width) * cinfo.input_components;
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(p.samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool WriteOutput(const std::string& target, std::string_view bytes, std::string& error) {
  qv::platform::StagedFile file(target);
  // The steps stop at the first failure, so Commit is reached only after the bytes are written in
  // full.
  if (!file.Open() || !file.Write(bytes.data(), bytes.size()) || !file.UseUmaskMode() || !file.Commit()) {
    error = "cannot write " + target + ": " + file.ErrorText();
    return false;
  }
  return true;
}

bool WritePicture(const std::string& dir, const Picture& picture, std::string& error) {
  const std::string target = (std::filesystem::path(dir) / picture.name).string();
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) {
    error = "cannot write " + target + ": out of memory";
    return false;
  }
  bool ok = picture.jpeg ? WriteJpeg(memory, picture, error) : WritePng(memory, picture, error);
  // Closing comes first in the expression so that it happens even after a failed encoding; buffer
  // and size are only dependable once the stream is closed.
  ok = std::fclose(memory) == 0 && ok;
  if (!ok && error.empty()) error = "cannot write " + target + ": out of memory";
  ok = ok && WriteOutput(target, std::string_view(buffer, size), error);
  // open_memstream allocates the buffer with malloc and leaves it to the caller, on failure too.
  std::free(buffer);
  return ok;
}

}  // namespace qv::docgen
