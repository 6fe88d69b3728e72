#include "xml/parser.h"

#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/text.h"
#include "xml/libxml2.h"

namespace qv::platform::xml {

namespace {

class Builder;

// What a document may hold: past these it would cost more than any document the system reads,
// in time (the parser compares each attribute of an element with every other, and looks a
// prefix up among all the declarations in scope) or in memory (some 200 bytes a node: a
// document of 16 MiB of empty elements held a gigabyte).
constexpr std::size_t kMaxAttributes = 256;    // on one element, namespace declarations included
constexpr std::size_t kMaxDeclarations = 64;   // namespace declarations in the whole document
constexpr std::size_t kMaxNodes = 1000000;     // elements, attributes, texts, comments and instructions

struct State {
  Builder* builder = nullptr;
  std::u16string bound;  // the bound the document went past
  bool doctype = false;
  bool haveError = false;
  std::string message;
  int line = 0;
  int column = 0;
};

State* StateOf(void* ctx) { return static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

// The first error is the reason; later ones follow from it.
void OnError(void* ctx, xmlErrorPtr error) {
  State* state = StateOf(ctx);
  if (!error || error->level < XML_ERR_ERROR || state->haveError) return;
  state->haveError = true;
  state->message = error->message ? error->message : "";
  while (!state->message.empty() && (state->message.back() == '\n' || state->message.back() == ' ')) {
    state->message.pop_back();
  }
  state->line = error->line;
  state->column = error->int2;
}

// Any document type declaration ends the parse before its subset is read.
void OnDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  StateOf(ctx)->doctype = true;
  Xml2()->xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));  // open: it called
}

std::u16string U16(const xmlChar* text) {
  return text ? U16FromUtf8(reinterpret_cast<const char*>(text)) : std::u16string();
}

// Whether the text opens with an XML declaration, in any of the encodings a parser detects by
// its first bytes.
bool HasDeclaration(std::string_view b) {
  auto starts = [&b](std::string_view p) { return b.substr(0, p.size()) == p; };
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  if (starts("\xEF\xBB\xBF")) b.remove_prefix(3);
  if (starts("<?xml") && b.size() > 5) return blank(b[5]);
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) b.remove_prefix(2);
  static const char kLE[] = {'<', 0, '?', 0, 'x', 0, 'm', 0, 'l', 0};
  static const char kBE[] = {0, '<', 0, '?', 0, 'x', 0, 'm', 0, 'l'};
  if (starts(std::string_view(kLE, sizeof kLE)) && b.size() > 11) return b[11] == 0 && blank(b[10]);
  if (starts(std::string_view(kBE, sizeof kBE)) && b.size() > 11) return b[10] == 0 && blank(b[11]);
  return false;
}

