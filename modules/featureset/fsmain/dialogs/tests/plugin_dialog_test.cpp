// The plug-in dialog against a fake module host: the list of optional modules, which buttons
// each sheet offers, adding a chosen file (checked before anything of it runs, copied whole)
// and deleting a module with the messages of each refusal, and the output module kept on OK.
#include <gtest/gtest.h>

#include <map>

#include "CAboutPlugInDlg.h"
#include "about_fixture.h"
#include "platform/registry.h"

namespace abouttest {
namespace {

// One printer's module records and the answers the modules would give.
struct FakeHost {
  // One entry of the module list. The dialog shows optional entries alone, so a row number in the
  // list is not the index in records.
  struct Record {
    std::u16string file;
    bool optional;
    bool enabled;
  };
  std::vector<Record> records;
  // Zero lets an addition go on. In the cases below 2 means the file is no plug-in, 9 that the
  // driver does not support it, and 8 ends the attempt without a message.
  int queryResult = 0;
  MODULE_STATE_INFO state{};
  // Without a value QueryModuleInfo reports failure, as for a module that names no size for its
  // private data.
  std::optional<DWORD> privateSize;
  std::map<std::u16string, ULONGLONG> versions;  // by file name, any folder
  int addResult = 0;
  int removeResult = 0;
  std::map<DWORD, bool> pdlEnabled;
  // Queries, additions, removals and state changes in the order they came. The tests compare the
  // complete list, so an extra call fails a case as surely as a missing one. Listing, sizes and
  // file versions are not logged.
  std::vector<std::string> calls;

  static std::u16string NameOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'\\');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
  }
  // Cuts each UTF-16 unit down to one char, which is right for the plain ASCII names and paths
  // used here and would garble others.
  static std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
};
// Global because the factory is a plain function without context and makes a new FakeModules at
// each call; the tests set the answers and read the calls here, whatever the lifetime of those
// objects.
FakeHost g_host;

// Holds no state of its own: the answers come from g_host, so a test can change them between two
// openings of the dialog.
class FakeModules : public fsmain::PlugInModules {
 public:
  bool ListModuleEntries(MODULE_LIST_ITEM* items, DWORD* count) override {
    const DWORD n = static_cast<DWORD>(g_host.records.size());
    // The usual two calls: with no buffer, or one too small, the caller learns the count needed
    // and gets false. With the three records of SetUp the first call gives 3 and false, and a
    // second one with room for 3 gives true.
    if (items == nullptr || *count < n) {
      *count = n;
      return false;
    }
    for (DWORD i = 0; i < n; ++i) {
      // The terminator is copied too, at two bytes a character: "NOTES.DLL" has 9 characters and
      // takes 20 bytes. The length is not checked, so a test's file names must fit szFile.
      std::memcpy(items[i].szFile, g_host.records[i].file.c_str(), (g_host.records[i].file.size() + 1) * 2);
      items[i].bOptional = g_host.records[i].optional ? 1 : 0;
      items[i].bEnabled = g_host.records[i].enabled ? 1 : 0;
    }
    *count = n;
    return true;
  }
  int QueryModuleState(const WCHAR* path, MODULE_STATE_INFO* info) override {
    // Logged before the answer is given, so refused queries show up as well; the state is filled
    // in whatever the result.
    g_host.calls.push_back("query " + FakeHost::Narrow(path));
    *info = g_host.state;
    return g_host.queryResult;
  }
  bool QueryModuleInfo(const WCHAR*, DWORD* size) override {
    // Without a configured size the caller's variable is left as it was, and the false result has
    // to tell it so.
    if (g_host.privateSize) *size = *g_host.privateSize;
    return g_host.privateSize.has_value();
  }
  ULONGLONG GetFileVersion(const WCHAR* path) override {
    // A Windows path is turned into the path of the real file first. A file that does not exist
    // has version 0 even if the map has an entry for it, so a test that wants an installed version
    // must also write the file.
    const std::string mapped = qv::platform::MapPath(path);
    if (mapped.empty() || !std::filesystem::exists(mapped)) return 0;
    // Looked up by the whole path just as the caller passed it, so the tests enter full paths: the
    // target in the driver folder and the chosen file on its medium.
    auto it = g_host.versions.find(std::u16string(path));
    return it != g_host.versions.end() ? it->second : 0;
  }
  int AddModule(const WCHAR* path) override {
    g_host.calls.push_back("add " + FakeHost::Narrow(path));
    return g_host.addResult;
  }
  int RemoveModule(const WCHAR* path) override {
    g_host.calls.push_back("remove " + FakeHost::Narrow(path));
    return g_host.removeResult;
  }
  int SetModuleState(const WCHAR* file, DWORD state) override {
    g_host.calls.push_back("state " + FakeHost::Narrow(file) + " " + std::to_string(state));
    return 0;
  }
  // An index the test has not set is entered as false, so entries count as disabled until a test
  // says otherwise.
  bool IsEntryEnabled(const char*, DWORD index) override { return g_host.pdlEnabled[index]; }
};

