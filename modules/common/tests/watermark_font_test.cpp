// CWatermarkFont: the LOGFONT of an entry, the character set from the face's own 'cmap'
// (checked against ttx from fonttools), the probe at normal weight, and the font released.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "fm/CWatermarkFont.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;
using namespace qv::fm;

namespace {

constexpr char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Returns what the command prints, with its error output dropped. status gets pclose's wait
// status, where 0 means a normal exit with code 0; when popen fails it is left as it was, so a
// caller should start it at a non-zero value.
std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  const int rc = pclose(pipe);
  if (status != nullptr) *status = rc;
  return out;
}

bool HaveTtx() { return std::system("command -v ttx >/dev/null 2>&1") == 0; }

// The first Windows-platform subtable of a font's 'cmap' as ttx lists it: format and encoding.
struct CmapRecord {
  int format = -1;
  int encoding = -1;
};
CmapRecord FirstWindowsRecord(const std::string& fontFile) {
  const std::string xml = RunCommand("ttx -q -t cmap -o - '" + fontFile + "'");
  // The raw string carries the delimiter re because the pattern itself contains a bracket followed
  // by a quote, which would end a plain one. An element cmap_format_4 with platformID 3 and
  // platEncID 1 yields {4, 1}; platform 3 is Windows.
  const std::regex record(R"re(<cmap_format_(\d+) platformID="(\d+)" platEncID="(\d+)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), record); it != std::sregex_iterator(); ++it) {
    if ((*it)[2] == "3") return {std::stoi((*it)[1]), std::stoi((*it)[3])};
  }
  return {};
}

DEVMODEW DevModeAt(SHORT dpi) {
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmPrintQuality = dpi;
  return dm;
}

WATERMARK_FONT_ENTRY Entry(const char* face, DWORD size, DWORD style) {
  WATERMARK_FONT_ENTRY e{};
  std::snprintf(e.szFaceName, sizeof e.szFaceName, "%s", face);
  e.dwSize = size;
  e.dwStyle = style;
  return e;
}

// The height is minus MulDiv(points, dpi, 72), with points = size x scale cut to a whole number.
// 48 x 1.49 = 71.52 becomes 71, and 71 x 600 / 72 = 591.7 rounds to 592. MulDiv answers -1 when
// the result does not fit, and the minus turns that into the height 1. In the style, 2 is italic
// and 4 is bold.
TEST(WatermarkFont, BuildLogFont) {
  const struct {
    DWORD size;
    double scale;
    SHORT dpi;
    DWORD style;
    LONG height;
    LONG weight;
    BYTE italic;
  } cases[] = {
      {72, 1.0, 600, 0, -600, 400, 0},  // 72 points at 600 dpi
      {36, 0.5, 300, 2, -75, 400, 1},   // 18 points (scale truncated toward zero) at 300 dpi
      {48, 1.49, 600, 4, -592, 700, 0}, // 71.52 -> 71 points
      {72, 1.0, 600, 6, -600, 700, 1},
      {0xFFFFFFFF, 1e9, 600, 0, 1, 400, 0},  // out of range: MulDiv's -1, no overflow
  };
  for (const auto& c : cases) {
    const DEVMODEW dm = DevModeAt(c.dpi);
    CWatermarkFont font(&dm, c.scale, Entry("Arial", c.size, c.style));
    LOGFONTA lf;
    // Filled with a pattern so that a field BuildLogFont left unset would not pass for 0.
    std::memset(&lf, 0x5A, sizeof lf);
    EXPECT_TRUE(font.BuildLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, c.height) << c.size << " x " << c.scale;
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, c.weight) << c.style;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.style;
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfEscapement, 2700);
    EXPECT_EQ(lf.lfOrientation, 2700);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, 0);
    EXPECT_EQ(lf.lfQuality, 0);
    EXPECT_EQ(lf.lfPitchAndFamily, 0);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
  }
  // A face of 39 characters: LOGFONT keeps 31.
  const DEVMODEW dm = DevModeAt(600);
  // lfFaceName has 32 bytes, so 31 characters and the zero fit.
  CWatermarkFont longFace(&dm, 1.0, Entry("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm", 36, 0));
  LOGFONTA lf;
  longFace.BuildLogFont(&lf);
  EXPECT_STREQ(lf.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
  // Without a DEVMODE there is no resolution to work from, and the height is 0.
  CWatermarkFont noDevMode(nullptr, 1.0, Entry("Arial", 36, 0));
  noDevMode.BuildLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, 0);
}

