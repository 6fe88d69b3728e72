// The feature modules' dialog base: the language rules (the fixed language switched off in
// memory for the scripts that keep their own code page), the code page and dialog font, texts
// from the module's own tables, the controls' texts and fonts, the help file of F1 with its
// English fall-back, and the resource library's small help on a right click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/BaseDlg.h"
#include "dialogs/ModuleHelp.h"
#include "fm_collection_stub.h"
#include "fm_test_module.h"
#include "model_record.h"
#include "platform/config.h"
#include "platform/help.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "resources/CResourceManager.h"
#include "testing/fake_printer_data.h"

namespace {

using qv::fm::BaseDlg;
using qv::fm::CResourceHandler;

// The getters read public fields, so a test can change the language, platform or resource library
// between calls on a dialog that is already set up.
class DialogPrinter : public qv::testing::FakePrinterData {
 public:
  WORD GetUserLanguage() override { return language; }
  DWORD GetPlatform() override { return platform; }
  HMODULE GetResourceModule() override { return resourceModule; }
  WORD language = 0x0409;
  DWORD platform = PLATFORM_NT5;
  HMODULE resourceModule = nullptr;
};

// The dialog base over the test module's tables.
class TestDlg : public BaseDlg {
 protected:
  // Called by the base to get its source of texts. This override supplies the test module's
  // tables, with the flag and language the base has chosen.
  std::unique_ptr<CResourceHandler> MakeTextHandler(BYTE flag, WORD language) override {
    return std::make_unique<CResourceHandler>(flag, language, 0, "QWFT31RT.dll", &qv::fm::kSecurityWmarkTextTables);
  }
};

class ModuleDialogBase : public qv::fm::testing::TestModuleRoot {
 protected:
  void SetUp() override {
    Load();
    // Reports every font as present, so the expected face names do not depend on the fonts of the
    // machine.
    CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
    // A dialog is given only the collection in Init and reaches the printer data through it, so
    // this link has to exist before a test calls Init.
    collection_.SetPrinterData(&printer_);
    SetSetup(0, 0);
    // Help requests are recorded for the whole process; a leftover from an earlier test would
    // spoil the counts.
    qv::platform::ClearHelpRequests();
  }
  void TearDown() override {
    // The probe is static and would otherwise stay in force for later tests.
    CResourceManager::SetFontProbe(nullptr);
    TestModuleRoot::TearDown();
  }
  // Replaces the whole setup block, so the fields not named here go back to zero. The output
  // language is stored as pdlCode.
  void SetSetup(BYTE fixed, DWORD fixedLanguage, BYTE outputLanguage = 0) {
    PRINTER_SETUP_BLOCK s{};
    s.uiLanguageFixed = fixed;
    s.uiLanguage = fixedLanguage;
    s.pdlCode = outputLanguage;
    printer_.SetSetupBlock(s);
  }
  // A BASE_FEATURES record with the model's class code and flags.
  void Model(WORD modelClass, DWORD flags) {
    // The record is 300 bytes of zeros with a header, the class code at byte 274 and the flags at
    // byte 190. memcpy is used because 190 is not a multiple of 4, so a DWORD there is not
    // aligned.
    std::vector<BYTE> r(300);
    MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, 300, MODEL_RECORD_TAG};
    std::memcpy(r.data(), &h, sizeof h);
    std::memcpy(&r[274], &modelClass, 2);
    std::memcpy(&r[190], &flags, 4);
    printer_.SetModelImage(r);
  }
  // The user's language, as the printer data and the text tables find it.
  void User(WORD language) {
    // Both places must agree: the dialog takes the language from the printer data, while the text
    // tables look at the platform's setting.
    printer_.language = language;
    qv::platform::Config().userDefaultLanguage = language;
  }
  // Only the presence of the file counts, not its content. The temporary stream is closed at the
  // end of the statement, so the file exists when the helper returns.
  void HelpFile(const char* name) { std::ofstream(qv::platform::Config().driverDir + "/" + name) << "help"; }
  std::u16string LastHelpFile() {
    const auto requests = qv::platform::HelpRequests();
    return requests.empty() ? u"" : requests.back().file;
  }
  // Builds the Windows form of the path under which requests are recorded, while HelpFile writes
  // to the host directory behind it. Widening char by char is enough for ASCII names.
  static std::u16string InDriverDir(const char* name) {
    std::u16string path = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";
    for (const char* p = name; *p != 0; ++p) path.push_back(static_cast<char16_t>(*p));
    return path;
  }

