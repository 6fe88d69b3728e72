// The capabilities of a printer for a given ticket: the ticket is converted onto the printer's
// current DEVMODE, and one rule per ticket feature marks, at PrintTicketSettings, the options
// the converted settings rule out. Marks only accumulate; a level is never lowered.
#include <cstdio>
#include <new>
#include <vector>

#include "CPTPCSupport.h"
#include "IQvDM2PT.h"
#include "IQvPT2DM.h"
#include "IQvPrintCapabilities.h"
#include "PTComScope.h"
#include "PTKeywords.h"
#include "PTValueMaps.h"
#include "constraint/CDMConstraint.h"
#include "devmode/BaseFeatures.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "private_section.h"

namespace {

// Adapts a finished capabilities document to a ticket by marking options that conflict with the
// ticket's settings. The entry method converts the ticket into a private DEVMODE buffer, attaches
// one handler to each document and runs the rules in turn. A rule normally asks two things:
// whether the ticket names its feature at all, and whether the converted DEVMODE really has the
// setting switched on. Only then does it mark options through the Constrain helpers. The media
// size and orientation rules also have the imageable size written again.
constexpr WORD kTicket = PT_CONSTRAINT_TICKET;

bool Has(const BYTE* base, std::string_view key) { return qv::devmode::HasBaseFeature(base, key); }
LONG Value(const BYTE* base, std::string_view key) { return qv::devmode::BaseFeature(base, key); }

// The result points into the DEVMODE buffer itself, so it is valid only as long as that buffer. It
// can be null, and the rules then skip what depends on it.
MAIN_PRIVATE_DATA* Main(DEVMODEW* dm) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm, PRIVATE_DATA_ID_MAIN, 0));
}

// The first of the named features at the root of the document.
bool FindAny(QvPTXMLHandler* doc, std::initializer_list<std::pair<const WCHAR*, const WCHAR*>> names,
             ComPtr<IXMLDOMElement>* pFeature = nullptr) {
  // The order of the names is a priority: the search stops at the first feature present. It
  // matters to callers that take the element, as the feeding edge rule does.
  for (const auto& [ns, name] : names) {
    ComPtr<IXMLDOMElement> feature;
    if (doc->FindFeature(nullptr, ns, name, feature.Put()) == S_OK && feature) {
      if (pFeature) *pFeature = std::move(feature);
      return true;
    }
  }
  return false;
}

// Used together with the HardDiskStandard key by the resolution and job storage rules to recognise
// the models they treat specially.
bool StapleType35(const BYTE* base) {
  const LONG type = Value(base, "QWStapleType");
  return type == 3 || type == 5;
}

}  // namespace

