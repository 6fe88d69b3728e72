/*
 * Turns a DIB pattern brush into a tiling pattern whose cell content scales the unit square to the
 * cell and draws one image in it. SetPattern sets the geometry and writes that content;
 * CreateResources and then AddImageResource give the image name something to refer to.
 * WriteObjectInfo finishes the stream and writes the pattern, while its resource dictionary is
 * written separately through WritePatternResInfo.
 */
#include "CPattern.h"

#include <cstring>

#include "CApiObjects.h"
#include "CImage.h"
#include "platform/gdi.h"

namespace {
constexpr UINT kDibPatternPt = 6;
}

UINT CPattern::SetPattern(CApiObjBrush* brush, CImage* image, bool coloured, bool colour) {
  LOGBRUSH* log = brush != nullptr ? brush->GetLogBrush() : nullptr;
  if (log == nullptr) return 1;
  if (log->lbStyle != kDibPatternPt) return log->lbStyle;
  // Without a DIB the cell falls back to 8 by 8.
  const auto* dib = static_cast<const BITMAPINFOHEADER*>(brush->CreatePatternDib(8, 8, 1, 1, 0));
  const LONG w = dib != nullptr ? dib->biWidth : 8;
  // A negative height marks a top-down DIB; the cell size needs the magnitude, and the sign is
  // looked at again below.
  const LONG h = dib != nullptr ? (dib->biHeight < 0 ? -dib->biHeight : dib->biHeight) : 8;
  patternType_ = 1;
  // In PDF, paint type 1 carries its own colours, while type 2 is painted in the colour current
  // where it is used and must set none itself. That is why the rg line below depends on coloured.
  paintType_ = coloured ? 1 : 2;
  tilingType_ = 1;
  bbox_[0] = bbox_[1] = 0;
  bbox_[2] = w;
  bbox_[3] = h;
  xStep_ = static_cast<float>(w);
  yStep_ = static_cast<float>(h);
  char line[256];
  // The pattern space runs down the page as the device does: a bottom-up cell (first row at the
  // bottom) is drawn as it stands, a top-down one is turned over.
  if (dib != nullptr && dib->biHeight < 0) {
    // An image fills the unit square, so the matrix stretches it to the cell. For 8 by 8 this
    // gives "8.00 0 0 -8.00 0 8.00 cm", which sends y = 0 to 8 and y = 1 to 0.
    std::snprintf(line, sizeof line, "%0.2f 0 0 %0.2f 0 %0.2f %s%s", double(w), -double(h), double(h), "cm", "\n");
  } else {
    std::snprintf(line, sizeof line, "%0.2f 0 0 %0.2f 0 0 %s%s", double(w), double(h), "cm", "\n");
  }
  WriteStream(line);
  if (coloured && colour) {
    BYTE r, g, b;
    // Only the first colour entry is used; without a table the brush's own colour stands in.
    if (const auto* colors = static_cast<const RGBQUAD*>(brush->GetPatternColors())) {
      r = colors->rgbRed;
      g = colors->rgbGreen;
      b = colors->rgbBlue;
    } else {
      r = GetRValue(log->lbColor);
      g = GetGValue(log->lbColor);
      b = GetBValue(log->lbColor);
    }
    std::snprintf(line, sizeof line, "%0.2f %0.2f %0.2f %s%s", r / 255.0, g / 255.0, b / 255.0, "rg", "\n");
    WriteStream(line);
  }
  // The name has to match the image number registered through AddImageResource: number 3 is drawn
  // as /Im3.
  std::snprintf(line, sizeof line, "/%s%d %s%s", "Im", image != nullptr ? static_cast<int>(image->GetImageNumber()) : 0,
                "Do", "\n");
  WriteStream(line);
  return log->lbStyle;
}

void CPattern::CreateResources(DWORD objectNumber) {
  if (objectNumber == 0) resources_.reset();
  else resources_ = std::make_unique<CResource>(writer_, objectNumber);
}

void CPattern::SetMatrix(const float matrix[6]) { std::memcpy(matrix_, matrix, sizeof matrix_); }

// False until CreateResources has made the dictionary.
bool CPattern::AddImageResource(DWORD imageNumber, DWORD imageObjectNumber) {
  return resources_ && resources_->GetAccessPointer(imageNumber, imageObjectNumber, PDF_RES_IMAGE) != nullptr;
}

DWORD CPattern::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  // Done before the header, so a stream that yields nothing leaves no half-written object.
  if (FinalizeStream(nullptr) == 0) return 0;
  const DWORD at = WriteObjectHeader();
  writer_->WriteFormat("/%s %u", "PaintType", paintType_);
  writer_->WriteFormat("/%s%s", "Matrix", "[");
  // A space follows each of the first five numbers, none the last before the bracket.
  for (int k = 0; k < 6; ++k) writer_->WriteReal(matrix_[k], k < 5);
  writer_->WriteFormat("%s", "]");
  writer_->WriteFormat("/%s %u ", "PatternType", patternType_);
  writer_->WriteFormat("/%s %u ", "TilingType", tilingType_);
  writer_->WriteFormat("/%s %s", "BBox", "[");
  writer_->WriteFormat("%d %d %d %d", int(bbox_[0]), int(bbox_[1]), int(bbox_[2]), int(bbox_[3]));
  writer_->WriteFormat("%s", "]");
  writer_->WriteFormat("/%s ", "XStep");
  writer_->WriteReal(xStep_, true);
  writer_->WriteFormat("/%s ", "YStep");
  writer_->WriteReal(yStep_, true);
  writer_->WriteFormat("/%s %u %s", "Resources", GetResourcesNumber(), "0 R");
  WriteNameEntry("Type", type_);
  WriteStreamEntries();
  WriteStreamBody(false);
  return at;
}
