// The PCL XL output object's text: the choice of output kind, TrueType soft fonts built from a
// real font file (rebuilt and read by fontTools), downloads sent once per job, and glyph images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "SfntReader.h"
#include "fonts/TrueTypeTables.h"
#include "XlTextRun.h"
#include "model_record.h"
#include "platform/text.h"
#include "pclxl_test_support.h"
#include "testing/fake_objects.h"

namespace {

using namespace xltest;

const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Binary mode keeps the bytes as they are. A path that cannot be opened gives an empty vector, not
// an error.
std::vector<BYTE> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A font manager over a font file in memory; codes are glyph indices. Glyph bitmaps are
// solid boxes of 10 x 12 pixels.
class FileFontManager : public qv::testing::FontManagerStubs {
 public:
  // The span is taken over the member and not over the parameter, which has already been moved
  // from when sfnt_ is built.
  explicit FileFontManager(std::vector<BYTE> file) : file_(std::move(file)), sfnt_(std::span<const BYTE>(file_)), tables_(sfnt_) {}
  // Table 0 means the whole file, as in GDI. A null buffer asks for the size: at offset 100 of a
  // 1000-byte file that is 900, while a buffer of 64 bytes gets 64. An offset at or past the end
  // gives 0.
  DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD cb) override {
    if (table == 0) {
      if (offset >= file_.size()) return 0;
      const DWORD n = buffer == nullptr ? static_cast<DWORD>(file_.size() - offset) : std::min<DWORD>(cb, static_cast<DWORD>(file_.size() - offset));
      if (buffer != nullptr) std::memcpy(buffer, file_.data() + offset, n);
      return n;
    }
    const DWORD r = sfnt_.Read(table, offset, buffer, buffer == nullptr ? 0 : cb);
    // A missing table reads as length 0 here, where GDI would give GDI_ERROR, so a caller of this
    // class tests for zero.
    return r == GDI_ERROR ? 0 : r;
  }
  DWORD GetTrueTypeGlyph(WCHAR ch, bool, void* buffer) override { return tables_.ReadGlyph(ch, buffer); }
  DWORD GetTrueTypeGlyphByIndex(WORD glyph, void* buffer) override { return tables_.ReadGlyph(glyph, buffer); }
  // The identity mapping is what lets the tests write glyph indices straight into the text of a
  // run.
  WORD GetGlyphIndex(WCHAR ch) override { return ch; }
  WORD GetVerticalGlyph(WORD glyph) override { return glyph; }
  // The largest glyph of the run, so that one buffer can hold any of them. ReadGlyph with a null
  // buffer only measures, and an empty run gives 0.
  DWORD GetGlyphDataSize(const WCHAR* chars, DWORD count, bool) override {
    DWORD m = 0;
    for (DWORD i = 0; i < count; ++i) m = std::max(m, tables_.ReadGlyph(chars[i], nullptr));
    return m;
  }
  // Twelve rows of one bit per pixel, each padded to 4 bytes, 48 bytes in all. The metrics are
  // filled in even when the buffer is null or too small; in that case the needed size is returned
  // and no pixels are written.
  DWORD GetGlyphData(WCHAR, void* buffer, DWORD cb, GLYPHMETRICS* gm, UINT) override {
    const DWORD size = 12 * 4;
    // The origin {1, 12} puts the box one pixel right of the pen and twelve above the baseline.
    // The rendering test looks for its black pixels exactly there.
    if (gm != nullptr) *gm = GLYPHMETRICS{10, 12, {1, 12}, 11, 0};
    if (buffer == nullptr || cb < size) return size;
    for (DWORD row = 0; row < 12; ++row) {
      BYTE* r = static_cast<BYTE*>(buffer) + 4 * row;
      // FF C0 is 8 + 2 set bits, the 10 pixels of the box's width; the other bytes are padding.
      r[0] = 0xFF, r[1] = 0xC0, r[2] = r[3] = 0;
    }
    return size;
  }
  qv::fonts::CTrueTypeTables& tables() { return tables_; }

 private:
  // The order of these three members matters: sfnt_ looks into file_ and tables_ works on sfnt_,
  // and members are built in the order they are declared.
  std::vector<BYTE> file_;
  qv::fonts::CSfntFile sfnt_;
  qv::fonts::CTrueTypeTables tables_;
};

class FileFont : public qv::testing::FakeObjFont {
 public:
  // The record's name pointers lead into this object's own arrays, so the font must outlive every
  // use of its record. The GLYPH_INDICES flag matches the manager, whose codes are glyph indices,
  // and 2048 units per em is the value the rebuilt font must show.
  explicit FileFont(FileFontManager* m) : manager_(m) {
    FONT_RECORD* r = GetFontRecord();
    r->dwFontId = 7;
    r->flFlags = FONT_RECORD_TRUETYPE | FONT_RECORD_GLYPH_INDICES;
    r->ePointSize = 12;
    r->eM11 = r->eM22 = 1;
    r->lUnitsPerEm = 2048;
    r->lWeight = 400;
    r->pszFaceName = face_;
    r->pszFamilyName = face_;
    r->pszStyleName = style_;
  }
  CApiFontManager* GetFontManager() override { return manager_; }

 private:
  FileFontManager* manager_;
  WCHAR face_[12] = u"DejaVu Sans";
  WCHAR style_[5] = u"Book";
};

