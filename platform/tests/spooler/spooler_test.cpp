/*
 * Drives the print spooler through its Win32 calls in a throw-away root directory: printer data
 * and records, drivers, forms, ports and jobs. The fixture installs a driver and a FILE: printer;
 * the tests open handles to it, change settings or print, then check the calls' answers and what
 * reached the disk, the registry or a local socket. A job runs from StartDocPrinter through
 * WritePrinter to EndDocPrinter, which delivers it. Tests that need a second process fork one on
 * the same store. Config(), the umask and the TCP connector are shared by the whole process, so
 * changes to them must be undone.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/config.h"
#include "platform/net.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/spooler_confidential.h"
#include "platform/store.h"

namespace fs = std::filesystem;
using qv::platform::Config;

namespace {

// The registry paths and some of the child processes below spell this name out again, so a change
// here has to be made there as well.
constexpr char16_t kPrinter[] = u"QV Demo Printer";

// Each test gets a root directory, a driver and a printer of its own, so nothing a test stores can
// reach the next. The strings and handles passed to the calls are kept by the fixture until the
// test is over.
class SpoolerTest : public ::testing::Test {
 protected:
  // The order matters. The root and the user name are set before the first spooler call, so that
  // the store is made in the new directory, and the driver is added before the printer, since
  // AddPrinterW refuses a driver that is not installed.
  void SetUp() override {
    char tmpl[] = "/tmp/qv-spool-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    savedRoot_ = Config().root;
    Config().root = root_;
    Config().userName = u"tester";
    // A driver directory of its own: the built configuration file would otherwise get the
    // printer events and write its own printer data.
    savedDriverDir_ = Config().driverDir;
    Config().driverDir = root_ + "/driver";
    fs::create_directories(Config().driverDir);

    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = name(u"QV Universal Driver");
    d.pEnvironment = name(u"Windows NT x86");
    d.pDriverPath = name(u"QWUC31RT.DLL");
    d.pDataFile = name(u"QVDEMO.MDX");
    d.pConfigFile = name(u"DEVO31VE.DLL");
    d.pHelpFile = name(u"QVHELP.CHM");
    // A list of strings ended by an empty one: each name has its own written terminator, and the
    // one the compiler adds to the literal ends the list.
    static char16_t deps[] = u"QWFS31RT.DLL\0QWXL31RT.DLL\0";
    d.pDependentFiles = deps;
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    AddPrinter(kPrinter, u"FILE:");
  }

  // The handles are closed while the root still stands, which also ends any job left open. A test
  // may have closed some of them already; ClosePrinter then answers FALSE, and the result is not
  // looked at.
  void TearDown() override {
    for (HANDLE h : handles_) ClosePrinter(h);
    Config().root = savedRoot_;
    Config().driverDir = savedDriverDir_;
    Config().userName.clear();
    fs::remove_all(root_);
  }

  // Gives the calls a writable string that lives as long as the fixture. Each string sits behind a
  // pointer of its own: in a vector of plain strings, growth would move the short ones, whose
  // characters are held inside the object, and leave the pointers returned earlier dangling.
  LPWSTR name(std::u16string s) {
    strings_.push_back(std::make_unique<std::u16string>(std::move(s)));
    return strings_.back()->data();
  }

  // A failure is recorded but does not end the test, and the caller then gets null. The handle
  // stays open until TearDown, so most tests ignore it and open their own.
  HANDLE AddPrinter(const char16_t* printer, const char16_t* port) {
    PRINTER_INFO_2W p{};
    p.pPrinterName = name(printer);
    p.pPortName = name(port);
    p.pDriverName = name(u"QV Universal Driver");
    p.pComment = name(u"demo");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    EXPECT_NE(h, nullptr) << GetLastError();
    if (h) handles_.push_back(h);
    return h;
  }

  // Answers null on failure and leaves the last error for the caller to check. An opened handle
  // goes into handles_, so a test need not close it.
  HANDLE Open(const char16_t* printer, DWORD access = PRINTER_ACCESS_USE) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, access};
    HANDLE h = nullptr;
    if (!OpenPrinterW(name(printer), &h, &def)) return nullptr;
    handles_.push_back(h);
    return h;
  }

  // The mapped Linux folder for a Windows folder, created.
  std::string Folder(const char16_t* windowsFolder) {
    // StartDocPrinter refuses an output file in a folder that does not exist, so tests make the
    // folder before they print into it.
    std::string dir = qv::platform::MapPath(windowsFolder);
    fs::create_directories(dir);
    return dir;
  }

  // A missing file reads as an empty string, so a comparison with the expected bytes fails for it
  // just as it does for wrong contents.
  static std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // Counts each entry under any name, hidden ones too, so a temporary file left beside the output
  // shows up. The directory must exist, because the iterator throws otherwise.
  static size_t FileCount(const std::string& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  // Returns the job's number, or 0 on failure. With a null output file the printer's port decides
  // where the bytes go.
  DWORD StartDoc(HANDLE h, const char16_t* outputFile, const char16_t* doc = u"Document 1") {
    DOC_INFO_1W di{name(doc), outputFile ? name(outputFile) : nullptr, name(u"RAW")};
    return StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
  }

  // A write that takes only part of the bytes counts as a failure. The cast is needed because
  // WritePrinter takes a pointer to non-const.
  static bool Write(HANDLE h, std::string_view bytes) {
    DWORD written = 0;
    return WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) &&
           written == bytes.size();
  }

  // A listening TCP socket on loopback at an ephemeral port (its number in *port); receiveBuffer,
  // when given, is the buffer the accepted socket inherits. -1 when it cannot be made.
  static int LoopbackListener(int* port, int receiveBuffer = 0) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return -1;
    // Set before listen, because an accepted socket takes its buffer size from the listening one.
    if (receiveBuffer > 0) ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still 0, so bind picks a free one and getsockname reads back which.
    // After listen the kernel completes connections by itself, so a job may connect before the
    // test's thread reaches accept.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(listener);
      return -1;
    }
    *port = ntohs(addr.sin_port);
    return listener;
  }

  std::string root_, savedRoot_, savedDriverDir_;
  std::vector<std::unique_ptr<std::u16string>> strings_;
  // Handles for TearDown to close, including those a test has closed itself.
  std::vector<HANDLE> handles_;
};

// The denial holds for the current user and takes away the rights to change the printer. Asking
// for those rights fails at the open; a handle opened for use is granted, and its writes are
// refused one by one.
TEST_F(SpoolerTest, ReadOnlyPrinterRefusesWrites) {
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, true));
  EXPECT_EQ(Open(kPrinter, PRINTER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Open(kPrinter, PRINTER_ACCESS_ADMINISTER), nullptr);
  HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
  ASSERT_NE(h, nullptr) << "a read-only printer still opens for use";

  DWORD v = 1;
  // The printer data calls return their error code directly, so GetLastError plays no part in
  // these checks.
  EXPECT_EQ(SetPrinterDataW(h, name(u"ZAV_IRIV"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetPrinterDataExW(h, u"PrinterDriverData\\Profile", u"X", REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4),
            ERROR_ACCESS_DENIED);
  // The direct fall-back into the printer's machine key is refused too.
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"System\\CurrentControlSet\\Control\\Print\\Printers\\QV Demo Printer\\PrinterDriverData", 0,
                          KEY_ALL_ACCESS, &k),
            ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\QV Demo Printer",
                          0, KEY_READ, &k),
            ERROR_SUCCESS)
      << "reading stays allowed";
  RegCloseKey(k);

  // Another user is not affected.
  Config().userName = u"admin";
  // A new name in Config() is enough to act as another user in the same process; TearDown clears
  // it again.
  HANDLE admin = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(admin, nullptr);
  EXPECT_EQ(SetPrinterDataW(admin, name(u"ZAV_IRIV"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), ERROR_SUCCESS);
}

TEST_F(SpoolerTest, SpoolerOnlyDenialLeavesTheMachineKeyFallBack) {
  // With machineKeyToo false the denial covers the spooler's own calls and leaves the registry
  // path open, so a program that is refused can still write the value into the printer's key.
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, true, /*machineKeyToo=*/false));
  HANDLE h = Open(kPrinter);
  ASSERT_NE(h, nullptr);
  DWORD v = 42;
  EXPECT_EQ(SetPrinterDataW(h, name(u"Setup"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), ERROR_ACCESS_DENIED);
  HKEY k = nullptr;
  // The key opens with full access here, where the test before this one gets ERROR_ACCESS_DENIED
  // for the same path.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"System\\CurrentControlSet\\Control\\Print\\Printers\\QV Demo Printer\\PrinterDriverData", 0,
                          KEY_ALL_ACCESS, &k),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(k, u"Setup", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
  RegCloseKey(k);
  DWORD out = 0, type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(h, name(u"Setup"), &type, reinterpret_cast<LPBYTE>(&out), 4, &needed), ERROR_SUCCESS)
      << "printer data is the machine key's PrinterDriverData";
  EXPECT_EQ(out, 42u);
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, false));
  // The handle was opened while the denial was in force, yet it may write now: the right is looked
  // up at each call and not fixed when the handle is opened.
  EXPECT_EQ(SetPrinterDataW(h, name(u"Setup"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), ERROR_SUCCESS);
}

