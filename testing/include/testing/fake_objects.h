// Drawing-object doubles: plain state behind the interfaces, no GDI objects. Bitmaps keep a
// header, a colour table and a pixel buffer; regions keep rectangles; paths keep records.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "testing/stubs.h"

namespace qv::testing {

class FakeObjBitmap : public ObjBitmapStubs {
 public:
  explicit FakeObjBitmap(bool pageBitmap = false);

  bool IsValid() override { return info_.header.biWidth != 0 && info_.header.biHeight != 0; }
  int GetStride() override;
  BITMAPINFO* GetBitmapInfo() override { return reinterpret_cast<BITMAPINFO*>(&info_); }
  RGBQUAD* GetColorTable() override { return info_.colors; }
  void* GetBits() override { return bits_.empty() ? nullptr : bits_.data(); }
  UINT GetColorUsage() override { return colorUsage_; }
  void SetColorUsage(UINT usage) override { colorUsage_ = usage; }
  // Copies into the pixel buffer; false when the data would run past it.
  bool SetBits(const void* data, DWORD cb, DWORD offset) override;
  bool SetFormat(LONG width, LONG height, WORD bitsPerPixel, WORD planes) override;
  CApiObjBitmap* CopyFormat(CApiObjBitmap* other) override;
  bool IsPageBitmap() override { return pageBitmap_; }
  bool ReservedTrue() override { return true; }

  std::vector<BYTE>& bits() { return bits_; }

 private:
  struct Info {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info_{};
  std::vector<BYTE> bits_;
  UINT colorUsage_ = DIB_RGB_COLORS;
  bool pageBitmap_;
};

// A bitmap that lends its pixels, as the job's bitmaps do: a change through SetBits, or its
// going, ends the loans first. EndLoans ends them as a change to come would.
class LendingFakeBitmap : public FakeObjBitmap {
 public:
  ~LendingFakeBitmap() override { EndLoans(); }
  bool LendBits(const void* reader, std::function<void()> before) override {
    loans[reader] = std::move(before);
    return true;
  }
  void ReturnBits(const void* reader) override { loans.erase(reader); }
  bool SetBits(const void* data, DWORD cb, DWORD offset) override {
    EndLoans();
    return FakeObjBitmap::SetBits(data, cb, offset);
  }
  void EndLoans() {
    auto ending = std::move(loans);
    loans.clear();
    for (auto& [reader, before] : ending) before();
  }
  std::map<const void*, std::function<void()>> loans;
};

class FakeObjBrush : public ObjBrushStubs {
 public:
  FakeObjBrush() { logBrush_.lbStyle = BS_SOLID; }
  LOGBRUSH* GetLogBrush() override { return &logBrush_; }
  void SetForeColor(DWORD value) override { fore_ = value; }
  void SetBackColor(COLORREF color) override { back_ = color; }
  DWORD GetForeColor() override { return fore_; }
  COLORREF GetBackColor() override { return back_; }
  bool IsSolid() override { return logBrush_.lbStyle == BS_SOLID; }
  void SetPatternBitmap(CApiObjBitmap* bitmap) override { target_ = bitmap; }
  CApiObjBitmap* GetPatternBitmap() override { return target_; }
  void SetOrigin(LONG x, LONG y) override { origin_ = POINT{x, y}; }
  POINT* GetOrigin() override { return &origin_; }
  void MoveToBand(LONG y) override {
    origin_.y += y - bandReference_;
    bandReference_ = y;
  }

 private:
  LOGBRUSH logBrush_{};
  DWORD fore_ = 0;
  COLORREF back_ = 0;
  CApiObjBitmap* target_ = nullptr;
  POINT origin_{0, 0};
  LONG bandReference_ = 0;
};

class FakeObjPath : public ObjPathStubs {
 public:
  PATH_RECORD* GetData() override {
    return records_.empty() ? nullptr : reinterpret_cast<PATH_RECORD*>(records_.data());
  }
  bool SetData(DWORD cb, DWORD curveCount, DWORD options, const void* data, bool copy) override;
  void Offset(LONG dx, LONG dy) override;
  DWORD options() const { return options_; }

