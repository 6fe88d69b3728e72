// The user-box prompt: the number and password fields' filters, the checks of OK in each
// layout, the box created in the printer's list, and the list's rows and sorting.
#include <cstring>
#include <string>
#include <vector>

#include "doc_event_fixture.h"
#include "lists/UserBoxList.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "prompts/CUserBoxPromptDlg.h"
#include "prompts/PromptCommon.h"

namespace uitest {
namespace {

namespace ui = qv::platform::ui;
using Dlg = CUserBoxPromptDlg;
using qv::lists::USER_BOX_RECORD;

// The record starts zeroed and only the characters are copied, so each text ends at the zeros left
// behind it. Nothing checks lengths: the texts given must be shorter than their fields.
USER_BOX_RECORD Box(const char* number, const char16_t* owner, const char* password, BYTE required, BYTE shared) {
  USER_BOX_RECORD r{};
  const std::u16string name = u"Box " + qv::U16FromUtf8(number);
  std::copy(name.begin(), name.end(), r.szBoxName);
  const std::u16string o = owner;
  std::copy(o.begin(), o.end(), r.szUserName);
  // The number goes in without a terminator. The tests read it back with an explicit length of 4,
  // so "0007" has to be passed with its leading zeros.
  std::memcpy(r.szBoxNumber, number, std::strlen(number));
  std::memcpy(r.szPassword, password, std::strlen(password));
  r.bPasswordRequired = required;
  r.bShared = shared;
  return r;
}

class UserBoxPromptTest : public DocEventTest {
 protected:
  void SetUp() override {
    DocEventTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    // The tests count the messages shown exactly, so none from an earlier test may remain.
    qv::platform::ClearShownMessageBoxes();
  }
  void TearDown() override {
    // A script whose dialog never opened would otherwise wait for the next test's dialog.
    ui::ResetModalScript();
    DocEventTest::TearDown();
  }
  // The ASSERT leaves only this helper, not the test. Callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE so that a test does not run on without its list.
  void StoreBoxes(const std::vector<USER_BOX_RECORD>& boxes) {
    qv::lists::PrinterDataListValues store(Data());
    ASSERT_TRUE(qv::lists::WriteUserBoxRecords(store, boxes, false));
  }
  // The result of the read is dropped, so a list that cannot be read shows up only as a wrong
  // size. Check the size before indexing.
  std::vector<USER_BOX_RECORD> StoredBoxes() {
    qv::lists::PrinterDataListValues store(Data());
    std::vector<USER_BOX_RECORD> out;
    qv::lists::ReadUserBoxRecords(store, out);
    return out;
  }
  // Hands the mode to the dialog through word850 and runs it to its end. The script must be set
  // before DoModal, which returns only once the dialog is closed, so `act` has to close it or
  // press OK. Mode 0 asks for a number, 2 shows the list and 3 makes a new box. The layout is read
  // afterwards from the dialog object, which outlives its window.
  INT_PTR Run(WORD mode, const std::function<void(HWND)>& act, Dlg::Layout* layout = nullptr) {
    Main()->word850 = mode;
    ui::WhenModal(act);
    Dlg dlg;
    const INT_PTR r = dlg.DoModal(nullptr, PromptTemplates(), Data());
    if (layout != nullptr) *layout = dlg.CurrentLayout();
    return r;
  }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> out;
    for (const auto& m : qv::platform::ShownMessageBoxes()) out.push_back(m.text);
    return out;
  }
  static void Ok(HWND d) { ui::PressButton(GetDlgItem(d, IDOK)); }
};

TEST_F(UserBoxPromptTest, TheNumberFieldTakesDigitsUpToAThousand) {
  std::u16string afterBig, afterLetter;
  const INT_PTR r = Run(0, [&](HWND d) {
    HWND n = GetDlgItem(d, Dlg::kNumber);
    // A number over the limit becomes the limit itself: 1234 reads back as 1000, not as its first
    // digits 123.
    ui::TypeText(n, u"1234");
    afterBig = ui::TextOf(n);
    SetWindowTextW(n, u"");
    ui::TypeText(n, u"42");
    // SetWindowTextW replaces the whole text without any keystroke, so a filter on typed
    // characters alone would let the x through.
    SetWindowTextW(n, u"42x");
    afterLetter = ui::TextOf(n);
    ui::TypeText(GetDlgItem(d, Dlg::kPassword), u"pw");
    Ok(d);
  });
  EXPECT_EQ(afterBig, u"1000");
  EXPECT_EQ(afterLetter, u"42");
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(Main()->word852, 42);
  EXPECT_STREQ(Main()->text854, "pw");
}

TEST_F(UserBoxPromptTest, OkChecksTheNumberInEachLayout) {
  // Box 0007 makes the number 7 a taken one. That matters only in mode 3; in mode 0 the same 7 is
  // accepted.
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0007", u"someone", "", 0, 1)}));
  // A message of 0 means that no message is expected. Only then is `box` compared with word852, so
  // its value in the refused cases has no effect.
  struct Case {
    WORD mode;
    const char16_t* number;
    INT_PTR result;
    WORD message;
    WORD box;
    const char* why;
  };
  const Case cases[] = {
      {0, u"0", IDCANCEL, 7101, 0, "box 0"},
      {0, u"", IDCANCEL, 7101, 0, "no number"},
      {0, u"0001", IDOK, 0, 1, "leading zeros"},
      {0, u"7", IDOK, 0, 7, "a taken number is fine when typed"},
      {3, u"7", IDCANCEL, 7107, 0, "a taken number for a new box"},
      {3, u"8", IDOK, 0, 8, "a free number for a new box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both the messages and word852 outlive a run. Without this reset a case could pass on what
    // the case before it left.
    qv::platform::ClearShownMessageBoxes();
    Main()->word852 = 0;
    Dlg::Layout layout{};
    // OK is pressed once. When the number is refused the run ends with IDCANCEL, never with IDOK.
    const INT_PTR r = Run(c.mode, [&](HWND d) {
      ui::TypeText(GetDlgItem(d, Dlg::kNumber), c.number);
      Ok(d);
    }, &layout);
    EXPECT_EQ(layout, c.mode == 3 ? Dlg::Layout::kNewBox : Dlg::Layout::kNumber);
    EXPECT_EQ(r, c.result);
    const std::vector<std::u16string> shown = Messages();
    if (c.message != 0) {
      ASSERT_EQ(shown.size(), 1u);
      // The expected text is looked up by its number, so the test does not depend on the wording.
      EXPECT_EQ(shown[0], qv::prompts::PromptText(Data(), c.message));
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(Main()->word852, c.box);
    }
  }
}

TEST_F(UserBoxPromptTest, APasswordIsCutAtItsFirstCharacterBeyondSevenBits) {
  std::u16string shown;
  Run(0, [&](HWND d) {
    ui::TypeText(GetDlgItem(d, Dlg::kNumber), u"5");
    HWND p = GetDlgItem(d, Dlg::kPassword);
    // U+00E9 is the first character above 0x7F. The text is cut there, so the plain s after it
    // goes too: "caf" remains, not "cafs".
    SetWindowTextW(p, u"caf\u00e9s");
    shown = ui::TextOf(p);
    Ok(d);
  });
  EXPECT_EQ(shown, u"caf");
  EXPECT_STREQ(Main()->text854, "caf");
}

// The typed 7 is stored padded as "0007" and the new record goes behind the existing one, at index
// 1, while word852 gets the plain number 7.
TEST_F(UserBoxPromptTest, CreatingBoxSevenStoresItMarkedAsAddedAtPrint) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0003", u"someone", "", 0, 1)}));
  std::u16string trimmed, user;
  const INT_PTR r = Run(3, [&](HWND d) {
    HWND name = GetDlgItem(d, Dlg::kName);
    user = ui::TextOf(GetDlgItem(d, Dlg::kUser));
    // The name needs the focus first: it is trimmed by the time the focus has moved on to the
    // number field, and without this line there might be no focus to lose.
    ui::Focus(name);
    SetWindowTextW(name, u" My box\u3000");
    ui::Focus(GetDlgItem(d, Dlg::kNumber));
    trimmed = ui::TextOf(name);
    ui::TypeText(GetDlgItem(d, Dlg::kNumber), u"7");
    Ok(d);
  });
  EXPECT_EQ(user, u"tester");
  EXPECT_EQ(trimmed, u"My box") << "blanks and ideographic spaces are trimmed";
  EXPECT_EQ(r, IDOK);
  const std::vector<USER_BOX_RECORD> stored = StoredBoxes();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(std::string(stored[1].szBoxNumber, 4), "0007");
  EXPECT_EQ(std::u16string(stored[1].szBoxName), u"My box");
  EXPECT_EQ(std::u16string(stored[1].szUserName), u"tester");
  EXPECT_EQ(stored[1].bAddedAtPrint, 1);
  EXPECT_EQ(stored[1].bShared, 1) << "login off: the new box is shared";
  EXPECT_EQ(Main()->word852, 7);
}

TEST_F(UserBoxPromptTest, ANewBoxJoinsAnEmptyList) {
  const DWORD zero = 0;
  // A count of 0 is written outright, so the box must be added to a list that exists but has no
  // records.
  SetValue(u"JwUBOXCount", REG_DWORD, &zero, sizeof zero);
  // The values were changed behind the cache's back. Without this call the dialog could still work
  // with the old count.
  ClearThreadPrinterCache();
  const INT_PTR r = Run(3, [](HWND d) {
    ui::TypeText(GetDlgItem(d, Dlg::kNumber), u"12");
    Ok(d);
  });
  EXPECT_EQ(r, IDOK);
  const std::vector<USER_BOX_RECORD> stored = StoredBoxes();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(std::string(stored[0].szBoxNumber, 4), "0012");
}

// The count says 5 while the data holds one record. The new box is not stored and message 7108
// says so, but OK still succeeds and passes on the number 9.
TEST_F(UserBoxPromptTest, AListThatDoesNotAddUpIsNotOverwrittenByANewBox) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0003", u"someone", "", 0, 1)}));
  const DWORD count = 5;
  SetValue(u"JwUBOXCount", REG_DWORD, &count, sizeof count);
  ClearThreadPrinterCache();
  // The raw bytes are kept, not the parsed records, because a list whose count is wrong cannot be
  // relied on to parse.
  const std::vector<BYTE> before = Value(u"JwUBOXData");
  const INT_PTR r = Run(3, [](HWND d) {
    ui::TypeText(GetDlgItem(d, Dlg::kNumber), u"9");
    Ok(d);
  });
  EXPECT_EQ(r, IDOK) << "the number is handed over all the same";
  EXPECT_EQ(Main()->word852, 9);
  EXPECT_EQ(Value(u"JwUBOXData"), before);
  const std::vector<std::u16string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], qv::prompts::PromptText(Data(), 7108));
}

