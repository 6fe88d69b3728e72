// The print-time prompts: when each asks, what it settles itself, and the values it hands to
// the print job.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HandOverKeys.h"
#include "doc_event_fixture.h"
#include "lists/CUserIdList.h"
#include "lists/HandOverValues.h"
#include "lists/UserBoxList.h"
#include "platform/commdlg.h"
#include "platform/dialog.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/ui_driver.h"

namespace uitest {
namespace {

using qv::lists::USER_BOX_RECORD;

class PromptTest : public DocEventTest {
 protected:
  void SetUp() override {
    DocEventTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so the failure has to
    // be looked up before the fixture's data is used.
    if (HasFatalFailure()) return;
    SetPromptDialogHost(&host_);
    // Some tests count the message boxes shown, so the count has to start at zero.
    qv::platform::ClearShownMessageBoxes();
  }
  // The responder, the modal script and the printer's access right live outside the fixture. They
  // are reset even when a test stops early at a failed assertion, so a refused user cannot leak
  // into the next test.
  void TearDown() override {
    qv::platform::SetMessageBoxResponder({});
    qv::platform::ui::ResetModalScript();
    qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, false);
    DocEventTest::TearDown();
  }

  // The two kinds lead to separate places: box and PDF values are read under kJob, the login and
  // the account code under kLogin. A look-up with the wrong kind finds nothing, which would make a
  // check for a missing value pass without proving anything.
  std::u16string Key(HandOverKind kind = HandOverKind::kJob) {
    return qv::lists::HandOverKey(HandOverPrinterName(Data(), kind).c_str());
  }
  // A hand-over value and its type; empty when missing.
  std::vector<BYTE> HandOver(const char16_t* name, DWORD* type = nullptr, HandOverKind kind = HandOverKind::kJob) {
    HKEY key = nullptr;
    // When the key itself is missing the function returns before it writes the type, so callers
    // set their type variable beforehand.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Key(kind).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD t = 0, size = 0;
    std::vector<BYTE> out;
    // The first query asks for the size alone and the second fills the buffer. A value of zero
    // length comes back empty, just like a missing one.
    if (RegQueryValueExW(key, name, nullptr, &t, nullptr, &size) == ERROR_SUCCESS) {
      out.resize(size);
      RegQueryValueExW(key, name, nullptr, &t, out.data(), &size);
    }
    RegCloseKey(key);
    if (type != nullptr) *type = t;
    return out;
  }
  std::u16string HandOverText(const char16_t* name, HandOverKind kind = HandOverKind::kJob) {
    const std::vector<BYTE> v = HandOver(name, nullptr, kind);
    return qv::lists::HandOverText(v.data(), static_cast<DWORD>(v.size()));
  }
  // The stored bytes must unseal, so a password handed over as plain text fails here even if its
  // characters are right. A missing value is expected to fail as well.
  std::u16string HandOverPassword(const char16_t* name, HandOverKind kind = HandOverKind::kJob) {
    const std::vector<BYTE> v = HandOver(name, nullptr, kind);
    std::u16string password;
    EXPECT_TRUE(qv::lists::UnsealHandOverPassword(v.data(), static_cast<DWORD>(v.size()), &password)) << "sealed";
    return password;
  }

