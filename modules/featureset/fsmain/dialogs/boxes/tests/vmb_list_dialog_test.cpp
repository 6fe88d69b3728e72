// The virtual-mailbox list editor over a stored list: the name order, New within 255 entries,
// renaming and the tray lists, importing and exporting list files, and what OK and Cancel
// store.
#include <gtest/gtest.h>

#include <filesystem>

#include "CVMBDlg2.h"
#include "boxes_fixture.h"
#include "lists/ListFile.h"
#include "lists/VmbList.h"
#include "platform/controls.h"

namespace boxestest {
namespace {


// Ids used in the scripts: 1149 is the list, 1148 the name field, 1061 the tray field, 1896 New,
// 1152 Delete, 1153 Import, 1154 Export, and 1 is OK.
class VmbListDialogTest : public BoxDialogTest {
 protected:
  // Entries are saved in the order given, so a test can store an unsorted list. The ASSERT ends
  // only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void StoreList(const qv::lists::VMBList& list) {
    auto store = Store();
    ASSERT_TRUE(qv::lists::SaveVMBList(store, list, nullptr));
  }
  // Reads the list back through a new store object, so the checks see what was really saved and
  // not what the dialog held in memory.
  qv::lists::VMBList Stored() {
    auto store = Store();
    return qv::lists::LoadVMBList(store);
  }
  std::vector<std::u16string> StoredNames() {
    std::vector<std::u16string> names;
    for (const auto& e : Stored()) names.push_back(e.Name);
    return names;
  }
  INT_PTR Open() {
    CVMBDlg2 dlg;
    return dlg.DoModal(nullptr, m(), &collection);
  }
  std::string Path(const char* name) { return qv::platform::MapPath(qv::U16FromUtf8(std::string("C:\\") + name)); }
};

// Calls the static AddSorted directly, without a dialog. The new entry goes in front of the first
// one that does not sort before it, which is why "mid" lands ahead of an equal "Mid".
TEST_F(VmbListDialogTest, AddSortedPlacesNamesWithoutCaseForLetters) {
  struct Case {
    std::vector<std::u16string> before;
    std::u16string name;
    std::vector<std::u16string> after;
    const char* why;
  } const cases[] = {
      {{u"Alpha", u"Zeta"}, u"mid", {u"Alpha", u"mid", u"Zeta"}, "letters compare without case"},
      {{u"Mid"}, u"mid", {u"mid", u"Mid"}, "an equal name goes before"},
      {{u"a_1"}, u"a1", {u"a1", u"a_1"}, "other characters by code unit ('1' before '_')"},
      {{}, u"x", {u"x"}, "into an empty list"},
  };
  for (const Case& c : cases) {
    qv::lists::VMBList list;
    for (const auto& n : c.before) list.push_back({n, "1"});
    CVMBDlg2::AddSorted(list, c.name, "2");
    std::vector<std::u16string> names;
    for (const auto& e : list) names.push_back(e.Name);
    EXPECT_EQ(names, c.after) << c.why;
  }
}

// New takes the lowest number not in use: with Mailbox_3 and Mailbox_1 stored, 1 is taken and 2 is
// free. A new entry starts with tray list 1.
TEST_F(VmbListDialogTest, NewPicksTheFirstFreeNameAndStopsAt255) {
  ASSERT_NO_FATAL_FAILURE(StoreList({{u"Mailbox_3", "1"}, {u"Mailbox_1", "2"}}));
  const Run run = Drive([&] { return Open(); }, "press 1896\nexpect 1148 text Mailbox_2\nexpect 1061 text 1\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(run.answer, 1);
  // The store held 3 before 1, so this order shows that the whole list is sorted, not just that
  // the new entry was put in place.
  EXPECT_EQ(StoredNames(), (std::vector<std::u16string>{u"Mailbox_1", u"Mailbox_2", u"Mailbox_3"}));
  std::vector<BYTE> count = Value(qv::lists::kVmbCountValue);
  // The count is a four-byte value with the low byte first. The size is asserted so that reading
  // count[0] is valid.
  ASSERT_EQ(count.size(), 4u);
  EXPECT_EQ(count[0], 3);
  EXPECT_EQ(m()->byte476[0], 1) << "the list is marked defined";

  // The search for a free name respects letter case, unlike the sorting: a stored "mailbox_1" does
  // not block "Mailbox_1".
  ASSERT_NO_FATAL_FAILURE(StoreList({{u"mailbox_1", "1"}}));
  const Run other = Drive([&] { return Open(); }, "press 1896\nexpect 1148 text Mailbox_1\npress OK");
  EXPECT_TRUE(other.scriptOk) << other.error;

  qv::lists::VMBList many;
  // Counting from 1000 gives every name four digits, Box1000 to Box1253, so text order and number
  // order agree.
  for (int i = 0; i < 254; ++i) many.push_back({u"Box" + qv::U16FromUtf8(std::to_string(1000 + i)), "1"});
  ASSERT_NO_FATAL_FAILURE(StoreList(many));
  // One New brings 254 entries to 255 and turns the button off; deleting one entry turns it on
  // again, and OK then stores 254.
  const Run full = Drive([&] { return Open(); },
                         "expect 1896 enabled 1\npress 1896\nexpect 1896 enabled 0\nselect 1149 0\npress 1152\n"
                         "expect 1896 enabled 1\npress OK");
  EXPECT_TRUE(full.scriptOk) << full.error;
  EXPECT_EQ(Stored().size(), 254u);
}

// The dialog opens with the first entry selected, so the scripts edit Alpha without choosing it.
// End and Shift+Home mark the whole text, typing replaces it, and the click into the other field
// takes the focus away, which sets off the check.
TEST_F(VmbListDialogTest, RenamingAndTrayListsAreCheckedWhenTheFieldIsLeft) {
  struct Case {
    const char* why;
    std::string script;
    // Names in stored order. Renaming does not sort again: Alpha renamed to Zulu still comes
    // before Beta.
    std::vector<std::u16string> names;
    std::string traysOfFirst;
  } const cases[] = {
      {"another entry's name restores the old one", "click 1148\nkey End\nkey Shift+Home\ntype Beta\nclick 1061\nexpect 1148 text Alpha\npress OK",
       {u"Alpha", u"Beta"}, "1"},
      {"an empty name restores the old one", "click 1148\nkey End\nkey Shift+Home\nkey Delete\nclick 1061\nexpect 1148 text Alpha\npress OK",
       {u"Alpha", u"Beta"}, "1"},
      {"the same name in other letter case is taken", "click 1148\nkey End\nkey Shift+Home\ntype ALPHA\nclick 1061\npress OK",
       {u"ALPHA", u"Beta"}, "1"},
      {"a new name keeps its place in the list", "click 1148\nkey End\nkey Shift+Home\ntype Zulu\nclick 1061\npress OK",
       {u"Zulu", u"Beta"}, "1"},
      {"1,,2 restores the old trays", "click 1061\nkey End\nkey Shift+Home\ntype \"1,,2\"\nclick 1148\nexpect 1061 text 1\npress OK",
       {u"Alpha", u"Beta"}, "1"},
      {"1,2, is stored as 1,2 while the field keeps it", "click 1061\nkey End\nkey Shift+Home\ntype \"1,2,\"\nclick 1148\n"
       "expect 1061 text \"1,2,\"\npress OK",
       {u"Alpha", u"Beta"}, "1,2"},
  };
  for (const Case& c : cases) {
    // Each case starts from a newly stored list, because the OK of the case before has changed it.
    ASSERT_NO_FATAL_FAILURE(StoreList({{u"Alpha", "1"}, {u"Beta", "2"}}));
    const Run run = Drive([&] { return Open(); }, c.script);
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(StoredNames(), c.names) << c.why;
    const auto stored = Stored();
    // Guards the stored[0] below; a failure here ends the whole test, not just this case.
    ASSERT_FALSE(stored.empty()) << c.why;
    EXPECT_EQ(stored[0].TrayList, c.traysOfFirst) << c.why;
  }
}

TEST_F(VmbListDialogTest, ADoubleByteNameIsCutToWholeCharacters) {
  // Has to be set before the dialog opens. With a Japanese user language the length of a name is
  // limited in bytes, not in characters.
  pd.userLanguage = 0x0411;
  ASSERT_NO_FATAL_FAILURE(StoreList({{u"Alpha", "1"}}));
  // U+3042 takes two bytes in the Japanese code page, so the 15 characters expected below fill 30
  // bytes and a sixteenth would need 32. Typing 31 goes well past the limit.
  const std::u16string wide(31, u'\u3042');
  std::string typed;
  // Scripts are UTF-8. Converting one unit at a time works because this character is a single
  // UTF-16 unit and not half of a surrogate pair.
  for (char16_t c : wide) typed += qv::Utf8FromU16(std::u16string(1, c));
  std::u16string shown;
  const Run run = Drive([&] { return Open(); }, "click 1148\nkey End\nkey Shift+Home\ntype \"" + typed + "\"\nclick 1061\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Name, std::u16string(15, u'\u3042'));
}

TEST_F(VmbListDialogTest, DeletingSelectsTheNeighbourAndCancelKeepsTheValues) {
  ASSERT_NO_FATAL_FAILURE(StoreList({{u"A", "1"}, {u"B", "2"}, {u"C", "3"}}));
  // The raw bytes are kept so that Cancel can be checked to leave both values untouched, not
  // merely to leave a list that loads the same.
  const std::vector<BYTE> count = Value(qv::lists::kVmbCountValue), data = Value(qv::lists::kVmbDataValue);
  // Deleting the last row moves the selection to the row above, C to B to A. Once the list is
  // empty, the name field, Delete and Export are off.
  const Run cancelled = Drive([&] { return Open(); },
                              "select 1149 2\npress 1152\nexpect 1148 text B\npress 1152\nexpect 1148 text A\npress 1152\n"
                              "expect 1148 text \"\"\nexpect 1148 enabled 0\nexpect 1152 enabled 0\nexpect 1154 enabled 0\n"
                              "press Cancel");
  EXPECT_TRUE(cancelled.scriptOk) << cancelled.error;
  EXPECT_EQ(cancelled.answer, 0);
  EXPECT_EQ(Value(qv::lists::kVmbCountValue), count);
  EXPECT_EQ(Value(qv::lists::kVmbDataValue), data);
  // The Delete key on the list deletes too.
  const Run key = Drive([&] { return Open(); }, "select 1149 0\nclick 1149\nkey Delete\npress OK");
  EXPECT_TRUE(key.scriptOk) << key.error;
  // The cancelled run left all three entries in the store, so a single deletion leaves two.
  EXPECT_EQ(StoredNames().size(), 2u);
}

TEST_F(VmbListDialogTest, AnEmptyStoreOpensWithOkOffUntilNew) {
  // The click back into the name field makes the typed tray list count as left and checked before
  // OK stores it.
  const Run run = Drive([&] { return Open(); },
                        "expect 1 enabled 0\nexpect 1152 enabled 0\npress 1896\nexpect 1 enabled 1\nclick 1061\nkey End\nkey Shift+Home\n"
                        "type \"1,2\"\nclick 1148\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Name, u"Mailbox_1");
  EXPECT_EQ(stored[0].TrayList, "1,2");
}

// The steps depend on each other: the exports create the files, the copies reuse the CSV one under
// other names, and the imports read all of them.
TEST_F(VmbListDialogTest, ExportAndImportListFiles) {
  ASSERT_NO_FATAL_FAILURE(StoreList({{u"Alpha", "1,2"}, {u"Beta", "3-5"}}));
  // The first two exports each create a file and the third writes onto mail.qvv again. The OK
  // after it answers the overwrite question; Cancel then closes the dialog, and the exported files
  // stay.
  const Run exported = Drive([&] { return Open(); },
                             "press 1154\nfile C:\\mail.csv\npress 1154\nfile C:\\mail.qvv\npress 1154\nfile C:\\mail.qvv\n"
                             "press OK\npress Cancel");
  EXPECT_TRUE(exported.scriptOk) << exported.error;
  // 1962 turns up in every run of this test, so 1790 is the message that the overwrite adds.
  EXPECT_EQ(MessagesShown(), (std::vector<WORD>{1790, 1962})) << "the second export onto a file asks first";
  for (const char* name : {"mail.csv", "mail.qvv"}) {
    const auto perms = std::filesystem::status(Path(name)).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none) << name << " is not read-only";
  }
  // Both copies hold the same CSV text under another name. The extension picks the reader without
  // regard to case, so LIST.CSV loads while csv.qvv is read as binary and refused.
  std::filesystem::copy_file(Path("mail.csv"), Path("LIST.CSV"), std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(Path("mail.csv"), Path("csv.qvv"), std::filesystem::copy_options::overwrite_existing);
  struct Case {
    const char* why;
    std::string file;
    std::vector<WORD> messages;
    std::vector<std::u16string> names;
  } const cases[] = {
      {"the CSV file", "C:\\mail.csv", {1962}, {u"Alpha", u"Beta"}},
      {"the binary file", "C:\\mail.qvv", {1962}, {u"Alpha", u"Beta"}},
      {"an upper-case extension is still CSV", "C:\\LIST.CSV", {1962}, {u"Alpha", u"Beta"}},
      {"CSV text under the binary extension is refused, the list kept", "C:\\csv.qvv", {1789, 1962}, {u"Keep"}},
  };
  for (const Case& c : cases) {
    // A successful import replaces the list: Keep is gone from the expected names. It survives
    // only where the file is refused.
    ASSERT_NO_FATAL_FAILURE(StoreList({{u"Keep", "9"}}));
    // Shown messages add up over runs, so without this the check below would also see those of the
    // export and of earlier cases.
    qv::platform::ClearShownMessageBoxes();
    // The refused file brings one message more, 1789, which needs an OK of its own before the OK
    // that closes the dialog.
    const Run run = Drive([&] { return Open(); }, "press 1153\nfile " + c.file + "\n" + (c.messages.size() > 1 ? "press OK\n" : "") + "press OK");
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(MessagesShown(), c.messages) << c.why;
    EXPECT_EQ(StoredNames(), c.names) << c.why;
  }
}

TEST_F(VmbListDialogTest, JobRetentionBitIsClearedAtOnceAndSetOnOk) {
  UseModel(constrainttest::StandardModel({{"JOBRetentionSupport", 1}}));
  // Cleared first, so that finding the bit set afterwards proves that OK set it.
  setup()->installedOptions &= ~0x20u;
  // New comes first because OK is off while the list is empty.
  const Run ok = Drive([&] { return Open(); }, "press 1896\npress OK");
  EXPECT_TRUE(ok.scriptOk) << ok.error;
  EXPECT_EQ(setup()->installedOptions & 0x20u, 0x20u);
  UseModel(constrainttest::StandardModel({}));
  // Set beforehand, with a model that lacks the option. The run ends with Cancel and the bit still
  // goes, so clearing it does not wait for OK.
  setup()->installedOptions |= 0x20u;
  const Run cancelled = Drive([&] { return Open(); }, "press Cancel");
  EXPECT_TRUE(cancelled.scriptOk) << cancelled.error;
  EXPECT_EQ(setup()->installedOptions & 0x20u, 0u);
}

TEST_F(VmbListDialogTest, SnapshotsOfTheDialog) {
  ASSERT_NO_FATAL_FAILURE(StoreList({{u"Alpha", "1,2"}, {u"Beta", "3-5"}}));
  // Covers the second entry selected and then a newly added one; Cancel leaves the stored list
  // alone.
  const Run run = Drive([&] { return Open(); }, "select 1149 1\npress 1896\npress Cancel", "vmblist");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_FALSE(run.snapshots.empty());
  CheckPngs(run.snapshots);
}

}  // namespace
}  // namespace boxestest

namespace boxestest {
namespace {

// The Korean layout widens the dialog by 20 pixels and moves OK 10 and Cancel 15 to the right;
// Bulgarian widens Import to its text, with Export, OK and Cancel following.
TEST_F(VmbListDialogTest, KoreanAndBulgarianLayoutCorrections) {
  ASSERT_NO_FATAL_FAILURE(StoreList({{u"Alpha", "1"}}));
  // width and import are widths, while ok, cancel and exportLeft are left edges. Only differences
  // between two looks are compared, so the tests do not depend on absolute positions.
  struct Shape {
    LONG width = 0, ok = 0, cancel = 0, import = 0, exportLeft = 0;
  };
  // Opens the dialog once in the given language and measures it. The language and the text stay
  // set afterwards, so the look that replaces the Import caption has to come last; otherwise the
  // other two would be measured with the long caption.
  auto look = [&](WORD language, const char16_t* importText) {
    pd.userLanguage = language;
    if (importText != nullptr) pd.texts[1780] = importText;
    Shape s;
    // Queued before Open and run inside it, so the reference to the local s is still valid when
    // the callback writes to it.
    ui::WhenModal([&](HWND dlg) {
      RECT w{}, r{};
      GetWindowRect(dlg, &w);
      s.width = w.right - w.left;
      DialogUtil::GetControlRect(dlg, IDOK, &r);
      s.ok = r.left;
      DialogUtil::GetControlRect(dlg, IDCANCEL, &r);
      s.cancel = r.left;
      DialogUtil::GetControlRect(dlg, 1153, &r);
      s.import = r.right - r.left;
      DialogUtil::GetControlRect(dlg, 1154, &r);
      s.exportLeft = r.left;
      ui::PressButton(GetDlgItem(dlg, IDCANCEL));
    });
    Open();
    return s;
  };
  // The baseline: this layout gets neither correction, and the other two are measured against it.
  const Shape english = look(0x0409, nullptr);
  const Shape korean = look(0x0412, nullptr);
  EXPECT_EQ(korean.width, english.width + 20);
  EXPECT_EQ(korean.ok, english.ok + 10);
  EXPECT_EQ(korean.cancel, english.cancel + 15);
  // Import itself grows by 10 in Korean as well, besides the moves of OK and Cancel.
  EXPECT_EQ(korean.import, english.import + 10);
  const Shape bulgarian = look(0x0402, u"A very long import caption for the button");
  // The growth depends on how wide the text is drawn, so it is measured and not written as a
  // number. It must be above 0, or the comparisons below would pass without any correction.
  const LONG d = bulgarian.import - english.import;
  EXPECT_GT(d, 0) << "Import grows to its text";
  EXPECT_EQ(bulgarian.width, english.width + d);
  EXPECT_EQ(bulgarian.ok, english.ok + d);
  EXPECT_EQ(bulgarian.exportLeft, english.exportLeft + d);
}

}  // namespace
}  // namespace boxestest
