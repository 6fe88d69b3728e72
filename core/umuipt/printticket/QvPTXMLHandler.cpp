/*
 * Builds, searches, edits and copies the elements of PrintTicket and PrintCapabilities documents
 * in an XML DOM, on top of the general operations of QvXMLHandler. Named elements are created
 * through AddNamedElement, and the Set methods first remove an element of the same name so that
 * the new one replaces it. Named lookups go through FindNamedElement, which answers from an index
 * of the root's children if IndexRoot has built one and otherwise walks the siblings. Methods that
 * change the document drop that index first, so IndexRoot must be called again after edits to
 * regain it. Values are read from a named element through its Value child to text, and from there
 * to a number.
 */
#include "QvPTXMLHandler.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <string>

#include "xml/ComText.h"
#include "PTKeywords.h"

namespace {

// Element names are kept to this many characters when copied, as the names are read into
// fixed buffers.
constexpr size_t kNameKept = 259;
// Deeper trees are refused: PrintSchema documents are a few levels deep, and a copy of an
// arbitrary document must not run the stack out.
constexpr int kMaxCopyDepth = 256;

const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

bool IsEmpty(const WCHAR* s) { return !s || !*s; }

// Gives null for a null node and for a node that isn't an element, such as text or a comment, so
// callers test the result instead of the node type.
ComPtr<IXMLDOMElement> AsElement(IXMLDOMNode* node) {
  ComPtr<IXMLDOMElement> element;
  if (node) node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
  return element;
}

// Compares the namespace URI and the local name, never the prefix, so documents that bind
// different prefixes to one namespace match alike.
bool ElementIs(IXMLDOMNode* node, const WCHAR* ns, const WCHAR* local) {
  DOMNodeType type = NODE_INVALID;
  if (FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT) return false;
  OwnedBstr base, uri;
  if (FAILED(node->get_baseName(base.Put())) || FAILED(node->get_namespaceURI(uri.Put()))) return false;
  return base.Str() == local && uri.Str() == ns;
}

// The attribute's text: unprefixed, or in one of the namespaces given.
bool ReadAttribute(IXMLDOMElement* element, const WCHAR* baseName, const WCHAR* ns, bool plainToo,
                   std::u16string* text) {
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  if (element->get_attributes(attributes.Put()) != S_OK || !attributes) return false;
  OwnedBstr name(baseName);
  ComPtr<IXMLDOMNode> node;
  // The unprefixed attribute is tried first and wins if an element carries both forms. The
  // namespaced one is looked up only when no node was found.
  if (plainToo) {
    OwnedBstr none(u"");
    attributes->getQualifiedItem(name.Get(), none.Get(), node.Put());
  }
  if (!node && ns) {
    OwnedBstr uri(ns);
    attributes->getQualifiedItem(name.Get(), uri.Get(), node.Put());
  }
  // When the attribute is absent or can't be read, the caller's text is left as it was.
  if (!node) return false;
  OwnedBstr value;
  if (FAILED(node->get_text(value.Put()))) return false;
  *text = value.Str();
  return true;
}

// A name of 300 characters comes back as its first 259; shorter ones pass unchanged.
std::u16string Kept(std::u16string s) {
  if (s.size() > kNameKept) s.resize(kNameKept);
  return s;
}

}  // namespace

// The root's named children by element kind, name namespace and local name. Namespace URIs are
// kept once each: a ticket of many features names few namespaces.
struct QvPTXMLHandler::RootIndex {
  // Kind, name namespace and local name must all agree, so a Feature and a Property of the same
  // name are separate entries.
  struct Key {
    std::uint32_t tag;  // element kind in the low byte, the name's namespace number above
    std::u16string name;
    bool operator==(const Key& other) const { return tag == other.tag && name == other.name; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      // Both compared fields feed the hash, so equal keys hash alike. The multiplication spreads
      // the small tag over the high bits before it is mixed with the name's hash.
      return std::hash<std::u16string>()(k.name) ^ (static_cast<size_t>(k.tag) * 0x9E3779B97F4A7C15ull);
    }
  };
  // Numbers are given in order of first appearance, starting at 0.
  std::unordered_map<std::u16string, std::uint32_t> namespaces;
  // The entries hold references, so the elements stay alive until the index is dropped, even if
  // they have left the tree.
  std::unordered_map<Key, ComPtr<IXMLDOMElement>, KeyHash> elements;
};

namespace {

// The element kinds the root's index holds; PT_KIND_OTHER for the rest.
int IndexedKind(const std::u16string& ns, const std::u16string& local) {
  // An element outside the framework namespace is never indexed, whatever its local name; lookups
  // for such elements fall back to the walk.
  if (ns != PT_NS_PSF) return PT_KIND_OTHER;
  const int kind = QvPTXMLHandler::GetElementKind(local.c_str());
  switch (kind) {
    case PT_KIND_FEATURE:
    case PT_KIND_PARAMETERINIT:
    case PT_KIND_PARAMETERDEF:
    case PT_KIND_PROPERTY:
      return kind;
    default:
      return PT_KIND_OTHER;
  }
}

}  // namespace

QvPTXMLHandler::QvPTXMLHandler() = default;
// Defined here, below RootIndex, because destroying the index needs the complete type.
QvPTXMLHandler::~QvPTXMLHandler() = default;

HRESULT QvPTXMLHandler::AttachDocument2(IXMLDOMDocument2* pDocument) {
  // The indexed elements belong to the root of the previous document, so they must go before
  // another one is attached.
  DropRootIndex();
  return QvXMLHandler::AttachDocument2(pDocument);
}

HRESULT QvPTXMLHandler::AttachDocument(IXMLDOMDocument* pDocument) {
  DropRootIndex();
  return QvXMLHandler::AttachDocument(pDocument);
}

