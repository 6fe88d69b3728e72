/*
 * Wraps one attached MSXML document and offers namespace-aware reading and editing of its
 * elements, attributes and text. Attaching comes first: it fetches the root element and a
 * namespace manager, which the later calls share. To write a name, a namespace URI is turned into
 * a prefix already in scope, or into a new one declared on the root, and joined to the local name.
 * The child finders go the other way and compare base name and namespace URI, so they work
 * whatever prefixes the document chose. Strings and interfaces handed out through output
 * parameters belong to the caller.
 */
#include "xml/QvXMLHandler.h"

#include <cstdio>
#include <vector>

#include "platform/resources.h"
#include "platform/stream.h"
#include "xml/ComText.h"

namespace {

constexpr WCHAR kXmlnsPrefix[] = u"xmlns:";
// Limit in characters for a local name and for a prefix; one qualified-name builder cuts at it,
// the other refuses longer local names.
constexpr size_t kMaxName = 10000;
// Highest number a generated prefix may carry, so the last one is nsFFFE and four hex digits are
// enough.
constexpr unsigned kLastPrefix = 0xFFFE;

// Length of a text, counting at most `limit` characters.
size_t BoundedLength(const WCHAR* s, size_t limit) {
  size_t n = 0;
  while (n < limit && s[n]) ++n;
  return n;
}

// Gives an owned element reference, or an empty pointer when the node is null or is not an
// element, so callers test the result instead of an HRESULT.
ComPtr<IXMLDOMElement> AsElement(IXMLDOMNode* node) {
  ComPtr<IXMLDOMElement> element;
  if (node) node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
  return element;
}

// Clears the caller's pointer after freeing, so an error path cannot leave a dangling string that
// the caller would free again.
void FreeOut(BSTR* p) {
  if (p && *p) {
    SysFreeString(*p);
    *p = nullptr;
  }
}

// A BSTR copy of a text, or E_OUTOFMEMORY.
HRESULT Allocate(const std::u16string& text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// The capacity counts characters and includes the terminator: with capacity 4, "Letter" becomes
// "Let". A null source gives an empty string.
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

// Only the root and the namespace manager are let go here; the reference on the attached document
// is left to its attacher.
QvXMLHandler::~QvXMLHandler() {
  m_root.Reset();
  m_namespaces.Reset();
}

// ---- documents ----

HRESULT QvXMLHandler::AttachCommon(IUnknown* pDocument, bool managerRequired) {
  HRESULT hr = S_OK;
  // The manager is created once and kept when another document is attached, since each lookup
  // passes the node it is about.
  if (!m_namespaces) {
    hr = CoCreateInstance(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER, IID_IMXNamespaceManager,
                          reinterpret_cast<void**>(m_namespaces.Put()));
    // For a plain IXMLDOMDocument a missing manager is tolerated. The document can still be read,
    // but prefix lookups then answer S_FALSE and no qualified names can be built.
    if (!managerRequired) hr = S_OK;
  }
  if (SUCCEEDED(hr)) {
    IXMLDOMDocument* doc = m_pDocument1 ? m_pDocument1 : m_pDocument;
    m_root.Reset();
    hr = doc->get_documentElement(m_root.Put());
    // A document without a root element counts as not attachable, and the caller sees S_FALSE
    // rather than a failure code.
    if (SUCCEEDED(hr) && !m_root) hr = S_FALSE;
  }
  // Compares with S_OK instead of using FAILED so that the S_FALSE of a rootless document is
  // undone too. The handler ends up with no document, and the Release balances the AddRef made by
  // the attaching method.
  if (hr != S_OK) {
    m_root.Reset();
    m_namespaces.Reset();
    m_pDocument = nullptr;
    m_pDocument1 = nullptr;
    pDocument->Release();
  }
  return hr;
}

HRESULT QvXMLHandler::AttachDocument2(IXMLDOMDocument2* pDocument) {
  if (!pDocument) return E_INVALIDARG;
  // The new document is referenced before the old one is released, so attaching the same document
  // again cannot destroy it in between.
  pDocument->AddRef();
  // The document replaced is given back here; the new one is given back by its attacher.
  if (m_pDocument1) m_pDocument1->Release();
  if (m_pDocument) m_pDocument->Release();
  // At most one of the two document pointers is set at a time; GetDocument and AttachCommon rely
  // on this to pick the current one.
  m_pDocument1 = nullptr;
  m_pDocument = pDocument;
  return AttachCommon(pDocument, true);
}

HRESULT QvXMLHandler::AttachDocument(IXMLDOMDocument* pDocument) {
  if (!pDocument) return E_INVALIDARG;
  pDocument->AddRef();
  if (m_pDocument1) m_pDocument1->Release();
  if (m_pDocument) m_pDocument->Release();
  m_pDocument = nullptr;
  m_pDocument1 = pDocument;
  // Unlike AttachDocument2, this accepts a failure to create the namespace manager.
  return AttachCommon(pDocument, false);
}

// The pointer is borrowed: no reference is added, so a caller that keeps it must add its own.
IXMLDOMDocument* QvXMLHandler::GetDocument() const {
  if (m_pDocument1) return m_pDocument1;
  return m_pDocument;
}

// Drops the root while the document stays attached. Until the next attach, DeclareNamespace fails
// with E_INVALIDARG because it has no element to put the declaration on.
void QvXMLHandler::ReleaseRoot() { m_root.Reset(); }

// Copies by streaming the current document into a fresh DOM and parsing it there. The copy is
// independent of this handler, which does not attach it, and the caller owns the returned
// reference.
HRESULT QvXMLHandler::CopyDocument(IXMLDOMDocument2** ppCopy) {
  if (!ppCopy) return E_INVALIDARG;
  *ppCopy = nullptr;
  IXMLDOMDocument* doc = GetDocument();
  if (!doc) return E_INVALIDARG;
  ComPtr<IXMLDOMDocument2> copy;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(copy.Put()));
  if (FAILED(hr)) return hr;
  // With asynchronous loading off, load returns only when parsing is finished, so its result can
  // be checked at once. Validation and external references are off so that the copy needs nothing
  // but the stream.
  copy->put_async(VARIANT_FALSE);
  copy->put_validateOnParse(VARIANT_FALSE);
  copy->put_resolveExternals(VARIANT_FALSE);
  ComPtr<IStream> stream;
  hr = doc->QueryInterface(IID_IStream, reinterpret_cast<void**>(stream.Put()));
  if (FAILED(hr)) return hr;
  // The variant only borrows the stream, which the ComPtr owns. It must not be cleared with
  // VariantClear, or the stream would be released twice.
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_UNKNOWN;
  source.punkVal = stream.Get();
  VARIANT_BOOL ok = VARIANT_FALSE;
  hr = copy->load(source, &ok);
  if (FAILED(hr)) return hr;
  // A parse failure can arrive as a success code with the flag false, so the flag needs its own
  // check.
  if (ok != VARIANT_TRUE) return E_FAIL;
  *ppCopy = copy.Detach();
  return S_OK;
}

// The returned data lies in the loaded module: it must not be freed and is valid only while the
// module stays loaded. Both outputs are zeroed first, so they are null and 0 after a failure.
BOOL QvXMLHandler::LoadResourceData(HMODULE module, const char* name, const char* type, const void** ppData,
                                    DWORD* pSize) {
  if (ppData) *ppData = nullptr;
  if (pSize) *pSize = 0;
  if (!ppData || !pSize) return FALSE;
  HRSRC info = FindResourceA(module, name, type);
  if (!info) return FALSE;
  HGLOBAL handle = LoadResource(module, info);
  if (!handle) return FALSE;
  const void* data = LockResource(handle);
  if (!data) return FALSE;
  *ppData = data;
  *pSize = SizeofResource(module, info);
  return TRUE;
}

// ---- namespaces and names ----

HRESULT QvXMLHandler::FindPrefixInScope(IXMLDOMNode* pNode, const WCHAR* namespaceUri, std::u16string* pPrefix) {
  pPrefix->clear();
  if (!m_namespaces || !pNode) return S_FALSE;
  // Makes the declarations in scope at this node the manager's current context. Each successful
  // push must be matched by the popContext below, which is why the failures in between do not
  // return early.
  HRESULT hr = m_namespaces->pushNodeContext(pNode, VARIANT_TRUE);
  if (FAILED(hr)) return hr;
  int length = 0;
  // Index 0 asks for the first prefix bound to the URI. This call passes no buffer and only
  // obtains the length; the second one fetches the text.
  hr = m_namespaces->getPrefix(namespaceUri, 0, nullptr, &length);
  if (SUCCEEDED(hr)) {
    std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1);
    int capacity = static_cast<int>(buffer.size());
    hr = m_namespaces->getPrefix(namespaceUri, 0, buffer.data(), &capacity);
    if (SUCCEEDED(hr)) pPrefix->assign(buffer.data(), static_cast<size_t>(capacity));
  }
  m_namespaces->popContext();
  // A failed lookup is reported as S_FALSE, which lets MakeQualifiedName go on and declare the
  // namespace.
  return SUCCEEDED(hr) ? S_OK : S_FALSE;
}

