#include "xml/lists.h"

#include "xml/dom_node.h"

namespace qv::platform::xml {

namespace {

// IUnknown for the small list objects.
template <class I>
class ListBase : public I {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == Iid()) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ListBase() = default;
  virtual const IID& Iid() const = 0;

  // Shared by get_item and nextNode.
  static HRESULT Item(const std::vector<Node*>& nodes, LONG index, IXMLDOMNode** out) {
    if (!out) return E_INVALIDARG;
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < nodes.size();
    return ReturnNode(inside ? nodes[static_cast<std::size_t>(index)] : nullptr, out);
  }
  static HRESULT Length(const std::vector<Node*>& nodes, LONG* out) {
    if (!out) return E_INVALIDARG;
    *out = static_cast<LONG>(nodes.size());
    return S_OK;
  }

  LONG next_ = 0;

 private:
  ULONG refs_ = 1;
};

class ChildList final : public ListBase<IXMLDOMNodeList> {
 public:
  explicit ChildList(Node* parent) : parent_(parent) { parent_->AddRefNode(); }

  STDMETHODIMP get_item(LONG index, IXMLDOMNode** item) override { return Item(parent_->children, index, item); }
  STDMETHODIMP get_length(LONG* length) override { return Length(parent_->children, length); }
  STDMETHODIMP nextNode(IXMLDOMNode** item) override {
    const HRESULT hr = Item(parent_->children, next_, item);
    if (hr == S_OK) ++next_;
    return hr;
  }
  STDMETHODIMP reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  ~ChildList() override { parent_->ReleaseNode(); }
  const IID& Iid() const override { return IID_IXMLDOMNodeList; }

  Node* parent_;
};

class StaticList final : public ListBase<IXMLDOMNodeList> {
 public:
  explicit StaticList(const std::vector<Node*>& nodes) : nodes_(nodes) {
    for (Node* n : nodes_) n->AddRefNode();
  }

  STDMETHODIMP get_item(LONG index, IXMLDOMNode** item) override { return Item(nodes_, index, item); }
  STDMETHODIMP get_length(LONG* length) override { return Length(nodes_, length); }
  STDMETHODIMP nextNode(IXMLDOMNode** item) override {
    const HRESULT hr = Item(nodes_, next_, item);
    if (hr == S_OK) ++next_;
    return hr;
  }
  STDMETHODIMP reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  ~StaticList() override {
    for (Node* n : nodes_) n->ReleaseNode();
  }
  const IID& Iid() const override { return IID_IXMLDOMNodeList; }

  std::vector<Node*> nodes_;
};

class AttributeMap final : public ListBase<IXMLDOMNamedNodeMap> {
 public:
  explicit AttributeMap(Node* element) : element_(static_cast<ElementNode*>(element)) { element_->AddRefNode(); }

  STDMETHODIMP getNamedItem(BSTR name, IXMLDOMNode** item) override {
    if (!item) return E_INVALIDARG;
    return ReturnNode(FindAttribute(element_, Arg(name)), item);
  }
  STDMETHODIMP setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** item) override {
    if (item) *item = nullptr;
    Node* a = Node::From(newItem);
    if (!a || a->kind() != Kind::Attribute) return E_INVALIDARG;
    IXMLDOMAttribute* old = nullptr;
    const HRESULT hr = element_->setAttributeNode(static_cast<AttributeNode*>(a), item ? &old : nullptr);
    if (item) *item = old;
    return hr;
  }
  STDMETHODIMP removeNamedItem(BSTR name, IXMLDOMNode** item) override {
    return Remove(FindAttribute(element_, Arg(name)), item);
  }
  STDMETHODIMP get_item(LONG index, IXMLDOMNode** item) override { return Item(element_->attributes, index, item); }
  STDMETHODIMP get_length(LONG* length) override { return Length(element_->attributes, length); }
  STDMETHODIMP getQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** item) override {
    if (!item) return E_INVALIDARG;
    return ReturnNode(FindAttribute(element_, Arg(namespaceURI), Arg(baseName)), item);
  }
  STDMETHODIMP removeQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** item) override {
    return Remove(FindAttribute(element_, Arg(namespaceURI), Arg(baseName)), item);
  }
  STDMETHODIMP nextNode(IXMLDOMNode** item) override {
    const HRESULT hr = Item(element_->attributes, next_, item);
    if (hr == S_OK) ++next_;
    return hr;
  }
  STDMETHODIMP reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  ~AttributeMap() override { element_->ReleaseNode(); }
  const IID& Iid() const override { return IID_IXMLDOMNamedNodeMap; }

  // S_FALSE when there is no such attribute.
  HRESULT Remove(Node* a, IXMLDOMNode** item) {
    if (item) *item = nullptr;
    if (!a) return S_FALSE;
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
