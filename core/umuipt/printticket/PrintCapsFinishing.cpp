// Output bins and finishing in the capabilities: the bins with their mailbox trays, binding,
// page and transparency insertion, job separation, the staple and punch options added to the
// base document's features, and the pages-per-sheet and face-up properties.
#include <cstring>
#include <memory>

#include "PTValueMaps.h"
#include "PrintCapsWriter.h"
#include "constraint/CDMConstraint.h"

using namespace qv::printcaps;

namespace {

const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

const WCHAR* BinClassText(DWORD binClass) {
  switch (binClass) {
    case 1:
      return u"Finisher";
    case 2:
      return u"MailBox";
    case 3:
      return u"Sorter";
    case 4:
      return u"Stacker";
    default:
      return K(PTK_UNDEFINED);
  }
}

// The first of two root features that exists.
HRESULT FindEither(QvPTXMLHandler* doc, int first, int second, ComPtr<IXMLDOMElement>* feature) {
  HRESULT hr = doc->FindFeature(nullptr, PT_NS_PSK, K(first), feature->Put());
  if (hr != S_OK) hr = doc->FindFeature(nullptr, PT_NS_PSK, K(second), feature->Put());
  return hr;
}

}  // namespace

HRESULT IQvPrintCapabilities::WritePageOutputBin(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), u"PageOutputBin")) return w.End();
  if (m_binCount <= 0 || !m_bins) return w.End();
  w.Head(6103);
  // Mailbox trays 61 and 62 are written as seven options each; one counter per kind, counting
  // on across records, so that a second record of a kind gives a single option.
  DWORD faceUp = 0, faceDown = 0;
  for (int i = 0; i < m_binCount; ++i) {
    if (!m_bins[i].pRecord) continue;
    MD_OUTPUT_BIN bin;
    std::memcpy(&bin, m_bins[i].pRecord, sizeof bin);
    DWORD* counter = bin.ValueID == 61 ? &faceUp : bin.ValueID == 62 ? &faceDown : nullptr;
    do {
      DWORD binClass = 0;
      BYTE isPrivate = 0;
      const DWORD sub = counter ? *counter : 0;
      const DWORD index = OutputBinToOptionIndex(bin.ValueID, &binClass, &isPrivate, counter ? &sub : nullptr);
      if (counter) ++*counter;
      const WCHAR* name = PTKeyword(PTK_OUTPUTBIN_RUN + static_cast<int>(index));
      if (!name || !w.Option(Own(), name, bin.StringID, false,
                             m_bins[i].bFlag ? PT_CONSTRAINT_NONE : PT_CONSTRAINT_DEVICE))
        continue;
      w.Scored(Psk(), K(PTK_BINTYPE), PTK_STRING, BinClassText(binClass));
      w.Scored(Psk(), u"MediaSheetCapacity", PTK_INTEGER, u"1000");
      WCHAR face[16];
      GetOutputBinFaceText(bin.Direction, face, 16);
      if (face[0]) w.Property(Psk(), u"FeedFace", face);
    } while (counter && *counter <= 6);
  }
  return w.End();
}

HRESULT IQvPrintCapabilities::AdjustJobBindAllDocuments(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  ComPtr<IXMLDOMElement> feature, option, edge;
  HRESULT hr = pDoc->FindFeature(nullptr, Psk(), K(PTK_JOBBINDALLDOCUMENTS), feature.Put());
  if (hr != S_OK) return 1;
  if (pDoc->FindNamedElement(feature.Get(), PT_NS_PSF, K(PTK_OPTION), Psk(), u"BindLeft", option.Put()) == S_OK) {
    pDoc->RemoveAttribute(option.Get(), K(PTK_CONSTRAINED));
    hr = pDoc->SetQualifiedAttribute(option.Get(), PT_NS_PSF, K(PTK_CONSTRAINED), PT_NS_PSK, K(PTK_NONE));
    if (hr == S_OK) hr = AddDisplayName(pDoc, pPrinterData, option.Get(), 6201, true);
    if (hr == S_OK) hr = pDoc->AddScoredPropertyRef(option.Get(), Own(), u"ScaleToFit", u"JobScaleToFit");
  }
  if (pDoc->FindFeature(feature.Get(), Own(), K(PTK_JOBBINDALLDOCUMENTSFEEDINGEDGE), edge.Put()) == S_OK) {
    for (LONG i = 0;; ++i) {
      ComPtr<IXMLDOMElement> child;
      if (pDoc->GetOption(edge.Get(), child.Put(), i) != S_OK || !child) break;
      std::u16string ns, local;
      pDoc->GetNameAttribute(child.Get(), &ns, &local);
      if (ns == PT_NS_PSK && local == K(PTK_NONE)) continue;
      hr = pDoc->AddScoredPropertyRef(child.Get(), Own(), u"ScaleToFit", u"JobScaleToFit");
    }
  }
  if (hr != S_OK) return hr;
  return StringParameter(pDoc, Own(), u"JobScaleToFit", K(PTK_TRUE), u"5", u"4", u"characters");
}

