// The DEVMODE's paper, sources, destination, orientation, scaling and page order as ticket
// features and parameters, and the page's imageable size.
#include <vector>

#include "DM2PTWriters.h"
#include "PTValueMaps.h"
#include "PrintCapsLists.h"
#include "constraint/CDMConstraint.h"
#include "devmode/CustomPageSizes.h"

using namespace qv::dm2pt;

namespace {

// These are the Windows language identifiers for English in the United States and in Canada, and
// for French in Canada.
bool IsUsLetterLanguage(LANGID lang) { return lang == 0x409 || lang == 0x1009 || lang == 0x0C0C; }

// The result can be null for an index without a record, so callers test it before use.
const MD_MEDIA_SIZE* MediaSize(CApiPrinterData* pd, WORD index) {
  return reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, index));
}

LONG MediaSizeCount(CApiPrinterData* pd) {
  const LONG n = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  // A negative count becomes 0, so that comparing an index with it treats the index as a custom
  // paper and the subtraction that follows stays in range.
  return n < 0 ? 0 : n;
}

// A4 is printed for these papers on printers that cannot take A3 when the size is kept.
bool FitsToA4(const DEVMODEW* dm) { return dm->dmPaperSize == 266 || dm->dmPaperSize == 8 || dm->dmPaperSize == 12; }

// The top bit of scaleInfo; WriteMediaSize and WriteScaling both read it, so they must agree on
// its meaning.
constexpr DWORD kKeepSize = 1u << 31;

}  // namespace

// The universal driver chooses its first paper by the user's language.
static void ApplyUniversalPaper(IQvDM2PT* self, CApiPrinterData* pd, CPTPCSupport* support, MAIN_PRIVATE_DATA* m) {
  // The paper is chosen only while universalPaperId is 999. The next line replaces that value, so
  // a second call on the same data changes nothing, and both WriteMediaSize and
  // WritePageImageableSize can call this in either order.
  if (!m || !self->IsUniversalDriver() || m->universalPaperId != 999) return;
  m->universalPaperId = IsUsLetterLanguage(support->GetUserUILanguage(true)) ? 380 : 385;
  // Index 0 stands if no record carries the chosen StringID. The loop does not stop at a match, so
  // the last one counts.
  m->printSizeIndex = 0;
  const LONG n = MediaSizeCount(pd);
  for (LONG i = 0; i < n; ++i) {
    const MD_MEDIA_SIZE* r = MediaSize(pd, static_cast<WORD>(i));
    if (r && r->StringID == m->universalPaperId) m->printSizeIndex = static_cast<WORD>(i);
  }
}

// Picks the paper in three steps: the user-defined size, then the driver's custom papers, then the
// model's records. It may first change the main section through ApplyUniversalPaper, so the index
// must not be read before that call.
HRESULT IQvDM2PT::WriteMediaSize(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  ApplyUniversalPaper(this, m_pPrinterData, m_pSupport.get(), m);
  const LONG n = MediaSizeCount(m_pPrinterData);
  const LANGID lang = m_pSupport->GetUserUILanguage(true);
  HRESULT hr;
  // 256 is DMPAPER_USER, the size given by the DEVMODE's own width and length; it takes precedence
  // over printSizeIndex.
  if (a.dm->dmPaperSize == 256) {
    hr = SelectPsk(a, u"CustomMediaSize");
  } else if (m->printSizeIndex >= n) {
    char name[24];
    std::snprintf(name, sizeof name, "CustomPaper%.3X", static_cast<unsigned>(m->printSizeIndex - n));
    hr = SelectOwn(a, Widen(name).c_str());
  } else {
    const MD_MEDIA_SIZE* r = MediaSize(m_pPrinterData, m->printSizeIndex);
    if (!r) return S_FALSE;
    BYTE own = 0;
    const DWORD index = PaperSizeToOptionIndex(r->ValueID, &own, lang);
    const BYTE* base = m_pPrinterData->GetBaseFeatures();
    // A printer without A3 gets A4 in place of the larger papers when the keep-size bit is set.
    // WriteScaling reports the same case as fitting to the page.
    if (base && !Has(base, "A3Machine") && FitsToA4(a.dm) && (m->scaleInfo & kKeepSize))
      hr = SelectPsk(a, u"ISOA4");
    else
      hr = SelectKeyword(a, own, PTK_MEDIASIZE_RUN + static_cast<int>(index));
  }
  // If the chosen option cannot be selected, the ticket still gets a paper: Letter for the North
  // American languages, A4 for the rest.
  if (hr != S_OK) hr = SelectPsk(a, IsUsLetterLanguage(lang) ? u"NorthAmericaLetter" : u"ISOA4");
  return hr;
}

