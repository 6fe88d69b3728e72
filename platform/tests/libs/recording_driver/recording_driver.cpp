// The recording printer-graphics library: a stand-in for the real one in tests of the host.
// Every call is logged as "DrvName key=value ..." with what the driver would read of its
// objects (clip rectangles, path batches, glyph positions, brush colours, colour tables).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ddi.h"
#include "platform/text.h"

// Gives the three entry points at the end of the file plain C names that a host can look up.
// Everything else sits in the unnamed namespace and is reached through the pointers in g_table.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Held only while Log writes. Callers build their whole line before Log takes it, so engine
// callbacks made while formatting, which may re-enter the driver and log, do not meet a held lock.
std::mutex g_lock;

// The file is opened in append mode and closed for every line, so a test can read the log between
// two calls. The environment is read each time too, so the log can be switched on, off or
// elsewhere while the driver stays loaded. Unset, empty or unopenable paths drop the line
// silently.
void Log(const std::string& line) {
  const char* path = std::getenv("QV_RECORDING_LOG");
  if (!path || !*path) return;
  std::lock_guard g(g_lock);
  if (FILE* f = std::fopen(path, "a")) {
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

// The wide parameter keeps unsigned 32-bit values positive: 0xFFFFFFFF prints as 4294967295, not
// -1.
std::string Num(long long v) { return std::to_string(v); }
// A 32-bit value needs at most 11 of the 16 bytes: the prefix, eight digits and the NUL.
std::string Hex(unsigned long v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%lX", v);
  return b;
}
// A null pointer prints as null, so a test can tell an absent rectangle from an empty one such as
// (0,0,0,0).
std::string Rect(const RECTL* r) {
  if (!r) return "null";
  return "(" + Num(r->left) + "," + Num(r->top) + "," + Num(r->right) + "," + Num(r->bottom) + ")";
}
std::string Point(const POINTL* p) { return p ? "(" + Num(p->x) + "," + Num(p->y) + ")" : "null"; }
// Quotes keep a null pointer (null) apart from an empty string (""). The scan stops at the NUL or
// after 512 units, which bounds the log line for a very long string.
std::string Wide(const WCHAR* s) {
  if (!s) return "null";
  std::u16string w;
  for (size_t i = 0; s[i] && i < 512; ++i) w.push_back(s[i]);
  return "\"" + qv::Utf8FromU16(w) + "\"";
}

// Complexity and bounds are printed for any clip object, the single rectangles only for a complex
// one, because the bounds already describe the simpler kinds.
std::string Clip(CLIPOBJ* pco) {
  if (!pco) return " clip=null";
  std::string s = " clip=" + Num(pco->iDComplexity) + ":" + Rect(&pco->rclBounds);
  if (pco->iDComplexity == DC_COMPLEX) {
    // Restarts the enumeration, so the log shows the region from its first rectangle whatever was
    // read before.
    CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
    // Laid out as the engine fills it: a count, then the rectangles. With room for eight, a region
    // of 20 arrives as batches of 8, 8 and 4.
    struct {
      ULONG c;
      RECTL r[8];
    } e;
    BOOL more;
    s += "[";
    do {
      // A FALSE return means that nothing follows this batch, not that the batch is empty. The
      // rectangles are therefore appended before the result is tested; a plain while loop would
      // lose the last ones.
      more = CLIPOBJ_bEnum(pco, sizeof e, reinterpret_cast<ULONG*>(&e));
      for (ULONG i = 0; i < e.c; ++i) s += Rect(&e.r[i]);
    } while (more);
    s += "]";
  }
  return s;
}

// Prints a solid brush by its colour and any other by the id that RealizeBrush stored in its
// realization, so a test can match the two log lines.
std::string Brush(const char* name, BRUSHOBJ* pbo) {
  std::string s = std::string(" ") + name + "=";
  if (!pbo) return s + "null";
  // 0xFFFFFFFF is the DDI's mark for a brush that is not solid and has to be realized before use.
  if (pbo->iSolidColor != 0xFFFFFFFF) return s + "solid:" + Hex(pbo->iSolidColor);
  // Under the DDI this makes the engine call DrvRealizeBrush if the brush has no realization yet.
  // That call's log line then comes before the line being built here.
  auto* r = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(pbo));
  return s + "realized:" + (r ? Hex(r[0]) : std::string("none"));
}

std::string Xlate(XLATEOBJ* x) {
  if (!x) return " xlate=null";
  std::string s = " xlate=" + Hex(x->flXlate);
  // The vector is null when the translation has no table, and then only the flags are printed. A
  // longer table is cut to its first 16 entries: one of 256 colours shows entries 0 to 15.
  if (ULONG* v = XLATEOBJ_piVector(x)) {
    s += "[";
    for (ULONG i = 0; i < x->cEntries && i < 16; ++i) s += (i ? "," : "") + Hex(v[i]);
    s += "]";
  }
  return s;
}

// For example, a surface of type 0, format 5 and size 100 by 50, passed as "src", gives "
// src=type0:fmt5:100x50".
std::string Surf(const char* name, SURFOBJ* so) {
  std::string s = std::string(" ") + name + "=";
  if (!so) return s + "null";
  return s + "type" + Num(so->iType) + ":fmt" + Num(so->iBitmapFormat) + ":" + Num(so->sizlBitmap.cx) + "x" +
         Num(so->sizlBitmap.cy);
}

// Each record goes into its own braces behind its flags, so the log keeps the batches as the
// engine delivered them. Coordinates stay in the DDI's 28.4 fixed point: pixel 10 appears as 160.
std::string Path(PATHOBJ* ppo) {
  if (!ppo) return " path=null";
  std::string s = " path=" + Num(ppo->cCurves) + "[";
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    // As with clip rectangles, the record that comes with FALSE still holds points, so it is
    // printed before the loop ends.
    more = PATHOBJ_bEnum(ppo, &pd);
    s += "{" + Hex(pd.flags);
    for (ULONG i = 0; i < pd.count; ++i) s += " " + Num(pd.pptfx[i].x) + "," + Num(pd.pptfx[i].y);
    s += "}";
  } while (more);
  return s + "]";
}

