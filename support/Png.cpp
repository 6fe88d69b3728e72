#include "Png.h"

#include <png.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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

void OnError(png_structp png, png_const_charp msg) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  state->message = msg ? msg : "damaged PNG data";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Every chunk before IEND lies whole inside the file, as its length says: libpng allocates some
// ancillary chunks (sPLT, the texts) at that length before it reads them, so a damaged length
// of near 2 GiB in a small file would be allocated first. Leaves the file at its start.
bool ChunksFit(std::FILE* f) {
  struct stat st {};
  if (fstat(fileno(f), &st) != 0) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  bool fit = true;
  for (std::uint64_t at = 8; size >= at + 12;) {  // past the signature
    unsigned char head[8];
    if (fseeko(f, static_cast<off_t>(at), SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8) {
      fit = false;
      break;
    }
    const std::uint64_t length =
        std::uint64_t{head[0]} << 24 | std::uint64_t{head[1]} << 16 | std::uint64_t{head[2]} << 8 | head[3];
    if (length > size - at - 12) {
      fit = false;
      break;
    }
    if (std::memcmp(head + 4, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  std::rewind(f);
  return fit;
}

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
    for (std::uint32_t i = 0; i < 16; ++i) img.palette.push_back(i * 0x111111);
  } else if (type == PNG_COLOR_TYPE_GRAY) {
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
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    img.bpp = 24;
  }
  png_read_update_info(s.png, s.info);
  const png_size_t rowBytes = png_get_rowbytes(s.png, s.info);
  img.width = w;
  img.height = h;
  img.stride = static_cast<std::uint32_t>(((std::uint64_t(w) * img.bpp + 31) / 32) * 4);
  if (rowBytes > img.stride) png_error(s.png, "unexpected row size");
  if (std::uint64_t(img.stride) * h > (256u << 20)) {
    s.message = "the image is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, more than the 256 MiB of decoded rows the host takes";
    s.tooLarge = true;
    return false;
  }
  img.bits.assign(std::size_t(img.stride) * h, 0);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = img.bits.data() + std::size_t(y) * img.stride;
  png_read_image(s.png, rows.data());
  png_read_end(s.png, nullptr);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, Image& image, std::string& error) {
  FilePtr f = OpenRegularFile(path, error);
  if (!f) return false;
  if (!ChunksFit(f.get())) {
    error = path + ": not a readable PNG (a chunk runs past the file's end)";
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
    error = s.tooLarge ? path + ": " + s.message : path + ": not a readable PNG (" + s.message + ")";
    return false;
  }
  image = std::move(img);
  return true;
}

bool ReadPngSize(const std::string& path, std::uint32_t& width, std::uint32_t& height, std::string& error) {
  FilePtr f = OpenRegularFile(path, error);
  if (!f) return false;
  // The signature, then the IHDR chunk, which comes first: length 13, type, width, height.
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char head[24];
  auto be32 = [&](int at) {
    return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 | std::uint32_t{head[at + 2]} << 8 | head[at + 3];
  };
  if (std::fread(head, 1, sizeof head, f.get()) != sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
      be32(8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0 || be32(16) == 0 || be32(20) == 0) {
    error = path + ": not a readable PNG (no image header)";
    return false;
  }
  if (be32(16) > kMaxImageSide || be32(20) > kMaxImageSide) {
    error = path + ": the image is " + std::to_string(be32(16)) + " x " + std::to_string(be32(20)) +
            " pixels, more than the " + std::to_string(kMaxImageSide) + " pixels a side the host takes";
    return false;
  }
  width = be32(16);
  height = be32(20);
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

bool Encode(std::FILE* f, png_structp png, png_infop info, std::uint32_t width, std::uint32_t height,
            std::size_t stride, const std::uint8_t* bgr) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, bgr + std::size_t(y) * stride);
  png_write_end(png, info);
  return true;
}

// ---- the fast writer ----------------------------------------------------------------------
//
// A page is some hundred megabytes of mostly flat colour, and one zlib stream over it runs at
// a few hundred megabytes a second however little it searches. So the rows are cut into bands
// deflated side by side, each from a fresh state, and the pieces joined into the one zlib stream
// of the IDAT chunks: every band but the last ends on a byte boundary (a sync flush), the last
// ends the stream, and the Adler-32 checks of the bands combine into the stream's. Each row is
// Sub-filtered (a flat run becomes zeros) and deflated with zlib's run-length strategy at level
// 1, which codes those runs without searching for matches.

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

bool PutChunk(std::FILE* f, const char* type, const std::uint8_t* a, std::size_t na, const std::uint8_t* b = nullptr,
              std::size_t nb = 0) {
  if (na + nb > 0x7FFFFFFFu) return false;
  std::uint8_t head[8];
  PutBe32(head, static_cast<std::uint32_t>(na + nb));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  if (na) crc = crc32_z(crc, a, na);
  if (nb) crc = crc32_z(crc, b, nb);
  std::uint8_t tail[4];
  PutBe32(tail, static_cast<std::uint32_t>(crc));
  return std::fwrite(head, 1, 8, f) == 8 && (na == 0 || std::fwrite(a, 1, na, f) == na) &&
         (nb == 0 || std::fwrite(b, 1, nb, f) == nb) && std::fwrite(tail, 1, 4, f) == 4;
}

struct Band {
  std::uint32_t first = 0;
  std::uint32_t rows = 0;
  bool last = false;
  std::vector<std::uint8_t> out;  // raw deflate data
  uLong adler = 1;                // of the filtered rows
  std::size_t length = 0;         // filtered bytes
  bool ok = false;
};

// Deflate output into a band's buffer; `used` counts what is in it (deflate's and pieces put in).
struct BandWriter {
  Band& b;
  std::size_t used = 0;
  void Room(std::size_t n) {
    if (b.out.size() - used < n) b.out.resize(std::max(b.out.size() * 2, used + n) + 65536);
  }
  bool Deflate(z_stream& z, int flush) {
    int r = Z_OK;
    do {
      Room(1);
      z.next_out = b.out.data() + used;
      z.avail_out = static_cast<uInt>(std::min<std::size_t>(b.out.size() - used, 0x40000000u));
      r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) return false;
      used = static_cast<std::size_t>(z.next_out - b.out.data());
    } while (z.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
    return true;
  }
  void Put(const std::vector<std::uint8_t>& piece) {
    Room(piece.size());
    std::memcpy(b.out.data() + used, piece.data(), piece.size());
    used += piece.size();
  }
};

// Rows a kept piece holds: a run of this many equal rows or more is put in as copies of it.
constexpr std::uint32_t kRunRows = 8;

void DeflateBand(Band& b, std::uint32_t width, std::size_t stride, const std::uint8_t* bgr) noexcept {
  z_stream z{};
  z_stream runZ{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
  if (deflateInit2(&runZ, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
    deflateEnd(&z);
    return;
  }
  try {
    BandWriter w{b};
    const std::size_t rowBytes = 1 + std::size_t(width) * 3;
    const std::size_t n = rowBytes - 1;
    std::vector<std::uint8_t> row(rowBytes), runRow, runPiece;
    row[0] = 1;  // Sub
    uLong rowAdler = 1;
    uLong runAdler = 1;
    auto source = [&](std::uint32_t y) { return bgr + std::size_t(b.first + y) * stride; };
    std::uint32_t filtered = UINT32_MAX;  // the row whose filtered bytes `row` holds
    auto filter = [&](std::uint32_t y) {
      const std::uint8_t* src = source(y);
      if (filtered != UINT32_MAX && std::memcmp(src, source(filtered), n) == 0) return;
      filtered = y;
      // Blue, green, red to red, green, blue, each less the pixel to its left, in one pass.
      std::uint8_t* d = row.data() + 1;
      std::uint8_t leftRed = 0, leftGreen = 0, leftBlue = 0;
      for (std::size_t i = 0; i < n; i += 3) {
        const std::uint8_t red = src[i + 2], green = src[i + 1], blue = src[i];
        d[i] = static_cast<std::uint8_t>(red - leftRed);
        d[i + 1] = static_cast<std::uint8_t>(green - leftGreen);
        d[i + 2] = static_cast<std::uint8_t>(blue - leftBlue);
        leftRed = red, leftGreen = green, leftBlue = blue;
      }
      // Pages repeat rows (white ones above all): their check is combined, not summed again.
      rowAdler = adler32_z(1, row.data(), rowBytes);
    };
    bool ok = true;
    for (std::uint32_t y = 0; ok && y < b.rows;) {
      std::uint32_t run = 1;
      while (y + run < b.rows && std::memcmp(source(y + run), source(y), n) == 0) ++run;
      filter(y);
      if (run >= kRunRows) {
        // A run of equal rows: deflated once as a piece of kRunRows rows from a fresh state
        // (ending on a byte boundary) and put in as copies, after a full flush of the band's
        // stream so that nothing after them refers back across them.
        if (runRow != row) {
          runRow = row;
          runPiece.clear();
          deflateReset(&runZ);
          Band piece;
          BandWriter pw{piece};
          for (std::uint32_t k = 0; ok && k < kRunRows; ++k) {
            runZ.next_in = row.data();
            runZ.avail_in = static_cast<uInt>(rowBytes);
            ok = pw.Deflate(runZ, Z_NO_FLUSH);
          }
          ok = ok && pw.Deflate(runZ, Z_SYNC_FLUSH);
          runPiece.assign(piece.out.begin(), piece.out.begin() + static_cast<std::ptrdiff_t>(pw.used));
          runAdler = 1;
          for (std::uint32_t k = 0; k < kRunRows; ++k) runAdler = adler32_combine(runAdler, rowAdler, static_cast<z_off_t>(rowBytes));
        }
        ok = ok && w.Deflate(z, Z_FULL_FLUSH);
        const std::uint32_t copies = run / kRunRows;
        for (std::uint32_t c = 0; ok && c < copies; ++c) {
          w.Put(runPiece);
          b.adler = adler32_combine(b.adler, runAdler, static_cast<z_off_t>(rowBytes * kRunRows));
          b.length += rowBytes * kRunRows;
        }
        y += copies * kRunRows;
        continue;
      }
      b.adler = adler32_combine(b.adler, rowAdler, static_cast<z_off_t>(rowBytes));
      b.length += rowBytes;
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(rowBytes);
      ok = w.Deflate(z, Z_NO_FLUSH);
      ++y;
    }
    b.ok = ok && w.Deflate(z, b.last ? Z_FINISH : Z_SYNC_FLUSH);
    b.out.resize(w.used);
  } catch (...) {
    b.ok = false;
  }
  deflateEnd(&runZ);
  deflateEnd(&z);
}

bool EncodeFast(std::FILE* f, std::uint32_t width, std::uint32_t height, std::size_t stride, const std::uint8_t* bgr,
                std::string& why) {
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
      std::size_t(width) * 3 > 0x7FFFFFFFu - 1) {
    why = "no picture of that size can be written";
    return false;
  }
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::uint8_t ihdr[13];
  PutBe32(ihdr, width);
  PutBe32(ihdr + 4, height);
  ihdr[8] = 8, ihdr[9] = 2, ihdr[10] = 0, ihdr[11] = 0, ihdr[12] = 0;  // 8-bit RGB, not interlaced
  if (std::fwrite(kSignature, 1, 8, f) != 8 || !PutChunk(f, "IHDR", ihdr, sizeof ihdr)) {
    why = std::strerror(errno);
    return false;
  }
  // Bands of about a megabyte of rows; as many at once as there are processors (at most 8).
  const std::size_t rowBytes = 1 + std::size_t(width) * 3;
  const auto rowsPerBand = static_cast<std::uint32_t>(std::clamp<std::size_t>((std::size_t{1} << 20) / rowBytes, 16, 4096));
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  static constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x01};  // deflate, 32 KiB window, fastest
  uLong adler = 1;
  bool first = true;
  std::vector<Band> bands(threads);
  for (std::uint32_t y = 0; y < height;) {
    std::size_t n = 0;
    for (; n < threads && y < height; ++n) {
      Band& b = bands[n];
      b = Band{};
      b.first = y;
      b.rows = std::min(rowsPerBand, height - y);
      y += b.rows;
      b.last = y == height;
    }
    std::vector<std::thread> running;
    for (std::size_t i = 1; i < n; ++i) {
      try {
        running.emplace_back(DeflateBand, std::ref(bands[i]), width, stride, bgr);
      } catch (...) {
        DeflateBand(bands[i], width, stride, bgr);  // no thread to be had: here, then
      }
    }
    DeflateBand(bands[0], width, stride, bgr);
    for (auto& t : running) t.join();
    for (std::size_t i = 0; i < n; ++i) {
      Band& b = bands[i];
      if (!b.ok) {
        why = "out of memory";
        return false;
      }
      adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.length));
      std::uint8_t trailer[4];
      PutBe32(trailer, static_cast<std::uint32_t>(adler));
      bool written;
      if (first && b.last) {  // one band: header, data and check in one chunk
        std::vector<std::uint8_t> all(kZlibHeader, kZlibHeader + 2);
        all.insert(all.end(), b.out.begin(), b.out.end());
        written = PutChunk(f, "IDAT", all.data(), all.size(), trailer, 4);
      } else if (first) {
        written = PutChunk(f, "IDAT", kZlibHeader, 2, b.out.data(), b.out.size());
      } else {
        written = PutChunk(f, "IDAT", b.out.data(), b.out.size(), b.last ? trailer : nullptr, b.last ? 4 : 0);
      }
      first = false;
      if (!written) {
        why = std::strerror(errno);
        return false;
      }
      b.out = {};
    }
  }
  if (!PutChunk(f, "IEND", nullptr, 0)) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool WritePng(const std::string& path, std::uint32_t width, std::uint32_t height, std::size_t stride,
              const std::uint8_t* bgr, bool fast, std::string& error) {
  // Staged beside the target and renamed over it when whole; a device or pipe is written as it is.
  qv::platform::StagedFile file(path);
  if (!file.Open() || !file.UseUmaskMode()) {
    error = "cannot write " + path + " (" + file.ErrorText() + ")";
    return false;
  }
  const int fd = ::dup(file.fd());
  FilePtr f(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
  if (!f) {
    if (fd >= 0) ::close(fd);
    error = "cannot write " + path;
    return false;
  }
  bool ok = false;
  std::string why;
  if (fast) {
    ok = EncodeFast(f.get(), width, height, stride, bgr, why);
  } else {
    WriteState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnWriteError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    ok = png && info && Encode(f.get(), png, info, width, height, stride, bgr);
    png_destroy_write_struct(&png, &info);
    if (!ok) why = state.message.empty() ? "out of memory" : state.message;
  }
  if (ok && std::fflush(f.get()) != 0) {
    ok = false;
    why = std::strerror(errno);
  }
  if (std::fclose(f.release()) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  if (ok && !file.Commit()) {
    ok = false;
    why = file.ErrorText();
  }
  if (ok) return true;
  error = "cannot write " + path + " (" + why + ")";
  return false;
}

}  // namespace qv::host
