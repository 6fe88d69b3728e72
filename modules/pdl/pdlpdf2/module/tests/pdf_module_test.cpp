// The PDF module's job: what reaches the printer (the PJL frame around the PDF, once per copy
// to send), what is saved, sheets over several page ends, the paper and raster-operation
// tables, the settings collection and the entry points.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "CApiWatermark.h"
#include "CPdlPdfControlSet.h"
#include "pdf_test_job.h"
#include "pdl_fixture.h"
#include "platform/config.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {

using pdftest::CountOf;
using pdftest::PdfJob;

// Binary mode keeps the CR LF pairs as they are, which the checks on the last seven bytes of a PDF
// need. A file that cannot be opened gives an empty string, so a missing target fails the "%PDF"
// prefix checks just as an empty one does.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A fresh folder inside the Windows temporary folder: path is its Linux name, win its Windows one.
class TempFolder {
 public:
  // mkdtemp overwrites the six X characters in t itself, so t holds the real name only after the
  // call. If it fails, path stays empty.
  TempFolder() {
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::string t = qv::platform::MapPath(temp) + "/qv-pdfmod-XXXXXX";
    if (mkdtemp(t.data()) != nullptr) path = t;
  }
  // The error_code overload reports failure through ec instead of throwing, which matters in a
  // destructor.
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  // The name is joined with a slash before the conversion, so UnmapPath sees one complete Linux
  // path. Without a name the result is the folder itself.
  std::u16string Win(const std::string& name = {}) const {
    return qv::platform::UnmapPath(name.empty() ? path : path + "/" + name);
  }
  std::string path;
};

// The field is cleared first because the copy writes no terminator: the zeros left behind end the
// name, and no tail of a longer earlier name survives. The name must therefore be shorter than 260
// characters. An empty name leaves the field all zeros.
void SetTarget(PRINTER_SETUP_BLOCK& s, const std::u16string& name) {
  WCHAR* field = PdfSettings::PdfTargetFile(s);
  std::fill(field, field + 260, 0);
  std::copy(name.begin(), name.end(), field);
}

// Save to file, with the save word's output mode (0 save only, 2 save and print).
void SaveTo(PRINTER_SETUP_BLOCK& s, const std::u16string& name, DWORD mode) {
  // Both words are assigned, not or-ed, so flags set earlier are dropped. A caller that wants
  // further bits must add them after this call.
  PdfSettings::PdfOutputFlags(s) = PdfSettings::kPrintAndSave;
  PdfSettings::PdfSaveOptions(s) = mode;
  SetTarget(s, name);
}

