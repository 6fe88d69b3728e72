// Fonts: face mapping, metrics, widths, glyph indices and outlines, font tables, enumeration.
// Expected numbers come from the font files themselves (read here with an independent table
// parser, or with FreeType directly), not from the code under test.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gdi/font_face.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace {

constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kLiberationSans[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// A path that cannot be opened gives an empty vector, not an error.
std::vector<BYTE> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Font files store numbers with the high byte first. Each byte is widened before its shift, so a
// top byte of 0x80 or more does not run into the sign of an int. The caller must keep o + 3 inside
// the vector.
uint32_t BE32(const std::vector<BYTE>& b, size_t o) {
  return (uint32_t{b[o]} << 24) | (uint32_t{b[o + 1]} << 16) | (uint32_t{b[o + 2]} << 8) | b[o + 3];
}
uint16_t BE16(const std::vector<BYTE>& b, size_t o) { return static_cast<uint16_t>((b[o] << 8) | b[o + 1]); }

// The bytes of one table, found through the file's table directory (the OpenType "Table Directory").
std::vector<BYTE> TableOf(const std::vector<BYTE>& file, const char tag[4]) {
  // The table count is at byte 4 and the records start at byte 12, 16 bytes each: tag, checksum,
  // offset, length. The third record, i = 2, therefore begins at byte 44. Offsets count from the
  // start of the file.
  const uint16_t n = BE16(file, 4);
  for (uint16_t i = 0; i < n; ++i) {
    const size_t rec = 12 + 16u * i;
    if (std::memcmp(file.data() + rec, tag, 4) == 0) {
      const uint32_t off = BE32(file, rec + 8), len = BE32(file, rec + 12);
      return std::vector<BYTE>(file.begin() + off, file.begin() + off + len);
    }
  }
  // A table that is not there gives an empty vector, the same as one of length zero.
  return {};
}

// GetFontData takes a tag with its first letter in the lowest byte, the reverse of its order as a
// big-endian number: "head" becomes 0x64616568. The BYTE casts keep a letter above 127 from
// spreading its sign over the others.
constexpr DWORD Tag(const char t[4]) {
  return DWORD(BYTE(t[0])) | (DWORD(BYTE(t[1])) << 8) | (DWORD(BYTE(t[2])) << 16) | (DWORD(BYTE(t[3])) << 24);
}

// Every test has a device context and a root directory of its own. Use puts a font into the
// context and Face asks which family was really chosen. At most one test font is alive at a time,
// and it is taken out of the context before it is deleted.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("qv_font_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
    // Paths with a drive letter are looked up under this root, which is how a test can place a
    // file at C:\fonts.
    qv::platform::Config().root = root_.string();
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    // Putting the first object back returns the test's font, now free to be deleted. A test that
    // never called Use has nothing to undo.
    if (font_) DeleteObject(SelectObject(dc_, old_));
    DeleteDC(dc_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Selects a new font into the DC (the previous test font is deleted).
  void Use(const LOGFONTW& lf) {
    HFONT f = CreateFontIndirectW(&lf);
    ASSERT_NE(f, nullptr);
    // The first call gets the context's own font back, which is kept in old_ for TearDown. Later
    // calls get the previous test font, which can be deleted now that it is no longer selected.
    HGDIOBJ prev = SelectObject(dc_, f);
    if (font_) DeleteObject(prev);
    else old_ = prev;
    font_ = f;
  }
  void Use(std::u16string_view face, LONG height, LONG weight = FW_NORMAL, bool italic = false,
           BYTE pitchAndFamily = 0) {
    // The structure starts as zeros, so the copied name ends in a NUL as long as it has at most 31
    // characters, and the character set is ANSI_CHARSET, whose value is 0.
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    Use(lf);
  }
  std::u16string Face() {
    WCHAR buf[LF_FACESIZE] = {};
    EXPECT_GT(GetTextFaceW(dc_, LF_FACESIZE, buf), 0);
    return buf;
  }

  std::filesystem::path root_;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Each 16-bit unit is cut to a char, so the text is right only for names in plain ASCII. It is
// meant for comparing and for messages.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST_F(FontTest, FaceNamesMapToInstalledFamilies) {
  struct Case {
    std::u16string_view face;
    LONG weight;
    bool italic;
    BYTE pitchAndFamily;
    std::u16string_view expected;
    const char* why;
  };
  const Case cases[] = {
      {u"Arial", FW_NORMAL, false, 0, u"Liberation Sans", "metric-compatible stand-in"},
      {u"arial", FW_BOLD, false, 0, u"Liberation Sans", "names compare without case"},
      {u"Times New Roman", FW_NORMAL, true, 0, u"Liberation Serif", "stand-in"},
      {u"Courier New", FW_NORMAL, false, 0, u"Liberation Mono", "stand-in"},
      {u"Helvetica", FW_NORMAL, false, 0, u"Liberation Sans", "another name for the same design"},
      {u"@Arial", FW_NORMAL, false, 0, u"Liberation Sans", "vertical form of a face"},
      {u"DejaVu Serif", FW_NORMAL, false, 0, u"DejaVu Serif", "installed family is itself"},
      {u"No Such Face Anywhere", FW_NORMAL, false, 0, u"DejaVu Sans", "unknown face"},
      {u"", FW_NORMAL, false, FF_ROMAN, u"DejaVu Serif", "no face: family decides"},
      {u"", FW_NORMAL, false, FIXED_PITCH | FF_MODERN, u"DejaVu Sans Mono", "no face: fixed pitch"},
      {u"", FW_NORMAL, false, 0, u"DejaVu Sans", "no face at all"},
  };
  for (const auto& c : cases) {
    Use(c.face, -20, c.weight, c.italic, c.pitchAndFamily);
    EXPECT_EQ(Narrow(Face()), Narrow(std::u16string(c.expected))) << Narrow(std::u16string(c.face)) << ": " << c.why;
  }
}

TEST_F(FontTest, GetTextFaceSizesAndTruncates) {
  Use(u"Arial", -12);
  EXPECT_EQ(GetTextFaceW(dc_, 0, nullptr), 16);  // "Liberation Sans" + NUL
  WCHAR small[5];
  // Five units hold four letters and the NUL, and the count returned includes the NUL.
  EXPECT_EQ(GetTextFaceW(dc_, 5, small), 5);
  EXPECT_EQ(std::u16string(small), u"Libe");
  char narrow[32];
  EXPECT_EQ(GetTextFaceA(dc_, 32, narrow), 16);
  EXPECT_STREQ(narrow, "Liberation Sans");
}

TEST_F(FontTest, HeightSignRulesAndMetricsFollowTheOs2Table) {
  // Liberation Sans 2.x/1.07: unitsPerEm 2048, usWinAscent 1854, usWinDescent 434 (read here).
  const auto file = ReadFile(kLiberationSans);
  ASSERT_FALSE(file.empty());
  const auto os2 = TableOf(file, "OS/2");
  const auto head = TableOf(file, "head");
  // The fields are read by their byte offsets: unitsPerEm at 18 in head, and in OS/2 xAvgCharWidth
  // at 2, usWinAscent at 74 and usWinDescent at 76. The average width is a signed field, hence the
  // cast.
  const double upem = BE16(head, 18);
  const double winAsc = BE16(os2, 74), winDesc = BE16(os2, 76);
  const double avg = static_cast<int16_t>(BE16(os2, 2));

  struct Case {
    LONG height;
    double em;
    const char* why;
  };
  // A negative height gives the em directly, while a positive one gives ascent plus descent, and
  // the em follows from it. With 112 the em is 112 * 2048 / (1854 + 434), about 100.25 pixels, so
  // its ascent rounds to 91.
  const Case cases[] = {
      {-100, 100, "negative: character (em) height"},
      {-13, 13, "small negative"},
      {112, 112 * upem / (winAsc + winDesc), "positive: cell height"},
  };
  for (const auto& c : cases) {
    Use(u"Arial", c.height);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
    EXPECT_EQ(tm.tmAscent, std::lround(winAsc * c.em / upem)) << c.why;
    // For a cell height the sum must come out exactly as asked, so the descent is what the ascent
    // leaves. Rounding both on their own could miss the total by a pixel, which is why the descent
    // is compared only for em heights.
    if (c.height > 0) {
      EXPECT_EQ(tm.tmHeight, c.height) << c.why;
    }
    else EXPECT_EQ(tm.tmDescent, std::lround(winDesc * c.em / upem)) << c.why;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // Internal leading is the part of the cell beyond the em: at -100 the cell is 91 + 21 = 112
    // and the leading 12.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - std::lround(c.em)) << c.why;
    EXPECT_EQ(tm.tmAveCharWidth, std::lround(avg * c.em / upem)) << c.why;
    EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR), TMPF_TRUETYPE | TMPF_VECTOR);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "set means variable pitch";
    // The high four bits hold the family and the low four are flags, so each half is masked out
    // before it is compared.
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
  }
  // At 100 pixels: 1854 * 100 / 2048 = 90.5 -> 91 and 434 * 100 / 2048 = 21.2 -> 21.
  Use(u"Arial", -100);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmAscent, 91);
  EXPECT_EQ(tm.tmDescent, 21);
  EXPECT_EQ(tm.tmInternalLeading, 12);
  TEXTMETRICA tma{};
  ASSERT_TRUE(GetTextMetricsA(dc_, &tma));
  EXPECT_EQ(tma.tmHeight, tm.tmHeight);
  EXPECT_EQ(tma.tmBreakChar, ' ');
}

