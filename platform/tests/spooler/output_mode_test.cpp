// A job's output file is the user's file: its mode follows the umask as any file the user makes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/config.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/store.h"

namespace fs = std::filesystem;
using qv::platform::Config;

namespace {

TEST(SpoolerOutputMode, OutputFileFollowsTheUmask) {
  // mkdtemp writes the final name over the X characters, so the template has to be a writable
  // array.
  char tmpl[] = "/tmp/qv-spoolmode-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  const std::string savedRoot = Config().root;
  Config().root = root;
  // The root has just changed. Closing the store makes the calls below open one under the new
  // root; the same is done at the end, before the root is put back.
  qv::platform::CloseStore();

  char16_t driver[] = u"Mode Driver", path[] = u"QWUC31RT.DLL", env[] = u"Windows NT x86", printer[] = u"Mode Printer",
           port[] = u"FILE:", raw[] = u"RAW", doc[] = u"doc";
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = driver;
  d.pEnvironment = env;
  d.pDriverPath = path;
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
  PRINTER_INFO_2W p{};
  p.pPrinterName = printer;
  p.pPortName = port;
  p.pDriverName = driver;
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  ASSERT_NE(added, nullptr);
  ClosePrinter(added);
  fs::create_directories(qv::platform::MapPath(u"C:\\out"));

  struct Case {
    mode_t umask;
    // What remains of 0666 once the umask's bits are taken out: 0666 & ~027 = 0640.
    mode_t mode;
  };
  const Case cases[] = {{022, 0644}, {077, 0600}, {027, 0640}, {002, 0664}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << c.umask);
    // A new name for each case, job0 to job3, so no mode can come from a file that was there
    // before.
    std::u16string out = u"C:\\out\\job" + std::u16string(1, static_cast<char16_t>(u'0' + n++)) + u".prn";
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(printer, &h, nullptr));
    // The umask belongs to the whole process, so it is changed for the job alone and restored
    // before any assertion can leave the loop. That is why the result is kept in ok and checked
    // later.
    const mode_t saved = ::umask(c.umask);
    DOC_INFO_1W di{doc, out.data(), raw};
    const DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
    DWORD written = 0;
    char bytes[] = "output";
    const bool ok = id != 0 && WritePrinter(h, bytes, 6, &written) && EndDocPrinter(h);
    ::umask(saved);
    ClosePrinter(h);
    ASSERT_TRUE(ok);
    struct stat st {};
    ASSERT_EQ(::stat(qv::platform::MapPath(out).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
  }

  qv::platform::CloseStore();
  Config().root = savedRoot;
  fs::remove_all(root);
}

}  // namespace
