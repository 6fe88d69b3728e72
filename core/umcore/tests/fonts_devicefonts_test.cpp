// Device fonts as modules read them (CDeviceFonts over the printer data's model and settings),
// and the character bitmaps TextToBitmap renders on Windows 9x and above 1000 dpi (on DejaVu
// Sans through the platform's FreeType glyphs).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fonts/CDeviceFonts.h"
#include "fonts/FontDC.h"
#include "fonts/FontManager.h"
#include "frontend/fonts_fdf_file.h"
#include "main_private_data.h"
#include "model_record.h"
#include "objects/ObjFont.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "printer_setup.h"
#include "root_fixture.h"
#include "testing/stubs.h"

namespace {

using qv::fonts::testing::TestFdf;
using qv::fonts::testing::TestFont;

// The printer data CDeviceFonts reads: driver directory, DEVICE_FONTS and BASE_FEATURES
// records, the main section's flags and the setup's output language.
class FontPrinterData : public qv::testing::PrinterDataStubs {
 public:
  // The record's raw bytes, rebuilt as a whole by SetFontFiles. Clearing the vector makes
  // GetModelRecord answer null, which is how a test takes the record away.
  std::vector<BYTE> deviceFonts;
  // All zero apart from the size, so a feature flag is off unless a test writes it.
  std::vector<BYTE> baseFeatures = std::vector<BYTE>(440, 0);
  MAIN_PRIVATE_DATA main{};
  PRINTER_SETUP_BLOCK setup{};

  FontPrinterData() {
    const DWORD size = static_cast<DWORD>(baseFeatures.size());
    std::memcpy(baseFeatures.data() + 4, &size, 4);
    SetFontFiles({u"QWPCLFNT.QFM"});
  }
  // Builds the record from scratch: a fixed part of 14 bytes, 6 bytes for each name, then the
  // names as zero-terminated UTF-16. With one name the fixed part and slot take 20 bytes, so byte
  // 16 holds 20, the offset at which the text starts.
  void SetFontFiles(const std::vector<std::u16string>& names) {
    deviceFonts.assign(14 + 6 * names.size(), 0);
    deviceFonts[0] = MDT_DEVICE_FONTS;
    deviceFonts[12] = static_cast<BYTE>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      // Taken before the text is appended, so the current size is this name's start. One byte
      // holds it, so each name must begin below offset 256. With two names the first starts at 14
      // + 12 = 26, and the 11 letters of QwAgfa1.fdf put the second at 26 + 24 = 50.
      deviceFonts[16 + 6 * i] = static_cast<BYTE>(deviceFonts.size());
      for (char16_t c : names[i]) {
        deviceFonts.push_back(static_cast<BYTE>(c));
        deviceFonts.push_back(static_cast<BYTE>(c >> 8));
      }
      deviceFonts.push_back(0);
      deviceFonts.push_back(0);
    }
    // The size can be written only now, when the last name is in.
    const DWORD size = static_cast<DWORD>(deviceFonts.size());
    std::memcpy(deviceFonts.data() + 4, &size, 4);
  }
  const WCHAR* GetDriverDirectory() override { return qv::platform::kDriverDirectory; }
  MODEL_RECORD_HEADER* GetModelRecord(WORD type, WORD index) override {
    if (type != MDT_DEVICE_FONTS || index != 0 || deviceFonts.empty()) return nullptr;
    // Points into the vector, so a record obtained earlier goes stale when SetFontFiles rebuilds
    // it or a test clears it.
    return reinterpret_cast<MODEL_RECORD_HEADER*>(deviceFonts.data());
  }
  BYTE* GetBaseFeatures() override { return baseFeatures.data(); }
  MAIN_PRIVATE_DATA* GetMainPrivateData() override { return &main; }
  PRINTER_SETUP_BLOCK* GetPrinterSetup() override { return &setup; }
  char* CopyStringA(char* pDst, const WCHAR* pSrc, bool /*bConvert*/) override {
    size_t i = 0;
    // A null source gives an empty string. Each character keeps its low byte only, and nothing
    // limits the length, so the target must hold the whole text and its zero.
    for (; pSrc && pSrc[i]; ++i) pDst[i] = static_cast<char>(pSrc[i] & 0xFF);
    pDst[i] = 0;
    return pDst;
  }
};

