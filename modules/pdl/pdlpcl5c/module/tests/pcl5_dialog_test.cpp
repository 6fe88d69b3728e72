// The PCL5c and PCL5e settings dialogs and collections through the built QW5C31RT and
// QW5E31RT: "Print Text as Black" kept in each module's own setup-block bit and the shared
// copy, the dialogs run modally from the modules' templates and clicked through the platform's
// dialog manager, their templates by language and system, and their context help.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "CApiCtrlSetCollection.h"
#include "Pcl5SettingsDlg.h"
#include "pdl_settings_fixture.h"
#include "platform/text.h"

namespace {

using qv::pdl::test::DialogRun;

// The module's own flag, value 8, in its 16-bit word; kShared, value 2, is the copy in dword196.
constexpr WORD kBit3 = 1u << 3;
constexpr DWORD kShared = 1u << 1;

// One row per module under test. pdlCode also picks the collection's class name and, plus one, its
// record index.
struct Module {
  const char16_t* file;
  size_t own;    // offset of the module's word in the setup block
  size_t other;  // and of the other module's
  BYTE pdlCode;
  const char* name;
};
// The two rows hold the same pair of offsets swapped, so each module's run can check that the
// sibling's word is left alone.
const Module kModules[] = {
    {u"QW5C31RT.dll", offsetof(PRINTER_SETUP_BLOCK, word216), offsetof(PRINTER_SETUP_BLOCK, word224), 1, "PCL5c"},
    {u"QW5E31RT.dll", offsetof(PRINTER_SETUP_BLOCK, word224), offsetof(PRINTER_SETUP_BLOCK, word216), 2, "PCL5e"},
};

class Pcl5DialogTest : public qv::pdl::test::SettingsDialogFixture, public ::testing::WithParamInterface<Module> {
 protected:
  void SetUp() override { Load(GetParam().file); }
  // Takes the dialog from the module as a void*, casts it back to its interface and owns it for
  // this one run. If the module returns none, the failure is recorded and an empty DialogRun comes
  // back, so a later checked.at() throws instead of a null dialog being opened.
  DialogRun Run(std::function<void(HWND)> act, int finish) {
    std::unique_ptr<CApiPDLDlg> dlg(static_cast<CApiPDLDlg*>(GetClass("PDLDLG")));
    EXPECT_NE(dlg, nullptr);
    return dlg ? Open(*dlg, std::move(act), finish) : DialogRun{};
  }
  // The packed block's words, byte-wise.
  WORD Word(size_t offset) {
    // Copying bytes avoids reading a WORD through a pointer that the packed layout may leave
    // misaligned.
    WORD w = 0;
    std::memcpy(&w, reinterpret_cast<const BYTE*>(&Block()) + offset, sizeof w);
    return w;
  }
  void SetWord(size_t offset, WORD w) { std::memcpy(reinterpret_cast<BYTE*>(&Block()) + offset, &w, sizeof w); }
};

// Opens the dialog once per row with known bits and compares the block afterwards. A click toggles
// the box, so the wanted bits depend on the opening state: with both bits set, click and OK give
// 0x0101 in the own word and 0x100 in dword196; with both clear, the same steps give 0x0109 and
// 0x102.
TEST_P(Pcl5DialogTest, TextAsBlackInBothBits) {
  const char* m = GetParam().name;
  struct Case {
    bool own;     // bit 3 of the module's word before
    bool shared;  // bit 1 of word 196 before
    bool click;
    int finish;
    bool shown;  // the box's state on opening
    bool wantOwn, wantShared;
    const char* why;
  } cases[] = {
      {true, true, true, IDCANCEL, true, true, true, "Cancel after a click leaves both bits"},
      {false, false, true, IDCANCEL, false, false, false, "Cancel leaves both clear"},
      {true, true, true, IDOK, true, false, false, "OK with the box cleared clears both"},
      {false, false, true, IDOK, false, true, true, "OK with the box set sets both"},
      {true, false, false, IDOK, true, true, true, "disagreeing bits open with the module's own; OK makes them equal"},
      {false, true, false, IDOK, false, false, false, "the shared copy alone does not check the box"},
  };
  for (const Case& c : cases) {
    // The 0x0101 bits, like 0x100 in dword196 below, are neighbours that must survive: writing the
    // whole word instead of one bit would fail the checks.
    SetWord(GetParam().own, static_cast<WORD>(0x0101 | (c.own ? kBit3 : 0)));
    // The sibling's flag starts set, 0x28 in all, so a module that clears the wrong word is
    // noticed.
    SetWord(GetParam().other, static_cast<WORD>(kBit3 | 0x20));
    Block().dword196 = 0x100 | (c.shared ? kShared : 0);
    const DialogRun run = Run(
        [&](HWND w) {
          if (c.click) {
            ASSERT_TRUE(qv::platform::ui::Click(GetDlgItem(w, 1523)));
          }
        },
        c.finish);
    EXPECT_EQ(run.result, c.finish == IDOK ? 1 : 0) << m << ": " << c.why;
    // This is the state on opening, even in rows that click: the first row expects a checked box
    // although its click clears it.
    EXPECT_EQ(run.checked.at(1523), c.shown ? static_cast<UINT>(BST_CHECKED) : static_cast<UINT>(BST_UNCHECKED))
        << m << ": " << c.why;
    EXPECT_EQ(+Word(GetParam().own), 0x0101 | (c.wantOwn ? kBit3 : 0)) << m << ": " << c.why;
    // Unary plus makes a plain value of the field, because the macro takes its arguments by
    // reference and a reference cannot bind to a packed member.
    EXPECT_EQ(+Block().dword196, 0x100u | (c.wantShared ? kShared : 0)) << m << ": " << c.why;
    EXPECT_EQ(+Word(GetParam().other), kBit3 | 0x20) << m << ": " << c.why << ": the other module's bit stays";
  }
}

// The dialog is named after its language, as the PCL XL one is, and its frame says what it holds.
TEST_P(Pcl5DialogTest, TextsTitleAndFrame) {
  // The texts are read inside the callback, while the controls still exist; the title and
  // visibility come from the returned run.
  const DialogRun run = Run(
      [](HWND w) {
        EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, 1523)), u"Print Text as Black");
        EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, IDCANCEL)), u"&Cancel");
        EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, 1277)), u"Text");
      },
      IDOK);
  EXPECT_EQ(run.title, qv::U16FromUtf8(std::string(GetParam().name) + " Settings")) << GetParam().name;
  EXPECT_TRUE(run.shown.at(1277));
}

