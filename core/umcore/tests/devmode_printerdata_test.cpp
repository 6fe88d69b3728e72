// The DEVMODE life cycle, paper selection and module records through CPrinterData, on the
// colour demo printer of a private root. Module libraries are the test library of
// fixtures/devmode, copied into the driver directory under module file names.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "printerdata/CPrinterData.h"
#include "constraint/CDMConstraint.h"
#include "main_private_data.h"
#include "model_record.h"
#include "module_registry.h"
#include "modules/CModuleMgr.h"
#include "modules/ModuleLibraryCache.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata_fixture.h"
#include "system_info_record.h"
#include "private_section.h"

namespace {

namespace fs = std::filesystem;
using printerdatatest::kPrinter;
using PX = std::pair<LONG, LONG>;

struct Section {
  WORD id;
  DWORD size;
  WORD version;
  bool operator==(const Section&) const = default;
};

std::vector<Section> Sections(const DEVMODEW* dm) {
  std::vector<Section> out;
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(dm, offset)) {
    out.push_back({h->wId, h->dwSize, h->wVersion});
    offset += h->dwSize;
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const Section& s) {
  return os << "{" << s.id << ", " << s.size << ", " << s.version << "}";
}

class DevModePrinterData : public printerdatatest::PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    ModuleLibraryCache::InitLock();
    WriteSetup(PDL_KIND_PCLXL);
  }
  void TearDown() override {
    // The libraries loaded from this root go with it.
    ModuleLibraryCache::Release();
    PrinterDataTest::TearDown();
  }

  void WriteSetup(BYTE pdl) {
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    s.lockFlags = 1u << 22;  // settings-lock migration already done
    s.pdlCode = pdl;
    s.measurementUnits = 2;
    SetValue(u"Setup", REG_BINARY, &s, sizeof s);
  }

  void SetValue(const std::u16string& name, DWORD type, const void* data, DWORD cb) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(SetPrinterDataW(h, Keep(name), type, static_cast<LPBYTE>(const_cast<void*>(data)), cb), 0u);
  }

  std::vector<BYTE> Value(const std::u16string& name) {
    HANDLE h = Open();
    DWORD needed = 0;
    GetPrinterDataW(h, Keep(name), nullptr, nullptr, 0, &needed);
    std::vector<BYTE> v(needed);
    if (needed != 0) GetPrinterDataW(h, Keep(name), nullptr, v.data(), needed, &needed);
    return v;
  }

  // Record N of a kind as the install of a module would write it.
  void WriteRecord(const char* name, const char* uiFile, const char* uiClass, DWORD flags, WORD block) {
    MODULE_REGISTRY_ENTRY e{};
    e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
    std::strncpy(e.szEngineFile, uiFile, 31);
    std::strncpy(e.szUIFile, uiFile, 31);
    std::strncpy(e.szUIClass, uiClass, 31);
    e.dwFlags = flags;
    e.wBlockId = block;
    SetValue(qv::U16FromUtf8(name), REG_BINARY, &e, sizeof e);
  }

  // Copies the test library into the driver directory as <title>.so.
  void InstallLibrary(const char* title) {
    fs::copy_file(QV_DEVMODE_TESTLIB, driverDir_ + "/" + title + ".so", fs::copy_options::overwrite_existing);
  }

  // The call log of the library copied as <title>.
  std::string Log(const char* title) {
    const std::u16string path = std::u16string(qv::platform::kDriverDirectory) + qv::U16FromUtf8(title) + u".dll";
    HMODULE h = LoadLibraryW(path.c_str());
    if (h == nullptr) return "(not loaded)";
    auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(h, "DevModeTestLog"));
    std::string text = log != nullptr ? log() : "";
    FreeLibrary(h);
    return text;
  }

  bool Bind(CPrinterData& pd) { return pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false); }

  std::map<std::string, std::vector<BYTE>> Records() {
    std::map<std::string, std::vector<BYTE>> out;
    for (const char* kind : {"FeatureSet", "PDL", "Render"}) {
      for (int n = 1; n < 16; ++n) {
        std::string name = std::string(kind) + std::to_string(n);
        std::vector<BYTE> v = Value(qv::U16FromUtf8(name));
        if (!v.empty()) out[name] = v;
      }
    }
    return out;
  }
};

// What the colour demo model asks of a new DEVMODE: the sections in the module order with
// their layout sizes, version 321, and the public part from the model's defaults.
TEST_F(DevModePrinterData, DefaultDevModeOfTheColourDemoModel) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  DEVMODEW* dm = pd.GetDevModeW();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(pd.GetDevModeSizeW(), 2268u);
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 2048);
  EXPECT_EQ(Sections(dm), (std::vector<Section>{{1, 1008, 321}, {50000, 304, 321}, {10000, 24, 321},
                                                {20000, 196, 321}, {60000, 196, 321}}));
  EXPECT_EQ(std::u16string(dm->dmDeviceName), kPrinter);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER) << "system default language 0x409";
  EXPECT_EQ(dm->dmPrintQuality, 600) << "RESOLUTION 0 of DefResolution";
  EXPECT_NE(dm->dmFields & DM_MEDIATYPE, 0u) << "MediaTypeSupport";
  const MAIN_PRIVATE_DATA* main = pd.GetMainPrivateData();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->paperIndex, 1) << "Letter is the model's second size";
  EXPECT_EQ(main->paperGeometry[0], 2159);
  EXPECT_EQ(reinterpret_cast<BYTE*>(dm)[2267], 0) << "TrueType-option marker";
}

// A new DEVMODE is what the constraint rules make of it: their pass, which every ticket
// conversion ends with, finds nothing to change.
TEST_F(DevModePrinterData, DefaultDevModeIsSettledByTheConstraintRules) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  DEVMODEW* dm = pd.GetDevModeW();
  ASSERT_NE(dm, nullptr);
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  std::vector<BYTE> copy(bytes, bytes + pd.GetDevModeSizeW());
  CDMConstraint(&pd).ResolveDevMode(reinterpret_cast<DEVMODEW*>(copy.data()));
  EXPECT_EQ(copy, std::vector<BYTE>(bytes, bytes + copy.size()));
  EXPECT_EQ(dm->dmColor, DMCOLOR_COLOR) << "a colour model";
}

// The monochrome demo model: its defaults are black and white, in the public part and in the
// main section, as the ticket's colour rule would make them.
class DevModeMonochromeModel : public DevModePrinterData {
 protected:
  std::string ModelText() override { return ReadFile(std::string(QV_MODELS_DIR) + "/rx2065.mds"); }
};

TEST_F(DevModeMonochromeModel, DefaultDevModeIsBlackAndWhite) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  DEVMODEW* dm = pd.GetDevModeW();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmColor, DMCOLOR_MONOCHROME);
  const MAIN_PRIVATE_DATA* main = pd.GetMainPrivateData();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->colorMode & 7u, 2u);
  EXPECT_NE(main->colorModeFlags & (1u << 6), 0u);
  EXPECT_EQ(main->colorCorrection, 1u) << "the colour correction a monochrome job keeps";
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  std::vector<BYTE> copy(bytes, bytes + pd.GetDevModeSizeW());
  CDMConstraint(&pd).ResolveDevMode(reinterpret_cast<DEVMODEW*>(copy.data()));
  EXPECT_EQ(copy, std::vector<BYTE>(bytes, bytes + copy.size()));
}