  // The three flags are login on, check against the stored user list, and ask at print time.
  void SetLogin(BYTE on, BYTE list, BYTE prompt) {
    SetupBlock()->userLoginFlags[0] = on;
    SetupBlock()->userLoginFlags[1] = list;
    SetupBlock()->userLoginFlags[2] = prompt;
  }
  // The entries go through the real list class and the printer data, so the prompt reads them back
  // in the format the product itself stores.
  void StoreUserIds(const std::vector<qv::lists::CUserIdList::Entry>& entries) {
    qv::lists::PrinterDataListValues store(Data());
    qv::lists::CUserIdList list;
    for (const auto& e : entries) list.Add(e);
    ASSERT_TRUE(list.Save(store));
  }
  static USER_BOX_RECORD Box(const char* number, const char16_t* owner, const char* password, BYTE required,
                             BYTE shared) {
    // The record starts zeroed and the copies below add no terminator, so the remaining zeros end
    // the texts. Each argument has to be shorter than its field.
    USER_BOX_RECORD r{};
    std::u16string name = u"Box ";
    name += qv::U16FromUtf8(number);
    std::copy(name.begin(), name.end(), r.szBoxName);
    std::u16string o = owner;
    std::copy(o.begin(), o.end(), r.szUserName);
    std::memcpy(r.szBoxNumber, number, std::strlen(number));
    std::memcpy(r.szPassword, password, std::strlen(password));
    r.bPasswordRequired = required;
    r.bShared = shared;
    return r;
  }
  void StoreBoxes(const std::vector<USER_BOX_RECORD>& boxes) {
    qv::lists::PrinterDataListValues store(Data());
    ASSERT_TRUE(qv::lists::WriteUserBoxRecords(store, boxes, false));
  }
  // Job retention to a hard-disk user box, chosen in the given mode.
  void BoxJob(WORD boxMode) {
    // Bit 0x2 marks the hard disk, without which the box prompt does nothing. Mode 3 lets the
    // prompt choose the box itself, while mode 2 opens the dialog even if the user owns just one
    // shared box.
    SetupBlock()->installedOptions |= 0x2;
    Main()->jobStorage = (1u << 20) | 10;
    Main()->word850 = boxMode;
  }

  FakeDialogHost host_;
};

// The entry says TESTER and the user is tester, so names match without regard to case. A listed
// user gets 0, meaning nothing was asked: the stored ID and password are filled in, and no account
// code is asked for or handed over although accounting is on.
TEST_F(PromptTest, AListedUserPrintsWithoutAnyDialogEvenWithJobAccounting) {
  StoreUserIds({{"U-7", "secret", "TESTER"}, {"U-8", "other", "someone"}});
  SetLogin(1, 1, 0);
  SetupBlock()->lockFlags |= 1u << 2;  // job accounting, the code not from the client
  EXPECT_EQ(CPrintTimePrompt().PromptLoginAndCode(Data(), nullptr), 0);
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_STREQ(SetupBlock()->userLoginName, "U-7");
  EXPECT_STREQ(SetupBlock()->userLoginPassword, "secret");
  EXPECT_EQ(HandOverText(u"QvULUserID", HandOverKind::kLogin), u"U-7");
  EXPECT_EQ(HandOverPassword(u"QvULPassword", HandOverKind::kLogin), u"secret");
  EXPECT_TRUE(HandOver(u"QvManageCode", nullptr, HandOverKind::kLogin).empty());
}

// The result is 2, the same value a cancelled dialog gives, so the caller stops the document in
// both cases. The message box explains the refusal, and no prompt dialog may run before it.
TEST_F(PromptTest, AnUnlistedUserWhoCannotAdministerThePrinterIsRefused) {
  StoreUserIds({{"U-8", "other", "someone"}});
  SetLogin(1, 1, 0);
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, true));
  EXPECT_EQ(CPrintTimePrompt().PromptLoginAndCode(Data(), nullptr), 2);
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Verify ID for each login user");
  // The first 34 characters are compared, up to the blank after the sentence, and the rest of the
  // message is left open.
  EXPECT_EQ(boxes[0].text.substr(0, 34), u"The User name is not in the list. ");
  EXPECT_TRUE(host_.runs.empty());
}

