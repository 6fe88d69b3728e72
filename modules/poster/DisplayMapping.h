// The screen device context mapped so that one logical unit is one pixel of the memory device
// context given (window extents the screen's pixels per inch, viewport extents the memory
// context's); the mapping mode is put back and the context released at the end of the scope.
// Stands for the feature-module framework's display mapping until that serves here.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

namespace qv::poster {

class DisplayMapping {
 public:
  explicit DisplayMapping(HDC memoryDc) : dc_(GetDC(nullptr)) {
    if (dc_ == nullptr) return;
    previousMode_ = SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, GetDeviceCaps(dc_, LOGPIXELSX), GetDeviceCaps(dc_, LOGPIXELSY), nullptr);
    HDC own = memoryDc != nullptr ? memoryDc : dc_;
    SetViewportExtEx(dc_, GetDeviceCaps(own, LOGPIXELSX), GetDeviceCaps(own, LOGPIXELSY), nullptr);
  }
  ~DisplayMapping() {
    if (dc_ == nullptr) return;
    if (previousMode_ != 0) SetMapMode(dc_, previousMode_);
    ReleaseDC(nullptr, dc_);
  }
  DisplayMapping(const DisplayMapping&) = delete;
  DisplayMapping& operator=(const DisplayMapping&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  int previousMode_ = 0;
};

}  // namespace qv::poster
