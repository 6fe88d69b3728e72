// Reassigned media sources, the model's language and job-retention tests and the device-fonts
// object. Media source value ids are those of the demo models' MEDIA_SOURCE sections.
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"
#include "resources/CResourceManager.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;

namespace {

// Inserts lines at the top of the model's BASE_FEATURES section. The model text is UTF-16 held in
// a byte string, so it is copied into 16-bit units for the search and the insertion and copied
// back to bytes afterwards.
std::string AddBaseKeys(const std::string& text, const std::u16string& lines) {
  std::u16string wide(text.size() / 2, u'\0');
  std::memcpy(wide.data(), text.data(), wide.size() * 2);
  const size_t base = wide.find(u"BASE_FEATURES]\r\n");
  EXPECT_NE(base, std::u16string::npos);
  // The search text is 16 units long (13 for the name, then the bracket, CR and LF), so the new
  // keys start on the line right after the section header.
  wide.insert(base + 16, lines);
  std::string out(wide.size() * 2, '\0');
  std::memcpy(out.data(), wide.data(), out.size());
  return out;
}

class LookupsTest : public PrinterDataTest {
 protected:
  void Bind(CPrinterData& pd) { ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false)); }
  // "BinReassign": {first, assigned} pairs, then any trailing bytes.
  static void StoreReassign(CPrinterData& pd, const std::vector<WORD>& assigned, size_t trailing = 0) {
    // Each entry takes four bytes, two WORDs. For {260, 7} with 2 trailing bytes the value is 100,
    // 260, 101, 7 and two bytes of 0xEE, 10 bytes in all. The position of an entry is the position
    // of the media source it belongs to.
    std::vector<BYTE> v(assigned.size() * 4 + trailing, 0xEE);
    for (size_t i = 0; i < assigned.size(); ++i) {
      // The first words are 100, 101 and so on, numbers that no test expects back, so a lookup
      // that read the wrong half of an entry would show.
      const WORD first = static_cast<WORD>(100 + i);
      std::memcpy(v.data() + i * 4, &first, 2);
      std::memcpy(v.data() + i * 4 + 2, &assigned[i], 2);
    }
    ASSERT_TRUE(pd.SetPrinterRegData("BinReassign", REG_BINARY, v.data(), static_cast<DWORD>(v.size())));
  }
};

TEST_F(LookupsTest, ReassignedBin) {
  CPrinterData pd;
  Bind(pd);
  // 0xFFFF means that there is no reassignment table at all. With a table that lacks the value,
  // the value itself comes back, as for 999 below.
  EXPECT_EQ(pd.GetReassignedBin(7), 0xFFFF) << "no BinReassign value";
  // Colour model sources: 0 automatic (7), 1 bypass (4), 2 tray 1 (257).
  StoreReassign(pd, {260, 7}, 2);
  struct Case {
    WORD source, expected;
    const char* why;
  } cases[] = {
      {7, 4, "entry 1 holds 7: the value id of source 1"},
      {260, 7, "entry 0 holds 260: the value id of source 0"},
      {999, 999, "not reassigned: the value itself"},
  };
  for (const Case& c : cases) EXPECT_EQ(pd.GetReassignedBin(c.source), c.expected) << c.why << " (10 bytes: 2 entries)";

  StoreReassign(pd, {});
  EXPECT_EQ(pd.GetReassignedBin(7), 0xFFFF) << "an empty value";
  // Entry 39 is the sole match for 555, but the model has far fewer sources, so there is no source
  // whose value id could be returned.
  std::vector<WORD> many(40, 0);
  many[39] = 555;
  StoreReassign(pd, many);
  EXPECT_EQ(pd.GetReassignedBin(555), 555) << "an entry past the model's sources belongs to no source";
}

// Adds brand keys and the Japanese-only key to the colour model, which change how source 1 is
// looked up and which users the model accepts.
class BrandLookupsTest : public LookupsTest {
 protected:
  std::string ModelText() override {
    return AddBaseKeys(PrinterDataTest::ModelText(), u"OEMID=1\r\nOEMResID=3\r\nJWJapanese=1\r\n");
  }
};

TEST_F(BrandLookupsTest, SourceOneIsSearchedAs14) {
  CPrinterData pd;
  Bind(pd);
  // On a miss the caller gets back the 1 it passed in, not the 14 that was searched for.
  StoreReassign(pd, {0, 0, 0});
  EXPECT_EQ(pd.GetReassignedBin(1), 1) << "no entry holds 14";
  StoreReassign(pd, {0, 0, 14});
  EXPECT_EQ(pd.GetReassignedBin(1), 257) << "entry 2 holds 14: tray 1";
}

