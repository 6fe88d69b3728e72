// Node writers and constraint marks shared by the capabilities' feature writers.
#include <cstring>
#include <string>

#include "CPTPCSupport.h"
#include "xml/ComText.h"
#include "IQvPrintCapabilities.h"
#include "PTKeywords.h"
#include "printer_setup.h"

namespace {

const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

// RaiseConstraint compares these constants by size, so their numeric order matters. An empty or
// unknown name counts as no constraint.
WORD LevelOf(const std::u16string& local) {
  if (local == K(PTK_PRINTTICKETSETTINGS)) return PT_CONSTRAINT_TICKET;
  if (local == K(PTK_ADMINSETTINGS)) return PT_CONSTRAINT_ADMIN;
  if (local == K(PTK_DEVICESETTINGS)) return PT_CONSTRAINT_DEVICE;
  return PT_CONSTRAINT_NONE;
}

// Calls f for the direct child elements that are Option in the framework namespace. Text and other
// nodes fail the QueryInterface and are skipped. The feature must not be null, and f gets a
// borrowed pointer that it must AddRef to keep.
template <class F>
void ForEachOption(IXMLDOMElement* feature, F&& f) {
  ComPtr<IXMLDOMNode> child;
  HRESULT hr = feature->get_firstChild(child.Put());
  while (hr == S_OK && child) {
    ComPtr<IXMLDOMElement> element;
    child->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
    if (element) {
      OwnedBstr base, uri;
      // Local name and namespace URI are compared instead of the tag text, because a document may
      // bind any prefix to the namespace.
      if (SUCCEEDED(element->get_baseName(base.Put())) && SUCCEEDED(element->get_namespaceURI(uri.Put())) &&
          base.Str() == K(PTK_OPTION) && uri.Str() == PT_NS_PSF)
        f(element.Get());
    }
    // The sibling is read after f has run, so f may change the option's attributes or content but
    // must not take it out of the tree, or the walk would lose its place.
    ComPtr<IXMLDOMNode> next;
    hr = child->get_nextSibling(next.Put());
    child = std::move(next);
  }
}

// The Value text of the option's scored property read as the marks read it (32 characters,
// decimal, truncated); false when the option has none.
bool ScoredNumber(QvPTXMLHandler* doc, IXMLDOMElement* option, int scoredId, long long* value) {
  ComPtr<IXMLDOMElement> scored;
  if (doc->FindScoredProperty(option, PT_NS_PSK, K(scoredId), scored.Put()) != S_OK) return false;
  WCHAR text[32];
  if (doc->GetValueText(scored.Get(), text, 32) != S_OK) return false;
  const double d = PTTextToDouble(text);
  // Written as a negated range test so that NaN is refused too. Converting a double outside the
  // range of long long is undefined, so the check must precede the cast. A text of 1200.7 yields
  // 1200.
  if (!(d > -9e18 && d < 9e18)) return false;
  *value = static_cast<long long>(d);
  return true;
}

}  // namespace

// The value is a qualified name, so it takes the prefix the document binds to the keywords
// namespace, with psk as the fallback: PickOne becomes psk:PickOne. A null argument or an empty
// keyword writes nothing and still returns S_OK.
HRESULT IQvPrintCapabilities::AddSelectionType(QvPTXMLHandler* pDoc, IXMLDOMElement* pFeature,
                                               const WCHAR* keyword) {
  if (!pDoc || !pFeature || !keyword || !*keyword) return S_OK;
  std::u16string value = pDoc->RootPrefixOr(PT_NS_PSK, u"psk") + u":" + keyword;
  // Caps the text at 31 characters. With the prefix psk and its colon taking 4, at most 27
  // characters of the keyword remain.
  if (value.size() > 31) value.resize(31);
  return pDoc->SetProperty(pFeature, PT_NS_PSF, K(PTK_SELECTIONTYPE), PT_NS_XSD, K(PTK_QNAME), value.c_str(),
                           nullptr);
}

