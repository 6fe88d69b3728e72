// The compiled-file cache and the driver's checked read: when the MDX is rebuilt, and that a
// failed or refused compilation never replaces a good file. Paths are Windows paths mapped under
// a private QV_ROOT.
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
#include "platform/errors.h"

namespace {

using modeltest::FileImage;
using modeltest::Text;

// Gives every test its own root directory, so the Windows folder C:\models is root_/c/models on
// disk and tests cannot see each other's files. The library file is in place from the start; the
// text and the MDX are left to each test, because their presence and state are what is being
// tested.
class ModelUpdate : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qv-model-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    qv::platform::Config().root = root_;
    dir_ = root_ + "/c/models";
    ASSERT_EQ(system(("mkdir -p " + dir_).c_str()), 0);
    // Three arbitrary bytes are enough, since the updates below succeed with them. The file is
    // stored as .so although the tests ask for QWUC31RT.DLL.
    Write(dir_ + "/QWUC31RT.so", std::vector<BYTE>{1, 2, 3});
  }
  // The configuration is global, so it is reset here; otherwise a later test would start with a
  // root that has been deleted.
  void TearDown() override {
    ASSERT_EQ(system(("rm -rf " + root_).c_str()), 0);
    qv::platform::ResetConfig();
  }

  static void Write(const std::string& path, const std::vector<BYTE>& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  // A missing file gives an empty vector rather than an error, so a comparison with expected
  // content fails in the normal way.
  static std::vector<BYTE> Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // readdir returns names in no fixed order, so they are sorted before being compared with a list.
  // Names that start with a dot are skipped, which drops the directory's own two entries.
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
  // Uses a new CModelData for each call, so nothing but the files on disk carries over between
  // updates. The error text is saved in error_ because md is gone when the caller prints it.
  bool Update() {
    CModelData md;
    const bool ok = md.UpdateModelData(kLibrary, kText, kMdx);
    error_ = md.LastErrorText();
    return ok;
  }

  // The driver's read of the MDX: sound files as they are, a damaged one rebuilt from the text.
  qv::umcore::ModelFileRead CheckedRead(std::vector<BYTE>& data) {
    return qv::umcore::ReadCheckedModelFile(qv::umcore::ModelPathOf(kMdx), qv::umcore::ModelPathOf(kLibrary), 1u << 20,
                                            data, why_);
  }

  static constexpr const char* kLibrary = "C:\\models\\QWUC31RT.DLL";
  static constexpr const char* kText = "C:\\models\\QW7655C.MDS";
  static constexpr const char* kMdx = "C:\\models\\QW7655C.MDX";
  std::string root_;
  std::string dir_;
  std::string error_;
  std::string why_;
  // BASE_FEATURES has to be present: FailedCompilationKeepsTheGoodFile shows that a text without
  // it is refused.
  const std::u16string good_ = Text({u"[BASE_FEATURES]", u"ModelNameID=5", u"[MEDIA_SIZE 0]", u"ValueID=9"});
};

TEST_F(ModelUpdate, MissingMdxIsCompiled) {
  Write(dir_ + "/QW7655C.MDS", FileImage(good_));
  ASSERT_TRUE(Update()) << error_;
  const auto mdx = Read(dir_ + "/QW7655C.MDX");
  // The header is 16 bytes, two FILETIME values of 8 bytes each, so a larger file has records too.
  // The assertion also protects the iterator range taken from the first 16 bytes below.
  ASSERT_GT(mdx.size(), 16u);
  EXPECT_TRUE(CheckModelImage(mdx).errors.empty());
  EXPECT_NE(std::vector<BYTE>(mdx.begin(), mdx.begin() + 16), std::vector<BYTE>(16, 0)) << "times recorded";
  CModelDataFile f;
  ASSERT_TRUE(f.Open(kMdx)) << f.LastErrorText();
  EXPECT_EQ(f.GetBaseFeatures()->ModelNameID, 5);
  CModelDataFile w;
  // The file on disk has an upper-case name, so this open succeeds only if the path mapping
  // ignores case on a file system that may not.
  EXPECT_TRUE(w.Open(u"C:\\models\\qw7655c.mdx")) << "paths are case-insensitive";
  EXPECT_EQ(Files(), (std::vector<std::string>{"QW7655C.MDS", "QW7655C.MDX", "QWUC31RT.so"})) << "no temp file left";
}

