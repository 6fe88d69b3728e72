// The quality and colour features of the capabilities: resolutions, output colour, TrueType
// handling, toner saving, gloss, black text and graphics, image refinement, pattern scaling,
// colour correction and adjustment with their parameters, trapping, colour page counting,
// output optimisation and the destination colour profile.
#include <cstdio>

#include "PrintCapsWriter.h"

using namespace qv::printcaps;

namespace {

// Builds the quality and colour elements of a capabilities document from the model's base
// features, the setup block and the resolution list. Apart from the destination profile, which is
// made of plain properties, a feature goes through a FeatureWriter: Begin opens it, Head takes its
// text, options follow while Status is S_OK, and End gives the result. Where options refer to
// parameters, the feature is ended first and the parameters are defined afterwards under the same
// names, so a reference and its definition must be renamed together. A feature the model rules out
// returns S_OK and writes nothing.
const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

// Without a setup block the language is 0, which matches none of the codes the callers compare
// with (1, 2 and 3), so they take their general branch.
BYTE OutputLanguage(CApiPrinterData* pd) {
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  return setup ? setup->pdlCode : 0;
}

// The common pair of a writer that needs the model's record: a black-or-white choice of two
// options.
HRESULT OnOffFeature(IQvPrintCapabilities* caps, QvPTXMLHandler* doc, CApiPrinterData* pd, const WCHAR* name,
                     WORD textId) {
  FeatureWriter w(caps, doc, pd);
  if (!w.Begin(nullptr, Own(), name)) return w.End();
  w.Head(textId);
  // After a failed head no options are attempted; the caller gets what End returns.
  if (w.Status() == S_OK) w.OnOff();
  return w.End();
}

// Formats with two decimals, so -10.0 becomes "-10.00". Copying char by char into UTF-16 works
// because the formatted numbers are plain ASCII.
std::u16string Decimal(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

}  // namespace

// Writes one option per resolution code of the current model record. An empty list or a zero count
// is no error: the feature is just left out.
HRESULT IQvPrintCapabilities::WritePageResolution(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  if (m_resolutions.empty() || m_currentResolutionCount == 0) return S_OK;
  const MD_DEFAULT_RESOLUTION& record = m_resolutions[m_currentResolution];
  const BYTE language = OutputLanguage(pPrinterData);
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), K(PTK_PAGERESOLUTION))) return w.End();
  w.Head(39);
  // At most eight entries of RangeRes are read, so a count of 12 is cut to 8.
  const WORD count = m_currentResolutionCount > 8 ? 8 : m_currentResolutionCount;
  for (WORD i = 0; i < count; ++i) {
    const WORD code = record.RangeRes[i];
    // The first entry matters for the quality rating: codes 1 and 2 are rated High when they lead
    // the list, and code 1 is otherwise Normal.
    const bool firstEntry = i == 0;
    // These defaults describe code 2 apart from its text and quality, and they stand unchanged for
    // an unknown code, which is therefore written as Resolution600 with quality Other.
    const WCHAR* name = u"Resolution600";
    const WCHAR* dpi = u"600";
    WORD textId = 1912;
    bool strip = false;
    const WCHAR* quality = u"Other";
    switch (code) {
      case 0:
        name = u"Resolution1200Fine", dpi = u"1200", textId = 31, strip = true, quality = u"High";
        break;
      case 1:
        // The dpi stays at the default 600 here although the option name says 1200; only code 0
        // reports 1200 for both axes.
        name = K(PTK_RESOLUTION1200FAST), textId = 34, strip = true, quality = firstEntry ? u"High" : u"Normal";
        break;
      case 2:
        textId = 43;
        // With the codes {1, 2} and language 3, code 1 is High as first entry and code 2 is
        // Normal. With language 1 or 2, code 2 is High as well, wherever it stands.
        quality = (language == 1 || language == 2 || firstEntry) ? u"High" : u"Normal";
        break;
      case 3:
        name = u"Resolution300", dpi = u"300", textId = 44, quality = u"Draft";
        break;
      default:
        break;
    }
    // The option is opened with text id 0 because its text is fetched separately below, with the
    // strip flag that differs between codes. If the option cannot be opened, its properties are
    // skipped and the loop goes on.
    if (!w.Option(Own(), name, 0)) continue;
    w.OptionText(ResourceText(pPrinterData, textId, strip));
    w.Scored(Psk(), K(PTK_RESOLUTIONX), PTK_INTEGER, dpi);
    w.Scored(Psk(), u"ResolutionY", PTK_INTEGER, dpi);
    w.Scored(Psk(), u"QualitativeResolution", PTK_STRING, quality);
  }
  return w.End();
}

