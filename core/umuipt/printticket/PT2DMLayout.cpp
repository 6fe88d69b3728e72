// The ticket's finishing and sheet layout: stapling and hole punching (switched off without an
// installed finisher that can do them), collation, duplex with the driver's manual duplex,
// pages per sheet, page order and poster printing.
#include <cmath>

#include "IQvDM2PT.h"
#include "PT2DMReaders.h"

using namespace qv::pt2dm;

namespace {

// Translates the finishing and layout elements of a print ticket into bit fields of the driver's
// private DEVMODE section and the matching public DEVMODE fields. A typical reader takes one
// feature element, gets its option's namespace and name, and maps the name to a code; parent
// readers then look up nested features and pass them to smaller readers. Several readers share the
// section pointer cached in m_pMainPrivate. Order matters: some staple positions need the binding
// or output bin read first, and the hole count, presentation direction and poster marks build on
// what their parent has just stored.
constexpr WORD kStapleOn = 0x200;
// ReadStaple raises this bit along with kStapleOn, so a stapled ticket ends as, for example,
// 0x0302: both flags in the high byte and position 2 in the low byte.
constexpr WORD kStapleSupported = 0x100;
// The two punch flags fill bits 15 and 14, which leaves the low 14 bits for the code.
constexpr WORD kPunchOn = 0x8000;
constexpr WORD kPunchSupported = 0x4000;

// The position owns the low byte and the flags sit above it: storing 4 over 0x0302 gives 0x0304.
// The position is not masked, so callers must pass a value that fits in a byte.
void SetStaplePosition(MAIN_PRIVATE_DATA* m, WORD position) {
  m->staple = static_cast<WORD>((m->staple & ~0xFFu) | position);
}
// Replaces the low 14 bits and keeps both flags; the code is masked, so it cannot reach them. Code
// 8 over 0x8005 gives 0x8008.
void SetPunchCode(MAIN_PRIVATE_DATA* m, WORD code) {
  m->punch = static_cast<WORD>((m->punch & 0xC000u) | (code & 0x3FFFu));
}

struct Edge {
  int e, a, b, c;
};
// Unpacks finishingEdge: the low byte goes to e, bits 10-11 to a, 12-13 to b and 14-15 to c. For
// 0x0604 that is e 4, a 1, b 0, c 0. Bits 8 and 9 are not carried over; ReadStaple tests bit 9 by
// itself.
Edge EdgeOf(const MAIN_PRIVATE_DATA* m) {
  const WORD w = m->finishingEdge;
  return {w & 0xFF, (w >> 10) & 3, (w >> 12) & 3, (w >> 14) & 3};
}

}  // namespace

int IQvPT2DM::FinisherClass() { return FinisherClassOf(m_pPrinterData); }

