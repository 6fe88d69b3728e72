#include "platform/dialog_template.h"

#include <cstring>
#include <string>

namespace qv::platform {
namespace {

// Reads a template front to back; every read checks the bytes are there.
class Cursor {
 public:
  Cursor(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t At() const { return at_; }
  bool Align(std::size_t n) {
    at_ = (at_ + n - 1) / n * n;
    return at_ <= size_;
  }
  bool Bytes(void* out, std::size_t n) {
    if (at_ > size_ || size_ - at_ < n) return false;
    if (n) std::memcpy(out, data_ + at_, n);
    at_ += n;
    return true;
  }
  bool Word(WORD& w) { return Bytes(&w, sizeof w); }
  bool String(std::u16string& s) {
    s.clear();
    for (;;) {
      WORD c;
      if (!Word(c)) return false;
      if (c == 0) return true;
      s.push_back(static_cast<char16_t>(c));
    }
  }
  // A name-or-ordinal field, at a 2-byte boundary.
  bool Field(DialogField& f) {
    WORD first;
    if (!Align(2) || !Word(first)) return false;
    if (first == 0xFFFF) {
      WORD n;
      if (!Word(n)) return false;
      f = DialogField::Ordinal(n);
      return true;
    }
    if (first == 0) {
      f = DialogField{};
      return true;
    }
    at_ -= 2;
    f.isOrdinal = false;
    f.ordinal = 0;
    return String(f.text);
  }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class Writer {
 public:
  void Align(std::size_t n) {
    while (out_.size() % n) out_.push_back(0);
  }
  template <typename T>
  void Put(const T& v) {
    const auto* p = reinterpret_cast<const BYTE*>(&v);
    out_.insert(out_.end(), p, p + sizeof v);
  }
  void Word(WORD w) { Put(w); }
  void String(const std::u16string& s) {
    for (char16_t c : s) Word(static_cast<WORD>(c));
    Word(0);
  }
  void Field(const DialogField& f) {
    Align(2);
    if (f.isOrdinal) {
      Word(0xFFFF);
      Word(f.ordinal);
    } else {
      String(f.text);
    }
  }
  void Bytes(const std::vector<BYTE>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  std::vector<BYTE> Take() { return std::move(out_); }

 private:
  std::vector<BYTE> out_;
};

bool Fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

// Position and size, which every fixed head holds under the same names.
template <typename Head>
void Place(const Head& h, DialogHead& to) {
  to.x = h.x;
  to.y = h.y;
  to.cx = h.cx;
  to.cy = h.cy;
}

std::string ItemName(std::size_t index, DWORD id) {
  return "item " + std::to_string(index) + " (id " + std::to_string(static_cast<LONG>(id)) + ")";
}

}  // namespace

bool ParseDialogTemplate(const void* data, std::size_t size, DialogTemplate& out, std::string* why) {
  out = DialogTemplate{};
  if (!data) return Fail(why, "no template");
  Cursor c(static_cast<const BYTE*>(data), size);
  WORD count = 0;
  WORD head[2] = {0, 0};
  if (size >= 4) std::memcpy(head, data, sizeof head);
  out.extended = head[0] == 1 && head[1] == 0xFFFF;
  if (out.extended) {
    DLGTEMPLATEEX t;
    if (!c.Bytes(&t, sizeof t)) return Fail(why, "the template is shorter than its header");
    out.helpId = t.helpID;
    out.exStyle = t.exStyle;
    out.style = t.style;
    count = t.cDlgItems;
    Place(t, out);
  } else {
    DLGTEMPLATE t;
    if (!c.Bytes(&t, sizeof t)) return Fail(why, "the template is shorter than its header");
    out.style = t.style;
    out.exStyle = t.dwExtendedStyle;
    count = t.cdit;
    Place(t, out);
  }
  if (out.cx < 0 || out.cy < 0) return Fail(why, "the dialog's width or height is negative");
  if (!c.Field(out.menu)) return Fail(why, "the menu runs past the template");
  if (!c.Field(out.windowClass)) return Fail(why, "the window class runs past the template");
  DialogField title;
  if (!c.Field(title)) return Fail(why, "the title runs past the template");
  if (title.isOrdinal) return Fail(why, "the title is an ordinal");
  out.title = std::move(title.text);
  if (out.style & DS_SETFONT) {
    if (!c.Align(2) || !c.Word(out.pointSize)) return Fail(why, "the font runs past the template");
    if (out.extended && !(c.Word(out.weight) && c.Bytes(&out.italic, 1) && c.Bytes(&out.charset, 1)))
      return Fail(why, "the font runs past the template");
    if (!c.String(out.typeface)) return Fail(why, "the font's typeface runs past the template");
  }
  out.items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    DialogItem item;
    if (!c.Align(4)) return Fail(why, "item " + std::to_string(i) + " lies past the template");
    item.offset = c.At();
    if (out.extended) {
      DLGITEMTEMPLATEEX t;
      if (!c.Bytes(&t, sizeof t)) return Fail(why, "item " + std::to_string(i) + " runs past the template");
      item.helpId = t.helpID;
      item.exStyle = t.exStyle;
      item.style = t.style;
      item.id = t.id;
      Place(t, item);
    } else {
      DLGITEMTEMPLATE t;
      if (!c.Bytes(&t, sizeof t)) return Fail(why, "item " + std::to_string(i) + " runs past the template");
      item.exStyle = t.dwExtendedStyle;
      item.style = t.style;
      item.id = t.id;
      Place(t, item);
    }
    const std::string name = ItemName(i, out.extended || item.id != 0xFFFF ? item.id : 0xFFFFFFFFu);
    if (item.cx < 0 || item.cy < 0) return Fail(why, name + ": the width or height is negative");
    if (!c.Field(item.windowClass)) return Fail(why, name + ": the window class runs past the template");
    if (item.windowClass.Empty()) return Fail(why, name + ": no window class");
    if (!c.Field(item.text)) return Fail(why, name + ": the text runs past the template");
    WORD extra = 0;
    if (!c.Align(2) || !c.Word(extra)) return Fail(why, name + ": the creation data runs past the template");
    item.creationData.resize(extra);
    if (!c.Bytes(item.creationData.data(), extra)) return Fail(why, name + ": the creation data runs past the template");
    out.items.push_back(std::move(item));
  }
  return true;
}

std::vector<BYTE> WriteDialogTemplate(const DialogTemplate& d) {
  Writer w;
  if (d.extended) {
    DLGTEMPLATEEX t{1, 0xFFFF, d.helpId, d.exStyle, d.style, static_cast<WORD>(d.items.size()), d.x, d.y, d.cx, d.cy};
    w.Put(t);
  } else {
    DLGTEMPLATE t{d.style, d.exStyle, static_cast<WORD>(d.items.size()), d.x, d.y, d.cx, d.cy};
    w.Put(t);
  }
  w.Field(d.menu);
  w.Field(d.windowClass);
  w.Field(DialogField::Text(d.title));
  if (d.style & DS_SETFONT) {
    w.Align(2);
    w.Word(d.pointSize);
    if (d.extended) {
      w.Word(d.weight);
      w.Put(d.italic);
      w.Put(d.charset);
    }
    w.String(d.typeface);
  }
  for (const DialogItem& item : d.items) {
    w.Align(4);
    if (d.extended) {
      DLGITEMTEMPLATEEX t{item.helpId, item.exStyle, item.style, item.x, item.y, item.cx, item.cy, item.id};
      w.Put(t);
    } else {
      DLGITEMTEMPLATE t{item.style, item.exStyle, item.x, item.y, item.cx, item.cy, static_cast<WORD>(item.id)};
      w.Put(t);
    }
    w.Field(item.windowClass);
    w.Field(item.text);
    w.Align(2);
    w.Word(static_cast<WORD>(item.creationData.size()));
    w.Bytes(item.creationData);
  }
  return w.Take();
}

}  // namespace qv::platform
