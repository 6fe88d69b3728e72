// DialogUtil: the dialog font of each language, the Segoe test, memory, conversions cut to
// their destination, control geometry on a window tree, text lines from files and machine
// registry values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/registry.h"
#include "root_fixture.h"
#include "testing/stubs.h"
#include "ui/DialogUtil.h"

namespace {

class LanguagePrinterData : public qv::testing::PrinterDataStubs {
 public:
  explicit LanguagePrinterData(WORD language) : language_(language) {}
  WORD GetUserLanguage() override {
    ++asked;
    return language_;
  }
  int asked = 0;

 private:
  WORD language_;
};

class DialogUtilTest : public qv::umcore_test::DriverRootTest {};

TEST_F(DialogUtilTest, DialogFontByLanguage) {
  struct Case {
    WORD language;
    int major;
    const char16_t* face;
    const char16_t* dialogFace;
    int charSet, points;
    const char* why;
  } cases[] = {
      {25, 6, u"Sans Serif", u"Microsoft Sans Serif", 204, 8, "Russian is no Segoe language"},
      {0x0409, 6, u"Segoe UI", u"Segoe UI", 1, 8, "English on Vista"},
      {0x0409, 5, u"Sans Serif", u"Microsoft Sans Serif", 1, 8, "English before Vista"},
      {0x0C0C, 6, u"Sans Serif", u"Microsoft Sans Serif", 1, 8, "Canadian French"},
      {0x040C, 6, u"Segoe UI", u"Segoe UI", 1, 8, "French"},
      {0x0816, 6, u"Sans Serif", u"Microsoft Sans Serif", 1, 8, "Portuguese of Portugal"},
      {0x0416, 6, u"Segoe UI", u"Segoe UI", 1, 8, "Brazilian Portuguese"},
      {0x0411, 6, u"Ms UI Gothic", u"Ms UI Gothic", 128, 9, "Japanese"},
      {0x0412, 5, u"Gulim", u"Gulim", 129, 9, "Korean"},
      {192, 6, u"Simsun", u"Simsun", 134, 9, "simplified Chinese"},
      {193, 6, u"PMingliu", u"PMingliu", 136, 9, "traditional Chinese"},
      {0x0401, 6, u"Sans Serif", u"Microsoft Sans Serif", 178, 9, "Arabic"},
      {41, 6, u"Sans Serif", u"Microsoft Sans Serif", 178, 9, "Farsi"},
      {0x0408, 6, u"Sans Serif", u"Microsoft Sans Serif", 161, 9, "Greek"},
      {0x040D, 6, u"Sans Serif", u"Microsoft Sans Serif", 177, 9, "Hebrew"},
      {0x041E, 6, u"Sans Serif", u"Microsoft Sans Serif", 222, 9, "Thai"},
      {0x0405, 6, u"Sans Serif", u"Microsoft Sans Serif", 1, 8, "Czech: any other"},
  };
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    LanguagePrinterData pd(c.language);
    DialogUtil util(&pd, 0);
    DIALOG_FONT font;
    util.PickDialogFont(&font);
    EXPECT_EQ(std::u16string(font.szFace), c.face) << c.why;
    EXPECT_EQ(std::u16string(font.szDialogFace), c.dialogFace) << c.why;
    EXPECT_EQ(font.charSet, c.charSet) << c.why;
    EXPECT_EQ(font.pointSize, c.points) << c.why;
    util.PickDialogFont(&font);
    EXPECT_EQ(pd.asked, 1) << "the language is read once";
  }
}

TEST_F(DialogUtilTest, SegoeLanguages) {
  const std::pair<WORD, bool> cases[] = {{3084, false}, {1036, true}, {2070, false}, {1046, true}, {0x0407, true},
                                         {0x0C0A, true}, {0x0410, true}, {0x0413, true}, {25, false}, {0x0411, false}};
  for (const auto& [language, segoe] : cases) {
    LanguagePrinterData pd(language);
    EXPECT_EQ(DialogUtil(&pd, 0).IsSegoeUILanguage(), segoe) << language;
  }
}