void QvPTXMLHandler::ReleaseRoot() {
  DropRootIndex();
  QvXMLHandler::ReleaseRoot();
}

HRESULT QvPTXMLHandler::CreateChildElement(IXMLDOMElement* pParent, const WCHAR* localName,
                                           const WCHAR* namespaceUri, IXMLDOMElement** ppElement) {
  // A new child of the root would be missing from the index, and a lookup would then report it as
  // absent without walking. Dropping first also covers a call that fails halfway.
  DropRootIndex();
  return QvXMLHandler::CreateChildElement(pParent, localName, namespaceUri, ppElement);
}

HRESULT QvPTXMLHandler::SetAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName,
                                     const WCHAR* attributeNamespace, const WCHAR* value) {
  // The attribute may be the name under which an element is indexed.
  DropRootIndex();
  return QvXMLHandler::SetAttribute(pElement, attributeName, attributeNamespace, value);
}

HRESULT QvPTXMLHandler::RemoveChild(IXMLDOMElement* pParent, IXMLDOMNode* pChild) {
  DropRootIndex();
  return QvXMLHandler::RemoveChild(pParent, pChild);
}

HRESULT QvPTXMLHandler::DeclareNamespace(IXMLDOMElement* pElement, const WCHAR* namespaceUri,
                                         const WCHAR* wantedPrefix, BSTR* pPrefix) {
  // A new prefix binding can change the namespace that a prefixed name resolves to, and with it
  // the key of an indexed element.
  DropRootIndex();
  return QvXMLHandler::DeclareNamespace(pElement, namespaceUri, wantedPrefix, pPrefix);
}

HRESULT QvPTXMLHandler::DeclareRootNamespace(const WCHAR* namespaceUri, const WCHAR* wantedPrefix) {
  DropRootIndex();
  return QvXMLHandler::DeclareRootNamespace(namespaceUri, wantedPrefix);
}

HRESULT QvPTXMLHandler::SetQualifiedAttribute(IXMLDOMElement* pElement, const WCHAR* attributeNamespace,
                                              const WCHAR* attributeName, const WCHAR* valueNamespace,
                                              const WCHAR* value) {
  DropRootIndex();
  return QvXMLHandler::SetQualifiedAttribute(pElement, attributeNamespace, attributeName, valueNamespace, value);
}

// Dropping costs speed, not correctness: FindNamedElement walks the children until IndexRoot is
// called again.
void QvPTXMLHandler::DropRootIndex() { m_rootIndex.reset(); }

// Builds the index in a local object and stores it only when the whole walk succeeded. After any
// other outcome no index exists, and lookups walk the tree as before.
HRESULT QvPTXMLHandler::IndexRoot() {
  DropRootIndex();
  if (!m_root) return E_INVALIDARG;
  auto index = std::unique_ptr<RootIndex>(new (std::nothrow) RootIndex());
  if (!index) return E_OUTOFMEMORY;
  try {
    ComPtr<IXMLDOMNode> child;
    HRESULT hr = m_root->get_firstChild(child.Put());
    while (hr == S_OK && child) {
      DOMNodeType type = NODE_INVALID;
      if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT) {
        OwnedBstr base, uri;
        int kind = PT_KIND_OTHER;
        if (SUCCEEDED(child->get_baseName(base.Put())) && SUCCEEDED(child->get_namespaceURI(uri.Put())))
          kind = IndexedKind(uri.Str(), base.Str());
        // An element of an unindexed kind stays null here and is skipped below. A lookup for such
        // a kind isn't answered by the index either, so nothing is hidden by the omission.
        ComPtr<IXMLDOMElement> element;
        if (kind != PT_KIND_OTHER) element = AsElement(child.Get());
        std::u16string nameNs, name;
        // A name whose prefix is unbound matches nothing, as for the walk.
        if (element && GetNameAttribute(element.Get(), &nameNs, &name) == S_OK) {
          // The tag keeps 24 bits of namespace number: past that the walk answers.
          if (index->namespaces.size() >= (1u << 24)) return S_FALSE;
          // The size is taken before the insertion, so the first namespace gets 0 and the next new
          // one 1. A namespace seen before keeps its number.
          const auto ns = index->namespaces.try_emplace(std::move(nameNs),
                                                        static_cast<std::uint32_t>(index->namespaces.size()));
          // The kind takes the low byte and the namespace number the bits above it. Namespace
          // number 2 with a kind of 3, for example, gives 0x203.
          RootIndex::Key key{(ns.first->second << 8) | static_cast<std::uint32_t>(kind), std::move(name)};
          index->elements.try_emplace(std::move(key), std::move(element));  // the first of a name stays
        }
      }
      ComPtr<IXMLDOMNode> next;
      hr = child->get_nextSibling(next.Put());
      child = std::move(next);
    }
    // A walk that broke off would leave a partial index, whose misses would wrongly count as
    // absence, so it is thrown away.
    if (FAILED(hr)) return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  m_rootIndex = std::move(index);
  return S_OK;
}

// The return value says whether the index could answer, not whether the element exists: true with
// *ppElement still null means there is no such child, while false means the caller must walk. The
// caller sets *ppElement to null beforehand and passes no null strings.
bool QvPTXMLHandler::LookUpRootIndex(const WCHAR* elementNs, const WCHAR* elementName, const WCHAR* nameNs,
                                     const WCHAR* name, IXMLDOMElement** ppElement) const {
  if (!m_rootIndex) return false;
  const int kind = IndexedKind(elementNs, elementName);
  if (kind == PT_KIND_OTHER) return false;
  const auto ns = m_rootIndex->namespaces.find(nameNs);
  if (ns == m_rootIndex->namespaces.end()) return true;  // no child has a name there
  const RootIndex::Key key{(ns->second << 8) | static_cast<std::uint32_t>(kind), name};
  const auto found = m_rootIndex->elements.find(key);
  if (found != m_rootIndex->elements.end()) {
    // The caller receives a reference of its own, as it would from the walk, so the result
    // outlives the index.
    found->second->AddRef();
    *ppElement = found->second.Get();
  }
  return true;
}

