// The calibration sample: the job commands around its page (exact bytes), and the raw job it
// writes to a printer on a file port with the project's pattern library, read back with the
// PCL XL test decoder and, for the PostScript form, rendered by Ghostscript.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CSecurityWmark.h"
#include "PclXlReader.h"
#include "platform/basics.h"
#include "platform/config.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "sw_print_fixture.h"
#include "testing/test_printer.h"

namespace {

using swtest::PagePrinterData;

// The universal exit sequence, which leaves the current printer language and returns to PJL; it is
// expected ahead of each PJL block and at the very end of the job.
const std::string kUel = "\x1B%-12345X";

// Spells bytes as two hex digits and a space, so that a mismatch in binary data can be read in the
// test output. The loop variable is unsigned, as a signed byte above 7F would print with more
// digits and be cut by the buffer.
std::string Hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) std::snprintf(b, sizeof b, "%02X ", c), out += b;
  return out;
}

// A model image: BASE_FEATURES with the given keys, then Letter and A4 (5 mm margins).
std::vector<BYTE> CalibrationModel(std::initializer_list<std::pair<const char*, LONG>> keys, bool withSizes = true) {
  std::vector<BYTE> image = swtest::Model(false);
  for (const auto& [key, value] : keys) {
    // A key is matched by name against the record's fields; a name that matches none changes
    // nothing and raises no failure, so a misspelt key silently leaves the image as it was.
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
      if (f.key == key) MdStoreNumber(image.data(), f, value);
    }
  }
  auto* base = reinterpret_cast<MD_BASE*>(image.data());
  // Page sizes below are in dots at this resolution: 5100 / 600 is 8.5 inches and 6600 / 600 is
  // 11.
  base->RefResolution[0] = base->RefResolution[1] = 600;
  if (!withSizes) return image;
  const struct {
    WORD id;
    WORD w, h;
  } sizes[] = {{1, 5100, 6600}, {9, 4961, 7016}};
  SHORT index = 0;
  for (const auto& s : sizes) {
    MD_MEDIA_SIZE m{};
    m.hdr = MODEL_RECORD_HEADER{MDT_MEDIA_SIZE, index++, sizeof(MD_MEDIA_SIZE), MODEL_RECORD_TAG};
    m.ValueID = s.id;
    m.PageSize[0] = s.w, m.PageSize[1] = s.h;
    m.PageOffsetPort[0] = m.PageOffsetPort[1] = 50;
    // Offsets and printable areas are in tenths of a millimetre. Letter width is 5100 * 254 / 600
    // = 2159, less 50 on each side = 2059; A4 height is 7016 * 254 / 600 = 2970, less 100 = 2870.
    m.PrintablePort[0] = static_cast<WORD>(s.w * 254 / 600 - 100), m.PrintablePort[1] = static_cast<WORD>(s.h * 254 / 600 - 100);
    const auto* p = reinterpret_cast<const BYTE*>(&m);
    // Appending can move the buffer, so base must not be used once this loop runs.
    image.insert(image.end(), p, p + sizeof m);
  }
  return image;
}

struct HeaderData {
  HeaderData() { pd.SetSetupBlock(swtest::Setup()); }
  void Language(BYTE code) {
    PRINTER_SETUP_BLOCK s = *pd.GetPrinterSetup();
    s.pdlCode = code;
    pd.SetSetupBlock(s);
  }
  PagePrinterData pd;
};

