// Engine services: memory, errors, code pages, printer data, palettes, raster fall-backs.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "ddi/objects.h"
#include "platform/basics.h"
#include "platform/errors.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace {
struct EnginePalette {
  ULONG mode = 0;
  std::vector<ULONG> colors;
};
// Held for both the insert in EngCreatePalette and the erase in EngDeletePalette.
std::mutex g_paletteLock;
// Owns the palettes. The key is the object's own address, which doubles as the HPALETTE handed to
// the caller.
std::unordered_map<void*, std::unique_ptr<EnginePalette>> g_palettes;
}  // namespace

extern "C" {

// A zero-byte request still gets a one-byte block, so a null result means that malloc failed.
// Without FL_ZERO_MEMORY the contents are indeterminate.
PVOID EngAllocMem(ULONG Flags, ULONG cjMemSize, ULONG) {
  void* p = std::malloc(cjMemSize == 0 ? 1 : cjMemSize);
  if (p && (Flags & FL_ZERO_MEMORY)) std::memset(p, 0, cjMemSize);
  return p;
}
void EngFreeMem(PVOID pv) { std::free(pv); }
// calloc clears the block with no flag needed, unlike EngAllocMem.
PVOID EngAllocUserMem(SIZE_T cj, ULONG) { return std::calloc(1, cj == 0 ? 1 : cj); }
void EngFreeUserMem(PVOID pv) { std::free(pv); }

INT EngMulDiv(INT a, INT b, INT c) { return MulDiv(a, b, c); }
ULONG EngGetLastError() { return GetLastError(); }
void EngSetLastError(ULONG iError) { SetLastError(iError); }

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue) {
  if (iMode != PAL_INDEXED && iMode != PAL_BITFIELDS && iMode != PAL_RGB && iMode != PAL_BGR && iMode != PAL_CMYK) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A null pulColors passes when cColors is zero and gives an indexed palette with no colours.
  if (iMode == PAL_INDEXED && cColors != 0 && !pulColors) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The allocations below can throw. Catching here keeps an exception from crossing the extern "C"
  // boundary and reports it as a last error.
  try {
    auto p = std::make_unique<EnginePalette>();
    p->mode = iMode;
    if (iMode == PAL_INDEXED && pulColors) p->colors.assign(pulColors, pulColors + cColors);
    // The masks take slots 0, 1 and 2 as red, green and blue. The RGB, BGR and CMYK modes leave
    // colors empty.
    if (iMode == PAL_BITFIELDS) p->colors = {flRed, flGreen, flBlue};
    // The address must be read before std::move, which leaves p null.
    void* key = p.get();
    std::lock_guard g(g_paletteLock);
    g_palettes.emplace(key, std::move(p));
    return static_cast<HPALETTE>(key);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL EngDeletePalette(HPALETTE hpal) {
  std::lock_guard g(g_paletteLock);
  // The handle is looked up and not dereferenced, so a null, unknown or already deleted one gives
  // FALSE.
  return g_palettes.erase(hpal) ? TRUE : FALSE;
}

void EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage) {
  if (OemCodePage) *OemCodePage = static_cast<USHORT>(GetOEMCP());
  if (AnsiCodePage) *AnsiCodePage = static_cast<USHORT>(GetACP());
}

INT EngWideCharToMultiByte(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString, LPSTR MultiByteString,
                           INT BytesInMultiByteString) {
  // Refusing negative sizes also keeps out -1, which the Win32 conversion takes to mean
  // null-terminated text.
  if (!WideCharString || BytesInWideCharString < 0 || BytesInMultiByteString < 0) return -1;
  // The driver counts bytes, the conversion counts UTF-16 units: 5 bytes become 2 units and the
  // odd byte is ignored.
  const int n = WideCharToMultiByte(CodePage, 0, WideCharString, BytesInWideCharString / 2, MultiByteString,
                                    BytesInMultiByteString, nullptr, nullptr);
  // Zero output counts as a failure only if there was at least one whole unit to convert; empty
  // input returns 0.
  return n == 0 && BytesInWideCharString >= 2 ? -1 : n;
}

INT EngMultiByteToWideChar(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString, LPSTR MultiByteString,
                           INT BytesInMultiByteString) {
  if (!MultiByteString || BytesInWideCharString < 0 || BytesInMultiByteString < 0) return -1;
  const int n = MultiByteToWideChar(CodePage, 0, MultiByteString, BytesInMultiByteString, WideCharString,
                                    BytesInWideCharString / 2);
  // The result goes back in bytes, so 3 converted units return 6.
  return n == 0 && BytesInMultiByteString > 0 ? -1 : n * 2;
}

DWORD EngGetPrinterData(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                        LPDWORD pcbNeeded) {
  return GetPrinterDataW(hPrinter, pValueName, pType, pData, nSize, pcbNeeded);
}

// pType carries the name of the value here; the data type is in dwType.
DWORD EngSetPrinterData(HANDLE hPrinter, LPWSTR pType, DWORD dwType, LPBYTE lpbPrinterData, DWORD cjPrinterData) {
  return SetPrinterDataW(hPrinter, pType, dwType, lpbPrinterData, cjPrinterData);
}

BOOL EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  return WritePrinter(hPrinter, pBuf, cbBuf, pcWritten);
}

// The driver keeps every drawing call (it hooks them all); the engine has no raster path for
// a device surface, and these report that instead of drawing nothing as if it had worked.
static BOOL NotDrawn() {
  // The error is set on the same path as the FALSE, so a driver can tell an unsupported call from
  // another failure.
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL EngBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*, ROP4) {
  return NotDrawn();
}
BOOL EngStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                   POINTL*, ULONG) {
  return NotDrawn();
}
BOOL EngCopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) { return NotDrawn(); }
BOOL EngTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return NotDrawn();
}
BOOL EngStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) { return NotDrawn(); }
BOOL EngFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) { return NotDrawn(); }
BOOL EngLineTo(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX) { return NotDrawn(); }
BOOL EngPaint(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX) { return NotDrawn(); }

}  // extern "C"
