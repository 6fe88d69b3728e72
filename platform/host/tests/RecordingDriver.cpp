// A small graphics library for the host's tests: every DDI call appends its name (and for the
// drawing calls a short summary) to the file named by QV_RECORD_LOG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ddi.h"

namespace {

// The file is opened in append mode and closed again for each line, so what was logged survives a
// crash in a later call. Without the variable nothing is recorded and the calls still work.
void Log(const std::string& line) {
  const char* path = std::getenv("QV_RECORD_LOG");
  if (!path) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// Only the address of this variable matters: EnablePDEV returns it as a handle that is not null.
int g_pdev = 0;
HSURF g_surf = nullptr;
// Kept by EnablePDEV because EnableSurface needs it to associate the surface and is not given it.
HDEV g_hdev = nullptr;

// Writes the complexity number for any clip object, and the rectangles only for DC_COMPLEX. A
// simple rectangular clip therefore appears as its number alone.
std::string ClipText(CLIPOBJ* pco) {
  if (!pco) return " clip=none";
  std::string s = " clip=" + std::to_string(pco->iDComplexity);
  if (pco->iDComplexity == DC_COMPLEX) {
    // Laid out like ENUMRECTS, a count followed by rectangles, with room for 8. The size passed to
    // CLIPOBJ_bEnum limits each batch to that, and the loop fetches further batches until the
    // engine reports no more.
    struct {
      ULONG c;
      RECTL r[8];
    } e;
    CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0);
    BOOL more;
    do {
      more = CLIPOBJ_bEnum(pco, sizeof e, &e.c);
      for (ULONG i = 0; i < e.c && i < 8; ++i) {
        s += " [" + std::to_string(e.r[i].left) + "," + std::to_string(e.r[i].top) + "," +
             std::to_string(e.r[i].right) + "," + std::to_string(e.r[i].bottom) + "]";
      }
    } while (more);
  }
  return s;
}

// Points are logged as the raw 28.4 fixed-point numbers of the path, so 16 stands for one pixel
// and 24 for one and a half. Each pair of braces is one batch of the enumeration, opened by its
// flags.
std::string PathText(PATHOBJ* ppo) {
  std::string s;
  PATHDATA pd;
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    s += " {" + std::to_string(pd.flags) + ":";
    for (ULONG i = 0; i < pd.count; ++i) s += " " + std::to_string(pd.pptfx[i].x) + "," + std::to_string(pd.pptfx[i].y);
    s += "}";
  } while (more);
  return s;
}

