// Save to printers folder: the printer added on the device's port with a free name, the values
// that bind it to the device, renaming with its refusals, the port named by Windows version, and
// a port that cannot be made getting no printer and a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CSavePrinterDlg.h"
#include "selector_fixture.h"
#include "platform/config.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/spooler.h"

namespace selectortest {
namespace {

// Plays a script inside the modal save dialog and afterwards checks what the run left behind. Save
// puts the test's action into the dialog's loop and returns the answer of DoModal, which is 1 when
// a printer was added and 0 otherwise. The helpers then read the queues back through the spooler
// calls, so the checks rest on stored state and not just on what the dialog reports. Window texts
// have to be captured inside the action, because the dialog is closed once Save returns.
class SaveDialogTest : public SelectorTest {
 protected:
  void TearDown() override {
    // The version is shared configuration that a test here sets to 5. Resetting it in TearDown
    // also covers a test that a failed ASSERT ends early.
    qv::platform::Config().version.major = 6;
    SelectorTest::TearDown();
  }
  // Runs the dialog for the device and plays the action in its loop; DoModal's answer.
  int Save(const std::function<void(HWND)>& action, const char16_t* address = u"192.168.1.20",
           const char16_t* community = u"public", bool colour = false) {
    // A test may call Save several times, so the earlier script is dropped before the new action
    // is set.
    ui::ResetModalScript();
    ui::WhenModal([&](HWND dialog) {
      window_ = dialog;
      action(dialog);
      ui::Pump();
    });
    // Clearing here makes the box count cover this run alone. The rename test relies on it when it
    // expects exactly one box after its second Save.
    qv::platform::ClearShownMessageBoxes();
    return dialog_.DoModal(nullptr, devo_, pd_.get(), address, u"Laser 9", u"Laser 9", community, u"private", 0,
                           colour);
  }
  void AddQueue(const char16_t* name) {
    PRINTER_INFO_2W p{};
    p.pPrinterName = Keep(name);
    p.pPortName = Keep(u"127.0.0.5");
    p.pDriverName = Keep(uitest::kDriver);
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
  }
  static bool Exists(const std::u16string& name) {
    // OpenPrinterW takes a non-const pointer, hence the local copy. A queue counts as existing
    // when it can be opened.
    std::u16string n = name;
    HANDLE h = nullptr;
    if (!OpenPrinterW(n.data(), &h, nullptr)) return false;
    ClosePrinter(h);
    return true;
  }
  // A value of a printer's data: DWORDs as their decimal text, texts as they are; "-" for none.
  static std::u16string Value(const std::u16string& printer, const char16_t* value) {
    std::u16string n = printer, v = value;
    HANDLE h = nullptr;
    // "?" means that the printer could not be opened, "-" that it has no such value. Keeping them
    // apart stops a missing queue from passing as one without an SNMPSetting.
    if (!OpenPrinterW(n.data(), &h, nullptr)) return u"?";
    BYTE data[2048] = {};
    DWORD type = 0, needed = 0;
    const DWORD rc = GetPrinterDataW(h, v.data(), &type, data, sizeof data, &needed);
    ClosePrinter(h);
    if (rc != ERROR_SUCCESS) return u"-";
    if (type == REG_DWORD) {
      const std::string s = std::to_string(*reinterpret_cast<DWORD*>(data));
      return std::u16string(s.begin(), s.end());
    }
    return reinterpret_cast<const char16_t*>(data);
  }
  static std::u16string PortOf(const std::u16string& printer) {
    std::u16string n = printer;
    HANDLE h = nullptr;
    if (!OpenPrinterW(n.data(), &h, nullptr)) return u"?";
    DWORD needed = 0;
    // The call without a buffer is expected to fail; it is made for the byte count it leaves in
    // needed.
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    std::u16string port = u"?";
    if (needed != 0 && GetPrinterW(h, 2, buffer.data(), needed, &needed)) {
      // pPortName points into buffer, so the text is copied into a string before buffer goes away.
      port = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPortName;
    }
    ClosePrinter(h);
    return port;
  }
  static void Rename(HWND dialog, const char16_t* text) {
    // The name field starts disabled, so the rename button has to come before the typing.
    ui::PressButton(GetDlgItem(dialog, CSavePrinterDlg::kRename));
    ui::TypeText(GetDlgItem(dialog, CSavePrinterDlg::kNewName), text);
  }