// Both staple flags are cleared before the option is examined, so a name not handled here leaves
// stapling off while the old position byte stays. The bare 1 returned for missing arguments equals
// S_FALSE, which SUCCEEDED accepts, so a caller has to compare with S_OK to notice it.
HRESULT IQvPT2DM::ReadStaple(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  if (!Constraint()) return E_OUTOFMEMORY;
  // Without the hardware the element is not examined at all, and a ticket that asks for staples
  // still reads as S_OK.
  if (!m_pConstraint->HasStapleOption()) {
    m->staple &= static_cast<WORD>(~(kStapleOn | kStapleSupported));
    return S_OK;
  }
  m->staple &= static_cast<WORD>(~(kStapleOn | kStapleSupported));
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr == S_OK && IsPsk(ns)) {
    if (name == u"StapleTopLeft" || name == u"StapleTopRight") {
      m->staple |= kStapleOn;
      // The low byte is 2 for the left corner and 4 for the right; the bottom corners below start
      // from the same pair.
      SetStaplePosition(m, name == u"StapleTopLeft" ? 2 : 4);
    } else if (name == u"StapleBottomLeft" || name == u"StapleBottomRight") {
      m->staple |= kStapleOn;
      // This runs before FinisherClass and EdgeOf so that both work on the state it leaves behind;
      // its result also replaces hr.
      hr = ReadBindingFirst(pDoc, pDevMode, hr);
      const int finisher = FinisherClass();
      const Edge f = EdgeOf(m);
      const bool chosen = Has(m_pBaseFeatures, "FeedingEdgeSupport") && (m->finishingEdge & 0x200u);
      if (name == u"StapleBottomLeft") {
        const bool turned = (f.e == 0 && f.a == 1) || (f.e == 2 && f.a == 2) || (f.e == 4 && f.b == 0 && f.a == 1) ||
                            (f.e == 4 && f.c == 2 && f.a == 2);
        // Bottom left is normally 2 and becomes 4 only when all three conditions hold. With
        // FeedingEdgeSupport, finisher class 3 and finishingEdge 0x0604, bit 9 is set and e 4, b
        // 0, a 1 counts as turned, so the position is 4.
        SetStaplePosition(m, chosen && turned && finisher == 3 ? 4 : 2);
      } else {
        const bool turned = (f.e == 1 && f.a == 1) || (f.e == 3 && f.a == 2) || (f.e == 4 && f.b == 1 && f.a == 1) ||
                            (f.e == 4 && f.c == 3 && f.a == 2);
        // The mirror case: bottom right is normally 4 and drops to 2 on a turned edge, but here
        // for finisher classes 1 and 2 instead of 3.
        SetStaplePosition(m, chosen && turned && (finisher == 1 || finisher == 2) ? 2 : 4);
      }
    } else if (name == u"StapleDualLeft" || name == u"StapleDualRight" || name == u"StapleDualTop" ||
               name == u"StapleDualBottom") {
      m->staple |= kStapleOn;
      // The finisher is found through outputBinIndex, so the output bin has to be read before the
      // lookup below; otherwise the staple count would come from whichever bin was selected
      // earlier.
      ReadOutputBinFirst(pDoc, pDevMode);
      WORD position = 3;
      const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(m_pPrinterData->GetModelRecord(MDT_OUTPUT_BIN, m->outputBinIndex));
      const auto* finisher =
          bin ? reinterpret_cast<const MD_FINISHER*>(m_pPrinterData->GetModelRecord(MDT_FINISHER, bin->Finisher)) : nullptr;
      const LONG type = Value(m_pBaseFeatures, "QWStapleType");
      // Separate codes per edge need a finisher record with a staple count and staple type 3 or 5.
      // In other cases, and for StapleDualBottom in every case, the general dual position 3 stays.
      if (finisher && Has(m_pBaseFeatures, "EnableStapleCount") && finisher->StapleCount != 0 && (type == 3 || type == 5)) {
        if (name == u"StapleDualLeft") position = 5;
        if (name == u"StapleDualRight") position = 6;
        if (name == u"StapleDualTop") position = 7;
      }
      SetStaplePosition(m, position);
    } else if (name == u"SaddleStitch") {
      m->staple |= kStapleOn;
      SetStaplePosition(m, 1);
    }
  } else if (hr == S_OK && IsOwn(ns) && name == u"StapleDual") {
    m->staple |= kStapleOn;
    ReadOutputBinFirst(pDoc, pDevMode);
    SetStaplePosition(m, 3);
  }
  // The supported bit was cleared above, so it ends up set exactly when stapling is on.
  if (m->staple & kStapleOn) m->staple |= kStapleSupported;
  // A feature without an option switches stapling off and counts as read.
  return hr == S_FALSE && !option ? S_OK : hr;
}