// State of one enabled device. EnablePDEV allocates it and hands its address to the engine as the
// DHPDEV, which the later calls cast back. It holds the palette until DisablePDEV and the surface
// until DisableSurface. The page is 8.5 by 11 inches at 600 dots per inch: 5100 by 6600.
struct Pdev {
  HDEV hdev = nullptr;
  HSURF surface = nullptr;
  SIZEL page{5100, 6600};
  HPALETTE palette = nullptr;
};

// Fills the engine's two capability structures from local copies and returns the new Pdev. No
// exception may cross into the engine, which calls through a plain function pointer, so any
// failure becomes a null return.
DHPDEV EnablePDEV(DEVMODEW* pdm, LPWSTR logAddress, ULONG cPat, HSURF* patterns, ULONG cjCaps, ULONG* caps,
                  ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR deviceName, HANDLE) {
  try {
    Log("DrvEnablePDEV devmode=" + std::string(pdm ? "yes" : "null") + " port=" + Wide(logAddress) +
        " device=" + Wide(deviceName) + " patterns=" + Num(cPat) +
        (pdm ? " paper=" + Num(pdm->dmPaperSize) + " orientation=" + Num(pdm->dmOrientation)
             : std::string()));
    auto pdev = std::make_unique<Pdev>();
    pdev->hdev = hdev;
    // The caller's array may hold garbage; null entries say that the driver supplies no pattern
    // surfaces of its own.
    for (ULONG i = 0; i < cPat && patterns; ++i) patterns[i] = nullptr;
    GDIINFO gi{};
    gi.ulVersion = 0x410;
    gi.ulTechnology = DT_RASPRINTER;
    gi.ulHorzRes = static_cast<ULONG>(pdev->page.cx);
    gi.ulVertRes = static_cast<ULONG>(pdev->page.cy);
    // The page in millimetres, which has to agree with pixels and resolution: 5100 / 600 * 25.4 is
    // 215.9, and 6600 / 600 * 25.4 is 279.4.
    gi.ulHorzSize = 216;
    gi.ulVertSize = 279;
    gi.cBitsPixel = 24;
    gi.cPlanes = 1;
    gi.ulNumColors = 8;
    gi.ulLogPixelsX = gi.ulLogPixelsY = 600;
    gi.flTextCaps = 0x19D7;
    gi.ulAspectX = gi.ulAspectY = 600;
    // The diagonal of the two aspects above: the square root of 600² + 600² is 848.5, rounded up.
    gi.ulAspectXY = 849;
    gi.xStyleStep = gi.yStyleStep = 1;
    gi.denStyleStep = 24;
    gi.szlPhysSize = pdev->page;
    // QV_RECORDING_OFFSET="X,Y": the printable area's corner lies that far into the paper.
    if (const char* off = std::getenv("QV_RECORDING_OFFSET")) {
      long x = 0, y = 0;
      // Both numbers must parse: "100,50" moves the corner, while "100" alone leaves it at zero.
      // The values are read as long because %ld demands it, then narrowed to LONG.
      if (std::sscanf(off, "%ld,%ld", &x, &y) == 2) gi.ptlPhysOffset = POINTL{static_cast<LONG>(x), static_cast<LONG>(y)};
    }
    gi.ulDevicePelsDPI = 600;
    gi.ulHTOutputFormat = HT_FORMAT_24BPP;
    gi.ulPanningHorzRes = gi.ulHorzRes;
    gi.ulPanningVertRes = gi.ulVertRes;
    // Copies no more than the caller has room for, so a caller with a shorter structure gets its
    // leading fields and nothing is written past its buffer.
    if (caps) std::memcpy(caps, &gi, std::min<size_t>(cjCaps, sizeof gi));
    DEVINFO di{};
    di.flGraphicsCaps = 0x240005FF;
    di.cFonts = 0;
    di.iDitherFormat = BMF_24BPP;
    // The handle is kept in the Pdev as well as reported in DEVINFO, because DisablePDEV has to
    // delete it.
    pdev->palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    di.hpalDefault = pdev->palette;
    di.flGraphicsCaps2 = GCAPS2_JPEG;
    if (pdi) std::memcpy(pdi, &di, std::min<size_t>(cjDevInfo, sizeof di));
    // Ownership passes to the engine here, as the last step; until then the unique_ptr frees the
    // Pdev if something throws. DisablePDEV deletes it.
    return reinterpret_cast<DHPDEV>(pdev.release());
  } catch (...) {
    return nullptr;
  }
}

