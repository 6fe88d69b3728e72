// "Save to File Settings": the folder typed is tidied when the edit loses the focus and cut to
// the edit's byte limit in the dialog's code page; OK checks it (empty, not a path, an absent
// drive) and makes a missing folder, without touching the current directory; the output mode
// is forced to save only while the PDF carries an owner password; OK writes the save options.
#include <gtest/gtest.h>

#include <filesystem>

#include "PdfFolderText.h"
#include "PdfSaveToFileDLG.h"
#include "pdf_dialog_fixture.h"
#include "platform/file.h"
#include "platform/shlobj.h"

namespace {

using qv::pdl::test::DialogRun;
namespace ui = qv::platform::ui;

// Checks the folder text functions on their own, then the Save to File dialog that applies them.
// The PdfFolderText tests need no window; the PdfSaveDialog tests run the test program's own copy
// of the dialog, so they can set g_SecurityChecked directly. Automatic save, bit 0x10000 of the
// save options, has to be on for the folder edit to be enabled and for OK to check the folder. Run
// pushes B() before the dialog opens and pulls it back after it closes, so stored values are
// compared after the run.
TEST(PdfFolderText, TidiedWhenTheEditLosesTheFocus) {
  struct Case {
    const char16_t* typed;
    const char16_t* want;
    const char* why;
  } cases[] = {
      {u"C:\\work\\\\pdf", u"C:\\work\\pdf\\", "a doubled backslash inside loses one"},
      {u"\\\\server\\share", u"\\\\server\\share\\", "a network path keeps its leading pair"},
      {u"\\\\\\server\\share", u"\\\\server\\share\\", "three at the start become the pair"},
      {u"C:out", u"C:\\out\\", "a backslash after the drive's colon"},
      {u"C:", u"C:\\", "a drive alone"},
      {u"C:\\pdf\\", u"C:\\pdf\\", "already tidy"},
      {u"pdf", u"pdf\\", "a relative name only gets its trailing backslash"},
      {u"", u"", "empty stays empty"},
      {u"\\", u"\\", "a single backslash"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseFolderText(c.typed), c.want) << c.why;
}

TEST(PdfFolderText, RootAndCodePage) {
  struct Case {
    const char16_t* folder;
    const char16_t* root;
  } cases[] = {{u"C:\\work\\pdf\\", u"C:"},
               {u"\\\\server\\share\\pdf\\", u"\\\\server\\share"},
               {u"\\\\server\\share", u"\\\\server\\share"},
               {u"\\\\server", u"\\\\server"},
               {u"work\\pdf\\", u"work\\pdf\\"}};
  for (const Case& c : cases) EXPECT_EQ(FolderRootText(c.folder), c.root);
  struct Page {
    WORD language;
    UINT cp;
  } pages[] = {{0x0401, 1256}, {0x0415, 1250}, {0x0407, 1252}, {0x0408, 1253}, {0x040D, 1255}, {0x0411, 932},
               {0x0412, 949},  {0x0419, 1251}, {0x041E, 874},  {0x041F, 1254}, {0x0402, 0}, {0x0418, 0}, {0x0427, 1257}, {192, 936},
               {193, 950},     {0x042A, 0}};
  for (const Page& p : pages) EXPECT_EQ(FolderDialogCodePage(p.language), p.cp) << std::hex << p.language;
}

class PdfSaveDialog : public qv::pdf::test::PdfDialogFixture {
 protected:
  // A folder of the test root as the drive C: shows it.
  static std::u16string OnC(const char16_t* rest) { return std::u16string(u"C:\\") + rest; }
  // The drive C: that the dialog sees is the directory "c" under the test root, so Real("out") is
  // the folder the dialog knows as C:\out.
  std::filesystem::path Real(const char* rest) { return root_ / "c" / rest; }
};

TEST_F(PdfSaveDialog, OkChecksTheFolder) {
  std::filesystem::create_directories(Real("out"));
  struct Case {
    const char16_t* folder;
    int message;  // 0: accepted
    const char* made;  // a folder that must exist afterwards
    const char* why;
  } cases[] = {
      {u"\\", 2650, nullptr, "a single backslash is no path"},
      {u"", 2641, nullptr, "empty"},
      {u"Q:\\pdf\\", 2643, nullptr, "a drive that does not exist"},
      {u"C:\\out\\", 0, "out", "an existing folder"},
      {u"C:\\out\\new\\deeper\\", 0, "out/new/deeper", "a missing folder is made"},
      {u"C:\\out\\bad<name\\", 2650, nullptr, "a folder that cannot be made"},
  };
  const std::map<int, std::u16string> texts = {
      {2650, u"The Default File Directory is not a valid path. Please enter a valid path."},
      {2641, u"Please type in the Default File Directory."},
      {2643, u"The path could not be found. Make sure the path is correct."}};
  for (const Case& c : cases) {
    PdfSettings::PdfSaveOptions(B()) = 0x10100;  // automatic save on
    // A folder that no case types, so that after Cancel the stored text shows whether the dialog
    // wrote the rejected one.
    SetFolder(u"C:\\old\\");
    WCHAR cwdBefore[260] = {}, cwdAfter[260] = {};
    // The current directory belongs to the whole process, so checking or making a folder by
    // changing into it would affect the program that opened the dialog. It is compared after
    // accepted and refused folders alike.
    GetCurrentDirectoryW(260, cwdBefore);
    qv::platform::ClearShownMessageBoxes();
    PdfSaveToFileDLG dlg;
    const DialogRun run = Run(
        dlg,
        [&](HWND w) {
          // The text is set directly instead of typed. The case texts are already in tidy form, so
          // tidying cannot alter them and an accepted folder can be compared with the stored one
          // as it stands.
          SetDlgItemTextW(w, 1075, c.folder);
          ui::PressButton(GetDlgItem(w, IDOK));
          if (c.message != 0) {
            EXPECT_TRUE(IsWindow(w)) << c.why << ": the dialog stays open";
            EXPECT_EQ(GetFocus(), GetDlgItem(w, 1075)) << c.why;
            ui::PressButton(GetDlgItem(w, IDCANCEL));
          }
        },
        0);
    GetCurrentDirectoryW(260, cwdAfter);
    EXPECT_EQ(std::u16string(cwdAfter), std::u16string(cwdBefore)) << c.why << ": the current directory stays";
    const auto boxes = qv::platform::ShownMessageBoxes();
    if (c.message == 0) {
      EXPECT_TRUE(boxes.empty()) << c.why;
      EXPECT_EQ(run.result, IDOK) << c.why;
      EXPECT_EQ(FolderOf(), c.folder) << c.why;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.why;
      EXPECT_EQ(boxes[0].text, texts.at(c.message)) << c.why;
      EXPECT_EQ(boxes[0].caption, u"Print and Save Settings") << c.why;
      EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING)) << c.why;
      EXPECT_EQ(run.result, 0) << c.why;
      EXPECT_EQ(FolderOf(), u"C:\\old\\") << c.why << ": Cancel keeps the stored folder";
    }
    if (c.made != nullptr) {
      EXPECT_TRUE(std::filesystem::is_directory(Real(c.made))) << c.why;
    }
  }
  // With automatic save off the folder is not checked.
  qv::platform::ClearShownMessageBoxes();
  // Bit 0x10000 is clear here, so the empty folder that gave message 2641 above is accepted.
  PdfSettings::PdfSaveOptions(B()) = 0x0100;
  SetFolder(u"");
  PdfSaveToFileDLG dlg;
  EXPECT_EQ(Run(dlg, nullptr, IDOK).result, IDOK);
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
}