TEST_F(FontTest, FixedPitchFaceReportsModernFamily) {
  Use(u"Courier New", -20);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_MODERN);
  // With one advance for all characters, the average and the widest width are the same number.
  EXPECT_EQ(tm.tmAveCharWidth, tm.tmMaxCharWidth);
}

// A face's full name, the face name a device is given for a bold or italic run, realises that
// very face: the same advances as the family at that weight and slant, nothing simulated on
// top (a fallback family or a simulated bold prints such runs wider and heavier).
TEST_F(FontTest, AFullNameRealisesThatFace) {
  struct Case {
    std::u16string_view full;
    LONG weight;
    bool italic;
    std::u16string_view family;  // the same face asked for by family, weight and slant
    const char* style;
  };
  const Case cases[] = {
      {u"Liberation Serif Bold", FW_BOLD, false, u"Times New Roman", "Bold"},
      {u"Liberation Serif Italic", FW_NORMAL, true, u"Times New Roman", "Italic"},
      {u"Liberation Serif Bold Italic", FW_BOLD, true, u"Times New Roman", "Bold Italic"},
      {u"Liberation Sans Bold", FW_BOLD, false, u"Arial", "Bold"},
      {u"DejaVu Sans Bold", FW_BOLD, false, u"DejaVu Sans", "Bold"},
      {u"dejavu serif italic", FW_NORMAL, true, u"DejaVu Serif", "Italic"},
      // "DejaVu Sans Condensed Bold Oblique" cut to the 31 characters a LOGFONT holds: it fell
      // back to DejaVu Sans, whose glyphs are a tenth wider.
      {u"DejaVu Sans Condensed Bold Obli", FW_BOLD, true, u"DejaVu Sans Condensed", "Bold Oblique"},
  };
  // The lambda returns nothing because ASSERT needs a void function. A failure inside it leaves
  // only the lambda, with style still empty or the widths unfilled, and the caller's own checks
  // then see that.
  auto describe = [&](std::string& style, std::vector<INT>& widths, TEXTMETRICW& tm) {
    const UINT size = GetOutlineTextMetricsW(dc_, 0, nullptr);
    ASSERT_GT(size, sizeof(OUTLINETEXTMETRICW));
    std::vector<BYTE> buf(size);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buf.data());
    ASSERT_EQ(GetOutlineTextMetricsW(dc_, size, otm), size);
    // The otmp members are typed as pointers but hold byte offsets from the start of the record,
    // so the text is found by adding the offset to the buffer.
    style = Narrow(std::u16string(reinterpret_cast<const char16_t*>(buf.data() + reinterpret_cast<uintptr_t>(otm->otmpStyleName))));
    // Both ends of the range count: 'z' - 'A' + 1 is 122 - 65 + 1 = 58 widths.
    widths.assign('z' - 'A' + 1, 0);
    ASSERT_TRUE(GetCharWidth32W(dc_, 'A', 'z', widths.data()));
    ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  };
  for (const auto& c : cases) {
    const std::string name = Narrow(std::u16string(c.full));
    std::string style, byFamilyStyle;
    std::vector<INT> widths, byFamily;
    TEXTMETRICW tm{}, byFamilyTm{};
    Use(c.family, -100, c.weight, c.italic);
    describe(byFamilyStyle, byFamily, byFamilyTm);
    // The family route has to give the real style first. Otherwise two equal fallbacks would agree
    // with each other and the comparison below would prove nothing.
    ASSERT_EQ(byFamilyStyle, c.style) << name;
    Use(c.full, -100, c.weight, c.italic);
    describe(style, widths, tm);
    EXPECT_EQ(style, c.style) << name;
    EXPECT_EQ(widths, byFamily) << name << ": the face's own advances";
    EXPECT_EQ(tm.tmAveCharWidth, byFamilyTm.tmAveCharWidth) << name;
    EXPECT_EQ(tm.tmWeight, byFamilyTm.tmWeight) << name;
    EXPECT_EQ(tm.tmItalic, byFamilyTm.tmItalic) << name;
  }
  // The full name alone, at the default weight and slant, is still that face.
  Use(u"Liberation Serif Bold Italic", -100);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_TRUE(tm.tmItalic);
  // The family is reported without its style words, even when the font was asked for by its full
  // name.
  EXPECT_EQ(Narrow(Face()), "Liberation Serif");
}

TEST_F(FontTest, BoldAndItalicAreSimulatedOnlyWhenTheFaceLacksThem) {
  // DejaVu Math TeX Gyre has a single regular face.
  Use(u"DejaVu Math TeX Gyre", -40);
  // The width of the upright regular face is the base the simulated bold is measured against.
  INT regular = 0;
  ASSERT_TRUE(GetCharWidth32W(dc_, 'H', 'H', &regular));
  Use(u"DejaVu Math TeX Gyre", -40, FW_BOLD);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  INT bold = 0;
  ASSERT_TRUE(GetCharWidth32W(dc_, 'H', 'H', &bold));
  // At an em of 40 the widening is 40 / 24 = 1.67, which comes out as 2 whole pixels.
  EXPECT_EQ(bold, regular + 2) << "simulated bold widens each advance by em/24";
  Use(u"DejaVu Math TeX Gyre", -40, FW_NORMAL, true);
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_TRUE(tm.tmItalic);
  // A real bold face: no widening beyond the face's own advance.
  Use(u"Arial", -40, FW_BOLD);
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_EQ(Narrow(Face()), "Liberation Sans");
}

