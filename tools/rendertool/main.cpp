// rendertool: the render module's image algorithms on PNM files: the JPEG encoder, the
// halftoner and scaled dither, and the three PCL raster compressions.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Cli.h"
#include "DctEncoder.h"
#include "HalfTone.h"
#include "ImageFile.h"
#include "RasterCompression.h"
#include "ScaleDither.h"
#include "objects/ObjBitmap.h"
#include "platform/temp_file.h"
#include "platform/text.h"

namespace {

constexpr const char* kHelp =
    "usage: rendertool COMMAND ARGS\n"
    "\n"
    "Commands:\n"
    "  jpeg IN.ppm OUT.jpg [--quality FACTOR]\n"
    "      Encode a binary PPM (P6, RGB, colour transform on) or PGM (P5, grey) with the\n"
    "      render module's baseline JPEG encoder. FACTOR scales the built-in quantisation\n"
    "      tables (default 0.2, as the output modules use; each step is held within 1 to 255).\n"
    "  dither IN.pgm OUT.pbm --method METHOD [--dpi N]\n"
    "      Halftone a binary PGM (P5) to a PBM (P4) of the same size. METHOD is one of\n"
    "        cluster    ordered dither with the 16 x 16 clustered screen\n"
    "        dispersed  ordered dither with a 16 x 16 dispersed (Bayer) pattern\n"
    "        diffusion  error diffusion\n"
    "      (these three through the halftoner, as for a one-bit page), or\n"
    "        scaled     the output modules' scaled dither: the 16 x 16 screen, the 24 x 16\n"
    "                   one with --dpi 1200\n"
    "      N is the page's resolution, 1 to 2400 dots per inch (default 600).\n"
    "  compress --mode 1|2|3 IN.pbm OUT\n"
    "      Compress the rows of a binary PBM (P4) with PCL raster compression method 1\n"
    "      (run-length), 2 (TIFF PackBits) or 3 (delta row, seeded with a blank row) and\n"
    "      write them as PCL raster data: ESC*b<mode>M, then ESC*b<n>W and the n bytes of\n"
    "      each row.\n"
    "  --help, --version\n"
    "      Show this text, or the version.\n"
    "\n"
    "Output files are replaced only after a complete write; devices and pipes are written\n"
    "directly.\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

const qv::cli::Tool kTool{"rendertool", kHelp, nullptr};

int Usage(const std::string& what = "wrong arguments") { return qv::cli::Usage(kTool, what); }

int Fail(const std::string& message) {
  std::fprintf(stderr, "rendertool: %s\n", qv::EscapeControls(message).c_str());
  return 1;
}

// Staged beside the target and renamed over it, so that a failed write leaves no partial
// file; a device or pipe (/dev/stdout, /dev/null) is written as it is, never replaced. False
// after the error message.
bool WriteAll(const std::string& path, const std::vector<BYTE>& data) {
  qv::platform::StagedFile file(path);
  if (file.Open() && file.Write(data.data(), data.size()) && file.UseUmaskMode() && file.Commit()) return true;
  Fail("cannot write " + path + ": " + file.ErrorText());
  return false;
}

// A binary PNM: P4 (1 bit, rows padded to bytes), P5 (grey) or P6 (RGB), maxval 255.
struct Pnm {
  char kind = 0;
  long width = 0, height = 0;
  size_t rowBytes = 0;
  const BYTE* samples = nullptr;
};

// Reads a PNM header from get (the next byte, or -1 at the end) up to and with the single
// white-space character before the samples; fills kind, width, height and rowBytes.
template <typename Get>
bool ParsePnmHeader(Get get, Pnm& p, std::string& error) {
  int c = get();
  const int second = get();
  if (c != 'P' || (second != '4' && second != '5' && second != '6')) {
    error = "not a binary PBM, PGM or PPM file";
    return false;
  }
  p.kind = static_cast<char>(second);
  c = get();
  auto skip = [&] {
    while (c >= 0) {
      if (c == '#') {
        while (c >= 0 && c != '\n') c = get();
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        c = get();
      } else {
        break;
      }
    }
  };
  auto number = [&](long& v) {
    skip();
    v = 0;
    size_t digits = 0;
    while (c >= '0' && c <= '9' && digits < 9) {
      v = v * 10 + (c - '0');
      ++digits;
      c = get();
    }
    return digits > 0;
  };
  long maxval = 255;
  if (!number(p.width) || !number(p.height) || (p.kind != '4' && !number(maxval)) || p.width <= 0 ||
      p.height <= 0) {
    error = "damaged PNM header";
    return false;
  }
  if (maxval != 255) {
    error = "only 8-bit samples (maxval 255) are read";
    return false;
  }
  // c is the single white-space character before the samples, already taken.
  p.rowBytes = p.kind == '4' ? static_cast<size_t>((p.width + 7) / 8)
                             : static_cast<size_t>(p.width) * (p.kind == '6' ? 3 : 1);
  return true;
}

bool ParsePnm(const std::vector<BYTE>& d, Pnm& p, std::string& error) {
  size_t pos = 0;
  if (!ParsePnmHeader([&]() -> int { return pos < d.size() ? d[pos++] : (++pos, -1); }, p, error)) return false;
  if (pos > d.size() || (d.size() - pos) / p.rowBytes < static_cast<size_t>(p.height)) {
    error = "the file is shorter than its header says";
    return false;
  }
  p.samples = d.data() + pos;
  return true;
}

// The largest image file read whole: a page bitmap may hold no more pixels (the GDI's cap).
constexpr size_t kMaxImageFile = size_t{256} << 20;

// Reads and parses path into file and p; kinds lists the PNM kinds the command takes. False
// after the error message.
bool LoadPnm(const char* path, const char* kinds, const char* wanted, std::vector<BYTE>& file, Pnm& p) {
  std::string error;
  if (!qv::host::ReadRegularFile(path, kMaxImageFile, file, error)) {
    Fail(error);
    return false;
  }
  if (!ParsePnm(file, p, error)) {
    Fail(std::string(path) + ": " + error);
    return false;
  }
  if (!std::strchr(kinds, p.kind)) {
    Fail(std::string("this command takes ") + wanted);
    return false;
  }
  return true;
}

std::vector<BYTE> PnmHeader(char kind, long w, long h) {
  std::string s = std::string("P") + kind + "\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  if (kind != '4') s += "255\n";
  return {s.begin(), s.end()};
}

// ---- jpeg ----

class FileSink final : public qv::render::CDctEncoder::Sink {
 public:
  explicit FileSink(qv::platform::StagedFile& f) : f_(f) {}
  bool Write(const BYTE* data, size_t size) override { return f_.Write(data, size); }

