// The DEVMODE's colour, colour management, resolution and font handling as ticket features,
// the private colour-mode parameter and the fixed colour profile.
#include "DM2PTWriters.h"

using namespace qv::dm2pt;

// Maps the DEVMODE's colour, resolution and font choices to ticket options, and decides whether
// the device can print colour at all. The feature writers look for a matching Option in a.element,
// hand it back in a.out, and return S_FALSE when either is missing. The colour mode and the colour
// profile go straight into the ticket through a.T instead. ColorImpossible overrides a colour
// request in WriteOutputColor and also governs which colour values WriteColorValue writes.
bool IQvDM2PT::ColorImpossible(const MAIN_PRIVATE_DATA* pMain) {
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!Has(base, "ColorPrinter")) return true;
  // A model with this feature loses colour when bit 10 of the installed options is set; without a
  // setup block the test is skipped.
  if (setup && Has(base, "MonochromeOnly") && ((setup->installedOptions >> 10) & 1u)) return true;
  // The lock in bit 7 holds until the DEVMODE is marked unlocked. A null pMain skips this test, so
  // the lock alone does not rule colour out.
  if (setup && ((setup->lockFlags >> 7) & 1u) && pMain && pMain->unlocked == 0) return true;
  return false;
}

HRESULT IQvDM2PT::WriteOutputColor(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m || !m_pPrinterData->GetBaseFeatures()) return S_FALSE;
  const bool monochrome = (m->colorMode & 7u) == 2 || ColorImpossible(m);
  HRESULT hr = SelectPsk(a, monochrome ? K(PTK_MONOCHROME) : u"Color");
  // The depths below are attached to the option just found, so they need a colour option that the
  // capabilities really offer.
  if (monochrome || hr != S_OK || !*a.out) return hr;
  hr = a.C->AddScoredProperty(*a.out, Psk(), u"DriverBitsPerPixel", PT_NS_XSD, K(PTK_INTEGER),
                              Decimal(a.dm->dmBitsPerPel).c_str());
  if (SUCCEEDED(hr) && (m->colorModeFlags & (1u << 4)))
    hr = a.C->AddScoredProperty(*a.out, Psk(), u"DeviceBitsPerPixel", PT_NS_XSD, K(PTK_INTEGER), u"4");
  // The option is copied even when a scored value could not be added.
  return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT IQvDM2PT::WriteOutputColorMode(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!m || !setup) return S_FALSE;
  const DWORD mode = m->colorMode & 7u;
  // Monochrome has no colour mode to report, and a colour lock that is still in force suppresses
  // the parameter as well.
  if (mode == 2 || (((setup->lockFlags >> 7) & 1u) && m->unlocked == 0)) return S_OK;
  return WriteText(a, mode == 1 ? u"QuickCMY" : mode == 3 ? u"Custom" : u"CMYK");
}

HRESULT IQvDM2PT::WriteICMIntent(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  // Relative colorimetric, value 3 in the DEVMODE, has no case of its own and shares the default
  // with unknown values.
  switch (a.dm->dmICMIntent) {
    case 1:
      return SelectPsk(a, u"BusinessGraphics");
    case 2:
      return SelectPsk(a, u"Photographs");
    case 4:
      return SelectPsk(a, u"AbsoluteColorimetric");
    default:
      return SelectPsk(a, u"RelativeColorimetric");
  }
}

HRESULT IQvDM2PT::WriteColorManagement(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  // Value 1, no colour management, falls into the default together with unknown values.
  switch (a.dm->dmICMMethod) {
    case 2:
      return SelectPsk(a, u"System");
    case 3:
      return SelectPsk(a, u"Driver");
    case 4:
      return SelectPsk(a, u"Device");
    default:
      return SelectPsk(a, K(PTK_NONE));
  }
}

HRESULT IQvDM2PT::WriteResolution(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  const DWORD dpi = m->xResolution;
  // Two options share 600 dpi, so the number alone cannot tell them apart and the quality flag
  // picks the name. If that name is not offered, the search by ResolutionX below still runs.
  if (dpi == 600) {
    const HRESULT hr = SelectOwn(a, (m->qualityFlags & 1u) ? K(PTK_RESOLUTION1200FAST) : u"Resolution600");
    if (hr == S_OK && *a.out) return hr;
  }
  return a.C->FindOptionByScoredValue(a.element, Psk(), K(PTK_RESOLUTIONX), static_cast<WORD>(dpi), a.out);
}

HRESULT IQvDM2PT::WriteTrueTypeMode(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  bool raster;
  // Value 3, device font substitution, selects raster here, and WriteDeviceFontSubstitution
  // reports the substitution itself.
  switch (a.dm->dmTTOption) {
    case 1:
    case 3:
      raster = true;
      break;
    case 2:
    case 4:
      raster = false;
      break;
    case 257:
      return SelectPsk(a, u"DownloadAsNativeTrueTypeFont");
    default: {
      // Asian languages keep raster fonts by default.
      const LANGID lang = m_pSupport->GetUserUILanguage(true);
      const BYTE primary = static_cast<BYTE>(lang & 0xFF);
      // Japanese (17) and Korean (18) match by the low byte alone, while Chinese matches by full
      // identifier for its five listed regions.
      raster = primary == 17 || primary == 18 || primary == 192 || primary == 193 || lang == 0x0804 ||
               lang == 0x0404 || lang == 0x0C04 || lang == 0x1004 || lang == 0x1404;
      break;
    }
  }
  return SelectPsk(a, raster ? u"DownloadAsRasterFont" : u"DownloadAsOutlineFont");
}

HRESULT IQvDM2PT::WriteDeviceFontSubstitution(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  return SelectOnOff(a, a.dm->dmTTOption == 3);
}

HRESULT IQvDM2PT::WriteColorProfile(const DM2PT_ARGS& a) {
  ComPtr<IXMLDOMElement> root, profile;
  HRESULT hr = a.T->SetProperty(nullptr, Psk(), u"JobOptimalDestinationColorProfile", nullptr, nullptr, nullptr,
                                root.Put());
  // Profile hangs under the root, and ProfileData and Path under Profile. A step runs when the one
  // before returned S_OK, because it needs that parent.
  if (hr == S_OK)
    hr = a.T->SetProperty(root.Get(), Psk(), u"Profile", PT_NS_XSD, K(PTK_STRING), u"RGB", profile.Put());
  if (hr == S_OK)
    hr = a.T->SetProperty(profile.Get(), Psk(), u"ProfileData", PT_NS_XSD, K(PTK_STRING), K(PTK_UNDEFINED), nullptr);
  if (hr == S_OK)
    hr = a.T->SetProperty(profile.Get(), Psk(), u"Path", PT_NS_XSD, K(PTK_STRING), K(PTK_UNDEFINED), nullptr);
  return hr;
}
