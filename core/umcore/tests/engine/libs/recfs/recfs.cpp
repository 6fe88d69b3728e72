// A recording feature set: every hook and the fields of its drawing parameter record become
// one text line in the file named by QV_RECFS_LOG. Coordinates are written as received, so two
// replays of the same document give the same log exactly when they draw the same.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CApiFeatureSet.h"
#include "CApiModuleMgr.h"
#include "CApiObjects.h"
#include "CApiPrintJob.h"
#include "module_registry.h"
#include "platform/loader.h"
#include "platform/text.h"

// Turns the replay of a print document into comparable text. GetClass hands the host a
// CRecFeatureSet, whose document and drawing hooks build a string from their parameter record with
// the small formatting helpers and pass it to the private Log method. Log puts the phase in front
// and has Line append the result to the log file. RunQVModuleCmd writes the registry record
// through which the host finds this module and class. Nothing is drawn or passed on to an output
// module.
#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

constexpr DWORD kModuleId = 5201;

// The file is opened and closed again for each line, so the lines written so far survive a later
// crash of the process, and append mode keeps what earlier runs wrote. If the variable is unset or
// empty, or the file can't be opened, the line is dropped silently.
void Line(const std::string& s) {
  const char* path = std::getenv("QV_RECFS_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fputs(s.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

// Results are cut at 511 characters, because the buffer holds 512 with the terminator. Text of
// open length, such as a string, a pass-through chunk or a point list, must therefore be joined on
// outside Fmt, as the hooks do.
std::string Fmt(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

std::string Rect(const RECT& r) { return Fmt("(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom); }

// Only the bounds are logged, so two regions of different shape with equal bounds give the same
// text. A missing clip gives "-", which can't be confused with a rectangle.
std::string Clip(CApiObjRegion* clip) {
  if (!clip) return "-";
  RECT b{};
  clip->GetBounds(&b);
  return Rect(b);
}

// A null origin is logged as (0,0). Colour 0xFF with origin 3,4 gives "0000FF@(3,4)".
std::string Brush(CApiObjBrush* brush) {
  if (!brush) return "-";
  const POINT* o = brush->GetOrigin();
  return Fmt("%06X@(%d,%d)", brush->GetForeColor(), o ? o->x : 0, o ? o->y : 0);
}

// Pixels are not compared, just size and depth. The height keeps its sign, so a top-down bitmap
// shows up as, say, 100x-50x24.
std::string Bitmap(CApiObjBitmap* b) {
  if (!b) return "-";
  const BITMAPINFOHEADER& h = b->GetBitmapInfo()->bmiHeader;
  return Fmt("%dx%dx%d", h.biWidth, h.biHeight, h.biBitCount);
}

std::string Path(CApiObjPath* path) {
  if (!path || !path->GetData()) return "-";
  const PATH_RECORD* r = path->GetData();
  // The points lie directly behind the PATH_RECORD header, so r + 1 is the first of them. With
  // cPoints zero there is no point to read, hence the separate "n0" result.
  const auto* p = reinterpret_cast<const POINT*>(r + 1);
  return r->cPoints ? Fmt("n%u(%d,%d)", r->cPoints, p[0].x, p[0].y) : std::string("n0");
}

class CRecFeatureSet : public CApiFeatureSet {
 public:
  // Gives each hook the same row 0, 1, 0, so no hook ranks differently from another.
  // GetCallPriorities returns a pointer to this table, which is valid only as long as the object
  // lives.
  CRecFeatureSet() {
    for (auto& row : priorities_.priority) {
      row[0] = 0;
      row[1] = 1;
      row[2] = 0;
    }
  }
  void SetPrintJob(CApiPrintJob* job) override { job_ = job; }
  void ResetJob() override {}
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return &priorities_; }
  bool IsKind(int kind) override { return kind == 3; }

  int StartDoc(int phase) override { return Log(phase, "StartDoc"); }
  int StartPage(int phase, int value, UINT flags) override {
    return Log(phase, Fmt("StartPage %d %X", value, flags));
  }
  int EndPage(int phase, BYTE blank) override { return Log(phase, Fmt("EndPage %u", blank)); }
  int EndDoc(int phase) override { return Log(phase, "EndDoc"); }
  int TextOut(int phase, DRAW_TEXTOUT* p) override {
    // The length comes from cChars, not from a terminator. A null pText forces the count to zero,
    // so that nothing is read past the empty literal.
    std::u16string text(p->pText ? p->pText : u"", p->pText ? static_cast<size_t>(p->cChars) : 0);
    std::string s = "TextOut \"" + qv::Utf8FromU16(text) + "\" bounds" + Rect(p->rcBounds) + " clip" +
                    Clip(p->pClip) + " fore" + Brush(p->pForeBrush) + " opaque" +
                    (p->prcOpaque ? Rect(*p->prcOpaque) : std::string("-")) +
                    Fmt(" mix%u/%u at", p->uForeMix, p->uBackMix);
    // Each position gets its own Fmt call, so a long run of characters is not cut at Fmt's limit.
    for (LONG i = 0; i < p->cPositions; ++i) s += Fmt(" %d,%d", p->pPositions[i].x, p->pPositions[i].y);
    return Log(phase, s);
  }
  int StretchBlt(int phase, DRAW_STRETCHBLT* p) override {
    // The string returned by Bitmap is a temporary that lives until the full expression ends, so
    // its c_str() is still valid while Fmt runs.
    return Log(phase, Fmt("StretchBlt src%s %d,%d %dx%d dst %d,%d %dx%d ht %d,%d mode%u rop%08X/%08X clip",
                          Bitmap(p->pSource).c_str(), p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst,
                          p->cxDst, p->cyDst, p->xHalftone, p->yHalftone, p->iMode, p->dwRop, p->dwRopBack) +
                          Clip(p->pClip));
  }
  int BitBlt(int phase, DRAW_BITBLT* p) override {
    return Log(phase, Fmt("BitBlt src%s dst %d,%d %dx%d srcpt %d,%d rop%08X/%08X brush",
                          Bitmap(p->pSource).c_str(), p->xDst, p->yDst, p->cxDst, p->cyDst, p->xSrc, p->ySrc,
                          p->dwRop, p->dwRopBack) +
                          Brush(p->pBrush) + " clip" + Clip(p->pClip));
  }
  int PatBlt(int phase, DRAW_PATBLT* p) override {
    return Log(phase, "PatBlt " + Rect(p->rcBounds) + " brush" + Brush(p->pBrush) + " clip" + Clip(p->pClip) +
                          Fmt(" mix%u/%u", p->uForeMix, p->uBackMix));
  }
  int LineTo(int phase, DRAW_LINETO* p) override {
    // Reads the start and end points without a check, so pPoints must hold both.
    return Log(phase, Fmt("LineTo %d,%d-%d,%d bounds", p->pPoints[0].x, p->pPoints[0].y, p->pPoints[1].x,
                          p->pPoints[1].y) +
                          Rect(p->rcBounds) + " brush" + Brush(p->pBrush) + " clip" + Clip(p->pClip) +
                          Fmt(" mix%X", p->uMix));
  }
  int FillRect(int phase, DRAW_FILLRECT* p) override {
    std::string s = "FillRect brush" + Brush(p->pBrush) + " clip" + Clip(p->pClip);
    for (LONG i = 0; i < p->cRects; ++i) s += " " + Rect(p->pRects[i]);
    return Log(phase, s);
  }
  int FillPath(int phase, DRAW_FILLPATH* p) override {
    return Log(phase, "FillPath " + Rect(p->rcBounds) + " path" + Path(p->pPath) + " brush" + Brush(p->pBrush) +
                          " clip" + Clip(p->pClip) + Fmt(" opt%X", p->flOptions));
  }
  int StrokePath(int phase, DRAW_STROKEPATH* p) override {
    // A null pen is written as pen000000 w0, not as "-" like a null brush.
    return Log(phase, "StrokePath " + Rect(p->rcBounds) + " path" + Path(p->pPath) +
                          Fmt(" pen%06X w%u", p->pPen ? p->pPen->GetColor() : 0, p->pPen ? p->pPen->GetWidth() : 0) +
                          " clip" + Clip(p->pClip));
  }
  int StrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) override {
    return Log(phase, "StrokeAndFillPath " + Rect(p->rcBounds) + " path" + Path(p->pPath) + " fill" +
                          Brush(p->pFillBrush) + " clip" + Clip(p->pClip));
  }
  int PassThrough(int phase, DRAW_PASSTHROUGH* p) override {
    const BYTE* chunk = PassThroughChunk(p);
    // Takes cbChunk bytes by count, since the chunk has no terminator to rely on. Four bytes at
    // offset 6 of 10 with flags 0 are announced as "PassThrough flags0 total10 chunk4@6".
    std::string data(reinterpret_cast<const char*>(chunk), p->cbChunk);
    return Log(phase, Fmt("PassThrough flags%X total%u chunk%u@%u ", p->dwFlags, p->cbTotal, p->cbChunk,
                          p->dwChunkOffset) +
                          data);
  }
  int DownloadVpdlFont(int phase, DRAW_FONTDOWNLOAD* p) override {
    return Log(phase, Fmt("DownloadVpdlFont %u", p->cbData));
  }
  int ScanLines(int phase, DRAW_SCANLINES* p) override { return Log(phase, "ScanLines " + Rect(p->rcBounds)); }
  // The preview window closes at once with "print": the document is then printed.
  bool RunPrintPreview(CApiPrintJob*, CApiUserDriver*) override { return true; }

 private:
  // The one exit of the recording hooks: it fixes their result to 1 and the line's form, such as
  // "1 EndDoc" for phase 1.
  int Log(int phase, const std::string& s) {
    Line(Fmt("%d ", phase) + s);
    return 1;
  }
  CApiPrintJob* job_ = nullptr;
  int index_ = 0;
  FEATURESET_CALL_PRIORITIES priorities_{};
};

// Finds the module by an address inside it, which gives this library and not the host program. The
// reference count stays unchanged, so the handle must not be freed.
HMODULE Self() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Self), &self);
  return self;
}

}  // namespace