std::unique_ptr<fsmain::PlugInModules> OpenFake(const WCHAR*) { return std::make_unique<FakeModules>(); }

// Builds a driver folder with real modules while the module host is faked. Version texts thus come
// from actual files, and what the host answers or is asked stays in the hands of the test.
class PlugInTest : public AboutTest {
 protected:
  void SetUp() override {
    AboutTest::SetUp();
    if (HasFatalFailure()) return;
    // The global outlives a test, so it is put back before the defaults below are set; answers and
    // calls of an earlier test would otherwise carry over.
    g_host = FakeHost{};
    g_host.state.dwState = MODULE_STATE_NOT_INSTALLED;
    // One required module, which the list must leave out, one optional module with a version
    // record and one without. In the dialog, row 0 is therefore QWPD31RT.DLL and row 1 NOTES.DLL,
    // the numbers that the select steps use.
    g_host.records = {{u"QWFS31RT.DLL", false, true}, {u"QWPD31RT.DLL", true, true}, {u"NOTES.DLL", true, false}};
    fsmain::SetPlugInModulesFactory(&OpenFake);
    CopyBuilt("QWFS31RT.so", "QWFS31RT.so");
    CopyBuilt("QWPD31RT.so", "QWPD31RT.so");
    Write(driverDir_ + "/NOTES.DLL", "no version record here");
    // The chosen plug-in: a module of ours with its version record, outside the driver folder.
    std::filesystem::create_directories(root_ + "/c/media");
    // A genuine module of the build serves as the plug-in to add, since the dialog checks a file's
    // version record before it asks the module anything.
    std::filesystem::copy_file(std::string(QV_BUILT_DRIVER_DIR) + "/QWRC31RT.so", root_ + "/c/media/PLUGIN.so");
  }
  void TearDown() override {
    fsmain::SetPlugInModulesFactory(nullptr);
    AboutTest::TearDown();
  }
  Run Open(const std::string& script, const std::function<void(const ui::ScriptStep&, HWND)>& inspect = {},
           const std::string& snapshots = {}) {
    CAboutPlugInDlg dlg;
    return Drive([&] { return dlg.DoModal(nullptr, pd.GetMainPrivateData(), &collection); }, script, inspect,
                 snapshots);
  }
  // A step's window can be a control inside the dialog, so the search for the id starts from the
  // top-level window.
  static bool Visible(HWND window, int id) { return IsWindowVisible(GetDlgItem(GetAncestor(window, GA_ROOT), id)) != 0; }
  static bool Enabled(HWND window, int id) { return IsWindowEnabled(GetDlgItem(GetAncestor(window, GA_ROOT), id)) != 0; }
  // A file that is missing reads as an empty string, which the test of Add uses to show that
  // nothing was copied to the target.
  std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Add needs both: createFlags 1 for the device sheet and QvPluginCtrl as a DWORD of 1, written
  // here as its little-endian bytes.
  void AllowAdd() {
    host.createFlags = 1;
    std::vector<BYTE> one{1, 0, 0, 0};
    pd.values()["QvPluginCtrl"] = {REG_DWORD, one};
  }
  // Set when the fixture object is built, before SetUp runs. File names are appended directly, so
  // it has to end with a separator.
  const std::u16string kDriver = qv::platform::GetDriverDirectoryW();
};

