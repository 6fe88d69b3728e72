// The ticket's colour and quality options of the driver: toner saving, gloss, black text and
// graphics, edge smoothing, pattern scaling, colour correction with its tables and simulations,
// colour adjustment, output optimisation and trapping. dmFields is left to the final pass.
#include "IQvDM2PT.h"
#include "PT2DMReaders.h"

using namespace qv::pt2dm;

namespace {

// These bits live in different words of the main private section: smoothing in flags, gloss in
// colorModeFlags, and both black switches in imageOptions. imageOptions also carries output
// optimisation in bits 6 to 9 and pattern scaling in bits 11 to 13, so each write there must mask
// its own bits only.
constexpr DWORD kEdgeSmoothing = 1u << 4;
constexpr WORD kGloss = 1u << 5;
constexpr WORD kBlackText = 1u << 0;
constexpr WORD kBlackGraphics = 1u << 10;

// Colour correction bits: driver table, off, ink simulation, system colour management.
constexpr DWORD kTable = 1u, kOff = 2u, kInk = 4u, kIcm = 8u;

// An on/off option into its bit: psk On sets it, any other option that reads clears it, and a
// feature whose option cannot be read leaves the bit as `unreadable` says.
template <typename T>
void SetSwitch(T* word, unsigned mask, HRESULT read, const std::u16string& ns, const std::u16string& name,
               bool unreadable) {
  // The names are looked at only after a successful read. An On from another namespace than psk
  // clears the bit.
  const bool on = read != S_OK ? unreadable : IsPsk(ns) && name == u"On";
  *word = static_cast<T>(on ? (*word | mask) : (*word & ~mask));
}

// Tells whether None and ICM in ReadColorCorrection may also move colorReproduction.
bool ColorUIWithTables(const BYTE* base) {
  const LONG ui = Value(base, "ColorUIType");
  return ui == 4 || ui == 5 || ui == 6;
}

}  // namespace

// Keeps the level in bits 20 to 23 of flags: LeanTone50 gives 3, so 0x300000. An option that
// cannot be read returns early and leaves the stored level alone.
HRESULT IQvPT2DM::ReadLeanTone(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK) return hr;
  DWORD level = 0;
  if (IsPsk(ns)) {
    level = name == u"On" ? 1 : 0;
  } else if (name == u"LeanTone75") {
    level = 2;
  } else if (name == u"LeanTone50") {
    level = 3;
  }
  // Stored before the model is consulted, so without base features the level from the ticket stays
  // in flags although the answer is 1.
  m->flags = (m->flags & ~0xF00000u) | (level << 20);
  if (!m_pBaseFeatures) return 1;
  // The model decides how many levels there are: the newer ones know 75 and 50 per cent and
  // call plain On 75 per cent; the older ones know only On.
  if (Has(m_pBaseFeatures, "NewLeanTone")) {
    if (level == 1) {
      level = 2;
      m->printModeByte = 2;
    }
  } else if (level > 0) {
    level = 1;
    m->printModeByte = 1;
  }
  // The four bits are cleared again because the first write may hold a higher level: on an older
  // model LeanTone50 goes from 0x300000 to 0x100000.
  m->flags = (m->flags & ~0xF00000u) | (level << 20);
  return hr;
}

HRESULT IQvPT2DM::ReadGlossMode(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  // A failed MainOption does not end this method, and m_pMainPrivate can still be set from an
  // earlier reader. Without this check a null argument would go on to clear the bit in that
  // section.
  if (!pDoc || !pElement || !pDevMode) return 1;
  HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (!m_pMainPrivate) return 1;
  // Taken from the member so that the write does not depend on what a failed MainOption left in m.
  m = m_pMainPrivate;
  SetSwitch(&m->colorModeFlags, kGloss, hr, ns, name, false);
  // The failure is still reported, although the switch has already been cleared by then.
  return hr;
}

HRESULT IQvPT2DM::ReadBlackText(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  if (!pDoc || !pElement || !pDevMode) return 1;
  HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (!m_pMainPrivate) return 1;
  m = m_pMainPrivate;
  SetSwitch(&m->imageOptions, kBlackText, hr, ns, name, false);
  return hr;
}