TEST(PdfModuleJob, PrinterGetsHeaderPdfAndTrailerOncePerCopy) {
  const struct {
    const char* what;
    int copies;
    int expectedSends;
  } cases[] = {
      {"one copy", 1, 1},
      {"three copies sent by the driver (collate by the driver's bit)", 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PdfJob j;
    if (c.copies > 1) {
      // The three-copy case needs these three settings together: the option that overrides the
      // application's collation, the collate flag and a copy count above one. The one-copy case
      // leaves the job's defaults alone.
      j.Setup().installedOptions |= SETUP_OPTION_IGNORE_APP_COLLATE;
      j.Main().flags |= MAIN_FLAG_COLLATE;
      j.pd.GetDevModeW()->dmCopies = static_cast<SHORT>(c.copies);
    }
    EXPECT_EQ(j.Document(1), 0);
    const std::string out = j.Output();
    EXPECT_EQ(j.pdl.CopiesToSend(), c.expectedSends);
    EXPECT_EQ(CountOf(out, "%PDF-1.4"), c.expectedSends);
    EXPECT_EQ(CountOf(out, "@PJL ENTER LANGUAGE=PDF \r\n"), c.expectedSends);
    EXPECT_EQ(CountOf(out, "@PJL SET DUPLEX=OFF \r\n"), c.expectedSends);
    // Every header announces the same size, and the PDF that follows has exactly that size.
    const size_t at = out.find("@PJL SET LPARM:PDF VFILESIZE=");
    // An assertion, not an expectation, because the offset is used for reading just below.
    ASSERT_NE(at, std::string::npos) << out.substr(0, 400);
    // 29 is the length of "@PJL SET LPARM:PDF VFILESIZE=", so parsing starts at the first digit,
    // and strtol stops at the CR.
    const long size = std::strtol(out.c_str() + at + 29, nullptr, 10);
    // The line end is part of the pattern, so a size of 1234 is not also found inside 12345.
    EXPECT_EQ(CountOf(out, "VFILESIZE=" + std::to_string(size) + "\r\n"), c.expectedSends);
    const size_t pdf = out.find("%PDF-1.4");
    // Worked example: with the PDF at offset 300 and an announced size of 1000, "%%EOF" and its
    // line end must fill bytes 1293 to 1299, and the nine-byte UEL must start at 1300. A size
    // wrong by one byte fails both checks.
    EXPECT_EQ(out.compare(pdf + static_cast<size_t>(size) - 7, 7, "%%EOF\r\n"), 0);
    EXPECT_EQ(out.compare(pdf + static_cast<size_t>(size), 9, "\x1b%-12345X"), 0) << "the trailer follows the PDF";
    EXPECT_EQ(out.rfind("\x1b%-12345X\n"), out.size() - 10) << "the trailer ends with UEL and a line feed";
    // rfind with position 0 can match only at the very start, so this is a prefix test. The same
    // idiom is used for "%PDF" below.
    EXPECT_EQ(out.rfind("\x1b%-12345X", 0), 0u) << "the job starts with UEL";
  }
}

TEST(PdfModuleJob, FilePortGetsTheBarePdf) {
  PdfJob j;
  j.pd.port = u"FILE:";
  EXPECT_EQ(j.Document(2), 0);
  const std::string out = j.Output();
  EXPECT_EQ(out.rfind("%PDF-1.4", 0), 0u) << out.substr(0, 60);
  EXPECT_EQ(out.find("@PJL"), std::string::npos);
  // A page object is counted whether its type is the last entry or another key follows. Neither
  // pattern matches "/Type/Pages", so the page tree node is not counted as a page.
  EXPECT_EQ(CountOf(out, "/Type/Page>>") + CountOf(out, "/Type/Page/"), 2);
}

TEST(PdfModuleJob, SavingWritesTheTargetAndPrintsOnlyWhenAsked) {
  const struct {
    const char* what;
    DWORD mode;
    bool printed;
  } cases[] = {
      {"save only", 0, false},
      {"save and print", 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string target = dir.path + "/out.pdf";
    PdfJob j;
    SaveTo(j.Setup(), dir.Win("out.pdf"), c.mode);
    EXPECT_EQ(j.Document(1), 0);
    const std::string saved = ReadAll(target);
    EXPECT_EQ(saved.rfind("%PDF-1.4", 0), 0u) << "the target holds the PDF";
    EXPECT_EQ(saved.compare(saved.size() - 7, 7, "%%EOF\r\n"), 0);
    const std::string out = j.Output();
    // One comparison serves both rows: the PDF must be in the printer's data exactly when the mode
    // asks for printing.
    EXPECT_EQ(out.find("%PDF") != std::string::npos, c.printed);
    if (c.printed) { EXPECT_NE(out.find(saved), std::string::npos) << "the printer gets the same bytes"; }
  }
}

TEST(PdfModuleJob, TargetFileRules) {
  TempFolder dir;
  const std::string named = dir.path + "/named.pdf";
  {
    // The temporary stream is destroyed at the end of the statement, so the old contents are on
    // disk before the job runs.
    std::ofstream(named) << "old contents";
    PdfJob j;
    SaveTo(j.Setup(), dir.Win("named.pdf"), 0);
    EXPECT_EQ(j.Document(1), 0);
    EXPECT_EQ(ReadAll(named).rfind("%PDF", 0), 0u) << "a file the user named is replaced";
  }
  {
    // Automatic names never replace a file: the next free numbered name is taken.
    for (int k = 0; k < 2; ++k) {
      PdfJob j;
      PdfSettings::PdfOutputFlags(j.Setup()) = PdfSettings::kPrintAndSave;
      PdfSettings::PdfSaveOptions(j.Setup()) = 0x10000;  // automatic, no date
      const std::u16string folder = dir.Win();
      std::copy(folder.begin(), folder.end(), PdfSettings::PdfDefaultFolder(j.Setup()));
      // The name is occupied in the first pass only. That pass must then move on to QvPdf_2.pdf,
      // and the second, finding both taken, to QvPdf_3.pdf; the numbering starts at 2.
      if (k == 0) std::ofstream(dir.path + "/QvPdf.pdf") << "someone else's file";
      EXPECT_EQ(j.Document(1), 0);
    }
    EXPECT_EQ(ReadAll(dir.path + "/QvPdf.pdf"), "someone else's file");
    EXPECT_EQ(ReadAll(dir.path + "/QvPdf_2.pdf").rfind("%PDF", 0), 0u);
    EXPECT_EQ(ReadAll(dir.path + "/QvPdf_3.pdf").rfind("%PDF", 0), 0u);
  }
  {
    // A target that cannot be written: the failure is reported, nothing is printed.
    PdfJob j;
    // The parent folders do not exist, and the job is expected to return 1 rather than create
    // them.
    SaveTo(j.Setup(), dir.Win() + u"\\missing\\folder\\x.pdf", 0);
    EXPECT_EQ(j.Document(1), 1);
    EXPECT_EQ(j.Output().find("%PDF"), std::string::npos);
  }
  {
    // Save-only with an empty name: no temporary file, and still nothing reaches the printer.
    PdfJob j;
    SaveTo(j.Setup(), u"", 0);
    EXPECT_EQ(j.Document(1), 1);
    EXPECT_TRUE(j.Output().empty()) << j.Output().substr(0, 80);
  }
}

// Without a temporary file (the temporary folder is a plain file here) the PDF goes to the job
// as it is made, so a file port still gets the whole PDF; a document to be saved fails with a
// message and writes nothing. Both gave nothing and success: a 0-byte file, exit 0.
TEST(PdfModuleJob, WithoutATemporaryFile) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::string root = std::filesystem::temp_directory_path().string() + "/qv-pdfnotemp-" + std::to_string(getpid());
  std::filesystem::create_directories(root + "/c/Windows");
  std::ofstream(root + "/c/Windows/Temp") << "not a folder";
  // The root is shared by the whole process, so it is kept here and put back at the end; otherwise
  // later tests would resolve Windows paths inside a deleted folder.
  const std::string before = qv::platform::Config().root;
  qv::platform::Config().root = root;
  {
    PdfJob j;
    j.pd.port = u"FILE:";
    EXPECT_EQ(j.Document(2), 0);
    const std::string out = j.Output();
    EXPECT_EQ(out.rfind("%PDF-1.4", 0), 0u) << out.substr(0, 60);
    EXPECT_EQ(out.compare(out.size() - 7, 7, "%%EOF\r\n"), 0);
    // Exactly one header shows that the PDF was not sent partly and then again in full.
    EXPECT_EQ(CountOf(out, "%PDF"), 1);
  }
  for (DWORD mode : {0u, 2u}) {
    SCOPED_TRACE(mode);
    // Shown boxes accumulate across jobs, so they are cleared for the count of one below to belong
    // to this mode alone.
    qv::platform::ClearShownMessageBoxes();
    PdfJob j;
    SaveTo(j.Setup(), u"C:\\out.pdf", mode);
    // Save and print fails as a whole here: mode 2 must not print a document it could not save.
    EXPECT_EQ(j.Document(1), 1);
    EXPECT_EQ(j.Output().find("%PDF"), std::string::npos) << j.Output().substr(0, 80);
    EXPECT_FALSE(std::filesystem::exists(root + "/c/out.pdf"));
    const auto boxes = qv::platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"cannot be saved"), std::u16string::npos);
  }
  qv::platform::Config().root = before;
  std::filesystem::remove_all(root);
}