// Writes the custom paper's height for an argument of 1 and its width otherwise. Papers from the
// model's records need no such parameter, so for them nothing is written.
HRESULT IQvDM2PT::WriteMediaSizeWidth(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  const bool height = a.arg == 1;
  if (a.dm->dmPaperSize != 256 && m->printSizeIndex < MediaSizeCount(m_pPrinterData)) return S_OK;
  LONG value;
  // DEVMODE sizes are in tenths of a millimetre, and times 100 gives microns: 2100 becomes 210000.
  // The driver's own custom sizes carry a unit and go through CustomMicrons.
  if (a.dm->dmPaperSize == 256)
    value = (height ? a.dm->dmPaperLength : a.dm->dmPaperWidth) * 100;
  else
    value = CustomMicrons(height ? m->customLength : m->customWidth, m->customUnit);
  return WriteInteger(a, value);
}

HRESULT IQvDM2PT::WriteOrientation(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  const bool rotated = m->flags & MAIN_FLAG_ROTATED;
  // An orientation other than 1 or 2 stays Portrait, even if the rotated flag is set.
  const WCHAR* name = u"Portrait";
  if (a.dm->dmOrientation == 1)
    name = rotated ? u"ReversePortrait" : u"Portrait";
  else if (a.dm->dmOrientation == 2)
    name = rotated ? u"ReverseLandscape" : u"Landscape";
  return SelectPsk(a, name);
}

HRESULT IQvDM2PT::WriteInputBin(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  BYTE own = 1;
  const DWORD index = DefaultSourceToOptionIndex(static_cast<WORD>(a.dm->dmDefaultSource), &own, 0);
  // The map returns a position within the input bin names, and the run constant shifts it to their
  // place in the shared keyword table. Media types and output bins work the same way.
  return SelectKeyword(a, own, PTK_INPUTBIN_RUN + static_cast<int>(index));
}

DWORD IQvDM2PT::MediaTypeToOptionIndex(DWORD mediaType, BYTE* pPrivate) {
  return MediaTypeToOptionIndexFor(mediaType, pPrivate, m_pPrinterData);
}

HRESULT IQvDM2PT::WriteMediaType(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  BYTE own = 0;
  const DWORD index = MediaTypeToOptionIndex(a.dm->dmMediaType, &own);
  return SelectKeyword(a, own, PTK_MEDIATYPE_RUN + static_cast<int>(index));
}

// Asks the capabilities first for an option whose BinValue matches the record's ValueID. The fixed
// map is used only if that finds nothing. A bin index without a record leaves the feature without
// an option.
HRESULT IQvDM2PT::WriteOutputBin(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(m_pPrinterData->GetModelRecord(MDT_OUTPUT_BIN, m->outputBinIndex));
  if (!bin) return S_OK;
  HRESULT hr = a.C->FindOptionByScoredValue(a.element, Own(), u"BinValue", bin->ValueID, a.out);
  if (hr == S_OK && *a.out) return hr;
  DWORD binClass = 0;
  BYTE own = 1;
  const DWORD subBin = m->mailbox & 0x0FFFu;
  const bool mailbox = bin->ValueID == 61 || bin->ValueID == 62;
  // The sub-bin is the low 12 bits of the mailbox field, so 0x1005 gives 5. It is passed only for
  // bins 61 and 62; the others pass null.
  const DWORD index = OutputBinToOptionIndex(bin->ValueID, &binClass, &own, mailbox ? &subBin : nullptr);
  return SelectKeyword(a, own, PTK_OUTPUTBIN_RUN + static_cast<int>(index));
}

