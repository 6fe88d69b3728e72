#include "Layout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "GdiObjects.h"
#include "ImageFile.h"
#include "Png.h"

namespace qv::host {
namespace {

// Measures text as the application does on the page it lays out for: with the font at that
// page's size, in that page's pixels. A character's advance is asked of GDI once per font; the
// runs are summed here (GDI measures a run as the sum of its characters' advances).
class TextMeasure {
 public:
  TextMeasure() = default;
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;
  ~TextMeasure() {
    if (dc_) {
      SelectObject(dc_, GetStockObject(SYSTEM_FONT));
      DeleteDC(dc_);
    }
    for (auto& [key, m] : fonts_) DeleteObject(m->font);
  }

  // Where each glyph's successor starts, from the run's start: the running sum of the font's
  // advances; false when the font cannot be had.
  bool Extents(const Font& font, const std::u16string& text, std::vector<std::int32_t>& out) {
    out.clear();
    if (text.empty()) return true;
    Measured* m = Find(font);
    if (!m) return false;
    if (std::any_of(text.begin(), text.end(), [](char16_t ch) { return ch >= 0xD800 && ch < 0xE000; })) {
      // Pairs of surrogates are one glyph: GDI measures the run itself.
      std::vector<INT> dx(text.size());
      SIZE size{};
      if (!Select(m) || !GetTextExtentExPointW(dc_, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()),
                                               0, nullptr, dx.data(), &size))
        return false;
      out.assign(dx.begin(), dx.end());
      return true;
    }
    out.reserve(text.size());
    std::int32_t at = 0;
    for (char16_t ch : text) {
      std::int32_t advance;
      if (ch < m->ascii.size()) {
        if (m->ascii[ch] == kUnknown && !Measure(m, ch, m->ascii[ch])) return false;
        advance = m->ascii[ch];
      } else if (auto it = m->other.find(ch); it != m->other.end()) {
        advance = it->second;
      } else {
        if (!Measure(m, ch, advance)) return false;
        m->other.emplace(ch, advance);
      }
      out.push_back(at += advance);
    }
    return true;
  }

 private:
  static constexpr std::int32_t kUnknown = INT32_MIN;
  struct Measured {
    HFONT font = nullptr;
    std::array<std::int32_t, 128> ascii;
    std::unordered_map<char16_t, std::int32_t> other;
    Measured() { ascii.fill(kUnknown); }
  };
  using Key = std::tuple<std::string, std::int32_t, std::int32_t, bool, std::int32_t>;

  Measured* Find(const Font& font) {
    if (last_ && font.face == lastFont_.face && font.size == lastFont_.size && font.weight == lastFont_.weight &&
        font.italic == lastFont_.italic && font.escapement == lastFont_.escapement)
      return last_;
    Key key{font.face, font.size, font.weight, font.italic, font.escapement};
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      const LOGFONTW lf = LogFontFor(font);
      HFONT made = CreateFontIndirectW(&lf);
      if (!made) return nullptr;
      auto m = std::make_unique<Measured>();
      m->font = made;
      it = fonts_.emplace(std::move(key), std::move(m)).first;
    }
    last_ = it->second.get();
    lastFont_ = font;
    return last_;
  }

  bool Measure(const Measured* m, char16_t ch, std::int32_t& advance) {
    SIZE size{};
    if (!Select(m) || !GetTextExtentPoint32W(dc_, reinterpret_cast<LPCWSTR>(&ch), 1, &size)) return false;
    advance = size.cx;
    return true;
  }

  bool Select(const Measured* m) {
    if (!dc_ && !(dc_ = CreateCompatibleDC(nullptr))) return false;
    if (m->font != selected_) {
      SelectObject(dc_, m->font);
      selected_ = m->font;
    }
    return true;
  }

  HDC dc_ = nullptr;
  HFONT selected_ = nullptr;
  std::map<Key, std::unique_ptr<Measured>> fonts_;
  Measured* last_ = nullptr;
  Font lastFont_;
};

}  // namespace

namespace {
constexpr std::uint32_t kDashUnit = 16;  // the parts of a pixel a scaled geometric pen's dashes keep
}  // namespace

