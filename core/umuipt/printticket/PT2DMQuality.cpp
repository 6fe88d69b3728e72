// How the ticket renders a page: colour and the driver's colour modes (the black-and-white lock
// and monochrome-only printers win over the ticket), ICM intent and method, the resolution with
// the model's quality settings, TrueType handling, and the mirror and negative images.
#include "IQvDM2PT.h"
#include "PT2DMReaders.h"

using namespace qv::pt2dm;

namespace {

// Readers that each move one ticket feature into the DEVMODE: the public fields, and for colour,
// resolution, mirror and negative also the driver's private section, reached through Main and kept
// in m_pMainPrivate. Each returns 1 on a null argument, and an option outside the PrintSchema
// keywords generally leaves the setting alone. Resolution does the most: it writes the numbers
// first, then derives the model's resolution record, quality index and quality mode from them. The
// colour mode lives in the low three bits of colorMode, so this helper replaces those and keeps
// the rest.
void SetColorMode(MAIN_PRIVATE_DATA* m, WORD mode) { m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | mode); }

}  // namespace

HRESULT IQvPT2DM::ReadOutputColor(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  m_pMainPrivate = m;
  // Without private data, base features or printer setup the colour settings stay as they came,
  // and the ticket is not treated as failed.
  if (!m || !m_pBaseFeatures || !m_pPrinterData->GetPrinterSetup()) return S_OK;
  // Shared by the forced case and the ticket's own Monochrome option, so both leave the same
  // state: mode 2, flag 0x40 and the monochrome defaults.
  auto monochrome = [&] {
    SetColorMode(m, 2);
    m->colorModeFlags |= 0x40u;
    SetMonochromeDefaults();
  };
  // Tested before the option is read, so even a missing or malformed option ends in monochrome
  // here.
  if (ColorImpossible(m)) {
    monochrome();
    return S_OK;
  }
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK) return hr;
  if (IsPsk(ns) && name == u"Monochrome") {
    monochrome();
  } else if (IsPsk(ns)) {
    ComPtr<IXMLDOMElement> init;
    // The PrintSchema option only says that the page is not monochrome; which of the driver's
    // colour modes to use comes from this private parameter.
    hr = pDoc->FindParameterInit(nullptr, PT_NS_PRIVATE, u"PageOutputColorMode", init.Put());
    if (hr == S_OK && init) {
      WCHAR text[32];
      hr = pDoc->GetValueText(init.Get(), text, std::size(text));
      if (hr == S_OK) {
        if (Equals(text, u"QuickCMY")) {
          SetColorMode(m, 1);
        } else if (Equals(text, u"Custom")) {
          SetColorMode(m, 3);
          m->colorModeFlags &= static_cast<WORD>(~0x4000u);
        } else {
          // Any text other than QuickCMY or Custom selects mode 0, so an unknown mode name is no
          // error.
          SetColorMode(m, 0);
        }
        // Flag 0x40 belongs to monochrome, so it goes once a colour mode has been set.
        m->colorModeFlags &= static_cast<WORD>(~0x40u);
      }
    }
  }
  WCHAR text[32];
  bool found = false;
  HRESULT hs = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"DriverBitsPerPixel", text, std::size(text), &found);
  if (found) {
    // A property that is present decides the result in place of what came before; one that is
    // absent leaves hr as it was. ReadResolution follows the same rule.
    hr = hs;
    if (hs == S_OK) pDevMode->dmBitsPerPel = static_cast<DWORD>(TextToTrunc(text));
  }
  hs = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"DeviceBitsPerPixel", text, std::size(text), &found);
  if (found) {
    hr = hs;
    // Only the value 4 sets these two bits; any other number leaves them as they were.
    if (hs == S_OK && TextToLong(text) == 4) m->colorModeFlags |= 0x1010u;
  }
  return hr;
}

HRESULT IQvPT2DM::ReadICMIntent(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  static const NamedValue kIntents[] = {
      {u"Photographs", 2}, {u"BusinessGraphics", 1}, {u"AbsoluteColorimetric", 4}};
  // Lookup writes only on a match, so 3 (DMICM_COLORIMETRIC) stands for every PrintSchema option
  // the table lacks.
  WORD intent = 3;
  Lookup(kIntents, name, &intent);
  pDevMode->dmICMIntent = intent;
  return hr;
}

HRESULT IQvPT2DM::ReadICMMethod(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  static const NamedValue kMethods[] = {{u"System", 2}, {u"Driver", 3}, {u"Device", 4}};
  // The default is kIcmMethodNone, kept for any PrintSchema option that is not in the table.
  WORD method = 1;
  Lookup(kMethods, name, &method);
  pDevMode->dmICMMethod = method;
  return hr;
}

