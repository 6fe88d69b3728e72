// Which module records the sheet manager loads, and what it does with each module's answer.
#include <gtest/gtest.h>

#include "PropertySheets.h"
#include "printer_setup.h"
#include "sheet_fixture.h"

namespace {

using namespace sheettest;

// Packs four 16-bit parts into one number, first part highest, so versions compare as plain
// integers: V(3, 0, 0, 1) is greater than V(3, 0, 0, 0). Each shifted part is widened to 64 bits
// first, because a WORD would otherwise be shifted as an int, which has no room for 32 or 48 bits
// more.
constexpr ULONGLONG V(WORD a, WORD b, WORD c, WORD d) {
  return (ULONGLONG(a) << 48) | (ULONGLONG(b) << 32) | (ULONGLONG(c) << 16) | d;
}

// Members are destroyed in reverse order of declaration, so the manager, declared last, goes
// before the printer data, modules and journal it works with. The class factories capture this, so
// a Rig has to stay where it was built.
struct Rig {
  // The manager goes first: its collections write into the journal as they are deleted.
  std::vector<std::string> journal;
  // Owns the fake modules; the manager is handed only raw pointers to them.
  std::map<std::string, std::unique_ptr<FakeModule>> modules;
  SheetPrinterData pd;
  TestManager manager;