TEST_P(Pcl5DialogTest, CollectionSetsTheOptionWordForItsOwnRecordOnly) {
  qv::pdl::test::RegisterPdlRecords(pd);
  const char* className = GetParam().pdlCode == 1 ? "CPdl5CControlSet" : "CPdl5EControlSet";
  std::unique_ptr<CApiCtrlSetCollection> set(static_cast<CApiCtrlSetCollection*>(GetClass(className)));
  ASSERT_NE(set, nullptr);
  // Index 2 for PCL5c and 3 for PCL5e.
  const int record = GetParam().pdlCode + 1;
  set->SetModuleIndex(record);
  EXPECT_EQ(set->GetModuleIndex(), record);
  EXPECT_EQ(set->GetControlSetCount(CONTROLSET_SHEET_DEVICE), 0);
  EXPECT_EQ(set->GetPrinterData(), nullptr);
  // Codes 1 and 2 are the two modules, so each run has one match and three misses, the sibling's
  // code among them.
  for (BYTE code : {BYTE{0}, BYTE{1}, BYTE{2}, BYTE{7}}) {
    Block().pdlCode = code;
    // A marker that differs from the 2 written on a match, so an untouched word can be told from a
    // written one.
    Block().dword92 = 0x55;
    set->AdjustPrinterSetup(&pd);
    EXPECT_EQ(+Block().dword92, code == GetParam().pdlCode ? 2u : 0x55u) << GetParam().name << ": code " << int{code};
  }
}

// The names become test name suffixes, so they must be unique and use only characters googletest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Modules, Pcl5DialogTest, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<Module>& i) { return std::string(i.param.name); });

class Pcl5cDialogTest : public qv::pdl::test::SettingsDialogFixture {
 protected:
  void SetUp() override { Load(u"QW5C31RT.dll"); }
};

// Calls ChooseTemplate without opening a window. Language goes before system version: Hebrew on
// major version 4 still gets 108, while English drops from 107 to 102 there.
TEST_F(Pcl5cDialogTest, TemplateByLanguageAndSystem) {
  struct Case {
    WORD language;
    DWORD major;
    WORD id;
    const char* why;
  } cases[] = {
      {0x0409, 6, 107, "English on Vista"}, {0x0409, 5, 107, "English on 2000"}, {0x0409, 4, 102, "English on NT4"},
      {0x0407, 6, 107, "German"},           {0x0401, 6, 108, "Arabic"},          {0x040D, 4, 108, "Hebrew"},
      {0x0429, 6, 108, "Farsi"},            {0x0411, 6, 103, "Japanese"},        {0x0412, 6, 104, "Korean"},
      {192, 6, 105, "simplified Chinese"},  {193, 6, 106, "traditional Chinese"},
  };
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    pd.userLanguage = c.language;
    PCL5CDLG dlg;
    dlg.Bind(nullptr, module_, 0, &collection);
    EXPECT_EQ(dlg.ChooseTemplate(), c.id) << c.why;
    // The id must also exist as a dialog in the built module; a right number without its resource
    // would not open.
    EXPECT_NE(FindResourceW(module_, MAKEINTRESOURCEW(c.id), RT_DIALOG), nullptr) << c.why;
  }
}