QV_EXPORT void* GetClass(const char* name, int version) {
  try {
    if (version != MODULE_INTERFACE_VERSION || name == nullptr) return nullptr;
    // The pointer leaves as void*, so the cast decides which base type the caller has to cast it
    // back to. Nothing here keeps the object.
    if (std::strcmp(name, "CRecFeatureSet") == 0) return static_cast<CApiCommonFeatureSet*>(new CRecFeatureSet());
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}

QV_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* mgr, int argument, ...) {
  (void)argument;
  try {
    if (mgr == nullptr) return MODULE_RESULT_INVALID;
    if (command != MODULE_CMD_INSTALL) return MODULE_RESULT_UNKNOWN_COMMAND;
    MODULE_REGISTRY_ENTRY e{};
    DWORD i = 1;
    // Looks for the first slot that can't be read, is empty, or already carries this module's id.
    // Installing twice therefore rewrites one record. If FeatureSet1 belongs to another module and
    // FeatureSet2 is missing, i ends at 2.
    while (mgr->GetModuleRegistryEntry(("FeatureSet" + std::to_string(i)).c_str(), &e) && e.cbSize != 0 &&
           e.dwModuleId != kModuleId) {
      ++i;
    }
    MODULE_REGISTRY_ENTRY r{};
    r.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
    std::strcpy(r.szEngineFile, "QWRF31RT.DLL");
    std::strcpy(r.szEngineClass, "CRecFeatureSet");
    std::strcpy(r.szUIFile, "QWRF31RT.DLL");
    std::strcpy(r.szUIClass, "CRecControlSets");
    r.dwModuleId = kModuleId;
    r.dwFlags = MODULE_FLAG_LOAD;
    WCHAR path[260] = {};
    GetModuleFileNameW(Self(), path, 260);
    r.qwFileVersion = mgr->GetFileVersion(path);
    return mgr->SetModuleRegistryEntry(("FeatureSet" + std::to_string(i)).c_str(), &r) ? MODULE_RESULT_OK
                                                                                        : MODULE_RESULT_WRITE_FAILED;
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}