HRESULT IQvPrintCapabilities::AddDisplayName(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData,
                                             IXMLDOMElement* pElement, WORD textId, bool bStrip) {
  if (!pDoc || !pPrinterData) return E_INVALIDARG;
  // Zeroed so that a GetString that writes nothing results in an empty display name instead of
  // stack contents. The last character is forced to zero below, as StripHotKeyMarker and
  // SetProperty read up to a terminator.
  WCHAR text[260] = {};
  pPrinterData->GetString(textId, text, 260, nullptr, 0, 0);
  text[259] = 0;
  if (bStrip) StripHotKeyMarker(text);
  return pDoc->SetProperty(pElement, PT_NS_PSK, K(PTK_DISPLAYNAME), PT_NS_XSD, K(PTK_STRING), text, nullptr);
}

// Edits the text in place. The result is never longer than the input, so it fits the caller's
// buffer. The low byte of the UI language picks which of two marker styles is looked for.
void IQvPrintCapabilities::StripHotKeyMarker(WCHAR* pText) {
  if (!pText) return;
  std::u16string text(pText);
  const BYTE lang = static_cast<BYTE>(CPTPCSupport().GetUserUILanguage(true) & 0xFF);
  switch (lang) {
    case 1:
    case 13:
    case 17:
    case 18:
    case 30:
    case 41:
    case 192:
    case 193: {
      const size_t at = text.find(u"(&");
      if (at == std::u16string::npos) return;
      // In these languages the hot key stands in parentheses after the word, so all four
      // characters go: Staple(&S) becomes Staple.
      text.erase(at, 4);
      break;
    }
    default: {
      // A doubled ampersand stands for a literal one in Windows text, so a string holding it
      // anywhere is left untouched. Otherwise the first ampersand is dropped: &Staple becomes
      // Staple.
      if (text.find(u"&&") != std::u16string::npos) return;
      const size_t at = text.find(u'&');
      if (at == std::u16string::npos) return;
      text.erase(at, 1);
      break;
    }
  }
  // The extra character copies the terminator, which ends the shortened text ahead of the old
  // tail.
  std::memcpy(pText, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
}

HRESULT IQvPrintCapabilities::AddOnOffOptions(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData,
                                              IXMLDOMElement* pFeature) {
  if (!pDoc || !pFeature) return E_INVALIDARG;
  HRESULT hr = S_OK;
  // Off is written before On, each with its own string id. If one option cannot be added, the
  // other is still tried. The result is that of the last step carried out.
  for (const auto& [id, text] : {std::pair{PTK_OFF, WORD{562}}, std::pair{PTK_ON, WORD{561}}}) {
    ComPtr<IXMLDOMElement> option;
    hr = pDoc->AddOption(pFeature, PT_NS_PSK, K(id), option.Put());
    if (FAILED(hr)) continue;
    // Options start with the None mark, which LevelOf reads as no constraint, so a later
    // RaiseConstraint can lift it.
    hr = pDoc->SetQualifiedAttribute(option.Get(), PT_NS_PSF, K(PTK_CONSTRAINED), PT_NS_PSK, K(PTK_NONE));
    if (pPrinterData) hr = AddDisplayName(pDoc, pPrinterData, option.Get(), text, true);
  }
  return hr;
}

HRESULT IQvPrintCapabilities::MarkCollateDeviceSupport(QvPTXMLHandler* pDoc) {
  if (!pDoc) return E_INVALIDARG;
  HRESULT hr = S_OK;
  // Both the job and the document feature are tried, and an absent one is skipped. The returned
  // value belongs to the last keyword tried.
  for (int id : {PTK_JOBCOLLATEALLDOCUMENTS, PTK_DOCUMENTCOLLATE}) {
    ComPtr<IXMLDOMElement> feature;
    hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(id), feature.Put());
    if (hr != S_OK) continue;
    hr = pDoc->SetProperty(feature.Get(), PT_NS_PRIVATE, K(PTK_DEVICESUPPORT), PT_NS_XSD, K(PTK_STRING),
                           K(PTK_TRUE), nullptr);
  }
  return hr;
}

