// Outside bytes loaded as an XML document (print tickets, capabilities, layout files). The
// first byte picks the source (a stream of bytes, or text handed over as a string) and the
// blank-text setting. A document that loads must write out as markup that loads again to the
// same markup, through the string and through the document's UTF-8 stream alike; selections
// and namespace lookups over it must hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace {

template <class T>
struct Ref {
  T* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  void** out() { return reinterpret_cast<void**>(&p); }
};

IXMLDOMDocument2* NewDocument(bool preserve) {
  IXMLDOMDocument2* doc = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                              reinterpret_cast<void**>(&doc)))) {
    __builtin_trap();
  }
  doc->put_async(VARIANT_FALSE);
  doc->put_preserveWhiteSpace(preserve ? VARIANT_TRUE : VARIANT_FALSE);
  return doc;
}

std::u16string Markup(IXMLDOMNode* node) {
  BSTR b = nullptr;
  if (node->get_xml(&b) != S_OK) __builtin_trap();
  std::u16string s(b, SysStringLen(b));
  SysFreeString(b);
  return s;
}

// Every node the selection finds, and the namespaces in scope at each.
void Walk(IXMLDOMDocument2* doc) {
  Ref<IMXNamespaceManager> manager;
  if (FAILED(CoCreateInstance(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER, IID_IMXNamespaceManager,
                              manager.out()))) {
    __builtin_trap();
  }
  BSTR query = SysAllocString(u"//node() | //@*");
  Ref<IXMLDOMNodeList> list;
  const HRESULT hr = doc->selectNodes(query, &list.p);
  SysFreeString(query);
  if (hr != S_OK) __builtin_trap();
  for (;;) {
    Ref<IXMLDOMNode> node;
    if (list.p->nextNode(&node.p) != S_OK) break;
    if (manager.p->pushNodeContext(node.p, VARIANT_TRUE) != S_OK) __builtin_trap();
    WCHAR prefix[64];
    int cch = 64;
    manager.p->getPrefix(u"urn:qv:fuzz", 0, prefix, &cch);
    BSTR text = nullptr;
    node.p->get_text(&text);
    SysFreeString(text);
    manager.p->popContext();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = CoInitialize(nullptr) == S_OK;
  if (!initialised || size < 1 || size > 65536) return 0;
  const bool asText = data[0] & 1;
  const bool preserve = data[0] & 2;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  Ref<IXMLDOMDocument2> doc;
  doc.p = NewDocument(preserve);
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (asText) {
    const std::u16string text = qv::U16FromUtf8(bytes);
    BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    doc.p->loadXML(b, &ok);
    SysFreeString(b);
  } else {
    Ref<IStream> stream;
    if (CreateStreamOnHGlobal(nullptr, TRUE, &stream.p) != S_OK) __builtin_trap();
    stream.p->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    stream.p->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream.p;
    doc.p->load(source, &ok);
  }
  Ref<IXMLDOMParseError> error;
  doc.p->get_parseError(&error.p);
  LONG code = 0;
  error.p->get_errorCode(&code);
  if ((ok == VARIANT_TRUE) != (code == 0)) __builtin_trap();
  if (ok != VARIANT_TRUE) return 0;

  const std::u16string xml = Markup(doc.p);
  Ref<IXMLDOMDocument2> again;
  again.p = NewDocument(preserve);
  BSTR b = SysAllocStringLen(xml.data(), static_cast<UINT>(xml.size()));
  VARIANT_BOOL reloaded = VARIANT_FALSE;
  again.p->loadXML(b, &reloaded);
  SysFreeString(b);
  if (reloaded != VARIANT_TRUE || Markup(again.p) != xml) __builtin_trap();

  Ref<IStream> stream;
  if (doc.p->QueryInterface(IID_IStream, stream.out()) != S_OK) __builtin_trap();
  Ref<IXMLDOMDocument2> copy;
  copy.p = NewDocument(preserve);
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_UNKNOWN;
  source.punkVal = stream.p;
  if (copy.p->load(source, &reloaded) != S_OK || Markup(copy.p) != xml) __builtin_trap();

  Walk(doc.p);
  return 0;
}
