// A reader of PCL5 and HP-GL/2 streams, written from the published PCL5 and HP-GL/2 references
// and independent of the driver's encoders: escape sequences split into one command per
// parameter (ESC&l2x1S gives &l 2 X and &l 1 S), with the data bytes that W-type commands
// and raster planes (ESC*b#V) carry, read by their count whatever bytes they hold; text runs
// and form feeds; HP-GL/2 instructions after ESC%nB with their parameters, decoded PE
// coordinates and label text. Malformed input, and a font header or TrueType
// character whose checksum fails (a printer drops those), ends the walk with a message and the
// offset; nothing is read past the input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcl {

struct PePoint {
  bool penUp = false;
  bool absolute = false;
  int64_t x = 0, y = 0;
};

struct Pcl5Token {
  enum Kind { Command, Text, FormFeed, Hpgl } kind = Command;
  size_t offset = 0;
  // Command: group characters ("&l", "(s", "(", "E" for ESC E), value as written, final letter
  // in upper case, whether it continued the previous command's sequence, and its data.
  std::string group;
  std::string value;
  char letter = 0;
  bool combined = false;
  // Text and Command data.
  std::vector<uint8_t> data;
  // Hpgl: the mnemonic, its parameters as written, PE points, label bytes, whether ";" ended it.
  std::string mnemonic;
  std::vector<std::string> params;
  std::vector<PePoint> points;
  bool closed = false;

  double Number() const;  // the value as a number (0 when empty)
  // The value's whole part, limited to the 32-bit range.
  int32_t Int() const;
  bool Is(const char* g, char l) const { return kind == Command && group == g && letter == l; }
};

class Pcl5Reader {
 public:
  Pcl5Reader(const uint8_t* data, size_t size);
  // False at the end or on an error (then Error() is not empty).
  bool Next(Pcl5Token& out);
  const std::string& Error() const { return m_error; }

 private:
  bool Fail(const std::string& what);
  bool Escape(Pcl5Token& out);
  bool Parameter(Pcl5Token& out);
  bool HpglInstruction(Pcl5Token& out);
  bool PeData(Pcl5Token& out);
  bool Checksummed(const Pcl5Token& t, size_t at);

  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  std::string m_error;
  // Inside a parameterised escape sequence: its group, still to come.
  bool m_inSequence = false;
  bool m_firstParameter = false;
  std::string m_group;
  bool m_hpgl = false;
  uint8_t m_labelEnd = 3;
};

std::vector<Pcl5Token> ReadAllPcl5(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

// One line per token: "&l 2 X", "text \"abc\"", "FF", "HPGL PE <(0,0) (10,-2);".
std::string DumpPcl5Token(const Pcl5Token& t);
std::string DumpPcl5(const std::vector<uint8_t>& bytes);

}  // namespace pcl
