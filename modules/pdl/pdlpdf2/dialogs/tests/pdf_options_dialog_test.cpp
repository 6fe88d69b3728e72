// "PDF Options" through the built QWPD31RT: its template by language and system, the setup-block
// fields its OK writes, the rules that tie the output mode to the owner password after every
// command, its two "Settings..." buttons, the widening for longer languages, Cancel, the texts
// from the module's own tables, and its help.
#include <gtest/gtest.h>

#include <cstring>

#include "PDLPdfDLG.h"
#include "pdf_dialog_fixture.h"

namespace {

using qv::pdl::test::DialogRun;
using qv::pdl::test::Width;
namespace ui = qv::platform::ui;

// Runs the PDF Options dialog in its own modal loop and checks what it shows and what it leaves in
// the setup block. A test fills the working copy B(); RunOptions hands it to the printer data and
// opens the dialog, the lambda acts inside the loop, and the button passed as finish closes it,
// after which the copy is read back. While the dialog is open, B() is stale until Pull is called.
// The fixture sets the defaults once per test, so loops set the fields they need again.
class PdfOptionsDialog : public qv::pdf::test::PdfDialogFixture {};

// Right-to-left languages are decided first, so 141 comes back for system version 5 as well as 6.
// Among the others, 148 needs both version 6 and a language such as English or German; the rest
// get 136. The first loop asks ChooseTemplate without opening a window, the second opens the built
// module's dialog and measures it.
TEST_F(PdfOptionsDialog, TemplateByLanguageAndSystem) {
  struct Case {
    WORD language;
    DWORD major;
    WORD override;  // the setup block's language, 0 for none
    WORD id;
    const char* why;
  } cases[] = {
      {0x040D, 6, 0, 141, "Hebrew"},
      {0x0401, 5, 0, 141, "Arabic before Vista"},
      {0x0429, 6, 0, 141, "Persian"},
      {0x0409, 6, 0x040D, 141, "the setup block's Hebrew override"},
      {0x0409, 5, 0, 136, "English before Vista"},
      {0x0409, 6, 0, 148, "English on Vista"},
      {0x0407, 6, 0, 148, "German on Vista"},
      {0x0C0C, 6, 0, 136, "Canadian French is no Segoe UI language"},
      {0x0411, 6, 0, 136, "Japanese on Vista"},
      {0x0419, 6, 0, 136, "Russian on Vista"},
  };
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    pd.userLanguage = c.language;
    B().uiLanguageFixed = c.override != 0 ? 1 : 0;
    B().uiLanguage = c.override;
    PDLPdfDLG dlg;
    // Run would push the working copy, but this dialog is bound and never opened, so the block has
    // to be handed to the printer data by hand before ChooseTemplate is asked.
    Push();
    dlg.Bind(nullptr, module_, 0, &collection);
    EXPECT_EQ(dlg.ChooseTemplate(), c.id) << c.why;
  }
  // The templates' sizes in dialog units, as the module carries them.
  struct Size {
    WORD id;
    LONG width, height;
  } sizes[] = {{136, 198, 132}, {148, 198, 132}, {141, 157, 100}};
  for (const Size& s : sizes) {
    B().uiLanguageFixed = 1;
    // The loop above leaves 0x0419 as the user's language, so the language fixed in the block
    // picks the template here: Hebrew gives 141, and English gives 148 or 136 depending on the
    // major version set next.
    B().uiLanguage = s.id == 141 ? 0x040D : 0x0409;
    qv::platform::Config().version.major = s.id == 148 ? 6 : 5;
    const DialogRun run = RunOptions(
        [&](HWND w) {
          RECT want{0, 0, s.width, s.height}, client{};
          // Dialog units depend on the dialog's font, so the window itself converts them to
          // pixels. A client rectangle starts at 0,0, which makes its right and bottom the width
          // and height.
          MapDialogRect(w, &want);
          GetClientRect(w, &client);
          EXPECT_EQ(client.right, want.right) << s.id;
          EXPECT_EQ(client.bottom, want.bottom) << s.id;
          EXPECT_EQ(GetDlgItem(w, 1037) != nullptr, s.id != 141) << s.id << ": the separators";
        },
        IDCANCEL);
    EXPECT_EQ(run.title, u"PDF Settings") << s.id;
  }
}