class DeviceFontsTest : public qv::umcore_test::DriverRootTest {
 protected:
  // Replaces a file of the same name. An empty vector still creates the file, which lets a test
  // tell an empty file from a missing one.
  void Write(const std::string& name, const std::vector<BYTE>& bytes) {
    std::ofstream out(driverDir_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  FontPrinterData pd_;
};

TEST_F(DeviceFontsTest, RestrictionKeepsTheFileFromPclXlAndSwapsItForPcl5) {
  TestFdf normal;
  // Three fonts here against one in QwPre2.fdf, so the count alone tells which file was opened.
  normal.fonts.resize(3);
  Write("QWPCLFNT.QFM", normal.Build());
  Write("QwPre2.fdf", TestFdf{}.Build());
  // The bit that restricts device fonts. What follows from it depends on the output language set
  // below.
  pd_.main.flags = 0x40000;
  pd_.setup.pdlCode = 0;  // PCL XL
  {
    CDeviceFonts fonts(&pd_);
    EXPECT_FALSE(fonts.IsUsable());
    EXPECT_EQ(fonts.GetFontCount(), 0u);
    EXPECT_EQ(fonts.GetFontEntry(0), nullptr);
  }
  pd_.setup.pdlCode = 2;  // PCL5e
  CDeviceFonts fonts(&pd_);
  EXPECT_TRUE(fonts.IsUsable());
  EXPECT_EQ(fonts.GetFontCount(), 1u) << "the pre-built set";
  EXPECT_NE(fonts.GetFileName().find(u"QwPre2.fdf"), std::u16string::npos);
  pd_.main.flags = 0;
  // Back to PCL XL, the language refused above, so the cleared flag alone explains the three
  // fonts.
  pd_.setup.pdlCode = 0;
  EXPECT_EQ(CDeviceFonts(&pd_).GetFontCount(), 3u) << "unrestricted: the model's own file";
}

// The two fonts get different values, and indexes 0 and 1 are both asked, so an accessor that
// reads the wrong entry or the wrong field is noticed.
TEST_F(DeviceFontsTest, AccessorsAnswerFromTheEntries) {
  TestFdf fdf;
  fdf.fonts.resize(2);
  fdf.fonts[0].printerName = "ABCDEFGHIJKLMNOPQRST";  // 20 characters
  fdf.fonts[0].block72 = std::vector<BYTE>(24, 0x31);
  fdf.fonts[0].typeface = 4099;
  fdf.fonts[0].pitchAndFamily = 0x31;
  fdf.fonts[1].value84 = 900;
  fdf.fonts[1].family = u"Other";
  Write("QWPCLFNT.QFM", fdf.Build());
  CDeviceFonts fonts(&pd_);
  ASSERT_EQ(fonts.GetFontCount(), 2u);
  ASSERT_NE(fonts.GetFontText48(0), nullptr);
  EXPECT_EQ(std::string(fonts.GetFontText48(0)), "ABCDEFGHIJKLMNOP") << "cut to 16";
  EXPECT_EQ(fonts.GetFontTextLength(0), 12) << "24 bytes of UTF-16";
  ASSERT_NE(fonts.GetFontBlock72(0), nullptr);
  // The last of the 24 bytes, so the whole block must be there.
  EXPECT_EQ(fonts.GetFontBlock72(0)[23], 0x31);
  EXPECT_EQ(fonts.GetFontValue44(0), 4099);
  // Not set in this test: it comes from the defaults of TestFdf, as do the marks 0x12, 0x36 and
  // 0x64 below, which repeat the number in the accessor's name.
  EXPECT_EQ(fonts.GetFontValue68(0), 0x68);
  EXPECT_EQ(fonts.GetFontByte(0), 0x31);
  EXPECT_EQ(fonts.GetFontValue84(1), 900);
  const BYTE* family = fonts.GetFontBlock28(1);
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family[0], 'O');
  // The family name is UTF-16, so the second letter is at byte 2.
  EXPECT_EQ(family[2], 't');
  EXPECT_EQ(fonts.GetFontBlock12(0)[0], 0x12);
  EXPECT_EQ(fonts.GetFontBlock36(0)[0], 0x36);
  EXPECT_EQ(fonts.GetFontBlock64(0)[0], 0x64);
  EXPECT_EQ(fonts.GetFontBlock56(0)[0], 'T');
  EXPECT_EQ(fonts.GetFontBlock20(0)[0], 'R');
  const BYTE* widths = fonts.GetFontBlock80(0);
  ASSERT_NE(widths, nullptr);
  // Widths are little-endian words: 0xF4 + (0x01 << 8) = 244 + 256 = 500.
  EXPECT_EQ(widths[0] | (widths[1] << 8), 500);
  const BYTE* ifi = fonts.GetFontMetrics(0);
  ASSERT_NE(ifi, nullptr);
  DWORD dpCharSets = 0;
  // Copied out instead of read through a cast, as the block may lie at any address in the file's
  // bytes. The value is an offset from the start of the IFIMETRICS and is not turned into a
  // pointer.
  std::memcpy(&dpCharSets, ifi + offsetof(IFIMETRICS, dpCharSets), 4);
  EXPECT_EQ(dpCharSets, 184u) << "as stored";
  EXPECT_EQ(fonts.GetFontEntry(2), nullptr) << "past the count";
  // Past the count, accessors returning a number give 0 and those returning a pointer give null.
  EXPECT_EQ(fonts.GetFontValue84(2), 0);
  EXPECT_EQ(fonts.GetFontText48(7), nullptr);
}

TEST_F(DeviceFontsTest, APrinterNameRunningToTheEndIsRefused) {
  TestFdf fdf;
  fdf.fonts[0].printerName = "Short";
  std::vector<BYTE> bytes = fdf.Build();
  DWORD entry = 0, dp = 0;
  // The offsets of the font entries start at byte 40 of the file. The field at byte 48 of an entry
  // holds the printer name's offset, counted from that entry.
  std::memcpy(&entry, bytes.data() + 40, 4);
  std::memcpy(&dp, bytes.data() + entry + 48, 4);
  // Cuts right behind the fifth letter, so a search for the terminating zero would run out of the
  // file.
  bytes.resize(entry + dp + 5);  // "Short" with no zero, at the very end
  Write("QWPCLFNT.QFM", bytes);
  CDeviceFonts fonts(&pd_);
  // The font itself still counts. Only its name is refused.
  ASSERT_EQ(fonts.GetFontCount(), 1u);
  EXPECT_EQ(fonts.GetFontText48(0), nullptr);
}

TEST_F(DeviceFontsTest, GlyphSetsStayAsStored) {
  TestFdf fdf;
  fdf.version = 4;  // the module side does not check the version
  Write("QWPCLFNT.QFM", fdf.Build());
  CDeviceFonts fonts(&pd_);
  const BYTE* gs = fonts.GetSharedBlock(0);
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs, fonts.GetSharedTable()) << "the shared table is slot 0's set here";
  DWORD cjThis = 0, phg = 0;
  std::memcpy(&cjThis, gs, 4);
  std::memcpy(&phg, gs + 16 + 4, 4);
  // A 16-byte header, one run of 8 bytes and 95 handles of 4 bytes: 404 in all.
  EXPECT_EQ(cjThis, 16u + 8u + 4u * 95u);
  // The run starts at byte 16 and its handle offset is 4 bytes into it. The handles follow the
  // run, so the offset is 16 + 8 = 24.
  EXPECT_EQ(phg, 24u) << "the handle offset stays relative to its glyph set";
  // The file has one font, so the largest set is this one.
  EXPECT_EQ(fonts.GetMaxSharedValue(), cjThis);
}