// The text's characters as the parser reads them: bytes, or the 16-bit units of a UTF-16 text
// (told by its byte order mark or its first character, '<').
class Units {
 public:
  Units(std::string_view bytes, bool utf8) : b_(bytes) {
    auto starts = [&](std::string_view p) { return b_.substr(0, p.size()) == p; };
    if (utf8) return;
    if (starts("\xFF\xFE") || starts(std::string_view("<\0", 2))) {
      width_ = 2;
    } else if (starts("\xFE\xFF") || starts(std::string_view("\0<", 2))) {
      width_ = 2;
      big_ = true;
    }
  }
  std::size_t size() const { return b_.size() / width_; }
  char32_t operator[](std::size_t i) const {
    if (i >= size()) return 0;
    if (width_ == 1) return static_cast<unsigned char>(b_[i]);
    const auto hi = static_cast<unsigned char>(b_[2 * i + (big_ ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(b_[2 * i + (big_ ? 1 : 0)]);
    return static_cast<char32_t>(hi << 8 | lo);
  }
  bool StartsAt(std::size_t i, std::string_view s) const {
    for (std::size_t k = 0; k < s.size(); ++k) {
      if ((*this)[i + k] != static_cast<unsigned char>(s[k])) return false;
    }
    return true;
  }
  // The index after the first `end` from i on (the text's end when there is none).
  std::size_t After(std::size_t i, std::string_view end) const {
    while (i < size() && !StartsAt(i, end)) ++i;
    return std::min(size(), i + end.size());
  }

 private:
  std::string_view b_;
  std::size_t width_ = 1;
  bool big_ = false;
};

// The bound on attributes or declarations a text goes past, found over its markup before the
// parser reads it (the parser's own cost comes before any of its events); empty within them.
std::u16string AttributesOverBounds(std::string_view text, bool utf8) {
  const Units u(text, utf8);
  const std::size_t n = u.size();
  auto blank = [](char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t declarations = 0;
  for (std::size_t i = 0; i < n;) {
    if (u[i] != '<') {
      ++i;
    } else if (u.StartsAt(i, "<!--")) {
      i = u.After(i + 4, "-->");
    } else if (u.StartsAt(i, "<![CDATA[")) {
      i = u.After(i + 9, "]]>");
    } else if (u.StartsAt(i, "<?")) {
      i = u.After(i + 2, "?>");
    } else if (u[i + 1] == '!' || u[i + 1] == '/') {
      i = u.After(i + 1, ">");
    } else {
      // A start tag: each '=' outside a quoted value ends an attribute's name.
      std::size_t attributes = 0;
      bool afterBlank = false;
      for (++i; i < n && u[i] != '>'; ++i) {
        const char32_t c = u[i];
        if (c == '"' || c == '\'') {
          while (i + 1 < n && u[i + 1] != c) ++i;
          ++i;
          afterBlank = false;
          continue;
        }
        if (afterBlank && u.StartsAt(i, "xmlns") && (u[i + 5] == ':' || u[i + 5] == '=' || blank(u[i + 5]))) {
          if (++declarations > kMaxDeclarations) {
            return u"The document declares more than " + U16FromUtf8(std::to_string(kMaxDeclarations)) + u" namespaces.";
          }
        }
        if (c == '=' && ++attributes > kMaxAttributes) {
          return u"An element has more than " + U16FromUtf8(std::to_string(kMaxAttributes)) + u" attributes.";
        }
        afterBlank = blank(c);
      }
      ++i;
    }
  }
  return {};
}

// Builds the document's tree from the parser's events, as they come: the parser makes no tree
// of its own, so that a large document's tree is never built twice.
class Builder {
 public:
  explicit Builder(Document* doc) : doc_(doc), keepBlanks_(doc->preserveWhiteSpace()) {
    open_.push_back({doc, false});
  }

  bool sawElement() const { return sawElement_; }
  // More nodes than a document may hold have been made.
  bool overBound() const { return nodes_ > kMaxNodes; }

  void Start(const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
             const xmlChar** namespaces, int attributeCount, const xmlChar** attributes) {
    FlushText();
    sawElement_ = true;
    nodes_ += 1 + static_cast<std::size_t>(namespaceCount) + static_cast<std::size_t>(attributeCount);
    if (overBound()) return;
    bool preserve = open_.back().preserve;
    Node* e = NewNode(doc_, Kind::Element);
    e->local = U16(localname);
    if (uri) {
      e->prefix = U16(prefix);
      e->uri = Shared(uri);
    }
    for (int i = 0; i < namespaceCount; ++i) {
      const xmlChar* declared = namespaces[2 * i];
      Node* a = NewNode(doc_, Kind::Attribute);
      a->uri = kXmlnsNamespace;
      if (declared) {
        a->prefix = u"xmlns";
        a->local = U16(declared);
      } else {
        a->local = u"xmlns";
      }
      a->value = U16(namespaces[2 * i + 1]);
      AppendAttribute(e, a);
    }
    // Five entries an attribute: local name, prefix, namespace, value and its end.
    for (int i = 0; i < attributeCount; ++i) {
      const xmlChar** at = attributes + 5 * i;
      Node* a = NewNode(doc_, Kind::Attribute);
      a->local = U16(at[0]);
      if (at[2]) {
        a->prefix = U16(at[1]);
        a->uri = Shared(at[2]);
      }
      a->value = AttributeValue(at[3], at[4]);
      AppendAttribute(e, a);
      if (a->uri == kXmlNamespace && a->local == u"space") preserve = a->value == u"preserve";
    }
    Insert(open_.back().node, e, nullptr);
    open_.push_back({e, preserve});
  }

  void End() {
    FlushText();
    if (open_.size() > 1) open_.pop_back();
  }

  // Text in pieces: one node for a run of them, as between markup.
  void Text(const xmlChar* ch, int len) {
    text_.append(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len));
    pendingText_ = true;
  }

  // A CDATA section whole, as the parser reads from a source: one node each, as the markup has
  // them, so that two sections written side by side read back as two.
  void CData(const xmlChar* ch, int len) {
    FlushText();
    if (++nodes_ > kMaxNodes) return;
    Node* n = NewNode(doc_, Kind::CData);
    n->value = U16FromUtf8(std::string_view(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len)));
    Insert(open_.back().node, n, nullptr);
  }

  void Comment(const xmlChar* value) {
    FlushText();
    if (++nodes_ > kMaxNodes) return;
    Node* n = NewNode(doc_, Kind::Comment);
    n->value = U16(value);
    Insert(open_.back().node, n, nullptr);
  }

  void Instruction(const xmlChar* target, const xmlChar* data) {
    FlushText();
    if (++nodes_ > kMaxNodes) return;
    Node* n = NewNode(doc_, Kind::ProcessingInstruction);
    n->local = U16(target);
    n->value = U16(data);
    Insert(open_.back().node, n, nullptr);
  }

 private:
  struct Open {
    Node* node;
    bool preserve;
  };

  // Ends a run of text.
  void FlushText() {
    if (!pendingText_) return;
    pendingText_ = false;
    Node* n = NewNode(doc_, Kind::Text);
    n->value = U16FromUtf8(text_);
    text_.clear();
    if ((!keepBlanks_ && !open_.back().preserve && IsBlank(n->value)) || ++nodes_ > kMaxNodes) {
      Collect(n);
      return;
    }
    Insert(open_.back().node, n, nullptr);
  }

  // The parser hands an attribute value with its ampersands (and only those) still as the
  // character reference "&#38;".
  static std::u16string AttributeValue(const xmlChar* begin, const xmlChar* end) {
    std::string_view raw(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    if (raw.find('&') == raw.npos) return U16FromUtf8(raw);
    std::string value;
    value.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      value += raw[i];
      if (raw[i] == '&' && raw.substr(i, 5) == "&#38;") i += 4;
    }
    return U16FromUtf8(value);
  }

  // One text for every node of a namespace.
  const NamespaceName& Shared(const xmlChar* uri) {
    auto [it, added] = namespaces_.try_emplace(reinterpret_cast<const char*>(uri));
    if (added) it->second = U16(uri);
    return it->second;
  }

  Document* doc_;
  bool keepBlanks_;
  std::vector<Open> open_;
  std::string text_;
  bool pendingText_ = false;
  bool sawElement_ = false;
  std::size_t nodes_ = 0;
  std::unordered_map<std::string, NamespaceName> namespaces_;
};

Builder* BuilderOf(void* ctx) { return StateOf(ctx)->builder; }

// Ends the parse once the document holds more nodes than any may.
void CheckBound(void* ctx) {
  State* state = StateOf(ctx);
  if (!state->builder->overBound() || !state->bound.empty()) return;
  state->bound = u"The document has more than " + U16FromUtf8(std::to_string(kMaxNodes)) + u" nodes.";
  Xml2()->xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));  // open: it called
}

