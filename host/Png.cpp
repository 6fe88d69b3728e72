/*
 * Reads PNG files into DIB-style rows and writes BGR rows out as PNG files, both through libpng.
 * Its errors come back by longjmp: a handler stores the message in a state object, and the setjmp
 * in Decode or Encode turns the jump into false for ReadPng or WritePng to report. Reading keeps
 * 1-, 4- and 8-bit palette forms where it can and makes everything else 24-bit BGR. Writing goes
 * to a temporary file in the target's folder, which is renamed over the target only after it is
 * complete and flushed.
 */
#include "Png.h"

#include <png.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ImageFile.h"
#include "platform/temp_file.h"

namespace qv::host {
namespace {

struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;
  bool tooLarge = false;  // a sound file past the host's limits: message says which
};

// libpng requires that an error handler not return, hence the jump. The message is copied first,
// as it may not outlive the call.
void OnError(png_structp png, png_const_charp msg) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  state->message = msg ? msg : "damaged PNG data";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything that must survive a longjmp lives in the caller's objects, reached by pointer;
// nothing with a destructor is created between setjmp and the end of decoding.
bool Decode(std::FILE* f, ReadState& s, Image& img, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_init_io(s.png, f);
  // libpng's own side limit fails as "Invalid IHDR data", as if the file were damaged: it is
  // opened to what the format allows, and the host's limit is checked here.
  png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(s.png, s.info);
  const png_uint_32 w = png_get_image_width(s.png, s.info);
  const png_uint_32 h = png_get_image_height(s.png, s.info);
  // Checked straight after the header, before any memory is sized from the dimensions.
  if (w > kMaxImageSide || h > kMaxImageSide) {
    s.message = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                std::to_string(kMaxImageSide) + " pixels a side the host takes";
    s.tooLarge = true;
    return false;
  }
  const int depth = png_get_bit_depth(s.png, s.info);
  const int type = png_get_color_type(s.png, s.info);
  if (depth == 16) png_set_strip_16(s.png);
  if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(s.png);
  if (type == PNG_COLOR_TYPE_GRAY && depth == 1) {
    img.bpp = 1;
    img.palette = {0x000000, 0xFFFFFF};
  } else if (type == PNG_COLOR_TYPE_GRAY && depth == 4) {
    img.bpp = 4;
    // Spreads 16 grey levels evenly over 0 to 255: level 1 becomes 0x111111 and level 15 becomes
    // 0xFFFFFF.
    for (std::uint32_t i = 0; i < 16; ++i) img.palette.push_back(i * 0x111111);
  } else if (type == PNG_COLOR_TYPE_GRAY) {
    // Two-bit grey has no bitmap format of its own here, so it is scaled to 8 bits: sample 1 of 0
    // to 3 becomes 85. Sixteen-bit grey also lands in this branch, already cut to its high byte.
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
    img.bpp = 8;
    for (std::uint32_t i = 0; i < 256; ++i) img.palette.push_back(i << 16 | i << 8 | i);
  } else if (type == PNG_COLOR_TYPE_PALETTE) {
    // PNG packs 1- and 4-bit samples leftmost first, as DIB rows do.
    if (depth == 2) png_set_packing(s.png);
    img.bpp = depth == 1 ? 1 : depth == 4 ? 4 : 8;
    png_colorp pal = nullptr;
    int count = 0;
    if (png_get_PLTE(s.png, s.info, &pal, &count) == 0) png_error(s.png, "palette image without a palette");
    for (int i = 0; i < count; ++i) {
      img.palette.push_back(std::uint32_t(pal[i].red) << 16 | std::uint32_t(pal[i].green) << 8 | pal[i].blue);
    }
    // Samples past a short palette show black, as in other readers.
    img.palette.resize(std::size_t(1) << img.bpp, 0);
  } else {
    // Alpha has been stripped by now, so grey with alpha becomes three equal channels and shares
    // the 24-bit path.
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    img.bpp = 24;
  }
  // Applies the transformations asked for above; the row size is only right after this call.
  png_read_update_info(s.png, s.info);
  const png_size_t rowBytes = png_get_rowbytes(s.png, s.info);
  img.width = w;
  img.height = h;
  // Rows are padded to a multiple of 4 bytes. Ten pixels at 24 bits need 30 bytes and get a stride
  // of 32.
  img.stride = static_cast<std::uint32_t>(((std::uint64_t(w) * img.bpp + 31) / 32) * 4);
  // libpng writes rowBytes into each row, so a row longer than the stride would run into the next
  // one, or past the buffer at the last.
  if (rowBytes > img.stride) png_error(s.png, "unexpected row size");
  // The product is taken in 64 bits, before allocating. A 24-bit image of 10000 x 10000 has a
  // stride of 30000 and needs 300,000,000 bytes, over the limit of 268,435,456, so it is refused.
  if (std::uint64_t(img.stride) * h > (256u << 20)) {
    s.message = "the image is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, more than the 256 MiB of decoded rows the host takes";
    s.tooLarge = true;
    return false;
  }
  // Zero filling also gives the padding bytes at the end of each row a fixed value.
  img.bits.assign(std::size_t(img.stride) * h, 0);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = img.bits.data() + std::size_t(y) * img.stride;
  // Needs pointers to all rows at once because an interlaced image is filled in over several
  // passes.
  png_read_image(s.png, rows.data());
  png_read_end(s.png, nullptr);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, Image& image, std::string& error) {
  FilePtr f = OpenRegularFile(path, error);
  if (!f) return false;
  ReadState s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.png || !s.info) {
    // Accepts null pointers, so one call covers both a failed read structure and a failed info
    // structure.
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    error = "out of memory reading " + path;
    return false;
  }
  Image img;
  std::vector<png_bytep> rows;
  const bool ok = Decode(f.get(), s, img, rows);
  png_destroy_read_struct(&s.png, &s.info, nullptr);
  if (!ok) {
    error = s.tooLarge ? path + ": " + s.message : path + ": not a readable PNG (" + s.message + ")";
    return false;
  }
  // The caller's image is replaced only here; after a failure it is as it was.
  image = std::move(img);
  return true;
}