// A merged DEVMODE carries the geometry of its own paper in the main section, which the device
// reports to GDI as the page: when a collection replaces a paper the model lacks (an A3 page on
// this printer prints on Letter), and when the paper is the one answered last but the merged
// section came with another's. The page of the A3 sheet after an A5 one kept A5's area on Letter.
TEST_F(DevModeMonochromeModel, MergedDevModeCarriesTheGeometryOfItsPaper) {
  InstallLibrary("QWFS31RT");
  WriteRecord("FeatureSet1", "QWFS31RT.dll", "CSection1_1008", 0x300, 1);
  const struct {
    SHORT before;   // the paper the printer data answered last
    SHORT section;  // the paper whose index and geometry the merged main section carries
    SHORT asked;    // the merged public paper
    SHORT paper;    // the paper of the result
    const char* why;
  } cases[] = {
      {DMPAPER_A5, DMPAPER_A5, DMPAPER_A3, DMPAPER_LETTER, "a paper the model lacks becomes Letter"},
      {DMPAPER_LETTER, DMPAPER_A5, DMPAPER_LETTER, DMPAPER_LETTER, "the paper answered last"},
      {DMPAPER_LETTER, DMPAPER_LETTER, DMPAPER_A5, DMPAPER_A5, "another paper of the model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    auto index = [&](SHORT code) {
      for (WORD i = 0; const MODEL_RECORD_HEADER* r = pd.GetModelRecord(MDT_MEDIA_SIZE, i); ++i) {
        WORD v = 0;
        std::memcpy(&v, reinterpret_cast<const BYTE*>(r) + 16, sizeof v);
        if (v == WORD(code)) return i;
      }
      ADD_FAILURE() << "no size of paper " << code;
      return WORD(0);
    };
    auto geometry = [&](SHORT code) {
      std::vector<WORD> g(10);
      std::memcpy(g.data(), reinterpret_cast<const BYTE*>(pd.GetModelRecord(MDT_MEDIA_SIZE, index(code))) + 24, 20);
      return g;
    };
    pd.GetDevModeW()->dmPaperSize = c.before;
    ASSERT_NE(pd.GetSourceMediaSize(), nullptr);
    std::vector<BYTE> in(reinterpret_cast<BYTE*>(pd.GetDevModeW()),
                         reinterpret_cast<BYTE*>(pd.GetDevModeW()) + pd.GetDevModeSizeW());
    auto* dm = reinterpret_cast<DEVMODEW*>(in.data());
    auto* main = pd.GetMainPrivateDataOf(dm);
    ASSERT_NE(main, nullptr);
    main->paperIndex = index(c.section);
    const std::vector<WORD> carried = geometry(c.section);
    std::memcpy(main->paperGeometry, carried.data(), 20);
    dm->dmPaperSize = c.asked;
    dm->dmFields = DM_PAPERSIZE;
    std::vector<BYTE> out(in.size(), 0);
    ASSERT_EQ(pd.ProcessDevMode(dm, in.size(), reinterpret_cast<DEVMODEW*>(out.data()), DWORD(out.size()),
                                DM_IN_BUFFER | DM_OUT_BUFFER, false),
              1);
    auto* merged = reinterpret_cast<DEVMODEW*>(out.data());
    EXPECT_EQ(merged->dmPaperSize, c.paper);
    const MAIN_PRIVATE_DATA* m = pd.GetMainPrivateDataOf(merged);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->paperIndex, index(c.paper));
    EXPECT_EQ(std::vector<WORD>(m->paperGeometry, m->paperGeometry + 10), geometry(c.paper));
  }
}

// The default DEVMODE is made once for the objects of a printer while its store is unchanged:
// a second object has the first one's bytes, and one made after a setting changed, in this
// process or another, has the defaults of the changed setting.
TEST_F(DevModePrinterData, DefaultDevModeFollowsAChangedSettingAtOnce) {
  auto defaults = [this] {
    CPrinterData pd;
    EXPECT_TRUE(Bind(pd));
    const DEVMODEW* dm = pd.GetDevModeW();
    if (dm == nullptr) return std::vector<BYTE>{};
    const auto* p = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(p, p + pd.GetDevModeSizeW());
  };
  const std::vector<BYTE> pclxl = defaults();
  ASSERT_FALSE(pclxl.empty());
  EXPECT_EQ(defaults(), pclxl) << "a second object";

  // The printer's language changed by this process or by another one, and back.
  const struct {
    const char* who;
    bool child;
    BYTE pdl;
  } cases[] = {{"this process", false, PDL_KIND_PCL5E},
               {"this process, back", false, PDL_KIND_PCLXL},
               {"another process", true, PDL_KIND_PCL5E},
               {"another process, back", true, PDL_KIND_PCLXL}};
  std::vector<BYTE> pcl5e;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    if (c.child) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        WriteSetup(c.pdl);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      WriteSetup(c.pdl);
    }
    const std::vector<BYTE> now = defaults();
    ASSERT_FALSE(now.empty());
    if (c.pdl == PDL_KIND_PCLXL) {
      EXPECT_EQ(now, pclxl);
    } else {
      EXPECT_NE(now, pclxl);
      if (pcl5e.empty()) pcl5e = now;
      EXPECT_EQ(now, pcl5e);
    }
  }
}

TEST_F(DevModePrinterData, DefaultPaperFollowsTheSystemLanguage) {
  const struct {
    LANGID lang;
    SHORT paper;
  } cases[] = {{0x1009, DMPAPER_LETTER}, {0x0C0C, DMPAPER_LETTER}, {0x0407, DMPAPER_A4}, {0x040C, DMPAPER_A4}};
  for (const auto& c : cases) {
    qv::platform::Config().systemDefaultLanguage = c.lang;
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    ASSERT_NE(pd.GetDevModeW(), nullptr);
    EXPECT_EQ(pd.GetDevModeW()->dmPaperSize, c.paper) << std::hex << c.lang;
  }
}

// A caller's DEVMODE that cannot be read within its own sizes, or that the rules refuse, is
// answered with the default; its bytes past what was given are never read.
TEST_F(DevModePrinterData, MalformedApplicationDevModeIsReplacedByTheDefault) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  ASSERT_NE(pd.GetDevModeW(), nullptr);
  const std::vector<BYTE> def(reinterpret_cast<BYTE*>(pd.GetDevModeW()),
                              reinterpret_cast<BYTE*>(pd.GetDevModeW()) + 2268);

  auto base = [&]() {
    std::vector<BYTE> in = def;
    reinterpret_cast<DEVMODEW*>(in.data())->dmCopies = 7;
    reinterpret_cast<DEVMODEW*>(in.data())->dmFields = DM_COPIES;
    return in;
  };
  struct Case {
    const char* what;
    std::vector<BYTE> in;
    size_t given;
  };
  std::vector<Case> cases;
  {
    std::vector<BYTE> in = base();
    reinterpret_cast<DEVMODEW*>(in.data())->dmDriverExtra = 60000;
    cases.push_back({"private part runs past the bytes given", in, in.size()});
  }
  cases.push_back({"cut short inside the public header", base(), 40});
  {
    std::vector<BYTE> in = base();
    reinterpret_cast<DEVMODEW*>(in.data())->dmSize = 156;
    cases.push_back({"ANSI-sized public part", in, in.size()});
  }
  for (Case& c : cases) {
    std::vector<BYTE> out(2268, 0xEE);
    EXPECT_EQ(pd.ProcessDevMode(reinterpret_cast<DEVMODEW*>(c.in.data()), c.given,
                                reinterpret_cast<DEVMODEW*>(out.data()), 2268, DM_IN_BUFFER | DM_OUT_BUFFER, false),
              1)
        << c.what;
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmCopies, 1) << c.what;
    EXPECT_EQ(pd.GetDevModeW()->dmCopies, 1) << c.what << ": nothing merged";
    EXPECT_EQ(Sections(reinterpret_cast<DEVMODEW*>(out.data())), Sections(reinterpret_cast<const DEVMODEW*>(def.data())))
        << c.what;
  }

  // A private part without the tag is not taken; the public fields are, as for any input.
  {
    std::vector<BYTE> in = base();
    std::memset(in.data() + 220, 0x5A, 16);
    std::vector<BYTE> out(2268, 0xEE);
    ASSERT_EQ(pd.ProcessDevMode(reinterpret_cast<DEVMODEW*>(in.data()), in.size(),
                                reinterpret_cast<DEVMODEW*>(out.data()), 2268, DM_IN_BUFFER | DM_OUT_BUFFER, false),
              1);
    EXPECT_EQ(Sections(reinterpret_cast<DEVMODEW*>(out.data())), Sections(reinterpret_cast<const DEVMODEW*>(def.data())));
    EXPECT_EQ(Sections(pd.GetDevModeW()), Sections(reinterpret_cast<const DEVMODEW*>(def.data())));
    pd.GetDevModeW()->dmCopies = 1;
  }

  // A sound one is merged: the named field is taken, the others stay.
  std::vector<BYTE> good = base();
  reinterpret_cast<DEVMODEW*>(good.data())->dmOrientation = 2;  // not named in dmFields
  std::vector<BYTE> out(2268, 0);
  ASSERT_EQ(pd.ProcessDevMode(reinterpret_cast<DEVMODEW*>(good.data()), good.size(),
                              reinterpret_cast<DEVMODEW*>(out.data()), 2268, DM_IN_BUFFER | DM_OUT_BUFFER, true),
            1);
  EXPECT_EQ(pd.GetDevModeW()->dmCopies, 7);
  EXPECT_EQ(pd.GetDevModeW()->dmOrientation, 1);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmCopies, 7);
}

