// Font programs and face reading over the DejaVu faces read from disk (the sfnt file in memory
// stands in for GetFontData), and over damaged copies of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "CFont.h"
#include "PdfFontProgram.h"
#include "platform/gdi.h"
#include "pdf_test_support.h"
#include "testing/stubs.h"

namespace {

using qv::fonts::CSfntFile;

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kOblique = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";

std::vector<BYTE> Load(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DWORD Be32(const std::vector<BYTE>& b, size_t at) {
  return (DWORD{b[at]} << 24) | (DWORD{b[at + 1]} << 16) | (DWORD{b[at + 2]} << 8) | b[at + 3];
}
WORD Be16(const std::vector<BYTE>& b, size_t at) { return static_cast<WORD>(b[at] << 8 | b[at + 1]); }

// Glyph extents from loca, read independently of the builder.
std::vector<std::pair<DWORD, DWORD>> Extents(CSfntFile& f) {
  const std::vector<BYTE> head = ReadFontTable(f, qv::fonts::kTagHead);
  const std::vector<BYTE> loca = ReadFontTable(f, qv::fonts::kTagLoca);
  const bool longForm = Be16(head, 50) != 0;
  std::vector<std::pair<DWORD, DWORD>> out;
  const size_t n = loca.size() / (longForm ? 4 : 2);
  for (size_t i = 0; i + 1 < n; ++i) {
    const DWORD a = longForm ? Be32(loca, i * 4) : Be16(loca, i * 2) * 2u;
    const DWORD b = longForm ? Be32(loca, i * 4 + 4) : Be16(loca, i * 2 + 2) * 2u;
    out.emplace_back(a, b);
  }
  return out;
}

class FontProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sans_ = Load(kSans);
    if (sans_.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  std::vector<BYTE> sans_;
};

TEST_F(FontProgramTest, SubsetKeepsGlyphZeroUsedGlyphsAndComponentsOnly) {
  CSfntFile face(sans_);
  ASSERT_TRUE(face.IsValid());
  qv::fonts::CTrueTypeTables tables(face);
  // Find a composite glyph to use (accented letters are composites in DejaVu).
  WORD composite = 0;
  std::vector<WORD> parts;
  for (WORD g = 1; g < 3000 && composite == 0; ++g) {
    if (tables.CompositeComponents(g, parts) && !parts.empty()) composite = g;
  }
  ASSERT_NE(composite, 0);
  const std::vector<WORD> used = {36, 68, composite};  // 'A', 'a' and the composite
  PDF_FONT_PROGRAM_STATS stats;
  const std::vector<BYTE> subset = BuildTrueTypeSubset(face, used, &stats);
  ASSERT_FALSE(subset.empty());
  CSfntFile sub(subset);
  ASSERT_TRUE(sub.IsValid());

  std::set<WORD> keep = {0, 36, 68, composite};
  keep.insert(parts.begin(), parts.end());
  EXPECT_EQ(stats.keptGlyphs, keep.size());
  const auto before = Extents(face), after = Extents(sub);
  ASSERT_EQ(before.size(), after.size());
  const std::vector<BYTE> glyf = ReadFontTable(face, qv::fonts::kTagGlyf);
  const std::vector<BYTE> newGlyf = ReadFontTable(sub, qv::fonts::kTagGlyf);
  DWORD last = 0;
  for (size_t g = 0; g < after.size(); ++g) {
    EXPECT_GE(after[g].first, last) << "loca must not go down at glyph " << g;
    last = after[g].second;
    if (keep.count(static_cast<WORD>(g)) == 0) {
      EXPECT_EQ(after[g].first, after[g].second) << "dropped glyph " << g << " keeps data";
      continue;
    }
    const DWORD length = before[g].second - before[g].first;
    ASSERT_GE(after[g].second - after[g].first, length) << g;
    EXPECT_TRUE(std::equal(glyf.begin() + before[g].first, glyf.begin() + before[g].second,
                           newGlyf.begin() + after[g].first))
        << "glyph " << g;
  }
}

// A table source that counts the bytes read of each table.
class CountingSource : public qv::fonts::CTableSource {
 public:
  explicit CountingSource(qv::fonts::CTableSource& inner) : inner_(inner) {}
  DWORD Read(DWORD tag, DWORD offset, void* buffer, DWORD cb) override {
    const DWORD n = inner_.Read(tag, offset, buffer, cb);
    if (buffer != nullptr && n != GDI_ERROR) read[tag] += n;
    return n;
  }
  std::map<DWORD, size_t> read;

 private:
  qv::fonts::CTableSource& inner_;
};

// A subset reads the kept glyphs' descriptions where loca puts them, not the whole glyf table:
// half a megabyte of a text face was copied for a few hundred bytes, and every page of it
// became resident in the face's mapped file.
TEST_F(FontProgramTest, SubsetReadsOnlyTheKeptGlyphsOfTheGlyphTable) {
  CSfntFile face(sans_);
  CountingSource counted(face);
  ASSERT_FALSE(BuildTrueTypeSubset(counted, {36, 68}).empty());
  const DWORD glyf = face.Read(qv::fonts::kTagGlyf, 0, nullptr, 0);
  ASSERT_GT(glyf, 100000u);
  EXPECT_LT(counted.read[qv::fonts::kTagGlyf], glyf / 50);
}

TEST_F(FontProgramTest, DirectoryIsSortedWithRightChecksumsAndNoEmptyRecords) {
  CSfntFile face(sans_);
  struct Case {
    const char* name;
    std::vector<BYTE> program;
  } cases[] = {{"whole", BuildTrueTypeProgram(face)}, {"subset", BuildTrueTypeSubset(face, {36, 37})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.program.size(), 12u);
    const std::vector<BYTE>& p = c.program;
    const WORD n = Be16(p, 4);
    EXPECT_GE(n, 9);
    WORD selector = 0;
    while ((2u << selector) <= n) ++selector;
    EXPECT_EQ(Be16(p, 6), 16u << selector);
    EXPECT_EQ(Be16(p, 8), selector);
    EXPECT_EQ(Be16(p, 10), n * 16 - (16u << selector));
    DWORD previous = 0;
    for (WORD i = 0; i < n; ++i) {
      const size_t rec = 12 + 16 * size_t{i};
      const DWORD tag = Be32(p, rec), offset = Be32(p, rec + 8), length = Be32(p, rec + 12);
      EXPECT_GT(tag, previous);
      previous = tag;
      EXPECT_NE(length, 0u);
      EXPECT_EQ(offset % 4, 0u);
      ASSERT_LE(size_t{offset} + length, p.size());
      if (tag == 0x68656164) {  // head: checked with checkSumAdjustment as zero
        std::vector<BYTE> head(p.begin() + offset, p.begin() + offset + length);
        std::fill(head.begin() + 8, head.begin() + 12, 0);
        EXPECT_EQ(Be32(p, rec + 4), TableChecksum(head.data(), head.size()));
      } else {
        EXPECT_EQ(Be32(p, rec + 4), TableChecksum(p.data() + offset, length));
      }
    }
    EXPECT_EQ(TableChecksum(p.data(), p.size()), 0xB1B0AFBAu) << "whole-file checksum";
  }
}

TEST_F(FontProgramTest, SubsetRebuildsNameCmapAndPost) {
  CSfntFile face(sans_);
  const std::vector<BYTE> subset = BuildTrueTypeSubset(face, {36});
  CSfntFile sub(subset);
  const std::vector<BYTE> post = ReadFontTable(sub, kTagPost);
  ASSERT_EQ(post.size(), 32u);
  EXPECT_EQ(Be32(post, 0), 0x00030000u) << "no glyph names follow";
  const std::vector<BYTE> name = ReadFontTable(sub, kTagName);
  ASSERT_GE(name.size(), 6u);
  for (WORD i = 0; i < Be16(name, 2); ++i) {
    const size_t rec = 6 + 12 * size_t{i};
    EXPECT_EQ(Be16(name, rec), 3);
    EXPECT_EQ(Be16(name, rec + 4), 0x0409);
    EXPECT_GE(Be16(name, rec + 6), 1);
    EXPECT_LE(Be16(name, rec + 6), 6);
  }
  const std::vector<BYTE> cmap = ReadFontTable(sub, kTagCmap);
  ASSERT_GE(cmap.size(), 4u);
  ASSERT_GE(Be16(cmap, 2), 1);
  for (WORD i = 0; i < Be16(cmap, 2); ++i) EXPECT_EQ(Be16(cmap, 4 + 8 * size_t{i}), 3);
}

TEST_F(FontProgramTest, FaceMetricsOfDejaVu) {
  CSfntFile face(sans_);
  PDF_FACE_INFO info;
  ReadFaceInfo(face, true, false, info);
  EXPECT_STREQ(info.desc.fontName, "DejaVuSans");
  EXPECT_STREQ(info.desc.fontFamily, "DejaVu Sans");
  EXPECT_STREQ(info.metrics.styleName, "Book");
  EXPECT_EQ(info.metrics.unitsPerEm, 2048);
  EXPECT_EQ(info.desc.fontWeight, 400);
  EXPECT_EQ(info.desc.stemV, 88);
  EXPECT_EQ(info.desc.flags & 4, 4) << "Symbolic for Type0 text";
  EXPECT_EQ(info.kind, PDF_FONT_KIND_TRUETYPE);
  EXPECT_EQ(info.hmtx.size(), info.metrics.numberOfHMetrics * 4u);
  // 'A' (glyph 36) advances 1401 units: 684 thousandths.
  EXPECT_EQ(GlyphWidth(info.hmtx, info.metrics.unitsPerEm, 36), 684);

  const std::vector<BYTE> oblique = Load(kOblique);
  if (oblique.empty()) return;
  CSfntFile of(oblique);
  ReadFaceInfo(of, true, true, info);
  EXPECT_LT(info.desc.italicAngle, 0);
  EXPECT_EQ(info.desc.flags & 0x40, 0x40);
  EXPECT_EQ(info.desc.flags & 32, 32) << "Nonsymbolic for single-byte text";
}

TEST(FontScaleTest, RoundsHalfAwayFromZero) {
  const struct {
    long value;
    WORD upem;
    int expected;
  } cases[] = {{1, 2000, 1}, {-1, 2000, -1}, {3, 2000, 2}, {1401, 2048, 684}, {5, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ScaleToThousandths(c.value, c.upem), c.expected) << c.value;
}

// Damaged faces: every prefix length and a few byte flips give some answer and never a read
// outside the data (the sanitizers watch).
TEST_F(FontProgramTest, DamagedFacesAreReadSafely) {
  const size_t cuts[] = {0, 11, 12, 100, 300, 1000, 5000, sans_.size() / 2, sans_.size() - 1};
  for (size_t cut : cuts) {
    std::vector<BYTE> part(sans_.begin(), sans_.begin() + static_cast<std::ptrdiff_t>(cut));
    CSfntFile f(part);
    PDF_FACE_INFO info;
    ReadFaceInfo(f, true, false, info);
    BuildTrueTypeSubset(f, {36, 37, 0xFFFF});
    BuildTrueTypeProgram(f);
    BuildOpenTypeProgram(f);
  }
  std::vector<BYTE> flipped = sans_;
  for (size_t at = 12; at < 12 + 16 * 20; at += 7) flipped[at] ^= 0xFF;
  CSfntFile f(flipped);
  PDF_FACE_INFO info;
  ReadFaceInfo(f, true, false, info);
  BuildTrueTypeSubset(f, {36, 37});
}

// ToUnicode blocks: at most 100 entries each, none empty.
TEST(ToUnicodeTest, BlocksOfAHundred) {
  const struct {
    int entries;
    std::vector<int> blocks;
  } cases[] = {{1, {1}}, {100, {100}}, {101, {100, 1}}, {200, {100, 100}}};
  for (const auto& c : cases) {
    CFont font;
    FONT_CACHE_ENTRY entry;
    font.SetFontInPrinter(&entry);
    for (int k = 0; k < c.entries; ++k) font.AddCharCode(static_cast<WORD>(0x100 + k));
    font.BuildCodeMap();  // no face: every code has glyph 0 but one pair survives per glyph
    EXPECT_EQ(font.GetCodeMap().size(), 1u);
  }
  // With glyph ids as codes each code is its own glyph.
  for (const auto& c : cases) {
    CFont font;
    FONT_CACHE_ENTRY entry;
    font.SetFontInPrinter(&entry);
    class Manager : public qv::testing::FontManagerStubs {
     public:
      WORD GetGlyphIndex(WCHAR ch) override { return static_cast<WORD>(ch - 0x40); }
    } manager;
    font.SetFontManager(&manager);
    for (int k = 0; k < c.entries; ++k) font.AddCharCode(static_cast<WORD>(0x100 + k));
    font.MakeSubsetTag(1);
    font.BuildCodeMap();
    const std::string text = font.ToUnicodeText();
    std::vector<int> blocks;
    for (size_t at = 0; (at = text.find(" beginbfchar", at)) != std::string::npos; ++at) {
      size_t start = text.rfind('\n', at);
      blocks.push_back(std::stoi(text.substr(start + 1, at - start - 1)));
    }
    EXPECT_EQ(blocks, c.blocks) << c.entries;
    EXPECT_NE(text.find("1 begincodespacerange <0000> <FFFF> endcodespacerange"), std::string::npos);
    EXPECT_NE(text.find("<00C0> <0100>\n"), std::string::npos) << "glyph, then character";
  }
}

// A character the face lacks is drawn with glyph 0, which must not copy out as that character
// (nor as another one that fell on glyph 0 too); the characters the face has still map.
TEST(ToUnicodeTest, TheMissingGlyphStandsForNoCharacter) {
  CFont font;
  FONT_CACHE_ENTRY entry;
  font.SetFontInPrinter(&entry);
  class Manager : public qv::testing::FontManagerStubs {
   public:
    WORD GetGlyphIndex(WCHAR ch) override { return ch == u'A' ? 36 : ch == u'B' ? 37 : 0; }
  } manager;
  font.SetFontManager(&manager);
  for (WORD code : {WORD{0x1F70}, WORD{u'A'}, WORD{0x1F71}, WORD{u'B'}}) font.AddCharCode(code);
  font.MakeSubsetTag(1);
  font.BuildCodeMap();
  const std::string text = font.ToUnicodeText();
  EXPECT_EQ(text.find("\n<0000> <"), std::string::npos) << text;
  EXPECT_NE(text.find("2 beginbfchar\n<0024> <0041>\n<0025> <0042>\nendbfchar\n"), std::string::npos) << text;
}

// Subset tags are six capitals and "+" made from the face and the glyphs it holds (ISO 32000-1
// 9.6.4): another face or another glyph set gets another tag, the same subset the same one. They
// were "QV" and four letters of the time in seconds, so every subset of a job had one tag.
TEST(SubsetTagTest, TagsComeFromTheSubset) {
  const std::vector<BYTE> sans = Load(kSans), oblique = Load(kOblique);
  if (sans.empty() || oblique.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  class Manager : public qv::testing::FontManagerStubs {
   public:
    WORD GetGlyphIndex(WCHAR ch) override { return static_cast<WORD>(ch - 29); }  // DejaVu: 'A' is 36
  } manager;
  auto tag = [&](const std::vector<BYTE>& file, const std::u16string& text) {
    CSfntFile face(file);
    CFont font;
    FONT_CACHE_ENTRY entry;
    font.SetFontInPrinter(&entry);
    FONT_RECORD record{};
    record.flFlags = FONT_RECORD_TRUETYPE;
    font.SetFontFromTables(face, record);
    font.SetFontManager(&manager);
    for (char16_t c : text) font.AddCharCode(c);
    font.PrepareEmbeddingFromTables(face);
    return std::string(font.GetSubsetTag());
  };
  const std::string abc = tag(sans, u"ABC");
  ASSERT_EQ(abc.size(), 7u);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(abc[k] >= 'A' && abc[k] <= 'Z') << abc;
  EXPECT_EQ(abc[6], '+');
  EXPECT_EQ(tag(sans, u"CBA"), abc) << "the same glyphs, in any order";
  EXPECT_NE(tag(sans, u"ABD"), abc) << "another glyph";
  EXPECT_NE(tag(oblique, u"ABC"), abc) << "another face";
}

}  // namespace

namespace {

std::string WriteFontDictionary(CFont& font) {
  pdftest::RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  font.SetWriterAll(&writer);
  font.WriteObjectInfo();
  writer.FlushBuffer();
  return job.Text();
}

// A simple font's widths run from its first to its last code; unused codes inside are 0.
TEST(SimpleFontTest, WidthsCoverFirstToLastCode) {
  const std::vector<BYTE> sans = Load(kSans);
  if (sans.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  CSfntFile face(sans);
  CFont font;
  FONT_CACHE_ENTRY entry;
  entry.flags = FONT_CACHE_WRITER_FLAG;
  font.SetFontInPrinter(&entry);
  FONT_RECORD record{};
  record.flFlags = FONT_RECORD_TRUETYPE | FONT_RECORD_WRITER_FLAG;
  font.SetFontFromTables(face, record);
  font.SetObjectNumber(5);
  font.SetDescriptorNumber(6);
  EXPECT_NE(WriteFontDictionary(font).find("/FirstChar 65535/LastChar 4294967295/BaseFont"), std::string::npos)
      << "no codes: no Widths";
  class Manager : public qv::testing::FontManagerStubs {
   public:
    WORD GetGlyphIndex(WCHAR ch) override { return ch == 32 ? 3 : 92; }  // DejaVu: space, 'y'
  } manager;
  font.SetFontManager(&manager);
  font.AddCharCode(121);
  font.AddCharCode(32);
  const std::string text = WriteFontDictionary(font);
  EXPECT_NE(text.find("/Subtype/TrueType/FontDescriptor 6 0 R/FirstChar 32/LastChar 121/Widths[318 0 "),
            std::string::npos)
      << text;
  const size_t open = text.find("/Widths["), close = text.find(']', open);
  const std::string widths = text.substr(open + 8, close - open - 8);
  EXPECT_EQ(std::count(widths.begin(), widths.end(), ' ') + 1, 90);
  EXPECT_NE(text.find(" 592]/BaseFont/DejaVuSans/Encoding/WinAnsiEncoding/Type/Font"), std::string::npos) << text;
}

// The face is found again through the platform's GDI by family, weight and slant: a face whose
// style is none of the Windows names ("Bold Oblique") was taken for the regular one, and the
// PDF showed the regular glyphs at the bold face's advances.
TEST(FaceLookupTest, TheFaceOfTheRecordsWeightIsEmbedded) {
  const struct {
    const char16_t* style;
    LONG weight;
    bool italic;
    const char* fontName;
  } cases[] = {
      {u"Book", 400, false, "DejaVuSans"},
      {u"Oblique", 400, true, "DejaVuSans-Oblique"},
      {u"Bold", 700, false, "DejaVuSans-Bold"},
      {u"Bold Oblique", 700, true, "DejaVuSans-BoldOblique"},
  };
  if (Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf").empty())
    GTEST_SKIP() << "DejaVu Sans Bold Oblique is not installed";
  for (const auto& c : cases) {
    CFont font;
    FONT_CACHE_ENTRY entry;
    entry.familyName = u"DejaVu Sans";
    entry.styleName = c.style;
    entry.flags = c.italic ? FONT_CACHE_ITALIC : 0;
    font.SetFontInPrinter(&entry);
    FONT_RECORD record{};
    record.flFlags = FONT_RECORD_TRUETYPE;
    record.lWeight = c.weight;
    ASSERT_TRUE(font.SetFont(&record)) << c.fontName;
    EXPECT_STREQ(font.GetFaceInfo().desc.fontName, c.fontName);
  }
}

}  // namespace