// The limit is 240 bytes in the dialog's code page, not 240 characters. In 932, "C:\" takes 3
// bytes and 118 double-byte characters take 236, which makes 239; a 119th would need 241 and is
// dropped whole. Of the two letters typed afterwards, the first fills byte 240 and the second is
// refused, leaving 122 characters. In 1252 a character is one byte, so the text is full at 240.
TEST_F(PdfSaveDialog, TheEditIsTidiedAndCutInTheDialogsCodePage) {
  struct Case {
    WORD language;
    std::u16string typed;
    std::size_t wantChars;
    std::size_t afterTwoMore;  // characters after typing "bb"
    const char* why;
  } cases[] = {
      {0x0409, u"C:\\" + std::u16string(240, u'a'), 240, 240, "1252: the edit's limit holds 240 characters"},
      {0x0411, u"C:\\" + std::u16string(130, u'\u3042'), 3 + 118, 3 + 118 + 1,
       "932: 240 bytes of whole double-byte characters; one byte more fits, the next does not"},
  };
  for (const Case& c : cases) {
    pd.userLanguage = c.language;
    PdfSettings::PdfSaveOptions(B()) = 0x10100;
    PdfSaveToFileDLG dlg;
    Run(
        dlg,
        [&](HWND w) {
          HWND edit = GetDlgItem(w, 1075);
          ui::TypeText(edit, c.typed);
          EXPECT_EQ(ui::TextOf(edit).size(), c.wantChars) << c.why;
          EXPECT_EQ(ui::TextOf(edit), c.typed.substr(0, c.wantChars)) << c.why;
          ui::PressKey(VK_END);
          ui::TypeText(nullptr, u"bb");
          EXPECT_EQ(ui::TextOf(edit).size(), c.afterTwoMore) << c.why;
        },
        IDCANCEL);
  }
  pd.userLanguage = 0x0409;
  PdfSaveToFileDLG dlg;
  Run(
      dlg,
      [&](HWND w) {
        HWND edit = GetDlgItem(w, 1075);
        ui::TypeText(edit, u"C:work\\\\pdf");
        // Moving the focus is enough; OK is not pressed. The typed text needs all three repairs: a
        // backslash after the colon, the doubled one inside reduced, and one added at the end.
        ui::Focus(GetDlgItem(w, IDOK));
        EXPECT_EQ(ui::TextOf(edit), u"C:\\work\\pdf\\") << "tidied on losing the focus";
      },
      IDCANCEL);
}