// Glyphs of the font: simple ones and a composite one of at least two components.
struct Glyphs {
  // Filled by FindGlyphs with at most three ids, in ascending order.
  std::vector<WORD> simple;
  WORD composite = 0;
  std::vector<WORD> components;
};

// Scans from glyph 1 and stops as soon as three simple glyphs and one composite are found, or at
// glyph 2000. A font without them leaves the lists short, so the tests that depend on them assert
// the result.
Glyphs FindGlyphs(FileFontManager& m) {
  Glyphs g;
  // ReadGlyph is given no buffer size, so the buffer is made far larger than an ordinary glyph
  // needs.
  std::vector<BYTE> data(65536);
  for (WORD id = 1; id < 2000 && (g.simple.size() < 3 || g.composite == 0); ++id) {
    const DWORD n = m.tables().ReadGlyph(id, data.data());
    // A "glyf" entry starts with a 10-byte header; anything shorter has no outline, such as a
    // space.
    if (n < 10) continue;
    if (GlyfContours(data.data(), n) > 0 && g.simple.size() < 3) g.simple.push_back(id);
    // A contour count of -1 marks a composite glyph. One with a single component is passed over,
    // so that the tests see several components in a row.
    if (GlyfContours(data.data(), n) == -1 && g.composite == 0) {
      const auto parts = ReadGlyfComponents(data.data(), n);
      if (parts.size() >= 2) {
        g.composite = id;
        for (const auto& p : parts) g.components.push_back(p.glyph);
      }
    }
  }
  return g;
}

// A 100 dpi black-and-white page whose text option and character class are chosen before the job
// starts. Bit 5 at offset 190 selects class 1 and is cleared for class 0.
struct TextPage : Page {
  explicit TextPage(int ttOption, int charClass = 0) : Page(false, 100) {
    pd.devMode()->dmTTOption = static_cast<SHORT>(ttOption);
    pd.SetBit(190, 5, charClass == 1);
  }
  // Sets the glyphs 20 pixels apart on the baseline y = 200, from x = 100: the third stands at
  // 140. The bounds stay the same however long the run is. Text, positions and brush are locals,
  // which is enough because the record is used only during the call.
  void Run(CApiObjFont* font, const std::vector<WORD>& codes) {
    std::vector<WCHAR> text(codes.begin(), codes.end());
    std::vector<POINT> at;
    for (size_t i = 0; i < codes.size(); ++i) at.push_back(POINT{100 + static_cast<LONG>(20 * i), 200});
    qv::testing::FakeObjBrush black;
    DRAW_TEXTOUT rec{};
    rec.pFont = font, rec.pForeBrush = &black;
    rec.rcBounds = RECT{100, 180, 400, 210};
    rec.pText = text.data(), rec.cChars = static_cast<LONG>(text.size());
    rec.pPositions = at.data(), rec.cPositions = static_cast<LONG>(at.size());
    rec.uForeMix = 13, rec.uBackMix = 11;
    xl.EmitTextOut(1, &rec);
  }
};

