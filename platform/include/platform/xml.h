// The XML parser's DOM as the driver uses it: documents of the DOMDocument60 class and the
// namespace manager MXNamespaceManager60, created with CoCreateInstance, worked through the
// IXMLDOM... interfaces with BSTR and VARIANT arguments.
//
// What the platform's parser does and does not do:
// - Loading is always synchronous and complete when load/loadXML returns; `async`,
//   `validateOnParse` and `resolveExternals` are kept as set but change nothing.
// - Documents with a document type declaration (a DTD, internal or external) are refused with the
//   parse error "DTD is prohibited."; so no entity besides the predefined ones and character
//   references exists, nothing is expanded, nothing is fetched, and URLs are not loaded.
// - With preserveWhiteSpace false (the default) text nodes made only of blanks (space, tab,
//   CR, LF) are dropped at load unless xml:space="preserve" is in scope, and `text` of an
//   element or a document is trimmed of leading and trailing blanks.
// - Names, namespaces and text are checked when they are set, so that every document always
//   serialises to well-formed XML with namespaces: an invalid name, a character XML 1.0 does not
//   allow, a prefix without a namespace or a prefix bound twice on one element is refused.
// - `xml` gives the markup without any added blanks; each top-level node of a document is
//   followed by CR LF; the XML declaration keeps version and standalone (no encoding: the text
//   is UTF-16). The `xml` of a node below the document also declares the namespaces in scope at
//   it, so that it stands alone. Asked for IStream, a document gives a read-only stream of its
//   markup in UTF-8 (with encoding="UTF-8" in the declaration), taken at that moment.
// - Node lists of childNodes and attributes are live; the lists of selectNodes are not.
// - selectNodes and selectSingleNode take XPath 1.0; prefixes in the expression come from the
//   "SelectionNamespaces" property only, and unprefixed names match no namespace.
// Out-pointer arguments that are NULL give E_INVALIDARG. Input BSTRs are read up to their NUL.
#pragma once

#include <functional>
#include <string_view>

#include "platform/com.h"

inline constexpr CLSID CLSID_DOMDocument = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr CLSID CLSID_DOMDocument30 = {0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
inline constexpr CLSID CLSID_DOMDocument60 = {0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
inline constexpr CLSID CLSID_MXNamespaceManager60 = {0x88D96A11, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};

inline constexpr IID IID_IXMLDOMNode = {0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMNodeList = {0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMNamedNodeMap = {0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMCharacterData = {0x2933BF84, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMAttribute = {0x2933BF85, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMElement = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMText = {0x2933BF87, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMParseError = {0x3EFAA426, 0x272F, 0x11D2, {0x83, 0x6F, 0x00, 0x00, 0xF8, 0x7A, 0x77, 0x82}};
inline constexpr IID IID_IMXNamespaceManager = {0xC90352F6, 0x643C, 0x4FBC, {0xBB, 0x23, 0xE9, 0x96, 0xEB, 0x2D, 0x51, 0xFD}};

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12,
};

struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;

struct IXMLDOMNode : IUnknown {
  // Elements and attributes: the qualified name; "#text", "#cdata-section", "#comment",
  // "#document"; a processing instruction's target.
  virtual HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) = 0;
  // VT_BSTR for attributes, text, CDATA, comments and processing instructions; VT_NULL else.
  virtual HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) = 0;
  // E_FAIL on elements and documents. Numbers (VT_I2, VT_I4 ...) are written in decimal.
  virtual HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) = 0;
  // S_FALSE and NULL where there is none (documents, attributes, detached nodes).
  virtual HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** childList) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** firstChild) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** lastChild) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** previousSibling) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** nextSibling) = 0;
  // S_FALSE and NULL for nodes other than elements.
  virtual HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributeMap) = 0;
  // refChild: VT_UNKNOWN with a child of this node, or VT_EMPTY/VT_NULL to append. A node that
  // already has a parent moves. Nodes of another document: E_INVALIDARG; a node where it may not
  // stand (an attribute as a child, a second document element, a node into its own subtree):
  // E_FAIL. outNewChild may be NULL.
  virtual HRESULT STDMETHODCALLTYPE insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** outNewChild) = 0;
  // E_INVALIDARG when childNode is not a child of this node. oldChild may be NULL.
  virtual HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild) = 0;
  virtual HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) = 0;
  virtual HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* hasChild) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ownerDocument(IXMLDOMDocument** DOMDocument) = 0;
  // A detached copy in the same document; elements keep their attributes also when not deep.
  // Documents are not cloned (E_NOTIMPL).
  virtual HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** cloneRoot) = 0;
  // Elements and documents: the text and CDATA of every descendant, in document order.
  virtual HRESULT STDMETHODCALLTYPE get_text(BSTR* text) = 0;
  // Elements: the children are replaced by one text node (none for an empty text).
  virtual HRESULT STDMETHODCALLTYPE put_text(BSTR text) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_xml(BSTR* xmlString) = 0;
  // E_FAIL for an expression that is not XPath 1.0, uses an unknown prefix or gives no node set.
  virtual HRESULT STDMETHODCALLTYPE selectNodes(BSTR queryString, IXMLDOMNodeList** resultList) = 0;
  // S_FALSE and NULL when nothing matches.
  virtual HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR queryString, IXMLDOMNode** resultNode) = 0;
  // Empty texts where the node has none. Namespace declarations (xmlns, xmlns:p) are attributes
  // in "http://www.w3.org/2000/xmlns/"; "xmlns" has the base name "xmlns" and no prefix.
  virtual HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* namespaceURI) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefixString) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_baseName(BSTR* nameString) = 0;

 protected:
  ~IXMLDOMNode() = default;
};

