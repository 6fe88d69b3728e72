/*
 * Builds the byte image of a new DEVMODE: a public part followed by private sections packed back
 * to back. GatherMainSectionInputs is the step that queries the printer-data object; it turns
 * driver, model and stored facts into plain records, and the builders work from such records and
 * the setup block. BuildDefaultDevMode joins the parts, and its order matters: the public part
 * comes first because the main section's TrueType rule reads the option chosen there. Apart from
 * the access code, one shared string read by each main section, no state is kept between calls.
 */
#include "devmode/DefaultMainSection.h"

#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "devmode/PrinterDataHelpers.h"
#include "private_section.h"

namespace qv::devmode {
namespace {

bool IsMonochromeLockdown(const PRINTER_SETUP_BLOCK& setup) {
  return (setup.lockFlags & SETUP_LOCK_MONOCHROME) != 0;
}

// The language identifiers of US English, Canadian English and Canadian French, whose regions use
// Letter paper; other languages get A4.
bool IsLetterLanguage(WORD lang) { return lang == 0x409 || lang == 0x1009 || lang == 0xC0C; }

DWORD DefaultJobStorageMode(const MainSectionModel& model) {
  if ((model.qwStapleType == 3 || model.qwStapleType == 5) && model.hardDiskStandard) {
    return 8;
  }
  return model.newXJRT ? 1 : 5;
}

// The tests run in order of precedence: driver version 3 clears the bit whatever the model says,
// and a model without base features or with customUI 16 sets it before the vendor rule is tried.
// That rule clears the bit only when all four of its conditions hold, the marker being 1 among
// them. BuildDefaultDevMode passes marker 0, so there only the driver version can clear it.
bool TrueTypeBit18(const MainSectionModel& model, const PRINTER_SETUP_BLOCK& setup,
                   const MainSectionContext& ctx) {
  if (ctx.driverVersion3) {
    return false;
  }
  if (!model.hasBaseFeatures || model.customUI == 16) {
    return true;
  }
  const bool vpdlWithoutGdi =
      setup.pdlCode == PDL_KIND_VPDL && (setup.pdlFlags & SETUP_PDL_GDI_MODE) == 0;
  const bool cleared = ctx.ttVendorGroupTest && vpdlWithoutGdi && ctx.ttMarker == 1 &&
                       ctx.dmTTOption == DMTT_SUBDEV;
  return !cleared;
}

// Continuous tone contributes bit 12 in both modes, but bit 4 only without lockdown. Under
// lockdown bit 6 is set for each UI type and type 5 adds bit 4, so type 5 with continuous tone
// gives 0x1000 + 0x40 + 0x10 = 0x1050. The caller passes true for a monochrome model too, not just
// for a locked printer.
WORD ColorModeFlags(const MainSectionModel& model, bool lockdown) {
  WORD flags = model.defContinuousToneOn ? WORD(1u << 12) : WORD(0);
  if (!lockdown) {
    if (model.defContinuousToneOn) {
      flags |= 1u << 4;
    }
    return flags;
  }
  switch (model.colorUIType) {
    case 2:
    case 4:
    case 6:
      flags |= 1u << 6;
      break;
    case 5:
      flags |= (1u << 4) | (1u << 6);
      break;
    default:
      flags |= 1u << 6;
      break;
  }
  return flags;
}

// Fills a fixed-size field and zeroes its unused tail, so no old bytes reach the stored section.
// Text of N or more characters is cut at N and then has no terminator; the field's size is its
// only bound.
template <std::size_t N>
void CopyText(CHAR (&dst)[N], const char* text) {
  std::memset(dst, 0, N);
  std::memcpy(dst, text, std::min(std::strlen(text), N));
}

}  // namespace

// Callers get the string itself, not a copy: assigning to it changes the code in each main section
// built afterwards, for the life of the process.
std::string& DefaultAccessCode() {
  static std::string code = kDefaultAccessCode;
  return code;
}

WORD DefaultSourceMediaType(const MainSectionModel& model, const PRINTER_SETUP_BLOCK& setup) {
  if (!model.unspecifiedMTSupport) {
    return 1;
  }
  switch (setup.pdlCode) {
    case 0: case 1: case 2: case 3: case 4: case 7: case 11:
      return 290;
    default:
      return 1;
  }
}

void BuildDefaultMainSection(const MainSectionModel& model, const PRINTER_SETUP_BLOCK& setup,
                             const MainSectionContext& ctx, MAIN_PRIVATE_DATA& m) {
  std::memset(&m, 0, sizeof m);
  m.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  const bool lockdown = IsMonochromeLockdown(setup);

  DWORD flags = MAIN_FLAG_QUALITY | MAIN_FLAG_COLLATE | MAIN_FLAG_JOB_BUFFERED |
                MAIN_FLAG_PLAIN_OUTPUT_BIN;
  if (TrueTypeBit18(model, setup, ctx)) {
    flags |= MAIN_FLAG_TTOPTION;
  }
  // Bit 14 of the installed options is carried over as bit 25 of the main flags.
  if ((setup.installedOptions & (1u << 14)) != 0) {
    flags |= 1u << 25;
  }
  // An absent layout counts as one by one, so the poster flag is raised only for a layout that is
  // present and differs from 0x10001.
  if (ctx.posterTileLayout && *ctx.posterTileLayout != 0x10001) {
    flags |= MAIN_FLAG_POSTER;
  }
  m.flags = flags;

  if (model.paperGeometry) {
    std::copy(model.paperGeometry->begin(), model.paperGeometry->end(), m.printSizeGeometry);
    std::copy(model.paperGeometry->begin(), model.paperGeometry->end(), m.paperGeometry);
  }
  m.duplexFlags = 1u << 2;
  m.duplexBinding = 2;
  m.deviceCoverFlags = 1u << 1;
  m.deviceCoverSource = 4;
  m.word104 = 1;
  m.word112 = 1;

  const WORD mt = DefaultSourceMediaType(model, setup);
  // The media type sits above the low selector bits: one bit here and in the interleave word, two
  // in the insert word. Type 290 gives 1 + 580 = 581 here and 2 + 1160 = 1162 for the insert
  // source; type 1 gives 3 and 6.
  m.coverSourceA = WORD(1u | (DWORD(mt) << 1));
  m.insertSourceA = WORD(2u | (DWORD(mt) << 2));
  m.interleaveSourceA = WORD(1u | (DWORD(mt) << 1));

  const DWORD storageMode = DefaultJobStorageMode(model);
  m.jobStorage = storageMode;
  if (storageMode != 2 && storageMode != 3) {
    CopyText(m.accessCode, DefaultAccessCode().c_str());
  }
  m.jobOptions = 5;
  CopyText(m.accessCode2, DefaultAccessCode().c_str());

  const DWORD units = setup.measurementUnits & 0xFu;
  const DWORD width = units == 2 ? 8268 : 8500;
  const DWORD length = units == 2 ? 11693 : 11000;
  m.paperCustomWidth = width;
  m.paperCustomLength = length;
  m.paperFlags = units;
  m.customWidth = width;
  m.customLength = length;
  m.customUnit = units;

  m.paperIndex = model.paperIndex;
  m.printSizeIndex = model.paperIndex;
  m.scaleInfo = 1u << 31;
  m.scalePercent = 100;
  m.layoutScaling = 100;
  m.resolutionIndex = model.defResolution;

  // A monochrome model prints black and white as the lockdown does: its defaults say so, as the
  // ticket and the sheet's rules would make them.
  const bool monochrome = lockdown || !model.colorPrinter;
  if (monochrome) m.colorMode = 2;
  // This tests the lock alone, not the wider monochrome condition: a monochrome model without the
  // lock still gets these three values, along with colorMode 2.
  if (!lockdown) {
    m.colorCorrection = 1;
    m.word416 = 1;
    m.word424 = 1;
  }
  m.colorModeFlags = ColorModeFlags(model, monochrome);
  m.staple = 2;
  m.punch = 2;
  m.copies = 1;
  m.dword440 = 1;
  m.dword480 = 4u << 3;
  m.pagesPerSheet = 1;
  m.nupMargin = 30;
  m.layoutOrder = 12;

  // The flag must be set before the index, which reads it. 1200 dpi gives index 0 and 300 dpi
  // gives 3 whatever the flag is; for another resolution, such as 600, the index is 2 on a
  // res600Model and 1 otherwise.
  m.qualityFlags = model.res600Model ? 0 : 1;
  if (model.defaultDpi == 1200) {
    m.qualityIndex = 0;
  } else if (model.defaultDpi == 300) {
    m.qualityIndex = 3;
  } else {
    m.qualityIndex = (m.qualityFlags & 1) ? 1 : 2;
  }
  m.xResolution = model.defaultDpi;
  m.yResolution = model.defaultDpi;
  // All bits set stands for a model with no default-resolution record for the output language,
  // which keeps it apart from a real selector of 0.
  m.defaultResolutionSelector = model.defaultResolutionSelector.value_or(0xFFFFFFFFu);
  m.dword544 = 0xFFFFFFFFu;
  m.byte548 = model.defaultResolutionField44 ? 1 : 0;
  m.byte549 = 1;
  m.colorAdjustment = 1;
  m.dword556 = 2;
  m.word616 = 3u << 4;
  static constexpr DWORD kWord620[7] = {640, 330, 300, 600, 150, 60, 22};
  std::copy(std::begin(kWord620), std::end(kWord620), m.dword620);

  WORD image = 0;
  if (model.defaultPTB) image |= 1u << 0;
  if (model.defaultPGB) image |= 1u << 10;
  if (model.legacyModel) image |= 1u << 6;
  m.imageOptions = image;

  // Only US English works per inch, with halftone bits 0, 2 and 3 (13); other user languages get
  // bits 0 and 2 (5) and the converted frequency. The bit and the conversion must agree, as the
  // bit tells which unit the stored number is in.
  const bool linesPerInch = ctx.userLanguage == 0x409;
  m.halftone = (1u << 0) | (1u << 2) | (linesPerInch ? (1u << 3) : 0u);
  DWORD frequency = model.defaultDpi == 1200 ? 857 : model.defaultDpi == 300 ? 530 : 600;
  // At 600 dpi, 600 / 2.54 + 0.5 = 236.7 is stored as 236; the 1200 dpi value 857 becomes 337 and
  // the 300 dpi value 530 becomes 209.
  if (!linesPerInch) {
    // Per centimetre: value / 2.54 + 0.5, truncated.
    frequency = DWORD(double(frequency) / 2.54 + 0.5);
  }
  // The eight words are four pairs, each the same frequency followed by 450.
  for (int i = 0; i < 4; ++i) {
    m.screens[2 * i] = WORD(frequency);
    m.screens[2 * i + 1] = 450;
  }

  m.pdlCode = setup.pdlCode;
  m.word848 = setup.pdlCode != PDL_KIND_XPS ? 1 : 0;
  m.jobNameAppFlags = model.customUI != 15 ? 1 : 0;
  m.finishingEdge = 1u << 10;
  m.word904 = 2u | (2u << 2);
  m.jobNameOverwrite = model.customUI == 15 ? 1 : 0;
  m.trapping = model.supportTrapping ? model.defaultTrappingValue : 0;
  m.universalPaperId = 999;
  // Only the low two bits of the stored value are kept, so 6 becomes 2; without a readable value
  // the setting is 2.
  m.statusMonitor = ctx.statusMonitor ? WORD(*ctx.statusMonitor & 3u) : WORD(2);
}

std::vector<BYTE> BuildDefaultPosterSection() {
  std::vector<BYTE> s(PRIVATE_DATA_SIZE_POSTER, 0);
  const PRIVATE_SECTION_HEADER h =
      qv::privdata::MakeHeader(PRIVATE_DATA_ID_POSTER, 0, PRIVATE_DATA_SIZE_POSTER);
  std::memcpy(s.data(), &h, sizeof h);
  const DWORD oneByOne = 0x10001;
  // Offset 28 is where the tile layout lives, the same value BuildDefaultDevMode hands to the main
  // section. The two must agree, or the main section's poster flag would contradict this section.
  std::memcpy(s.data() + 28, &oneByOne, sizeof oneByOne);
  const DWORD tiles = 1;
  std::memcpy(s.data() + 300, &tiles, sizeof tiles);
  return s;
}

void BuildDefaultPublicPart(const PublicPartInputs& in, const PRINTER_SETUP_BLOCK& setup,
                            DEVMODEW& dm) {
  std::memset(&dm, 0, sizeof dm);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = DM_DRIVER_VERSION;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = PRIVATE_DATA_SIZE;
  // At most 31 characters are copied, so the zero left by the memset ends the name: a 40-character
  // printer name keeps its first 31.
  const std::size_t n = std::min<std::size_t>(in.deviceName.size(), CCHDEVICENAME - 1);
  std::copy_n(in.deviceName.data(), n, dm.dmDeviceName);

  DWORD fields = 0x1845F03;
  // DMRES_HIGH is a symbolic, negative quality and goes without a vertical resolution. Otherwise
  // dmPrintQuality holds the horizontal dpi, and DM_YRESOLUTION has to be set for dmYResolution to
  // count.
  if (in.sysJapanese) {
    dm.dmPrintQuality = DMRES_HIGH;
  } else {
    fields |= DM_YRESOLUTION;
    dm.dmPrintQuality = in.xResolution;
    dm.dmYResolution = in.yResolution;
  }
  if (in.mediaTypeSupport) fields |= DM_MEDIATYPE;
  fields |= DM_COLLATE;
  if (setup.pdlCode == PDL_KIND_XPS) fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  dm.dmFields = fields;

  dm.dmCollate = DMCOLLATE_TRUE;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  // The paper size follows the system's default language, whereas the explicit OEM dimensions
  // further down follow the user's language.
  dm.dmPaperSize = IsLetterLanguage(in.systemDefaultLanguage) ? DMPAPER_LETTER : DMPAPER_A4;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmDefaultSource = DMBIN_AUTO;
  dm.dmColor = IsMonochromeLockdown(setup) || !in.colorPrinter ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  dm.dmDuplex = 1;

  // Only the low byte is compared, so 0x0411 and 0x0412 match through 0x11 and 0x12 whatever their
  // high byte is.
  const BYTE userLow = BYTE(in.userLanguage & 0xFF);
  if (in.customUI == 16) {
    dm.dmTTOption = DMTT_BITMAP;
  } else if (userLow == 0x11 || userLow == 0x12 || userLow == 0xC0 || userLow == 0xC1) {
    dm.dmTTOption = DMTT_BITMAP;
  } else {
    dm.dmTTOption = DMTT_DOWNLOAD;
  }
  // Step 1 of the TrueType-option rule, without touching the marker.
  if (in.customUI != 16 && in.ttVendorGroupTest && setup.pdlCode == PDL_KIND_VPDL &&
      (setup.pdlFlags & SETUP_PDL_GDI_MODE) == 0) {
    // This runs last on purpose: it replaces the bitmap or download choice made just above.
    dm.dmTTOption = DMTT_SUBDEV;
  }

  dm.dmICMMethod = 1;
  dm.dmICMIntent = 3;
  if (in.unspecifiedMTSupport) {
    switch (setup.pdlCode) {
      case 0: case 1: case 2: case 3: case 4: case 7: case 11:
        dm.dmMediaType = 290;
        break;
      default:
        dm.dmMediaType = 284;
        break;
    }
  } else {
    dm.dmMediaType = 284;
  }
  dm.dmBitsPerPel = in.resolutionByte28 == 2 ? 4 : 1;
  if (in.oemPaper) {
    const bool letter = IsLetterLanguage(in.userLanguage);
    // The public paper dimensions are in tenths of a millimetre: 279.4 by 215.9 mm for Letter, 297
    // by 210 mm for A4.
    dm.dmPaperLength = letter ? 2794 : 2970;
    dm.dmPaperWidth = letter ? 2159 : 2100;
  }
}

// Each body is 16 bytes short of its section's full size because BuildDefaultDevMode puts the
// header in front; the all-zero body is the default setting.
std::vector<ModuleSection> DefaultModuleSections() {
  std::vector<ModuleSection> out;
  out.push_back({PRIVATE_DATA_ID_PROLOGEPILOG, 0,
                 std::vector<BYTE>(PRIVATE_DATA_SIZE_PROLOGEPILOG - 16, 0)});
  out.push_back({PRIVATE_DATA_ID_WATERMARK, 0,
                 std::vector<BYTE>(PRIVATE_DATA_SIZE_WATERMARK - 16, 0)});
  out.push_back({PRIVATE_DATA_ID_SECURITYWMARK, 0,
                 std::vector<BYTE>(PRIVATE_DATA_SIZE_SECURITYWMARK - 16, 0)});
  return out;
}

std::vector<BYTE> BuildDefaultDevMode(const PublicPartInputs& pub, const MainSectionModel& model,
                                      const PRINTER_SETUP_BLOCK& setup,
                                      MainSectionContext context,
                                      const std::vector<ModuleSection>& modules) {
  std::vector<BYTE> out(DEVMODE_DEFAULT_SIZE, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  BuildDefaultPublicPart(pub, setup, *dm);
  BYTE* area = out.data() + sizeof(DEVMODEW);
  // The area's last byte is the TrueType-option marker and belongs to no section.
  const std::size_t room = PRIVATE_DATA_SIZE - 1;
  std::size_t used = 0;
  // A section that does not fit is skipped without a word to the caller, and a smaller one after
  // it may still be added. Since used never exceeds room, the subtraction cannot wrap round.
  auto append = [&](const BYTE* bytes, std::size_t size) {
    if (size < sizeof(PRIVATE_SECTION_HEADER) || size > room - used) {
      return;
    }
    std::memcpy(area + used, bytes, size);
    used += size;
  };

  const std::vector<BYTE> poster = BuildDefaultPosterSection();
  // The context is a private copy, so these three values replace the caller's without touching its
  // record. They describe the DEVMODE being built here: its one-by-one poster, its zero marker and
  // the TrueType option just chosen.
  context.posterTileLayout = 0x10001;
  context.ttMarker = 0;
  context.dmTTOption = dm->dmTTOption;
  MAIN_PRIVATE_DATA main;
  BuildDefaultMainSection(model, setup, context, main);
  append(reinterpret_cast<const BYTE*>(&main), sizeof main);
  append(poster.data(), poster.size());
  for (const ModuleSection& s : modules) {
    std::vector<BYTE> bytes(sizeof(PRIVATE_SECTION_HEADER) + s.body.size());
    // The header's size covers header and body together, which is the distance to the next
    // section.
    const PRIVATE_SECTION_HEADER h =
        qv::privdata::MakeHeader(s.id, s.subId, static_cast<DWORD>(bytes.size()));
    std::memcpy(bytes.data(), &h, sizeof h);
    std::copy(s.body.begin(), s.body.end(), bytes.begin() + sizeof h);
    append(bytes.data(), bytes.size());
  }
  return out;
}

// On false the model record is untouched, but the user language, driver version and status monitor
// may already be filled in. On true, facts that were not found keep the values the caller's
// records came with, so start from fresh records.
bool GatherMainSectionInputs(CApiPrinterData& pd, const PRINTER_SETUP_BLOCK& setup, SHORT paperSize,
                             MainSectionModel& model, MainSectionContext& ctx) {
  // The printer's facts first: a caller without a usable model still has them.
  ctx.userLanguage = pd.GetUserLanguage();
  DWORD needed = 0;
  // The first call, with no buffer, only asks for the size; the second fetches the data.
  pd.GetPrinterDriverInfo(3, nullptr, 0, &needed);
  if (needed != 0) {
    std::vector<BYTE> info(needed);
    if (pd.GetPrinterDriverInfo(3, info.data(), needed, &needed) && needed >= sizeof(DWORD)) {
      DWORD version = 0;
      // The version is the first DWORD of DRIVER_INFO_3, so the rest of the structure is not
      // needed.
      std::memcpy(&version, info.data(), sizeof version);
      ctx.driverVersion3 = version == 3;
    }
  }
  DWORD monitor = 0;
  DWORD cb = sizeof monitor;
  if (pd.GetPrinterRegData("StatusMonitor", &monitor, &cb) && cb == sizeof monitor) ctx.statusMonitor = monitor;
  BYTE* base = pd.GetBaseFeatures();
  if (base == nullptr) return false;
  const auto* b = reinterpret_cast<const MD_BASE*>(base);
  const auto* res = reinterpret_cast<const MD_RESOLUTION*>(pd.GetModelRecord(MDT_RESOLUTION, WORD(b->DefResolution)));
  if (res == nullptr) return false;
  model.colorPrinter = HasBaseFeature(base, "ColorPrinter");
  model.defResolution = WORD(b->DefResolution);
  model.defaultDpi = res->Resolution[0];
  model.res600Model = HasBaseFeature(base, "Res600Model");
  model.legacyModel = HasBaseFeature(base, "LegacyModel");
  model.defaultPTB = HasBaseFeature(base, "DefaultPTB");
  model.defaultPGB = HasBaseFeature(base, "DefaultPGB");
  model.unspecifiedMTSupport = HasBaseFeature(base, "UnspecifiedMTSupport");
  model.defContinuousToneOn = HasBaseFeature(base, "DefContinuousToneOn");
  model.colorUIType = DWORD(BaseFeature(base, "ColorUIType"));
  model.qwStapleType = b->QWStapleType;
  model.hardDiskStandard = HasBaseFeature(base, "HardDiskStandard");
  model.newXJRT = HasBaseFeature(base, "NewXJRT");
  model.customUI = DWORD(BaseFeature(base, "CustomUI"));
  model.supportTrapping = HasBaseFeature(base, "SupportTrapping");
  model.defaultTrappingValue = b->DefaultTrappingValue;
  // The first record with a matching id wins, and a null record ends the list. Without a match the
  // index stays as it was and no geometry is set, which leaves the section's geometry fields zero.
  for (WORD i = 0; i < detail::kMaxRecords; ++i) {
    const auto* ms = reinterpret_cast<const MD_MEDIA_SIZE*>(pd.GetModelRecord(MDT_MEDIA_SIZE, i));
    if (ms == nullptr) break;
    if (ms->ValueID == WORD(paperSize)) {
      model.paperIndex = i;
      std::array<WORD, 10> g{};
      std::memcpy(g.data(), reinterpret_cast<const BYTE*>(ms) + 24, sizeof g);
      model.paperGeometry = g;
      break;
    }
  }
  for (WORD i = 0; i < detail::kMaxRecords; ++i) {
    const auto* dr = reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(pd.GetModelRecord(MDT_DEFAULT_RESOLUTION, i));
    if (dr == nullptr) break;
    // Only the first record for the setup's output language counts; its selector and its custom
    // flag are taken together.
    if (dr->PDLID == setup.pdlCode) {
      model.defaultResolutionSelector = dr->DefPrintQua;
      model.defaultResolutionField44 = dr->DefResCustom == 1;
      break;
    }
  }
  ctx.ttVendorGroupTest = TrueTypeVendorGroupTest(base);
  return true;
}

}  // namespace qv::devmode
