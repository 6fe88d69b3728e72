// The value rules of the Layout tab's fields and its dialogs' fields, as tables of typed texts.
#include <gtest/gtest.h>

#include <cstring>

#include "LayoutValues.h"
#include "devmode/CustomPageSizes.h"
#include "testing/fake_printer_data.h"

using namespace qv::layout;

namespace {

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

TEST(LayoutValues, ScalingWhileTyping) {
  const struct {
    const char16_t* typed;
    const char* shown;
    int stored;
  } cases[] = {
      {u"1", "1", 20},         // one digit: the minimum is stored and the text stays
      {u"a", "", -1},          // one other character is emptied
      {u"12", "12", 20},       // below the minimum: stored as 20, the text stays
      {u"12a", "12", 20},      // the letter is taken out again
      {u"1a2", "12", 20},
      {u"150", "150", 150},
      {u"600", "500", 500},    // above the maximum
      {u"60%", "60%", 60},     // a '%' as the third of three stays
      {u"150%", "150%", 150},  // and as the fourth of four
      {u"12%3", "12%", 20},    // a '%' as the third of four cuts the rest
      {u"999%", "500%", 500},
      {u"1234%", "500", 500},  // five characters: the '%' is not at a kept place
  };
  for (const auto& c : cases) {
    const ScaleEdit e = ScaleWhileTyping(c.typed);
    EXPECT_EQ(Narrow(e.text), c.shown) << Narrow(c.typed);
    EXPECT_EQ(e.value, c.stored) << Narrow(c.typed);
  }
}

TEST(LayoutValues, ScalingOnLeaving) {
  const struct {
    const char16_t* typed;
    int stored;
    const char* shown;
  } cases[] = {
      {u"5", 100, "20%"}, {u"150", 100, "150%"}, {u"", 135, "135%"}, {u"12", 100, "20%"},
      {u"5%", 100, "20%"}, {u"480%", 100, "480%"}, {u"500", 100, "500%"}, {u"20", 100, "20%"},
  };
  for (const auto& c : cases) {
    const ScaleEdit e = ScaleOnLeaving(c.typed, c.stored);
    EXPECT_EQ(Narrow(e.text), c.shown) << Narrow(c.typed);
  }
}

TEST(LayoutValues, SpinnerSteps) {
  const struct {
    int from, delta, to;
  } cases[] = {
      {103, 5, 110},  // 108 is rounded to the nearest ten
      {103, 1, 104},
      {105, 5, 110},  // a multiple of five stays with steps of five
      {100, 5, 105},
      {100, -5, 95},
      {103, 20, 120},
      {95, 20, 120},  // 115 rounds half up
      {110, -20, 90},
  };
  for (const auto& c : cases) EXPECT_EQ(StepScale(c.from, c.delta), c.to) << c.from << " + " << c.delta;
  // The dialogs' spinners stop at their limits.
  EXPECT_EQ(StepField(98, 5, 20, 100), 100);
  EXPECT_EQ(StepField(22, -5, 20, 100), 20);
  EXPECT_EQ(StepField(45, 5, 20, 100), 50);
  EXPECT_EQ(StepField(47, 5, 20, 100), 50);
  EXPECT_EQ(StepField(47, 20, 20, 100), 70);
}

TEST(LayoutValues, LayoutOrdersByPagesAndOrientation) {
  EXPECT_EQ(LayoutOrdersFor(1, 1), (std::vector<WORD>{12}));
  EXPECT_EQ(LayoutOrdersFor(2, 1), (std::vector<WORD>{12, 0, 1}));
  EXPECT_EQ(LayoutOrdersFor(2, 2), (std::vector<WORD>{12, 2, 3}));
  EXPECT_EQ(LayoutOrdersFor(9, 1), (std::vector<WORD>{12, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(LayoutOrdersFor(25, 2), LayoutOrdersFor(4, 1));
  EXPECT_EQ(LayoutOrderText(12), 600);
  EXPECT_EQ(LayoutOrderText(2), 603);
  EXPECT_EQ(LayoutOrderText(11), 612);
}

TEST(LayoutValues, PosterSheetsText) {
  // A4 in millimetres, 3 x 3 sheets; the German comma.
  EXPECT_EQ(PosterSheetsText(3, 210.0, 297.0, "mm", false), "3 x 3 (630.00 x 891.00 mm)");
  EXPECT_EQ(PosterSheetsText(3, 210.0, 297.0, "mm", true), "3 x 3 (630,00 x 891,00 mm)");
  EXPECT_EQ(PosterSheetsText(2, 2159 / 254.0, 2794 / 254.0, "in.", false), "2 x 2 (17.00 x 22.00 in.)");
  EXPECT_TRUE(UsesDecimalComma(0x0407));
  EXPECT_TRUE(UsesDecimalComma(0x0418));  // Romanian
  EXPECT_FALSE(UsesDecimalComma(0x0409));
  EXPECT_FALSE(UsesDecimalComma(0x0411));
}

TEST(LayoutValues, CustomSizeFieldsAndRecords) {
  for (const char* good : {"279.4", "279,4", "8", ".5", "11."}) EXPECT_TRUE(IsSizeText(good)) << good;
  for (const char* bad : {"27a", "8.5.1", "8,5.1", "-3", "1 2"}) EXPECT_FALSE(IsSizeText(bad)) << bad;
  EXPECT_EQ(SizeFieldText(850, false, false), "8.50");
  EXPECT_EQ(SizeFieldText(2794, true, true), "279,4");
  // 210 x 297 mm shown in inches, 8.5 x 11 in shown in millimetres.
  EXPECT_EQ(RecordToDisplay(2100, CUSTOM_PAGE_SIZE_UNIT_MM, false), 827);
  EXPECT_EQ(RecordToDisplay(2970, CUSTOM_PAGE_SIZE_UNIT_MM, false), 1169);
  EXPECT_EQ(RecordToDisplay(8500, CUSTOM_PAGE_SIZE_UNIT_INCH, true), 2159);
  EXPECT_EQ(RecordToDisplay(11000, CUSTOM_PAGE_SIZE_UNIT_INCH, true), 2794);
  EXPECT_EQ(RecordToDisplay(8500, CUSTOM_PAGE_SIZE_UNIT_INCH, false), 850);
  EXPECT_EQ(DisplayToRecord(8.5, false), 8500u);
  EXPECT_EQ(DisplayToRecord(279.4, true), 2794u);
  EXPECT_EQ(DisplayToRecord(-1, true), 0u);
  CUSTOM_PAGE_SIZE inch{};
  inch.width = 8500;
  inch.length = 11000;
  EXPECT_EQ(CustomSizeCaption(inch, false), "8.50 x 11.00");
  inch.width = 8050;
  EXPECT_EQ(CustomSizeCaption(inch, true), "8,05 x 11,00");
  CUSTOM_PAGE_SIZE mm{};
  mm.width = 2100;
  mm.length = 2970;
  mm.unit = CUSTOM_PAGE_SIZE_UNIT_MM;
  EXPECT_EQ(CustomSizeCaption(mm, false), "210.0 x 297.0");
  // The first free name, and none when all twenty are taken.
  EXPECT_EQ(FirstFreeCustomName("Custom", [](const std::string&) { return false; }), "Custom_01");
  EXPECT_EQ(FirstFreeCustomName("Custom", [](const std::string& n) { return n != "Custom_07"; }), "Custom_07");
  EXPECT_EQ(FirstFreeCustomName("Custom", [](const std::string&) { return true; }), "");
}

TEST(LayoutValues, GutterGrammar) {
  const int inMin = 20, inMax = 100, mmMin = 50, mmMax = 254;
  const struct {
    const char* text;
    bool mm, typing;
    FieldRead result;
    int value;
  } cases[] = {
      {"0", false, true, FieldRead::kIncomplete, 0},   // may still grow into 0.5
      {"0.", false, true, FieldRead::kIncomplete, 0},
      {"0.5", false, true, FieldRead::kAccepted, 50},
      {".255", false, true, FieldRead::kAccepted, 26},
      {"12", false, true, FieldRead::kRefused, 100},   // above the maximum: the maximum
      {".1", false, true, FieldRead::kRefused, 20},    // below the minimum: the minimum
      {".5", false, true, FieldRead::kAccepted, 50},
      {"0.25", false, true, FieldRead::kAccepted, 25},
      {"1", false, true, FieldRead::kAccepted, 100},
      {"a", false, true, FieldRead::kRefused, 0},
      {"1..", false, true, FieldRead::kRefused, 0},
      {"", false, false, FieldRead::kRefused, 0},
      {"", false, true, FieldRead::kIncomplete, 0},
      {"0.", false, false, FieldRead::kRefused, 20},   // on leaving: the integer part, below the minimum
      {"12.5", true, true, FieldRead::kAccepted, 125},
      {"12,5", true, true, FieldRead::kAccepted, 125},
      {"1.25", true, true, FieldRead::kRefused, 0},
      {"3", true, true, FieldRead::kIncomplete, 30},
      {"3", true, false, FieldRead::kRefused, 50},
      {"25.4", true, true, FieldRead::kAccepted, 254},
      {"26", true, true, FieldRead::kRefused, 254},
      {".55", true, true, FieldRead::kRefused, 50},    // 6 tenths, below the minimum
      {"123.", true, true, FieldRead::kRefused, 0},    // a separator in the last of four places
      {"5", true, true, FieldRead::kAccepted, 50},
  };
  for (const auto& c : cases) {
    const FieldValue v = ReadGutter(c.text, c.mm, c.typing, c.mm ? mmMin : inMin, c.mm ? mmMax : inMax);
    EXPECT_EQ(v.result, c.result) << c.text << (c.mm ? " mm" : " in");
    if (c.result != FieldRead::kRefused || v.limited) {
      EXPECT_EQ(v.value, c.value) << c.text << (c.mm ? " mm" : " in");
    }
  }
  const struct {
    int value;
    bool mm, comma;
    const char* text;
  } shown[] = {{5, false, false, "0.05"},  {20, false, false, "0.20"}, {100, false, false, "1.00"},
               {50, true, false, "5.0"},   {254, true, false, "25.4"}, {125, true, true, "12,5"},
               {7, true, false, "0.7"}};
  for (const auto& s : shown) EXPECT_EQ(GutterText(s.value, s.mm, s.comma), s.text) << s.value;
}

// Which languages read a typed comma in the gutter and overlap fields, and which write
// millimetres with one: the lists differ (21 and 31 read one and 24 writes one for the overlap;
// the gutter writes one in German only).
TEST(LayoutValues, DecimalCommaByLanguage) {
  const struct {
    WORD language;
    bool reads, overlapWrites, gutterWrites;
  } cases[] = {
      {0x0407, true, true, true},    {0x040C, true, true, false},  {0x0415, true, false, false},  // Polish (21)
      {0x041F, true, false, false},  {0x0418, false, true, false},                                // Turkish (31), Romanian (24)
      {0x0419, true, false, false},  {0x0409, false, false, false}, {0x0411, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadsDecimalComma(c.language), c.reads) << std::hex << c.language;
    EXPECT_EQ(OverlapWritesComma(c.language), c.overlapWrites) << std::hex << c.language;
    EXPECT_EQ(GutterWritesComma(c.language), c.gutterWrites) << std::hex << c.language;
  }
  // Without the comma only the point separates: the comma is no digit either.
  EXPECT_EQ(ReadGutter("12,5", true, true, 50, 254, false).result, FieldRead::kRefused);
  EXPECT_EQ(ReadGutter("12.5", true, true, 50, 254, false).value, 125);
  EXPECT_EQ(ReadOverlap("2,5", true, true, 304, false).result, FieldRead::kRefused);
  EXPECT_EQ(ReadOverlap(",", true, true, 304, false).result, FieldRead::kRefused);
  EXPECT_EQ(ReadOverlap("2.5", true, true, 304, false).value, 25);
}

TEST(LayoutValues, OverlapGrammar) {
  const struct {
    const char* text;
    bool mm, typing;
    FieldRead result;
    int value;
  } cases[] = {
      {"1", false, true, FieldRead::kAccepted, 100},
      {"1.", false, true, FieldRead::kAccepted, 100},
      {"1.5", false, true, FieldRead::kRefused, 120},  // above 1.20: the maximum at once
      {"0.5", false, true, FieldRead::kAccepted, 50},
      {"12.34", true, true, FieldRead::kAccepted, 123},
      {"12,5", true, true, FieldRead::kAccepted, 125},  // where the language reads a comma
      {"30.4", true, true, FieldRead::kAccepted, 304},
      {"31", true, true, FieldRead::kRefused, 304},
      {"-1", true, true, FieldRead::kRefused, 0},
      {"-", true, true, FieldRead::kIncomplete, 0},
      {"-.", true, true, FieldRead::kIncomplete, 0},
      {".", true, false, FieldRead::kRefused, 0},
      {"1a", true, true, FieldRead::kRefused, 0},
      {"1.2.", true, true, FieldRead::kRefused, 0},
  };
  for (const auto& c : cases) {
    const FieldValue v = ReadOverlap(c.text, c.mm, c.typing, c.mm ? 304 : 120);
    EXPECT_EQ(v.result, c.result) << c.text;
    if (c.result != FieldRead::kRefused || v.limited) {
      EXPECT_EQ(v.value, c.value) << c.text;
    }
  }
  EXPECT_EQ(OverlapText(50, false, false), "0.50");
  EXPECT_EQ(OverlapText(5, false, false), "0.05");
  EXPECT_EQ(OverlapText(120, false, false), "1.20");
  EXPECT_EQ(OverlapText(125, true, true), "12,5");
  EXPECT_EQ(OverlapText(7, true, false), "0.7");
  EXPECT_EQ(OverlapText(-15, true, false), "-1.5");
}

// ---- the stored custom sizes ----

namespace {

class StorePrinter : public qv::testing::FakePrinterData {
 public:
  int failAt = -1;  // the write (0 first) that fails
  int writes = 0;
  std::vector<std::string> order;
  HANDLE GetOwnHandle() override { return reinterpret_cast<HANDLE>(7); }
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE h) override {
    if (h != reinterpret_cast<HANDLE>(7)) return false;
    order.emplace_back(name);
    if (writes++ == failAt) return false;
    return SetPrinterRegData(name, type, data, cb);
  }
};

CUSTOM_PAGE_SIZE Size(const char* name, DWORD w, DWORD l, DWORD unit) {
  CUSTOM_PAGE_SIZE c{};
  std::strncpy(c.name, name, sizeof c.name - 1);
  c.width = w;
  c.length = l;
  c.unit = unit;
  return c;
}

}  // namespace

TEST(CustomPageSizeStore, WritesDataThenCountAndReadsBack) {
  StorePrinter pd;
  std::vector<CUSTOM_PAGE_SIZE> sizes{Size("Custom_01", 8500, 11000, 0), Size("Wide", 2100, 2970, 2)};
  sizes[1].selected = 1;
  std::memset(sizes[0].name + 10, 'x', 5);  // rubbish behind the terminator is not stored
  ASSERT_TRUE(qv::devmode::WriteCustomPageSizes(&pd, sizes));
  EXPECT_EQ(pd.order, (std::vector<std::string>{"JwCPSData", "JwCPSCount"}));
  BYTE bytes[96] = {};
  DWORD cb = sizeof bytes;
  ASSERT_TRUE(pd.GetPrinterRegData("JwCPSData", bytes, &cb));
  EXPECT_EQ(cb, 96u);
  const BYTE first[48] = {'C', 'u', 's', 't', 'o', 'm', '_', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x21, 0, 0, 0xF8, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, first, 48), 0);
  EXPECT_EQ(bytes[48 + 40], 2);  // unit of the second
  EXPECT_EQ(bytes[48 + 44], 1);  // selected
  const auto back = qv::devmode::ReadCustomPageSizes(&pd);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_STREQ(back[1].name, "Wide");
}

TEST(CustomPageSizeStore, AFailedWriteKeepsTheOldList) {
  const std::vector<CUSTOM_PAGE_SIZE> old{Size("Old", 5000, 7000, 0)};
  const std::vector<CUSTOM_PAGE_SIZE> next{Size("A", 1000, 2000, 2), Size("B", 3000, 4000, 2)};
  for (int failAt : {0, 1}) {
    StorePrinter pd;
    ASSERT_TRUE(qv::devmode::WriteCustomPageSizes(&pd, old));
    pd.writes = 0;
    pd.failAt = failAt;
    EXPECT_FALSE(qv::devmode::WriteCustomPageSizes(&pd, next)) << failAt;
    const auto back = qv::devmode::ReadCustomPageSizes(&pd);
    ASSERT_EQ(back.size(), 1u) << failAt;
    EXPECT_STREQ(back[0].name, "Old") << failAt;
  }
  // Too many sizes are refused before anything is written.
  StorePrinter pd;
  EXPECT_FALSE(qv::devmode::WriteCustomPageSizes(&pd, std::vector<CUSTOM_PAGE_SIZE>(21, Size("X", 1, 1, 2))));
  EXPECT_TRUE(pd.order.empty());
  // An empty list writes only the count.
  ASSERT_TRUE(qv::devmode::WriteCustomPageSizes(&pd, old));
  pd.order.clear();
  ASSERT_TRUE(qv::devmode::WriteCustomPageSizes(&pd, {}));
  EXPECT_EQ(pd.order, (std::vector<std::string>{"JwCPSCount"}));
  EXPECT_TRUE(qv::devmode::ReadCustomPageSizes(&pd).empty());
}
