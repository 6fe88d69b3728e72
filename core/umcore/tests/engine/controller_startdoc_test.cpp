// The START_DOC player: document-name tags with their settings file, and the rules that keep
// the name and the settings of the first play.
#include <sys/stat.h>
#include <unistd.h>

#include "controller_support.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "printerdata/CPrinterData.h"

namespace ctltest {
namespace {

using W = JournalWriter;

class StartDocTest : public ControllerTest {
 protected:
  // The settings block a tagged document names: N-up 2, scale 50 %, the customer rule's flag.
  static W::Bytes Block() {
    W::Bytes b(1024, 0);
    W::Put<WORD>(b, 30, 2);
    W::Put<WORD>(b, 218, 50);
    W::Put<WORD>(b, 216, 0);
    return b;
  }
  static std::u16string TempFolder() {
    WCHAR t[260] = {};
    GetTempPathW(260, t);
    return t;
  }
  static void WriteWindowsFile(const std::u16string& path, const W::Bytes& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
  }
  static bool Exists(const std::u16string& path) {
    return std::filesystem::exists(qv::platform::MapPath(path));
  }
};

TEST_F(StartDocTest, TaggedNameWithSettingsFileInTheTemporaryFolder) {
  const std::u16string file = TempFolder() + u"qvtag.dat";
  WriteWindowsFile(file, Block());
  ASSERT_TRUE(Exists(file));
  CApiPrintJob* job = StartDocument(u"1024" + file + u"#Report#QWJ#");
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job_->documentName, u"Report");
  EXPECT_FALSE(Exists(file)) << "a settings file is read once and deleted";
  ASSERT_NE(job_->GetTagBlock(), nullptr);
  EXPECT_EQ(Main()->pagesPerSheet, 2);
  EXPECT_EQ(Main()->layoutFlags & 0x8u, 0x8u);  // N-up 2 also sets the booklet-sheet bit
  EXPECT_FLOAT_EQ(Main()->scaleFactor, 0.5f);
  EXPECT_EQ(Main()->flags & (1u << 17), 1u << 17);

  // A later tagged record of the same job reads no file: the first block stays in force.
  const std::u16string second = TempFolder() + u"qvtag2.dat";
  W::Bytes other = Block();
  W::Put<WORD>(other, 30, 4);
  WriteWindowsFile(second, other);
  Write(job, {StartDocRecord(u"1024" + second + u"#Again#QWJ#")});
  EXPECT_TRUE(Exists(second));
  EXPECT_EQ(Main()->pagesPerSheet, 2);
  driver_->DrvSplEndDoc(job);
}

// Settings files named from anywhere else are not read and not deleted; the document still
// takes the name behind the path.
TEST_F(StartDocTest, SettingsFilesOutsideTheTemporaryFolderAreIgnored) {
  const std::u16string elsewhere = u"C:\\spool\\a.dat";
  std::filesystem::create_directories(std::filesystem::path(qv::platform::MapPath(u"C:\\spool")));
  WriteWindowsFile(elsewhere, Block());
  // A link inside the temporary folder to the same file is not the user's own file there.
  const std::u16string link = TempFolder() + u"qvlink.dat";
  ASSERT_EQ(symlink(qv::platform::MapPath(elsewhere).c_str(), qv::platform::MapPath(link).c_str()), 0);
  // A name that climbs out of the temporary folder.
  const std::u16string climbing = TempFolder() + u"..\\..\\spool\\a.dat";
  struct Case {
    std::u16string path;
    const char* why;
  } cases[] = {{elsewhere, "a folder of the application's choice"},
               {link, "a link in the temporary folder"},
               {climbing, "a path that leaves the temporary folder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CApiPrintJob* job = StartDocument(u"512" + c.path + u"#Report#QWJ#");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job_->documentName, u"Report");
    EXPECT_EQ(job_->GetTagBlock(), nullptr);
    EXPECT_EQ(Main()->pagesPerSheet, 1);
    EXPECT_TRUE(Exists(elsewhere));
    driver_->DrvSplEndDoc(job);
  }
}

TEST_F(StartDocTest, WhatCountsAsATag) {
  struct Case {
    std::u16string name;
    std::u16string expected;
    const char* why;
  } cases[] = {
      {u"Report#QWJ#", u"Report#QWJ#", "#QWJ# in a name that starts with a letter is no tag"},
      {u"Report #JavaOstrum# x", u"Report #JavaOstrum# x", "#JavaOstrum# without a leading number: no block"},
      {u"0C:\\x#Name#QWJ#", u"0C:\\x#Name#QWJ#", "a number of 0 names no settings"},
      {u"Plain document", u"Plain document", "untagged"},
  };
  for (const Case& c : cases) {
    CApiPrintJob* job = StartDocument(c.name);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job_->documentName, c.expected) << c.why;
    EXPECT_EQ(job_->GetTagBlock(), nullptr) << c.why;
    driver_->DrvSplEndDoc(job);
  }
}

// The application rules read the application's name from its window: the title of the active
// window's owner (the print dialog's parent), else of the active window, else the program's path.
TEST_F(StartDocTest, ApplicationRulesReadTheApplicationsWindow) {
  std::vector<HWND> windows;
  auto window = [&windows](const char16_t* title, HWND owner = nullptr) {
    HWND w = CreateWindowExW(0, u"Static", title, WS_POPUP, 0, 0, 100, 80, owner, nullptr, nullptr, nullptr);
    windows.push_back(w);
    return w;
  };
  struct Case {
    LONG customer;
    const char16_t* owner;   // null: the active window has no owner
    const char16_t* active;  // null: no window is active
    bool drawing;            // bit 10 of the image-options word
    const char16_t* shown;   // the name the customer-200 box shows, or null for no box
    const char* why;
  } const cases[] = {
      {10, u"AutoCAD 2020 - [plan.dwg]", u"Print", true, nullptr, "the print dialog's owner names the application"},
      {10, nullptr, u"Tribon Hull - block 12", true, nullptr, "an active window without an owner is read itself"},
      {10, u"Report - Writer", u"Drawing options", false, nullptr, "the owner's title decides, not the dialog's"},
      {10, nullptr, u"autocad viewer", false, nullptr, "the names are compared with their case"},
      {12, nullptr, u"AutoCAD 2020", false, nullptr, "another customer's models have no drawing rule"},
      {200, u"Report - Writer", u"Print", false, u"Report - Writer", "customer 200 is shown the application's name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pd_->SetKey("CustomUI", c.customer);
    HWND owner = c.owner != nullptr ? window(c.owner) : nullptr;
    HWND active = c.active != nullptr ? window(c.active, owner) : nullptr;
    SetActiveWindow(active);
    qv::platform::ClearShownMessageBoxes();
    CApiPrintJob* job = StartDocument();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ((Main()->imageOptions & 0x400) != 0, c.drawing);
    std::vector<std::u16string> names;
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      if (box.caption == u"Application name") names.push_back(box.text);
    }
    if (c.shown != nullptr) {
      EXPECT_EQ(names, std::vector<std::u16string>{c.shown});
    } else {
      EXPECT_TRUE(names.empty());
    }
    driver_->DrvSplAbort(job);
    Main()->imageOptions &= static_cast<WORD>(~0x400u);
    SetActiveWindow(nullptr);
  }
  for (HWND w : windows) DestroyWindow(w);
}

// The copies asked for are remembered before the copies rule changes them.
TEST_F(StartDocTest, CopiesAskedForAreKept) {
  DevMode()->dmCopies = 3;
  DevMode()->dmCollate = 1;
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  JOB_PLAY_STATE* s = driver_->FindPlayState(job);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nCopies, 3);
  EXPECT_TRUE(s->bBufferedDoc);           // collated copies the device cannot make
  EXPECT_EQ(DevMode()->dmCopies, 1);      // the controller makes them
  EXPECT_TRUE(job_->rerun());
  driver_->DrvSplAbort(job);
}

