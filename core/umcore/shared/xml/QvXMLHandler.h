// QvXMLHandler: one XML document of the platform's DOM, its root element and the namespace
// bookkeeping through which elements and attributes are created under qualified names, values
// of the form "prefix:local" are read back as (namespace URI, local part), and child elements
// are found by namespace, local name and such an attribute value. The print-ticket code and
// the XML layout loader derive from it.
//
// Ownership: an attach takes one reference on the document; whoever attached it ends the use
// with ReleaseRoot and one Release of the document (only when the attach succeeded). A second
// attach releases the reference of the document it replaces. The destructor releases the root
// and the namespace manager, never the document. Elements, nodes and lists handed out carry
// one reference for the caller; BSTRs handed out belong to the caller. A null parent or element
// means the root where an operation says so.
//
// Results: S_OK, S_FALSE (1) for "not found", for a missing namespace manager and an unbound
// prefix, E_INVALIDARG for missing arguments, E_OUTOFMEMORY, E_FAIL when generated prefixes run
// out; other DOM failures as they came. Outs are null on failure.
#pragma once

#include <string>

#include "platform/com_ptr.h"
#include "platform/types.h"
#include "platform/xml.h"

class QvXMLHandler {
 public:
  QvXMLHandler() = default;
  virtual ~QvXMLHandler();
  QvXMLHandler(const QvXMLHandler&) = delete;
  QvXMLHandler& operator=(const QvXMLHandler&) = delete;

  // ---- documents ----
  HRESULT AttachDocument2(IXMLDOMDocument2* pDocument);
  HRESULT AttachDocument(IXMLDOMDocument* pDocument);
  // The document of AttachDocument when there is one, else that of AttachDocument2.
  IXMLDOMDocument* GetDocument() const;
  void ReleaseRoot();
  IXMLDOMElement* GetRoot() const { return m_root.Get(); }
  // A new document (one reference) parsed from this one's markup with external resources off.
  HRESULT CopyDocument(IXMLDOMDocument2** ppCopy);
  static BOOL LoadResourceData(HMODULE module, const char* name, const char* type, const void** ppData,
                               DWORD* pSize);

  // ---- namespaces and names ----
  // The first prefix in scope at the element for the URI; S_FALSE when none.
  HRESULT FindNamespacePrefix(IXMLDOMElement* pElement, const WCHAR* namespaceUri, BSTR* pPrefix);
  HRESULT FindRootNamespacePrefix(const WCHAR* namespaceUri, BSTR* pPrefix);
  HRESULT FindRootNamespacePrefix(const WCHAR* namespaceUri, std::u16string* pPrefix);
  HRESULT FindPrefixOfBuffer(const WCHAR* namespaceUri, BSTR* pPrefix);
  // Declares the URI on the root under the wanted prefix when that is free at the element,
  // else under the next generated "nsXXXX".
  HRESULT DeclareNamespace(IXMLDOMElement* pElement, const WCHAR* namespaceUri, const WCHAR* wantedPrefix,
                           BSTR* pPrefix);
  HRESULT DeclareRootNamespace(const WCHAR* namespaceUri, const WCHAR* wantedPrefix);
  // "prefix:local" with the prefix in scope at the element for the URI, declaring one on the
  // root when none is; the bare local name when the prefix in scope is the default one.
  HRESULT MakeQualifiedName(IXMLDOMElement* pElement, const WCHAR* namespaceUri, const WCHAR* localName,
                            BSTR* pQualified);
  HRESULT MakeQualifiedName(IXMLDOMElement* pElement, const WCHAR* namespaceUri, const WCHAR* localName,
                            std::u16string* pQualified);
  // The URI bound in scope at the element to the prefix of "prefix:local" (the default
  // namespace without a colon); S_FALSE and no URI when unbound. The value is not changed.
  HRESULT ResolvePrefixedValue(IXMLDOMElement* pElement, const WCHAR* value, BSTR* pUri);
  HRESULT ResolvePrefixedValue(IXMLDOMElement* pElement, const std::u16string& text, std::u16string* pUri);
  // The part after the first ':' (the whole text without one).
  static HRESULT GetLocalName(const WCHAR* qualifiedName, BSTR* pLocal);

