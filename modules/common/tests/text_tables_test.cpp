// CResourceHandler over the tables of the test module QWFT31RT (tests/fmtest/resources/strings:
// the security watermark module's table numbers, a few texts each).
#include <gtest/gtest.h>

#include <string>

#include "fm/CResourceHandler.h"
#include "fm_test_module.h"
#include "platform/config.h"
#include "testing/fake_printer_data.h"

namespace {

using qv::fm::CResourceHandler;
using qv::fm::kSecurityWmarkTextTables;

// Runs handlers against the test module with the language taken from the driver's configuration. A
// handler settles its language when it is made, so Handler() sets the configuration first. The
// font probe is replaced for the time of a test.
class TextTables : public qv::fm::testing::TestModuleRoot {
 protected:
  void SetUp() override {
    Load();
    // Every East Asian language counts as having its font.
    CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
  }
  void TearDown() override {
    // The probe is set through a static function, so it would outlast the fixture if not taken out
    // here.
    CResourceManager::SetFontProbe(nullptr);
    TestModuleRoot::TearDown();
  }
  // A handler made while the user's language is userLanguage.
  std::unique_ptr<CResourceHandler> Handler(WORD userLanguage, BYTE fixed = 0, WORD fixedLanguage = 0) {
    qv::platform::Config().userDefaultLanguage = userLanguage;
    return std::make_unique<CResourceHandler>(fixed, fixedLanguage, 0, "QWFT31RT.dll", &kSecurityWmarkTextTables);
  }
};

// These languages are matched by their primary part, the low 10 bits: 0x0C0C and 0x040C both give
// 0x0C and so table 2668. 0x0816 is matched whole, while 0x0416 and 0x0016 get 2671. Languages
// without a table chosen for them, such as 192, get the English table 2638.
TEST(TextTableChoice, EachLanguageReadsItsTable) {
  const struct {
    WORD language;
    WORD table;
  } cases[] = {
      {0x0409, 2638}, {0x0809, 2638}, {0x0411, 2639}, {0x0407, 2669}, {0x0807, 2669},
      {0x0816, 2673},  // Portugal, exactly
      {0x0416, 2671}, {0x0016, 2671}, {0x0406, 2676}, {0x040C, 2668}, {0x0C0C, 2668},
      {0x0402, 2638},  // Bulgarian: its table is carried, never chosen
      {0x041E, 2638}, {0x0429, 2638}, {0x0427, 2638}, {0x0C0A, 2672}, {0x0412, 2680},
      {192, 2638},    {193, 2638},    {0x041F, 2683}, {0x040D, 2703}, {0x0415, 2695},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::fm::TextTableOfLanguage(kSecurityWmarkTextTables, c.language), c.table) << std::hex << c.language;
  }
}

TEST_F(TextTables, LanguagesAndTheirFallBack) {
  const struct {
    WORD user;
    BYTE fixed;
    WORD fixedLanguage;
    bool force;
    WORD id;
    const char16_t* text;
    // False does not mean an empty buffer: a text missing or empty in the handler's language is
    // filled in from English, but the answer stays at 0 or below. A text in no table, such as
    // 9999, leaves the buffer empty too.
    bool found;  // the answer is above 0
    BYTE wide;
    const char* why;
  } cases[] = {
      {0x0409, 0, 0, false, 8016, u"Confidential", true, 0, "English"},
      {0x0407, 0, 0, false, 8016, u"Vertraulich", true, 0, "German 0x407: section [0007] of table 2669"},
      {0x0816, 0, 0, false, 8016, u"Confidencial (Portugal)", true, 0, "table 2673"},
      {0x0416, 0, 0, false, 8016, u"Confidencial (Brasil)", true, 0, "table 2671"},
      {0x0406, 0, 0, false, 8016, u"Fortrolig", true, 0, "Danish finds [0406] of 2676"},
      {0x0402, 0, 0, false, 8016, u"Confidential", true, 0, "Bulgarian reads English"},
      {0x041E, 0, 0, false, 8016, u"Confidential", true, 0, "Thai reads English"},
      {0x0804, 0, 0, false, 8016, u"Confidential", true, 0, "simplified Chinese reads English"},
      {0x0411, 0, 0, false, 8016, u"機密", true, 1, "Japanese, a UTF-16 table"},
      {0x0409, 1, 0x0407, false, 8016, u"Vertraulich", true, 0, "the fixed language wins"},
      {0x0407, 1, 0x0411, true, 8016, u"Confidential", true, 0, "forceEnglish against a fixed Japanese"},
      {0x0407, 0, 0, true, 8017, u"Sample", true, 0, "forceEnglish over a German ANSI table"},
      {0x0407, 0, 0, false, 8165, u"Calibration sample", false, 0, "only English has it"},
      {0x0411, 0, 0, false, 8166, u"Two pieces joined", false, 0, "empty in Japanese"},
      {0x0409, 0, 0, false, 8166, u"Two pieces joined", true, 0, "pieces joined"},
      {0x0407, 0, 0, false, 9999, u"", false, 0, "in no table"},
  };
  for (const auto& c : cases) {
    auto handler = Handler(c.user, c.fixed, c.fixedLanguage);
    WCHAR buffer[64];
    // 7 is neither of the expected values, so the check below proves that LoadString wrote the
    // flag.
    BYTE wide = 7;
    const int n = handler->LoadString(c.id, buffer, 64, &wide, c.force);
    EXPECT_EQ(std::u16string(buffer), c.text) << c.why;
    EXPECT_EQ(n > 0, c.found) << c.why << ": " << n;
    if (c.found) {
      // The answer counts characters without the terminating zero.
      EXPECT_EQ(n, static_cast<int>(std::u16string(c.text).size())) << c.why;
      EXPECT_EQ(wide, c.wide) << c.why;
    }
  }
}

