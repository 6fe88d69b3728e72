// Administrator lock, GUI lock and per-group locks. Passwords go through the store protected.
#include <cstring>

#include "settings_fixture.h"

namespace settingstest {
namespace {

constexpr DWORD A = JWPD_ERROR_NOT_AVAILABLE;  // not possible in the current state
constexpr DWORD L = JWPD_ERROR_ADMIN_LOCKED;  // a wrong administrator password
constexpr DWORD G = JWPD_ERROR_GUI_LOCKED;  // a wrong settings-lock password

// Getting 3105 compares and does not read: the block carries a text, and the result says whether
// it is the password. Setting it works as a switch: with no password the text becomes the
// password, with one the same text removes it, and any other text fails. An unlock through 3131
// lasts for the object, so a wrong text afterwards still returns TRUE, unlike the GUI lock.
TEST_F(SettingsTest, AdministratorPasswordFlow) {
  Run({
      {'G', 3105, {}, TRUE, 0, {}, "no password: an empty text matches", ""},
      {'G', 3105, {}, FALSE, L, {}, "no password: a text does not", "x"},
      {'S', 3131, {}, TRUE, 0, {}, "no password: any unlock succeeds", "anything"},
      {'S', 3105, {}, TRUE, 0, {}, "set the password", "s3cret!"},
      {'G', 3105, {}, TRUE, 0, {}, "the same text matches", "s3cret!"},
      {'G', 3105, {}, FALSE, L, {}, "a prefix does not", "s3cret"},
      {'G', 3105, {}, FALSE, L, {}, "a longer text does not", "s3cret!!"},
      {'S', 3107, {0xFF}, FALSE, 101, {}, "administrator settings are locked"},
      {'S', 3109, {0}, FALSE, 101, {}, "job accounting is an administrator setting"},
      {'S', 3105, {}, FALSE, L, {}, "a wrong password changes nothing", "guess"},
      {'S', 3131, {}, FALSE, L, {}, "wrong password: still locked", "guess"},
      {'S', 3131, {}, TRUE, 0, {}, "unlocked for this object", "s3cret!"},
      {'S', 3107, {0xFF}, TRUE, 0, {}, "every group locked"},
      {'G', 3107, {}, TRUE, 0, {0xFE}, "bit 0 names no group"},
      {'S', 3131, {}, TRUE, 0, {}, "once unlocked a wrong password leaves it unlocked", "guess"},
      {'S', 3107, {0}, TRUE, 0, {}, "every group unlocked"},
      {'G', 3107, {}, TRUE, 0, {0}, "read back"},
      {'S', 3105, {}, TRUE, 0, {}, "the current password clears it", "s3cret!"},
      {'G', 3105, {}, TRUE, 0, {}, "cleared: an empty text matches", ""},
  });
  // Closing the object discards its unlocked state, and the next Dc() opens a new one. The call
  // below can therefore succeed only because the password is gone. The table showed the same
  // setting refused with 101 while it was set.
  Reopen();
  DWORD off = 0;
  EXPECT_TRUE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING, &off)) << "no lock after clearing";
}

