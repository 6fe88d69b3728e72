#include "Layout.h"

#include <algorithm>
#include <map>
#include <memory>

#include "ImageFile.h"
#include "Png.h"

namespace qv::host {
namespace {

class Scaler {
 public:
  Scaler(int from, int to, const std::string& dir) : from_(from), to_(to), dir_(dir) {}

  // Rounded to the nearest pixel, halves upwards: edges that meet at one coordinate still meet
  // after scaling.
  std::int32_t operator()(std::int32_t v) const {
    const std::int64_t n = std::int64_t(v) * to_ * 2 + from_;
    const std::int64_t d = std::int64_t(from_) * 2;
    std::int64_t q = n / d;
    if (n % d != 0 && n < 0) --q;
    return static_cast<std::int32_t>(q);
  }
  Point Of(Point p) const { return {(*this)(p.x), (*this)(p.y)}; }
  Rect Of(const Rect& r) const { return {(*this)(r.left), (*this)(r.top), (*this)(r.right), (*this)(r.bottom)}; }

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
        // as GDI keeps a pen's kind whatever its width comes to.
        for (std::uint32_t& d : pen.dashes) {
          d = static_cast<std::uint32_t>(std::max<std::int32_t>(1, (*this)(static_cast<std::int32_t>(d))));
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

  Command Of(const Command& c) {
    Command out = c;
    out.state = Of(c.state);
    for (Point& p : out.points) p = Of(p);
    out.rect = Of(c.rect);
    out.path = Of(c.path);
    if (c.more && (!c.more->advances.empty() || (c.op == Op::Image && !c.more->stretch))) {
      auto more = std::make_shared<Operands>(*c.more);
      for (std::int32_t& a : more->advances) a = (*this)(a);
      if (c.op == Op::Image && !more->stretch) {
        // Its own size in logical units: GDI hands the driver a stretch to the scaled size.
        Image img;
        std::string ignored;
        if (ReadPng(ResolveFile(dir_, more->file), img, ignored)) {
          const auto w = static_cast<std::int32_t>(img.width), h = static_cast<std::int32_t>(img.height);
          out.rect = {(*this)(c.rect.left), (*this)(c.rect.top), (*this)(c.rect.left + w), (*this)(c.rect.top + h)};
          more->stretch = true;
        }
      }
      out.more = std::move(more);
    }
    return out;
  }

 private:
  int from_, to_;
  const std::string& dir_;
  std::map<const Path*, std::shared_ptr<const Path>> paths_;
  std::map<const DrawState*, std::shared_ptr<const DrawState>> states_;
  std::map<const Clip*, std::shared_ptr<const Clip>> clips_;
};

}  // namespace

Document LayOut(const Document& doc, int fromDpi, int toDpi, const std::string& documentDir) {
  if (fromDpi <= 0 || toDpi <= 0 || fromDpi == toDpi) return doc;
  Scaler scale(fromDpi, toDpi, documentDir);
  Document out;
  out.name = doc.name;
  for (const Command& c : doc.prologue) out.prologue.push_back(scale.Of(c));
  for (const Page& page : doc.pages) {
    Page p;
    p.width = page.width;
    p.height = page.height;
    p.orientation = page.orientation;
    p.commands.reserve(page.commands.size());
    for (const Command& c : page.commands) p.commands.push_back(scale.Of(c));
    out.pages.push_back(std::move(p));
  }
  return out;
}

}  // namespace qv::host
