// Colour and quality commands: the single BRAXOL colour commands, the maker's PJL colour
// variables, the colour mode (CMOD, VCOLORMODE), colour matching (SMNT) and the BRAXOL colour
// group of the job setup.
#include <cstdio>

#include "CPDLInit.h"
#include "PdlJobView.h"

using qv::pdl::MainFloat;
using qv::pdl::PdlJobView;

namespace {

// Bits of the colour-option word.
constexpr WORD kColorGray = 1u << 3;
constexpr WORD kColorGloss = 1u << 5;
constexpr WORD kColorCustomBlackWhite = 1u << 6;
constexpr WORD kColorReproduction = 1u << 7;
// Bit 10 of the setup's option flags: the printer is set up as monochrome.
constexpr DWORD kSetupMonochrome = 1u << 10;

// The fields of the colour settings, read once per command.
struct ColorSettings {
  explicit ColorSettings(const PdlJobView& v) : main(v.main) {}
  const MAIN_PRIVATE_DATA* main;

  int Mode() const { return main != nullptr ? main->colorMode & 7 : 0; }
  WORD Options() const { return main != nullptr ? main->colorModeFlags : 0; }
  DWORD Adjustment() const { return main != nullptr ? main->colorAdjustment : 0; }
  int AdjustKind() const { return static_cast<int>(Adjustment() & 3); }
  int HueMode() const { return static_cast<int>((Adjustment() >> 2) & 7); }
  LONG HueShift() const { return main != nullptr ? static_cast<LONG>(main->colorAdjustParams[0]) : 0; }
  // 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta, as stored.
  float HueValue(int i) const { return main != nullptr ? MainFloat(main->colorAdjustParams[1 + i]) : 0.f; }
  float Lightness() const { return main != nullptr ? MainFloat(main->colorAdjustParams[7]) : 0.f; }
  float Contrast() const { return main != nullptr ? MainFloat(main->colorAdjustParams[8]) : 0.f; }
  float Saturation() const { return main != nullptr ? MainFloat(main->colorAdjustParams[9]) : 0.f; }
  float Level(int i) const { return main != nullptr ? MainFloat(main->colorAdjustParams[10 + i]) : 0.f; }
  bool AdjustmentOn() const { return main != nullptr && main->colorAdjustSelection != 0; }
};

bool SetupMonochrome(const PdlJobView& v) { return (v.SetupOptions() & kSetupMonochrome) != 0; }

// ColorUIType 1 and 3 take neither gloss, nor CRES, nor GRAY.
bool FullColorUi(LONG ui) { return ui != 1 && ui != 3; }

}  // namespace

void CPDLInit::SendBraxolCres(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "CRES;");
}

void CPDLInit::SendBraxolGray(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const ColorSettings c{PdlJobView(job)};
  PutF(job, "GRAY %d;", (c.Options() & kColorGray) ? 1 : 0);
}

void CPDLInit::SendBraxolGloss(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const ColorSettings c{PdlJobView(job)};
  PutF(job, "GLOS %d;", (c.Options() & kColorGloss) ? 1 : 0);
}

void CPDLInit::SendBraxolReproduction(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const ColorSettings c{PdlJobView(job)};
  Put(job, (c.Options() & kColorReproduction) ? "MCLR 2;" : "MCLR 0;");
}

void CPDLInit::SendBraxolContrast(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  PutF(job, "LGHT 1,%f;", static_cast<double>(ColorSettings(PdlJobView(job)).Contrast()));
}

void CPDLInit::SendBraxolLightness(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  PutF(job, "LGHT 0,%f;", static_cast<double>(ColorSettings(PdlJobView(job)).Lightness()));
}

void CPDLInit::SendBraxolSaturation(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  PutF(job, "SATU %f;", static_cast<double>(ColorSettings(PdlJobView(job)).Saturation()));
}

void CPDLInit::SendBraxolHue(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const ColorSettings c{PdlJobView(job)};
  const int mode = c.HueMode();
  if (mode == 0) {
    PutF(job, "HUE 0,%d;", static_cast<int>(c.HueShift()));
  } else if (mode <= 6) {
    for (int i = 0; i < 6; ++i) PutF(job, "HUE %d,%f;", i + 1, static_cast<double>(c.HueValue(i)));
  }
}

void CPDLInit::SendBraxolRgbLevels(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const ColorSettings c{PdlJobView(job)};
  for (int i = 0; i < 3; ++i) PutF(job, "RGBL %d,%f;", i, static_cast<double>(c.Level(i)));
}

