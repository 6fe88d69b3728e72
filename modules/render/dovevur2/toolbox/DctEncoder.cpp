#include "DctEncoder.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::render {

namespace {

// Base quantisation steps in zigzag order: slot 0 serves the first (and a fourth) component,
// slots 1 to 3 the others.
constexpr uint8_t kBaseQuant0[64] = {
    18,  12,  13,  13,  14,  12,  17,  17,  17,  18,  27,  19,  20,  21,  27,  34,
    29,  27,  27,  25,  36,  52,  51,  41,  32,  41,  48,  50,  63,  64,  60,  61,
    61,  60,  67,  69,  80,  81,  73,  71,  73,  74,  65,  78,  86,  87,  87,  89,
    93,  103, 103, 103, 101, 91,  103, 103, 103, 103, 103, 103, 103, 103, 103, 103};
constexpr uint8_t kBaseQuant1[64] = {
    19,  20,  20,  26,  23,  26,  50,  29,  29,  50,  69,  69,  59,  69,  69,  103,
    103, 87,  87,  103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103,
    103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103,
    103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103, 103};

// Natural (row-major) position of each zigzag position (ITU T.81 figure A.6).
constexpr uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Per natural row r and its eight non-zero flags: the same coefficients as zigzag bits.
struct ZigzagMasks {
  uint64_t m[8][256];
  constexpr ZigzagMasks() : m{} {
    int zigzagOf[64] = {};
    for (int k = 0; k < 64; ++k) zigzagOf[kZigzag[k]] = k;
    for (int r = 0; r < 8; ++r) {
      for (int b = 0; b < 256; ++b) {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
          if (b & (1 << i)) v |= uint64_t{1} << zigzagOf[8 * r + i];
        }
        m[r][b] = v;
      }
    }
  }
};
constexpr ZigzagMasks kZigzagMasks{};

// Huffman tables: counts of codes of length 1 to 16, then the symbols in code order.
struct HuffTable {
  uint8_t counts[16];
  uint8_t symbols[162];
  int symbolCount;
};

constexpr HuffTable kDcTable[2] = {
    {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
     {0x03, 0x00, 0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B},
     12},
    {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
     {0x01, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B},
     12},
};