TEST_F(UserBoxPromptTest, TheListLayoutShowsSharedBoxesAndChecksTheirPasswords) {
  // One box for each path: 0002 is shared and needs no password, 0005 is shared and needs "s3",
  // 0009 is not shared and must stay out of the list.
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0002", u"someone", "open", 0, 1), Box("0005", u"tester", "s3", 1, 1),
                                      Box("0009", u"private", "", 0, 0)}));
  std::vector<std::u16string> rows;
  const INT_PTR r = Run(2, [&](HWND d) {
    HWND list = GetDlgItem(d, Dlg::kList);
    rows = ui::ItemTexts(list);
    // Nothing has been selected by the script, so this also shows that the dialog opens with the
    // first row chosen; OK then yields box 2.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, Dlg::kPassword))) << "the first box needs no password";
    Ok(d);
  });
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"0002", u"0005"})) << "login off: only shared boxes";
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(Main()->word852, 2);
  EXPECT_STREQ(Main()->text854, "open") << "its stored password is handed over";

  // The single message expected below must come from the wrong password, not from the run before.
  qv::platform::ClearShownMessageBoxes();
  const INT_PTR wrong = Run(2, [&](HWND d) {
    // Row 1 is box 0005. Selecting it must enable the password field that row 0 left disabled, or
    // no password could be entered.
    ASSERT_TRUE(ui::Select(GetDlgItem(d, Dlg::kList), 1));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, Dlg::kPassword)));
    ui::TypeText(GetDlgItem(d, Dlg::kPassword), u"s4");
    Ok(d);
  });
  EXPECT_EQ(wrong, IDCANCEL);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], qv::prompts::PromptText(Data(), 3424));
  const INT_PTR right = Run(2, [&](HWND d) {
    ASSERT_TRUE(ui::Select(GetDlgItem(d, Dlg::kList), 1));
    ui::TypeText(GetDlgItem(d, Dlg::kPassword), u"s3");
    Ok(d);
  });
  EXPECT_EQ(right, IDOK);
  EXPECT_EQ(Main()->word852, 5);
}

