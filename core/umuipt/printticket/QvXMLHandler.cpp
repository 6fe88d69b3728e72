/*
 * Wraps an MSXML 6 document for namespace-aware reading and editing: attaching, copying, creating
 * elements, attributes and text, and finding children. AttachDocument2 has to return S_OK first,
 * since it sets the document, root element and namespace manager that the other methods share.
 * Writes go through MakeQualifiedName, which reuses a prefix in scope or has DeclareNamespace put
 * a new one on the root. Reads go the other way, with ResolvePrefixedValue turning a prefix back
 * into its URI. S_FALSE means "nothing found" and passes SUCCEEDED, so callers that need a result
 * compare with S_OK.
 */
#include "QvXMLHandler.h"

#include <cstdio>
#include <vector>

#include "ComText.h"
#include "PTKeywords.h"
#include "platform/stream.h"

namespace {

constexpr WCHAR kXmlnsPrefix[] = u"xmlns:";
constexpr size_t kMaxName = 10000;

size_t TextLength(const WCHAR* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// A null node, or one that is not an element, yields an empty pointer, so callers test the result
// instead of an HRESULT.
ComPtr<IXMLDOMElement> AsElement(IXMLDOMNode* node) {
  ComPtr<IXMLDOMElement> element;
  if (node) node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
  return element;
}

}  // namespace

// Truncates instead of failing and terminates the buffer whenever capacity is at least 1. With
// capacity 4, "Letter" becomes "Let" plus the terminator; a null source leaves an empty string.
// Copying also stops at a null character inside the BSTR.
void CopyBstrToBuffer(const BSTR* pSource, WCHAR* pBuffer, size_t capacity) {
  if (!pBuffer || capacity == 0) return;
  size_t n = 0;
  if (pSource && *pSource) {
    while (n + 1 < capacity && (*pSource)[n]) {
      pBuffer[n] = (*pSource)[n];
      ++n;
    }
  }
  pBuffer[n] = 0;
}

QvXMLHandler::~QvXMLHandler() {
  m_root.Reset();
  m_namespaces.Reset();
}

HRESULT QvXMLHandler::AttachDocument2(IXMLDOMDocument2* pDocument) {
  if (!pDocument) return E_INVALIDARG;
  pDocument->AddRef();
  m_pDocument = pDocument;
  HRESULT hr = S_OK;
  if (!m_namespaces) {
    hr = CoCreateInstance(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER, IID_IMXNamespaceManager,
                          reinterpret_cast<void**>(m_namespaces.Put()));
  }
  if (SUCCEEDED(hr)) {
    hr = pDocument->get_documentElement(m_root.Put());
    // A document without a root element gives S_FALSE, which the block below undoes just like a
    // failure, so the handler never stays attached to an empty document.
    if (SUCCEEDED(hr) && !m_root) hr = S_FALSE;
  }
  if (hr != S_OK) {
    m_root.Reset();
    m_namespaces.Reset();
    m_pDocument = nullptr;
    pDocument->Release();
  }
  return hr;
}

// The document pointer and namespace manager stay set: CopyDocument still works afterwards, while
// declaring a namespace returns E_INVALIDARG until a document is attached again.
void QvXMLHandler::ReleaseRoot() { m_root.Reset(); }

// Copies by streaming the document's XML into a new DOM document, so the copy shares no nodes with
// the source. The caller owns the returned reference; on failure the output stays null.
HRESULT QvXMLHandler::CopyDocument(IXMLDOMDocument2** ppCopy) {
  if (!ppCopy) return E_INVALIDARG;
  *ppCopy = nullptr;
  if (!m_pDocument) return E_INVALIDARG;
  ComPtr<IXMLDOMDocument2> copy;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(copy.Put()));
  if (FAILED(hr)) return hr;
  // Loading has to be synchronous, because the result of load is checked straight afterwards. With
  // validation and external resolution off, the copy does not depend on a DTD or other outside
  // resource.
  copy->put_async(VARIANT_FALSE);
  copy->put_validateOnParse(VARIANT_FALSE);
  copy->put_resolveExternals(VARIANT_FALSE);
  ComPtr<IStream> stream;
  hr = m_pDocument->QueryInterface(IID_IStream, reinterpret_cast<void**>(stream.Put()));
  if (FAILED(hr)) return hr;
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_UNKNOWN;
  // The variant only borrows the stream pointer, which the ComPtr releases; calling VariantClear
  // on it would release the stream twice.
  source.punkVal = stream.Get();
  VARIANT_BOOL ok = VARIANT_FALSE;
  hr = copy->load(source, &ok);
  if (FAILED(hr)) return hr;
  // load can report a parse failure through this flag while its HRESULT still counts as success.
  if (ok != VARIANT_TRUE) return E_FAIL;
  *ppCopy = copy.Detach();
  return S_OK;
}

