/*
 * Runs CUniversalModelFiles against a scratch driver directory that the fixture fills with two
 * real containers and, per test, a text list of models. A lookup goes from the model name to its
 * line in the list, from there to a container entry and a model file name, and the file is
 * converted into the directory when it is missing or older than its container. What cannot be
 * resolved ends at a default file chosen by the family and the colour flag. The later tests cover
 * the rules of the list file, the family tables and the client's own folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "ModelFileCheck.h"
#include "UdmkWriter.h"
#include "UniversalModels.h"

namespace {

using qv::umcore::CUniversalModelFiles;
using qv::umcore::UniversalFamily;

// Every test starts with both containers and no list, so a test that needs one calls List before
// its first lookup.
class UniversalModels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Tests inside one process
    // share the path, which is why it is emptied before and after each of them.
    dir_ = std::filesystem::temp_directory_path() / ("universal-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The demo family's containers: entries QW7655C and RX2065.
    for (const char* f : {"VUZAD31UD.MDU", "VUZAD31UD.BIN"}) {
      std::filesystem::copy_file(std::string(QV_MODELS_DIR) + "/" + f, dir_ / f);
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Replaces the whole list file. Binary mode keeps the line ends exactly as given, which matters
  // because the reader accepts CR LF alone.
  void List(const std::string& text, const char* name = "VUZAD31UD.DAT") {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // The slash at the end is needed: the expected full paths are built as Dir() plus the bare file
  // name.
  std::string Dir() const { return dir_.string() + "/"; }
  std::filesystem::path dir_;
};

// Fields count from 1: line type, model, colour, brand, container entry, model file, then an
// optional entry and file for Japanese. For ZQ-200, field 5 is RX2065.X and field 8 is ZQ200J.MDX.
constexpr const char* kZq =
    "S,ZQ-100,Color,QW,QW7655C.X,ZQ100.MDX\r\n"
    "S,ZQ-200,Mono,V,RX2065.X,ZQ200.MDX,RX2065.J,ZQ200J.MDX\r\n"
    "S,ZQ-300,Mono,OEM,RX2065.X,ZQ300.MDX,RX2065.J\r\n"
    "X,ZQ-400,Color,QW,QW7655C.X,ZQ400.MDX\r\n"
    "S,Model A,Color,QW,Model A,MODELA.MDX\r\n"
    "S,Model B,Vivid,XX,Model B,MODELB.MDX\r\n"
    "S,ZQ-bare\r\n"
    "S,ZQ-evil,Color,QW,QW7655C.X,..\\ZQ.MDX\r\n";

constexpr WORD kEnglish = 0x0409;
constexpr WORD kJapanese = 0x0411;

TEST_F(UniversalModels, LookupsInTheList) {
  List(kZq);
  CUniversalModelFiles u(Dir(), UniversalFamily::Standard);
  struct Row {
    const char* model;
    bool listed;
    DWORD colour;
    const char* prefix;
    const char* why;
  };
  // Called here to check its result. ListFileRules asks IsListedModel without this call, so the
  // lookups do not depend on it.
  ASSERT_TRUE(u.LoadModelList());
  const Row rows[] = {
      {"ZQ-100", true, qv::umcore::MODEL_COLOUR_COLOR, "Zezuzir Adur ", "a QW colour line"},
      {"ZQ-200", true, qv::umcore::MODEL_COLOUR_MONO, "Vovariz ", "a V mono line"},
      {"ZQ-300", true, qv::umcore::MODEL_COLOUR_MONO, "OEM ", "an OEM line"},
      {"ZQ-400", false, qv::umcore::MODEL_COLOUR_UNLISTED, "Zezuzir Adur ", "not an S line: only the prefix sees it"},
      {"Model A", true, qv::umcore::MODEL_COLOUR_COLOR, "Zezuzir Adur ", "a name with a blank"},
      {"model a", false, qv::umcore::MODEL_COLOUR_UNLISTED, "", "names match case-sensitively"},
      {"Model B", true, qv::umcore::MODEL_COLOUR_OTHER, "", "another colour text, another brand"},
      {"ZQ-bare", true, qv::umcore::MODEL_COLOUR_UNLISTED, "", "listed, but nothing to load after the name"},
      {"ZQ-1", false, qv::umcore::MODEL_COLOUR_UNLISTED, "", "a prefix of a name is no match"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(u.IsListedModel(r.model), r.listed) << r.model;
    EXPECT_EQ(u.FindSupportedUniversalModel(r.model), r.listed) << r.model;
    EXPECT_EQ(u.ModelColourKind(r.model), r.colour) << r.model;
    // This lookup does not look at the line type. ZQ-400 therefore gets its brand prefix although
    // the three checks above treat it as unlisted.
    EXPECT_EQ(u.FindUniversalModel(r.model), r.prefix) << r.model;
  }
  // The brand prefix is taken off and the rest is kept as it is, with its "(Office)". A name that
  // matches no listed model gives the second argument back.
  EXPECT_EQ(u.FindUniversalModelFile("Zezuzir Adur ZQ-100 (Office)", "QW Universal"), "ZQ-100 (Office)");
  EXPECT_EQ(u.FindUniversalModelFile("Vovariz ZQ-200", "QW Universal"), "ZQ-200");
  EXPECT_EQ(u.FindUniversalModelFile("Printer 7", "QW Universal"), "QW Universal");
}

TEST_F(UniversalModels, ModelFileChoice) {
  List(kZq);
  struct Row {
    const char* model;
    WORD language;
    bool colour;
    const char* file;  // the bare name answered on the first lookup
    const char* why;
  };
  // The directory is shared by all rows, so a converted file stays for the next ones. No converted
  // file appears in two rows, because a second lookup would answer with the full path instead of
  // the bare name.
  const Row rows[] = {
      {"ZQ-100", kEnglish, false, "ZQ100.MDX", "converted from entry QW7655C"},
      {"ZQ-200", kJapanese, false, "ZQ200J.MDX", "Japanese: fields 7 and 8"},
      {"ZQ-200", kEnglish, false, "ZQ200.MDX", "other languages: fields 5 and 6"},
      {"ZQ-300", kJapanese, false, "ZQ300.MDX", "field 7 without 8: fields 5 and 6"},
      {"Nowhere", kEnglish, true, "ZUVOR20.MDX", "unlisted colour device"},
      {"Nowhere", kEnglish, false, "ZUVOR10.MDX", "unlisted mono device"},
      {"", kEnglish, true, "ZUVOR20.MDX", "no model"},
      {"ZQ-400", kEnglish, false, "ZUVOR10.MDX", "not an S line"},
      {"Model A", kEnglish, false, "ZUVOR10.MDX", "an entry without extension is not converted"},
      {"ZQ-evil", kEnglish, false, "ZUVOR10.MDX", "a model file outside the driver directory is refused"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    CUniversalModelFiles u(Dir(), UniversalFamily::Standard);
    EXPECT_EQ(u.GetMDXNameFromData(r.model, r.language, r.colour), r.file);
  }
  // The parent directory is checked because "..\" in the list line means one level up; the refusal
  // must also leave no file there.
  EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "ZQ.MDX"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "MODELA.MDX"));
}

// Follows one model file through its states with a single object: missing, current, outdated, and
// outdated with an unreadable container.
TEST_F(UniversalModels, ConvertsOnlyWhenMissingOrOlder) {
  List(kZq);
  CUniversalModelFiles u(Dir(), UniversalFamily::Standard);
  EXPECT_EQ(u.GetMDXNameFromData("ZQ-100", kEnglish, true), "ZQ100.MDX");
  const std::filesystem::path mdx = dir_ / "ZQ100.MDX";
  auto bytes = [&mdx] {
    std::vector<BYTE> out(std::filesystem::file_size(mdx));
    std::ifstream(mdx, std::ios::binary).read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return out;
  };
  const std::vector<BYTE> image = bytes();
  EXPECT_EQ(CheckModelFileSeal(image), "");
  // Present and current: the full path, the file untouched.
  const auto written = std::filesystem::last_write_time(mdx);
  EXPECT_EQ(u.GetMDXNameFromData("ZQ-100", kEnglish, true), Dir() + "ZQ100.MDX");
  EXPECT_EQ(std::filesystem::last_write_time(mdx), written);
  // A newer container: converted again. The file's bytes show it: two writes a few
  // milliseconds apart can carry the same time stamp.
  std::ofstream(mdx, std::ios::binary | std::ios::app) << "stale";
  // Appending moved the file's time forward. It is set back so that the container, dated five
  // seconds later, is clearly the newer of the two.
  std::filesystem::last_write_time(mdx, written);
  std::filesystem::last_write_time(dir_ / "VUZAD31UD.MDU", written + std::chrono::seconds(5));
  EXPECT_EQ(u.GetMDXNameFromData("ZQ-100", kEnglish, true), Dir() + "ZQ100.MDX");
  EXPECT_EQ(bytes(), image);
  // A newer but damaged container: the older file is kept and answered by its bare name.
  std::ofstream(dir_ / "VUZAD31UD.MDU", std::ios::binary) << "UDMK";
  // The conversion above gave the model file a new time, so the container needs a larger step, 50
  // seconds, to be newer again.
  std::filesystem::last_write_time(dir_ / "VUZAD31UD.MDU", written + std::chrono::seconds(50));
  EXPECT_EQ(u.GetMDXNameFromData("ZQ-100", kEnglish, true), "ZQ100.MDX");
  EXPECT_NE(u.LastErrorText(), "");
  EXPECT_EQ(std::filesystem::file_size(mdx), image.size());
  // A missing one that cannot be converted: the family default.
  EXPECT_EQ(u.GetMDXNameFromData("ZQ-200", kEnglish, true), "ZUVOR20.MDX");
}

TEST_F(UniversalModels, ListFileRules) {
  struct Row {
    std::string text;
    bool listed;
    const char* why;
  };
  const std::string longName(300, 'x');
  const Row rows[] = {
      {"S,ZQ-100,Color,QW,QW7655C.X,ZQ100.MDX\r\n", true, "CR LF lines"},
      {"S,ZQ-100,Color,QW,QW7655C.X,ZQ100.MDX\n", false, "LF-only lines are no lines"},
      {"S,ZQ-100,Color,QW,QW7655C.X,ZQ100.MDX", false, "a last line without CR LF is not read"},
      {"S,,ZQ-100,,Color\r\n", true, "empty fields collapse"},
      {"S," + longName + "\r\nS,ZQ-100,Color\r\n", false, "a line of 256 bytes or more ends the list"},
      {"S," + std::string(250, 'y') + "\r\nS,ZQ-100,Color\r\n", true, "a line of 255 bytes is read"},
      {"S,ZQ-100\r\n", true, "a bare name is listed"},
  };
  // Each row writes a new list and uses a new object, so no row can see what an earlier one
  // loaded.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    List(r.text);
    CUniversalModelFiles u(Dir(), UniversalFamily::Standard);
    EXPECT_EQ(u.IsListedModel("ZQ-100"), r.listed);
  }
  // Without a list file each lookup still answers, with its "not found" value or the family
  // default.
  std::filesystem::remove(dir_ / "VUZAD31UD.DAT");
  CUniversalModelFiles u(Dir(), UniversalFamily::Standard);
  EXPECT_FALSE(u.IsListedModel("ZQ-100"));
  EXPECT_FALSE(u.LoadModelList());
  EXPECT_EQ(u.FindUniversalModel("ZQ-100"), "");
  EXPECT_EQ(u.FindUniversalModelFile("Zezuzir Adur ZQ-100", "Driver"), "Driver");
  EXPECT_EQ(u.GetMDXNameFromData("ZQ-100", kEnglish, false), "ZUVOR10.MDX");
  // The default's bare name comes back here. With a list present and a separate folder, an
  // unlisted model gives an empty string, as the client test below shows.
  EXPECT_EQ(u.GetClientModelFile("ZQ-100", kEnglish, true, Dir()), "ZUVOR20.MDX");
}

// Overlong fields shorten the entry but do not drop the line: 40 characters become 29 for model
// and brand and 31 for colour.
TEST_F(UniversalModels, LongFieldsAreCutInTheModelList) {
  List("S," + std::string(40, 'm') + "," + std::string(40, 'c') + "," + std::string(40, 'b') + "\r\n");
  CUniversalModelFiles u(Dir(), UniversalFamily::Standard);
  ASSERT_TRUE(u.LoadModelList());
  ASSERT_EQ(u.ModelList().size(), 1u);
  EXPECT_EQ(std::string(u.ModelList()[0].szModel), std::string(29, 'm'));
  EXPECT_EQ(std::string(u.ModelList()[0].szColour), std::string(31, 'c'));
  EXPECT_EQ(std::string(u.ModelList()[0].szBrand), std::string(29, 'b'));
}

TEST_F(UniversalModels, FamiliesAndDefaults) {
  // A zeroed record has no OEM bit, which selects the standard family.
  MD_BASE base{};
  EXPECT_EQ(qv::umcore::UniversalFamilyOf(&base), UniversalFamily::Standard);
  struct Row {
    DWORD resId;
    const char* list;
  };
  const Row rows[] = {{1, "VORAV5031AV.DAT"}, {2, "DOVUR3031AV.DAT"}, {3, "VUZAD31UD.DAT"}, {5, "VUZAD31UD.DAT"}};
  // With this bit set, dwFlags[1] carries the id that selects the family. Ids 1 and 2 have lists
  // of their own, while 3 and 5 share the standard one.
  base.dwFlags[0] = 1u << 27;  // OEMID
  for (const Row& r : rows) {
    base.dwFlags[1] = r.resId;
    EXPECT_STREQ(qv::umcore::UniversalFiles(qv::umcore::UniversalFamilyOf(&base)).list, r.list) << r.resId;
  }
  base.dwFlags[1] = 5;
  EXPECT_STREQ(qv::umcore::UniversalFiles(qv::umcore::UniversalFamilyOf(&base)).mono, "ZUVOR10.MDX");
  EXPECT_STREQ(qv::umcore::UniversalFiles(qv::umcore::UniversalFamilyOf(&base)).colour, "ZUVOR20.MDX");
  EXPECT_EQ(qv::umcore::UniversalFamilyOfOemId(2), UniversalFamily::Oem2);

  using qv::umcore::DefaultUniversalMDXFile;
  // For this name the case of the letters does not matter and the colour flag alone decides
  // between the two files.
  EXPECT_EQ(DefaultUniversalMDXFile(u"re duruda rud odozezera vizudozu", 0, false), "ZUVOR10.MDX");
  EXPECT_EQ(DefaultUniversalMDXFile(u"RE DURUDA rud Odozezera Vizudozu", 0, true), "ZUVOR20.MDX");
  EXPECT_EQ(DefaultUniversalMDXFile(u"X Zuzorozuv Aderuzoz Uridod", 1, false), "ZUVOR50.MDX");
  EXPECT_EQ(DefaultUniversalMDXFile(u"X Zuzorozuv Aderuzoz Uridod", 7, true), "ZUVOR40.MDX");
  EXPECT_EQ(DefaultUniversalMDXFile(u"x zuzorozuv aderuzoz uridod", 1, true), "");
}

TEST_F(UniversalModels, ClientCopiesGoIntoTheUsersOwnFolder) {
  List(kZq);
  std::string folder;
  ASSERT_TRUE(qv::umcore::MakeClientModelFolder(Dir(), folder));
  CUniversalModelFiles u(Dir(), UniversalFamily::Standard);
  // Unlike the first lookup in the driver directory, the client gets the full path inside its own
  // folder.
  EXPECT_EQ(u.GetClientModelFile("ZQ-100", kEnglish, true, folder), folder + "ZQ100.MDX");
  EXPECT_EQ(u.GetClientModelFile("Nowhere", kEnglish, true, folder), "");
  // A link planted where the folder belongs is refused.
  const std::filesystem::path other = dir_ / "other";
  std::filesystem::create_directories(other / "target");
  // The link has the name of the user's folder and leads to an existing directory, so a test that
  // follows links would take it for the folder.
  std::filesystem::create_directory_symlink(other / "target", other / ("qvuniversal-" + std::to_string(::getuid())));
  EXPECT_FALSE(qv::umcore::MakeClientModelFolder(other.string(), folder));
  // The variable still held the path from the first call, so this also proves that a failure
  // clears it.
  EXPECT_EQ(folder, "");
}

}  // namespace
