/*
 * Decodes PNG bytes held in memory with libpng and blends the result onto a device context. Decode
 * checks the signature and chunk lengths, lets ReadRows fill raw rows, then turns them into blue,
 * green, red, alpha pixels with the key colour or key index made transparent. libpng errors travel
 * by longjmp back to ReadRows, while their text waits in Reading until Decode reports it. Draw
 * needs a successful Decode first and scales and blends in a memory bitmap, so the target changes
 * in one copy.
 */
#include "PngPicture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/gdi.h"
#include "platform/resource_formats.h"

namespace {

// libpng gets this one object both as its error pointer and as its read pointer, so it must
// outlive the png structure. The invariant at <= size keeps the subtraction in OnRead from
// wrapping.
struct Reading {
  const BYTE* data;
  size_t size;
  size_t at = 0;
  std::string message;
};

// libpng requires that an error handler does not return. The text is stored before the jump, which
// lands at the setjmp in ReadRows.
void OnError(png_structp png, png_const_charp message) {
  static_cast<Reading*>(png_get_error_ptr(png))->message = message ? message : "damaged PNG data";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reading*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when all n bytes are there.
  if (r->size - r->at < n) png_error(png, "the PNG data ends early");
  std::memcpy(out, r->data + r->at, n);
  r->at += n;
}

struct Palette {
  png_color colours[256]{};
  BYTE alpha[256];
  int count = 0;
};

// Nothing with a destructor lives between setjmp and the end (a longjmp would skip it): the
// buffers are the caller's. Paletted
// pictures keep their indices (one byte each), every other kind becomes RGBA.
bool ReadRows(png_structp png, png_infop info, std::vector<BYTE>& rows, std::vector<png_bytep>& pointers,
              png_uint_32& w, png_uint_32& h, bool& paletted, Palette& palette) {
  // Every later png_error in this function comes back here as a second return of setjmp and
  // becomes false; Decode then destroys the structures.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, png_get_io_ptr(png), OnRead);
  // Set before png_read_info so that a header with a side above 1024 fails there, ahead of the row
  // buffer's allocation.
  png_set_user_limits(png, PngPicture::kMaxSide, PngPicture::kMaxSide);
  png_read_info(png, info);
  w = png_get_image_width(png, info);
  h = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  paletted = type == PNG_COLOR_TYPE_PALETTE;
  if (paletted) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) != 0 && count > 0) {
      palette.count = count > 256 ? 256 : count;
      std::memcpy(palette.colours, colours, sizeof(png_color) * static_cast<size_t>(palette.count));
    }
    // tRNS may list fewer entries than the palette has, so all start opaque: with 3 entries for 16
    // colours, indices 3 to 15 keep alpha 255.
    std::memset(palette.alpha, 255, sizeof palette.alpha);
    png_bytep trans = nullptr;
    int transCount = 0;
    if (png_get_tRNS(png, info, &trans, &transCount, nullptr) != 0 && trans != nullptr)
      std::memcpy(palette.alpha, trans, static_cast<size_t>(transCount > 256 ? 256 : transCount));
    // Spreads 1, 2 or 4-bit indices to one byte each without changing their values, which gives
    // the w bytes a row checked below.
    if (depth < 8) png_set_packing(png);
  } else {
    // These steps bring grey and true colour to four bytes a pixel: 8-bit grey without tRNS
    // becomes RGB and then gains a constant 0xFF as alpha.
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (depth < 8) png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
      png_set_tRNS_to_alpha(png);
    else if ((type & PNG_COLOR_MASK_ALPHA) == 0)
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const size_t expected = paletted ? w : static_cast<size_t>(w) * 4;
  // Decode indexes the rows by w or w * 4 bytes, so any other layout has to stop here.
  if (rowBytes != expected) png_error(png, "unexpected PNG row layout");
  rows.assign(rowBytes * h, 0);
  pointers.assign(h, nullptr);
  for (png_uint_32 y = 0; y < h; ++y) pointers[y] = rows.data() + rowBytes * y;
  png_read_image(png, pointers.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool PngPicture::Decode(const BYTE* data, size_t size, COLORREF keyColour, int keyIndex, std::string* error) {
  width = height = 0;
  pixels.clear();
  indices.clear();
  palette.clear();
  // Failures return before the members are filled, so the picture stays in the empty state set
  // above.
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return fail("not PNG data");
  if (!qv::platform::PngChunksFit({data, size})) return fail("a chunk runs past the end of the PNG data");
  Reading reading{data, size, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, OnError, OnWarning);
  if (png == nullptr) return fail("out of memory");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail("out of memory");
  }
  png_set_read_fn(png, &reading, OnRead);
  std::vector<BYTE> rows;
  std::vector<png_bytep> pointers;
  png_uint_32 w = 0, h = 0;
  bool paletted = false;
  Palette table;
  const bool ok = ReadRows(png, info, rows, pointers, w, h, paletted, table);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return fail(reading.message.empty() ? "damaged PNG data" : reading.message);

  std::vector<BYTE> out(static_cast<size_t>(w) * h * 4);
  const BYTE keyR = GetRValue(keyColour), keyG = GetGValue(keyColour), keyB = GetBValue(keyColour);
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    BYTE r, g, b, a;
    if (paletted) {
      const BYTE index = rows[i];
      // A PLTE may hold fewer colours than the bit depth can address, so an index of 20 with 16
      // colours is refused, not drawn in a made-up colour.
      if (index >= table.count) return fail("a PNG pixel outside the palette");
      r = table.colours[index].red;
      g = table.colours[index].green;
      b = table.colours[index].blue;
      // A keyIndex of -1 equals no BYTE value and so switches this off. The key colour is not
      // applied to paletted pictures.
      a = index == keyIndex ? 0 : table.alpha[index];
    } else {
      r = rows[i * 4];
      g = rows[i * 4 + 1];
      b = rows[i * 4 + 2];
      a = rows[i * 4 + 3];
      // The match is exact: with the key 0, 128, 128 a pixel of 0, 128, 129 stays visible.
      if (r == keyR && g == keyG && b == keyB) a = 0;
    }
    out[i * 4] = b;
    out[i * 4 + 1] = g;
    out[i * 4 + 2] = r;
    out[i * 4 + 3] = a;
  }
  // Members are set only now, after the last check that can refuse the picture.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  pixels = std::move(out);
  if (paletted) {
    palette.assign(static_cast<size_t>(table.count), RGBQUAD{});
    for (int i = 0; i < table.count; ++i)
      palette[static_cast<size_t>(i)] = {table.colours[i].blue, table.colours[i].green, table.colours[i].red, 0};
    rows.resize(static_cast<size_t>(w) * h);
    indices = std::move(rows);
  }
  return true;
}

