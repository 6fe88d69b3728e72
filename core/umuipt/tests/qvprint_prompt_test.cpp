// The print host plays the document events: qvprint on a printer whose job prints to virtual
// mailboxes shows the mailbox dialog, a script picks two of them and the choice reaches the
// hand-over values; Escape cancels the job and no file is written.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiPrinterData.h"
#include "doc_event_fixture.h"
#include "lists/HandOverValues.h"
#include "lists/VmbList.h"
#include "platform/spooler.h"

namespace uitest {
namespace {

class QvprintPromptTest : public UiTest {
 protected:
  bool WithLibrary() override { return true; }
  void SetUp() override {
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    // The real graphics library answers the private escapes.
    std::filesystem::remove(driverDir_ + "/QWUC31RT.DLL");
    std::filesystem::create_symlink(QV_GRAPHICS_LIBRARY, driverDir_ + "/QWUC31RT.so");
    std::filesystem::create_symlink(QV_RESOURCE_LIBRARY, driverDir_ + "/QWRC31RT.so");
    std::vector<qv::lists::VMB_RECORD> records(3);
    const std::u16string names[] = {u"Sales", u"Accounts", u"Print Room"};
    for (int i = 0; i < 3; ++i) std::copy(names[i].begin(), names[i].end(), records[i].Name);
    const DWORD count = 3;
    SetValue(u"JwVMBCount", REG_DWORD, &count, sizeof count);
    SetValue(u"JwVMBData", REG_BINARY, records.data(), static_cast<DWORD>(records.size() * sizeof records[0]));
    ASSERT_NO_FATAL_FAILURE(JobToMailboxes());
  }

  // The printer's DEVMODE sends its jobs to virtual mailboxes.
  void JobToMailboxes() {
    CUiPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, true, 0, false));
    // Job storage needs the hard disk.
    ASSERT_NE(pd.GetPrinterSetup(), nullptr);
    pd.GetPrinterSetup()->installedOptions |= 0x2;
    pd.GetPrinterSetup()->pdlCode = 0;  // PCL XL, as its module would set it
    ASSERT_TRUE(pd.SavePrinterSetup());
    const DEVMODEW* dm = pd.GetDevModeW();
    ASSERT_NE(dm, nullptr);
    std::vector<BYTE> devmode(reinterpret_cast<const BYTE*>(dm),
                              reinterpret_cast<const BYTE*>(dm) + dm->dmSize + dm->dmDriverExtra);
    auto* main = reinterpret_cast<MAIN_PRIVATE_DATA*>(devmode.data() + dm->dmSize);
    main->flags |= 1u << 26;
    main->jobStorage = (main->jobStorage & ~0xFFFFFu) | (1u << 20) | 7;
    ASSERT_NO_FATAL_FAILURE(
        ChangePrinter([&devmode](PRINTER_INFO_2W& info) { info.pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data()); }));
  }

  int Qvprint(const std::string& script, const std::string& snapshots, const std::string& output) {
    const std::string scriptFile = root_ + "/prompt.txt";
    std::ofstream(scriptFile) << script;
    const std::string command = "QV_ROOT='" + root_ + "' QV_DRIVER_DIR='" + driverDir_ + "' '" + QV_QVPRINT +
                                "' --headless --printer 'QV Colour Demo' --driver QWUC31RT.DLL --script '" + scriptFile +
                                "' --snapshot '" + snapshots + "' -o '" + output + "' 2>'" + root_ + "/stderr.txt'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Stderr() {
    std::ifstream f(root_ + "/stderr.txt");
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
};

TEST_F(QvprintPromptTest, TwoMailboxesPickedInTheDialogReachTheHandOverValues) {
  const std::string shots = root_ + "/shots";
  // The list is sorted: Accounts, Print Room, Sales; the first two are stored records 1 and 2.
  Qvprint("select 1008 Accounts\nkey Shift+Down\npress 1\n", shots, root_ + "/job.prn");
  EXPECT_EQ(Stderr().find("prompt.txt"), std::string::npos) << Stderr();
  qv::platform::Config().userName.clear();  // the program's user: the Linux login
  BYTE entry[32] = {};
  DWORD size = sizeof entry;
  ASSERT_TRUE(qv::lists::ReadHandOver(kPrinter, "QvVMBEntry", entry, &size)) << Stderr();
  EXPECT_EQ(entry[0], 0x6) << "bits 1 and 2";
  ASSERT_TRUE(std::filesystem::exists(shots + "/step-00.png"));
  if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("pngcheck -q '" + shots + "'/step-*.png >/dev/null").c_str()), 0);
  }
}

TEST_F(QvprintPromptTest, EscapeInTheMailboxDialogCancelsTheJobAndWritesNoFile) {
  const std::string output = root_ + "/cancelled.prn";
  EXPECT_EQ(Qvprint("key Escape\n", root_ + "/shots", output), 1);
  EXPECT_NE(Stderr().find("the job was cancelled"), std::string::npos) << Stderr();
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace uitest