namespace {

struct WriteState {
  std::string message;
};

void OnWriteError(png_structp png, png_const_charp msg) {
  static_cast<WriteState*>(png_get_error_ptr(png))->message = msg ? msg : "PNG encoder failure";
  png_longjmp(png, 1);
}

// Expects rows top first, `stride` bytes apart, with 3 bytes a pixel in blue, green, red order.
// The caller destroys the structures whether this succeeds or not.
bool Encode(std::FILE* f, png_structp png, png_infop info, std::uint32_t width, std::uint32_t height,
            std::size_t stride, const std::uint8_t* bgr, bool fast) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (fast) {
    // Pages are mostly flat colour: row filters buy little there, and level 1 is several
    // times faster than the default.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_write_info(png, info);
  // The file stores red first; libpng swaps the channels as it writes, leaving the caller's buffer
  // untouched.
  png_set_bgr(png);
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, bgr + std::size_t(y) * stride);
  png_write_end(png, info);
  return true;
}

// A new file beside `path` under a random name, created exclusively (never through a link
// planted there); its permissions follow the umask.
int CreateBeside(const std::string& path, std::string& tmp) {
  // For "out/page.png" the folder is "out" and the temporary name starts with "page.png."; a bare
  // "page.png" uses ".", and "/page.png" uses "/". Sharing the folder keeps the later rename
  // within one directory.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = qv::platform::CreateTempFileIn(folder, path.substr(slash == std::string::npos ? 0 : slash + 1) + ".",
                                                ".tmp", &tmp);
  if (fd >= 0 && ::fchmod(fd, qv::platform::NewFileMode()) != 0) {
    // Closing and unlinking may change errno, which WritePng reads for its message.
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace

bool WritePng(const std::string& path, std::uint32_t width, std::uint32_t height, std::size_t stride,
              const std::uint8_t* bgr, bool fast, std::string& error) {
  std::string tmp;
  const int fd = CreateBeside(path, tmp);
  if (fd < 0) {
    error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  FilePtr f(::fdopen(fd, "wb"));
  if (!f) {
    ::close(fd);
    ::unlink(tmp.c_str());
    error = "cannot write " + path;
    return false;
  }
  WriteState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnWriteError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && Encode(f.get(), png, info, width, height, stride, bgr, fast);
  png_destroy_write_struct(&png, &info);
  // An empty message means no error handler ran, as when one of the structures could not be
  // created.
  std::string why = ok ? "" : state.message.empty() ? "out of memory" : state.message;
  // fflush hands stdio's buffer to the system and fsync pushes it to the disk. Both come before
  // the rename, so the final name is not given to data still waiting to be written.
  if (ok && (std::fflush(f.get()) != 0 || ::fsync(::fileno(f.get())) != 0)) {
    ok = false;
    why = std::strerror(errno);
  }
  // release() gives up ownership so that the file is closed just once. The close happens after a
  // failure too, but its error is reported only if nothing failed earlier.
  if (std::fclose(f.release()) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  // The rename replaces an existing file in one step; until then the old one stays intact under
  // its name.
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = std::strerror(errno);
  }
  if (ok) return true;
  ::unlink(tmp.c_str());
  error = "cannot write " + path + " (" + why + ")";
  return false;
}

}  // namespace qv::host
