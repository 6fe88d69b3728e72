// CPattern: a tiling pattern made from a DIB pattern brush; its cell is an image of its own
// resource dictionary.
#pragma once

#include <memory>

#include "PdfResources.h"

class CApiObjBrush;
class CImage;

class CPattern : public CPdfStream {
 public:
  using CPdfStream::CPdfStream;

  // Fills the pattern from brush; returns the brush style (1 without a brush or its LOGBRUSH;
  // nothing is done unless the style is a DIB pattern brush, 6).
  UINT SetPattern(CApiObjBrush* brush, CImage* image, bool coloured, bool colour);
  void SetPatternNumber(LONG n) { number_ = n; }
  LONG GetPatternNumber() const { return number_; }
  void CreateResources(DWORD objectNumber);
  DWORD GetResourcesNumber() const { return resources_ ? resources_->GetObjectNumber() : 0; }
  void SetMatrix(const float matrix[6]);
  bool AddImageResource(DWORD imageNumber, DWORD imageObjectNumber);
  DWORD WritePatternResInfo() { return resources_ ? resources_->WriteObjectInfo() : 0; }
  DWORD WriteObjectInfo() override;

 private:
  char type_[16] = "Pattern";
  DWORD patternType_ = 1, paintType_ = 1, tilingType_ = 1;
  LONG bbox_[4] = {};
  float xStep_ = 0, yStep_ = 0;
  float matrix_[6] = {1, 0, 0, 1, 0, 0};
  std::unique_ptr<CResource> resources_;
  LONG number_ = -1;
};