// The boxes are stored as 0002, 0010, 0005, which is neither sorted order, so both results must
// come from the sorting.
TEST_F(UserBoxPromptTest, AColumnClickSortsDescendingFirstThenAscending) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0002", u"a", "", 0, 1), Box("0010", u"b", "", 0, 1),
                                      Box("0005", u"c", "", 0, 1)}));
  std::vector<std::u16string> once, twice;
  Run(2, [&](HWND d) {
    HWND list = GetDlgItem(d, Dlg::kList);
    // The click is sent as the notification a list view gives its parent. A header click belongs
    // to no row, hence iItem -1; iSubItem 0 names the first column.
    NMLISTVIEW nm{};
    nm.hdr = {list, static_cast<UINT_PTR>(Dlg::kList), LVN_COLUMNCLICK};
    nm.iItem = -1;
    nm.iSubItem = 0;
    SendMessageW(d, WM_NOTIFY, Dlg::kList, reinterpret_cast<LPARAM>(&nm));
    once = ui::ItemTexts(list);
    // The same notification again, in the same run: the direction turns because the dialog
    // remembers the last click, not because the message differs.
    SendMessageW(d, WM_NOTIFY, Dlg::kList, reinterpret_cast<LPARAM>(&nm));
    twice = ui::ItemTexts(list);
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(once, (std::vector<std::u16string>{u"0010", u"0005", u"0002"}));
  EXPECT_EQ(twice, (std::vector<std::u16string>{u"0002", u"0005", u"0010"}));
}

TEST_F(UserBoxPromptTest, WithoutAUserNameNoBoxIsOwnedAndTheNumberIsAsked) {
  // The stored box has an empty owner. Were a missing user name treated as an empty one, this box
  // would count as the user's own.
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0003", u"", "", 0, 1)}));
  // A name longer than the record's 128 characters cannot be had whole.
  qv::platform::Config().userName = std::u16string(200, u'x');
  Dlg::Layout layout{};
  Run(3, [](HWND d) { SendMessageW(d, WM_COMMAND, IDCANCEL, 0); }, &layout);
  // Put back before the expectation: the configuration is not part of this run, and other tests
  // expect "tester".
  qv::platform::Config().userName = u"tester";
  EXPECT_EQ(layout, Dlg::Layout::kNumber);
}

TEST_F(UserBoxPromptTest, CancelChangesNothing) {
  // A start value other than 0 tells "left alone" from "cleared"; the 9 typed below must not
  // replace it.
  Main()->word852 = 4;
  const INT_PTR r = Run(0, [](HWND d) {
    ui::TypeText(GetDlgItem(d, Dlg::kNumber), u"9");
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(Main()->word852, 4);
}

TEST_F(UserBoxPromptTest, HelpShowsTheBoxTopic) {
  qv::platform::ClearHelpRequests();
  Run(0, [](HWND d) {
    // Help is asked for while the dialog is open. It does not close the dialog, so the cancel
    // below is still needed to end the run.
    SendMessageW(d, WM_HELP, 0, 0);
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  const auto requests = qv::platform::HelpRequests();
  ASSERT_EQ(requests.size(), 1u);
  // Only the end of the path is compared, as the folder in front depends on the setup.
  EXPECT_TRUE(qv::EndsWithIgnoreCase(requests[0].file, u"QWGKEN28.CHM"));
  EXPECT_EQ(requests[0].topic, u"59775.html");
}

TEST(UserBoxTemplateTest, TheLayoutAndLanguageChooseTheTemplate) {
  using L = Dlg::Layout;
  struct Case {
    L layout;
    WORD language;
    bool vista;
    WORD form;
  };
  // Seven rows for each layout. The Vista flag is seen to matter at 0x409: the number layout gives
  // 125 without it and 154 with it, the list 133 and 156, the new box 139 and 155.
  const Case cases[] = {
      {L::kNumber, 0x409, false, 125}, {L::kNumber, 0x401, true, 130}, {L::kNumber, 0x411, true, 126},
      {L::kNumber, 0x412, true, 127},  {L::kNumber, 192, true, 128},   {L::kNumber, 193, true, 129},
      {L::kNumber, 0x409, true, 154},  {L::kList, 0x409, false, 133},  {L::kList, 0x40D, true, 137},
      {L::kList, 0x411, true, 132},    {L::kList, 0x412, true, 134},   {L::kList, 192, true, 135},
      {L::kList, 193, true, 136},      {L::kList, 0x409, true, 156},   {L::kNewBox, 0x409, false, 139},
      {L::kNewBox, 0x429, true, 143},  {L::kNewBox, 0x411, true, 138}, {L::kNewBox, 0x412, true, 140},
      {L::kNewBox, 192, true, 142},    {L::kNewBox, 193, true, 141},   {L::kNewBox, 0x409, true, 155},
  };
  for (const Case& c : cases) {
    // Each template number occurs once in the table, so it is enough to identify the failing row.
    SCOPED_TRACE(c.form);
    EXPECT_EQ(Dlg::ChooseTemplate(c.layout, c.language, c.vista), c.form);
  }
}

}  // namespace
}  // namespace uitest
