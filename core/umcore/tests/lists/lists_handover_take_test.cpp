// The takers' side of the hand-over values: what the writers put arrives in the job's fields
// through the print job's own Take, each value taken with the size its destination allows.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "lists/HandOverTake.h"
#include "lists/HandOverValues.h"
#include "lists_fixture.h"
#include "main_private_data.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/stubs.h"

namespace {

using namespace qv::lists;

constexpr char16_t kKeyPrefix[] = u"Software\\Zezuzir Adur\\";

// The print job's Take and plain read over the per-user key, recording the buffer size each
// value was asked for.
class RegistryJob : public qv::testing::PrintJobStubs {
 public:
  bool TakeUserValue(const char* key, const char* value, void* buffer, DWORD* size) override {
    asked[value] = *size;
    return TakeHandOver(Printer(key).c_str(), value, buffer, size);
  }
  bool ReadRegistryA(HKEY root, const char* key, const char* value, void* buffer, DWORD* size) override {
    return root == HKEY_CURRENT_USER && ReadHandOver(Printer(key).c_str(), value, buffer, size);
  }
  std::map<std::string, DWORD> asked;

 private:
  static std::u16string Printer(const char* key) {
    const std::u16string wide = qv::U16FromUtf8(key);
    const std::u16string prefix = kKeyPrefix;
    return wide.compare(0, prefix.size(), prefix) == 0 ? wide.substr(prefix.size()) : u"";
  }
};

class HandOverTakeTest : public liststest::ListsTest {
 protected:
  const WCHAR* printer_name = printerdatatest::kPrinter;
  std::string key_ = HandOverJobKey(printerdatatest::kPrinter);
  RegistryJob job_;
  // Writes raw bytes, as a writer outside the table's limits would.
  void PutRaw(const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, HandOverKey(printer_name).c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  bool Exists(const char* name) {
    BYTE b[8];
    DWORD size = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, HandOverKey(printer_name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    const bool found =
        RegQueryValueExW(key, qv::U16FromUtf8(name).c_str(), nullptr, nullptr, b, &size) != ERROR_FILE_NOT_FOUND;
    RegCloseKey(key);
    return found;
  }
};

TEST_F(HandOverTakeTest, BoxPairArrivesInTheMainSection) {
  struct Case {
    std::u16string password;
    DWORD number;
    const char* expected;
    const char* why;
  } cases[] = {
      {u"0123456789abcdef", 1000, "0123456789abcdef", "16 characters and the highest box arrive unchanged"},
      {u"", 1, "", "an empty password arrives empty"},
      {u"\u00E9t\u00E9", 7, "\xE9t\xE9", "narrowed with the code page"},
  };
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA main{};
    std::strcpy(main.text854, "old");
    ASSERT_TRUE(PutHandOverPassword(printer_name, "QvBoxPassword", c.password));
    ASSERT_TRUE(PutHandOverDword(printer_name, "QvBoxNumber", c.number));
    TakeBoxHandOver(&job_, key_, &main, 1252);
    EXPECT_STREQ(main.text854, c.expected) << c.why;
    EXPECT_EQ(main.word852, c.number) << c.why;
    EXPECT_FALSE(Exists("QvBoxPassword")) << c.why;
    EXPECT_FALSE(Exists("QvBoxNumber")) << c.why;
    // The second taker finds nothing and leaves what the first one set.
    TakeBoxHandOver(&job_, key_, &main, 1252);
    EXPECT_STREQ(main.text854, c.expected) << c.why;
    EXPECT_EQ(main.word852, c.number) << c.why;
  }
  EXPECT_EQ(job_.asked["QvBoxNumber"], 4u);
  EXPECT_EQ(job_.asked["QvBoxPassword"], FindHandOverValue("QvBoxPassword")->maxBytes);
}

TEST_F(HandOverTakeTest, ValuesBeyondTheirDestinationOrDamagedAreNotCopied) {
  MAIN_PRIVATE_DATA main{};
  std::strcpy(main.text854, "old");
  main.word852 = 3;
  // A password sealed for nobody: taken, and the document's own box password kept.
  const BYTE junk[24] = {1, 2, 3};
  PutRaw(u"QvBoxPassword", REG_BINARY, junk, sizeof junk);
  // Eight bytes where four are the most: refused whole, deleted all the same.
  const BYTE wide[8] = {5, 0, 0, 0, 1, 0, 0, 0};
  PutRaw(u"QvBoxNumber", REG_DWORD, wide, sizeof wide);
  TakeBoxHandOver(&job_, key_, &main, 1252);
  EXPECT_STREQ(main.text854, "old");
  EXPECT_FALSE(Exists("QvBoxPassword"));
  EXPECT_EQ(main.word852, 3);
  EXPECT_FALSE(Exists("QvBoxNumber"));
  // Two bytes of an older prompt still give the number.
  const WORD two = 42;
  PutRaw(u"QvBoxNumber", REG_DWORD, &two, sizeof two);
  TakeBoxHandOver(&job_, key_, &main, 1252);
  EXPECT_EQ(main.word852, 42);

  struct Case {
    const char* name;
    std::u16string text;
    bool taken;
    const char* why;
  } cases[] = {
      {"QvULUserID", std::u16string(64, u'u'), true, "the long login name"},
      {"QvULUserID", std::u16string(65, u'u'), false, "one character more"},
      {"QvPDFFile", std::u16string(259, u'p'), true, "259 characters fill the path field"},
      {"QvPDFFile", std::u16string(260, u'p'), false, "a cut path would name another file"},
  };
  for (const Case& c : cases) {
    const std::u16string wideName = qv::U16FromUtf8(c.name);
    PutRaw(wideName.c_str(), REG_BINARY, c.text.data(), static_cast<DWORD>(c.text.size() * 2));
    std::u16string text = u"before";
    EXPECT_EQ(TakeJobText(&job_, key_, c.name, &text), c.taken) << c.why;
    EXPECT_EQ(text, c.taken ? c.text : u"before") << c.why;
    EXPECT_FALSE(Exists(c.name)) << c.why << ": gone either way";
  }
  std::u16string text = u"stale";
  bool opened = true;
  PutRaw(u"QvULPassword", REG_BINARY, junk, sizeof junk);
  EXPECT_TRUE(TakeJobPassword(&job_, key_, "QvULPassword", &text, &opened));
  EXPECT_FALSE(opened);
  EXPECT_EQ(text, u"") << "a login password that does not open is no password";
  EXPECT_FALSE(TakeJobText(&job_, key_, "QvOther", &text)) << "names outside the table";
  EXPECT_FALSE(TakeJobText(&job_, key_, "QvBoxPassword", &text)) << "a sealed value is no text";
  EXPECT_FALSE(TakeJobText(&job_, key_, "QvManageCode", &text)) << "the account code is sealed";

  // The account code travels sealed; the clear form of an older build still arrives, and in
  // neither form does a code longer than its eight digits.
  const struct {
    bool sealed;
    std::u16string code;
    bool opened;
    const char* why;
  } codes[] = {
      {true, u"12345678", true, "sealed: eight digits fill the code"},
      {true, u"123456789", false, "sealed: nine are longer than the code"},
      {true, u"", true, "sealed: an empty code"},
      {false, u"1234", true, "an older build's code in clear"},
      {false, u"12345678", true, "an older build's eight digits in clear"},
      {false, u"123456789", false, "an older build's nine digits in clear"},
  };
  for (const auto& c : codes) {
    if (c.sealed) {
      ASSERT_TRUE(PutHandOverPassword(printer_name, "QvManageCode", c.code)) << c.why;
    } else {
      PutRaw(u"QvManageCode", REG_BINARY, c.code.data(), static_cast<DWORD>(c.code.size() * 2));
    }
    text = u"before";
    opened = !c.opened;
    EXPECT_TRUE(TakeJobPassword(&job_, key_, "QvManageCode", &text, &opened)) << c.why;
    EXPECT_EQ(opened, c.opened) << c.why;
    EXPECT_EQ(text, c.opened ? c.code : u"") << c.why;
    EXPECT_FALSE(Exists("QvManageCode")) << c.why << ": gone either way";
  }
}

TEST_F(HandOverTakeTest, MailboxPairIsReadAndKept) {
  MAIN_PRIVATE_DATA main{};
  const BYTE selected = 1;
  BYTE entry[32] = {};
  entry[0] = 0x80;
  entry[31] = 0x01;
  ASSERT_TRUE(PutHandOver(printer_name, "QvVMBisSelected", &selected, 1));
  ASSERT_TRUE(PutHandOver(printer_name, "QvVMBEntry", entry, sizeof entry));
  ReadMailboxHandOver(&job_, key_, &main);
  EXPECT_EQ(main.byte476[1], 1);
  EXPECT_EQ(std::memcmp(main.dword444, entry, sizeof entry), 0);
  EXPECT_TRUE(Exists("QvVMBisSelected"));
  EXPECT_TRUE(Exists("QvVMBEntry"));
  // A short entry is not a mailbox set: the section keeps what it had.
  const BYTE shorter[16] = {0xFF};
  PutRaw(u"QvVMBEntry", REG_BINARY, shorter, sizeof shorter);
  ReadMailboxHandOver(&job_, key_, &main);
  EXPECT_EQ(std::memcmp(main.dword444, entry, sizeof entry), 0);
}

}  // namespace