TEST_F(PromptTest, AnUnlistedUserWhoMayAdministerThePrinterIsAskedAndTheAnswersHandedOver) {
  StoreUserIds({{"U-8", "other", "someone"}});
  SetLogin(1, 1, 0);
  // The effect stands for what a user types: it writes into the setup block, and the prompt must
  // hand over what it finds there after the dialog closes.
  host_.effect = [](PromptDialogKind, CApiPrinterData* pd) {
    std::strcpy(pd->GetPrinterSetup()->userLoginName, "typed");
    std::strcpy(pd->GetPrinterSetup()->userLoginPassword, "pw");
    std::strcpy(pd->GetPrinterSetup()->jobAccountingCode, "1234");
  };
  EXPECT_EQ(CPrintTimePrompt().PromptLoginAndCode(Data(), nullptr), 1);
  ASSERT_EQ(host_.runs.size(), 1u);
  EXPECT_EQ(host_.runs[0], PromptDialogKind::kManageCode2) << "the model has the new management code";
  // The user ID is handed over as readable text, while the password and the account code must be
  // sealed.
  EXPECT_EQ(HandOverText(u"QvULUserID", HandOverKind::kLogin), u"typed");
  EXPECT_EQ(HandOverPassword(u"QvULPassword", HandOverKind::kLogin), u"pw");
  EXPECT_EQ(HandOverPassword(u"QvManageCode", HandOverKind::kLogin), u"1234") << "the account code is sealed too";
}

// If the failed look-up fell back to the machine's default name, someone would match the list, the
// prompt would return 0 and U-8 would be filled in.
TEST_F(PromptTest, AFailedUserNameLookUpNeverBorrowsAnotherName) {
  // The machine's default login names someone listed: it must not let this user through.
  HKEY winlogon = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &winlogon, nullptr),
            ERROR_SUCCESS);
  // The size 8 counts the seven letters of the name and the terminator.
  RegSetValueExA(winlogon, "DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>("someone"), 8);
  RegCloseKey(winlogon);
  StoreUserIds({{"U-8", "other", "someone"}});
  SetLogin(1, 1, 0);
  qv::platform::Config().userName = std::u16string(40, u'x');  // longer than the 32 the look-up takes
  // A cancelled dialog returns 2, which is distinct from the 0 that a borrowed name would give.
  host_.answers[PromptDialogKind::kManageCode2] = 2;
  EXPECT_EQ(CPrintTimePrompt().PromptLoginAndCode(Data(), nullptr), 2) << "the dialog asks, and is cancelled";
  EXPECT_STRNE(SetupBlock()->userLoginName, "U-8");
  qv::platform::Config().userName = u"tester";
}

class LongLoginPromptTest : public PromptTest {
 protected:
  // This model switch moves the login into the longer promptLogin fields, so the derived fixture
  // runs the same prompt against other storage.
  std::string EditModel(std::string text) override { return AddToSection(text, "[BASE_FEATURES]", "ExtUserLogin=1"); }
};

TEST_F(LongLoginPromptTest, TheLongLoginFieldsAndTheirRefusalCaptionAreUsed) {
  StoreUserIds({{"a-long-user-id", "long-secret", "tester"}});
  SetLogin(1, 1, 0);
  EXPECT_EQ(CPrintTimePrompt().PromptLoginAndCode(Data(), nullptr), 0);
  EXPECT_STREQ(SetupBlock()->promptLoginName, "a-long-user-id");
  EXPECT_STREQ(SetupBlock()->promptLoginPassword, "long-secret");
  // The short field must stay empty, or a cut-off ID could be used beside the long one.
  EXPECT_STREQ(SetupBlock()->userLoginName, "");

  // The stored list stays as it is and the user changes, so the same call now ends in a refusal.
  // Exactly one message box in total also shows that the first call raised none.
  qv::platform::Config().userName = u"stranger";
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, true));
  EXPECT_EQ(CPrintTimePrompt().PromptLoginAndCode(Data(), nullptr), 2);
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Validate user name (computer) or prompt for login user name");
  EXPECT_EQ(boxes[0].text.substr(0, 40), u"The user name is not in the list or you ");
  qv::platform::Config().userName = u"tester";
}

