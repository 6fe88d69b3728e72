// qvdocgen: writes a random but valid document description from a seed, for qvprint and
// pagecheck to print and compare pages that nobody wrote by hand.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "Generator.h"
#include "platform/text.h"

namespace {

constexpr const char* kUsage =
    "usage: qvdocgen --seed N [--pages K] [--a3] -o DOC.qvd\n"
    "\n"
    "Writes a random document description (the format of qvprint --help) made from the seed N\n"
    "(0 to 2^64-1, decimal or 0x hexadecimal): the same seed always gives the same document. Its\n"
    "pages take every paper and orientation the demo printers take (A4, A5, Letter, Legal and\n"
    "user sizes of 76 x 127 to 216 x 356 mm), and their commands every command of the format:\n"
    "text in every installed face (and the Windows names the platform maps) at 4 to 1200\n"
    "pixels, with escapements, weights and given advances; lines, polylines, Beziers and paths\n"
    "with every pen style, width, cap and join; rectangles, ellipses, fills and fillrects with\n"
    "every brush kind and raster operation; paint; every kind of clip; pictures of 1, 4, 8 and\n"
    "24 bits at their own size, stretched, mirrored and with raster operations; JPEG data;\n"
    "escapes that only ask. Each is placed inside the page, across its edges or wholly outside\n"
    "it. Coordinates are pixels of a 600-dpi page (print with qvprint --layout 600).\n"
    "\n"
    "  --seed N       the seed (required)\n"
    "  --pages K      K pages (1 to 100; default 1 to 3, by the seed)\n"
    "  --a3           A3 pages as well (the colour demo printer takes them, RX2065 does not)\n"
    "  -o DOC.qvd     the description; the pictures it names (qvdocgen-N-*.png and .jpg) are\n"
    "                 written beside it\n"
    "  --help         show this text\n"
    "\n"
    "Every file is written whole under a temporary name and renamed into place.\n"
    "Exit status: 0 written, 1 a file cannot be written, 2 usage error.\n";

const qv::cli::Tool kTool{"qvdocgen", kUsage, nullptr};

int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }

// Reads the whole string as one unsigned 64-bit number; out may be changed even when the result is
// false.
bool ParseNumber(const std::string& s, std::uint64_t& out) {
  // strtoull would accept "-1" and wrap it to 2^64-1, so a leading sign is refused beforehand.
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but never clears it, so an old value would look like a
  // failure.
  errno = 0;
  // Base 0 lets the prefix choose: "0x10" gives 16 and "10" gives 10.
  out = std::strtoull(s.c_str(), &end, 0);
  // The end pointer must have reached the terminator, so "12x" is refused although 12 was read.
  return errno == 0 && end != s.c_str() && *end == 0;
}

// Returns the exit status. Every argument is checked before anything is generated, and the
// document is generated in full before the first file is written.
int Run(int argc, char** argv) {
  qv::docgen::Options options;
  bool seeded = false;
  std::string output;
  // The ids of the long options start above the range of a character, so they cannot collide with
  // 'o' in the same switch.
  enum : int { kSeed = 0x100, kPages, kA3 };
  std::vector<std::string> operands;
  // The callback answers with an empty string for an accepted option and with a message for a
  // refused one. A result of zero or more from Parse is already the exit status; a negative one
  // means the run goes on.
  const int parsed = qv::cli::Parse(kTool, argc, argv, "o:",
                                    {{"seed", required_argument, nullptr, kSeed},
                                     {"pages", required_argument, nullptr, kPages},
                                     {"a3", no_argument, nullptr, kA3},
                                     {"output", required_argument, nullptr, 'o'}},
                                    [&](int id, const char* v) -> std::string {
                                      std::uint64_t pages = 0;
                                      switch (id) {
                                        case kSeed:
                                          if (!ParseNumber(v, options.seed)) return "--seed takes a number from 0 to 2^64-1";
                                          // A separate flag is needed because 0 is a valid seed
                                          // and also the default in Options.
                                          seeded = true;
                                          return {};
                                        case kPages:
                                          // The range is checked on the 64-bit value before it is
                                          // narrowed to int; 2^32 + 1 would otherwise pass as 1.
                                          // Zero is refused here because in Options it means that
                                          // the seed chooses the count.
                                          if (!ParseNumber(v, pages) || pages < 1 || pages > 100) return "--pages takes 1 to 100";
                                          options.pages = static_cast<int>(pages);
                                          return {};
                                        case kA3: options.a3 = true; return {};
                                        // Both -o and --output arrive here, since the long form
                                        // carries the id 'o'.
                                        default: output = v; return output.empty() ? "-o needs a file name" : "";
                                      }
                                    }, operands);
  if (parsed >= 0) return parsed;
  if (!operands.empty()) return Usage("unknown argument " + operands[0]);
  if (!seeded) return Usage("no --seed given");
  if (output.empty()) return Usage("no -o DOC.qvd given");

  // A bare name such as "doc.qvd" has an empty parent path; made absolute, it yields the current
  // folder, which the check below and the pictures need.
  const std::filesystem::path target = std::filesystem::absolute(output);
  std::error_code ec;
  // With the error code given, a failed lookup returns false instead of throwing, and so ends in
  // the same message.
  if (!std::filesystem::is_directory(target.parent_path(), ec)) {
    std::fprintf(stderr, "qvdocgen: cannot write %s: the folder does not exist\n", qv::EscapeControls(target.string()).c_str());
    return 1;
  }
  const qv::docgen::Generated doc = qv::docgen::Generate(options);
  std::string error;
  // The pictures go first and the description last, so a new description is not put in place when
  // one of its pictures failed. Pictures written before a failure stay in the folder.
  for (const auto& picture : doc.pictures) {
    if (!qv::docgen::WritePicture(target.parent_path().string(), picture, error)) {
      std::fprintf(stderr, "qvdocgen: %s\n", qv::EscapeControls(error).c_str());
      return 1;
    }
  }
  if (!qv::docgen::WriteOutput(target.string(), doc.text, error)) {
    std::fprintf(stderr, "qvdocgen: %s\n", qv::EscapeControls(error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Standard exceptions, for instance from the filesystem calls or a failed allocation, become a
  // message and status 1 instead of ending the process through std::terminate.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qvdocgen: %s\n", qv::EscapeControls(e.what()).c_str());
    return 1;
  }
}