// Works in two steps: the edge option turns punching on and stores a base code, then the nested
// HoleCount feature may replace that code. The flags are cleared before the hardware check, so a
// printer without a punch unit also loses a setting left over from the incoming DEVMODE.
HRESULT IQvPT2DM::ReadHolePunch(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  if (!Constraint()) return E_OUTOFMEMORY;
  m->punch &= static_cast<WORD>(~(kPunchOn | kPunchSupported));
  if (!m_pConstraint->HasPunchOption()) return S_OK;
  const LONG type = Value(m_pBaseFeatures, "QWStapleType");
  const bool edgePlacement = type == 3 || type == 5;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr == S_OK && IsPsk(ns)) {
    const WCHAR* const edges[] = {u"LeftEdge", u"RightEdge", u"TopEdge"};
    for (int i = 0; i < 3; ++i) {
      if (name == edges[i]) {
        m->punch |= kPunchOn;
        // With staple type 3 or 5 the edge is part of the code: left 5, right 6, top 7. Other
        // types use 2 whichever edge was named.
        SetPunchCode(m, edgePlacement ? static_cast<WORD>(5 + i) : 2);
      }
    }
    if (name == u"BottomEdge") {
      m->punch |= kPunchOn;
      SetPunchCode(m, 2);
    }
  } else if (hr == S_OK && IsOwn(ns) && name == u"On") {
    m->punch |= kPunchOn;
    SetPunchCode(m, edgePlacement ? 5 : 2);
  }
  if (hr == S_FALSE && !option) hr = S_OK;
  // No punching means no hole count to read, and the code in the low bits is left as it was.
  if (!(m->punch & kPunchOn)) return hr;
  m->punch |= kPunchSupported;
  ComPtr<IXMLDOMElement> count;
  // Comes after the edge has been stored, because ReadHoleCount works out its own code from the
  // one already in m->punch.
  if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"HoleCount", count.Put()) == S_OK && count)
    return ReadHoleCount(pDoc, count.Get(), pDevMode);
  return hr;
}

// Relies on ReadHolePunch having cached m_pMainPrivate and stored the edge code; it does not
// resolve the section itself. Names other than ThreeHole and FourHole keep the base code.
HRESULT IQvPT2DM::ReadHoleCount(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsOwn(ns)) return hr;
  const LONG type = Value(m_pBaseFeatures, "QWStapleType");
  const bool edgePlacement = type == 3 || type == 5;
  const WORD current = m->punch & 0x3FFFu;
  // Recovers the edge as 0, 1 or 2 from the base codes 5 to 7. TopEdge stored 7, so at is 2, and
  // ThreeHole gives 10 while FourHole gives 13.
  const WORD at = current >= 5 && current <= 7 ? static_cast<WORD>(current - 5) : 0;
  if (name == u"ThreeHole") SetPunchCode(m, edgePlacement ? static_cast<WORD>(8 + at) : 3);
  if (name == u"FourHole") SetPunchCode(m, edgePlacement ? static_cast<WORD>(11 + at) : 4);
  return hr;
}

HRESULT IQvPT2DM::ReadCollate(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  // Any psk name other than Uncollated counts as collated. The public field is written even when
  // the private section is absent; bit 0x80 of flags mirrors it when the section exists.
  pDevMode->dmCollate = name == u"Uncollated" ? 0 : 1;
  if (MAIN_PRIVATE_DATA* m = Main(pDevMode))
    m->flags = pDevMode->dmCollate ? (m->flags | 0x80u) : (m->flags & ~0x80u);
  return hr;
}

