/*
 * Builds, changes and reads the node tree and decides when its nodes are deleted. NewNode
 * registers a node with its document as detached; linking it under a parent ends that registration
 * and Detach renews it, so a node other than the document is in a parent's list or registered, and
 * code that moves nodes must keep both in step. Insert, AppendAttribute and PutAttribute check
 * nothing themselves: CheckInsert and CheckAttribute are there to be called before them. When the
 * last reference to a node goes, ReleaseNode climbs to the top of its subtree and Collect deletes
 * that subtree if it is detached and wholly unreferenced. Namespace questions go through
 * ScopeElement and InScope, which read the tree afresh each time.
 */
#include "xml/node.h"

#include <algorithm>

#include "platform/text.h"
#include "xml/document.h"

namespace qv::platform::xml {

namespace {

// Sets only the parent pointer and ends the detached registration. The caller still has to add
// child to the parent's list and set its slot.
void Adopt(Node* parent, Node* child) {
  child->parent = parent;
  child->doc()->RemoveDetached(child);
}

// Leaves the node in no list and not registered as detached, so the caller must at once link it
// elsewhere or call AddDetached.
void Unlink(Node* node) {
  Node* parent = node->parent;
  auto& list = node->kind() == Kind::Attribute ? parent->attributes : parent->children;
  const std::size_t at = PositionIn(list, node);
  if (at < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  node->parent = nullptr;
}

bool SpacePreserved(const Node* node) {
  for (const Node* e = ScopeElement(node); e && e->kind() == Kind::Element; e = e->parent) {
    const Node* space = FindAttribute(e, kXmlNamespace, u"space");
    // The nearest xml:space decides, whatever it says: a value of "default" ends the search and
    // overrides a "preserve" further out.
    if (space) return space->value == u"preserve";
  }
  return false;
}

// Gathers text in document order through nested elements. Comments and processing instructions
// have values too, but do not count as text.
void AppendText(const Node* node, std::u16string& out) {
  for (const Node* c : node->children) {
    if (c->kind() == Kind::Text || c->kind() == Kind::CData) {
      out += c->value;
    } else if (c->kind() == Kind::Element) {
      AppendText(c, out);
    }
  }
}

bool IsBlankChar(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// XML 1.0 (fifth edition) NameStartChar and NameChar, without ':'.
bool IsNameStart(char32_t c) {
  return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

std::size_t PositionIn(const std::vector<Node*>& list, const Node* node) {
  const std::size_t n = list.size();
  const std::size_t s = node->slot;
  if (s < n && list[s] == node) return s;
  // Covers the removal of one earlier sibling. In a, b, c with slots 0, 1, 2, removing a leaves c
  // at index 1 with slot 2, found here. The slot may lie beyond the end of a list that has shrunk,
  // hence the bounds test in each of these lines.
  if (s > 0 && s - 1 < n && list[s - 1] == node) return node->slot = s - 1;
  if (s + 1 < n && list[s + 1] == node) return node->slot = s + 1;
  std::size_t found = n;
  for (std::size_t i = 0; i < n; ++i) {
    // The full pass renumbers each entry, not just the one sought, so the next lookups in this
    // list hit at once.
    list[i]->slot = i;
    if (list[i] == node) found = i;
  }
  return found;
}

// Deletes the whole subtree without looking at references, so Referenced must have been false for
// all of it, as Collect makes sure.
Node::~Node() {
  for (Node* a : attributes) delete a;
  for (Node* c : children) delete c;
}

Node* Node::From(IXMLDOMNode* node) { return node ? dynamic_cast<Node*>(node) : nullptr; }

ULONG Node::AddRefNode() {
  // Each node reference is matched by a hold on the document; ReleaseNode gives it back with
  // Unhold.
  doc_->Hold();
  return ++refs_;
}

ULONG Node::ReleaseNode() {
  // The document pointer is read first because Collect may delete this node. Unhold comes last,
  // since Collect still needs the document.
  Document* doc = doc_;
  const ULONG left = --refs_;
  if (left == 0 && kind_ != Kind::Document) {
    Node* top = this;
    while (top->parent) top = top->parent;
    // Starts from the top because a subtree is deleted only as a whole. If the top is the
    // document, Collect does nothing and the node stays where it is.
    Collect(top);
  }
  doc->Unhold();
  return left;
}

HRESULT Node::QueryNode(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // One pointer answers for all accepted interfaces, so Supports may accept only those that the
  // object returned by Interface() really has.
  if (riid == IID_IUnknown || riid == IID_IXMLDOMNode || Supports(riid)) {
    *ppv = Interface();
    AddRefNode();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

std::u16string Node::QualifiedName() const { return prefix.empty() ? local : prefix + u":" + local; }

DOMNodeType Node::Type() const {
  switch (kind_) {
    case Kind::Document: return NODE_DOCUMENT;
    case Kind::Element: return NODE_ELEMENT;
    case Kind::Attribute: return NODE_ATTRIBUTE;
    case Kind::Text: return NODE_TEXT;
    case Kind::CData: return NODE_CDATA_SECTION;
    case Kind::Comment: return NODE_COMMENT;
    case Kind::ProcessingInstruction: return NODE_PROCESSING_INSTRUCTION;
  }
  return NODE_INVALID;
}

// Walks the node, its attributes and all descendants, stopping at the first reference, so an
// unreferenced subtree costs a full walk.
bool Referenced(const Node* n) {
  if (n->refs_ > 0) return true;
  for (const Node* a : n->attributes) {
    if (Referenced(a)) return true;
  }
  for (const Node* c : n->children) {
    if (Referenced(c)) return true;
  }
  return false;
}

Node* NewNode(Document* doc, Kind kind) {
  Node* n = nullptr;
  switch (kind) {
    case Kind::Element: n = new ElementNode(doc); break;
    case Kind::Attribute: n = new AttributeNode(doc); break;
    case Kind::Text:
    case Kind::CData: n = new TextNode(kind, doc); break;
    case Kind::Comment:
    case Kind::ProcessingInstruction: n = new PlainNode(kind, doc); break;
    // A document is not made here; the caller gets null.
    case Kind::Document: return nullptr;
  }
  doc->AddDetached(n);
  return n;
}

HRESULT CheckInsert(const Node* parent, const Node* child, const Node* ref) {
  if (!child || child->doc() != parent->doc()) return E_INVALIDARG;
  // The kind is tested as well because an attribute's parent is its element too, yet it does not
  // stand among the children.
  if (ref && (ref->parent != parent || ref->kind() == Kind::Attribute)) return E_INVALIDARG;
  switch (child->kind()) {
    case Kind::Element:
    case Kind::Comment:
    case Kind::ProcessingInstruction: break;
    case Kind::Text:
    case Kind::CData:
      if (parent->kind() != Kind::Element) return E_FAIL;
      break;
    case Kind::Attribute:
    case Kind::Document: return E_FAIL;
  }
  if (parent->kind() == Kind::Document) {
    if (child->kind() == Kind::Element) {
      for (const Node* c : parent->children) {
        // Only one root element is allowed. Leaving child itself out lets the present root be
        // moved among its siblings.
        if (c->kind() == Kind::Element && c != child) return E_FAIL;
      }
    }
  } else if (parent->kind() != Kind::Element) {
    return E_FAIL;
  }
  // Starts at parent itself, so a node can go neither under itself nor under its own descendant,
  // which would make a cycle.
  for (const Node* p = parent; p; p = p->parent) {
    if (p == child) return E_FAIL;
  }
  return S_OK;
}

void Insert(Node* parent, Node* child, Node* ref) {
  // Already in place. Going on would unlink child, then fail to find it as ref and put it at the
  // end.
  if (ref == child) return;
  if (child->parent) {
    Unlink(child);
  } else {
    child->doc()->RemoveDetached(child);
  }
  auto& list = parent->children;
  // The position is looked up only after child was unlinked: moving child within the same list
  // shifts the siblings behind it.
  const std::size_t at = ref ? std::min(PositionIn(list, ref), list.size()) : list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), child);
  child->slot = at;
  child->parent = parent;
  parent->doc()->Touch();
}

void Detach(Node* node) {
  if (!node->parent) return;
  Unlink(node);
  node->doc()->AddDetached(node);
  node->doc()->Touch();
}

void Collect(Node* node) {
  // Safe to call on any node: one that has a parent, is a document or holds a reference somewhere
  // below is left alone.
  if (node->parent || node->kind() == Kind::Document || Referenced(node)) return;
  node->doc()->RemoveDetached(node);
  delete node;
}

void RemoveChildren(Node* node) {
  while (!node->children.empty()) {
    // Taking the last child moves no siblings. A child that is still referenced survives as a
    // detached subtree.
    Node* c = node->children.back();
    Detach(c);
    Collect(c);
  }
}

// The copy starts with no references and registered as detached, so the caller must link it, hand
// it out or collect it. Copying uri shares the namespace text rather than duplicating it.
Node* Clone(const Node* node, bool deep) {
  Node* copy = NewNode(node->doc(), node->kind());
  copy->prefix = node->prefix;
  copy->local = node->local;
  copy->uri = node->uri;
  copy->value = node->value;
  for (const Node* a : node->attributes) {
    Node* ac = Clone(a, false);
    // NewNode registered this copy as detached too; Adopt undoes that, leaving only the top of the
    // copy registered.
    Adopt(copy, ac);
    ac->slot = copy->attributes.size();
    copy->attributes.push_back(ac);
  }
  if (deep) {
    for (const Node* c : node->children) {
      Node* cc = Clone(c, true);
      Adopt(copy, cc);
      cc->slot = copy->children.size();
      copy->children.push_back(cc);
    }
  }
  return copy;
}

Node* FindAttribute(const Node* element, std::u16string_view qualifiedName) {
  for (Node* a : element->attributes) {
    if (a->QualifiedName() == qualifiedName) return a;
  }
  return nullptr;
}

// Compares the expanded name, so the prefix plays no part. An attribute without a namespace has an
// empty uri.
Node* FindAttribute(const Node* element, std::u16string_view uri, std::u16string_view local) {
  for (Node* a : element->attributes) {
    if (a->uri == uri && a->local == local) return a;
  }
  return nullptr;
}

namespace {

HRESULT CheckPrefix(const Node* element, std::u16string_view prefix, std::u16string_view uri, const Node* ignore) {
  // The element's own name counts as a use of its prefix: on p:e in namespace A, declaring p as B
  // fails. This holds for the empty prefix as well.
  if (element->prefix == prefix && element->uri != uri) return E_FAIL;
  for (const Node* a : element->attributes) {
    if (a == ignore) continue;
    if (a->IsDeclaration()) {
      if (a->DeclaredPrefix() == prefix && a->value != uri) return E_FAIL;
    } else if (!prefix.empty() && a->prefix == prefix && a->uri != uri) {
      return E_FAIL;
    }
  }
  return S_OK;
}

}  // namespace

// The value comes separately from attr because SetValue asks before it stores the new one. It
// passes the node itself as ignore, so that the old value does not count against the new.
HRESULT CheckAttribute(const Node* element, const Node* attr, std::u16string_view value, const Node* ignore) {
  if (attr->IsDeclaration()) {
    const std::u16string prefix = attr->DeclaredPrefix();
    if (prefix == u"xml") return value == kXmlNamespace ? S_OK : E_INVALIDARG;
    if (prefix == u"xmlns" || value == kXmlNamespace || value == kXmlnsNamespace) return E_INVALIDARG;
    // A prefix cannot be unbound, but the default namespace can, with an empty value.
    if (!prefix.empty() && value.empty()) return E_INVALIDARG;
    return CheckPrefix(element, prefix, value, ignore);
  }
  if (!attr->prefix.empty() && attr->prefix != u"xml") return CheckPrefix(element, attr->prefix, attr->uri, ignore);
  return S_OK;
}

void AppendAttribute(Node* element, Node* attr) {
  Adopt(element, attr);
  attr->slot = element->attributes.size();
  element->attributes.push_back(attr);
  element->doc()->Touch();
}

Node* PutAttribute(Node* element, Node* attr) {
  Node* old = FindAttribute(element, attr->uri, attr->local);
  // The attribute is already in place, so nothing is replaced and the document is not marked
  // changed.
  if (old == attr) return nullptr;
  if (attr->parent) {
    Unlink(attr);
  } else {
    attr->doc()->RemoveDetached(attr);
  }
  if (old) {
    *std::find(element->attributes.begin(), element->attributes.end(), old) = attr;
    old->parent = nullptr;
    old->doc()->AddDetached(old);
  } else {
    element->attributes.push_back(attr);
  }
  attr->parent = element;
  element->doc()->Touch();
  return old;
}

HRESULT SetValue(Node* node, std::u16string_view value) {
  if (!IsXmlText(value)) return E_INVALIDARG;
  // What the markup of the node could not hold.
  switch (node->kind()) {
    case Kind::Comment:
      // A comment may not contain two hyphens, nor end in one, which would run into its closing
      // mark.
      if (value.find(u"--") != value.npos || (!value.empty() && value.back() == u'-')) return E_INVALIDARG;
      break;
    case Kind::ProcessingInstruction:
      if (value.find(u"?>") != value.npos) return E_INVALIDARG;
      if (node->local == u"xml" && node->parent && node->parent->kind() == Kind::Document) return E_FAIL;
      break;
    case Kind::CData:
      if (value.find(u"]]>") != value.npos) return E_INVALIDARG;
      break;
    case Kind::Element:
    case Kind::Document: return E_FAIL;
    case Kind::Attribute:
    case Kind::Text: break;
  }
  // Changing a declaration could bind a prefix that the element uses to another namespace. A
  // detached declaration has no element to conflict with and is checked when it is put on one.
  if (node->IsDeclaration() && node->parent) {
    const HRESULT hr = CheckAttribute(node->parent, node, value, node);
    if (FAILED(hr)) return hr;
  }
  node->value = value;
  node->doc()->Touch();
  return S_OK;
}

const Node* ScopeElement(const Node* node) {
  if (node->kind() == Kind::Element) return node;
  if (node->parent && node->parent->kind() == Kind::Element) return node->parent;
  return nullptr;
}

std::vector<Binding> InScope(const Node* element, bool deep) {
  std::vector<Binding> out;
  auto add = [&out](const std::u16string& prefix, const std::u16string& uri) {
    if (prefix == u"xml") return;
    for (const Binding& b : out) {
      if (b.prefix == prefix) return;
    }
    out.push_back({prefix, uri});
  };
  for (const Node* e = element; e && e->kind() == Kind::Element; e = e->parent) {
    // Declarations go before names, and inner elements before outer ones, because add keeps the
    // first binding of a prefix.
    for (const Node* a : e->attributes) {
      if (a->IsDeclaration()) add(a->DeclaredPrefix(), a->value);
    }
    // An element without prefix and namespace adds an empty binding for the default namespace,
    // which hides a default declared further out.
    add(e->prefix, e->uri);
    for (const Node* a : e->attributes) {
      if (!a->IsDeclaration() && !a->prefix.empty()) add(a->prefix, a->uri);
    }
    if (!deep) break;
  }
  return out;
}

std::optional<std::u16string> LookupNamespace(const Node* element, std::u16string_view prefix) {
  if (prefix == u"xml") return std::u16string(kXmlNamespace);
  for (const Binding& b : InScope(element, true)) {
    if (b.prefix == prefix) {
      // InScope gives one binding for a prefix, so an empty one is final: the prefix is unbound
      // here, whatever outer elements say.
      if (b.uri.empty()) return std::nullopt;
      return b.uri;
    }
  }
  return std::nullopt;
}

std::u16string TextOf(const Node* node) {
  if (node->kind() != Kind::Element && node->kind() != Kind::Document) return node->value;
  std::u16string text;
  AppendText(node, text);
  // Trims blanks at both ends only, and only if neither the document nor xml:space keeps them: two
  // spaces, "a b" and one more space give "a b".
  if (!node->doc()->preserveWhiteSpace() && !SpacePreserved(node)) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlankChar(text[b])) ++b;
    while (e > b && IsBlankChar(text[e - 1])) --e;
    text = text.substr(b, e - b);
  }
  return text;
}

// Null reads as empty. The view owns nothing and is valid only as long as the caller's string.
std::u16string_view Arg(const OLECHAR* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

bool IsXmlText(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x20) {
      if (c != u'\t' && c != u'\n' && c != u'\r') return false;
    } else if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      // Steps over the second half of the pair, which the next branch would reject as a lone
      // surrogate.
      ++i;
    } else if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
      return false;
    }
  }
  return true;
}