HRESULT IQvPT2DM::ReadBlackGraphics(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  if (!pDoc || !pElement || !pDevMode) return 1;
  HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (!m_pMainPrivate) return 1;
  m = m_pMainPrivate;
  SetSwitch(&m->imageOptions, kBlackGraphics, hr, ns, name, false);
  return hr;
}

HRESULT IQvPT2DM::ReadEdgeSmoothing(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  if (!pDoc || !pElement || !pDevMode) return 1;
  HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (!m_pMainPrivate) return 1;
  m = m_pMainPrivate;
  // Smoothing is the printer's own default: an option that cannot be read leaves it on.
  SetSwitch(&m->flags, kEdgeSmoothing, hr, ns, name, true);
  return hr;
}

// Puts the scale in bits 11 to 13 of imageOptions: Fine is 3, stored as 0x1800. An option that
// reads but is unknown or not the driver's own stores 0, while a failed read changes nothing.
HRESULT IQvPT2DM::ReadPatternScaling(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  static const NamedValue kScales[] = {{u"Coarse", 1}, {u"Medium", 2}, {u"Fine", 3}};
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK) return hr;
  WORD v = 0;
  if (!IsOwn(ns) || !Lookup(kScales, name, &v)) v = 0;
  m->imageOptions = static_cast<WORD>((m->imageOptions & ~0x3800u) | (v << 11));
  return hr;
}

// Turns one option into a consistent set: the correction bits, bit 0 of colorAdjustOptions for
// monitor simulation, the ICM method and the chosen table or simulation. The known choices leave
// at most one correction bit set, so a new choice must clear the others too.
HRESULT IQvPT2DM::ReadColorCorrection(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  static const NamedValue kTables[] = {
      {u"PrinterSettings", 0}, {u"TextGraphics", 1}, {u"TextPhotos", 2}, {u"VividColors", 3}, {u"Publications", 10},
      {u"LineArt", 11},        {u"Graph", 12},       {u"CustomTable", 13}, {u"Pantone", 14},
  };
  static const NamedValue kMonitors[] = {
      {u"MonitorSimulationRGBHDTV", 1},       {u"MonitorSimulationSMPTE240M", 2}, {u"MonitorSimulationSonyTrinitron", 3},
      {u"MonitorSimulationAppleRGB", 4},      {u"MonitorSimulationNTSC", 5},      {u"MonitorSimulationCustom", 6},
  };
  static const NamedValue kInks[] = {
      {u"InkSimulationEuroscalePress", 1}, {u"InkSimulationSWOPPress", 2}, {u"InkSimulationTOYO", 3}, {u"InkSimulationDIC", 4}};
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  // In this colour mode the option is not even read, and the stored correction settings stay as
  // they were.
  if ((m->colorMode & 7u) == 2) return S_OK;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK) return hr;
  const bool tables = ColorUIWithTables(m_pBaseFeatures);
  // Clearing comes after setting, so a bit named in both arguments would end up cleared.
  auto correction = [m](DWORD set, DWORD clear) { m->colorCorrection = (m->colorCorrection | set) & ~clear; };
  WORD v = 0;
  if (IsPsk(ns)) {
    if (name != u"None") return hr;
    correction(kOff, kTable | kInk | kIcm);
    m->colorAdjustOptions &= ~1u;
    pDevMode->dmICMMethod = kIcmMethodNone;
    // Only the values 0 and 21 are replaced; a chosen table such as 3 for VividColors survives
    // None. The ICM branch mirrors this, turning 0 or 100 into 21.
    if (tables && (m->colorReproduction == 0 || m->colorReproduction == 21)) m->colorReproduction = 100;
    return hr;
  }
  if (IsOwn(ns) && Lookup(kTables, name, &v)) {
    // A table the printer cannot offer falls back to 0, the PrinterSettings entry. CustomTable
    // needs a nonzero ColorTableDL, and Pantone needs a setup block with pdlCode 3, so a missing
    // block also gives 0.
    if (v == 13 && Value(m_pBaseFeatures, "ColorTableDL") == 0) v = 0;
    const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
    if (v == 14 && !(setup && setup->pdlCode == 3)) v = 0;
    correction(kTable, kOff | kInk | kIcm);
    m->colorAdjustOptions &= ~1u;
    pDevMode->dmICMMethod = kIcmMethodNone;
    m->colorReproduction = v;
  } else if (IsOwn(ns) && name == u"ICM") {
    correction(kIcm, kTable | kOff | kInk);
    m->colorAdjustOptions &= ~1u;
    pDevMode->dmICMMethod = kIcmMethodSystem;
    if (tables && (m->colorReproduction == 0 || m->colorReproduction == 100)) m->colorReproduction = 21;
  } else if (IsOwn(ns) && Lookup(kMonitors, name, &v)) {
    // Monitor simulation has no correction bit of its own: all four are cleared and bit 0 of
    // colorAdjustOptions marks it. The low four bits of word424 take the number, 5 for
    // MonitorSimulationNTSC, and colorReproduction is kept.
    correction(0, kTable | kOff | kInk | kIcm);
    m->colorAdjustOptions |= 1u;
    pDevMode->dmICMMethod = kIcmMethodNone;
    m->word424 = static_cast<WORD>((m->word424 & ~0xFu) | v);
  } else if (IsOwn(ns) && Lookup(kInks, name, &v)) {
    correction(kInk, kTable | kOff | kIcm);
    m->colorAdjustOptions &= ~1u;
    pDevMode->dmICMMethod = kIcmMethodNone;
    m->word416 = static_cast<WORD>((m->word416 & ~7u) | v);
  } else {
    // A correction the driver does not know (a newer one's, such as "Temperature"): its own
    // tables with the first simulations, the method and the table kept.
    correction(kTable, kOff | kInk);
    m->colorAdjustOptions &= ~1u;
    // Both simulation numbers return to their first entry although neither simulation is switched
    // on here.
    m->word416 = static_cast<WORD>((m->word416 & ~7u) | 1u);
    m->word424 = static_cast<WORD>((m->word424 & ~0xFu) | 1u);
  }
  return hr;
}

