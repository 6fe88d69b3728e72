// Texts and help file names through the printer-data object, over a small resource library
// (fixtures/libs/texts/printerdata) installed in the driver directory as QWRC31RT.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "module_registry.h"
#include "platform/resources.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"
#include "resources/CResourceManager.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;

namespace {

// The tests make and bind their own CPrinterData instead of sharing one from SetUp, so each can
// first change the user language, the installed libraries or the stored setup block.
class TextsTest : public PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    InstallLibrary("qvtexts_printerdata.so", "QWRC31RT.so");
  }
  void TearDown() override {
    // The probe is set through a static call, not on an object, so one left in place would carry
    // over into later tests.
    CResourceManager::SetFontProbe(nullptr);
    PrinterDataTest::TearDown();
  }
  // Copies a built library into the driver directory under the name the code under test looks for.
  // Without overwrite_existing, copy_file reports an error when the target is already there.
  void InstallLibrary(const char* built, const char* as) {
    std::filesystem::copy_file(std::filesystem::path(QV_TEXTS_LIB_DIR) / built, std::filesystem::path(driverDir_) / as,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // A failed ASSERT leaves only this helper. The test is marked as failed but its next lines still
  // run.
  void Bind(CPrinterData& pd) { ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false)); }
  // Reads one text into a buffer pre-filled with '#', one unit larger than the size passed on (401
  // units for 400). The result is built up to the first zero, so an empty string is proof that
  // GetString wrote a terminator and did not just leave the buffer alone.
  static std::u16string Text(CPrinterData& pd, WORD id, int* answer = nullptr, bool english = false, DWORD cch = 400) {
    std::vector<WCHAR> buf(cch + 1, u'#');
    const int n = pd.GetString(id, buf.data(), cch, nullptr, english, 0);
    if (answer != nullptr) *answer = n;
    return std::u16string(buf.data());
  }
  // A stored setup block with the user-interface language fixed.
  void FixLanguage(DWORD language) {
    // This object only writes the stored block. The test makes its own object afterwards, which
    // has to find the language in the stored data.
    CPrinterData pd;
    Bind(pd);
    // SavePrinterSetup takes no argument: the block is edited in place through this pointer and
    // then saved by the same object.
    PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
    ASSERT_NE(s, nullptr);
    s->uiLanguageFixed = 1;
    s->uiLanguage = language;
    ASSERT_TRUE(pd.SavePrinterSetup());
  }
};

// Pins the three kinds of answer: the number of characters without the terminator (6 for "Tray
// 3"), -1 for a number that has no text, and 0 when there is no buffer to write to.
TEST_F(TextsTest, EnglishUser) {
  CPrinterData pd;
  Bind(pd);
  int n = 0;
  EXPECT_EQ(Text(pd, 1100, &n), u"Tray 3");
  EXPECT_EQ(n, 6);
  EXPECT_EQ(Text(pd, 1101), u"Tray 4 (550 sheets)");
  EXPECT_EQ(Text(pd, 9999, &n), u"");
  EXPECT_EQ(n, -1) << "in neither language";
  EXPECT_EQ(pd.GetResourceLanguage(), 0x0409u);
  // The primary language is the low ten bits of a language identifier: 0x0409 & 0x3FF = 9.
  EXPECT_EQ(pd.GetSelectedLanguage(), 9) << "the primary section of 0409";
  EXPECT_EQ(pd.GetString(1100, nullptr, 10, nullptr, false, 0), 0) << "no buffer";
}

TEST_F(TextsTest, GermanUserFallsBackToEnglishTextByText) {
  // Must come before the object is made, since the object takes its user language then.
  qv::platform::Config().userDefaultLanguage = 0x0407;
  CPrinterData pd;
  Bind(pd);
  // Starts at 7 so that the 0 expected below can only have been written by GetString.
  BYTE kind = 7;
  WCHAR buf[64];
  EXPECT_EQ(pd.GetString(1100, buf, 64, &kind, false, 0), 6);
  EXPECT_EQ(std::u16string(buf), u"Fach 3");
  EXPECT_EQ(kind, 0);
  int n = 0;
  EXPECT_EQ(Text(pd, 401, &n), u"English only") << "missing in German";
  EXPECT_EQ(n, 12);
  // An entry that exists but is empty counts as missing, so the English text is used and its
  // length, 15, is the answer.
  EXPECT_EQ(Text(pd, 402, &n), u"Empty in German") << "empty in German";
  EXPECT_EQ(n, 15);
  EXPECT_EQ(Text(pd, 21), u"Tonersparmodus") << "the German selection is back after a fall-back";
  EXPECT_EQ(pd.GetResourceLanguage(), 0x0407u);
  EXPECT_EQ(Text(pd, 21, nullptr, true), u"Toner Save") << "forced English";
}

