// pcldump [--xl | --pcl5] FILE: prints a printer stream one operator, command or instruction a
// line. pcldump --render DIR [--canvas WxH] FILE draws each page of a PCL XL stream into
// DIR/page-N.png, each written and said as it is drawn, so that only one page is held (on pages
// of W x H pixels with --canvas, whatever media the stream names); a
// PCL5 stream is drawn on the paper it names, or on the canvas (pixels at its unit of measure),
// its cursor positions from the logical page's left edge and the top margin as a printer places
// them. A PCL XL stream is found by its header line, at the start, after a universal exit or
// after the PJL line that enters PCLXL; anything else is read as PCL5 with HP-GL/2. Exit status
// 1 when the stream is malformed, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Cli.h"
#include "ImageFile.h"
#include "JobLanguage.h"
#include "Pcl5PageRender.h"
#include "Pcl5Reader.h"
#include "PclXlReader.h"
#include "XlPageRender.h"

namespace {

constexpr const char* kUsage =
    "usage: pcldump [--xl | --pcl5] FILE\n"
    "       pcldump --render DIR [--canvas WxH] FILE\n"
    "       pcldump --help | --version\n"
    "\n"
    "  FILE is the stream's file, or - for standard input.\n"
    "  Prints a PCL XL stream one operator a line, or a PCL5 stream one command, text run or\n"
    "  HP-GL/2 instruction a line; --xl and --pcl5 choose the reader instead of the guess.\n"
    "  --render DIR       draws each page into DIR/page-N.png at the stream's resolution, and\n"
    "                     says \"DIR/page-N.png WxH\" as soon as it is written\n"
    "  --canvas WxH       pages of W x H pixels, whatever media the stream names\n"
    "Exit status: 0 the stream reads whole, 1 it is malformed, empty or unreadable (not a regular\n"
    "file, or larger than 1 GiB), 2 usage error.\n";

// Larger than any job this reads back; the stream is held whole, and drawn or dumped from there.
constexpr size_t kMaxStreamBytes = size_t{1} << 30;

const qv::cli::Tool kTool{"pcldump", kUsage, nullptr};

int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }

// The stream whole: a regular file, or standard input for "-"; at most `limit` bytes.
bool ReadStream(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  if (path != "-") return qv::host::ReadRegularFile(path, kMaxStreamBytes, bytes, error);
  bytes.clear();
  std::vector<uint8_t> buf(1 << 16);
  for (;;) {
    const size_t n = std::fread(buf.data(), 1, buf.size(), stdin);
    bytes.insert(bytes.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
    if (bytes.size() > kMaxStreamBytes) {
      error = "standard input: larger than 1 GiB";
      return false;
    }
    if (n < buf.size()) break;
  }
  if (std::ferror(stdin)) {
    error = "standard input: cannot be read";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int kind = 0;  // 0 guess, 1 PCL XL, 2 PCL5
  const char* path = nullptr;
  const char* renderDir = nullptr;
  unsigned canvasW = 0, canvasH = 0;
  enum : int { kRender = 0x100, kCanvas, kXl, kPcl5 };
  std::vector<std::string> operands;
  std::string render;
  const int parsed = qv::cli::Parse(kTool, argc, argv, "",
                                    {{"render", required_argument, nullptr, kRender},
                                     {"canvas", required_argument, nullptr, kCanvas},
                                     {"xl", no_argument, nullptr, kXl},
                                     {"pcl5", no_argument, nullptr, kPcl5}},
                                    [&](int id, const char* v) -> std::string {
                                      if (id == kRender) render = v;
                                      if (id == kXl) kind = 1;
                                      if (id == kPcl5) kind = 2;
                                      if (id == kCanvas) {
                                        const std::string_view text(v);
                                        const size_t x = text.find('x');
                                        long long w = 0, h = 0;
                                        if (x == std::string_view::npos ||
                                            !qv::cli::ParseInteger(text.substr(0, x), 1, 20000, &w) ||
                                            !qv::cli::ParseInteger(text.substr(x + 1), 1, 20000, &h)) {
                                          return "--canvas wants WxH, 1 to 20000 pixels a side, not '" + std::string(text) + "'";
                                        }
                                        canvasW = static_cast<unsigned>(w);
                                        canvasH = static_cast<unsigned>(h);
                                      }
                                      return {};
                                    }, operands);
  if (parsed >= 0) return parsed;
  if (operands.size() > 1) return Usage("one stream at a time");
  if (!render.empty()) renderDir = render.c_str();
  if (!operands.empty()) path = operands[0].c_str();
  if (path == nullptr) return Usage("no stream given");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadStream(path, bytes, error)) {
    std::fprintf(stderr, "pcldump: %s\n", error.c_str());
    return 1;
  }
  if (bytes.empty()) {
    std::fprintf(stderr, "pcldump: %s is empty: no stream to read\n", path);
    return 1;
  }
  const size_t header = pcl::FindXlStreamHeader(bytes);
  if (kind == 0) kind = header != std::string::npos ? 1 : 2;
  if (renderDir != nullptr) {
    // Each page is written, and said, as soon as it is drawn: only the page being drawn is held.
    size_t written = 0;
    std::string writeError;
    const pcl::PageSink sink = [&](pcl::XlPage& page) {
      const std::string out = std::string(renderDir) + "/page-" + std::to_string(written + 1) + ".png";
      if (!pcl::WritePagePng(out, page, writeError)) return false;
      ++written;
      std::printf("%s %ux%u\n", out.c_str(), page.width, page.height);
      std::fflush(stdout);
      return true;
    };
    pcl::XlRenderResult r;
    if (kind == 2) {
      pcl::Pcl5RenderOptions options;
      if (canvasW != 0) options.canvas.emplace_back(canvasW, canvasH);
      options.sink = sink;
      pcl::Pcl5RenderResult p = pcl::RenderPcl5(bytes, options);
      r.error = std::move(p.error), r.notes = std::move(p.notes);
    } else {
      // From the stream header on: the renderer takes the first header text it meets.
      const std::vector<uint8_t> body(bytes.begin() + static_cast<std::ptrdiff_t>(header != std::string::npos ? header : 0),
                                      bytes.end());
      bytes = {};
      r = canvasW != 0 ? pcl::RenderXlOnCanvas(body, canvasW, canvasH, sink) : pcl::RenderXl(body, 160000000, sink);
    }
    if (!writeError.empty()) {
      std::fprintf(stderr, "pcldump: %s\n", writeError.c_str());
      return 1;
    }
    for (const std::string& note : r.notes) std::printf("note: %s\n", note.c_str());
    if (!r.error.empty()) {
      std::fprintf(stderr, "pcldump: %s: %s\n", path, r.error.c_str());
      return 1;
    }
    return 0;
  }
  std::string out;
  if (kind == 1) {
    const size_t from = header != std::string::npos ? header : 0;
    if (from > 0) out += "prefix " + std::to_string(from) + " bytes\n";
    out += pcl::DumpXl(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end()));
  } else {
    out = pcl::DumpPcl5(bytes);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  const bool bad = out.rfind("error: ", 0) == 0 || out.find("\nerror: ") != std::string::npos;
  if (bad) std::fprintf(stderr, "pcldump: %s is malformed\n", path);
  return bad ? 1 : 0;
}