HRESULT IQvDM2PT::WriteScaling(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return SelectPsk(a, K(PTK_NONE));
  const SHORT zoom = static_cast<SHORT>(m->layoutScaling);
  const bool keep = m->scaleInfo & kKeepSize;
  // Fitting is reported only when neither dmScale nor the driver's zoom changes the size. The
  // keep-size bit normally rules it out, except for the A4 substitution tested next.
  bool fit = a.dm->dmScale == 100 && zoom == 100 && !keep;
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!Has(base, "A3Machine") && FitsToA4(a.dm) && a.dm->dmScale == 100 && zoom == 100 && keep) fit = true;
  if (fit) return SelectPsk(a, u"FitApplicationMediaSizeToPageMediaSize");
  // Only the driver's zoom makes the scaling Custom. A dmScale of 50 with a zoom of 100 is
  // reported as None.
  return SelectPsk(a, zoom == 100 ? K(PTK_NONE) : u"Custom");
}

namespace {

// Grid of pages on a sheet for dmOrientation 1 and for any other value. In each row columns times
// rows must equal the page count for both: 6 pages are 3 by 2, or 2 by 3.
struct NUpShape {
  WORD pages;
  int columnsPortrait, columnsOther, rowsPortrait, rowsOther;
};
constexpr NUpShape kNUpShapes[] = {
    {2, 2, 1, 1, 2}, {4, 2, 2, 2, 2}, {6, 3, 2, 2, 3}, {9, 3, 3, 3, 3},
    {12, 4, 3, 3, 4}, {16, 4, 4, 4, 4}, {25, 5, 5, 5, 5},
};

}  // namespace

// A null argument or a page count without a row gives 1, and so does GetNUpRows.
// WriteScalingOffset divides by these results, so they must never be 0.
int IQvDM2PT::GetNUpColumns(const DEVMODEW* pDevMode, const MAIN_PRIVATE_DATA* pMain) {
  if (!pDevMode || !pMain) return 1;
  for (const NUpShape& s : kNUpShapes)
    if (s.pages == pMain->pagesPerSheet) return pDevMode->dmOrientation == 1 ? s.columnsPortrait : s.columnsOther;
  return 1;
}

int IQvDM2PT::GetNUpRows(const DEVMODEW* pDevMode, const MAIN_PRIVATE_DATA* pMain) {
  if (!pDevMode || !pMain) return 1;
  for (const NUpShape& s : kNUpShapes)
    if (s.pages == pMain->pagesPerSheet) return pDevMode->dmOrientation == 1 ? s.rowsPortrait : s.rowsOther;
  return 1;
}

HRESULT IQvDM2PT::WriteScalingOffset(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  // At 100 percent there is no custom scaling, so the offset is left out, just as WriteScale
  // leaves out the scale.
  if (static_cast<SHORT>(m->layoutScaling) == 100) return S_OK;
  LONG cx = 0, cy = 0;
  m_pPrinterData->GetPaperSize(&cx, &cy, 0);
  float value;
  if (a.arg == 0)
    value = m->offsetX / static_cast<float>(GetNUpColumns(a.dm, m)) * static_cast<float>(cx) * 0.01f;
  else
    value = m->offsetY / static_cast<float>(GetNUpRows(a.dm, m)) * static_cast<float>(cy) * 0.01f;
  value += 0.5f;
  // A float that no LONG holds (a damaged offset) is written as 0 rather than overflowing.
  const LONG out = (value > -2147483648.0f && value < 2147483647.0f) ? static_cast<LONG>(value) : 0;
  return WriteInteger(a, out);
}