struct IXMLDOMNodeList : IUnknown {
  // S_FALSE and NULL for an index outside the list.
  virtual HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** listItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_length(LONG* listLength) = 0;
  // The next node of the list's own iterator; S_FALSE and NULL at the end.
  virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** nextItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE reset() = 0;

 protected:
  ~IXMLDOMNodeList() = default;
};

struct IXMLDOMNamedNodeMap : IUnknown {
  // By qualified name; S_FALSE and NULL when absent.
  virtual HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** namedItem) = 0;
  // As setAttributeNode.
  virtual HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** nameItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR name, IXMLDOMNode** namedItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** listItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_length(LONG* listLength) = 0;
  // By base name and namespace URI (NULL or empty: no namespace).
  virtual HRESULT STDMETHODCALLTYPE getQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** qualifiedItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE removeQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** qualifiedItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** nextItem) = 0;
  virtual HRESULT STDMETHODCALLTYPE reset() = 0;

 protected:
  ~IXMLDOMNamedNodeMap() = default;
};

struct IXMLDOMAttribute : IXMLDOMNode {
  virtual HRESULT STDMETHODCALLTYPE get_name(BSTR* attributeName) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_value(VARIANT* attributeValue) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_value(VARIANT attributeValue) = 0;

 protected:
  ~IXMLDOMAttribute() = default;
};

struct IXMLDOMElement : IXMLDOMNode {
  virtual HRESULT STDMETHODCALLTYPE get_tagName(BSTR* tagName) = 0;
  // By qualified name: S_OK with VT_BSTR, or S_FALSE with VT_NULL when absent.
  virtual HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) = 0;
  // A new "p:name" takes the namespace bound to p in scope at the element (E_FAIL when p is
  // unbound); "xmlns" and "xmlns:p" declare namespaces.
  virtual HRESULT STDMETHODCALLTYPE setAttribute(BSTR name, VARIANT value) = 0;
  // S_FALSE when there is no such attribute.
  virtual HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) = 0;
  // Replaces the attribute of the same namespace and base name (the same prefix for
  // declarations), handed back through attributeNode (which may be NULL). An attribute that
  // belongs to another element: E_FAIL.
  virtual HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* DOMAttribute, IXMLDOMAttribute** attributeNode) = 0;
  virtual HRESULT STDMETHODCALLTYPE removeAttributeNode(IXMLDOMAttribute* DOMAttribute, IXMLDOMAttribute** attributeNode) = 0;

 protected:
  ~IXMLDOMElement() = default;
};

struct IXMLDOMCharacterData : IXMLDOMNode {
  virtual HRESULT STDMETHODCALLTYPE get_data(BSTR* data) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_data(BSTR data) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_length(LONG* dataLength) = 0;

 protected:
  ~IXMLDOMCharacterData() = default;
};

// Text and CDATA nodes.
struct IXMLDOMText : IXMLDOMCharacterData {
 protected:
  ~IXMLDOMText() = default;
};

// The outcome of the last load: errorCode 0 after a successful one.
struct IXMLDOMParseError : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_errorCode(LONG* errorCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_url(BSTR* urlString) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_reason(BSTR* reasonString) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_srcText(BSTR* sourceString) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_line(LONG* lineNumber) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_linepos(LONG* linePosition) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_filepos(LONG* filePosition) = 0;

 protected:
  ~IXMLDOMParseError() = default;
};

struct IXMLDOMElement;
struct IXMLDOMText;

