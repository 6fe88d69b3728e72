/*
 * Builds printer data, GDI objects and small bitmaps from plain values so that a render object can
 * run against them, and turns the drawn bitmaps into text. The resolution record is patched in
 * place, while tables and the colour flag are kept as state from which the whole model image is
 * rebuilt on each change. Main private fields are written straight into the section's bytes at
 * fixed offsets. The fixture's constructor hands data and render object to the job; Bind later
 * gives the job to the render object and resets it, which leaves room to change the data in
 * between.
 */
#include "render_gdi_fixture.h"

#include <cstring>

#include "ModelFields.h"
#include "main_private_data.h"
#include "objects/ObjPath.h"
#include "objects/ObjRegion.h"

namespace rendertest {

namespace {

// The number of bytes written is the size of T, so callers name T instead of leaving it to the
// argument. memcpy lets the offset be unaligned; offset plus that size must stay within the
// section.
template <typename T>
void PutMain(qv::testing::FakePrinterData& d, size_t offset, T v) {
  std::memcpy(reinterpret_cast<BYTE*>(d.GetMainPrivateData()) + offset, &v, sizeof v);
}

// The size counts the header too and must be at least as large as it. Everything after the header
// starts as zero.
std::vector<BYTE> Record(SHORT type, SHORT index, DWORD size) {
  std::vector<BYTE> r(size);
  const MODEL_RECORD_HEADER h{type, index, size, MODEL_RECORD_TAG};
  std::memcpy(r.data(), &h, sizeof h);
  return r;
}

}  // namespace

RenderPrinterData::RenderPrinterData() {
  // The record has to exist before the setters below, which write into its bytes by offset.
  resolution_ = Record(MDT_RESOLUTION, 0, sizeof(MD_RESOLUTION));
  SetResolution(600);
  SetTableNumbers(-1, -1, -1, -1, -1);
  SetGamma(1.0f);
}

// The two values are neighbouring WORDs, x first. This also brings the record back after
// ClearResolution, with its other fields as they were.
void RenderPrinterData::SetResolution(WORD x, WORD y) {
  MdPut<WORD>(resolution_.data() + offsetof(MD_RESOLUTION, Resolution), x);
  MdPut<WORD>(resolution_.data() + offsetof(MD_RESOLUTION, Resolution) + 2, y);
  hasResolution_ = true;
}

void RenderPrinterData::SetTableNumbers(SHORT coThresh, SHORT doThresh, SHORT coTransfer,
                                        SHORT doTransfer, SHORT edTransfer) {
  BYTE* r = resolution_.data();
  MdPut(r + offsetof(MD_RESOLUTION, DitherCOThresh), coThresh);
  MdPut(r + offsetof(MD_RESOLUTION, DitherDOThresh), doThresh);
  MdPut(r + offsetof(MD_RESOLUTION, DitherCOTransfer), coTransfer);
  MdPut(r + offsetof(MD_RESOLUTION, DitherDOTransfer), doTransfer);
  MdPut(r + offsetof(MD_RESOLUTION, ErrorDiffTransfer), edTransfer);
}

void RenderPrinterData::SetColorFormat(BYTE format) {
  resolution_[offsetof(MD_RESOLUTION, ColorFormat)] = format;
}

void RenderPrinterData::AddTable(WORD number, DWORD width, DWORD height, DWORD used,
                                 std::vector<BYTE> entries) {
  const DWORD data = static_cast<DWORD>(entries.size());
  // The entries are padded to a multiple of four while dwDataSize keeps the true count: 5 entries
  // take (5 + 3) / 4 * 4 = 8 bytes and report 5. The sizes and the used count are stored as given,
  // without a check against the entries.
  auto r = Record(MDT_BINARY_TABLE, static_cast<SHORT>(number),
                  static_cast<DWORD>(sizeof(MD_BINARY_TABLE) + (data + 3) / 4 * 4));
  MdPut(r.data() + offsetof(MD_BINARY_TABLE, SizeX), width);
  MdPut(r.data() + offsetof(MD_BINARY_TABLE, SizeY), height);
  MdPut<WORD>(r.data() + offsetof(MD_BINARY_TABLE, ByteSize), 1);
  MdPut(r.data() + offsetof(MD_BINARY_TABLE, UsedEntries), used);
  MdPut(r.data() + offsetof(MD_BINARY_TABLE, dwDataSize), data);
  std::memcpy(r.data() + sizeof(MD_BINARY_TABLE), entries.data(), data);
  tables_.push_back(std::move(r));
  Rebuild();
}

void RenderPrinterData::SetColorPrinter(bool color) {
  colorPrinter_ = color;
  Rebuild();
}

// The base record goes in front of the tables, which follow in the order they were added. A
// printer without colour gets no base record at all, not one with a zero in it.
void RenderPrinterData::Rebuild() {
  std::vector<BYTE> image;
  if (colorPrinter_) {
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
      if (f.key != "ColorPrinter") continue;
      auto base = Record(MDT_BASE_FEATURES, 0, static_cast<DWORD>(f.offset + 8));
      MdStoreNumber(base.data(), f, 1);
      image.insert(image.end(), base.begin(), base.end());
    }
  }
  for (const auto& t : tables_) image.insert(image.end(), t.begin(), t.end());
  SetModelImage(std::move(image));
}

