// The document tree behind the DOM interfaces.
//
// Every node is itself the COM object of its DOM interface. A parent owns its children and an
// element its attributes. A node handed out holds a reference on its document as well, so a
// document lives while any of its nodes is referenced. A subtree taken out of the document
// (removed, replaced or never inserted) is deleted as soon as none of its nodes is referenced.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace qv::platform::xml {

inline constexpr char16_t kXmlNamespace[] = u"http://www.w3.org/XML/1998/namespace";
inline constexpr char16_t kXmlnsNamespace[] = u"http://www.w3.org/2000/xmlns/";

enum class Kind { Document, Element, Attribute, Text, CData, Comment, ProcessingInstruction };

class Document;

// One prefix bound to one namespace; prefix "" is the default namespace, uri "" unbinds it.
struct Binding {
  std::u16string prefix;
  std::u16string uri;
};

// A namespace name as a node carries it: one text shared by every node that a parse gave the
// same namespace (a large document has a few namespaces and very many nodes); assigning a
// text makes a new one. Reads as the text.
class NamespaceName {
 public:
  NamespaceName() = default;
  explicit NamespaceName(std::u16string_view text)
      : text_(text.empty() ? nullptr : std::make_shared<const std::u16string>(text)) {}
  NamespaceName& operator=(std::u16string_view text) { return *this = NamespaceName(text); }

  const std::u16string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::u16string&() const { return str(); }
  operator std::u16string_view() const { return str(); }
  bool empty() const { return str().empty(); }
  friend bool operator==(const NamespaceName& a, const NamespaceName& b) {
    return a.text_ == b.text_ || a.str() == b.str();
  }
  friend bool operator==(const NamespaceName& a, std::u16string_view b) { return a.str() == b; }

 private:
  static const std::u16string& Empty() {
    static const std::u16string empty;
    return empty;
  }
  std::shared_ptr<const std::u16string> text_;
};

class Node {
 public:
  Node(Kind kind, Document* doc) : kind_(kind), doc_(doc) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node();

  // The node's DOM interface.
  virtual IXMLDOMNode* Interface() = 0;
  // Our node behind a DOM interface; null for another implementation.
  static Node* From(IXMLDOMNode* node);

  Kind kind() const { return kind_; }
  Document* doc() const { return doc_; }

  ULONG AddRefNode();
  ULONG ReleaseNode();
  HRESULT QueryNode(REFIID riid, void** ppv);

  // Structure. For an attribute, parent is the element that holds it.
  Node* parent = nullptr;
  std::vector<Node*> children;
  std::vector<Node*> attributes;
  // Where the node last stood in its parent's list: a hint PositionIn checks, so that walking
  // siblings and removing them one by one stay linear in the number of children.
  mutable std::size_t slot = 0;

  // Elements and attributes: prefix, local name and namespace; a processing instruction keeps
  // its target in local. value: the text of attributes, text, CDATA, comments and
  // processing instructions.
  std::u16string prefix;
  std::u16string local;
  NamespaceName uri;
  std::u16string value;

  bool IsDeclaration() const { return kind_ == Kind::Attribute && uri == kXmlnsNamespace; }
  // The prefix a declaration binds ("" for xmlns).
  std::u16string DeclaredPrefix() const { return prefix.empty() ? std::u16string() : local; }
  std::u16string QualifiedName() const;
  DOMNodeType Type() const;

 private:
  virtual bool Supports(REFIID riid) const = 0;

  // kind_ and refs_ side by side: the node is made by the hundred thousand for a large document.
  Kind kind_;
  ULONG refs_ = 0;
  Document* doc_;

  friend bool Referenced(const Node* n);
};

// A new node of the kind, detached, without references.
Node* NewNode(Document* doc, Kind kind);

// The index of node in list (its parent's children or attributes), list.size() when it is not
// there. Its slot answers when still right, or one off after a change before it; otherwise
// the whole list is numbered again.
std::size_t PositionIn(const std::vector<Node*>& list, const Node* node);

// --- Tree changes (each marks the document changed) ---------------------------------------

// S_OK when child may stand under parent (before ref, a child of parent, or at the end when
// ref is null); E_INVALIDARG for a node of another document or a ref that is not a child;
// E_FAIL where the tree does not allow it.
HRESULT CheckInsert(const Node* parent, const Node* child, const Node* ref);
// Moves child (detaching it from where it stands) before ref, or to the end.
void Insert(Node* parent, Node* child, Node* ref);
void Detach(Node* node);
// Deletes the subtree of a detached node when none of its nodes is referenced.
void Collect(Node* node);
// Detaches and collects every child.
void RemoveChildren(Node* node);

// A detached copy; elements keep their attributes, deep copies the children too.
Node* Clone(const Node* node, bool deep);

// --- Attributes ---------------------------------------------------------------------------

Node* FindAttribute(const Node* element, std::u16string_view qualifiedName);
Node* FindAttribute(const Node* element, std::u16string_view uri, std::u16string_view local);
// S_OK when the element may carry attr with the value: a declaration must be valid, and no
// prefix may be bound to two namespaces on one element. ignore is left out of the comparison.
HRESULT CheckAttribute(const Node* element, const Node* attr, std::u16string_view value, const Node* ignore);
// Puts attr on the element in place of the attribute of the same expanded name, which is
// handed back detached (or null). attr is detached first.
Node* PutAttribute(Node* element, Node* attr);
// Appends a detached attribute to an element that carries none of its name (a parser's: the
// attributes of one element are known to differ), without looking for a namesake.
void AppendAttribute(Node* element, Node* attr);
// Sets the value of a node that has one: E_INVALIDARG for text its markup cannot hold,
// E_FAIL for elements, documents, the XML declaration and a declaration that would break the
// element's namespaces.
HRESULT SetValue(Node* node, std::u16string_view value);

// --- Namespaces and text ---------------------------------------------------------------------

// The element a node's namespaces come from: itself, the holder of an attribute, the parent
// of other nodes; null for none.
const Node* ScopeElement(const Node* node);
// The bindings in scope at an element, innermost first, one per prefix ("xml" left out). They
// come from declarations and from the names of the element and its attributes, as they would
// be serialised. Without deep, only the element's own.
std::vector<Binding> InScope(const Node* element, bool deep);
std::optional<std::u16string> LookupNamespace(const Node* element, std::u16string_view prefix);

std::u16string TextOf(const Node* node);

// --- Checks of what callers hand in ------------------------------------------------------------

std::u16string_view Arg(const OLECHAR* text);
bool IsXmlText(std::u16string_view text);
bool IsNCName(std::u16string_view name);
bool IsBlank(std::u16string_view text);
// The text of a VARIANT value: VT_BSTR or a whole number; nullopt for other types.
std::optional<std::u16string> VariantText(const VARIANT& v);

// --- Returning values -------------------------------------------------------------------------

HRESULT ReturnString(std::u16string_view text, BSTR* out);
// S_FALSE and NULL for a null node.
HRESULT ReturnNode(Node* node, IXMLDOMNode** out);
template <class I>
HRESULT ReturnAs(Node* node, REFIID riid, I** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!node) return S_FALSE;
  return node->QueryNode(riid, reinterpret_cast<void**>(out));
}

}  // namespace qv::platform::xml