TEST_F(PlugInTest, TheDocumentSheetListsTheOptionalModulesWithOkOnly) {
  std::vector<std::u16string> rows;
  // Each flag starts opposite to what is expected, so the test fails if the select step and its
  // inspection do not take place.
  bool ok = false, cancel = true, add = true, del = true, close = true;
  const Run run = Open("wait \"Plug-in Information\"\nselect 1192 0\npress 1",
                       [&](const ui::ScriptStep& step, HWND w) {
                         if (step.command != "select") return;
                         // The three columns of a row come joined by "|", which is why the row of
                         // the file without a version record reads "||".
                         rows = ListRows(GetAncestor(w, GA_ROOT), 1192, 3);
                         ok = Visible(w, IDOK);
                         cancel = Visible(w, IDCANCEL);
                         add = Visible(w, 10) && Enabled(w, 10);
                         del = Enabled(w, 1857) && Visible(w, 1857);
                         close = Visible(w, 1859);
                       },
                       "plugin-document");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(run.answer, 1);
  // The required main feature set is not listed; the file without a version record is, with
  // empty texts. Module shows "Comments", Description "FileDescription", Version "FileVersion".
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], u"Output to PDF|QWPD31RT printer driver module|3.1.0.0");
  EXPECT_EQ(rows[1], u"||");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(cancel || add || del || close);
  // Showing the list and selecting a row must not ask the modules anything; the texts come from
  // the files' version records.
  EXPECT_TRUE(g_host.calls.empty());
}

TEST_F(PlugInTest, TheDeviceSheetOffersAddOnlyWhenThePrinterAllowsIt) {
  host.createFlags = 1;
  struct Case {
    // None removes the value altogether, which has to hide Add just as a value other than 1 does.
    std::optional<DWORD> control;
    bool addShown;
    const char* why;
  } cases[] = {{1, true, "QvPluginCtrl 1"}, {std::nullopt, false, "no QvPluginCtrl"}, {2, false, "another value"}};
  for (const Case& c : cases) {
    pd.values().erase("QvPluginCtrl");
    if (c.control) {
      std::vector<BYTE> bytes(4);
      std::memcpy(bytes.data(), &*c.control, 4);
      pd.values()["QvPluginCtrl"] = {REG_DWORD, bytes};
    }
    bool add = false, ok = true, close = false, deleteBefore = true, deleteAfter = false;
    // A hidden button still has a rectangle, so the place of Add can be read even where it is not
    // offered and compared with that of Delete.
    RECT addRect{}, deleteRect{};
    const Run run = Open("wait \"Plug-in Information\"\nselect 1192 1\npress 1859", [&](const ui::ScriptStep& step, HWND w) {
      HWND root = GetAncestor(w, GA_ROOT);
      // The same buttons are looked at twice: after "wait" no row is selected and Delete must be
      // disabled, and after "select" it must be enabled.
      if (step.command == "wait") {
        add = Visible(w, 10) && Enabled(w, 10);
        ok = Visible(w, IDOK) || Visible(w, IDCANCEL);
        close = Visible(w, 1859);
        deleteBefore = Enabled(w, 1857);
        GetWindowRect(GetDlgItem(root, 10), &addRect);
        GetWindowRect(GetDlgItem(root, 1857), &deleteRect);
      } else if (step.command == "select") {
        deleteAfter = Enabled(w, 1857);
      }
    });
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(run.answer, 0) << c.why << ": Close is no OK";
    EXPECT_EQ(add, c.addShown) << c.why;
    EXPECT_FALSE(ok) << c.why;
    EXPECT_TRUE(close) << c.why;
    EXPECT_FALSE(deleteBefore) << c.why << ": nothing selected";
    EXPECT_TRUE(deleteAfter) << c.why << ": a row selected";
    if (!c.addShown) {
      EXPECT_EQ(deleteRect.left, addRect.left) << c.why << ": Delete sits where Add was";
    }
  }
}