HRESULT IQvPrintCapabilities::AddManualDuplexInstruction(QvPTXMLHandler* pDoc, CApiPrinterData*) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_DOCUMENTDUPLEX), feature.Put());
  // The job-wide feature is a fallback, looked up when the document has no per-document duplex
  // feature.
  if (hr != S_OK) hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_JOBDUPLEXALLDOCUMENTSCONTIGUOUSLY), feature.Put());
  if (hr != S_OK) return hr;
  for (int id : {PTK_ONESIDED, PTK_TWOSIDEDSHORTEDGE, PTK_TWOSIDEDLONGEDGE}) {
    ComPtr<IXMLDOMElement> option;
    // A missing option is passed over without touching hr, so a feature with none of the three
    // still returns S_OK.
    if (pDoc->FindNamedElement(feature.Get(), PT_NS_PSF, K(PTK_OPTION), PT_NS_PSK, K(id), option.Put()) != S_OK)
      continue;
    hr = pDoc->AddScoredProperty(option.Get(), PT_NS_PRIVATE, K(PTK_MANUALDUPLEXINSTRUCTION), PT_NS_XSD,
                                 K(PTK_STRING), K(PTK_PRINT));
  }
  return hr;
}

// Directions 1, 4 and 5 give FaceDown, 2 and 3 give FaceUp, and others give an empty string.
// Capacity counts characters including the terminator: 5 leaves room for Face.
void IQvPrintCapabilities::GetOutputBinFaceText(DWORD direction, WCHAR* pBuffer, size_t capacity) {
  if (!pBuffer || capacity == 0) return;
  pBuffer[0] = 0;
  const WCHAR* text = (direction == 1 || direction == 4 || direction == 5) ? u"FaceDown"
                      : (direction == 2 || direction == 3)                 ? u"FaceUp"
                                                                           : u"";
  size_t i = 0;
  for (; text[i] && i + 1 < capacity; ++i) pBuffer[i] = text[i];
  pBuffer[i] = 0;
}

// The single place where the Constrain methods change a mark. It can raise a constraint but not
// lower one, so several rules may hit the same option in any order and the strongest stays.
HRESULT IQvPrintCapabilities::RaiseConstraint(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, WORD level) {
  if (!pElement) return S_OK;
  if (!pDoc) return E_INVALIDARG;
  std::u16string ns, local;
  // Only the local name counts: a value whose prefix does not resolve still names its level.
  pDoc->GetNameAttribute(pElement, &ns, &local, K(PTK_CONSTRAINED));
  const WORD current = LevelOf(local);
  // An option marked AdminSettings keeps that mark when level 1 is asked for and turns into
  // DeviceSettings for level 3.
  if (current >= level) return S_OK;
  const int value = level == 1 ? PTK_PRINTTICKETSETTINGS
                    : level == 2 ? PTK_ADMINSETTINGS
                    : level == 3 ? PTK_DEVICESETTINGS
                                 : PTK_NONE;
  // The old mark is removed before the new one is set. The result is ignored, so an option with no
  // mark yet takes the same path.
  pDoc->RemoveAttribute(pElement, K(PTK_CONSTRAINED));
  return pDoc->SetQualifiedAttribute(pElement, PT_NS_PSF, K(PTK_CONSTRAINED), PT_NS_PSK, K(value));
}

// Marks every named option except the one given by ns and name, which stays selectable. If either
// is null, nothing is spared. The result is that of the last option marked, or S_OK if none was.
HRESULT IQvPrintCapabilities::ConstrainOptionsExcept(QvPTXMLHandler* pDoc, IXMLDOMElement* pFeature, WORD level,
                                                     const WCHAR* ns, const WCHAR* name) {
  if (!pFeature || !pDoc) return E_INVALIDARG;
  HRESULT hr = S_OK;
  ForEachOption(pFeature, [&](IXMLDOMElement* option) {
    std::u16string optionNs, local;
    // An option without a name is skipped. One whose local name was read is still handled, even if
    // its namespace could not be resolved.
    if (pDoc->GetNameAttribute(option, &optionNs, &local) != S_OK && local.empty()) return;
    // Both parts must match for an option to be spared: with the exception psk:None, an option
    // None in the private namespace is still marked.
    if (!name || local != name || !ns || optionNs != ns) hr = RaiseConstraint(pDoc, option, level);
  });
  return hr;
}