// Bit 1 means save and print, bits 8 to 15 hold the naming mode and bit 16 is automatic save. In
// the second case 0x0102 loses bit 1 through 1071, gains 0x10000 through 1081 and has its naming
// mode set to 0 by the first item, which gives 0x00010000. In the last case mode 5 matches no
// item, so the first is taken and 0 is written.
TEST_F(PdfSaveDialog, LoadsAndWritesTheSaveOptions) {
  struct Case {
    DWORD save;
    std::initializer_list<int> clicks;
    int naming;  // item to select, -1 none
    DWORD want;
    const char* why;
  } cases[] = {
      {0xFF000100, {1073}, -1, 0xFF000102, "save and print; the high bits kept"},
      {0x00000102, {1071, 1081}, 0, 0x00010000, "save only, automatic, replace the file"},
      {0x00010000, {1081}, 1, 0x00000100, "automatic off, date and time"},
      {0x00000500, {}, -1, 0x00000000, "an unknown naming mode becomes the first item's"},
  };
  std::filesystem::create_directories(Real("pdf"));
  for (const Case& c : cases) {
    PdfSettings::PdfSaveOptions(B()) = c.save;
    SetFolder(u"C:\\pdf\\");
    PdfSaveToFileDLG dlg;
    Run(
        dlg,
        [&](HWND w) {
          EXPECT_EQ(ui::ItemTexts(GetDlgItem(w, 1074)),
                    (std::vector<std::u16string>{u"Replace default file", u"Use default file + date and time"}));
          EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1075)), u"C:\\pdf\\");
          EXPECT_EQ(IsWindowEnabled(GetDlgItem(w, 1075)) != FALSE, (c.save & 0x10000) != 0) << c.why;
          for (int id : c.clicks) ui::Click(GetDlgItem(w, id));
          if (c.naming >= 0) ui::Select(GetDlgItem(w, 1074), c.naming);
        },
        IDOK);
    EXPECT_EQ(PdfSettings::PdfSaveOptions(B()), c.want) << c.why;
    EXPECT_EQ(FolderOf(), u"C:\\pdf\\") << c.why;
  }
}

