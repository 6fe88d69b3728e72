/*
 * Fills a document tree from a stream, a local file or a string, hands out new detached nodes, and
 * keeps the settings and cached state that queries use. Parse results and read failures alike end
 * in Finish, which stores the error and bumps the version. DocumentMirror compares that version
 * with the one it last built for, so a tree change without Touch would leave queries on old data.
 * A document can also be read as a stream of its own serialized text, a form that load accepts.
 */
#include "xml/document.h"

#include <string>

#include "com/object.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "xml/classes.h"
#include "xml/parser.h"
#include "xml/serialize.h"
#include "xml/xpath.h"

namespace qv::platform::xml {

namespace {

// Keeps its own copy of the outcome, so a caller can hold it while a later load replaces
// parseError_. Code 0 means success, or no load yet.
class ParseError final : public com::Object<IXMLDOMParseError, IID_IXMLDOMParseError> {
 public:
  explicit ParseError(const ParseErrorInfo& info) : info_(info) {}

  STDMETHODIMP get_errorCode(LONG* v) override { return Number(info_.code, v); }
  STDMETHODIMP get_url(BSTR* v) override { return ReturnString(info_.url, v); }
  STDMETHODIMP get_reason(BSTR* v) override { return ReturnString(info_.reason, v); }
  STDMETHODIMP get_srcText(BSTR* v) override { return ReturnString(u"", v); }
  STDMETHODIMP get_line(LONG* v) override { return Number(info_.line, v); }
  STDMETHODIMP get_linepos(LONG* v) override { return Number(info_.linepos, v); }
  STDMETHODIMP get_filepos(LONG* v) override { return Number(info_.filepos, v); }

 private:
  ~ParseError() override = default;
  static HRESULT Number(LONG n, LONG* out) {
    if (!out) return E_INVALIDARG;
    *out = n;
    return S_OK;
  }

  ParseErrorInfo info_;
};

// "xmlns:p='uri' xmlns='uri' ..." as the SelectionNamespaces property takes it.
bool ParseSelectionNamespaces(std::u16string_view text, std::vector<Binding>* out) {
  // Bindings are added as they are parsed, so a false return can leave some in the vector. Blank
  // text is valid and gives none.
  out->clear();
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text.substr(i, 1))) ++i;
  };
  skipBlanks();
  // In xmlns:p='u' the colon is at 5, the prefix runs from 6 up to the equals sign at 7, and the
  // quotes are at 8 and 10, giving p bound to u. i then is 11, the length, and the loop ends.
  while (i < text.size()) {
    if (text.substr(i, 5) != u"xmlns") return false;
    i += 5;
    std::u16string prefix;
    if (i < text.size() && text[i] == u':') {
      const std::size_t start = ++i;
      while (i < text.size() && text[i] != u'=' && !IsBlank(text.substr(i, 1))) ++i;
      prefix = text.substr(start, i - start);
      // An NCName has at least one character and no colon, so xmlns:='u' and xmlns:a:b='u' both
      // fail here. The prefix xmlns is reserved.
      if (!IsNCName(prefix) || prefix == u"xmlns") return false;
    }
    skipBlanks();
    // Also refuses xmlnsp='u', where the p stands in place of the equals sign.
    if (i >= text.size() || text[i] != u'=') return false;
    ++i;
    skipBlanks();
    if (i >= text.size() || (text[i] != u'\'' && text[i] != u'"')) return false;
    const char16_t quote = text[i++];
    const std::size_t close = text.find(quote, i);
    if (close == text.npos) return false;
    std::u16string uri(text.substr(i, close - i));
    i = close + 1;
    if (i < text.size() && !IsBlank(text.substr(i, 1))) return false;
    // Only the default namespace may be empty: xmlns='' passes, xmlns:p='' does not.
    if (!prefix.empty() && uri.empty()) return false;
    for (const Binding& b : *out) {
      if (b.prefix == prefix) return false;
    }
    out->push_back({std::move(prefix), std::move(uri)});
    skipBlanks();
  }
  return true;
}

}  // namespace

Document::Document() : DomNode(Kind::Document, this) {}

Document::~Document() {
  // This body runs before the members are destroyed, so the mirror is dropped by hand while the
  // nodes it was built from still exist. Moving the set out keeps the loop's iterators valid even
  // if deleting a node leads to RemoveDetached.
  mirror_.reset();
  const auto detached = std::move(detached_);
  for (Node* n : detached) delete n;
}

STDMETHODIMP Document::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Each request makes a new stream holding the document as it is now, in UTF-8. Later edits don't
  // reach it.
  if (riid == IID_IStream || riid == IID_ISequentialStream) {
    const std::string bytes = Utf8FromU16(Serialize(this, true));
    IStream* stream = nullptr;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (FAILED(hr)) return hr;
    hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    LARGE_INTEGER start{};
    if (SUCCEEDED(hr)) hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
      stream->Release();
      return hr;
    }
    *ppv = stream;
    return S_OK;
  }
  return QueryNode(riid, ppv);
}

