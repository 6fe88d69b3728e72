#include <gtest/gtest.h>

#include <cstring>

#include "devmode/DefaultMainSection.h"
#include "main_private_data.h"
#include "private_section.h"

namespace {

using qv::devmode::BuildDefaultDevMode;
using qv::devmode::BuildDefaultMainSection;
using qv::devmode::DefaultModuleSections;
using qv::devmode::MainSectionContext;
using qv::devmode::MainSectionModel;
using qv::devmode::PublicPartInputs;

PRINTER_SETUP_BLOCK ColorSetup() {
  PRINTER_SETUP_BLOCK s{};
  s.pdlCode = PDL_KIND_PCLXL;
  s.measurementUnits = 2;
  return s;
}

MainSectionModel ColorModel() {
  MainSectionModel m;
  m.defResolution = 1;
  m.defaultDpi = 600;
  m.defContinuousToneOn = true;
  m.paperIndex = 3;
  // A4 in tenths of a millimetre, 4.2 mm margins all round.
  m.paperGeometry = std::array<WORD, 10>{2100, 2970, 42, 42, 2016, 2886, 42, 42, 2886, 2016};
  m.defaultResolutionSelector = 2;
  return m;
}

MAIN_PRIVATE_DATA Build(const MainSectionModel& model, const PRINTER_SETUP_BLOCK& setup,
                        const MainSectionContext& ctx = {}) {
  MAIN_PRIVATE_DATA m;
  BuildDefaultMainSection(model, setup, ctx, m);
  return m;
}

TEST(DevModeDefault, DefaultDevModeHasSizeAndSectionsInOrder) {
  PublicPartInputs pub;
  pub.deviceName = u"Demo Colour Printer";
  const std::vector<BYTE> bytes = BuildDefaultDevMode(pub, ColorModel(), ColorSetup(), {},
                                                      DefaultModuleSections());
  ASSERT_EQ(bytes.size(), 2268u);
  const auto* dm = reinterpret_cast<const DEVMODEW*>(bytes.data());
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 2048);
  EXPECT_EQ(dm->dmSpecVersion, 0x401);
  EXPECT_EQ(dm->dmDriverVersion, 0x103);

  struct Expected {
    WORD id;
    DWORD size;
  };
  const Expected order[] = {{PRIVATE_DATA_ID_MAIN, 1008},
                            {PRIVATE_DATA_ID_POSTER, 304},
                            {PRIVATE_DATA_ID_PROLOGEPILOG, 24},
                            {PRIVATE_DATA_ID_WATERMARK, 196},
                            {PRIVATE_DATA_ID_SECURITYWMARK, 196}};
  DWORD offset = 0;
  for (const Expected& e : order) {
    const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(dm, offset);
    ASSERT_NE(h, nullptr) << "section " << e.id;
    EXPECT_EQ(h->wId, e.id);
    EXPECT_EQ(h->wSubId, 0);
    EXPECT_EQ(h->wVersion, 321);
    EXPECT_EQ(h->dwSize, e.size);
    offset += h->dwSize;
  }
  EXPECT_EQ(qv::privdata::SectionAt(dm, offset), nullptr);
  EXPECT_EQ(bytes.back(), 0) << "TrueType-option marker";
  // A new poster section means no poster printing.
  const auto* main = reinterpret_cast<const MAIN_PRIVATE_DATA*>(bytes.data() + 220);
  EXPECT_EQ(main->flags & MAIN_FLAG_POSTER, 0u);
}

