// Image lists: pictures of one size kept as pixels with a transparency mask, drawn pixel by
// pixel (they are small), and the single drag image the list and tree views hand out.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/commctrl.h"
#include "platform/gdi.h"
#include "ui/common_internal.h"
#include "ui/ui_internal.h"

struct ImageListData {
  int cx = 16, cy = 16;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  struct Image {
    std::vector<COLORREF> pixels;    // cx * cy, rows top first, as GetPixel gives them
    std::vector<std::uint8_t> clear;  // 1 where the image is transparent
  };
  std::vector<Image> images;
};

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::set<const void*>& Live() {
  static std::set<const void*> s;
  return s;
}

ImageListData* Of(HIMAGELIST h) {
  std::lock_guard<std::mutex> lock(Lock());
  return Live().count(h) ? reinterpret_cast<ImageListData*>(h) : nullptr;
}

HIMAGELIST Adopt(std::unique_ptr<ImageListData> d) {
  std::lock_guard<std::mutex> lock(Lock());
  Live().insert(d.get());
  return reinterpret_cast<HIMAGELIST>(d.release());
}

// The 16 standard colours, for lists of 4 bits a pixel.
COLORREF Nearest16(COLORREF c) {
  static const COLORREF kColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  COLORREF best = 0;
  long bestDistance = -1;
  for (COLORREF k : kColours) {
    const long dr = static_cast<long>(GetRValue(c)) - GetRValue(k), dg = static_cast<long>(GetGValue(c)) - GetGValue(k),
               db = static_cast<long>(GetBValue(c)) - GetBValue(k);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = k, bestDistance = d;
  }
  return best;
}