bool IsNCName(std::u16string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char32_t c = name[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
      // Joins the pair: D835 DC00 gives 0x10000 + (0x35 << 10) + 0 = 0x1D400. A lone low surrogate
      // reaches the check below unjoined and fails, as it lies in none of the name ranges.
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      if (!(i == 0 ? IsNameStart(c) : IsNameChar(c))) return false;
      ++i;
      continue;
    }
    if (!(i == 0 ? IsNameStart(c) : IsNameChar(c))) return false;
  }
  return true;
}

// Empty text counts as blank.
bool IsBlank(std::u16string_view text) { return std::all_of(text.begin(), text.end(), IsBlankChar); }

std::optional<std::u16string> VariantText(const VARIANT& v) {
  switch (v.vt) {
    // A null BSTR gives an empty text, which differs from the nullopt of an unsupported type.
    case VT_BSTR: return std::u16string(Arg(v.bstrVal));
    case VT_I1: return ToU16String(static_cast<int>(v.cVal));
    case VT_I2: return ToU16String(v.iVal);
    case VT_I4: return ToU16String(v.lVal);
    case VT_INT: return ToU16String(v.intVal);
    case VT_UI1: return ToU16String(static_cast<unsigned>(v.bVal));
    case VT_UI2: return ToU16String(v.uiVal);
    case VT_UI4: return ToU16String(v.ulVal);
    case VT_UINT: return ToU16String(v.uintVal);
    default: return std::nullopt;
  }
}

HRESULT ReturnString(std::u16string_view text, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The interface handed out carries a new reference that the caller must release. S_FALSE passes a
// SUCCEEDED test, so callers that need a node must compare with S_OK.
HRESULT ReturnNode(Node* node, IXMLDOMNode** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!node) return S_FALSE;
  *out = node->Interface();
  node->AddRefNode();
  return S_OK;
}

}  // namespace qv::platform::xml
