// One colour adjustment of a 228 x 256 picture (the preview's size) and of a 2000 x 2000 one:
// the model engine's HSL pass, the HLS adjuster's HSL pass, and MagickWand's MagickModulateImage
// (brightness, saturation and hue in percent) on the same pixels in the same run. BM_Repaint is
// what one repaint of the advanced dialog's preview costs: decoding the 24-bit sample picture,
// adjusting it and drawing it; it should stay well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <wand/MagickWand.h>  // ImageMagick 6, as Debian ships it

#include <fstream>
#include <iterator>
#include <vector>

#include "PreviewRender.h"
#include "platform/gdi.h"

namespace {

struct Picture {
  int width, height;
  std::ptrdiff_t stride;
  std::vector<BYTE> bytes;  // rows of blue, green, red, padded to 4 bytes
};

Picture MakePicture(int width, int height) {
  Picture p{width, height, (static_cast<std::ptrdiff_t>(width) * 3 + 3) / 4 * 4, {}};
  p.bytes.assign(static_cast<size_t>(p.stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* px = &p.bytes[static_cast<size_t>(y * p.stride + x * 3)];
      px[0] = static_cast<BYTE>(x * 255 / width);
      px[1] = static_cast<BYTE>(y * 255 / height);
      px[2] = static_cast<BYTE>((x + y) * 7);
    }
  return p;
}

coloradj::PreviewSettings Hsl(bool synk) {
  coloradj::PreviewSettings s;
  s.mode = 3;
  s.channel = 0;
  s.colorSynk = synk;
  s.values.masterHue = 36;
  s.values.values[6] = 2;   // lightness
  s.values.values[7] = 3;   // contrast
  s.values.values[8] = 4;   // saturation
  return s;
}

void Adjust(benchmark::State& state, bool synk) {
  const Picture source = MakePicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Picture work = source;
  const coloradj::PreviewSettings s = Hsl(synk);
  for (auto _ : state) {
    work.bytes = source.bytes;
    coloradj::AdjustTriplets(s, TripletRun{work.bytes.data(), work.width, 3, work.height, work.stride});
    benchmark::DoNotOptimize(work.bytes.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * source.width * source.height);
}

void BM_EngineHsl(benchmark::State& state) { Adjust(state, true); }
void BM_HlsAdjuster(benchmark::State& state) { Adjust(state, false); }

void BM_MagickModulate(benchmark::State& state) {
  const Picture source = MakePicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<BYTE> packed;  // MagickWand takes rows without padding
  for (int y = 0; y < source.height; ++y) {
    const BYTE* row = &source.bytes[static_cast<size_t>(y * source.stride)];
    packed.insert(packed.end(), row, row + source.width * 3);
  }
  MagickWandGenesis();
  MagickWand* original = NewMagickWand();
  MagickConstituteImage(original, static_cast<size_t>(source.width), static_cast<size_t>(source.height), "BGR",
                        CharPixel, packed.data());
  for (auto _ : state) {
    MagickWand* wand = CloneMagickWand(original);
    MagickModulateImage(wand, 120.0, 140.0, 110.0);
    benchmark::DoNotOptimize(wand);
    DestroyMagickWand(wand);
  }
  DestroyMagickWand(original);
  MagickWandTerminus();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * source.width * source.height);
}

void BM_Repaint(benchmark::State& state) {
  std::ifstream in(QV_PREVIEW_PICTURE, std::ios::binary);
  const std::vector<BYTE> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (png.empty()) {
    state.SkipWithError("the sample picture is missing");
    return;
  }
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, 240, 280);
  HGDIOBJ oldTarget = SelectObject(screen, target);
  const coloradj::PreviewSettings s = Hsl(true);
  for (auto _ : state) {
    HDC memory = CreateCompatibleDC(screen);
    const coloradj::PreviewBitmap picture = coloradj::DecodePreviewBitmap(png.data(), png.size(), memory);
    HGDIOBJ old = SelectObject(memory, picture.bitmap);
    coloradj::AdjustPreviewBitmap(memory, picture, s);
    BitBlt(screen, 6, 12, picture.width, picture.height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(picture.bitmap);
    DeleteDC(memory);
  }
  SelectObject(screen, oldTarget);
  DeleteObject(target);
  DeleteDC(screen);
}

}  // namespace

BENCHMARK(BM_EngineHsl)->Args({228, 256})->Args({2000, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HlsAdjuster)->Args({228, 256})->Args({2000, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickModulate)->Args({228, 256})->Args({2000, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);