void OnStart(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
             const xmlChar** namespaces, int attributeCount, int, const xmlChar** attributes) {
  BuilderOf(ctx)->Start(localname, prefix, uri, namespaceCount, namespaces, attributeCount, attributes);
  CheckBound(ctx);
}
void OnEnd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  BuilderOf(ctx)->End();
  CheckBound(ctx);
}
void OnText(void* ctx, const xmlChar* ch, int len) { BuilderOf(ctx)->Text(ch, len); }
void OnCData(void* ctx, const xmlChar* ch, int len) {
  BuilderOf(ctx)->CData(ch, len);
  CheckBound(ctx);
}
void OnComment(void* ctx, const xmlChar* value) {
  BuilderOf(ctx)->Comment(value);
  CheckBound(ctx);
}
void OnInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
  BuilderOf(ctx)->Instruction(target, data);
  CheckBound(ctx);
}

// The text the parser reads piece by piece.
struct Source {
  const std::string* text;
  std::size_t at = 0;
};

int ReadSource(void* context, char* buffer, int len) {
  auto* source = static_cast<Source*>(context);
  if (len <= 0) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(len), source->text->size() - source->at);
  std::memcpy(buffer, source->text->data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

ParseErrorInfo Failure(std::u16string reason, int line = 0, int column = 0) {
  ParseErrorInfo e;
  e.code = E_FAIL;
  e.reason = std::move(reason);
  e.line = line;
  e.linepos = column;
  return e;
}

}  // namespace

