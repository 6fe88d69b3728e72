#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ModelDump.h"
#include "ModelFileCheck.h"
#include "ModelFileIo.h"
#include "UdmkConverter.h"
#include "UdmkWriter.h"

namespace {

using udmktest::Bytes;
using udmktest::Put;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::u16string TextOf(const std::string& mds) {
  const Bytes f = ReadAll(mds);
  std::u16string t;
  for (size_t i = 2; i + 1 < f.size(); i += 2) t.push_back(static_cast<char16_t>(f[i] | (f[i + 1] << 8)));
  return t;
}

// The dump without the lines only converted files carry (PDL_MEDIA_SIZE) and without the seal,
// whose checksum covers the header times (zero in a converted file) and whose count includes them.
std::string DumpWithout(const Bytes& image) {
  std::string out;
  std::string error;
  EXPECT_TRUE(DumpModelImage(image, out, error)) << error;
  std::istringstream lines(out);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("PDL_MEDIA_SIZE", 0) == 0 || line.rfind("FILE_CHECK", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

Bytes CompiledImage(const std::u16string& text) {
  CModelData md;
  md.SetText(text);
  EXPECT_TRUE(md.CompileSections()) << md.LastErrorText();
  return md.BuildImage(FILETIME{1, 2}, FILETIME{3, 4});
}

struct DemoModel {
  const char* entry;
  const char* text;
};
constexpr DemoModel kDemo[] = {{"QW7655C", "qw7655c.mds"}, {"RX2065", "rx2065.mds"}};

udmktest::Writer DemoWriter() {
  udmktest::Writer w;
  for (const DemoModel& m : kDemo) {
    std::string error;
    EXPECT_TRUE(w.AddCompiledModel(m.entry, TextOf(std::string(QV_MODELS_DIR) + "/" + m.text), error)) << error;
  }
  return w;
}

// The demo family's containers are what the writer makes of the demo model texts; set
// QV_UPDATE_DEMO_CONTAINERS=1 to write them again after a model text changed.
TEST(UdmkConverter, DemoContainersAreMadeFromTheDemoModels) {
  const udmktest::Writer w = DemoWriter();
  const std::string dir = QV_MODELS_DIR;
  if (std::getenv("QV_UPDATE_DEMO_CONTAINERS")) {
    std::ofstream(dir + "/VUZAD31UD.MDU", std::ios::binary).write(reinterpret_cast<const char*>(w.DataFile().data()),
                                                                   static_cast<std::streamsize>(w.DataFile().size()));
    std::ofstream(dir + "/VUZAD31UD.BIN", std::ios::binary).write(reinterpret_cast<const char*>(w.ModelFile().data()),
                                                                   static_cast<std::streamsize>(w.ModelFile().size()));
  }
  EXPECT_EQ(ReadAll(dir + "/VUZAD31UD.MDU"), w.DataFile()) << "data/models/VUZAD31UD.MDU is out of date";
  EXPECT_EQ(ReadAll(dir + "/VUZAD31UD.BIN"), w.ModelFile()) << "data/models/VUZAD31UD.BIN is out of date";
}

// Converting a demo model gives the records the compiler makes of its text.
TEST(UdmkConverter, DemoModelsConvertToTheirCompiledRecords) {
  const udmktest::Writer w = DemoWriter();
  for (const DemoModel& m : kDemo) {
    SCOPED_TRACE(m.entry);
    CUdmkConverter c("", "");
    Bytes mdx;
    ASSERT_EQ(c.ConvertImages(w.DataFile(), w.ModelFile(), m.entry, mdx), UDMK_OK) << c.LastErrorText();
    EXPECT_TRUE(CheckModelImage(mdx).errors.empty());
    EXPECT_EQ(CheckModelFileSeal(mdx), "");
    const Bytes compiled = CompiledImage(TextOf(std::string(QV_MODELS_DIR) + "/" + m.text));
    EXPECT_EQ(DumpWithout(mdx), DumpWithout(compiled));
  }
}

}  // namespace

namespace {

// A small model assembled section by section, changed per case before it is written.
struct Pair {
  Bytes base = Bytes(432 + 2 * 2, 0);
  std::vector<Bytes> setups;            // section 2
  std::vector<Bytes> media;             // section 3 records, each naming geometry 0..n-1
  WORD geometries = 2;
  std::vector<std::pair<DWORD, Bytes>> extra;  // more records: section, record (referenced in order)
  std::vector<DWORD> drop;                      // sections left out of the entry
  std::string entry = "ZQ100";

  Pair() {
    Put<WORD>(base, 8, 1000);  // ModelVersion
    Put<WORD>(base, 46, 2);
    Put<WORD>(base, 432, 0);
    Put<WORD>(base, 434, 2);
    media.push_back(MediaRecord());
  }
  static Bytes MediaRecord() {
    Bytes m(20 + 4 * 2, 0);
    Put<WORD>(m, 0, 1200);
    Put<WORD>(m, 10, 2100);
    Put<WORD>(m, 12, 2970);
    Put<WORD>(m, 14, 3);  // duplex and staple
    Put<WORD>(m, 18, 2);
    Put<DWORD>(m, 20, 0);
    Put<DWORD>(m, 24, 1);
    return m;
  }
  void Flag(int word, DWORD bits) { Put<DWORD>(base, 184 + 4 * word, udmktest::Get<DWORD>(base.data() + 184 + 4 * word) | bits); }

  udmktest::Writer Write() const {
    udmktest::Writer w;
    std::map<DWORD, std::vector<DWORD>> refs;
    std::vector<DWORD> order;
    auto add = [&](DWORD section, const Bytes& rec) {
      if (!refs.count(section)) order.push_back(section);
      refs[section].push_back(w.Add(section, rec));
    };
    add(1, base);
    for (const Bytes& s : setups) add(2, s);
    if (setups.empty()) order.push_back(2), refs[2];
    for (WORD g = 0; g < geometries; ++g) {
      Bytes geo(20, 0);
      Put<WORD>(geo, 0, g);
      Put<WORD>(geo, 2, static_cast<WORD>(9 + g));
      Put<WORD>(geo, 4, static_cast<WORD>(40 + g));
      w.AddGeometry(geo);
    }
    for (const Bytes& m : media) add(3, m);
    add(4, Bytes(8, 0));
    Bytes source(32, 0);
    Put<WORD>(source, 0, 1400);
    add(5, source);
    for (const auto& [section, rec] : extra) add(section, rec);
    udmktest::Entry e{entry, {}};
    for (DWORD s : order) {
      if (std::find(drop.begin(), drop.end(), s) == drop.end()) e.items.push_back({s, refs[s]});
    }
    w.AddEntry(e);
    return w;
  }
};

Bytes SetupRecord(BYTE attr) {
  Bytes s(16, 0);
  s[6] = attr;
  return s;
}

Bytes Word32(DWORD v) {
  Bytes b(4, 0);
  Put<DWORD>(b, 0, v);
  return b;
}

// The records of a converted image as (type, index, bytes).
struct Record {
  SHORT type;
  SHORT index;
  Bytes bytes;
};
std::vector<Record> Records(const Bytes& mdx) {
  std::vector<Record> out;
  for (size_t at = ModelRecordStart(mdx); at + 12 <= mdx.size();) {
    const DWORD size = udmktest::Get<DWORD>(mdx.data() + at + 4);
    out.push_back({udmktest::Get<SHORT>(mdx.data() + at), udmktest::Get<SHORT>(mdx.data() + at + 2),
                   Bytes(mdx.begin() + static_cast<std::ptrdiff_t>(at), mdx.begin() + static_cast<std::ptrdiff_t>(at + size))});
    at += size;
  }
  return out;
}
std::vector<Record> OfType(const Bytes& mdx, SHORT type) {
  std::vector<Record> out;
  for (Record& r : Records(mdx)) {
    if (r.type == type) out.push_back(std::move(r));
  }
  return out;
}
template <typename T>
T F(const Record& r, size_t off) {
  return udmktest::Get<T>(r.bytes.data() + off);
}

struct Case {
  const char* why;
  std::function<void(Pair&)> change;
  std::function<void(Bytes& data, Bytes& model)> damage;  // after writing
  const char* name;
  int code;
  std::function<void(const Bytes& mdx)> check;
};

TEST(UdmkConverter, Cases) {
  const Case cases[] = {
      {"a data file without the UDMK magic", nullptr, [](Bytes& d, Bytes&) { d[0] = 'X'; }, "ZQ100", UDMK_BAD_DATA_FILE, nullptr},
      {"a model file without the UDMK magic", nullptr, [](Bytes&, Bytes& m) { m[3] = 'X'; }, "ZQ100", UDMK_BAD_MODEL_FILE, nullptr},
      {"a model file without entries", nullptr, [](Bytes&, Bytes& m) { Put<DWORD>(m, 4, 0); }, "ZQ100", UDMK_BAD_MODEL_FILE, nullptr},
      {"a data file cut inside its header", nullptr, [](Bytes& d, Bytes&) { d.resize(10); }, "ZQ100", UDMK_BAD_DATA_FILE, nullptr},
      {"a directory entry whose section runs past the file", nullptr,
       [](Bytes& d, Bytes&) { Put<DWORD>(d, 12 + 16, static_cast<DWORD>(d.size())); }, "ZQ100", UDMK_BAD_DATA_FILE, nullptr},
      {"a section counting more fixed records than its area holds", nullptr,
       [](Bytes& d, Bytes&) { Put<DWORD>(d, 12 + 20 + 4, 1000); }, "ZQ100", UDMK_BAD_DATA_FILE, nullptr},
      {"a base record whose size runs past its area", nullptr,
       [](Bytes& d, Bytes&) { Put<WORD>(d, udmktest::Get<DWORD>(d.data() + 12 + 12) + 46, 0xFFFF); }, "ZQ100",
       UDMK_BAD_DATA_FILE, nullptr},
      {"a model entry whose size runs past the file", nullptr, [](Bytes&, Bytes& m) { Put<DWORD>(m, 8 + 12, 100000); },
       "ZQ100", UDMK_BAD_MODEL_FILE, nullptr},
      {"an item whose references run past its entry", nullptr, [](Bytes&, Bytes& m) { Put<WORD>(m, 8 + 16 + 4, 500); },
       "ZQ100", UDMK_BAD_MODEL_FILE, nullptr},
      {"a name of 12 characters is never an entry", [](Pair& p) { p.entry = "ABCDEFGHIJKL"; }, nullptr, "ABCDEFGHIJKL",
       UDMK_NO_SUCH_MODEL, nullptr},
      {"an entry name matches on its first 11 characters", [](Pair& p) { p.entry = "ABCDEFGHIJKL"; }, nullptr,
       "ABCDEFGHIJK", UDMK_OK, nullptr},
      {"a name the model file does not hold", nullptr, nullptr, "ZQ200", UDMK_NO_SUCH_MODEL, nullptr},
      {"no name", nullptr, nullptr, "", UDMK_NO_NAME, nullptr},
      {"an entry without printer set-up records", [](Pair& p) { p.drop = {2}; }, nullptr, "ZQ100", UDMK_CONVERTER_FAILED,
       nullptr},
      {"an entry without media sizes", [](Pair& p) { p.drop = {3}; }, nullptr, "ZQ100", UDMK_CONVERTER_FAILED, nullptr},
      {"an entry without default resolutions converts without them", nullptr, nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) { EXPECT_TRUE(OfType(mdx, MDT_DEFAULT_RESOLUTION).empty()); }},
      {"two output languages 1 and 3 follow the 438 fixed bytes",
       [](Pair& p) { Put<WORD>(p.base, 432, 1); Put<WORD>(p.base, 434, 3); }, nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) {
         const Record base = OfType(mdx, MDT_BASE_FEATURES).at(0);
         EXPECT_EQ(base.bytes.size(), 442u);
         EXPECT_EQ(F<WORD>(base, 174), 2);
         EXPECT_EQ(F<WORD>(base, 438), 1);
         EXPECT_EQ(F<WORD>(base, 440), 3);
       }},
      {"ExtGroupIDFlag clear: ExtGroupIDValue takes GroupID",
       [](Pair& p) { p.Flag(1, 5u << 9); Put<WORD>(p.base, 244, 77); }, nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) { EXPECT_EQ(F<WORD>(OfType(mdx, MDT_BASE_FEATURES).at(0), 250), 5); }},
      {"ExtGroupIDFlag set: ExtGroupIDValue as stored",
       [](Pair& p) { p.Flag(1, 5u << 9); p.Flag(2, 1u << 30); Put<WORD>(p.base, 244, 77); }, nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) { EXPECT_EQ(F<WORD>(OfType(mdx, MDT_BASE_FEATURES).at(0), 250), 77); }},
      {"placeholder switch bits are not taken over", [](Pair& p) { p.Flag(7, 0xFFFFFFFFu); p.Flag(6, 0xFFFFFFFFu); },
       nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) {
         EXPECT_EQ(F<DWORD>(OfType(mdx, MDT_BASE_FEATURES).at(0), 190 + 4 * 7), 0u);
         EXPECT_EQ(F<DWORD>(OfType(mdx, MDT_BASE_FEATURES).at(0), 190 + 4 * 6), 0xFFFFu);
       }},
      {"version 1000, options of attributes 1 and 2: four entry codes",
       [](Pair& p) {
         p.setups = {SetupRecord(1), SetupRecord(2)};
         p.extra = {{254, Word32(10)}, {254, Word32(11)}, {255, Word32(20)}, {255, Word32(21)}};
       },
       nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) {
         const auto codes = OfType(mdx, MDT_ENTRY_CODE);
         ASSERT_EQ(codes.size(), 4u);
         EXPECT_EQ(codes[3].index, 3);
         EXPECT_EQ(F<DWORD>(codes[3], 12), 3u);
         EXPECT_EQ(F<DWORD>(codes[3], 16), 11u);
         EXPECT_EQ(F<DWORD>(codes[3], 20), 21u);
         EXPECT_EQ(F<DWORD>(codes[1], 16), 11u);
         EXPECT_EQ(F<DWORD>(codes[1], 20), 20u);
       }},
      {"version 1000 without options: one entry code of the first entries",
       [](Pair& p) { p.extra = {{254, Word32(10)}, {255, Word32(20)}}; }, nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) {
         const auto codes = OfType(mdx, MDT_ENTRY_CODE);
         ASSERT_EQ(codes.size(), 1u);
         EXPECT_EQ(codes[0].index, 0);
         EXPECT_EQ(F<DWORD>(codes[0], 16), 10u);
         EXPECT_EQ(F<DWORD>(codes[0], 20), 20u);
       }},
      {"more than 16 options are refused", [](Pair& p) { p.setups.assign(17, SetupRecord(1)); }, nullptr, "ZQ100",
       UDMK_CONVERTER_FAILED, nullptr},
      {"NewPDLPrintArea with 3 media and 2 languages: 6 PDL_MEDIA_SIZE records",
       [](Pair& p) { p.Flag(2, 1u << 20); p.media.assign(3, Pair::MediaRecord()); }, nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) {
         const auto all = Records(mdx);
         std::vector<std::pair<SHORT, SHORT>> kinds;
         for (const Record& r : all) {
           if (r.type == MDT_MEDIA_SIZE || r.type == MDT_PDL_MEDIA_SIZE) kinds.emplace_back(r.type, r.index);
         }
         const std::vector<std::pair<SHORT, SHORT>> expected = {
             {3, 0}, {3, 1}, {3, 2}, {21, 0}, {21, 1}, {21, 2}, {21, 3}, {21, 4}, {21, 5}};
         EXPECT_EQ(kinds, expected);
         const auto pdl = OfType(mdx, MDT_PDL_MEDIA_SIZE);
         EXPECT_EQ(F<WORD>(pdl[5], 12), 1);   // the second language's geometry
         EXPECT_EQ(F<WORD>(pdl[5], 14), 10);
         const Record size = OfType(mdx, MDT_MEDIA_SIZE).at(0);
         EXPECT_EQ(F<WORD>(size, 16), 9);  // ValueID from the first geometry
         EXPECT_EQ(F<WORD>(size, 28), 40);
         EXPECT_EQ(size.bytes[44], 1);
         EXPECT_EQ(size.bytes[45], 1);
       }},
      {"NumRes 3 copies three RangeRes values",
       [](Pair& p) {
         Bytes r(34, 0);
         Put<WORD>(r, 2, 3);
         for (WORD k = 0; k < 8; ++k) Put<WORD>(r, 4 + 2 * k, static_cast<WORD>(k + 1));
         p.extra = {{19, r}};
       },
       nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) {
         const Record r = OfType(mdx, MDT_DEFAULT_RESOLUTION).at(0);
         for (int k = 0; k < 8; ++k) EXPECT_EQ(F<WORD>(r, 16 + 2 * k), k < 3 ? k + 1 : 0) << k;
       }},
      {"a command text at offset 20 moves to 26 and keeps bit 31",
       [](Pair& p) {
         Bytes c(32, 0);
         Put<DWORD>(c, 0, 32);
         Put<WORD>(c, 8, 1);
         Put<DWORD>(c, 12, 7);
         Put<DWORD>(c, 16, 0x80000000u | 20);
         std::memcpy(c.data() + 20, "@PJL X", 7);
         p.extra = {{13, c}};
       },
       nullptr, "ZQ100", UDMK_OK,
       [](const Bytes& mdx) {
         const Record r = OfType(mdx, MDT_PDL_COMMAND).at(0);
         EXPECT_EQ(r.bytes.size(), 40u);
         EXPECT_EQ(F<DWORD>(r, 18), 7u);
         EXPECT_EQ(F<DWORD>(r, 22), 0x80000000u | 26);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes.data()) + 26), "@PJL X");
       }},
      {"a command text without terminator", 
       [](Pair& p) {
         Bytes c(24, 'A');
         Put<DWORD>(c, 0, 24);
         Put<WORD>(c, 8, 1);
         Put<DWORD>(c, 16, 0x80000000u | 20);
         p.extra = {{13, c}};
       },
       nullptr, "ZQ100", UDMK_BAD_DATA_FILE, nullptr},
      {"a binary table whose data size disagrees with its dimensions: never written",
       [](Pair& p) {
         Bytes t(24, 0);
         Put<DWORD>(t, 0, 2);
         Put<DWORD>(t, 4, 2);
         Put<WORD>(t, 8, 1);
         Put<DWORD>(t, 16, 4 - 1);
         p.extra = {{12, t}};
       },
       nullptr, "ZQ100", UDMK_BAD_DATA_FILE, nullptr},
      {"a string table whose text lies outside its record",
       [](Pair& p) {
         Bytes t(20, 0);
         Put<DWORD>(t, 0, 20);
         Put<WORD>(t, 6, 1);
         Put<DWORD>(t, 10, 400);
         p.extra = {{10, t}};
       },
       nullptr, "ZQ100", UDMK_BAD_DATA_FILE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Pair p;
    if (c.change) c.change(p);
    const udmktest::Writer w = p.Write();
    Bytes data = w.DataFile();
    Bytes model = w.ModelFile();
    if (c.damage) c.damage(data, model);
    CUdmkConverter conv("", "");
    Bytes mdx;
    ASSERT_EQ(conv.ConvertImages(data, model, c.name, mdx), c.code) << conv.LastErrorText();
    if (c.code != UDMK_OK) {
      EXPECT_TRUE(mdx.empty());
      EXPECT_FALSE(conv.LastErrorText().empty());
      continue;
    }
    EXPECT_TRUE(CheckModelImage(mdx).errors.empty()) << CheckModelImage(mdx).errors.front();
    if (c.check) c.check(mdx);
  }
}

