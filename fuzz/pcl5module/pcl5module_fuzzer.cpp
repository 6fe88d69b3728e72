#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CPdlPcl5C.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace {

class Input {
 public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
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
  explicit FuzzPath(Input& in) {
    const int records = 1 + in.Byte() % 4;
    for (int r = 0; r < records; ++r) {
      DWORD flags = in.U32() & 0xE1FC;
      if (r + 1 == records) flags |= 0x100;
      const DWORD count = in.Byte() % 12;
      data_.push_back(flags);
      data_.push_back(count);
      for (DWORD i = 0; i < 2 * count; ++i) data_.push_back(static_cast<DWORD>(in.Coord()));
    }
  }
  PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(data_.data()); }
  void FixedToDevice() override {}

 private:
  std::vector<DWORD> data_;
};

template <class Object>
void Run(Input& in) {
  qv::testing::FakePrinterData pd;
  qv::testing::FakePrintJob job(&pd);
  Object pdl;
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, in.Byte());
  while (in.Left() > 0) {
    switch (in.Byte() % 5) {
      case 0: {
        const size_t n = in.Byte() % 64;
        std::vector<BYTE> record(sizeof(DRAW_PASSTHROUGH) + n);
        auto* p = reinterpret_cast<DRAW_PASSTHROUGH*>(record.data());
        p->dwFlags = in.Byte() & 1 ? ESCAPE_FLAG_FIRST : 0;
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
      default:
        *job.GetJobOptions() = in.Byte();
        pdl.EmitEndPage(1, in.Byte() & 1);
        pdl.EmitStartPage(1, 2, in.Byte());
        break;
    }
  }
  pdl.EmitEndPage(1, 0);
  pdl.EmitEndDoc(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.Byte() & 1) {
    Run<CPdlPcl5e>(in);
  } else {
    Run<CPdlPcl5C>(in);
  }
  return 0;
}
