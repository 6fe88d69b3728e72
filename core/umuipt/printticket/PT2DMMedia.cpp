// The ticket's paper, trays and output bin: PageMediaSize (with the free custom size and the
// printer's stored custom papers), PageMediaType, the input bins, PageOrientation, PageScaling
// and the output bins, into the DEVMODE's public fields and the main section's record indexes.
#include "IQvDM2PT.h"
#include "PT2DMReaders.h"
#include "devmode/CPrinterCommonData.h"

using namespace qv::pt2dm;

namespace {

// Maps the ticket's paper, tray, orientation, scaling and output-bin keywords to DEVMODE codes,
// then looks for the model record behind the chosen code and stores its index in the private
// section. The keyword tables feed the size, type and source readers, while output bins go by a
// numeric value, a keyword's position or a kind of bin. Media type and input bin can reset each
// other, so the one read later prevails. The size and scaling readers share the top bit of
// scaleInfo, which tells whether print size and paper are the same.
const NamedValue kPskSizes[] = {
    {u"NorthAmericaLetter", 1},
    {u"ISOA4", 9},
    {u"NorthAmericaLegal", 5},
    {u"NorthAmericaExecutive", 7},
    {u"JISB5", 13},
    {u"ISOA3", 8},
    {u"JISB4", 12},
    {u"NorthAmericaTabloid", 3},
    {u"ISOA5", 11},
    {u"ISOA6", 257},
    {u"JISB6", 258},
    {u"JapanHagakiPostcard", 267},
    {u"ISOB5Envelope", 259},
    {u"NorthAmericaMonarchEnvelope", 37},
    {u"JISB5Rotated", 80},
    {u"NorthAmericaNumber10Envelope", 20},
    {u"ISODLEnvelope", 27},
    {u"ISOC5Envelope", 28},
    {u"NorthAmericaNumber9Envelope", 19},
    {u"NorthAmericaPersonalEnvelope", 38},
    {u"ISOC4Envelope", 30},
    {u"NorthAmericaStatement", 6},
    {u"OtherMetricFolio", 14},
    {u"PRC16K", 287},
    {u"JapanDoubleHagakiPostcard", 268},
    {u"JapanYou2Envelope", 279},
    {u"JapanYou4Envelope", 280},
    {u"NorthAmericaLetterRotated", 75},
    {u"ISOA4Rotated", 77},
    {u"PRC16KRotated", 106},
    {u"CustomMediaSize", 256},
};

// Keywords from the driver's own namespace. They are tried only under that namespace, so a psk
// option with the same spelling does not match here.
const NamedValue kOwnSizes[] = {
    {u"Envelope6", 260}, {u"Ledger", 4},      {u"LedgerWide", 284}, {u"LedgerFull", 285}, {u"Oficio1a", 288},
    {u"Oficio1b", 289},  {u"Oficio1c", 290},  {u"Oficio2", 281},    {u"Oficio2Custom", 291}, {u"A3Wide", 283},
    {u"PRC8K", 286},     {u"StockForm", 266}, {u"Foolscap", 292},
};

const NamedValue kPskMediaTypes[] = {
    {u"AutoSelect", 284}, {u"Plain", 1},  {u"Transparency", 2}, {u"EnvelopePlain", 264},
    {u"Label", 276},      {u"Bond", 257}, {u"CardStock", 265},
};

const NamedValue kOwnMediaTypes[] = {
    {u"PrePrinted", 277}, {u"Recycled", 258},  {u"Vellum", 259},   {u"Rough", 260},       {u"Letterhead", 261},
    {u"Color", 262},      {u"PrePunched", 263}, {u"Coated", 286},  {u"SecondSide", 287},  {u"Thick", 288},
    {u"FinePaper", 289},  {u"Custom1", 266},   {u"Custom2", 267},  {u"Custom3", 268},     {u"Custom4", 269},
    {u"Custom5", 270},    {u"Custom6", 271},   {u"Custom7", 272},  {u"Custom8", 273},     {u"Unknown", 285},
    {u"Unspecified", 290},
};

// These are the Windows bin codes DMBIN_AUTO, DMBIN_MANUAL and DMBIN_CASSETTE.
const NamedValue kPskSources[] = {{u"AutoSelect", 7}, {u"Manual", 4}, {u"Cassette", 14}};

const NamedValue kOwnSources[] = {
    {u"Cassette6", 259},        {u"Envelope", 5},           {u"LargeCapacityTray", 11}, {u"LargeCapacityFeeder", 263},
    {u"BulkFeeder", 262},       {u"SideDeck", 261},         {u"LargeCapacity1", 264},   {u"LargeCapacity2", 265},
    {u"LargeCapacity3", 266},   {u"UniversalFeeder2", 268}, {u"UniversalFeeder3", 269}, {u"UniversalFeeder4", 270},
    {u"UniversalFeeder5", 271},
};

// Cassettes 2 to 5: their value when the entry code enables it, else the older value.
struct CassetteRow {
  const WCHAR* name;
  // Same numbers as UniversalFeeder2 to 5 above: where the entry code enables 269, Cassette3 and
  // UniversalFeeder3 select the same source; otherwise Cassette3 falls back to 2.
  WORD enabled;
  WORD fallback;
};
const CassetteRow kCassettes[] = {
    {u"Cassette2", 268, 3}, {u"Cassette3", 269, 2}, {u"Cassette4", 270, 257}, {u"Cassette5", 271, 258}};

// US English, Canadian English and Canadian French get Letter (1) as the substitute size; other
// languages get A4 (9).
bool LetterLanguage(LANGID lang) { return lang == 0x0409 || lang == 0x1009 || lang == 0x0C0C; }

// "CustomPaper" and the paper's number in hexadecimal, as the capabilities name them.
bool StoredPaperNumber(const std::u16string& name, DWORD* pNumber) {
  static constexpr std::u16string_view kPrefix = u"CustomPaper";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  // Four hexadecimal digits at most, so the number cannot exceed 0xFFFF and the sum below cannot
  // overflow.
  if (name.size() - kPrefix.size() > 4) return false;
  DWORD k = 0;
  for (size_t i = kPrefix.size(); i < name.size(); ++i) {
    const char16_t c = name[i];
    int d = -1;
    // Only capital A to F are accepted. CustomPaper1F gives 1 * 16 + 15 = 31; a bad digit returns
    // false and leaves the output unwritten.
    if (c >= u'0' && c <= u'9') d = c - u'0';
    if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    if (d < 0) return false;
    k = k * 16 + static_cast<DWORD>(d);
  }
  *pNumber = k;
  return true;
}

}  // namespace

