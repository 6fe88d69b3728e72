// QWSW31RT as the system meets it: installed into the demo printer by qvprint, asked for its
// state and its data size, removed; and its own text tables read from the built module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "CApiPlugIn.h"
#include "CSecurityWmarkLinkFromToReg.h"
#include "SWTexts.h"
#include "modules/CModuleMgr.h"
#include "module_registry.h"
#include "platform/config.h"
#include "platform/gdi.h"
#include "platform/loader.h"
#include "sw_test_support.h"

namespace {

// The registry checks open the printer under this name while the qvprint command lines carry no
// printer name, so it has to match the one qvprint installs by itself.
constexpr char16_t kPrinter[] = u"QW 7655C MFP";
using PFN_RunCmd = int (*)(DWORD, CApiModuleMgr*, int, ...);

// Gives each test a private directory with a printer root and a copy of the driver libraries. The
// configuration of this process and the environment of the qvprint child point at the same two
// paths, so records the child writes are the ones the module managers here read back.
class SecurityWmarkModule : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "qv-swmodule-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, hence the writable string. dir_ is set
    // only after success, so TearDown cannot remove a directory that was not made here.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ + "/driver");
    for (const char* lib : {"QWUC31RT.so", "QWFS31RT.so", "QWRG31RT.so", "QWRC31RT.so", "QWSW31RT.so"}) {
      const std::string from = std::string(QV_DRIVER_DIR) + "/" + lib;
      // A library absent from the build directory is skipped, since copy_file would throw on it
      // and end SetUp.
      if (fs::exists(from)) fs::copy_file(from, dir_ + "/driver/" + lib);
    }
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir_ + "/root";
    qv::platform::Config().driverDir = dir_ + "/driver";
  }
  void TearDown() override {
    // The module goes first, while its configuration and the directory with the driver copies
    // still exist.
    if (module_ != nullptr) FreeLibrary(module_);
    qv::platform::ResetConfig();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing, also when SetUp stopped early
    // and dir_ is empty.
    std::filesystem::remove_all(dir_, ec);
  }
  // Runs qvprint through the shell and returns the raw status of std::system, so only the
  // comparison with 0 is meaningful. The paths are quoted but args is not, which lets one string
  // carry several options. The log is truncated on each run, so Log() shows the latest one.
  int Host(const std::string& args) {
    const std::string cmd = "QV_ROOT='" + dir_ + "/root' QV_DRIVER_DIR='" + dir_ + "/driver' '" + QV_QVPRINT +
                            "' " + args + " >'" + dir_ + "/log.txt' 2>&1";
    return std::system(cmd.c_str());
  }
  std::string Log() {
    std::ifstream f(dir_ + "/log.txt");
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  PFN_RunCmd Command() {
    // Loaded on first use and kept for the rest of the test. The check below is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    if (module_ == nullptr) module_ = LoadLibraryW(u"QWSW31RT.DLL");
    EXPECT_NE(module_, nullptr);
    return module_ ? reinterpret_cast<PFN_RunCmd>(GetProcAddress(module_, "RunQVModuleCmd")) : nullptr;
  }
  static MODULE_REGISTRY_ENTRY Other() {
    MODULE_REGISTRY_ENTRY e{};
    e.cbSize = sizeof e;
    std::strcpy(e.szEngineFile, "QWPO31RT.dll");
    std::strcpy(e.szEngineClass, "CPoster");
    e.dwModuleId = MODULE_ID_POSTER;
    e.dwFlags = MODULE_FLAG_LOAD;
    return e;
  }

  std::string dir_;
  HMODULE module_ = nullptr;
};

