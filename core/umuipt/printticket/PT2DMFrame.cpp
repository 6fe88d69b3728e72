// The ticket-to-DEVMODE conversion: the walk of the ticket's root, the feature dispatch with its
// scope rules, and the converter's services.
#include <new>

#include "IQvDM2PT.h"
#include "PT2DMReaders.h"
#include "devmode/CPrinterCommonData.h"
#include "platform/memory.h"
#include "xml/ComText.h"

using namespace qv::pt2dm;

namespace {

// The kind decides how ReadFeature treats repeated and competing keywords. Plain rows are read
// once per keyword, scoped rows let a higher scope level replace a lower one, and one-shot rows
// stay open until their reader returns S_OK.
enum RowKind { ROW_PLAIN, ROW_SCOPED, ROW_ONE_SHOT };

// Unused entries of keys are null and end the key loop early. The position of a key counts,
// because it is part of the read mark. The slot has a meaning in scoped and one-shot rows; plain
// rows carry 0 there and ignore it.
struct FeatureRow {
  const WCHAR* keys[3];
  RowKind kind;
  int slot;
  PT2DM_READER reader;
};

using D = IQvPT2DM;

// Row order is part of the contract: read marks are computed from the row index, and
// ReadOutputBinFirst and ReadMediaSizeFirst address rows 12 and 8 by number. Inserting a row above
// them means changing those constants too.
const FeatureRow kPskFeatures[] = {
    {{u"JobCollateAllDocuments", u"DocumentCollate"}, ROW_SCOPED, SLOT_COLLATE, &D::ReadCollate},
    {{u"PageOutputColor"}, ROW_PLAIN, 0, &D::ReadOutputColor},
    {{u"JobDuplexAllDocumentsContiguously", u"DocumentDuplex"}, ROW_SCOPED, SLOT_DUPLEX, &D::ReadDuplex},
    {{u"PageICMRenderingIntent"}, ROW_PLAIN, 0, &D::ReadICMIntent},
    {{u"PageColorManagement"}, ROW_PLAIN, 0, &D::ReadICMMethod},
    {{u"JobInputBin", u"DocumentInputBin", u"PageInputBin"}, ROW_SCOPED, SLOT_INPUT_BIN, &D::ReadInputBin},
    {{u"PageMediaType"}, ROW_PLAIN, 0, &D::ReadMediaType},
    {{u"PageOrientation"}, ROW_PLAIN, 0, &D::ReadOrientation},
    {{u"PageMediaSize"}, ROW_PLAIN, 0, &D::ReadMediaSize},
    {{u"PageResolution"}, ROW_PLAIN, 0, &D::ReadResolution},
    {{u"PageScaling"}, ROW_PLAIN, 0, &D::ReadScaling},
    {{u"PageTrueTypeFontMode"}, ROW_PLAIN, 0, &D::ReadTrueTypeMode},
    {{u"JobOutputBin", u"DocumentOutputBin", u"PageOutputBin"}, ROW_SCOPED, SLOT_OUTPUT_BIN, &D::ReadOutputBin},
    {{u"JobNUpAllDocumentsContiguously", u"DocumentNUp"}, ROW_ONE_SHOT, SLOT_NUP, &D::ReadNUp},
    {{u"JobPageOrder"}, ROW_PLAIN, 0, &D::ReadPageOrder},
    {{u"JobStapleAllDocuments", u"DocumentStaple"}, ROW_ONE_SHOT, SLOT_STAPLE, &D::ReadStaple},
    {{u"JobHolePunch", u"DocumentHolePunch"}, ROW_ONE_SHOT, SLOT_PUNCH, &D::ReadHolePunch},
    {{u"PageMirrorImage"}, ROW_PLAIN, 0, &D::ReadMirrorImage},
    {{u"PageNegativeImage"}, ROW_PLAIN, 0, &D::ReadNegativeImage},
    {{u"PagePoster"}, ROW_PLAIN, 0, &D::ReadPoster},
    {{u"PageWatermark"}, ROW_PLAIN, 0, &D::ReadPageWatermark},
    {{u"JobBindAllDocuments", u"DocumentBinding"}, ROW_ONE_SHOT, SLOT_BINDING, &D::ReadBinding},
    {{u"JobPrimaryCoverBack", u"DocumentCoverBack"}, ROW_SCOPED, SLOT_COVER_BACK, &D::ReadBackCover},
    {{u"JobPrimaryCoverFront", u"DocumentCoverFront"}, ROW_SCOPED, SLOT_COVER_FRONT, &D::ReadFrontCover},
    {{u"JobOutputOptimization"}, ROW_PLAIN, 0, &D::ReadOutputOptimization},
};

const FeatureRow kOwnFeatures[] = {
    {{u"PageWatermarkPageSelection"}, ROW_PLAIN, 0, &D::ReadWatermarkPageSelection},
    {{u"JobLeanTone"}, ROW_PLAIN, 0, &D::ReadLeanTone},
    {{u"JobJobName"}, ROW_PLAIN, 0, &D::ReadJobName},
    {{u"JobPageInsert"}, ROW_PLAIN, 0, &D::ReadPageInsert},
    {{u"JobTransparencyInterleaving"}, ROW_PLAIN, 0, &D::ReadTransparencyInterleaving},
    {{u"JobStorage"}, ROW_PLAIN, 0, &D::ReadJobStorage},
    {{u"JobGlossMode"}, ROW_PLAIN, 0, &D::ReadGlossMode},
    {{u"JobSeparation"}, ROW_PLAIN, 0, &D::ReadSeparation},
    {{u"JobBlackText"}, ROW_PLAIN, 0, &D::ReadBlackText},
    {{u"JobBlackGraphics"}, ROW_PLAIN, 0, &D::ReadBlackGraphics},
    {{u"JobPatternScaling", u"PagePatternScaling"}, ROW_SCOPED, SLOT_PATTERN_SCALING, &D::ReadPatternScaling},
    {{u"JobEdgeSmoothing"}, ROW_PLAIN, 0, &D::ReadEdgeSmoothing},
    {{u"JobColorCorrection"}, ROW_PLAIN, 0, &D::ReadColorCorrection},
    {{u"JobColorAdjustment"}, ROW_PLAIN, 0, &D::ReadColorAdjustment},
    {{u"PageColorTrapping"}, ROW_PLAIN, 0, &D::ReadColorTrapping},
};

// Read marks: three per row, the psk rows first.
constexpr int kPskFeatureMarks = 0;
// The psk rows own marks 0 to 95, which is room for 32 rows of three. A 33rd psk row would share
// marks with the first row of the second table, and reading one feature would then suppress the
// other.
constexpr int kOwnFeatureMarks = 96;

}  // namespace

