// Checks of application JPEG data before the PCL XL output passes it to the printer: the frame
// header's size and components, and the marker structure of the whole stream.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct JpegFrameInfo {
  bool found = false;
  WORD width = 0, height = 0;
  BYTE components = 0;
};

// 8 for a one-component frame, 24 otherwise or when no frame header is found; the frame's
// size when found. Reads nothing past `length`.
int GetBitsPerComponent(const BYTE* pData, DWORD length, JpegFrameInfo* pFrame);

// The length of the stream up to and including its last 0xD9 byte (the whole length when
// there is none).
DWORD TrimAfterEndOfImage(const BYTE* pData, DWORD length);

// True when the data is a JPEG stream a printer can take: SOI first, every marker segment
// within the data, a baseline or progressive frame of non-zero size with 1 or 3 components
// before the first scan, a scan, and EOI at the end. `why` names the first fault otherwise.
bool CheckJpegStream(const BYTE* pData, DWORD length, const char** why);
