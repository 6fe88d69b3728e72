// The framework's display mapping held for a scope: the screen device context mapped so that
// one logical unit is one pixel of the given memory device context, put back at the end.
#pragma once

#include "fm/DrawHelpers.h"
#include "platform/gdi.h"

namespace qv::poster {

class DisplayMapping {
 public:
  explicit DisplayMapping(HDC memoryDc) { mode_ = qv::fm::BeginDisplayMapping(memoryDc, &dc_); }
  ~DisplayMapping() {
    if (dc_ != nullptr) qv::fm::EndDisplayMapping(&dc_, mode_);
  }
  DisplayMapping(const DisplayMapping&) = delete;
  DisplayMapping& operator=(const DisplayMapping&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  int mode_ = 0;
};

}  // namespace qv::poster