struct IXMLDOMDocument : IXMLDOMNode {
  // S_FALSE and NULL when the document has no element.
  virtual HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** DOMElement) = 0;
  // An element without namespace: tagName is a name without prefix.
  virtual HRESULT STDMETHODCALLTYPE createElement(BSTR tagName, IXMLDOMElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE createTextNode(BSTR data, IXMLDOMText** text) = 0;
  // A name without prefix (no namespace), "xml:name", "xmlns" or "xmlns:p".
  virtual HRESULT STDMETHODCALLTYPE createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;
  // type: NODE_ELEMENT, NODE_ATTRIBUTE or NODE_TEXT as a number (VT_I4, VT_I2 ...) or the
  // names "element", "attribute", "text". A prefixed name needs a namespace URI; an element
  // without prefix takes namespaceURI as its default namespace; an attribute without prefix
  // has no namespace whatever namespaceURI says (as unprefixed attributes are serialised).
  virtual HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** errorObj) = 0;
  // xmlSource: VT_BSTR with a file path, or VT_UNKNOWN with an IStream or ISequentialStream
  // read from its position to its end. The earlier content is dropped first. S_OK and
  // VARIANT_TRUE when the document parsed; S_FALSE and VARIANT_FALSE (an empty document and
  // the reason in parseError) when not; E_INVALIDARG for another kind of source.
  // isSuccessful may be NULL.
  virtual HRESULT STDMETHODCALLTYPE load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) = 0;
  // The text is taken as UTF-16 whatever encoding its declaration names.
  virtual HRESULT STDMETHODCALLTYPE loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* isAsync) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL isAsync) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_validateOnParse(VARIANT_BOOL* isValidating) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_validateOnParse(VARIANT_BOOL isValidating) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_resolveExternals(VARIANT_BOOL* isResolving) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_resolveExternals(VARIANT_BOOL isResolving) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_preserveWhiteSpace(VARIANT_BOOL* isPreserving) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_preserveWhiteSpace(VARIANT_BOOL isPreserving) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};

struct IXMLDOMDocument2 : IXMLDOMDocument {
  // "SelectionLanguage": "XPath" only. "SelectionNamespaces": declarations such as
  // "xmlns:psf='uri' xmlns:psk=\"uri\"" separated by blanks (E_FAIL when malformed).
  // "ProhibitDTD": true only (E_NOTIMPL for false). Other names: E_INVALIDARG.
  virtual HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) = 0;

 protected:
  ~IXMLDOMDocument2() = default;
};

// A stack of namespace contexts. The base context binds only "xml". Prefix "" (or NULL) is the
// default namespace.
//
// Buffers: *pcch holds the buffer's size in characters on the way in and the text's length
// (without its NUL) on the way out; a NULL buffer asks for the length only; a buffer too small
// for the text and its NUL gives HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER).
struct IMXNamespaceManager : IUnknown {
  // Whether declarePrefix may rebind a prefix already declared in the current context (TRUE
  // at first).
  virtual HRESULT STDMETHODCALLTYPE putAllowOverride(VARIANT_BOOL fOverride) = 0;
  virtual HRESULT STDMETHODCALLTYPE getAllowOverride(VARIANT_BOOL* fOverride) = 0;
  // Back to the base context alone.
  virtual HRESULT STDMETHODCALLTYPE reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE pushContext() = 0;
  // A new context with the namespaces a node declares (of an attribute or a text: of the
  // element it belongs to); with fDeep, every namespace in scope at the node.
  virtual HRESULT STDMETHODCALLTYPE pushNodeContext(IXMLDOMNode* contextNode, VARIANT_BOOL fDeep) = 0;
  // E_FAIL when only the base context is left.
  virtual HRESULT STDMETHODCALLTYPE popContext() = 0;
  // E_FAIL for a prefix already declared in the current context while overriding is off;
  // E_INVALIDARG for "xmlns", "xml" with another namespace, a prefix that is not a name, or a
  // non-empty prefix with an empty namespace.
  virtual HRESULT STDMETHODCALLTYPE declarePrefix(const WCHAR* prefix, const WCHAR* namespaceURI) = 0;
  // The nIndex-th prefix declared in the current context; E_FAIL past the last.
  virtual HRESULT STDMETHODCALLTYPE getDeclaredPrefix(LONG nIndex, WCHAR* pwchPrefix, int* pcchPrefix) = 0;
  // The nIndex-th prefix (innermost first) bound to the namespace and not hidden by an inner
  // binding of the same prefix; E_FAIL past the last.
  virtual HRESULT STDMETHODCALLTYPE getPrefix(const WCHAR* pwszNamespaceURI, LONG nIndex, WCHAR* pwchPrefix,
                                              int* pcchPrefix) = 0;
  // The namespace bound to the prefix in the current context, or in scope at pContextNode when
  // one is given; S_FALSE (and an empty text) when the prefix is unbound.
  virtual HRESULT STDMETHODCALLTYPE getURI(const WCHAR* pwchPrefix, IXMLDOMNode* pContextNode, WCHAR* pwchUri,
                                           int* pcchUri) = 0;

 protected:
  ~IMXNamespaceManager() = default;
};

namespace qv::platform {

// The markup `xml` answers for a node of the platform's documents, in UTF-8, handed to the
// sink piece by piece as it is written: a large document's markup is never held whole.
// E_INVALIDARG for a node of another implementation; E_FAIL when the sink answered false,
// which stops the writing.
HRESULT WriteXmlUtf8(IXMLDOMNode* node, const std::function<bool(std::string_view)>& sink);

}  // namespace qv::platform
