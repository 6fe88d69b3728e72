// The device's device-font file: choosing it from the model, loading and checking it, and the
// DrvQueryFont / DrvQueryFontTree answers built on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fonts/CDeviceFontsFile.h"
#include "fonts/CDevFonts.h"
#include "fonts/DeviceFontQueries.h"
#include "fonts/FontNames.h"
#include "ModelTestUtil.h"
#include "device/DeviceFontChoice.h"
#include "fonts_fdf_file.h"
#include "platform/config.h"
#include "platform/text.h"
#include "root_fixture.h"

namespace {

using qv::fonts::CFdfImage;
using qv::fonts::DEVICE_FONT_CHOICE;
using qv::fonts::DEVICE_FONT_STATE;
using qv::fonts::testing::TestFdf;
using qv::fonts::testing::TestFont;

// A DEVICE_FONTS model record: header, count, 6-byte entries whose second word is the text's
// offset, then the texts.
std::vector<BYTE> DeviceFontsRecord(const std::vector<std::u16string>& names) {
  // The text offset is stored in a single byte, so each name must start below 256. With two names
  // the texts begin at 14 + 12 = 26; "QwAgfa1.fdf" takes 24 bytes with its zero, which puts the
  // second at 50.
  std::vector<BYTE> r(14 + 6 * names.size(), 0);
  r[0] = 11;
  r[12] = static_cast<BYTE>(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t at = r.size();
    r[14 + 6 * i] = static_cast<BYTE>(i + 1);
    r[16 + 6 * i] = static_cast<BYTE>(at);
    for (char16_t c : names[i]) {
      r.push_back(static_cast<BYTE>(c));
      r.push_back(static_cast<BYTE>(c >> 8));
    }
    r.push_back(0);
    r.push_back(0);
  }
  // The size goes in last, when the texts have been added: a record with "QWPCLFNT.QFM" alone is
  // 20 + 26 = 46 bytes.
  const DWORD size = static_cast<DWORD>(r.size());
  std::memcpy(r.data() + 4, &size, 4);
  return r;
}

TEST(FontsFdfChoice, TheRulesPickTheFile) {
  // The three flags and the language are passed on as a DEVICE_FONT_CHOICE in the same order.
  // Languages 0 to 3 are PCL XL, PCL5c, PCL5e and PostScript, as the reasons in the table show.
  struct Case {
    std::vector<std::u16string> names;
    bool japaneseModel, japaneseUser, restricted;
    BYTE language;
    std::u16string expected;
    const char* why;
  };
  const Case cases[] = {
      {{u"QWPCLFNT.QFM"}, false, false, false, 0, u"QWPCLFNT.QFM", "a plain model takes its only name"},
      {{u"QwAgfa1.fdf", u"QwJpns.fdf"}, true, false, false, 0, u"QWAGJP.fdf", "the pair combines, English"},
      {{u"QwAgfa1.fdf", u"QwJpns.fdf"}, true, true, false, 0, u"QWAGJP.fdf", "the pair combines, Japanese"},
      {{u"QwJpns.fdf", u"QwAgfa1.fdf"}, true, false, false, 1, u"QWAGJP.fdf", "either order combines"},
      {{u"QwAgfa1.fdf", u"Other.fdf"}, true, false, false, 0, u"Other.fdf", "second file off Japan"},
      {{u"QwAgfa1.fdf", u"Other.fdf"}, true, true, false, 0, u"QwAgfa1.fdf", "first file on a Japanese system"},
      {{u"QwAgfa1.fdf", u"Other.FDF"}, true, false, false, 0, u"Other.FDF", "upper-case extension counts"},
      {{u"QwAgfa1.fdf", u"Other.Fdf"}, true, false, false, 0, u"QwAgfa1.fdf", "mixed-case extension does not"},
      {{u"QwAgfa1.fdf", u"NoDot"}, true, false, false, 0, u"QwAgfa1.fdf", "second name without a dot"},
      {{u"QwAgfa1.fdf"}, true, false, false, 0, u"QwAgfa1.fdf", "a Japanese model with one name"},
      {{u"qwagfa1.fdf", u"QwJpns.fdf"}, true, false, false, 0, u"QwJpns.fdf", "the pair test is case-sensitive"},
      {{u"QWPCLFNT.QFM"}, false, false, true, 2, u"QwPre2.fdf", "restricted PCL5e takes the pre-built set"},
      {{u"QWPCLFNT.QFM"}, false, false, true, 1, u"QwPre2.fdf", "restricted PCL5c takes the pre-built set"},
      {{u"QWPCLFNT.QFM"}, false, false, true, 0, u"QWPCLFNT.QFM", "restricted PCL XL keeps the name"},
      {{u"QwBitPCL.fdf"}, false, false, false, 3, u"QwBitPS.fdf", "bitmap set for the PostScript language"},
      {{u"QwBitPCL.fdf"}, false, false, false, 0, u"QwBitPCL.fdf", "bitmap set for PCL XL"},
      {{u"..\\..\\secret.fdf"}, false, false, false, 0, u"", "a name never leaves the model's folder"},
      {{}, false, false, false, 0, u"", "an empty record names nothing"},
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> record = DeviceFontsRecord(c.names);
    // The initialiser is positional, so the struct's field order and this list must change
    // together.
    const DEVICE_FONT_CHOICE choice{c.japaneseModel, c.japaneseUser, c.restricted, c.language};
    EXPECT_EQ(qv::fonts::ChooseDeviceFontFile(record.data(), static_cast<DWORD>(record.size()), choice), c.expected)
        << c.why;
  }
  EXPECT_EQ(qv::fonts::ChooseDeviceFontFile(nullptr, 0, DEVICE_FONT_CHOICE{}), u"") << "no record";
}

// The record as the model compiler writes it, with a zero where a count could stand: its names
// are found by their places, for the plain model's one file and a Japanese model's pair.
TEST(FontsFdfChoice, TheCompiledRecordNamesItsFiles) {
  const struct {
    std::vector<const char16_t*> lines;
    DEVICE_FONT_CHOICE choice;
    std::u16string expected;
  } cases[] = {
      {{u"FontFile0=1, \"QWPCLFNT.QFM\""}, {false, false, false, 0}, u"QWPCLFNT.QFM"},
      {{u"FontFile0=1, \"QwAgfa1.fdf\"", u"FontFile1=2, \"Other.fdf\""}, {true, false, false, 0}, u"Other.fdf"},
      {{u"FontFile0=1, \"QwAgfa1.fdf\"", u"FontFile1=2, \"Other.fdf\""}, {true, true, false, 0}, u"QwAgfa1.fdf"},
  };
  for (const auto& c : cases) {
    // Compiles a small model text, so the record has the compiler's own layout and not the one
    // DeviceFontsRecord assumes.
    std::u16string text = modeltest::Text({u"[BASE_FEATURES]", u"[DEVICE_FONTS]"});
    for (const char16_t* line : c.lines) text += std::u16string(line) + u"\r\n";
    std::string error;
    const std::vector<BYTE> record = modeltest::FindRecord(modeltest::Compile(text, &error), MDT_DEVICE_FONTS);
    // Stops here on a failed compile, because the next check indexes bytes 12 and 13.
    ASSERT_FALSE(record.empty()) << error;
    // DeviceFontsRecord puts a count in byte 12, but here the word is 0. A chooser that trusted it
    // would find no names in a compiled record.
    ASSERT_EQ(record[12] | record[13], 0) << "the compiler writes no count";
    EXPECT_EQ(qv::fonts::ChooseDeviceFontFile(record.data(), static_cast<DWORD>(record.size()), c.choice), c.expected)
        << qv::Utf8FromU16(c.expected);
    // The device reads the same record for its own font queries.
    qv::device::FontChoiceInput in;
    in.record = record.data();
    in.recordSize = static_cast<DWORD>(record.size());
    in.japaneseModel = c.choice.bJapaneseModel;
    in.allowsFirstFile = c.choice.bJapaneseUser;
    EXPECT_EQ(qv::device::ChooseDeviceFontFile(in), c.expected) << "the device's choice";
  }
}

TEST(FontsFdfChoice, ATextRunningPastTheRecordIsNoName) {
  std::vector<BYTE> record = DeviceFontsRecord({u"QWPCLFNT.QFM"});
  // The record's own size field still says 46, but 44 bytes are passed. The text then reaches the
  // end of the data without a zero, and no partial name may come back.
  record.resize(record.size() - 2);  // the terminating zero cut off
  const DWORD size = static_cast<DWORD>(record.size());
  EXPECT_EQ(qv::fonts::ChooseDeviceFontFile(record.data(), size, DEVICE_FONT_CHOICE{}), u"");
}

// Builds the image and loads it under the given name, which matters because the file name decides
// which fonts are offered. Returns the object on the heap, so the caller must keep it alive while
// a DEVICE_FONT_STATE points to it.
std::unique_ptr<CDevFonts> Loaded(const TestFdf& fdf, const char16_t* name = u"C:\\Drv\\Test.fdf") {
  auto fonts = std::make_unique<CDevFonts>();
  // EXPECT and not ASSERT, since ASSERT works only in functions that return void.
  EXPECT_TRUE(fonts->LoadImage(fdf.Build(), name));
  return fonts;
}

TEST(FontsFdfLoad, AGoodFileIsServedFromMemory) {
  TestFdf fdf;
  fdf.fonts.resize(2);
  fdf.fonts[1].face = u"Second";
  // Handle 33 is 'A', because the default run starts at 0x20 and 0x41 - 0x20 = 33.
  fdf.fonts[1].widths[33] = 611;
  CDevFonts fonts;
  ASSERT_TRUE(fonts.LoadImage(fdf.Build(), u"C:\\Drv\\MiXeD.FDF"));
  // The name is kept in lower case, so later comparisons with known file names need not care how
  // the path was spelled.
  EXPECT_EQ(fonts.FileName(), u"c:\\drv\\mixed.fdf");
  EXPECT_EQ(fonts.FontCount(), 2);
  EXPECT_EQ(fonts.FaceName(1), u"Second");
  WORD w = 0;
  ASSERT_TRUE(fonts.Width(1, 33, &w));
  EXPECT_EQ(w, 611);
  EXPECT_FALSE(fonts.Width(1, 100000, &w)) << "a handle past the file's end";
  FD_GLYPHSET* gs = fonts.GlyphSet(0);
  ASSERT_NE(gs, nullptr);
  ASSERT_EQ(gs->cRuns, 1u);
  EXPECT_EQ(gs->awcrun[0].wcLow, 0x20);
  ASSERT_EQ(gs->awcrun[0].cGlyphs, 95);
  // In the file this field is an offset from the start of the glyph set. Loading turns it into a
  // pointer, and the first and last handles show that it lands on the right array.
  ASSERT_NE(gs->awcrun[0].phg, nullptr) << "handle offsets become addresses";
  EXPECT_EQ(gs->awcrun[0].phg[0], 0u);
  EXPECT_EQ(gs->awcrun[0].phg[94], 94u);
}

TEST(FontsFdfLoad, MetricsCopiesHaveNoExtraAndTheirCharsetListAt184) {
  TestFdf fdf;
  // Both planted values differ from what GDI must be given, 0 and 184, so the checks below show
  // that loading corrects its copy.
  fdf.fonts[0].cjIfiExtra = 0x77;
  fdf.fonts[0].dpCharSets = 0;
  auto owned = Loaded(fdf);
  CDevFonts& fonts = *owned;
  const IFIMETRICS* ifi = fonts.FontMetrics(0);
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(ifi->cjIfiExtra, 0u);
  EXPECT_EQ(ifi->dpCharSets, 184);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ifi) % 4, 0u) << "GDI reads the copy in place";
  const auto* face = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
  EXPECT_EQ(std::u16string(face), u"Test Sans");
}

