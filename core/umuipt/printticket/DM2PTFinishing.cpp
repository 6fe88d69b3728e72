// The DEVMODE's duplex, pages per sheet, stapling, punching, binding and covers as ticket
// features and parameters. Positions are stored relative to the paper's feeding edge; the
// ticket names the edge of the page.
#include "DM2PTWriters.h"
#include "PTValueMaps.h"

using namespace qv::dm2pt;

namespace {

// The feeding-edge word split into its parts, so that the staple and punch writers can test them
// together.
struct FeedEdge {
  bool chosen = false;  // FeedingEdgeSupport with bit 9 of the feeding-edge word
  // e is the low byte, a is bits 10-11, b bits 12-13 and c bits 14-15. The word 0x0604 gives e =
  // 4, a = 1, b = 0, c = 0 and has bit 9 set.
  int e = 0, a = 0, b = 0, c = 0;
};

FeedEdge Edge(const BYTE* base, const MAIN_PRIVATE_DATA* m) {
  FeedEdge f;
  // Without the main private data all parts stay 0 and chosen stays false, which callers treat as
  // no edge given.
  if (!m) return f;
  const WORD w = m->finishingEdge;
  f.e = w & 0xFF;
  f.a = (w >> 10) & 3;
  f.b = (w >> 12) & 3;
  f.c = (w >> 14) & 3;
  f.chosen = Has(base, "FeedingEdgeSupport") && ((w >> 9) & 1u);
  return f;
}
// Tests bit 9 alone, without the FeedingEdgeSupport condition that Edge adds to it. m must not be
// null.
bool EdgeBit(const MAIN_PRIVATE_DATA* m) { return (m->finishingEdge >> 9) & 1u; }

// True when the edge comes out as the left edge of the page. With a = 1 the codes 0 to 3 mean
// left, right, top, bottom; with a = 2 they mean top, bottom, left, right. Code 4 takes its edge
// from b when a is 1 and from c when a is 2. An a of 0 or 3 falls into none of the four groups.
bool GroupA(const FeedEdge& f) {
  return (f.e == 0 && f.a == 1) || (f.e == 2 && f.a == 2) || (f.e == 4 && f.b == 0 && f.a == 1) ||
         (f.e == 4 && f.c == 2 && f.a == 2);
}
// The right edge by the same reading: e = 3 with a = 2 is right, as is e = 4 with a = 1 and b = 1.
bool GroupB(const FeedEdge& f) {
  return (f.e == 1 && f.a == 1) || (f.e == 3 && f.a == 2) || (f.e == 4 && f.b == 1 && f.a == 1) ||
         (f.e == 4 && f.c == 3 && f.a == 2);
}
// The top edge: e = 0 counts here when a is 2, while with a = 1 it belongs to GroupA.
bool GroupC(const FeedEdge& f) {
  return (f.e == 0 && f.a == 2) || (f.e == 2 && f.a == 1) || (f.e == 4 && f.c == 0 && f.a == 2) ||
         (f.e == 4 && f.b == 2 && f.a == 1);
}
// The bottom edge. Since a and e fix which field is read, a word can match at most one of the four
// groups.
bool GroupD(const FeedEdge& f) {
  return (f.e == 1 && f.a == 2) || (f.e == 3 && f.a == 1) || (f.e == 4 && f.c == 1 && f.a == 2) ||
         (f.e == 4 && f.b == 3 && f.a == 1);
}

// Both low bits are needed here, while WriteDuplex asks for bit 0 alone.
bool Booklet(const MAIN_PRIVATE_DATA* m) { return (m->bookletFlags & 3u) == 3u; }
bool GutterSet(const MAIN_PRIVATE_DATA* m) { return m->leftGutter != 0.0 || m->topGutter != 0.0; }
bool StapleOn(const MAIN_PRIVATE_DATA* m) { return (m->staple & 0x300u) == 0x300u; }
// Both top bits must be set and the code must lie in 2 to 13. 0xC005 is on with code 5; 0xC001
// counts as off, so the writers behind this test need not handle other codes.
bool PunchOn(const MAIN_PRIVATE_DATA* m) {
  const WORD code = m->punch & 0x3FFFu;
  return (m->punch & 0xC000u) == 0xC000u && code >= 2 && code <= 13;
}

// Inches to microns with the 0.2 inch the device adds; a damaged double gives 0.
LONG GutterMicrons(double inches) {
  // A gutter of 0 inches gives 0.2 * 25400 = 5080 microns.
  const double v = (inches + 0.2) * 25400.0;
  // The range is tested before the cast because converting a double that does not fit an integer
  // is undefined in C++. NaN fails both comparisons and so also gives 0.
  return (v > -2147483648.0 && v < 2147483647.0) ? static_cast<LONG>(v) : 0;
}

// Indexed by a two-bit edge code; callers mask or check the code to 0..3 first.
const WCHAR* kEdges[] = {u"BindLeft", u"BindRight", u"BindTop", u"BindBottom"};

}  // namespace