// Reads the leading number of a text and ignores what follows: " +12.5mm" gives 12.5. The decimal
// separator is a point whatever the locale. Null, text without a leading number and a number out
// of range for a double all give 0, so callers can't tell these from a real zero.
double PTTextToDouble(const WCHAR* text) {
  if (!text) return 0;
  std::string narrow;
  size_t i = 0;
  while (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\v' ||
         text[i] == u'\f')
    ++i;
  // from_chars accepts a minus sign but not a plus, so the plus is skipped here.
  if (text[i] == u'+') ++i;
  // At most 64 characters are looked at, and a non-ASCII character ends the text, because
  // narrowing it could turn it into an unrelated ASCII one.
  for (; text[i] && narrow.size() < 64; ++i) {
    if (text[i] > 0x7F) break;
    narrow.push_back(static_cast<char>(text[i]));
  }
  double value = 0;
  const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  if (result.ec != std::errc()) return 0;
  return value;
}

// Matches the local name exactly, including case. The namespace isn't looked at, so a caller that
// cares has to check it, as IndexedKind does.
int QvPTXMLHandler::GetElementKind(const WCHAR* localName) {
  if (!localName) return PT_KIND_OTHER;
  static constexpr struct {
    int id;
    int kind;
  } kKinds[] = {
      {PTK_FEATURE, PT_KIND_FEATURE},         {PTK_OPTION, PT_KIND_OPTION},
      {PTK_PARAMETERDEF, PT_KIND_PARAMETERDEF}, {PTK_PARAMETERINIT, PT_KIND_PARAMETERINIT},
      {PTK_PARAMETERREF, PT_KIND_PARAMETERREF}, {PTK_PRINTCAPABILITIES, PT_KIND_PRINTCAPABILITIES},
      {PTK_PRINTTICKET, PT_KIND_PRINTTICKET}, {PTK_PROPERTY, PT_KIND_PROPERTY},
      {PTK_SCOREDPROPERTY, PT_KIND_SCOREDPROPERTY}, {PTK_VALUE, PT_KIND_VALUE},
  };
  const std::u16string name(localName);
  for (const auto& k : kKinds) {
    if (name == K(k.id)) return k.kind;
  }
  return PT_KIND_OTHER;
}

// Answers S_OK when the child kind may stand directly under the parent kind and S_FALSE otherwise;
// an Option is allowed under a Feature but not directly under a PrintTicket. It is only a query:
// AddNamedElement doesn't consult it, so a caller that wants the rule kept must ask first.
HRESULT QvPTXMLHandler::CheckChildKind(int parentKind, int childKind) {
  bool allowed = false;
  switch (parentKind) {
    case PT_KIND_FEATURE:
      allowed = childKind == PT_KIND_FEATURE || childKind == PT_KIND_OPTION || childKind == PT_KIND_PROPERTY;
      break;
    case PT_KIND_OPTION:
      allowed = childKind == PT_KIND_PROPERTY || childKind == PT_KIND_SCOREDPROPERTY;
      break;
    case PT_KIND_PARAMETERDEF:
      allowed = childKind == PT_KIND_PROPERTY;
      break;
    case PT_KIND_PARAMETERINIT:
      allowed = childKind == PT_KIND_VALUE;
      break;
    case PT_KIND_PARAMETERREF:
    case PT_KIND_VALUE:
      // These two take no framework elements as children, only kinds the table doesn't know.
      allowed = childKind == PT_KIND_OTHER;
      break;
    case PT_KIND_PRINTCAPABILITIES:
      allowed = childKind == PT_KIND_FEATURE || childKind == PT_KIND_PARAMETERDEF || childKind == PT_KIND_PROPERTY;
      break;
    case PT_KIND_PRINTTICKET:
      allowed = childKind == PT_KIND_FEATURE || childKind == PT_KIND_PARAMETERINIT || childKind == PT_KIND_PROPERTY;
      break;
    case PT_KIND_PROPERTY:
      allowed = childKind == PT_KIND_PROPERTY || childKind == PT_KIND_VALUE;
      break;
    case PT_KIND_SCOREDPROPERTY:
      allowed = childKind == PT_KIND_PARAMETERREF || childKind == PT_KIND_PROPERTY ||
                childKind == PT_KIND_SCOREDPROPERTY || childKind == PT_KIND_VALUE;
      break;
    default:
      allowed = false;
      break;
  }
  return allowed ? S_OK : S_FALSE;
}

// Yields a prefix for values that are themselves qualified names. Such a prefix sits inside text,
// so it must be declared for readers to resolve it.
std::u16string QvPTXMLHandler::RootPrefixOr(const WCHAR* namespaceUri, const WCHAR* fallback) {
  std::u16string prefix;
  if (FindRootNamespacePrefix(namespaceUri, &prefix) == S_OK) {
    if (prefix.size() > 15) prefix.resize(15);
    return prefix;
  }
  // The made-up name, such as xsd:x, is resolved only to see whether the fallback prefix is
  // already bound at the root. It is declared only if it isn't, so an existing binding isn't
  // declared over.
  std::u16string bound;
  if (m_root && ResolvePrefixedValue(m_root.Get(), std::u16string(fallback) + u":x", &bound) != S_OK)
    DeclareRootNamespace(namespaceUri, fallback);
  return fallback;
}