// With login off, the account code is the one thing left to ask for. The code goes back through
// the caller's buffer and not through the registry.
TEST_F(PromptTest, TheExportAsksWithTheSecondFormAndReturnsTheCode) {
  SetLogin(0, 0, 0);
  SetupBlock()->byte20 = 0;
  SetupBlock()->jobAccountingList = 0;
  // Accounting is switched on and bit 4 cleared, so finding bit 4 set after the call proves that
  // the export set it.
  SetupBlock()->lockFlags = (SetupBlock()->lockFlags | 1u << 2) & ~(1u << 4);
  host_.effect = [](PromptDialogKind, CApiPrinterData* pd) { std::strcpy(pd->GetPrinterSetup()->jobAccountingCode, "77"); };
  // The old text shows that the buffer is overwritten and not just left alone.
  char code[10] = "old";
  EXPECT_EQ(OnManageCodeDlgForCal(printer_, Data(), code), 1);
  EXPECT_STREQ(code, "77");
  EXPECT_NE(SetupBlock()->lockFlags & (1u << 4), 0u) << "the accounting variant is marked before the dialog";
  EXPECT_TRUE(HandOver(u"QvManageCode", nullptr, HandOverKind::kLogin).empty()) << "the export hands nothing over";
  // Without printer data there is nothing to ask, and the result is 0.
  EXPECT_EQ(OnManageCodeDlgForCal(printer_, nullptr, code), 0);
}

// One row describes the stored boxes, the login and access state, and the expected outcome. A box
// number of 0 also means that no hand-over is checked for that row.
struct BoxCase {
  const char* why;
  std::vector<USER_BOX_RECORD> boxes;
  BYTE loginOn;
  bool readOnly;        // the user may not administer the printer
  int answer;
  bool dialog;
  WORD boxNumber;       // the main section's box number afterwards (0: untouched)
  const char* password;
};

// A box counts if its owner is the user, compared without case, and if it is shared or login is
// on. One such box is taken silently, and "0042" becomes the number 42. With two, a user who may
// administer the printer gets the dialog and one who may not is refused with 2. A single box that
// requires its password, or no box that counts, leads to the dialog even for a user without that
// right.
TEST_F(PromptTest, TheAutomaticBoxChoiceTakesTheUsersOnlyBoxOrAsks) {
  const BoxCase cases[] = {
      {"the user's only box, shared", {Box("0042", u"Tester", "pw", 0, 1), Box("0050", u"else", "", 0, 1)}, 0, false, 0,
       false, 42, "pw"},
      {"with login on every box of the user counts", {Box("0007", u"tester", "k", 0, 0)}, 1, false, 0, false, 7, "k"},
      {"two boxes: no automatic choice", {Box("0001", u"tester", "", 0, 1), Box("0002", u"tester", "", 0, 1)}, 0, false,
       1, true, 0, ""},
      {"two boxes, refused", {Box("0001", u"tester", "", 0, 1), Box("0002", u"tester", "", 0, 1)}, 0, true, 2, false, 0,
       ""},
      {"byte 410 always asks", {Box("0009", u"tester", "pw", 1, 1)}, 0, true, 1, true, 0, ""},
      {"login off and no shared box: the dialog", {Box("0003", u"tester", "", 0, 0)}, 0, true, 1, true, 0, ""},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The host collects runs across the loop, so an earlier dialog would otherwise count for the
    // next case.
    host_.runs.clear();
    StoreBoxes(c.boxes);
    BoxJob(3);
    SetLogin(c.loginOn, 0, 0);
    // Number and password are cleared, so a choice made by the previous case, such as 42 with
    // "pw", cannot pass for this one's result.
    Main()->word852 = 0;
    std::memset(Main()->text854, 0, sizeof Main()->text854);
    qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, c.readOnly);
    EXPECT_EQ(CPrintTimePrompt().PromptUserBox(Data(), nullptr), c.answer);
    EXPECT_EQ(!host_.runs.empty(), c.dialog);
    if (c.boxNumber != 0) {
      EXPECT_EQ(Main()->word852, c.boxNumber);
      EXPECT_STREQ(Main()->text854, c.password);
      DWORD type = 0;
      const std::vector<BYTE> number = HandOver(u"QvBoxNumber", &type);
      EXPECT_EQ(type, REG_DWORD);
      ASSERT_EQ(number.size(), 4u);
      // Comparing the lowest byte is enough here, since the expected numbers 42 and 7 fit into it.
      EXPECT_EQ(number[0], c.boxNumber);
      EXPECT_EQ(HandOverPassword(u"QvBoxPassword"), qv::U16FromUtf8(c.password));
    }
    // Access is given back before the next case stores its boxes, which happens ahead of setting
    // that case's own access state.
    qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, false);
  }
}