constexpr HuffTable kAcTable[2] = {
    {{0, 1, 4, 1, 3, 2, 4, 2, 5, 6, 6, 8, 7, 3, 13, 97},
     {0x01, 0x00, 0x02, 0x11, 0x03, 0x04, 0x21, 0x12, 0x31, 0x05, 0x41, 0x51, 0x61, 0x13, 0x22, 0x71,
      0x81, 0x32, 0x06, 0x14, 0x91, 0xA1, 0xB1, 0x42, 0x23, 0x24, 0x15, 0x52, 0x62, 0x33, 0x34, 0xC1,
      0x72, 0x82, 0x43, 0x07, 0x25, 0x92, 0x08, 0x53, 0xD1, 0xF0, 0x63, 0x73, 0x35, 0x16, 0xE1, 0xA2,
      0xF1, 0xB2, 0x83, 0x26, 0x44, 0x93, 0x54, 0x64, 0x45, 0xC2, 0xA3, 0x74, 0x36, 0x17, 0x18, 0xD2,
      0x55, 0xE2, 0x65, 0xF2, 0xB3, 0x84, 0xC3, 0xD3, 0x75, 0xE3, 0xF3, 0x46, 0x27, 0x94, 0xA4, 0x85,
      0xB4, 0x95, 0xC4, 0xD4, 0xE4, 0xF4, 0xA5, 0xB5, 0xC5, 0xD5, 0xE5, 0xF5, 0x56, 0x66, 0x76, 0x86,
      0x96, 0xA6, 0xB6, 0xC6, 0xD6, 0xE6, 0xF6, 0x37, 0x47, 0x57, 0x67, 0x77, 0x87, 0x97, 0xA7, 0xB7,
      0xC7, 0xD7, 0xE7, 0xF7, 0x28, 0x38, 0x48, 0x58, 0x68, 0x78, 0x88, 0x98, 0xA8, 0xB8, 0xC8, 0xD8,
      0xE8, 0xF8, 0x09, 0x19, 0x29, 0x39, 0x49, 0x59, 0x69, 0x79, 0x89, 0x99, 0xA9, 0xB9, 0xC9, 0xD9,
      0xE9, 0xF9, 0x0A, 0x1A, 0x2A, 0x3A, 0x4A, 0x5A, 0x6A, 0x7A, 0x8A, 0x9A, 0xAA, 0xBA, 0xCA, 0xDA,
      0xEA, 0xFA},
     162},
    {{0, 2, 2, 1, 2, 4, 4, 3, 4, 4, 6, 8, 6, 7, 6, 103},
     {0x01, 0x00, 0x02, 0x11, 0x03, 0x21, 0x31, 0x12, 0x04, 0x41, 0x51, 0x61, 0x71, 0x22, 0x13, 0x05,
      0x32, 0x81, 0x91, 0x14, 0xA1, 0xB1, 0x42, 0x23, 0xC1, 0x52, 0x33, 0xD1, 0x24, 0xF0, 0x62, 0xE1,
      0x72, 0x82, 0x92, 0x43, 0x53, 0x15, 0x63, 0x73, 0x34, 0x25, 0x06, 0x16, 0xF1, 0xA2, 0xB2, 0x83,
      0x07, 0x26, 0x35, 0x08, 0xC2, 0x44, 0xD2, 0x93, 0x54, 0xA3, 0x17, 0x64, 0x45, 0x55, 0x36, 0x74,
      0x65, 0xE2, 0xF2, 0xB3, 0x84, 0xC3, 0xD3, 0x75, 0xE3, 0xF3, 0x46, 0x94, 0xA4, 0x85, 0xB4, 0x95,
      0xC4, 0xD4, 0xE4, 0xF4, 0xA5, 0xB5, 0xC5, 0xD5, 0xE5, 0xF5, 0x56, 0x66, 0x76, 0x86, 0x96, 0xA6,
      0xB6, 0xC6, 0xD6, 0xE6, 0xF6, 0x27, 0x37, 0x47, 0x57, 0x67, 0x77, 0x87, 0x97, 0xA7, 0xB7, 0xC7,
      0xD7, 0xE7, 0xF7, 0x18, 0x28, 0x38, 0x48, 0x58, 0x68, 0x78, 0x88, 0x98, 0xA8, 0xB8, 0xC8, 0xD8,
      0xE8, 0xF8, 0x09, 0x19, 0x29, 0x39, 0x49, 0x59, 0x69, 0x79, 0x89, 0x99, 0xA9, 0xB9, 0xC9, 0xD9,
      0xE9, 0xF9, 0x0A, 0x1A, 0x2A, 0x3A, 0x4A, 0x5A, 0x6A, 0x7A, 0x8A, 0x9A, 0xAA, 0xBA, 0xCA, 0xDA,
      0xEA, 0xFA},
     162},
};

// Per symbol, the code in bits 8 to 23 and its length in bits 0 to 7; length 0 marks a
// symbol without a code.
struct HuffCodes {
  uint32_t entry[256];
};

// Canonical codes (ITU T.81 annex C): each length's first code follows the previous length's
// last code plus one, shifted left by one.
constexpr HuffCodes BuildCodes(const HuffTable& table) {
  HuffCodes t{};
  uint32_t code = 0;
  int k = 0;
  for (int len = 1; len <= 16; ++len) {
    for (int i = 0; i < table.counts[len - 1]; ++i) {
      t.entry[table.symbols[k]] = (code << 8) | static_cast<uint32_t>(len);
      ++code;
      ++k;
    }
    code <<= 1;
  }
  return t;
}

constexpr HuffCodes kDcCodes[2] = {BuildCodes(kDcTable[0]), BuildCodes(kDcTable[1])};
constexpr HuffCodes kAcCodes[2] = {BuildCodes(kAcTable[0]), BuildCodes(kAcTable[1])};

// Slots per component: quantisation and both Huffman tables.
constexpr int kSlotOf[4] = {0, 1, 1, 0};