TEST_F(SecurityWmarkModule, InstallQueryAndUninstallOnTheDemoPrinter) {
  ASSERT_EQ(Host("--install"), 0) << Log();
  {
    CModuleMgr manager(kPrinter);
    // The poster takes record 2 between the two installs, so the module has to land in the next
    // free one, FeatureSet3.
    MODULE_REGISTRY_ENTRY other = Other();
    ASSERT_TRUE(manager.SetModuleRegistryEntry("FeatureSet2", &other));
  }
  // The first pass creates the record and the second must find it by its module and overwrite it;
  // a duplicate would show up as FeatureSet4.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(Host("--install --module QWSW31RT.DLL"), 0) << Log();
    CModuleMgr manager(kPrinter);
    MODULE_REGISTRY_ENTRY e{};
    ASSERT_TRUE(manager.GetModuleRegistryEntry("FeatureSet3", &e)) << "record 2 is the poster's";
    EXPECT_EQ(e.dwModuleId, MODULE_ID_SECURITYWMARK);
    EXPECT_STREQ(e.szEngineFile, "QWSW31RT.dll");
    EXPECT_STREQ(e.szEngineClass, "CSecurityWmark");
    EXPECT_STREQ(e.szUIClass, "CControlSetSecurityWmark");
    EXPECT_EQ(e.wBlockId, 60000);
    EXPECT_EQ(e.dwFlags, MODULE_FLAG_LOAD);
    EXPECT_FALSE(manager.GetModuleRegistryEntry("FeatureSet4", &e)) << "a rerun rewrites record 3 in place";
  }

  PFN_RunCmd run = Command();
  ASSERT_NE(run, nullptr);
  CModuleMgr manager(kPrinter);
  DWORD size = 0;
  // Arguments after the third pass through the ellipsis unchecked, so their types must fit the
  // command: a DWORD pointer for 605, a MODULE_STATE_INFO pointer for 604.
  EXPECT_EQ(run(605, &manager, 0, &size), 0);
  EXPECT_EQ(size, 196u);
  EXPECT_EQ(run(603, &manager, 0), 10);

  MODULE_STATE_INFO info{};
  ASSERT_EQ(run(604, &manager, 0, &info), 0);
  EXPECT_EQ(info.dwState, 901u);
  EXPECT_EQ(info.bStandard, 0);
  MODULE_REGISTRY_ENTRY e{};
  ASSERT_TRUE(manager.GetModuleRegistryEntry("FeatureSet3", &e));
  // The record is read, changed in its flags alone and written back, so the step from state 901 to
  // 902 comes from the load flag and nothing else.
  e.dwFlags = 0;
  ASSERT_TRUE(manager.SetModuleRegistryEntry("FeatureSet3", &e));
  ASSERT_EQ(run(604, &manager, 0, &info), 0);
  EXPECT_EQ(info.dwState, 902u);

  // A record behind the module's own shows that removal closes the gap: with 3 removed, record 4
  // becomes 3 and FeatureSet4 is gone.
  MODULE_REGISTRY_ENTRY later = Other();
  later.dwModuleId = MODULE_ID_PROLOGEPILOG;
  ASSERT_TRUE(manager.SetModuleRegistryEntry("FeatureSet4", &later));
  const BYTE list[4] = {1, 2, 3, 4};
  ASSERT_TRUE(manager.SetPrinterDataValue("JwSecurityWmarkData", REG_BINARY, list, sizeof list));
  ASSERT_EQ(run(602, &manager, 0), 0);
  ASSERT_TRUE(manager.GetModuleRegistryEntry("FeatureSet3", &e));
  EXPECT_EQ(e.dwModuleId, MODULE_ID_PROLOGEPILOG) << "the later record moves down";
  EXPECT_FALSE(manager.GetModuleRegistryEntry("FeatureSet4", &e));
  // cb goes in as the buffer's capacity, 4, and comes back as the stored size. The read succeeds
  // with 0 bytes, so uninstalling leaves the value in place but empty.
  DWORD cb = sizeof list;
  BYTE back[4] = {};
  EXPECT_TRUE(manager.ReadPrinterDataValue("JwSecurityWmarkData", back, &cb));
  EXPECT_EQ(cb, 0u) << "the list is emptied";
  ASSERT_EQ(run(604, &manager, 0, &info), 0);
  EXPECT_EQ(info.dwState, 903u);
  EXPECT_EQ(info.qwRegisteredVersion, 0u);
  EXPECT_EQ(run(602, &manager, 0), 11) << "not registered any more";
}

