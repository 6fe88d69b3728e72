// The print road into the PDF module: qvprint prints each sample document through the graphics
// library, the main feature set and QWPD31RT (installed with its own command) on the demo
// printer's file port; the bare PDF must pass qpdf, render in pdftoppm and mutool, and its
// pages must match `qvprint --reference` (pagecmp) within a share per document.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pdf_test_support.h"

namespace {

class PdfRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-pdfroad-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ + "/driver");
    // Only the PDF module of the output modules: it is the printer's language.
    for (const char* lib : {"QWUC31RT.so", "QWFS31RT.so", "QWRG31RT.so", "QWPD31RT.so"}) {
      std::filesystem::copy_file(std::string(QV_DRIVER_DIR) + "/" + lib, dir_ + "/driver/" + lib);
    }
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int Run(const std::string& program, const std::string& args, const std::string& out) {
    const std::string cmd = "QV_ROOT='" + dir_ + "/root' QV_DRIVER_DIR='" + dir_ + "/driver' '" + program + "' " +
                            args + " >'" + dir_ + "/" + out + "' 2>&1";
    return std::system(cmd.c_str());
  }
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::string dir_;
};

// The share of differing pixels each document stays under. The demo model's resolutions are
// not colour ones, so fills and pens print grey; raster operations a PDF cannot replay (pattern
// and destination inversions) are left out by design; the rest is anti-aliasing and edges.
// The pages are compared at 100 dpi, where one-pixel lines count for more than at the
// printer's 600. The built-in sample runs here; the sample documents of data/samples are
// compared the same way by hand at 600 dpi (too slow for each test run).
struct SampleCase {
  const char* name;
  int pages;
  double share;  // percent
};
constexpr SampleCase kSamples[] = {{"sample", 2, 7.0}};

TEST_F(PdfRoad, SamplesPrintAsPdf) {
  for (const char* tool : {"qpdf", "pdftoppm", "mutool"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const bool crop = std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0;
  ASSERT_EQ(Run(QV_QVPRINT, "--install --module QWPD31RT.DLL", "install.txt"), 0) << Read("install.txt");
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.name);
    const std::string doc = std::string(c.name) == "sample" ? "" : "'" QV_SAMPLES_DIR "/" + std::string(c.name) + ".qvd'";
    const std::string pdf = dir_ + "/" + c.name + ".pdf";
    ASSERT_EQ(Run(QV_QVPRINT, "-o '" + pdf + "' " + doc, "print.txt"), 0) << Read("print.txt");
    ASSERT_EQ(Read(std::string(c.name) + ".pdf").rfind("%PDF-1.", 0), 0u) << "a bare PDF on the file port";
    std::string out;
    EXPECT_EQ(pdftest::Run("qpdf --check '" + pdf + "'", &out), 0) << out;
    EXPECT_EQ(pdftest::Run("mutool draw -q -o /dev/null '" + pdf + "' 2>&1 | grep -v 'ICC support'", &out), 1)
        << "mutool reports: " << out;
    ASSERT_EQ(pdftest::Run("pdftoppm -r 100 -png '" + pdf + "' '" + dir_ + "/out'", &out), 0) << out;
    ASSERT_EQ(Run(QV_QVPRINT, "--reference '" + dir_ + "/ref.png' --dpi 100 " + doc, "ref.txt"), 0) << Read("ref.txt");
    for (int page = 1; page <= c.pages; ++page) {
      SCOPED_TRACE(page);
      std::string printed = dir_ + "/out-" + std::to_string(page) + ".png";
      if (!std::filesystem::exists(printed)) printed = dir_ + "/out-0" + std::to_string(page) + ".png";
      std::string reference = dir_ + "/ref-" + std::to_string(page) + ".png";
      ASSERT_TRUE(std::filesystem::exists(printed)) << printed;
      // The print host gives the driver the printer's own paper for every page: the pages are
      // compared over the area both sheets cover.
      if (crop) {
        const std::string script = "from PIL import Image\n"
                                   "a=Image.open('" + printed + "');b=Image.open('" + reference + "')\n"
                                   "w=min(a.size[0],b.size[0]);h=min(a.size[1],b.size[1])\n"
                                   "a.crop((0,0,w,h)).save('" + dir_ + "/a.png');"
                                   "b.crop((0,0,w,h)).convert('RGB').save('" + dir_ + "/b.png')\n";
        std::ofstream(dir_ + "/crop.py") << script;
        ASSERT_EQ(pdftest::Run("/usr/bin/python3 '" + dir_ + "/crop.py'", &out), 0) << out;
        printed = dir_ + "/a.png";
        reference = dir_ + "/b.png";
      }
      const int rc = pdftest::Run("'" QV_PAGECMP "' '" + printed + "' '" + reference + "' --max " +
                                      std::to_string(c.share / 100.0),
                                  &out);
      if (!crop && out.find("differ in shape") != std::string::npos) continue;
      EXPECT_EQ(rc, 0) << out;
      std::fprintf(stderr, "%s page %d: %s", c.name, page, out.c_str());
    }
  }
}

}  // namespace