TEST_F(SpoolerTest, PrinterDataSizesKeysAndEnumeration) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  BYTE blob[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(SetPrinterDataW(h, name(u"FeatureSet1"), REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);

  DWORD type = 0, needed = 0;
  // A null buffer asks for the size. The call fails with ERROR_MORE_DATA but still fills in the
  // size and the type. The name is given in lower case to show that value names ignore case.
  EXPECT_EQ(GetPrinterDataW(h, name(u"featureset1"), &type, nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 10u);
  EXPECT_EQ(type, REG_BINARY);
  BYTE out[10] = {};
  ASSERT_EQ(GetPrinterDataW(h, name(u"FeatureSet1"), &type, out, sizeof out, &needed), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(out, blob, 10), 0);
  EXPECT_EQ(GetPrinterDataW(h, name(u"Missing"), &type, out, sizeof out, &needed), ERROR_FILE_NOT_FOUND);

  // An empty value reads with size 0.
  ASSERT_EQ(SetPrinterDataW(h, name(u"Empty"), REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  // Nothing has to be copied, so even a null buffer is large enough and the answer is success, not
  // ERROR_MORE_DATA.
  ASSERT_EQ(GetPrinterDataW(h, name(u"Empty"), &type, nullptr, 0, &needed), ERROR_SUCCESS);
  EXPECT_EQ(needed, 0u);

  // Ex keys: "PrinterDriverData" is the plain calls' key; others sit beside it.
  DWORD v = 7;
  ASSERT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"FeatureSet1", &type, out, sizeof out, &needed),
            ERROR_SUCCESS);
  // This key lies below PrinterDriverData, so it must not turn up in the list of the printer's
  // top-level keys asked for next.
  ASSERT_EQ(SetPrinterDataExW(h, u"PrinterDriverData\\Office", u"Copies", REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(SetPrinterDataExW(h, u"DsDriver", u"printMediaReady", REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4),
            ERROR_SUCCESS);

  char16_t keys[128];
  DWORD cbKeys = 0;
  // Two bytes hold a single character, so the list cannot fit.
  EXPECT_EQ(EnumPrinterKeyW(h, u"", keys, 2, &cbKeys), ERROR_MORE_DATA);
  // cbKeys counts bytes, hence the division by 2 below. The list has 8 + 1 + 17 + 1 + 1 = 28
  // characters: two names, a terminator for each and the one that ends the list.
  ASSERT_EQ(EnumPrinterKeyW(h, u"", keys, sizeof keys, &cbKeys), ERROR_SUCCESS);
  // REG_MULTI_SZ: "DsDriver\0PrinterDriverData\0\0"
  EXPECT_EQ(std::u16string(keys, cbKeys / 2), std::u16string(u"DsDriver\0PrinterDriverData\0\0", 28));

  DWORD cb = 0, count = 99;
  // The count must come back as 0 although it went in as 99: nothing was returned, and a caller
  // may loop over it without looking at the error.
  EXPECT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData", nullptr, 0, &cb, &count), ERROR_MORE_DATA);
  EXPECT_EQ(count, 0u);
  std::vector<BYTE> buf(cb);
  ASSERT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData", buf.data(), cb, &cb, &count), ERROR_SUCCESS);
  ASSERT_EQ(count, 2u);
  // The records stand at the front of buf, and their names and data are reached through pointers,
  // so buf must not be resized while values is in use.
  auto* values = reinterpret_cast<PRINTER_ENUM_VALUESW*>(buf.data());
  EXPECT_EQ(std::u16string(values[0].pValueName), u"FeatureSet1");
  // Eleven characters and a terminator, two bytes each: 12 * 2 = 24.
  EXPECT_EQ(values[0].cbValueName, 24u);
  EXPECT_EQ(values[0].cbData, 10u);
  EXPECT_EQ(std::memcmp(values[0].pData, blob, 10), 0);
  // The values come in the order in which they were first written, not by name; "Empty" would
  // otherwise be the first.
  EXPECT_EQ(std::u16string(values[1].pValueName), u"Empty");

  // EnumPrinterData: the size query gives the largest name and data, then index by index.
  DWORD cbName = 0, cbData = 0;
  // With no room for a name or data the call answers with the largest of each: 24 bytes for
  // "FeatureSet1" with its terminator and 10 for its data.
  ASSERT_EQ(EnumPrinterDataW(h, 0, nullptr, 0, &cbName, nullptr, nullptr, 0, &cbData), ERROR_SUCCESS);
  EXPECT_EQ(cbName, 24u);
  EXPECT_EQ(cbData, 10u);
  char16_t valueName[32];
  EXPECT_EQ(EnumPrinterDataW(h, 1, valueName, sizeof valueName, &cbName, &type, out, sizeof out, &cbData),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(valueName), u"Empty");
  // Two values have the indexes 0 and 1, so 2 is the first past the end. A caller's loop stops at
  // this code.
  EXPECT_EQ(EnumPrinterDataW(h, 2, valueName, sizeof valueName, &cbName, &type, out, sizeof out, &cbData),
            ERROR_NO_MORE_ITEMS);

  EXPECT_EQ(DeletePrinterDataW(h, name(u"Empty")), ERROR_SUCCESS);
  EXPECT_EQ(DeletePrinterDataW(h, name(u"Empty")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeletePrinterDataExW(h, u"DsDriver", u"printMediaReady"), ERROR_SUCCESS);
  // Deleting a key takes its values along, so reading Copies next must find nothing.
  EXPECT_EQ(DeletePrinterKeyW(h, u"PrinterDriverData\\Office"), ERROR_SUCCESS);
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData\\Office", u"Copies", &type, out, 4, &needed),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeletePrinterKeyW(h, u""), ERROR_INVALID_PARAMETER) << "the printer's own key is not printer data";
}

// A value written again as it is stored changes nothing and so writes nothing into the store's
// log: the driver writes the same probe value to learn whether it may write, many times a job.
// A different type or different bytes are still written.
TEST_F(SpoolerTest, WritingAValueAsItIsStoredLeavesTheStoreAsItIs) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  // The store's write-ahead log. A write appends to it, so its size before and after a call tells
  // whether the call wrote anything.
  const std::string log = root_ + "/store.db-wal";
  // A log that does not exist counts as empty; the form of file_size with an error code is used so
  // that nothing is thrown.
  auto logSize = [&] {
    std::error_code ec;
    const auto size = fs::file_size(log, ec);
    return ec ? std::uintmax_t{0} : size;
  };
  BYTE probe[8] = {'Z', 'A', 'V', '_', 'I', 'R', 'I', 'V'};
  ASSERT_EQ(SetPrinterDataW(h, name(u"ZAV_IRIV"), REG_BINARY, probe, sizeof probe), ERROR_SUCCESS);
  const std::uintmax_t written = logSize();
  ASSERT_GT(written, 0u);
  struct Case {
    const char* why;
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
    // Whether the log must be longer after the call.
    bool grows;
  };
  // The cases build on each other. The third turns the value into a REG_DWORD of its first four
  // bytes, so the fourth differs from what is stored in its bytes alone.
  const Case cases[] = {
      {"the same bytes and type", u"ZAV_IRIV", REG_BINARY, {probe, probe + 8}, false},
      {"the name in other case", u"zav_iriv", REG_BINARY, {probe, probe + 8}, false},
      {"another type", u"ZAV_IRIV", REG_DWORD, {probe, probe + 4}, true},
      {"other bytes", u"ZAV_IRIV", REG_DWORD, {1, 2, 3, 4}, true},
      {"a new value", u"Other", REG_DWORD, {1, 2, 3, 4}, true},
  };
  for (const Case& c : cases) {
    const std::uintmax_t before = logSize();
    std::vector<BYTE> bytes = c.bytes;
    ASSERT_EQ(SetPrinterDataW(h, name(c.name), c.type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS)
        << c.why;
    EXPECT_EQ(logSize() > before, c.grows) << c.why;
    DWORD type = 0, needed = 0;
    BYTE out[16] = {};
    ASSERT_EQ(GetPrinterDataW(h, name(c.name), &type, out, sizeof out, &needed), ERROR_SUCCESS) << c.why;
    EXPECT_EQ(type, c.type) << c.why;
    EXPECT_EQ(std::vector<BYTE>(out, out + needed), c.bytes) << c.why;
  }
  // Inside a job, whose reads may answer from what the process read before, a value another
  // process changed meanwhile is written back as asked.
  DWORD mine = 1;
  ASSERT_EQ(SetPrinterDataW(h, name(u"Probe"), REG_DWORD, reinterpret_cast<LPBYTE>(&mine), 4), ERROR_SUCCESS);
  {
    qv::platform::StoreBatch job;
    DWORD v = 0, type = 0, needed = 0;
    // This read matters beyond its result: it gives the process a remembered value of 1 before
    // another process changes it.
    ASSERT_EQ(GetPrinterDataW(h, name(u"Probe"), &type, reinterpret_cast<LPBYTE>(&v), 4, &needed), ERROR_SUCCESS);
    ASSERT_EQ(v, 1u);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child opens a handle of its own and leaves through _exit, so neither the rest of the
    // test nor TearDown, which would delete the root directory, runs in it.
    if (pid == 0) {
      HANDLE c = nullptr;
      PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
      char16_t printer[] = u"QV Demo Printer";
      char16_t value[] = u"Probe";
      DWORD other = 2;
      ::_exit(OpenPrinterW(printer, &c, &def) &&
                      SetPrinterDataW(c, value, REG_DWORD, reinterpret_cast<LPBYTE>(&other), 4) == ERROR_SUCCESS
                  ? 0
                  : 1);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    // The process last read 1 and is asked to write 1 again. Compared with the remembered value
    // the write would look needless and be dropped, leaving the child's 2; it has to be compared
    // with what is stored now.
    ASSERT_EQ(SetPrinterDataW(h, name(u"Probe"), REG_DWORD, reinterpret_cast<LPBYTE>(&mine), 4), ERROR_SUCCESS);
  }
  DWORD v = 0, type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(h, name(u"Probe"), &type, reinterpret_cast<LPBYTE>(&v), 4, &needed), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u) << "the write made after another process's is kept";
}

TEST_F(SpoolerTest, GetPrinterBufferSizesAndDevMode) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  // A DEVMODE followed by a driver's private bytes, in one block. dmSize covers the public part
  // and dmDriverExtra the 16 bytes behind it, and both parts must be stored and come back.
  struct {
    DEVMODEW dm;
    BYTE extra[16];
  } stored{};
  stored.dm.dmSize = sizeof(DEVMODEW);
  stored.dm.dmDriverExtra = 16;
  stored.dm.dmSpecVersion = DM_SPECVERSION;
  stored.dm.dmPaperSize = 9;
  std::memset(stored.extra, 0xAB, sizeof stored.extra);

  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  EXPECT_EQ(info->pDevMode, nullptr);
  // info points into buf, so the record goes back as it was read, with this one field changed.
  info->pDevMode = &stored.dm;
  ASSERT_TRUE(SetPrinterW(h, 2, buf.data(), 0));

  DWORD withDevMode = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &withDevMode));
  // Compared with >= because padding may be added to keep the DEVMODE aligned.
  EXPECT_GE(withDevMode, needed + sizeof stored);
  buf.assign(withDevMode, 0);
  EXPECT_FALSE(GetPrinterW(h, 2, buf.data(), withDevMode - 1, &needed)) << "one byte short";
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The buffer was filled with zeros just before, so any byte written by the failed call would
  // show here.
  EXPECT_EQ(buf[0], 0) << "a short buffer is left alone";
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), withDevMode, &needed));
  info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  // The record's pointers have to lead into the part of the buffer behind the fixed record. An
  // address outside these bounds would be memory the caller does not own.
  const BYTE* lo = buf.data() + sizeof(PRINTER_INFO_2W);
  const BYTE* hi = buf.data() + buf.size();
  for (const void* p : {static_cast<const void*>(info->pPrinterName), static_cast<const void*>(info->pPortName),
                        static_cast<const void*>(info->pDriverName), static_cast<const void*>(info->pDevMode)}) {
    EXPECT_GE(static_cast<const BYTE*>(p), lo);
    EXPECT_LT(static_cast<const BYTE*>(p), hi);
  }
  EXPECT_EQ(std::u16string(info->pPrinterName), kPrinter);
  EXPECT_EQ(std::u16string(info->pPortName), u"FILE:");
  EXPECT_EQ(std::u16string(info->pDriverName), u"QV Universal Driver");
  EXPECT_EQ(info->pServerName, nullptr);
  EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_LOCAL);
  ASSERT_NE(info->pDevMode, nullptr);
  EXPECT_EQ(std::memcmp(info->pDevMode, &stored, sizeof stored), 0);

  // Levels 4 and 5.
  BYTE small[256];
  ASSERT_TRUE(GetPrinterW(h, 4, small, sizeof small, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_4W*>(small)->pPrinterName), kPrinter);
  ASSERT_TRUE(GetPrinterW(h, 5, small, sizeof small, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_5W*>(small)->pPortName), u"FILE:");
  // Level 3 is not offered, and the error must say so instead of naming the buffer's size.
  EXPECT_FALSE(GetPrinterW(h, 3, small, sizeof small, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);

  // A DEVMODE whose size fields are nonsense is refused, and the stored one stays.
  DEVMODEW bad{};
  // Too small to reach even the dmSize field itself, which follows the device name and two version
  // numbers.
  bad.dmSize = 4;
  info->pDevMode = &bad;
  EXPECT_FALSE(SetPrinterW(h, 2, buf.data(), 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SpoolerTest, EnumPrintersAndInstallErrors) {
  AddPrinter(u"Second", u"FILE:");
  DWORD needed = 0, returned = 0;
  // The usual pair of calls: the first, without a buffer, fails and reports the size, and the
  // second fills a buffer of that size.
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned));
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 2u);
  auto* p = reinterpret_cast<PRINTER_INFO_4W*>(buf.data());
  EXPECT_EQ(std::u16string(p[0].pPrinterName), kPrinter);
  EXPECT_EQ(std::u16string(p[1].pPrinterName), u"Second");

  struct Case {
    const char16_t* name;
    const char16_t* port;
    const char16_t* driver;
    // The error expected. Each case is wrong in one respect only, so the code tells which check
    // refused it.
    DWORD error;
    const char* why;
  } cases[] = {
      {kPrinter, u"FILE:", u"QV Universal Driver", ERROR_PRINTER_ALREADY_EXISTS, "names are unique"},
      {u"Bad\\Name", u"FILE:", u"QV Universal Driver", ERROR_INVALID_PRINTER_NAME, "no backslash in a name"},
      {u"X", u"LPT9:", u"QV Universal Driver", ERROR_UNKNOWN_PORT, "unknown device port"},
      {u"X", u"FILE:", u"No Such Driver", ERROR_UNKNOWN_PRINTER_DRIVER, "driver must be installed"},
  };
  for (const auto& c : cases) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = name(c.name);
    info.pPortName = name(c.port);
    info.pDriverName = name(c.driver);
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr) << c.why;
    EXPECT_EQ(GetLastError(), c.error) << c.why;
  }

  HANDLE second = Open(u"second", PRINTER_ALL_ACCESS);
  ASSERT_NE(second, nullptr) << "printer names ignore case";
  DWORD v = 5, type = 0, out = 0;
  ASSERT_EQ(SetPrinterDataW(second, name(u"Kept"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), ERROR_SUCCESS);
  // A second handle to the same printer, opened before the deletion and used after it.
  HANDLE stale = Open(u"Second", PRINTER_ALL_ACCESS);
  ASSERT_NE(stale, nullptr);
  // DeletePrinter goes through one handle while another is still open, and it must succeed all the
  // same.
  ASSERT_TRUE(DeletePrinter(second));
  EXPECT_EQ(Open(u"Second"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // A handle kept across the deletion reads no data of the printer that is gone.
  EXPECT_EQ(GetPrinterDataW(stale, name(u"Kept"), &type, reinterpret_cast<LPBYTE>(&out), 4, &needed),
            ERROR_INVALID_PRINTER_NAME);
  // The handle is still in handles_, so TearDown closes it once more and ignores the answer.
  ClosePrinter(stale);
}

TEST_F(SpoolerTest, DriverInfo) {
  HANDLE h = Open(kPrinter);
  ASSERT_NE(h, nullptr);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(h, name(u"Windows NT x86"), 3, nullptr, 0, &needed));
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterDriverW(h, name(u"Windows NT x86"), 3, buf.data(), needed, &needed));
  auto* d = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
  // The files were given as bare names and come back with this directory in front. It ends in a
  // separator, since the names are appended to it directly.
  std::u16string dir = qv::platform::GetDriverDirectoryW();
  EXPECT_EQ(d->cVersion, 3u);
  EXPECT_EQ(std::u16string(d->pEnvironment), u"Windows NT x86");
  EXPECT_EQ(std::u16string(d->pDriverPath), dir + u"QWUC31RT.DLL");
  EXPECT_EQ(std::u16string(d->pConfigFile), dir + u"DEVO31VE.DLL");
  EXPECT_EQ(std::u16string(d->pDataFile), dir + u"QVDEMO.MDX");
  // The dependent files are a list ended by an empty string. Each step goes over a name and its
  // terminator, and the character found after the second name must be the final terminator.
  const char16_t* dep = d->pDependentFiles;
  ASSERT_NE(dep, nullptr);
  EXPECT_EQ(std::u16string(dep), dir + u"QWFS31RT.DLL");
  dep += std::char_traits<char16_t>::length(dep) + 1;
  EXPECT_EQ(std::u16string(dep), dir + u"QWXL31RT.DLL");
  dep += std::char_traits<char16_t>::length(dep) + 1;
  EXPECT_EQ(*dep, u'\0');

  char narrow[1024];
  // A null environment takes the default one, here the one the driver was installed for. The ANSI
  // form is asked at level 2.
  ASSERT_TRUE(GetPrinterDriverA(h, nullptr, 2, reinterpret_cast<LPBYTE>(narrow), sizeof narrow, &needed));
  EXPECT_STREQ(reinterpret_cast<DRIVER_INFO_2A*>(narrow)->pName, "QV Universal Driver");

  // The driver is installed for another environment, so the call fails for that reason and not
  // because of the buffer.
  EXPECT_FALSE(GetPrinterDriverW(h, name(u"Windows x64"), 2, buf.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
}

TEST_F(SpoolerTest, FormsBuiltInAndAdded) {
  HANDLE h = Open(kPrinter);
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &count));
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &count));
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
  ASSERT_GT(count, 20u);
  // Sizes in thousandths of a millimetre (ISO 216 and ANSI letter sizes); index + 1 = DMPAPER.
  struct Case {
    // Place in the list, one less than the DMPAPER number: A4 is DMPAPER_A4 = 9 and stands at
    // index 8.
    DWORD index;
    const char16_t* name;
    // Letter is 8.5 x 11 inches, 215.9 x 279.4 mm, so 215900 x 279400.
    LONG cx, cy;
  } cases[] = {{0, u"Letter", 215900, 279400},       {4, u"Legal", 215900, 355600},
               {6, u"Executive", 184150, 266700},    {7, u"A3", 297000, 420000},
               {8, u"A4", 210000, 297000},           {10, u"A5", 148000, 210000},
               {11, u"B4 (JIS)", 257000, 364000},    {12, u"B5 (JIS)", 182000, 257000},
               {19, u"Envelope #10", 104775, 241300}};
  for (const auto& c : cases) {
    EXPECT_EQ(std::u16string(forms[c.index].pName), c.name);
    EXPECT_EQ(forms[c.index].Size.cx, c.cx) << c.index;
    EXPECT_EQ(forms[c.index].Size.cy, c.cy) << c.index;
    EXPECT_EQ(forms[c.index].Flags, FORM_BUILTIN);
  }

  FORM_INFO_1W form{FORM_USER, name(u"Custom 100x200"), {100000, 200000}, {0, 0, 100000, 200000}};
  ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&form)));
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&form)));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // The sheet is 100 wide and the imageable area runs to 200, so it sticks out on the right.
  FORM_INFO_1W bad{FORM_USER, name(u"Bad"), {100, 100}, {0, 0, 200, 100}};
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&bad))) << "imageable area outside the sheet";
  DWORD after = 0;
  ASSERT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &after));
  buf.assign(needed, 0);
  ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &after));
  // One more than before: the custom form is there, and the two refused calls have added nothing.
  EXPECT_EQ(after, count + 1);
  // The built-in A4 cannot be removed, while the form added above can.
  EXPECT_FALSE(DeleteFormW(h, name(u"A4"))) << "built-in forms stay";
  EXPECT_TRUE(DeleteFormW(h, name(u"Custom 100x200")));
}