// A current header is not enough: a file cut short or changed since its compilation is compiled
// again, as is one with other times; a sound file of the older format is left as it is.
TEST_F(ModelUpdate, DamagedOrOutOfDateFilesAreRebuilt) {
  Write(dir_ + "/QW7655C.MDS", FileImage(good_));
  ASSERT_TRUE(Update());
  // The reference for all cases. Neither the text nor the library changes afterwards, so a rebuild
  // records the same times and must give the same bytes.
  const auto mdx = Read(dir_ + "/QW7655C.MDX");
  auto cut = [&](size_t n) { return std::vector<BYTE>(mdx.begin(), mdx.begin() + static_cast<std::ptrdiff_t>(n)); };
  // XOR with a nonzero mask changes one bit whatever the byte was, so the result is sure to differ
  // from the good file.
  auto flipped = [&](size_t at) {
    auto f = mdx;
    f[at] ^= 0x10;
    return f;
  };
  // Keeps the current header in front of the new content, so the recorded times still match and
  // only a look at the records can reveal the damage.
  auto withTail = [&](std::vector<BYTE> tail) {
    auto f = cut(16);
    f.insert(f.end(), tail.begin(), tail.end());
    return f;
  };
  // The cut at the last record boundary leaves whole records and lacks just the closing
  // MODEL_FILE_CHECK. Offset 16 + 12 is 12 bytes past the header, inside the first record, while
  // offset 0 lies in the recorded times, so that case is out of date rather than cut short.
  struct Case {
    std::vector<BYTE> file;
    const char* why;
  } cases[] = {
      {cut(16), "the header only"},
      {cut(mdx.size() - sizeof(MODEL_FILE_CHECK)), "cut at its last record boundary"},
      {flipped(16 + 12), "a field of BASE_FEATURES changed"},
      {flipped(mdx.size() - 1), "the checksum changed"},
      {withTail({9, 9, 9}), "garbage after the header"},
      {flipped(0), "other times"},
      {std::vector<BYTE>(7, 0), "shorter than its header"},
  };
  for (const auto& c : cases) {
    Write(dir_ + "/QW7655C.MDX", c.file);
    ASSERT_TRUE(Update()) << c.why;
    EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), mdx) << c.why << ": rewritten whole";
  }

  // A recompilation would write the current format, so finding the older bytes again shows that
  // none took place.
  const std::vector<BYTE> older = modeltest::OlderFormat(mdx);
  Write(dir_ + "/QW7655C.MDX", older);
  ASSERT_TRUE(Update());
  EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), older) << "a sound older file with current times is kept";
}

TEST_F(ModelUpdate, FailedCompilationKeepsTheGoodFile) {
  Write(dir_ + "/QW7655C.MDS", FileImage(good_));
  ASSERT_TRUE(Update());
  const auto before = Read(dir_ + "/QW7655C.MDX");
  // The texts fail for different reasons: a required section is missing, a section is incomplete,
  // and the last one is UTF-16 text for "[B" without its byte-order mark.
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
    // UTIME_OMIT leaves the access time alone. The modification times are 1700000001, 1700000002
    // and 1700000003 seconds, none of them the time recorded in the MDX, so the cached file cannot
    // be taken as current.
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ + "/QW7655C.MDS").c_str(), times, 0), 0);
    EXPECT_FALSE(Update()) << c.why;
    EXPECT_FALSE(error_.empty()) << c.why;
    EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), before) << c.why;
    // The three files are the text, the earlier MDX and the library.
    EXPECT_EQ(Files().size(), 3u) << c.why << ": no temp file left";
  }
}

TEST_F(ModelUpdate, MissingTextOrLibrary) {
  EXPECT_FALSE(Update()) << "no text";
  Write(dir_ + "/QW7655C.MDS", FileImage(good_));
  CModelData md;
  // The text exists by now, so the missing library alone makes this update fail.
  EXPECT_FALSE(md.UpdateModelData("C:\\models\\NONE.DLL", kText, kMdx));
  EXPECT_EQ(Files().size(), 2u) << "nothing written";
  CModelDataFile f;
  EXPECT_FALSE(f.Open("C:\\models\\NONE.MDX"));
}

TEST_F(ModelUpdate, CheckedReadRebuildsADamagedFileFromItsText) {
  using qv::umcore::ModelFileRead;
  const std::vector<BYTE> text = FileImage(
      Text({u"[BASE_FEATURES]", u"ModelNameID=5", u"[RESOLUTION 0]", u"ColorFormat=2"}));
  Write(dir_ + "/QW7655C.MDS", text);
  std::vector<BYTE> data;
  // The text is already there, yet no MDX is created: a checked read repairs a damaged file but
  // reports a missing one as Unreadable. UpdateModelData, in contrast, compiles a missing MDX.
  EXPECT_EQ(CheckedRead(data), ModelFileRead::Unreadable) << "no MDX yet";
  EXPECT_NE(why_.find("QW7655C.MDX"), std::string::npos) << why_;

  CModelData md;
  ASSERT_TRUE(md.LoadTextImage(text) && md.CompileSections());
  // Built in memory with zero times, so it can match the rebuilt file on disk only outside the
  // 16-byte header and the checksum in the last 4 bytes.
  const std::vector<BYTE> good = md.BuildImage(FILETIME{}, FILETIME{});
  struct Case {
    std::vector<BYTE> file;
    const char* why;
  } cases[] = {
      {std::vector<BYTE>(good.begin(), good.begin() + 16), "the header only"},
      {std::vector<BYTE>(good.begin(), good.end() - 20), "without its FILE_CHECK record"},
      {[&] {
         // Offset 40 is 24 bytes past the header, so a record is damaged and not the recorded
         // times.
         auto f = good;
         f[40] ^= 4;
         return f;
       }(),
       "a changed byte"},
  };
  for (const Case& c : cases) {
    Write(dir_ + "/QW7655C.MDX", c.file);
    // The rebuild is announced on stderr. Capturing it lets the test check the message, and each
    // capture must be ended before the next one starts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckedRead(data), ModelFileRead::Sound) << c.why << ": " << why_;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("QW7655C.MDX"), std::string::npos) << said;
    EXPECT_NE(said.find("rebuilt from"), std::string::npos) << said;
    EXPECT_TRUE(CheckModelImage(data).errors.empty()) << c.why;
    EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), data) << c.why << ": the file on disk is the rebuilt one";
    // The same records; the checksum differs with the header's times.
    EXPECT_EQ(std::vector<BYTE>(data.begin() + 16, data.end() - 4), std::vector<BYTE>(good.begin() + 16, good.end() - 4));
  }
  // A sound file of the older format is read as it is, not rebuilt.
  const std::vector<BYTE> older = modeltest::OlderFormat(good);
  Write(dir_ + "/QW7655C.MDX", older);
  EXPECT_EQ(CheckedRead(data), ModelFileRead::Sound);
  EXPECT_EQ(data, older);
  EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), older);
}

