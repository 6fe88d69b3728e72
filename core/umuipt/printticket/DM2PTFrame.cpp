// The DEVMODE-to-ticket walk: the capabilities root's Features, ParameterDefs and Properties in
// document order, each answered once by the writer its keyword names.
#include <new>

#include "DM2PTWriters.h"
#include "xml/ComText.h"

using namespace qv::dm2pt;

namespace {

using D = IQvDM2PT;

// Feature keywords in the psk namespace, searched in this order.
const DM2PT_ROW kPskFeatures[] = {
    {u"JobCollateAllDocuments", &D::WriteCollate, 0, false, 0},
    {u"PageOutputColor", &D::WriteOutputColor, 0, false, 0},
    {u"JobDuplexAllDocumentsContiguously", &D::WriteDuplex, 0, false, 0},
    {u"PageICMRenderingIntent", &D::WriteICMIntent, 0, false, 0},
    {u"PageColorManagement", &D::WriteColorManagement, 0, false, 0},
    {u"JobInputBin", &D::WriteInputBin, 0, false, 0},
    {u"PageInputBin", &D::WriteInputBin, 0, false, 0},
    {u"PageMediaType", &D::WriteMediaType, 0, false, 0},
    {u"PageOrientation", &D::WriteOrientation, 0, false, 0},
    {u"PageMediaSize", &D::WriteMediaSize, 0, false, 0},
    {u"PageResolution", &D::WriteResolution, 0, false, 0},
    {u"PageScaling", &D::WriteScaling, 0, false, 0},
    {u"PageTrueTypeFontMode", &D::WriteTrueTypeMode, 0, false, 0},
    {u"PageDeviceFontSubstitution", &D::WriteDeviceFontSubstitution, 0, false, 0},
    {u"JobOutputBin", &D::WriteOutputBin, 0, false, 0},
    {u"PageOutputBin", &D::WriteOutputBin, 0, false, 0},
    {u"JobNUpAllDocumentsContiguously", &D::WriteNUp, 0, true, 0},
    {u"PresentationDirection", &D::WritePresentationDirection, 0, false, 0},
    {u"JobPageOrder", &D::WritePageOrder, 0, false, 0},
    {u"JobStapleAllDocuments", &D::WriteStaple, 0, false, 0},
    {u"JobHolePunch", &D::WriteHolePunch, 0, true, 0},
    {u"PageMirrorImage", &D::WriteMirrorImage, 0, false, 0},
    {u"PageNegativeImage", &D::WriteNegativeImage, 0, false, 0},
    {u"PagePoster", &D::WritePoster, 0, true, 0},
    {u"PageWatermark", &D::WriteWatermark, 0, true, 0},
    {u"Layering", &D::WriteWatermarkLayering, 0, false, 0},
    {u"JobBindAllDocuments", &D::WriteBinding, 0, true, 0},
    // One front cover and one back cover a ticket: each pair shares its marks.
    {u"DocumentCoverFront", &D::WriteCoverFront, 0, false, 1},
    {u"JobPrimaryCoverFront", &D::WriteCoverFront, 0, false, -1},
    {u"DocumentCoverBack", &D::WriteCoverBack, 0, false, 1},
    {u"JobPrimaryCoverBack", &D::WriteCoverBack, 0, false, -1},
    {u"JobOutputOptimization", &D::WriteJobFeature, JF_OUTPUT_OPTIMIZATION, false, 0},
};

// Feature keywords in the private namespace, searched in this order.
const DM2PT_ROW kOwnFeatures[] = {
    {u"HoleCount", &D::WriteHoleCount, 0, false, 0},
    {u"BorderStyle", &D::WriteBorderStyle, 0, false, 0},
    {u"PrintFormat", &D::WritePosterPrintFormat, 0, false, 0},
    {u"OverlapEdges", &D::WritePosterFlag, 0, false, 0},
    {u"CropMarks", &D::WritePosterFlag, 1, false, 0},
    {u"AssemblyMarks", &D::WritePosterFlag, 2, false, 0},
    {u"PrintOnCover", &D::WriteWatermarkOnCovers, 0, false, 0},
    {u"PageWatermarkPageSelection", &D::WriteWatermarkPageSelection, 0, false, 0},
    {u"JobBindAllDocumentsFeedingEdge", &D::WriteFeedingEdge, 0, false, 0},
    {u"JobLeanTone", &D::WriteJobFeature, JF_LEAN_TONE, false, 0},
    {u"JobJobName", &D::WriteJobFeature, JF_JOB_NAME, false, 0},
    {u"JobPageInsert", &D::WriteJobFeature, JF_PAGE_INSERT, false, 0},
    {u"JobTransparencyInterleaving", &D::WriteJobFeature, JF_INTERLEAVING, false, 0},
    {u"JobStorage", &D::WriteJobFeature, JF_STORAGE, true, 0},
    {u"JobStorageVMBList", &D::WriteMailboxList, 0, false, 0},
    {u"JobStorageVMBPrompt", &D::WriteJobFeature, JF_VMB_PROMPT, false, 0},
    {u"JobGlossMode", &D::WriteJobFeature, JF_GLOSS, false, 0},
    {u"JobSeparation", &D::WriteJobFeature, JF_SEPARATION, false, 0},
    {u"JobBarcode", &D::WriteJobFeature, JF_BARCODE, true, 0},
    {u"PrintBarcodeID", &D::WriteJobFeature, JF_BARCODE_ID, false, 0},
    {u"BarcodePosition", &D::WriteJobFeature, JF_BARCODE_POSITION, false, 0},
    {u"BarcodeOrientation", &D::WriteJobFeature, JF_BARCODE_ORIENTATION, false, 0},
    {u"JobBlackText", &D::WriteJobFeature, JF_BLACK_TEXT, false, 0},
    {u"JobBlackGraphics", &D::WriteJobFeature, JF_BLACK_GRAPHICS, false, 0},
    {u"JobEdgeSmoothing", &D::WriteJobFeature, JF_EDGE_SMOOTHING, false, 0},
    {u"JobPatternScaling", &D::WriteJobFeature, JF_PATTERN_SCALING, false, 0},
    {u"PagePatternScaling", &D::WriteJobFeature, JF_PATTERN_SCALING, false, 0},
    {u"JobColorCorrection", &D::WriteColorCorrection, 0, false, 0},
    {u"JobColorAdjustment", &D::WriteColorAdjustment, 0, false, 0},
    {u"JobAccounting", &D::WriteAccounting, 0, false, 0},
    {u"JobUserLogin", &D::WriteUserLogin, 0, false, 0},
    {u"JobColorPageCount", &D::WriteJobFeature, JF_COLOR_PAGE_COUNT, false, 0},
    {u"JobUserBox", &D::WriteUserBox, 0, false, 0},
    {u"PageColorTrapping", &D::WriteJobFeature, JF_TRAPPING, false, 0},
};

// ParameterInit keywords in the psk namespace.
const DM2PT_ROW kPskParameters[] = {
    {u"JobCopiesAllDocuments", &D::WriteCopies, 0, false, 0},
    {u"PageMediaSizeMediaSizeWidth", &D::WriteMediaSizeWidth, 0, false, 0},
    {u"PageMediaSizeMediaSizeHeight", &D::WriteMediaSizeWidth, 1, false, 0},
    {u"PageScalingOffsetWidth", &D::WriteScalingOffset, 0, false, 0},
    {u"PageScalingOffsetHeight", &D::WriteScalingOffset, 1, false, 0},
    {u"PageScalingScaleWidth", &D::WriteScale, 0, false, 0},
    {u"PageScalingScaleHeight", &D::WriteScale, 1, false, 0},
    {u"JobBindAllDocumentsGutter", &D::WriteGutter, 0, false, 0},
    {u"PageWatermarkOriginWidth", &D::WriteWatermarkOrigin, 0, false, 0},
    {u"PageWatermarkOriginHeight", &D::WriteWatermarkOrigin, 1, false, 0},
    {u"PageWatermarkTextColor", &D::WriteWatermarkValue, WV_COLOR, false, 0},
    {u"PageWatermarkTextFontSize", &D::WriteWatermarkValue, WV_FONT_SIZE, false, 0},
    {u"PageWatermarkTextText", &D::WriteWatermarkValue, WV_TEXT, false, 0},
    {u"PageWatermarkTransparency", &D::WriteWatermarkValue, WV_TRANSPARENCY, false, 0},
    {u"PageWatermarkTextAngle", &D::WriteWatermarkValue, WV_ANGLE, false, 0},
    // arg: bit 0 the back cover, bit 1 the document keyword
    {u"DocumentCoverBackSource", &D::WriteCoverSource, 3, false, 0},
    {u"DocumentCoverFrontSource", &D::WriteCoverSource, 2, false, 0},
    {u"JobPrimaryCoverBackSource", &D::WriteCoverSource, 1, false, 0},
    {u"JobPrimaryCoverFrontSource", &D::WriteCoverSource, 0, false, 0},
};

// ParameterInit keywords in the private namespace.
const DM2PT_ROW kOwnParameters[] = {
    {u"PageDevmodeSnapshot", &D::WriteDevmodeSnapshot, 0, false, 0},
    {u"JobBindAllDocumentsGutterY", &D::WriteGutterY, 0, false, 0},
    {u"JobStapleCount", &D::WriteStapleCount, 0, false, 0},
    {u"PagePosterOverlapEdgesSize", &D::WritePosterOverlapSize, 0, false, 0},
    {u"PageWatermarkTextFontName", &D::WriteWatermarkValue, WV_FONT_NAME, false, 0},
    {u"PageWatermarkTextFontStyle", &D::WriteWatermarkValue, WV_FONT_STYLE, false, 0},
    {u"PageWatermarkTextCount", &D::WriteWatermarkValue, WV_COUNT, false, 0},
    {u"PageWatermarkTextCountSize", &D::WriteWatermarkValue, WV_COUNT_SIZE, false, 0},
    {u"PageWatermarkPageRange", &D::WriteWatermarkPageRange, 0, false, 0},
    {u"JobBindAllDocumentsSP", &D::WriteBindingEdge, 0, false, 0},
    {u"JobBindAllDocumentsSL", &D::WriteBindingEdge, 1, false, 0},
    {u"JobBindAllDocumentsLP", &D::WriteBindingEdge, 2, false, 0},
    {u"JobBindAllDocumentsLL", &D::WriteBindingEdge, 3, false, 0},
    {u"JobBindAllDocumentsBookletBinding", &D::WriteBookletBinding, 0, false, 0},
    {u"JobBindAllDocumentsBaseOrientation", &D::WriteBaseOrientation, 0, false, 0},
    {u"PageScalingValue", &D::WriteJobParameter, JP_SCALING_VALUE, false, 0},
    {u"JobScaleToFit", &D::WriteJobParameter, JP_SCALE_TO_FIT, false, 0},
    {u"PageOutputColorMode", &D::WriteOutputColorMode, 0, false, 0},
    {u"JobNameNoApplicationName", &D::WriteJobParameter, JP_NO_APPLICATION_NAME, false, 0},
    {u"JobNameCustomName", &D::WriteJobParameter, JP_CUSTOM_NAME, false, 0},
    {u"JobNameOverwriteMode", &D::WriteJobParameter, JP_OVERWRITE_MODE, false, 0},
    {u"JobPageInsertMedia", &D::WriteInsertMedia, 0, false, 0},
    {u"JobPageInsertPageDescription", &D::WriteInsertPages, 0, false, 0},
    {u"JobTransparencyInterleavingMedia", &D::WriteInsertMedia, 1, false, 0},
    // Secrets never travel in a ticket: these rows only keep the names from the default road.
    {u"JobStorageAccessCode", &D::WriteNeverWritten, 0, false, 0},
    {u"JobStorageUseAccessCode", &D::WriteJobParameter, JP_USE_ACCESS_CODE, false, 0},
    {u"JobStorageTPBSelection", &D::WriteJobParameter, JP_TPB_SELECTION, false, 0},
    {u"JobColorTemperature", &D::WriteColorValue, CV_TEMPERATURE, false, 0},
    {u"JobCIEChromaticityRedX", &D::WriteColorValue, CV_CHROMATICITY + 0, false, 0},
    {u"JobCIEChromatocityRedY", &D::WriteColorValue, CV_CHROMATICITY + 1, false, 0},
    {u"JobCIEChromaticityGreenX", &D::WriteColorValue, CV_CHROMATICITY + 2, false, 0},
    {u"JobCIEChromaticityGreenY", &D::WriteColorValue, CV_CHROMATICITY + 3, false, 0},
    {u"JobCIEChromaticityBlueX", &D::WriteColorValue, CV_CHROMATICITY + 4, false, 0},
    {u"JobCIEChromaticityBlueY", &D::WriteColorValue, CV_CHROMATICITY + 5, false, 0},
    {u"JobGammaAdjustment", &D::WriteColorValue, CV_GAMMA, false, 0},
    {u"JobColorAdjustmentID", &D::WriteColorValue, CV_ADJUSTMENT_ID, false, 0},
    {u"JobRedLevel", &D::WriteColorValue, CV_LEVEL + 0, false, 0},
    {u"JobGreenLevel", &D::WriteColorValue, CV_LEVEL + 1, false, 0},
    {u"JobBlueLevel", &D::WriteColorValue, CV_LEVEL + 2, false, 0},
    {u"JobHueMaster", &D::WriteColorValue, CV_HSL + 0, false, 0},
    {u"JobHueRed", &D::WriteColorValue, CV_HSL + 1, false, 0},
    {u"JobHueGreen", &D::WriteColorValue, CV_HSL + 2, false, 0},
    {u"JobHueBlue", &D::WriteColorValue, CV_HSL + 3, false, 0},
    {u"JobHueCyan", &D::WriteColorValue, CV_HSL + 4, false, 0},
    {u"JobHueMagenta", &D::WriteColorValue, CV_HSL + 5, false, 0},
    {u"JobHueYellow", &D::WriteColorValue, CV_HSL + 6, false, 0},
    {u"JobSaturation", &D::WriteColorValue, CV_HSL + 7, false, 0},
    {u"JobLightness", &D::WriteColorValue, CV_HSL + 8, false, 0},
    {u"JobContrast", &D::WriteColorValue, CV_HSL + 9, false, 0},
    {u"JobMonochromeBrightness", &D::WriteColorValue, CV_MONO_BRIGHTNESS, false, 0},
    {u"JobMonochromeContrast", &D::WriteColorValue, CV_MONO_CONTRAST, false, 0},
    {u"JobAccountID", &D::WriteAccountID, 0, false, 0},
    {u"JobUserLoginID", &D::WriteUserLoginID, 0, false, 0},
    {u"JobUserLoginPassword", &D::WriteNeverWritten, 0, false, 0},
    {u"JobUserBoxNumber", &D::WriteUserBoxNumber, 0, false, 0},
    {u"JobUserBoxPassword", &D::WriteNeverWritten, 0, false, 0},
    {u"PageColorTrappingLevel", &D::WriteJobParameter, JP_TRAPPING_LEVEL, false, 0},
};

// Takes the table by reference to an array, so the row count is known at compile time and a plain
// pointer does not compile.
template <size_t N>
constexpr size_t Count(const DM2PT_ROW (&)[N]) {
  return N;
}

// Every table row owns one written mark, and the four tables take consecutive ranges: 0 for psk
// features, 32 for private features, 66 for psk parameters and 85 for private parameters. The
// bases follow the table sizes, so adding a row moves the later ranges by itself.
constexpr int kMarkPskFeatures = 0;
constexpr int kMarkOwnFeatures = kMarkPskFeatures + static_cast<int>(Count(kPskFeatures));
constexpr int kMarkPskParameters = kMarkOwnFeatures + static_cast<int>(Count(kOwnFeatures));
constexpr int kMarkOwnParameters = kMarkPskParameters + static_cast<int>(Count(kPskParameters));
constexpr int kMarkEnd = kMarkOwnParameters + static_cast<int>(Count(kOwnParameters));
// Stops the build when the tables grow beyond the mark words; DM2PT_MARK_WORDS must then be
// raised.
static_assert(kMarkEnd <= DM2PT_MARK_WORDS * 32);

// A zero-based row index that Dispatch compares with its loop counter. Inserting or removing a row
// above JobStorageVMBList means this number has to change too, or the wrong row is allowed to
// repeat.
constexpr int kMailboxRow = 14;  // JobStorageVMBList in kOwnFeatures

// A root element's name; false when it cannot be read.
HRESULT ReadName(QvPTXMLHandler* C, IXMLDOMElement* element, std::u16string* ns, std::u16string* name) {
  HRESULT hr = C->GetNameAttribute(element, ns, name);
  // S_FALSE goes back to the caller like a failure, so callers use the name only after S_OK.
  if (hr != S_OK) return hr;
  // Names are read into 260 characters; longer ones are cut as the document helper does.
  if (ns->size() > 259) ns->resize(259);
  if (name->size() > 259) name->resize(259);
  return S_OK;
}

}  // namespace