// Without a ticket there is nothing to adapt, so the result is S_OK and the document stays as it
// is. The ticket test comes first, so this holds even if the other arguments are null.
HRESULT IQvPrintCapabilities::GetPrintCapabilitiesForTicket(CApiPrinterData* pPrinterData, IXMLDOMDocument2* pTicket,
                                                            IXMLDOMDocument2* pCapabilities) {
  if (!pTicket) return S_OK;
  if (!pPrinterData || !pCapabilities) return E_INVALIDARG;
  // Declared before the COM-using handlers and converters, so it is destroyed after them when the
  // method returns.
  ComScope com;
  DEVMODEW* current = pPrinterData->GetDevModeW();
  const DWORD currentSize = pPrinterData->GetDevModeSizeW();
  if (!current || currentSize == 0) return E_FAIL;

  std::vector<BYTE> converted;
  try {
    // The buffer is as large as the current DEVMODE and starts zeroed. An allocation failure is
    // turned into an HRESULT here instead of leaving the method as an exception.
    converted.assign(currentSize, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  {
    IQvPT2DM reader(pPrinterData);
    auto* out = reinterpret_cast<DEVMODEW*>(converted.data());
    ULONG cbOut = currentSize;
    // Only real failures stop here; a success code other than S_OK is accepted, unlike in the
    // attach steps below.
    const HRESULT hr = reader.Convert(pTicket, currentSize, current, &cbOut, &out);
    if (FAILED(hr)) return hr;
  }
  auto* dm = reinterpret_cast<DEVMODEW*>(converted.data());

  QvPTXMLHandler T;
  HRESULT hr = T.AttachDocument2(pTicket);
  // A success code other than S_OK also means that the handler cannot be used, so it is turned
  // into E_INVALIDARG and not passed on as success.
  if (hr != S_OK) return FAILED(hr) ? hr : E_INVALIDARG;
  QvPTXMLHandler C;
  hr = C.AttachDocument2(pCapabilities);
  if (hr == S_OK) {
    // The bin, size and type rules read the member lists of sources, sizes and types, so loading
    // comes before the first rule.
    LoadModelLists(pPrinterData);
    IQvDM2PT writer(pPrinterData);
    // The results of the rules are dropped here, except for that of the last one, so a rule that
    // fails does not keep the others from running.
    ApplyTicketInputBin(&C, &T, pPrinterData, dm);
    ApplyTicketMediaSize(&C, &T, pPrinterData, dm, &writer);
    ApplyTicketMediaType(&C, &T, pPrinterData, dm);
    ApplyTicketOrientation(&C, &T, dm, &writer);
    ApplyTicketNUp(&C, &T, dm);
    ApplyTicketStaple(&C, &T, dm);
    ApplyTicketPoster(&C, &T, dm);
    ApplyTicketResolution(&C, &T, pPrinterData, dm);
    ApplyTicketWatermark(&C, &T, dm);
    ApplyTicketBinding(&C, &T, pPrinterData, dm);
    ApplyTicketDuplex(&C, &T, dm);
    ApplyTicketCovers(&C, &T, dm);
    ApplyTicketPageInsert(&C, &T, dm);
    ApplyTicketInterleaving(&C, &T, dm);
    ApplyTicketJobStorage(&C, &T, pPrinterData, dm);
    ApplyTicketFeedingEdge(&C, &T, dm);
    ApplyTicketSeparation(&C, &T, dm);
    // Only the outcome of the output colour rule can make the whole call fail. Moving another rule
    // to the end would change which failure the caller sees.
    const HRESULT last = ApplyTicketOutputColor(&C, &T, pPrinterData, dm);
    // A rule that found nothing to mark is no failure of the document.
    hr = FAILED(last) ? last : S_OK;
    C.ReleaseRoot();
    pCapabilities->Release();
  } else {
    hr = FAILED(hr) ? hr : E_INVALIDARG;
  }
  T.ReleaseRoot();
  pTicket->Release();
  return hr;
}

// Finds the record of the chosen paper source and marks the sizes, custom sizes and media types it
// does not feed, then duplex and stapling if the source lacks them.
HRESULT IQvPrintCapabilities::ApplyTicketInputBin(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData,
                                                  DEVMODEW* pDevMode) {
  if (!pPrinterData || !pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"PageInputBin"}, {PT_NS_PSK, u"DocumentInputBin"}, {PT_NS_PSK, u"JobInputBin"}}))
    return S_OK;
  if (m_sourceCount <= 0 || !m_sources) return S_OK;
  const BYTE* base = pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  WORD value = static_cast<WORD>(pDevMode->dmDefaultSource);
  if (setup && (setup->installedOptions & 0x100u)) {
    // With this option bit set, the bin in the DEVMODE may stand for another one. 0xFFFF means
    // that there is no reassignment, and the original value is kept.
    const WORD mapped = pPrinterData->GetReassignedBin(value);
    if (mapped != 0xFFFF) value = mapped;
  }
  // The first source is the fallback when no record has the wanted id, so an unknown bin is judged
  // by that record.
  const MD_MEDIA_SOURCE* source = reinterpret_cast<const MD_MEDIA_SOURCE*>(m_sources[0].pRecord);
  for (int i = 0; i < m_sourceCount; ++i) {
    const auto* s = reinterpret_cast<const MD_MEDIA_SOURCE*>(m_sources[i].pRecord);
    if (s && s->ValueID == value) {
      source = s;
      break;
    }
  }
  if (!source) return S_OK;
  HRESULT hr = S_OK;
  ComPtr<IXMLDOMElement> sizes;
  if (C->FindFeature(nullptr, PT_NS_PSK, u"PageMediaSize", sizes.Put()) == S_OK && sizes) {
    const WORD lang = CPTPCSupport().GetUserUILanguage(true);
    for (int j = 0; j < m_sizeCount; ++j) {
      const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(m_sizes[j].pRecord);
      // MediaSize is a bit mask over positions in the size list, not over paper ids: with a mask
      // of 0x9, positions 0 and 3 are fed. Positions from 32 on have no bit and count as not fed,
      // and the guard also keeps the shift within range.
      const bool fed = j < 32 && ((source->MediaSize >> j) & 1u);
      // A size escapes the mark only if the source feeds it and its list entry has bFlag set; a
      // fed size without the flag is still marked.
      if (!r || (fed && m_sizes[j].bFlag)) continue;
      BYTE isPrivate = 0;
      // The index is relative to the start of the media size run in the keyword table, and
      // isPrivate tells in which namespace the option was named. Both must agree with the way the
      // options were written, or the search finds nothing.
      const DWORD index = PaperSizeToOptionIndex(r->ValueID, &isPrivate, lang);
      ComPtr<IXMLDOMElement> option;
      if (C->FindNamedElement(sizes.Get(), PT_NS_PSF, PT_KEYWORD_TABLE[PTK_OPTION], isPrivate ? PT_NS_PRIVATE : PT_NS_PSK,
                              PTKeyword(static_cast<int>(PTK_MEDIASIZE_RUN + index)), option.Put()) == S_OK &&
          option)
        hr = RaiseConstraint(C, option.Get(), kTicket);
    }
    // Custom sizes stay open if the model supports them and the source takes custom paper or
    // custom envelopes; otherwise the loop below marks each one it finds.
    const bool customSizes = Has(base, "CustomPaperSupport") && (source->CustomPaper || source->CustomEnvelope);
    if (!customSizes) {
      DWORD count = 0;
      DWORD cb = sizeof count;
      // A value that cannot be read, or that is not exactly four bytes long, counts as no custom
      // sizes.
      if (!pPrinterData->GetPrinterRegData("JwCPSCount", &count, &cb) || cb != sizeof count) count = 0;
      // The upper bound keeps the number to four hex digits, so the name has at most 15 characters
      // and fits the buffer.
      for (DWORD j = 0; j < count && j <= 0xFFFF; ++j) {
        char narrow[24];
        // At least three hex digits are written: entry 10 is CustomPaper00A and entry 4096 is
        // CustomPaper1000.
        std::snprintf(narrow, sizeof narrow, "CustomPaper%.3X", static_cast<unsigned>(j));
        const std::u16string name(narrow, narrow + std::char_traits<char>::length(narrow));
        ComPtr<IXMLDOMElement> option;
        if (C->FindNamedElement(sizes.Get(), PT_NS_PSF, PT_KEYWORD_TABLE[PTK_OPTION], PT_NS_PRIVATE, name.c_str(),
                                option.Put()) == S_OK &&
            option)
          hr = RaiseConstraint(C, option.Get(), kTicket);
      }
    }
  }
  ComPtr<IXMLDOMElement> types;
  if (C->FindFeature(nullptr, PT_NS_PSK, u"PageMediaType", types.Put()) == S_OK && types) {
    for (int j = 0; j < m_typeCount; ++j) {
      // The same kind of mask as for sizes, over positions in the type list. Here a set bit is
      // enough to leave the type unmarked.
      if (j < 32 && ((source->MediaType >> j) & 1u)) continue;
      BYTE isPrivate = 0;
      const DWORD index = MediaTypeToOptionIndex(m_types[j].ValueID, &isPrivate, pPrinterData);
      ComPtr<IXMLDOMElement> option;
      if (C->FindNamedElement(types.Get(), PT_NS_PSF, PT_KEYWORD_TABLE[PTK_OPTION], isPrivate ? PT_NS_PRIVATE : PT_NS_PSK,
                              PTKeyword(static_cast<int>(PTK_MEDIATYPE_RUN + index)), option.Put()) == S_OK &&
          option)
        hr = RaiseConstraint(C, option.Get(), kTicket);
    }
  }
  if (source->Duplex == 0) hr = ConstrainDuplex(C, kTicket);
  if (source->Staple == 0) hr = ConstrainStaple(C, kTicket);
  return hr;
}