void CPDLInit::SendGloss(CApiPrintJob* job) {
  const ColorSettings c{PdlJobView(job)};
  Put(job, "@PJL SET VGLOSS=");
  Put(job, (c.Options() & kColorGloss) ? "HIGH \r\n" : "LOW \r\n");
}

namespace {

void PutPjlFloat(CApiPrintJob* job, const char* head, float value, void (*put)(CApiPrintJob*, std::string_view)) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%f \r\n", static_cast<double>(value));
  put(job, head);
  if (n > 0) put(job, std::string_view(text, static_cast<std::size_t>(n)));
}

}  // namespace

void CPDLInit::SendContrast(CApiPrintJob* job) {
  const float v = ColorSettings(PdlJobView(job)).Contrast();
  if (v != 0.0f) PutPjlFloat(job, "@PJL SET VCONTRAST=", v, &CPDLInit::Put);
}

void CPDLInit::SendLightness(CApiPrintJob* job) {
  const float v = ColorSettings(PdlJobView(job)).Lightness();
  if (v != 0.0f) PutPjlFloat(job, "@PJL SET VLIGHTNESS=", v, &CPDLInit::Put);
}

void CPDLInit::SendSaturation(CApiPrintJob* job) {
  const float v = ColorSettings(PdlJobView(job)).Saturation();
  if (v != 0.0f) PutPjlFloat(job, "@PJL SET VSATURATION=", v, &CPDLInit::Put);
}

void CPDLInit::SendHue(CApiPrintJob* job) {
  const ColorSettings c{PdlJobView(job)};
  const int mode = c.HueMode();
  if (mode == 0) {
    if (c.HueShift() != 0) {
      Put(job, "@PJL SET VHUE=");
      PutF(job, "%d \r\n", static_cast<int>(c.HueShift()));
    }
    return;
  }
  if (mode > 6) return;
  // PJL order red, green, blue, cyan, magenta, yellow; stored order red, yellow, green, cyan,
  // blue, magenta.
  static constexpr struct {
    const char* head;
    int stored;
  } kHues[] = {{"@PJL SET VHUER=", 0}, {"@PJL SET VHUEG=", 2}, {"@PJL SET VHUEB=", 4},
               {"@PJL SET VHUEC=", 3}, {"@PJL SET VHUEM=", 5}, {"@PJL SET VHUEY=", 1}};
  for (const auto& h : kHues) {
    const float v = c.HueValue(h.stored);
    if (v != 0.0f) PutPjlFloat(job, h.head, v, &CPDLInit::Put);
  }
}

void CPDLInit::SendRgbLevels(CApiPrintJob* job) {
  const ColorSettings c{PdlJobView(job)};
  static constexpr const char* kHeads[] = {"@PJL SET VRGBLEVELR=", "@PJL SET VRGBLEVELG=", "@PJL SET VRGBLEVELB="};
  for (int i = 0; i < 3; ++i) PutPjlFloat(job, kHeads[i], c.Level(i), &CPDLInit::Put);
}

void CPDLInit::SendColorModeCommand(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  const ColorSettings c(v);
  const bool customBlackWhite = (c.Options() & kColorCustomBlackWhite) != 0;
  const int mode = c.Mode();
  int n = 1;
  switch (mode) {
    case 0: n = 1; break;
    case 1: n = 2; break;
    case 2: n = 0; break;
    case 3: n = customBlackWhite ? 0 : 1; break;
    default: n = 1; break;
  }
  const bool monochrome = SetupMonochrome(v);
  if (v.Feature("ColorUIType") == 3 && !monochrome) {
    switch (mode) {
      case 0: Put(job, "CMOD 1;QCLR 0;"); break;
      case 1: Put(job, "CMOD 1;QCLR 1;"); break;
      case 2: Put(job, "CMOD 0;QCLR 0;"); break;
      case 3: Put(job, customBlackWhite ? "CMOD 0;QCLR 0;" : "CMOD 1;QCLR 0;"); break;
      default: break;
    }
    return;
  }
  if (monochrome) n = 0;
  PutF(job, "CMOD %d;", n);
}