// The allocation does not throw, so the helper can be null after construction. Convert tries again
// and reports E_OUTOFMEMORY if that fails too.
IQvDM2PT::IQvDM2PT(CApiPrinterData* pPrinterData)
    : m_pSupport(new (std::nothrow) CPTPCSupport()), m_pPrinterData(pPrinterData) {}

IQvDM2PT::~IQvDM2PT() = default;

// Lets every row answer again; without it a second Convert on the same object would find its
// features already marked and leave them out.
void IQvDM2PT::ClearState() {
  for (DWORD& w : m_dwWrittenMarks) w = 0;
}

bool IQvDM2PT::IsUniversalDriver() {
  const WCHAR* name = m_pPrinterData ? m_pPrinterData->GetDriverName() : nullptr;
  // The search is case-sensitive and matches anywhere in the name. Without printer data or a
  // driver name the answer is false.
  return name && std::u16string_view(name).find(u"Universal") != std::u16string_view::npos;
}

// Attaches both documents, lends the ticket the prefixes it lacks, then walks the children of the
// capabilities root once. Reference counts matter to the caller: a return before the ticket is
// attached releases neither document, a failure to attach the capabilities releases the ticket,
// and a full run releases both.
HRESULT IQvDM2PT::Convert(ULONG cbDevMode, DEVMODEW* pDevMode, IXMLDOMDocument2* pTicket,
                          IXMLDOMDocument2* pCapabilities) {
  if (cbDevMode == 0 || !pDevMode || !pTicket || !pCapabilities) return E_INVALIDARG;
  if (!m_pPrinterData) return E_INVALIDARG;
  if (!m_pSupport) m_pSupport.reset(new (std::nothrow) CPTPCSupport());
  if (!m_pSupport) return E_OUTOFMEMORY;
  QvPTXMLHandler T, C;
  HRESULT hr = T.AttachDocument2(pTicket);
  // S_FALSE from the attach becomes E_INVALIDARG, so that a success code is not returned for a
  // ticket nothing was written to.
  if (hr != S_OK) return FAILED(hr) ? hr : E_INVALIDARG;
  HRESULT hc = C.AttachDocument2(pCapabilities);
  if (hc != S_OK) {
    T.ReleaseRoot();
    pTicket->Release();
    return FAILED(hc) ? hc : E_INVALIDARG;
  }

  // The ticket takes the capabilities' prefixes for psk and the private namespace, and for the
  // two schema namespaces its typed values use, so that it reads like the capabilities.
  for (const WCHAR* uri : {PT_NS_PSK, PT_NS_PRIVATE, PT_NS_XSD, PT_NS_XSI}) {
    std::u16string prefix;
    // A prefix the ticket already declares is kept. Otherwise the capabilities' prefix is taken
    // over, unless it is empty, since that would mean redeclaring the default namespace.
    if (T.FindRootNamespacePrefix(uri, &prefix) == S_OK) continue;
    if (C.FindRootNamespacePrefix(uri, &prefix) == S_OK && !prefix.empty()) T.DeclareRootNamespace(uri, prefix.c_str());
  }
  // Must come before the walk, because the marks of an earlier conversion would suppress rows.
  ClearState();

  // A failing element does not stop the walk. What is returned is the outcome of the last Feature,
  // ParameterDef or Property handled.
  HRESULT result = S_OK;
  ComPtr<IXMLDOMNode> node;
  // Without a root element the loop is not entered and the conversion ends with S_OK and an
  // unchanged tree.
  HRESULT walk = C.GetRoot() ? C.GetRoot()->get_firstChild(node.Put()) : S_FALSE;
  while (walk == S_OK && node) {
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    // Comments and text between the elements are passed over.
    if (type == NODE_ELEMENT) {
      ComPtr<IXMLDOMElement> element;
      node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
      OwnedBstr base;
      if (element && element->get_baseName(base.Put()) == S_OK) {
        // The kind is taken from the name without its prefix, so the prefix the capabilities use
        // does not matter. Other elements are ignored.
        switch (QvPTXMLHandler::GetElementKind(base.Str().c_str())) {
          case PT_KIND_FEATURE: {
            BYTE nested = 0;
            result = WriteFeature(nullptr, &T, &C, element.Get(), pDevMode, &nested);
            break;
          }
          case PT_KIND_PARAMETERDEF:
            result = WriteParameterInit(&T, &C, element.Get(), pDevMode);
            break;
          case PT_KIND_PROPERTY:
            result = WriteProperty(&T, &C, element.Get(), pDevMode);
            break;
          default:
            break;
        }
      }
    }
    ComPtr<IXMLDOMNode> next;
    // The sibling is fetched while node is still held. At the end of the list the result is no
    // longer S_OK, which ends the loop.
    walk = node->get_nextSibling(next.Put());
    node = std::move(next);
  }
  // S_FALSE from a writer means there was nothing to write, which is no failure of the conversion.
  if (result == S_FALSE) result = S_OK;
  T.ReleaseRoot();
  C.ReleaseRoot();
  pTicket->Release();
  pCapabilities->Release();
  return result;
}

