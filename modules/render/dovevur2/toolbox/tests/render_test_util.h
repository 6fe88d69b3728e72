// Helpers of the toolbox tests: a deterministic random source, real DIB-section bitmaps, a
// print job that hands them out, and running the independent outside tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "objects/ObjBitmap.h"
#include "objects/ObjPath.h"
#include "platform/gdi.h"
#include "testing/fake_print_job.h"

namespace rendertest {

class Random {
 public:
  explicit Random(uint32_t seed) : s_(seed) {}
  uint32_t Next() {
    s_ = s_ * 1664525u + 1013904223u;
    return s_ >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  uint8_t Byte() { return static_cast<uint8_t>(Next()); }

 private:
  uint32_t s_;
};

// A bottom-up DIB section of the given depth; palette: grey ramp for 8 bits and fewer.
std::unique_ptr<CObjBitmap> MakeBitmap(LONG width, LONG height, WORD bitsPerPixel);
// A 1-bit bitmap with black at entry 0 and white at entry 1, every pixel set to value.
std::unique_ptr<CObjBitmap> MakeMonoBitmap(LONG width, LONG height, int value);
// Memory row of image row y.
BYTE* ImageRow(CApiObjBitmap* bitmap, LONG y);
int PixelAt(CApiObjBitmap* bitmap, LONG x, LONG y);  // raw pixel value at image coordinates

// A job whose bitmaps and paths are the shared core's real objects.
class GdiPrintJob : public qv::testing::FakePrintJob {
 public:
  CApiObjBitmap* NewBitmap(bool keep) override;
  CApiObjPath* NewPath(bool keep) override;

 private:
  std::vector<std::unique_ptr<CApiObjBitmap>> bitmaps_;
  std::vector<std::unique_ptr<CApiObjPath>> paths_;
};

// The directory on PATH holding name, or empty.
std::string FindTool(const std::string& name);
// Runs argv (no shell) with stdout to outFile when given; the exit status, -1 when it could
// not run.
int RunTool(const std::vector<std::string>& argv, const std::string& outFile = {});
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& data);
// A fresh directory under the test temporary directory.
std::filesystem::path TempDir(const std::string& name);

// A binary PNM (P5 or P6) read back: width, height, channels, samples.
struct Pnm {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> samples;
};
bool ParsePnm(const std::vector<uint8_t>& data, Pnm& out);
std::vector<uint8_t> MakePnm(int width, int height, int channels, const std::vector<uint8_t>& samples);

// Peak signal-to-noise ratio in dB of two sample arrays of the same size.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace rendertest