TEST(PdfModuleJob, DocumentWithoutPagesSendsNothingToThePrinter) {
  PdfJob j;
  // The job is started but no page is ended, so closing the document returns 0 and must leave even
  // the PJL frame unsent.
  j.Start();
  EXPECT_EQ(j.pdl.EmitEndDoc(1), 0);
  EXPECT_TRUE(j.Output().empty());
}

TEST(PdfModuleJob, PageEndsThatDoNotEndTheSheetJoinOnePage) {
  PdfJob j;
  j.pd.port = u"FILE:";
  j.Start();
  for (int k = 0; k < 3; ++k) j.Page(false);
  // After three page ends that keep the sheet open, their drawing is still held. The fourth,
  // passed true, completes the sheet, giving one page with four rectangles.
  EXPECT_TRUE(j.pdl.PagePending());
  j.Page(true);
  j.pdl.EmitEndDoc(1);
  const std::string out = j.Output();
  EXPECT_NE(out.find("/Count 1"), std::string::npos) << out;
  EXPECT_EQ(CountOf(out, "100 100 500 300 re"), 4) << "all four pages' drawing on the one page";
}

TEST(PdfModuleJob, EncryptedDocumentsSendThePasswordForThePrinter) {
  const struct {
    const char* what;
    const char* password;
    bool line;
  } cases[] = {
      {"no user password", "", false},
      {"user password", "secret", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PdfJob j;
    // Save and print: a PDF that only goes to the printer is never encrypted.
    TempFolder dir;
    SaveTo(j.Setup(), dir.Win("e.pdf"), 2);
    PdfSettings::PdfOptionFlags(j.Setup()) = PdfSettings::kSecurity;
    PdfSettings::PdfSecurityFlags(j.Setup()) = PdfSettings::kOpenPassword;
    ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfUserPassword(j.Setup()), c.password));
    // The owner password is set in both rows, so the first row shows that it alone brings no
    // VPASSWORD line.
    ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfOwnerPassword(j.Setup()), "owner"));
    j.Document(1);
    const std::string out = j.Output();
    const size_t at = out.find("@PJL SET LPARM:PDF VPASSWORD=");
    EXPECT_EQ(at != std::string::npos, c.line);
    if (at != std::string::npos) {
      const size_t end = out.find("\r\n", at);
      // 29 is again the length of the text before the value. "secret" has 6 bytes, so 12 digits
      // must stand before the line end.
      EXPECT_EQ(end - (at + 29), 2 * std::strlen(c.password)) << "two hex digits per byte";
      EXPECT_EQ(out.find(c.password), std::string::npos) << "never the password itself";
    }
  }
}

