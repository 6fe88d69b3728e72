// CDctEncoder: the render module's baseline JPEG encoder (sequential DCT, Huffman coded, 8-bit
// samples, Adobe APP14 marker, the module's own quantisation and Huffman tables, no JFIF
// marker, no restart markers). One state per render object, one image at a time.
//
// Init fixes the geometry and the coding parameters. The image is then encoded either in
// strips (Begin, AddRows as the rows come, End), the stream leaving through a sink in pieces
// as it is made, or in one call: Encode turns the pixel-interleaved samples (rows top to
// bottom, no padding) into one whole stream in the caller's buffer. Either way the encoder
// holds one MCU row of samples and a small output buffer, whatever the image's height.
// Encode never writes past the buffer: a stream that does not fit answers 0 with its size in
// *needed, and every Encode starts again from the state Init left, so the caller may retry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "DctKernels.h"
#include "platform/types.h"

namespace qv::render {

class CDctEncoder {
 public:
  enum Status : int {
    kRunning = 0,        // input ended before the image: the stream has no end marker
    kFinished = 1,       // complete stream with EOI
    kNoCode = 2,         // a symbol without a Huffman code
    kNoMemory = 3,
    kOutputTooSmall = 4,
    kNotSetUp = 5,       // no Init, or Init with values outside the baseline limits
    kWriteFailed = 6,    // the sink refused bytes
  };

  // Receives the stream in order, in pieces of any size. False stops the encoding.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual bool Write(const BYTE* data, size_t size) = 0;
  };

  CDctEncoder();
  ~CDctEncoder();
  CDctEncoder(const CDctEncoder&) = delete;
  CDctEncoder& operator=(const CDctEncoder&) = delete;

  // columns, rows: 1 to 65535; components: 1 to 4; hSamples, vSamples: one factor (1 to 4) per
  // component, or null for 1, at most ten blocks per MCU; quantTables: per slot c and zigzag position k, at c * 64 + k, a
  // pointer to the base value, or null for the built-in tables; each step is qFactor times its
  // base, truncated and kept within 1 to 255. colorTransform: RGB (or inverted CMYK) to YCbCr,
  // with 3 or 4 components; also the APP14 transform byte.
  void Init(LONG columns, LONG rows, int components, const BYTE* hSamples, const BYTE* vSamples,
            const BYTE* const* quantTables, FLOAT qFactor, BYTE colorTransform);

  // Bytes written (header, entropy-coded data, end marker), or 0 when the stream does not fit
  // cbOut or the encoder is not set up. *needed (may be null) receives the stream's size.
  LONG Encode(const BYTE* samples, LONG length, BYTE* out, LONG cbOut, LONG* needed);

  // Strip encoding. Begin writes the header to sink (which must outlive the image); AddRows
  // takes the next count whole rows (columns x components bytes each, no padding), rows past
  // the image's height are not part of it; End, after the last row, writes the end marker.
  // Each answers false once the encoding has failed (status() tells why) or, for End, while
  // rows are missing (the stream then stays open).
  bool Begin(Sink& sink);
  bool AddRows(const BYTE* rows, LONG count);
  bool End();

  Status status() const { return status_; }
  // Rows of the image not yet given to AddRows.
  int rowsLeft() const { return rows_ - rowsGiven_; }
  // Scaled steps of quantisation slot 0 to 3, zigzag order.
  const uint16_t* QuantTable(int slot) const { return quant_[slot]; }
  // Test seam: the block arithmetic and colour conversion to use (the fastest by default;
  // a one-block form given here also replaces the two-block one).
  void SetKernels(DctQuantFn dct, RgbToYccFn toYcc) {
    kernel_ = dct;
    pairKernel_ = nullptr;
    toYcc_ = toYcc;
  }

 private:
  struct Component {
    int h = 1, v = 1;
    int quantSlot = 0, huffSlot = 0;
    std::vector<int> keepX, keepY;  // plane positions kept by decimation (empty: all)
  };
  class Writer;

  void WriteHeader();
  void ConvertRow(const BYTE* s, int r);
  void EncodeMcuRow();
  void EncodeMcuRowInPairs();
  void FinishStrip();

  bool valid_ = false;
  int columns_ = 0, rows_ = 0, components_ = 0;
  int hmax_ = 1, vmax_ = 1;
  int mcusPerRow_ = 0, planeWidth_ = 0, planeHeight_ = 0;
  BYTE colorTransform_ = 0;
  Component comp_[4];
  uint16_t quant_[4][64] = {};
  DctDivisors divisors_[4] = {};
  DctQuantFn kernel_ = ForwardDctQuantFast();
  DctQuantPairFn pairKernel_ = ForwardDctQuantPairFast();
  RgbToYccFn toYcc_ = RgbToYccFast();
  Status status_ = kNotSetUp;

  // Per image.
  int lastDc_[4] = {};
  int rowsGiven_ = 0;               // image rows taken so far
  int stripRows_ = 0;               // of them, rows in the planes not yet encoded
  std::vector<int16_t> planes_[4];  // one MCU row of level-shifted samples per component
  std::unique_ptr<Writer> writer_;  // the bit accumulator and output buffer, kept across images
};

}  // namespace qv::render
