/*
 * Checks the records a CPrinterData serves from its printer's model file. The fixture writes the
 * text from ModelText() into the driver directory and installs the printer, then a test binds an
 * object to it. Binding compiles nothing: the first question about the model does, and leaves a
 * compiled file beside the text. Fixtures that need another model override ModelText(), which runs
 * during SetUp and so before binding. A test that changes the files or the user language after a
 * model was read binds a new object, as one already bound keeps what it has loaded.
 */
#include <cstring>
#include <filesystem>
#include <string>

#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "module_registry.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;

namespace {

class ModelRecordsTest : public PrinterDataTest {
 protected:
  // Returns the result instead of asserting, so that a test can wrap it in ASSERT_TRUE and stop
  // itself. It must come before any question to pd_.
  bool Bind() { return pd_.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false); }
  CPrinterData pd_;
};

// Expected values from the text of data/models/qw7655c.mds.
TEST_F(ModelRecordsTest, CompilesOnDemandAndServesRecords) {
  ASSERT_TRUE(Bind());
  // Shows that Setup alone leaves no compiled file. The GetBaseFeatures call that follows is what
  // triggers the compilation.
  EXPECT_FALSE(std::filesystem::exists(driverDir_ + "/QW7655C.MDx"));
  ASSERT_NE(pd_.GetBaseFeatures(), nullptr);
  // Either spelling of the extension is accepted, because on a case-sensitive file system the two
  // are different names.
  EXPECT_TRUE(std::filesystem::exists(driverDir_ + "/QW7655C.MDx") ||
              std::filesystem::exists(driverDir_ + "/QW7655C.MDX"));
  EXPECT_EQ(pd_.GetBaseFeatures(), pd_.GetBaseFeatures());  // cached

  EXPECT_EQ(pd_.GetModelRecordCount(MDT_MEDIA_SIZE), 9);
  EXPECT_EQ(pd_.GetModelRecordCount(MDT_MEDIA_TYPE), 5);
  EXPECT_EQ(pd_.GetModelRecordCount(MDT_MEDIA_SOURCE), 6);
  EXPECT_EQ(pd_.GetModelRecordCount(MDT_OUTPUT_BIN), 3);
  EXPECT_EQ(pd_.GetModelRecordCount(MDT_PDL_COMMAND), 3);

  // A record is asked for by its position in the model, not by its value id: A4 is at position 0
  // with value id 9, Letter at position 1 with value id 1. The bytes come back untyped and are
  // cast to the structure of the section asked for.
  const auto* a4 = reinterpret_cast<const MD_MEDIA_SIZE*>(pd_.GetModelRecord(MDT_MEDIA_SIZE, 0));
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(a4->ValueID, 9);
  EXPECT_EQ(a4->StringID, 385) << "A4 by the text id the paper rules know";
  // A4 is 210 mm wide, so page sizes in the records are in tenths of a millimetre.
  EXPECT_EQ(a4->PageSize[0], 2100);
  const auto* letter = reinterpret_cast<const MD_MEDIA_SIZE*>(pd_.GetModelRecord(MDT_MEDIA_SIZE, 1));
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->ValueID, 1);
  // Nine sizes occupy positions 0 to 8, so 9 is the first one past the end and must give null. The
  // same goes for position 3 of the three output bins.
  EXPECT_EQ(pd_.GetModelRecord(MDT_MEDIA_SIZE, 9), nullptr);
  EXPECT_EQ(pd_.GetModelRecord(MDT_OUTPUT_BIN, 3), nullptr);
  EXPECT_NE(pd_.GetCommandOrderRecord(), nullptr);
  EXPECT_NE(pd_.GetMemSizeRecord(), nullptr);
}

// The demo printers as data/models/README.md describes them: every tray takes the standard
// sizes and every media type, the envelopes (DEVMODE codes 20 and 27) come from the tray that
// takes envelopes, every size that duplexes allows booklet, the colour printer has a colour
// user interface and a standard duplex unit is no manual duplex.
class DemoModelTest : public ModelRecordsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string ModelText() override { return ReadFile(std::string(QV_MODELS_DIR) + "/" + GetParam()); }
};