// Splits one keyword into two settings: dmOrientation holds portrait (1) or landscape (2), and bit
// 4 of flags holds the reversed variants. An unknown psk name reads as plain portrait. The public
// field is set even without a private section.
HRESULT IQvPT2DM::ReadOrientation(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  const bool landscape = name == u"Landscape" || name == u"ReverseLandscape";
  const bool rotated = name == u"ReverseLandscape" || name == u"ReversePortrait";
  pDevMode->dmOrientation = landscape ? 2 : 1;
  if (m_pMainPrivate) m_pMainPrivate->flags = rotated ? (m_pMainPrivate->flags | 4u) : (m_pMainPrivate->flags & ~4u);
  return hr;
}

// Works in three steps: turn the option into a paper code, find that code's record or store custom
// dimensions, then bring paperIndex into line with printSizeIndex. Codes below 296 are named
// sizes, with 256 the free custom size; 296 and above are the printer's stored papers.
HRESULT IQvPT2DM::ReadMediaSize(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SIZE);
  const LANGID lang = m_pSupport->GetUserUILanguage(true);
  const WORD byLanguage = LetterLanguage(lang) ? 1 : 9;
  WORD paper = 1;
  bool unmatched = false;
  bool custom = false;
  ComPtr<IXMLDOMElement> option;
  HRESULT hr = pDoc->GetOption(pElement, option.Put(), 0);
  if (hr != S_OK || !option) {
    unmatched = true;
  } else {
    std::u16string ns, name;
    hr = pDoc->GetNameAttribute(option.Get(), &ns, &name);
    if (hr == S_OK) {
      DWORD k = 0;
      if (IsPsk(ns) && Lookup(kPskSizes, name, &paper)) {
        custom = paper == 256;
      } else if (IsOwn(ns) && Lookup(kOwnSizes, name, &paper)) {
      } else if (IsOwn(ns) && StoredPaperNumber(name, &k)) {
        DWORD count = 0;
        DWORD cb = sizeof count;
        // The number must lie below the count kept in the printer's registry data, and 296 + k
        // must still fit a WORD. CustomPaper1F therefore needs at least 32 stored papers and
        // becomes 327.
        if (m_pPrinterData->GetPrinterRegData("JwCPSCount", &count, &cb) && cb != 0 && count != 0 && k < count &&
            k <= 0xFFFFu - 296u) {
          paper = static_cast<WORD>(296 + k);
          custom = true;
        } else {
          unmatched = true;
        }
      } else {
        unmatched = true;
      }
    }
  }
  // A missing option or an unknown name is replaced by the usual size for the user's language
  // instead of failing.
  if (unmatched) paper = byLanguage;

  if (!custom) {
    LONG found = -1;
    for (LONG i = 0; i < n && i < 0xFFFF; ++i) {
      const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
      if (!r) break;
      if (r->ValueID == paper) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      m->printSizeIndex = 0;
    } else {
      const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(found)));
      // Three codes are replaced even when the model has a record for them: 266 always, and A3 (8)
      // and JIS B4 (12) unless the model has the A3Machine feature.
      const bool unusable = r->ValueID == 266 || ((r->ValueID == 8 || r->ValueID == 12) && !Has(m_pBaseFeatures, "A3Machine"));
      if (unusable) {
        paper = byLanguage;
        LONG index = n;
        for (LONG i = 0; i < n && i < 0xFFFF; ++i) {
          const auto* s = reinterpret_cast<const MD_MEDIA_SIZE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
          if (s && s->ValueID == paper) {
            index = i;
            break;
          }
        }
        m->printSizeIndex = static_cast<WORD>(index);
      } else {
        m->printSizeIndex = static_cast<WORD>(found);
      }
    }
  } else {
    LONG width = 0, height = 0;
    // Both kinds of custom paper take their measurements from the ticket, so a stored paper also
    // needs its width and height present there.
    hr = ReadMediaSizeDimensions(pDoc, option.Get(), &width, &height);
    if (hr == S_OK && paper == 256) {
      // The free size travels in the DEVMODE's 16-bit fields: a size they cannot hold is refused.
      const LONG w = width / 100, h = height / 100;
      if (w > 0 && h > 0 && w <= 0x7FFF && h <= 0x7FFF) {
        pDevMode->dmPaperSize = 256;
        pDevMode->dmPaperWidth = static_cast<SHORT>(w);
        pDevMode->dmPaperLength = static_cast<SHORT>(h);
        m->paperFlags = (m->paperFlags & ~0xFu) | 2u;
        m->paperCustomWidth = static_cast<DWORD>(w);
        m->paperCustomLength = static_cast<DWORD>(h);
      } else {
        hr = E_INVALIDARG;
      }
    } else if (hr == S_OK) {
      const DWORD k = paper - 296u;
      // The stored unit picks the divisor, so customUnit has to be valid before this point. With
      // unit 2, 210000 becomes 2100 tenths of a millimetre; otherwise 215900 becomes about 8500
      // thousandths of an inch.
      const double divisor = (m->customUnit & 0xFu) == 2 ? 100.0 : static_cast<double>(25.4f);
      if (width > 0 && height > 0) {
        m->customWidth = static_cast<DWORD>(Trunc(width / divisor));
        m->customLength = static_cast<DWORD>(Trunc(height / divisor));
        // Stored papers are indexed straight after the model's n size records: with n = 40 and k =
        // 31 the index is 71, while customIndex keeps the bare 31.
        m->printSizeIndex = static_cast<WORD>(n + static_cast<LONG>(k));
        m->customIndex = static_cast<WORD>(k);
      } else {
        hr = E_INVALIDARG;
      }
    }
  }

  // With the top bit set, the paper follows the new print size. With it clear, as ReadScaling
  // leaves it for the fit option, the paper keeps its own index, or gets a fresh one when
  // dmPaperSize names a stored paper.
  if (m->scaleInfo & 0x80000000u) {
    m->paperIndex = m->printSizeIndex;
  } else if (pDevMode->dmPaperSize >= 296) {
    m->paperIndex = static_cast<WORD>(n + pDevMode->dmPaperSize - 296);
  }
  // The bit is worked out again from the two indexes, so it never disagrees with them when this
  // reader finishes.
  if (m->paperIndex == m->printSizeIndex) {
    m->scaleInfo |= 0x80000000u;
  } else {
    m->scaleInfo &= ~0x80000000u;
  }
  return hr;
}

