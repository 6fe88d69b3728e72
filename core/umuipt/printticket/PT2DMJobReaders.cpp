// The ticket's watermark switches, binding and its feeding edge, covers, page inserts and
// transparency interleaving, job storage with its barcode, mailbox trays and user box, the job
// name and job separation. Only the first option of a feature is looked at; a name that matches
// nothing takes the reader's rule for any other option.
//
// A ticket brings no secret and grants no unlock: nothing here writes the box password, the
// storage access code or the lock-release bytes.
#include "IQvDM2PT.h"
#include "PT2DMReaders.h"
#include "wmark_selection.h"

using namespace qv::pt2dm;

namespace {

// Sits directly above the 20-bit storage mode, which is why the mode is read and replaced with the
// mask 0xFFFFF.
constexpr DWORD kStorageOn = 1u << 20;
constexpr DWORD kUseAccessCode = 1u << 21;
// The counterpart in jobOptions, directly above the 30 bits of the box kind. StorageOn accepts
// either flag.
constexpr DWORD kBoxStorageOn = 1u << 30;
constexpr DWORD kMailboxPrompt = 1u << 26;

// finishingEdge packs several values: the edge code in the low bits, these two flags in bits 8 and
// 9, and the base orientation in bits 10 and 11.
constexpr WORD kEdgeChosen = 1u << 8;
constexpr WORD kEdgeInUse = 1u << 9;

// Null when the DEVMODE has no watermark block. Both watermark readers then return S_OK and change
// nothing.
WMARK_SELECTION* Watermark(DEVMODEW* dm) {
  return reinterpret_cast<WMARK_SELECTION*>(qv::privdata::Find(dm, PRIVATE_DATA_ID_WATERMARK, 0));
}

void SetBits(DWORD* word, DWORD mask, bool on) { *word = on ? (*word | mask) : (*word & ~mask); }
void SetBits(WORD* word, WORD mask, bool on) {
  *word = static_cast<WORD>(on ? (*word | mask) : (*word & ~mask));
}

// Links an option name to the mode number kept in the low 20 bits of jobStorage. A box of 0 leaves
// the box kind in jobOptions as it was.
struct StorageRow {
  const WCHAR* name;
  DWORD mode;
  DWORD box;  // box kind, 0 for none
};
// The mode numbers are tested again by the code below: 7 opens the mailbox settings, 10 the user
// box, 5 and 6 the barcode. ProofHold and SharedDataBox share mode 1, so the mode alone does not
// tell which name the ticket used.
const StorageRow kStorage[] = {
    {u"QuickCopy", 0, 0},       {u"ProofHold", 1, 0},      {u"JobStorage", 2, 0},   {u"PrivatePrint", 3, 0},
    {u"Temporary", 5, 5},       {u"Permanent", 6, 6},      {u"VirtualMailBox", 7, 7}, {u"TrellanPrintBox", 8, 0},
    {u"FormGallery", 9, 0},     {u"SharedDataBox", 1, 0},  {u"UserBox", 10, 0},
};

// The tray of a list option "VMB" + hexadecimal digits; false when no digit follows.
bool MailboxTray(const std::u16string& name, DWORD* pTray) {
  // The marker may stand anywhere in the name; the digits right after it count.
  const size_t at = name.find(u"VMB");
  if (at == std::u16string::npos) return false;
  DWORD tray = 0;
  bool any = false;
  for (size_t i = at + 3; i < name.size(); ++i) {
    DWORD digit = 0;
    // Ends at the first character that is not a hexadecimal digit: "VMB1F" gives 31 and "VMB12-3"
    // gives 18.
    if (!HexDigit(name[i], &digit)) break;
    // Past the highest tray the number can only grow: held there.
    tray = tray > 0xFFFF ? tray : tray * 16 + digit;
    any = true;
  }
  *pTray = tray;
  return any;
}

}  // namespace

// The flag is written just for an option in the psk namespace, where every name but On means off.
// Otherwise it keeps the caller's value, so callers set their default first.
HRESULT IQvPT2DM::ReadOnOffOption(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DWORD* pFlag) {
  if (!pDoc || !pElement || !pFlag) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr == S_OK && IsPsk(ns)) *pFlag = name == u"On" ? 1 : 0;
  return hr;
}