TEST_F(DeviceFontsTest, MaximaLeaveOutJapaneseFonts) {
  TestFdf fdf;
  fdf.fonts.resize(3);
  fdf.fonts[0].value84 = 700;
  // The largest value belongs to the Shift-JIS font and must be passed over. Of the remaining 700
  // and 650 the larger comes first, so taking the last one would fail too.
  fdf.fonts[1].value84 = 5000;
  fdf.fonts[1].charSet = SHIFTJIS_CHARSET;
  fdf.fonts[2].value84 = 650;
  Write("QWPCLFNT.QFM", fdf.Build());
  CDeviceFonts fonts(&pd_);
  EXPECT_EQ(fonts.GetMaxValue84(), 700);
}

TEST_F(DeviceFontsTest, NoRecordMissingOrEmptyFileLeaveNoData) {
  {
    // Nothing has been written yet, so the record names a file that does not exist. This case has
    // to stay ahead of the first Write.
    CDeviceFonts fonts(&pd_);
    EXPECT_EQ(fonts.GetFontCount(), 0u) << "missing file";
    EXPECT_EQ(fonts.GetSharedTable(), nullptr);
    EXPECT_EQ(fonts.GetMaxValue84(), 0);
  }
  Write("QWPCLFNT.QFM", {});
  EXPECT_EQ(CDeviceFonts(&pd_).GetFontCount(), 0u) << "empty file";
  // A good file is in place again, so only the cleared record can explain the count of 0.
  Write("QWPCLFNT.QFM", TestFdf{}.Build());
  pd_.deviceFonts.clear();
  EXPECT_EQ(CDeviceFonts(&pd_).GetFontCount(), 0u) << "no DEVICE_FONTS record";
  EXPECT_EQ(CDeviceFonts(nullptr).GetFontCount(), 0u);
}