 private:
  qv::platform::StagedFile& f_;
};

// The image is read, encoded and written a strip of rows at a time, so that memory does not
// follow the image's size.
int Jpeg(int argc, char** argv) {
  if (argc < 2) return Usage();
  float quality = 0.2f;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc) {
      char* end = nullptr;
      quality = std::strtof(argv[++i], &end);
      if (!end || end == argv[i] || *end || !(quality > 0)) {
        return Usage(std::string("--quality takes a factor above 0, not '") + argv[i] + "'");
      }
    } else {
      return Usage();
    }
  }
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(argv[0], "rb"), std::fclose);
  if (!in) return Fail(std::string("cannot read ") + argv[0]);
  Pnm p;
  std::string error;
  if (!ParsePnmHeader([&] { return std::getc(in.get()); }, p, error)) return Fail(std::string(argv[0]) + ": " + error);
  if (p.kind != '5' && p.kind != '6') return Fail("this command takes a PPM or PGM file");
  if (p.width > 65535 || p.height > 65535) return Fail("a JPEG frame holds at most 65535 x 65535 pixels");
  const std::string shortFile = std::string(argv[0]) + ": the file is shorter than its header says";
  // A file that cannot hold its rows is refused before anything is written.
  struct stat st {};
  const long at = std::ftell(in.get());
  if (::fstat(fileno(in.get()), &st) == 0 && S_ISREG(st.st_mode) && at >= 0 &&
      static_cast<unsigned long long>(st.st_size - at) / p.rowBytes < static_cast<unsigned long long>(p.height)) {
    return Fail(shortFile);
  }
  const int components = p.kind == '6' ? 3 : 1;
  qv::render::CDctEncoder encoder;
  encoder.Init(p.width, p.height, components, nullptr, nullptr, nullptr, quality, components == 3 ? 1 : 0);
  // The output is written as it is made (a device or pipe as it is, a file staged beside it).
  qv::platform::StagedFile out(argv[1]);
  if (!out.Open() || !out.UseUmaskMode()) return Fail(std::string("cannot write ") + argv[1] + ": " + out.ErrorText());
  FileSink sink(out);
  constexpr long kStrip = 16;
  std::vector<BYTE> strip(p.rowBytes * kStrip);
  if (!encoder.Begin(sink)) return Fail("encoding failed");
  for (long y = 0; y < p.height; y += kStrip) {
    const long n = std::min(kStrip, p.height - y);
    if (std::fread(strip.data(), p.rowBytes, static_cast<size_t>(n), in.get()) != static_cast<size_t>(n)) {
      return Fail(std::ferror(in.get()) ? std::string("cannot read ") + argv[0] : shortFile);
    }
    if (!encoder.AddRows(strip.data(), n)) {
      return Fail(encoder.status() == qv::render::CDctEncoder::kWriteFailed ? std::string("cannot write ") + argv[1]
                                                                             : "encoding failed");
    }
  }
  if (!encoder.End()) return Fail(std::string("cannot write ") + argv[1]);
  if (!out.Commit()) return Fail(std::string("cannot write ") + argv[1] + ": " + out.ErrorText());
  return 0;
}