// Each byte is widened before the shift, since a byte of 0x80 or more moved up by 24 would not fit
// a signed int. Font tables and the downloaded data are big-endian.
uint32_t Be32(const BYTE* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t Be16(const BYTE* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// The high byte goes first: 0x00010000 is appended as 00 01 00 00.
void PutBe32(std::vector<BYTE>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<BYTE>(x >> s));
}
// Takes a wider value and keeps its low 16 bits.
void PutBe16(std::vector<BYTE>& v, uint32_t x) { v.push_back(static_cast<BYTE>(x >> 8)), v.push_back(static_cast<BYTE>(x)); }

// Rebuilds a font file from the "GT" segment's tables and the downloaded characters' glyphs
// (a long "loca" and a "glyf"), for fontTools to read.
std::vector<BYTE> RebuildSfnt(const std::vector<BYTE>& header, const std::map<uint16_t, std::vector<BYTE>>& glyphs,
                              std::string& why) {
  // Skips the 8-byte descriptor. After it come the segments, each with a 2-byte tag, a 4-byte size
  // and its data.
  size_t at = 8;
  std::map<uint32_t, std::vector<BYTE>> tables;
  while (at + 6 <= header.size()) {
    const uint16_t tag = Be16(&header[at]);
    const uint32_t size = Be32(&header[at + 2]);
    at += 6;
    // This tag ends the segments, so nothing behind it is read.
    if (tag == 0xFFFF) break;
    // The comma expression sets the reason and returns an empty vector, which is the sign of
    // failure for the caller.
    if (at + size > header.size()) return why = "a segment runs past the header", std::vector<BYTE>{};
    if (tag == 0x4754) {  // "GT"
      // The segment is a font file in small: a 12-byte offset table with the number of tables at
      // byte 4, then 16-byte entries holding the tag, a checksum, the offset and the length.
      // Offsets count from the start of the segment.
      const BYTE* gt = &header[at];
      const uint16_t n = Be16(gt + 4);
      for (uint16_t i = 0; i < n; ++i) {
        const BYTE* e = gt + 12 + 16 * i;
        const uint32_t t = Be32(e), off = Be32(e + 8), len = Be32(e + 12);
        // Entries without a tag or without data are left out, since they have nothing to copy.
        if (t == 0 || len == 0) continue;
        if (off + len > size) return why = "a table runs past the segment", std::vector<BYTE>{};
        tables[t] = std::vector<BYTE>(gt + off, gt + off + len);
      }
    }
    at += size;
  }
  auto head = tables.find(0x68656164), maxp = tables.find(0x6D617870);
  if (head == tables.end() || maxp == tables.end()) return why = "no head or maxp", std::vector<BYTE>{};
  // Bytes 50 and 51 of "head" give the format of "loca". The value 1 must match the 32-bit offsets
  // written below, or a reader would take them for pairs of short ones.
  head->second[50] = 0, head->second[51] = 1;  // long loca
  const uint16_t numGlyphs = Be16(&maxp->second[4]);
  std::vector<BYTE> glyf, loca;
  // Runs one step past the last glyph, because "loca" needs a closing offset. A glyph that was not
  // downloaded gets the same offset as its successor, which means an empty outline. With 4 glyphs
  // and only glyph 2 sent, 30 bytes padded to 32, the offsets are 0, 0, 0, 32, 32.
  for (uint32_t g = 0; g <= numGlyphs; ++g) {
    PutBe32(loca, static_cast<uint32_t>(glyf.size()));
    auto it = glyphs.find(static_cast<uint16_t>(g));
    if (g < numGlyphs && it != glyphs.end()) {
      glyf.insert(glyf.end(), it->second.begin(), it->second.end());
      while (glyf.size() % 4) glyf.push_back(0);
    }
  }
  // Both tables are put in place here, before the directory is written, so that they are counted
  // in it. The map keeps the tags in ascending order, as a font directory must have them.
  tables[0x676C7966] = glyf, tables[0x6C6F6361] = loca;
  std::vector<BYTE> out;
  PutBe32(out, 0x00010000);
  PutBe16(out, static_cast<uint32_t>(tables.size()));
  // The search range, selector and shift for a directory of 8 to 15 tables: with 10 tables the
  // shift is 160 - 128 = 32.
  PutBe16(out, 128), PutBe16(out, 3), PutBe16(out, static_cast<uint32_t>(tables.size() * 16 - 128));
  // The data starts right after the directory, at 172 for 10 tables.
  uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
  for (const auto& [tag, data] : tables) {
    // The checksum field is written as 0.
    PutBe32(out, tag), PutBe32(out, 0), PutBe32(out, offset), PutBe32(out, static_cast<uint32_t>(data.size()));
    // Rounds up to a multiple of 4, 30 to 32. The loop that writes the data must pad in the same
    // way and go through the map in the same order, or the offsets would point to the wrong
    // places.
    offset += (static_cast<uint32_t>(data.size()) + 3) & ~3u;
  }
  for (const auto& [tag, data] : tables) {
    out.insert(out.end(), data.begin(), data.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

TEST(PclXlText, TrueTypeDownloadRebuildsIntoAFontThatFontToolsReads) {
  FileFontManager manager(ReadFile(kFontPath));
  if (!std::filesystem::exists(kFontPath)) GTEST_SKIP() << "no DejaVu Sans";
  const Glyphs g = FindGlyphs(manager);
  ASSERT_EQ(g.simple.size(), 3u);
  ASSERT_NE(g.composite, 0);
  FileFont font(&manager);
  TextPage page(DMTT_DOWNLOAD);
  page.Begin();
  // The composite goes last, so that the components it brings along come after all the codes of
  // the run.
  page.Run(&font, {g.simple[0], g.simple[1], g.composite});
  const auto ops = page.Drawn();
  ASSERT_EQ(CountOps(ops, kBeginFontHeader), 1);
  std::vector<BYTE> header;
  std::map<uint16_t, std::vector<BYTE>> glyphs;
  std::vector<int64_t> codes;
  for (const auto& o : ops) {
    // The header is sent in several pieces, which are joined in stream order before they are read
    // as one block.
    if (o.op == kReadFontHeader) header.insert(header.end(), o.data.begin(), o.data.end());
    // Character data starts with a format byte and a class byte, then a 16-bit size, and for class
    // 0 the glyph index and the outline.
    if (o.op == kReadChar) {
      codes.push_back(o.Int(0xA2));
      ASSERT_GE(o.data.size(), 6u);
      EXPECT_EQ(o.data[0], 1);
      // The size leaves out the format and class bytes but counts itself: 30 bytes of data give
      // 28.
      EXPECT_EQ(Be16(&o.data[2]), o.data.size() - 2) << "character data size";
      // Keyed by the glyph index in the data and not by the character code, because all components
      // share the code 0xFFFF.
      glyphs[Be16(&o.data[4])] = std::vector<BYTE>(o.data.begin() + 6, o.data.end());
    }
  }
  // Descriptor: format 0, TrueType technology, 1024 characters.
  ASSERT_GE(header.size(), 8u);
  EXPECT_EQ(header[4], 1);
  // The two bytes together are 0x0400, the 1024 characters.
  EXPECT_EQ(header[6], 0x04);
  EXPECT_EQ(header[7], 0x00);
  // The run's three glyphs under their own codes, then the composite's components under 0xFFFF.
  std::vector<int64_t> want = {g.simple[0], g.simple[1], g.composite};
  for (size_t i = 0; i < g.components.size(); ++i) want.push_back(0xFFFF);
  EXPECT_EQ(codes, want);
  for (WORD c : g.components) EXPECT_TRUE(glyphs.count(c)) << "component " << c;
  // The offset table's search values are fixed.
  std::string why;
  const std::vector<BYTE> sfnt = RebuildSfnt(header, glyphs, why);
  ASSERT_FALSE(sfnt.empty()) << why;
  // The offset table starts at 14, after the 8-byte descriptor and the segment's 6 bytes of tag
  // and size. Its search range, selector and shift follow at 6, 8 and 10: 64, 2 and 32 belong to
  // six tables, 6 * 16 - 64 = 32.
  EXPECT_EQ(Be16(&header[8 + 6 + 6]), 64);
  EXPECT_EQ(Be16(&header[8 + 6 + 8]), 2);
  EXPECT_EQ(Be16(&header[8 + 6 + 10]), 32);
  // The checks of the stream above have run by now; only the reading by fontTools is left out.
  if (std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null") != 0) GTEST_SKIP() << "fontTools absent";
  const auto dir = std::filesystem::temp_directory_path() / "qv-xl-sfnt";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "rebuilt.ttf").string(), xml = (dir / "rebuilt.ttx").string();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(sfnt.data()), static_cast<std::streamsize>(sfnt.size()));
  const std::string cmd = "/usr/bin/python3 -m fontTools.ttx -q -t head -t hhea -t maxp -t hmtx -t glyf -o '" + xml + "' '" + file + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(xml);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<unitsPerEm value=\"2048\"/>"), std::string::npos);
  char name[32];
  // The font carries no glyph names, so ttx makes them from the index with five digits: glyph 36
  // becomes "glyph00036".
  std::snprintf(name, sizeof name, "name=\"glyph%05u\"", static_cast<unsigned>(g.simple[0]));
  const size_t at = text.find(std::string("<TTGlyph ") + name);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(text.find("<contour>", at), std::string::npos) << "the glyph has its outline";
  std::filesystem::remove_all(dir);
}

// Runs on one page with one output object, which remembers what has been sent. Each class gets its
// own page and font, so its first run starts with nothing downloaded.
TEST(PclXlText, ASecondUseOfTheFontSendsOnlyWhatIsNew) {
  FileFontManager manager(ReadFile(kFontPath));
  if (!std::filesystem::exists(kFontPath)) GTEST_SKIP() << "no DejaVu Sans";
  const Glyphs g = FindGlyphs(manager);
  for (int charClass : {0, 1}) {
    FileFont font(&manager);
    TextPage page(DMTT_DOWNLOAD, charClass);
    page.Begin();
    page.Run(&font, {g.simple[0], g.simple[1]});
    size_t mark = page.job.bytes.size();
    // The same two glyphs in another order and with a repeat: neither may be sent again, while the
    // text itself must still be drawn.
    page.Run(&font, {g.simple[1], g.simple[0], g.simple[1]});
    // Reads only the operators written from a given byte on. The marks are taken between runs,
    // where one operator has ended and the next has not begun.
    auto since = [&](size_t from) {
      std::vector<BYTE> body(page.job.bytes.begin() + static_cast<long>(from), page.job.bytes.end());
      return pcl::ReadAllXl(body, nullptr);
    };
    auto again = since(mark);
    EXPECT_EQ(CountOps(again, kBeginFontHeader), 0) << "class " << charClass;
    EXPECT_EQ(CountOps(again, kReadChar), 0) << "class " << charClass;
    EXPECT_EQ(CountOps(again, kText), 1) << "class " << charClass;
    mark = page.job.bytes.size();
    // One known glyph and one new one, so exactly one character may follow.
    page.Run(&font, {g.simple[0], g.simple[2]});
    again = since(mark);
    EXPECT_EQ(CountOps(again, kBeginFontHeader), 0) << "class " << charClass;
    EXPECT_EQ(CountOps(again, kReadChar), 1) << "only the new glyph, class " << charClass;
  }
}

TEST(PclXlText, ClassOneCharactersCarryTheirMetricsAndComponentsGoEachTime) {
  FileFontManager manager(ReadFile(kFontPath));
  if (!std::filesystem::exists(kFontPath)) GTEST_SKIP() << "no DejaVu Sans";
  const Glyphs g = FindGlyphs(manager);
  FileFont font(&manager);
  TextPage page(DMTT_DOWNLOAD, 1);
  page.Begin();
  page.Run(&font, {g.composite});
  // The header's directory has 6 entries for class 1.
  const auto ops = page.Drawn();
  // The index counts from 0, so this is the third header operator.
  const pcl::XlOperator* gt = FindOp(ops, kReadFontHeader, 2);  // descriptor, "GT" tag, offset table
  ASSERT_NE(gt, nullptr);
  ASSERT_EQ(gt->data.size(), 12u);
  EXPECT_EQ(Be16(&gt->data[4]), 6);
  int components = 0;
  for (const auto& o : ops) {
    if (o.op != kReadChar) continue;
    // Class 1 puts two 16-bit metrics in front of the glyph index, which makes the fixed part 10
    // bytes instead of 6.
    ASSERT_GE(o.data.size(), 10u);
    EXPECT_EQ(o.data[1], 1) << "class 1";
    EXPECT_EQ(Be16(&o.data[2]), o.data.size() - 2);
    if (o.Int(0xA2) == 0xFFFF) ++components;
  }
  EXPECT_EQ(components, static_cast<int>(g.components.size()));
}

// Every character of a class-1 download carries its own glyph's bearing and advance from the
// font's "hmtx", the components of composite glyphs under 0xFFFF too: the printer places each
// outline by the bearing its character carries. A component whose offsets were bytes went with
// the composite's bearing, so the dotless i of í in Liberation Sans (194 units) was placed at
// the accented letter's 135, and accented letters printed a few pixels left of their place.
TEST(PclXlText, ClassOneComponentsCarryTheirOwnMetrics) {
  const char* fonts[] = {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                         "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf", kFontPath};
  for (const char* path : fonts) {
    SCOPED_TRACE(path);
    if (!std::filesystem::exists(path)) continue;
    FileFontManager manager(ReadFile(path));
    // Asks for the size first and then fills a buffer of that size. A table the font lacks gives
    // an empty vector, which the size check on "hhea" catches.
    const auto table = [&](char a, char b, char c, char d) {
      std::vector<BYTE> t(manager.GetFontData(qv::fonts::MakeTableTag(a, b, c, d), 0, nullptr, 0));
      manager.GetFontData(qv::fonts::MakeTableTag(a, b, c, d), 0, t.data(), static_cast<DWORD>(t.size()));
      return t;
    };
    const std::vector<BYTE> hhea = table('h', 'h', 'e', 'a'), hmtx = table('h', 'm', 't', 'x');
    ASSERT_GE(hhea.size(), 36u);
    // The number of glyphs that have an advance of their own in "hmtx".
    const size_t pairs = Be16(&hhea[34]);
    // Advance and bearing as the font stores them.
    const auto metrics = [&](size_t glyph) {
      // Glyphs past the last pair share its advance and have only a 2-byte bearing, stored after
      // all the pairs. With 100 pairs, glyph 10 has its advance at 40 and its bearing at 42, while
      // glyph 103 has them at 396 and 406.
      const size_t pair = std::min(glyph, pairs - 1);
      const size_t bearing = glyph < pairs ? 4 * glyph + 2 : 4 * pairs + 2 * (glyph - pairs);
      // Bearings are signed in the font but are compared here as raw 16-bit values on both sides.
      // A failure message therefore shows a bearing of -6 as 65530.
      return std::pair<int, int>{Be16(&hmtx.at(4 * pair)), Be16(&hmtx.at(bearing))};
    };
    // Every composite glyph of the font in one run; their components follow each.
    std::vector<WORD> composites;
    std::vector<BYTE> data(65536);
    bool byteOffsets = false;
    for (WORD id = 1; id < 4000; ++id) {
      const DWORD n = manager.tables().ReadGlyph(id, data.data());
      if (n < 10 || GlyfContours(data.data(), n) != -1) continue;
      composites.push_back(id);
      for (const GlyfComponent& c : ReadGlyfComponents(data.data(), n)) {
        // Remembers whether a component with byte offsets occurred at all. Without one the run
        // would pass without touching the case this test is for.
        byteOffsets = byteOffsets || (c.flags & GLYF_ARG_1_AND_2_ARE_WORDS) == 0;
      }
    }
    ASSERT_FALSE(composites.empty());
    EXPECT_TRUE(byteOffsets) << "the font has components placed by byte offsets";
    FileFont font(&manager);
    TextPage page(DMTT_DOWNLOAD, 1);
    page.Begin();
    page.Run(&font, composites);
    int components = 0, wrong = 0;
    for (const auto& o : page.Drawn()) {
      if (o.op != kReadChar) continue;
      ASSERT_GE(o.data.size(), 10u);
      const WORD glyph = Be16(&o.data[8]);
      // The data holds the bearing at 4 and the advance at 6; the pair is turned round to match
      // the order metrics returns.
      const std::pair<int, int> stored{Be16(&o.data[6]), Be16(&o.data[4])};
      if (o.Int(0xA2) == 0xFFFF) ++components;
      // Every mismatch is counted, but only the first five are reported, so that a general fault
      // does not flood the log.
      if (stored != metrics(glyph) && wrong++ < 5) {
        ADD_FAILURE() << "glyph " << glyph << (o.Int(0xA2) == 0xFFFF ? " (a component)" : "") << ": advance "
                      << stored.first << " bearing " << stored.second << ", the font's " << metrics(glyph).first << " "
                      << metrics(glyph).second;
      }
    }
    // A lower bound: each composite brings at least one component, and many bring more.
    EXPECT_GE(components, static_cast<int>(composites.size()));
    EXPECT_EQ(wrong, 0);
  }
}

// A composite whose component is a composite itself (DejaVu's ё: the Cyrillic е and a
// diaeresis, the е being the Latin e) goes with every glyph down the chain, in either class:
// class 0 sent only the first level, and the letter printed as its diaeresis alone.
TEST(PclXlText, ComponentsOfComponentsAreSent) {
  FileFontManager manager(ReadFile(kFontPath));
  if (!std::filesystem::exists(kFontPath)) GTEST_SKIP() << "no DejaVu Sans";
  std::vector<BYTE> data(65536);
  // The direct components of a glyph; a simple, empty or missing glyph gives an empty list. The
  // list is a copy, so the next call may overwrite the shared buffer.
  const auto parts = [&](WORD id) {
    const DWORD n = manager.tables().ReadGlyph(id, data.data());
    std::vector<WORD> out;
    if (n >= 10 && GlyfContours(data.data(), n) == -1)
      for (const GlyfComponent& c : ReadGlyfComponents(data.data(), n)) out.push_back(c.glyph);
    return out;
  };
  WORD nested = 0;
  // Stops after the first glyph that has a composite among its components.
  for (WORD id = 1; id < 4000 && nested == 0; ++id)
    for (WORD c : parts(id))
      if (!parts(c).empty()) nested = id;
  ASSERT_NE(nested, 0) << "DejaVu Sans has composites of composites";
  std::set<WORD> reachable;
  std::vector<WORD> todo = parts(nested);
  while (!todo.empty()) {
    const WORD g = todo.back();
    todo.pop_back();
    // A glyph seen before is not followed again. This keeps shared components from being walked
    // twice and would also end a loop in the font's references.
    if (!reachable.insert(g).second) continue;
    for (WORD c : parts(g)) todo.push_back(c);
  }
  for (int charClass : {0, 1}) {
    FileFont font(&manager);
    TextPage page(DMTT_DOWNLOAD, charClass);
    page.Begin();
    page.Run(&font, {nested});
    // The nested glyph itself goes under its own code and is in neither set. Being sets, they show
    // which components arrive and not how often.
    std::set<WORD> sent;
    for (const auto& o : page.Drawn()) {
      if (o.op != kReadChar || o.Int(0xA2) != 0xFFFF) continue;
      ASSERT_GE(o.data.size(), charClass == 1 ? 10u : 6u);
      // The glyph index sits at 4 in class 0 and at 8 in class 1, behind the two metrics.
      sent.insert(Be16(&o.data[charClass == 1 ? 8 : 4]));
    }
    EXPECT_EQ(sent, reachable) << "class " << charClass << ", glyph " << nested;
  }
}

TEST(PclXlText, TheOutputKindFollowsOptionSizeAndSwitch) {
  const struct {
    int ttOption;
    float points;
    int dpi;
    bool disableOutline;
    BYTE charSet;
    int kind;
    const char* why;
    bool outlines = true;  // the face has TrueType outlines
  } cases[] = {
      {0, 12, 600, false, 0, DMTT_BITMAP, "option 0 behaves as 1"},
      {DMTT_DOWNLOAD, 100, 600, false, 0, DMTT_DOWNLOAD, "TrueType downloaded as outlines"},
      {DMTT_DOWNLOAD, 100, 600, true, 0, TEXT_KIND_IMAGE, "switch on: large text as glyph images"},
      {DMTT_DOWNLOAD, 12, 600, true, 129, DMTT_BITMAP, "switch on: Hangul as a bitmap font"},
      {DMTT_BITMAP, 40, 1200, false, 0, TEXT_KIND_IMAGE, "40 points is large at 1200 dpi"},
      {DMTT_BITMAP, 72, 600, false, 0, TEXT_KIND_IMAGE, "72 points is large at 600 dpi"},
      {DMTT_SUBDEV, 12, 600, false, 0, DMTT_DOWNLOAD, "device fonts asked for, glyph-index run: TrueType"},
      {DMTT_BITMAP, 40, 600, false, 0, DMTT_BITMAP, "unstretched 40 points: not large"},
      {DMTT_DOWNLOAD, 12, 600, false, 0, DMTT_BITMAP, "a face without outlines: a bitmap font", false},
      {DMTT_DOWNLOAD, 100, 600, false, 0, TEXT_KIND_IMAGE, "a large face without outlines: glyph images", false},
      {DMTT_SUBDEV, 12, 600, false, 0, DMTT_BITMAP, "device fonts asked for, no outlines: a bitmap font", false},
  };
  // A face of another technology (Type 1): no "glyf" table to download.
  struct WithoutOutlines : FileFontManager {
    using FileFontManager::FileFontManager;
    // Hides a single table and passes all other requests on, so the face differs from the normal
    // one only in having no outlines to read.
    DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD cb) override {
      return table == FontDataTag(SfntTag('g', 'l', 'y', 'f')) ? 0 : FileFontManager::GetFontData(table, offset, buffer, cb);
    }
  };
  FileFontManager manager(ReadFile(kFontPath));
  WithoutOutlines type1(ReadFile(kFontPath));
  for (const auto& c : cases) {
    Page page(false, c.dpi);
    page.pd.devMode()->dmTTOption = static_cast<SHORT>(c.ttOption);
    FileFont font(c.outlines ? &manager : &type1);
    // The size in pixels follows from points and resolution: 40 points are 667 pixels at 1200 dpi
    // and 333 at 600, and 72 points are 600 pixels at 600 dpi. The table expects the first and the
    // last to be large and the middle one not.
    font.GetFontRecord()->ePointSize = c.points;
    // An unstretched font: notional units times eM11 give device pixels.
    font.GetFontRecord()->eM11 = font.GetFontRecord()->eM22 = c.dpi * c.points / 72 / 2048;
    font.GetFontRecord()->bCharSet = c.charSet;
    // A run with a character set stands for character codes and not glyph indices, as the Hangul
    // case needs.
    if (c.charSet != 0) font.GetFontRecord()->flFlags &= ~FONT_RECORD_GLYPH_INDICES;
    struct OutlineJob : DrawJob {
      using DrawJob::DrawJob;
      // Answers for this one value, and only while the switch is on and the buffer has room for
      // its 4 bytes. All else reads as not stored, so the output object falls back on its own
      // defaults.
      bool ReadRegistryA(HKEY, const char*, const char* value, void* buffer, DWORD* cb) override {
        if (!on || std::strcmp(value, "DisableOutlineFont") != 0 || *cb < 4) return false;
        const DWORD one = 1;
        std::memcpy(buffer, &one, 4);
        *cb = 4;
        return true;
      }
      bool on = false;
    } job(&page.pd, &page.render);
    job.on = c.disableOutline;
    // Attached in place of the page's own job, which does not have the switch. The document is
    // started but no page, since only the classification is asked for and nothing is drawn.
    page.xl.SetPrintJob(&job);
    page.xl.EmitStartDoc(1);
    const WCHAR text[] = {36, 37};
    POINT at[] = {{100, 200}, {120, 200}};
    DRAW_TEXTOUT rec{};
    rec.pFont = &font, rec.pText = text, rec.cChars = 2, rec.pPositions = at, rec.cPositions = 2, rec.uForeMix = 13;
    EXPECT_EQ(page.xl.ClassifyTextOutput(&rec), c.kind) << c.why;
  }
}