// Writes the driver's zoom multiplied by the factor that the paper allows. For the larger papers
// on a printer without A3, that factor is worked out here from the printable areas of the paper
// and of A4.
HRESULT IQvDM2PT::WriteScale(const DM2PT_ARGS& a) {
  MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  const SHORT zoom = static_cast<SHORT>(m->layoutScaling);
  if (zoom == 100) return S_OK;
  std::unique_ptr<CDMConstraint> resolver(new (std::nothrow) CDMConstraint(m_pPrinterData));
  LONG f = 100;
  if (!resolver) {
    // If the constraint object cannot be allocated, the plain zoom is written without a paper
    // factor.
    return WriteInteger(a, zoom);
  }
  f = static_cast<LONG>(resolver->GetScalingLimits(a.dm, m->printSizeIndex, nullptr, nullptr, false));
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (f == 100 && base && !Has(base, "A3Machine") && FitsToA4(a.dm)) {
    const MD_MEDIA_SIZE* a4 = nullptr;
    const LONG n = MediaSizeCount(m_pPrinterData);
    for (LONG i = 0; i < n && !a4; ++i) {
      const MD_MEDIA_SIZE* r = MediaSize(m_pPrinterData, static_cast<WORD>(i));
      // 9 is DMPAPER_A4; the search stops at the first such record.
      if (r && r->ValueID == 9) a4 = r;
    }
    const MD_MEDIA_SIZE* paper = MediaSize(m_pPrinterData, m->printSizeIndex);
    if (a4 && paper) {
      auto printable = [](const MD_MEDIA_SIZE* r, int axis) {
        // The margin is taken off both sides, hence 200 against 100. A PageSize of 2970 with an
        // offset of 42 gives 297000 - 8400 = 288600.
        return static_cast<LONG>(r->PageSize[axis]) * 100 - static_cast<LONG>(r->PageOffsetPort[axis]) * 200;
      };
      const LONG pw = printable(paper, 0), ph = printable(paper, 1);
      // Guards the two divisions below; a paper without a printable area keeps the factor of 100.
      if (pw != 0 && ph != 0) {
        const LONG fw = printable(a4, 0) * 100 / pw;
        const LONG fh = printable(a4, 1) * 100 / ph;
        // The smaller ratio makes both directions fit. If the widths give 69 percent and the
        // heights 70, 69 is used.
        f = fw < fh ? fw : fh;
      }
    }
  }
  // The product is formed in a wider type before the division, which drops the fraction: a zoom of
  // 50 and a factor of 69 give 34.
  return WriteInteger(a, static_cast<long long>(zoom) * f / 100);
}

HRESULT IQvDM2PT::WritePageOrder(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  return SelectPsk(a, (m->flags & MAIN_FLAG_FINISHING) ? u"Reverse" : u"Standard");
}

HRESULT IQvDM2PT::WriteMirrorImage(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  return SelectPsk(a, (m->imageOptions & 4u) ? u"MirrorImageHeight" : K(PTK_NONE));
}

HRESULT IQvDM2PT::WriteNegativeImage(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  return SelectPsk(a, (m->imageOptions & 2u) ? u"Negative" : K(PTK_NONE));
}

