// The generator against the print host's own reader: every document it makes reads, the same
// seed makes the same document, and a run of seeds uses every command and attribute of the
// format (what the pagecheck test of generated pages counts on).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "Document.h"
#include "Generator.h"
#include "Png.h"

namespace {

using qv::docgen::Generate;
using qv::docgen::Options;

TEST(DocGen, TheRandomNumbersAreFixedBySeed) {
  // xoshiro256** seeded by splitmix64 from 0: the first outputs, as a Python transcription of
  // the two published algorithms (prng.di.unimi.it) computes them.
  qv::docgen::Random r(0);
  EXPECT_EQ(r.Next(), 0x99EC5F36CB75F2B4ull);
  EXPECT_EQ(r.Next(), 0xBF6E1F784956452Aull);
  qv::docgen::Random a(12345), b(12345);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Between(-7, 7), b.Between(-7, 7));
}

TEST(DocGen, TheSameSeedGivesTheSameDocumentAndPictures) {
  for (std::uint64_t seed : {0ull, 1ull, 42ull, 0xFFFFFFFFFFFFFFFFull}) {
    SCOPED_TRACE(seed);
    const auto a = Generate(Options{seed, 0, false});
    const auto b = Generate(Options{seed, 0, false});
    EXPECT_EQ(a.text, b.text);
    ASSERT_EQ(a.pictures.size(), b.pictures.size());
    for (std::size_t i = 0; i < a.pictures.size(); ++i) {
      EXPECT_EQ(a.pictures[i].name, b.pictures[i].name);
      EXPECT_EQ(a.pictures[i].samples, b.pictures[i].samples);
      EXPECT_EQ(a.pictures[i].palette, b.pictures[i].palette);
    }
  }
  EXPECT_NE(Generate(Options{1, 0, false}).text, Generate(Options{2, 0, false}).text);
}

// A seed is one document whatever compiler built the generator: the CI gate and the release
// tree print the same pages for a seed's known faults. The draws of one command were made in
// its arguments' order, which GCC and Clang evaluate the other way round, so the two builds
// wrote different polylines and Beziers (and everything after them) for one seed.
TEST(DocGen, ASeedIsOneDocumentWhateverTheCompiler) {
  const std::string text = Generate(Options{15, 0, false}).text;
  std::uint64_t digest = 0xCBF29CE484222325ull;  // FNV-1a
  for (unsigned char c : text) digest = (digest ^ c) * 0x100000001B3ull;
  ASSERT_NE(text.find("\npolyline "), std::string::npos);
  ASSERT_NE(text.find("\nbezier "), std::string::npos);
  EXPECT_EQ(digest, 0x84A286D78F51C6E9ull) << std::hex << digest << "\n" << text.substr(0, 2000);
}

TEST(DocGen, PagesAsAsked) {
  for (int pages : {1, 5, 100}) {
    qv::host::Document doc;
    qv::host::ParseError error;
    ASSERT_TRUE(qv::host::ParseDocument(Generate(Options{7, pages, false}).text, doc, error)) << error.Message();
    EXPECT_EQ(doc.pages.size(), static_cast<std::size_t>(pages));
  }
}

// The words of a description's lines, for counting what it uses.
std::vector<std::vector<std::string>> Lines(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (!w.empty() && w[0][0] != '#') out.push_back(std::move(w));
  }
  return out;
}

