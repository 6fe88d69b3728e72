/*
 * Builds bitmaps with known contents, reads their pixels back by top-down image coordinates, and
 * supplies what is needed to compare results with those of outside programs. A tool can be located
 * with FindTool and run with RunTool, its output file loaded with ReadFile and decoded by
 * ParsePnm, and the samples then scored by Psnr. MakePnm and WriteFile go the other way and
 * produce input for such a tool. A missing tool, a failed run and a malformed image are reported
 * through return values, so callers have to check them.
 */
#include "render_test_util.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>

// POSIX leaves it to the program to declare this; it hands the test's own environment to the
// spawned tool.
extern char** environ;

namespace rendertest {

std::unique_ptr<CObjBitmap> MakeBitmap(LONG width, LONG height, WORD bitsPerPixel) {
  auto b = std::make_unique<CObjBitmap>();
  b->SetFormat(width, height, bitsPerPixel, 1);
  if (bitsPerPixel <= 8) {
    const int n = 1 << bitsPerPixel;
    for (int i = 0; i < n; ++i) {
      // Spreads the entries evenly from 0 to 255: 0 and 255 for 1 bit, steps of 17 for 4 bits, the
      // index itself for 8. A depth of 0 gives one entry, where n - 1 would divide by zero.
      const BYTE v = static_cast<BYTE>(n == 1 ? 0 : i * 255 / (n - 1));
      b->GetColorTable()[i] = RGBQUAD{v, v, v, 0};
    }
  }
  b->GetHandle();
  return b;
}

std::unique_ptr<CObjBitmap> MakeMonoBitmap(LONG width, LONG height, int value) {
  auto b = MakeBitmap(width, height, 1);
  // Fills whole rows including their padding; any nonzero value counts as white.
  std::memset(b->GetBits(), value ? 0xFF : 0x00, static_cast<size_t>(b->GetStride()) * height);
  return b;
}

// Expects a positive biHeight, meaning bottom-up storage, and y from 0 to biHeight - 1. With a
// height of 12, image row 0 is memory row 11.
BYTE* ImageRow(CApiObjBitmap* bitmap, LONG y) {
  const LONG h = bitmap->GetBitmapInfo()->bmiHeader.biHeight;
  return static_cast<BYTE*>(bitmap->GetBits()) + static_cast<size_t>(h - 1 - y) * bitmap->GetStride();
}

// Up to 8 bits the result is the palette index, not a colour. For 24 and 32 bits it is 0xRRGGBB,
// as blue is stored first, and the fourth byte of a 32-bit pixel is dropped.
int PixelAt(CApiObjBitmap* bitmap, LONG x, LONG y) {
  const BYTE* row = ImageRow(bitmap, y);
  switch (bitmap->GetBitmapInfo()->bmiHeader.biBitCount) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    // The even pixel of each pair sits in the high four bits.
    case 4: return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default: return row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16);
  }
}

CApiObjBitmap* GdiPrintJob::NewBitmap(bool keep) {
  auto* b = new CObjBitmap();
  // With keep the job owns the object and deletes it when it is destroyed itself; otherwise
  // ownership passes to the caller.
  if (keep) bitmaps_.emplace_back(b);
  return b;
}

CApiObjPath* GdiPrintJob::NewPath(bool keep) {
  auto* p = new CObjPath();
  if (keep) paths_.emplace_back(p);
  return p;
}

// Returns the directory without the tool's name; the first match in PATH order wins. Empty PATH
// entries are skipped.
std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir;
  }
  return {};
}

int RunTool(const std::vector<std::string>& argv, const std::string& outFile) {
  std::vector<char*> args;
  // The spawn interface wants char pointers but does not modify the strings. They point into argv,
  // which outlives the call, and the list must end with a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // A tool ended by a signal has no exit status and gives -1, like one that could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::filesystem::path TempDir(const std::string& name) {
  // The process id keeps test processes running at the same time apart. Within one process, a
  // second call with the same name wipes the first directory.
  auto dir = std::filesystem::temp_directory_path() /
             ("qv-render-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

bool ParsePnm(const std::vector<uint8_t>& data, Pnm& out) {
  size_t pos = 0;
  // Skips white space and # comments before a token. At the end of the data it returns an empty
  // string, which atoi turns into 0, so a truncated header is refused.
  auto token = [&]() -> std::string {
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(data[pos])) {
        ++pos;
      } else {
        break;
      }
    }
    std::string t;
    while (pos < data.size() && !std::isspace(data[pos])) t += static_cast<char>(data[pos++]);
    return t;
  };
  const std::string magic = token();
  if (magic != "P5" && magic != "P6") return false;
  out.channels = magic == "P5" ? 1 : 3;
  out.width = std::atoi(token().c_str());
  out.height = std::atoi(token().c_str());
  const int max = std::atoi(token().c_str());
  if (out.width <= 0 || out.height <= 0 || max != 255) return false;
  // Exactly one white-space byte separates the header from the samples. Skipping more would
  // swallow samples that happen to have the value of a space or line feed.
  ++pos;
  const size_t n = static_cast<size_t>(out.width) * out.height * out.channels;
  // Too few samples are refused, while bytes after the last one are ignored.
  if (data.size() < pos + n) return false;
  out.samples.assign(data.begin() + static_cast<ptrdiff_t>(pos), data.begin() + static_cast<ptrdiff_t>(pos + n));
  return true;
}

std::vector<uint8_t> MakePnm(int width, int height, int channels, const std::vector<uint8_t>& samples) {
  const std::string head = std::string(channels == 1 ? "P5" : "P6") + "\n" + std::to_string(width) +
                           " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> out(head.begin(), head.end());
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // 0 stands for arrays that cannot be compared.
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  // Identical arrays would divide by zero, so they score a fixed 99. For scale, a difference of 1
  // in every sample gives about 48.1 dB and one of 255 gives 0.
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / sum);
}

}  // namespace rendertest