// Delete depends on the row and on the printer at once. With pdlCode 7, row 0, the PDF output, is
// held while row 1 can still go; the lock flag 0x40000 or read-only data disables it for row 1 as
// well.
TEST_F(PlugInTest, DeleteStaysDisabledWhereItMustNot) {
  host.createFlags = 1;
  struct Case {
    int row;
    BYTE pdl;
    DWORD lock;
    bool readOnly;
    bool enabled;
    const char* why;
  } cases[] = {
      {0, 0, 0, false, true, "an optional module"},
      {0, 7, 0, false, false, "Output to PDF while the printer prints PDF"},
      {1, 7, 0, false, true, "another module while the printer prints PDF"},
      {1, 0, 0x40000, false, false, "the GUI lock"},
      {1, 0, 0, true, false, "read-only printer data"},
  };
  for (const Case& c : cases) {
    pd.GetPrinterSetup()->pdlCode = c.pdl;
    pd.GetPrinterSetup()->lockFlags = c.lock;
    pd.readOnly = c.readOnly;
    // Starts as the opposite of the expected state, so a script that does not get to the selection
    // fails the case.
    bool enabled = !c.enabled;
    const Run run = Open("select 1192 " + std::to_string(c.row) + "\npress 1859",
                         [&](const ui::ScriptStep& step, HWND w) {
                           if (step.command == "select") enabled = Enabled(w, 1857);
                         });
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(enabled, c.enabled) << c.why;
  }
}