// Writes the paper's size, origin and printable extent in microns. It also changes the DEVMODE's
// main section, by settling the universal paper and by copying printSizeIndex into paperIndex.
HRESULT IQvDM2PT::WritePageImageableSize(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode) {
  if (!pDoc || !pDevMode) return E_INVALIDARG;
  // The support object is created here if it does not exist yet, because ApplyUniversalPaper needs
  // it to ask for the user's language.
  if (!m_pSupport) m_pSupport.reset(new (std::nothrow) CPTPCSupport());
  if (!m_pSupport) return E_OUTOFMEMORY;
  ComPtr<IXMLDOMElement> imageable;
  HRESULT hr = pDoc->SetProperty(nullptr, Psk(), u"PageImageableSize", nullptr, nullptr, nullptr, imageable.Put());
  if (hr != S_OK) return hr;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  if (!m) return S_FALSE;
  ApplyUniversalPaper(this, m_pPrinterData, m_pSupport.get(), m);
  // This copy has to follow ApplyUniversalPaper, which may just have changed printSizeIndex.
  m->paperIndex = m->printSizeIndex;
  const LONG i = m->paperIndex, n = MediaSizeCount(m_pPrinterData);
  LONG width = 0, height = 0, ox = 0, oy = 0;
  if (i < n) {
    const MD_MEDIA_SIZE* r = MediaSize(m_pPrinterData, static_cast<WORD>(i));
    if (r) {
      width = r->PageSize[0] * 100;
      height = r->PageSize[1] * 100;
    }
    const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
    const WORD language = setup ? setup->pdlCode : 0;
    for (WORD k = 0;; ++k) {
      const BYTE* margin = reinterpret_cast<const BYTE*>(m_pPrinterData->GetModelRecord(MDT_PDL_MEDIA_SIZE, k));
      if (!margin) break;
      // A margin record counts when its language and paper both match. The scan runs on to the
      // first missing record, so a later match replaces an earlier one; without a match the origin
      // stays 0.
      if (U16(margin, 12) != language || U16(margin, 14) != static_cast<WORD>(pDevMode->dmPaperSize)) continue;
      // Each record holds separate margins for landscape at byte 24 and for other orientations at
      // 16, so the origin is not swapped later with the width and height.
      const size_t at = pDevMode->dmOrientation == 2 ? 24 : 16;
      ox = U16(margin, at) * 100;
      oy = U16(margin, at + 2) * 100;
    }
  } else {
    const std::vector<CUSTOM_PAGE_SIZE> custom = qv::devmode::ReadCustomPageSizes(m_pPrinterData);
    // The list of custom sizes starts after the model's records, the same numbering that
    // WriteMediaSize uses for its CustomPaper names.
    const size_t k = static_cast<size_t>(i - n);
    if (k < custom.size()) {
      const bool metric = custom[k].unit != 0;
      width = CustomMicrons(custom[k].width, metric ? 2 : 0);
      height = CustomMicrons(custom[k].length, metric ? 2 : 0);
    }
    // Custom papers have no margin record and get a fixed 4200 microns, 4.2 mm, on both axes.
    ox = oy = 4200;
  }
  // Sizes are stored for portrait, so landscape exchanges them before anything is written.
  if (pDevMode->dmOrientation == 2) std::swap(width, height);
  const auto integer = [&](IXMLDOMElement* parent, const WCHAR* name, LONG value) {
    // After the first failure the remaining calls do nothing, so hr keeps that error and a missing
    // ImageableArea element is not used as a parent.
    if (hr == S_OK)
      hr = pDoc->SetProperty(parent, Psk(), name, PT_NS_XSD, K(PTK_INTEGER), Decimal(value).c_str(), nullptr);
  };
  integer(imageable.Get(), u"ImageableSizeWidth", width);
  integer(imageable.Get(), u"ImageableSizeHeight", height);
  ComPtr<IXMLDOMElement> area;
  if (hr == S_OK) hr = pDoc->SetProperty(imageable.Get(), Psk(), u"ImageableArea", nullptr, nullptr, nullptr, area.Put());
  integer(area.Get(), u"OriginWidth", ox);
  integer(area.Get(), u"OriginHeight", oy);
  // The margin is assumed equal on opposite sides: a width of 210000 with an origin of 4200 leaves
  // 201600.
  integer(area.Get(), u"ExtentWidth", width - 2 * ox);
  integer(area.Get(), u"ExtentHeight", height - 2 * oy);
  return hr;
}
