// CWMSettings' record: its numbered fields, the default watermark by language and model, and
// the font its measuring uses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testing/fake_printer_data.h"
#include "wmark/CWMSettings.h"
#include "platform/config.h"

namespace {

// Printer data with a selectable language and three strings; another id gives -1, as does a
// missing buffer.
class TextPrinter : public qv::testing::FakePrinterData {
 public:
  WORD language = 0x0409;
  WORD GetUserLanguage() override { return language; }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool, DWORD) override {
    const char16_t* text = id == 1912 ? u"Undefined" : id == 1870 ? u"Black" : id == 1906 ? u"70% Gray" : nullptr;
    if (text == nullptr || buffer == nullptr || cch == 0) return -1;
    std::u16string t(text);
    std::memcpy(buffer, t.c_str(), (t.size() + 1) * sizeof(WCHAR));
    return static_cast<int>(t.size());
  }
};

TEST(WatermarkSettings, DefaultsByLanguageAndModel) {
  struct Case {
    WORD language;
    DWORD size;
    const char* face;
  };
  // Of these languages 0x0407 alone gets size 120; the others differ from one another in face, not
  // in size.
  for (const Case& c : {Case{0x0407, 120, "ARIAL"}, Case{0x0409, 150, "ARIAL"}, Case{0x0411, 150, "MS PGothic"},
                        Case{0x0412, 150, "Gulim"}, Case{0x041E, 150, "Microsoft Sans Serif"},
                        Case{0x04C0, 150, "SimSun"}, Case{0x04C1, 150, "MingLiU"}}) {
    TextPrinter pd;
    // The language is set before the settings are built, since both the constructor and
    // SetDefaults receive the printer data.
    pd.language = c.language;
    CWMSettings settings(&pd);
    settings.SetDefaults(&pd);
    const WATERMARK_RECORD& r = settings.Record();
    EXPECT_EQ(r.dwSize, c.size) << c.language;
    EXPECT_STREQ(r.szFaceName, c.face) << c.language;
    EXPECT_EQ(std::u16string(r.szText), u"Undefined");
    EXPECT_EQ(std::u16string(r.szName), u"Undefined");
  }
  TextPrinter pd;
  CWMSettings settings(&pd);
  settings.SetDefaults(&pd);
  const WATERMARK_RECORD& r = settings.Record();
  EXPECT_EQ(std::u16string(r.szColorName), u"70% Gray") << "the fake's model is monochrome";
  EXPECT_EQ(r.dwColorNameId, 1906u);
  // 70% gray leaves 30% of full brightness: 0.3 * 255 is 76.5, rounded to 77, or 0x4D, in each of
  // the three channels.
  EXPECT_EQ(r.crColor, 0x4D4D4Du);
  EXPECT_EQ(r.crCustom, 0x4D4D4Du);
  EXPECT_EQ(r.acrCustomColors[15], 0xFFFFFFu);
  EXPECT_EQ(r.bCentered, 1);
  EXPECT_EQ(r.dwCount, 1u);
  EXPECT_EQ(r.bFlag334, 1);
}

TEST(WatermarkSettings, NumberedFields) {
  CWMSettings settings;
  EXPECT_EQ(settings.FieldByIndex(7), nullptr);
  EXPECT_EQ(settings.FieldByIndex(12), nullptr);
  EXPECT_EQ(settings.FieldByIndex(21), nullptr);
  EXPECT_EQ(settings.FieldByIndex(-1), nullptr);
  const DWORD value = 0x12345678;
  // A copy, not a reference: SetField writes into the record that Record() refers to, so a
  // reference would compare the record with itself.
  const WATERMARK_RECORD before = settings.Record();
  settings.SetField(7, &value);
  settings.SetField(12, &value);
  // A null value is ignored even for a field that exists; index 5 is the size set below.
  settings.SetField(5, nullptr);
  EXPECT_EQ(std::memcmp(&before, &settings.Record(), sizeof before), 0) << "nothing changed";
  settings.SetField(5, &value);
  EXPECT_EQ(settings.Record().dwSize, value);
  // The source is a single byte. Copying a whole DWORD would read past it and spill into pad301,
  // which is checked below.
  const BYTE on = 1;
  settings.SetField(9, &on);
  EXPECT_EQ(settings.Record().bCentered, 1);
  EXPECT_EQ(settings.Record().pad301[0], 0) << "a byte field takes one byte";
  WCHAR text[40] = u"DRAFT";
  settings.SetField(0, text);
  EXPECT_EQ(std::u16string(settings.Record().szText), u"DRAFT");
}

TEST(WatermarkSettings, MeasuringFont) {
  WATERMARK_RECORD r{};
  std::strcpy(r.szFaceName, "Arial");
  r.dwSize = 150;
  r.dwStyle = 6;
  const LOGFONTW lf = CWMSettings::MeasureFont(r);
  // 150 points at ten times the size is 1500 points, and 1500 * 96 / 72 = 2000 pixels. The minus
  // sign makes LOGFONT take it as character height rather than cell height.
  EXPECT_EQ(lf.lfHeight, -2000);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Arial");
  r.dwSize = 11;
  // Without bit 4 the weight falls back to 400; style 6 above had it and gave 700.
  r.dwStyle = 2;
  const LOGFONTW small = CWMSettings::MeasureFont(r);
  // 110 * 96 / 72 is 146.67, so plain integer division would give 146 where MulDiv gives 147.
  EXPECT_EQ(small.lfHeight, -147) << "rounded as MulDiv rounds";
  EXPECT_EQ(small.lfWeight, 400);
}

}  // namespace
