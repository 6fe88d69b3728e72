#include "Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace qv::docgen {

Random::Random(std::uint64_t seed) {
  std::uint64_t z = seed;
  for (auto& s : s_) {
    z += 0x9E3779B97F4A7C15ull;
    std::uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    s = x ^ (x >> 31);
  }
}

std::uint64_t Random::Next() {
  auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

std::int64_t Random::Between(std::int64_t lo, std::int64_t hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  return lo + static_cast<std::int64_t>(span == 0 ? Next() : Next() % span);
}

std::size_t Random::Pick(const std::vector<int>& weights) {
  int total = 0;
  for (int w : weights) total += w;
  std::int64_t r = Between(0, total - 1);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return i;
    r -= weights[i];
  }
  return weights.size() - 1;
}

namespace {

// Faces installed with the project's fonts and the Windows names the platform maps; the same
// list on every machine, so that a seed names the same faces everywhere.
constexpr const char* kFaces[] = {
    "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans Condensed", "DejaVu Sans Light",
    "DejaVu Serif Condensed", "DejaVu Math TeX Gyre", "Liberation Sans", "Liberation Serif", "Liberation Mono",
    "Liberation Sans Narrow", "Nimbus Sans", "Nimbus Roman", "Nimbus Mono PS", "Nimbus Sans Narrow", "C059",
    "P052", "URW Bookman", "URW Gothic", "Z003", "D050000L", "Standard Symbols PS", "IPAGothic", "IPAPGothic",
    "Arial", "Times New Roman", "Courier New", "Arial Narrow", "Helvetica", "Georgia", "Verdana"};

constexpr const char* kWords[] = {"Quarterly", "report", "Invoice", "No.", "total", "page", "The", "quick", "brown",
                                  "fox", "jumps", "over", "lazy", "dogs", "0123456789", "Wg", "Ay", "fi", "ffl",
                                  "%&@#", "(a+b)", "x=y/2", "Z", "I", "W", "M", "lllll", "....", "---"};
constexpr const char* kAccented[] = {"Français", "Größe", "Ærø", "Øre", "ñandú", "São", "Čeština", "€ 12,50", "«»",
                                     "Ελληνικά", "Русский", "Ωμέγα", "Жёлтый", "±×÷", "°C", "£¥©®"};
constexpr const char* kJapanese[] = {"日本語", "東京", "カタカナ", "ひらがな", "漢字テキスト", "中文"};

constexpr const char* kHatches[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
constexpr const char* kCaps[] = {"roundcap", "squarecap", "flatcap"};
constexpr const char* kJoins[] = {"roundjoin", "beveljoin", "miterjoin"};
constexpr const char* kStyles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot"};

// Raster operations an image call takes: the common ones more often than the rest.
constexpr int kCommonRops[] = {0xCC, 0x88, 0xEE, 0x66, 0x33, 0x44, 0xBB, 0xC0, 0xB8, 0xE2, 0x00, 0xFF, 0x55, 0xAA};

template <typename T, std::size_t N>
const T& OneOf(Random& r, const T (&items)[N]) {
  return items[static_cast<std::size_t>(r.Between(0, N - 1))];
}

std::string Colour(Random& r) {
  char text[8];
  // Mostly saturated or dark colours, so that what is drawn shows on white paper.
  int c[3];
  for (int& v : c) v = static_cast<int>(r.Between(0, 255));
  if (r.Chance(70)) c[r.Between(0, 2)] = static_cast<int>(r.Between(0, 60));
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c[0], c[1], c[2]);
  return text;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// The number of characters (UTF-16 units) of a UTF-8 text of the pools above (all in the BMP).
std::size_t Units(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

class Writer {
 public:
  Writer(Random& r, const Options& o) : r_(r), opt_(o) {}

  Generated Run() {
    MakePictures();
    out_.text = "# Made by qvdocgen --seed " + std::to_string(opt_.seed) + ": random commands on random pages.\n";
    out_.text += "document " + Quoted("qvdocgen seed " + std::to_string(opt_.seed)) + "\n";
    const int pages = opt_.pages > 0 ? opt_.pages : static_cast<int>(r_.Between(1, 3));
    if (r_.Chance(20)) Line("queryescape " + std::to_string(QueryNumber()));
    for (int p = 0; p < pages; ++p) Page();
    return std::move(out_);
  }

 private:
  enum class Where { Inside, Across, Outside };

  void Line(const std::string& s) { out_.text += s + "\n"; }
  std::string N(std::int64_t v) { return std::to_string(v); }

  int QueryNumber() {
    static constexpr int kNumbers[] = {8, 15, 16, 19, 256, 4122, 4136, 0x1014, 0x1015, 0x1016, 0x7FFF};
    return OneOf(r_, kNumbers);
  }

  void MakePictures() {
    const int count = static_cast<int>(r_.Between(3, 6));
    for (int i = 0; i < count; ++i) {
      Picture p;
      p.name = "qvdocgen-" + std::to_string(opt_.seed) + "-" + std::to_string(i + 1) + ".png";
      static constexpr int kBits[] = {1, 4, 8, 24};
      p.bits = i < 4 ? kBits[i] : OneOf(r_, kBits);
      p.grey = p.bits < 24 && r_.Chance(40);
      p.width = static_cast<int>(r_.Chance(15) ? r_.Between(1, 4) : r_.Between(5, 160));
      p.height = static_cast<int>(r_.Chance(15) ? r_.Between(1, 4) : r_.Between(5, 160));
      Fill(p);
      pngs_.push_back(p.name);
      out_.pictures.push_back(std::move(p));
    }
    const int jpegs = static_cast<int>(r_.Between(1, 2));
    for (int i = 0; i < jpegs; ++i) {
      Picture p;
      p.name = "qvdocgen-" + std::to_string(opt_.seed) + "-" + std::to_string(i + 1) + ".jpg";
      p.jpeg = true;
      p.bits = r_.Chance(30) ? 8 : 24;
      p.grey = p.bits == 8;
      p.quality = static_cast<int>(r_.Between(40, 95));
      p.width = static_cast<int>(r_.Between(8, 240));
      p.height = static_cast<int>(r_.Between(8, 240));
      Fill(p);
      jpegs_.push_back(p.name);
      out_.pictures.push_back(std::move(p));
    }
  }

  // Bands, checks, gradients or noise, by the seed.
  void Fill(Picture& p) {
    const int levels = p.bits >= 8 ? 256 : 1 << p.bits;
    if (!p.jpeg && p.bits < 24 && !p.grey) {
      for (int i = 0; i < levels; ++i) {
        p.palette.push_back(static_cast<std::uint32_t>(r_.Between(0, 0xFFFFFF)));
      }
    }
    const int channels = p.bits == 24 ? 3 : 1;
    const int kind = static_cast<int>(r_.Between(0, 3));
    const int cell = static_cast<int>(r_.Between(1, 12));
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        for (int c = 0; c < channels; ++c) {
          int v = 0;
          switch (kind) {
            case 0: v = ((x / cell + c) % levels); break;
            case 1: v = ((x / cell + y / cell) % 2) ? levels - 1 : (c * levels / 3); break;
            case 2: v = (x * levels / std::max(1, p.width) + y * (c + 1)) % levels; break;
            default: v = static_cast<int>(r_.Between(0, levels - 1)); break;
          }
          p.samples.push_back(static_cast<std::uint8_t>(v));
        }
      }
    }
  }

  // A page's size in the pixels of the 600-dpi layout.
  void Page() {
    static constexpr int kWeights[] = {30, 20, 15, 10, 20, 5};
    std::vector<int> weights(std::begin(kWeights), std::end(kWeights));
    if (!opt_.a3) weights.back() = 0;
    std::int64_t w = 2100, h = 2970;
    std::string paper;
    switch (r_.Pick(weights)) {
      case 0: paper = "A4"; break;
      case 1: paper = "letter", w = 2159, h = 2794; break;
      case 2: paper = "A5", w = 1480, h = 2100; break;
      case 3: paper = "legal", w = 2159, h = 3556; break;
      case 4:
        // A user size the printers take: 76 to 216 mm across, 127 to 356 mm long.
        w = r_.Between(760, 2160);
        h = r_.Between(std::max<std::int64_t>(1270, w), 3560);
        paper = N(w) + " " + N(h);
        break;
      default: paper = "A3", w = 2970, h = 4200; break;
    }
    const bool landscape = r_.Chance(45);
    Line("page " + paper + (landscape ? " landscape" : (r_.Chance(50) ? " portrait" : "")));
    width_ = (w * 600 + 127) / 254;
    height_ = (h * 600 + 127) / 254;
    if (landscape) std::swap(width_, height_);
    // Every page starts from the format's defaults.
    hasPath_ = false;
    clipped_ = false;
    face_ = "DejaVu Sans";
    size_ = 48;
    // A mark inside the page first, so that no page is blank: a printer may skip a blank page
    // (the PCL XL module does when the settings say so), and the reference has no such setting.
    const auto [mx, my] = Point(Where::Inside);
    Line("line " + N(mx) + " " + N(my) + " " + N(std::min(mx + 40, width_ - 1)) + " " + N(my));
    const int commands = static_cast<int>(r_.Between(6, 28));
    for (int i = 0; i < commands; ++i) Command();
  }

  Where Place() {
    const std::size_t k = r_.Pick({70, 20, 10});
    return k == 0 ? Where::Inside : k == 1 ? Where::Across : Where::Outside;
  }

  // A point: inside the page, near an edge on either side of it, or away from the page.
  std::pair<std::int64_t, std::int64_t> Point(Where where) {
    auto axis = [&](std::int64_t size, bool edge) -> std::int64_t {
      if (!edge) return r_.Between(0, size - 1);
      const std::int64_t band = std::max<std::int64_t>(50, size / 5);
      return r_.Chance(50) ? r_.Between(-band, band) : r_.Between(size - band, size + band);
    };
    switch (where) {
      case Where::Inside: return {axis(width_, false), axis(height_, false)};
      case Where::Across: {
        const bool xEdge = r_.Chance(50);
        return {axis(width_, xEdge || r_.Chance(30)), axis(height_, !xEdge || r_.Chance(30))};
      }
      case Where::Outside: break;
    }
    // Beyond one of the four edges.
    switch (r_.Between(0, 3)) {
      case 0: return {r_.Between(-2 * width_, -1), r_.Between(-height_, 2 * height_)};
      case 1: return {r_.Between(width_ + 1, 3 * width_), r_.Between(-height_, 2 * height_)};
      case 2: return {r_.Between(-width_, 2 * width_), r_.Between(-2 * height_, -1)};
      default: return {r_.Between(-width_, 2 * width_), r_.Between(height_ + 1, 3 * height_)};
    }
  }

  // A box with its corner at a point of `where`, of a size up to a fraction of the page.
  std::array<std::int64_t, 4> Box(Where where) {
    const auto [x, y] = Point(where);
    const std::int64_t maxW = where == Where::Across ? width_ : std::max<std::int64_t>(2, width_ / 2);
    const std::int64_t maxH = where == Where::Across ? height_ : std::max<std::int64_t>(2, height_ / 2);
    std::int64_t w = r_.Chance(10) ? r_.Between(1, 8) : r_.Between(1, maxW);
    std::int64_t h = r_.Chance(10) ? r_.Between(1, 8) : r_.Between(1, maxH);
    // Outside the page a box keeps off it: one left of or above it ends before its edge.
    if (where == Where::Outside) {
      if (x < 0 && y >= 0 && y < height_) w = std::min(w, -x);
      else if (y < 0 && x >= 0 && x < width_) h = std::min(h, -y);
      else if (x < 0 && y < 0) w = std::min(w, -x);
    }
    return {x, y, x + w, y + h};
  }

  std::string Points(Where where, int count) {
    std::string s;
    const auto [x0, y0] = Point(where);
    std::int64_t x = x0, y = y0;
    const std::int64_t step = std::max<std::int64_t>(20, std::max(width_, height_) / 3);
    for (int i = 0; i < count; ++i) {
      if (i > 0) {
        x += r_.Between(-step, step);
        y += r_.Between(-step, step);
      }
      s += " " + N(x) + " " + N(y);
    }
    return s;
  }

  void Command() {
    // Weights: states, then drawing calls.
    switch (r_.Pick({10, 9, 3, 8, 12, 5, 5, 5, 5, 6, 5, 6, 3, 5, 5, 4, 2})) {
      case 0: Pen(); break;
      case 1: Brush(); break;
      case 2: Line(std::string("fillmode ") + (r_.Chance(50) ? "alternate" : "winding")); break;
      case 3: Font(); break;
      case 4: Text(); break;
      case 5: Line("line" + Points(Place(), 2)); break;
      // Each draw in a statement of its own: the order in which a call's arguments or the
      // operands of + are taken is the compiler's, and a seed is one document on every build.
      case 6: {
        const Where where = Place();
        Line("polyline" + Points(where, static_cast<int>(r_.Between(2, 12))));
        break;
      }
      case 7: {
        const Where where = Place();
        Line("bezier" + Points(where, 1 + 3 * static_cast<int>(r_.Between(1, 4))));
        break;
      }
      case 8: PathAndUse(); break;
      case 9: Shape(r_.Chance(50) ? "rectangle" : "ellipse"); break;
      case 10: FillRect(); break;
      case 11: Clip(); break;
      case 12: Paint(); break;
      case 13: Image(); break;
      case 14: Jpeg(); break;
      case 15: Line("queryescape " + std::to_string(QueryNumber())); break;
      default: Line("escape 8 " + Hex16(QueryNumber())); break;
    }
  }

  static std::string Hex16(int v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X", v & 0xFF, (v >> 8) & 0xFF);
    return text;
  }

  void Pen() {
    if (r_.Chance(6)) return Line("pen null");
    const bool cosmetic = r_.Chance(40);
    const std::int64_t width = cosmetic ? r_.Between(0, 1) : (r_.Chance(10) ? r_.Between(100, 400) : r_.Between(2, 80));
    std::string s = "pen " + N(width);
    const std::size_t style = r_.Pick({40, 12, 12, 10, 10, cosmetic ? 8 : 0, 10});
    if (style < 5) {
      if (style > 0 || r_.Chance(50)) s += std::string(" ") + kStyles[style];
    } else if (style == 5) {
      s += " alternate";
    } else {
      // Lengths of whole pixels at the 150 dpi the pages are compared at: a reference drawn at
      // 150 dpi rounds each length to a pixel, and over a long line the rounding adds up.
      s += " user=";
      const int n = static_cast<int>(r_.Between(1, 16));
      for (int i = 0; i < n; ++i) s += (i ? "," : "") + N(4 * r_.Between(1, 30));
    }
    if (r_.Chance(60)) s += std::string(" ") + OneOf(r_, kCaps);
    if (r_.Chance(60)) s += std::string(" ") + OneOf(r_, kJoins);
    if (r_.Chance(85)) s += " " + Colour(r_);
    Line(s);
  }

  void Brush() {
    switch (r_.Pick({8, 35, 30, 27})) {
      case 0: Line("brush null"); break;
      case 1: Line("brush solid " + Colour(r_)); break;
      case 2: {
        const std::string hatch = OneOf(r_, kHatches);  // before the colour, as on every build
        Line("brush hatch " + hatch + " " + Colour(r_));
        break;
      }
      default: Line("brush image " + pngs_[static_cast<std::size_t>(r_.Between(0, static_cast<std::int64_t>(pngs_.size()) - 1))]); break;
    }
  }

  void Font() {
    face_ = OneOf(r_, kFaces);
    // Sizes from 4 to 1200 pixels, the small and middling ones most often.
    size_ = static_cast<std::int64_t>(std::lround(4 * std::pow(300.0, static_cast<double>(r_.Between(0, 1000)) / 1000)));
    std::string s = "font " + Quoted(face_) + " " + N(size_);
    if (r_.Chance(50)) s += " " + N(100 * r_.Between(1, 9));
    if (r_.Chance(25)) s += " italic";
    if (r_.Chance(85)) s += " " + Colour(r_);
    if (r_.Chance(35)) s += " escapement=" + N(r_.Chance(50) ? 150 * r_.Between(-24, 24) : r_.Between(-3600, 3600));
    Line(s);
  }

  void Text() {
    std::string text;
    const bool cjk = face_.rfind("IPA", 0) == 0;
    const int words = static_cast<int>(r_.Between(1, 6));
    for (int i = 0; i < words; ++i) {
      if (i) text += " ";
      if (cjk && r_.Chance(60)) text += OneOf(r_, kJapanese);
      else if (r_.Chance(25)) text += OneOf(r_, kAccented);
      else text += OneOf(r_, kWords);
    }
    const auto [x, y] = Point(Place());
    std::string s = "text " + N(x) + " " + N(y) + " " + Quoted(text);
    if (r_.Chance(30)) {
      s += " advances";
      const std::size_t n = Units(text);
      for (std::size_t i = 0; i < n; ++i) s += " " + N(r_.Chance(5) ? r_.Between(-size_, 0) : r_.Between(0, size_));
    }
    Line(s);
  }

  void Path() {
    Line("beginpath");
    const int figures = static_cast<int>(r_.Between(1, 3));
    for (int f = 0; f < figures; ++f) {
      const Where where = Place();
      const auto [x, y] = Point(where);
      Line("moveto " + N(x) + " " + N(y));
      const int segments = static_cast<int>(r_.Between(1, 6));
      for (int i = 0; i < segments; ++i) {
        if (r_.Chance(60)) Line("lineto" + Points(where, 1));
        else Line("bezierto" + Points(where, 3));
      }
      if (r_.Chance(60)) Line("close");
    }
    Line("endpath");
    hasPath_ = true;
  }

  void PathAndUse() {
    if (!hasPath_ || r_.Chance(60)) Path();
    static constexpr const char* kUses[] = {"stroke", "fill", "strokefill"};
    Line(OneOf(r_, kUses));
  }

  void Shape(const char* what) {
    const auto b = Box(Place());
    Line(std::string(what) + " " + N(b[0]) + " " + N(b[1]) + " " + N(b[2]) + " " + N(b[3]));
  }

  void FillRect() {
    const auto b = Box(Place());
    std::string s = "fillrect " + N(b[0]) + " " + N(b[1]) + " " + N(b[2]) + " " + N(b[3]);
    if (r_.Chance(50)) {
      // An operation of the brush and the destination alone: its value does not change when
      // the source's bits are exchanged.
      int rop = 0;
      do rop = static_cast<int>(r_.Between(0, 255));
      while (((rop >> 2) & 0x33) != (rop & 0x33));
      s += " rop " + Rop(rop);
    }
    Line(s);
  }

  static std::string Rop(int rop) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X%02X", rop, rop);
    return text;
  }

