// The JPEG encoder: its header, its scan checked by a test decoder written from ITU T.81
// (annex C codes, F.2 decoding, B.1.1.5 byte stuffing), decoding by djpeg and jpeginfo within
// a PSNR floor, the buffer limit, and the SSE2 and portable block arithmetic agreeing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "DctEncoder.h"
#include "DctKernels.h"
#include "ToolboxRender.h"
#include "render_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qv::render::CDctEncoder;
using rendertest::Random;

// A photograph-like picture: gradients, a soft ring, hard edges and a little noise.
Bytes Picture(int w, int h, int channels, uint32_t seed = 1) {
  Random rnd(seed);
  Bytes s(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double r = std::hypot(x - w / 2.0, y - h / 3.0);
      for (int c = 0; c < channels; ++c) {
        double v = 128 + 90 * std::sin(r / (9.0 + 4 * c)) * std::cos((x + 3 * c) / 23.0) + (y * 40.0) / h;
        // Tiles of 37 x 29 pixels, every fifth along a diagonal, are flat at 30 + 40 * c. Their
        // size is no multiple of 8, so the hard edges fall inside blocks.
        if ((x / 37 + y / 29) % 5 == 0) v = 30 + 40 * c;
        v += rnd.Below(9) - 4;
        // The sum can pass 255 (128 + 90 + nearly 40, plus noise), and converting an out-of-range
        // double to uint8_t is undefined, so it is clamped first.
        s[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
      }
    }
  }
  return s;
}

