/*
 * Turns a PNG or netpbm file into one packed 24-bit picture, and writes such a picture back as a
 * PNG. The first eight bytes of a file choose the path: the PNG signature leads to the PNG decoder
 * and then a row copy or palette lookup, anything else to the netpbm parser. Both paths pass
 * through one size check that also allocates the pixels, so it has to succeed before a pixel is
 * written. After a false return the picture may be only partly filled.
 */
#include "PageImage.h"

#include <cctype>
#include <cstring>

#include "ImageFile.h"
#include "Png.h"

namespace qv::pagecmp {
namespace {

constexpr std::size_t kMaxPixelBytes = std::size_t(1) << 30;
constexpr std::size_t kMaxFileBytes = kMaxPixelBytes * 2 + 4096;  // 16-bit raw PPM of that size

// The sides are checked before they are multiplied, so w * h * 3 is at most 2.7 billion and cannot
// overflow 64 bits. The byte limit is a bound of its own: 20000 x 20000 passes the side check but
// needs 1.2 billion bytes, more than 2^30, and is refused.
bool Size(std::uint64_t w, std::uint64_t h, const std::string& name, PageImage& img, std::string& error) {
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || w * h * 3 > kMaxPixelBytes) {
    error = name + ": a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is not taken";
    return false;
  }
  img.width = static_cast<std::uint32_t>(w);
  img.height = static_cast<std::uint32_t>(h);
  img.bgr.assign(std::size_t(w) * h * 3, 0);
  return true;
}

bool FromPng(const qv::host::Image& src, const std::string& name, PageImage& img, std::string& error) {
  if (!Size(src.width, src.height, name, img, error)) return false;
  for (std::uint32_t y = 0; y < src.height; ++y) {
    const std::uint8_t* row = src.bits.data() + std::size_t(y) * src.stride;
    if (src.bpp == 24) {  // the same order of bytes
      std::memcpy(img.Pixel(0, y), row, std::size_t(src.width) * 3);
      continue;
    }
    for (std::uint32_t x = 0; x < src.width; ++x) {
      std::uint8_t* d = img.Pixel(x, y);
      std::uint32_t index = 0;
      // The leftmost pixel sits in the highest bits of a byte: at 1 bit, x = 10 is bit 5 of
      // row[1]; at 4 bits, x = 5 is the low half of row[2].
      if (src.bpp == 1) index = (row[x >> 3] >> (7 - (x & 7))) & 1;
      else if (src.bpp == 4) index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
      else index = row[x];
      // An index past the end of the palette gives black instead of a read outside it. Blue is in
      // the lowest byte of an entry.
      const std::uint32_t c = index < src.palette.size() ? src.palette[index] : 0;
      d[0] = static_cast<std::uint8_t>(c);
      d[1] = static_cast<std::uint8_t>(c >> 8);
      d[2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  return true;
}

// Reads the netpbm header's numbers: whitespace and # comments between them.
class Header {
 public:
  Header(const std::vector<std::uint8_t>& d) : d_(d) {}
  bool Number(std::uint64_t& v) {
    while (at_ < d_.size()) {
      if (d_[at_] == '#') {
        while (at_ < d_.size() && d_[at_] != '\n' && d_[at_] != '\r') ++at_;
      } else if (std::isspace(d_[at_])) {
        ++at_;
      } else {
        break;
      }
    }
    if (at_ >= d_.size() || !std::isdigit(d_[at_])) return false;
    v = 0;
    while (at_ < d_.size() && std::isdigit(d_[at_])) {
      v = v * 10 + (d_[at_++] - '0');
      // Checked after every digit, so v is at most 2^30 when it is multiplied by ten and a long
      // run of digits fails here instead of overflowing.
      if (v > 1u << 30) return false;
    }
    return true;
  }
  // Plain PBM bits may stand without spaces between them.
  bool Bit(std::uint64_t& v) {
    while (at_ < d_.size() && (std::isspace(d_[at_]) || d_[at_] == '#')) {
      if (d_[at_] == '#') {
        while (at_ < d_.size() && d_[at_] != '\n') ++at_;
      } else {
        ++at_;
      }
    }
    // Takes a single digit, so "101" is three pixels, where Number would read one value.
    if (at_ >= d_.size() || (d_[at_] != '0' && d_[at_] != '1')) return false;
    v = d_[at_++] - '0';
    return true;
  }
  std::size_t& At() { return at_; }

 private:
  const std::vector<std::uint8_t>& d_;
  // Starts behind the two bytes of the format mark, which ParseNetpbm has already checked.
  std::size_t at_ = 2;
};

}  // namespace

bool ParseNetpbm(const std::vector<std::uint8_t>& data, const std::string& name, PageImage& img, std::string& error) {
  if (data.size() < 3 || data[0] != 'P' || data[1] < '1' || data[1] > '6') {
    error = name + ": not a PNG, PBM, PGM or PPM file";
    return false;
  }
  const int kind = data[1] - '0';
  const bool bitmap = kind == 1 || kind == 4;
  const int channels = (kind == 3 || kind == 6) ? 3 : 1;
  Header h(data);
  std::uint64_t w = 0, ht = 0, maxval = 1;
  // Bitmaps carry no maximum, so theirs stays 1. Zero is refused because put divides by it.
  if (!h.Number(w) || !h.Number(ht) || (!bitmap && !h.Number(maxval)) || maxval == 0 || maxval > 65535) {
    error = name + ": damaged netpbm header";
    return false;
  }
  if (!Size(w, ht, name, img, error)) return false;
  auto put = [&](std::uint64_t i, int ch, std::uint64_t v) {
    // Rounds to the nearest of 0 to 255: with a maximum of 15, a sample of 7 gives (1785 + 7) / 15
    // = 119. The result fits a byte only while v <= maxval, which the callers check first.
    const auto b = static_cast<std::uint8_t>((v * 255 + maxval / 2) / maxval);
    std::uint8_t* px = &img.bgr[i * 3];
    if (channels == 1) px[0] = px[1] = px[2] = b;
    else px[2 - ch] = b;  // samples come red, green, blue
  };
  const std::uint64_t pixels = w * ht;
  if (kind <= 3) {
    for (std::uint64_t i = 0; i < pixels; ++i) {
      for (int ch = 0; ch < channels; ++ch) {
        std::uint64_t v = 0;
        if (!(bitmap ? h.Bit(v) : h.Number(v)) || v > maxval) {
          error = name + ": damaged or short netpbm data";
          return false;
        }
        if (bitmap) v = v ? 0 : 1;  // PBM: 1 is black
        put(i, ch, v);
      }
    }
    return true;
  }
  std::size_t at = h.At();
  // Just one byte is skipped, since the first pixel byte may itself look like whitespace (0x20).
  // As at is inside the data here, it is at most data.size() afterwards and the subtractions below
  // cannot wrap.
  if (at >= data.size() || !std::isspace(data[at])) {
    error = name + ": damaged netpbm header";
    return false;
  }
  ++at;  // one whitespace byte ends the header
  if (bitmap) {
    // Each row starts on a new byte: a width of 10 takes 2 bytes, the last 6 bits unused.
    const std::size_t rowBytes = (w + 7) / 8;
    if (data.size() - at < rowBytes * ht) {
      error = name + ": short netpbm data";
      return false;
    }
    for (std::uint64_t y = 0; y < ht; ++y)
      for (std::uint64_t x = 0; x < w; ++x) {
        const bool black = (data[at + y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        put(y * w + x, 0, black ? 0 : 1);
      }
    return true;
  }
  const std::size_t sample = maxval > 255 ? 2 : 1;
  if (data.size() - at < pixels * channels * sample) {
    error = name + ": short netpbm data";
    return false;
  }
  for (std::uint64_t i = 0; i < pixels; ++i)
    for (int ch = 0; ch < channels; ++ch) {
      const std::size_t k = at + (i * channels + ch) * sample;
      // Two-byte samples come high byte first: 0x01 0x02 is 258.
      const std::uint64_t v = sample == 2 ? (std::uint64_t(data[k]) << 8 | data[k + 1]) : data[k];
      if (v > maxval) {
        error = name + ": a sample is above the netpbm maximum";
        return false;
      }
      put(i, ch, v);
    }
  return true;
}

bool ReadPageImage(const std::string& path, PageImage& image, std::string& error) {
  std::vector<std::uint8_t> head;
  {
    qv::host::FilePtr f = qv::host::OpenRegularFile(path, error);
    if (!f) return false;
    head.resize(8);
    // A file of fewer than 8 bytes shrinks head, which fails the signature test and goes on to the
    // netpbm parser.
    head.resize(std::fread(head.data(), 1, head.size(), f.get()));
  }
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (head.size() == 8 && std::equal(head.begin(), head.end(), kPng)) {
    qv::host::Image png;
    if (!qv::host::ReadPng(path, png, error)) return false;
    return FromPng(png, path, image, error);
  }
  std::vector<std::uint8_t> data;
  if (!qv::host::ReadRegularFile(path, kMaxFileBytes, data, error)) return false;
  return ParseNetpbm(data, path, image, error);
}

bool WritePageImage(const std::string& path, const PageImage& image, std::string& error) {
  return qv::host::WritePng(path, image.width, image.height, std::size_t(image.width) * 3, image.bgr.data(), true, error);
}

}  // namespace qv::pagecmp
