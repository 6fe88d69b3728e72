#include "xml/serialize.h"

#include <optional>

#include "platform/text.h"

namespace qv::platform::xml {

namespace {

void EscapeText(std::u16string_view text, std::u16string& out) {
  for (const char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'\r': out += u"&#13;"; break;  // a parser would turn a raw CR into LF
      default: out += c;
    }
  }
}

void EscapeAttribute(std::u16string_view text, std::u16string& out) {
  for (const char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'"': out += u"&quot;"; break;
      // A parser normalises raw blanks in attribute values to spaces.
      case u'\t': out += u"&#9;"; break;
      case u'\n': out += u"&#10;"; break;
      case u'\r': out += u"&#13;"; break;
      default: out += c;
    }
  }
}

bool IsDeclarationPI(const Node* n) {
  return n->kind() == Kind::ProcessingInstruction && n->local == u"xml";
}

class Writer {
 public:
  explicit Writer(bool forStream, const MarkupSink* sink = nullptr) : forStream_(forStream), sink_(sink) {}

  std::u16string out;

  // With a sink, what is written so far goes out in UTF-8 once it passes a chunk's size; a
  // high surrogate at the end waits for its pair. False when the sink refused a chunk.
  bool Spill(bool last) {
    if (!sink_ || failed_ || (!last && out.size() < kChunk)) return !failed_;
    std::size_t keep = 0;
    if (!last && !out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF) keep = 1;
    const std::u16string_view text(out.data(), out.size() - keep);
    if (!text.empty() && !(*sink_)(Utf8FromU16(text))) failed_ = true;
    out.erase(0, out.size() - keep);
    return !failed_;
  }

  void Document(const Node* doc) {
    for (std::size_t i = 0; i < doc->children.size(); ++i) {
      const Node* c = doc->children[i];
      if (IsDeclarationPI(c)) {
        // The declaration may only open the document.
        if (i != 0) continue;
        Declaration(c->value);
      } else {
        Child(c);
      }
      out += u"\r\n";
    }
  }

  // inherited: bindings of the element's ancestors, declared on it when it stands alone.
  void Element(const Node* e, const std::vector<Binding>* inherited) {
    out += u'<';
    out += e->QualifiedName();
    std::vector<Binding> local;
    for (const Node* a : e->attributes) {
      if (a->IsDeclaration()) local.push_back({a->DeclaredPrefix(), a->value});
    }
    std::vector<Binding> implicit;
    auto need = [&](const std::u16string& prefix, const std::u16string& uri) {
      if (prefix == u"xml") return;
      for (const Binding& b : local) {
        // Declared here already (a different namespace cannot be declared a second time).
        if (b.prefix == prefix) return;
      }
      const std::optional<std::u16string> bound = Lookup(prefix);
      if (bound ? *bound == uri : (prefix.empty() && uri.empty())) return;
      implicit.push_back({prefix, uri});
      local.push_back({prefix, uri});
    };
    need(e->prefix, e->uri);
    for (const Node* a : e->attributes) {
      if (!a->IsDeclaration() && !a->prefix.empty()) need(a->prefix, a->uri);
    }
    // After the element's own names, which decide a prefix they share with an ancestor.
    if (inherited) {
      for (const Binding& b : *inherited) need(b.prefix, b.uri);
    }
    for (const Binding& b : implicit) {
      out += b.prefix.empty() ? u" xmlns=\"" : u" xmlns:" + b.prefix + u"=\"";
      EscapeAttribute(b.uri, out);
      out += u'"';
    }
    for (const Node* a : e->attributes) Attribute(a);
    if (e->children.empty()) {
      out += u"/>";
      return;
    }
    out += u'>';
    const std::size_t mark = scope_.size();
    scope_.insert(scope_.end(), local.begin(), local.end());
    for (const Node* c : e->children) {
      Child(c);
      if (!Spill(false)) break;
    }
    scope_.resize(mark);
    out += u"</";
    out += e->QualifiedName();
    out += u'>';
  }

  void Attribute(const Node* a) {
    out += u' ';
    out += a->QualifiedName();
    out += u"=\"";
    EscapeAttribute(a->value, out);
    out += u'"';
  }

  void Child(const Node* n) {
    switch (n->kind()) {
      case Kind::Element: Element(n, nullptr); break;
      case Kind::Text: EscapeText(n->value, out); break;
      case Kind::CData:
        out += u"<![CDATA[";
        out += n->value;
        out += u"]]>";
        break;
      case Kind::Comment:
        out += u"<!--";
        out += n->value;
        out += u"-->";
        break;
      case Kind::ProcessingInstruction:
        out += u"<?";
        out += n->local;
        if (!n->value.empty()) {
          out += u' ';
          out += n->value;
        }
        out += u"?>";
        break;
      case Kind::Attribute: Attribute(n); break;
      case Kind::Document: Document(n); break;
    }
  }

 private:
  // The namespace bound to a prefix by what has been written so far; "" unbinds the default.
  std::optional<std::u16string> Lookup(const std::u16string& prefix) const {
    for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
      if (it->prefix == prefix) return it->uri;
    }
    return std::nullopt;
  }

  // The document's declaration; the stream form names its encoding after the version.
  void Declaration(const std::u16string& data) {
    out += u"<?xml ";
    std::u16string text = data;
    if (forStream_) {
      std::size_t at = text.npos;
      const std::size_t open = text.find_first_of(u"\"'");
      if (open != text.npos) {
        const std::size_t close = text.find(text[open], open + 1);
        if (close != text.npos) at = close + 1;
      }
      text.insert(at == text.npos ? text.size() : at, u" encoding=\"UTF-8\"");
    }
    out += text;
    out += u"?>";
  }

  static constexpr std::size_t kChunk = 32768;

  bool forStream_;
  const MarkupSink* sink_;
  bool failed_ = false;
  std::vector<Binding> scope_;
};

}  // namespace

namespace {

void Write(Writer& w, const Node* node) {
  if (node->kind() == Kind::Element) {
    std::vector<Binding> inherited;
    if (node->parent && node->parent->kind() == Kind::Element) inherited = InScope(node->parent, true);
    w.Element(node, &inherited);
  } else {
    w.Child(node);
  }
}

}  // namespace

std::u16string Serialize(const Node* node, bool forStream) {
  Writer w(forStream);
  Write(w, node);
  return std::move(w.out);
}

bool SerializeTo(const Node* node, const MarkupSink& sink) {
  Writer w(false, &sink);
  Write(w, node);
  return w.Spill(true);
}

}  // namespace qv::platform::xml

namespace qv::platform {

HRESULT WriteXmlUtf8(IXMLDOMNode* node, const std::function<bool(std::string_view)>& sink) {
  const xml::Node* n = xml::Node::From(node);
  if (!n || !sink) return E_INVALIDARG;
  return xml::SerializeTo(n, sink) ? S_OK : E_FAIL;
}

}  // namespace qv::platform
