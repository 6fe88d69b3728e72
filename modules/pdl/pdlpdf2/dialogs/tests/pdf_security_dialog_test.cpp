// "Security Settings": the encryption list by the model's PDF version and the level it stores,
// the permission value, the password checks of OK (a mismatch empties its pair, a missing or a
// shared password is refused), the passwords stored protected and read back, the owner row
// closed while the PDF also goes to the printer, and the widening for longer languages.
#include <gtest/gtest.h>

#include <cstring>

#include "CStdEncrypt.h"
#include "PdfSecurityDLG.h"
#include "pdf_dialog_fixture.h"
#include "platform/config.h"
#include "platform/text.h"

namespace {

using qv::pdl::test::DialogRun;
namespace ui = qv::platform::ui;

// Adds typing to the shared fixture. The tests name controls by number: box 1052 with edits 1053
// and 1061 is the password to open the document, box 1054 with edits 1055 and 1064 the owner
// password, and 1063 the encryption list. In both pairs the second edit is the confirmation.
class PdfSecurityDialog : public qv::pdf::test::PdfDialogFixture {
 protected:
  // Types into an edit after emptying it.
  static void Type(HWND w, int id, const char16_t* text) {
    // An edit can open with a stored password in it, as the flags test below shows, so typing
    // without emptying it first would add to the old text.
    SetDlgItemTextW(w, id, u"");
    ui::TypeText(GetDlgItem(w, id), text);
  }
};

// The stored level is the item's index plus one, except for AES 256: that is item 3 but level 5.
// Versions 17 and 18 give the list of four, 0 and 14 the list of two.
TEST_F(PdfSecurityDialog, EncryptionListByPdfVersion) {
  struct Case {
    LONG version;
    WORD stored;
    std::vector<std::u16string> items;
    int selected;  // -1 none
    int pick;      // item chosen before OK, -1 none
    WORD want;
    const char* why;
  } cases[] = {
      {17, 1, {u"Arc4 40", u"Arc4 128", u"AES 128", u"AES 256"}, 0, 3, 5, "PDF 1.7: AES 256"},
      {17, 3, {u"Arc4 40", u"Arc4 128", u"AES 128", u"AES 256"}, 2, -1, 3, "AES 128 kept"},
      {17, 2, {u"Arc4 40", u"Arc4 128", u"AES 128", u"AES 256"}, 1, -1, 2, "RC4 128 kept"},
      {17, 9, {u"Arc4 40", u"Arc4 128", u"AES 128", u"AES 256"}, 0, -1, 1, "an unknown level shows the first"},
      {0, 3, {u"40 Bit", u"128 Bit"}, -1, -1, 1, "PDF 1.4: a stored AES level selects none and stores 1"},
      {0, 5, {u"40 Bit", u"128 Bit"}, -1, -1, 1, "PDF 1.4: AES 256 too"},
      {0, 1, {u"40 Bit", u"128 Bit"}, 0, 1, 2, "PDF 1.4: 128 bit"},
      {18, 5, {u"Arc4 40", u"Arc4 128", u"AES 128", u"AES 256"}, 3, -1, 5, "PDF 1.8: AES 256 kept"},
      // A value that is no version code reads as 1.4 here as it does in the writer.
      {14, 3, {u"40 Bit", u"128 Bit"}, -1, -1, 1, "14 is no code: 1.4, no AES"},
  };
  for (const Case& c : cases) {
    Model({{"PDFVersion", c.version}, {"HelpSupport", 1}});
    // Written straight into the block and not through the dialog, so that a level the list itself
    // cannot produce, such as 9, can be tried too.
    PdfSettings::PdfEncryptionLevel(B()) = c.stored;
    PdfSecurityDLG dlg;
    Run(
        dlg,
        [&](HWND w) {
          HWND list = GetDlgItem(w, 1063);
          EXPECT_EQ(ui::ItemTexts(list), c.items) << c.why;
          EXPECT_EQ(ui::SelectionOf(list), c.selected < 0 ? CB_ERR : c.selected) << c.why;
          // Cases with pick -1 leave the list alone, so what OK stores comes from the opening
          // selection: level 9 shows item 0 and is written back as 1.
          if (c.pick >= 0) ui::Select(list, c.pick);
        },
        IDOK);
    // The unary plus makes plain int values of both sides, so that EXPECT_EQ binds its reference
    // parameters to temporaries and not to the field inside the block.
    EXPECT_EQ(+PdfSettings::PdfEncryptionLevel(B()), +c.want) << c.why;
  }
}

// The callback presses OK itself, so that it can look at the dialog after a refusal. A refused
// case is then ended with Cancel and gives result 0; an accepted one gives IDOK.
TEST_F(PdfSecurityDialog, OkChecksThePasswords) {
  const std::u16string mismatch =
      u"The passwords you typed do not match. Please type password in both text boxes again.";
  const std::u16string missing = u"One or more password text boxes are empty. Please type all required passwords.";
  struct Case {
    bool open, change;  // boxes checked
    const char16_t *user, *userConfirm, *owner, *ownerConfirm;
    std::u16string message;  // empty: accepted
    const char16_t* caption;
    int emptied;  // the edit whose pair is emptied, 0 none
    const char* why;
  } cases[] = {
      {true, true, u"user", u"user", u"owner", u"Owner", mismatch, u"Owner Password", 1055, "owner differs in case"},
      {true, false, u"abcd", u"abce", u"", u"", mismatch, u"User Password", 1053, "user differs in one character"},
      {false, true, u"", u"", u"", u"", missing, u"Passwords", 0, "owner password required but empty"},
      {true, false, u"", u"", u"", u"", missing, u"Passwords", 0, "user password required but empty"},
      {true, true, u"same", u"same", u"same", u"same", u"The Owner and User password must be different.", u"Passwords", 0,
       "the same password twice"},
      {true, false, u"same", u"same", u"", u"", u"", nullptr, 0, "one box: accepted"},
      {true, true, u"user", u"user", u"owner", u"owner", u"", nullptr, 0, "two passwords"},
  };
  for (const Case& c : cases) {
    // An accepted case stores its flags and passwords in the block, and the next case clicks the
    // boxes on the assumption that they start unchecked.
    PdfSettings::SetDefaults(B());
    // The message boxes shown are collected over the whole process; without this the count of one
    // below would include those of earlier cases.
    qv::platform::ClearShownMessageBoxes();
    PdfSecurityDLG dlg;
    const DialogRun run = Run(
        dlg,
        [&](HWND w) {
          if (c.open) ui::Click(GetDlgItem(w, 1052));
          if (c.change) ui::Click(GetDlgItem(w, 1054));
          // The comma keeps both calls under the one if: a password and its confirmation are typed
          // together or not at all. A required pair left empty in the table is typed as empty
          // text.
          if (c.open) Type(w, 1053, c.user), Type(w, 1061, c.userConfirm);
          if (c.change) Type(w, 1055, c.owner), Type(w, 1064, c.ownerConfirm);
          ui::PressButton(GetDlgItem(w, IDOK));
          // An accepted OK has closed the dialog, so its controls must not be looked at any more.
          if (c.message.empty()) return;
          EXPECT_TRUE(IsWindow(w)) << c.why;
          if (c.emptied != 0) {
            // The table names the first edit of a pair; its confirmation is 1064 for 1055 and 1061
            // for 1053. Both must be empty, and the focus goes to the first.
            const int confirm = c.emptied == 1055 ? 1064 : 1061;
            EXPECT_EQ(ui::TextOf(GetDlgItem(w, c.emptied)), u"") << c.why;
            EXPECT_EQ(ui::TextOf(GetDlgItem(w, confirm)), u"") << c.why;
            EXPECT_EQ(GetFocus(), GetDlgItem(w, c.emptied)) << c.why;
          }
          // The refused dialog is still open, and Cancel is what lets the run come to its end.
          ui::PressButton(GetDlgItem(w, IDCANCEL));
        },
        0);
    // Read after the run, so a box shown at any time up to the closing of the dialog counts, also
    // for the accepted cases, which must show none.
    const auto boxes = qv::platform::ShownMessageBoxes();
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.why;
      EXPECT_EQ(run.result, IDOK) << c.why;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.why;
    EXPECT_EQ(boxes[0].text, c.message) << c.why;
    EXPECT_EQ(boxes[0].caption, c.caption) << c.why;
    // The type also carries the button and default-button bits; the mask leaves the icon to
    // compare.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING)) << c.why;
    EXPECT_EQ(run.result, 0) << c.why;
  }
}

// A password must be text of the dialog's code page (1252 here) and have bytes at the level
// chosen: PDFDocEncoding for RC4 and AES-128, NFKC-stable text for AES-256. Any other is
// refused with a message and the focus on its box (they were stored as '?' or hashed as bytes
// no reader makes of the text).
TEST_F(PdfSecurityDialog, OkRefusesPasswordsTheLevelCannotEncode) {
  const std::u16string refused =
      u"A password holds a character that the selected encryption cannot use. Please type the password again "
      u"without it.";
  const struct {
    int item;  // 0 Arc4 40, 1 Arc4 128, 2 AES 128, 3 AES 256
    const char16_t* user;
    bool ok;
    const char* why;
  } cases[] = {
      {1, u"p\u20ACss", true, "the euro has a PDFDocEncoding byte"},
      {3, u"p\u20ACss", true, "and UTF-8"},
      {2, u"\u0142\u00F3d\u017A", false, "the l with stroke is not in code page 1252"},
      {3, u"\u0142\u00F3d\u017A", false, "nor at AES 256: the stored text could not hold it"},
      {3, u"wait\u2026", false, "AES 256: the ellipsis is three full stops under NFKC"},
      {0, u"wait\u2026", true, "RC4: the ellipsis is PDFDocEncoding's 0x83"},
  };
  for (const auto& c : cases) {
    Model({{"PDFVersion", 17}, {"HelpSupport", 1}});
    PdfSettings::SetDefaults(B());
    qv::platform::ClearShownMessageBoxes();
    PdfSecurityDLG dlg;
    const DialogRun run = Run(
        dlg,
        [&](HWND w) {
          // OK goes by the level chosen in the open dialog and not by the one in the block, which
          // the defaults set: the word with the ellipsis passes at item 0 and is refused at item
          // 3.
          ui::Select(GetDlgItem(w, 1063), c.item);
          ui::Click(GetDlgItem(w, 1052));
          Type(w, 1053, c.user);
          // The confirmation gets the same text, so that the mismatch check cannot be the one that
          // refuses.
          Type(w, 1061, c.user);
          ui::PressButton(GetDlgItem(w, IDOK));
          if (c.ok) return;
          EXPECT_TRUE(IsWindow(w)) << c.why;
          // The focus goes to the edit with the refused text, not to the list, although another
          // level might accept it.
          EXPECT_EQ(GetFocus(), GetDlgItem(w, 1053)) << c.why;
          ui::PressButton(GetDlgItem(w, IDCANCEL));
        },
        0);
    const auto boxes = qv::platform::ShownMessageBoxes();
    if (c.ok) {
      EXPECT_TRUE(boxes.empty()) << c.why;
      EXPECT_EQ(run.result, IDOK) << c.why;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.why;
    EXPECT_EQ(boxes[0].text, refused) << c.why;
    EXPECT_EQ(run.result, 0) << c.why;
  }
}

// A password is kept as the job reads it, as text of the printer's code page (1252 here), and
// the job hashes the characters typed: the euro was kept as the low byte of its UTF-16 unit
// (0xAC, the job's "\u00AC"), so the password typed did not open the document.
TEST_F(PdfSecurityDialog, APasswordIsStoredAsTheJobReadsIt) {
  const struct {
    int item;  // 1 Arc4 128, 3 AES 256
    const char16_t* typed;
    // A hex escape takes in every hex digit that follows it. The letters after the escapes here
    // (s, q and r) are none, so the strings can stay in one piece; a new case with a letter from a
    // to f in that place must split its literal.
    const char* stored;  // code page 1252
    const char* hashed;  // PDFDocEncoding (RC4, AES-128) or UTF-8 (AES-256)
    const char* why;
  } cases[] = {
      {1, u"p\u20ACss", "p\x80ss", "p\xA0ss", "the euro: 0x80 stored, 0xA0 in PDFDocEncoding"},
      {3, u"p\u20ACss", "p\x80ss", "p\xE2\x82\xACss", "and its UTF-8 at AES 256"},
      {1, u"\u201Cq\u201D\u2030", "\x93q\x94\x89", "\x8Dq\x8E\x8B", "quotes and per mille of code page 1252"},
      {1, u"\u00C4rger", "\xC4rger", "\xC4rger", "a letter below 0x100 as before"},
  };
  for (const auto& c : cases) {
    Model({{"PDFVersion", 17}, {"HelpSupport", 1}});
    PdfSettings::SetDefaults(B());
    PdfSecurityDLG dlg;
    const DialogRun run = Run(
        dlg,
        [&](HWND w) {
          ui::Select(GetDlgItem(w, 1063), c.item);
          ui::Click(GetDlgItem(w, 1052));
          Type(w, 1053, c.typed);
          Type(w, 1061, c.typed);
        },
        IDOK);
    ASSERT_EQ(run.result, IDOK) << c.why;
    // Password(false) gives the user password and Password(true) the owner password, both
    // unprotected.
    EXPECT_EQ(Password(false), c.stored) << c.why;
    std::string hashed;
    // Reads with the level that OK has just stored in the block, so it must come after the run.
    // The first two cases have the same stored bytes and differ in the level alone, yet the euro
    // gives one byte in the first and three in the second.
    ASSERT_TRUE(CStdEncrypt::ReadPassword(&B(), PdfSettings::PdfUserPassword(B()), 1252, hashed)) << c.why;
    EXPECT_EQ(hashed, c.hashed) << c.why;
    PdfSecurityDLG again;
    // A second dialog on the same block must turn the stored bytes back into the text typed, 0x80
    // into the euro. It ends with Cancel and so checks the reading alone.
    Run(again, [&](HWND w) { EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1053)), c.typed) << c.why << ": shown again"; }, IDCANCEL);
  }
}

