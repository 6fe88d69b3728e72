// fontconfig's answers kept between processes: read back as they were written, and not taken
// once anything fontconfig read (its environment, its files, the user's font places) differs.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gdi/font_snapshot.h"
#include "platform/config.h"

namespace {

using qv::platform::gdi::FontChoice;
using qv::platform::gdi::FontSnapshot;
using qv::platform::gdi::InstalledFace;
namespace fs = std::filesystem;

// Each test works in a directory named after the process id and the test, so parallel runs and
// neighbouring tests never share a snapshot file. HOME is moved there before the configuration is
// loaded, so the user's font places are empty until a test fills them.
class FontSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv_fontsnap_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "home");
    // The user's places are looked at under a home of the test's own.
    const char* home = std::getenv("HOME");
    // The value is copied into a string before setenv runs, because the pointer from getenv may no
    // longer be good once the variable is replaced. An unset HOME is held as nullopt, apart from
    // one that is set but empty.
    home_ = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    // A configuration of the test's own, as fontconfig's start makes it.
    config_ = FcInitLoadConfigAndFonts();
    // Only the name is settled here. The file comes into being when Write or a test's own snapshot
    // saves.
    file_ = (dir_ / "fonts.cache").string();
  }
  void TearDown() override {
    if (config_ != nullptr) FcConfigDestroy(config_);
    if (home_) ::setenv("HOME", home_->c_str(), 1);
    ::unsetenv("FC_LANG");
    // With an error_code, a removal that fails is ignored instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A snapshot written with one of each kind of answer.
  void Write() {
    // A test may call this again over a file it has just damaged, so the saved result must depend
    // only on the answers kept here, not on what the file held.
    FontSnapshot s(file_);
    FontChoice c;
    c.path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    c.family = u"DejaVu Sans";
    c.style = u"Bold";
    c.fullName = u"DejaVu Sans Bold";
    c.faceWeight = 700;
    // Only one of the two simulation flags is set, so reading them back swapped or merged would
    // show.
    c.simItalic = true;
    s.KeepMatch(config_, "N|DejaVu Sans|700|1", c);
    // The key holds a tab, the character that also parts the fields of a record, so it comes back
    // whole only if it is escaped. The nullopt keeps the fact that the question was asked and
    // matched nothing.
    s.KeepMatch(config_, "N|No\tSuch|400|0", std::nullopt);
    s.KeepFamilyNames(config_, {u"DEJAVU SANS", u"LIBERATION SERIF"});
    InstalledFace f;
    f.path = c.path;
    f.index = 3;
    f.family = u"Déjà Vu";  // text that needs escaping and UTF-8
    // Percent begins an escape in the file. Written unescaped, "%50" would be read back as the
    // letter P (0x50).
    f.style = u"Bold%50";
    f.weight = 700;
    f.fixedPitch = true;
    f.pitchAndFamily = 0x31;
    // Bits go into later words of each array, one of them all ones, so a shifted index or a value
    // cut or sign-extended on reading is noticed.
    f.signature.fsUsb[2] = 0xFFFFFFFFu;
    f.signature.fsCsb[1] = 7;
    f.charsets = {0, 238, 204};
    // The same face twice makes the reader find where one record ends and the next begins.
    s.KeepFamilyFaces(config_, u"DEJAVU SANS", {f, f});
    s.KeepAllFaces(config_, {f});
    s.Save();
  }
  fs::path dir_;
  std::string file_;
  FcConfig* config_ = nullptr;
  std::optional<std::string> home_;
};

TEST_F(FontSnapshotTest, AnswersAreReadBackAsWritten) {
  Write();
  FontSnapshot s(file_);
  std::optional<FontChoice> c;
  // The result says whether an answer is kept, and the optional holds that answer. "Not asked
  // before" and "asked, nothing found" thus stay apart.
  ASSERT_TRUE(s.Match("N|DejaVu Sans|700|1", c));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->fullName, u"DejaVu Sans Bold");
  EXPECT_EQ(c->faceWeight, 700);
  EXPECT_TRUE(c->simItalic);
  EXPECT_FALSE(c->simBold);
  // c still holds the bold face from the call above, so finding it empty afterwards shows that
  // Match clears it.
  ASSERT_TRUE(s.Match("N|No\tSuch|400|0", c));
  EXPECT_FALSE(c) << "a name that matched nothing is kept as such";
  EXPECT_FALSE(s.Match("N|DejaVu Sans|400|0", c));
  std::set<std::u16string> names;
  ASSERT_TRUE(s.FamilyNames(names));
  EXPECT_EQ(names, (std::set<std::u16string>{u"DEJAVU SANS", u"LIBERATION SERIF"}));
  std::vector<InstalledFace> faces;
  ASSERT_TRUE(s.FamilyFaces(u"DEJAVU SANS", faces));
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[1].family, u"Déjà Vu");
  EXPECT_EQ(faces[1].style, u"Bold%50");
  EXPECT_EQ(faces[1].index, 3);
  EXPECT_TRUE(faces[1].fixedPitch);
  EXPECT_EQ(faces[1].pitchAndFamily, 0x31);
  EXPECT_EQ(faces[1].signature.fsUsb[2], 0xFFFFFFFFu);
  EXPECT_EQ(faces[1].signature.fsCsb[1], 7u);
  EXPECT_EQ(faces[1].charsets, (std::vector<BYTE>{0, 238, 204}));
  // This family is in the list of names, but its faces were never kept. A known name must not pass
  // for an empty list of faces.
  EXPECT_FALSE(s.FamilyFaces(u"LIBERATION SERIF", faces));
  ASSERT_TRUE(s.AllFaces(faces));
  EXPECT_EQ(faces.size(), 1u);
}

