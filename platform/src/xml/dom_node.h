// The COM faces of the tree's nodes: one class per node kind, the IXMLDOMNode part shared.
#pragma once

#include "xml/node.h"

namespace qv::platform::xml {

// What every node's IXMLDOMNode methods do, on the node behind the interface.
namespace ops {
// These work on the plain Node, so one copy of each serves all the DomNode instances below,
// whatever their interface. The classes only forward to them.
HRESULT GetNodeName(Node* n, BSTR* name);
HRESULT GetNodeValue(Node* n, VARIANT* value);
HRESULT PutNodeValue(Node* n, const VARIANT& value);
HRESULT GetParentNode(Node* n, IXMLDOMNode** parent);
HRESULT GetChildNodes(Node* n, IXMLDOMNodeList** list);
HRESULT GetFirstChild(Node* n, IXMLDOMNode** child);
HRESULT GetLastChild(Node* n, IXMLDOMNode** child);
// step is -1 for the previous sibling and 1 for the next.
HRESULT GetSibling(Node* n, int step, IXMLDOMNode** sibling);
HRESULT GetAttributes(Node* n, IXMLDOMNamedNodeMap** map);
// An empty VARIANT as ref puts newChild at the end, which is how appendChild uses it.
HRESULT InsertBefore(Node* n, IXMLDOMNode* newChild, const VARIANT& ref, IXMLDOMNode** out);
HRESULT RemoveChild(Node* n, IXMLDOMNode* child, IXMLDOMNode** out);
HRESULT HasChildNodes(Node* n, VARIANT_BOOL* has);
HRESULT GetOwnerDocument(Node* n, IXMLDOMDocument** doc);
HRESULT CloneNode(Node* n, VARIANT_BOOL deep, IXMLDOMNode** clone);
HRESULT GetText(Node* n, BSTR* text);
HRESULT PutText(Node* n, BSTR text);
HRESULT GetXml(Node* n, BSTR* xml);
HRESULT SelectNodes(Node* n, BSTR query, IXMLDOMNodeList** list);
HRESULT SelectSingleNode(Node* n, BSTR query, IXMLDOMNode** node);

// New detached nodes from qualified names, with the checks of createNode. An attribute
// "p:name" takes uri, or when that is empty the namespace bound to p at scope (if any).
HRESULT NewElement(Document* doc, std::u16string_view qualifiedName, std::u16string_view uri, Node** out);
// scope may be null: createAttribute and createNode pass null, since their new attribute belongs
// to no element yet.
HRESULT NewAttribute(Document* doc, std::u16string_view qualifiedName, std::u16string_view uri, const Node* scope,
                     Node** out);
}  // namespace ops

template <class I>
class DomNode : public Node, public I {
 public:
  using Node::Node;

  IXMLDOMNode* Interface() override { return static_cast<I*>(this); }

  // Document overrides this to answer stream requests first, then falls back to the same
  // QueryNode.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return QueryNode(riid, ppv); }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefNode(); }
  // References to nodes count as holds on their document, and the last hold deletes the document.
  // Don't touch the node after this call.
  STDMETHODIMP_(ULONG) Release() override { return ReleaseNode(); }

  STDMETHODIMP get_nodeName(BSTR* name) override { return ops::GetNodeName(this, name); }
  STDMETHODIMP get_nodeValue(VARIANT* value) override { return ops::GetNodeValue(this, value); }
  STDMETHODIMP put_nodeValue(VARIANT value) override { return ops::PutNodeValue(this, value); }
  STDMETHODIMP get_nodeType(DOMNodeType* type) override {
    if (!type) return E_INVALIDARG;
    *type = Type();
    return S_OK;
  }
  STDMETHODIMP get_parentNode(IXMLDOMNode** parent) override { return ops::GetParentNode(this, parent); }
  STDMETHODIMP get_childNodes(IXMLDOMNodeList** list) override { return ops::GetChildNodes(this, list); }
  STDMETHODIMP get_firstChild(IXMLDOMNode** child) override { return ops::GetFirstChild(this, child); }
  STDMETHODIMP get_lastChild(IXMLDOMNode** child) override { return ops::GetLastChild(this, child); }
  STDMETHODIMP get_previousSibling(IXMLDOMNode** sibling) override { return ops::GetSibling(this, -1, sibling); }
  STDMETHODIMP get_nextSibling(IXMLDOMNode** sibling) override { return ops::GetSibling(this, 1, sibling); }
  STDMETHODIMP get_attributes(IXMLDOMNamedNodeMap** map) override { return ops::GetAttributes(this, map); }
  STDMETHODIMP insertBefore(IXMLDOMNode* newChild, VARIANT ref, IXMLDOMNode** out) override {
    return ops::InsertBefore(this, newChild, ref, out);
  }
  STDMETHODIMP removeChild(IXMLDOMNode* child, IXMLDOMNode** out) override { return ops::RemoveChild(this, child, out); }
  STDMETHODIMP appendChild(IXMLDOMNode* newChild, IXMLDOMNode** out) override {
    // The empty VARIANT stands for "no reference child", so appending and inserting share one path
    // and its checks. It owns nothing, so it needs no VariantClear.
    VARIANT end;
    VariantInit(&end);
    return ops::InsertBefore(this, newChild, end, out);
  }
  STDMETHODIMP hasChildNodes(VARIANT_BOOL* has) override { return ops::HasChildNodes(this, has); }
  STDMETHODIMP get_ownerDocument(IXMLDOMDocument** doc) override { return ops::GetOwnerDocument(this, doc); }
  STDMETHODIMP cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) override { return ops::CloneNode(this, deep, clone); }
  STDMETHODIMP get_text(BSTR* text) override { return ops::GetText(this, text); }
  STDMETHODIMP put_text(BSTR text) override { return ops::PutText(this, text); }
  STDMETHODIMP get_xml(BSTR* xml) override { return ops::GetXml(this, xml); }
  STDMETHODIMP selectNodes(BSTR query, IXMLDOMNodeList** list) override { return ops::SelectNodes(this, query, list); }
  STDMETHODIMP selectSingleNode(BSTR query, IXMLDOMNode** node) override {
    return ops::SelectSingleNode(this, query, node);
  }
  STDMETHODIMP get_namespaceURI(BSTR* text) override { return ReturnString(uri, text); }
  STDMETHODIMP get_prefix(BSTR* text) override { return ReturnString(prefix, text); }
  STDMETHODIMP get_baseName(BSTR* text) override {
    // Other kinds, such as text and the document, have no name of this sort and give an empty
    // string. Both branches are views, so local isn't copied on the way.
    const bool named = kind() == Kind::Element || kind() == Kind::Attribute || kind() == Kind::ProcessingInstruction;
    return ReturnString(named ? std::u16string_view(local) : std::u16string_view(), text);
  }
};

