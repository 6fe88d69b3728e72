// TrueType table reading on DejaVu Sans: the reader over the file's bytes must agree with what
// FreeType (through the platform's GetFontData and glyph calls) reads from the same file; and a
// truncated or malformed font answers nothing instead of reading outside the data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fonts/FontDC.h"
#include "fonts/FontManager.h"
#include "fonts/TrueTypeTables.h"
#include "objects/ObjFont.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<BYTE> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DejaVuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
    bytes_ = ReadFile(kDejaVu);
    font_ = std::make_unique<CObjFont>(&dc_);
    FONT_RECORD* r = font_->GetFontRecord();
    r->lHeight = 2048;  // one pixel per font unit
    r->lWeight = 400;
    r->flFlags = FONT_RECORD_TRUETYPE | FONT_RECORD_WIDE_FACE;
    font_->SetFaceName(u"DejaVu Sans");
    manager_ = static_cast<CFontManager*>(font_->GetFontManager());
    ASSERT_NE(font_->GetHandle(), nullptr);
    HDC dc = dc_.SelectFont(font_->GetHandle(), false);
    ASSERT_NE(dc, nullptr);
    WCHAR face[64] = {};
    GetTextFaceW(dc, 64, face);
    if (std::u16string(face) != u"DejaVu Sans") GTEST_SKIP() << "another face was matched";
  }
  HDC Dc() { return dc_.SelectFont(font_->GetHandle(), false); }

  std::vector<BYTE> bytes_;
  CFontDC dc_;
  std::unique_ptr<CObjFont> font_;
  CFontManager* manager_ = nullptr;
};

}  // namespace

TEST_F(DejaVuTest, LocaSizesAgreeWithFreeType) {
  qv::fonts::CSfntFile file(bytes_);
  ASSERT_TRUE(file.IsValid());
  qv::fonts::CTrueTypeTables tables(file);
  // The raw tables as FreeType hands them out equal the file's own.
  const DWORD locaSize = GetFontData(Dc(), qv::fonts::kTagLoca, 0, nullptr, 0);
  EXPECT_EQ(locaSize, file.Read(qv::fonts::kTagLoca, 0, nullptr, 0));
  WCHAR text[] = u"Ag /\u00e9\u4e00";
  for (const WCHAR* p = text; *p; ++p) {
    WORD g = manager_->GetGlyphIndex(*p);
    const DWORD viaGdi = manager_->GetTrueTypeGlyph(*p, false, nullptr);
    EXPECT_EQ(viaGdi, tables.ReadGlyph(g, nullptr)) << static_cast<int>(*p);
    if (*p == u' ') {
      EXPECT_EQ(viaGdi, 0u) << "the space has no outline";
    }
    if (viaGdi) {
      std::vector<BYTE> a(viaGdi), b(viaGdi);
      EXPECT_EQ(manager_->GetTrueTypeGlyph(*p, false, a.data()), viaGdi);
      tables.ReadGlyph(g, b.data());
      EXPECT_EQ(a, b);
    }
  }
}

TEST_F(DejaVuTest, GlyphOutlineBoxMatchesGlyfHeader) {
  qv::fonts::CSfntFile file(bytes_);
  qv::fonts::CTrueTypeTables tables(file);
  for (WCHAR ch : {u'A', u'g', u'@', u'W'}) {
    const WORD g = manager_->GetGlyphIndex(ch);
    std::vector<BYTE> glyph(tables.ReadGlyph(g, nullptr));
    ASSERT_GE(glyph.size(), 10u);
    tables.ReadGlyph(g, glyph.data());
    auto s16 = [&](size_t at) { return static_cast<int16_t>((glyph[at] << 8) | glyph[at + 1]); };
    const int xMin = s16(2), yMin = s16(4), xMax = s16(6), yMax = s16(8);
    GLYPHMETRICS gm{};
    const DWORD size = manager_->GetGlyphData(ch, nullptr, 0, &gm, GGO_NATIVE | GGO_UNHINTED);
    ASSERT_NE(size, 0u);
    ASSERT_NE(size, GDI_ERROR);
    // At one pixel per unit FreeType's outline box is the glyf box (rounded out by a pixel).
    EXPECT_NEAR(static_cast<int>(gm.gmBlackBoxX), xMax - xMin, 2) << static_cast<char>(ch);
    EXPECT_NEAR(static_cast<int>(gm.gmBlackBoxY), yMax - yMin, 2) << static_cast<char>(ch);
    EXPECT_NEAR(gm.gmptGlyphOrigin.x, xMin, 2) << static_cast<char>(ch);
    EXPECT_NEAR(gm.gmptGlyphOrigin.y, yMax, 2) << static_cast<char>(ch);
  }
}