// The public colour field and the private colour mode say the same: an application's
// monochrome is black and white, and black and white reads back as monochrome.
TEST_F(DevModePrinterData, ApplicationsMonochromeIsBlackAndWhite) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  const size_t size = pd.GetDevModeSizeW();
  EXPECT_EQ(pd.GetDevModeW()->dmColor, DMCOLOR_COLOR);
  auto merge = [&](SHORT color) {
    std::vector<BYTE> in(reinterpret_cast<const BYTE*>(pd.GetDevModeW()),
                         reinterpret_cast<const BYTE*>(pd.GetDevModeW()) + size);
    auto* app = reinterpret_cast<DEVMODEW*>(in.data());
    app->dmFields |= DM_COLOR;
    app->dmColor = color;
    std::vector<BYTE> out(size, 0);
    EXPECT_EQ(pd.ProcessDevMode(app, in.size(), reinterpret_cast<DEVMODEW*>(out.data()), DWORD(size),
                                DM_IN_BUFFER | DM_OUT_BUFFER, true),
              1);
    return reinterpret_cast<DEVMODEW*>(out.data())->dmColor;
  };
  EXPECT_EQ(merge(DMCOLOR_MONOCHROME), DMCOLOR_MONOCHROME);
  ASSERT_NE(pd.GetMainPrivateData(), nullptr);
  EXPECT_EQ(pd.GetMainPrivateData()->colorMode & 7u, 2u);
  // Colour asked of a DEVMODE whose own settings say black and white: the settings stand.
  EXPECT_EQ(merge(DMCOLOR_COLOR), DMCOLOR_MONOCHROME);
  EXPECT_EQ(pd.GetMainPrivateData()->colorMode & 7u, 2u);
}

TEST_F(DevModePrinterData, ConvertDevModeAnswersSizeQueriesAndBadArguments) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  const std::vector<BYTE> def(reinterpret_cast<BYTE*>(pd.GetDevModeW()),
                              reinterpret_cast<BYTE*>(pd.GetDevModeW()) + 2268);
  std::vector<BYTE> out = def;
  DWORD cb = 0;
  EXPECT_EQ(pd.JwCDMConvertDevMode(reinterpret_cast<const DEVMODEW*>(def.data()), def.size(),
                                   reinterpret_cast<DEVMODEW*>(out.data()), &cb),
            122u);
  EXPECT_EQ(cb, 2268u);
  EXPECT_EQ(pd.JwCDMConvertDevMode(nullptr, 0, reinterpret_cast<DEVMODEW*>(out.data()), &cb), 87u);
  EXPECT_EQ(pd.JwCDMConvertDevMode(reinterpret_cast<const DEVMODEW*>(def.data()), def.size(), nullptr, &cb), 122u);
  reinterpret_cast<DEVMODEW*>(out.data())->dmDriverVersion = 0x102;
  EXPECT_EQ(pd.JwCDMConvertDevMode(reinterpret_cast<const DEVMODEW*>(def.data()), def.size(),
                                   reinterpret_cast<DEVMODEW*>(out.data()), &cb),
            87u);
  out = def;
  EXPECT_EQ(pd.JwCDMConvertDevMode(reinterpret_cast<const DEVMODEW*>(def.data()), def.size(),
                                   reinterpret_cast<DEVMODEW*>(out.data()), &cb),
            0u);
}

// A pending default DEVMODE in "DefaultSetting" is applied once and marked used.
TEST_F(DevModePrinterData, PendingDefaultSettingIsAppliedOnce) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  std::vector<BYTE> def(reinterpret_cast<BYTE*>(pd.GetDevModeW()), reinterpret_cast<BYTE*>(pd.GetDevModeW()) + 2268);
  std::vector<BYTE> pending = def;
  auto* p = reinterpret_cast<DEVMODEW*>(pending.data());
  p->dmCopies = 5;
  p->dmFields |= DM_COPIES;
  SetValue(u"DefaultSetting", REG_BINARY, pending.data(), static_cast<DWORD>(pending.size()));
  std::vector<BYTE> out = def;
  DWORD cb = 2268;
  ASSERT_EQ(pd.JwCDMConvertDevMode(reinterpret_cast<const DEVMODEW*>(def.data()), def.size(),
                                   reinterpret_cast<DEVMODEW*>(out.data()), &cb),
            0u);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmCopies, 5);
  const std::vector<BYTE> used = Value(u"DefaultSetting");
  ASSERT_EQ(used.size(), pending.size());
  EXPECT_EQ(std::vector<BYTE>(used.begin(), used.begin() + 4), std::vector<BYTE>(4, 0));
}

// A stored DEVMODE of an older private layout is rebuilt on the current one.
TEST_F(DevModePrinterData, StoredDevModeWithShortPrivatePartIsRebuilt) {
  std::vector<BYTE> stored;
  {
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    const DEVMODEW* dm = pd.GetDevModeW();
    stored.assign(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + 220 + 1024);
  }
  auto* s = reinterpret_cast<DEVMODEW*>(stored.data());
  s->dmDriverExtra = 1024;
  s->dmCopies = 4;
  s->dmFields |= DM_COPIES;
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  PRINTER_INFO_2W pi{};
  pi.pDevMode = s;
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&pi), 0));

  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  const DEVMODEW* dm = pd.GetDevModeW();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(pd.GetDevModeSizeW(), 2268u);
  EXPECT_EQ(dm->dmCopies, 4) << "public fields carried over";
  EXPECT_EQ(Sections(dm).front(), (Section{1, 1008, 321}));
}

TEST_F(DevModePrinterData, PaperGeometryOfA4At600Dpi) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  DEVMODEW* dm = pd.GetDevModeW();
  ASSERT_NE(dm, nullptr);
  dm->dmPaperSize = DMPAPER_A4;
  pd.GetMainPrivateData()->printSizeIndex = 0;  // A4 is the model's first size
  // Worked example: MulDiv(2100, 600, 254) = 4961, MulDiv(2970, 600, 254) = 7016, MulDiv(42, 600, 254) = 99.
  LONG cx = 0, cy = 0;
  ASSERT_TRUE(pd.GetPaperSize(&cx, &cy, 0));
  EXPECT_EQ((PX{cx, cy}), (PX{4961, 7016}));
  ASSERT_TRUE(pd.GetPrintableOffset(&cx, &cy, 0));
  EXPECT_EQ((PX{cx, cy}), (PX{99, 99}));
  ASSERT_TRUE(pd.GetPrintableAreaSize(&cx, &cy, 0));
  EXPECT_EQ((PX{cx, cy}), (PX{4760, 6814})) << "PrintablePort at the reference resolution";
  dm->dmOrientation = 2;
  ASSERT_TRUE(pd.GetPaperSize(&cx, &cy, 0));
  EXPECT_EQ((PX{cx, cy}), (PX{7016, 4961}));
  EXPECT_EQ(pd.GetOrientation(0), 2);
  pd.GetMainPrivateData()->layoutFlags |= 8;  // rotated sheet
  ASSERT_TRUE(pd.GetPaperSize(&cx, &cy, 0));
  EXPECT_EQ((PX{cx, cy}), (PX{4961, 7016}));
  EXPECT_EQ(pd.GetOrientation(0), 1);
}