// Every setter of the paper, layout and output settings and of the language, quality and
// colour settings asks the administrator lock first: locked, it refuses with 101 and changes
// neither the DEVMODE nor the setup block, whatever its block holds.
TEST_F(SettingsTest, AdministratorLockGuardsEveryPaperQualityAndColourSetter) {
  // The list is kept by hand, so a new setter in these groups is covered only once its id is
  // added.
  static constexpr DWORD kIds[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 20, 21, 22, 23, 24, 25, 60,
                                   61, 62, 63, 64, 65, 66, 40, 41, 42, 43, 44, 45, 46, 47, 48, 50, 51,
                                   52, 53, 3300, 3301, 3302, 3400, 3401, 3402, 3403, 3404};
  ASSERT_NE(Dc(), nullptr);
  // Setting the password locks the very object that set it; no reopening is needed before the
  // loop.
  ASSERT_TRUE(SetText(JWPD_ID_ADMIN_PASSWORD, "s3cret!"));
  const DEVMODEW* dm = Dc()->DevMode();
  const auto* dmBytes = reinterpret_cast<const BYTE*>(dm);
  // A DEVMODE is dmSize bytes of public fields followed by dmDriverExtra bytes of driver data.
  // Both parts are copied, since settings may live in either one.
  const std::vector<BYTE> devMode(dmBytes, dmBytes + dm->dmSize + dm->dmDriverExtra);
  const auto* setupBytes = reinterpret_cast<const BYTE*>(Dc()->SetupBlock());
  const std::vector<BYTE> setup(setupBytes, setupBytes + sizeof(PRINTER_SETUP_BLOCK));
  for (const DWORD id : kIds) {
    // Each id is tried with a block of zeros and with one that starts with four ones, so that the
    // lock has to answer before the content is judged. Colour mode 1, for example, is out of range
    // on an unlocked object but must give 101 here.
    for (const std::vector<DWORD>& fields : {std::vector<DWORD>{}, std::vector<DWORD>{1, 1, 1, 1}}) {
      SCOPED_TRACE(testing::Message() << "id " << id << " with " << fields.size() << " fields set");
      // Block pads to 1024 bytes, enough for setters that read well beyond four fields, such as
      // the 612 bytes of the PDF options.
      std::vector<BYTE> b = Block(fields);
      EXPECT_FALSE(DriverControlSetData(Dc(), id, b.data()));
      EXPECT_EQ(Code(), 101u);
    }
  }
  // The pointers still refer to the live blocks, so this compares their present content with the
  // copies taken before the loop.
  EXPECT_EQ(std::vector<BYTE>(dmBytes, dmBytes + devMode.size()), devMode) << "the DEVMODE is untouched";
  EXPECT_EQ(std::vector<BYTE>(setupBytes, setupBytes + setup.size()), setup) << "the setup block is untouched";
  // The reproduction of the report: copies, colour mode and print quality were taken.
  Run({
      {'S', 3, {5}, FALSE, 101, {}, "copies"},
      {'S', 50, {2, 0}, FALSE, 101, {}, "colour mode"},
      {'S', 40, {3, 0, 0}, FALSE, 101, {}, "print quality"},
      {'S', 3131, {}, TRUE, 0, {}, "unlocked for this object", "s3cret!"},
      {'S', 3, {5}, TRUE, 0, {}, "copies once unlocked"},
      {'G', 3, {}, TRUE, 0, {5}, "read back"},
      {'S', 50, {2, 0}, TRUE, 0, {}, "colour mode once unlocked"},
  });
}

TEST_F(SettingsTest, PasswordsAreStoredProtected) {
  ASSERT_NE(Dc(), nullptr);
  // The GUI password has to come first, because once the administrator password is set this setter
  // is refused, as the third call shows. Both passwords begin with "plain", so one search below
  // serves for both.
  ASSERT_TRUE(SetText(JWPD_ID_GUI_LOCK_PASSWORD, "plaingui"));
  ASSERT_TRUE(SetText(JWPD_ID_ADMIN_PASSWORD, "plainadmin"));
  EXPECT_FALSE(SetText(JWPD_ID_GUI_LOCK_PASSWORD, "plaingui")) << "the administrator lock guards it";
  EXPECT_EQ(Code(), 101u);
  // The values are read through a separate printer handle and not through the settings object, so
  // the test sees the stored bytes themselves.
  HANDLE h = Open();
  for (const char16_t* name : {u"Password", u"IDTPassword"}) {
    // GetPrinterDataW takes a pointer to a writable name, hence the copy of the literal.
    std::u16string n = name;
    DWORD type = 0, needed = 0;
    BYTE buf[2048] = {};
    ASSERT_EQ(GetPrinterDataW(h, n.data(), &type, buf, sizeof buf, &needed), ERROR_SUCCESS);
    // The string is built from the returned length, so the search also looks past zero bytes in
    // the protected value.
    const std::string stored(reinterpret_cast<char*>(buf), needed);
    EXPECT_EQ(stored.find("plain"), std::string::npos) << "the text is not in the stored value";
    // The protected value is made of whole 32-byte units: sizes of 32 or 64 pass, 40 would not.
    EXPECT_EQ(needed % 32, 0u);
  }
}

