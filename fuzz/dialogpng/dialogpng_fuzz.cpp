// A dialog's PNG picture from arbitrary resource bytes: decoded with the key colour and index,
// then drawn small into a memory context.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "ui/DialogUtil.h"
#include "ui/PngPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PngPicture picture;
  std::string error;
  if (!picture.Decode(data, size, DialogUtil::kPngKeyColour, 0, &error)) {
    if (error.empty() || picture.width != 0 || !picture.pixels.empty()) __builtin_trap();
    return 0;
  }
  if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 4) __builtin_trap();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(dc, 16, 16);
  HGDIOBJ old = SelectObject(dc, canvas);
  picture.Draw(dc, 2, 3, 9, 7);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return 0;
}
