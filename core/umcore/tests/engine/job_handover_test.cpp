// The hand-over of the print-time prompts' answers at job start: per-user values taken once
// and deleted, the two passwords unprotected for the current user, PDF to a file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controller/CUserDriver.h"
#include "job_fixture.h"
#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/protect.h"
#include "platform/registry.h"

namespace {

using jobtest::JobTest;

// The helpers below write and look up the prompts' answers in this key of the current user. The
// tests hold together because the job's hand-over code reads and deletes in the same key; if
// either side moves, the values are not found.
constexpr char16_t kKey[] = u"Software\\Zezuzir Adur\\Test Printer";

class HandOverTest : public JobTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because MakeJob passes pointers to the identity and the printer
    // data object that it fills in.
    JobTest::SetUp();
    job_ = MakeJob();
  }
  void TearDown() override {
    // The job holds raw pointers into the fixture, so it goes before the base fixture is torn
    // down.
    job_.reset();
    JobTest::TearDown();
  }
  // Creates the key or opens the existing one. Type and size are stored as given and need not
  // agree. A failed ASSERT leaves only this helper, and the test carries on.
  void Put(const char16_t* name, DWORD type, const void* data, DWORD cb) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), cb), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void PutText(const char16_t* name, const std::u16string& text) {
    // The size is in bytes and takes in the terminator: "alice" gives (5 + 1) * 2 = 12.
    Put(name, REG_BINARY, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
  }
  // Protected for the current user, as the prompts write it.
  void PutProtected(const char16_t* name, const std::u16string& text) {
    DATA_BLOB in{static_cast<DWORD>((text.size() + 1) * 2),
                 reinterpret_cast<BYTE*>(const_cast<char16_t*>(text.c_str()))};
    DATA_BLOB out{};
    ASSERT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    Put(name, REG_BINARY, out.pbData, out.cbData);
    // CryptProtectData allocates the output and leaves it to the caller to free, here once the
    // registry has its copy.
    LocalFree(out.pbData);
  }
  bool Exists(const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD cb = 0;
    // With no data buffer the query succeeds for a value of any type or length, so even an empty
    // value counts as existing. A missing key was answered with false above.
    const bool found = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &cb) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }
  // Points at the setup block inside the printer data object, so the tests use it both to preset
  // fields and to read what the driver stored.
  PRINTER_SETUP_BLOCK* Block() { return data_->GetPrinterSetup(); }

  CUserDriver driver_;
  std::unique_ptr<CPrintJob> job_;
};

// The base features are all zero here, so this is the case of layout 0, which fills userLoginName
// and userLoginPassword.
TEST_F(HandOverTest, LoginAndAccountCodeAreTakenOnceAndDeleted) {
  PutText(u"QvULUserID", u"alice");
  PutProtected(u"QvULPassword", u"s3cret");
  PutText(u"QvManageCode", u"1234");
  driver_.TakeLoginValues(job_.get());
  EXPECT_STREQ(Block()->userLoginName, "alice");
  EXPECT_STREQ(Block()->userLoginPassword, "s3cret");
  EXPECT_STREQ(Block()->jobAccountingCode, "1234");
  EXPECT_FALSE(Exists(u"QvULUserID"));
  EXPECT_FALSE(Exists(u"QvULPassword"));
  EXPECT_FALSE(Exists(u"QvManageCode"));
  // A second start finds nothing and leaves the fields as they are.
  driver_.TakeLoginValues(job_.get());
  EXPECT_STREQ(Block()->userLoginName, "alice");
}

TEST_F(HandOverTest, LongLoginLayoutAndUnknownLayout) {
  struct Case {
    WORD layout;
    const char* user;  // expected in the layout's field, "" when neither is taken
    const char* why;
  } cases[] = {
      {1, "bob", "layout 1: the 129-byte field"},
      {2, "", "any other layout takes neither login value; the account code still comes"},
  };
  for (const auto& c : cases) {
    // The layout is the 16-bit word at byte 258 of the base features.
    std::memcpy(data_->base + 258, &c.layout, 2);
    // Both fields are cleared for each row, or "bob" from an earlier row could pass for a value
    // taken in this one.
    std::memset(Block()->promptLoginName, 0, sizeof Block()->promptLoginName);
    std::memset(Block()->userLoginName, 0, sizeof Block()->userLoginName);
    PutText(u"QvULUserID", u"bob");
    PutText(u"QvManageCode", u"77");
    driver_.TakeLoginValues(job_.get());
    EXPECT_STREQ(c.layout == 1 ? Block()->promptLoginName : Block()->userLoginName, c.user) << c.why;
    EXPECT_STREQ(Block()->jobAccountingCode, "77") << c.why;
  }
}