// Selection and kind are separate fields: None zeroes only the selection, so the stored kind
// outlives it. Unknown names in the psk or driver namespace change nothing.
HRESULT IQvPT2DM::ReadColorAdjustment(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK) return hr;
  if (IsPsk(ns)) {
    if (name == u"None") m->colorAdjustSelection = 0;
  } else if (IsOwn(ns)) {
    const DWORD kind = name == u"RGB" ? 1 : name == u"HSL" ? 3 : 0;
    if (kind) {
      // A nonzero selection is kept; only one that was off becomes 1.
      if (m->colorAdjustSelection == 0) m->colorAdjustSelection = 1;
      m->colorAdjustment = (m->colorAdjustment & ~3u) | kind;
    }
  } else {
    m->colorAdjustSelection = 0;
  }
  return hr;
}

HRESULT IQvPT2DM::ReadOutputOptimization(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  // The -1 marks names without a counterpart, which leave the stored setting untouched.
  // OptimizeForPortability stores 1 in bits 6 to 9, which is 0x40.
  const int v = name == u"OptimizeForSpeed" ? 0 : name == u"OptimizeForPortability" ? 1 : -1;
  if (v >= 0) m->imageOptions = static_cast<WORD>((m->imageOptions & ~0x3C0u) | (v << 6));
  return hr;
}

// Only ever switches trapping off, and only after a successful read; a failed read keeps the
// level.
HRESULT IQvPT2DM::ReadColorTrapping(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = nullptr;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = MainOption(pDoc, pElement, pDevMode, &m, &option, &ns, &name);
  if (hr != S_OK) return hr;
  // psk On keeps the level the trapping-level parameter gives.
  if (!IsPsk(ns) || name == u"Off") m->trapping = 0;
  return hr;
}
