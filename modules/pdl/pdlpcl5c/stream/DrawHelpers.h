// Drawing helpers the PCL5 and PCL XL outputs share.
#pragma once

#include "platform/types.h"

// Direction of (dx, dy) in degrees in [0, 360), anticlockwise on a page whose y grows down.
FLOAT VectorAngle(double dx, double dy);

// Copies byteCount bytes starting at bitOffset of pSource so that the offset bit lands on bit
// 7 of the first destination byte. bufferLength is the number of source bytes readable from the
// byte the offset bit lies in: the last destination byte takes its low bits from the source
// byte after the run when that byte is readable, and is written only when bufferLength reaches
// byteCount. Returns 0.
int CopyBitsAtOffset(DWORD bitOffset, DWORD byteCount, DWORD bufferLength, const BYTE* pSource, BYTE* pDest);