  DialogPrinter printer_;
  qv::fm::testing::CollectionStub collection_;
};

// Japanese needs code page 932, which a dialog fixed to French would not have. Init therefore
// clears the fixed flag in the setup block it holds, and the user's 0x0411 wins over 0x040C.
TEST_F(ModuleDialogBase, JapaneseOverridesTheFixedLanguageInMemoryOnly) {
  User(0x0411);
  SetSetup(1, 0x040C);  // the printer fixes French
  TestDlg dlg;
  ASSERT_TRUE(dlg.Init(nullptr, nullptr, &collection_));
  EXPECT_EQ(dlg.CodePage(), 932u);
  EXPECT_EQ(dlg.UILanguage(), 0x0411);
  EXPECT_TRUE(dlg.FarEast());
  EXPECT_EQ(std::u16string(dlg.FaceName()), u"Ms UI Gothic");
  EXPECT_EQ(dlg.FontPoints(), 9);
  EXPECT_EQ(dlg.CharSet(), SHIFTJIS_CHARSET);
  EXPECT_EQ(printer_.GetPrinterSetup()->uiLanguageFixed, 0) << "cleared in memory";
  EXPECT_EQ(printer_.setupSaves(), 0) << "and never saved";
  EXPECT_EQ(printer_.setupChanges(), 0);
}

// A row with fixed 1 and fixedAfter 0 is a language that keeps its own script: a Hebrew user with
// English fixed still gets code page 1255. The German row keeps its 1, because French shares code
// page 1252.
TEST_F(ModuleDialogBase, LanguagesCodePagesAndFonts) {
  const struct {
    WORD user;
    BYTE fixed;
    DWORD fixedLanguage;
    UINT codePage;
    // The face follows the language and not just the code page: 0x0409 and 0x0C0C both use 1252,
    // yet the first gets Segoe UI and the second Microsoft Sans Serif.
    const char16_t* face;
    WORD points;
    bool rtl;
    BYTE fixedAfter;
  } cases[] = {
      {0x0409, 0, 0, 1252, u"Segoe UI", 8, false, 0},
      {0x0407, 1, 0x040C, 1252, u"Segoe UI", 8, false, 1},  // German user, French fixed: French
      {0x040D, 1, 0x0409, 1255, u"Microsoft Sans Serif", 8, true, 0},  // Hebrew keeps its script
      {0x0412, 1, 0x0409, 949, u"Gulim", 9, false, 0},
      {192, 1, 0x0409, 936, u"Simsun", 9, false, 0},
      {0x0804, 0, 0, 1252, u"Microsoft Sans Serif", 8, false, 0},  // primary 4: the ANSI code page
      {0x0401, 0, 0, 1256, u"Microsoft Sans Serif", 8, true, 0},
      {0x041E, 0, 0, 874, u"Microsoft Sans Serif", 8, false, 0},
      {0x0C0C, 0, 0, 1252, u"Microsoft Sans Serif", 8, false, 0},  // French of Canada
      {0x0816, 0, 0, 1252, u"Microsoft Sans Serif", 8, false, 0},  // Portuguese of Portugal
      {0x0419, 0, 0, 1251, u"Microsoft Sans Serif", 8, false, 0},
  };
  for (const auto& c : cases) {
    User(c.user);
    // Written anew for each row, since Init may have cleared the fixed flag in the row before.
    SetSetup(c.fixed, c.fixedLanguage);
    TestDlg dlg;
    dlg.Init(nullptr, nullptr, &collection_);
    EXPECT_EQ(dlg.CodePage(), c.codePage) << std::hex << c.user;
    EXPECT_EQ(std::u16string(dlg.FaceName()), c.face) << std::hex << c.user;
    EXPECT_EQ(dlg.FontPoints(), c.points) << std::hex << c.user;
    EXPECT_EQ(dlg.RightToLeft(), c.rtl) << std::hex << c.user;
    EXPECT_EQ(printer_.GetPrinterSetup()->uiLanguageFixed, c.fixedAfter) << std::hex << c.user;
  }
}