// With "Security" on in the PDF Options, a file that no password opens or guards is none: OK
// asks for one (it gave an RC4 40-bit file with empty passwords).
TEST_F(PdfSecurityDialog, SecurityAsksForAPassword) {
  const std::u16string missing = u"One or more password text boxes are empty. Please type all required passwords.";
  for (const BYTE security : {BYTE{1}, BYTE{0}}) {
    g_SecurityChecked = security;
    PdfSettings::SetDefaults(B());
    qv::platform::ClearShownMessageBoxes();
    PdfSecurityDLG dlg;
    const DialogRun run = Run(
        dlg,
        [&](HWND w) {
          ui::PressButton(GetDlgItem(w, IDOK));
          if (security == 0) return;
          EXPECT_TRUE(IsWindow(w));
          // The focus goes to the check box and not to an edit: with the box unchecked the edits
          // are disabled and could not take it.
          EXPECT_EQ(GetFocus(), GetDlgItem(w, 1052));
          ui::PressButton(GetDlgItem(w, IDCANCEL));
        },
        0);
    EXPECT_EQ(run.result, security != 0 ? 0 : IDOK) << int(security);
    EXPECT_EQ(Messages(), security != 0 ? std::vector<std::u16string>{missing} : std::vector<std::u16string>{})
        << int(security);
  }
}

