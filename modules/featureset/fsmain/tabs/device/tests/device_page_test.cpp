// The page frame: building, the buttons, apply and cancel, the administrator's password, the
// auto-configuration's messages and the picture without the 3D library.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "SettingsUnlock.h"
#include "platform/registry.h"
#include "printerdata/PasswordCipher.h"

namespace devicetest {
namespace {

using Dialog = CControlSetDevice::Dialog;

// Without the memory record ShowPage fails, and the calls made on the unbuilt page still have to
// answer: deactivating and applying give false, and OnReset gives 0, where the cancel test below
// gets 1 from a built page.
TEST_F(DeviceTest, BuildNeedsTheMemoryRecord) {
  ModelChoice choice;
  choice.memoryRecord = false;
  Use(DeviceModel(choice));
  Make();
  EXPECT_FALSE(page->ShowPage(host.sheet));
  EXPECT_FALSE(page->IsInitialized());
  EXPECT_FALSE(page->OnKillActive());
  EXPECT_FALSE(page->OnApply());
  EXPECT_EQ(page->OnReset(), 0);
}

// Each row sets up the model, the setup block and the page anew. The output language and the
// permission to save act separately: code 4 turns off three buttons but leaves the output language
// and memory ones, while a forbidden save turns off all five even with code 0.
TEST_F(DeviceTest, ButtonsByOutputLanguageAndSaving) {
  const struct {
    const char* what;
    BYTE pdl;
    bool saveAllowed;
    bool user, administrator, compatibility, pdlButton, memory;
  } cases[] = {
      {"PCL XL", 0, true, true, true, true, true, true},
      {"BRAXOL", 4, true, false, false, false, true, true},
      {"saving not allowed", 0, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    // The language goes into the block before Use takes it, and saving is set before Open, so both
    // are in place when the page opens.
    s.pdlCode = c.pdl;
    Use(DeviceModel(), s);
    pd.SetAllowSave(c.saveAllowed);
    Open();
    EXPECT_EQ(Enabled(device_id::kUser), c.user);
    EXPECT_EQ(Enabled(device_id::kAdministrator), c.administrator);
    EXPECT_EQ(Enabled(device_id::kCompatibility), c.compatibility);
    EXPECT_EQ(Enabled(device_id::kPdl), c.pdlButton);
    EXPECT_EQ(Enabled(device_id::kMemory), c.memory);
    EXPECT_EQ(page->IsReadOnly(), !c.saveAllowed);
    // Activation keeps them so.
    page->OnKillActive();
    page->OnSetActive();
    EXPECT_EQ(Enabled(device_id::kUser), c.user);
    // A read-only page takes no clicks in the list.
    page->ClickOption(1);
    EXPECT_EQ(page->Options().State(1), c.saveAllowed ? device::kInstalled : device::kNotInstalled);
    // No tool: no Auto Configure button.
    EXPECT_FALSE(IsWindowVisible(Item(device_id::kAutoConfigure)));
    // The page goes before the next row's Use replaces the model and the block it worked on.
    page.reset();
  }
}

TEST_F(DeviceTest, ButtonsOpenTheirDialogs) {
  Open();
  for (int id : {device_id::kUser, device_id::kPdl, device_id::kCompatibility, device_id::kAdministrator}) {
    // The click arrives as the WM_COMMAND a real button sends, so the page's own message handling
    // is covered and not just the functions that open the dialogs.
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  const std::vector<std::pair<Dialog, int>> expected = {
      {Dialog::kUser, 0}, {Dialog::kOutputLanguage, 0}, {Dialog::kCompatibility, 0}, {Dialog::kAdministrator, 0}};
  // The whole record is compared, so the dialogs must open in click order, once each, with no
  // other among them.
  EXPECT_EQ(dialogs, expected);
}

// When installed option bit 14 changes, apply must also write the printer's default DEVMODE. It
// does so only if the stored DEVMODE has the current one's size; 16 bytes more or fewer make the
// apply fail.
TEST_F(DeviceTest, ApplyFollowsTheStoredDefaultOnlyWhenItFits) {
  const struct {
    const char* what;
    int extraBytes;  // the stored DEVMODE's size against the current one
    bool ok;
  } cases[] = {{"same size", 0, true}, {"larger", 16, false}, {"smaller", -16, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use(DeviceModel());
    pd.info2Writes.clear();
    Open();
    // The page asks this hook which program hosts it. With Explorer's path the default may be
    // written; the next test gives another program and the same change is refused.
    page->hostModuleName = [] { return std::u16string(u"C:\\Windows\\Explorer.EXE"); };
    const DEVMODEW* current = pd.GetDevModeW();
    ASSERT_NE(current, nullptr);
    const size_t size = size_t(current->dmSize) + current->dmDriverExtra;
    // The buffer and dmDriverExtra change by the same amount, so the stored header describes its
    // own buffer: for "larger", dmSize + dmDriverExtra comes to size + 16. Only the size differs
    // from a valid DEVMODE, which keeps the cause of the refusal clear.
    pd.storedDevMode.assign(size_t(long(size) + c.extraBytes), 0);
    auto* stored = reinterpret_cast<DEVMODEW*>(pd.storedDevMode.data());
    stored->dmSize = current->dmSize;
    stored->dmDriverExtra = static_cast<WORD>(current->dmDriverExtra + c.extraBytes);
    setup()->installedOptions ^= 1u << 14;  // the printer's default DEVMODE must follow
    EXPECT_EQ(page->OnApply(), c.ok);
    // A refused apply must leave the printer's default untouched, so no write is counted at all
    // rather than one that failed.
    EXPECT_EQ(pd.info2Writes.size(), c.ok ? 1u : 0u);
    if (c.ok) {
      const DEVMODEW* now = pd.GetDevModeW();
      ASSERT_EQ(pd.info2Writes[0].size(), size);
      // The stored DEVMODE was all zero behind its two size fields, so equality with the current
      // one shows that the page wrote its own settings and did not hand the stored bytes back.
      EXPECT_EQ(std::memcmp(pd.info2Writes[0].data(), now, size), 0);
    }
    // The same pd serves every row, so the stored DEVMODE is emptied here, as the list of writes
    // is at the top of the loop.
    pd.storedDevMode.clear();
    page.reset();
  }
}

TEST_F(DeviceTest, ApplyOutsideThePrintersFolderLeavesTheDefault) {
  Open();
  page->hostModuleName = [] { return std::u16string(u"/usr/bin/qvsheet"); };
  setup()->installedOptions ^= 1u << 14;
  EXPECT_FALSE(page->OnApply());
  // Without that change the apply succeeds anywhere, and a storage flag without a disk moves.
  Use(DeviceModel());
  setup()->storageFlags = 0x2;
  Open();
  page->hostModuleName = [] { return std::u16string(u"/usr/bin/qvsheet"); };
  EXPECT_TRUE(page->OnApply());
  // The old bit must be gone, not joined by the new one: 0x2 kept beside 0x4 would read 0x6.
  EXPECT_EQ(WORD(setup()->storageFlags), 0x4);
}

// Three different language codes tell the outcomes apart: 3 is what the page found, 7 is the edit
// and 0 is what cancel must leave under the lock. The memory size has no such exception and
// returns from 256 to 128.
TEST_F(DeviceTest, CancelWithTheLanguageLockedRestoresKindZero) {
  PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
  s.pdlCode = 3;
  Use(DeviceModel(), s);
  Open();
  // The lock is raised only after the page has opened, so cancel has to go by the edited block and
  // not by the one it restores.
  setup()->lockFlags |= 0x40000u;
  setup()->pdlCode = 7;
  setup()->installedMemory = 256;
  ASSERT_EQ(page->OnReset(), 1);
  EXPECT_EQ(BYTE(setup()->pdlCode), 0);
  EXPECT_EQ(DWORD(setup()->installedMemory), 128u);  // the block as the page found it
  DWORD cb = sizeof(PRINTER_SETUP_BLOCK);
  PRINTER_SETUP_BLOCK saved{};
  // The value is read back from the printer's data because cancel under the lock must store the
  // block too, not just correct the copy in memory.
  ASSERT_TRUE(pd.GetPrinterRegData("Setup", &saved, &cb));
  EXPECT_EQ(BYTE(saved.pdlCode), 0);
  // Without the lock nothing is stored.
  Use(DeviceModel(), s);
  Open();
  // The first half has stored a block under this name. Erasing it makes the final count of 0 prove
  // that the second cancel wrote nothing.
  pd.values().erase("Setup");
  setup()->pdlCode = 7;
  ASSERT_EQ(page->OnReset(), 1);
  EXPECT_EQ(pd.values().count("Setup"), 0u);
}

TEST_F(DeviceTest, PdfBindingClearsTheBlackAndWhiteLockInTheSheetsCopy) {
  PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
  s.pdlCode = 7;
  s.lockFlags = 0x80;
  Use(DeviceModel(), s);
  // Make is enough here: the flag 0x80 is cleared for language 7 when the page is bound, before
  // any window is shown.
  Make();
  EXPECT_EQ(DWORD(setup()->lockFlags) & 0x80u, 0u);
}

// ---- the administrator's password ----

void StoreProtected(DevicePrinter& pd, const char* password) {
  BYTE sealed[32] = {};
  PasswordCipher cipher;
  char text[33] = {};
  // At most 32 characters are copied, so the 33rd byte keeps the zero of its initializer and the
  // text stays terminated even at full length.
  std::strncpy(text, password, 32);
  // A failed assertion returns from this helper only; the calling test runs on.
  ASSERT_GE(cipher.Protect(sealed, text, 32), 0);
  pd.SetPrinterRegData("Password", REG_BINARY, sealed, 32);
}

TEST_F(DeviceTest, AdministratorBehindThePassword) {
  const struct {
    const char* what;
    bool plain;
    const char* typed;
    bool opens;
  } cases[] = {
      {"right password", false, "secret", true},
      {"wrong password", false, "guess", false},
      {"plain value of an older driver", true, "secret", true},
      {"plain value, wrong password", true, "guess", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use(DeviceModel());
    pd.values().erase("Password");
    if (c.plain) {
      // The 7 bytes are the six letters and their terminator, stored as a plain string instead of
      // the 32 protected bytes of the other rows.
      pd.SetPrinterRegData("Password", REG_SZ, "secret", 7);
    } else {
      StoreProtected(pd, "secret");
    }
    Open();
    dialogs.clear();
    messages.clear();
    page->runPasswordDialog = [&](CControlSetDevice&, fsmain::PasswordText* typed) {
      // strncpy fills the rest of the 32 bytes with zeros, so text from an earlier entry cannot
      // trail behind a shorter one.
      std::strncpy(typed->text, c.typed, 32);
      // The password dialog leaves its text in the sheet's copy: it must not stay there.
      std::memcpy(setup()->reserved160, c.typed, std::strlen(c.typed));
      return true;
    };
    EXPECT_EQ(page->OpenAdministratorDialog(), c.opens);
    EXPECT_EQ(dialogs.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(dialogs[0].first, Dialog::kAdministrator);
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      // A wrong password gives this one message, and the administrator's dialog stays closed.
      EXPECT_EQ(messages[0], std::make_pair(WORD(1101), WORD(1102)));
    }
    const BYTE zero[32] = {};
    // All 32 bytes must be zero after a refusal as well as after a match.
    EXPECT_EQ(std::memcmp(setup()->reserved160, zero, 32), 0);
    // A plain value matched once is stored protected from then on.
    const auto& stored = pd.values()["Password"].data;
    if (c.plain && c.opens) {
      ASSERT_EQ(stored.size(), 32u);
      EXPECT_TRUE(PasswordCipher::IsSet(stored.data(), 32));
      // The first six bytes are searched because the word has six letters: a value merely padded
      // to 32 bytes would still begin with it.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data()), 6).find("secret"), std::string::npos);
    }
    page.reset();
  }
}

TEST_F(DeviceTest, AdministratorWithoutPasswordOrCancelled) {
  pd.values().erase("Password");
  Open();
  EXPECT_TRUE(page->OpenAdministratorDialog());
  ASSERT_EQ(dialogs.size(), 1u);
  // The password is stored while the page is already open, and the next attempt must ask for it.
  // The page therefore has to read the value at each attempt, not once when it is built.
  StoreProtected(pd, "secret");
  dialogs.clear();
  page->runPasswordDialog = [](CControlSetDevice&, fsmain::PasswordText*) { return false; };
  EXPECT_FALSE(page->OpenAdministratorDialog());
  EXPECT_TRUE(dialogs.empty());
  // Cancelling the password dialog is silent, unlike a wrong password, which brings up a message.
  EXPECT_TRUE(messages.empty());
}

// ---- auto-configuration ----

TEST(DeviceAutoConfig, MessageFromTheReportedModel) {
  // A text of 0 means no message. "7655C" occurs in "QW 7655C MFP" and gives 0; "9000" does not
  // and gives 1953. An empty model gives 1954, or 1956 with SNMP values. For OEMResID 3 "A4-7655C"
  // is matched as "7655C", but a bare "A3-" counts as another model, not as none.
  const struct {
    const char* what;
    // A std::string can carry a zero inside: the last row's length of 10 is five characters, the
    // zero and four more, and the comparison must stop at the zero.
    std::string model;
    const char* driver;
    LONG oemResId;
    bool snmp;
    WORD text;
  } cases[] = {
      {"no model", "", "QW 7655C MFP", 0, false, 1954},
      {"no model, SNMP values", "", "QW 7655C MFP", 0, true, 1956},
      {"the driver's model", "7655C", "QW 7655C MFP", 0, false, 0},
      {"another model", "9000", "QW 7655C MFP", 0, false, 1953},
      {"A4- dropped for OEMResID 3", "A4-7655C", "QW 7655C MFP", 3, false, 0},
      {"a4- in any case", "a4-7655C", "QW 7655C MFP", 3, false, 0},
      {"A4- kept for others", "A4-7655C", "QW 7655C MFP", 0, false, 1953},
      {"only the prefix", "A3-", "QW 7655C MFP", 3, false, 1953},
      {"text after the terminator", std::string("7655C\0junk", 10), "QW 7655C MFP", 0, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(device::AutoConfigMessage(c.model, c.driver, c.oemResId, c.snmp), c.text) << c.what;
  }
}

TEST_F(DeviceTest, AutoConfigureOfferedOnlyWithARun) {
  ModelChoice choice;
  choice.keys = {{"SupportVACT", 1}};
  Use(DeviceModel(choice));
  Open();
  // The model's key alone does not offer the button; a run must be set as well.
  EXPECT_FALSE(page->IsAutoConfigureOffered());
  int runs = 0;
  device::AutoConfigRun run;
  run.offered = [](CApiPrinterData*) { return true; };
  run.run = [&](CApiPrinterData*, const device::AutoConfigRun::Clock&, const device::AutoConfigRun::Sleeper&,
                DWORD* mask, DWORD* ramDisk) {
    ++runs;
    *mask = 0x10;  // the duplexer
    *ramDisk = 7;
    return true;
  };
  device::SetAutoConfigRun(run);
  // The page was opened before the run was set, so the offer is worked out at the time of the call
  // and not remembered from building.
  EXPECT_TRUE(page->IsAutoConfigureOffered());
  page->OnSetActive();
  EXPECT_TRUE(IsWindowVisible(Item(device_id::kAutoConfigure)));
  SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(device_id::kAutoConfigure, BN_CLICKED), 0);
  EXPECT_EQ(runs, 1);
  // The run's mask 0x10 is 1 << 4, so option 4 of the list becomes installed, and the same bit
  // must reach the setup block.
  EXPECT_EQ(page->Options().State(4), device::kInstalled);
  EXPECT_EQ(DWORD(setup()->installedOptionMask), 0x10u);
  EXPECT_TRUE(Enabled(device_id::kAutoConfigure));
  // The run is set outside the page object and would outlast it, so an empty one is put back for
  // the tests that follow.
  device::SetAutoConfigRun({});
}

// A printer shared from a server offers the button disabled when the server's port monitor gives
// no address for the port; a local printer's button is enabled.
TEST_F(DeviceTest, AutoConfigureOnAServerNeedsThePortsAddress) {
  ModelChoice choice;
  choice.keys = {{"SupportVACT", 1}};
  Use(DeviceModel(choice));
  device::AutoConfigRun run;
  run.offered = [](CApiPrinterData*) { return true; };
  run.run = [](CApiPrinterData*, const device::AutoConfigRun::Clock&, const device::AutoConfigRun::Sleeper&, DWORD*,
               DWORD*) { return false; };
  for (const bool shared : {false, true}) {
    // An empty server name makes the printer local. The port name is the same in both rows, so
    // only the server decides the button's state.
    pd.serverName = shared ? u"\\\\nowhere" : u"";
    pd.portName = u"IP_10.0.0.9";
    Open();
    // The run comes after Open, so it is the activation below that has to show the button and set
    // its state.
    device::SetAutoConfigRun(run);
    page->OnSetActive();
    EXPECT_TRUE(IsWindowVisible(Item(device_id::kAutoConfigure))) << shared;
    EXPECT_EQ(Enabled(device_id::kAutoConfigure), !shared) << shared;
    page.reset();
  }
  pd.serverName.clear();
  device::SetAutoConfigRun({});
}

TEST_F(DeviceTest, FailedRunTellsTheReportedModel) {
  ModelChoice choice;
  choice.keys = {{"SupportVACT", 1}};
  Use(DeviceModel(choice));
  Open();
  device::AutoConfigRun run;
  run.offered = [](CApiPrinterData*) { return true; };
  run.run = [](CApiPrinterData*, const device::AutoConfigRun::Clock&, const device::AutoConfigRun::Sleeper&, DWORD*,
               DWORD*) { return false; };
  device::SetAutoConfigRun(run);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Zezuzir Adur\\BIDI Support\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // This name does not occur in the driver's name, so the failed run ends in text 1953, the case
  // of another model.
  const char other[] = "QW 9999";
  RegSetValueExA(key, "ModelName", 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other);
  RegCloseKey(key);
  const DWORD before = setup()->installedOptionMask;
  EXPECT_FALSE(page->RunAutoConfigure());
  // A failed run must not change the installed options, not even in part.
  EXPECT_EQ(DWORD(setup()->installedOptionMask), before);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], std::make_pair(WORD(1953), WORD(1950)));
  device::SetAutoConfigRun({});
}

TEST_F(DeviceTest, FailedRunFindsTheAnswerOfAServersPrinterUnderCommas) {
  const struct {
    const char* what;
    // A null key stands for a tool that left nothing behind, which is not the same as an empty
    // model name: the empty name gives message 1954, the missing answer none.
    const char* key;  // where the tool left its answer
    const char* model;
    bool shown;
    WORD text;
  } cases[] = {
      {"backslashes as commas", "Software\\Zezuzir Adur\\BIDI Support\\,,srv,QW 7655C MFP\\", "9000", true, 1953},
      {"no model reported", "Software\\Zezuzir Adur\\BIDI Support\\,,srv,QW 7655C MFP\\", "", true, 1954},
      {"the driver's model", "Software\\Zezuzir Adur\\BIDI Support\\,,srv,QW 7655C MFP\\", "7655C", false, 0},
      {"no answer at all", nullptr, "9000", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModelChoice choice;
    choice.keys = {{"SupportVACT", 1}, {"SupportVACT2", 1}};
    Use(DeviceModel(choice));
    // A registry key's name cannot contain a backslash, so the tool's answer for this printer lies
    // under the full name with each backslash turned into a comma: two in front, one after "srv".
    pd.fullName = u"\\\\srv\\QW 7655C MFP";
    // Answers left by an earlier row or test are removed with the whole tree; otherwise the row
    // without an answer would find one.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zezuzir Adur\\BIDI Support");
    if (c.key != nullptr) {
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, c.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      // The length includes the terminator, so the empty model is stored as a single zero byte and
      // the value does exist.
      RegSetValueExA(key, "ModelName", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.model), DWORD(std::strlen(c.model) + 1));
      RegCloseKey(key);
    }
    Open();
    messages.clear();
    device::AutoConfigRun run;
    run.offered = [](CApiPrinterData*) { return true; };
    run.run = [](CApiPrinterData*, const device::AutoConfigRun::Clock&, const device::AutoConfigRun::Sleeper&, DWORD*,
                 DWORD*) { return false; };
    device::SetAutoConfigRun(run);
    EXPECT_FALSE(page->RunAutoConfigure());
    // The run fails in every row, but a message appears only if an answer was found and it does
    // not name the driver's own model.
    ASSERT_EQ(messages.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(messages[0].first, c.text);
    }
    device::SetAutoConfigRun({});
    page.reset();
  }
}

// ---- the picture ----

TEST_F(DeviceTest, NoLibraryShowsTheTextPictureAndWritesNothing) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, TQ3D_MACHINE_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExA(key, "Disable3D", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  RegCloseKey(key);
  // What the library class remembers for the process is dropped, so that the page goes by the
  // Disable3D value just written.
  CTq3dLibrary::ForgetProcessState();
  Open();
  EXPECT_EQ(page->PictureMode(), 0);
  EXPECT_TRUE(page->PictureBitmap().empty());
  // Painting draws the two lines of text and touches nothing machine-wide.
  RedrawWindow(Page(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, TQ3D_MACHINE_KEY, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, cb = 4, type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Disable3D", nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  // RegQueryValueExA overwrites the size it is given, so it is set again before the second query.
  cb = 4;
  // The page must not have created this value; the query has to fail.
  EXPECT_NE(RegQueryValueExA(key, "Show3D", nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb), ERROR_SUCCESS);
  RegCloseKey(key);
  // No picture was drawn, so no cache file may be named in the printer's data.
  EXPECT_EQ(pd.values().count("Device3DBmpName"), 0u);
  // Later tests must not inherit the state remembered while the library was disabled.
  CTq3dLibrary::ForgetProcessState();
}

}  // namespace
}  // namespace devicetest