// Picks the option first, then rewrites two of its scored properties in place, because
// WriteFeature copies the option to the ticket with whatever it holds at that moment. A result
// other than S_OK makes SelectFeatureOption drop the option, and the feature is left out.
HRESULT IQvDM2PT::WriteDuplex(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  int choice = PTK_ONESIDED;
  if (m) {
    const WORD w = m->duplexFlags;
    // Bit 3 must be set together with one sign of duplex: bit 0, bit 1, or a public dmDuplex of 2
    // or 3. The binding side comes from duplexBinding, not from dmDuplex.
    if ((w & 8u) && ((w & 1u) || (w & 2u) || a.dm->dmDuplex == 2 || a.dm->dmDuplex == 3))
      choice = (m->duplexBinding & 0x3FFFu) == 2 ? PTK_TWOSIDEDLONGEDGE : PTK_TWOSIDEDSHORTEDGE;
    // Tested last so that a booklet overrides both a one-sided and a long-edge choice.
    if (Has(m_pPrinterData->GetBaseFeatures(), "BookletSupport") && (m->bookletFlags & 1u))
      choice = PTK_TWOSIDEDSHORTEDGE;
  }
  HRESULT hr = SelectPsk(a, K(choice));
  if (hr != S_OK || !*a.out || !m) return hr;
  ComPtr<IXMLDOMElement> scored;
  // The value is replaced when the option already has the property; an option without DuplexMode
  // does not gain one. The old element is removed first so that the property does not appear
  // twice.
  if (a.C->FindScoredProperty(*a.out, Psk(), u"DuplexMode", scored.Put()) == S_OK) {
    a.C->RemoveChild(*a.out, scored.Get());
    hr = a.C->AddScoredProperty(*a.out, Psk(), u"DuplexMode", PT_NS_XSD, K(PTK_STRING),
                                (m->duplexFlags & 2u) ? u"Manual" : u"Automatic");
  }
  scored.Reset();
  if (a.C->FindScoredProperty(*a.out, Own(), K(PTK_MANUALDUPLEXINSTRUCTION), scored.Put()) == S_OK) {
    a.C->RemoveChild(*a.out, scored.Get());
    hr = a.C->AddScoredProperty(*a.out, Own(), K(PTK_MANUALDUPLEXINSTRUCTION), PT_NS_XSD, K(PTK_STRING),
                                (m->duplexFlags & 4u) ? K(PTK_PRINT) : K(PTK_NONE));
  }
  return hr;
}

HRESULT IQvDM2PT::WriteNUp(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  // The option is found by its value, not its name: pagesPerSheet 4 looks for the option whose
  // pages-per-sheet property is 4.
  return a.C->FindOptionByScoredValue(a.element, Psk(), K(PTK_PAGESPERSHEET), m->pagesPerSheet, a.out);
}

HRESULT IQvDM2PT::WritePresentationDirection(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  static const WCHAR* const kOrders[] = {u"RightBottom", u"LeftBottom", u"BottomRight", u"TopRight",
                                         u"BottomRight", u"BottomLeft", u"TopRight",    u"TopLeft",
                                         u"RightBottom", u"RightTop",   u"LeftBottom",  u"LeftTop"};
  // The table has 12 entries, so a larger order must leave before the lookup. Several orders share
  // a name: 2 and 4 both give BottomRight, so the ticket does not tell them apart.
  if (m->layoutOrder > 11) return SelectOwn(a, u"Auto");
  return SelectPsk(a, kOrders[m->layoutOrder]);
}