TEST_F(SpoolerTest, FileJobAppearsWholeOnlyAfterEndDoc) {
  std::string dir = Folder(u"C:\\out");
  HANDLE h = Open(kPrinter);
  ASSERT_NE(h, nullptr);
  DWORD id = StartDoc(h, u"C:\\out\\job.prn");
  ASSERT_NE(id, 0u) << GetLastError();
  ASSERT_TRUE(StartPagePrinter(h));
  // Two writes, the second of 100000 bytes, must end up in the file joined in this order.
  ASSERT_TRUE(Write(h, "\x1B%-12345X@PJL\r\n"));
  ASSERT_TRUE(Write(h, std::string(100000, 'x')));
  ASSERT_TRUE(EndPagePrinter(h));
  EXPECT_FALSE(fs::exists(dir + "/job.prn")) << "nothing in place while the job spools";

  BYTE buf[1024];
  DWORD needed = 0;
  // The job is asked for through the printer's handle by the number StartDocPrinter gave, which
  // works while the job is still open.
  ASSERT_TRUE(GetJobW(h, id, 1, buf, sizeof buf, &needed));
  auto* job = reinterpret_cast<JOB_INFO_1W*>(buf);
  EXPECT_EQ(job->JobId, id);
  EXPECT_EQ(std::u16string(job->pDocument), u"Document 1");
  EXPECT_EQ(std::u16string(job->pUserName), u"tester");
  // One pair of StartPagePrinter and EndPagePrinter makes one page; the amount of data has no part
  // in it.
  EXPECT_EQ(job->TotalPages, 1u);
  EXPECT_TRUE(job->Status & JOB_STATUS_SPOOLING);

  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(ReadFile(dir + "/job.prn"), "\x1B%-12345X@PJL\r\n" + std::string(100000, 'x'));
  // The folder is counted as well as the file read, because correct contents alone would not show
  // a leftover next to them.
  EXPECT_EQ(FileCount(dir), 1u) << "no temporary file left";
  EXPECT_FALSE(GetJobW(h, id, 1, buf, sizeof buf, &needed)) << "a printed job leaves the queue";
}

