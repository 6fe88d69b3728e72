// The favourites store: key and value names, save then load, what a load makes of stored
// values written by hand, the hand-over key, and saves that fail half way.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "check_fixture.h"
#include "favorites_trees.h"
#include "platform/registry.h"

namespace {

using namespace favoritestest;

// Checks the favourites store against the real registry, without any window. A test writes a tree
// through SaveFavoriteTree, or single values by hand, then loads the key and compares the result
// as one line of text. Folders lie in numbered subkeys and root printers in the subkey "Default",
// each with a "Total" that limits how many printers are read. The fixture removes the favourites
// key before each test, so a test sees only what it wrote itself.
class FavoritesStoreTest : public checktest::CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    if (HasFatalFailure()) return;
    path_ = favorites::FavoritesKeyPath(pd_.get(), 0);
    // The result is not looked at, because on a first run there is no key to delete.
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }

  // Values of a key below the favourites key ("" the key itself), written as a person would.
  void Put(const std::u16string& sub, const std::u16string& name, const std::u16string& text) {
    PutText(Below(sub), name, text);
  }
  // The namespace has to be written out: the bare name would find this method itself and call it
  // without end.
  void PutTotal(const std::u16string& sub, DWORD total) { favoritestest::PutTotal(Below(sub), total); }
  std::u16string Below(const std::u16string& sub) const { return sub.empty() ? path_ : path_ + u"\\" + sub; }
  // Opens the key rather than creating it, so that asking does not bring it into being. Any
  // failure to open counts as absent.
  bool Exists(const std::u16string& sub) {
    HKEY key = nullptr;
    const std::u16string p = sub.empty() ? path_ : path_ + u"\\" + sub;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, p.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  std::u16string Text(const std::u16string& sub, const std::u16string& name) {
    HKEY key = nullptr;
    const std::u16string p = path_ + u"\\" + sub;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, p.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<no key>";
    WCHAR buf[1024] = {};
    DWORD cb = sizeof buf - 2;
    const bool read = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read ? std::u16string(buf) : u"<none>";
  }
  std::string Load() { return Shape(favorites::LoadFavoriteTree(path_).tree); }

  std::u16string path_;
};

TEST_F(FavoritesStoreTest, NamesCarryThreeDigitsAndOneKeyNameServesBothWays) {
  // Names exist for 1 to 999, the numbers that fit in three digits. Those outside, such as 0, 1000
  // and -3, give an empty name.
  const struct {
    int number;
    const char16_t* folder;
    const char16_t* printer;
  } names[] = {{1, u"001_FavFolder", u"001_Printer"}, {7, u"007_FavFolder", u"007_Printer"},
               {42, u"042_FavFolder", u"042_Printer"}, {123, u"123_FavFolder", u"123_Printer"},
               {999, u"999_FavFolder", u"999_Printer"}, {0, u"", u""}, {1000, u"", u""}, {-3, u"", u""}};
  for (const auto& n : names) {
    EXPECT_EQ(favorites::FolderKeyName(n.number), n.folder) << n.number;
    EXPECT_EQ(favorites::PrinterValueName(n.number), n.printer) << n.number;
  }
  // A backslash would split a registry path into subkeys, so each becomes a comma: the two leading
  // ones and the one before "Office".
  EXPECT_EQ(favorites::PrinterKeyName("\\\\srv\\Office"), ",,srv,Office");
  EXPECT_EQ(favorites::PrinterKeyName("Office"), "Office");
  EXPECT_EQ(path_, u"SOFTWARE\\Zezuzir Adur\\QV Universal Queue\\Favorite Printers");
}

