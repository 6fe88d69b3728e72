// Doubles of the sheet manager's neighbours: control sets and collections that record what the
// manager asks of them, module files that exist only in the test's table, and printer data
// with a string table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CApiPlugIn.h"
#include "PropertySheets.h"
#include "UIManager.h"
#include "module_registry.h"
#include "printer_setup.h"
#include "testing/fake_printer_data.h"

namespace sheettest {

// What a FakeControlSet answers about itself. It stays an aggregate, so a test can list the first
// few values in braces and leave the rest at their defaults.
struct SetShape {
  int title;
  int sort = 0;
  int sub = 0;
  SIZE size{100, 50};
  bool plugIn = false;
  const char16_t* name = u"";
};

// Stands in for one page part. Calls that matter for their order go into events as words;
// positions and indexes are kept as last set. The allow flags let a test make the set refuse to be
// left or applied.
class FakeControlSet : public CApiControlSet {
 public:
  // The name is copied into a string, so the pointer from GetName holds as long as the set does,
  // whatever becomes of the shape's text.
  explicit FakeControlSet(SetShape shape) : shape_(shape), ownName(shape.name) {}

  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return shape_.sort; }
  int GetTitleId() override { return shape_.title; }
  int GetSubId() override { return shape_.sub; }
  const WCHAR* GetName() override { return ownName.c_str(); }
  // Fills the caller's SIZE and returns the same pointer, so p must not be null.
  SIZE* GetPageSize(SIZE* p) override { return *p = shape_.size, p; }
  // Half the page size, so a test can tell which of the two the manager used: the default 100 by
  // 50 gives 50 by 25.
  SIZE* GetNominalSize(SIZE* p) override { return *p = SIZE{shape_.size.cx / 2, shape_.size.cy / 2}, p; }
  void SetPosition(LONG x, LONG y) override { pos = POINT{x, y}; }
  void SetPageIndex(int page, int screen) override { pageIndex = page, subPage = screen; }
  int GetPageIndex() override { return pageIndex; }
  int GetPagePosition() override { return subPage; }
  HICON GetIcon(BYTE* flag) override {
    if (flag != nullptr) *flag = 1;
    return icon;
  }
  bool OnGroupFlag(bool ok) override { return log(ok ? "group-ok" : "group-cancel"), true; }
  bool IsPageEnabled(void*) override { return true; }
  bool ShowPage(HWND parent) override { return log(parent ? "show" : "hide"), true; }
  void OnSetActive() override { log("active"); }
  // The call is logged before the answer, so a refused leave is in events too; OnApply works the
  // same way.
  bool OnKillActive() override { return log("kill"), allowKill; }
  int OnReset() override { return log("reset"), 0; }
  bool OnApply() override { return log("apply"), allowApply; }
  void SetCollection(CApiCtrlSetCollection*) override {}
  // The set keeps no link to its collection; SetCollection drops what it gets.
  CApiCtrlSetCollection* GetCollection() override { return nullptr; }
  void BindPrinterData(CApiPrinterData*) override {}
  void OnNotify(int) override {}
  bool IsPlugIn() override { return shape_.plugIn; }
  void SetStateFlag(BYTE f) override { state = f; }
  BYTE GetStateFlag() override { return state; }
  // Answers for a single id. With answersId 5 and answer 40, reading id 5 gives 40 and writing it
  // gives 41, so a test sees which call arrived; other ids give -1 from both.
  int GetDataById(int id, void*, int) override { return id == answersId ? answer : -1; }
  int SetDataById(int id, void*, int) override { return id == answersId ? answer + 1 : -1; }
  bool CanClose() override { return true; }
  bool OnUnlockButton(HWND) override { return false; }
  void OnHostDialogEnd() override { log("dialog-end"); }
  void OnHostDialogBegin() override { log("dialog-begin"); }

  void log(const std::string& what) { events.push_back(what); }

