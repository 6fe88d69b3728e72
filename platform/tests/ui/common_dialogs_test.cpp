// The file, colour and folder dialogs, answered through the test driver over a temporary
// mapped drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/test_root.h"
#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/shlobj.h"
#include "platform/sysinfo.h"
#include "platform/file.h"
#include "platform/ui_driver.h"

namespace {

namespace ui = qv::platform::ui;

// Drives the system's modal dialogs from inside their own blocking calls and checks what they hand
// back. A test queues handlers with ui::WhenModal before it calls the dialog function; as each
// modal window comes up, the next handler in the queue acts as the user, so the handlers must be
// queued in the order the windows appear. The file tests share ofn_, whose answer buffer is file_,
// and a small C:\Docs tree made afresh for each test. The folder browser also reports through a
// plain callback, so its events are gathered in the global g_browse.
class CommonDialogs : public qv::platform::testing::TempRootTest {
 protected:
  void SetUp() override {
    TempRootTest::SetUp();
    for (const char* f : {"/c/Docs/a.csv", "/c/Docs/b.csv", "/c/Docs/note.txt", "/c/Docs/sub/deep.csv"}) Touch(root_ + f, "x");
    std::filesystem::create_directories(root_ + "/d");
    qv::platform::ClearShownMessageBoxes();
    // ofn_ holds a raw pointer into this string, so tests clear it in place with std::fill;
    // anything that reallocates file_ would leave lpstrFile dangling.
    file_.assign(260, u'\0');
    ofn_ = OPENFILENAMEW{};
    ofn_.lStructSize = sizeof ofn_;
    // Pairs of label and pattern, each ended by a null, with an empty string closing the list; the
    // literal's own terminator supplies that last null. nFilterIndex counts pairs from 1, so 1 is
    // *.csv.
    ofn_.lpstrFilter = u"Comma Delimited files (*.csv)\0*.csv\0All Files (*.*)\0*.*\0";
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFile = file_.data();
    ofn_.nMaxFile = 260;
    ofn_.lpstrInitialDir = u"C:\\Docs";
    ofn_.lpstrDefExt = u"csv";
    ofn_.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
  }
  void TearDown() override {
    ui::ResetModalScript();
    TempRootTest::TearDown();
  }
  // Replaces whatever name the edit holds, then presses Enter as a user would. If the dialog
  // accepts the name it ends, so a handler may go on using the dialog afterwards just where the
  // name keeps it open, such as a folder or a refused file.
  static void TypeName(HWND dialog, std::u16string_view name) {
    HWND edit = GetDlgItem(dialog, kFileNameEditId);
    SetWindowTextW(edit, u"");
    ui::TypeText(edit, name);
    ui::PressKey(VK_RETURN);
  }
  std::u16string file_;
  OPENFILENAMEW ofn_;
};

// One call meets three modal waits: the dialog, the refusal box, and the dialog again once the box
// is answered. The default extension is added before the file is looked for, so the refusal names
// missing.csv.
TEST_F(CommonDialogs, OpenRefusesAMissingFileAndAddsTheDefaultExtension) {
  std::vector<std::u16string> listed;
  ui::WhenModal([&](HWND dialog) {
    EXPECT_EQ(ui::TextOf(dialog), u"Open");
    EXPECT_EQ(ui::TextOf(GetDlgItem(dialog, kFileFolderId)), u"C:\\Docs");
    listed = ui::ItemTexts(GetDlgItem(dialog, kFileListId));
    TypeName(dialog, u"missing");
  });
  std::u16string refusal;
  ui::WhenModal([&](HWND box) {
    // 0xFFFF is the id of a message box's text control.
    refusal = ui::TextOf(GetDlgItem(box, 0xFFFF));
    ui::PressKey(VK_RETURN);
  });
  ui::WhenModal([&](HWND dialog) {
    EXPECT_TRUE(IsWindow(GetDlgItem(dialog, kFileListId))) << "the dialog stays after the refusal";
    TypeName(dialog, u"a");
  });
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"[..]", u"[sub]", u"a.csv", u"b.csv"})) << "the filter hides note.txt";
  EXPECT_EQ(refusal, u"missing.csv\nFile not found.\nCheck the file name and try again.");
  EXPECT_EQ(std::u16string(ofn_.lpstrFile), u"C:\\Docs\\a.csv");
  // Offsets count characters from 0: "C:\Docs\" takes 0 to 7, so the name starts at 8, the dot is
  // at 9 and the extension starts at 10.
  EXPECT_EQ(ofn_.nFileOffset, 8);
  EXPECT_EQ(ofn_.nFileExtension, 10);
  EXPECT_EQ(ofn_.nFilterIndex, 1u);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // Zero means that no modal window came up without a handler waiting for it.
  EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
}