// A free size printed on another paper (the print size index, the scaling word's bit 31 clear:
// fit to A4, or the paper of the n-up sheet it shares) has that paper for its destination, as a
// standard size has; its source stays the free size. The free size stood for both, so the page
// printed unscaled at its own size.
TEST_F(DevModePrinterData, FreeSizePrintedOnAnotherPaperHasThatPaperForItsDestination) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  DEVMODEW* dm = pd.GetDevModeW();
  dm->dmPaperSize = DMPAPER_USER;
  dm->dmPaperWidth = 1100;
  dm->dmPaperLength = 2200;
  MAIN_PRIVATE_DATA* main = pd.GetMainPrivateData();
  main->printSizeIndex = 0;  // A4 is the model's first size
  const auto widthOf = [](const BYTE* rec) {
    WORD w = 0;
    if (rec != nullptr) std::memcpy(&w, rec + 24, 2);
    return w;
  };
  main->scaleInfo &= ~0x80000000u;
  EXPECT_EQ(widthOf(pd.GetDestMediaSize()), 2100) << "fit to A4";
  EXPECT_EQ(widthOf(pd.GetSourceMediaSize()), 1100);
  LONG cx = 0, cy = 0;
  ASSERT_TRUE(pd.GetPaperSize(&cx, &cy, 0));
  EXPECT_EQ((PX{cx, cy}), (PX{4961, 7016}));
  main->scaleInfo |= 0x80000000u;
  EXPECT_EQ(widthOf(pd.GetDestMediaSize()), 1100) << "the page's own paper";
  EXPECT_EQ(widthOf(pd.GetSourceMediaSize()), 1100);
}

// The free size's own index past the stored sizes (with none stored, the model's sizes plus 1)
// as the print size: the destination is the main section's custom print size, in tenths of a
// millimetre or thousandths of an inch by its unit, whatever the page's own paper.
TEST_F(DevModePrinterData, PrintSizePastTheStoredSizesIsTheCustomPrintSize) {
  const struct {
    DWORD unit, width, length;
  } cases[] = {{2, 1100, 2200}, {0, 4331, 8661}};  // MulDiv(4331, 254, 1000) = 1100, 8661 -> 2200
  for (const auto& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.unit));
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    DEVMODEW* dm = pd.GetDevModeW();
    dm->dmPaperSize = DMPAPER_LETTER;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    MAIN_PRIVATE_DATA* main = pd.GetMainPrivateData();
    main->printSizeIndex = static_cast<WORD>(pd.GetModelRecordCount(MDT_MEDIA_SIZE) + 1);
    main->scaleInfo &= ~0x80000000u;
    main->customUnit = c.unit;
    main->customWidth = c.width;
    main->customLength = c.length;
    const BYTE* rec = pd.GetDestMediaSize();
    ASSERT_NE(rec, nullptr);
    WORD g[2];
    std::memcpy(g, rec + 24, sizeof g);
    EXPECT_EQ(g[0], 1100);
    EXPECT_EQ(g[1], 2200);
    LONG cx = 0, cy = 0;
    ASSERT_TRUE(pd.GetPaperSize(&cx, &cy, 0));
    EXPECT_EQ((PX{cx, cy}), (PX{5197, 2598})) << "the sheet in landscape";
  }
}

// A free size lies as a standard size does, in every output language: a DL envelope entered
// as 1100 x 2200 (portrait) on a landscape page is a landscape sheet. The size as entered left
// a landscape page on a portrait sheet for every reader but VPDL's, which turned it alone.
TEST_F(DevModePrinterData, FreeSizeLiesAsAStandardSizeInEachOrientation) {
  // MulDiv(1100, 600, 254) = 2598, MulDiv(2200, 600, 254) = 5197.
  const struct {
    SHORT orientation;
    bool rotate;
    LONG cx, cy;
  } cases[] = {{DMORIENT_PORTRAIT, false, 2598, 5197},
               {DMORIENT_LANDSCAPE, false, 5197, 2598},
               {DMORIENT_LANDSCAPE, true, 2598, 5197},
               {DMORIENT_PORTRAIT, true, 5197, 2598}};
  for (const BYTE pdl : {PDL_KIND_PCLXL, PDL_KIND_PCL5C, PDL_KIND_PCL5E, PDL_KIND_PDF, PDL_KIND_VPDL}) {
    for (const auto& c : cases) {
      SCOPED_TRACE("language kind " + std::to_string(pdl) +
                   (c.orientation == DMORIENT_LANDSCAPE ? ", landscape" : ", portrait") + (c.rotate ? ", rotated" : ""));
      CPrinterData pd;
      ASSERT_TRUE(Bind(pd));
      DEVMODEW* dm = pd.GetDevModeW();
      pd.GetPrinterSetup()->pdlCode = pdl;
      dm->dmPaperSize = DMPAPER_USER;
      dm->dmPaperWidth = 1100;
      dm->dmPaperLength = 2200;
      dm->dmOrientation = c.orientation;
      pd.GetMainPrivateData()->layoutFlags = c.rotate ? 8u : 0u;
      LONG cx = 0, cy = 0;
      ASSERT_TRUE(pd.GetPaperSize(&cx, &cy, 0));
      EXPECT_EQ((PX{cx, cy}), (PX{c.cx, c.cy}));
    }
  }
}

TEST_F(DevModePrinterData, ResolutionCheckReconcilesTheDevModeWithTheModel) {
  const struct {
    SHORT q, y;
    BYTE pdl;
    SHORT wantQ, wantY;
    WORD wantIndex;
    const char* why;
  } cases[] = {
      {-1, 0, PDL_KIND_PCLXL, 600, 600, 0, "draft: ResQualityDraft"},
      {-4, 0, PDL_KIND_PCLXL, 600, 600, 0, "high: DefResolution, not ResQualityHigh"},
      {1200, 1200, PDL_KIND_PCLXL, 1200, 1200, 1, "exact record"},
      {1200, 300, PDL_KIND_PCLXL, 1200, 1200, 1, "horizontal match takes the record's vertical"},
      {300, 300, PDL_KIND_PCLXL, 600, 600, 0, "no record: DefResolution"},
      {1200, 1200, PDL_KIND_PCL5C, 600, 600, 1, "PCL5c limit after the match"},
      {1200, 1200, PDL_KIND_PDF, 600, 600, 1, "PDF is always 600"},
  };
  for (const auto& c : cases) {
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    DEVMODEW* dm = pd.GetDevModeW();
    ASSERT_NE(dm, nullptr);
    pd.GetPrinterSetup()->pdlCode = c.pdl;
    dm->dmPrintQuality = c.q;
    dm->dmYResolution = c.y;
    EXPECT_TRUE(pd.CheckResolution()) << c.why;
    EXPECT_EQ(dm->dmPrintQuality, c.wantQ) << c.why;
    EXPECT_EQ(dm->dmYResolution, c.wantY) << c.why;
    EXPECT_EQ(pd.GetMainPrivateData()->resolutionIndex, c.wantIndex) << c.why;
    if (c.pdl == PDL_KIND_PDF) {
      EXPECT_EQ(pd.GetMainPrivateData()->qualityFlags & 1u, 0u);
    }
  }
}