// The printer's count of jobs follows each job's start and end, inside a batch too, where the
// process answers from what it read before.
TEST_F(SpoolerTest, ThePrintersJobCountFollowsItsJobs) {
  Folder(u"C:\\out");
  HANDLE h = Open(kPrinter);
  ASSERT_NE(h, nullptr);
  // Answers 99 when the record cannot be read, a number that cannot be taken for the 0 or 1 the
  // checks expect.
  auto jobs = [&]() -> DWORD {
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (!GetPrinterW(h, 2, buf.data(), needed, &needed)) return 99;
    return reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->cJobs;
  };
  for (bool batch : {false, true}) {
    // Holds a batch open for the whole second round and stays empty in the first, so the same
    // steps run with and without one.
    std::optional<qv::platform::StoreBatch> job;
    if (batch) job.emplace();
    EXPECT_EQ(jobs(), 0u) << (batch ? "in a batch" : "alone");
    ASSERT_NE(StartDoc(h, u"C:\\out\\count.prn"), 0u);
    EXPECT_EQ(jobs(), 1u) << (batch ? "in a batch" : "alone");
    ASSERT_TRUE(EndDocPrinter(h));
    EXPECT_EQ(jobs(), 0u) << (batch ? "in a batch" : "alone");
  }
}

// A paused job (a kiosk session pauses its own) is held until somebody resumes it, then printed;
// one cancelled while held is never printed.
TEST_F(SpoolerTest, PausedJobWaitsUntilResumedOrCancelled) {
  std::string dir = Folder(u"C:\\out");
  { std::ofstream(dir + "/held.prn") << "old"; }
  for (const DWORD release : {DWORD{JOB_CONTROL_RESUME}, DWORD{JOB_CONTROL_CANCEL}}) {
    SCOPED_TRACE(release == JOB_CONTROL_RESUME ? "resumed" : "cancelled");
    // The contents to compare with while the job is held. The second round finds the first round's
    // output here, not "old".
    const std::string before = ReadFile(dir + "/held.prn");
    HANDLE h = Open(kPrinter);
    ASSERT_NE(h, nullptr);
    const DWORD id = StartDoc(h, u"C:\\out\\held.prn");
    ASSERT_NE(id, 0u) << GetLastError();
    const std::string bytes = release == JOB_CONTROL_RESUME ? "resumed bytes" : "cancelled bytes";
    ASSERT_TRUE(Write(h, bytes));
    ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_PAUSE));
    // EndDocPrinter does not return while the job is paused, so it runs on a thread of its own.
    // The last error is kept per thread and therefore has to be fetched on that same thread.
    auto ended = std::async(std::launch::async, [h] {
      const BOOL ok = EndDocPrinter(h);
      return std::make_pair(ok, GetLastError());
    });
    // A time-out is the good result here: it means that the call is still waiting.
    EXPECT_EQ(ended.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout) << "printed while paused";
    EXPECT_EQ(ReadFile(dir + "/held.prn"), before);
    // The job is released through another handle, as by a person at the print queue, since the
    // first handle is busy in EndDocPrinter.
    HANDLE other = Open(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_TRUE(SetJobW(other, id, 0, nullptr, release));
    // The wait has a limit, so a job that is never released is reported as a failure of this line.
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [ok, error] = ended.get();
    if (release == JOB_CONTROL_RESUME) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(ReadFile(dir + "/held.prn"), bytes);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, DWORD{ERROR_PRINT_CANCELLED});
      EXPECT_EQ(ReadFile(dir + "/held.prn"), before);
    }
    EXPECT_EQ(FileCount(dir), 1u) << "no temporary file left";
    ClosePrinter(other);
    ClosePrinter(h);
  }
}