// An unknown keyword selects the default media type rather than an error. The record index is
// refreshed even if the name could not be read, so it matches whatever dmMediaType holds.
HRESULT IQvPT2DM::ReadMediaType(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  ComPtr<IXMLDOMElement> option;
  HRESULT hr = pDoc->GetOption(pElement, option.Put(), 0);
  if (hr != S_OK || !option) return hr;
  std::u16string ns, name;
  hr = pDoc->GetNameAttribute(option.Get(), &ns, &name);
  if (hr == S_OK) {
    WORD type = 0;
    if (!((IsPsk(ns) && Lookup(kPskMediaTypes, name, &type)) || (IsOwn(ns) && Lookup(kOwnMediaTypes, name, &type))))
      type = DefaultMediaType();
    pDevMode->dmMediaType = type;
  }
  m->mediaTypeIndex = FindMediaTypeIndex(static_cast<WORD>(pDevMode->dmMediaType));
  // A specific paper type sends the source back to automatic, so the type decides the tray.
  // AutoSelect (284) and Unspecified (290) leave the tray alone, as do models with
  // DriverPriorityMode.
  if (!Has(m_pBaseFeatures, "DriverPriorityMode") && pDevMode->dmMediaType != 284 && pDevMode->dmMediaType != 290) {
    pDevMode->dmDefaultSource = 7;
    m->sourceIndex = FindMediaSourceIndex(7);
  }
  return hr;
}

