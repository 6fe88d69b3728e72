// What the DOM tests share: COM initialised per test, owning wrappers for interfaces and BSTRs,
// and xmllint run over every document and element markup a test produced.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace qv::platform::testing {

// Owns one reference.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  ~Ref() { Reset(); }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  template <class U>
  Ref<U> As(REFIID iid) const {
    Ref<U> out;
    if (p_) p_->QueryInterface(iid, out.PutVoid());
    return out;
  }

 private:
  T* p_ = nullptr;
};

// A BSTR argument for the length of a call.
class Bstr {
 public:
  explicit Bstr(std::u16string_view text) : b_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b_); }
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

// The text of a BSTR the callee allocated, freed.
inline std::u16string Take(BSTR b) {
  std::u16string s(b ? b : u"", SysStringLen(b));
  SysFreeString(b);
  return s;
}

inline VARIANT VInt(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

// Borrows the BSTR: the VARIANT must not be cleared.
inline VARIANT VStr(const Bstr& b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = b;
  return v;
}

inline VARIANT VUnknown(IUnknown* p) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = p;
  return v;
}

inline std::string Narrow(std::u16string_view s) { return qv::Utf8FromU16(s); }

inline std::string XmllintPath() {
  for (const char* p : {"/usr/bin/xmllint", "/usr/local/bin/xmllint"}) {
    if (::access(p, X_OK) == 0) return p;
  }
  return {};
}

class XmlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }

  // Every markup of a document or element that the test asked for must satisfy xmllint: it
  // must parse, namespaces included, without a single complaint.
  void TearDown() override {
    CoUninitialize();
    if (produced_.empty() || HasFatalFailure()) return;
    const std::string xmllint = XmllintPath();
    if (xmllint.empty()) {
      std::printf("xmllint is absent: %zu markups not checked\n", produced_.size());
      return;
    }
    char tmpl[] = "/tmp/qv-xml-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string command = xmllint + " --noout --nonet";
    for (std::size_t i = 0; i < produced_.size(); ++i) {
      const std::string path = std::string(tmpl) + "/out" + std::to_string(i) + ".xml";
      std::ofstream(path, std::ios::binary) << produced_[i];
      command += " " + path;
    }
    command += " 2>&1";
    std::string complaints;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) complaints += buf;
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << complaints;
    EXPECT_EQ(complaints, "");
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
  }

  static Ref<IXMLDOMDocument2> NewDocument() {
    Ref<IXMLDOMDocument2> doc;
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               doc.PutVoid()),
              S_OK);
    if (doc) doc->put_async(VARIANT_FALSE);
    return doc;
  }

  // A document loaded from the text; null (with the reason in the failure) when it does not
  // parse.
  static Ref<IXMLDOMDocument2> Parse(std::u16string_view text) {
    Ref<IXMLDOMDocument2> doc = NewDocument();
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(doc->loadXML(Bstr(text), &ok), S_OK) << Narrow(Reason(doc.get()));
    if (ok != VARIANT_TRUE) doc.Reset();
    return doc;
  }

  static std::u16string Reason(IXMLDOMDocument* doc) {
    Ref<IXMLDOMParseError> error;
    doc->get_parseError(error.Put());
    BSTR reason = nullptr;
    error->get_reason(&reason);
    return Take(reason);
  }

  // The node's markup, kept for xmllint when it is a document or an element.
  std::u16string Xml(IXMLDOMNode* node) {
    BSTR xml = nullptr;
    EXPECT_EQ(node->get_xml(&xml), S_OK);
    std::u16string text = Take(xml);
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    // An empty document has no markup to check.
    if ((type == NODE_DOCUMENT || type == NODE_ELEMENT) && !text.empty()) produced_.push_back(Narrow(text));
    return text;
  }

  static Ref<IXMLDOMElement> Root(IXMLDOMDocument* doc) {
    Ref<IXMLDOMElement> root;
    EXPECT_EQ(doc->get_documentElement(root.Put()), S_OK);
    return root;
  }

  static Ref<IXMLDOMNode> Select(IXMLDOMNode* node, std::u16string_view xpath) {
    Ref<IXMLDOMNode> found;
    node->selectSingleNode(Bstr(xpath), found.Put());
    return found;
  }

  static std::u16string Name(IXMLDOMNode* node) {
    BSTR b = nullptr;
    node->get_nodeName(&b);
    return Take(b);
  }

  static std::u16string Text(IXMLDOMNode* node) {
    BSTR b = nullptr;
    node->get_text(&b);
    return Take(b);
  }

  static std::u16string NamespaceOf(IXMLDOMNode* node) {
    BSTR b = nullptr;
    node->get_namespaceURI(&b);
    return Take(b);
  }

  static LONG Length(IXMLDOMNodeList* list) {
    LONG n = -1;
    list->get_length(&n);
    return n;
  }

  static void SetSelectionNamespaces(IXMLDOMDocument2* doc, std::u16string_view declarations) {
    Bstr text(declarations);
    ASSERT_EQ(doc->setProperty(Bstr(u"SelectionNamespaces"), VStr(text)), S_OK);
  }

 private:
  std::vector<std::string> produced_;
};

}  // namespace qv::platform::testing
