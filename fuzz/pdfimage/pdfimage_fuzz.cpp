// Input: a BITMAPINFOHEADER, IMAGE_PARAMS, then palette and bits; the first 32 bytes also
// serve as a stored password field.
#include <cstring>
#include <vector>

#include "CImage.h"
#include "PdfSettings.h"
#include "testing/stubs.h"

namespace {
// Accepts and drops whatever is written, so output never fails for want of a printer.
class NullJob : public qv::testing::PrintJobStubs {
 public:
  BOOL WritePrinterData(const void*, DWORD) override { return TRUE; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The password reader is given a pointer and no length, so shorter inputs skip it.
  if (size >= 32) {
    std::string password;
    PdfSettings::ReadPassword(reinterpret_cast<const CHAR*>(data), password);
  }
  if (size < sizeof(BITMAPINFOHEADER) + sizeof(IMAGE_PARAMS)) return 0;
  BITMAPINFOHEADER header;
  IMAGE_PARAMS params;
  // Copied rather than cast, as the input needn't be aligned for these structures.
  std::memcpy(&header, data, sizeof header);
  std::memcpy(&params, data + sizeof header, sizeof params);
  // Keep the fuzzer on the converter rather than on huge allocations.
  if (header.biWidth > 4096 || header.biHeight > 4096 || header.biHeight < -4096) return 0;
  const uint8_t* rest = data + sizeof header + sizeof params;
  std::size_t restSize = size - sizeof header - sizeof params;
  std::vector<RGBQUAD> palette(256);
  // This byte chooses the palette and is also the first byte of the bits, since SetImage gets rest
  // from its start.
  const bool withPalette = restSize > 0 && (rest[0] & 1);
  if (restSize > 0) {
    // At most 1024 bytes are copied; entries the input doesn't reach stay zero.
    const std::size_t n = std::min<std::size_t>(restSize - 1, palette.size() * sizeof(RGBQUAD));
    std::memcpy(palette.data(), rest + 1, n);
  }
  NullJob job;
  CPdfWriter writer(nullptr, &job);
  CImage image(&writer, 5);
  image.SetImageParams(params);
  // A zero result skips the object and colour table writes, but the flush below still runs.
  if (image.SetImage(&header, rest, restSize, withPalette ? palette.data() : nullptr) != 0) {
    if (image.NeedsColorTable()) image.CreateColorTable(6);
    image.WriteObjectInfo();
    image.WriteColorTable();
  }
  writer.FlushBuffer();
  return 0;
}