STDMETHODIMP Document::get_documentElement(IXMLDOMElement** element) {
  Node* root = nullptr;
  // There is no early exit, so with several element children the last one wins.
  for (Node* c : children) {
    if (c->kind() == Kind::Element) root = c;
  }
  return ReturnAs(root, IID_IXMLDOMElement, element);
}

STDMETHODIMP Document::createElement(BSTR tagName, IXMLDOMElement** element) {
  if (!element) return E_INVALIDARG;
  *element = nullptr;
  const std::u16string_view name = Arg(tagName);
  if (!IsNCName(name)) return E_INVALIDARG;
  Node* e = nullptr;
  const HRESULT hr = ops::NewElement(this, name, {}, &e);
  if (FAILED(hr)) return hr;
  return ReturnAs(e, IID_IXMLDOMElement, element);
}

STDMETHODIMP Document::createTextNode(BSTR data, IXMLDOMText** text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  if (!IsXmlText(Arg(data))) return E_INVALIDARG;
  Node* t = NewNode(this, Kind::Text);
  t->value = Arg(data);
  return ReturnAs(t, IID_IXMLDOMText, text);
}

STDMETHODIMP Document::createAttribute(BSTR name, IXMLDOMAttribute** attribute) {
  if (!attribute) return E_INVALIDARG;
  *attribute = nullptr;
  Node* a = nullptr;
  const HRESULT hr = ops::NewAttribute(this, Arg(name), {}, nullptr, &a);
  if (FAILED(hr)) return hr;
  return ReturnAs(a, IID_IXMLDOMAttribute, attribute);
}

STDMETHODIMP Document::createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) {
  if (!node) return E_INVALIDARG;
  *node = nullptr;
  LONG kind = NODE_INVALID;
  if (type.vt == VT_BSTR) {
    const std::u16string_view t = Arg(type.bstrVal);
    kind = t == u"element" ? NODE_ELEMENT : t == u"attribute" ? NODE_ATTRIBUTE : t == u"text" ? NODE_TEXT : NODE_INVALID;
  } else if (const auto number = VariantText(type)) {
    kind = 0;
    // Reads decimal text: "3" gives 3, a text node. A non-digit makes kind negative and later
    // digits keep it so: "x3" gives -1, then -7. Empty text stays 0. Neither matches a case below.
    for (const char16_t c : *number) kind = c >= u'0' && c <= u'9' && kind < 100 ? kind * 10 + (c - u'0') : -1;
  }
  Node* n = nullptr;
  HRESULT hr = S_OK;
  switch (kind) {
    case NODE_ELEMENT: hr = ops::NewElement(this, Arg(name), Arg(namespaceURI), &n); break;
    case NODE_ATTRIBUTE: hr = ops::NewAttribute(this, Arg(name), Arg(namespaceURI), nullptr, &n); break;
    case NODE_TEXT: n = NewNode(this, Kind::Text); break;
    default: return E_INVALIDARG;
  }
  if (FAILED(hr)) return hr;
  return ReturnNode(n, node);
}

STDMETHODIMP Document::get_parseError(IXMLDOMParseError** error) {
  if (!error) return E_INVALIDARG;
  *error = new ParseError(parseError_);
  return S_OK;
}

// A failed load returns S_FALSE, which passes SUCCEEDED, so callers have to look at isSuccessful
// or compare with S_OK. The failure's own code is kept in parseError_.
HRESULT Document::Finish(const ParseErrorInfo& error, VARIANT_BOOL* isSuccessful) {
  parseError_ = error;
  const bool ok = error.code == 0;
  // Parsing can stop partway, and this leaves an empty document rather than half a tree.
  if (!ok) RemoveChildren(this);
  Touch();
  if (isSuccessful) *isSuccessful = ok ? VARIANT_TRUE : VARIANT_FALSE;
  return ok ? S_OK : S_FALSE;
}

HRESULT Document::Fail(LONG code, std::u16string_view reason, std::u16string_view url, VARIANT_BOOL* isSuccessful) {
  ParseErrorInfo e;
  e.code = code;
  e.reason = reason;
  e.url = url;
  return Finish(e, isSuccessful);
}

HRESULT Document::LoadBytes(std::string&& bytes, bool unicodeText, std::u16string_view url,
                            VARIANT_BOOL* isSuccessful) {
  ParseErrorInfo e = ParseInto(this, std::move(bytes), unicodeText);
  e.url = url;
  return Finish(e, isSuccessful);
}

HRESULT Document::ReadStream(IUnknown* source, std::string* bytes) {
  ISequentialStream* stream = nullptr;
  if (FAILED(source->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream))) &&
      FAILED(source->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&stream)))) {
    return E_NOINTERFACE;
  }
  HRESULT hr = S_OK;
  char chunk[65536];
  for (;;) {
    ULONG got = 0;
    hr = stream->Read(chunk, sizeof chunk, &got);
    if (FAILED(hr)) break;
    // A stream may return S_FALSE at its end. Only a read of zero bytes ends the loop normally.
    hr = S_OK;
    if (got == 0) break;
    // The first test keeps append from reading past chunk if a stream reports more than was asked
    // for. The second, made before the append, caps the total at 2^31 - 1 bytes.
    if (got > sizeof chunk || bytes->size() + got > 0x7FFFFFFFu) {
      hr = E_OUTOFMEMORY;
      break;
    }
    bytes->append(chunk, got);
  }
  stream->Release();
  return hr;
}