// Marks finishing options that do not suit the chosen paper and then has the imageable size
// rewritten. The rewrite also happens without private data or a rules object, because it depends
// on the DEVMODE alone.
HRESULT IQvPrintCapabilities::ApplyTicketMediaSize(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData,
                                                   DEVMODEW* pDevMode, IQvDM2PT* pConverter) {
  if (!pConverter || !pPrinterData || !pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"PageMediaSize"}}) || m_sizeCount <= 0) return S_OK;
  if (MAIN_PRIVATE_DATA* m = Main(pDevMode)) {
    std::unique_ptr<CDMConstraint> rules(new (std::nothrow) CDMConstraint(pPrinterData));
    if (rules) {
      if (!rules->IsDuplexPaper(pDevMode)) ConstrainDuplex(C, kTicket);
      if (!rules->CheckMediaSizeRule(pDevMode)) ConstrainStaple(C, kTicket);
      if (!rules->IsBookletPaper(pDevMode)) ConstrainBooklet(C, kTicket);
      const auto* size = reinterpret_cast<const MD_MEDIA_SIZE*>(pPrinterData->GetModelRecord(MDT_MEDIA_SIZE, m->printSizeIndex));
      // Punching is marked only if the size record exists and denies it. The media type rule is
      // stricter and treats a missing record as a refusal.
      if (size && size->Punch == 0) ConstrainPunch(C, kTicket);
    }
  }
  return pConverter->WritePageImageableSize(C, pDevMode);
}