HRESULT IQvPT2DM::ReadResolution(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  ComPtr<IXMLDOMElement> option;
  HRESULT hr = pDoc->GetOption(pElement, option.Put(), 0);
  MAIN_PRIVATE_DATA* m = Main(pDevMode);
  m_pMainPrivate = m;
  // The option's result in hr is held back until here: failing to get the constraint object, and
  // then the lock, both take precedence over a missing option.
  if (!Constraint()) return E_OUTOFMEMORY;
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  // The administrator's security lock keeps the resolution the input had.
  if (setup && (setup->lockFlags & 0x40000u)) return S_OK;
  if (hr != S_OK || !option) return hr;
  // Taken before anything is written, to tell later whether the ticket changed the resolution. The
  // quality is saved only to be restored, since dmPrintQuality may hold a negative DMRES code that
  // the horizontal number overwrites.
  const struct {
    SHORT quality, y;
    DWORD xResolution, yResolution, fast;
  } before = {pDevMode->dmPrintQuality, pDevMode->dmYResolution, m ? m->xResolution : 0, m ? m->yResolution : 0,
              m ? (m->qualityFlags & 1u) : 0};

  WCHAR text[32];
  bool found = false;
  HRESULT hs = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"ResolutionX", text, std::size(text), &found);
  if (found) hr = hs;
  if (found && hs == S_OK) {
    const LONG x = TextToTrunc(text);
    // dmPrintQuality is a signed 16-bit field, so 1 to 32767 is accepted; a larger number would
    // wrap into the negative values that mean quality codes.
    if (x <= 0 || x > 0x7FFF) {
      hr = E_INVALIDARG;
    } else {
      pDevMode->dmPrintQuality = static_cast<SHORT>(x);
      if (m) {
        m->xResolution = static_cast<DWORD>(x);
        m->yResolution = static_cast<DWORD>(x);
        bool fast = false;
        // Resolution1200Fast also reports 600, so the number cannot tell it from plain 600. The
        // option's name does, and bit 0 of qualityFlags records it for the choice of record below.
        if (x == 600) {
          std::u16string ns, name;
          fast = pDoc->GetNameAttribute(option.Get(), &ns, &name) == S_OK && IsOwn(ns) && name == u"Resolution1200Fast";
        }
        m->qualityFlags = fast ? (m->qualityFlags | 1u) : (m->qualityFlags & ~1u);
      }
    }
  }
  hs = ScoredText(pDoc, option.Get(), PT_NS_PSK, u"ResolutionY", text, std::size(text), &found);
  if (found) hr = hs;
  if (found && hs == S_OK) {
    const LONG y = TextToTrunc(text);
    if (y <= 0 || y > 0x7FFF) {
      hr = E_INVALIDARG;
    } else {
      pDevMode->dmYResolution = static_cast<SHORT>(y);
    }
  }

  // A ticket that names the resolution in force leaves its record and quality mode: the model
  // reaches one resolution through more than one record and mode, and picking them again moved
  // a DEVMODE that agreed with its own ticket (the demo printer's proof mode became high
  // quality on every trip).
  if (m && m->xResolution == before.xResolution && m->yResolution == before.yResolution &&
      (m->qualityFlags & 1u) == before.fast && pDevMode->dmYResolution == before.y) {
    // For example, an input of 600 by 600 with quality -4 and a ticket naming 600 had the quality
    // overwritten with 600 above; here it becomes -4 again.
    pDevMode->dmPrintQuality = before.quality;
    return hr;
  }
  if (m && m_pBaseFeatures) {
    const auto* base = reinterpret_cast<const MD_BASE*>(m_pBaseFeatures);
    const DWORD r = m->yResolution;
    const bool fast = m->qualityFlags & 1u;
    // The resolution and the fast bit together pick the pair: 1200 gives quality index 0, 600 fast
    // 1, plain 600 2 and 300 3. Any other combination keeps the indexes it had.
    if (r == 1200 && !fast) {
      m->resolutionIndex = static_cast<WORD>(base->ResQuality1200Fine);
      m->qualityIndex = 0;
    } else if (r == 600 && fast) {
      m->resolutionIndex = static_cast<WORD>(base->ResQuality1200Fast);
      m->qualityIndex = 1;
    } else if (r == 600) {
      m->resolutionIndex = static_cast<WORD>(base->ResQuality600);
      m->qualityIndex = 2;
    } else if (r == 300 && !fast) {
      m->resolutionIndex = static_cast<WORD>(base->ResQuality300);
      m->qualityIndex = 3;
    }
    const BYTE code = setup ? setup->pdlCode : 0;
    const MD_DEFAULT_RESOLUTION* record = nullptr;
    const LONG count = m_pPrinterData->GetModelRecordCount(MDT_DEFAULT_RESOLUTION);
    // The record index is passed as a WORD, hence the second bound. The first record for the
    // printer's output language wins, and record 0 serves when none matches.
    for (LONG i = 0; i < count && i < 0xFFFF; ++i) {
      const auto* d = reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(
          m_pPrinterData->GetModelRecord(MDT_DEFAULT_RESOLUTION, static_cast<WORD>(i)));
      if (d && d->PDLID == code) {
        record = d;
        break;
      }
    }
    if (!record)
      record = reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(m_pPrinterData->GetModelRecord(MDT_DEFAULT_RESOLUTION, 0));
    // Custom is ruled out only when all three hold: HideVXRMode or language 11, HideLeanTone, and
    // a record with a single resolution.
    const bool customAllowed = !((Has(m_pBaseFeatures, "HideVXRMode") || code == 11) &&
                                 Has(m_pBaseFeatures, "HideLeanTone") && record && record->NumRes == 1);
    LONG mode = static_cast<LONG>(m->defaultResolutionSelector);
    // Custom (3) is kept whatever the resolution, as it is not tied to a model default.
    if (mode != 3) {
      if (!record) {
        mode = -1;
      } else {
        const WORD index = m->qualityIndex;
        const WORD defaults[] = {record->DefResHighQua, record->DefResProof, record->DefResDraft, record->DefResCustom};
        // Several modes may share one default quality. With index 2 the default of both high
        // quality and proof, a selector of 1 stays 1, where the search below would turn it into 0.
        const bool stays = mode >= 0 && mode <= 3 && defaults[mode] == index;
        if (!stays) {
          if (record->DefResHighQua == index) {
            mode = 0;
          } else if (record->DefResProof == index) {
            mode = 1;
          } else if (record->DefResDraft == index) {
            // When no default matches and custom is ruled out, mode keeps its old value.
            mode = 2;
          } else if (customAllowed) {
            mode = 3;
          }
        }
      }
      m->defaultResolutionSelector = static_cast<DWORD>(mode);
    }
    // On these models dmPrintQuality carries the DMRES codes, -4 for high to -1 for draft, instead
    // of the number written above. An index matching none of the four keeps the number.
    if (Has(m_pBaseFeatures, "SysJapanese")) {
      const SHORT q = static_cast<SHORT>(m->resolutionIndex);
      if (q == base->ResQualityHigh) pDevMode->dmPrintQuality = -4;
      else if (q == base->ResQualityMedium) pDevMode->dmPrintQuality = -3;
      else if (q == base->ResQualityLow) pDevMode->dmPrintQuality = -2;
      // Not part of the else chain, so draft wins when it shares its index with another quality.
      if (q == base->ResQualityDraft) pDevMode->dmPrintQuality = -1;
    }
  }
  // In custom mode the fast bit is mirrored into byte548, so the two must change together.
  if (m && m->defaultResolutionSelector == 3) m->byte548 = static_cast<BYTE>(m->qualityFlags & 1u);
  return hr;
}

