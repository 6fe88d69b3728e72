/*
 * A growing byte buffer that allocates in whole blocks and appends at the end. Throughout, used_
 * plus free_ equals blocks_ times kBlock. WriteToBuffer calls Grow when space runs out, while
 * Reserve lets a caller that knows the size allocate ahead.
 */
#include "ReAllocBuffer.h"

#include <cstdlib>
#include <cstring>

bool ReAllocBuffer::Init() {
  Free();
  // Only the used bytes are ever read: the space beyond them is not cleared.
  data_ = static_cast<BYTE*>(std::malloc(kBlock));
  if (data_ == nullptr) return false;
  blocks_ = 1;
  free_ = kBlock;
  return true;
}

void ReAllocBuffer::Free() {
  std::free(data_);
  data_ = nullptr;
  used_ = free_ = blocks_ = 0;
}

bool ReAllocBuffer::Reset() { return Init(); }

// Doubling keeps repeated appends cheap: one block that needs three becomes four, where Reserve
// would take three. When doubling would pass 32 bits, the exact block count is tried instead.
bool ReAllocBuffer::Grow(DWORD needed) {
  const std::size_t want = static_cast<std::size_t>(used_) + needed;
  if (want > 0xFFFFFFFFu) return false;
  std::size_t blocks = blocks_ == 0 ? 1 : blocks_;
  while (blocks * kBlock < want) blocks *= 2;
  if (blocks * kBlock > 0xFFFFFFFFu) blocks = (want + kBlock - 1) / kBlock;
  if (blocks * kBlock > 0xFFFFFFFFu) return false;
  auto* grown = static_cast<BYTE*>(std::realloc(data_, blocks * kBlock));
  // A failed realloc leaves the old block valid, so data_ and the counts stay unchanged.
  if (grown == nullptr) return false;
  data_ = grown;
  free_ = static_cast<DWORD>(blocks * kBlock - used_);
  blocks_ = static_cast<DWORD>(blocks);
  return true;
}

bool ReAllocBuffer::Reserve(DWORD more) {
  if (free_ >= more) return true;
  const std::size_t want = static_cast<std::size_t>(used_) + more;
  const std::size_t blocks = (want + kBlock - 1) / kBlock;
  if (blocks * kBlock > 0xFFFFFFFFu) return false;
  auto* grown = static_cast<BYTE*>(std::realloc(data_, blocks * kBlock));
  if (grown == nullptr) return false;
  data_ = grown;
  free_ = static_cast<DWORD>(blocks * kBlock - used_);
  blocks_ = static_cast<DWORD>(blocks);
  return true;
}

DWORD ReAllocBuffer::WriteToBuffer(BYTE value) { return WriteToBuffer(&value, 1); }

// data must not point into this buffer, because growing may move it.
DWORD ReAllocBuffer::WriteToBuffer(const void* data, DWORD length) {
  if (data == nullptr || length == 0) return 0;
  if (free_ < length && !Grow(length)) return 0;
  std::memcpy(data_ + used_, data, length);
  used_ += length;
  free_ -= length;
  return length;
}

// The used size is returned even when nothing is copied, so a call with a null target asks for the
// size needed.
DWORD ReAllocBuffer::CopyOut(void* target, DWORD size) const {
  if (target != nullptr && size >= used_ && used_ > 0) std::memcpy(target, data_, used_);
  return used_;
}