DHPDEV EnablePDEV(DEVMODEW*, LPWSTR, ULONG cPat, HSURF* pats, ULONG, ULONG*, ULONG, DEVINFO*, HDEV hdev, LPWSTR, HANDLE) {
  Log("DrvEnablePDEV");
  for (ULONG i = 0; i < cPat; ++i) pats[i] = nullptr;
  g_hdev = hdev;
  return reinterpret_cast<DHPDEV>(&g_pdev);
}
void CompletePDEV(DHPDEV, HDEV) { Log("DrvCompletePDEV"); }
void DisablePDEV(DHPDEV) { Log("DrvDisablePDEV"); }
HSURF EnableSurface(DHPDEV dhpdev) {
  Log("DrvEnableSurface");
  // A device surface has no bits the engine could draw into, so drawing has to arrive through the
  // functions in the table.
  g_surf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(dhpdev), SIZEL{4960, 7016}, BMF_24BPP);
  if (g_surf) EngAssociateSurface(g_surf, g_hdev, 0x25FB);
  return g_surf;
}
void DisableSurface(DHPDEV) {
  Log("DrvDisableSurface");
  // Clearing the handle after the delete keeps a second call from deleting the same surface again.
  if (g_surf) EngDeleteSurface(g_surf);
  g_surf = nullptr;
}
BOOL StartDoc(SURFOBJ*, LPWSTR, DWORD) { Log("DrvStartDoc"); return TRUE; }
BOOL StartPage(SURFOBJ*) { Log("DrvStartPage"); return TRUE; }
BOOL SendPage(SURFOBJ*) { Log("DrvSendPage"); return TRUE; }
BOOL EndDoc(SURFOBJ*, FLONG) { Log("DrvEndDoc"); return TRUE; }
// Every escape is answered with 1, so a QUERYESCSUPPORT query also gets a yes, whatever it asks
// about.
ULONG Escape(SURFOBJ*, ULONG iEsc, ULONG cjIn, PVOID, ULONG, PVOID) {
  Log("DrvEscape " + std::to_string(iEsc) + " " + std::to_string(cjIn));
  return 1;
}
BOOL QueryDeviceSupport(SURFOBJ*, XLATEOBJ*, XFORMOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) {
  Log("DrvQueryDeviceSupport");
  return FALSE;
}
BOOL TextOut(SURFOBJ*, STROBJ* str, FONTOBJ*, CLIPOBJ* pco, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  std::string s = "DrvTextOut glyphs=" + std::to_string(str ? str->cGlyphs : 0);
  if (str) {
    STROBJ_vEnumStart(str);
    ULONG n = 0;
    GLYPHPOS* gp = nullptr;
    BOOL more;
    // Glyph positions come in batches. An empty batch also ends the loop, so it can't spin if the
    // engine keeps reporting more.
    do {
      more = STROBJ_bEnum(str, &n, &gp);
      for (ULONG i = 0; i < n; ++i) s += " " + std::to_string(gp[i].ptl.x) + "," + std::to_string(gp[i].ptl.y);
    } while (more && n);
  }
  Log(s + ClipText(pco));
  return TRUE;
}
BOOL BitBlt(SURFOBJ*, SURFOBJ* src, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*, ROP4 rop) {
  // The raster operation is printed in decimal: a plain copy, 0xCCCC, appears as 52428. The word
  // "src" tells a copy from a pattern fill.
  Log("DrvBitBlt rop=" + std::to_string(rop) + (src ? " src" : "") + ClipText(pco));
  return TRUE;
}
BOOL StretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*, POINTL*, ULONG) {
  Log("DrvStretchBlt" + ClipText(pco));
  return TRUE;
}
BOOL StretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*, POINTL*,
                   ULONG, BRUSHOBJ*, DWORD rop) {
  Log("DrvStretchBltROP rop=" + std::to_string(rop) + ClipText(pco));
  return TRUE;
}
BOOL CopyBits(SURFOBJ*, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* xlo, RECTL*, POINTL*) {
  std::string s = "DrvCopyBits fmt=" + std::to_string(src ? src->iBitmapFormat : 0);
  if (xlo) {
    // Two entries are enough to show the colours of a 1 bpp source. They start at zero, so the
    // line stays the same from run to run even if fewer are filled in.
    ULONG pal[2] = {};
    XLATEOBJ_cGetPalette(xlo, XO_SRCPALETTE, 2, pal);
    s += " pal=" + std::to_string(pal[0]) + "," + std::to_string(pal[1]);
  }
  Log(s + ClipText(pco));
  return TRUE;
}
BOOL Paint(SURFOBJ*, CLIPOBJ* pco, BRUSHOBJ*, POINTL*, MIX) {
  Log("DrvPaint" + ClipText(pco));
  return TRUE;
}
BOOL StrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*, LINEATTRS*, MIX) {
  // A brush that is not solid has 0xFFFFFFFF here and is logged as 4294967295. A missing brush is
  // logged as 0, the same as a solid colour index of 0.
  Log("DrvStrokePath colour=" + std::to_string(pbo ? pbo->iSolidColor : 0) + PathText(ppo) + ClipText(pco));
  return TRUE;
}
BOOL FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ*, POINTL*, MIX, FLONG fl) {
  Log("DrvFillPath mode=" + std::to_string(fl) + PathText(ppo) + ClipText(pco));
  return TRUE;
}
BOOL StrokeAndFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ* fill, POINTL*, MIX,
                       FLONG fl) {
  Log("DrvStrokeAndFillPath mode=" + std::to_string(fl) + " fill=" + std::to_string(fill ? fill->iSolidColor : 0) +
      PathText(ppo) + ClipText(pco));
  return TRUE;
}
BOOL LineTo(SURFOBJ*, CLIPOBJ* pco, BRUSHOBJ*, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*, MIX) {
  // These are whole pixels, unlike the fixed-point numbers in the path lines.
  Log("DrvLineTo " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," + std::to_string(y2) +
      ClipText(pco));
  return TRUE;
}
BOOL RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
  // The engine expects a realised brush to have memory of its own, so a token 4 bytes are
  // allocated. The call is not logged, so brush realisation leaves no line between the drawing
  // calls.
  BRUSHOBJ_pvAllocRbrush(pbo, 4);
  return TRUE;
}

