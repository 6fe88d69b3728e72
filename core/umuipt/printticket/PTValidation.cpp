// Making a print ticket fit the printer in place: elements of a namespace the capabilities do
// not declare, or of a kind PrintSchema does not allow under their parent, go; then the ticket
// is converted to a DEVMODE and back, the top-level settings of that fresh ticket that the
// caller's ticket lacks are added to it, and those the caller's ticket holds with a value the
// capabilities do not offer take the fresh ticket's (the value the printer settles on). A
// document whose root is not a PrintTicket is refused.
//
// The trip works on a copy of the printer's current DEVMODE: a ticket that is only being
// checked changes no settings of the printer or of the provider.
#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "IQvDM2PT.h"
#include "IQvPT2DM.h"
#include "IQvPTProvider.h"
#include "PTComScope.h"
#include "PTKeywords.h"
#include "xml/ComText.h"

namespace {

// The caps root declares a prefix for the URI.
bool Declared(QvPTXMLHandler* caps, const std::u16string& uri) {
  OwnedBstr prefix;
  return caps->FindPrefixOfBuffer(uri.c_str(), prefix.Put()) == S_OK;
}

ComPtr<IXMLDOMElement> AsElement(IXMLDOMNode* node) {
  ComPtr<IXMLDOMElement> element;
  DOMNodeType type = NODE_INVALID;
  if (node && node->get_nodeType(&type) == S_OK && type == NODE_ELEMENT)
    node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
  return element;
}

// The document's root is a PrintTicket of the framework namespace.
bool IsTicketRoot(IXMLDOMDocument2* document) {
  ComPtr<IXMLDOMElement> root;
  OwnedBstr uri, base;
  return document->get_documentElement(root.Put()) == S_OK && root && root->get_namespaceURI(uri.Put()) == S_OK &&
         root->get_baseName(base.Put()) == S_OK && uri.Str() == PT_NS_PSF && base.Str() == u"PrintTicket";
}

int KindOf(IXMLDOMNode* node) {
  OwnedBstr base;
  if (!node || node->get_baseName(base.Put()) != S_OK) return PT_KIND_PRINTTICKET;
  return QvPTXMLHandler::GetElementKind(base.Str().c_str());
}

// Whether the element must go: a namespace the printer does not know, a kind not allowed
// under its parent, or a name whose prefix resolves to nothing the printer declares.
bool Unfit(QvPTXMLHandler* ticket, QvPTXMLHandler* caps, IXMLDOMElement* element, IXMLDOMNode* parent) {
  OwnedBstr uri, base;
  element->get_namespaceURI(uri.Put());
  element->get_baseName(base.Put());
  if (!Declared(caps, uri.Str())) return true;
  const int kind = QvPTXMLHandler::GetElementKind(base.Str().c_str());
  if (kind == PT_KIND_PRINTTICKET) return false;
  if (QvPTXMLHandler::CheckChildKind(KindOf(parent), kind) != S_OK) return true;
  ComPtr<IXMLDOMAttribute> name;
  OwnedBstr attribute(u"name");
  if (element->getAttributeNode(attribute.Get(), name.Put()) != S_OK || !name) return false;
  std::u16string nameNs, local;
  if (ticket->GetNameAttribute(element, &nameNs, &local) != S_OK) return true;
  return !Declared(caps, nameNs);
}

// Checks the node and, when it stays, its children depth first; counts what it removed.
void ValidateNode(QvPTXMLHandler* ticket, QvPTXMLHandler* caps, IXMLDOMNode* node, int depth, int* removed) {
  // Deeper than any PrintSchema document nests: the rest of the branch is not looked at.
  constexpr int kMaxDepth = 64;
  if (!node || depth > kMaxDepth) return;
  ComPtr<IXMLDOMElement> element = AsElement(node);
  if (!element) return;
  ComPtr<IXMLDOMNode> parent;
  node->get_parentNode(parent.Put());
  if (depth > 0 && Unfit(ticket, caps, element.Get(), parent.Get())) {
    ComPtr<IXMLDOMNode> old;
    if (parent && parent->removeChild(node, old.Put()) == S_OK) ++*removed;
    return;
  }
  // Last child first: a child that goes is then the last of its parent's list, so removing
  // every one of many siblings costs no more than walking them.
  ComPtr<IXMLDOMNode> child;
  node->get_lastChild(child.Put());
  while (child) {
    ComPtr<IXMLDOMNode> previous;
    child->get_previousSibling(previous.Put());
    ValidateNode(ticket, caps, child.Get(), depth + 1, removed);
    child = std::move(previous);
  }
}

// The text as a whole number within low and high: a number outside them saturates, anything
// else that is no number is low. Sets *in when the text already was such a number.
long long WithinRange(const std::u16string& text, long long low, long long high, bool* in) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) ++i;
  long long v = 0;
  bool digits = i < text.size();
  for (; i < text.size() && digits; ++i) {
    digits = text[i] >= u'0' && text[i] <= u'9';
    if (digits) v = std::min(v * 10 + (text[i] - u'0'), 1LL << 40);
  }
  if (negative) v = -v;
  *in = digits && v >= low && v <= high;
  return !digits ? low : std::clamp(v, low, high);
}

