// QWPF31RT loaded from the driver directory of a private root, as the core loads a module: its
// classes, its registry record and commands, and the exports that apply a profile.
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CApiFeatureSet.h"
#include "CApiModuleMgr.h"
#include "main_private_data.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "profile_fixture.h"
#include "testing/fake_module_mgr.h"

namespace {

using profiletest::Entry;
using profiletest::ProfileTest;

using GetClassFn = void* (*)(const char*, int);
using InstallFn = int (*)(CApiModuleMgr*, int);
using CommandFn = int (*)(DWORD, CApiModuleMgr*, int, ...);
using RestoreFn = int (*)(CApiCtrlSetCollection*, HKEY, const char*);

// Fixture that loads a copy of the module for each test and looks its exports up by name. Objects
// obtained from GetClass run code that lives in the module, so a test must delete them before
// TearDown unloads it.
class ModuleTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // A fatal ASSERT in the base SetUp only leaves that function, so without this check the copy
    // below would run with a driver directory that may not exist.
    if (HasFatalFailure()) return;
    // The file has to be in place before the load. It is copied as .so but asked for as .dll, so
    // the load also relies on the platform loader mapping the Windows name to the built library.
    std::filesystem::copy_file(std::string(QV_DRIVER_DIR) + "/QWPF31RT.so", driverDir_ + "/QWPF31RT.so");
    module_ = LoadLibraryW(u"QWPF31RT.dll");
    ASSERT_NE(module_, nullptr);
    getClass_ = reinterpret_cast<GetClassFn>(GetProcAddress(module_, "GetClass"));
    install_ = reinterpret_cast<InstallFn>(GetProcAddress(module_, "InstallModule"));
    command_ = reinterpret_cast<CommandFn>(GetProcAddress(module_, "RunQVModuleCmd"));
    // These three are checked once here, so the tests call them without a null check. A pointer
    // obtained through Export has no such guarantee and needs its own assertion.
    ASSERT_NE(getClass_, nullptr);
    ASSERT_NE(install_, nullptr);
    ASSERT_NE(command_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped early, and module_ is then still null.
    if (module_ != nullptr) FreeLibrary(module_);
    ProfileTest::TearDown();
  }
  // Fn cannot be deduced from the argument, so the caller names it, as in Export<RestoreFn>. The
  // cast is unchecked: a type that differs from the export's real signature still compiles and
  // fails only at the call.
  template <typename Fn>
  Fn Export(const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(module_, name));
  }

  HMODULE module_ = nullptr;
  GetClassFn getClass_ = nullptr;
  InstallFn install_ = nullptr;
  CommandFn command_ = nullptr;
};