TEST(PdfModuleJob, FinishingLinesFollowTheOutputBinInEachHeader) {
  const struct {
    const char* what;
    LONG generation;
    bool rotate;
    bool line;
  } cases[] = {
      {"separation by rotation on a newer model", 1, true, true},
      {"no separation by rotation", 1, false, false},
      {"an older model", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PdfJob j;
    qv::pdl::test::ModelImage model;
    model.AddBase({{"ModelGeneration", c.generation}});
    j.pd.SetModelImage(model.bytes());
    // This assignment has to come before the collate flag is or-ed in. The other way round it
    // would wipe the flag, and the two headers counted below depend on it.
    j.Main().flags = c.rotate ? MAIN_FLAG_SEPARATION_ROTATE : 0;
    j.Setup().installedOptions |= SETUP_OPTION_IGNORE_APP_COLLATE;
    j.Main().flags |= MAIN_FLAG_COLLATE;
    j.pd.GetDevModeW()->dmCopies = 2;
    j.Document(1);
    const std::string out = j.Output();
    const std::string line = "@PJL SET VROTATEDCOLLATION=ON \r\n";
    EXPECT_EQ(CountOf(out, line), c.line ? 2 : 0) << "once in each copy's header";
    if (!c.line) continue;
    const size_t at = out.find(line);
    // find returns the first match, so these comparisons check the order inside the first copy's
    // header: file size, rotation, paper, then the PDF.
    EXPECT_LT(out.find("@PJL SET LPARM:PDF VFILESIZE="), at);
    EXPECT_LT(at, out.find("@PJL SET PAPER=")) << "before the paper and duplex lines";
    EXPECT_LT(at, out.find("%PDF-1.4"));
  }
}

TEST(PdfModuleJob, ColourPageCommentsCountEachPage) {
  PdfJob j;
  j.Setup().lockFlags |= 1u << 6;
  // The stored block agrees: colour counting is switched on there too.
  alignas(8) PRINTER_SETUP_BLOCK stored = j.Setup();
  stored.lockFlags |= 1u << 5;
  j.pd.SetPrinterRegData("Setup", REG_BINARY, &stored, sizeof stored);
  j.Start();
  // A page drawn in pure black must count as mono, hence Color=0,Mono=1 below. The first page is
  // numbered 0.
  j.Page(true, RGB(0, 0, 0));
  j.pdl.EmitEndDoc(1);
  const std::string out = j.Output();
  EXPECT_NE(out.find("!R! CMNT Page=0,"), std::string::npos) << out.substr(out.size() > 300 ? out.size() - 300 : 0);
  EXPECT_NE(out.find(" CMNT Color=0,Mono=1; EXIT;\n"), std::string::npos);
}

TEST(PdfModuleTables, PaperNames) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {9, "A4"},     {1, "LETTER"},      {2, "LETTER"},  // Letter Small has no name of its own
      {38, "COM6"},  {260, "COM6"},      {43, "JPOST"},  {267, "JPOST"}, {3, "LEDGER"},
      {4, "LEDGER"}, {292, "FF8.5X13.5"}, {287, "ROC16K"}, {999, "LETTER"},
  };
  // EXPECT_STREQ compares the text, not the pointers. Several codes share a name, and 999 is
  // expected to give LETTER, as code 1 does.
  for (const auto& c : cases) EXPECT_STREQ(CPdlPdf::PaperName(c.code), c.name) << c.code;
}

