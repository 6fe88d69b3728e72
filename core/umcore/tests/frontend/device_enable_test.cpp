// DrvEnablePDEV: what it refuses, how it takes the DEVMODE, the setup and the model file in, and
// the GDIINFO and DEVINFO it reports.
#include <gtest/gtest.h>

#include <cstring>

#include "DriverEntry.h"
#include "device/DeviceBytes.h"
#include "device_fixture.h"
#include "platform/ddi_build.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace devicetest {
namespace {

// Half the divisor is added with the sign of the product, then the division truncates. For 7 x 1 /
// 2 this is (7 + 1) / 2 = 4, and for -600 x 14142 / 10000 it is (-8485200 - 5000) / 10000 = -849.
// Rounding to the nearest value needs a positive divisor.
TEST(MulDivRoundTest, RoundsHalfAwayFromZeroAndTruncates) {
  struct Case {
    LONG a, b, c, want;
    const char* why;
  } cases[] = {
      {4800, 2540, 60000, 203, "12192000 + 30000 = 12222000, / 60000 = 203.7 truncated"},
      {600, 14142, 10000, 849, "8485200 + 5000 rounds 848.52 up"},
      {-600, 14142, 10000, -849, "a negative product subtracts the half"},
      {7, 1, 2, 4, "3.5 rounds away from zero"},
      {5, 5, 0, 0, "a zero divisor gives 0"},
      {100, 1, -3, -32, "a negative divisor: its half rounds down to -2, (100 - 2) / -3 truncates"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::device::MulDivRound(c.a, c.b, c.c), c.want) << c.why;
  }
}

TEST_F(DeviceTest, GdiInfoOfThe600DpiPortraitExample) {
  // Install has to come before Enable, which reads the printer's setup and model file and fills
  // gdi_ and devinfo_ for the checks.
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  // Worked by hand from the job: 600 x 600 dpi, scale 100, reference 600, printable 4800 x 6800
  // reference pixels, paper 2100 x 2970 and margins 50 / 60 in 0.1 mm.
  EXPECT_EQ(gdi_.ulVersion, 0x410u);
  EXPECT_EQ(gdi_.ulTechnology, 2u);
  EXPECT_EQ(gdi_.ulHorzRes, 4800u);
  EXPECT_EQ(gdi_.ulVertRes, 6800u);
  EXPECT_EQ(gdi_.ulHorzSize, 203u);  // (4800 x 2540 + 30000) / 60000
  EXPECT_EQ(gdi_.ulVertSize, 288u);  // (6800 x 2540 + 30000) / 60000
  EXPECT_EQ(gdi_.cBitsPixel, 24u);
  EXPECT_EQ(gdi_.cPlanes, 1u);
  EXPECT_EQ(gdi_.ulNumColors, 8u);
  EXPECT_EQ(gdi_.ulLogPixelsX, 600u);
  EXPECT_EQ(gdi_.ulLogPixelsY, 600u);
  EXPECT_EQ(gdi_.flTextCaps, 0x19D7u);
  EXPECT_EQ(gdi_.ulAspectX, 600u);
  EXPECT_EQ(gdi_.ulAspectY, 600u);
  // The diagonal as 600 x 1.4142, worked out in whole numbers: (600 x 14142 + 5000) / 10000 = 849.
  EXPECT_EQ(gdi_.ulAspectXY, 849u);
  EXPECT_EQ(gdi_.xStyleStep, 1);
  EXPECT_EQ(gdi_.yStyleStep, 1);
  // Goes with the horizontal resolution: the landscape test, at 300 dpi across, gets 12.
  EXPECT_EQ(gdi_.denStyleStep, 24);
  // An inch has 254 tenths of a millimetre, and 127 is the half that rounds. Here 30127 / 254 =
  // 118.6, cut to 118.
  EXPECT_EQ(gdi_.ptlPhysOffset.x, 118);  // (50 x 600 + 127) / 254
  EXPECT_EQ(gdi_.ptlPhysOffset.y, 142);  // (60 x 600 + 127) / 254
  EXPECT_EQ(gdi_.szlPhysSize.cx, 4961);  // (2100 x 600 + 127) / 254
  EXPECT_EQ(gdi_.szlPhysSize.cy, 7016);  // (2970 x 600 + 127) / 254
  EXPECT_EQ(gdi_.ulNumPalReg, 8u);
  EXPECT_EQ(gdi_.ciDevice.Red.x, 1000);
  EXPECT_EQ(gdi_.ciDevice.MagentaInYellowDye, 30000);
  EXPECT_EQ(gdi_.ulDevicePelsDPI, 600u);
  EXPECT_EQ(gdi_.ulHTPatternSize, 6u);
  EXPECT_EQ(gdi_.ulHTOutputFormat, 6u);
  EXPECT_EQ(gdi_.flHTFlags, 2u);
  EXPECT_EQ(gdi_.ulPanningHorzRes, 4800u);
  EXPECT_EQ(gdi_.ulPanningVertRes, 6800u);
  EXPECT_EQ(gdi_.flRaster, 0u);
  EXPECT_EQ(gdi_.ulDACRed, 0u);
  EXPECT_EQ(dev->GetPageWidth(), 4800u);
  EXPECT_EQ(dev->GetPageHeight(), 6800u);
}

TEST_F(DeviceTest, GdiInfoInLandscapeSwapsTheDpiPairAndTakesTheLandscapeGeometry) {
  Install(ModelSpec{}, Setup());
  JobSpec job;
  job.orientation = DMORIENT_LANDSCAPE;
  // Unequal resolutions, so that a value taken from the wrong axis shows.
  job.yres = 300;
  auto dm = MakeDevMode(job);
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  // xdpi = dmYResolution 300, ydpi = dmPrintQuality 600; landscape printable 6900 x 4700,
  // margins 70 / 80.
  EXPECT_EQ(gdi_.ulHorzRes, 6900u);  // printable width x dmPrintQuality / reference
  EXPECT_EQ(gdi_.ulVertRes, 2350u);  // printable height x dmYResolution / reference
  EXPECT_EQ(gdi_.ulHorzSize, 584u);  // (6900 x 2540 + 15000) / 30000
  EXPECT_EQ(gdi_.ulVertSize, 99u);   // (2350 x 2540 + 30000) / 60000
  EXPECT_EQ(gdi_.ulLogPixelsX, 300u);
  EXPECT_EQ(gdi_.ulLogPixelsY, 600u);
  // (300 x 14142 + 5000) / 10000 = 424, so the horizontal resolution alone decides it.
  EXPECT_EQ(gdi_.ulAspectXY, 424u);
  EXPECT_EQ(gdi_.denStyleStep, 12);
  EXPECT_EQ(gdi_.ptlPhysOffset.x, 83);   // (70 x 300 + 127) / 254
  EXPECT_EQ(gdi_.ptlPhysOffset.y, 189);  // (80 x 600 + 127) / 254
  // Height first: the width 2100 at 300 dpi becomes cy.
  EXPECT_EQ(gdi_.szlPhysSize.cx, 7016);
  // (2100 x 300 + 127) / 254 = 2480.8, cut to 2480.
  EXPECT_EQ(gdi_.szlPhysSize.cy, 2480);
}

TEST_F(DeviceTest, BitsPerPixelFollowTheColourFormat) {
  struct Case {
    BYTE colorFormat;
    bool rasterOnly;
    bool colorModel;
    ULONG bits;
    ULONG htFormat;
    const char* why;
  } cases[] = {
      {2, false, true, 24, 6, "24-bit colour format"},
      {2, true, false, 24, 6, "24-bit whatever the setup says"},
      {1, true, false, 8, 0, "monochrome raster-only on a monochrome model"},
      {3, true, false, 8, 0, "format 3 is monochrome too"},
      {1, true, true, 1, 0, "a colour model stays at 1 bit"},
      {1, false, false, 1, 0, "not raster-only"},
      {0, true, false, 1, 0, "an unknown format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The framework prepares the fixture once for the whole test, so each case clears it and
    // starts again with an empty installation. The last round's SetUp is undone by the framework's
    // own TearDown. The device is local to the loop body and is gone before the next round gets
    // here.
    TearDown();
    SetUp();
    ModelSpec model;
    model.colorFormat = c.colorFormat;
    // Bit 0 marks a colour model. It matters only for a monochrome format in raster-only mode,
    // where it keeps the surface at 1 bit instead of 8.
    model.colorFlags = c.colorModel ? 1 : 0;
    Install(model, Setup(0, 0, c.rasterOnly));
    auto dm = MakeDevMode(JobSpec{});
    Pdev dev = Enable(dm);
    ASSERT_TRUE(dev);
    EXPECT_EQ(gdi_.cBitsPixel, c.bits);
    EXPECT_EQ(gdi_.ulHTOutputFormat, c.htFormat);
  }
}

TEST_F(DeviceTest, DevInfoFontsPaletteAndCaps) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  // 0x2000 is GCAPS_DONTJOURNAL, written apart because it is the bit that the EMF spooling rule
  // switches.
  EXPECT_EQ(devinfo_.flGraphicsCaps, 0x240005FFu | 0x2000u);  // no EMF support: EMF spooling off
  // 90500 / 1000 = 90.5, cut to 90.
  EXPECT_EQ(devinfo_.lfDefaultFont.lfHeight, 90);             // (600 x 150 + 500) / 1000
  EXPECT_EQ(devinfo_.lfDefaultFont.lfWeight, 400);
  EXPECT_EQ(devinfo_.lfDefaultFont.lfCharSet, 163);  // code page 1252
  EXPECT_EQ(devinfo_.lfDefaultFont.lfPitchAndFamily, 0x31);
  EXPECT_EQ(std::u16string(devinfo_.lfDefaultFont.lfFaceName), u"Courier");
  EXPECT_EQ(devinfo_.lfAnsiVarFont.lfCharSet, 0);
  EXPECT_EQ(devinfo_.lfAnsiVarFont.lfPitchAndFamily, 0x22);
  EXPECT_EQ(std::u16string(devinfo_.lfAnsiVarFont.lfFaceName), u"Helvetica");
  EXPECT_EQ(devinfo_.lfAnsiFixFont.lfCharSet, 0);
  EXPECT_EQ(devinfo_.lfAnsiFixFont.lfPitchAndFamily, 0x31);
  EXPECT_EQ(std::u16string(devinfo_.lfAnsiFixFont.lfFaceName), u"Courier");
  // All bits set leaves the number of fonts open, so GDI asks the driver for it later.
  EXPECT_EQ(devinfo_.cFonts, 0xFFFFFFFFu);
  // BMF_24BPP, in line with the 24-bit surface.
  EXPECT_EQ(devinfo_.iDitherFormat, 5u);
  EXPECT_EQ(devinfo_.cxDither, 0);
  EXPECT_NE(devinfo_.hpalDefault, nullptr);
  EXPECT_EQ(devinfo_.flGraphicsCaps2, 1u);
}

TEST_F(DeviceTest, DefaultFontCharSetFollowsTheAnsiCodePage) {
  struct Case {
    UINT codePage;
    BYTE charSet;
  } cases[] = {{1252, 163}, {932, 128}, {936, 134}, {1250, 238}, {866, 204}, {1361, 130}, {1251, 0}, {1258, 0}};
  Install(ModelSpec{}, Setup());
  for (const Case& c : cases) {
    // One installation serves all rounds, so the code page must be read anew by each Enable. Code
    // pages 1251 and 1258 have no character set of their own here and give 0.
    qv::platform::Config().ansiCodePage = c.codePage;
    auto dm = MakeDevMode(JobSpec{});
    Pdev dev = Enable(dm);
    ASSERT_TRUE(dev);
    EXPECT_EQ(devinfo_.lfDefaultFont.lfCharSet, c.charSet) << "code page " << c.codePage;
  }
}

// Manual duplex keeps EMF spooling on in each row that has it. Otherwise, with kZadar and
// kSupport, spooling is on unless there is a check box that is not ticked. Without kZadar a ticked
// check box is needed, and language 4, or language 3 with value 4 in the setup options, still
// turns it off.
TEST_F(DeviceTest, EmfSpoolingRule) {
  constexpr DWORD kSupport = 1u << 12, kCheckBox = 1u << 24, kZadar = 1u << 31;
  // The tick itself is in the job's main flags, while the three bits above belong to the model.
  constexpr DWORD kM = 1u << 27;
  struct Case {
    DWORD emf;
    DWORD mainFlags;
    bool manualDuplex;
    BYTE language;
    WORD vpdlOptions;
    bool dontJournal;
    const char* why;
  } cases[] = {
      {0, 0, false, 0, 0, true, "no EMF keys: off"},
      {0, 0, true, 0, 0, false, "manual duplex needs EMF"},
      {kZadar | kSupport, 0, false, 0, 0, false, "ZADARidiv with support and no check box"},
      {kZadar | kSupport | kCheckBox, kM, false, 0, 0, false, "ZADARidiv, check box ticked"},
      {kZadar | kSupport | kCheckBox, 0, false, 0, 0, true, "ZADARidiv, check box not ticked"},
      {kZadar | kCheckBox, kM, true, 0, 0, false, "ZADARidiv without support, manual duplex"},
      {kCheckBox, kM, false, 4, 0, true, "check box ticked, language 4"},
      {kCheckBox, kM, false, 3, 4, true, "check box ticked, VPDL with the setup bit"},
      {kCheckBox, kM, false, 3, 0, false, "check box ticked, VPDL without the setup bit"},
      {kCheckBox, kM, false, 0, 0, false, "check box ticked, PCL XL"},
      {kCheckBox, kM, true, 4, 0, false, "check box ticked, manual duplex"},
      {kSupport, 0, false, 0, 0, true, "support alone: off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    ModelSpec model;
    model.emfFlags = c.emf;
    auto setup = Setup(c.language);
    // Patched in the raw bytes before Install stores them. A later change would not reach the
    // device.
    reinterpret_cast<PRINTER_SETUP_BLOCK*>(setup.data())->vpdlOptions = c.vpdlOptions;
    Install(model, setup);
    JobSpec job;
    job.mainFlags = c.mainFlags;
    // Bit 1 of the duplex flags means manual duplex.
    job.duplexFlags = c.manualDuplex ? 0x2 : 0;
    auto dm = MakeDevMode(job);
    Pdev dev = Enable(dm);
    ASSERT_TRUE(dev);
    // The capability bit is negative: set means that EMF spooling is off.
    EXPECT_EQ((devinfo_.flGraphicsCaps & 0x2000u) != 0, c.dontJournal);
  }
}

// Each case breaks one thing in an otherwise complete printer. The first case breaks nothing and
// proves that the base would be accepted, so a refusal below comes from the break alone.
TEST_F(DeviceTest, RefusedDevices) {
  enum Break { kNone, kUnloadSet, kUnloadZero, kNoDevMode, kNoSetup, kNoChain, kNoMain, kNoModelFile, kNoBase,
               kNoResolution, kShortMain };
  struct Case {
    Break what;
    bool enabled;
    const char* why;
  } cases[] = {
      {kNone, true, "a complete printer"},
      {kUnloadZero, true, "UnLoad 0 does not refuse"},
      {kUnloadSet, false, "UnLoad 1 refuses every new device"},
      {kNoDevMode, false, "no DEVMODE"},
      {kNoSetup, false, "no Setup value"},
      {kNoChain, false, "no private section chain"},
      {kNoMain, false, "a chain without the main section"},
      {kShortMain, false, "a main section shorter than its fields"},
      {kNoModelFile, false, "the model file is missing"},
      {kNoBase, false, "no BASE_FEATURES"},
      {kNoResolution, false, "no RESOLUTION record of the section's index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    ModelSpec model;
    model.withBase = c.what != kNoBase;
    model.withResolution = c.what != kNoResolution;
    // An empty vector stands for no Setup value at all. A short value is not refused:
    // ShortSetupValueIsZeroFilled covers that.
    Install(model, c.what == kNoSetup ? std::vector<BYTE>{} : Setup());
    if (c.what == kUnloadSet) SetDword(u"UnLoad", 1);
    if (c.what == kUnloadZero) SetDword(u"UnLoad", 0);
    // Must follow Install, which puts the file there.
    if (c.what == kNoModelFile) std::filesystem::remove(driverDir_ + "/DEVTEST.MDX");
    qv::testing::DevModeBuffer dm = MakeDevMode(JobSpec{});
    // With the whole private area zero there is no section header to start from.
    if (c.what == kNoChain) std::memset(dm.privateArea(), 0, PRIVATE_DATA_SIZE);
    // Gives the first section another id, so the chain can still be walked but holds no main
    // section.
    if (c.what == kNoMain) reinterpret_cast<PRIVATE_SECTION_HEADER*>(dm.privateArea())->wId = 2;
    // The id stays right, but 512 bytes do not cover the main section's fields.
    if (c.what == kShortMain) reinterpret_cast<PRIVATE_SECTION_HEADER*>(dm.privateArea())->dwSize = 512;
    // Cleared right before the call, so that a value found afterwards was set by it.
    SetLastError(0);
    Pdev dev = Enable(c.what == kNoDevMode ? nullptr : dm.get());
    EXPECT_EQ(dev != nullptr, c.enabled);
    EXPECT_EQ(GetLastError(), 0u) << "no failure sets a last error";
  }
}

TEST_F(DeviceTest, ChainFoundAtAnOlderOffsetSetsDmSize) {
  Install(ModelSpec{}, Setup());
  qv::testing::DevModeBuffer dm = MakeDevMode(JobSpec{});
  // The caller's size now disagrees with the place of the chain. The device has to find the chain
  // itself and store 220 in its copy.
  dm->dmSize = 156;  // the chain still starts at 220
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->GetDevMode()->dmSize, 220);
  EXPECT_EQ(dev->GetDevMode()->dmDriverExtra, PRIVATE_DATA_SIZE);
  ASSERT_NE(dev->GetMainPrivateData(), nullptr);
  // Reading the printable width of 4800 shows that the private part was taken from 220 and not
  // from 156.
  EXPECT_EQ(dev->GetMainPrivateData()->paperGeometry[4], 4800);
  // Bytes past what the caller vouched for (156 + 2048) are not read: the copy is zero there.
  const BYTE* copy = reinterpret_cast<const BYTE*>(dev->GetDevMode());
  // The caller vouched for 156 + 2048 = 2204 bytes and the copy spans 220 + 2048 = 2268, so the
  // last 64 bytes are checked.
  for (size_t i = 156 + PRIVATE_DATA_SIZE; i < 220 + PRIVATE_DATA_SIZE; ++i) ASSERT_EQ(copy[i], 0) << i;
}

TEST_F(DeviceTest, DevModeWithoutChainKeepsTheDevicesPrivatePart) {
  Install(ModelSpec{}, Setup());
  qv::testing::DevModeBuffer dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  // Written through the device's own copy. Finding it after SetupDevMode shows that the private
  // part was neither replaced nor cleared.
  dev->GetMainPrivateData()->word852 = 77;  // a mark in the kept private part

  // A public DEVMODE of 156 bytes: its public bytes are taken, the rest of the kept public part
  // and the private part stay, and so do the kept sizes and driver version.
  std::vector<BYTE> given(156, 0);
  auto* pub = reinterpret_cast<DEVMODEW*>(given.data());
  pub->dmSize = 156;
  pub->dmDriverExtra = 0;
  // Unlike the version the device was enabled with, so the check below shows which of the two was
  // kept.
  pub->dmDriverVersion = 0x9999;
  pub->dmOrientation = DMORIENT_LANDSCAPE;
  pub->dmCopies = 4;
  dev->GetDevMode()->dmMediaType = 0x123;  // lies beyond the given 156 bytes
  ASSERT_TRUE(dev->SetupDevMode(pub));
  const DEVMODEW* copy = dev->GetDevMode();
  EXPECT_EQ(copy->dmSize, 220);
  EXPECT_EQ(copy->dmDriverExtra, PRIVATE_DATA_SIZE);
  // Size, driver extra and driver version describe the kept layout. Taking them from the given
  // block would make them disagree with the private part that stays.
  EXPECT_EQ(copy->dmDriverVersion, dm->dmDriverVersion);
  EXPECT_EQ(copy->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(copy->dmCopies, 4);
  EXPECT_EQ(copy->dmMediaType, 0x123u);
  ASSERT_NE(dev->GetMainPrivateData(), nullptr);
  EXPECT_EQ(dev->GetMainPrivateData()->word852, 77);
}

TEST_F(DeviceTest, ShortSetupValueIsZeroFilled) {
  std::vector<BYTE> setup(100);
  // Values 1 to 100, none of them zero, so a lost byte cannot pass for the zero fill.
  for (size_t i = 0; i < setup.size(); ++i) setup[i] = static_cast<BYTE>(i + 1);
  Install(ModelSpec{}, setup);
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  const BYTE* copy = dev->GetSetupBytes();
  EXPECT_EQ(std::memcmp(copy, setup.data(), 100), 0);
  // From byte 100 up to the full setup size the copy must be zero, so that later fields read as
  // off.
  for (DWORD i = 100; i < CPrinter::kSetupSize; ++i) ASSERT_EQ(copy[i], 0) << i;
}

TEST_F(DeviceTest, ModelFileWithLanguageLineIsReadFromOffset48) {
  ModelSpec model;
  // Puts a language line ahead of the records, so reading has to start 48 bytes into the file.
  model.languageLine = true;
  Install(model, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  ASSERT_NE(dev->GetBaseFeatures(), nullptr);
  // If the start were off, the record would be missing or this word would come from another field.
  EXPECT_EQ(qv::device::Rd16(dev->GetBaseFeatures(), CPrinter::kBaseMaxCopyAt), 999);
}

TEST_F(DeviceTest, ModelTextNameOpensTheCompiledFile) {
  // The driver names DEVTEST.MDS; only DEVTEST.MDX exists.
  Install(ModelSpec{}, Setup(), u"DEVTEST.MDS", "DEVTEST.MDX");
  auto dm = MakeDevMode(JobSpec{});
  // The name's extension has to be swapped for the compiled one, as no file with the given name is
  // there.
  EXPECT_TRUE(Enable(dm));
}

TEST_F(DeviceTest, UniversalModelFileOfALocalPrinter) {
  Install(ModelSpec{}, Setup());
  // Takes the driver's own model away, so that only the file named in the registry value is left.
  std::filesystem::remove(driverDir_ + "/DEVTEST.MDX");
  ModelSpec other;
  // Differs from the 999 of the default model, so the number tells which file was read.
  other.maxCopy = 77;
  const std::u16string path = u"C:\\models\\UNIVERSAL.MDX";
  // The registry holds the Windows path, while the test writes the file at the host path it maps
  // to.
  const std::string linux = qv::platform::MapPath(path);
  std::filesystem::create_directories(std::filesystem::path(linux).parent_path());
  WriteFile(linux, BuildModel(other));
  // The value's size is in bytes and includes the terminating zero.
  SetValue(u"UniversalMDXFile", REG_SZ, path.c_str(), static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->GetMaxCopy(), 77);
}

TEST_F(DeviceTest, DeviceFontFileLiesBesideTheModel) {
  ModelSpec model;
  model.fontFiles = {u"QwPCL.fdf"};
  Install(model, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev) << "a missing font file is not a failure";
  // The name is joined to the directory as it stands, so the directory must end in a separator.
  EXPECT_EQ(dev->GetFontFileName(), qv::platform::GetDriverDirectoryW() + u"QwPCL.fdf");
}

TEST_F(DeviceTest, SurfaceIsTheDevicesPageAndGoesWithDisable) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  DRVENABLEDATA ded{};
  // The order matters: the driver fills its function table, the engine device is made from it, the
  // PDEV is attached, and DrvCompletePDEV gives the device its HDEV. Only then can a surface be
  // enabled.
  ASSERT_TRUE(DrvEnableDriver(0, sizeof ded, &ded));
  HDEV hdev = qv::ddi::CreateEngineDevice(ded);
  ASSERT_NE(hdev, nullptr);
  // Deletes the engine device also when an ASSERT leaves the test early. Declared after dev, it
  // runs first, so the engine device goes while the PDEV is still there.
  struct EngineOff {
    HDEV h;
    ~EngineOff() { qv::ddi::DeleteEngineDevice(h); }
  } engineOff{hdev};
  qv::ddi::SetEngineDevicePdev(hdev, dev->AsPdev());
  CNtKernel::DrvCompletePDEV(dev->AsPdev(), hdev);
  EXPECT_EQ(dev->GetHdev(), hdev);
  HSURF hsurf = CNtKernel::DrvEnableSurface(dev->AsPdev());
  ASSERT_NE(hsurf, nullptr);
  SURFOBJ* so = EngLockSurface(hsurf);
  ASSERT_NE(so, nullptr);
  // The surface carries the device's own address, which lets a drawing call get from the surface
  // back to the device.
  EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(dev.get()));
  EXPECT_EQ(so->sizlBitmap.cx, 4800);
  EXPECT_EQ(so->sizlBitmap.cy, 6800);
  EXPECT_EQ(so->iBitmapFormat, BMF_24BPP);
  EXPECT_EQ(so->dhpdev, dev->AsPdev());
  EXPECT_EQ(qv::ddi::SurfaceHooks(hsurf), 0x25FBu);
  // Released before the next enable, which replaces this surface. Neither so nor hsurf may be used
  // after that.
  EngUnlockSurface(so);
  // A second enable replaces the first surface.
  HSURF again = CNtKernel::DrvEnableSurface(dev->AsPdev());
  ASSERT_NE(again, nullptr);
  // The device keeps one surface handle, the newest.
  EXPECT_EQ(dev->GetSurface(), again);
  CNtKernel::DrvDisableSurface(dev->AsPdev());
  EXPECT_EQ(dev->GetSurface(), nullptr);
  // The handle was cleared by the first call, so disabling again finds nothing to delete.
  CNtKernel::DrvDisableSurface(dev->AsPdev());  // nothing left: nothing happens
}

TEST_F(DeviceTest, LogAddressAndDocumentNameAreCut) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  EXPECT_EQ(std::u16string(dev->GetLogAddress()), u"FILE:");
  // 40 characters are given and 31 kept.
  dev->SetLogAddress(std::u16string(40, u'p').c_str());
  EXPECT_EQ(std::u16string(dev->GetLogAddress()), std::u16string(31, u'p'));
  struct Case {
    std::u16string given;
    std::u16string kept;
  } cases[] = {
      {u"Report.doc", u"Report.do"},
      {u"", u""},
      {std::u16string(300, u'n'), std::u16string(258, u'n')},
  };
  // The kept name is one character shorter than the given one and at most 258 long: 10 become 9,
  // and 300 become 258. An empty name stays empty.
  for (const Case& c : cases) {
    dev->SetDocName(c.given.c_str());
    EXPECT_EQ(std::u16string(dev->GetDocName()), c.kept);
  }
  // Null is accepted and clears the name left by the last case.
  dev->SetDocName(nullptr);
  EXPECT_EQ(std::u16string(dev->GetDocName()), u"");
}

TEST_F(DeviceTest, ScratchBufferGrowsWithSlack) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  // A request of 10 bytes already gets at least 4096, so small requests do not make the buffer
  // grow.
  BYTE* small = dev->GetScratchBuffer(10);
  ASSERT_NE(small, nullptr);
  // The same address means that nothing was allocated anew.
  EXPECT_EQ(dev->GetScratchBuffer(4096), small) << "at least 4096 bytes from the start";
  // Beyond what is there, so the buffer grows. Treat small as stale from here on.
  BYTE* big = dev->GetScratchBuffer(10000);
  ASSERT_NE(big, nullptr);
  std::memset(big, 1, 12048);  // 10000 + 2048 bytes are there
  // Exactly the 10000 + 2048 bytes already held, so the buffer stays where it is.
  EXPECT_EQ(dev->GetScratchBuffer(12048), big);
}