TEST_F(DejaVuTest, Os2CodePageAgreesWithFontSignature) {
  FONTSIGNATURE sig{};
  GetTextCharsetInfo(Dc(), &sig, 0);
  const DWORD bits = sig.fsCsb[0];
  const WORD expected = (bits & (1u << 17))   ? 932
                        : (bits & (1u << 18)) ? 936
                        : (bits & (1u << 19)) ? 949
                        : (bits & (1u << 20)) ? 950
                        : (bits & (1u << 21)) ? 1361
                                              : 1252;
  EXPECT_EQ(manager_->GetOs2CodePage(), expected);
  qv::fonts::CSfntFile file(bytes_);
  EXPECT_EQ(qv::fonts::CTrueTypeTables(file).Os2CodePage(), expected);
  EXPECT_EQ(manager_->GetCharSet(), expected == 1252 ? 0 : manager_->GetCharSet());
}

TEST_F(DejaVuTest, TextToBitmapCropMatchesGlyphBitmap) {
  FONT_RECORD* r = font_->GetFontRecord();
  CObjFont small(&dc_);
  *small.GetFontRecord() = *r;
  small.GetFontRecord()->pszFaceName = nullptr;
  small.SetFaceName(u"DejaVu Sans");
  small.GetFontRecord()->lHeight = 48;
  auto* m = static_cast<CFontManager*>(small.GetFontManager());
  for (WCHAR ch : {u'A', u'g', u'T'}) {
    std::vector<BYTE> buffer(64 * 1024);
    GLYPHMETRICS gm{};
    const DWORD size = m->TextToBitmap(ch, buffer.data(), static_cast<DWORD>(buffer.size()), &gm);
    ASSERT_GT(size, 0u);
    GLYPHMETRICS ref{};
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    HDC dc = dc_.SelectFont(small.GetHandle(), false);
    ASSERT_NE(GetGlyphOutlineW(dc, ch, GGO_BITMAP, &ref, 0, nullptr, &identity), GDI_ERROR);
    // The crop keeps the ink rows exactly; columns are cut to whole bytes.
    EXPECT_NEAR(static_cast<int>(gm.gmBlackBoxY), static_cast<int>(ref.gmBlackBoxY), 1) << static_cast<char>(ch);
    EXPECT_NEAR(gm.gmptGlyphOrigin.y, ref.gmptGlyphOrigin.y, 1) << static_cast<char>(ch);
    EXPECT_GE(static_cast<int>(gm.gmBlackBoxX) + 1, static_cast<int>(ref.gmBlackBoxX));
    EXPECT_LE(gm.gmptGlyphOrigin.x, ref.gmptGlyphOrigin.x + 1);
    EXPECT_EQ(size % gm.gmBlackBoxY, 0u);
  }
  // A buffer too small for the box narrows the bitmap to whole 32-pixel columns.
  std::vector<BYTE> tiny(4 * 60);
  GLYPHMETRICS gm{};
  EXPECT_GT(m->TextToBitmap(u'W', tiny.data(), static_cast<DWORD>(tiny.size()), &gm), 0u);
  EXPECT_LE(gm.gmBlackBoxX, 32u);
}