// Stores the duplex choice in dmDuplex, duplexFlags and duplexBinding, then lets two scored
// properties adjust the manual-duplex bits. An option turned away by the lock returns at once, so
// its DuplexMode and ManualDuplexInstruction are not applied either.
HRESULT IQvPT2DM::ReadDuplex(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = pDevMode ? Main(pDevMode) : nullptr;
  // Taken before anything is written, because the lock checks compare the requested mode with the
  // job's earlier one.
  const bool wasTwoSided = m && (m->duplexFlags & 1u);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  const bool locked = setup && (setup->lockFlags & 0x4000u);
  const bool manual = Has(m_pBaseFeatures, "ManualDuplexSupport");
  if (!pDoc || !pElement || !pDevMode) return 1;
  ComPtr<IXMLDOMElement> option;
  HRESULT hr = pDoc->GetOption(pElement, option.Put(), 0);
  if (hr != S_OK || !option) return hr;
  std::u16string ns, name;
  hr = pDoc->GetNameAttribute(option.Get(), &ns, &name);
  // Bit 0 marks two-sided printing by the device and bit 1 the manual kind; a one-sided option
  // clears just the bit chosen here.
  const WORD device = manual ? 2 : 1;
  if (hr == S_OK && IsPsk(ns)) {
    if (name == u"TwoSidedLongEdge" || name == u"TwoSidedShortEdge") {
      // The administrator's duplex lock keeps a one-sided job one-sided.
      if (locked && !wasTwoSided) return hr;
      // These are the Windows values: 2 is DMDUP_VERTICAL for the long edge and 3 is
      // DMDUP_HORIZONTAL for the short edge.
      pDevMode->dmDuplex = name == u"TwoSidedLongEdge" ? 2 : 3;
      if (m) m->duplexFlags = static_cast<WORD>(m->duplexFlags | 8u | device);
    } else {
      // The lock works in this direction too: a job that was two-sided stays two-sided.
      if (locked && wasTwoSided) return hr;
      pDevMode->dmDuplex = 1;
      if (m) m->duplexFlags = static_cast<WORD>(m->duplexFlags & ~device);
    }
  }
  // The low 14 bits copy dmDuplex while either two-sided bit is set, and the top two bits are
  // kept. With both bits clear, the previous binding survives.
  if (hr == S_OK && m && (m->duplexFlags & 3u))
    m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | (static_cast<WORD>(pDevMode->dmDuplex) & 0x3FFFu));
  if (m) {
    WCHAR text[32];
    bool found = false;
    HRESULT hs = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"DuplexMode", text, std::size(text), &found);
    // A property that is absent changes neither its bit nor hr; one that is present but unreadable
    // passes its error on and leaves the bit alone.
    if (found) {
      hr = hs;
      if (hs == S_OK)
        m->duplexFlags = Equals(text, u"Manual") ? (m->duplexFlags | 2u) : (m->duplexFlags & static_cast<WORD>(~2u));
    }
    hs = ScoredText(pDoc, option.Get(), PT_NS_PRIVATE, u"ManualDuplexInstruction", text, std::size(text), &found);
    if (found) {
      hr = hs;
      if (hs == S_OK)
        m->duplexFlags = Equals(text, u"Print") ? (m->duplexFlags | 4u) : (m->duplexFlags & static_cast<WORD>(~4u));
    }
  }
  return hr;
}

// Resets the layout to one page per sheet with automatic order and no border, then applies the
// ticket. The nested direction and border are read only for two or more pages, and the last nested
// reader that runs decides the result.
HRESULT IQvPT2DM::ReadNUp(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  // An application that already lays out several pages per sheet keeps its layout.
  if (m->pagesPerSheet > 1) return S_OK;
  m->pagesPerSheet = 1;
  m->layoutFlags &= ~0xFu;
  m->layoutOrder = 12;
  m->nupMargin = 30;
  ComPtr<IXMLDOMElement> option;
  HRESULT hr = pDoc->GetOption(pElement, option.Put(), 0);
  if (hr == S_OK && option) {
    WCHAR text[32];
    bool found = false;
    const HRESULT hs = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"PagesPerSheet", text, std::size(text), &found);
    if (found) hr = hs;
    if (found && hs == S_OK) {
      // Zero, one and negative counts leave the value at 1, while a count above 65535 would not
      // fit the WORD and is refused.
      const LONG pages = TextToTrunc(text);
      if (pages > 0xFFFF) {
        hr = E_INVALIDARG;
      } else if (pages > 1) {
        m->pagesPerSheet = static_cast<WORD>(pages);
      }
    }
  }
  if (m->pagesPerSheet <= 1) return hr;
  ComPtr<IXMLDOMElement> sub;
  if (pDoc->FindFeature(pElement, PT_NS_PSK, u"PresentationDirection", sub.Put()) == S_OK && sub)
    hr = ReadPresentationDirection(pDoc, sub.Get(), pDevMode);
  sub.Reset();
  if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"BorderStyle", sub.Put()) == S_OK && sub)
    hr = ReadBorderStyle(pDoc, sub.Get(), pDevMode);
  return hr;
}

