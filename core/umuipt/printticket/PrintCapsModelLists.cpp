// The model's lists that the capabilities keep for the life of the object, and the removal of
// the features a printer does not offer.
#include <cstring>

#include "IQvPrintCapabilities.h"
#include "PTKeywords.h"
#include "PTValueMaps.h"
#include "printer_setup.h"

namespace {
// The id indexes the table with no range check, so it must be one of the PTK_ constants. The
// unnamed namespace lets PrintCapsNodes.cpp define its own K without a clash.
const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }
}  // namespace

// Free runs while the object still exists; the smart pointer member is destroyed after this body
// ends.
IQvPrintCapabilities::~IQvPrintCapabilities() {
  if (m_modelLists) m_modelLists->Free();
}

// Created on first use and then reused, so a later call with different printer data still gets the
// lists built from the first. The result is null when nothing has been built yet and pPrinterData
// is null.
CPrinterCommonData* IQvPrintCapabilities::GetModelLists(CApiPrinterData* pPrinterData) {
  if (!m_modelLists && pPrinterData) {
    m_modelLists = std::make_unique<CPrinterCommonData>();
    m_modelLists->Init(pPrinterData);
  }
  return m_modelLists.get();
}

// Needs GetModelLists to have run. The bare 1 returned here and in the other loaders equals
// S_FALSE, which SUCCEEDED accepts, so callers must compare with S_OK.
HRESULT IQvPrintCapabilities::LoadMediaSourceList(CApiPrinterData* pPrinterData) {
  if (m_sources) return S_OK;
  if (!m_modelLists) return 1;
  COMMON_ITEM* list = nullptr;
  int count = 0;
  if (!m_modelLists->GetMediaSourceList(&list, &count)) return 1;
  if (!list) return E_OUTOFMEMORY;
  m_sources = list;
  m_sourceCount = count;
  if (pPrinterData) {
    // Without a setup block the list is still kept and S_OK returned; the install flags are just
    // not updated from the option mask.
    if (const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup())
      m_modelLists->SetMediaSourceInstallFlag(m_sources, m_sourceCount, setup->installedOptionMask);
  }
  return S_OK;
}

HRESULT IQvPrintCapabilities::LoadMediaSizeList(CApiPrinterData*) {
  if (m_sizes) return S_OK;
  if (!m_modelLists) return 1;
  COMMON_ITEM* list = nullptr;
  int count = 0;
  const bool ok = m_modelLists->GetMediaSizeList(&list, &count);
  // Three outcomes are told apart: no list despite success is E_OUTOFMEMORY, no list after failure
  // is 1, and a list that arrives with a failure is stored below but still reported as 1.
  if (!list) return ok ? E_OUTOFMEMORY : 1;
  m_sizes = list;
  m_sizeCount = count;
  return ok ? S_OK : 1;
}

HRESULT IQvPrintCapabilities::LoadMediaTypeList(CApiPrinterData*) {
  // A separate flag is needed because a model with no media types gives a null list and a count of
  // 0, which is accepted. The pointer alone could not tell that from a list not yet loaded.
  if (m_typesLoaded) return S_OK;
  if (!m_modelLists) return 1;
  MD_MEDIA_TYPE* list = nullptr;
  int count = 0;
  const bool ok = m_modelLists->GetMediaTypeList(&list, &count);
  if (!ok) return 1;
  if (!list && count > 0) return E_OUTOFMEMORY;
  m_types = list;
  m_typeCount = count;
  m_typesLoaded = true;
  return S_OK;
}

HRESULT IQvPrintCapabilities::LoadOutputBinList(CApiPrinterData* pPrinterData) {
  if (!m_modelLists) return 1;
  COMMON_ITEM* list = nullptr;
  int count = 0;
  if (!m_modelLists->GetOutputBinList(&list, &count)) return 1;
  m_bins = list;
  m_binCount = count;
  if (pPrinterData && m_bins) {
    if (const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup())
      m_modelLists->GetEntryCodeOutputBins(m_bins, m_binCount, setup->installedOptionMask);
  }
  return S_OK;
}