TEST_F(SecurityWmarkModule, TextTablesByLanguage) {
  // Only the loading matters here; the command entry point is not called.
  ASSERT_NE(Command(), nullptr);
  struct Case {
    WORD language;
    WORD id;
    bool forceEnglish;
    const char16_t* text;
    bool found;  // the language's own table has it
    const char* why;
  } cases[] = {
      {0x0409, 8016, false, u"Confidential", true, "English"},
      {0x0407, 8016, false, u"Vertraulich", true, "German reads table 2669, section [0007]"},
      {0x0816, 8017, false, u"Exemplo", true, "Portuguese (Portugal) reads table 2673"},
      {0x0416, 8017, false, u"Amostra", true, "Portuguese (Brazil) reads table 2671"},
      {0x0406, 8016, false, u"Fortroligt", true, "Danish finds section [0406] of table 2676"},
      {0x040C, 8016, false, u"Confidentiel", true, "French reads table 2668"},
      {0x0C0A, 8016, false, u"Confidencial", true, "Spanish (Spain) reads the Spanish table 2672"},
      {0x0410, 8168, false, u"Ombreggiatura:", true, "only the Italian table has 8168"},
      {0x0407, 8168, false, u"", false, "which German lacks, as English does"},
      {0x0402, 8016, false, u"Confidential", true, "Bulgarian reads the English table"},
      {0x041E, 8019, false, u"Copy", true, "so does Thai"},
      {0x0411, 8020, false, u"\u95A2\u4FC2\u8005\u5916\u79D8", true, "Japanese has the second default name"},
      {0x0411, 1888, false, u"Gulim", false, "missing in Japanese: English text, result below 1"},
      {0x0411, 8016, true, u"Confidential", true, "forceEnglish wins over the fixed language"},
  };
  // Each language goes in as the setup block's language. The result is above 0 when the chosen
  // table has the text; 1888 in Japanese gives "Gulim" from English with a result below 1, and
  // 8168 in German gives neither text nor a positive result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    swtest::SwPrinterData pd;
    pd.SetSetupBlock(swtest::Setup(c.language));
    std::unique_ptr<CSWTextSource> texts = qv::swm::CreateTextSource(&pd, false);
    // Cleared for every case, so an id without text compares equal to the empty string and not to
    // the text before it.
    WCHAR buffer[260] = {};
    const int n = texts->LoadString(c.id, buffer, 260, nullptr, c.forceEnglish);
    EXPECT_EQ(std::u16string(buffer), c.text);
    EXPECT_EQ(n > 0, c.found) << n;
  }
}

TEST_F(SecurityWmarkModule, DefaultEntriesInTheInterfaceLanguage) {
  ASSERT_NE(Command(), nullptr);
  swtest::SwPrinterData pd;
  pd.SetModelImage(swtest::Model(false));
  pd.SetSetupBlock(swtest::Setup(0x0407));
  // The store gets neither main job data nor a selection, and the test saves no list, so LoadList
  // has to build the four default entries. Their names come from the text table: German text 8016,
  // "Vertraulich", plus a number gives "Vertraulich 1".
  CSecurityWmarkLinkFromToReg store(nullptr, nullptr, &pd);
  ASSERT_TRUE(store.LoadList());
  ASSERT_EQ(store.GetCount(), 4u);
  EXPECT_EQ(std::u16string(store.GetAt(0)->szName), u"Vertraulich 1");
  EXPECT_EQ(std::u16string(store.GetAt(2)->szName), u"Muster");
  EXPECT_EQ(std::u16string(store.GetAt(0)->szColorName), u"Schwarz");
}

TEST_F(SecurityWmarkModule, ClassesByNameAndTheDescriptionsBitmap) {
  ASSERT_NE(Command(), nullptr);
  using PFN_GetClass = void* (*)(const char*, int);
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module_, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  // The name is matched without regard to case. The result is an untyped pointer, so the cast must
  // name the right base class, and the caller owns the object.
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("ccontrolsetsecuritywmark", 14));
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->GetControlSetCount(CONTROLSET_SHEET_DEVICE), 0);
  // Freed before TearDown unloads the module, because the object's code lives there.
  delete collection;
  auto* set = static_cast<CApiCommonFeatureSet*>(getClass("CSecurityWmark", 14));
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsKind(FEATURESET_KIND_SECURITYWMARK));
  EXPECT_EQ(set->GetCallPriorities(), nullptr) << "the job calls none of its drawing hooks";
  delete set;
  // The same name that succeeded with 14 is refused with 13, so the number takes part in the
  // lookup.
  EXPECT_EQ(getClass("CSecurityWmark", 13), nullptr);

  auto* description = static_cast<CApiPlugInModule_110*>(getClass("CPlugInModuleV3(SecurityWmark)", 14));
  ASSERT_NE(description, nullptr);
  char name[64] = {};
  // The name arrives as narrow characters although the parameter is a WCHAR pointer, hence the
  // char buffer and the cast.
  EXPECT_EQ(description->GetInfo(PLUGIN_INFO_MODULE_NAME, reinterpret_cast<WCHAR*>(name)), 14);
  EXPECT_STREQ(name, "SecurityWmark");
  // The instance is set before LoadBitmap so that the description knows which module's resources
  // to use.
  description->SetContext(PLUGIN_CONTEXT_INSTANCE, module_);
  HBITMAP bitmap = description->LoadBitmap();
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  DeleteObject(bitmap);
  EXPECT_EQ(description->GetPicture(31, 31), nullptr) << "the module ships no PNG picture";
  // This object is released through the routine it hands out, unlike the two above, which are
  // deleted directly.
  description->GetFreeRoutine()(description);
}

}  // namespace