// The file follows the user's language and falls back to English when that file is absent. Each
// row opens the dialog, asks for help by F1 and by the context menu, and compares the recorded
// requests.
TEST_F(Pcl5cDialogTest, HelpFromTheLanguagesWinHelpFile) {
  struct Case {
    WORD language;
    DWORD platform;
    std::initializer_list<const char*> files;
    const char16_t* file;  // nullptr: no help at all
    bool f1;               // F1 answered
    const char* why;
  } cases[] = {
      {0x0407, 2, {"QWWTDE28.HLP", "QWWTEN28.HLP"}, u"C:\\QVDRV\\QWWTDE28.HLP", true, "German"},
      {0x0407, 2, {"QWWTEN28.HLP"}, u"C:\\QVDRV\\QWWTEN28.HLP", true, "German missing: English"},
      {0x040E, 2, {"QWWTEN28.HLP"}, u"C:\\QVDRV\\QWWTEN28.HLP", true, "Hungarian has no file: English"},
      {0x0409, 2, {}, nullptr, false, "no WinHelp file: no help"},
      {0x0409, 3, {"QWWTEN28.HLP"}, u"C:\\QVDRV\\QWWTEN28.HLP", false, "the ANSI platform: the context menu only"},
  };
  for (const Case& c : cases) {
    // The folder is emptied for each row: the German file left from the first row would otherwise
    // hide the fallback in the second.
    std::filesystem::remove_all(root_ / "c" / "QVDRV");
    std::filesystem::create_directories(root_ / "c" / "QVDRV");
    for (const char* f : c.files) HelpFile(f);
    pd.userLanguage = c.language;
    pd.platform = c.platform;
    // Requests are kept outside the dialog, so older ones would upset this row's count.
    qv::platform::ClearHelpRequests();
    qv::pdl::test::HelpAsked asked;
    std::unique_ptr<CApiPDLDlg> dlg(static_cast<CApiPDLDlg*>(GetClass("PDLDLG")));
    Open(*dlg, [&](HWND w) { asked = qv::pdl::test::AskForHelp(w, 1523); }, IDCANCEL);
    const auto requests = qv::platform::HelpRequests();
    // No file gives 0 requests, a file with F1 answered gives 2, and the ANSI platform's row gives
    // 1, from the menu alone.
    const size_t want = c.file == nullptr ? 0 : (c.f1 ? 2 : 1);
    ASSERT_EQ(requests.size(), want) << c.why;
    // Pairs of control id and help context; 1 and 2 are IDOK and IDCANCEL.
    const std::vector<std::pair<DWORD, DWORD>> map = {{1523, 825}, {1277, static_cast<DWORD>(-1)}, {1, 124}, {2, 125}};
    for (size_t i = 0; i < requests.size(); ++i) {
      // F1 comes first when it is answered; otherwise request 0 is already the menu's.
      const bool f1 = c.f1 && i == 0;
      EXPECT_FALSE(requests[i].html) << c.why;
      EXPECT_EQ(requests[i].file, c.file) << c.why;
      EXPECT_EQ(requests[i].command, f1 ? HELP_WM_HELP : HELP_CONTEXTMENU) << c.why;
      EXPECT_EQ(requests[i].caller, f1 ? asked.ok : asked.menu) << c.why << ": F1 on OK, the menu on the box";
      EXPECT_EQ(requests[i].contextIds, map) << c.why << ": OK is context 124";
    }
  }
}

class Pcl5eDialogTest : public qv::pdl::test::SettingsDialogFixture {
 protected:
  void SetUp() override { Load(u"QW5E31RT.dll"); }
};

