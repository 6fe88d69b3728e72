// Device-font metric files as arbitrary bytes: the device's loader (checked whole, then served
// to GDI) and the modules' accessors over the same bytes kept as stored.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fonts/CDevFonts.h"
#include "fonts/CDeviceFonts.h"

// Puts one input through two readers in turn and compares no results, so a fault shows only as a
// crash or a bad read. The first part runs only if LoadImage accepts the bytes, and then follows
// the pointers it is given. The second hands the same bytes to CDeviceFonts whether or not they
// were accepted, so its accessors meet malformed data directly. Sums are volatile so that the
// compiler keeps the reads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CDevFonts fonts;
  if (fonts.LoadImage(bytes, u"fuzz.fdf")) {
    const WORD n = fonts.FontCount();
    // Index n, one past the last font, is asked for on purpose; the cap of 300 bounds the time
    // spent on a file with a huge count.
    for (DWORD i = 0; i <= n && i < 300; ++i) {
      if (IFIMETRICS* ifi = fonts.FontMetrics(i)) {
        // What GDI reads of the copy: the fixed part, the names and the charset list.
        volatile ULONG sum = ifi->cjThis;
        const BYTE* base = reinterpret_cast<const BYTE*>(ifi);
        for (PTRDIFF dp : {ifi->dpwszFamilyName, ifi->dpwszStyleName, ifi->dpwszFaceName, ifi->dpwszUniqueName}) {
          for (const char16_t* p = reinterpret_cast<const char16_t*>(base + dp); *p; ++p) sum = sum + *p;
        }
        // Nothing but DEFAULT_CHARSET ends this walk, so a list without it would be read past its
        // end.
        for (const BYTE* c = base + ifi->dpCharSets; *c != DEFAULT_CHARSET; ++c) sum = sum + *c;
      }
      if (FD_GLYPHSET* gs = fonts.GlyphSet(i)) {
        volatile ULONG sum = 0;
        for (ULONG r = 0; r < gs->cRuns; ++r) {
          const WCRUN& run = gs->awcrun[r];
          for (USHORT g = 0; run.phg && g < run.cGlyphs; ++g) sum = sum + run.phg[g];
        }
      }
      WORD w = 0;
      fonts.Width(i, 0, &w);
      fonts.Width(i, 0xFFFF, &w);
      fonts.FaceName(i);
      fonts.FontEntry(i);
    }
    fonts.OfferedFontCount(0, true);
  }

  CDeviceFonts modules(nullptr, std::move(bytes));
  const DWORD count = modules.GetFontCount();
  for (DWORD i = 0; i <= count; ++i) {
    modules.GetFontEntry(i);
    modules.GetFontMetrics(i);
    modules.GetFontBlock12(i);
    modules.GetFontBlock20(i);
    modules.GetFontBlock28(i);
    modules.GetFontBlock36(i);
    modules.GetFontText48(i);
    modules.GetFontValue44(i);
    modules.GetFontBlock56(i);
    modules.GetFontBlock64(i);
    modules.GetFontValue68(i);
    if (const BYTE* b = modules.GetFontBlock72(i)) {
      // The length counts two-byte characters: for 5 the last byte is at 9. Length 0 must not
      // index, as 2 * 0 - 1 is before the block.
      volatile BYTE last = modules.GetFontTextLength(i) ? b[2 * modules.GetFontTextLength(i) - 1] : 0;
      (void)last;
    }
    modules.GetFontValue84(i);
    modules.GetFontBlock80(i);
    modules.GetSharedBlock(i);
    modules.GetFontByte(i);
  }
  modules.GetMaxValue84();
  modules.GetMaxSharedValue();
  modules.GetSharedTable();
  modules.IsUsable();
  return 0;
}
