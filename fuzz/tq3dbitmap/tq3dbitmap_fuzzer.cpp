// The bitmap the outside TQ3D library hands back, as the envelope prompt and the side panel
// take it: any bytes are checked and, when taken, drawn into a 200 x 200 area of a memory
// bitmap, as the prompt paints its picture; nothing may crash, read outside the bytes or hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "view3d/Tq3dLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<BYTE> bitmap(data, data + size);
  if (!IsUsableBitmap(bitmap)) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(dc, 220, 220);
  HGDIOBJ old = SelectObject(dc, target);
  const RECT area{10, 10, 210, 210};
  DrawTq3dBitmap(dc, area, bitmap);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  return 0;
}
