// The IXMLDOMNode and IXMLDOMElement methods.
#include <algorithm>

#include "xml/document.h"
#include "xml/dom_node.h"
#include "xml/lists.h"
#include "xml/serialize.h"
#include "xml/xpath.h"

namespace qv::platform::xml {

namespace {

// Implements DOM calls on raw Node pointers: the functions in ops read or change the tree, and the
// ElementNode methods add attribute handling by name or by node. Interface pointers from callers
// go through Node::From and names through SplitQName before they are used. Calls that change the
// tree check their input first and edit afterwards, so a refused call leaves the existing nodes as
// they were. New elements and attributes get their namespace settled before NewNode runs, so a bad
// name creates no node. S_FALSE marks an absent result, while E_ codes mark bad arguments or
// refused edits.
struct QName {
  std::u16string_view prefix;
  std::u16string_view local;
};

// Splits "prefix:local"; false when either part is not a name.
bool SplitQName(std::u16string_view name, QName* out) {
  // Only the first colon splits: "a:b:c" gives prefix "a" and local "b:c", which is refused
  // because an NCName holds no colon. Both views point into name, so they last only as long as the
  // caller's text.
  const auto colon = name.find(u':');
  if (colon == name.npos) {
    *out = {{}, name};
    return IsNCName(name);
  }
  *out = {name.substr(0, colon), name.substr(colon + 1)};
  return IsNCName(out->prefix) && IsNCName(out->local);
}

bool IsReservedNamespace(std::u16string_view uri) { return uri == kXmlNamespace || uri == kXmlnsNamespace; }

}  // namespace

namespace ops {

HRESULT NewElement(Document* doc, std::u16string_view qualifiedName, std::u16string_view uri, Node** out) {
  *out = nullptr;
  QName q;
  if (!SplitQName(qualifiedName, &q) || q.prefix == u"xmlns") return E_INVALIDARG;
  if (q.prefix == u"xml") {
    // The prefix xml has one fixed namespace, so the caller may leave uri empty or repeat that
    // value, but not rebind it.
    if (!uri.empty() && uri != kXmlNamespace) return E_INVALIDARG;
    uri = kXmlNamespace;
  } else if (IsReservedNamespace(uri) || (!q.prefix.empty() && uri.empty())) {
    return E_INVALIDARG;
  }
  Node* e = NewNode(doc, Kind::Element);
  e->prefix = q.prefix;
  e->local = q.local;
  e->uri = uri;
  *out = e;
  return S_OK;
}

HRESULT NewAttribute(Document* doc, std::u16string_view qualifiedName, std::u16string_view uri, const Node* scope,
                     Node** out) {
  *out = nullptr;
  QName q;
  if (!SplitQName(qualifiedName, &q)) return E_INVALIDARG;
  std::u16string_view prefix = q.prefix;
  // Owns its text because a namespace found through scope lives in a local of the last branch and
  // is gone by the time the node is filled in.
  std::u16string ns;
  if (prefix.empty()) {
    // Unprefixed attributes are in no namespace; "xmlns" alone declares the default one.
    if (q.local == u"xmlns") ns = kXmlnsNamespace;
  } else if (prefix == u"xmlns") {
    ns = kXmlnsNamespace;
  } else if (prefix == u"xml") {
    if (!uri.empty() && uri != kXmlNamespace) return E_INVALIDARG;
    ns = kXmlNamespace;
  } else if (!uri.empty()) {
    if (IsReservedNamespace(uri)) return E_INVALIDARG;
    ns = uri;
  } else {
    // With no uri given, the prefix must already be bound at scope. An unbound prefix is E_FAIL
    // when there was an element to search and E_INVALIDARG when there was none.
    const auto bound = scope ? LookupNamespace(scope, prefix) : std::nullopt;
    if (!bound) return scope ? E_FAIL : E_INVALIDARG;
    ns = *bound;
  }
  Node* a = NewNode(doc, Kind::Attribute);
  a->prefix = prefix;
  a->local = q.local;
  a->uri = ns;
  *out = a;
  return S_OK;
}

HRESULT GetNodeName(Node* n, BSTR* name) {
  switch (n->kind()) {
    case Kind::Element:
    case Kind::Attribute: return ReturnString(n->QualifiedName(), name);
    case Kind::Text: return ReturnString(u"#text", name);
    case Kind::CData: return ReturnString(u"#cdata-section", name);
    case Kind::Comment: return ReturnString(u"#comment", name);
    case Kind::Document: return ReturnString(u"#document", name);
    // An instruction keeps its target in local and has no prefix to join to it.
    case Kind::ProcessingInstruction: return ReturnString(n->local, name);
  }
  return E_UNEXPECTED;
}

HRESULT GetNodeValue(Node* n, VARIANT* value) {
  if (!value) return E_INVALIDARG;
  VariantInit(value);
  if (n->kind() == Kind::Element || n->kind() == Kind::Document) {
    value->vt = VT_NULL;
    return S_FALSE;
  }
  value->bstrVal = SysAllocStringLen(n->value.data(), static_cast<UINT>(n->value.size()));
  if (!value->bstrVal) return E_OUTOFMEMORY;
  // The type is set only after the allocation succeeds; on failure the variant stays VT_EMPTY and
  // the caller can still clear it.
  value->vt = VT_BSTR;
  return S_OK;
}

HRESULT PutNodeValue(Node* n, const VARIANT& value) {
  if (n->kind() == Kind::Element || n->kind() == Kind::Document) return E_FAIL;
  const auto text = VariantText(value);
  if (!text) return E_INVALIDARG;
  return SetValue(n, *text);
}

HRESULT GetParentNode(Node* n, IXMLDOMNode** parent) {
  // An attribute's parent field holds its owner element, which the DOM does not count as a parent,
  // so null is reported instead.
  return ReturnNode(n->kind() == Kind::Attribute ? nullptr : n->parent, parent);
}

HRESULT GetChildNodes(Node* n, IXMLDOMNodeList** list) { return NewChildList(n, list); }

HRESULT GetFirstChild(Node* n, IXMLDOMNode** child) {
  return ReturnNode(n->children.empty() ? nullptr : n->children.front(), child);
}

HRESULT GetLastChild(Node* n, IXMLDOMNode** child) {
  return ReturnNode(n->children.empty() ? nullptr : n->children.back(), child);
}

HRESULT GetSibling(Node* n, int step, IXMLDOMNode** sibling) {
  Node* found = nullptr;
  if (n->parent && n->kind() != Kind::Attribute) {
    const auto& list = n->parent->children;
    // Signed arithmetic lets a step before the first child show as negative: position 0 with step
    // -1 gives -1 and no sibling, where an unsigned index would wrap. In a list of three, position
    // 2 with step 1 gives 3, which is also out of range.
    const auto at = static_cast<std::ptrdiff_t>(PositionIn(list, n));
    const auto next = at + step;
    if (next >= 0 && next < static_cast<std::ptrdiff_t>(list.size())) found = list[static_cast<std::size_t>(next)];
  }
  return ReturnNode(found, sibling);
}

HRESULT GetAttributes(Node* n, IXMLDOMNamedNodeMap** map) {
  if (!map) return E_INVALIDARG;
  *map = nullptr;
  if (n->kind() != Kind::Element) return S_FALSE;
  return NewAttributeMap(n, map);
}

HRESULT InsertBefore(Node* n, IXMLDOMNode* newChild, const VARIANT& ref, IXMLDOMNode** out) {
  if (out) *out = nullptr;
  Node* child = Node::From(newChild);
  if (!child) return E_INVALIDARG;
  Node* before = nullptr;
  // An empty or null variant, or VT_UNKNOWN with a null pointer, leaves before null, which Insert
  // receives as no reference node.
  if (ref.vt == VT_UNKNOWN && ref.punkVal) {
    IXMLDOMNode* refNode = nullptr;
    if (FAILED(ref.punkVal->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&refNode)))) return E_INVALIDARG;
    before = Node::From(refNode);
    // The reference from QueryInterface can go at once, since the caller's variant still holds the
    // object during this call.
    refNode->Release();
    if (!before) return E_INVALIDARG;
  } else if (ref.vt != VT_EMPTY && ref.vt != VT_NULL && ref.vt != VT_UNKNOWN) {
    return E_INVALIDARG;
  }
  const HRESULT hr = CheckInsert(n, child, before);
  if (FAILED(hr)) return hr;
  Insert(n, child, before);
  if (out) ReturnNode(child, out);
  return S_OK;
}