TEST_F(DialogUtilTest, GlobalMemory) {
  void* p = reinterpret_cast<void*>(1);
  HGLOBAL h = reinterpret_cast<HGLOBAL>(1);
  EXPECT_FALSE(DialogUtil::AllocGlobal(0, &p, &h));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(h, nullptr);
  ASSERT_TRUE(DialogUtil::AllocGlobal(64, &p, &h));
  EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + 64), std::vector<BYTE>(64, 0));
  DialogUtil::FreeGlobal(h);
}

TEST_F(DialogUtilTest, ConversionsCutToTheirDestination) {
  struct Case {
    UINT codePage;
    bool force;
    std::string in;
    size_t room;
    std::u16string wide;
    const char* why;
  } cases[] = {
      {0, false, "\xE9t\xE9", 64, u"\u00E9t\u00E9", "no code page: bytes widened"},
      {0, false, "\x80", 64, u"\u0080", "no code page: 0x80 stays 0x80"},
      {1252, false, "\x80", 64, u"\u20AC", "code page 1252"},
      {0, true, "\x80", 64, u"\u20AC", "forced: the ANSI code page"},
      {1252, false, "abcdef", 4, u"abc", "three characters and the terminator"},
      {1252, false, std::string(1000, 'x'), 1000, std::u16string(399, u'x'), "never more than 399"},
      {1252, false, "abc", 1, u"", "room for the terminator only"},
  };
  for (const Case& c : cases) {
    DialogUtil util(nullptr, c.codePage);
    std::vector<WCHAR> out(c.room + 1, u'#');
    util.ToWide(out.data(), c.room, c.in.c_str(), c.force);
    EXPECT_EQ(std::u16string(out.data()), c.wide) << c.why;
    EXPECT_EQ(out[c.room], u'#') << c.why << ": nothing written past the destination";
  }
  char narrow[8];
  std::memset(narrow, '#', sizeof narrow);
  DialogUtil(nullptr, 1252).ToAnsi(narrow, 3, u"\u20ACab", false);
  EXPECT_EQ(std::string(narrow), "\x80" "a");
  EXPECT_EQ(narrow[3], '#');
  DialogUtil(nullptr, 0).ToAnsi(narrow, 8, u"\u20ACab", false);
  EXPECT_EQ(std::string(narrow), "\xAC" "ab") << "no code page: the low bytes";
  std::vector<char> big(20000, '#');
  DialogUtil(nullptr, 1252).ToAnsi(big.data(), big.size(), std::u16string(20000, u'y').c_str(), false);
  EXPECT_EQ(std::string(big.data()).size(), 16383u);

  WCHAR copy[4];
  EXPECT_EQ(std::u16string(DialogUtil::CopyWide(copy, 4, u"abcdef")), u"abc");
  char copyA[4];
  EXPECT_EQ(std::string(DialogUtil::CopyAnsi(copyA, 4, "abcdef")), "abc");

  EXPECT_EQ(DialogUtil::AnsiToBstr(nullptr, -1), nullptr);
  EXPECT_EQ(DialogUtil::AnsiToBstr("abc", 0), nullptr);
  BSTR s = DialogUtil::AnsiToBstr("abc\xE9", -1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::u16string(s), u"abc\u00E9");
  SysFreeString(s);
}

