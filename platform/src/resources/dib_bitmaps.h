// GDI bitmaps made from the checked DIBs of resources.
#pragma once

#include <span>
#include <vector>

#include "platform/gdi.h"
#include "platform/resource_formats.h"

namespace qv::platform::detail {

// The BITMAPINFO of a checked DIB (header and colour table), copied to aligned memory so that
// GDI may read it as a structure; the height can be replaced (an icon image's colour part).
class DibInfo {
 public:
  DibInfo(std::span<const BYTE> dib, const PackedDibLayout& layout);
  // A header of its own: width by height (negative: top-down), bitCount, and colours.
  DibInfo(LONG width, LONG height, WORD bitCount, std::span<const RGBQUAD> colors);

  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(storage_.data()); }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(storage_.data()); }
  BITMAPINFOHEADER& Header() { return Info()->bmiHeader; }

 private:
  std::vector<DWORD> storage_;
};

// A DIB section of the given format holding bits of that very format.
HBITMAP DibSectionCopy(const DibInfo& format, const BYTE* bits);
// A DIB section of the given format holding the source picture (srcInfo, srcBits), converted
// and stretched to the format's size. Null with the last error set.
HBITMAP DibSectionStretched(const DibInfo& format, const BITMAPINFO* srcInfo, const BYTE* srcBits);

// The pixels of a DIB section, bits included (stride times height).
std::vector<BYTE> DibSectionBits(HBITMAP section);

}  // namespace qv::platform::detail