TEST(CalibrationCommands, MonochromePclXlAt600DpiForAnAmericanUser) {
  HeaderData h;
  h.pd.SetModelImage(CalibrationModel({{"PCLXLVersion", 21}}));
  h.pd.devMode()->dmPrintQuality = 600;
  const std::string header = CSecWmarkPJL::JobHeader(&h.pd, nullptr);
  const std::string jobLines = "!R!SEM6;EXIT;" + kUel +
                               "@PJL JOB NAME=\"SecurityWatermarkCalibration\"\r\n"
                               "@PJL SET TIMEOUT=300 \r\n"
                               "@PJL SET RESOLUTION=600\r\n"
                               "@PJL SET BITSPERPIXEL=1 \r\n"
                               "@PJL ENTER LANGUAGE=PCLXL \r\n";
  // Stops the test on a mismatch, because substr below throws when the header is shorter than
  // jobLines.
  ASSERT_EQ(header.substr(0, jobLines.size()), jobLines);
  const std::string t = header.substr(jobLines.size());
  // The 157 bytes are 76 of readable stream header and 81 of encoded attributes and operators.
  ASSERT_EQ(t.size(), 157u);
  EXPECT_EQ(t.substr(0, 28), "!R!SIR0;EXIT;) HP-PCL XL;2;1");
  EXPECT_EQ(t.substr(74, 2), "\r\n");
  // Byte 110 is byte 34 of the encoded part, the value in C0 6A F8 25, where attribute 25 is the
  // media size; 6A is 106.
  EXPECT_EQ(static_cast<BYTE>(t[110]), 106) << "Letter for levels 20 and 21";
  // The encoded part as the PCL XL reference spells each attribute and operator.
  const std::string encoded =
      "C0 00 F8 86 D1 58 02 58 02 F8 89 C0 03 F8 8F 41 C0 00 F8 88 C0 01 F8 82 48 C0 00 F8 28 C0 01 F8 26 C0 6A F8 25 "
      "C8 C1 04 00 41 75 74 6F F8 27 C0 00 F8 34 43 74 D3 64 00 64 00 F8 2A 75 C0 01 F8 03 6A C0 00 F8 09 63 C0 00 F8 "
      "09 79 C0 01 F8 54 7F ";
  // D1 58 02 58 02 is the resolution as two 16-bit numbers, low byte first: 0x0258 is 600.
  EXPECT_EQ(Hex(t.substr(76)), encoded);
  // The length 8 is passed because the third byte is zero and would end the string early. The
  // bytes set one copy, then close the page, the data source and the session.
  EXPECT_EQ(Hex(CSecWmarkPJL::JobTrailer(&h.pd)),
            Hex(std::string("\xC1\x01\x00\xF8\x31\x44\x49\x42", 8) + kUel +
                "@PJL EOJ NAME=\"SecurityWatermarkCalibration\"\r\n@PJL RDYMSG DISPLAY=\"\"\r\n" + kUel));
}