// Offers Monochrome whenever base features exist and Color just for models with the ColorPrinter
// key. The colour mode is a reference to a parameter, which has to be defined once the feature is
// closed.
HRESULT IQvPrintCapabilities::WritePageOutputColor(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), K(PTK_PAGEOUTPUTCOLOR))) return w.End();
  w.Head(6411);
  const BYTE* base = pPrinterData->GetBaseFeatures();
  bool color = false;
  if (base && w.Status() == S_OK) {
    w.Option(Psk(), K(PTK_MONOCHROME), 6427, true);
    if (Has(base, "ColorPrinter") && w.Option(Psk(), u"Color", 6410, true)) {
      w.ScoredRef(Own(), u"ColorMode", u"PageOutputColorMode");
      // Set only after the Color option was really opened, so the parameter below is not defined
      // without an option that refers to it.
      color = true;
    }
  }
  const HRESULT hr = w.End();
  if (hr != S_OK || !color) return hr;
  // The length limits are passed with the maximum before the minimum: 1 to 32 characters, which
  // the default of four fits.
  return StringParameter(pDoc, Own(), u"PageOutputColorMode", u"CMYK", u"32", u"1", u"characters");
}

HRESULT IQvPrintCapabilities::WritePageTrueTypeFontMode(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), u"PageTrueTypeFontMode")) return w.End();
  w.Head(805);
  // The three font options depend on no particular model key, only on the base features being
  // there.
  if (pPrinterData->GetBaseFeatures() && w.Status() == S_OK) {
    w.Option(Psk(), u"DownloadAsOutlineFont", 102, true);
    w.Option(Psk(), u"DownloadAsRasterFont", 101, true);
    w.Option(Psk(), u"DownloadAsNativeTrueTypeFont", 1550, true);
  }
  return w.End();
}

HRESULT IQvPrintCapabilities::WriteJobLeanTone(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), u"JobLeanTone")) return w.End();
  w.Head(21);
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (base && w.Status() == S_OK) {
    // Off is common to both model kinds. Older models then get a plain On, while NewLeanTone
    // replaces On by two graded options in the private namespace, so a reader must not expect On
    // on such models.
    w.Option(Psk(), K(PTK_OFF), 562, true);
    if (!Has(base, "NewLeanTone")) {
      w.Option(Psk(), K(PTK_ON), 561, true);
    } else {
      w.Option(Own(), u"LeanTone75", 1500, true);
      w.Option(Own(), u"LeanTone50", 1501, true);
    }
  }
  return w.End();
}

HRESULT IQvPrintCapabilities::WriteJobGlossMode(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  // The base features are checked before the feature is begun, so a hidden gloss mode leaves no
  // empty element behind.
  if (!base || Has(base, "HideGlossMode")) return S_OK;
  return OnOffFeature(this, pDoc, pPrinterData, u"JobGlossMode", 6417);
}

HRESULT IQvPrintCapabilities::WriteJobBlackText(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  if (!pPrinterData->GetBaseFeatures()) return S_OK;
  return OnOffFeature(this, pDoc, pPrinterData, u"JobBlackText", 6415);
}

HRESULT IQvPrintCapabilities::WriteJobBlackGraphics(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  if (!pPrinterData->GetBaseFeatures()) return S_OK;
  return OnOffFeature(this, pDoc, pPrinterData, u"JobBlackGraphics", 6416);
}

HRESULT IQvPrintCapabilities::WriteJobEdgeSmoothing(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  // Both the base features and the setup block are needed to decide; if one is missing the feature
  // is left out. Language code 11 excludes it whatever the model keys say.
  if (!base || !setup || Has(base, "HideVXRMode") || setup->pdlCode == 11) return S_OK;
  // The second test concerns colour models only: a monochrome model with NewLeanTone, or with
  // ColorUIType 4, still gets the feature.
  if (Has(base, "ColorPrinter") && (Has(base, "NewLeanTone") || Value(base, "ColorUIType") == 4)) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), K(PTK_JOBEDGESMOOTHING))) return w.End();
  w.Head(22, true);
  if (w.Status() == S_OK) w.OnOff();
  return w.End();
}