class ElementNode final : public DomNode<IXMLDOMElement> {
 public:
  explicit ElementNode(Document* doc) : DomNode(Kind::Element, doc) {}

  STDMETHODIMP get_tagName(BSTR* name) override { return ReturnString(QualifiedName(), name); }
  STDMETHODIMP getAttribute(BSTR name, VARIANT* value) override;
  STDMETHODIMP setAttribute(BSTR name, VARIANT value) override;
  STDMETHODIMP removeAttribute(BSTR name) override;
  STDMETHODIMP getAttributeNode(BSTR name, IXMLDOMAttribute** attr) override;
  STDMETHODIMP setAttributeNode(IXMLDOMAttribute* attr, IXMLDOMAttribute** old) override;
  STDMETHODIMP removeAttributeNode(IXMLDOMAttribute* attr, IXMLDOMAttribute** removed) override;

 private:
  // Names just the interface that elements add. PlainNode returns false here and is still a node,
  // so the common interfaces don't belong in this list.
  bool Supports(REFIID riid) const override { return riid == IID_IXMLDOMElement; }
};

class AttributeNode final : public DomNode<IXMLDOMAttribute> {
 public:
  explicit AttributeNode(Document* doc) : DomNode(Kind::Attribute, doc) {}

  STDMETHODIMP get_name(BSTR* name) override { return ReturnString(QualifiedName(), name); }
  // Value and nodeValue share one getter and one setter, so the two properties can't drift apart.
  STDMETHODIMP get_value(VARIANT* value) override { return ops::GetNodeValue(this, value); }
  STDMETHODIMP put_value(VARIANT value) override { return ops::PutNodeValue(this, value); }

 private:
  bool Supports(REFIID riid) const override { return riid == IID_IXMLDOMAttribute; }
};

// Text and CDATA sections.
class TextNode final : public DomNode<IXMLDOMText> {
 public:
  // Both kinds use this class and the same interface, so the kind given here is what tells a CDATA
  // section from plain text.
  TextNode(Kind kind, Document* doc) : DomNode(kind, doc) {}

  STDMETHODIMP get_data(BSTR* data) override { return ReturnString(value, data); }
  // Takes the same path as put_text, so a rule for changing text belongs in PutText, not here.
  STDMETHODIMP put_data(BSTR data) override { return ops::PutText(this, data); }
  // Counts UTF-16 units, not characters: a letter followed by one character above U+FFFF gives 3.
  STDMETHODIMP get_length(LONG* length) override {
    if (!length) return E_INVALIDARG;
    *length = static_cast<LONG>(value.size());
    return S_OK;
  }

 private:
  // IXMLDOMText derives from IXMLDOMCharacterData, so one pointer serves for both.
  bool Supports(REFIID riid) const override { return riid == IID_IXMLDOMCharacterData || riid == IID_IXMLDOMText; }
};

// Comments and processing instructions, which the driver only meets in documents it loads.
class PlainNode final : public DomNode<IXMLDOMNode> {
 public:
  PlainNode(Kind kind, Document* doc) : DomNode(kind, doc) {}

 private:
  // These nodes add no interface of their own; what they offer is the shared IXMLDOMNode part,
  // where the kind decides the details.
  bool Supports(REFIID) const override { return false; }
};

}  // namespace qv::platform::xml