HRESULT IQvDM2PT::WriteBorderStyle(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  return (m->layoutFlags & 1u) ? SelectOwn(a, u"Line") : SelectPsk(a, K(PTK_NONE));
}

int IQvDM2PT::FinisherClass() { return FinisherClassOf(m_pPrinterData); }

// Bit i of the installed-option mask belongs to set-up record i, hence the limit of 32 records.
// When several installed records match, the last one decides: a record giving 1 followed by one
// giving 3 yields 3. Without a set-up block, or without a match, the class is 0.
int FinisherClassOf(CApiPrinterData* pPrinterData) {
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  const DWORD mask = setup ? setup->installedOptionMask : 0;
  int result = 0;
  const LONG n = pPrinterData->GetModelRecordCount(MDT_PRINTER_SET_UP);
  for (LONG i = 0; i < n && i < 32; ++i) {
    const auto* r = reinterpret_cast<const MD_PRINTER_SET_UP*>(
        pPrinterData->GetModelRecord(MDT_PRINTER_SET_UP, static_cast<WORD>(i)));
    if (!r) break;
    if (!((mask >> i) & 1u)) continue;
    switch (r->Description) {
      case 13:
      case 24:
      case 35:
        result = 3;
        break;
      case 21:
        result = 2;
        break;
      case 31:
        result = 1;
        break;
      default:
        break;
    }
  }
  return result;
}

