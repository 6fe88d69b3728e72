#include "PageCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qv::pagecmp {
namespace {

// True when every channel of p lies within the range the neighbourhood of (x, y) in `other`
// (`reach` pixels each way) spans, widened by the tolerance: an anti-aliased edge pixel lies
// between the colours on either side of the edge, and an edge one pixel off has the same colour
// next door.
bool Explained(const std::uint8_t* p, const PageImage& other, std::uint32_t x, std::uint32_t y, int tolerance,
               std::uint32_t reach = 1) {
  const std::uint32_t x0 = x > reach ? x - reach : 0, x1 = std::min(x + reach, other.width - 1);
  const std::uint32_t y0 = y > reach ? y - reach : 0, y1 = std::min(y + reach, other.height - 1);
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (std::uint32_t yy = y0; yy <= y1; ++yy)
    for (std::uint32_t xx = x0; xx <= x1; ++xx) {
      const std::uint8_t* q = other.Pixel(xx, yy);
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min<int>(lo[c], q[c]);
        hi[c] = std::max<int>(hi[c], q[c]);
      }
    }
  for (int c = 0; c < 3; ++c)
    if (p[c] + tolerance < lo[c] || p[c] > hi[c] + tolerance) return false;
  return true;
}

int Darkness(const std::uint8_t* p) { return 255 - std::min({p[0], p[1], p[2]}); }

// True when p is no darker than the tolerance, or some pixel within `reach` of (x, y) in
// `other` is at least a sixth as dark (a one-dot line read at a quarter of a pixel is a quarter
// as dark as a pixel-wide one, and rounding and blurs take some more).
bool InkFound(const std::uint8_t* p, const PageImage& other, std::uint32_t x, std::uint32_t y, int tolerance,
              std::uint32_t reach) {
  const int dark = Darkness(p);
  if (dark <= tolerance) return true;
  const std::uint32_t x0 = x > reach ? x - reach : 0, x1 = std::min(x + reach, other.width - 1);
  const std::uint32_t y0 = y > reach ? y - reach : 0, y1 = std::min(y + reach, other.height - 1);
  for (std::uint32_t yy = y0; yy <= y1; ++yy)
    for (std::uint32_t xx = x0; xx <= x1; ++xx)
      if (6 * Darkness(other.Pixel(xx, yy)) >= dark) return true;
  return false;
}

bool Near(const std::uint8_t* p, const std::uint8_t* q, int tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(p[c] - q[c]) > tolerance) return false;
  return true;
}

// The step from pixel (x, y) to the next one across (x + 1, y) or down (x, y + 1), per channel.
void StepAt(const PageImage& p, std::uint32_t x, std::uint32_t y, bool down, int out[3]) {
  const std::uint8_t* from = p.Pixel(x, y);
  const std::uint8_t* to = down ? p.Pixel(x, y + 1) : p.Pixel(x + 1, y);
  for (int c = 0; c < 3; ++c) out[c] = to[c] - from[c];
}

// True when `to` has a step of the same kind as s (which lies between (x, y) and its next pixel
// across or down) at most a pixel from it that runs the same way in every channel where s is a
// clear edge: of the same sign and at least a quarter as large (an anti-aliased or blurred edge
// takes two or three smaller steps).
bool StepFound(const int s[3], const PageImage& to, std::uint32_t x, std::uint32_t y, bool down, int edge) {
  const std::uint32_t xEnd = down ? to.width : to.width - 1, yEnd = down ? to.height - 1 : to.height;
  for (std::uint32_t yy = y ? y - 1 : 0; yy <= y + 1 && yy < yEnd; ++yy)
    for (std::uint32_t xx = x ? x - 1 : 0; xx <= x + 1 && xx < xEnd; ++xx) {
      int t[3];
      StepAt(to, xx, yy, down, t);
      bool same = true;
      for (int c = 0; c < 3 && same; ++c)
        if (std::abs(s[c]) > edge) same = (s[c] > 0) == (t[c] > 0) && t[c] != 0 && 4 * std::abs(t[c]) >= std::abs(s[c]);
      if (same) return true;
    }
  return false;
}