TEST_F(DevModePrinterData, FreeSizesMakeCustomRecords) {
  const struct {
    BYTE pdl;
    SHORT width, length;
    WORD offset, portW, portL;
    const char* why;
  } cases[] = {
      // Worked example: MulDiv(600, 1000, 254) - 200 = 2162, MulDiv(600, 1500, 254) - 200 = 3343.
      {PDL_KIND_PCLXL, 1000, 1500, 42, 2162, 3343, "PCL XL margins"},
      {PDL_KIND_PCL5C, 1000, 1500, 50, 2126, 3307, "PCL5 margins"},
  };
  for (const auto& c : cases) {
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    DEVMODEW* dm = pd.GetDevModeW();
    pd.GetPrinterSetup()->pdlCode = c.pdl;
    dm->dmPaperSize = 256;
    dm->dmPaperWidth = c.width;
    dm->dmPaperLength = c.length;
    const BYTE* rec = pd.GetDestMediaSize();
    ASSERT_NE(rec, nullptr) << c.why;
    WORD g[10];
    std::memcpy(g, rec + 24, sizeof g);
    EXPECT_EQ(g[0], c.width) << c.why;
    EXPECT_EQ(g[2], c.offset) << c.why;
    EXPECT_EQ(g[4], c.portW) << c.why;
    EXPECT_EQ(g[5], c.portL) << c.why;
    EXPECT_EQ(g[8], c.portL) << c.why << ": landscape turned";
    EXPECT_EQ(0, std::memcmp(pd.GetMainPrivateData()->printSizeGeometry, g, sizeof g)) << "copied into the section";
  }
  // A free size without a length takes Letter for a US user, and the DEVMODE shows it.
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  DEVMODEW* dm = pd.GetDevModeW();
  dm->dmPaperSize = 256;
  dm->dmPaperWidth = 1000;
  dm->dmPaperLength = 0;
  ASSERT_NE(pd.GetSourceMediaSize(), nullptr);
  EXPECT_EQ(dm->dmPaperWidth, 2159);
  EXPECT_EQ(dm->dmPaperLength, 2794);
  // A stored size past the defaults becomes A4 for a French user.
  qv::platform::Config().userDefaultUILanguage = 0x040C;
  qv::platform::Config().userDefaultLanguage = 0x040C;
  CPrinterData french;
  ASSERT_TRUE(Bind(french));
  dm = french.GetDevModeW();
  dm->dmPaperSize = 320;
  dm->dmPaperWidth = 0;
  dm->dmPaperLength = 0;
  ASSERT_NE(french.GetSourceMediaSize(), nullptr);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm->dmPaperWidth, 2100);
}

// User-defined sizes stored in the printer data ("JwCPSCount", "JwCPSData") stand behind the
// paper values 296 + k.
TEST_F(DevModePrinterData, StoredUserSizesGiveTheSourceRecord) {
  const struct {
    LONG count;
    DWORD width, length, unit;
    WORD wantWidth, wantLength;
    const char* why;
  } cases[] = {
      {1, 2000, 3000, 2, 2000, 3000, "tenths of a millimetre as stored"},
      // Worked example: MulDiv(8500, 254, 1000) = 2159, MulDiv(11000, 254, 1000) = 2794.
      {1, 8500, 11000, 0, 2159, 2794, "thousandths of an inch converted"},
      {0, 0, 0, 0, 2159, 2794, "no stored sizes: the default user size (US user)"},
  };
  for (const auto& c : cases) {
    SetValue(u"JwCPSCount", REG_DWORD, &c.count, 4);
    std::vector<BYTE> entry(48, 0);
    std::memcpy(entry.data(), "Mine", 4);
    std::memcpy(entry.data() + 32, &c.width, 4);
    std::memcpy(entry.data() + 36, &c.length, 4);
    std::memcpy(entry.data() + 40, &c.unit, 4);
    SetValue(u"JwCPSData", REG_BINARY, entry.data(), 48);
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    DEVMODEW* dm = pd.GetDevModeW();
    dm->dmPaperSize = 296;
    dm->dmPaperWidth = 0;
    dm->dmPaperLength = 0;
    const BYTE* rec = pd.GetSourceMediaSize();
    ASSERT_NE(rec, nullptr) << c.why;
    WORD g[2];
    std::memcpy(g, rec + 24, sizeof g);
    EXPECT_EQ(g[0], c.wantWidth) << c.why;
    EXPECT_EQ(g[1], c.wantLength) << c.why;
    EXPECT_EQ(pd.GetMainPrivateData()->paperIndex, pd.GetModelRecordCount(MDT_MEDIA_SIZE)) << c.why;
  }
}

TEST_F(DevModePrinterData, ControlSetsOfRegisteredModulesAreLoadedAndBound) {
  for (const char* lib : {"QWFS31RT", "QWWM31RT", "QWXL31RT", "QWRG31RT"}) InstallLibrary(lib);
  WriteRecord("FeatureSet1", "QWFS31RT.dll", "CSection1_1008", 0x300, 1);
  WriteRecord("FeatureSet2", "QWWM31RT.dll", "CSection20000_196", 0x300, 20000);
  WriteRecord("PDL1", "QWXL31RT.dll", "CSection0_0", 0x300, 0);
  // An older render record: the GDI render module's collection serves it.
  WriteRecord("Render1", "QWRX31RT.dll", "COtherRender", 0x300, 100);
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  ASSERT_TRUE(pd.LoadControlSets());
  EXPECT_EQ(pd.ControlSetCount(), 4u);
  EXPECT_EQ(Log("QWFS31RT"), "1 bind\n1 index 1\n");
  EXPECT_EQ(Log("QWWM31RT"), "20000 bind\n20000 index 2\n");
  EXPECT_EQ(Log("QWRG31RT"), "100 bind\n100 index 1\n");
  EXPECT_TRUE(pd.LoadControlSets()) << "once per object";
  EXPECT_EQ(pd.ControlSetCount(), 4u);
  pd.ReleaseControlSets();
  EXPECT_EQ(Log("QWFS31RT"), "1 bind\n1 index 1\n1 delete\n");
}

// A job prints with one language: the output modules of the others are not loaded to verify
// its DEVMODE, and one answers as soon as its language becomes the printer's.
TEST_F(DevModePrinterData, OnlyTheOutputModuleOfThePrintersLanguageIsBound) {
  for (const char* lib : {"QWFS31RT", "QWXL31RT", "QW5C31RT", "QWPD31RT"}) InstallLibrary(lib);
  WriteRecord("FeatureSet1", "QWFS31RT.dll", "CSection1_1008", 0x300, 1);
  WriteRecord("PDL1", "QWXL31RT.dll", "CSection0_0", 0x300 | PDL_KIND_PCLXL, 0);
  WriteRecord("PDL2", "QW5C31RT.dll", "CSection0_0", 0x300 | PDL_KIND_PCL5C, 0);
  WriteRecord("PDL3", "QWPD31RT.dll", "CSection0_0", 0x300 | PDL_KIND_PDF, 0);
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  ASSERT_NE(pd.GetDevModeW(), nullptr);
  pd.GetPrinterSetup()->pdlCode = PDL_KIND_PCLXL;
  ASSERT_TRUE(pd.VerifyPrivateDevModeData());
  EXPECT_NE(Log("QWXL31RT").find("0 check\n"), std::string::npos) << Log("QWXL31RT");
  EXPECT_EQ(Log("QW5C31RT"), "") << "PCL5c is not the printer's language";
  EXPECT_EQ(Log("QWPD31RT"), "");

  pd.GetPrinterSetup()->pdlCode = PDL_KIND_PDF;
  ASSERT_TRUE(pd.VerifyPrivateDevModeData());
  EXPECT_EQ(Log("QW5C31RT"), "");
  const std::string pdf = Log("QWPD31RT");
  EXPECT_EQ(pdf.rfind("0 bind\n0 index 3\n0 check\n", 0), 0u) << pdf;

  // Held for longer (as a sheet holds them), every record still has its collection.
  ASSERT_TRUE(pd.LoadControlSets());
  EXPECT_EQ(pd.ControlSetCount(), 4u);
  pd.ReleaseControlSets();
}