// Leftovers are planted under both hand-over kinds. If a cancelled prompt kept them, a later
// document could print with the box or the account of an earlier one.
TEST_F(PromptTest, ACancelledPromptHandsNothingOverAndRemovesWhatAnEarlierDocumentLeft) {
  StoreBoxes({Box("0005", u"tester", "", 0, 1)});
  BoxJob(2);
  const std::u16string job = HandOverPrinterName(Data(), HandOverKind::kJob);
  const std::u16string login = HandOverPrinterName(Data(), HandOverKind::kLogin);
  ASSERT_TRUE(qv::lists::PutHandOverDword(job.c_str(), "QvBoxNumber", 9));
  ASSERT_TRUE(qv::lists::PutHandOverPassword(job.c_str(), "QvBoxPassword", u"old"));
  ASSERT_TRUE(qv::lists::PutHandOverText(login.c_str(), "QvManageCode", u"9999"));
  ASSERT_TRUE(qv::lists::PutHandOverText(login.c_str(), "QvULUserID", u"77"));
  host_.answers[PromptDialogKind::kUserBox] = 2;
  host_.answers[PromptDialogKind::kManageCode2] = 2;
  EXPECT_EQ(CPrintTimePrompt().PromptUserBox(Data(), nullptr), 2);
  // Both accounting bits are set and login is off, so the second prompt reaches the code dialog,
  // which is scripted to cancel.
  SetupBlock()->lockFlags |= (1u << 2) | (1u << 4);  // job accounting, the code typed at print time
  SetupBlock()->byte20 = 0;
  SetLogin(0, 0, 0);
  EXPECT_EQ(CPrintTimePrompt().PromptLoginAndCode(Data(), nullptr), 2);
  EXPECT_EQ(host_.runs.back(), PromptDialogKind::kManageCode2);
  for (const char16_t* name : {u"QvBoxNumber", u"QvBoxPassword"}) {
    EXPECT_TRUE(HandOver(name).empty()) << qv::Utf8FromU16(name);
  }
  // No password was planted, so for that name the check shows that the cancelled prompt wrote
  // none, while the other two names show a removal.
  for (const char16_t* name : {u"QvManageCode", u"QvULUserID", u"QvULPassword"}) {
    EXPECT_TRUE(HandOver(name, nullptr, HandOverKind::kLogin).empty()) << qv::Utf8FromU16(name);
  }
}

TEST_F(PromptTest, TheBoxDialogsAnswerIsHandedOverAsADword) {
  StoreBoxes({Box("0005", u"tester", "", 0, 1)});
  BoxJob(2);
  host_.effect = [](PromptDialogKind, CApiPrinterData* pd) {
    // 300 does not fit into one byte: it is stored as 44 and 1, and 44 + 256 gives 300 again
    // below. A hand-over cut to a byte would yield 44.
    pd->GetMainPrivateData()->word852 = 300;
    std::strcpy(pd->GetMainPrivateData()->text854, "box-pw");
  };
  EXPECT_EQ(CPrintTimePrompt().PromptUserBox(Data(), nullptr), 1);
  ASSERT_EQ(host_.runs, std::vector<PromptDialogKind>{PromptDialogKind::kUserBox});
  DWORD type = 0;
  const std::vector<BYTE> number = HandOver(u"QvBoxNumber", &type);
  EXPECT_EQ(type, REG_DWORD);
  ASSERT_EQ(number.size(), 4u);
  EXPECT_EQ(number[0] | (number[1] << 8), 300);
  EXPECT_EQ(HandOverPassword(u"QvBoxPassword"), u"box-pw");
  // Without a hard disk nothing is asked.
  host_.runs.clear();
  // The box mode is unchanged, so the cleared hard-disk bit is what makes the prompt return 0
  // without a dialog.
  SetupBlock()->installedOptions &= ~0x2u;
  EXPECT_EQ(CPrintTimePrompt().PromptUserBox(Data(), nullptr), 0);
  EXPECT_TRUE(host_.runs.empty());
}