TEST_F(ModelUpdate, CheckedReadWithoutTheTextNamesTheFile) {
  using qv::umcore::ModelFileRead;
  std::vector<BYTE> data;
  // Exactly one header and no records: long enough to be read, but not a model.
  const std::vector<BYTE> headerOnly(16, 0);
  Write(dir_ + "/QW7655C.MDX", headerOnly);
  testing::internal::CaptureStderr();
  // Clears the error code first, so the ERROR_INVALID_DATA checked below must have been set by the
  // read.
  SetLastError(0);
  EXPECT_EQ(CheckedRead(data), ModelFileRead::Damaged);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  // Nothing of the damaged file is handed to the caller.
  EXPECT_TRUE(data.empty());
  // The same facts must reach the log and the caller: the Windows name, the path it maps to, and
  // the text that could not be found.
  for (const std::string& text : {said, why_}) {
    EXPECT_NE(text.find("C:\\models\\QW7655C.MDX (" + dir_ + "/QW7655C.MDX) is damaged"), std::string::npos) << text;
    EXPECT_NE(text.find("no model description C:\\models\\QW7655C.MDS"), std::string::npos) << text;
  }
  EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), headerOnly) << "left for whoever repairs it";

  // A text that does not compile: refused, naming both, and the damaged file left in place.
  Write(dir_ + "/QW7655C.MDS", FileImage(Text({u"[MEDIA_SIZE 0]"})));
  testing::internal::CaptureStderr();
  EXPECT_EQ(CheckedRead(data), ModelFileRead::Damaged);
  // Called just to end the capture; the check below uses why_.
  testing::internal::GetCapturedStderr();
  EXPECT_NE(why_.find("rebuilding it from C:\\models\\QW7655C.MDS failed"), std::string::npos) << why_;
  EXPECT_EQ(Read(dir_ + "/QW7655C.MDX"), headerOnly);
}

// The demo models compile, pass the check, and every section of their text shows in the dump.
TEST(DemoModels, CompileCheckAndDumpEverySection) {
  for (const char* name : {"qw7655c", "rx2065"}) {
    std::ifstream in(std::string(QV_MODELS_DIR) + "/" + name + ".mds", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // More than the byte-order mark must be there, because 2 is subtracted from the unsigned size
    // below.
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
    // A section header counts only at the start of a line, so the search includes the preceding CR
    // LF. The name starts at + 3, after CR, LF and the bracket.
    while ((at = text.find(u"\r\n[", at)) != std::u16string::npos) {
      const size_t close = text.find(u']', at);
      std::string header(text.begin() + static_cast<std::ptrdiff_t>(at + 3),
                         text.begin() + static_cast<std::ptrdiff_t>(close));
      at = close;
      ++sections;
      const size_t blank = header.find(' ');
      // "[MEDIA_SIZE 0]" gives type MEDIA_SIZE and index 0. "[BASE_FEATURES]" has no blank, so the
      // whole header is the type and the index is taken as 0.
      std::string type = header.substr(0, blank);
      const std::string index = blank == std::string::npos ? "0" : header.substr(blank + 1);
      if (type == "INPUT_ENTRY_CODE" || type == "OUTPUT_ENTRY_CODE") continue;  // folded into ENTRY_CODE
      EXPECT_NE(dump.find(type + "(" ), std::string::npos) << name << ": " << header;
      const std::string line = ") index=" + index + " ";
      bool found = false;
      // Tries every record of the type until one has the wanted index. The blank that ends the
      // line pattern keeps index 1 from matching index 10.
      for (size_t p = dump.find(type + "("); p != std::string::npos; p = dump.find(type + "(", p + 1)) {
        const size_t paren = dump.find(')', p);
        if (dump.compare(paren, line.size(), line) == 0) found = true;
      }
      EXPECT_TRUE(found) << name << ": no record for [" << header << "]";
    }
    // Without this, a search that found no headers would pass without having checked anything.
    EXPECT_GT(sections, 20) << name;
  }
}

}  // namespace