// Creates the element under the parent, or under the root if the parent is null, and then gives it
// its name as an attribute. A null name is an error, while an empty name or namespace creates an
// element without the attribute; AddOption and CopyNode rely on that for unnamed elements.
HRESULT QvPTXMLHandler::AddNamedElement(IXMLDOMElement* pParent, const WCHAR* elementNs, const WCHAR* elementName,
                                        const WCHAR* nameNs, const WCHAR* name, const WCHAR* attributeNs,
                                        const WCHAR* attributeName, IXMLDOMElement** ppElement) {
  if (!name) return E_INVALIDARG;
  IXMLDOMElement* parent = ParentOrRoot(pParent);
  if (!parent || IsEmpty(elementNs) || IsEmpty(elementName)) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> element;
  HRESULT hr = CreateChildElement(parent, elementName, elementNs, element.Put());
  if (FAILED(hr)) return hr;
  if (!IsEmpty(nameNs) && !IsEmpty(name)) {
    std::u16string qualified;
    // The qualified name is made for the new element, so the element has to exist before its name
    // can be written.
    hr = MakeQualifiedName(element.Get(), nameNs, name, &qualified);
    if (FAILED(hr)) return hr;
    hr = SetAttribute(element.Get(), attributeName, attributeNs, qualified.c_str());
    if (FAILED(hr)) return hr;
  }
  // Detach passes the reference to the caller. Without ppElement just the local reference is
  // released.
  if (ppElement) *ppElement = element.Detach();
  return S_OK;
}

HRESULT QvPTXMLHandler::AddFeature(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                   IXMLDOMElement** ppFeature) {
  return AddNamedElement(pParent, PT_NS_PSF, K(PTK_FEATURE), nameNs, name, PT_NS_PSF, K(PTK_NAME), ppFeature);
}

HRESULT QvPTXMLHandler::AddOption(IXMLDOMElement* pFeature, const WCHAR* nameNs, const WCHAR* name,
                                  IXMLDOMElement** ppOption) {
  if (!pFeature) return E_INVALIDARG;
  // A null name becomes an empty one, so an unnamed option is created instead of the call being
  // refused.
  return AddNamedElement(pFeature, PT_NS_PSF, K(PTK_OPTION), nameNs, name ? name : u"", PT_NS_PSF, K(PTK_NAME),
                         ppOption);
}

HRESULT QvPTXMLHandler::AddScoredPropertyElement(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                                 IXMLDOMElement** ppElement) {
  // A null parent would mean the root to AddNamedElement, and a scored property doesn't belong
  // there, so it is refused here.
  if (!pParent) return E_INVALIDARG;
  return AddNamedElement(pParent, PT_NS_PSF, K(PTK_SCOREDPROPERTY), nameNs, name, PT_NS_PSF, K(PTK_NAME),
                         ppElement);
}

HRESULT QvPTXMLHandler::AddValue(IXMLDOMElement* pParent, const WCHAR* typeNs, const WCHAR* type,
                                 const WCHAR* text) {
  if (!pParent || !typeNs || !type) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> value;
  HRESULT hr = CreateChildElement(pParent, K(PTK_VALUE), PT_NS_PSF, value.Put());
  if (FAILED(hr)) return hr;
  std::u16string typeName, attributeName;
  // The type is written as a qualified name on both sides: with the usual prefixes, the attribute
  // xsi:type holds a value such as xsd:integer.
  hr = MakeQualifiedName(value.Get(), typeNs, type, &typeName);
  if (FAILED(hr)) return hr;
  hr = MakeQualifiedName(value.Get(), PT_NS_XSI, K(PTK_TYPE), &attributeName);
  if (FAILED(hr)) return hr;
  hr = SetAttribute(value.Get(), attributeName.c_str(), PT_NS_XSI, typeName.c_str());
  if (FAILED(hr)) return hr;
  if (!text) return E_INVALIDARG;
  return AppendText(value.Get(), text);
}

HRESULT QvPTXMLHandler::AddParameterRef(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name) {
  return AddNamedElement(pParent, PT_NS_PSF, K(PTK_PARAMETERREF), nameNs, name, PT_NS_PSF, K(PTK_NAME), nullptr);
}

HRESULT QvPTXMLHandler::AddParameterInit(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                         IXMLDOMElement** ppElement) {
  return AddNamedElement(pParent, PT_NS_PSF, K(PTK_PARAMETERINIT), nameNs, name, PT_NS_XSI, K(PTK_NAME),
                         ppElement);
}

HRESULT QvPTXMLHandler::AddProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                    IXMLDOMElement** ppElement) {
  return AddNamedElement(pParent, PT_NS_PSF, K(PTK_PROPERTY), nameNs, name, PT_NS_PSF, K(PTK_NAME), ppElement);
}