std::vector<std::uint32_t> PixelDashes(const std::vector<double>& lengths) {
  std::vector<std::uint32_t> out;
  if (lengths.empty() || lengths.size() > 16) return out;
  double period = 0;
  for (double d : lengths) period += d;
  const std::size_t most = 16 / lengths.size();
  std::size_t repeats = 1;
  double best = 1;
  for (std::size_t k = 1; k <= most; ++k) {
    const double whole = period * double(k);
    const double off = std::fabs(whole - std::floor(whole + 0.5));
    if (off < best - 1e-9) best = off, repeats = k;
    if (off < 1e-9) break;
  }
  double end = 0;
  std::int64_t at = 0;
  for (std::size_t k = 0; k < repeats; ++k) {
    for (double d : lengths) {
      end += d;
      const std::int64_t to = std::max<std::int64_t>(at + 1, static_cast<std::int64_t>(std::floor(std::min(end, 1e9) + 0.5)));
      out.push_back(static_cast<std::uint32_t>(to - at));
      at = to;
    }
  }
  return out;
}

class PageLayout::Scaler {
 public:
  Scaler(int from, int to, const std::string& dir, Point shift = {})
      : from_(from), to_(to), scales_(from != to), shift_(shift), dir_(dir) {}

  void Forget() {
    paths_.clear();
    states_.clear();
    clips_.clear();
  }

  // Rounded to the nearest pixel, halves upwards: edges that meet at one coordinate still meet
  // after scaling.
  std::int32_t operator()(std::int32_t v) const {
    const std::int64_t n = std::int64_t(v) * to_ * 2 + from_;
    const std::int64_t d = std::int64_t(from_) * 2;
    std::int64_t q = n / d;
    if (n % d != 0 && n < 0) --q;
    return static_cast<std::int32_t>(q);
  }
  Point Of(Point p) const { return {(*this)(p.x) - shift_.x, (*this)(p.y) - shift_.y}; }
  Rect Of(const Rect& r) const {
    return {(*this)(r.left) - shift_.x, (*this)(r.top) - shift_.y, (*this)(r.right) - shift_.x, (*this)(r.bottom) - shift_.y};
  }

  // A box one or two pixels across on the page it was laid out for still prints there (a
  // rectangle's wide pen strokes it, a fill covers its row), where its edges rounded to the
  // same coordinate at a coarser resolution would make it empty and draw nothing: a box that
  // was not empty keeps a pixel each way.
  static Rect KeptOpen(const Rect& given, Rect scaled) {
    auto keep = [](std::int32_t a, std::int32_t b, std::int32_t& sa, std::int32_t& sb) {
      if (a < b && sb <= sa) sb = sa + 1;
      if (a > b && sb >= sa) sb = sa - 1;
    };
    keep(given.left, given.right, scaled.left, scaled.right);
    keep(given.top, given.bottom, scaled.top, scaled.bottom);
    return scaled;
  }

  std::shared_ptr<const Path> Of(const std::shared_ptr<const Path>& p) {
    if (!p) return nullptr;
    auto& done = paths_[p.get()];
    if (!done) {
      auto out = std::make_shared<Path>(*p);
      for (PathSegment& s : out->segments) {
        for (Point& pt : s.pts) pt = Of(pt);
      }
      done = std::move(out);
    }
    return done;
  }

  std::shared_ptr<const DrawState> Of(const std::shared_ptr<const DrawState>& s) {
    if (!s) return nullptr;
    auto& done = states_[s.get()];
    if (!done) {
      auto out = std::make_shared<DrawState>(*s);
      Pen& pen = out->pen;
      if (pen.width > 1) {
        // A geometric pen: its width and its dashes are logical lengths. It stays geometric,
        // as GDI keeps a pen's kind whatever its width comes to. Its dashes are scaled from its
        // logical width (GDI makes a dash three widths long), not from the width rounded to
        // pixels, and kept to their length along the line in sixteenths of a pixel: in whole
        // pixels of a coarser picture a pattern of many lengths, with no room in a pen's 16 to
        // repeat, ran up to half a pixel long or short every round, its dashes far off along a
        // long line (a 7-length pen on a poster tile at 150 dpi: 15 pixels after 80 rounds).
        if (scales_) {
          std::vector<double> logical;
          const double w = pen.width;
          switch (pen.style) {
            case PenStyle::Dash: logical = {3 * w, w}; break;
            case PenStyle::Dot: logical = {w, w}; break;
            case PenStyle::DashDot: logical = {3 * w, w, w, w}; break;
            case PenStyle::DashDotDot: logical = {3 * w, w, w, w, w, w}; break;
            case PenStyle::User: logical.assign(pen.dashes.begin(), pen.dashes.end()); break;
            default: break;
          }
          if (!logical.empty()) {
            for (double& d : logical) d = std::max(1.0, d * to_ / from_) * kDashUnit;
            pen.dashes = PixelDashes(logical);
            pen.dashUnit = kDashUnit;
            pen.style = PenStyle::User;
          }
        }
        pen.width = std::max<std::int32_t>(2, (*this)(pen.width));
      }
      out->font.size = std::max<std::int32_t>(1, (*this)(out->font.size));
      if (s->clip) {
        auto& clip = clips_[s->clip.get()];
        if (!clip) {
          auto c = std::make_shared<Clip>(*s->clip);
          for (Rect& r : c->rects) r = Of(r);
          c->path = Of(s->clip->path);
          clip = std::move(c);
        }
        out->clip = clip;
      }
      done = std::move(out);
    }
    return done;
  }