// Works on one feature: the second name is tried when the first is not found, and a null feature2
// means no fallback. If neither exists, the lookup's result is returned and nothing is marked.
HRESULT IQvPrintCapabilities::ConstrainFirstFeature(QvPTXMLHandler* pDoc, WORD level, const WCHAR* ns1,
                                                    const WCHAR* feature1, const WCHAR* ns2, const WCHAR* feature2,
                                                    const WCHAR* exceptNs, const WCHAR* exceptName) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = pDoc->FindFeature(nullptr, ns1, feature1, feature.Put());
  if (hr != S_OK && feature2) hr = pDoc->FindFeature(nullptr, ns2, feature2, feature.Put());
  if (hr != S_OK) return hr;
  return ConstrainOptionsExcept(pDoc, feature.Get(), level, exceptNs, exceptName);
}

// The reverse of ConstrainOptionsExcept: the listed options are marked and the rest left alone.
// Absent options do not stop the loop, and the result is that of the last one in the list.
HRESULT IQvPrintCapabilities::ConstrainNamedOptions(
    QvPTXMLHandler* pDoc, WORD level, const WCHAR* featureNs, const WCHAR* feature,
    std::initializer_list<std::pair<const WCHAR*, const WCHAR*>> options) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> element;
  HRESULT hr = pDoc->FindFeature(nullptr, featureNs, feature, element.Put());
  if (hr != S_OK) return hr;
  for (const auto& [ns, name] : options) {
    ComPtr<IXMLDOMElement> option;
    hr = pDoc->FindNamedElement(element.Get(), PT_NS_PSF, K(PTK_OPTION), ns, name, option.Put());
    if (hr == S_OK) hr = RaiseConstraint(pDoc, option.Get(), level);
  }
  return hr;
}

// For a feature the caller already holds, such as a nested one that a search from the root would
// not address. The names are all looked up in the private namespace.
HRESULT IQvPrintCapabilities::ConstrainNamedOptionsIn(QvPTXMLHandler* pDoc, IXMLDOMElement* pFeature, WORD level,
                                                      std::initializer_list<const WCHAR*> privateOptions) {
  if (!pDoc || !pFeature) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (const WCHAR* name : privateOptions) {
    ComPtr<IXMLDOMElement> option;
    hr = pDoc->FindNamedElement(pFeature, PT_NS_PSF, K(PTK_OPTION), PT_NS_PRIVATE, name, option.Put());
    if (hr == S_OK) hr = RaiseConstraint(pDoc, option.Get(), level);
  }
  return hr;
}

