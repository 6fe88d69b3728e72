// The default setup block built from the model, and the upgrade of older stored blocks.
// Expected values are worked out by hand from the demo model descriptions in data/models and
// the field table of the setup block (defaults, per-version fix-ups).
#include <cstring>
#include <string>
#include <vector>

#include "module_registry.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;

namespace {

// The model text with some "Key=value" lines replaced or added to BASE_FEATURES. An edit whose
// key holds "=" replaces that text where it first stands ("StringID=1023" to "StringID=216").
std::string EditModel(const std::string& text, const std::vector<std::pair<std::u16string, std::u16string>>& edits) {
  std::u16string wide(text.size() / 2, u'\0');
  std::memcpy(wide.data(), text.data(), wide.size() * 2);
  for (const auto& [key, value] : edits) {
    if (key.find(u'=') != std::u16string::npos) {
      const size_t at = wide.find(key);
      EXPECT_NE(at, std::u16string::npos);
      if (at != std::u16string::npos) wide.replace(at, key.size(), value);
      continue;
    }
    const std::u16string line = u"\r\n" + key + u"=";
    const size_t at = wide.find(line);
    if (at != std::u16string::npos) {
      const size_t end = wide.find(u"\r\n", at + 2);
      wide.replace(at + line.size(), end - at - line.size(), value);
    } else {
      const size_t base = wide.find(u"BASE_FEATURES]\r\n");
      EXPECT_NE(base, std::u16string::npos);
      wide.insert(base + 16, key + u"=" + value + u"\r\n");
    }
  }
  std::string out(wide.size() * 2, '\0');
  std::memcpy(out.data(), wide.data(), out.size());
  return out;
}

DWORD Dword(const BYTE* b, size_t offset) {
  DWORD v;
  std::memcpy(&v, b + offset, 4);
  return v;
}
WORD Word(const BYTE* b, size_t offset) {
  WORD v;
  std::memcpy(&v, b + offset, 2);
  return v;
}

struct Field {
  size_t offset;
  int width;  // 1, 2 or 4 bytes
  DWORD expected;
  const char* why;
};

void ExpectFields(const BYTE* b, const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    const DWORD got = f.width == 1 ? b[f.offset] : f.width == 2 ? Word(b, f.offset) : Dword(b, f.offset);
    EXPECT_EQ(got, f.expected) << "offset " << f.offset << ": " << f.why;
  }
}

class SetupDefaultTest : public PrinterDataTest {
 protected:
  void Bind(CPrinterData& pd, bool allowSave = true) {
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, allowSave, 0, false));
  }
  void AddPdl(CPrinterData& pd, int n, DWORD flags) {
    MODULE_REGISTRY_ENTRY e{};
    e.cbSize = sizeof(e);
    e.dwFlags = flags;
    ASSERT_TRUE(pd.SetModuleRegistryEntry(("PDL" + std::to_string(n)).c_str(), &e));
  }
  void Store(const std::vector<BYTE>& b) {
    CPrinterData pd;
    Bind(pd);
    ASSERT_TRUE(pd.SetPrinterRegData("Setup", REG_BINARY, b.data(), static_cast<DWORD>(b.size())));
  }
  std::vector<BYTE> Stored() {
    CPrinterData pd;
    Bind(pd);
    DWORD cb = 0;
    pd.GetPrinterRegData("Setup", nullptr, &cb);
    std::vector<BYTE> b(cb);
    if (cb != 0) {
      EXPECT_TRUE(pd.GetPrinterRegData("Setup", b.data(), &cb));
    }
    return b;
  }
  // A stored block of the given version: size field = its length, a marker in the user name.
  static std::vector<BYTE> OldBlock(DWORD size, DWORD version) {
    std::vector<BYTE> b(std::max<DWORD>(size, 8), 0);
    std::memcpy(b.data(), &size, 4);
    std::memcpy(b.data() + 4, &version, 4);
    b.resize(size);
    return b;
  }
};