HRESULT QvPTXMLHandler::AddParameterDef(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                        const WCHAR* dataType, const WCHAR* defaultValue, const WCHAR* maxValue,
                                        const WCHAR* minValue, const WCHAR* multiple, const WCHAR* maxLength,
                                        const WCHAR* minLength, const WCHAR* mandatory, const WCHAR* unitType) {
  if (IsEmpty(dataType)) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> def;
  HRESULT hr = AddNamedElement(pParent, PT_NS_PSF, K(PTK_PARAMETERDEF), nameNs, name, PT_NS_PSF, K(PTK_NAME),
                               def.Put());
  if (FAILED(hr)) return hr;
  // The type decides which limits are written: a data type containing the string keyword gets
  // lengths, any other gets a range and a multiple.
  const bool isString = std::u16string(dataType).find(K(PTK_STRING)) != std::u16string::npos;
  // Type 0 gives the value the parameter's own data type, so the default and limits of an integer
  // parameter are integers too. A null text still creates the property, but without a Value.
  auto set = [&](int property, int type, const WCHAR* text) {
    return SetProperty(def.Get(), PT_NS_PSF, K(property), PT_NS_XSD, type ? K(type) : dataType, text, nullptr);
  };
  // The data type is stored as text of the form prefix:type, for example xsd:integer.
  const std::u16string typeText = RootPrefixOr(PT_NS_XSD, u"xsd") + u":" + dataType;
  hr = set(PTK_DATATYPE, PTK_QNAME, typeText.c_str());
  if (defaultValue) hr = set(PTK_DEFAULTVALUE, 0, defaultValue);
  if (isString) {
    hr = set(PTK_MAXLENGTH, PTK_INTEGER, maxLength);
    hr = set(PTK_MINLENGTH, PTK_INTEGER, minLength);
  } else {
    // A range is written only when both ends are given; one end alone is ignored.
    if (maxValue && minValue) {
      hr = set(PTK_MAXVALUE, 0, maxValue);
      hr = set(PTK_MINVALUE, 0, minValue);
    }
    // Without a multiple, steps of 1 are stated explicitly.
    hr = set(PTK_MULTIPLE, 0, multiple ? multiple : u"1");
  }
  const std::u16string mandatoryText =
      RootPrefixOr(PT_NS_PSK, u"psk") + u":" + (mandatory ? mandatory : K(PTK_CONDITIONAL));
  hr = set(PTK_MANDATORY, PTK_QNAME, mandatoryText.c_str());
  hr = set(PTK_UNITTYPE, PTK_STRING, unitType);
  return hr;
}

HRESULT QvPTXMLHandler::AddScoredProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                          const WCHAR* typeNs, const WCHAR* type, const WCHAR* text) {
  // A missing parent or name means there is nothing to write and counts as success, unlike in
  // AddScoredPropertyElement, which reports an error.
  if (!pParent || !name) return S_OK;
  ComPtr<IXMLDOMElement> scored;
  HRESULT hr = AddScoredPropertyElement(pParent, nameNs, name, scored.Put());
  // Without a type the scored property stays empty, and any text given is ignored.
  if (FAILED(hr) || !type) return hr;
  return AddValue(scored.Get(), typeNs, type, text);
}

HRESULT QvPTXMLHandler::AddScoredPropertyRef(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                             const WCHAR* parameterName) {
  if (!pParent || !parameterName) return S_OK;
  ComPtr<IXMLDOMElement> scored;
  HRESULT hr = AddScoredPropertyElement(pParent, nameNs, name, scored.Put());
  if (FAILED(hr)) return hr;
  // The parameter's name is placed in the same namespace as the scored property's name.
  return AddParameterRef(scored.Get(), nameNs, parameterName);
}

// Replaces a feature together with its options, so an earlier choice doesn't remain beside the new
// one. It returns the option if one was asked for, otherwise the feature. A null feature name does
// nothing and still answers S_OK, leaving *ppElement unset.
HRESULT QvPTXMLHandler::SetFeatureOption(IXMLDOMElement* pParent, const WCHAR* featureNs, const WCHAR* feature,
                                         const WCHAR* optionNs, const WCHAR* option, IXMLDOMElement** ppElement) {
  if (!feature) return S_OK;
  ComPtr<IXMLDOMElement> old;
  // Any answer but S_OK, errors included, is taken as nothing to replace. If several features
  // share the name, only the first is removed.
  if (FindFeature(pParent, featureNs, feature, old.Put()) == S_OK) {
    HRESULT hr = RemoveChild(pParent, old.Get());
    if (FAILED(hr)) return hr;
  }
  ComPtr<IXMLDOMElement> element;
  HRESULT hr = AddFeature(pParent, featureNs, feature, element.Put());
  if (FAILED(hr)) return hr;
  // A namespace without an option name is enough to create an option; it is then unnamed.
  if (optionNs || option) {
    ComPtr<IXMLDOMElement> opt;
    hr = AddOption(element.Get(), optionNs, option, opt.Put());
    if (FAILED(hr)) return hr;
    // From here the option is the element returned; only the local reference to the feature is
    // given up.
    element = std::move(opt);
  }
  if (ppElement) *ppElement = element.Detach();
  return S_OK;
}

HRESULT QvPTXMLHandler::SetParameterInit(const WCHAR* nameNs, const WCHAR* name, const WCHAR* typeNs,
                                         const WCHAR* type, const WCHAR* text) {
  if (!name) return S_OK;
  ComPtr<IXMLDOMElement> old;
  // Parameter initializers sit at the root, hence the null parent for the search, the removal and
  // the new element.
  if (FindParameterInit(nullptr, nameNs, name, old.Put()) == S_OK) {
    HRESULT hr = RemoveChild(nullptr, old.Get());
    if (FAILED(hr)) return hr;
  }
  ComPtr<IXMLDOMElement> init;
  HRESULT hr = AddParameterInit(nullptr, nameNs, name, init.Put());
  if (FAILED(hr)) return hr;
  return AddValue(init.Get(), typeNs, type, text);
}

HRESULT QvPTXMLHandler::SetProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                    const WCHAR* typeNs, const WCHAR* type, const WCHAR* text,
                                    IXMLDOMElement** ppElement) {
  if (!name) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> old;
  if (FindProperty(pParent, nameNs, name, old.Put()) == S_OK) {
    HRESULT hr = RemoveChild(pParent, old.Get());
    if (FAILED(hr)) return hr;
  }
  ComPtr<IXMLDOMElement> property;
  HRESULT hr = AddProperty(pParent, nameNs, name, property.Put());
  if (FAILED(hr)) return hr;
  // Without text the property is created empty, which lets a caller take it through ppElement and
  // fill it with nested properties. Unlike in SetFeatureOption, a null name is an error.
  if (text) {
    hr = AddValue(property.Get(), typeNs, type, text);
    if (FAILED(hr)) return hr;
  }
  if (ppElement) *ppElement = property.Detach();
  return S_OK;
}