// A constructor cannot return an error, so the allocation is nothrow and Convert tests both
// m_pSupport and the printer data before it does any work.
IQvPT2DM::IQvPT2DM(CApiPrinterData* pPrinterData)
    : m_pSupport(new (std::nothrow) CPTPCSupport()), m_pPrinterData(pPrinterData) {
  m_pBaseFeatures = pPrinterData ? pPrinterData->GetBaseFeatures() : nullptr;
  ClearReadMarks();
}

IQvPT2DM::~IQvPT2DM() = default;

// Forgets which keywords have been read. Convert calls it before the walk, so marks left by an
// earlier ticket do not hide features of the next one.
void IQvPT2DM::ClearReadMarks() {
  for (DWORD& w : m_dwReadMarks) w = 0;
}

// Callers test the result for null before they use it. The readers share it through
// m_pMainPrivate, which the first one to need it fills.
MAIN_PRIVATE_DATA* IQvPT2DM::Main(DEVMODEW* pDevMode) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(pDevMode, PRIVATE_DATA_ID_MAIN, 0));
}

// Built on first use and kept in m_pConstraint. Null means no printer data or no memory, and both
// callers report it as E_OUTOFMEMORY.
CDMConstraint* IQvPT2DM::Constraint() {
  if (!m_pConstraint && m_pPrinterData) m_pConstraint.reset(new (std::nothrow) CDMConstraint(m_pPrinterData));
  return m_pConstraint.get();
}