HRESULT RemoveChild(Node* n, IXMLDOMNode* childNode, IXMLDOMNode** out) {
  if (out) *out = nullptr;
  Node* child = Node::From(childNode);
  // The parent test alone would let this element's attributes through, as they point to it too;
  // they are removed by the attribute methods.
  if (!child || child->parent != n || child->kind() == Kind::Attribute) return E_INVALIDARG;
  Detach(child);
  if (out) ReturnNode(child, out);
  return S_OK;
}

HRESULT HasChildNodes(Node* n, VARIANT_BOOL* has) {
  if (!has) return E_INVALIDARG;
  *has = n->children.empty() ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

HRESULT GetOwnerDocument(Node* n, IXMLDOMDocument** doc) {
  return ReturnAs<IXMLDOMDocument>(n->kind() == Kind::Document ? nullptr : n->doc(), IID_IXMLDOMDocument, doc);
}

HRESULT CloneNode(Node* n, VARIANT_BOOL deep, IXMLDOMNode** clone) {
  if (!clone) return E_INVALIDARG;
  *clone = nullptr;
  if (n->kind() == Kind::Document) return E_NOTIMPL;
  return ReturnNode(Clone(n, deep != VARIANT_FALSE), clone);
}

HRESULT GetText(Node* n, BSTR* text) { return ReturnString(TextOf(n), text); }

HRESULT PutText(Node* n, BSTR text) {
  const std::u16string_view value = Arg(text);
  if (n->kind() != Kind::Element) return SetValue(n, value);
  // Checked before the children go, so that refused text does not leave the element emptied.
  if (!IsXmlText(value)) return E_INVALIDARG;
  RemoveChildren(n);
  // Empty text adds no node, so the element ends with no children and serializes as "<a/>".
  if (!value.empty()) {
    Node* t = NewNode(n->doc(), Kind::Text);
    t->value = value;
    Insert(n, t, nullptr);
  }
  return S_OK;
}

// The false selects the form without an added encoding, as the result is a UTF-16 string and not a
// UTF-8 stream.
HRESULT GetXml(Node* n, BSTR* xml) { return ReturnString(Serialize(n, false), xml); }

HRESULT SelectNodes(Node* n, BSTR query, IXMLDOMNodeList** list) {
  if (!list) return E_INVALIDARG;
  *list = nullptr;
  std::vector<Node*> found;
  const HRESULT hr = Select(n, Arg(query), &found);
  if (FAILED(hr)) return hr;
  return NewStaticList(found, list);
}

HRESULT SelectSingleNode(Node* n, BSTR query, IXMLDOMNode** node) {
  if (!node) return E_INVALIDARG;
  *node = nullptr;
  std::vector<Node*> found;
  const HRESULT hr = Select(n, Arg(query), &found);
  if (FAILED(hr)) return hr;
  return ReturnNode(found.empty() ? nullptr : found.front(), node);
}

}  // namespace ops