// Works in three stages: the stored staple code is turned to the page's corners by the feeding
// edge and the finisher class, the code is translated to an option name, and the sheet capacity is
// put on the chosen option.
HRESULT IQvDM2PT::WriteStaple(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const WCHAR* ns = Psk();
  const WCHAR* name = K(PTK_NONE);
  if (m && StapleOn(m)) {
    int p = m->staple & 0xFF;
    const int cls = FinisherClass();
    const FeedEdge f = Edge(base, m);
    // Codes 2, 4, 8 and 9 are the corners top left, top right, bottom left and bottom right. The
    // else-if chains let a code change once: for class 3 on the right edge 2 becomes 4 and stops
    // there, while a stored 4 becomes 9. Class 0 changes nothing.
    if (f.chosen) {
      if (GroupA(f)) {
        if (cls == 3 && p == 4) p = 8;
      } else if (GroupB(f)) {
        if ((cls == 1 || cls == 2) && p == 2) p = 9;
        else if (cls == 3 && p == 2) p = 4;
        else if (cls == 3 && p == 4) p = 9;
      } else if (GroupC(f)) {
        if ((cls == 1 || cls == 2) && p == 2) p = 4;
      } else if (GroupD(f)) {
        if (cls != 0 && p == 2) p = 8;
        else if (cls != 0 && p == 4) p = 9;
      }
    }
    static const WCHAR* const kByCode[] = {nullptr, u"SaddleStitch", u"StapleTopLeft", nullptr, u"StapleTopRight",
                                           u"StapleDualLeft", u"StapleDualRight", u"StapleDualTop",
                                           u"StapleBottomLeft", u"StapleBottomRight"};
    // Code 3 is two staples along the feeding edge, so its name depends on that edge and it must
    // be handled before the table, whose entry 3 is null.
    if (p == 3) {
      static const WCHAR* const kLandscape[] = {u"StapleDualTop", u"StapleDualBottom", u"StapleDualLeft",
                                                u"StapleDualRight"};
      static const WCHAR* const kPortrait[] = {u"StapleDualLeft", u"StapleDualRight", u"StapleDualTop",
                                               u"StapleDualBottom"};
      if (f.chosen) {
        const WCHAR* const* table = f.a == 2 ? kLandscape : kPortrait;
        // Code 4 takes the edge from c or b depending on a, and codes above 4 fall back to entry
        // 0. With a = 2 and e = 0 the name is StapleDualTop. The index stays within 0..3.
        const int index = f.e <= 3 ? f.e : f.e == 4 ? (f.a == 2 ? f.c : f.b) : 0;
        name = table[index];
      } else {
        // With no edge chosen the side is unknown, so the private option without a side is used.
        ns = Own();
        name = u"StapleDual";
      }
    } else if (p >= 1 && p <= 9) {
      name = kByCode[p];
    }
  }
  HRESULT hr = Select(a, ns, name);
  // Sheet capacity of the finisher for the paper.
  DWORD capacity = 0;
  // The finisher is reached through the selected output bin: bin record, then the finisher index
  // it holds. A missing link leaves the capacity at 0.
  const auto* bin = m ? reinterpret_cast<const MD_OUTPUT_BIN*>(m_pPrinterData->GetModelRecord(MDT_OUTPUT_BIN, m->outputBinIndex)) : nullptr;
  const auto* finisher = bin ? reinterpret_cast<const MD_FINISHER*>(m_pPrinterData->GetModelRecord(MDT_FINISHER, bin->Finisher)) : nullptr;
  if (base && finisher && Has(base, "EnableStapleCount") && finisher->StapleCount != 0) {
    const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SIZE);
    const auto* paper = m->printSizeIndex < n ? reinterpret_cast<const MD_MEDIA_SIZE*>(
                                                     m_pPrinterData->GetModelRecord(MDT_MEDIA_SIZE, m->printSizeIndex))
                                               : nullptr;
    // These three paper values use the A limit; other sizes, and an index outside the media table,
    // use the B limit.
    const bool small = paper && (paper->ValueID == 9 || paper->ValueID == 13 || paper->ValueID == 1);
    capacity = small ? finisher->MAXStapleA : finisher->MAXStapleB;
  }
  if (hr != S_OK || !*a.out) return FAILED(hr) ? hr : S_FALSE;
  ComPtr<IXMLDOMElement> old;
  // Unlike DuplexMode, SheetCapacity is written whether or not the option had it, with 0 when no
  // limit was found. An existing one is removed first to avoid a duplicate.
  if (a.C->FindScoredProperty(*a.out, Psk(), u"SheetCapacity", old.Put()) == S_OK) a.C->RemoveChild(*a.out, old.Get());
  const HRESULT hs = a.C->AddScoredProperty(*a.out, Psk(), u"SheetCapacity", PT_NS_XSD, K(PTK_INTEGER),
                                            Decimal(capacity).c_str());
  // A success code other than S_OK would make SelectFeatureOption discard the option, so it is
  // turned into S_OK.
  return SUCCEEDED(hs) ? S_OK : hs;
}

HRESULT IQvDM2PT::WriteStapleCount(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m || !base) return S_FALSE;
  // Returning S_OK without writing leaves the parameter out of the ticket; the default value is
  // not used either, since the row counts as taken. Saddle stitching, code 1, has no count.
  if (!StapleOn(m) || !Has(base, "EnableStapleCount") || (m->staple & 0xFF) == 1) return S_OK;
  // The count is the top six bits, 0 to 63. The word 0x0F02 is switched on, has position code 2
  // and a count of 3.
  return WriteInteger(a, (m->staple >> 10) & 0x3F);
}

HRESULT IQvDM2PT::WriteHolePunch(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m || !base) return S_FALSE;
  if (!PunchOn(m)) return SelectPsk(a, K(PTK_NONE));
  const int code = m->punch & 0x3FFF;
  // Codes 5 to 13 carry both edge and hole count: the edge runs left, right, top, and every three
  // codes the count goes up. Code 9 is the right edge here and three holes in WriteHoleCount.
  if (code == 5 || code == 8 || code == 11) return SelectPsk(a, u"LeftEdge");
  if (code == 6 || code == 9 || code == 12) return SelectPsk(a, u"RightEdge");
  if (code == 7 || code == 10 || code == 13) return SelectPsk(a, u"TopEdge");
  // Codes 2 to 4 name no edge, so it comes from the feeding edge; without one the ticket just says
  // the punch is on.
  const FeedEdge f = Edge(base, m);
  if (!f.chosen) return SelectOwn(a, K(PTK_ON));
  static const WCHAR* const kPortrait[] = {u"LeftEdge", u"RightEdge", u"TopEdge", u"BottomEdge"};
  static const WCHAR* const kOther[] = {u"TopEdge", u"BottomEdge", u"LeftEdge", u"RightEdge"};
  if (f.e > 3) return SelectPsk(a, u"LeftEdge");
  return SelectPsk(a, (f.a == 1 ? kPortrait : kOther)[f.e]);
}