HRESULT QvPTXMLHandler::RemoveProperties(IXMLDOMElement* pParent) {
  // The children are removed through the DOM directly, not through RemoveChild, so the index has
  // to be dropped here.
  DropRootIndex();
  IXMLDOMElement* parent = ParentOrRoot(pParent);
  if (!parent) return E_INVALIDARG;
  ComPtr<IXMLDOMNode> child;
  HRESULT hr = parent->get_firstChild(child.Put());
  HRESULT result = S_OK;
  while (hr == S_OK && child) {
    ComPtr<IXMLDOMNode> next;
    // The next sibling is fetched before the removal, because a removed node no longer has one.
    hr = child->get_nextSibling(next.Put());
    if (ElementIs(child.Get(), PT_NS_PSF, K(PTK_PROPERTY)) && FAILED(parent->removeChild(child.Get(), nullptr)))
      result = S_FALSE;
    child = std::move(next);
  }
  // One child that can't be removed doesn't stop the others; S_FALSE tells the caller that some
  // may be left.
  return FAILED(hr) ? S_FALSE : result;
}

// Splits a qualified attribute value into namespace and local name: psk:ISOA4 gives ISOA4 and the
// URI bound to psk at that element. A missing attribute gives S_FALSE with both outputs empty. An
// unresolved prefix is reported through the status, although the local part is already filled in,
// so callers must test for S_OK.
HRESULT QvPTXMLHandler::GetNameAttribute(IXMLDOMElement* pElement, std::u16string* pNamespace,
                                         std::u16string* pLocal, const WCHAR* attributeName) {
  if (!pElement || !pNamespace || !pLocal) return E_INVALIDARG;
  pNamespace->clear();
  pLocal->clear();
  const WCHAR* name = attributeName ? attributeName : K(PTK_NAME);
  std::u16string text;
  // The type attribute is read only from the schema-instance namespace, while any other may be
  // unprefixed or in the framework namespace.
  const bool found = std::u16string(name) == K(PTK_TYPE) ? ReadAttribute(pElement, name, PT_NS_XSI, false, &text)
                                                         : ReadAttribute(pElement, name, PT_NS_PSF, true, &text);
  if (!found) return S_FALSE;
  const size_t colon = text.find(u':');
  *pLocal = colon == std::u16string::npos ? text : text.substr(colon + 1);
  return ResolvePrefixedValue(pElement, text, pNamespace);
}

// Finds the first direct child with the given element name and name attribute; deeper levels
// aren't searched. Names are compared after their prefixes are resolved, so the prefix used in the
// document doesn't matter.
HRESULT QvPTXMLHandler::FindNamedElement(IXMLDOMElement* pParent, const WCHAR* elementNs, const WCHAR* elementName,
                                         const WCHAR* nameNs, const WCHAR* name, IXMLDOMElement** ppElement) {
  if (!ppElement) return E_INVALIDARG;
  *ppElement = nullptr;
  IXMLDOMElement* parent = ParentOrRoot(pParent);
  if (!parent || !elementNs || !elementName || !nameNs || !name) return E_INVALIDARG;
  // The index covers children of the root alone, so any other parent is always walked.
  if (parent == m_root.Get()) {
    try {
      // If the index can answer, its miss is final and no walk follows. This is why a change to
      // the document must drop it first.
      if (LookUpRootIndex(elementNs, elementName, nameNs, name, ppElement)) return *ppElement ? S_OK : S_FALSE;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  ComPtr<IXMLDOMNode> child;
  HRESULT hr = parent->get_firstChild(child.Put());
  while (hr == S_OK && child) {
    if (ElementIs(child.Get(), elementNs, elementName)) {
      ComPtr<IXMLDOMElement> element = AsElement(child.Get());
      std::u16string uri, local;
      if (element && GetNameAttribute(element.Get(), &uri, &local) == S_OK && local == name && uri == nameNs) {
        *ppElement = element.Detach();
        // Leaving at the first match agrees with the index, which also keeps the first of several
        // equal names.
        return S_OK;
      }
    }
    ComPtr<IXMLDOMNode> next;
    hr = child->get_nextSibling(next.Put());
    child = std::move(next);
  }
  return S_FALSE;
}

HRESULT QvPTXMLHandler::FindFeature(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                    IXMLDOMElement** ppElement) {
  return FindNamedElement(pParent, PT_NS_PSF, K(PTK_FEATURE), nameNs, name, ppElement);
}

HRESULT QvPTXMLHandler::FindScoredProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                           IXMLDOMElement** ppElement) {
  // A null parent would otherwise make the search run over the root's children.
  if (!pParent) {
    if (ppElement) *ppElement = nullptr;
    return E_INVALIDARG;
  }
  return FindNamedElement(pParent, PT_NS_PSF, K(PTK_SCOREDPROPERTY), nameNs, name, ppElement);
}

HRESULT QvPTXMLHandler::FindParameterInit(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                          IXMLDOMElement** ppElement) {
  return FindNamedElement(pParent, PT_NS_PSF, K(PTK_PARAMETERINIT), nameNs, name, ppElement);
}

HRESULT QvPTXMLHandler::FindParameterDef(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                         IXMLDOMElement** ppElement) {
  return FindNamedElement(pParent, PT_NS_PSF, K(PTK_PARAMETERDEF), nameNs, name, ppElement);
}

HRESULT QvPTXMLHandler::FindProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                     IXMLDOMElement** ppElement) {
  return FindNamedElement(pParent, PT_NS_PSF, K(PTK_PROPERTY), nameNs, name, ppElement);
}

