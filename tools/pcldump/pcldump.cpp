// pcldump [--xl | --pcl5] FILE: prints a printer stream one operator, command or instruction a
// line. pcldump --render DIR [--canvas WxH] FILE draws each page of a PCL XL stream into
// DIR/page-N.png (N as wide as the page count, as qvprint --reference and pdftoppm number
// pages), each written as it is drawn and said on standard error, so that only one page is
// held (on pages of W x H pixels with --canvas, whatever media the stream names); a
// PCL5 stream is drawn on the paper it names, or on the canvas (pixels at its unit of measure),
// its cursor positions from the logical page's left edge and the top margin as a printer places
// them. A PCL XL stream is found by its header line, at the start, after a universal exit or
// after the PJL line that enters PCLXL; anything else is read as PCL5 with HP-GL/2. Exit status
// 1 when the stream is malformed, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Cli.h"
#include "ImageFile.h"
#include "JobLanguage.h"
#include "Pcl5PageRender.h"
#include "Pcl5Reader.h"
#include "PclXlReader.h"
#include "XlPageRender.h"
#include "platform/text.h"

namespace {

constexpr const char* kUsage =
    "usage: pcldump [--xl | --pcl5] FILE\n"
    "       pcldump --render DIR [--canvas WxH] FILE\n"
    "       pcldump --help | --version\n"
    "\n"
    "  FILE is the stream's file, or - for standard input.\n"
    "  Prints a PCL XL stream one operator a line, or a PCL5 stream one command, text run or\n"
    "  HP-GL/2 instruction a line; --xl and --pcl5 choose the reader instead of the guess.\n"
    "  --render DIR       draws each page into DIR/page-N.png at the stream's resolution (N as\n"
    "                     wide as the page count: page-01.png on from 10 pages), says each page\n"
    "                     on standard error as soon as it is written, and at the end lists\n"
    "                     \"DIR/page-N.png WxH\" on standard output; DIR must exist\n"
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

// DIR/page-N.png with N written in `digits` digits, zeros before it.
std::string PageFile(const std::string& dir, size_t page, size_t digits) {
  std::string n = std::to_string(page);
  if (n.size() < digits) n.insert(0, digits - n.size(), '0');
  return dir + "/page-" + n + ".png";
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
    std::error_code ec;
    if (!std::filesystem::is_directory(renderDir, ec)) {
      std::fprintf(stderr, "pcldump: cannot draw pages into %s: the folder does not exist\n",
                   qv::EscapeControls(renderDir).c_str());
      return 1;
    }
    // Each page is written, and said, as soon as it is drawn: only the page being drawn is held.
    // The numbers are as wide as the count so far: the pages written before are renamed when
    // it gains a digit (page-9.png becomes page-09.png as page 10 comes).
    const std::string dir = renderDir;
    std::vector<std::string> sizes;
    size_t digits = 1;
    std::string writeError;
    const pcl::PageSink sink = [&](pcl::XlPage& page) {
      const size_t number = sizes.size() + 1;
      const size_t wanted = std::to_string(number).size();
      if (wanted > digits) {
        for (size_t k = 1; k < number; ++k) {
          std::filesystem::rename(PageFile(dir, k, digits), PageFile(dir, k, wanted), ec);
          if (ec) {
            writeError = "cannot rename " + PageFile(dir, k, digits) + ": " + ec.message();
            return false;
          }
        }
        digits = wanted;
      }
      if (!pcl::WritePagePng(PageFile(dir, number, digits), page, writeError)) return false;
      sizes.push_back(std::to_string(page.width) + "x" + std::to_string(page.height));
      std::fprintf(stderr, "pcldump: page %zu drawn (%s)\n", number, sizes.back().c_str());
      return true;
    };
    const auto list = [&] {
      for (size_t k = 0; k < sizes.size(); ++k) std::printf("%s %s\n", PageFile(dir, k + 1, digits).c_str(), sizes[k].c_str());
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
    list();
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
  // What reads goes to standard output; where and why the stream stops reading, to standard
  // error.
  bool bad = false;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    const std::string_view line(out.data() + at, end - at);
    if (line.rfind("error: ", 0) == 0) {
      bad = true;
      std::string why(line.substr(7));
      if (!why.empty() && why.back() == '\n') why.pop_back();
      std::fprintf(stderr, "pcldump: %s: malformed: %s\n", qv::EscapeControls(path).c_str(), why.c_str());
    } else {
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
    at = end;
  }
  return bad ? 1 : 0;
}