HRESULT QvXMLHandler::FindNamespacePrefix(IXMLDOMElement* pElement, const WCHAR* namespaceUri, BSTR* pPrefix) {
  if (!pElement || !namespaceUri) return E_INVALIDARG;
  // A null pPrefix is allowed and turns the call into a mere test of whether the namespace has a
  // prefix in scope.
  if (pPrefix) *pPrefix = nullptr;
  if (!m_namespaces) return S_FALSE;
  std::u16string prefix;
  HRESULT hr = FindPrefixInScope(pElement, namespaceUri, &prefix);
  if (hr != S_OK) return hr;
  return pPrefix ? Allocate(prefix, pPrefix) : S_OK;
}

// Without a root this returns E_INVALIDARG, while the overload that fills a u16string returns
// S_FALSE.
HRESULT QvXMLHandler::FindRootNamespacePrefix(const WCHAR* namespaceUri, BSTR* pPrefix) {
  return FindNamespacePrefix(m_root.Get(), namespaceUri, pPrefix);
}

HRESULT QvXMLHandler::FindRootNamespacePrefix(const WCHAR* namespaceUri, std::u16string* pPrefix) {
  if (!namespaceUri || !pPrefix) return E_INVALIDARG;
  return FindPrefixInScope(m_root.Get(), namespaceUri, pPrefix);
}