TEST_F(ModuleDialogBase, TextsComeFromTheModulesTables) {
  User(0x0407);
  TestDlg dlg;
  dlg.Init(nullptr, nullptr, &collection_);
  WCHAR wide[260];
  char ansi[260];
  ASSERT_TRUE(dlg.LoadText(8016, wide, ansi));
  EXPECT_EQ(std::u16string(wide), u"Vertraulich");
  EXPECT_STREQ(ansi, "Vertraulich");
  ASSERT_TRUE(dlg.LoadText(8016, wide, nullptr)) << "the ANSI form is optional";

  User(0x0411);
  TestDlg japanese;
  japanese.Init(nullptr, nullptr, &collection_);
  ASSERT_TRUE(japanese.LoadText(8016, wide, ansi));
  EXPECT_EQ(std::u16string(wide), u"機密");
  // The two characters take two bytes each, 8B 40 and 96 A7. The second byte 40 is also the ASCII
  // @, so such text cannot be searched byte by byte.
  EXPECT_STREQ(ansi, "\x8b\x40\x96\xa7") << "in code page 932";

  // The wide buffer is required, unlike the ANSI one: without it nothing is loaded.
  EXPECT_FALSE(dlg.LoadText(8016, nullptr, ansi));
  // Cleared before Init, because the text handler is made from the setup block. Without a handler
  // LoadText fails and leaves the buffer as it was.
  printer_.ClearSetupBlock();
  TestDlg none;
  none.Init(nullptr, nullptr, &collection_);
  WCHAR untouched[260] = u"kept";
  EXPECT_FALSE(none.LoadText(8016, untouched, nullptr)) << "no setup block, no text handler";
  EXPECT_EQ(std::u16string(untouched), u"kept");
}

TEST_F(ModuleDialogBase, LocalizeControlsSetsTextsFontAndTitle) {
  HWND dlgWnd = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, module_, nullptr);
  ASSERT_NE(dlgWnd, nullptr);
  // For a child window the menu parameter carries the control id. 1001 is the id by which the
  // table below finds this label.
  HWND label = CreateWindowExW(0, u"Static", u"", WS_CHILD, 5, 5, 80, 12, dlgWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), module_, nullptr);
  ASSERT_NE(label, nullptr);
  for (const WORD language : {WORD{0x0407}, WORD{0x0411}}) {
    User(language);
    // Puts the height back to 12, so a pass does not start from a label that an earlier one made
    // taller.
    SetWindowPos(label, nullptr, 5, 5, 80, 12, SWP_NOZORDER);
    TestDlg dlg;
    dlg.Init(dlgWnd, nullptr, &collection_);
    // Pairs a control id with a text id: control 1001 gets text 8017. The other table pairs a text
    // id with a buffer, so text 8016 lands in title.
    const qv::fm::MODULE_CONTROL_TEXT controls[] = {{1001, 8017}};
    WCHAR title[400] = {};
    const qv::fm::MODULE_BUFFER_TEXT texts[] = {{8016, title}};
    dlg.LocalizeControls(dlgWnd, controls, 1, texts, 1);
    WCHAR shown[64] = {};
    GetWindowTextW(label, shown, 64);
    EXPECT_EQ(std::u16string(shown), language == 0x0407 ? u"Muster" : u"サンプル");
    GetWindowTextW(dlgWnd, shown, 64);
    // Compared with the filled buffer, so the window title has to be the same text 8016 in either
    // language.
    EXPECT_EQ(std::u16string(shown), std::u16string(title));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), dlg.Font());
    RECT r{};
    GetWindowRect(label, &r);
    EXPECT_EQ(r.bottom - r.top, language == 0x0411 ? 14 : 12) << "9-point fonts make the control taller";
  }
  DestroyWindow(dlgWnd);
}

