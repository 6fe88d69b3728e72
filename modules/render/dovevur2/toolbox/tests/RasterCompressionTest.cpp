// The three PCL raster compressions: the listed edge cases as byte tables, round trips through
// decoders written from the public method definitions (PCL raster compression methods 1, 2
// and 3; TIFF 6.0 section 9 for PackBits), and PackBits rows read back by libtiff.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RasterCompression.h"
#include "render_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qv::render::DeltaRowBound;
using qv::render::EncodeDeltaRow;
using qv::render::EncodePackBits;
using qv::render::EncodeRunLength;
using qv::render::PackBitsBound;
using qv::render::RunLengthBound;
using rendertest::Random;

// Method 1: pairs of (repeat count - 1, byte).
Bytes DecodeRunLength(const Bytes& in) {
  Bytes out;
  // The unsigned 1 widens the count before the addition, so 0xFF gives 256 copies instead of
  // wrapping to 0. A last byte without a partner is ignored.
  for (size_t i = 0; i + 1 < in.size(); i += 2) out.insert(out.end(), in[i] + 1u, in[i + 1]);
  return out;
}

// Method 2: header n, 0..127 copy n + 1 literal bytes; -127..-1 repeat the next byte 1 - n
// times; -128 is skipped.
Bytes DecodePackBits(const Bytes& in) {
  Bytes out;
  size_t i = 0;
  while (i < in.size()) {
    // The signed cast is what separates the two kinds of group: 0x82 reads as -126 and gives 127
    // copies, 0xFF reads as -1 and gives 2.
    const int n = static_cast<int8_t>(in[i++]);
    if (n >= 0) {
      out.insert(out.end(), in.begin() + static_cast<ptrdiff_t>(i), in.begin() + static_cast<ptrdiff_t>(i + n + 1));
      i += n + 1;
    } else if (n != -128) {
      out.insert(out.end(), static_cast<size_t>(1 - n), in[i++]);
    }
  }
  return out;
}

// Method 3: command byte = (count - 1) << 5 | offset; offset 31 continues in further bytes
// while they are 255; the offset counts from the byte after the previous replacement.
Bytes DecodeDeltaRow(const Bytes& seed, const Bytes& in) {
  // Starts from the seed, so bytes that no command touches keep their old value, and an empty
  // input gives back the seed itself.
  Bytes row = seed;
  size_t pos = 0, i = 0;
  while (i < in.size()) {
    // The top three bits allow 1 to 8 replacement bytes: 0x22 means two bytes at offset 2, 0xE0
    // eight bytes at offset 0.
    const int count = (in[i] >> 5) + 1;
    size_t offset = in[i++] & 31;
    if (offset == 31) {
      uint8_t more;
      // Runs at least once, since an offset of exactly 31 is followed by a byte 0. The bytes 0x1F,
      // 0xFF, 0x00 add up to 31 + 255 + 0 = 286.
      do {
        more = in[i++];
        offset += more;
      } while (more == 255);
    }
    pos += offset;
    // The checked access turns a command that runs past the row into an exception instead of a
    // stray write. pos ends just after the last replaced byte, which is where the next offset
    // starts.
    for (int k = 0; k < count; ++k) row.at(pos++) = in[i++];
  }
  return row;
}