// Separates the language that was chosen from the one the text came from: French still reports
// 0x040C although its text is English, while Thai, which has no table at all, reports 9 and not
// 0x0409.
TEST_F(TextsTest, FixedLanguageOfTheSetupBlock) {
  struct Case {
    DWORD language;
    std::u16string text;
    DWORD resourceLanguage;
    const char* why;
  } cases[] = {
      {0x0411, u"\u30c8\u30ec\u30a43", 0x0411, "Japanese, the UTF-16 table 184"},
      {0x0407, u"Fach 3", 0x0407, "German"},
      {0x041E, u"Tray 3", 9, "Thai has no table: English, resource language 9"},
      {0x040C, u"Tray 3", 0x040C, "French table missing from this library: English texts"},
  };
  for (const Case& c : cases) {
    // Each round overwrites the stored block and then makes a new object, because an object keeps
    // the tables it loaded for its first request.
    FixLanguage(c.language);
    CPrinterData pd;
    Bind(pd);
    EXPECT_EQ(Text(pd, 1100), c.text) << c.why;
    EXPECT_EQ(pd.GetResourceLanguage(), c.resourceLanguage) << c.why;
  }
}

// The first request decides which tables an object holds. When it forces English, later requests
// without that flag stay English on the same object, but a second object with the same user
// language still gets Japanese.
TEST_F(TextsTest, ForcedEnglishFirstKeepsOnlyTheEnglishTable) {
  // Answers yes for every font, so that Japanese is accepted as user language whatever is
  // installed on the test machine.
  CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
  qv::platform::Config().userDefaultLanguage = 0x0411;
  CPrinterData pd;
  Bind(pd);
  EXPECT_EQ(pd.GetUserLanguage(), 0x0411);
  EXPECT_EQ(Text(pd, 1100, nullptr, true), u"Tray 3");
  EXPECT_EQ(Text(pd, 1100), u"Tray 3") << "the first request loaded table 170 only";
  CPrinterData other;
  Bind(other);
  EXPECT_EQ(Text(other, 1100), u"\u30c8\u30ec\u30a43");
}

TEST_F(TextsTest, NoticeText) {
  CPrinterData pd;
  Bind(pd);
  std::vector<WCHAR> buf(100);
  // The buffer is filled completely: 99 characters and the terminator. The answer is 100, so here
  // it is not the text length, unlike the 6 returned for "Tray 3".
  EXPECT_EQ(pd.GetString(2050, buf.data(), 100, nullptr, false, 0), 100);
  const std::u16string text(buf.data());
  EXPECT_EQ(text.size(), 99u);
  EXPECT_EQ(text.substr(0, 12), u"Test notice:");
}

TEST_F(TextsTest, MissingLibraryFailsOnceAndForAll) {
  std::filesystem::remove(std::filesystem::path(driverDir_) / "QWRC31RT.so");
  CPrinterData pd;
  Bind(pd);
  int n = 5;
  EXPECT_EQ(Text(pd, 1100, &n), u"");
  EXPECT_EQ(n, 0);
  // Puts the library back to show that the object remembers the failed load. The first request
  // answered 0, the later one -1, which is also the answer for an unknown text number.
  InstallLibrary("qvtexts_printerdata.so", "QWRC31RT.so");
  EXPECT_EQ(Text(pd, 1100, &n), u"");
  EXPECT_EQ(n, -1) << "no further attempt";
}

class BrandTextsTest : public TextsTest {
 protected:
  // The model text is a byte string holding UTF-16 units. It is copied into a u16string for the
  // edit and back into bytes afterwards, so the search and the insert position count characters,
  // not bytes.
  std::string ModelText() override {
    std::string text = PrinterDataTest::ModelText();
    std::u16string wide(text.size() / 2, u'\0');
    std::memcpy(wide.data(), text.data(), wide.size() * 2);
    const size_t base = wide.find(u"BASE_FEATURES]\r\n");
    // EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_NE(base, std::u16string::npos);
    // The searched text is 16 units long (13 for the name, one bracket, CR and LF), so the new
    // lines land directly below the section header.
    wide.insert(base + 16, u"OEMID=1\r\nOEMLeanTone=1\r\n");
    std::string out(wide.size() * 2, '\0');
    std::memcpy(out.data(), wide.data(), out.size());
    return out;
  }
  // fixtures/libs/texts/brand: 1100 "Brand tray", 50 "Brand economy"; brand_without50 lacks 50.
  void Brand(const char* built) { InstallLibrary(built, "QWEM31RT.so"); }
};

// The order of lookup is brand tables, then main tables: 1100 is in both and the brand wins, 711
// is only in the main ones. Forcing English leaves the brand out altogether.
TEST_F(BrandTextsTest, BrandTablesComeFirst) {
  Brand("qvtexts_brand.so");
  CPrinterData pd;
  Bind(pd);
  EXPECT_EQ(Text(pd, 1100), u"Brand tray");
  EXPECT_EQ(Text(pd, 21), u"Brand economy") << "the toner-saving name is the brand's text 50";
  EXPECT_EQ(Text(pd, 1100, nullptr, true), u"Tray 3") << "forced English skips the brand tables";
  EXPECT_EQ(Text(pd, 711), u"English") << "not in the brand tables";
}