  // ---- elements, text and attributes ----
  HRESULT CreateChildElement(IXMLDOMElement* pParent, const WCHAR* localName, const WCHAR* namespaceUri,
                             IXMLDOMElement** ppElement);
  HRESULT AppendText(IXMLDOMElement* pElement, const WCHAR* text);
  // The bytes are UTF-16 text of that many bytes.
  HRESULT AppendTextBytes(IXMLDOMElement* pElement, const BYTE* bytes, UINT length);
  // An attribute of that (possibly prefixed) name in that namespace. An unprefixed name has no
  // namespace on the wire whatever the URI says.
  HRESULT SetAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName, const WCHAR* attributeNamespace,
                       const WCHAR* value);
  // The value qualified with the document's prefix for valueNamespace (plain without one).
  HRESULT SetQualifiedAttribute(IXMLDOMElement* pElement, const WCHAR* attributeNamespace,
                                const WCHAR* attributeName, const WCHAR* valueNamespace, const WCHAR* value);
  HRESULT RemoveAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName);
  HRESULT RemoveChild(IXMLDOMElement* pParent, IXMLDOMNode* pChild);
  HRESULT GetChildNodes(IXMLDOMElement* pElement, IXMLDOMNodeList** ppList, LONG* pCount);
  // The item at the index as element and as node; S_FALSE when the index is not below count.
  HRESULT GetChildElementAt(IXMLDOMNodeList* pList, IXMLDOMElement** ppElement, IXMLDOMNode** ppNode, LONG count,
                            LONG index);
  // The attribute's "prefix:local" value as namespace URI (null when the prefix is unbound) and
  // local part; by the alternative name when one is given. S_FALSE when there is none.
  HRESULT GetAttributeQName(IXMLDOMElement* pElement, const WCHAR* attributeName, BSTR* pUri, BSTR* pLocal,
                            const WCHAR* alternativeName);
  // The occurrence-th child element of that name and namespace: S_OK with it; S_FALSE when there
  // are fewer; S_OK and no element when the occurrence is not below the number of child nodes.
  HRESULT FindChild(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* localName,
                    IXMLDOMElement** ppElement, LONG occurrence);
  // The first child element of that name whose attribute reads back as (URI or unbound, local).
  HRESULT FindChildWithAttribute(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* localName,
                                 const WCHAR* attributeName, const WCHAR* attributeUri, const WCHAR* attributeLocal,
                                 IXMLDOMElement** ppElement);
  HRESULT FindElement(IXMLDOMElement* pElement, const WCHAR* namespaceUri, const WCHAR* localName,
                      const WCHAR* attributeUri, const WCHAR* attributeName, const WCHAR* attributeLocal,
                      IXMLDOMElement** ppElement);

 protected:
  HRESULT FindPrefixInScope(IXMLDOMNode* pNode, const WCHAR* namespaceUri, std::u16string* pPrefix);
  HRESULT AttachCommon(IUnknown* pDocument, bool managerRequired);
  IXMLDOMElement* ParentOrRoot(IXMLDOMElement* pParent) const { return pParent ? pParent : m_root.Get(); }

  IXMLDOMDocument2* m_pDocument = nullptr;   // one reference, given back by the attacher
  IXMLDOMDocument* m_pDocument1 = nullptr;   // the same, attached as a plain document
  ComPtr<IXMLDOMElement> m_root;
  ComPtr<IMXNamespaceManager> m_namespaces;
  unsigned m_prefixCounter = 0;
};

// Bounded copy of a BSTR into a wide buffer, always NUL-terminated.
void CopyBstrToBuffer(const BSTR* pSource, WCHAR* pBuffer, size_t capacity);