TEST(DevModeDefault, PublicPartDefaults) {
  PublicPartInputs pub;
  pub.deviceName = std::u16string(40, u'x');
  pub.xResolution = 600;
  pub.yResolution = 600;
  pub.mediaTypeSupport = true;
  DEVMODEW dm;
  qv::devmode::BuildDefaultPublicPart(pub, ColorSetup(), dm);
  EXPECT_EQ(dm.dmFields, 0x1845F03u | DM_YRESOLUTION | DM_MEDIATYPE | DM_COLLATE);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(dm.dmPrintQuality, 600);
  EXPECT_EQ(dm.dmYResolution, 600);
  EXPECT_EQ(dm.dmTTOption, DMTT_DOWNLOAD);
  EXPECT_EQ(dm.dmMediaType, 284u);
  EXPECT_EQ(dm.dmDefaultSource, DMBIN_AUTO);
  EXPECT_EQ(dm.dmDeviceName[30], u'x');
  EXPECT_EQ(dm.dmDeviceName[31], 0) << "name cut to 31 characters";

  pub.systemDefaultLanguage = 0x407;
  pub.userLanguage = 0x411;
  pub.sysJapanese = true;
  qv::devmode::BuildDefaultPublicPart(pub, ColorSetup(), dm);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmPrintQuality, DMRES_HIGH);
  EXPECT_EQ(dm.dmFields & DM_YRESOLUTION, 0u);
  EXPECT_EQ(dm.dmTTOption, DMTT_BITMAP);
}

TEST(DevModeDefault, MainSectionFixedDefaults) {
  const MAIN_PRIVATE_DATA m = Build(ColorModel(), ColorSetup());
  EXPECT_EQ(m.header.dwSignature, PRIVATE_SECTION_TAG);
  EXPECT_EQ(m.header.dwSize, 1008u);
  EXPECT_EQ(m.flags, MAIN_FLAG_QUALITY | MAIN_FLAG_COLLATE | MAIN_FLAG_JOB_BUFFERED |
                         MAIN_FLAG_PLAIN_OUTPUT_BIN | MAIN_FLAG_TTOPTION);
  EXPECT_EQ(m.printSizeGeometry[0], 2100);
  EXPECT_EQ(0, std::memcmp(m.printSizeGeometry, m.paperGeometry, sizeof m.paperGeometry));
  EXPECT_EQ(m.duplexFlags, 4);
  EXPECT_EQ(m.duplexBinding, 2);
  EXPECT_EQ(m.coverSourceA, 3) << "bit 0 and media type 1";
  EXPECT_EQ(m.insertSourceA, 6);
  EXPECT_EQ(m.jobStorage, 5u);
  EXPECT_STREQ(m.accessCode, "7193");
  EXPECT_EQ(m.paperCustomWidth, 8268u) << "millimetre units";
  EXPECT_EQ(m.paperCustomLength, 11693u);
  EXPECT_EQ(m.paperIndex, 3);
  EXPECT_EQ(m.printSizeIndex, 3);
  EXPECT_EQ(m.scaleInfo, 0x80000000u);
  EXPECT_EQ(m.resolutionIndex, 1);
  EXPECT_EQ(m.colorModeFlags, (1u << 12) | (1u << 4));
  EXPECT_EQ(m.qualityIndex, 1);
  EXPECT_EQ(m.defaultResolutionSelector, 2u);
  EXPECT_EQ(m.dword620[0], 640u);
  EXPECT_EQ(m.dword620[6], 22u);
  EXPECT_EQ(m.universalPaperId, 999);
  EXPECT_EQ(m.statusMonitor, 2);
  EXPECT_EQ(m.word904, 0xA);
  EXPECT_EQ(m.finishingEdge, 0x400);
}

TEST(DevModeDefault, AccessCodeIsASettingWithTheDeliveredDefault) {
  EXPECT_EQ(qv::devmode::DefaultAccessCode(), qv::devmode::kDefaultAccessCode);
  const std::string saved = qv::devmode::DefaultAccessCode();
  qv::devmode::DefaultAccessCode() = "2468";
  const MAIN_PRIVATE_DATA m = Build(ColorModel(), ColorSetup());
  qv::devmode::DefaultAccessCode() = saved;
  EXPECT_STREQ(m.accessCode, "2468");
  EXPECT_EQ(std::string(m.accessCode2, 4), "2468");
  EXPECT_STREQ(Build(ColorModel(), ColorSetup()).accessCode, "7193");
}