HRESULT IQvPrintCapabilities::ApplyTicketMediaType(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData,
                                                   DEVMODEW* pDevMode) {
  if (!pPrinterData || !pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"PageMediaType"}}) || m_sizeCount <= 0) return S_OK;
  HRESULT hr = S_OK;
  const BYTE* base = pPrinterData->GetBaseFeatures();
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  if (m && base && Has(base, "MediaTypeSupport")) {
    const auto* type = reinterpret_cast<const MD_MEDIA_TYPE*>(pPrinterData->GetModelRecord(MDT_MEDIA_TYPE, m->mediaTypeIndex));
    // A type without a model record is taken to allow neither duplex nor stapling nor punching.
    if (!type || type->Duplex == 0) hr = ConstrainDuplex(C, kTicket);
    if (!type || type->Staple == 0) hr = ConstrainStaple(C, kTicket);
    if (!type || type->Punch == 0) hr = ConstrainPunch(C, kTicket);
    // Interleaving is left open for dmMediaType 2, and on models with QWPageInsertSupport for any
    // type.
    if (pDevMode->dmMediaType != 2 && !Has(base, "QWPageInsertSupport")) hr = ConstrainInterleaving(C, kTicket);
  }
  // The booklet check works on the DEVMODE through the rules object, so it stands outside the
  // block that needs private data and the MediaTypeSupport key.
  std::unique_ptr<CDMConstraint> rules(new (std::nothrow) CDMConstraint(pPrinterData));
  if (rules && !rules->IsBookletPaper(pDevMode)) hr = ConstrainBooklet(C, kTicket);
  return hr;
}

HRESULT IQvPrintCapabilities::ApplyTicketOrientation(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode,
                                                     IQvDM2PT* pConverter) {
  if (!pConverter || !pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"PageOrientation"}})) return S_OK;
  // Orientation rules out no options; it only changes the imageable size that has to be reported.
  return pConverter->WritePageImageableSize(C, pDevMode);
}

HRESULT IQvPrintCapabilities::ApplyTicketNUp(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"DocumentNUp"}, {PT_NS_PSK, u"JobNUpAllDocumentsContiguously"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  // One page per sheet means no N-up, even if the ticket names the feature. From 2 upwards poster
  // tiles, scaling and collation are marked.
  if (!m || m->pagesPerSheet <= 1) return S_OK;
  ConstrainPosterTiles(C, kTicket);
  ConstrainScaling(C, kTicket);
  return ConstrainCollate(C, kTicket);
}

HRESULT IQvPrintCapabilities::ApplyTicketStaple(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"DocumentStaple"}, {PT_NS_PSK, u"JobStapleAllDocuments"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  // The ticket may name stapling only to switch it off, so the bit in the converted settings
  // decides.
  if (!m || !(m->staple & 0x200u)) return S_OK;
  return ConstrainCollate(C, kTicket);
}

HRESULT IQvPrintCapabilities::ApplyTicketPoster(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"PagePoster"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  // This flag tells whether the poster is really on. If so, it excludes five groups of options;
  // the duplex result is the one returned.
  if (!m || !(m->flags & 0x10000000u)) return S_OK;
  ConstrainCollate(C, kTicket);
  ConstrainNUp(C, kTicket, 1);
  ConstrainScaling(C, kTicket);
  ConstrainBooklet(C, kTicket);
  return ConstrainDuplex(C, kTicket);
}