TEST_F(FavoritesStoreTest, SaveThenLoadGivesTheFoldersFirstThenTheRootPrinters) {
  // The order can change on the way through the store: r1, Office, r2, Empty comes back as Office,
  // Empty, r1, r2, because root printers are kept apart from the folders.
  const struct {
    FavoriteTree tree;
    std::string loaded;
    const char* why;
  } cases[] = {
      {{}, "", "only the root"},
      {{Printer(u"r1"), Folder(u"Office", {Printer(u"a"), Printer(u"b")}), Printer(u"r2"), Folder(u"Empty")},
       "[Office: a b] [Empty:] r1 r2", "root printers between folders come after them, each in order"},
      {{Folder(u"Default", {Printer(u"x")}), Printer(u"r")}, "x r",
       "a folder named exactly Default dissolves into root printers"},
      {{Folder(u"default", {Printer(u"x")})}, "[default: x]", "another letter case stays a folder"},
      {{favorites::MakePrinter(Record(u"", u"M"))}, "M", "no NickName: the Model is the label"},
  };
  for (const auto& c : cases) {
    // Each case starts without a key, so nothing from the case before can show up in its result.
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    ASSERT_TRUE(favorites::SaveFavoriteTree(path_, c.tree)) << c.why;
    EXPECT_EQ(Load(), c.loaded) << c.why;
  }
  // Looks at what the last case left behind, so that row has to stay last. Its record had an empty
  // NickName, and the label M, taken from the model, was written into it.
  EXPECT_EQ(Text(u"Default", u"001_Printer"),
            u"<NickName>M</NickName><Model>M</Model><IP>10.0.0.1</IP><Host>h</Host><Contact></Contact>"
            u"<Location>L</Location><Serial>S1</Serial><Type>Duplex</Type>")
      << "the label goes back as NickName";
}

TEST_F(FavoritesStoreTest, AnEditedLabelIsStoredAsNickNameAndNothingElseChanges) {
  FavoriteNode p = Printer(u"old");
  // Only the label changes; the record still says "old" until the save puts the label into it.
  p.label = u"new";
  ASSERT_TRUE(favorites::SaveFavoriteTree(path_, {Folder(u"F", {p})}));
  const FavoriteTree back = favorites::LoadFavoriteTree(path_).tree;
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back[0].printers.size(), 1u);
  // Compares the whole record text, so a change to any other field would show as well.
  EXPECT_EQ(back[0].printers[0].record, Record(u"new", u"QW 7655C"));
  EXPECT_EQ(Text(u"001_FavFolder", u"FolderName"), u"F");
}

TEST_F(FavoritesStoreTest, StoredValuesOfEveryKindLoadWithoutFailing) {
  Put(u"001_FavFolder", u"FolderName", u"Gaps");
  // With a total of 4, numbers 1 to 4 are tried: 2 is empty and 3 is missing, and both are passed
  // over. Number 5 lies above the total and is not read.
  PutTotal(u"001_FavFolder", 4);
  Put(u"001_FavFolder", u"001_Printer", Record(u"one", u"M"));
  Put(u"001_FavFolder", u"002_Printer", u"");  // empty: skipped
  Put(u"001_FavFolder", u"004_Printer", Record(u"four", u"M"));
  Put(u"001_FavFolder", u"005_Printer", Record(u"above total", u"M"));
  // Without a FolderName the folder is left out, printer and all, yet the folders numbered after
  // it still load.
  Put(u"002_FavFolder", u"001_Printer", Record(u"no folder name", u"M"));
  PutTotal(u"002_FavFolder", 1);
  Put(u"003_FavFolder", u"FolderName", u"Zero");
  PutTotal(u"003_FavFolder", 0);
  Put(u"003_FavFolder", u"001_Printer", Record(u"unread", u"M"));
  Put(u"004_FavFolder", u"FolderName", u"Negative");
  // All bits set is -1 when read as a signed number, and the folder then loads with no printers,
  // as with a total of 0.
  PutTotal(u"004_FavFolder", 0xFFFFFFFF);
  Put(u"005_FavFolder", u"FolderName", u"No total");
  Put(u"005_FavFolder", u"001_Printer", Record(u"unread", u"M"));
  Put(u"006_FavFolder", u"FolderName", std::u16string(300, u'x'));  // longer than a name can be
  Put(u"Default", u"FolderName", u"Default");
  PutTotal(u"Default", 1);
  // A record without a NickName takes its label from the Model. Being in "Default", it loads as a
  // root printer and not in a folder.
  Put(u"Default", u"001_Printer", u"<Model>bare</Model>");
  const favorites::LoadResult loaded = favorites::LoadFavoriteTree(path_);
  EXPECT_TRUE(loaded.complete);
  EXPECT_EQ(Shape(loaded.tree), "[Gaps: one four] [Zero:] [Negative:] [No total:] [" + std::string(259, 'x') + ":] bare")
      << "a name too long is cut to 259 characters, the folder kept";
}

TEST_F(FavoritesStoreTest, AMissingKeyIsCreatedAndLoadsAsTheRootAlone) {
  // SetUp has deleted the key, so this load finds nothing and has to make it.
  const favorites::LoadResult loaded = favorites::LoadFavoriteTree(path_);
  EXPECT_TRUE(loaded.tree.empty());
  EXPECT_TRUE(loaded.complete);
  EXPECT_TRUE(Exists(u""));
}