HRESULT IQvPrintCapabilities::WriteJobPageInsert(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), K(PTK_JOBPAGEINSERT))) return w.End();
  w.Head(505);
  if (pPrinterData->GetBaseFeatures() && w.Status() == S_OK) {
    w.Option(Own(), K(PTK_NOPAGEINSERT), 562, true);
    for (const auto& [name, text] : {std::pair{u"BlankPageInsert", WORD{505}}, std::pair{u"PrintFront", WORD{518}},
                                     std::pair{K(PTK_PAGEINSERT_PRINTBACK), WORD{517}},
                                     std::pair{K(PTK_PAGEINSERT_PRINTBOTH), WORD{502}}}) {
      if (!w.Option(Own(), name, text, true)) continue;
      w.ScoredRef(Own(), u"SpecificPages", u"JobPageInsertPageDescription");
      w.ScoredRef(Own(), u"PageInsertMedia", u"JobPageInsertMedia");
    }
  }
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  HRESULT p = StringParameter(pDoc, Own(), u"JobPageInsertPageDescription", u"0", u"40", u"1", u"characters");
  if (p == S_OK) p = StringParameter(pDoc, Own(), u"JobPageInsertMedia", u"Plain", u"40", u"1", u"characters");
  return p;
}

HRESULT IQvPrintCapabilities::WriteJobTransparencyInterleaving(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !Has(base, "MediaTypeSupport")) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), K(PTK_JOBTRANSPARENCYINTERLEAVING))) return w.End();
  w.Head(509);
  if (w.Status() == S_OK) {
    w.Option(Own(), K(PTK_NOINTERLEAVING), 562, true);
    for (const auto& [name, text] : {std::pair{u"BlankInterleaving", WORD{509}}, std::pair{u"PrintBacking", WORD{510}}}) {
      if (w.Option(Own(), name, text, true))
        w.ScoredRef(Own(), u"TransparencyInterleavingMedia", u"JobTransparencyInterleavingMedia");
    }
  }
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  return StringParameter(pDoc, Own(), u"JobTransparencyInterleavingMedia", u"Plain", u"40", u"1", u"characters");
}

HRESULT IQvPrintCapabilities::WriteJobSeparation(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  bool offset = false, rotate = false;
  {
    auto resolver = std::make_unique<CDMConstraint>(pPrinterData);
    offset = resolver->HasSeparationOption();
    rotate = resolver->CanUseSeparation();
  }
  if (!offset && !rotate) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), K(PTK_JOBSEPARATION))) return w.End();
  w.Option(Psk(), K(PTK_SEPARATION_OFF), 562, true);
  if (offset) w.Option(Own(), K(PTK_SEPARATION_OFFSET), 6332, true);
  if (rotate) w.Option(Own(), K(PTK_SEPARATION_ROTATE), 6333, true);
  return w.End();
}

HRESULT IQvPrintCapabilities::WriteJobPagesPerSheet(QvPTXMLHandler* pDoc) {
  return RootProperty(pDoc, Own(), u"JobPagesPerSheet", PTK_INTEGER, u"1");
}