// Simulated italic leans a glyph by the shear the printer languages print it with (0.3162 of
// its height): the upright bar "|" spans its height plus that shear of it. At 0.2 the
// reference's simulated italic leaned less than every printed page of it.
TEST_F(FontTest, SimulatedItalicLeansByThePrintersShear) {
  // A FIXED lists its fraction before its whole part, so {0, 1} is 1.0. The four entries are eM11,
  // eM12, eM21 and eM22, which makes this the identity.
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  auto box = [&](bool italic) {
    // The large em keeps rounding small beside the lean: over a bar of more than 200 pixels, one
    // pixel changes the ratio by less than 0.005.
    Use(u"DejaVu Math TeX Gyre", -400, FW_NORMAL, italic);
    GLYPHMETRICS gm{};
    // The lambda returns a value, so ASSERT cannot be used in it. EXPECT reports the failure and
    // the zeroed metrics then fail the height check below.
    EXPECT_NE(GetGlyphOutlineW(dc_, u'|', GGO_METRICS, &gm, 0, nullptr, &identity), GDI_ERROR);
    return gm;
  };
  const GLYPHMETRICS upright = box(false), leaning = box(true);
  ASSERT_GT(upright.gmBlackBoxY, 200u);
  EXPECT_EQ(leaning.gmBlackBoxY, upright.gmBlackBoxY) << "the slant keeps the height";
  // An upright bar's box is as wide as its stroke, so what the slanted box has on top of that is
  // the sideways shift between foot and head. A bar 400 pixels high should gain about 126.
  const double lean = static_cast<double>(leaning.gmBlackBoxX) - upright.gmBlackBoxX;
  EXPECT_NEAR(lean / upright.gmBlackBoxY, 0.3162, 0.01) << upright.gmBlackBoxX << " -> " << leaning.gmBlackBoxX;
}

TEST_F(FontTest, WidthsAgreeAcrossTheWidthCalls) {
  Use(u"Arial", -32);
  const WCHAR text[] = u"Hello, World";
  INT w32[1];
  SIZE ext{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, text, 12, &ext));
  int sum = 0;
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(GetCharWidth32W(dc_, text[i], text[i], w32));
    sum += w32[0];
    ABC abc{};
    ASSERT_TRUE(GetCharABCWidthsW(dc_, text[i], text[i], &abc));
    EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, w32[0]) << "A + B + C is the advance";
    FLOAT fw = 0;
    ASSERT_TRUE(GetCharWidthFloatW(dc_, text[i], text[i], &fw));
    // This call gives the scaled advance before hinting and the others give whole hinted pixels,
    // so they may differ by a little but not by more than 2.
    EXPECT_NEAR(fw, w32[0], 2.0) << "unhinted against hinted";
    WORD gi = 0;
    ASSERT_EQ(GetGlyphIndicesW(dc_, &text[i], 1, &gi, 0), 1u);
    INT wi = 0;
    // The glyph index found for the character has to lead to the same advance as the character
    // itself.
    ASSERT_TRUE(GetCharWidthI(dc_, 0, 1, &gi, &wi));
    EXPECT_EQ(wi, w32[0]);
  }
  // The extent is the plain sum of the advances, so no kerning is mixed into it.
  EXPECT_EQ(ext.cx, sum);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  EXPECT_EQ(ext.cy, tm.tmHeight);

  INT fit = 0, dx[12] = {};
  // With no place given for the fitting count, the limit of 0 is ignored and dx is filled with the
  // running width after each character.
  ASSERT_TRUE(GetTextExtentExPointW(dc_, text, 12, 0, nullptr, dx, &ext));
  // The limit is exactly the width of "Hello", dx[4]. Five characters fit, so text that just fills
  // the limit counts as fitting.
  ASSERT_TRUE(GetTextExtentExPointW(dc_, text, 12, dx[4], &fit, dx, &ext));
  EXPECT_EQ(fit, 5);
  // Although only five characters fit, ext still measures all twelve and so equals the last
  // running width.
  EXPECT_EQ(dx[11], ext.cx);

  // A range in one call answers what single calls answer.
  INT range[26];
  ASSERT_TRUE(GetCharWidth32W(dc_, 'A', 'Z', range));
  INT single = 0;
  GetCharWidth32W(dc_, 'W', 'W', &single);
  // The range starts at 'A', so the width of 'W' is entry 22.
  EXPECT_EQ(range['W' - 'A'], single);
}

TEST_F(FontTest, GlyphIndicesMarkMissingGlyphs) {
  Use(u"DejaVu Sans", -20);
  // Two letters stand between a private-use code and a Chinese character, so an answer for a
  // missing glyph has to land in its own place in the array. Which ones are missing is decided by
  // FreeType below, not assumed here.
  const WCHAR text[] = {u'A', 0xE0FF, u'z', 0x4E00};
  WORD plain[4], marked[4];
  ASSERT_EQ(GetGlyphIndicesW(dc_, text, 4, plain, 0), 4u);
  ASSERT_EQ(GetGlyphIndicesW(dc_, text, 4, marked, GGI_MARK_NONEXISTING_GLYPHS), 4u);
  // Independent: FreeType's cmap lookup in the same file.
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, kDejaVuSans, 0, &face), 0);
  for (int i = 0; i < 4; ++i) {
    const FT_UInt g = FT_Get_Char_Index(face, text[i]);
    EXPECT_EQ(plain[i], g) << i;
    // Glyph 0 is the font's missing-glyph box. Without the flag a character that is not covered
    // gives 0, and with it 0xFFFF.
    EXPECT_EQ(marked[i], g ? g : 0xFFFF) << i;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// A contour as a list of points with their kind, in 26.6 units.
struct Pt {
  // 64 units make one pixel, so both outline readers can give whole numbers and be compared
  // without a tolerance.
  long x, y;
  bool on;
  // The kind of point takes part in the comparison: the same place on the curve and off it are
  // different points.
  bool operator==(const Pt&) const = default;
};

// The buffer is a run of contours, each a header with its start point and then curve records. The
// result has one list per contour, beginning with the start point, in the same form as
// ContoursFromFreeType gives.
std::vector<std::vector<Pt>> ContoursFromNative(const std::vector<BYTE>& buf) {
  std::vector<std::vector<Pt>> out;
  auto fx = [](const FIXED& f) {
    // Whole and fractional parts are joined to a 16.16 number, and dividing by 1024 takes 65536
    // units per pixel down to 64. A value of 1.5 is 98304, which becomes 96.
    const int32_t v = (static_cast<int32_t>(f.value) << 16) | f.fract;
    return static_cast<long>(v / 1024);
  };
  size_t pos = 0;
  while (pos + sizeof(TTPOLYGONHEADER) <= buf.size()) {
    TTPOLYGONHEADER h;
    // Records are copied out rather than read through a cast pointer, because they lie in a plain
    // byte buffer.
    std::memcpy(&h, buf.data() + pos, sizeof h);
    EXPECT_EQ(h.dwType, TT_POLYGON_TYPE);
    std::vector<Pt> c{{fx(h.pfxStart.x), fx(h.pfxStart.y), true}};
    size_t p = pos + sizeof h;
    // cb is the size of the contour with its header, so it bounds the curve records here and leads
    // to the next contour below.
    while (p < pos + h.cb) {
      WORD type, n;
      std::memcpy(&type, buf.data() + p, 2);
      std::memcpy(&n, buf.data() + p + 2, 2);
      for (WORD i = 0; i < n; ++i) {
        POINTFX q;
        std::memcpy(&q, buf.data() + p + 4 + 8 * i, 8);
        // All points of a line record are on the curve. In a spline record only the last one is,
        // and those before it are control points. The on-curve points implied between two
        // neighbouring controls are not added, nor are they on FreeType's side.
        c.push_back({fx(q.x), fx(q.y), type == TT_PRIM_LINE || i + 1 == n});
      }
      // A record is a type and a count of 2 bytes each and then 8 bytes per point: three points
      // take 4 + 24 = 28 bytes.
      p += 4 + 8u * n;
    }
    out.push_back(c);
    pos += h.cb;
  }
  return out;
}

// FreeType's own contours, each from its first on-curve point round to that point again.
std::vector<std::vector<Pt>> ContoursFromFreeType(FT_Outline& o) {
  std::vector<std::vector<Pt>> out;
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    // FreeType stores the index of a contour's last point, not a count, so the next contour begins
    // one after it.
    const int last = o.contours[c];
    std::vector<Pt> pts;
    for (int i = first; i <= last; ++i)
      pts.push_back({o.points[i].x, o.points[i].y, FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON});
    // The native form starts on the curve, so the ring is turned to its first such point. If a
    // contour has none, s ends at the size and the remainder below brings it back to point 0.
    size_t s = 0;
    while (s < pts.size() && !pts[s].on) ++s;
    std::vector<Pt> ring;
    // One step more than there are points repeats the first at the end, because the native form
    // also runs back to its start.
    for (size_t k = 0; k <= pts.size(); ++k) ring.push_back(pts[(s + k) % pts.size()]);
    // A closing point equal to the one before it adds nothing.
    if (ring.size() >= 2 && ring[ring.size() - 2] == ring.back()) ring.pop_back();
    out.push_back(ring);
    first = last + 1;
  }
  return out;
}