  SetShape shape_;
  std::u16string ownName;
  // Starts at -1, as do the page indexes, so a set that was never placed differs from one placed
  // at 0.
  POINT pos{-1, -1};
  int pageIndex = -1, subPage = -1;
  BYTE state = 0;
  bool allowKill = true, allowApply = true;
  // Starts at -2, so that even a query for id -1 finds no match until the test picks an id.
  int answersId = -2, answer = 0;
  HICON icon = nullptr;
  std::vector<std::string> events;
};

// A collection over given control sets; what the manager does to it goes into a shared log.
class FakeCollection : public CApiCtrlSetCollection {
 public:
  // The journal is borrowed and may be null. It must outlive the collection, because the
  // destructor writes to it.
  FakeCollection(std::string cls, std::vector<std::string>* journal) : cls_(std::move(cls)), journal_(journal) {}
  ~FakeCollection() override { note("delete " + cls_); }

  void SetModuleIndex(int n) override { moduleIndex = n; }
  int GetModuleIndex() override { return moduleIndex; }
  // The flags are kept for the test to read but do not filter: the count covers all sets.
  int GetControlSetCount(int flags) override { return lastFlags = flags, static_cast<int>(sets.size()); }
  void SetUIManager(CApiUIManager* m) override { manager = m; }
  // The index is not checked, so it must be below the count. The collection goes on owning the
  // set.
  CApiControlSet* GetControlSet(int i, int) override { return sets[size_t(i)].get(); }
  CApiUIManager* GetUIManager() override { return manager; }
  void SetPrinterData(CApiPrinterData* p) override { pd = p; }
  CApiPrinterData* GetPrinterData() override { return pd; }
  void CheckPrivateData(CApiPrinterData*) override {}
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  void DevModeChanged(CApiPrinterData*) override { note("rebind " + cls_); }
  void PrivateDataChanged(int code) override { note("changed " + cls_ + " " + std::to_string(code)); }
  void InvalidateDevMode() override { note("refresh " + cls_); }
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData*, DEVMODEW*, DEVMODEW*) override {}
  // Logged with its own word, so the journal shows whether it came after the "rebind" of the same
  // collection.
  void Reserved18() override { note("after-rebind " + cls_); }

  void note(const std::string& s) {
    if (journal_ != nullptr) journal_->push_back(s);
  }

  std::string cls_;
  std::vector<std::string>* journal_;
  // Owned here, and destroyed after the destructor has noted the deletion.
  std::vector<std::unique_ptr<FakeControlSet>> sets;
  int moduleIndex = 0, lastFlags = 0;
  CApiUIManager* manager = nullptr;
  CApiPrinterData* pd = nullptr;
};

// A plug-in module's description, released through its own routine.
class FakePlugIn : public CApiPlugInModule_110 {
 public:
  // The release routine that GetFreeRoutine gives out. Counting here, not in a destructor, shows
  // that the object was released through this routine.
  static void Free(CApiPlugInModule_110* p) {
    ++freed;
    delete p;
  }
  int GetInterfaceLevel() override { return 110; }
  PFN_PLUGIN_MODULE_FREE GetFreeRoutine() override { return &Free; }
  int GetInfo(int, WCHAR*) override { return 0; }
  HBITMAP LoadBitmap() override { return nullptr; }
  void SetContext(int, void*) override {}
  int Reserved6(PLUGIN_SETTINGS_CONTEXT*) override { return 0; }
  bool GetDataInfo(PLUGIN_DATA_INFO*) override { return false; }
  void* GetPicture(LONG, LONG) override { return nullptr; }
  // One count for the whole test process, and nothing in this class sets it back, so compare the
  // values before and after.
  static inline int freed = 0;
};

// One module file of the test's driver directory: the classes its GetClass answers.
struct FakeModule {
  bool plugIn = false;  // answers "CApiPlugInModule"
  // Each function makes the collection when its class is asked for and passes ownership to the
  // caller.
  std::map<std::string, std::function<CApiCtrlSetCollection*()>> classes;
  // Holds each class name in the order asked, including names that got null.
  std::vector<std::string> asked;
};