// Stores the engine's handle for the finished device. EnableSurface passes it to
// EngAssociateSurface, so this call has to come first.
void CompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  Log("DrvCompletePDEV");
  if (dhpdev) reinterpret_cast<Pdev*>(dhpdev)->hdev = hdev;
}

// Frees the palette and the Pdev but not the surface, so DisableSurface has to run before it.
void DisablePDEV(DHPDEV dhpdev) {
  Log("DrvDisablePDEV");
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  if (p && p->palette) EngDeletePalette(p->palette);
  delete p;
}

// Creates a device-managed surface with the Pdev's own address as its handle, in the size that
// EnablePDEV reported.
HSURF EnableSurface(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  Log("DrvEnableSurface");
  if (!p) return nullptr;
  p->surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), p->page, BMF_24BPP);
  // A surface that cannot be tied to the device is of no use to the engine. It is deleted at once
  // and the field cleared, so that DisableSurface does not delete it again.
  if (p->surface && !EngAssociateSurface(p->surface, p->hdev, 0x25FB)) {
    EngDeleteSurface(p->surface);
    p->surface = nullptr;
  }
  return p->surface;
}

void DisableSurface(DHPDEV dhpdev) {
  Log("DrvDisableSurface");
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  if (p && p->surface) EngDeleteSurface(p->surface);
  // Cleared so that a repeated call, or a later EnableSurface, starts without a stale handle.
  if (p) p->surface = nullptr;
}

BOOL ResetPDEV(DHPDEV, DHPDEV) {
  Log("DrvResetPDEV");
  return TRUE;
}

