/*
 * Installs the demo printers into a private spooler setup and checks the result mostly through the
 * spooler's own calls, so what is tested is what a printing program would see. The fixture resets
 * the platform configuration around each test and points the driver directory at a fresh, empty
 * one. Tests that select an output language therefore copy the built libraries there first, and do
 * so before installing, since a module absent at that point gets no entry. Expected failures are
 * checked by both the returned false and a fragment of the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HostTestFixture.h"
#include "Install.h"
#include "platform/spooler.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace qv::host {
namespace {

using InstallTest = testing::HostTest;

TEST_F(InstallTest, InstallsEveryDemoPrinterOnce) {
  EXPECT_TRUE(InstalledPrinters().empty());
  std::string error;
  ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
  auto names = InstalledPrinters();
  // Sorted so that the test does not depend on the order in which the spooler lists its printers.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"QW 7655C MFP", u"QW Universal Driver", u"RX2065"}));
  // A second install finds them there and adds nothing.
  ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
  EXPECT_EQ(InstalledPrinters().size(), 3u);
}

TEST_F(InstallTest, PrinterHasDriverDataFilePortAndSetup) {
  std::string error;
  ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
  std::u16string name = u"RX2065";
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  DWORD needed = 0;
  // The sizing call: without a buffer it only reports the bytes needed, so its result is not
  // checked. The second call fills a buffer of that size.
  GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 3, buf.data(), needed, &needed));
  const auto* di = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
  // Copied out because the strings of a DRIVER_INFO_3W lie in the same buffer, which is refilled
  // below for the port; di must not be read after that.
  const std::u16string dataFile = di->pDataFile;
  EXPECT_EQ(dataFile, qv::platform::GetDriverDirectoryW() + u"RX2065.MDX");
  EXPECT_TRUE(std::filesystem::exists(qv::platform::MapPath(dataFile)));
  EXPECT_TRUE(std::filesystem::exists(qv::platform::MapPath(qv::platform::GetDriverDirectoryW() + u"RX2065.MDS")));

  GetPrinterW(h, 2, nullptr, 0, &needed);
  buf.assign(needed, 0);
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pPortName), u"FILE:");

  std::u16string setup = u"Setup";
  DWORD type = 0;
  // GetPrinterDataW returns its error code directly. ERROR_MORE_DATA for an empty buffer shows
  // that the value exists, and needed then holds its full size.
  EXPECT_EQ(GetPrinterDataW(h, setup.data(), &type, nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 2188u);
  ClosePrinter(h);
}

TEST_F(InstallTest, UniversalPrinterCarriesTheFamilyFiles) {
  std::string error;
  ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
  const std::u16string dir = qv::platform::GetDriverDirectoryW();
  for (const char16_t* f : {u"VUZAD31UD.DAT", u"VUZAD31UD.MDU", u"VUZAD31UD.BIN", u"ZUVOR10.MDX", u"ZUVOR20.MDX"}) {
    EXPECT_TRUE(std::filesystem::exists(qv::platform::MapPath(dir + f))) << qv::Utf8FromU16(f);
  }
  std::u16string name = u"QW Universal Driver";
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  DWORD needed = 0;
  GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 3, buf.data(), needed, &needed));
  // Both ZUVOR files must be in the directory, but the driver names only ZUVOR20.MDX as its data
  // file.
  EXPECT_EQ(std::u16string(reinterpret_cast<const DRIVER_INFO_3W*>(buf.data())->pDataFile), dir + u"ZUVOR20.MDX");
  ClosePrinter(h);
}

TEST_F(InstallTest, MissingModelTextFailsWithMessage) {
  std::string error;
  EXPECT_FALSE(InstallDemoPrinters(root_ + "/nowhere", error));
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
  // A failed install must leave no printer behind.
  EXPECT_TRUE(InstalledPrinters().empty());
}

// A port naming a file takes the raw jobs that name no file of their own; a port the spooler
// cannot make is refused and the printer keeps the one it had.
TEST_F(InstallTest, SelectPortConnectsThePrinterToAFilePort) {
  std::string error;
  ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
  const std::u16string printer = u"RX2065";
  // Opens the printer anew on each call, so the port comes from the spooler's current record. A
  // failed read gives an empty string, which matches none of the expected ports.
  const auto portOf = [&] {
    std::u16string name = printer;
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    std::u16string port;
    if (GetPrinterW(h, 2, buf.data(), needed, &needed)) port = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pPortName;
    ClosePrinter(h);
    return port;
  };
  const struct {
    const char* port;
    bool taken;
    const char* message;  // a part of the refusal
  } cases[] = {
      {"LPT9:", false, "no port LPT9:"},
      {"", false, "needs a port"},
      {"C:\\jobs\\raw.prn", true, ""},
  };
  // The order of the cases matters: a refused port is expected to leave FILE:, the port set at
  // install, which holds only while no earlier case has changed it.
  for (const auto& c : cases) {
    error.clear();
    EXPECT_EQ(SelectPort(printer, c.port, error), c.taken) << c.port;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.port << ": " << error;
    EXPECT_EQ(portOf(), c.taken ? qv::U16FromUtf8(c.port) : u"FILE:") << c.port;
  }
  EXPECT_FALSE(SelectPort(u"No Such Printer", "FILE:", error));

  // Made before the job starts, so that the port's file has a directory to go in.
  std::filesystem::create_directories(qv::platform::MapPath(u"C:\\jobs"));
  std::u16string name = printer, doc = u"raw", type = u"RAW";
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  // The null second member is the output file: with none named, the job goes to the printer's
  // port.
  DOC_INFO_1W info{doc.data(), nullptr, type.data()};
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)), 0u);
  char bytes[] = "@PJL\r\n";
  DWORD written = 0;
  // Six bytes are sent, four for @PJL and two for the line end; the array's terminating zero is
  // left out. The file size checked below is therefore exactly 6.
  EXPECT_TRUE(WritePrinter(h, bytes, 6, &written));
  EXPECT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(std::filesystem::file_size(qv::platform::MapPath(u"C:\\jobs\\raw.prn")), 6u);
}

// The built libraries copied into the test's driver directory, all but `without`.
void CopyDriverLibraries(const std::string& from, const std::string& to, const std::string& without) {
  // Looks only at the top level of the directory. copy_file throws if the target exists, so the
  // destination must not already hold these libraries.
  for (const auto& e : std::filesystem::directory_iterator(from)) {
    const std::string file = e.path().filename().string();
    if (e.path().extension() == ".so" && file != without) std::filesystem::copy_file(e.path(), to + "/" + file);
  }
}

// A demo printer gets an output module for each language its model lists, the PDF module
// (which does not install itself) included.
TEST_F(InstallTest, DemoPrintersPrintEveryLanguageTheirModelOffers) {
  CopyDriverLibraries(builtDriverDir_, root_ + "/driver", "");
  std::string error;
  ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
  const struct {
    const char16_t* printer;
    const char* language;
    bool selected;
  } cases[] = {
      {u"QW 7655C MFP", "pclxl", true},
      {u"QW 7655C MFP", "pcl5c", true},
      {u"QW 7655C MFP", "pcl5e", true},
      {u"QW 7655C MFP", "pdf", true},
      {u"QW Universal Driver", "pdf", true},
      {u"RX2065", "pclxl", true},
      {u"RX2065", "pcl5e", true},
      {u"RX2065", "pcl5c", false},  // a mono model without PCL5c
      {u"RX2065", "pdf", false},    // nor PDF
  };
  for (const auto& c : cases) {
    const std::string what = qv::Utf8FromU16(c.printer) + " " + c.language;
    // Cleared for each row so that a refusal left from an earlier row cannot satisfy the searches
    // below.
    error.clear();
    EXPECT_EQ(SelectOutputLanguage(c.printer, c.language, error), c.selected) << what << ": " << error;
    if (!c.selected) {
      // The refusal names the languages the model offers, never a module to install.
      EXPECT_NE(error.find("choose pclxl or pcl5e"), std::string::npos) << what << ": " << error;
      EXPECT_EQ(error.find("--module"), std::string::npos) << what << ": " << error;
    }
  }
}

// A module that was not built is left out; the printer is installed with the others.
TEST_F(InstallTest, AnOutputModuleNotBuiltIsLeftOut) {
  CopyDriverLibraries(builtDriverDir_, root_ + "/driver", "QWPD31RT.so");
  std::string error;
  ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
  EXPECT_TRUE(SelectOutputLanguage(u"QW 7655C MFP", "pcl5c", error)) << error;
  // The model does offer pdf, so this refusal speaks of the module that is not installed, unlike
  // the one for RX2065 above, which lists the languages to choose from.
  EXPECT_FALSE(SelectOutputLanguage(u"QW 7655C MFP", "pdf", error));
  EXPECT_NE(error.find("no pdf module installed"), std::string::npos) << error;
}

}  // namespace
}  // namespace qv::host
