// The kept font answers (installed faces, face matches) must follow AddFontResourceEx: a family
// that only a private file carries is matched and enumerated once that file is added.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <cstring>

#include "gdi/font_face.h"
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

// Asking for one family reads only the files fontconfig lists under its name: every face of
// every installed family (and of a Windows face that stands for one) must be among them, as
// the whole list of installed faces has it.
TEST_F(FontCacheTest, OneFamilysFacesAreThoseOfTheWholeList) {
  using qv::platform::gdi::InstalledFace;
  auto key = [](const InstalledFace& f) {
    return std::string(f.family.begin(), f.family.end()) + "|" + std::string(f.style.begin(), f.style.end()) + "|" +
           std::to_string(f.weight) + "|" + std::to_string(f.italic) + "|" + std::to_string(f.pitchAndFamily);
  };
  // Private files added by an earlier test of this process (under the temporary folder) are
  // not fontconfig's.
  const std::string temp = std::filesystem::temp_directory_path().string();
  auto faceKeys = [&](const std::vector<InstalledFace>& faces, const std::u16string& family) {
    std::vector<std::string> out;
    for (const auto& f : faces) {
      if (f.path.rfind(temp, 0) == 0) continue;
      bool same = f.family.size() == family.size();
      for (size_t i = 0; same && i < family.size(); ++i) same = std::toupper(f.family[i]) == std::toupper(family[i]);
      if (same) out.push_back(key(f));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto whole = qv::platform::gdi::InstalledFaces();
  std::vector<std::u16string> families;
  for (const auto& f : *whole)
    if (families.empty() || families.back() != f.family) families.push_back(f.family);
  ASSERT_GT(families.size(), 3u);
  for (const auto& family : families) {
    std::u16string lower = family;
    for (auto& c : lower) c = static_cast<char16_t>(std::tolower(c));
    for (const auto& asked : {family, lower}) {
      EXPECT_EQ(faceKeys(qv::platform::gdi::ListFamilyFaces(asked), family), faceKeys(*whole, family))
          << std::string(asked.begin(), asked.end());
    }
  }
  // A Windows face brings the faces of the family that stands in for it.
  EXPECT_EQ(faceKeys(qv::platform::gdi::ListFamilyFaces(u"Times New Roman"), u"Liberation Serif"),
            faceKeys(*whole, u"Liberation Serif"));
  EXPECT_TRUE(qv::platform::gdi::ListFamilyFaces(u"No Such Face Anywhere").empty());
}

// What a glyph question answers: its return value, metrics and bytes.
struct GlyphAnswer {
  DWORD result = 0;
  GLYPHMETRICS gm{};
  std::vector<BYTE> bytes;
  bool operator==(const GlyphAnswer& o) const {
    return result == o.result && std::memcmp(&gm, &o.gm, sizeof gm) == 0 && bytes == o.bytes;
  }
};

GlyphAnswer Ask(HDC dc, UINT ch, UINT format, const MAT2& mat) {
  GlyphAnswer a;
  a.result = GetGlyphOutlineW(dc, ch, format, &a.gm, 0, nullptr, &mat);
  if (a.result != GDI_ERROR && a.result > 0 && (format & ~(GGO_GLYPH_INDEX | GGO_UNHINTED)) != GGO_METRICS) {
    a.bytes.assign(a.result, 0xCD);
    GLYPHMETRICS gm{};
    EXPECT_EQ(GetGlyphOutlineW(dc, ch, format, &gm, a.result, a.bytes.data(), &mat), a.result);
    EXPECT_EQ(std::memcmp(&gm, &a.gm, sizeof gm), 0) << "the size probe and the fill disagree";
  }
  return a;
}

// A logical font of a test's table.
struct FaceCase {
  const char16_t* face;
  LONG height;
  LONG weight;
  BYTE italic;
  LONG escapement;
  LOGFONTW LogFont() const {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfEscapement = lf.lfOrientation = escapement;
    std::u16string(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    return lf;
  }
};

// A face keeps the outlines it has loaded: whatever is asked in between (other formats,
// transforms that move and turn the outline, unhinted outlines, the glyph drawn), the same
// question answers as the first time, in the same font and in a new font of the same logical
// font (which shares the face). Simulated bold and italic are applied to a kept outline once.
TEST_F(FontCacheTest, KeptOutlinesAnswerAsTheFirstTime) {
  const FaceCase cases[] = {
      {u"DejaVu Sans", -40, FW_NORMAL, 0, 0},
      {u"DejaVu Serif", -13, FW_NORMAL, 0, 0},                // small: hinting moves points
      {u"DejaVu Math TeX Gyre", -40, FW_BOLD, 0, 0},          // simulated bold
      {u"DejaVu Math TeX Gyre", -40, FW_NORMAL, 1, 0},        // simulated italic
      {u"Liberation Sans", -60, FW_NORMAL, 0, 450},           // turned by the escapement
  };
  const UINT formats[] = {GGO_METRICS, GGO_NATIVE, GGO_BEZIER, GGO_BITMAP, GGO_GRAY8_BITMAP,
                          GGO_NATIVE | GGO_UNHINTED, GGO_BITMAP | GGO_UNHINTED};
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  const MAT2 turned = {{0, 0}, {0, 1}, {0, -1}, {0, 0}};   // 90 degrees
  const MAT2 doubled = {{0, 2}, {0, 0}, {0, 0}, {0, 2}};
  for (const FaceCase& c : cases) {
    const LOGFONTW lf = c.LogFont();
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc_, font);
    std::vector<GlyphAnswer> first;
    for (UINT ch : {u'g', u'&'})
      for (UINT f : formats) first.push_back(Ask(dc_, ch, f, identity));
    // Questions that transform, turn and render the loaded outline, and text drawn with it.
    for (UINT ch : {u'g', u'&'}) {
      Ask(dc_, ch, GGO_NATIVE, turned);
      Ask(dc_, ch, GGO_GRAY8_BITMAP, doubled);
      Ask(dc_, ch, GGO_BITMAP | GGO_UNHINTED, turned);
      ABC abc{};
      GetCharABCWidthsW(dc_, ch, ch, &abc);
      ABCFLOAT abcf{};
      GetCharABCWidthsFloatW(dc_, ch, ch, &abcf);
    }
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, 200, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBm = SelectObject(dc_, bm);
    TextOutW(dc_, 20, 100, u"g&g", 3);
    SelectObject(dc_, oldBm);
    DeleteObject(bm);

    for (int pass = 0; pass < 2; ++pass) {
      size_t i = 0;
      for (UINT ch : {u'g', u'&'})
        for (UINT f : formats) {
          EXPECT_TRUE(Ask(dc_, ch, f, identity) == first[i])
              << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) << " char " << ch << " format " << f
              << (pass ? " in a new font of the same logical font" : " asked again");
          ++i;
        }
      // The second pass asks a new font of the same logical font.
      SelectObject(dc_, old);
      DeleteObject(font);
      font = CreateFontIndirectW(&lf);
      old = SelectObject(dc_, font);
    }
    SelectObject(dc_, old);
    DeleteObject(font);
  }
}

// Faces of one font file at several sizes share the file's FreeType face: each answers as a
// face made alone, asked in turn with the others and from threads of its own at once.
TEST_F(FontCacheTest, SizesOfOneFileAnswerAsAFaceMadeAlone) {
  using qv::platform::gdi::FontFace;
  using qv::platform::gdi::GlyphMask;
  const FaceCase cases[] = {
      {u"DejaVu Sans", -13, FW_NORMAL, 0, 0},  // small: hinting moves points
      {u"DejaVu Sans", -40, FW_NORMAL, 0, 0},
      {u"DejaVu Sans", -97, FW_NORMAL, 0, 0},
      {u"DejaVu Sans", -40, FW_BOLD, 0, 0},    // the file's bold face, or a simulation
      {u"DejaVu Sans", -40, FW_NORMAL, 1, 0},  // the file's oblique face, or a simulation
  };
  struct Answer {
    int advance;
    GlyphMask mask;
    bool operator==(const Answer& o) const {
      return advance == o.advance && mask.left == o.mask.left && mask.top == o.mask.top &&
             mask.width == o.mask.width && mask.height == o.mask.height && mask.bits == o.mask.bits;
    }
  };
  auto ask = [](FontFace& face, UINT ch) {
    std::lock_guard lock(face.Mutex());
    const UINT glyph = face.GlyphIndex(ch);
    return Answer{face.Advance(glyph), face.RenderedGlyph(glyph)};
  };
  std::vector<std::vector<Answer>> alone;
  for (const FaceCase& c : cases) {
    std::unique_ptr<FontFace> face = FontFace::Create(c.LogFont(), 1, 1);
    ASSERT_NE(face, nullptr);
    std::vector<Answer> answers;
    for (UINT ch = 0x21; ch < 0x7F; ++ch) answers.push_back(ask(*face, ch));
    alone.push_back(std::move(answers));
  }
  auto makeAll = [&] {
    std::vector<std::unique_ptr<FontFace>> faces;
    for (const FaceCase& c : cases) faces.push_back(FontFace::Create(c.LogFont(), 1, 1));
    return faces;
  };
  {
    auto faces = makeAll();
    for (UINT ch = 0x21; ch < 0x7F; ++ch)
      for (size_t i = 0; i < faces.size(); ++i)
        EXPECT_TRUE(ask(*faces[i], ch) == alone[i][ch - 0x21]) << "in turn: case " << i << " char " << ch;
  }
  {
    auto faces = makeAll();
    std::vector<std::thread> threads;
    std::vector<int> wrong(faces.size(), 0);
    for (size_t i = 0; i < faces.size(); ++i)
      threads.emplace_back([&, i] {
        for (UINT ch = 0x21; ch < 0x7F; ++ch)
          if (!(ask(*faces[i], ch) == alone[i][ch - 0x21])) ++wrong[i];
      });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(wrong[i], 0) << "from threads: case " << i;
  }
}

// A face asked for again under other pitch and family bits is the face it was; the bits choose
// only among the fall-back families, each asked for afresh.
TEST_F(FontCacheTest, PitchAndFamilyBitsChooseOnlyTheFallBack) {
  using qv::platform::gdi::MatchFont;
  struct Case {
    const char16_t* face;
    LONG weight;
    BYTE pitchAndFamily;
    const char* file;
  } cases[] = {
      {u"DejaVu Sans", FW_NORMAL, 0, "DejaVuSans.ttf"},
      {u"DejaVu Sans", FW_NORMAL, FF_SWISS | VARIABLE_PITCH, "DejaVuSans.ttf"},
      {u"DejaVu Sans", FW_NORMAL, FF_MODERN | FIXED_PITCH, "DejaVuSans.ttf"},
      {u"DejaVu Sans Bold", FW_BOLD, FF_SWISS, "DejaVuSans-Bold.ttf"},  // a full name
      {u"Times New Roman", FW_BOLD, FF_SWISS, "LiberationSerif-Bold.ttf"},
      {u"No Such Face", FW_NORMAL, FF_SWISS, "DejaVuSans.ttf"},
      {u"No Such Face", FW_NORMAL, FF_ROMAN, "DejaVuSerif.ttf"},
      {u"No Such Face", FW_NORMAL, FF_MODERN, "DejaVuSansMono.ttf"},
      {u"No Such Face", FW_NORMAL, FIXED_PITCH, "DejaVuSansMono.ttf"},
      {u"No Such Face", FW_NORMAL, FF_SWISS, "DejaVuSans.ttf"},
      {u"Another Missing Face", FW_BOLD, FF_ROMAN, "DejaVuSerif-Bold.ttf"},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      LOGFONTW lf{};
      lf.lfHeight = -20;
      lf.lfWeight = c.weight;
      lf.lfPitchAndFamily = c.pitchAndFamily;
      std::u16string(c.face).copy(lf.lfFaceName, LF_FACESIZE - 1);
      const auto choice = MatchFont(lf);
      ASSERT_TRUE(choice);
      EXPECT_EQ(std::filesystem::path(choice->path).filename().string(), c.file)
          << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) << " bits "
          << int(c.pitchAndFamily) << (pass ? ", asked again" : "");
    }
  }
}