// The checks run in stages, and the call list shows how far a file got: with no calls it was
// refused from the file alone, with just a query the module's answer or a question stopped it, and
// with an "add" it was registered.
TEST_F(PlugInTest, AddChecksQueriesCopiesAndRegisters) {
  const std::string chosen = "C:\\media\\PLUGIN.DLL";
  const std::u16string chosenW(chosen.begin(), chosen.end());
  const std::u16string target = kDriver + u"PLUGIN.DLL";
  const std::string targetN(target.begin(), target.end());
  // The link points to the very plug-in that the first case accepts, so being a link is the one
  // thing that can get it refused.
  std::filesystem::create_symlink(root_ + "/c/media/PLUGIN.so", root_ + "/c/media/LINKED.so");
  Write(root_ + "/c/media/TEXT.so", "not a library");
  std::filesystem::copy_file(std::string(QV_BUILT_DRIVER_DIR) + "/../testlibs/QvNoVersion.so",
                             root_ + "/c/media/FOREIGN.so");
  struct Case {
    const char* why;
    std::string file;
    int query;
    BYTE standard;
    // The state the module reports: 903 lets the addition go on, 901 is refused as already
    // installed with message 2302.
    DWORD state;
    // A size of 100 is accepted, 2048 is too much and gives message 2313, and none means that the
    // module names no size.
    std::optional<DWORD> privateSize;
    std::optional<ULONGLONG> installedVersion;  // a file of this version at the target first
    // Compared with the installed version. Installed 5 and offered 4 asks 2305, where Yes keeps
    // the installed file and No copies the older one over it. Installed 3 and offered 4 asks 2307,
    // where Yes replaces and No keeps. Equal versions ask nothing. Yes and No both go on to
    // register the module; Cancel does not.
    ULONGLONG offeredVersion;
    std::string answers;  // the message boxes' buttons, one a line
    std::vector<WORD> messages;
    std::vector<std::string> calls;
    // Says whether the target ends up equal to the chosen file. It is independent of the
    // registration: a kept file is registered without being copied.
    bool copied;
  } cases[] = {
      {"a new plug-in is copied and registered", chosen, 0, 0, 903, 100, std::nullopt, 1, "", {},
       {"query " + chosen, "add " + targetN}, true},
      {"a link is refused before anything runs", "C:\\media\\LINKED.DLL", 0, 0, 903, std::nullopt, std::nullopt, 1,
       "press OK\n", {2301}, {}, false},
      {"a file that is no library", "C:\\media\\TEXT.DLL", 0, 0, 903, std::nullopt, std::nullopt, 1, "press OK\n",
       {2301}, {}, false},
      {"a library without our version record is never loaded", "C:\\media\\FOREIGN.DLL", 0, 0, 903, std::nullopt,
       std::nullopt, 1, "press OK\n", {2301}, {}, false},
      {"the module says it is none", chosen, 2, 0, 903, std::nullopt, std::nullopt, 1, "press OK\n", {2301},
       {"query " + chosen}, false},
      {"not supported by the driver", chosen, 9, 0, 903, std::nullopt, std::nullopt, 1, "press OK\n", {2303},
       {"query " + chosen}, false},
      {"another refusal says nothing", chosen, 8, 0, 903, std::nullopt, std::nullopt, 1, "", {}, {"query " + chosen},
       false},
      {"a standard module", chosen, 0, 1, 903, std::nullopt, std::nullopt, 1, "press OK\n", {2304},
       {"query " + chosen}, false},
      {"already installed", chosen, 0, 0, 901, std::nullopt, std::nullopt, 1, "press OK\n", {2302},
       {"query " + chosen}, false},
      {"no room for its private data", chosen, 0, 0, 903, 2048, std::nullopt, 1, "press OK\n", {2313},
       {"query " + chosen}, false},
      {"a newer installed file, No: the older chosen one is copied over it", chosen, 0, 0, 903, std::nullopt, 5, 4,
       "press No\n", {2305}, {"query " + chosen, "add " + targetN}, true},
      {"a newer installed file, Yes: kept and installed", chosen, 0, 0, 903, std::nullopt, 5, 4, "press Yes\n",
       {2305}, {"query " + chosen, "add " + targetN}, false},
      {"a newer installed file, Cancel: nothing", chosen, 0, 0, 903, std::nullopt, 5, 4, "press Cancel\n", {2305},
       {"query " + chosen}, false},
      {"an older installed file, Yes: replaced", chosen, 0, 0, 903, std::nullopt, 3, 4, "press Yes\n", {2307},
       {"query " + chosen, "add " + targetN}, true},
      {"an older installed file, No: kept", chosen, 0, 0, 903, std::nullopt, 3, 4, "press No\n", {2307},
       {"query " + chosen, "add " + targetN}, false},
      {"the same version: kept and installed", chosen, 0, 0, 903, std::nullopt, 4, 4, "", {},
       {"query " + chosen, "add " + targetN}, false},
  };
  for (const Case& c : cases) {
    AllowAdd();
    g_host.calls.clear();
    g_host.queryResult = c.query;
    g_host.state.bStandard = c.standard;
    g_host.state.dwState = c.state;
    g_host.privateSize = c.privateSize;
    g_host.versions.clear();
    // An earlier case may have left a copy, which would count as an installed file, so the target
    // is cleared under both spellings of its name.
    std::filesystem::remove(driverDir_ + "/PLUGIN.so");
    std::filesystem::remove(driverDir_ + "/PLUGIN.DLL");
    if (c.installedVersion) {
      // The content differs from the genuine module, so reading the target afterwards shows which
      // of the two files is there.
      Write(driverDir_ + "/PLUGIN.so", "the installed copy");
      g_host.versions[target] = *c.installedVersion;
    }
    g_host.versions[std::u16string(c.file.begin(), c.file.end())] = c.offeredVersion;
    qv::platform::ClearShownMessageBoxes();
    // The counter runs on over the cases, so each case looks at the difference.
    const int verifiedBefore = pd.verifications;
    const Run run = Open("press 10\nfile " + c.file + "\n" + c.answers + "press 1859");
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(MessagesShown(), c.messages) << c.why;
    for (const auto& box : qv::platform::ShownMessageBoxes()) EXPECT_EQ(box.caption, pd.texts[2300]) << c.why;
    EXPECT_EQ(g_host.calls, c.calls) << c.why;
    const std::string now = Slurp(driverDir_ + "/PLUGIN.so");
    if (c.copied) {
      EXPECT_EQ(now, Slurp(root_ + "/c/media/PLUGIN.so")) << c.why;
    } else {
      EXPECT_EQ(now, c.installedVersion ? "the installed copy" : "") << c.why;
    }
    // True when the last call starts with "add ". A registration must be followed by exactly one
    // verification of the printer data, and a refusal by none.
    const bool added = !c.calls.empty() && c.calls.back().rfind("add ", 0) == 0;
    EXPECT_EQ(pd.verifications - verifiedBefore, added ? 1 : 0) << c.why;
  }
  // The question names the file in the place of its "%s".
  ASSERT_FALSE(pd.texts[2305].empty());
}