HRESULT QvXMLHandler::FindPrefixOfBuffer(const WCHAR* namespaceUri, BSTR* pPrefix) {
  if (!namespaceUri) return E_INVALIDARG;
  // The lookup uses at most the first 259 characters of the URI, leaving one place for the
  // terminator.
  WCHAR buffer[260];
  size_t n = 0;
  for (; n + 1 < 260 && namespaceUri[n]; ++n) buffer[n] = namespaceUri[n];
  buffer[n] = 0;
  return FindRootNamespacePrefix(buffer, pPrefix);
}

// Binds the URI to a prefix not yet bound at pElement and returns that prefix. The wanted prefix
// is used only if it is free; one already bound, even to the same URI, leads to a generated one.
HRESULT QvXMLHandler::DeclareNamespace(IXMLDOMElement* pElement, const WCHAR* namespaceUri,
                                       const WCHAR* wantedPrefix, BSTR* pPrefix) {
  if (!pElement || !namespaceUri || !pPrefix) return E_INVALIDARG;
  if (!m_namespaces) return S_FALSE;
  *pPrefix = nullptr;
  if (!m_root) return E_INVALIDARG;
  std::u16string prefix;
  std::u16string bound;
  // ResolvePrefixedValue expects a qualified value and looks only at the part before the colon, so
  // a dummy local name "x" is added. S_FALSE means the prefix is unbound.
  if (wantedPrefix && wantedPrefix[0] &&
      ResolvePrefixedValue(pElement, std::u16string(wantedPrefix) + u":x", &bound) == S_FALSE) {
    prefix = wantedPrefix;
  } else {
    for (;;) {
      // The counter belongs to the handler and is not reset here, so numbers are not reused from
      // call to call; once they run out, the call fails.
      if (m_prefixCounter > kLastPrefix) return E_FAIL;
      char narrow[16];
      // The number is written as at least four hex digits: 26 gives "ns001A".
      std::snprintf(narrow, sizeof narrow, "ns%.4X", m_prefixCounter++);
      std::u16string candidate(narrow, narrow + std::char_traits<char>::length(narrow));
      if (ResolvePrefixedValue(pElement, candidate + u":x", &bound) == S_OK) continue;
      prefix = candidate;
      break;
    }
  }
  // The declaration goes on the root, whatever element asked, so that it is in scope below.
  OwnedBstr name(std::u16string(kXmlnsPrefix) + prefix);
  OwnedBstr uri(namespaceUri);
  HRESULT hr = m_root->setAttribute(name.Get(), BorrowedTextVariant(uri.Get()));
  if (FAILED(hr)) return hr;
  return Allocate(prefix, pPrefix);
}