HRESULT IQvPT2DM::ApplyConstraints(DEVMODEW* pDevMode) {
  CDMConstraint* c = Constraint();
  if (!c) return E_OUTOFMEMORY;
  return c->ResolveDevMode(pDevMode);
}

// The first letter is enough, since the keywords of the scoped rows start with Job, Document or
// Page: JobInputBin gives the job level, PageInputBin the page level. Null or another letter gives
// 0.
BYTE IQvPT2DM::GetScopeLevel(const WCHAR* keyword) {
  if (!keyword) return 0;
  switch (keyword[0]) {
    case u'J':
      return PRINT_SCOPE_JOB;
    case u'D':
      return PRINT_SCOPE_DOCUMENT;
    case u'P':
      return PRINT_SCOPE_PAGE;
    default:
      return 0;
  }
}

HRESULT IQvPT2DM::Convert(IXMLDOMDocument2* pTicket, ULONG cbIn, DEVMODEW* pIn, ULONG* pcbOut, DEVMODEW** ppOut) {
  // Argument failures return before anything is written, so the caller's output pointer and size
  // keep their values.
  if (!pTicket || cbIn == 0 || !pIn || !pcbOut || !ppOut) return E_INVALIDARG;
  if (!m_pPrinterData) return E_INVALIDARG;
  if (!m_pSupport) return E_OUTOFMEMORY;
  // This has to come before dmSize and dmDriverExtra are used, because the length of the copy
  // below is taken from them.
  if (CheckOutsideDevMode(cbIn, pIn) != S_OK) return E_INVALIDARG;
  // The public part and the driver's private part together: a dmSize of 220 with 1000 extra bytes
  // gives 1220. The same number sizes the work copy, the output check and the allocation.
  const ULONG size = static_cast<ULONG>(pIn->dmSize) + pIn->dmDriverExtra;
  // The size passed in counts only when the caller brings a buffer. A null *ppOut asks for one to
  // be allocated further down.
  if (*ppOut && *pcbOut < size) return E_INVALIDARG;

  // The DEVMODE is built in a copy: the caller's input stays as it was, whatever the ticket.
  std::vector<BYTE> work;
  // The vector reports lack of memory by throwing; it is turned into an HRESULT here so that the
  // exception does not leave the method.
  try {
    work.assign(reinterpret_cast<const BYTE*>(pIn), reinterpret_cast<const BYTE*>(pIn) + size);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  auto* dm = reinterpret_cast<DEVMODEW*>(work.data());

  // Runs on the input's own settings, before the ticket changes any of them. The constraint object
  // is created ahead of the lock test, so m_pConstraint can be used directly in the call.
  if (qv::privdata::Find(dm, PRIVATE_DATA_ID_SECURITYPKG, 0)) {
    if (!Constraint()) return E_OUTOFMEMORY;
    const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
    if (setup && (setup->lockFlags & 0x40000u)) m_pConstraint->PreResolve(dm);
  }

  QvPTXMLHandler doc;
  HRESULT hr = doc.AttachDocument2(pTicket);
  // A document without a root is no ticket: refused, nothing written.
  if (hr != S_OK) return FAILED(hr) ? hr : E_INVALIDARG;
  // The readers look features and parameters up by name many times over: an index of the
  // root answers them at once. Without one (no memory) they walk the root as before.
  doc.IndexRoot();

  // The input's copy count does not carry over: the walk starts from one copy.
  dm->dmCopies = 1;
  ClearReadMarks();
  ComPtr<IXMLDOMNode> node;
  HRESULT walk = doc.GetRoot()->get_firstChild(node.Put());
  // Children of the root are visited in document order, which matters for duplicates: of two plain
  // features with the same keyword, the first one is read.
  while (walk == S_OK && node) {
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    // Comments and white space between the elements are nodes too and are passed over.
    if (type == NODE_ELEMENT) {
      ComPtr<IXMLDOMElement> element;
      node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
      OwnedBstr base;
      // The base name leaves out the namespace prefix, so the kind of element is found whatever
      // prefix the ticket's writer picked.
      if (element && element->get_baseName(base.Put()) == S_OK) {
        switch (QvPTXMLHandler::GetElementKind(base.Str().c_str())) {
          case PT_KIND_FEATURE:
            // The reader's result is not looked at: a feature that cannot be read does not end the
            // walk, and the features after it still apply.
            ReadFeature(&doc, element.Get(), dm);
            break;
          case PT_KIND_PARAMETERINIT:
            ReadParameterInit(&doc, element.Get(), dm);
            break;
          case PT_KIND_PROPERTY:
            ReadProperty(&doc, element.Get(), dm);
            break;
          default:
            break;
        }
      }
    }
    ComPtr<IXMLDOMNode> next;
    walk = node->get_nextSibling(next.Put());
    node = std::move(next);
  }
  // Comes after the whole walk, because the features may stand in any order and a combination is
  // complete only once the last of them has been read.
  ApplyConstraints(dm);
  doc.ReleaseRoot();
  pTicket->Release();  // the attach's reference

  DEVMODEW* out = *ppOut;
  if (!out) {
    // GMEM_FIXED makes the returned handle the pointer itself. The block passes to the caller, who
    // frees it with GlobalFree.
    out = static_cast<DEVMODEW*>(GlobalAlloc(GMEM_FIXED, size));
    if (!out) return E_OUTOFMEMORY;
    *ppOut = out;
  }
  // The first write to the output buffer. Each failure return above leaves a buffer supplied by
  // the caller as it was.
  std::memcpy(out, work.data(), size);
  *pcbOut = size;
  return S_OK;
}

HRESULT IQvPT2DM::ReadProperty(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  // The bare 1 used here and in the readers equals S_FALSE. FAILED() does not catch it, which is
  // why callers compare with S_OK.
  if (!pDoc || !pElement || !pDevMode || !m_pPrinterData || !m_pSupport) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  std::u16string ns, name;
  // PageImageableSize is the one property a ticket may carry; no property changes the DEVMODE.
  return pDoc->GetNameAttribute(pElement, &ns, &name);
}

// The common gate of ReadFeature: it checks the arguments, fetches the main private block and
// makes sure a watermark record exists before any reader runs. A missing main block is not an
// error here; readers that need it test for it themselves.
HRESULT IQvPT2DM::BeginElement(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode,
                               std::u16string* pNs, std::u16string* pName) {
  if (!pDoc || !pElement || !pDevMode || !m_pPrinterData || !m_pSupport) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  if (!m_pWatermark) {
    m_pWatermark.reset(new (std::nothrow) WATERMARK_RECORD());
    if (!m_pWatermark) return E_OUTOFMEMORY;
  }
  return pDoc->GetNameAttribute(pElement, pNs, pName);
}

// Picks a table by namespace, finds the row by exact keyword, then applies the row's rule for
// repeats. An unknown namespace or keyword is ignored, and the S_OK from BeginElement is returned.
HRESULT IQvPT2DM::ReadFeature(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  std::u16string ns, name;
  HRESULT result = BeginElement(pDoc, pElement, pDevMode, &ns, &name);
  if (result != S_OK) return result;
  const FeatureRow* rows = nullptr;
  size_t count = 0;
  int marks = 0;
  if (IsPsk(ns)) {
    rows = kPskFeatures;
    count = std::size(kPskFeatures);
    marks = kPskFeatureMarks;
  } else if (IsOwn(ns)) {
    rows = kOwnFeatures;
    count = std::size(kOwnFeatures);
    marks = kOwnFeatureMarks;
  } else {
    return result;
  }
  for (size_t r = 0; r < count; ++r) {
    const FeatureRow& row = rows[r];
    int key = -1;
    for (int k = 0; k < 3 && row.keys[k]; ++k) {
      if (name == row.keys[k]) key = k;
    }
    if (key < 0) continue;
    // Gives each keyword its own mark. DocumentDuplex is row 2, key 1, so mark 7; JobLeanTone is
    // row 1 of the second table, so 96 + 3 = 99.
    const int mark = marks + static_cast<int>(r) * 3 + key;
    switch (row.kind) {
      case ROW_PLAIN:
        // A repeated keyword goes on with the search. As no other row holds the same keyword, the
        // loop runs out and the duplicate has no effect.
        if (Marked(mark)) continue;
        result = (this->*row.reader)(pDoc, pElement, pDevMode);
        // Set whatever the reader returned, so a second element of this name is not tried after a
        // failure.
        Mark(mark);
        return result;
      case ROW_SCOPED: {
        if (Marked(mark)) continue;
        const BYTE level = GetScopeLevel(row.keys[key]);
        // The comparison is strict: an element of equal or lower level than the one recorded is
        // marked but not read. The level is stored before the reader runs, so a higher scope keeps
        // the slot even when its reader fails.
        if (m_pScopeRecord[row.slot] < level) {
          m_pScopeRecord[row.slot] = level;
          result = (this->*row.reader)(pDoc, pElement, pDevMode);
        }
        Mark(mark);
        return result;
      }
      case ROW_ONE_SHOT:
        // The keywords of such a row share one slot and use no marks. When JobStapleAllDocuments
        // fails, DocumentStaple may still be read; after the first S_OK, further elements of the
        // row are skipped.
        if (m_pScopeRecord[row.slot] == SCOPE_DONE) continue;
        result = (this->*row.reader)(pDoc, pElement, pDevMode);
        if (result == S_OK) m_pScopeRecord[row.slot] = SCOPE_DONE;
        return result;
    }
  }
  return result;
}

// The output bin read before a dual staple is decided, as the dispatch would read it.
HRESULT IQvPT2DM::ReadOutputBinFirst(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode) {
  // Has to match the row's position in kPskFeatures. Its marks are 36, 37 and 38.
  constexpr int kRow = 12;  // JobOutputBin, DocumentOutputBin, PageOutputBin
  // One mark is enough to show that an output bin was already handled, by the walk or by an
  // earlier call.
  for (int k = 0; k < 3; ++k) {
    if (Marked(kPskFeatureMarks + kRow * 3 + k)) return S_OK;
  }
  HRESULT hr = S_OK;
  // Searches from the last key to the first: page, document, job. The first keyword present ends
  // the search; the others stay unmarked, and when the walk meets them the scope rule decides.
  for (int k = 2; k >= 0; --k) {
    const WCHAR* key = kPskFeatures[kRow].keys[k];
    ComPtr<IXMLDOMElement> feature;
    if (pDoc->FindFeature(nullptr, PT_NS_PSK, key, feature.Put()) != S_OK || !feature) continue;
    const BYTE level = GetScopeLevel(key);
    if (m_pScopeRecord[SLOT_OUTPUT_BIN] < level) {
      m_pScopeRecord[SLOT_OUTPUT_BIN] = level;
      hr = ReadOutputBin(pDoc, feature.Get(), pDevMode);
    }
    // Keeps the walk from reading the same element a second time.
    Mark(kPskFeatureMarks + kRow * 3 + k);
    break;
  }
  return hr;
}

// The running result comes back unchanged when binding is already done or the ticket has none;
// otherwise ReadBinding's result replaces it. Setting SCOPE_DONE on success closes the same slot
// the dispatch uses, so the walk will not read binding again.
HRESULT IQvPT2DM::ReadBindingFirst(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode, HRESULT running) {
  if (m_pScopeRecord[SLOT_BINDING] == SCOPE_DONE) return running;
  for (const WCHAR* key : {u"DocumentBinding", u"JobBindAllDocuments"}) {
    ComPtr<IXMLDOMElement> feature;
    if (pDoc->FindFeature(nullptr, PT_NS_PSK, key, feature.Put()) != S_OK || !feature) continue;
    running = ReadBinding(pDoc, feature.Get(), pDevMode);
    if (running == S_OK) m_pScopeRecord[SLOT_BINDING] = SCOPE_DONE;
    break;
  }
  return running;
}

// True means that the media size was read by this call and the reading failed. Already read,
// absent and read with success all give false.
bool IQvPT2DM::ReadMediaSizeFirst(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode) {
  constexpr int kRow = 8;  // PageMediaSize
  const int mark = kPskFeatureMarks + kRow * 3;
  if (Marked(mark)) return false;
  ComPtr<IXMLDOMElement> feature;
  if (pDoc->FindFeature(nullptr, PT_NS_PSK, kPskFeatures[kRow].keys[0], feature.Put()) != S_OK || !feature) return false;
  const HRESULT hr = ReadMediaSize(pDoc, feature.Get(), pDevMode);
  Mark(mark);
  return hr != S_OK;
}

// S_FALSE stands for a feature without an option, so a caller that continues on S_OK alone has
// both an option and its name.
HRESULT IQvPT2DM::OptionName(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, ComPtr<IXMLDOMElement>* pOption,
                             std::u16string* pNs, std::u16string* pName) {
  HRESULT hr = pDoc->GetOption(pElement, pOption->Put(), 0);
  if (hr != S_OK) return hr;
  if (!*pOption) return S_FALSE;
  return pDoc->GetNameAttribute(pOption->Get(), pNs, pName);
}

// *ppMain is set before the option is looked for, so a caller can still reach the block when the
// option is missing or unreadable.
HRESULT IQvPT2DM::MainOption(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode,
                             MAIN_PRIVATE_DATA** ppMain, ComPtr<IXMLDOMElement>* pOption, std::u16string* pNs,
                             std::u16string* pName) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  if (!m_pMainPrivate) return 1;
  *ppMain = m_pMainPrivate;
  return OptionName(pDoc, pElement, pOption, pNs, pName);
}

