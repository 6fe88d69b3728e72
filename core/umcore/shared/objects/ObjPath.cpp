/*
 * Holds a GDI path as a run of records and edits its points in place, or replays them into a DC's
 * path bracket. The buffer is owned when capacity_ is nonzero and the caller's when it is zero, so
 * edits to a borrowed path change the caller's memory. PATH_OPTION_FIXED says whether the points
 * are in 28.4 fixed point or whole device units, and the offsetting methods convert their
 * distances to match.
 */
#include "objects/ObjPath.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sysinfo.h"

CObjPath::~CObjPath() { FreeOwned(); }

void CObjPath::FreeOwned() {
  if (capacity_) std::free(records_);
  records_ = nullptr;
  append_ = nullptr;
  capacity_ = 0;
}

PATH_RECORD* CObjPath::GetData() { return reinterpret_cast<PATH_RECORD*>(records_); }
void* CObjPath::GetAppendPointer() { return append_; }

void CObjPath::FixedToDevice() {
  if (!records_ || !(options_ & PATH_OPTION_FIXED)) return;
  ForEachRecord([](PATH_RECORD& rec, POINT* pts) {
    for (DWORD i = 0; i < rec.cPoints; ++i) {
      // Adding 8, half a unit in 28.4, rounds to the nearest with halves going up: 24 (1.5)
      // becomes 2 and -24 becomes -1. Clearing the option afterwards keeps a second call from
      // dividing again.
      pts[i].x = (pts[i].x + 8) >> 4;
      pts[i].y = (pts[i].y + 8) >> 4;
    }
  });
  options_ &= ~PATH_OPTION_FIXED;
}

bool CObjPath::SelectIntoDC(HDC hdc) {
  if (!records_) return false;
  OSVERSIONINFOW version{};
  // GetVersionExW fails unless the structure's size is filled in first.
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  const bool win9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
  BeginPath(hdc);
  ForEachRecord([&](PATH_RECORD& rec, POINT* pts) {
    DWORD skip = 0;
    if (rec.flags & PATH_RECORD_BEGIN_FIGURE) {
      if (rec.cPoints) MoveToEx(hdc, pts[0].x, pts[0].y, nullptr);
      // The first point has become the current position, from which PolyBezierTo and PolylineTo
      // start, so it is not sent again.
      skip = 1;
    } else if ((rec.flags & PATH_RECORD_BEZIER) && win9x) {
      skip = 1;
    }
    // The counts are unsigned: without the test an empty record with one point to skip would wrap
    // to a huge number.
    const DWORD n = rec.cPoints > skip ? rec.cPoints - skip : 0;
    if (rec.flags & PATH_RECORD_BEZIER) {
      if (n) PolyBezierTo(hdc, pts + skip, n);
    } else if (rec.flags & PATH_RECORD_ARC) {
      // Bounding rectangle, start point and end point: four points.
      if (rec.cPoints >= 4) {
        Arc(hdc, pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x, pts[3].y);
      }
    } else if (n) {
      PolylineTo(hdc, pts + skip, n);
    }
    if (rec.flags & PATH_RECORD_CLOSE_FIGURE) CloseFigure(hdc);
  });
  EndPath(hdc);
  return true;
}

void CObjPath::Scale(FLOAT factor) {
  ForEachRecord([factor](PATH_RECORD& rec, POINT* pts) {
    for (DWORD i = 0; i < rec.cPoints; ++i) {
      pts[i].x = static_cast<LONG>(pts[i].x * factor + 0.5f);
      pts[i].y = static_cast<LONG>(pts[i].y * factor + 0.5f);
    }
  });
}

void CObjPath::Offset(LONG dx, LONG dy) {
  if (options_ & PATH_OPTION_FIXED) {
    // Shifting as unsigned keeps a negative distance well defined: -2 becomes -32 in 28.4.
    dx = static_cast<LONG>(static_cast<uint32_t>(dx) << 4);
    dy = static_cast<LONG>(static_cast<uint32_t>(dy) << 4);
  }
  ForEachRecord([dx, dy](PATH_RECORD& rec, POINT* pts) {
    for (DWORD i = 0; i < rec.cPoints; ++i) {
      pts[i].x += dx;
      pts[i].y += dy;
    }
  });
}

