// Test fixture for the device object: a private QV_ROOT and driver directory per test, a printer
// whose model file is written by the test from the record layouts (not by the model compiler),
// its "Setup" value, and DEVMODEs with a main private section.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CNtKernel.h"
#include "device/CPrinter.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/config.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "private_section.h"
#include "testing/devmode_builder.h"
#include "root_fixture.h"

namespace devicetest {

inline constexpr char16_t kPrinter[] = u"QV Device Test";
inline constexpr char16_t kDriver[] = u"QV Device Test Driver";

template <typename T>
void Put(std::vector<BYTE>& b, size_t off, T v) {
  if (b.size() < off + sizeof v) b.resize(off + sizeof v, 0);
  std::memcpy(b.data() + off, &v, sizeof v);
}

// One model record: type, index and body bytes after the 12-byte header.
struct ModelRecord {
  SHORT type;
  SHORT index;
  std::vector<BYTE> bytes;  // the whole record, header included (header filled by Build)
};

// The model facts the device reads.
struct ModelSpec {
  WORD refX = 600, refY = 600;
  WORD maxCopy = 999;
  DWORD colorFlags = 1;     // at 190: bit 0 ColorPrinter
  DWORD regionFlags = 0;    // at 194: bit 20 JWJapanese
  DWORD emfFlags = 0;       // at 206
  WORD resolutionIndex = 0; // index of the RESOLUTION record
  BYTE colorFormat = 2;     // RESOLUTION "ColorFormat"
  bool withBase = true;
  bool withResolution = true;
  std::vector<std::u16string> fontFiles;  // DEVICE_FONTS names; none: no record
  bool languageLine = false;              // start the file with a 32-byte "*Lang" line
};

inline std::vector<BYTE> BaseFeatures(const ModelSpec& m) {
  std::vector<BYTE> b(MODEL_BASE_FEATURES_FIXED_SIZE, 0);
  Put<WORD>(b, 48, m.refX);
  Put<WORD>(b, 50, m.refY);
  for (int i = 0; i < 30; ++i) Put<LONG>(b, 54 + 4 * i, 1000 * (i + 1));  // recognisable COLORINFO
  Put<WORD>(b, 176, m.maxCopy);
  Put<DWORD>(b, 190, m.colorFlags);
  Put<DWORD>(b, 194, m.regionFlags);
  Put<DWORD>(b, 206, m.emfFlags);
  return b;
}

// DEVICE_FONTS: u16 count at 12, 6-byte entries {id, offset} from 14, then the names.
inline std::vector<BYTE> DeviceFonts(const std::vector<std::u16string>& names) {
  std::vector<BYTE> b(14 + 6 * names.size(), 0);
  Put<WORD>(b, 12, static_cast<WORD>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    Put<WORD>(b, 14 + 6 * i, static_cast<WORD>(i));
    Put<DWORD>(b, 16 + 6 * i, static_cast<DWORD>(b.size()));
    for (char16_t c : names[i]) Put<WORD>(b, b.size(), c);
    Put<WORD>(b, b.size(), 0);
  }
  return b;
}

inline std::vector<BYTE> BuildModel(const ModelSpec& m) {
  std::vector<ModelRecord> recs;
  if (m.withBase) recs.push_back({1, 0, BaseFeatures(m)});
  // A RESOLUTION record of another index first, so the index is what decides.
  std::vector<BYTE> other(30, 0);
  other[28] = 1;
  recs.push_back({7, static_cast<SHORT>(m.resolutionIndex + 1), other});
  if (m.withResolution) {
    std::vector<BYTE> r(30, 0);
    r[28] = m.colorFormat;
    recs.push_back({7, static_cast<SHORT>(m.resolutionIndex), r});
  }
  if (!m.fontFiles.empty()) recs.push_back({11, 0, DeviceFonts(m.fontFiles)});

  std::vector<BYTE> file;
  if (m.languageLine) {
    const std::string line = "*LanguageLevel: 3";
    file.assign(line.begin(), line.end());
    file.resize(MODEL_LANGUAGE_LINE_SIZE, ' ');
  }
  file.resize(file.size() + MODEL_FILE_HEADER_SIZE, 0);
  for (auto& r : recs) {
    Put<SHORT>(r.bytes, 0, r.type);
    Put<SHORT>(r.bytes, 2, r.index);
    Put<DWORD>(r.bytes, 4, static_cast<DWORD>(r.bytes.size()));
    Put<DWORD>(r.bytes, 8, MODEL_RECORD_TAG);
    file.insert(file.end(), r.bytes.begin(), r.bytes.end());
  }
  return file;
}

// The DEVMODE facts the device reads.
struct JobSpec {
  SHORT orientation = DMORIENT_PORTRAIT;
  SHORT quality = 600;
  SHORT yres = 600;
  SHORT scale = 100;
  // Main section paper geometry from byte 42: paper w/h, portrait margins, portrait printable
  // w/h, landscape margins, landscape printable w/h.
  WORD geometry[10] = {2100, 2970, 50, 60, 4800, 6800, 70, 80, 6900, 4700};
  WORD resolutionIndex = 0;
  DWORD mainFlags = 0;
  WORD duplexFlags = 0;
};

inline qv::testing::DevModeBuffer MakeDevMode(const JobSpec& j) {
  qv::testing::DevModeBuffer dm;
  dm->dmFields = DM_ORIENTATION | DM_SCALE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COPIES;
  dm->dmOrientation = j.orientation;
  dm->dmPrintQuality = j.quality;
  dm->dmYResolution = j.yres;
  dm->dmScale = j.scale;
  dm->dmCopies = 1;
  MAIN_PRIVATE_DATA main{};
  main.flags = j.mainFlags;
  std::memcpy(main.paperGeometry, j.geometry, sizeof j.geometry);
  main.resolutionIndex = j.resolutionIndex;
  main.duplexFlags = j.duplexFlags;
  const size_t body = sizeof main - sizeof(PRIVATE_SECTION_HEADER);
  EXPECT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, sizeof main, PRIVATE_DATA_VERSION,
                               reinterpret_cast<const BYTE*>(&main) + sizeof(PRIVATE_SECTION_HEADER), body));
  return dm;
}