TEST_F(SetupDefaultTest, ColourModelDefaults) {
  CPrinterData pd;
  Bind(pd);
  AddPdl(pd, 1, MODULE_FLAG_LOAD | 1);
  AddPdl(pd, 2, MODULE_FLAG_LOAD | 0);
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  const auto* b = reinterpret_cast<const BYTE*>(s);
  // qw7655c: RDHDDefault=1, JOBRetentionSupport, SupportVACT2, SkipBlankPage, DuplexStandard, no
  // UncheckAppIgnore, no RamDiskSupport, MEM_SIZE 512..., languages 0,1,2,7.
  ExpectFields(b, {
      {0, 4, 2188, "size"},
      {4, 4, 288, "version"},
      {8, 4,
       (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 11) | (1u << 12) | (1u << 17) | (1u << 18),
       "the standard duplex unit, the hard disk (option 5, text 1023, in entry code 32), RAM disk (RDHDDefault 1), "
       "bit 4, job retention, no face-down reverse, ignore collate, auto configuration on Windows 7, skip blank pages"},
      {12, 2, 1, "two-hole punch unless a PGdefault key"},
      {16, 4, (1u << 5) | (1u << 6) | (1u << 8) | (1u << 21), "fixed bits, tab choice 1 without QvTabOptions"},
      {20, 1, 1, ""},
      {36, 4, 32, "entry code: RDHDDefault 1 adds 32"},
      {40, 4, 512, "first MEM_SIZE entry"},
      {44, 4, 0, "no RamDiskSupport: no RAM disk size"},
      {48, 4, 0, "not a GDI-mode model"},
      {92, 4, 1, ""},
      {192, 1, 2, "PDL2 is PCL XL, the model's first language"},
      {193, 1, 0, "PCL XL"},
      {200, 1, 1, ""},
      {204, 4, 0x240007FF, ""},
      {208, 2, 0x0004, "bit 2; no LegacyModel"},
      {216, 2, 4, ""},
      {224, 2, 4, ""},
      {232, 2, 4, ""},
      {234, 2, 0, "inches for a U.S. English user"},
      {236, 2, 3, ""},
      {240, 2, 1, ""},
      {242, 1, 100, ""},
      {252, 1, 0, "UI language not fixed"},
      {256, 4, 9, "English"},
      {260, 2, 0x0409, "user language"},
      {368, 2, 0x000A, "a disk is installed: bits 1 and 3"},
      {412, 2, 5, "PDF options bits 0 and 2"},
      {414, 2, 1, ""},
      {418, 2, 1, "PDF security kind"},
      {492, 4, 0x100, ""},
      {1316, 4, 1, ""},
      {1920, 4, 0, "no settings lock"},
  });
  // Not saved by the read.
  EXPECT_TRUE(Stored().empty());
}

class MonoModelTest : public SetupDefaultTest {
 protected:
  std::string ModelText() override { return ReadFile(std::string(QV_MODELS_DIR) + "/rx2065.mds"); }
};

TEST_F(MonoModelTest, MonoModelDefaults) {
  CPrinterData pd;
  Bind(pd);
  AddPdl(pd, 1, MODULE_FLAG_LOAD | 2);
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  // rx2065: DuplexStandard, SkipBlankPage, no disk, no job retention, no SupportVACT2,
  // MEM_SIZE 256..., languages 0 and 2.
  ExpectFields(reinterpret_cast<const BYTE*>(s), {
      {8, 4, (1u << 0) | (1u << 4) | (1u << 11) | (1u << 12) | (1u << 18), "duplex standard, no disk"},
      {36, 4, 0, "entry code 0"},
      {40, 4, 256, "first MEM_SIZE entry"},
      {192, 1, 1, "PDL1"},
      {193, 1, 2, "PCL5e, the model's second language"},
      {368, 2, 0x000C, "no disk: bits 2 and 3"},
  });
}

class EditedModelTest : public SetupDefaultTest {
 protected:
  std::string ModelText() override { return EditModel(PrinterDataTest::ModelText(), edits_); }
  static std::vector<std::pair<std::u16string, std::u16string>> edits_;
};
std::vector<std::pair<std::u16string, std::u16string>> EditedModelTest::edits_;