// Encodes twice: once without a buffer to learn the size, then into a buffer of exactly that size.
// This relies on every Encode call starting again from the set-up state. A refused second call
// returns 0 and so gives an empty stream.
Bytes Encode(CDctEncoder& e, const Bytes& samples, LONG* needed = nullptr) {
  LONG size = 0;
  e.Encode(samples.data(), static_cast<LONG>(samples.size()), nullptr, 0, &size);
  Bytes out(static_cast<size_t>(size));
  const LONG n = e.Encode(samples.data(), static_cast<LONG>(samples.size()), out.data(), size, needed);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Null sampling factors and tables select the encoder's defaults, one block per component in an
// MCU; the final 1 turns the colour transform on.
Bytes EncodeRgb(int w, int h, const Bytes& samples, float q = 0.2f) {
  CDctEncoder e;
  e.Init(w, h, 3, nullptr, nullptr, nullptr, q, 1);
  return Encode(e, samples);
}

// ---- a baseline decoder for the checks, written from the standard ----

struct Huffman {
  // The length belongs to the key because codes of different lengths can share a value: 00 and 000
  // are both 0.
  std::map<std::pair<int, int>, int> symbols;  // (length, code) -> symbol
};

struct Parsed {
  size_t scanStart = 0;  // first byte after the SOS segment
  int width = 0, height = 0, components = 0;
  int h[4] = {}, v[4] = {}, tq[4] = {}, td[4] = {}, ta[4] = {};
  int quant[4][64] = {};
  Huffman dc[4], ac[4];
  std::map<int, size_t> segmentLength;  // marker -> length field
};

// Walks the marker segments from SOI up to SOS and collects the tables. It returns false when a
// segment does not start with FF, runs past the data, or no SOS is found.
bool Parse(const Bytes& j, Parsed& p) {
  if (j.size() < 4 || j[0] != 0xFF || j[1] != 0xD8) return false;
  size_t i = 2;
  while (i + 4 <= j.size()) {
    if (j[i] != 0xFF) return false;
    const int marker = j[i + 1];
    // The length field counts its own two bytes but not the marker, so a segment ends at i + 2 +
    // len.
    const size_t len = (j[i + 2] << 8) | j[i + 3];
    const size_t body = i + 4, end = i + 2 + len;
    if (end > j.size()) return false;
    p.segmentLength[marker] = len;
    if (marker == 0xDB) {
      // A table is one id byte and 64 one-byte steps, 65 bytes in all. A length field of 0x84
      // (132) leaves 130 bytes, which are two tables.
      for (size_t k = body; k < end; k += 65) {
        for (int z = 0; z < 64; ++z) p.quant[j[k] & 3][z] = j[k + 1 + z];
      }
    } else if (marker == 0xC0) {
      p.height = (j[body + 1] << 8) | j[body + 2];
      p.width = (j[body + 3] << 8) | j[body + 4];
      p.components = j[body + 5];
      for (int c = 0; c < p.components; ++c) {
        // Each component has three bytes: its id, its sampling factors with the horizontal one in
        // the high nibble, and its quantisation table.
        p.h[c] = j[body + 7 + 3 * c] >> 4;
        p.v[c] = j[body + 7 + 3 * c] & 15;
        p.tq[c] = j[body + 8 + 3 * c];
      }
    } else if (marker == 0xC4) {
      for (size_t k = body; k < end;) {
        // The high nibble of the id byte is the table class: 0 for DC, otherwise AC.
        Huffman& t = (j[k] >> 4) ? p.ac[j[k] & 3] : p.dc[j[k] & 3];
        const size_t symbols = k + 17;
        size_t s = symbols;
        int code = 0;
        // Codes of one length are consecutive, and the shift gives the first code of the next
        // length. With no code of length 1 and two of length 2, these are 00 and 01, and length 3
        // starts at 100.
        for (int len = 1; len <= 16; ++len, code <<= 1) {
          for (int n = 0; n < j[k + len]; ++n) t.symbols[{len, code++}] = j[s++];
        }
        k = s;
      }
    } else if (marker == 0xDA) {
      for (int c = 0; c < j[body]; ++c) {
        p.td[c] = j[body + 2 + 2 * c] >> 4;
        p.ta[c] = j[body + 2 + 2 * c] & 15;
      }
      // Coded data follows from here and has no length field, so the walk over segments must stop.
      p.scanStart = end;
      return true;
    }
    i = end;
  }
  return false;
}

// Reads bits from the most significant end. Past the end it supplies 1-bits and sets a flag, so a
// broken stream ends in a failed check and not in a read out of bounds. It keeps a reference, so
// the bytes must outlive it.
class BitReader {
 public:
  explicit BitReader(const Bytes& data) : d_(data) {}
  int Bit() {
    const size_t byte = pos_ / 8;
    if (byte >= d_.size()) {
      overrun_ = true;
      return 1;
    }
    // The byte index was taken before pos_ moves on, so stepping over a byte boundary takes effect
    // at the next call.
    return (d_[byte] >> (7 - pos_++ % 8)) & 1;
  }
  int Bits(int n) {
    // Zero bits read nothing and give 0, which a difference of size category 0 relies on.
    int v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | Bit();
    return v;
  }
  // Adds one bit at a time until the code is in the table; no code is the start of another, so the
  // first match is the right one. Sixteen bits without a match set the overrun flag, and the scan
  // is refused at its end.
  int Decode(const Huffman& t) {
    int code = 0;
    for (int len = 1; len <= 16; ++len) {
      code = (code << 1) | Bit();
      auto it = t.symbols.find({len, code});
      if (it != t.symbols.end()) return it->second;
    }
    overrun_ = true;
    return 0;
  }
  size_t pos() const { return pos_; }
  bool overrun() const { return overrun_; }

 private:
  const Bytes& d_;
  size_t pos_ = 0;
  bool overrun_ = false;
};

// A value of s bits whose top bit is 0 stands for a negative number. With s = 3, 5 stays 5 and 2
// becomes 2 - 8 + 1 = -5. The test of s first avoids a shift by -1 for size 0.
int Extend(int v, int s) { return s && v < (1 << (s - 1)) ? v - (1 << s) + 1 : v; }

// ok is set last, once every block has been decoded without running out of bits, so the tests
// check it before they rely on blocks or paddingOnes.
struct Scan {
  bool ok = false;
  bool stuffingOk = true;       // every data FF followed by 00
  int stuffedBytes = 0;
  bool paddingOnes = false;     // bits after the last block up to the byte end
  bool endsWithEoi = false;
  std::vector<std::vector<int>> blocks;  // zigzag coefficients, DC differences undone
};

// Works in two passes: the stuffing is taken out up to the end marker, then the plain bits are
// decoded MCU by MCU. The bits left over are the padding.
Scan DecodeScan(const Bytes& j) {
  Scan out;
  Parsed p;
  if (!Parse(j, p)) return out;
  Bytes data;
  size_t i = p.scanStart;
  for (; i < j.size(); ++i) {
    if (j[i] == 0xFF) {
      if (i + 1 < j.size() && j[i + 1] == 0x00) {
        data.push_back(0xFF);
        ++out.stuffedBytes;
        // Skips the 00 as well, so that it does not enter the data.
        ++i;
        continue;
      }
      // Any other byte after FF must be the end marker and the last byte of the stream. The size
      // is compared first, which keeps j[i + 1] inside the data.
      out.endsWithEoi = i + 2 == j.size() && j[i + 1] == 0xD9;
      if (!out.endsWithEoi) out.stuffingOk = false;
      break;
    }
    data.push_back(j[i]);
  }
  int hmax = 1, vmax = 1;
  for (int c = 0; c < p.components; ++c) {
    hmax = std::max(hmax, p.h[c]);
    vmax = std::max(vmax, p.v[c]);
  }
  // Partial MCUs count as whole ones: 33 x 17 with all factors 1 has 5 x 3 = 15.
  const int mcus = ((p.width + 8 * hmax - 1) / (8 * hmax)) * ((p.height + 8 * vmax - 1) / (8 * vmax));
  BitReader r(data);
  int pred[4] = {};
  for (int m = 0; m < mcus; ++m) {
    for (int c = 0; c < p.components; ++c) {
      for (int b = 0; b < p.h[c] * p.v[c]; ++b) {
        std::vector<int> z(64, 0);
        const int s = r.Decode(p.dc[p.td[c]]);
        // DC values are coded as differences from the previous block of the same component, hence
        // one running sum per component, starting at 0.
        pred[c] += Extend(r.Bits(s), s);
        z[0] = pred[c];
        for (int k = 1; k < 64;) {
          const int rs = r.Decode(p.ac[p.ta[c]]);
          const int run = rs >> 4, size = rs & 15;
          if (size == 0) {
            // Size 0 has two meanings: with run 15 it stands for sixteen zeros, otherwise the rest
            // of the block is zero.
            if (run != 15) break;
            k += 16;
            continue;
          }
          k += run;
          // A run that leads past the last coefficient means a corrupt stream; ok is still false
          // at this point.
          if (k > 63) return out;
          z[k++] = Extend(r.Bits(size), size);
        }
        out.blocks.push_back(z);
      }
    }
  }
  if (r.overrun()) return out;
  out.paddingOnes = true;
  // Fewer than 8 bits may remain. A whole spare byte would mean that the encoder wrote more data
  // than the blocks need.
  const size_t rest = data.size() * 8 - r.pos();
  if (rest >= 8) out.paddingOnes = false;
  while (r.pos() < data.size() * 8) out.paddingOnes &= r.Bit() == 1;
  out.ok = true;
  return out;
}

// ---- header ----

TEST(DctEncoder, HeaderOfAOnePixelImage) {
  const Bytes pixel = {200, 30, 90};
  const Bytes j = EncodeRgb(1, 1, pixel);
  // 605 header bytes and 2 for the end marker make 607, so anything above that is coded data.
  ASSERT_GT(j.size(), 607u);
  const Bytes start = {0xFF, 0xD8, 0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0x00, 0x64, 0, 0, 0, 0, 1};
  EXPECT_EQ(Bytes(j.begin(), j.begin() + 18), start) << "SOI and the Adobe marker with transform 1";
  Parsed p;
  ASSERT_TRUE(Parse(j, p));
  EXPECT_EQ(p.scanStart, 605u) << "the header is 605 bytes";
  // With two marker bytes added to each length field, the segments sum up to the header: 2 + 16 +
  // 134 + 19 + 420 + 14 = 605. The offsets 152, 171 and 591 used below are partial sums of it.
  EXPECT_EQ(p.segmentLength[0xDB], 0x84u);
  EXPECT_EQ(p.segmentLength[0xC0], 0x11u);
  EXPECT_EQ(p.segmentLength[0xC4], 0x1A2u);
  EXPECT_EQ(p.segmentLength[0xDA], 12u);
  const Bytes sof = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0, 1, 0, 1, 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1};
  const Bytes sos = {0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0x00, 0x3F, 0x00};
  EXPECT_EQ(Bytes(j.begin() + 152, j.begin() + 171), sof);
  EXPECT_EQ(Bytes(j.begin() + 591, j.begin() + 605), sos);
  Scan s = DecodeScan(j);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.blocks.size(), 3u) << "one MCU of three blocks";
  EXPECT_TRUE(s.paddingOnes) << "the last byte is padded with 1-bits";
  EXPECT_TRUE(s.endsWithEoi);
}

