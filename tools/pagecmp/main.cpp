// pagecmp: how far a printed page, decoded to a picture, is from its reference picture.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "Cli.h"
#include "PageCompare.h"
#include "PageImage.h"
#include "platform/text.h"

namespace {

// The figures in this text (40, 2, 3, 80, 30 and the sixth) repeat the defaults and rules of
// CompareOptions by hand; a change there has to be made here too.
constexpr const char* kUsage =
    "usage: pagecmp A B [--diff D.png] [--max SHARE] [--square PIXELS] [--max-square SHARE] [--ink]\n"
    "\n"
    "Compares two page pictures (PNG, or PBM/PGM/PPM as pdftoppm writes them). Pictures of\n"
    "different sizes but one shape are compared after the smaller is scaled to the larger with\n"
    "a box filter (and it says so); sizes at most 2 pixels apart each way (one resolution, the\n"
    "paper rounded to pixels another way) are compared as they lie, on white paper of the\n"
    "larger size; of different shapes they are not compared. A pixel differs\n"
    "when its colour is not found, give or take 40 in each channel, in the range of colours\n"
    "around it in the other picture: anti-aliased edges and edges one pixel off do not count.\n"
    "\n"
    "Prints the share of differing pixels and the bounding box (left,top-right,bottom, right\n"
    "and bottom exclusive) of the largest area of differences; then the local figure, which a\n"
    "lost word on a large page cannot hide under: the share of lost or turned pixels in the\n"
    "worst square of the page, and where it lies. A pixel is lost when its colour is not found\n"
    "even 3 pixels away in the other picture; turned where a clear edge at it (a step of more\n"
    "than 80 in a channel) steps as far the other way in the other picture, and neither edge is\n"
    "found a pixel away: two colours exchanged in a pattern of stripes are each found beside\n"
    "them, but their edges are turned.\n"
    "\n"
    "  --diff D.png        write the differences in red over a faint copy of A: light red where\n"
    "                      not lost, orange where turned; the worst square's outline in blue\n"
    "  --max SHARE         the share allowed, as a fraction (0.001) or a percentage (0.1%);\n"
    "                      default 0: no differing pixel\n"
    "  --square PIXELS     the side of the square; default 30 (5 mm at 150 dpi)\n"
    "  --max-square SHARE  the share allowed in the worst square; default: not checked\n"    "  --ink               the square counts lost ink, not lost colour: a pixel darker than the\n"
    "                      paper is lost where nothing 3 pixels around it is a sixth as dark\n"
    "                      (for readings that draw one-dot lines and patterns lighter)\n"
    "\n"
    "Exit status: 0 within --max (and --max-square), 1 above it, 2 unreadable input or a usage\n"
    "error.\n";

const qv::cli::Tool kTool{"pagecmp", kUsage, nullptr};

// Ties the message to this tool; Run returns the result as its exit status.
int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }

// Takes a fraction or a percentage: "0.1%" becomes 0.001, while "50" without the sign is above 1
// and refused. out is written only on success, so a bad value leaves the default in place.
bool ParseShare(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return false;
  if (*end == '%') {
    v /= 100;
    ++end;
  }
  // Anything left after the number or its percent sign is refused. The range test is written as a
  // negation so that "nan", which strtod accepts, fails it too: every comparison with it is false.
  if (*end || !(v >= 0 && v <= 1)) return false;
  out = v;
  return true;
}

