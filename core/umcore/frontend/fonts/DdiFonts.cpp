// The font DDI functions: device fonts offered to GDI, their metrics and widths, and the font
// escapes of DrvFontManagement. Each entry point keeps exceptions from reaching GDI.
#include <cstring>
#include <memory>
#include <string>

#include "CNtKernel.h"
#include "device/CPrinter.h"
#include "fonts/CDevFonts.h"
#include "fonts/DeviceFontQueries.h"
#include "fonts/FontNames.h"

using qv::fonts::DeviceFontStateOf;

// Defined where CDevFonts is a complete type, so that delete runs its destructor.
void CDevFontsDelete::operator()(CDevFonts* p) const noexcept { delete p; }

// Creates the object on first use and keeps it even when the load fails, so the file is not tried
// again on later calls here. Callers therefore have to test IsLoaded, not just the pointer.
CDevFonts* CPrinter::GetDevFonts() {
  auto& slot = DevFontsSlot();
  if (!slot) {
    // The pointer passes through release because the slot's deleter is not the one make_unique
    // uses.
    slot.reset(std::make_unique<CDevFonts>().release());
    if (!GetFontFileName().empty()) slot->SetFontFileName(GetFontFileName().c_str());
  }
  return slot.get();
}

namespace {

// The metrics GETEXTENDEDTEXTMETRICS reads: the device's copy for a device font, else GDI's.
const IFIMETRICS* MetricsFor(CPrinter* pDevice, FONTOBJ* pfo) {
  // iFace counts from 1 for a device font, hence the test for 0 before the subtraction. A font the
  // file lacks falls through to GDI's metrics.
  if (pDevice && (pfo->flFontType & FO_TYPE_DEVICE) && pfo->iFace != 0) {
    if (CDevFonts* fonts = pDevice->GetDevFonts(); fonts && fonts->IsLoaded()) {
      if (const IFIMETRICS* ifi = fonts->FontMetrics(pfo->iFace - 1)) return ifi;
    }
  }
  return FONTOBJ_pifi(pfo);
}

// Answers 1 on each path, even without a buffer or font; an empty string is the sign that no name
// was found.
ULONG FaceName(CPrinter* pDevice, FONTOBJ* pfo, ULONG cjOut, PVOID pvOut) {
  if (!pvOut || cjOut == 0) return 1;
  auto* out = static_cast<char*>(pvOut);
  // Clearing the whole buffer first also supplies the terminating zero, since the copy below moves
  // the characters alone.
  std::memset(out, 0, cjOut);
  std::string name;
  if (!pfo) return 1;
  if (pfo->flFontType & FO_TYPE_DEVICE) {
    CDevFonts* fonts = pDevice ? pDevice->GetDevFonts() : nullptr;
    if (fonts && pfo->iFace != 0) {
      // Keeps the low byte of each UTF-16 unit: U+0041 becomes 0x41, and U+3042 becomes 0x42.
      for (char16_t unit : fonts->FaceName(pfo->iFace - 1)) name.push_back(static_cast<char>(unit & 0xFF));
    }
  } else {
    name = qv::fonts::DownloadFontName(pfo);
  }
  // A name that does not fit with its zero is not cut: the buffer stays empty.
  if (name.size() + 1 <= cjOut) std::memcpy(out, name.data(), name.size());
  return 1;
}

}  // namespace

IFIMETRICS* CNtKernel::DrvQueryFont(DHPDEV dhpdev, ULONG_PTR /*iFile*/, ULONG iFace, ULONG_PTR* pid) {
  try {
    if (pid) *pid = 0;
    CPrinter* device = CPrinter::FromPdev(dhpdev);
    if (!device) return nullptr;
    // For iFace 0 the value is a font count carried in the pointer type, so it must not be
    // dereferenced.
    return reinterpret_cast<IFIMETRICS*>(qv::fonts::QueryFont(DeviceFontStateOf(device), iFace));
  } catch (...) {
    return nullptr;
  }
}

PVOID CNtKernel::DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR /*iFile*/, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  try {
    // The glyph set belongs to CDevFonts, so there is no allocation for GDI to identify later
    // through pid.
    if (pid) *pid = 0;
    CPrinter* device = CPrinter::FromPdev(dhpdev);
    if (!device) return nullptr;
    return qv::fonts::QueryFontTree(DeviceFontStateOf(device), iFace, iMode);
  } catch (...) {
    return nullptr;
  }
}

LONG CNtKernel::DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                                 ULONG cjSize) {
  try {
    // A null device needs no test here: DeviceFontStateOf turns it into a state without fonts,
    // which the query refuses when it looks up the font.
    return qv::fonts::QueryFontData(DeviceFontStateOf(CPrinter::FromPdev(dhpdev)), pfo, iMode, hg, pgd, pv, cjSize);
  } catch (...) {
    return FD_ERROR;
  }
}

BOOL CNtKernel::DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                      ULONG cGlyphs) {
  try {
    return qv::fonts::QueryAdvanceWidths(DeviceFontStateOf(CPrinter::FromPdev(dhpdev)), pfo, iMode, phg,
                                         static_cast<USHORT*>(pvWidths), cGlyphs);
  } catch (...) {
    return FALSE;
  }
}

ULONG CNtKernel::DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* /*pfo*/) {
  try {
    CPrinter* device = CPrinter::FromPdev(dhpdev);
    return device ? device->GetGlyphMode() : FO_GLYPHBITS;
  } catch (...) {
    return FO_GLYPHBITS;
  }
}

ULONG CNtKernel::DrvFontManagement(SURFOBJ* pso, FONTOBJ* pfo, ULONG iMode, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                   PVOID pvOut) {
  try {
    // The device may be null, and the cases differ in what they do then: metrics fall back to
    // GDI's, while a download answers 0.
    CPrinter* device = CPrinter::FromSurface(pso);
    switch (iMode) {
      case QUERYESCSUPPORT: {
        if (!pvIn || cjIn < sizeof(DWORD)) return 0;
        DWORD asked = 0;
        // Copied rather than dereferenced, so pvIn need not be aligned for a DWORD.
        std::memcpy(&asked, pvIn, sizeof asked);
        return asked == QUERYESCSUPPORT || asked == qv::fonts::FM_GETEXTENDEDTEXTMETRICS ||
                       asked == qv::fonts::FM_GETFACENAME || asked == qv::fonts::FM_DOWNLOADFACE
                   ? 1
                   : 0;
      }
      case qv::fonts::FM_GETEXTENDEDTEXTMETRICS: {
        // The record is written whole or not at all.
        if (!pfo || !pvOut || cjOut < sizeof(EXTTEXTMETRIC)) return 0;
        const IFIMETRICS* ifi = MetricsFor(device, pfo);
        if (!ifi) return 0;
        const EXTTEXTMETRIC etm = qv::fonts::ExtendedTextMetrics(*ifi);
        std::memcpy(pvOut, &etm, sizeof etm);
        return 1;
      }
      case qv::fonts::FM_GETFACENAME:
        return FaceName(device, pfo, cjOut, pvOut);
      case qv::fonts::FM_DOWNLOADFACE:
        if (!device) return 0;
        // A device font has nothing to download, so it answers 1 without sending.
        if (pfo && !(pfo->flFontType & FO_TYPE_DEVICE)) CNtKernel::SendVpdlFont(device, pfo);
        return 1;
      default:
        return 0;
    }
  } catch (...) {
    return 0;
  }
}

// Metrics and glyph sets handed out belong to CDevFonts and not to a FONTOBJ, so none are released
// here.
void CNtKernel::DrvDestroyFont(FONTOBJ* /*pfo*/) {}