// Forcing needs both the security box on and the owner flag, value 2. Then 1071 is checked, 1073
// is disabled and OK turns 0x0102 into 0x0100. An owner flag left over while security is off, as
// in the third case, changes nothing.
TEST_F(PdfSaveDialog, AnOwnerPasswordKeepsThePdfFromThePrinter) {
  struct Case {
    BYTE security;  // g_SecurityChecked
    WORD flags;     // PdfSecurityFlags
    bool forced;
  } cases[] = {{1, 2, true}, {1, 1, false}, {0, 2, false}};
  for (const Case& c : cases) {
    g_SecurityChecked = c.security;
    PdfSettings::PdfSecurityFlags(B()) = c.flags;
    PdfSettings::PdfSaveOptions(B()) = 0x0102;
    PdfSaveToFileDLG dlg;
    const DialogRun run = Run(dlg, nullptr, IDOK);
    EXPECT_EQ(run.checked.at(1071), c.forced ? static_cast<UINT>(BST_CHECKED) : static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(run.checked.at(1073), c.forced ? static_cast<UINT>(BST_UNCHECKED) : static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(run.enabled.at(1073), !c.forced);
    EXPECT_EQ(PdfSettings::PdfSaveOptions(B()), c.forced ? 0x0100u : 0x0102u);
  }
}

TEST_F(PdfSaveDialog, BrowseTakesTheChosenFolder) {
  std::filesystem::create_directories(Real("picked"));
  PdfSettings::PdfSaveOptions(B()) = 0x10100;
  PdfSaveToFileDLG dlg;
  Run(
      dlg,
      [&](HWND w) {
        // Registered before the browse button is pressed, because the press does not return until
        // the picker has closed.
        ui::WhenModal([&](HWND picker) {
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(picker, IDOK))) << "nothing chosen yet";
          HWND tree = ui::FindById(picker, kBrowseTreeId);
          ASSERT_NE(tree, nullptr);
          // TRUE as wParam tells the picker that lParam is a path string and not an item id list.
          // The path has no closing backslash; the dialog adds it when it takes the folder over.
          SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(u"C:\\picked"));
          EXPECT_TRUE(IsWindowEnabled(GetDlgItem(picker, IDOK)));
          ui::PressButton(GetDlgItem(picker, IDOK));
        });
        ui::PressButton(GetDlgItem(w, 1077));
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1075)), u"C:\\picked\\");
      },
      IDOK);
  EXPECT_EQ(FolderOf(), u"C:\\picked\\");
}

TEST_F(PdfSaveDialog, TemplatesAndTexts) {
  struct Case {
    WORD language;
    WORD id;
  } cases[] = {{0x0409, 147}, {0x040D, 146}, {0x0401, 146}, {0x0411, 147}};
  for (const Case& c : cases) {
    pd.userLanguage = c.language;
    PdfSaveToFileDLG dlg;
    Push();
    dlg.Bind(nullptr, module_, 0, &collection);
    EXPECT_EQ(dlg.ChooseTemplate(), c.id);
  }
  // The loop ends with Japanese, so English has to be set again before the English texts are
  // compared.
  pd.userLanguage = 0x0409;
  PdfSaveToFileDLG dlg;
  const DialogRun run = Run(
      dlg, [](HWND w) { EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1081)), u"Automatically &save to default file"); }, IDCANCEL);
  EXPECT_EQ(run.title, u"Print and Save Settings");
}

}  // namespace