HRESULT IQvPT2DM::ReadPageWatermark(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  if (!pDoc || !pElement || !pDevMode) return 1;
  // Resolved before the watermark block is looked up, so a missing main block returns 1 while a
  // missing watermark block returns S_OK.
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  if (!m_pMainPrivate) return 1;
  WMARK_SELECTION* w = Watermark(pDevMode);
  if (!w) return S_OK;
  HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK) {
    // A watermark feature without a readable option switches the watermark off instead of keeping
    // the input's setting.
    w->dwEnabled = 0;
    return hr;
  }
  if (IsPsk(ns)) w->dwEnabled = name == u"Text" ? 1 : 0;
  ComPtr<IXMLDOMElement> cover;
  if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"PrintOnCover", cover.Put()) == S_OK && cover) {
    // Starts from the present setting, so a PrintOnCover option that cannot be read changes
    // nothing.
    DWORD on = w->dwPrintOnCover;
    hr = ReadOnOffOption(pDoc, cover.Get(), &on);
    w->dwPrintOnCover = on;
  }
  return hr;
}

HRESULT IQvPT2DM::ReadWatermarkPageSelection(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  static const NamedValue kChoices[] = {
      {u"AllPages", WMARK_PAGES_ALL},
      {u"FirstPageOnly", WMARK_PAGES_FIRST},
      {u"ExceptFirstPage", WMARK_PAGES_ALL_BUT_FIRST},
      {u"OnlyOnSpecifiedPages", WMARK_PAGES_LISTED},
  };
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  if (!m_pMainPrivate) return 1;
  WMARK_SELECTION* w = Watermark(pDevMode);
  if (!w) return S_OK;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  WORD v = 0;
  // An unknown name or a foreign namespace leaves the page mode as it was; there is no fallback
  // choice here.
  if (hr == S_OK && IsOwn(ns) && Lookup(kChoices, name, &v)) w->dwPageMode = v;
  return hr;
}

// Handles the Booklet option, then passes a nested feeding edge on to ReadBindingFeedingEdge. Its
// S_OK closes the one-shot binding slot, both in ReadFeature and in ReadBindingFirst.
HRESULT IQvPT2DM::ReadBinding(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK) return hr;
  if (IsPsk(ns) && name == u"Booklet") m->bookletFlags |= 3u;
  if (!Has(m_pBaseFeatures, "FeedingEdgeSupport")) {
    // A device without feeding edge support must not keep an edge from the input DEVMODE, so both
    // flags go; the edge code itself stays behind unused.
    m->finishingEdge &= static_cast<WORD>(~(kEdgeChosen | kEdgeInUse));
    return S_OK;
  }
  ComPtr<IXMLDOMElement> edge;
  if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"JobBindAllDocumentsFeedingEdge", edge.Put()) == S_OK && edge)
    return ReadBindingFeedingEdge(pDoc, edge.Get(), pDevMode);
  return hr;
}

HRESULT IQvPT2DM::ReadBindingFeedingEdge(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  // Codes by binding edge: the portrait column, then the landscape one.
  static const struct {
    const WCHAR* name;
    BYTE portrait, landscape;
  } kEdges[] = {{u"BindLeft", 0, 2}, {u"BindRight", 1, 3}, {u"BindTop", 2, 0}, {u"BindBottom", 3, 1}};
  if (!pDoc || !pElement || !pDevMode || !m_pMainPrivate) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  // Cleared before anything can fail, so each early return below leaves the edge out of use.
  m->finishingEdge &= static_cast<WORD>(~kEdgeInUse);
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK) return hr;
  // Without the orientation the edge was chosen in, the edge cannot be told: it stays off.
  hr = ReadBindingBaseOrientation(pDoc, pDevMode);
  // The orientation has to be stored before an edge is chosen, because the choice of column below
  // reads it back from bits 10 and 11.
  if (hr != S_OK) return hr;
  auto choose = [m](BYTE code) {
    // Keeps bits 10 and up and replaces the rest. BindRight in portrait gives 0x400 | 0x300 | 1 =
    // 0x701; in landscape it gives 0x800 | 0x300 | 3 = 0xB03.
    m->finishingEdge = static_cast<WORD>((m->finishingEdge & 0xFC00u) | kEdgeChosen | kEdgeInUse | code);
  };
  if (IsPsk(ns)) {
    if (name == u"None") {
      // The in-use flag goes, while the chosen flag and the orientation just read remain.
      m->finishingEdge &= static_cast<WORD>(~kEdgeInUse);
      return hr;
    }
    const bool portrait = ((m->finishingEdge >> 10) & 3u) == 1;
    for (const auto& e : kEdges) {
      if (name == e.name) choose(portrait ? e.portrait : e.landscape);
    }
  } else if (IsOwn(ns) && name == u"MixedFeeding") {
    // Mixed feeding has one code for both orientations, so the table is not consulted.
    choose(4);
  }
  return hr;
}