// ---- dither ----

// The 16 x 16 Bayer matrix: bit-reversed interleaving of y and x XOR y.
void Bayer16(BYTE* pattern) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int a = x ^ y;
      int v = 0;
      for (int bit = 0; bit < 4; ++bit) {
        v |= ((a >> bit) & 1) << (7 - 2 * bit);
        v |= ((y >> bit) & 1) << (6 - 2 * bit);
      }
      pattern[y * 16 + x] = static_cast<BYTE>(v);
    }
  }
}

std::unique_ptr<CObjBitmap> Bitmap(long w, long h, WORD bpp) {
  auto b = std::make_unique<CObjBitmap>();
  b->SetFormat(w, h, bpp, 1);
  const int n = 1 << bpp;
  for (int i = 0; i < n; ++i) {
    const BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
    b->GetColorTable()[i] = RGBQUAD{v, v, v, 0};
  }
  return b->GetHandle() && b->GetBits() ? std::move(b) : nullptr;
}

int Dither(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string method;
  int dpi = 600;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--method") == 0 && i + 1 < argc) {
      method = argv[++i];
    } else if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
      long long v = 0;
      if (!qv::cli::ParseInteger(argv[++i], 1, 2400, &v)) {
        return Usage(std::string("--dpi takes a resolution of 1 to 2400 dots per inch, not '") + argv[i] + "'");
      }
      dpi = static_cast<int>(v);
    } else {
      return Usage();
    }
  }
  if (method != "cluster" && method != "dispersed" && method != "diffusion" && method != "scaled") {
    return Usage(method.empty() ? "dither needs --method METHOD" : "--method takes cluster, dispersed, diffusion or scaled, not '" + method + "'");
  }
  std::vector<BYTE> file;
  Pnm p;
  if (!LoadPnm(argv[0], "5", "a PGM file", file, p)) return 1;
  const long w = p.width, h = p.height;
  const size_t outRow = static_cast<size_t>((w + 7) / 8);
  std::vector<BYTE> out = PnmHeader('4', w, h);
  const size_t header = out.size();
  out.resize(header + outRow * static_cast<size_t>(h));
  // Bit 1 is white in the bitmaps here and black in PBM.
  auto emit = [&](const BYTE* bottomUpBits, size_t stride) {
    for (long y = 0; y < h; ++y) {
      const BYTE* row = bottomUpBits + static_cast<size_t>(h - 1 - y) * stride;
      BYTE* o = out.data() + header + static_cast<size_t>(y) * outRow;
      for (size_t i = 0; i < outRow; ++i) o[i] = static_cast<BYTE>(~row[i]);
      if (w % 8) o[outRow - 1] &= static_cast<BYTE>(0xFF << (8 - w % 8));
    }
  };
  auto source = Bitmap(w, h, 8);
  if (!source) return Fail("not enough memory for the image");
  const size_t stride = static_cast<size_t>(source->GetStride());
  for (long y = 0; y < h; ++y) {
    std::memcpy(static_cast<BYTE*>(source->GetBits()) + static_cast<size_t>(h - 1 - y) * stride,
                p.samples + static_cast<size_t>(y) * p.rowBytes, p.rowBytes);
  }
  if (method == "scaled") {
    const LONG dstStride = static_cast<LONG>((w + 31) / 32 * 4);
    std::vector<BYTE> bits(static_cast<size_t>(dstStride) * static_cast<size_t>(h));
    qv::render::ScaleAndDitherImage({dpi, 0, 0}, static_cast<const BYTE*>(source->GetBits()), bits.data(), 0, 0, 0, 0, w, h,
                                    w, h, static_cast<LONG>(stride), dstStride, source->GetColorTable(), 8, 0, 0, h, h,
                                    BI_RGB, false);
    emit(bits.data(), static_cast<size_t>(dstStride));
  } else {
    auto target = Bitmap(w, h, 1);
    if (!target) return Fail("not enough memory for the page");
    CHalfTone halftone(std::make_unique<CObjBitmap>());
    BYTE pattern[256];
    if (method == "cluster") {
      for (int y = 0; y < 16; ++y) for (int x = 0; x < 16; ++x) pattern[y * 16 + x] = qv::render::ScreenThreshold(false, x, y);
      halftone.SetMethod(CHalfTone::kClusterDither);
    } else if (method == "dispersed") {
      Bayer16(pattern);
      halftone.SetMethod(CHalfTone::kDispersedDither);
    } else {
      halftone.SetMethod(CHalfTone::kErrorDiffusion);
    }
    halftone.SetDitherPattern(pattern, 16, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    const bool ok = halftone.HalfToneBlt(target.get(), source.get(), nullptr, dc, 0, 0, w, h, 0, 0, w, h, 0, 0,
                                         SRCCOPY, SRCCOPY);
    DeleteDC(dc);
    if (!ok) return Fail("halftoning failed");
    emit(static_cast<const BYTE*>(target->GetBits()), static_cast<size_t>(target->GetStride()));
  }
  if (!WriteAll(argv[1], out)) return 1;
  return 0;
}