// Each case spoils one thing in an otherwise good file. A failed load must leave the object as if
// nothing had been loaded: no count, no metrics and no glyph sets, and no fonts for a query.
TEST(FontsFdfLoad, BrokenFilesLeaveNoDeviceFonts) {
  struct Case {
    const char* why;
    std::vector<BYTE> bytes;
  };
  TestFdf v4;
  v4.version = 4;
  const std::vector<BYTE> good = TestFdf{}.Build();
  // Patches a copy, so each case starts from the same good bytes.
  auto patched = [&](size_t at, DWORD value) {
    std::vector<BYTE> b = good;
    std::memcpy(b.data() + at, &value, 4);
    return b;
  };
  // The offsets are read from the file so that the patches follow the writer's layout. The entry's
  // offset is the first word of the table at 40, and the metrics offset counts from the entry: 448
  // + 92 = 540 for the default file.
  DWORD entry = 0;
  std::memcpy(&entry, good.data() + 40, 4);
  DWORD ifiAt = 0;
  std::memcpy(&ifiAt, good.data() + entry + 4, 4);
  ifiAt += entry;
  // The glyph sets start at the offset held in header word 4. The first run sits 16 bytes into the
  // set and its handle offset 4 bytes further, which is the gsAt + 20 used below.
  DWORD gsAt = 0;
  std::memcpy(&gsAt, good.data() + 4, 4);
  std::vector<Case> cases = {
      {"version 4", v4.Build()},
      {"empty", {}},
      {"shorter than the header", std::vector<BYTE>(good.begin(), good.begin() + 39)},
      {"cut inside the first font's entry", std::vector<BYTE>(good.begin(), good.begin() + entry + 50)},
      {"cut inside the metrics", std::vector<BYTE>(good.begin(), good.begin() + ifiAt + 100)},
      {"garbage", std::vector<BYTE>(good.size(), 0xA5)},
      {"entry offset past the end", patched(40, 0xFFFFFF00)},
      {"metrics offset past the end", patched(entry + 4, 0x7FFFFFFF)},
      {"metrics size past the end", patched(ifiAt, 0x10000)},
      {"metrics size under 184", patched(ifiAt, 100)},
      {"face name offset outside the metrics", patched(ifiAt + 16, 0x4000)},
      {"face name at an odd offset", patched(ifiAt + 16, 185)},
      // The search for its end stepped from there and wrapped to the block's start.
      {"face name offset two bytes under 4 GiB", patched(ifiAt + 16, 0xFFFFFFFE)},
      {"glyph set count past the file", patched(12, 1000)},
      {"glyph set size under its runs", patched(gsAt, 8)},
      {"glyph set size past the end", patched(gsAt, 0x100000)},
      {"run handles outside the glyph set", patched(gsAt + 20, 0x8000)},
      {"font count past the offsets", patched(0, 0x00FF)},
  };
  // Taken by plain reference because each case's bytes are moved into the load.
  for (Case& c : cases) {
    CDevFonts fonts;
    EXPECT_FALSE(fonts.LoadImage(std::move(c.bytes), u"x.fdf")) << c.why;
    EXPECT_FALSE(fonts.IsLoaded()) << c.why;
    EXPECT_EQ(fonts.FontCount(), 0) << c.why;
    EXPECT_EQ(fonts.FontMetrics(0), nullptr) << c.why;
    EXPECT_EQ(fonts.GlyphSet(0), nullptr) << c.why;
    DEVICE_FONT_STATE state;
    // Set to true so that the 0 from QueryFont comes from the missing fonts and not from this
    // switch.
    state.bUsable = true;
    state.pFonts = fonts.IsLoaded() ? &fonts : nullptr;
    EXPECT_EQ(qv::fonts::QueryFont(state, 0), 0u) << c.why;
  }
}