TEST_F(PlugInTest, RefusalsOfTheModuleHostAreReported) {
  AllowAdd();
  // The file passes the checks and is copied, but the host refuses to register it; the user must
  // then see message 2314.
  g_host.addResult = 8;
  Run run = Open("press 10\nfile C:\\media\\PLUGIN.DLL\npress OK\npress 1859");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(MessagesShown(), std::vector<WORD>{2314});

  qv::platform::ClearShownMessageBoxes();
  g_host.calls.clear();
  // The default state is not installed, and with it the deletion would end after the query. It has
  // to count as installed for the host's refusal to be reached.
  g_host.state.dwState = MODULE_STATE_ENABLED;
  g_host.removeResult = 5;
  run = Open("select 1192 0\npress 1857\npress Yes\npress OK\npress 1859");
  EXPECT_TRUE(run.scriptOk) << run.error;
  const std::u16string path = kDriver + u"QWPD31RT.DLL";
  EXPECT_EQ(g_host.calls, (std::vector<std::string>{"query " + FakeHost::Narrow(path), "remove " + FakeHost::Narrow(path)}));
  // First the question whether to delete, then the report of the refusal, each closed by its own
  // step of the script.
  EXPECT_EQ(MessagesShown(), (std::vector<WORD>{2309, 2314}));
}

// The question comes before the query: answering No leaves the call list empty, while Yes asks for
// the module's state and removes it only if it is installed and not a standard module.
TEST_F(PlugInTest, DeleteAsksAndRemovesOnlyAnInstalledPlugIn) {
  host.createFlags = 1;
  const std::string path = FakeHost::Narrow(kDriver + u"QWPD31RT.DLL");
  struct Case {
    std::string answer;
    DWORD state;
    BYTE standard;
    std::vector<std::string> calls;
    const char* why;
  } cases[] = {
      {"press Yes", MODULE_STATE_ENABLED, 0, {"query " + path, "remove " + path}, "Yes removes it"},
      {"press No", MODULE_STATE_ENABLED, 0, {}, "No keeps it"},
      {"press Yes", MODULE_STATE_NOT_INSTALLED, 0, {"query " + path}, "not installed: nothing to remove"},
      {"press Yes", MODULE_STATE_ENABLED, 1, {"query " + path}, "a standard module stays"},
  };
  for (const Case& c : cases) {
    g_host.calls.clear();
    g_host.state.dwState = c.state;
    g_host.state.bStandard = c.standard;
    qv::platform::ClearShownMessageBoxes();
    const Run run = Open("select 1192 0\npress 1857\n" + c.answer + "\npress 1859");
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(g_host.calls, c.calls) << c.why;
    ASSERT_EQ(qv::platform::ShownMessageBoxes().size(), 1u) << c.why;
    // The question has the file's name set into it, so it no longer equals the text in the table
    // and is searched for the name instead.
    EXPECT_NE(qv::platform::ShownMessageBoxes()[0].text.find(u"QWPD31RT.DLL"), std::u16string::npos) << c.why;
    EXPECT_EQ(qv::platform::ShownMessageBoxes()[0].caption, pd.texts[2310]) << c.why;
  }
}