TEST_F(SpoolerTest, AbortedAndCancelledJobsLeaveNoFile) {
  std::string dir = Folder(u"C:\\out");
  HANDLE h = Open(kPrinter);
  ASSERT_NE(StartDoc(h, u"C:\\out\\aborted.prn"), 0u);
  ASSERT_TRUE(Write(h, "partial"));
  // AbortPrinter drops the job together with the bytes written so far, so the folder must be empty
  // afterwards.
  ASSERT_TRUE(AbortPrinter(h));
  EXPECT_EQ(FileCount(dir), 0u);

  // An existing file is not touched by a job that fails.
  { std::ofstream(dir + "/keep.prn") << "old"; }
  DWORD id = StartDoc(h, u"C:\\out\\keep.prn");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Write(h, "new bytes"));
  HANDLE other = Open(kPrinter, PRINTER_ALL_ACCESS);
  // Pausing does not end the job: it can still be queried, and its status shows the pause.
  ASSERT_TRUE(SetJobW(other, id, 0, nullptr, JOB_CONTROL_PAUSE));
  BYTE buf[2048];
  DWORD needed = 0;
  ASSERT_TRUE(GetJobW(other, id, 2, buf, sizeof buf, &needed));
  EXPECT_TRUE(reinterpret_cast<JOB_INFO_2W*>(buf)->Status & JOB_STATUS_PAUSED);
  EXPECT_EQ(std::u16string(reinterpret_cast<JOB_INFO_2W*>(buf)->pDriverName), u"QV Universal Driver");
  ASSERT_TRUE(SetJobW(other, id, 0, nullptr, JOB_CONTROL_CANCEL));
  // The cancel came through another handle, and the job's own handle learns of it at the next
  // write. EndDocPrinter then fails too, so the old file stays.
  EXPECT_FALSE(Write(h, "more"));
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_EQ(ReadFile(dir + "/keep.prn"), "old");
  EXPECT_EQ(FileCount(dir), 1u);

  // FILE: without an output file, and a folder that does not exist.
  EXPECT_EQ(StartDoc(h, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(StartDoc(h, u"C:\\nowhere\\x.prn"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // The two failed starts left no document open on the handle, so a write must be refused.
  EXPECT_FALSE(WritePrinter(h, buf, 1, &needed));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
}

// A job that loses bytes on the way to its file is never delivered: the previous output stays
// and no partial file is left. The file-size limit cuts the write here as a full disk does.
TEST_F(SpoolerTest, JobThatLostBytesLeavesThePreviousOutput) {
  std::string dir = Folder(u"C:\\out");
  { std::ofstream(dir + "/keep.prn") << "old"; }
  HANDLE h = Open(kPrinter);
  ASSERT_NE(h, nullptr);
  // The limit set below applies to the whole process, and its hard part cannot be raised again
  // without privilege, so the job runs in a child.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Going over the file-size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored the write returns an error instead, as it does on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // 1 MiB as both the soft and the hard limit; the write of 2 MiB below is cut halfway.
    const rlimit limit{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Stays 0 if each step does what it must; otherwise the number of the first wrong step becomes
    // the exit status, the child's only report.
    int step = 0;
    if (StartDoc(h, u"C:\\out\\keep.prn") == 0) step = 1;
    else if (Write(h, std::string(2 << 20, 'x'))) step = 2;
    else if (Write(h, "more")) step = 3;  // nothing more after a loss
    else if (EndDocPrinter(h)) step = 4;
    ::_exit(step);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << "1 StartDoc failed, 2 the cut write succeeded, 3 a later write succeeded, "
                                   "4 the job was delivered";
  const std::string kept = ReadFile(dir + "/keep.prn");
  // EXPECT_TRUE with a size in the message, because EXPECT_EQ would print megabytes of the file on
  // failure.
  EXPECT_TRUE(kept == "old") << "replaced by " << kept.size() << " bytes";
  EXPECT_EQ(FileCount(dir), 1u) << "no partial file left";
}

// A process that dies in the middle of a job leaves no bytes under a name (a job's file has none
// until it is put in place), and its row and mark go when the next job starts; live jobs keep
// theirs, whichever process they belong to.
TEST_F(SpoolerTest, JobsOfProcessesThatAreGoneAreRemovedWhenTheNextJobStarts) {
  std::string dir = Folder(u"C:\\out");
  HANDLE h = Open(kPrinter);
  ASSERT_NE(h, nullptr);
  // This job belongs to the test's own process and stays open throughout, so the clean-up has a
  // live job it must leave alone.
  const DWORD live = StartDoc(h, u"C:\\out\\live.prn");
  ASSERT_NE(live, 0u);
  ASSERT_TRUE(Write(h, "live "));
  // Carries the child's job number back. The child is killed, so it has no exit status to report
  // with.
  int ids[2];
  ASSERT_EQ(::pipe(ids), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HANDLE c = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
    DWORD id = OpenPrinterW(name(kPrinter), &c, &def) ? StartDoc(c, u"C:\\out\\dead.prn") : 0;
    // 0 tells the parent that the job did not get as far as it should.
    if (id != 0 && !Write(c, "partial")) id = 0;
    (void)!::write(ids[1], &id, sizeof id);
    ::raise(SIGKILL);
  }
  DWORD dead = 0;
  // Blocks until the child has written its number.
  ASSERT_EQ(::read(ids[0], &dead, sizeof dead), static_cast<ssize_t>(sizeof dead));
  ::close(ids[0]);
  ::close(ids[1]);
  int st = 0;
  // Waiting makes certain that the child is gone before the next job starts, which is when its
  // leftovers are to be cleared.
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_NE(dead, 0u);
  BYTE buf[1024];
  DWORD needed = 0;
  ASSERT_TRUE(GetJobW(h, dead, 1, buf, sizeof buf, &needed)) << "the killed job's row is left";
  ASSERT_EQ(FileCount(dir), 0u) << "no job's bytes under a name, neither the live one's nor the killed one's";

  // A second handle, because h still has its own document open.
  HANDLE next = Open(kPrinter);
  ASSERT_NE(StartDoc(next, u"C:\\out\\next.prn"), 0u);
  EXPECT_FALSE(GetJobW(h, dead, 1, buf, sizeof buf, &needed)) << "the killed job's row is removed";
  EXPECT_TRUE(GetJobW(h, live, 1, buf, sizeof buf, &needed)) << "the live job's row stays";
  // The live job goes on after the clean-up. Its output must hold the bytes written before it and
  // those written now.
  ASSERT_TRUE(Write(h, "job"));
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(ReadFile(dir + "/live.prn"), "live job");
  ASSERT_TRUE(EndDocPrinter(next));
  EXPECT_EQ(FileCount(dir), 2u) << "the two outputs";
  // The spool folder holds one mark for each job under way, so it is empty once both jobs are done
  // and the killed one has been cleared away.
  EXPECT_EQ(FileCount(root_ + "/spool"), 0u) << "no job marks once the jobs are done";
}

// What a killed job left goes as soon as another process opens the store, without waiting for
// a job: its row and its mark.
TEST_F(SpoolerTest, AKilledJobsRowAndMarkGoWhenAProcessOpensTheStore) {
  std::string dir = Folder(u"C:\\out");
  int ids[2];
  ASSERT_EQ(::pipe(ids), 0);
  // A child that opens the store (and prints a job it is killed in, with job).
  auto child = [&](bool job) {
    // Only the parent returns from the lambda. The child ends inside it, by _exit or by the
    // signal, so the rest of the test never runs twice.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    HANDLE c = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
    // Exit status 1 stands for a failed step and 0 for a child that only had to open the printer.
    if (!OpenPrinterW(name(kPrinter), &c, &def)) ::_exit(1);
    if (!job) ::_exit(0);
    const DWORD id = StartDoc(c, u"C:\\out\\dead.prn");
    if (id == 0 || !Write(c, std::string(100000, 'x'))) ::_exit(1);
    (void)!::write(ids[1], &id, sizeof id);
    ::raise(SIGKILL);
    ::_exit(2);
  };
  int st = 0;
  pid_t pid = child(true);
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  // Checked before the read below: a child that failed earlier wrote no number, and as this
  // process holds the writing end too, the read would never return.
  ASSERT_TRUE(WIFSIGNALED(st)) << "the job failed before it was killed: " << st;
  DWORD dead = 0;
  ASSERT_EQ(::read(ids[0], &dead, sizeof dead), static_cast<ssize_t>(sizeof dead));
  ::close(ids[0]);
  ::close(ids[1]);
  EXPECT_EQ(FileCount(dir), 0u) << "the killed job's bytes had no name";
  ASSERT_EQ(FileCount(root_ + "/spool"), 1u) << "its mark";
  // The second child starts no document. Opening the printer must be enough to clear what the
  // first one left.
  pid = child(false);
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  // Checked before this process opens the printer again, so that the removal is the child's doing.
  EXPECT_EQ(FileCount(root_ + "/spool"), 0u) << "the mark is gone";
  HANDLE h = Open(kPrinter);
  ASSERT_NE(h, nullptr);
  BYTE buf[1024];
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(h, dead, 1, buf, sizeof buf, &needed)) << "the row is gone";
}

TEST_F(SpoolerTest, ClosingTheHandleEndsAnOpenJobWithoutOutput) {
  std::string dir = Folder(u"C:\\out");
  // Opened directly and not through Open, so this handle is not in handles_ and the test alone
  // decides when it is closed.
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
  ASSERT_TRUE(OpenPrinterW(name(kPrinter), &h, &def));
  ASSERT_NE(StartDoc(h, u"C:\\out\\closed.prn"), 0u);
  ASSERT_TRUE(Write(h, "bytes"));
  // Closing must succeed although a document is open; the job is dropped, not delivered.
  ASSERT_TRUE(ClosePrinter(h));
  EXPECT_EQ(FileCount(dir), 0u);
  EXPECT_FALSE(ClosePrinter(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SpoolerTest, PrinterKeyHoldsPortAndDevModeValues) {
  // The driver reads "Port" from the printer's machine key directly.
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Print\\Printers\\QV Demo Printer",
                          0, KEY_READ, &k),
            ERROR_SUCCESS);
  char port[64];
  DWORD cb = sizeof port;
  ASSERT_EQ(RegQueryValueExA(k, "Port", nullptr, nullptr, reinterpret_cast<BYTE*>(port), &cb), ERROR_SUCCESS);
  // EXPECT_STREQ reads up to the terminator, so the value must have been stored with one.
  EXPECT_STREQ(port, "FILE:");
  RegCloseKey(k);
}

TEST_F(SpoolerTest, JobTakesTheDevModeOfTheHandleDefaults) {
  Folder(u"C:\\out");
  DEVMODEW dm{};
  // The size must be filled in even where just one other field matters, since a DEVMODE with a
  // nonsense size is refused, as shown further down.
  dm.dmSize = sizeof dm;
  dm.dmCopies = 3;
  PRINTER_DEFAULTSW def{nullptr, &dm, PRINTER_ACCESS_USE};
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(name(kPrinter), &h, &def));
  // This handle did not come from Open, so it is handed to TearDown here.
  handles_.push_back(h);
  DWORD id = StartDoc(h, u"C:\\out\\dm.prn");
  ASSERT_NE(id, 0u);
  BYTE buf[2048];
  DWORD needed = 0;
  ASSERT_TRUE(GetJobW(h, id, 2, buf, sizeof buf, &needed));
  auto* job = reinterpret_cast<JOB_INFO_2W*>(buf);
  // StartDocPrinter was given no DEVMODE, so whatever the job reports must come from the handle's
  // defaults.
  ASSERT_NE(job->pDevMode, nullptr);
  EXPECT_EQ(job->pDevMode->dmCopies, 3);
  ASSERT_TRUE(AbortPrinter(h));

  DEVMODEW bad{};
  // Two bytes cannot be the size of a DEVMODE, so the open itself fails and no later call has to
  // deal with it.
  bad.dmSize = 2;
  PRINTER_DEFAULTSW badDef{nullptr, &bad, PRINTER_ACCESS_USE};
  EXPECT_FALSE(OpenPrinterW(name(kPrinter), &h, &badDef));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SpoolerTest, PathPortJobIsRenamedIntoPlace) {
  std::string dir = Folder(u"C:\\spool");
  AddPrinter(u"Path Printer", u"C:\\spool\\out.prn");
  HANDLE h = Open(u"Path Printer");
  // Without an output file the job goes to the port, which is itself a path here.
  ASSERT_NE(StartDoc(h, nullptr), 0u);
  ASSERT_TRUE(Write(h, "path port bytes"));
  EXPECT_FALSE(fs::exists(dir + "/out.prn"));
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(ReadFile(dir + "/out.prn"), "path port bytes");
}

// A job that carries a password, an account code or a PIN is written owner-only whatever the
// umask; any other job follows the umask.
TEST_F(SpoolerTest, ConfidentialJobOutputIsOwnerOnlyWhateverTheUmask) {
  const std::string dir = Folder(u"C:\\spool");
  AddPrinter(u"Path Printer", u"C:\\spool\\out.prn");
  HANDLE h = Open(u"Path Printer");
  // The mark belongs to a document, so without one there is nothing to mark and the call fails.
  EXPECT_FALSE(qv::platform::MarkJobConfidential(h)) << "no document started";
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  // With this umask an ordinary job gives 0666 & ~022 = 0644, which tells the two kinds of job
  // apart.
  const mode_t saved = ::umask(022);
  const struct {
    bool confidential;
    mode_t mode;
  } cases[] = {{true, 0600}, {false, 0644}, {true, 0600}};
  // The jobs share one handle and one output file. The plain job in the middle shows that the mark
  // ends with its job, and the last one that the mode does not come from the file being replaced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confidential ? "confidential" : "plain");
    ASSERT_NE(StartDoc(h, nullptr), 0u) << GetLastError();
    // The same bytes in each case, so it is the mark that decides the mode and not the contents.
    ASSERT_TRUE(Write(h, "@PJL SET VLOGINPWD=\"secret\"\r\n"));
    // The mark is set after bytes have been written: it may come at any point up to the end of the
    // document.
    if (c.confidential) {
      EXPECT_TRUE(qv::platform::MarkJobConfidential(h));
    }
    ASSERT_TRUE(EndDocPrinter(h));
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/out.prn").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
  }
  ::umask(saved);
}

TEST_F(SpoolerTest, SocketPortJobReachesLoopbackListener) {
  int port = 0;
  const int listener = LoopbackListener(&port);
  ASSERT_GE(listener, 0);

  std::string received;
  // Reads until the other side closes the connection. The spooler has to close it at the end of
  // the job, or the join below would never return.
  std::thread server([&] {
    int c = ::accept(listener, nullptr, nullptr);
    char buf[4096];
    for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) received.append(buf, static_cast<size_t>(n));
    ::close(c);
  });

  std::string url = "socket://127.0.0.1:" + std::to_string(port);
  // The URL is plain ASCII, so each char can be widened to one UTF-16 unit.
  AddPrinter(u"Socket Printer", std::u16string(url.begin(), url.end()).c_str());
  HANDLE h = Open(u"Socket Printer");
  ASSERT_NE(StartDoc(h, nullptr), 0u) << GetLastError();
  ASSERT_TRUE(Write(h, "PCL XL bytes "));
  ASSERT_TRUE(Write(h, std::string(70000, 'z')));
  ASSERT_TRUE(EndDocPrinter(h));
  // Joined before received is compared, because the thread is still appending to it until then.
  server.join();
  ::close(listener);
  EXPECT_EQ(received, "PCL XL bytes " + std::string(70000, 'z'));

  // A port without a usable host and port number is refused when a printer is to use it,
  // with what is wrong; one that a store already holds is refused at the start of a document.
  const struct {
    const char16_t* port;
    const char* problem;
  } bad[] = {
      {u"socket://10.1.2.3", "it has no port number (socket://HOST:PORT)"},
      {u"socket://127.0.0.1:", "it has no port number (socket://HOST:PORT)"},
      {u"socket://:9100", "it names no host (socket://HOST:PORT)"},
      {u"socket://bad host:9100", "its host is not a host name or address"},
      {u"socket://10.1.2.3:0", "its port number is not a number from 1 to 65535"},
      {u"socket://10.1.2.3:65536", "its port number is not a number from 1 to 65535"},
      {u"socket://10.1.2.3:91a", "its port number is not a number from 1 to 65535"},
  };
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    const std::u16string port(bad[i].port);
    SCOPED_TRACE(std::string(port.begin(), port.end()));
    EXPECT_EQ(qv::platform::SocketPortProblem(port), bad[i].problem);
    // A name for each case, "Bad Socket A" onwards, since printer names must be unique.
    const std::u16string printer = u"Bad Socket " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    PRINTER_INFO_2W p{};
    p.pPrinterName = name(printer.c_str());
    p.pPortName = name(port.c_str());
    p.pDriverName = name(u"QV Universal Driver");
    // The first line of defence: a printer cannot be added on such a port.
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PORT);
    HKEY ports = nullptr;
    // Enters the port into the registry's list of ports by hand. AddPrinterW then takes it for a
    // known port, which is the way a faulty port can get as far as StartDocPrinter.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &ports, nullptr),
              ERROR_SUCCESS);
    // Two bytes: the terminator of an empty string.
    ASSERT_EQ(RegSetValueExW(ports, port.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(u""), 2), ERROR_SUCCESS);
    RegCloseKey(ports);
    AddPrinter(printer.c_str(), port.c_str());
    HANDLE b = Open(printer.c_str());
    EXPECT_EQ(StartDoc(b, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  }
  EXPECT_EQ(qv::platform::SocketPortProblem(u"socket://127.0.0.1:9100"), "");
  // The brackets keep an IPv6 address together, so its own colons are not taken for the one before
  // the port number.
  EXPECT_EQ(qv::platform::SocketPortProblem(u"socket://[::1]:9100"), "");
  EXPECT_EQ(qv::platform::SocketPortProblem(u"C:\\out\\job.prn"), "") << "not a socket port";
}

