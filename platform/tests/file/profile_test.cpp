// GetPrivateProfileInt over the mapped files: sections and keys ignoring case, the leading
// number of a value, the default for everything else.
#include "platform/profile.h"

#include "file/test_root.h"

namespace qv::platform {
namespace {

class ProfileTest : public testing::TempRootTest {};

TEST_F(ProfileTest, ReadsTheLeadingNumberOfAKeyInItsSection) {
  // IsPreRelease stands under three headers with different values, so an answer of 7 or 9 for
  // Version Number would show that the wrong line was read. Lines here end in CR LF, those of
  // win.ini below in LF alone.
  const std::string ini =
      "; settings of the installed driver\r\n"
      "[Other]\r\n"
      "IsPreRelease=7\r\n"
      "[ Version Number ]\r\n"
      "  isprerelease = 1   \r\n"
      "Build=42abc\r\n"
      "Negative=-3\r\n"
      "Text=yes\r\n"
      "Empty=\r\n"
      "Twice=5\r\n"
      "Twice=6\r\n"
      "Huge=4294967297\r\n"
      "[Broken\r\n"
      "IsPreRelease=9\r\n";
  Touch(driver_ + "/ZaRE3D.ini", ini);
  // The folder is made in lower case, so the bare name win.ini is found only if the Windows
  // directory is matched ignoring case.
  Touch(root_ + "/c/windows/win.ini", "[Version Number]\nIsPreRelease=3\n");
  // The rows keep pointers into this string, so it must outlive the table and stay unchanged.
  const std::string file = "C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\ZaRE3D.ini";
  struct Case {
    const char* section;
    const char* key;
    const char* file;
    INT fallback;
    // Unsigned, so -3 is expected as 4294967293, and 4294967297, which is 2^32 + 1, as 1.
    UINT expected;
    const char* why;
  } cases[] = {
      {"Version Number", "IsPreRelease", file.c_str(), 0, 1, "blanks and case do not matter"},
      {"VERSION NUMBER", "Build", file.c_str(), 0, 42, "the digits before the first other character"},
      {"Version Number", "Negative", file.c_str(), 0, static_cast<UINT>(-3), "a minus sign counts"},
      {"Version Number", "Text", file.c_str(), 8, 8, "no digit: the default"},
      {"Version Number", "Empty", file.c_str(), 8, 8, "an empty value: the default"},
      {"Version Number", "Twice", file.c_str(), 0, 5, "the first line wins"},
      {"Version Number", "Huge", file.c_str(), 0, 1, "numbers wrap as the unsigned result"},
      {"Version Number", "Missing", file.c_str(), 4, 4, "no such key"},
      {"Other", "IsPreRelease", file.c_str(), 0, 7, "each section has its own keys"},
      {"Broken", "IsPreRelease", file.c_str(), 0, 0, "a section line without ']' opens nothing"},
      {"Version Number", "IsPreRelease", "C:\\absent.ini", 2, 2, "no file"},
      {"Version Number", "IsPreRelease", "win.ini", 0, 3, "a bare name is in the Windows directory"},
      {"Version Number", "IsPreRelease", "\\\\server\\x.ini", 2, 2, "a path that does not map"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, c.fallback, c.file), c.expected) << c.why;
  }
  EXPECT_EQ(GetPrivateProfileIntW(u"Version Number", u"IsPreRelease", 0,
                                  u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\ZaRE3D.ini"),
            1u);
  // Without a section name the fallback 6 comes back, although the key exists in the file.
  EXPECT_EQ(GetPrivateProfileIntA(nullptr, "IsPreRelease", 6, file.c_str()), 6u);
}

TEST_F(ProfileTest, AFolderOrAnOversizedFileGivesTheDefaultOrItsFirstPart) {
  // The path maps and exists, so the default must come from handling a folder, not from a missing
  // file.
  std::filesystem::create_directories(root_ + "/c/dir.ini");
  EXPECT_EQ(GetPrivateProfileIntA("A", "B", 5, "C:\\dir.ini"), 5u);
  // The blanks alone fill the limit, so the second [A] with C=2 starts beyond it, while B=1 lies
  // in the first eight bytes. An oversized file is cut, not refused.
  std::string big = "[A]\nB=1\n" + std::string(kMaxProfileBytes, ' ') + "\n[A]\nC=2\n";
  Touch(root_ + "/c/big.ini", big);
  EXPECT_EQ(GetPrivateProfileIntA("A", "B", 5, "C:\\big.ini"), 1u);
  EXPECT_EQ(GetPrivateProfileIntA("A", "C", 5, "C:\\big.ini"), 5u) << "read only to the limit";
}

}  // namespace
}  // namespace qv::platform