// The counterpart of the rule in ReadMediaType: choosing a specific tray resets a specific media
// type to the default. For a ticket with Bond and Cassette, reading the bin last keeps tray 14 and
// loses Bond; reading the type last keeps Bond and returns the tray to 7, unless
// DriverPriorityMode is present.
HRESULT IQvPT2DM::ReadInputBin(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK) return hr;
  // Automatic is the starting value and remains the answer for an option from a foreign namespace.
  WORD source = 7;
  if (IsPsk(ns)) {
    Lookup(kPskSources, name, &source);
  } else if (IsOwn(ns)) {
    bool cassette = false;
    for (const CassetteRow& c : kCassettes) {
      if (name == c.name) {
        source = IsSourceEnabledByEntryCode(c.enabled) ? c.enabled : c.fallback;
        cassette = true;
      }
    }
    if (!cassette) Lookup(kOwnSources, name, &source);
  }
  pDevMode->dmDefaultSource = static_cast<SHORT>(source);
  m->sourceIndex = FindMediaSourceIndex(source);
  // Automatic source puts no limit on the media type, and types 284 and 290 name no particular
  // paper, so there is nothing to reset in those cases.
  if (source != 7 && pDevMode->dmMediaType != 290 && pDevMode->dmMediaType != 284) {
    pDevMode->dmMediaType = DefaultMediaType();
    m->mediaTypeIndex = FindMediaTypeIndex(static_cast<WORD>(pDevMode->dmMediaType));
  }
  return hr;
}

