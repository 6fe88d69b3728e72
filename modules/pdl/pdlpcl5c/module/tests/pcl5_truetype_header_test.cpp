// TrueType font headers and component glyphs of the PCL5 output object over a small font held
// in memory: the table list, the "GT" segment's directory, offsets and padding, the cell size
// from "head", and the walk over composite glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SfntReader.h"
#include "pcl5_module_fixture.h"
#include "testing/stubs.h"

namespace {

DWORD Be32(const BYTE* p) { return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | p[3]; }
void PutBe16(std::vector<BYTE>& v, size_t at, DWORD x) { v[at] = static_cast<BYTE>(x >> 8), v[at + 1] = static_cast<BYTE>(x); }

// A font file built from named tables, each filled with a byte of its own; glyphs by id.
class MemoryFontManager : public qv::testing::FontManagerStubs {
 public:
  void Build(const std::vector<std::pair<std::string, std::vector<BYTE>>>& tables) {
    file_.assign(12 + 16 * tables.size(), 0);
    file_[0] = 0, file_[1] = 1;
    PutBe16(file_, 4, static_cast<DWORD>(tables.size()));
    for (size_t i = 0; i < tables.size(); ++i) {
      const DWORD tag = SfntTag(tables[i].first[0], tables[i].first[1], tables[i].first[2], tables[i].first[3]);
      const DWORD offset = static_cast<DWORD>(file_.size());
      BYTE* e = file_.data() + 12 + 16 * i;
      const DWORD fields[4] = {tag, 0xC0DE0000u + static_cast<DWORD>(i), offset, static_cast<DWORD>(tables[i].second.size())};
      for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 4; ++b) e[4 * k + b] = static_cast<BYTE>(fields[k] >> (24 - 8 * b));
      file_.insert(file_.end(), tables[i].second.begin(), tables[i].second.end());
      tables_[tag] = tables[i].second;
    }
  }
  DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD cb) override {
    const std::vector<BYTE>* src = &file_;
    if (table != 0) {
      auto it = tables_.find(__builtin_bswap32(table));
      if (it == tables_.end()) return GDI_ERROR;
      src = &it->second;
    }
    if (offset >= src->size()) return 0;
    const DWORD n = static_cast<DWORD>(src->size() - offset);
    if (buffer == nullptr) return n;
    const DWORD m = std::min(n, cb);
    std::memcpy(buffer, src->data() + offset, m);
    return m;
  }
  DWORD GetTrueTypeGlyphByIndex(WORD glyph, void* buffer) override {
    auto it = glyphs.find(glyph);
    if (it == glyphs.end()) return 0;
    if (buffer != nullptr) std::memcpy(buffer, it->second.data(), it->second.size());
    return static_cast<DWORD>(it->second.size());
  }
  std::map<WORD, std::vector<BYTE>> glyphs;

 private:
  std::vector<BYTE> file_;
  std::map<DWORD, std::vector<BYTE>> tables_;
};

std::vector<BYTE> Filled(size_t n, BYTE b) { return std::vector<BYTE>(n, b); }

std::vector<BYTE> Head(SHORT xMin, SHORT yMin, SHORT xMax, SHORT yMax) {
  std::vector<BYTE> h(54, 0);
  PutBe16(h, 18, 2048);
  PutBe16(h, 36, static_cast<WORD>(xMin)), PutBe16(h, 38, static_cast<WORD>(yMin));
  PutBe16(h, 40, static_cast<WORD>(xMax)), PutBe16(h, 42, static_cast<WORD>(yMax));
  return h;
}

class Pcl5TrueTypeHeader : public qv::pdl::test::Pcl5ObjectFixture<CPdlPcl5C> {
 protected:
  void SetUp() override {
    // Font order, with tables that are not sent mixed in and lengths that need padding.
    m.Build({{"OS/2", Filled(96, 0x22)},
             {"cvt ", Filled(5, 0xC1)},
             {"fpgm", Filled(8, 0xF1)},
             {"glyf", Filled(40, 0x99)},
             {"head", Head(-100, -500, 2000, 1900)},
             {"hhea", Filled(36, 0x44)},
             {"hmtx", Filled(10, 0x55)},
             {"maxp", Filled(6, 0x66)},
             {"prep", Filled(3, 0x77)}});
  }
  std::vector<BYTE> Written(const std::function<void()>& write) {
    pdl.SetPrintJob(&job);
    pdl.EmitStartDoc(1);
    pdl.EmitStartPage(1, 1, 0);
    pdl.Printer()->FlushOutput();
    const size_t mark = job.output().size();
    write();
    pdl.Printer()->FlushOutput();
    return std::vector<BYTE>(job.output().begin() + static_cast<long>(mark), job.output().end());
  }
  MemoryFontManager m;
};