TEST_F(DialogUtilTest, ControlGeometry) {
  HWND dialog = CreateWindowExW(0, u"Static", u"dialog", WS_POPUP | WS_VISIBLE, 100, 120, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 20, 50, 14, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  RECT r{};
  ASSERT_TRUE(DialogUtil::GetControlRect(dialog, 1001, &r));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 34);
  EXPECT_FALSE(DialogUtil::GetControlRect(dialog, 1002, &r)) << "no such control";

  RECT screen{};
  GetWindowRect(control, &screen);
  auto point = [](LONG x, LONG y) { return static_cast<DWORD>((x & 0xFFFF) | ((y & 0xFFFF) << 16)); };
  struct Case {
    LONG x, y;
    int answer;
    const char* why;
  } cases[] = {
      {screen.right, screen.top + 3, 1001, "on the right edge"},
      {screen.left, screen.bottom, 1001, "on the bottom-left corner"},
      {screen.right + 1, screen.top + 3, 0, "just right of it"},
      {screen.left + 5, screen.top - 1, 0, "just above it"},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogUtil::IsPointInControl(dialog, 1001, point(c.x, c.y)), c.answer) << c.why;

  DialogUtil::MoveControl(dialog, 1001, 5, -3);
  DialogUtil::ResizeControl(dialog, 1001, 20, 6);
  ASSERT_TRUE(DialogUtil::GetControlRect(dialog, 1001, &r));
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 17);
  EXPECT_EQ(r.right - r.left, 70);
  EXPECT_EQ(r.bottom - r.top, 20);
  DialogUtil::GrowWindow(dialog, 40, 30);
  GetWindowRect(dialog, &screen);
  EXPECT_EQ(screen.right - screen.left, 440);
  EXPECT_EQ(screen.bottom - screen.top, 330);
  EXPECT_EQ(screen.left, 100) << "the corner stays";

  DialogUtil::DisableControl(dialog, 1001);
  EXPECT_FALSE(IsWindowEnabled(control));
  DialogUtil::EnableControl(dialog, 1001);
  EXPECT_TRUE(IsWindowEnabled(control));
  DestroyWindow(dialog);
}

TEST_F(DialogUtilTest, ReadLine) {
  struct Case {
    std::string file;
    DWORD room;
    std::vector<std::string> lines;  // then 0
    const char* why;
  } cases[] = {
      {"ab\r\ncd\r\n", 64, {"ab\r\n", "cd\r\n"}, "two lines"},
      {"ab\r\nlast", 64, {"ab\r\n"}, "a last line without CR LF gives 0"},
      {"a\nb\rc\r\n", 64, {"a\nb\rc\r\n"}, "a lone LF or CR does not end a line"},
      {"abcdef\r\n", 8, {}, "eight bytes do not fit seven and the terminator"},
      {"abcde\r\n", 8, {"abcde\r\n"}, "seven bytes and the terminator fit"},
      {"", 64, {}, "an empty file"},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(root_ + "/c");
    std::ofstream(root_ + "/c/lines.txt", std::ios::binary) << c.file;
    HANDLE h = CreateFileA("C:\\lines.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.why;
    std::vector<char> buf(c.room + 4, '#');
    for (const std::string& line : c.lines) {
      EXPECT_EQ(DialogUtil::ReadLine(h, buf.data(), c.room), line.size()) << c.why;
      EXPECT_EQ(std::string(buf.data()), line) << c.why;
    }
    EXPECT_EQ(DialogUtil::ReadLine(h, buf.data(), c.room), 0u) << c.why;
    EXPECT_EQ(buf[c.room], '#') << c.why;
    CloseHandle(h);
  }
}

TEST_F(DialogUtilTest, MachineRegistryValues) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const DWORD value = 0x1234;
  ASSERT_EQ(RegSetValueExA(key, "Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  DWORD got = 0, cb = 4;
  EXPECT_TRUE(DialogUtil::ReadMachineReg("SOFTWARE\\Zezuzir Adur\\Test", "Answer", &got, &cb));
  EXPECT_EQ(got, value);
  DialogUtil::DeleteMachineRegValue("SOFTWARE\\Zezuzir Adur\\Test", "Answer");
  cb = 4;
  EXPECT_FALSE(DialogUtil::ReadMachineReg("SOFTWARE\\Zezuzir Adur\\Test", "Answer", &got, &cb));
  DialogUtil::DeleteMachineRegValue("SOFTWARE\\No Such Key", "Answer");  // nothing happens
  EXPECT_FALSE(DialogUtil::ReadMachineReg("SOFTWARE\\No Such Key", "Answer", &got, &cb));
}

TEST_F(DialogUtilTest, HelpGroups) {
  for (int listed : {101, 102, 108, 118, 153, 820, 920}) EXPECT_FALSE(DialogUtil::IsUnlistedHelpGroup(listed)) << listed;
  for (int other : {0, 100, 103, 921}) EXPECT_TRUE(DialogUtil::IsUnlistedHelpGroup(other)) << other;
}

}  // namespace