void CObjPath::Rotate(int kind) {
  ForEachRecord([kind](PATH_RECORD& rec, POINT* pts) {
    for (DWORD i = 0; i < rec.cPoints; ++i) {
      const LONG x = pts[i].x, y = pts[i].y;
      // Kind 2 takes (10, 4) to (4, -10); any other kind takes it to (-4, 10).
      if (kind == 2) {
        pts[i] = {y, -x};
      } else {
        pts[i] = {-y, x};
      }
    }
  });
}

void CObjPath::MoveToBand(LONG y) {
  if (y == bandReference_ || !records_) return;
  // y is a position, not a distance: moving to 100 and then to 250 shifts the points by 100 and
  // then by 150.
  LONG dy = y - bandReference_;
  if (options_ & PATH_OPTION_FIXED) dy = static_cast<LONG>(static_cast<uint32_t>(dy) << 4);
  ForEachRecord([dy](PATH_RECORD& rec, POINT* pts) {
    for (DWORD i = 0; i < rec.cPoints; ++i) pts[i].y += dy;
  });
  bandReference_ = y;
}

bool CObjPath::SetData(DWORD cb, DWORD curveCount, DWORD options, const void* pData,
                       bool bCopy) {
  if (cb < 8) return false;
  // An owned buffer is kept when the copy fits in it, and freed when it is too small or the new
  // data is to be borrowed.
  if (capacity_ && (!bCopy || capacity_ < cb)) FreeOwned();
  if (!capacity_) {
    records_ = nullptr;
    append_ = nullptr;
  }
  if (bCopy) {
    if (!capacity_) {
      auto* buffer = static_cast<BYTE*>(std::malloc(cb));
      if (!buffer) return false;
      records_ = buffer;
      capacity_ = cb;
    }
    if (pData) {
      std::memcpy(records_, pData, cb);
    } else {
      // Copying from null gives a zeroed buffer of the requested size.
      std::memset(records_, 0, cb);
    }
  } else {
    records_ = static_cast<BYTE*>(const_cast<void*>(pData));
  }
  size_ = cb;
  curveCount_ = curveCount;
  options_ = options;
  bandReference_ = 0;
  return true;
}

bool CObjPath::AppendData(DWORD cb, DWORD curveCount) {
  if (cb < 8) return false;
  // Growth leaves room for at least 1024 bytes, so small appends seldom reallocate: 200 bytes held
  // and 40 added allocate 1224. The sum is 64-bit, so it cannot wrap before the limit is tested.
  const uint64_t room = std::max<uint64_t>(cb, 1024) + size_;
  if (room > 0x7FFFFFFF) return false;
  if (size_ == 0 || !records_) {
    if (!capacity_ || capacity_ < room) {
      FreeOwned();
      auto* buffer = static_cast<BYTE*>(std::calloc(1, room));
      if (!buffer) return false;
      records_ = buffer;
      capacity_ = static_cast<DWORD>(room);
    } else {
      std::memset(records_, 0, capacity_);
    }
    size_ = 0;
    options_ = 0;
    bandReference_ = 0;
  } else if (!capacity_ || capacity_ < static_cast<uint64_t>(size_) + cb) {
    // Borrowed records move to an owned buffer here, and the caller's memory is not freed. If the
    // allocation fails, the old records stay in place.
    auto* buffer = static_cast<BYTE*>(std::calloc(1, room));
    if (!buffer) return false;
    std::memcpy(buffer, records_, size_);
    if (capacity_) std::free(records_);
    records_ = buffer;
    capacity_ = static_cast<DWORD>(room);
  }
  curveCount_ += curveCount;
  // A later append may move the buffer, so this pointer has to be fetched again after each one.
  append_ = records_ + size_;
  size_ += cb;
  return true;
}

void CObjPath::SetDataPointer(void* pData) {
  if (capacity_) FreeOwned();
  records_ = static_cast<BYTE*>(pData);
  append_ = nullptr;
}