// OneSided is spared, so one-sided printing stays available while the two-sided options are
// marked.
HRESULT IQvPrintCapabilities::ConstrainDuplex(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_DOCUMENTDUPLEX), PT_NS_PSK,
                               K(PTK_JOBDUPLEXALLDOCUMENTSCONTIGUOUSLY), PT_NS_PSK, K(PTK_ONESIDED));
}
HRESULT IQvPrintCapabilities::ConstrainStaple(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_DOCUMENTSTAPLE), PT_NS_PSK,
                               K(PTK_JOBSTAPLEALLDOCUMENTS), PT_NS_PSK, K(PTK_NONE));
}
HRESULT IQvPrintCapabilities::ConstrainPunch(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_DOCUMENTHOLEPUNCH), PT_NS_PSK, K(PTK_JOBHOLEPUNCH),
                               PT_NS_PSK, K(PTK_NONE));
}
// Marks Booklet alone and leaves the other binding options. ConstrainFirstFeature would mark the
// others as well, and ConstrainNamedOptions has no fallback feature, so the lookup is written out
// here.
HRESULT IQvPrintCapabilities::ConstrainBooklet(QvPTXMLHandler* pDoc, WORD level) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_DOCUMENTBINDING), feature.Put());
  if (hr != S_OK) hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_JOBBINDALLDOCUMENTS), feature.Put());
  if (hr != S_OK) return hr;
  ComPtr<IXMLDOMElement> option;
  hr = pDoc->FindNamedElement(feature.Get(), PT_NS_PSF, K(PTK_OPTION), PT_NS_PSK, K(PTK_BOOKLET), option.Put());
  return hr == S_OK ? RaiseConstraint(pDoc, option.Get(), level) : hr;
}
HRESULT IQvPrintCapabilities::ConstrainFeedingEdge(QvPTXMLHandler* pDoc, WORD level) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> binding, inner;
  HRESULT hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_DOCUMENTBINDING), binding.Put());
  if (hr != S_OK) hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_JOBBINDALLDOCUMENTS), binding.Put());
  if (hr != S_OK) return hr;
  // The inner feature carries the job-level name whichever of the two binding features was found
  // around it.
  hr = pDoc->FindFeature(binding.Get(), PT_NS_PRIVATE, K(PTK_JOBBINDALLDOCUMENTSFEEDINGEDGE), inner.Put());
  if (hr != S_OK) return hr;
  return ConstrainOptionsExcept(pDoc, inner.Get(), level, PT_NS_PSK, K(PTK_NONE));
}
HRESULT IQvPrintCapabilities::ConstrainScaling(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_PAGESCALING), nullptr, nullptr, PT_NS_PSK,
                               K(PTK_NONE));
}
// The spared choice is Collated, so it is the uncollated output that gets marked.
HRESULT IQvPrintCapabilities::ConstrainCollate(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_DOCUMENTCOLLATE), PT_NS_PSK,
                               K(PTK_JOBCOLLATEALLDOCUMENTS), PT_NS_PSK, K(PTK_COLLATED));
}
HRESULT IQvPrintCapabilities::ConstrainMirrorImage(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_PAGEMIRRORIMAGE), nullptr, nullptr, PT_NS_PSK,
                               K(PTK_NONE));
}
HRESULT IQvPrintCapabilities::ConstrainNegativeImage(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_PAGENEGATIVEIMAGE), nullptr, nullptr, PT_NS_PSK,
                               K(PTK_NONE));
}
// Front and back covers are separate features. The front result is dropped so that the back is
// handled even when there is no front cover feature; the caller sees the back result.
HRESULT IQvPrintCapabilities::ConstrainCovers(QvPTXMLHandler* pDoc, WORD level) {
  ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_DOCUMENTCOVERFRONT), PT_NS_PSK, K(PTK_JOBPRIMARYCOVERFRONT),
                        PT_NS_PSK, K(PTK_NOCOVER));
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_DOCUMENTCOVERBACK), PT_NS_PSK,
                               K(PTK_JOBPRIMARYCOVERBACK), PT_NS_PSK, K(PTK_NOCOVER));
}
// Here the spared option lives in the private namespace, unlike the psk:None used by most of its
// neighbours.
HRESULT IQvPrintCapabilities::ConstrainPageInsert(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBPAGEINSERT), nullptr, nullptr, PT_NS_PRIVATE,
                               K(PTK_NOPAGEINSERT));
}
// Marks just the two inserts printed on the back or on both sides; other page insert choices stay
// as they are.
HRESULT IQvPrintCapabilities::ConstrainPageInsertPrinting(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainNamedOptions(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBPAGEINSERT),
                               {{PT_NS_PRIVATE, K(PTK_PAGEINSERT_PRINTBACK)}, {PT_NS_PRIVATE, K(PTK_PAGEINSERT_PRINTBOTH)}});
}
HRESULT IQvPrintCapabilities::ConstrainInterleaving(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBTRANSPARENCYINTERLEAVING), nullptr, nullptr,
                               PT_NS_PRIVATE, K(PTK_NOINTERLEAVING));
}
HRESULT IQvPrintCapabilities::ConstrainJobStorage(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBSTORAGE), nullptr, nullptr, PT_NS_PSK,
                               K(PTK_NONE));
}
HRESULT IQvPrintCapabilities::ConstrainJobStorageOption(QvPTXMLHandler* pDoc, WORD level, const WCHAR* ns,
                                                        const WCHAR* name) {
  // Checked before the pair goes into the option list, because ConstrainNamedOptions does not test
  // its entries.
  if (!ns || !name) return E_INVALIDARG;
  return ConstrainNamedOptions(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBSTORAGE), {{ns, name}});
}
HRESULT IQvPrintCapabilities::ConstrainSeparationOffset(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainNamedOptions(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBSEPARATION),
                               {{PT_NS_PRIVATE, K(PTK_SEPARATION_OFFSET)}});
}
HRESULT IQvPrintCapabilities::ConstrainSeparationRotate(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainNamedOptions(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBSEPARATION),
                               {{PT_NS_PRIVATE, K(PTK_SEPARATION_ROTATE)}});
}
HRESULT IQvPrintCapabilities::ConstrainJobNameOptions(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainNamedOptions(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBJOBNAME),
                               {{PT_NS_PRIVATE, K(PTK_APPLICATIONDEFINED)}, {PT_NS_PRIVATE, K(PTK_CUSTOMJOBNAME)}});
}
HRESULT IQvPrintCapabilities::ConstrainReverseOrientations(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainNamedOptions(pDoc, level, PT_NS_PSK, K(PTK_PAGEORIENTATION),
                               {{PT_NS_PSK, K(PTK_REVERSELANDSCAPE)}, {PT_NS_PSK, K(PTK_REVERSEPORTRAIT)}});
}
// Marks the Off option itself and leaves On unmarked, the opposite of the methods that spare Off.
HRESULT IQvPrintCapabilities::ConstrainEdgeSmoothingOff(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainNamedOptions(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBEDGESMOOTHING), {{PT_NS_PSK, K(PTK_OFF)}});
}
HRESULT IQvPrintCapabilities::ConstrainColorCorrection(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBCOLORCORRECTION), nullptr, nullptr, PT_NS_PSK,
                               K(PTK_NONE));
}
HRESULT IQvPrintCapabilities::ConstrainColor(QvPTXMLHandler* pDoc, WORD level) {
  return ConstrainFirstFeature(pDoc, level, PT_NS_PSK, K(PTK_PAGEOUTPUTCOLOR), nullptr, nullptr, PT_NS_PSK,
                               K(PTK_MONOCHROME));
}
HRESULT IQvPrintCapabilities::ConstrainAccounting(QvPTXMLHandler* pDoc, WORD level, const WCHAR* ns,
                                                  const WCHAR* name) {
  // If either part is missing, the whole pair is replaced by psk:Off, so a namespace is never
  // combined with a default name. ConstrainUserLogin follows the same rule.
  if (!ns || !name) {
    ns = PT_NS_PSK;
    name = K(PTK_OFF);
  }
  return ConstrainFirstFeature(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBACCOUNTING), nullptr, nullptr, ns, name);
}
HRESULT IQvPrintCapabilities::ConstrainUserLogin(QvPTXMLHandler* pDoc, WORD level, const WCHAR* ns,
                                                 const WCHAR* name) {
  if (!ns || !name) {
    ns = PT_NS_PSK;
    name = K(PTK_OFF);
  }
  return ConstrainFirstFeature(pDoc, level, PT_NS_PRIVATE, K(PTK_JOBUSERLOGIN), nullptr, nullptr, ns, name);
}
// The level argument is ignored and the mark is made at device level. A true flag marks Off, a
// false one marks On, so one of the two choices stays open.
HRESULT IQvPrintCapabilities::ConstrainColorPageCount(QvPTXMLHandler* pDoc, WORD, bool bFlag) {
  return ConstrainNamedOptions(pDoc, PT_CONSTRAINT_DEVICE, PT_NS_PRIVATE, K(PTK_JOBCOLORPAGECOUNT),
                               {{PT_NS_PSK, K(bFlag ? PTK_OFF : PTK_ON)}});
}