TEST_F(EditedModelTest, ModelKeysChooseTheDefaults) {
  struct Case {
    std::vector<std::pair<std::u16string, std::u16string>> edits;
    std::vector<Field> fields;
    const char* why;
  } cases[] = {
      // The demo's hard disk option (option 5) has the text 1023, whose installed bit in the entry
      // code gives the hard-disk flag: the cases of the keys alone name it by the label 216.
      {{{u"RDHDDefault", u"2"}, {u"StringID=1023", u"StringID=216"}},
       {{8, 4, (1u << 0) | (1u << 1) | (1u << 4) | (1u << 5) | (1u << 11) | (1u << 12) | (1u << 17) | (1u << 18), ""},
        {36, 4, 64, ""},
        {368, 2, 0x000A, ""}},
       "RDHDDefault 2: hard disk, entry code 64"},
      {{{u"RDHDDefault", u"2"}},
       {{8, 4, (1u << 0) | (1u << 4) | (1u << 5) | (1u << 11) | (1u << 12) | (1u << 17) | (1u << 18), ""},
        {36, 4, 64, ""},
        {368, 2, 0x000C, ""}},
       "RDHDDefault 2 with option 5 the hard disk 1023: entry code 64 leaves it out, so no hard disk"},
      {{{u"RDHDDefault", u"0"}, {u"RamDiskSupport", u"1"}, {u"RAMDefaultSize", u"0"}},
       {{44, 4, 12, ""}, {36, 4, 0, ""}, {368, 2, 0x000C, ""}},
       "RAM disk support without a default size: 12"},
      {{{u"PGdefault7145", u"1"}, {u"StringID=1023", u"StringID=216"}},
       {{8, 4, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 11) | (1u << 12) |
                   (1u << 17) | (1u << 18), ""},
        {12, 2, 0, ""},
        {36, 4, 1, ""}},
       "PGdefault7145: duplex, hard disk, bit 6, no punch unit, entry code 1"},
      {{{u"CustomDevOption", u"5"}, {u"DefaultDuplex", u"1"}},
       {{36, 4, 5, ""}, {8, 4, (1u << 0) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 11) | (1u << 12) | (1u << 17) | (1u << 18), ""}},
       "CustomDevOption replaces the entry code; DefaultDuplex gives the duplex unit"},
      {{{u"LegacyModel", u"1"}, {u"CustomUI", u"17"}, {u"UncheckAppIgnore", u"1"}},
       {{48, 4, 1, ""}, {208, 2, 0x0104, ""}, {16, 4, (1u << 2) | (1u << 5) | (1u << 6) | (1u << 8) | (1u << 21), ""},
        {8, 4, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 11) | (1u << 17) | (1u << 18), ""}},
       "LegacyModel: GDI mode and bit 8 at 208; CustomUI 17: job accounting; UncheckAppIgnore"},
  };
  for (const Case& c : cases) {
    edits_ = c.edits;
    TearDown();
    SetUp();
    CPrinterData pd;
    Bind(pd);
    PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
    ASSERT_NE(s, nullptr) << c.why;
    SCOPED_TRACE(c.why);
    ExpectFields(reinterpret_cast<const BYTE*>(s), c.fields);
  }
  edits_.clear();
}

TEST_F(SetupDefaultTest, TabOptionsComeFromPrinterData) {
  CPrinterData pd;
  Bind(pd);
  const DWORD tab = 2, qp = 1;
  ASSERT_TRUE(pd.SetPrinterRegData("QvTabOptions", REG_DWORD, &tab, 4));
  ASSERT_TRUE(pd.SetPrinterRegData("QvQPDefault", REG_DWORD, &qp, 4));
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->lockFlags & 0x700u, (2u << 8) | (1u << 10));
}

TEST_F(SetupDefaultTest, NoModelNoBlock) {
  std::filesystem::remove(driverDir_ + "/QW7655C.MDS");
  CPrinterData pd;
  Bind(pd);
  EXPECT_EQ(pd.GetPrinterSetup(), nullptr);
  EXPECT_EQ(pd.CreateDefaultSetup(), nullptr);
}

TEST_F(SetupDefaultTest, ResetSavesANewDefault) {
  Store(OldBlock(2188, 288));
  CPrinterData pd;
  Bind(pd);
  ASSERT_NE(pd.GetPrinterSetup(), nullptr);
  EXPECT_TRUE(pd.ResetPrinterSetup());
  // The reset reads the stored block again: the same block, migration mark included.
  EXPECT_EQ(Dword(Stored().data(), 16), 1u << 22);
  ASSERT_NE(pd.CreateDefaultSetup(), nullptr);
  EXPECT_TRUE(pd.SavePrinterSetup());
  EXPECT_EQ(Dword(Stored().data(), 36), 32u);
}

