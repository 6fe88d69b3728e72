// The 3D printer pictures against the recording stand-in of the TQ3D library, installed into
// this test's driver directory: which file loads, when 3D is on, the calls of each view, the
// highlight codes and the cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Printer3DPicture.h"
#include "view3d/Tq3dLibrary.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"

namespace {

// The demo printer's data under the name of a model the library draws.
class ModelPrinterData : public CPrinterData {
 public:
  // Together with the name below this decides the model the pictures see. ModelToken turns "QW
  // 7655C MFP" into "7655C", which is why the cache test expects files such as 7655CMedia1.bmp.
  bool IsUniversalDriver() override { return false; }
  const WCHAR* GetDriverName() override { return u"QW 7655C MFP"; }
};

class Printer3DTest : public printerdatatest::PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    if (HasFatalFailure()) return;
    // The 3D decision is kept for the whole process, so without this a test would inherit the
    // state an earlier test had settled. TearDown repeats it for whatever runs next.
    CTq3dLibrary::ForgetProcessState();
    unsetenv("QV_TQ3D_DISPLAY");
    pd_ = std::make_unique<ModelPrinterData>();
    ASSERT_TRUE(pd_->Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
    Install("QW3M31RT");
    SetModel(1, 8);
  }
  void TearDown() override {
    // The printer data goes first, while the store and driver directory set up by the base fixture
    // are still there.
    pd_.reset();
    CTq3dLibrary::ForgetProcessState();
    unsetenv("QV_TQ3D_DISPLAY");
    PrinterDataTest::TearDown();
  }
  void Install(const char* name) {
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/" + name + ".so", driverDir_ + "/" + name + ".so",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Passing nullopt deletes the value, so a row of a table can ask for "not stored" as well as for
  // a number. The key itself is created if it is missing and stays behind.
  static void SetMachine(const char* value, std::optional<DWORD> data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, TQ3D_MACHINE_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    if (data) RegSetValueExA(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*data), 4);
    else RegDeleteValueA(key, value);
    RegCloseKey(key);
  }
  // A missing key and a missing value both come back as nullopt, which lets a test compare the
  // result directly with the optional it passed to SetMachine.
  static std::optional<DWORD> Machine(const char* value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, TQ3D_MACHINE_KEY, 0, KEY_READ, &key) != 0) return std::nullopt;
    DWORD data = 0, size = 4;
    const bool ok = RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) == 0;
    RegCloseKey(key);
    return ok ? std::optional<DWORD>(data) : std::nullopt;
  }
  // Family ("Vendor") and generation (through "ExtGroupIDValue").
  void SetModel(WORD family, WORD generation) {
    BYTE* base = pd_->GetBaseFeatures();
    ASSERT_NE(base, nullptr);
    // Offsets 194 and 198 are not multiples of four, so the words are copied out, changed and
    // copied back instead of being accessed through a DWORD pointer.
    DWORD w194 = 0, w198 = 0;
    std::memcpy(&w194, base + 194, 4);
    std::memcpy(&w198, base + 198, 4);
    // The family occupies bits 5 to 8: the mask clears 0x1E0, then family 2 is stored as 0x40. The
    // neighbouring bits keep their values.
    w194 = (w194 & ~(0xFu << 5)) | (static_cast<DWORD>(family & 0xF) << 5);
    w198 |= 1u << 30;
    std::memcpy(base + 194, &w194, 4);
    std::memcpy(base + 198, &w198, 4);
    // The generation is a full 16-bit value, so 18 and 26 fit here, which four bits like the
    // family's could not hold.
    std::memcpy(base + 250, &generation, 2);
  }
  // The stand-in's record of calls since the last reset.
  std::string Record(const char* name = "QW3M31RT") {
    HMODULE m = LoadLibraryA(DriverPath(name).c_str());
    if (m == nullptr) return "(not loaded)";
    auto record = reinterpret_cast<const char* (*)()>(GetProcAddress(m, "TQ3Da_TestRecord"));
    // The text is copied before FreeLibrary, because the returned pointer may lead into the
    // module's own memory.
    std::string out = record != nullptr ? record() : "";
    FreeLibrary(m);
    return out;
  }
  void ResetRecord(const char* name = "QW3M31RT") {
    HMODULE m = LoadLibraryA(DriverPath(name).c_str());
    // A library that cannot be loaded has no record to clear, so this is no failure; a test may
    // build pictures while the chosen file is absent.
    if (m == nullptr) return;
    if (auto reset = reinterpret_cast<void (*)()>(GetProcAddress(m, "TQ3Da_TestReset"))) reset();
    FreeLibrary(m);
  }
  std::string DriverPath(const char* name) {
    std::string dir;
    // The directory is joined to the name without a separator, so it has to end in one. Narrowing
    // each character suits plain ASCII paths.
    for (const WCHAR* p = pd_->GetDriverDirectory(); p != nullptr && *p != 0; ++p) dir.push_back(static_cast<char>(*p));
    return dir + name + ".dll";
  }
  std::unique_ptr<CPrinter3DPicture> Build(CPrinter3DPicture::Picture kind) {
    // Clearing first means a later Record() shows the calls of this one picture. Just the default
    // QW3M31RT is cleared; a test using the other file has to name it when it reads the record.
    ResetRecord();
    // The handle is a made-up marker, not a real window. The expected records show it as "view",
    // while the null handle of a media picture shows as "0".
    HWND view = kind == CPrinter3DPicture::Picture::Output ? reinterpret_cast<HWND>(0x1234) : nullptr;
    auto p = std::make_unique<CPrinter3DPicture>(kind, pd_.get(), view, RECT{4, 3, 112, 137});
    EXPECT_TRUE(p->Build());
    return p;
  }
  static bool Has(const std::string& record, const std::string& line) {
    // The added line break pins the end of the line, so "CreateBmp 1" would not match "CreateBmp
    // 10". The start is not pinned.
    return record.find(line + "\n") != std::string::npos;
  }

  std::unique_ptr<ModelPrinterData> pd_;
};

}  // namespace