TEST_F(FavoritesStoreTest, TheHandOverKeyIsTakenUnderTheRootAndDeleted) {
  Put(u"Default\\Unorganized", u"001_Printer", Record(u"same", u"M"));
  Put(u"Default\\Unorganized", u"002_Printer", Record(u"", u"other"));
  PutTotal(u"Default\\Unorganized", 2);
  // The tree already holds a "same", so the import adds a second one with an equal label.
  FavoriteTree tree = {Printer(u"same")};
  EXPECT_TRUE(favorites::ImportUnorganized(path_, tree));
  EXPECT_EQ(Shape(tree), "same same other") << "labels are not made unique";
  EXPECT_FALSE(Exists(u"Default\\Unorganized"));
  // The first import deleted the key, so the same printers cannot be taken twice.
  EXPECT_FALSE(favorites::ImportUnorganized(path_, tree)) << "nothing left to take";

  // The second total is -2 as a signed number. For both totals the printer lying there is not
  // taken.
  for (DWORD total : {0u, 0xFFFFFFFEu}) {
    Put(u"Default\\Unorganized", u"001_Printer", Record(u"x", u"M"));
    PutTotal(u"Default\\Unorganized", total);
    FavoriteTree none;
    EXPECT_FALSE(favorites::ImportUnorganized(path_, none)) << total;
    EXPECT_TRUE(none.empty()) << total;
  }
}

TEST_F(FavoritesStoreTest, ASaveReplacesWhatTheTreeNoLongerHoldsOnlyAfterWritingAll) {
  ASSERT_TRUE(favorites::SaveFavoriteTree(
      path_, {Folder(u"A", {Printer(u"a1"), Printer(u"a2"), Printer(u"a3")}), Folder(u"B"), Folder(u"C"), Printer(u"r")}));
  // A subkey outside the numbering that a save uses; the next save has to remove it too.
  Put(u"Stray", u"FolderName", u"Stray");
  // Now A has one printer, C and the root printers are gone.
  ASSERT_TRUE(favorites::SaveFavoriteTree(path_, {Folder(u"A", {Printer(u"a1")}), Folder(u"B")}));
  EXPECT_EQ(Load(), "[A: a1] [B:]");
  // Folder A keeps its key, so its surplus printer values have to be deleted one by one.
  EXPECT_EQ(Text(u"001_FavFolder", u"002_Printer"), u"<none>");
  EXPECT_FALSE(Exists(u"003_FavFolder"));
  // The second tree has no root printers, so their key goes as well.
  EXPECT_FALSE(Exists(u"Default"));
  EXPECT_FALSE(Exists(u"Stray"));
}

TEST_F(FavoritesStoreTest, AFailedWriteIsReportedAndLosesNoStoredPrinter) {
  ASSERT_TRUE(favorites::SaveFavoriteTree(path_, {Folder(u"A", {Printer(u"a1")}), Folder(u"B", {Printer(u"b1")}),
                                                  Folder(u"C", {Printer(u"c1")})}));
  const struct {
    const char16_t* failing;  // the value name whose write fails in the second key
    const char* why;
  } cases[] = {{u"Total", "the count"}, {u"001_Printer", "a printer"}, {u"FolderName", "the name"}};
  for (const auto& c : cases) {
    // Counts the keys by watching the handle change from one write to the next, so it relies on a
    // key's values being written together.
    int keysSeen = 0;
    HKEY last = nullptr;
    const favorites::ValueSetter failing = [&](HKEY key, LPCWSTR name, DWORD type, const BYTE* data, DWORD bytes) {
      if (key != last) ++keysSeen, last = key;
      // Only the chosen value in the second key is refused; other writes reach the registry. The
      // cast gives both returns the same type, which the lambda needs.
      if (keysSeen == 2 && std::u16string(name) == c.failing) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
      return RegSetValueExW(key, name, 0, type, data, bytes);
    };
    // The new tree has no folder C, so a complete save would remove it. A save that stopped early
    // must not have got as far as removing.
    EXPECT_FALSE(favorites::SaveFavoriteTree(path_, {Folder(u"A", {Printer(u"a1")}), Folder(u"B", {Printer(u"b2")})},
                                             failing))
        << c.why;
    const std::string back = Load();
    // Only c1 is looked for, as A and B may already be partly rewritten when the write fails.
    EXPECT_NE(back.find("c1"), std::string::npos) << c.why << ": " << back;
  }
}

}  // namespace