// The same rule that CDeviceFonts follows for its file: flag 0x40000 takes device fonts from PCL
// XL but not from PCL5e. Raster-only output and PDF have none even without the flag.
TEST_F(DeviceTest, DeviceFontQueries) {
  struct Case {
    BYTE language;
    bool rasterOnly;
    DWORD mainFlags;
    bool usable;
    const char* why;
  } cases[] = {
      {0, false, 0, true, "PCL XL"},
      {7, false, 0, false, "PDF has no device fonts"},
      {1, true, 0, false, "raster-only"},
      {0, false, 0x40000, false, "restricted: PCL XL none"},
      {2, false, 0x40000, true, "restricted: PCL5e keeps them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    Install(ModelSpec{}, Setup(c.language, 0, c.rasterOnly));
    JobSpec job;
    job.mainFlags = c.mainFlags;
    auto dm = MakeDevMode(job);
    Pdev dev = Enable(dm);
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->CanUseDeviceFonts(), c.usable);
  }
}

TEST_F(DeviceTest, JapaneseModelAndUserLanguage) {
  ModelSpec model;
  // Bit 20 marks a Japanese model. On such a model the answers below depend on the user's
  // language.
  model.regionFlags = 1u << 20;
  Install(model, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->GetUserDefaultLanguage(), 0x409);
  EXPECT_FALSE(dev->AllowsFirstFontFile());
  // A Japanese model under a user language other than Japanese. It turns to 0 below when the
  // language is 0x411.
  EXPECT_EQ(dev->IsNonJapaneseUse(), 1);
  // Changed while the device is enabled. The new answers show that the language is read at each
  // call and not kept from Enable.
  qv::platform::Config().userDefaultLanguage = 0x0411;
  EXPECT_EQ(dev->GetUserDefaultLanguage(), 0x411);
  EXPECT_TRUE(dev->AllowsFirstFontFile());
  EXPECT_EQ(dev->IsNonJapaneseUse(), 0);
}

TEST_F(DeviceTest, FindModelRecordStopsAtADamagedRecord) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev dev = Enable(dm);
  ASSERT_TRUE(dev);
  // The walk goes by type and index together: index 1 of type 7 exists and index 9 does not,
  // although the type does.
  EXPECT_NE(dev->FindModelRecord(7, 1), nullptr);
  EXPECT_EQ(dev->FindModelRecord(7, 9), nullptr);
  // A record whose size claims more than the file holds ends the walk: the record behind it
  // (RESOLUTION index 0, the third record) is not found any more.
  BYTE* base = dev->FindModelRecord(1, 0);
  ASSERT_NE(base, nullptr);
  const DWORD huge = 0x7FFFFFFF;
  // Bytes 4 to 7 of a record hold its size. The pointer leads into the device's own model data, so
  // the damage is seen by the calls that follow.
  std::memcpy(base + 4, &huge, sizeof huge);
  EXPECT_EQ(dev->FindModelRecord(7, 0), nullptr);
  // The damaged record is not found either: its size is checked before its type and index can
  // match.
  EXPECT_EQ(dev->FindModelRecord(1, 0), nullptr);
}

}  // namespace
}  // namespace devicetest
