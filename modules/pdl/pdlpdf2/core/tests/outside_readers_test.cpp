// Whole files checked by independent readers: qpdf --check (and --decrypt with the password),
// mutool and pdftoppm. Each test is skipped when its tool is absent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PdfCrypto.h"
#include "pdf_test_support.h"
#include "platform/config.h"

namespace {

using namespace pdftest;

// One document to print. The name also becomes part of the temporary file names, so it must be
// unique among the cases and free of characters special to the shell.
struct FileCase {
  const char* name;
  DocumentOptions options;
  int pages;
  int imageBits;  // 0: no image
};

// Prints the case into memory and returns the bytes. The job and the render module are declared
// before the writer that uses them, so they are destroyed after it.
std::vector<BYTE> WriteDocument(const FileCase& c) {
  RecordingJob job;
  JpegRender render;
  job.render = &render;
  CPdfWriter writer(nullptr, &job);
  TestDocument doc(&writer, c.options);
  for (int k = 0; k < c.pages; ++k) {
    CPage* page = doc.StartPage();
    PageObjects extra;
    DrawSamplePage(doc, page, c.imageBits, extra, k);
    // The image and its colour table are handed over here, since they can only be written once the
    // page and its resources are out.
    doc.EndPage(page, std::move(extra));
  }
  doc.EndDocument();
  return job.bytes;
}

DocumentOptions Secured(int level, const char* owner, const char* user, WORD version = PDF_VERSION_14) {
  DocumentOptions o;
  o.version = version;
  o.securityLevel = level;
  o.owner = owner;
  o.user = user;
  // With an owner password the permissions are restricted to 192; without one, -4 sets every bit
  // except the two lowest, which the standard keeps at zero.
  o.permissions = owner[0] != 0 ? 192 : -4;
  return o;
}

// The three settings go together: cross-reference streams need at least PDF 1.5, and compressed
// content is tested along with them.
DocumentOptions Stream17() {
  DocumentOptions o;
  o.version = PDF_VERSION_17;
  o.xrefStream = true;
  o.compress = true;
  return o;
}

// The cases cover each tree depth (one leaf, a root over three leaves, a root over two nodes),
// both cross-reference forms, four encryption levels and the image depths 1, 8, 16 and 24.
const FileCase kCases[] = {
    {"plain_1page", DocumentOptions{}, 1, 0},
    {"tree_25", DocumentOptions{}, 25, 0},
    {"tree_150", Stream17(), 150, 0},
    {"xref_stream", Stream17(), 3, 8},
    {"rc4_40", Secured(1, "", ""), 2, 8},
    {"rc4_128", Secured(2, "owner", "user"), 2, 24},
    {"aes_128", Secured(3, "owner", "open"), 2, 1},
    {"aes_256", Secured(5, "own5", "use5", PDF_VERSION_18), 2, 16},
    {"image_1", DocumentOptions{}, 1, 1},
    {"image_8", DocumentOptions{}, 1, 8},
    {"image_16", DocumentOptions{}, 1, 16},
    {"image_24", DocumentOptions{}, 1, 24},
};

TEST(PdfOutsideReaders, QpdfChecksAndDecryptsEveryFile) {
  if (!HaveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  for (const FileCase& c : kCases) {
    const std::string path = TempPath(std::string(c.name) + ".pdf");
    WriteFileBytes(path, WriteDocument(c));
    std::string out;
    // The option carries its own leading space, so an empty string leaves the command line correct
    // for files that open without a password.
    const std::string password = c.options.user.empty() ? "" : " --password=" + c.options.user;
    EXPECT_EQ(pdftest::Run("qpdf --check" + password + " " + path, &out), 0) << c.name << "\n" << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << c.name << "\n" << out;
    if (c.options.securityLevel != 0) {
      const std::string plain = TempPath(std::string(c.name) + "_plain.pdf");
      EXPECT_EQ(pdftest::Run("qpdf --decrypt" + password + " " + path + " " + plain, &out), 0) << c.name << "\n" << out;
      pdftest::Run("qpdf --show-encryption" + password + " " + path, &out);
      // The revision qpdf reports is one above the level for levels 1 to 3 (level 2 gives R = 3);
      // level 5 gives R = 5.
      EXPECT_NE(out.find("R = " + std::to_string(c.options.securityLevel == 1 ? 2
                                                 : c.options.securityLevel == 2 ? 3
                                                 : c.options.securityLevel == 3 ? 4
                                                                                : 5)),
                std::string::npos)
          << c.name << "\n" << out;
      // Only a file with a user password can refuse a wrong one; rc4_40 opens without any, so it
      // is left out.
      if (!c.options.user.empty()) {
        EXPECT_NE(pdftest::Run("qpdf --check --password=wrong " + path, &out), 0) << c.name << ": a wrong password opens it";
      }
      std::remove(plain.c_str());
    }
    // An outside count of the page tree: tree_150 must report 150 although its root has only two
    // kids.
    pdftest::Run("qpdf --show-npages" + password + " " + path, &out);
    EXPECT_EQ(std::stoi(out), c.pages) << c.name;
    std::remove(path.c_str());
  }
}

TEST(PdfOutsideReaders, PdftoppmAndMutoolRenderEveryFile) {
  const bool poppler = HaveTool("pdftoppm"), mupdf = HaveTool("mutool");
  if (!poppler && !mupdf) GTEST_SKIP() << "neither pdftoppm nor mutool is installed";
  for (const FileCase& c : kCases) {
    // Only the first page is rendered, so the long documents would add little. The limit also
    // keeps the output name simple: pdftoppm pads the page number to the digits of the page count,
    // and with up to 3 pages the file ends in -1.ppm.
    if (c.pages > 3) continue;
    const std::string path = TempPath(std::string(c.name) + "_r.pdf");
    WriteFileBytes(path, WriteDocument(c));
    std::string out;
    if (poppler) {
      const std::string password = c.options.user.empty() ? "" : " -upw " + c.options.user;
      EXPECT_EQ(pdftest::Run("pdftoppm -r 20 -f 1 -l 1" + password + " " + path + " " + path, &out), 0) << c.name << out;
      EXPECT_EQ(out.find("Error"), std::string::npos) << c.name << "\n" << out;
      std::remove((path + "-1.ppm").c_str());
    }
    if (mupdf) {
      const std::string password = c.options.user.empty() ? "" : " -p " + c.options.user;
      EXPECT_EQ(pdftest::Run("mutool draw -q -r 20" + password + " -o " + path + ".png " + path + " 1", &out), 0)
          << c.name << out;
      EXPECT_EQ(out.find("error"), std::string::npos) << c.name << "\n" << out;
      std::remove((path + ".png").c_str());
    }
    std::remove(path.c_str());
  }
}

// The content streams are not compressed here, so the rectangle operator drawn by DrawSamplePage
// would be readable in the file if encryption had been dropped. Whether the file opens is checked
// only where AES works.
TEST(PdfOutsideReaders, WithoutAesSupportNothingIsLeftInTheClear) {
  if (!HaveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  struct Case {
    DWORD major, minor;
    bool missingLibrary;
    bool aesWorks;
    const char* why;
  } cases[] = {
      {5, 1, false, true, "XP: CryptoAPI"},
      {6, 1, true, false, "Vista on without the library"},
      {5, 0, false, false, "Windows 2000 has neither"},
  };
  for (const Case& c : cases) {
    // The version must be set before the document is built, because the encryption key is set up
    // in TestDocument's constructor.
    qv::platform::Config().version.major = c.major;
    qv::platform::Config().version.minor = c.minor;
    CPdfCrypto::SetLibraryMissingForTests(c.missingLibrary);
    const std::vector<BYTE> bytes = WriteDocument({"aes", Secured(3, "o", "u"), 1, 0});
    // Both overrides are process-wide and are undone before the first check, so neither a failed
    // check nor a later test runs under them.
    CPdfCrypto::SetLibraryMissingForTests(false);
    qv::platform::ResetConfig();
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("72 200 100 re f"), std::string::npos) << c.why << ": content left in the clear";
    if (c.aesWorks) {
      const std::string path = TempPath("aes_os.pdf");
      WriteFileBytes(path, bytes);
      std::string out;
      EXPECT_EQ(pdftest::Run("qpdf --check --password=u " + path, &out), 0) << c.why << "\n" << out;
      std::remove(path.c_str());
    }
  }
}

}  // namespace
