// The compiled-file cache: when the MDX is rebuilt, and that a failed or refused compilation
// never replaces a good file. Paths are Windows paths mapped under a private QV_ROOT.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ModelData.h"
#include "ModelDataFile.h"
#include "ModelDump.h"
#include "ModelTestUtil.h"
#include "platform/config.h"

namespace {

using modeltest::FileImage;
using modeltest::Text;

class ModelUpdate : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-model-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    qv::platform::Config().root = root_;
    dir_ = root_ + "/c/models";
    ASSERT_EQ(system(("mkdir -p " + dir_).c_str()), 0);
    Write(dir_ + "/QWUC31RT.so", std::vector<BYTE>{1, 2, 3});
  }
  void TearDown() override {
    ASSERT_EQ(system(("rm -rf " + root_).c_str()), 0);
    qv::platform::ResetConfig();
  }

  static void Write(const std::string& path, const std::vector<BYTE>& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  static std::vector<BYTE> Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  bool Update() {
    CModelData md;
    const bool ok = md.UpdateModelData(kLibrary, kText, kMdx);
    error_ = md.LastErrorText();
    return ok;
  }

  static constexpr const char* kLibrary = "C:\\models\\QWUC31RT.DLL";
  static constexpr const char* kText = "C:\\models\\QW7655C.MDS";
  static constexpr const char* kMdx = "C:\\models\\QW7655C.MDX";
  std::string root_;
  std::string dir_;
  std::string error_;
  const std::u16string good_ = Text({u"[BASE_FEATURES]", u"ModelNameID=5", u"[MEDIA_SIZE 0]", u"ValueID=9"});
};

TEST_F(ModelUpdate, MissingMdxIsCompiled) {
  Write(dir_ + "/QW7655C.MDS", FileImage(good_));
  ASSERT_TRUE(Update()) << error_;
  const auto mdx = Read(dir_ + "/QW7655C.MDX");
  ASSERT_GT(mdx.size(), 16u);
  EXPECT_TRUE(CheckModelImage(mdx).errors.empty());
  EXPECT_NE(std::vector<BYTE>(mdx.begin(), mdx.begin() + 16), std::vector<BYTE>(16, 0)) << "times recorded";
  CModelDataFile f;
  ASSERT_TRUE(f.Open(kMdx)) << f.LastErrorText();
  EXPECT_EQ(f.GetBaseFeatures()->ModelNameID, 5);
  CModelDataFile w;
  EXPECT_TRUE(w.Open(u"C:\\models\\qw7655c.mdx")) << "paths are case-insensitive";
  EXPECT_EQ(Files(), (std::vector<std::string>{"QW7655C.MDS", "QW7655C.MDX", "QWUC31RT.so"})) << "no temp file left";
}

TEST_F(ModelUpdate, CurrentHeaderIsTrustedAndOtherTimesRebuild) {
  Write(dir_ + "/QW7655C.MDS", FileImage(good_));
  ASSERT_TRUE(Update());
  auto mdx = Read(dir_ + "/QW7655C.MDX");
  std::vector<BYTE> damaged(mdx.begin(), mdx.begin() + 16);
  damaged.insert(damaged.end(), {9, 9, 9});
  Write(dir_ + "/QW7655C.MDX", damaged);
  ASSERT_TRUE(Update());
  EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), damaged) << "a current header is not checked further";

  damaged[0] ^= 1;
  Write(dir_ + "/QW7655C.MDX", damaged);
  ASSERT_TRUE(Update());
  EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), mdx) << "other times: rewritten whole";

  Write(dir_ + "/QW7655C.MDX", std::vector<BYTE>(7, 0));
  ASSERT_TRUE(Update());
  EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), mdx) << "a file shorter than its header is rebuilt";
}