HRESULT IQvPrintCapabilities::AddStapleOptions(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  ComPtr<IXMLDOMElement> feature;
  if (FindEither(pDoc, PTK_JOBSTAPLEALLDOCUMENTS, PTK_DOCUMENTSTAPLE, &feature) != S_OK) return S_OK;
  const struct {
    const WCHAR* name;
    bool isPrivate;
    WORD text;
  } rows[] = {
      {u"StapleBottomLeft", false, 442}, {u"StapleBottomRight", false, 443}, {u"StapleDual", true, 6308},
      {u"StapleDualTop", false, 6311},   {u"StapleDualBottom", false, 6308},
  };
  HRESULT hr = S_OK;
  for (const auto& row : rows) {
    ComPtr<IXMLDOMElement> option;
    hr = pDoc->AddOption(feature.Get(), row.isPrivate ? Own() : Psk(), row.name, option.Put());
    if (hr == S_OK)
      hr = pDoc->SetQualifiedAttribute(option.Get(), PT_NS_PSF, K(PTK_CONSTRAINED), PT_NS_PSK, K(PTK_NONE));
    if (hr == S_OK) hr = AddDisplayName(pDoc, pPrinterData, option.Get(), row.text, true);
    if (hr == S_OK) hr = pDoc->AddScoredProperty(option.Get(), Psk(), u"Angle", PT_NS_XSD, K(PTK_INTEGER), u"0");
    if (hr == S_OK)
      hr = pDoc->AddScoredProperty(option.Get(), Psk(), u"SheetCapacity", PT_NS_XSD, K(PTK_INTEGER), u"20");
    if (hr == S_OK) hr = pDoc->AddScoredPropertyRef(option.Get(), Own(), u"Count", K(PTK_JOBSTAPLECOUNT));
    if (hr != S_OK) break;
  }
  return hr;
}

HRESULT IQvPrintCapabilities::AddHolePunchOptions(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !Has(base, "FeedingEdgeSupport")) return S_OK;
  ComPtr<IXMLDOMElement> feature;
  if (FindEither(pDoc, PTK_JOBHOLEPUNCH, PTK_DOCUMENTHOLEPUNCH, &feature) != S_OK) return S_OK;
  HRESULT hr = S_OK;
  const struct {
    const WCHAR* name;
    bool isPrivate;
  } options[] = {{K(PTK_NONE), false}, {u"RightEdge", false}, {u"TopEdge", false}, {u"BottomEdge", false},
                 {K(PTK_ON), true}};
  for (const auto& o : options) {
    ComPtr<IXMLDOMElement> option;
    hr = pDoc->AddOption(feature.Get(), o.isPrivate ? Own() : Psk(), o.name, option.Put());
    if (hr == S_OK)
      hr = pDoc->SetQualifiedAttribute(option.Get(), PT_NS_PSF, K(PTK_CONSTRAINED), PT_NS_PSK, K(PTK_NONE));
    if (hr != S_OK) return hr;
  }
  if (m_binCount <= 0 || !m_bins || !m_modelLists) return S_OK;
  ComPtr<IXMLDOMElement> holes;
  bool created = false;
  if (pDoc->FindFeature(feature.Get(), Own(), u"HoleCount", holes.Put()) != S_OK) {
    hr = pDoc->AddFeature(feature.Get(), Own(), u"HoleCount", holes.Put());
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    created = true;
  }
  MD_FINISHER* finishers = nullptr;
  int finisherCount = 0;
  if (!m_modelLists->GetFinisherList(&finishers, &finisherCount) || !finishers) return S_OK;
  for (int i = 0; i < m_binCount; ++i) {
    if (!m_bins[i].pRecord) continue;
    MD_OUTPUT_BIN bin;
    std::memcpy(&bin, m_bins[i].pRecord, sizeof bin);
    if (bin.Finisher >= finisherCount) continue;
    const WORD punch = finishers[bin.Finisher].Punch;
    auto add = [&](const WCHAR* name) {
      ComPtr<IXMLDOMElement> option;
      if (hr == S_OK) hr = pDoc->AddOption(holes.Get(), Own(), name, option.Put());
    };
    if (created && punch >= 1 && punch <= 3) add(u"TwoHole");
    if (punch == 2) add(u"ThreeHole");
    if (punch == 3 || punch == 4) add(u"FourHole");
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

HRESULT IQvPrintCapabilities::WriteJobDisableFaceupReverse(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  const bool disabled = setup && ((setup->installedOptions >> 9) & 1u);
  return RootProperty(pDoc, Own(), u"JobDisableFaceupReverse", PTK_STRING, disabled ? K(PTK_ON) : K(PTK_OFF));
}