// A printer that accepts the connection and then stops reading: the job fails once the port
// took no byte for the printer's transmission retry time-out, instead of waiting for ever.
TEST_F(SpoolerTest, SocketPortThatStopsReadingFailsTheJobAfterTheRetryTimeout) {
  int port = 0;
  const int listener = LoopbackListener(&port);
  ASSERT_GE(listener, 0);
  const std::string url = "socket://127.0.0.1:" + std::to_string(port);
  AddPrinter(u"Stalled Printer", std::u16string(url.begin(), url.end()).c_str());
  HANDLE h = Open(u"Stalled Printer");

  // The time-out is the printer's setting; a new printer waits a minute.
  BYTE buf[1024];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterW(h, 5, buf, sizeof buf, &needed));
  // A copy of the record, but its string pointers still lead into buf. buf must therefore stay as
  // it is until SetPrinterW has been called.
  PRINTER_INFO_5W five = *reinterpret_cast<PRINTER_INFO_5W*>(buf);
  EXPECT_EQ(five.TransmissionRetryTimeout, 60000u);
  five.TransmissionRetryTimeout = 700;
  ASSERT_TRUE(SetPrinterW(h, 5, reinterpret_cast<LPBYTE>(&five), 0)) << GetLastError();
  ASSERT_TRUE(GetPrinterW(h, 5, buf, sizeof buf, &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_5W*>(buf)->TransmissionRetryTimeout, 700u);

  int peer = -1;
  std::thread server([&] { peer = ::accept(listener, nullptr, nullptr); });  // and never reads
  ASSERT_NE(StartDoc(h, nullptr), 0u) << GetLastError();
  // Far more than the two sides' socket buffers hold.
  const std::string block(1 << 20, 'x');
  // 64 MiB in all. The writes succeed although the peer reads nothing, because the job is spooled
  // first; the failure comes from EndDocPrinter.
  for (int k = 0; k < 64; ++k) ASSERT_TRUE(Write(h, block));
  // The clock starts after the writes, so only the delivery is timed.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  const auto took = std::chrono::steady_clock::now() - start;
  // The time-out is 700 ms; the wide margin allows for a slow machine.
  EXPECT_LT(took, std::chrono::seconds(10)) << "the stall was not noticed";
  // peer is set by the thread, so it may be read only after the join.
  server.join();
  if (peer >= 0) ::close(peer);
  ::close(listener);
}