// Logs the string object with its glyph positions, then font, clip, rectangles and brushes.
// Returning TRUE claims the text as drawn, as the other drawing calls do, although no pixel
// changes.
BOOL TextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
             BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  std::string s = "DrvTextOut" + Surf("pso", pso);
  if (pstro) {
    s += " glyphs=" + Num(pstro->cGlyphs) + " accel=" + Hex(pstro->flAccel) + " bk=" + Rect(&pstro->rclBkGround) +
         " text=" + Wide(pstro->pwszOrg) + " pos=[";
    STROBJ_vEnumStart(pstro);
    ULONG c = 0;
    GLYPHPOS* gp = nullptr;
    BOOL more;
    do {
      // Each call points gp at the next batch and sets c to its size; the batch that comes with
      // FALSE still counts. Glyph 36 at (100,200) prints as 36@(100,200).
      more = STROBJ_bEnumPositionsOnly(pstro, &c, &gp);
      for (ULONG i = 0; i < c; ++i) s += Num(gp[i].hg) + "@" + Point(&gp[i].ptl);
    } while (more);
    s += "]";
  }
  if (pfo) s += " font=type" + Hex(pfo->flFontType) + ":face" + Num(pfo->iFace) + " uniq=" + Num(pfo->iUniq);
  s += Clip(pco) + " extra=" + Rect(prclExtra) + " opaque=" + Rect(prclOpaque) + Brush("fore", pboFore) +
       Brush("back", pboOpaque) + " org=" + Point(pptlOrg) + " mix=" + Hex(mix);
  Log(s);
  return TRUE;
}