TEST_F(SetupDefaultTest, Version270KeepsItsValuesAndGetsTheFixups) {
  std::vector<BYTE> b = OldBlock(2188, 270);
  std::memcpy(b.data() + 96, "Marker", 7);             // user name
  b[40] = 0x44;                                        // installed memory
  std::memset(b.data() + 376, 0xAB, 36);               // 376..411: cleared by the upgrade
  const WORD vpdl = 0x0006;                            // bit 1 cleared by the upgrade
  std::memcpy(b.data() + 232, &vpdl, 2);
  Store(b);
  CPrinterData pd;
  Bind(pd);
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  const auto* u = reinterpret_cast<const BYTE*>(s);
  EXPECT_STREQ(reinterpret_cast<const char*>(u + 96), "Marker");
  ExpectFields(u, {
      {0, 4, 2188, ""},
      {4, 4, 288, "current version"},
      {40, 4, 0x44, "kept"},
      {232, 2, 0x0004, "bit 1 cleared"},
      {368, 2, 0x000C, "set as in the table: no disk in the stored options"},
      {372, 4, 0, "kept (zero)"},
      {376, 4, 0, "cleared"},
      {408, 4, 0, "cleared"},
      {412, 2, 0x0005, "v < 278: bits 0 and 2"},
      {16, 4, (1u << 5) | (1u << 6) | (1u << 8) | (1u << 21) | (1u << 22),
       "v < 281 tab bits, v < 285 bits 5, 6, 21, and the lock migration"},
      {8, 4, (1u << 17) | (1u << 18), "v < 279: auto configuration; v < 285: skip blank pages"},
      {260, 2, 0x0409, "current user language"},
  });
  EXPECT_EQ(s->reserved376[31], 0);
  const std::vector<BYTE> saved = Stored();
  ASSERT_EQ(saved.size(), 2188u);
  EXPECT_EQ(std::memcmp(saved.data(), u, 2188), 0);
}