// A job is printed only when the printer took its bytes, not when they reached the kernel's
// buffers: a peer that accepts and never reads fails a job of a few hundred kilobytes (which
// those buffers hold) after the retry time-out, and a peer that reads a little and then closes
// the connection fails it with an error that says so. Loopback only, each peer on an ephemeral
// port; the time-out is short and every case is bounded.
TEST_F(SpoolerTest, SocketPortJobSucceedsOnlyWhenThePrinterTookItsBytes) {
  enum class Peer { kReadsAll, kNeverReads, kClosesMidJob };
  const struct {
    Peer peer;
    // 300000 bytes fit into the socket buffers, so sending them proves nothing about the printer.
    // 4 MiB do not fit, so the peer closes while the job is still being sent.
    size_t bytes;
    bool delivered;
    // Looked at only when the job is not delivered.
    DWORD error;
    const char* why;
  } cases[] = {
      {Peer::kReadsAll, 300000, true, 0, "a printer that reads the job"},
      {Peer::kNeverReads, 300000, false, ERROR_TIMEOUT, "a printer that reads nothing"},
      {Peer::kClosesMidJob, 4 << 20, false, ERROR_BROKEN_PIPE, "a printer that closes mid-job"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    int port = 0;
    const int listener = LoopbackListener(&port, 4096);  // the peer's buffer holds little
    ASSERT_GE(listener, 0);
    const std::string url = "socket://127.0.0.1:" + std::to_string(port);
    const std::u16string printer = u"Taking Printer " + std::u16string(1, static_cast<char16_t>(u'A' + k++));
    AddPrinter(printer.c_str(), std::u16string(url.begin(), url.end()).c_str());
    HANDLE h = Open(printer.c_str());
    BYTE info[1024];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(h, 5, info, sizeof info, &needed));
    PRINTER_INFO_5W five = *reinterpret_cast<PRINTER_INFO_5W*>(info);
    five.TransmissionRetryTimeout = 700;
    ASSERT_TRUE(SetPrinterW(h, 5, reinterpret_cast<LPBYTE>(&five), 0)) << GetLastError();

    // Written by the server thread and read here after the join.
    size_t received = 0;
    int held = -1;
    std::thread server([&] {
      const int peer = ::accept(listener, nullptr, nullptr);
      if (peer < 0) return;
      char buf[4096];
      switch (c.peer) {
        case Peer::kReadsAll:
          for (ssize_t n; (n = ::read(peer, buf, sizeof buf)) > 0;) received += static_cast<size_t>(n);
          ::close(peer);
          break;
        // The connection stays open, so that the job fails by its time-out and not because the
        // peer went away.
        case Peer::kNeverReads: held = peer; break;  // closed once the job is over
        case Peer::kClosesMidJob:
          // read answers -1 on an error, which would turn into a huge size_t; the max makes it 0.
          received = static_cast<size_t>(std::max<ssize_t>(::read(peer, buf, sizeof buf), 0));
          ::close(peer);  // with bytes unread: the connection is reset
          break;
      }
    });
    ASSERT_NE(StartDoc(h, nullptr), 0u) << GetLastError();
    ASSERT_TRUE(Write(h, std::string(c.bytes, 'j')));
    const auto start = std::chrono::steady_clock::now();
    // EndDocPrinter returns a BOOL, where any value but 0 means success, so it is compared with
    // FALSE to get a proper bool.
    EXPECT_EQ(EndDocPrinter(h) != FALSE, c.delivered);
    if (!c.delivered) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    server.join();
    if (held >= 0) ::close(held);
    ::close(listener);
    // For a failed job the number of bytes that arrived depends on the buffers, so it is not
    // checked.
    if (c.delivered) {
      EXPECT_EQ(received, c.bytes);
    }
  }
}

TEST_F(SpoolerTest, SocketPortNamingAnotherHostIsConnectedToThatHost) {
  // The connection seam stands in for the network: nothing leaves the machine.
  int pair[2];
  // Two connected sockets: the spooler gets pair[0] as its connection to the printer and the test
  // reads the device's side from pair[1].
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::vector<std::string> asked;
  // Takes the place of the real connect and answers with a socket, or with -1 for a failure. It
  // notes each request, accepts the first and refuses the second.
  qv::platform::SetTcpConnector([&](const std::string& host, int port) {
    asked.push_back(host + " " + std::to_string(port));
    return asked.size() == 1 ? pair[0] : -1;
  });
  AddPrinter(u"Remote Socket", u"socket://10.1.2.3:9100");
  // This port has a name that says nothing to the network. The host and the port number must come
  // from its settings.
  ASSERT_TRUE(qv::platform::AddTcpIpPort(u"IP_printer01", [] {
    qv::platform::TcpIpPortSettings s;
    s.hostAddress = u"printer01.example";
    s.portNumber = 9101;
    return s;
  }()));
  AddPrinter(u"Remote Port", u"IP_printer01");
  HANDLE h = Open(u"Remote Socket");
  ASSERT_NE(StartDoc(h, nullptr), 0u) << GetLastError();
  ASSERT_TRUE(Write(h, "to the device"));
  ASSERT_TRUE(EndDocPrinter(h));
  char buf[64] = {};
  // "to the device" is 13 bytes long. buf starts out zeroed, so the text is terminated for the
  // comparison that follows.
  EXPECT_EQ(::read(pair[1], buf, sizeof buf), 13);
  EXPECT_STREQ(buf, "to the device");
  ::close(pair[1]);
  // A refused connection fails the job at its end.
  HANDLE r = Open(u"Remote Port");
  ASSERT_NE(StartDoc(r, nullptr), 0u) << GetLastError();
  ASSERT_TRUE(Write(r, "bytes"));
  // StartDocPrinter and the write both succeed, as the connection's failure is reported by the end
  // of the document.
  EXPECT_FALSE(EndDocPrinter(r));
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
  // The connector holds references to this test's local variables, so it has to be removed before
  // they go out of scope.
  qv::platform::SetTcpConnector({});
  EXPECT_EQ(asked, (std::vector<std::string>{"10.1.2.3 9100", "printer01.example 9101"}));
}

TEST_F(SpoolerTest, XcvDataAnswersFromPortSettings) {
  qv::platform::TcpIpPortSettings s;
  s.hostAddress = u"192.168.0.10";
  s.portNumber = 9101;
  s.snmpCommunity = u"private";
  s.queueName = u"lp";
  ASSERT_TRUE(qv::platform::AddTcpIpPort(u"IP_192.168.0.10", s));
  // s is used again with another host, so the second port takes over the remaining settings.
  s.hostAddress = u"printer01";
  ASSERT_TRUE(qv::platform::AddTcpIpPort(u"IP_printer01", s));

  HANDLE x = nullptr;
  PRINTER_DEFAULTSW def{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  // The name may begin with a server, as here, or straight with the comma, as further down; what
  // follows the comma selects the port.
  ASSERT_TRUE(OpenPrinterW(name(u"\\\\QVHOST\\,XcvPort IP_192.168.0.10"), &x, &def));
  handles_.push_back(x);

  // status starts at 99, so a call that returns TRUE without setting it is noticed. The output
  // buffer is 260 characters, hence 520 bytes.
  auto text = [&](HANDLE h, const char16_t* what) {
    char16_t out[260] = {};
    DWORD needed = 0, status = 99;
    EXPECT_TRUE(XcvDataW(h, what, nullptr, 0, reinterpret_cast<PBYTE>(out), 520, &needed, &status));
    EXPECT_EQ(status, ERROR_SUCCESS) << static_cast<int>(what[0]);
    return std::u16string(out);
  };
  auto dword = [&](HANDLE h, const char16_t* what) {
    DWORD out = 0, needed = 0, status = 99;
    EXPECT_TRUE(XcvDataW(h, what, nullptr, 0, reinterpret_cast<PBYTE>(&out), 4, &needed, &status));
    EXPECT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(needed, 4u);
    return out;
  };
  EXPECT_EQ(text(x, u"IPAddress"), u"192.168.0.10");
  EXPECT_EQ(text(x, u"HostAddress"), u"192.168.0.10");
  EXPECT_EQ(text(x, u"SNMPCommunity"), u"private");
  EXPECT_EQ(text(x, u"QueueName"), u"lp");
  EXPECT_EQ(dword(x, u"PortNumber"), 9101u);
  // The settings above name no protocol, so this is the default.
  EXPECT_EQ(dword(x, u"Protocol"), PROTOCOL_RAWTCP_TYPE);
  EXPECT_EQ(dword(x, u"SNMPEnabled"), 1u);

  char16_t tiny[2];
  DWORD needed = 0, status = 0;
  // XcvDataW itself succeeds even when the request does not; the port's own answer is in status.
  ASSERT_TRUE(XcvDataW(x, u"IPAddress", nullptr, 0, reinterpret_cast<PBYTE>(tiny), sizeof tiny, &needed, &status));
  EXPECT_EQ(status, ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(needed, 26u);

  HANDLE byName = nullptr;
  ASSERT_TRUE(OpenPrinterW(name(u",XcvPort IP_printer01"), &byName, &def));
  handles_.push_back(byName);
  EXPECT_EQ(text(byName, u"IPAddress"), u"") << "a host name is no IP address";
  EXPECT_EQ(text(byName, u"HostAddress"), u"printer01");

  // The machine's registry holds the port as its monitor keeps it.
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\"
                          u"IP_192.168.0.10",
                          0, KEY_READ, &k),
            ERROR_SUCCESS);
  char16_t ip[32];
  DWORD cb = sizeof ip;
  ASSERT_EQ(RegQueryValueExW(k, u"IPAddress", nullptr, nullptr, reinterpret_cast<BYTE*>(ip), &cb), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(ip), u"192.168.0.10");
  RegCloseKey(k);

  // No such port has been added, so the open fails; a handle is not given out for a name that
  // leads nowhere.
  EXPECT_FALSE(OpenPrinterW(name(u",XcvPort IP_10.9.9.9"), &byName, &def));
}