// A top-level setting of the ticket that holds a value the capabilities do not offer: a
// ParameterInit whose value is no whole number within its ParameterDef's range (*clamped says
// the number it takes), a Feature with a named Option that the capabilities' Feature does not
// have. Settings the capabilities do not describe are left as they are.
bool Unoffered(QvPTXMLHandler* ticket, QvPTXMLHandler* caps, IXMLDOMElement* element, int kind,
               const std::u16string& nameNs, const std::u16string& name, long long* clamped) {
  if (kind == PT_KIND_PARAMETERINIT) {
    ComPtr<IXMLDOMElement> def;
    DWORD low = 0, high = 0;
    if (caps->FindParameterDef(nullptr, nameNs.c_str(), name.c_str(), def.Put()) != S_OK ||
        caps->GetMaxValue(def.Get(), &high) != S_OK)
      return false;
    caps->GetMinValue(def.Get(), &low);
    WCHAR text[64];
    if (ticket->GetValueText(element, text, 64) != S_OK) return false;
    bool in = false;
    *clamped = WithinRange(text, static_cast<LONG>(low), static_cast<LONG>(high), &in);
    return !in;
  }
  if (kind != PT_KIND_FEATURE) return false;
  ComPtr<IXMLDOMElement> offered;
  if (caps->FindFeature(nullptr, nameNs.c_str(), name.c_str(), offered.Put()) != S_OK) return false;
  ComPtr<IXMLDOMNode> node;
  element->get_firstChild(node.Put());
  while (node) {
    ComPtr<IXMLDOMNode> next;
    node->get_nextSibling(next.Put());
    ComPtr<IXMLDOMElement> option = AsElement(node.Get());
    OwnedBstr base;
    std::u16string optionNs, optionName;
    if (option && option->get_baseName(base.Put()) == S_OK && base.Str() == u"Option" &&
        ticket->GetNameAttribute(option.Get(), &optionNs, &optionName) == S_OK) {
      ComPtr<IXMLDOMElement> known;
      if (caps->FindNamedElement(offered.Get(), PT_NS_PSF, u"Option", optionNs.c_str(), optionName.c_str(),
                                 known.Put()) != S_OK)
        return true;
    }
    node = std::move(next);
  }
  return false;
}