inline int BitCount(int magnitude) { return magnitude ? 32 - std::countl_zero(static_cast<uint32_t>(magnitude)) : 0; }

// Per coefficient (natural order) its size, the bits of its magnitude: the exponent of the
// magnitude as a float, eight at a time where SSE2 is at hand.
inline void Sizes(const int16_t coef[64], uint8_t size[64]) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi32(126);
  for (int r = 0; r < 64; r += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + r));
    const __m128i sign = _mm_srai_epi16(v, 15);
    const __m128i a = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
    __m128i lo = _mm_castps_si128(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, zero)));
    __m128i hi = _mm_castps_si128(_mm_cvtepi32_ps(_mm_unpackhi_epi16(a, zero)));
    // 0 converts to 0.0, whose exponent field 0 gives 0 after the clamp at 126.
    lo = _mm_sub_epi32(_mm_max_epi16(_mm_srli_epi32(lo, 23), bias), bias);
    hi = _mm_sub_epi32(_mm_max_epi16(_mm_srli_epi32(hi, 23), bias), bias);
    const __m128i words = _mm_packs_epi32(lo, hi);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(size + r), _mm_packus_epi16(words, words));
  }
#else
  for (int i = 0; i < 64; ++i) size[i] = static_cast<uint8_t>(BitCount(coef[i] < 0 ? -coef[i] : coef[i]));
#endif
}

}  // namespace

// The bit accumulator and a small output buffer that goes to the sink whenever it fills. The
// entropy coder asks for room once per block (Reserve), so that the bytes of a block are
// stored without further tests.
class CDctEncoder::Writer {
 public:
  static constexpr size_t kSize = 16384;
  // A block codes at most 64 symbols of 16 + 11 bits and 3 runs of 16 zeros: under 220
  // bytes, 440 with every byte stuffed.
  static constexpr size_t kBlockRoom = 512;

  void Start(Sink& sink) {
    sink_ = &sink;
    pos_ = 0;
    acc_ = 0;
    bits_ = 0;
    flushed_ = 0;
    failed_ = false;
  }

  void Raw(const BYTE* p, size_t n) {
    while (n > 0) {
      if (pos_ == kSize) Flush();
      const size_t k = std::min(n, kSize - pos_);
      std::memcpy(buf_ + pos_, p, k);
      pos_ += k;
      p += k;
      n -= k;
    }
  }

  void Reserve() {
    if (pos_ > kSize - kBlockRoom) Flush();
  }