TEST_F(ModelUpdate, FailedCompilationKeepsTheGoodFile) {
  Write(dir_ + "/QW7655C.MDS", FileImage(good_));
  ASSERT_TRUE(Update());
  const auto before = Read(dir_ + "/QW7655C.MDX");
  struct Case {
    std::vector<BYTE> text;
    const char* why;
  } cases[] = {
      {FileImage(Text({u"[MEDIA_SIZE 0]"})), "no BASE_FEATURES section"},
      {FileImage(Text({u"[BASE_FEATURES]", u"[MEM_SIZE]", u"Size1=4"})), "MEM_SIZE without Size0"},
      {std::vector<BYTE>{'[', 0, 'B', 0}, "no byte-order mark"},
  };
  int n = 0;
  for (const auto& c : cases) {
    Write(dir_ + "/QW7655C.MDS", c.text);
    // A newer text: the cache test must fail and a compilation run.
    timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++n, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ + "/QW7655C.MDS").c_str(), times, 0), 0);
    EXPECT_FALSE(Update()) << c.why;
    EXPECT_FALSE(error_.empty()) << c.why;
    EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), before) << c.why;
    EXPECT_EQ(Files().size(), 3u) << c.why << ": no temp file left";
  }
}

TEST_F(ModelUpdate, MissingTextOrLibrary) {
  EXPECT_FALSE(Update()) << "no text";
  Write(dir_ + "/QW7655C.MDS", FileImage(good_));
  CModelData md;
  EXPECT_FALSE(md.UpdateModelData("C:\\models\\NONE.DLL", kText, kMdx));
  EXPECT_EQ(Files().size(), 2u) << "nothing written";
  CModelDataFile f;
  EXPECT_FALSE(f.Open("C:\\models\\NONE.MDX"));
}

// The demo models compile, pass the check, and every section of their text shows in the dump.
TEST(DemoModels, CompileCheckAndDumpEverySection) {
  for (const char* name : {"qw7655c", "rx2065"}) {
    std::ifstream in(std::string(QV_MODELS_DIR) + "/" + name + ".mds", std::ios::binary);
    const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 2u) << name;
    CModelData md;
    ASSERT_TRUE(md.LoadTextImage(file)) << name;
    std::u16string text(reinterpret_cast<const char16_t*>(file.data() + 2), (file.size() - 2) / 2);
    ASSERT_TRUE(md.CompileSections()) << name << ": " << md.LastErrorText();
    const auto image = md.BuildImage(FILETIME{}, FILETIME{});
    const ModelCheckResult check = CheckModelImage(image);
    EXPECT_TRUE(check.errors.empty()) << name;
    EXPECT_TRUE(check.warnings.empty()) << name << ": " << (check.warnings.empty() ? "" : check.warnings[0]);
    std::string dump, error;
    ASSERT_TRUE(DumpModelImage(image, dump, error)) << error;
    size_t at = 0;
    int sections = 0;
    while ((at = text.find(u"\r\n[", at)) != std::u16string::npos) {
      const size_t close = text.find(u']', at);
      std::string header(text.begin() + static_cast<std::ptrdiff_t>(at + 3),
                         text.begin() + static_cast<std::ptrdiff_t>(close));
      at = close;
      ++sections;
      const size_t blank = header.find(' ');
      std::string type = header.substr(0, blank);
      const std::string index = blank == std::string::npos ? "0" : header.substr(blank + 1);
      if (type == "INPUT_ENTRY_CODE" || type == "OUTPUT_ENTRY_CODE") continue;  // folded into ENTRY_CODE
      EXPECT_NE(dump.find(type + "(" ), std::string::npos) << name << ": " << header;
      const std::string line = ") index=" + index + " ";
      bool found = false;
      for (size_t p = dump.find(type + "("); p != std::string::npos; p = dump.find(type + "(", p + 1)) {
        const size_t paren = dump.find(')', p);
        if (dump.compare(paren, line.size(), line) == 0) found = true;
      }
      EXPECT_TRUE(found) << name << ": no record for [" << header << "]";
    }
    EXPECT_GT(sections, 20) << name;
  }
}

}  // namespace