// ---- compress ----

int Compress(int argc, char** argv) {
  // IN OUT --mode N, as the options are handed over after the operands.
  if (argc != 4 || std::strcmp(argv[2], "--mode") != 0) return Usage("compress takes --mode 1|2|3 IN.pbm OUT");
  long long mode = 0;
  if (!qv::cli::ParseInteger(argv[3], 1, 3, &mode)) return Usage(std::string("--mode takes 1, 2 or 3, not '") + argv[3] + "'");
  std::vector<BYTE> file;
  Pnm p;
  if (!LoadPnm(argv[0], "4", "a PBM file", file, p)) return 1;
  const LONG n = static_cast<LONG>(p.rowBytes);
  std::vector<BYTE> seed(p.rowBytes, 0), row(static_cast<size_t>(qv::render::RunLengthBound(n)) + 16);
  const std::string start = "\x1B*b" + std::to_string(mode) + "M";
  std::vector<BYTE> out(start.begin(), start.end());
  for (long y = 0; y < p.height; ++y) {
    const BYTE* data = p.samples + static_cast<size_t>(y) * p.rowBytes;
    LONG size = 0;
    switch (mode) {
      case 1: size = qv::render::EncodeRunLength(data, n, row.data()); break;
      case 2: size = qv::render::EncodePackBits(data, n, row.data()); break;
      default:
        size = qv::render::EncodeDeltaRow(data, seed.data(), static_cast<DWORD>(n), row.data());
        std::memcpy(seed.data(), data, p.rowBytes);
        break;
    }
    const std::string command = "\x1B*b" + std::to_string(size) + "W";
    out.insert(out.end(), command.begin(), command.end());
    out.insert(out.end(), row.begin(), row.begin() + size);
  }
  if (!WriteAll(argv[1], out)) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  const int parsed = qv::cli::Normalize(kTool, argc, argv,
                                        {{"quality", required_argument, nullptr, 0},
                                         {"method", required_argument, nullptr, 0},
                                         {"dpi", required_argument, nullptr, 0},
                                         {"mode", required_argument, nullptr, 0}},
                                        args);
  if (parsed >= 0) return parsed;
  if (args.empty()) return Usage("no command given");
  std::vector<char*> rest;
  for (std::size_t i = 1; i < args.size(); ++i) rest.push_back(args[i].data());
  rest.push_back(nullptr);
  const int n = static_cast<int>(rest.size()) - 1;
  const std::string& command = args[0];
  if (command == "jpeg") return Jpeg(n, rest.data());
  if (command == "dither") return Dither(n, rest.data());
  if (command == "compress") return Compress(n, rest.data());
  return Usage("unknown command " + command);
}
