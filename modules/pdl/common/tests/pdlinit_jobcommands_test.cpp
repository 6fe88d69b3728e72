// Frame lines, notification, storage, accounting and login, bin lists, job reference and the
// page-count log of the job-control layer, case by case.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "lists/HandOverValues.h"
#include "pdl_fixture.h"
#include "platform/config.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/time.h"

namespace qv::pdl::test {
namespace {

using qv::platform::Config;

// A settings text, cut to its field with the terminator.
void Text(char* field, std::size_t size, const char* text) {
  // One byte is kept for the terminator, so a field of 4 bytes takes "abc" from "abcdef". The size
  // must be at least 1, since 0 - 1 would wrap to a huge length.
  const std::size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(field, text, n);
  field[n] = 0;
}

// Each test gets its own directory as the platform root, a fixed clock and cleared private
// settings. Files, registry values and dates therefore do not depend on the machine or on another
// test.
class JobCommands : public PdlFixture {
 protected:
  JobCommands() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array. root_
    // copies the result before the array goes out of scope.
    char pattern[] = "/tmp/qvpjlXXXXXX";
    root_ = mkdtemp(pattern);
    Config().root = root_;
    Config().utcOffsetMinutes = 0;
    At(2008, 3, 7);
    MAIN_PRIVATE_DATA& m = Main();
    // The header is saved around the reset, because assigning an empty structure would wipe it
    // together with the settings.
    const PRIVATE_SECTION_HEADER h = m.header;
    m = MAIN_PRIVATE_DATA{};
    m.header = h;
    m.copies = 1;
    // Differs from the private copy count of 1 on purpose: a quantity of 3 in the output shows
    // that the DEVMODE was read.
    Dm().dmCopies = 3;
    Dm().dmFields &= ~DM_COLLATE;
  }
  ~JobCommands() override {
    // The configuration lets go of the directory before it is deleted.
    qv::platform::ResetConfig();
    std::filesystem::remove_all(root_);
  }
  // Sets the clock to 09:30 on the given day. With the offset of 0 minutes, local time and UTC are
  // the same.
  static void At(int y, unsigned mo, unsigned d) {
    using namespace std::chrono;
    Config().fixedTime = sys_days{year{y} / month{mo} / day{d}} + hours{9} + minutes{30};
  }
  std::string root_;
};

// 1200 dpi is kept only for language code 0; codes 1 and 2 come down to 600. A quality of 0 also
// gives 600, while 300 and 150 pass through.
TEST_F(JobCommands, FrameLines) {
  struct Case {
    int language;
    short quality;
    const char* resolution;
  } const cases[] = {
      {0, 1200, "@PJL SET RESOLUTION=1200\r\n"}, {1, 1200, "@PJL SET RESOLUTION=600\r\n"},
      {2, 1200, "@PJL SET RESOLUTION=600\r\n"},  {0, 300, "@PJL SET RESOLUTION=300\r\n"},
      {0, 150, "@PJL SET RESOLUTION=150\r\n"},   {0, 0, "@PJL SET RESOLUTION=600\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    init.SetLanguageCode(c.language);
    Dm().dmPrintQuality = c.quality;
    EXPECT_EQ(Run([&] { init.SendResolution(&job); }), c.resolution);
  }
  // Toner saving: level 0 no line, 1 and others "0", 2 "75", 3 "50"; economy mode always.
  const std::pair<DWORD, const char*> lean[] = {{0, ""},
                                                {1, "@PJL SET VLEANLEVEL=0 \r\n"},
                                                {2, "@PJL SET VLEANLEVEL=75 \r\n"},
                                                {3, "@PJL SET VLEANLEVEL=50 \r\n"}};
  for (const auto& [level, bytes] : lean) {
    // The saving level starts at bit 20. The last round leaves level 3 set, which is why the
    // economy mode line after the loop says ON.
    Main().flags = level << 20;
    EXPECT_EQ(Run([&] { init.SendLeanLevel(&job); }), bytes) << level;
  }
  EXPECT_EQ(Run([&] { init.SendEconomode(&job); }), "@PJL SET ECONOMODE=ON \r\n");
  // Colour products: both name sets, and a preset outside the table writes nothing.
  const std::tuple<WORD, bool, const char*> products[] = {{0, true, "@PJL SET VCOLORPRODUCT=PRNSET \r\n"},
                                                          {0, false, "@PJL SET VCOLORPRODUCT=AUTO1 \r\n"},
                                                          {14, true, "@PJL SET VCOLORPRODUCT=PANTONE \r\n"},
                                                          {21, false, "@PJL SET VCOLORPRODUCT=ICCMATCH \r\n"},
                                                          {5, true, ""}};
  // Preset 0 shows the two name sets: PRNSET with the newer key, AUTO1 without it.
  for (const auto& [preset, newer, bytes] : products) {
    Model({{"NewColorReproduct", newer ? 1 : 0}});
    Main().colorReproduction = preset;
    EXPECT_EQ(Run([&] { init.SendColorProduct(&job); }), bytes) << preset;
  }
  // CustomUI 14: no JOB and no EOJ line, both UELs still there.
  Model({{"CustomUI", 14}});
  init.SetLanguageCode(0);
  const std::string header = Run([&] { init.SendJobHeader(&job); });
  EXPECT_EQ(header.find("@PJL JOB"), std::string::npos);
  // The two sequences follow each other directly, so nothing was written between them where the
  // EOJ line would be.
  EXPECT_EQ(Run([&] { init.SendDocumentEnd(&job); }), "\x1B%-12345X\x1B%-12345X");
}

TEST_F(JobCommands, ReadyMessageText) {
  // Bit 3 together with the value 2 below switches the ready message on. Without them the rows
  // could not tell a rejected text from a disabled message.
  Block().lockFlags = 1u << 3;
  Block().word32 = 2;
  struct Case {
    const char* text;
    bool twoByte;
    // One unacceptable character drops the whole line, not just that character. An empty text is
    // also dropped, unless the model has Support2byteWP, where it is sent as an empty display.
    const char* bytes;
  } const cases[] = {
      {"Plain", false, "@PJL RDYMSG DISPLAY=\"Plain\"\r\n"},
      {"\xC8t", false, "@PJL RDYMSG DISPLAY=\"\xC8t\"\r\n"},  // 200 lies in 160-223
      {"\xC8t\xE9", false, ""},                                  // 233 does not
      {"A\x82", false, ""},
      {"", false, ""},
      {"", true, "@PJL RDYMSG DISPLAY=\"\"\r\n"},
      {"a\"b", false, "@PJL RDYMSG DISPLAY=\"ab\"\r\n"},  // a quote cannot end the value early
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Model({{"Support2byteWP", c.twoByte ? 1 : 0}});
    Text(Block().department, sizeof Block().department, c.text);
    EXPECT_EQ(Run([&] { init.SendReadyMessage(&job); }), c.bytes);
  }
}

// An address is twelve digits, three for each octet, without dots. Eleven characters, a letter or
// an octet of 256 reject it, and then every notification line is missing, not only the address.
TEST_F(JobCommands, NotificationAddress) {
  Main().dword680 = 1;
  struct Case {
    const char* address;
    const char* line;
  } const cases[] = {
      {"192168001010", "@PJL SET VSENDADDR=\"192.168.001.010\"\r\n"},
      {"19216800101", ""},
      {"192168001256", ""},
      {"", ""},
      {"19216800101x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Text(Main().text688, sizeof Main().text688, c.address);
    // The whole header is needed here, because the address has to appear both before and after the
    // JOB line.
    const std::string header = Run([&] { init.SendJobHeader(&job); });
    if (*c.line != 0) {
      const std::size_t first = header.find(c.line);
      ASSERT_NE(first, std::string::npos);
      EXPECT_NE(header.find(c.line, header.find("@PJL JOB NAME")), std::string::npos) << "after JOB again";
      EXPECT_NE(header.find("@PJL USTATUS JOB=VSENDON"), std::string::npos);
    } else {
      // This short search text covers the address, the port and the ON values of the status lines
      // in one check.
      EXPECT_EQ(header.find("VSEND"), std::string::npos);
      EXPECT_EQ(header.find("USTATUS"), std::string::npos);
      EXPECT_EQ(header.find("@PJL SET JOBNAME"), std::string::npos);
    }
  }
  // The next job with a good address is notified again; the end switches job and page off.
  EXPECT_EQ(Run([&] { init.SendStatusOff(&job); }), "") << "still off for the job with the bad address";
  Text(Main().text688, sizeof Main().text688, "010000000001");
  // The same init object has just handled a rejected address. The accepted one must switch
  // notification back on, and SendStatusOff then has something to end.
  EXPECT_NE(Run([&] { init.SendJobHeader(&job); }).find("VSENDADDR=\"010.000.000.001\""), std::string::npos);
  EXPECT_EQ(Run([&] { init.SendStatusOff(&job); }),
            "@PJL USTATUS JOB=VSENDOFF \r\n@PJL USTATUS VPAGESTAT=VSENDOFF \r\n");
  // Operator message: cut to 32 characters; a tab drops it.
  Text(Main().text704, sizeof Main().text704, "0123456789012345678901234567890123456789");
  EXPECT_EQ(Run([&] { init.SendOperatorMessage(&job); }),
            "@PJL OPMSG DISPLAY=\"01234567890123456789012345678901\"\r\n");
  Text(Main().text704, sizeof Main().text704, "a\tb");
  EXPECT_EQ(Run([&] { init.SendOperatorMessage(&job); }), "");
}

TEST_F(JobCommands, StorageModes) {
  Model({{"ModelGeneration", 1}});
  Block().installedOptions = SETUP_OPTION_HARDDISK;
  Text(Block().userName, sizeof Block().userName, "ann");
  // The custom name gives the names text below, which every row expects between its storage lines
  // and the quantity.
  Main().jobNameFlags = 1;
  Main().jobNameOverwrite = 1;  // no date stamp
  Text(Main().customJobName, sizeof Main().customJobName, "Doc");
  const std::string names = "@PJL SET USERNAME=\"ann\"\r\n@PJL SET JOBNAME=\"Doc\"\r\n";
  struct Case {
    DWORD storage;
    // Four digits and the terminator of the literal. Only the four are copied into accessCode, so
    // the field itself gets no terminator. Digits may be the values 0 to 9 or characters, even
    // mixed, as in the row that gives 9876. The x in "12x4" ends the key after 12.
    const char code[5];
    DWORD options;
    const char* lines;
  } const cases[] = {
      {0, "", SETUP_OPTION_HARDDISK, "@PJL SET HOLD=ON \r\n@PJL SET HOLDTYPE=PUBLIC \r\n"},
      {1, "", SETUP_OPTION_HARDDISK, "@PJL SET HOLD=PROOF \r\n"},
      {2, "", SETUP_OPTION_HARDDISK, "@PJL SET HOLD=STORE \r\n"},
      {2 | (1u << 21), "\x01\x02\x03\x04", SETUP_OPTION_HARDDISK,
       "@PJL SET HOLD=STORE \r\n@PJL SET HOLDTYPE=PRIVATE \r\n@PJL SET HOLDKEY=\"1234\"\r\n"},
      {3, "\x09" "8\x07" "6", SETUP_OPTION_HARDDISK,
       "@PJL SET HOLD=ON \r\n@PJL SET HOLDTYPE=PRIVATE \r\n@PJL SET HOLDKEY=\"9876\"\r\n"},
      {3, "12x4", SETUP_OPTION_HARDDISK, "@PJL SET HOLD=ON \r\n@PJL SET HOLDTYPE=PRIVATE \r\n@PJL SET HOLDKEY=\"12\"\r\n"},
      {5, "", SETUP_OPTION_HARDDISK,
       "@PJL SET HOLD=VTEMPORARY\r\n@PJL SET HOLDTYPE=PUBLIC \r\n@PJL SET VBARCODEOUTPUT=OFF\r\n"
       "@PJL SET VDATE=\" 03/07/2008 09:30\"\r\n"},
      {0, "", 0, ""},  // no store: no HOLD line, still names and QTY
      {8, "001", 0, "@PJL SET DBOX=001\r\n@PJL SET DJOBPROCESS=PRIVATEDATA \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storage);
    // Bit 20 switches storage on and the bits below it hold the mode. Bit 21, set in one row,
    // makes a stored job private with a key.
    Main().jobStorage = c.storage | (1u << 20);
    std::memcpy(Main().accessCode, c.code, 4);
    Block().installedOptions = c.options;
    // The mask removes the flag bits before the mode is compared. Mode 8 sends a quantity of 1,
    // the others the three copies of the DEVMODE.
    const char* qty = (c.storage & 0xFFFFF) == 8 ? "@PJL SET QTY=1\r\n" : "@PJL SET QTY=3\r\n";
    EXPECT_EQ(Run([&] { init.SendMailboxAndQuantity(&job); }), std::string(c.lines) + names + qty);
  }
  // Storage off, no output management, no collation: nothing at all.
  Main().jobStorage = 0;
  EXPECT_EQ(Run([&] { init.SendMailboxAndQuantity(&job); }), "");
  // Landscape x-JRT barcode at position 7 (plus 128 with bit 2).
  Main().jobStorage = 6 | (1u << 20);
  // The value is 1 + 4 + 56 = 61. In landscape, position 7 comes out as 1, and the 128 of bit 2
  // makes it 129.
  Main().dword480 = 1 | (7u << 3) | 4;
  Block().installedOptions = SETUP_OPTION_HARDDISK;
  pd.orientation = 2;
  EXPECT_NE(Run([&] { init.SendMailboxAndQuantity(&job); }).find("VBARCODEPOSITION=129\r\n"), std::string::npos);
}

// A malformed part rejects the complete text: "1,3-x" does not even keep bin 1. Bin 0 is skipped
// on its own, so "0,9" still gives 9. A range that runs too far stops at 256, while an open one
// such as "2-" stops at 255.
TEST_F(JobCommands, BinListTexts) {
  struct Case {
    const char* text;
    std::vector<int> bins;
  } const cases[] = {
      {"3, 5-7", {3, 5, 6, 7}},
      {"2-", {}},  // filled below: 2 to 255
      {"1,3-x", {}},
      {"-4", {}},
      {"1-2-3", {}},
      {"0,9", {9}},
      {"", {}},
      {"250-300", {250, 251, 252, 253, 254, 255, 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new object for each row, so the mask holds no bins from an earlier text.
    CPDLInit fresh;
    fresh.AddBinRanges(c.text);
    std::vector<int> bins;
    for (int n = 1; n <= 256; ++n) {
      // Bin n is bit (n - 1) % 32 of word (n - 1) / 32. Bin 33 is bit 0 of word 1, and bin 256 is
      // bit 31 of word 7.
      if (fresh.GetBinMask()[(n - 1) / 32] & (1u << ((n - 1) % 32))) bins.push_back(n);
    }
    if (std::string(c.text) == "2-") {
      // From 2 to 255 inclusive is 254 bins. With the first and last also checked, there can be no
      // gap.
      EXPECT_EQ(bins.size(), 254u);
      EXPECT_EQ(bins.front(), 2);
      EXPECT_EQ(bins.back(), 255);
    } else {
      EXPECT_EQ(bins, c.bins);
    }
  }
}

// The commands that carry a password, an account code or a PIN mark the spooler's job, whose
// file then stays owner-only under umask 022; a job without them follows the umask.
TEST_F(JobCommands, SecretCommandsKeepTheJobFileOwnerOnly) {
  // Keeps the installed driver inside the test directory, which the destructor removes.
  Config().driverDir = root_ + "/driver";
  std::filesystem::create_directories(Config().driverDir);
  std::filesystem::create_directories(qv::platform::MapPath(u"C:\\jobs"));
  // The structures below take pointers to writable text, so the strings are variables rather than
  // literals and must live until the calls return.
  std::u16string driver = u"QV Test Driver", env = u"Windows NT x86", lib = u"QWUC31RT.DLL", data = u"QV.MDX",
                 config = u"DEVO31VE.DLL", printer = u"QV Secret Printer", port = u"C:\\jobs\\out.prn";
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = driver.data();
  d.pEnvironment = env.data();
  d.pDriverPath = lib.data();
  d.pDataFile = data.data();
  d.pConfigFile = config.data();
  // The printer names its driver, so the driver has to be registered before AddPrinterW is called.
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
  PRINTER_INFO_2W info{};
  info.pPrinterName = printer.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(added, nullptr) << GetLastError();
  ClosePrinter(added);
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(printer.data(), &h, nullptr));

  Block().installedOptions = SETUP_OPTION_HARDDISK;
  const struct {
    const char* what;
    // The body runs only when Run calls it, after the document has been started. What it sets in
    // the blocks stays in place for the cases after it.
    std::function<void()> send;
    bool secret;
  } cases[] = {
      {"user login password",
       [&] {
         Block().userLoginFlags[0] = 1;
         Text(Block().userLoginName, sizeof Block().userLoginName, "bob");
         Text(Block().userLoginPassword, sizeof Block().userLoginPassword, "secret");
         init.SendUserLogin(&job);
       },
       true},
      {"private job PIN", [&] { init.SendHoldPrivate(&job, "1234"); }, true},
      {"stored job with a PIN", [&] { init.SendHoldStore(&job, "4321"); }, true},
      {"stored job without a PIN", [&] { init.SendHoldStore(&job, nullptr); }, false},
      {"user box password",
       [&] {
         Main().jobStorage = 10 | (1u << 20);
         Text(Main().text854, sizeof Main().text854, "boxpw");
         init.SendUserBox(&job);
       },
       true},
      {"account code",
       [&] {
         Model({{"ManageCodeSupport", 1}});
         Block().lockFlags = 1u << 2;
         Block().byte20 = 1;
         Text(Block().jobAccountingCode, sizeof Block().jobAccountingCode, "1111");
         init.SendCopierJobManagerCode(&job);
       },
       true},
  };
  // With this mask an ordinary new file of mode 0666 becomes 0644, which is the value the row
  // without a PIN expects. The old mask is put back after the loop because it belongs to the whole
  // process.
  const mode_t saved = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string name = u"job", raw = u"RAW";
    DOC_INFO_1W doc{name.data(), nullptr, raw.data()};
    // The document must be open before the command is built, because the mark goes to the job that
    // is current on this handle.
    ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u) << GetLastError();
    job.identity.hPrinter = h;
    const std::string sent = Run(c.send);
    // Taken back before the job is written and ended, so the identity does not keep a handle that
    // is closed later.
    job.identity.hPrinter = nullptr;
    // An empty result would mean that the command was never built, and the file mode would then
    // prove nothing.
    EXPECT_FALSE(sent.empty());
    char bytes[] = "job bytes";
    DWORD written = 0;
    // The - 1 leaves the terminator of the array out of the job.
    ASSERT_TRUE(WritePrinter(h, bytes, sizeof bytes - 1, &written));
    ASSERT_TRUE(EndDocPrinter(h));
    struct stat st {};
    ASSERT_EQ(::stat(qv::platform::MapPath(port).c_str(), &st), 0);
    // Every case prints to the same port file. The row without a PIN follows two with one, so it
    // also shows that 0600 is not carried over from the job before.
    EXPECT_EQ(st.st_mode & 0777, c.secret ? 0600u : 0644u);
  }
  ::umask(saved);
  ClosePrinter(h);
}

TEST_F(JobCommands, UserBoxAndLogin) {
  Block().installedOptions = SETUP_OPTION_HARDDISK;
  Main().jobStorage = 10 | (1u << 20);
  // The box number is padded to four digits, 7 as 0007, but a longer one such as 12345 is not cut.
  const std::pair<WORD, const char*> numbers[] = {{7, "0007"}, {12345, "12345"}};
  for (const auto& [number, text] : numbers) {
    Main().word852 = number;
    // Quotes and backslashes in a password get a backslash in front, so the printer receives the
    // password unchanged. The ready message instead removes its quotes.
    Text(Main().text854, sizeof Main().text854, "p\"w\\d");
    EXPECT_EQ(Run([&] { init.SendUserBox(&job); }),
              std::string("@PJL SET HOLD=VUSERBOX\r\n@PJL SET VUSERBOXID=\"") + text +
                  "\"\r\n@PJL SET VUSERBOXPASSWORD=\"p\\\"w\\\\d\"\r\n");
  }
  Block().userLoginFlags[0] = 1;
  Text(Block().userLoginName, sizeof Block().userLoginName, "bob");
  Text(Block().userLoginPassword, sizeof Block().userLoginPassword, "se\"cret");
  EXPECT_EQ(Run([&] { init.SendUserLogin(&job); }),
            "@PJL SET VLOGINID=\"bob\"\r\n@PJL SET VLOGINPWD=\"se\\\"cret\"\r\n");
}

// The client hand-over values: read from the current user's key of the printer, the flags
// deleted at their first use, the code and the login values kept.
TEST_F(JobCommands, ClientHandOverValues) {
  const std::u16string printer = u"Test Printer";
  // Writes one value under the printer's hand-over key. A failed ASSERT leaves only this lambda,
  // not the test, so the checks further down would still run.
  auto put = [&](const char16_t* name, const void* data, DWORD size, DWORD type) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, qv::lists::HandOverKey(printer.c_str()).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  };
  HKEY root = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Zezuzir Adur", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(root);
  const DWORD one = 1;
  put(u"QvUseJobAccountClient", &one, 4, REG_DWORD);
  // The complete 16-byte field is stored, with zeros after the digits. The line must contain only
  // 98765.
  char code[16] = "98765";
  put(u"QvJobAccountClient", code, 16, REG_BINARY);
  Model({{"ManageCodeSupport", 1}});
  Block().lockFlags = 1u << 2;
  Block().byte20 = 1;
  // The code from the setup. It differs from the client's, so each line shows which of the two was
  // used.
  Text(Block().jobAccountingCode, sizeof Block().jobAccountingCode, "1111");
  EXPECT_EQ(Run([&] { init.SendCopierJobManagerCode(&job); }), "@PJL SET DJOBMANAGERCODE=98765\r\n");
  DWORD size = 0;
  // A null buffer only asks whether the value is there. Reading it as a job would happens in the
  // call above, which is what removed the flag.
  EXPECT_FALSE(init.ReadUserClientValue("QvUseJobAccountClient", nullptr, &size, &job)) << "the flag is consumed";
  EXPECT_TRUE(init.ReadUserClientValue("QvJobAccountClient", nullptr, &size, &job)) << "the code stays";
  EXPECT_EQ(Run([&] { init.SendCopierJobManagerCode(&job); }), "@PJL SET DJOBMANAGERCODE=1111\r\n")
      << "the next job uses the setup code again";

  // Login: the sealed client password is opened for the job only.
  Block().lockFlags = 0;
  Block().userLoginFlags[0] = 1;
  put(u"QvUseUserLoginClient", &one, 4, REG_DWORD);
  char id[65] = "carol";
  put(u"QvUserLoginIDClient", id, 65, REG_BINARY);
  // Stores the password under another name first, so that the library seals it. The sealed bytes
  // are then read back and copied to the value that the login command reads.
  ASSERT_TRUE(qv::lists::PutHandOverPassword(printer.c_str(), "QvULPassword", u"pa\"ss"));
  std::vector<BYTE> sealed(qv::lists::kHandOverSealedMax);
  // Passes in the room available. Afterwards it holds the length of the sealed bytes, which is
  // what gets written to the registry.
  DWORD sealedSize = static_cast<DWORD>(sealed.size());
  ASSERT_TRUE(qv::lists::ReadHandOver(printer.c_str(), "QvULPassword", sealed.data(), &sealedSize));
  put(u"QvUserLoginPassClient", sealed.data(), sealedSize, REG_BINARY);
  EXPECT_EQ(Run([&] { init.SendUserLogin(&job); }),
            "@PJL SET VLOGINID=\"carol\"\r\n@PJL SET VLOGINPWD=\"pa\\\"ss\"\r\n");
  EXPECT_FALSE(init.ReadUserClientValue("QvUseUserLoginClient", nullptr, &size, &job));
}

TEST_F(JobCommands, PrintJobReference) {
  SYSTEMTIME t{};
  t.wYear = 2008, t.wMonth = 3, t.wDay = 7, t.wHour = 9, t.wMinute = 30, t.wSecond = 15, t.wMilliseconds = 250;
  // Returns the counter and advances it, so seed also tells how many random values were drawn.
  auto fixed = [](void* c) { return (*static_cast<unsigned*>(c))++; };
  unsigned seed = 0;
  // 192.168.1.10 as stored: the first octet in the low byte.
  const DWORD addresses[] = {0, 0x0100007Fu, 0x0A01A8C0u};
  // The first two entries, 0 and the loopback address, must be passed over in favour of the third.
  const std::string ref = CPDLInit::MakePrintJobReference(addresses, 3, t, fixed, &seed);
  ASSERT_EQ(ref.size(), 15u);
  EXPECT_EQ(seed, 0u) << "a real address needs no random values";
  // The address part, characters 0, 2, ... 14: 192, 168, 1, 10 as two base-94 digits each.
  std::string address;
  // The address occupies the even positions 0 to 14, eight characters for four octets. 192 is 2 *
  // 94 + 4, so it takes the digits 2 and 4.
  for (std::size_t i = 0; i < 15; i += 2) address += ref[i];
  // The second reference is made from the real address alone. Its first three characters without
  // the middle one are positions 0 and 2, the digits of 192. Equal text proves that the list above
  // used the same address.
  EXPECT_EQ(address.substr(0, 2), CPDLInit::MakePrintJobReference(&addresses[2], 1, t, fixed, &seed).substr(0, 3).erase(1, 1));
  const DWORD loopback[] = {0x0100007Fu};
  seed = 0;
  const std::string random = CPDLInit::MakePrintJobReference(loopback, 1, t, fixed, &seed);
  EXPECT_EQ(seed, 4u) << "four random values stand in for the address";
  EXPECT_EQ(random.size(), 15u);
  // One millisecond later is enough for a different reference, with address and random source
  // unchanged.
  t.wMilliseconds = 251;
  EXPECT_NE(CPDLInit::MakePrintJobReference(addresses, 3, t, fixed, &seed), ref);
  // The reference is sent between quotes, so a quote inside it would end the value early.
  EXPECT_EQ(ref.find('"'), std::string::npos);
}

// The reference line goes out through the machine's address table (the built-in IP helper),
// followed by the ISPM comment; a stored job on a printer with a disk gets none.
TEST_F(JobCommands, PrintJobReferenceLineThroughTheIpHelper) {
  Model({{"Vovirozivi", 1}});
  const std::string out = Run([&] { init.SendPrintJobReference(&job); });
  const std::string head = "@PJL SET VPJRI=\"";
  ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
  // The search starts behind the opening quote, so the distance to the closing one is exactly the
  // length of the reference.
  const std::size_t end = out.find("\"\r\n", head.size());
  ASSERT_NE(end, std::string::npos) << out;
  EXPECT_EQ(end - head.size(), 15u) << out;
  EXPECT_NE(out.find("@PJL COMMENT=\"ISPM:", end), std::string::npos) << out;

  Block().installedOptions = SETUP_OPTION_HARDDISK;
  // Bit 20 alone is storage mode 0, switched on. The disk option is needed as well for the job to
  // count as stored.
  Main().jobStorage = 1u << 20;
  EXPECT_EQ(Run([&] { init.SendPrintJobReference(&job); }), "");
}

TEST_F(JobCommands, InfoAndIspmComments) {
  Model({{"ColorUIType", 2}});
  Block().installedOptions = SETUP_OPTION_HARDDISK;
  Main().duplexFlags = 1;
  Main().pagesPerSheet = 2;
  // The application's copy count: the private section still holds the 1 of its defaults.
  Main().copies = 1;
  Dm().dmCopies = 3;
  Dm().dmFields |= DM_COLLATE;
  Dm().dmCollate = 1;
  EXPECT_EQ(Run([&] { init.SendInfoComment(&job); }),
            "@PJL COMMENT=\"INFO:NUP 2; DUPLEX ON; QTY 3; COLORMODE MONO;\"\r\n");
  Main().coverFlags = 1 | 4;
  // Bit 0 switches the inserts on, and the pages are at bits 3 and 21: 5 and 7, written as PGIS
  // 5,7. The two cover bits above come out as CVR 2.
  Main().pageInsertFlags = 1 | (5u << 3) | (2u << 12) | (7u << 21);
  EXPECT_EQ(Run([&] { init.SendIspmComment(&job); }), "@PJL COMMENT=\"ISPM:UP 2; QTY 3; CVR 2; PGIS 5,7;\"\r\n");
}

// Days of the year and ages as Python's datetime gives them:
// (date(y, m, d) - date(y, 1, 1)).days + 1 and (today - date).days.
TEST_F(JobCommands, ColorCountLogTrim) {
  // 1900 is no leap year and 2000 is, which separates the century rule from the plain one of every
  // four years. Month 13 gives 0.
  const std::tuple<int, int, int, int> days[] = {
      {2008, 3, 1, 61}, {2007, 3, 1, 60}, {2000, 12, 31, 366}, {1900, 12, 31, 365}, {2024, 2, 29, 60}, {2008, 13, 1, 0}};
  for (const auto& [y, m, d, n] : days) EXPECT_EQ(CPDLInit::DayOfYear(y, m, d), n) << y << "-" << m << "-" << d;

  SYSTEMTIME today{};
  today.wYear = 2009, today.wMonth = 1, today.wDay = 2;
  const std::string header = "[Date, Job Name, Color Page Count, Monochrome Page Count]\r\n";
  // Lines are dropped from the top until one is at most 30 days old; everything below that line
  // stays, even an entry from 2001. A date that cannot be read counts as old.
  struct Case {
    const char* lines;
    const char* kept;
    const char* reason;
  } const cases[] = {
      {"2008/12/20 9:00, a, Color = 1, Mono = 0", "2008/12/20 9:00, a, Color = 1, Mono = 0", "13 days old"},
      {"2008/12/03 9:00, a\r\n2001/12/20 9:00, b", "2008/12/03 9:00, a\r\n2001/12/20 9:00, b", "30 days old stays"},
      {"2008/12/02 9:00, a\r\n2008/12/04 9:00, b", "2008/12/04 9:00, b", "31 days old is dropped"},
      {"2007/12/30 9:00, a\r\n2008/12/30 9:00, b", "2008/12/30 9:00, b", "two calendar years"},
      {"2008/12/30 9:00, a\r\n2001/01/01 9:00, b", "2008/12/30 9:00, a\r\n2001/01/01 9:00, b", "below a young line"},
      {"xxxx/12/30 9:00, a\r\n2008/12/30 9:00, b", "2008/12/30 9:00, b", "no digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string text = header + c.lines;
    const bool trimmed = CPDLInit::TrimColorCountLog(text, today);
    EXPECT_EQ(text, header + c.kept);
    // The text is changed in place, and the result must be true exactly when a line was removed.
    EXPECT_EQ(trimmed, std::string(c.lines) != c.kept);
  }
  // The 31 days of January and the leap day put 1 March at day 61, and 61 - 31 = 30 keeps the
  // line. Without the leap day the age would be 29.
  today.wYear = 2008, today.wMonth = 3, today.wDay = 1;
  std::string leap = header + "2008/01/31 9:00, a";  // 30 days before 1 March 2008
  EXPECT_FALSE(CPDLInit::TrimColorCountLog(leap, today));
}

TEST_F(JobCommands, ColorCountLogFile) {
  const std::u16string path = CPDLInit::ColorCountLogPath(&job);
  // Returns 1 although nothing is written. The call does not use up the object's one entry either,
  // since the same object writes its line further down.
  EXPECT_EQ(init.CreateColorCountLog(&job, 2, 5), 1);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "switched off: no file";
  job.machineSwitches["IsColorPageCounterLog"] = 1;
  // The driver folder exists on a real system.
  std::filesystem::create_directories(qv::platform::MapPath(path.substr(0, path.rfind(u'\\'))));
  // The counts are multiplied by the copies: 2 and 5 pages become Color = 6 and Mono = 15, and the
  // 1 and 1 of the threads become 3 and 3.
  Main().copies = 3;
  job.documentName = u"Plan";
  EXPECT_EQ(init.CreateColorCountLog(&job, 2, 5), 1);
  EXPECT_EQ(init.CreateColorCountLog(&job, 2, 5), 1) << "once per object";
  // Two jobs ending together: both lines arrive.
  std::thread a([&] {
    // Each thread has its own object, because an object writes only once. The job and the file are
    // what they share.
    CPDLInit other;
    other.CreateColorCountLog(&job, 1, 1);
  });
  std::thread b([&] {
    CPDLInit other;
    other.CreateColorCountLog(&job, 1, 1);
  });
  // Both writers must be finished before the file is opened, or a line could be missing from the
  // text.
  a.join();
  b.join();
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::string text(GetFileSize(h, nullptr), '\0');
  DWORD read = 0;
  ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  CloseHandle(h);
  const std::string header = "[Date, Job Name, Color Page Count, Monochrome Page Count]\r\n";
  ASSERT_EQ(text.substr(0, header.size()), header);
  EXPECT_NE(text.find("2008/03/07 "), std::string::npos);
  EXPECT_NE(text.find(", Plan, Color = 6, Mono = 15\r\n"), std::string::npos);
  std::size_t lines = 0;
  // Moving on by one after each hit keeps the search from finding the same line again. Two hits
  // mean that neither thread overwrote the other.
  for (std::size_t at = 0; (at = text.find("Color = 3, Mono = 3", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 2u);
  // The last line has no line end. The one expected after the Plan entry is there because the
  // lines of the threads follow it.
  EXPECT_FALSE(text.ends_with("\r\n"));
}

}  // namespace
}  // namespace qv::pdl::test
