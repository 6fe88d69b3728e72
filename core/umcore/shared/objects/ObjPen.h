// CObjPen: a cosmetic or geometric GDI pen built from a journal line attribute. Colours the
// target's palette lacks are drawn with the job's halftone brush; dash lengths are kept in an
// integer and a float form, each made from the other on demand.
#pragma once

#include "CApiObjects.h"

// Describes a pen by style, width, colour and dashes, and realises it as a GDI handle when asked,
// either in its own colour or in black. Both forms share pen_, so asking for one deletes a handle
// made for the other.
class CObjPen final : public CApiObjPen {
 public:
  // The ownership bits say what to free: a pointer whose bit is clear is borrowed.
  static constexpr DWORD FLAG_OWN_INT_DASHES = 0x1;
  static constexpr DWORD FLAG_OWN_FLOAT_DASHES = 0x2;
  static constexpr DWORD FLAG_OWN_BRUSH = 0x8;
  // FLAG_PLAIN_COLOR already holds IsColorInPalette's answer, and the table is not searched again.
  static constexpr DWORD FLAG_PALETTE_CACHED = 0x10;
  // Also set when the target is absent or has more than 8 bits per pixel, as any colour can then
  // be used directly.
  static constexpr DWORD FLAG_PLAIN_COLOR = 0x20;
  static constexpr DWORD FLAG_BLACK_FORM = 0x40;

  CObjPen() = default;
  ~CObjPen() override;
  CObjPen(const CObjPen&) = delete;
  CObjPen& operator=(const CObjPen&) = delete;

  void* Reset() override;
  HPEN GetHandle() override;
  HPEN GetBlackHandle() override;
  LOGBRUSH* GetLogBrush() override;
  DWORD GetWidth() override;
  DWORD GetStyle() override;
  DWORD GetHatch() override;
  DWORD GetDashCount() override;
  DWORD* GetDashes() override;
  FLOAT* GetDashesFloat() override;
  void SetWidth(DWORD width) override;
  void SetWidthExact(DWORD width) override;
  void SetStyle(DWORD style, DWORD hatch) override;
  void ScaleWidth(FLOAT factor) override;
  void ScaleDashes(FLOAT factor) override;
  DWORD* DashesToInt() override;
  FLOAT* DashesToFloat() override;
  void SetColor(COLORREF color, CApiObjBitmap* pTarget) override;
  COLORREF GetColor() override;
  bool IsColorInPalette() override;
  void SetDashesFloat(FLOAT factor, const FLOAT* pLengths, DWORD count, bool bCopy) override;
  void SetDashes(const DWORD* pLengths, DWORD count, bool bCopy) override;
  void SetColorRaw(COLORREF color, CApiObjBitmap* pTarget) override;
  void SetJob(CApiPrintJob* pJob) override;
  void SetPatternBrush(CApiObjBrush* pBrush, bool bOwned) override;
  CApiObjBrush* CreatePatternBrush() override;
  bool HasHandle() override;

  HPEN Create();
  DWORD GetFlags() const { return flags_; }
  CApiObjBrush* GetPatternBrush() const { return brush_; }

 private:
  void DeletePen();
  void DropIntDashes();
  void DropFloatDashes();
  void DropBrush();
  bool SearchPalette();
  CApiObjBrush* BrushFromJob();

  HPEN pen_ = nullptr;
  DWORD style_ = PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_BEVEL;
  DWORD width_ = 1;
  CApiObjBrush* brush_ = nullptr;
  CApiObjBitmap* target_ = nullptr;
  CApiPrintJob* job_ = nullptr;
  LOGBRUSH logBrush_{BS_SOLID, 0, 0};
  // Starts as no colour, so the first SetColor with a real one is not taken for a repeat.
  COLORREF color_ = 0xFFFFFFFF;
  // Can grow when DashesToInt repeats the pattern: 3 lengths may become as many as 15.
  DWORD dashCount_ = 0;
  DWORD* dashes_ = nullptr;
  FLOAT* dashesFloat_ = nullptr;
  DWORD flags_ = 0;
};
