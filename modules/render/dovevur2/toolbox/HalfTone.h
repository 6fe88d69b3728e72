// CHalfTone: brings a source bitmap of any common DIB format onto a 1-bit target (ordered
// dither or error diffusion on grey) or a 4-bit target (error diffusion per colour channel).
// It scales the source to the destination rectangle by nearest-neighbour sampling, converts
// rows to grey or to tone-mapped colour, halftones them into a work bitmap of 64 rows and
// transfers each strip to the target through GDI (BitBlt, or MaskBlt with a mask).
//
// One per print job, used by one thread. The dither patterns and tone curves stay owned by
// the caller and must outlive their use here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CApiObjects.h"
#include "platform/gdi.h"

class CApiPrintJob;

class CHalfTone {
 public:
  enum Method : int { kClusterDither = 0, kDispersedDither = 1, kErrorDiffusion = 2 };

  // The work bitmap comes from the job (NewBitmap, owned here).
  explicit CHalfTone(CApiPrintJob* job);
  // The same with a given work bitmap (for the tools and the benchmarks).
  explicit CHalfTone(std::unique_ptr<CApiObjBitmap> work);
  virtual ~CHalfTone();
  CHalfTone(const CHalfTone&) = delete;
  CHalfTone& operator=(const CHalfTone&) = delete;

  // Rectangles in target and source pixels (row 0 at the top); a negative extent mirrors.
  // False without target or source, or for an ordered dither without a first pattern; true
  // otherwise, also when nothing had to be drawn.
  bool HalfToneBlt(CApiObjBitmap* target, CApiObjBitmap* source, CApiObjBitmap* mask, HDC dc,
                   LONG dX, LONG dY, LONG dW, LONG dH, LONG sX, LONG sY, LONG sW, LONG sH,
                   LONG maskX, LONG maskY, DWORD foreRop, DWORD backRop);

  // Threshold cells 0 to 255, row-major.
  void SetDitherPattern(const BYTE* bits, LONG width, LONG height);
  const BYTE* GetDitherPattern(LONG* width, LONG* height) const;
  void SetDitherPattern2(const BYTE* bits, LONG width, LONG height);
  const BYTE* GetDitherPattern2(LONG* width, LONG* height) const;
  // Three 256-entry curves; any null pointer means none.
  void SetToneCurves(const BYTE* red, const BYTE* green, const BYTE* blue);
  const BYTE* GetToneCurves() const { return curves_[0]; }
  void SetMethod(int method) { method_ = method; }
  int GetMethod() const { return method_; }

  // Test seam: off makes every ordered dither take the general per-pixel path.
  void SetFastPathEnabled(bool enabled) { fastEnabled_ = enabled; }

 private:
  struct Pattern {
    const BYTE* bits = nullptr;
    LONG width = 0, height = 0;
  };
  template <typename T>
  struct Buffer {
    std::vector<T> data;
    T* Need(size_t n);
  };

  bool SetupBlt(LONG dX, LONG dY, LONG dW, LONG dH, LONG sX, LONG sY, LONG sW, LONG sH);
  bool SetupFormats();
  int GrayOf(int r, int g, int b) const;
  bool NextSourceRow(int destRow);
  void ReadGrayRow();
  void ReadColorRow();
  void BuildPatternWords();
  BYTE* WorkRow(int stripRow);
  void DitherOrdered(BYTE* out, LONG y);
  void DitherOrderedFast(BYTE* out, LONG y);
  void DiffuseGray(BYTE* out, bool firstRow);
  void DiffuseFirstRowLeft(BYTE* out);
  void DiffuseFirstRowRight(BYTE* out);
  void DiffuseRow(BYTE* out);
  void DiffuseColor(BYTE* out);
  void Transfer(HDC dc, int strip, int rows);

  // Settings.
  int changeCount_ = 1;
  int tablesBuilt_ = 0;
  Pattern pattern_, pattern2_;
  const BYTE* curves_[3] = {};
  int method_ = kErrorDiffusion;
  bool fastEnabled_ = true;

  // Fast ordered dither tables.
  uint16_t weighted_[3][256] = {};
  std::vector<uint32_t> words_;  // [phase 16][pattern row 16][level 256]

  // Objects of the current blit (not owned) and the owned work objects.
  CApiObjBitmap* target_ = nullptr;
  CApiObjBitmap* source_ = nullptr;
  CApiObjBitmap* mask_ = nullptr;
  std::unique_ptr<CApiObjBitmap> work_;
  HDC memDc_ = nullptr;
  BITMAPINFOHEADER targetHeader_{}, sourceHeader_{};
  const BYTE* sourceBits_ = nullptr;
  ptrdiff_t sourceStride_ = 0;  // bytes from one image row to the next one down
  const BYTE* sourceRow_ = nullptr;
  int format_ = 0;
  BYTE paletteGray_[256] = {};
  BYTE channel_[256][4] = {};  // tone-mapped red, green, blue per palette index or channel value

  // Geometry after clipping.
  double xStep_ = 0, yStep_ = 0, xStart_ = 0, yStart_ = 0, yPos_ = 0;
  LONG SX_ = 0, SY_ = 0, SW_ = 0, SH_ = 0, DX_ = 0, DY_ = 0, DW_ = 0, DH_ = 0;
  LONG maskX_ = 0, maskY_ = 0;
  DWORD foreRop_ = 0, backRop_ = 0;
  int lastRow_ = -1;
  bool rowsStopped_ = false;

  // Row buffers, grown to DW + 2 entries and never shrunk.
  Buffer<BYTE> gray_;
  Buffer<int16_t> grayErrors_;
  Buffer<BYTE> color_;       // 4 bytes per pixel
  Buffer<int8_t> colorErrors_;  // 4 per pixel
  int colorCarry_[3] = {};   // b of each channel, carried from row to row
};