// Each row builds one header and looks for lines that must be there and fragments that must not,
// so it says nothing about their order.
TEST(CalibrationCommands, LinesByLanguageModelAndSettings) {
  struct Case {
    const char* why;
    BYTE language;
    SHORT quality;
    bool color;
    std::initializer_list<std::pair<const char*, LONG>> keys;
    void (*edit)(HeaderData&);
    const char* code;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  auto none = [](HeaderData&) {};
  // Sets bit 2 of lockFlags and a code. The code line also needs both model keys, and the rows
  // below take away one condition at a time.
  auto accounting = [](HeaderData& h) {
    PRINTER_SETUP_BLOCK s = *h.pd.GetPrinterSetup();
    s.lockFlags |= 1u << 2;
    std::strcpy(s.jobAccountingCode, "1234");
    h.pd.SetSetupBlock(s);
  };
  // The row with a quote and a line break in its code expects no code line at all, so a refused
  // caller's code is not replaced by the 1234 in the setup block.
  const Case cases[] = {
      {"PCL5c at 1200 dpi announces 600", 1, 1200, false, {}, none, nullptr,
       {"@PJL SET RESOLUTION=600\r\n", "@PJL ENTER LANGUAGE=PCL \r\n"}, {"!R!SEM", "HP-PCL XL"}},
      {"PCL XL at 1200 dpi", 0, 1200, false, {}, none, nullptr, {"@PJL SET RESOLUTION=1200\r\n"}, {}},
      {"an unlisted resolution sends no bare keyword", 0, 400, false, {}, none, nullptr, {}, {"RESOLUTION"}},
      {"a model that handles the timeout itself", 0, 300, false, {{"PJLTIMEOUTSupport", 1}}, none, nullptr,
       {"RESOLUTION=300\r\n"}, {"TIMEOUT"}},
      {"VPDL", 3, 600, false, {}, none, nullptr,
       {"!R!SEM9;EXIT;\n" + kUel, "@PJL ENTER LANGUAGE=VPDL \r\n",
        "%!PS-Adobe-3.0\n<< /Policies <</PageSize 7>> /PageSize [588 768] /ImagingBBox null>> setpagedevice\n"},
       {}},
      {"an output language past VPDL settles no value", 7, 600, false, {}, none, nullptr, {}, {"ENTER LANGUAGE"}},
      {"accounting code with both model bits", 0, 600, false, {{"NewPJLJobAccountCmd", 1}, {"ManageCodeSupport", 1}},
       accounting, nullptr, {"@PJL SET VJOBMANAGERCODE=\"1234\"\r\n"}, {}},
      {"the caller's code stands in", 0, 600, false, {{"NewPJLJobAccountCmd", 1}, {"ManageCodeSupport", 1}},
       accounting, "5678", {"VJOBMANAGERCODE=\"5678\""}, {"\"1234\""}},
      {"a code that is not digits is not sent", 0, 600, false, {{"NewPJLJobAccountCmd", 1}, {"ManageCodeSupport", 1}},
       accounting, "12\"\r\n@PJL", {}, {"VJOBMANAGERCODE"}},
      {"one model bit missing", 0, 600, false, {{"ManageCodeSupport", 1}}, accounting, nullptr, {}, {"VJOBMANAGERCODE"}},
      {"accounting off", 0, 600, false, {{"NewPJLJobAccountCmd", 1}, {"ManageCodeSupport", 1}}, none, nullptr, {},
       {"VJOBMANAGERCODE"}},
      {"colour model with four bits chosen", 0, 600, true, {{"ColorUIType", 4}},
       [](HeaderData& h) { h.pd.GetMainPrivateData()->colorModeFlags |= 1u << 4; }, nullptr,
       {"@PJL SET BITSPERPIXEL=4 \r\n", "@PJL SET VCOLORPRODUCT=AUTO1 \r\n"}, {}},
      {"colour model of UI type 6", 0, 600, true, {{"ColorUIType", 6}, {"NewColorReproduct", 1}},
       [](HeaderData& h) { h.pd.GetMainPrivateData()->colorReproduction = 11; }, nullptr,
       {"@PJL SET BITSPERPIXEL=2 \r\n", "@PJL SET VCOLORPRODUCT=LART \r\n"}, {}},
      {"an unknown colour table writes no line", 0, 600, true, {{"ColorUIType", 4}},
       [](HeaderData& h) { h.pd.GetMainPrivateData()->colorReproduction = 99; }, nullptr, {}, {"VCOLORPRODUCT"}},
      {"colour UI type below 4", 0, 600, true, {{"ColorUIType", 2}}, none, nullptr, {"@PJL SET BITSPERPIXEL=1 \r\n"},
       {"VCOLORPRODUCT"}},
  };
  for (const Case& c : cases) {
    HeaderData h;
    h.Language(c.language);
    std::vector<BYTE> model = CalibrationModel(c.keys);
    if (c.color) {
      for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
        if (f.key == "ColorPrinter") MdStoreNumber(model.data(), f, 1);
      }
    }
    h.pd.SetModelImage(model);
    h.pd.devMode()->dmPrintQuality = c.quality;
    // Runs after the language, the model and the resolution are set, so none of them overwrites
    // what the row changes.
    c.edit(h);
    const std::string header = CSecWmarkPJL::JobHeader(&h.pd, c.code);
    for (const std::string& p : c.present) EXPECT_NE(header.find(p), std::string::npos) << c.why << ": " << p;
    for (const std::string& a : c.absent) EXPECT_EQ(header.find(a), std::string::npos) << c.why << ": " << a;
  }
}