TEST(DevModeDefault, ScreensFollowUserLanguage) {
  struct Case {
    WORD lang;
    DWORD dpi;
    WORD frequency;
    bool lpi;
    const char* why;
  };
  const Case cases[] = {
      {0x409, 600, 600, true, "US English: lines per inch"},
      {0x407, 600, 236, false, "600 / 2.54 + 0.5 truncated"},
      {0x409, 1200, 857, true, "1200-dpi default"},
      {0x407, 300, 209, false, "530 / 2.54 + 0.5 truncated"},
  };
  for (const Case& c : cases) {
    MainSectionModel model = ColorModel();
    model.defaultDpi = c.dpi;
    MainSectionContext ctx;
    ctx.userLanguage = c.lang;
    const MAIN_PRIVATE_DATA m = Build(model, ColorSetup(), ctx);
    EXPECT_EQ(m.screens[0], c.frequency) << c.why;
    EXPECT_EQ(m.screens[6], c.frequency) << c.why;
    EXPECT_EQ(m.screens[1], 450) << c.why;
    EXPECT_EQ((m.halftone & 8) != 0, c.lpi) << c.why;
  }
}

TEST(DevModeDefault, ModelAndSetupDependentFields) {
  MainSectionModel model = ColorModel();
  model.unspecifiedMTSupport = true;
  PRINTER_SETUP_BLOCK setup = ColorSetup();
  setup.pdlCode = PDL_KIND_PDF;
  EXPECT_EQ(Build(model, setup).coverSourceA, 0x245) << "value 290 with bit 0";

  setup.pdlCode = 9;
  EXPECT_EQ(Build(model, setup).coverSourceA, 3) << "kind 9 keeps media type 1";

  setup = ColorSetup();
  setup.lockFlags |= SETUP_LOCK_MONOCHROME;
  model = ColorModel();
  model.colorUIType = 5;
  MAIN_PRIVATE_DATA m = Build(model, setup);
  EXPECT_EQ(m.colorMode, 2);
  EXPECT_EQ(m.colorCorrection, 0u);
  EXPECT_EQ(m.colorModeFlags, (1u << 12) | (1u << 4) | (1u << 6));

  model = ColorModel();
  model.qwStapleType = 3;
  model.hardDiskStandard = true;
  EXPECT_EQ(Build(model, ColorSetup()).jobStorage, 8u);
  model = ColorModel();
  model.newXJRT = true;
  EXPECT_EQ(Build(model, ColorSetup()).jobStorage, 1u);

  model = ColorModel();
  model.customUI = 15;
  m = Build(model, ColorSetup());
  EXPECT_EQ(m.jobNameAppFlags, 0);
  EXPECT_EQ(m.jobNameOverwrite, 1);

  MainSectionContext ctx;
  ctx.driverVersion3 = true;
  ctx.statusMonitor = 7;
  ctx.posterTileLayout = 0x20002;
  m = Build(ColorModel(), ColorSetup(), ctx);
  EXPECT_EQ(m.flags & MAIN_FLAG_TTOPTION, 0u) << "cVersion 3";
  EXPECT_NE(m.flags & MAIN_FLAG_POSTER, 0u);
  EXPECT_EQ(m.statusMonitor, 3);

  ctx = {};
  ctx.posterTileLayout = 0x10001;
  ctx.ttVendorGroupTest = true;
  ctx.ttMarker = 1;
  ctx.dmTTOption = DMTT_SUBDEV;
  setup = ColorSetup();
  setup.pdlCode = PDL_KIND_VPDL;
  m = Build(ColorModel(), setup, ctx);
  EXPECT_EQ(m.flags & MAIN_FLAG_TTOPTION, 0u) << "TrueType-option rule clears bit 18";
  EXPECT_EQ(m.flags & MAIN_FLAG_POSTER, 0u);
  setup.pdlFlags |= SETUP_PDL_GDI_MODE;
  EXPECT_NE(Build(ColorModel(), setup, ctx).flags & MAIN_FLAG_TTOPTION, 0u);
}

}  // namespace