STDMETHODIMP Document::load(VARIANT source, VARIANT_BOOL* isSuccessful) {
  if (isSuccessful) *isSuccessful = VARIANT_FALSE;
  if (source.vt == VT_UNKNOWN) {
    if (!source.punkVal) return E_INVALIDARG;
    std::string bytes;
    // The stream is read before the tree is emptied, so a document given as its own source is
    // serialized while it still has content. An object that offers no stream is refused with the
    // old tree intact.
    const HRESULT hr = ReadStream(source.punkVal, &bytes);
    if (hr == E_NOINTERFACE) return E_INVALIDARG;
    RemoveChildren(this);
    if (FAILED(hr)) return Fail(hr, u"The stream could not be read.", u"", isSuccessful);
    return LoadBytes(std::move(bytes), false, u"", isSuccessful);
  }
  if (source.vt != VT_BSTR) return E_INVALIDARG;
  const std::u16string path(Arg(source.bstrVal));
  // From here on the old content is gone, even if the file can't be opened.
  RemoveChildren(this);
  if (path.find(u"://") != path.npos) return Fail(E_ACCESSDENIED, u"Only local files are loaded.", path, isSuccessful);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return Fail(HRESULT_FROM_WIN32(GetLastError()), u"The system cannot locate the object specified.", path,
                isSuccessful);
  }
  std::string bytes;
  char chunk[65536];
  bool readOk = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      readOk = false;
      break;
    }
    if (got == 0) break;
    if (bytes.size() + got > 0x7FFFFFFFu) {
      readOk = false;
      break;
    }
    bytes.append(chunk, got);
  }
  CloseHandle(file);
  if (!readOk) return Fail(E_FAIL, u"The file could not be read.", path, isSuccessful);
  return LoadBytes(std::move(bytes), false, path, isSuccessful);
}

STDMETHODIMP Document::loadXML(BSTR text, VARIANT_BOOL* isSuccessful) {
  RemoveChildren(this);
  return LoadBytes(Utf8FromU16(Arg(text)), true, u"", isSuccessful);
}

STDMETHODIMP Document::setProperty(BSTR name, VARIANT value) {
  const std::u16string_view n = Arg(name);
  if (n == u"SelectionLanguage") {
    return value.vt == VT_BSTR && Arg(value.bstrVal) == u"XPath" ? S_OK : E_INVALIDARG;
  }
  if (n == u"SelectionNamespaces") {
    if (value.vt != VT_BSTR) return E_INVALIDARG;
    std::vector<Binding> parsed;
    // Parsing into a local keeps the former text and bindings together when the new text is
    // refused.
    if (!ParseSelectionNamespaces(Arg(value.bstrVal), &parsed)) return E_FAIL;
    selectionNamespacesText_ = Arg(value.bstrVal);
    selectionNamespaces_ = std::move(parsed);
    return S_OK;
  }
  if (n == u"ProhibitDTD") {
    if (value.vt != VT_BOOL) return E_INVALIDARG;
    // True is the fixed setting, so it is accepted without being stored.
    return value.boolVal != VARIANT_FALSE ? S_OK : E_NOTIMPL;
  }
  return E_INVALIDARG;
}

STDMETHODIMP Document::getProperty(BSTR name, VARIANT* value) {
  if (!value) return E_INVALIDARG;
  VariantInit(value);
  const std::u16string_view n = Arg(name);
  if (n == u"ProhibitDTD") {
    value->vt = VT_BOOL;
    value->boolVal = VARIANT_TRUE;
    return S_OK;
  }
  std::u16string text;
  if (n == u"SelectionLanguage") {
    text = u"XPath";
  } else if (n == u"SelectionNamespaces") {
    text = selectionNamespacesText_;
  } else {
    return E_INVALIDARG;
  }
  value->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!value->bstrVal) return E_OUTOFMEMORY;
  // Set last, so a failed allocation leaves VT_EMPTY and the caller has nothing to free.
  value->vt = VT_BSTR;
  return S_OK;
}

// A call after a change destroys the old mirror, so don't keep the reference across edits. Several
// edits in a row cost one rebuild.
Mirror& Document::DocumentMirror() {
  if (!mirror_ || mirrorVersion_ != version_) {
    mirror_.reset();
    mirror_ = std::make_unique<Mirror>(this);
    mirrorVersion_ = version_;
  }
  return *mirror_;
}

HRESULT CreateDocument(REFIID riid, void** ppv) {
  auto* doc = new Document();
  const HRESULT hr = doc->QueryInterface(riid, ppv);
  // A new document starts with no holds, so after a refused interface no Unhold would come to free
  // it.
  if (FAILED(hr)) delete doc;
  return hr;
}

}  // namespace qv::platform::xml