TEST(CalibrationCommands, ProtocolClassAndMediaSizeByLevelAndLanguage) {
  struct Case {
    LONG level;
    WORD language;
    const char* protocol;
    BYTE media;
  };
  // The protocol digits follow the model's level, and the media byte follows the user's language
  // as well. At levels 20 and 21 Letter is 106 and A4 is 108; at level 11 they are 0 and 2, and
  // level 30 gives 0 for Letter.
  const Case cases[] = {
      {20, 0x0407, "2;0", 108}, {21, 0x1009, "2;1", 106}, {11, 0x0C0C, "1;1", 0},
      {11, 0x0809, "1;1", 2},   {30, 0x0409, "2;1", 0},
  };
  for (const Case& c : cases) {
    HeaderData h;
    h.pd.SetModelImage(CalibrationModel({{"PCLXLVersion", c.level}}));
    h.pd.userLanguage = c.language;
    const std::string header = CSecWmarkPJL::JobHeader(&h.pd, nullptr);
    const size_t t = header.find("!R!SIR0;EXIT;");
    ASSERT_NE(t, std::string::npos);
    // The prefix !R!SIR0;EXIT; has 13 characters and ") HP-PCL XL;" has 12, so the protocol
    // numbers start at 25.
    EXPECT_EQ(header.substr(t + 25, 3), c.protocol) << c.level;
    EXPECT_EQ(static_cast<BYTE>(header[t + 110]), c.media) << c.level << " " << c.language;
  }
}

TEST(CalibrationCommands, TrailerOfThePostScriptFormAndOfLoginModels) {
  HeaderData h;
  h.Language(3);
  h.pd.SetModelImage(CalibrationModel({{"UserLoginSupport", 1}}));
  // Byte 04 ends the PostScript job. Unlike the trailer of the first test, this one has no RDYMSG
  // line.
  EXPECT_EQ(CSecWmarkPJL::JobTrailer(&h.pd),
            "showpage\n%%EOF\n\x04" + kUel + "@PJL EOJ NAME=\"SecurityWatermarkCalibration\"\r\n" + kUel);
}

// The English texts the sample page lists, in place of the module's tables.
struct CalibrationTexts {
  // Installs the text source for as long as the object lives, so the page's texts do not depend on
  // the module's own tables.
  CalibrationTexts() {
    qv::swm::SetTextSourceFactory([](CApiPrinterData*, bool) {
      auto t = std::make_unique<swtest::TableTexts>();
      const std::pair<WORD, const char16_t*> more[] = {
          {8059, u"Watermark color:"}, {8060, u"Background pattern:"}, {8122, u"Leaf"}, {8131, u"Pattern shading:"},
          {8140, u"Light"}, {8144, u"Dark"}, {8145, u"Normal"}, {8160, u"Security Watermark"},
          {8161, u"TEXT CONTRAST SAMPLE"}, {8162, u"Date: "}, {8163, u"Plug-in version: "},
          {8164, u"Choose the lightest contrast you can read."}, {8165, u""}, {8166, u"Current Settings"},
          {8167, u"Current Selection"}};
      for (const auto& [id, text] : more) t->texts_[id] = text;
      // Ids 8150 to 8158 become "Contrast 1" to "Contrast 9".
      for (WORD k = 0; k < 9; ++k) t->texts_[static_cast<WORD>(8150 + k)] = u"Contrast " + std::u16string(1, static_cast<char16_t>(u'1' + k));
      return t;
    });
  }
  ~CalibrationTexts() { qv::swm::SetTextSourceFactory(nullptr); }
};