void RenderPrinterData::SetHalftoneMethod(WORD method) { PutMain<WORD>(*this, 484, method); }
// The setting takes bits 11 to 13 of a WORD whose other bits must survive, hence the read before
// the write. With 0xFFFF stored, setting 2 gives (0xFFFF & ~0x3800) | 0x1000 = 0xD7FF. A setting
// above 7 would spill into the bits above.
void RenderPrinterData::SetPatternScaling(int setting) {
  WORD w = 0;
  std::memcpy(&w, reinterpret_cast<BYTE*>(GetMainPrivateData()) + 648, 2);
  w = static_cast<WORD>((w & ~(7u << 11)) | (static_cast<unsigned>(setting) << 11));
  PutMain<WORD>(*this, 648, w);
}
void RenderPrinterData::SetGamma(float gamma) { PutMain<FLOAT>(*this, 492, gamma); }
void RenderPrinterData::SetColorMode(WORD mode) { PutMain<WORD>(*this, 408, mode); }

// ---- brushes and pens ----

TestBrush::TestBrush(COLORREF color, UINT style, int hatch) {
  *GetLogBrush() = LOGBRUSH{style, color, static_cast<ULONG_PTR>(hatch)};
}
// GDI does not delete a brush that is still selected into a device context, so it must be
// deselected before this object goes.
TestBrush::~TestBrush() {
  if (handle_) DeleteObject(handle_);
}
// The GDI brush is made on the first call and kept, so later changes to the logical brush do not
// reach it.
HBRUSH TestBrush::GetHandle() {
  if (!handle_) {
    const LOGBRUSH* lb = GetLogBrush();
    handle_ = lb->lbStyle == BS_HATCHED ? CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor)
                                        : CreateSolidBrush(lb->lbColor);
  }
  return handle_;
}
void* TestBrush::CreatePatternDib(LONG w, LONG h, WORD bpp, WORD, UINT) {
  // A one-colour 1-bit pattern of the brush's colour: every pixel takes entry 0.
  const LONG stride = (w * bpp + 31) / 32 * 4;
  // Header, two palette entries of 4 bytes, then zeroed pixels. An 8 x 8 pattern at 1 bit has a
  // stride of 4 and takes 40 + 8 + 32 = 80 bytes. The next call reuses this buffer, so a pointer
  // returned earlier is good only until then.
  dib_.assign(sizeof(BITMAPINFOHEADER) + 8 + static_cast<size_t>(stride) * h, 0);
  BITMAPINFOHEADER hdr{};
  hdr.biSize = sizeof hdr;
  hdr.biWidth = w;
  hdr.biHeight = h;
  hdr.biPlanes = 1;
  hdr.biBitCount = bpp;
  hdr.biClrUsed = 2;
  std::memcpy(dib_.data(), &hdr, sizeof hdr);
  const COLORREF c = GetLogBrush()->lbColor;
  // RGBQUAD starts with blue while COLORREF has red in its low byte, hence the turned order.
  const RGBQUAD q{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  std::memcpy(dib_.data() + sizeof hdr, &q, 4);
  std::memcpy(dib_.data() + sizeof hdr + 4, &q, 4);
  return dib_.data();
}

TestPen::TestPen(DWORD width, COLORREF color, DWORD style) {
  SetWidthExact(width);
  SetStyle(style, 0);
  SetColor(color, nullptr);
}
TestPen::~TestPen() {
  if (handle_) DeleteObject(handle_);
}
HPEN TestPen::GetHandle() {
  if (!handle_) handle_ = CreatePen(static_cast<int>(GetStyle() & 0xF), static_cast<int>(GetWidth()), GetColor());
  return handle_;
}
// The handle is shared with GetHandle: whichever of the two is called first creates the pen, and
// both return it from then on.
HPEN TestPen::GetBlackHandle() {
  if (!handle_) {
    const LOGBRUSH lb{BS_SOLID, 0, 0};
    handle_ = ExtCreatePen(PS_GEOMETRIC | (GetStyle() & 0xF), GetWidth(), &lb, 0, nullptr);
  }
  return handle_;
}

// ---- fixture ----

RenderFixture::RenderFixture() {
  job.SetPrinterData(&data);
  job.SetRender(&render);
}
RenderFixture::~RenderFixture() = default;

void RenderFixture::Bind() {
  render.SetPrintJob(&job);
  render.ResetJob();
}

// ---- pictures ----

std::string Picture(CApiObjBitmap* bitmap, const RECT& area) {
  // In a 1-bit bitmap the value 1 prints as white; at other depths only 0 and 0xFFFFFF have signs
  // of their own. The area's right and bottom are exclusive, and each row, the last included, ends
  // in a line break.
  const int depth = bitmap->GetBitmapInfo()->bmiHeader.biBitCount;
  std::string out;
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      const int v = PixelAt(bitmap, x, y);
      if (depth == 1) {
        out += v ? '.' : '#';
      } else {
        out += v == 0 ? '#' : v == 0xFFFFFF ? '.' : 'o';
      }
    }
    out += '\n';
  }
  return out;
}