// Asks SelectFeatureOption for the option that matches the DEVMODE, creates the feature in the
// ticket and copies the option under it. pTicketParent is null for a feature directly under the
// root. The loop normally runs once; it repeats while the mailbox writer leaves the counter
// non-zero, giving one feature several options.
HRESULT IQvDM2PT::WriteFeature(IXMLDOMElement* pTicketParent, QvPTXMLHandler* T, QvPTXMLHandler* C,
                               IXMLDOMElement* pCapsFeature, DEVMODEW* pDevMode, BYTE* pNested) {
  if (!pCapsFeature || !pNested) return S_FALSE;
  if (!m_pSupport) m_pSupport.reset(new (std::nothrow) CPTPCSupport());
  *pNested = 0;
  std::u16string ns, name;
  HRESULT hr = ReadName(C, pCapsFeature, &ns, &name);
  if (hr != S_OK) return hr;
  DWORD counter = 0;
  bool first = true;
  ComPtr<IXMLDOMElement> ticketFeature;
  do {
    ComPtr<IXMLDOMElement> option;
    hr = SelectFeatureOption(C, pDevMode, pCapsFeature, ns.c_str(), name.c_str(), option.Put(), pNested, &counter);
    // Leaving here on the first pass means no feature element has been created yet, so a feature
    // without a matching option does not appear empty in the ticket.
    if (hr != S_OK || !option) break;
    if (first) {
      first = false;
      // The feature is created once, without an option; later passes add their copies to the same
      // element.
      HRESULT hs = T->SetFeatureOption(pTicketParent, ns.c_str(), name.c_str(), nullptr, nullptr, ticketFeature.Put());
      if (hs != S_OK || !ticketFeature) return FAILED(hs) ? hs : E_FAIL;
    }
    ComPtr<IXMLDOMElement> copy;
    // A copy is needed because the option belongs to the capabilities document and must stay
    // there.
    hr = C->CopyTree(T, option.Get(), ticketFeature.Get(), copy.Put());
    if (hr == S_OK && copy) {
      // The ticket keeps the option's name and scored values, not its display texts.
      T->RemoveProperties(copy.Get());
      // The constrained mark describes the option within the capabilities and is not part of the
      // user's choice.
      T->RemoveAttribute(copy.Get(), K(PTK_CONSTRAINED));
    }
    // Nested features wait for the last pass, when the counter is back at 0, so they are written
    // once and after all the options. Their result then replaces that of the copy.
    if (*pNested && counter == 0) hr = WriteNestedFeatures(ticketFeature.Get(), T, C, pCapsFeature, pDevMode, pNested);
  } while (counter != 0 && ticketFeature);
  return hr;
}