TEST_F(DevModePrinterData, AClearedRecordEndsItsKind) {
  for (const char* lib : {"QWFS31RT", "QWWM31RT", "QWPO31RT"}) InstallLibrary(lib);
  WriteRecord("FeatureSet1", "QWFS31RT.dll", "CSection1_1008", 0x300, 1);
  SetValue(u"FeatureSet2", REG_BINARY, nullptr, 0);
  WriteRecord("FeatureSet3", "QWPO31RT.dll", "CSection50000_304", 0x300, 50000);
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  ASSERT_TRUE(pd.LoadControlSets());
  EXPECT_EQ(pd.ControlSetCount(), 1u);
}

// The printer data and the module manager read module records by one rule, so that the print
// job's lists end where the manager's do: only a missing or empty value ends a list; a shorter
// value is an old-layout record and a member, a longer one gives its first 160 bytes.
TEST_F(DevModePrinterData, ModuleRecordsAreReadByOneRule) {
  const struct {
    DWORD length;
    bool member;
    const char* why;
  } cases[] = {
      {0, false, "an empty value ends the list"},
      {1, true, "one byte: an old-layout record"},
      {140, true, "an old-layout record without flags and version"},
      {160, true, "the current layout"},
      {200, true, "a longer value: its first 160 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<BYTE> value(c.length, 0);
    MODULE_REGISTRY_ENTRY whole{};
    whole.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
    std::strcpy(whole.szEngineFile, "QWXL31RT.dll");
    whole.dwFlags = MODULE_FLAG_LOAD | PDL_KIND_PCLXL;
    if (!value.empty()) std::memcpy(value.data(), &whole, std::min<size_t>(c.length, sizeof whole));
    SetValue(u"PDL1", REG_BINARY, value.empty() ? nullptr : value.data(), c.length);
    whole.dwFlags = MODULE_FLAG_LOAD | PDL_KIND_PCL5C;
    SetValue(u"PDL2", REG_BINARY, &whole, sizeof whole);

    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    CModuleMgr mgr(kPrinter);
    MODULE_REGISTRY_ENTRY fromData{}, fromManager{};
    EXPECT_EQ(pd.GetModuleRegistryEntry("PDL1", &fromData), c.member);
    EXPECT_EQ(mgr.GetModuleRegistryEntry("PDL1", &fromManager), c.member);
    EXPECT_EQ(0, std::memcmp(&fromData, &fromManager, sizeof fromData)) << "the same record";
    if (c.length >= 32) {
      EXPECT_STREQ(fromData.szEngineFile, "QWXL31RT.dll");
    }
    // The record behind it is reached only through a member.
    EXPECT_EQ(pd.FindPdlRecordIndex(PDL_KIND_PCL5C), c.member ? 2u : 0u);
  }
}

TEST_F(DevModePrinterData, RecordOneThatNeverBecomesRightRefusesTheCollections) {
  InstallLibrary("QWFS31RT");
  WriteRecord("FeatureSet1", "QWFS31RT.dll", "CSection1_1008", 0x300, 1);
  std::vector<BYTE> r = Value(u"FeatureSet1");
  const DWORD old = 152;
  std::memcpy(r.data(), &old, 4);
  SetValue(u"FeatureSet1", REG_BINARY, r.data(), static_cast<DWORD>(r.size()));
  // No module file can register again: the upgrade that runs for the old record gives up and
  // leaves the records as they were.
  fs::remove(driverDir_ + "/QWFS31RT.so");
  const auto before = Records();
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  EXPECT_FALSE(pd.LoadControlSets());
  EXPECT_EQ(Records(), before);
}

// The sections of modules that have no record any more go; a disabled module's stays.
TEST_F(DevModePrinterData, SectionsOfUnregisteredModulesAreDropped) {
  for (const char* lib : {"QWFS31RT", "QWPO31RT"}) InstallLibrary(lib);
  WriteRecord("FeatureSet1", "QWFS31RT.dll", "CSection1_1008", 0x300, 1);
  WriteRecord("FeatureSet2", "QWPO31RT.dll", "CSection50000_304", 0x300, 50000);
  WriteRecord("FeatureSet3", "QWWM31RT.dll", "CSection20000_196", 0x200, 20000);  // disabled
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  const DEVMODEW* dm = pd.GetDevModeW();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(Sections(dm), (std::vector<Section>{{1, 1008, 321}, {50000, 304, 321}, {20000, 196, 321}}));
  EXPECT_EQ(pd.GetDevModeSizeW(), 2268u);
}

// The modules' own install commands rewrite the records; an optional module keeps its state.
TEST_F(DevModePrinterData, UpgradeRewritesTheRecords) {
  for (const char* lib : {"QWFS31RT", "QWWM31RT", "QWXL31RT", "QWPE31RT"}) InstallLibrary(lib);
  {
    CModuleMgr mgr(kPrinter);
    for (const char* lib : {"QWFS31RT", "QWWM31RT", "QWXL31RT", "QWPE31RT"}) {
      const std::u16string path = std::u16string(qv::platform::kDriverDirectory) + qv::U16FromUtf8(lib) + u".dll";
      ASSERT_EQ(mgr.AddModule(path.c_str(), 1), MODULE_RESULT_OK) << lib;
    }
    ASSERT_EQ(mgr.SetModuleState(u"QWPE31RT.dll", 1, MODULE_STATE_DISABLED), MODULE_RESULT_OK);
  }
  const auto before = Records();
  ASSERT_EQ(before.size(), 4u);
  // Damage: record 1 of an older layout, the watermark's version lost.
  std::vector<BYTE> r = before.at("FeatureSet1");
  const DWORD old = 152;
  std::memcpy(r.data(), &old, 4);
  SetValue(u"FeatureSet1", REG_BINARY, r.data(), static_cast<DWORD>(r.size()));
  r = before.at("FeatureSet2");
  std::memset(r.data() + offsetof(MODULE_REGISTRY_ENTRY, qwFileVersion), 0, 8);
  SetValue(u"FeatureSet2", REG_BINARY, r.data(), static_cast<DWORD>(r.size()));

  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  ASSERT_TRUE(pd.LoadControlSets()) << "record 1 is right after one upgrade";
  EXPECT_EQ(std::u16string(pd.GetBuildCode()), u"31RT");
  const auto after = Records();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, value] : before) {
    ASSERT_TRUE(after.count(name)) << name;
    const auto* e = reinterpret_cast<const MODULE_REGISTRY_ENTRY*>(after.at(name).data());
    const auto* o = reinterpret_cast<const MODULE_REGISTRY_ENTRY*>(value.data());
    EXPECT_EQ(e->cbSize, 160u) << name;
    EXPECT_STREQ(e->szEngineFile, o->szEngineFile) << name;
    EXPECT_EQ(e->dwFlags, o->dwFlags) << name << ": the disabled module stays disabled";
    EXPECT_EQ(e->qwFileVersion, o->qwFileVersion) << name;
  }
}

// A store that refuses a write half way through the rebuild: the records stay as they were.
class FailingWrites : public CPrinterData {
 public:
  std::string failOn;
  int writes = 0;
  bool SetPrinterRegData(const char* pszValue, DWORD dwType, const void* pData, DWORD cb) override {
    ++writes;
    if (failOn == pszValue && cb == 0) {
      failOn.clear();
      return false;
    }
    return CPrinterData::SetPrinterRegData(pszValue, dwType, pData, cb);
  }
};

TEST_F(DevModePrinterData, UpgradeStoppedHalfWayLosesNoRecord) {
  for (const char* lib : {"QWFS31RT", "QWWM31RT", "QWXL31RT"}) InstallLibrary(lib);
  {
    CModuleMgr mgr(kPrinter);
    for (const char* lib : {"QWFS31RT", "QWWM31RT", "QWXL31RT"}) {
      const std::u16string path = std::u16string(qv::platform::kDriverDirectory) + qv::U16FromUtf8(lib) + u".dll";
      ASSERT_EQ(mgr.AddModule(path.c_str(), 1), MODULE_RESULT_OK) << lib;
    }
  }
  const auto before = Records();
  ASSERT_EQ(before.size(), 3u);
  FailingWrites pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  pd.failOn = "PDL1";  // the feature sets are cleared already when this write fails
  EXPECT_FALSE(pd.UpgradePrinter());
  EXPECT_TRUE(pd.IsModuleWriteFailed());
  EXPECT_EQ(Records(), before);

  pd.writes = 0;
  EXPECT_TRUE(pd.JwClearModuleReg("Render")) << "no records of that kind";
  EXPECT_EQ(pd.writes, 0);
}