// The ids run one below those of PCL5c for the same language, so one number names different
// templates: 102 is Japanese here but English on NT4 there. The lookup must therefore use this
// module's own resources.
TEST_F(Pcl5eDialogTest, TemplateByLanguageAndSystem) {
  struct Case {
    WORD language;
    DWORD major, minor;
    WORD id;
    const char* why;
  } cases[] = {
      {0x0409, 5, 1, 106, "English on XP"},        {0x0409, 4, 0, 101, "English on NT4"},
      {0x0401, 6, 1, 107, "Arabic"},               {0x0411, 6, 1, 102, "Japanese"},
      {0x0412, 6, 1, 103, "Korean"},               {192, 6, 1, 104, "simplified Chinese"},
      {193, 6, 1, 105, "traditional Chinese"},     {0x0419, 6, 1, 106, "Russian"},
  };
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    qv::platform::Config().version.minor = c.minor;
    pd.userLanguage = c.language;
    PCL5EDLG dlg;
    dlg.Bind(nullptr, module_, 0, &collection);
    EXPECT_EQ(dlg.ChooseTemplate(), c.id) << c.why;
    EXPECT_NE(FindResourceW(module_, MAKEINTRESOURCEW(c.id), RT_DIALOG), nullptr) << c.why;
  }
}

// Here the driver's help file name decides, not the user's language. The letters in the name go
// before the extension: QWGKEN28.CHM leads to a WinHelp file although it ends in CHM. Only names
// without EN or J reach the extension test, which takes chm or CHM but not Chm.
TEST_F(Pcl5eDialogTest, HelpFileChosenWhenTheDialogOpens) {
  struct Case {
    const char16_t* name;  // the driver's help file name
    bool helpSwitch;       // the model's context-help bit
    bool html;
    const char16_t* file;  // nullptr: no help
    const char* why;
  } cases[] = {
      {u"QWGKEN28.CHM", true, false, u"C:\\QVDRV\\QWWTEN28.HLP", "a name with EN: the fixed English file"},
      {u"qwgken28.chm", true, false, u"C:\\QVDRV\\QWWTEN28.HLP", "EN is found without case, before the extension"},
      {u"QWALJP28.CHM", true, false, u"C:\\QVDRV\\QWWTJP28.HLP", "a name with J: the fixed Japanese file"},
      {u"QWGKDE28.chm", true, true, u"C:\\QVDRV\\QWGKDE28.chm::/context.txt", "German chm: HTML Help popups"},
      {u"QWGKDE28.CHM", true, true, u"C:\\QVDRV\\QWGKDE28.CHM::/context.txt", "German CHM: the same"},
      {u"QWGKDE28.Chm", true, false, u"C:\\QVDRV\\QWGKDE28.Chm", "Chm is not CHM: WinHelp with the name"},
      {u"QWWTDE28.HLP", true, false, u"C:\\QVDRV\\QWWTDE28.HLP", "a WinHelp name"},
      {u"QWGKDE28.chm", false, false, nullptr, "the model offers no context help"},
  };
  for (const Case& c : cases) {
    pd.helpFileName = c.name;
    if (c.helpSwitch) {
      Model({{"HelpSupport", 1}});
    } else {
      // Another feature keeps the model image filled, so this row tests the missing help bit
      // alone; the case with no image at all follows the loop.
      Model({{"DuplexSupport", 1}});
    }
    qv::platform::ClearHelpRequests();
    qv::pdl::test::HelpAsked asked;
    PCL5EDLG dlg;
    Open(dlg, [&](HWND w) { asked = qv::pdl::test::AskForHelp(w, 1523); }, IDCANCEL);
    const auto requests = qv::platform::HelpRequests();
    ASSERT_EQ(requests.size(), c.file != nullptr ? 2u : 0u) << c.why;
    // OK and Cancel are not in this map, yet F1 on OK still makes a request, with OK as its
    // caller.
    const std::vector<std::pair<DWORD, DWORD>> map = {{1523, 166}, {1277, static_cast<DWORD>(-1)}};
    for (size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].html, c.html) << c.why;
      EXPECT_EQ(requests[i].file, c.file) << c.why;
      // F1 and the menu send the same command here, unlike PCL5c, where F1 sends HELP_WM_HELP.
      EXPECT_EQ(requests[i].command, c.html ? HH_TP_HELP_CONTEXTMENU : HELP_CONTEXTMENU) << c.why << ": both asks";
      EXPECT_EQ(requests[i].caller, i == 0 ? asked.ok : asked.menu) << c.why;
      EXPECT_EQ(requests[i].contextIds, map) << c.why;
    }
  }
  // Without base features no help file is chosen and no help is given.
  pd.SetModelImage({});
  qv::platform::ClearHelpRequests();
  PCL5EDLG bare;
  // A position of -1 is what Windows sends when the context menu is asked for from the keyboard.
  Open(bare, [](HWND w) { SendMessageW(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetDlgItem(w, 1523)), -1); }, IDOK);
  EXPECT_TRUE(qv::platform::HelpRequests().empty());
  EXPECT_STREQ(bare.HelpFile(), "");
}

}  // namespace