TEST_F(HandOverTest, PasswordThatDoesNotUnprotectIsEmpty) {
  PutText(u"QvULPassword", u"plain text is not a protected blob");
  // The old text shows that a value that fails to unprotect clears the field, whereas a missing
  // value leaves it alone.
  std::strcpy(Block()->userLoginPassword, "old");
  driver_.TakeLoginValues(job_.get());
  EXPECT_STREQ(Block()->userLoginPassword, "");
  EXPECT_FALSE(Exists(u"QvULPassword"));
}

TEST_F(HandOverTest, BoxValuesAndMailbox) {
  PutProtected(u"QvBoxPassword", u"boxpw");
  WORD box = 42;  // the prompts write two bytes
  Put(u"QvBoxNumber", REG_DWORD, &box, 2);
  BYTE selected = 1;
  Put(u"QvVMBisSelected", REG_BINARY, &selected, 1);
  driver_.TakeBoxValues(job_.get());
  MAIN_PRIVATE_DATA* main = data_->GetMainPrivateData();
  EXPECT_STREQ(main->text854, "boxpw");
  EXPECT_EQ(main->word852, 42);
  EXPECT_EQ(main->byte476[1], 1);
  EXPECT_FALSE(Exists(u"QvBoxPassword"));
  EXPECT_FALSE(Exists(u"QvBoxNumber"));
  EXPECT_TRUE(Exists(u"QvVMBisSelected")) << "deleted at the next page end, not here";
  // The page end deletes it through the job's own hand-over key.
  EXPECT_TRUE(job_->DeleteUserValue(nullptr, "QvVMBisSelected"));
  EXPECT_FALSE(Exists(u"QvVMBisSelected"));
}

TEST_F(HandOverTest, PdfFileName) {
  struct Case {
    bool present;
    std::u16string value;
    std::u16string expected;
    bool saveStays;
    const char* why;
  } cases[] = {
      {true, u"", u"", false, "an empty value counts as missing: saving off, no shared fixed path"},
      {false, u"", u"", false, "a missing value switches saving to a file off"},
      {true, std::u16string(200, u'p'), std::u16string(200, u'p'), true, "200 characters taken whole"},
      {true, std::u16string(259, u'p'), std::u16string(259, u'p'), true, "259 characters fill the field"},
      {true, std::u16string(260, u'p'), u"", false, "one more is refused whole, never cut to another file"},
      {true, std::u16string(300, u'p'), u"", false, "too long: deleted, saving off"},
  };
  for (const auto& c : cases) {
    // Each row starts with saving switched on in bit 0 of pdfOption416, so a cleared bit
    // afterwards is the work of the call.
    Block()->pdlCode = 7;
    Block()->pdfOption416 = 1;
    Block()->pdfFileState = 0;
    if (c.present) {
      if (c.value.empty()) {
        // Stores a value with zero bytes of data, which exists in the registry, unlike the row
        // where nothing is put.
        Put(u"QvPDFFile", REG_BINARY, u"", 0);
      } else {
        // As the writers put it: no terminator.
        Put(u"QvPDFFile", REG_BINARY, c.value.data(), static_cast<DWORD>(c.value.size() * 2));
      }
    }
    // The result is 1 in every row, refused names included, so it does not tell whether saving
    // stays on; the option bit does.
    EXPECT_EQ(driver_.OnPDFSaveToFile(job_.get()), 1);
    // 260 units hold 259 characters and the terminator, which is why the 260-character row is
    // refused. Reading up to the terminator also checks that the name ends in the right place.
    char16_t name[260];
    std::memcpy(name, Block()->text1396, sizeof name);  // the packed block may be unaligned
    if (c.saveStays) {
      EXPECT_EQ(std::u16string(name), c.expected) << c.why;
    }
    EXPECT_EQ((Block()->pdfOption416 & 1) != 0, c.saveStays) << c.why;
    EXPECT_FALSE(Exists(u"QvPDFFile")) << c.why;
  }
}

TEST_F(HandOverTest, LeadingServerMarkIsStripped) {
  // The text is changed in place, so it needs a writable array. The two leading backslashes go and
  // the one between server and printer stays.
  char16_t name[] = u"\\\\server\\printer";
  CUserDriver::StripLeadingServerMark(name);
  EXPECT_EQ(std::u16string(name), u"server\\printer");
  char16_t local[] = u"Office";
  CUserDriver::StripLeadingServerMark(local);
  EXPECT_EQ(std::u16string(local), u"Office");
}

}  // namespace