TEST_F(TextTables, TheLanguageStaysAndTheTablesAreLoadedOnce) {
  // One handler serves this sequence, since what matters is the state it keeps between calls: its
  // language, its loaded tables and the selected section.
  auto handler = Handler(0x0407);
  WCHAR buffer[64];
  // A forced first look-up still loads the handler's own language.
  EXPECT_GT(handler->LoadString(8017, buffer, 64, nullptr, true), 0);
  EXPECT_EQ(std::u16string(buffer), u"Sample");
  qv::platform::Config().userDefaultLanguage = 0x0409;
  EXPECT_GT(handler->LoadString(8017, buffer, 64, nullptr, false), 0);
  EXPECT_EQ(std::u16string(buffer), u"Muster") << "the user's language was found when the handler was made";
  EXPECT_EQ(handler->GetLanguage(), 0x0407);
  // After an English fall-back the German section is selected again.
  EXPECT_LT(handler->LoadString(8165, buffer, 64, nullptr, false), 1);
  EXPECT_GT(handler->LoadString(8016, buffer, 64, nullptr, false), 0);
  EXPECT_EQ(std::u16string(buffer), u"Vertraulich");

  auto danish = Handler(0x0406);
  EXPECT_LT(danish->LoadString(8165, buffer, 64, nullptr, false), 1);
  EXPECT_GT(danish->LoadString(8016, buffer, 64, nullptr, false), 0);
  EXPECT_EQ(std::u16string(buffer), u"Fortrolig") << "[0406] again, not its primary language";
}

TEST_F(TextTables, BuffersAreCutAndAMissingModuleFindsNothing) {
  auto handler = Handler(0x0409);
  WCHAR buffer[8];
  // A size of 5 leaves room for 4 characters and the zero, and the answer is the cut length, not
  // the full 12.
  EXPECT_EQ(handler->LoadString(8016, buffer, 5, nullptr, false), 4);
  EXPECT_EQ(std::u16string(buffer), u"Conf");
  EXPECT_EQ(handler->LoadString(8016, nullptr, 5, nullptr, false), 0);

  qv::platform::Config().userDefaultLanguage = 0x0409;
  CResourceHandler nowhere(0, 0, 0, "QWZZ31RT.dll", &kSecurityWmarkTextTables);
  // A leftover character, so the check for 0 shows that a failed look-up empties the buffer
  // itself.
  buffer[0] = u'x';
  EXPECT_LT(nowhere.LoadString(8016, buffer, 8, nullptr, false), 1);
  EXPECT_EQ(buffer[0], 0);
  CResourceHandler noTables(0, 0, 0, "QWFT31RT.dll", nullptr);
  EXPECT_LT(noTables.LoadString(8016, buffer, 8, nullptr, false), 1);
}

TEST_F(TextTables, ForPrinterTakesTheSetupBlocksLanguage) {
  qv::testing::FakePrinterData printer;
  PRINTER_SETUP_BLOCK setup{};
  setup.uiLanguageFixed = 1;
  setup.uiLanguage = 0x0407;
  printer.SetSetupBlock(setup);
  qv::platform::Config().userDefaultLanguage = 0x0409;
  auto handler = CResourceHandler::ForPrinter(&printer, true);
  EXPECT_EQ(handler->GetLanguage(), 0x0407);
  // uiLanguage still says German here; with the flag at 0 it must be ignored. The block is stored
  // again so that the printer has the change.
  setup.uiLanguageFixed = 0;
  printer.SetSetupBlock(setup);
  EXPECT_EQ(CResourceHandler::ForPrinter(&printer, true)->GetLanguage(), 0x0409);
  EXPECT_EQ(CResourceHandler::ForPrinter(nullptr, true)->GetLanguage(), 0x0409);
}

}  // namespace