// Output language 11 is looked at first and wins even over flag bit 27. That bit comes next and
// ignores the language; only then does the language choose. The class decides between the L and H
// names: 102 gives QWFLDE28 and 500 gives QWFHDE28. In the first two cases both names are equal,
// so there is no other file to fall back to.
TEST(ModuleHelpFile, ChoiceByFamilyOutputLanguageAndLanguage) {
  const struct {
    WORD modelClass;
    DWORD flags;
    BYTE output;
    WORD language;
    const char* name;
    const char* english;
  } cases[] = {
      {102, 0, 0, 0x0407, "QWFLDE28.CHM", "QWFLEN24.CHM"},
      {500, 0, 0, 0x0407, "QWFHDE28.CHM", "QWFHEN24.CHM"},
      {102, 0, 11, 0x0407, "QWFHEN28.CHM", "QWFHEN28.CHM"},  // output language 11, any language
      {500, 1u << 27, 11, 0x0411, "QWFHEN28.CHM", "QWFHEN28.CHM"},
      {500, 1u << 27, 0, 0x0407, "QWOHEN28.CHM", "QWOHEN28.CHM"},
      {820, 1u << 27, 0, 0x0407, "QWOLEN28.CHM", "QWOLEN28.CHM"},
      {101, 0, 0, 0x0412, "QWFLKO28.CHM", "QWFLEN24.CHM"},  // Korean: one file for every class
      {500, 0, 0, 0x0412, "QWFLKO28.CHM", "QWFHEN24.CHM"},
      {500, 0, 0, 0x0411, "QWALJP28.CHM", "QWFHEN24.CHM"},
      {118, 0, 0, 0x040C, "QWFLFR28.CHM", "QWFLEN24.CHM"},
      {500, 0, 0, 0x0816, "QWFHPT28.CHM", "QWFHEN24.CHM"},
      {500, 0, 0, 193, "QWFHTS28.CHM", "QWFHEN24.CHM"},
      {153, 0, 0, 0x0419, "QWFLEN24.CHM", "QWFLEN24.CHM"},  // any other language
      {500, 0, 0, 0x0409, "QWFHEN24.CHM", "QWFHEN24.CHM"},
  };
  for (const auto& c : cases) {
    // Only names are chosen here and no file is looked up, so the test needs neither the module
    // nor a printer.
    const auto file = qv::fm::ChooseModuleHelpFile({c.modelClass, c.flags, c.output}, c.language);
    EXPECT_STREQ(file.name, c.name) << c.modelClass << " " << std::hex << c.language;
    EXPECT_STREQ(file.english, c.english) << c.modelClass << " " << std::hex << c.language;
  }
}