// A DEVICE_FONTS model record whose first file is `file` (entry 0 pointing at its text).
std::vector<BYTE> DeviceFontsRecord(const std::u16string& file) {
  // Leaves 20 bytes in front of the text for the header and the entry, and room for the closing
  // zero, which the zero fill supplies.
  std::vector<BYTE> r(20 + 2 * (file.size() + 1), 0);
  // Rounded up before the header is made, because the header stores the final size: "QwBitPCL.fdf"
  // needs 20 + 26 = 46 bytes and gets 48.
  r.resize((r.size() + 3) & ~size_t(3), 0);
  const MODEL_RECORD_HEADER h{MDT_DEVICE_FONTS, 0, static_cast<DWORD>(r.size()), MODEL_RECORD_TAG};
  std::memcpy(r.data(), &h, sizeof h);
  // The entry holds the text's offset from the start of the record.
  const DWORD at = 20;
  std::memcpy(r.data() + 16, &at, 4);
  std::memcpy(r.data() + 20, file.data(), 2 * file.size());
  return r;
}

// A model whose first device-font file is the bitmap-font file prints the text that reaches
// that rule (device fonts asked for, a TrueType glyph-index run) as a bitmap font; any other
// file, or none, leaves it TrueType. Outlines asked for are decided before the rule.
TEST(PclXlText, TheBitmapFontFileTurnsTextIntoBitmaps) {
  // The near misses show that the name is compared as a whole and with its case: neither
  // lower-case letters nor one extra character may match.
  const struct {
    const char16_t* file;  // null: no DEVICE_FONTS record
    int ttOption;
    int kind;
  } cases[] = {
      {u"QwBitPCL.fdf", DMTT_SUBDEV, DMTT_BITMAP},
      {u"QwBitPS.fdf", DMTT_SUBDEV, DMTT_DOWNLOAD},
      {u"qwbitpcl.fdf", DMTT_SUBDEV, DMTT_DOWNLOAD},
      {u"QwBitPCL.fdf2", DMTT_SUBDEV, DMTT_DOWNLOAD},
      {nullptr, DMTT_SUBDEV, DMTT_DOWNLOAD},
      {u"QwBitPCL.fdf", DMTT_DOWNLOAD, DMTT_DOWNLOAD},
  };
  if (!std::filesystem::exists(kFontPath)) GTEST_SKIP() << "no DejaVu Sans";
  FileFontManager manager(ReadFile(kFontPath));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file ? "file " + qv::Utf8FromU16(c.file) : "no record") + ", option " +
                 std::to_string(c.ttOption));
    Page page(false, 600);
    // Set before the job is attached and the document started, so the model is complete when the
    // output object first reads it.
    if (c.file != nullptr) page.pd.SetModelImage(DeviceFontsRecord(c.file));
    page.pd.devMode()->dmTTOption = static_cast<SHORT>(c.ttOption);
    FileFont font(&manager);
    font.GetFontRecord()->ePointSize = 12;
    font.GetFontRecord()->eM11 = font.GetFontRecord()->eM22 = 600.0f * 12 / 72 / 2048;
    page.xl.SetPrintJob(&page.job);
    page.xl.EmitStartDoc(1);
    const WCHAR text[] = {36, 37};
    POINT at[] = {{100, 200}, {120, 200}};
    DRAW_TEXTOUT rec{};
    rec.pFont = &font, rec.pText = text, rec.cChars = 2, rec.pPositions = at, rec.cPositions = 2, rec.uForeMix = 13;
    EXPECT_EQ(page.xl.ClassifyTextOutput(&rec), c.kind);
  }
}

