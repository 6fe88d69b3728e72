// The HFONT object: a logical font and the faces realised from it, one per device scale.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "gdi/dc.h"
#include "gdi/font_face.h"
#include "gdi/gdi_object.h"
#include "platform/gdi_text.h"

namespace qv::platform::gdi {

struct Font : GdiObject {
  explicit Font(const LOGFONTW& logFont) : GdiObject(OBJ_FONT), lf(logFont) {}
  int Describe(int cb, void* out, bool wide) const override;

  // The face for a logical-to-device scale; null when no font can be realised.
  std::shared_ptr<FontFace> Realize(double scaleX, double scaleY);

  const LOGFONTW lf;

 private:
  struct Realized {
    double sx;
    double sy;
    std::shared_ptr<FontFace> face;
  };
  std::mutex mutex_;
  std::vector<Realized> faces_;
};

// The DC's font realised for its current transform, with the scale from logical units to device
// pixels; null (ERROR_INVALID_HANDLE set) for a bad DC or when no face can be had.
struct DcFontFace {
  Dc* dc = nullptr;
  std::shared_ptr<FontFace> face;
  double sx = 1;
  double sy = 1;
  int ToLogicalX(double device) const;
  int ToLogicalY(double device) const;
};
DcFontFace DcFace(HDC hdc);

// Face metrics in the DC's logical units.
TEXTMETRICW LogicalMetrics(const DcFontFace& f);

}  // namespace qv::platform::gdi
