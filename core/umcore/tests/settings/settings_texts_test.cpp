// Localised texts (id 1008) from the resource library's text tables, over a small resource
// library (fixtures/libs/texts/settings) installed in the driver directory as QWRC31RT.
#include <filesystem>

#include "settings_fixture.h"

namespace settingstest {
namespace {

class TextsSettingsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(QV_TEXTS_LIBRARY, driverDir_ + "/QWRC31RT.so");
  }

  // The block of id 1008: language, text id, capacity, then the text.
  BOOL Text(WORD language, WORD id, DWORD capacity, std::u16string& out) {
    std::vector<BYTE> b(12 + 2 * 512, 0xCC);
    const DWORD head[3] = {language, id, capacity};
    std::memcpy(b.data(), head, 12);
    const BOOL r = DriverControlGetData(Dc(), JWPD_ID_LOCALIZED_STRING, b.data());
    out = reinterpret_cast<const char16_t*>(b.data() + 12);
    return r;
  }
};

TEST_F(TextsSettingsTest, TextsByLanguage) {
  ASSERT_NE(Dc(), nullptr);
  struct Case {
    WORD language;
    WORD id;
    DWORD capacity;
    BOOL result;
    std::u16string text;
    const char* why;
  };
  const Case cases[] = {
      {9, 2001, 64, TRUE, u"Version 1.0", "pieces are joined"},
      {0x0407, 2001, 64, TRUE, u"Fassung 1.0", "German table"},
      {0x0411, 2001, 64, TRUE, u"Version 1.0", "no Japanese table: English"},
      {9, 2001, 5, TRUE, u"Vers", "cut to the capacity, terminated"},
      {9, 4242, 64, FALSE, u"", "a missing text"},
      {9, 2050, 64, TRUE, u"Notice line", "2050 is the notice table"},
  };
  for (const Case& c : cases) {
    std::u16string got;
    EXPECT_EQ(Text(c.language, c.id, c.capacity, got), c.result) << c.why;
    EXPECT_EQ(got, c.text) << c.why;
  }
}

TEST_F(SettingsTest, TextsWithoutTheResourceLibrary) {
  ASSERT_NE(Dc(), nullptr);
  DWORD b[16] = {9, 2001, 8};
  EXPECT_FALSE(DriverControlGetData(Dc(), JWPD_ID_LOCALIZED_STRING, b));
  EXPECT_EQ(Code(), 106u);
}

}  // namespace
}  // namespace settingstest