TEST_F(BrandLookupsTest, JapaneseOnlyModelNeedsAJapaneseUser) {
  // The probe answers yes for any font, so the outcome depends on the user language and not on the
  // fonts of the machine. It is a static hook that outlives the test, so it is put back to null at
  // the end.
  CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
  {
    CPrinterData pd;
    Bind(pd);
    EXPECT_FALSE(pd.IsSupportedLanguageModel()) << "English user";
  }
  qv::platform::Config().userDefaultLanguage = 0x0411;
  {
    CPrinterData pd;
    Bind(pd);
    EXPECT_TRUE(pd.IsSupportedLanguageModel()) << "Japanese user";
  }
  CResourceManager::SetFontProbe(nullptr);
}

TEST_F(LookupsTest, ModelTests) {
  CPrinterData pd;
  Bind(pd);
  EXPECT_TRUE(pd.IsSupportedLanguageModel()) << "no JWJapanese";
  EXPECT_TRUE(pd.IsJobRetentionModel()) << "JOBRetentionSupport=1";
  // Matching on the stem catches the compiled file under either spelling of its extension. The
  // loop must remove both files, as a model left in either form could still be read.
  for (const auto& e : std::filesystem::directory_iterator(driverDir_)) {
    if (e.path().stem() == "QW7655C") std::filesystem::remove(e.path());  // the text and the compiled MDX
  }
  // A new object is needed because pd has already read its model. Binding still succeeds without a
  // model, and the questions then answer false.
  CPrinterData none;
  Bind(none);
  EXPECT_FALSE(none.IsSupportedLanguageModel()) << "no model";
  EXPECT_FALSE(none.IsJobRetentionModel());
}

class MonoLookupsTest : public LookupsTest {
 protected:
  // The mono model's text is installed under the same QW7655C.MDS name, so the printer set-up of
  // the fixture needs no change.
  std::string ModelText() override { return ReadFile(std::string(QV_MODELS_DIR) + "/rx2065.mds"); }
};

TEST_F(MonoLookupsTest, NoJobRetention) {
  CPrinterData pd;
  Bind(pd);
  EXPECT_FALSE(pd.IsJobRetentionModel());
}

TEST_F(LookupsTest, DeviceFontsAreMadeOnceAndKept) {
  CPrinterData pd;
  Bind(pd);
  CApiDeviceFonts* fonts = pd.GetDeviceFonts();
  ASSERT_NE(fonts, nullptr) << "usable even when no font file can be read";
  EXPECT_EQ(pd.GetDeviceFonts(), fonts);
}

TEST_F(LookupsTest, PageOrderFlagFromTheMainSection) {
  CPrinterData pd;
  Bind(pd);
  auto* main = reinterpret_cast<BYTE*>(pd.GetMainPrivateData());
  if (main == nullptr) GTEST_SKIP() << "no current DEVMODE to work on";
  struct Case {
    DWORD word116;
    WORD word68;
    DWORD word124;
    bool expected;
    const char* why;
  } cases[] = {
      {0, 0, 1u << 3, false, "bit 0 at +116 clear"},
      {1, 0, 1u << 4, true, "+68 bit 0 clear: bit 4 counts"},
      {1, 0, 1u << 5, false, "+68 bit 0 clear: bit 5 does not"},
      {1, 1, 1u << 5, true, "+68 bit 0 set: bit 5 counts"},
      {1, 1, 1u << 4, false, "+68 bit 0 set: bit 4 does not"},
      {1, 1, 1u << 3, true, "bit 3 always counts"},
  };
  // Each case rewrites all three fields, so no bit is left over from the case before. With +116 at
  // 1 and +68 at 1, for example, bit 5 at +124 gives true and bit 4 gives false.
  for (const Case& c : cases) {
    std::memcpy(main + 116, &c.word116, 4);
    std::memcpy(main + 68, &c.word68, 2);
    std::memcpy(main + 124, &c.word124, 4);
    EXPECT_EQ(pd.GetPageOrderFlag(), c.expected) << c.why;
  }
  EXPECT_FALSE(pd.GetOutputBinFlag()) << "the colour model has no ReverseBooklet";
}

}  // namespace