// A dialog that cannot be loaded must not stop printing. The result is 0, as if there were nothing
// to ask, and the values already in the setup block are handed over in place of typed ones.
TEST_F(PromptTest, AMissingDialogModuleAsksNothingButStillHandsTheValuesOver) {
  host_.haveModule = false;
  SetLogin(1, 0, 1);
  std::strcpy(SetupBlock()->userLoginName, "kept");
  std::strcpy(SetupBlock()->jobAccountingCode, "55");
  EXPECT_EQ(CPrintTimePrompt().PromptLoginAndCode(Data(), nullptr), 0);
  EXPECT_EQ(HandOverText(u"QvULUserID", HandOverKind::kLogin), u"kept");
  EXPECT_EQ(HandOverPassword(u"QvManageCode", HandOverKind::kLogin), u"55");
}

TEST_F(PromptTest, TheEnvelopePromptRunsItsDialog) {
  host_.answers[PromptDialogKind::kEnvelope] = 2;
  // The dialog's answer is passed through unchanged, so 2 reaches the caller as a cancel.
  EXPECT_EQ(CPrintTimePrompt().PromptEnvelopeMode(Data(), nullptr), 2);
  EXPECT_EQ(host_.runs, std::vector<PromptDialogKind>{PromptDialogKind::kEnvelope});
}

TEST_F(PromptTest, TheMailboxPromptAsksNothingForPdf) {
  // Code 7 selects PDF output, the same value the PDF fixture below uses.
  SetupBlock()->pdlCode = 7;
  EXPECT_EQ(CPrintTimePrompt().PromptVirtualMailbox(Data()), 0);
  EXPECT_TRUE(HandOver(u"QvVMBEntry").empty());
}

struct NameCase {
  const char16_t* document;
  const char16_t* proposed;
  const char* why;
};

