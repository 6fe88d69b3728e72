// Device options, SNMP, preview, application name and the user settings of the setup block.
// The demo model's options (kind, text): 0 tray 3 (1, 1033), 1 tray 4 (1, 1034, needs option 0),
// 2 finisher (13, 9010), 3 punch unit (7, 1085, needs option 2), 4 duplex unit (5, 9011), 5 hard
// disk (3, 1023).
#include <cstring>

#include "settings/SnmpSetting.h"
#include "settings_fixture.h"

namespace settingstest {
namespace {

TEST_F(SettingsTest, DeviceOptionsTable) {
  // The rows run in order on one object and build on each other. The enable list has one bit per
  // option, so installing option 2, the finisher, makes it 1 << 2 = 4. The punch unit needs option
  // 2: its status is 0 before that and 1 after it. The finisher itself reports 0x11 once
  // installed.
  Run({
      {'G', 3002, {}, TRUE, 0, {6}, "six PRINTER_SET_UP records"},
      {'G', 3003, {1}, TRUE, 0, {1, 1, 1034, 1, 0, 1}, "tray 4 needs tray 3"},
      {'G', 3003, {6}, FALSE, 123, {}, "no seventh option"},
      {'G', 3004, {0, 5}, FALSE, 4, {}, "room for five of six entries"},
      {'G', 3004, {0, 6}, TRUE, 0, {0, 6, 1, 1033}, "enable list, then the entries"},
      {'S', 3002, {}, FALSE, 3, {}, "the option count is the model's"},
      {'S', 3003, {}, FALSE, 3, {}, "so are the entries"},
      {'G', 3010, {7, 1085}, TRUE, 0, {7, 1085, 0}, "punch unit without the finisher it needs"},
      {'S', 3009, {13, 9010}, TRUE, 0, {}, "install the finisher"},
      {'S', 3009, {13, 9010}, TRUE, 0, {}, "installing it again changes nothing"},
      {'G', 3005, {}, TRUE, 0, {4}, "enable list: option 2"},
      {'G', 3009, {13, 9010}, TRUE, 0, {13, 9010, 1}, "installed"},
      {'G', 3010, {7, 1085}, TRUE, 0, {7, 1085, 1}, "its requirement is met now"},
      {'G', 3010, {13, 9010}, TRUE, 0, {13, 9010, 0x11}, "installed and free"},
      {'S', 3009, {9, 9}, FALSE, 4, {}, "no option with those ids"},
      {'S', 3005, {0}, TRUE, 0, {}, "the enable list is replaced unchecked"},
      {'G', 3005, {}, TRUE, 0, {0}, "read back"},
  });
}

// An option table where option 2 needs option 0 and conflicts with option 1.
class ConflictSettingsTest : public SettingsTest {
  std::string ModelText() override {
    // Both values are bit masks over option numbers: Confliction 0x2 is option 1 and Requirement
    // 0x1 is option 0. The enable list 0x2 in the test below therefore breaks both rules at once,
    // with option 1 present and option 0 absent.
    return EditModel(SettingsTest::ModelText(), "Description=13       // finisher\r\nStringID=9010\r\nPath=2\r\nConfliction=0\r\nRequirement=0",
                     "Description=13\r\nStringID=9010\r\nPath=2\r\nConfliction=0x2\r\nRequirement=0x1");
  }
};

TEST_F(ConflictSettingsTest, ABlockedOptionReports0x100) {
  Run({
      {'S', 3005, {0x2}, TRUE, 0, {}, "only option 1 installed"},
      {'G', 3010, {13, 9010}, TRUE, 0, {13, 9010, 0x100}, "requirement unmet, conflict present"},
  });
}

// A model without PRINTER_SET_UP records.
class NoOptionsSettingsTest : public SettingsTest {
  std::string ModelText() override {
    std::string t = SettingsTest::ModelText();
    // The six sections are renamed, not removed. Their lines stay in the text but no longer belong
    // to a PRINTER_SET_UP record, so the option count becomes 0.
    for (int i = 0; i < 6; ++i) {
      t = EditModel(t, "[PRINTER_SET_UP " + std::to_string(i) + "]", "[COMMENTED_OUT_" + std::to_string(i) + "]");
    }
    return t;
  }
};

// Setting an option answers code 2 when the model has none at all. With options present but no
// match for the ids, the table above expects code 4.
TEST_F(NoOptionsSettingsTest, OptionLookupsFailWithCode2) {
  ASSERT_NE(Dc(), nullptr) << Dc();
  Run({
      {'G', 3002, {}, TRUE, 0, {0}, "no options"},
      {'S', 3009, {13, 9010}, FALSE, 2, {}, "no options at all"},
  });
}

// Copies the characters without a terminator; the zeroed structure ends the shorter texts. The
// limit of 33 lets the 32-character text of the refusal case through whole, so the setter has to
// refuse it and not this helper. The factor 2 turns UTF-16 units into bytes.
JWPD_SNMP_SETTINGS Snmp(LONG version, const std::u16string& read, const std::u16string& write,
                        const std::u16string& user, const std::u16string& password, LONG auth, LONG enc) {
  JWPD_SNMP_SETTINGS s{};
  s.version = version;
  std::memcpy(s.readCommunity, read.data(), std::min<size_t>(read.size(), 33) * 2);
  std::memcpy(s.writeCommunity, write.data(), std::min<size_t>(write.size(), 33) * 2);
  std::memcpy(s.userName, user.data(), std::min<size_t>(user.size(), 33) * 2);
  std::memcpy(s.password, password.data(), std::min<size_t>(password.size(), 33) * 2);
  s.authentication = auth;
  s.encryption = enc;
  return s;
}

TEST_F(SettingsTest, SnmpSettings) {
  ASSERT_NE(Dc(), nullptr);
  JWPD_SNMP_SETTINGS out{};
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_SNMPSETTINGS, &out));
  EXPECT_EQ(out.version, 1);
  EXPECT_EQ(std::u16string(out.readCommunity), u"public") << "no stored value";
  EXPECT_EQ(std::u16string(out.writeCommunity), u"public");