// The ticket's top-level settings with a value the capabilities do not offer take the fresh
// ticket's of the same name; without one, a parameter takes its number within the range and
// a feature goes (the printer's own choice stands). The number changed.
int FitValues(QvPTXMLHandler* ticket, QvPTXMLHandler* caps, QvPTXMLHandler* made) {
  struct Change {
    ComPtr<IXMLDOMElement> old, settled;
    long long clamped;
  };
  std::vector<Change> changes;
  ComPtr<IXMLDOMNode> node;
  ticket->GetRoot()->get_firstChild(node.Put());
  while (node) {
    ComPtr<IXMLDOMNode> next;
    node->get_nextSibling(next.Put());
    ComPtr<IXMLDOMElement> element = AsElement(node.Get());
    const int kind = KindOf(node.Get());
    std::u16string nameNs, name;
    long long clamped = 0;
    if (element && (kind == PT_KIND_PARAMETERINIT || kind == PT_KIND_FEATURE) &&
        ticket->GetNameAttribute(element.Get(), &nameNs, &name) == S_OK &&
        Unoffered(ticket, caps, element.Get(), kind, nameNs, name, &clamped)) {
      ComPtr<IXMLDOMElement> settled;
      made->FindNamedElement(nullptr, PT_NS_PSF, kind == PT_KIND_FEATURE ? u"Feature" : u"ParameterInit", nameNs.c_str(),
                             name.c_str(), settled.Put());
      changes.push_back({std::move(element), std::move(settled), clamped});
    }
    node = std::move(next);
  }
  int count = 0;
  for (Change& c : changes) {
    ComPtr<IXMLDOMElement> copy, value;
    if (c.settled) {
      if (made->CopyTree(ticket, c.settled.Get(), ticket->GetRoot(), copy.Put()) != S_OK) continue;
    } else if (ticket->GetValueElement(c.old.Get(), value.Put()) == S_OK && value) {
      const std::string digits = std::to_string(c.clamped);
      OwnedBstr text(std::u16string(digits.begin(), digits.end()).c_str());
      if (value->put_text(text.Get()) == S_OK) ++count;
      continue;
    }
    ticket->RemoveChild(ticket->GetRoot(), c.old.Get());
    ++count;
  }
  return count;
}

// A fresh ticket made of the DEVMODE the ticket gives; its top-level settings the ticket lacks
// are copied in. The number added, or a failure.
HRESULT Rebuild(CApiPrinterData* printerData, IXMLDOMDocument2* pTicket, QvPTXMLHandler* ticket,
                IXMLDOMDocument2* pCaps, QvPTXMLHandler* caps, int* added) {
  const DEVMODEW* current = printerData->GetDevModeW();
  if (!current) return S_FALSE;
  const ULONG size = static_cast<ULONG>(current->dmSize) + current->dmDriverExtra;
  std::vector<BYTE> scratch;
  try {
    scratch.assign(reinterpret_cast<const BYTE*>(current), reinterpret_cast<const BYTE*>(current) + size);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  auto* dm = reinterpret_cast<DEVMODEW*>(scratch.data());
  {
    IQvPT2DM converter(printerData);
    ULONG cb = size;
    DEVMODEW* out = dm;
    const HRESULT hr = converter.Convert(pTicket, size, dm, &cb, &out);
    if (FAILED(hr)) return hr;
  }
  ComPtr<IXMLDOMDocument2> fresh;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(fresh.Put()));
  if (FAILED(hr)) return hr;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  OwnedBstr empty(PT_EMPTY_TICKET);
  hr = fresh->loadXML(empty.Get(), &loaded);
  if (FAILED(hr) || loaded != VARIANT_TRUE) return FAILED(hr) ? hr : E_FAIL;
  {
    QvPTXMLHandler root;
    if (root.AttachDocument2(fresh.Get()) == S_OK) {
      for (const WCHAR* uri : {PT_NS_XSI, PT_NS_XSD, PT_NS_PSK, PT_NS_PRIVATE}) {
        OwnedBstr prefix;
        if (caps->FindPrefixOfBuffer(uri, prefix.Put()) == S_OK) root.DeclareRootNamespace(uri, prefix.Get());
      }
      root.SetAttribute(root.GetRoot(), u"version", nullptr, u"1");
      root.ReleaseRoot();
      fresh->Release();  // the attach's reference
    }
  }
  {
    IQvDM2PT writer(printerData);
    hr = writer.Convert(size, dm, fresh.Get(), pCaps);
    if (FAILED(hr)) return hr;
  }
  QvPTXMLHandler made;
  hr = made.AttachDocument2(fresh.Get());
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  // What the ticket lacks is settled first, over an index of the ticket's root, and copied
  // after: a copy changes the ticket, for which the index no longer holds. A name the fresh
  // ticket has twice is copied once, as the first copy would be found for the second.
  std::vector<ComPtr<IXMLDOMElement>> missing;
  try {
    ticket->IndexRoot();
    std::set<std::u16string> chosen;
    ComPtr<IXMLDOMNode> node;
    made.GetRoot()->get_firstChild(node.Put());
    while (node) {
      ComPtr<IXMLDOMNode> next;
      node->get_nextSibling(next.Put());
      ComPtr<IXMLDOMElement> element = AsElement(node.Get());
      std::u16string nameNs, name;
      OwnedBstr uri, base;
      if (element && element->get_namespaceURI(uri.Put()) == S_OK && element->get_baseName(base.Put()) == S_OK &&
          made.GetNameAttribute(element.Get(), &nameNs, &name) == S_OK) {
        ComPtr<IXMLDOMElement> found;
        if (ticket->FindNamedElement(nullptr, uri.Str().c_str(), base.Str().c_str(), nameNs.c_str(), name.c_str(),
                                     found.Put()) == S_FALSE &&
            chosen.insert(uri.Str() + u'\n' + base.Str() + u'\n' + nameNs + u'\n' + name).second)
          missing.push_back(std::move(element));
      }
      node = std::move(next);
    }
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  ticket->DropRootIndex();
  for (const ComPtr<IXMLDOMElement>& element : missing) {
    if (FAILED(hr)) break;
    ComPtr<IXMLDOMElement> copy;
    if (made.CopyTree(ticket, element.Get(), ticket->GetRoot(), copy.Put()) == S_OK) ++*added;
  }
  missing.clear();
  if (SUCCEEDED(hr)) *added += FitValues(ticket, caps, &made);
  made.ReleaseRoot();
  fresh->Release();  // the attach's reference
  return hr;
}

}  // namespace