// Number 21 is exchanged for 50 before the lookup. With 50 absent from the brand library the
// search goes on for 50 in the main tables, and does not return to their own text 21, "Toner
// Save".
TEST_F(BrandTextsTest, TonerSaveAsksTheMainTablesForText50) {
  Brand("qvtexts_brand_without50.so");
  CPrinterData pd;
  Bind(pd);
  EXPECT_EQ(Text(pd, 21), u"Economy Mode") << "text 50 of the main tables, not 21";
}

// The colour demo model's HELP_FILE records (QWDRV31.CHM for 0x0409, QWDRV31D.CHM for 0x0407)
// and a Japanese one added here.
class HelpFileTest : public TextsTest {
 protected:
  std::string ModelText() override {
    std::string text = PrinterDataTest::ModelText();
    std::u16string wide(text.size() / 2, u'\0');
    std::memcpy(wide.data(), text.data(), wide.size() * 2);
    const size_t at = wide.find(u"[BINARY_TABLE 0]");
    EXPECT_NE(at, std::u16string::npos);
    // The record goes in front of the BINARY_TABLE header, and its closing blank line keeps the
    // two sections apart.
    wide.insert(at, u"[HELP_FILE 2]\r\nFileName=ABCDJP.chm\r\nLanguageID=0x0411\r\n\r\n");
    std::string out(wide.size() * 2, '\0');
    std::memcpy(out.data(), wide.data(), out.size());
    return out;
  }
};

// The rewriting replaces the last two characters of the stem by 28: QWDRV31.CHM becomes
// QWDRV28.CHM and ABCDJP.chm becomes ABCD28.CHM. For Japanese it is the rewritten name that must
// exist. The English fall-back is answered without such a check, as no row creates QWDRV28.CHM.
TEST_F(HelpFileTest, HelpFileByLanguage) {
  struct Case {
    WORD language;
    const char* present;  // help file in the driver directory, or null
    std::u16string name;
    const char* why;
  } cases[] = {
      {0x0407, "QWDRV31D.CHM", u"QWDRV31D.CHM", "German file present: unchanged"},
      {0x0407, nullptr, u"QWDRV28.CHM", "German file missing: the English record, rewritten"},
      {0x0409, "QWDRV31.CHM", u"QWDRV31.CHM", "English file present"},
      {0x040C, "QWDRV31.CHM", u"QWDRV28.CHM", "no French record: the English record, rewritten"},
      {0x0411, "ABCD28.CHM", u"ABCD28.CHM", "Japanese: the 28 file"},
      {0x0411, nullptr, u"QWDRV28.CHM", "Japanese file missing: English, rewritten"},
  };
  for (const Case& c : cases) {
    // Clears what the previous row left, so that its file cannot satisfy this one. Removing a file
    // that is not there is no error.
    for (const char* f : {"QWDRV31D.CHM", "QWDRV31.CHM", "ABCD28.CHM"}) std::filesystem::remove(driverDir_ + "/" + f);
    if (c.present != nullptr) WriteFile(driverDir_ + "/" + c.present, "help");
    qv::platform::Config().userDefaultLanguage = c.language;
    CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
    CPrinterData pd;
    Bind(pd);
    EXPECT_TRUE(pd.MakeHelpFileName(c.language)) << c.why;
    EXPECT_EQ(pd.GetUserLanguage(), c.language) << c.why;
    EXPECT_EQ(std::u16string(pd.GetHelpFileName()), c.name) << c.why << " (made again: the same name)";
  }
}

TEST_F(HelpFileTest, WithoutModelOrHelpSupport) {
  // With the model source gone Setup still succeeds. Making a name then answers false, yet
  // GetHelpFileName gives a general name instead of null.
  std::filesystem::remove(driverDir_ + "/QW7655C.MDS");
  CPrinterData pd;
  Bind(pd);
  EXPECT_FALSE(pd.MakeHelpFileName(0x0409));
  EXPECT_EQ(std::u16string(pd.GetHelpFileName()), u"QWJWGEN.HLP");
}

}  // namespace

namespace {

TEST_F(TextsTest, ResourceModuleLoadedOnFirstUseAndKept) {
  CPrinterData pd;
  Bind(pd);
  HMODULE module = pd.GetResourceModule();
  ASSERT_NE(module, nullptr) << "loaded by the first request, before any text";
  EXPECT_EQ(pd.GetResourceModule(), module) << "kept";
  // 170 is the number of the English table, looked up directly in the module to show that the
  // handle is the text library's.
  EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(170), "Strings"), nullptr) << "the library's own tables";
  EXPECT_EQ(Text(pd, 1100), u"Tray 3") << "the texts come from the same library";
  EXPECT_EQ(pd.GetResourceModule(), module);
}

TEST_F(TextsTest, ResourceModuleMissing) {
  std::filesystem::remove(std::filesystem::path(driverDir_) / "QWRC31RT.so");
  CPrinterData pd;
  Bind(pd);
  // This request uses up the single load attempt. The text request after it therefore answers -1
  // at once, where a first request on a missing library would answer 0.
  EXPECT_EQ(pd.GetResourceModule(), nullptr);
  int n = 5;
  EXPECT_EQ(Text(pd, 1100, &n), u"");
  EXPECT_EQ(n, -1) << "the failed load is not tried again";
}

}  // namespace