  struct Case {
    JWPD_SNMP_SETTINGS in;
    BOOL result;
    const char* why;
  };
  // Each row breaks one rule, and each refusal must record code 4. Version 1 goes with the
  // communities, while version 2 stands for SNMP v3 with user name and password. The short
  // password has 7 characters, one below the minimum.
  const Case refused[] = {
      {Snmp(1, u"", u"w", u"", u"", 0, 0), FALSE, "v1 needs a read community"},
      {Snmp(2, u"", u"", u"admin", u"1234567", 2, 0), FALSE, "a v3 password has at least 8 characters"},
      {Snmp(2, u"", u"", u"", u"12345678", 2, 0), FALSE, "v3 needs a user name"},
      {Snmp(2, u"", u"", u"admin", u"12345678", 3, 0), FALSE, "authentication 0 to 2"},
      {Snmp(1, std::u16string(32, u'c'), u"w", u"", u"", 0, 0), FALSE, "texts of 32 characters"},
      {Snmp(3, u"r", u"w", u"", u"", 0, 0), FALSE, "versions 1 and 2"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(DriverControlSetData(Dc(), JWPD_ID_SNMPSETTINGS, const_cast<JWPD_SNMP_SETTINGS*>(&c.in)), c.result) << c.why;
    EXPECT_EQ(Code(), 4u) << c.why;
  }
  JWPD_SNMP_SETTINGS v3 = Snmp(2, u"", u"", u"admin", u"12345678", 2, 0);
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_SNMPSETTINGS, &v3));

  HANDLE h = Open();
  std::u16string name = u"SNMPSetting";
  DWORD type = 0, needed = 0;
  std::vector<BYTE> raw(2048);
  ASSERT_EQ(GetPrinterDataW(h, name.data(), &type, raw.data(), static_cast<DWORD>(raw.size()), &needed), ERROR_SUCCESS);
  // needed counts bytes, so half of it is the number of characters. The length is passed
  // explicitly because the stored value has no terminator to stop at.
  const std::u16string text(reinterpret_cast<const char16_t*>(raw.data()), needed / 2);
  // Authentication 2 is stored as Auth On with SHA1. Encryption 0 is stored as Enc Off, yet an
  // EncMode is still written, so a reader must look at Enc before it uses the mode.
  EXPECT_NE(text.find(u"<Auth>On</Auth><Enc>Off</Enc><AuthMode>SHA1</AuthMode><EncMode>AES</EncMode>"),
            std::u16string::npos);
  EXPECT_EQ(text.find(u"12345678"), std::u16string::npos) << "the password is stored protected";
  EXPECT_EQ(text.back(), u'>') << "stored without a terminator";

  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_SNMPSETTINGS, &out));
  EXPECT_EQ(out.version, 2);
  EXPECT_EQ(out.authentication, 2);
  EXPECT_EQ(out.encryption, 0);
  EXPECT_EQ(std::u16string(out.userName), u"admin");
  EXPECT_EQ(std::u16string(out.password), u"12345678");
}

