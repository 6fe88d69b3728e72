// Arbitrary XML through the PrintSchema helper: the lookups a ticket reader makes, the value
// readers, and a copy of every root child into a fresh ticket.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xml/ComText.h"
#include "PTKeywords.h"
#include "QvPTXMLHandler.h"
#include "load_xml.h"
#include "platform/com_ptr.h"

// One document is the source and an empty ticket is the target. The named lookups come first and
// the walk over the root's children last, and results are mostly ignored, since a missing feature
// or a malformed value is an ordinary input here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = CoInitialize(nullptr) == S_OK;
  if (!initialised) return 0;
  // Each byte becomes one UTF-16 unit, without decoding, so the text never holds a unit above
  // 0xFF.
  std::u16string text(data, data + size);
  ComPtr<IXMLDOMDocument2> doc = LoadXml(text);
  ComPtr<IXMLDOMDocument2> ticket = LoadXml(PT_EMPTY_TICKET);
  if (!doc || !ticket) return 0;
  QvPTXMLHandler source, target;
  if (source.AttachDocument2(doc.Get()) != S_OK) return 0;
  if (target.AttachDocument2(ticket.Get()) == S_OK) {
    ComPtr<IXMLDOMElement> feature;
    if (source.FindFeature(nullptr, PT_NS_PSK, u"PageMediaSize", feature.Put()) == S_OK) {
      // Asks for indexes 0 to 3 whatever the feature holds, so one with two options is also asked
      // for two that don't exist.
      for (LONG i = 0; i < 4; ++i) {
        ComPtr<IXMLDOMElement> option;
        source.GetOption(feature.Get(), option.Put(), i);
      }
      ComPtr<IXMLDOMElement> found;
      source.FindOptionByScoredValue(feature.Get(), PT_NS_PSK, u"MediaSizeWidth", 600, found.Put());
    }
    DWORD value = 40000;
    source.ClampParameterValue(PT_NS_PRIVATE, u"JobStapleCount", &value);
    ComPtr<IXMLDOMElement> def;
    if (source.FindParameterDef(nullptr, PT_NS_PSK, u"JobCopiesAllDocuments", def.Put()) == S_OK) {
      DWORD v = 0;
      source.GetMaxValue(def.Get(), &v);
    }
    ComPtr<IXMLDOMNode> child;
    HRESULT hr = source.GetRoot()->get_firstChild(child.Put());
    // get_nextSibling returns S_FALSE and a null node after the last child, which ends the loop.
    while (hr == S_OK && child) {
      ComPtr<IXMLDOMElement> element;
      child->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
      // Comments and text between elements are nodes too; they have no element interface, so they
      // are passed over.
      if (element) {
        std::u16string ns, local;
        source.GetNameAttribute(element.Get(), &ns, &local);
        WCHAR buffer[32];
        source.GetValueText(element.Get(), buffer, 32);
        source.CopyTree(&target, element.Get(), target.GetRoot(), nullptr);
      }
      // The sibling goes into its own pointer because child must stay alive while it is being
      // asked.
      ComPtr<IXMLDOMNode> next;
      hr = child->get_nextSibling(next.Put());
      child = std::move(next);
    }
    target.ReleaseRoot();
    ticket->Release();
  }
  source.ReleaseRoot();
  doc->Release();
  return 0;
}