HRESULT QvXMLHandler::DeclareRootNamespace(const WCHAR* namespaceUri, const WCHAR* wantedPrefix) {
  if (!m_root || !namespaceUri) return E_INVALIDARG;
  // The wanted prefix is cut to 259 characters. A null one is passed on as null, so that a prefix
  // is generated.
  WCHAR buffer[260] = {};
  for (size_t n = 0; wantedPrefix && n + 1 < 260 && wantedPrefix[n]; ++n) buffer[n] = wantedPrefix[n];
  BSTR prefix = nullptr;
  HRESULT hr = DeclareNamespace(m_root.Get(), namespaceUri, wantedPrefix ? buffer : nullptr, &prefix);
  SysFreeString(prefix);
  return hr;
}

// Builds "prefix:local", declaring the namespace on the root if it has no prefix in scope. Such a
// declaration stays in the document even if a later step fails.
HRESULT QvXMLHandler::MakeQualifiedName(IXMLDOMElement* pElement, const WCHAR* namespaceUri, const WCHAR* localName,
                                        BSTR* pQualified) {
  if (pQualified) *pQualified = nullptr;
  if (!namespaceUri || !localName || !pQualified) return E_INVALIDARG;
  BSTR prefix = nullptr;
  HRESULT hr = FindNamespacePrefix(pElement, namespaceUri, &prefix);
  if (hr == S_FALSE) hr = DeclareNamespace(pElement, namespaceUri, nullptr, &prefix);
  // S_FALSE here means that no declaration could be made, as happens without a namespace manager;
  // it becomes E_FAIL so that callers testing with FAILED notice.
  if (hr != S_OK) {
    SysFreeString(prefix);
    return FAILED(hr) ? hr : E_FAIL;
  }
  const std::u16string local(localName, BoundedLength(localName, kMaxName));
  const std::u16string head = prefix ? std::u16string(prefix, BoundedLength(prefix, kMaxName)) : std::u16string();
  SysFreeString(prefix);
  // An empty prefix stands for the default namespace, so the local name is written alone, without
  // a colon.
  hr = Allocate(head.empty() ? local : head + u":" + local, pQualified);
  if (FAILED(hr)) FreeOut(pQualified);
  return hr;
}

