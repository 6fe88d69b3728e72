// The engine device and surfaces: handles are the addresses of objects kept in tables here.
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "ddi/objects.h"
#include "platform/errors.h"

namespace qv::ddi {
namespace {

// The handle given out is this object's address, so it must stay put; the table holds it by
// unique_ptr for that reason.
struct EngineDevice {
  std::vector<DRVFN> functions;
  std::u16string dataFile;
  std::u16string driverName;
  DHPDEV dhpdev = nullptr;
};

// Guards both tables and g_surfaceUniq. The mutex is not recursive, so code that holds it must use
// FindDevice and FindSurface, which do not lock, and not the functions that do.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::unordered_map<void*, std::unique_ptr<EngineDevice>>& Devices() {
  static std::unordered_map<void*, std::unique_ptr<EngineDevice>> d;
  return d;
}
std::unordered_map<void*, std::unique_ptr<detail::Surface>>& Surfaces() {
  static std::unordered_map<void*, std::unique_ptr<detail::Surface>> s;
  return s;
}
ULONG g_surfaceUniq = 1;

// The caller holds Lock(). The handle is only compared as a key and not dereferenced, so an
// unknown one gives null.
EngineDevice* FindDevice(HDEV h) {
  auto it = Devices().find(h);
  return it == Devices().end() ? nullptr : it->second.get();
}

// Bytes per row, rounded up to a multiple of four. Ten pixels at 24 bits are 240 bits, (240 + 31)
// / 32 = 8 words, so 32 bytes. An unsupported format gives 0, which EngCreateBitmap rejects.
LONG StrideOf(ULONG format, LONG width) {
  LONG bpp = 0;
  switch (format) {
    case BMF_1BPP: bpp = 1; break;
    case BMF_4BPP: bpp = 4; break;
    case BMF_8BPP: bpp = 8; break;
    case BMF_16BPP: bpp = 16; break;
    case BMF_24BPP: bpp = 24; break;
    case BMF_32BPP: bpp = 32; break;
    default: return 0;
  }
  return static_cast<LONG>(((static_cast<long long>(width) * bpp + 31) / 32) * 4);
}

}  // namespace

HDEV CreateEngineDevice(const DRVENABLEDATA& data, std::u16string dataFileName, std::u16string driverName) {
  if (data.c == 0 || data.pdrvfn == nullptr) return nullptr;
  auto dev = std::make_unique<EngineDevice>();
  // The table is copied, so the driver's array need not outlive this call.
  dev->functions.assign(data.pdrvfn, data.pdrvfn + data.c);
  dev->dataFile = std::move(dataFileName);
  dev->driverName = std::move(driverName);
  std::lock_guard g(Lock());
  // The key is read before the move, which leaves dev null.
  void* key = dev.get();
  Devices().emplace(key, std::move(dev));
  return static_cast<HDEV>(key);
}

// Surfaces associated with the device stay in their table and keep the old hdev value; they must
// be deleted separately.
void DeleteEngineDevice(HDEV hdev) {
  std::lock_guard g(Lock());
  Devices().erase(hdev);
}

// The first entry with the index wins; null means an unknown device or an entry the driver did not
// supply. The lock is released on return, so a driver function called through the result can call
// back into the Eng functions without deadlock.
PFN DriverFunction(HDEV hdev, ULONG index) {
  std::lock_guard g(Lock());
  EngineDevice* dev = FindDevice(hdev);
  if (!dev) return nullptr;
  for (const DRVFN& f : dev->functions)
    if (f.iFunc == index) return f.pfn;
  return nullptr;
}

// EngAssociateSurface copies this value, so set it before associating surfaces; those already
// associated keep the earlier one.
void SetEngineDevicePdev(HDEV hdev, DHPDEV dhpdev) {
  std::lock_guard g(Lock());
  if (EngineDevice* dev = FindDevice(hdev)) dev->dhpdev = dhpdev;
}

FLONG SurfaceHooks(HSURF hsurf) {
  std::lock_guard g(Lock());
  detail::Surface* s = detail::FindSurface(hsurf);
  return s ? s->hooks : 0;
}

namespace detail {
// Caller holds Lock() or knows the handle is live.
Surface* FindSurface(HSURF h) {
  auto it = Surfaces().find(h);
  return it == Surfaces().end() ? nullptr : it->second.get();
}
}  // namespace detail

}  // namespace qv::ddi

using qv::ddi::detail::Surface;