ParseErrorInfo ParseInto(Document* doc, std::string&& text, bool unicodeText) {
  const LibXml2* x = Xml2();
  if (x == nullptr) return Failure(u"The XML library cannot be loaded.");
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return Failure(u"The document is too large.");
  if (std::u16string bound = AttributesOverBounds(text, unicodeText); !bound.empty()) {
    std::string().swap(text);
    return Failure(std::move(bound));
  }

  xmlParserCtxtPtr ctxt = x->xmlNewParserCtxt();
  if (!ctxt) return Failure(u"Out of memory.");
  State state;
  ctxt->_private = &state;
  ctxt->sax->serror = OnError;
  ctxt->sax->internalSubset = OnDoctype;
  ctxt->sax->externalSubset = OnDoctype;
  Builder builder(doc);
  state.builder = &builder;
  ctxt->sax->startElementNs = OnStart;
  ctxt->sax->endElementNs = OnEnd;
  ctxt->sax->characters = OnText;
  ctxt->sax->ignorableWhitespace = OnText;
  ctxt->sax->cdataBlock = OnCData;
  ctxt->sax->comment = OnComment;
  ctxt->sax->processingInstruction = OnInstruction;
  ctxt->sax->reference = nullptr;
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (unicodeText) options |= XML_PARSE_IGNORE_ENC;
  const bool declared = HasDeclaration(text);
  // Read through a callback, a few kilobytes at a time: handed the text whole, the parser
  // would first copy all of it into a buffer of its own. The document it returns holds only
  // the declaration's values.
  Source source{&text};
  xmlDocPtr parsed = x->xmlCtxtReadIO(ctxt, ReadSource, nullptr, &source, nullptr, unicodeText ? "UTF-8" : nullptr,
                                   options);
  const bool ok = parsed && ctxt->wellFormed && ctxt->nsWellFormed && !state.doctype && !parsed->intSubset &&
                  !parsed->extSubset && builder.sawElement() && state.bound.empty();
  const int line = ctxt->input ? ctxt->input->line : 0;
  x->xmlFreeParserCtxt(ctxt);
  std::string().swap(text);

  ParseErrorInfo result;
  if (ok) {
    if (declared) {
      Node* decl = NewNode(doc, Kind::ProcessingInstruction);
      decl->local = u"xml";
      decl->value = u"version=\"" + (parsed->version ? U16(parsed->version) : u"1.0") + u"\"";
      if (parsed->standalone == 1) decl->value += u" standalone=\"yes\"";
      if (parsed->standalone == 0) decl->value += u" standalone=\"no\"";
      Insert(doc, decl, doc->children.empty() ? nullptr : doc->children.front());
    }
  } else if (!state.bound.empty()) {
    result = Failure(state.bound, line);
  } else if (state.doctype) {
    result = Failure(u"DTD is prohibited.", line);
  } else if (state.haveError) {
    result = Failure(U16FromUtf8(state.message) + u".", state.line, state.column);
  } else {
    result = Failure(u"The document has no element.");
  }
  if (parsed) x->xmlFreeDoc(parsed);
  return result;
}

}  // namespace qv::platform::xml