// Runs through the direct children of the capabilities feature and hands the Feature elements
// among them to WriteFeature with the ticket feature as parent, which may recurse again. It is
// reached when the row has its nested flag set, as for JobHolePunch, and an option was chosen.
HRESULT IQvDM2PT::WriteNestedFeatures(IXMLDOMElement* pTicketFeature, QvPTXMLHandler* T, QvPTXMLHandler* C,
                                      IXMLDOMElement* pCapsFeature, DEVMODEW* pDevMode, BYTE* pNested) {
  if (!pTicketFeature || !pCapsFeature) return S_FALSE;
  ComPtr<IXMLDOMNodeList> children;
  LONG count = 0;
  HRESULT hr = C->GetChildNodes(pCapsFeature, children.Put(), &count);
  if (hr != S_OK) return hr;
  HRESULT result = S_OK;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMElement> child;
    ComPtr<IXMLDOMNode> node;
    // A child that is not an element, or cannot be read, is skipped and the rest still get their
    // turn.
    if (C->GetChildElementAt(children.Get(), child.Put(), node.Put(), count, i) != S_OK || !child) continue;
    OwnedBstr base;
    if (child->get_baseName(base.Put()) != S_OK || base.Str() != K(PTK_FEATURE)) continue;
    // A separate flag for each child, so that a nested feature with children of its own does not
    // change the flag of its parent.
    BYTE nested = 0;
    result = WriteFeature(pTicketFeature, T, C, child.Get(), pDevMode, &nested);
  }
  if (pNested) *pNested = 0;
  return result;
}