// GetClass hands back a bare void*, so each cast must name the type that belongs to the requested
// class. The caller owns the object, hence the delete after each use.
TEST_F(ModuleTest, ClassesByNameWhateverTheCase) {
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"CProfil", "the feature set"}, Case{"cprofil", "lower case"}}) {
    // The second argument is the version the caller expects. 14 matches the module, as the box
    // text at the end of this test shows.
    auto* set = static_cast<CApiCommonFeatureSet*>(getClass_(c.name, 14));
    ASSERT_NE(set, nullptr) << c.why;
    EXPECT_TRUE(set->IsKind(FEATURESET_KIND_PROFIL)) << c.why;
    EXPECT_FALSE(set->IsKind(FEATURESET_KIND_POSTER)) << c.why;
    EXPECT_EQ(set->GetCallPriorities(), nullptr) << c.why;
    set->SetIndex(3);
    EXPECT_EQ(set->GetIndex(), 3) << c.why;
    delete set;
  }
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass_("ccontrolsetprofil", 14));
  ASSERT_NE(collection, nullptr);
  collection->SetPrinterData(&pd_);
  EXPECT_EQ(collection->GetPrinterData(), &pd_);
  delete collection;
  auto* list = static_cast<CApiProfilLinkFromToReg*>(getClass_("CPROFILLINKFROMTOREG", 14));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetList(), nullptr);  // unbound until Init and Load
  delete list;
  auto* store = static_cast<CApiJWPROFQVP*>(getClass_("jwprofqvp", 14));
  ASSERT_NE(store, nullptr);
  delete store;
  // Names of base classes and of classes from other modules give null, not some default object.
  for (const char* other : {"CPoster", "CApiCommonFeatureSet", "CApiPlugInModule", "CApiCtrlSetCollection"}) {
    EXPECT_EQ(getClass_(other, 14), nullptr) << other;
  }
  // The list of shown boxes outlives a single call, so it is emptied first; otherwise the count of
  // one could include an earlier box.
  qv::platform::ClearShownMessageBoxes();
  EXPECT_EQ(getClass_("CProfil", 13), nullptr);
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "the mismatch shows its box";
  EXPECT_EQ(boxes[0].caption, u"Driver version mismatch!");
  // The caller's 13 is printed as 0.13 and the module's own 14 as 0.14, so the text tells which
  // side is older.
  EXPECT_EQ(boxes[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");
}

TEST_F(ModuleTest, RecordAndCommands) {
  qv::testing::FakeModuleMgr manager;
  // Nothing registered yet, not even the main set: nothing to uninstall.
  EXPECT_EQ(command_(602, &manager, 0), MODULE_RESULT_NOT_FOUND);
  EXPECT_EQ(install_(&manager, 0), MODULE_RESULT_OK);
  // Installing again is a success and reuses the existing record. A second record would take the
  // next free name, FeatureSet3, whose absence is checked below.
  EXPECT_EQ(install_(&manager, 0), MODULE_RESULT_OK);
  EXPECT_TRUE(manager.HasRecord("FeatureSet2"));
  EXPECT_FALSE(manager.HasRecord("FeatureSet3"));
  MODULE_REGISTRY_ENTRY e{};
  ASSERT_TRUE(manager.GetModuleRegistryEntry("FeatureSet2", &e));
  EXPECT_STREQ(e.szEngineFile, "QWPF31RT.dll");
  EXPECT_STREQ(e.szEngineClass, "CProfil");
  EXPECT_STREQ(e.szUIFile, "QWPF31RT.dll");
  EXPECT_STREQ(e.szUIClass, "CControlSetProfil");
  EXPECT_EQ(e.dwModuleId, 1232u);
  EXPECT_EQ(e.dwFlags, 0x300u);
  EXPECT_EQ(e.wBlockId, 40000);
  DWORD size = 99;
  for (DWORD command : {603u, 605u, 700u}) EXPECT_EQ(command_(command, &manager, 0, &size), 10) << command;
  // The record from the earlier installs is still there, yet the answer changes, so an existing
  // registration does not stand in for plug-in support.
  manager.SetPlugInSupported(false);
  EXPECT_EQ(install_(&manager, 0), MODULE_RESULT_NOT_ENABLED);
}

// Adds a stored profile list and a collection made by the module itself, so that the restore
// exports run on the same objects the module hands out.
class RestoreTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    if (HasFatalFailure()) return;
    // The second argument is the profile's index. "Nobody", used below, is deliberately not in the
    // list.
    WriteList({Entry("Factory Default", 0), Entry("Office", 1)});
    collection_ = static_cast<CApiCtrlSetCollection*>(getClass_("CControlSetProfil", 14));
    ASSERT_NE(collection_, nullptr);
    collection_->SetPrinterData(&pd_);
  }
  void TearDown() override {
    // This must come before the base TearDown, which unloads the code the collection's destructor
    // needs. Deleting null is harmless if SetUp stopped early.
    delete collection_;
    ModuleTest::TearDown();
  }
  CApiCtrlSetCollection* collection_ = nullptr;
};