HRESULT QvPTXMLHandler::GetOption(IXMLDOMElement* pParent, IXMLDOMElement** ppOption, LONG index) {
  // Options are reached by position, not by name, since an option may have none.
  return FindChild(pParent, PT_NS_PSF, K(PTK_OPTION), ppOption, index);
}

HRESULT QvPTXMLHandler::GetParameterRef(IXMLDOMElement* pParent, IXMLDOMElement** ppElement) {
  return FindChild(pParent, PT_NS_PSF, K(PTK_PARAMETERREF), ppElement, 0);
}

HRESULT QvPTXMLHandler::GetValueElement(IXMLDOMElement* pParent, IXMLDOMElement** ppElement) {
  // A null parent counts as having no value, so GetValueText can pass on the result of an
  // unsuccessful search.
  if (!pParent) {
    if (ppElement) *ppElement = nullptr;
    return S_FALSE;
  }
  return FindChild(pParent, PT_NS_PSF, K(PTK_VALUE), ppElement, 0);
}

HRESULT QvPTXMLHandler::GetValueText(IXMLDOMElement* pElement, WCHAR* pBuffer, size_t capacity) {
  if (!pBuffer || capacity == 0) return E_INVALIDARG;
  // The buffer is emptied first, so it holds an empty string whenever no value is found.
  pBuffer[0] = 0;
  ComPtr<IXMLDOMElement> value;
  HRESULT hr = GetValueElement(pElement, value.Put());
  if (hr != S_OK) return hr;
  if (!value) return S_FALSE;
  OwnedBstr text;
  hr = value->get_text(text.Put());
  if (FAILED(hr)) return hr;
  // The copy function takes the address of a BSTR, so it gets that of a local variable and the
  // owner's own pointer isn't exposed.
  BSTR b = text.Get();
  CopyBstrToBuffer(&b, pBuffer, capacity);
  return S_OK;
}

// Looks for the child whose scored property of the given name holds the given number. Each child
// element is tried, whatever its kind, and the first match is returned.
HRESULT QvPTXMLHandler::FindOptionByScoredValue(IXMLDOMElement* pFeature, const WCHAR* nameNs, const WCHAR* name,
                                                WORD number, IXMLDOMElement** ppElement) {
  if (!pFeature || !ppElement) return E_INVALIDARG;
  *ppElement = nullptr;
  ComPtr<IXMLDOMNode> child;
  HRESULT hr = pFeature->get_firstChild(child.Put());
  HRESULT last = S_FALSE;
  while (hr == S_OK && child) {
    ComPtr<IXMLDOMElement> element = AsElement(child.Get());
    if (element) {
      ComPtr<IXMLDOMElement> scored;
      last = FindScoredProperty(element.Get(), nameNs, name, scored.Put());
      if (last == S_OK) {
        WCHAR text[32];
        last = GetValueText(scored.Get(), text, 32);
        // The comparison is numeric, so 300, 300.0 and +300 all match the number 300.
        if (last == S_OK && PTTextToDouble(text) == static_cast<double>(number)) {
          *ppElement = element.Detach();
          return S_OK;
        }
      }
    }
    ComPtr<IXMLDOMNode> next;
    hr = child->get_nextSibling(next.Put());
    child = std::move(next);
  }
  return FAILED(last) ? last : S_FALSE;
}

HRESULT QvPTXMLHandler::ReadNumberProperty(IXMLDOMElement* pParameterDef, const WCHAR* property, DWORD* pValue) {
  // The output is set to 0 before anything can fail, so a caller that ignores the status, as
  // ClampParameterValue does for the minimum, works with 0.
  if (!pValue) return E_INVALIDARG;
  *pValue = 0;
  if (!pParameterDef) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> element;
  HRESULT hr = FindProperty(pParameterDef, PT_NS_PSF, property, element.Put());
  if (hr != S_OK) return hr;
  WCHAR text[32];
  hr = GetValueText(element.Get(), text, 32);
  if (hr != S_OK) return hr;
  double v = PTTextToDouble(text);
  // Out-of-range numbers saturate instead of overflowing the conversion.
  if (std::isnan(v)) return S_FALSE;
  // The bound lies just below the largest 64-bit integer, about 9.223e18, so the conversion stays
  // in range even for a text such as inf. The fraction is cut off: 12.9 gives 12.
  if (v >= 9.2e18) v = 9.2e18;
  if (v <= -9.2e18) v = -9.2e18;
  *pValue = static_cast<DWORD>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
  return S_OK;
}

HRESULT QvPTXMLHandler::GetMaxValue(IXMLDOMElement* pParameterDef, DWORD* pValue) {
  return ReadNumberProperty(pParameterDef, K(PTK_MAXVALUE), pValue);
}

HRESULT QvPTXMLHandler::GetMinValue(IXMLDOMElement* pParameterDef, DWORD* pValue) {
  return ReadNumberProperty(pParameterDef, K(PTK_MINVALUE), pValue);
}

// Forces a value into the range stated by the root's parameter definition. With limits 1 and 999,
// 1200 becomes 999, 0 becomes 1 and 50 stays.
HRESULT QvPTXMLHandler::ClampParameterValue(const WCHAR* nameNs, const WCHAR* name, DWORD* pValue) {
  if (!pValue) return S_FALSE;
  ComPtr<IXMLDOMElement> def;
  HRESULT hr = FindParameterDef(nullptr, nameNs, name, def.Put());
  if (hr != S_OK) return hr;
  DWORD minimum = 0, maximum = 0;
  // A missing minimum is accepted: it stays 0, and no unsigned value lies below that.
  GetMinValue(def.Get(), &minimum);
  hr = GetMaxValue(def.Get(), &maximum);
  // Without a readable maximum the value is left as it was; a maximum of 0 taken from a failed
  // read would turn every value into 0.
  if (hr != S_OK) return hr;
  if (*pValue > maximum) {
    *pValue = maximum;
  } else if (*pValue < minimum) {
    *pValue = minimum;
  }
  return S_OK;
}

