/*
 * Runs the input through the JPEG frame and stream checks, then draws it as a bitmap's bits in a
 * stretched copy on a PCL XL page.
 */
#include <cstddef>
#include <cstdint>

#include "JpegFrame.h"
#include "pclxl_test_support.h"
#include "testing/fake_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DWORD n = static_cast<DWORD>(size);
  JpegFrameInfo frame;
  (void)GetBitsPerComponent(data, n, &frame);
  (void)CheckJpegStream(data, TrimAfterEndOfImage(data, n), nullptr);
  xltest::Page page(true);
  page.Begin();
  qv::testing::FakeObjBitmap jpeg;
  jpeg.SetFormat(16, 16, 24, 1);
  // Replaces the bits after SetFormat, so their length is the input's; biSizeImage carries the
  // same length.
  jpeg.bits().assign(data, data + size);
  jpeg.GetBitmapInfo()->bmiHeader.biCompression = 4;
  jpeg.GetBitmapInfo()->bmiHeader.biSizeImage = n;
  DRAW_STRETCHBLT rec{};
  rec.pSource = &jpeg;
  rec.cxSrc = 16, rec.cySrc = 16, rec.xDst = 5, rec.yDst = 5, rec.cxDst = 40, rec.cyDst = 30, rec.dwRop = 0xCC0020;
  if (size > 0) page.xl.EmitStretchBlt(1, &rec);
  return 0;
}