// Options are told apart by their sheet count instead of their names: one with 1 sheet stays, one
// with 4 is marked. Options without a readable count are left alone.
HRESULT IQvPrintCapabilities::ConstrainPosterTiles(QvPTXMLHandler* pDoc, WORD level) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_PAGEPOSTER), feature.Put());
  if (hr != S_OK) return hr;
  ForEachOption(feature.Get(), [&](IXMLDOMElement* option) {
    long long n = 0;
    if (ScoredNumber(pDoc, option, PTK_SHEETSPERPAGE, &n) && static_cast<WORD>(n) > 1)
      hr = RaiseConstraint(pDoc, option, level);
  });
  return hr;
}

HRESULT IQvPrintCapabilities::ConstrainNUp(QvPTXMLHandler* pDoc, WORD level, WORD pagesPerSheet) {
  if (!pDoc) return E_INVALIDARG;
  // S_FALSE survives only if neither feature exists. Unlike ConstrainFirstFeature, the loop
  // handles both features when both are present.
  HRESULT hr = S_FALSE;
  for (int id : {PTK_DOCUMENTNUP, PTK_JOBNUPALLDOCUMENTSCONTIGUOUSLY}) {
    ComPtr<IXMLDOMElement> feature;
    if (pDoc->FindFeature(nullptr, PT_NS_PSK, K(id), feature.Put()) != S_OK) continue;
    hr = S_OK;
    ForEachOption(feature.Get(), [&](IXMLDOMElement* option) {
      long long n = 0;
      // With pagesPerSheet 1, an option for 1 page stays open and those for 2 or 4 are marked. An
      // option without a readable number is left as it is.
      if (ScoredNumber(pDoc, option, PTK_PAGESPERSHEET, &n) && static_cast<WORD>(n) != pagesPerSheet)
        hr = RaiseConstraint(pDoc, option, level);
    });
  }
  return hr;
}