std::string Picture(CApiObjBitmap* bitmap) {
  const auto& h = bitmap->GetBitmapInfo()->bmiHeader;
  return Picture(bitmap, RECT{0, 0, h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight});
}

int CountBlack(CApiObjBitmap* bitmap) {
  int n = 0;
  for (char c : Picture(bitmap)) n += c == '#';
  return n;
}

std::unique_ptr<CObjBitmap> WhitePage(LONG width, LONG height, WORD bitsPerPixel) {
  if (bitsPerPixel == 1) return MakeMonoBitmap(width, height, 1);
  auto b = MakeBitmap(width, height, bitsPerPixel);
  // Bytes of 0xFF make every 24-bit pixel white; the fill runs over the row padding as well.
  std::memset(b->GetBits(), 0xFF, static_cast<size_t>(b->GetStride()) * height);
  return b;
}

std::unique_ptr<CApiObjPath> PolygonPath(const std::vector<POINT>& points) {
  // The DWORDs mirror a path record: flags, point count, then x and y of each point. One record is
  // both first and last, so it carries all three flags; a triangle takes 2 + 6 = 8 DWORDs, 32
  // bytes.
  std::vector<DWORD> data{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST,
                          static_cast<DWORD>(points.size())};
  for (const POINT& p : points) {
    data.push_back(static_cast<DWORD>(p.x));
    data.push_back(static_cast<DWORD>(p.y));
  }
  auto path = std::make_unique<CObjPath>();
  path->SetData(static_cast<DWORD>(data.size() * 4), 0, 0, data.data(), true);
  return path;
}

std::unique_ptr<CApiObjRegion> RectRegion(const RECT& r) {
  auto region = std::make_unique<CObjRegion>();
  region->SetRects(&r, 0, nullptr);
  return region;
}

}  // namespace rendertest