// A known application prefix is dropped, the last extension is replaced by .pdf, and characters
// that a file name cannot hold become underscores. An empty result means that no name is proposed.
TEST(ProposedPdfNameTest, TheDocumentNameBecomesTheProposedFileName) {
  const NameCase cases[] = {
      {u"Microsoft Word - x.doc", u"x.pdf", "the application's prefix goes, the extension is replaced"},
      {u"Microsoft PowerPoint - talk.pptx", u"talk.pdf", "the other prefix"},
      {u"Microsoft Excel - book.xls", u"", "Microsoft without a known prefix proposes nothing"},
      {u"a:b?c.txt", u"a_b_c.pdf", "':' and '?' become '_'"},
      {u"dir\\f/g*h\"i<j>k|l", u"dir_f_g_h_i_j_k_l.pdf", "every character a file name cannot hold"},
      {u"v1.2.report", u"v1.2.pdf", "only the last extension goes"},
      {u"plain", u"plain.pdf", "no extension"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(CPrintTimePrompt::ProposedPdfName(c.document), c.proposed);
  }
  // The cut at 255 characters applies to the name before the extension is added, so the result has
  // 259 characters and still ends in .pdf.
  const std::u16string longName(300, u'a');
  EXPECT_EQ(CPrintTimePrompt::ProposedPdfName(longName), std::u16string(255, u'a') + u".pdf");
}

// The first ampersand decides. If it stands alone it is removed and later ones stay. If it is
// doubled, the text is returned unchanged, even with a single one further on.
TEST(StripHotKeyTest, OnlyTheFirstSingleAmpersandGoes) {
  EXPECT_EQ(CPrintTimePrompt::StripHotKey(u"prompt &for &x"), u"prompt for &x");
  EXPECT_EQ(CPrintTimePrompt::StripHotKey(u"A && B &c"), u"A && B &c");
  EXPECT_EQ(CPrintTimePrompt::StripHotKey(u"none"), u"none");
}

// The fixture selects PDF output with bit 0 of its option set, the state in which the file name
// prompt has work to do.
class PdfPromptTest : public PromptTest {
 protected:
  void SetUp() override {
    PromptTest::SetUp();
    if (HasFatalFailure()) return;
    SetupBlock()->pdlCode = 7;
    SetupBlock()->pdfOption416 |= 1;
  }
  void SetPort(const char16_t* port) {
    // A TCP/IP port has to exist before the printer can be assigned to it, while FILE: needs no
    // such step.
    if (std::u16string_view(port).starts_with(u"IP_")) {
      qv::platform::TcpIpPortSettings settings;
      settings.hostAddress = u"127.0.0.1";
      ASSERT_TRUE(qv::platform::AddTcpIpPort(port, settings));
    }
    ASSERT_NO_FATAL_FAILURE(ChangePrinter([this, port](PRINTER_INFO_2W& info) { info.pPortName = Keep(port); }));
    // The cached printer data still names the old port. After it is dropped, the PDF settings are
    // written once more, because those made in SetUp cannot be relied on in freshly loaded data.
    ClearThreadPrinterCache();
    SetupBlock()->pdlCode = 7;
    SetupBlock()->pdfOption416 |= 1;
  }
  // Answers the save dialog with a name; counts how often it was asked.
  void AnswerSaveDialog(const std::u16string& name) {
    // The script runs later, when the dialog opens, so the name is captured by value. The proposal
    // is read before the edit text is replaced, and from the first showing alone, since a repeated
    // dialog is not what the proposal check is about.
    qv::platform::ui::WhenModal([this, name](HWND dialog) {
      if (++asked_ == 1) proposed_ = qv::platform::ui::TextOf(GetDlgItem(dialog, kFileNameEditId));
      HWND edit = GetDlgItem(dialog, kFileNameEditId);
      SetWindowTextW(edit, name.c_str());
      qv::platform::ui::PressButton(GetDlgItem(dialog, IDOK));
    });
  }
  int asked_ = 0;
  std::u16string proposed_;
};

// The prompt succeeds with 1 without opening a dialog. The state byte 0 tells the print job that
// no output file was named, in contrast to the 1 handed over for an application's own file.
TEST_F(PdfPromptTest, APortNamedFileNeverAsks) {
  ASSERT_NO_FATAL_FAILURE(SetPort(u"FILE:"));
  EXPECT_EQ(CPrintTimePrompt().PromptPdfFileName(Data(), nullptr), 1);
  EXPECT_EQ(qv::platform::ui::UnscriptedModalWaits(), 0);
  const std::vector<BYTE> state = HandOver(u"QvPDFFileState");
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(state[0], 0);
}

TEST_F(PdfPromptTest, TheSaveDialogProposesTheDocumentAndAsksBeforeReplacingAFile) {
  ASSERT_NO_FATAL_FAILURE(SetPort(u"IP_127.0.0.1"));
  // The file is created at the host path behind the Windows path, which makes the chosen name
  // collide and brings up the replace question.
  const std::string existing = qv::platform::MapPath(u"C:\\out.pdf");
  std::filesystem::create_directories(std::filesystem::path(existing).parent_path());
  std::ofstream(existing) << "%PDF";
  // The replace question: Cancel the first time, so the dialog asks again; OK the second.
  std::vector<std::u16string> questions;
  auto answerQuestion = [&questions](int button) {
    qv::platform::ui::WhenModal([&questions, button](HWND box) {
      questions.push_back(qv::platform::ui::TextOf(GetDlgItem(box, 0xFFFF)));
      qv::platform::ui::PressButton(GetDlgItem(box, button));
    });
  };
  // The scripts are queued in the order in which the windows open: save, question with Cancel,
  // save again, question with OK. Another order would press a button in the wrong window.
  AnswerSaveDialog(u"C:\\out.pdf");
  answerQuestion(IDCANCEL);
  AnswerSaveDialog(u"C:\\out.pdf");
  answerQuestion(IDOK);
  DOCINFOW di{sizeof(DOCINFOW), u"Microsoft Word - x.doc", nullptr, nullptr, 0};
  EXPECT_EQ(CPrintTimePrompt().PromptPdfFileName(Data(), &di), 1);
  EXPECT_EQ(proposed_, u"x.pdf");
  // Two save dialogs and two questions show that Cancel in the question leads back to the save
  // dialog and does not cancel the document.
  EXPECT_EQ(asked_, 2);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0], u"The file already exists. Do you want to replace the existing file?");
  EXPECT_EQ(HandOverText(u"QvPDFFile"), u"C:\\out.pdf");
}