// Picks one resolution record for the printer's page language and marks the options its MaskRes
// does not allow. Without a setup block or any record it returns S_FALSE and marks nothing.
HRESULT IQvPrintCapabilities::ConstrainResolutions(QvPTXMLHandler* pDoc, WORD level, CApiPrinterData* pPrinterData) {
  if (!pDoc || !pPrinterData) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_PAGERESOLUTION), feature.Put());
  if (hr != S_OK) return hr;
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  if (!setup) return S_FALSE;
  const LONG count = pPrinterData->GetModelRecordCount(MDT_DEFAULT_RESOLUTION);
  const MD_DEFAULT_RESOLUTION* chosen = nullptr;
  // The upper bound keeps the index within a WORD. The first readable record serves as the default
  // until one with the matching PDLID is met, which ends the search.
  for (LONG i = 0; i < count && i < 0x10000; ++i) {
    auto* r = reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(
        pPrinterData->GetModelRecord(MDT_DEFAULT_RESOLUTION, static_cast<WORD>(i)));
    if (!r) continue;
    if (!chosen) chosen = r;
    if (r->PDLID == setup->pdlCode) {
      chosen = r;
      break;
    }
  }
  if (!chosen) return S_FALSE;
  const WORD flags = chosen->MaskRes;
  // Bit 18 of the lock flags closes 1200, the fast 1200 mode and 300, whatever MaskRes says. Plain
  // 600 does not look at it and so stays open if its own bit is set.
  const bool forced = (setup->lockFlags >> 18) & 1u;
  ForEachOption(feature.Get(), [&](IXMLDOMElement* option) {
    long long n = 0;
    if (!ScoredNumber(pDoc, option, PTK_RESOLUTIONX, &n)) return;
    const SHORT x = static_cast<SHORT>(n);
    bool raise = false;
    // Bit 0 of MaskRes allows 1200, bit 1 the fast mode, bit 2 plain 600 and bit 3 allows 300.
    // With MaskRes 5 and no lock, 1200 and plain 600 stay open while the fast mode and 300 are
    // marked. Other X values are left alone.
    if (x == 1200) {
      raise = !(flags & 1) || forced;
    } else if (x == 600) {
      std::u16string ns, local;
      pDoc->GetNameAttribute(option, &ns, &local);
      // The fast 1200 option reports an X resolution of 600, so the number cannot separate it from
      // plain 600 and its qualified name has to decide.
      if (ns == PT_NS_PRIVATE && local == K(PTK_RESOLUTION1200FAST)) {
        raise = !(flags & 2) || forced;
      } else {
        raise = !(flags & 4);
      }
    } else if (x == 300) {
      raise = !(flags & 8) || forced;
    }
    if (raise) hr = RaiseConstraint(pDoc, option, level);
  });
  return hr;
}
