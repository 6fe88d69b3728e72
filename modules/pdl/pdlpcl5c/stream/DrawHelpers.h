// Drawing helpers the PCL5 and PCL XL outputs share.
#pragma once

#include "platform/types.h"

// Direction of (dx, dy) in degrees in [0, 360), anticlockwise on a page whose y grows down.
FLOAT VectorAngle(double dx, double dy);

// Copies byteCount bytes starting at bitOffset of pSource so that the offset bit lands on bit
// 7 of the first destination byte. The last byte takes no bits from beyond the source run and
// is written only when bufferLength reaches byteCount. Returns 0.
int CopyBitsAtOffset(DWORD bitOffset, DWORD byteCount, DWORD bufferLength, const BYTE* pSource, BYTE* pDest);