HRESULT IQvPT2DM::ReadTrueTypeMode(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr != S_OK || !IsPsk(ns)) return hr;
  if (name == u"DownloadAsOutlineFont") {
    pDevMode->dmTTOption = 2;
  } else if (name == u"DownloadAsNativeTrueTypeFont") {
    pDevMode->dmTTOption = 257;
  } else if (name == u"DownloadAsRasterFont") {
    pDevMode->dmTTOption = 1;
    ComPtr<IXMLDOMElement> substitution, on;
    std::u16string sns, sname;
    // Device font substitution matters only for raster download: with it On, DMTT_BITMAP (1)
    // becomes DMTT_SUBDEV (3).
    if (pDoc->FindFeature(nullptr, PT_NS_PSK, u"PageDeviceFontSubstitution", substitution.Put()) == S_OK &&
        substitution && OptionName(pDoc, substitution.Get(), &on, &sns, &sname) == S_OK && IsPsk(sns) && sname == u"On")
      pDevMode->dmTTOption = 3;
  } else {
    // Any other PrintSchema option falls back on the user's language. Only the low byte counts:
    // 0x0411 gives 17 and so raster, 0x0409 gives 9 and so download.
    const BYTE lang = static_cast<BYTE>(m_pSupport->GetUserUILanguage(true) & 0xFF);
    pDevMode->dmTTOption = (lang == 17 || lang == 18 || lang == 192 || lang == 193) ? 1 : 2;
  }
  return hr;
}

HRESULT IQvPT2DM::ReadMirrorImage(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  // Cleared before any early return, so output languages up to 2, a failed read or another option
  // all leave mirroring off.
  m->imageOptions &= static_cast<WORD>(~4u);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (setup && setup->pdlCode <= 2) return S_OK;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  // Width and height share one bit; the direction is not kept.
  if (hr == S_OK && IsPsk(ns) && (name == u"MirrorImageWidth" || name == u"MirrorImageHeight")) m->imageOptions |= 4u;
  return hr;
}

HRESULT IQvPT2DM::ReadNegativeImage(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  if (!m_pMainPrivate) m_pMainPrivate = Main(pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  // Same order as for mirroring: bit 2 is off unless a PrintSchema Negative option is read on an
  // output language above 2, or with no setup block.
  m->imageOptions &= static_cast<WORD>(~2u);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (setup && setup->pdlCode <= 2) return S_OK;
  ComPtr<IXMLDOMElement> option;
  std::u16string ns, name;
  const HRESULT hr = OptionName(pDoc, pElement, &option, &ns, &name);
  if (hr == S_OK && IsPsk(ns) && name == u"Negative") m->imageOptions |= 2u;
  return hr;
}