// Looks for a root parameter, not something inside the binding feature. S_FALSE reports a ticket
// without it, and the caller then gives up on the edge.
HRESULT IQvPT2DM::ReadBindingBaseOrientation(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode) {
  if (!pDoc || !pDevMode || !m_pMainPrivate) return 1;
  ComPtr<IXMLDOMElement> init;
  HRESULT hr = pDoc->FindParameterInit(nullptr, PT_NS_PRIVATE, u"JobBindAllDocumentsBaseOrientation", init.Put());
  if (hr != S_OK) return hr;
  if (!init) return S_FALSE;
  WCHAR text[32];
  hr = pDoc->GetValueText(init.Get(), text, std::size(text));
  if (hr != S_OK) return hr;
  // Any readable text other than Landscape counts as portrait, stored as 1; landscape is stored as
  // 2.
  const WORD orientation = Equals(text, u"Landscape") ? 2 : 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  m->finishingEdge = static_cast<WORD>((m->finishingEdge & ~0x0C00u) | (orientation << 10));
  return S_OK;
}

// Works together with ReadBackCover on coverFlags: bit 0 is covers on, bit 1 front cover alone,
// bit 2 front and back. Starting from clear flags, PrintFront for both covers ends in 13 whichever
// reader runs first, because each one respects what the other has set.
HRESULT IQvPT2DM::ReadFrontCover(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  // When the back cover was read first, bit 2 is set and covers must stay on, so bit 0 is cleared
  // only without it.
  const bool both = m->coverFlags & 4u;
  if (!both) m->coverFlags &= ~1u;
  m->coverFlags &= ~2u;
  m->coverOptions &= ~0xCu;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  // The front cover's old settings are already gone at this point, so a missing or unknown option
  // means no front cover.
  if (hr != S_OK || !IsPsk(ns)) return hr;
  const bool blank = name == u"BlankCover";
  const bool front = name == u"PrintFront", back = name == u"PrintBack", sides = name == u"PrintBoth";
  if (!blank && !front && !back && !sides) return hr;
  m->coverFlags |= 1u;
  // Front alone is recorded only if no back cover has been set; bits 1 and 2 stand for different
  // cover modes and are not set together.
  if (!both) m->coverFlags |= 2u;
  if (blank) return hr;
  m->coverFlags |= 8u;
  if (front || sides) m->coverOptions |= 4u;
  // Printing on the back of the front cover sets a further bit, 0x40, which has no counterpart in
  // the back cover's reader.
  if (back || sides) m->coverOptions |= 8u | 0x40u;
  return hr;
}

HRESULT IQvPT2DM::ReadBackCover(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  // The mirror of the front cover's test: with bit 1 set, a front cover is in effect and covers
  // stay on even if this option turns out to be missing or unknown.
  if (!(m->coverFlags & 2u)) m->coverFlags &= ~1u;
  m->coverFlags &= ~4u;
  m->coverOptions &= ~0x30u;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  const bool blank = name == u"BlankCover";
  const bool front = name == u"PrintFront", back = name == u"PrintBack", sides = name == u"PrintBoth";
  if (!blank && !front && !back && !sides) return hr;
  // A back cover always means front and back covers.
  m->coverFlags = (m->coverFlags | 5u) & ~2u;
  if (blank) return hr;
  m->coverFlags |= 8u;
  // The two sides run the other way round than for the front cover: here the lower bit stands for
  // the back side and the higher one for the front side.
  if (back || sides) m->coverOptions |= 0x10u;
  if (front || sides) m->coverOptions |= 0x20u;
  return hr;
}

