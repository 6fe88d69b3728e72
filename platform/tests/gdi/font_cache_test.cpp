// The kept font answers (installed faces, face matches) must follow AddFontResourceEx: a family
// that only a private file carries is matched and enumerated once that file is added.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace {

constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Replaces every occurrence of from by to (same length) in bytes; returns the count.
int ReplaceAll(std::vector<char>& bytes, const std::string& from, const std::string& to) {
  int n = 0;
  for (auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end()); it != bytes.end();
       it = std::search(it + static_cast<std::ptrdiff_t>(from.size()), bytes.end(), from.begin(), from.end())) {
    std::copy(to.begin(), to.end(), it);
    ++n;
  }
  return n;
}

std::string Utf16Be(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back('\0');
    out.push_back(c);
  }
  return out;
}

int FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  ++*reinterpret_cast<int*>(lParam);
  return 1;
}

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("qv_fontcache_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "c" / "fonts");
    qv::platform::Config().root = root_.string();
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    DeleteDC(dc_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string FaceOf(const std::u16string& face) {
    LOGFONTW lf{};
    lf.lfHeight = -12;
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc_, font);
    WCHAR got[LF_FACESIZE] = {};
    const int n = GetTextFaceW(dc_, LF_FACESIZE, got);
    SelectObject(dc_, old);
    DeleteObject(font);
    return n > 0 ? std::string(got, got + n - 1) : std::string();
  }
  int Enumerated(const std::u16string& face) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    int n = 0;
    EnumFontFamiliesExW(dc_, &lf, FoundFace, reinterpret_cast<LPARAM>(&n), 0);
    return n;
  }
  std::filesystem::path root_;
  HDC dc_ = nullptr;
};

TEST_F(FontCacheTest, PrivateFileChangesKeptAnswers) {
  // A copy of DejaVu Sans whose name records say "Qvtest": a family nothing else here has.
  std::ifstream in(kDejaVuSans, std::ios::binary);
  ASSERT_TRUE(in) << kDejaVuSans;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(ReplaceAll(bytes, Utf16Be("DejaVu"), Utf16Be("Qvtest")), 0) << "Windows name records";
  ReplaceAll(bytes, "DejaVu", "Qvtest");
  {
    std::ofstream out(root_ / "c" / "fonts" / "qvtest.ttf", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Asked before the file is added: the fallback face, and nothing enumerated (both kept).
  EXPECT_EQ(FaceOf(u"Qvtest Sans"), "DejaVu Sans");
  EXPECT_EQ(FaceOf(u"Qvtest Sans"), "DejaVu Sans");
  EXPECT_EQ(Enumerated(u"Qvtest Sans"), 0);

  ASSERT_EQ(AddFontResourceExW(u"C:\\fonts\\qvtest.ttf", FR_PRIVATE, nullptr), 1);
  EXPECT_EQ(FaceOf(u"Qvtest Sans"), "Qvtest Sans") << "the kept fallback match was dropped";
  EXPECT_EQ(FaceOf(u"qvtest sans"), "Qvtest Sans") << "face names ignore case";
  EXPECT_GT(Enumerated(u"Qvtest Sans"), 0);
  // Installed families answer as before.
  EXPECT_EQ(FaceOf(u"DejaVu Sans"), "DejaVu Sans");
  EXPECT_EQ(FaceOf(u"Arial"), "Liberation Sans");
}

}  // namespace