// Copies one element without its children, rewriting its names with prefixes valid in the target.
// For elements other than Value, just the name attribute is carried over. S_FALSE means the source
// can't be copied and should be skipped.
HRESULT QvPTXMLHandler::CopyNode(QvPTXMLHandler* pTarget, IXMLDOMElement* pSource, IXMLDOMElement* pTargetParent,
                                 IXMLDOMElement** ppCopy) {
  if (!pTarget || !pSource || !ppCopy) return E_INVALIDARG;
  *ppCopy = nullptr;
  DOMNodeType type = NODE_INVALID;
  if (FAILED(pSource->get_nodeType(&type)) || type != NODE_ELEMENT) return S_FALSE;
  OwnedBstr base, uri;
  HRESULT hr = pSource->get_baseName(base.Put());
  if (SUCCEEDED(hr)) hr = pSource->get_namespaceURI(uri.Put());
  if (FAILED(hr)) return hr;
  const std::u16string local = Kept(base.Str()), ns = Kept(uri.Str());
  if (local == K(PTK_VALUE) && ns == PT_NS_PSF) {
    std::u16string typeNs, typeName;
    // A value whose type is missing or unresolved is skipped, because AddValue needs both parts of
    // the type.
    if (GetNameAttribute(pSource, &typeNs, &typeName, K(PTK_TYPE)) != S_OK) return S_FALSE;
    OwnedBstr text;
    hr = pSource->get_text(text.Put());
    if (FAILED(hr)) return hr;
    // The text is copied at once and *ppCopy stays null, which tells CopyTreeAt not to descend
    // into the value.
    return pTarget->AddValue(pTargetParent, typeNs.c_str(), typeName.c_str(), text.Str().c_str());
  }
  std::u16string nameNs, name;
  if (GetNameAttribute(pSource, &nameNs, &name) != S_OK) {
    // A name that can't be resolved is cleared, including a local part already filled in, so the
    // copy is made without a name attribute.
    nameNs.clear();
    name.clear();
  }
  return pTarget->AddNamedElement(pTargetParent, ns.c_str(), local.c_str(), Kept(nameNs).c_str(),
                                  Kept(name).c_str(), PT_NS_PSF, K(PTK_NAME), ppCopy);
}

HRESULT QvPTXMLHandler::CopyTree(QvPTXMLHandler* pTarget, IXMLDOMElement* pSource, IXMLDOMElement* pTargetParent,
                                 IXMLDOMElement** ppCopy) {
  if (ppCopy) *ppCopy = nullptr;
  // The copied root counts as depth 0.
  return CopyTreeAt(pTarget, pSource, pTargetParent, ppCopy, 0);
}

HRESULT QvPTXMLHandler::CopyTreeAt(QvPTXMLHandler* pTarget, IXMLDOMElement* pSource, IXMLDOMElement* pTargetParent,
                                   IXMLDOMElement** ppCopy, int depth) {
  if (!pSource || !pTargetParent || !pTarget) return S_OK;
  // Depths 0 to 255 are copied, so an element on the 257th level makes the whole copy fail.
  if (depth >= kMaxCopyDepth) return E_FAIL;
  ComPtr<IXMLDOMElement> copy;
  HRESULT hr = CopyNode(pTarget, pSource, pTargetParent, copy.Put());
  // S_FALSE skips this element and all below it. The caller's loop stops only on a real failure,
  // so the siblings are still copied.
  if (hr != S_OK) return hr;
  if (copy) {
    ComPtr<IXMLDOMNode> child;
    HRESULT walk = pSource->get_firstChild(child.Put());
    while (walk == S_OK && child) {
      // Text and comments are passed over here; the text of a value has already been copied by
      // CopyNode.
      ComPtr<IXMLDOMElement> element = AsElement(child.Get());
      if (element) {
        hr = CopyTreeAt(pTarget, element.Get(), copy.Get(), nullptr, depth + 1);
        // The error goes up through all levels. Elements already copied aren't taken out again, so
        // after a failure the target may hold part of the tree.
        if (FAILED(hr)) return hr;
      }
      ComPtr<IXMLDOMNode> next;
      walk = child->get_nextSibling(next.Put());
      child = std::move(next);
    }
  }
  if (ppCopy) *ppCopy = copy.Detach();
  return S_OK;
}

HRESULT QvPTXMLHandler::RemoveAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName) {
  if (!pElement || !attributeName) return E_INVALIDARG;
  // The attribute is removed through the DOM directly, so the index is dropped here; the attribute
  // may be an indexed name.
  DropRootIndex();
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  HRESULT hr = pElement->get_attributes(attributes.Put());
  if (FAILED(hr) || !attributes) return FAILED(hr) ? hr : S_FALSE;
  OwnedBstr name(attributeName);
  OwnedBstr none(u"");
  OwnedBstr framework(PT_NS_PSF);
  // ReadAttribute accepts the name unprefixed or in the framework namespace, so both forms are
  // removed; otherwise the second could show through once the first is gone. Both removals run
  // before either result is checked.
  HRESULT plain = attributes->removeQualifiedItem(name.Get(), none.Get(), nullptr);
  HRESULT prefixed = attributes->removeQualifiedItem(name.Get(), framework.Get(), nullptr);
  if (FAILED(plain)) return plain;
  if (FAILED(prefixed)) return prefixed;
  // S_FALSE means that neither form was present.
  return (plain == S_OK || prefixed == S_OK) ? S_OK : S_FALSE;
}