  void ClipRects() {
    std::string s = "clip rect";
    const int n = static_cast<int>(r_.Between(1, 6));
    for (int i = 0; i < n; ++i) {
      const auto b = Box(r_.Chance(80) ? Where::Inside : Where::Across);
      s += " " + N(b[0]) + " " + N(b[1]) + " " + N(b[2]) + " " + N(b[3]);
    }
    Line(s);
    clipped_ = true;
  }

  void Clip() {
    switch (r_.Pick({40, 35, 25})) {
      case 0: ClipRects(); break;
      case 1:
        if (!hasPath_ || r_.Chance(50)) Path();
        Line("clip path");
        clipped_ = true;
        break;
      default:
        Line("clip none");
        clipped_ = false;
        break;
    }
  }

  // Paint fills the clip. Without one it would flood the device's surface, which is the
  // printable area from the sheet's corner, not the page the reference draws: a clip first.
  void Paint() {
    if (!clipped_) ClipRects();
    Line("paint");
  }

  void Image() {
    const std::string& file = pngs_[static_cast<std::size_t>(r_.Between(0, static_cast<std::int64_t>(pngs_.size()) - 1))];
    const Where where = Place();
    if (r_.Chance(35)) {
      const auto [x, y] = Point(where);
      return Line("image " + file + " " + N(x) + " " + N(y));
    }
    auto b = Box(where);
    if (r_.Chance(25)) std::swap(b[0], b[2]);  // mirrored across
    if (r_.Chance(25)) std::swap(b[1], b[3]);  // mirrored up and down
    std::string s = "image " + file + " " + N(b[0]) + " " + N(b[1]) + " " + N(b[2]) + " " + N(b[3]);
    if (r_.Chance(40)) s += " rop " + Rop(r_.Chance(70) ? OneOf(r_, kCommonRops) : static_cast<int>(r_.Between(0, 255)));
    Line(s);
  }

  void Jpeg() {
    const std::string& file = jpegs_[static_cast<std::size_t>(r_.Between(0, static_cast<std::int64_t>(jpegs_.size()) - 1))];
    const auto b = Box(Place());
    Line("jpeg " + file + " " + N(b[0]) + " " + N(b[1]) + " " + N(b[2]) + " " + N(b[3]));
  }

  Random& r_;
  const Options& opt_;
  Generated out_;
  std::vector<std::string> pngs_;
  std::vector<std::string> jpegs_;
  std::int64_t width_ = 4961;
  std::int64_t height_ = 7016;
  std::string face_ = "DejaVu Sans";  // the format's default font
  std::int64_t size_ = 48;
  bool hasPath_ = false;
  bool clipped_ = false;
};

}  // namespace

Generated Generate(const Options& options) {
  Random r(options.seed);
  Writer w(r, options);
  return w.Run();
}

}  // namespace qv::docgen