// Bit 0 of the flags stands for the password to open, bit 1 for the owner password, and OK
// rewrites these two bits alone: 0xFF00 with the first box checked becomes 0xFF01. The permissions
// follow the owner box: with it PDF_PERMISSIONS_OWNER is stored, without it -4, which is
// 0xFFFFFFFC in 32 bits.
TEST_F(PdfSecurityDialog, StoresFlagsPermissionsAndProtectedPasswords) {
  struct Case {
    WORD flagsBefore;
    bool open, change;
    WORD wantFlags;
    LONG wantPermissions;
    const char *user, *owner;
    const char* why;
  } cases[] = {
      {0x003C, true, true, 0x003F, PDF_PERMISSIONS_OWNER, "user1", "owner1", "both; bits 2 to 5 kept"},
      {0x0000, false, true, 0x0002, PDF_PERMISSIONS_OWNER, "", "owner2", "owner only"},
      {0xFF00, true, false, 0xFF01, -4, "user3", "", "user only; the high bits kept"},
      {0x0003, false, false, 0x0000, -4, "", "", "both cleared: both stored empty"},
  };
  for (const Case& c : cases) {
    PdfSettings::SetDefaults(B());
    PdfSettings::PdfSecurityFlags(B()) = c.flagsBefore;
    // Both old passwords are there in every case, even where the flags do not ask for them, so
    // that an unchecked box can be seen to empty its password.
    ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfOwnerPassword(B()), "oldowner"));
    ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfUserPassword(B()), "olduser"));
    PdfSecurityDLG dlg;
    const DialogRun run = Run(
        dlg,
        [&](HWND w) {
          if ((c.flagsBefore & 1) != 0) {
            EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1053)), u"olduser") << c.why << ": shown (masked) when required";
          }
          // A click toggles, so a box is clicked only where its opening state, taken from the
          // flags, differs from the one wanted. In the last case, 0x0003, both boxes are clicked
          // off.
          if (((c.flagsBefore & 1) != 0) != c.open) ui::Click(GetDlgItem(w, 1052));
          if (((c.flagsBefore & 2) != 0) != c.change) ui::Click(GetDlgItem(w, 1054));
          // Widens char by char, which gives the right UTF-16 only for ASCII; a password with
          // other characters needs a real conversion.
          const std::u16string user(c.user, c.user + std::strlen(c.user)), owner(c.owner, c.owner + std::strlen(c.owner));
          if (c.open) Type(w, 1053, user.c_str()), Type(w, 1061, user.c_str());
          if (c.change) Type(w, 1055, owner.c_str()), Type(w, 1064, owner.c_str());
        },
        IDOK);
    EXPECT_EQ(run.result, IDOK) << c.why;
    EXPECT_EQ(+PdfSettings::PdfSecurityFlags(B()), +c.wantFlags) << c.why;
    EXPECT_EQ(PdfSettings::PdfPermissions(B()), c.wantPermissions) << c.why;
    EXPECT_EQ(Password(false), c.user) << c.why;
    EXPECT_EQ(Password(true), c.owner) << c.why;
    // An empty password has to be left out: memmem finds an empty string in any buffer, and the
    // check would fail.
    if (*c.user != 0) {
      EXPECT_EQ(memmem(PdfSettings::PdfUserPassword(B()), 32, c.user, std::strlen(c.user)), nullptr)
          << c.why << ": protected";
    }
  }
}

