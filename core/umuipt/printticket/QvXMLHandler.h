// QvXMLHandler: one XML document of the platform's DOM, its root element and the namespace
// bookkeeping through which elements and attributes are created under qualified names.
//
// Ownership: AttachDocument2 takes one reference on the document; whoever attached it ends the
// use with ReleaseRoot and one Release of the document (only when the attach succeeded). The
// destructor releases the root and the namespace manager, never the document. Elements handed
// out carry one reference for the caller. A null parent or element means the root.
//
// Results: S_OK, S_FALSE (1) for "not found", or a failure HRESULT.
#pragma once

#include <string>

#include "platform/com_ptr.h"
#include "platform/xml.h"

class QvXMLHandler {
 public:
  QvXMLHandler() = default;
  virtual ~QvXMLHandler();
  QvXMLHandler(const QvXMLHandler&) = delete;
  QvXMLHandler& operator=(const QvXMLHandler&) = delete;

  HRESULT AttachDocument2(IXMLDOMDocument2* pDocument);
  void ReleaseRoot();
  IXMLDOMDocument2* GetDocument() const { return m_pDocument; }
  IXMLDOMElement* GetRoot() const { return m_root.Get(); }

  // A new document (one reference) loaded from this one's markup.
  HRESULT CopyDocument(IXMLDOMDocument2** ppCopy);

  HRESULT CreateChildElement(IXMLDOMElement* pParent, const WCHAR* localName, const WCHAR* namespaceUri,
                             IXMLDOMElement** ppElement);
  // "prefix:local" with the prefix in scope at the element for the URI, declaring one on the
  // root when none is; the bare local name when the prefix in scope is the default one.
  HRESULT MakeQualifiedName(IXMLDOMElement* pElement, const WCHAR* namespaceUri, const WCHAR* localName,
                            std::u16string* pQualified);
  // An attribute of that (possibly prefixed) name in that namespace. An unprefixed name has no
  // namespace on the wire whatever the URI says.
  HRESULT SetAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName, const WCHAR* attributeNamespace,
                       const WCHAR* value);
  // The value qualified with the document's prefix for valueNamespace (plain without one).
  HRESULT SetQualifiedAttribute(IXMLDOMElement* pElement, const WCHAR* attributeNamespace,
                                const WCHAR* attributeName, const WCHAR* valueNamespace, const WCHAR* value);
  // Removes the unprefixed attribute of that name and the one in the framework namespace.
  HRESULT RemoveAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName);
  HRESULT AppendText(IXMLDOMElement* pElement, const WCHAR* text);
  // The index-th child element of that name and namespace: S_OK with it; S_FALSE when there are
  // fewer; S_OK and no element when the index is not below the number of child nodes.
  HRESULT FindChild(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* localName,
                    IXMLDOMElement** ppElement, LONG index);
  HRESULT GetChildNodes(IXMLDOMElement* pElement, IXMLDOMNodeList** ppList, LONG* pCount);
  HRESULT RemoveChild(IXMLDOMElement* pParent, IXMLDOMNode* pChild);
  // The URI bound in scope at the element to the prefix of "prefix:local" (the default
  // namespace without a colon); S_FALSE and an empty URI when unbound.
  HRESULT ResolvePrefixedValue(IXMLDOMElement* pElement, const std::u16string& text, std::u16string* pUri);
  HRESULT FindRootNamespacePrefix(const WCHAR* namespaceUri, std::u16string* pPrefix);
  HRESULT DeclareRootNamespace(const WCHAR* namespaceUri, const WCHAR* prefix);

 protected:
  HRESULT FindPrefixInScope(IXMLDOMNode* pNode, const WCHAR* namespaceUri, std::u16string* pPrefix);
  HRESULT DeclareNamespace(const WCHAR* namespaceUri, std::u16string* pPrefix);
  IXMLDOMElement* ParentOrRoot(IXMLDOMElement* pParent) const { return pParent ? pParent : m_root.Get(); }

  IXMLDOMDocument2* m_pDocument = nullptr;  // one reference, given back by the attacher
  ComPtr<IXMLDOMElement> m_root;
  ComPtr<IMXNamespaceManager> m_namespaces;
  unsigned m_prefixCounter = 0;
};

// Bounded copy of a BSTR into a wide buffer, always NUL-terminated.
void CopyBstrToBuffer(const BSTR* pSource, WCHAR* pBuffer, size_t capacity);