TEST_F(FontSnapshotTest, NothingIsTakenOnceWhatFontconfigReadDiffers) {
  const struct {
    const char* change;
  } cases[] = {{"a user font folder made"}, {"a user configuration made"}, {"the language changed"},
               {"a line damaged"}, {"a record of an unknown kind"}, {"a configuration file touched"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Write();
    // A std::string makes the comparisons below compare text rather than the addresses of
    // literals.
    const std::string change = c.change;
    const fs::path home = dir_ / "home";
    std::string touched;
    if (change == "a user font folder made") fs::create_directories(home / ".fonts");
    if (change == "a user configuration made") fs::create_directories(home / ".config" / "fontconfig");
    if (change == "the language changed") ::setenv("FC_LANG", "fr", 1);
    if (change == "a line damaged" || change == "a record of an unknown kind") {
      std::ifstream in(file_);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (change == "a line damaged") {
        // G is no hexadecimal digit, so the escape at the start of the first match record cannot
        // be decoded. If there were no such record, replace would throw on npos and the case could
        // not pass unnoticed.
        text.replace(text.find("\nM\t"), 3, "\nM\t%G");
      } else {
        text += "Q\tsomething\n";
      }
      // The temporary stream is flushed and closed at the end of this statement, before the
      // snapshot below opens the file.
      std::ofstream(file_, std::ios::trunc) << text;
    }
    if (change == "a configuration file touched") {
      // Stands for a configuration file fontconfig read: a record of the file names it.
      const fs::path conf = dir_ / "extra.conf";
      std::ofstream(conf) << "<fontconfig/>";
      std::ifstream in(file_);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      struct stat st {};
      ASSERT_EQ(::stat(conf.c_str(), &st), 0);
      // Every field agrees with what stat just gave except the nanoseconds, which are one too
      // many, so the smallest possible change of time has to be noticed.
      text += "S\t" + conf.string() + "\t" + std::to_string(st.st_mtim.tv_sec) + "\t" +
              std::to_string(st.st_mtim.tv_nsec + 1) + "\t" + std::to_string(st.st_size) + "\t" + std::to_string(st.st_ino) + "\n";
      std::ofstream(file_, std::ios::trunc) << text;
    }
    FontSnapshot s(file_);
    std::optional<FontChoice> choice;
    std::set<std::u16string> names;
    std::vector<InstalledFace> faces;
    // All four kinds of question are asked, because one difference voids the whole file and not
    // just the record it touches.
    EXPECT_FALSE(s.Match("N|DejaVu Sans|700|1", choice));
    EXPECT_FALSE(s.FamilyNames(names));
    EXPECT_FALSE(s.FamilyFaces(u"DEJAVU SANS", faces));
    EXPECT_FALSE(s.AllFaces(faces));
    std::error_code ec;
    // The home is emptied and the language unset before the next Write, or that snapshot would be
    // made under the previous case's change.
    fs::remove_all(home, ec);
    fs::create_directories(home);
    ::unsetenv("FC_LANG");
  }
}

// A face's character sets are read back as written, none, one or several; a list that is not
// one of numbers 0 to 255 between commas makes the snapshot be taken as no answer at all.
TEST_F(FontSnapshotTest, CharacterSetListsOfAFace) {
  auto writeWith = [this](const std::vector<BYTE>& charsets) {
    FontSnapshot s(file_);
    InstalledFace f;
    f.path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    f.family = u"DejaVu Sans";
    f.charsets = charsets;
    s.KeepAllFaces(config_, {f});
    s.Save();
  };
  // The last list runs downwards from the largest byte, so sorting the numbers or reading them as
  // signed would show.
  for (const std::vector<BYTE>& charsets :
       {std::vector<BYTE>{}, std::vector<BYTE>{0}, std::vector<BYTE>{0, 238, 204}, std::vector<BYTE>{255, 2}}) {
    SCOPED_TRACE(charsets.size());
    writeWith(charsets);
    FontSnapshot s(file_);
    std::vector<InstalledFace> faces;
    ASSERT_TRUE(s.AllFaces(faces));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].charsets, charsets);
  }
  // The face's record with its last field, the list, replaced.
  const struct {
    // A single comma after the last number is accepted, but a comma with no number before it is
    // not, nor is a number outside 0 to 255. An empty field is a valid list of none.
    const char* list;
    bool taken;
    std::vector<BYTE> charsets;
  } lists[] = {{"0,238", true, {0, 238}},  {"7,", true, {7}},   {"", true, {}},    {"0,,238", false, {}},
               {",", false, {}},           {"0,x", false, {}}, {"256", false, {}}, {"-1", false, {}}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.list);
    writeWith({1, 2});
    std::ifstream in(file_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t face = text.find("\nF\t");
    ASSERT_NE(face, std::string::npos);
    // face is the newline before the record, so the search for the record's end starts one past
    // it.
    const size_t end = text.find('\n', face + 1);
    const size_t lastTab = text.rfind('\t', end);
    // What lies between the last tab and the newline is the list. For "1,2" that is three
    // characters, end - lastTab - 1, and both tab and newline stay.
    text.replace(lastTab + 1, end - lastTab - 1, l.list);
    std::ofstream(file_, std::ios::trunc) << text;
    FontSnapshot s(file_);
    std::vector<InstalledFace> faces;
    ASSERT_EQ(s.AllFaces(faces), l.taken);
    if (l.taken) {
      ASSERT_EQ(faces.size(), 1u);
      EXPECT_EQ(faces[0].charsets, l.charsets);
    }
  }
}

}  // namespace
