#include "PageCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qv::pagecmp {
namespace {

// True when every channel of p lies within the range the neighbourhood of (x, y) in `other`
// spans, widened by the tolerance: an anti-aliased edge pixel lies between the colours on
// either side of the edge, and an edge one pixel off has the same colour next door.
bool Explained(const std::uint8_t* p, const PageImage& other, std::uint32_t x, std::uint32_t y, int tolerance) {
  const std::uint32_t x0 = x ? x - 1 : 0, x1 = std::min(x + 1, other.width - 1);
  const std::uint32_t y0 = y ? y - 1 : 0, y1 = std::min(y + 1, other.height - 1);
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
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* ra = a->Pixel(0, y);
    const std::uint8_t* rb = b->Pixel(0, y);
    if (!diff && std::memcmp(ra, rb, std::size_t(w) * 3) == 0) continue;  // most rows of a page
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* pa = ra + 3 * x;
      const std::uint8_t* pb = rb + 3 * x;
      const bool same = (pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2]) ||
                        (Explained(pa, *b, x, y, opt.tolerance) && Explained(pb, *a, x, y, opt.tolerance));
      if (diff) {
        std::uint8_t* d = diff->Pixel(x, y);
        if (same) {
          for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(255 - (255 - pa[c]) / 4);
        } else {
          d[0] = 0;
          d[1] = 0;
          d[2] = 255;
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