TEST_F(FontTest, NativeOutlineMatchesFreeTypeContours) {
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, kDejaVuSans, 0, &face), 0);
  // The size is in 64ths of a point. At 72 dots an inch a point is a pixel, so 64 * 64 is an em of
  // 64 pixels, the same as the height of -64 asked from the device context.
  ASSERT_EQ(FT_Set_Char_Size(face, 64 * 64, 64 * 64, 72, 72), 0);
  Use(u"DejaVu Sans", -64);
  // Unhinted outlines are compared with FreeType's unhinted ones, and hinted outlines with those
  // hinted for black-and-white output.
  for (UINT flags : {GGO_UNHINTED, 0u}) {
    for (WCHAR ch : {u'a', u'8', u'Q', u'@'}) {
      GLYPHMETRICS gm{};
      // A first call without a buffer gives the number of bytes, and the second must fill exactly
      // that many.
      const DWORD size = GetGlyphOutlineW(dc_, ch, GGO_NATIVE | flags, &gm, 0, nullptr, &identity);
      ASSERT_NE(size, GDI_ERROR);
      ASSERT_GT(size, 0u);
      std::vector<BYTE> buf(size);
      ASSERT_EQ(GetGlyphOutlineW(dc_, ch, GGO_NATIVE | flags, &gm, size, buf.data(), &identity), size);
      ASSERT_EQ(FT_Load_Char(face, ch, FT_LOAD_NO_BITMAP | (flags ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_MONO)), 0);
      const auto expected = ContoursFromFreeType(face->glyph->outline);
      const auto got = ContoursFromNative(buf);
      ASSERT_EQ(got.size(), expected.size()) << char(ch);
      for (size_t c = 0; c < got.size(); ++c) {
        // The counts are asserted before the points are compared, so the index stays inside both
        // lists.
        ASSERT_EQ(got[c].size(), expected[c].size()) << char(ch) << " contour " << c;
        for (size_t i = 0; i < got[c].size(); ++i) EXPECT_TRUE(got[c][i] == expected[c][i]) << char(ch) << c << ":" << i;
      }
      FT_BBox box;
      FT_Outline_Get_CBox(&face->glyph->outline, &box);
      // The left edge is rounded down and the top edge up, so the box covers all of the outline: a
      // yMax of 65 units, just over a pixel, gives 2.
      EXPECT_EQ(gm.gmptGlyphOrigin.x, box.xMin >> 6);
      EXPECT_EQ(gm.gmptGlyphOrigin.y, (box.yMax + 63) >> 6);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(FontTest, GlyphBitmapsProbeRenderAndTransform) {
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  Use(u"DejaVu Sans", -48);
  GLYPHMETRICS gm{};
  const DWORD size = GetGlyphOutlineW(dc_, u'W', GGO_BITMAP, &gm, 0, nullptr, &identity);
  ASSERT_NE(size, GDI_ERROR);
  // One bit per pixel, with rows filled up to 32 bits: a box 33 pixels wide takes 8 bytes a row.
  EXPECT_EQ(size, ((gm.gmBlackBoxX + 31) / 32) * 4 * gm.gmBlackBoxY) << "rows padded to 4 bytes";
  std::vector<BYTE> bits(size);
  EXPECT_EQ(GetGlyphOutlineW(dc_, u'W', GGO_BITMAP, &gm, size - 1, bits.data(), &identity), GDI_ERROR)
      << "too small a buffer";
  ASSERT_EQ(GetGlyphOutlineW(dc_, u'W', GGO_BITMAP, &gm, size, bits.data(), &identity), size);
  int ink = 0;
  // Counting the set bits shows that a glyph was really drawn, since the size alone would also be
  // right for an empty picture.
  for (BYTE b : bits) ink += __builtin_popcount(b);
  EXPECT_GT(ink, 100);
  INT adv = 0;
  GetCharWidth32W(dc_, u'W', u'W', &adv);
  EXPECT_EQ(gm.gmCellIncX, adv);
  EXPECT_EQ(gm.gmCellIncY, 0);

  struct Gray {
    UINT format;
    // The darkest level, which is not 255. The three formats have 5, 17 and 65 levels, one byte
    // per pixel.
    BYTE max;
  };
  for (const Gray g : {Gray{GGO_GRAY2_BITMAP, 4}, Gray{GGO_GRAY4_BITMAP, 16}, Gray{GGO_GRAY8_BITMAP, 64}}) {
    GLYPHMETRICS gg{};
    const DWORD gs = GetGlyphOutlineW(dc_, u'W', g.format, &gg, 0, nullptr, &identity);
    // Rows of bytes are filled up to a multiple of 4, so a width of 45 takes 48.
    ASSERT_EQ(gs, ((gg.gmBlackBoxX + 3) & ~3u) * gg.gmBlackBoxY);
    std::vector<BYTE> gray(gs);
    ASSERT_EQ(GetGlyphOutlineW(dc_, u'W', g.format, &gg, gs, gray.data(), &identity), gs);
    // The strokes of a W at this size cover some pixels fully, so the darkest level has to occur.
    EXPECT_EQ(*std::max_element(gray.begin(), gray.end()), g.max) << "levels 0.." << int(g.max);
  }

  // MAT2 scaling by two doubles the black box and the cell increment.
  const MAT2 twice{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
  GLYPHMETRICS big{};
  ASSERT_NE(GetGlyphOutlineW(dc_, u'W', GGO_METRICS, &big, 0, nullptr, &twice), GDI_ERROR);
  // Doubling a rounded box is not the same as rounding the doubled outline, hence the tolerance of
  // 2 pixels. The advance below is doubled exactly.
  EXPECT_NEAR(big.gmBlackBoxX, 2.0 * gm.gmBlackBoxX, 2);
  EXPECT_EQ(big.gmCellIncX, 2 * adv);
  // A 90-degree MAT2 turns the advance upwards.
  const MAT2 rot{{0, 0}, {0, 1}, {0, static_cast<SHORT>(-1)}, {0, 0}};
  GLYPHMETRICS turned{};
  ASSERT_NE(GetGlyphOutlineW(dc_, u'W', GGO_METRICS, &turned, 0, nullptr, &rot), GDI_ERROR);
  EXPECT_EQ(turned.gmCellIncX, 0);
  EXPECT_EQ(turned.gmCellIncY, adv);

  EXPECT_EQ(GetGlyphOutlineW(dc_, u'W', GGO_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR) << "MAT2 is required";
  // At this scale the letter is over a million pixels each way. Even at one bit a pixel that is
  // more than a hundred billion bytes, which a 32-bit size cannot carry.
  const MAT2 huge{{0, 32767}, {0, 0}, {0, 0}, {0, 32767}};
  EXPECT_EQ(GetGlyphOutlineW(dc_, u'W', GGO_BITMAP, &gm, 0, nullptr, &huge), GDI_ERROR)
      << "a box no buffer size can describe";
  // The space has no outline: no bytes, a 1 x 1 box.
  EXPECT_EQ(GetGlyphOutlineW(dc_, u' ', GGO_BITMAP, &gm, 0, nullptr, &identity), 0u);
  EXPECT_EQ(gm.gmBlackBoxX, 1u);
  // By glyph index.
  WORD gi = 0;
  GetGlyphIndicesW(dc_, u"W", 1, &gi, 0);
  GLYPHMETRICS byIndex{};
  // Size alone is asked for, and it must equal what the same letter gave when asked by character.
  EXPECT_EQ(GetGlyphOutlineW(dc_, gi, GGO_BITMAP | GGO_GLYPH_INDEX, &byIndex, 0, nullptr, &identity), size);
  EXPECT_EQ(GetGlyphOutlineW(dc_, 60000, GGO_BITMAP | GGO_GLYPH_INDEX, &byIndex, 0, nullptr, &identity), GDI_ERROR);
  // Cubic form: every curve record is a multiple of three points.
  const DWORD bz = GetGlyphOutlineW(dc_, u'O', GGO_BEZIER, &gm, 0, nullptr, &identity);
  ASSERT_NE(bz, GDI_ERROR);
  std::vector<BYTE> bez(bz);
  ASSERT_EQ(GetGlyphOutlineW(dc_, u'O', GGO_BEZIER, &gm, bz, bez.data(), &identity), bz);
  TTPOLYGONHEADER h;
  std::memcpy(&h, bez.data(), sizeof h);
  // Only the first contour is walked, from just behind its header up to its cb.
  size_t p = sizeof h;
  int curves = 0;
  while (p < h.cb) {
    WORD type, n;
    std::memcpy(&type, bez.data() + p, 2);
    std::memcpy(&n, bez.data() + p + 2, 2);
    EXPECT_NE(type, TT_PRIM_QSPLINE);
    if (type == TT_PRIM_CSPLINE) {
      // Each cubic piece adds two control points and an end point, its start being the end of the
      // piece before.
      EXPECT_EQ(n % 3, 0);
      ++curves;
    }
    p += 4 + 8u * n;
  }
  EXPECT_GT(curves, 0);
}

TEST_F(FontTest, FontDataReadsTablesAndTheWholeFile) {
  const auto file = ReadFile(kDejaVuSans);
  ASSERT_FALSE(file.empty());
  const auto head = TableOf(file, "head");
  ASSERT_EQ(head.size(), 54u);  // the head table is 54 bytes (OpenType head table layout)
  Use(u"DejaVu Sans", -20);
  // With no buffer and a count of 0 the call answers with the length of the table.
  EXPECT_EQ(GetFontData(dc_, Tag("head"), 0, nullptr, 0), head.size());
  std::vector<BYTE> got(head.size());
  ASSERT_EQ(GetFontData(dc_, Tag("head"), 0, got.data(), static_cast<DWORD>(got.size())), head.size());
  EXPECT_EQ(got, head);

  struct Case {
    DWORD table;
    DWORD offset;
    DWORD cb;
    DWORD expected;
    const char* why;
  };
  // The table is 54 bytes long, which sets the edges: from offset 50 there are 4 bytes left
  // whatever is asked, offset 54 is still allowed and gives none, and 55 is an error.
  const Case cases[] = {
      {Tag("head"), 18, 2, 2, "unitsPerEm alone"},
      {Tag("head"), 50, 100, 4, "a read past the end stops at the end"},
      {Tag("head"), 54, 4, 0, "offset at the end: nothing"},
      {Tag("head"), 55, 4, GDI_ERROR, "offset past the end"},
      {Tag("zzzz"), 0, 4, GDI_ERROR, "no such table"},
      {0, 0, 12, 12, "table 0: the file's first bytes"},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> buf(std::max<DWORD>(c.cb, 1));
    EXPECT_EQ(GetFontData(dc_, c.table, c.offset, buf.data(), c.cb), c.expected) << c.why;
  }
  BYTE em[2];
  GetFontData(dc_, Tag("head"), 18, em, 2);
  // Table bytes arrive as the file stores them, high byte first, so the caller puts the number
  // together.
  EXPECT_EQ((em[0] << 8) | em[1], 2048);
  ASSERT_EQ(GetFontData(dc_, 0, 0, nullptr, 0), file.size());
  std::vector<BYTE> whole(file.size());
  ASSERT_EQ(GetFontData(dc_, 0, 0, whole.data(), static_cast<DWORD>(whole.size())), file.size());
  EXPECT_EQ(whole, file);
}

// The table directory GetFontData reads tables through must keep what FreeType keeps, where
// FreeType finds it: for plain files, a collection, and files whose directory runs past the end.
TEST(FontTableDirectory, KeepsTheTablesFreeTypeKeeps) {
  namespace g = qv::platform::gdi;
  const auto sans = ReadFile(kDejaVuSans);
  ASSERT_FALSE(sans.empty());
  auto put32 = [](std::vector<BYTE>& b, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[o + i] = static_cast<BYTE>(v >> (24 - 8 * i));
  };
  // Gives the position of a table's 16-byte record in the directory at dir, so a test can change
  // its offset (at +8) or length (at +12). The tag is read with the same byte order as the
  // records.
  auto recordOf = [&](const std::vector<BYTE>& b, size_t dir, const char tag[4]) {
    const uint32_t want = BE32(std::vector<BYTE>(tag, tag + 4), 0);
    for (size_t i = 0, n = BE16(b, dir + 4); i < n; ++i)
      if (BE32(b, dir + 12 + 16 * i) == want) return dir + 12 + 16 * i;
    // A lambda that returns a value cannot use ASSERT, so a missing table is reported here and
    // position 0 is returned.
    ADD_FAILURE() << "no " << std::string(tag, 4);
    return size_t{0};
  };
  // A collection of the same face twice, its tables moved by the header put before them.
  std::vector<BYTE> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0, 20};
  // Both entries of the 20-byte header point to byte 20, so the two faces share one directory.
  ttc.insert(ttc.end(), sans.begin(), sans.end());
  // Table offsets count from the start of the file, not from the directory. The header in front
  // has moved every table, so each offset grows by 20.
  for (size_t i = 0, n = BE16(sans, 4); i < n; ++i) put32(ttc, 20 + 12 + 16 * i + 8, BE32(sans, 12 + 16 * i + 8) + 20);
  // hmtx claiming more than the file holds (FreeType cuts it) and a table past the end (dropped).
  std::vector<BYTE> overlong = sans;
  overlong.insert(overlong.end(), {0, 0, 0, 0, 0, 0});  // FreeType's cut keeps whole entries: 4 bytes
  // The length alone is the size of the whole file, so with any offset added the table runs past
  // the end.
  put32(overlong, recordOf(overlong, 0, "hmtx") + 12, static_cast<uint32_t>(overlong.size()));
  // The offset is 4 bytes behind the end, so nothing of this table lies in the file.
  put32(overlong, recordOf(overlong, 0, "post") + 8, static_cast<uint32_t>(overlong.size()) + 4);
  struct Case {
    const char* what;
    std::vector<BYTE> file;
    int index;
  };
  const Case cases[] = {{"DejaVu Sans", sans, 0},
                        {"Liberation Sans", ReadFile(kLiberationSans), 0},
                        {"a collection's first face", ttc, 0},
                        {"a collection's second face", ttc, 1},
                        {"overlong hmtx and a table past the end", overlong, 0}};
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(lib, c.file.data(), static_cast<FT_Long>(c.file.size()), c.index, &face), 0);
    FT_ULong count = 0;
    // Without a tag to fill, FreeType gives the number of tables it has kept, which is less than
    // the directory states if it dropped one.
    ASSERT_EQ(FT_Sfnt_Table_Info(face, 0, nullptr, &count), 0);
    const auto dir = g::ReadTableDirectory(c.file, c.index);
    ASSERT_EQ(dir.size(), count);
    for (FT_UInt i = 0; i < count; ++i) {
      FT_ULong tag = 0, length = 0;
      ASSERT_EQ(FT_Sfnt_Table_Info(face, i, &tag, &length), 0);
      // FreeType holds a tag with its first letter in the highest byte, and the directory under
      // test holds it in the lowest, as GetFontData takes it. "head" goes from 0x68656164 to
      // 0x64616568.
      const DWORD le = static_cast<DWORD>(((tag & 0xFF) << 24) | ((tag & 0xFF00) << 8) | ((tag >> 8) & 0xFF00) | (tag >> 24));
      EXPECT_EQ(dir[i].tag, le);
      ASSERT_EQ(dir[i].length, length);
      std::vector<BYTE> want(length);
      if (length) {
        ASSERT_EQ(FT_Load_Sfnt_Table(face, tag, 0, want.data(), &length), 0);
      }
      // The sum is made in 64 bits, so a large offset and length cannot wrap round to a small
      // number and pass.
      ASSERT_LE(dir[i].offset + uint64_t{dir[i].length}, c.file.size());
      // Comparing the bytes proves the offset, which FreeType's table information does not give.
      // Tables are compared by number, so their order has to agree as well.
      EXPECT_TRUE(std::equal(want.begin(), want.end(), c.file.begin() + dir[i].offset)) << "table " << i;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  // What is no sfnt at all is left to FreeType.
  const std::vector<BYTE> other = {'w', 'O', 'F', 'F', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(g::ReadTableDirectory(other, 0).empty());
  // The collection holds faces 0 and 1, so index 2 names no face and gives an empty directory.
  EXPECT_TRUE(g::ReadTableDirectory(ttc, 2).empty());
}

TEST_F(FontTest, KerningPairsComeFromTheKernTable) {
  Use(u"DejaVu Sans", -2048);  // one pixel per font unit: amounts read unscaled
  const DWORD n = GetKerningPairsW(dc_, 0, nullptr);
  ASSERT_GT(n, 0u);
  std::vector<KERNINGPAIR> pairs(n);
  ASSERT_EQ(GetKerningPairsW(dc_, n, pairs.data()), n);
  // Independent: the first format-0 subtable of the file's 'kern' table, mapped through FreeType's cmap.
  const auto file = ReadFile(kDejaVuSans);
  const auto kern = TableOf(file, "kern");
  ASSERT_EQ(BE16(kern, 0), 0);
  // A 4-byte table header is followed by a 6-byte subtable header, and then comes the count of
  // pairs.
  const uint16_t count = BE16(kern, 4 + 6);
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, kDejaVuSans, 0, &face), 0);
  const FT_UInt gA = FT_Get_Char_Index(face, 'A'), gV = FT_Get_Char_Index(face, 'V');
  int expectedAV = 0;
  bool found = false;
  for (uint16_t i = 0; i < count; ++i) {
    // The count and three search fields end the subtable's 14 bytes of header. After them each
    // pair takes 6 bytes: left glyph, right glyph and a signed amount.
    const size_t e = 4 + 14 + 6u * i;
    if (BE16(kern, e) == gA && BE16(kern, e + 2) == gV) {
      expectedAV = static_cast<int16_t>(BE16(kern, e + 4));
      found = true;
    }
  }
  // Without this check a pair missing from the file would leave the expected amount at 0 and say
  // nothing about the call.
  ASSERT_TRUE(found) << "DejaVu Sans kerns A-V";
  bool seen = false;
  for (const auto& p : pairs)
    if (p.wFirst == 'A' && p.wSecond == 'V') {
      EXPECT_EQ(p.iKernAmount, expectedAV);
      seen = true;
    }
  EXPECT_TRUE(seen);
  EXPECT_EQ(GetKerningPairsW(dc_, 3, pairs.data()), 3u) << "copies at most the count asked";
  EXPECT_TRUE(GetFontLanguageInfo(dc_) & GCP_USEKERNING);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(FontTest, OutlineTextMetricsCarryNamesAndDesignValues) {
  Use(u"Arial", -2048);
  const UINT size = GetOutlineTextMetricsW(dc_, 0, nullptr);
  // The names are stored behind the fixed record, so the full size is larger than the structure.
  ASSERT_GT(size, sizeof(OUTLINETEXTMETRICW));
  std::vector<BYTE> buf(size);
  auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buf.data());
  ASSERT_EQ(GetOutlineTextMetricsW(dc_, size, otm), size);
  EXPECT_EQ(otm->otmSize, size);
  EXPECT_EQ(otm->otmEMSquare, 2048u);
  auto name = [&](PSTR field) {
    return Narrow(std::u16string(reinterpret_cast<const char16_t*>(buf.data() + reinterpret_cast<uintptr_t>(field))));
  };
  EXPECT_EQ(name(otm->otmpFamilyName), "Liberation Sans");
  EXPECT_EQ(name(otm->otmpStyleName), "Regular");
  EXPECT_EQ(name(otm->otmpFaceName), "Liberation Sans");
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  EXPECT_EQ(otm->otmTextMetrics.tmHeight, tm.tmHeight);
  // At one pixel per unit, design values come through as stored (OS/2 sTypoAscender etc.).
  const auto file = ReadFile(kLiberationSans);
  const auto os2 = TableOf(file, "OS/2");
  // These fields are signed in the file, and a descent lies below the baseline, so each is cast
  // before it is compared with a pixel value.
  EXPECT_EQ(otm->otmAscent, static_cast<int16_t>(BE16(os2, 68)));
  EXPECT_EQ(otm->otmDescent, static_cast<int16_t>(BE16(os2, 70)));
  EXPECT_EQ(otm->otmsStrikeoutPosition, static_cast<int16_t>(BE16(os2, 28)));
  EXPECT_EQ(GetOutlineTextMetricsW(dc_, 10, otm), 0u) << "smaller than the record";

  const UINT asize = GetOutlineTextMetricsA(dc_, 0, nullptr);
  std::vector<BYTE> abuf(asize);
  auto* a = reinterpret_cast<OUTLINETEXTMETRICA*>(abuf.data());
  ASSERT_EQ(GetOutlineTextMetricsA(dc_, asize, a), asize);
  EXPECT_STREQ(reinterpret_cast<const char*>(abuf.data() + reinterpret_cast<uintptr_t>(a->otmpFamilyName)),
               "Liberation Sans");
  EXPECT_EQ(a->otmEMSquare, 2048u);
}

// What CollectFonts saw in one walk. The four lists grow together, so the same index in each
// belongs to one call.
struct EnumSeen {
  std::vector<std::string> faces;
  std::vector<std::string> styles;
  std::vector<BYTE> charsets;
  std::vector<DWORD> types;
  // The number of calls after which the callback ends the walk; a negative number lets it run to
  // the end.
  int stopAfter = -1;
};

int CollectFonts(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lp) {
  auto* s = reinterpret_cast<EnumSeen*>(lp);
  // The LOGFONTW is the first member of the larger record that enumeration passes, so the cast
  // reaches the style name behind it.
  const auto* elf = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
  s->faces.push_back(Narrow(lf->lfFaceName));
  s->styles.push_back(Narrow(elf->elfStyle));
  s->charsets.push_back(lf->lfCharSet);
  s->types.push_back(type);
  // The entry is stored before the count is compared, so a walk with stopAfter 2 holds exactly two
  // entries.
  if (s->stopAfter >= 0 && static_cast<int>(s->faces.size()) >= s->stopAfter) return 0;
  return 1;
}

TEST_F(FontTest, EnumerationListsFamiliesStylesAndCharsets) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  EnumSeen all;
  // An empty name with DEFAULT_CHARSET asks for all families in all their character sets. The
  // result is that of the last callback, here 1.
  EXPECT_EQ(EnumFontFamiliesExW(dc_, &lf, CollectFonts, reinterpret_cast<LPARAM>(&all), 0), 1);
  auto has = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  EXPECT_TRUE(has(all.faces, "Liberation Sans"));
  EXPECT_TRUE(has(all.faces, "DejaVu Sans"));
  // The TrueType faces say so (the machine may hold other outlines too, such as Ghostscript's
  // Type 1 fonts, which are listed without the TrueType mark).
  for (size_t i = 0; i < all.faces.size(); ++i) {
    if (all.faces[i].rfind("Liberation ", 0) == 0 || all.faces[i].rfind("DejaVu ", 0) == 0) {
      EXPECT_TRUE(all.types[i] & TRUETYPE_FONTTYPE) << all.faces[i];
    }
  }
  // DejaVu Sans covers Western and Cyrillic, so it is listed once in each.
  int dejavuWestern = 0, dejavuCyrillic = 0;
  for (size_t i = 0; i < all.faces.size(); ++i)
    if (all.faces[i] == "DejaVu Sans") {
      dejavuWestern += all.charsets[i] == ANSI_CHARSET;
      dejavuCyrillic += all.charsets[i] == RUSSIAN_CHARSET;
    }
  // Without a name a family is listed once for each character set and not once for each style, so
  // its bold and oblique faces do not raise this count.
  EXPECT_EQ(dejavuWestern, 1);
  EXPECT_EQ(dejavuCyrillic, 1);

  // One face, one charset: every style of the family.
  const std::u16string fam = u"Liberation Serif";
  std::copy(fam.begin(), fam.end(), lf.lfFaceName);
  lf.lfCharSet = ANSI_CHARSET;
  EnumSeen styles;
  EnumFontFamiliesExW(dc_, &lf, CollectFonts, reinterpret_cast<LPARAM>(&styles), 0);
  // Naming the family turns the walk to its styles: regular, bold, italic and bold italic. The
  // single character set keeps each from being repeated.
  EXPECT_EQ(styles.faces.size(), 4u);
  EXPECT_TRUE(has(styles.styles, "Bold Italic"));
  for (BYTE cs : styles.charsets) EXPECT_EQ(cs, ANSI_CHARSET);

  // The callback's 0 stops the walk and is the result.
  lf.lfFaceName[0] = 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  EnumSeen stopped;
  stopped.stopAfter = 2;
  EXPECT_EQ(EnumFontFamiliesExW(dc_, &lf, CollectFonts, reinterpret_cast<LPARAM>(&stopped), 0), 0);
  EXPECT_EQ(stopped.faces.size(), 2u);

  // EnumFonts: a face the driver's tables name counts as installed through its stand-in.
  EnumSeen arial;
  EnumFontsW(dc_, u"Arial", CollectFonts, reinterpret_cast<LPARAM>(&arial));
  // Arial is answered by the four styles of Liberation Sans.
  EXPECT_EQ(arial.faces.size(), 4u);
  EnumSeen none;
  EnumFontsW(dc_, u"No Such Face Anywhere", CollectFonts, reinterpret_cast<LPARAM>(&none));
  EXPECT_TRUE(none.faces.empty());
  // A face's full name, the name a device is given for a bold or italic face, enumerates that
  // face alone, as on Windows: its text is then the installed font's, not pictures of glyphs.
  for (const char16_t* full : {u"DejaVu Sans Bold", u"DejaVu Serif Italic", u"Liberation Serif Bold Italic"}) {
    EnumSeen one;
    EnumFontsW(dc_, full, CollectFonts, reinterpret_cast<LPARAM>(&one));
    EXPECT_EQ(one.faces.size(), 1u) << Narrow(full);
  }
  // The callback would write through a null pointer here, so the call has to return 0 without
  // reaching it.
  EXPECT_EQ(EnumFontFamiliesExW(dc_, nullptr, CollectFonts, 0, 0), 0);
}

TEST_F(FontTest, GetObjectDescribesTheLogicalFont) {
  LOGFONTW lf{};
  lf.lfHeight = -17;
  lf.lfEscapement = 900;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = RUSSIAN_CHARSET;
  std::u16string face = u"Times New Roman";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT f = CreateFontIndirectW(&lf);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(f, sizeof back, &back), static_cast<int>(sizeof back));
  // The bytes can be compared as a whole because lf started as zeros, the unused end of the name
  // included, and the structure has no padding.
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
  LOGFONTA a{};
  ASSERT_EQ(GetObjectA(f, sizeof a, &a), static_cast<int>(sizeof a));
  EXPECT_STREQ(a.lfFaceName, "Times New Roman");
  EXPECT_EQ(a.lfEscapement, 900);
  DeleteObject(f);

  HFONT fa = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 1, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, "Courier New");
  ASSERT_NE(fa, nullptr);
  ASSERT_EQ(GetObjectW(fa, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(std::u16string(back.lfFaceName), u"Courier New");
  // An italic argument of 1 comes back as 1 in the one-byte field, and the name given as narrow
  // text reads back as wide text.
  EXPECT_EQ(back.lfItalic, 1);
  DeleteObject(fa);
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FontTest, CharsetInfoAndLanguageInfo) {
  Use(u"DejaVu Sans", -12);
  FONTSIGNATURE sig{};
  // Use leaves the character set at 0, which is ANSI_CHARSET, and the face covers it.
  EXPECT_EQ(GetTextCharsetInfo(dc_, &sig, 0), ANSI_CHARSET);
  EXPECT_TRUE(sig.fsCsb[0] & 1) << "code page 1252 bit";
  EXPECT_EQ(GetFontLanguageInfo(dc_) & GCP_DBCS, 0u);
  EXPECT_EQ(GetFontLanguageInfo(nullptr), GCP_ERROR);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfCharSet = RUSSIAN_CHARSET;
  std::u16string face = u"DejaVu Sans";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  Use(lf);
  // The character set asked for is the one reported, because this family covers Cyrillic.
  EXPECT_EQ(GetTextCharset(dc_), RUSSIAN_CHARSET);
}

TEST_F(FontTest, UnusableInputFailsCleanly) {
  EXPECT_FALSE(GetTextMetricsW(nullptr, nullptr));
  TEXTMETRICW tm;
  // This value was never handed out as a handle, so it has to be refused by looking it up and not
  // followed as an address.
  EXPECT_FALSE(GetTextMetricsW(reinterpret_cast<HDC>(0x1234), &tm));
  EXPECT_EQ(GetFontData(nullptr, 0, 0, nullptr, 0), GDI_ERROR);
  Use(u"DejaVu Sans", -12);
  // The range runs backwards, which has to be refused before anything is written, as there is no
  // buffer.
  EXPECT_FALSE(GetCharWidth32W(dc_, 'z', 'a', nullptr));
  EXPECT_EQ(GetGlyphIndicesW(dc_, nullptr, 3, nullptr, 0), GDI_ERROR);
  // Extreme heights are clamped rather than refused.
  Use(u"DejaVu Sans", -1000000);
  EXPECT_TRUE(GetTextMetricsW(dc_, &tm));
  // The em asked for is a million pixels. The call still succeeds, with a cell held to 20000 at
  // most.
  EXPECT_LE(tm.tmHeight, 20000);
  Use(u"DejaVu Sans", 1);
  EXPECT_TRUE(GetTextMetricsW(dc_, &tm));
  // A face name without its NUL is cut at 31 characters.
  LOGFONTW lf{};
  lf.lfHeight = -12;
  // All 32 units are filled, leaving no NUL, so reading the name up to one would run past the
  // array. The 31 letters kept name no font, which gives the fallback family.
  for (auto& c : lf.lfFaceName) c = u'X';
  Use(lf);
  EXPECT_EQ(Narrow(Face()), "DejaVu Sans");
}

TEST_F(FontTest, AddFontResourceMakesAPrivateFileKnown) {
  // A copy of a font under another path: adding it succeeds once, a non-font file does not.
  const auto src = ReadFile(kDejaVuSans);
  std::filesystem::create_directories(root_ / "c" / "fonts");
  {
    // The inner block closes both streams, so the files are complete on disk before they are
    // added.
    std::ofstream out(root_ / "c" / "fonts" / "mine.ttf", std::ios::binary);
    out.write(reinterpret_cast<const char*>(src.data()), static_cast<std::streamsize>(src.size()));
    std::ofstream bad(root_ / "c" / "fonts" / "bad.ttf", std::ios::binary);
    bad << "not a font";
  }
  // The result is the number of fonts added. A file that is no font and one that is missing both
  // give 0.
  EXPECT_EQ(AddFontResourceExW(u"C:\\fonts\\mine.ttf", FR_PRIVATE, nullptr), 1);
  EXPECT_EQ(AddFontResourceExW(u"C:\\fonts\\bad.ttf", FR_PRIVATE, nullptr), 0);
  EXPECT_EQ(AddFontResourceExW(u"C:\\fonts\\missing.ttf", FR_PRIVATE, nullptr), 0);
  Use(u"DejaVu Sans", -12);
  // The added copy carries the same family name as the installed file, and asking for that name
  // has to work as before.
  EXPECT_EQ(Narrow(Face()), "DejaVu Sans");
}

}  // namespace