  // An application that lays its page out places each glyph where that page has it and hands
  // GDI the advances between them, so that a line runs as long at any resolution as on the page
  // it was laid out for; the device's font at its rounded size would make it run longer or
  // shorter. The glyphs' places are scaled from the run's start, each rounded on its own, so
  // that the rounding of the advances adds up to no more than one pixel along the line.
  std::vector<std::int32_t> Advances(const Command& c) {
    std::vector<std::int32_t> placed;
    const std::vector<std::int32_t>& given = c.More().advances;
    if (!given.empty()) {
      placed.reserve(given.size());
      std::int32_t at = 0;
      for (std::int32_t a : given) placed.push_back(at += a);
    } else if (!measure_.Extents(c.state->font, c.More().text, placed)) {
      return {};
    }
    std::vector<std::int32_t> out(placed.size());
    std::int32_t before = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const std::int32_t at = (*this)(placed[i]);
      out[i] = at - before;
      before = at;
    }
    return out;
  }

  Command Of(const Command& c) {
    Command out = c;
    out.state = Of(c.state);
    for (Point& p : out.points) p = Of(p);
    out.rect = Of(c.rect);
    const bool box = c.op == Op::Rectangle || c.op == Op::Ellipse || c.op == Op::FillRect || c.op == Op::Jpeg ||
                     (c.op == Op::Image && c.more && c.more->stretch);
    if (scales_ && box) out.rect = KeptOpen(c.rect, out.rect);
    out.path = Of(c.path);
    // Moved only: the text keeps its own advances and an image its own size, as GDI hands them
    // on when nothing is scaled.
    if (scales_ && c.more && (c.op == Op::Text || (c.op == Op::Image && !c.more->stretch))) {
      auto more = std::make_shared<Operands>(*c.more);
      if (c.op == Op::Text) more->advances = Advances(c);
      if (c.op == Op::Image && !more->stretch) {
        // Its own size in logical units: GDI hands the driver a stretch to the scaled size.
        std::uint32_t width = 0, height = 0;
        std::string ignored;
        if (ReadPngSize(ResolveFile(dir_, more->file), width, height, ignored)) {
          const auto w = static_cast<std::int32_t>(width), h = static_cast<std::int32_t>(height);
          const Rect given{c.rect.left, c.rect.top, c.rect.left + w, c.rect.top + h};
          out.rect = KeptOpen(given, Of(given));
          more->stretch = true;
        }
      }
      out.more = std::move(more);
    }
    return out;
  }

 private:
  int from_, to_;
  bool scales_;
  Point shift_;
  const std::string& dir_;
  std::map<const Path*, std::shared_ptr<const Path>> paths_;
  std::map<const DrawState*, std::shared_ptr<const DrawState>> states_;
  std::map<const Clip*, std::shared_ptr<const Clip>> clips_;
  TextMeasure measure_;
};

PageLayout::PageLayout(int fromDpi, int toDpi, const std::string& documentDir, Point shift)
    : scaler_(std::make_unique<Scaler>(fromDpi, toDpi, documentDir, shift)) {}
PageLayout::~PageLayout() = default;

void PageLayout::Forget() { scaler_->Forget(); }

Page PageLayout::Of(const Page& page) {
  Page p;
  p.width = page.width;
  p.height = page.height;
  p.orientation = page.orientation;
  p.commands = Of(page.commands);
  return p;
}

std::vector<Command> PageLayout::Of(const std::vector<Command>& commands) {
  std::vector<Command> out;
  out.reserve(commands.size());
  for (const Command& c : commands) out.push_back(scaler_->Of(c));
  return out;
}

Page LayOutPage(const Page& page, int fromDpi, int toDpi, Point shift, const std::string& documentDir) {
  return PageLayout(fromDpi, toDpi, documentDir, shift).Of(page);
}

Document LayOut(const Document& doc, int fromDpi, int toDpi, const std::string& documentDir) {
  if (fromDpi <= 0 || toDpi <= 0 || fromDpi == toDpi) return doc;
  PageLayout layout(fromDpi, toDpi, documentDir);
  Document out;
  out.name = doc.name;
  out.prologue = layout.Of(doc.prologue);
  for (const Page& page : doc.pages) out.pages.push_back(layout.Of(page));
  return out;
}

}  // namespace qv::host