HRESULT IQvDM2PT::WriteHoleCount(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m || !m_pPrinterData->GetBaseFeatures()) return S_FALSE;
  if (!PunchOn(m)) return SelectPsk(a, K(PTK_NONE));
  const int code = m->punch & 0x3FFF;
  if (code == 2 || (code >= 5 && code <= 7)) return SelectOwn(a, u"TwoHole");
  if (code == 3 || (code >= 8 && code <= 10)) return SelectOwn(a, u"ThreeHole");
  // PunchOn has limited the code to 2..13, so what remains is 4 and 11 to 13.
  return SelectOwn(a, u"FourHole");
}

HRESULT IQvDM2PT::WriteBinding(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m || !base) return S_FALSE;
  // A booklet goes first, because it decides the binding whatever the gutters hold.
  if (Booklet(m)) return SelectPsk(a, K(PTK_BOOKLET));
  const bool feeding = Has(base, "FeedingEdgeSupport");
  // A gutter counts as left binding in two cases: the model supports feeding edges but none is
  // set, or it does not support them and its gutter setting is not disabled. With an edge set the
  // answer is none, and WriteFeedingEdge names the edge.
  const bool left = GutterSet(m) && ((feeding && !EdgeBit(m)) || (!feeding && !Has(base, "DisableGutterSetting")));
  return SelectPsk(a, left ? u"BindLeft" : K(PTK_NONE));
}

HRESULT IQvDM2PT::WriteFeedingEdge(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m || !m_pPrinterData->GetBaseFeatures()) return S_FALSE;
  if (!EdgeBit(m)) return SelectPsk(a, K(PTK_NONE));
  const int e = m->finishingEdge & 0xFF;
  const int portrait = (m->finishingEdge >> 10) & 3;
  // Mixed feeding has no single edge; WriteBindingEdge writes the edges of this case as
  // parameters.
  if (e == 4) return SelectOwn(a, u"MixedFeeding");
  if (e > 3) return SelectPsk(a, K(PTK_NONE));
  static const int kOther[] = {2, 3, 0, 1};
  // An orientation field other than 1 swaps the pairs left/right and top/bottom: e = 0 gives index
  // 2, BindTop.
  return SelectPsk(a, kEdges[portrait == 1 ? e : kOther[e]]);
}

HRESULT IQvDM2PT::WriteGutter(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m || !base) return S_FALSE;
  const bool gutterRule = GutterSet(m) && (Has(base, "FeedingEdgeSupport") || !Has(base, "DisableGutterSetting"));
  if (!Booklet(m) && !EdgeBit(m) && !gutterRule) return S_OK;
  return WriteInteger(a, GutterMicrons(m->leftGutter));
}

HRESULT IQvDM2PT::WriteGutterY(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m || !base) return S_FALSE;
  const bool gutterRule = GutterSet(m) && (Has(base, "FeedingEdgeSupport") || !Has(base, "DisableGutterSetting"));
  if (!EdgeBit(m) && !gutterRule) return S_OK;
  const LONG v = GutterMicrons(m->topGutter);
  // Negative values become 0 before the conversion to DWORD, which would otherwise turn them into
  // huge numbers. The result is then held to the range the capabilities give for this parameter.
  DWORD value = v < 0 ? 0 : static_cast<DWORD>(v);
  a.C->ClampParameterValue(Own(), u"JobBindAllDocumentsGutterY", &value);
  return WriteInteger(a, value);
}