// True when a clear edge between (x, y) and one of its four neighbours runs the other way in
// the two pictures (a channel steps up by more than `edge` in one and down by more than `edge`
// in the other, there), and neither edge is found running its own way in the other picture a
// pixel away: the colours on either side are exchanged, not moved by a pixel or drawn a pixel
// thinner. A blurred or resampled edge, whose steps are small, runs no way.
bool EdgeTurned(const PageImage& a, const PageImage& b, std::uint32_t x, std::uint32_t y, int edge) {
  struct {
    bool has;
    std::uint32_t x, y;
    bool down;
  } const steps[4] = {{x > 0, x - 1, y, false}, {x + 1 < a.width, x, y, false}, {y > 0, x, y - 1, true},
                      {y + 1 < a.height, x, y, true}};
  for (const auto& st : steps) {
    if (!st.has) continue;
    int s[3], t[3];
    StepAt(a, st.x, st.y, st.down, s);
    StepAt(b, st.x, st.y, st.down, t);
    bool turned = false;
    for (int c = 0; c < 3 && !turned; ++c) turned = (s[c] > edge && t[c] < -edge) || (s[c] < -edge && t[c] > edge);
    if (turned && !StepFound(s, b, st.x, st.y, st.down, edge) && !StepFound(t, a, st.x, st.y, st.down, edge)) return true;
  }
  return false;
}

// The worst square of the local figure, found as the rows go by: the flags of the last rows
// of a square's height are kept, with their sums per column, and the band they make is swept
// across only when it holds more differing pixels than the worst square so far.
class WorstSquare {
 public:
  WorstSquare(std::uint32_t width, std::uint32_t height, std::uint32_t side)
      : w_(width), sx_(std::max<std::uint32_t>(1, std::min(side, width))),
        sy_(std::max<std::uint32_t>(1, std::min(side, height))), ring_(std::size_t(sy_) * width, 0), rowCount_(sy_, 0),
        columns_(width, 0) {
    best_.right = sx_;
    best_.bottom = sy_;
  }
  // The flags of row y, to be set by the caller (all 0 when it leaves them alone).
  std::uint8_t* Begin(std::uint32_t y) {
    y_ = y;
    const std::uint32_t slot = y % sy_;
    std::uint8_t* flags = &ring_[std::size_t(slot) * w_];
    if (rowCount_[slot]) {  // the row leaving the band
      for (std::uint32_t x = 0; x < w_; ++x) columns_[x] -= flags[x];
      band_ -= rowCount_[slot];
      std::memset(flags, 0, w_);
      rowCount_[slot] = 0;
    }
    return flags;
  }
  void End(std::uint32_t count) {
    const std::uint32_t slot = y_ % sy_;
    if (count) {
      const std::uint8_t* flags = &ring_[std::size_t(slot) * w_];
      for (std::uint32_t x = 0; x < w_; ++x) columns_[x] += flags[x];
      band_ += count;
      rowCount_[slot] = count;
    }
    if (y_ + 1 < sy_ || band_ <= bestCount_) return;
    std::uint64_t run = 0;
    for (std::uint32_t x = 0; x < w_; ++x) {
      run += columns_[x];
      if (x >= sx_) run -= columns_[x - sx_];
      if (x + 1 >= sx_ && run > bestCount_) {
        bestCount_ = run;
        best_ = {x + 1 - sx_, y_ + 1 - sy_, x + 1, y_ + 1};
      }
    }
  }
  Box Where() const { return best_; }
  std::uint64_t Count() const { return bestCount_; }

 private:
  std::uint32_t w_, sx_, sy_, y_ = 0;
  std::vector<std::uint8_t> ring_;
  std::vector<std::uint32_t> rowCount_, columns_;
  std::uint64_t band_ = 0, bestCount_ = 0;
  Box best_;
};

struct Cell {
  std::uint32_t count = 0;
  Box box;
};

}  // namespace

PageImage ScaleBox(const PageImage& src, std::uint32_t width, std::uint32_t height) {
  PageImage out;
  out.width = width;
  out.height = height;
  out.bgr.assign(std::size_t(width) * height * 3, 0);
  // Each target pixel covers [x * sw / w, (x + 1) * sw / w) of the source; weights are the
  // overlap lengths, in units of 1 / (w * h) source pixels so that all sums stay integers.
  const std::uint64_t sw = src.width, sh = src.height;
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint64_t fy0 = y * sh, fy1 = (y + 1) * sh;  // in 1/height units
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint64_t fx0 = x * sw, fx1 = (x + 1) * sw;
      std::uint64_t sum[3] = {0, 0, 0}, weight = 0;
      for (std::uint64_t sy = fy0 / height; sy * height < fy1 && sy < sh; ++sy) {
        const std::uint64_t wy = std::min(fy1, (sy + 1) * height) - std::max(fy0, sy * height);
        for (std::uint64_t sx = fx0 / width; sx * width < fx1 && sx < sw; ++sx) {
          const std::uint64_t wx = std::min(fx1, (sx + 1) * width) - std::max(fx0, sx * width);
          const std::uint8_t* p = src.Pixel(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy));
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * wx * wy;
          weight += wx * wy;
        }
      }
      std::uint8_t* d = out.Pixel(x, y);
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((sum[c] + weight / 2) / weight);
    }
  }
  return out;
}