// A page file or journal is outside input: the START_DOC record's DEVMODE may say that its main
// section is 16 bytes. The printer data refuses it and the job goes on with the settings it had.
TEST_F(StartDocTest, RecordDevModeWithAShortMainSectionIsRefused) {
  std::ifstream model(std::string(QV_MODELS_DIR) + "/qw7655c.mds", std::ios::binary);
  std::ofstream(driverDir_ + "/QW7655C.MDS", std::ios::binary) << model.rdbuf();
  HANDLE printer = PrinterHandle();
  ASSERT_NE(printer, nullptr);
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  setup.pdlCode = PDL_KIND_PCLXL;
  std::u16string value = u"Setup";
  ASSERT_EQ(SetPrinterDataW(printer, value.data(), REG_BINARY, reinterpret_cast<LPBYTE>(&setup), sizeof setup), 0u);
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, u"QV Controller Test", PLATFORM_NT5, true, true, 0, false));
  const DEVMODEW* cur = pd.GetDevModeW();
  ASSERT_NE(cur, nullptr);
  ASSERT_NE(pd.GetMainPrivateData(), nullptr);
  const SHORT copiesBefore = cur->dmCopies;

  // The record's DEVMODE: the current public part, a free paper size, a 16-byte main section.
  W::Bytes dm(reinterpret_cast<const BYTE*>(cur), reinterpret_cast<const BYTE*>(cur) + 220 + 16);
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  d->dmDriverExtra = 16;
  d->dmPaperSize = 256;
  d->dmPaperWidth = 1000;
  d->dmPaperLength = 1500;
  d->dmCopies = 5;
  reinterpret_cast<PRIVATE_SECTION_HEADER*>(dm.data() + 220)->dwSize = 16;

  driver_->SetJobFactory([&pd](const JOB_IDENTITY&) -> CApiPrintJob* { return new ControllerJob(&pd); });
  CApiPrintJob* job = driver_->DrvSplStartDoc(printer, 1);
  ASSERT_NE(job, nullptr);
  Write(job, {W::StartDoc(u"Damaged", dm.data(), dm.size())});
  const DEVMODEW* now = pd.GetDevModeW();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->dmDriverExtra, PRIVATE_DATA_SIZE);
  EXPECT_EQ(now->dmCopies, copiesBefore);
  EXPECT_NE(pd.GetMainPrivateData(), nullptr);
  driver_->DrvSplAbort(job);
}

}  // namespace
}  // namespace ctltest