TEST_F(DeviceFontsTest, ATruncatedFileAnswersOnlyWhatItHolds) {
  TestFdf fdf;
  fdf.fonts.resize(2);
  const std::vector<BYTE> whole = fdf.Build();
  DWORD second = 0;
  // The second slot of the offset table at byte 40 gives the start of the second entry.
  std::memcpy(&second, whole.data() + 44, 4);
  // The cuts fall within the header, right before the offset table, further in, halfway and just
  // short of the end.
  for (size_t n : {size_t{1}, size_t{40}, size_t{100}, whole.size() / 2, whole.size() - 3}) {
    Write("QWPCLFNT.QFM", std::vector<BYTE>(whole.begin(), whole.begin() + n));
    CDeviceFonts fonts(&pd_);
    // Goes one past the two fonts. The answers differ with the cut and are not compared: the calls
    // are there to show that no accessor fails on a short file.
    for (DWORD i = 0; i < 3; ++i) {
      fonts.GetFontEntry(i);
      fonts.GetFontMetrics(i);
      fonts.GetFontText48(i);
      fonts.GetFontBlock72(i);
      fonts.GetFontBlock80(i);
      fonts.GetSharedBlock(i);
      fonts.GetFontByte(i);
    }
    fonts.GetMaxValue84();
    fonts.GetMaxSharedValue();
    fonts.GetSharedTable();
    // An entry is answered only if 92 bytes from its start are in the file.
    if (n < second + 92) {
      EXPECT_EQ(fonts.GetFontBlock72(1), nullptr) << n << " bytes hold no second font's entry";
    }
  }
}

TEST_F(DeviceFontsTest, TheJapaneseModelRule) {
  pd_.SetFontFiles({u"QwAgfa1.fdf", u"QwJpns.fdf"});
  const DWORD japanese = 1u << 20;
  // Bit 20 of the flags at byte 194 marks a Japanese model.
  std::memcpy(pd_.baseFeatures.data() + 194, &japanese, 4);
  TestFdf combined;
  combined.fonts.resize(4);
  // Neither file named in the record is written. Four fonts can come only from this combined file,
  // which the record does not mention.
  Write("QWAGJP.fdf", combined.Build());
  EXPECT_EQ(CDeviceFonts(&pd_).GetFontCount(), 4u);
}

// ---- TextToBitmap ----

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Rendered {
  DWORD size = 0;
  GLYPHMETRICS gm{};
  std::vector<BYTE> bits;
  // A set bit is ink. Comparing counts shows whether a glyph became heavier even where its box
  // keeps its size.
  size_t Ink() const {
    size_t n = 0;
    for (DWORD i = 0; i < size; ++i) n += static_cast<size_t>(__builtin_popcount(bits[i]));
    return n;
  }
};

// Makes a new font for each call, so a change to the resolution or the configured Windows version
// between two calls can show in the result.
Rendered Render(CFontDC& dc, DWORD flags, WCHAR ch, LONG height = 40) {
  CObjFont font(&dc);
  FONT_RECORD* r = font.GetFontRecord();
  r->lHeight = height;
  r->lWeight = 400;
  r->flFlags = FONT_RECORD_TRUETYPE | FONT_RECORD_WIDE_FACE | flags;
  font.SetFaceName(u"DejaVu Sans");
  auto* m = static_cast<CFontManager*>(font.GetFontManager());
  Rendered out;
  // Generous on purpose: a buffer too small for the glyph's box makes TextToBitmap narrow the
  // bitmap.
  out.bits.assign(64 * 1024, 0);
  out.size = m->TextToBitmap(ch, out.bits.data(), static_cast<DWORD>(out.bits.size()), &out.gm);
  // Trimmed to the reported size, so that comparing two vectors compares the bitmaps and not the
  // unused rest.
  out.bits.resize(out.size);
  return out;
}

class TextToBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is shared by the whole process and tests here change its version, so it is
    // reset both before and after each of them.
    qv::platform::ResetConfig();
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  void TearDown() override { qv::platform::ResetConfig(); }
};