// (At AES 256: RC4 and AES-128 hash PDFDocEncoding, which has no kana.)
TEST_F(PdfSecurityDialog, APasswordKeepsToSixteenBytesOfTheCodePage) {
  qv::platform::Config().ansiCodePage = 932;  // read when the dialog is made
  Model({{"PDFVersion", 17}, {"HelpSupport", 1}});
  const std::u16string typed(10, u'\u3042');
  PdfSecurityDLG dlg;
  const DialogRun run = Run(
      dlg,
      [&](HWND w) {
        ui::Select(GetDlgItem(w, 1063), 3);
        ui::Click(GetDlgItem(w, 1052));
        Type(w, 1053, typed.c_str());
        Type(w, 1061, typed.c_str());
        // Looked at before OK, so the cut is seen to happen in the edit while typing and not when
        // the password is stored.
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1053)), typed.substr(0, 8)) << "eight double-byte characters";
      },
      IDOK);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(Password(false), qv::CodePageFromU16(932, typed.substr(0, 8))) << "stored whole, not refused";
}

TEST_F(PdfSecurityDialog, CancelLeavesTheBlock) {
  PdfSettings::PdfSecurityFlags(B()) = 1;
  ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfUserPassword(B()), "keep"));
  // A copy of the whole block, taken after the test's own changes and before the dialog opens, so
  // that any byte the dialog writes shows as a difference.
  const PRINTER_SETUP_BLOCK before = B();
  PdfSecurityDLG dlg;
  Run(
      dlg,
      [](HWND w) {
        // Clears the box that flag 1 had checked and picks another level: OK would store both
        // changes, Cancel must store neither.
        ui::Click(GetDlgItem(w, 1052));
        ui::Select(GetDlgItem(w, 1063), 3);
      },
      IDCANCEL);
  EXPECT_EQ(std::memcmp(&B(), &before, sizeof before), 0);
}