TEST_F(PdfPromptTest, ANetworkPortOutputStillAsksAndCancelCancelsTheDocument) {
  ASSERT_NO_FATAL_FAILURE(SetPort(u"IP_127.0.0.1"));
  // Ne00: in the output field is a port name and no file, so it must not be mistaken for a name
  // chosen by the application.
  DOCINFOW di{sizeof(DOCINFOW), u"Microsoft Word - x.doc", u"Ne00:", nullptr, 0};
  qv::platform::ui::WhenModal([this](HWND dialog) {
    proposed_ = qv::platform::ui::TextOf(GetDlgItem(dialog, kFileNameEditId));
    qv::platform::ui::PressButton(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(CPrintTimePrompt().PromptPdfFileName(Data(), &di), 2);
  EXPECT_EQ(proposed_, u"x.pdf");
  // An output file of the application's own is taken as named.
  DOCINFOW own{sizeof(DOCINFOW), u"doc", u"C:\\app.pdf", nullptr, 0};
  // No script is queued for this call: the application's path is accepted as it stands, giving 1
  // and the state byte 1.
  EXPECT_EQ(CPrintTimePrompt().PromptPdfFileName(Data(), &own), 1);
  const std::vector<BYTE> state = HandOver(u"QvPDFFileState");
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(state[0], 1);
}

// Bit 16 selects the fixed folder, so no save dialog is scripted. The part after the last
// backslash is not created as a folder: for C:\pdf2\last just pdf2 is made, while the trailing
// backslash in the first path makes jobs a folder too.
TEST_F(PdfPromptTest, TheFixedFoldersLastPartIsMadeOnlyWithATrailingBackslash) {
  ASSERT_NO_FATAL_FAILURE(SetPort(u"IP_127.0.0.1"));
  SetupBlock()->pdfOptions2 |= 1u << 16;
  auto setFolder = [this](const std::u16string& folder) {
    std::memset(SetupBlock()->pdfOptionText, 0, sizeof SetupBlock()->pdfOptionText);
    // The size is given in bytes, two for each character, and the zeros written before it end the
    // text. Without the clearing, the tail of a longer earlier path could remain.
    std::memcpy(SetupBlock()->pdfOptionText, folder.c_str(), folder.size() * 2);
  };
  setFolder(u"C:\\pdf\\jobs\\");
  EXPECT_EQ(CPrintTimePrompt().PromptPdfFileName(Data(), nullptr), 1);
  EXPECT_TRUE(std::filesystem::is_directory(qv::platform::MapPath(u"C:\\pdf\\jobs")));
  // A different root is used here, so a folder made by the first call cannot satisfy the checks of
  // the second.
  setFolder(u"C:\\pdf2\\last");
  EXPECT_EQ(CPrintTimePrompt().PromptPdfFileName(Data(), nullptr), 1);
  EXPECT_TRUE(std::filesystem::is_directory(qv::platform::MapPath(u"C:\\pdf2")));
  EXPECT_FALSE(std::filesystem::exists(qv::platform::MapPath(u"C:\\pdf2\\last")));
  // Missing folders are created silently, without a question or an error box.
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
}

}  // namespace
}  // namespace uitest