  // Entropy codes one block of natural-order coefficients whose non-zero ones are the bits of
  // natural. False for a symbol without a code. Needs Reserve first.
  bool Block(const int16_t coef[64], uint64_t natural, int& lastDc, const HuffCodes& dc,
             const HuffCodes& ac) {
    uint64_t nonzero = 0;
    for (int r = 0; r < 8; ++r) nonzero |= kZigzagMasks.m[r][(natural >> (8 * r)) & 0xFF];
    nonzero &= ~uint64_t{1};
    uint64_t acc = acc_;
    int free = 64 - bits_;
    BYTE* out = buf_ + pos_;
    // The accumulator holds 64 - free bits; a code with its extra bits has at most 27. When
    // a code does not fit, its high part completes the accumulator, whose eight bytes go
    // out, and its low part starts the next one (the bits above it leave by the shifts
    // before the next eight bytes).
    auto put = [&](uint32_t code, int len) {
      free -= len;
      if (free >= 0) {
        acc = (acc << len) | code;
        return;
      }
      const int over = -free;
      acc = (acc << (len - over)) | (code >> over);
      // No byte FF in acc (no zero byte in ~acc): the eight bytes go out as they are.
      constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
      if ((((~acc) - kOnes) & acc & kHighs) == 0) {
        const uint64_t be = std::endian::native == std::endian::little ? __builtin_bswap64(acc) : acc;
        std::memcpy(out, &be, 8);
        out += 8;
      } else {
        for (int shift = 56; shift >= 0; shift -= 8) {
          const BYTE byte = static_cast<BYTE>(acc >> shift);
          *out++ = byte;
          if (byte == 0xFF) *out++ = 0;
        }
      }
      acc = code;
      free += 64;
    };

    // A code and its size extra bits: the low bits of v, of v - 1 when v is negative.
    auto putCoded = [&](uint32_t entry, int v, int size) {
      const uint32_t extra = static_cast<uint32_t>(v + (v >> 31)) & ((1u << size) - 1);
      put(((entry >> 8) << size) | extra, static_cast<int>(entry & 0xFF) + size);
    };

    const int diff = coef[0] - lastDc;
    lastDc = coef[0];
    const uint32_t dcEntry = dc.entry[BitCount(diff < 0 ? -diff : diff)];
    bool ok = (dcEntry & 0xFF) != 0;
    if (ok) {
      putCoded(dcEntry, diff, BitCount(diff < 0 ? -diff : diff));
      const uint32_t zrl = ac.entry[0xF0];
      alignas(16) uint8_t sizes[64];
      Sizes(coef, sizes);
      int previous = 0;
      while (nonzero) {
        const int k = std::countr_zero(nonzero);
        nonzero &= nonzero - 1;
        int run = k - previous - 1;
        for (; run >= 16; run -= 16) put(zrl >> 8, static_cast<int>(zrl & 0xFF));
        const int at = kZigzag[k];
        const int v = coef[at];
        const int size = sizes[at];
        const uint32_t entry = ac.entry[(run << 4) | size];
        if (size > 10 || (entry & 0xFF) == 0) {
          ok = false;
          break;
        }
        putCoded(entry, v, size);
        previous = k;
      }
      if (ok && previous != 63) put(ac.entry[0x00] >> 8, static_cast<int>(ac.entry[0x00] & 0xFF));
    }
    pos_ = static_cast<size_t>(out - buf_);
    acc_ = acc;
    bits_ = 64 - free;
    return ok;
  }

  // Hands every complete pending byte to the buffer, keeping the bits of an unfinished one.
  void CompleteBytes() {
    while (bits_ >= 8) {
      bits_ -= 8;
      const BYTE b = static_cast<BYTE>(acc_ >> bits_);
      if (pos_ + 2 > kSize) Flush();
      buf_[pos_++] = b;
      if (b == 0xFF) buf_[pos_++] = 0;
    }
  }

  // Pads the last byte with 1-bits and hands out every pending byte.
  void Pad() {
    const int n = bits_ % 8;
    if (n) {
      acc_ = (acc_ << (8 - n)) | ((1u << (8 - n)) - 1);  // at most 64 bits pending
      bits_ += 8 - n;
    }
    CompleteBytes();
  }

  // Passes the buffer to the sink; false once the sink has refused bytes.
  bool Flush() {
    if (pos_ > 0 && !failed_) failed_ = !sink_->Write(buf_, pos_);
    flushed_ += pos_;
    pos_ = 0;
    return !failed_;
  }

  bool failed() const { return failed_; }
  uint64_t count() const { return flushed_ + pos_; }

 private:
  Sink* sink_ = nullptr;
  size_t pos_ = 0;
  uint64_t acc_ = 0;  // the low bits_ bits (at most 64) are pending
  int bits_ = 0;
  uint64_t flushed_ = 0;
  bool failed_ = false;
  BYTE buf_[kSize + 8];
};

namespace {

// The caller's buffer of Encode: bytes beyond its capacity are counted, not written, so a
// stream that does not fit still reports its size.
class BufferSink final : public CDctEncoder::Sink {
 public:
  BufferSink(BYTE* out, int64_t capacity) : out_(out), capacity_(out ? capacity : 0) {}
  bool Write(const BYTE* data, size_t size) override {
    if (pos_ < capacity_) {
      const int64_t k = std::min<int64_t>(static_cast<int64_t>(size), capacity_ - pos_);
      std::memcpy(out_ + pos_, data, static_cast<size_t>(k));
    }
    pos_ += static_cast<int64_t>(size);
    return true;
  }
  int64_t count() const { return pos_; }
  bool overflow() const { return pos_ > capacity_; }