TEST(PdfModuleTables, DuplexCommands) {
  const struct {
    int mode;
    const char* text;
  } cases[] = {
      {0, "@PJL SET DUPLEX=OFF \r\n"},
      {1, "@PJL SET DUPLEX=ON \r\n@PJL SET BINDING=LONGEDGE \r\n"},
      {2, "@PJL SET DUPLEX=ON \r\n@PJL SET BINDING=SHORTEDGE \r\n"},
      {7, "@PJL SET DUPLEX=OFF \r\n"},  // no such mode: simplex
  };
  // The binding line goes with duplex on: modes 1 and 2 differ only in the edge, and simplex has
  // no binding line.
  for (const auto& c : cases) EXPECT_EQ(CPdlPdf::DuplexCommands(c.mode), c.text) << c.mode;
}

TEST(PdfModuleTables, RasterOperationMap) {
  const struct {
    DWORD rop, mapped;
  } cases[] = {
      {0x1100A6, PDF_BLACKNESS}, {0x440328, PDF_BLACKNESS}, {0x550009, PDF_BLACKNESS},
      {0x30032A, 0xFC008A},      {0xB8074A, 0xFC008A},      {PDF_PATINVERT, PDF_PATCOPY},
      {0xA000C9, PDF_PATCOPY},   {PDF_SRCAND, PDF_SRCCOPY}, {PDF_SRCPAINT, PDF_SRCCOPY},
      {PDF_SRCINVERT, PDF_SRCCOPY}, {0xE20746, PDF_NOTSRCCOPY}, {0xBB0226, PDF_NOTSRCCOPY},
      {0xFB0A09, 0xF3022A},      {PDF_MERGECOPY, PDF_MERGECOPY}, {0x123456, 0x123456},
  };
  // The map is many to one, and the last two rows must come back unchanged. The code is streamed
  // in hex so that a failure can be matched to its row.
  for (const auto& c : cases) EXPECT_EQ(CPdlPdf::MapRop(c.rop), c.mapped) << std::hex << c.rop;
}

TEST(PdfModuleTables, ControlSetResetsTheOptionWordOnlyForItsOwnRecord) {
  // Returns a preset record index whatever byte is asked for, so a test can make it agree or
  // disagree with the module index.
  class Data : public qv::testing::FakePrinterData {
   public:
    DWORD FindPdlRecordIndex(BYTE) override { return found; }
    DWORD found = 0;
  };
  const struct {
    int index;
    DWORD found;
    DWORD expected;
  } cases[] = {{2, 2, 1}, {2, 1, 0x7E}, {1, 0, 0x7E}};
  for (const auto& c : cases) {
    Data pd;
    alignas(8) PRINTER_SETUP_BLOCK s{};
    // 0x7E differs from the reset value 1, so an untouched word can be told from a reset one. Only
    // the row with index 2 and found 2 expects 1.
    s.dword92 = 0x7E;
    pd.SetSetupBlock(s);
    pd.found = c.found;
    CPdlPdfControlSet set;
    set.SetModuleIndex(c.index);
    set.AdjustPrinterSetup(&pd);
    // The result is read from the block that pd hands out, not from the local s used to fill it.
    const DWORD word = pd.GetPrinterSetup()->dword92;
    EXPECT_EQ(word, c.expected) << c.index << " " << c.found;
    for (int flags : {1, 2, 3}) EXPECT_EQ(set.GetControlSetCount(flags), 0);
  }
}

}  // namespace

