#include "testing/fake_objects.h"

#include <cstring>
#include <cstdlib>

namespace qv::testing {

FakeObjBitmap::FakeObjBitmap(bool pageBitmap) : pageBitmap_(pageBitmap) {
  info_.header.biSize = sizeof(BITMAPINFOHEADER);
}

int FakeObjBitmap::GetStride() {
  return ((info_.header.biBitCount * info_.header.biWidth + 31) / 32) * 4;
}

bool FakeObjBitmap::SetBits(const void* data, DWORD cb, DWORD offset) {
  if (data == nullptr || offset > bits_.size() || cb > bits_.size() - offset) {
    return false;
  }
  std::memcpy(bits_.data() + offset, data, cb);
  return true;
}

bool FakeObjBitmap::SetFormat(LONG width, LONG height, WORD bitsPerPixel, WORD planes) {
  info_.header.biWidth = width;
  info_.header.biHeight = height;
  info_.header.biBitCount = bitsPerPixel;
  info_.header.biPlanes = planes;
  info_.header.biCompression = BI_RGB;
  const std::size_t rows = static_cast<std::size_t>(std::labs(height));
  bits_.assign(static_cast<std::size_t>(GetStride() < 0 ? 0 : GetStride()) * rows, 0);
  info_.header.biSizeImage = static_cast<DWORD>(bits_.size());
  return true;
}

CApiObjBitmap* FakeObjBitmap::CopyFormat(CApiObjBitmap* other) {
  if (other != nullptr && other->GetBitmapInfo() != nullptr) {
    std::memcpy(&info_, other->GetBitmapInfo(), sizeof info_);
  }
  return this;
}

bool FakeObjPath::SetData(DWORD cb, DWORD curveCount, DWORD options, const void* data,
                          bool /*copy*/) {
  if (data == nullptr || cb % sizeof(DWORD) != 0) {
    return false;
  }
  records_.resize(cb / sizeof(DWORD));
  std::memcpy(records_.data(), data, cb);
  curves_ = curveCount;
  options_ = options;
  return true;
}

void FakeObjPath::Offset(LONG dx, LONG dy) {
  const LONG shift = (options_ & PATH_OPTION_FIXED) != 0 ? 4 : 0;
  std::size_t i = 0;
  while (i + 2 <= records_.size()) {
    const DWORD flags = records_[i];
    const DWORD count = records_[i + 1];
    i += 2;
    for (DWORD p = 0; p < count && i + 2 <= records_.size(); ++p, i += 2) {
      records_[i] = static_cast<DWORD>(static_cast<LONG>(records_[i]) + dx * (1 << shift));
      records_[i + 1] = static_cast<DWORD>(static_cast<LONG>(records_[i + 1]) + dy * (1 << shift));
    }
    if ((flags & PATH_RECORD_LAST) != 0) {
      break;
    }
  }
}

int FakeObjRegion::GetBounds(RECT* bounds) {
  if (!hasData_) {
    return 0;
  }
  if (bounds != nullptr) {
    *bounds = bounds_;
  }
  return IsRectangle() ? 2 : 3;  // SIMPLEREGION, COMPLEXREGION
}

void FakeObjRegion::Offset(LONG dx, LONG dy) {
  auto move = [dx, dy](RECT& r) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  };
  move(bounds_);
  for (RECT& r : rects_) {
    move(r);
  }
}

bool FakeObjRegion::SetRects(const RECT* bounds, DWORD count, const RECT* rects) {
  if (bounds == nullptr || (count != 0 && rects == nullptr)) {
    return false;
  }
  bounds_ = *bounds;
  rects_.assign(rects, rects + count);
  hasData_ = true;
  return true;
}

RGNDATA* FakeObjRegion::GetRectList() {
  if (!hasData_ || rects_.size() <= 1) return nullptr;
  RGNDATAHEADER h{sizeof h, 1, static_cast<DWORD>(rects_.size()), static_cast<DWORD>(rects_.size() * sizeof(RECT)),
                  bounds_};
  list_.resize(sizeof h + rects_.size() * sizeof(RECT));
  std::memcpy(list_.data(), &h, sizeof h);
  std::memcpy(list_.data() + sizeof h, rects_.data(), rects_.size() * sizeof(RECT));
  return reinterpret_cast<RGNDATA*>(list_.data());
}

}  // namespace qv::testing