 private:
  BYTE* out_;
  int64_t capacity_;
  int64_t pos_ = 0;
};

}  // namespace

CDctEncoder::CDctEncoder() = default;
CDctEncoder::~CDctEncoder() = default;

void CDctEncoder::Init(LONG columns, LONG rows, int components, const BYTE* hSamples,
                       const BYTE* vSamples, const BYTE* const* quantTables, FLOAT qFactor,
                       BYTE colorTransform) {
  valid_ = false;
  status_ = kNotSetUp;
  std::memset(quant_, 0, sizeof quant_);
  for (auto& p : planes_) p.clear();
  if (columns < 1 || columns > 65535 || rows < 1 || rows > 65535 || components < 1 ||
      components > 4) {
    return;
  }
  columns_ = columns;
  rows_ = rows;
  components_ = components;
  colorTransform_ = colorTransform;
  hmax_ = vmax_ = 1;
  for (int c = 0; c < 4; ++c) {
    Component& k = comp_[c];
    k = Component{};
    if (c < components) {
      k.h = hSamples ? hSamples[c] : 1;
      k.v = vSamples ? vSamples[c] : 1;
    }
    if (components == 1) k.h = k.v = 1;
    // The 32 x 32 sample planes hold four blocks each way at most.
    if (k.h < 1 || k.h > 4 || k.v < 1 || k.v > 4) return;
    k.quantSlot = k.huffSlot = kSlotOf[c];
    if (c < components) {
      hmax_ = std::max(hmax_, k.h);
      vmax_ = std::max(vmax_, k.v);
    }
  }
  // An interleaved MCU holds at most ten blocks (ITU T.81 B.2.3).
  int blocks = 0;
  for (int c = 0; c < components; ++c) blocks += comp_[c].h * comp_[c].v;
  if (blocks > 10) return;
  for (int c = 0; c < components; ++c) {
    Component& k = comp_[c];
    auto keep = [](int max, int own, std::vector<int>& list) {
      list.clear();
      if (own == max) return;
      const int g = std::gcd(max, own);
      const int a = max / g, b = own / g;
      for (int p = 0; p < 8 * max; ++p) {
        if (p % a < b) list.push_back(p);
      }
    };
    keep(hmax_, k.h, k.keepX);
    keep(vmax_, k.v, k.keepY);
  }

  // Steps above 255 would not fit the 8-bit DQT entries the stream carries, and a step of 0
  // cannot divide: both are kept within 1 to 255 so that the decoder's steps are the encoder's.
  for (int slot = 0; slot < components; ++slot) {
    const uint8_t* base = slot == 0 ? kBaseQuant0 : kBaseQuant1;
    for (int k = 0; k < 64; ++k) {
      const BYTE* given = quantTables ? quantTables[slot * 64 + k] : nullptr;
      const FLOAT product = qFactor * static_cast<FLOAT>(given ? *given : base[k]);
      uint16_t step = 1;
      if (product >= 255.0f) {
        step = 255;
      } else if (product >= 1.0f) {
        step = static_cast<uint16_t>(product);
      }
      quant_[slot][k] = step;
    }
  }
  for (int slot = 0; slot < 4; ++slot) {
    uint16_t natural[64];
    for (int k = 0; k < 64; ++k) natural[kZigzag[k]] = quant_[slot][k] ? quant_[slot][k] : 1;
    MakeDctDivisors(natural, divisors_[slot]);
  }
  mcusPerRow_ = (columns + 8 * hmax_ - 1) / (8 * hmax_);
  planeWidth_ = mcusPerRow_ * 8 * hmax_;
  planeHeight_ = 8 * vmax_;
  valid_ = true;
  status_ = kRunning;
}