HRESULT IQvPrintCapabilities::ApplyTicketResolution(QvPTXMLHandler* C, QvPTXMLHandler* T,
                                                    CApiPrinterData* pPrinterData, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!pPrinterData || !FindAny(T, {{PT_NS_PSK, u"PageResolution"}})) return S_OK;
  const BYTE* base = pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  // The rule concerns only models with staple type 3 or 5 and a standard hard disk, the same
  // combination that the job storage rule calls disk.
  if (!base || !setup || !StapleType35(base) || !Has(base, "HardDiskStandard")) return S_OK;
  // Only 300 in dmYResolution can conflict with job storage, and option bit 2 lifts the conflict
  // altogether.
  if (pDevMode->dmYResolution != 300 || (setup->installedOptions & 2u)) return S_OK;
  // With option bit 4 set, storage is marked unless the model has NewXJRT. With it clear, storage
  // is marked unless Vendor is 2 or ExtGroupIDValue is 20. So installedOptions 4 without NewXJRT
  // marks it, while installedOptions 0 with Vendor 2 does not.
  const bool constrain = (setup->installedOptions & 4u) ? !Has(base, "NewXJRT")
                                                          : !(Value(base, "Vendor") == 2 || Value(base, "ExtGroupIDValue") == 20);
  return constrain ? ConstrainJobStorage(C, kTicket) : S_OK;
}

HRESULT IQvPrintCapabilities::ApplyTicketWatermark(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"PageWatermark"}})) return S_OK;
  const BYTE* section = reinterpret_cast<const BYTE*>(qv::privdata::Find(pDevMode, PRIVATE_DATA_ID_WATERMARK, 0));
  if (!section) return S_OK;
  DWORD on = 0;
  // The switch is a DWORD at byte offset 20 of the watermark section. Copying it avoids
  // assumptions about the alignment of the section.
  std::memcpy(&on, section + 20, sizeof on);
  return on ? ConstrainPosterTiles(C, kTicket) : S_OK;
}

HRESULT IQvPrintCapabilities::ApplyTicketBinding(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData,
                                                 DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"DocumentBinding"}, {PT_NS_PSK, u"JobBindAllDocuments"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  if (!m || !(m->bookletFlags & 1u)) return S_OK;
  // Booklet printing always excludes N-up and poster tiles, but collation only on models with
  // SoftBookletSupport.
  if (pPrinterData && Has(pPrinterData->GetBaseFeatures(), "SoftBookletSupport")) ConstrainCollate(C, kTicket);
  ConstrainNUp(C, kTicket, 2);
  return ConstrainPosterTiles(C, kTicket);
}

HRESULT IQvPrintCapabilities::ApplyTicketDuplex(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"DocumentDuplex"}, {PT_NS_PSK, u"JobDuplexAllDocumentsContiguously"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  if (!m) return S_OK;
  // Bit 8 is required, and with it either bit 1 or a dmDuplex of 2 or 3. Flags of 9 count as on;
  // flags of 8 with dmDuplex 1 do not, nor does dmDuplex 2 with flags of 0.
  const bool on = (m->duplexFlags & 8u) && ((m->duplexFlags & 1u) || pDevMode->dmDuplex == 2 || pDevMode->dmDuplex == 3);
  // Both outcomes mark something: duplex rules out poster tiles, and its absence rules out the
  // page insert printing options.
  return on ? ConstrainPosterTiles(C, kTicket) : ConstrainPageInsertPrinting(C, kTicket);
}

HRESULT IQvPrintCapabilities::ApplyTicketCovers(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PSK, u"DocumentCoverFront"},
                   {PT_NS_PSK, u"DocumentCoverBack"},
                   {PT_NS_PSK, u"JobPrimaryCoverFront"},
                   {PT_NS_PSK, u"JobPrimaryCoverBack"}}))
    return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  // Covers and interleaving exclude each other: this is one direction, and ApplyTicketInterleaving
  // marks the covers in the other.
  return m && (m->coverFlags & 1u) ? ConstrainInterleaving(C, kTicket) : S_OK;
}

HRESULT IQvPrintCapabilities::ApplyTicketPageInsert(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PRIVATE, u"JobPageInsert"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  return m && (m->pageInsertFlags & 1u) ? ConstrainInterleaving(C, kTicket) : S_OK;
}

HRESULT IQvPrintCapabilities::ApplyTicketInterleaving(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PRIVATE, u"JobTransparencyInterleaving"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  if (!m || !(m->transparencyFlags & 1u)) return S_OK;
  // The counterpart of the cover and page insert rules, which mark interleaving when one of them
  // is on.
  ConstrainPageInsert(C, kTicket);
  return ConstrainCovers(C, kTicket);
}