// --- IXMLDOMElement -------------------------------------------------------------------------

STDMETHODIMP ElementNode::getAttribute(BSTR name, VARIANT* value) {
  if (!value) return E_INVALIDARG;
  VariantInit(value);
  const Node* a = FindAttribute(this, Arg(name));
  if (!a) {
    value->vt = VT_NULL;
    return S_FALSE;
  }
  return ops::GetNodeValue(const_cast<Node*>(a), value);
}

STDMETHODIMP ElementNode::setAttribute(BSTR name, VARIANT value) {
  const auto text = VariantText(value);
  if (!text) return E_INVALIDARG;
  // An existing attribute keeps its node and only changes value, so pointers to it stay valid.
  if (Node* a = FindAttribute(this, Arg(name))) return SetValue(a, *text);
  if (!IsXmlText(*text)) return E_INVALIDARG;
  Node* a = nullptr;
  HRESULT hr = ops::NewAttribute(doc(), Arg(name), {}, this, &a);
  if (FAILED(hr)) return hr;
  a->value = *text;
  // The name lookup above missed, but the same namespace and local name may be present under
  // another prefix: with p and q bound alike, "q:x" meets "p:x". Hence the second lookup by uri
  // and local.
  hr = CheckAttribute(this, a, a->value, FindAttribute(this, a->uri, a->local));
  if (FAILED(hr)) {
    // The new node was never attached, so it has to be given up here.
    Collect(a);
    return hr;
  }
  if (Node* old = PutAttribute(this, a)) Collect(old);
  return S_OK;
}

STDMETHODIMP ElementNode::removeAttribute(BSTR name) {
  Node* a = FindAttribute(this, Arg(name));
  if (!a) return S_FALSE;
  Detach(a);
  Collect(a);
  return S_OK;
}

STDMETHODIMP ElementNode::getAttributeNode(BSTR name, IXMLDOMAttribute** attr) {
  return ReturnAs(FindAttribute(this, Arg(name)), IID_IXMLDOMAttribute, attr);
}

STDMETHODIMP ElementNode::setAttributeNode(IXMLDOMAttribute* attr, IXMLDOMAttribute** old) {
  if (old) *old = nullptr;
  Node* a = Node::From(attr);
  if (!a || a->kind() != Kind::Attribute || a->doc() != doc()) return E_INVALIDARG;
  // Must come before the next test, which would refuse an attribute already on this element as
  // being in use. One owned by another element has to be removed there first.
  if (a->parent == this) return S_OK;
  if (a->parent) return E_FAIL;
  const HRESULT hr = CheckAttribute(this, a, a->value, FindAttribute(this, a->uri, a->local));
  if (FAILED(hr)) return hr;
  Node* replaced = PutAttribute(this, a);
  if (replaced) {
    // A displaced attribute is handed over when the caller asked for it and collected otherwise.
    if (old) {
      ReturnAs(replaced, IID_IXMLDOMAttribute, old);
    } else {
      Collect(replaced);
    }
  }
  return S_OK;
}

STDMETHODIMP ElementNode::removeAttributeNode(IXMLDOMAttribute* attr, IXMLDOMAttribute** removed) {
  if (removed) *removed = nullptr;
  Node* a = Node::From(attr);
  if (!a || a->kind() != Kind::Attribute || a->parent != this) return E_INVALIDARG;
  Detach(a);
  if (removed) ReturnAs(a, IID_IXMLDOMAttribute, removed);
  return S_OK;
}

}  // namespace qv::platform::xml