HRESULT QvXMLHandler::FindPrefixInScope(IXMLDOMNode* pNode, const WCHAR* namespaceUri, std::u16string* pPrefix) {
  pPrefix->clear();
  if (!m_namespaces || !pNode) return S_FALSE;
  // The deep push also brings in declarations inherited from the node's ancestors. Each successful
  // push needs the popContext below, on the failure path too, or later lookups would run against a
  // stale context.
  HRESULT hr = m_namespaces->pushNodeContext(pNode, VARIANT_TRUE);
  if (FAILED(hr)) return hr;
  int length = 0;
  // The first call only asks for the length; the second fills a buffer with one extra place for
  // the terminator.
  hr = m_namespaces->getPrefix(namespaceUri, 0, nullptr, &length);
  if (SUCCEEDED(hr)) {
    std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1);
    int capacity = static_cast<int>(buffer.size());
    hr = m_namespaces->getPrefix(namespaceUri, 0, buffer.data(), &capacity);
    if (SUCCEEDED(hr)) pPrefix->assign(buffer.data(), static_cast<size_t>(capacity));
  }
  m_namespaces->popContext();
  // A failed lookup is reported as S_FALSE, which MakeQualifiedName takes as the cue to declare a
  // prefix.
  return SUCCEEDED(hr) ? S_OK : S_FALSE;
}

// Generates prefixes from a running counter: 0x1a gives "ns001a", and after "nsffff" the mask
// wraps round to "ns0000". The loop bound of 0x10000 tries each possible prefix once before giving
// up with E_FAIL.
HRESULT QvXMLHandler::DeclareNamespace(const WCHAR* namespaceUri, std::u16string* pPrefix) {
  if (!m_root) return E_INVALIDARG;
  for (unsigned tries = 0; tries < 0x10000u; ++tries) {
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "ns%04x", m_prefixCounter++ & 0xFFFFu);
    std::u16string prefix(narrow, narrow + std::char_traits<char>::length(narrow));
    std::u16string bound;
    // Only the part before the colon is resolved, so "x" is a mere filler. A prefix already bound
    // at the root is skipped, because redeclaring it would change the meaning of names that use
    // it.
    if (SUCCEEDED(ResolvePrefixedValue(m_root.Get(), prefix + u":x", &bound)) && !bound.empty()) continue;
    HRESULT hr = DeclareRootNamespace(namespaceUri, prefix.c_str());
    if (FAILED(hr)) return hr;
    *pPrefix = prefix;
    return S_OK;
  }
  return E_FAIL;
}

// setAttribute overwrites an existing declaration of the same prefix, so the prefix must be free
// or already stand for this URI.
HRESULT QvXMLHandler::DeclareRootNamespace(const WCHAR* namespaceUri, const WCHAR* prefix) {
  if (!m_root || !namespaceUri || !prefix) return E_INVALIDARG;
  OwnedBstr name(std::u16string(kXmlnsPrefix) + prefix);
  OwnedBstr uri(namespaceUri);
  return m_root->setAttribute(name.Get(), BorrowedTextVariant(uri.Get()));
}

// Builds the text of a QName valid at pElement: with prefix "a" in scope for the URI, local name
// "b" gives "a:b"; if the URI is the default namespace, the result is plain "b". A missing prefix
// is declared on the root, so pElement must belong to the attached tree for it to be in scope, and
// the call can modify the document.
HRESULT QvXMLHandler::MakeQualifiedName(IXMLDOMElement* pElement, const WCHAR* namespaceUri,
                                        const WCHAR* localName, std::u16string* pQualified) {
  if (!pElement || !namespaceUri || !localName || !pQualified) return E_INVALIDARG;
  if (TextLength(localName) > kMaxName) return E_INVALIDARG;
  std::u16string prefix;
  HRESULT hr = FindPrefixInScope(pElement, namespaceUri, &prefix);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) {
    hr = DeclareNamespace(namespaceUri, &prefix);
    if (FAILED(hr)) return hr;
  }
  *pQualified = prefix.empty() ? std::u16string(localName) : prefix + u":" + localName;
  return S_OK;
}