// Box 1047 is bit 0 of the options, 1048 bit 1 and 1049 bit 2; 1070 is bit 0 of the output flags.
// In the fourth case 0x8005 loses bit 0 and gains bit 1, giving 0x8006, and 0x10 becomes 0x11, so
// bits without a box survive. The compression word becomes 2 if compress is on at OK, even when 7
// was loaded, and stays as loaded if it is off.
TEST_F(PdfOptionsDialog, OkWritesTheBoxesAndTheCompressionWord) {
  struct Case {
    WORD options;      // PdfOptionFlags before
    WORD compression;  // PdfCompression before
    WORD output;       // PdfOutputFlags before
    std::initializer_list<int> clicks;
    WORD wantOptions;
    WORD wantCompression;
    WORD wantOutput;
    const char* why;
  } cases[] = {
      {0x0005, 1, 0, {1049}, 0x0001, 1, 0, "compress off: bit 2 cleared, the loaded compression kept"},
      {0x0001, 1, 0, {1049}, 0x0005, 2, 0, "compress on: 2"},
      {0x0005, 1, 0, {}, 0x0005, 2, 0, "OK with compress on writes 2"},
      {0x8005, 7, 0x10, {1047, 1048, 1070}, 0x8006, 2, 0x11, "fonts off, security and print-and-save on; other bits kept"},
      {0x0007, 3, 1, {1048, 1070}, 0x0005, 2, 0, "security and print-and-save off"},
  };
  for (const Case& c : cases) {
    PdfSettings::SetDefaults(B());
    PdfSettings::PdfOptionFlags(B()) = c.options;
    PdfSettings::PdfCompression(B()) = c.compression;
    PdfSettings::PdfOutputFlags(B()) = c.output;
    // A document secured by no password is refused (below): this one opens with a password.
    PdfSettings::PdfSecurityFlags(B()) = PdfSettings::kOpenPassword;
    ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfUserPassword(B()), "user"));
    const PRINTER_SETUP_BLOCK before = B();
    const DialogRun run = RunOptions(
        [&](HWND w) {
          for (int id : c.clicks) ASSERT_TRUE(ui::Click(GetDlgItem(w, id))) << c.why << ": " << id;
        },
        IDOK);
    EXPECT_EQ(run.result, IDOK) << c.why;
    EXPECT_EQ(+PdfSettings::PdfOptionFlags(B()), +c.wantOptions) << c.why;
    EXPECT_EQ(+PdfSettings::PdfCompression(B()), +c.wantCompression) << c.why;
    EXPECT_EQ(+PdfSettings::PdfOutputFlags(B()), +c.wantOutput) << c.why;
    // Putting the old values of the three written fields back into a copy lets one memcmp over the
    // whole block prove that nothing else moved, passwords and permissions included.
    PRINTER_SETUP_BLOCK rest = B();
    rest.pdfOptions = before.pdfOptions;
    rest.pdfOption414 = before.pdfOption414;
    rest.pdfOption416 = before.pdfOption416;
    EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0) << c.why << ": no other byte changes";
  }
}

// "Security" with no password asked for would make a secured file that anyone opens and
// changes (it was written as RC4 40-bit with empty passwords): OK asks for the passwords and
// the dialog stays, with the focus on the Security Settings button.
TEST_F(PdfOptionsDialog, SecurityWithoutAPasswordIsAskedFor) {
  const std::u16string missing = u"One or more password text boxes are empty. Please type all required passwords.";
  // What counts is the security box when OK is pressed, not the loaded bit: 0x0005 with a click on
  // 1048 is refused, 0x0007 with the same click is accepted. Either of the two low bits of
  // PdfSecurityFlags is enough to pass, and these cases set the flag without storing a password
  // text.
  struct Case {
    WORD options;   // PdfOptionFlags before
    WORD security;  // PdfSecurityFlags
    int click;      // 0 none
    bool refused;
    const char* why;
  } cases[] = {
      {0x0007, 0x0000, 0, true, "security on, no password asked for"},
      {0x0005, 0x0000, 1048, true, "security clicked on, no password asked for"},
      {0x0007, 0x0001, 0, false, "a password to open"},
      {0x0007, 0x0002, 0, false, "a password to change the settings"},
      {0x0007, 0x0000, 1048, false, "security clicked off"},
  };
  for (const Case& c : cases) {
    PdfSettings::SetDefaults(B());
    PdfSettings::PdfOptionFlags(B()) = c.options;
    PdfSettings::PdfSecurityFlags(B()) = c.security;
    qv::platform::ClearShownMessageBoxes();
    const DialogRun run = RunOptions(
        [&](HWND w) {
          if (c.click != 0) ASSERT_TRUE(ui::Click(GetDlgItem(w, c.click))) << c.why;
          ui::PressButton(GetDlgItem(w, IDOK));
          // An accepted OK has already closed the window, so its handle must not be used any more.
          // A refused one leaves the dialog open, and the act has to end it with Cancel itself
          // because finish is 0.
          if (!c.refused) return;
          EXPECT_TRUE(IsWindow(w)) << c.why;
          EXPECT_EQ(GetFocus(), GetDlgItem(w, 1050)) << c.why;
          ui::PressButton(GetDlgItem(w, IDCANCEL));
        },
        0);
    EXPECT_EQ(run.result, c.refused ? 0 : IDOK) << c.why;
    EXPECT_EQ(Messages(), c.refused ? std::vector<std::u16string>{missing} : std::vector<std::u16string>{}) << c.why;
  }
}