// Charset 1 is DEFAULT_CHARSET. Code page 0, which CodePageFromCmap gives when it finds nothing
// usable, leads there, and so does a page such as 65001 that stands for no single character set.
TEST(WatermarkFont, CharsetFromCodePage) {
  const struct {
    UINT codePage;
    BYTE charset;
  } cases[] = {{0, 1},      {1, 255},    {42, 2},     {437, 1},    {866, 204},  {874, 222},  {932, 128},
               {936, 134},  {949, 129},  {950, 136},  {1250, 238}, {1251, 1},   {1252, 0},   {1253, 161},
               {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186}, {1258, 1},   {1361, 130}, {65001, 1}};
  for (const auto& c : cases) EXPECT_EQ(CharsetFromCodePage(c.codePage), c.charset) << c.codePage;
}

// Hand-made 'cmap' tables: a header, encoding records, and a 2-byte subtable format at each
// offset.
std::vector<BYTE> Cmap(std::initializer_list<std::array<int, 3>> records) {
  std::vector<BYTE> t = {0, 0, 0, static_cast<BYTE>(records.size())};
  // Subtables follow the 4-byte header and the 8-byte records. With one record the base is 12, so
  // its format word sits at bytes 12 and 13 of a 14-byte table. Numbers in a font are big-endian,
  // hence the shifts.
  const size_t base = 4 + 8 * records.size();
  size_t i = 0;
  for (const auto& r : records) {
    const size_t offset = base + 2 * i++;
    for (int v : {r[0], r[1]}) {
      t.push_back(static_cast<BYTE>(v >> 8));
      t.push_back(static_cast<BYTE>(v));
    }
    for (int shift : {24, 16, 8, 0}) t.push_back(static_cast<BYTE>(offset >> shift));
  }
  // A second pass in the same order as the first, so that the formats land on the offsets already
  // written.
  for (const auto& r : records) {
    t.push_back(static_cast<BYTE>(r[2] >> 8));
    t.push_back(static_cast<BYTE>(r[2]));
  }
  return t;
}

// A code page comes only from the first record of platform 3, and only when its subtable has
// format 4; the encoding then picks it, as 2 gives 932. The last two rows are damaged tables: a
// count of 2 with half a record behind it, and an offset of 0x1000 in a table of 12 bytes.
TEST(WatermarkFont, CodePageFromCmap) {
  const struct {
    std::vector<BYTE> table;
    UINT codePage;
    const char* why;
  } cases[] = {
      {Cmap({{3, 2, 4}}), 932, "ShiftJIS"},
      {Cmap({{3, 3, 4}}), 936, "PRC"},
      {Cmap({{3, 4, 4}}), 950, "Big5"},
      {Cmap({{3, 5, 4}}), 949, "Wansung"},
      {Cmap({{3, 6, 4}}), 1361, "Johab"},
      {Cmap({{3, 1, 4}}), 0, "Unicode BMP"},
      {Cmap({{3, 0, 4}}), 0, "symbol"},
      {Cmap({{0, 3, 4}, {1, 0, 0}, {3, 5, 4}}), 949, "the first Windows record, after others"},
      {Cmap({{3, 1, 4}, {3, 2, 4}}), 0, "only the first Windows record counts"},
      {Cmap({{3, 2, 6}}), 0, "another format"},
      {Cmap({{0, 3, 4}}), 0, "no Windows record"},
      {{}, 0, "empty"},
      {{0, 0, 0, 2, 0, 3, 0, 2}, 0, "records cut short"},
      {{0, 0, 0, 1, 0, 3, 0, 2, 0, 0, 0x10, 0}, 0, "a subtable beyond the table"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageFromCmap(c.table.data(), c.table.size()), c.codePage) << c.why;
  }
  EXPECT_EQ(CodePageFromCmap(nullptr, 12), 0u);
}