HRESULT IQvPrintCapabilities::WritePagePatternScaling(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  if (!pPrinterData->GetBaseFeatures()) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), u"PagePatternScaling")) return w.End();
  w.Head(4256, true);
  if (w.Status() == S_OK) {
    // A braced range needs elements of one type. The pair deduction turns the literals into
    // pointers, so names of different lengths still give the same pair type.
    for (const auto& [name, text] : {std::pair{u"Auto", WORD{4260}}, std::pair{u"Coarse", WORD{4257}},
                                     std::pair{u"Medium", WORD{4258}}, std::pair{u"Fine", WORD{4259}}})
      w.Option(Own(), name, text, true);
  }
  return w.End();
}

// Filters a fixed table of correction modes by model, then defines the temperature, chromaticity
// and gamma parameters. These parameters do not depend on which modes passed the filter.
HRESULT IQvPrintCapabilities::WriteJobColorCorrection(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !Has(base, "ColorPrinter")) return S_OK;
  struct Candidate {
    const WCHAR* name;
    WORD first;
    WORD second;
  };
  // The rules in the loop select rows by position: 0 is None, 1 to 7 the reproduction modes, 8
  // ICM, 9 to 18 the simulations, 19 Pantone and 20 the custom table. Inserting or moving a row
  // means renumbering those rules. A non-zero second id is text appended to the first.
  static const Candidate candidates[] = {
      {u"None", 6446, 0},
      {u"PrinterSettings", 1180, 0},
      {u"TextGraphics", 1181, 0},
      {u"TextPhotos", 1182, 0},
      {u"VividColors", 1183, 0},
      {u"Publications", 1184, 0},
      {u"LineArt", 1185, 0},
      {u"Graph", 1166, 0},
      {u"ICM", 6444, 0},
      {u"MonitorSimulationRGBHDTV", 6447, 295},
      {u"MonitorSimulationSMPTE240M", 6447, 296},
      {u"MonitorSimulationSonyTrinitron", 6447, 297},
      {u"MonitorSimulationAppleRGB", 6447, 298},
      {u"MonitorSimulationNTSC", 6447, 299},
      {u"MonitorSimulationCustom", 6447, 398},
      {u"InkSimulationEuroscalePress", 6448, 311},
      {u"InkSimulationSWOPPress", 6448, 312},
      {u"InkSimulationTOYO", 6448, 313},
      {u"InkSimulationDIC", 6448, 314},
      {u"Pantone", 6472, 0},
      {u"CustomTable", 6471, 0},
  };
  const LONG uiType = Value(base, "ColorUIType");
  const BYTE language = OutputLanguage(pPrinterData);
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), K(PTK_JOBCOLORCORRECTION))) return w.End();
  w.Head(6441);
  if (w.Status() == S_OK) {
    for (int i = 0; i < static_cast<int>(std::size(candidates)); ++i) {
      // Rows 1 to 7 need a ColorUIType of at least 4, and the simulations are dropped for types 3
      // to 6. So type 2 gives simulations alone, type 4 the reproduction modes alone, type 3
      // neither and type 7 both. None and ICM pass in each case.
      if (i >= 1 && i <= 7 && (Has(base, "HideColorReproduction") || uiType < 4)) continue;
      if (i == 7 && Has(base, "NewColorReproduct")) continue;
      if (i >= 9 && i <= 18 && uiType >= 3 && uiType <= 6) continue;
      if (i == 19 && language != 3) continue;
      if (i == 20 && Value(base, "ColorTableDL") == 0) continue;
      const Candidate& c = candidates[i];
      // Row 0 alone uses the public schema namespace; the other modes are private names.
      if (!w.Option(i == 0 ? Psk() : Own(), c.name, 0)) continue;
      std::u16string text = ResourceText(pPrinterData, c.first, true);
      // The simulation rows share a first text, 6447 or 6448, and differ in the second, so the
      // label is joined from two resources.
      if (c.second) text += ResourceText(pPrinterData, c.second, false);
      w.OptionText(text);
    }
  }
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  // Equal limits of 4 and 4 fix the length of the value at four characters.
  HRESULT p = StringParameter(pDoc, Own(), u"JobColorTemperature", u"6500", u"4", u"4", u"characters");
  const struct {
    const WCHAR* name;
    const WCHAR* value;
  } chromaticity[] = {
      {u"JobCIEChromaticityRedX", u"640"},   {u"JobCIEChromatocityRedY", u"330"},
      {u"JobCIEChromaticityGreenX", u"300"}, {u"JobCIEChromaticityGreenY", u"600"},
      {u"JobCIEChromaticityBlueX", u"150"},  {u"JobCIEChromaticityBlueY", u"60"},
  };
  // Coordinates are whole thousandths: 640 stands for 0.640, within 0 to 1000 in steps of 1.
  // Checking p at the top of the loop also catches a failure of the temperature parameter.
  for (const auto& c : chromaticity) {
    if (p != S_OK) return p;
    p = NumberParameter(pDoc, Own(), c.name, PTK_INTEGER, c.value, u"1000", u"0", u"1", u"1 over 1000");
  }
  if (p != S_OK) return p;
  // Gamma uses the same scale: the default 2200 is 2.2, adjustable from 1.0 to 3.0 in steps of
  // 0.1.
  return NumberParameter(pDoc, Own(), u"JobGammaAdjustment", PTK_INTEGER, u"2200", u"3000", u"1000", u"100",
                         u"1 over 1000");
}

