// The document: the root of the tree, its load settings, its parse error and its query state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "xml/dom_node.h"

namespace qv::platform::xml {

class Mirror;

struct ParseErrorInfo {
  LONG code = 0;
  std::u16string reason;
  std::u16string url;
  LONG line = 0;
  LONG linepos = 0;
  LONG filepos = 0;
};

class Document final : public DomNode<IXMLDOMDocument2> {
 public:
  Document();
  ~Document() override;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP get_documentElement(IXMLDOMElement** element) override;
  STDMETHODIMP createElement(BSTR tagName, IXMLDOMElement** element) override;
  STDMETHODIMP createTextNode(BSTR data, IXMLDOMText** text) override;
  STDMETHODIMP createAttribute(BSTR name, IXMLDOMAttribute** attribute) override;
  STDMETHODIMP createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) override;
  STDMETHODIMP get_parseError(IXMLDOMParseError** error) override;
  STDMETHODIMP load(VARIANT source, VARIANT_BOOL* isSuccessful) override;
  STDMETHODIMP loadXML(BSTR text, VARIANT_BOOL* isSuccessful) override;
  STDMETHODIMP get_async(VARIANT_BOOL* v) override { return Get(async_, v); }
  STDMETHODIMP put_async(VARIANT_BOOL v) override { return Put(async_, v); }
  STDMETHODIMP get_validateOnParse(VARIANT_BOOL* v) override { return Get(validateOnParse_, v); }
  STDMETHODIMP put_validateOnParse(VARIANT_BOOL v) override { return Put(validateOnParse_, v); }
  STDMETHODIMP get_resolveExternals(VARIANT_BOOL* v) override { return Get(resolveExternals_, v); }
  STDMETHODIMP put_resolveExternals(VARIANT_BOOL v) override { return Put(resolveExternals_, v); }
  STDMETHODIMP get_preserveWhiteSpace(VARIANT_BOOL* v) override { return Get(preserveWhiteSpace_, v); }
  STDMETHODIMP put_preserveWhiteSpace(VARIANT_BOOL v) override { return Put(preserveWhiteSpace_, v); }
  STDMETHODIMP setProperty(BSTR name, VARIANT value) override;
  STDMETHODIMP getProperty(BSTR name, VARIANT* value) override;

  // Every reference to the document or to one of its nodes.
  void Hold() { ++holds_; }
  void Unhold() {
    if (--holds_ == 0) delete this;
  }
  // The roots of subtrees outside the tree, deleted with the document at the latest.
  void AddDetached(Node* root) { detached_.insert(root); }
  void RemoveDetached(Node* root) { detached_.erase(root); }

  // Counts changes, so that the query state knows when to rebuild.
  void Touch() { ++version_; }
  bool preserveWhiteSpace() const { return preserveWhiteSpace_; }
  const std::vector<Binding>& selectionNamespaces() const { return selectionNamespaces_; }
  // The query tree of the document, rebuilt after changes.
  Mirror& DocumentMirror();

 private:
  bool Supports(REFIID riid) const override {
    return riid == IID_IXMLDOMDocument || riid == IID_IXMLDOMDocument2;
  }
  static HRESULT Get(bool flag, VARIANT_BOOL* out) {
    if (!out) return E_INVALIDARG;
    *out = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  static HRESULT Put(bool& flag, VARIANT_BOOL v) {
    flag = v != VARIANT_FALSE;
    return S_OK;
  }
  // Parses the bytes into the (emptied) document and records the outcome.
  HRESULT Finish(const ParseErrorInfo& error, VARIANT_BOOL* isSuccessful);
  HRESULT LoadBytes(std::string&& bytes, bool unicodeText, std::u16string_view url, VARIANT_BOOL* isSuccessful);
  HRESULT Fail(LONG code, std::u16string_view reason, std::u16string_view url, VARIANT_BOOL* isSuccessful);
  HRESULT ReadStream(IUnknown* source, std::string* bytes);

  ULONG holds_ = 0;
  std::unordered_set<Node*> detached_;
  std::uint64_t version_ = 0;
  bool async_ = true;
  bool validateOnParse_ = true;
  bool resolveExternals_ = false;
  bool preserveWhiteSpace_ = false;
  std::u16string selectionNamespacesText_;
  std::vector<Binding> selectionNamespaces_;
  ParseErrorInfo parseError_;
  std::unique_ptr<Mirror> mirror_;
  std::uint64_t mirrorVersion_ = 0;
};

}  // namespace qv::platform::xml