// Finds the row with the wanted keyword, calls its writer and marks it as answered. pTaken tells
// the caller whether a row was used at all: a writer that wrote nothing still counts as taken,
// while an unknown name or an already marked row does not.
HRESULT IQvDM2PT::Dispatch(const DM2PT_ROW* rows, size_t count, int firstMark, const DM2PT_ARGS& a, bool* pTaken,
                           BYTE* pNested, bool mailboxRepeat) {
  *pTaken = false;
  for (size_t i = 0; i < count; ++i) {
    const DM2PT_ROW& row = rows[i];
    if (std::u16string_view(row.keyword) != a.name) continue;
    // JobStapleAllDocuments is row 19 of the first table and gets bit 19; JobStorageVMBList is row
    // 14 of the second and gets 32 + 14 = 46.
    const int bit = firstMark + static_cast<int>(i);
    // The mailbox list is the one row that may run while marked, because its options are delivered
    // one per call.
    const bool repeat = mailboxRepeat && static_cast<int>(i) == kMailboxRow;
    if (Marked(bit) && !repeat) continue;
    *pTaken = true;
    // The row's arg goes into a copy, which lets one writer serve several keywords without
    // changing the caller's arguments.
    DM2PT_ARGS call = a;
    call.arg = row.arg;
    const HRESULT hr = (this->*row.writer)(call);
    // The mark is set whatever the writer returned, so a failed element is not tried again under
    // the same name.
    Mark(bit);
    // Partner is a relative row distance. DocumentCoverFront has 1 and JobPrimaryCoverFront has
    // -1, so whichever comes first in the capabilities also marks the other, and the ticket gets
    // one front cover. Such pairs must stay next to each other in the table.
    if (row.partner) Mark(bit + row.partner);
    if (row.nested && pNested) *pNested = 1;
    return hr;
  }
  return S_OK;
}

