// Random but valid document descriptions (the format of `qvprint --help`) made from a seed:
// pages of every paper and orientation the demo printers take, and every command of the format
// with random states, places inside the page, across its edges and wholly outside it. The same
// seed gives the same document and the same pictures on every machine and library version:
// the random numbers come from a generator of our own, not from the standard distributions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::docgen {

// xoshiro256** seeded through splitmix64: small, fast, and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed);
  std::uint64_t Next();
  // lo..hi, both included (lo <= hi).
  std::int64_t Between(std::int64_t lo, std::int64_t hi);
  bool Chance(int percent) { return Between(0, 99) < percent; }
  // An index by weight: weights[i] / sum of them.
  std::size_t Pick(const std::vector<int>& weights);

 private:
  std::uint64_t s_[4];
};

// A picture the document names: written beside it as PNG (1, 4 or 8 bits of grey or palette
// indexes, or 24-bit RGB) or as baseline JPEG (grey or colour).
struct Picture {
  std::string name;
  bool jpeg = false;
  int width = 1;
  int height = 1;
  int bits = 8;       // PNG: 1, 4, 8 (grey or palette) or 24; JPEG: 8 grey or 24 colour
  bool grey = false;  // grey levels instead of palette indexes (1, 4 and 8 bits)
  int quality = 90;   // JPEG
  std::vector<std::uint8_t> samples;  // width x height samples, top row first; 24 bits: R, G, B
  std::vector<std::uint32_t> palette; // 0x00RRGGBB, 2^bits entries
};

struct Options {
  std::uint64_t seed = 0;
  int pages = 0;      // 0: 1 to 3, by the seed
  bool a3 = false;    // A3 pages as well (the colour demo printer takes them; RX2065 does not)
};

struct Generated {
  std::string text;                // the description, UTF-8
  std::vector<Picture> pictures;   // named by the description, to be written beside it
};

Generated Generate(const Options& options);

// Writes the picture into folder `dir` under its name. False with a message.
// The file of a picture, named as the document names it, in `dir`. False with a message.
bool WritePicture(const std::string& dir, const Picture& picture, std::string& error);
// Writes a whole output: a file put in place when whole (a link planted at its name or beside
// it is never written through), a pipe or a device written as it is, a folder refused. False
// with "cannot write TARGET: why".
bool WriteOutput(const std::string& target, std::string_view bytes, std::string& error);

}  // namespace qv::docgen
