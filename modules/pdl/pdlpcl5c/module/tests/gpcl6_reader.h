// The independent PCL interpreter beside the project (shared/tools/gpcl6, or the file named by
// QV_GPCL6), reading a job's stream as a printer would: the maker's command blocks ("!R!" ...
// "EXIT;") are taken out first, as the maker's printers read them themselves, the top margin 0
// they set becoming PCL's own ESC&l0E. Tests that use it skip when it is not there.
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/file_bytes.h"

namespace qv::pdl::test {

inline std::string Gpcl6Path() {
  if (const char* env = std::getenv("QV_GPCL6"); env != nullptr && *env != '\0') return env;
#ifdef QV_GPCL6
  return QV_GPCL6;
#else
  return {};
#endif
}

inline bool HaveGpcl6() {
  const std::string p = Gpcl6Path();
  return !p.empty() && access(p.c_str(), X_OK) == 0;
}

// The stream without the maker's command blocks: printable text from "!R!" to "EXIT;"; the
// three bytes inside binary data start no block.
inline std::string WithoutBraxolBlocks(const std::string& job) {
  std::string out;
  out.reserve(job.size());
  size_t at = 0;
  while (at < job.size()) {
    const size_t start = job.find("!R!", at);
    if (start == std::string::npos) break;
    size_t end = start + 3;
    while (end < job.size() && (job[end] == '\t' || job[end] == '\r' || job[end] == '\n' ||
                                (job[end] >= 0x20 && job[end] <= 0x7E)) &&
           job.compare(end, 5, "EXIT;") != 0) {
      ++end;
    }
    out.append(job, at, start - at);
    if (job.compare(end, 5, "EXIT;") != 0) {
      // Binary data holding the three bytes: no block.
      out.append(job, start, 3);
      at = start + 3;
      continue;
    }
    if (job.substr(start, end - start).find("STM0;") != std::string::npos) out += "\033&l0E";
    at = end + 5;
  }
  out.append(job, at, std::string::npos);
  return out;
}

// One page read back: its pixels as grey (1 or 8 bits a pixel) or red, green, blue.
struct Gpcl6Page {
  uint32_t width = 0, height = 0;
  int channels = 0;  // 1 grey, 3 colour
  std::vector<uint8_t> pixels;
  const uint8_t* At(uint32_t x, uint32_t y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * channels; }
};

// Reads a binary PBM, PGM or PPM file; a PBM's ink becomes grey 0 and its paper 255.
inline bool ReadNetpbm(const std::string& file, Gpcl6Page& page) {
  const std::string d = qv::testing::ReadFileBytes(file);
  size_t i = 0;
  std::vector<std::string> fields;
  while (fields.size() < 4 && i < d.size()) {
    if (std::isspace(static_cast<unsigned char>(d[i]))) {
      ++i;
    } else if (d[i] == '#') {
      while (i < d.size() && d[i] != '\n') ++i;
    } else {
      const size_t j = i;
      while (i < d.size() && !std::isspace(static_cast<unsigned char>(d[i]))) ++i;
      fields.push_back(d.substr(j, i - j));
      if (fields[0] == "P4" && fields.size() == 3) break;
    }
  }
  ++i;
  if (fields.size() < 3) return false;
  page.width = static_cast<uint32_t>(std::stoul(fields[1]));
  page.height = static_cast<uint32_t>(std::stoul(fields[2]));
  const size_t n = static_cast<size_t>(page.width) * page.height;
  if (fields[0] == "P4") {
    page.channels = 1;
    page.pixels.assign(n, 255);
    const size_t stride = (page.width + 7) / 8;
    if (i + stride * page.height > d.size()) return false;
    for (uint32_t y = 0; y < page.height; ++y) {
      for (uint32_t x = 0; x < page.width; ++x) {
        if ((static_cast<uint8_t>(d[i + y * stride + x / 8]) >> (7 - x % 8)) & 1) page.pixels[y * page.width + x] = 0;
      }
    }
    return true;
  }
  page.channels = fields[0] == "P6" ? 3 : 1;
  if (fields[0] != "P5" && fields[0] != "P6") return false;
  if (i + n * page.channels > d.size()) return false;
  page.pixels.resize(n * page.channels);
  std::memcpy(page.pixels.data(), d.data() + i, page.pixels.size());
  return true;
}

// The job's pages as gpcl6's device (pbmraw, pgmraw or ppmraw) draws them at `dpi`; false with
// the reader's complaint in `error`.
inline bool ReadWithGpcl6(const std::string& job, const std::string& device, int dpi, std::vector<Gpcl6Page>& pages,
                          std::string& error) {
  std::string dir = (std::filesystem::temp_directory_path() / "qv-gpcl6-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    error = "no temporary folder";
    return false;
  }
  {
    std::ofstream in(dir + "/in.pcl", std::ios::binary);
    const std::string body = WithoutBraxolBlocks(job);
    in.write(body.data(), static_cast<std::streamsize>(body.size()));
  }
  const std::string cmd = "'" + Gpcl6Path() + "' -q -dNOPAUSE -dBATCH -sDEVICE=" + device + " -r" + std::to_string(dpi) +
                          " -sOutputFile='" + dir + "/p%d' '" + dir + "/in.pcl' >'" + dir + "/log' 2>&1";
  const int rc = std::system(cmd.c_str());
  for (int n = 1;; ++n) {
    Gpcl6Page page;
    if (!std::filesystem::exists(dir + "/p" + std::to_string(n))) break;
    if (!ReadNetpbm(dir + "/p" + std::to_string(n), page)) {
      error = "page " + std::to_string(n) + " cannot be read";
      break;
    }
    pages.push_back(std::move(page));
  }
  if (rc != 0) {
    std::ifstream log(dir + "/log");
    error = "gpcl6 fails: " + std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return error.empty();
}

}  // namespace qv::pdl::test