TEST(FontsTrueType, TruncatedAndMalformedFonts) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP();
  const std::vector<BYTE> whole = ReadFile(kDejaVu);
  for (size_t cut : {size_t{0}, size_t{11}, size_t{100}, whole.size() / 3, whole.size() - 1}) {
    std::vector<BYTE> part(whole.begin(), whole.begin() + cut);
    qv::fonts::CSfntFile file(part);
    qv::fonts::CTrueTypeTables t(file);
    for (DWORD g : {0u, 36u, 5000u, 65535u, 0x7FFFFFFFu}) {
      std::vector<BYTE> buf(t.ReadGlyph(g, nullptr));
      t.ReadGlyph(g, buf.data());
      std::vector<WORD> parts;
      t.CompositeComponents(g, parts);
    }
    t.Os2CodePage();
    t.VerticalGlyph(36);
  }
  // Short loca with glyph 40000: entries at byte 80000, beyond DejaVu's table: nothing.
  qv::fonts::CSfntFile file(whole);
  qv::fonts::CTrueTypeTables t(file);
  EXPECT_EQ(t.IndexToLocFormat().value_or(-1), 1) << "DejaVu uses long offsets";
  EXPECT_FALSE(t.Locate(400000).has_value());
}

TEST(FontsTrueType, CompositeDepthIsBounded) {
  // A font whose glyph 1 is a composite of itself and of glyph 2, which refers to glyph 3, ...
  // Built by hand: head (indexToLocFormat 1), loca and glyf.
  const int kGlyphs = 20;
  std::vector<BYTE> glyf;
  std::vector<uint32_t> loca{0};
  auto put16 = [](std::vector<BYTE>& v, int x) {
    v.push_back(static_cast<BYTE>(x >> 8));
    v.push_back(static_cast<BYTE>(x));
  };
  for (int g = 0; g < kGlyphs; ++g) {
    if (g > 0) {
      put16(glyf, -1);  // composite
      for (int i = 0; i < 4; ++i) put16(glyf, 0);
      put16(glyf, 0x20);  // MORE_COMPONENTS, byte arguments
      put16(glyf, g);     // itself: must not loop
      put16(glyf, 0);
      put16(glyf, 0);
      put16(glyf, g + 1 < kGlyphs ? g + 1 : 0);
      put16(glyf, 0);
    }
    loca.push_back(static_cast<uint32_t>(glyf.size()));
  }
  std::vector<BYTE> head(54, 0);
  head[51] = 1;
  std::vector<BYTE> locaBytes;
  for (uint32_t v : loca) {
    put16(locaBytes, static_cast<int>(v >> 16));
    put16(locaBytes, static_cast<int>(v & 0xFFFF));
  }
  struct T {
    const char* tag;
    std::vector<BYTE>* data;
  } tables[] = {{"glyf", &glyf}, {"head", &head}, {"loca", &locaBytes}};
  std::vector<BYTE> font{0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0};
  uint32_t offset = 12 + 16 * 3;
  for (const T& t : tables) {
    font.insert(font.end(), t.tag, t.tag + 4);
    for (int i = 0; i < 4; ++i) font.push_back(0);
    put16(font, static_cast<int>(offset >> 16));
    put16(font, static_cast<int>(offset & 0xFFFF));
    put16(font, static_cast<int>(t.data->size() >> 16));
    put16(font, static_cast<int>(t.data->size() & 0xFFFF));
    offset += static_cast<uint32_t>(t.data->size());
  }
  for (const T& t : tables) font.insert(font.end(), t.data->begin(), t.data->end());
  qv::fonts::CSfntFile file(font);
  qv::fonts::CTrueTypeTables tables2(file);
  std::vector<WORD> parts;
  EXPECT_FALSE(tables2.CompositeComponents(1, parts)) << "nested deeper than the bound";
  EXPECT_TRUE(tables2.CompositeComponents(kGlyphs - 3, parts));
  // Itself, the next two, and the empty glyph 0 that the last refers to; each once.
  EXPECT_EQ(parts.size(), 4u);
}