 private:
  std::vector<DWORD> records_;  // flag, count, then x, y pairs
  DWORD options_ = 0;
  DWORD curves_ = 0;
};

class FakeObjRegion : public ObjRegionStubs {
 public:
  int GetBounds(RECT* bounds) override;
  void Offset(LONG dx, LONG dy) override;
  bool IsRectangle() override { return hasData_ && rects_.size() <= 1; }
  RECT* GetRectangle() override { return IsRectangle() ? &bounds_ : nullptr; }
  int GetRectCount() override {
    return hasData_ ? static_cast<int>(rects_.empty() ? 1 : rects_.size()) : 0;
  }
  // count 0 with no list: the bounds are the single rectangle.
  bool SetRects(const RECT* bounds, DWORD count, const RECT* rects) override;
  // A list of more than one rectangle, as the region keeps it (header, then the rectangles).
  RGNDATA* GetRectList() override;

 private:
  bool hasData_ = false;
  RECT bounds_{};
  std::vector<RECT> rects_;
  std::vector<BYTE> list_;
};

class FakeObjPen : public ObjPenStubs {
 public:
  DWORD GetWidth() override { return width_; }
  DWORD GetStyle() override { return style_; }
  void SetWidth(DWORD width) override { width_ = width == 0 ? 1 : width; }
  void SetWidthExact(DWORD width) override { width_ = width; }
  void SetStyle(DWORD style, DWORD /*hatch*/) override { style_ = style; }
  void SetColor(COLORREF color, CApiObjBitmap* target) override {
    color_ = color;
    target_ = target;
  }
  void SetColorRaw(COLORREF color, CApiObjBitmap* target) override { SetColor(color, target); }
  COLORREF GetColor() override { return color_; }
  LOGBRUSH* GetLogBrush() override { return &logBrush_; }
  void SetJob(CApiPrintJob* job) override { job_ = job; }

 private:
  DWORD width_ = 1;
  DWORD style_ = 0x1000;  // PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_BEVEL
  COLORREF color_ = 0xFFFFFFFF;
  LOGBRUSH logBrush_{};
  CApiObjBitmap* target_ = nullptr;
  CApiPrintJob* job_ = nullptr;
};

// A pen with integer dashes that scale as the driver's pen scales them: rounded to the nearest,
// a scaled length of 0 raised to 1; ScaleDashes leaves lengths of 0 at 0, ScaleWidth does not.
class FakeDashedPen : public FakeObjPen {
 public:
  FakeDashedPen(DWORD style, DWORD width, std::vector<DWORD> dashes) : dashes_(std::move(dashes)) {
    SetStyle(style, 0);
    SetWidthExact(width);
    SetColor(0, nullptr);
  }
  DWORD GetDashCount() override { return static_cast<DWORD>(dashes_.size()); }
  DWORD* GetDashes() override { return dashes_.empty() ? nullptr : dashes_.data(); }
  void ScaleWidth(FLOAT factor) override {
    SetWidthExact(Scaled(GetWidth(), factor));
    for (DWORD& d : dashes_) d = Scaled(d, factor);
  }
  void ScaleDashes(FLOAT factor) override {
    for (DWORD& d : dashes_) d = d == 0 ? 0 : Scaled(d, factor);
  }

 private:
  static DWORD Scaled(DWORD v, FLOAT factor) {
    const int r = static_cast<int>(static_cast<FLOAT>(v) * factor + 0.5f);
    return r <= 0 ? 1 : static_cast<DWORD>(r);
  }
  std::vector<DWORD> dashes_;
};

class FakeObjFont : public ObjFontStubs {
 public:
  FONT_RECORD* GetFontRecord() override { return &record_; }
  DWORD GetId() override { return id_; }
  void SetId(DWORD id) override { id_ = id; }

 private:
  FONT_RECORD record_{};
  DWORD id_ = 0;
};

}  // namespace qv::testing