TEST_P(DemoModelTest, TraysSizesAndDuplexAsDescribed) {
  ASSERT_TRUE(Bind());
  const int sizes = pd_.GetModelRecordCount(MDT_MEDIA_SIZE), types = pd_.GetModelRecordCount(MDT_MEDIA_TYPE);
  DWORD standard = 0, envelopes = 0;
  // Sorts the sizes into two bit masks in which bit i stands for the size at position i, the
  // numbering a tray's MediaSize field uses. A size with value id 20 or 27 sets its bit in
  // envelopes, any other in standard.
  for (int i = 0; i < sizes; ++i) {
    const auto* s = reinterpret_cast<const MD_MEDIA_SIZE*>(pd_.GetModelRecord(MDT_MEDIA_SIZE, WORD(i)));
    ASSERT_NE(s, nullptr) << i;
    (s->ValueID == 20 || s->ValueID == 27 ? envelopes : standard) |= 1u << i;
    // Bit 0 of Attribute set means that the size refuses booklet, so it must be clear wherever
    // duplex is allowed.
    if (s->Duplex != 0) EXPECT_EQ(s->Attribute & 1u, 0u) << "size " << s->ValueID << " refuses booklet";
  }
  // One bit per media type: five types give (1 << 5) - 1 = 31, the low five bits.
  const DWORD allTypes = (1u << types) - 1;
  for (int i = 0; i < pd_.GetModelRecordCount(MDT_MEDIA_SOURCE); ++i) {
    const auto* t = reinterpret_cast<const MD_MEDIA_SOURCE*>(pd_.GetModelRecord(MDT_MEDIA_SOURCE, WORD(i)));
    ASSERT_NE(t, nullptr) << i;
    SCOPED_TRACE(t->ValueID);
    EXPECT_EQ(t->MediaSize & standard, standard) << "every standard size";
    // All or nothing: a tray that feeds envelopes must list each envelope size, any other tray
    // none of them.
    EXPECT_EQ(t->MediaSize & envelopes, t->EnvSizeSupport != 0 ? envelopes : 0u) << "envelopes where they feed";
    EXPECT_EQ(t->MediaType & allTypes, allTypes) << "every media type";
  }
  const BYTE* base = pd_.GetBaseFeatures();
  // Both demo models run through here, so the colour and duplex rules apply just where the model
  // has the feature.
  if (qv::devmode::HasBaseFeature(base, "ColorPrinter")) {
    EXPECT_GE(qv::devmode::BaseFeature(base, "ColorUIType"), 4) << "below 4 prints every colour job in mono";
  }
  if (qv::devmode::HasBaseFeature(base, "DuplexStandard")) {
    EXPECT_FALSE(qv::devmode::HasBaseFeature(base, "ManualDuplexSupport"));
  }
}

INSTANTIATE_TEST_SUITE_P(DemoPrinters, DemoModelTest, ::testing::Values("qw7655c.mds", "rx2065.mds"));

// The demo model is a colour printer: every resolution it offers draws in 24-bit colour, so its
// fills and pens are not turned to grey.
TEST_F(ModelRecordsTest, ColourModelResolutionsAreColour) {
  ASSERT_TRUE(Bind());
  const int count = pd_.GetModelRecordCount(MDT_RESOLUTION);
  // Without this a model with no resolutions would pass, as the loop would check nothing.
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) {
    const auto* r = reinterpret_cast<const MD_RESOLUTION*>(pd_.GetModelRecord(MDT_RESOLUTION, i));
    ASSERT_NE(r, nullptr) << i;
    EXPECT_EQ(r->ColorFormat, 2) << "resolution " << i << " (" << r->Resolution[0] << " dpi)";
  }
}