HRESULT QvXMLHandler::MakeQualifiedName(IXMLDOMElement* pElement, const WCHAR* namespaceUri,
                                        const WCHAR* localName, std::u16string* pQualified) {
  if (!pElement || !namespaceUri || !localName || !pQualified) return E_INVALIDARG;
  // Counts up to one character past the limit: that is enough to tell 10000 from 10001 without
  // scanning a very long text to its end. Here a too long name is refused, not cut.
  if (BoundedLength(localName, kMaxName + 1) > kMaxName) return E_INVALIDARG;
  OwnedBstr qualified;
  HRESULT hr = MakeQualifiedName(pElement, namespaceUri, localName, qualified.Put());
  if (FAILED(hr)) return hr;
  *pQualified = qualified.Str();
  return S_OK;
}

// Maps the prefix of a value to its namespace URI as seen from pElement: "ns0001:Tray" looks up
// "ns0001", and a value without a colon looks up the default namespace. Returns S_FALSE when
// nothing is bound.
HRESULT QvXMLHandler::ResolvePrefixedValue(IXMLDOMElement* pElement, const std::u16string& text,
                                           std::u16string* pUri) {
  if (!pElement || !pUri) return E_INVALIDARG;
  pUri->clear();
  if (!m_namespaces) return S_FALSE;
  const size_t colon = text.find(u':');
  const std::u16string prefix = colon == std::u16string::npos ? std::u16string() : text.substr(0, colon);
  int length = 0;
  // The element is passed as the context node, so this lookup needs no push and pop. As with
  // getPrefix, the first call only obtains the length.
  HRESULT hr = m_namespaces->getURI(prefix.c_str(), pElement, nullptr, &length);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1);
  int capacity = static_cast<int>(buffer.size());
  hr = m_namespaces->getURI(prefix.c_str(), pElement, buffer.data(), &capacity);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  pUri->assign(buffer.data(), static_cast<size_t>(capacity));
  // An empty URI counts as unbound, so S_OK guarantees a non-empty result.
  return pUri->empty() ? S_FALSE : S_OK;
}

HRESULT QvXMLHandler::ResolvePrefixedValue(IXMLDOMElement* pElement, const WCHAR* value, BSTR* pUri) {
  if (pUri) *pUri = nullptr;
  if (!pElement || !value || !pUri) return E_INVALIDARG;
  std::u16string uri;
  HRESULT hr = ResolvePrefixedValue(pElement, std::u16string(value), &uri);
  if (hr != S_OK) return hr;
  return Allocate(uri, pUri);
}

// Splits at the first colon: "ns0001:Tray" gives "Tray", and a text without a colon is returned
// whole.
HRESULT QvXMLHandler::GetLocalName(const WCHAR* qualifiedName, BSTR* pLocal) {
  if (!qualifiedName || !pLocal) return E_INVALIDARG;
  const std::u16string text(qualifiedName);
  const size_t colon = text.find(u':');
  return Allocate(colon == std::u16string::npos ? text : text.substr(colon + 1), pLocal);
}

// ---- elements, text and attributes ----

HRESULT QvXMLHandler::CreateChildElement(IXMLDOMElement* pParent, const WCHAR* localName, const WCHAR* namespaceUri,
                                         IXMLDOMElement** ppElement) {
  if (!pParent || !localName || !namespaceUri || !ppElement || !GetDocument()) return E_INVALIDARG;
  *ppElement = nullptr;
  std::u16string qualified;
  // The prefix is looked up in the parent's scope, where the new element will live. This must come
  // before createNode, which needs the finished name.
  HRESULT hr = MakeQualifiedName(pParent, namespaceUri, localName, &qualified);
  if (FAILED(hr)) return hr;
  OwnedBstr name(qualified);
  OwnedBstr uri(namespaceUri);
  ComPtr<IXMLDOMNode> node;
  hr = GetDocument()->createNode(IntVariant(NODE_ELEMENT), name.Get(), uri.Get(), node.Put());
  if (FAILED(hr)) return hr;
  hr = pParent->appendChild(node.Get(), nullptr);
  if (FAILED(hr)) return hr;
  // The node is already in the tree at this point; the element returned is a second reference to
  // it, not a copy.
  ComPtr<IXMLDOMElement> element = AsElement(node.Get());
  if (!element) return E_NOINTERFACE;
  *ppElement = element.Detach();
  return S_OK;
}