BOOL StartDoc(SURFOBJ* pso, LPWSTR name, DWORD jobId) {
  Log("DrvStartDoc" + Surf("pso", pso) + " name=" + Wide(name) + " job=" + Num(jobId));
  return TRUE;
}
BOOL StartPage(SURFOBJ* pso) {
  Log("DrvStartPage" + Surf("pso", pso));
  return TRUE;
}
BOOL SendPage(SURFOBJ* pso) {
  Log("DrvSendPage" + Surf("pso", pso));
  return TRUE;
}
BOOL EndDoc(SURFOBJ* pso, FLONG fl) {
  Log("DrvEndDoc" + Surf("pso", pso) + " flags=" + Hex(fl));
  return TRUE;
}
// Only the buffer sizes are logged and neither buffer is touched. The DDI reads 0 as an escape the
// driver does not support.
ULONG Escape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID, ULONG cjOut, PVOID) {
  Log("DrvEscape" + Surf("pso", pso) + " esc=" + Num(iEsc) + " in=" + Num(cjIn) + " out=" + Num(cjOut));
  return 0;
}
ULONG DrawEscape(SURFOBJ* pso, ULONG iEsc, CLIPOBJ* pco, RECTL* prcl, ULONG cjIn, PVOID) {
  Log("DrvDrawEscape" + Surf("pso", pso) + " esc=" + Num(iEsc) + Clip(pco) + " rect=" + Rect(prcl) +
      " in=" + Num(cjIn));
  return 0;
}
// The rop4 shows which operands matter: a plain source copy logs 0xCCCC and uses neither mask nor
// brush.
BOOL BitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
            POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  Log("DrvBitBlt" + Surf("trg", trg) + Surf("src", src) + Surf("mask", mask) + Clip(pco) + Xlate(pxlo) +
      " dst=" + Rect(prclTrg) + " srcpt=" + Point(pptlSrc) + " maskpt=" + Point(pptlMask) + Brush("brush", pbo) +
      " brushorg=" + Point(pptlBrush) + " rop4=" + Hex(rop4));
  return TRUE;
}
BOOL StretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*,
                POINTL* htorg, RECTL* prclDst, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  Log("DrvStretchBlt" + Surf("dst", dst) + Surf("src", src) + Surf("mask", mask) + Clip(pco) + Xlate(pxlo) +
      " htorg=" + Point(htorg) + " dstrect=" + Rect(prclDst) + " srcrect=" + Rect(prclSrc) +
      " maskpt=" + Point(pptlMask) + " mode=" + Num(iMode));
  return TRUE;
}
// Prints the same fields in the same order as StretchBlt, then brush and rop4, so tests can read
// both lines alike. The colour adjustment is not logged in either.
BOOL StretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*,
                   POINTL* htorg, RECTL* prclDst, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo,
                   DWORD rop4) {
  Log("DrvStretchBltROP" + Surf("dst", dst) + Surf("src", src) + Surf("mask", mask) + Clip(pco) + Xlate(pxlo) +
      " htorg=" + Point(htorg) + " dstrect=" + Rect(prclDst) + " srcrect=" + Rect(prclSrc) +
      " maskpt=" + Point(pptlMask) + " mode=" + Num(iMode) + Brush("brush", pbo) + " rop4=" + Hex(rop4));
  return TRUE;
}
BOOL CopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc) {
  Log("DrvCopyBits" + Surf("dst", dst) + Surf("src", src) + Clip(pco) + Xlate(pxlo) + " dstrect=" + Rect(prclDst) +
      " srcpt=" + Point(pptlSrc));
  return TRUE;
}
BOOL Paint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix) {
  Log("DrvPaint" + Surf("pso", pso) + Clip(pco) + Brush("brush", pbo) + " brushorg=" + Point(org) +
      " mix=" + Hex(mix));
  return TRUE;
}
std::string Line(LINEATTRS* la) {
  if (!la) return " line=null";
  // The style array follows its count: floats for a geometric line, style units for a cosmetic one.
  std::string styles;
  // A null array with a non-zero count prints the count alone. Two geometric styles of 3 and 1 end
  // the text as ":styles2(3,1)".
  for (ULONG i = 0; la->pstyle && i < la->cstyle; ++i) {
    char v[32];
    // Each entry is a union, so the flag decides which member is valid; reading the other would
    // print the bits of a float as an integer.
    if (la->fl & LA_GEOMETRIC) std::snprintf(v, sizeof v, "%g", static_cast<double>(la->pstyle[i].e));
    else std::snprintf(v, sizeof v, "%ld", static_cast<long>(la->pstyle[i].l));
    styles += (i == 0 ? "(" : ",") + std::string(v);
  }
  if (!styles.empty()) styles += ")";
  // The width is a union of the same kind: a geometric 2.5 prints as w2.500000, a cosmetic 1 as
  // w1.
  return " line=" + Hex(la->fl) + ":join" + Num(la->iJoin) + ":cap" + Num(la->iEndCap) + ":w" +
         ((la->fl & LA_GEOMETRIC) ? std::to_string(la->elWidth.e) : Num(la->elWidth.l)) + ":styles" +
         Num(la->cstyle) + styles;
}
BOOL StrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL* org, LINEATTRS* la,
                MIX mix) {
  Log("DrvStrokePath" + Surf("pso", pso) + Path(ppo) + Clip(pco) + Brush("brush", pbo) + " brushorg=" +
      Point(org) + Line(la) + " mix=" + Hex(mix));
  return TRUE;
}
BOOL FillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix, FLONG fl) {
  Log("DrvFillPath" + Surf("pso", pso) + Path(ppo) + Clip(pco) + Brush("brush", pbo) + " brushorg=" + Point(org) +
      " mix=" + Hex(mix) + " options=" + Hex(fl));
  return TRUE;
}
// QV_RECORDING_DECLINE names calls the driver answers FALSE to, as a driver that leaves them
// to GDI does ("DrvStrokeAndFillPath,DrvFillPath").
bool Declines(const char* call) {
  // Read on each call, so a test can change the list while the driver is loaded. The match is by
  // substring, so any separator will do.
  const char* list = std::getenv("QV_RECORDING_DECLINE");
  return list != nullptr && std::strstr(list, call) != nullptr;
}
// The call is logged before it is declined, so the log shows the attempt followed by whatever the
// host does instead.
BOOL StrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pboStroke, LINEATTRS* la,
                       BRUSHOBJ* pboFill, POINTL* org, MIX mix, FLONG fl) {
  Log("DrvStrokeAndFillPath" + Surf("pso", pso) + Path(ppo) + Clip(pco) + Brush("stroke", pboStroke) + Line(la) +
      Brush("fill", pboFill) + " brushorg=" + Point(org) + " mix=" + Hex(mix) + " options=" + Hex(fl));
  return Declines("DrvStrokeAndFillPath") ? FALSE : TRUE;
}
// The end points are whole device pixels here, unlike the fixed-point ones that Path prints.
BOOL LineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds, MIX mix) {
  Log("DrvLineTo" + Surf("pso", pso) + Clip(pco) + Brush("brush", pbo) + " from=(" + Num(x1) + "," + Num(y1) +
      ") to=(" + Num(x2) + "," + Num(y2) + ") bounds=" + Rect(bounds) + " mix=" + Hex(mix));
  return TRUE;
}
// Refuses every query. EnablePDEV sets GCAPS2_JPEG, so the host may ask here about passing an
// image through, and is told no.
BOOL QueryDeviceSupport(SURFOBJ* pso, XLATEOBJ*, XFORMOBJ*, ULONG iType, ULONG cjIn, PVOID, ULONG cjOut, PVOID) {
  Log("DrvQueryDeviceSupport" + Surf("pso", pso) + " type=" + Num(iType) + " in=" + Num(cjIn) + " out=" +
      Num(cjOut));
  return FALSE;
}
// The font queries answer with null or an error, in keeping with the zero device fonts reported in
// DEVINFO.
PVOID QueryFontTree(DHPDEV, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR*) {
  Log("DrvQueryFontTree file=" + Num(static_cast<long long>(iFile)) + " face=" + Num(iFace) + " mode=" + Num(iMode));
  return nullptr;
}
LONG QueryFontData(DHPDEV, FONTOBJ*, ULONG iMode, HGLYPH hg, GLYPHDATA*, PVOID, ULONG cjSize) {
  Log("DrvQueryFontData mode=" + Num(iMode) + " glyph=" + Num(hg) + " size=" + Num(cjSize));
  return FD_ERROR;
}
BOOL RealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* pxlo, ULONG iHatch) {
  // Each realization takes the next number, so the ids in the log show whether two calls shared
  // one realization or made the engine ask again. The first one prints as realized:0x1000000.
  static ULONG nextId = 0x01000000;
  Log("DrvRealizeBrush" + Surf("target", target) + Surf("pattern", pattern) + Surf("mask", mask) + Xlate(pxlo) +
      " hatch=" + Num(iHatch));
  // The memory belongs to the brush object, so the driver does not free it. Only the first ULONG
  // is filled, and it is the one Brush reads back.
  auto* r = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 12));
  if (!r) return FALSE;
  r[0] = nextId++;
  return TRUE;
}
// Asks the engine to supply glyphs as bitmaps, whatever the font type.
ULONG GetGlyphMode(DHPDEV, FONTOBJ* pfo) {
  Log("DrvGetGlyphMode font=" + (pfo ? Hex(pfo->flFontType) : std::string("null")));
  return FO_GLYPHBITS;
}
ULONG FontManagement(SURFOBJ* pso, FONTOBJ*, ULONG iMode, ULONG cjIn, PVOID, ULONG cjOut, PVOID) {
  Log("DrvFontManagement" + Surf("pso", pso) + " mode=" + Num(iMode) + " in=" + Num(cjIn) + " out=" + Num(cjOut));
  return 0;
}
IFIMETRICS* QueryFont(DHPDEV, ULONG_PTR iFile, ULONG iFace, ULONG_PTR*) {
  Log("DrvQueryFont file=" + Num(static_cast<long long>(iFile)) + " face=" + Num(iFace));
  return nullptr;
}
BOOL QueryAdvanceWidths(DHPDEV, FONTOBJ*, ULONG iMode, HGLYPH*, PVOID, ULONG cGlyphs) {
  Log("DrvQueryAdvanceWidths mode=" + Num(iMode) + " glyphs=" + Num(cGlyphs));
  return FALSE;
}
void DestroyFont(FONTOBJ*) { Log("DrvDestroyFont"); }

