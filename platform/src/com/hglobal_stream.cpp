// A stream over a global memory block. The stream keeps its own size; the block is at least
// that large and grows in steps so that many small writes do not reallocate each time.
#include <algorithm>
#include <cstring>
#include <limits>

#include "com/object.h"
#include "platform/memory.h"
#include "platform/stream.h"

namespace {

class HGlobalStream final : public qv::platform::com::Object<IStream, IID_ISequentialStream, IID_IStream> {
 public:
  HGlobalStream(HGLOBAL block, BOOL deleteOnRelease, ULONGLONG size)
      : block_(block), deleteOnRelease_(deleteOnRelease), size_(size) {}

  STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    const ULONGLONG left = position_ < size_ ? size_ - position_ : 0;
    const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(cb, left));
    if (n) {
      const auto* base = static_cast<const BYTE*>(GlobalLock(block_));
      if (!base) return E_FAIL;
      std::memcpy(pv, base + position_, n);
      GlobalUnlock(block_);
      position_ += n;
    }
    if (pcbRead) *pcbRead = n;
    return S_OK;
  }

  STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (cb == 0) return S_OK;
    const ULONGLONG end = position_ + cb;
    if (end < position_) return STG_E_MEDIUMFULL;
    if (end > size_) {
      const HRESULT hr = Resize(end);
      if (FAILED(hr)) return hr;
    }
    auto* base = static_cast<BYTE*>(GlobalLock(block_));
    if (!base) return E_FAIL;
    std::memcpy(base + position_, pv, cb);
    GlobalUnlock(block_);
    position_ = end;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
    LONGLONG origin;
    switch (dwOrigin) {
      case STREAM_SEEK_SET: origin = 0; break;
      case STREAM_SEEK_CUR: origin = static_cast<LONGLONG>(position_); break;
      case STREAM_SEEK_END: origin = static_cast<LONGLONG>(size_); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    LONGLONG target;
    if (__builtin_add_overflow(origin, dlibMove.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(target);
    if (plibNewPosition) plibNewPosition->QuadPart = position_;
    return S_OK;
  }

  STDMETHODIMP SetSize(ULARGE_INTEGER libNewSize) override { return Resize(libNewSize.QuadPart); }

  STDMETHODIMP CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override {
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    if (!pstm) return STG_E_INVALIDPOINTER;
    BYTE chunk[8192];
    ULONGLONG left = cb.QuadPart, read = 0, written = 0;
    while (left) {
      ULONG got = 0;
      HRESULT hr = Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof chunk)), &got);
      if (FAILED(hr)) return hr;
      if (got == 0) break;
      read += got;
      ULONG put = 0;
      hr = pstm->Write(chunk, got, &put);
      written += put;
      if (FAILED(hr)) return hr;
      left -= got;
    }
    if (pcbRead) pcbRead->QuadPart = read;
    if (pcbWritten) pcbWritten->QuadPart = written;
    return S_OK;
  }

  STDMETHODIMP Commit(DWORD) override { return S_OK; }
  STDMETHODIMP Revert() override { return S_OK; }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  STDMETHODIMP Stat(STATSTG* pstatstg, DWORD) override {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    *pstatstg = STATSTG{};
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize.QuadPart = size_;
    return S_OK;
  }

  STDMETHODIMP Clone(IStream** ppstm) override {
    if (ppstm) *ppstm = nullptr;
    return E_NOTIMPL;
  }

 private:
  ~HGlobalStream() override {
    if (deleteOnRelease_) GlobalFree(block_);
  }

  HRESULT Resize(ULONGLONG size) {
    if (size > std::numeric_limits<SIZE_T>::max() / 2) return STG_E_MEDIUMFULL;
    const SIZE_T have = GlobalSize(block_);
    if (size > have) {
      const SIZE_T want = std::max<SIZE_T>(static_cast<SIZE_T>(size), have + have / 2);
      HGLOBAL grown = GlobalReAlloc(block_, want, GMEM_MOVEABLE);
      if (!grown) return E_OUTOFMEMORY;
      block_ = grown;
    }
    size_ = size;
    return S_OK;
  }

  HGLOBAL block_;
  BOOL deleteOnRelease_;
  ULONGLONG size_;
  ULONGLONG position_ = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  ULONGLONG size = 0;
  if (hGlobal) {
    size = GlobalSize(hGlobal);
    if (size == 0 && GlobalFlags(hGlobal) == GMEM_INVALID_HANDLE) return E_INVALIDARG;
  } else {
    hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 0);
    if (!hGlobal) return E_OUTOFMEMORY;
  }
  *ppstm = new HGlobalStream(hGlobal, fDeleteOnRelease, size);
  return S_OK;
}