// Needs pagesPerSheet and dmOrientation to be settled already, since both select the code. Codes 0
// to 3 serve two pages per sheet, 4 to 11 larger counts, and 12 is automatic.
HRESULT IQvPT2DM::ReadPresentationDirection(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK) return hr;
  if (IsOwn(ns)) {
    if (name == u"Auto") m->layoutOrder = 12;
    return hr;
  }
  if (!IsPsk(ns)) return hr;
  auto any = [&](std::initializer_list<const WCHAR*> names) {
    for (const WCHAR* n : names)
      if (name == n) return true;
    return false;
  };
  if (m->pagesPerSheet == 2) {
    if (pDevMode->dmOrientation == 1) {
      // Two pages in portrait leave just one choice, right first (0) or not (1), so four names
      // share a code and every other psk name gives 1. In landscape the choice is bottom first (2)
      // or not (3).
      m->layoutOrder = any({u"RightBottom", u"BottomRight", u"RightTop", u"TopRight"}) ? 0 : 1;
    } else {
      m->layoutOrder = any({u"RightBottom", u"BottomRight", u"LeftBottom", u"BottomLeft"}) ? 2 : 3;
    }
    return hr;
  }
  const WCHAR* const orders[] = {u"BottomRight", u"BottomLeft", u"TopRight", u"TopLeft",
                                 u"RightBottom", u"RightTop",   u"LeftBottom", u"LeftTop"};
  m->layoutOrder = 12;
  for (WORD i = 0; i < 8; ++i) {
    // The code is 4 plus the place in the table, so TopRight at place 2 gives 6. The table's order
    // is therefore part of the stored format.
    if (name == orders[i]) m->layoutOrder = static_cast<WORD>(4 + i);
  }
  return hr;
}

HRESULT IQvPT2DM::ReadBorderStyle(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK) return hr;
  if (IsPsk(ns) && name == u"None") m->layoutFlags &= ~1u;
  if (IsOwn(ns) && name == u"Line") m->layoutFlags |= 1u;
  return hr;
}

HRESULT IQvPT2DM::ReadPageOrder(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  // Cleared first, so a printer with page insertion, which returns on the next line, ends in
  // normal order whatever the ticket asks for.
  m->flags &= ~8u;
  if (Has(m_pBaseFeatures, "QWPageInsertSupport")) return S_OK;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr == S_OK && IsPsk(ns) && name == u"Reverse") m->flags |= 8u;
  return hr;
}