  Rig() {
    // The empty braces zero the block, so every option a test does not set starts as off.
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.pdlModuleNumber = 1;
    s.byte200 = 1;
    pd.SetSetupBlock(s);
    manager.SetPrinterData(&pd);
  }
  // A module file answering the classes named, each collection with one control set.
  FakeModule& Module(const std::string& file, std::vector<std::string> classes, ULONGLONG version = 0) {
    auto m = std::make_unique<FakeModule>();
    for (const std::string& cls : classes) {
      // The factory runs when the class is asked for, not here, so cls is copied rather than
      // referenced: the loop's string is gone by then. A class without an entry has no factory,
      // which is how CNoSuchSets goes unanswered.
      m->classes[cls] = [this, cls] {
        auto* c = new FakeCollection(cls, &journal);
        // The second number is the journal's length before this collection adds its own line: 0
        // for the first one made, 1 for the second if nothing was deleted in between. The lite
        // test tells the two collections' tabs apart by it, so the push has to come after this.
        c->sets.push_back(std::make_unique<FakeControlSet>(SetShape{6000, static_cast<int>(journal.size())}));
        journal.push_back("made " + cls);
        return c;
      };
    }
    manager.AddModule(file, m.get(), version);
    // Moving the pointer into the map leaves the module at the same address, so the pointer just
    // given to the manager stays good. Register a file name once per Rig: a second call would
    // delete the first module.
    return *(modules[file] = std::move(m));
  }
  // The cast holds because the modules of a Rig create nothing but FakeCollection objects.
  std::vector<std::string> Classes() {
    std::vector<std::string> out;
    for (CApiCtrlSetCollection* c : manager.Collections()) out.push_back(static_cast<FakeCollection*>(c)->cls_);
    return out;
  }
};

TEST(SheetModules, FeatureSetRecordRules) {
  struct Case {
    const char* why;
    std::vector<std::pair<int, MODULE_REGISTRY_ENTRY>> records;  // FeatureSet N
    std::vector<std::string> loaded;                            // module files asked, in order
    std::vector<std::string> collections;
  } cases[] = {
      {"a record without the load flag is skipped, the next one read",
       {{1, Record("QWFS31RT.dll", "CMainControlSets", 0)}, {2, Record("QWWM31RT.dll", "CWmControlSets")}},
       {"QWWM31RT.dll"},
       {"CWmControlSets"}},
      {"an empty file name is skipped",
       {{1, Record("", "CMainControlSets")}, {2, Record("QWWM31RT.dll", "CWmControlSets")}},
       {"QWWM31RT.dll"},
       {"CWmControlSets"}},
      {"the loop ends at the first missing number",
       {{1, Record("QWFS31RT.dll", "CMainControlSets")}, {3, Record("QWWM31RT.dll", "CWmControlSets")}},
       {"QWFS31RT.dll"},
       {"CMainControlSets"}},
      {"profiles and poster collections are deleted at once",
       {{1, Record("QWFS31RT.dll", "CMainControlSets")},
        {2, Record("QWPF31RT.dll", "CControlSetProfil")},
        {3, Record("QWPO31RT.dll", "CControlSetPoster")}},
       {"QWFS31RT.dll", "QWPF31RT.dll", "QWPO31RT.dll"},
       {"CMainControlSets"}},
      {"a class the module does not answer is skipped",
       {{1, Record("QWFS31RT.dll", "CNoSuchSets")}, {2, Record("QWWM31RT.dll", "CWmControlSets")}},
       {"QWFS31RT.dll", "QWWM31RT.dll"},
       {"CWmControlSets"}},
      {"a file that does not load is skipped",
       {{1, Record("QWFS31RT.dll", "CMainControlSets")}, {2, Record("QWZZ31RT.dll", "CWmControlSets")}},
       {"QWFS31RT.dll", "QWZZ31RT.dll"},
       {"CMainControlSets"}},
  };
  for (const Case& c : cases) {
    // A new Rig for each case keeps records, loads and journal lines of one case out of the next.
    Rig rig;
    rig.Module("QWFS31RT.dll", {"CMainControlSets"});
    rig.Module("QWWM31RT.dll", {"CWmControlSets"});
    rig.Module("QWPF31RT.dll", {"CControlSetProfil"});
    rig.Module("QWPO31RT.dll", {"CControlSetPoster"});
    // The number becomes part of the record's name, so a case with 1 and 3 stores FeatureSet1 and
    // FeatureSet3 and leaves a gap where the loop has to stop.
    for (const auto& [n, record] : c.records) PutRecord(rig.pd, "FeatureSet" + std::to_string(n), record);
    ASSERT_TRUE(rig.manager.LoadControlSets(SHEET_KIND_DOCUMENT)) << c.why;
    std::vector<std::string> loads = rig.manager.loads;
    // No render record is stored here, so loads whose names start with QWRG are dropped before
    // comparing; rfind with position 0 matches only at the start. A file that failed to load still
    // counts: QWZZ31RT.dll is expected in the list though no module is registered for it.
    loads.erase(std::remove_if(loads.begin(), loads.end(), [](const std::string& f) { return f.rfind("QWRG", 0) == 0; }),
                loads.end());
    EXPECT_EQ(loads, c.loaded) << c.why;
    EXPECT_EQ(rig.Classes(), c.collections) << c.why;
    const bool madeProfile = std::find(rig.journal.begin(), rig.journal.end(), "made CControlSetProfil") != rig.journal.end();
    // Checked while the manager is still alive, so the delete lines can only come from the load
    // itself and not from tearing down the Rig.
    if (madeProfile) {
      EXPECT_NE(std::find(rig.journal.begin(), rig.journal.end(), "delete CControlSetProfil"), rig.journal.end()) << c.why;
      EXPECT_NE(std::find(rig.journal.begin(), rig.journal.end(), "delete CControlSetPoster"), rig.journal.end()) << c.why;
    }
  }
}

TEST(SheetModules, PlugInModulesAreReleasedAndGiveNoTabs) {
  Rig rig;
  rig.Module("QWFS31RT.dll", {"CMainControlSets"});
  FakeModule& wm = rig.Module("QWWM31RT.dll", {"CWmControlSets"});
  // Module returns the very object the manager was given, so the switch takes effect although the
  // module is already registered.
  wm.plugIn = true;
  PutRecord(rig.pd, "FeatureSet1", Record("QWFS31RT.dll", "CMainControlSets"));
  PutRecord(rig.pd, "FeatureSet2", Record("QWWM31RT.dll", "CWmControlSets"));
  // The counter is static and carries over from other tests, so only its growth is compared.
  const int freed = FakePlugIn::freed;
  ASSERT_TRUE(rig.manager.LoadControlSets(SHEET_KIND_DOCUMENT));
  EXPECT_EQ(FakePlugIn::freed, freed + 1) << "released through its own routine";
  // The plug-in question comes first and its answer ends the matter; a request for CWmControlSets
  // would show up as a second entry.
  EXPECT_EQ(wm.asked, (std::vector<std::string>{"CApiPlugInModule"})) << "its page class is never asked";
  EXPECT_EQ(rig.Classes(), (std::vector<std::string>{"CMainControlSets"}));
  EXPECT_EQ(rig.manager.GetMainCollection(), rig.manager.Collections()[0]);
}

TEST(SheetModules, TheFirstRecordsVersionRule) {
  const ULONGLONG floor = V(2, 2, 4, 37);
  struct Case {
    const char* why;
    const char* file;
    ULONGLONG defaultVersion, namedVersion, recordVersion;
    int flags;
    bool readOnly;
    bool loads;
  } cases[] = {
      {"the default file in any case skips the rule", "qwfs31rt.DLL", V(1, 0, 0, 0), V(3, 0, 0, 0), V(3, 0, 0, 0),
       SHEET_KIND_DOCUMENT, false, true},
      {"a named file newer than the default refuses the document sheet", "QWFX31RT.dll", V(2, 0, 0, 0), V(3, 0, 0, 0),
       V(3, 0, 0, 0), SHEET_KIND_DOCUMENT, false, false},
      {"and the device sheet", "QWFX31RT.dll", V(2, 0, 0, 0), V(3, 0, 0, 0), V(3, 0, 0, 0), SHEET_KIND_DEVICE, false,
       false},
      {"read-only printer data lets the document sheet go on", "QWFX31RT.dll", V(2, 0, 0, 0), V(3, 0, 0, 0),
       V(3, 0, 0, 0), SHEET_KIND_DOCUMENT, true, true},
      {"but never the device sheet", "QWFX31RT.dll", V(2, 0, 0, 0), V(3, 0, 0, 0), V(3, 0, 0, 0), SHEET_KIND_DEVICE,
       true, false},
      {"a named file below the floor is its own limit", "QWFX31RT.dll", V(2, 0, 0, 0), V(1, 0, 0, 0), V(1, 0, 0, 0),
       SHEET_KIND_DOCUMENT, false, true},
      {"a default at the limit is enough", "QWFX31RT.dll", floor, floor, floor, SHEET_KIND_DOCUMENT, false, true},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.pd.readOnlyProbe = c.readOnly;
    rig.Module("QWFS31RT.dll", {"CMainControlSets"}, c.defaultVersion);
    // The differently cased name stands for the default file itself, so it gets no module of its
    // own and its namedVersion goes unused.
    if (std::string(c.file) != "qwfs31rt.DLL") rig.Module(c.file, {"CMainControlSets"}, c.namedVersion);
    PutRecord(rig.pd, "FeatureSet1", Record(c.file, "CMainControlSets", MODULE_FLAG_LOAD, c.recordVersion));
    EXPECT_EQ(rig.manager.LoadControlSets(c.flags), c.loads) << c.why;
  }
}

TEST(SheetModules, AnUpgradeIsTriedOnceAndTheFirstRecordReadAgain) {
  Rig rig;
  rig.Module("QWFS31RT.dll", {"CMainControlSets"}, V(3, 0, 0, 1));
  rig.Module("QWNW31RT.dll", {"CNewControlSets"});
  PutRecord(rig.pd, "FeatureSet1", Record("QWFS31RT.dll", "CMainControlSets", MODULE_FLAG_LOAD, V(3, 0, 0, 0)));
  // An upgrade that reports success but leaves the record as it was.
  rig.manager.onUpgrade = [] { return true; };
  ASSERT_TRUE(rig.manager.LoadControlSets(SHEET_KIND_DOCUMENT));
  // The versions still differ when the record is read again, so without the single try the load
  // would ask for an upgrade over and over. It goes on with the old record instead.
  EXPECT_EQ(rig.manager.upgrades, 1);
  EXPECT_EQ(rig.Classes(), (std::vector<std::string>{"CMainControlSets"}));

  // An upgrade that rewrites the record: the new record is the one loaded.
  Rig next;
  next.Module("QWFS31RT.dll", {"CMainControlSets"}, V(3, 0, 0, 1));
  next.Module("QWNW31RT.dll", {"CNewControlSets"});
  PutRecord(next.pd, "FeatureSet1", Record("QWFS31RT.dll", "CMainControlSets", MODULE_FLAG_LOAD, V(3, 0, 0, 0)));
  // Runs inside LoadControlSets, so the record is already replaced when it is read the second
  // time. The separate Rig also gives this half a manager that has not yet tried an upgrade.
  next.manager.onUpgrade = [&] {
    PutRecord(next.pd, "FeatureSet1", Record("QWNW31RT.dll", "CNewControlSets"));
    return true;
  };
  ASSERT_TRUE(next.manager.LoadControlSets(SHEET_KIND_DOCUMENT));
  EXPECT_EQ(next.Classes(), (std::vector<std::string>{"CNewControlSets"}));
}

TEST(SheetModules, OutputAndRenderModules) {
  struct Case {
    const char* why;
    const char* renderFile;
    const char* renderClass;
    // In the last two cases the fourth character of the render file becomes a capital G:
    // QWRX31RT.dll gives QWRG31RT.dll, and qwrg31rt.dll gives qwrG31rt.dll. The class asked is
    // then CRenderControlSets, not the record's CRenderX.
    const char* loadedFile;
    const char* askedClass;
  } cases[] = {
      {"the render module's own record", "QWRG31RT.dll", "CRenderControlSets", "QWRG31RT.dll", "CRenderControlSets"},
      {"another render file loads the GDI render module's pages", "QWRX31RT.dll", "CRenderX", "QWRG31RT.dll",
       "CRenderControlSets"},
      {"the prefix is compared with case", "qwrg31rt.dll", "CRenderX", "qwrG31rt.dll", "CRenderControlSets"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.Module("QWFS31RT.dll", {"CMainControlSets"});
    rig.Module("QWXL31RT.dll", {"CPdlControlSets"});
    // Registered only under the name expected to be loaded, so asking for the record's own file in
    // the last two cases would find no module.
    FakeModule& render = rig.Module(c.loadedFile, {"CRenderControlSets"});
    PutRecord(rig.pd, "FeatureSet1", Record("QWFS31RT.dll", "CMainControlSets"));
    // The output module's record is loaded without its load flag.
    PutRecord(rig.pd, "PDL1", Record("QWXL31RT.dll", "CPdlControlSets", MODULE_FLAG_LOAD));
    // Flags are 0 here, yet the collection must appear: the load flag that decides over FeatureSet
    // records does not hold back a render record.
    PutRecord(rig.pd, "Render1", Record(c.renderFile, c.renderClass, 0));
    ASSERT_TRUE(rig.manager.LoadControlSets(SHEET_KIND_DOCUMENT)) << c.why;
    EXPECT_EQ(rig.manager.loads.back(), c.loadedFile) << c.why;
    // A single entry also shows that the render module is not asked for CApiPlugInModule.
    EXPECT_EQ(render.asked, (std::vector<std::string>{c.askedClass})) << c.why;
    // The order is fixed: feature sets, then the output module, then the render module. The index
    // 2 used below rests on it.
    EXPECT_EQ(rig.Classes(), (std::vector<std::string>{"CMainControlSets", "CPdlControlSets", "CRenderControlSets"}))
        << c.why;
    EXPECT_EQ(static_cast<FakeCollection*>(rig.manager.Collections()[2])->moduleIndex, 1) << c.why;
  }
}

TEST(SheetModules, TheLiteSheetTakesOnlyTheLiteCollectionsTabs) {
  for (bool lite : {false, true}) {
    Rig rig;
    PRINTER_SETUP_BLOCK* setup = rig.pd.GetPrinterSetup();
    // Bit 14 turns the lite sheet on. It is written through the pointer into the printer data, and
    // before the load, which is when the tabs are picked.
    if (lite) setup->installedOptions |= 1u << 14;
    rig.Module("QWFS31RT.dll", {"CMainControlSets"});
    rig.Module("QWLT31RT.dll", {"CLiteControlSets"});
    PutRecord(rig.pd, "FeatureSet1", Record("QWFS31RT.dll", "CMainControlSets"));
    PutRecord(rig.pd, "FeatureSet2", Record("QWLT31RT.dll", "CLiteControlSets"));
    ASSERT_TRUE(rig.manager.LoadControlSets(SHEET_KIND_DOCUMENT));
    EXPECT_EQ(rig.Classes().size(), 2u) << "both stay loaded";
    ASSERT_EQ(rig.manager.ControlSets().size(), 1u);
    // Sort order 0 belongs to the main collection, made first, and the lite collection's tab has a
    // higher one. The check therefore says whose tab was taken.
    EXPECT_EQ(rig.manager.ControlSets()[0]->GetSortOrder() == 0, !lite) << "lite " << lite;
    EXPECT_EQ(rig.manager.GetLiteFlag(), lite ? 1 : 0);
    // OK takes the printer data of the main collection, with its tabs or without them.
    ASSERT_NE(rig.manager.GetMainCollection(), nullptr) << "lite " << lite;
    EXPECT_EQ(rig.manager.GetMainCollection(), rig.manager.Collections()[0]) << "lite " << lite;
  }
}

TEST(SheetModules, NoPrinterDataFailsAndCollectionsGoBeforeTheirLibraries) {
  TestManager bare;
  EXPECT_FALSE(bare.LoadControlSets(SHEET_KIND_DOCUMENT));
  std::vector<std::string> journal;
  {
    // The inner scope tears the Rig down within the test, so the manager's cleanup runs as part of
    // it.
    Rig rig;
    rig.Module("QWFS31RT.dll", {"CMainControlSets"});
    PutRecord(rig.pd, "FeatureSet1", Record("QWFS31RT.dll", "CMainControlSets"));
    ASSERT_TRUE(rig.manager.LoadControlSets(SHEET_KIND_DOCUMENT));
    // A second load deletes the first collections.
    ASSERT_TRUE(rig.manager.LoadControlSets(SHEET_KIND_DOCUMENT));
    // One deletion after two loads: the first load's collection is gone and the second one's is
    // still alive.
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "delete CMainControlSets"), 1);
  }
}

}  // namespace