// The options refer to parameters by name and the second half defines them. Monochrome brightness
// and contrast are defined for any model with base features; the rest needs a colour printer,
// matching the condition on the RGB and HSL options.
HRESULT IQvPrintCapabilities::WriteJobColorAdjustment(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base) return S_OK;
  const bool color = Has(base, "ColorPrinter");
  // The order counts: the first seven entries are hues and get integer parameters, the last three
  // get decimal ones. The names are scored property names; the parameter name is the same with
  // "Job" in front, for example HueRed and JobHueRed.
  static const WCHAR* const kHsl[] = {u"HueMaster", u"HueRed",     u"HueGreen",   u"HueBlue",
                                      u"HueCyan",   u"HueMagenta", u"HueYellow",  u"Saturation",
                                      u"Lightness", u"Contrast"};
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), u"JobColorAdjustment")) return w.End();
  w.Head(6434);
  if (w.Status() == S_OK) {
    w.Option(Psk(), K(PTK_NONE), 294, true);
    if (w.Option(Own(), K(PTK_MONOCHROME), 6427, true)) {
      w.ScoredRef(Own(), u"Brightness", u"JobMonochromeBrightness");
      w.ScoredRef(Own(), u"Contrast", u"JobMonochromeContrast");
    }
    if (color && w.Option(Own(), u"RGB", 0)) {
      w.OptionText(ResourceText(pPrinterData, 545, true));
      // RGB and HSL refer to the same identifier parameter, which is defined once below.
      w.ScoredRef(Own(), u"ColorAdjustmentID", u"JobColorAdjustmentID");
      w.ScoredRef(Own(), u"RedLevel", u"JobRedLevel");
      w.ScoredRef(Own(), u"GreenLevel", u"JobGreenLevel");
      w.ScoredRef(Own(), u"BlueLevel", u"JobBlueLevel");
    }
    if (color && w.Option(Own(), u"HSL", 544, true)) {
      w.ScoredRef(Own(), u"ColorAdjustmentID", u"JobColorAdjustmentID");
      // The joined string is a temporary that lives until the call returns, so its pointer must
      // not be kept by other code added here.
      for (const WCHAR* name : kHsl) w.ScoredRef(Own(), name, (std::u16string(u"Job") + name).c_str());
    }
  }
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  HRESULT p = S_OK;
  for (const WCHAR* name : {u"JobMonochromeBrightness", u"JobMonochromeContrast"}) {
    if (p == S_OK) p = NumberParameter(pDoc, Own(), name, PTK_INTEGER, u"0", u"100", u"-100", u"1", u"value");
  }
  if (!color || p != S_OK) return p;
  p = NumberParameter(pDoc, Own(), u"JobColorAdjustmentID", PTK_INTEGER, u"0", u"3", u"0", u"1", u"ID");
  // The texts are kept in named strings because the lambda passes their pointers on for each of
  // its six calls.
  const std::u16string zero = Decimal(0.0), max = Decimal(10.0), min = Decimal(-10.0);
  // The lambda captures p by reference, so once a definition has failed the later calls do nothing
  // and the first failure is what gets returned.
  auto decimal = [&](const WCHAR* name) {
    if (p == S_OK)
      p = NumberParameter(pDoc, Own(), name, PTK_DECIMAL, zero.c_str(), max.c_str(), min.c_str(), u"0.01", u"value");
  };
  for (const WCHAR* name : {u"JobRedLevel", u"JobGreenLevel", u"JobBlueLevel"}) decimal(name);
  // Seven is the number of hue entries at the front of kHsl; hues run from -180 to 180 in whole
  // steps.
  for (int i = 0; i < 7; ++i) {
    if (p == S_OK)
      p = NumberParameter(pDoc, Own(), (std::u16string(u"Job") + kHsl[i]).c_str(), PTK_INTEGER, u"0", u"180",
                          u"-180", u"1", u"value");
  }
  // Saturation, lightness and contrast are listed by hand and must stay in step with the last
  // three entries of kHsl.
  for (const WCHAR* name : {u"JobSaturation", u"JobLightness", u"JobContrast"}) decimal(name);
  return p;
}