void CPDLInit::SendColorMode(CApiPrintJob* job) {
  const PdlJobView v(job);
  const ColorSettings c(v);
  const char* value = nullptr;
  if (v.Feature("ColorUIType") >= 4) {
    switch (c.Mode()) {
      case 0:
      case 1: value = "COLOR \r\n"; break;
      case 2: value = "MONO \r\n"; break;
      case 3: value = (c.Options() & kColorCustomBlackWhite) ? "MONO \r\n" : "COLOR \r\n"; break;
      default: break;
    }
  }
  if (SetupMonochrome(v)) value = "MONO \r\n";
  if (value == nullptr) return;
  Put(job, "@PJL SET VCOLORMODE=");
  Put(job, value);
}

void CPDLInit::SendColorMatchingOff(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "SMNT 0;");
}

void CPDLInit::SendColorMatching(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  const int choice = v.main != nullptr ? v.main->word424 & 0xF : 0;
  if (choice == 6) {
    SendCustomColorMatching(job);
    return;
  }
  static constexpr int kMatching[6] = {0, 2, 1, 3, 4, 5};
  PutF(job, "SMNT %d;", choice < 6 ? kMatching[choice] : 0);
}

void CPDLInit::SendCustomColorMatching(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  const WORD custom = v.main->word616;
  const int choice = custom & 0xF;
  if (choice <= 4) {
    PutF(job, "!R!SMNT%d;EXIT;", choice + 1);
    return;
  }
  if (choice != 5) return;
  static constexpr int kWhitePoints[6] = {5000, 5500, 6000, 6500, 7500, 9300};
  const int white = (custom >> 4) & 0xF;
  const int kelvin = white < 6 ? kWhitePoints[white] : 5000;
  // Thousandths written as d.ddd: the stored value's digits, 1000 as 1.000, larger values 0.000.
  int digits[6][4] = {};
  for (int i = 0; i < 6; ++i) {
    const auto value = static_cast<LONG>(v.main->dword620[i]);
    int* d = digits[i];
    if (value == 1000) {
      d[0] = 1;
    } else if (value >= 0 && value < 1000) {
      d[1] = value / 100, d[2] = value / 10 % 10, d[3] = value % 10;
    }
  }
  LONG gamma = static_cast<LONG>(v.main->dword620[6]);
  if (gamma < 10) gamma = 10;
  PutF(job, "!R!SMNT7,%d,%d.%d%d%d,%d.%d%d%d,%d.%d%d%d,%d.%d%d%d,%d.%d%d%d,%d.%d%d%d,%d.%d;EXIT;", kelvin,
       digits[0][0], digits[0][1], digits[0][2], digits[0][3], digits[1][0], digits[1][1], digits[1][2],
       digits[1][3], digits[2][0], digits[2][1], digits[2][2], digits[2][3], digits[3][0], digits[3][1],
       digits[3][2], digits[3][3], digits[4][0], digits[4][1], digits[4][2], digits[4][3], digits[5][0],
       digits[5][1], digits[5][2], digits[5][3], static_cast<int>(gamma / 10), static_cast<int>(gamma % 10));
}

void CPDLInit::SendBraxolColorSetup(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  const ColorSettings c(v);
  const LONG ui = v.Feature("ColorUIType");
  SendColorModeCommand(job);
  if ((c.Options() & kColorCustomBlackWhite) == 0 && v.main != nullptr) {
    if (v.main->colorAdjustOptions & 1u) {
      SendColorMatching(job);
    } else if (v.main->colorCorrection & 4u) {
      // This matching choice has no command of its own.
    } else if (v.main->colorCorrection & 2u) {
      SendColorMatchingOff(job);
    }
    if (c.Options() & kColorReproduction) SendBraxolReproduction(job);
  }
  if (FullColorUi(ui)) {
    SendBraxolGloss(job);
    SendBraxolColorAdjust(job);
  }
}

void CPDLInit::SendBraxolColorAdjust(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  const ColorSettings c(v);
  const LONG ui = v.Feature("ColorUIType");
  if (FullColorUi(ui)) SendBraxolCres(job);
  if ((c.Options() & kColorCustomBlackWhite) == 0 && FullColorUi(ui)) SendBraxolGray(job);
  if (!c.AdjustmentOn() || c.Mode() == 2) return;
  if (c.AdjustKind() == 3) {
    SendBraxolContrast(job);
    SendBraxolLightness(job);
    SendBraxolSaturation(job);
    SendBraxolHue(job);
  } else if (c.AdjustKind() == 1) {
    SendBraxolRgbLevels(job);
  }
}