TEST(SnmpSetting, APlainPasswordOfAnOlderValueIsRead) {
  // A value as written before passwords were protected.
  const std::u16string old =
      u"<SNMPVersion>v3</SNMPVersion><ReadCommunity></ReadCommunity><WriteCommunity></WriteCommunity>"
      u"<UserName>ops</UserName><Pass>plainpass</Pass><Auth>On</Auth><Enc>On</Enc><AuthMode>MD5</AuthMode>"
      u"<EncMode>DES</EncMode>";
  JWPD_SNMP_SETTINGS s{};
  // Parses the text directly, without a printer. Auth On with MD5 gives authentication 1, where
  // SHA1 gives 2 above, and Enc On with DES gives encryption 1.
  qv::settings::ParseSnmpSetting(&old, s);
  EXPECT_EQ(std::u16string(s.password), u"plainpass");
  EXPECT_EQ(s.authentication, 1);
  EXPECT_EQ(s.encryption, 1);
}

TEST_F(SettingsTest, UserAndNetworkSettingsTable) {
  // The name with 30 characters is 26 letters and 4 digits; one more digit is refused. The refused
  // text must leave the accepted one in place, which the reading after the table checks. Languages
  // are decimal ids: 1041 is 0x0411 and 1031 is 0x0407.
  Run({
      {'S', 3103, {1}, TRUE, 0, {}, "count colour pages"},
      {'G', 3103, {}, TRUE, 0, {1}, "read back"},
      {'S', 3108, {1}, TRUE, 0, {}, "print preview"},
      {'G', 3108, {}, TRUE, 0, {1}, "read back"},
      {'S', 3113, {1}, TRUE, 0, {}, "send the application name"},
      {'G', 3113, {}, TRUE, 0, {1}, "read back"},
      {'S', 3200, {}, TRUE, 0, {}, "30 characters", "abcdefghijklmnopqrstuvwxyz0123"},
      {'S', 3200, {}, FALSE, 4, {}, "31 characters are refused, not cut", "abcdefghijklmnopqrstuvwxyz01234"},
      {'S', 3201, {}, TRUE, 0, {}, "department", "Sales"},
      {'S', 3202, {1}, FALSE, 8, {}, "units 0 or 2"},
      {'S', 3202, {2}, TRUE, 0, {}, "millimetres"},
      {'G', 3202, {}, TRUE, 0, {2}, "read back"},
      {'S', 3203, {1041}, FALSE, 104, {}, "Japanese is not offered"},
      {'S', 3203, {1031}, TRUE, 0, {}, "German"},
      {'G', 3203, {}, TRUE, 0, {1031}, "read back"},
  });
  std::string text;
  ASSERT_TRUE(GetText(JWPD_ID_USERNAME, text));
  EXPECT_EQ(text, "abcdefghijklmnopqrstuvwxyz0123");
  ASSERT_TRUE(GetText(JWPD_ID_DEPARTMENT, text));
  EXPECT_EQ(text, "Sales");
  // Choosing German in the table also set this flag in the setup block.
  EXPECT_EQ(Dc()->SetupBlock()->uiLanguageFixed, 1);
}

TEST_F(SettingsTest, AdministratorLockGuardsNetworkSettings) {
  ASSERT_NE(Dc(), nullptr);
  ASSERT_TRUE(SetText(JWPD_ID_ADMIN_PASSWORD, "pw"));
  // With an administrator password set, the guarded settings answer 101. The SNMP row passes only
  // a 1 and still gets 101, not the code 4 of a bad SNMP block, so the lock is looked at before
  // the content.
  Run({
      {'S', 3103, {1}, FALSE, 101, {}, "colour page count"},
      {'S', 3113, {1}, FALSE, 101, {}, "application name"},
      {'S', 3106, {1}, FALSE, 101, {}, "SNMP settings"},
      {'S', 3202, {2}, TRUE, 0, {}, "units are not an administrator setting"},
  });
}

}  // namespace
}  // namespace settingstest