HRESULT IQvPrintCapabilities::ApplyTicketJobStorage(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData,
                                                    DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!pPrinterData || !FindAny(T, {{PT_NS_PRIVATE, u"JobStorage"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  if (!m) return S_OK;
  const BYTE* base = pPrinterData->GetBaseFeatures();
  const bool disk = StapleType35(base) && Has(base, "HardDiskStandard");
  // Marks the job name options unless one of several exemptions holds. Either of these two setting
  // bits, 20 in jobStorage or 30 in jobOptions, is the first exemption.
  if ((m->jobStorage & (1u << 20)) || (m->jobOptions & (1u << 30))) return S_OK;
  // The next exemptions come from the model: a disk model without FrontPanelSupport, or a model
  // that has both job log and output management support. Having just one of those two is not
  // enough.
  if (disk && !Has(base, "FrontPanelSupport")) return S_OK;
  if (Has(base, "SupportJobLog") && Has(base, "SupportOutputManagement")) return S_OK;
  return ConstrainJobNameOptions(C, kTicket);
}

HRESULT IQvPrintCapabilities::ApplyTicketFeedingEdge(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> binding, edge;
  // The edge is a child of the binding feature, so the element found here is needed for the next
  // search. JobBindAllDocuments has priority: if a ticket holds both features, only that one is
  // searched.
  if (!FindAny(T, {{PT_NS_PSK, u"JobBindAllDocuments"}, {PT_NS_PSK, u"DocumentBinding"}}, &binding)) return S_OK;
  if (T->FindFeature(binding.Get(), PT_NS_PRIVATE, u"JobBindAllDocumentsFeedingEdge", edge.Put()) != S_OK || !edge)
    return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  // Naming the edge in the ticket is not enough; the converted settings must carry this bit before
  // anything is marked.
  if (!m || !(m->finishingEdge & 0x200u)) return S_OK;
  ConstrainReverseOrientations(C, kTicket);
  ConstrainSeparationOffset(C, kTicket);
  ConstrainSeparationRotate(C, kTicket);
  return ConstrainPosterTiles(C, kTicket);
}

HRESULT IQvPrintCapabilities::ApplyTicketSeparation(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!FindAny(T, {{PT_NS_PRIVATE, u"JobSeparation"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  // The mask 0x440 joins two separation bits, and either one is enough. ApplyTicketFeedingEdge
  // marks the separation options in the opposite case.
  if (!m || !(m->flags & 0x440u)) return S_OK;
  ConstrainFeedingEdge(C, kTicket);
  HRESULT hr = ConstrainStaple(C, kTicket);
  // With flags 0x400 the feeding edge and stapling are marked; with 0x40 punching is marked as
  // well.
  if (m->flags & 0x40u) hr = ConstrainPunch(C, kTicket);
  return hr;
}

HRESULT IQvPrintCapabilities::ApplyTicketOutputColor(QvPTXMLHandler* C, QvPTXMLHandler* T,
                                                     CApiPrinterData* pPrinterData, DEVMODEW* pDevMode) {
  if (!pDevMode) return E_INVALIDARG;
  if (!pPrinterData || !FindAny(T, {{PT_NS_PSK, u"PageOutputColor"}})) return S_OK;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  const BYTE* base = pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  if (!m || !base || !setup) return S_OK;
  // Colour counts as withheld if the lock bit is set in the setup block and the DEVMODE has not
  // been unlocked. From here on it has the same effect as mode 2.
  const bool withheld = (setup->lockFlags & 0x80u) && m->unlocked == 0;
  const WORD mode = m->colorMode & 7u;
  HRESULT hr = S_OK;
  // On a colour printer this marks edge smoothing Off, except in mode 2, with colour withheld, or
  // in mode 3 with flag 0x40. So mode 3 without the flag is marked, and so is mode 1.
  if (Has(base, "ColorPrinter") && !((mode == 3 && (m->colorModeFlags & 0x40u)) || mode == 2 || withheld))
    hr = ConstrainEdgeSmoothingOff(C, kTicket);
  const LONG ui = Value(base, "ColorUIType");
  // Mode 1 rules out colour correction only for the listed interface types. With type 4, mode 1 on
  // a colour printer gets both marks, while mode 2 gets this one alone.
  if (mode == 2 || withheld || (mode == 1 && (ui == 2 || ui == 4 || ui == 5 || ui == 6)))
    hr = ConstrainColorCorrection(C, kTicket);
  return hr;
}