// Module slots: GetClass of slot N answers from g_modules[N].
inline FakeModule* g_slots[8] = {};
// PFN_GETCLASS is a plain function pointer with no room for the module it belongs to, so the slot
// number is built into the function: one instance per slot.
template <int N>
void* SlotGetClass(const char* cls, int) {
  FakeModule* m = g_slots[N];
  if (m == nullptr) return nullptr;
  m->asked.push_back(cls);
  // The cast to the interface type comes before the change to void*. The receiver casts back from
  // void* to that type, and a pointer to the derived class need not have the same address.
  if (std::strcmp(cls, "CApiPlugInModule") == 0) return m->plugIn ? static_cast<CApiPlugInModule_110*>(new FakePlugIn) : nullptr;
  auto it = m->classes.find(cls);
  return it != m->classes.end() ? static_cast<void*>(it->second()) : nullptr;
}
// Needs one entry for each element of g_slots, with entry N using slot N.
inline PFN_GETCLASS kSlotGetClass[8] = {&SlotGetClass<0>, &SlotGetClass<1>, &SlotGetClass<2>, &SlotGetClass<3>,
                                        &SlotGetClass<4>, &SlotGetClass<5>, &SlotGetClass<6>, &SlotGetClass<7>};

// Printer data with a string table and a plug-in loader that asks the module as the real one.
class SheetPrinterData : public qv::testing::FakePrinterData {
 public:
  // An unknown id gives -1 and an empty string; no buffer or no room gives -1 and writes nothing.
  // Longer text is cut to leave room for the null: "About" with cch 4 becomes "Abo" and returns 3.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool, DWORD) override {
    auto it = strings.find(id);
    if (buffer == nullptr || cch == 0) return -1;
    buffer[0] = 0;
    if (it == strings.end()) return -1;
    const size_t n = std::min<size_t>(it->second.size(), cch - 1);
    std::copy(it->second.begin(), it->second.begin() + static_cast<long>(n), buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  CApiCtrlSetCollection* LoadPlugInControlSet(PFN_GETCLASS getClass, const char* cls) override {
    return static_cast<CApiCtrlSetCollection*>(getClass(cls, 14));
  }
  WORD GetUserLanguage() override { return userLanguage; }
  bool IsPrinterDataReadOnly() override { return readOnlyProbe; }
  BYTE FindInstalledPdl(BYTE* number) override {
    if (number != nullptr) *number = 1;
    return 0;
  }

  std::map<WORD, std::u16string> strings;
  WORD userLanguage = 0x0409;
  bool readOnlyProbe = false;
};

// The manager over the test's module table instead of the loader.
class TestManager : public CUIManager {
 public:
  explicit TestManager(HINSTANCE instance = nullptr) : CUIManager(instance, 2) {}
  // The modules must be released here. Once this destructor ends, virtual calls reach CUIManager's
  // own functions, which would get the invented module handles, and the tables below are gone.
  ~TestManager() override { ReleaseAll(); }

  // A module file of the driver directory (name as the record gives it, any case).
  void AddModule(const std::string& file, FakeModule* module, ULONGLONG version = 0) {
    const int slot = static_cast<int>(files_.size());
    files_[Upper(file)] = slot;
    g_slots[slot] = module;
    versions_[Upper(file)] = version;
  }
  std::vector<std::string> loads, frees;
  int upgrades = 0;
  // A test can replace this to change records during the upgrade; the default reports false. The
  // calls are counted in upgrades either way.
  std::function<bool()> onUpgrade = [] { return false; };
  bool explorer = false;