namespace {

struct EnumWidth {
  std::vector<std::pair<std::u16string, LONG>> styles;  // style, tmAveCharWidth
};

// Keeps each style with the average width from its own metrics and always returns 1, so the walk
// is never cut short.
int CollectStyleWidths(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD, LPARAM lp) {
  auto* s = reinterpret_cast<EnumWidth*>(lp);
  const auto* elf = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
  s->styles.emplace_back(std::u16string(elf->elfStyle), tm->tmAveCharWidth);
  return 1;
}

}  // namespace

// Enumeration describes each installed face from its own file: the average width of a record
// (made at a cell height of 16 pixels) is that of the file's OS/2 table, read here with
// FreeType, even where fontconfig would answer a request for the family with another file (a
// Type 1 copy of an OpenType family).
TEST_F(FontTest, EnumeratedFacesAreDescribedFromTheirOwnFiles) {
  FT_Library ft = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  const auto faces = qv::platform::gdi::InstalledFaces();
  int checked = 0;
  for (const auto& face : *faces) {
    FT_Face f = nullptr;
    // A face FreeType cannot open has no table to compare with and is passed over.
    if (FT_New_Face(ft, face.path.c_str(), face.index, &f) != 0) continue;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The sum of ascent and descent must
    // be positive because it is divided by below, and a longer family name would not fit into
    // lfFaceName with its NUL.
    const bool usable = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 &&
                        os2->usWinAscent + os2->usWinDescent > 0 && face.family.size() < LF_FACESIZE;
    // The em cancels out when a cell height is scaled, so only the sum of ascent and descent
    // matters: an average of 1144 units in a cell of 2288 gives 1144 * 16 / 2288 = 8 pixels. It is
    // computed before the face is released, because os2 points into that face.
    const double exact = usable ? os2->xAvgCharWidth * 16.0 / (os2->usWinAscent + os2->usWinDescent) : 0;
    FT_Done_Face(f);
    // A width half way between two pixels could round either way: not a question for this test.
    if (!usable || std::abs(exact - std::floor(exact) - 0.5) < 0.01) continue;
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::copy(face.family.begin(), face.family.end(), lf.lfFaceName);
    EnumWidth seen;
    EnumFontFamiliesExW(dc_, &lf, CollectStyleWidths, reinterpret_cast<LPARAM>(&seen), 0);
    for (const auto& [style, width] : seen.styles) {
      // The walk lists the whole family, and a style may come once for each character set. Other
      // styles belong to other files, while every record of this one has to carry the width of its
      // own file.
      if (style != face.style) continue;
      EXPECT_EQ(width, std::lround(exact)) << face.path << " " << Narrow(face.style);
      ++checked;
    }
  }
  FT_Done_FreeType(ft);
  // Faces can be passed over for several reasons above, so at least one real comparison is
  // required for the test to mean anything.
  EXPECT_GT(checked, 0);
}
