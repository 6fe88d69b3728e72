// The document frame of the PCL XL module: what the job header, the trailer, the page comments
// and the page begins carry for the settings of a job, and the module's class factory.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>
#include <vector>

#include "pdl_fixture.h"
#include "platform/msgbox.h"
#include "xl_job_fixture.h"

namespace {

using qv::pdl::test::ModelImage;
using xltest::PagesOnly;
using xltest::XlBench;
using Lines = std::vector<std::string>;

// Seven pages, two of them marked as colour, go through one job of three copies. The totals in the
// closing comment count printed sides, not pages: 2 x 3 = 6 colour and 5 x 3 = 15 mono.
TEST(PclXlDocument, ColourAndMonoCountsAreMultipliedByTheCopies) {
  XlBench t;
  t.Setup().lockFlags |= 1u << 6;
  t.Main().copies = 3;
  CPdlPclXL o;
  o.SetPrintJob(&t.job);
  o.EmitStartDoc(1);
  const bool colour[7] = {true, false, false, true, false, false, false};
  for (bool c : colour) {
    o.EmitStartPage(1, 1, 0);
    // The colour mark has to lapse at the end of its page. If it stuck after the first page, all
    // seven would count as colour and the total would read Color=21.
    if (c) o.MarkColorUsed();
    o.EmitEndPage(1, 0);
  }
  o.EmitEndDoc(1);
  const Lines sheets = xltest::Sheets(t.job.output());
  EXPECT_EQ(sheets.back(), "Comment !R! CMNT Color=6, Mono=15; EXIT;");
  // The first figure of the page comment is 1 for a colour page and 0 for a mono one, so this text
  // is expected twice, while the paper size comment comes once for each of the seven pages.
  const std::string page1 = "Comment !R! CMNT Page=1," + std::to_string(o.GetPrinterCopyCount(&t.job)) + "; EXIT;";
  EXPECT_EQ(std::count(sheets.begin(), sheets.end(), page1), 2);
  EXPECT_EQ(std::count(sheets.begin(), sheets.end(), "Comment !R! CMNT PaperSize=A4; EXIT;"), 7);
}

TEST(PclXlDocument, BlankPagesToSkip) {
  const struct {
    const char* why;
    bool skipSetting;
    bool draw;
    WORD pagesPerSheet;
    Lines want;
  } cases[] = {
      {"nothing drawn, skipping on: no copies and no page comment", true, false, 1,
       {"Comment !R! CMNT PaperSize=A4; EXIT;", "End copies=0"}},
      {"something drawn: the normal copies", true, true, 1,
       {"Comment !R! CMNT PaperSize=A4; EXIT;", "Comment !R! CMNT Page=0,1; EXIT;", "End copies=1"}},
      {"skipping off", false, false, 1,
       {"Comment !R! CMNT PaperSize=A4; EXIT;", "Comment !R! CMNT Page=0,1; EXIT;", "End copies=1"}},
      {"two pages per sheet are never blank pages", true, false, 2,
       {"Comment !R! CMNT PaperSize=A4; EXIT;", "Comment !R! CMNT Page=0,1; EXIT;", "End copies=1"}},
  };
  for (const auto& c : cases) {
    XlBench t;
    t.Setup().lockFlags |= 1u << 6;
    if (c.skipSetting) t.Setup().installedOptions |= 1u << 18;
    t.Main().pagesPerSheet = c.pagesPerSheet;
    CPdlPclXL o;
    o.SetPrintJob(&t.job);
    o.EmitStartDoc(1);
    o.EmitStartPage(1, 1, 0);
    // The mark alone makes the page count as drawn. No drawing operator is sent, so the sheet list
    // holds just the page's frame.
    if (c.draw) o.MarkDrawn();
    o.EmitEndPage(1, 0);
    o.EmitEndDoc(1);
    Lines sheets = xltest::Sheets(t.job.output());
    // What the job start writes before the page is passed over; the comparison starts right after
    // the first entry that opens with "Begin".
    const auto begin = std::find_if(sheets.begin(), sheets.end(), [](const std::string& s) { return s.rfind("Begin", 0) == 0; });
    ASSERT_NE(begin, sheets.end());
    // Limits the slice to what the output holds: a job that wrote too little gives a shorter tail
    // and a failed comparison, not a read past the end. Entries after the wanted ones, such as the
    // job's closing comment, are not compared.
    const long room = std::min<long>(static_cast<long>(c.want.size()), sheets.end() - (begin + 1));
    const Lines tail(begin + 1, begin + 1 + room);
    EXPECT_EQ(tail, c.want) << c.why;
  }
}

TEST(PclXlDocument, MediaTypeOfOrdinaryPages) {
  const struct {
    const char* why;
    WORD level;
    bool noAutoSwitch;
    SHORT mediaType;
    const char* sent;
  } cases[] = {
      {"level 11 never gets a MediaType", 11, false, 1, "-"},
      {"Auto is dropped when automatic switching is off", 20, true, 285, "-"},
      {"other types stay when automatic switching is off", 20, true, 1, "Plain"},
      {"Auto is sent otherwise", 30, false, 285, "Auto"},
      {"264 without the envelope bit", 21, false, 264, "Emvelope"},
  };
  for (const auto& c : cases) {
    XlBench t;
    t.pd.Word(178, c.level);
    if (c.noAutoSwitch) t.Setup().pclxlOptions |= 1u << 2;
    t.Dm().dmMediaType = c.mediaType;
    const Lines pages = PagesOnly(t.Print({0}));
    ASSERT_FALSE(pages.empty());
    // The spaces on both sides make this a match of the whole value, so "-" or "Auto" cannot match
    // as part of a longer one.
    EXPECT_NE(pages[0].find(std::string(" type=") + c.sent + " "), std::string::npos) << c.why << ": " << pages[0];
  }
}

// Thousandths of an inch become tenths of a millimetre by a factor of 0.254: 8500 gives 2159 and
// 11000 gives 2794. The custom fields are used unless the print-size index picks a list entry
// whose code is 288 to 291.
TEST(PclXlDocument, CustomSizeInTenthsOfAMillimetre) {
  // The model's paper list: A4 (9) and a user size (code 288 to 291) of 1500 x 2500 tenths of a
  // millimetre, which keeps that size whatever the custom fields hold.
  const struct {
    const char* why;
    DWORD unit;
    WORD printSize;  // the print-size index
    WORD code;       // the paper code of list entry 1
    LONG w, h;
  } cases[] = {
      {"thousandths of an inch", 0, 0, 288, 2159, 2794},
      {"tenths of a millimetre as they stand", 2, 0, 288, 8500, 11000},
      {"user size 288", 0, 1, 288, 1500, 2500},
      {"user size 291, unit tenths of a millimetre", 2, 1, 291, 1500, 2500},
      {"code 292 is no user size", 0, 1, 292, 2159, 2794},
      {"an index past the list", 0, 2, 288, 2159, 2794},
  };
  for (const auto& c : cases) {
    XlBench t;
    ModelImage model;
    model.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE, 0).ValueID = 9;
    MD_MEDIA_SIZE& user = model.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE, 1);
    user.ValueID = c.code;
    user.PageSize[0] = 1500;
    user.PageSize[1] = 2500;
    t.pd.SetModelImage(model.bytes());
    t.Main().paperCustomWidth = 8500;
    t.Main().paperCustomLength = 11000;
    // The unit sits in the low four bits, which are cleared first so that the other paper flags
    // keep their values.
    t.Main().paperFlags = (t.Main().paperFlags & ~0xFu) | c.unit;
    t.Main().scaleInfo = 0x80000000u;
    t.Main().printSizeIndex = c.printSize;
    CPdlPclXL o;
    o.SetPrintJob(&t.job);
    o.ComputeCustomSize();
    EXPECT_EQ(o.CustomWidth(), c.w) << c.why;
    EXPECT_EQ(o.CustomHeight(), c.h) << c.why;
  }
}

