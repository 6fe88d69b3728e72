/*
 * Turns compressed PCL raster data back into rows of bytes and answers malformed data with false
 * and a message. The two row decoders write into a buffer whose length the caller has set; the
 * adaptive decoder reads entry headers, picks a method for each and passes finished rows to a
 * sink. DecodeRasterRows walks the tokens, follows the current mode and hands each data block to
 * the matching decoder. The seed row links the rows: it holds the last one decoded, and delta rows
 * and repeats start from it.
 */
#include "RasterDecode.h"

#include <algorithm>
#include <cstdlib>

namespace pcl {

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
  return false;
}

// A bound on what a block may expand to, so that a hostile block cannot exhaust memory.
constexpr size_t kMaxRows = 1 << 20;

}  // namespace

bool DecodePackBitsRow(const uint8_t* in, size_t n, std::vector<uint8_t>& row, std::string* error) {
  std::fill(row.begin(), row.end(), 0);
  size_t i = 0, o = 0;
  while (i < n) {
    // The control byte is signed: 2 copies the next 3 bytes, -3 (0xFD) repeats the next byte 1 + 3
    // = 4 times, and -128 does nothing.
    const int8_t c = static_cast<int8_t>(in[i++]);
    if (c >= 0) {
      const size_t k = static_cast<size_t>(c) + 1;
      if (i + k > n) return Fail(error, "PackBits literal runs past the data");
      for (size_t j = 0; j < k; ++j, ++o) {
        // Output past the row's end is dropped but still counted, so the input stays in step and
        // surplus data is no error.
        if (o < row.size()) row[o] = in[i + j];
      }
      i += k;
    } else if (c != -128) {
      if (i >= n) return Fail(error, "PackBits run without its byte");
      const size_t k = static_cast<size_t>(1 - c);
      for (size_t j = 0; j < k; ++j, ++o) {
        if (o < row.size()) row[o] = in[i];
      }
      ++i;
    }
  }
  return true;
}

bool DecodeDeltaRow(const uint8_t* in, size_t n, std::vector<uint8_t>& row, std::string* error) {
  size_t i = 0, o = 0;
  while (i < n) {
    const uint8_t c = in[i++];
    // The top three bits hold the count less one and the low five the offset: 0x65 skips 5 bytes
    // and replaces 4. An offset of 31 goes on in further bytes up to one that is not 255, so 31,
    // 255, 10 skips 296.
    const size_t count = (c >> 5) + 1;
    size_t offset = c & 31;
    if (offset == 31) {
      uint8_t b;
      do {
        if (i >= n) return Fail(error, "delta-row offset runs past the data");
        b = in[i++];
        offset += b;
      } while (b == 255);
    }
    o += offset;
    if (i + count > n) return Fail(error, "delta-row replacement bytes run past the data");
    for (size_t j = 0; j < count; ++j, ++o) {
      if (o < row.size()) row[o] = in[i + j];
    }
    i += count;
  }
  return true;
}

bool DecodeAdaptiveBlock(const uint8_t* in, size_t n, std::vector<uint8_t>& seed, const AdaptiveRowSink& sink,
                         std::string* error) {
  size_t i = 0;
  while (i < n) {
    if (i + 3 > n) return Fail(error, "adaptive entry header cut short");
    const uint8_t method = in[i];
    const size_t count = (static_cast<size_t>(in[i + 1]) << 8) | in[i + 2];
    i += 3;
    // For these two methods the count is a number of rows, not of data bytes, so no data follows
    // the header.
    if (method == 5 || method == 4) {
      if (count == 0) continue;
      if (method == 4) std::fill(seed.begin(), seed.end(), 0);  // empty rows
      if (!sink(seed, count)) return Fail(error, "too many rows");
      continue;
    }
    if (i + count > n) return Fail(error, "adaptive entry data runs past the block");
    // Works on a copy that starts as the seed, which delta rows need; the seed changes only once
    // the entry has decoded.
    std::vector<uint8_t> row = seed;
    bool ok = true;
    switch (method) {
      case 0:
        std::fill(row.begin(), row.end(), 0);
        std::copy(in + i, in + i + std::min(count, row.size()), row.begin());
        break;
      case 1: {
        if (count % 2) return Fail(error, "run-length entry of odd length");
        size_t o = 0;
        std::fill(row.begin(), row.end(), 0);
        for (size_t k = 0; k < count; k += 2) {
          for (size_t r = 0; r <= in[i + k]; ++r, ++o) {
            if (o < row.size()) row[o] = in[i + k + 1];
          }
        }
        break;
      }
      case 2: ok = DecodePackBitsRow(in + i, count, row, error); break;
      case 3: ok = DecodeDeltaRow(in + i, count, row, error); break;
      default: return Fail(error, "adaptive entry of method " + std::to_string(method));
    }
    if (!ok) return false;
    i += count;
    seed = row;
    if (!sink(seed, 1)) return Fail(error, "too many rows");
  }
  return true;
}

bool DecodeAdaptiveBlock(const uint8_t* in, size_t n, std::vector<uint8_t>& seed,
                         std::vector<std::vector<uint8_t>>& rows, std::string* error) {
  return DecodeAdaptiveBlock(in, n, seed,
                             [&rows](const std::vector<uint8_t>& row, size_t times) {
                               // Checked before the insert, since an entry of three bytes can ask
                               // for 65535 rows.
                               if (rows.size() + times > kMaxRows) return false;
                               rows.insert(rows.end(), times, row);
                               return true;
                             },
                             error);
}

bool DecodeRasterRows(const std::vector<Pcl5Token>& tokens, size_t rowBytes,
                      std::vector<std::vector<uint8_t>>& rows, std::string* error) {
  int mode = 0;
  std::vector<uint8_t> seed(rowBytes, 0);
  for (const Pcl5Token& t : tokens) {
    if (t.Is("*b", 'M')) mode = t.Int();
    if (t.Is("*r", 'A')) std::fill(seed.begin(), seed.end(), 0);
    if (!t.Is("*b", 'W')) continue;
    const uint8_t* d = t.data.data();
    const size_t n = t.data.size();
    std::vector<uint8_t> row = seed;
    bool ok = true;
    switch (mode) {
      case 0:
        std::fill(row.begin(), row.end(), 0);
        std::copy(d, d + std::min(n, row.size()), row.begin());
        break;
      case 2: ok = DecodePackBitsRow(d, n, row, error); break;
      case 3: ok = DecodeDeltaRow(d, n, row, error); break;
      case 5:
        if (!DecodeAdaptiveBlock(d, n, seed, rows, error)) return false;
        // The block has already appended its rows and updated the seed, so the steps below are
        // skipped.
        continue;
      default: return Fail(error, "raster compression mode " + std::to_string(mode));
    }
    if (!ok) return false;
    seed = row;
    rows.push_back(row);
  }
  return true;
}

}  // namespace pcl