// A printer of the platform's spooler whose port is a file, with the pattern library's
// stand-in in the driver directory the printer data names.
class CalibrationJob : public ::testing::Test {
 protected:
  // Gives each test its own directory, configuration and printer. If an assertion fails here the
  // test body is skipped, but TearDown still runs.
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "qv-swcal-XXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX, so it needs the string's own writable buffer,
    // and dir_ is taken only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir_ + "/root";
    qv::platform::Config().driverDir = dir_ + "/driver";
    fs::create_directories(dir_ + "/driver");
    driverDir_ = qv::platform::MapPath(pd_.GetDriverDirectory());
    fs::create_directories(driverDir_);
    fs::create_directories(qv::platform::MapPath(u"C:\\out"));
    HANDLE h = qv::testing::AddTestPrinter(dir_ + "/driver", u"QV Calibration Driver", pd_.GetPrinterName(),
                                           u"DEVO31VE.DLL", u"C:\\out\\cal.prn");
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    pd_.SetSetupBlock(swtest::Setup());
    pd_.SetModelImage(CalibrationModel({{"PCLXLVersion", 21}}));
    pd_.devMode()->dmPrintQuality = 600;
    definition_ = swtest::Definition(u"Cal", u"CONFIDENTIAL");
  }
  void TearDown() override {
    qv::platform::ResetConfig();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool InstallPatternLibrary() {
    std::error_code ec;
    // copy_file without options reports an error when the target exists, so calling this twice in
    // one test fails unless the library is removed in between.
    std::filesystem::copy_file(std::string(QV_STANDINS_DIR) + "/QWPLSWOP.so", driverDir_ + "/QWPLSWOP.so", ec);
    return !ec;
  }
  void Language(BYTE code) {
    PRINTER_SETUP_BLOCK s = *pd_.GetPrinterSetup();
    s.pdlCode = code;
    pd_.SetSetupBlock(s);
  }
  std::string Output() {
    // Read as binary, since the job holds zero bytes and exact lengths are compared. If the file
    // is missing the result is simply an empty string.
    std::ifstream f(qv::platform::MapPath(u"C:\\out\\cal.prn"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  bool OutputExists() { return std::filesystem::exists(qv::platform::MapPath(u"C:\\out\\cal.prn")); }

  std::string dir_;
  std::string driverDir_;
  PagePrinterData pd_;
  // As a member it is built before SetUp and destroyed after TearDown, so the texts are in place
  // for the whole test.
  CalibrationTexts texts_;
  SECURITY_WMARK_RECORD definition_{};
};

TEST_F(CalibrationJob, PclXlSampleIsOneWellFormedPageBetweenTheCommands) {
  ASSERT_TRUE(InstallPatternLibrary());
  CSecurityWmark wm;
  definition_.bOverprint = 1;  // the sample is a page description all the same
  // The contrast argument counts from 0 and the parameter block from 1, so 4 here is checked as
  // dwContrast 5 below; the shading 2 passes through unchanged.
  ASSERT_TRUE(wm.PrintCalibrationSample(&pd_, &definition_, 4, 2));
  EXPECT_EQ(wm.LastCalibrationResult(), SWM_CALIBRATION_RESULT::Printed);
  const std::string out = Output();
  const std::string header = CSecWmarkPJL::JobHeader(&pd_, nullptr);
  const std::string trailer = CSecWmarkPJL::JobTrailer(&pd_);
  ASSERT_EQ(out.substr(0, header.size()), header);
  // Guards the subtraction on the next line, which would wrap round if the output were shorter.
  ASSERT_GE(out.size(), header.size() + trailer.size());
  EXPECT_EQ(out.substr(out.size() - trailer.size()), trailer);
  EXPECT_EQ(wm.Params().bOverprint, 0);
  EXPECT_EQ(wm.Params().bCalibration, 1);
  EXPECT_EQ(wm.Params().dwContrast, 5u);
  EXPECT_EQ(wm.Params().dwShading, 2u);

  // The decoder starts at the stream header, past the PJL lines; its ")" announces binary data
  // with the low byte first.
  const size_t stream = out.find(") HP-PCL XL");
  ASSERT_NE(stream, std::string::npos);
  std::string error;
  const std::vector<uint8_t> bytes(out.begin() + static_cast<long>(stream), out.end());
  const std::vector<pcl::XlOperator> ops = pcl::ReadAllXl(bytes, &error);
  EXPECT_TRUE(error.empty()) << error;
  int pages = 0, texts = 0, rectangles = 0;
  for (const auto& op : ops) {
    // 0x44 ends a page, 0xA8 draws text and 0xA0 draws a rectangle.
    pages += op.op == 0x44 ? 1 : 0;
    texts += op.op == 0xA8 ? 1 : 0;
    rectangles += op.op == 0xA0 ? 1 : 0;
  }
  EXPECT_EQ(pages, 1);
  EXPECT_GE(texts, 14 + 9 + 9) << "the listed texts that are not empty, the labels and the samples";
  EXPECT_EQ(rectangles, 9 + 2) << "the samples, the banner box and the selection frame";
}

TEST_F(CalibrationJob, PageContentForLetterAndA4) {
  struct Case {
    WORD language;
    LONG height;
    DWORD contrast, shading;
    const char16_t* shadingName;
    const char* face;
  };
  // The heights are the paper's in points: Letter 6600 * 72 / 600 = 792, and A4 7016 * 72 / 600 =
  // 841.92, cut to 841. Contrasts 0, 4 and 8 put the selection on the first, middle and last
  // sample.
  const Case cases[] = {
      {0x0409, 792, 4, 2, u"Dark", "Arial"},   {0x1009, 792, 0, 1, u"Normal", "Arial"},
      {0x0C0C, 792, 8, 0, u"Light", "Arial"},  {0x0407, 841, 4, 1, u"Normal", "Arial"},
      {0x0411, 841, 4, 1, u"Normal", "Ms UI Gothic"}, {0x041E, 841, 4, 1, u"Normal", "Microsoft Sans Serif"},
  };
  ASSERT_TRUE(InstallPatternLibrary());
  for (const Case& c : cases) {
    pd_.userLanguage = c.language;
    CSecurityWmark wm;
    ASSERT_TRUE(wm.PrintCalibrationSample(&pd_, &definition_, c.contrast, c.shading)) << c.language;
    const CALIBRATION_PAGE* page = wm.CalibrationPage();
    ASSERT_NE(page, nullptr) << c.language;
    // Margins of 5 mm are 14 points; the title row lies 14 points of screen text below them.
    HDC screen = GetDC(nullptr);
    // At 96 dpi this is 14 + 19 = 33, as MulDiv rounds 18.67 up, so on Letter the title's lower
    // edge is expected at 792 - 33 - 14 = 745.
    const LONG y0 = 14 + MulDiv(14, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(page->title.x, 14);
    EXPECT_EQ(page->title.y, c.height - y0 - 14) << "bottom-up, lower edge of the text";
    EXPECT_EQ(std::u16string(page->title.pText), u"Security Watermark");
    EXPECT_EQ(page->printerName.alignment, 2);
    EXPECT_EQ(std::u16string(page->shadingName.pText), c.shadingName);
    EXPECT_EQ(std::u16string(page->colorName.pText), u"Black");
    EXPECT_EQ(std::u16string(page->patternName.pText), u"Leaf") << "pattern 2";
    const SWM_CONTRAST_SAMPLE& chosen = page->samples[c.contrast];
    EXPECT_EQ(page->selectionFrame.left, chosen.boxLeft);
    EXPECT_EQ(page->selectionFrame.top, chosen.boxTop);
    EXPECT_EQ(page->selectionFrame.boxFlag, 0);
    EXPECT_EQ(page->bannerBox.boxFlag, 1);
    EXPECT_EQ(page->selectionLabel.x, chosen.boxLeft);
    EXPECT_EQ(page->bFlag860, 1);
    EXPECT_STREQ(page->pFaceName, c.face);
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(page->samples[k].contrast, k + 1);
      EXPECT_EQ(page->samples[k].boxRight - page->samples[k].boxLeft, 126);
      EXPECT_EQ(page->samples[k].boxTop - page->samples[k].boxBottom, 126) << "top above bottom";
    }
    // Columns are 207 points apart, a box of 126 and a gap of 81, and the first starts at the left
    // margin of 14.
    EXPECT_EQ(page->samples[4].boxLeft, 14 + 207) << "contrast 4 is the middle of the grid";
    // Sample 1 is above sample 4 in the same column. Rows are 171 points apart, and y grows
    // upward, so the lower row has the smaller value.
    EXPECT_EQ(page->samples[4].boxTop, page->samples[1].boxTop - 171);
  }
}

TEST_F(CalibrationJob, FailuresLeaveNoJobAndSayWhy) {
  struct Case {
    const char* why;
    bool library;
    void (*edit)(PagePrinterData&);
    SWM_CALIBRATION_RESULT result;
  };
  const Case cases[] = {
      {"the pattern library is missing", false, [](PagePrinterData&) {}, SWM_CALIBRATION_RESULT::LibraryMissing},
      {"accounting asks for a code and the prompt cannot be had", true,
       [](PagePrinterData& pd) {
         // Bit 4 beside bit 2 makes the code be asked for at print time, and this test copies no
         // prompt library into the driver directory.
         pd.SetModelImage(CalibrationModel({{"NewPJLJobAccountCmd", 1}, {"ManageCodeSupport", 1}}));
         PRINTER_SETUP_BLOCK s = *pd.GetPrinterSetup();
         s.lockFlags |= (1u << 2) | (1u << 4);
         pd.SetSetupBlock(s);
       },
       SWM_CALIBRATION_RESULT::PromptUnavailable},
      {"no setup block", true, [](PagePrinterData& pd) { pd.ClearSetupBlock(); }, SWM_CALIBRATION_RESULT::NoPrinterData},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    // Needed for the row without the library, and for the others too, since the copy fails on an
    // existing file.
    std::filesystem::remove(driverDir_ + "/QWPLSWOP.so", ec);
    if (c.library) {
      ASSERT_TRUE(InstallPatternLibrary());
    }
    PagePrinterData pd;
    pd.SetSetupBlock(swtest::Setup());
    pd.SetModelImage(CalibrationModel({}));
    c.edit(pd);
    CSecurityWmark wm;
    // The list of shown boxes outlives a row, so it is emptied before the call whose boxes are
    // counted.
    qv::platform::ClearShownMessageBoxes();
    EXPECT_FALSE(wm.PrintCalibrationSample(&pd, &definition_, 4, 1)) << c.why;
    EXPECT_EQ(wm.LastCalibrationResult(), c.result) << c.why;
    EXPECT_FALSE(OutputExists()) << c.why;
    // Only the missing library is told to the user here; the dialog tells the rest.
    const auto boxes = qv::platform::ShownMessageBoxes();
    if (c.result == SWM_CALIBRATION_RESULT::LibraryMissing) {
      ASSERT_EQ(boxes.size(), 1u) << c.why;
      EXPECT_EQ(boxes[0].owner, nullptr);
      EXPECT_EQ(boxes[0].text, u"Cannot load QWPLSWOP.dll");
      EXPECT_EQ(boxes[0].caption, u"JwSWmark.dll");
      EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    } else {
      EXPECT_TRUE(boxes.empty()) << c.why;
    }
  }
}

// The manager code asked at print time: into the job's PJL when it is digits, never into the
// shared setup block; a cancelled prompt prints nothing.
TEST_F(CalibrationJob, ManagerCodePromptAnswers) {
  struct Case {
    // What the test's prompt library answers: 1: followed by the typed code, 0 for nothing asked,
    // 2 for cancelled.
    const char* answer;
    bool printed;
    const char* line;  // null: no code line
    const char* why;
  };
  const Case cases[] = {
      {"1:4321", true, "@PJL SET VJOBMANAGERCODE=\"4321\"\r\n", "the code the user typed"},
      {"0", true, "@PJL SET VJOBMANAGERCODE=\"1234\"\r\n", "nothing asked: the setup's code"},
      {"1:12\"\r\n@PJ", true, nullptr, "a code that is not digits is not sent"},
      {"2", false, nullptr, "cancelled"},
  };
  ASSERT_TRUE(InstallPatternLibrary());
  std::error_code ec;
  std::filesystem::copy_file(std::string(QV_SWTEST_PROMPT_DIR) + "/DEVO31VE.so", driverDir_ + "/DEVO31VE.so", ec);
  ASSERT_FALSE(ec) << ec.message();
  pd_.SetModelImage(CalibrationModel({{"NewPJLJobAccountCmd", 1}, {"ManageCodeSupport", 1}, {"PCLXLVersion", 21}}));
  PRINTER_SETUP_BLOCK s = *pd_.GetPrinterSetup();
  s.lockFlags |= (1u << 2) | (1u << 4);
  std::strcpy(s.jobAccountingCode, "1234");
  pd_.SetSetupBlock(s);
  for (const Case& c : cases) {
    // Without this the file of an earlier row would make the cancelled row look as if it had
    // printed.
    std::filesystem::remove(qv::platform::MapPath(u"C:\\out\\cal.prn"), ec);
    setenv("QV_SWTEST_PROMPT", c.answer, 1);
    CSecurityWmark wm;
    EXPECT_EQ(wm.PrintCalibrationSample(&pd_, &definition_, 4, 1), c.printed) << c.why;
    unsetenv("QV_SWTEST_PROMPT");
    EXPECT_STREQ(pd_.GetPrinterSetup()->jobAccountingCode, "1234") << c.why << ": the shared block keeps its code";
    if (!c.printed) {
      EXPECT_EQ(wm.LastCalibrationResult(), SWM_CALIBRATION_RESULT::Cancelled);
      EXPECT_FALSE(OutputExists()) << c.why;
      continue;
    }
    const std::string out = Output();
    if (c.line != nullptr) {
      EXPECT_NE(out.find(c.line), std::string::npos) << c.why;
    } else {
      EXPECT_EQ(out.find("VJOBMANAGERCODE"), std::string::npos) << c.why;
    }
  }
}

TEST_F(CalibrationJob, UnknownPrinterCannotBeOpened) {
  ASSERT_TRUE(InstallPatternLibrary());
  // A name SetUp did not add; the setup block is filled in so that the run does not end as
  // NoPrinterData instead.
  struct OtherName : PagePrinterData {
    const WCHAR* GetPrinterName() override { return u"No Such Printer"; }
  } pd;
  pd.SetSetupBlock(swtest::Setup());
  CSecurityWmark wm;
  EXPECT_FALSE(wm.PrintCalibrationSample(&pd, &definition_, 4, 1));
  EXPECT_EQ(wm.LastCalibrationResult(), SWM_CALIBRATION_RESULT::OpenFailed);
}

TEST_F(CalibrationJob, ModelWithoutLetterOrA4StillWritesTheJob) {
  ASSERT_TRUE(InstallPatternLibrary());
  // Without size records no page content is laid out, so the job is the header directly followed
  // by the trailer.
  pd_.SetModelImage(CalibrationModel({}, false));
  CSecurityWmark wm;
  ASSERT_TRUE(wm.PrintCalibrationSample(&pd_, &definition_, 4, 1));
  EXPECT_EQ(wm.CalibrationPage(), nullptr);
  EXPECT_EQ(Output(), CSecWmarkPJL::JobHeader(&pd_, nullptr) + CSecWmarkPJL::JobTrailer(&pd_));
}

TEST_F(CalibrationJob, PostScriptSampleRendersToOnePageWithGhostscript) {
  // std::system gives 0 only when the shell finds gs; elsewhere the test is skipped, not failed.
  if (std::system("command -v gs >/dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  ASSERT_TRUE(InstallPatternLibrary());
  Language(3);
  CSecurityWmark wm;
  ASSERT_TRUE(wm.PrintCalibrationSample(&pd_, &definition_, 4, 1));
  EXPECT_EQ(wm.Params().dwOutputMode, SWM_OUTPUT_VPDL);
  const std::string out = Output();
  const size_t begin = out.find("%!PS-Adobe-3.0");
  const size_t end = out.find("%%EOF\n");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string ps = dir_ + "/sample.ps";
  // The 6 is the length of %%EOF and its line feed, so the PJL around the PostScript and the
  // closing 04 byte stay out. The temporary stream is closed at the end of the statement, before
  // gs reads the file.
  std::ofstream(ps, std::ios::binary) << out.substr(begin, end + 6 - begin);
  // %d gives each page a file of its own, which is how the missing page2.png proves there is only
  // one page.
  const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 -o '" + dir_ + "/page%d.png' '" + ps +
                          "' >'" + dir_ + "/gs.log' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir_ + "/gs.log").rdbuf();
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/page1.png"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/page2.png")) << "one page";
}

}  // namespace
