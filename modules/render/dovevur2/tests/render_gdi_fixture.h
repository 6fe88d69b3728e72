// Fixture of the render object's tests: a printer data object with a RESOLUTION record, the
// main private section and model tables; brushes and pens that answer as the test sets them
// and record what the render object asks of them; pictures of small bitmaps as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CRenderGdi2.h"
#include "ModelRecords.h"
#include "render_test_util.h"
#include "testing/fake_printer_data.h"

namespace rendertest {

class RenderPrinterData : public qv::testing::FakePrinterData {
 public:
  RenderPrinterData();
  BYTE* GetCurrentResolution() override { return hasResolution_ ? resolution_.data() : nullptr; }

  void SetResolution(WORD dpi) { SetResolution(dpi, dpi); }
  void SetResolution(WORD x, WORD y);
  void ClearResolution() { hasResolution_ = false; }
  // The table numbers of the RESOLUTION record, -1 for none.
  void SetTableNumbers(SHORT coThresh, SHORT doThresh, SHORT coTransfer, SHORT doTransfer,
                       SHORT edTransfer);
  void SetColorFormat(BYTE format);
  // BINARY_TABLE records (each width x height cells, `used` entries) and whether the model
  // is a colour printer; the model image is rebuilt from them.
  void AddTable(WORD number, DWORD width, DWORD height, DWORD used, std::vector<BYTE> entries);
  void SetColorPrinter(bool color);
  // Main private section fields.
  void SetHalftoneMethod(WORD method);
  void SetPatternScaling(int setting);  // 0 coarse, 1 medium, 2 fine, 3 auto
  void SetGamma(float gamma);
  void SetColorMode(WORD mode);

 private:
  void Rebuild();
  std::vector<BYTE> resolution_;
  bool hasResolution_ = true;
  std::vector<std::vector<BYTE>> tables_;
  bool colorPrinter_ = false;
};

// A brush over a real GDI brush: solid or hatched in one colour, or a special colour drawn with
// a solid brush of the stand-in colour.
class TestBrush : public qv::testing::FakeObjBrush {
 public:
  explicit TestBrush(COLORREF color, UINT style = BS_SOLID, int hatch = 0);
  ~TestBrush() override;
  HBRUSH GetHandle() override;
  bool IsHatched() override { return GetLogBrush()->lbStyle == BS_HATCHED; }
  bool IsSpecialColor() override { return special; }
  bool IsColorInPalette() override { return inPalette; }
  bool IsScaledPattern() override { return scaled; }
  void SetPatternSize(LONG w, LONG h) override { patternSize = POINT{w, h}; }
  void ScaleAndHalftonePatt(FLOAT x, FLOAT y, LONG rx, LONG ry) override {
    scaledTo.push_back({x, y, static_cast<FLOAT>(rx), static_cast<FLOAT>(ry)});
  }
  void SetBgrOrder(bool bgr) override { bgrCalls.push_back(bgr); }
  void* CreatePatternDib(LONG w, LONG h, WORD bpp, WORD planes, UINT usage) override;

  bool special = false;
  bool inPalette = true;
  bool scaled = false;
  POINT patternSize{0, 0};
  std::vector<std::vector<FLOAT>> scaledTo;
  std::vector<bool> bgrCalls;

 private:
  HBRUSH handle_ = nullptr;
  std::vector<BYTE> dib_;
};

// A pen over a real GDI pen of its width, style and colour; records width and dash scaling.
class TestPen : public qv::testing::FakeObjPen {
 public:
  TestPen(DWORD width, COLORREF color, DWORD style = PS_SOLID);
  ~TestPen() override;
  HPEN GetHandle() override;
  HPEN GetBlackHandle() override;
  bool HasHandle() override { return handle_ != nullptr; }
  bool IsColorInPalette() override { return inPalette; }
  CApiObjBrush* CreatePatternBrush() override { return patternBrush; }
  DWORD GetDashCount() override { return static_cast<DWORD>(dashes.size()); }
  DWORD* GetDashes() override { return dashes.empty() ? nullptr : dashes.data(); }
  void ScaleWidth(FLOAT f) override { widthScales.push_back(f); }
  void ScaleDashes(FLOAT f) override { dashScales.push_back(f); }

  bool inPalette = true;
  CApiObjBrush* patternBrush = nullptr;
  std::vector<DWORD> dashes;
  std::vector<FLOAT> widthScales, dashScales;

 private:
  HPEN handle_ = nullptr;
};

struct RenderFixture {
  RenderFixture();
  ~RenderFixture();
  // Binds the render object to the job and runs the per-job set-up.
  void Bind();

  RenderPrinterData data;
  GdiPrintJob job;
  CRenderGdi2 render;
};

// Rows top-down, '#' for black and '.' for white (other colours of a 24-bit bitmap: 'o').
std::string Picture(CApiObjBitmap* bitmap);
std::string Picture(CApiObjBitmap* bitmap, const RECT& area);
// A white bitmap of that depth: 1 bit (black, white) or 24 bits.
std::unique_ptr<CObjBitmap> WhitePage(LONG width, LONG height, WORD bitsPerPixel);
// A path of one closed polygon in device pixels.
std::unique_ptr<CApiObjPath> PolygonPath(const std::vector<POINT>& points);
std::unique_ptr<CApiObjRegion> RectRegion(const RECT& r);
int CountBlack(CApiObjBitmap* bitmap);

}  // namespace rendertest
