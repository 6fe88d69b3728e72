// Input: a sequence of drawing calls for the PDF module, each an operation byte and its
// parameters (coordinates, raster operations, mixes, pen styles, path points, image bits).
// The document is played on a printer-only job, so its whole PDF reaches the job's output.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CPdlPdf.h"
#include "PdfSettings.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace {

// Hands out the input byte by byte and gives 0 once it is used up, so a call begun near the end
// still gets complete parameters. More() is what ends the sequence.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  BYTE Byte() { return at_ < size_ ? data_[at_++] : 0; }
  LONG Coord() {
    // The cast to int16_t brings in negative values: bytes FF FF give -1, so the coordinate is -3.
    // The whole range is -98304 to 98301.
    const int v = static_cast<int16_t>(Byte() | Byte() << 8);
    return v * 3;  // reaches past the 16-bit operators' range
  }
  // The top byte is widened to DWORD before the shift, as a value of 0x80 or more moved up 24 bits
  // doesn't fit a signed int.
  DWORD Word32() { return Byte() | Byte() << 8 | Byte() << 16 | static_cast<DWORD>(Byte()) << 24; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The bit and stretch copies index this table with a byte modulo 16, so it has to keep sixteen
// entries or the modulo must change with it.
constexpr DWORD kRops[] = {PDF_SRCCOPY,   PDF_SRCINVERT, PDF_SRCAND,    PDF_SRCPAINT,
                           PDF_PATCOPY,   PDF_PATINVERT, PDF_BLACKNESS, PDF_WHITENESS,
                           PDF_NOTSRCCOPY, PDF_MERGECOPY, PDF_PATAND,   PDF_TRANSPARENT_PATTERN,
                           PDF_TRANSPARENT_STENCIL, 0x550009, 0xFB0A09, 0x30032A};

// A brush whose pattern DIB is made from the input: any depth, sizes up to 16.
class Brush : public qv::testing::FakeObjBrush {
 public:
  // Builds a packed DIB in dib_: a 40-byte header, a palette for depths up to 8, then the rows. It
  // is built for every style, though only styles 2 and 6 lead to its use.
  void Make(Reader& r) {
    GetLogBrush()->lbStyle = r.Byte() % 8;
    GetLogBrush()->lbColor = r.Word32() & 0xFFFFFF;
    static constexpr WORD kDepths[] = {1, 4, 8, 24};
    const WORD bpp = kDepths[r.Byte() % 4];
    const LONG w = 1 + r.Byte() % 16, h = 1 + r.Byte() % 16;
    // Rows are padded to whole 32-bit words: 24 bits by 5 pixels is 120 bits, which takes 4 words
    // or 16 bytes.
    const size_t stride = (bpp * w + 31) / 32 * 4;
    const size_t colours = bpp <= 8 ? (1u << bpp) : 0;
    dib_.assign(40 + colours * 4 + stride * h, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib_.data());
    header->biSize = 40;
    header->biWidth = w;
    // A negative height marks a top-down DIB. The buffer was sized from the positive h, so the
    // sign doesn't affect it.
    header->biHeight = (r.Byte() & 1) != 0 ? -h : h;
    header->biPlanes = 1;
    header->biBitCount = bpp;
    header->biClrUsed = static_cast<DWORD>(colours);
    // Palette and pixels both come from the input; the header just written is left alone.
    for (size_t k = 40; k < dib_.size(); ++k) dib_[k] = r.Byte();
  }
  // The pointer leads into dib_, which the brush keeps: it holds until the next Make or the end of
  // the brush.
  void* CreatePatternDib(LONG, LONG, WORD, WORD, UINT) override {
    return GetLogBrush()->lbStyle == 6 && !dib_.empty() ? dib_.data() : nullptr;
  }
  // Turns style 2 into 6 for good, so that a following CreatePatternDib returns the DIB instead of
  // null.
  bool HatchToPattern(LONG, LONG, bool, LONG, LONG) override {
    if (GetLogBrush()->lbStyle != 2 || dib_.empty()) return false;
    GetLogBrush()->lbStyle = 6;
    return true;
  }

 private:
  std::vector<BYTE> dib_;
};

void MakeBitmap(qv::testing::FakeObjBitmap& b, Reader& r) {
  static constexpr WORD kDepths[] = {1, 4, 8, 16, 24, 32};
  const WORD bpp = kDepths[r.Byte() % 6];
  const LONG w = 1 + r.Byte() % 24, h = 1 + r.Byte() % 24;
  b.SetFormat(w, (r.Byte() & 1) != 0 ? -h : h, bpp, 1);
  // For palette depths a zero colour count, which in a DIB header means the full palette, comes up
  // for one byte value in three.
  if (bpp <= 8) b.GetBitmapInfo()->bmiHeader.biClrUsed = r.Byte() % 3 == 0 ? 0 : 1u << bpp;
  for (int k = 0; k < 4; ++k) {
    const DWORD c = r.Word32();
    std::memcpy(&b.GetColorTable()[k], &c, sizeof c);
  }
  // Comes after SetFormat, since it fills however many bytes bits() holds by then.
  for (auto& v : b.bits()) v = r.Byte();
}

// Path records made whole from the input: figures of lines and curves.
std::vector<BYTE> MakePath(Reader& r) {
  // Each record is a flag word and a point count, then 8 bytes a point, so three points make 8 +
  // 24 = 32 bytes. A count of 0 leaves just the head.
  std::vector<BYTE> out;
  const int records = 1 + r.Byte() % 4;
  for (int k = 0; k < records; ++k) {
    const DWORD flags = (r.Byte() & 0xFF) | (r.Byte() << 8);
    const DWORD n = r.Byte() % 8;
    // The last-record flag is forced on for the final record and off for the others, whatever the
    // input says. A walk that stops at the flag therefore ends exactly at the end of the buffer.
    const DWORD head[2] = {k + 1 == records ? flags | PATH_RECORD_LAST : flags & ~PATH_RECORD_LAST, n};
    out.insert(out.end(), reinterpret_cast<const BYTE*>(head), reinterpret_cast<const BYTE*>(head) + 8);
    for (DWORD p = 0; p < n; ++p) {
      const LONG xy[2] = {r.Coord(), r.Coord()};
      out.insert(out.end(), reinterpret_cast<const BYTE*>(xy), reinterpret_cast<const BYTE*>(xy) + 8);
    }
  }
  return out;
}

// A pen with its own dash lengths.
class Pen : public qv::testing::FakeObjPen {
 public:
  // count must not exceed the five entries of dashes; the caller keeps it at 0 to 5. With no
  // dashes the pointer is null.
  DWORD GetDashCount() override { return count; }
  DWORD* GetDashes() override { return count != 0 ? dashes : nullptr; }
  DWORD dashes[5] = {};
  DWORD count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r(data, size);
  qv::testing::FakePrinterData pd;
  alignas(8) PRINTER_SETUP_BLOCK setup{};
  PdfSettings::PdfOptionFlags(setup) = static_cast<WORD>(r.Byte() & 7);
  pd.SetSetupBlock(setup);
  qv::testing::FakePrintJob job(&pd);
  CPdlPdf pdl;
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 0, 0);
  int calls = 0;
  // Plays at most 63 operations, which bounds the time a long input can take. The drawing objects
  // are made anew in each round, so no brush or path state carries over.
  while (r.More() && ++calls < 64) {
    Brush brush;
    qv::testing::FakeObjRegion clip;
    qv::testing::FakeObjPath path;
    qv::testing::FakeObjBitmap source;
    const BYTE op = r.Byte() % 8;
    CApiObjRegion* clipArg = nullptr;
    // Odd operations get a clip region, so 0 and 1, 2 and 3, 4 and 5 are the same call without and
    // with a clip. Operation 6 strokes unclipped, and 7 reads the box but doesn't use it.
    if ((op & 1) != 0) {
      RECT box{r.Coord(), r.Coord(), r.Coord(), r.Coord()};
      clip.SetRects(&box, 0, nullptr);
      clipArg = &clip;
    }
    switch (op) {
      case 0:
      case 1: {
        brush.Make(r);
        const std::vector<BYTE> records = MakePath(r);
        path.SetData(static_cast<DWORD>(records.size()), 1, 0, records.data(), true);
        const UINT mix = r.Byte() % 16;
        DRAW_FILLPATH p{nullptr, &brush, clipArg, &path, {0, 0, 100, 100}, mix, mix, r.Byte()};
        pdl.EmitFillPath(1, &p);
        break;
      }
      case 2:
      case 3: {
        brush.Make(r);
        MakeBitmap(source, r);
        DRAW_BITBLT p{};
        // The source may be null while pBitmap is set in either case.
        p.pSource = (r.Byte() & 1) != 0 ? &source : nullptr;
        p.pBitmap = &source;
        p.pBrush = &brush;
        p.pClip = clipArg;
        p.xDst = r.Coord(), p.yDst = r.Coord(), p.cxDst = r.Coord(), p.cyDst = r.Coord();
        p.xSrc = r.Byte() % 4, p.ySrc = r.Byte() % 4;
        p.dwRop = kRops[r.Byte() % 16];
        pdl.EmitBitBlt(1, &p);
        break;
      }
      case 4:
      case 5: {
        brush.Make(r);
        MakeBitmap(source, r);
        DRAW_STRETCHBLT p{};
        p.pSource = &source;
        p.pBrush = (r.Byte() & 1) != 0 ? &brush : nullptr;
        p.pClip = clipArg;
        p.xDst = r.Coord(), p.yDst = r.Coord(), p.cxDst = r.Coord(), p.cyDst = r.Coord();
        p.iMode = r.Byte() % 5;
        p.dwRop = kRops[r.Byte() % 16];
        pdl.EmitStretchBlt(1, &p);
        break;
      }
      case 6: {
        Pen pen;
        pen.SetStyle(r.Word32(), 0);
        pen.SetWidthExact(r.Word32());
        // All five lengths are read whatever the count, so the bytes that follow keep their
        // meaning when only the count changes.
        for (DWORD& d : pen.dashes) d = r.Word32();
        pen.count = r.Byte() % 6;
        const std::vector<BYTE> records = MakePath(r);
        path.SetData(static_cast<DWORD>(records.size()), 1, 0, records.data(), true);
        DRAW_STROKEPATH p{nullptr, clipArg, &path, &pen, {0, 0, 10, 10}, 10, 13, 13, 0};
        pdl.EmitStrokePath(1, &p);
        break;
      }
      default: {
        *job.GetJobOptions() = r.Byte() & 1;
        // Ends the current page and opens another, so later operations always have an open page.
        pdl.EmitEndPage(1, 0);
        pdl.EmitStartPage(1, 0, 0);
        break;
      }
    }
  }
  *job.GetJobOptions() = JOB_OPTION_WHOLE_PAGE;
  // Closes the page opened last, be it the first or one from operation 7, which keeps starts and
  // ends paired.
  pdl.EmitEndPage(1, 0);
  pdl.EmitEndDoc(1);
  return 0;
}
