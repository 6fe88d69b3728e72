// The render toolbox's hot paths against their peers, on the page and image sizes the driver
// handles: a 2400 x 3000 RGB image (JPEG), an A4 page at 600 dpi as one-bit rows (PackBits)
// and as grey (dithering). libjpeg-turbo gets the encoder's own quantisation and Huffman tables
// (read back from our stream's header), 4:4:4, the integer DCT and no entropy optimisation;
// its scalar form runs in a child process with JSIMD_FORCENONE=1, as the variable only takes
// effect once per process.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

#include "DctEncoder.h"
#include "HalfTone.h"
#include "RasterCompression.h"
#include "ScaleDither.h"
#include "objects/ObjBitmap.h"
#include "peers.h"

// POSIX leaves this declaration to the program; Run copies the list for its children.
extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kJpegW = 2400, kJpegH = 3000;
constexpr int kPageW = 4960, kPageH = 7016;  // A4 at 600 dpi
// 4960 is a multiple of 8, so a row is exactly 620 bytes with no padding bits.
constexpr size_t kPageRow = kPageW / 8;

// The caller holds the state, so a fixed seed yields the same picture in every run and in the
// scalar child. The product wraps modulo 2^32 by design. The low eight bits are dropped because
// they repeat with short periods in such a generator, which leaves a 24-bit result.
uint32_t Lcg(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

// A photograph-like picture: smooth shading, soft detail, hard-edged areas and sensor noise;
// with `grain`, strong noise and fine texture too, so that most coefficients are non-zero and
// the entropy coder does most of the work.
Bytes MakePhoto(int grain) {
  Bytes s(static_cast<size_t>(kJpegW) * kJpegH * 3);
  uint32_t seed = 5;
  for (int y = 0; y < kJpegH; ++y) {
    for (int x = 0; x < kJpegW; ++x) {
      const double r = std::hypot(x - 1200.0, y - 1100.0);
      // The picture is cut into tiles of 300 x 250 pixels, and a tile is hard-edged when its
      // column and row add up to a multiple of 4. At x = 300, y = 750 the sum is 1 + 3 = 4, so
      // that tile is one of them.
      const bool block = ((x / 300) + (y / 250)) % 4 == 0;
      for (int c = 0; c < 3; ++c) {
        double v = 120 + 70 * std::sin(r / (40.0 + 9 * c)) * std::cos((x + 50 * c) / 130.0) + y / 40.0 - 20;
        if (block) v = 40 + 60 * c + 30 * std::sin(x / 7.0);
        // The remainder 0 to 6 becomes noise from -3 to 3. The cast to int comes before the
        // subtraction, which would otherwise wrap in unsigned arithmetic.
        v += static_cast<int>(Lcg(seed) % 7) - 3;
        // With grain 24 the remainder is taken by 49, giving -24 to 24. This also draws a second
        // number per sample, so the two photos differ in their base noise as well.
        if (grain) v += static_cast<int>(Lcg(seed) % (2 * grain + 1)) - grain + 25 * std::sin(x * 1.7 + y * 0.9);
        // Converting a double outside the range of uint8_t is undefined, so the value is clamped
        // first.
        s[(static_cast<size_t>(y) * kJpegW + x) * 3 + c] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
      }
    }
  }
  return s;
}

// Built on first use and then kept, so the benchmarks that share it encode identical pixels and
// pay for making it once.
const Bytes& Photo() {
  static const Bytes photo = MakePhoto(0);
  return photo;
}

const Bytes& GrainyPhoto() {
  static const Bytes photo = MakePhoto(24);
  return photo;
}

// ---- JPEG ----

void JpegRender(benchmark::State& st, const Bytes& photo) {
  // Twice the raw size plus room for headers, as noisy pixels can come out larger than they went
  // in. The libjpeg runs use the same size.
  Bytes out(photo.size() * 2 + 1280);
  qv::render::CDctEncoder e;
  LONG n = 0;
  for (auto _ : st) {
    // Init is inside the loop, so the setup for each image is timed, as it is for libjpeg, which
    // builds its compressor in each call.
    e.Init(kJpegW, kJpegH, 3, nullptr, nullptr, nullptr, 0.2f, 1);
    n = e.Encode(photo.data(), static_cast<LONG>(photo.size()), out.data(), static_cast<LONG>(out.size()), nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  st.counters["bytes"] = static_cast<double>(n);
  // The rate is the total pixel count divided by the measured time. An image is 7.2 Mpixel, so 10
  // iterations in 0.5 s report 144 Mpixel/s.
  st.counters["Mpixel/s"] = benchmark::Counter(double(kJpegW) * kJpegH * st.iterations() / 1e6, benchmark::Counter::kIsRate);
}

// The tables of our stream, as libjpeg takes them: quantisation in natural order, Huffman
// counts and symbols.
const peers::JpegTables& OurTables() {
  static const peers::JpegTables t = [] {
    static constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                        12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                        35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                        58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    peers::JpegTables t{};
    qv::render::CDctEncoder e;
    // Only the headers are read, so one flat 8 x 8 block is enough. Keep the trailing arguments
    // equal to those in JpegRender, or the two encoders may be compared with different tables.
    e.Init(8, 8, 3, nullptr, nullptr, nullptr, 0.2f, 1);
    Bytes pixels(192, 128), out(4096);
    const LONG n = e.Encode(pixels.data(), 192, out.data(), 4096, nullptr);
    // The walk starts after the two-byte start marker. A segment is FF, a marker byte and a
    // big-endian length that counts its own two bytes but not the marker, hence the step of 2 +
    // len. A length of 67 means 65 payload bytes, with the next segment 69 bytes on.
    for (LONG i = 2; i + 4 < n;) {
      const int marker = out[i + 1];
      const int len = (out[i + 2] << 8) | out[i + 3];
      const uint8_t* p = out.data() + i + 4;
      if (marker == 0xDB) {
        // A table takes 65 bytes, one for precision and number and 64 for 8-bit values, and a
        // segment may hold several. A length of 132 leaves 130 bytes, so k takes the values 0 and
        // 65.
        for (int k = 0; k < len - 2; k += 65) {
          // The stream stores the values in zigzag order while libjpeg wants natural order: the
          // third value, z = 2, goes to index 8, the start of the second row.
          for (int z = 0; z < 64; ++z) t.quant[p[k] & 1][kZigzag[z]] = p[k + 1 + z];
        }
      } else if (marker == 0xC4) {
        for (int k = 0; k < len - 2;) {
          // The high nibble is the class, 0 for DC and 1 for AC, and the low bit picks one of the
          // two tables.
          const int cls = p[k] >> 4, id = p[k] & 1;
          int count = 0;
          // The sixteen counts say how many codes have each length from 1 to 16, so their sum is
          // the number of symbols that follow. Index 0 is unused and stays zero.
          for (int l = 1; l <= 16; ++l) count += (t.bits[cls][id][l] = p[k + l]);
          std::memcpy(t.values[cls][id], p + k + 17, static_cast<size_t>(count));
          // One class byte, sixteen counts and the symbols: a table with 12 symbols takes 29
          // bytes.
          k += 17 + count;
        }
      } else if (marker == 0xDA) {
        // Entropy-coded data follows the scan header and has no segment lengths, so the walk must
        // end here.
        break;
      }
      i += 2 + len;
    }
    return t;
  }();
  return t;
}

void BM_Jpeg_Render(benchmark::State& st) { JpegRender(st, Photo()); }
void BM_Jpeg_Render_Grainy(benchmark::State& st) { JpegRender(st, GrainyPhoto()); }

void JpegLibjpegTurboSimd(benchmark::State& st, const Bytes& photo) {
  Bytes out(photo.size() * 2 + 1280);
  size_t n = 0;
  for (auto _ : st) n = peers::LibjpegEncode(photo.data(), kJpegW, kJpegH, OurTables(), out.data(), out.size());
  st.counters["bytes"] = static_cast<double>(n);
  st.counters["Mpixel/s"] = benchmark::Counter(double(kJpegW) * kJpegH * st.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_Jpeg_LibjpegTurboSimd(benchmark::State& st) { JpegLibjpegTurboSimd(st, Photo()); }
void BM_Jpeg_LibjpegTurboSimd_Grainy(benchmark::State& st) { JpegLibjpegTurboSimd(st, GrainyPhoto()); }

// The child of the scalar run: the best of several encodes, in seconds, on stdout.
int ScalarJpegChild(int runs) {
  // The photo is made before the clock starts. The tables are built inside the first timed run,
  // and taking the minimum keeps that one-off cost out once a later run is faster.
  const Bytes& photo = Photo();
  Bytes out(photo.size() * 2 + 1280);
  double best = 1e9;
  size_t n = 0;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    n = peers::LibjpegEncode(photo.data(), kJpegW, kJpegH, OurTables(), out.data(), out.size());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  // BM_Jpeg_LibjpegTurboScalar parses this line with fscanf, so the order and types of the two
  // fields must match there.
  std::printf("%.9f %zu\n", best, n);
  return 0;
}

// Runs argv with extra environment entries; stdout to outFile (or /dev/null); exit status.
int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
        const std::string& outFile = "/dev/null") {
  // These arrays hold pointers into the caller's strings, which stay alive until the child has
  // been started. Both must end in a null pointer.
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The extra entries go ahead of the inherited ones, so a lookup that stops at the first match
  // finds the new value even if the variable is already set.
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 alone is redirected; the child's error messages still reach the terminal. O_TRUNC
  // clears the output of an earlier run.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // A name without a slash is searched for in PATH, which is how pamditherbw is found. The error
  // comes back as the return value, not through errno.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and gives -1, the same as one that could not be
  // started, so callers need only compare with 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TempPath(const char* name) {
  // /dev/shm is held in memory, which keeps disk speed out of the timings; /tmp is the fallback.
  // The process id in the name keeps concurrent runs apart.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(base) + "/qv-render-bench-" + std::to_string(getpid()) + "-" + name;
}

void BM_Jpeg_LibjpegTurboScalar(benchmark::State& st) {
  const std::string out = TempPath("scalar.txt");
  for (auto _ : st) {
    // /proc/self/exe starts this same program again, and main sends the flag to ScalarJpegChild.
    // The child makes 3 encodes and reports the fastest.
    if (Run({"/proc/self/exe", "--scalar-jpeg-child", "3"}, {"JSIMD_FORCENONE=1"}, out) != 0) {
      st.SkipWithError("the scalar child failed");
      break;
    }
    double seconds = 0;
    size_t bytes = 0;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
      if (std::fscanf(f, "%lf %zu", &seconds, &bytes) != 2) seconds = 0;
      std::fclose(f);
    }
    // The time is the one the child measured, so starting the process and making its photo do not
    // count. It takes effect because the benchmark is registered with UseManualTime.
    st.SetIterationTime(seconds);
    st.counters["bytes"] = static_cast<double>(bytes);
  }
  std::remove(out.c_str());
  st.counters["Mpixel/s"] = benchmark::Counter(double(kJpegW) * kJpegH * st.iterations() / 1e6, benchmark::Counter::kIsRate);
}

// ---- PackBits rows of a page ----

// A page of one-bit rows: margins, lines of text-like strokes, a dithered picture, rules.
const Bytes& PageRows() {
  static const Bytes page = [] {
    Bytes p(kPageRow * kPageH, 0);
    uint32_t seed = 9;
    for (int y = 300; y < kPageH - 300; ++y) {
      uint8_t* row = p.data() + static_cast<size_t>(y) * kPageRow;
      // Text repeats every 100 rows: 0 to 59 carry strokes, 80 is a rule and the rest stay blank.
      // Row 1380 gives 1080 % 100 = 80, so it is a rule.
      const int line = (y - 300) % 100;
      // The picture is tested first and so replaces the text on rows 2501 to 4499. The masks keep
      // alternate bits, with a shifted pattern on every third row.
      if (y > 2500 && y < 4500) {
        for (size_t i = 40; i < kPageRow - 40; ++i) row[i] = static_cast<uint8_t>(Lcg(seed) & (y % 3 ? 0xAA : 0x55));
      } else if (line < 60) {
        for (size_t i = 40; i < kPageRow - 40;) {
          // A word is 4 to 23 bytes long and the gap after it 2 to 5. The inner loop also checks
          // the right margin, so a long word is cut there.
          const size_t word = 4 + Lcg(seed) % 20;
          // Setting the outer two bits keeps each byte of a word from being zero, so the blank
          // runs come from the gaps and margins.
          for (size_t k = 0; k < word && i < kPageRow - 40; ++k, ++i) row[i] = static_cast<uint8_t>(Lcg(seed) | 0x81);
          i += 2 + Lcg(seed) % 4;
        }
      } else if (line == 80) {
        // 40 bytes are left free on each side, so the rule is 540 bytes of ones, a long run for
        // the encoders.
        std::memset(row + 40, 0xFF, kPageRow - 80);
      }
    }
    return p;
  }();
  return page;
}

void PageCounters(benchmark::State& st) {
  st.counters["rows/s"] = benchmark::Counter(double(kPageH) * st.iterations(), benchmark::Counter::kIsRate);
}

void BM_PackBits_Render(benchmark::State& st) {
  const Bytes& page = PageRows();
  // The buffer holds the worst case for one row and is overwritten by the next; just the sum of
  // the lengths is kept.
  Bytes out(static_cast<size_t>(qv::render::PackBitsBound(kPageRow)));
  size_t total = 0;
  for (auto _ : st) {
    total = 0;
    for (int y = 0; y < kPageH; ++y) {
      total += static_cast<size_t>(qv::render::EncodePackBits(page.data() + y * kPageRow, kPageRow, out.data()));
      benchmark::DoNotOptimize(out.data());
    }
  }
  st.counters["bytes"] = static_cast<double>(total);
  PageCounters(st);
}

void BM_PackBits_Libtiff(benchmark::State& st) {
  const Bytes& page = PageRows();
  uint64_t total = 0;
  // This total includes the TIFF header and directory, so it is not purely the packed rows that
  // BM_PackBits_Render counts.
  for (auto _ : st) total = peers::LibtiffPackBitsPage(page.data(), kPageW, kPageH);
  st.counters["bytes"] = static_cast<double>(total);
  PageCounters(st);
}

void BM_RunLength_Render(benchmark::State& st) {
  const Bytes& page = PageRows();
  Bytes out(static_cast<size_t>(qv::render::RunLengthBound(kPageRow)));
  for (auto _ : st) {
    for (int y = 0; y < kPageH; ++y) {
      qv::render::EncodeRunLength(page.data() + y * kPageRow, kPageRow, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  PageCounters(st);
}

void BM_DeltaRow_Render(benchmark::State& st) {
  const Bytes& page = PageRows();
  Bytes out(qv::render::DeltaRowBound(kPageRow));
  const Bytes blank(kPageRow, 0);
  for (auto _ : st) {
    for (int y = 0; y < kPageH; ++y) {
      // Each row is encoded against the one above it. The first has no predecessor and is compared
      // with a blank row, which avoids reading before the page.
      const uint8_t* seed = y ? page.data() + (y - 1) * kPageRow : blank.data();
      qv::render::EncodeDeltaRow(page.data() + y * kPageRow, seed, kPageRow, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  PageCounters(st);
}

// ---- dithering of a grey page ----

// A grey page: a photo-like picture in the middle, shaded panels, text-like strokes.
const Bytes& GreyPage() {
  static const Bytes page = [] {
    Bytes p(static_cast<size_t>(kPageW) * kPageH, 255);
    uint32_t seed = 3;
    for (int y = 0; y < kPageH; ++y) {
      for (int x = 0; x < kPageW; ++x) {
        uint8_t& v = p[static_cast<size_t>(y) * kPageW + x];
        if (y > 2000 && y < 5000 && x > 400 && x < 4560) {
          const double r = std::hypot(x - 2480.0, y - 3500.0);
          // The wave spans 28 to 228 and the noise adds -4 to 4, so the values stay within 24 to
          // 232.
          v = static_cast<uint8_t>(std::clamp(128 + 100 * std::sin(r / 60.0) * std::cos(x / 300.0) + (Lcg(seed) % 9) - 4.0, 0.0, 255.0));
        } else if (y > 600 && y < 1800) {
          // A ramp from left to right: x = 2480 gives 127 and the last column gives 254. The
          // product is taken before the division, since x / kPageW would be 0 throughout.
          v = static_cast<uint8_t>(x * 255 / kPageW);
        } else if ((y / 50) % 3 == 0 && (x / 30) % 5 != 4) {
          // Three of the four possible draws give black, so the strokes are speckled rather than
          // solid.
          v = (Lcg(seed) & 3) ? 0 : 255;
        }
      }
    }
    return p;
  }();
  return page;
}

std::unique_ptr<CObjBitmap> GreyBitmap() {
  auto b = std::make_unique<CObjBitmap>();
  b->SetFormat(kPageW, kPageH, 8, 1);
  // An identity grey palette makes a pixel's index its brightness, so the page bytes can be copied
  // in as they are.
  for (int i = 0; i < 256; ++i) b->GetColorTable()[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  b->GetHandle();
  const Bytes& page = GreyPage();
  const size_t stride = static_cast<size_t>(b->GetStride());
  for (int y = 0; y < kPageH; ++y) {
    // The bitmap is stored bottom-up: page row 0 goes to storage row 7015. The target offset uses
    // the bitmap's stride, which may be wider than the 4960 bytes copied.
    std::memcpy(static_cast<BYTE*>(b->GetBits()) + (kPageH - 1 - y) * stride, page.data() + static_cast<size_t>(y) * kPageW, kPageW);
  }
  return b;
}

void HalfTonePage(benchmark::State& st, int method, bool fast) {
  auto source = GreyBitmap();
  auto target = std::make_unique<CObjBitmap>();
  target->SetFormat(kPageW, kPageH, 1, 1);
  // Index 0 is black and 1 is white, so a set bit in the result is paper, the reverse of the
  // PackBits page.
  target->GetColorTable()[0] = RGBQUAD{0, 0, 0, 0};
  target->GetColorTable()[1] = RGBQUAD{255, 255, 255, 0};
  target->GetHandle();
  CHalfTone ht(std::make_unique<CObjBitmap>());
  BYTE pattern[256];
  // The 16 x 16 thresholds are stored row by row. The same pattern is set for every method, so the
  // runs differ in method and fast path only.
  for (int y = 0; y < 16; ++y) for (int x = 0; x < 16; ++x) pattern[y * 16 + x] = qv::render::ScreenThreshold(false, x, y);
  ht.SetDitherPattern(pattern, 16, 16);
  ht.SetMethod(method);
  ht.SetFastPathEnabled(fast);
  HDC dc = CreateCompatibleDC(nullptr);
  for (auto _ : st) {
    // Source and target rectangles are both the full page, so no scaling is mixed into the
    // dithering time. Bitmaps, pattern and device context are set up once, outside the loop.
    ht.HalfToneBlt(target.get(), source.get(), nullptr, dc, 0, 0, kPageW, kPageH, 0, 0, kPageW, kPageH, 0, 0, SRCCOPY, SRCCOPY);
  }
  DeleteDC(dc);
  st.counters["Mpixel/s"] = benchmark::Counter(double(kPageW) * kPageH * st.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_Dither_Render_Diffusion(benchmark::State& st) { HalfTonePage(st, CHalfTone::kErrorDiffusion, true); }
void BM_Dither_Render_Ordered(benchmark::State& st) { HalfTonePage(st, CHalfTone::kClusterDither, true); }
// The same method as BM_Dither_Render_Ordered with the fast path off; the gap between the two is
// what that path gains.
void BM_Dither_Render_OrderedPerPixel(benchmark::State& st) { HalfTonePage(st, CHalfTone::kClusterDither, false); }

void BM_Dither_Render_Scaled(benchmark::State& st) {
  auto source = GreyBitmap();
  // Rows of a one-bit bitmap are padded to 32 bits: (4960 + 31) / 32 is 155 words, or 620 bytes.
  const LONG dstStride = (kPageW + 31) / 32 * 4;
  Bytes out(static_cast<size_t>(dstStride) * kPageH);
  for (auto _ : st) {
    // Both size pairs are those of the page, so the scaling code is driven at a ratio of 1 to 1
    // and compares directly with the other dither runs.
    qv::render::ScaleAndDitherImage({600, 0, 0}, static_cast<const BYTE*>(source->GetBits()), out.data(), 0, 0, 0, 0,
                                    kPageW, kPageH, kPageW, kPageH, source->GetStride(), dstStride,
                                    source->GetColorTable(), 8, 2, 0, kPageH, kPageH, BI_RGB, false);
    benchmark::DoNotOptimize(out.data());
  }
  st.counters["Mpixel/s"] = benchmark::Counter(double(kPageW) * kPageH * st.iterations() / 1e6, benchmark::Counter::kIsRate);
}

// Whole programs on a PGM file in memory-backed storage, output to /dev/null: netpbm's
// pamditherbw, and rendertool doing the same job.
const std::string& GreyPagePgm() {
  static const std::string path = [] {
    const std::string p = TempPath("page.pgm");
    FILE* f = std::fopen(p.c_str(), "wb");
    // The binary PGM header gives width, height and the largest value; one byte per pixel follows,
    // top row first, which is how GreyPage is laid out.
    std::fprintf(f, "P5\n%d %d\n255\n", kPageW, kPageH);
    std::fwrite(GreyPage().data(), 1, GreyPage().size(), f);
    std::fclose(f);
    std::atexit([] { std::remove(GreyPagePgm().c_str()); });
    return p;
  }();
  return path;
}

void Program(benchmark::State& st, std::vector<std::string> argv) {
  // The arguments are fixed at registration, before the page file exists, so the word PAGE holds
  // its place. argv is a private copy, and the file is written here, ahead of the timed loop.
  for (auto& a : argv) if (a == "PAGE") a = GreyPagePgm();
  for (auto _ : st) {
    // A pass covers the whole process, including its start and reading the page.
    if (Run(argv) != 0) {
      st.SkipWithError("the program failed or is not installed");
      break;
    }
  }
  st.counters["Mpixel/s"] = benchmark::Counter(double(kPageW) * kPageH * st.iterations() / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Jpeg_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_LibjpegTurboSimd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Render_Grainy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_LibjpegTurboSimd_Grainy)->Unit(benchmark::kMillisecond);
// Three iterations of a child that encodes three times make nine encodes; the count is fixed
// because the manual time leaves out most of what a pass really takes.
BENCHMARK(BM_Jpeg_LibjpegTurboScalar)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PackBits_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackBits_Libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLength_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltaRow_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dither_Render_Diffusion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dither_Render_Ordered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dither_Render_OrderedPerPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dither_Render_Scaled)->Unit(benchmark::kMillisecond);
// The work happens in a child, whose CPU time is not charged to this process, so the wall clock
// has to be used for the timing and the rate.
BENCHMARK_CAPTURE(Program, pamditherbw_fs, std::vector<std::string>{"pamditherbw", "-fs", "PAGE"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Program, rendertool_diffusion,
                  std::vector<std::string>{QV_RENDERTOOL, "dither", "PAGE", "/dev/null", "--method", "diffusion"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Program, pamditherbw_cluster4, std::vector<std::string>{"pamditherbw", "-cluster4", "PAGE"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Program, pamditherbw_dither8, std::vector<std::string>{"pamditherbw", "-dither8", "PAGE"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Program, rendertool_cluster,
                  std::vector<std::string>{QV_RENDERTOOL, "dither", "PAGE", "/dev/null", "--method", "cluster"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// Thresholding does little work per pixel, so this run shows roughly what starting the program and
// moving the page cost the other pamditherbw runs.
BENCHMARK_CAPTURE(Program, pamditherbw_threshold_io_only, std::vector<std::string>{"pamditherbw", "-threshold", "PAGE"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // The child mode has to be handled before the benchmark library starts. Otherwise the child
  // would run the benchmarks itself and start further children.
  if (argc == 3 && std::strcmp(argv[1], "--scalar-jpeg-child") == 0) return ScalarJpegChild(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