TEST(PclXlText, GlyphImagesAndBitmapFontsDrawTheGlyphs) {
  FileFontManager manager(ReadFile(kFontPath));
  for (int kind : {static_cast<int>(DMTT_BITMAP), TEXT_KIND_IMAGE}) {
    TextPage page(DMTT_BITMAP);
    FileFont font(&manager);
    // Without the TrueType flag the run cannot go out as outlines, which leaves the two kinds that
    // draw the manager's bitmaps.
    font.GetFontRecord()->flFlags &= ~FONT_RECORD_TRUETYPE;
    // At 80 points the text counts as large and goes out as images; the 12 points of the font's
    // default stay a bitmap font.
    if (kind == TEXT_KIND_IMAGE) font.GetFontRecord()->ePointSize = 80;
    page.Begin();
    page.Run(&font, {36, 37});
    const pcl::XlRenderResult r = page.End();
    ASSERT_EQ(r.pages.size(), 1u) << r.error;
    // The 10 x 12 box of each glyph, its top-left corner at (x + 1, y - 12).
    for (LONG x0 : {100, 120}) {
      int black = 0;
      for (LONG y = 188; y < 200; ++y) {
        for (LONG x = x0 + 1; x < x0 + 11; ++x) black += r.pages[0].At(static_cast<uint32_t>(x), static_cast<uint32_t>(y))[0] == 0 ? 1 : 0;
      }
      // All 10 * 12 pixels of the box must be black, so a shift by one pixel in either direction
      // fails the count.
      EXPECT_EQ(black, 120) << "kind " << kind << " glyph at " << x0;
      // The box ends at x0 + 10, so this pixel just right of it must have stayed white.
      EXPECT_EQ(r.pages[0].At(static_cast<uint32_t>(x0 + 12), 195)[0], 255) << "kind " << kind;
    }
  }
}