// The first-use set-up: plug-in support, the standard modules of the driver directory
// registered by their own install commands (the optional one is not), "Installed".
TEST_F(DevModePrinterData, InstallDriverDataRegistersTheStandardModules) {
  for (const char* lib : {"QWFS31RT", "QWWM31RT", "QWXL31RT", "QWPE31RT"}) InstallLibrary(lib);
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  EXPECT_FALSE(pd.VerifyDriverInstalled());
  ASSERT_TRUE(pd.InstallDriverData());
  EXPECT_TRUE(pd.VerifyDriverInstalled());
  EXPECT_EQ(Value(u"QvPluginSupport"), (std::vector<BYTE>{1, 0, 0, 0}));
  std::vector<std::string> engines;
  for (const auto& [name, value] : Records()) {
    engines.push_back(name + "=" + reinterpret_cast<const MODULE_REGISTRY_ENTRY*>(value.data())->szEngineFile);
  }
  std::sort(engines.begin(), engines.end());
  EXPECT_EQ(engines, (std::vector<std::string>{"FeatureSet1=QWFS31RT.dll", "FeatureSet2=QWWM31RT.dll",
                                               "PDL1=QWXL31RT.dll"}));
}

TEST_F(DevModePrinterData, SystemInformationOfThePrinterAndItsJob) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  const SYSTEM_INFO_RECORD* r = pd.GetSystemInfoText();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::u16string(r->printerModel), std::u16string(kPrinter) + u"\n");
  EXPECT_EQ(std::u16string(r->printingPort), u"FILE:");
  EXPECT_EQ(std::u16string(r->pdlSelection), u"PclXL");
  EXPECT_EQ(r->userModeDriver, 1) << "cVersion 3";
  EXPECT_EQ(r->kernelModeDriver, 0);
  EXPECT_EQ(std::u16string(r->regionalSetting), u"English");
  EXPECT_NE(pd.GetSystemInfoText(), nullptr) << "built again on every call";
}

// The export of a profile sub-key of the printer's driver data.
TEST_F(DevModePrinterData, SettingsExportOfAProfileSubKey) {
  const std::u16string key = std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter +
                             u"\\PrinterDriverData\\Profile1";
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(h, u"JwTest", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(h);
  const std::string mapped = qv::platform::MapPath(std::u16string(u"C:\\export.txt"));
  fs::create_directories(fs::path(mapped).parent_path());
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  ASSERT_TRUE(pd.ExportSettingsToFile(HKEY_LOCAL_MACHINE, "Profile1", 7, "note", "C:\\export.txt", 0));
  // Expected text worked out by hand from the file layout.
  EXPECT_EQ(ReadFile(mapped),
            "QVDriver\r\nProfile1\r\n7\r\nnote\r\n\x0C"
            "JwTest\r\nREG_DWORD\r\n01000000\r\n");
}

TEST_F(DevModePrinterData, AnsiCopyMirrorsTheWideDevMode) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  pd.GetDevModeW()->dmCopies = 2;
  const DEVMODEA* a = pd.GetDevModeA();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->dmSize, 156);
  EXPECT_EQ(a->dmDriverExtra, 2048);
  EXPECT_EQ(pd.GetDevModeSizeA(), 2204u);
  EXPECT_STREQ(a->dmDeviceName, "QV Colour Demo");
  EXPECT_EQ(a->dmCopies, 2);
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<const BYTE*>(a) + 156, reinterpret_cast<BYTE*>(pd.GetDevModeW()) + 220, 2048))
      << "the private part as it is";
}

TEST_F(DevModePrinterData, PrivatePartReplacedByGivenBytes) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  std::vector<BYTE> priv(reinterpret_cast<BYTE*>(pd.GetDevModeW()) + 220, reinterpret_cast<BYTE*>(pd.GetDevModeW()) + 2268);
  reinterpret_cast<MAIN_PRIVATE_DATA*>(priv.data())->copies = 6;
  ASSERT_TRUE(pd.SetPrivateData(priv.data(), 2048));
  EXPECT_EQ(pd.GetMainPrivateData()->copies, 6);
  // A longer part grows the DEVMODE.
  priv.resize(3000, 0);
  ASSERT_TRUE(pd.SetPrivateData(priv.data(), 3000));
  EXPECT_EQ(pd.GetDevModeW()->dmDriverExtra, 3000);
  EXPECT_EQ(pd.GetMainPrivateData()->copies, 6);
  EXPECT_FALSE(pd.SetPrivateData(nullptr, 16));
}

// Every setting of a job is read and written in the main section in place, over its whole
// layout: a DEVMODE whose main section is cut short or runs past its private area is refused,
// and the current DEVMODE stays as it was. Each damaged DEVMODE is exactly as long as its sizes
// say and asks for a free paper size, the road that writes into the main section.
TEST_F(DevModePrinterData, SetPrivateDataRefusesADevModeWithoutAWholeMainSection) {
  const struct {
    WORD extra;
    DWORD mainSize;
    bool adopted;
    const char* why;
  } cases[] = {
      {16, 16, false, "a main section of its header alone"},
      {1007, 1007, false, "one byte short of the layout"},
      {600, 1008, false, "a size that runs past the private area"},
      {1008, 1008, true, "a whole section that fills the area"},
  };
  std::vector<BYTE> before;
  {
    CPrinterData ref;
    ASSERT_TRUE(Bind(ref));
    const auto* cur = reinterpret_cast<const BYTE*>(ref.GetDevModeW());
    ASSERT_NE(cur, nullptr);
    before.assign(cur, cur + 2268);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    ASSERT_NE(pd.GetDevModeW(), nullptr);
    std::vector<BYTE> given(before.begin(), before.begin() + 220 + c.extra);
    auto* dm = reinterpret_cast<DEVMODEW*>(given.data());
    dm->dmDriverExtra = c.extra;
    dm->dmPaperSize = 256;
    dm->dmPaperWidth = 1000;
    dm->dmPaperLength = 1500;
    dm->dmCopies = 7;
    reinterpret_cast<PRIVATE_SECTION_HEADER*>(given.data() + 220)->dwSize = c.mainSize;
    EXPECT_EQ(pd.GetMainPrivateDataOf(dm) != nullptr, c.adopted);
    EXPECT_EQ(FindMainPrivateSection(dm) != nullptr, c.adopted);

    EXPECT_EQ(pd.SetPrivateData(dm), c.adopted);
    const DEVMODEW* now = pd.GetDevModeW();
    ASSERT_NE(now, nullptr);
    ASSERT_NE(pd.GetMainPrivateData(), nullptr);
    if (c.adopted) {
      EXPECT_EQ(now->dmCopies, 7);
      EXPECT_EQ(now->dmDriverExtra, c.extra);
      EXPECT_NE(pd.GetSourceMediaSize(), nullptr);
    } else {
      EXPECT_EQ(0, std::memcmp(now, before.data(), before.size())) << "the current DEVMODE is kept";
    }
  }
}