HRESULT IQvPrintCapabilities::LoadDefaultResolutions(CApiPrinterData* pPrinterData) {
  if (!pPrinterData) return 1;
  const LONG count = pPrinterData->GetModelRecordCount(MDT_DEFAULT_RESOLUTION);
  // Records are fetched by a WORD index, so larger counts are refused before the cast below could
  // wrap.
  if (count <= 0 || count > 0xFFFF) return 1;
  m_resolutions.assign(static_cast<size_t>(count), MD_DEFAULT_RESOLUTION{});
  for (LONG i = 0; i < count; ++i) {
    const MODEL_RECORD_HEADER* r = pPrinterData->GetModelRecord(MDT_DEFAULT_RESOLUTION, static_cast<WORD>(i));
    if (!r) return 1;
    // Copies from the record header onward, so each record must hold at least
    // sizeof(MD_DEFAULT_RESOLUTION) bytes.
    std::memcpy(&m_resolutions[static_cast<size_t>(i)], r, sizeof(MD_DEFAULT_RESOLUTION));
  }
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  if (setup) {
    for (size_t i = 0; i < m_resolutions.size(); ++i) {
      // There is no break, so the last match wins: matches at 1 and 3 leave index 3.
      // ConstrainResolutions stops at the first match instead. With no match both members keep
      // their earlier values.
      if (m_resolutions[i].PDLID == setup->pdlCode) {
        m_currentResolution = i;
        m_currentResolutionCount = m_resolutions[i].NumRes;
      }
    }
  }
  return S_OK;
}

HRESULT IQvPrintCapabilities::LoadModelLists(CApiPrinterData* pPrinterData) {
  // Must come first, since the four list loaders return 1 while m_modelLists is null. The chain
  // after it stops at the first failure and folds every error, E_OUTOFMEMORY included, into 1.
  if (!GetModelLists(pPrinterData)) return 1;
  if (LoadMediaSourceList(pPrinterData) != S_OK || LoadMediaSizeList(pPrinterData) != S_OK ||
      LoadMediaTypeList(pPrinterData) != S_OK || LoadOutputBinList(pPrinterData) != S_OK ||
      LoadDefaultResolutions(pPrinterData) != S_OK)
    return 1;
  return S_OK;
}

DWORD IQvPrintCapabilities::MediaTypeToOptionIndex(DWORD mediaType, BYTE* pPrivate, CApiPrinterData* pPrinterData) {
  return MediaTypeToOptionIndexFor(mediaType, pPrivate, pPrinterData);
}

HRESULT IQvPrintCapabilities::RemoveRootElement(QvPTXMLHandler* pDoc, bool bFeature, const WCHAR* ns,
                                                const WCHAR* name) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> element;
  HRESULT hr = bFeature ? pDoc->FindFeature(nullptr, ns, name, element.Put())
                        : pDoc->FindParameterDef(nullptr, ns, name, element.Put());
  // An element that is not found ends here with the finder's own result, and the document is
  // unchanged.
  if (hr != S_OK) return hr;
  return pDoc->RemoveChild(nullptr, element.Get());
}

HRESULT IQvPrintCapabilities::RemovePosterFeature(QvPTXMLHandler* pDoc) {
  return RemoveRootElement(pDoc, true, PT_NS_PSK, K(PTK_PAGEPOSTER));
}

HRESULT IQvPrintCapabilities::RemoveStapleFeature(QvPTXMLHandler* pDoc) {
  // Stapling is spread over a feature and a parameter definition. The first result is dropped so
  // that the parameter is removed even if the feature is absent; the caller learns the outcome of
  // the second removal.
  RemoveRootElement(pDoc, true, PT_NS_PSK, K(PTK_JOBSTAPLEALLDOCUMENTS));
  return RemoveRootElement(pDoc, false, PT_NS_PRIVATE, K(PTK_JOBSTAPLECOUNT));
}

HRESULT IQvPrintCapabilities::RemovePunchFeature(QvPTXMLHandler* pDoc) {
  return RemoveRootElement(pDoc, true, PT_NS_PSK, K(PTK_JOBHOLEPUNCH));
}

// The feeding edge is nested inside the binding feature, so RemoveRootElement cannot be used. The
// inner feature is detached from its parent and the binding feature itself stays.
HRESULT IQvPrintCapabilities::RemoveFeedingEdgeFeature(QvPTXMLHandler* pDoc) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> binding, inner;
  HRESULT hr = pDoc->FindFeature(nullptr, PT_NS_PSK, K(PTK_JOBBINDALLDOCUMENTS), binding.Put());
  if (hr != S_OK) return hr;
  hr = pDoc->FindFeature(binding.Get(), PT_NS_PRIVATE, K(PTK_JOBBINDALLDOCUMENTSFEEDINGEDGE), inner.Put());
  if (hr != S_OK) return hr;
  return pDoc->RemoveChild(binding.Get(), inner.Get());
}