TEST_F(SetupDefaultTest, PerVersionFixups) {
  struct Case {
    DWORD version;
    std::vector<Field> fields;
    const char* why;
  } cases[] = {
      {264, {{236, 2, 3, ""}, {240, 2, 1, ""}, {242, 1, 100, ""}}, "v <= 264: the display words"},
      {265, {{236, 2, 0, "kept"},
             {8, 4, (1u << 12) | (1u << 14) | (1u << 17) | (1u << 18), "bits 10 and 13 cleared, bit 12 from the model"}},
       "v 265"},
      {280, {{8, 4, (1u << 10) | (1u << 13) | (1u << 18), "bits 10 and 13 kept, bit 14 cleared, bit 17 kept 0"},
             {16, 4, (1u << 5) | (1u << 6) | (1u << 8) | (1u << 21) | (1u << 22), ""}},
       "v 280: no v <= 270 changes"},
      {286, {{8, 4, (1u << 10) | (1u << 13), "v >= 285: bit 18 not touched"}, {16, 4, 1u << 22, "only the migration"}},
       "v 286"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> b = OldBlock(2188, c.version);
    const DWORD opts = (1u << 10) | (1u << 13) | (1u << 14);
    std::memcpy(b.data() + 8, &opts, 4);
    const WORD storage = 0x0008;  // bit 3: the storage word is not reset after v 269
    std::memcpy(b.data() + 368, &storage, 2);
    Store(b);
    CPrinterData pd;
    Bind(pd);
    PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
    ASSERT_NE(s, nullptr) << c.why;
    SCOPED_TRACE(c.why);
    ExpectFields(reinterpret_cast<const BYTE*>(s), c.fields);
  }
}

TEST_F(SetupDefaultTest, DamagedOrTooOldBlocksGiveTheSavedDefault) {
  struct Case {
    std::vector<BYTE> block;
    const char* why;
  } cases[] = {
      {OldBlock(2188, 262), "version 262 is too old"},
      {OldBlock(4000, 300), "larger than the layout"},
      {OldBlock(6, 288), "shorter than the size and version"},
      {[] {
         std::vector<BYTE> b = OldBlock(1000, 280);
         const DWORD lie = 2188;
         std::memcpy(b.data(), &lie, 4);
         return b;
       }(),
       "size field says 2188, the value holds 1000 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> b = c.block;
    if (b.size() > 100) std::memcpy(b.data() + 96, "Marker", 7);
    Store(b);
    CPrinterData pd;
    Bind(pd);
    PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
    ASSERT_NE(s, nullptr) << c.why;
    EXPECT_EQ(s->dwVersion, 288u) << c.why;
    EXPECT_EQ(s->userName[0], 0) << c.why << ": nothing of the stored block is taken";
    EXPECT_EQ(s->installedOptionMask, 32u) << c.why << ": the model's default";
    const std::vector<BYTE> saved = Stored();
    ASSERT_EQ(saved.size(), 2188u) << c.why;
    EXPECT_EQ(std::memcmp(saved.data(), s, 2188), 0) << c.why;
  }
}

TEST_F(SetupDefaultTest, ShorterOlderBlockIsCopiedOverTheDefault) {
  // A consistent older block of 1000 bytes: its bytes replace the start of the default.
  std::vector<BYTE> b = OldBlock(1000, 284);
  std::memcpy(b.data() + 96, "Short", 6);
  Store(b);
  CPrinterData pd;
  Bind(pd);
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->userName, "Short");
  EXPECT_EQ(s->dwSize, 2188u);
  EXPECT_EQ(s->dword1316, 1u) << "beyond the stored length the default stays";
}

TEST_F(SetupDefaultTest, StoredLanguageFindsItsModule) {
  CPrinterData first;
  Bind(first);
  AddPdl(first, 1, MODULE_FLAG_LOAD | 0);
  AddPdl(first, 2, MODULE_FLAG_LOAD | 7);
  struct Case {
    BYTE pdl;
    BYTE number, kind;
    const char* why;
  } cases[] = {
      {7, 2, 7, "PDF has record 2"},
      {1, 1, 0, "no PCL5c record: chosen again as for a new block"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> b = OldBlock(2188, 286);
    b[193] = c.pdl;
    b[192] = 9;
    Store(b);
    CPrinterData pd;
    Bind(pd);
    PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
    ASSERT_NE(s, nullptr) << c.why;
    EXPECT_EQ(s->pdlModuleNumber, c.number) << c.why;
    EXPECT_EQ(s->pdlCode, c.kind) << c.why;
  }
}

TEST_F(SetupDefaultTest, OlderLayoutOfNamedBuildsIsRemapped) {
  std::vector<BYTE> b = OldBlock(1916, 280);
  std::memcpy(b.data() + 96, "Remap", 6);
  const char16_t text[] = u"C:\\Text";
  std::memcpy(b.data() + 492, text, sizeof(text));
  std::memcpy(b.data() + 1012, "PdfPart", 8);     // -> 492
  std::memcpy(b.data() + 1540, "Login", 6);       // -> 1020
  std::memcpy(b.data() + 1844, "Tail", 5);        // -> 1324
  const WORD pdf412 = 0xFFFF;                     // only bits 0 to 2 are taken
  std::memcpy(b.data() + 412, &pdf412, 2);
  Store(b);
  CPrinterData pd;
  Bind(pd);
  pd.SetPreviousBuildCode(u"42FF");
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  const auto* u = reinterpret_cast<const BYTE*>(s);
  EXPECT_STREQ(reinterpret_cast<const char*>(u + 96), "Remap");
  EXPECT_EQ(std::u16string(s->text1396), u"C:\\Text");
  EXPECT_STREQ(reinterpret_cast<const char*>(u + 492), "PdfPart");
  EXPECT_STREQ(reinterpret_cast<const char*>(u + 1020), "Login");
  EXPECT_STREQ(reinterpret_cast<const char*>(u + 1324), "Tail");
  EXPECT_EQ(s->pdfOptions, 0x0007);
  EXPECT_EQ(s->dword1316, 0u) << "old bytes 1836..1839 land on 1316";

  // The same block without the build code is an ordinary shorter block.
  Store(b);
  CPrinterData plain;
  Bind(plain);
  PRINTER_SETUP_BLOCK* p = plain.GetPrinterSetup();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->text1396[0], 0);
}

TEST_F(SetupDefaultTest, RawAndRemappedReadsReportTheirSize) {
  CPrinterData pd;
  Bind(pd);
  DWORD cb = 100;
  EXPECT_FALSE(pd.JwReadPrinterSetup(nullptr, &cb));
  EXPECT_EQ(cb, 0u) << "no stored value";
  Store(OldBlock(1916, 280));
  cb = 0;
  EXPECT_FALSE(pd.JwReadPrinterSetup(nullptr, &cb));
  EXPECT_EQ(cb, 1916u);
  std::vector<BYTE> buf(1916);
  EXPECT_TRUE(pd.JwReadPrinterSetup(buf.data(), &cb));
  cb = 0;
  EXPECT_FALSE(pd.ReadPrinterSetupRemapped(nullptr, &cb));
  EXPECT_EQ(cb, 2188u);
  Store(OldBlock(500, 280));
  cb = 2188;
  std::vector<BYTE> full(2188);
  EXPECT_FALSE(pd.ReadPrinterSetupRemapped(full.data(), &cb)) << "too short for the older layout";
  EXPECT_EQ(cb, 0u);
}

}  // namespace