// Text under a pixel high (a 4-pixel font on a page shrunk onto its sheet, seed 623 on 2-up)
// selects its font one pixel high: a CharSize of 0 is an error that ends the page in the
// printer (the reader stopped at the run with an internal error; the rest of the sheet was lost).
TEST(PclXlText, AFontUnderAPixelIsSentOnePixelHigh) {
  constexpr uint8_t kSetFont = 0x6F, kCharSize = 0xA6;
  FileFontManager manager(ReadFile(kFontPath));
  const struct {
    float points;
    double pixels;
  } cases[] = {{0.3f, 1}, {0.8f, 1}, {12, 16}};  // at 100 dpi: 0.42, 1.1 and 16.7 pixels
  // The expected sizes are cut to whole pixels and never fall below 1: 16.7 becomes 16, and 0.42
  // is raised to 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points");
    TextPage page(DMTT_BITMAP);
    FileFont font(&manager);
    font.GetFontRecord()->flFlags &= ~FONT_RECORD_TRUETYPE;
    font.GetFontRecord()->ePointSize = c.points;
    page.Begin();
    page.Run(&font, {36, 37});
    // Counted because the checks sit inside the loop: a page that selected no font would otherwise
    // pass without a single comparison.
    int fonts = 0;
    for (const pcl::XlOperator& op : page.Drawn()) {
      if (op.op != kSetFont) continue;
      ++fonts;
      const pcl::XlAttribute* size = op.Find(kCharSize);
      ASSERT_NE(size, nullptr);
      EXPECT_EQ(size->value.At(0), c.pixels);
    }
    EXPECT_EQ(fonts, 1);
  }
}

}  // namespace