TEST_F(Printer3DTest, LibraryFileFollowsTheMachineChoice) {
  struct Case {
    std::optional<DWORD> tq3d;
    const char* file;
  } cases[] = {{1, "QW3D31RT.dll"}, {0, "QW3M31RT.dll"}, {2, "QW3M31RT.dll"}, {3, "QW3M31RT.dll"},
               {std::nullopt, "QW3M31RT.dll"}};
  for (const Case& c : cases) {
    SetMachine("TQ3D_DLL", c.tq3d);
    // 99 is just the label printed for the row with no stored value.
    EXPECT_EQ(GetPrinter3DLibrary(), c.file) << (c.tq3d ? *c.tq3d : 99);
  }
  // Only the other file installed: the view is off for this process, and nothing machine-wide
  // is written.
  SetMachine("TQ3D_DLL", 1);
  // SetUp installed QW3M31RT, but the value 1 asks for QW3D31RT. Build still returns true; the
  // missing library shows as state 0.
  auto off = Build(CPrinter3DPicture::Picture::Media);
  EXPECT_EQ(off->State(), 0);
  EXPECT_EQ(Machine("Show3D"), std::nullopt);
  // Without this the remembered "off" would hold, and installing the right file would change
  // nothing.
  CTq3dLibrary::ForgetProcessState();
  Install("QW3D31RT");
  auto on = Build(CPrinter3DPicture::Picture::Media);
  EXPECT_EQ(on->State(), 2);
  EXPECT_TRUE(Has(Record("QW3D31RT"), "CheckDisplayDriver -> 1")) << Record("QW3D31RT");
}