  CSavePrinterDlg dialog_;
  HWND window_ = nullptr;
};

// "Laser 9" and "Laser 9 (2)" are taken, so the first free candidate is "Laser 9 (3)".
TEST_F(SaveDialogTest, OkAddsTheThirdNameOnTheDevicePortBoundToTheDevice) {
  AddQueue(u"Laser 9");
  AddQueue(u"Laser 9 (2)");
  std::u16string nameLine, caption;
  const int answer = Save([&](HWND dialog) {
    nameLine = ui::TextOf(GetDlgItem(dialog, CSavePrinterDlg::kNameLine));
    caption = ui::TextOf(dialog);
    EXPECT_FALSE(Enabled(dialog, CSavePrinterDlg::kNewName));
    ui::PressButton(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(caption, u"#8454");
  // The dialog shows the proposed name without a number, although the queue it creates ends up as
  // "Laser 9 (3)".
  EXPECT_EQ(nameLine, u"#8446: Laser 9");
  EXPECT_EQ(dialog_.CreatedPrinter(), u"Laser 9 (3)");
  EXPECT_EQ(PortOf(u"Laser 9 (3)"), u"192.168.1.20");
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
  const std::u16string created = u"Laser 9 (3)";
  EXPECT_EQ(Value(created, u"UniversalDriverOFF"), u"1");
  EXPECT_EQ(Value(created, u"UniversalDriverColorMode"), u"0");
  const std::u16string mdx = Value(created, u"UniversalMDXFile");
  // "ZUVOR10.MDX" is 11 characters long, so a longer text has something in front of the file name.
  // The next check asks for a backslash in it.
  EXPECT_TRUE(mdx.size() > 11 && mdx.ends_with(u"ZUVOR10.MDX")) << qv::Utf8FromU16(mdx);
  EXPECT_NE(mdx.find(u'\\'), std::u16string::npos) << "a path, not a bare name";
  EXPECT_EQ(Value(created, u"UniversalModelName"), u"Laser 9");
  EXPECT_EQ(Value(created, u"UniversalDriverInstalled"), u"1");
  EXPECT_EQ(Value(created, u"UniversalLastKnownPrinterName"), u"Laser 9");
  EXPECT_EQ(Value(created, u"UniversalLastKnownPrinterPort"), u"192.168.1.20");
  EXPECT_EQ(Value(created, u"UniversalCalledOnceByApp"), u"0");
  EXPECT_EQ(Value(created, u"UniversalVovarizDevice"), u"1");
  EXPECT_EQ(Value(created, u"SNMPSetting"), u"-") << "the community is public";
  EXPECT_EQ(Dword("UniversalDriverOFF"), 0xFFFFFFFFu) << "the selector's own queue is left alone";
}

TEST_F(SaveDialogTest, PortByVersionAndTheSnmpSettingOfAPrivateCommunity) {
  const std::u16string setting = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>northwing</ReadCommunity>";
  SetText("SNMPSetting", setting);
  // Version 5 puts "IP_" before a numeric address, version 6 uses the address as it is, and a host
  // name such as printer01 gets no prefix even on version 5.
  struct Case {
    DWORD major;
    const char16_t* address;
    const char16_t* port;
  } cases[] = {{5, u"192.168.1.20", u"IP_192.168.1.20"}, {6, u"192.168.1.21", u"192.168.1.21"},
               {5, u"printer01", u"printer01"}};
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    const int answer = Save([](HWND dialog) { ui::PressButton(GetDlgItem(dialog, IDOK)); }, c.address, u"northwing");
    ASSERT_EQ(answer, 1) << qv::Utf8FromU16(c.address);
    EXPECT_EQ(dialog_.PortName(), c.port);
    // Queues of earlier cases are not deleted in the loop, so the name is taken from
    // CreatedPrinter instead of being assumed.
    EXPECT_EQ(PortOf(dialog_.CreatedPrinter()), c.port);
    // The bound value keeps the bare address even where the port is named IP_192.168.1.20.
    EXPECT_EQ(Value(dialog_.CreatedPrinter(), u"UniversalLastKnownPrinterPort"), c.address);
    EXPECT_EQ(Value(dialog_.CreatedPrinter(), u"SNMPSetting"), setting);
  }
}

TEST_F(SaveDialogTest, RenameRemovesSpacesAndRefusesForbiddenCharacters) {
  bool okForBlanks = true;
  int answer = Save([&](HWND dialog) {
    Rename(dialog, u"   ");
    okForBlanks = Enabled(dialog, IDOK);
    // Empties the field of the blanks typed before, so that the next name starts from nothing.
    SetDlgItemTextW(dialog, CSavePrinterDlg::kNewName, u"");
    ui::TypeText(GetDlgItem(dialog, CSavePrinterDlg::kNewName), u"My  Office Printer");
    ui::PressButton(GetDlgItem(dialog, IDOK));
  });
  EXPECT_FALSE(okForBlanks) << "a name of blanks keeps OK off";
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(dialog_.CreatedPrinter(), u"MyOfficePrinter");
  EXPECT_TRUE(Exists(u"MyOfficePrinter"));

  bool stayed = false;
  answer = Save([&](HWND dialog) {
    Rename(dialog, u"A,B");
    ui::PressButton(GetDlgItem(dialog, IDOK));
    ui::Pump();
    stayed = IsWindow(dialog) && ui::IsShown(dialog);
    // The refused OK leaves the dialog open, so Cancel is needed to end the modal loop.
    ui::PressButton(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(answer, 0);
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"#8453");
  EXPECT_FALSE(Exists(u"A,B"));
  EXPECT_FALSE(Exists(u"Laser 9"));
  // The same dialog object created MyOfficePrinter in the run before, so this also proves that a
  // new run forgets the earlier name.
  EXPECT_TRUE(dialog_.CreatedPrinter().empty());
}

TEST_F(SaveDialogTest, APortThatCannotBeMadeGetsNoPrinter) {
  // Longer than the port monitor's record holds: the port is refused.
  const std::u16string host(70, u'h');
  const int answer = Save([](HWND dialog) { ui::PressButton(GetDlgItem(dialog, IDOK)); }, host.c_str());
  // Nothing presses Cancel here: after the port fails the dialog closes by itself and still
  // answers 0.
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(Exists(u"Laser 9"));
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"#8487");
}

TEST_F(SaveDialogTest, SnapshotOfTheDialog) {
  const std::string png = driverDir_ + "/save_printer.png";
  Save([&](HWND dialog) {
    ASSERT_TRUE(ui::WriteSnapshotPng(dialog, png));
    ui::PressKey(VK_ESCAPE);
  });
  ExpectPngcheckPasses(png);
}

}  // namespace
}  // namespace selectortest
