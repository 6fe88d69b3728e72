// Any document through the XML wrapper's readers: every child element's "name" value read back
// as (namespace, local part), the searches by name and by attribute, qualified names built in
// the document's own scopes, and the copy, which must hold the same markup.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com_ptr.h"
#include "platform/xml.h"
#include "xml/ComText.h"
#include "xml/QvXMLHandler.h"

namespace {

constexpr char16_t kPsf[] = u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
constexpr char16_t kPsk[] = u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";

std::u16string Markup(IXMLDOMNode* node) {
  OwnedBstr xml;
  if (!node || FAILED(node->get_xml(xml.Put()))) return {};
  return xml.Str();
}

void Walk(QvXMLHandler& h, IXMLDOMElement* parent, int depth) {
  if (depth > 8) return;
  ComPtr<IXMLDOMNodeList> list;
  LONG count = 0;
  if (h.GetChildNodes(parent, list.Put(), &count) != S_OK) return;
  for (LONG i = 0; i < count && i < 64; ++i) {
    ComPtr<IXMLDOMElement> element;
    ComPtr<IXMLDOMNode> node;
    if (h.GetChildElementAt(list.Get(), element.Put(), node.Put(), count, i) != S_OK) continue;
    OwnedBstr uri, local;
    h.GetAttributeQName(element.Get(), u"name", uri.Put(), local.Put(), nullptr);
    OwnedBstr qualified;
    if (h.MakeQualifiedName(element.Get(), kPsk, u"Probe", qualified.Put()) == S_OK && !qualified.Get()) {
      __builtin_trap();
    }
    Walk(h, element.Get(), depth + 1);
  }
  ComPtr<IXMLDOMElement> found;
  h.FindChild(parent, kPsf, u"Feature", found.Put(), 1);
  found.Reset();
  h.FindChildWithAttribute(parent, kPsf, u"Option", u"name", kPsk, u"Color", found.Put());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool com = SUCCEEDED(CoInitialize(nullptr));
  if (!com) __builtin_trap();
  ComPtr<IXMLDOMDocument2> doc;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                              reinterpret_cast<void**>(doc.Put())))) {
    __builtin_trap();
  }
  std::u16string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
  OwnedBstr xml(text);
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (doc->loadXML(xml.Get(), &ok) != S_OK || ok != VARIANT_TRUE) return 0;
  QvXMLHandler h;
  if (h.AttachDocument2(doc.Get()) != S_OK) return 0;
  Walk(h, h.GetRoot(), 0);
  // The copy holds the same markup; namespace declarations may come before the other
  // attributes there, so the markup of the copy's copy is compared exactly.
  ComPtr<IXMLDOMDocument2> copy;
  if (h.CopyDocument(copy.Put()) == S_OK) {
    if (Markup(copy.Get()).size() != Markup(doc.Get()).size()) __builtin_trap();
    QvXMLHandler again;
    if (again.AttachDocument2(copy.Get()) != S_OK) __builtin_trap();
    ComPtr<IXMLDOMDocument2> second;
    if (again.CopyDocument(second.Put()) != S_OK || Markup(second.Get()) != Markup(copy.Get())) __builtin_trap();
    again.ReleaseRoot();
    again.GetDocument()->Release();
  }
  h.ReleaseRoot();
  h.GetDocument()->Release();
  return 0;
}
