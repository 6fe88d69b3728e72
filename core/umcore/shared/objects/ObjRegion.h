// CObjRegion: a clip area of one of three kinds: one rectangle, a rectangle list (RGNDATA) or a
// path. The HRGN is built on demand; the page transform and the quarter turn are each applied
// at most once until new data are set.
#pragma once

#include <memory>
#include <vector>

#include "CApiObjects.h"
#include "objects/ObjPath.h"

class CObjRegion final : public CApiObjRegion {
 public:
  static constexpr DWORD FLAG_RECTANGLE = 0x1;
  static constexpr DWORD FLAG_PATH = 0x2;
  static constexpr DWORD FLAG_TRANSFORMED = 0x4;
  static constexpr DWORD FLAG_ROTATED = 0x8;

  CObjRegion() = default;
  ~CObjRegion() override;
  CObjRegion(const CObjRegion&) = delete;
  CObjRegion& operator=(const CObjRegion&) = delete;

  HRGN GetHandle() override;
  int GetBounds(RECT* pBounds) override;
  void Scale(FLOAT factor) override;
  void Offset(LONG dx, LONG dy) override;
  void MoveToBand(LONG y) override;
  bool IsRectangle() override;
  bool IsPath() override;
  RECT* GetRectangle() override;
  RGNDATA* GetRectList() override;
  PATH_RECORD* GetPathData() override;
  int GetRectCount() override;
  void PathFixedToDevice() override;
  bool SelectPathIntoDC(HDC hdc) override;
  CApiObjPath* GetPath() override;
  bool SetRects(const RECT* pBounds, DWORD count, const RECT* pRects) override;
  bool SetPath(DWORD cb, DWORD curveCount, DWORD options, const void* pData) override;
  void ApplyTransform(const PAGE_TRANSFORM* pTransform) override;
  void ReleaseHandle() override;
  void Rotate(int kind) override;

  void Clear();
  HRGN Create();
  void SetClipId(DWORD id) { clipId_ = id; }
  DWORD GetClipId() const { return clipId_; }
  DWORD GetFlags() const { return flags_; }

 private:
  bool HasData() const;
  RECT* ListRects();
  template <typename Fn>
  void ForEachListRect(Fn&& fn);

  HRGN region_ = nullptr;
  DWORD clipId_ = 0;
  bool hasRect_ = false;
  RECT rect_{};
  std::vector<BYTE> list_;  // RGNDATAHEADER followed by nCount RECTs
  std::unique_ptr<CObjPath> path_;
  LONG bandReference_ = 0;
  DWORD flags_ = FLAG_RECTANGLE;
};