// Show3D is looked at first, then Disable3D, then the display check. With Show3D 2, Disable3D 1
// and a display answer of 0, the state is still 2. The state and the CreateBmp argument run
// opposite ways: state 2 gives CreateBmp 1, state 1 gives CreateBmp 2.
TEST_F(Printer3DTest, ShowAndDisableDecideTheStateWithoutWritingThem) {
  struct Case {
    std::optional<DWORD> show, disable;
    const char* display;
    int state;
    const char* createBmp;
    const char* why;
  } cases[] = {
      {std::nullopt, std::nullopt, "1", 2, "CreateBmp 1", "the display check answers 1: mode 2"},
      {std::nullopt, std::nullopt, "0", 1, "CreateBmp 2", "any other answer: mode 1"},
      {std::nullopt, 1, "1", 0, nullptr, "Disable3D 1 without Show3D: off"},
      {2, 1, "0", 2, "CreateBmp 1", "a stored Show3D wins over Disable3D and the check"},
      {0, std::nullopt, "1", 0, nullptr, "Show3D 0: off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each row needs a fresh decision, otherwise the first row's state would answer for the rest.
    CTq3dLibrary::ForgetProcessState();
    SetMachine("Show3D", c.show);
    SetMachine("Disable3D", c.disable);
    setenv("QV_TQ3D_DISPLAY", c.display, 1);
    auto p = Build(CPrinter3DPicture::Picture::Media);
    EXPECT_EQ(p->State(), c.state);
    const std::string record = Record();
    if (c.createBmp != nullptr) {
      EXPECT_TRUE(Has(record, c.createBmp)) << record;
    }
    else EXPECT_EQ(record.find("SetPicture"), std::string::npos) << record;
    EXPECT_EQ(Machine("Show3D"), c.show) << "machine-wide values are only read";
    EXPECT_EQ(Machine("Disable3D"), c.disable);
  }
  // What this process decided stays: a later picture asks no one again.
  CTq3dLibrary::ForgetProcessState();
  SetMachine("Show3D", std::nullopt);
  SetMachine("Disable3D", 1);
  EXPECT_EQ(Build(CPrinter3DPicture::Picture::Media)->State(), 0);
  SetMachine("Disable3D", std::nullopt);
  // The last row left the display answer at "1", so a fresh decision would now give 2. The 0 shows
  // that the earlier one is reused.
  EXPECT_EQ(Build(CPrinter3DPicture::Picture::Media)->State(), 0);
}

// The strings are searched as plain substrings, so "SetDistance" in the absent list rules out the
// call with whatever arguments. The entry "ShowLeftSide 0\nSetDistance 0 2.00" spans two lines and
// so also fixes their order.
TEST_F(Printer3DTest, EachViewSetsItsCamera) {
  struct Case {
    CPrinter3DPicture::Picture kind;
    WORD family, generation;
    std::vector<std::string> present, absent;
    const char* why;
  } cases[] = {
      {CPrinter3DPicture::Picture::Media, 1, 8, {"SetPicture 0 1 8", "SetOption 0 16"}, {"SetDistance", "ShowLeftSide"},
       "family 1 generation 8: no distance"},
      {CPrinter3DPicture::Picture::Media, 2, 6, {"ShowLeftSide 0\nSetDistance 0 2.00"}, {"SetCamera"},
       "family 2 generation 6: left side, then 2.0"},
      {CPrinter3DPicture::Picture::Media, 1, 18, {"SetDistance 0 2.80"}, {"ShowLeftSide"}, "family 1 generation 18"},
      {CPrinter3DPicture::Picture::Output, 2, 13, {"SetCamera view 3.15 30 53"}, {"SetDistance", "ShowLeftSide"},
       "output view, family 2 generation 13: a full camera"},
      {CPrinter3DPicture::Picture::Output, 2, 2, {"ShowLeftSide view"}, {"SetDistance", "SetCamera"},
       "output view, family 2 generation 2: left side only"},
      {CPrinter3DPicture::Picture::Media, 0, 8, {"SetDataPath 0"}, {"SetPicture", "GetBitmapStream"},
       "family 0: nothing drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetModel(c.family, c.generation);
    auto p = Build(c.kind);
    const std::string record = Record();
    for (const auto& line : c.present) EXPECT_NE(record.find(line), std::string::npos) << line << "\n" << record;
    for (const auto& line : c.absent) EXPECT_EQ(record.find(line), std::string::npos) << line << "\n" << record;
    if (c.family != 0) {
      EXPECT_TRUE(Has(record, std::string("SetColor ") + (c.kind == CPrinter3DPicture::Picture::Media ? "0" : "view") +
                                  " 1 0xc19762"));
      EXPECT_TRUE(IsUsableBitmap(p->Bitmap()));
    } else {
      // Family 0 gets as far as SetDataPath and then stops before SetPicture, leaving the bitmap
      // empty although Build succeeded.
      EXPECT_TRUE(p->Bitmap().empty());
    }
  }
}

TEST_F(Printer3DTest, OutputHighlightCodes) {
  struct Case {
    WORD family, generation;
    std::optional<WORD> valueId;  // else a tray
    int tray;
    WORD mailbox;
    // nullopt and 0 differ: nullopt means no highlight call is to be made, as for tray 16, while 0
    // is a real code that highlights nothing.
    std::optional<DWORD> code;
    const char* why;
  } cases[] = {
      {2, 26, 4, 0, 0, 0x10000002, "value id 4 on family 2 generation 26"},
      {1, 26, 4, 0, 0, 0x100000, "value id 4 on family 1"},
      {1, 12, std::nullopt, 3, 0x1003, 0x10000002, "tray 3 under rule D"},
      {1, 4, std::nullopt, 3, 0x1003, 0x10000010, "tray 3 under rule A"},
      {1, 4, std::nullopt, 16, 0x1010, std::nullopt, "tray 16: no call"},
      {1, 4, std::nullopt, 0, 0, 0x10000000, "no tray chosen"},
      {1, 4, 73, 0, 0, 0x10000, "value id 73"},
      {1, 4, 99, 0, 0, 0, "an unknown value id highlights nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetModel(c.family, c.generation);
    pd_->GetMainPrivateData()->mailbox = c.mailbox;
    auto p = Build(CPrinter3DPicture::Picture::Output);
    EXPECT_EQ(c.valueId ? p->OutputBinPart(*c.valueId) : p->TrayPart(c.tray), c.code);
  }
  // The staple condition moves value id 25.
  auto p = Build(CPrinter3DPicture::Picture::Output);
  // The model is still family 1 generation 4 from the last row. The staple value changes after the
  // picture was built, so the code must be worked out from the current settings on each call. The
  // two values differ in the high byte, 3 against 1.
  pd_->GetMainPrivateData()->staple = 0x0301;
  EXPECT_EQ(p->OutputBinPart(25), 0x10000002u);
  pd_->GetMainPrivateData()->staple = 0x0101;
  EXPECT_EQ(p->OutputBinPart(25), 0x10000001u);
}

TEST_F(Printer3DTest, CacheNamesFilesAndValues) {
  const std::string dir = driverDir_ + "/";
  // Output files 1 and 2 of this model exist: the new name takes 3.
  std::ofstream(dir + "7655COutput1.bmp") << "x";
  std::ofstream(dir + "7655COutput2.bmp") << "x";
  auto out = Build(CPrinter3DPicture::Picture::Output);
  // With an empty name, size() - 16 would wrap round and substr would throw, so the test stops
  // here instead.
  ASSERT_FALSE(out->CacheName().empty());
  EXPECT_EQ(out->CacheName().substr(out->CacheName().size() - 16), u"7655COutput3.bmp");

  auto media = Build(CPrinter3DPicture::Picture::Media);
  ASSERT_FALSE(media->Bitmap().empty());
  EXPECT_EQ(media->CacheName().substr(media->CacheName().size() - 15), u"7655CMedia1.bmp");
  std::ifstream file(dir + "7655CMedia1.bmp", std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), media->Bitmap().size());
  DWORD size = 0, cb = 4;
  // The size stored with the printer is what ReadCacheFile later checks the file against, so file,
  // bitmap and stored value have to agree.
  ASSERT_TRUE(pd_->GetPrinterRegData("Media3DBmpSize", &size, &cb));
  EXPECT_EQ(size, media->Bitmap().size());
  EXPECT_EQ(ReadCacheFile(media->CacheName(), size).size(), size);
  EXPECT_TRUE(ReadCacheFile(media->CacheName(), size - 1).empty()) << "a file of another size is not the picture";

  // A stored name that leads out of the driver directory is not followed.
  const std::u16string planted = u"C:\\elsewhere\\7655CMedia1.bmp";
  // The length is in bytes and includes the terminating null, at two bytes per character.
  pd_->SetPrinterRegData("Media3DBmpName", REG_SZ, planted.c_str(), static_cast<DWORD>((planted.size() + 1) * 2));
  auto again = Build(CPrinter3DPicture::Picture::Media);
  EXPECT_NE(again->CacheName(), planted);
}

TEST(Printer3DTableTest, SourcesModelTokensAndBitmaps) {
  const MODEL_3D k2c4{2, 4, false, 0};
  const MODEL_3D k1c3{1, 3, false, 0};
  const MODEL_3D large{1, 18, false, 0};
  struct Part {
    MODEL_3D model;
    DWORD options;
    WORD source;
    std::optional<DWORD> part;
  } parts[] = {
      {k1c3, 0, 7, 0},      {k1c3, 0, 6, std::nullopt}, {k1c3, 0, 1, std::nullopt}, {k2c4, 0, 2, 8},
      {k1c3, 0, 2, 4},      {large, 8, 2, 0x10},        {large, 10, 2, 8},          {k1c3, 0, 257, 8},
      {large, 0, 257, std::nullopt}, {k1c3, 8, 264, 0x10}, {k1c3, 0, 4, 0x800},     {MODEL_3D{2, 13, false, 0}, 0, 11, 0x200},
  };
  // Part 0 is a valid answer (source 7) and not the same as nullopt (source 6). The options matter
  // too: for the large model, source 2 gives 0x10 with options 8 but 8 with options 10.
  for (const Part& p : parts) EXPECT_EQ(SourcePart(p.model, p.options, p.source), p.part) << p.source;

  struct Token {
    std::u16string driver, token;
  } tokens[] = {{u"QW 7655C MFP", u"7655C"}, {u"Model QV Extra", u"Model"}, {u"QW Drel 900", u"900"},
                {u"QW Drel", u"QW-"},       {u"Single", u"Single"},       {u"", u""}};
  // The token has no fixed position: "Model QV Extra" gives its first word, "QW Drel 900" its
  // last. "QW Drel" ends up as "QW-", and an empty name stays empty.
  for (const Token& t : tokens) EXPECT_EQ(ModelToken(t.driver), t.token);

  // 120 for the directory, then 1 + 5 + 1 + 4 for "T", "Media", "1" and ".bmp" make 131
  // characters. The result is an empty name, not a shortened one.
  EXPECT_TRUE(CacheFileName(std::u16string(120, u'd'), u"T", u"Media", 1).empty()) << "past 128 characters";
  EXPECT_EQ(CacheFileName(u"C:\\d\\", u"T", u"Output", 3), u"C:\\d\\TOutput3.bmp");

  // A 14-byte file header, a 40-byte info header and 4 bytes of pixels. Width, height and bit
  // depth stay zero, so the check passes on signature, pixel offset and header size alone.
  std::vector<BYTE> bmp(54 + 4, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[14] = 40;
  EXPECT_TRUE(IsUsableBitmap(bmp));
  auto wrongMagic = bmp;
  wrongMagic[0] = 'X';
  auto pastEnd = bmp;
  // Offset 200 lies beyond the 58 bytes of the file. The header size of 100 below would likewise
  // end at byte 114, and the 30-byte copy stops inside the info header.
  pastEnd[10] = 200;
  auto bigHeader = bmp;
  bigHeader[14] = 100;
  for (const auto* b : {&wrongMagic, &pastEnd, &bigHeader}) EXPECT_FALSE(IsUsableBitmap(*b));
  EXPECT_FALSE(IsUsableBitmap(std::vector<BYTE>(bmp.begin(), bmp.begin() + 30)));
}

TEST(Printer3DTableTest, BitmapsWithLargerHeadersDrawTheirColourTable) {
  // A 2 x 1 bitmap of 8 bits a pixel with a V5 header (124 bytes), its colour table right after
  // it: pixel 0 is index 1 (red), pixel 1 index 255 (green), the last entry of the table.
  constexpr size_t kInfo = 124, kBits = 14 + kInfo + 256 * 4;
  // kBits is 14 + 124 + 1024 = 1162. The 4 extra bytes are one row: two pixels padded to a
  // multiple of four.
  std::vector<BYTE> bmp(kBits + 4, 0);
  const auto put32 = [&](size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(10, kBits);
  put32(14, kInfo);
  put32(18, 2);  // width
  put32(22, 1);  // height
  bmp[26] = 1;   // planes
  bmp[28] = 8;   // bits a pixel
  bmp[14 + kInfo + 4 * 1 + 2] = 255;    // entry 1: blue, green, red
  // Byte 14 + 124 + 1020 + 1 = 1159, in the last entry before the pixels at 1162. A table looked
  // up at a fixed 40-byte header, or cut short, would lose the green.
  bmp[14 + kInfo + 4 * 255 + 1] = 255;  // entry 255
  bmp[kBits] = 1;
  bmp[kBits + 1] = 255;
  ASSERT_TRUE(IsUsableBitmap(bmp));

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = SelectObject(dc, surface);
  EXPECT_TRUE(DrawTq3dBitmap(dc, RECT{2, 2, 8, 8}, bmp));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
  // Green right beside the red shows the bitmap drawn at its own size from the rectangle's corner,
  // not stretched over the 6 x 6 area.
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(0, 255, 0));
  // The old bitmap goes back first, because a bitmap should not be deleted while it is selected
  // into a device context.
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}