// Creates an attribute node instead of calling setAttribute on the element, because only
// createNode takes a namespace URI. An attribute of the same name is replaced. The name is used as
// given, so any prefix must already be in it.
HRESULT QvXMLHandler::SetAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName,
                                   const WCHAR* attributeNamespace, const WCHAR* value) {
  if (!pElement || !attributeName || !value || !GetDocument()) return E_INVALIDARG;
  OwnedBstr name(attributeName);
  OwnedBstr uri(attributeNamespace ? attributeNamespace : u"");
  ComPtr<IXMLDOMNode> node;
  HRESULT hr = GetDocument()->createNode(IntVariant(NODE_ATTRIBUTE), name.Get(), uri.Get(), node.Put());
  if (FAILED(hr)) return hr;
  ComPtr<IXMLDOMAttribute> attribute;
  hr = node.As(IID_IXMLDOMAttribute, &attribute);
  if (FAILED(hr)) return hr;
  OwnedBstr text(value);
  hr = attribute->put_value(BorrowedTextVariant(text.Get()));
  if (FAILED(hr)) return hr;
  return pElement->setAttributeNode(attribute.Get(), nullptr);
}

// Writes a value that is itself a qualified name. With a value namespace, "Tray" is stored as,
// say, "ns0001:Tray", and the namespace is declared if needed; with a null or empty one the value
// is stored unchanged.
HRESULT QvXMLHandler::SetQualifiedAttribute(IXMLDOMElement* pElement, const WCHAR* attributeNamespace,
                                            const WCHAR* attributeName, const WCHAR* valueNamespace,
                                            const WCHAR* value) {
  IXMLDOMElement* element = ParentOrRoot(pElement);
  if (!element || !attributeName || !value) return E_INVALIDARG;
  if (!valueNamespace || !valueNamespace[0]) return SetAttribute(element, attributeName, attributeNamespace, value);
  std::u16string qualified;
  HRESULT hr = MakeQualifiedName(element, valueNamespace, value, &qualified);
  if (FAILED(hr)) return hr;
  return SetAttribute(element, attributeName, attributeNamespace, qualified.c_str());
}

HRESULT QvXMLHandler::RemoveAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName) {
  // No element means nothing to remove, which is reported as S_FALSE and not as an error.
  if (!pElement) return S_FALSE;
  if (!attributeName) return E_INVALIDARG;
  OwnedBstr name(attributeName);
  return pElement->removeAttribute(name.Get());
}

HRESULT QvXMLHandler::AppendText(IXMLDOMElement* pElement, const WCHAR* text) {
  if (!pElement || !text || !GetDocument()) return E_INVALIDARG;
  OwnedBstr data(text);
  ComPtr<IXMLDOMText> node;
  HRESULT hr = GetDocument()->createTextNode(data.Get(), node.Put());
  if (FAILED(hr)) return hr;
  return pElement->appendChild(node.Get(), nullptr);
}

// Takes UTF-16 text as raw bytes that need no terminator. The length is in bytes, so 8 bytes are 4
// characters. The text added ends at the first NUL, because AppendText reads it as a terminated
// string.
HRESULT QvXMLHandler::AppendTextBytes(IXMLDOMElement* pElement, const BYTE* bytes, UINT length) {
  if (!pElement || !bytes) return E_INVALIDARG;
  OwnedBstr text;
  *text.Put() = SysAllocStringByteLen(reinterpret_cast<const char*>(bytes), length);
  if (!text.Get()) return E_OUTOFMEMORY;
  return AppendText(pElement, text.Get());
}