TEST_F(Pcl5TrueTypeHeader, SizesAndCellFromTheFont) {
  EXPECT_TRUE(CPdlPcl5C::HasDownloadTables(&m));
  // cvt 8, fpgm 8, head 56, hhea 36, hmtx 12, maxp 8, prep 4 after padding.
  EXPECT_EQ(CPdlPcl5C::GetGlobalTrueTypeSegmentSize(&m), 140u + 132u);
  // The descriptor and the segments around the global data, with the two closing bytes.
  EXPECT_EQ(CPdlPcl5C::GetDownloadHeaderSize(&m), 140u + 132u + 120u);
  WORD w = 0, h = 0;
  CPdlPcl5C::GetFontBBoxSize(&m, w, h);
  EXPECT_EQ(w, 2100);
  EXPECT_EQ(h, 2400);

  MemoryFontManager few;
  few.Build({{"cvt ", Filled(4, 1)}, {"glyf", Filled(4, 2)}, {"loca", Filled(4, 3)}});
  EXPECT_FALSE(CPdlPcl5C::HasDownloadTables(&few));
  CPdlPcl5C::GetFontBBoxSize(&few, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  MemoryFontManager empty;
  EXPECT_FALSE(CPdlPcl5C::HasDownloadTables(&empty));
  EXPECT_EQ(CPdlPcl5C::GetGlobalTrueTypeSegmentSize(&empty), 140u);
}

TEST_F(Pcl5TrueTypeHeader, GlobalSegmentDirectoryAndTables) {
  const std::vector<BYTE> gt = Written([&] { pdl.WriteGlobalTrueTypeSegment(&m); });
  ASSERT_EQ(gt.size(), 6u + 140u + 132u);
  EXPECT_EQ(gt[0], 'G');
  EXPECT_EQ(gt[1], 'T');
  EXPECT_EQ(Be32(gt.data() + 2), 272u);
  const BYTE* seg = gt.data() + 6;
  EXPECT_EQ(Be32(seg), 0x00010000u);
  EXPECT_EQ(Be32(seg + 4), (8u << 16) | 64u);
  struct Entry {
    const char* tag;
    DWORD checksum, offset, length;
    BYTE fill;
  } want[] = {{"cvt ", 0xC0DE0001, 140, 5, 0xC1}, {"fpgm", 0xC0DE0002, 148, 8, 0xF1}, {"head", 0xC0DE0004, 156, 54, 0},
              {"hhea", 0xC0DE0005, 212, 36, 0x44}, {"hmtx", 0xC0DE0006, 248, 10, 0x55}, {"maxp", 0xC0DE0007, 260, 6, 0x66},
              {"prep", 0xC0DE0008, 268, 3, 0x77}, {"gdir", 0, 0, 0, 0}};
  for (size_t i = 0; i < 8; ++i) {
    const BYTE* e = seg + 12 + 16 * i;
    SCOPED_TRACE(want[i].tag);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e), 4), want[i].tag);
    EXPECT_EQ(Be32(e + 4), want[i].checksum);
    EXPECT_EQ(Be32(e + 8), want[i].offset);
    EXPECT_EQ(Be32(e + 12), want[i].length);
    if (want[i].length == 0 || want[i].fill == 0) continue;
    // The table's own bytes, then zeros up to the next multiple of four.
    for (DWORD k = 0; k < ((want[i].length + 3) & ~3u); ++k) {
      ASSERT_EQ(seg[want[i].offset + k], k < want[i].length ? want[i].fill : 0) << k;
    }
  }
}

TEST_F(Pcl5TrueTypeHeader, SegmentsAroundTheGlobalData) {
  const std::vector<BYTE> bytes = Written([&] {
    pdl.WriteGalleySegment();
    pdl.WritePanoseSegment(&m);
    pdl.WriteNullSegment();
  });
  ASSERT_EQ(bytes.size(), 18u + 16u + 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "GC");
  EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 20), "PA");
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 24, bytes.begin() + 34), Filled(10, 0x22));
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 34, bytes.end()), (std::vector<BYTE>{0xFF, 0xFF, 0, 0, 0, 0}));
}