HRESULT IQvDM2PT::WriteBindingEdge(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  // The four edge parameters belong to mixed feeding, so with another code they are left out.
  if (!EdgeBit(m) || (m->finishingEdge & 0xFF) != 4) return S_OK;
  static const WCHAR* const kLandscapeEdges[] = {u"BindTop", u"BindBottom", u"BindLeft", u"BindRight"};
  const int b = (m->finishingEdge >> 12) & 3, c = (m->finishingEdge >> 14) & 3;
  switch (a.arg) {
    case 0:
      return WriteText(a, kEdges[b]);
    case 1:
      return WriteText(a, kLandscapeEdges[c]);
    case 2:
      return WriteText(a, kEdges[m->word904 & 3]);
    default: {
      const int ll = (m->word904 >> 2) & 3;
      // This field names an edge for the values 2 and 3; 0 and 1 write no parameter.
      if (ll < 2) return S_OK;
      return WriteText(a, ll == 2 ? u"BindLeft" : u"BindRight");
    }
  }
}

HRESULT IQvDM2PT::WriteBookletBinding(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  if (!Booklet(m) || (m->bookletFlags & 8u)) return S_OK;
  // Bit 3 is known to be clear here, so the two-bit value is 0 or 1 and bit 2 alone decides.
  return WriteText(a, ((m->bookletFlags >> 2) & 3u) == 1 ? u"BindRight" : u"BindLeft");
}

HRESULT IQvDM2PT::WriteBaseOrientation(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  if (!EdgeBit(m)) return S_OK;
  return WriteText(a, ((m->finishingEdge >> 10) & 3) == 1 ? u"Portrait" : u"Landscape");
}

namespace {

const WCHAR* CoverOption(bool outside, bool inside) {
  if (outside && inside) return u"PrintBoth";
  if (outside) return u"PrintFront";
  if (inside) return u"PrintBack";
  return u"BlankCover";
}

// The front cover needs bit 0 and either bit 1 or bit 2, the back cover bits 0 and 2. So 3 is a
// front cover alone, 5 is both, and 1 is neither.
bool FrontCover(const MAIN_PRIVATE_DATA* m) { return (m->coverFlags & 1u) && (m->coverFlags & 6u); }
bool BackCover(const MAIN_PRIVATE_DATA* m) { return (m->coverFlags & 5u) == 5u; }

}  // namespace

HRESULT IQvDM2PT::WriteCoverFront(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  if (!FrontCover(m)) return SelectPsk(a, K(PTK_NOCOVER));
  return SelectPsk(a, CoverOption(m->coverOptions & 4u, m->coverOptions & 8u));
}

HRESULT IQvDM2PT::WriteCoverBack(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  if (!BackCover(m)) return SelectPsk(a, K(PTK_NOCOVER));
  // The back cover keeps its outside bit above its inside bit, the reverse of the front cover, so
  // the arguments are not in ascending order.
  return SelectPsk(a, CoverOption(m->coverOptions & 0x20u, m->coverOptions & 0x10u));
}

HRESULT IQvDM2PT::WriteCoverSource(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  const bool back = a.arg & 1;
  // A cover that is not printed has no source, and its parameter is omitted. Bit 1 of arg is not
  // looked at here.
  if (back ? !BackCover(m) : !FrontCover(m)) return S_OK;
  DWORD typeIndex = 1, binIndex = 2;
  BYTE own = 0;
  // In both words bit 0 says that the word is in use and the remaining bits are the value: a
  // coverSourceB of 7 passes 3 to the bin lookup.
  if (m->coverSourceA & 1u)
    typeIndex = MediaTypeToOptionIndex(m->coverSourceA >> 1, &own);
  else if (m->coverSourceB & 1u)
    binIndex = DefaultSourceToOptionIndex(m->coverSourceB >> 1, &own, 2);
  const WCHAR* name = (m->coverSourceB & 1u) ? PTKeyword(PTK_INPUTBIN_RUN + static_cast<int>(binIndex))
                                             : PTKeyword(PTK_MEDIATYPE_RUN + static_cast<int>(typeIndex));
  return WriteText(a, name ? name : u"");
}