TEST_F(TextToBitmapTest, Windows9xRendersThroughTheAnsiFunctions) {
  // The constructor argument picks the platform: 2 for NT, 3 for Windows 9x.
  CFontDC nt(2), w9x(3);
  const Rendered wide = Render(nt, 0, u'a');
  const Rendered ansi = Render(w9x, 0, u'a');
  ASSERT_GT(wide.size, 0u);
  ASSERT_GT(ansi.size, 0u) << "Windows 9x has only the A metrics";
  EXPECT_EQ(ansi.bits, wide.bits);
  EXPECT_EQ(ansi.gm.gmBlackBoxX, wide.gm.gmBlackBoxX);
  EXPECT_EQ(ansi.gm.gmptGlyphOrigin.y, wide.gm.gmptGlyphOrigin.y);
  qv::platform::Config().version.minor = 10;  // Windows 98: the low bytes go as they are
  const Rendered later = Render(w9x, 0, u'a');
  EXPECT_EQ(later.bits, wide.bits);
}

TEST_F(TextToBitmapTest, Windows9xDrawsAnUnderlinedFontWithoutItsUnderline) {
  CFontDC nt(2), w9x(3);
  // The letter o has no descender, so an underline adds rows below it and shows in the box height.
  const Rendered plain = Render(w9x, 0, u'o');
  const Rendered underlined9x = Render(w9x, FONT_RECORD_UNDERLINE, u'o');
  const Rendered underlinedNt = Render(nt, FONT_RECORD_UNDERLINE, u'o');
  ASSERT_GT(plain.size, 0u);
  EXPECT_EQ(underlined9x.bits, plain.bits) << "the substitute has no underline";
  EXPECT_GT(underlinedNt.gm.gmBlackBoxY, plain.gm.gmBlackBoxY) << "elsewhere the underline is part of the glyph";
}

TEST_F(TextToBitmapTest, AboveThousandDpiTheGlyphIsThickenedByAPixel) {
  CFontDC dc;
  dc.SetYResolution(1000);
  // Exactly 1000 dpi is still on the plain side of the limit.
  const Rendered at1000 = Render(dc, 0, u'l');
  dc.SetYResolution(1200);
  const Rendered at1200 = Render(dc, 0, u'l');
  ASSERT_GT(at1000.size, 0u);
  // Drawn again one pixel down, right, and down-right: one more ink row, each ink run one
  // pixel longer, the top left where it was.
  EXPECT_EQ(at1200.gm.gmBlackBoxY, at1000.gm.gmBlackBoxY + 1);
  EXPECT_EQ(at1200.gm.gmptGlyphOrigin.y, at1000.gm.gmptGlyphOrigin.y);
  EXPECT_GT(at1200.Ink(), at1000.Ink());

  // Simulated bold thickens the glyph itself: no extra draws.
  dc.SetYResolution(600);
  // If the extra draws were made for bold as well, the two bitmaps would differ.
  const Rendered bold600 = Render(dc, FONT_RECORD_SIM_BOLD, u'l');
  dc.SetYResolution(1200);
  const Rendered bold1200 = Render(dc, FONT_RECORD_SIM_BOLD, u'l');
  EXPECT_EQ(bold1200.bits, bold600.bits);
}

TEST_F(TextToBitmapTest, SimulatedBoldOverstrikesByPlatform) {
  // Height 150: r = 2. Windows 2000 (W form) adds x - 1, x + 2 and x - 2 but no vertical pair
  // below 168; Windows 95 (A form) adds the vertical pair from 144 on: two more rows above and
  // below. XP and later draw once.
  CFontDC nt(2), w9x(3);
  // Drawn with the configuration's default version, which falls under the single-draw rule.
  const Rendered once = Render(nt, FONT_RECORD_SIM_BOLD, u'l', 150);
  qv::platform::Config().version.major = 5;
  qv::platform::Config().version.minor = 0;
  const Rendered w2000 = Render(nt, FONT_RECORD_SIM_BOLD, u'l', 150);
  // The minor version stays 0 from above, which makes this 4.0, Windows 95.
  qv::platform::Config().version.major = 4;
  const Rendered w95 = Render(w9x, FONT_RECORD_SIM_BOLD, u'l', 150);
  ASSERT_GT(once.size, 0u);
  EXPECT_EQ(w2000.gm.gmBlackBoxY, once.gm.gmBlackBoxY);
  EXPECT_GT(w2000.Ink(), once.Ink()) << "widened by the horizontal passes";
  // With r = 2 the vertical pair adds two rows at the top and two at the bottom, 4 in all. The
  // origin's y grows upwards, so it rises by the top two.
  EXPECT_EQ(w95.gm.gmBlackBoxY, once.gm.gmBlackBoxY + 4);
  EXPECT_EQ(w95.gm.gmptGlyphOrigin.y, once.gm.gmptGlyphOrigin.y + 2);
}

}  // namespace
