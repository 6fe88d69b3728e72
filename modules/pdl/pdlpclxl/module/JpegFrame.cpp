/*
 * Walks the marker segments of JPEG data held in memory to learn its frame size and component
 * count, to cut bytes after its end, and to accept or refuse it. The functions keep no state and
 * share two small helpers. GetBitsPerComponent is lenient and falls back to 24, while
 * CheckJpegStream refuses at the first fault. The latter wants FF D9 as the very last bytes, so
 * trailing padding that TrimAfterEndOfImage would cut makes it fail.
 */
#include "JpegFrame.h"

namespace {

// JPEG stores its numbers high byte first. The caller must make sure both bytes exist.
WORD Be16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

// Start-of-frame markers: C0 to CF except DHT (C4), JPG (C8) and DAC (CC). ITU T.81 B.1.1.3.
bool IsFrameMarker(BYTE m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

}  // namespace

int GetBitsPerComponent(const BYTE* pData, DWORD length, JpegFrameInfo* pFrame) {
  JpegFrameInfo frame;
  if (pData == nullptr || length < 2 || pData[0] != 0xFF || pData[1] != 0xD8) {
    if (pFrame != nullptr) *pFrame = frame;
    return 24;
  }
  DWORD at = 2;
  while (at < length) {
    if (pData[at] != 0xFF || at + 1 >= length) break;
    const BYTE marker = pData[at + 1];
    if (IsFrameMarker(marker)) {
      // The component count is the tenth byte from the marker, so ten bytes must be present.
      if (at + 10 <= length) {
        frame.found = true;
        frame.height = Be16(pData + at + 5);
        frame.width = Be16(pData + at + 7);
        frame.components = pData[at + 9];
      }
      break;
    }
    if (at + 4 > length) break;
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 leads
    // to 20.
    at += 2 + Be16(pData + at + 2);
  }
  if (pFrame != nullptr) *pFrame = frame;
  return frame.found && frame.components == 1 ? 8 : 24;
}

DWORD TrimAfterEndOfImage(const BYTE* pData, DWORD length) {
  // Going backwards finds the last such byte first. Null data gives the length back unchanged.
  for (DWORD n = length; pData != nullptr && n > 0; --n) {
    if (pData[n - 1] == 0xD9) return n;
  }
  return length;
}

bool CheckJpegStream(const BYTE* p, DWORD length, const char** why) {
  auto fail = [&](const char* text) {
    if (why != nullptr) *why = text;
    return false;
  };
  if (p == nullptr || length < 4 || p[0] != 0xFF || p[1] != 0xD8) return fail("no start-of-image marker");
  bool frame = false;
  DWORD at = 2;
  for (;;) {
    if (at + 2 > length) return fail("data ends before the first scan");
    if (p[at] != 0xFF) return fail("a marker is expected");
    BYTE m = p[at + 1];
    if (m == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (m == 0xD8 || m == 0xD9 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) return fail("a marker out of place");
    if (at + 4 > length) return fail("a marker segment runs past the data");
    const DWORD seg = Be16(p + at + 2);
    if (seg < 2 || at + 2 + seg > length) return fail("a marker segment runs past the data");
    if (IsFrameMarker(m)) {
      // Eight bytes reach just past the component count, which makes the reads below stay inside
      // the segment.
      if (seg < 8) return fail("a frame header is too short");
      const WORD height = Be16(p + at + 5), width = Be16(p + at + 7);
      const BYTE comps = p[at + 9];
      if (width == 0 || height == 0) return fail("the frame has no size");
      if (comps != 1 && comps != 3) return fail("the frame has neither 1 nor 3 components");
      // Each component adds three bytes, so the length must be 11 for one and 17 for three.
      if (seg != 8u + 3u * comps) return fail("the frame header's length does not match its components");
      frame = true;
    }
    // The walk ends at the first scan, since the coded data after its header is not a chain of
    // segments with lengths.
    if (m == 0xDA) {
      if (!frame) return fail("a scan comes before the frame header");
      at += 2 + seg;
      break;
    }
    at += 2 + seg;
  }
  // The entropy-coded data and any further scans: look for EOI at the end.
  if (length < at + 2 || p[length - 2] != 0xFF || p[length - 1] != 0xD9) return fail("no end-of-image marker");
  return true;
}