// The lookups themselves answer no damaged main section, so that a DEVMODE made current by any
// other road is not used either: the paper and resolution questions fail cleanly.
TEST_F(DevModePrinterData, DamagedMainSectionIsNeverUsedByThePaperQuestions) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  const auto* cur = reinterpret_cast<const BYTE*>(pd.GetDevModeW());
  ASSERT_NE(cur, nullptr);
  std::vector<BYTE> given(cur, cur + 220 + 16);
  auto* dm = reinterpret_cast<DEVMODEW*>(given.data());
  dm->dmDriverExtra = 16;
  dm->dmPaperSize = 256;
  reinterpret_cast<PRIVATE_SECTION_HEADER*>(given.data() + 220)->dwSize = 16;
  ASSERT_TRUE(pd.SetCurrentDevModeW(dm));
  EXPECT_EQ(pd.GetMainPrivateData(), nullptr);
  EXPECT_FALSE(pd.CheckResolution());
  EXPECT_EQ(pd.GetSourceMediaSize(), nullptr);
  EXPECT_EQ(pd.GetDestMediaSize(), nullptr);
  LONG cx = 1, cy = 1;
  EXPECT_FALSE(pd.GetPaperSize(&cx, &cy, 0));
}

TEST_F(DevModePrinterData, SnapshotKeepsTheFirstCopy) {
  CPrinterData pd;
  ASSERT_TRUE(Bind(pd));
  EXPECT_EQ(pd.GetDevModeSnapshot(), nullptr);
  ASSERT_EQ(pd.SaveDevModeSnapshot(), 0u);
  pd.GetDevModeW()->dmCopies = 9;
  ASSERT_EQ(pd.SaveDevModeSnapshot(), 0u);
  ASSERT_NE(pd.GetDevModeSnapshot(), nullptr);
  EXPECT_EQ(pd.GetDevModeSnapshot()->dmCopies, 1);
}

TEST_F(DevModePrinterData, SpoolerCopyWithoutSectionsTakesTheCurrentOne) {
  HANDLE h = Open();
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(h, kPrinter, PLATFORM_NT5, true, true, 0, false));
  std::vector<BYTE> bare(220, 0);
  auto* b = reinterpret_cast<DEVMODEW*>(bare.data());
  b->dmSize = 220;
  b->dmSpecVersion = DM_SPECVERSION;
  {
    HANDLE w = Open(PRINTER_ALL_ACCESS);
    PRINTER_INFO_2W pi{};
    pi.pDevMode = b;
    ASSERT_TRUE(SetPrinterW(w, 2, reinterpret_cast<LPBYTE>(&pi), 0));
  }
  // The stored DEVMODE has no private part: the copy is the current DEVMODE cut to its size.
  const DEVMODEW* s = pd.GetSpoolerDevModeW();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dmSize, 220);
  EXPECT_EQ(s->dmDriverExtra, 0) << "never claims more than it holds";
  EXPECT_EQ(pd.GetSpoolerDevModeW(), s) << "read once";
}

// The colour demo model with `CustomUI` 16: TrueType text is sent as bitmaps until the user
// chooses otherwise, which the marker byte remembers.
class DevModeCustomUI : public DevModePrinterData {
 protected:
  std::string ModelText() override {
    std::string text = PrinterDataTest::ModelText();
    auto utf16 = [](const std::string& ascii) {
      std::string out;
      for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
      }
      return out;
    };
    const std::string section = utf16("[BASE_FEATURES]\r\n");
    const size_t at = text.find(section);
    EXPECT_NE(at, std::string::npos);
    text.insert(at + section.size(), utf16("CustomUI=16\r\n"));
    return text;
  }
};

TEST_F(DevModeCustomUI, TrueTypeOptionIsSetOnceAndThenKept) {
  std::vector<BYTE> stored;
  {
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    const DEVMODEW* dm = pd.GetDevModeW();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmTTOption, DMTT_BITMAP) << "new DEVMODE";
    stored.assign(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + 2268);
  }
  auto store = [&](SHORT tt, BYTE marker) {
    reinterpret_cast<DEVMODEW*>(stored.data())->dmTTOption = tt;
    stored.back() = marker;
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    PRINTER_INFO_2W pi{};
    pi.pDevMode = reinterpret_cast<DEVMODEW*>(stored.data());
    ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&pi), 0));
  };
  store(DMTT_DOWNLOAD, 0);
  {
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    ASSERT_NE(pd.GetDevModeW(), nullptr);
    EXPECT_EQ(pd.GetDevModeW()->dmTTOption, DMTT_BITMAP) << "marker 0: the rule applies";
    EXPECT_EQ(reinterpret_cast<BYTE*>(pd.GetDevModeW())[2267], 1);
  }
  store(DMTT_DOWNLOAD, 1);
  {
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    ASSERT_NE(pd.GetDevModeW(), nullptr);
    EXPECT_EQ(pd.GetDevModeW()->dmTTOption, DMTT_DOWNLOAD) << "the user's choice stays";
  }
}

// A stored DEVMODE of the current layout is kept as stored; one of an older section version is
// rebuilt, its public fields carried over.
TEST_F(DevModePrinterData, StoredDevModeIsKeptOnlyWhenCurrent) {
  std::vector<BYTE> stored;
  {
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    const DEVMODEW* dm = pd.GetDevModeW();
    stored.assign(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + 2268);
  }
  auto* s = reinterpret_cast<DEVMODEW*>(stored.data());
  s->dmCopies = 3;
  auto* main = reinterpret_cast<MAIN_PRIVATE_DATA*>(stored.data() + 220);
  main->copies = 3;
  const struct {
    WORD version;
    WORD wantVersion;
    WORD wantMainCopies;
    bool wantRepaired;
    const char* why;
  } cases[] = {{321, 321, 3, false, "current: kept as stored"}, {320, 321, 1, true, "older: rebuilt on the default"}};
  for (const auto& c : cases) {
    main->header.wVersion = c.version;
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    PRINTER_INFO_2W pi{};
    pi.pDevMode = s;
    ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&pi), 0));
    CPrinterData pd;
    ASSERT_TRUE(Bind(pd));
    const DEVMODEW* dm = pd.GetDevModeW();
    ASSERT_NE(dm, nullptr) << c.why;
    EXPECT_EQ(dm->dmCopies, 3) << c.why;
    ASSERT_NE(pd.GetMainPrivateData(), nullptr) << c.why;
    EXPECT_EQ(pd.GetMainPrivateData()->header.wVersion, c.wantVersion) << c.why;
    EXPECT_EQ(pd.GetMainPrivateData()->copies, c.wantMainCopies) << c.why;
    EXPECT_EQ(pd.IsDevModeRepaired(), c.wantRepaired) << c.why;
  }
}

// The description object of a plug-in decides: a newer kit is refused, a plain module of this
// system answers its own class.
TEST(DevModePlugInControlSet, DescriptionObjectDecides) {
  static int level = 0;
  static bool freed = false;
  struct Desc : CApiPlugInModule_110 {
    int GetInterfaceLevel() override { return level; }
    PFN_PLUGIN_MODULE_FREE GetFreeRoutine() override {
      return [](CApiPlugInModule_110* p) {
        freed = true;
        delete static_cast<Desc*>(p);
      };
    }
    int GetInfo(int, WCHAR*) override { return 0; }
    HBITMAP LoadBitmap() override { return nullptr; }
    void SetContext(int, void*) override {}
    int Reserved6(PLUGIN_SETTINGS_CONTEXT*) override { return 0; }
    bool GetDataInfo(PLUGIN_DATA_INFO*) override { return false; }
    void* GetPicture(LONG, LONG) override { return nullptr; }
  };
  static int classAsked = 0;
  PFN_GETCLASS getClass = [](const char* name, int) -> void* {
    if (std::strcmp(name, PLUGIN_UI_CLASS) == 0) return static_cast<CApiPlugInModule_110*>(new Desc);
    ++classAsked;
    return nullptr;
  };
  CPrinterData pd;
  level = 123;
  EXPECT_EQ(pd.LoadPlugInControlSet(getClass, "CMine"), nullptr);
  EXPECT_TRUE(freed);
  EXPECT_EQ(classAsked, 0) << "refused before its class is asked";
  level = 0;
  freed = false;
  EXPECT_EQ(pd.LoadPlugInControlSet(getClass, "CMine"), nullptr);
  EXPECT_TRUE(freed);
  EXPECT_EQ(classAsked, 1);
}

}  // namespace