// MainOption's result is kept while the main block is checked again, since the source adjustment
// at the end runs even when the option could not be read.
HRESULT IQvPT2DM::ReadPageInsert(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  if (!pDoc || !pElement || !pDevMode) return 1;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (!m_pMainPrivate) return 1;
  m = m_pMainPrivate;
  if (hr == S_OK) {
    // Bits 0-2: on, printed on the front, printed on the back; the page numbers above stay.
    DWORD kind = 0;
    if (IsOwn(ns)) {
      if (name == u"BlankPageInsert") kind = 1;
      if (name == u"PrintFront") kind = 3;
      if (name == u"PrintBack") kind = 5;
      if (name == u"PrintBoth") kind = 7;
    }
    if (kind) {
      // Replaces the low three bits together, so a side left from the input does not survive: 7
      // followed by a PrintFront ticket gives 3.
      m->pageInsertFlags = (m->pageInsertFlags & ~7u) | kind;
    } else {
      // Turns inserts off but leaves the two side bits, which have no effect on the step below
      // while bit 0 is clear.
      m->pageInsertFlags &= ~1u;
    }
  }
  // Bit 0 of insertSourceA follows the printed-on-the-back bit: kinds 5 and 7 set it, kinds 1 and
  // 3 clear it. With inserts off it is left alone.
  if (m->pageInsertFlags & 1u) SetBits(&m->insertSourceA, 1u, m->pageInsertFlags & 4u);
  return hr;
}

HRESULT IQvPT2DM::ReadTransparencyInterleaving(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement,
                                               DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK) return hr;
  if (IsOwn(ns) && name == u"BlankInterleaving") {
    // Bit 0 switches interleaving on and bit 1 asks for a printed backing, so blank sheets need
    // bit 1 cleared explicitly.
    m->transparencyFlags = (m->transparencyFlags | 1u) & ~2u;
  } else if (IsOwn(ns) && name == u"PrintBacking") {
    m->transparencyFlags |= 3u;
  } else {
    // Any other option, including one from a foreign namespace, ends interleaving and leaves bit 1
    // as it was.
    m->transparencyFlags &= ~1u;
  }
  return hr;
}

bool IQvPT2DM::StorageOn(const MAIN_PRIVATE_DATA* m) {
  return (m->jobStorage & kStorageOn) || (m->jobOptions & kBoxStorageOn);
}

// Stores the mode first, then the on flag, and then reads the nested settings that belong to the
// resulting mode. The nested readers look at jobStorage and StorageOn themselves, so this order
// must be kept.
HRESULT IQvPT2DM::ReadJobStorage(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  if (!pDoc || !pElement || !pDevMode) return 1;
  HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (!m_pMainPrivate) return 1;
  m = m_pMainPrivate;
  if (hr == S_OK) {
    if (!IsOwn(ns)) {
      // An option from another namespace turns storage off in both places; the stored mode number
      // stays.
      m->jobStorage &= ~kStorageOn;
      m->jobOptions &= ~kBoxStorageOn;
    } else {
      bool found = false;
      for (const StorageRow& row : kStorage) {
        if (name != row.name) continue;
        found = true;
        // Replaces the mode and keeps the flags above it: 0x100003 with the JobStorage option
        // becomes 0x100002.
        m->jobStorage = (m->jobStorage & ~0xFFFFFu) | row.mode;
        if (row.box) m->jobOptions = (m->jobOptions & ~0x3FFFFFFFu) | row.box;
        // A ticket that asks for mode 2 does not carry an access code, so the request to use one
        // is dropped.
        if (row.mode == 2) m->jobStorage &= ~kUseAccessCode;
        break;
      }
      // The model decides which of the two words carries the on flag. Both calls are needed: the
      // flag in the other word is cleared, and an unknown option clears both.
      const bool retention = Has(m_pBaseFeatures, "JOBRetentionSupport");
      SetBits(&m->jobStorage, kStorageOn, retention && found);
      SetBits(&m->jobOptions, kBoxStorageOn, !retention && found);
    }
  }
  // After an unreadable option the input's flags still stand, so the nested settings can be read
  // even then. With storage off, they are skipped.
  if (!StorageOn(m)) return hr;
  hr = ReadJobBarcode(pDoc, pElement);
  const DWORD mode = m->jobStorage & 0xFFFFFu;
  if (mode == 7) {
    ComPtr<IXMLDOMElement> prompt;
    if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"JobStorageVMBPrompt", prompt.Put()) == S_OK && prompt) {
      DWORD on = 0;
      const HRESULT hp = ReadOnOffOption(pDoc, prompt.Get(), &on);
      // A prompt feature that is present but unreadable counts as off; an absent one leaves the
      // flag alone.
      SetBits(&m->flags, kMailboxPrompt, hp == S_OK && on);
    }
    ComPtr<IXMLDOMElement> list;
    if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"JobStorageVMBList", list.Put()) == S_OK && list) {
      bool any = false;
      // Options are asked for by index until one is missing; the bound ends the loop for a list of
      // any length.
      for (LONG i = 0; i < 0x10000; ++i) {
        ComPtr<IXMLDOMElement> tray;
        if (pDoc->GetOption(list.Get(), tray.Put(), i) != S_OK || !tray) break;
        any = true;
        std::u16string trayNs, trayName;
        if (pDoc->GetNameAttribute(tray.Get(), &trayNs, &trayName) != S_OK) continue;
        DWORD number = 0;
        // Trays are added to those already set, as nothing here clears the input's bits first.
        if (trayNs.find(PT_NS_PRIVATE) != std::u16string::npos && MailboxTray(trayName, &number)) SetMailboxBit(number);
        m->byte476[1] = 1;
      }
      // A list feature without a single option is reported as S_FALSE.
      if (!any) hr = S_FALSE;
    }
  } else if (mode == 10) {
    ComPtr<IXMLDOMElement> box;
    if (pDoc->FindFeature(pElement, PT_NS_PRIVATE, u"JobUserBox", box.Put()) == S_OK && box)
      hr = ReadJobUserBox(pDoc, box.Get());
  }
  return hr;
}

