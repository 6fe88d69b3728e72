// The security watermark on the print road: qvprint plays a document through the graphics
// library to PCL XL with QWSW31RT installed and a selection made through the settings API; the
// job is read back with the PCL XL test decoder. The pattern comes from the project's pattern
// library, which qvprint's install put into the driver directory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "PclXlReader.h"
#include "testing/demo_print_road.h"

namespace {

// The colour demo model takes shading method 1 (QWPLSWO1, no halftone reset), the
// monochrome one shading method 0.
constexpr char kColorPrinter[] = "QW 7655C MFP";
constexpr char kMonoPrinter[] = "RX2065";

constexpr char kThreePages[] =
    "document \"security watermark road\"\n"
    "page A4\nbrush solid #000000\nrectangle 200 200 900 900\n"
    "page A4\nrectangle 200 200 900 900\n"
    "page A4\nrectangle 200 200 900 900\n";

enum : uint8_t {
  kBeginPage = 0x43, kEndPage = 0x44, kBeginFontHeader = 0x4F, kRemoveFont = 0x55, kPushGS = 0x61,
  kPopGS = 0x60, kSetHalftoneMethod = 0x6D, kText = 0xA8, kPaintPath = 0x86
};

class SecurityWmarkRoad : public qvtest::DemoPrintRoad {
 protected:
  static void SetUpTestSuite() { InstallDemoPrinters("qv-swroad", QV_QVPRINT, QV_DRIVER_DIR); }

  // The module on a printer: its DEVMODE section comes with it.
  int Install(const char* printer) {
    return Run(Env() + "'" + QV_QVPRINT + "' --printer '" + printer + "' --module QWSW31RT.DLL --install");
  }
  // On, the page choice, the name (unused: the first default entry is chosen) and the list.
  int Choose(const char* printer, int flags, DWORD pages, const std::string& list = "") {
    std::string args = "set 120 " + std::to_string(flags) + " " + std::to_string(pages) + " s:x";
    for (int i = 2; i < 80; ++i) args += " b:0";
    args += " 's:" + list + "' save";
    return Run(Env() + "'" + QV_JWPDCTL + "' '" + printer + "' " + args);
  }
  int Print(const char* printer, const std::string& doc) {
    std::ofstream(dir_ + "/doc.qvd") << doc;
    return Run(Env() + "'" + QV_QVPRINT + "' --printer '" + printer + "' --pdl pclxl -o '" + dir_ + "/out' '" + dir_ +
               "/doc.qvd'");
  }
  std::vector<pcl::XlOperator> Ops() {
    const std::string out = Read("out");
    const size_t stream = out.find(") HP-PCL XL");
    if (stream == std::string::npos) return {};
    std::string error;
    auto ops = pcl::ReadAllXl(std::vector<uint8_t>(out.begin() + static_cast<long>(stream), out.end()), &error);
    EXPECT_TRUE(error.empty()) << error;
    return ops;
  }
};

// Per page: "x" when the pattern (PushGS ... PopGS) came after BeginPage and ahead of the
// page's own drawing, "r" when the halftone reset follows it, "." without a pattern.
std::string PatternedPages(const std::vector<pcl::XlOperator>& ops) {
  std::string pages;
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].op != kBeginPage) continue;
    size_t end = i + 1;
    while (end < ops.size() && ops[end].op != kEndPage) ++end;
    size_t push = end, pop = end, drawing = end;
    for (size_t k = i + 1; k < end; ++k) {
      if (push == end && ops[k].op == kPushGS) push = k;
      if (push != end && pop == end && ops[k].op == kPopGS) pop = k;
      if (drawing == end && ops[k].op == kPaintPath) drawing = k;
    }
    if (!(push < pop && pop < drawing && drawing < end)) {
      pages += ".";
      continue;
    }
    const bool reset = ops[pop + 1].op == kSetHalftoneMethod && ops[pop + 1].Int(0x21) == 0;
    pages += reset ? "r" : "x";
  }
  return pages;
}

TEST_F(SecurityWmarkRoad, PatternPageGoesAheadOfEachSelectedPage) {
  const struct {
    const char* printer;
    DWORD pages;
    const char* list;
    const char* marked;
  } cases[] = {{kColorPrinter, 0, "", "xxx"}, {kColorPrinter, 2, "", ".xx"}, {kColorPrinter, 3, "1,3", "x.x"},
               {kMonoPrinter, 0, "", "rrr"}};
  ASSERT_EQ(Install(kColorPrinter), 0) << Read("log.txt");
  ASSERT_EQ(Install(kMonoPrinter), 0) << Read("log.txt");
  for (const auto& c : cases) {
    ASSERT_EQ(Choose(c.printer, 1, c.pages, c.list), 0) << Read("log.txt");
    ASSERT_EQ(Print(c.printer, kThreePages), 0) << Read("log.txt");
    const std::vector<pcl::XlOperator> ops = Ops();
    EXPECT_EQ(PatternedPages(ops), c.marked) << c.printer << ", page choice " << c.pages;
    int fontHeaders = 0, removals = 0, texts = 0;
    for (const auto& op : ops) {
      fontHeaders += op.op == kBeginFontHeader && op.Find(0xA8) != nullptr ? 1 : 0;
      removals += op.op == kRemoveFont ? 1 : 0;
      texts += op.op == kText ? 1 : 0;
    }
    EXPECT_EQ(fontHeaders, 2) << c.printer << ": the first pattern page defines its fonts, no later one";
    EXPECT_EQ(removals, 0) << "one definition for the whole job";
    EXPECT_GT(texts, 0);
  }
}

TEST_F(SecurityWmarkRoad, NoPatternWhenTheSelectionIsOff) {
  ASSERT_EQ(Install(kColorPrinter), 0) << Read("log.txt");
  ASSERT_EQ(Choose(kColorPrinter, 0, 0), 0) << Read("log.txt");
  ASSERT_EQ(Print(kColorPrinter, kThreePages), 0) << Read("log.txt");
  EXPECT_EQ(PatternedPages(Ops()), "...");
}

}  // namespace