HRESULT ValidateTicketAgainst(CApiPrinterData* pPrinterData, IXMLDOMDocument2* pTicket, IXMLDOMDocument2* pCapabilities) {
  if (!pPrinterData || !pTicket || !pCapabilities) return E_INVALIDARG;
  QvPTXMLHandler ticket;
  // A document without a root, or whose root is not a PrintTicket, is no ticket; it stays as
  // it came.
  if (!IsTicketRoot(pTicket) || ticket.AttachDocument2(pTicket) != S_OK) return E_INVALIDARG;
  struct Detach {
    QvPTXMLHandler* h;
    IXMLDOMDocument2* doc;
    ~Detach() {
      h->ReleaseRoot();
      doc->Release();  // the attach's reference
    }
  } detachTicket{&ticket, pTicket};
  QvPTXMLHandler caps;
  HRESULT hr = caps.AttachDocument2(pCapabilities);
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  Detach detachCaps{&caps, pCapabilities};
  int removed = 0, added = 0;
  ValidateNode(&ticket, &caps, ticket.GetRoot(), 0, &removed);
  Rebuild(pPrinterData, pTicket, &ticket, pCapabilities, &caps, &added);
  return removed + added > 0 ? S_PT_CONFLICT_RESOLVED : S_PT_NO_CONFLICT;
}

STDMETHODIMP IQvPTProvider::ValidatePrintTicket(IXMLDOMDocument2* pBaseTicket) {
  if (!pBaseTicket) return E_INVALIDARG;
  ComScope com;
  // A document that is no ticket is refused before the capabilities are built for it.
  if (!IsTicketRoot(pBaseTicket)) return E_INVALIDARG;
  BindPrinterData();
  if (!EnsureCapabilities()) return E_OUTOFMEMORY;
  if (!m_printer || !m_printerData) return E_INVALIDARG;
  ComPtr<IXMLDOMDocument2> capsDoc;
  HRESULT hr = m_capabilities->BuildPrintCapabilities(m_printer, m_printerData.get(), capsDoc.Put());
  if (hr != S_OK || !capsDoc) return FAILED(hr) ? hr : E_FAIL;
  {
    QvPTXMLHandler caps;
    hr = caps.AttachDocument2(capsDoc.Get());
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    hr = m_capabilities->AddPrinterFeatures(&caps, m_printerData.get(), nullptr);
    caps.ReleaseRoot();
    capsDoc->Release();  // the attach's reference
  }
  if (FAILED(hr)) return hr;
  return ValidateTicketAgainst(m_printerData.get(), pBaseTicket, capsDoc.Get());
}
