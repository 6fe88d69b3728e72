// ReAllocBuffer: the growable byte buffer of PDF streams and encoders. The allocation grows
// geometrically (at least doubling, in whole 64 KB blocks) so that appending n bytes in small
// pieces costs O(n); bytes stored before a failed growth stay.
#pragma once

#include <cstddef>

#include "platform/types.h"

class ReAllocBuffer {
 public:
  static constexpr DWORD kBlock = 65536;

  ReAllocBuffer() { Init(); }
  ~ReAllocBuffer() { Free(); }
  ReAllocBuffer(const ReAllocBuffer&) = delete;
  ReAllocBuffer& operator=(const ReAllocBuffer&) = delete;

  // One empty block; false when it cannot be allocated (the buffer is then empty).
  bool Init();
  void Free();
  // Frees and starts again with one empty block.
  bool Reset();

  // Room for more bytes after those stored, allocated at once (in whole blocks, no more): for a
  // writer that knows what it will write. False when it cannot be had; the buffer is as it was.
  bool Reserve(DWORD more);
  // Bytes stored: 1 or length, 0 for none or when the buffer cannot grow.
  DWORD WriteToBuffer(BYTE value);
  DWORD WriteToBuffer(const void* data, DWORD length);

  // Returns the used size; copies the bytes only when target is given and size is at least
  // the used size.
  DWORD CopyOut(void* target, DWORD size) const;

  const BYTE* Data() const { return data_; }
  DWORD Used() const { return used_; }
  DWORD FreeSpace() const { return free_; }
  DWORD Blocks() const { return blocks_; }

 private:
  bool Grow(DWORD needed);

  BYTE* data_ = nullptr;
  DWORD used_ = 0;
  DWORD free_ = 0;
  DWORD blocks_ = 0;
};
