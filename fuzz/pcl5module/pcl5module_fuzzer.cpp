/*
 * Turns the input into a print document and plays it to one of two PCL 5 modules. The first byte
 * picks the module class, then a loop reads a selector byte and builds one record from the bytes
 * after it: pass-through data, a line, a rectangle, a path, an image or a page change. A single
 * input cursor is shared by all the builders, so adding or moving one read changes the meaning of
 * every later byte. Records point at objects on the stack, which live until the emit call returns.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CPdlPcl5C.h"
#include "ToolboxRender.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace {

// Cursor over the input that gives zeros once the bytes run out, so builders need no length
// checks. It keeps at_ at or below n_, which Left() relies on for its unsigned subtraction.
class Input {
 public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  uint32_t U32() {
    uint32_t v = 0;
    // Most significant byte first: 00 00 01 02 gives 258.
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
  // Yields -1000 to 18999, so some points lie left of or above the origin; a raw value of 1500
  // becomes 500.
  int32_t Coord() { return static_cast<int32_t>(U32() % 20000) - 1000; }
  uint8_t Byte() { return at_ < n_ ? d_[at_++] : 0; }
  size_t Left() const { return n_ - at_; }
  const uint8_t* Here() const { return d_ + at_; }
  void Skip(size_t k) { at_ += k < Left() ? k : Left(); }

 private:
  const uint8_t* d_;
  size_t n_;
  size_t at_ = 0;
};

// A path of well-formed records (the journal reader guarantees the layout) with flags and
// points from the input.
class FuzzPath : public qv::testing::ObjPathStubs {
 public:
  // Lays out one to four records back to back, each as flags, a point count of 0 to 11 and two
  // DWORDs per point. A record with 3 points takes 2 + 6 = 8 DWORDs.
  explicit FuzzPath(Input& in) {
    const int records = 1 + in.Byte() % 4;
    for (int r = 0; r < records; ++r) {
      DWORD flags = in.U32() & 0xE1FC;
      // The last record must carry bit 0x100; the mask above lets earlier ones carry it too.
      if (r + 1 == records) flags |= 0x100;
      const DWORD count = in.Byte() % 12;
      data_.push_back(flags);
      data_.push_back(count);
      for (DWORD i = 0; i < 2 * count; ++i) data_.push_back(static_cast<DWORD>(in.Coord()));
    }
  }
  // The pointer stays valid for the path's life because data_ grows only in the constructor.
  PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(data_.data()); }
  void FixedToDevice() override {}

 private:
  std::vector<DWORD> data_;
};

// The render toolbox (clips, dithering, work bitmaps, encoders); its path drawing reports success
// and leaves the work bitmap as it was, so that every run of it is sent.
class FuzzRender : public qv::render::ToolboxRender {
 public:
  bool RenderFillPath(DRAW_FILLPATH*) override { return true; }
  bool RenderStrokePath(DRAW_STROKEPATH*) override { return true; }
  bool RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH*) override { return true; }
};

// A small bitmap of one of the readable depths (or another), its pixels from the input.
void FuzzBitmap(Input& in, qv::testing::FakeObjBitmap& b) {
  static const WORD kDepths[] = {1, 4, 8, 16, 24, 32, 2};
  const WORD bpp = kDepths[in.Byte() % 7];
  // Width and height magnitude run from 1 to 40, never zero; a negative height means a top-down
  // bitmap in Windows terms.
  b.SetFormat(1 + in.Byte() % 40, (in.Byte() & 1 ? -1 : 1) * (1 + in.Byte() % 40), bpp, 1);
  for (BYTE& v : b.bits()) v = in.Byte();
  for (int i = 0; i < 4; ++i) reinterpret_cast<BYTE*>(b.GetColorTable())[in.Byte() % 64] = in.Byte();
  b.GetBitmapInfo()->bmiHeader.biCompression = in.Byte() % 4 == 0 ? 3 : 0;
}

// An image record: a stretch or a bit blit, maybe masked, under no clip, one rectangle or a
// rectangle list.
void FuzzImage(Input& in, CPdlPcl5C& pdl) {
  qv::testing::FakeObjBitmap source, mask;
  FuzzBitmap(in, source);
  const bool masked = in.Byte() % 4 == 0;
  if (masked) mask.SetFormat(1 + in.Byte() % 40, 1 + in.Byte() % 40, 1, 1);
  qv::testing::FakeObjRegion one;
  // The remainder keeps its sign, so values run from -299 to 299 (-1000 gives -100). Corners are
  // not sorted, so a rectangle may be empty or reversed.
  const RECT r{in.Coord() % 300, in.Coord() % 300, in.Coord() % 300, in.Coord() % 300};
  RECT list[3];
  for (RECT& l : list) l = RECT{in.Coord() % 300, in.Coord() % 300, in.Coord() % 300, in.Coord() % 300};
  const BYTE clipKind = in.Byte() % 3;
  // Kind 1 sets bounds alone and kind 2 adds three rectangles, which are drawn independently of
  // those bounds and may lie outside them.
  if (clipKind == 1) one.SetRects(&r, 0, nullptr);
  if (clipKind == 2) one.SetRects(&r, 3, list);
  CApiObjRegion* clip = clipKind == 0 ? nullptr : &one;
  // Gives -20 to 69, so sizes can be zero or negative and source offsets can fall outside the
  // bitmap; byte 95 gives -15.
  const auto small = [&] { return static_cast<LONG>(in.Byte() % 90) - 20; };
  if (in.Byte() & 1) {
    DRAW_STRETCHBLT blt{};
    blt.pSource = &source;
    blt.pMask = masked ? &mask : nullptr;
    blt.pClip = clip;
    blt.xSrc = small(), blt.ySrc = small(), blt.cxSrc = small(), blt.cySrc = small();
    blt.xDst = small(), blt.yDst = small(), blt.cxDst = small() * 2, blt.cyDst = small() * 2;
    blt.xMask = small(), blt.yMask = small();
    // Bits 16 to 23 hold the raster operation index, so all 256 operations can occur; byte 0xCC
    // gives 0x00CC0000.
    blt.dwRop = static_cast<DWORD>(in.Byte()) << 16;
    pdl.EmitStretchBlt(1, &blt);
  } else {
    DRAW_BITBLT blt{};
    blt.pSource = &source;
    blt.pMask = masked ? &mask : nullptr;
    blt.pClip = clip;
    blt.xSrc = small(), blt.ySrc = small();
    blt.xDst = small(), blt.yDst = small(), blt.cxDst = small(), blt.cyDst = small();
    blt.xMask = small(), blt.yMask = small();
    blt.dwRop = static_cast<DWORD>(in.Byte()) << 16;
    pdl.EmitBitBlt(1, &blt);
  }
}

// Plays a whole document on a fresh module, keeping the order start document, start page, records,
// end page, end document. The helpers are declared before the module and so outlive it.
template <class Object>
void Run(Input& in) {
  qv::testing::FakePrinterData pd;
  qv::testing::FakePrintJob job(&pd);
  FuzzRender render;
  job.SetRender(&render);
  render.SetPrintJob(&job);
  Object pdl;
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, in.Byte());
  // Each pass consumes at least its selector byte, so the loop ends with the input.
  while (in.Left() > 0) {
    switch (in.Byte() % 6) {
      case 0: {
        const size_t n = in.Byte() % 64;
        std::vector<BYTE> record(sizeof(DRAW_PASSTHROUGH) + n);
        auto* p = reinterpret_cast<DRAW_PASSTHROUGH*>(record.data());
        p->dwFlags = in.Byte() & 1 ? ESCAPE_FLAG_FIRST : 0;
        // The chunk is cut to the bytes left, and cbChunk reports the cut size: with n = 40 and 10
        // bytes left, 10 are copied and declared.
        const size_t k = n < in.Left() ? n : in.Left();
        std::memcpy(record.data() + sizeof(DRAW_PASSTHROUGH), in.Here(), k);
        in.Skip(k);
        p->cbChunk = static_cast<DWORD>(k);
        pdl.EmitPassThrough(1, p);
        break;
      }
      case 1: {
        qv::testing::FakeObjBrush brush;
        brush.GetLogBrush()->lbStyle = in.Byte() % 4;
        brush.GetLogBrush()->lbColor = in.U32() & 0xFFFFFF;
        brush.GetLogBrush()->lbHatch = in.Byte() % 8;
        brush.SetBackColor(in.Byte() & 1 ? 0xFFFFFF : 0);
        DRAW_LINETO line{};
        line.pBrush = &brush;
        line.aPoints[0] = {in.Coord(), in.Coord()};
        line.aPoints[1] = {in.Coord(), in.Coord()};
        // Points into the record itself, so a copy of line would still refer to this one's points.
        line.pPoints = line.aPoints;
        line.cPoints = 2;
        line.uMix = in.Byte();
        pdl.EmitLineTo(1, &line);
        break;
      }
      case 2: {
        qv::testing::FakeObjBrush brush;
        RECT r{in.Coord(), in.Coord(), in.Coord(), in.Coord()};
        DRAW_FILLRECT fill{};
        fill.pBrush = &brush;
        fill.pRects = &r;
        fill.cRects = 1;
        pdl.EmitFillRect(1, &fill);
        break;
      }
      case 3: {
        FuzzPath path(in);
        qv::testing::FakeObjBrush brush;
        qv::testing::FakeObjPen pen;
        pen.SetStyle(in.U32(), 0);
        // Reaches 69999, so widths that do not fit in 16 bits occur too.
        pen.SetWidthExact(in.U32() % 70000);
        pen.SetColor(in.U32() & 0xFFFFFF, nullptr);
        DRAW_STROKEANDFILLPATH both{};
        both.pFillBrush = &brush;
        both.pPen = &pen;
        both.pPath = &path;
        both.uForeMix = in.Byte();
        both.flOptions = in.U32();
        both.eMiterLimit = static_cast<FLOAT>(in.Byte());
        pdl.EmitStrokeAndFillPath(1, &both);
        break;
      }
      case 4: FuzzImage(in, pdl); break;
      default:
        *job.GetJobOptions() = in.Byte();
        // Ends and reopens the page at once, so later records still fall inside a page. The
        // options changed just before apply to both calls.
        pdl.EmitEndPage(1, in.Byte() & 1);
        pdl.EmitStartPage(1, 2, in.Byte());
        break;
    }
  }
  // Closes the page left open by the opening call or by the last page change.
  pdl.EmitEndPage(1, 0);
  pdl.EmitEndDoc(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // Empty input reads as 0 and still runs an empty one-page document.
  if (in.Byte() & 1) {
    Run<CPdlPcl5e>(in);
  } else {
    Run<CPdlPcl5C>(in);
  }
  return 0;
}