bool PngPicture::Draw(HDC hdc, int x, int y, int cx, int cy) const {
  if (hdc == nullptr || width <= 0 || height <= 0 || cx <= 0 || cy <= 0) return false;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = cx;
  // A negative height makes the rows top-down, so row ty of the bits is row ty of the screen, as
  // in pixels.
  bmi.bmiHeader.biHeight = -cy;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP work = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (work == nullptr || bits == nullptr) {
    if (work != nullptr) DeleteObject(work);
    return false;
  }
  HDC mem = CreateCompatibleDC(hdc);
  if (mem == nullptr) {
    DeleteObject(work);
    return false;
  }
  HGDIOBJ old = SelectObject(mem, work);
  // What lies under the picture, blended with it in memory and put back in one copy.
  BitBlt(mem, 0, 0, cx, cy, hdc, x, y, SRCCOPY);
  // GDI may batch the copy above; it must be finished before the bits are read directly.
  GdiFlush();
  auto* dst = static_cast<BYTE*>(bits);
  for (int ty = 0; ty < cy; ++ty) {
    // Nearest row by integer division: 3 rows drawn 6 high give 0, 0, 1, 1, 2, 2. As ty < cy, the
    // result stays below height.
    const int sy = static_cast<int>(static_cast<long long>(ty) * height / cy);
    for (int tx = 0; tx < cx; ++tx) {
      const int sx = static_cast<int>(static_cast<long long>(tx) * width / cx);
      const BYTE* s = &pixels[(static_cast<size_t>(sy) * width + sx) * 4];
      BYTE* d = dst + (static_cast<size_t>(ty) * cx + tx) * 4;
      const int a = s[3];
      // Adding 127 rounds to nearest. Alpha 0 leaves the background and 255 gives the picture
      // exactly; 200 over 100 at alpha 128 gives 38427 / 255 = 150.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>((s[c] * a + d[c] * (255 - a) + 127) / 255);
    }
  }
  BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
  // The bitmap has to leave the context before it can be deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(work);
  return true;
}