// The row closes only when both conditions hold: the print-and-save option is 1 and the output
// mode is 2. The other two cases each lack one of them.
TEST_F(PdfSecurityDialog, PrintAndSaveClosesTheOwnerRow) {
  struct Case {
    BYTE printAndSave;
    BYTE outputMode;
    bool closed;
  } cases[] = {{1, 2, true}, {1, 0, false}, {0, 2, false}};
  for (const Case& c : cases) {
    g_PrintAndSaveChecked = c.printAndSave;
    // The output mode sits in the low bits of the save options: mode 2 gives 0x0102.
    PdfSettings::PdfSaveOptions(B()) = 0x0100u | c.outputMode;
    // Asks for both passwords, and both are stored, so whatever is missing in the closed case was
    // taken away by the dialog and not absent from the start.
    PdfSettings::PdfSecurityFlags(B()) = 3;
    ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfOwnerPassword(B()), "owner"));
    ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfUserPassword(B()), "user"));
    PdfSecurityDLG dlg;
    const DialogRun run = Run(
        dlg,
        [&](HWND w) { EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1055)), c.closed ? u"" : u"owner") << int(c.closed); },
        IDOK);
    for (int id : {1054, 1055, 1064, 1067, 1069}) EXPECT_EQ(run.enabled.at(id), !c.closed) << id;
    EXPECT_EQ(run.checked.at(1054), c.closed ? static_cast<UINT>(BST_UNCHECKED) : static_cast<UINT>(BST_CHECKED));
    // OK stores the closed row as it stands: the old owner password is gone from the block and the
    // permissions go back to PDF_PERMISSIONS_ALL, although the flags asked for an owner password.
    EXPECT_EQ(Password(true), c.closed ? "" : "owner");
    EXPECT_EQ(PdfSettings::PdfPermissions(B()), c.closed ? PDF_PERMISSIONS_ALL : PDF_PERMISSIONS_OWNER);
  }
}