// The buffer is emptied first, so it needs room for at least one character. pFound tells a missing
// property from one that is present but whose value could not be read.
HRESULT IQvPT2DM::ScoredText(QvPTXMLHandler* pDoc, IXMLDOMElement* pOption, const WCHAR* ns, const WCHAR* name,
                             WCHAR* pBuffer, size_t capacity, bool* pFound) {
  if (pFound) *pFound = false;
  pBuffer[0] = 0;
  if (!pOption) return S_FALSE;
  ComPtr<IXMLDOMElement> scored;
  HRESULT hr = pDoc->FindScoredProperty(pOption, ns, name, scored.Put());
  if (hr != S_OK || !scored) return hr == S_OK ? S_FALSE : hr;
  if (pFound) *pFound = true;
  return pDoc->GetValueText(scored.Get(), pBuffer, capacity);
}

HRESULT IQvPT2DM::ReadMediaSizeDimensions(QvPTXMLHandler* pDoc, IXMLDOMElement* pOption, LONG* pWidth,
                                          LONG* pHeight) {
  if (!pDoc || !pOption || !pWidth || !pHeight) return E_INVALIDARG;
  *pWidth = 0;
  *pHeight = 0;
  HRESULT hr = S_OK;
  // Width and height are read independently: a missing width does not stop the height, and a
  // dimension that could not be read stays 0.
  for (int i = 0; i < 2; ++i) {
    LONG* out = i == 0 ? pWidth : pHeight;
    ComPtr<IXMLDOMElement> scored;
    hr = pDoc->FindScoredProperty(pOption, PT_NS_PSK, i == 0 ? u"MediaSizeWidth" : u"MediaSizeHeight", scored.Put());
    if (hr != S_OK || !scored) {
      if (hr == S_OK) hr = S_FALSE;
      continue;
    }
    WCHAR text[32];
    ComPtr<IXMLDOMElement> ref;
    // A scored property may refer to a parameter instead of holding a value. The reference
    // supplies namespace and name, and the text then comes from the matching ParameterInit.
    if (pDoc->GetParameterRef(scored.Get(), ref.Put()) == S_OK && ref) {
      std::u16string ns, name;
      hr = pDoc->GetNameAttribute(ref.Get(), &ns, &name);
      ComPtr<IXMLDOMElement> init;
      if (hr == S_OK) hr = pDoc->FindParameterInit(nullptr, ns.c_str(), name.c_str(), init.Put());
      if (hr == S_OK && !init) hr = S_FALSE;
      if (hr == S_OK) hr = pDoc->GetValueText(init.Get(), text, std::size(text));
    } else {
      hr = pDoc->GetValueText(scored.Get(), text, std::size(text));
    }
    if (hr == S_OK) *out = TextToTrunc(text);
  }
  return hr;
}