TEST(DctEncoder, QuantisationStepsAreTheBaseTimesTheFactor) {
  // (factor, zigzag position, slot, expected step): bases 18 and 103 of table 0, 19 of table 1.
  const struct {
    float factor;
    int slot, position, step;
    const char* reason;
  } cases[] = {
      {0.2f, 0, 0, 3, "18 x 0.2 truncates to 3"},
      {0.2f, 0, 63, 20, "103 x 0.2 truncates to 20"},
      {0.2f, 1, 0, 3, "19 x 0.2"},
      {0.01f, 0, 0, 1, "never below 1"},
      {0.0f, 1, 40, 1, "a factor of 0 gives steps of 1"},
      {3.0f, 0, 63, 255, "309 does not fit the 8-bit table entry: held at 255"},
      {-1.0f, 0, 5, 1, "a negative factor gives steps of 1"},
  };
  for (const auto& c : cases) {
    CDctEncoder e;
    e.Init(8, 8, 3, nullptr, nullptr, nullptr, c.factor, 1);
    EXPECT_EQ(e.QuantTable(c.slot)[c.position], c.step) << c.reason;
    // The picture is flat because its content does not matter here; the encode serves to get the
    // table into a stream.
    const Bytes j = Encode(e, Bytes(8 * 8 * 3, 100));
    Parsed p;
    ASSERT_TRUE(Parse(j, p));
    EXPECT_EQ(p.quant[c.slot][c.position], c.step) << c.reason << ": the stream carries the same step";
  }
  // Base values given by the caller: one table per component slot, slot c at c * 64 + k.
  std::vector<BYTE> bases(192, 50);
  std::vector<const BYTE*> pointers(192);
  // The bases are passed as one pointer per value, 192 of them, and not as one pointer per table.
  for (int i = 0; i < 192; ++i) pointers[i] = &bases[i];
  CDctEncoder e;
  e.Init(8, 8, 3, nullptr, nullptr, pointers.data(), 0.5f, 1);
  EXPECT_EQ(e.QuantTable(0)[10], 25);
  EXPECT_EQ(e.QuantTable(1)[10], 25);
}

// ---- scan ----

TEST(DctEncoder, PartialMcusRepeatTheLastColumnAndRow) {
  // 9 x 9 codes exactly as 16 x 16 with column 9 and row 9 repeated.
  const int n = 9;
  const Bytes small = Picture(n, n, 3);
  Bytes big(16 * 16 * 3);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The index is held at n - 1 = 8, so x = 12 copies column index 8.
      for (int c = 0; c < 3; ++c) big[(y * 16 + x) * 3 + c] = small[(std::min(y, n - 1) * n + std::min(x, n - 1)) * 3 + c];
    }
  }
  const Bytes a = EncodeRgb(n, n, small), b = EncodeRgb(16, 16, big);
  ASSERT_TRUE(DecodeScan(a).ok);
  EXPECT_EQ(DecodeScan(a).blocks.size(), 12u) << "two MCUs by two of three blocks";
  // The headers differ in the frame size alone and are equally long, so the comparison starts at
  // the first byte of the scan.
  EXPECT_EQ(Bytes(a.begin() + 605, a.end()), Bytes(b.begin() + 605, b.end()));
}

TEST(DctEncoder, DataBytesFFAreStuffedAndTheEndMarkerIsNot) {
  Random rnd(3);
  Bytes noise(64 * 64 * 3);
  for (auto& v : noise) v = rnd.Byte();
  const Bytes j = EncodeRgb(64, 64, noise);
  const Scan s = DecodeScan(j);
  ASSERT_TRUE(s.ok);
  EXPECT_GT(s.stuffedBytes, 0) << "noise must produce FF data bytes for this check";
  EXPECT_TRUE(s.stuffingOk);
  EXPECT_TRUE(s.endsWithEoi);
  EXPECT_TRUE(s.paddingOnes);
  EXPECT_EQ(s.blocks.size(), 64u * 3);
}