HRESULT QvXMLHandler::CreateChildElement(IXMLDOMElement* pParent, const WCHAR* localName, const WCHAR* namespaceUri,
                                         IXMLDOMElement** ppElement) {
  if (!pParent || !localName || !namespaceUri || !ppElement || !m_pDocument) return E_INVALIDARG;
  *ppElement = nullptr;
  std::u16string qualified;
  // The prefix is looked up at the parent, since the new element is not yet in the tree and has no
  // scope of its own.
  HRESULT hr = MakeQualifiedName(pParent, namespaceUri, localName, &qualified);
  if (FAILED(hr)) return hr;
  OwnedBstr name(qualified);
  OwnedBstr uri(namespaceUri);
  ComPtr<IXMLDOMNode> node;
  hr = m_pDocument->createNode(IntVariant(NODE_ELEMENT), name.Get(), uri.Get(), node.Put());
  if (FAILED(hr)) return hr;
  hr = pParent->appendChild(node.Get(), nullptr);
  if (FAILED(hr)) return hr;
  ComPtr<IXMLDOMElement> element = AsElement(node.Get());
  if (!element) return E_NOINTERFACE;
  *ppElement = element.Detach();
  return S_OK;
}

HRESULT QvXMLHandler::SetAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName,
                                   const WCHAR* attributeNamespace, const WCHAR* value) {
  if (!pElement || !attributeName || !value || !m_pDocument) return E_INVALIDARG;
  OwnedBstr name(attributeName);
  OwnedBstr uri(attributeNamespace ? attributeNamespace : u"");
  ComPtr<IXMLDOMNode> node;
  HRESULT hr = m_pDocument->createNode(IntVariant(NODE_ATTRIBUTE), name.Get(), uri.Get(), node.Put());
  if (FAILED(hr)) return hr;
  ComPtr<IXMLDOMAttribute> attribute;
  hr = node.As(IID_IXMLDOMAttribute, &attribute);
  if (FAILED(hr)) return hr;
  OwnedBstr text(value);
  hr = attribute->put_value(BorrowedTextVariant(text.Get()));
  if (FAILED(hr)) return hr;
  // An attribute already present under the same name is replaced, so setting a value twice leaves
  // one attribute.
  return pElement->setAttributeNode(attribute.Get(), nullptr);
}

HRESULT QvXMLHandler::SetQualifiedAttribute(IXMLDOMElement* pElement, const WCHAR* attributeNamespace,
                                            const WCHAR* attributeName, const WCHAR* valueNamespace,
                                            const WCHAR* value) {
  IXMLDOMElement* element = ParentOrRoot(pElement);
  if (!element || !attributeName || !value) return E_INVALIDARG;
  // Without a value namespace the text is written as it stands; otherwise it is written as a
  // QName, which may add a declaration to the root.
  if (!valueNamespace) return SetAttribute(element, attributeName, attributeNamespace, value);
  std::u16string qualified;
  HRESULT hr = MakeQualifiedName(element, valueNamespace, value, &qualified);
  if (FAILED(hr)) return hr;
  return SetAttribute(element, attributeName, attributeNamespace, qualified.c_str());
}

HRESULT QvXMLHandler::RemoveAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName) {
  if (!pElement || !attributeName) return E_INVALIDARG;
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  HRESULT hr = pElement->get_attributes(attributes.Put());
  if (FAILED(hr) || !attributes) return FAILED(hr) ? hr : S_FALSE;
  OwnedBstr name(attributeName);
  OwnedBstr none(u"");
  OwnedBstr framework(PT_NS_PSF);
  // Both removals run before either result is checked, so a failure of the first does not keep the
  // second from being tried.
  HRESULT plain = attributes->removeQualifiedItem(name.Get(), none.Get(), nullptr);
  HRESULT prefixed = attributes->removeQualifiedItem(name.Get(), framework.Get(), nullptr);
  if (FAILED(plain)) return plain;
  if (FAILED(prefixed)) return prefixed;
  return (plain == S_OK || prefixed == S_OK) ? S_OK : S_FALSE;
}

// Adds a text node after the existing children and replaces nothing: appending "1" and then "2"
// makes the element's text "12".
HRESULT QvXMLHandler::AppendText(IXMLDOMElement* pElement, const WCHAR* text) {
  if (!pElement || !text || !m_pDocument) return E_INVALIDARG;
  OwnedBstr data(text);
  ComPtr<IXMLDOMText> node;
  HRESULT hr = m_pDocument->createTextNode(data.Get(), node.Put());
  if (FAILED(hr)) return hr;
  return pElement->appendChild(node.Get(), nullptr);
}

