// The print road of the code and box prompts: qvprint prints on the demo printer "QW 7655C MFP"
// (installed with its modules by qvprint), the document start shows the prompt, a script
// answers it, and the answer reaches the job's PJL; a cancelled prompt ends the job with no
// output and no hand-over value left. The snapshots are checked by pngcheck.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "UiPrinterData.h"
#include "lists/HandOverValues.h"
#include "main_private_data.h"
#include "platform/config.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "testing/demo_print_road.h"

namespace {

constexpr char kPrinter[] = "QW 7655C MFP";
constexpr char16_t kPrinterW[] = u"QW 7655C MFP";

class QvprintCodePromptTest : public qvtest::DemoPrintRoad {
 protected:
  static void SetUpTestSuite() { InstallDemoPrinters("qv-prompts", QV_QVPRINT, QV_DRIVER_DIR); }
  void SetUp() override {
    DemoPrintRoad::SetUp();
    if (HasFatalFailure()) return;
    // This process reads and changes the test's store as qvprint's user does.
    qv::platform::Config().root = dir_ + "/root";
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    qv::platform::Config().userName.clear();
  }

  // Changes the printer's setup block and its default DEVMODE's main section.
  void EditPrinter(const std::function<void(PRINTER_SETUP_BLOCK*)>& setup,
                   const std::function<void(MAIN_PRIVATE_DATA*)>& main = {}) {
    CUiPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinterW, 2, true, true, 0, false));
    ASSERT_NE(pd.GetPrinterSetup(), nullptr);
    setup(pd.GetPrinterSetup());
    ASSERT_TRUE(pd.SavePrinterSetup());
    if (!main) return;
    const DEVMODEW* dm = pd.GetDevModeW();
    ASSERT_NE(dm, nullptr);
    std::vector<BYTE> devmode(reinterpret_cast<const BYTE*>(dm),
                              reinterpret_cast<const BYTE*>(dm) + dm->dmSize + dm->dmDriverExtra);
    main(reinterpret_cast<MAIN_PRIVATE_DATA*>(devmode.data() + dm->dmSize));
    std::u16string name = kPrinterW;
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    p2->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
    EXPECT_TRUE(SetPrinterW(h, 2, info.data(), 0));
    ClosePrinter(h);
  }
  static void TypedAccounting(PRINTER_SETUP_BLOCK* s) {
    s->lockFlags |= (1u << 2) | (1u << 4);
    s->byte20 = 0;
    s->jobAccountingList = 0;
    std::memset(s->userLoginFlags, 0, sizeof s->userLoginFlags);
  }
  // qvprint with the script answering the prompts; its exit status.
  int Print(const std::string& script) {
    Write("prompt.txt", script);
    return Run(Env() + "'" + QV_QVPRINT + "' --headless --printer '" + kPrinter + "' --script '" + dir_ +
               "/prompt.txt' --snapshot '" + dir_ + "/shots' -o '" + dir_ + "/out.prn'");
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
  void ExpectGoodSnapshots() {
    ASSERT_TRUE(std::filesystem::exists(dir_ + "/shots/step-00.png")) << Read("log.txt");
    if (qvtest::HasTool("pngcheck")) {
      EXPECT_EQ(Run("pngcheck -q '" + dir_ + "'/shots/*.png"), 0);
    }
  }
  bool HandedOver(const char* name) {
    BYTE buffer[qv::lists::kHandOverSealedMax];
    DWORD size = sizeof buffer;
    return qv::lists::ReadHandOver(kPrinterW, name, buffer, &size);
  }
};

// The code reaches the job and nothing else: no file of the store (the database, its
// write-ahead log) holds it in clear, though its hand-over value passed through there.
TEST_F(QvprintCodePromptTest, ATypedCodeReachesTheJobsPjl) {
  ASSERT_NO_FATAL_FAILURE(EditPrinter(TypedAccounting));
  ASSERT_EQ(Print("type 8461\npress 1\n"), 0) << Read("log.txt");
  const std::string job = Read("out.prn");
  const size_t at = job.find("@PJL SET VJOBMANAGERCODE=");
  ASSERT_NE(at, std::string::npos) << Read("log.txt");
  EXPECT_NE(job.substr(at, 40).find("8461"), std::string::npos) << job.substr(at, 40);
  ExpectGoodSnapshots();
  const std::string wide("8\0" "4\0" "6\0" "1\0", 8);
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_ + "/root")) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name.rfind("store.db", 0) != 0) continue;
    ++files;
    std::ifstream f(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(wide), std::string::npos) << name << " holds the code as UTF-16 text";
    EXPECT_EQ(bytes.find("8461"), std::string::npos) << name << " holds the code as 8-bit text";
  }
  EXPECT_GT(files, 0) << "no store found";
}

TEST_F(QvprintCodePromptTest, CancelEndsTheJobWithNoOutputAndNoHandOverValue) {
  ASSERT_NO_FATAL_FAILURE(EditPrinter(TypedAccounting));
  // A value an earlier document left behind does not survive the cancelled one.
  ASSERT_TRUE(qv::lists::PutHandOverText(kPrinterW, "QvManageCode", u"9999"));
  EXPECT_EQ(Print("type 1234\npress 2\n"), 1) << Read("log.txt");
  EXPECT_NE(Read("log.txt").find("the job was cancelled"), std::string::npos) << Read("log.txt");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/out.prn"));
  for (const char* name : {"QvManageCode", "QvULUserID", "QvULPassword"}) EXPECT_FALSE(HandedOver(name)) << name;
}

TEST_F(QvprintCodePromptTest, BoxSevenOfTheNumberPromptReachesTheJobsPjl) {
  ASSERT_NO_FATAL_FAILURE(EditPrinter([](PRINTER_SETUP_BLOCK* s) { s->installedOptions |= 0x2; },
                                      [](MAIN_PRIVATE_DATA* m) {
                                        m->jobStorage = (m->jobStorage & ~0x1FFFFFu) | (1u << 20) | 10;
                                        m->word850 = 0;
                                      }));
  ASSERT_EQ(Print("type 7\npress 1\n"), 0) << Read("log.txt");
  const std::string job = Read("out.prn");
  EXPECT_NE(job.find("@PJL SET VUSERBOXID=\"0007\""), std::string::npos) << Read("log.txt");
  ExpectGoodSnapshots();
}

}  // namespace
