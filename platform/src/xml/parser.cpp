#include "xml/parser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/text.h"

namespace qv::platform::xml {

namespace {

struct State {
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
  xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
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

class Builder {
 public:
  explicit Builder(Document* doc) : doc_(doc), keepBlanks_(doc->preserveWhiteSpace()) {}

  // Each branch of the parsed tree is freed as soon as it is built again as ours, so that the
  // two trees of a large document never stand whole side by side.
  void Children(xmlNodePtr from, Node* to, bool preserve) {
    for (xmlNodePtr c = from->children, next = nullptr; c; c = next) {
      next = c->next;
      Node* n = nullptr;
      switch (c->type) {
        case XML_ELEMENT_NODE: n = Element(c, preserve); break;
        case XML_TEXT_NODE:
          n = Value(Kind::Text, c);
          if (!keepBlanks_ && !preserve && IsBlank(n->value)) {
            Collect(n);
            n = nullptr;
          }
          break;
        case XML_CDATA_SECTION_NODE: n = Value(Kind::CData, c); break;
        case XML_COMMENT_NODE: n = Value(Kind::Comment, c); break;
        case XML_PI_NODE:
          n = Value(Kind::ProcessingInstruction, c);
          n->local = U16(c->name);
          break;
        default: break;  // nothing else occurs without a DTD
      }
      if (n) Insert(to, n, nullptr);
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    }
  }

 private:
  Node* Element(xmlNodePtr src, bool preserve) {
    Node* e = NewNode(doc_, Kind::Element);
    e->local = U16(src->name);
    if (src->ns) {
      e->prefix = U16(src->ns->prefix);
      e->uri = Shared(src->ns);
    }
    for (xmlNsPtr ns = src->nsDef; ns; ns = ns->next) {
      Node* a = NewNode(doc_, Kind::Attribute);
      a->uri = kXmlnsNamespace;
      if (ns->prefix) {
        a->prefix = u"xmlns";
        a->local = U16(ns->prefix);
      } else {
        a->local = u"xmlns";
      }
      a->value = U16(ns->href);
      PutAttribute(e, a);
    }
    for (xmlAttrPtr p = src->properties; p; p = p->next) {
      Node* a = NewNode(doc_, Kind::Attribute);
      a->local = U16(p->name);
      if (p->ns) {
        a->prefix = U16(p->ns->prefix);
        a->uri = Shared(p->ns);
      }
      xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(p));
      a->value = U16(value);
      xmlFree(value);
      PutAttribute(e, a);
      if (a->uri == kXmlNamespace && a->local == u"space") preserve = a->value == u"preserve";
    }
    Children(src, e, preserve);
    return e;
  }

  // One text for every node of a namespace. Keyed by the name itself: the parse's namespace
  // records are freed with their branches, and a new one may take a freed one's address.
  const NamespaceName& Shared(xmlNsPtr ns) {
    const char* href = ns->href ? reinterpret_cast<const char*>(ns->href) : "";
    auto [it, added] = namespaces_.try_emplace(href);
    if (added) it->second = U16(ns->href);
    return it->second;
  }

  Node* Value(Kind kind, xmlNodePtr src) {
    Node* n = NewNode(doc_, kind);
    n->value = U16(src->content);
    return n;
  }

  Document* doc_;
  bool keepBlanks_;
  std::unordered_map<std::string, NamespaceName> namespaces_;
};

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
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return Failure(u"The document is too large.");

  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) return Failure(u"Out of memory.");
  State state;
  ctxt->_private = &state;
  ctxt->sax->serror = OnError;
  ctxt->sax->internalSubset = OnDoctype;
  ctxt->sax->externalSubset = OnDoctype;
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (unicodeText) options |= XML_PARSE_IGNORE_ENC;
  const bool declared = HasDeclaration(text);
  // Read through a callback, a few kilobytes at a time: handed the text whole, the parser
  // would first copy all of it into a buffer of its own.
  Source source{&text};
  xmlDocPtr parsed = xmlCtxtReadIO(ctxt, ReadSource, nullptr, &source, nullptr, unicodeText ? "UTF-8" : nullptr,
                                   options);
  const bool ok = parsed && ctxt->wellFormed && ctxt->nsWellFormed && !state.doctype && !parsed->intSubset &&
                  !parsed->extSubset && xmlDocGetRootElement(parsed);
  const int line = ctxt->input ? ctxt->input->line : 0;
  // The text and the parser's own copy of it go before the tree is built again as ours.
  xmlFreeParserCtxt(ctxt);
  std::string().swap(text);

  ParseErrorInfo result;
  if (ok) {
    if (declared) {
      Node* decl = NewNode(doc, Kind::ProcessingInstruction);
      decl->local = u"xml";
      decl->value = u"version=\"" + (parsed->version ? U16(parsed->version) : u"1.0") + u"\"";
      if (parsed->standalone == 1) decl->value += u" standalone=\"yes\"";
      if (parsed->standalone == 0) decl->value += u" standalone=\"no\"";
      Insert(doc, decl, nullptr);
    }
    Builder(doc).Children(reinterpret_cast<xmlNodePtr>(parsed), doc, false);
  } else if (state.doctype) {
    result = Failure(u"DTD is prohibited.", line);
  } else if (state.haveError) {
    result = Failure(U16FromUtf8(state.message) + u".", state.line, state.column);
  } else {
    result = Failure(u"The document has no element.");
  }
  if (parsed) xmlFreeDoc(parsed);
  return result;
}

}  // namespace qv::platform::xml