TEST(DctEncoder, EachImageStartsFreshAndEncodesAgainTheSame) {
  const Bytes pic = Picture(40, 24, 3);
  CDctEncoder e;
  e.Init(40, 24, 3, nullptr, nullptr, nullptr, 0.2f, 1);
  const Bytes first = Encode(e, pic);
  EXPECT_EQ(Encode(e, pic), first) << "a second encode starts from the set-up state";
  e.Init(8, 8, 3, nullptr, nullptr, nullptr, 0.2f, 1);
  // The small image in between leaves other DC predictors and another header behind. Either of
  // them surviving the next Init would change the 40 x 24 stream.
  const Bytes other = Encode(e, Bytes(192, 7));
  e.Init(40, 24, 3, nullptr, nullptr, nullptr, 0.2f, 1);
  EXPECT_EQ(Encode(e, pic), first) << "a new set-up: DC predictors 0 and its own header";
  EXPECT_EQ(DecodeScan(other).blocks.size(), 3u);
}

TEST(DctEncoder, NeverWritesPastTheBufferAndReportsTheSizeNeeded) {
  const Bytes pic = Picture(33, 17, 3);
  CDctEncoder e;
  e.Init(33, 17, 3, nullptr, nullptr, nullptr, 0.2f, 1);
  const Bytes whole = Encode(e, pic);
  // The sizes cut the stream at nothing, inside the header, one byte before the header's end, one
  // byte into the scan and one byte before the stream's end.
  for (size_t room : {size_t{0}, size_t{10}, size_t{604}, size_t{606}, whole.size() - 1}) {
    // Sixteen guard bytes follow the room the encoder is told about; a write past the limit would
    // change them.
    Bytes buffer(room + 16, 0xA5);
    LONG needed = -1;
    const LONG n = e.Encode(pic.data(), static_cast<LONG>(pic.size()), buffer.data(), static_cast<LONG>(room), &needed);
    EXPECT_EQ(n, 0) << room;
    EXPECT_EQ(needed, static_cast<LONG>(whole.size())) << room;
    EXPECT_EQ(e.status(), CDctEncoder::kOutputTooSmall);
    EXPECT_EQ(Bytes(buffer.begin() + static_cast<ptrdiff_t>(room), buffer.end()), Bytes(16, 0xA5))
        << "nothing written beyond " << room << " bytes";
  }
  Bytes exact(whole.size());
  LONG needed = 0;
  EXPECT_EQ(e.Encode(pic.data(), static_cast<LONG>(pic.size()), exact.data(), static_cast<LONG>(exact.size()), &needed),
            static_cast<LONG>(whole.size()));
  // No Init stands between the refused calls and this one, so a failed attempt must leave the
  // set-up usable.
  EXPECT_EQ(exact, whole) << "the retry after a short buffer gives the whole stream";
  EXPECT_EQ(e.status(), CDctEncoder::kFinished);
}

TEST(DctEncoder, ShortInputLeavesTheStreamOpen) {
  const Bytes pic = Picture(16, 20, 3);
  CDctEncoder e;
  e.Init(16, 20, 3, nullptr, nullptr, nullptr, 0.2f, 1);
  // Eleven rows make one full row of 8-line MCUs and leave three rows over that cannot be coded
  // yet.
  const Bytes cut(pic.begin(), pic.begin() + 16 * 11 * 3);  // eleven of twenty rows
  Bytes out(8192);
  const LONG n = e.Encode(cut.data(), static_cast<LONG>(cut.size()), out.data(), 8192, nullptr);
  EXPECT_EQ(e.status(), CDctEncoder::kRunning);
  ASSERT_GT(n, 605);
  EXPECT_FALSE(out[n - 2] == 0xFF && out[n - 1] == 0xD9) << "no end marker";
  EXPECT_EQ(e.Encode(nullptr, 0, out.data(), 8192, nullptr), 605) << "no input: the header only";
  // More input than the image: the rest is not part of it.
  Bytes longer = pic;
  longer.resize(pic.size() + 500, 1);
  EXPECT_EQ(Encode(e, longer), Encode(e, pic));
}

TEST(DctEncoder, RefusesSetUpsOutsideTheBaselineLimits) {
  const BYTE five[3] = {5, 1, 1}, zero[3] = {1, 0, 1}, four[3] = {4, 1, 1};
  const struct {
    LONG w, h;
    int components;
    const BYTE *hs, *vs;
    const char* reason;
  } cases[] = {
      {0, 8, 3, nullptr, nullptr, "no columns"},
      {8, -1, 3, nullptr, nullptr, "negative rows"},
      {70000, 8, 3, nullptr, nullptr, "more columns than a frame holds"},
      {8, 8, 5, nullptr, nullptr, "five components"},
      {8, 8, 3, five, nullptr, "a sampling factor above 4"},
      {8, 8, 3, nullptr, zero, "a sampling factor of 0"},
      {8, 8, 3, four, four, "sixteen blocks in one MCU"},
  };
  for (const auto& c : cases) {
    CDctEncoder e;
    e.Init(c.w, c.h, c.components, c.hs, c.vs, nullptr, 0.2f, 1);
    Bytes out(4096);
    LONG needed = -1;
    // The same buffer serves as input and output, which is possible because a refused set-up codes
    // nothing. needed is set to 0 and does not keep its -1.
    EXPECT_EQ(e.Encode(out.data(), 64, out.data(), 4096, &needed), 0) << c.reason;
    EXPECT_EQ(needed, 0) << c.reason;
    EXPECT_EQ(e.status(), CDctEncoder::kNotSetUp) << c.reason;
  }
}

