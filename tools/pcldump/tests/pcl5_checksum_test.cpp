// A printer drops a downloaded font header of format 15 or 16, or a TrueType character, whose
// checksum fails; the reader refuses them with the offset of their data. The headers are built
// here from the PCL5 font header layout (descriptor, "BR" segment, null segment, reserved byte,
// checksum); their checksums are worked out by hand below.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "Pcl5Reader.h"

namespace {

// A 90-byte bitmap header of format 16 at 600 dpi, closed by `checksum`.
std::string BitmapHeader(uint8_t checksum) {
  std::string h(90, '\0');
  h[1] = 72, h[2] = 16, h[3] = 3;
  h[70] = static_cast<char>(254);
  h.replace(72, 10, std::string("BR\x00\x00\x00\x04\x02\x58\x02\x58", 10));
  h[82] = static_cast<char>(0xFF), h[83] = static_cast<char>(0xFF);
  h[89] = static_cast<char>(checksum);
  return h;
}

// A class-15 character of three glyph bytes; its checksum covers bytes 4 on.
std::string TrueTypeChar(uint8_t checksum) {
  return std::string("\x0F\x00\x02\x0F\x00\x07\x00\x05\x01\x02\x03\x00", 12) + static_cast<char>(checksum);
}

TEST(Pcl5Checksum, FontHeadersAndCharactersThatAPrinterTakes) {
  // Bitmap header bytes 64 on: 254 + 'B' 66 + 'R' 82 + 4 + 2 + 88 + 2 + 88 + 255 + 255 = 1096,
  // 72 modulo 256: a checksum of 184 closes it. The whole header also holds 72 + 16 + 3 before
  // byte 64, which a checksum over all bytes would count.
  // The character's bytes 4 on: 7 + 5 + 1 + 2 + 3 = 18: a checksum of 238.
  const std::string prefix = "\x1B" "E\x1B*c5D";
  const struct {
    std::string stream;
    const char* error;  // empty: read whole
    const char* why;
  } cases[] = {
      {"\x1B)s90W" + BitmapHeader(184), "", "a bitmap header closed from byte 64 on"},
      {"\x1B)s90W" + BitmapHeader(93), "font header of format 16: checksum fails, bytes 64 to 89 sum to 165 modulo 256 at offset 13",
       "a checksum over all 90 bytes, as printers do not count it"},
      {"\x1B)s10W" + std::string("\x00\x48\x00", 3) + std::string(7, '\0'), "", "format 0 carries no checksum"},
      {"\x1B)s60W" + std::string("\x00\x48\x10", 3) + std::string(57, '\0'), "font header of format 16 ends before its checksum at offset 13",
       "a header cut before byte 64"},
      {"\x1B*c65E\x1B(s13W" + TrueTypeChar(238), "", "a TrueType character closed from byte 4 on"},
      {"\x1B*c65E\x1B(s13W" + TrueTypeChar(0), "TrueType character: checksum fails, bytes 4 to 12 sum to 18 modulo 256 at offset 19",
       "a TrueType character whose checksum is left 0"},
      {"\x1B*c65E\x1B(s10W" + TrueTypeChar(238).substr(0, 10), "TrueType character shorter than its size at offset 19",
       "a character cut before its checksum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string s = prefix + c.stream;
    std::string error;
    pcl::ReadAllPcl5(std::vector<uint8_t>(s.begin(), s.end()), &error);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
