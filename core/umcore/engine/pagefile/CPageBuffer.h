// CPageBuffer: the drawing calls of one page kept in memory so that the print job can play
// them band by band. Records are copies of the DRAW_* parameter records with their variable
// parts behind them; the objects they name belong to the job's per-page lists and live until
// the page ends. Blocks are kept across pages (Rewind), so a long document needs no more
// memory than its largest page.
#pragma once

#include <memory>
#include <vector>

#include "draw_records.h"
#include "platform/types.h"

class CControllerJob;

class CPageBuffer {
 public:
  // Records are 8-byte aligned: the parameter records hold native pointers.
  static constexpr DWORD kAlign = 8;
  static constexpr DWORD kBlockHeader = 8;   // {capacity, bytes used}
  static constexpr DWORD kRecordHeader = 24; // {kind, top, bottom, applied offset, size, pad}
  static constexpr DWORD kMinBlock = 4096;

  CPageBuffer() = default;
  CPageBuffer(const CPageBuffer&) = delete;
  CPageBuffer& operator=(const CPageBuffer&) = delete;

  // Reserves a record of the kind (DRAW_KIND_*) touching rows [top, bottom]; returns its
  // zeroed parameter area of cbParams bytes (rounded up), or null when memory runs out.
  void* AddRecord(DWORD kind, DWORD cbParams, LONG top, LONG bottom);
  // Replaces the rows of the record last added (the transformed bounds).
  void SetExtent(LONG top, LONG bottom);
  // Plays every record of a kind in the mask whose rows meet [top, bottom], moved so that
  // offset lies at row 0 of the band.
  void Play(CControllerJob* job, LONG top, LONG bottom, LONG offset, DWORD kindMask);
  // Empties the buffer in place for the next page; blocks and the allocated count stay.
  void Rewind();

  size_t BytesAllocated() const { return allocated_; }
  size_t BlockCount() const { return blocks_.size(); }
  size_t BlockSize(size_t i) const { return blocks_[i].size; }
  size_t RecordCount() const;

 private:
  struct Block {
    std::unique_ptr<BYTE[]> data;
    DWORD size = 0;
    DWORD Capacity() const { return size - kBlockHeader; }
    DWORD& Used() { return *reinterpret_cast<DWORD*>(data.get() + 4); }
    DWORD UsedC() const { return *reinterpret_cast<const DWORD*>(data.get() + 4); }
  };
  struct RecordHeader {
    DWORD kind;
    LONG top;
    LONG bottom;
    LONG applied;
    DWORD size;
    DWORD pad;
  };
  static_assert(sizeof(RecordHeader) == kRecordHeader);

  bool MakeBlock(size_t at, DWORD need);

  std::vector<Block> blocks_;
  size_t current_ = 0;
  RecordHeader* last_ = nullptr;
  size_t allocated_ = 0;
};
