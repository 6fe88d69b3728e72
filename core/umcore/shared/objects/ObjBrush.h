// CObjBrush: a GDI brush rebuilt from a journal brush, realised for a target bitmap, with the
// pattern conversions raster and printer-language output need (hatch to pattern, solid colour
// to dither or grey pattern, pattern to the target's depth). The pattern DIB is a packed DIB in
// global memory.
#pragma once

#include <cstdint>

#include "CApiObjects.h"

class CObjBrush final : public CApiObjBrush {
 public:
  static constexpr DWORD FLAG_REALIZED = 0x1;
  static constexpr DWORD FLAG_PALETTE_CACHED = 0x4;
  static constexpr DWORD FLAG_IN_PALETTE = 0x8;
  static constexpr DWORD FLAG_SCALED = 0x40;
  static constexpr DWORD FLAG_BGR = 0x80;
  static constexpr DWORD FLAG_FROM_HATCH = 0x100;
  static constexpr DWORD FLAG_HATCH_SHIFT = 9;
  static constexpr DWORD FLAG_HATCH_MASK = 0x7u << FLAG_HATCH_SHIFT;

  explicit CObjBrush(CApiPrintJob* pJob);
  ~CObjBrush() override;
  CObjBrush(const CObjBrush&) = delete;
  CObjBrush& operator=(const CObjBrush&) = delete;

  HBRUSH GetHandle() override;
  LOGBRUSH* GetLogBrush() override;
  void SetForeColor(DWORD value) override;
  void SetBackColor(COLORREF color) override;
  DWORD GetForeColor() override;
  COLORREF GetBackColor() override;
  bool IsRealized() override;
  bool IsColorInPalette() override;
  bool IsHatched() override;
  bool IsSolid() override;
  bool IsSpecialColor() override;
  bool IsScaledPattern() override;
  void SetPatternSize(LONG width, LONG height) override;
  void SetPatternBitmap(CApiObjBitmap* pBitmap) override;
  CApiObjBitmap* GetPatternBitmap() override;
  void* GetPatternColors() override;
  void* GetPatternBits() override;
  void SetOrigin(LONG x, LONG y) override;
  POINT* GetOrigin() override;
  void MoveToBand(LONG y) override;
  CApiObjBrush* CopyFrom(CApiObjBrush* pOther) override;
  void* GetPatternDib() override;
  // The bits per pixel a DIB may have; a pattern of any other depth is refused.
  static bool IsDibDepth(DWORD bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 ||
           bitsPerPixel == 32;
  }
  // Null for a side out of range or a depth that is not a DIB's on one plane.
  void* CreatePatternDib(LONG width, LONG height, WORD bitsPerPixel, WORD planes,
                         UINT colorUsage) override;
  bool HatchToPattern(LONG width, LONG height, bool bHalftone, LONG xRepeat,
                      LONG yRepeat) override;
  bool MakeGrayPattern(LONG width, LONG height, WORD planes, WORD bitsPerPixel,
                       UINT colorUsage) override;
  void ScaleAndHalftonePatt(FLOAT xScale, FLOAT yScale, LONG xRepeat, LONG yRepeat) override;
  void SetBgrOrder(bool bBgr) override;
  bool IsHatchPattern() override;
  void SetColorInPalette(bool bInPalette) override;

  HBRUSH Create();
  HBRUSH CreateNormal();
  HBRUSH CreateHalftone();
  void Reset();

  // The colour key: a solid colour, or above 0xFFFFFF the id of a journal brush.
  void SetColorKey(DWORD key) { colorKey_ = key; }
  DWORD GetColorKey() const { return colorKey_; }
  // What identifies the target bitmap: its generation (CObjBitmap::GetGeneration), 0 without
  // a target. Caches compare this, never the target's address.
  uint64_t GetTargetKey() const { return targetKey_; }
  static uint64_t TargetKeyOf(CApiObjBitmap* bitmap);
  DWORD GetFlags() const { return flags_; }
  CApiPrintJob* GetJob() const { return job_; }
  void SetJob(CApiPrintJob* pJob) { job_ = pJob; }

  // Grey level of a COLORREF as the pattern generators weigh it: (5R + 9G + 2B) / 16.
  static int GrayOf(COLORREF color);

 private:
  void DeleteHandles();
  void FreePatternDib();
  BITMAPINFOHEADER* PatternHeader() const;

  LOGBRUSH logBrush_{BS_SOLID, 0, 0};
  DWORD colorKey_ = 0;
  DWORD foreValue_ = 0;
  COLORREF backColor_ = 0;
  CApiObjBitmap* target_ = nullptr;
  uint64_t targetKey_ = 0;
  CApiPrintJob* job_ = nullptr;
  HGLOBAL patternDib_ = nullptr;
  HBRUSH brush_ = nullptr;
  HBRUSH patternBrush_ = nullptr;
  LONG patternWidth_ = 8;
  LONG patternHeight_ = 8;
  POINT origin_{0, 0};
  LONG bandReference_ = 0;
  DWORD flags_ = 0;
};
