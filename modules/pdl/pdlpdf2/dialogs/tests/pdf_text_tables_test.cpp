// CResourceHandler over the test library QVPT31RT (tests/texts: a few texts each in the PDF
// module's table numbers): which table a language reads, its own texts beside the English
// fall-back, the override of the setup block, and a library that cannot be found. The module's
// own tables are checked through the built QWPD31RT.
#include <gtest/gtest.h>

#include <string>

#include "CResourceHandler.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/paths.h"

namespace {

// Regional variants mostly share a table: 0x0409 and 0x0809 both give 10000. Portuguese does not,
// with 0x0416 in 10005 and 0x0816 in 10007. Languages without a table of their own, such as
// 0x0429, get the English 10000.
TEST(PdfTextTableChoice, EachLanguageReadsItsTable) {
  const struct {
    WORD language;
    WORD table;
  } cases[] = {
      {0x0409, 10000}, {0x0809, 10000}, {0x0413, 10001}, {0x040C, 10002}, {0x0C0C, 10002}, {0x0407, 10003},
      {0x0410, 10004}, {0x0416, 10005}, {0x0816, 10007}, {0x0C0A, 10006}, {0x0406, 10010}, {0x040B, 10011},
      {0x0414, 10012}, {0x0411, 10013}, {0x0405, 10014}, {0x0412, 10015}, {192, 10016},    {193, 10017},
      {0x041F, 10018}, {0x0408, 10020}, {0x0418, 10023}, {0x0419, 10025}, {0x0401, 10026}, {0x040E, 10027},
      {0x041D, 10028}, {0x0415, 10030}, {0x040D, 10031}, {0x0429, 10000}, {0x0402, 10000},
  };
  for (const auto& c : cases) EXPECT_EQ(PdfTextTableOfLanguage(kPdfTextTables, c.language), c.table) << std::hex << c.language;
}

class PdfTextTables : public ::testing::Test {
 protected:
  // The configuration is reset first and then pointed at the test library's directory; in the
  // other order the reset would undo the directory.
  void SetUp() override {
    qv::platform::ResetConfig();
    qv::platform::Config().driverDir = QV_PDF_TEXT_MODULE_DIR;
    module_ = LoadLibraryW(u"QVPT31RT.dll");
    ASSERT_NE(module_, nullptr);
    // Answers yes for every font, so that the texts chosen do not depend on the fonts of the
    // machine that runs the tests.
    CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
  }
  void TearDown() override {
    CResourceManager::SetFontProbe(nullptr);
    // TearDown also runs when the assertion in SetUp has failed, and then there is no library to
    // free.
    if (module_ != nullptr) FreeLibrary(module_);
    qv::platform::ResetConfig();
  }
  // A handler made while the user's language is userLanguage.
  static std::unique_ptr<CResourceHandler> Handler(WORD userLanguage, BYTE fixed = 0, WORD fixedLanguage = 0,
                                                   const char16_t* file = u"QVPT31RT.dll") {
    // Must be set before the handler is made, because the handler takes its language at that
    // moment.
    qv::platform::Config().userDefaultLanguage = userLanguage;
    return std::make_unique<CResourceHandler>(std::u16string(qv::platform::kDriverDirectory) + file, fixed, fixedLanguage, 0);
  }
  HMODULE module_ = nullptr;
};

// The return value and the buffer say different things. A positive value means that the language's
// own table had the text; a text from the English fall-back fills the buffer but returns no
// positive value. Norwegian 916 gives its own label with a positive value, 2610 gives "&Embed
// fonts" without one. For Russian, which has no table here, the English table counts as its own.
TEST_F(PdfTextTables, OwnTextsAndTheEnglishFallBack) {
  const struct {
    WORD user;
    BYTE fixed;
    WORD fixedLanguage;
    WORD id;
    const char16_t* text;
    bool own;  // the language's table had it
    BYTE wide;
    const char* why;
  } cases[] = {
      {0x0409, 0, 0, 2610, u"&Embed fonts", true, 0, "English"},
      {0x0414, 0, 0, 916, u"&Avbryt", true, 0, "Norwegian: its own button"},
      {0x0414, 0, 0, 2610, u"&Embed fonts", false, 0, "Norwegian: the rest in English"},
      {0x0415, 0, 0, 915, u"&OK (pl)", true, 1, "Polish: UTF-16 buttons"},
      {0x0415, 0, 0, 2652, u"AES 128", false, 0, "Polish: English for the encryption names"},
      {0x0411, 0, 0, 2610, u"フォントを埋め込む", true, 1, "Japanese"},
      {0x0411, 0, 0, 2611, u"PDF Settings", false, 0, "Japanese: the English caption"},
      {0x040C, 0, 0, 2610, u"&Incorporer les polices \u00e9", true, 0, "French: 8-bit over English"},
      {0x040C, 0, 0, 916, u"&Cancel", false, 0, "French: English from the kept table"},
      {0x0419, 0, 0, 2610, u"&Embed fonts", true, 0, "Russian: no table, English throughout"},
      {0x0409, 1, 0x0414, 916, u"&Avbryt", true, 0, "the setup block's Norwegian override"},
      {0x0409, 0, 0, 4242, u"", false, 0, "an id in no table: empty"},
  };
  for (const auto& c : cases) {
    auto h = Handler(c.user, c.fixed, c.fixedLanguage);
    // Starts with a character in it, so that a buffer the call left alone cannot pass for an empty
    // text.
    WCHAR buffer[400] = {u'x'};
    // The flag is expected to be 0 or 1; the 9 shows up if the call did not write it.
    BYTE wide = 9;
    const int n = h->LoadString(c.id, buffer, 400, &wide, false);
    EXPECT_EQ(std::u16string(buffer), c.text) << c.why;
    EXPECT_EQ(n > 0, c.own) << c.why;
    // For an id found in no table the flag is not checked.
    if (*c.text != 0) {
      EXPECT_EQ(wide, c.wide) << c.why;
    }
    // The same handler keeps answering from its language's section after a fall-back.
    WCHAR again[400] = {};
    // Also shows that the pointer for the wide flag may be null.
    h->LoadString(c.id, again, 400, nullptr, false);
    EXPECT_EQ(std::u16string(again), c.text) << c.why << ": asked again";
  }
}

// Forced English holds for the one call: the next call without it reads the Norwegian table again.
TEST_F(PdfTextTables, ForcedEnglishAndShortBuffers) {
  auto h = Handler(0x0414);
  WCHAR buffer[400] = {};
  h->LoadString(916, buffer, 400, nullptr, true);
  EXPECT_EQ(std::u16string(buffer), u"&Cancel") << "forced English";
  h->LoadString(916, buffer, 400, nullptr, false);
  EXPECT_EQ(std::u16string(buffer), u"&Avbryt") << "then the language again";
  // The size counts the terminating zero, so four units hold three characters, "&Em". Id 2610 is
  // not in the Norwegian table, so this is the cut on the English fall-back.
  WCHAR small[4] = {};
  h->LoadString(2610, small, 4, nullptr, false);
  EXPECT_EQ(std::u16string(small), u"&Em");
  EXPECT_EQ(h->LoadString(2610, nullptr, 400, nullptr, false), 0);
}

// The call must still end the buffer with a zero at its start, since the x put there would
// otherwise be shown as the text. The return value may be zero or negative.
TEST_F(PdfTextTables, ALibraryThatCannotBeFoundGivesEmptyTexts) {
  auto h = Handler(0x0409, 0, 0, u"NOSUCH.dll");
  WCHAR buffer[400] = {u'x', 0};
  EXPECT_LT(h->LoadString(915, buffer, 400, nullptr, false), 1);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace

namespace {

// The built QWPD31RT's own tables: each translated table holds every text of the English one
// but the encryption names (2652 to 2655), each its own wording; the Norwegian and Polish ones
// the OK and Cancel labels alone. (They were empty placeholders: every language showed English.)
TEST(PdfModuleTextTables, EachLanguageHasItsWholeTable) {
  qv::platform::ResetConfig();
  qv::platform::Config().driverDir = QV_DRIVER_DIR;
  HMODULE module = LoadLibraryW(u"QWPD31RT.dll");
  ASSERT_NE(module, nullptr);
  CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
  // Leaves out 2652 to 2655, the encryption names, which have their own loop below because they
  // must read as in English.
  const WORD ids[] = {915,  916,  994,  2605, 2606, 2607, 2610, 2611, 2612, 2613, 2617, 2618, 2619,
                      2620, 2621, 2622, 2623, 2626, 2627, 2628, 2629, 2630, 2632, 2633, 2634, 2635,
                      2636, 2637, 2641, 2643, 2644, 2645, 2646, 2647, 2648, 2649, 2650, 2651, 2656};
  auto handler = [](WORD language) {
    qv::platform::Config().userDefaultLanguage = language;
    return std::make_unique<CResourceHandler>(std::u16string(qv::platform::kDriverDirectory) + u"QWPD31RT.dll", 0, 0, 0);
  };
  // This handler is kept while others are made for other languages. It goes on answering in
  // English, although the configured user language has changed since.
  auto english = handler(0x0409);
  const struct {
    WORD language;
    bool whole;
    const char16_t* cancel;
  } cases[] = {
      {0x0413, true, u"&Annuleren"},  {0x040C, true, u"&Annuler"}, {0x0407, true, u"&Abbrechen"},
      {0x0410, true, u"&Annulla"},    {0x0416, true, u"&Cancelar"}, {0x0C0A, true, u"&Cancelar"},
      {0x0411, true, u"キャンセル"},  {0x0412, true, u"취소"},      {0x0804, true, u"取消"},
      {0x0404, true, u"取消"},        {0x0414, false, u"&Avbryt"},  {0x0415, false, u"&Anuluj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.language));
    auto h = handler(c.language);
    for (WORD id : ids) {
      WCHAR own[400] = {}, base[400] = {};
      const int n = h->LoadString(id, own, 400, nullptr, false);
      english->LoadString(id, base, 400, nullptr, false);
      if (id == 916) EXPECT_EQ(std::u16string(own), c.cancel);
      // For the tables with buttons alone, every id but 915 and 916 must match the English text,
      // and the checks for a whole table are skipped.
      if (!c.whole && id != 915 && id != 916) {
        EXPECT_EQ(std::u16string(own), std::u16string(base)) << id << ": English";
        continue;
      }
      // The return value tells a translation that happens to equal the English wording from a
      // fall-back, which the text alone could not.
      EXPECT_GT(n, 0) << id << ": in the language's table";
      // Numbers, OK and the caption's "PDF" may read as in English; sentences never do.
      if (std::u16string(base).size() > 12) EXPECT_NE(std::u16string(own), std::u16string(base)) << id;
    }
    for (WORD id : {2652, 2653, 2654, 2655}) {
      WCHAR own[400] = {}, base[400] = {};
      h->LoadString(id, own, 400, nullptr, false);
      english->LoadString(id, base, 400, nullptr, false);
      EXPECT_EQ(std::u16string(own), std::u16string(base)) << id << ": the encryption names in English";
    }
  }
  // This test uses no fixture, so it has to take back the font probe, the library and the
  // configuration itself; they would otherwise reach the tests that run after it.
  CResourceManager::SetFontProbe(nullptr);
  FreeLibrary(module);
  qv::platform::ResetConfig();
}

}  // namespace