// Gives each test a temporary root with its own driver directory and a memory context to select
// fonts into. The configuration is global, so it is reset before and after a test.
class WatermarkFontOnDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    std::string tmpl = (fs::temp_directory_path() / "qv-fmfont-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    qv::platform::Config().root = root_;
    qv::platform::Config().driverDir = root_ + "/driver";
    fs::create_directories(qv::platform::Config().driverDir);
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    if (dc_ != nullptr) DeleteDC(dc_);
    qv::platform::ResetConfig();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The font selected into the context, as its LOGFONT.
  LOGFONTA Selected() const {
    // Asks the context, not the CWatermarkFont object, so it shows the font that text would really
    // be drawn with.
    LOGFONTA lf{};
    GetObjectA(GetCurrentObject(dc_, OBJ_FONT), sizeof lf, &lf);
    return lf;
  }
  // Makes a font file known to this process from a Linux file.
  bool AddFont(const std::string& file, const char* name) {
    // The copy into driverDir comes first because the path built below names the same file through
    // kDriverDirectory. FR_PRIVATE keeps the font to this process, and the result is the number of
    // fonts added, 0 on failure.
    fs::copy_file(file, qv::platform::Config().driverDir + "/" + name, fs::copy_options::overwrite_existing);
    const std::u16string path = std::u16string(qv::platform::kDriverDirectory) + qv::U16FromUtf8(name);
    return AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) > 0;
  }

  std::string root_;
  HDC dc_ = nullptr;
};

TEST_F(WatermarkFontOnDevice, AWesternFaceGetsTheDefaultCharsetAndIsReleased) {
  const DEVMODEW dm = DevModeAt(600);
  HGDIOBJ before = GetCurrentObject(dc_, OBJ_FONT);
  CWatermarkFont font(&dm, 1.0, Entry("DejaVu Sans", 72, WATERMARK_STYLE_BOLD));
  font.CreateFont(dc_);
  ASSERT_NE(font.GetFont(), nullptr);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), font.GetFont());
  const LOGFONTA lf = Selected();
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET) << "its Windows record is Unicode (encoding 1)";
  EXPECT_EQ(lf.lfWeight, FW_BOLD) << "a Western system probes at the entry's weight";
  EXPECT_EQ(lf.lfHeight, -600);
  EXPECT_EQ(lf.lfEscapement, 2700);
  font.ReleaseFont();
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), before);
  EXPECT_EQ(font.GetFont(), nullptr);
}