TEST_F(ModuleDialogBase, F1OpensTheLanguagesFileOrTheEnglishOne) {
  User(0x0407);
  Model(102, 0);
  TestDlg dlg;
  dlg.Init(nullptr, nullptr, &collection_);
  EXPECT_TRUE(dlg.OnHelp(nullptr));
  // Neither file exists yet. The missing German one makes the dialog turn to the English name,
  // which is requested although that file is absent too.
  EXPECT_EQ(LastHelpFile(), InDriverDir("QWFLEN24.CHM")) << "the German file is missing";
  // The same dialog finds the new file on the next call, so the lookup is made for each request
  // and not kept from Init.
  HelpFile("QWFLDE28.CHM");
  EXPECT_TRUE(dlg.OnHelp(nullptr));
  const auto requests = qv::platform::HelpRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests.back().file, InDriverDir("QWFLDE28.CHM"));
  EXPECT_EQ(requests.back().topic, u"IDH_Plug_ins.htm");
  EXPECT_EQ(requests.back().command, HH_DISPLAY_TOPIC);
  EXPECT_EQ(requests.back().caller, nullptr);

  // Set after Init and still obeyed, so the setup block is read at the time of the request. Output
  // language 11 wins although the German file is present.
  SetSetup(0, 0, 11);
  EXPECT_TRUE(dlg.OnHelp(nullptr));
  EXPECT_EQ(LastHelpFile(), InDriverDir("QWFHEN28.CHM"));

  // The platform is also asked for at each request. The list is cleared to show that a refused
  // call records nothing.
  printer_.platform = 3;
  qv::platform::ClearHelpRequests();
  EXPECT_FALSE(dlg.OnHelp(nullptr)) << "no help on Windows 9x";
  EXPECT_TRUE(qv::platform::HelpRequests().empty());
}

TEST_F(ModuleDialogBase, AConfiguredViewerOpensTheTopic) {
  User(0x0412);
  Model(101, 0);
  TestDlg dlg;
  dlg.Init(nullptr, nullptr, &collection_);
  // This result tells whether a viewer opened. OnHelp differs: it answered true in the test before
  // without one.
  EXPECT_FALSE(dlg.OpenHelpTopic(qv::fm::kModuleHelpTopic)) << "no viewer: no help window";
  ASSERT_EQ(setenv("QV_HELP_VIEWER", "/bin/true", 1), 0);
  const bool opened = dlg.OpenHelpTopic(qv::fm::kModuleHelpTopic);
  // Removed straight after the call, because the variable holds for the whole process and later
  // help requests would start a viewer too.
  unsetenv("QV_HELP_VIEWER");
  EXPECT_TRUE(opened);
  // Waits for the started program to end. The single 0 shows that exactly one viewer ran and that
  // it ended well.
  EXPECT_EQ(qv::platform::WaitForHelpViewers(), std::vector<int>{0});
  EXPECT_EQ(LastHelpFile(), InDriverDir("QWFLEN24.CHM")) << "Korean is missing: the English file";
  EXPECT_FALSE(dlg.OpenHelpTopic(nullptr)) << "without a topic";
}

TEST_F(ModuleDialogBase, RightClickAsksTheResourceLibraryWhichDoesNothing) {
  TestDlg dlg;
  dlg.Init(nullptr, nullptr, &collection_);
  // The printer data still answers a null resource module, so both calls have to cope with a
  // missing library and a null window.
  dlg.CallSmallHelp(nullptr, 2700);  // no resource library: nothing happens
  dlg.ReLayOutDlgControls(nullptr, 2700);
  namespace fs = std::filesystem;
  // The file is copied under its host name with .so, and the loader finds it by the Windows name
  // with .dll.
  fs::copy_file(QV_RESOURCE_LIBRARY_FILE, qv::platform::Config().driverDir + "/QWRC31RT.so");
  printer_.resourceModule = LoadLibraryW(u"QWRC31RT.dll");
  ASSERT_NE(printer_.resourceModule, nullptr);
  HWND wnd = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, module_, nullptr);
  dlg.CallSmallHelp(wnd, 2700);
  EXPECT_TRUE(qv::platform::HelpRequests().empty());
  // The call must neither request help nor destroy the window it was given.
  EXPECT_TRUE(IsWindow(wnd));
  DestroyWindow(wnd);
  // TearDown frees only the test module, so this library is released here, before the directory it
  // was loaded from is removed.
  FreeLibrary(printer_.resourceModule);
}

}  // namespace