// A printer adds the header's bytes from offset 64 on, checksum included, and drops a font
// whose sum is not 0 modulo 256; it reads as many bytes as the download command announced.
TEST_F(Pcl5TrueTypeHeader, WholeHeaderClosedByItsChecksum) {
  const WCHAR face[] = u"DejaVu Sans";
  FONT_RECORD f{};
  f.lWeight = 400;
  f.bCharSet = 0;
  f.pszFaceName = const_cast<WCHAR*>(face);
  const std::vector<BYTE> header = Written([&] { pdl.WriteTrueTypeHeader(f, &m); });
  ASSERT_EQ(header.size(), CPdlPcl5C::GetDownloadHeaderSize(&m));
  unsigned sum = 0;
  for (size_t i = 64; i < header.size(); ++i) sum += header[i];
  EXPECT_EQ(sum % 256, 0u);
  // The null segment, then the reserved byte and the checksum.
  EXPECT_EQ(std::vector<BYTE>(header.end() - 8, header.end() - 2), (std::vector<BYTE>{0xFF, 0xFF, 0, 0, 0, 0}));
  EXPECT_EQ(header[header.size() - 2], 0);
}

// A composite glyph's data with the given component records (flags, glyph id).
std::vector<BYTE> Composite(const std::vector<std::pair<WORD, WORD>>& parts) {
  std::vector<BYTE> g(10, 0);
  g[0] = 0xFF, g[1] = 0xFF;  // numberOfContours -1
  for (size_t i = 0; i < parts.size(); ++i) {
    const WORD flags = static_cast<WORD>(parts[i].first | (i + 1 < parts.size() ? GLYF_MORE_COMPONENTS : 0));
    std::vector<BYTE> r(4, 0);
    PutBe16(r, 0, flags), PutBe16(r, 2, parts[i].second);
    g.insert(g.end(), r.begin(), r.end());
    const size_t args = (flags & GLYF_ARG_1_AND_2_ARE_WORDS) ? 4 : 2;
    const size_t scale = (flags & GLYF_WE_HAVE_A_SCALE) ? 2 : (flags & GLYF_WE_HAVE_AN_X_AND_Y_SCALE) ? 4 : (flags & GLYF_WE_HAVE_A_TWO_BY_TWO) ? 8 : 0;
    g.insert(g.end(), args + scale, 0);
  }
  return g;
}

TEST_F(Pcl5TrueTypeHeader, CompositeGlyphSendsItsComponents) {
  std::vector<BYTE> simple(12, 0);
  simple[1] = 1;  // one contour
  m.glyphs[5] = simple;
  m.glyphs[6] = simple;
  // Glyph 7 nests 6; glyph 9 has no data and is passed over.
  m.glyphs[7] = Composite({{GLYF_WE_HAVE_A_TWO_BY_TWO, 6}});
  const std::vector<BYTE> top =
      Composite({{GLYF_ARG_1_AND_2_ARE_WORDS | GLYF_WE_HAVE_A_SCALE, 5}, {GLYF_WE_HAVE_AN_X_AND_Y_SCALE, 9}, {0, 7}});
  const std::vector<BYTE> out = Written([&] {
    pdl.DownloadCompositeGlyph(&m, top.data(), static_cast<DWORD>(top.size()), 40, true);
    pdl.Printer()->EndEscape();
  });
  std::string error;
  std::vector<WORD> sent;
  for (const auto& t : pcl::ReadAllPcl5(out, &error)) {
    if (t.Is("*c", 'E')) {
      EXPECT_EQ(t.value, "65535");
    }
    if (t.Is("(s", 'W') && t.data.size() >= 8) sent.push_back(static_cast<WORD>((t.data[6] << 8) | t.data[7]));
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(sent, (std::vector<WORD>{5, 7, 6}));

  // A glyph that names itself stops at the depth limit rather than running away.
  m.glyphs[8] = Composite({{0, 8}});
  const std::vector<BYTE> loop = Written([&] {
    pdl.DownloadCompositeGlyph(&m, m.glyphs[8].data(), static_cast<DWORD>(m.glyphs[8].size()), 8, true);
  });
  EXPECT_LT(loop.size(), 20u * 40u);
}

}  // namespace
