// The side panel's page pictures drawn from whatever the stored settings hold: the DEVMODE's
// main private section as read, then the document orientation, the model's switches, the
// paper and print sizes and the poster layout. Each input draws one page view into a 160 x 220
// memory bitmap, as the panel paints it; nothing may crash, overflow or hang.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "main_private_data.h"
#include "picture/CPanelPagePicture.h"
#include "platform/gdi.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  template <typename T>
  T Take() {
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  MAIN_PRIVATE_DATA section{};
  const size_t n = size < sizeof section ? size : sizeof section;
  std::memcpy(&section, data, n);
  in.data += n;
  in.size -= n;

  PANEL_PICTURE_INPUT picture;
  picture.pPrivate = &section;
  picture.documentOrientation = in.Take<short>();
  const uint8_t switches = in.Take<uint8_t>();
  picture.feedingEdgeSupport = (switches & 1) != 0;
  picture.colorPrinter = (switches & 2) != 0;
  picture.softBookletSupport = (switches & 4) != 0;
  picture.posterMode = (switches & 8) != 0;
  for (PANEL_PICTURE_INPUT::Size* s : {&picture.paper, &picture.printSize}) {
    s->custom = (in.Take<uint8_t>() & 1) != 0;
    s->width = in.Take<double>();
    s->length = in.Take<double>();
    s->recordWidth = in.Take<uint16_t>();
    s->recordLength = in.Take<uint16_t>();
    s->unit = in.Take<uint8_t>() & 0xF;
  }
  picture.finisherClass = in.Take<uint8_t>() & 3;
  picture.posterLayout = in.Take<uint32_t>();

  HDC screen = GetDC(nullptr);
  HDC paint = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 260);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(paint, bitmap);
  {
    CPanelPagePicture pagePicture;
    pagePicture.DrawPicture(picture, paint, RECT{10, 20, 170, 240}, nullptr);
  }
  SelectObject(paint, old);
  DeleteObject(bitmap);
  DeleteDC(paint);
  return 0;
}