TEST(UdmkConverter, TheMaskCountsDirectoryEntries) {
  Pair p;
  p.setups = {SetupRecord(0)};  // five sections: 1 to 5, in that order
  const Bytes model = p.Write().ModelFile();
  for (DWORD mask : {0x1Fu, 0xF0000000u | 0x1u}) {
    Bytes data = p.Write().DataFile();
    Put<DWORD>(data, 4, mask);
    CUdmkConverter conv("", "");
    Bytes mdx;
    EXPECT_EQ(conv.ConvertImages(data, model, "ZQ100", mdx), UDMK_OK) << mask;
    EXPECT_EQ(conv.SectionCount(), 5u);
    EXPECT_EQ(F<WORD>(OfType(mdx, MDT_MEDIA_SOURCE).at(0), 12), 1400);
  }
  // Four set bits: the fifth entry (section 5, media sources) is not seen, whatever the bits;
  // the model's media source then refers to no record and is converted as zeros.
  for (DWORD mask : {0xFu, 0xF0u, 0x80000007u}) {
    Bytes data = p.Write().DataFile();
    Put<DWORD>(data, 4, mask);
    CUdmkConverter conv("", "");
    Bytes mdx;
    EXPECT_EQ(conv.ConvertImages(data, model, "ZQ100", mdx), UDMK_OK) << mask;
    EXPECT_EQ(conv.SectionCount(), 4u);
    EXPECT_EQ(F<WORD>(OfType(mdx, MDT_MEDIA_SOURCE).at(0), 12), 0);
  }
}

class UdmkConvertFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("udmk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const udmktest::Writer w = Pair().Write();
    Write("F.MDU", w.DataFile());
    Write("F.BIN", w.ModelFile());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const Bytes& b) {
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(UdmkConvertFiles, WritesTheMdxAndLeavesAGoodOneOnFailure) {
  CUdmkConverter conv(P("F.MDU").c_str(), P("F.BIN").c_str());
  ASSERT_EQ(conv.Convert("ZQ100", P("ZQ100.MDX").c_str()), UDMK_OK) << conv.LastErrorText();
  const Bytes good = ReadAll(P("ZQ100.MDX"));
  EXPECT_TRUE(CheckModelImage(good).errors.empty());
  EXPECT_EQ(conv.SectionCount(), 4u);  // no set-up records: section 2 is absent

  EXPECT_EQ(conv.Convert("ZQ200", P("ZQ100.MDX").c_str()), UDMK_NO_SUCH_MODEL);
  EXPECT_EQ(conv.Convert("ZQ100", nullptr), UDMK_NO_MDX_PATH);
  EXPECT_EQ(conv.Convert(nullptr, P("ZQ100.MDX").c_str()), UDMK_NO_NAME);
  EXPECT_EQ(conv.Convert("ZQ100", P("missing/ZQ100.MDX").c_str()), UDMK_CANNOT_CREATE);
  Write("F.MDU", Bytes{'U', 'D', 'M', 'K', 1});
  EXPECT_EQ(conv.Convert("ZQ100", P("ZQ100.MDX").c_str()), UDMK_BAD_DATA_FILE);
  CUdmkConverter absent(P("none.MDU").c_str(), P("F.BIN").c_str());
  EXPECT_EQ(absent.Convert("ZQ100", P("ZQ100.MDX").c_str()), UDMK_BAD_DATA_FILE);
  EXPECT_EQ(ReadAll(P("ZQ100.MDX")), good);
  // Only the MDX is left in the folder: no temporary file survives a failure.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 3u);
}

}  // namespace