// The list and the count cover child nodes of every kind, including text and comments, so callers
// must check the type of each item.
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

HRESULT QvXMLHandler::GetChildElementAt(IXMLDOMNodeList* pList, IXMLDOMElement** ppElement, IXMLDOMNode** ppNode,
                                        LONG count, LONG index) {
  if (ppElement) *ppElement = nullptr;
  if (ppNode) *ppNode = nullptr;
  if (!pList || count == 0 || !ppElement || !ppNode) return E_INVALIDARG;
  // An index past the end gives S_FALSE, which lets a caller loop until it stops getting S_OK. An
  // empty list is refused above as an invalid argument.
  if (index < 0 || index >= count) return S_FALSE;
  ComPtr<IXMLDOMNode> node;
  HRESULT hr = pList->get_item(index, node.Put());
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  ComPtr<IXMLDOMElement> element;
  // Asking for the element interface fails for text or comment nodes, and that failure code is
  // returned with both outputs null. On success the outputs are two separate references, and each
  // must be released.
  hr = node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
  if (FAILED(hr)) return hr;
  *ppElement = element.Detach();
  *ppNode = node.Detach();
  return S_OK;
}

// Reads an attribute whose value is a qualified name and splits it into URI and local name:
// "ns0001:Tray" gives the URI bound to ns0001 and "Tray". A missing attribute gives S_FALSE.
HRESULT QvXMLHandler::GetAttributeQName(IXMLDOMElement* pElement, const WCHAR* attributeName, BSTR* pUri,
                                        BSTR* pLocal, const WCHAR* alternativeName) {
  if (pUri) *pUri = nullptr;
  if (pLocal) *pLocal = nullptr;
  if (!pElement || !pUri || !pLocal) return E_INVALIDARG;
  // The alternative name, when given, replaces the attribute name; it is not a second try after a
  // failed lookup.
  const WCHAR* name = alternativeName ? alternativeName : attributeName;
  if (!name) return E_INVALIDARG;
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  HRESULT hr = pElement->get_attributes(attributes.Put());
  if (FAILED(hr)) return hr;
  if (!attributes) return S_FALSE;
  OwnedBstr wanted(name);
  ComPtr<IXMLDOMNode> attribute;
  hr = attributes->getNamedItem(wanted.Get(), attribute.Put());
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !attribute) return S_FALSE;
  OwnedVariant value;
  hr = attribute->get_nodeValue(value.Put());
  if (FAILED(hr)) return hr;
  // The text points into the variant, so the variant must live until both parts have been
  // extracted. A value that is not a string is read as empty.
  const WCHAR* text = value.Get().vt == VT_BSTR && value.Get().bstrVal ? value.Get().bstrVal : u"";
  // An unbound prefix is no error: the URI stays null.
  ResolvePrefixedValue(pElement, text, pUri);
  hr = GetLocalName(text, pLocal);
  if (FAILED(hr)) {
    FreeOut(pUri);
    FreeOut(pLocal);
  }
  return hr;
}

// Looks only at direct children. The occurrence is zero-based and counts matching elements only: 1
// selects the second match, however many other nodes lie between.
HRESULT QvXMLHandler::FindChild(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* localName,
                                IXMLDOMElement** ppElement, LONG occurrence) {
  if (!pParent || !namespaceUri || !localName || !ppElement) return E_INVALIDARG;
  *ppElement = nullptr;
  ComPtr<IXMLDOMNodeList> list;
  LONG count = 0;
  HRESULT hr = GetChildNodes(pParent, list.Put(), &count);
  if (FAILED(hr)) return hr;
  if (occurrence < 0 || occurrence >= count) return S_OK;
  LONG seen = 0;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> node;
    if (list->get_item(i, node.Put()) != S_OK) continue;
    DOMNodeType type = NODE_INVALID;
    // Text, comments and nodes that cannot be read are passed over without counting as an
    // occurrence.
    if (FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT) continue;
    OwnedBstr base, uri;
    if (FAILED(node->get_baseName(base.Put())) || FAILED(node->get_namespaceURI(uri.Put()))) continue;
    if (base.Str() != localName || uri.Str() != namespaceUri) continue;
    // The count goes up on every match, even when the comparison fails, so the next match is
    // compared with the next number.
    if (seen++ == occurrence) {
      ComPtr<IXMLDOMElement> element = AsElement(node.Get());
      if (!element) return E_NOINTERFACE;
      *ppElement = element.Detach();
      return S_OK;
    }
  }
  return S_FALSE;
}