// Bit i of the entry code's MediaSource mask belongs to media source record i. With mask 5 (binary
// 101), records 0 and 2 are enabled and record 1 is not. A source without a record counts as
// disabled.
bool IQvPT2DM::IsSourceEnabledByEntryCode(WORD source) {
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SOURCE);
  if (n <= 0) return false;
  // The current entry code's record, else the first one.
  CPrinterCommonData lists;
  lists.Init(m_pPrinterData);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  const MD_ENTRY_CODE* entry = lists.FindEntryCode(setup ? setup->installedOptionMask : 0);
  if (!entry) return false;
  // Copied out so that the entry is no longer needed once the lists are freed.
  DWORD mask = entry->MediaSource;
  lists.Free();
  // Stops as soon as no set bits remain, since the records after that point are all disabled. The
  // 0xFFFF bound keeps the index within the WORD that GetModelRecord takes.
  for (LONG i = 0; i < n && i < 0xFFFF && mask; ++i, mask >>= 1) {
    const auto* s = reinterpret_cast<const MD_MEDIA_SOURCE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_SOURCE, static_cast<WORD>(i)));
    if (s && s->ValueID == source) return mask & 1u;
  }
  return false;
}

// Returns the record's position, not its ValueID. An unknown type gives 0, the same as a match on
// the first record.
WORD IQvPT2DM::FindMediaTypeIndex(WORD mediaType) {
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_TYPE);
  for (LONG i = 0; i < n && i < 0xFFFF; ++i) {
    const auto* t = reinterpret_cast<const MD_MEDIA_TYPE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_TYPE, static_cast<WORD>(i)));
    if (t && t->ValueID == mediaType) return static_cast<WORD>(i);
  }
  return 0;
}