void CDctEncoder::WriteHeader() {
  bool quantUsed[2] = {}, huffUsed[2] = {};
  for (int c = 0; c < components_; ++c) {
    quantUsed[comp_[c].quantSlot] = true;
    huffUsed[comp_[c].huffSlot] = true;
  }
  std::vector<BYTE> h;
  auto put16 = [&](int v) {
    h.push_back(static_cast<BYTE>(v >> 8));
    h.push_back(static_cast<BYTE>(v));
  };
  h.insert(h.end(), {0xFF, 0xD8});
  h.insert(h.end(), {0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0x00, 0x64, 0, 0, 0, 0,
                     colorTransform_});

  h.insert(h.end(), {0xFF, 0xDB});
  put16(2 + 65 * (quantUsed[0] + quantUsed[1]));
  for (int t = 0; t < 2; ++t) {
    if (!quantUsed[t]) continue;
    h.push_back(static_cast<BYTE>(t));
    for (int k = 0; k < 64; ++k) h.push_back(static_cast<BYTE>(quant_[t][k]));
  }

  h.insert(h.end(), {0xFF, 0xC0});
  put16(8 + 3 * components_);
  h.push_back(8);
  put16(rows_);
  put16(columns_);
  h.push_back(static_cast<BYTE>(components_));
  for (int c = 0; c < components_; ++c) {
    h.push_back(static_cast<BYTE>(c + 1));
    h.push_back(static_cast<BYTE>((comp_[c].h << 4) | comp_[c].v));
    h.push_back(static_cast<BYTE>(comp_[c].quantSlot));
  }

  h.insert(h.end(), {0xFF, 0xC4});
  const size_t dhtLength = h.size();
  put16(0);
  for (int cls = 0; cls < 2; ++cls) {
    for (int t = 0; t < 2; ++t) {
      if (!huffUsed[t]) continue;
      const HuffTable& s = cls == 0 ? kDcTable[t] : kAcTable[t];
      h.push_back(static_cast<BYTE>((cls << 4) | t));
      h.insert(h.end(), s.counts, s.counts + 16);
      h.insert(h.end(), s.symbols, s.symbols + s.symbolCount);
    }
  }
  const size_t dht = h.size() - dhtLength;
  h[dhtLength] = static_cast<BYTE>(dht >> 8);
  h[dhtLength + 1] = static_cast<BYTE>(dht);

  h.insert(h.end(), {0xFF, 0xDA});
  put16(6 + 2 * components_);
  h.push_back(static_cast<BYTE>(components_));
  for (int c = 0; c < components_; ++c) {
    h.push_back(static_cast<BYTE>(c + 1));
    h.push_back(static_cast<BYTE>((comp_[c].huffSlot << 4) | comp_[c].huffSlot));
  }
  h.insert(h.end(), {0x00, 0x3F, 0x00});
  writer_->Raw(h.data(), h.size());
}

// Level shift or colour transform of one input row into row r of the component planes; the
// missing columns repeat the last present one.
void CDctEncoder::ConvertRow(const BYTE* s, int r) {
  const int n = components_;
  const bool ycc = colorTransform_ != 0 && (n == 3 || n == 4);
  const size_t at = static_cast<size_t>(r) * planeWidth_;
  if (ycc && n == 3) {
    toYcc_(s, columns_, planes_[0].data() + at, planes_[1].data() + at, planes_[2].data() + at);
  } else if (ycc) {
    int16_t* y = planes_[0].data() + at;
    int16_t* cb = planes_[1].data() + at;
    int16_t* cr = planes_[2].data() + at;
    int16_t* k = planes_[3].data() + at;
    const int inv = 255;
    for (int x = 0; x < columns_; ++x, s += n) {
      const int R = s[0] ^ inv, G = s[1] ^ inv, B = s[2] ^ inv;  // 255 - v for inverted inks
      y[x] = static_cast<int16_t>(((77 * R + 150 * G + 29 * B + 128) >> 8) - 128);
      cb[x] = static_cast<int16_t>((-43 * R - 85 * G + 128 * B + 128) >> 8);
      cr[x] = static_cast<int16_t>((128 * R - 107 * G - 21 * B + 128) >> 8);
      k[x] = static_cast<int16_t>(s[3] - 128);
    }
  } else if (n == 1) {
    int16_t* p = planes_[0].data() + at;
    for (int x = 0; x < columns_; ++x) p[x] = static_cast<int16_t>(s[x] - 128);
  } else {
    for (int c = 0; c < n; ++c) {
      int16_t* p = planes_[c].data() + at;
      for (int x = 0; x < columns_; ++x) p[x] = static_cast<int16_t>(s[x * n + c] - 128);
    }
  }
  for (int c = 0; c < n; ++c) {
    int16_t* p = planes_[c].data() + at;
    std::fill(p + columns_, p + planeWidth_, p[columns_ - 1]);
  }
}