// Rule 1: with print-and-save on, bit 1 of the save options (save and print) set and the owner
// flag set, the owner password goes. Its flag is cleared (0x0003 to 0x0001), its text emptied and
// the permissions become -4. Rule 2: with security on and the owner flag still set, bit 1 of the
// save options is cleared (0x0102 to 0x0100). The second case starts with the conditions of both;
// rule 1 has removed the owner flag before rule 2 looks, so the save options stay 0x0102.
TEST_F(PdfOptionsDialog, TheTwoRulesActOnTheBlockAfterEveryClick) {
  struct Case {
    WORD options, output;  // PdfOptionFlags, PdfOutputFlags
    DWORD save;            // PdfSaveOptions
    WORD security;         // PdfSecurityFlags
    int click;
    DWORD wantSave;
    WORD wantSecurity;
    LONG wantPermissions;
    bool ownerEmptied;
    const char* why;
  } cases[] = {
      {0x0005, 1, 0x0102, 0x0003, 1047, 0x0102, 0x0001, -4, true,
       "print and save with save-and-print: no owner password"},
      {0x0007, 1, 0x0102, 0x0003, 1049, 0x0102, 0x0001, -4, true, "rule 1 goes first, even with security on"},
      {0x0005, 0, 0x0102, 0x0003, 1048, 0x0100, 0x0003, 192, false,
       "security clicked on with an owner password: save only"},
      {0x0007, 0, 0x10102, 0x0002, 1047, 0x10100, 0x0002, 192, false, "security on from the start"},
      {0x0005, 0, 0x0102, 0x0003, 1047, 0x0102, 0x0003, 192, false, "security off: nothing ties"},
      {0x0007, 0, 0x0102, 0x0001, 1047, 0x0102, 0x0001, 192, false, "no owner password: nothing ties"},
  };
  for (const Case& c : cases) {
    PdfSettings::SetDefaults(B());
    PdfSettings::PdfOptionFlags(B()) = c.options;
    PdfSettings::PdfOutputFlags(B()) = c.output;
    PdfSettings::PdfSaveOptions(B()) = c.save;
    PdfSettings::PdfSecurityFlags(B()) = c.security;
    PdfSettings::SetPdfPermissions(B(), 192);
    ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfOwnerPassword(B()), "owner"));
    for (int finish : {IDOK, IDCANCEL}) {
      // Each case runs twice from the same block, closed once with OK and once with Cancel. The
      // snapshot undoes the first run, or the second would start from fields the rules had already
      // changed.
      const PRINTER_SETUP_BLOCK before = B();
      RunOptions(
          [&](HWND w) {
            // The open dialog works on the printer data's block. Without this Pull and the one
            // after the click, B() would still hold the values from before the run.
            Pull();
            EXPECT_EQ(PdfSettings::PdfSaveOptions(B()), c.save) << c.why << ": nothing before a command";
            ASSERT_TRUE(ui::Click(GetDlgItem(w, c.click))) << c.why;
            Pull();
            EXPECT_EQ(PdfSettings::PdfSaveOptions(B()), c.wantSave) << c.why;
            EXPECT_EQ(+PdfSettings::PdfSecurityFlags(B()), +c.wantSecurity) << c.why;
            EXPECT_EQ(PdfSettings::PdfPermissions(B()), c.wantPermissions) << c.why;
            EXPECT_EQ(Password(true), c.ownerEmptied ? "" : "owner") << c.why;
          },
          finish);
      if (finish == IDOK) {
        EXPECT_EQ(PdfSettings::PdfSaveOptions(B()), c.wantSave) << c.why << ": kept after OK";
        EXPECT_EQ(+PdfSettings::PdfSecurityFlags(B()), +c.wantSecurity) << c.why;
        B() = before;
      } else {
        EXPECT_EQ(std::memcmp(&B(), &before, sizeof before), 0) << c.why << ": Cancel restores the block";
      }
    }
  }
}

