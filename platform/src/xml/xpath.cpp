/*
 * Answers XPath queries by copying a tree of ours into a libxml2 document and mapping the selected
 * copies back. Build walks our tree recursively and records the pairing twice: nodes_ leads from
 * our node to its copy, _private leads back. Select climbs to the top of the context's tree, takes
 * the document's mirror or makes one for a detached subtree, and evaluates with the context's copy
 * as the starting node. The copies hold plain pointers to our nodes, so a mirror is good only
 * while the tree it was built from stays unchanged.
 */
#include "xml/xpath.h"

#include <cstring>
#include <memory>

#include "platform/text.h"
#include "xml/document.h"
#include "xml/libxml2.h"

namespace qv::platform::xml {

namespace {

// The string comes from libxml2's allocator because xmlFreeDoc and xmlFreeNs later release it.
xmlChar* Dup(const LibXml2& x, const std::u16string& text) {
  const std::string utf8 = Utf8FromU16(text);
  return x.xmlStrdup(reinterpret_cast<const xmlChar*>(utf8.c_str()));
}

// Links without libxml2's merging of neighbouring text nodes: the mirror keeps our nodes one to
// one.
void Link(xmlNodePtr parent, xmlNodePtr child) {
  // Documents and attributes are passed here cast to xmlNodePtr, which works because the link
  // fields lie in the common head of these structs.
  child->parent = parent;
  if (!parent->children) {
    parent->children = child;
  } else {
    parent->last->next = child;
    child->prev = parent->last;
  }
  parent->last = child;
}

// Installed as the context's error handler, so a bad expression shows only in the HRESULT and
// libxml2 prints nothing.
void Silent(void*, xmlErrorPtr) {}

}  // namespace

Mirror::Mirror(const Node* root) : x_(*Xml2()), doc_(x_.xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"))) {
  auto* top = reinterpret_cast<xmlNodePtr>(doc_);
  if (root->kind() == Kind::Document) {
    doc_->_private = const_cast<Node*>(root);
    nodes_[root] = top;
    for (const Node* c : root->children) {
      // The tree keeps the XML declaration as a processing instruction, but to XPath it is no
      // node; copied, it would match processing-instruction().
      if (c->kind() == Kind::ProcessingInstruction && c->local == u"xml") continue;
      Build(c, top);
    }
  } else if (root->kind() == Kind::Attribute) {
    // An attribute needs an element to stand on; the holder maps to nothing of ours.
    xmlNodePtr holder = x_.xmlNewDocNode(doc_, nullptr, reinterpret_cast<const xmlChar*>("_"), nullptr);
    // The holder's _private stays null, so an expression such as ".." from the attribute selects
    // nothing.
    Link(top, holder);
    Build(root, holder);
  } else {
    Build(root, top);
  }
  // Numbers the elements for quick document-order comparison, so it has to follow the complete
  // build.
  x_.xmlXPathOrderDocElems(doc_);
}

Mirror::~Mirror() {
  // xmlFreeDoc releases only namespaces listed in an element's nsDef. Ours are reached just
  // through ns pointers, so they are freed here, once per map entry, after the nodes that point at
  // them.
  x_.xmlFreeDoc(doc_);
  for (auto& [key, ns] : namespaces_) x_.xmlFreeNs(ns);
}

xmlNodePtr Mirror::Find(const Node* node) const {
  const auto it = nodes_.find(node);
  // Null for nodes left out of the copy, such as namespace declarations.
  return it == nodes_.end() ? nullptr : it->second;
}

xmlNsPtr Mirror::Namespace(const std::u16string& prefix, const std::u16string& uri) {
  if (uri.empty()) return nullptr;
  // One xmlNs serves all nodes with the same prefix and URI; a new pair starts as null and is
  // filled through this reference.
  xmlNsPtr& ns = namespaces_[{prefix, uri}];
  if (!ns) {
    // Made by hand: xmlNewNs refuses the "xml" prefix, which attributes such as xml:space use.
    ns = static_cast<xmlNsPtr>(x_.Malloc(sizeof(xmlNs)));
    std::memset(ns, 0, sizeof(xmlNs));
    ns->type = XML_LOCAL_NAMESPACE;
    ns->href = Dup(x_, uri);
    ns->prefix = prefix.empty() ? nullptr : Dup(x_, prefix);
  }
  return ns;
}

// Copies node and its subtree below parent. Attributes return early because they hang on the
// properties list, not among the children.
void Mirror::Build(const Node* node, xmlNodePtr parent) {
  xmlNodePtr x = nullptr;
  const std::string value = Utf8FromU16(node->value);
  const auto* v = reinterpret_cast<const xmlChar*>(value.c_str());
  switch (node->kind()) {
    case Kind::Element: {
      const std::string name = Utf8FromU16(node->local);
      x = x_.xmlNewDocNode(doc_, Namespace(node->prefix, node->uri), reinterpret_cast<const xmlChar*>(name.c_str()),
                        nullptr);
      break;
    }
    case Kind::Attribute: {
      // Namespace declarations are not attributes to XPath. Built by hand so that libxml2 does
      // not register xml:id values (and complain about duplicates) on the way.
      if (node->IsDeclaration()) return;
      auto* a = static_cast<xmlAttrPtr>(x_.Malloc(sizeof(xmlAttr)));
      std::memset(a, 0, sizeof(xmlAttr));
      a->type = XML_ATTRIBUTE_NODE;
      a->name = Dup(x_, node->local);
      a->ns = Namespace(node->prefix, node->uri);
      a->doc = doc_;
      a->parent = parent;
      a->_private = const_cast<Node*>(node);
      xmlNodePtr text = x_.xmlNewDocText(doc_, v);
      // XPath reads an attribute's value from its text child, so the value is linked there.
      Link(reinterpret_cast<xmlNodePtr>(a), text);
      if (!parent->properties) {
        parent->properties = a;
      } else {
        xmlAttrPtr last = parent->properties;
        while (last->next) last = last->next;
        last->next = a;
        a->prev = last;
      }
      nodes_[node] = reinterpret_cast<xmlNodePtr>(a);
      return;
    }
    case Kind::Text: x = x_.xmlNewDocText(doc_, v); break;
    // The length counts UTF-8 bytes, not UTF-16 units.
    case Kind::CData: x = x_.xmlNewCDataBlock(doc_, v, static_cast<int>(value.size())); break;
    case Kind::Comment: x = x_.xmlNewDocComment(doc_, v); break;
    case Kind::ProcessingInstruction: {
      const std::string target = Utf8FromU16(node->local);
      x = x_.xmlNewDocPI(doc_, reinterpret_cast<const xmlChar*>(target.c_str()), v);
      break;
    }
    case Kind::Document: return;
  }
  x->_private = const_cast<Node*>(node);
  Link(parent, x);
  nodes_[node] = x;
  for (const Node* a : node->attributes) Build(a, x);
  for (const Node* c : node->children) Build(c, x);
}

HRESULT Select(Node* context, std::u16string_view expression, std::vector<Node*>* out) {
  out->clear();
  const LibXml2* x = Xml2();
  if (x == nullptr) return E_FAIL;
  const Node* top = context;
  while (top->parent) top = top->parent;
  // Holds the mirror of a detached subtree until return, as the result's node table points into
  // it.
  std::unique_ptr<Mirror> own;
  Mirror* mirror;
  if (top->kind() == Kind::Document) {
    mirror = &context->doc()->DocumentMirror();
  } else {
    own = std::make_unique<Mirror>(top);
    mirror = own.get();
  }

  xmlXPathContextPtr ctx = x->xmlXPathNewContext(mirror->doc());
  if (!ctx) return E_OUTOFMEMORY;
  ctx->error = Silent;
  ctx->node = mirror->Find(context);
  for (const Binding& b : context->doc()->selectionNamespaces()) {
    if (b.prefix.empty()) continue;  // XPath 1.0 has no default namespace for names
    const std::string prefix = Utf8FromU16(b.prefix), uri = Utf8FromU16(b.uri);
    x->xmlXPathRegisterNs(ctx, reinterpret_cast<const xmlChar*>(prefix.c_str()),
                       reinterpret_cast<const xmlChar*>(uri.c_str()));
  }
  const std::string expr = Utf8FromU16(expression);
  xmlXPathObjectPtr result = x->xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.c_str()), ctx);
  HRESULT hr = S_OK;
  // A null result means the evaluation failed; a number, string or boolean, as from count(*), is
  // refused too. An empty node set is S_OK with out empty.
  if (!result || result->type != XPATH_NODESET) {
    hr = E_FAIL;
  } else if (result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlNodePtr x = result->nodesetval->nodeTab[i];
      // Namespace entries are xmlNs structs with another layout, so this test must come before
      // _private is read.
      if (x->type == XML_NAMESPACE_DECL) continue;
      // _private leads xmlNode, xmlAttr and xmlDoc alike.
      if (auto* n = static_cast<Node*>(x->_private)) out->push_back(n);
    }
  }
  x->xmlXPathFreeObject(result);
  x->xmlXPathFreeContext(ctx);
  return hr;
}

}  // namespace qv::platform::xml