 protected:
  HMODULE LoadModuleFile(const std::string& path) override {
    // Noted before the lookup, so loads also holds files that were not found.
    loads.push_back(FileOf(path));
    auto it = files_.find(Upper(FileOf(path)));
    // The handle is 0x1000 plus the slot: slot 0 gives 0x1000 and so cannot be mistaken for a
    // failed load.
    return it == files_.end() ? nullptr : reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x1000 + it->second));
  }
  PFN_GETCLASS GetClassExport(HMODULE module) override {
    const auto slot = static_cast<int>(reinterpret_cast<uintptr_t>(module) - 0x1000);
    // The range check turns away a null handle, which would give slot -0x1000.
    return slot >= 0 && slot < 8 ? kSlotGetClass[slot] : nullptr;
  }
  FARPROC ModuleExport(HMODULE, const char*) override { return nullptr; }
  void FreeModuleFile(HMODULE module) override {
    // Frees are listed by slot number as text, so releasing the first module adds "0". A null
    // handle leaves no entry.
    if (module != nullptr) frees.push_back(std::to_string(reinterpret_cast<uintptr_t>(module) - 0x1000));
  }
  ULONGLONG FileVersionOf(const std::string& path) override {
    auto it = versions_.find(Upper(FileOf(path)));
    return it == versions_.end() ? 0 : it->second;
  }
  bool UpgradePrinterRecords() override { return ++upgrades, onUpgrade(); }
  bool HostIsExplorer() override { return explorer; }

 private:
  static std::string FileOf(const std::string& path) {
    // Only a backslash separates here. A path with forward slashes would stay whole and match no
    // file in the table.
    const size_t at = path.find_last_of('\\');
    return at == std::string::npos ? path : path.substr(at + 1);
  }
  static std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  std::map<std::string, int> files_;
  std::map<std::string, ULONGLONG> versions_;
};

// Builds a module record whose engine file is the UI file too. The record starts as zeros and each
// copy stops one byte short of its field, so the texts are always null-terminated.
inline MODULE_REGISTRY_ENTRY Record(const char* uiFile, const char* uiClass, DWORD flags = MODULE_FLAG_LOAD,
                                    ULONGLONG version = 0) {
  MODULE_REGISTRY_ENTRY e{};
  e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
  std::strncpy(e.szUIFile, uiFile, sizeof e.szUIFile - 1);
  std::strncpy(e.szUIClass, uiClass, sizeof e.szUIClass - 1);
  std::strncpy(e.szEngineFile, uiFile, sizeof e.szEngineFile - 1);
  e.dwFlags = flags;
  e.qwFileVersion = version;
  return e;
}

inline void PutRecord(qv::testing::FakePrinterData& pd, const std::string& name, const MODULE_REGISTRY_ENTRY& e) {
  pd.SetModuleRegistryEntry(name.c_str(), &e);
}

// A sheet over one main collection of the given control sets, loaded as the main feature set's
// record names it.
struct MainSheet {
  // The manager goes first: its collections write into the journal as they are deleted.
  std::vector<std::string> journal;
  // The module and the printer data stand before the manager, so they are still there while its
  // destructor releases the modules.
  FakeModule main;
  SheetPrinterData pd;
  TestManager manager;
  // Null until the module is asked for its class, then the collection made last. The manager owns
  // it, so do not delete it here.
  FakeCollection* collection = nullptr;
  SHEET_RECORD record{};

  explicit MainSheet(const std::vector<SetShape>& shapes, HINSTANCE instance = nullptr) : manager(instance) {
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.pdlModuleNumber = 1;
    s.byte200 = 1;
    pd.SetSetupBlock(s);
    pd.strings[19] = u"About";
    pd.strings[1938] = u"Profiles";
    // The shapes are copied because the function may run after the constructor's argument is gone.
    // It also holds this, so a MainSheet must not be copied or moved.
    main.classes["CMainControlSets"] = [this, shapes] {
      auto* c = new FakeCollection("CMainControlSets", &journal);
      for (const SetShape& shape : shapes) c->sets.push_back(std::make_unique<FakeControlSet>(shape));
      return collection = c;
    };
    PutRecord(pd, "FeatureSet1", Record("QWFS31RT.dll", "CMainControlSets"));
    // The file name must match the one in the record above apart from case; it is the only link
    // between the two. Both are in place before the manager gets the printer data.
    manager.AddModule("QWFS31RT.dll", &main);
    manager.SetPrinterData(&pd);
  }
  // Builds the tabs into the record as the document sheet does.
  bool Build() {
    // Clears the page count and pointers of an earlier build.
    std::memset(&record, 0, sizeof record);
    return manager.CreateUI(&record, 2);
  }
  int Tabs() const { return static_cast<int>(record.pageCount); }
  // Needs a collection, so call Build first; the index is not checked.
  FakeControlSet* Set(size_t i) { return collection->sets[i].get(); }
};

}  // namespace sheettest