HRESULT IQvPrintCapabilities::WritePageColorTrapping(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !Has(base, "SupportTrapping")) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), u"PageColorTrapping")) return w.End();
  w.Head(6424);
  if (w.Status() == S_OK) {
    // The level reference must directly follow the On option, since it belongs to that option and
    // Off has no level.
    if (w.Option(Psk(), K(PTK_OFF), 562, true) && w.Option(Psk(), K(PTK_ON), 561, true))
      w.ScoredRef(Own(), u"ColorTrappingLevel", u"PageColorTrappingLevel");
  }
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  // The default level comes from the model, while the limits 1 to 4 are fixed here.
  return NumberParameter(pDoc, Own(), u"PageColorTrappingLevel", PTK_INTEGER,
                         Number(Value(base, "DefaultTrappingValue")).c_str(), u"4", u"1", u"1", u"level");
}

// This feature is gated by the setup block, not by the base features. A lockFlags value of 0x20
// offers it; 0x40 alone gives (0x40 >> 5) & 1 = 0 and leaves it out.
HRESULT IQvPrintCapabilities::WriteJobColorPageCount(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  // Bit 5 of the option word at offset 16 offers the feature; bit 6 is the user's choice.
  if (!setup || !((setup->lockFlags >> 5) & 1u)) return S_OK;
  return OnOffFeature(this, pDoc, pPrinterData, K(PTK_JOBCOLORPAGECOUNT), 3451);
}

HRESULT IQvPrintCapabilities::WriteJobOutputOptimization(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), u"JobOutputOptimization")) return w.End();
  w.Head(130);
  // Portability is tried only once the speed option has been written, so a failure on the first
  // option ends the list.
  if (w.Status() == S_OK && w.Option(Psk(), u"OptimizeForSpeed", 131, true))
    w.Option(Psk(), u"OptimizeForPortability", 132, true);
  return w.End();
}

// Builds a fixed tree without looking at the printer: the outer property holds Profile, and
// Profile holds ProfileData and Path, both Undefined.
HRESULT IQvPrintCapabilities::WriteJobOptimalDestinationColorProfile(QvPTXMLHandler* pDoc, CApiPrinterData*) {
  if (!pDoc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> root, profile;
  HRESULT hr = pDoc->SetProperty(nullptr, Psk(), u"JobOptimalDestinationColorProfile", PT_NS_XSD, K(PTK_STRING),
                                 nullptr, root.Put());
  if (hr != S_OK) return hr;
  // The element returned in root is the parent here, and profile is the parent of the two leaves,
  // so each step needs the one before and a failure stops the chain.
  hr = pDoc->SetProperty(root.Get(), Psk(), u"Profile", PT_NS_XSD, K(PTK_STRING), u"RGB", profile.Put());
  if (hr != S_OK) return hr;
  hr = pDoc->SetProperty(profile.Get(), Psk(), u"ProfileData", PT_NS_XSD, K(PTK_STRING), K(PTK_UNDEFINED), nullptr);
  if (hr != S_OK) return hr;
  return pDoc->SetProperty(profile.Get(), Psk(), u"Path", PT_NS_XSD, K(PTK_STRING), K(PTK_UNDEFINED), nullptr);
}
