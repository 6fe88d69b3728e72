// Downloaded bitmap characters (format 4, classes 1 and 2) drawn as their data says, also when
// a character comes in pieces; and a character costs what its data does, whatever size its
// header claims: a few hundred bytes asking for 65535 x 65535 dots held half a gigabyte at
// every continuation. The characters are built here from the PCL5 character descriptor
// (format, continuation, descriptor size, class, orientation, offsets, size, advance).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Pcl5PageRender.h"

// The largest single allocation while `tracking` is on: what the renderer holds at once.
namespace {
bool tracking = false;
size_t largest = 0;
}  // namespace

void* operator new(size_t n) {
  if (tracking && n > largest) largest = n;
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<uint8_t>;

std::string Be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

// A format-4 character descriptor: class, width and height in dots, no offsets.
std::string Descriptor(int charClass, unsigned width, unsigned height) {
  return std::string("\x04\x00\x0E", 3) + static_cast<char>(charClass) + std::string(2, '\0') + Be16(0) + Be16(0) +
         Be16(width) + Be16(height) + Be16(4 * 12);
}

std::string Piece(const std::string& data) { return "\x1B(s" + std::to_string(data.size()) + "W" + data; }
// A continuation: its two header bytes, then the character's data going on.
std::string Continuation(const std::string& data) { return Piece(std::string("\x04\x01", 2) + data); }

// Font 5, a 64-byte bitmap header (format 0), character 65 in pieces, then the character
// printed at (20, 10) (below the top margin) on a 200 x 200 canvas at 300 dpi.
Bytes Stream(const std::vector<std::string>& pieces) {
  std::string s = "\x1B" "E\x1B*c5D\x1B)s64W" + std::string(64, '\0') + "\x1B*c65E";
  for (const std::string& p : pieces) s += p;
  s += "\x1B(5X\x1B*p20x10YA\x0C";
  return {s.begin(), s.end()};
}

pcl::Pcl5RenderOptions Small() {
  pcl::Pcl5RenderOptions o;
  o.dpi = 300;
  o.canvas = {{200, 200}};
  return o;
}

// The black dots of the page as rows of '#' and '.', from its first black dot, `width` wide.
std::vector<std::string> Ink(const pcl::XlPage& page, uint32_t width) {
  uint32_t top = page.height, left = page.width;
  for (uint32_t y = 0; y < page.height; ++y) {
    for (uint32_t x = 0; x < page.width; ++x) {
      if (page.At(x, y)[0] == 0) top = std::min(top, y), left = std::min(left, x);
    }
  }
  std::vector<std::string> rows;
  for (uint32_t y = top; y < page.height; ++y) {
    std::string row;
    bool any = false;
    for (uint32_t x = left; x < left + width && x < page.width; ++x) {
      const bool black = page.At(x, y)[0] == 0;
      row += black ? '#' : '.';
      any = any || black;
    }
    if (!any) break;
    rows.push_back(row);
  }
  return rows;
}

TEST(Pcl5SoftFont, CharactersOfBothClassesAreDrawnAsTheirDataSays) {
  // Class 2 rows: a repeat count, then runs white, black, white ... across the row.
  const std::string runs = std::string("\x01\x02\x03\x05", 4) + std::string("\x00\x00\x0A", 3);
  const std::vector<std::string> shape = {"..###.....", "..###.....", "##########"};
  const struct {
    std::vector<std::string> pieces;
    const char* why;
  } cases[] = {
      {{Piece(Descriptor(1, 10, 3) + std::string("\x38\x00\x38\x00\xFF\xC0", 6))}, "class 1, rows of two bytes"},
      {{Piece(Descriptor(2, 10, 3) + runs)}, "class 2: a row repeated, then a row of one black run"},
      {{Piece(Descriptor(2, 10, 3) + runs.substr(0, 3)), Continuation(runs.substr(3))},
       "class 2 cut within a row: the continuation goes on with its runs"},
      {{Piece(Descriptor(1, 10, 3) + std::string("\x38\x00\x38", 3)), Continuation(std::string("\x00\xFF\xC0", 3))},
       "class 1 cut within a row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(Stream(c.pieces), Small());
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(Ink(r.pages[0], 10), shape) << ::testing::PrintToString(r.notes);
  }
}

TEST(Pcl5SoftFont, ACharacterCostsWhatItsDataDoes) {
  // 256 class 2 rows, each repeated 255 times and 257 runs of 255 dots: 65535 x 65535 dots in
  // 66 KB.
  std::string rows;
  for (int k = 0; k < 256; ++k) rows += std::string(258, '\xFF');
  const struct {
    int charClass;
    std::string data;
    const char* why;
  } cases[] = {
      {1, std::string(4000, '\x01'), "uncompressed rows: waits for the data they need"},
      {2, std::string(4000, '\x01'), "runs: one-dot runs that cover no row"},
      {2, rows, "runs that cover the whole character"},
      {3, std::string(4000, '\x01'), "a class that is not drawn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Pieces of at most 30000 bytes, the first with the descriptor; then 20 more of 200 bytes.
    std::vector<std::string> pieces = {Piece(Descriptor(c.charClass, 65535, 65535) + c.data.substr(0, 30000))};
    for (size_t at = 30000; at < c.data.size(); at += 30000) pieces.push_back(Continuation(c.data.substr(at, 30000)));
    for (int k = 0; k < 20; ++k) pieces.push_back(Continuation(std::string(200, '\x01')));
    const Bytes stream = Stream(pieces);
    largest = 0;
    tracking = true;
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(stream, Small());
    tracking = false;
    EXPECT_EQ(r.error, "");
    EXPECT_LT(largest, size_t{1} << 20) << "bytes held at once for a character of " << stream.size() << " bytes";
  }
}

}  // namespace