// Chooses the table by namespace and lets Dispatch run the writer. On return ppOption holds an
// option when the result is S_OK and one was found; in the other cases it is null, so the caller
// has nothing to release.
HRESULT IQvDM2PT::SelectFeatureOption(QvPTXMLHandler* C, DEVMODEW* pDevMode, IXMLDOMElement* pCapsFeature,
                                      const WCHAR* ns, const WCHAR* name, IXMLDOMElement** ppOption, BYTE* pNested,
                                      DWORD* pMailboxCounter) {
  if (!pDevMode || !pCapsFeature || !name || !ns) return S_FALSE;
  if (!ppOption) return S_FALSE;
  *ppOption = nullptr;
  DM2PT_ARGS a;
  a.C = C;
  a.element = pCapsFeature;
  a.dm = pDevMode;
  a.out = ppOption;
  a.ns = ns;
  a.name = name;
  // Points at a local variable of WriteFeature, so it is set for the duration of the dispatch and
  // cleared right after it.
  m_pMailboxCounter = pMailboxCounter;
  bool taken = false;
  HRESULT hr = S_OK;
  const std::u16string_view uri(ns);
  if (uri == PT_NS_PSK) {
    hr = Dispatch(kPskFeatures, Count(kPskFeatures), kMarkPskFeatures, a, &taken, pNested, false);
  } else if (uri == PT_NS_PRIVATE) {
    // On the first pass the counter is 0 and the normal rule of one answer applies; a non-zero
    // counter means the mailbox list has more options to give.
    const bool repeat = pMailboxCounter && *pMailboxCounter != 0;
    hr = Dispatch(kOwnFeatures, Count(kOwnFeatures), kMarkOwnFeatures, a, &taken, pNested, repeat);
  }
  m_pMailboxCounter = nullptr;
  // S_OK with a null option tells WriteFeature to leave the feature out quietly.
  if (!taken) {
    if (*ppOption) (*ppOption)->Release();
    *ppOption = nullptr;
    return S_OK;
  }
  // A writer may have set an option before it failed, as WriteDuplex can; its reference is given
  // back here.
  if (hr != S_OK && *ppOption) {
    (*ppOption)->Release();
    *ppOption = nullptr;
  }
  return hr;
}