// Every document of 300 seeds reads, pages and pictures included; over them every command,
// pen style, cap, join, brush and hatch, clip kind, paper and orientation is used often, and
// so are pictures of every depth, raster operations and the places outside the page.
TEST(DocGen, EveryDocumentReadsAndTheSeedsUseTheWholeFormat) {
  std::map<std::string, int> used;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qvdocgen-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    const auto gen = Generate(Options{seed, 0, seed % 3 == 0});
    qv::host::Document doc;
    qv::host::ParseError error;
    ASSERT_TRUE(qv::host::ParseDocument(gen.text, doc, error)) << error.Message() << "\n" << gen.text;
    ASSERT_GE(doc.pages.size(), 1u);
    for (const auto& line : Lines(gen.text)) {
      const std::string& c = line[0];
      ++used[c];
      if (c == "page") ++used[std::isdigit(static_cast<unsigned char>(line[1][0])) ? "page user size" : "page " + line[1]];
      if (c == "page" && line.back() == "landscape") ++used["page landscape"];
      if (c == "pen" || c == "brush" || c == "clip") {
        for (std::size_t i = 1; i < line.size(); ++i) ++used[c + " " + line[i].substr(0, line[i].find('='))];
      }
      if (c == "font") {
        ++used["font " + line[1]];
        // The size is the word after the quoted face.
        std::size_t i = 1;
        while (i < line.size() && line[i].back() != '"') ++i;
        const int size = i + 1 < line.size() ? std::stoi(line[i + 1]) : 0;
        used["font tiny"] += size <= 6;
        used["font huge"] += size >= 800;
      }
      if ((c == "image" || c == "fillrect") && line[line.size() - 2] == "rop") ++used[c + " rop"];
      if (c == "text" && line.size() > 4 && line[line.size() - 1] != line[3]) {
        for (const auto& w : line) used["text advances"] += w == "advances";
      }
      if (c == "image" && line.size() >= 6 && std::stol(line[4]) < std::stol(line[2])) ++used["image mirrored"];
    }
    // Past every edge: a command whose first coordinate lies left of or above the page.
    for (const auto& page : doc.pages) {
      for (const auto& cmd : page.commands) {
        if (!cmd.points.empty() && (cmd.points[0].x < 0 || cmd.points[0].y < 0)) ++used["placed outside"];
      }
    }
    if (seed < 40) {
      for (const auto& p : gen.pictures) {
        std::string err;
        ASSERT_TRUE(qv::docgen::WritePicture(dir.string(), p, err)) << err;
        if (!p.jpeg) {
          qv::host::Image img;
          ASSERT_TRUE(qv::host::ReadPng((dir / p.name).string(), img, err)) << p.name << ": " << err;
          EXPECT_EQ(img.width, static_cast<std::uint32_t>(p.width));
          EXPECT_EQ(img.bpp, static_cast<std::uint32_t>(p.bits)) << p.name;
          ++used["picture " + std::to_string(p.bits) + (p.grey ? " grey" : "")];
        } else {
          ++used[std::string("jpeg ") + (p.grey ? "grey" : "colour")];
        }
      }
    }
  }
  std::filesystem::remove_all(dir);
  const char* wanted[] = {
      "page", "pen", "brush", "fillmode", "font", "text", "line", "polyline", "bezier", "beginpath", "moveto", "lineto",
      "bezierto", "close", "endpath", "stroke", "fill", "strokefill", "rectangle", "ellipse", "fillrect", "paint",
      "clip", "image", "jpeg", "queryescape", "escape",
      "page A4", "page A5", "page A3", "page letter", "page legal", "page user size", "page landscape",
      "pen null", "pen dash", "pen dot", "pen dashdot", "pen dashdotdot", "pen alternate", "pen user", "pen roundcap",
      "pen squarecap", "pen flatcap", "pen roundjoin", "pen beveljoin", "pen miterjoin", "brush null", "brush solid",
      "brush hatch", "brush image", "brush horizontal", "brush vertical", "brush fdiagonal", "brush bdiagonal",
      "brush cross", "brush diagcross", "clip rect", "clip path", "clip none", "font \"IPAGothic\"",
      "font \"Standard", "font tiny", "font huge", "image rop", "fillrect rop", "text advances", "image mirrored",
      "placed outside", "picture 1", "picture 4", "picture 8", "picture 24", "picture 1 grey", "picture 4 grey",
      "picture 8 grey", "jpeg grey", "jpeg colour"};
  for (const char* w : wanted) EXPECT_GE(used[w], 3) << w << " is used " << used[w] << " times in 300 documents";
}

}  // namespace

// The document and its pictures are written as every writer of the system writes: a link
// planted beside the output (where a temporary file could go) or at its name is never written
// through, a device named by a link is written in place and the link stays, a folder is refused.
TEST(DocGen, OutputsNeverWriteThroughALinkNorReplaceADevice) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qvdocgen-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder.qvd");
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::ofstream(dir / "victim") << "keep";
  fs::create_symlink(dir / "victim", dir / "doc.qvd.part");
  fs::create_symlink(dir / "victim", dir / "linked.qvd");
  fs::create_symlink("/dev/null", dir / "null.qvd");
  std::string error;
  EXPECT_TRUE(qv::docgen::WriteOutput((dir / "doc.qvd").string(), "page A4\n", error)) << error;
  EXPECT_TRUE(qv::docgen::WriteOutput((dir / "linked.qvd").string(), "page A5\n", error)) << error;
  EXPECT_TRUE(qv::docgen::WriteOutput((dir / "null.qvd").string(), "page A6\n", error)) << error;
  EXPECT_EQ(read(dir / "doc.qvd"), "page A4\n");
  EXPECT_FALSE(fs::is_symlink(dir / "linked.qvd"));
  EXPECT_EQ(read(dir / "linked.qvd"), "page A5\n");
  EXPECT_TRUE(fs::is_symlink(dir / "null.qvd")) << "a device is written, never replaced";
  EXPECT_FALSE(qv::docgen::WriteOutput((dir / "folder.qvd").string(), "x", error));
  EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;

  // A picture beside a link planted where its temporary file once went.
  const auto doc = Generate(Options{7, 0, false});
  ASSERT_FALSE(doc.pictures.empty());
  const qv::docgen::Picture& picture = doc.pictures.front();
  fs::create_symlink(dir / "victim", dir / (picture.name + ".part"));
  EXPECT_TRUE(qv::docgen::WritePicture(dir.string(), picture, error)) << error;
  EXPECT_FALSE(fs::is_symlink(dir / picture.name));
  EXPECT_GT(fs::file_size(dir / picture.name), 8u);
  EXPECT_EQ(read(dir / "victim"), "keep") << "nothing written through a planted link";
  fs::remove_all(dir);
}