// Erases the function's type so that handlers of different signatures fit one table. The engine
// has to call each through the signature that belongs to its index.
template <class F>
PFN P(F f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void*>(f));
}

// Pairs each DDI index with its handler. The compiler cannot catch a handler listed under the
// wrong index, since P has removed its type.
DRVFN g_table[] = {
    {INDEX_DrvEnablePDEV, P(&EnablePDEV)},
    {INDEX_DrvCompletePDEV, P(&CompletePDEV)},
    {INDEX_DrvDisablePDEV, P(&DisablePDEV)},
    {INDEX_DrvEnableSurface, P(&EnableSurface)},
    {INDEX_DrvDisableSurface, P(&DisableSurface)},
    {INDEX_DrvResetPDEV, P(&ResetPDEV)},
    {INDEX_DrvTextOut, P(&TextOut)},
    {INDEX_DrvStartDoc, P(&StartDoc)},
    {INDEX_DrvStartPage, P(&StartPage)},
    {INDEX_DrvSendPage, P(&SendPage)},
    {INDEX_DrvEndDoc, P(&EndDoc)},
    {INDEX_DrvEscape, P(&Escape)},
    {INDEX_DrvDrawEscape, P(&DrawEscape)},
    {INDEX_DrvBitBlt, P(&BitBlt)},
    {INDEX_DrvStretchBlt, P(&StretchBlt)},
    {INDEX_DrvStretchBltROP, P(&StretchBltROP)},
    {INDEX_DrvCopyBits, P(&CopyBits)},
    {INDEX_DrvPaint, P(&Paint)},
    {INDEX_DrvStrokePath, P(&StrokePath)},
    {INDEX_DrvFillPath, P(&FillPath)},
    {INDEX_DrvStrokeAndFillPath, P(&StrokeAndFillPath)},
    {INDEX_DrvLineTo, P(&LineTo)},
    {INDEX_DrvQueryDeviceSupport, P(&QueryDeviceSupport)},
    {INDEX_DrvQueryFontTree, P(&QueryFontTree)},
    {INDEX_DrvQueryFontData, P(&QueryFontData)},
    {INDEX_DrvRealizeBrush, P(&RealizeBrush)},
    {INDEX_DrvGetGlyphMode, P(&GetGlyphMode)},
    {INDEX_DrvFontManagement, P(&FontManagement)},
    {INDEX_DrvQueryFont, P(&QueryFont)},
    {INDEX_DrvQueryAdvanceWidths, P(&QueryAdvanceWidths)},
    {INDEX_DrvDestroyFont, P(&DestroyFont)},
};
// The same count is written out in DrvEnableDriver. Adding or removing a row stops the build here,
// and both numbers then have to change together.
static_assert(sizeof(g_table) / sizeof(g_table[0]) == 31);

}  // namespace