// The PJL lines of the job, in order, without their line ends.
Lines PjlLines(const std::string& out, size_t from, size_t to) {
  Lines lines;
  // The limit applies to where a line starts. If the caller's end marker was not found, its
  // position is npos and the search runs to the end of the output.
  for (size_t at = out.find("@PJL", from); at != std::string::npos && at < to; at = out.find("@PJL", at + 1)) {
    lines.push_back(out.substr(at, out.find("\r\n", at) - at));
  }
  return lines;
}

TEST(PclXlDocument, TrailerAfterTheSession) {
  const struct {
    const char* why;
    WORD family;
    int uels;
  } cases[] = {{"a universal exit before and after the trailer", 0, 2}, {"family 15: none after it", 15, 1}};
  for (const auto& c : cases) {
    XlBench t;
    DWORD w;
    // The family is held in bits 7 to 14 of the 32-bit word at offset 202. That offset is no
    // multiple of four, so the word is copied out and back instead of being read through a
    // pointer.
    std::memcpy(&w, t.pd.base.data() + 202, 4);
    w = (w & ~(0xFFu << 7)) | (static_cast<DWORD>(c.family) << 7);
    std::memcpy(t.pd.base.data() + 202, &w, 4);
    t.Print({0});
    const std::string out = t.Out();
    // EndSession then the trailer.
    const size_t end = out.rfind('\x42');
    // The byte 0x42 is also the letter B, so this cut relies on the trailer, job name included,
    // having no capital B.
    const std::string trailer = out.substr(end + 1);
    int uels = 0;
    for (size_t at = trailer.find("\x1B%-12345X"); at != std::string::npos; at = trailer.find("\x1B%-12345X", at + 1)) ++uels;
    EXPECT_EQ(uels, c.uels) << c.why;
    // A search limited to position 0 is a starts-with test. It pins the first universal exit to
    // the front of the trailer, so the one family 15 goes without is the closing one.
    EXPECT_EQ(trailer.rfind("\x1B%-12345X@PJL EOJ NAME=\"", 0), 0u) << c.why;
    const Lines head = PjlLines(out, 0, out.find(") HP-PCL XL"));
    ASSERT_FALSE(head.empty());
    EXPECT_EQ(head.front().rfind("@PJL JOB NAME=", 0), 0u);
    EXPECT_EQ(head.back(), "@PJL ENTER LANGUAGE=PCLXL ");
    // "@PJL JOB " and "@PJL EOJ " are both nine characters long, so what is compared is the rest
    // of each line, from NAME= on.
    EXPECT_EQ(PjlLines(trailer, 0, trailer.size()).front().substr(9), head.front().substr(9)) << "the same job name";
  }
}