// Without subsampling each component has one block per MCU: two MCUs go through the
// two-block arithmetic at a time.
void CDctEncoder::EncodeMcuRowInPairs() {
  alignas(32) int16_t coef[4][2][64];
  uint64_t nonzero[4][2];
  Writer& w = *writer_;
  int mx = 0;
  for (; mx + 1 < mcusPerRow_; mx += 2) {
    for (int c = 0; c < components_; ++c) {
      pairKernel_(planes_[c].data() + mx * 8, planeWidth_, divisors_[comp_[c].quantSlot], coef[c][0], coef[c][1],
                  nonzero[c]);
    }
    for (int half = 0; half < 2; ++half) {
      for (int c = 0; c < components_; ++c) {
        const int slot = comp_[c].huffSlot;
        w.Reserve();
        if (!w.Block(coef[c][half], nonzero[c][half], lastDc_[c], kDcCodes[slot], kAcCodes[slot])) {
          status_ = kNoCode;
          return;
        }
      }
    }
  }
  for (; mx < mcusPerRow_; ++mx) {
    for (int c = 0; c < components_; ++c) {
      const uint64_t mask = kernel_(planes_[c].data() + mx * 8, planeWidth_, divisors_[comp_[c].quantSlot], coef[c][0]);
      const int slot = comp_[c].huffSlot;
      w.Reserve();
      if (!w.Block(coef[c][0], mask, lastDc_[c], kDcCodes[slot], kAcCodes[slot])) {
        status_ = kNoCode;
        return;
      }
    }
  }
  if (w.failed()) status_ = kWriteFailed;
}

void CDctEncoder::EncodeMcuRow() {
  if (pairKernel_ && hmax_ == 1 && vmax_ == 1) {
    EncodeMcuRowInPairs();
    return;
  }
  alignas(16) int16_t block[64];
  alignas(16) int16_t coef[64];
  Writer& w = *writer_;
  for (int mx = 0; mx < mcusPerRow_; ++mx) {
    const int x0 = mx * 8 * hmax_;
    for (int c = 0; c < components_; ++c) {
      const Component& k = comp_[c];
      const int16_t* plane = planes_[c].data();
      for (int j = 0; j < k.h * k.v; ++j) {
        const int br = j / k.h, bc = j % k.h;
        const int16_t* src;
        ptrdiff_t stride;
        if (k.keepX.empty() && k.keepY.empty()) {
          src = plane + static_cast<size_t>(br * 8) * planeWidth_ + x0 + bc * 8;
          stride = planeWidth_;
        } else {
          // Decimation keeps listed positions only, without averaging.
          for (int y = 0; y < 8; ++y) {
            const int py = k.keepY.empty() ? br * 8 + y : k.keepY[br * 8 + y];
            for (int x = 0; x < 8; ++x) {
              const int px = k.keepX.empty() ? bc * 8 + x : k.keepX[bc * 8 + x];
              block[y * 8 + x] = plane[static_cast<size_t>(py) * planeWidth_ + x0 + px];
            }
          }
          src = block;
          stride = 8;
        }
        const uint64_t nonzero = kernel_(src, stride, divisors_[k.quantSlot], coef);
        w.Reserve();
        if (!w.Block(coef, nonzero, lastDc_[c], kDcCodes[k.huffSlot], kAcCodes[k.huffSlot])) {
          status_ = kNoCode;
          return;
        }
      }
    }
  }
  if (w.failed()) status_ = kWriteFailed;
}