TEST(DctEncoder, FractionalSamplingKeepsTheListedPositions) {
  // Ratios 3:2 and 3:1 across, 2:1 down: block counts per MCU and the decimated samples.
  const BYTE h[3] = {3, 2, 1}, v[3] = {2, 1, 1};
  // The largest factors are 3 across and 2 down, so an MCU covers 24 x 16 pixels and the image has
  // 2 x 2 of them.
  const int w = 48, rows = 32;
  Bytes pic(w * rows * 3);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < w; ++x) {
      // Second component: 255 at the columns 3:2 decimation drops (2, 5, 8, ...), else 0.
      pic[(y * w + x) * 3 + 0] = 128;
      // Samples 0 and 1 of every three are kept and sample 2 is dropped. An encoder that averaged
      // the samples would let the 255 in, and the block would no longer be flat.
      pic[(y * w + x) * 3 + 1] = x % 3 == 2 ? 255 : 0;
      pic[(y * w + x) * 3 + 2] = 128;
    }
  }
  CDctEncoder e;
  // The colour transform is off because it would mix the three components and spoil the flat
  // second one.
  e.Init(w, rows, 3, h, v, nullptr, 0.2f, 0);
  const Scan s = DecodeScan(Encode(e, pic));
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.blocks.size(), 2u * 2 * (6 + 2 + 1)) << "two by two MCUs of 6 + 2 + 1 blocks";
  // Block 6 is the second component's first block: all its samples were 0, level-shifted to
  // -128, so its DC is -1024 / step and every AC coefficient is 0.
  const std::vector<int>& second = s.blocks[6];
  EXPECT_LT(second[0], 0);
  EXPECT_TRUE(std::all_of(second.begin() + 1, second.end(), [](int c) { return c == 0; }));
}

// ---- strips ----

