// The built library's texts through the printer data, as the tabs and dialogs ask for them: the
// text of the user's (or the printer's fixed) language where its table has one, the English
// text where it has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"

namespace {

using printerdatatest::kPrinter;

// Puts the built library into the driver directory of the base fixture, so that CPrinterData finds
// it there and GetString reads the real text tables.
class LanguageTextsTest : public printerdatatest::PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function. Without this check the
    // link would be made in a directory that may not exist.
    if (HasFatalFailure()) return;
    std::filesystem::create_symlink(QV_RESOURCE_LIBRARY, driverDir_ + "/QWRC31RT.so");
  }
  void Bind(CPrinterData& pd) { ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false)); }
  static std::u16string Text(CPrinterData& pd, WORD id) {
    // The buffer is filled with '#', so a text that came back without its terminator would show
    // trailing marks instead of passing.
    std::vector<WCHAR> buf(401, u'#');
    // A count of zero or less becomes "(none)", which tells a missing text apart from a wrong one.
    return pd.GetString(id, buf.data(), 400, nullptr, false, 0) > 0 ? std::u16string(buf.data()) : u"(none)";
  }
};

TEST_F(LanguageTextsTest, TheUsersLanguageThenEnglish) {
  struct Case {
    WORD language;
    WORD id;
    std::u16string text;
    const char* why;
  } cases[] = {
      {0x0407, 6000, u"Basis", "a tab title in German"},
      {0x0407, 6104, u"Seiten&formate...", "a button with its hot key"},
      {0x0407, 2309, u"Möchten Sie das Plug-In %s wirklich löschen?", "a message keeps its placeholder"},
      {0x0407, 6001, u"Layout", "the same word in German: the English text"},
      {0x0407, 2010, u"Zezuzir Adur", "the maker's name has no German text"},
      {0x040C, 6000, u"De base", "French"},
      {0x0C0A, 915, u"&Aceptar", "Spanish (modern sort) reads the Spanish table"},
      {0x0410, 916, u"&Annulla", "Italian"},
      {0x0411, 6002, u"仕上げ", "Japanese, a UTF-16 table"},
      {0x0411, 6104, u"用紙サイズ(&Z)...", "a Japanese hot key after the text"},
      {0x0405, 6000, u"Basic", "Czech: its table has no texts yet"},
      {0x0409, 8032, u"Set Security Watermark text in the document (600 dpi only).",
       "the security watermark module's description, which the module asks of these tables"},
      {0x0407, 8032, u"Sicherheitswasserzeichentext im Dokument festlegen (nur 600 dpi).", "and in German"},
  };
  for (const Case& c : cases) {
    // The language is set before the printer data is created and set up, and each case uses a new
    // object, so no text or language carries over.
    qv::platform::Config().userDefaultLanguage = c.language;
    CPrinterData pd;
    Bind(pd);
    EXPECT_EQ(Text(pd, c.id), c.text) << std::hex << c.language << std::dec << " " << c.id << ": " << c.why;
  }
}

// The printer's own language (the setup block's fixed one) wins over an English user's.
TEST_F(LanguageTextsTest, ThePrintersFixedLanguage) {
  // Regional variants fall back to their primary language: 0x0807 has primary language 7, the same
  // as 0x0407, and so reads the German table.
  struct Case {
    DWORD language;
    WORD id;
    std::u16string text;
    const char* why;
  } cases[] = {
      {0x0407, 6003, u"Bildbearbeitung", "German"},
      {0x0407, 1885, u"MS PGothic", "a face name stays English"},
      {0x0807, 6002, u"Endbearbeitung", "German (Switzerland) reads the section [0007]"},
      {0x0C0C, 6005, u"Travail", "French (Canada) reads the French table"},
  };
  for (const Case& c : cases) {
    {
      // This object only stores the setting and is gone before the second one is set up. The text
      // below therefore depends on the saved setup block, not on a value still held in memory.
      CPrinterData pd;
      Bind(pd);
      PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
      ASSERT_NE(s, nullptr);
      // The flag and the language belong together, since the flag makes the stored language count.
      s->uiLanguageFixed = 1;
      s->uiLanguage = c.language;
      ASSERT_TRUE(pd.SavePrinterSetup());
    }
    CPrinterData pd;
    Bind(pd);
    EXPECT_EQ(Text(pd, c.id), c.text) << std::hex << c.language << std::dec << " " << c.id << ": " << c.why;
  }
}

}  // namespace