TEST_F(ModelRecordsTest, PdlCommandNumbersAndTexts) {
  ASSERT_TRUE(Bind());
  // The kind is what GetPdlCommand returns: 0 for not found, 1 for a number written to value, 2
  // for a text copied to the buffer. Value and text are compared only for the kind that fills
  // them.
  struct Case {
    WORD pdl, group;
    DWORD id;
    int kind;
    DWORD value;
    const char* text;
    const char* why;
  } cases[] = {
      {0, 1, 1, 2, 0, "@PJL SET RENDERMODE=COLOR", "text entry"},
      {0, 1, 3, 1, 600, nullptr, "number entry"},
      {1, 1, 2, 1, 300, nullptr, "second language"},
      {7, 1, 1, 2, 0, "@PJL ENTER LANGUAGE=PDF", "last record"},
      {0, 1, 9, 0, 0, nullptr, "no such command in the record"},
      {2, 1, 1, 0, 0, nullptr, "no record for the language"},
  };
  for (const Case& c : cases) {
    DWORD value = 0;
    char text[256] = {};
    EXPECT_EQ(pd_.GetPdlCommand(c.pdl, c.group, c.id, &value, text), c.kind) << c.why;
    if (c.kind == 1) {
      EXPECT_EQ(value, c.value) << c.why;
    }
    if (c.kind == 2) {
      EXPECT_STREQ(text, c.text) << c.why;
    }
    // Both output pointers may be null; the call then just reports which kind of entry exists.
    EXPECT_EQ(pd_.GetPdlCommand(c.pdl, c.group, c.id, nullptr, nullptr), c.kind) << c.why;
  }
}

TEST_F(ModelRecordsTest, MissingModelAnswersNothing) {
  // Nothing has been compiled at this point, so removing the text leaves no form of the model.
  // Binding must still succeed, with null or 0 as the answers.
  std::filesystem::remove(driverDir_ + "/QW7655C.MDS");
  ASSERT_TRUE(Bind());
  EXPECT_EQ(pd_.GetBaseFeatures(), nullptr);
  EXPECT_EQ(pd_.GetModelRecordCount(MDT_MEDIA_SIZE), 0);
  EXPECT_EQ(pd_.GetPdlCommand(0, 1, 1, nullptr, nullptr), 0);
}