// The bounds of a glyph found without drawing it are those of its drawn mask.
TEST_F(FontCacheTest, GlyphBoxesAreTheDrawnMasksBounds) {
  using qv::platform::gdi::FontFace;
  const FaceCase cases[] = {
      {u"DejaVu Sans", -40, FW_NORMAL, 0, 0},       {u"DejaVu Serif", -13, FW_NORMAL, 0, 0},
      {u"DejaVu Math TeX Gyre", -40, FW_BOLD, 0, 0}, {u"DejaVu Math TeX Gyre", -40, FW_NORMAL, 1, 0},
      {u"Liberation Sans", -60, FW_NORMAL, 0, 450},  {u"Liberation Mono", -200, FW_BOLD, 1, 2700},
  };
  for (const FaceCase& c : cases) {
    const LOGFONTW lf = c.LogFont();
    auto boxed = FontFace::Create(lf, 1, 1);
    auto drawn = FontFace::Create(lf, 1, 1);
    ASSERT_TRUE(boxed && drawn);
    for (char16_t ch : std::u16string(u"g&. A\u00e9W")) {
      const UINT glyph = boxed->GlyphIndex(ch);
      const auto box = boxed->GlyphBox(glyph);
      const auto& mask = drawn->RenderedGlyph(glyph);
      const std::string what = std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) + " char " +
                               std::to_string(ch);
      EXPECT_EQ(box.left, mask.left) << what;
      EXPECT_EQ(box.top, mask.top) << what;
      EXPECT_EQ(box.width, mask.width) << what;
      EXPECT_EQ(box.height, mask.height) << what;
      EXPECT_TRUE(box.bits.empty()) << what;
      // Once drawn, the box is read from the mask.
      const auto again = drawn->GlyphBox(glyph);
      EXPECT_EQ(again.width, mask.width) << what;
      EXPECT_EQ(again.top, mask.top) << what;
    }
  }
}

}  // namespace
