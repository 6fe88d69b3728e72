#include "escape/JpegProbe.h"

namespace qv::escape {
namespace {

constexpr BYTE kMarker = 0xFF;
constexpr BYTE kSoi = 0xD8;
constexpr BYTE kEoi = 0xD9;
constexpr BYTE kApp0 = 0xE0;
constexpr BYTE kSof0 = 0xC0;  // baseline
constexpr BYTE kSof1 = 0xC1;  // extended sequential
constexpr size_t kFrameComponentsAt = 9;  // from the marker's FF: FF C0 Lh Ll P Yh Yl Xh Xl Nf
constexpr size_t kFramePrecisionAt = 4;
constexpr size_t kJfifVersionAt = 11;     // file offset of the JFIF major and minor version

// SOF2, SOF3, SOF5-7, SOF9-11, SOF13-15: progressive, lossless, hierarchical, arithmetic.
bool IsRefusedFrame(BYTE m) {
  return m == 0xC2 || m == 0xC3 || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) || (m >= 0xCD && m <= 0xCF);
}

}  // namespace

bool IsPassableJpeg(const BYTE* d, size_t n) {
  if (!d || n < 4) return false;
  if (d[0] != kMarker || d[1] != kSoi) return false;
  if (d[2] == kMarker && d[3] != kApp0) return false;

  size_t off = 2;
  while (off < n) {
    if (d[off] != kMarker) return false;
    if (n - off < 4) return false;  // marker and length
    if (d[off + 2] == kMarker) return false;
    const BYTE m = d[off + 1];
    if (m == kSof0) {
      if (n - off <= kFrameComponentsAt) return false;
      if (d[off + kFrameComponentsAt] != 3) return false;
      break;
    }
    if (m == kSof1) {
      if (n - off <= kFramePrecisionAt) return false;
      if (d[off + kFramePrecisionAt] != 8) return false;
      break;
    }
    if (IsRefusedFrame(m)) return false;
    if (m == kApp0) {
      if (n <= kJfifVersionAt + 1 || d[kJfifVersionAt] != 1 || d[kJfifVersionAt + 1] != 2) return false;
    }
    const size_t length = (static_cast<size_t>(d[off + 2]) << 8) | d[off + 3];
    off += 2 + length;
  }
  if (off >= n) return false;  // ran out before a frame decided
  return d[n - 2] == kMarker && d[n - 1] == kEoi;
}

}  // namespace qv::escape