// A dialog that names no folder opens in the current one when it holds a file of the chosen
// type, else in the user's Documents folder, as on the desktop (a program in the system folder
// is not offered the system's files).
TEST_F(CommonDialogs, WithoutAFolderTheCurrentOneWhenItHoldsSuchFilesElseDocuments) {
  ofn_.lpstrInitialDir = nullptr;
  WCHAR profile[MAX_PATH] = {};
  // Must come before the table, which copies profile into the expected path; an unset variable
  // would give a length of 0.
  ASSERT_GT(GetEnvironmentVariableW(u"USERPROFILE", profile, MAX_PATH), 0u);
  const struct {
    const char16_t* current;
    std::u16string shown;
    const char* why;
  } cases[] = {
      {u"C:\\Docs", u"C:\\Docs", "the current folder holds .csv files"},
      {u"C:\\", std::u16string(profile) + u"\\Documents", "the drive's root holds none"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetCurrentDirectoryW(c.current)) << c.why;
    std::u16string shown;
    ui::WhenModal([&](HWND d) {
      shown = ui::TextOf(GetDlgItem(d, kFileFolderId));
      // The folder is read before Cancel, since the controls go away with the dialog. Cancelling
      // makes the call return FALSE.
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_FALSE(GetOpenFileNameW(&ofn_)) << c.why;
    EXPECT_EQ(shown, c.shown) << c.why;
  }
}

TEST_F(CommonDialogs, FoldersTypesCancelAndSmallBuffers) {
  // act runs as the dialog's handler, and path is compared just when result is TRUE. An error of 0
  // beside FALSE tells a plain cancel from a failure. The absolute path case picks note.txt under
  // the *.csv filter: the filter limits the list, not what may be typed.
  struct Case {
    const char* name;
    std::function<void(HWND)> act;
    BOOL result;
    std::u16string path;
    DWORD error;
  } const cases[] = {
      {"a folder typed is entered, then a file in it",
       [](HWND d) {
         // Entering a folder keeps the dialog open and moves it there, so the next name is looked
         // up in C:\Docs\sub.
         TypeName(d, u"sub");
         EXPECT_EQ(ui::TextOf(GetDlgItem(d, kFileFolderId)), u"C:\\Docs\\sub");
         TypeName(d, u"deep.csv");
       },
       TRUE, u"C:\\Docs\\sub\\deep.csv", 0},
      {"an absolute path",
       [](HWND d) { TypeName(d, u"C:\\Docs\\note.txt"); }, TRUE, u"C:\\Docs\\note.txt", 0},
      {"the other type lists every file",
       [](HWND d) {
         // The combo box counts from 0, so 1 is the second pair of the filter, *.*.
         EXPECT_TRUE(ui::Select(GetDlgItem(d, kFileTypeComboId), 1));
         const auto items = ui::ItemTexts(GetDlgItem(d, kFileListId));
         EXPECT_NE(std::find(items.begin(), items.end(), u"note.txt"), items.end());
         ui::PressButton(GetDlgItem(d, IDCANCEL));
       },
       FALSE, u"", 0},
      {"a missing folder", [](HWND d) { TypeName(d, u"C:\\Nowhere\\x.csv"); ui::PressKey(VK_ESCAPE); }, FALSE, u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer is input too: a path left by the case before would be this dialog's starting
    // name.
    std::fill(file_.begin(), file_.end(), u'\0');
    ui::WhenModal(c.act);
    // The Enter in this case's own handler raises a refusal box, which needs a second handler.
    // Once that closes the box, the first handler's Escape cancels the dialog.
    if (std::string(c.name) == "a missing folder") ui::WhenModal([](HWND) { ui::PressKey(VK_RETURN); });
    EXPECT_EQ(GetOpenFileNameW(&ofn_), c.result);
    if (c.result) {
      EXPECT_EQ(std::u16string(ofn_.lpstrFile), c.path);
    }
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
  // A buffer too small for the answer: refused, the size wanted in the first character.
  ofn_.nMaxFile = 8;
  ui::WhenModal([](HWND d) { TypeName(d, u"a.csv"); });
  EXPECT_FALSE(GetOpenFileNameW(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // "C:\Docs\a.csv" is 13 characters and its null makes 14, which is 0x0e; the buffer was declared
  // as 8.
  EXPECT_EQ(ofn_.lpstrFile[0], u'\x0e');
}

TEST_F(CommonDialogs, SaveAsksBeforeReplacingAndOpenTakesSeveral) {
  ofn_.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN | OFN_LONGNAMES;
  // Four handlers serve one call: "b" becomes b.csv, which exists, so the dialog asks; No returns
  // to the dialog, the name is typed again, and Yes lets the call finish.
  ui::WhenModal([](HWND d) { TypeName(d, u"b"); });
  ui::WhenModal([](HWND box) { ui::PressButton(ui::FindByCaption(box, u"No")); });
  ui::WhenModal([](HWND d) { TypeName(d, u"b"); });
  ui::WhenModal([](HWND box) { ui::PressButton(ui::FindByCaption(box, u"Yes")); });
  ASSERT_TRUE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(std::u16string(ofn_.lpstrFile), u"C:\\Docs\\b.csv");
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);

  // Two files chosen in the list: the folder, then each name.
  ofn_.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
  std::fill(file_.begin(), file_.end(), u'\0');
  ui::WhenModal([](HWND d) {
    HWND list = GetDlgItem(d, kFileListId);
    // Items 0 and 1 are [..] and [sub], so 2 and 3 are a.csv and b.csv.
    SendMessageW(list, LB_SETSEL, TRUE, 2);
    SendMessageW(list, LB_SETSEL, TRUE, 3);
    // A selection made by message does not notify the parent, so the handler sends LBN_SELCHANGE
    // itself; without it the dialog would not put the names in the edit.
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(kFileListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(ui::TextOf(GetDlgItem(d, kFileNameEditId)), u"\"a.csv\" \"b.csv\"");
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  ASSERT_TRUE(GetOpenFileNameW(&ofn_));
  // The explicit length compares past the embedded nulls: 7 characters and a null for the folder,
  // 5 and a null for each name, one more null to end the list, and the literal's terminator make
  // 22.
  EXPECT_EQ(std::u16string(ofn_.lpstrFile, 22), std::u16string(u"C:\\Docs\0a.csv\0b.csv\0\0", 22));
  EXPECT_EQ(ofn_.nFileOffset, 8);

  // The narrow form.
  char narrow[260] = {};
  OPENFILENAMEA a{};
  a.lStructSize = sizeof a;
  a.lpstrFilter = "CSV\0*.csv\0";
  a.lpstrFile = narrow;
  a.nMaxFile = 260;
  a.lpstrInitialDir = "C:\\Docs";
  a.Flags = OFN_FILEMUSTEXIST;
  ui::WhenModal([](HWND d) { TypeName(d, u"a.csv"); });
  ASSERT_TRUE(GetOpenFileNameA(&a));
  EXPECT_STREQ(narrow, "C:\\Docs\\a.csv");
  EXPECT_EQ(a.nFileOffset, 8);
}

TEST_F(CommonDialogs, ChooseColorStartsFromTheGivenColourAndKeepsCustomOnes) {
  COLORREF custom[16] = {};
  custom[3] = RGB(1, 2, 3);
  // CC_RGBINIT makes rgbResult the starting colour. The dialog also writes to custom, which must
  // have 16 entries and outlive the call.
  CHOOSECOLORW cc{sizeof cc, nullptr, nullptr, RGB(10, 20, 30), custom, CC_RGBINIT | CC_ANYCOLOR, 0, nullptr, nullptr};
  ui::WhenModal([](HWND d) {
    EXPECT_EQ(ui::TextOf(GetDlgItem(d, COLOR_RED)), u"10");
    EXPECT_EQ(ui::TextOf(GetDlgItem(d, COLOR_BLUE)), u"30");
    ui::PressButton(GetDlgItem(d, kCustomColorId + 3));
    EXPECT_EQ(ui::TextOf(GetDlgItem(d, COLOR_GREEN)), u"2");
    SetWindowTextW(GetDlgItem(d, COLOR_RED), u"999");
    // Adds the current colour to the custom ones. Button 3 loaded RGB(1, 2, 3) and red was then
    // set to 999, which clamps to 255, so slot 0 receives RGB(255, 2, 3) while slot 3 keeps its
    // own.
    ui::PressButton(GetDlgItem(d, COLOR_ADD));
    EXPECT_TRUE(ui::TakeSnapshot(d) == ui::TakeSnapshot(d));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  ASSERT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 2, 3)) << "out of range clamps";
  EXPECT_EQ(custom[0], RGB(255, 2, 3));
  EXPECT_EQ(custom[3], RGB(1, 2, 3));
  ui::WhenModal([](HWND) { ui::PressKey(VK_ESCAPE); });
  // A marker value: cancelling must leave the caller's colour as it was.
  cc.rgbResult = 5;
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, 5u);
  // A zero lStructSize is refused before any window appears, so no handler is queued.
  CHOOSECOLORW bad{};
  EXPECT_FALSE(ChooseColorW(&bad));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

// One call of the callback; path stays empty unless the message is BFFM_SELCHANGED for an item
// with a file system path.
struct BrowseEvent {
  UINT msg;
  std::u16string path;
};
std::vector<BrowseEvent> g_browse;

int BrowseCallback(HWND hwnd, UINT msg, LPARAM value, LPARAM data) {
  WCHAR path[MAX_PATH] = {};
  if (msg == BFFM_SELCHANGED) SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(value), path);
  // Recorded before any message is sent back, because BFFM_SETSELECTIONW calls this function again
  // for the new selection before it returns. Recording later would put that BFFM_SELCHANGED ahead
  // of BFFM_INITIALIZED.
  g_browse.push_back({msg, path});
  if (msg == BFFM_INITIALIZED) {
    EXPECT_EQ(data, 77);
    // A wParam of TRUE says that lParam is a path and not an item list.
    EXPECT_TRUE(SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(u"C:\\Docs\\sub")));
  }
  if (msg == BFFM_SELCHANGED) SendMessageW(hwnd, BFFM_ENABLEOK, 0, path[0] != 0);
  return 0;
}

TEST_F(CommonDialogs, FolderBrowserCallsBackInOrderAndAnswersAnItemList) {
  IMalloc* malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  LPITEMIDLIST drives = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
  WCHAR path[MAX_PATH] = {};
  EXPECT_FALSE(SHGetPathFromIDListW(drives, path)) << "My Computer is no folder";
  WCHAR name[MAX_PATH] = {};
  BROWSEINFOW info{nullptr, nullptr, name, u"Choose the folder", BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS, BrowseCallback, 77, 0};
  g_browse.clear();
  bool okWasOff = false;
  ui::WhenModal([&](HWND d) {
    HWND tree = GetDlgItem(d, kBrowseTreeId);
    EXPECT_NE(tree, nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    // Selects the root, My Computer. It has no path, so the callback turns OK off.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    okWasOff = !IsWindowEnabled(GetDlgItem(d, IDOK));
    // The letter case differs on purpose: the answers below must still come back in the folder's
    // own spelling, C:\Docs\sub.
    SendMessageW(d, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(u"c:\\docs\\SUB"));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  ASSERT_NE(chosen, nullptr);
  ASSERT_GE(g_browse.size(), 3u);
  EXPECT_EQ(g_browse[0].msg, BFFM_INITIALIZED);
  EXPECT_EQ(g_browse[1].msg, BFFM_SELCHANGED);
  EXPECT_EQ(g_browse[1].path, u"C:\\Docs\\sub");
  EXPECT_EQ(g_browse.back().path, u"C:\\Docs\\sub");
  EXPECT_TRUE(okWasOff) << "My Computer cannot be chosen";
  ASSERT_TRUE(SHGetPathFromIDListW(chosen, path));
  EXPECT_EQ(std::u16string(path), u"C:\\Docs\\sub");
  EXPECT_EQ(std::u16string(name), u"sub");
  // Item lists belong to the caller and go back to the shell's allocator, so its interface is
  // released last.
  malloc->Free(chosen);
  malloc->Free(drives);
  malloc->Release();
  ui::WhenModal([](HWND d) { ui::PressButton(GetDlgItem(d, IDCANCEL)); });
  BROWSEINFOA plain{nullptr, nullptr, nullptr, "Folder", BIF_RETURNONLYFSDIRS, nullptr, 0, 0};
  EXPECT_EQ(SHBrowseForFolderA(&plain), nullptr);
}

TEST_F(CommonDialogs, Shell32OrdinalMakesFolders) {
  HMODULE shell = LoadLibraryW(u"shell32.dll");
  ASSERT_NE(shell, nullptr);
  using Make = int (*)(HWND, LPCWSTR);
  // The function is looked up by ordinal: MAKEINTRESOURCEA carries the number 165 in place of a
  // name pointer.
  auto make = reinterpret_cast<Make>(GetProcAddress(shell, MAKEINTRESOURCEA(165)));
  ASSERT_NE(make, nullptr);
  // The order matters: the first row makes C:\Out\pdf\2026 with its missing parents, and the
  // second finds it there. A file in the way gives a different error from a folder, and relative
  // and empty paths are refused.
  struct {
    const char16_t* path;
    int result;
  } const cases[] = {{u"C:\\Out\\pdf\\2026", static_cast<int>(ERROR_SUCCESS)},
                     {u"C:\\Out\\pdf\\2026", static_cast<int>(ERROR_ALREADY_EXISTS)},
                     {u"C:\\Docs\\a.csv", static_cast<int>(ERROR_FILE_EXISTS)},
                     {u"relative\\dir", static_cast<int>(ERROR_BAD_PATHNAME)},
                     {u"", static_cast<int>(ERROR_BAD_PATHNAME)}};
  for (const auto& c : cases) EXPECT_EQ(make(nullptr, c.path), c.result) << static_cast<int>(c.path[0]);
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/c/Out/pdf/2026"));
  HMODULE dialogs = LoadLibraryW(u"comdlg32.dll");
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(dialogs, "GetSaveFileNameW")), reinterpret_cast<void*>(&GetSaveFileNameW));
  FreeLibrary(dialogs);
  FreeLibrary(shell);
}

}  // namespace