inline MAIN_PRIVATE_DATA* MainOf(qv::testing::DevModeBuffer& dm) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(dm.privateArea());
}

struct PdevDeleter {
  void operator()(CPrinter* p) const { CNtKernel::DrvDisablePDEV(reinterpret_cast<DHPDEV>(p)); }
};
using Pdev = std::unique_ptr<CPrinter, PdevDeleter>;

class DeviceTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
  }

  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    printer_ = nullptr;
    DriverRootTest::TearDown();
  }

  static void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  // Installs the printer with its model file (named dataFile in the driver directory; written
  // under writtenAs when that is given, to test the .MDS/.MDX rule) and its "Setup" value
  // (none when setup is empty).
  void Install(const ModelSpec& model, const std::vector<BYTE>& setup, const std::u16string& dataFile = u"DEVTEST.MDX",
               const std::string& writtenAs = "") {
    const std::string stored = writtenAs.empty() ? std::string(dataFile.begin(), dataFile.end()) : writtenAs;
    WriteFile(driverDir_ + "/" + stored, BuildModel(model));
    std::u16string name = kDriver, env = u"Windows NT x86", path = u"QWUC31RT.DLL", data = dataFile,
                   config = u"DEVO31VE.DLL";
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = name.data();
    d.pEnvironment = env.data();
    d.pDriverPath = path.data();
    d.pDataFile = data.data();
    d.pConfigFile = config.data();
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    std::u16string pname = kPrinter, port = u"FILE:", dname = kDriver;
    PRINTER_INFO_2W p{};
    p.pPrinterName = pname.data();
    p.pPortName = port.data();
    p.pDriverName = dname.data();
    printer_ = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(printer_, nullptr);
    if (!setup.empty()) SetValue(u"Setup", REG_BINARY, setup.data(), static_cast<DWORD>(setup.size()));
  }

  void SetValue(const std::u16string& name, DWORD type, const void* data, DWORD cb) {
    std::u16string n = name;
    ASSERT_EQ(SetPrinterDataW(printer_, n.data(), type, static_cast<LPBYTE>(const_cast<void*>(data)), cb),
              ERROR_SUCCESS);
  }
  void SetDword(const std::u16string& name, DWORD v) { SetValue(name, REG_DWORD, &v, sizeof v); }

  // A setup block with the given output language, escape capabilities and raster-only flag.
  static std::vector<BYTE> Setup(BYTE language = 0, DWORD caps = 0, bool rasterOnly = false) {
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    s.pdlCode = language;
    s.dword92 = caps;
    s.pdlFlags = rasterOnly ? 1 : 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(&s);
    return std::vector<BYTE>(p, p + sizeof s);
  }

  // DrvEnablePDEV as GDI calls it; gdi_ and devinfo_ receive the answers.
  Pdev Enable(DEVMODEW* dm) {
    std::u16string port = u"FILE:";
    std::u16string device = kPrinter;
    HSURF patterns[3] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(1)};
    gdi_ = GDIINFO{};
    devinfo_ = DEVINFO{};
    DHPDEV p = CNtKernel::DrvEnablePDEV(dm, port.data(), 3, patterns, sizeof gdi_, reinterpret_cast<ULONG*>(&gdi_),
                                        sizeof devinfo_, &devinfo_, reinterpret_cast<HDEV>(0x1234), device.data(),
                                        printer_);
    if (p) {
      for (HSURF h : patterns) EXPECT_EQ(h, nullptr);
    }
    return Pdev(CPrinter::FromPdev(p));
  }
  Pdev Enable(qv::testing::DevModeBuffer& dm) { return Enable(dm.get()); }

  HANDLE printer_ = nullptr;
  GDIINFO gdi_{};
  DEVINFO devinfo_{};
};

}  // namespace devicetest