TEST_F(PdfOptionsDialog, SettingsButtonsFollowTheirBoxes) {
  struct Case {
    WORD options, output;
    bool security, save;  // 1050 and 1051 enabled
    const char* why;
  } cases[] = {{0x0005, 0, false, false, "both off"}, {0x0007, 1, true, true, "both on"}, {0x0007, 0, true, false, "security only"}};
  for (const Case& c : cases) {
    PdfSettings::PdfOptionFlags(B()) = c.options;
    PdfSettings::PdfOutputFlags(B()) = c.output;
    const DialogRun run = RunOptions(
        [&](HWND w) {
          ui::Click(GetDlgItem(w, 1048));
          ui::Click(GetDlgItem(w, 1070));
          EXPECT_EQ(IsWindowEnabled(GetDlgItem(w, 1050)) != FALSE, !c.security) << c.why << ": after the clicks";
          EXPECT_EQ(IsWindowEnabled(GetDlgItem(w, 1051)) != FALSE, !c.save) << c.why << ": after the clicks";
        },
        IDCANCEL);
    // The run's record holds the controls as they were before the act: the clicks have flipped
    // both boxes, yet the loaded state is expected here. With 0x0007 and output 0, button 1050
    // starts enabled and 1051 disabled, and the clicks swap them.
    EXPECT_EQ(run.enabled.at(1050), c.security) << c.why;
    EXPECT_EQ(run.enabled.at(1051), c.save) << c.why;
    EXPECT_TRUE(run.shown.at(1051)) << c.why << ": shown once set up";
    EXPECT_EQ(run.checked.at(1048), c.security ? static_cast<UINT>(BST_CHECKED) : static_cast<UINT>(BST_UNCHECKED));
  }
}

// The extra width is in pixels, added after the template's 100 dialog units have been converted,
// so German expects the mapped width plus 30. For French and Dutch the system version matters too:
// 45 against 30, and 25 against 10.
TEST_F(PdfOptionsDialog, LongerLanguagesWidenPrintAndSave) {
  struct Case {
    WORD language;
    DWORD major;
    LONG extra;
    const char* why;
  } cases[] = {
      {0x0407, 6, 30, "German"},        {0x040C, 6, 45, "French on Vista"}, {0x040C, 5, 30, "French before"},
      {0x0411, 6, 20, "Japanese"},      {0x0413, 6, 25, "Dutch on Vista"},  {0x0413, 5, 10, "Dutch before"},
      {0x0409, 6, 0, "English"},        {0x0410, 6, 0, "Italian"},
  };
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    pd.userLanguage = c.language;
    RunOptions(
        [&](HWND w) {
          RECT box{0, 0, 100, 0};  // the templates' width of the box
          MapDialogRect(w, &box);
          RECT r{};
          DialogUtil::GetControlRect(w, 1070, &r);
          EXPECT_EQ(Width(r), box.right + c.extra) << c.why;
        },
        IDCANCEL);
  }
}

TEST_F(PdfOptionsDialog, CancelPutsBackWhatTheSubDialogsWrote) {
  B().uiLanguageFixed = 0;
  const PRINTER_SETUP_BLOCK before = B();
  const DialogRun run = RunOptions(
      [&](HWND w) {
        ASSERT_TRUE(ui::Click(GetDlgItem(w, 1048)));
        // The action for the sub-dialog is registered before button 1050 is pressed, because the
        // press returns only when the nested modal loop has ended. Security is clicked on first,
        // since 1050 is disabled while that box is off.
        ui::WhenModal([&](HWND security) {
          EXPECT_EQ(ui::TextOf(security), u"Security Settings");
          ui::Click(GetDlgItem(security, 1052));
          ui::TypeText(GetDlgItem(security, 1053), u"abcd");
          ui::TypeText(GetDlgItem(security, 1061), u"abcd");
          // The list counts from 0 and the stored level from 1, so item 2 becomes level 3.
          ASSERT_TRUE(ui::Select(GetDlgItem(security, 1063), 2));
          ui::PressButton(GetDlgItem(security, IDOK));
        });
        ASSERT_TRUE(ui::PressButton(GetDlgItem(w, 1050)));
        Pull();
        EXPECT_EQ(+PdfSettings::PdfEncryptionLevel(B()), 3) << "the sub-dialog's OK writes at once";
        EXPECT_EQ(Password(false), "abcd");
      },
      IDCANCEL);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(std::memcmp(&B(), &before, sizeof before), 0) << "Cancel puts back every PDF field";
}