// Encodes the rows in the planes as one MCU row, the missing rows repeating the last present
// one.
void CDctEncoder::FinishStrip() {
  for (int r = stripRows_; r < planeHeight_; ++r) {
    const size_t at = static_cast<size_t>(r) * planeWidth_;
    for (int c = 0; c < components_; ++c) {
      std::memcpy(planes_[c].data() + at, planes_[c].data() + at - planeWidth_, planeWidth_ * sizeof(int16_t));
    }
  }
  stripRows_ = 0;
  EncodeMcuRow();
}

bool CDctEncoder::Begin(Sink& sink) {
  if (!valid_) {
    status_ = kNotSetUp;
    return false;
  }
  status_ = kRunning;
  std::fill(std::begin(lastDc_), std::end(lastDc_), 0);
  rowsGiven_ = 0;
  stripRows_ = 0;
  try {
    if (!writer_) writer_ = std::make_unique<Writer>();
    for (int c = 0; c < components_; ++c) {
      planes_[c].resize(static_cast<size_t>(planeWidth_) * planeHeight_);
    }
  } catch (const std::bad_alloc&) {
    status_ = kNoMemory;
    return false;
  }
  writer_->Start(sink);
  WriteHeader();
  return true;
}

bool CDctEncoder::AddRows(const BYTE* rows, LONG count) {
  if (status_ != kRunning || !writer_) return false;
  if (!rows || count <= 0) return true;
  const size_t rowBytes = static_cast<size_t>(columns_) * components_;
  // Rows past the image are not part of it and are left alone.
  const int take = static_cast<int>(std::min<LONG>(count, rows_ - rowsGiven_));
  for (int i = 0; i < take && status_ == kRunning; ++i) {
    ConvertRow(rows + i * rowBytes, stripRows_++);
    ++rowsGiven_;
    if (stripRows_ == planeHeight_ || rowsGiven_ == rows_) FinishStrip();
  }
  return status_ == kRunning;
}

bool CDctEncoder::End() {
  if (status_ != kRunning || !writer_) return false;
  if (rowsGiven_ < rows_) {
    // The stream stays open: the complete bytes go out, the rest waits for more rows.
    writer_->CompleteBytes();
    if (!writer_->Flush()) status_ = kWriteFailed;
    return false;
  }
  writer_->Pad();
  static constexpr BYTE kEoi[2] = {0xFF, 0xD9};
  writer_->Raw(kEoi, 2);
  if (!writer_->Flush()) {
    status_ = kWriteFailed;
    return false;
  }
  status_ = kFinished;
  return true;
}

LONG CDctEncoder::Encode(const BYTE* samples, LONG length, BYTE* out, LONG cbOut, LONG* needed) {
  if (needed) *needed = 0;
  BufferSink sink(out, cbOut > 0 ? cbOut : 0);
  if (!Begin(sink)) return 0;
  if (!samples || length < 0) length = 0;
  const int64_t rowBytes = static_cast<int64_t>(columns_) * components_;
  const int64_t whole = std::min<int64_t>(length / rowBytes, rows_);
  AddRows(samples, static_cast<LONG>(whole));
  if (whole < rows_ && stripRows_ + (length > whole * rowBytes ? 1 : 0) > 0 && status_ == kRunning) {
    // A short last MCU row: the bytes present, zeros for the rest of it.
    try {
      std::vector<BYTE> row(static_cast<size_t>(rowBytes), 0);
      const int64_t part = length - whole * rowBytes;
      if (part > 0) {
        std::memcpy(row.data(), samples + whole * rowBytes, static_cast<size_t>(part));
        AddRows(row.data(), 1);
        std::fill(row.begin(), row.end(), 0);
      }
      while (stripRows_ > 0 && status_ == kRunning) AddRows(row.data(), 1);
    } catch (const std::bad_alloc&) {
      status_ = kNoMemory;
    }
  }
  if (status_ == kRunning) {
    End();
  } else if (writer_) {
    writer_->Flush();
  }
  const int64_t total = sink.count();
  if (needed) *needed = static_cast<LONG>(std::min<int64_t>(total, LONG_MAX));
  if (sink.overflow() || total > LONG_MAX) {
    status_ = kOutputTooSmall;
    return 0;
  }
  return static_cast<LONG>(total);
}

}  // namespace qv::render
