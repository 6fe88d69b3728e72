// CObjPath: a path as recorded from GDI (path records: flag word, point count, points), owned
// or borrowed, drawable into a DC's path bracket. Walks stop at the record flagged last and
// never run past the stored size.
#pragma once

#include "CApiObjects.h"

class CObjPath final : public CApiObjPath {
 public:
  CObjPath() = default;
  ~CObjPath() override;
  CObjPath(const CObjPath&) = delete;
  CObjPath& operator=(const CObjPath&) = delete;

  PATH_RECORD* GetData() override;
  void* GetAppendPointer() override;
  void FixedToDevice() override;
  bool SelectIntoDC(HDC hdc) override;
  void Scale(FLOAT factor) override;
  void Offset(LONG dx, LONG dy) override;
  void Rotate(int kind) override;
  void MoveToBand(LONG y) override;
  bool SetData(DWORD cb, DWORD curveCount, DWORD options, const void* pData, bool bCopy) override;
  bool AppendData(DWORD cb, DWORD curveCount) override;
  void SetDataPointer(void* pData) override;

  DWORD GetOptions() const { return options_; }
  DWORD GetCurveCount() const { return curveCount_; }
  DWORD GetSize() const { return size_; }
  DWORD GetCapacity() const { return capacity_; }

  // Calls fn(record, points) for every record up to and including the last one.
  template <typename Fn>
  void ForEachRecord(Fn&& fn);

 private:
  void FreeOwned();
  BYTE* records_ = nullptr;
  BYTE* append_ = nullptr;
  DWORD options_ = 0;
  DWORD curveCount_ = 0;
  DWORD size_ = 0;
  LONG bandReference_ = 0;
  DWORD capacity_ = 0;
};

template <typename Fn>
void CObjPath::ForEachRecord(Fn&& fn) {
  if (!records_) return;
  // Borrowed records have no known size beyond what SetData stated; a size of 0 means the
  // caller vouches for the terminating record.
  const uint64_t limit = size_ ? size_ : UINT64_MAX;
  uint64_t at = 0;
  while (at + sizeof(PATH_RECORD) <= limit) {
    auto* rec = reinterpret_cast<PATH_RECORD*>(records_ + at);
    const uint64_t bytes = sizeof(PATH_RECORD) + static_cast<uint64_t>(rec->cPoints) * 8;
    if (at + bytes > limit) break;
    fn(*rec, reinterpret_cast<POINT*>(rec + 1));
    if (rec->flags & PATH_RECORD_LAST) break;
    at += bytes;
  }
}