TEST_F(PdfOptionsDialog, SecurityThroughTheSubDialogIsKeptByOk) {
  RunOptions(
      [&](HWND w) {
        ui::Click(GetDlgItem(w, 1048));
        ui::WhenModal([&](HWND security) {
          ui::Click(GetDlgItem(security, 1052));
          ui::TypeText(GetDlgItem(security, 1053), u"abcd");
          ui::TypeText(GetDlgItem(security, 1061), u"abcd");
          ui::Select(GetDlgItem(security, 1063), 2);
          ui::PressButton(GetDlgItem(security, IDOK));
        });
        ui::PressButton(GetDlgItem(w, 1050));
      },
      IDOK);
  // The defaults are 0x0005 and the click on 1048 adds bit 1. Just the password to open was asked
  // for, hence security flag 1 and permissions of -4, the same value rule 1 leaves when it removes
  // the owner password.
  EXPECT_EQ(+PdfSettings::PdfOptionFlags(B()), 0x0007);
  EXPECT_EQ(+PdfSettings::PdfEncryptionLevel(B()), 3);
  EXPECT_EQ(+PdfSettings::PdfSecurityFlags(B()), 1);
  EXPECT_EQ(PdfSettings::PdfPermissions(B()), -4);
  EXPECT_EQ(Password(false), "abcd");
  EXPECT_NE(std::memcmp(PdfSettings::PdfUserPassword(B()), "abcd", 4), 0) << "not stored in the clear";
}

TEST_F(PdfOptionsDialog, TextsComeFromTheModulesTables) {
  const DialogRun run = RunOptions(
      [](HWND w) {
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1047)), u"&Embed fonts");
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1050)), u"&Settings...");
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1051)), u"Sett&ings...");
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, IDCANCEL)), u"&Cancel");
      },
      IDCANCEL);
  EXPECT_EQ(run.title, u"PDF Settings");

  // A module that cannot be found by its path gives empty texts.
  pd.driverDirectory = u"C:\\NOWHERE\\";
  RunOptions([](HWND w) { EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1047)), u""); }, IDCANCEL);
}

TEST_F(PdfOptionsDialog, WithoutBaseFeaturesTheTemplateStaysAndNothingIsWritten) {
  // With an empty model image the dialog stops before it loads its boxes: the template's texts and
  // title remain, and 1051 stays hidden because it is shown during that setup.
  pd.SetModelImage({});
  PdfSettings::PdfOptionFlags(B()) = 0x0003;
  const PRINTER_SETUP_BLOCK before = B();
  const DialogRun run = RunOptions(
      [](HWND w) {
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1049)), u"Compress &data") << "the template's";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, 1051)));
        // This changes a box, so an OK that wrote the boxes regardless would show up in the memcmp
        // below.
        ui::Click(GetDlgItem(w, 1049));
      },
      IDOK);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.title, u"PDF Options");
  EXPECT_EQ(std::memcmp(&B(), &before, sizeof before), 0) << "states never read are not written";
}

TEST_F(PdfOptionsDialog, HelpTopicAndContextMap) {
  pd.driverDirectory = u"C:\\QVDRV\\";
  HelpFile("QWWTEN28.HLP");
  qv::pdl::test::HelpAsked asked;
  RunOptions([&](HWND w) { asked = qv::pdl::test::AskForHelp(w, 1049); }, IDCANCEL);
  const auto requests = qv::platform::HelpRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].html);
  EXPECT_EQ(requests[0].file, u"C:\\QVDRV\\QWGKEN28.CHM");
  EXPECT_EQ(requests[0].topic, u"12518.html");
  EXPECT_FALSE(requests[1].html);
  EXPECT_EQ(requests[1].file, u"C:\\QVDRV\\QWWTEN28.HLP");
  EXPECT_EQ(requests[1].caller, asked.menu);
  // Pairs of control id and help id. Vectors compare in order, so 1049 has to stand before 1048,
  // and OK and Cancel (ids 1 and 2) have to close the list.
  const std::vector<std::pair<DWORD, DWORD>> map = {{1047, 878}, {1049, 879}, {1048, 880}, {1070, 881},
                                                    {1050, 882}, {1051, 883}, {1, 124},    {2, 125}};
  EXPECT_EQ(requests[1].contextIds, map);
}

}  // namespace