// Returns the first direct child with the given name whose attribute, read as a qualified name,
// matches too. Errors while reading the children end the search with S_FALSE.
HRESULT QvXMLHandler::FindChildWithAttribute(IXMLDOMElement* pParent, const WCHAR* namespaceUri,
                                             const WCHAR* localName, const WCHAR* attributeName,
                                             const WCHAR* attributeUri, const WCHAR* attributeLocal,
                                             IXMLDOMElement** ppElement) {
  if (ppElement) *ppElement = nullptr;
  if (!pParent || !namespaceUri || !localName || !ppElement) return E_INVALIDARG;
  ComPtr<IXMLDOMNodeList> list;
  LONG count = 0;
  if (FAILED(GetChildNodes(pParent, list.Put(), &count))) return S_FALSE;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> node;
    if (list->get_item(i, node.Put()) != S_OK) return S_FALSE;
    DOMNodeType type = NODE_INVALID;
    if (FAILED(node->get_nodeType(&type))) return S_FALSE;
    if (type != NODE_ELEMENT) continue;
    OwnedBstr base, uri;
    if (FAILED(node->get_baseName(base.Put())) || FAILED(node->get_namespaceURI(uri.Put()))) return S_FALSE;
    if (base.Str() != localName || uri.Str() != namespaceUri) continue;
    ComPtr<IXMLDOMElement> element = AsElement(node.Get());
    if (!element) return S_FALSE;
    // The attribute is tested only when both its URI and its local name are given; otherwise the
    // first child with the right name is taken.
    if (attributeUri && attributeLocal) {
      OwnedBstr valueUri, valueLocal;
      if (GetAttributeQName(element.Get(), attributeName, valueUri.Put(), valueLocal.Put(), nullptr) != S_OK) continue;
      if (valueLocal.Str() != attributeLocal) continue;
      // The namespaces are compared only if the prefix of the value could be resolved; with an
      // unbound prefix the local name alone decides.
      if (valueUri.Get() && valueUri.Str() != attributeUri) continue;
    }
    *ppElement = element.Detach();
    return S_OK;
  }
  return S_FALSE;
}

HRESULT QvXMLHandler::FindElement(IXMLDOMElement* pElement, const WCHAR* namespaceUri, const WCHAR* localName,
                                  const WCHAR* attributeUri, const WCHAR* attributeName, const WCHAR* attributeLocal,
                                  IXMLDOMElement** ppElement) {
  // The two methods order their attribute arguments differently: here the URI comes before the
  // attribute name, there after it. All of them are plain strings, so the compiler would not
  // notice a swap.
  return FindChildWithAttribute(ParentOrRoot(pElement), namespaceUri, localName, attributeName, attributeUri,
                                attributeLocal, ppElement);
}

HRESULT QvXMLHandler::RemoveChild(IXMLDOMElement* pParent, IXMLDOMNode* pChild) {
  IXMLDOMElement* parent = ParentOrRoot(pParent);
  if (!parent || !pChild) return E_INVALIDARG;
  // The removed node is not handed back; the caller's own reference to pChild stays valid and is
  // still the caller's to release.
  return parent->removeChild(pChild, nullptr);
}