void IQvPT2DM::SetMailboxBit(DWORD tray) {
  // Numbers beyond 255 are dropped, including those MailboxTray holds above 0xFFFF, as the bit map
  // has 256 places.
  if (!m_pMainPrivate || tray > 255) return;
  // Eight words of 32 bits: tray 37 is bit 5 of word 1.
  m_pMainPrivate->dword444[tray / 32] |= 1u << (tray % 32);
}

// Both tables are indexed by corner: upper left, upper right, lower left, lower right. A position
// above 3 gets the lower right placement, 1 for vertical and 0 for horizontal.
WORD IQvPT2DM::GetBarcodePlacement(bool vertical, DWORD position) {
  static const WORD kHorizontal[] = {4, 3, 7, 0};
  static const WORD kVertical[] = {5, 2, 6, 1};
  if (position > 3) return vertical ? 1 : 0;
  return vertical ? kVertical[position] : kHorizontal[position];
}

HRESULT IQvPT2DM::ReadJobBarcode(QvPTXMLHandler* pDoc, IXMLDOMElement* pStorage) {
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!pDoc || !m) return 1;
  const DWORD mode = m->jobStorage & 0xFFFFFu;
  // The barcode applies to modes 5 and 6 with storage on. In all other cases the flags stay
  // untouched and the result is S_OK.
  if (!Has(m_pBaseFeatures, "JOBSupport") || Has(m_pBaseFeatures, "HideBarcode") || !StorageOn(m) ||
      (mode != 5 && mode != 6))
    return S_OK;
  HRESULT hr = S_OK;
  // One word holds it all: bit 0 on, bit 1 all pages, bit 2 the ID, bits 3 to 6 the placement,
  // bits 7 and 8 the corner, bit 9 vertical.
  DWORD& flags = m->dword480;
  ComPtr<IXMLDOMElement> barcode;
  if (pStorage && pDoc->FindFeature(pStorage, PT_NS_PRIVATE, u"JobBarcode", barcode.Put()) == S_OK && barcode) {
    ComPtr<IXMLDOMElement> option;
    std::u16string ns, name;
    hr = OptionName(pDoc, barcode.Get(), &option, &ns, &name);
    if (hr == S_OK) {
      if (IsOwn(ns) && name == u"FirstPageOnly") {
        flags = (flags | 1u) & ~2u;
      } else if (IsOwn(ns) && name == u"AllPages") {
        flags |= 3u;
      } else {
        flags &= ~3u;
      }
    }
  }
  // The on bit may come from the input DEVMODE as well as from the ticket, so a ticket without a
  // JobBarcode feature can still adjust the details.
  if (!(flags & 1u)) return hr;
  // The barcode's own settings, inside its feature, or at the root of a ticket without one.
  IXMLDOMElement* parent = barcode ? barcode.Get() : nullptr;
  ComPtr<IXMLDOMElement> sub;
  if (pDoc->FindFeature(parent, PT_NS_PRIVATE, u"PrintBarcodeID", sub.Put()) == S_OK && sub) {
    DWORD on = 0;
    hr = ReadOnOffOption(pDoc, sub.Get(), &on);
    SetBits(&flags, 4u, hr == S_OK && on);
  }
  // Writes the shared hr as well as returning a bool. An absent feature gives false and leaves hr
  // alone, so the method returns the result of the last setting that was present.
  auto firstOption = [&](const WCHAR* feature, std::u16string* pNs, std::u16string* pName) {
    ComPtr<IXMLDOMElement> f, option;
    if (pDoc->FindFeature(parent, PT_NS_PRIVATE, feature, f.Put()) != S_OK || !f) return false;
    hr = OptionName(pDoc, f.Get(), &option, pNs, pName);
    return hr == S_OK;
  };
  std::u16string ns, name;
  if (firstOption(u"BarcodePosition", &ns, &name)) {
    static const NamedValue kPlaces[] = {{u"UpperLeft", 0}, {u"UpperRight", 1}, {u"LowerLeft", 2}, {u"LowerRight", 3}};
    WORD place = 0;
    // An unknown corner falls back to 0, upper left.
    if (!IsOwn(ns) || !Lookup(kPlaces, name, &place)) place = 0;
    flags = (flags & ~0x180u) | (static_cast<DWORD>(place) << 7);
  }
  if (firstOption(u"BarcodeOrientation", &ns, &name)) SetBits(&flags, 0x200u, IsOwn(ns) && name == u"Vertical");
  // Computed from the stored bits, not from the ticket, so the placement stays in step when the
  // ticket brings just one of corner and orientation. Lower left (2) with vertical gives placement
  // 6, stored as 6 << 3 = 0x30.
  const WORD placement = GetBarcodePlacement(flags & 0x200u, (flags >> 7) & 3u);
  flags = (flags & ~0x78u) | (static_cast<DWORD>(placement) << 3);
  return hr;
}