// A compiled file cut or changed after its compilation (its header still current) is compiled
// again from the model text, not read.
TEST_F(ModelRecordsTest, DamagedModelFileIsRebuilt) {
  ASSERT_TRUE(Bind());
  ASSERT_NE(pd_.GetBaseFeatures(), nullptr);
  std::string mdxPath = driverDir_ + "/QW7655C.MDx";
  if (!std::filesystem::exists(mdxPath)) mdxPath = driverDir_ + "/QW7655C.MDX";
  const std::string good = ReadFile(mdxPath);
  ASSERT_GT(good.size(), 100u);
  std::string flipped = good;
  // Flips a single bit and leaves the length as it was, so the damage can be found from the
  // content but not from the file size.
  flipped[16 + 438 + 40] ^= 0x20;  // inside the first record after BASE_FEATURES
  // Dropping the last MODEL_FILE_CHECK leaves a file that ends on a whole record, so walking the
  // records would meet no broken one. Its absence alone has to give the cut away.
  struct Case {
    std::string file;
    const char* why;
  } cases[] = {
      {good.substr(0, good.size() - 5), "cut inside the last record"},
      {good.substr(0, good.size() - sizeof(MODEL_FILE_CHECK)), "cut at its last record boundary"},
      {good.substr(0, 16), "the header only"},
      {flipped, "a changed byte"},
  };
  for (const Case& c : cases) {
    WriteFile(mdxPath, c.file);
    // pd_ holds the model it loaded before the damage, so a new object is needed to make the file
    // be read again.
    CPrinterData other;
    ASSERT_TRUE(other.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    ASSERT_TRUE(other.LoadModelData()) << c.why;
    EXPECT_EQ(other.GetModelRecordCount(MDT_MEDIA_SIZE), 9) << c.why;
    // Compares byte for byte with the first compilation, so compiling the same text twice has to
    // give identical output.
    EXPECT_EQ(ReadFile(mdxPath), good) << c.why << ": compiled again";
  }
}

// The demo model with three regional sizes (string id 1995) after its own nine.
class RegionalSizesTest : public ModelRecordsTest {
 protected:
  std::string ModelText() override {
    std::string text = PrinterDataTest::ModelText();
    std::u16string wide(text.size() / 2, u'\0');
    std::memcpy(wide.data(), text.data(), wide.size() * 2);
    std::u16string extra;
    // The model's own sizes are sections 0 to 8, so the added ones become 9, 10 and 11 with value
    // ids 288, 289 and 290.
    int index = 9;
    for (const char16_t* value : {u"288", u"289", u"290"}) {
      const std::string number = std::to_string(index);
      extra += u"[MEDIA_SIZE " + std::u16string(number.begin(), number.end()) + u"]\r\nAttribute=1\r\nStringID=1995\r\nValueID=" + value +
               u"\r\nPageSize=216, 340\r\nPrintablePort=4900, 7800\r\nPageOffsetPort=4.2, 4.2\r\n"
               u"PrintableLand=7800, 4900\r\nPageOffsetLand=4.2, 4.2\r\n";
      ++index;
    }
    const size_t at = wide.find(u"[AUTO_SCALE 0]");
    EXPECT_NE(at, std::u16string::npos);
    wide.insert(at, extra);
    std::string out(wide.size() * 2, '\0');
    std::memcpy(out.data(), wide.data(), out.size());
    return out;
  }
};

TEST_F(RegionalSizesTest, CountAndPositionFollowTheUserLanguage) {
  // The model holds twelve sizes, but a regional one is counted only if it suits the user's
  // language. For Brazil that is value id 290, stored as section 11 yet served at position 9:
  // hidden records leave no gap.
  struct Case {
    LANGID lang;
    LONG count;
    WORD shownValue;  // value id at position 9, 0 for none
    const char* why;
  } cases[] = {
      // The user language comes from the user locale; the platform's locale table has Brazil
      // but none of the Spanish locales that show a regional size.
      {0x040C, 9, 0, "French: no regional size"},
      {0x0416, 10, 290, "Portuguese (Brazil)"},
      {0x0C0A, 9, 0, "Spanish (Spain): no regional size"},
  };
  for (const Case& c : cases) {
    qv::platform::Config().userDefaultLanguage = c.lang;
    CPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    EXPECT_EQ(pd.GetModelRecordCount(MDT_MEDIA_SIZE), c.count) << c.why;
    const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(pd.GetModelRecord(MDT_MEDIA_SIZE, 9));
    if (c.shownValue == 0) {
      EXPECT_EQ(r, nullptr) << c.why;
    } else {
      ASSERT_NE(r, nullptr) << c.why;
      EXPECT_EQ(r->ValueID, c.shownValue) << c.why;
    }
    // The ordinary sizes keep their positions whatever the language: position 0 stays A4.
    const auto* first = reinterpret_cast<const MD_MEDIA_SIZE*>(pd.GetModelRecord(MDT_MEDIA_SIZE, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ValueID, 9) << c.why;
  }
}

}  // namespace

namespace {

TEST_F(ModelRecordsTest, InstalledPdlFollowsTheModelOrder) {
  ASSERT_TRUE(Bind());
  // A marker value: when no language is installed the call returns 11 and must leave the number as
  // it was.
  BYTE number = 0xEE;
  EXPECT_EQ(pd_.FindInstalledPdl(&number), 11);  // no module records
  EXPECT_EQ(number, 0xEE);
  MODULE_REGISTRY_ENTRY e{};
  e.cbSize = sizeof(e);
  // The low bits of the flags carry the language number, here 1 for record PDL1 and below 0 for
  // PDL2. The records thus stand in the reverse of the model's order, so the first record found is
  // not the right answer.
  e.dwFlags = MODULE_FLAG_LOAD | 1;
  ASSERT_TRUE(pd_.SetModuleRegistryEntry("PDL1", &e));
  e.dwFlags = MODULE_FLAG_LOAD | 0;
  ASSERT_TRUE(pd_.SetModuleRegistryEntry("PDL2", &e));
  // The model lists PCL XL (0) first: record 2 wins over record 1.
  EXPECT_EQ(pd_.FindInstalledPdl(&number), 0);
  // The number is that of the record, the 2 of PDL2, while the return value is the language, 0.
  EXPECT_EQ(number, 2);
}

}  // namespace
