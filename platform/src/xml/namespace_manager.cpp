// MXNamespaceManager60: a stack of contexts, each a list of bindings, innermost first.
#include <algorithm>

#include "com/object.h"
#include "platform/errors.h"
#include "xml/classes.h"
#include "xml/node.h"

namespace qv::platform::xml {

namespace {

// Copies text out under the length protocol of the manager's getters. *pcch comes in as the
// buffer's capacity with the terminator and leaves as the text's length without it. For "abc", a
// null buffer gives S_OK and 3, a capacity of 3 gives the insufficient-buffer error and 3, and a
// capacity of 4 copies the text and gives 3.
HRESULT CopyOut(std::u16string_view text, WCHAR* buffer, int* pcch) {
  if (!pcch) return E_INVALIDARG;
  const int length = static_cast<int>(text.size());
  if (!buffer) {
    *pcch = length;
    return S_OK;
  }
  if (*pcch < length + 1) {
    *pcch = length;
    return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[length] = u'\0';
  *pcch = length;
  return S_OK;
}

// The last element of contexts_ is the innermost context. The list is never empty: the constructor
// fills it through reset() and popContext keeps the last one, so back() is valid in the methods
// that use it. Lookups run from back to front, which lets an inner binding hide an outer one of
// the same prefix.
class NamespaceManager final : public com::Object<IMXNamespaceManager, IID_IMXNamespaceManager> {
 public:
  NamespaceManager() { reset(); }

  STDMETHODIMP putAllowOverride(VARIANT_BOOL fOverride) override {
    allowOverride_ = fOverride != VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP getAllowOverride(VARIANT_BOOL* fOverride) override {
    if (!fOverride) return E_INVALIDARG;
    *fOverride = allowOverride_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  // Drops all contexts but a new outermost one that binds xml. The override setting keeps its
  // value.
  STDMETHODIMP reset() override {
    contexts_.assign(1, {{u"xml", kXmlNamespace}});
    return S_OK;
  }
  STDMETHODIMP pushContext() override {
    contexts_.emplace_back();
    return S_OK;
  }
  STDMETHODIMP pushNodeContext(IXMLDOMNode* contextNode, VARIANT_BOOL fDeep) override {
    const Node* n = Node::From(contextNode);
    if (!n) return E_INVALIDARG;
    const Node* e = ScopeElement(n);
    // The bindings are copied, so later changes to the tree do not show here. A node with no
    // element to take them from, such as a document, still pushes an empty context, which keeps
    // each successful push matched by one popContext.
    contexts_.push_back(e ? InScope(e, fDeep != VARIANT_FALSE) : std::vector<Binding>());
    return S_OK;
  }
  STDMETHODIMP popContext() override {
    // The outermost context stays, and with it the xml binding.
    if (contexts_.size() <= 1) return E_FAIL;
    contexts_.pop_back();
    return S_OK;
  }

  STDMETHODIMP declarePrefix(const WCHAR* prefix, const WCHAR* namespaceURI) override {
    const std::u16string_view p = Arg(prefix), u = Arg(namespaceURI);
    // An empty prefix means the default namespace, which may be given an empty URI to unbind it; a
    // named prefix needs a URI.
    if (p == u"xmlns" || (!p.empty() && !IsNCName(p)) || (!p.empty() && u.empty())) return E_INVALIDARG;
    // The comparison works both ways: xml goes only with its own namespace, and that namespace
    // goes with no other prefix.
    if ((p == u"xml") != (u == kXmlNamespace) || u == kXmlnsNamespace) return E_INVALIDARG;
    std::vector<Binding>& top = contexts_.back();
    for (Binding& b : top) {
      if (b.prefix == p) {
        // Only a second declaration in the same context is an override. Hiding a prefix of an
        // outer context is allowed with either setting.
        if (!allowOverride_) return E_FAIL;
        b.uri = u;
        return S_OK;
      }
    }
    // New bindings go to the front, so after declaring a and then b, index 0 of getDeclaredPrefix
    // is b. An overridden binding keeps its place.
    top.insert(top.begin(), {std::u16string(p), std::u16string(u)});
    return S_OK;
  }

  STDMETHODIMP getDeclaredPrefix(LONG nIndex, WCHAR* pwchPrefix, int* pcchPrefix) override {
    const std::vector<Binding>& top = contexts_.back();
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= top.size()) return E_FAIL;
    return CopyOut(top[static_cast<std::size_t>(nIndex)].prefix, pwchPrefix, pcchPrefix);
  }

  STDMETHODIMP getPrefix(const WCHAR* pwszNamespaceURI, LONG nIndex, WCHAR* pwchPrefix, int* pcchPrefix) override {
    if (!pwszNamespaceURI) return E_INVALIDARG;
    const std::u16string_view uri = Arg(pwszNamespaceURI);
    std::vector<std::u16string_view> seen;
    LONG found = 0;
    for (auto c = contexts_.rbegin(); c != contexts_.rend(); ++c) {
      for (const Binding& b : *c) {
        // Prefixes are noted before their URI is compared, so a hidden binding is not reported.
        // With p bound to A outside and to B inside, a search for A skips the outer p and ends in
        // E_FAIL.
        if (std::find(seen.begin(), seen.end(), b.prefix) != seen.end()) continue;
        seen.push_back(b.prefix);
        if (uri.empty() || b.uri != uri) continue;
        // nIndex counts matching prefixes only, from the innermost context outwards; a negative
        // one never matches.
        if (found++ == nIndex) return CopyOut(b.prefix, pwchPrefix, pcchPrefix);
      }
    }
    return E_FAIL;
  }

  // With a context node the answer comes from the tree alone and the stack of contexts is not
  // consulted; without one it comes from the stack.
  STDMETHODIMP getURI(const WCHAR* pwchPrefix, IXMLDOMNode* pContextNode, WCHAR* pwchUri, int* pcchUri) override {
    const std::u16string_view prefix = Arg(pwchPrefix);
    std::optional<std::u16string> uri;
    if (pContextNode) {
      const Node* n = Node::From(pContextNode);
      if (!n) return E_INVALIDARG;
      const Node* e = ScopeElement(n);
      if (e) {
        uri = LookupNamespace(e, prefix);
      } else if (prefix == u"xml") {
        uri = kXmlNamespace;
      }
    } else {
      uri = Lookup(prefix);
    }
    if (!uri || uri->empty()) {
      // Unbound and bound to nothing look the same to the caller: an empty string with S_FALSE. A
      // failure to copy must win over S_FALSE, which is itself a success code.
      const HRESULT hr = CopyOut(u"", pwchUri, pcchUri);
      return FAILED(hr) ? hr : S_FALSE;
    }
    return CopyOut(*uri, pwchUri, pcchUri);
  }

 private:
  ~NamespaceManager() override = default;

  std::optional<std::u16string> Lookup(std::u16string_view prefix) const {
    for (auto c = contexts_.rbegin(); c != contexts_.rend(); ++c) {
      for (const Binding& b : *c) {
        if (b.prefix == prefix) return b.uri;
      }
    }
    return std::nullopt;
  }

  bool allowOverride_ = true;
  std::vector<std::vector<Binding>> contexts_;
};

}  // namespace

HRESULT CreateNamespaceManager(REFIID riid, void** ppv) {
  auto* m = new NamespaceManager();
  // QueryInterface takes the caller's own reference, so the one from creation is released either
  // way; when the interface is not supported, that release destroys the object.
  const HRESULT hr = m->QueryInterface(riid, ppv);
  m->Release();
  return hr;
}

}  // namespace qv::platform::xml