// The pixels of a bitmap; false when it is not one.
bool ReadBitmap(HBITMAP bmp, int& width, int& height, std::vector<COLORREF>& pixels) {
  BITMAP bm{};
  if (!bmp || GetObjectW(bmp, sizeof bm, &bm) != static_cast<int>(sizeof bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return false;
  width = bm.bmWidth;
  height = bm.bmHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = GetPixel(dc, x, y) & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteDC(dc);
  return true;
}

int AddImages(ImageListData& d, const std::vector<COLORREF>& px, int width, int height,
              const std::vector<std::uint8_t>& clear) {
  const int count = width / d.cx;
  if (count <= 0) return -1;
  const int first = static_cast<int>(d.images.size());
  for (int k = 0; k < count; ++k) {
    ImageListData::Image img;
    img.pixels.assign(static_cast<size_t>(d.cx) * d.cy, 0);
    img.clear.assign(static_cast<size_t>(d.cx) * d.cy, 0);
    for (int y = 0; y < d.cy && y < height; ++y)
      for (int x = 0; x < d.cx; ++x) {
        const size_t from = static_cast<size_t>(y) * width + static_cast<size_t>(k * d.cx + x);
        const size_t to = static_cast<size_t>(y) * d.cx + x;
        COLORREF c = px[from];
        if ((d.flags & 0xFE) == ILC_COLOR4) c = Nearest16(c);
        img.pixels[to] = c;
        img.clear[to] = (d.flags & ILC_MASK) && !clear.empty() ? clear[from] : 0;
      }
    d.images.push_back(std::move(img));
  }
  return first;
}

COLORREF Blend(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

struct DragState {
  HIMAGELIST list = nullptr;  // a copy of the dragged image
  POINT hotspot{};
  POINT at{};
  HWND lock = nullptr;
  bool shown = false;
};
DragState& Drag() {
  static DragState d;
  return d;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto d = std::make_unique<ImageListData>();
  d->cx = cx;
  d->cy = cy;
  d->flags = flags;
  return Adopt(std::move(d));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  {
    std::lock_guard<std::mutex> lock(Lock());
    if (!Live().erase(list)) return FALSE;
  }
  delete reinterpret_cast<ImageListData*>(list);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  ImageListData* d = Of(list);
  return d ? static_cast<int>(d->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ImageListData* d = Of(list);
  if (!d || !cx || !cy) return FALSE;
  *cx = d->cx;
  *cy = d->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  ImageListData* d = Of(list);
  int w = 0, h = 0;
  std::vector<COLORREF> px;
  if (!d || !ReadBitmap(image, w, h, px)) return -1;
  std::vector<std::uint8_t> clear;
  if (mask) {
    int mw = 0, mh = 0;
    std::vector<COLORREF> m;
    if (!ReadBitmap(mask, mw, mh, m) || mw < w || mh < h) return -1;
    clear.resize(px.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) clear[static_cast<size_t>(y) * w + x] = m[static_cast<size_t>(y) * mw + x] != 0;
  }
  return AddImages(*d, px, w, h, clear);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  ImageListData* d = Of(list);
  int w = 0, h = 0;
  std::vector<COLORREF> px;
  if (!d || !ReadBitmap(image, w, h, px)) return -1;
  std::vector<std::uint8_t> clear(px.size());
  for (size_t i = 0; i < px.size(); ++i) clear[i] = px[i] == (maskColor & 0xFFFFFF);
  return AddImages(*d, px, w, h, clear);
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ImageListData* d = Of(list);
  if (!d) return FALSE;
  if (index == -1) {
    d->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
  d->images.erase(d->images.begin() + index);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  ImageListData* d = Of(list);
  if (!d) return CLR_NONE;
  const COLORREF before = d->bk;
  d->bk = color;
  return before;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  ImageListData* d = Of(list);
  return d ? d->bk : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  ImageListData* d = Of(list);
  if (!d || !dc || index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
  const auto& img = d->images[static_cast<size_t>(index)];
  const bool transparent = (style & ILD_TRANSPARENT) || d->bk == CLR_NONE;
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  for (int j = 0; j < d->cy; ++j)
    for (int i = 0; i < d->cx; ++i) {
      const size_t k = static_cast<size_t>(j) * d->cx + i;
      if (style & ILD_MASK) {
        SetPixelV(dc, x + i, y + j, img.clear[k] ? RGB(255, 255, 255) : RGB(0, 0, 0));
        continue;
      }
      if (img.clear[k]) {
        if (!transparent) SetPixelV(dc, x + i, y + j, d->bk);
        continue;
      }
      COLORREF c = img.pixels[k];
      if (style & (ILD_BLEND50 | ILD_FOCUS)) c = Blend(c, highlight);
      SetPixelV(dc, x + i, y + j, c);
    }
  return TRUE;
}

HIMAGELIST ImageList_Merge(HIMAGELIST list1, int index1, HIMAGELIST list2, int index2, int dx, int dy) {
  ImageListData* a = Of(list1);
  ImageListData* b = Of(list2);
  if (!a || !b || index1 < 0 || index1 >= static_cast<int>(a->images.size()) || index2 < 0 ||
      index2 >= static_cast<int>(b->images.size()))
    return nullptr;
  const int left = std::min(0, dx), top = std::min(0, dy);
  const int right = std::max(a->cx, dx + b->cx), bottom = std::max(a->cy, dy + b->cy);
  if (right - left > 4096 || bottom - top > 4096) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto m = std::make_unique<ImageListData>();
  m->cx = right - left;
  m->cy = bottom - top;
  m->flags = a->flags | ILC_MASK;
  ImageListData::Image img;
  img.pixels.assign(static_cast<size_t>(m->cx) * m->cy, 0);
  img.clear.assign(static_cast<size_t>(m->cx) * m->cy, 1);
  auto put = [&](const ImageListData& from, const ImageListData::Image& src, int ox, int oy) {
    for (int j = 0; j < from.cy; ++j)
      for (int i = 0; i < from.cx; ++i) {
        const size_t s = static_cast<size_t>(j) * from.cx + i;
        if (src.clear[s]) continue;
        const size_t t = static_cast<size_t>(j + oy) * m->cx + static_cast<size_t>(i + ox);
        img.pixels[t] = src.pixels[s];
        img.clear[t] = 0;
      }
  };
  put(*a, a->images[static_cast<size_t>(index1)], -left, -top);
  put(*b, b->images[static_cast<size_t>(index2)], dx - left, dy - top);
  m->images.push_back(std::move(img));
  return Adopt(std::move(m));
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
  ImageListData* d = Of(list);
  return d ? Adopt(std::make_unique<ImageListData>(*d)) : nullptr;
}

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int dxHotspot, int dyHotspot) {
  ImageListData* d = Of(list);
  if (!d || index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
  ImageList_EndDrag();
  auto copy = std::make_unique<ImageListData>();
  copy->cx = d->cx;
  copy->cy = d->cy;
  copy->flags = d->flags;
  copy->images.push_back(d->images[static_cast<size_t>(index)]);
  Drag().list = Adopt(std::move(copy));
  Drag().hotspot = POINT{dxHotspot, dyHotspot};
  return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  if (!Drag().list) return FALSE;
  Drag().lock = lock;
  Drag().at = POINT{x, y};
  Drag().shown = true;
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  if (!Drag().list) return FALSE;
  Drag().at = POINT{x, y};
  return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
  if (!Drag().list) return FALSE;
  Drag().shown = false;
  Drag().lock = nullptr;
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  if (!Drag().list) return FALSE;
  Drag().shown = show != FALSE;
  return TRUE;
}

void ImageList_EndDrag() {
  if (Drag().list) ImageList_Destroy(Drag().list);
  Drag() = DragState{};
}

HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot) {
  if (!Drag().list) return nullptr;
  if (position) *position = Drag().at;
  if (hotspot) *hotspot = Drag().hotspot;
  return Drag().list;
}

namespace qv::platform::ui {

HIMAGELIST ItemDragImage(HWND control, HIMAGELIST icons, int image, const std::u16string& text, int labelX, int width,
                         int height) {
  const int w = std::max(1, width), h = std::max(1, height);
  HDC screen = GetDC(control);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(control, screen);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  HGDIOBJ oldFont = SelectObject(mem, ControlFont(control));
  RECT all{0, 0, w, h};
  FillRect(mem, &all, GetSysColorBrush(COLOR_WINDOW));
  if (icons && image >= 0) ImageList_Draw(icons, image, mem, 0, 0, ILD_NORMAL);
  RECT t{labelX, 0, w, h};
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBmp);
  DeleteDC(mem);
  HIMAGELIST list = ImageList_Create(w, h, ILC_COLOR24 | ILC_MASK, 1, 0);
  ImageList_AddMasked(list, bmp, GetSysColor(COLOR_WINDOW));
  DeleteObject(bmp);
  return list;
}

}  // namespace qv::platform::ui