TEST_F(WatermarkFontOnDevice, TheCharsetComesFromTheFacesOwnCmap) {
  if (!fs::exists(kIpaGothic)) GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  if (!HaveTtx()) GTEST_SKIP() << "ttx (fonttools) is not installed";
  // Two small copies of IPAGothic written by fonttools: its own character maps, and one whose
  // 'cmap' leads with a ShiftJIS (3, 2) format-4 subtable, as older Japanese faces have.
  const std::string plain = root_ + "/qvipag.ttf";
  const std::string sjis = root_ + "/qvsjis.ttf";
  const std::string script = root_ + "/make_fonts.py";
  // The stream is a temporary, so the script is complete before python3 runs it. Both fonts are
  // cut down to five characters and get names of their own, so a look-up by face cannot land on
  // the installed font. For the second, the Windows subtables are removed and a new one is put
  // first, keyed by Shift JIS bytes: one byte as it is, two as (first << 8) | second.
  std::ofstream(script) << R"(import sys
from fontTools.ttLib import TTFont
from fontTools import subset
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
def small(name):
    f = TTFont(sys.argv[1])
    o = subset.Options(); o.name_IDs = ['*']; o.notdef_outline = True
    s = subset.Subsetter(o); s.populate(text="ABC\u6a5f\u5bc6"); s.subset(f)
    for n in f["name"].names:
        if n.nameID in (1, 4, 16): n.string = name
    return f
small("QV IPA Gothic").save(sys.argv[2])
f = small("QV SJIS Gothic")
uni = f["cmap"].getcmap(3, 1).cmap
sj = CmapSubtable.newSubtable(4); sj.platformID = 3; sj.platEncID = 2; sj.language = 0; sj.cmap = {}
for u, g in uni.items():
    b = chr(u).encode("shift_jis")
    sj.cmap[b[0] if len(b) == 1 else (b[0] << 8) | b[1]] = g
f["cmap"].tables = [sj] + [t for t in f["cmap"].tables if t.platformID != 3]
f.save(sys.argv[3])
)";
  int status = -1;
  RunCommand("/usr/bin/python3 '" + script + "' '" + kIpaGothic + "' '" + plain + "' '" + sjis + "'", &status);
  if (status != 0 || !fs::exists(sjis)) GTEST_SKIP() << "fonttools for /usr/bin/python3 is not installed";
  ASSERT_TRUE(AddFont(plain, "qvipag.ttf"));
  ASSERT_TRUE(AddFont(sjis, "qvsjis.ttf"));

  const struct {
    const char* file;
    const char* face;
    CmapRecord record;  // what ttx shows as the first Windows subtable
    BYTE charset;
  } cases[] = {
      {plain.c_str(), "QV IPA Gothic", {4, 1}, DEFAULT_CHARSET},  // Unicode first: no code page
      {sjis.c_str(), "QV SJIS Gothic", {4, 2}, SHIFTJIS_CHARSET},
  };
  // With this code page CreateFont probes at weight 400 first, takes the character set from the
  // face and then makes the font anew at 700, which the loop checks.
  qv::platform::Config().ansiCodePage = 932;  // a Japanese system
  const DEVMODEW dm = DevModeAt(600);
  for (const auto& c : cases) {
    // ttx first confirms that the generated file leads with the expected subtable; otherwise a
    // badly made font could look like a wrong character set.
    const CmapRecord seen = FirstWindowsRecord(c.file);
    ASSERT_EQ(seen.format, c.record.format) << c.face;
    ASSERT_EQ(seen.encoding, c.record.encoding) << c.face;
    CWatermarkFont font(&dm, 1.0, Entry(c.face, 72, WATERMARK_STYLE_BOLD));
    font.CreateFont(dc_);
    const LOGFONTA lf = Selected();
    EXPECT_EQ(lf.lfCharSet, c.charset) << c.face;
    EXPECT_EQ(lf.lfWeight, FW_BOLD) << c.face << ": probed at 400, made at 700 again";
    EXPECT_STREQ(lf.lfFaceName, c.face);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc_, &tm));
    font.ReleaseFont();
  }
}

// Away from the NT platform the character set comes from the text metrics of the probe, not from
// the 'cmap'. The weight lowered for the probe is not raised again, so the bold entry ends at
// FW_NORMAL while its italic is kept.
TEST_F(WatermarkFontOnDevice, OutsideTheNtPlatformTheProbesMetricsDecideAndTheWeightStaysLowered) {
  qv::platform::Config().version.platformId = 1;  // VER_PLATFORM_WIN32_WINDOWS
  qv::platform::Config().ansiCodePage = 932;
  const DEVMODEW dm = DevModeAt(600);
  CWatermarkFont font(&dm, 1.0, Entry("DejaVu Sans", 36, WATERMARK_STYLE_BOLD | WATERMARK_STYLE_ITALIC));
  font.CreateFont(dc_);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc_, &tm));
  const LOGFONTA lf = Selected();
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfCharSet, font.GetLogFont().lfCharSet);
  EXPECT_NE(lf.lfCharSet, DEFAULT_CHARSET) << "the metrics name a real character set";
  font.ReleaseFont();
}

}  // namespace