QV_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  Log("DrvEnableDriver engine=" + Hex(iEngineVersion) + " size=" + Num(cj));
  // The size is checked before any field is written, so a caller with a shorter structure is
  // refused and its memory left alone.
  if (!pded || cj < sizeof(DRVENABLEDATA)) return FALSE;
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  pded->c = 31;
  // The engine gets a pointer, not a copy; the table is static and stays valid while the library
  // is loaded.
  pded->pdrvfn = g_table;
  return TRUE;
}

// There is nothing to free: the table is static, and the state of each device goes with
// DisablePDEV.
QV_EXPORT void DrvDisableDriver() { Log("DrvDisableDriver"); }

// Serves the usual two-step query. A first call without a buffer fails but learns the size, 4; a
// second with at least 4 bytes receives 1, meaning that the driver runs in user mode. For other
// modes the caller's size is left untouched.
QV_EXPORT BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  Log("DrvQueryDriverInfo mode=" + Num(dwMode) + " size=" + Num(cbBuf));
  if (!pcbNeeded || dwMode != DRVQUERY_USERMODE) return FALSE;
  *pcbNeeded = 4;
  if (!pBuffer || cbBuf < 4) return FALSE;
  *static_cast<DWORD*>(pBuffer) = 1;
  return TRUE;
}