namespace {

// The picture with its top-left corner on the top-left corner of white paper of width x height
// (no smaller than the picture).
PageImage OnPaper(const PageImage& src, std::uint32_t width, std::uint32_t height) {
  PageImage out;
  out.width = width;
  out.height = height;
  out.bgr.assign(std::size_t(width) * height * 3, 0xFF);
  for (std::uint32_t y = 0; y < src.height; ++y) std::copy_n(src.Pixel(0, y), std::size_t(src.width) * 3, out.Pixel(0, y));
  return out;
}

std::uint32_t Apart(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

bool Compare(const PageImage& a0, const PageImage& b0, const CompareOptions& opt, Comparison& out, PageImage* diff,
             std::string& error) {
  out = Comparison{};
  const PageImage* a = &a0;
  const PageImage* b = &b0;
  PageImage scaled, paperA, paperB;
  if ((a0.width != b0.width || a0.height != b0.height) && Apart(a0.width, b0.width) <= opt.roundingPixels &&
      Apart(a0.height, b0.height) <= opt.roundingPixels) {
    // One resolution, the paper's size rounded to pixels another way: scaling would move every
    // edge by a fraction of a pixel and blur each thin line into two grey ones.
    const std::uint32_t w = std::max(a0.width, b0.width), h = std::max(a0.height, b0.height);
    std::string laid;
    auto lay = [&](const PageImage& p, PageImage& paper, const char* name, const PageImage*& use) {
      if (p.width == w && p.height == h) return;
      paper = OnPaper(p, w, h);
      use = &paper;
      laid += std::string(laid.empty() ? "" : ", ") + name + " (" + std::to_string(p.width) + " x " + std::to_string(p.height) + ")";
    };
    lay(a0, paperA, "A", a);
    lay(b0, paperB, "B", b);
    out.scaled = laid + " laid on white paper of " + std::to_string(w) + " x " + std::to_string(h) +
                 " (sizes one rounding apart: not scaled)";
  } else if (a0.width != b0.width || a0.height != b0.height) {
    const double ra = double(a0.width) / a0.height, rb = double(b0.width) / b0.height;
    if (std::abs(ra - rb) > opt.maxAspectDifference * std::max(ra, rb)) {
      error = "the pages differ in shape (" + std::to_string(a0.width) + " x " + std::to_string(a0.height) + " and " +
              std::to_string(b0.width) + " x " + std::to_string(b0.height) + "): not compared";
      return false;
    }
    const bool aSmaller = std::uint64_t(a0.width) * a0.height < std::uint64_t(b0.width) * b0.height;
    const PageImage& small = aSmaller ? a0 : b0;
    const PageImage& large = aSmaller ? b0 : a0;
    scaled = ScaleBox(small, large.width, large.height);
    out.scaled = std::string(aSmaller ? "A" : "B") + " scaled from " + std::to_string(small.width) + " x " +
                 std::to_string(small.height) + " to " + std::to_string(large.width) + " x " +
                 std::to_string(large.height) + " (box filter)";
    (aSmaller ? a : b) = &scaled;
  }
  const std::uint32_t w = a->width, h = a->height;
  out.total = std::uint64_t(w) * h;
  const std::uint32_t cw = (w + opt.cell - 1) / opt.cell, ch = (h + opt.cell - 1) / opt.cell;
  std::vector<Cell> cells(std::size_t(cw) * ch);
  if (diff) {
    diff->width = w;
    diff->height = h;
    diff->bgr.resize(std::size_t(w) * h * 3);
  }
  WorstSquare worst(w, h, opt.square);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* ra = a->Pixel(0, y);
    const std::uint8_t* rb = b->Pixel(0, y);
    std::uint8_t* flags = worst.Begin(y);
    std::uint32_t flagged = 0;
    if (!diff && std::memcmp(ra, rb, std::size_t(w) * 3) == 0) {  // most rows of a page
      worst.End(0);
      continue;
    }
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* pa = ra + 3 * x;
      const std::uint8_t* pb = rb + 3 * x;
      const bool equal = pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2];
      const bool inPlace = equal || Near(pa, pb, opt.tolerance);
      const bool same =
          inPlace || (Explained(pa, *b, x, y, opt.tolerance) && Explained(pb, *a, x, y, opt.tolerance));
      // The local figure counts what is lost, a colour (or ink) not found even within the
      // reach, and edges that run the other way.
      const bool local = same   ? !inPlace && EdgeTurned(*a, *b, x, y, opt.edge)
                         : opt.ink ? !(InkFound(pa, *b, x, y, opt.tolerance, opt.reach) &&
                                       InkFound(pb, *a, x, y, opt.tolerance, opt.reach))
                                   : !(Explained(pa, *b, x, y, opt.tolerance, opt.reach) &&
                                       Explained(pb, *a, x, y, opt.tolerance, opt.reach));
      if (local) {
        flags[x] = 1;
        ++flagged;
      }
      if (diff) {
        std::uint8_t* d = diff->Pixel(x, y);
        // Faint A where the same; red where lost, light red where differing but found within
        // the reach; orange where an edge is turned.
        static constexpr std::uint8_t kRed[3] = {0, 0, 255}, kLightRed[3] = {150, 150, 255}, kOrange[3] = {0, 160, 255};
        if (same && !local) {
          for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(255 - (255 - pa[c]) / 4);
        } else {
          std::copy_n(same ? kOrange : local ? kRed : kLightRed, 3, d);
        }
      }
      if (same) continue;
      ++out.differing;
      Cell& cell = cells[std::size_t(y / opt.cell) * cw + x / opt.cell];
      if (cell.count++ == 0) cell.box = {x, y, x + 1, y + 1};
      cell.box.left = std::min(cell.box.left, x);
      cell.box.top = std::min(cell.box.top, y);
      cell.box.right = std::max(cell.box.right, x + 1);
      cell.box.bottom = std::max(cell.box.bottom, y + 1);
    }
    worst.End(flagged);
  }
  out.square = worst.Where();
  out.squareDiffering = worst.Count();
  if (diff && out.squareDiffering) {  // the worst square's outline in blue
    const Box& q = out.square;
    auto blue = [&](std::uint32_t x, std::uint32_t y) {
      std::uint8_t* d = diff->Pixel(x, y);
      d[0] = 255;
      d[1] = 0;
      d[2] = 0;
    };
    for (std::uint32_t x = q.left; x < q.right; ++x) {
      blue(x, q.top);
      blue(x, q.bottom - 1);
    }
    for (std::uint32_t y = q.top; y < q.bottom; ++y) {
      blue(q.left, y);
      blue(q.right - 1, y);
    }
  }
  // Areas: cells with differences that touch (also corner to corner).
  std::vector<std::uint8_t> seen(cells.size(), 0);
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < cells.size(); ++start) {
    if (!cells[start].count || seen[start]) continue;
    std::uint64_t pixels = 0;
    Box box = cells[start].box;
    seen[start] = 1;
    stack.assign(1, start);
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      const Cell& c = cells[i];
      pixels += c.count;
      box = {std::min(box.left, c.box.left), std::min(box.top, c.box.top), std::max(box.right, c.box.right),
             std::max(box.bottom, c.box.bottom)};
      const long cx = static_cast<long>(i % cw), cy = static_cast<long>(i / cw);
      for (long dy = -1; dy <= 1; ++dy)
        for (long dx = -1; dx <= 1; ++dx) {
          const long nx = cx + dx, ny = cy + dy;
          if (nx < 0 || ny < 0 || nx >= long(cw) || ny >= long(ch)) continue;
          const std::size_t n = std::size_t(ny) * cw + std::size_t(nx);
          if (cells[n].count && !seen[n]) {
            seen[n] = 1;
            stack.push_back(n);
          }
        }
    }
    if (pixels > out.largestPixels) {
      out.largestPixels = pixels;
      out.largest = box;
    }
  }
  return true;
}

}  // namespace qv::pagecmp