TEST_F(SpoolerTest, AddPortThroughTheMonitorAndEnumPorts) {
  HANDLE mon = nullptr;
  PRINTER_DEFAULTSW def{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(name(u",XcvMonitor Standard TCP/IP Port"), &mon, &def));
  handles_.push_back(mon);
  PORT_DATA_1 pd{};
  // The counts include the terminator: 11 characters and one more, two bytes each.
  std::memcpy(pd.sztPortName, u"IP_10.0.0.5", 12 * 2);
  pd.dwVersion = 1;
  pd.dwProtocol = 1;
  pd.cbSize = sizeof pd;
  std::memcpy(pd.sztHostAddress, u"10.0.0.5", 9 * 2);
  std::memcpy(pd.sztSNMPCommunity, u"public", 7 * 2);
  pd.dwPortNumber = 9100;
  pd.dwSNMPEnabled = 1;
  pd.dwSNMPDevIndex = 1;
  DWORD needed = 0, status = 99;
  // The handle is for the monitor, not for one port, so the name of the new port comes from the
  // record.
  ASSERT_TRUE(XcvDataW(mon, u"AddPort", reinterpret_cast<PBYTE>(&pd), sizeof pd, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_SUCCESS);
  ASSERT_TRUE(XcvDataW(mon, u"AddPort", reinterpret_cast<PBYTE>(&pd), sizeof pd, nullptr, 0, &needed, &status))
      << "an existing port: the call succeeds, the monitor says why not";
  EXPECT_EQ(status, ERROR_ALREADY_EXISTS);
  // The record still claims its full size in cbSize, but only 100 bytes are passed. The length
  // passed in must be checked before the fields are read.
  ASSERT_TRUE(XcvDataW(mon, u"AddPort", reinterpret_cast<PBYTE>(&pd), 100, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_INVALID_PARAMETER) << "a short record is refused";

  DWORD count = 0;
  EXPECT_FALSE(EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count));
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buf.data(), needed, &needed, &count));
  auto* ports = reinterpret_cast<PORT_INFO_2W*>(buf.data());
  // FILE: and the port just added. The refused repeat and the short record have left nothing
  // behind.
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(ports[0].pPortName), u"FILE:");
  EXPECT_EQ(std::u16string(ports[0].pDescription), u"Local Port");
  EXPECT_EQ(std::u16string(ports[1].pPortName), u"IP_10.0.0.5");
  EXPECT_EQ(std::u16string(ports[1].pDescription), u"Standard TCP/IP Port");

  char narrow[512];
  ASSERT_TRUE(EnumPortsA(nullptr, 2, reinterpret_cast<LPBYTE>(narrow), sizeof narrow, &needed, &count));
  EXPECT_STREQ(reinterpret_cast<PORT_INFO_2A*>(narrow)[1].pDescription, "Standard TCP/IP Port");
}

TEST_F(SpoolerTest, PortsOfOtherMonitorsAreListedWithTheirDescriptions) {
  ASSERT_TRUE(qv::platform::AddMonitorPort(u"USB001", u"USB Monitor", u"Virtual printer port for USB"));
  ASSERT_TRUE(qv::platform::AddMonitorPort(u"USB001", u"USB Monitor", u"USB port, renamed"));
  EXPECT_FALSE(qv::platform::AddMonitorPort(u"", u"USB Monitor", u"x")) << "a port needs a name";
  EXPECT_FALSE(qv::platform::AddMonitorPort(u"P", u"", u"x")) << "and a monitor";
  DWORD needed = 0, count = 0;
  // The result is not checked, because without a buffer the call cannot succeed; it is made for
  // the size it puts into needed.
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buf.data(), needed, &needed, &count));
  auto* ports = reinterpret_cast<PORT_INFO_2W*>(buf.data());
  // FILE: and USB001: adding the same name twice gives one port, not two.
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(ports[1].pPortName), u"USB001");
  EXPECT_EQ(std::u16string(ports[1].pMonitorName), u"USB Monitor");
  EXPECT_EQ(std::u16string(ports[1].pDescription), u"USB port, renamed") << "added again: replaced";
}

TEST_F(SpoolerTest, PrinterDataWrittenByOneProcessIsReadByAnother) {
  // Opened before the child exists, so the read at the end shows that an older handle sees what
  // another process has written since.
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HANDLE c = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    char16_t printer[] = u"QV Demo Printer";
    char16_t value[] = u"Setup";
    DWORD v = 0x2188;
    bool ok = OpenPrinterW(printer, &c, &def) &&
              SetPrinterDataW(c, value, REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4) == ERROR_SUCCESS;
    ::_exit(ok ? 0 : 1);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  DWORD v = 0, type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(h, name(u"Setup"), &type, reinterpret_cast<LPBYTE>(&v), 4, &needed), ERROR_SUCCESS);
  EXPECT_EQ(v, 0x2188u);
}

// The record of a printer is read as it stands now, whoever changed it since it was last read:
// this process (through the spooler or straight into its key) or another one.
TEST_F(SpoolerTest, APrintersRecordIsReadAsItIsNowWhoeverChangedIt) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  // Reads the whole record again at each call. A failure gives "(failed)", which matches none of
  // the expected comments.
  auto comment = [&] {
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (!GetPrinterW(h, 2, buf.data(), needed, &needed)) return std::u16string(u"(failed)");
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    return std::u16string(info->pComment != nullptr ? info->pComment : u"");
  };
  // Reads the record, changes one field and writes everything back, so the other settings survive.
  // It captures nothing and takes the handle as a parameter, so the child process can use it with
  // its own.
  auto setComment = [](HANDLE printer, const char16_t* text) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (!GetPrinterW(printer, 2, buf.data(), needed, &needed)) return false;
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    // SetPrinterW takes a pointer to writable text, and the copy has to live until that call
    // returns.
    std::u16string copy(text);
    info->pComment = copy.data();
    return SetPrinterW(printer, 2, buf.data(), 0) != FALSE;
  };
  const std::u16string before = comment();
  // A second read without a change in between, so that a value remembered from the first would
  // already be in use when the changes begin.
  EXPECT_EQ(comment(), before);
  ASSERT_TRUE(setComment(h, u"changed here"));
  EXPECT_EQ(comment(), u"changed here");
  // Straight into the printer's key, as the registry calls write it.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, name(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\QV Demo Printer"), 0,
                          KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  const std::u16string direct = u"written to the key";
  // The printer's comment is the value "Description" in its key. The size counts bytes and
  // includes the terminator.
  ASSERT_EQ(RegSetValueExW(key, name(u"Description"), 0, REG_SZ, reinterpret_cast<const BYTE*>(direct.c_str()),
                           static_cast<DWORD>((direct.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(comment(), direct);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HANDLE c = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    char16_t printer[] = u"QV Demo Printer";
    ::_exit(OpenPrinterW(printer, &c, &def) && setComment(c, u"changed elsewhere") ? 0 : 1);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(comment(), u"changed elsewhere");
}

// A printer's driver is read as it is now: a driver added again with another configuration
// file, here or by another process, or a value written straight into its key, is what the next
// question answers.
TEST_F(SpoolerTest, APrintersDriverIsReadAsItIsNowWhoeverChangedIt) {
  HANDLE h = Open(kPrinter);
  ASSERT_NE(h, nullptr);
  const std::u16string dir = qv::platform::GetDriverDirectoryW();
  // Asks with a null environment and at level 2 each time, so no earlier answer is reused by the
  // test itself.
  auto configFile = [&] {
    DWORD needed = 0;
    GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (!GetPrinterDriverW(h, nullptr, 2, buf.data(), needed, &needed)) return std::u16string(u"(failed)");
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
    return std::u16string(info->pConfigFile != nullptr ? info->pConfigFile : u"");
  };
  // Adds the driver under its existing name, which must succeed and replace the entry. It needs no
  // handle, so the child can call it as it is.
  auto addDriver = [](const char16_t* config) {
    std::u16string driverName = u"QV Universal Driver", env = u"Windows NT x86", driver = u"QWUC31RT.DLL",
                   data = u"QVDEMO.MDX", configName = config;
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = driverName.data();
    d.pEnvironment = env.data();
    d.pDriverPath = driver.data();
    d.pDataFile = data.data();
    d.pConfigFile = configName.data();
    return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)) != FALSE;
  };
  EXPECT_EQ(configFile(), dir + u"DEVO31VE.DLL");
  // Asked twice before anything changes, so that an answer kept by the process would be in place
  // by now.
  EXPECT_EQ(configFile(), dir + u"DEVO31VE.DLL") << "asked again";
  ASSERT_TRUE(addDriver(u"DEVO32VE.DLL"));
  EXPECT_EQ(configFile(), dir + u"DEVO32VE.DLL") << "added again here";
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          name(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3\\QV Universal Driver"),
                          0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  const std::u16string direct = u"DEVO33VE.DLL";
  ASSERT_EQ(RegSetValueExW(key, name(u"Configuration File"), 0, REG_SZ, reinterpret_cast<const BYTE*>(direct.c_str()),
                           static_cast<DWORD>((direct.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The value comes back without the driver directory: AddPrinterDriverW puts the directory in
  // front when it stores a name, and reading adds nothing.
  EXPECT_EQ(configFile(), direct) << "written to the key, as it stands";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child leaves at once through _exit, so the fixture is torn down by the parent alone.
  if (pid == 0) ::_exit(addDriver(u"DEVO34VE.DLL") ? 0 : 1);
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(configFile(), dir + u"DEVO34VE.DLL") << "added again by another process";
}

}  // namespace