// Cuts a good file at each length from 0 up to one byte short, then queries it whether or not it
// loaded. The results are not compared; the point is that a query on a refused or shortened file
// returns without reading past its end.
TEST(FontsFdfLoad, EveryTruncationIsRefusedWithoutAFault) {
  TestFdf fdf;
  fdf.fonts.resize(2);
  const std::vector<BYTE> good = fdf.Build();
  for (size_t n = 0; n < good.size(); ++n) {
    CDevFonts fonts;
    // The width table is read on demand, so a cut inside the last table still loads.
    fonts.LoadImage(std::vector<BYTE>(good.begin(), good.begin() + n), u"x.fdf");
    // Runs one past the two fonts, so an index that is too high is tried at each length as well.
    for (DWORD i = 0; i < 3; ++i) {
      WORD w = 0;
      fonts.Width(i, 94, &w);
      fonts.FaceName(i);
      fonts.GlyphSet(i);
    }
  }
}

// The second call still reports success, because fonts are loaded, but the first file's data and
// name stay. A caller cannot switch files by loading again over a loaded object.
TEST(FontsFdfLoad, ASecondLoadWhileDataIsHeldDoesNothing) {
  TestFdf one, two;
  two.fonts.resize(3);
  CDevFonts fonts;
  ASSERT_TRUE(fonts.LoadImage(one.Build(), u"one.fdf"));
  EXPECT_TRUE(fonts.LoadImage(two.Build(), u"two.fdf"));
  EXPECT_EQ(fonts.FontCount(), 1);
  EXPECT_EQ(fonts.FileName(), u"one.fdf");
}