namespace {

TEST(PclXlText, AnOverlayRunOutsideItsBoxWritesNothing) {
  FileFontManager manager(ReadFile(kFontPath));
  const struct {
    UINT mix;
    LONG x;
    bool written;
    const char* why;
  } cases[] = {
      {XL_OVERLAY_MIX, 10, false, "overlay run left of its box: culled, background and all"},
      {13, 10, true, "the same run in a normal record prints"},
      {XL_OVERLAY_MIX, 150, true, "an overlay run inside its box prints"},
  };
  // The box runs from x = 100 to 400. At x = 10 the two glyph boxes cover 11 to 40 and lie wholly
  // left of it; at 150 they cover 151 to 180 and lie inside.
  for (const auto& c : cases) {
    TextPage page(DMTT_BITMAP);
    FileFont font(&manager);
    font.GetFontRecord()->flFlags &= ~FONT_RECORD_TRUETYPE;
    page.Begin();
    const WCHAR text[] = {36, 37};
    POINT at[] = {{c.x, 200}, {c.x + 20, 200}};
    qv::testing::FakeObjBrush black, white;
    // A white background fill goes with the run, and it would write operators even if the glyphs
    // alone were dropped. An unchanged stream thus shows that the fill was dropped too.
    white.GetLogBrush()->lbColor = RGB(255, 255, 255);
    RECT opaque{100, 180, 400, 210};
    DRAW_TEXTOUT rec{};
    rec.pFont = &font, rec.pForeBrush = &black, rec.pOpaqueBrush = &white, rec.prcOpaque = &opaque;
    rec.rcBounds = opaque;
    rec.pText = text, rec.cChars = 2, rec.pPositions = at, rec.cPositions = 2;
    rec.uForeMix = c.mix, rec.uBackMix = 13;
    page.xl.EmitTextOut(1, &rec);
    // Compares with the size noted by Begin, so the operators that open the page do not count as
    // output of the run.
    EXPECT_EQ(page.job.bytes.size() > page.mark, c.written) << c.why;
  }
}

}  // namespace