// Collects the stream as the encoder hands it out; refuses bytes after `limit`.
class CollectSink final : public CDctEncoder::Sink {
 public:
  explicit CollectSink(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool Write(const BYTE* data, size_t size) override {
    // The limit is checked before anything is stored, so a refused piece leaves bytes as it was.
    if (bytes.size() + size > limit_) return false;
    bytes.insert(bytes.end(), data, data + size);
    largest = std::max(largest, size);
    return true;
  }
  Bytes bytes;
  size_t largest = 0;  // the largest piece handed over

 private:
  size_t limit_;
};

// The rows of samples given `step` rows at a time; the stream the sink received.
Bytes EncodeInStrips(CDctEncoder& e, const Bytes& samples, int w, int h, int channels, int step) {
  CollectSink sink;
  // These are EXPECTs because gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(e.Begin(sink));
  const size_t rowBytes = static_cast<size_t>(w) * channels;
  for (int y = 0; y < h; y += step) {
    // The last strip may be shorter: 31 rows in steps of 16 are given as 16 and 15.
    EXPECT_TRUE(e.AddRows(samples.data() + y * rowBytes, std::min(step, h - y)));
  }
  EXPECT_TRUE(e.End());
  EXPECT_EQ(e.status(), CDctEncoder::kFinished);
  return sink.bytes;
}

TEST(DctEncoder, StripsGiveTheSameStreamAsOneCallForOddSizes) {
  const BYTE h2[3] = {2, 1, 1}, v2[3] = {2, 1, 1};
  const struct {
    int w, h, channels;
    const BYTE *hs, *vs;
    const char* reason;
  } cases[] = {
      {1, 1, 3, nullptr, nullptr, "one pixel"},
      {7, 9, 3, nullptr, nullptr, "under one block across, one row past a block down"},
      {17, 3, 3, nullptr, nullptr, "one column past two blocks, three rows"},
      {9, 17, 1, nullptr, nullptr, "grey, odd both ways"},
      {23, 31, 3, h2, v2, "MCUs of 16 x 16, partial both ways"},
      {130, 15, 3, nullptr, nullptr, "a width not a multiple of 8 or 16"},
      {2, 40, 4, nullptr, nullptr, "four components"},
  };
  for (const auto& c : cases) {
    const Bytes pic = Picture(c.w, c.h, c.channels, 11);
    CDctEncoder e;
    e.Init(c.w, c.h, c.channels, c.hs, c.vs, nullptr, 0.2f, c.channels == 1 ? 0 : 1);
    const Bytes whole = Encode(e, pic);
    const Scan scan = DecodeScan(whole);
    ASSERT_TRUE(scan.ok) << c.reason;
    EXPECT_TRUE(scan.endsWithEoi) << c.reason;
    const int hmax = c.hs ? 2 : 1, vmax = c.vs ? 2 : 1;
    // For 23 x 31 with 16 x 16 MCUs this gives 2 x 2 = 4, and with 4 + 1 + 1 blocks each the scan
    // has 24 blocks.
    const size_t mcus = static_cast<size_t>((c.w + 8 * hmax - 1) / (8 * hmax)) * ((c.h + 8 * vmax - 1) / (8 * vmax));
    const size_t perMcu = c.hs ? 4 + 1 + 1 : static_cast<size_t>(c.channels);
    EXPECT_EQ(scan.blocks.size(), mcus * perMcu) << c.reason;
    // Steps of 1 and 3 do not line up with MCU rows, so the encoder has to keep rows between
    // calls; 8 and 16 do line up, and c.h gives the whole image in one call.
    for (int step : {1, 3, 8, 16, c.h}) {
      EXPECT_EQ(EncodeInStrips(e, pic, c.w, c.h, c.channels, step), whole) << c.reason << ", " << step << " rows at a time";
    }
  }
}

TEST(DctEncoder, StripsLeaveAsTheyAreMadeAndKeepMemoryFlat) {
  // 64 x 4000 of noise: about a megabyte of stream, handed out long before the last row.
  const int w = 64, h = 4000;
  Random rnd(21);
  Bytes pic(static_cast<size_t>(w) * h * 3);
  for (auto& v : pic) v = rnd.Byte();
  CDctEncoder e;
  e.Init(w, h, 3, nullptr, nullptr, nullptr, 0.2f, 1);
  CollectSink sink;
  ASSERT_TRUE(e.Begin(sink));
  ASSERT_TRUE(e.AddRows(pic.data(), h / 2));
  // Checked before the second half is added, so a sink filled only at the end would fail here.
  EXPECT_GT(sink.bytes.size(), 100000u) << "the first half's stream has left the encoder";
  ASSERT_TRUE(e.AddRows(pic.data() + pic.size() / 2, h / 2));
  ASSERT_TRUE(e.End());
  EXPECT_LE(sink.largest, 65536u) << "the stream leaves in small pieces, not held whole";
  EXPECT_EQ(sink.bytes, Encode(e, pic));
}

TEST(DctEncoder, StripFailuresStopTheStream) {
  const Bytes pic = Picture(40, 40, 3);
  {
    // A sink that refuses: the encoding stops with kWriteFailed and takes no more rows.
    CDctEncoder e;
    e.Init(40, 40, 3, nullptr, nullptr, nullptr, 0.2f, 1);
    CollectSink sink(0);
    // Begin succeeds even with a sink that takes nothing, so its result says nothing about later
    // writes.
    ASSERT_TRUE(e.Begin(sink));
    // The refusal may surface in AddRows or not until End, depending on when bytes are handed
    // over, so one of the two has to fail.
    EXPECT_FALSE(e.AddRows(pic.data(), 40) && e.End());
    EXPECT_EQ(e.status(), CDctEncoder::kWriteFailed);
    EXPECT_FALSE(e.AddRows(pic.data(), 1));
    EXPECT_FALSE(e.End());
  }
  {
    // End before the last row: no end marker, the stream stays open for more rows.
    CDctEncoder e;
    e.Init(40, 40, 3, nullptr, nullptr, nullptr, 0.2f, 1);
    CollectSink sink;
    ASSERT_TRUE(e.Begin(sink));
    // 39 rows are four full rows of MCUs and seven rows of a fifth, which has to wait for row 40.
    ASSERT_TRUE(e.AddRows(pic.data(), 39));
    EXPECT_FALSE(e.End());
    EXPECT_EQ(e.status(), CDctEncoder::kRunning);
    // Besides showing that the header was handed over, this keeps the size() - 2 index below
    // valid.
    ASSERT_GE(sink.bytes.size(), 605u);
    EXPECT_FALSE(sink.bytes[sink.bytes.size() - 2] == 0xFF && sink.bytes.back() == 0xD9);
    ASSERT_TRUE(e.AddRows(pic.data() + 39 * 40 * 3, 1));
    ASSERT_TRUE(e.End());
    EXPECT_EQ(sink.bytes, Encode(e, pic)) << "the rest completes the same stream";
  }
  {
    // No set-up: nothing begins.
    CDctEncoder e;
    CollectSink sink;
    EXPECT_FALSE(e.Begin(sink));
    EXPECT_EQ(e.status(), CDctEncoder::kNotSetUp);
    EXPECT_FALSE(e.AddRows(pic.data(), 1));
    EXPECT_TRUE(sink.bytes.empty());
  }
}

TEST(DctEncoder, TheRenderObjectsStripsGiveTheStreamOfOneCall) {
  // Through the render interface as the output modules call it: bands of rows appended to
  // the caller's vector, then a second image set up afresh.
  qv::render::ToolboxRender render;
  // The calls go through the base class, so they are the virtual functions an output module
  // reaches.
  CApiRender& api = render;
  for (const auto& [w, h, band] : {std::tuple{37, 451, 200}, std::tuple{9, 7, 3}, std::tuple{1, 1, 1}}) {
    const Bytes pic = Picture(w, h, 3, 31);
    api.InitDCTEncoder(w, h, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
    LONG size = 0;
    api.DCTEncode(pic.data(), static_cast<LONG>(pic.size()), nullptr, 0, &size);
    Bytes whole(static_cast<size_t>(size));
    ASSERT_EQ(api.DCTEncode(pic.data(), static_cast<LONG>(pic.size()), whole.data(), size, nullptr), size);
    // DCTEncodeRows has no begin or end call of its own: the set-up starts a new stream, and
    // giving the last row completes it, end marker included.
    api.InitDCTEncoder(w, h, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
    std::vector<BYTE> strips;
    for (int y = 0; y < h; y += band) {
      // For 451 rows in bands of 200 the calls give 200, 200 and 51 rows.
      ASSERT_TRUE(api.DCTEncodeRows(pic.data() + static_cast<size_t>(y) * w * 3, std::min(band, h - y), &strips)) << w;
    }
    EXPECT_EQ(strips, whole) << w << " x " << h << " in bands of " << band;
  }
  std::vector<BYTE> out;
  EXPECT_FALSE(api.DCTEncodeRows(nullptr, 1, nullptr)) << "no vector to append to";
  api.InitDCTEncoder(0, 8, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
  EXPECT_FALSE(api.DCTEncodeRows(Bytes(24, 0).data(), 1, &out)) << "no valid set-up";
  EXPECT_TRUE(out.empty());
}

// ---- independent decoders ----

struct Decoded {
  bool ok = false;
  rendertest::Pnm image;
};

Decoded Djpeg(const Bytes& jpeg, const std::string& name) {
  Decoded d;
  const auto dir = rendertest::TempDir("djpeg-" + name);
  rendertest::WriteFile(dir / "in.jpg", jpeg);
  const std::string out = (dir / "out.pnm").string();
  d.ok = rendertest::RunTool({"djpeg", "-pnm", "-outfile", out, (dir / "in.jpg").string()}) == 0 &&
         rendertest::RunTool({"jpeginfo", "-c", (dir / "in.jpg").string()}) == 0 &&
         rendertest::ParsePnm(rendertest::ReadFile(out), d.image);
  std::filesystem::remove_all(dir);
  return d;
}

TEST(DctEncoder, DecodesWithDjpegAndJpeginfoWithinAPsnrFloor) {
  if (rendertest::FindTool("djpeg").empty() || rendertest::FindTool("jpeginfo").empty()) {
    GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) or jpeginfo is not installed";
  }
  const BYTE h2[3] = {2, 1, 1}, v2[3] = {2, 1, 1}, v1[3] = {1, 1, 1};
  const struct {
    int w, h, components;
    const BYTE *hs, *vs;
    float q;
    BYTE transform;
    double floor;
    const char* reason;
  } cases[] = {
      {256, 192, 3, nullptr, nullptr, 0.2f, 1, 36, "the callers' set-up"},
      {67, 35, 3, nullptr, nullptr, 0.2f, 1, 36, "partial MCUs at both edges"},
      {1, 1, 3, nullptr, nullptr, 0.2f, 1, 36, "one pixel"},
      {120, 77, 1, nullptr, nullptr, 0.2f, 0, 40, "grey"},
      {99, 61, 3, h2, v2, 0.2f, 1, 30, "chroma at half resolution each way"},
      {100, 70, 3, h2, v1, 0.2f, 1, 30, "chroma at half resolution across"},
      {128, 96, 3, nullptr, nullptr, 3.0f, 1, 24, "coarse steps held at 255 still decode"},
      {64, 48, 3, nullptr, nullptr, 0.2f, 0, 36, "no colour transform: RGB planes"},
  };
  for (const auto& c : cases) {
    const Bytes pic = Picture(c.w, c.h, c.components, 5);
    CDctEncoder e;
    e.Init(c.w, c.h, c.components, c.hs, c.vs, nullptr, c.q, c.transform);
    const Bytes j = Encode(e, pic);
    // The width names the temporary directory; it differs in every case of the table.
    const Decoded d = Djpeg(j, std::to_string(c.w));
    ASSERT_TRUE(d.ok) << c.reason;
    ASSERT_EQ(d.image.width, c.w) << c.reason;
    ASSERT_EQ(d.image.height, c.h) << c.reason;
    ASSERT_EQ(d.image.channels, c.components) << c.reason;
    // The floors are lower where chroma is stored at reduced resolution or the steps are coarse,
    // since detail lost there cannot come back in decoding.
    EXPECT_GE(rendertest::Psnr(d.image.samples, pic), c.floor) << c.reason;
  }
}

// ---- block arithmetic ----

TEST(DctKernels, QuantisationIsTheRoundingDivisionForEveryStepAndValue) {
  uint16_t steps[64];
  alignas(16) int16_t block[64];
  alignas(16) int16_t fast[64];
  // A DC-only block reaches the quantiser as the value 8 * sample; its step sweeps 1 to 255.
  for (int q = 1; q <= 255; ++q) {
    for (auto& s : steps) s = static_cast<uint16_t>(q);
    qv::render::DctDivisors d;
    qv::render::MakeDctDivisors(steps, d);
    // The range ends at +128, one above the largest level-shifted 8-bit sample, so the quantiser
    // is tried up to 1024.
    for (int sample = -128; sample <= 128; ++sample) {
      for (auto& b : block) b = static_cast<int16_t>(sample);
      qv::render::ForwardDctQuantFast()(block, 8, d, fast);
      const int v = 8 * sample;
      // Rounds to the nearest step with halves away from zero. Integer division truncates towards
      // zero, so the half step is added or subtracted by sign: step 16 turns 8 into 1 and -8 into
      // -1.
      const int expected = v >= 0 ? (v + q / 2) / q : (v - q / 2) / q;
      ASSERT_EQ(fast[0], expected) << "step " << q << ", value " << v;
    }
  }
}

TEST(DctKernels, FastAndPortableGiveTheSameCoefficients) {
  Random rnd(9);
  uint16_t steps[64];
  alignas(16) int16_t block[64];
  alignas(16) int16_t a[64], b[64];
  for (int round = 0; round < 4000; ++round) {
    // Steps of 1 to 4 keep the coefficients large and mostly non-zero; the second half of the
    // rounds covers the full range of steps.
    for (auto& s : steps) s = static_cast<uint16_t>(round < 2000 ? 1 + rnd.Below(4) : 1 + rnd.Below(255));
    qv::render::DctDivisors d;
    qv::render::MakeDctDivisors(steps, d);
    const int kind = round % 4;
    for (int i = 0; i < 64; ++i) {
      // Noise, extremes, checkerboards of the extremes and smooth ramps.
      int v = rnd.Below(257) - 128;
      if (kind == 1) v = rnd.Below(2) ? 128 : -128;
      // Alternating extremes put as much as possible into the highest frequency, which strains the
      // range of the 16-bit arithmetic.
      if (kind == 2) v = ((i / 8 + i % 8) & 1) ? 127 : -128;
      if (kind == 3) v = (i % 8) * 30 - 110 + rnd.Below(5);
      block[i] = static_cast<int16_t>(v);
    }
    const uint64_t maskA = qv::render::ForwardDctQuantPortable(block, 8, d, a);
    const uint64_t maskB = qv::render::ForwardDctQuantFast()(block, 8, d, b);
    // The coefficients and the returned masks must both agree, since a kernel hands back both.
    ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "round " << round;
    ASSERT_EQ(maskA, maskB) << "round " << round;
  }
}

TEST(DctKernels, TwoBlockFormGivesTheCoefficientsOfTwoOneBlockCalls) {
  Random rnd(17);
  uint16_t steps[64];
  // The row length of 24 is more than the 16 samples of the two blocks, so a kernel that took the
  // width for the stride would read wrong samples.
  alignas(32) int16_t rows[8 * 24];  // two blocks side by side in rows of 24 samples
  alignas(16) int16_t a[2][64], b[2][64];
  for (int round = 0; round < 2000; ++round) {
    for (auto& s : steps) s = static_cast<uint16_t>(round % 2 ? 1 + rnd.Below(4) : 1 + rnd.Below(255));
    qv::render::DctDivisors d;
    qv::render::MakeDctDivisors(steps, d);
    const int kind = round % 4;
    for (int i = 0; i < 8 * 24; ++i) {
      // Noise, extremes, a checkerboard of the extremes, and a flat left block beside noise.
      int v = rnd.Below(257) - 128;
      if (kind == 1) v = rnd.Below(2) ? 128 : -128;
      if (kind == 2) v = ((i / 24 + i % 24) & 1) ? 127 : -128;
      // A flat block beside noise shows any mixing between the halves: its AC coefficients must
      // stay 0.
      if (kind == 3 && i % 24 < 8) v = 40;
      rows[i] = static_cast<int16_t>(v);
    }
    uint64_t masks[2];
    qv::render::ForwardDctQuantPairFast()(rows, 24, d, b[0], b[1], masks);
    for (int half = 0; half < 2; ++half) {
      const uint64_t mask = qv::render::ForwardDctQuantPortable(rows + 8 * half, 24, d, a[half]);
      ASSERT_EQ(0, std::memcmp(a[half], b[half], sizeof a[half])) << "round " << round << ", block " << half;
      ASSERT_EQ(mask, masks[half]) << "round " << round << ", block " << half;
    }
  }
}

TEST(DctKernels, FastAndPortableColourConversionAgree) {
  Random rnd(12);
  // The counts lie on and around multiples of 16, so vector code has to handle whole groups,
  // leftovers and rows shorter than one group.
  for (int n : {1, 15, 16, 17, 47, 48, 200}) {
    std::vector<uint8_t> rgb(static_cast<size_t>(n) * 3);
    for (auto& v : rgb) v = rnd.Below(4) == 0 ? static_cast<uint8_t>(rnd.Below(2) * 255) : rnd.Byte();
    // The planes start n + 1 elements apart, leaving one spare element holding 7 behind each. A
    // write past n by one of the two versions would normally make the vectors differ.
    std::vector<int16_t> a(3 * n + 3, 7), b(3 * n + 3, 7);
    qv::render::RgbToYccPortable(rgb.data(), n, a.data(), a.data() + n + 1, a.data() + 2 * n + 2);
    qv::render::RgbToYccFast()(rgb.data(), n, b.data(), b.data() + n + 1, b.data() + 2 * n + 2);
    EXPECT_EQ(a, b) << n << " pixels";
  }
}

TEST(DctKernels, TransformHasTheScaleOfTheStandardForwardDct) {
  Random rnd(4);
  uint16_t ones[64];
  // With steps of 1 the quantiser merely rounds, so the output is the transform itself.
  for (auto& s : ones) s = 1;
  qv::render::DctDivisors d;
  qv::render::MakeDctDivisors(ones, d);
  int16_t block[64], coef[64];
  for (int round = 0; round < 50; ++round) {
    for (auto& v : block) v = static_cast<int16_t>(rnd.Below(256) - 128);
    qv::render::ForwardDctQuantPortable(block, 8, d, coef);
    for (int u = 0; u < 8; ++u) {
      for (int v = 0; v < 8; ++v) {
        // ITU T.81 A.3.3: F(u,v) = 1/4 C(u) C(v) sum f(y,x) cos((2x+1)v pi/16) cos((2y+1)u pi/16).
        double sum = 0;
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            sum += block[y * 8 + x] * std::cos((2 * x + 1) * v * M_PI / 16) * std::cos((2 * y + 1) * u * M_PI / 16);
          }
        }
        // A flat block of value 100 checks the scale: 64 * 100 / 4 / 2 = 800, the factor 8 that
        // the quantiser test above counts on.
        const double f = sum / 4 * (u ? 1 : M_SQRT1_2) * (v ? 1 : M_SQRT1_2);
        // Coefficients are in row order here, not zigzag. The tolerance of 2 leaves room for the
        // rounding of integer arithmetic.
        EXPECT_NEAR(coef[u * 8 + v], f, 2.0) << u << "," << v;
      }
    }
  }
}

TEST(DctEncoder, FastAndPortableKernelsWriteTheSameStream) {
  // 150 and 90 are no multiples of 8, so the partial blocks at both edges go through the two sets
  // of kernels as well.
  const Bytes pic = Picture(150, 90, 3, 8);
  CDctEncoder fast, portable;
  fast.Init(150, 90, 3, nullptr, nullptr, nullptr, 0.2f, 1);
  portable.Init(150, 90, 3, nullptr, nullptr, nullptr, 0.2f, 1);
  portable.SetKernels(qv::render::ForwardDctQuantPortable, qv::render::RgbToYccPortable);
  EXPECT_EQ(Encode(fast, pic), Encode(portable, pic));
}

}  // namespace