class FontsFdfFileTest : public qv::umcore_test::DriverRootTest {
 protected:
  // The variable is read before the base class sets up, so builtDriverDir_ holds the value from
  // the test's own environment whatever the setup then does.
  void SetUp() override {
    if (const char* d = std::getenv("QV_DRIVER_DIR")) builtDriverDir_ = d;
    DriverRootTest::SetUp();
  }
  // Writes into the test's own driver directory. The stream closes when the function returns, so
  // the file is complete before the test loads it.
  void Write(const std::string& name, const std::vector<BYTE>& bytes) {
    std::ofstream out(driverDir_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The Windows path by which the driver asks for a file that Write put in driverDir_.
  std::u16string InDriverDir(const std::string& name) {
    return u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\" + qv::U16FromUtf8(name);
  }
  std::string builtDriverDir_;
};

TEST_F(FontsFdfFileTest, LoadsAFileFromTheDriverDirectory) {
  Write("QwPre2.fdf", TestFdf{}.Build());
  CDevFonts fonts;
  EXPECT_TRUE(fonts.SetFontFileName(InDriverDir("QWPRE2.FDF").c_str())) << "names are looked up ignoring case";
  EXPECT_EQ(fonts.FontCount(), 1);
}

// A different name from the one LoadsAFileFromTheDriverDirectory writes; nothing is written here,
// so the lookup itself fails.
TEST_F(FontsFdfFileTest, AMissingFileLeavesNoFonts) {
  CDevFonts fonts;
  EXPECT_FALSE(fonts.SetFontFileName(InDriverDir("QWAGJP.fdf").c_str()));
  EXPECT_FALSE(fonts.IsLoaded());
}

// The demo model's file as the build makes it from data/fonts/qwpclfnt.txt.
TEST_F(FontsFdfFileTest, TheDemoModelsFileLoads) {
  const std::string built = builtDriverDir_ + "/QWPCLFNT.QFM";
  std::ifstream in(built, std::ios::binary);
  // The file comes from the build, so a run without it skips the test and does not fail.
  if (!in) GTEST_SKIP() << built << " is not built";
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Write("QWPCLFNT.QFM", bytes);
  CDevFonts fonts;
  ASSERT_TRUE(fonts.SetFontFileName(InDriverDir("QWPCLFNT.QFM").c_str()));
  // ASSERT, because the checks below index fonts up to 4.
  ASSERT_EQ(fonts.FontCount(), 5);
  EXPECT_EQ(fonts.FaceName(0), u"Courier");
  EXPECT_EQ(fonts.FaceName(4), u"Line Printer");
  WORD w = 0;
  // Handle 33 again, worked out from the character: the run starts at the space, 0x20.
  ASSERT_TRUE(fonts.Width(2, 'A' - 0x20, &w));
  EXPECT_EQ(w, 667);
  EXPECT_EQ(fonts.FontMetrics(3)->jWinCharSet, SYMBOL_CHARSET);
  EXPECT_EQ(fonts.OfferedFontCount(0, true), 4u) << "Line Printer is for PCL5 only";
  EXPECT_EQ(fonts.OfferedFontCount(2, true), 5u);
}

// The last font is held back from PCL XL in two cases: from the combined set under either use, and
// from another set in non-Japanese use. PCL5c and PCL5e get all 3 fonts in the cases shown.
TEST(FontsQueryFont, CountsAndMetricsByLanguage) {
  TestFdf fdf;
  fdf.fonts.resize(3);
  struct Case {
    const char16_t* name;
    bool nonJapaneseUse;
    BYTE language;
    ULONG expected;
    const char* why;
  };
  const Case cases[] = {
      {u"C:\\D\\QWAGJP.fdf", true, 1, 3, "combined set, PCL5c: every font"},
      {u"C:\\D\\QWAGJP.fdf", true, 0, 2, "combined set, PCL XL: not the last"},
      {u"C:\\D\\QWAGJP.fdf", false, 0, 2, "combined set in Japanese use, PCL XL: not the last"},
      {u"C:\\D\\QwJpns.fdf", false, 0, 3, "other set in Japanese use: every font"},
      {u"C:\\D\\QwJpns.fdf", true, 0, 2, "other set in non-Japanese use, PCL XL: not the last"},
      {u"C:\\D\\QwJpns.fdf", true, 2, 3, "other set in non-Japanese use, PCL5e: every font"},
  };
  for (const Case& c : cases) {
    auto owned = Loaded(fdf, c.name);
    CDevFonts& fonts = *owned;
    DEVICE_FONT_STATE state;
    state.pFonts = &fonts;
    state.bUsable = true;
    state.bNonJapaneseUse = c.nonJapaneseUse;
    state.outputLanguage = c.language;
    EXPECT_EQ(qv::fonts::QueryFont(state, 0), c.expected) << c.why;
    // Query faces count from 1 and FontMetrics from 0, so the last offered face, say 3, must be
    // the metrics at index 2. The address itself is compared, as GDI gets a pointer into the
    // loaded data and not a copy.
    EXPECT_EQ(qv::fonts::QueryFont(state, c.expected), reinterpret_cast<ULONG_PTR>(fonts.FontMetrics(c.expected - 1)))
        << c.why;
    EXPECT_EQ(qv::fonts::QueryFont(state, c.expected + 1), 0u) << c.why << ": past the offered count";
    // The switch wins over a loaded file: the same state that gave the count above now gives 0.
    state.bUsable = false;
    EXPECT_EQ(qv::fonts::QueryFont(state, 0), 0u) << c.why << ": device fonts not usable";
  }
}

TEST(FontsQueryFontTree, SymbolFontsOutsideWordTakeTheFirstGlyphSet) {
  TestFdf fdf;
  // Two sets with different first characters: slot 0 for the Latin font and slot 1 for the symbol
  // font, which selects it through glyphSlot.
  fdf.glyphSets = {{{0x20, 95}}, {{0xF020, 95}}};
  fdf.fonts.resize(2);
  fdf.fonts[1].charSet = SYMBOL_CHARSET;
  fdf.fonts[1].glyphSlot = 1;
  auto owned = Loaded(fdf);
  CDevFonts& fonts = *owned;
  FD_GLYPHSET* latin = fonts.GlyphSet(0);
  FD_GLYPHSET* symbol = fonts.GlyphSet(1);
  ASSERT_NE(latin, nullptr);
  ASSERT_NE(symbol, nullptr);
  // If both were the same set, each case below would pass whatever the rule did.
  ASSERT_NE(latin, symbol);
  struct Case {
    const char16_t* docName;  // as DrvStartDoc was given it
    bool setupBit;
    FD_GLYPHSET* expected;
    const char* why;
  };
  const Case cases[] = {
      {u"Letter.doc", true, symbol, ".doc is a Word document"},
      {u"Letter.docx", true, symbol, ".docx is a Word document"},
      {u"LETTER.DOC", true, symbol, ".DOC is a Word document"},
      {u"Sheet.xls", true, latin, ".xls is not"},
      {u"NoExtension", true, latin, "no dot: not a Word document"},
      {u"Sheet.xls", false, symbol, "setup bit clear: the font's own set"},
  };
  for (const Case& c : cases) {
    std::u16string kept(c.docName);
    // "Letter.doc" arrives as "Letter.do" and "Letter.docx" as "Letter.doc", so the Word test has
    // to recognise both shortened forms. "Sheet.xls" becomes "Sheet.xl" and does not match.
    kept.pop_back();  // the device keeps the name without its last character
    DEVICE_FONT_STATE state;
    state.pFonts = &fonts;
    state.bUsable = true;
    state.bSymbolUsesFirstGlyphSet = c.setupBit;
    // Points into kept, which must outlive the queries that use state.
    state.pszDocName = kept.c_str();
    EXPECT_EQ(qv::fonts::QueryFontTree(state, 2, QFT_GLYPHSET), c.expected) << c.why;
    EXPECT_EQ(qv::fonts::QueryFontTree(state, 1, QFT_GLYPHSET), latin) << c.why << ": a Latin font";
    EXPECT_EQ(qv::fonts::QueryFontTree(state, 2, QFT_KERNPAIRS), nullptr) << c.why << ": other modes";
  }
}

TEST(FontsCheckedImage, ReadsStopAtTheEnd) {
  // Eight bytes: a count of 1, two zero bytes, then "AB" with no room for an ending zero.
  const std::vector<BYTE> bytes = {1, 0, 0, 0, 'A', 0, 'B', 0};
  const CFdfImage image(bytes);
  std::u16string text;
  EXPECT_FALSE(image.ReadText16(4, &text)) << "no terminating zero inside";
  DWORD v = 0;
  EXPECT_FALSE(image.ReadU32(6, &v));
  // Adding 4 to this offset wraps round to 2, which would pass a check written as offset + 4 <=
  // size. The read has to compare without overflowing.
  EXPECT_FALSE(image.ReadU32(SIZE_MAX - 1, &v));
  EXPECT_FALSE(image.HasHeader());
  EXPECT_EQ(image.FontCount(), 1) << "the count word alone is readable";
}

}  // namespace