// The limit is 31 characters plus the terminator, 32 bytes in all. This lock differs from the
// administrator's in two ways: an empty text is refused with 4, and each call to 3132 decides
// anew, so a wrong password locks an object that was unlocked. The security group, 3127, is locked
// and released together with the password.
TEST_F(SettingsTest, GuiLockPasswordFlow) {
  Run({
      {'S', 3132, {}, TRUE, 0, {}, "no GUI password: any unlock succeeds", "x"},
      {'S', 3114, {}, FALSE, 4, {}, "32 characters do not fit with the terminator", "0123456789abcdef0123456789abcdef"},
      {'S', 3114, {}, FALSE, 4, {}, "an empty password is not a password", ""},
      {'S', 3114, {}, TRUE, 0, {}, "31 characters", "0123456789abcdef0123456789abcde"},
      {'G', 3127, {}, TRUE, 0, {1}, "setting it locks the security group"},
      {'G', 3114, {}, TRUE, 0, {}, "matches", "0123456789abcdef0123456789abcde"},
      {'G', 3114, {}, FALSE, G, {}, "a prefix does not", "0123456789abcdef0123456789abcd"},
      {'S', 3132, {}, FALSE, G, {}, "a wrong password keeps the lock", "guess"},
      {'S', 3132, {}, TRUE, 0, {}, "unlocked", "0123456789abcdef0123456789abcde"},
      {'S', 3132, {}, FALSE, G, {}, "recomputed at every call", "guess"},
      {'S', 3114, {}, FALSE, G, {}, "another text does not clear it", "other"},
      {'S', 3114, {}, TRUE, 0, {}, "the same text clears it", "0123456789abcdef0123456789abcde"},
      {'G', 3127, {}, TRUE, 0, {0}, "and unlocks the security group"},
  });
  // The last 3132 call had a wrong password, and clearing the password afterwards does not turn
  // the object's state to unlocked.
  EXPECT_FALSE(Dc()->GuiUnlocked());
}

// No password is set here, so the group bits alone cause the refusals, and their code is 103 where
// the administrator lock gives 101. The five groups add up to 2 + 4 + 8 + 16 + 32 = 0x3E. A group
// value counts by its lowest bit: 2 & 1 is 0, which switches the duplex lock off.
TEST_F(SettingsTest, GroupLocksGuardTheirSettings) {
  Run({
      {'S', 3123, {1}, TRUE, 0, {}, "lock duplex"},
      {'S', 22, {2}, FALSE, 103, {}, "duplex is GUI-locked"},
      {'S', 3124, {1}, TRUE, 0, {}, "lock pages per sheet"},
      {'S', 20, {2}, FALSE, 103, {}, "pages per sheet is GUI-locked"},
      {'S', 3122, {1}, TRUE, 0, {}, "lock toner saving"},
      {'S', 40, {1, 0, 0}, FALSE, 103, {}, "print quality falls under the toner-saving group"},
      {'S', 3121, {1}, TRUE, 0, {}, "lock black and white"},
      {'S', 50, {0, 0}, FALSE, 103, {}, "colour mode is GUI-locked"},
      {'S', 3125, {1}, TRUE, 0, {}, "lock profile association"},
      {'S', 3112, {1}, FALSE, 103, {}, "profile association is GUI-locked"},
      {'G', 3112, {}, TRUE, 0, {0}, "and unchanged"},
      {'G', 3107, {}, TRUE, 0, {0x3E}, "five groups locked"},
      {'S', 3123, {2}, TRUE, 0, {}, "bit 0 of the value switches: 2 is off"},
      {'S', 22, {2}, TRUE, 0, {}, "duplex free again"},
  });
  // A mask counts as locked only when all its bits are. Freeing duplex took one bit from 0x3E, so
  // one of the two bits in 0x0C is still set, and the answer is FALSE all the same.
  EXPECT_TRUE(Dc()->IsSettingGUILocked(0x14));
  EXPECT_FALSE(Dc()->IsSettingGUILocked(0x0C)) << "duplex is no longer locked";
  // An empty mask needs its own check, since no bit of it could be found missing.
  EXPECT_FALSE(Dc()->IsSettingGUILocked(0));
  EXPECT_FALSE(Dc()->IsSettingGUILocked(0x01)) << "bit 0 names no group";
}

// The lockdown alone does not make 3121 read as locked, because that group needs a second bit.
// Switching the group off clears the shared bit too, so 3104 falls back to 0. PDF is selected
// last, as it makes the lockdown unavailable and would spoil the rows before it.
TEST_F(SettingsTest, MonochromeLockdownSharesTheBlackAndWhiteLockBit) {
  Run({
      {'S', 3104, {1}, TRUE, 0, {}, "colour model, PCL XL"},
      {'G', 3104, {}, TRUE, 0, {1}, "read back"},
      {'G', 3121, {}, TRUE, 0, {0}, "the group needs its GUI-lock bit as well"},
      {'S', 3121, {0}, TRUE, 0, {}, "black-and-white group off"},
      {'G', 3104, {}, TRUE, 0, {0}, "clears the lockdown too"},
      {'S', 3300, {7}, TRUE, 0, {}, "PDF"},
      {'S', 3104, {1}, FALSE, A, {}, "no lockdown with PDF"},
  });
}

}  // namespace
}  // namespace settingstest