HRESULT IQvPT2DM::ReadScaling(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  if (name == u"None") {
    pDevMode->dmScale = 100;
  } else if (name == u"FitApplicationMediaSizeToPageMediaSize") {
    pDevMode->dmScale = 100;
    // Separates the print size from the paper, so a later ReadMediaSize no longer drags paperIndex
    // along. That reader sets the bit again if the two indexes turn out equal.
    m->scaleInfo &= ~0x80000000u;
    m->layoutScaling = 100;
  }
  return hr;
}

namespace {

// The bin value of a private output-bin keyword: its place in the keyword run, with the two
// folding trays and the numbered mailboxes placed apart, and the keywords of no bin giving 0.
WORD OwnBinValue(const std::u16string& name, WORD* pMailbox, bool* pNumbered) {
  *pNumbered = false;
  for (int id = PTK_OUTPUTBIN_RUN; id < PTK_OUTPUTBIN_RUN + 87; ++id) {
    const WCHAR* k = PTKeyword(id);
    if (!k || name != k) continue;
    const int index = id - PTK_OUTPUTBIN_RUN;
    // Six keywords share bin 61 and differ in the mailbox number: place 75 gives mailbox 1 and
    // place 80 gives 6. The FD group below does the same for bin 62.
    if (index >= 75 && index <= 80) {  // DestMailbox2FU2 .. FU7
      *pNumbered = true;
      *pMailbox = static_cast<WORD>(index - 74);
      return 61;
    }
    if (index >= 81 && index <= 86) {  // DestMailbox2FD2 .. FD7
      *pNumbered = true;
      *pMailbox = static_cast<WORD>(index - 80);
      return 62;
    }
    // The plain keywords count as numbered with mailbox 0, which makes the caller clear a number
    // left from an earlier setting.
    if (index == 61 || index == 62) {  // DestMailbox2FU, DestMailbox2FD
      *pNumbered = true;
      *pMailbox = 0;
      return static_cast<WORD>(index);
    }
    // The folding trays take values 69 and 34, which are free because the keywords at those two
    // places return 0 in the switch below.
    if (index == 73) return 69;  // DestFoldingTray
    if (index == 74) return 34;  // DestFoldingTrayPlover
    // DestVMB, DestSorterStacker, DestBookletStitcher, DestHarddisk, DestXJRT, Dest8240HardDisk,
    // DestMailboxFinisher, DestBookletFolder, DestReverseBookletFolder: no bin of their own.
    switch (index) {
      case 5: case 8: case 11: case 12: case 13: case 14: case 15: case 34: case 69:
        return 0;
      default:
        return static_cast<WORD>(index);
    }
  }
  // An unknown name gives 0, the same value as the first keyword of the run.
  return 0;
}

enum BinKind { KIND_NONE, KIND_FINISHER, KIND_MAILBOX, KIND_SORTER, KIND_OTHER };

BinKind KindOf(const WCHAR* text) {
  if (Equals(text, u"None")) return KIND_NONE;
  if (Equals(text, u"Finisher")) return KIND_FINISHER;
  if (Equals(text, u"MailBox")) return KIND_MAILBOX;
  if (Equals(text, u"Sorter")) return KIND_SORTER;
  return KIND_OTHER;
}

// Sorts a record by what its bin is attached to, with the mailbox ranking above the sorter and the
// sorter above the finisher. A record with both a finisher and a mailbox matches the mailbox kind
// alone. KIND_OTHER matches nothing, so an unknown BinType selects no bin.
bool KindMatches(BinKind kind, const MD_OUTPUT_BIN* r) {
  switch (kind) {
    case KIND_NONE:
      return r->Finisher == 0 && r->Sorter == 0 && r->Mailbox == 0;
    case KIND_FINISHER:
      return r->Finisher != 0 && r->Sorter == 0 && r->Mailbox == 0;
    case KIND_SORTER:
      return r->Sorter != 0 && r->Mailbox == 0;
    case KIND_MAILBOX:
      return r->Mailbox != 0;
    case KIND_OTHER:
      return false;
  }
  return false;
}

}  // namespace