// Parameters are written straight into the ticket by their writers, so a.T is set and a.out is
// not. Names outside the two known namespaces are skipped with S_OK.
HRESULT IQvDM2PT::WriteParameterInit(QvPTXMLHandler* T, QvPTXMLHandler* C, IXMLDOMElement* pDef, DEVMODEW* pDevMode) {
  if (!pDef) return S_FALSE;
  if (!m_pSupport) m_pSupport.reset(new (std::nothrow) CPTPCSupport());
  std::u16string ns, name;
  HRESULT hr = ReadName(C, pDef, &ns, &name);
  if (hr != S_OK) return hr;
  DM2PT_ARGS a;
  a.T = T;
  a.C = C;
  a.element = pDef;
  a.dm = pDevMode;
  // These pointers refer to the local strings, so the arguments must not be kept beyond this call.
  a.ns = ns.c_str();
  a.name = name.c_str();
  bool taken = false;
  if (ns == PT_NS_PSK) {
    hr = Dispatch(kPskParameters, Count(kPskParameters), kMarkPskParameters, a, &taken, nullptr, false);
  } else if (ns == PT_NS_PRIVATE) {
    hr = Dispatch(kOwnParameters, Count(kOwnParameters), kMarkOwnParameters, a, &taken, nullptr, false);
  } else {
    return S_OK;
  }
  // A row that was taken ends the matter even if its writer wrote nothing, so a deliberately
  // omitted parameter does not come back with its default value.
  if (taken) return hr;
  return WriteDefaultParameterInit(T, C, pDef, ns.c_str(), name.c_str());
}