// The extra width is in pixels and depends on the system's major version as well as on the
// language: 0x0407 gets 40 at version 6 and 20 at version 5.
TEST_F(PdfSecurityDialog, LongerLanguagesWidenTheDialog) {
  struct Case {
    WORD language;
    DWORD major;
    LONG extra;
  } cases[] = {{0x0407, 6, 40}, {0x0407, 5, 20}, {0x040A, 6, 30}, {0x040A, 5, 0}, {0x040C, 6, 40},
               {0x0410, 6, 50}, {0x0413, 6, 50}, {0x0413, 5, 30}, {0x0409, 6, 0}};
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    pd.userLanguage = c.language;
    PdfSecurityDLG dlg;
    Run(
        dlg,
        [&](HWND w) {
          // The widths are in dialog units, 220 for the dialog and 110 for the left side of the
          // edits. MapDialogRect turns them into pixels for the dialog's font, so the test holds
          // whatever that font measures.
          RECT want{0, 0, 220, 0}, client{}, edit{0, 0, 110, 0}, r{};
          MapDialogRect(w, &want);
          MapDialogRect(w, &edit);
          GetClientRect(w, &client);
          DialogUtil::GetControlRect(w, 1053, &r);
          EXPECT_EQ(client.right, want.right + c.extra) << std::hex << c.language;
          // The edits move by the full extra width, so all the room gained lies to their left.
          EXPECT_EQ(r.left, edit.right + c.extra) << std::hex << c.language << ": the edits move";
        },
        IDCANCEL);
  }
}

TEST_F(PdfSecurityDialog, TemplatesAndTexts) {
  struct Case {
    WORD language;
    WORD id;
  } cases[] = {{0x0409, 139}, {0x040D, 140}, {0x0429, 140}};
  for (const Case& c : cases) {
    pd.userLanguage = c.language;
    PdfSecurityDLG dlg;
    Push();
    // Binds the dialog without opening it, since ChooseTemplate can be asked without a window.
    dlg.Bind(nullptr, module_, 0, &collection);
    EXPECT_EQ(dlg.ChooseTemplate(), c.id);
  }
  // The loop leaves the last case's language behind, and the texts below are the English ones.
  pd.userLanguage = 0x0409;
  PdfSecurityDLG dlg;
  const DialogRun run = Run(
      dlg,
      [](HWND w) {
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1052)), u"&Require password to open document");
        EXPECT_EQ(ui::TextOf(GetDlgItem(w, 1078)), u"Passwords");
        // While their boxes are unchecked, the password edits are disabled.
        for (int id : {1053, 1055}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, id))) << id;
      },
      IDCANCEL);
  EXPECT_EQ(run.title, u"Security Settings");
}

}  // namespace