TEST_F(PlugInTest, OkMovesThePrinterToAnEnabledOutputModule) {
  // The model speaks PDF (7) and PCL XL (0); the printer used PDL1 (PCL XL), now disabled.
  struct Case {
    bool storedLong;
    const char* why;
  } cases[] = {{true, "the stored block is long enough: bytes 192 and 193 change"},
               {false, "a short stored value is left alone"}};
  for (const Case& c : cases) {
    Model m = StandardModel({});
    std::vector<BYTE> bytes = m.bytes();
    // Append two language codes behind BASE_FEATURES and grow its record.
    auto* rec = reinterpret_cast<MD_BASE*>(bytes.data());
    const WORD languages[2] = {7, 0};
    rec->wPdlCount = 2;
    // Two language codes of 2 bytes each make the record 4 bytes longer. Both fields must be
    // written before the insertion below, which may move the vector's storage and leave rec
    // dangling.
    rec->hdr.dwSize += sizeof languages;
    // The codes go directly behind the fixed part of the first record, and the records after it
    // move up by 4 bytes; the enlarged dwSize keeps the way to them right.
    bytes.insert(bytes.begin() + sizeof(MD_BASE), reinterpret_cast<const BYTE*>(languages),
                 reinterpret_cast<const BYTE*>(languages) + sizeof languages);
    pd.SetModelImage(bytes);
    pd.SetSetupBlock(SetupBlock());
    PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
    // The printer starts on module 1 with code 0, which matches the PDL1 entry that is disabled
    // below.
    setup->pdlModuleNumber = 1;
    setup->pdlCode = 0;
    MODULE_REGISTRY_ENTRY xl{}, pdf{};
    std::strcpy(xl.szEngineFile, "QWXL31RT.DLL");
    xl.dwFlags = 0;  // disabled
    std::strcpy(pdf.szEngineFile, "QWPD31RT.DLL");
    pdf.dwFlags = MODULE_FLAG_LOAD | 7;
    pd.SetModuleRegistryEntry("PDL1", &xl);
    pd.SetModuleRegistryEntry("PDL2", &pdf);
    // With the map empty, IsEntryEnabled answers false for every index, so what sets PDL2 apart
    // from PDL1 here is its registry entry.
    g_host.pdlEnabled.clear();
    // Filled with 0xAB so that a changed byte stands out. The short value has 100 bytes and so
    // does not reach offsets 192 and 193.
    std::vector<BYTE> stored(c.storedLong ? sizeof(PRINTER_SETUP_BLOCK) + 4 : 100, 0xAB);
    pd.values()["Setup"] = {REG_BINARY, stored};
    const Run run = Open("press 1");
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    // The block in memory changes in both cases; the length of the stored value matters only for
    // what is written back to "Setup".
    EXPECT_EQ(setup->pdlModuleNumber, 2) << c.why;
    EXPECT_EQ(setup->pdlCode, 7) << c.why;
    std::vector<BYTE> expected = stored;
    if (c.storedLong) {
      // Module number 2 at offset 192 and language code 7 at 193. The rest, including the 4 bytes
      // beyond the block, must come back unchanged and at the same length.
      expected[192] = 2;
      expected[193] = 7;
    }
    EXPECT_EQ(pd.values()["Setup"].data, expected) << c.why;
  }
}

}  // namespace
}  // namespace abouttest