// Handles a parameter no writer answered. It is written with its default value when the
// capabilities call it unconditionally mandatory; otherwise the ticket stays unchanged.
HRESULT IQvDM2PT::WriteDefaultParameterInit(QvPTXMLHandler* T, QvPTXMLHandler* C, IXMLDOMElement* pDef,
                                            const WCHAR* ns, const WCHAR* name) {
  ComPtr<IXMLDOMElement> mandatory;
  HRESULT hr = C->FindNamedElement(pDef, PT_NS_PSF, K(PTK_PROPERTY), PT_NS_PSF, K(PTK_MANDATORY), mandatory.Put());
  if (hr != S_OK) return hr;
  WCHAR text[32];
  hr = C->GetValueText(mandatory.Get(), text, 32);
  if (hr != S_OK) return hr;
  std::u16string prefix;
  std::u16string expected = u"Unconditional";
  // The value is a qualified name, so the text to compare is built with the prefix this document
  // uses: with psk it is psk:Unconditional. Without a prefix the bare word is expected.
  if (C->FindRootNamespacePrefix(PT_NS_PSK, &prefix) == S_OK && !prefix.empty()) {
    if (prefix.size() > 31) prefix.resize(31);
    expected = prefix + u":" + expected;
  }
  // Cut to 31 characters because the text it is compared with was read into a buffer of 32
  // including the terminator.
  if (expected.size() > 31) expected.resize(31);
  if (std::u16string_view(text) != expected) return hr;
  WCHAR defaultValue[32], dataType[32];
  ComPtr<IXMLDOMElement> property;
  hr = C->FindNamedElement(pDef, PT_NS_PSF, K(PTK_PROPERTY), PT_NS_PSF, K(PTK_DEFAULTVALUE), property.Put());
  if (hr == S_OK) hr = C->GetValueText(property.Get(), defaultValue, 32);
  // The default value and the data type are both needed; if either is missing nothing is written
  // and the lookup's result is returned.
  if (hr != S_OK) return hr;
  property.Reset();
  hr = C->FindNamedElement(pDef, PT_NS_PSF, K(PTK_PROPERTY), PT_NS_PSF, K(PTK_DATATYPE), property.Put());
  if (hr == S_OK) hr = C->GetValueText(property.Get(), dataType, 32);
  if (hr != S_OK) return hr;
  // The DataType text is a QName of the document; the ticket's value is typed by its local part
  // in the schema namespace, so that the ticket's own prefixes need not match.
  std::u16string type(dataType);
  const size_t colon = type.find(u':');
  // xsd:integer becomes integer; a type without a colon is used as it stands.
  if (colon != std::u16string::npos) type = type.substr(colon + 1);
  return T->SetParameterInit(ns, name, PT_NS_XSD, type.c_str(), defaultValue);
}

// Root properties are few, so they are matched by name here instead of through a table. They carry
// no marks, and a name that is not listed returns S_OK and writes nothing.
HRESULT IQvDM2PT::WriteProperty(QvPTXMLHandler* T, QvPTXMLHandler* C, IXMLDOMElement* pProperty, DEVMODEW* pDevMode) {
  if (!pProperty) return S_FALSE;
  if (!m_pSupport) m_pSupport.reset(new (std::nothrow) CPTPCSupport());
  std::u16string ns, name;
  HRESULT hr = ReadName(C, pProperty, &ns, &name);
  if (hr != S_OK) return hr;
  DM2PT_ARGS a;
  a.T = T;
  a.C = C;
  a.element = pProperty;
  a.dm = pDevMode;
  a.ns = ns.c_str();
  a.name = name.c_str();
  if (ns == PT_NS_PSK) {
    if (name == u"JobOptimalDestinationColorProfile") return WriteColorProfile(a);
    return hr;
  }
  if (ns != PT_NS_PRIVATE) return hr;
  if (name == u"JobPagesPerSheet") return WritePagesPerSheetProperty(a);
  if (name == u"JobHardDiskSupport") return WriteDiskSupport(a);
  if (name == u"JobRamSupport") {
    // WriteDiskSupport serves both properties; arg 1 asks for the RAM one, and the 0 left by
    // default for the hard disk.
    a.arg = 1;
    return WriteDiskSupport(a);
  }
  if (name == u"JobUserName") return WriteUserName(a);
  if (name == u"JobNameSize") return WriteJobNameSizeProperty(a);
  return hr;
}

// Being listed is what matters: Dispatch reports the row as taken, and WriteParameterInit returns
// before it reaches the default value.
HRESULT IQvDM2PT::WriteNeverWritten(const DM2PT_ARGS&) { return S_OK; }

// Checks a DEVMODE from its outside length inwards. The tests build on each other: the length must
// cover dmSize and dmDriverExtra before they are read, and both parts must fit before the private
// part is measured.
HRESULT CheckOutsideDevMode(ULONG cbDevMode, const DEVMODEW* pDevMode) {
  if (!pDevMode || cbDevMode < sizeof(WORD) * 2 + offsetof(DEVMODEW, dmSize)) return E_INVALIDARG;
  if (cbDevMode < offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) return E_INVALIDARG;
  const DWORD size = pDevMode->dmSize;
  const DWORD extra = pDevMode->dmDriverExtra;
  // The writers read every public field, so a short public part is refused, not guessed at.
  if (size < sizeof(DEVMODEW)) return E_INVALIDARG;
  // A public part of 220 bytes with 100 private bytes needs 320, so a buffer of 300 is refused. A
  // buffer larger than the sum is accepted.
  if (static_cast<unsigned long long>(size) + extra > cbDevMode) return E_INVALIDARG;
  // The private sections must not claim more than dmDriverExtra declares.
  if (qv::privdata::UsedSize(pDevMode) > extra) return E_INVALIDARG;
  return S_OK;
}