// The parentheses matter: braces would build a list of two bytes, n and v.
Bytes Repeat(size_t n, uint8_t v) { return Bytes(n, v); }
// Neighbours differ by 7 modulo 256, and since 7 is odd no value comes back within 256 bytes. The
// encoders therefore find no run in it.
Bytes Distinct(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes RunLength(const Bytes& in) {
  // The extra byte keeps the vector from being empty when the bound is 0, so data() points at real
  // storage. The resize then cuts it to the length the encoder returned, which the round-trip test
  // holds against the bound.
  Bytes out(static_cast<size_t>(RunLengthBound(static_cast<LONG>(in.size()))) + 1);
  out.resize(static_cast<size_t>(EncodeRunLength(in.data(), static_cast<LONG>(in.size()), out.data())));
  return out;
}
Bytes PackBits(const Bytes& in) {
  Bytes out(static_cast<size_t>(PackBitsBound(static_cast<LONG>(in.size()))) + 1);
  out.resize(static_cast<size_t>(EncodePackBits(in.data(), static_cast<LONG>(in.size()), out.data())));
  return out;
}
// The encoder is told the length of the row alone, so the seed must be at least as long.
Bytes DeltaRow(const Bytes& row, const Bytes& seed) {
  Bytes out(DeltaRowBound(static_cast<DWORD>(row.size())) + 1);
  out.resize(static_cast<size_t>(EncodeDeltaRow(row.data(), seed.data(), static_cast<DWORD>(row.size()), out.data())));
  return out;
}

struct Case {
  const char* reason;
  Bytes in;
  Bytes expected;
};

TEST(RunLength, EdgeCases) {
  const Case cases[] = {
      {"one byte", {9}, {0x00, 9}},
      {"256 equal bytes are one pair", Repeat(256, 5), {0xFF, 5}},
      {"257 equal bytes need a second pair", Repeat(257, 5), {0xFF, 5, 0x00, 5}},
      {"alternating bytes double", {1, 2, 1, 2}, {0, 1, 0, 2, 0, 1, 0, 2}},
      {"runs of unequal lengths", {3, 3, 3, 4}, {2, 3, 0, 4}},
      {"empty input", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunLength(c.in), c.expected) << c.reason;
  const uint8_t x = 1;
  // The null output shows that nothing may be stored for a negative length.
  EXPECT_EQ(EncodeRunLength(&x, -3, nullptr), 0) << "a negative length writes nothing";
}

TEST(PackBits, EdgeCases) {
  const Bytes lit128 = Distinct(128), lit129 = Distinct(129);
  // The encoder is expected to end a run at 127 bytes (0x82) although the format could code 128,
  // so 128 equal bytes become a run and a single literal. Literal groups do go up to 128 bytes,
  // header 0x7F.
  const Case cases[] = {
      {"one byte", {7}, {0x00, 7}},
      {"two different bytes", {1, 2}, {0x01, 1, 2}},
      {"two equal bytes are a run", {4, 4}, {0xFF, 4}},
      {"an equal pair inside literals ends the group", {1, 2, 2, 3}, {0x00, 1, 0xFF, 2, 0x00, 3}},
      {"127 equal bytes", Repeat(127, 9), {0x82, 9}},
      {"128 equal bytes", Repeat(128, 9), {0x82, 9, 0x00, 9}},
      {"129 equal bytes", Repeat(129, 9), {0x82, 9, 0xFF, 9}},
      {"255 equal bytes", Repeat(255, 9), {0x82, 9, 0x82, 9, 0x00, 9}},
      {"128 literals are one group", lit128, Cat({{0x7F}, lit128})},
      {"129 literals: a full group and a single byte",
       lit129, Cat({{0x7F}, Bytes(lit129.begin(), lit129.end() - 1), {0x00, lit129.back()}})},
      {"a literal group before a run at its 128th byte",
       Cat({Distinct(127), {200, 200}}), Cat({{0x7E}, Distinct(127), {0xFF, 200}})},
  };
  for (const auto& c : cases) EXPECT_EQ(PackBits(c.in), c.expected) << c.reason;
  EXPECT_EQ(EncodePackBits(nullptr, 0, nullptr), 0);
}

TEST(DeltaRow, EdgeCases) {
  const Bytes seed(64, 0x11);
  // Works on a copy, so the shared seed stays at 0x11 in all 64 places and the listed positions
  // are the changes.
  auto with = [&](std::initializer_list<std::pair<size_t, uint8_t>> changes) {
    Bytes r = seed;
    for (auto [at, v] : changes) r[at] = v;
    return r;
  };
  Bytes nine = seed;
  // The values 0x80 to 0x88 all differ from the seed's 0x11, making nine changed bytes in a row,
  // one more than a command can carry.
  for (size_t i = 0; i < 9; ++i) nine[i] = static_cast<uint8_t>(0x80 + i);
  Bytes far(400, 0);
  // Index 286 needs the 31 of the command, a full 255 and a closing 0, because a byte of 255
  // announces another one.
  far[31 + 255] = 7;
  // The case with two groups traced: bytes 2 and 3 change, so 0x22 stands for two bytes at offset
  // 2. The position is then 4, and the change at 10 is 6 further on, hence 0x06.
  const struct {
    const char* reason;
    Bytes row, seed, expected;
  } cases[] = {
      {"a row equal to its seed writes nothing", seed, seed, {}},
      {"offset 40: 31 in the command and 9 after it", with({{40, 0xAB}}), seed, {0x1F, 9, 0xAB}},
      {"offset 31 adds a byte 0", with({{31, 0xAB}}), seed, {0x1F, 0, 0xAB}},
      {"nine changed bytes: a group of 8 and one of 1", nine, seed,
       Cat({{0xE0}, Bytes(nine.begin(), nine.begin() + 8), {0x00, nine[8]}})},
      {"offsets count from the byte after the previous group", with({{2, 1}, {3, 2}, {10, 3}}), seed,
       {0x22, 1, 2, 0x06, 3}},
      {"an offset of 31 + 255 continues after a byte 255", far, Bytes(400, 0), {0x1F, 0xFF, 0x00, 7}},
      {"a change in the last byte", with({{63, 5}}), seed, {0x1F, 32, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(DeltaRow(c.row, c.seed), c.expected) << c.reason;
}

// Rows of the kinds a page holds: blank, runs of every length around the group limits,
// dithered noise, and mixtures, at many lengths.
std::vector<Bytes> SampleRows() {
  std::vector<Bytes> rows;
  // The fixed seed gives the same rows on each call, so the libtiff test sees the rows that the
  // round trip has checked.
  Random rnd(7);
  // The lengths sit on both sides of the group limits: 8 for delta rows, 127 and 128 for PackBits,
  // 256 for run lengths.
  for (size_t n : {1, 2, 3, 7, 8, 9, 126, 127, 128, 129, 130, 255, 256, 257, 258, 1000, 4961}) {
    rows.push_back(Repeat(n, 0));
    Bytes noise(n), runs(n), sparse(n, 0xFF), aab(n);
    for (size_t i = 0; i < n; ++i) noise[i] = rnd.Byte();
    for (size_t i = 0; i < n;) {
      const size_t len = 1 + rnd.Below(300);
      const uint8_t v = rnd.Below(3) == 0 ? rnd.Byte() : 0;
      // The second condition cuts the last run at the end of the row. About one byte in four is
      // replaced by noise, which breaks long runs into pieces of many lengths.
      for (size_t k = 0; k < len && i < n; ++k, ++i) runs[i] = rnd.Below(4) == 0 ? rnd.Byte() : v;
    }
    for (size_t i = 0; i < n; i += 1 + rnd.Below(40)) sparse[i] = rnd.Byte();
    // Pairs and single bytes in turn (1, 1, 2) make PackBits grow: a run of two bytes and a group
    // of one literal take four bytes for three, which strains the bound.
    for (size_t i = 0; i < n; ++i) aab[i] = i % 3 == 2 ? 2 : 1;
    rows.insert(rows.end(), {noise, runs, sparse, aab});
  }
  return rows;
}

TEST(RasterCompression, RoundTripsThroughIndependentDecodersWithinBounds) {
  const auto rows = SampleRows();
  Random rnd(11);
  for (size_t r = 0; r < rows.size(); ++r) {
    const Bytes& row = rows[r];
    const Bytes rl = RunLength(row);
    EXPECT_LE(rl.size(), static_cast<size_t>(RunLengthBound(static_cast<LONG>(row.size()))));
    EXPECT_EQ(DecodeRunLength(rl), row) << "mode 1, row " << r;

    const Bytes pb = PackBits(row);
    EXPECT_LE(pb.size(), static_cast<size_t>(PackBitsBound(static_cast<LONG>(row.size()))));
    EXPECT_EQ(DecodePackBits(pb), row) << "mode 2, row " << r;

    // The seed: the previous row of the list, or a copy with a few bytes changed.
    Bytes seed = row;
    // Byte 0 is drawn anew first, then steps of 1 to 64 follow. Gaps on both sides of 31 arise, so
    // short offsets as well as continued ones are decoded.
    for (size_t i = 0; i < row.size(); i += 1 + rnd.Below(64)) seed[i] = rnd.Byte();
    const Bytes dr = DeltaRow(row, seed);
    EXPECT_LE(dr.size(), DeltaRowBound(static_cast<DWORD>(row.size())));
    EXPECT_EQ(DecodeDeltaRow(seed, dr), row) << "mode 3, row " << r;
  }
}

// ---- libtiff reads our PackBits rows as the strip of a 1-bit TIFF (compression 32773) ----

void Put16(Bytes& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
// Reads a little-endian number from its highest byte down: 0x08, 0x00 gives 8. The checked access
// throws if a damaged offset points outside the file.
uint32_t Get(const Bytes& b, size_t at, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

// A little-endian TIFF with one strip (TIFF 6.0: header, one IFD of sorted entries).
Bytes MakeTiff(uint32_t width, uint32_t height, uint16_t compression, const Bytes& strip) {
  Bytes t = {'I', 'I', 42, 0};
  Put32(t, 8);
  const struct { uint16_t tag, type; uint32_t value; } entries[] = {
      {256, 4, width}, {257, 4, height}, {258, 3, 1}, {259, 3, compression}, {262, 3, 0},
      {273, 4, 0 /* patched */}, {277, 3, 1}, {278, 4, height}, {279, 4, uint32_t(strip.size())},
  };
  const uint16_t count = std::size(entries);
  Put16(t, count);
  // Header, entry count, nine entries of 12 bytes and the closing link: 8 + 2 + 108 + 4 = 122. The
  // strip is appended right there, so a change to the layout below must be made here too.
  const uint32_t dataAt = 8 + 2 + count * 12 + 4;
  for (const auto& e : entries) {
    Put16(t, e.tag);
    Put16(t, e.type);
    Put32(t, 1);
    const uint32_t v = e.tag == 273 ? dataAt : e.value;
    // A 16-bit value fills the first half of the four-byte field and zeros the rest, which keeps
    // each entry at 12 bytes.
    if (e.type == 3) {
      Put16(t, uint16_t(v));
      Put16(t, 0);
    } else {
      Put32(t, v);
    }
  }
  // A zero link ends the list of directories; it accounts for the last 4 bytes in dataAt.
  Put32(t, 0);
  t.insert(t.end(), strip.begin(), strip.end());
  return t;
}

// The concatenated strips of the first IFD of an uncompressed little-endian TIFF.
bool ReadTiffStrips(const Bytes& t, Bytes& out) {
  if (t.size() < 8 || t[0] != 'I' || t[1] != 'I') return false;
  const uint32_t ifd = Get(t, 4, 4);
  const uint32_t n = Get(t, ifd, 2);
  std::vector<uint32_t> offsets, sizes;
  for (uint32_t i = 0; i < n; ++i) {
    const size_t e = ifd + 2 + i * 12;
    const uint32_t tag = Get(t, e, 2), type = Get(t, e + 2, 2), count = Get(t, e + 4, 4);
    if (tag != 273 && tag != 279) continue;
    const int size = type == 3 ? 2 : 4;
    // Values of up to four bytes in total stand in the entry itself, larger lists elsewhere: two
    // 16-bit sizes are read at e + 8, two 32-bit ones through the offset stored there.
    const size_t at = count * size <= 4 ? e + 8 : Get(t, e + 8, 4);
    auto& list = tag == 273 ? offsets : sizes;
    for (uint32_t k = 0; k < count; ++k) list.push_back(Get(t, at + k * size, size));
  }
  // Offsets and sizes are matched by index, so lists of unequal length cannot be read.
  if (offsets.empty() || offsets.size() != sizes.size()) return false;
  for (size_t k = 0; k < offsets.size(); ++k) {
    // Appends without clearing, so the caller has to pass an empty vector.
    out.insert(out.end(), t.begin() + offsets[k], t.begin() + offsets[k] + sizes[k]);
  }
  return true;
}

TEST(PackBits, RowsDecodeWithLibtiff) {
  if (rendertest::FindTool("tiffcp").empty()) GTEST_SKIP() << "tiffcp (libtiff-tools) is not installed";
  const auto dir = rendertest::TempDir("packbits");
  // Each sample row as a page of rows of one length; PackBits codes each row on its own.
  std::map<size_t, std::vector<Bytes>> byLength;
  // A TIFF page has a single width, so rows of different lengths cannot share one.
  for (const Bytes& row : SampleRows()) byLength[row.size()].push_back(row);
  for (const auto& [length, rows] : byLength) {
    Bytes strip, raw;
    for (const Bytes& row : rows) {
      const Bytes pb = PackBits(row);
      // The coded rows follow one another without separators; the reader finds each row's end by
      // counting the bytes it has decoded.
      strip.insert(strip.end(), pb.begin(), pb.end());
      raw.insert(raw.end(), row.begin(), row.end());
    }
    const auto in = dir / ("in" + std::to_string(length) + ".tif");
    const auto out = dir / ("out" + std::to_string(length) + ".tif");
    // One bit per pixel makes the width eight times the byte length, so no row has padding bits
    // that could differ.
    rendertest::WriteFile(in, MakeTiff(uint32_t(length * 8), uint32_t(rows.size()), 32773, strip));
    // Asking for no compression makes the strips of the output the plain rows, however many strips
    // the tool splits them into.
    ASSERT_EQ(rendertest::RunTool({"tiffcp", "-c", "none", in.string(), out.string()}), 0)
        << "libtiff refused the PackBits strip of rows " << length << " bytes long";
    Bytes decoded;
    ASSERT_TRUE(ReadTiffStrips(rendertest::ReadFile(out), decoded));
    EXPECT_EQ(decoded, raw) << "rows of " << length << " bytes";
  }
  // A failed ASSERT returns before this line, which leaves the files of that length in place for
  // inspection.
  std::filesystem::remove_all(dir);
}

}  // namespace