// Finds the bin in one of three ways, in this order: a numeric BinValue, a private keyword, or a
// psk option's BinType. It then picks the first fitting record that the current entry code
// enables. If none fits, outputBinIndex keeps its earlier value.
HRESULT IQvPT2DM::ReadOutputBin(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  // Without an option the search below still runs, looking for a record whose value is 0.
  WORD bin = 0;
  bool byKind = false;
  BinKind kind = KIND_OTHER;
  ComPtr<IXMLDOMElement> option;
  HRESULT hr = pDoc->GetOption(pElement, option.Put(), 0);
  if (hr == S_OK && option) {
    WCHAR text[32];
    bool found = false;
    // The base document carries BinValue in the private namespace; psk is read as well.
    HRESULT hv = ScoredText(pDoc, option.Get(), PT_NS_PRIVATE, u"BinValue", text, std::size(text), &found);
    if (!found) hv = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"BinValue", text, std::size(text), &found);
    if (found) {
      hr = hv;
      const LONG v = hv == S_OK ? TextToTrunc(text) : 0;
      bin = static_cast<WORD>(v);
    } else {
      std::u16string ns, name;
      hr = pDoc->GetNameAttribute(option.Get(), &ns, &name);
      if (hr == S_OK && IsOwn(ns)) {
        WORD mailbox = 0;
        bool numbered = false;
        bin = OwnBinValue(name, &mailbox, &numbered);
        // Only the low 12 bits hold the mailbox number; the top four are kept.
        if (numbered) m->mailbox = static_cast<WORD>((m->mailbox & 0xF000u) | mailbox);
      } else {
        // A psk name alone does not identify a bin, so the result is S_FALSE unless BinType can be
        // read.
        if (hr == S_OK) hr = 1;
        bool typeFound = false;
        const HRESULT ht = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"BinType", text, std::size(text), &typeFound);
        if (typeFound && ht == S_OK) {
          hr = ht;
          byKind = true;
          kind = KindOf(text);
        }
      }
    }
  }
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_OUTPUT_BIN);
  if (n <= 0) {
    m->outputBinIndex = 0;
    return 1;
  }
  // Bit i of the mask tells whether record i is available. The mask is copied out before the lists
  // are freed, so nothing below depends on them.
  DWORD mask = 0;
  {
    CPrinterCommonData lists;
    lists.Init(m_pPrinterData);
    if (const MD_ENTRY_CODE* e = lists.GetCurrentEntryCode()) mask = e->OutputBin;
    lists.Free();
  }
  // The mask shifts in step with i, keeping the current record's bit lowest. With mask 5, records
  // 0 and 2 can be chosen and record 1 is passed over.
  for (LONG i = 0; i < n && i < 0xFFFF; ++i, mask >>= 1) {
    const auto* r = reinterpret_cast<const MD_OUTPUT_BIN*>(m_pPrinterData->GetModelRecord(MDT_OUTPUT_BIN, static_cast<WORD>(i)));
    if (!r) break;
    if (byKind) {
      if (KindMatches(kind, r) && mask != 0 && (mask & 1u)) {
        m->outputBinIndex = static_cast<WORD>(i);
        break;
      }
    } else if (r->ValueID == bin) {
      // An empty mask means that neither this record nor a later one is enabled, so the search
      // ends. If just this record's bit is clear, it goes on to a later record with the same
      // value.
      if (mask == 0) break;
      if (mask & 1u) {
        m->outputBinIndex = static_cast<WORD>(i);
        break;
      }
    }
  }
  return hr;
}