// The tests for length and digits come before std::stoul, which would otherwise throw on text or
// on a huge number, and would accept a minus sign and wrap it round. Zero is refused, as a square
// needs at least one pixel.
bool ParseSide(const std::string& s, std::uint32_t& out) {
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long v = std::stoul(s);
  if (v < 1 || v > qv::pagecmp::kMaxSide) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

// Returns the exit status: 0 when the shares are within their limits, 1 when one is above, and 2
// when the pictures cannot be read or compared or the diff cannot be written.
int Run(int argc, char** argv) {
  std::string files[2], diffPath;
  int nfiles = 0;
  // With max at 0 a single differing pixel fails the page. A maxSquare of 1 allows a square
  // differing in all its pixels, so the local figure decides nothing until --max-square is given.
  double max = 0, maxSquare = 1;
  qv::pagecmp::CompareOptions options;
  // The ids start above every single-byte character code, so they cannot be mistaken for a short
  // option's letter.
  enum : int { kDiff = 0x100, kMax, kSquare, kMaxSquare, kInk };
  std::vector<std::string> operands;
  const int parsed = qv::cli::Parse(kTool, argc, argv, "",
                                    {{"diff", required_argument, nullptr, kDiff},
                                     {"max", required_argument, nullptr, kMax},
                                     {"square", required_argument, nullptr, kSquare},
                                     {"max-square", required_argument, nullptr, kMaxSquare},
                                     {"ink", no_argument, nullptr, kInk}},
                                    [&](int id, const char* v) -> std::string {
                                      // The handler returns an empty string for an accepted option
                                      // and a message for a refused one. v is used just for the
                                      // options that take an argument; --ink leaves it alone.
                                      if (id == kDiff) diffPath = v;
                                      if (id == kInk) options.ink = true;
                                      if (id == kMax && !ParseShare(v, max)) return "--max needs a share from 0 to 1 (or 0% to 100%)";
                                      if (id == kMaxSquare && !ParseShare(v, maxSquare))
                                        return "--max-square needs a share from 0 to 1 (or 0% to 100%)";
                                      if (id == kSquare && !ParseSide(v, options.square))
                                        return "--square needs a whole number of pixels from 1 to " + std::to_string(qv::pagecmp::kMaxSide);
                                      return {};
                                    }, operands);
  // A result of zero or more is already an exit status and ends the run; a negative one means the
  // options were taken and the work goes on.
  if (parsed >= 0) return parsed;
  // Has to stand before the loop below: files has room for two names, and a third operand would be
  // written past its end.
  if (operands.size() > 2) return Usage("more than two pictures given");
  for (const std::string& o : operands) files[nfiles++] = o;
  if (nfiles != 2) return Usage("two pictures are needed");
  qv::pagecmp::PageImage a, b;
  std::string error;
  // The second picture is not read when the first fails, so error tells of the first one that
  // could not be read.
  if (!qv::pagecmp::ReadPageImage(files[0], a, error) || !qv::pagecmp::ReadPageImage(files[1], b, error)) {
    // The message can contain the file name as it was typed, so control characters in it are
    // escaped before they reach the terminal.
    std::fprintf(stderr, "pagecmp: %s\n", qv::EscapeControls(error).c_str());
    return 2;
  }
  qv::pagecmp::Comparison result;
  qv::pagecmp::PageImage diff;
  // The difference picture is asked for only when there is a path to write it to. Pictures that
  // cannot be compared give 2, not 1, so a script can tell them from pages that differ.
  if (!qv::pagecmp::Compare(a, b, options, result, diffPath.empty() ? nullptr : &diff, error)) {
    std::fprintf(stderr, "pagecmp: %s\n", qv::EscapeControls(error).c_str());
    return 2;
  }
  if (!result.scaled.empty()) std::printf("scaled: %s\n", result.scaled.c_str());
  std::printf("differing: %.4f%% (%llu of %llu pixels)\n", result.Share() * 100,
              static_cast<unsigned long long>(result.differing), static_cast<unsigned long long>(result.total));
  if (result.largest) {
    const auto& box = *result.largest;
    std::printf("largest area: %u,%u-%u,%u (%u x %u, %llu pixels)\n", box.left, box.top, box.right, box.bottom,
                box.right - box.left, box.bottom - box.top, static_cast<unsigned long long>(result.largestPixels));
  } else {
    std::printf("largest area: none\n");
  }
  const auto& sq = result.square;
  // The sides are printed from the box, not from options.square, because the square is smaller on
  // a page smaller than it.
  std::printf("worst square: %.4f%% (%llu of %u x %u pixels at %u,%u)\n", result.SquareShare() * 100,
              static_cast<unsigned long long>(result.squareDiffering), sq.right - sq.left, sq.bottom - sq.top, sq.left, sq.top);
  // Written whether or not the page is within the limits, and after the figures are printed: when
  // writing fails, they are already out but the status is still 2.
  if (!diffPath.empty() && !qv::pagecmp::WritePageImage(diffPath, diff, error)) {
    std::fprintf(stderr, "pagecmp: %s\n", qv::EscapeControls(error).c_str());
    return 2;
  }
  // Both limits are inclusive and both must hold. With 9 lost pixels in a 30 x 30 square the share
  // is 9 / 900 = 0.01, which passes --max-square 0.01 and fails 0.009.
  return result.Share() <= max && result.SquareShare() <= maxSquare ? 0 : 1;
}

}  // namespace

// An exception from the standard library, such as a failed allocation for a large picture, ends
// here as a message and status 2; uncaught, it would abort the program with a status the usage
// text does not list.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pagecmp: %s\n", e.what());
  }
  return 2;
}