// Turns the sheet count into a square tile grid and reads the marks only if the grid is larger
// than one tile. The flag is cleared before the poster section is looked up, so a DEVMODE without
// that section also has poster printing off.
HRESULT IQvPT2DM::ReadPoster(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  m->flags &= ~0x10000000u;
  POSTER_SETTINGS* poster = Poster(pDevMode);
  if (!poster) return S_OK;
  ComPtr<IXMLDOMElement> option;
  HRESULT hr = pDoc->GetOption(pElement, option.Put(), 0);
  if (hr == S_OK && option) {
    WCHAR text[32];
    bool found = false;
    const HRESULT hs = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"SheetsPerPage", text, std::size(text), &found);
    if (found) hr = hs;
    const LONG value = hs == S_OK ? TextToTrunc(text) : 0;
    // A count no 16-bit field holds is refused; poster printing stays off.
    if (found && hs == S_OK && (value < 0 || value > 0xFFFF)) hr = E_INVALIDARG;
    if (found && hs == S_OK && hr == S_OK) {
      const WORD sheets = static_cast<WORD>(value);
      // The root is cut down to a whole number: 9 gives side 3, 9 tiles and layout 0x00030003.
      // Counts 0 to 3 give side 0 or 1, which does not turn the poster on.
      const WORD side = static_cast<WORD>(std::sqrt(static_cast<double>(sheets)));
      // The tile count is the number of tiles the layout holds (a count of 8 gives 2 by 2).
      poster->dwTileCount = static_cast<DWORD>(side) * side;
      poster->dwTileLayout = static_cast<DWORD>(side) | (static_cast<DWORD>(side) << 16);
      if (side > 1) m->flags |= 0x10000000u;
    }
  }
  // Old marks and overlap are wiped when the poster is off, so they cannot reappear if it is
  // turned on later.
  if (!(m->flags & 0x10000000u)) {
    poster->bOverlapEdges = 0;
    poster->bCropMarks = 0;
    poster->bAssemblyMarks = 0;
    poster->dwOverlapWidth = 0;
    poster->wPrintFormat = 0;
    return hr;
  }
  ComPtr<IXMLDOMElement> sub;
  if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"PrintFormat", sub.Put()) == S_OK && sub)
    hr = ReadPosterPrintFormat(pDoc, sub.Get(), pDevMode);
  sub.Reset();
  if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"OverlapEdges", sub.Put()) == S_OK && sub)
    hr = ReadPosterOverlapEdges(pDoc, sub.Get(), pDevMode);
  // Format 1, the proof sheet, fixes both marks itself and skips their ticket features, which is
  // why PrintFormat has to be read before them.
  if (poster->wPrintFormat == 1) {
    poster->bCropMarks = 1;
    poster->bAssemblyMarks = 0;
    return hr;
  }
  sub.Reset();
  if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"CropMarks", sub.Put()) == S_OK && sub)
    hr = ReadPosterCropMarks(pDoc, sub.Get(), pDevMode);
  sub.Reset();
  if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"AssemblyMarks", sub.Put()) == S_OK && sub)
    hr = ReadPosterAssemblyMarks(pDoc, sub.Get(), pDevMode);
  return hr;
}

HRESULT IQvPT2DM::ReadPosterPrintFormat(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  POSTER_SETTINGS* poster = pDevMode ? Poster(pDevMode) : nullptr;
  if (!pDoc || !pElement || !poster) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsOwn(ns)) return hr;
  // A private name other than these two selects format 0.
  poster->wPrintFormat = name == u"ProofSheet" ? 1 : name == u"PosterAndProof" ? 2 : 0;
  return hr;
}

HRESULT IQvPT2DM::ReadPosterOverlapEdges(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  POSTER_SETTINGS* poster = pDevMode ? Poster(pDevMode) : nullptr;
  if (!pDoc || !pElement || !poster) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  if (name == u"On") {
    poster->bOverlapEdges = 1;
  } else {
    // Turning overlap off also drops its width; On leaves the stored width untouched.
    poster->bOverlapEdges = 0;
    poster->dwOverlapWidth = 0;
  }
  return hr;
}

// Shared by the crop and assembly marks: the member pointer selects which LONG field is written. A
// psk name other than On writes 0, and an option from another namespace leaves the field alone.
HRESULT IQvPT2DM::ReadPosterFlag(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode,
                                 LONG POSTER_SETTINGS::*flag) {
  POSTER_SETTINGS* poster = pDevMode ? Poster(pDevMode) : nullptr;
  if (!pDoc || !pElement || !poster) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr == S_OK && IsPsk(ns)) poster->*flag = name == u"On" ? 1 : 0;
  return hr;
}

HRESULT IQvPT2DM::ReadPosterCropMarks(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  return ReadPosterFlag(pDoc, pElement, pDevMode, &POSTER_SETTINGS::bCropMarks);
}

HRESULT IQvPT2DM::ReadPosterAssemblyMarks(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  return ReadPosterFlag(pDoc, pElement, pDevMode, &POSTER_SETTINGS::bAssemblyMarks);
}