namespace {

// Hands out whatever list the test sets, null by default. It does not own the list, which must
// outlive its use.
class MarkJob : public qv::testing::FakePrintJob {
 public:
  FEATURESET_LIST* sets = nullptr;
  FEATURESET_LIST* GetFeatureSets() override { return sets; }
};

// A feature set that answers to exactly one kind, used for the entries that are not watermarks.
class KindSet : public qv::testing::FeatureSetStubs {
 public:
  explicit KindSet(int kind) : kind_(kind) {}
  bool IsKind(int kind) override { return kind == kind_; }

 private:
  int kind_;
};

// Records draw requests instead of drawing. The calls text grows with each request, so count and
// order can be checked in one comparison, while the last... fields keep just the latest request's
// values.
class FakeWatermark : public qv::testing::FeatureSetStubsOf<CApiWatermark> {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_WATERMARK; }
  bool DrawOnPage(int language, CApiPDL* pdl, CApiPrintJob* job, int event, LONG left, LONG top, LONG right,
                  LONG bottom, FLOAT scale, LONG page, const PAGE_INFO_PAIR* info) override {
    calls += "draw(" + std::to_string(language) + "," + std::to_string(event) + "," + std::to_string(left) + "," +
             std::to_string(top) + "," + std::to_string(right) + "," + std::to_string(bottom) + "," +
             std::to_string(page) + ") ";
    lastPdl = pdl;
    lastJob = job;
    lastScale = scale;
    lastInfo = info;
    return true;
  }
  std::string calls;
  CApiPDL* lastPdl = nullptr;
  CApiPrintJob* lastJob = nullptr;
  FLOAT lastScale = 0;
  const PAGE_INFO_PAIR* lastInfo = nullptr;
};

}  // namespace

// The first entry of the list is skipped and the search for a watermark set begins after it, which
// is why a lone watermark set draws nothing. Null entries and other kinds are passed over, and the
// search ends at the first match, so the second watermark stays silent.
TEST(PdfModuleHooks, PageEventsReachTheFirstWatermarkSet) {
  KindSet main(FEATURESET_KIND_MAIN), other(5);
  FakeWatermark first, second;
  const struct {
    const char* why;
    std::vector<CApiCommonFeatureSet*> sets;
    bool firstDraws;
  } cases[] = {
      {"no feature sets", {}, false},
      {"the watermark set alone is not looked at", {&first}, false},
      {"main and watermark", {&main, &first}, true},
      {"gaps and other kinds are passed over; the first watermark set draws", {&main, nullptr, &other, &first, &second},
       true},
      {"main and another kind", {&main, &other}, false},
  };
  for (const auto& c : cases) {
    // The fakes are shared by all rows, so text from an earlier row has to be cleared.
    first.calls.clear();
    second.calls.clear();
    // The list takes a pointer to changeable entries while the rows are const, hence the copy. It
    // must live as long as the list that points into it.
    std::vector<CApiCommonFeatureSet*> sets = c.sets;
    FEATURESET_LIST list{sets.data(), static_cast<DWORD>(sets.size())};
    MarkJob job;
    // The empty row passes a null list rather than one of length zero.
    job.sets = sets.empty() ? nullptr : &list;
    CPdlPdf pdl;
    pdl.SetPrintJob(&job);
    PAGE_INFO_PAIR info{};
    // The event reports success even when no watermark set was found, so having nothing to draw is
    // not an error.
    EXPECT_TRUE(pdl.WatermarkPageEvent(1, 7, 8, 900, 1000, 0.5f, 3, &info)) << c.why;
    EXPECT_TRUE(pdl.WatermarkPageEvent(2, 7, 8, 900, 1000, 0.5f, 3, nullptr)) << c.why;
    // In "draw(7,1,7,8,900,1000,3)" the first 7 is the language handed over by the PDL and the 1
    // is the event; the second 7 is the left edge from the call. The rectangle and page number
    // must arrive unchanged.
    EXPECT_EQ(first.calls, c.firstDraws ? "draw(7,1,7,8,900,1000,3) draw(7,2,7,8,900,1000,3) " : "") << c.why;
    EXPECT_EQ(second.calls, "") << c.why;
    if (c.firstDraws) {
      EXPECT_EQ(first.lastPdl, static_cast<CApiPDL*>(&pdl)) << c.why;
      EXPECT_EQ(first.lastJob, &job) << c.why;
      EXPECT_EQ(first.lastScale, 0.5f) << c.why;
    }
  }
}