extern "C" {

// The surface has no pixel memory here: pvScan0 stays null and the type is STYPE_DEVICE, so
// EngEraseSurface returns FALSE for it.
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0 || iFormatCompat < BMF_1BPP || iFormatCompat > BMF_8RLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto s = std::make_unique<Surface>();
    void* key = s.get();
    s->so.dhsurf = dhsurf;
    s->so.hsurf = static_cast<HSURF>(key);
    s->so.sizlBitmap = sizl;
    s->so.iBitmapFormat = iFormatCompat;
    s->so.iType = STYPE_DEVICE;
    std::lock_guard g(qv::ddi::Lock());
    s->so.iUniq = qv::ddi::g_surfaceUniq++;
    qv::ddi::Surfaces().emplace(key, std::move(s));
    return static_cast<HSURF>(key);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// An lWidth of 0 selects the computed stride; any other value must be at least that many bytes.
// With pvBits the surface only borrows the memory, which must outlive it; without, it owns a
// zeroed buffer.
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  LONG stride = qv::ddi::StrideOf(iFormat, sizl.cx);
  if (sizl.cx <= 0 || sizl.cy <= 0 || stride == 0 || lWidth < 0 || (lWidth != 0 && lWidth < stride)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (lWidth != 0) stride = lWidth;
  // Computed in 64 bits so the limit sees the true product: 30000 by 20000 at 32 bits needs
  // 2,400,000,000 bytes and is refused.
  const unsigned long long size = static_cast<unsigned long long>(stride) * static_cast<ULONG>(sizl.cy);
  if (size > 0x7FFFFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  try {
    auto s = std::make_unique<Surface>();
    void* key = s.get();
    BYTE* bits = static_cast<BYTE*>(pvBits);
    if (!bits) {
      s->bits.assign(static_cast<size_t>(size), 0);
      bits = s->bits.data();
    }
    SURFOBJ& so = s->so;
    so.hsurf = static_cast<HSURF>(key);
    so.sizlBitmap = sizl;
    so.cjBits = static_cast<ULONG>(size);
    so.pvBits = bits;
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE | BMF_USERMEM));
    if (fl & BMF_TOPDOWN) {
      so.pvScan0 = bits;
      so.lDelta = stride;
    } else {
      // A bottom-up bitmap keeps its top row last in memory. With a stride of 32 and four rows,
      // pvScan0 is bits + 96 and lDelta is -32, so row 3 lands on bits. Code that steps by lDelta
      // works for both layouts.
      so.pvScan0 = bits + static_cast<size_t>(size) - static_cast<size_t>(stride);
      so.lDelta = -stride;
    }
    std::lock_guard g(qv::ddi::Lock());
    so.iUniq = qv::ddi::g_surfaceUniq++;
    qv::ddi::Surfaces().emplace(key, std::move(s));
    return reinterpret_cast<HBITMAP>(key);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  std::lock_guard g(qv::ddi::Lock());
  Surface* s = qv::ddi::detail::FindSurface(hsurf);
  auto* dev = qv::ddi::FindDevice(hdev);
  if (!s || !dev) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  s->so.hdev = hdev;
  s->so.dhpdev = dev->dhpdev;
  // Bits outside HOOK_FLAGS are dropped, so SurfaceHooks reports hook bits only.
  s->hooks = flHooks & HOOK_FLAGS;
  return TRUE;
}

// Erasing the entry frees the SURFOBJ and the bits it owns, so pointers from EngLockSurface are
// dead afterwards. Caller-supplied bits are left alone.
BOOL EngDeleteSurface(HSURF hsurf) {
  std::lock_guard g(qv::ddi::Lock());
  if (qv::ddi::Surfaces().erase(hsurf) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Returns the table's own object, which keeps its address when the table grows. No lock count is
// kept, which is why EngUnlockSurface has nothing to do.
SURFOBJ* EngLockSurface(HSURF hsurf) {
  std::lock_guard g(qv::ddi::Lock());
  Surface* s = qv::ddi::detail::FindSurface(hsurf);
  return s ? &s->so : nullptr;
}

void EngUnlockSurface(SURFOBJ*) {}

// Fills the part of prcl inside the bitmap with iColor, taken as a raw pixel value in the
// surface's format. If nothing overlaps it returns TRUE and leaves iUniq as it was.
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!pso || !prcl || pso->iType != STYPE_BITMAP || !pso->pvScan0) return FALSE;
  const LONG left = std::max<LONG>(prcl->left, 0), top = std::max<LONG>(prcl->top, 0);
  const LONG right = std::min(prcl->right, pso->sizlBitmap.cx), bottom = std::min(prcl->bottom, pso->sizlBitmap.cy);
  if (left >= right || top >= bottom) return TRUE;
  for (LONG y = top; y < bottom; ++y) {
    BYTE* row = static_cast<BYTE*>(pso->pvScan0) + static_cast<ptrdiff_t>(y) * pso->lDelta;
    for (LONG x = left; x < right; ++x) {
      switch (pso->iBitmapFormat) {
        case BMF_1BPP: {
          // The leftmost pixel is the top bit: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
          BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
          row[x >> 3] = (iColor & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
          break;
        }
        case BMF_4BPP: {
          BYTE& b = row[x >> 1];
          // Even x uses the high nibble and odd x the low one; the neighbour's nibble is kept.
          b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (iColor & 0xF)) : static_cast<BYTE>((b & 0x0F) | ((iColor & 0xF) << 4));
          break;
        }
        case BMF_8BPP: row[x] = static_cast<BYTE>(iColor); break;
        case BMF_16BPP:
          row[x * 2] = static_cast<BYTE>(iColor);
          row[x * 2 + 1] = static_cast<BYTE>(iColor >> 8);
          break;
        case BMF_24BPP:
          row[x * 3] = static_cast<BYTE>(iColor);
          row[x * 3 + 1] = static_cast<BYTE>(iColor >> 8);
          row[x * 3 + 2] = static_cast<BYTE>(iColor >> 16);
          break;
        case BMF_32BPP:
          for (int i = 0; i < 4; ++i) row[x * 4 + i] = static_cast<BYTE>(iColor >> (8 * i));
          break;
        default: return FALSE;
      }
    }
  }
  std::lock_guard g(qv::ddi::Lock());
  // A new iUniq tells anyone caching by it that the pixels have changed.
  pso->iUniq = qv::ddi::g_surfaceUniq++;
  return TRUE;
}

// The pointer leads into the device's own string, so it is good only until DeleteEngineDevice.
LPWSTR EngGetPrinterDataFileName(HDEV hdev) {
  std::lock_guard g(qv::ddi::Lock());
  auto* dev = qv::ddi::FindDevice(hdev);
  return dev ? dev->dataFile.data() : nullptr;
}

LPWSTR EngGetDriverName(HDEV hdev) {
  std::lock_guard g(qv::ddi::Lock());
  auto* dev = qv::ddi::FindDevice(hdev);
  return dev ? dev->driverName.data() : nullptr;
}

}  // extern "C"