// The saved copy and the DEVMODE in force get different markers, so each check shows which of the
// two a field came from: copies from the profile, lockOpened and reserved956 from the printer.
TEST_F(RestoreTest, ProfileDevModeBecomesTheCurrentOne) {
  std::vector<BYTE> saved = CurrentDevMode();
  reinterpret_cast<DEVMODEW*>(saved.data())->dmCopies = 5;
  // The main private section follows the public part directly. Using sizeof(DEVMODEW) as its
  // offset holds only while dmSize has that same value.
  auto* savedMain = reinterpret_cast<MAIN_PRIVATE_DATA*>(saved.data() + sizeof(DEVMODEW));
  std::memset(savedMain->reserved956, 0x11, sizeof savedMain->reserved956);
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "Default DevMode", saved.data(), DWORD(saved.size()), REG_BINARY), 0);
  MAIN_PRIVATE_DATA* main = pd_.GetMainPrivateData();
  ASSERT_NE(main, nullptr);
  std::memset(main->reserved956, 0x22, sizeof main->reserved956);
  // Set after the copy was taken and stored, so the value belongs to the DEVMODE in force alone.
  main->lockOpened = 1;

  auto restore = Export<RestoreFn>("RestoreDevModeFromProfile");
  ASSERT_NE(restore, nullptr);
  const std::vector<BYTE> before = CurrentDevMode();
  // The export returns 0 for an unknown profile as well as for a known one, so only comparing the
  // DEVMODE tells whether something was applied.
  EXPECT_EQ(restore(collection_, HKEY_LOCAL_MACHINE, "Nobody"), 0);
  EXPECT_EQ(CurrentDevMode(), before);
  EXPECT_EQ(restore(collection_, HKEY_LOCAL_MACHINE, "Office"), 0);
  EXPECT_EQ(pd_.GetDevModeW()->dmCopies, 5);
  // Fetched again, so that the checks do not depend on the old address still being valid after the
  // restore.
  main = pd_.GetMainPrivateData();
  EXPECT_EQ(main->lockOpened, 1);
  EXPECT_EQ(main->reserved956[0], 0x22);
}

// Restoring does not copy whatever the profile holds: some values go back unchanged, one is
// corrected, and others are left out by name.
TEST_F(RestoreTest, SavedValuesGoBackToThePrinter) {
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  const LONG minusOne = -1;
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwColorList", "cl", 2, REG_BINARY), 0);
  // A count of -1 is stored as FF FF FF FF and has to arrive at the printer as four zero bytes.
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwCPSCount", &minusOne, 4, REG_DWORD), 0);
  // This name is also that of the module's registry record. Were it written back, four stray bytes
  // would take the record's place, so no record may be found afterwards.
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "FeatureSet2", "evil", 4, REG_BINARY), 0);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "Password", "evil", 4, REG_BINARY), 0);
  auto restore = Export<RestoreFn>("RestoreProfilePrinterReg");
  ASSERT_NE(restore, nullptr);
  EXPECT_EQ(restore(collection_, HKEY_LOCAL_MACHINE, "Office"), 0);
  EXPECT_EQ(Value("JwColorList"), (std::vector<BYTE>{'c', 'l'}));
  EXPECT_EQ(Value("JwCPSCount"), (std::vector<BYTE>{0, 0, 0, 0}));
  // Starts as true, so the check passes only if the lookup really reports the value as missing.
  bool found = true;
  Value("Password", &found);
  EXPECT_FALSE(found);
  MODULE_REGISTRY_ENTRY e{};
  EXPECT_FALSE(pd_.GetModuleRegistryEntry("FeatureSet2", &e));

  // Read-only printer data: only the colour lists, into the user's key.
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwColorList", "CL", 2, REG_BINARY), 0);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwWMarkData", "wm", 2, REG_BINARY), 0);
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(printerdatatest::kPrinter, true));
  EXPECT_EQ(restore(collection_, HKEY_LOCAL_MACHINE, "Office"), 0);
  // Capitals mark the second round: the user's key gets CL, while the printer's own value keeps cl
  // from the first round.
  EXPECT_EQ(UserValue("JwColorList"), (std::vector<BYTE>{'C', 'L'}));
  UserValue("JwWMarkData", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(Value("JwColorList"), (std::vector<BYTE>{'c', 'l'}));
}

}  // namespace