WORD IQvPT2DM::FindMediaSourceIndex(WORD source) {
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!setup) return 0;
  // The reassignment has to come before the search, as the search must look for the bin that is
  // really used. 0xFFFF means that no other bin is assigned, and the source stays as asked for.
  if (setup->installedOptions & 0x100u) {
    const WORD mapped = m_pPrinterData->GetReassignedBin(source);
    if (mapped != 0xFFFF) source = mapped;
  }
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SOURCE);
  for (LONG i = 0; i < n && i < 0xFFFF; ++i) {
    const auto* s = reinterpret_cast<const MD_MEDIA_SOURCE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_SOURCE, static_cast<WORD>(i)));
    if (s && s->ValueID == source) return static_cast<WORD>(i);
  }
  return 0;
}

void IQvPT2DM::SetMonochromeDefaults() {
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return;
  // Sets bit 0 and clears bits 1 to 3, leaving the rest: 0x16 becomes 0x11.
  m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
  m->colorAdjustOptions &= ~1u;
  const LONG ui = Value(m_pBaseFeatures, "ColorUIType");
  if ((ui == 4 || ui == 5 || ui == 6) && (m->colorReproduction == 21 || m->colorReproduction == 100))
    m->colorReproduction = 0;
}

// Three separate grounds: the model has no colour, its monochrome-only feature meets the matching
// installed option, or colour is locked and this DEVMODE has not been unlocked. Without a setup
// block, the first ground alone can apply.
bool IQvPT2DM::ColorImpossible(const MAIN_PRIVATE_DATA* pMain) {
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!Has(m_pBaseFeatures, "ColorPrinter")) return true;
  if (setup && Has(m_pBaseFeatures, "MonochromeOnly") && (setup->installedOptions & 0x400u)) return true;
  return setup && (setup->lockFlags & 0x80u) && pMain && pMain->unlocked == 0;
}

WORD IQvPT2DM::DefaultMediaType() {
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (Has(m_pBaseFeatures, "UnspecifiedMTSupport") && setup && UnspecifiedLanguage(setup->pdlCode)) return 290;
  return 284;
}