HRESULT IQvPT2DM::ReadJobUserBox(QvPTXMLHandler* pDoc, IXMLDOMElement* pUserBox) {
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!pDoc || !pUserBox || !m) return 1;
  // The mode is tested again here although the caller branches on it, so the box setting is not
  // written for any other storage mode.
  if (!Has(m_pBaseFeatures, "SupportUserBox") || !StorageOn(m) || (m->jobStorage & 0xFFFFFu) != 10) return S_OK;
  static const NamedValue kModes[] = {
      {u"UseSpecificBox", 1}, {u"PromptOnly", 0}, {u"DisplayList", 2}, {u"VerifyUsername", 3}};
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pUserBox, &option, &ns, &name);
  if (hr != S_OK) return hr;
  WORD v = 0;
  // Unknown names and foreign namespaces give 0, the same as PromptOnly; an unreadable option has
  // already returned and changes nothing.
  if (!IsOwn(ns) || !Lookup(kModes, name, &v)) v = 0;
  m->word850 = v;
  return hr;
}

HRESULT IQvPT2DM::ReadJobName(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  // Records just whether a custom job name is wanted; any other name in this namespace clears the
  // bit, and no name text is taken from the ticket here.
  if (hr == S_OK && IsOwn(ns)) SetBits(&m->jobNameFlags, 1u, name == u"CustomJobName");
  return hr;
}

HRESULT IQvPT2DM::ReadSeparation(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK || !IsOwn(ns)) return hr;
  // Both bits are cleared first, so at most one is set afterwards, and a name that is neither
  // Offset nor Rotate means no separation.
  m->flags &= ~(MAIN_FLAG_SEPARATION_OFFSET | MAIN_FLAG_SEPARATION_ROTATE);
  if (name == u"Offset") m->flags |= MAIN_FLAG_SEPARATION_OFFSET;
  if (name == u"Rotate") m->flags |= MAIN_FLAG_SEPARATION_ROTATE;
  return hr;
}