// The count covers all child nodes, including text and comments, so it is only an upper limit for
// the number of elements.
HRESULT QvXMLHandler::GetChildNodes(IXMLDOMElement* pElement, IXMLDOMNodeList** ppList, LONG* pCount) {
  if (!ppList || !pCount) return E_INVALIDARG;
  *ppList = nullptr;
  *pCount = 0;
  IXMLDOMElement* element = ParentOrRoot(pElement);
  if (!element) return E_INVALIDARG;
  ComPtr<IXMLDOMNodeList> list;
  HRESULT hr = element->get_childNodes(list.Put());
  if (FAILED(hr)) return hr;
  hr = list->get_length(pCount);
  if (FAILED(hr)) return hr;
  *ppList = list.Detach();
  return S_OK;
}

// Finds the index-th child element, from zero, whose namespace and local name both match; the
// prefix used in the document does not matter. S_OK alone does not prove a hit, so callers must
// also test the pointer.
HRESULT QvXMLHandler::FindChild(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* localName,
                                IXMLDOMElement** ppElement, LONG index) {
  if (!pParent || !namespaceUri || !localName || !ppElement) return E_INVALIDARG;
  *ppElement = nullptr;
  ComPtr<IXMLDOMNodeList> list;
  LONG count = 0;
  HRESULT hr = GetChildNodes(pParent, list.Put(), &count);
  if (FAILED(hr)) return hr;
  // The index is compared with the count of all nodes. With three child nodes and one match, index
  // 0 returns the element, index 1 gives S_FALSE, and index 3 gives S_OK with a null element. A
  // parent without children therefore gives S_OK and null even for index 0.
  if (index < 0 || index >= count) return S_OK;
  LONG seen = 0;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> node;
    if (list->get_item(i, node.Put()) != S_OK) continue;
    DOMNodeType type = NODE_INVALID;
    if (FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT) continue;
    OwnedBstr base, uri;
    if (FAILED(node->get_baseName(base.Put())) || FAILED(node->get_namespaceURI(uri.Put()))) continue;
    if (base.Str() != localName || uri.Str() != namespaceUri) continue;
    // The counter advances on matching elements only, so other nodes in between do not shift the
    // index.
    if (seen++ == index) {
      ComPtr<IXMLDOMElement> element = AsElement(node.Get());
      if (!element) return E_NOINTERFACE;
      *ppElement = element.Detach();
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT QvXMLHandler::RemoveChild(IXMLDOMElement* pParent, IXMLDOMNode* pChild) {
  IXMLDOMElement* parent = ParentOrRoot(pParent);
  if (!parent || !pChild) return E_INVALIDARG;
  return parent->removeChild(pChild, nullptr);
}

// Returns the URI bound to the text's prefix at pElement; the local part is not examined. Text
// without a colon is looked up with an empty prefix, which means the default namespace. An
// undeclared prefix gives S_FALSE and an empty URI.
HRESULT QvXMLHandler::ResolvePrefixedValue(IXMLDOMElement* pElement, const std::u16string& text,
                                           std::u16string* pUri) {
  if (!pElement || !pUri) return E_INVALIDARG;
  pUri->clear();
  if (!m_namespaces) return S_FALSE;
  const size_t colon = text.find(u':');
  const std::u16string prefix = colon == std::u16string::npos ? std::u16string() : text.substr(0, colon);
  int length = 0;
  // The element itself is passed as the context, so unlike FindPrefixInScope no push and pop are
  // needed.
  HRESULT hr = m_namespaces->getURI(prefix.c_str(), pElement, nullptr, &length);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1);
  int capacity = static_cast<int>(buffer.size());
  hr = m_namespaces->getURI(prefix.c_str(), pElement, buffer.data(), &capacity);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  pUri->assign(buffer.data(), static_cast<size_t>(capacity));
  return pUri->empty() ? S_FALSE : S_OK;
}

HRESULT QvXMLHandler::FindRootNamespacePrefix(const WCHAR* namespaceUri, std::u16string* pPrefix) {
  if (!namespaceUri || !pPrefix) return E_INVALIDARG;
  // With no root attached this yields S_FALSE and an empty prefix, not an error.
  return FindPrefixInScope(m_root.Get(), namespaceUri, pPrefix);
}