TEST(PclXlDocument, AlternativeHeaderOnModelsThatAskForIt) {
  // The same job with the full and with the short header: both enter PCL XL, and the short one
  // is the full one less some lines.
  Lines heads[2];
  for (int shortHeader = 0; shortHeader < 2; ++shortHeader) {
    XlBench t;
    t.pd.Bit32(190, 14, shortHeader != 0);
    t.Setup().lockFlags |= 1u << 6;  // the INFO comment: a line of the full header only
    t.Print({0});
    const std::string out = t.Out();
    heads[shortHeader] = PjlLines(out, 0, out.find(") HP-PCL XL"));
    ASSERT_FALSE(heads[shortHeader].empty());
    EXPECT_EQ(heads[shortHeader].back(), "@PJL ENTER LANGUAGE=PCLXL ");
  }
  EXPECT_LT(heads[1].size(), heads[0].size());
  // The job names carry the time of each print, which may fall in different seconds.
  for (Lines& head : heads) {
    for (auto& line : head) {
      if (line.rfind("@PJL JOB NAME=", 0) == 0) line = "@PJL JOB NAME=";
    }
  }
  size_t at = 0;
  // The index into the full header never moves back, so a line that is present but out of order
  // fails too. After one miss it stays at the end and the later lines fail as well.
  for (const auto& line : heads[1]) {
    while (at < heads[0].size() && heads[0][at] != line) ++at;
    EXPECT_LT(at, heads[0].size()) << line << " is not a line of the full header, in order";
  }
}

TEST(PclXlDocument, ClassFactoryOfTheModule) {
  void* lib = dlopen(QV_DRIVER_DIR "/QWXL31RT.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using GetClassFn = void* (*)(const char*, int);
  // The lookup is by plain symbol name, so the library has to export GetClass unmangled.
  auto getClass = reinterpret_cast<GetClassFn>(dlsym(lib, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  auto* pdl = static_cast<CApiPDL*>(getClass("cpdlpclxl", 14));
  ASSERT_NE(pdl, nullptr) << "the class name is compared without regard to case";
  EXPECT_FALSE(pdl->IsColorPage());
  EXPECT_EQ(pdl->GetIndex(), 0);
  // The object has to go before the library is closed, because its code lives there.
  delete pdl;
  // The version is right here, so the null comes from the class name alone.
  EXPECT_EQ(getClass("CPdlPcl5C", 14), nullptr);
  // Emptied first so that the single box expected below can come only from the call with version
  // 13.
  qv::platform::ClearShownMessageBoxes();
  EXPECT_EQ(getClass("CPdlPclXL", 13), nullptr);
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Driver version mismatch!");
  // The caller's number, 13, is shown as the driver's version and the library's own, 14, as the
  // module's.
  EXPECT_EQ(boxes[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");
  dlclose(lib);
}

}  // namespace
