/*
 * Serves node collections by index over vectors of Node pointers. The shared base answers item,
 * length and iteration by asking the derived class for its vector through Nodes() at each call, so
 * it keeps nothing but a position. The child list and the attribute map return the vector inside a
 * node they hold a reference on, and that reference keeps the vector valid; the selection list
 * owns a copy and references each node in it. Removal through the attribute map goes to Detach and
 * then either hands the node out or lets Collect decide its fate.
 */
#include "xml/lists.h"

#include "com/object.h"
#include "xml/dom_node.h"

namespace qv::platform::xml {

namespace {

// What node lists and the attribute map share: items by index and the list's own iterator over
// the nodes Nodes() gives at the moment of the call.
template <class I, const IID& iid>
class ListBase : public com::Object<I, iid> {
 public:
  STDMETHODIMP get_item(LONG index, IXMLDOMNode** item) override {
    if (!item) return E_INVALIDARG;
    const auto& nodes = Nodes();
    // The sign is tested before the cast, as a negative index would otherwise turn into a huge
    // unsigned one. An index outside the list is no error: ReturnNode gets null and answers
    // S_FALSE with a null item.
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < nodes.size();
    return ReturnNode(inside ? nodes[static_cast<std::size_t>(index)] : nullptr, item);
  }
  STDMETHODIMP get_length(LONG* length) override {
    if (!length) return E_INVALIDARG;
    *length = static_cast<LONG>(Nodes().size());
    return S_OK;
  }
  STDMETHODIMP nextNode(IXMLDOMNode** item) override {
    const HRESULT hr = get_item(next_, item);
    // The position moves only when a node was returned, so calls at the end keep giving S_FALSE.
    // It is an index, not a node: on a live list a, b, c, after a was returned and then removed,
    // next_ is 1 and the next call returns c.
    if (hr == S_OK) ++next_;
    return hr;
  }
  STDMETHODIMP reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  virtual const std::vector<Node*>& Nodes() const = 0;

  LONG next_ = 0;
};

class ChildList final : public ListBase<IXMLDOMNodeList, IID_IXMLDOMNodeList> {
 public:
  // The reference on the parent also holds its document, so parent_->children stays valid even
  // when the parent has left the tree.
  explicit ChildList(Node* parent) : parent_(parent) { parent_->AddRefNode(); }

 private:
  ~ChildList() override { parent_->ReleaseNode(); }
  const std::vector<Node*>& Nodes() const override { return parent_->children; }

  Node* parent_;
};

class StaticList final : public ListBase<IXMLDOMNodeList, IID_IXMLDOMNodeList> {
 public:
  // One reference for each entry, so nodes found stay alive when they are removed from the tree. A
  // node listed twice is referenced twice and released twice.
  explicit StaticList(const std::vector<Node*>& nodes) : nodes_(nodes) {
    for (Node* n : nodes_) n->AddRefNode();
  }

 private:
  ~StaticList() override {
    for (Node* n : nodes_) n->ReleaseNode();
  }
  const std::vector<Node*>& Nodes() const override { return nodes_; }

  std::vector<Node*> nodes_;
};

class AttributeMap final : public ListBase<IXMLDOMNamedNodeMap, IID_IXMLDOMNamedNodeMap> {
 public:
  explicit AttributeMap(Node* element) : element_(static_cast<ElementNode*>(element)) { element_->AddRefNode(); }

  STDMETHODIMP getNamedItem(BSTR name, IXMLDOMNode** item) override {
    if (!item) return E_INVALIDARG;
    return ReturnNode(FindAttribute(element_, Arg(name)), item);
  }
  STDMETHODIMP setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** item) override {
    if (item) *item = nullptr;
    Node* a = Node::From(newItem);
    // Node::From gives null both for a null pointer and for another implementation's node; the
    // kind must be checked before the static_cast below.
    if (!a || a->kind() != Kind::Attribute) return E_INVALIDARG;
    IXMLDOMAttribute* old = nullptr;
    // The replaced attribute is asked for only when the caller gave somewhere to put it, since a
    // returned interface carries a reference that someone must release.
    const HRESULT hr = element_->setAttributeNode(static_cast<AttributeNode*>(a), item ? &old : nullptr);
    if (item) *item = old;
    return hr;
  }
  STDMETHODIMP removeNamedItem(BSTR name, IXMLDOMNode** item) override {
    return Remove(FindAttribute(element_, Arg(name)), item);
  }
  STDMETHODIMP getQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** item) override {
    if (!item) return E_INVALIDARG;
    // The tree function takes the namespace first, the interface the base name first. A null
    // namespaceURI reads as empty and finds attributes in no namespace.
    return ReturnNode(FindAttribute(element_, Arg(namespaceURI), Arg(baseName)), item);
  }
  STDMETHODIMP removeQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** item) override {
    return Remove(FindAttribute(element_, Arg(namespaceURI), Arg(baseName)), item);
  }

 private:
  ~AttributeMap() override { element_->ReleaseNode(); }
  const std::vector<Node*>& Nodes() const override { return element_->attributes; }

  // S_FALSE when there is no such attribute.
  HRESULT Remove(Node* a, IXMLDOMNode** item) {
    if (item) *item = nullptr;
    if (!a) return S_FALSE;
    // Detach comes first because Collect ignores a node that still has a parent. With item, the
    // reference ReturnNode adds keeps the detached attribute alive; without it, Collect deletes
    // the attribute unless someone else references it.
    Detach(a);
    if (item) {
      ReturnNode(a, item);
    } else {
      Collect(a);
    }
    return S_OK;
  }

  ElementNode* element_;
};

}  // namespace

HRESULT NewChildList(Node* parent, IXMLDOMNodeList** out) {
  if (!out) return E_INVALIDARG;
  *out = new ChildList(parent);
  return S_OK;
}

HRESULT NewStaticList(const std::vector<Node*>& nodes, IXMLDOMNodeList** out) {
  if (!out) return E_INVALIDARG;
  *out = new StaticList(nodes);
  return S_OK;
}

HRESULT NewAttributeMap(Node* element, IXMLDOMNamedNodeMap** out) {
  if (!out) return E_INVALIDARG;
  *out = new AttributeMap(element);
  return S_OK;
}

}  // namespace qv::platform::xml