// The engine finds a function by its index, so the order of rows is free. The casts hide the
// signatures from the compiler: a wrong parameter list or a wrong index would only show at run
// time.
DRVFN g_table[] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<PFN>(EnablePDEV)},
    {INDEX_DrvCompletePDEV, reinterpret_cast<PFN>(CompletePDEV)},
    {INDEX_DrvDisablePDEV, reinterpret_cast<PFN>(DisablePDEV)},
    {INDEX_DrvEnableSurface, reinterpret_cast<PFN>(EnableSurface)},
    {INDEX_DrvDisableSurface, reinterpret_cast<PFN>(DisableSurface)},
    {INDEX_DrvStartDoc, reinterpret_cast<PFN>(StartDoc)},
    {INDEX_DrvStartPage, reinterpret_cast<PFN>(StartPage)},
    {INDEX_DrvSendPage, reinterpret_cast<PFN>(SendPage)},
    {INDEX_DrvEndDoc, reinterpret_cast<PFN>(EndDoc)},
    {INDEX_DrvEscape, reinterpret_cast<PFN>(Escape)},
    {INDEX_DrvQueryDeviceSupport, reinterpret_cast<PFN>(QueryDeviceSupport)},
    {INDEX_DrvTextOut, reinterpret_cast<PFN>(TextOut)},
    {INDEX_DrvBitBlt, reinterpret_cast<PFN>(BitBlt)},
    {INDEX_DrvStretchBlt, reinterpret_cast<PFN>(StretchBlt)},
    {INDEX_DrvStretchBltROP, reinterpret_cast<PFN>(StretchBltROP)},
    {INDEX_DrvCopyBits, reinterpret_cast<PFN>(CopyBits)},
    {INDEX_DrvPaint, reinterpret_cast<PFN>(Paint)},
    {INDEX_DrvStrokePath, reinterpret_cast<PFN>(StrokePath)},
    {INDEX_DrvFillPath, reinterpret_cast<PFN>(FillPath)},
    {INDEX_DrvStrokeAndFillPath, reinterpret_cast<PFN>(StrokeAndFillPath)},
    {INDEX_DrvLineTo, reinterpret_cast<PFN>(LineTo)},
    {INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(RealizeBrush)},
};

}  // namespace

// C linkage and default visibility keep the plain name findable in the built library. The engine
// gets a pointer to g_table, not a copy made here, so the table has to be static, and its count
// follows from the array when rows are added.
extern "C" __attribute__((visibility("default"))) BOOL DrvEnableDriver(ULONG, ULONG, DRVENABLEDATA* ded) {
  Log("DrvEnableDriver");
  ded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  ded->c = sizeof g_table / sizeof g_table[0];
  ded->pdrvfn = g_table;
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) void DrvDisableDriver() { Log("DrvDisableDriver"); }
